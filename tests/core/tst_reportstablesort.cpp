// The threaded stable sort has the one outcome of std::stable_sort, however
// many threads and however the list falls into runs and merge pieces.
#include "core/report/ReportStableSort.h"

#include <QtTest>
#include <algorithm>
#include <utility>

class TestReportStableSort : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sortsAsStableSort_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("threads");
        QTest::addColumn<int>("distinctKeys");
        const int part = int(kStableSortPart);
        const struct
        {
            const char* name;
            int count;
        } sizes[] = {
            {"empty", 0},
            {"short", 100},
            {"one piece", part},
            {"one piece and one", part + 1},
            {"uneven runs", 5 * part + 17},
            {"many runs", 20 * part - 3},
        };
        for (const auto& size : sizes) {
            for (int threads : {1, 2, 3, 8}) {
                QTest::addRow("%s, %d threads, ties", size.name, threads)
                    << size.count << threads << 50;
                QTest::addRow("%s, %d threads, distinct", size.name, threads)
                    << size.count << threads << INT_MAX;
            }
        }
    }
    void sortsAsStableSort()
    {
        QFETCH(int, count);
        QFETCH(int, threads);
        QFETCH(int, distinctKeys);
        // Key, then place: the places show whether ties kept their order.
        std::vector<std::pair<int, int>> items(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            items[size_t(i)] = {int((i * 7919LL) % count) % distinctKeys, i};
        const auto less = [](const auto& a, const auto& b) { return a.first < b.first; };
        std::vector<std::pair<int, int>> expected = items;
        std::stable_sort(expected.begin(), expected.end(), less);
        const std::atomic<bool> cancelled{false};
        QVERIFY(StableSort(items, less, threads, cancelled));
        QVERIFY(items == expected);
    }

    void cancelledSaysSo()
    {
        std::vector<int> items(size_t(4 * kStableSortPart));
        for (size_t i = 0; i < items.size(); ++i)
            items[i] = int(items.size() - i);
        const std::atomic<bool> cancelled{true};
        QVERIFY(!StableSort(items, std::less<int>(), 4, cancelled));
        std::sort(items.begin(), items.end());
        QCOMPARE(items.front(), 1);
        QCOMPARE(items.back(), int(items.size()));
    }
};

QTEST_GUILESS_MAIN(TestReportStableSort)
#include "tst_reportstablesort.moc"
