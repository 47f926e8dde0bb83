// The report grid with a small fixture: populating, header-click sorting by
// each item kind, the word filter, the row tint and red text as drawn,
// icons, selection, click notifications, auto-sized columns and the saved
// column layout.
#include "core/report/ReportFilter.h"
#include "core/report/ReportModel.h"
#include "core/report/ReportProxyModel.h"
#include "core/report/ReportRecordItemDateTime.h"
#include "widgets/ReportGrid.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolTip>
#include <QtTest>
#include <memory>

namespace {

// A row with one item of each kind. The date-time is shown day first, so
// its text order differs from its date order.
class CFixtureRecord : public CReportRecord
{
public:
    // Items are added in the order of the Column enum below, because the tests pass the same
    // number to GetItem() and to the grid's columns. Adding an item in the middle means moving the
    // enum, MakeGrid() and MakeLargeGrid() along with it.
    CFixtureRecord(const QString& strName, double dAmount, const QDateTime& dtWhen,
                   const QString& strNote, const QString& strSecret)
    {
        AddText(strName);
        AddNumber(dAmount);
        // With this format the captions in text order are 1.2.2024, 1.3.2024, 15.1.2024,
        // 31.12.2023, while by date 31.12.2023 comes first and 1.3.2024 last. A sort that compared
        // captions would therefore fail the date-time case.
        AddItem(std::make_unique<CReportRecordItemDateTime>(dtWhen, QStringLiteral("d.M.yyyy")));
        AddText(strNote);
        AddText(strSecret);
    }
    QString Name() const { return GetItem(0)->GetCaption(); }
};

// Each value serves as item index in a record, as model column and as logical header section. It
// is a plain enum so that it converts to int in all these calls.
enum Column
{
    Name,
    Amount,
    When,
    Note,   // not sortable
    Secret, // hidden
};

// The values are picked so that a wrong comparison shows: as text the amounts 10 and 100 come
// before 9, by value 9 comes before both. "Apple" and "apple pie" differ in case, and only the
// last record has "classified", in the hidden column.
void AddFixtureRecords(CReportGrid& grid)
{
    grid.AddRecord<CFixtureRecord>("banana", 10, QDateTime({2024, 2, 1}, {9, 0}), "fresh", "x");
    grid.AddRecord<CFixtureRecord>("Apple", 9, QDateTime({2024, 1, 15}, {9, 0}),
                                   "Undeliverable today", "x");
    grid.AddRecord<CFixtureRecord>("cherry", 100, QDateTime({2023, 12, 31}, {9, 0}), "ripe", "x");
    grid.AddRecord<CFixtureRecord>("apple pie", -5, QDateTime({2024, 3, 1}, {9, 0}), "plain",
                                   "classified");
}

// With populate false the records are in the grid but no row shows yet, so a test can watch the
// first Populate() or change items before it.
std::unique_ptr<CReportGrid> MakeGrid(bool populate = true)
{
    auto grid = std::make_unique<CReportGrid>();
    grid->AddColumn(0, "Name", 120, false);
    grid->AddColumn(1, "Amount", 80, false, true, true, Qt::AlignRight);
    grid->AddColumn(2, "When", 100, false);
    // The last argument here switches sorting off for Note; on the Secret column the argument
    // after it hides the column.
    grid->AddColumn(3, "Note", 160, false, false);
    grid->AddColumn(4, "Secret", 80, false, true, false);
    AddFixtureRecords(*grid);
    if (populate)
        grid->Populate();
    // The visible columns take 120 + 80 + 100 + 160 = 460 pixels, so this size leaves empty room
    // to the right of them and below the four rows. clickNotifications() clicks in both places.
    grid->resize(700, 300);
    return grid;
}

// Goes by shown rows, so it reflects both sort and filter. The static_cast holds only for grids
// filled with CFixtureRecord, not for those from FillKeyed().
QStringList ShownNames(const CReportGrid& grid)
{
    QStringList names;
    for (int row = 0; row < grid.GetRowCount(); ++row)
        names << static_cast<CFixtureRecord*>(grid.GetRowRecord(row))->Name();
    return names;
}

// A row of a list read from the database: its key is its code.
class CKeyedRecord : public CReportRecord
{
public:
    explicit CKeyedRecord(int nCode) : m_nCode(nCode)
    {
        AddNumber(nCode);
        AddText(QStringLiteral("업체 %1").arg(nCode));
    }
    // FillKeyed() makes new record objects each time, so a pointer can't tell that a row is the
    // same as before; the key can.
    qint64 GetKey() const override { return m_nCode; }
    int m_nCode;
};

// Both ends are included: 0 to 499 gives 500 records. The default for gone equals no code, since
// the tests start at 0 or above, so nothing is left out.
void FillKeyed(CReportGrid& grid, int first, int last, int gone = -1)
{
    grid.ResetContent();
    for (int code = first; code <= last; ++code)
        if (code != gone)
            grid.AddRecord<CKeyedRecord>(code);
    grid.Populate();
}

void ClickHeader(CReportGrid& grid, int column)
{
    QHeaderView* header = grid.horizontalHeader();
    // The point is the middle of the section, since a press near its edge would start a resize
    // instead of a sort. Asking for the viewport position by logical column keeps this right after
    // columns were moved, as in columnLayoutRestores().
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

QRect CellRect(const CReportGrid& grid, int row, int column)
{
    // The index must come from the view's own model, so row is a shown row, not a record number.
    // The result is in viewport coordinates, which is what the mouse clicks and the grabbed images
    // use.
    return grid.visualRect(grid.model()->index(row, column));
}

// Many rows with ties in every column: mixed-case Latin and Hangul names,
// numbers (negative, repeated), date-times (some invalid, some repeated).
// `fractions`: some amounts are not whole, so the column sorts as doubles.
std::unique_ptr<CReportGrid> MakeLargeGrid(int count, bool fractions = false)
{
    // "Apple" and "apple" are both here so that names tie when case is ignored. The literals are
    // UTF-8 and have to go through fromUtf8() below.
    const char* names[] = {"다람쥐", "가방", "나무",  "Apple", "apple", "BANANA", "가",
                           "각",     "힣",   "zebra", "Äpfel", "10",    "9"};
    auto grid = std::make_unique<CReportGrid>();
    grid->AddColumn(0, "Name", 120, false);
    grid->AddColumn(1, "Amount", 80, false);
    grid->AddColumn(2, "When", 100, false);
    grid->AddColumn(3, "Note", 160, false);
    grid->AddColumn(4, "Secret", 80, false, true, false);
    const QDateTime base({2024, 1, 1}, {0, 0});
    for (int i = 0; i < count; ++i) {
        // Scatters the values over the rows without randomness, so each run sees the same data.
        // For 3000 rows, 7919 shares no factor with the count and spread takes each value from 0
        // to 2999 once. The LL keeps the product from overflowing int for much larger counts.
        const int spread = int((i * 7919LL) % count);
        // For i = 1 of 3000, spread is 1919: the name is entry 8 plus digit 2, "힣2", the amount 76
        // - 40 = 36 and the date 11 days after the base, 12 January 2024. Amounts run from -40 to
        // 56 before the half is added, so 3000 rows repeat them often. Only the note is different
        // in each row.
        grid->AddRecord<CFixtureRecord>(
            QString::fromUtf8(names[spread % std::size(names)]) + QString::number(spread % 3),
            double(spread % 97 - 40) + (fractions && spread % 5 == 0 ? 0.5 : 0.0),
            spread % 11 == 0 ? QDateTime() : base.addDays(spread % 53),
            QStringLiteral("row %1").arg(i), QString());
    }
    grid->Populate();
    return grid;
}

// The records in the order the grid shows them.
std::vector<CReportRecord*> ShownRecords(const CReportGrid& grid)
{
    // These point to the grid's own records, so two lists are equal only if they hold the same
    // objects in the same order. They must not be used after the grid has dropped its records.
    std::vector<CReportRecord*> records;
    for (int row = 0; row < grid.GetRowCount(); ++row)
        records.push_back(grid.GetRowRecord(row));
    return records;
}

// Each record finds its shown row (or none when filtered out), as the
// view's selection and a sort's kept places look them up.
bool RowsFoundFromRecords(const CReportGrid& grid)
{
    const CReportModel& model = *grid.GetReportModel();
    const CReportProxyModel& proxy = *grid.GetProxyModel();
    // Builds the inverse of SourceRow() by hand: indexed by record, holding the shown row. Records
    // that no row points to keep -1, which is also the row() of an invalid QModelIndex, so
    // filtered-out records need no case of their own below.
    std::vector<int> rowOf(size_t(model.rowCount()), -1);
    for (int row = 0; row < proxy.rowCount(); ++row)
        rowOf[size_t(proxy.SourceRow(row))] = row;
    for (int record = 0; record < model.rowCount(); ++record) {
        // Column 1 is used, so the grid needs at least two columns. Going through mapFromSource()
        // checks the opposite direction to the SourceRow() loop above; the two must agree for
        // every record.
        if (proxy.mapFromSource(model.index(record, 1)).row() != rowOf[size_t(record)])
            return false;
    }
    return true;
}

} // namespace

class TestReportGrid : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recordsShowOnlyAfterPopulate()
    {
        auto grid = MakeGrid(false);
        // The testers listen to the models' change signals and check them for consistency, so they
        // are attached before the first Populate(). Declared after the grid, they are also
        // destroyed before it.
        QAbstractItemModelTester modelTester(grid->GetReportModel());
        QAbstractItemModelTester proxyTester(grid->GetProxyModel());
        QCOMPARE(grid->GetRecordCount(), 4);
        QCOMPARE(grid->GetRowCount(), 0);
        grid->Populate();
        QCOMPARE(ShownNames(*grid), (QStringList{"banana", "Apple", "cherry", "apple pie"}));
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
        // One click sorts by amount, ascending. That sort has to survive the filter, the two
        // populates and the record added after it.
        ClickHeader(*grid, Amount);
        grid->SetFilterText("apple");
        grid->Populate();
        // Added while both a sort and a filter are active. Its amount of 1 belongs between -5 and
        // 9, so the new row must appear in the middle and not at the end.
        grid->AddRecord<CFixtureRecord>("apple tart", 1, QDateTime(), "", "");
        grid->Populate();
        QCOMPARE(ShownNames(*grid), (QStringList{"apple pie", "apple tart", "Apple"}));
        grid->ResetContent();
        QCOMPARE(grid->GetRecordCount(), 0);
        QCOMPARE(grid->GetRowCount(), 0);
        QCOMPARE(grid->GetFirstSelectedRecord(), nullptr);
        grid->RemoveAllColumns();
        QCOMPARE(grid->model()->columnCount(), 0);
    }

    void modelRoles()
    {
        auto grid = MakeGrid();
        const CReportModel* model = grid->GetReportModel();
        // The report model keeps the records in the order they were added, so row 1 is Apple.
        const QModelIndex amount = model->index(1, Amount);
        QCOMPARE(amount.data().toString(), QStringLiteral("9"));
        // The sort role gives the value itself, the display role its text. Sorting needs the
        // first, filtering and drawing the second.
        QCOMPARE(amount.data(CReportModel::SortRole).toDouble(), 9.0);
        QCOMPARE(model->index(1, When).data().toString(), QStringLiteral("15.1.2024"));
        QCOMPARE(model->index(1, When).data(CReportModel::SortRole).toDateTime(),
                 QDateTime({2024, 1, 15}, {9, 0}));
        QCOMPARE(model->index(1, Name).data(CReportModel::SortRole).toString(),
                 QStringLiteral("Apple"));
        // The role may carry vertical flags too, so only the horizontal part is compared.
        QCOMPARE(Qt::Alignment(amount.data(Qt::TextAlignmentRole).toInt()) &
                     Qt::AlignHorizontal_Mask,
                 Qt::AlignRight);
        QCOMPARE(model->headerData(Note, Qt::Horizontal).toString(), QStringLiteral("Note"));
        QVERIFY(grid->isColumnHidden(Secret));
    }

    void headerClickSortsByItemKind()
    {
        auto grid = MakeGrid();
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
        // The clicks all go to one grid, so the rows of this table depend on each other: a first
        // click on a column sorts upwards, the next on the same column downwards. Reordering the
        // entries changes what they should give.
        const struct
        {
            const char* name;
            int column;
            QStringList expected;
        } clicks[] = {
            {"text, ignoring case", Name, {"Apple", "apple pie", "banana", "cherry"}},
            {"text, again: descending", Name, {"cherry", "banana", "apple pie", "Apple"}},
            {"number by value", Amount, {"apple pie", "Apple", "banana", "cherry"}},
            {"number, descending", Amount, {"cherry", "banana", "Apple", "apple pie"}},
            {"date-time by date", When, {"cherry", "Apple", "banana", "apple pie"}},
            {"a column that is not sortable", Note, {"cherry", "Apple", "banana", "apple pie"}},
        };
        for (const auto& c : clicks) {
            ClickHeader(*grid, c.column);
            QVERIFY2(ShownNames(*grid) == c.expected,
                     qPrintable(QStringLiteral("%1: %2").arg(c.name, ShownNames(*grid).join(','))));
        }
        // The last click went to Note, which can't be sorted, so the indicator must still stand on
        // When.
        QCOMPARE(grid->horizontalHeader()->sortIndicatorSection(), int(When));
        // A populate keeps the order.
        grid->Populate();
        // Entry 4 is the date-time sort, the last click that changed the order.
        QCOMPARE(ShownNames(*grid), clicks[4].expected);
    }

    void wordFilter()
    {
        // In "apple fresh" each word occurs, but "fresh" only in banana's note, so no record has
        // both. "10" finds cherry through its amount 100, and "2024" leaves cherry out because its
        // date is in 2023.
        const struct
        {
            const char* text;
            QStringList expected;
        } cases[] = {
            {"", {"banana", "Apple", "cherry", "apple pie"}},
            {"APPLE", {"Apple", "apple pie"}},
            {"apple PIE", {"apple pie"}},                     // every word must occur
            {"apple fresh", {}},                              // in the same record
            {"ban \t  fresh", {"banana"}},                    // blanks and tabs split words
            {"10", {"banana", "cherry"}},                     // numbers as shown
            {"2024", {"banana", "Apple", "apple pie"}},       // date-times as shown
            {"classified", {}},                               // hidden columns are not searched
            {"", {"banana", "Apple", "cherry", "apple pie"}}, // cleared: as they came
        };
        auto grid = MakeGrid();
        for (const auto& c : cases) {
            // The same grid goes through all cases, so each filter also has to undo the one
            // before, including going from no rows back to some.
            grid->SetFilterText(QString::fromUtf8(c.text));
            grid->Populate();
            QVERIFY2(
                ShownNames(*grid) == c.expected,
                qPrintable(QStringLiteral("\"%1\": %2").arg(c.text, ShownNames(*grid).join(','))));
            QVERIFY2(RowsFoundFromRecords(*grid), c.text);
        }
        // The filter itself, without a grid.
        QCOMPARE(SplitFilterWords(" a\tb  c "), (QStringList{"a", "b", "c"}));
        // Words match anywhere inside a text, so both are found in this single one.
        QVERIFY(MatchesFilterWords({"맛", "치킨"}, {"맛있는 치킨"}));
        // A word can't be found where there are no texts, while an empty word list matches even
        // then. The second is why an empty filter shows every record.
        QVERIFY(!MatchesFilterWords({"x"}, {}));
        QVERIFY(MatchesFilterWords({}, {}));
    }

    // Money shown grouped by three ("9,000") sorts by value and is found by
    // what the operator sees.
    void groupedNumbers()
    {
        class CAmountRecord : public CReportRecord
        {
        public:
            explicit CAmountRecord(double dAmount) { AddGroupedNumber(dAmount); }
        };
        CReportGrid grid;
        grid.AddColumn(0, "Amount", 80);
        // 6e9 doesn't fit in 32 bits, so a sort that narrowed the values to int would put it in
        // the wrong place.
        for (double amount : {9000.0, 100000.0, 10000.0, -1500.0, 6e9})
            grid.AddRecord<CAmountRecord>(amount);
        grid.Populate();
        auto shown = [&grid] {
            QStringList captions;
            for (int row = 0; row < grid.GetRowCount(); ++row)
                captions << grid.model()->index(row, 0).data().toString();
            return captions;
        };
        // Setting the indicator sorts as a header click would, but needs no shown window.
        grid.horizontalHeader()->setSortIndicator(0, Qt::DescendingOrder);
        QCOMPARE(shown(), (QStringList{"6,000,000,000", "100,000", "10,000", "9,000", "-1,500"}));
        // "0,0" occurs in "10,000" but not in "9,000" or "-1,500", and in no number written
        // without separators. The search must therefore run on the grouped text, and the comma
        // must not split the word.
        grid.SetFilterText("0,0");
        grid.Populate();
        QCOMPARE(shown(), (QStringList{"6,000,000,000", "100,000", "10,000"}));
    }

    void manyRowsSortAsTheirItemsCompare()
    {
        // Each click sorts the shown order stably by the clicked column,
        // exactly as comparing the items one by one does: equal keys keep
        // the order of the sort before.
        const struct
        {
            // Columns alternate so that each sort starts from an order left by another one. The
            // sixth and seventh entries are the same, which must change nothing, and the last one
            // turns the order round on the same column.
            int column;
            Qt::SortOrder order;
        } clicks[] = {
            {Amount, Qt::AscendingOrder},  {Name, Qt::AscendingOrder},
            {When, Qt::DescendingOrder},   {Name, Qt::DescendingOrder},
            {When, Qt::AscendingOrder},    {Amount, Qt::DescendingOrder},
            {Amount, Qt::DescendingOrder}, {Amount, Qt::AscendingOrder},
        };
        // Whole amounts (sorted as integers) and amounts with fractions.
        for (const bool fractions : {false, true}) {
            auto grid = MakeLargeGrid(3000, fractions);
            // Carried from one click to the next and never reset, so the expected order builds up
            // the same history of ties as the grid does.
            std::vector<CReportRecord*> expected = ShownRecords(*grid);
            for (const auto& c : clicks) {
                grid->horizontalHeader()->setSortIndicator(c.column, c.order);
                std::stable_sort(
                    expected.begin(), expected.end(), [&](CReportRecord* a, CReportRecord* b) {
                        const int order = a->GetItem(c.column)->Compare(*b->GetItem(c.column));
                        // Descending asks for order > 0 and doesn't reverse an ascending result.
                        // Reversing would turn the ties round as well, while here equal items keep
                        // their former order in both directions.
                        return c.order == Qt::AscendingOrder ? order < 0 : order > 0;
                    });
                QVERIFY2(ShownRecords(*grid) == expected,
                         qPrintable(QStringLiteral("fractions %1, column %2, order %3")
                                        .arg(fractions)
                                        .arg(c.column)
                                        .arg(c.order)));
            }
        }
        auto grid = MakeLargeGrid(3000);

        // Hangul sorts in dictionary order, Latin letters ignoring case,
        // invalid date-times first.
        grid->horizontalHeader()->setSortIndicator(Name, Qt::AscendingOrder);
        // Holds one entry for each run of equal names. chopped(1) drops the digit and case folding
        // joins "Apple" with "apple", so 13 names give 12 entries. A name that came up in two
        // separate runs would be listed twice and fail the comparison.
        QStringList firstOfEach;
        for (CReportRecord* record : ShownRecords(*grid)) {
            const QString name = record->GetItem(Name)->GetCaption().chopped(1).toCaseFolded();
            if (firstOfEach.isEmpty() || firstOfEach.back() != name)
                firstOfEach << name;
        }
        QCOMPARE(firstOfEach,
                 QString::fromUtf8("10,9,apple,banana,zebra,äpfel,가,가방,각,나무,다람쥐,힣")
                     .split(','));
        grid->horizontalHeader()->setSortIndicator(When, Qt::AscendingOrder);
        // Records whose spread is a multiple of 11 have no valid date and must come before all
        // others. The latest possible date is 52 days after the base, since the days are taken
        // modulo 53.
        QVERIFY(!grid->GetRowRecord(0)->GetItem(When)->GetDateTime().isValid());
        QVERIFY(grid->GetRowRecord(grid->GetRowCount() - 1)->GetItem(When)->GetDateTime() ==
                QDateTime({2024, 1, 1}, {0, 0}).addDays(52));
    }

    void filterOverManyRowsKeepsTheSortAndTheSelection()
    {
        auto grid = MakeLargeGrid(3000);
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
        grid->horizontalHeader()->setSortIndicator(Amount, Qt::DescendingOrder);
        // Taken once, before any filter. The records stay the same throughout, so every filtered
        // state must be a part of this list in the same order.
        const std::vector<CReportRecord*> sorted = ShownRecords(*grid);
        // The operator types, deletes and types again; every state shows the
        // records that match, in the sorted order.
        for (const char* text : {"1", "1 ", "12", "12 row", "12 ROW 29", "12", "", "가 -3",
                                 "apple 3", "APPLE", "nothing"}) {
            // The texts lengthen, shorten and change the words in turn, so a result that was
            // narrowed from the previous rows and not widened again would miss records.
            grid->SetFilterText(QString::fromUtf8(text));
            grid->Populate();
            // The expected rows use the same split and match functions as the application, over
            // all records each time. This checks which rows the grid shows; the matching rules
            // themselves are checked in wordFilter().
            const QStringList words = SplitFilterWords(QString::fromUtf8(text));
            std::vector<CReportRecord*> expected;
            for (CReportRecord* record : sorted) {
                QStringList shown;
                // Secret is left out because hidden columns are not searched.
                for (int column : {Name, Amount, When, Note})
                    shown << record->GetItem(column)->GetCaption();
                if (MatchesFilterWords(words, shown))
                    expected.push_back(record);
            }
            QVERIFY2(ShownRecords(*grid) == expected, text);
            QVERIFY2(RowsFoundFromRecords(*grid), text);
        }

        // A sort keeps the selected record selected wherever it moves.
        grid->SetFilterText(QString());
        grid->Populate();
        // Row 1500 exists only because the filter was cleared just before.
        grid->selectRow(1500);
        CReportRecord* selected = grid->GetFirstSelectedRecord();
        grid->horizontalHeader()->setSortIndicator(Name, Qt::AscendingOrder);
        QCOMPARE(grid->GetFirstSelectedRecord(), selected);
        QCOMPARE(int(grid->GetSelectedRecords().size()), 1);
    }

    void tintFollowsTheDisplayedRow()
    {
        auto grid = MakeGrid();
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
        const QColor tint(245, 245, 245);
        // Grabs the viewport anew on each call, so it sees the current order. The Amount column is
        // right-aligned, so a point three pixels from the left edge shows background and no
        // digits.
        auto drawnBackground = [&](int row) {
            const QImage image = grid->viewport()->grab().toImage();
            const QRect cell = CellRect(*grid, row, Amount);
            return QColor(image.pixel(cell.left() + 3, cell.center().y()));
        };
        // Unsorted, Apple is on the second row.
        QCOMPARE(grid->GetRowRecord(1), grid->GetRecord(1));
        QCOMPARE(drawnBackground(1), tint);
        QVERIFY(drawnBackground(0) != tint);
        // The metrics are asked for by shown row, like the drawing, so both must change together
        // when the rows are sorted.
        QCOMPARE(grid->GetItemMetrics(1, Name).clrBackground, tint);

        // Sorted by amount, descending: Apple moves to the third row and the
        // tint stays on the second.
        ClickHeader(*grid, Amount);
        // The second click turns the order to 100, 10, 9, -5, which puts Apple's 9 on row 2.
        ClickHeader(*grid, Amount);
        QCOMPARE(grid->GetRowRecord(2), grid->GetRecord(1));
        QCOMPARE(drawnBackground(1), tint);
        QVERIFY(drawnBackground(2) != tint);
        QVERIFY(!grid->GetItemMetrics(2, Name).clrBackground.isValid());
    }

    void undeliverableIsDrawnRed()
    {
        auto grid = MakeGrid();
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
        const QImage image = grid->viewport()->grab().toImage();
        // One pixel that is red enough will do. The limits leave room for smoothed glyph edges,
        // which are seldom pure red, and the cell is shrunk by a pixel on each side so that lines
        // and neighbouring cells don't count.
        auto hasRed = [&](int row, int column) {
            const QRect cell = CellRect(*grid, row, column).adjusted(1, 1, -1, -1);
            for (int y = cell.top(); y <= cell.bottom(); ++y) {
                for (int x = cell.left(); x <= cell.right(); ++x) {
                    const QColor c(image.pixel(x, y));
                    if (c.red() > 180 && c.green() < 90 && c.blue() < 90)
                        return true;
                }
            }
            return false;
        };
        QVERIFY(hasRed(1, Note));  // "Undeliverable today"
        QVERIFY(!hasRed(1, Name)); // the same row's other cells keep their colour
        QVERIFY(!hasRed(0, Note));
        // The drawn pixels are checked loosely above, the colour handed to the drawing exactly.
        QCOMPARE(grid->GetItemMetrics(1, Note).clrForeground, QColor(255, 0, 0));
    }

    void iconsByIndex()
    {
        auto grid = MakeGrid(false);
        // The grid isn't sorted, so record i is also shown row i. The four indexes cover both
        // valid icons, one past the end of the list and -1 for none.
        for (int i = 0; i < 4; ++i)
            grid->GetRecord(i)->GetItem(0)->SetIconIndex(QList<int>{0, 1, 5, -1}[i]);
        grid->Populate();
        QPixmap red(16, 16), blue(16, 16);
        red.fill(Qt::red);
        blue.fill(Qt::blue);
        const QList<QIcon> icons{QIcon(red), QIcon(blue)};
        grid->SetImageList(icons);
        auto iconAt = [&](int row) {
            return qvariant_cast<QIcon>(grid->model()->index(row, Name).data(Qt::DecorationRole));
        };
        // Copies of a QIcon share its cache key, so equal keys show that it is the icon from the
        // list without comparing pixels.
        QCOMPARE(iconAt(0).cacheKey(), icons[0].cacheKey());
        QCOMPARE(iconAt(1).cacheKey(), icons[1].cacheKey());
        QVERIFY(iconAt(2).isNull()); // past the end of the list
        QVERIFY(iconAt(3).isNull()); // no icon
        // The amount items never had an icon index set, so this column must offer no decoration.
        QVERIFY(grid->model()->index(0, Amount).data(Qt::DecorationRole).isNull());
    }

    void selection()
    {
        auto grid = MakeGrid();
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
        QCOMPARE(grid->GetFirstSelectedRecord(), nullptr);
        ClickHeader(*grid, Amount); // apple pie, Apple, banana, cherry
        // The lower row is clicked first and the upper one added with Ctrl, so click order and row
        // order differ.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellRect(*grid, 3, Name).center());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          CellRect(*grid, 1, Name).center());
        // The first selected row is the topmost one, whatever the click order.
        QCOMPARE(grid->GetFirstSelectedRecord(), grid->GetRowRecord(1));
        QCOMPARE(grid->GetFirstSelected<CFixtureRecord>()->Name(), QStringLiteral("Apple"));
        const std::vector<CReportRecord*> selected = grid->GetSelectedRecords();
        QCOMPARE(int(selected.size()), 2);
        // The list runs from top to bottom too: row 3 comes second although it was clicked first.
        QCOMPARE(selected[1], grid->GetRowRecord(3));
    }

    void clickNotifications()
    {
        auto grid = MakeGrid();
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
        QSignalSpy clicks(grid.get(), &CReportGrid::RowClicked);
        QSignalSpy doubleClicks(grid.get(), &CReportGrid::RowDoubleClicked);
        const int lastColumnEnd = CellRect(*grid, 0, Note).right();
        // Row 3 is the last of the four, so this is 20 pixels below the rows.
        const int belowRows = CellRect(*grid, 3, Name).bottom() + 20;
        // Makes sure that the empty areas exist. Without them the points below would lie outside
        // the viewport and the cases would test nothing.
        QVERIFY(lastColumnEnd + 20 < grid->viewport()->width());
        QVERIFY(belowRows < grid->viewport()->height());
        // The positions and records are taken once, before the loop. That holds because clicking
        // cells neither sorts nor scrolls this small grid. Below the rows there is no record but
        // still a column; right of the columns there is a record but column -1.
        const struct
        {
            const char* name;
            QPoint at;
            CReportRecord* record;
            int column;
        } cases[] = {
            {"a cell", CellRect(*grid, 2, When).center(), grid->GetRowRecord(2), When},
            {"below the last row", QPoint(CellRect(*grid, 0, Amount).center().x(), belowRows),
             nullptr, Amount},
            {"right of the last column",
             QPoint(lastColumnEnd + 10, CellRect(*grid, 1, 0).center().y()), grid->GetRowRecord(1),
             -1},
        };
        for (const auto& c : cases) {
            // Both spies are emptied for each case, since they keep collecting and the size checks
            // expect exactly one signal.
            clicks.clear();
            doubleClicks.clear();
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, c.at);
            QVERIFY2(clicks.size() == 1, c.name);
            QVERIFY2(clicks[0][0].value<CReportRecord*>() == c.record, c.name);
            QVERIFY2(clicks[0][1].toInt() == c.column, c.name);
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, c.at);
            QVERIFY2(doubleClicks.size() == 1, c.name);
            QVERIFY2(doubleClicks[0][0].value<CReportRecord*>() == c.record, c.name);
            QVERIFY2(doubleClicks[0][1].toInt() == c.column, c.name);
        }
        // Other buttons notify nothing.
        clicks.clear();
        QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, cases[0].at);
        QCOMPARE(clicks.size(), 0);
    }

    void autoSizeColumnsShareTheWidth()
    {
        CReportGrid grid;
        grid.AddColumn(0, "a", 100);
        grid.AddColumn(1, "b", 300);
        grid.AddColumn(2, "fixed", 50, false);
        grid.AddColumn(3, "hidden", 500, true, true, false);
        grid.resize(600, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // Widths in this font; the headers and texts need less than them.
        const int a = grid.ScaledWidth(100), b = grid.ScaledWidth(300),
                  fixed = grid.ScaledWidth(50);
        const int room = grid.viewport()->width() - fixed;
        QHeaderView* header = grid.horizontalHeader();
        QCOMPARE(header->sectionSize(2), fixed);
        QCOMPARE(header->sectionSize(0), a + (room - a - b) * a / (a + b));
        QCOMPARE(header->sectionSize(0) + header->sectionSize(1), room);
    }

    // Narrower than its columns, a grid cuts its longest texts first, all
    // to one width, and keeps the short ones and every header whole; where
    // even the headers do not fit it scrolls sideways. Cut cells tell their
    // text whole.
    void narrowGridsCutTheLongestTextsFirst()
    {
        class CTextRecord : public CReportRecord
        {
        public:
            explicit CTextRecord(const QStringList& texts)
            {
                for (const QString& text : texts)
                    AddText(text);
            }
        };
        CReportGrid grid;
        const char* const captions[] = {"코드", "업체명", "대표전화", "메모", "홈페이지"};
        const int widths[] = {40, 70, 110, 200, 200};
        for (int column = 0; column < 5; ++column)
            grid.AddColumn(column, QString::fromUtf8(captions[column]), widths[column]);
        const QString memo =
            QStringLiteral("배달 반경 3km, 점심 영업 안 함, 주차 가능 ").repeated(4);
        grid.AddRecord<CTextRecord>(QStringList{"1", "황금올리브치킨 역삼점", "010-1234-5678", memo,
                                                "http://goldchicken.example/" + QString(60, 'a')});
        grid.AddRecord<CTextRecord>(QStringList{"2", "북경", "02-123-4567", "", ""});
        grid.Populate();
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        const auto cut = [&grid](int row, int column) {
            return grid.IsCellCut(grid.model()->index(row, column));
        };
        const QHeaderView* header = grid.horizontalHeader();
        const auto headersWhole = [header] {
            for (int column = 0; column < header->count(); ++column)
                if (header->sectionSizeHint(column) > header->sectionSize(column))
                    return false;
            return true;
        };

        grid.resize(3000, 200);
        QCoreApplication::processEvents();
        for (int column = 0; column < 5; ++column)
            QVERIFY(!cut(0, column));
        // Wider than every text: the columns keep the proportions of their
        // widths beyond what they need.
        QVERIFY(grid.columnWidth(3) > grid.ScaledWidth(200));

        grid.resize(600, 200);
        QCoreApplication::processEvents();
        QVERIFY(headersWhole());
        for (int column : {0, 1, 2})
            QVERIFY2(!cut(0, column), captions[column]);
        QVERIFY(cut(0, 3) && cut(0, 4));
        QVERIFY(qAbs(grid.columnWidth(3) - grid.columnWidth(4)) <= 1);
        QCOMPARE(grid.horizontalScrollBar()->maximum(), 0);
        // The whole memo as the cell's tooltip; a whole cell has none.
        const auto toolTip = [&grid](int row, int column) {
            QToolTip::hideText(); // it fades out
            if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 3000))
                return QStringLiteral("(the tooltip before stayed)");
            const QRect cell = grid.visualRect(grid.model()->index(row, column));
            QHelpEvent event(QEvent::ToolTip, cell.center(),
                             grid.viewport()->mapToGlobal(cell.center()));
            QApplication::sendEvent(grid.viewport(), &event);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        QVERIFY(toolTip(0, 3).contains(memo));
        QCOMPARE(toolTip(0, 1), QString());

        grid.resize(150, 200);
        QCoreApplication::processEvents();
        QVERIFY(headersWhole());
        QVERIFY(grid.horizontalScrollBar()->maximum() > 0);
    }

    void columnLayoutRestores()
    {
        // Lives outside the block so that it outlasts the first grid; the layout is restored into
        // a new one.
        QByteArray state;
        {
            auto grid = MakeGrid();
            grid->show();
            QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
            grid->horizontalHeader()->resizeSection(Name, 150);
            // moveSection() takes visual positions. When can be passed as one only because nothing
            // has been moved yet.
            grid->horizontalHeader()->moveSection(When, 0);
            grid->setColumnHidden(Note, true);
            ClickHeader(*grid, Amount);
            ClickHeader(*grid, Amount);
            state = grid->SaveColumnLayout();
        }
        auto grid = MakeGrid();
        QVERIFY(grid->RestoreColumnLayout(state));
        QHeaderView* header = grid->horizontalHeader();
        QCOMPARE(header->sectionSize(Name), 150);
        QCOMPARE(header->visualIndex(When), 0);
        QVERIFY(grid->isColumnHidden(Note));
        QVERIFY(grid->isColumnHidden(Secret));
        // The sort is part of the layout: the two clicks on Amount left it descending, and the new
        // grid was never clicked.
        QCOMPARE(ShownNames(*grid), (QStringList{"cherry", "banana", "Apple", "apple pie"}));

        // The hidden note is no longer searched.
        grid->SetFilterText("Undeliverable");
        grid->Populate();
        QCOMPARE(grid->GetRowCount(), 0);

        // Bytes that are not a layout, or a layout of other columns, leave
        // the layout alone.
        CReportGrid fewer;
        fewer.AddColumn(0, "Name", 40, false);
        fewer.AddColumn(1, "Amount", 40, false);
        CReportGrid more;
        for (int column = 0; column < 7; ++column)
            more.AddColumn(column, "c", 40, false);
        // The bare header state comes from a grid with the very same columns and must still be
        // refused, so a saved layout is more than QHeaderView's own state. The last two entries
        // give a valid layout of five columns to grids with two and seven.
        const struct
        {
            const char* name;
            CReportGrid* grid;
            QByteArray layout;
        } refused[] = {
            {"not a layout", grid.get(), QByteArray("not a header state")},
            {"a bare header state", grid.get(), header->saveState()},
            {"truncated", grid.get(), state.left(state.size() / 2)},
            {"fewer columns", &fewer, state},
            {"more columns", &more, state},
        };
        for (const auto& c : refused) {
            // The state before and after is compared byte for byte, so a layout that was applied
            // in part before being refused would show.
            const QByteArray before = c.grid->horizontalHeader()->saveState();
            QVERIFY2(!c.grid->RestoreColumnLayout(c.layout), c.name);
            QVERIFY2(c.grid->horizontalHeader()->saveState() == before, c.name);
            QVERIFY2(c.grid->horizontalHeader()->count() == c.grid->GetColumnCount(), c.name);
        }
    }

    // A list read again keeps the operator's place: the same record
    // selected and in view, else the row that took its place; another list
    // starts with nothing selected. The sort order stays.
    void readAgainKeepsThePlace_data()
    {
        // With 340 gone, the row that moves into its place is 341 when sorted upwards and 339 when
        // sorted downwards. Nothing follows 499, so the place falls to 498. The other list holds
        // codes 1000 to 1499, so no key matches.
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("gone");
        QTest::addColumn<int>("expected"); // -1: nothing selected
        QTest::newRow("the same list") << 340 << false << 0 << -1 << 340;
        QTest::newRow("its row deleted") << 340 << false << 0 << 340 << 341;
        QTest::newRow("its row deleted, sorted downwards") << 340 << true << 0 << 340 << 339;
        QTest::newRow("the last row deleted") << 499 << false << 0 << 499 << 498;
        QTest::newRow("another list") << 340 << false << 1000 << -1 << -1;
    }

    void readAgainKeepsThePlace()
    {
        QFETCH(int, selected);
        QFETCH(bool, descending);
        QFETCH(int, first);
        QFETCH(int, gone);
        QFETCH(int, expected);
        CReportGrid grid;
        grid.AddColumn(0, QStringLiteral("코드"), 80);
        grid.AddColumn(1, QStringLiteral("업체명"), 120);
        grid.resize(300, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // 500 rows can't fit in 200 pixels, so a vertical scroll bar appears and narrows the room
        // for the columns.
        FillKeyed(grid, 0, 499);
        // The scroll bar that the first rows brought is in the columns' fit.
        QTest::qWait(20);
        if (descending) {
            ClickHeader(grid, 0);
            ClickHeader(grid, 0);
        }
        // Sort column, direction and both column widths, taken before and after the second
        // filling, which may change none of them.
        const auto layout = [&grid] {
            const QHeaderView* header = grid.horizontalHeader();
            return QList<int>{header->sortIndicatorSection(), int(header->sortIndicatorOrder()),
                              grid.columnWidth(0), grid.columnWidth(1)};
        };
        const QList<int> before = layout();
        int row = 0;
        // Has no end test, so selected must be one of the codes 0 to 499 of the first filling.
        while (static_cast<CKeyedRecord*>(grid.GetRowRecord(row))->m_nCode != selected)
            ++row;
        grid.selectRow(row);
        grid.scrollTo(grid.model()->index(row, 0));

        // This throws away the records of the first filling, so from here on only codes can be
        // compared, not earlier record pointers.
        FillKeyed(grid, first, first + 499, gone);
        // Lets events that are still waiting run first, so the checks see the grid as it settles.
        QCoreApplication::processEvents();
        QCOMPARE(layout(), before);
        auto* now = grid.GetFirstSelected<CKeyedRecord>();
        QCOMPARE(now ? now->m_nCode : -1, expected);
        // For another list there is no row whose place could be checked.
        if (!now)
            return;
        QCOMPARE(grid.GetSelectedRecords().size(), size_t(1));
        // The current index, from which the keyboard moves on, must be on the selected row and not
        // left at the old row number.
        QCOMPARE(grid.GetRowRecord(grid.currentIndex().row()), now);
        QVERIFY(grid.viewport()->rect().contains(grid.visualRect(grid.currentIndex())));
    }
};

// Supplies main() with the application object that widgets need and runs the private slots as
// tests. The moc include after it is needed because the Q_OBJECT class is defined in this .cpp and
// not in a header.
QTEST_MAIN(TestReportGrid)
#include "tst_reportgrid.moc"
