// The purchase, salesman and shop report declarations run by ReportPageState against the
// sandbox: first requests with their route presets, the shared sort memory, pickers, grid rows,
// and the pure figures of their cards.
#include "report/report_fixture.h"

#include "mixins/bill_goods_detail_mixin.h"
#include "pages/client/bill/report_detail/rpt_bill_detail_pages.h"
#include "pages/client/report/purchase/purchase_pages.h"
#include "pages/client/report/shop/shop_report_pages.h"
#include "utils/session/app_util.h"

using namespace reporttest;
using rpt_purchase_analyse::Kind;

namespace {

using DeclFn = std::function<ReportPageDecl()>;

// Gives a factory instead of a finished declaration, so a case table can hold it next to plain
// functions such as salesmanDecl, and the declaration is built when the loop calls it. The kind is
// captured by value because the lambda outlives this call.
DeclFn analyse(Kind kind)
{
    return [kind] { return rpt_purchase_analyse::analyseDecl(kind); };
}
// true gives the receiving bill list and false the return bill list; their rows open the inbound
// and the return bill detail page respectively.
DeclFn bills(bool inbound)
{
    return [inbound] { return rpt_purchase_analyse::billListDecl(inbound); };
}

// The one LocalStore key under which these reports keep the chosen sort. A value stored for one
// page is therefore read by the next, which is why the tests set it explicitly before a page
// starts.
const char *const kSharedSort = "__list_order_type_";

} // namespace

// Fixture for the tests that run a page state against the sandbox. It blanks the shared sort
// before each test; the pure figure tests below use plain TEST because they need neither sandbox
// nor store.
class PurchaseReportTest : public ReportTest
{
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        // LocalStore is a singleton, so a sort kept by an earlier page could replace the default
        // order_type a test expects. An empty value matches no sort option, and the page falls
        // back to its default.
        testsupport::runTask(LocalStore::instance().setValue(QString::fromLatin1(kSharedSort), Row("")));
    }
};

// Starts each page with the arguments its route would carry, then compares the whole request body
// and the header labels. Comparing the full text also catches a key that should have been left
// out.
TEST_F(PurchaseReportTest, FirstRequestOfEveryPageFromItsRouteArguments)
{
    // One page opening: args is the route's JSON, filter the JSON expected inside the request.
    // Both are kept as text and parsed in the loop.
    struct Case {
        DeclFn decl;
        const char *args;
        const char *filter;
        QStringList labels; // the header items' names
    };
    // A null argument counts as absent: the goods detail's null dates are not sent, and a null
    // supplier_id leaves the label 全部供应商 although a supplier_code came with it. The default sort
    // depends on the page, for example amount_desc for the supplier summary but bill_date_desc for
    // the goods detail.
    const QList<Case> cases = {
        {analyse(Kind::Supplier), "{}", R"({"keywords":"","date_type":"today","order_type":"amount_desc","display_mode":"fold"})",
         {"今天", "全部组", "全部品牌", "金额降序", "折叠显示"}},
        // "" selects 全部 and is sent; an unknown id is sent under the label 今天.
        {analyse(Kind::Supplier), R"({"date_type":""})", R"({"keywords":"","date_type":"","order_type":"amount_desc","display_mode":"fold"})",
         {"全部", "全部组", "全部品牌", "金额降序", "折叠显示"}},
        {analyse(Kind::Brand), R"({"date_type":"quarter"})", R"({"keywords":"","date_type":"quarter","order_type":"amount_desc","display_mode":"fold"})",
         {"今天", "金额降序", "折叠显示"}},
        {analyse(Kind::BrandDetail), R"({"date_type":"custom","begin_date":"2024-03-01","end_date":"2024-03-31","brand_id":"岚曜"})",
         R"({"begin_date":"2024-03-01","end_date":"2024-03-31","keywords":"","date_type":"custom","brand_id":"岚曜","order_type":"bill_date_desc","display_mode":"fold","begin_date":"2024-03-01","end_date":"2024-03-31"})",
         {"自定义", "岚曜", "日期降序", "折叠显示"}},
        {analyse(Kind::Goods), R"({"date_type":"year"})", R"({"keywords":"","date_type":"year","order_type":"amount_desc","display_mode":"fold"})",
         {"本年", "金额降序", "折叠显示"}},
        // The drilled goods shows its code; the id is what is sent.
        {analyse(Kind::GoodsDetail), R"({"date_type":"month","goods_id":"3","goods_code":"LY25003","goods_name":"衬衫","begin_date":null,"end_date":null})",
         R"({"keywords":"","date_type":"month","goods_id":"3","order_type":"bill_date_desc","display_mode":"fold"})", {"本月", "LY25003", "日期降序", "折叠显示"}},
        {bills(true), R"({"date_type":"week","supplier_id":"2","supplier_code":"G002"})",
         R"({"keywords":"","date_type":"week","supplier_id":"2","order_type":"bill_date_desc","display_mode":"fold"})", {"本周", "G002", "开单日期降序", "折叠显示"}},
        // A supplier without its code shows "", still sent.
        {bills(false), R"({"supplier_id":"2"})", R"({"keywords":"","date_type":"today","supplier_id":"2","order_type":"bill_date_desc","display_mode":"fold"})",
         {"今天", "", "开单日期降序", "折叠显示"}},
        {bills(false), R"({"supplier_id":null,"supplier_code":"G9"})", R"({"keywords":"","date_type":"today","order_type":"bill_date_desc","display_mode":"fold"})",
         {"今天", "全部供应商", "开单日期降序", "折叠显示"}},
        {rpt_shop_reports::salesmanDecl, R"({"shop_id":"1","shop_code":"MD01","date_type":"7days"})",
         R"({"keywords":"","date_type":"7days","shop_id":"1","order_type":"sales_amount_desc","display_mode":"fold"})", {"7日内", "MD01", "销售额降序", "折叠显示"}},
        {rpt_shop_reports::salesmanPfDecl, "{}", R"({"keywords":"","date_type":"today","order_type":"sales_amount_desc","display_mode":"fold"})",
         {"今天", "销售额降序", "折叠显示"}},
        // shop_mode is an integer: 1 selects 自营店铺, the text "1" nothing.
        {rpt_shop_reports::shopBillDecl, R"({"shop_mode":1,"shop_id":"2","shop_code":"MD02"})",
         R"({"keywords":"","date_type":"today","shop_mode":1,"shop_id":"2","order_type":"bill_date_desc","display_mode":"fold"})",
         {"今天", "自营店铺", "MD02", "开单日期降序", "折叠显示"}},
        {rpt_shop_reports::shopSalesDecl, R"({"date_type":"year","shop_mode":"1"})",
         R"({"keywords":"","date_type":"year","shop_mode":-1,"order_type":"sales_amount_desc","display_mode":"fold"})",
         {"本年", "全部", "全部区域", "全部品牌", "销售额降序", "折叠显示"}},
        {rpt_shop_reports::shopSalesDecl, R"({"date_type":"7days","shop_mode":-1})",
         R"({"keywords":"","date_type":"7days","shop_mode":-1,"order_type":"sales_amount_desc","display_mode":"fold"})",
         {"7日内", "所有店铺", "全部区域", "全部品牌", "销售额降序", "折叠显示"}},
        {rpt_shop_reports::shopVipDecl, R"({"date_type":""})", R"({"keywords":"","date_type":"","display_mode":"fold"})", {"全部", "全部区域", "折叠显示"}},
    };
    for (const Case &c : cases) {
        const ReportPageDecl d = c.decl();
        SCOPED_TRACE(d.key.toStdString() + " " + c.args);
        // SetUp runs once for the whole table, so the sort is blanked again here; otherwise the
        // page of one case could pass its stored sort to the next.
        testsupport::runTask(LocalStore::instance().setValue(QString::fromLatin1(kSharedSort), Row("")));
        load(d.key, 3);
        // Must come before start(), so that the count below covers just the requests this page
        // makes.
        sandbox().clearRequests();
        ReportPageState state(d);
        state.start(Row::parse(c.args), 1024);
        settle(state);
        const std::vector<Row> sent = bodies(d.key);
        // Opening a page must cost exactly one list request; applying the route presets may not
        // trigger a second load.
        ASSERT_EQ(sent.size(), 1u);
        // Everything outside the filter is the same for all cases: first page, 20 rows, no column
        // definitions. The filter goes through parse and dump so that it is written the same way
        // as the body it is compared with.
        const std::string expected = std::string(R"({"filter":)") + Row::parse(c.filter).dump() +
                                     R"(,"limit":20,"offset":0,"reset":true,"rpttag":"","nocolumns":true,"from":"corvane","orderby":[],"outfields":[],"app_id":""})";
        EXPECT_EQ(sent[0].dump(), expected);
        // Opening a report must not ask the server for user permissions.
        EXPECT_TRUE(sandbox().requests("app_user_perm.get").empty());
        QStringList labels;
        for (const Row &item : state.headerItems())
            labels << rowText(item, "name");
        // Labels are compared in header order, so moving, adding or dropping a header item fails
        // here even when the request stays the same.
        EXPECT_EQ(labels, c.labels);
    }
}

// The option arrives as text: "3" is raised to the minimum of 5, "8" is taken as it is, and "x",
// which is no number, gives the default of 20.
TEST_F(PurchaseReportTest, PageSizeOptionHasItsMinimum)
{
    const ReportPageDecl d = rpt_purchase_analyse::analyseDecl(Kind::Brand);
    load(d.key, 12);
    for (const auto &[option, limit] : std::vector<std::pair<Row, int>>{{"3", 5}, {"8", 8}, {"x", 20}}) {
        sandbox().setOption("default_perpage_record_count", option);
        sandbox().clearRequests();
        ReportPageState state(d);
        state.start(Row::object(), 1024);
        settle(state);
        // Guards the index on the next line. The count is left open because only the first
        // request's limit matters here.
        ASSERT_FALSE(bodies(d.key).empty());
        EXPECT_EQ(bodies(d.key)[0]["limit"], limit) << option.dump();
    }
}

// A stored sort is used if the page offers it; otherwise the page's default is sent and also
// written back over the stored value. The brand summary, for instance, does not know
// supplier_name_asc, so it sends amount_desc and leaves amount_desc in the store.
TEST_F(PurchaseReportTest, TheSortMemoryIsSharedAndAPageWithoutSortLeavesIt)
{
    // stored is what the previous page left under the shared key; sent is both the order_type
    // expected in the request and the value expected in the store afterwards.
    struct Case {
        DeclFn decl;
        const char *stored;
        const char *sent;
    };
    const QList<Case> cases = {
        {analyse(Kind::Brand), "quantity_asc", "quantity_asc"},
        {analyse(Kind::Brand), "supplier_name_asc", "amount_desc"}, // the supplier summary's own
        {analyse(Kind::GoodsDetail), "supplier_name_asc", "supplier_name_asc"},
        {bills(false), "bill_code_asc", "bill_code_asc"},
        {rpt_shop_reports::salesmanPfDecl, "sales_quantity_asc", "sales_quantity_asc"},
        {rpt_shop_reports::shopSalesDecl, "bill_code_asc", "sales_amount_desc"},
    };
    for (const Case &c : cases) {
        const ReportPageDecl d = c.decl();
        SCOPED_TRACE(d.key.toStdString() + " " + c.stored);
        EXPECT_EQ(d.orderTypeStoreKey(), kSharedSort);
        load(d.key, 2);
        // Has to be in the store before start(), since the first request already carries the
        // remembered sort.
        testsupport::runTask(LocalStore::instance().setValue(QString::fromLatin1(kSharedSort), Row(c.stored)));
        sandbox().clearRequests();
        ReportPageState state(d);
        state.start(Row::object(), 1024);
        settle(state);
        ASSERT_FALSE(bodies(d.key).empty());
        EXPECT_EQ(bodies(d.key)[0]["filter"]["order_type"], c.sent);
        // The store must agree with what was sent, including when the default replaced an unknown
        // sort.
        EXPECT_EQ(LocalStore::instance().value(QString::fromLatin1(kSharedSort)), c.sent);
    }
    // The member report has no sort item: it loads without wiping what the others keep.
    const ReportPageDecl vip = rpt_shop_reports::shopVipDecl();
    load(vip.key, 2);
    ReportPageState state(vip);
    state.start(Row::object(), 1024);
    settle(state);
    ASSERT_EQ(bodies(vip.key).size(), 1u);
    // This value is left by the last case of the table above, where the shop sales page replaced
    // bill_code_asc with its default. Changing or reordering the last case changes what must be
    // expected here.
    EXPECT_EQ(LocalStore::instance().value(QString::fromLatin1(kSharedSort)), "sales_amount_desc");
}

// Taps a header item twice: first the scripted picker returns a record, then an empty one. Each
// answer must lead to exactly one reload, with the filter key present after the first and gone
// after the second.
TEST_F(PurchaseReportTest, PickersSendTheirArgumentsAndTakeTheirResults)
{
    // item is the index into headerItems(), and key is the filter field it fills. label is what
    // the header shows afterwards: the record's code for goods, suppliers and shops, but its name
    // for supplier groups and regions.
    struct Case {
        DeclFn decl;
        int item;
        const char *route;
        const char *args;  // what the picker page receives
        const char *answer; // its record
        const char *label;
        const char *key;
        const char *sent;
    };
    // With nothing chosen yet, the picker receives the id ^#_all_#^ as its selected item. That
    // marker stands for "all" inside the page and is not sent to the server as a filter value.
    const QList<Case> cases = {
        {analyse(Kind::Supplier), 1, "/client_supplier_group_list", R"({"openType":1,"selectType":1,"selectedItems":["^#_all_#^"],"filter":{}})",
         R"({"id":"2","name":"成衣加工厂"})", "成衣加工厂", "supplier_group_id", "2"},
        {analyse(Kind::GoodsDetail), 1, "/client_goods_list",
         R"({"openType":1,"selectType":1,"selectedItems":["^#_all_#^"],"filter":{"state":1},"onlySelect":true})",
         R"({"id":"4","code":"LY25004","name":"直筒牛仔裤"})", "LY25004", "goods_id", "4"},
        {bills(true), 1, "/client_supplier_list", R"({"openType":1,"selectType":1,"selectedItems":["^#_all_#^"],"filter":{"state":1}})",
         R"({"id":"3","code":"G003","name":"东莞牛仔工坊"})", "G003", "supplier_id", "3"},
        {rpt_shop_reports::salesmanDecl, 1, "/client_shop_list", R"({"openType":1,"selectType":1,"selectedItems":["^#_all_#^"],"filter":{"state":1}})",
         R"({"id":"1","code":"MD01","name":"解放路店"})", "MD01", "shop_id", "1"},
        {rpt_shop_reports::shopVipDecl, 1, "/client_region_list", R"({"openType":1,"selectType":1,"selectedItems":["^#_all_#^"],"filter":{"state":1}})",
         R"({"id":"2","name":"华南"})", "华南", "region_id", "2"},
    };
    for (const Case &c : cases) {
        const ReportPageDecl d = c.decl();
        SCOPED_TRACE(d.key.toStdString());
        load(d.key, 2);
        ReportPageState state(d);
        state.start(Row::object(), 1024);
        settle(state);
        nav.clear();
        // The answer must be queued before the tap, because the tap opens the picker and uses its
        // result within the same task.
        nav.scriptResult(Row::parse(c.answer));
        sandbox().clearRequests();
        testsupport::runTask(state.tapHeaderItem(c.item));
        settle(state);
        ASSERT_FALSE(nav.calls().empty());
        EXPECT_EQ(nav.calls()[0].route, c.route);
        // Compared as text after parsing, so an additional argument such as onlySelect fails for a
        // picker that should not get it.
        EXPECT_EQ(nav.calls()[0].args.dump(), Row::parse(c.args).dump());
        EXPECT_EQ(rowText(state.headerItems()[size_t(c.item)], "name"), QString::fromUtf8(c.label));
        ASSERT_EQ(bodies(d.key).size(), 1u);
        EXPECT_EQ(bodies(d.key)[0]["filter"][c.key], c.sent);
        // An empty answer is "all" again: the key is no longer sent.
        nav.scriptResult(Row::object());
        // Drops the reload caused by the first answer, so that the count below sees just the one
        // caused by the empty answer.
        sandbox().clearRequests();
        testsupport::runTask(state.tapHeaderItem(c.item));
        settle(state);
        ASSERT_EQ(bodies(d.key).size(), 1u);
        EXPECT_FALSE(bodies(d.key)[0]["filter"].contains(c.key));
    }
}

// The three bill lists open a bill's detail page with the row's id; the summaries and detail
// reports listed here must not navigate at all.
TEST_F(PurchaseReportTest, GridRowsOpenTheBillOnBillListsAndNothingElsewhere)
{
    struct Case {
        DeclFn decl;
        const char *route; // "" opens nothing
    };
    const QList<Case> cases = {
        {analyse(Kind::Supplier), ""},
        {analyse(Kind::GoodsDetail), ""},
        {rpt_shop_reports::shopSalesDecl, ""},
        {rpt_shop_reports::shopVipDecl, ""},
        {bills(true), "/client_rpt_purchase_inbound_bill_detail_page"},
        {bills(false), "/client_rpt_purchase_return_bill_detail_page"},
        {rpt_shop_reports::shopBillDecl, "/client_rpt_shop_bill_sales_detail_page"},
    };
    for (const Case &c : cases) {
        const ReportPageDecl d = c.decl();
        SCOPED_TRACE(d.key.toStdString());
        load(d.key, 3);
        ReportPageState state(d);
        state.start(Row::object(), 1024);
        settle(state);
        nav.clear();
        // The index is zero-based, so this taps the second row, whose id is "2"; a mix-up of index
        // and id would show in the last check.
        state.tapItem(1);
        // There is no signal for "nothing happened", so a fixed wait gives an unwanted navigation
        // time to show up before the empty check.
        QTest::qWait(50);
        if (QString::fromUtf8(c.route).isEmpty()) {
            EXPECT_TRUE(nav.calls().empty()); // never "client__detail"
            continue;
        }
        ASSERT_FALSE(nav.calls().empty());
        EXPECT_EQ(nav.calls()[0].route, c.route);
        EXPECT_EQ(nav.calls()[0].args["id"], "2");
    }
}

// With the "report" entry in the bound account's mobile_ui_list, the shop item offers a fixed
// choice between all shops and the route's shop. Without a route shop the item disappears and no
// shop_id is sent.
TEST_F(PurchaseReportTest, ReportUiShopItemIsAChoiceOnlyWithARouteShop)
{
    const ReportPageDecl d = rpt_shop_reports::shopBillDecl();
    load(d.key, 2);
    // accountBindInfo is static and would leak into later tests, so the old value is kept for the
    // restore below.
    const std::optional<Row> bind = AppUtil::accountBindInfo;
    AppUtil::accountBindInfo = Row::parse(R"({"mobile_ui_list":[{"id":"report"}]})");
    // Restores in a destructor because a failing ASSERT returns from the test at once and would
    // skip a plain assignment at the end.
    struct Restore {
        std::optional<Row> bind;
        ~Restore() { AppUtil::accountBindInfo = bind; }
    } restore{bind};
    {
        ReportPageState state(d);
        state.start(Row::parse(R"({"shop_id":"2","shop_code":"MD02"})"), 1024);
        settle(state);
        // Index 2 follows the date and the shop mode. The label here has the prefix 店铺:, whereas
        // the same page without the "report" entry shows the bare code MD02.
        const Row &shop = state.headerItems()[2];
        EXPECT_EQ(rowText(shop, "name"), "店铺:MD02");
        EXPECT_EQ(shop["datas"].dump(), R"([{"id":"^#_all_#^","name":"全部店铺"},{"id":"2","name":"店铺:MD02"}])");
        // The choices come from datas above, so the item must not carry the parameters for a tap
        // as well.
        EXPECT_FALSE(shop.contains("tapParams"));
        EXPECT_EQ(bodies(d.key).back()["filter"]["shop_id"], "2");
    }
    // Without this, back() below could return the first page's request, which does contain
    // shop_id.
    sandbox().clearRequests();
    ReportPageState state(d);
    state.start(Row::object(), 1024);
    settle(state);
    for (const Row &item : state.headerItems())
        EXPECT_NE(rowText(item, "id"), "shop_id");
    EXPECT_FALSE(bodies(d.key).back()["filter"].contains("shop_id"));
}

// ---------------------------------------------------------------- pure figures

TEST(PurchaseReportFigures, FormatNumComma3)
{
    // Only the integer digits are grouped and the sign is not counted: -123456 becomes -123,456,
    // with no comma after the minus. A zero fraction is dropped, so 1000000.0 gives 1,000,000, and
    // null reads as 0.
    const std::vector<std::pair<const char *, const char *>> cases = {
        {"12345", "12,345"}, {"1234.5", "1,234.5"}, {"-1234", "-1,234"}, {"123456", "123,456"}, {"-123456", "-123,456"},
        {"1000000.0", "1,000,000"}, {"0", "0"}, {"999", "999"}, {"-0.5", "-0.5"}, {"23456.5", "23,456.5"}, {"null", "0"},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(reportNumText(Row::parse(in), ReportNumForm::Comma3), QString::fromUtf8(out)) << in;
}

// kedanjia is sales_amount / bill_count, jiandanjia is sales_amount / quantity and liandailv is
// quantity / bill_count. For 1234.5, 2 bills and 3 pieces that gives 617.25, 411.5 and 1.5.
// Results are rounded to two decimals without trailing zeros.
TEST(PurchaseReportFigures, SalesmanRatiosAreExactDecimals)
{
    struct Case {
        const char *row;
        const char *kedanjia, *jiandanjia, *liandailv;
    };
    // A zero divisor gives "- " instead of a number. A liandailv already in the row is shown
    // unchanged, even 0, so with 2 pieces on 4 bills the text is 2.35 and not the computed 0.5.
    const std::vector<Case> cases = {
        {R"({"sales_amount":1234.5,"bill_count":2,"quantity":3})", "617.25", "411.5", "1.5"},
        {R"({"sales_amount":1000000,"bill_count":3,"quantity":3})", "333,333.33", "333,333.33", "1"},
        {R"({"sales_amount":0,"bill_count":0,"quantity":0})", "- ", "- ", "- "},
        {R"({"bill_count":0,"liandailv":0})", "- ", "- ", "0"},           // the server's value wins
        {R"({"sales_amount":10,"bill_count":4,"quantity":2,"liandailv":2.35})", "2.5", "5", "2.35"},
        // 2.01 / 2 = 1.005: a binary double gives 1.00, the exact half rounds away from zero.
        {R"({"sales_amount":2.01,"bill_count":2,"quantity":2})", "1.01", "1.01", "1"},
        {R"({"sales_amount":-2.01,"bill_count":2,"quantity":3})", "-1.01", "-0.67", "1.5"},
        {R"({"sales_amount":2,"bill_count":3,"quantity":3})", "0.67", "0.67", "1"},
    };
    for (const Case &c : cases) {
        const Row row = Row::parse(c.row);
        EXPECT_EQ(rpt_shop_reports::kedanjiaText(row), QString::fromUtf8(c.kedanjia)) << c.row;
        EXPECT_EQ(rpt_shop_reports::jiandanjiaText(row), QString::fromUtf8(c.jiandanjia)) << c.row;
        EXPECT_EQ(rpt_shop_reports::liandailvText(row), QString::fromUtf8(c.liandailv)) << c.row;
    }
}

// Both texts have two fixed decimals and no thousands separator, unlike the report figures above:
// 1193.3 becomes 1193.30.
TEST(PurchaseReportFigures, BillEntryAmountsAndReceivedAmount)
{
    // The amount is the line's quantity times the goods' price; the discount is not applied, so 2
    // × 59.9 stays 119.80. A missing quantity counts as 0, and -35.005 rounds away from zero to
    // -35.01.
    const std::vector<std::tuple<const char *, const char *, const char *>> entries = {
        {R"({"quantity":2})", R"({"price":59.9,"discount":0.8})", "119.80"},
        {R"({"quantity":3})", R"({"price":0.1})", "0.30"},
        {R"({})", R"({"price":35})", "0.00"},
        {R"({"quantity":-1})", R"({"price":35.005})", "-35.01"},
    };
    for (const auto &[line, goods, text] : entries)
        EXPECT_EQ(BillGoodsDetailMixin::lineAmountText(Row::parse(line), Row::parse(goods)), QString::fromUtf8(text)) << line << goods;
    // The received amount is the sum of pay_money over the payment details, here 0.1 + 0.2 = 0.30
    // in spite of the bill's amount of 1193.3. With empty details or no pay_info the bill's amount
    // is used. A payment without pay_money adds 0.
    const std::vector<std::pair<const char *, const char *>> received = {
        {R"({"amount":1193.3,"pay_info":{"detail":[{"pay_name":"现金","pay_money":0.1},{"pay_name":"微信","pay_money":0.2}]}})", "0.30"},
        {R"({"amount":1193.3,"pay_info":{"detail":[]}})", "1193.30"},
        {R"({"amount":50})", "50.00"},
        {R"({"pay_info":{"detail":[{"pay_name":"现金"},{"pay_name":"卡","pay_money":12.345}]}})", "12.35"},
    };
    for (const auto &[bill, text] : received)
        EXPECT_EQ(shopBillReceivedText(Row::parse(bill)), QString::fromUtf8(text)) << bill;
}

TEST(PurchaseReportFigures, AnalysisCardsAndTheirDrills)
{
    // One row serves all kinds. It deliberately has no first purchase date, no debt and no rank,
    // so the checks below also cover the texts for absent values.
    const Row row = Row::parse(R"({"supplier_id":"1","supplier_code":"G001","supplier_name":"广州华纺","goods_id":"G1","goods_name":"衬衫",
        "brand":"岚曜","quantity":12345,"amount":1234.5,"inbound_quantity":12400,"inbound_amount":1300,"outbound_quantity":55,
        "outbound_amount":65.5,"last_inbound_date":"2025-06-10","bill_date":"2025-06-01","goods_code":"LY1"})");
    // Flattens a card block by block, column by column and line by line. The expected lists
    // therefore depend on the layout too: moving a line to another column changes its place.
    auto texts = [](const ReportCardContent &c) {
        QStringList out;
        for (const ReportCardBlock &b : c)
            for (const auto &col : b.columns)
                for (const ReportCardLine &l : col)
                    out << l.text();
        return out;
    };
    using rpt_purchase_analyse::analyseContent;
    // The last argument selects the folded card with the net figures; passing false adds the
    // received, returned, date and debt lines after them. An absent date shows as " - ", an absent
    // debt as 0.
    EXPECT_EQ(texts(analyseContent(Kind::Supplier, row, true)), (QStringList{"净采购数: 12,345", "净采购额: 1,234.5"}));
    EXPECT_EQ(texts(analyseContent(Kind::Supplier, row, false)),
              (QStringList{"净采购数: 12,345", "净采购额: 1,234.5", "收货数量: 12,400", "退货数量: 55", "收货金额: 1,300", "退货金额: 65.5",
                           "最早采购日期:  - ", "最近采购日期: 2025-06-10", "累计应付欠款: 0"}));
    EXPECT_EQ(texts(analyseContent(Kind::GoodsDetail, row, true)), (QStringList{"日期: 2025-06-01", "净采购数: 12,345", "货号: LY1", "净采购额: 1,234.5"}));
    EXPECT_EQ(texts(analyseContent(Kind::BrandDetail, row, true)), (QStringList{"日期: 2025-06-01", "净采购数: 12,345", "品牌: 岚曜", "净采购额: 1,234.5"}));
    // The goods title starts with goods_id (G1), not with goods_code (LY1), which the detail card
    // shows as 货号.
    EXPECT_EQ(rpt_purchase_analyse::analyseTitle(Kind::Goods, row), "G1 衬衫");
    EXPECT_EQ(rpt_purchase_analyse::analyseTitle(Kind::Brand, row), "岚曜");
    EXPECT_EQ(rpt_purchase_analyse::rankText(row), " - ");

    // labels, routes and args run in parallel: entry i of each describes the same button. All
    // three must have the same length, since the loop checks only labels against the real list
    // before indexing the others.
    struct Drill {
        Kind kind;
        const char *filter;
        QStringList labels;
        QStringList routes;
        QStringList args;
    };
    // Drills into purchase reports take over the period, with null for dates the filter lacks,
    // while the payable check gets just the supplier. The brand's text is passed as brand_id.
    // display_mode is not passed on, and the two detail kinds have no drills.
    const std::vector<Drill> drills = {
        {Kind::Supplier, R"({"date_type":"month","display_mode":"unfold"})", {"应付对账单", "采购收货单", "采购退货单"},
         {"/client_payable_check", "/client_rpt_purchase_inbound_bill_list_page", "/client_rpt_purchase_return_bill_list_page"},
         {R"({"supplier_id":"1","supplier_code":"G001","supplier_name":"广州华纺"})",
          R"({"date_type":"month","supplier_id":"1","supplier_code":"G001","begin_date":null,"end_date":null})",
          R"({"date_type":"month","supplier_id":"1","supplier_code":"G001","begin_date":null,"end_date":null})"}},
        {Kind::Brand, R"({"date_type":"custom","begin_date":"2024-03-01","end_date":"2024-03-31"})", {"品牌采购明细"},
         {"/client_rpt_purchase_brand_detail_page"}, {R"({"date_type":"custom","begin_date":"2024-03-01","end_date":"2024-03-31","brand_id":"岚曜"})"}},
        {Kind::Goods, R"({"date_type":""})", {"货品采购明细"}, {"/client_rpt_purchase_goods_detail_page"},
         {R"({"date_type":"","begin_date":null,"end_date":null,"goods_id":"G1","goods_code":"LY1","goods_name":"衬衫"})"}},
        {Kind::BrandDetail, "{}", {}, {}, {}},
        {Kind::GoodsDetail, "{}", {}, {}, {}},
    };
    for (const Drill &d : drills) {
        const QList<ReportDrill> list = rpt_purchase_analyse::analyseDrills(d.kind);
        // Must be an ASSERT: with a differing count the loop would index past the end of the
        // expected lists.
        ASSERT_EQ(list.size(), d.labels.size());
        for (int i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i].label, d.labels[i]);
            EXPECT_EQ(list[i].route, d.routes[i]);
            // The arguments are built from the page's current filter and the tapped row together;
            // the expected text is parsed and dumped so that both sides are written alike.
            EXPECT_EQ(reportDrillArguments(list[i], Row::parse(d.filter), row).dump(), Row::parse(d.args[i].toStdString()).dump());
        }
    }
}
