// The server-configured list behaviour against the sandbox's demo configurations (company list,
// shop fee list, a module report): the first requests of every kind of page, the output items and
// their required check, the sort bar and its stored choice, the date defaults and the return from a
// record page.
#include "list/simple_list_fixture.h"
#include "utils/tasks.h"

#include <functional>
#include <memory>
#include "common/json_text.h"

using testsupport::jsonRow;

namespace {

using namespace listtest;
using namespace simplelisttest;

// The configuration, list, filter-item and release requests, as "method?query".
bool isPageMethod(const std::string &m)
{
    // The size test has to come first: the sizes are unsigned, so for a name shorter than the tail
    // the subtraction would wrap to a huge position and compare would throw.
    auto ends = [&](const std::string &tail) {
        return m.size() >= tail.size() && m.compare(m.size() - tail.size(), tail.size(), tail) == 0;
    };
    // The plain and the "_v2" endings are listed separately because neither is a suffix of the
    // other: "company_ui_v2.get" does not end in "_ui.get". For ".list" one ending serves both, as
    // "company_v2.list" ends in it too. Row operations such as "shop_fee.state" match nothing here
    // and stay out of the compared sequences.
    return m == "app_user_perm.get" || m == "rpt_table.dispose" || ends(".output") || ends("_ui.get")
        || ends("_ui_v2.get") || ends(".list") || ends("_filter.get") || ends("_filter_v2.get");
}

// Helpers that turn the sandbox's request log into values a case can compare whole. They read the
// log as it stands at the call, so a case that counts or compares requests clears the log first or
// works with differences.
class SimpleListTest : public SimpleListFixture
{
protected:
    // Keeps the order of the log, so comparing the result with a list also checks the sequence.
    // The query is joined only when there is one: a posted list request shows as
    // "company_v2.list", and its body has to be checked through lastBody.
    std::vector<std::string> pageRequests()
    {
        std::vector<std::string> out;
        for (const auto &r : sandbox().requests())
            if (r.server == sandbox::Server::Client && isPageMethod(r.method))
                out.push_back(r.query.empty() ? r.method : r.method + "?" + r.query);
        return out;
    }
    // Used for failure messages only: it shows which requests were there when a wait for an exact
    // sequence ran out.
    static std::string listed(const std::vector<std::string> &methods)
    {
        std::string out;
        for (const auto &m : methods)
            out += (out.empty() ? "" : ", ") + m;
        return out;
    }
    // Keys come in the order the row iterates them. The list they are compared with is not
    // alphabetical, so the comparison covers the order of the keys as well as their presence.
    std::vector<std::string> keysOf(const Row &body)
    {
        std::vector<std::string> keys;
        for (auto it = body.begin(); it != body.end(); ++it)
            keys.push_back(it.key());
        return keys;
    }
    // Gives a null Row when the method was not requested, because back() on an empty list is
    // undefined. A case that expects a body then fails in its comparison.
    Row lastBody(const std::string &method)
    {
        const auto rs = sandbox().requests(method);
        return rs.empty() ? Row() : rs.back().jsonBody();
    }
};

// One kind of page with the traffic it must cause. The page is made from a factory and not held
// ready, so that each run builds it after the store and the request log have been cleared.
struct ConformanceCase {
    const char *kind;
    std::function<std::unique_ptr<SimpleListPageStateMixin>()> make;
    // The route arguments the page is opened with; an empty object is the plain opening from a
    // menu.
    Row args;
    // Permissions, output items, UI, list, filter items, release. An empty UI configuration is
    // asked for again by the reset load.
    std::vector<std::string> requests;
    // The app_id the permission request carries: the page's own id with "app_" in front,
    // "app_company" for "company".
    const char *permApp;
    std::string listMethod;
    Row extra;                          // the list request's "extra"
    Row filter;                         // the list request's filter
    Row orderby;
};


// The expected traffic per page kind. The last entry of each request list must be the release, and
// a filter request, if there is one, must stand directly before it: the test cuts the list at
// these two places.
std::vector<ConformanceCase> conformanceCases()
{
    const std::string r = kReport;
    // Chosen output items go into the UI query joined by an encoded comma: code and contact give
    // "outitems=code%2Ccontact", and the list request repeats them in "extra". The fee page has no
    // output request, so its "outitems=" is empty and "extra" is null. In the picker case the
    // route's filter travels twice: as encoded JSON in the filter query's "extra", and in the list
    // filter, which also gets "_type_":"select". The day-balance page returns an empty UI address,
    // so no UI request is expected at all.
    return {
        {"company", [] { return std::make_unique<CompanyListPageState>(); }, Row::object(),
         {"app_user_perm.get", "company_v2.output", "company_ui_v2.get?outitems=code%2Ccontact&app_id=company",
          "company_v2.list", "company_filter_v2.get?open_type=0&select_type=0", "rpt_table.dispose"},
         "app_company", "company_v2.list", jsonRow(R"({"outitems":["code","contact"]})"), jsonRow(R"({"keywords":""})"),
         jsonRow(R"([{"field":"code","order":1}])")},
        {"company picker with a route filter", [] { return std::make_unique<CompanyListPageState>(); },
         jsonRow(R"({"openType":2,"filter":{"state":1,"keywords":"杭州"},"filterSelectedDatas":{"state":[{"id":0}]}})"),
         {"app_user_perm.get", "company_v2.output", "company_ui_v2.get?outitems=code%2Ccontact&app_id=company",
          "company_v2.list",
          "company_filter_v2.get?open_type=2&select_type=0&extra=%7B%22state%22%3A1%2C%22keywords%22%3A%22%E6%9D%AD%E5%B7%9E%22%7D",
          "rpt_table.dispose"},
         "app_company", "company_v2.list", jsonRow(R"({"outitems":["code","contact"]})"),
         jsonRow(R"({"state":1,"keywords":"杭州","_type_":"select"})"), jsonRow(R"([{"field":"code","order":1}])")},
        {"shop fee", [] { return std::make_unique<ShopFeeListPageState>(); }, Row::object(),
         {"app_user_perm.get", "shop_fee_ui.get?outitems=&app_id=shop_fee", "shop_fee.list",
          "shop_fee_filter.get?open_type=0&select_type=0", "rpt_table.dispose"},
         "app_shop_fee", "shop_fee.list", Row(),
         jsonRow(R"({"bill_begin":"2026-12-17","bill_end":"2026-12-17","keywords":""})"),
         jsonRow(R"([{"field":"bill_date","order":-1}])")},
        {"module report", [] { return std::make_unique<ReportPageState>(QString::fromLatin1(kReport)); }, Row::object(),
         {"app_user_perm.get", r + ".output", r + "_ui.get?outitems=customer_code%2Ccustomer_name&app_id=" + r, r + ".list",
          r + "_filter.get", "rpt_table.dispose"},
         "app_rpt_pf_sales_analyse_by_customer", r + ".list", jsonRow(R"({"outitems":["customer_code","customer_name"]})"),
         jsonRow(R"({"date_range":{"dtype":0},"keywords":""})"), jsonRow(R"([{"field":"amount","order":-1}])")},
        {"retail daily report", [] { return std::make_unique<RetailDailyReportPageState>(); }, Row::object(),
         {"app_user_perm.get", "fxrpt_sales_gross_ui.get", "fxrpt_sales_gross.list", "fxrpt_sales_gross_ui.get",
          "fxrpt_sales_gross_filter.get",
          "rpt_table.dispose"},
         "app_fxrpt_sales_gross", "fxrpt_sales_gross.list", Row(), jsonRow(R"({"keywords":""})"), Row::array()},
        {"goods dictionary", [] { return std::make_unique<GoodsBaseXingzhiListPageState>(); }, Row::object(),
         {"app_user_perm.get", "goods_base_xingzhi_ui.get", "goods_base_xingzhi.list", "goods_base_xingzhi_ui.get",
          "rpt_table.dispose"},
         "app_goods_base_xingzhi", "goods_base_xingzhi.list", Row(), jsonRow(R"({"keywords":""})"), Row::array()},
        {"wholesale salesman", [] { return std::make_unique<PfSalesmanListPageState>(); }, Row::object(),
         {"app_user_perm.get", "pf_salesman_ui_v2.get", "pf_salesman_v2.list", "pf_salesman_ui_v2.get", "rpt_table.dispose"},
         "app_pf_salesman", "pf_salesman_v2.list", Row(), jsonRow(R"({"keywords":""})"), Row::array()},
        {"day-balance report without UI configuration", [] { return std::make_unique<DayBalanceReportPageState>(); },
         Row::object(),
         {"app_user_perm.get", "rpt_pfdaybalance.list", "rpt_pfdaybalance_filter.get", "rpt_table.dispose"},
         "app_rpt_pfdaybalance", "rpt_pfdaybalance.list", Row(), jsonRow(R"({"keywords":""})"), Row::array()},
    };
}

// Runs each kind of page through its whole life in stages: start, own reads, filter items, close.
// The log is compared in full after each stage, so a request that is missing, doubled or out of
// place fails at the stage where it happens.
TEST_F(SimpleListTest, FirstRequestsOfEveryPageKindAndReleaseAtClose)
{
    // The body has the same eleven keys for each kind of page, also where a value is null or
    // empty, such as "extra" on a page without output items.
    const std::vector<std::string> listKeys{"filter", "limit", "offset", "reset", "rpttag", "nocolumns",
                                            "from", "orderby", "outfields", "app_id", "extra"};
    // The salesman case runs against a server without its list configuration: it asks again after
    // the first page.
    sandbox().setConfig("pf_salesman_ui_v2.get", sandbox::json::object());
    for (const ConformanceCase &c : conformanceCases()) {
        SCOPED_TRACE(c.kind);
        // A sort order or a choice of output items stored by an earlier case would change the
        // "orderby" and "outitems" of the next one, so the store is emptied before the page is
        // made.
        testsupport::runTask(LocalStore::instance().clear());
        sandbox().clearRequests();
        auto state = c.make();
        startAndWait(*state, c.args);
        EXPECT_TRUE(ui.overlay.toasts().isEmpty()) << ui.overlay.toasts().join(';').toStdString();

        EXPECT_EQ(lastBody("app_user_perm.get").value("app_id", ""), c.permApp);
        const Row body = lastBody(c.listMethod);
        // The body is taken from the last list request, which here is the first page's: nothing
        // has reloaded the list yet, and "reset" below must be true for the same reason.
        EXPECT_EQ(keysOf(body), listKeys);
        EXPECT_EQ(body["extra"], c.extra);
        EXPECT_EQ(body["filter"], c.filter);
        // A page whose configuration gives no default order must send an empty array here, not
        // null.
        EXPECT_EQ(body["orderby"], c.orderby);
        EXPECT_EQ(body["app_id"], toStd(state->appId()));
        EXPECT_EQ(body["reset"], true);

        // A read the first page set off (the list configuration asked again) travels beside the
        // filter's read and the release, and would reach the server in either order: the page's
        // own reads are all in before the filter is asked for, and before the page closes.
        const auto filterRead = std::find_if(c.requests.begin(), c.requests.end() - 1, [](const std::string &m) {
            // Finds the filter request in the expected list. The search stops before the release,
            // so where there is no filter request it yields the release's position, and the page's
            // own reads are then everything but the release. For the retail report it stops at the
            // fifth entry and leaves four own reads.
            return m.find("_filter") != std::string::npos;
        });
        const std::vector<std::string> ownReads(c.requests.begin(), filterRead);
        // Waits for the exact sequence and not for a number of requests. It is an ASSERT because
        // the later stages mean nothing when the first reads are wrong.
        ASSERT_TRUE(waitFor([&] { return pageRequests() == ownReads; })) << listed(pageRequests());
        // The dictionary and the salesman page expect no filter request: for them the call must
        // still give an array, and the comparison below shows that nothing was sent.
        const Row items = testsupport::runTask(state->fetchFilterItems());
        EXPECT_TRUE(items.is_array());
        // Read before the page is closed, to be compared with the tag the release carries. An
        // empty tag would mean there is no result set to release.
        const std::string tag = toStd(state->results().rpttag());
        ASSERT_FALSE(tag.empty());
        // Everything but the release, which must not have been sent while the page is still open.
        const std::vector<std::string> reads(c.requests.begin(), c.requests.end() - 1);
        ASSERT_TRUE(waitFor([&] { return pageRequests() == reads; })) << listed(pageRequests());
        state->dispose();
        ASSERT_TRUE(waitFor([&] { return !sandbox().requests("rpt_table.dispose").empty(); }));
        EXPECT_EQ(pageRequests(), c.requests);
        // The release body is compared as a whole, so it may hold the tag and the app id and
        // nothing else.
        Row release = Row::object();
        release["rpttag"] = tag;
        release["app_id"] = toStd(state->appId());
        EXPECT_EQ(lastBody("rpt_table.dispose"), release);
        // The overlay is shared by all cases of the loop; a toast left here would fail the next
        // case's check for none.
        ui.overlay.clear();
    }
}

// Covers the two ways of closing early: after the list query has reached the server, when its
// result set must be released although the page is gone, and before a query was sent, when there
// is nothing to release.
TEST_F(SimpleListTest, ClosingBeforeTheFirstReplyReleasesTheSetTheServerMade)
{
    // The server is slow: the page closes while it still works on the first query, and makes
    // the result set all the same.
    sandbox::Fault slow;
    // Long enough for the page to be closed and destroyed below while the list reply is still
    // outstanding.
    slow.delayMs = 300;
    sandbox().setFault(sandbox::Server::Client, "company_v2.list", slow);
    auto state = std::make_unique<CompanyListPageState>();
    state->start(Row::object(), 1024);
    // The request must have reached the server before the page closes, otherwise this would be the
    // second situation, where no release is expected.
    ASSERT_TRUE(waitFor([&] { return !sandbox().requests("company_v2.list").empty(); }));
    state->dispose();
    // The page object itself is destroyed before the reply comes, so the release cannot depend on
    // the page still being alive.
    state.reset();
    ASSERT_TRUE(waitFor([&] { return !sandbox().requests("rpt_table.dispose").empty(); }));
    // Gives a second, unwanted release time to arrive before the releases are counted.
    QTest::qWait(50);
    EXPECT_TRUE(sandbox().openResultTags("company").empty());
    ASSERT_EQ(sandbox().requests("rpt_table.dispose").size(), 1u);
    EXPECT_EQ(lastBody("rpt_table.dispose")["app_id"], "company");
    // Nothing reached the closed page.
    EXPECT_TRUE(ui.overlay.toasts().isEmpty()) << ui.overlay.toasts().join(';').toStdString();
    // A page closed before it asked for anything releases nothing.
    sandbox().clearRequests();
    // Started and closed without returning to the event loop in between.
    auto early = std::make_unique<CompanyListPageState>();
    early->start(Row::object(), 1024);
    early->dispose();
    early.reset();
    // Longer than the 300 ms delay, which is still set for the list method, so the reply to a
    // query sent after all would be in by now and its release would be seen.
    QTest::qWait(500);
    EXPECT_TRUE(sandbox().requests("rpt_table.dispose").empty());
}

// Checks where the output items come from: the server's default, the choice stored for the account
// set, or that choice completed by a required item. In each case the list must be asked for
// exactly once, after the items are settled, and must bring rows.
TEST_F(SimpleListTest, OutputItemsChosenStoredOrRequired)
{
    struct Case {
        const char *name;
        Row stored;                 // the account set's stored choice; null: none stored
        std::vector<std::string> chosen;
        QString told;               // the toast; empty: none, and the rows load
    };
    // In the last case "code" is required but missing from the stored contact and mobile. It is
    // added at the front, giving code, contact, mobile, and the toast names it as 编号.
    const std::vector<Case> cases{
        {"the server default, unknown ids skipped", Row(), {"code", "contact"}, {}},
        {"the stored choice in its order", jsonRow(R"(["address","code"])"), {"address", "code"}, {}},
        {"a required item not chosen is added", jsonRow(R"(["contact","mobile"])"), {"code", "contact", "mobile"},
         QStringLiteral("已加入必须输出的项目：编号")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::runTask(LocalStore::instance().clear());
        // The key starts with the account id the fixture selects, 101. The value has to be in the
        // store before the page starts, because the start is where the choice is read.
        if (!c.stored.is_null())
            testsupport::runTask(LocalStore::instance().setValue(QStringLiteral("101:_company_outputids_"), c.stored));
        sandbox().clearRequests();
        ui.overlay.clear();
        CompanyListPageState state;
        startAndWait(state);
        std::vector<std::string> chosen;
        for (const Row &item : state.outputItems())
            chosen.push_back(item.value("id", ""));
        EXPECT_EQ(chosen, c.chosen);
        EXPECT_EQ(sandbox().requests("company_v2.list").size(), 1u);
        // The toast list is compared whole: one message where an item was added, and none at all
        // in the other cases.
        EXPECT_EQ(ui.overlay.toasts(), c.told.isEmpty() ? QStringList() : QStringList{c.told});
        EXPECT_GT(state.rowCount(), 0);
    }
}

// Here the server's own default, "b", lacks the required "a" and "c". The user is told both names
// in one toast, in the order the server offers them, and the selection stays "b": unlike the
// stored choice in the case before, it is not completed.
TEST_F(SimpleListTest, RequiredItemsMissingAreNamedInOfferedOrder)
{
    Row output = jsonRow(R"({"datas":[{"id":"a","name":"甲","required":true},{"id":"b","name":"乙"},
                                    {"id":"c","name":"丙","required":true}],"default":["b"]})");
    sandbox().setConfig("company_v2.output", output);
    CompanyListPageState state;
    startAndWait(state);
    EXPECT_EQ(ui.overlay.toasts(), QStringList{QStringLiteral("必须输出甲,丙")});
    EXPECT_EQ(state.outputItemsUrlStr(), QStringLiteral("b"));
}

// The sort bar holds one entry per sortable column with an order of 1, -1 or 0. Only entries with
// an order other than 0 go into the request, and a tap leaves a single sorted column.
TEST_F(SimpleListTest, SortBarFollowsColumnsAndStoredChoice)
{
    // Stored {"balance": -1}: only balance sorts, the server's default order of "code" is not used.
    testsupport::runTask(LocalStore::instance().setValue(QStringLiteral("_company_orderitem_"), jsonRow(R"({"balance":-1})")));
    CompanyListPageState state;
    startAndWait(state);
    QStringList bar;
    // Flattens each entry to "field:order", so that fields, their sequence and their orders are
    // checked in one comparison. Unsorted columns stay in the bar with 0.
    for (const OrderItem &item : state.orderItems())
        bar.append(item.field + QLatin1Char(':') + QString::number(item.order));
    EXPECT_EQ(bar, (QStringList{"code:0", "name:0", "balance:-1"}));
    EXPECT_EQ(lastBody("company_v2.list")["orderby"], jsonRow(R"([{"field":"balance","order":-1}])"));

    // Three taps on "名称": ascending, descending, ascending; the others go unsorted; each tap
    // stores the choice and asks the server.
    const std::vector<int> expected{1, -1, 1};
    // Index 1 is "name" in the bar checked above. It starts at 0, so the first tap sorts
    // ascending, and the third shows that a tap on a descending column returns to ascending and
    // not to unsorted.
    for (size_t tap = 0; tap < expected.size(); ++tap) {
        const size_t before = sandbox().requests("company_v2.list").size();
        state.tapOrderItem(1);
        // Both conditions are needed: the new request alone could be seen while its reply is still
        // due, and the loading state alone could be read before the tap's query has begun.
        ASSERT_TRUE(waitFor([&] { return sandbox().requests("company_v2.list").size() > before && !state.isLoading(); }));
        EXPECT_EQ(state.orderItems()[1].order, expected[tap]);
        Row order = Row::array();
        // The nested braces make one object, {"field":"name","order":1} after the first tap, so
        // the expected order is an array with a single entry.
        order.push_back({{"field", "name"}, {"order", expected[tap]}});
        EXPECT_EQ(lastBody("company_v2.list")["orderby"], order);
        // The stored choice is replaced, not merged: after the first tap it is {"name":1}, and the
        // "balance" key from the start is gone.
        Row stored = Row::object();
        stored["name"] = expected[tap];
        EXPECT_EQ(LocalStore::instance().value(QStringLiteral("_company_orderitem_")), stored);
    }
}

// A page fills in its default date only when the route brings none. What the route gives is left
// exactly as it came, even when it is incomplete.
TEST_F(SimpleListTest, DateDefaultsUnlessTheRouteGivesADate)
{
    struct Case {
        const char *name;
        std::function<std::unique_ptr<SimpleListPageStateMixin>()> make;
        Row args;
        Row base;
        QString text;
    };
    // The third case gives only a begin date, and no end date may be added to it. In the fourth
    // the route's dtype 9 must not become the default 0, and as the route brings no text, the text
    // stays empty instead of being made up from the date.
    const std::vector<Case> cases{
        {"bill dates of today", [] { return std::make_unique<ShopFeeListPageState>(); }, Row::object(),
         jsonRow(R"({"bill_begin":"2026-12-17","bill_end":"2026-12-17"})"),
         QStringLiteral("单据开始日期:2026-12-17;单据截止日期:2026-12-17")},
        {"report period today", [] { return std::make_unique<ReportPageState>(QString::fromLatin1(kReport)); },
         Row::object(), jsonRow(R"({"date_range":{"dtype":0}})"), QStringLiteral("日期:今日")},
        {"the route's date stays", [] { return std::make_unique<ShopFeeListPageState>(); },
         jsonRow(R"({"filterCustomSelectedDatas":{"base":{"bill_begin":"2026-01-01"}},"filterText":"单据开始日期:2026-01-01"})"),
         jsonRow(R"({"bill_begin":"2026-01-01"})"), QStringLiteral("单据开始日期:2026-01-01")},
        {"the route's date stays, no text given", [] { return std::make_unique<ReportPageState>(QString::fromLatin1(kReport)); },
         jsonRow(R"({"filterCustomSelectedDatas":{"base":{"date_range":{"dtype":9}}}})"),
         jsonRow(R"({"date_range":{"dtype":9}})"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto state = c.make();
        startAndWait(*state, c.args);
        EXPECT_EQ(state->filterCustomSelectedDatas()["base"], c.base);
        EXPECT_EQ(state->filterText(), c.text);
        state->dispose();
    }
}

// What the list does on return from a record page depends on the kind of change and on the page's
// configuration. A deletion reloads even without flags; a change reloads, replaces the one row in
// place, or does nothing.
TEST_F(SimpleListTest, DetailBackReloadsOrReplacesByTheConfiguredFlags)
{
    struct Case {
        const char *name;
        std::function<std::unique_ptr<SimpleListPageStateMixin>()> make;
        const char *listMethod;
        // What the record page left behind: in these cases type 0 stands for a deleted record and
        // carries the id alone, type 1 for a changed one with its new data.
        Row change;
        bool reloads;
        // Left empty where the list reloads, since the rows then come from the server and the
        // handed-over name is not expected in them.
        QString replacedName; // the row "2"'s name afterwards
    };
    const std::vector<Case> cases{
        {"deleted: reload without flags", [] { return std::make_unique<GoodsBaseXingzhiListPageState>(); },
         "goods_base_xingzhi.list", jsonRow(R"({"type":0,"id":"2"})"), true, {}},
        {"changed, no flags: nothing", [] { return std::make_unique<GoodsBaseXingzhiListPageState>(); },
         "goods_base_xingzhi.list", jsonRow(R"({"type":1,"id":"2","data":{"id":"2","name":"新"}})"), false, QStringLiteral("针织")},
        {"reloadWhenDetailBack", [] { return std::make_unique<CompanyListPageState>(); }, "company_v2.list",
         jsonRow(R"({"type":1,"id":"2","data":{"id":"2","name":"新"}})"), true, {}},
        {"replaceWhenDetailBack", [] { return std::make_unique<ShopFeeListPageState>(); }, "shop_fee.list",
         jsonRow(R"({"type":1,"id":"2","data":{"id":"2","fee_name":"改过的费用","name":"改过的费用"}})"), false,
         QStringLiteral("改过的费用")},
    };
    // The dictionary needs a row "2" with a known name: the case without flags proves that nothing
    // happened by finding 针织 still there and not 新.
    Row dictionary = jsonRow(R"([{"id":"1","name":"梭织"},{"id":"2","name":"针织"}])");
    ASSERT_TRUE(sandbox().loadEntity("goods_base_xingzhi", dictionary));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto state = c.make();
        startAndWait(*state);
        // The log is not cleared between cases, and two of them share a list method, so the reload
        // is measured as a difference from the count after the start.
        const size_t before = sandbox().requests(c.listMethod).size();
        // The change has to be set before detailBack runs, which reads it to decide what to do.
        state->setDetailChangeData(c.change);
        testsupport::runTask(state->detailBack());
        ASSERT_TRUE(waitFor([&] { return !state->isLoading(); }));
        EXPECT_EQ(sandbox().requests(c.listMethod).size(), before + (c.reloads ? 1 : 0));
        if (!c.replacedName.isEmpty()) {
            int at = -1;
            for (int i = 0; i < state->rowCount(); ++i)
                if (rowText(state->datas()[static_cast<size_t>(i)], "id") == QLatin1String("2"))
                    at = i;
            // Stops the case when row "2" is gone; otherwise -1 would be cast to a huge index in
            // the next line.
            ASSERT_GE(at, 0);
            EXPECT_EQ(rowText(state->datas()[static_cast<size_t>(at)], "name"), c.replacedName);
        }
        state->dispose();
    }
}

// Each operation goes through question, post and reload. Where there is a question, the operation
// is run twice: declined first, which must post nothing, then confirmed.
TEST_F(SimpleListTest, RowOperationsConfirmPostAndReload)
{
    struct Case {
        const char *name;
        std::function<QCoro::Task<void>(SimpleListPageStateMixin &, Row)> run;
        const char *method;
        QString confirm; // empty: no question
        Row body;
        bool onTheDraft = false; // on the fee as it was before the audit: a server deletes drafts only
    };
    // The question names the bill by its code, DF0002, for audit and delete, while the body
    // carries only the id. The third case passes false for both arguments: no question is asked
    // and "finish":false is posted.
    const std::vector<Case> cases{
        {"audit", [](SimpleListPageStateMixin &s, Row r) { return s.doAudit(r); }, "shop_fee.state",
         QStringLiteral("确定要审核[DF0002]吗？"), jsonRow(R"({"id":"2","state":1})")},
        {"finish", [](SimpleListPageStateMixin &s, Row r) { return s.doFinish(r); }, "shop_fee.finish",
         QStringLiteral("确定要把当前单据设置为完成吗？"), jsonRow(R"({"id":"2","finish":true})")},
        {"finish without asking, undone", [](SimpleListPageStateMixin &s, Row r) { return s.doFinish(r, false, false); },
         "shop_fee.finish", QString(), jsonRow(R"({"id":"2","finish":false})")},
        {"delete names the code on a bill list", [](SimpleListPageStateMixin &s, Row r) { return s.doDelete(r); },
         "shop_fee.del", QStringLiteral("确定要删除[DF0002]吗？"), jsonRow(R"({"id":"2"})"), true},
    };
    ShopFeeListPageState state;
    startAndWait(state);
    // A copy of the server's rows before any operation has changed them, for the case that needs
    // the draft again.
    const sandbox::json asOpened = sandbox().rows("shop_fee");
    // The same copy of row "2" is passed to all cases, as it was when the page opened; the reloads
    // in between do not change it.
    Row row;
    for (const Row &r : state.datas())
        if (rowText(r, "id") == QLatin1String("2"))
            row = r;
    ASSERT_TRUE(row.is_object());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The audit case has already moved fee "2" on from draft by the time delete runs, so the
        // rows are put back. The page's own list is not reloaded by this, which does not matter as
        // the operation works from the row it is given.
        if (c.onTheDraft)
            sandbox().setRows("shop_fee", asOpened);
        // Declined: nothing is posted.
        if (!c.confirm.isEmpty()) {
            sandbox().clearRequests();
            ui.dialogs.clear();
            // The answer is queued before the operation starts, because the question comes up
            // while the operation runs.
            ui.dialogs.script(DialogAnswer::cancel());
            testsupport::runTask(c.run(state, row));
            EXPECT_TRUE(sandbox().requests(c.method).empty());
        }
        // Drops what the declined run left, so that the counts of one post and one reload below
        // belong to the confirmed run alone.
        sandbox().clearRequests();
        ui.dialogs.clear();
        if (!c.confirm.isEmpty())
            ui.dialogs.script(DialogAnswer::okay());
        testsupport::runTask(c.run(state, row));
        ASSERT_TRUE(waitFor([&] { return !state.isLoading(); }));
        // Without an expected question no answer was queued either, and no dialog at all may have
        // been opened.
        if (c.confirm.isEmpty()) {
            EXPECT_TRUE(ui.dialogs.calls().empty());
        } else {
            ASSERT_EQ(ui.dialogs.calls().size(), 1u);
            EXPECT_EQ(ui.dialogs.calls()[0].text, c.confirm);
        }
        ASSERT_EQ(sandbox().requests(c.method).size(), 1u);
        EXPECT_EQ(lastBody(c.method), c.body);
        EXPECT_EQ(sandbox().requests("shop_fee.list").size(), 1u); // reloaded
    }
    EXPECT_TRUE(ui.overlay.toasts().isEmpty()) << ui.overlay.toasts().join(';').toStdString();
}

// Swipe and column actions are filtered twice: by the condition in the configuration against the
// row, and by whether an operation exists for the action. A page's own swipe operation takes
// precedence over the default one of the same name.
TEST_F(SimpleListTest, SwipeAndColumnActionsFollowConditionsAndThePagesOperations)
{
    ShopFeeListPageState state;
    startAndWait(state);
    auto rowById = [&](const char *id) {
        for (const Row &r : state.datas())
            if (rowText(r, "id") == QLatin1String(id))
                return r;
        return Row();
    };
    const Row draft = rowById("2");   // state 0
    const Row audited = rowById("1"); // state 1
    auto types = [](const QList<SlidableActionDesc> &actions) {
        QStringList t;
        for (const auto &a : actions)
            t.append(a.type);
        return t;
    };
    // The order matters below, where the actions are pressed by index: 0 is "audit", 1 is
    // "delete".
    EXPECT_EQ(types(state.slidableActions(draft)), (QStringList{"audit", "delete"}));
    EXPECT_EQ(types(state.slidableActions(audited)), QStringList{});

    // The page's own "delete" runs, not the default delete with its question.
    ui.dialogs.clear();
    // The page's operation finishes without suspending, so its effect is checked at once. The
    // default audit further down is waited for.
    state.slidableActions(draft)[1].onPressed();
    EXPECT_EQ(state.ownDeletes, QStringList{"2"});
    EXPECT_TRUE(ui.dialogs.calls().empty());
    EXPECT_TRUE(sandbox().requests("shop_fee.del").empty());
    // The default "audit" asks.
    ui.dialogs.script(DialogAnswer::cancel());
    state.slidableActions(draft)[0].onPressed();
    ASSERT_TRUE(waitFor([&] { return !ui.dialogs.calls().empty(); }));
    EXPECT_EQ(ui.dialogs.calls()[0].text, QStringLiteral("确定要审核[DF0002]吗？"));

    // Column actions: id, condition (values compared as they are) and the page's operation.
    sandbox().setConfig("shop_fee_ui.get", jsonRow(R"({"columnActions":[
        {"id":"audit","label":"审核","condition":{"state":0}},
        {"id":"delete","label":"删除","condition":{"state":"0"}},
        {"label":"无编号"},
        {"id":"print","label":"打印"}]})"));
    // A new page is needed because the configuration is read at the start; the page above keeps
    // the one it was opened with.
    ShopFeeListPageState table;
    startAndWait(table);
    ASSERT_TRUE(table.tableConfig());
    // The actions share one extra column behind the data columns. It exists although some of the
    // configured actions end up without a button.
    const Row &last = table.tableConfig()->dataColumns.back();
    EXPECT_EQ(last, jsonRow(R"({"field":"-actions-","title":"操作","fixedWidth":240.0,"alignment":"center","isActions":true,"allowSorting":false})"));
    QStringList labels;
    for (const auto &b : table.columnActionButtons(draft))
        labels.append(b.label);
    // Of four actions one is left for the draft, whose state is the number 0. The "delete"
    // condition holds the text "0", which does not equal it; one entry has no id; and "print" has
    // no operation in columnActionFn.
    EXPECT_EQ(labels, QStringList{"审核"});
    // The audited row has state 1, so "audit" goes too. "print" has no condition to fail and is
    // still missing, for want of an operation.
    EXPECT_TRUE(table.columnActionButtons(audited).isEmpty());
    table.dispose();
    state.dispose();
}

// Follows what taps do in the picker modes, and then that on a report in normal mode a tap does
// not navigate.
TEST_F(SimpleListTest, RowsWithoutTapAndPickerResults)
{
    struct Case {
        const char *name;
        Row args;
        std::vector<int> taps;
        Row result; // what the confirm button returns (ids of the rows)
    };
    // Taps are row indexes: index 0 is the row with id "1", index 1 the one with id "2". In the
    // last case row "1" is chosen and then unchosen, so it is reported under "removed", although
    // it was not chosen when the picker opened.
    const std::vector<Case> cases{
        {"single, kept choice: a second tap keeps it", jsonRow(R"({"openType":1,"selectType":2})"), {1, 1}, jsonRow(R"("2")")},
        {"single, undoable: a second tap unchooses", jsonRow(R"({"openType":1,"selectType":1})"), {1, 1}, Row::object()},
        {"several: A and B, A unchosen", jsonRow(R"({"openType":2})"), {0, 1, 0},
         jsonRow(R"({"selected":["2"],"removed":["1"]})")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CompanyListPageState state;
        startAndWait(state, c.args);
        for (int tap : c.taps)
            state.tapItem(tap);
        const Row picked = state.selectedItems(state.openType() == 1);
        // With several choices the result holds two objects keyed by row id, so only the keys are
        // collected. A single choice gives the row itself, of which the id is compared, or an
        // empty object when nothing is chosen.
        if (state.openType() == 2) {
            Row ids = Row::object();
            ids["selected"] = Row::array();
            // Both arrays are created beforehand, so that a side without rows would compare as an
            // empty array and not as a missing key.
            ids["removed"] = Row::array();
            for (auto it = picked["selected"].begin(); it != picked["selected"].end(); ++it)
                ids["selected"].push_back(it.key());
            for (auto it = picked["removed"].begin(); it != picked["removed"].end(); ++it)
                ids["removed"].push_back(it.key());
            EXPECT_EQ(ids, c.result);
        } else if (c.result.is_string()) {
            EXPECT_EQ(picked["id"], c.result);
        } else {
            EXPECT_EQ(picked, c.result);
        }
        state.dispose();
    }

    // "itemnontap": a tap opens nothing.
    const Row report = jsonRow(R"({"openType":0})");
    ReportPageState rpt{QString::fromLatin1(kReport)};
    startAndWait(rpt, report);
    // Starts from an empty navigation record, so the check after the tap sees only what the tap
    // caused.
    nav.clear();
    rpt.tapItem(0);
    // Navigation may follow the tap with a delay; without the wait the check could pass before it
    // happens.
    QTest::qWait(50);
    EXPECT_TRUE(nav.calls().empty());
}

// Rows get their rendered card under "_itemWidget_" and the footer its finished text, both from
// templates in the configuration. The report has a footer but no card template, so its rows must
// not have the card key.
TEST_F(SimpleListTest, CardsAndFootersRenderFromTheConfiguration)
{
    CompanyListPageState company;
    startAndWait(company);
    // The cards may be put into the rows after the loading has ended, so they are waited for; the
    // check is on the last row although the first one is read.
    ASSERT_TRUE(waitFor([&] { return company.datas().back().contains("_itemWidget_"); }));
    const Row &first = company.datas()[0];
    // The texts are searched in the card's JSON as a whole, which leaves the layout free to
    // change. By default dump writes Chinese characters unescaped, so they can be found directly.
    const std::string card = first["_itemWidget_"].dump();
    EXPECT_NE(card.find("杭州衣尚服饰有限公司"), std::string::npos);
    EXPECT_NE(card.find("已启用"), std::string::npos) << card;
    EXPECT_NE(card.find("地址见详情"), std::string::npos);
    EXPECT_FALSE(first["_rpttag_"].get<std::string>().empty());
    EXPECT_EQ(company.extraFooterWidgetUiMap()["text"], "合计余额 18750");

    // Today is the day of the demo's audited XS0003 (24 pieces, 1416, 500 in cash) and XT0002 (33
    // back, 2091, 1000 paid back in cash).
    sandbox().setToday("2026-12-12");
    ReportPageState report{QString::fromLatin1(kReport)};
    startAndWait(report);
    // Returns count against sales: 24 - 33 = -9 pieces, 1416 - 2091 = -675 in amount, 500 - 1000 =
    // -500 in cash. The report covers today by default, so the day had to be set before the page
    // started.
    EXPECT_EQ(report.extraFooterWidgetUiMap()["text"], "数量 -9 金额 -675 现金 -500");
    EXPECT_FALSE(report.datas()[0].contains("_itemWidget_")); // no card template
}

// Two pages that shared a key would overwrite each other's sort order or chosen columns. A page
// without an entity name therefore takes its keys from its route. No page is started here: the
// names follow from the declaration and the selected account set.
TEST_F(SimpleListTest, StoreKeysArePerPage)
{
    NamelessReportPageState a(QStringLiteral("rpt_one_list")), b(QStringLiteral("rpt_two_list"));
    CompanyListPageState company;
    const std::vector<std::pair<SimpleListPageStateMixin *, QStringList>> cases{
        {&a, {"_rpt_one_list_list_order_type_", "_rpt_one_list_orderitem_", "101:_rpt_one_list_outputids_"}},
        {&b, {"_rpt_two_list_list_order_type_", "_rpt_two_list_orderitem_", "101:_rpt_two_list_outputids_"}},
        // The chosen columns belong to the selected account set (101).
        {&company, {"_company_list_order_type_", "_company_orderitem_", "101:_company_outputids_"}},
    };
    // The three keys are the drop-down order type, the sort bar and the output items. Only the
    // last has the account id in front, so the two sort choices are shared between account sets.
    for (const auto &[state, keys] : cases)
        EXPECT_EQ((QStringList{state->dropDownOrderTypeKey(), state->orderItemStoreKey(), state->outputIdsStoreKey()}), keys);
    EXPECT_EQ(company.selectTitle(), QStringLiteral("选择公司"));
    EXPECT_EQ(company.detailPageName(), QStringLiteral("company_detail"));
    EXPECT_EQ((QStringList{company.stateApiUrl(), company.finishApiUrl(), company.delApiUrl()}),
              (QStringList{"company.state", "company.finish", "company.del"}));
}

// Reloads that overlap must look like one to the user: one loading state, no message about the
// cancelled query. Towards the server each result set made must be released exactly once, whether
// it was shown, replaced or never used.
TEST_F(SimpleListTest, OverlappingReloadsKeepOneLoadingStateAndReleaseReplacedTags)
{
    // The report adds up the audited bills of its period (今天): XS0003 makes rows on its day.
    const testsupport::ScopedToday day(QDate(2026, 12, 12));
    sandbox().setToday("2026-12-12");
    auto state = std::make_unique<ReportPageState>(QString::fromLatin1(kReport));
    const std::string list = std::string(kReport) + ".list";
    startAndWait(*state);
    // The start-up query's tag, kept to check later that it was released once after a newer set
    // took its place.
    const std::string first = toStd(state->results().rpttag());
    ASSERT_FALSE(first.empty());
    ui.overlay.clear();

    // Two queries in a row, the server slow: the first is cancelled by the second.
    sandbox::Fault slow;
    // Longer than the 150 ms waited below, so that the newer query is certainly still open when
    // the state in between is checked.
    slow.delayMs = 400;
    sandbox().setFault(sandbox::Server::Client, list, slow);
    // Neither reload is awaited, so the second begins while the first is still under way.
    Tasks::detach(state->reloadWithOverlay());
    Tasks::detach(state->reloadWithOverlay());
    QTest::qWait(150);
    // The cancelled query ended, the newer one has not: still loading, the overlay still up, and
    // the cancellation is nothing the user is told about.
    EXPECT_TRUE(state->isLoading());
    // The overlay belongs to both reloads: the end of the cancelled one must not take it down
    // while the newer one still runs.
    EXPECT_TRUE(ui.overlay.isLoadingVisible());
    EXPECT_TRUE(ui.overlay.toasts().isEmpty());
    ASSERT_TRUE(waitFor([&] { return !state->isLoading(); }));
    EXPECT_FALSE(ui.overlay.isLoadingVisible());
    EXPECT_TRUE(ui.overlay.toasts().isEmpty()) << ui.overlay.toasts().join(';').toStdString();
    EXPECT_GT(state->rowCount(), 0);
    sandbox().clearFaults();

    // The set behind the first tag is released once the newer reply replaced it; the tag held at
    // closing is released then, each once.
    const std::string latest = toStd(state->results().rpttag());
    // The counts at the end need two different tags; with the same tag twice, "once each" would
    // prove nothing.
    ASSERT_NE(latest, first);
    ASSERT_TRUE(waitFor([&] { return !sandbox().requests("rpt_table.dispose").empty(); }));
    state->dispose();
    // The end is judged by the server's own record: it must hold no open set of this report,
    // including one made for the cancelled query.
    ASSERT_TRUE(waitFor([&] { return sandbox().openResultTags(kReport).empty(); }));
    // Time for a surplus release to arrive before the list is collected.
    QTest::qWait(50);
    std::vector<std::string> released;
    for (const auto &r : sandbox().requests("rpt_table.dispose")) {
        const Row body = r.jsonBody();
        EXPECT_EQ(body.value("app_id", ""), kReport);
        released.push_back(body.value("rpttag", ""));
    }
    // A query the newer one cancelled after it was sent made a result set too: it is released
    // when its reply comes. The server keeps none of the page's sets, and each goes once.
    EXPECT_EQ(released.back(), latest);
    // The first tag could be released twice, by the reply that replaced it and again at closing,
    // hence an exact count and not a mere search.
    EXPECT_EQ(std::count(released.begin(), released.end(), first), 1);
    EXPECT_EQ(std::count(released.begin(), released.end(), latest), 1);
    // The start-up query's set, the reloads' (one of them may not have been sent): one each.
    EXPECT_EQ(released.size(), sandbox().requests(list).size());
}

} // namespace
