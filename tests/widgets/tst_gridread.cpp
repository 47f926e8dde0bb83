// A grid's list read through the list reader: the read returns at once, the
// rows come from the window's event loop, and what the caller does with
// them runs there once the grid shows them, never for a grid that has gone.
// A button's press that reads a list lasts until the rows are there.
#include "app/TolvaneApp.h"
#include "calls/GridRead.h"
#include "core/lists/ListTable.h"
#include "core/report/ReportRecordItemText.h"
#include "support/AppFixture.h"
#include "support/ListWait.h"
#include "support/TestDatabase.h"
#include "widgets/OnePress.h"
#include "widgets/ReportGrid.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QStyleHints>
#include <QThread>
#include <QtTest>

#include <memory>

namespace {

const char* const kFixtureSql = R"SQL(
CREATE TABLE test_gate (n integer);
INSERT INTO test_gate SELECT generate_series(1, 3);
CREATE FUNCTION test_gated() RETURNS TABLE (n integer)
LANGUAGE sql AS $$ SELECT n FROM test_gate ORDER BY n $$;
CREATE FUNCTION test_counted(p_count integer) RETURNS TABLE (n integer)
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM set_config('tolvane.return_value', p_count::text, false);
    RETURN QUERY SELECT g FROM generate_series(1, p_count) g;
END $$;
)SQL";

// The table test_gated reads, locked by another session: the read waits in
// the server until the lock goes.
const QString kGateLock = QStringLiteral("LOCK TABLE test_gate IN ACCESS EXCLUSIVE MODE");
const QString kReadWaits =
    QStringLiteral("EXISTS (SELECT 1 FROM pg_stat_activity WHERE datname = current_database() "
                   "AND wait_event_type = 'Lock')");

class CNumberRecord : public CReportRecord
{
public:
    explicit CNumberRecord(int n) : m_n(n) { AddItem(CReportRecordItemText(QString::number(n))); }
    qint64 GetKey() const override { return m_n; }
    int m_n;
};

std::unique_ptr<CReportGrid> MakeGrid()
{
    auto grid = std::make_unique<CReportGrid>();
    grid->AddColumns({{"번호", 60}});
    grid->Populate();
    return grid;
}

// Both test procedures return one column, n.
struct NumberRow
{
    int n = 0;
};

const CListTable<NumberRow>& NumberList()
{
    static const CListTable<NumberRow> table("번호 목록", "test_gated", {{"n", &NumberRow::n}});
    return table;
}

void Read(CReportGrid& grid, const ProcedureCall& call, GridReadDone then,
          ReturnValue value = ReturnValue::Ignored)
{
    ReadIntoGrid(grid, call, NumberList(), NumberList().Records([](const NumberRow& row) {
        return std::make_unique<CNumberRecord>(row.n);
    }),
                 std::move(then), value);
}

struct Continued
{
    int calls = 0;
    bool read = false;
    int returnValue = -1;
    int rowsShown = -1;
    bool onWindowsThread = false;
};

GridReadDone Record(Continued& continued, const CReportGrid* grid)
{
    return [&continued, grid](bool read, int returnValue) {
        ++continued.calls;
        continued.read = read;
        continued.returnValue = returnValue;
        continued.rowsShown = grid->GetRowCount();
        continued.onWindowsThread = QThread::currentThread() == qApp->thread();
    };
}

} // namespace

class TestGridRead : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(ConnectApplication());
        QVERIFY(TestDatabase::Instance().Exec(QString::fromUtf8(kFixtureSql)));
    }

    // Nothing of the rows while the call returns; then, from the event
    // loop, the continuation on the window's thread with the rows shown and
    // the procedure's value.
    void continuationRunsOnTheWindowsThreadWithTheRowsShown()
    {
        const auto grid = MakeGrid();
        Continued continued;
        Read(*grid, ProcedureCall(QStringLiteral("test_counted"), {7}),
             Record(continued, grid.get()), ReturnValue::Read);
        QCOMPARE(continued.calls, 0);
        QCOMPARE(grid->GetRowCount(), 0);
        QVERIFY(WaitForLists());
        QCOMPARE(continued.calls, 1);
        QVERIFY(continued.read);
        QCOMPARE(continued.rowsShown, 7);
        QCOMPARE(continued.returnValue, 7);
        QVERIFY(continued.onWindowsThread);
    }

    // Ended by the operator (Esc), the read goes on with `read` false and
    // the grid as it was; for a grid that went meanwhile nothing goes on.
    void endedOrGone_data()
    {
        QTest::addColumn<bool>("gridGoes");
        QTest::newRow("ended") << false;
        QTest::newRow("grid gone") << true;
    }
    void endedOrGone()
    {
        QFETCH(bool, gridGoes);
        auto grid = MakeGrid();
        Continued first;
        Read(*grid, ProcedureCall(QStringLiteral("test_counted"), {2}), Record(first, grid.get()));
        QVERIFY(WaitForLists());
        QCOMPARE(grid->GetRowCount(), 2);

        HeldByAnotherSession gate(kGateLock);
        QVERIFY(gate.Held());
        Continued continued;
        Read(*grid, ProcedureCall(QStringLiteral("test_gated")), Record(continued, grid.get()));
        QVERIFY(WaitUntilInDatabase(kReadWaits));
        if (gridGoes) {
            grid.reset();
            gate.Release();
        } else {
            ApplicationListReader().EndReads();
        }
        QVERIFY(WaitForLists());
        if (gridGoes) {
            QCOMPARE(continued.calls, 0);
            return;
        }
        QCOMPARE(continued.calls, 1);
        QVERIFY(!continued.read);
        QCOMPARE(continued.rowsShown, 2);
        QVERIFY(continued.onWindowsThread);
    }

    // A press whose handler reads a list lasts until the rows are shown: a
    // press of the same button meanwhile is ignored, the next one after
    // counts.
    void aPressLastsUntilItsListIsShown()
    {
        const auto grid = MakeGrid();
        QPushButton button;
        int handled = 0;
        ConnectOnePress(&button, &button, [&] {
            ++handled;
            Read(*grid, ProcedureCall(QStringLiteral("test_gated")), {});
        });
        const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
        {
            HeldByAnotherSession gate(kGateLock);
            QVERIFY(gate.Held());
            button.click();
            QCOMPARE(handled, 1);
            QVERIFY(WaitUntilInDatabase(kReadWaits));
            QTest::qWait(interval + 50);
            button.click();
            QCOMPARE(handled, 1);
            gate.Release();
            QVERIFY(WaitForLists());
        }
        QCOMPARE(grid->GetRowCount(), 3);
        QTest::qWait(interval + 50);
        button.click();
        QCOMPARE(handled, 2);
        QVERIFY(WaitForLists());
    }
};

QTEST_MAIN(TestGridRead)
#include "tst_gridread.moc"
