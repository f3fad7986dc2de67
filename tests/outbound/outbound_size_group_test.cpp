// Sizes across on a new 销售出库 with goods that carry part of their size group (demo data: group
// 2 is 28-33; 高腰阔腿牛仔裤 LY25005 carries 29-32, 修身直筒牛仔裤 LY25004 all six). The bill's
// columns are the group's whichever goods the clerk picks first: each goods' figure stands under
// its size, every column has its title and no line falls back to one row per size.
#include "app/routes/register_pages.h"
#include "common/goods_picker_steps.h"
#include "datasource/json_list_data_grid_source.h"
#include "mixins/list_page_state_mixin.h"
#include "widgets/bill/bill_goods_grid_view.h"
#include "widgets/grid/data_grid_view.h"

#include <QCheckBox>

#include <map>

class OutboundSizeGroupTest : public GoodsPickerTest
{
protected:
    void SetUp() override
    {
        startWithPanel("app_sale_outbound_detail",
                       R"({"id": "U9", "name": "林一", "default_warehouse_id": "1", "default_warehouse_name": "总仓"})");
    }
    // One goods picked in the picker: its card clicked, a figure typed in one cell, 确认.
    static void pick(MyApp *app, ListPage *picker, const char *goodsId, const char *color, const char *size, const char *figure)
    {
        GoodsEntryPanelView *panel = nullptr;
        ASSERT_NO_FATAL_FAILURE(openGoodsPanel(app, picker, goodsId, &panel));
        const QModelIndex index = cell(panel, color, size);
        ASSERT_TRUE(index.isValid()) << goodsId << " " << size;
        type(panel, index, figure);
        QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return app->findChild<GoodsEntryPanelView *>() == nullptr; }));
    }
};

TEST_F(OutboundSizeGroupTest, GoodsCarryingPartOfTheirGroupShowUnderTheGroupsColumnsWhicheverCameFirst)
{
    struct Case {
        const char *name;
        std::vector<const char *> order; // goods ids in the order picked
    } cases[] = {{"高腰阔腿牛仔裤 first", {"5", "4"}}, {"修身直筒牛仔裤 first", {"4", "5"}}};
    registerAllPages();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        overlay.clear();
        auto app = openRootWindow(1400, 800);
        app->replaceAll(QStringLiteral("/client_sale_outbound_detail"), Row::parse(R"({"customer_id": "1", "customer_name": "杭州衣尚服饰店"})"));
        auto *page = qobject_cast<BillGoodsEditorPage *>(app->currentPage());
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(waitFor([&] { return ready(page, true) && !page->state()->isBusy(); }));
        ListPage *picker = nullptr;
        ASSERT_NO_FATAL_FAILURE(openPicker(app.get(), page, &picker));
        // 高腰阔腿牛仔裤 3 black 29; 修身直筒牛仔裤 2 navy 28.
        for (const char *id : c.order) {
            if (QLatin1String(id) == QLatin1String("5"))
                ASSERT_NO_FATAL_FAILURE(pick(app.get(), picker, "5", "1", "29", "3"));
            else
                ASSERT_NO_FATAL_FAILURE(pick(app.get(), picker, "4", "3", "28", "2"));
        }
        ASSERT_NO_FATAL_FAILURE(finishPicking(app.get(), picker, page));
        ASSERT_TRUE(waitFor([&] { return page->state()->goods.lines().totals().quantity.toStdString() == "5"; }));
        QCheckBox *across = page->sizeColumnsSwitch();
        if (!across->isChecked())
            QTest::mouseClick(across, Qt::LeftButton, {}, QPoint(8, across->height() / 2));
        ASSERT_TRUE(waitFor([&] { return across->isChecked(); }));
        page->rebuildNow();
        ASSERT_TRUE(page->goodsGrid()->showsSizeColumns()) << overlay.toasts().join('|').toStdString();
        // The six columns of the group, each titled.
        QStringList titles;
        for (const Row &col : page->goodsGrid()->grid()->source()->columns())
            if (rowText(col, "field").startsWith(QLatin1String("-size-")))
                titles << rowText(col, "title");
        EXPECT_EQ(titles, (QStringList{"28", "29", "30", "31", "32", "33"}));
        // Each goods' figure under its own size.
        std::map<std::string, std::pair<std::string, qint64>> shown;
        for (const Row &r : page->goodsGrid()->rows()) {
            if (BillGoodsGrid::isFiller(r))
                continue;
            for (int n = 1; n <= 6; ++n) {
                const std::string field = QStringLiteral("-size-%1-").arg(n).toStdString();
                if (rowInt(r, field, 0) != 0)
                    shown[rowText(r, "goods_code").toStdString()] = {titles.value(n - 1).toStdString(), rowInt(r, field)};
            }
        }
        EXPECT_EQ(shown, (std::map<std::string, std::pair<std::string, qint64>>{{"LY25005", {"29", 3}}, {"LY25004", {"28", 2}}}));
        for (const QString &t : overlay.toasts())
            EXPECT_FALSE(t.contains(QStringLiteral("尺码和单据尺码数据不一致"))) << t.toStdString();
        testsupport::saveScreenshot(app.get(), QStringLiteral("outbound_partial_group_%1").arg(QLatin1String(c.order.front())));
        app.reset();
    }
}
