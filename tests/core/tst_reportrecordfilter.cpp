// A record passes the filter when every word is in the shown text of a
// searched item, ignoring case: numbers as the grid shows them, grouped or
// not, figure texts as written.
#include "core/report/ReportNumberCaption.h"
#include "core/report/ReportRecord.h"
#include "core/report/ReportRecordFilter.h"

#include <QtTest>

Q_DECLARE_METATYPE(std::vector<int>)

class TestReportRecordFilter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hasWords_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<std::vector<int>>("searched");
        QTest::addColumn<bool>("expected");
        // Items: 0 "Apple 가게", 1 1500, 2 9000 grouped ("9,000"),
        // 3 "1,500원", 4 2.5.
        const std::vector<int> all{0, 1, 2, 3, 4};
        QTest::newRow("no words") << QStringList() << std::vector<int>{} << true;
        QTest::newRow("text, other case") << QStringList{"APPLE"} << all << true;
        QTest::newRow("hangul") << QStringList{"가게"} << all << true;
        QTest::newRow("every word somewhere") << QStringList{"apple", "9,0"} << all << true;
        QTest::newRow("one word missing") << QStringList{"apple", "pear"} << all << false;
        QTest::newRow("plain number") << QStringList{"150"} << std::vector<int>{1} << true;
        QTest::newRow("grouped number as shown")
            << QStringList{"9,000"} << std::vector<int>{2} << true;
        QTest::newRow("grouped number, digits apart")
            << QStringList{"9000"} << std::vector<int>{2} << false;
        QTest::newRow("figure text") << QStringList{"500원"} << std::vector<int>{3} << true;
        // Numbers show without their fraction ("%0.f").
        QTest::newRow("fraction") << QStringList{"2.5"} << std::vector<int>{4} << false;
        QTest::newRow("letters skip numbers")
            << QStringList{"a"} << std::vector<int>{1, 2} << false;
        QTest::newRow("unsearched item") << QStringList{"apple"} << std::vector<int>{1, 2} << false;
        QTest::newRow("no such item") << QStringList{"apple"} << std::vector<int>{-1, 9} << false;
    }
    void hasWords()
    {
        QFETCH(QStringList, words);
        QFETCH(std::vector<int>, searched);
        QFETCH(bool, expected);
        CReportRecord record;
        record.AddText(QStringLiteral("Apple 가게"));
        record.AddNumber(1500);
        record.AddGroupedNumber(9000);
        record.AddFigureText(QStringLiteral("1,500원"), 1500, CReportRecordItem::Figure::Won);
        record.AddNumber(2.5);
        std::vector<char> inNumbers;
        for (const QString& word : words)
            inNumbers.push_back(CouldBeInNumber(word));
        QCOMPARE(RecordHasWords(&record, words, inNumbers, searched), expected);
    }

    void noRecord()
    {
        QVERIFY(RecordHasWords(nullptr, {}, {}, {0}));
        QVERIFY(!RecordHasWords(nullptr, {"a"}, {0}, {0}));
    }
};

QTEST_GUILESS_MAIN(TestReportRecordFilter)
#include "tst_reportrecordfilter.moc"
