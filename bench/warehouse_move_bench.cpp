// Warehouse transfer speed on bills of 500 goods lines x 12 sizes: a move-out taken into a
// move-in (its header and goods copied into the bill, the lines rebuilt), the comparison of the
// move-in's quantities with the move-out's before saving, and the move-out's stock reply filled
// into every row of the stock check. Goals: the import under 50 ms p99, the comparison under
// 10 ms, the stock fill under 10 ms. Each case reports the median and p99 of its iterations in ms;
// a thousand of them, so the p99 is a percentile and not the slowest (first, cold) iteration.
#include "mixins/source_bill_relation.h"
#include "widget_bench_main.h"
#include "bench_bill_lines.h"
#include "mixins/stock_fill.h"
#include "pages/client/bill/warehouse_move/warehouse_move_detail_page.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

constexpr int kLines = 500;
constexpr int kSizes = 12;

// A move-out as "warehouse_moveout.get" returns it for a move-in.
Row moveOut()
{
    Row bill = Row::parse(R"({"id": "1", "code": "DC0001", "out_warehouse_id": "1", "out_warehouse_name": "总仓",
        "in_warehouse_id": "2", "in_warehouse_name": "次品仓", "salesman_id": "1", "salesman_name": "王磊", "remark": "换季"})");
    Row lines = Row::array();
    for (int i = 0; i < kLines; ++i)
        lines.push_back(benchbill::goodsEntry(i, kSizes));
    bill["detail"] = std::move(lines);
    return bill;
}

void report(benchmark::State &state, std::vector<double> &ms)
{
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}

template<typename F>
void timed(benchmark::State &state, F step)
{
    std::vector<double> ms;
    int n = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        step(n++);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    report(state, ms);
}

void BM_MoveOutImported(benchmark::State &state)
{
    const Row bill = moveOut();
    WarehouseMoveInDetailPageState page;
    page.editable = true;
    timed(state, [&](int) {
        page.sourceBill()->apply(bill, true, true);
        benchmark::DoNotOptimize(page.goods.lines().totals());
    });
}
BENCHMARK(BM_MoveOutImported)->Iterations(1000)->Unit(benchmark::kMillisecond);

// Every tenth line differs by a piece, so the dialog has rows to list.
void BM_MoveOutDifferences(benchmark::State &state)
{
    WarehouseMoveInDetailPageState page;
    page.editable = true;
    page.sourceBill()->apply(moveOut(), true, true);
    for (int i = 0; i < kLines; i += 10)
        page.goods.lines().setQuantity(QString::number(i + 1), QStringLiteral("C1"), QStringLiteral("S0"), 99);
    timed(state, [&](int) { benchmark::DoNotOptimize(page.sourceBill()->differingRows()); });
}
BENCHMARK(BM_MoveOutDifferences)->Iterations(1000)->Unit(benchmark::kMillisecond);

void BM_MoveOutStockFill(benchmark::State &state)
{
    WarehouseMoveOutDetailPageState page;
    page.editable = true;
    page.goods.setSelectedDatasMapData([] {
        Row map = Row::object();
        for (int i = 0; i < kLines; ++i)
            map[std::to_string(i + 1)] = benchbill::goodsEntry(i, kSizes);
        return map;
    }());
    Row reply = Row::array();
    for (int i = 0; i < kLines; ++i)
        for (int s = 0; s < kSizes; ++s) {
            Row r = Row::object();
            r["goods_id"] = std::to_string(i + 1);
            r["color_id"] = "C1";
            r["size_id"] = toStd(QStringLiteral("S%1").arg(s)); // "S" + to_string warns falsely at -O3 (GCC 12)
            r["quantity"] = (i + s) % 4;
            reply.push_back(std::move(r));
        }
    timed(state, [&](int) {
        fillStocks(page.goods.lines(), reply);
        benchmark::DoNotOptimize(page.goods.getCheckGoodsStockGridRows());
    });
}
BENCHMARK(BM_MoveOutStockFill)->Iterations(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return runWidgetBenchmarks(argc, argv); }
