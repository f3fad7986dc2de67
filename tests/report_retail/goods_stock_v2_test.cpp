// The goods stock report against the sandbox: which stock item types a user and a route get, the
// queries and list filters per type and route, a failed read's type put back, the default
// shop/warehouse preset, the switch to the twin report, row taps, "明细" and the descriptions of a
// main-screen tab.
#include "report_retail/retail_fixture.h"

#include "pages/client/report/retail/goods_stock_v2_pages.h"
#include "pages/routes/route_table.h"
#include "utils/session/app_util.h"
#include "utils/http/http_util.h"
#include "widgets/grid/data_grid_view.h"
#include "widgets/list/list_grid.h"
#include "widgets/views/small_views.h"

#include <QComboBox>
#include <QLabel>
#include <QTableView>
#include "common/json_text.h"

using testsupport::jsonRow;

using namespace stock_report;
using testsupport::spin;

namespace {


// Tests the goods stock report in layers: first the plain functions that derive item types,
// queries and descriptions, then whole pages driven through their selector, buttons, cards and
// grid. Most tests walk a table of cases, each with its own permissions, route or description. The
// base fixture's page member owns the page under test, so the raw pointers returned by the open
// helpers die when it is reset. Permissions, configuration and user data must be set before a page
// opens, and cached copies cleared when a case needs them read again. Requests are logged by the
// sandbox and compared by method and body.
class GoodsStockV2Test : public RetailReportTest
{
protected:
    // The user info is static and outlives the test, so it is dropped here; otherwise a default
    // shop or warehouse from one test would be preset in the next.
    void TearDown() override
    {
        AppUtil::clientUserInfo.reset();
        RetailReportTest::TearDown();
    }
    // Waits until neither a first read nor a further page of rows is running, then gives the
    // widgets 30 ms to catch up. A timeout is recorded as a failure but does not stop the caller.
    void settle(RptGoodsStockV2Page *p)
    {
        EXPECT_TRUE(waitUntil([&] { return !p->stockState()->isLoading() && !p->stockState()->isLoadingMore(); }, 15000));
        spin(30);
    }
    // Returns null when the route gives no such page, so callers check before use. The default
    // width of 420 shows cards; the grid test passes 1300.
    RptGoodsStockV2Page *openStock(const QString &route, const Row &args = Row::object(), int width = 420)
    {
        auto *p = open<RptGoodsStockV2Page>(route, args, width);
        if (p)
            settle(p);
        return p;
    }
    // A page built from a description, shown as a route page would be.
    RptGoodsStockV2Page *openDecl(const GoodsStockV2Decl &decl, const Row &args = Row::object(), int width = 420)
    {
        // Ownership passes to page at once; p is just a typed view of it. The route string is the
        // same for all descriptions, since the description decides what the page does.
        auto *p = new RptGoodsStockV2Page(decl);
        page.reset(p);
        page->setRoute(QStringLiteral("/client_rpt_goods_stock_v2"), args);
        page->resize(width, 760);
        page->show();
        page->onReady();
        settle(p);
        return p;
    }
    // Leaves one method out of the log so the rest can be compared exactly, order included. The
    // callers drop the table disposals, which are not part of what they check.
    std::vector<std::string> sentWithout(const char *skip)
    {
        std::vector<std::string> sent = clientMethods();
        std::erase(sent, std::string(skip));
        return sent;
    }
    QStringList boxItems(RptGoodsStockV2Page *p)
    {
        QStringList out;
        for (int i = 0; i < p->itemTypeBox()->count(); ++i)
            out << p->itemTypeBox()->itemText(i);
        return out;
    }
};

} // namespace

TEST_F(GoodsStockV2Test, ItemTypesByPermissionAndRoute)
{
    // The expected ids are what the permissions grant, cut down to the kinds the route serves.
    struct Case {
        const char *perms;
        bool warehouses;
        bool shops;
        QList<int> ids;
    };
    const Case cases[] = {
        {R"({"isadmin":true})", true, true, {0, 1, 2}},
        {R"({})", true, true, {0}},
        {R"({"warehouse_stock":true})", true, true, {0, 1}},
        {R"({"shop_stock":true})", true, true, {0, 2}},
        {R"({"isadmin":false,"warehouse_stock":true,"shop_stock":true})", true, true, {0, 1, 2}},
        // The shop-only and warehouse-only routes offer only their kind.
        {R"({"isadmin":true})", false, true, {0, 2}},
        {R"({"isadmin":true})", true, false, {0, 1}},
        {R"({"shop_stock":true})", true, false, {0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.perms);
        QList<int> ids;
        // Type 0 is offered in each case, even without permissions. Type 1 needs warehouse_stock
        // and type 2 shop_stock, or isadmin for both. With shop_stock on a warehouse-only route
        // nothing but 0 remains: the grant is for a kind the route lacks.
        for (const ItemType &t : offeredItemTypes(jsonRow(c.perms), c.warehouses, c.shops))
            ids << t.id;
        EXPECT_EQ(ids, c.ids);
    }
    const QList<ItemType> all = offeredItemTypes(jsonRow(R"({"isadmin":true})"), true, true);
    EXPECT_EQ(all, (QList<ItemType>{{0, "全部"}, {1, "仓库"}, {2, "店铺"}}));
}

// The stock type picks the app_id, and the contain flags are those kinds that both the route
// serves and the chosen type includes. Type 0 on a shop-only route therefore yields contain_shop
// alone, the same flag as type 2 there.
TEST_F(GoodsStockV2Test, TheQueryAsksForTheKindsOfTheTypeOnTheRoute)
{
    struct Case {
        int stockType;
        bool warehouses;
        bool shops;
        int itemType;
        const char *query;
    };
    const Case cases[] = {
        {0, true, true, 0, "?stock_type=0&app_id=rpt_goods_stock_v2&contain_warehouse=true&contain_shop=true"},
        {0, true, true, 1, "?stock_type=0&app_id=rpt_goods_stock_v2&contain_warehouse=true"},
        {0, true, true, 2, "?stock_type=0&app_id=rpt_goods_stock_v2&contain_shop=true"},
        {1, true, true, 0, "?stock_type=1&app_id=rpt_goods_usable_stock_v2&contain_warehouse=true&contain_shop=true"},
        // Shop-only: 全部 asks for shops alone, never for warehouses.
        {0, false, true, 0, "?stock_type=0&app_id=rpt_goods_stock_v2&contain_shop=true"},
        {1, false, true, 2, "?stock_type=1&app_id=rpt_goods_usable_stock_v2&contain_shop=true"},
        {0, true, false, 0, "?stock_type=0&app_id=rpt_goods_stock_v2&contain_warehouse=true"},
        {1, true, false, 1, "?stock_type=1&app_id=rpt_goods_usable_stock_v2&contain_warehouse=true"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(stockQuery(GoodsStockV2Decl::forRoute(c.stockType, c.warehouses, c.shops), c.itemType), QString::fromLatin1(c.query));
    }
}

TEST_F(GoodsStockV2Test, DescriptionsReadFromJson)
{
    // When fails is set, the remaining columns are fillers and are not compared.
    struct Case {
        const char *json;
        bool fails;
        int stockType;
        const char *appId;
        const char *title;
        std::optional<bool> autoReload;
    };
    const Case cases[] = {
        // A usable-stock tab is the usable report, with its own permissions and result sets.
        {R"({"stockType":1})", false, 1, "rpt_goods_usable_stock_v2", "货品可用库存", std::nullopt},
        {R"({})", false, 0, "rpt_goods_stock_v2", "货品库存", std::nullopt},
        {R"({"stockType":null,"title":null,"autoReload":false})", false, 0, "rpt_goods_stock_v2", "货品库存", false},
        {R"({"title":"门店库存","autoReload":true,"initStockItemType":2})", false, 0, "rpt_goods_stock_v2", "门店库存", true},
        // Another stock type is kept and titled like the stock report.
        {R"({"stockType":5})", false, 5, "rpt_goods_stock_v2", "货品库存", std::nullopt},
        {R"({"stockType":"1"})", true, 0, "", "", std::nullopt},
        {R"({"containShop":1})", true, 0, "", "", std::nullopt},
        {R"({"title":3})", true, 0, "", "", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        if (c.fails) {
            // A value of the wrong JSON type is an error and is not converted: the text "1" is no
            // stock type and the number 1 is no flag. A null, by contrast, counts as absent and
            // takes the default.
            EXPECT_THROW(GoodsStockV2Decl::fromJson(jsonRow(c.json)), std::exception);
            continue;
        }
        const GoodsStockV2Decl d = GoodsStockV2Decl::fromJson(jsonRow(c.json));
        EXPECT_EQ(d.stockType, c.stockType);
        EXPECT_EQ(d.appId, QString::fromLatin1(c.appId));
        // The title is asked of the page state, not of the description, because the fallback for a
        // missing title depends on the stock type.
        EXPECT_EQ(RptGoodsStockV2PageState(d).title(), QString::fromUtf8(c.title));
        // Three outcomes are kept apart: true, false and not given. An explicit false must not
        // collapse into the absent case.
        EXPECT_EQ(d.autoReload, c.autoReload);
        EXPECT_FALSE(d.containShop);
        EXPECT_EQ(d.listApi, "rpt_goods_stock_v2.list");
    }
    // The main screen's tab builder goes through the description.
    std::unique_ptr<Page> tab(routes::getPageWidget(QStringLiteral("/client_rpt_goods_stock_v2"), jsonRow(R"({"stockType":1})")));
    // The cast checks that the route table builds this page class; the app id then shows that the
    // stockType in the arguments reached the description.
    auto *stock = qobject_cast<RptGoodsStockV2Page *>(tab.get());
    ASSERT_TRUE(stock);
    EXPECT_EQ(stock->stockState()->appId(), "rpt_goods_usable_stock_v2");
}

TEST_F(GoodsStockV2Test, EachRouteOpensWithItsQueriesAndListFilter)
{
    // The opening list is the full sequence of requests: permissions first, then the configuration
    // for the types they allow, then the rows if the page loads by itself.
    struct Case {
        const char *route;
        std::string appId;
        const char *perms;
        const char *args;
        std::vector<std::string> opening;
        const char *listFilter; // null: no load at opening
        QStringList types;
        const char *title;
        const char *switchText; // "" none
    };
    const Case cases[] = {
        {"/client_rpt_goods_stock_v2", "rpt_goods_stock_v2", R"({"isadmin":true})", "{}",
         {"app_user_perm.get", "rpt_goods_stock_ui_v2.get?stock_type=0&app_id=rpt_goods_stock_v2&contain_warehouse=true&contain_shop=true",
          "rpt_goods_stock_v2.list"},
         R"({"keywords":"","stock_item_type":0,"stock_type":0})", {"全部", "仓库", "店铺"}, "货品库存", "查看可用库存"},
        {"/client_rpt_goods_usable_stock_v2", "rpt_goods_usable_stock_v2", R"({"auto_reload":true,"stock":true,"shop_stock":true})",
         R"({"stock_item_type":2})",
         {"app_user_perm.get", "rpt_goods_stock_ui_v2.get?stock_type=1&app_id=rpt_goods_usable_stock_v2&contain_shop=true",
          "rpt_goods_stock_v2.list"},
         R"({"keywords":"","stock_item_type":2,"stock_type":1})", {"全部", "店铺"}, "货品可用库存", "查看库存"},
        // No auto_reload: nothing is listed; an unoffered type selects 全部.
        {"/client_rpt_goods_stock_v2", "rpt_goods_stock_v2", R"({"warehouse_stock":true})", R"({"stock_item_type":2})",
         {"app_user_perm.get", "rpt_goods_stock_ui_v2.get?stock_type=0&app_id=rpt_goods_stock_v2&contain_warehouse=true&contain_shop=true"},
         nullptr, {"全部", "仓库"}, "货品库存", ""},
        {"/rpt_shop_goods_stock_v2", "rpt_goods_stock_v2", R"({"isadmin":true})", "{}",
         {"app_user_perm.get", "rpt_goods_stock_ui_v2.get?stock_type=0&app_id=rpt_goods_stock_v2&contain_shop=true", "rpt_goods_stock_v2.list"},
         R"({"keywords":"","stock_item_type":0,"stock_type":0})", {"全部", "店铺"}, "货品库存", "查看可用库存"},
        {"/rpt_warehouse_goods_stock_v2", "rpt_goods_stock_v2", R"({"isadmin":true})", R"({"stock_item_type":1})",
         {"app_user_perm.get", "rpt_goods_stock_ui_v2.get?stock_type=0&app_id=rpt_goods_stock_v2&contain_warehouse=true",
          "rpt_goods_stock_v2.list"},
         R"({"keywords":"","stock_item_type":1,"stock_type":0})", {"全部", "仓库"}, "货品库存", "查看可用库存"},
        {"/rpt_shop_goods_usable_stock_v2", "rpt_goods_usable_stock_v2", R"({"isadmin":true})", "{}",
         {"app_user_perm.get", "rpt_goods_stock_ui_v2.get?stock_type=1&app_id=rpt_goods_usable_stock_v2&contain_shop=true",
          "rpt_goods_stock_v2.list"},
         R"({"keywords":"","stock_item_type":0,"stock_type":1})", {"全部", "店铺"}, "货品可用库存", "查看库存"},
        {"/rpt_warehouse_goods_usable_stock_v2", "rpt_goods_usable_stock_v2", R"({"isadmin":true})", "{}",
         {"app_user_perm.get", "rpt_goods_stock_ui_v2.get?stock_type=1&app_id=rpt_goods_usable_stock_v2&contain_warehouse=true",
          "rpt_goods_stock_v2.list"},
         R"({"keywords":"","stock_item_type":0,"stock_type":1})", {"全部", "仓库"}, "货品可用库存", "查看库存"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.route) + " " + c.perms);
        // The old page goes first, so anything it sends on closing falls before the log is
        // cleared. Cache and store are emptied too; otherwise permissions or configuration kept
        // from the previous case could be used and the expected requests would be missing.
        page.reset();
        clearCacheStoredData();
        testsupport::runTask(LocalStore::instance().clear());
        sandbox().setPerm("app_" + c.appId, jsonRow(c.perms));
        sandbox().clearRequests();
        RptGoodsStockV2Page *p = openStock(QString::fromLatin1(c.route), jsonRow(c.args));
        ASSERT_NE(p, nullptr);
        // Order matters here: the configuration query can only be built once the permissions have
        // told which types are offered.
        EXPECT_EQ(sentWithout("rpt_table.dispose"), c.opening);
        EXPECT_EQ(bodies("app_user_perm.get").at(0), Row({{"app_id", "app_" + c.appId}}));
        EXPECT_EQ(p->title(), QString::fromUtf8(c.title));
        EXPECT_EQ(boxItems(p), c.types);
        EXPECT_TRUE(p->itemTypeBox()->isVisible());
        // A hidden button is turned into an empty text, which matches the cases that expect no
        // switch.
        EXPECT_EQ(p->switchButton()->isVisible() ? p->switchButton()->text() : QString(), QString::fromUtf8(c.switchText));
        EXPECT_FALSE(p->addButton() && p->addButton()->isVisible());
        EXPECT_EQ(p->searchEdit()->placeholderText(), "货号、品名");
        const auto lists = bodies("rpt_goods_stock_v2.list");
        // Must leave the round before the body is looked at, since lists is empty and lists[0]
        // would be out of range.
        if (!c.listFilter) {
            EXPECT_TRUE(lists.empty());
            continue;
        }
        ASSERT_EQ(lists.size(), 1u);
        EXPECT_EQ(lists[0]["filter"].dump(), jsonRow(c.listFilter).dump());
        EXPECT_EQ(lists[0]["app_id"], c.appId);
        EXPECT_TRUE(lists[0]["extra"].is_null());
        // The goods with stock in every stock item and in the warehouses (all 8), in the shops (6:
        // neither holds 牛津纺长袖衬衫 or 高腰阔腿牛仔裤).
        const int type = lists[0]["filter"].value("stock_item_type", 0);
        // The count follows the type that was sent, not the route: type 2 gives 6 rows, types 0
        // and 1 give 8.
        EXPECT_EQ(p->stockState()->rowCount(), type == 2 ? 6 : 8);
    }
}

TEST_F(GoodsStockV2Test, ChoosingATypeAsksAgainAndReloadsWithIt)
{
    sandbox().setPerm("app_rpt_goods_stock_v2", jsonRow(R"({"isadmin":true})"));
    RptGoodsStockV2Page *p = openStock(QStringLiteral("/client_rpt_goods_stock_v2"));
    ASSERT_NE(p, nullptr);
    struct Step {
        int index;
        const char *ui;
        int itemType;
    };
    // The selected type chosen again asks and reloads too.
    const Step steps[] = {
        {2, "rpt_goods_stock_ui_v2.get?stock_type=0&app_id=rpt_goods_stock_v2&contain_shop=true", 2},
        {2, "rpt_goods_stock_ui_v2.get?stock_type=0&app_id=rpt_goods_stock_v2&contain_shop=true", 2},
        {1, "rpt_goods_stock_ui_v2.get?stock_type=0&app_id=rpt_goods_stock_v2&contain_warehouse=true", 1},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.ui);
        sandbox().clearRequests();
        QComboBox *box = p->itemTypeBox();
        box->setCurrentIndex(s.index);
        // setCurrentIndex does not emit activated, which Qt keeps for a user's choice, so the
        // signal is sent by hand. In the second step the index does not change at all, and the
        // signal alone has to cause the new query and reload.
        Q_EMIT box->activated(s.index);
        ASSERT_TRUE(waitUntil([&] { return !bodies("rpt_goods_stock_v2.list").empty(); }, 15000));
        settle(p);
        const auto sent = sentWithout("rpt_table.dispose");
        // Searched for rather than compared by position, because the order between configuration
        // and list is not what this test fixes.
        EXPECT_NE(std::find(sent.begin(), sent.end(), std::string(s.ui)), sent.end());
        EXPECT_EQ(bodies("rpt_goods_stock_v2.list").at(0)["filter"]["stock_item_type"], s.itemType);
        EXPECT_EQ(box->currentText(), box->itemText(s.index));
    }
}

// 仓库 chosen with the keys, its read refused: the selector shows 全部 again, the rows' type, and
// its configuration is asked for again; the one 仓库 asked for, answered late, is not taken (its
// sort entry never shows). 刷新 reads 全部.
TEST_F(GoodsStockV2Test, TheItemTypeOfAFailedReadGoesBackWithItsConfiguration)
{
    sandbox().setPerm("app_rpt_goods_stock_v2", jsonRow(R"({"isadmin":true})"));
    RptGoodsStockV2Page *p = openStock(QStringLiteral("/client_rpt_goods_stock_v2"));
    ASSERT_NE(p, nullptr);
    // Requests still running from the opening would disturb the answer counts and the fault order
    // set up below.
    ASSERT_TRUE(waitUntilNoRequestRuns());
    RptGoodsStockV2PageState *state = p->stockState();
    QComboBox *box = p->itemTypeBox();
    ASSERT_EQ(boxItems(p), (QStringList{"全部", "仓库", "店铺"}));
    ASSERT_EQ(box->currentText(), "全部");
    ASSERT_GT(state->rowCount(), 0);
    // The sort bar as the configuration in use lays it out.
    const auto sortEntries = [&] {
        // Without a sort bar the result is an empty text, so the entries can still be compared
        // before and after.
        QStringList names;
        if (p->orderBar())
            for (const QLabel *name : p->orderBar()->findChildren<QLabel *>(QStringLiteral("listOrderName")))
                names << name->text();
        return names.join(QLatin1Char('|')).toStdString();
    };
    const std::string sorts = sortEntries();
    // The held answer is the only one to carry this entry, so it must be absent beforehand; else
    // finding it later would prove nothing.
    ASSERT_EQ(sorts.find("仓库排序"), std::string::npos);

    const std::string all = "rpt_goods_stock_ui_v2.get?stock_type=0&app_id=rpt_goods_stock_v2&contain_warehouse=true&contain_shop=true";
    const std::string warehouses = "rpt_goods_stock_ui_v2.get?stock_type=0&app_id=rpt_goods_stock_v2&contain_warehouse=true";
    // The first configuration query is held back until release() is called. Error code 0 makes it
    // a successful answer with its own data, so only its lateness can keep it from being used.
    sandbox::Fault warehouseUi = sandbox::Fault::heldOnce();
    warehouseUi.errcode = 0;
    warehouseUi.data = jsonRow(R"({"orderby":[{"field":"warehouse_name","name":"仓库排序","order":0}]})");
    sandbox().setFault(sandbox::Server::Client, "rpt_goods_stock_ui_v2.get", warehouseUi);
    // Refuses just one read: the one for 仓库 fails, and the later 刷新 gets rows again.
    sandbox().setFault(sandbox::Server::Client, "rpt_goods_stock_v2.list", sandbox::Fault::refusedOnce("库存查询失败"));
    sandbox().clearRequests();
    // Taken before the key press, so the answers can be counted from here: +1 is the configuration
    // of 全部, +2 the held one of 仓库.
    const std::size_t uisAnswered = sandbox().answered("rpt_goods_stock_ui_v2.get");
    box->setFocus(Qt::TabFocusReason);
    // On the closed box, Down moves one entry, from 全部 to 仓库, and counts as a user's choice, so no
    // signal has to be emitted by hand.
    QTest::keyClick(box, Qt::Key_Down);
    // Said where the rows were, with 刷新 to read again.
    ASSERT_TRUE(waitUntil([&] { return p->emptyView()->label()->text() == "库存查询失败" && p->refreshButton()->isEnabled(); }, 15000));
    ASSERT_EQ(bodies("rpt_goods_stock_v2.list").size(), 1u);
    // The request did carry the new type; box and state fall back to 0 only after the refusal.
    EXPECT_EQ(bodies("rpt_goods_stock_v2.list")[0]["filter"]["stock_item_type"], 1);
    EXPECT_EQ(box->currentText(), "全部");
    EXPECT_EQ(state->selectedItemTypeId(), 0);
    // 全部's configuration asked for after 仓库's, and answered; then 仓库's lands.
    ASSERT_TRUE(waitUntil([&] { return sandbox().answered("rpt_goods_stock_ui_v2.get") == uisAnswered + 1; }, 15000));
    std::vector<std::string> uis;
    for (const std::string &m : clientMethods())
        if (m.starts_with("rpt_goods_stock_ui_v2.get"))
            uis.push_back(m);
    // Asked in this order but answered in reverse. A page that simply took the last answer would
    // end up with 全部 selected and the sort bar of 仓库.
    EXPECT_EQ(uis, (std::vector<std::string>{warehouses, all}));
    ASSERT_TRUE(sandbox().release(sandbox::Server::Client, "rpt_goods_stock_ui_v2.get"));
    ASSERT_TRUE(waitUntil([&] { return sandbox().answered("rpt_goods_stock_ui_v2.get") == uisAnswered + 2; }, 15000));
    ASSERT_TRUE(waitUntilNoRequestRuns());
    // The late answer needs time to be handled, or the sort bar would be compared before it could
    // have changed.
    spin(50);
    EXPECT_EQ(sortEntries(), sorts) << "the configuration of 仓库 was taken";

    sandbox().clearRequests();
    click(p->refreshButton());
    ASSERT_TRUE(waitUntil([&] { return !bodies("rpt_goods_stock_v2.list").empty(); }, 15000));
    settle(p);
    EXPECT_EQ(bodies("rpt_goods_stock_v2.list").at(0)["filter"]["stock_item_type"], 0);
    EXPECT_GT(state->rowCount(), 0);
    EXPECT_EQ(box->currentText(), "全部");
    EXPECT_EQ(sortEntries(), sorts);
}

TEST_F(GoodsStockV2Test, TheDefaultShopAndWarehouseArePresetByName)
{
    // The flags are the description's two preset switches; text and selections are what the filter
    // should hold right after opening.
    struct Case {
        const char *user;
        bool shop;
        bool warehouse;
        const char *args;
        const char *text;
        const char *selections;
    };
    const Case cases[] = {
        {R"({"default_customer_id":"3","default_customer_name":"西湖店","default_warehouse_id":"7","default_warehouse_name":"总仓"})", true,
         true, "{}", "店铺:西湖店;仓库:总仓",
         R"({"shops":[{"id":"3","abbrev":"西湖店","name":"西湖店"}],"warehouses":[{"id":"7","name":"总仓"}]})"},
        // Without a name the id is all there is to show.
        {R"({"default_customer_id":"3","default_warehouse_id":"7"})", true, true, "{}", "店铺:3;仓库:7",
         R"({"shops":[{"id":"3","abbrev":"","name":""}],"warehouses":[{"id":"7","name":""}]})"},
        // The route's text stays in front; the default shop replaces the route's shops.
        {R"({"default_customer_id":"3","default_customer_name":"西湖店"})", true, false,
         R"({"filterText":"品牌:岚曜","filterSelectedDatas":{"shops":[{"id":"9"}]}})", "品牌:岚曜;店铺:西湖店",
         R"({"shops":[{"id":"3","abbrev":"西湖店","name":"西湖店"}]})"},
        {R"({"default_customer_id":"","default_warehouse_id":"7","default_warehouse_name":"总仓"})", true, true, "{}", "仓库:总仓",
         R"({"warehouses":[{"id":"7","name":"总仓"}]})"},
        // Flags off: the defaults are not used.
        {R"({"default_customer_id":"3","default_warehouse_id":"7"})", false, false, "{}", "", "{}"},
        {nullptr, true, true, "{}", "", "{}"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // The page is removed before the user info changes, so the new defaults are read only by
        // the page opened next.
        page.reset();
        if (c.user)
            AppUtil::clientUserInfo = jsonRow(c.user);
        else
            AppUtil::clientUserInfo.reset();
        GoodsStockV2Decl d = GoodsStockV2Decl::forRoute(0, true, true);
        d.initFilterDefaultShop = c.shop;
        d.initFilterDefaultWarehouse = c.warehouse;
        // Makes the page list by itself whatever the permissions say, so the filter can be read
        // from exactly one request.
        d.autoReload = true;
        sandbox().clearRequests();
        RptGoodsStockV2Page *p = openDecl(d, jsonRow(c.args));
        ASSERT_NE(p, nullptr);
        // Parts are joined with a semicolon, the route's own text first: 品牌:岚曜 and the default
        // shop give 品牌:岚曜;店铺:西湖店.
        EXPECT_EQ(p->stockState()->filterText(), QString::fromUtf8(c.text));
        EXPECT_EQ(p->stockState()->filterSelectedDatas().dump(), jsonRow(c.selections).dump());
        const auto lists = bodies("rpt_goods_stock_v2.list");
        ASSERT_EQ(lists.size(), 1u);
        const Row shops = jsonRow(c.selections).value("shops", Row::array());
        if (!shops.empty()) {
            // The request carries bare ids where the selection holds whole records: the shop with
            // id 3 is sent as ["3"]. In the case with a route selection, shop 9 is gone from it as
            // well.
            EXPECT_EQ(lists[0]["filter"]["shops"], Row::array({shops[0]["id"]}));
        }
        if (*c.text) {
            // The bar may show more than the filter text, so it is only required to contain it.
            // Without a text the bar is not looked at.
            EXPECT_TRUE(p->filterBarText()->text().contains(QString::fromUtf8(c.text)));
        }
    }
}

TEST_F(GoodsStockV2Test, TheSwitchReplacesThePageWithTheFilterAndType)
{
    sandbox().setPerm("app_rpt_goods_stock_v2", jsonRow(R"({"isadmin":true})"));
    // Holds both what must cross over, the selected shop, its text and the type, and what must
    // not, the brand filter and the title.
    const Row args = jsonRow(R"({"stock_item_type":2,"filterText":"店铺:S01","filterSelectedDatas":{"shops":[{"id":"3","code":"S01","name":"西湖店"}]},
                               "filter":{"brand_id":"1"},"appTitle":"店铺库存"})");
    RptGoodsStockV2Page *p = openStock(QStringLiteral("/rpt_shop_goods_stock_v2"), args);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->title(), "店铺库存");
    ASSERT_TRUE(p->switchButton()->isVisible());
    // Goes through the real button, whose visibility was checked just before: this admin user may
    // see the twin report.
    click(p->switchButton());
    const auto calls = navCalls(QStringLiteral("pushReplacement"));
    ASSERT_EQ(calls.size(), 1u);
    // The twin for all stock items; the search text, the route filter and the title stay behind.
    EXPECT_EQ(calls[0].route, "/client_rpt_goods_usable_stock_v2");
    // Filter parts that were not set are sent as well, as false or empty objects. The type 2 goes
    // along because the twin route serves warehouses too and would otherwise open on 全部.
    EXPECT_EQ(calls[0].args.dump(),
              jsonRow(R"({"filterIsOr":false,"filterSelectedDatas":{"shops":[{"id":"3","code":"S01","name":"西湖店"}]},
                        "filterCustomSelectedDatas":{},"filterKeywordsMap":{},"filterText":"店铺:S01","stock_item_type":2})")
                  .dump());
}

TEST_F(GoodsStockV2Test, RowTapsOpenTheOneGoodsStockOfTheStockType)
{
    // One route of each stock type; the second is also limited to warehouses, yet its tap opens
    // the general usable-stock page.
    for (const char *route : {"/client_rpt_goods_stock_v2", "/rpt_warehouse_goods_usable_stock_v2"}) {
        SCOPED_TRACE(route);
        page.reset();
        // The navigation log outlives the page, so without this the second round would find the
        // first round's push at index 0.
        nav->clear();
        RptGoodsStockV2Page *p = openStock(QString::fromLatin1(route), jsonRow(R"({"stock_item_type":1})"));
        ASSERT_NE(p, nullptr);
        ASSERT_GT(p->stockState()->rowCount(), 0);
        QWidget *card = p->cardRow(0);
        ASSERT_TRUE(card);
        // The point lies near the card's top left corner.
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, 10));
        ASSERT_TRUE(waitUntil([&] { return !navCalls(QStringLiteral("push")).empty(); }, 5000));
        const auto calls = navCalls(QStringLiteral("push"));
        const bool usable = QString::fromLatin1(route).contains(QLatin1String("usable"));
        EXPECT_EQ(calls[0].route, usable ? "/client_rpt_one_goods_usable_stock_v2" : "/client_rpt_one_goods_stock_v2");
        const Row &a = calls[0].args;
        EXPECT_EQ(a["goods_id"], "1");
        EXPECT_EQ(a["goods_code"], "LY25001");
        EXPECT_EQ(a["item_type"], 1);
        EXPECT_EQ(a["rpttag"].get<std::string>(), toStd(p->stockState()->results().rpttag()));
        // The comparison above would also hold if both tags were empty, so an empty one is ruled
        // out separately.
        EXPECT_FALSE(a["rpttag"].get<std::string>().empty());
    }
    // A card template's action with its own parameters gets the type added.
    nav->clear();
    // Uses the page left by the last round of the loop, opened with item type 1; that is where the
    // added item_type of 1 comes from.
    auto *p = static_cast<RptGoodsStockV2Page *>(page.get());
    p->stockState()->onTapGoodsContent(jsonRow(R"({"goods_id":"2","x":1})"));
    ASSERT_EQ(navCalls(QStringLiteral("push")).size(), 1u);
    EXPECT_EQ(navCalls(QStringLiteral("push"))[0].args.dump(), jsonRow(R"({"goods_id":"2","x":1,"item_type":1})").dump());
}

TEST_F(GoodsStockV2Test, DetailShowsTheRowsColourBySizeTable)
{
    sandbox().setPerm("app_rpt_goods_stock_v2", jsonRow(R"({"isadmin":true})"));
    // The cases depend on their order: the second fetches the detail of goods 1, and the third
    // needs the same page still open to find it kept in the row.
    struct Case {
        const char *goodsId;
        const char *detailApi; // null: the demo configuration on the page already open
        bool asks;
        bool dialog;
    };
    const Case cases[] = {
        // The row carries its detail: no request.
        {"2", nullptr, false, true},
        // Fetched once, then kept in the row.
        {"1", nullptr, true, true},
        {"1", nullptr, false, true},
        // Another origin never gets the session: nothing is posted, no dialog.
        {"3", "http://other.example/rpt_goods_stock_detail.get", false, false},
        // No detail and no method: nothing happens.
        {"4", "", false, false},
    };
    // Read once before any case overrides it, so each variant starts from the unchanged demo
    // configuration and differs only in its detail method.
    const Row demoUi = testsupport::runTask(HttpUtil::apiClientPost(QStringLiteral("rpt_goods_stock_ui_v2.get")));
    RptGoodsStockV2Page *p = nullptr;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.goodsId) + " " + (c.detailApi ? c.detailApi : "demo"));
        // Reopens only for the first case or for a detail method of its own. Reopening for the
        // repeated goods 1 would read the rows again and lose the detail kept there.
        if (!p || c.detailApi) {
            Row ui = demoUi;
            if (c.detailApi)
                ui["detailApiUrl"] = c.detailApi;
            sandbox().setConfig("rpt_goods_stock_ui_v2.get", ui);
            page.reset();
            // The old configuration may be cached, and the page could then open without seeing the
            // detail method just set.
            clearCacheStoredData();
            testsupport::runTask(LocalStore::instance().clear());
            // The width must give the grid, because the button under test sits in its actions
            // column.
            p = openStock(QStringLiteral("/client_rpt_goods_stock_v2"), Row::object(), 1300);
            ASSERT_NE(p, nullptr);
            ASSERT_EQ(p->shownBody(), ListPage::Body::Grid);
            if (!c.detailApi)
                testsupport::saveScreenshot(page.get(), QStringLiteral("goods_stock_v2_grid_1300"));
        }
        DataGridView *grid = p->grid()->gridView();
        const int actions = grid->source()->columnIndexOf(QStringLiteral("-actions-"));
        ASSERT_GE(actions, 0);
        // The grid is made of several part views, so the one holding the actions column has to be
        // found before anything in it can be clicked.
        QTableView *view = grid->partView(grid->partOf(actions));
        int row = -1;
        // The row is found by its goods id, so the test does not depend on the sort order; if no
        // row matches, row stays -1 and the check below stops the test.
        for (int i = 0; i < p->stockState()->rowCount(); ++i)
            if (rowText(p->stockState()->datas()[size_t(i)], "goods_id") == QLatin1String(c.goodsId))
                row = i;
        ASSERT_GE(row, 0);
        sandbox().clearRequests();
        ui->dialogs.clear();
        // The answer must be waiting before the click, since the dialog asks for it as soon as it
        // opens.
        ui->dialogs.script(DialogAnswer::okay());
        const QList<QRect> rects = grid->cellButtonRects(row, actions);
        ASSERT_EQ(rects.size(), 1);
        // The rectangle is in the grid's coordinates while the event goes to the part's viewport,
        // so its centre is mapped over.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->viewport()->mapFrom(grid, rects[0].center()));
        // A dialog can be waited for; its absence cannot, so those cases let 300 ms pass before
        // the counts are compared.
        if (c.dialog)
            ASSERT_TRUE(waitUntil([&] { return !ui->dialogs.calls().empty(); }, 10000));
        else
            spin(300);
        // For goods 1 the count is 1 the first time and 0 the second, though both open the dialog.
        // The log was cleared in between, so the 0 shows that the row's own copy was used.
        EXPECT_EQ(sandbox().requests("rpt_goods_stock_detail.get").size(), c.asks ? 1u : 0u);
        EXPECT_EQ(ui->dialogs.calls().size(), c.dialog ? 1u : 0u);
        if (c.dialog) {
            EXPECT_EQ(ui->dialogs.calls()[0].title, "明细数据");
        }
        if (c.asks) {
            EXPECT_EQ(sandbox().requests("rpt_goods_stock_detail.get")[0].jsonBody()["goods_id"], "1");
        }
    }
}

TEST_F(GoodsStockV2Test, ScreensOfTheStockReport)
{
    sandbox().setPerm("app_rpt_goods_stock_v2", jsonRow(R"({"isadmin":true})"));
    // The page is kept by the fixture, so only success is checked here; openStock has already
    // waited for the rows that the picture should show.
    ASSERT_NE(openStock(QStringLiteral("/client_rpt_goods_stock_v2")), nullptr);
    shoot(QStringLiteral("goods_stock_v2"));
}
