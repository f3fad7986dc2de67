// Source-bill comparisons on the wholesale road, 500 goods lines x 4 colours x 12 sizes: a
// distribution against its order and a wholesale return against its shop return (the save-time
// difference rows), and a picked 200 goods checked against the source bill (every picked row must
// be in it). Goals in a release build: the comparison under 10 ms, the picked check under 5 ms.
// The return kinds also run the framework's scan measure (one more piece applied, the grid rebuilt
// and painted at 1280x720; under 50 ms p99). Each case reports the median and p99 of its
// iterations in ms.
#include "mixins/source_bill_relation.h"
#include "widget_bench_main.h"
#include "bench_bill_lines.h"
#include "pages/client/bill/customer_return_notice/customer_return_notice_detail_page.h"
#include "pages/client/bill/sale_distribute/sale_distribute_detail_page.h"
#include "pages/client/bill/sale_inbound_return/sale_inbound_return_detail_page.h"
#include "widgets/bill/bill_goods_grid_view.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

constexpr int kLines = 500;
constexpr int kColors = 4;
constexpr int kSizes = 12;
constexpr int kPicked = 200;

// The id or name `prefix` followed by `n` (built by appending: GCC 12 warns falsely on a literal
// added to a temporary string once this is inlined at -O3).
std::string numbered(const char *prefix, int n)
{
    std::string s(prefix);
    s += std::to_string(n);
    return s;
}

// A goods entry of four colours over twelve sizes, a few pieces in each, the price varying with
// the position.
Row wideEntry(int i)
{
    Row g = Row::object();
    g["id"] = std::to_string(i + 1);
    g["code"] = numbered("G", 100000 + i);
    g["name"] = numbered("货品", i);
    g["price"] = 59.9 + i % 7;
    g["size_count"] = kSizes;
    Row rows = Row::array();
    for (int c = 0; c < kColors; ++c)
        for (int sz = 0; sz < kSizes; ++sz) {
            Row r = Row::object();
            r["color_id"] = numbered("C", c + 1);
            r["color_name"] = numbered("色", c + 1);
            r["size_id"] = numbered("S", sz);
            r["size_name"] = numbered("S", sz);
            r["quantity"] = 1 + (i + c + sz) % 5;
            rows.push_back(std::move(r));
        }
    g["detail"] = std::move(rows);
    return g;
}

// One colour over twelve sizes (the scan measure's bill).
Row narrowEntry(int i)
{
    Row g = wideEntry(i);
    g["detail"].erase(g["detail"].begin() + kSizes, g["detail"].end());
    Row sizes = Row::array();
    for (int sz = 0; sz < kSizes; ++sz) {
        Row size = Row::object();
        size["id"] = numbered("S", sz);
        size["name"] = numbered("S", sz);
        size["group_id"] = "SG";
        sizes.push_back(std::move(size));
    }
    g["sizes"] = std::move(sizes);
    g["size_group_id"] = "SG";
    return g;
}

Row sourceDetail()
{
    Row detail = Row::array();
    for (int i = 0; i < kLines; ++i)
        detail.push_back(wideEntry(i));
    return detail;
}

// The bill's goods: the source's, every third line one piece short in its first colour and size.
void fillLikeSource(BillCommonMixinEx &page, const Row &detail)
{
    Row map = Row::object();
    int i = 0;
    for (const Row &e : detail) {
        Row copy = e;
        if (i % 3 == 0)
            copy["detail"][0]["quantity"] = rowInt(copy["detail"][0], "quantity") - 1;
        map[rowText(e, "id").toStdString()] = std::move(copy);
        ++i;
    }
    page.goods.setSelectedDatasMapData(map);
    page.editable = true;
}

// The picker's answer: 200 goods of the source, every row of each.
Row pickedMap(const Row &detail)
{
    Row map = Row::object();
    for (int i = 0; i < kPicked; ++i)
        map[rowText(detail[size_t(i * 2)], "id").toStdString()] = detail[size_t(i * 2)];
    return map;
}

void BM_DistributeOrderDifferences(benchmark::State &state)
{
    SaleDistributeDetailPageState page;
    page.dataItem["order_id"] = "O1";
    page.sourceBill()->sourceData["detail"] = sourceDetail();
    fillLikeSource(page, page.sourceBill()->sourceData["detail"]);
    benchbill::timed(state, [&](int) { benchmark::DoNotOptimize(page.sourceBill()->differingRows()); });
}
BENCHMARK(BM_DistributeOrderDifferences)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_DistributePickedCheck(benchmark::State &state)
{
    SaleDistributeDetailPageState page;
    page.dataItem["order_id"] = "O1";
    page.sourceBill()->sourceData["detail"] = sourceDetail();
    page.editable = true;
    const Row picked = pickedMap(page.sourceBill()->sourceData["detail"]);
    benchbill::timed(state, [&](int) {
        if (!page.goods.checkRelatePicked(picked))
            state.SkipWithError("a picked row was refused");
    });
}
BENCHMARK(BM_DistributePickedCheck)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_ReturnShopReturnDifferences(benchmark::State &state)
{
    SaleInboundReturnDetailPageState page;
    page.dataItem["return_id"] = "SR1";
    page.sourceBill()->sourceData["detail"] = sourceDetail();
    fillLikeSource(page, page.sourceBill()->sourceData["detail"]);
    benchbill::timed(state, [&](int) { benchmark::DoNotOptimize(page.sourceBill()->differingRows()); });
}
BENCHMARK(BM_ReturnShopReturnDifferences)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_ReturnPickedCheck(benchmark::State &state)
{
    SaleInboundReturnDetailPageState page;
    page.dataItem["return_id"] = "SR1";
    page.sourceBill()->sourceData["detail"] = sourceDetail();
    page.editable = true;
    const Row picked = pickedMap(page.sourceBill()->sourceData["detail"]);
    benchbill::timed(state, [&](int) {
        if (!page.goods.checkRelatePicked(picked))
            state.SkipWithError("a picked row was refused");
    });
}
BENCHMARK(BM_ReturnPickedCheck)->Iterations(200)->Unit(benchmark::kMillisecond);

// The scan measure on the return kinds (Arg 0 the wholesale return, 1 the return notice): one more
// piece of a known goods in another colour and size, then the grid rebuilt and painted.
void BM_ScanOnReturn(benchmark::State &state)
{
    SaleInboundReturnDetailPageState wholesale;
    CustomerReturnNoticeDetailPageState notice;
    BillCommonMixinEx &page = state.range(0) == 0 ? static_cast<BillCommonMixinEx &>(wholesale) : notice;
    Row map = Row::object();
    for (int i = 0; i < kLines; ++i)
        map[std::to_string(i + 1)] = narrowEntry(i);
    page.goods.setSelectedDatasMapData(map);
    page.editable = true;
    BillGoodsGridView view(&page);
    view.settings.editable = true;
    view.resize(1280, 720);
    view.show();
    view.rebuild();
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    benchbill::timed(state, [&](int n) {
        Row colorSize = Row::object();
        colorSize["color_id"] = numbered("C", 2 + n % 3);
        colorSize["color_name"] = "白色";
        colorSize["size_id"] = numbered("S", n % kSizes);
        page.goods.lines().addPiece(QString::number(1 + n % kLines), colorSize);
        page.goodsChanged();
        view.rebuild();
        QPainter p(&image);
        view.render(&p);
    });
}
BENCHMARK(BM_ScanOnReturn)->Arg(0)->Arg(1)->Iterations(100)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return runWidgetBenchmarks(argc, argv); }
