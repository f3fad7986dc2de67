// Retail sale speed on a sale of 200 goods lines of 3 rows each: one barcode reply applied (a
// piece more of a goods on the bill, or a new goods) up to the painted viewport of the wide grid
// (sizes across, 1280x720) and of the narrow layout's grid (500x700, sizes down); the save body
// built; the totals and the pay summary. Goals: the scan under 50 ms p99 over at least 200
// repetitions, the save body under 5 ms, the totals and pay summary under 2 ms.
// Each case reports the median and p99 of its iterations in ms.
#include "widget_bench_main.h"
#include "pages/client/fapp_retail/shop_bill_detail_pages.h"
#include "widgets/bill/bill_goods_grid_view.h"

#include <QCoroTask>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

constexpr int kLines = 200;

Row goodsEntry(int i)
{
    Row g = Row::object();
    g["id"] = std::to_string(i + 1);
    g["code"] = "LY" + std::to_string(25000 + i);
    g["name"] = "货品" + std::to_string(i);
    g["price"] = 99.9 + i % 7;
    g["unit_price"] = 129;
    g["size_count"] = 5;
    g["size_group_id"] = i % 2 ? "G2" : "G1";
    Row sizes = Row::array();
    for (int s = 0; s < 5; ++s) {
        Row size = Row::object();
        size["id"] = (i % 2 ? "J" : "S") + std::to_string(s);
        size["group_id"] = g["size_group_id"];
        sizes.push_back(size);
    }
    Row rows = Row::array();
    for (int r = 0; r < 3; ++r) {
        Row row = Row::object();
        row["color_id"] = "C" + std::to_string(r);
        row["color_name"] = "颜色" + std::to_string(r);
        row["size_id"] = sizes[size_t(r)]["id"];
        row["size_name"] = sizes[size_t(r)]["id"];
        row["quantity"] = 1 + (i + r) % 4;
        rows.push_back(std::move(row));
    }
    g["sizes"] = std::move(sizes);
    g["detail"] = std::move(rows);
    return g;
}

void fill(BillCommonMixinEx &page)
{
    Row map = Row::object();
    for (int i = 0; i < kLines; ++i)
        map[std::to_string(i + 1)] = goodsEntry(i);
    page.goods.setSelectedDatasMapData(map);
    page.dataItem["shop_id"] = "1";
    page.dataItem["bill_date"] = "2026-12-17";
    page.dataItem["pay_datas"] = Row::parse(R"([{"id": "1", "name": "现金", "amount": 500, "balance": 3}])");
}

void report(benchmark::State &state, std::vector<double> &ms)
{
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}

template<typename F>
double timed(F &&f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Arg 0: wide (sizes across) or narrow (sizes down); Arg 1: a known goods or a new one.
void BM_RetailScanPainted(benchmark::State &state)
{
    const bool wide = state.range(0) == 1;
    const bool newGoods = state.range(1) == 1;
    ShopRetailSaleDetailPageState page;
    fill(page);
    page.editable = true;
    BillGoodsGridView view(&page);
    view.settings.editable = true;
    view.settings.showRetailPriceColumns = true;
    view.sizesAsColumns = wide;
    view.resize(wide ? QSize(1280, 720) : QSize(500, 700));
    view.show();
    view.rebuild();
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> ms;
    int n = 0;
    for (auto _ : state) {
        ms.push_back(timed([&] {
            if (newGoods) {
                Row e = goodsEntry(1000 + n);
                e["detail"] = Row::array({e["detail"][0]});
                page.goods.lines().put(QString(), std::move(e));
            } else {
                Row colorSize = Row::object();
                colorSize["color_id"] = "C" + std::to_string(n % 3);
                colorSize["color_name"] = "颜色";
                colorSize["size_id"] = std::string(n % 2 ? "J" : "S") + std::to_string(n % 5);
                page.goods.lines().addPiece(QString::number(1 + (n * 37) % kLines), colorSize);
            }
            view.rebuild();
            QPainter p(&image);
            view.render(&p);
        }));
        ++n;
    }
    report(state, ms);
}
BENCHMARK(BM_RetailScanPainted)->Args({1, 0})->Args({1, 1})->Args({0, 0})->Args({0, 1})->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_RetailSaveBody(benchmark::State &state)
{
    ShopRetailSaleDetailPageState page;
    fill(page);
    std::vector<double> ms;
    for (auto _ : state) {
        ms.push_back(timed([&] {
            QCoro::Task<Row> task = page.getSavePostData(Row::object());
            Row body = QCoro::waitFor(task);
            benchmark::DoNotOptimize(body);
        }));
    }
    report(state, ms);
}
BENCHMARK(BM_RetailSaveBody)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_RetailTotalsAndPaySummary(benchmark::State &state)
{
    ShopRetailSaleDetailPageState page;
    fill(page);
    std::vector<double> ms;
    for (auto _ : state) {
        ms.push_back(timed([&] {
            benchmark::DoNotOptimize(page.goods.totalDatas());
            benchmark::DoNotOptimize(page.getTotalAmount());
            benchmark::DoNotOptimize(page.payInfoLines());
        }));
    }
    report(state, ms);
}
BENCHMARK(BM_RetailTotalsAndPaySummary)->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return runWidgetBenchmarks(argc, argv); }
