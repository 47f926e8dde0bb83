// A shop's change history of 100,000 records: the "변경 이력" dialog opening
// on it (its newest 1,000 changes, read and shown), beside the bare fetch of
// the same call and of the whole history (what the dialog read before it
// read a page), and a prepaid credit, whose recording and sealing every
// change pays. Needs a reference database named by a settings file; the
// records are added once, by the server's administrator:
//   TOLVANE_BENCH_SETTINGS=path/Tolvane.ini ./bench_changehistory
#include "BenchDatabase.h"
#include "BenchProcess.h"
#include "ShownWait.h"
#include "app/TolvaneApp.h"
#include "core/lists/ChangeHistoryList.h"
#include "db/Statement.h"
#include "dialogs/DlgChangeHistory.h"
#include "widgets/ReportGrid.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int kShop = 1;
constexpr int kRecords = 100000;

// Every row of a call fetched into bound columns, nothing made of them.
long FetchAll(CDatabaseSession& session, const ProcedureCall& call)
{
    CStatement statement(session);
    statement.BindColumns(ShopChangeHistoryList().Types());
    long rows = 0;
    if (SQL_SUCCEEDED(session.ExecuteProcedure(statement, call)))
        while (statement.Fetch())
            ++rows;
    statement.Close();
    return rows;
}

void BM_OpenShopHistory(benchmark::State& state)
{
    int rows = 0;
    for (auto _ : state) {
        CDlgChangeHistory dialog(CDlgChangeHistory::Subject::Shop);
        dialog.m_nCode = kShop;
        dialog.show();
        UntilListShown(*dialog.m_wndHistoryList);
        rows = dialog.m_wndHistoryList->GetRowCount();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_OpenShopHistory)->Unit(benchmark::kMillisecond)->Iterations(10);

// The floor: the same page through the driver alone.
void BM_BareFetchHistoryPage(benchmark::State& state)
{
    long rows = 0;
    for (auto _ : state)
        rows = FetchAll(ApplicationSession(),
                        ProcedureCall(QStringLiteral("bp_SelectShopChangeHistory"),
                                      {kShop, CDlgChangeHistory::kPageSize}));
    state.counters["rows"] = rows;
}
BENCHMARK(BM_BareFetchHistoryPage)->Unit(benchmark::kMillisecond)->Iterations(10);

// What opening the dialog read before: the whole history.
void BM_BareFetchWholeHistory(benchmark::State& state)
{
    long rows = 0;
    for (auto _ : state)
        rows = FetchAll(
            ApplicationSession(),
            ProcedureCall(QStringLiteral("bp_SelectShopChangeHistory"), {kShop, kRecords * 2}));
    state.counters["rows"] = rows;
}
BENCHMARK(BM_BareFetchWholeHistory)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Credit(benchmark::State& state)
{
    for (auto _ : state)
        ApplicationSession().ExecuteProcedureReturn(ProcedureCall(
            QStringLiteral("bp_SetCompanyCash"), {kShop, 1, QStringLiteral("bench")}));
}
BENCHMARK(BM_Credit)->Unit(benchmark::kMillisecond)->Iterations(2000);

} // namespace

int main(int argc, char** argv)
{
    PrepareBenchProcess();
    QApplication application(argc, argv);
    ConnectionSettings connection;
    if (!OpenBenchDatabase(ApplicationSession(), &connection))
        return 1;
    {
        // Synthetic records of the shop's menu, written past the procedures
        // by the administrator and sealed at their commit like any others.
        CDatabaseSession observer;
        observer.SetConnectionSettings(ObserverSettings(connection));
        observer.ConnectDatabase();
        CStatement statement(observer);
        std::u16string text =
            QStringLiteral(
                "INSERT INTO change_history (operator_id, table_name, row_code, action, "
                "shop_code, after_values) SELECT 'bench', 'menus', g, 'insert', %1, "
                "jsonb_build_object('menu_name', '메뉴 ' || g, 'price', 1000, 'shop_code', %1) "
                "FROM generate_series(1, %2 - (SELECT count(*) FROM change_history "
                "WHERE shop_code = %1)) g")
                .arg(kShop)
                .arg(kRecords)
                .toStdU16String();
        if (!observer.IsConnected() ||
            !SQL_SUCCEEDED(SQLExecDirectW(statement.Handle(),
                                          reinterpret_cast<SQLWCHAR*>(text.data()), SQL_NTS))) {
            std::fprintf(stderr, "the records could not be added\n");
            return 1;
        }
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
