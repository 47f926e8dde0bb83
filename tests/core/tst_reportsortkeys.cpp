// A column's sort keys take the kind its items allow (integers for whole
// numbers and dates, doubles, folded texts, or the items themselves), and
// each kind sorts the records stably either way.
#include "core/report/ReportRecord.h"
#include "core/report/ReportSortKeys.h"

#include <QtTest>
#include <memory>
#include <numeric>

Q_DECLARE_METATYPE(ReportSortKeys::Kind)
Q_DECLARE_METATYPE(std::vector<int>)

namespace {

// One record per cell, its item 0 made from the cell: a text, a number, a
// date-time, or none for a null cell.
std::vector<std::unique_ptr<CReportRecord>> MakeRecords(const QVariantList& cells)
{
    std::vector<std::unique_ptr<CReportRecord>> records;
    for (const QVariant& cell : cells) {
        auto record = std::make_unique<CReportRecord>();
        if (cell.typeId() == QMetaType::QString)
            record->AddText(cell.toString());
        else if (cell.typeId() == QMetaType::Double)
            record->AddNumber(cell.toDouble());
        else if (cell.typeId() == QMetaType::QDateTime)
            record->AddDateTime(cell.toDateTime());
        records.push_back(std::move(record));
    }
    return records;
}

QDateTime Day(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(9, 0));
}

} // namespace

class TestReportSortKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sorts_data()
    {
        using Kind = ReportSortKeys::Kind;
        QTest::addColumn<QVariantList>("cells");
        QTest::addColumn<ReportSortKeys::Kind>("kind");
        QTest::addColumn<std::vector<int>>("ascending");
        QTest::addColumn<std::vector<int>>("descending");
        QTest::newRow("texts, folded")
            << QVariantList{"banana", "Apple", "apple", "가방", "BANANA"} << Kind::Text
            << std::vector<int>{1, 2, 0, 4, 3} << std::vector<int>{3, 0, 4, 1, 2};
        QTest::newRow("whole numbers")
            << QVariantList{3.0, -1.0, 3.0, 0.0} << Kind::Integer << std::vector<int>{1, 3, 0, 2}
            << std::vector<int>{0, 2, 3, 1};
        QTest::newRow("a fraction") << QVariantList{2.5, -1.0, 2.5, 1.0} << Kind::Number
                                    << std::vector<int>{1, 3, 0, 2} << std::vector<int>{0, 2, 3, 1};
        QTest::newRow("dates") << QVariantList{Day(2026, 12, 1), Day(2025, 1, 1), Day(2026, 12, 1)}
                               << Kind::Integer << std::vector<int>{1, 0, 2}
                               << std::vector<int>{0, 2, 1};
        QTest::newRow("missing items first")
            << QVariantList{"b", QVariant(), "a", QVariant()} << Kind::Mixed
            << std::vector<int>{1, 3, 2, 0} << std::vector<int>{0, 2, 1, 3};
        QTest::newRow("kinds differ: by caption")
            << QVariantList{"b", 10.0, "a", 2.0} << Kind::Mixed << std::vector<int>{3, 1, 2, 0}
            << std::vector<int>{0, 2, 1, 3};
        QTest::newRow("first missing") << QVariantList{QVariant(), 2.0, 1.0} << Kind::Mixed
                                       << std::vector<int>{0, 2, 1} << std::vector<int>{1, 2, 0};
        QTest::newRow("no records")
            << QVariantList{} << Kind::Mixed << std::vector<int>{} << std::vector<int>{};
    }
    void sorts()
    {
        QFETCH(QVariantList, cells);
        QFETCH(ReportSortKeys::Kind, kind);
        QFETCH(std::vector<int>, ascending);
        QFETCH(std::vector<int>, descending);
        const auto records = MakeRecords(cells);
        const ReportRecordSpan span{records.data(), records.size()};
        const std::atomic<bool> cancelled{false};
        for (int threads : {1, 4}) {
            const auto keys = MakeSortKeys(span, 0, threads, cancelled);
            QVERIFY(keys);
            QCOMPARE(keys->kind, kind);
            if (kind == ReportSortKeys::Kind::Text) {
                for (size_t row = 0; row < records.size(); ++row)
                    QCOMPARE(keys->texts[row],
                             records[row]->GetItem(0)->GetText().toString().toCaseFolded());
            }
            for (bool down : {false, true}) {
                std::vector<int> order(records.size());
                std::iota(order.begin(), order.end(), 0);
                QVERIFY(SortBySortKeys(*keys, span, 0, down, order, threads, cancelled));
                QCOMPARE(order, down ? descending : ascending);
            }
        }
    }

    void cancelledMakesNoTextKeys()
    {
        const auto records = MakeRecords({"b", "a"});
        const std::atomic<bool> cancelled{true};
        QVERIFY(!MakeSortKeys({records.data(), records.size()}, 0, 1, cancelled));
    }
};

QTEST_GUILESS_MAIN(TestReportSortKeys)
#include "tst_reportsortkeys.moc"
