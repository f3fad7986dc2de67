// The sizes-across grid of the retail sale: rows of one colour and size add up in their size
// column, the row and the totals; a goods whose size is not in its size group is said once, not
// at every repaint of the grid.
#include "retail_fixture.h"

#include "mixins/bill_goods_grid.h"
#include "widgets/bill/bill_goods_grid_view.h"

#include "widgets/grid/data_grid_view.h"

#include <QCheckBox>
#include <QTableView>

namespace {

const char *kBills = R"({"extra": {"code_prefix": "LS"}, "rows": [
    {"id": "2", "code": "LS0002", "state": 0, "bill_date": "2026-12-03", "shop_id": "1", "shop_name": "解放路店",
     "salesman_id": "1", "salesman_name": "周一鸣", "cuser_name": "管理员", "remark": "",
     "sizes": [{"id": "G1", "sizes": ["S", "M", "L"]}], "size_count": 3,
     "detail": [{"id": "7", "code": "LY25001", "name": "圆领纯棉T恤", "price": 94, "unit_price": 129, "size_count": 3, "size_group_id": "G1",
       "sizes": [{"id": "S", "group_id": "G1"}, {"id": "M", "group_id": "G1"}, {"id": "L", "group_id": "G1"}],
       "detail": [{"color_id": "1", "color_name": "黑色", "size_id": "M", "size_name": "M", "quantity": 2},
                  {"color_id": "1", "color_name": "黑色", "size_id": "M", "size_name": "M", "quantity": 3},
                  {"color_id": "1", "color_name": "黑色", "size_id": "L", "size_name": "L", "quantity": 1}]}]},
    {"id": "3", "code": "LS0003", "state": 0, "bill_date": "2026-12-03", "shop_id": "1", "shop_name": "解放路店",
     "salesman_id": "1", "salesman_name": "周一鸣", "cuser_name": "管理员", "remark": "",
     "sizes": [{"id": "G1", "sizes": ["S", "M", "L"]}], "size_count": 3,
     "detail": [{"id": "7", "code": "LY25001", "name": "圆领纯棉T恤", "price": 94, "size_count": 3, "size_group_id": "G1",
       "sizes": [{"id": "S", "group_id": "G1"}, {"id": "M", "group_id": "G1"}, {"id": "L", "group_id": "G1"}],
       "detail": [{"color_id": "1", "color_name": "黑色", "size_id": "XXL", "size_name": "XXL", "quantity": 1}]}]}]})";

const QString kMismatch = QStringLiteral("LY25001的尺码和单据尺码数据不一致，请检查数据") + BillGoodsGridView::mismatchFallbackNote();

} // namespace

TEST_F(RetailTest, TheSizesAcrossGridAddsRowsOfOneSizeAndSaysAMismatchOnce)
{
    ASSERT_TRUE(sandbox().loadEntity("shop_retailsale", json::parse(kBills)));

    auto page = openPage(true, Row::parse(R"({"id": "2"})"), 1000);
    ASSERT_TRUE(waitFor([&] { return page->actionButton("edit") != nullptr; }));
    if (!page->sizeColumnsSwitch()->isChecked())
        QTest::mouseClick(page->sizeColumnsSwitch(), Qt::LeftButton, {}, QPoint(8, page->sizeColumnsSwitch()->height() / 2));
    ASSERT_TRUE(waitFor([&] { return page->goodsGrid()->showsSizeColumns(); }));
    // The size columns are on screen, not only in the rows.
    QTableView *middle = page->goodsGrid()->grid()->partView(DataGridView::Part::Middle);
    ASSERT_TRUE(middle->model());
    EXPECT_GT(middle->model()->columnCount(), 3);
    const Rows &rows = page->goodsGrid()->rows();
    ASSERT_FALSE(rows.empty());
    const Row &black = rows[0];
    // S, M (2 + 3), L.
    EXPECT_EQ(rowInt(black, toStd(BillGoodsGrid::sizeField(1))), 0);
    EXPECT_EQ(rowInt(black, toStd(BillGoodsGrid::sizeField(2))), 5);
    EXPECT_EQ(rowInt(black, toStd(BillGoodsGrid::sizeField(3))), 1);
    EXPECT_EQ(rowInt(black, "quantity"), 6);
    EXPECT_DOUBLE_EQ(rowValue(black, "amount").get<double>(), 564.0);
    EXPECT_EQ(page->totalsLabel()->text(), "总数量: 6    总金额: 564");
    testsupport::spin(100);
    testsupport::saveScreenshot(page.get(), QStringLiteral("retailsale_sizes_across_1000"));

    // A size outside the goods' group: one toast, however often the grid is built again.
    overlay.clear();
    auto odd = openPage(true, Row::parse(R"({"id": "3"})"), 1000);
    ASSERT_TRUE(waitFor([&] { return odd->actionButton("edit") != nullptr; }));
    if (!odd->sizeColumnsSwitch()->isChecked())
        QTest::mouseClick(odd->sizeColumnsSwitch(), Qt::LeftButton, {}, QPoint(8, odd->sizeColumnsSwitch()->height() / 2));
    ASSERT_TRUE(waitFor([&] { return overlay.toasts().contains(kMismatch); })) << overlay.toasts().join(",").toStdString();
    for (int i = 0; i < 2; ++i) {
        QTest::mouseClick(odd->foldSizesSwitch(), Qt::LeftButton, {}, QPoint(8, odd->foldSizesSwitch()->height() / 2));
        testsupport::spin(50);
    }
    testsupport::spin(1100);
    QTest::mouseClick(odd->actionButton("edit"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return odd->state()->editable; }));
    testsupport::spin(100);
    EXPECT_EQ(overlay.toasts().count(kMismatch), 1) << overlay.toasts().join(",").toStdString();
    // The line stays in sight, one row per size, and the bill's figures stay right.
    EXPECT_FALSE(odd->goodsGrid()->showsSizeColumns());
    EXPECT_FALSE(odd->goodsGrid()->rows().empty());
    EXPECT_EQ(odd->totalsLabel()->text(), "总数量: 1    总金额: 94");
}
