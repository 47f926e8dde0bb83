// The report grid with large lists: reloading (records made, added and
// populated), sorting by each item kind, the word filter and painting.
#include "BenchProcess.h"
#include "ShownWait.h"
#include "app/TolvaneApp.h"
#include "app/TolvaneDoc.h"
#include "core/records/RecordCallList.h"
#include "core/records/RecordShopInfo.h"
#include "core/report/ReportProxyModel.h"
#include "widgets/ReportGrid.h"

#include <QApplication>
#include <QPixmap>
#include <benchmark/benchmark.h>

namespace {

enum ShopColumn
{
    Code,
    ShopName,
    Category = 5,
};

CTolvaneDoc g_doc;

void FillCategories()
{
    const char* names[] = {"치킨", "피자", "중식", "한식", "분식", "족발/보쌈", "야식"};
    for (int i = 0; i < 7; ++i)
        g_doc.m_arrCategory.push_back({i * 3 + 1, QString::fromUtf8(names[i])});
    theApp.m_pDoc = &g_doc;
}

void AddShopColumns(CReportGrid& grid)
{
    const char* captions[] = {"코드",   "업체명",   "대표자", "대표전화", "휴대폰",   "카테고리",
                              "수수료", "고객적립", "주소",   "메모",     "광고문구", "홈페이지"};
    for (int i = 0; i < 12; ++i)
        grid.AddColumn(i, QString::fromUtf8(captions[i]), 80);
}

// Shop codes in a scattered order, so sorting has work to do.
void AddShops(CReportGrid& grid, int count)
{
    for (int i = 0; i < count; ++i) {
        const int code = int((i * 7919LL) % count) + 1;
        grid.AddRecord<CRecordShopInfo>(
            code, QStringLiteral("가게 %1").arg(code % 9973),
            QStringLiteral("대표 %1").arg(i % 501), QStringLiteral("02%1").arg(1000000 + code),
            QStringLiteral("010%1").arg(10000000 + i), (code % 7) * 3 + 1, 1000 + code % 50,
            code % 2, 5, 0, QStringLiteral("서울특별시 중구 %1번지").arg(code), QString(),
            QString(), QString());
    }
}

void AddCalls(CReportGrid& grid, int count)
{
    const QDateTime base(QDate(2024, 1, 1), QTime(0, 0));
    for (int i = 0; i < count; ++i) {
        const int spread = int((i * 7919LL) % count);
        grid.AddRecord<CRecordCallList>(i, base.addSecs(spread * 37LL),
                                        QStringLiteral("고객 %1").arg(i % 1000),
                                        QStringLiteral("010%1").arg(10000000 + i), "0212345678");
    }
}

std::unique_ptr<CReportGrid> ShopGrid(int count)
{
    auto grid = std::make_unique<CReportGrid>();
    AddShopColumns(*grid);
    AddShops(*grid, count);
    grid->Populate();
    return grid;
}

void BM_Reload(benchmark::State& state)
{
    CReportGrid grid;
    AddShopColumns(grid);
    for (auto _ : state) {
        grid.ResetContent();
        AddShops(grid, int(state.range(0)));
        grid.Populate();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Reload)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_PopulateOnly(benchmark::State& state)
{
    auto grid = ShopGrid(int(state.range(0)));
    for (auto _ : state)
        grid->Populate();
}
BENCHMARK(BM_PopulateOnly)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Sorts and filters of long lists run on worker threads and are shown from
// the event loop, which the benchmark runs meanwhile: they are timed from
// the call until the rows are shown (real time), whichever threads did the
// work.
void SortBenchmark(benchmark::State& state, CReportGrid& grid, int column)
{
    Qt::SortOrder order = Qt::AscendingOrder;
    for (auto _ : state) {
        grid.GetProxyModel()->sort(column, order);
        UntilGridShown(grid);
        order = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    }
}

void BM_SortNumber(benchmark::State& state)
{
    auto grid = ShopGrid(int(state.range(0)));
    SortBenchmark(state, *grid, Code);
}
BENCHMARK(BM_SortNumber)->Arg(10000)->Arg(100000)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_SortText(benchmark::State& state)
{
    auto grid = ShopGrid(int(state.range(0)));
    SortBenchmark(state, *grid, ShopName);
}
BENCHMARK(BM_SortText)->Arg(10000)->Arg(100000)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_SortDateTime(benchmark::State& state)
{
    CReportGrid grid;
    grid.AddColumn(0, QStringLiteral("일시"), 140);
    grid.AddColumn(1, QStringLiteral("고객명"), 100);
    AddCalls(grid, int(state.range(0)));
    grid.Populate();
    SortBenchmark(state, grid, 0);
}
BENCHMARK(BM_SortDateTime)->Arg(10000)->Arg(100000)->UseRealTime()->Unit(benchmark::kMillisecond);

// Two words over the twelve columns: every record is searched, few pass.
void BM_Filter(benchmark::State& state)
{
    auto grid = ShopGrid(int(state.range(0)));
    grid->GetProxyModel()->sort(Code, Qt::AscendingOrder);
    UntilGridShown(*grid);
    for (auto _ : state) {
        grid->SetFilterText(QStringLiteral("피자 가게 12"));
        grid->Populate();
        UntilGridShown(*grid);
        benchmark::DoNotOptimize(grid->GetRowCount());
    }
    state.counters["shown"] = grid->GetRowCount();
}
BENCHMARK(BM_Filter)->Arg(10000)->Arg(100000)->UseRealTime()->Unit(benchmark::kMillisecond);

// One full repaint of the visible rows, sorted: it must not grow with the
// number of records.
void BM_Paint(benchmark::State& state)
{
    auto grid = ShopGrid(int(state.range(0)));
    grid->resize(1200, 800);
    grid->show();
    grid->GetProxyModel()->sort(ShopName, Qt::AscendingOrder);
    UntilGridShown(*grid);
    grid->scrollTo(grid->model()->index(grid->GetRowCount() / 2, 0));
    QPixmap target(grid->viewport()->size());
    for (auto _ : state)
        grid->viewport()->render(&target);
}
BENCHMARK(BM_Paint)->Arg(100)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    PrepareBenchProcess();
    QApplication app(argc, argv);
    FillCategories();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    theApp.m_pDoc = nullptr;
    return 0;
}
