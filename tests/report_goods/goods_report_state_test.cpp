// The goods report states against the sandbox: every page's first request (body keys in order),
// presets, the shared sort memory, header choices and pickers, the stock item choice, the
// structure levels, and the mends of the list's opening.
#include "goods_report_fixture.h"

#include "utils/session/local_store.h"

using namespace goodsreporttest;

namespace {

using StateFn = std::function<ListPageStateMixin *()>;

// These makers return a function, so a case table can hold a page without opening it. Each call
// creates a new state that the caller owns and must delete.
StateFn rank() { return [] { return static_cast<ListPageStateMixin *>(new ReportPageState(GoodsReports::salesRankDecl())); }; }
StateFn pfRank() { return [] { return static_cast<ListPageStateMixin *>(new ReportPageState(GoodsReports::pfSalesRankDecl())); }; }
StateFn stock(const char *kind)
{
    // The lambda keeps the pointer, not a copy of the text, so kind must outlive the function. The
    // callers pass string literals.
    return [kind] { return static_cast<ListPageStateMixin *>(new RptGoodsStockPageState(QString::fromLatin1(kind))); };
}
StateFn oneItem(const char *kind)
{
    return [kind] { return static_cast<ListPageStateMixin *>(new OneItemGoodsStockPageState(QString::fromLatin1(kind))); };
}
StateFn goodsList() { return [] { return static_cast<ListPageStateMixin *>(new RptGoodsListPageState()); }; }
StateFn structure() { return [] { return static_cast<ListPageStateMixin *>(new RptGoodsStructureAnalysePageState()); }; }

// The columns the goods list asks for, in the order they are sent. The other pages here send an
// empty outfields.
const char *const kOutfields = R"(["id","code","name","brand_name","category_name","unit_price","avatar_url"])";

} // namespace

// Bodies are compared as text, so a key that moves within the filter fails here as surely as a
// wrong value.
TEST_F(GoodsReportTest, FirstRequestOfEveryPage)
{
    struct Case {
        const char *name;
        StateFn state;
        const char *method;
        const char *args;
        std::string body;
        const char *title;
    };
    // Route arguments are not simply copied into the filter. For the ranking, shop_mode 0 goes out
    // as -1, shop_code is not sent, and a begin_date inside the route's filter is dropped while
    // its brand_id stays. The shop stock page prefers shop_id and falls back to customer_id; the
    // warehouse page ignores shop_id. A structure page below the first level adds its parents'
    // values, here year 2025, and the "all" state sends no state key.
    const QList<Case> cases = {
        {"list", goodsList(), "rpt_goods.list", "{}", listBody(R"({"keywords":""})", true, R"([{"field":"code","order":1}])", kOutfields), "货品报表"},
        // The route's warehouse stays: the report has no warehouse choice of its own to replace it.
        {"list warehouse", goodsList(), "rpt_goods.list", R"({"filter":{"warehouse_id":"1","brand_id":"2"},"state":"0"})",
         listBody(R"({"warehouse_id":"1","brand_id":"2","keywords":""})", true, R"([{"field":"code","order":1}])", kOutfields), "货品报表"},
        {"rank", rank(), "rpt_goods_sales_rank.list", "{}", listBody(R"({"keywords":"","date_type":"today","shop_mode":-1,"order_type":"quantity_desc"})"),
         "货品零售排名"},
        {"rank presets", rank(), "rpt_goods_sales_rank.list",
         R"({"date_type":"","shop_mode":2,"shop_id":"8","shop_code":"MD02","supplier_id":"3","appTitle":"排名"})",
         listBody(R"({"keywords":"","date_type":"","shop_mode":2,"shop_id":"8","supplier_id":"3","order_type":"quantity_desc"})"), "排名"},
        {"rank custom", rank(), "rpt_goods_sales_rank.list", R"({"date_type":"custom","begin_date":"2026-12-01","end_date":"2026-12-31","shop_mode":0})",
         listBody(R"({"begin_date":"2026-12-01","end_date":"2026-12-31","keywords":"","date_type":"custom","shop_mode":-1,"order_type":"quantity_desc"})"),
         "货品零售排名"},
        {"rank filter date", rank(), "rpt_goods_sales_rank.list", R"({"filter":{"begin_date":"2020-01-01","brand_id":"1"}})",
         listBody(R"({"brand_id":"1","keywords":"","date_type":"today","shop_mode":-1,"order_type":"quantity_desc"})"), "货品零售排名"},
        // The shop 解放路店 (7) took 24 圆领纯棉T恤 on XS0003 (12 Dec), within the seven days.
        {"pf rank", pfRank(), "rpt_goods_pf_sales_rank.list", R"({"customer_id":"7","shop_mode":2,"date_type":"7days"})",
         listBody(R"({"keywords":"","date_type":"7days","customer_id":"7","order_type":"quantity_desc"})", false), "货品批发销售排名"},
        {"stock", stock(""), "rpt_goods_stock.list", R"({"appTitle":"别的","shop_id":"1"})",
         listBody(R"({"stock_item":"","perm_id":"rpt_goods_stock","keywords":"","order_type":"quantity_desc"})"), "库存分布报表"},
        {"stock shop", stock("shop"), "rpt_goods_stock.list", R"({"shop_id":"7","customer_id":"8","goods_id":"1"})",
         listBody(R"({"stock_item":"shop","perm_id":"rpt_shop_goods_stock","keywords":"","shop_id":"7","order_type":"quantity_desc","goods_id":"1"})"),
         "店铺库存报表"},
        {"stock shop by customer", stock("shop"), "rpt_goods_stock.list", R"({"customer_id":"8"})",
         listBody(R"({"stock_item":"shop","perm_id":"rpt_shop_goods_stock","keywords":"","shop_id":"8","order_type":"quantity_desc"})"), "店铺库存报表"},
        {"stock warehouse", stock("warehouse"), "rpt_goods_stock.list", R"({"warehouse_id":"2","shop_id":"1"})",
         listBody(R"({"stock_item":"warehouse","perm_id":"rpt_warehouse_goods_stock","keywords":"","warehouse_id":"2","order_type":"quantity_desc"})"),
         "仓库库存报表"},
        {"one warehouse", oneItem("warehouse"), "rpt_one_item_goods_stock.list", R"({"stock_item_id":"1","stock_item_code":"CK01","stock_item_name":"总仓"})",
         listBody(R"({"stock_item":"warehouse","stock_item_id":"1","perm_id":"rpt_one_warehouse_goods_stock","keywords":"","order_type":"quantity_desc"})"),
         "单仓库库存报表"},
        {"one shop", oneItem("shop"), "rpt_one_item_goods_stock.list", R"({"goods_id":"4","appTitle":"某店"})",
         listBody(R"({"stock_item":"shop","stock_item_id":"","perm_id":"rpt_one_shop_goods_stock","keywords":"","order_type":"quantity_desc","goods_id":"4"})"),
         "某店"},
        {"structure", structure(), "rpt_goods_structure_analyse.list", R"({"appTitle":"x"})", listBody(R"({"target":"year","keywords":"","state":"1"})"),
         "货品结构分析"},
        {"structure below", structure(), "rpt_goods_structure_analyse.list",
         R"({"targetId":"season","targetTitle":"季节","analyseItemsIndex":1,"selectedAnalyseItems":[{"id":"year","title":"年份","selected":true},{"id":"season","title":"季节","selected":true}],"parentParams":[{"id":"year","value":"2025","title":"年份"}],"state":"^#_all_#^"})",
         listBody(R"({"target":"season","year":"2025","keywords":""})"), "货品结构-2025"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The sandbox goes on recording from case to case; without this the count of one body
        // below would include earlier pages.
        sandbox().clearRequests();
        // Takes ownership of the new state, which is destroyed at the end of the round, before the
        // next page is made.
        std::unique_ptr<ListPageStateMixin> state(c.state());
        state->start(Row::parse(c.args), 500);
        settle(*state);
        const std::vector<Row> bodies = sent(c.method);
        // Exactly one request: a page that loaded once with defaults and again with its presets
        // would fail here.
        ASSERT_EQ(bodies.size(), 1u);
        EXPECT_EQ(bodies[0].dump(), c.body);
        // Opening a report must not look up permissions separately; the stock pages send their
        // perm_id inside the list filter.
        EXPECT_TRUE(sandbox().requests("app_user_perm.get").empty());
        EXPECT_EQ(state->appTitle(), QString::fromUtf8(c.title));
        // The filter must also match demo rows, so a body that is accepted but finds nothing
        // fails.
        EXPECT_GT(state->rowCount(), 0);
    }
}

// The header's make-up depends on two inputs, the interface in use and the route's presets, so the
// labels are compared as a whole list, including their order.
TEST_F(GoodsReportTest, RankingHeaderFollowsPresetsAndTheInterface)
{
    struct Case {
        bool reportUi;
        const char *args;
        QStringList labels;
    };
    // On the report interface the shop item is absent (ten labels instead of eleven) until the
    // route presets a shop, which then shows as 店铺:MD01. In the last case the shop and the region
    // come with ids but without a code or name, and their labels are empty instead of falling back
    // to 全部店铺 and 全部区域.
    const QList<Case> cases = {
        {false, "{}", {"今天", "全部", "全部区域", "全部店铺", "全部货品", "全部供应商", "按数量排序", "全部分类", "全部品牌", "全部年份", "货品季节"}},
        {true, "{}", {"今天", "全部", "全部区域", "全部货品", "全部供应商", "按数量排序", "全部分类", "全部品牌", "全部年份", "货品季节"}},
        {true, R"({"shop_id":"1","shop_code":"MD01","shop_mode":1,"date_type":"month"})",
         {"本月", "自营店铺", "全部区域", "店铺:MD01", "全部货品", "全部供应商", "按数量排序", "全部分类", "全部品牌", "全部年份", "货品季节"}},
        {false, R"({"shop_id":"1","supplier_id":"2","supplier_code":"G002","region_id":"1"})",
         {"今天", "全部", "", "", "全部货品", "G002", "按数量排序", "全部分类", "全部品牌", "全部年份", "货品季节"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args);
        // SetUp clears the sort memory once per test, not per round; here each header must start
        // from 按数量排序.
        testsupport::runTask(LocalStore::instance().remove(QStringLiteral("__list_order_type_")));
        // Set before the state is built and started, so that the header is made for this
        // interface.
        useReportInterface(c.reportUi);
        ReportPageState state(GoodsReports::salesRankDecl());
        state.start(Row::parse(c.args), 500);
        settle(state);
        QStringList labels;
        for (const Row &item : state.headerItems())
            labels << rowText(item, "name");
        EXPECT_EQ(labels, c.labels);
    }
    // On the report interface the preset shop can be dropped again: 全部店铺 sends no shop_id.
    useReportInterface(true);
    ReportPageState state(GoodsReports::salesRankDecl());
    state.start(Row::parse(R"({"shop_id":"1","shop_code":"MD01"})"), 500);
    settle(state);
    sandbox().clearRequests();
    // Item 3 is the shop, which is in the header only because of the preset; option 0 is 全部店铺.
    state.chooseHeaderOption(3, 0);
    settle(state);
    ASSERT_FALSE(sent("rpt_goods_sales_rank.list").empty());
    // back() is the latest request, the one sent after the choice.
    EXPECT_FALSE(sent("rpt_goods_sales_rank.list").back()["filter"].contains("shop_id"));
}

// The reports share one stored sort. The steps build on each other: the ranking's choice must
// survive pages that cannot use it, and the stock report's choice then replaces it.
TEST_F(GoodsReportTest, SortChoiceTravelsOnlyBetweenPagesWithThatSort)
{
    ReportPageState rankState(GoodsReports::salesRankDecl());
    rankState.start(Row::object(), 500);
    settle(rankState);
    // Item 6 is the sort, after the date, shop mode, region, shop, goods and supplier.
    rankState.chooseHeaderOption(6, 1); // 按金额升序
    settle(rankState);
    EXPECT_EQ(LocalStore::instance().value(QStringLiteral("__list_order_type_")), "sales_amount_asc");

    // Pages without a sort item leave it where it is.
    for (StateFn make : {goodsList(), structure()}) {
        std::unique_ptr<ListPageStateMixin> other(make());
        other->start(Row::object(), 500);
        settle(*other);
        EXPECT_EQ(LocalStore::instance().value(QStringLiteral("__list_order_type_")), "sales_amount_asc");
    }

    // The wholesale ranking has that sort: it opens with it.
    sandbox().clearRequests();
    ReportPageState pf(GoodsReports::pfSalesRankDecl());
    pf.start(Row::object(), 500);
    settle(pf);
    // The first request is checked, not the last: the stored sort must be in place when the page
    // opens, not applied by a second load.
    EXPECT_EQ(sent("rpt_goods_pf_sales_rank.list")[0]["filter"]["order_type"], "sales_amount_asc");
    // The wholesale header has its sort at 5, one place earlier than the retail ranking.
    EXPECT_EQ(rowText(pf.headerItems()[5], "name"), QStringLiteral("按金额升序"));

    // The stock report has not: it keeps its own first sort, then stores its choice.
    sandbox().clearRequests();
    // The extra parentheses are needed: with a plain QString() the line would declare a function
    // and not a state.
    RptGoodsStockPageState stockState((QString()));
    stockState.start(Row::object(), 500);
    settle(stockState);
    // The memory still holds sales_amount_asc here, which is not one of this report's sorts, so it
    // must be passed over and not sent.
    EXPECT_EQ(sent("rpt_goods_stock.list")[0]["filter"]["order_type"], "quantity_desc");
    EXPECT_EQ(rowText(stockState.headerItems()[1], "name"), QStringLiteral("按数量排序"));
    stockState.chooseHeaderOption(1, 5); // 名称升序
    settle(stockState);

    sandbox().clearRequests();
    OneItemGoodsStockPageState one(QStringLiteral("shop"));
    one.start(Row::object(), 500);
    settle(one);
    // The one-item report knows name_asc, so it opens with the choice just made on the stock
    // report, in the request as well as in the label.
    EXPECT_EQ(sent("rpt_one_item_goods_stock.list")[0]["filter"]["order_type"], "name_asc");
    EXPECT_EQ(rowText(one.headerItems()[0], "name"), QStringLiteral("名称升序"));
}

TEST_F(GoodsReportTest, StockDropdownAndPickersChangeTheNextRequest)
{
    RptGoodsStockPageState state((QString()));
    state.start(Row::object(), 500);
    settle(state);
    // Four rows without a stock item; the choice of 仓库库存 below brings this down to two, which
    // shows that the filter takes effect on the server side and is not merely sent.
    EXPECT_EQ(state.rowCount(), 4);

    // 仓库库存: the drop-down's value replaces the empty stock_item of the fixed filter.
    sandbox().clearRequests();
    state.chooseHeaderOption(0, 1);
    settle(state);
    EXPECT_EQ(sent("rpt_goods_stock.list").back()["filter"]["stock_item"], "warehouse");
    EXPECT_EQ(state.rowCount(), 2);

    // The goods picker: a record sets code and id; an empty map resets; nothing changes nothing.
    struct Step {
        // The picker has three outcomes: a record is a choice, an empty map clears the choice, and
        // no value means it was closed.
        std::optional<Row> answer;
        const char *label;
        bool reloads;
        const char *goodsId; // nullptr: not sent
    };
    // The order matters: the closed picker must keep the label and id of the step before it, and
    // the reset needs a choice to remove. goodsId is compared only in steps that reload.
    const QList<Step> steps = {
        {Row::parse(R"({"id":"3","code":"LY25003","name":"衬衫"})"), "LY25003", true, "3"},
        {std::nullopt, "LY25003", false, "3"},
        {Row::object(), "全部货品", true, nullptr},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.label);
        sandbox().clearRequests();
        // Clears the earlier navigation so that calls()[0] belongs to this step.
        nav.clear();
        // The answer has to be waiting before the tap, because the tap opens the picker and runs
        // through to its result.
        nav.scriptResult(s.answer);
        testsupport::runTask(state.tapHeaderItem(2));
        settle(state);
        ASSERT_EQ(nav.calls().size(), 1u);
        EXPECT_EQ(nav.calls()[0].route, QStringLiteral("/client_goods_list"));
        EXPECT_TRUE(rowBool(nav.calls()[0].args, "onlySelect"));
        EXPECT_EQ(rowText(state.headerItems()[2], "name"), QString::fromUtf8(s.label));
        EXPECT_EQ(sent("rpt_goods_stock.list").size(), s.reloads ? 1u : 0u);
        if (s.reloads) {
            const Row f = sent("rpt_goods_stock.list").back()["filter"];
            // After a reset the key must be gone altogether, not sent with an empty value.
            EXPECT_EQ(f.contains("goods_id"), s.goodsId != nullptr);
            if (s.goodsId) {
                EXPECT_EQ(f["goods_id"], s.goodsId);
            }
        }
    }
}

TEST_F(GoodsReportTest, OneItemPickerChangesTheStockItemAndReloads)
{
    // The route presets shop 7, which the picker must receive as its selected item and the next
    // request must no longer carry.
    OneItemGoodsStockPageState state(QStringLiteral("shop"));
    state.start(Row::parse(R"({"stock_item_id":"7","stock_item_code":"MD01","stock_item_name":"解放路店"})"), 500);
    settle(state);
    // A sort other than the default quantity_desc, since otherwise a sort lost in the pick would
    // go unnoticed.
    state.chooseHeaderOption(0, 0); // 按金额降序 stays through the pick
    settle(state);

    sandbox().clearRequests();
    nav.scriptResult(Row::parse(R"({"id":"8","code":"MD02","name":"湖滨银泰店"})"));
    testsupport::runTask(state.chooseStockItem());
    settle(state);
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].route, QStringLiteral("/client_shop_list"));
    // The picker gets the current shop as a list of ids and is opened for selection only, with a
    // state filter of its own.
    EXPECT_EQ(nav.calls()[0].args.dump(), R"({"openType":1,"selectedItems":["7"],"filter":{"state":1},"onlySelect":true})");
    EXPECT_EQ(state.currentItemCode, QStringLiteral("MD02"));
    const std::vector<Row> bodies = sent("rpt_one_item_goods_stock.list");
    // One pick, one reload: the new item and the kept sort travel in the same request.
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0]["filter"]["stock_item_id"], "8");
    EXPECT_EQ(bodies[0]["filter"]["order_type"], "amount_desc");

    // Closing the picker changes nothing and sends nothing.
    sandbox().clearRequests();
    // No answer is scripted this time, which stands for closing the picker.
    testsupport::runTask(state.chooseStockItem());
    EXPECT_TRUE(sent("rpt_one_item_goods_stock.list").empty());
    EXPECT_EQ(state.currentItemId, QStringLiteral("8"));
}

// The stock tables of a row are loaded at its first unfolding and kept while it is folded. A
// failed load is not kept, and a new list drops what was loaded.
TEST_F(GoodsReportTest, UnfoldFoldUnfoldAsksForTheStockOnce)
{
    OneItemGoodsStockPageState state(QStringLiteral("shop"));
    state.start(Row::parse(R"({"stock_item_id":"8"})"), 500);
    settle(state);
    ASSERT_GT(state.rowCount(), 1);
    // Three toggles leave the row unfolded, with the third showing the stock from the first.
    for (int i = 0; i < 3; ++i)
        testsupport::runTask(state.toggleFold(0));
    const std::vector<Row> bodies = sent("one_goods_stock.get");
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0].dump(), R"({"goods_id":"1","stock_type":2,"stock_item_id":"8"})");
    EXPECT_TRUE(state.isUnfolded(0));
    // The fold state is also written into the row itself, and both must agree.
    EXPECT_TRUE(rowIsTrue(state.datas()[0], "__unfolded__"));
    // The reply by stock item: one group per item, the sizes' stock summed; the stock of the shop
    // asked for only (湖滨银泰店 holds 33 of LY25001 in the demo's stock ledger).
    const Rows groups = state.itemGroupsOf(0);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(rowText(groups[0], "stock_item_name"), QStringLiteral("湖滨银泰店"));
    EXPECT_EQ(rowText(groups[0], "stock"), QStringLiteral("33"));

    // A failed load unfolds without tables and tries again at the next unfolding.
    sandbox().setFault(sandbox::Server::Client, "one_goods_stock.get", errorFault("库存读取失败"));
    testsupport::runTask(state.toggleFold(1));
    EXPECT_TRUE(state.isUnfolded(1));
    // Unfolded but without stock: the pointer is null after a failure, and whoever draws the row
    // must allow for that.
    EXPECT_EQ(state.stockOf(1), nullptr);
    EXPECT_TRUE(ui.overlay.toasts().contains(QStringLiteral("库存读取失败")));
    sandbox().clearFaults();
    // The row is still unfolded, so the first toggle folds it and only the second asks again.
    testsupport::runTask(state.toggleFold(1));
    testsupport::runTask(state.toggleFold(1));
    EXPECT_NE(state.stockOf(1), nullptr);
    // Counted over the whole test: one for row 0, then the failed one and its repeat for row 1.
    EXPECT_EQ(sent("one_goods_stock.get").size(), 3u);

    // New rows come folded and are asked for anew.
    state.chooseHeaderOption(0, 2);
    settle(state);
    EXPECT_FALSE(state.isUnfolded(0));
    EXPECT_EQ(state.stockOf(0), nullptr);
}

// The chips' order and selection decide which level is listed and where a card leads. The steps
// below change the same state one after another, so their indexes refer to the order left by the
// step before.
TEST_F(GoodsReportTest, StructureLevelsFollowTheChips)
{
    RptGoodsStructureAnalysePageState state;
    state.start(Row::object(), 500);
    settle(state);
    EXPECT_EQ(state.targetTitle(), QStringLiteral("年份"));
    ASSERT_GT(state.rowCount(), 0);
    // A year card leads to seasons.
    std::optional<Row> next = state.drillArgs(0);
    // Asserted, since the optional is dereferenced next; a state with no deeper level returns no
    // value.
    ASSERT_TRUE(next);
    EXPECT_EQ(rowText(*next, "targetId"), QStringLiteral("season"));
    EXPECT_EQ(rowValue(*next, "parentParams").dump(), R"([{"id":"year","value":"2025","title":"年份"}])");
    EXPECT_EQ(GoodsReports::structureTitle(rowValue(*next, "parentParams")), QStringLiteral("货品结构-2025"));

    // A grid row goes where its card goes.
    nav.clear();
    state.tapItem(0);
    // The tap returns before the navigation is recorded, so the event loop gets a moment to run.
    QTest::qWait(20);
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].route, QStringLiteral("/client_rpt_goods_structure_analyse_page"));
    // Tap and card must share the same arguments; a difference would open two different pages from
    // one row.
    EXPECT_EQ(nav.calls()[0].args, *next);

    // Brand moved to the front lists brands; its cards lead to the next selected item after it.
    sandbox().clearRequests();
    // Brand goes from index 4 to 0 and the others move back by one. Supplier is now at 1 but not
    // selected, so the drill below passes over it to year.
    state.moveItem(4, 0);
    settleReload(state);
    EXPECT_EQ(sent("rpt_goods_structure_analyse.list").back()["filter"]["target"], "brand");
    next = state.drillArgs(0);
    ASSERT_TRUE(next);
    EXPECT_EQ(rowText(*next, "targetId"), QStringLiteral("year"));

    // Supplier selected (now second): suppliers follow brands.
    state.toggleItem(1);
    settleReload(state);
    EXPECT_EQ(rowText(*state.drillArgs(0), "targetId"), QStringLiteral("supplier"));

    // One chip left: no card leads deeper; none: no request, no rows.
    for (int i : {0, 1, 2, 3, 4})
        state.toggleItem(i);
    settleReload(state);
    // Several toggles come before the wait, so only the last request is compared, not their
    // number.
    EXPECT_EQ(sent("rpt_goods_structure_analyse.list").back()["filter"]["target"], "sex");
    EXPECT_FALSE(state.drillArgs(0));
    sandbox().clearRequests();
    state.toggleItem(5);
    settleReload(state);
    EXPECT_TRUE(sent("rpt_goods_structure_analyse.list").empty());
    EXPECT_EQ(state.rowCount(), 0);
    // The count must be emptied along with the rows, or the total of the previous list would stay
    // on view.
    EXPECT_EQ(state.rptcount(), 0);

    // The last level leads nowhere.
    const Row last = Row::parse(R"({"targetId":"sex","targetTitle":"性别","analyseItemsIndex":1,
        "selectedAnalyseItems":[{"id":"year","title":"年份"},{"id":"sex","title":"性别"}],
        "parentParams":[{"id":"year","value":"2025","title":"年份"}]})");
    // analyseItemsIndex 1 is already the last of the two selected items. The row does have a value
    // for sex, so it is the position and not missing data that ends the path.
    EXPECT_FALSE(GoodsReports::structureDrillArgs(GoodsReports::initialAnalyseItems(), last, Row::parse(R"({"sex":"女"})")));
}

TEST_F(GoodsReportTest, ListUserFailureIsShownWithARetry)
{
    // Fails once only, so that the retry further down meets a working server.
    sandbox().setFault(sandbox::Server::Client, "user.get", errorFault("用户读取失败", 1));
    // The tenant user is known; the account set's user is not read yet.
    AppUtil::saasUserInfo = Row::parse(R"({"bind_user_id":"1"})");
    AppUtil::clientUserInfo.reset();
    RptGoodsListPageState state;
    state.start(Row::object(), 500);
    ASSERT_TRUE(waitFor([&] { return !state.userError().isEmpty(); }));
    // Gives a list request sent in spite of the failure time to arrive; checking at once could
    // miss it.
    QTest::qWait(50);
    EXPECT_EQ(state.userError(), QStringLiteral("用户读取失败"));
    EXPECT_TRUE(sent("rpt_goods.list").empty());
    // The retry reads the user again and then goes on to the first list load without another
    // start.
    testsupport::runTask(state.retryUser());
    settle(state);
    EXPECT_TRUE(state.userError().isEmpty());
    EXPECT_EQ(sent("rpt_goods.list").size(), 1u);
    EXPECT_GT(state.rowCount(), 0);
}

// The search text and the filter page both write into the same filter, and the steps show which
// one wins.
TEST_F(GoodsReportTest, ListSearchFieldsAndFilterPageReachTheRequest)
{
    RptGoodsListPageState state;
    state.start(Row::object(), 500);
    settle(state);
    // The steps pick the field by index: 0 searches code, 1 barcode and 2 keywords.
    const QList<MenuItemType> types = state.searchItemTypes();
    struct Step {
        int type; // -1: the filter page
        const char *text;
        const char *filter;
    };
    // Each step starts from the state the one before left. Changing from barcode to keywords drops
    // barcode. The filter page then answers keywords "x", but the running search T恤 goes out in
    // its place. When the search moves to code, LY250 replaces the filter's LY and the filter's
    // "x" shows again.
    const QList<Step> steps = {
        {1, "6901", R"({"barcode":"6901"})"},
        {2, "T恤", R"({"keywords":"T恤"})"},
        {-1, nullptr, R"({"code":"LY","name":"","keywords":"T恤"})"},
        // The filter's own keywords stay while the search runs under 货号.
        {0, "LY250", R"({"code":"LY250","name":"","keywords":"x"})"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.filter);
        sandbox().clearRequests();
        if (s.type < 0) {
            nav.scriptResult(Row::parse(R"({"code":"LY","name":"","keywords":"x"})"));
            testsupport::runTask(state.tapFilterButton());
            ASSERT_FALSE(nav.calls().empty());
            // No filter has been chosen before this, so the page opens with a null dataItem.
            EXPECT_EQ(nav.calls().back().args.dump(), R"({"dataItem":null,"formFields":["code","name","created_begin","created_end"]})");
        } else {
            CommonInputBarResult r;
            r.itemType = types[s.type];
            r.text = QString::fromUtf8(s.text);
            state.searchTextSubmitted(r);
        }
        settle(state);
        ASSERT_EQ(sent("rpt_goods.list").size(), 1u);
        EXPECT_EQ(sent("rpt_goods.list")[0]["filter"].dump(), s.filter);
    }
    // A closed filter page changes nothing.
    sandbox().clearRequests();
    testsupport::runTask(state.tapFilterButton());
    EXPECT_TRUE(sent("rpt_goods.list").empty());
    // The filter page gets back its own last answer: code is LY and not the searched LY250, and
    // keywords is "x" and not T恤. Search text is laid over the filter for the request and never
    // stored in it.
    EXPECT_EQ(nav.calls().back().args["dataItem"].dump(), R"({"code":"LY","name":"","keywords":"x"})");
}

TEST_F(GoodsReportTest, RankingDateChoicesAndPickersChangeTheNextRequest)
{
    ReportPageState state(GoodsReports::salesRankDecl());
    state.start(Row::parse(R"({"date_type":"custom","begin_date":"2024-02-01","end_date":"2024-02-29"})"), 500);
    settle(state);
    // The bar for the two dates shows while the date type is custom, here from the route alone.
    EXPECT_TRUE(state.showsCustomDateBar());

    // 本月 drops the range; 所有 sends the empty date type.
    struct Step {
        int option;
        const char *dateType;
        bool range;
    };
    // Custom comes last on purpose: it must send a begin_date again after two choices without a
    // range, though no date has been entered in between.
    for (const Step &s : {Step{3, "month", false}, Step{7, "", false}, Step{6, "custom", true}}) {
        SCOPED_TRACE(s.dateType);
        sandbox().clearRequests();
        state.chooseHeaderOption(0, s.option);
        settleReload(state);
        ASSERT_FALSE(sent("rpt_goods_sales_rank.list").empty());
        const Row f = sent("rpt_goods_sales_rank.list").back()["filter"];
        EXPECT_EQ(f["date_type"], s.dateType);
        // The dates may go out with the custom type only; beside "month" the key must be absent.
        EXPECT_EQ(f.contains("begin_date"), s.range);
        EXPECT_EQ(state.showsCustomDateBar(), s.range);
    }

    // The season picker: a record by its name, then an empty map: "全部季节", no season_id.
    const int season = int(state.headerItems().size()) - 1;
    nav.scriptResult(Row::parse(R"({"id":"2","name":"夏季"})"));
    testsupport::runTask(state.tapHeaderItem(season));
    settleReload(state);
    // A season shows its name, whereas the goods picker of the stock report shows a code.
    EXPECT_EQ(rowText(state.headerItems()[size_t(season)], "name"), QStringLiteral("夏季"));
    EXPECT_EQ(sent("rpt_goods_sales_rank.list").back()["filter"]["season_id"], "2");
    EXPECT_EQ(nav.calls().back().route, QStringLiteral("/client_goods_base_season_list"));
    EXPECT_EQ(nav.calls().back().args["openType"], 1);
    nav.scriptResult(Row::object());
    testsupport::runTask(state.tapHeaderItem(season));
    settleReload(state);
    // The reset label differs from the one at opening, which is 货品季节, so a reset is not the same
    // as the first state of the header.
    EXPECT_EQ(rowText(state.headerItems()[size_t(season)], "name"), QStringLiteral("全部季节"));
    EXPECT_FALSE(sent("rpt_goods_sales_rank.list").back()["filter"].contains("season_id"));
}
