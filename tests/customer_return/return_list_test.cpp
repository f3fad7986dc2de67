// The customer-return lists against the sandbox: the first request of each list (bound salesman,
// the state item by mode, the company item, the route's presets), a failed user read that is shown
// while the list still loads with its presets, 还有未退款, and the filter pages' round trip.
#include "list/list_fixture.h"
#include "mixins/filter_page_state_mixin.h"
#include "pages/client/bill/sale_inbound_return/return_list_pages.h"
#include "utils/session/app_util.h"

using testsupport::runTask;

namespace {

// Each test starts with client user 9 bound to salesman 3, so the salesman in a list's first
// filter can be traced back to this user. A test that needs another user replaces it after SetUp.
class ReturnListTest : public listtest::ListTest
{
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        AppUtil::clientUserInfo = Row::parse(R"({"id": "9", "bind_pf_salesman_id": "3", "bind_pf_salesman_name": "周三"})");
        // Requests recorded up to here are dropped, so the counts and the [0] lookups in a test
        // see only what its own page sent.
        sandbox().clearRequests();
    }
    void TearDown() override
    {
        // Both user records are static and outlive the fixture. The failed-read test fills
        // saasUserInfo as well, so leaving either one set would carry a user into the next test.
        AppUtil::clientUserInfo.reset();
        AppUtil::saasUserInfo.reset();
        ListTest::TearDown();
    }
    // Keeps the order of the header items, so comparing the result with a list checks their
    // position as well as their presence.
    static QStringList itemIds(const ListPageStateMixin &state)
    {
        QStringList ids;
        for (const Row &item : state.headerItems())
            ids << rowText(item, "id");
        return ids;
    }
};

} // namespace

TEST_F(ReturnListTest, FirstRequestOfEachList)
{
    struct Case {
        const char *name;
        // A factory instead of a ready object: the page state is built inside the loop, after the
        // request log is cleared, and the loop's unique_ptr takes ownership of the raw pointer.
        std::function<ReturnListPageState *()> make;
        const char *args;
        const char *method;
        // The complete expected filter, compared as a whole, so an extra key fails as surely as a
        // missing one. The notice case relies on this: its route passes customer_id C1, yet the
        // filter must not hold it. The return case does keep C1, and with no name in the route the
        // id also serves as customer_name.
        const char *filter;
        QStringList items;
        // Null for a list without a state item, which skips the caption check below.
        const char *stateCaption;
        const char *title;
        const char *perm;
        const char *detail;
    } cases[] = {
        {"notice", [] { return new CustomerReturnNoticeListPageState; }, R"({"customer_id": "C1"})", "customer_return_notice.list",
         R"({"keywords": "", "salesman_id": "3", "date_type": "month", "state": "0"})", {"salesman_id", "date_type", "state"}, "草稿",
         "退货通知单", "app_customer_return_notice", "client_customer_return_notice_detail"},
        {"notice as a picker keeps its state", [] { return new CustomerReturnNoticeListPageState; }, R"({"openType": 1})",
         "customer_return_notice.list", R"({"keywords": "", "_type_": "select", "salesman_id": "3", "date_type": "month", "state": "0"})",
         {"salesman_id", "date_type", "state"}, "草稿", "选择退货通知单", "app_customer_return_notice", "client_customer_return_notice_detail"},
        {"return with the route's customer and warehouse", [] { return new SaleInboundReturnListPageState(false); },
         R"({"customer_id": "C1", "warehouse_id": "W1", "warehouse_name": "总仓"})", "sale_inbound_return.list",
         R"({"customer_id": "C1", "customer_name": "C1", "warehouse_id": "W1", "warehouse_name": "总仓", "keywords": "",
             "salesman_id": "3", "date_type": "month", "state": "0"})",
         {"salesman_id", "date_type", "state"}, "未审核", "销售退货单", "app_sale_inbound_return", "client_sale_inbound_return_detail"},
        {"return as a picker has no state", [] { return new SaleInboundReturnListPageState(false); }, R"({"openType": 1})",
         "sale_inbound_return.list", R"({"keywords": "", "_type_": "select", "salesman_id": "3", "date_type": "month"})",
         {"salesman_id", "date_type"}, nullptr, "选择销售退货单", "app_sale_inbound_return", "client_sale_inbound_return_detail"},
        {"company return", [] { return new SaleInboundReturnListPageState(true); }, "{}", "company_sale_inbound_return.list",
         R"({"keywords": "", "salesman_id": "3", "date_type": "month", "state": "0"})", {"salesman_id", "date_type", "company_id", "state"},
         "未审核", "公司退货单", "app_company_sale_inbound_return", "client_company_sale_inbound_return_detail"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox().clearRequests();
        std::unique_ptr<ReturnListPageState> state(c.make());
        startAndWait(*state, Row::parse(c.args));
        const std::vector<Row> bodies = listBodies(c.method);
        // Must stop the test on a mismatch, since bodies[0] is read next. Exactly one body also
        // shows that the presets are in place before the first load, not added by a second one.
        ASSERT_EQ(bodies.size(), 1u);
        EXPECT_EQ(bodies[0]["filter"], Row::parse(c.filter));
        EXPECT_EQ(bodies[0]["nocolumns"], false);
        EXPECT_EQ(state->appTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(sandbox().requests("app_user_perm.get")[0].jsonBody()["app_id"], c.perm);
        EXPECT_EQ(itemIds(*state), c.items);
        // The salesman item comes first in every case, and its caption is the bound salesman's
        // name, not the id 3 that the filter sends.
        EXPECT_EQ(rowText(state->headerItems()[0], "name"), "周三");
        // Without this guard the picker case would index the header items with -1, because "state"
        // is not among its items.
        if (c.stateCaption) {
            EXPECT_EQ(rowText(state->headerItems()[c.items.indexOf("state")], "name"), QString::fromUtf8(c.stateCaption));
        }
        EXPECT_EQ(state->detailPageName(), c.detail);
        state->dispose();
    }
}

TEST_F(ReturnListTest, AFailedUserReadIsShownAndTheListStillLoadsWithItsPresets)
{
    // With no client user held and only the bound user id 9 known, the page has to ask for the
    // user through user.get, which the fault below answers with errcode 1.
    AppUtil::clientUserInfo.reset();
    AppUtil::saasUserInfo = Row::parse(R"({"bind_user_id": "9"})");
    sandbox::Fault down;
    down.errcode = 1;
    down.errmsg = "用户信息读取失败";
    sandbox().setFault(sandbox::Server::Client, "user.get", down);
    SaleInboundReturnListPageState state;
    startAndWait(state, Row::parse(R"({"customer_id": "C1", "customer_name": "岚曜服饰"})"));
    // The toast is waited for separately, as the end of the list load does not by itself prove
    // that the message has been shown.
    ASSERT_TRUE(waitFor([&] { return !ui.overlay.toasts().isEmpty(); }));
    EXPECT_EQ(ui.overlay.toasts().count("用户信息读取失败"), 1);
    const std::vector<Row> bodies = listBodies("sale_inbound_return.list");
    // One request: the failed user read neither blocks the list nor makes it load twice.
    ASSERT_EQ(bodies.size(), 1u);
    const Row filter = bodies[0]["filter"];
    EXPECT_EQ(filter["customer_id"], "C1");
    EXPECT_EQ(filter["customer_name"], "岚曜服饰");
    EXPECT_EQ(filter["state"], "0");
    // No salesman is known: every salesman's returns.
    EXPECT_NE(rowText(filter, "salesman_id"), "3");
    EXPECT_EQ(rowText(state.headerItems()[0], "name"), "全部销售员");
    state.dispose();
}

// The tag needs state 1, a paid sum below the amount and no finished flag. With 100 and 60, 40 is
// still open and the tag appears; finished hides it despite the same 40, and state 0 hides it with
// nothing paid at all. The last row gives its sums as texts.
TEST_F(ReturnListTest, UnrefundedReturnsAreTaggedAndMoneyNeedsItsRight)
{
    struct Case {
        const char *row;
        bool owes;
    } cases[] = {
        {R"({"state": 1, "amount": 100, "paid_money": 60})", true},
        {R"({"state": 1, "amount": 100, "paid_money": 100})", false},
        {R"({"state": 1, "amount": 100, "paid_money": 60, "finished": true})", false},
        {R"({"state": 0, "amount": 100, "paid_money": 0})", false},
        {R"({"state": 1, "amount": "0.3", "paid_money": "0.1"})", true},
    };
    // The tags are read before the page is started, so they must depend on the row alone and not
    // on loaded data.
    SaleInboundReturnListPageState state;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        QStringList tags;
        EXPECT_TRUE(state.itemLeadingTags(Row::parse(c.row)).isEmpty());
        for (const ListCardTag &t : state.itemTrailingTags(Row::parse(c.row)))
            tags << t.text;
        EXPECT_EQ(tags.contains(QStringLiteral("还有未退款")), c.owes);
    }
    // Has to be set before the start, because the page requests its permissions while starting.
    sandbox().setPerm("app_sale_inbound_return", Row::parse(R"({"isadmin": false, "show_amount": false})"));
    startAndWait(state);
    EXPECT_FALSE(state.canShowMoney());
    // The row does carry an amount of 10, so a missing 金额 comes from the right and not from an
    // empty value.
    EXPECT_FALSE(state.itemSubTitle(Row::parse(R"({"code": "XT1", "amount": 10})")).contains(QStringLiteral("金额")));
    state.dispose();
}

TEST_F(ReturnListTest, FilterPagesRoundTripTheirFields)
{
    struct Case {
        BillFilterDecl decl;
        const char *title;
        QStringList fields;
    } cases[] = {
        {customerReturnNoticeFilterDecl(), "退货通知过滤条件",
         {"code", "warehouse_name", "customer_name", "return_mode_name", "created_begin", "created_end"}},
        {saleInboundReturnFilterDecl(), "销售退货过滤条件",
         {"code", "warehouse_name", "customer_name", "region_name", "return_mode_name", "goods_code", "created_begin", "created_end"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        BillFilterPageState filter(c.decl);
        EXPECT_EQ(filter.title(), QString::fromUtf8(c.title));
        // Order counts here: the fields must appear in the form exactly as listed.
        EXPECT_EQ(filter.formFields(), c.fields);
        // The return mode is picked from the return modes' own list.
        const FilterFieldSettings mode = filter.fieldSettings().value(QStringLiteral("return_mode_name"));
        EXPECT_EQ(rowText(mode.tapParams, "pageName"), "/client_return_mode_list");
    }
    // The list hands its filter to its page and takes the page's answer.
    SaleInboundReturnListPageState state;
    startAndWait(state);
    // The answer is scripted before the tap, so it is ready when the filter page is opened and the
    // list waits for its result.
    nav.scriptResult(Row::parse(R"({"code": "XT01", "return_mode_id": "R1", "return_mode_name": "物流"})"));
    runTask(state.tapFilterButton());
    EXPECT_EQ(nav.calls().back().route, "/client_sale_inbound_return_filter");
    // Taking the answer starts a new load. Reading the requests before it ends could pick up the
    // body of the first load, which has no code.
    ASSERT_TRUE(waitFor([&] { return !state.isLoading(); }));
    // The last body is the one after the filter page; the start already sent one to the same
    // method.
    const Row sent = listBodies("sale_inbound_return.list").back()["filter"];
    EXPECT_EQ(sent["code"], "XT01");
    // The id travels with the answer although the form itself only lists return_mode_name.
    EXPECT_EQ(sent["return_mode_id"], "R1");
    state.dispose();
}
