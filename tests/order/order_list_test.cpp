// The order list and its filter page against the sandbox: the first request (plain, with a bound
// salesman, as the distribution's picker), the filter round trip with 清空, a failed user-record
// read shown and retried by the next reload, drafts, colours and money by right; pictures.
#include "list/list_fixture.h"
#include "mixins/filter_page_state_mixin.h"
#include "pages/client/bill/order/order_list_page.h"
#include "utils/session/app_util.h"
#include "widgets/list/filter_page.h"

using testsupport::runTask;

namespace {

// Runs the order list's page state against a sandbox server and checks the requests it sends, the
// rows it keeps and the arguments it trades with the filter page. The four rows are picked by
// index: 0 is a draft, 1 finished, 2 canceled, and 3 has no state_code, quantity or amount. The
// fixture loads them and puts a user into the static AppUtil fields, which tests replace to change
// the default filter. A typical test starts a state, waits until loading ends and then reads the
// recorded request bodies.
const char *const kListOrders = R"({"extra": {"code_prefix": "DH", "fixedLeftColumns": 2, "showSn": true,
    "columns": [{"field": "code", "title": "单据编号"}, {"field": "bill_date", "title": "日期"},
                {"field": "customer_name", "title": "客户"}, {"field": "salesman_name", "title": "销售员"},
                {"field": "quantity", "title": "数量", "numeric": true}, {"field": "amount", "title": "金额", "numeric": true}]},
    "sum_fields": ["quantity", "amount"], "rows": [
    {"id": "1", "code": "DH0001", "state": 0, "state_code": "draft", "bill_date": "2026-12-15", "customer_id": "C1", "customer_name": "杭州衣尚服饰店",
     "salesman_id": "3", "salesman_name": "王磊", "quantity": 33, "amount": 2051},
    {"id": "2", "code": "DH0002", "state": 1, "state_code": "finished", "bill_date": "2026-12-10", "customer_id": "C2", "customer_name": "宁波潮流前线",
     "salesman_id": "3", "salesman_name": "王磊", "quantity": 24, "amount": 1416.5},
    {"id": "3", "code": "DH0003", "state": 1, "state_code": "canceled", "bill_date": "2026-12-08", "customer_id": "C3", "customer_name": "温州鞋城",
     "quantity": 5, "amount": 300},
    {"id": "4", "code": "DH0004", "state": 1, "bill_date": "2026-12-06", "customer_id": "C4", "customer_name": "台州童装"}]})";

class OrderListTest : public listtest::ListTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, as the lines below already use the sandbox.
        ListTest::SetUp();
        ASSERT_TRUE(sandbox().loadEntity("order", Row::parse(kListOrders)));
        // This user has no bound salesman, so the default filter carries no salesman_id until a
        // test swaps the record.
        AppUtil::clientUserInfo = Row::parse(R"({"id": "9"})");
        // Drops what was recorded so far, so that a test counts only its own requests.
        sandbox().clearRequests();
    }
    void TearDown() override
    {
        // The AppUtil fields are static and would carry a user into the next test. saasUserInfo is
        // reset here too, since the failed-read test sets it.
        AppUtil::clientUserInfo.reset();
        AppUtil::saasUserInfo.reset();
        ListTest::TearDown();
    }
};

} // namespace

TEST_F(OrderListTest, FirstRequestPlainBoundAndAsPicker)
{
    // The plain list asks for this month and state "0". A bound salesman adds salesman_id, and a
    // customer preset without a name sends its id as the name (C1 for both). The picker keeps its
    // caller's numeric state 1, gains _type_ "select" and loses the state item from the header.
    struct Case {
        const char *name;
        const char *user;
        const char *args;
        const char *filter;
        const char *title;
        QStringList items;
        const char *salesmanCaption;
    } cases[] = {
        {"plain", R"({"id": "9"})", "{}", R"({"keywords": "", "date_type": "month", "state": "0"})", "订货单",
         {"salesman_id", "date_type", "state"}, "全部销售员"},
        {"bound salesman", R"({"id": "9", "bind_pf_salesman_id": "3", "bind_pf_salesman_name": "周三"})", "{}",
         R"({"keywords": "", "salesman_id": "3", "date_type": "month", "state": "0"})", "订货单", {"salesman_id", "date_type", "state"},
         "周三"},
        {"customer preset", R"({"id": "9"})", R"({"customer_id": "C1"})",
         R"({"customer_id": "C1", "customer_name": "C1", "keywords": "", "date_type": "month", "state": "0"})", "订货单",
         {"salesman_id", "date_type", "state"}, "全部销售员"},
        {"distribution picker", R"({"id": "9"})",
         R"({"openType": 1, "selectType": 0, "selectedItems": ["2"], "filter": {"state": 1, "for": "sale_distribute"}})",
         R"({"state": 1, "for": "sale_distribute", "keywords": "", "_type_": "select", "date_type": "month"})", "选择订货单",
         {"salesman_id", "date_type"}, "全部销售员"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AppUtil::clientUserInfo = Row::parse(c.user);
        // Without this the earlier cases' list requests would still be counted and the size check
        // of 1 would fail from the second case on.
        sandbox().clearRequests();
        OrderListPageState state;
        startAndWait(state, Row::parse(c.args));
        const std::vector<Row> bodies = listBodies("order.list");
        // One body exactly: the start sends no second request, and bodies[0] below exists.
        ASSERT_EQ(bodies.size(), 1u);
        // The whole object is compared, so a surplus key fails the case as much as a missing one.
        EXPECT_EQ(bodies[0]["filter"], Row::parse(c.filter));
        EXPECT_EQ(bodies[0]["app_id"], "order");
        EXPECT_EQ(state.appTitle(), QString::fromUtf8(c.title));
        // Rights are asked for under "app_order", while the list itself goes out under "order".
        EXPECT_EQ(sandbox().requests("app_user_perm.get")[0].jsonBody()["app_id"], "app_order");
        QStringList ids;
        for (const Row &item : state.headerItems())
            ids << rowText(item, "id");
        EXPECT_EQ(ids, c.items);
        EXPECT_EQ(rowText(state.headerItems()[0], "name"), QString::fromUtf8(c.salesmanCaption));
        EXPECT_EQ(state.detailPageName(), "client_order_detail");
        state.dispose();
    }
}

TEST_F(OrderListTest, AFailedUserReadIsShownAndTheNextReloadTriesAgain)
{
    // The tenant user is known; the account set's user record is asked for and fails.
    AppUtil::clientUserInfo.reset();
    // With no client user and only bind_user_id known, the state has to fetch the record through
    // user.get before it can build its filter.
    AppUtil::saasUserInfo = Row::parse(R"({"bind_user_id": "9"})");
    sandbox::Fault down;
    down.errcode = 1;
    down.errmsg = "用户信息读取失败";
    sandbox().setFault(sandbox::Server::Client, "user.get", down);
    OrderListPageState state;
    startAndWait(state);
    // Waits for the toast, because no list request will come to wait for.
    ASSERT_TRUE(waitFor([&] { return !ui.overlay.toasts().isEmpty(); }));
    EXPECT_EQ(ui.overlay.toasts().count("用户信息读取失败"), 1) << ui.overlay.toasts().join(QLatin1Char(',')).toStdString();
    // The list is not asked for without the user record: its filter could lack the bound salesman.
    EXPECT_TRUE(listBodies("order.list").empty());
    EXPECT_EQ(state.loadErrorText(), "用户信息读取失败");

    sandbox().clearFaults();
    sandbox().setConfig("user.get", Row::parse(R"({"id": "9", "bind_pf_salesman_id": "3", "bind_pf_salesman_name": "周三"})"));
    // The reload has to read the user again; the salesman in the filter below can only come from
    // this second answer.
    runTask(state.reload());
    ASSERT_TRUE(waitFor([&] { return !state.isLoading(); }));
    const std::vector<Row> bodies = listBodies("order.list");
    // The requests were not cleared in between, so this one body covers both the failed start and
    // the reload.
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0]["filter"]["salesman_id"], "3");
    EXPECT_TRUE(state.loadErrorText().isEmpty());
    // State "0" leaves only DH0001 of the four rows, as the others have state 1.
    EXPECT_EQ(state.datas().size(), 1u); // this month's drafts
    state.dispose();
}

TEST_F(OrderListTest, FilterPageRoundTripAndClearAll)
{
    OrderListPageState state;
    startAndWait(state, Row::parse(R"({"customer_id": "C1", "customer_name": "岚曜服饰"})"));
    // Queued before the tap, since the scripted result stands for what the filter page returns
    // once the button has opened it.
    nav.scriptResult(Row::parse(R"({"code": "DH01", "customer_id": "C2", "customer_name": "宁波潮流前线", "created_begin": "",
        "created_end": "2026-12-31"})"));
    runTask(state.tapFilterButton());
    EXPECT_EQ(nav.calls().back().route, "/client_order_filter");
    // Only the customer pair is handed over; keywords, date_type and state stay with the list.
    EXPECT_EQ(nav.calls().back().args["dataItem"], Row::parse(R"({"customer_id": "C1", "customer_name": "岚曜服饰"})"));
    ASSERT_TRUE(waitFor([&] { return !state.isLoading(); }));
    // back() is the newest request, the one sent after the filter page returned: C2 has replaced
    // the preset C1.
    Row filter = listBodies("order.list").back()["filter"];
    EXPECT_EQ(filter["code"], "DH01");
    EXPECT_EQ(filter["customer_id"], "C2");
    EXPECT_EQ(filter["created_end"], "2026-12-31");

    // 清空 then 确定 on the filter page: exactly the three typed keys, empty; the customer gone.
    BillFilterPageState page(orderFilterDecl());
    Row args = Row::object();
    // The page starts from what the list now holds, C2 and DH01 from the first round, so clearing
    // has something to remove.
    args["dataItem"] = state.dataItem().value_or(Row::object());
    page.start(args);
    page.clearForm();
    const Row result = page.resultData();
    // Equality of the whole object shows that customer_id and customer_name are absent, not merely
    // empty.
    EXPECT_EQ(result, Row::parse(R"({"code": "", "created_begin": "", "created_end": ""})"));
    nav.scriptResult(result);
    runTask(state.tapFilterButton());
    ASSERT_TRUE(waitFor([&] { return !state.isLoading(); }));
    filter = listBodies("order.list").back()["filter"];
    // The result replaces the earlier filter. Merged key by key, the absent customer_id would
    // leave C2 in force.
    EXPECT_FALSE(filter.contains("customer_id"));
    EXPECT_EQ(filter["code"], "");
    state.dispose();
}

TEST(OrderFilterTest, FourFieldsInOrder)
{
    BillFilterPageState page(orderFilterDecl());
    EXPECT_EQ(page.title(), "订货过滤条件");
    EXPECT_EQ(page.formFields(), (QStringList{"code", "customer_name", "created_begin", "created_end"}));
    const auto fields = page.fieldSettings();
    EXPECT_EQ(fields.value("code").maxLength, 20);
    EXPECT_EQ(rowText(fields.value("customer_name").tapParams, "pageName"), "/customer_list");
    // The field shows the name, while the id goes under customer_id, the key the list filters by.
    EXPECT_EQ(rowText(fields.value("customer_name").tapParams, "idField"), "customer_id");
    EXPECT_TRUE(fields.value("created_begin").isDateField);
    EXPECT_TRUE(fields.value("created_end").isDateField);
}

TEST_F(OrderListTest, DraftsSwipeToDeleteColoursByStateAndMoneyNeedsItsRight)
{
    // An administrator gets both rights with neither flag listed; the second case has show_amount
    // off and no del at all.
    struct Case {
        const char *perms;
        bool money, deletes;
    } cases[] = {
        {R"({"isadmin": false, "show_amount": true, "del": true})", true, true},
        {R"({"isadmin": false, "show_amount": false})", false, false},
        {R"({"isadmin": true})", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.perms);
        // Set before the state is created, because rights are requested while it starts.
        sandbox().setPerm("app_order", Row::parse(c.perms));
        OrderListPageState state;
        // The all-states value replaces the default "0", which would leave the draft alone and
        // make the indexes 1 to 3 invalid.
        startAndWait(state, Row::parse(R"({"state": "^#_all_#^"})"));
        EXPECT_EQ(state.canShowMoney(), c.money);
        auto has = [](const QList<SlidableActionDesc> &actions) {
            for (const SlidableActionDesc &a : actions)
                if (a.type == QLatin1String("delete"))
                    return true;
            return false;
        };
        ASSERT_EQ(state.datas().size(), 4u);
        EXPECT_EQ(has(state.slidableActions(state.datas()[0])), c.deletes);
        // Row 1 is past draft, so even an administrator gets no delete action on it.
        EXPECT_FALSE(has(state.slidableActions(state.datas()[1])));
        EXPECT_EQ(state.itemSubTitle(state.datas()[1]).contains(QStringLiteral("¥1416.50")), c.money);
        // Row 3 has no quantity and still shows 0. The quantity does not depend on the money
        // right, so this holds in all three cases.
        EXPECT_TRUE(state.itemSubTitle(state.datas()[3]).contains(QStringLiteral("数量：0")));
        state.dispose();
    }
    OrderListPageState state;
    startAndWait(state, Row::parse(R"({"state": "^#_all_#^"})"));
    EXPECT_EQ(state.rowColorStates(), (QStringList{"draft", "canceled", "finished"}));
    EXPECT_EQ(state.tableRowBgColor(2), state.getRowStateBgColor(QStringLiteral("canceled")));
    EXPECT_EQ(state.tableRowBgColor(1), state.getRowStateBgColor(QStringLiteral("finished")));
    // Row 3 has no state_code and therefore gets no colour at all, not a default one.
    EXPECT_EQ(state.tableRowBgColor(3), std::nullopt);
    state.dispose();
}

TEST_F(OrderListTest, PicturesOfTheListAsCardsAndGridAndOfTheFilterPage)
{
    for (const int width : {400, 1280}) {
        SCOPED_TRACE(width);
        auto page = std::make_unique<OrderListPage>();
        Row args = Row::object();
        // An empty date_type and the all-states id lift both default limits, so the four rows
        // appear.
        args["date_type"] = "";
        args["state"] = ListPageStateMixin::allId;
        page->setRoute(QStringLiteral("/client_order_list"), args);
        page->resize(width, 640);
        page->show();
        page->onReady();
        // Both flags must be down, or the picture could be taken while rows are still arriving.
        ASSERT_TRUE(waitFor([&] { return !page->state()->isLoading() && !page->state()->isLoadingMore(); }));
        EXPECT_EQ(page->state()->datas().size(), 4u);
        EXPECT_FALSE(testsupport::saveScreenshot(page.get(), QStringLiteral("order_list_%1").arg(width)).isEmpty());
    }
    Row args = Row::object();
    args["dataItem"] = Row::parse(R"({"code": "DH01", "customer_id": "1", "customer_name": "杭州衣尚服饰店"})");
    FilterPage filter(new BillFilterPageState(orderFilterDecl()));
    filter.setRoute(QStringLiteral("/client_order_filter"), args);
    filter.resize(700, 640);
    filter.show();
    filter.onReady();
    // Lets pending events run once, so the shown page has handled them before it is pictured.
    QCoreApplication::processEvents();
    EXPECT_EQ(filter.title(), "订货过滤条件");
    EXPECT_FALSE(testsupport::saveScreenshot(&filter, QStringLiteral("order_filter")).isEmpty());
}
