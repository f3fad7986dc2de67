// The order's check of a distribution runs while the entry panel is still open, the editor's own
// panel and the goods picker's alike: a cell outside the order (blue M of A7, which the order
// DH0001 has only in red) keeps the panel with that cell marked and every typed figure (red M 5)
// in place; cleared, 确认 takes the entry.
#include "app/routes/register_pages.h"
#include "common/goods_picker_steps.h"
#include "mixins/list_page_state_mixin.h"
#include "mixins/source_bill_relation.h"
#include "pages/client/bill/sale_distribute/sale_distribute_detail_page.h"
#include "widgets/bill/bill_goods_grid_view.h"
#include "widgets/grid/data_grid_view.h"

using json = sandbox::json;

namespace {

const char *const kLinkedDistribution = R"({"extra": {"code_prefix": "PH"}, "rows": [
    {"id": "3", "code": "PH0003", "state": 0, "bill_date": "2026-12-02", "warehouse_id": "W1", "customer_id": "C2",
     "customer_name": "青禾服饰", "order_id": "O1", "order_code": "DH0001", "outbound_mode": "铺货",
     "detail": [{"id": "7", "code": "A7", "price": 30, "detail": [{"color_id": "red", "color_name": "红", "size_id": "M", "quantity": 3}]}]}]})";

const char *const kLinkedOrder = R"({"rows": [{"id": "O1", "code": "DH0001", "state": 1, "customer_id": "C2", "customer_name": "青禾服饰",
    "detail": [{"id": "7", "code": "A7", "price": 30,
                "detail": [{"color_id": "red", "color_name": "红", "size_id": "M", "quantity": 3},
                           {"color_id": "red", "color_name": "红", "size_id": "L", "quantity": 2}]}]}]})";

const char *const kGoodsA7 = R"({"id": "7", "code": "A7", "name": "圆领T恤", "price": 30, "unit_price": 40, "size_group_id": "G1",
    "size_count": 2, "colors": [{"id": "red", "name": "红"}, {"id": "blue", "name": "蓝"}],
    "sizes": [{"id": "M", "name": "M", "group_id": "G1"}, {"id": "L", "name": "L", "group_id": "G1"}]})";

} // namespace

class DistributeEntryCheckTest : public GoodsPickerTest
{
protected:
    void SetUp() override
    {
        startWithPanel("app_sale_distribute_detail",
                       R"({"id": "U9", "name": "林一", "default_warehouse_id": "W1", "default_warehouse_name": "总仓"})");
        ASSERT_NO_FATAL_FAILURE(loadBills("sale_distribute", kLinkedDistribution));
        ASSERT_NO_FATAL_FAILURE(loadBills("order", kLinkedOrder));
        unsetOptions({"sale_distribute_import_mode", "sale_distribute_input_stock_type", "sale_distribute_relate_import_detail",
                      "sale_distribute_relate_check_equal"});
        sandbox().setConfig("goods.get", json::parse(kGoodsA7));
    }
};

TEST_F(DistributeEntryCheckTest, ACellOutsideTheOrderKeepsThePanelWithWhatWasTyped)
{
    auto page = openEditor(createSaleDistributeDetailPage(false), QStringLiteral("/client_sale_distribute_detail"), "3", 1280);
    ASSERT_TRUE(waitFor([&] { return ready(page.get(), false); }));
    clickEdit(page.get());
    auto *state = static_cast<SaleDistributeDetailPageState *>(page->state());
    ASSERT_TRUE(waitFor([&] { return state->editable && state->sourceBill()->sourceData.contains("detail") && !state->isBusy(); }));
    page->activateWindow();
    QApplication::setActiveWindow(page.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    page->rebuildNow();
    // Enter on the goods' row opens its panel.
    QTableView *rows = page->goodsGrid()->grid()->partView(DataGridView::Part::Middle);
    rows->setFocus();
    rows->setCurrentIndex(rows->model()->index(0, 0));
    QTest::keyClick(rows, Qt::Key_Return);
    GoodsEntryPanelView *panel = nullptr;
    ASSERT_TRUE(waitFor([&] { return (panel = page->window()->findChild<GoodsEntryPanelView *>()) && panel->isVisible(); }));
    ASSERT_TRUE(cell(panel, "blue", "M").isValid());
    type(panel, cell(panel, "red", "M"), "5");
    type(panel, cell(panel, "blue", "M"), "2");
    overlay.clear();
    QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
    testsupport::spin(50);
    // Refused: said, the panel open, blue M marked, red M still 5; the bill's line as it was (3).
    EXPECT_TRUE(overlay.toasts().contains(QStringLiteral("货品A7的颜色blue在引用的订货单明细中不存在"))) << overlay.toasts().join('|').toStdString();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->table()->tableModel()->isRefused(cell(panel, "blue", "M")));
    EXPECT_FALSE(panel->table()->tableModel()->isRefused(cell(panel, "red", "M")));
    EXPECT_EQ(panel->model().quantity(QStringLiteral("red"), QStringLiteral("M")), 5);
    EXPECT_EQ(panel->model().quantity(QStringLiteral("blue"), QStringLiteral("M")), 2);
    EXPECT_EQ(state->goods.lines().totals().quantity.toStdString(), "3");
    testsupport::saveScreenshot(page->window(), QStringLiteral("distribute_entry_refused_cell"));

    // blue M cleared: 确认 takes red M 5 and the panel closes.
    type(panel, cell(panel, "blue", "M"), "0");
    QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return state->goods.lines().totals().quantity.toStdString() == "5"; }));
    ASSERT_TRUE(waitFor([&] { return page->window()->findChild<GoodsEntryPanelView *>() == nullptr; }));
}

// The same check in the goods picker's own panel, the editor and the picker in the root window as
// a clerk opens them: the refused cell keeps the picker's panel open with what was typed, and
// once it is cleared the pick comes back to the bill whole.
TEST_F(DistributeEntryCheckTest, ThePickersPanelKeepsWhatWasTypedWhenACellIsOutsideTheOrder)
{
    registerAllPages();
    // The picker lists A7 (the goods of the order).
    sandbox().setConfig("goods.list", json::parse(R"({"__envelope__": {"data": [{"id": "7", "code": "A7", "name": "圆领T恤", "price": 30,
        "unit_price": 40, "stock": 9, "usable_stock": 9}], "extra": {"rptcount": 1, "rpttag": "g1"}}})"));
    auto app = openRootWindow(1280, 760);
    Row args = Row::object();
    args["id"] = "3";
    app->replaceAll(QStringLiteral("/client_sale_distribute_detail"), args);
    auto *page = qobject_cast<BillGoodsEditorPage *>(app->currentPage());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitFor([&] { return ready(page, false); }));
    clickEdit(page);
    auto *state = static_cast<SaleDistributeDetailPageState *>(page->state());
    ASSERT_TRUE(waitFor([&] { return state->editable && state->sourceBill()->sourceData.contains("detail") && !state->isBusy(); }));
    ListPage *picker = nullptr;
    ASSERT_NO_FATAL_FAILURE(openPicker(app.get(), page, &picker));
    GoodsEntryPanelView *panel = nullptr;
    ASSERT_NO_FATAL_FAILURE(openGoodsPanel(app.get(), picker, "7", &panel));
    ASSERT_TRUE(cell(panel, "blue", "M").isValid());
    type(panel, cell(panel, "red", "M"), "5");
    type(panel, cell(panel, "blue", "M"), "2");
    overlay.clear();
    QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
    // Refused in the panel: said, blue M marked, both figures still there.
    ASSERT_TRUE(waitFor([&] { return overlay.toasts().contains(QStringLiteral("货品A7的颜色blue在引用的订货单明细中不存在")); }))
        << overlay.toasts().join('|').toStdString();
    ASSERT_TRUE(panel->isVisible()) << "the picker's panel closed on a pick the order refuses";
    EXPECT_TRUE(panel->table()->tableModel()->isRefused(cell(panel, "blue", "M")));
    EXPECT_EQ(panel->model().quantity(QStringLiteral("red"), QStringLiteral("M")), 5);
    EXPECT_EQ(panel->model().quantity(QStringLiteral("blue"), QStringLiteral("M")), 2);
    testsupport::saveScreenshot(app.get(), QStringLiteral("distribute_picker_entry_refused_cell"));

    // blue M cleared: the panel takes red M 5; 选好了 brings it to the bill.
    type(panel, cell(panel, "blue", "M"), "0");
    QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return app->findChild<GoodsEntryPanelView *>() == nullptr; }));
    ASSERT_NO_FATAL_FAILURE(finishPicking(app.get(), picker, page));
    EXPECT_TRUE(waitFor([&] { return state->goods.lines().totals().quantity.toStdString() == "5"; }))
        << state->goods.lines().totals().quantity.toStdString();
    app.reset();
}
