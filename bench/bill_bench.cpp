// Goods bill speed on a bill of 500 lines x 12 sizes: a barcode reply applied (a piece added to a
// known goods, or a new goods line), the totals updated and the goods grid rebuilt and painted in a
// 1280x720 viewport (only the changed line's rows are built and handed to the grid); and a
// quantity confirmed into the goods store. Goals in a release build: the
// scan under 16 ms median and 50 ms p99; a confirmed quantity under 16 ms whatever the bill's size.
// Each case reports the median and p99 of its iterations in ms.
#include "widget_bench_main.h"
#include "bench_bill_lines.h"
#include "mixins/bill_common_mixin_ex.h"
#include "widgets/bill/bill_goods_grid_view.h"
#include "datasource/json_list_data_grid_source.h"
#include "widgets/grid/data_grid_view.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

class BenchBillState : public BillCommonMixinEx
{
public:
    const BillKind &kind() const override { return BillKinds::get(QStringLiteral("customer_return_notice")); }
};

constexpr int kSizes = 12;

Row goodsEntry(int i) { return benchbill::goodsEntry(i, kSizes); }

void fill(BillCommonMixinEx &page, int lines)
{
    Row map = Row::object();
    for (int i = 0; i < lines; ++i)
        map[std::to_string(i + 1)] = goodsEntry(i);
    page.goods.setSelectedDatasMapData(map);
}

void report(benchmark::State &state, std::vector<double> &ms)
{
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}

void paint(BillGoodsGridView &view, QImage &image)
{
    QPainter p(&image);
    view.render(&p);
}

// A scan of a known goods in a new size or colour (its line grows) or of a new goods (a line more):
// the reply applied to the store, then what the screen does: a rebuild of the grid and a paint.
void BM_ScanAppliedAndRepainted(benchmark::State &state)
{
    const bool newGoods = state.range(0) == 1;
    BenchBillState page;
    fill(page, 500);
    page.editable = true;
    BillGoodsGridView view(&page);
    view.settings.editable = true;
    view.resize(1280, 720);
    view.show();
    view.rebuild();
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> ms;
    int n = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (newGoods) {
            Row e = goodsEntry(1000 + n);
            e["detail"] = Row::array({e["detail"][0]});
            page.goods.lines().put(QString(), std::move(e));
        } else {
            Row colorSize = Row::object();
            colorSize["color_id"] = "C" + std::to_string(2 + n % 3);
            colorSize["color_name"] = "白色";
            colorSize["size_id"] = "S" + std::to_string(n % kSizes);
            page.goods.lines().addPiece(QString::number(1 + n % 500), colorSize);
        }
        view.rebuild();
        paint(view, image);
        benchmark::DoNotOptimize(page.goods.totalDatas());
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        ++n;
    }
    report(state, ms);
}
BENCHMARK(BM_ScanAppliedAndRepainted)->Arg(0)->Arg(1)->Iterations(30)->Unit(benchmark::kMillisecond);

// The parts of a scan: the store changed and the grid given the rows of the changed line
// (Arg 0), and the grid painted (Arg 1).
void BM_ScanParts(benchmark::State &state)
{
    BenchBillState page;
    fill(page, 500);
    BillGoodsGridView view(&page);
    view.settings.editable = true;
    view.resize(1280, 720);
    view.show();
    view.rebuild();
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    int n = 0;
    for (auto _ : state) {
        if (state.range(0) == 0) {
            Row colorSize = Row::object();
            colorSize["color_id"] = "C" + std::to_string(2 + n % 3);
            colorSize["size_id"] = "S" + std::to_string(n % kSizes);
            page.goods.lines().addPiece(QString::number(1 + (n * 37) % 500), colorSize);
            view.rebuild();
            ++n;
        } else {
            paint(view, image);
        }
    }
}
BENCHMARK(BM_ScanParts)->Arg(0)->Arg(1)->Iterations(30)->Unit(benchmark::kMillisecond);

// A quantity typed and confirmed into the store: the line's totals and the bill's are adjusted,
// nothing of the other lines is looked at.
void BM_QuantityConfirmed(benchmark::State &state)
{
    BenchBillState page;
    fill(page, int(state.range(0)));
    std::vector<double> ms;
    int n = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        page.goods.lines().setQuantity(QString::number(1 + n % int(state.range(0))), QStringLiteral("C1"),
                                       QStringLiteral("S") + QString::number(n % kSizes), n % 9);
        benchmark::DoNotOptimize(page.goods.totalDatas());
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        ++n;
    }
    report(state, ms);
}
BENCHMARK(BM_QuantityConfirmed)->Arg(50)->Arg(500)->Iterations(2000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) { return runWidgetBenchmarks(argc, argv); }
