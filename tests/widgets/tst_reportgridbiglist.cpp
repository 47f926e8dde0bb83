// A grid of a few hundred thousand rows sorts and filters off the window's
// thread: the window's timers run while it does, and every order, filter and
// selection comes out as the same grid makes them on the window's thread
// alone. What the operator does meanwhile (another click, a keystroke, a
// list read again) goes after it, as if they had waited.
#include "core/report/ReportProxyModel.h"
#include "widgets/ReportGrid.h"

#include <QHeaderView>
#include <QTimer>
#include <QtTest>
#include <climits>
#include <functional>
#include <memory>

namespace {

// Cheap rows with ties in every column, so that a sort's stability shows:
// mixed-case Latin and Hangul names, amounts some of which are not whole,
// whole codes, notes, and a column some rows have no item for.
class CBigRecord : public CReportRecord
{
public:
    CBigRecord(qint64 nKey, const QString& strName, double dAmount, int nCode,
               const QString& strNote, bool bShort)
        : m_nKey(nKey)
    {
        ReserveItems(5);
        AddText(strName);
        AddNumber(dAmount);
        AddNumber(nCode);
        AddText(strNote);
        if (!bShort)
            AddText(strName.left(2));
    }
    qint64 GetKey() const override { return m_nKey; }

private:
    qint64 m_nKey;
};

enum Column
{
    Name,
    Amount, // some amounts have a fraction: sorted as doubles
    Code,   // whole numbers: sorted as integers
    Note,
    Prefix, // missing in some rows: items compared one by one
};

std::vector<std::unique_ptr<CReportRecord>> MakeRecords(int count, qint64 firstKey = 0)
{
    static const char* const names[] = {"다람쥐", "가방",   "나무", "Apple", "apple",
                                        "APPLE",  "BANANA", "가",   "힣",    "zebra",
                                        "Äpfel",  "10",     "9"};
    std::vector<std::unique_ptr<CReportRecord>> records;
    records.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const int spread = int((i * 7919LL + firstKey) % count);
        records.push_back(std::make_unique<CBigRecord>(
            firstKey + i,
            QString::fromUtf8(names[spread % std::size(names)]) + QString::number(spread % 7),
            double(spread % 97 - 40) + (spread % 5 == 0 ? 0.5 : 0.0), spread % 1000,
            QStringLiteral("row %1").arg(spread % 1000), spread % 7 == 0));
    }
    return records;
}

// Long lists are worked out off the window's thread and shown from its event
// loop: the test runs that loop until the grid shows what was asked.
void Settle(CReportGrid& grid)
{
    if (!QTest::qWaitFor([&grid] { return !grid.IsWorking(); }, 60000))
        QFAIL("the grid's rows were not worked out");
}

void Replace(CReportGrid& grid, std::vector<std::unique_ptr<CReportRecord>> records)
{
    grid.ReplaceContent(std::move(records));
    Settle(grid);
}

std::unique_ptr<CReportGrid> MakeGrid(int count, int backgroundRows)
{
    auto grid = std::make_unique<CReportGrid>();
    grid->GetProxyModel()->SetBackgroundRows(backgroundRows);
    grid->AddColumn(Name, "Name", 120, false);
    grid->AddColumn(Amount, "Amount", 80, false);
    grid->AddColumn(Code, "Code", 80, false);
    grid->AddColumn(Note, "Note", 120, false);
    grid->AddColumn(Prefix, "Prefix", 60, false);
    Replace(*grid, MakeRecords(count));
    grid->resize(600, 400);
    return grid;
}

std::vector<qint64> ShownKeys(const CReportGrid& grid)
{
    std::vector<qint64> keys(size_t(grid.GetRowCount()));
    for (int row = 0; row < grid.GetRowCount(); ++row)
        keys[size_t(row)] = grid.GetRowRecord(row)->GetKey();
    return keys;
}

qint64 SelectedKey(const CReportGrid& grid)
{
    const CReportRecord* record = grid.GetFirstSelectedRecord();
    return record ? record->GetKey() : -1;
}

// How often a zero-interval timer of the window's thread ran during
// `work`; `first` runs at its first tick.
int TicksDuring(const std::function<void()>& work, const std::function<void()>& first = {})
{
    QTimer timer;
    timer.setInterval(0);
    int ticks = 0;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (ticks++ == 0 && first)
            first();
    });
    timer.start();
    work();
    timer.stop();
    return ticks;
}

void Sort(CReportGrid& grid, int column, Qt::SortOrder order)
{
    // As a header click does.
    grid.horizontalHeader()->setSortIndicator(column, order);
    Settle(grid);
}

void Filter(CReportGrid& grid, const char* text)
{
    // As the customer view does on each change of its search edit.
    grid.SetFilterText(QString::fromUtf8(text));
    grid.Populate();
    Settle(grid);
}

// What comes while a grid works: the operator's click or keystroke, a
// later list, the grid emptied, records added one by one.
enum Request
{
    HeaderClick,
    Keystroke,
    LaterList,
    Emptied,
    RecordsAdded,
};

void Ask(CReportGrid& grid, int request, int rows)
{
    switch (request) {
    case HeaderClick:
        Sort(grid, Code, Qt::DescendingOrder);
        break;
    case Keystroke:
        Filter(grid, "apple");
        break;
    case LaterList:
        Replace(grid, MakeRecords(rows / 2, 1000000));
        break;
    case Emptied:
        grid.ResetContent();
        break;
    case RecordsAdded:
        // The first added record moves every record to a longer array.
        for (int i = 0; i < 3; ++i)
            grid.AddRecord<CBigRecord>(2000000 + i, QStringLiteral("가방%1").arg(i), 1.0, i,
                                       QStringLiteral("added"), false);
        grid.Populate();
        Settle(grid);
        break;
    }
}

constexpr int kRows = 300000;

} // namespace

class TestReportGridBigList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sortsAndFiltersLetTheWindowRun()
    {
        auto alone = MakeGrid(kRows, INT_MAX);
        auto grid = MakeGrid(kRows, CReportProxyModel::kDefaultBackgroundRows);
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
        for (CReportGrid* g : {alone.get(), grid.get()})
            g->selectRow(1000);
        const struct
        {
            const char* name;
            int column; // -1: a filter
            Qt::SortOrder order;
            const char* filter;
            bool slow; // long enough for the timer to run, whatever the machine
        } steps[] = {
            {"first sort of a text column", Name, Qt::AscendingOrder, nullptr, true},
            {"a keystroke", -1, {}, "가", true},
            {"typing on: fewer rows", -1, {}, "가 row 1", false},
            {"sort of the filtered rows by fractions", Amount, Qt::DescendingOrder, nullptr, false},
            {"text again, the other way", Name, Qt::DescendingOrder, nullptr, false},
            {"a word deleted", -1, {}, "row 1", true},
            {"whole numbers", Code, Qt::AscendingOrder, nullptr, false},
            {"missing items first", Prefix, Qt::AscendingOrder, nullptr, false},
            {"a number as typed", -1, {}, "-3", true},
            {"the filter cleared", -1, {}, "", false},
            {"the first text sort of another column", Note, Qt::DescendingOrder, nullptr, true},
        };
        for (const auto& step : steps) {
            auto act = [&](CReportGrid& g) {
                if (step.column < 0)
                    Filter(g, step.filter);
                else
                    Sort(g, step.column, step.order);
            };
            act(*alone);
            const int ticks = TicksDuring([&] { act(*grid); });
            QVERIFY2(!step.slow || ticks > 0, step.name);
            QVERIFY2(ShownKeys(*grid) == ShownKeys(*alone), step.name);
            // A sort keeps the selected record selected; a filter starts
            // afresh.
            QVERIFY2(SelectedKey(*grid) == SelectedKey(*alone), step.name);
            if (step.column >= 0 && SelectedKey(*grid) < 0) {
                for (CReportGrid* g : {alone.get(), grid.get()})
                    g->selectRow(g->GetRowCount() / 2);
            }
        }
        // A copy takes the selected row where it is shown now.
        grid->selectRow(7);
        const CReportTable copied = grid->GetShownTable(true);
        QCOMPARE(int(copied.rows.size()), 1);
        QCOMPARE(copied.rows.front().at(Note).strText,
                 grid->GetRowRecord(7)->GetItem(Note)->GetCaption());
        QCOMPARE(grid->GetRowRecord(7)->GetKey(), ShownKeys(*alone)[7]);
    }

    // A long list read again while the grid is sorted and filtered is
    // sorted and filtered while the old one stays shown and the window runs;
    // it comes out as on the window's thread alone, the selected record
    // still selected.
    void aListReadAgainIsSortedWhileTheWindowRuns()
    {
        auto alone = MakeGrid(kRows, INT_MAX);
        auto grid = MakeGrid(kRows, CReportProxyModel::kDefaultBackgroundRows);
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
        for (CReportGrid* g : {alone.get(), grid.get()}) {
            Sort(*g, Name, Qt::DescendingOrder);
            Filter(*g, "row");
            g->selectRow(5000);
        }
        const qint64 selected = SelectedKey(*grid);
        QVERIFY(selected >= 0);
        Replace(*alone, MakeRecords(kRows));
        const int ticks = TicksDuring([&] { Replace(*grid, MakeRecords(kRows)); });
        QVERIFY(ticks > 0);
        QVERIFY(ShownKeys(*grid) == ShownKeys(*alone));
        QCOMPARE(SelectedKey(*grid), selected);
        QCOMPARE(SelectedKey(*alone), selected);
    }

    // What the operator does while a list read again is sorted: a click or
    // a keystroke applies to the list shown, and the new one comes out
    // sorted and filtered as asked last; a later list, or the grid emptied,
    // wins over the one being sorted.
    void requestsWhileAListReadAgainIsSorted_data()
    {
        QTest::addColumn<int>("request");
        QTest::newRow("a header click") << int(HeaderClick);
        QTest::newRow("a keystroke") << int(Keystroke);
        QTest::newRow("a later list") << int(LaterList);
        QTest::newRow("the grid emptied") << int(Emptied);
    }

    void requestsWhileAListReadAgainIsSorted()
    {
        QFETCH(int, request);
        constexpr int rows = 200000;
        const auto requestOn = [request](CReportGrid& g) { Ask(g, request, rows); };
        auto alone = MakeGrid(rows, INT_MAX);
        auto grid = MakeGrid(rows, CReportProxyModel::kDefaultBackgroundRows);
        for (CReportGrid* g : {alone.get(), grid.get()}) {
            Sort(*g, Name, Qt::AscendingOrder);
            Filter(*g, "row 1");
        }
        // As if each had waited for the one before: a click or keystroke
        // came while the old list was shown.
        const bool onTheOldList = request == HeaderClick || request == Keystroke;
        if (onTheOldList)
            requestOn(*alone);
        Replace(*alone, MakeRecords(rows, 500000));
        if (!onTheOldList)
            requestOn(*alone);

        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
        const int ticks = TicksDuring([&] { Replace(*grid, MakeRecords(rows, 500000)); },
                                      [&] { requestOn(*grid); });
        QVERIFY(ticks > 0);
        QCOMPARE(grid->GetRowCount(), alone->GetRowCount());
        QVERIFY(ShownKeys(*grid) == ShownKeys(*alone));
        // The grid goes on as usual afterwards.
        Sort(*grid, Note, Qt::AscendingOrder);
        Sort(*alone, Note, Qt::AscendingOrder);
        QVERIFY(ShownKeys(*grid) == ShownKeys(*alone));
    }

    // The operator's next click or keystroke, or a list read again, while a
    // first text sort is being worked out: the grid ends as if each had
    // waited for the one before, and a sort never lands on records read
    // since.
    void requestsDuringASort_data()
    {
        QTest::addColumn<int>("request");
        QTest::newRow("another header click") << int(HeaderClick);
        QTest::newRow("a keystroke") << int(Keystroke);
        QTest::newRow("the list read again") << int(LaterList);
        QTest::newRow("the list emptied") << int(Emptied);
        QTest::newRow("records added") << int(RecordsAdded);
    }

    void requestsDuringASort()
    {
        QFETCH(int, request);
        constexpr int rows = 200000;
        const auto requestOn = [request](CReportGrid& g) { Ask(g, request, rows); };
        auto alone = MakeGrid(rows, INT_MAX);
        Sort(*alone, Name, Qt::AscendingOrder);
        requestOn(*alone);

        auto grid = MakeGrid(rows, CReportProxyModel::kDefaultBackgroundRows);
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
        const int ticks =
            TicksDuring([&] { Sort(*grid, Name, Qt::AscendingOrder); }, [&] { requestOn(*grid); });
        QVERIFY(ticks > 0);
        QCOMPARE(grid->GetRowCount(), alone->GetRowCount());
        QVERIFY(ShownKeys(*grid) == ShownKeys(*alone));
        // The grid goes on as usual afterwards.
        Sort(*grid, Name, Qt::DescendingOrder);
        Sort(*alone, Name, Qt::DescendingOrder);
        QVERIFY(ShownKeys(*grid) == ShownKeys(*alone));
    }
};

QTEST_MAIN(TestReportGridBigList)
#include "tst_reportgridbiglist.moc"
