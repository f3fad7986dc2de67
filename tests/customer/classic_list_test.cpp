// The classic customer list against the sandbox: the first request (sort, rights flags, the
// salesman preset, route dates), manual loading, the header over the filter page's values, sort
// toggling, tags decoded once per reply, and the swipe actions by rights and interface type.
#include "common/recording_ui.h"
#include "customer/customer_fixture.h"
#include "pages/client/customer/customer_filter_page.h"
#include "pages/client/customer/customer_list_page.h"

using namespace simplelisttest;
using namespace customertest;
using testsupport::runTask;

namespace {


// Starts the classic customer list with different options, rights and route arguments, and checks
// the filter, sort and actions that come out of them. The list request and the two rule requests
// run side by side, so a test that looks at actions depending on rights first waits for
// appAddPerms() to fill. Later taps and searches are judged by the newest customer.list body. The
// last test covers the filter page on its own.
class ClassicListTest : public SimpleListFixture
{
protected:
    void SetUp() override
    {
        SimpleListFixture::SetUp();
        // Both house options start off, so the list loads at once and without a salesman preset
        // unless a test asks otherwise.
        sandbox().setOption("customer_default_limit_salesman", "false");
        sandbox().setOption("customer_list_manual_load", "false");
        // app_receivable_check is false under add and true under get on purpose, so the merged
        // value shows which of the two wins.
        sandbox().setConfig("apps_user_perm_rule.get",
                            parse(R"({"__cases__":[{"when":{"rule_id":"add"},"data":{"app_sale_outbound_detail":true,
                                    "app_sale_inbound_return_detail":false,"app_receipt_detail":true,"app_receivable_check":false}},
                                    {"when":{"rule_id":"get"},"data":{"app_receivable_check":true}}]})"));
        AppUtil::clientUserInfo = parse(R"({"id":"9","bind_pf_salesman_id":"3","bind_pf_salesman_name":"周三"})");
        sandbox().clearRequests();
    }
    void TearDown() override
    {
        AppUtil::clientUserInfo.reset();
        SimpleListFixture::TearDown();
    }
    // Needs at least one logged customer.list request, since back() on an empty container is
    // undefined; wait for the load before calling it.
    Row lastList() { return sandbox().requests("customer.list").back().jsonBody(); }
    // Actions without a label appear by their type, which is why tel and email turn up in the
    // expected lists.
    static QStringList labels(const QList<SlidableActionDesc> &actions)
    {
        QStringList out;
        for (const auto &a : actions)
            out << (a.label.isEmpty() ? a.type : a.label);
        return out;
    }
};

} // namespace

TEST_F(ClassicListTest, FirstRequestCarriesRightsFlagsTheSalesmanPresetAndTheRouteDates)
{
    sandbox().setOption("customer_default_limit_salesman", "1");
    sandbox().setPerm("app_customer", parse(R"({"add":true,"show_receivable_money":true})"));
    classic::CustomerListPageState state;
    // begin_date becomes created_begin in the filter, and the empty end_date leaves no key behind.
    startAndWait(state, parse(R"({"begin_date":"2026-01-01","end_date":""})"));
    ASSERT_EQ(sandbox().requests("customer.list").size(), 1u);
    const Row body = lastList();
    EXPECT_EQ(body["app_id"], "customer");
    EXPECT_EQ(body["orderby"], parse(R"([{"field":"updated_date","order":-1}])"));
    // show_stored_money is false because the rights above do not grant it. The salesman id comes
    // from the user's binding.
    EXPECT_EQ(body["filter"], parse(R"({"show_receivable_money":true,"show_stored_money":false,"show_tags":true,
        "show_nonaccess_days":true,"created_begin":"2026-01-01","keywords":"","salesman_id":"3","state":"1"})"));
    EXPECT_EQ(rowText(state.headerItems()[3], "name"), QStringLiteral("周三"));
    EXPECT_EQ(state.appTitle(), QStringLiteral("客户管理"));
    // The rights arrive beside the list, "get" deciding the statement.
    ASSERT_TRUE(waitFor([&] { return sandbox().requests("apps_user_perm_rule.get").size() == 2; }));
    // Seeing the requests is not enough; the replies also have to be merged into the state before
    // the value is read.
    ASSERT_TRUE(waitFor([&] { return state.appAddPerms().contains("app_receivable_check"); }));
    EXPECT_EQ(state.appAddPerms()["app_receivable_check"], true);
    state.dispose();
}

TEST_F(ClassicListTest, ManualLoadWaitsUnlessTheRouteForcesItWithABoolean)
{
    sandbox().setOption("customer_list_manual_load", "TRUE");
    struct Case {
        const char *args;
        bool loads;
    };
    // The string "true" does not force a load, only the boolean does.
    const Case cases[] = {{"{}", false}, {R"({"auto_reload":"true"})", false}, {R"({"auto_reload":true})", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args);
        // Lets the empty() check below speak for this round alone.
        sandbox().clearRequests();
        classic::CustomerListPageState state;
        startAndWait(state, parse(c.args));
        EXPECT_EQ(sandbox().requests("customer.list").empty(), !c.loads);
        // The house option is not even asked when the route forces the load.
        bool askedManual = false;
        // Searches the dumped bodies for the option's name, so it does not depend on where in the
        // request the name stands.
        for (const auto &r : sandbox().requests("option_setting.get"))
            askedManual = askedManual || r.jsonBody().dump().find("customer_list_manual_load") != std::string::npos;
        EXPECT_EQ(askedManual, std::string(c.args) != R"({"auto_reload":true})");
        // A search loads in any case.
        state.searchTextSubmittedText(QStringLiteral("杭州"));
        ASSERT_TRUE(waitFor([&] { return !sandbox().requests("customer.list").empty() && !state.isLoading(); }));
        EXPECT_EQ(lastList()["filter"]["keywords"], "杭州");
        state.dispose();
    }
}

TEST_F(ClassicListTest, HeaderChoicesWinOverTheFilterPageAndTheSortBarToggles)
{
    classic::CustomerListPageState state;
    startAndWait(state);
    // The filter page's values replace dataItem and reload.
    nav.scriptResult(parse(R"({"category_id":"2","category_name":"零售客户","code":"K"})"));
    runTask(state.tapFilterButton());
    EXPECT_EQ(nav.calls().back().route, "/client_customer_filter");
    // tapFilterButton starts a reload, and the body is read once that has finished.
    ASSERT_TRUE(waitFor([&] { return !state.isLoading(); }));
    EXPECT_EQ(lastList()["filter"]["category_id"], "2");
    EXPECT_EQ(lastList()["filter"]["code"], "K");
    // The header's category wins.
    nav.scriptResult(parse(R"({"id":"3","name":"加盟店"})"));
    // Header item 1 is the category. Its choice of 3 must replace the 2 that came from the filter
    // page.
    runTask(state.tapHeaderItem(1));
    ASSERT_TRUE(waitFor([&] { return !state.isLoading() && lastList()["filter"]["category_id"] == "3"; }));
    // A cancelled filter page changes nothing.
    const size_t sent = sandbox().requests("customer.list").size();
    // No result is queued this time, so the page comes back as if cancelled.
    runTask(state.tapFilterButton());
    // There is no event to wait for when nothing should happen, so a late request is given time to
    // show up.
    testsupport::spin(100);
    EXPECT_EQ(sandbox().requests("customer.list").size(), sent);

    // Tapping the same item flips its order from 1 to -1 and back; moving to another item drops
    // the old sort and starts at 1.
    const std::pair<int, const char *> taps[] = {
        {1, R"([{"field":"code","order":1}])"}, {1, R"([{"field":"code","order":-1}])"},
        {1, R"([{"field":"code","order":1}])"}, {2, R"([{"field":"name","order":1}])"}};
    for (const auto &[index, orderby] : taps) {
        state.tapOrderItem(index);
        ASSERT_TRUE(waitFor([&] { return !state.isLoading() && lastList()["orderby"] == parse(orderby); })) << orderby;
    }
    state.dispose();
}

TEST_F(ClassicListTest, TagsAreDecodedOnceAndSwipesFollowRightsAndMode)
{
    classic::CustomerListPageState state;
    startAndWait(state);
    ASSERT_GE(state.rowCount(), 2);
    // Tags must have become arrays or null by now; a row still holding them as a string would
    // fail.
    for (const Row &row : state.datas()) {
        const Row &tags = rowValue(row, "tags");
        EXPECT_TRUE(tags.is_null() || tags.is_array()) << row.dump();
    }
    EXPECT_EQ(rowText(rowValue(state.datas()[1], "tags")[0], "name"), QStringLiteral("老客"));
    // 对账 depends on the merged rights, so the actions are read after these have arrived.
    ASSERT_TRUE(waitFor([&] { return state.appAddPerms().contains("app_receivable_check"); }));
    const Row row = state.datas()[0];
    // Receipt and outbound are granted in SetUp and the return is not, so two actions remain.
    EXPECT_EQ(labels(state.startSlidableActions(row)), QStringList({"收款", "销售"}));
    EXPECT_EQ(labels(state.slidableActions(row)), QStringList({"对账", "tel", "email"}));
    nav.clear();
    // Index 1 is 销售, and the discount travels as a number.
    state.startSlidableActions(row)[1].onPressed();
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].route, "/client_sale_outbound_detail");
    EXPECT_EQ(nav.calls()[0].args, parse(R"({"customer_id":"1","customer_name":"杭州衣尚服饰店","customer_discount":0.85})"));
    state.dispose();

    // A picker: no state item, no tags, "详情" at the end, nothing at the start.
    sandbox().clearRequests();
    // The log was cleared, so the body read next belongs to the picker and not to the first list.
    classic::CustomerListPageState picker;
    startAndWait(picker, parse(R"({"openType":1,"selectType":0})"));
    const Row filter = lastList()["filter"];
    EXPECT_FALSE(filter.contains("state"));
    EXPECT_EQ(filter["show_tags"], false);
    EXPECT_EQ(filter["_type_"], "select");
    EXPECT_EQ(picker.appTitle(), QStringLiteral("选择客户"));
    EXPECT_TRUE(picker.startSlidableActions(picker.datas()[0]).isEmpty());
    EXPECT_EQ(picker.slidableActions(picker.datas()[0]).first().type, "detail");
    picker.dispose();
}

TEST_F(ClassicListTest, TheFilterPageReturnsItsTenKeys)
{
    classic::CustomerFilterPageState page;
    // The values of dataItem fill the fields again, so reopening the page shows the earlier
    // choices.
    page.start(parse(R"({"dataItem":{"created_begin":"2026-01-01","category_id":"2","category_name":"零售客户"}})"));
    EXPECT_EQ(page.formFields().size(), 10);
    EXPECT_EQ(page.fieldController(QStringLiteral("created_begin"))->text(), QStringLiteral("2026-01-01"));
    EXPECT_EQ(page.fieldController(QStringLiteral("category_name"))->text(), QStringLiteral("零售客户"));
    // The salesman's name cannot be typed, and the tag field names in tapParams the list page that
    // supplies its value.
    EXPECT_TRUE(page.field(QStringLiteral("salesman_name"))->readOnly);
    EXPECT_EQ(rowText(page.field(QStringLiteral("tag_name"))->tapParams, "pageName"), QStringLiteral("/client_customer_base_tag_list"));
}
