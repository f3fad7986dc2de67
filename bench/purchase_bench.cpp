// Purchase bill speed on an order of 500 goods lines x 12 sizes: the order's reply imported into a
// receipt (goods replaced, totals, the grid rebuilt and painted at 1280x720); the difference rows
// of such a receipt against its order; and a stock reply filled into a return of the same size.
// Goals in a release build: import under 50 ms p99, differences under 10 ms, stock fill under
// 10 ms. Each case reports the median and p99 of its iterations in ms.
#include "mixins/source_bill_relation.h"
#include "widget_bench_main.h"
#include "bench_bill_lines.h"
#include "mixins/stock_fill.h"
#include "pages/client/bill/purchase_inbound/purchase_inbound_detail_page.h"
#include "pages/client/bill/purchase_inbound/purchase_outbound_return_detail_page.h"
#include "widgets/bill/bill_goods_grid_view.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

constexpr int kLines = 500;
constexpr int kSizes = 12;

Row order()
{
    Row o = Row::object();
    o["id"] = "PO1";
    o["code"] = "CG0001";
    o["supplier_id"] = "P1";
    o["supplier_name"] = "织锦面料";
    Row detail = Row::array();
    for (int i = 0; i < kLines; ++i)
        detail.push_back(benchbill::goodsEntry(i, kSizes));
    o["detail"] = std::move(detail);
    return o;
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

void BM_OrderImport(benchmark::State &state)
{
    PurchaseInboundDetailPageState page;
    page.editable = true;
    page.dataItem["warehouse_id"] = "W1";
    BillGoodsGridView view(&page);
    view.settings.editable = true;
    view.sizesAsColumns = true;
    view.resize(1280, 720);
    view.show();
    const Row reply = order();
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    // The user sees the empty receipt before importing: it is painted, and the idle work that
    // follows the first goods grid of the run has been done.
    view.rebuild();
    {
        QPainter p(&image);
        view.render(&p);
    }
    benchbill::waitForGridWarmUp();
    // Each import takes a reply of its own, as parsed from the network; making it is not timed.
    Row next = reply;
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        page.sourceBill()->apply(std::move(next), true, true);
        benchmark::DoNotOptimize(page.goods.lines().totals());
        view.rebuild();
        {
            QPainter p(&image);
            view.render(&p);
        }
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        next = reply;
    }
    report(state, ms);
}
BENCHMARK(BM_OrderImport)->Iterations(50)->Unit(benchmark::kMillisecond);

void BM_OrderDifferences(benchmark::State &state)
{
    PurchaseInboundDetailPageState page;
    page.editable = true;
    page.sourceBill()->apply(order(), true, true);
    // Every third line received one piece short.
    for (int i = 0; i < kLines; i += 3)
        page.goods.lines().setQuantity(QString::number(i + 1), QStringLiteral("C1"), QStringLiteral("S0"), 0);
    timed(state, [&](int) { benchmark::DoNotOptimize(page.sourceBill()->differingRows()); });
}
BENCHMARK(BM_OrderDifferences)->Iterations(200)->Unit(benchmark::kMillisecond);

// The stock reply of a 500 x 12 return filled into its lines (entries in another order than the
// rows, as a server may send them).
void BM_ReturnStockFill(benchmark::State &state)
{
    Row stock = Row::array();
    for (int i = kLines - 1; i >= 0; --i)
        for (int s = 0; s < kSizes; ++s) {
            Row r = Row::object();
            r["goods_id"] = std::to_string(i + 1);
            r["color_id"] = "C1";
            r["size_id"] = "S" + std::to_string(s);
            r["quantity"] = (i + s) % 7;
            stock.push_back(std::move(r));
        }
    PurchaseOutboundReturnDetailPageState page;
    page.editable = true;
    Row map = Row::object();
    for (int i = 0; i < kLines; ++i)
        map[std::to_string(i + 1)] = benchbill::goodsEntry(i, kSizes);
    page.goods.setSelectedDatasMapData(map);
    QSet<QString> asked;
    for (int i = 0; i < kLines; ++i)
        asked.insert(QString::number(i + 1));
    timed(state, [&](int) {
        page.goods.lines().clearStocks(asked);
        fillStocks(page.goods.lines(), stock);
    });
}
BENCHMARK(BM_ReturnStockFill)->Iterations(100)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return runWidgetBenchmarks(argc, argv); }
