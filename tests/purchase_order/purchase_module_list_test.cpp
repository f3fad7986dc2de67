// The purchase module's order list against the sandbox: its opening chain and today's bill dates,
// the actions the server's configuration offers per row (by condition, only the ids the page
// knows), receive/return starting a new bill for the order without waiting, finish and delete
// asking first, and the result set released on closing.
#include "list/list_fixture.h"
#include "pages/client/fapp_purchase/purchase_list_page.h"
#include "utils/session/app_util.h"

#include <set>

using testsupport::runTask;

namespace {

// The three rows differ in just what the conditions of kUi test: a draft with state 0, an audited
// order with an empty state_code, and an audited order that is finished. A changed state or
// state_code here shifts the expected buttons of the tests below.
const char *const kModuleRows = R"({"extra": {"code_prefix": "CG"}, "rows": [
    {"id": "1", "code": "CG0001", "state": 0, "state_code": "draft", "supplier_name": "广州华纺制衣厂"},
    {"id": "2", "code": "CG0002", "state": 1, "state_code": "", "supplier_name": "杭州锦程服饰"},
    {"id": "3", "code": "CG0003", "state": 1, "state_code": "finished", "supplier_name": "杭州锦程服饰"}]})";

// Column actions: two the page knows under conditions, one it does not ("audit" is a slide action).
const char *const kUi = R"({"columnActions": [
    {"id": "receive", "label": "收货", "condition": {"state": 1, "state_code": ""}},
    {"id": "return", "label": "退货", "condition": {"state": 1}},
    {"id": "finish", "label": "完成", "condition": {"state": 1, "state_code": ""}},
    {"id": "audit", "label": "审核", "condition": {"state": 0}},
    {"id": "delete", "label": "删除", "condition": {"state": 0}}],
  "endSlidables": [{"type": "receive", "label": "收货", "condition": {"state": 1}},
                   {"type": "return", "label": "退货", "condition": {"state": 1}},
                   {"type": "delete", "label": "删除", "condition": {"state": 0}}]})";

class PurchaseModuleListTest : public listtest::ListTest
{
protected:
    // The base fixture comes first, since the sandbox has to be up before it is given rows,
    // configuration and rights. Requests are cleared last, so a test sees only what its own page
    // sends.
    void SetUp() override
    {
        ListTest::SetUp();
        AppUtil::accountBindInfo = Row::parse(R"({"saas_user_id": "7", "account_id": "LY1"})");
        ASSERT_TRUE(sandbox().loadEntity("purchase", Row::parse(kModuleRows)));
        sandbox().setConfig("purchase_ui_v2.get", Row::parse(kUi));
        sandbox().setPerm("app_purchase", Row::parse(R"({"isadmin": true})"));
        sandbox().clearRequests();
    }
    void TearDown() override
    {
        // accountBindInfo is static and outlives the fixture, so it is reset here to keep the
        // account from reaching the next test.
        AppUtil::accountBindInfo.reset();
        ListTest::TearDown();
    }
    static QString today() { return QStringLiteral("2026-12-17"); }
    // Finds a row by its id, so the tests do not depend on the order in which the sandbox returns
    // the rows. Gives -1 when the id is not there, which has to be ruled out before the index is
    // used on datas().
    int indexOf(const fapp_purchase::PurchaseListPageState &state, const char *id)
    {
        for (int i = 0; i < state.rowCount(); ++i)
            if (rowText(state.datas()[size_t(i)], "id") == QLatin1String(id))
                return i;
        return -1;
    }
};

} // namespace

TEST_F(PurchaseModuleListTest, OpensWithItsConfigurationThenTodaysOrders)
{
    fapp_purchase::PurchaseListPageState state;
    startAndWait(state);
    // The set only picks the four calls of the chain out of everything the page sends; other
    // requests are ignored. The vector keeps order and repeats, so a call made twice or too early
    // breaks the comparison.
    const std::set<std::string> chain{"app_user_perm.get", "purchase_v2.output", "purchase_ui_v2.get", "purchase_v2.list"};
    std::vector<std::string> methods;
    for (const auto &r : sandbox().requests())
        if (chain.count(r.method))
            methods.push_back(r.method);
    EXPECT_EQ(methods, (std::vector<std::string>{"app_user_perm.get", "purchase_v2.output", "purchase_ui_v2.get", "purchase_v2.list"}));
    EXPECT_EQ(sandbox().requests("app_user_perm.get")[0].jsonBody()["app_id"], "app_purchase");
    EXPECT_EQ(state.getUiApiUrl(), "purchase_ui_v2.get?outitems=code%2Csupplier_name&app_id=purchase");
    EXPECT_EQ(state.getFilterRefreshApiUrl(), "purchase_filter_v2.get?open_type=0&select_type=0");
    const Row body = listBodies("purchase_v2.list")[0];
    // The filter is compared as a whole, so a further key would fail as well. Both bounds are the
    // same day, which limits the list to today's orders.
    Row filter = Row::object();
    filter["bill_begin"] = toStd(today());
    filter["bill_end"] = toStd(today());
    filter["keywords"] = "";
    EXPECT_EQ(body["filter"], filter);
    EXPECT_EQ(body["app_id"], "purchase");
    EXPECT_EQ(body["nocolumns"], false);
    EXPECT_EQ(state.filterText(), "单据开始日期:" + today() + ";单据截止日期:" + today());
    EXPECT_EQ(state.appTitle(), "采购订单");
    EXPECT_EQ(state.detailPageName(), "client_purchase_detail");
    state.dispose();

    // Without isadmin or auto_reload the list waits for the user.
    sandbox().setPerm("app_purchase", Row::parse(R"({"add": true})"));
    sandbox().clearRequests();
    fapp_purchase::PurchaseListPageState waiting;
    startAndWait(waiting);
    EXPECT_TRUE(listBodies("purchase_v2.list").empty());
    waiting.dispose();
}

TEST_F(PurchaseModuleListTest, RowActionsFollowTheirConditionsAndTheIdsThePageKnows)
{
    fapp_purchase::PurchaseListPageState state;
    // The handed-over base group takes the place of today's two dates. Its early bill_begin and
    // missing bill_end let all three rows through, and the filter text stays empty.
    startAndWait(state, Row::parse(R"({"filterCustomSelectedDatas": {"base": {"bill_begin": "2026-01-01"}}})"));
    ASSERT_TRUE(waitFor([&] { return state.rowCount() == 3; }));
    EXPECT_TRUE(state.filterText().isEmpty()) << "a handed-over base group sets no text";
    // Buttons and slide actions have conditions of their own. Row 3 is finished, so the receive
    // button, which wants an empty state_code, is missing, while the receive slide asks only for
    // state 1 and is offered. Row 1 meets the condition of "audit", but the page has no such
    // button and leaves it out.
    struct Case {
        const char *id;
        QStringList buttons;
        QStringList slides;
    } cases[] = {
        {"1", {"删除"}, {"delete"}},                     // audit has no column button
        {"2", {"收货", "退货", "完成"}, {"receive", "return"}},
        {"3", {"退货"}, {"receive", "return"}},           // finished: neither receive nor finish
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        const int i = indexOf(state, c.id);
        ASSERT_GE(i, 0);
        EXPECT_EQ(state.tableCellButtons(i), c.buttons);
        QStringList types;
        for (const SlidableActionDesc &a : state.slidableActions(state.datas()[size_t(i)]))
            types << a.type;
        EXPECT_EQ(types, c.slides);
    }

    // 收货 and 退货 start a new bill for the order and the list goes on, loading nothing again.
    struct Start {
        // The position within the buttons row 2 shows, 收货, 退货, 完成, and not within columnActions.
        // The two lists can differ, as buttons whose condition fails are dropped.
        int button;
        const char *route;
    } starts[] = {{0, "/client_purchase_inbound_detail"}, {1, "/client_purchase_outbound_return_detail"}};
    for (const Start &s : starts) {
        SCOPED_TRACE(s.route);
        nav.clear();
        sandbox().clearRequests();
        state.tableCellButtonPressed(indexOf(state, "2"), s.button);
        ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
        EXPECT_EQ(nav.calls()[0].route, s.route);
        EXPECT_EQ(nav.calls()[0].args, Row::parse(R"({"purchase_id": "2", "purchase_code": "CG0002"})"));
        // A reload would start a little later than the navigation, so the event loop gets some
        // time before the absence of a list request means anything.
        testsupport::spin(50);
        EXPECT_TRUE(listBodies("purchase_v2.list").empty());
    }
    // The same from the slide action.
    nav.clear();
    auto slides = state.effectiveSlidableActionMap();
    // Checked first because value() on a missing key would return an empty action, which must not
    // be called. The action takes the row itself, not its index.
    ASSERT_TRUE(slides.contains("return"));
    runTask(slides.value("return")(state.datas()[size_t(indexOf(state, "3"))]));
    ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
    EXPECT_EQ(nav.calls()[0].args["purchase_id"], "3");
    state.dispose();
}

TEST_F(PurchaseModuleListTest, FinishAndDeleteAskThenPostAndReload)
{
    // Button numbers count the buttons shown: 2 is 完成 as the third button of row 2, and 0 is 删除 as
    // the only button of row 1.
    struct Case {
        const char *row;
        int button;
        const char *question;
        const char *method;
        const char *body;
    } cases[] = {
        {"2", 2, "确定要把当前单据设置为完成吗？", "purchase.finish", R"({"id": "2", "finish": true})"},
        {"1", 0, "确定要删除[CG0001]吗？", "purchase.del", R"({"id": "1"})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.method);
        // The rows are loaded anew for each case, so the order finished in the first case does not
        // change what the second one starts from.
        ASSERT_TRUE(sandbox().loadEntity("purchase", Row::parse(kModuleRows)));
        fapp_purchase::PurchaseListPageState state;
        startAndWait(state, Row::parse(R"({"filterCustomSelectedDatas": {"base": {"x": ""}}})"));
        ASSERT_TRUE(waitFor([&] { return state.rowCount() == 3; }));
        ui.dialogs.clear();
        sandbox().clearRequests();
        // No answer is scripted for this first press, and the question left without a yes must
        // count as declined. The second press has its okay scripted beforehand and goes through.
        state.tableCellButtonPressed(indexOf(state, c.row), c.button);
        ASSERT_TRUE(waitFor([&] { return !ui.dialogs.calls().empty(); }));
        EXPECT_EQ(ui.dialogs.calls()[0].text, QString::fromUtf8(c.question));
        testsupport::spin(50);
        EXPECT_TRUE(sandbox().requests(c.method).empty()) << "declined";
        ui.dialogs.script(DialogAnswer::okay());
        state.tableCellButtonPressed(indexOf(state, c.row), c.button);
        // Three things are awaited: the post, the list request that follows it, and the end of
        // that load. The requests were cleared after opening, so a list body found here proves the
        // reload.
        ASSERT_TRUE(waitFor([&] { return !sandbox().requests(c.method).empty() && !listBodies("purchase_v2.list").empty()
                                         && !state.isLoading(); }));
        EXPECT_EQ(sandbox().requests(c.method)[0].jsonBody(), Row::parse(c.body));
        state.dispose();
    }
}

TEST_F(PurchaseModuleListTest, ClosingReleasesTheResultSetOnlyOnceItHasOne)
{
    {
        // With "add" alone the list does not load on opening, so there is no result set and
        // closing must not ask the server to release one.
        sandbox().setPerm("app_purchase", Row::parse(R"({"add": true})"));
        fapp_purchase::PurchaseListPageState unloaded;
        startAndWait(unloaded);
        unloaded.dispose();
        testsupport::spin(50);
        EXPECT_TRUE(sandbox().requests("rpt_table.dispose").empty());
    }
    sandbox().setPerm("app_purchase", Row::parse(R"({"isadmin": true})"));
    fapp_purchase::PurchaseListPageState state;
    startAndWait(state);
    ASSERT_TRUE(waitFor([&] { return !state.isLoading(); }));
    // The tag is copied out before dispose(), as it is needed afterwards to check that exactly
    // this result set was released.
    const std::string tag = toStd(state.results().rpttag());
    ASSERT_FALSE(tag.empty()) << "the sandbox hands out a result tag with every list";
    state.dispose();
    ASSERT_TRUE(waitFor([&] { return !sandbox().requests("rpt_table.dispose").empty(); }));
    EXPECT_EQ(sandbox().requests("rpt_table.dispose")[0].jsonBody(), Row({{"rpttag", tag}, {"app_id", "purchase"}}));
}
