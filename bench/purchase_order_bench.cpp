// The goods bill scan measure on the purchase order editor: a bill of 500 goods lines x 12 sizes in
// the real editor page at 1280x720, so its grid carries what this kind shows (the delivery date
// column, the remark cells). One more piece of a known goods in a new size or colour (Arg 0 = 0)
// or a new goods (Arg 0 = 1) is applied to the goods store, then the grid is rebuilt and painted,
// with the sizes as rows (Arg 1 = 0) or across (Arg 1 = 1, a saved order's default on a wide
// window). Goal in a release build, the framework's: under 16 ms median and 50 ms p99. Each case
// reports the median and p99 of its iterations in ms.
#include "widget_bench_main.h"
#include "bench_bill_lines.h"
#include "pages/client/bill/purchase/purchase_detail_page.h"
#include "widgets/bill/bill_goods_editor_page.h"
#include "widgets/bill/bill_goods_grid_view.h"

#include <QCheckBox>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kLines = 500;
constexpr int kSizes = 12;

Row goodsEntry(int i)
{
    Row e = benchbill::goodsEntry(i, kSizes);
    e["delivery_date"] = "2027-01-15";
    e["remark"] = "";
    return e;
}

void BM_ScanOnPurchaseOrder(benchmark::State &state)
{
    const bool newGoods = state.range(0) == 1;
    const bool sizesAcross = state.range(1) == 1;
    auto *pageState = new PurchaseDetailPageState();
    std::unique_ptr<BillGoodsEditorPage> page(static_cast<BillGoodsEditorPage *>(new BillGoodsEditorPage(pageState)));
    pageState->dataItem["supplier_id"] = "P1";
    pageState->dataItem["supplier_name"] = "织锦面料";
    Row map = Row::object();
    for (int i = 0; i < kLines; ++i)
        map[std::to_string(i + 1)] = goodsEntry(i);
    pageState->goods.setSelectedDatasMapData(map);
    pageState->setEditable(true);
    page->resize(1280, 720);
    page->show();
    page->sizeColumnsSwitch()->setChecked(sizesAcross);
    page->rebuildNow();
    BillGoodsGridView *view = page->goodsGrid();
    view->sizesAsColumns = sizesAcross;
    view->rebuild();
    QImage image(view->size(), QImage::Format_ARGB32_Premultiplied);
    benchbill::timed(state, [&](int n) {
        if (newGoods) {
            Row e = goodsEntry(1000 + n);
            e["detail"] = Row::array({e["detail"][0]});
            pageState->goods.lines().put(QString(), std::move(e));
        } else {
            Row colorSize = Row::object();
            colorSize["color_id"] = QStringLiteral("C%1").arg(2 + n % 3).toStdString();
            colorSize["color_name"] = "白色";
            colorSize["size_id"] = QStringLiteral("S%1").arg(n % kSizes).toStdString();
            pageState->goods.lines().addPiece(QString::number(1 + n % kLines), colorSize);
        }
        view->rebuild();
        QPainter p(&image);
        view->render(&p);
        benchmark::DoNotOptimize(pageState->goods.totalDatas());
    });
    state.counters["sizes_across"] = view->showsSizeColumns() ? 1 : 0;
}
BENCHMARK(BM_ScanOnPurchaseOrder)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Iterations(100)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return runWidgetBenchmarks(argc, argv); }
