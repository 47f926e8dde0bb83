// The sort keys' case folding folds as Qt's own does, on its fast path
// (Hangul, CJK, ASCII) and off it, after what the block already holds.
#include "core/report/ReportTextFolding.h"

#include <QtTest>

class TestReportTextFolding : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void foldsAsQt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("ascii lower") << QStringLiteral("apple 10");
        QTest::newRow("ascii upper") << QStringLiteral("APPLE Banana");
        QTest::newRow("ascii edges") << QStringLiteral("@AZ[`az{ ZEBRA");
        QTest::newRow("hangul") << QStringLiteral("다람쥐 가방");
        QTest::newRow("hangul and ascii") << QStringLiteral("가게ABC점");
        QTest::newRow("jamo and cjk") << QStringLiteral("ᄀᄂ 漢字　。");
        QTest::newRow("latin-1") << QStringLiteral("Äpfel");
        QTest::newRow("greek") << QStringLiteral("ΣΑΣ");
        QTest::newRow("fullwidth") << QStringLiteral("ＡＢＣ");
        QTest::newRow("sharp s") << QStringLiteral("STRAßE");
    }
    void foldsAsQt()
    {
        QFETCH(QString, text);
        std::vector<char16_t> out{u'x'};
        AppendFolded(text, out);
        QCOMPARE(QStringView(out.data(), qsizetype(out.size())),
                 QString(QLatin1Char('x') + text.toCaseFolded()));
    }
};

QTEST_GUILESS_MAIN(TestReportTextFolding)
#include "tst_reporttextfolding.moc"
