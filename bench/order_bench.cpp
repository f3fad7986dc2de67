// Order editor speed on a copied bill of 500 goods lines x 12 sizes: the new order started from
// the copy (the goods store built, the forced "goods.prices" reply applied, the totals, the wide
// grid with sizes across rebuilt and painted at 1280x720), and a customer change without the
// network (500 last-outbound replies stored, the price reply applied, every line's corner mark).
// Goals in a release build: the copy under 50 ms p99, the customer change under 30 ms p99. Each
// case reports the median and p99 of its iterations in ms.
#include "widget_bench_main.h"
#include "bench_bill_lines.h"
#include "pages/client/bill/order/order_detail_page.h"
#include "widgets/bill/bill_goods_grid_view.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

constexpr int kLines = 500;
constexpr int kSizes = 12;

Row copiedMap()
{
    Row map = Row::object();
    for (int i = 0; i < kLines; ++i)
        map[std::to_string(i + 1)] = benchbill::goodsEntry(i, kSizes);
    return map;
}

Row pricesReply(int variant)
{
    Row reply = Row::array();
    for (int i = 0; i < kLines; ++i) {
        Row p = Row::object();
        p["goods_id"] = std::to_string(i + 1);
        p["price"] = 40.5 + (i + variant) % 9;
        reply.push_back(std::move(p));
    }
    return reply;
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

void BM_OrderFromCopy(benchmark::State &state)
{
    const Row map = copiedMap();
    const Row replies[2] = {pricesReply(0), pricesReply(1)};
    OrderDetailPageState page;
    page.editable = true;
    BillGoodsGridView view(&page);
    view.settings.editable = true;
    view.sizesAsColumns = true;
    view.resize(1280, 720);
    view.show();
    // Stands for the window's backing store, which exists and has been drawn on before the copy
    // opens (its pages are in memory).
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    // The copy comes from a bill the user was looking at, in a goods grid of its own: the idle
    // work after the first goods grid of the run has been done.
    benchbill::waitForGridWarmUp();
    timed(state, [&](int n) {
        page.goods.setSelectedDatasMapData(map);
        BillCommonGoodsMixin::applyPrices(page.goods.lines(), replies[n % 2]);
        benchmark::DoNotOptimize(page.goods.totalDatas());
        view.rebuild();
        QPainter p(&image);
        view.render(&p);
    });
}
BENCHMARK(BM_OrderFromCopy)->Iterations(30)->Unit(benchmark::kMillisecond);

void BM_CustomerChangeApplied(benchmark::State &state)
{
    OrderDetailPageState page;
    page.editable = true;
    page.goods.setSelectedDatasMapData(copiedMap());
    Rows infos;
    for (int i = 0; i < kLines; ++i) {
        Row info = Row::object();
        info["bill_code"] = "XS" + std::to_string(i);
        info["bill_date"] = i % 3 == 0 ? "" : "2026-11-20";
        info["salesman_name"] = "王磊";
        info["quantity"] = 12;
        info["amount"] = 684;
        infos.push_back(std::move(info));
    }
    const Row replies[2] = {pricesReply(0), pricesReply(1)};
    timed(state, [&](int n) {
        page.lastOutbound.infos = Row::object();
        for (int i = 0; i < kLines; ++i)
            page.lastOutbound.infos[std::to_string(i + 1)] = infos[size_t(i)];
        BillCommonGoodsMixin::applyPrices(page.goods.lines(), replies[n % 2]);
        int marks = 0;
        for (int i = 0; i < page.goods.lines().size(); ++i)
            marks += page.lastOutbound.mark(page.goods.lines().entryAt(i)).size();
        benchmark::DoNotOptimize(marks);
        benchmark::DoNotOptimize(page.goods.totalDatas());
    });
}
BENCHMARK(BM_CustomerChangeApplied)->Iterations(50)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return runWidgetBenchmarks(argc, argv); }
