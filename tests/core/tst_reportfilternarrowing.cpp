// When a new filter can only show rows the old one shows, so that the grid
// looks at those alone.
#include "core/report/ReportFilterNarrowing.h"

#include <QtTest>

class TestReportFilterNarrowing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void narrows_data()
    {
        QTest::addColumn<QStringList>("oldWords");
        QTest::addColumn<QStringList>("newWords");
        QTest::addColumn<bool>("expected");
        QTest::newRow("no old words") << QStringList() << QStringList{"가"} << true;
        QTest::newRow("typing on") << QStringList{"가"} << QStringList{"가방"} << true;
        QTest::newRow("same") << QStringList{"apple"} << QStringList{"apple"} << true;
        QTest::newRow("ignoring case") << QStringList{"app"} << QStringList{"APPLE"} << true;
        QTest::newRow("word added") << QStringList{"가"} << QStringList{"가", "나"} << true;
        QTest::newRow("inside another word") << QStringList{"방"} << QStringList{"가방"} << true;
        QTest::newRow("backspace") << QStringList{"가방"} << QStringList{"가"} << false;
        QTest::newRow("word removed") << QStringList{"가", "나"} << QStringList{"가"} << false;
        QTest::newRow("other word") << QStringList{"가"} << QStringList{"나"} << false;
        QTest::newRow("cleared") << QStringList{"가"} << QStringList() << false;
    }
    void narrows()
    {
        QFETCH(QStringList, oldWords);
        QFETCH(QStringList, newWords);
        QFETCH(bool, expected);
        QCOMPARE(FilterNarrows(oldWords, newWords), expected);
    }
};

QTEST_GUILESS_MAIN(TestReportFilterNarrowing)
#include "tst_reportfilternarrowing.moc"
