// Sale outbound speed on a bill of 200 goods lines x 12 sizes: a "goods.prices" reply applied with
// the totals, the receivable and the credit test after it; the over-stock rows of the stock check;
// the save body; and a barcode scan applied and repainted on this kind's editor. Goals in a
// release build: prices under 10 ms, over-stock rows under 5 ms, the save body under 5 ms, the
// scan under 50 ms p99. Each case reports the median and p99 of its iterations in ms.
#include "widget_bench_main.h"
#include "bench_bill_lines.h"
#include "common/test_support.h"
#include "mixins/customer_credit.h"
#include "pages/client/bill/sale_outbound/sale_outbound_detail_page.h"
#include "widgets/bill/bill_goods_grid_view.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

constexpr int kLines = 200;
constexpr int kSizes = 12;

Row goodsEntry(int i) { return benchbill::goodsEntry(i, kSizes); }

// An outbound bill of 200 lines being edited, with its pay ways and the customer's credit.
void fill(SaleOutboundDetailPageState &page)
{
    Row map = Row::object();
    for (int i = 0; i < kLines; ++i)
        map[std::to_string(i + 1)] = goodsEntry(i);
    page.goods.setSelectedDatasMapData(map);
    page.editable = true;
    page.dataItem["warehouse_id"] = "W1";
    page.dataItem["customer_id"] = "C1";
    page.dataItem["bill_date"] = "2026-12-17";
    page.payWays.build(Row::parse(R"([{"id": "cash", "name": "现金"}, {"id": "bank", "name": "转账"}])"), false);
    page.setPayWayText(0, QStringLiteral("1000.5"));
    page.setPayWayText(2, QStringLiteral("12"));
    page.customerCredit = Row::parse(R"({"credit_total": 100000, "balance": 20000, "amount": 80000})");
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

void BM_PricesReplyApplied(benchmark::State &state)
{
    SaleOutboundDetailPageState page;
    fill(page);
    Row replies[2] = {Row::array(), Row::array()};
    for (int i = 0; i < kLines; ++i)
        for (int r = 0; r < 2; ++r) {
            Row p = Row::object();
            p["goods_id"] = std::to_string(i + 1);
            p["price"] = 50.5 + (i + r) % 9;
            replies[r].push_back(std::move(p));
        }
    timed(state, [&](int n) {
        BillCommonGoodsMixin::applyPrices(page.goods.lines(), replies[n % 2]);
        page.goodsChanged();
        benchmark::DoNotOptimize(page.receivableText());
        benchmark::DoNotOptimize(CustomerCredit::isOver(page.customerCredit, page.money()));
        benchmark::DoNotOptimize(CustomerCredit::stripCells(page.customerCredit, page.money()));
    });
}
BENCHMARK(BM_PricesReplyApplied)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_OverStockRows(benchmark::State &state)
{
    SaleOutboundDetailPageState page;
    fill(page);
    for (int i = 0; i < kLines; ++i)
        for (int s = 0; s < kSizes; ++s)
            page.goods.lines().setStock(QString::number(i + 1), QStringLiteral("C1"), QStringLiteral("S") + QString::number(s), (i + s) % 4);
    timed(state, [&](int) { benchmark::DoNotOptimize(page.goods.getCheckGoodsStockGridRows()); });
}
BENCHMARK(BM_OverStockRows)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_SaveBody(benchmark::State &state)
{
    SaleOutboundDetailPageState page;
    fill(page);
    timed(state, [&](int) { benchmark::DoNotOptimize(testsupport::runTask(page.getSavePostData(Row::object()))); });
}
BENCHMARK(BM_SaveBody)->Iterations(200)->Unit(benchmark::kMillisecond);

// The retail scan measure on this kind: one more item of a known goods in a new size or colour (Arg 0)
// or a new goods (Arg 1) applied, then the grid rebuilt and painted at 1280x720.
void BM_ScanOnOutbound(benchmark::State &state)
{
    const bool newGoods = state.range(0) == 1;
    SaleOutboundDetailPageState page;
    fill(page);
    BillGoodsGridView view(&page);
    view.settings.editable = true;
    view.resize(1280, 720);
    view.show();
    view.rebuild();
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    timed(state, [&](int n) {
        if (newGoods) {
            Row e = goodsEntry(1000 + n);
            e["detail"] = Row::array({e["detail"][0]});
            page.goods.lines().put(QString(), std::move(e));
        } else {
            Row colorSize = Row::object();
            colorSize["color_id"] = "C" + std::to_string(2 + n % 3);
            colorSize["color_name"] = "白色";
            colorSize["size_id"] = "S" + std::to_string(n % kSizes);
            page.goods.lines().addPiece(QString::number(1 + n % kLines), colorSize);
        }
        page.goodsChanged();
        view.rebuild();
        QPainter p(&image);
        view.render(&p);
        benchmark::DoNotOptimize(page.receivableText());
    });
}
BENCHMARK(BM_ScanOnOutbound)->Arg(0)->Arg(1)->Iterations(100)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return runWidgetBenchmarks(argc, argv); }
