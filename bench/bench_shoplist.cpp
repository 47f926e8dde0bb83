// The shop view's lists over a database with many shops: the procedure call,
// the fetch of every row and the grid's reload, as the operator waits for
// them after choosing "전체". Needs a reference database loaded with
// database/postgresql/large/shops.sql, named by a settings file:
//   TOLVANE_BENCH_SETTINGS=path/Tolvane.ini ./bench_shoplist
#include "BenchDatabase.h"
#include "BenchProcess.h"
#include "ShownWait.h"
#include "app/MainFrame.h"
#include "app/TolvaneApp.h"
#include "app/TolvaneDoc.h"
#include "views/ViewShop.h"
#include "widgets/ReportGrid.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

CViewShop* g_pView = nullptr;

void BM_LoadShopList(benchmark::State& state)
{
    for (auto _ : state) {
        g_pView->LoadShopList();
        UntilListShown(*g_pView->m_wndShopList);
    }
    state.counters["rows"] = g_pView->m_wndShopList->GetRowCount();
}
BENCHMARK(BM_LoadShopList)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LoadPowerLinkList(benchmark::State& state)
{
    for (auto _ : state) {
        g_pView->LoadPowerLinkList();
        UntilListShown(*g_pView->m_wndPowerLinkList);
    }
    state.counters["rows"] = g_pView->m_wndPowerLinkList->GetRowCount();
}
BENCHMARK(BM_LoadPowerLinkList)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    PrepareBenchProcess();
    QApplication application(argc, argv);
    if (!OpenBenchDatabase(ApplicationSession()))
        return 1;
    CTolvaneDoc document;
    theApp.m_pDoc = &document;
    document.OnNewDocument();
    CMainFrame frame;
    frame.resize(1600, 900);
    g_pView = frame.GetShopView();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    theApp.m_pDoc = nullptr;
    return 0;
}
