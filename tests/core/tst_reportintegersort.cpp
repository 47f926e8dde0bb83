// The radix sort of whole-number and date keys orders as std::stable_sort
// does, over the whole range of the keys and either way.
#include "core/report/ReportIntegerSort.h"

#include <QtTest>
#include <algorithm>
#include <climits>
#include <numeric>

Q_DECLARE_METATYPE(std::vector<qint64>)

class TestReportIntegerSort : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sortsAsStableSort_data()
    {
        QTest::addColumn<std::vector<qint64>>("keys");
        QTest::addColumn<bool>("descending");
        std::vector<qint64> many(5000);
        for (size_t i = 0; i < many.size(); ++i)
            many[i] = qint64((i * 7919) % 613) - 300;
        std::vector<qint64> dates(3000);
        for (size_t i = 0; i < dates.size(); ++i)
            dates[i] = 1700000000000LL + qint64((i * 104729) % 997) * 86400000LL;
        const struct
        {
            const char* name;
            std::vector<qint64> keys;
        } cases[] = {
            {"empty", {}},
            {"one", {7}},
            {"in order", {1, 2, 2, 3, 10}},
            {"reversed", {10, 3, 2, 2, 1}},
            {"ties keep their order", {5, 1, 5, 1, 5, 1}},
            {"negatives", {-1, 3, -100, 0, -1}},
            {"extremes", {LLONG_MAX, 0, LLONG_MIN, -1, LLONG_MAX, LLONG_MIN}},
            {"many digits", many},
            {"dates", dates},
        };
        for (const auto& c : cases) {
            QTest::addRow("%s, ascending", c.name) << c.keys << false;
            QTest::addRow("%s, descending", c.name) << c.keys << true;
        }
    }
    void sortsAsStableSort()
    {
        QFETCH(std::vector<qint64>, keys);
        QFETCH(bool, descending);
        // The order an earlier sort left: not the records' own.
        std::vector<int> order(keys.size());
        std::iota(order.rbegin(), order.rend(), 0);
        std::vector<int> expected = order;
        std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
            return descending ? keys[size_t(b)] < keys[size_t(a)]
                              : keys[size_t(a)] < keys[size_t(b)];
        });
        const std::atomic<bool> cancelled{false};
        SortByIntegers(keys, order, descending, cancelled);
        QCOMPARE(order, expected);
    }

    void cancelledLeavesTheRecords()
    {
        std::vector<qint64> keys{3, 1, 2, LLONG_MIN};
        std::vector<int> order{0, 1, 2, 3};
        const std::atomic<bool> cancelled{true};
        SortByIntegers(keys, order, false, cancelled);
        std::sort(order.begin(), order.end());
        QCOMPARE(order, (std::vector<int>{0, 1, 2, 3}));
    }
};

QTEST_GUILESS_MAIN(TestReportIntegerSort)
#include "tst_reportintegersort.moc"
