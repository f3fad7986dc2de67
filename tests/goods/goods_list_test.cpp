// The goods list in its four roles against the sandbox: first requests, rights, manual loading,
// header, scan and filter-page round trips, card texts, bill shortcuts and picker results.
#include "goods_fixture.h"

#include "app/routes/register_pages.h"
#include "pages/client/goods/goods/goods_list_page.h"
#include "pages/main/main_page.h"
#include "pages/routes/route_table.h"
#include "utils/session/app_util.h"

#include <QFile>

using namespace goodstest;
using testsupport::runTask;

namespace {

// A piece of a JSON object without braces or outer commas; whoever splices it in adds those.
const char *kFlagsAll = R"("show_whole_price":true,"show_purchase_price":true)";

// Builds the complete text of a first-page request around `filter`, which must itself be a JSON
// object in text form. Bodies are compared as text, so the order of keys matters here and in the
// filters passed in.
std::string listBody(const std::string &filter)
{
    return R"({"filter":)" + filter +
           R"(,"limit":20,"offset":0,"reset":true,"rpttag":"","nocolumns":false,"from":"corvane","orderby":[],)"
           R"("outfields":[],"app_id":"goods"})";
}

// Returns an empty list while the state has no table config, so a comparison fails plainly instead
// of dereferencing null.
QStringList columnFields(const ListPageStateMixin &state)
{
    QStringList out;
    if (state.tableConfig())
        for (const Row &c : state.tableConfig()->dataColumns)
            out << rowText(c, "field");
    return out;
}

} // namespace

// Opens the list in each role and compares the whole body of its first request, so an added,
// missing or reordered key fails the test.
TEST_F(GoodsTest, GoodsListFirstRequestInEveryRole)
{
    // The filters show how the opener's arguments are turned into request keys: the report sends
    // `begin_date` as `created_begin` and leaves out the empty `end_date`, and the picker keeps
    // the opener's `state` of 1 as a number and turns `show_stock` off. Two rows come back each
    // time because the third goods is in state 0.
    struct Case {
        const char *name;
        int mode;
        bool keepAlive;
        const char *args;
        std::string filter;
        int rows;
    } cases[] = {
        {"goods page", 0, false, "{}",
         std::string("{") + kFlagsAll + R"(,"show_stock":true,"keywords":"","state":"1","order_type":"created_at_desc"})", 2},
        {"main tab", 0, true, "{}",
         std::string("{") + kFlagsAll + R"(,"show_stock":true,"keywords":"","state":"1","order_type":"created_at_desc"})", 2},
        {"report", 1, false, R"({"begin_date": "2024-01-01", "end_date": ""})",
         R"({"show_whole_price":false,"show_purchase_price":false,"show_stock":true,"created_begin":"2024-01-01","keywords":"","state":"1","order_type":"created_at_desc"})",
         2},
        {"one-goods picker", 0, false, R"({"openType": 1, "selectedItems": [], "filter": {"state": 1}, "onlySelect": true})",
         std::string(R"({"state":1,)") + kFlagsAll + R"(,"show_stock":false,"keywords":"","_type_":"select","order_type":"created_at_desc"})",
         2},
    };
    for (const Case &c : cases) {
        sandbox().clearRequests();
        GoodsListPageState state(c.mode, c.keepAlive);
        startAndWait(state, Row::parse(c.args));
        const auto sent = bodies("goods.list");
        // Exactly one request: a page that loads twice on opening fails here, and the index below
        // needs at least one.
        ASSERT_EQ(sent.size(), 1u) << c.name;
        EXPECT_EQ(sent[0].dump(), listBody(c.filter)) << c.name;
        EXPECT_EQ(state.rowCount(), c.rows) << c.name;
        // The rights are asked for under `app_goods`, though the list request itself names its app
        // `goods`.
        EXPECT_EQ(rowText(bodies("app_user_perm.get").at(0), "app_id"), "app_goods") << c.name;
    }
}

TEST_F(GoodsTest, GoodsListRoutesAreRegisteredWithTheirRoles)
{
    // Has to run before the lookups below, which read the route table.
    registerAllPages();
    struct Case {
        const char *route;
        int mode;
        bool keepAlive;
    } cases[] = {{"/client_goods_list", 0, false},
                 {"/client_main_goods", 0, true},
                 {"/client_report_goods_list", 1, false},
                 {"/client_report_goods_list_inner", 1, true}};
    for (const Case &c : cases) {
        auto build = routes::builderFor(QString::fromUtf8(c.route));
        ASSERT_TRUE(bool(build)) << c.route;
        // The test owns the built page, so it is deleted at the end of each round.
        std::unique_ptr<Page> page(build());
        // The builder gives a general Page; the cast proves that the route leads to the goods list
        // and gives access to its state.
        auto *goods = dynamic_cast<GoodsListPage *>(page.get());
        ASSERT_TRUE(goods) << c.route;
        EXPECT_EQ(goods->goodsState()->mode(), c.mode) << c.route;
        EXPECT_EQ(goods->goodsState()->keepAlive(), c.keepAlive) << c.route;
    }
    // The demo's app centre opens the brand and picture lists; the main page's 货品 tab is the
    // kept-alive goods list.
    QFile file(testsupport::fixturesDir() + QStringLiteral("/demo/apps.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::optional<Row> apps = parseJson(file.readAll());
    ASSERT_TRUE(apps);
    QStringList offered;
    // The apps are nested in groups, so the page routes are collected from each group's children.
    for (const Row &group : (*apps)["apps"])
        for (const Row &app : group["children"])
            offered << rowText(app, "app_page_name");
    // Each route must be both offered and registered: an app centre entry without a builder would
    // have no page to open.
    for (const char *route : {"/client_brand_list", "/client_goods_picture_list", "/client_goods_list"}) {
        EXPECT_TRUE(offered.contains(QString::fromUtf8(route))) << route;
        EXPECT_TRUE(bool(routes::builderFor(QString::fromUtf8(route)))) << route;
    }
    EXPECT_TRUE(MainPage::tabRoutes().contains(QStringLiteral("/client_main_goods")));
}

// Checks one set of rights in three places: the state's own flags, the filter of the next request,
// and the columns and card text shown.
TEST_F(GoodsTest, GoodsPricesAndColumnsFollowTheRights)
{
    // A price right counts only when it is the boolean true; the number 1 and the text "true"
    // leave both prices hidden. An administrator sees both, except in the report, which hides them
    // whatever the rights say. The picker keeps the prices but drops stock from the columns and
    // the card.
    struct Case {
        const char *name;
        int mode;
        const char *perm;
        const char *args;
        bool whole;
        bool purchase;
        QStringList columns;
        const char *subtitle;
    } cases[] = {
        {"admin", 0, R"({"isadmin": true})", "{}", true, true,
         {"code", "name", "stock", "unit_price", "whole_price", "purchase_price"},
         "货号: LY001    库存: 12\n吊牌价: 129.00    批发价: 59.00    采购价: 32.00"},
        {"wholesale only", 0, R"({"isadmin": false, "show_whole_price": true, "show_purchase_price": false})", "{}", true,
         false, {"code", "name", "stock", "unit_price", "whole_price"}, "货号: LY001    库存: 12\n吊牌价: 129.00    批发价: 59.00"},
        {"rights not exactly true", 0, R"({"isadmin": 1, "show_whole_price": "true", "show_purchase_price": 1})", "{}",
         false, false, {"code", "name", "stock", "unit_price"}, "货号: LY001    库存: 12\n吊牌价: 129.00"},
        {"report as admin", 1, R"({"isadmin": true})", "{}", false, false, {"code", "name", "stock", "unit_price"},
         "编号: LY001    吊牌价: 129.00\n品牌: 岚曜    分类: T恤"},
        {"picker", 0, R"({"isadmin": true})", R"({"openType": 1})", true, true,
         {"code", "name", "unit_price", "whole_price", "purchase_price"},
         "货号: LY001\n吊牌价: 129.00    批发价: 59.00    采购价: 32.00"},
    };
    for (const Case &c : cases) {
        // Set before the state is started, because the rights are looked up during the start.
        sandbox().setPerm("app_goods", Row::parse(c.perm));
        sandbox().clearRequests();
        GoodsListPageState state(c.mode, false);
        startAndWait(state, Row::parse(c.args));
        EXPECT_EQ(state.canShowWholePrice(), c.whole) << c.name;
        EXPECT_EQ(state.canShowPurchasePrice(), c.purchase) << c.name;
        // The rights are known after the first request: the next one carries them.
        state.searchTextSubmittedText(QString());
        // The start made the first request and the empty search makes the second. Waiting for
        // loading to end as well keeps the checks below from reading half-updated rows.
        ASSERT_TRUE(waitFor([&] { return bodies("goods.list").size() == 2 && !state.isLoading(); })) << c.name;
        const Row f = bodies("goods.list").back()["filter"];
        EXPECT_EQ(f["show_whole_price"], c.whole) << c.name;
        EXPECT_EQ(f["show_purchase_price"], c.purchase) << c.name;
        EXPECT_EQ(columnFields(state), c.columns) << c.name;
        ASSERT_GE(state.rowCount(), 1);
        // Also fixes the number formats: a stock of 12.0 reads "12" and a price of 129 reads
        // "129.00".
        EXPECT_EQ(state.itemSubTitle(state.datas()[0]), c.subtitle) << c.name;
    }
}

TEST_F(GoodsTest, GoodsCardTextsOfAbsentValues)
{
    GoodsListPageState report(1, false);
    // With this value for `state` the goods in state 0 are listed too, which gives 3 rows where
    // the default gives 2. The third row is needed for the tag check below.
    startAndWait(report, Row::parse(R"({"state": "^#_all_#^"})"));
    ASSERT_EQ(report.rowCount(), 3);
    EXPECT_EQ(report.itemTitle(report.datas()[0]), "圆领T恤  库存:12");
    EXPECT_EQ(report.itemTitle(report.datas()[1]), "牛仔裤");
    // A brand name of one space and a missing category name both read as not set.
    EXPECT_EQ(report.itemSubTitle(report.datas()[1]), "编号: LY002    吊牌价: 199.50\n品牌: 未设置    分类: 未设置");
    // value(0) gives a default tag when the list is empty, so a missing tag fails the comparison
    // instead of reading out of range.
    EXPECT_EQ(report.itemTrailingTags(report.datas()[2]).value(0).text, "未启用");

    GoodsListPageState goods(0, false);
    startAndWait(goods, Row::parse(R"({"state": "^#_all_#^"})"));
    // A stock of 0 shows no stock text.
    EXPECT_EQ(goods.itemSubTitle(goods.datas()[1]).section(QLatin1Char('\n'), 0, 0), "货号: LY002");
}

TEST_F(GoodsTest, GoodsManualLoadRules)
{
    // Either the user's setting or the option is enough to stop the first load, and `auto_reload`
    // from the opener overrides both. The last case sets both to manual and still loads.
    struct Case {
        const char *name;
        bool userManual;
        const char *option; // nullptr: not set
        const char *args;
        bool loads;
    } cases[] = {
        {"defaults", false, nullptr, "{}", true},
        {"user manual", true, nullptr, "{}", false},
        {"option manual", false, "true", "{}", false},
        {"option off", false, "false", "{}", true},
        {"auto_reload wins", true, "true", R"({"auto_reload": true})", true},
    };
    for (const Case &c : cases) {
        Row user = Row::object();
        user["id"] = "1";
        user["name"] = "演示";
        user["bill_goods_manual_load"] = c.userManual;
        // The account set's record of the user, as read at sign-in.
        AppUtil::clientUserInfo = user;
        // A null option leaves the sandbox as the previous cases left it. The two cases without an
        // option therefore come before those that set one, and each later case sets its own value.
        if (c.option)
            sandbox().setOption("goods_list_manual_load", Row::parse(c.option));
        sandbox().clearRequests();
        GoodsListPageState state(0, false);
        startAndWait(state, Row::parse(c.args));
        EXPECT_EQ(state.autoLoad(), c.loads) << c.name;
        // A manual list must send no list request at all, not merely show no rows.
        EXPECT_EQ(sandbox().requests("goods.list").size(), c.loads ? 1u : 0u) << c.name;
        // The rights are fetched either way: the add action shows for an administrator.
        EXPECT_EQ(sandbox().requests("app_user_perm.get").size(), 1u) << c.name;
        EXPECT_TRUE(state.showAddAction()) << c.name;
        if (!c.loads) {
            // A search is the user's own request to load, so it fetches even in manual mode. "LY"
            // matches LY001 and LY002, hence 2 rows.
            state.searchTextSubmittedText(QStringLiteral("LY"));
            ASSERT_TRUE(waitFor([&] { return sandbox().requests("goods.list").size() == 1 && !state.isLoading(); }));
            EXPECT_EQ(state.rowCount(), 2) << c.name;
        }
    }
}

// An ordinary page asks for the rights once, at the start. A kept-alive one asks again on each
// reload: the start and two reloads make 3 requests.
TEST_F(GoodsTest, GoodsKeptAliveAsksForRightsAtEveryReload)
{
    for (const bool keepAlive : {false, true}) {
        sandbox().clearRequests();
        GoodsListPageState state(0, keepAlive);
        startAndWait(state);
        runTask(state.reloadWithOverlay());
        runTask(state.reloadWithOverlay());
        EXPECT_EQ(sandbox().requests("app_user_perm.get").size(), keepAlive ? 3u : 1u);
        EXPECT_TRUE(state.canShowWholePrice());
    }
}

// One state goes through all the steps, so the picks add up and the order of the steps matters:
// the category check runs with the brand already chosen.
TEST_F(GoodsTest, GoodsHeaderPickersAndSeasonCaption)
{
    GoodsListPageState state(0, false);
    startAndWait(state);
    const Row &items = state.headerItems();
    QStringList ids;
    for (const Row &i : items)
        ids << rowText(i, "id");
    // The taps below go by position in this list: 1 is the category, 2 the brand, 3 the year and 4
    // the season. Moving an item means changing those indexes.
    EXPECT_EQ(ids, (QStringList{"warehouse_id", "category_id", "brand_id", "year_id", "season_id", "state", "order_type"}));

    // The brand picker opens by route; its row filters the list.
    Row brand = Row::object();
    brand["id"] = "1";
    brand["name"] = "岚曜";
    nav.scriptResult(brand);
    sandbox().clearRequests();
    runTask(state.tapHeaderItem(2));
    ASSERT_FALSE(nav.calls().empty());
    EXPECT_EQ(nav.calls().back().route, "/client_brand_list");
    // With no brand chosen yet, the picker is opened with the all-marker as its selected item, not
    // with an empty list.
    EXPECT_EQ(nav.calls().back().args.dump(), R"({"openType":1,"selectType":1,"selectedItems":["^#_all_#^"],"filter":{}})");
    EXPECT_EQ(rowText(state.headerItems()[2], "name"), "岚曜");
    EXPECT_EQ(rowText(bodies("goods.list").back()["filter"], "brand_id"), "1");
    // One goods of the two in state 1 has brand 1, which shows that the sandbox really applied the
    // filter.
    EXPECT_EQ(state.rowCount(), 1);

    // A header category wins over the filter page's.
    Row category = Row::object();
    category["id"] = "2";
    category["name"] = "裤";
    nav.scriptResult(category);
    runTask(state.tapHeaderItem(1));
    Row fromFilter = Row::object();
    fromFilter["category_id"] = "1";
    // The filter page answers with category 1 while the header holds 2; the request sent
    // afterwards must still say 2.
    nav.scriptResult(fromFilter);
    runTask(state.tapFilterButton());
    EXPECT_EQ(nav.calls().back().route, "/client_goods_filter");
    EXPECT_EQ(rowText(bodies("goods.list").back()["filter"], "category_id"), "2");

    // The season reads "货品季节" until cleared, then "全部季节".
    EXPECT_EQ(rowText(state.headerItems()[4], "name"), "货品季节");
    // An empty object is an answer that clears the choice, unlike no answer at all, which leaves
    // it alone.
    nav.scriptResult(Row::object());
    runTask(state.tapHeaderItem(4));
    EXPECT_EQ(rowText(state.headerItems()[4], "name"), "全部季节");
    // Going back from a picker changes nothing.
    const size_t before = bodies("goods.list").size();
    // No result is scripted for this tap, so the year picker returns nothing and no new list
    // request may follow.
    runTask(state.tapHeaderItem(3));
    EXPECT_EQ(bodies("goods.list").size(), before);
}

TEST_F(GoodsTest, GoodsScanSearchesTheBarcode)
{
    GoodsListPageState state(0, false);
    // The barcode scanned below belongs to a goods in state 0, which the default state filter
    // would leave out.
    startAndWait(state, Row::parse(R"({"state": "^#_all_#^"})"));
    sandbox().clearRequests();
    nav.scriptResult(Row("6903"));
    // Index 1 puts the scanned text under `barcode`, the same key that search type 1 gives in
    // GoodsSearchModes.
    runTask(state.scanIntoSearch(1));
    EXPECT_EQ(nav.calls().back().route, "/scanner");
    ASSERT_TRUE(waitFor([&] { return !bodies("goods.list").empty() && !state.isLoading(); }));
    const Row f = bodies("goods.list").back()["filter"];
    EXPECT_EQ(rowText(f, "barcode"), "6903");
    // The scanned text replaces the keyword search: the key must be absent, not just empty.
    EXPECT_FALSE(f.contains("keywords"));
    ASSERT_EQ(state.rowCount(), 1);
    EXPECT_EQ(rowText(state.datas()[0], "code"), "OLD01");
    // Nothing read: nothing changes.
    sandbox().clearRequests();
    // The one scripted result was used by the first scan, so this one comes back without a text.
    runTask(state.scanIntoSearch(1));
    EXPECT_TRUE(bodies("goods.list").empty());
}

TEST_F(GoodsTest, GoodsSearchModes)
{
    // Each search type sends its text under its own key. "LY" finds two goods by the start of
    // their number, "6902" one by barcode, and "牛仔" one by part of its name.
    struct Case {
        int mode;
        const char *text;
        const char *key;
        int rows;
    } cases[] = {{0, "LY", "code", 2}, {1, "6902", "barcode", 1}, {2, "牛仔", "keywords", 1}};
    for (const Case &c : cases) {
        GoodsListPageState state(0, false);
        startAndWait(state);
        sandbox().clearRequests();
        CommonInputBarResult r;
        // The type is taken by position, so `mode` in the table depends on the order of
        // goodsSearchTypes().
        r.itemType = MenuItemType::goodsSearchTypes().at(c.mode);
        r.text = QString::fromUtf8(c.text);
        state.searchTextSubmitted(r);
        ASSERT_TRUE(waitFor([&] { return !bodies("goods.list").empty() && !state.isLoading(); }));
        EXPECT_EQ(rowText(bodies("goods.list").back()["filter"], c.key), c.text);
        EXPECT_EQ(state.rowCount(), c.rows) << c.key;
    }
}

// Swiping a row offers bill shortcuts at the start and views of the goods at the end; which ones
// appear depends on the role and on the add rights.
TEST_F(GoodsTest, GoodsBillShortcutsFollowTheAddRights)
{
    // The sale return is refused here, so the goods page must show the sale and purchase shortcuts
    // without it.
    Row rights = Row::parse(R"({"app_sale_outbound_detail": true, "app_sale_inbound_return_detail": false,
                                "app_purchase_inbound_detail": true})");
    sandbox().setConfig("apps_user_perm_rule.get", rights);
    struct Case {
        const char *name;
        int mode;
        const char *args;
        QStringList start;
        QStringList end;
    } cases[] = {
        {"goods page", 0, "{}", {"销售", "采购"}, {"概况", "详情", "库存"}},
        {"report", 1, "{}", {}, {"概况", "库存"}},
        {"picker", 0, R"({"openType": 1})", {}, {"概况", "详情", "库存"}},
        {"only select", 0, R"({"openType": 1, "onlySelect": true})", {}, {}},
    };
    for (const Case &c : cases) {
        sandbox().clearRequests();
        GoodsListPageState state(c.mode, false);
        startAndWait(state, Row::parse(c.args));
        // startAndWait may return before this lookup has been sent, so its request is waited for
        // separately.
        ASSERT_TRUE(waitFor([&] { return !sandbox().requests("apps_user_perm_rule.get").empty(); }));
        EXPECT_EQ(bodies("apps_user_perm_rule.get").at(0).dump(),
                  R"({"app_ids":["app_sale_outbound_detail","app_sale_inbound_return_detail","app_purchase_inbound_detail"],"rule_id":"add"})");
        // The shortcuts are built from these rights; reading the actions before the reply is in
        // would give a list without them.
        ASSERT_TRUE(waitFor([&] { return !state.appAddPerms().empty(); })) << c.name;
        QStringList start, end;
        for (const auto &a : state.startSlidableActions(state.datas()[0]))
            start << a.label;
        for (const auto &a : state.slidableActions(state.datas()[0]))
            end << a.label;
        EXPECT_EQ(start, c.start) << c.name;
        EXPECT_EQ(end, c.end) << c.name;
        // The add action needs the goods page's mode and no `onlySelect`, so an ordinary picker
        // still has it although it offers no bill shortcuts.
        EXPECT_EQ(state.showAddAction(), c.mode == 0 && !rowBool(Row::parse(c.args), "onlySelect")) << c.name;
    }

    // The sale shortcut opens a new bill on this goods.
    GoodsListPageState state(0, false);
    startAndWait(state);
    ASSERT_TRUE(waitFor([&] { return !state.appAddPerms().empty(); }));
    // The first start action is the sale, as the labels checked above show. Pressing it passes the
    // id of the row it was built for.
    state.startSlidableActions(state.datas()[0]).at(0).onPressed();
    EXPECT_EQ(nav.calls().back().route, "/client_sale_outbound_detail");
    EXPECT_EQ(nav.calls().back().args.dump(), R"({"goods_id":"1","doSelectGoods":true})");
}

TEST_F(GoodsTest, GoodsOlderRightsReplyIsDropped)
{
    // The first lookup answers late with other rights; the second, newer one wins.
    sandbox::Fault slow;
    slow.data = Row::parse(R"({"app_sale_outbound_detail": false})");
    slow.delayMs = 600;
    // The fault answers one lookup and is then used up, so the second gets the configured rights
    // at once.
    slow.times = 1;
    sandbox().setFault(sandbox::Server::Client, "apps_user_perm_rule.get", slow);
    sandbox().setConfig("apps_user_perm_rule.get", Row::parse(R"({"app_sale_outbound_detail": true})"));
    GoodsListPageState state(0, false);
    startAndWait(state);
    // Searching reloads the list, and that sends the second rights lookup while the first is still
    // waiting for its delayed reply.
    state.searchTextSubmittedText(QStringLiteral("LY"));
    ASSERT_TRUE(waitFor([&] { return sandbox().requests("apps_user_perm_rule.get").size() == 2 && !state.isLoading(); }));
    ASSERT_TRUE(waitFor([&] { return !state.appAddPerms().empty(); }));
    // Outlasts the 600 ms delay, so the old reply has had time to arrive. Without this wait the
    // check below would pass even if that reply overwrote the newer rights.
    QTest::qWait(900);
    EXPECT_EQ(state.appAddPerms().dump(), R"({"app_sale_outbound_detail":true})");
}

// The same tap leads to the record in the goods page and to the overview in the report. Both get
// the row's id and the list's change token, which ties the opened page to this list.
TEST_F(GoodsTest, GoodsTapOpensRecordOrOverview)
{
    struct Case {
        int mode;
        const char *route;
    } cases[] = {{0, "/client_goods_detail"}, {1, "/client_goods_overview_page"}};
    for (const Case &c : cases) {
        nav.clear();
        GoodsListPageState state(c.mode, false);
        startAndWait(state);
        state.tapItem(0);
        // The push may come after tapItem returns, so the call is waited for before back() is
        // used.
        ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
        EXPECT_EQ(nav.calls().back().route, c.route);
        EXPECT_EQ(rowText(nav.calls().back().args, "id"), "1");
        EXPECT_EQ(rowText(nav.calls().back().args, "_fromState"), state.detailChangeToken());
    }
}

TEST_F(GoodsTest, GoodsPickerResults)
{
    // With `onlySelect` a tap on row 1 returns that goods at once, id "2", without a confirm. With
    // `selectType` 1 the result comes on going back: the goods already selected by the opener if
    // nothing was tapped, or an empty map when nothing is selected.
    struct Case {
        const char *args;
        std::vector<int> taps;
        bool confirm;
        const char *resultId; // "{}": the empty map
    } cases[] = {
        {R"({"openType": 1, "selectedItems": [], "filter": {"state": 1}, "onlySelect": true})", {1}, false, "2"},
        {R"({"openType": 1, "selectType": 1, "selectedItems": ["1"], "filter": {}})", {}, true, "1"},
        {R"({"openType": 1, "selectType": 1, "selectedItems": [], "filter": {}})", {}, true, "{}"},
    };
    for (const Case &c : cases) {
        nav.clear();
        GoodsListPageState state(0, false);
        startAndWait(state, Row::parse(c.args));
        for (int t : c.taps)
            state.tapItem(t);
        if (c.confirm)
            state.goBack();
        // Fatal, because back() on an empty list of calls is undefined.
        ASSERT_FALSE(nav.calls().empty()) << c.args;
        const auto &pop = nav.calls().back();
        EXPECT_EQ(pop.kind, "pop");
        // An empty selection must still pop a result: an empty map tells the opener to clear its
        // choice, while no result would mean that nothing changed.
        ASSERT_TRUE(pop.result) << c.args;
        if (std::string(c.resultId) == "{}") {
            EXPECT_EQ(pop.result->dump(), "{}");
            // The empty map has no id or other keys to check.
            continue;
        }
        EXPECT_EQ(rowText(*pop.result, "id"), c.resultId);
        // The row must come back with the fields an opener shows, not just its id. A missing
        // `avatar_url` is accepted, as the second goods has none in the seeded rows.
        for (const char *key : {"code", "name", "unit_price", "avatar_url"})
            EXPECT_TRUE(pop.result->contains(key) || std::string(key) == "avatar_url") << key;
    }
}
