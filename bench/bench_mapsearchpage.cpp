// Reading a large result page of the map search, beside a plain scan of the
// same text: the reader should stay within a small factor of the scan at
// every size, up to the 8 MiB body the HTTPS client accepts.
#include "core/HttpsClient.h"
#include "core/MapSearchPage.h"

#include <benchmark/benchmark.h>

namespace {

// Results in the layout of the service's page, about 200 bytes each,
// alternating a lot-number address with a road-only one.
QString Result(int index)
{
    const bool onlyRoad = index % 2 == 1;
    return QStringLiteral("{\"index\": %1, \"name\": \"장소 %1\", "
                          "\"address\": \"서울특별시 강남구 역삼동 %1\", "
                          "\"x\": \"127.0276543\", \"y\": \"37.4979462\", "
                          "\"isNewAddress\": %2, \"type\": \"place\"}")
        .arg(index)
        .arg(onlyRoad ? QStringLiteral("true") : QStringLiteral("false"));
}

// A page of about `bytes` bytes of UTF-8.
QString Page(qsizetype bytes)
{
    QString page = QStringLiteral("<html><body><script>requirejs(['search'], "
                                  "function(search) { var data = {\"list\": [");
    qsizetype size = page.toUtf8().size();
    for (int i = 0; size < bytes; ++i) {
        const QString item = (i ? QStringLiteral(", ") : QString()) + Result(i);
        size += item.toUtf8().size();
        page += item;
    }
    page += QStringLiteral("]};\nsearch.init(data); });</script></body></html>");
    return page;
}

const qsizetype kMiB = 1024 * 1024;

void Sizes(benchmark::internal::Benchmark* bench)
{
    bench->Arg(kMiB / 4)->Arg(kMiB)->Arg(HttpsRequest().m_nMaxBodyBytes);
    bench->Unit(benchmark::kMillisecond);
}

void BM_ReadMapSearchPage(benchmark::State& state)
{
    const QString page = Page(state.range(0));
    size_t results = 0;
    for (auto _ : state) {
        results = ReadMapSearchPage(page).size();
        benchmark::DoNotOptimize(results);
    }
    state.counters["results"] = double(results);
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ReadMapSearchPage)->Apply(Sizes);

// The floor: one pass over the same text counting the result markers.
void BM_ScanPage(benchmark::State& state)
{
    const QString page = Page(state.range(0));
    for (auto _ : state) {
        qsizetype items = QStringView(page).count(u"\"index\":");
        benchmark::DoNotOptimize(items);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ScanPage)->Apply(Sizes);

} // namespace

BENCHMARK_MAIN();
