// Stock reports group their flat rows (one per goods, colour and size) with
// goodsVSizeDetailGroupByItem. Goal: 10,000 rows (50 goods x 20 colours x 10 sizes) in under
// 10 ms, growing linearly with the rows (keyed lookups, no scans of the groups built so far).
#include "mixins/goods_size_tables.h"

#include <benchmark/benchmark.h>

namespace {

Rows stockRows(int goods)
{
    Rows rows;
    rows.reserve(size_t(goods) * 200);
    for (int g = 0; g < goods; ++g)
        for (int c = 0; c < 20; ++c)
            for (int s = 0; s < 10; ++s) {
                Row r = Row::object();
                r["stock_item_id"] = "W" + std::to_string(g % 5);
                r["stock_item_code"] = "W00" + std::to_string(g % 5);
                r["stock_item_name"] = "仓库" + std::to_string(g % 5);
                r["goods_id"] = "G" + std::to_string(g);
                r["color_id"] = "C" + std::to_string(c);
                r["color_name"] = "颜色" + std::to_string(c);
                r["size_id"] = "S" + std::to_string(s);
                r["stock"] = (g + c + s) % 7;
                rows.push_back(std::move(r));
            }
    return rows;
}

void BM_GroupStockRows(benchmark::State &state)
{
    const Rows rows = stockRows(int(state.range(0)));
    for (auto _ : state) {
        Rows groups = GoodsSizeTables::goodsVSizeDetailGroupByItem(rows, "stock_item_id", "stock_item_code",
                                                                   "stock_item_name", {"stock"});
        benchmark::DoNotOptimize(groups);
        // Freeing the result is the caller's business, not the grouping's.
        state.PauseTiming();
        groups = Rows();
        state.ResumeTiming();
    }
    state.SetComplexityN(int64_t(rows.size()));
}

} // namespace

// 12, 25, 50 (the 10,000-row case) and 100 goods of 200 rows each.
BENCHMARK(BM_GroupStockRows)->Arg(12)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

BENCHMARK_MAIN();
