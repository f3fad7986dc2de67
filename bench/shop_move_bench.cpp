// The shop move-in's link to its move-out, and the shop receipt's to its outbound bill, on large
// bills: a move-in of 2,000 colour/size rows (100 goods x 20 sizes) compared with a move-out of
// 2,000 before saving, and a goods picker's result of 500 rows checked against the move-out. Both
// are keyed by goods, colour and size, not scanned per row. Goals: the difference rows under 5 ms,
// the picker check under 2 ms. Each case reports the median and p99 of its iterations in ms.
#include "widget_bench_main.h"
#include "bench_bill_lines.h"
#include "pages/client/fapp_retail/shop_move_pages.h"
#include "pages/client/fapp_retail/shop_receive_pages.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

constexpr int kGoods = 100;
constexpr int kSizes = 20;
constexpr int kPickedGoods = 25; // x 20 sizes: 500 rows

// A move-out as "shop_moveout.get" returns it for a move-in.
Row moveOut()
{
    Row bill = Row::parse(R"({"id": "1", "code": "DC0001", "out_shop_id": "1", "out_shop_name": "解放路店",
        "in_shop_id": "2", "in_shop_name": "湖滨银泰店", "remark": "补货"})");
    Row lines = Row::array();
    for (int i = 0; i < kGoods; ++i)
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
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        step();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    report(state, ms);
}

// A move-in that took the move-out over with its lines; every tenth goods differs by a piece and
// its last size is missing, so the dialog has rows from both sides.
void BM_MoveinDifferences(benchmark::State &state)
{
    ShopMoveinDetailPageState page;
    page.editable = true;
    page.moveout->apply(moveOut(), true, true);
    for (int i = 0; i < kGoods; i += 10) {
        page.goods.lines().setQuantity(QString::number(i + 1), QStringLiteral("C1"), QStringLiteral("S0"), 99);
        page.goods.lines().setQuantity(QString::number(i + 1), QStringLiteral("C1"), QStringLiteral("S%1").arg(kSizes - 1), 0);
    }
    size_t rows = 0;
    timed(state, [&] {
        const std::vector<Row> d = page.moveout->differingRows();
        rows = d.size();
        benchmark::DoNotOptimize(d.data());
    });
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_MoveinDifferences)->Iterations(100)->Unit(benchmark::kMillisecond);

// The goods picker hands back 500 rows, every one of them in the move-out (the whole set is
// checked, none refused).
void BM_MoveinPickerCheck(benchmark::State &state)
{
    ShopMoveinDetailPageState page;
    page.editable = true;
    page.moveout->apply(moveOut(), true, false);
    Row picked = Row::object();
    for (int i = 0; i < kPickedGoods; ++i)
        picked[std::to_string(i * 4 + 1)] = benchbill::goodsEntry(i * 4, kSizes);
    timed(state, [&] { page.moveout->checkPicked(picked); });
}
BENCHMARK(BM_MoveinPickerCheck)->Iterations(100)->Unit(benchmark::kMillisecond);

// The same two cases for the shop receipt over its outbound bill: the shop is the outbound
// bill's customer.
Row outbound()
{
    Row bill = moveOut();
    bill["customer_id"] = "1";
    bill["customer_name"] = "解放路店";
    bill["warehouse_id"] = "1";
    bill["warehouse_name"] = "总仓";
    return bill;
}

void BM_ReceiveDifferences(benchmark::State &state)
{
    ShopReceiveDetailPageState page;
    page.editable = true;
    page.outbound->apply(outbound(), true, true);
    for (int i = 0; i < kGoods; i += 10) {
        page.goods.lines().setQuantity(QString::number(i + 1), QStringLiteral("C1"), QStringLiteral("S0"), 99);
        page.goods.lines().setQuantity(QString::number(i + 1), QStringLiteral("C1"), QStringLiteral("S%1").arg(kSizes - 1), 0);
    }
    size_t rows = 0;
    timed(state, [&] {
        const std::vector<Row> d = page.outbound->differingRows();
        rows = d.size();
        benchmark::DoNotOptimize(d.data());
    });
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_ReceiveDifferences)->Iterations(100)->Unit(benchmark::kMillisecond);

void BM_ReceivePickerCheck(benchmark::State &state)
{
    ShopReceiveDetailPageState page;
    page.editable = true;
    page.outbound->apply(outbound(), true, false);
    Row picked = Row::object();
    for (int i = 0; i < kPickedGoods; ++i)
        picked[std::to_string(i * 4 + 1)] = benchbill::goodsEntry(i * 4, kSizes);
    timed(state, [&] { page.outbound->checkPicked(picked); });
}
BENCHMARK(BM_ReceivePickerCheck)->Iterations(100)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return runWidgetBenchmarks(argc, argv); }
