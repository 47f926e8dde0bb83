// The filter's number captions read as the grid shows the numbers, from the
// caller's buffer for whole numbers; and the words that could be in one.
#include "core/report/ReportNumberCaption.h"
#include "core/report/ReportRecordItem.h"

#include <QtTest>
#include <cmath>
#include <limits>

class TestReportNumberCaption : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void caption_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("inBuffer");
        QTest::newRow("zero") << 0.0 << "0" << true;
        QTest::newRow("whole") << 1500.0 << "1500" << true;
        QTest::newRow("negative") << -42.0 << "-42" << true;
        QTest::newRow("largest in buffer") << 999999999999999.0 << "999999999999999" << true;
        QTest::newRow("too large") << 1e15 << CReportRecordItem::FormatNumber(1e15) << false;
        QTest::newRow("fraction") << 2.5 << CReportRecordItem::FormatNumber(2.5) << false;
        QTest::newRow("negative zero") << -0.0 << CReportRecordItem::FormatNumber(-0.0) << false;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity()
                                  << CReportRecordItem::FormatNumber(
                                         std::numeric_limits<double>::infinity())
                                  << false;
        QTest::newRow("nan") << std::nan("") << CReportRecordItem::FormatNumber(std::nan(""))
                             << false;
    }
    void caption()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QFETCH(bool, inBuffer);
        char16_t buffer[24];
        QString fallback;
        const QStringView shown = NumberCaption(value, buffer, fallback);
        QCOMPARE(shown, expected);
        QCOMPARE(shown, CReportRecordItem::FormatNumber(value));
        QCOMPARE(fallback.isNull(), inBuffer);
    }

    void couldBeInNumber_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("expected");
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("digits") << "1500" << true;
        QTest::newRow("grouped") << "9,000" << true;
        QTest::newRow("negative") << "-4" << true;
        QTest::newRow("point") << "1.5" << false;
        QTest::newRow("won") << "1500원" << false;
        QTest::newRow("letters") << "abc" << false;
        QTest::newRow("fullwidth digit") << "１" << false;
    }
    void couldBeInNumber()
    {
        QFETCH(QString, word);
        QFETCH(bool, expected);
        QCOMPARE(CouldBeInNumber(word), expected);
    }
};

QTEST_GUILESS_MAIN(TestReportNumberCaption)
#include "tst_reportnumbercaption.moc"
