// The six wholesale reports run headless against the sandbox: their first requests (the PSI
// report's after its permission request, the bill report's with a bound salesman), the money
// permission, the sort type shared by the three reports with an empty app id, the customer handed
// over by the route, the bill report's start when the user record fails, and grid rows.
#include "wholesale_fixture.h"

using namespace wholesaletest;
using reporttest::ReportTest;

namespace {

// A report's state as its page makes it (the bill lists read the handed-over customer first).
std::unique_ptr<ReportPageState> makeState(const QString &key, const Row &args)
{
    // The key alone decides the class. The two bill lists need RptWholesalesBillListPageState, and
    // the other four reports run on the plain ReportPageState with their declaration.
    if (key == QLatin1String("rpt_wholesales_bill") || key == QLatin1String("rpt_wholesales_return_bill")) {
        // One flag picks both the declaration and the constructor's second argument, so the two
        // cannot disagree: true goes with the sales bills, false with the returns.
        const bool sales = key == QLatin1String("rpt_wholesales_bill");
        auto s = std::make_unique<RptWholesalesBillListPageState>(
            sales ? rpt_wholesales_bill::billListDecl() : rpt_wholesales_bill::returnBillListDecl(), sales);
        // This has to come before the caller's start(), because the first request must already
        // carry the customer. With customer_id 2 and customer_code K0002, the filter holds
        // "customer_id":"2" and the header item reads K0002.
        s->readPresetCustomer(args);
        return s;
    }
    // The last branch takes any key not named above, so a mistyped key yields the analysis report.
    // FirstRequestOfEveryReport would then fail on finding no request under the mistyped key.
    ReportPageDecl d = key == QLatin1String("rpt_pf_goods_best_sellers") ? rpt_pf_goods::bestSellersDecl()
                       : key == QLatin1String("rpt_pf_goods_unsalable")  ? rpt_pf_goods::unsalableDecl()
                       : key == QLatin1String("rpt_pf_goods_psi")        ? rpt_pf_goods_psi::psiDecl()
                                                                         : rpt_wholesales_analyse::analyseDecl();
    return std::make_unique<ReportPageState>(d);
}

// The header item names in order, joined by a bar. An item with an empty name still takes its
// place: the return case that hands over customer 1 without a code expects "本月||开单日期降序|折叠显示".
QString labels(const ReportPageState &s)
{
    QStringList out;
    for (const Row &item : s.headerItems())
        out << rowText(item, "name");
    return out.join(QLatin1Char('|'));
}

} // namespace

// Each case starts a fresh state and compares the first list request as text, then the header
// labels, the permission calls and whether rows came back.
TEST_F(WholesaleTest, FirstRequestOfEveryReport)
{
    // key names the report and, with ".list" added, its method. args are the route arguments as
    // JSON. filter is the exact text expected, so the order of its fields counts as well as their
    // values.
    struct Case {
        const char *key;
        const char *args;
        const char *filter;
        const char *appId;
        const char *header;
        bool rows = true; // whether the period holds a bill the report counts
    };
    // The demo's audited wholesale bills are of 8 to 12 December 2026 and of the sandbox's day (17
    // Dec, XS0004): XS0003, XT0002 and XS0004 within its seven days, none in 2024.
    const QList<Case> cases = {
        {"rpt_pf_goods_best_sellers", "{}", R"({"keywords":"","date_type":"today","display_mode":"fold"})", "rpt_pf_goods_best_sellers",
         "今天|全部品牌|全部类别|折叠显示"},
        {"rpt_pf_goods_best_sellers", R"({"date_type":""})", R"({"keywords":"","date_type":"","display_mode":"fold"})",
         "rpt_pf_goods_best_sellers", "全部|全部品牌|全部类别|折叠显示"},
        {"rpt_pf_goods_unsalable", R"({"date_type":"custom","begin_date":"2024-03-01","end_date":"2024-03-31"})",
         R"({"begin_date":"2024-03-01","end_date":"2024-03-31","keywords":"","date_type":"custom","display_mode":"fold"})",
         "rpt_pf_goods_unsalable", "自定义|全部品牌|全部类别|折叠显示"},
        {"rpt_pf_goods_psi", "{}", R"({"keywords":"","date_type":"today","order_type":"sales_quantity_desc","display_mode":"fold"})",
         "rpt_pf_goods_psi", "今天|全部品牌|累计销售降序|折叠显示"},
        {"rpt_pf_goods_psi", R"({"date_type":"quarter"})", R"({"keywords":"","date_type":"quarter","order_type":"sales_quantity_desc","display_mode":"fold"})",
         "rpt_pf_goods_psi", "今天|全部品牌|累计销售降序|折叠显示"},
        {"rpt_wholesales_analyse", "{}", R"({"keywords":"","date_type":"today","order_type":"amount_desc","display_mode":"fold"})", "",
         "今天|全部品牌|全部组|金额降序|折叠显示"},
        {"rpt_wholesales_analyse", R"({"date_type":"7days"})", R"({"keywords":"","date_type":"7days","order_type":"amount_desc","display_mode":"fold"})", "",
         "7日内|全部品牌|全部组|金额降序|折叠显示"},
        {"rpt_wholesales_bill", "{}", R"({"keywords":"","date_type":"today","order_type":"bill_date_desc","display_mode":"fold"})", "",
         "全部销售员|今天|全部客户|开单日期降序|折叠显示"},
        {"rpt_wholesales_bill", R"({"date_type":"custom","begin_date":"2024-03-01","end_date":"2024-03-31","customer_id":"2","customer_code":"K0002"})",
         R"({"begin_date":"2024-03-01","end_date":"2024-03-31","keywords":"","date_type":"custom","customer_id":"2","order_type":"bill_date_desc","display_mode":"fold"})",
         "", "全部销售员|自定义|K0002|开单日期降序|折叠显示", false},
        // 杭州衣尚服饰店 (1) brought goods back on 8 and 12 December.
        {"rpt_wholesales_return_bill", R"({"customer_id":"1","date_type":"month"})",
         R"({"keywords":"","date_type":"month","customer_id":"1","order_type":"bill_date_desc","display_mode":"fold"})", "",
         "本月||开单日期降序|折叠显示"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.args);
        // The reports with an empty app id keep their sort under this one key. A value left
        // behind, such as customer_code_asc, would open the analysis on that sort instead of the
        // amount_desc its cases expect.
        testsupport::runTask(LocalStore::instance().remove(QStringLiteral("__list_order_type_")));
        // Without this, sent[0] could be a request of an earlier case with the same key, as
        // several reports appear more than once in the table.
        sandbox().clearRequests();
        auto state = makeState(QString::fromLatin1(c.key), Row::parse(c.args));
        state->start(Row::parse(c.args), 1024);
        settle(*state);
        const std::vector<Row> sent = bodies(QString::fromLatin1(c.key));
        ASSERT_FALSE(sent.empty()); // a second page follows at once when the first did not hold them all
        // c.filter is spliced in without quotes because it is already a JSON object, whereas the
        // app id is a string and gets its quotes from the text around it.
        const std::string expected = std::string(R"({"filter":)") + c.filter +
                                     R"(,"limit":20,"offset":0,"reset":true,"rpttag":"","nocolumns":true,"from":"corvane","orderby":[],"outfields":[],"app_id":")" +
                                     c.appId + R"("})";
        EXPECT_EQ(sent[0].dump(), expected);
        // The label is checked apart from the filter because the two may differ: the PSI case
        // started with "quarter" sends that date type while its header item reads 今天.
        EXPECT_EQ(labels(*state), QString::fromUtf8(c.header));
        // Only the PSI report asks for permissions, and before its list.
        const std::string list = std::string(c.key) + ".list";
        // The field is a plain char pointer, so it is wrapped to compare the characters and not
        // the addresses.
        if (QLatin1String(c.key) == QLatin1String("rpt_pf_goods_psi")) {
            // The whole list of calls is compared, so this also requires exactly one permission
            // request and one list request. A second page of PSI rows would fail it.
            EXPECT_EQ(callOrder({"app_user_perm.get", list}), (std::vector<std::string>{"app_user_perm.get", list}));
            EXPECT_EQ(sandbox().requests("app_user_perm.get")[0].jsonBody().dump(), R"({"app_id":"app_rpt_pf_goods_psi"})");
        } else {
            EXPECT_TRUE(sandbox().requests("app_user_perm.get").empty());
        }
        // Both sides are booleans, so a case marked false must come back empty. For March 2024 the
        // bill report expects no rows, while the unsalable report still expects some for the same
        // month.
        EXPECT_EQ(state->rowCount() > 0, c.rows);
    }
}

// One case binds a salesman and the other leaves the id empty. Both must read the user record
// before the list, but only the first may narrow it.
TEST_F(WholesaleTest, ABoundSalesmanPresetsTheBillReportsFirstRequest)
{
    struct Case {
        const char *id;
        const char *name;
        const char *label;
        bool sent;
    };
    for (const Case &c : {Case{"2", "陈思远", "陈思远", true}, Case{"", "", "全部销售员", false}}) {
        SCOPED_TRACE(c.id);
        // clientUserInfo is static and outlives a case, so it is dropped here to keep the salesman
        // of the first case out of the second.
        AppUtil::clientUserInfo.reset();
        bindSalesman(c.id, c.name);
        sandbox().clearRequests();
        RptWholesalesBillListPageState state(rpt_wholesales_bill::billListDecl(), true);
        state.start(Row::object(), 1024);
        settle(state);
        const std::vector<std::string> order = callOrder({"user.get", "rpt_wholesales_bill.list"});
        // Guards the index below. It asks for at least two calls, since the list may fetch a
        // further page.
        ASSERT_GE(order.size(), 2u);
        EXPECT_EQ(order[0], "user.get");
        // The id is the bind_user_id that the fixture's SetUp puts into saasUserInfo.
        EXPECT_EQ(sandbox().requests("user.get")[0].jsonBody().dump(), R"({"id":"1"})");
        const std::vector<Row> sent = bodies(QStringLiteral("rpt_wholesales_bill"));
        ASSERT_FALSE(sent.empty());
        // Without a salesman the field must be missing altogether, not sent as an empty string.
        EXPECT_EQ(sent[0]["filter"].contains("salesman_id"), c.sent);
        if (c.sent) {
            EXPECT_EQ(sent[0]["filter"].dump(),
                      R"({"keywords":"","salesman_id":"2","date_type":"today","order_type":"bill_date_desc","display_mode":"fold"})");
            // The sandbox narrows to that salesman's bills.
            for (const Row &r : state.datas())
                EXPECT_EQ(rowText(r, "salesman_id"), "2");
        }
        EXPECT_EQ(rowText(state.headerItems()[0], "name"), QString::fromUtf8(c.label));
    }
    // The return list does not read the user record.
    sandbox().clearRequests();
    // The requests were cleared just before, so a user.get found below could only come from this
    // state.
    RptWholesalesBillListPageState ret(rpt_wholesales_bill::returnBillListDecl(), false);
    ret.start(Row::object(), 1024);
    settle(ret);
    EXPECT_TRUE(sandbox().requests("user.get").empty());
    // Shows that the return report did load. Otherwise the missing user.get could simply mean that
    // nothing ran.
    EXPECT_FALSE(bodies(QStringLiteral("rpt_wholesales_return_bill")).empty());
}

// Follows one state through a failed start, a failed retry, a retry that succeeds and a plain
// reload. The steps build on each other and cannot be reordered.
TEST_F(WholesaleTest, AFailedUserRecordStopsTheBillReportWithItsTextAndARetryLoads)
{
    bindSalesman("1", "周一鸣");
    // Only user.get fails. The list method would still answer, so an empty list of bodies shows
    // that the state itself held the request back.
    sandbox::Fault fault;
    fault.errcode = 1;
    fault.errmsg = "用户服务不可用";
    sandbox().setFault(sandbox::Server::Client, "user.get", fault);
    RptWholesalesBillListPageState state(rpt_wholesales_bill::billListDecl(), true);
    state.start(Row::object(), 1024);
    ASSERT_TRUE(waitFor([&] { return !state.startError().isEmpty(); }));
    settle(state);
    EXPECT_EQ(state.startError(), "用户服务不可用");
    EXPECT_FALSE(state.isLoading());
    EXPECT_TRUE(bodies(QStringLiteral("rpt_wholesales_bill")).empty());

    // A retry while the server still fails: the text stays, still no list request.
    testsupport::runTask(state.reload());
    EXPECT_FALSE(state.isLoading());
    EXPECT_EQ(state.startError(), "用户服务不可用");
    // Requests have not been cleared since the start, so this covers the first attempt and the
    // retry together.
    EXPECT_TRUE(bodies(QStringLiteral("rpt_wholesales_bill")).empty());

    // Once it answers, the retry reads the user first and loads with the salesman.
    sandbox().clearFaults();
    // Drops the failed user.get calls. If they stayed, the order check below would find one of
    // them at the front and prove nothing about this retry.
    sandbox().clearRequests();
    testsupport::runTask(state.reload());
    settle(state);
    EXPECT_TRUE(state.startError().isEmpty());
    EXPECT_EQ(callOrder({"user.get", "rpt_wholesales_bill.list"}).at(0), "user.get");
    EXPECT_EQ(rowText(bodies(QStringLiteral("rpt_wholesales_bill")).at(0)["filter"], "salesman_id"), "1");
    // Later reloads do not read it again.
    sandbox().clearRequests();
    // The record was read by the successful retry, so this reload must go without it.
    testsupport::runTask(state.reload());
    settle(state);
    EXPECT_TRUE(sandbox().requests("user.get").empty());
}

// Each permission set is tested twice: directly on canShowMoney, then on the permissions that a
// started state has received from the sandbox.
TEST_F(WholesaleTest, MoneyShowsOnlyForAdminsOrWithShowAmount)
{
    struct Case {
        const char *perms;
        bool money;
    };
    const QList<Case> cases = {
        {R"({"isadmin":true})", true},
        {R"({"isadmin":false,"show_amount":true})", true},
        {R"({"isadmin":false,"show_amount":false})", false},
        {R"({"isadmin":"true","show_amount":1})", false}, // only the JSON true counts
        {R"({})", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.perms);
        EXPECT_EQ(rpt_pf_goods_psi::canShowMoney(Row::parse(c.perms)), c.money);
        // Has to be set before start(), since the PSI report asks for its permissions there, ahead
        // of the list.
        sandbox().setPerm("app_rpt_pf_goods_psi", sandbox::json::parse(c.perms));
        ReportPageState state(rpt_pf_goods_psi::psiDecl());
        state.start(Row::object(), 1024);
        settle(state);
        EXPECT_EQ(rpt_pf_goods_psi::canShowMoney(state.perms()), c.money);
    }
}

// Stores a sort through the bill report, then plants values under the shared key and opens the
// analysis and the returns on them.
TEST_F(WholesaleTest, TheThreeReportsWithoutAppIdShareTheirSortType)
{
    // A sort chosen on the bill report is stored under the shared key...
    RptWholesalesBillListPageState bill(rpt_wholesales_bill::billListDecl(), true);
    bill.start(Row::object(), 1024);
    settle(bill);
    // Both indexes count from zero. Item 3 of the bill report is its sort, after salesman, period
    // and customer.
    bill.chooseHeaderOption(3, 4); // 客户编号升序
    settle(bill);
    // What is stored is the sort's id, not its label or its index in the menu.
    EXPECT_EQ(LocalStore::instance().value(QStringLiteral("__list_order_type_")), Row("customer_code_asc"));

    // ...and opens the others on it where they have that id.
    struct Case {
        const char *stored;
        const char *analyse;
        const char *returns;
    };
    const QList<Case> cases = {
        {"customer_code_asc", "客户编号升序", "客户编号升序"},
        {"sales_amount_desc", "金额降序", "退货额降序"},
        {"amount_asc", "金额升序", "开单日期降序"},
        {"bill_date_desc", "金额降序", "开单日期降序"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        testsupport::runTask(LocalStore::instance().setValue(QStringLiteral("__list_order_type_"), Row(c.stored)));
        ReportPageState analyse(rpt_wholesales_analyse::analyseDecl());
        analyse.start(Row::object(), 1024);
        settle(analyse);
        EXPECT_EQ(rowText(analyse.headerItems()[3], "name"), QString::fromUtf8(c.analyse));
        // Planted again so that the return report opens on the case's value, whatever the analysis
        // left under the key.
        testsupport::runTask(LocalStore::instance().setValue(QStringLiteral("__list_order_type_"), Row(c.stored)));
        RptWholesalesBillListPageState ret(rpt_wholesales_bill::returnBillListDecl(), false);
        ret.start(Row::object(), 1024);
        settle(ret);
        // The sort is item 2 here but item 3 on the analysis, because the returns have only the
        // period and the customer before it.
        EXPECT_EQ(rowText(ret.headerItems()[2], "name"), QString::fromUtf8(c.returns));
    }
    // The goods reports keep to their own keys.
    ReportPageState psi(rpt_pf_goods_psi::psiDecl());
    psi.start(Row::object(), 1024);
    settle(psi);
    // The app id sits between "_" and "_list_order_type_". For rpt_pf_goods_psi that gives this
    // key, and an empty id leaves the two underscores of the shared one.
    EXPECT_EQ(LocalStore::instance().value(QStringLiteral("_rpt_pf_goods_psi_list_order_type_")), Row("sales_quantity_desc"));
    // Still the value planted by the last case, so opening the PSI report did not touch the shared
    // key.
    EXPECT_EQ(LocalStore::instance().value(QStringLiteral("__list_order_type_")), Row("bill_date_desc"));
}

// Scripted navigation answers stand in for the picker pages. Each tap is checked by the route it
// opened, the label it left and the filter it sent.
TEST_F(WholesaleTest, PickersSendTheirChoiceAndTheAnalysisPickersListEverything)
{
    ReportPageState analyse(rpt_wholesales_analyse::analyseDecl());
    analyse.start(Row::object(), 1024);
    settle(analyse);
    // A null sentValue means that the field must be absent from the filter. An empty object as
    // answer is a choice too: it clears the item, unlike std::nullopt, which is leaving the
    // picker.
    struct Case {
        int item;
        const char *route;
        const char *filter;
        std::optional<Row> answer;
        const char *label;
        const char *sentKey;
        const char *sentValue;
    };
    const QList<Case> cases = {
        {1, "/client_brand_list", "{}", Row::parse(R"({"id":"7","name":"岚曜"})"), "岚曜", "brand_id", "7"},
        {2, "/client_customer_group_list", "{}", Row::parse(R"({"id":"4","name":"华东"})"), "华东", "customer_group_id", "4"},
        {1, "/client_brand_list", "{}", Row::object(), "全部品牌", "brand_id", nullptr},
    };
    // The cases share one state, so their order matters. The third clears the brand set by the
    // first, and the group 华东 from the second stays for the check after the loop.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.route);
        nav.clear();
        sandbox().clearRequests();
        // The answer must be in place before the tap, because runTask sees the tap through, picker
        // result included.
        nav.scriptResult(c.answer);
        testsupport::runTask(analyse.tapHeaderItem(c.item));
        settle(analyse);
        ASSERT_EQ(nav.calls().size(), 1u);
        EXPECT_EQ(nav.calls()[0].route, QString::fromLatin1(c.route));
        EXPECT_EQ(nav.calls()[0].args["filter"].dump(), c.filter);
        EXPECT_EQ(rowText(analyse.headerItems()[size_t(c.item)], "name"), QString::fromUtf8(c.label));
        const Row filter = bodies(QStringLiteral("rpt_wholesales_analyse")).at(0)["filter"];
        if (c.sentValue)
            EXPECT_EQ(rowText(filter, c.sentKey), QString::fromLatin1(c.sentValue));
        else
            EXPECT_FALSE(filter.contains(c.sentKey));
    }
    // Leaving a picker without a result sends nothing.
    sandbox().clearRequests();
    nav.scriptResult(std::nullopt);
    testsupport::runTask(analyse.tapHeaderItem(2));
    EXPECT_TRUE(bodies(QStringLiteral("rpt_wholesales_analyse")).empty());
    EXPECT_EQ(rowText(analyse.headerItems()[2], "name"), "华东");

    // The bill report's salesman picker carries its title; the customer picker its state filter.
    RptWholesalesBillListPageState bill(rpt_wholesales_bill::billListDecl(), true);
    bill.start(Row::object(), 1024);
    settle(bill);
    // The abandoned group picker is still among the calls, so without this calls()[0] would not be
    // the salesman picker.
    nav.clear();
    nav.scriptResult(Row::parse(R"({"id":"3","name":"王晓楠"})"));
    testsupport::runTask(bill.tapHeaderItem(0));
    settle(bill);
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].route, "/pf_salesman_list");
    EXPECT_EQ(rowText(nav.calls()[0].args, "appTitle"), "选择销售员");
    nav.clear();
    nav.scriptResult(Row::parse(R"({"id":"2","code":"K0002","name":"宁波潮流前线"})"));
    testsupport::runTask(bill.tapHeaderItem(2));
    settle(bill);
    EXPECT_EQ(nav.calls()[0].route, "/customer_list");
    EXPECT_EQ(nav.calls()[0].args["filter"].dump(), R"({"state":1})");
    // A chosen customer is shown by code, not by name as the brand and group are.
    EXPECT_EQ(rowText(bill.headerItems()[2], "name"), "K0002");
    // These include the requests from the bill report's start, so the last one is checked. It must
    // hold both choices, which shows that picking a customer kept the salesman.
    const std::vector<Row> sent = bodies(QStringLiteral("rpt_wholesales_bill"));
    EXPECT_EQ(rowText(sent.back()["filter"], "salesman_id"), "3");
    EXPECT_EQ(rowText(sent.back()["filter"], "customer_id"), "2");
}

// Takes the first row of each report through gotoDetail and looks at what was navigated to.
TEST_F(WholesaleTest, GridRowsOpenTheBillPagesOnlyOnTheBillReports)
{
    struct Case {
        const char *key;
        const char *route; // nullptr: nothing opens
    };
    const QList<Case> cases = {
        {"rpt_pf_goods_best_sellers", nullptr},
        {"rpt_pf_goods_unsalable", nullptr},
        {"rpt_pf_goods_psi", nullptr},
        {"rpt_wholesales_analyse", nullptr},
        {"rpt_wholesales_bill", "/client_rpt_wholesales_bill_detail_page"},
        {"rpt_wholesales_return_bill", "/client_rpt_wholesales_return_bill_detail_page"},
    };
    // The month holds the demo's audited bills (8 to 12 December).
    const Row month = Row::parse(R"({"date_type":"month"})");
    // The whole month is used because the returns have no row on the sandbox's day, and a row is
    // needed to open.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        auto state = makeState(QString::fromLatin1(c.key), month);
        state->start(month, 1024);
        settle(*state);
        nav.clear();
        sandbox().clearRequests();
        // Stops before datas()[0] is read from an empty list, and keeps the cases that expect no
        // navigation from passing for lack of a row.
        ASSERT_GT(state->rowCount(), 0);
        const Row row = state->datas()[0];
        testsupport::runTask(state->gotoDetail(rowText(row, "id"), row));
        if (!c.route) {
            EXPECT_TRUE(nav.calls().empty());
            continue;
        }
        ASSERT_EQ(nav.calls().size(), 1u);
        EXPECT_EQ(nav.calls()[0].route, QString::fromLatin1(c.route));
        EXPECT_EQ(rowText(nav.calls()[0].args, "id"), rowText(row, "id"));
        // Only the presence of the field is checked, not its value.
        EXPECT_TRUE(nav.calls()[0].args.contains("_fromState"));
    }
}
