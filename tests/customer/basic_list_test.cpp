// The basic-data module's server-configured lists (customers, warehouses, companies) against the
// sandbox's demo configurations: their first requests, automatic load by rights, the pickers,
// the jumps to the pages about a row, and the row operations.
#include "common/recording_ui.h"
#include "customer/customer_fixture.h"
#include "pages/client/fapp_basic/basic_list_pages.h"
#include "pages/client/fapp_basic/party_jumps.h"
#include "utils/session/client_config.h"
#include "utils/session/local_store.h"

using namespace simplelisttest;
using namespace customertest;
using testsupport::runTask;

namespace {


// These tests start the list pages' state objects against the sandbox and judge them by what they
// send, show and open. startAndWait() runs a page's first requests; after that the tests read the
// recorded requests, toasts, dialogs and navigator calls. Order matters: rights, stored columns
// and scripted answers must be in place before the step that uses them, and records are cleared
// before a step whose calls are counted. A started page is closed with dispose(). The fixture adds
// methodsSent(), which turns the recorded requests into a list that can be compared in one go.
class BasicListTest : public PartyPageTest
{
protected:
    // Returns the client server's requests in sending order, with the query after a question mark
    // when there is one. Session checks, option settings and result set releases are left out, so
    // the expected lists name only the requests that matter here.
    std::vector<std::string> methodsSent() const
    {
        std::vector<std::string> out;
        // The cast is needed because this method is const while sandbox() is not.
        for (const auto &r : const_cast<BasicListTest *>(this)->sandbox().requests())
            if (r.server == sandbox::Server::Client && r.method != "session.check" && r.method != "option_setting.get"
                && r.method != "rpt_table.dispose")
                out.push_back(r.query.empty() ? r.method : r.method + "?" + r.query);
        return out;
    }
};

} // namespace

TEST_F(BasicListTest, FirstRequestsAndTheAutomaticLoadByRights)
{
    struct Case {
        const char *name;
        std::function<std::unique_ptr<SimpleListPageStateMixin>()> make;
        const char *perms; // null: the demo's administrator
        // Compared as a whole, so an extra, missing or reordered request fails the case.
        std::vector<std::string> requests;
        // The "extra" part expected in the list request; null means that no automatic load may
        // happen.
        const char *extra;
    };
    // The encoded outitems decode to code,abbrev,mobile, the same columns that the list request
    // later repeats in its "extra".
    const std::vector<std::string> customerHead{"app_user_perm.get", "customer_v2.output",
                                                "customer_ui_v2.get?outitems=code%2Cabbrev%2Cmobile&app_id=customer"};
    const std::vector<std::string> warehouseHead{"app_user_perm.get", "warehouse_v2.output",
                                                 "warehouse_ui_v2.get?outitems=code%2Ccontact&app_id=warehouse"};
    // Takes the head by value, so the shared constants stay unchanged for the other cases.
    auto withList = [](std::vector<std::string> head, const char *list) {
        head.push_back(list);
        return head;
    };
    // Customers load by themselves for an administrator or with auto_reload; a right such as "add"
    // alone is not enough. Where loading is withheld, the three opening requests are still sent.
    const Case cases[] = {
        {"customer, administrator", [] { return std::make_unique<basic::CustomerListPageState>(); }, nullptr,
         withList(customerHead, "customer_v2.list"), R"({"outitems":["code","abbrev","mobile"]})"},
        {"customer, auto_reload", [] { return std::make_unique<basic::CustomerListPageState>(); }, R"({"auto_reload":true})",
         withList(customerHead, "customer_v2.list"), R"({"outitems":["code","abbrev","mobile"]})"},
        {"customer, no right to load", [] { return std::make_unique<basic::CustomerListPageState>(); }, R"({"add":true,"auto_reload":false})",
         customerHead, nullptr},
        {"warehouse, administrator", [] { return std::make_unique<basic::WarehouseListPageState>(); }, nullptr,
         withList(warehouseHead, "warehouse_v2.list"), R"({"outitems":["code","contact"]})"},
        {"warehouse, no right to load", [] { return std::make_unique<basic::WarehouseListPageState>(); }, R"({"isadmin":false})",
         warehouseHead, nullptr},
        // Companies load without any right.
        {"company, no rights", [] { return std::make_unique<basic::CompanyListPageState>(); }, R"({"add":false})",
         {"app_user_perm.get", "company_v2.output", "company_ui_v2.get?outitems=code%2Ccontact&app_id=company", "company_v2.list"},
         R"({"outitems":["code","contact"]})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Stored columns or cached answers from the case before could change the requests, so each
        // case starts empty.
        runTask(LocalStore::instance().clear());
        clearCacheStoredData();
        auto state = c.make();
        const std::string permApp = "app_" + toStd(state->appId());
        // Set before the page starts, because the rights are the first thing it asks for.
        sandbox().setPerm(permApp, c.perms ? parse(c.perms) : parse(R"({"isadmin":true})"));
        ui.overlay.clear();
        // Cleared last, right before the start, so that methodsSent() covers this page only.
        sandbox().clearRequests();
        startAndWait(*state);
        EXPECT_EQ(methodsSent(), c.requests);
        EXPECT_EQ(lastBody("app_user_perm.get"), Row({{"app_id", permApp}}));
        if (c.extra) {
            const Row body = lastBody(toStd(state->listApiUrl()));
            EXPECT_EQ(body["extra"], parse(c.extra));
            EXPECT_EQ(body["app_id"], toStd(state->appId()));
            EXPECT_GT(state->rowCount(), 0);
        } else {
            EXPECT_EQ(state->rowCount(), 0);
            // The user's own reload still asks.
            runTask(state->reload());
            // Exactly one: the automatic load sent none, and the reload is not held back by the
            // missing right.
            EXPECT_EQ(sandbox().requests(toStd(state->listApiUrl())).size(), 1u);
        }
        // Holding back the automatic load is normal behaviour, so the user must not see a message
        // about it.
        EXPECT_TRUE(ui.overlay.toasts().isEmpty()) << ui.overlay.toasts().join(';').toStdString();
        // The result set is released at closing, once the server has handed one out.
        const std::string tag = toStd(state->results().rpttag());
        // The tag is read before this call, as it is needed afterwards to check which result set
        // was released.
        state->dispose();
        if (!tag.empty()) {
            // The release may reach the server after dispose() has returned, hence the wait. Cases
            // without an automatic load get here too, since their reload can supply a tag.
            ASSERT_TRUE(waitFor([&] { return !sandbox().requests("rpt_table.dispose").empty(); }));
            EXPECT_EQ(lastBody("rpt_table.dispose"), Row({{"rpttag", tag}, {"app_id", toStd(state->appId())}}));
        }
    }
}

TEST_F(BasicListTest, FilterMethodsTitlesAndTheCompanysMissingFilter)
{
    struct Case {
        std::function<std::unique_ptr<SimpleListPageStateMixin>()> make;
        const char *args;
        QString title;
        QString filterUrl; // empty: no filter panel
    };
    // Opening types 1 and 2 turn the title into 选择 plus the kind, and a given appTitle replaces
    // the default one. Missing types count as 0 in the filter address. A filter given at opening
    // travels as encoded JSON: {"state":1} becomes %7B%22state%22%3A1%7D.
    const Case cases[] = {
        {[] { return std::make_unique<basic::CustomerListPageState>(); }, "{}", "客户",
         "customer_filter_v2.get?open_type=0&select_type=0"},
        {[] { return std::make_unique<basic::CustomerListPageState>(); }, R"({"openType":1,"filter":{"state":1}})", "选择客户",
         "customer_filter_v2.get?open_type=1&select_type=0&extra=%7B%22state%22%3A1%7D"},
        {[] { return std::make_unique<basic::CustomerListPageState>(); }, R"({"appTitle":"默认客户"})", "默认客户",
         "customer_filter_v2.get?open_type=0&select_type=0"},
        {[] { return std::make_unique<basic::WarehouseListPageState>(); }, R"({"openType":1,"selectType":1})", "选择仓库",
         "warehouse_filter_v2.get?open_type=1&select_type=1"},
        {[] { return std::make_unique<basic::CompanyListPageState>(); }, R"({"openType":2})", "选择公司", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args);
        auto state = c.make();
        startAndWait(*state, parse(c.args));
        EXPECT_EQ(state->appTitle(), c.title);
        // The page must say that it has no panel, so the address is checked only where one is
        // expected.
        EXPECT_EQ(state->hasFilterPanel(), !c.filterUrl.isEmpty());
        if (!c.filterUrl.isEmpty()) {
            EXPECT_EQ(state->filterPanelRefreshUrl(), c.filterUrl);
        }
        state->dispose();
    }
}

TEST_F(BasicListTest, AStoredChoiceWithoutARequiredOutputGainsItAndLoads)
{
    // The account set's stored columns lack 编号, which its server requires: it is added, the
    // user is told, and the list loads with it.
    runTask(LocalStore::instance().setValue(QStringLiteral("101:_customer_outputids_"), parse(R"(["mobile"])")));
    // Created only after the stored choice is written, so that the first load already works with
    // it.
    basic::CustomerListPageState state;
    startAndWait(state);
    ASSERT_EQ(sandbox().requests("customer_v2.list").size(), 1u);
    const Row outitems = sandbox().requests("customer_v2.list")[0].jsonBody()["extra"]["outitems"];
    // The stored ["mobile"] grows to two columns. The added one goes in front, which leaves
    // "mobile" last.
    ASSERT_EQ(outitems.size(), 2u);
    EXPECT_EQ(outitems.back(), "mobile");
    EXPECT_TRUE(ui.overlay.toasts().contains(QStringLiteral("已加入必须输出的项目：编号"))) << ui.overlay.toasts().join(';').toStdString();
    // This message would mean that the page had refused to go on instead of adding the column.
    EXPECT_FALSE(ui.overlay.toasts().contains(QStringLiteral("必须输出编号")));
    state.dispose();
}

TEST_F(BasicListTest, PickersReturnTheRowAndTheDisplayNameFollowsTheFlag)
{
    basic::CustomerListPageState state;
    startAndWait(state, parse(R"({"openType":1,"selectType":0,"selectedItems":[],"filter":{"state":1}})"));
    EXPECT_EQ(lastBody("customer_v2.list")["filter"]["state"], 1);
    // The filter from the opening arguments is kept, and the page marks the request as coming from
    // a picker.
    EXPECT_EQ(lastBody("customer_v2.list")["filter"]["_type_"], "select");
    ASSERT_GT(state.rowCount(), 0);
    state.tapItem(0);
    // A tap in a picker closes the page with the chosen row; the test waits for that because
    // tapItem() gives it nothing to run to the end.
    ASSERT_TRUE(waitFor([&] { return !nav.calls().empty() && nav.calls().back().kind == "pop"; }));
    // A pop without a result becomes an empty row, so the checks below fail plainly instead of an
    // exception being thrown.
    const Row picked = nav.calls().back().result.value_or(Row());
    EXPECT_EQ(rowText(picked, "id"), "1");
    EXPECT_EQ(rowText(picked, "code"), "K0001");

    // The short name is shown only when the flag is on and the row has a non-empty abbrev; an
    // empty or missing one falls back to the full name.
    const struct {
        bool flag;
        const char *row;
        QString shown;
    } names[] = {
        {false, R"({"name":"杭州衣尚服饰店","abbrev":"衣尚"})", "杭州衣尚服饰店"},
        {true, R"({"name":"杭州衣尚服饰店","abbrev":"衣尚"})", "衣尚"},
        {true, R"({"name":"杭州衣尚服饰店","abbrev":""})", "杭州衣尚服饰店"},
        {true, R"({"name":"杭州衣尚服饰店"})", "杭州衣尚服饰店"},
    };
    for (const auto &n : names) {
        ClientConfig::customerAbbrevAsName = n.flag;
        EXPECT_EQ(customerDisplayName(parse(n.row)), n.shown) << n.row;
    }
    // The flag is static and outlives this test, so it is put back for the ones that follow.
    ClientConfig::customerAbbrevAsName = false;
    state.dispose();
}

TEST_F(BasicListTest, JumpsOpenTheirPagesByRouteWithTheRowsValues)
{
    const Row customer = parse(R"({"id":"1","code":"K0001","name":"杭州衣尚服饰店","discount":0.85,"state":1})");
    // A row without a discount must still send customer_discount, as null.
    const Row noDiscount = parse(R"({"id":"2","code":"K0002","name":"宁波潮店","state":1})");
    const Row warehouse = parse(R"({"id":"1","code":"CK01","name":"总仓"})");
    struct Case {
        // Takes both pages, so that one table can hold operations of either.
        std::function<SimpleListPageStateMixin::RowOperation(basic::CustomerListPageState &, basic::WarehouseListPageState &)> op;
        Row row;
        QString route;
        Row args;
    };
    // The operations are fetched as column buttons and as swipe actions, and both kinds lead to a
    // route. A customer's stock is filtered by shops with stock_item_type 2 and the text 店铺:K0001,
    // a warehouse's by warehouses with type 1 and 仓库:CK01. Only id, code and name of the row go
    // into that filter.
    const Case cases[] = {
        {[](auto &c, auto &) { return c.columnActionFn("stock"); }, customer, "/client_rpt_goods_stock_v2",
         parse(R"({"stockType":0,"containWarehouse":true,"containShop":true,"autoReload":true,"stock_item_type":2,
                   "filterSelectedDatas":{"shops":[{"id":"1","code":"K0001","name":"杭州衣尚服饰店"}]},"filterText":"店铺:K0001"})")},
        {[](auto &c, auto &) { return c.slidableActionOnPressedMap().value("receivable_check"); }, customer, "/client_receivable_check",
         parse(R"({"customer_id":"1","customer_code":"K0001","customer_name":"杭州衣尚服饰店"})")},
        {[](auto &c, auto &) { return c.columnActionFn("outbound"); }, customer, "/client_sale_outbound_detail",
         parse(R"({"customer_id":"1","customer_code":"K0001","customer_name":"杭州衣尚服饰店","customer_discount":0.85})")},
        {[](auto &c, auto &) { return c.columnActionFn("outbound"); }, noDiscount, "/client_sale_outbound_detail",
         parse(R"({"customer_id":"2","customer_code":"K0002","customer_name":"宁波潮店","customer_discount":null})")},
        {[](auto &c, auto &) { return c.effectiveSlidableActionMap().value("receipt"); }, customer, "/client_receipt_detail",
         parse(R"({"customer_id":"1","customer_code":"K0001","customer_name":"杭州衣尚服饰店"})")},
        {[](auto &, auto &w) { return w.effectiveSlidableActionMap().value("stock"); }, warehouse, "/client_rpt_goods_stock_v2",
         parse(R"({"stockType":0,"containWarehouse":true,"containShop":true,"autoReload":true,"stock_item_type":1,
                   "filterSelectedDatas":{"warehouses":[{"id":"1","code":"CK01","name":"总仓"}]},"filterText":"仓库:CK01"})")},
    };
    // Neither page is started: a jump needs just the row it is given.
    basic::CustomerListPageState customers;
    basic::WarehouseListPageState warehouses;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.route.toStdString());
        // Drops the previous case's call, so the count of one below belongs to this jump.
        nav.clear();
        const auto op = c.op(customers, warehouses);
        // Calling an empty function would throw, so an unknown id stops the test here.
        ASSERT_TRUE(op);
        runTask(op(c.row));
        ASSERT_EQ(nav.calls().size(), 1u);
        EXPECT_EQ(nav.calls()[0].route, c.route);
        EXPECT_EQ(nav.calls()[0].args, c.args);
    }
    // Ids the pages do not know give no button; the company list has none at all.
    EXPECT_FALSE(customers.columnActionFn("detail"));
    EXPECT_FALSE(warehouses.columnActionFn("receipt"));
    basic::CompanyListPageState companies;
    // "stock" is known to the customer and warehouse pages, yet the company page must not offer
    // it.
    EXPECT_FALSE(companies.columnActionFn("stock"));
    EXPECT_FALSE(companies.columnActionFn("detail"));
}

TEST_F(BasicListTest, ColumnButtonsFollowTheirConditionsAndSwipesAskBeforePosting)
{
    basic::CustomerListPageState state;
    startAndWait(state);
    const Row enabled = parse(R"({"id":"1","name":"甲","state":1})");
    const Row disabled = parse(R"({"id":"9","state":0})");
    // Collects the labels in display order, so the comparisons below also fix the order of the
    // buttons.
    auto labels = [&](const Row &row) {
        QStringList out;
        for (const auto &b : state.columnActionButtons(row))
            out << b.label;
        return out;
    };
    // State 1 brings the buttons for making a sale and taking a payment; with state 0 only stock
    // and account checking remain.
    EXPECT_EQ(labels(enabled), QStringList({"库存", "对账", "开单", "收款"}));
    EXPECT_EQ(labels(disabled), QStringList({"库存", "对账"}));

    // Delete of a row without a name: the brackets stay, empty.
    ui.dialogs.script(DialogAnswer::cancel());
    runTask(state.effectiveSlidableActionMap().value("delete")(disabled));
    ASSERT_EQ(ui.dialogs.calls().size(), 1u);
    EXPECT_EQ(ui.dialogs.calls()[0].text, QStringLiteral("确定要删除[]吗？"));
    // Cancelling the question must keep the request from being sent at all.
    EXPECT_TRUE(sandbox().requests("customer.del").empty());

    ui.dialogs.script(DialogAnswer::okay());
    runTask(state.effectiveSlidableActionMap().value("audit")(enabled));
    ASSERT_EQ(sandbox().requests("customer.state").size(), 1u);
    // The name appears only in the question; the request carries just the id and the state.
    EXPECT_EQ(lastBody("customer.state"), parse(R"({"id":"1","state":1})"));
    // This is the second question, so the last call is read rather than the first.
    EXPECT_EQ(ui.dialogs.calls().back().text, QStringLiteral("确定要审核[甲]吗？"));
    state.dispose();
}
