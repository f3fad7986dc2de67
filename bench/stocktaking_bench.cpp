// Stocktaking speed on a count of 5,000 goods lines x 3 sizes in the wide grid (sizes down, tag
// prices): a barcode reply applied (a goods on the count, and a new one), the line counted, the
// totals and the grid rebuilt and painted at 1280x720; the save body; loading the count into the
// store and the grid. Goals: the scan under 50 ms p99 (no per-scan work growing with the lines),
// the save body under 50 ms, the load under 200 ms. Each case reports the median and p99 in ms.
#include "widget_bench_main.h"
#include "bench_bill_lines.h"
#include "common/test_support.h"
#include "pages/client/bill/stocktaking/stocktaking_detail_page.h"
#include "widgets/bill/bill_goods_grid_view.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

constexpr int kLines = 5000;
constexpr int kSizes = 3;

Row countRecord()
{
    Row record = Row::object();
    record["id"] = "1";
    record["code"] = "DP0001";
    record["state"] = 0;
    record["shop_id"] = "1";
    record["pdtype"] = "1";
    record["pdtimes"] = "1";
    record["bill_date"] = "2026-12-17";
    Row detail = Row::array();
    for (int i = 0; i < kLines; ++i)
        detail.push_back(benchbill::goodsEntry(i, kSizes));
    record["detail"] = std::move(detail);
    Row group = Row::object();
    group["id"] = "SG";
    group["sizes"] = Row::array({"S0", "S1", "S2"});
    record["sizes"] = Row::array({group});
    record["size_count"] = kSizes;
    return record;
}

using benchbill::timed;

// A count being edited in the wide grid with tag prices, as the editor shows it.
struct Counting {
    ShopPdStockDetailPageState page;
    BillGoodsGridView view{&page};
    QImage image;
    Counting()
    {
        Row record = countRecord();
        page.goods.loadRecord(record);
        record.erase("detail");
        page.dataItem = std::move(record);
        page.id = QStringLiteral("1");
        page.editable = true;
        view.settings.editable = true;
        view.settings.useUnitPrice = true;
        view.resize(1280, 720);
        view.show();
        view.rebuild();
        image = QImage(view.size(), QImage::Format_ARGB32_Premultiplied);
    }
    void paint()
    {
        QPainter p(&image);
        view.render(&p);
    }
};

// Arg 0: one more piece of a goods on the count (an existing or a new size); Arg 1: a new goods.
void BM_ScanApplied(benchmark::State &state)
{
    const bool newGoods = state.range(0) == 1;
    Counting c;
    timed(state, [&](int n) {
        if (newGoods) {
            Row e = benchbill::goodsEntry(kLines + n, kSizes);
            e["detail"] = Row::array({e["detail"][0]});
            e["detail"][0]["quantity"] = 1;
            const QString goodsId = QString::fromStdString(e["id"].get<std::string>());
            c.page.goods.lines().put(goodsId, std::move(e));
        } else {
            Row colorSize = Row::object();
            colorSize["color_id"] = n % 2 ? "C1" : "C2";
            colorSize["color_name"] = n % 2 ? "黑色" : "白色";
            colorSize["size_id"] = "S" + std::to_string(n % kSizes);
            colorSize["size_name"] = colorSize["size_id"];
            c.page.goods.lines().addPiece(QString::number(1 + (n * 37) % kLines), colorSize);
        }
        c.page.goodsChanged();
        c.view.rebuild();
        benchmark::DoNotOptimize(c.page.goods.lines().totals());
        c.paint();
    });
}
BENCHMARK(BM_ScanApplied)->Arg(0)->Arg(1)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_SaveBody(benchmark::State &state)
{
    Counting c;
    timed(state, [&](int) { benchmark::DoNotOptimize(testsupport::runTask(c.page.getSavePostData(Row::object()))); });
}
BENCHMARK(BM_SaveBody)->Iterations(50)->Unit(benchmark::kMillisecond);

// The loaded record into the store and the grid, as after "shop_pdstock.get".
void BM_LoadCount(benchmark::State &state)
{
    const Row record = countRecord();
    ShopPdStockDetailPageState page;
    BillGoodsGridView view(&page);
    view.settings.useUnitPrice = true;
    view.resize(1280, 720);
    view.show();
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    timed(state, [&](int) {
        page.goods.loadRecord(record);
        view.rebuild();
        QPainter p(&image);
        view.render(&p);
    });
}
BENCHMARK(BM_LoadCount)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return runWidgetBenchmarks(argc, argv); }
