// Sizes across on a new 销售出库 with goods that carry part of their size group (demo data: group
// 2 is 28-33; 高腰阔腿牛仔裤 LY25005 carries 29-32, 修身直筒牛仔裤 LY25004 all six; the fixture adds
// trousers of 30-31, of 28-29, of 28 alone and of 33 alone). The bill's columns are the group's,
// in the group's order as the server gives it, whichever goods the clerk picks first: each goods'
// figure stands under its size, every column has its title and no line falls back to one row per
// size. A bill that takes a source bill over takes the source's columns.
#include "app/routes/register_pages.h"
#include "common/goods_picker_steps.h"
#include "common/json_text.h"
#include "datasource/json_list_data_grid_source.h"
#include "mixins/list_page_state_mixin.h"
#include "mixins/source_bill_relation.h"
#include "pages/client/bill/sale_outbound/sale_outbound_detail_page.h"
#include "widgets/bill/bill_goods_grid_view.h"
#include "widgets/grid/data_grid_view.h"

#include <QCheckBox>

#include <map>

using testsupport::runTask;

class OutboundSizeGroupTest : public GoodsPickerTest
{
protected:
    void SetUp() override
    {
        startWithPanel("app_sale_outbound_detail",
                       R"({"id": "U9", "name": "林一", "default_warehouse_id": "1", "default_warehouse_name": "总仓"})");
        // Trousers of group 2 that carry part of it, made from 修身直筒牛仔裤.
        sandbox::json goods = sandbox().rows("goods");
        const sandbox::json whole = goods[3];
        const std::pair<const char *, std::vector<const char *>> parts[] = {
            {"21", {"30", "31"}}, {"22", {"28", "29"}}, {"23", {"28"}}, {"24", {"33"}}};
        for (const auto &[id, sizes] : parts) {
            sandbox::json g = whole;
            g["id"] = id;
            g["code"] = std::string("LY250") + id;
            g["name"] = std::string("直筒裤") + id;
            g["sizes"] = sandbox::json::array();
            for (const char *size : sizes)
                g["sizes"].push_back(sandbox::json{{"id", size}, {"name", size}, {"group_id", "2"}});
            g["size_count"] = sizes.size();
            goods.push_back(g);
        }
        sandbox().setRows("goods", goods);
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
    struct Pick {
        const char *goodsId;
        const char *code;
        const char *color;
        const char *size;
        qint64 figure;
    };
    // Each in a cell of its first colour: Enter there moves on to the next cell, it does not
    // confirm the panel as after the last size of the last colour.
    const Pick middle{"5", "LY25005", "1", "29", 3}, wide{"4", "LY25004", "3", "28", 2}, upper{"21", "LY25021", "3", "30", 4},
        lower{"22", "LY25022", "3", "29", 1}, first{"23", "LY25023", "3", "28", 5}, last{"24", "LY25024", "3", "33", 6};
    struct Case {
        const char *name;
        std::vector<Pick> order; // in the order picked
    } cases[] = {
        {"高腰阔腿牛仔裤 first", {middle, wide}},
        {"修身直筒牛仔裤 first", {wide, middle}},
        {"30-31 before 28-29, apart", {upper, lower}},
        {"28-29 before 30-31, apart", {lower, upper}},
        {"29-32, then 28 and 33 alone", {middle, first, last}},
        {"33 and 28 alone, then 29-32", {last, first, middle}},
    };
    const QStringList group{"28", "29", "30", "31", "32", "33"};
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
        qint64 pieces = 0;
        std::map<std::string, std::pair<std::string, qint64>> expected;
        for (const Pick &p : c.order) {
            ASSERT_NO_FATAL_FAILURE(pick(app.get(), picker, p.goodsId, p.color, p.size, QByteArray::number(p.figure).constData()));
            pieces += p.figure;
            expected[p.code] = {p.size, p.figure};
        }
        ASSERT_NO_FATAL_FAILURE(finishPicking(app.get(), picker, page));
        ASSERT_TRUE(waitFor([&] { return page->state()->goods.lines().totals().quantity.toStdString() == std::to_string(pieces); }));
        QCheckBox *across = page->sizeColumnsSwitch();
        if (!across->isChecked())
            QTest::mouseClick(across, Qt::LeftButton, {}, QPoint(8, across->height() / 2));
        ASSERT_TRUE(waitFor([&] { return across->isChecked(); }));
        const auto titles = [&] {
            QStringList out;
            if (page->goodsGrid()->showsSizeColumns())
                for (const Row &col : page->goodsGrid()->grid()->source()->columns())
                    if (rowText(col, "field").startsWith(QLatin1String("-size-")))
                        out << rowText(col, "title");
            return out;
        };
        // The six columns of the group, each titled, once the group's order has come.
        waitFor([&] { return titles() == group; }, 20000);
        ASSERT_TRUE(page->goodsGrid()->showsSizeColumns()) << overlay.toasts().join('|').toStdString();
        EXPECT_EQ(titles(), group);
        // Each goods' figure under its own size.
        std::map<std::string, std::pair<std::string, qint64>> shown;
        for (const Row &r : page->goodsGrid()->rows()) {
            if (BillGoodsGrid::isFiller(r))
                continue;
            for (int n = 1; n <= 6; ++n) {
                const std::string field = QStringLiteral("-size-%1-").arg(n).toStdString();
                if (rowInt(r, field, 0) != 0)
                    shown[rowText(r, "goods_code").toStdString()] = {titles().value(n - 1).toStdString(), rowInt(r, field)};
            }
        }
        EXPECT_EQ(shown, expected);
        for (const QString &t : overlay.toasts())
            EXPECT_FALSE(t.contains(QStringLiteral("尺码和单据尺码数据不一致"))) << t.toStdString();
        testsupport::saveScreenshot(app.get(), QStringLiteral("outbound_partial_group_%1_%2")
                                                   .arg(QLatin1String(c.order[0].goodsId), QLatin1String(c.order[1].goodsId)));
        app.reset();
    }
}

// A group whose record the server does not give (group 7: none in the data) keeps the columns its
// goods let guess, 30 31 28 29 for goods of 30-31 taken before goods of 28-29; a distribution
// bill taken over brings the group's list as the server keeps it with that bill, and the lines
// stand under their sizes in it.
TEST_F(OutboundSizeGroupTest, ABillTakenOverFromASourceBillTakesTheSourcesColumns)
{
    ASSERT_TRUE(sandbox().loadEntity("sale_distribute", sandbox::json::parse(R"({"rows": [
        {"id": "D1", "code": "PH0001", "state": 1, "warehouse_id": "1", "warehouse_name": "总仓", "customer_id": "1",
         "customer_name": "杭州衣尚服饰店", "sizes": [{"id": "7", "sizes": ["28", "29", "30", "31", "32", "33"]}], "size_count": 6,
         "detail": [{"id": "21", "code": "LY25021", "price": 139, "size_count": 2,
                     "sizes": [{"id": "30", "group_id": "7"}, {"id": "31", "group_id": "7"}],
                     "detail": [{"color_id": "3", "color_name": "藏青", "size_id": "31", "quantity": 4}]},
                    {"id": "22", "code": "LY25022", "price": 139, "size_count": 2,
                     "sizes": [{"id": "28", "group_id": "7"}, {"id": "29", "group_id": "7"}],
                     "detail": [{"color_id": "3", "color_name": "藏青", "size_id": "28", "quantity": 1}]}]}]})")));
    sandbox().setOption("sale_outbound_outmode", "relate_distribute");
    sandbox().setOption("sale_outbound_relate_import_detail", "1");
    SaleOutboundDetailPageState page;
    runTask(page.initState(Row::parse(R"({"customer_id": "1", "customer_name": "杭州衣尚服饰店"})")));
    ASSERT_TRUE(page.editable);
    const auto line = [](const char *id, std::vector<const char *> sizes, const char *size) {
        Row entry = testsupport::jsonRow(R"({"price": 139, "detail": [{"color_id": "3", "color_name": "藏青", "quantity": 2}]})");
        entry["id"] = id;
        entry["size_count"] = sizes.size();
        entry["sizes"] = Row::array();
        for (const char *s : sizes)
            entry["sizes"].push_back(Row{{"id", s}, {"group_id", "7"}});
        entry["detail"][0]["size_id"] = size;
        return entry;
    };
    Row picked = Row::object();
    picked["21"] = line("21", {"30", "31"}, "30");
    picked["22"] = line("22", {"28", "29"}, "29");
    page.goods.setSelectedDatasMapData(picked);
    ASSERT_EQ(page.goods.lines().sizes()[0]["sizes"], sandbox::json::parse(R"(["30", "31", "28", "29"])"));
    nav.scriptResult(testsupport::jsonRow(R"({"id": "D1"})"));
    runTask(page.sourceBill()->select());
    ASSERT_EQ(page.dataItem["distribute_code"], "PH0001");
    EXPECT_EQ(page.goods.lines().sizes(), sandbox::json::parse(R"([{"id": "7", "sizes": ["28", "29", "30", "31", "32", "33"]}])"));
    EXPECT_EQ(page.goods.lines().sizeCount(), 6);
    EXPECT_EQ(page.goods.lines().entry("21")->at("detail")[0].value("size_ordidx", sandbox::json()), 4);
    EXPECT_EQ(page.goods.lines().entry("22")->at("detail")[0].value("size_ordidx", sandbox::json()), 1);
}

// A saved bill that comes without its size groups (the server sends none) has its group's order
// read like a new one's, and the columns taking that order is no change of the bill: leaving it
// asks nothing.
TEST_F(OutboundSizeGroupTest, ASavedBillWithoutItsGroupsTakesTheGroupsOrderUnchanged)
{
    ASSERT_TRUE(sandbox().loadEntity("sale_outbound", sandbox::json::parse(R"({"rows": [
        {"id": "X1", "code": "XS0001", "state": 0, "bill_date": "2026-12-17", "warehouse_id": "1", "warehouse_name": "总仓",
         "customer_id": "1", "customer_name": "杭州衣尚服饰店",
         "detail": [{"id": "21", "code": "LY25021", "price": 139, "size_count": 2,
                     "sizes": [{"id": "30", "group_id": "2"}, {"id": "31", "group_id": "2"}],
                     "detail": [{"color_id": "3", "color_name": "藏青", "size_id": "31", "quantity": 4}]},
                    {"id": "22", "code": "LY25022", "price": 139, "size_count": 2,
                     "sizes": [{"id": "28", "group_id": "2"}, {"id": "29", "group_id": "2"}],
                     "detail": [{"color_id": "3", "color_name": "藏青", "size_id": "28", "quantity": 1}]}]}]})")));
    SaleOutboundDetailPageState page;
    runTask(page.initState(Row::parse(R"({"id": "X1"})")));
    ASSERT_EQ(page.goods.lines().lineCount(), 2);
    const sandbox::json group = sandbox::json::parse(R"([{"id": "2", "sizes": ["28", "29", "30", "31", "32", "33"]}])");
    waitFor([&] { return page.goods.lines().sizes() == group; }, 20000);
    EXPECT_EQ(page.goods.lines().sizes(), group);
    EXPECT_EQ(page.goods.lines().entry("21")->at("detail")[0].value("size_ordidx", sandbox::json()), 4);
    EXPECT_EQ(page.goods.lines().entry("22")->at("detail")[0].value("size_ordidx", sandbox::json()), 1);
    EXPECT_FALSE(page.dataChanged);
}
