// The fourteen report declarations run by ReportPageState against the sandbox: first requests,
// presets, stored sort types, header choices and pickers, and the grid row that opens nothing.
#include "report_fixture.h"

#include "pages/client/report/report_pages.h"
#include "utils/http/http_util.h"

using namespace reporttest;

namespace {

using DeclFn = std::function<ReportPageDecl()>;

// The lambda keeps the bare pointer, not a copy of the text. That holds because the callers pass
// string literals, which live as long as the program; the characters of a temporary string would
// be gone by the time a case runs. The declaration itself is built when the case calls the
// function, not when the table is filled.
DeclFn sales(const char *by)
{
    return [by] { return rpt_pf_sales_analyse::salesAnalyseDecl(QString::fromLatin1(by)); };
}
DeclFn detail(const char *by)
{
    return [by] { return rpt_pf_sales_analyse::salesDetailDecl(QString::fromLatin1(by)); };
}
DeclFn profit(const char *by)
{
    return [by] { return rpt_pf_profit::profitDecl(QString::fromLatin1(by)); };
}

// The custom range checks compare with this literal, so they hold only while the day that
// ReportPageState takes as today is this one.
QString today() { return QStringLiteral("2026-12-17"); }

} // namespace

TEST_F(ReportTest, FirstRequestOfEveryReport)
{
    // One report and its opening arguments. args is parsed as JSON, but filter is pasted into the
    // expected request as text, so its spacing and the order of its keys count.
    struct Case {
        DeclFn decl;
        const char *args;
        const char *filter;
        // The label of the date item, which can differ from what is sent: the 品牌 profit case
        // passes "quarter", which is not among the date choices; the filter carries it unchanged
        // while the item goes on showing 今天.
        const char *dateLabel;
    };
    // The rows with arguments show what survives into the filter. goods_code and goods_name are
    // dropped and goods_id stays; a null region_id is left out; begin_date goes along with
    // "custom" but is dropped from the "filter" argument when the period is today. An empty
    // date_type is a real choice, 全部, and is not replaced by the default.
    const QList<Case> cases = {
        {sales("brand"), "{}", R"({"keywords":"","date_type":"today","order_type":"sales_amount_desc","display_mode":"fold"})", "今天"},
        {sales("customer"), "{}", R"({"keywords":"","date_type":"today","order_type":"sales_amount_desc","display_mode":"fold"})", "今天"},
        {sales("goods"), R"({"date_type":"year"})", R"({"keywords":"","date_type":"year","order_type":"sales_amount_desc","display_mode":"fold"})", "本年"},
        {sales("salesman"), R"({"date_type":"month"})", R"({"keywords":"","date_type":"month","order_type":"sales_amount_desc","display_mode":"fold"})", "本月"},
        {sales("supplier"), "{}", R"({"keywords":"","date_type":"today","order_type":"sales_amount_desc","display_mode":"fold"})", "今天"},
        {detail("brand"), R"({"date_type":"custom","begin_date":"2026-12-01","end_date":"2026-12-31","brand_id":"品牌001"})",
         R"({"begin_date":"2026-12-01","end_date":"2026-12-31","keywords":"","date_type":"custom","brand_id":"品牌001","order_type":"bill_date_desc","display_mode":"fold"})",
         "自定义"},
        {detail("goods"), R"({"date_type":"week","goods_id":"G001","goods_code":"A001","goods_name":"衬衫"})",
         R"({"keywords":"","date_type":"week","goods_id":"G001","order_type":"bill_date_desc","display_mode":"fold"})", "本周"},
        {profit("brand"), R"({"date_type":"quarter"})", R"({"keywords":"","date_type":"quarter","order_type":"profit_desc","display_mode":"fold"})", "今天"},
        {profit("customer"), "{}", R"({"keywords":"","date_type":"today","order_type":"profit_desc","display_mode":"fold"})", "今天"},
        {profit("goods"), R"({"filter":{"shop_id":"9","begin_date":"2020-01-01"}})",
         R"({"shop_id":"9","keywords":"","date_type":"today","order_type":"profit_desc","display_mode":"fold"})", "今天"},
        {profit("salesman"), "{}", R"({"keywords":"","date_type":"today","order_type":"profit_desc","display_mode":"fold"})", "今天"},
        {profit("supplier"), R"({"date_type":""})", R"({"keywords":"","date_type":"","order_type":"profit_desc","display_mode":"fold"})", "全部"},
        {rpt_pf_receipt::receiptSumDecl, "{}", R"({"keywords":"","date_type":"today","order_type":"amount_desc","display_mode":"fold"})", "今天"},
        {rpt_pf_receipt::receiptDetailDecl, R"({"customer_id":"C001","region_id":null})",
         R"({"keywords":"","date_type":"today","customer_id":"C001","order_type":"amount_desc","display_mode":"fold"})", "今天"},
    };
    for (const Case &c : cases) {
        const ReportPageDecl d = c.decl();
        SCOPED_TRACE(d.key.toStdString());
        load(d.key, 3);
        // Cleared after the data is loaded and before the state exists, so that what is counted
        // below was sent by this state alone.
        sandbox().clearRequests();
        ReportPageState state(d);
        state.start(Row::parse(c.args), 1024);
        settle(state);
        const std::vector<Row> sent = bodies(d.key);
        // An assertion that ends the test, because the next lines read the first element.
        ASSERT_EQ(sent.size(), 1u);
        // The rest of the envelope is the same for all fourteen reports apart from app_id, which
        // is the report's key. The sort travels as order_type inside the filter, so orderby stays
        // an empty list. The comparison is between texts: a key added, lost or moved fails it.
        const std::string expected = std::string(R"({"filter":)") + c.filter +
                                     R"(,"limit":20,"offset":0,"reset":true,"rpttag":"","nocolumns":true,"from":"corvane","orderby":[],"outfields":[],"app_id":")" +
                                     d.key.toStdString() + R"("})";
        EXPECT_EQ(sent[0].dump(), expected);
        EXPECT_TRUE(sandbox().requests("app_user_perm.get").empty());
        EXPECT_EQ(rowText(state.headerItems()[0], "name"), QString::fromUtf8(c.dateLabel));
        // The presets (one brand, goods or customer) narrow the rows to that one; every row is of the
        // shop 9.
        EXPECT_EQ(state.rowCount(), d.presets.isEmpty() ? 3 : 1);
    }
}

TEST_F(ReportTest, StoredSortTypeIsRestoredOnlyWhenItIsAChoiceAndWrittenBack)
{
    // The value found in the store, the one that must be sent and the label shown for it. sent is
    // also what the store must hold afterwards.
    struct Case {
        DeclFn decl;
        const char *stored;
        const char *sent;
        const char *label;
    };
    // A sort is checked against the choices of the report being opened, not against one common
    // list: "brand_asc" is kept by the brand report, while the salesman report falls back to its
    // default, "sales_amount_desc". An empty stored text falls back in the same way.
    const QList<Case> cases = {
        {sales("brand"), "brand_asc", "brand_asc", "品牌升序"},
        {sales("salesman"), "brand_asc", "sales_amount_desc", "销售额降序"},
        {sales("salesman"), "salesman_name_asc", "salesman_name_asc", "店员姓名升序"},
        {sales("customer"), "customer_name_asc", "customer_name_asc", "客户名称升序"},
        {detail("brand"), "sales_amount_desc", "bill_date_desc", "日期降序"},
        {detail("goods"), "goods_name_asc", "goods_name_asc", "品名升序"},
        {profit("goods"), "brand_name_asc", "profit_desc", "利润降序"},
        {profit("salesman"), "goods_code_asc", "goods_code_asc", "货品编号升序"},
        {rpt_pf_receipt::receiptSumDecl, "customer_name_asc", "customer_name_asc", "客户名称升序"},
        {rpt_pf_receipt::receiptDetailDecl, "", "amount_desc", "回款额降序"},
    };
    for (const Case &c : cases) {
        const ReportPageDecl d = c.decl();
        SCOPED_TRACE(d.key.toStdString() + " " + c.stored);
        load(d.key, 2);
        // The value has to be in the store before start, since the very first request must already
        // carry it. runTask sees the write through before the state is built.
        testsupport::runTask(LocalStore::instance().setValue(d.orderTypeStoreKey(), Row(c.stored)));
        sandbox().clearRequests();
        ReportPageState state(d);
        state.start(Row::object(), 500);
        settle(state);
        ASSERT_FALSE(bodies(d.key).empty());
        EXPECT_EQ(bodies(d.key)[0]["filter"]["order_type"], c.sent);
        // Counted from the end because the number of items before the sort differs: the receipt
        // detail has a region and a customer item there, the brand report just a brand item. The
        // display mode comes last.
        const Row &order = state.headerItems()[state.headerItems().size() - 2];
        EXPECT_EQ(rowText(order, "name"), QString::fromUtf8(c.label));
        // After a fallback the store holds the default too: for the salesman report "brand_asc"
        // has become "sales_amount_desc".
        EXPECT_EQ(LocalStore::instance().value(d.orderTypeStoreKey()), c.sent);
    }
}

TEST_F(ReportTest, HeaderChoicesReachTheNextRequest)
{
    const ReportPageDecl d = rpt_pf_sales_analyse::salesAnalyseDecl(QStringLiteral("brand"));
    load(d.key, 3);
    ReportPageState state(d);
    state.start(Row::object(), 1024);
    settle(state);

    // Every date choice, 全部 included as the empty text; 自定义 brings today's range.
    const char *ids[] = {"today", "yesterday", "week", "month", "year", "7days", "custom", ""};
    // The index is both the option's place in the date item and the place in ids, so the two
    // orders must agree. Round 0 picks 今天, which is already in force, and still expects one
    // request: choosing the same option again reloads.
    for (int i = 0; i < 8; ++i) {
        sandbox().clearRequests();
        state.chooseHeaderOption(0, i);
        settle(state);
        ASSERT_EQ(bodies(d.key).size(), 1u) << ids[i];
        const Row f = bodies(d.key)[0]["filter"];
        EXPECT_EQ(f["date_type"], ids[i]);
        // The empty choice comes right after "custom" in the list, so this also proves that the
        // range leaves the filter again once another period is chosen.
        EXPECT_EQ(f.contains("begin_date"), std::string(ids[i]) == "custom") << ids[i];
        if (f.contains("begin_date")) {
            EXPECT_EQ(f["begin_date"], today().toStdString());
            EXPECT_EQ(f["end_date"], today().toStdString());
            EXPECT_TRUE(state.showsCustomDateBar());
        }
    }
    // The loop ended on 全部, so 自定义 is chosen again before a range is set. That choice sends a
    // request of its own with today's range; it is settled and cleared so that the first body read
    // below belongs to the new range.
    state.chooseHeaderOption(0, 6);
    settle(state);
    sandbox().clearRequests();
    state.setCustomDateRange(QDate(2024, 1, 5), QDate(2024, 1, 6));
    settle(state);
    EXPECT_EQ(bodies(d.key).at(0)["filter"]["begin_date"], "2024-01-05");
    EXPECT_EQ(bodies(d.key).at(0)["filter"]["end_date"], "2024-01-06");

    // The display mode makes no request; the next request carries it.
    sandbox().clearRequests();
    state.chooseHeaderOption(3, 1);
    // With no request expected there is nothing to wait for, so a fixed time is given in which a
    // wrong one would show up.
    QTest::qWait(200);
    EXPECT_TRUE(bodies(d.key).empty());
    EXPECT_EQ(state.dropDownHeaderFilter()["display_mode"], "unfold");
    // Item 2 is the sort and its option 4 is "brand_asc". This request is the one that brings the
    // earlier display mode along, and the choice goes to the store without a further step.
    state.chooseHeaderOption(2, 4);
    settle(state);
    ASSERT_EQ(bodies(d.key).size(), 1u);
    EXPECT_EQ(bodies(d.key)[0]["filter"]["display_mode"], "unfold");
    EXPECT_EQ(bodies(d.key)[0]["filter"]["order_type"], "brand_asc");
    EXPECT_EQ(LocalStore::instance().value(d.orderTypeStoreKey()), "brand_asc");
}

TEST_F(ReportTest, PickerItemsOpenTheirPagesAndTakeTheThreeAnswers)
{
    // One picker item. route and args are what the tap must open, record is the answer given back,
    // label is the text shown after it and allLabel the text once the choice is taken back.
    struct Case {
        DeclFn decl;
        int item;
        const char *route;
        const char *args;
        const char *record;
        const char *filterKey;
        const char *label;
        const char *allLabel;
    };
    // The label is the record's code where it has one (A009, K007) and otherwise its name (秋冬款,
    // 华南). The goods picker is the one row here whose arguments carry onlySelect as well.
    const QList<Case> cases = {
        {sales("brand"), 1, "/client_brand_list", R"({"openType":1,"selectType":1,"selectedItems":["^#_all_#^"],"filter":{"state":1}})",
         R"({"id":"7","name":"秋冬款"})", "brand_id", "秋冬款", "全部品牌"},
        {sales("supplier"), 1, "/client_region_list", R"({"openType":1,"selectType":1,"selectedItems":["^#_all_#^"],"filter":{"state":1}})",
         R"({"id":"R2","name":"华南"})", "region_id", "华南", "全部区域"},
        {detail("goods"), 1, "/client_goods_list",
         R"({"openType":1,"selectType":1,"selectedItems":["^#_all_#^"],"filter":{"state":1},"onlySelect":true})",
         R"({"id":"G009","code":"A009","name":"衬衫"})", "goods_id", "A009", "全部货品"},
        {rpt_pf_receipt::receiptDetailDecl, 2, "/customer_list", R"({"openType":1,"selectType":1,"selectedItems":["^#_all_#^"],"filter":{"state":1}})",
         R"({"id":"C7","code":"K007","name":"杭州"})", "customer_id", "K007", "全部客户"},
    };
    for (const Case &c : cases) {
        const ReportPageDecl d = c.decl();
        SCOPED_TRACE(d.key.toStdString());
        load(d.key, 2);
        ReportPageState state(d);
        state.start(Row::object(), 1024);
        settle(state);

        // A record: its id is sent, its name (or code) shown.
        nav.clear();
        // The answer has to be ready before the tap, because tapHeaderItem waits for the opened
        // page to return.
        nav.scriptResult(Row::parse(c.record));
        sandbox().clearRequests();
        testsupport::runTask(state.tapHeaderItem(c.item));
        settle(state);
        ASSERT_EQ(nav.calls().size(), 1u);
        EXPECT_EQ(nav.calls()[0].route, QString::fromLatin1(c.route));
        // The expected text is parsed and dumped again so that its spacing does not matter.
        EXPECT_EQ(nav.calls()[0].args.dump(), Row::parse(c.args).dump());
        ASSERT_EQ(bodies(d.key).size(), 1u);
        EXPECT_EQ(bodies(d.key)[0]["filter"][c.filterKey], Row::parse(c.record)["id"]);
        EXPECT_EQ(rowText(state.headerItems()[size_t(c.item)], "name"), QString::fromUtf8(c.label));

        // Backing out changes nothing and asks nothing.
        nav.clear();
        sandbox().clearRequests();
        // No answer is scripted this time, which stands for leaving the page without confirming.
        // It differs from the empty object further down, which is an answer and clears the choice.
        testsupport::runTask(state.tapHeaderItem(c.item));
        QTest::qWait(100);
        EXPECT_TRUE(bodies(d.key).empty());
        EXPECT_EQ(rowText(state.headerItems()[size_t(c.item)], "name"), QString::fromUtf8(c.label));
        // The second opening hands over the current choice: the mark for all has given way to the
        // id, for example ["R2"]. The ids in the table are all texts, so a list of one is expected
        // in each case.
        EXPECT_EQ(nav.calls().at(0).args["selectedItems"], Row::parse(c.record)["id"].is_string()
                                                                ? Row::array({Row::parse(c.record)["id"]})
                                                                : Row::array());

        // Confirming nothing: back to all, the key leaves the filter.
        nav.scriptResult(Row::object());
        sandbox().clearRequests();
        testsupport::runTask(state.tapHeaderItem(c.item));
        settle(state);
        ASSERT_EQ(bodies(d.key).size(), 1u);
        // The key must be gone, not sent as an empty text.
        EXPECT_FALSE(bodies(d.key)[0]["filter"].contains(c.filterKey));
        EXPECT_EQ(rowText(state.headerItems()[size_t(c.item)], "name"), QString::fromUtf8(c.allLabel));
    }
}

TEST_F(ReportTest, AGridRowOpensNothingWithoutADetailRouteAndPicksInPickerMode)
{
    const ReportPageDecl d = rpt_pf_profit::profitDecl(QStringLiteral("brand"));
    load(d.key, 3);
    {
        // This state lives in a block of its own, so it is gone before the next ones are built on
        // the same report.
        ReportPageState state(d);
        state.start(Row::object(), 1024);
        settle(state);
        nav.clear();
        state.tapItem(0);
        // Opening a route may take a turn of the event loop, as the wait further down allows for,
        // so an immediate check would pass too early.
        QTest::qWait(50);
        EXPECT_TRUE(nav.calls().empty());
    }
    // A declaration that names a detail route opens it.
    ReportPageDecl withDetail = d;
    // A copy that differs in this one field, so the opened page can be put down to the route and
    // nothing else.
    withDetail.detailRoute = QStringLiteral("/client_rpt_pf_profit_by_brand_detail");
    ReportPageState state(withDetail);
    state.start(Row::object(), 1024);
    settle(state);
    nav.clear();
    state.tapItem(1);
    ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
    EXPECT_EQ(nav.calls()[0].route, "/client_rpt_pf_profit_by_brand_detail");
    // Profit is 300 times the row number, so most first gives 900, 600, 300 with the ids 3, 2, 1;
    // index 1 is therefore id "2".
    EXPECT_EQ(nav.calls()[0].args["id"], "2");

    // As a picker a tap returns the row (by 利润, most first: the third is the least, "1").
    ReportPageState picker(d);
    picker.start(Row::parse(R"({"openType":1,"selectType":0})"), 1024);
    settle(picker);
    nav.clear();
    picker.tapItem(2);
    // No wait here: in picker mode the pop is recorded before tapItem returns.
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].kind, "pop");
    EXPECT_EQ(rowText(*nav.calls()[0].result, "id"), "1");
}

TEST_F(ReportTest, AReportWithoutASortItemLeavesTheSharedSortAlone)
{
    // Built by hand with a date item and nothing else, so there is no list of sort choices against
    // which a stored value could be checked.
    ReportPageDecl d;
    d.key = QStringLiteral("rpt_plain_test");
    d.appId = QString();
    d.title = QStringLiteral("测试报表");
    d.headerItems = [] { return Row::array({ReportItems::dateTypeItem()}); };
    load(d.key, 2);
    // With no choices at all, treating the stored value as invalid would overwrite it with a
    // default or an empty text. It must come through the opening untouched.
    testsupport::runTask(LocalStore::instance().setValue(d.orderTypeStoreKey(), Row("amount_desc")));
    ReportPageState state(d);
    state.start(Row::object(), 1024);
    settle(state);
    ASSERT_EQ(bodies(d.key).size(), 1u);
    EXPECT_EQ(bodies(d.key)[0]["app_id"], ""); // an empty app id is sent as it is
    EXPECT_EQ(LocalStore::instance().value(d.orderTypeStoreKey()), "amount_desc");
}

TEST_F(ReportTest, AFailedPresetIsShownAndNothingLoads)
{
    // Replaces the step that prepares the header items before the first list request with one that
    // depends on the server, so that its failure can be provoked.
    class FailingPresets : public ReportPageState
    {
    public:
        using ReportPageState::ReportPageState;

    protected:
        QCoro::Task<void> asyncPresets(const Row &) override
        {
            // The shops of the shop item, say, from the server.
            ApiPostArgs a;
            a.data = Row::object();
            const QString method = QStringLiteral("rpt_test_presets.get");
            QCoro::Task<Row> call = HttpUtil::apiClientPost(method, std::move(a));
            const Row reply = co_await std::move(call);
            mutableHeaderItems()[0]["currentId"] = reply;
        }
    };
    const ReportPageDecl d = rpt_pf_profit::profitDecl(QStringLiteral("salesman"));
    load(d.key, 2);
    sandbox::Fault fault;
    fault.errcode = 1;
    fault.errmsg = "门店读取失败";
    // The method name must match the one asked for in asyncPresets, and the fault must be in place
    // before start, or the presets would not meet it.
    sandbox().setFault(sandbox::Server::Client, "rpt_test_presets.get", fault);
    FailingPresets state(d);
    state.start(Row::object(), 1024);
    // Waits for the loading flag and not for a list request, since none may come. The flag has to
    // fall after a failure as well.
    ASSERT_TRUE(waitFor([&] { return !state.isLoading(); }));
    EXPECT_TRUE(bodies(d.key).empty());
    // The toasts are joined into one text, so the message is found whatever else was shown before
    // or after it.
    EXPECT_TRUE(ui.overlay.toasts().join(QString()).contains(QStringLiteral("门店读取失败")));
}
