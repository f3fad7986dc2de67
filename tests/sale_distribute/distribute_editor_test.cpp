// The distribution editor against the sandbox, both variants: opening options, the order
// reference (picker, "order.get", the take-over all or nothing, the goods check and the comparison
// on save), the save checks in their order with their texts, the exact save body, 完成/作废,
// the price change, the notice and the receipt links. The outbound's shared behaviour (pay-way
// figures, credit and stock dialogs) is tested with the outbound and not repeated here.
#include "mixins/source_bill_relation.h"
#include "common/bill_editor_test_helpers.h"
#include "common/edit_price_refresh_checks.h"
#include "common/window_mask.h"
#include "mixins/record_page_state.h"
#include "pages/client/bill/sale_distribute/sale_distribute_detail_page.h"
#include "utils/debounce.h"
#include "utils/http/app_error.h"
#include "utils/http/http_util.h"
#include "utils/session/app_util.h"

using testsupport::runTask;
using json = sandbox::json;

namespace {

// Three bills with one job each. Bill 1 is a draft of goods 100 (4 at 25) plus a fee of 10, so 110
// is owed. Bill 2 is audited (state 1) and serves finishing, cancelling, price changes and
// receipts. Bill 3 is a draft that refers to order O1 but carries customer C1, while O1 belongs to
// C2: a take-over that should not happen would show in its customer.
const char *const kBills = R"({
    "extra": {"code_prefix": "PH"},
    "rows": [
        {"id": "1", "code": "PH0001", "state": 0, "bill_date": "2026-12-01", "warehouse_id": "W1", "warehouse_name": "总仓",
         "customer_id": "C1", "customer_name": "岚曜服饰", "salesman_id": "S1", "salesman_name": "周三",
         "freight_mode_id": "F1", "freight_mode_name": "物流", "outbound_mode": "补货", "received_money": 50,
         "balance_account_id": "B1", "pay_datas": [{"id": "cash", "amount": 50}, {"id": "-express-", "amount": 10}],
         "detail": [{"id": "7", "code": "A7", "price": 25, "unit_price": 40,
                     "detail": [{"color_id": "red", "color_name": "红", "size_id": "M", "quantity": 4}]}]},
        {"id": "2", "code": "PH0002", "state": 1, "customer_id": "C1", "customer_name": "岚曜服饰", "warehouse_id": "W1",
         "received_money": 30, "pay_datas": [{"id": "cash", "amount": 30}], "balance_account_id": "B1",
         "detail": [{"id": "7", "code": "A7", "price": 25, "detail": [{"color_id": "red", "size_id": "M", "quantity": 4}]}]},
        {"id": "3", "code": "PH0003", "state": 0, "bill_date": "2026-12-02", "warehouse_id": "W1", "customer_id": "C1",
         "customer_name": "岚曜服饰", "order_id": "O1", "order_code": "DH0001", "outbound_mode": "铺货",
         "detail": [{"id": "7", "code": "A7", "price": 25, "detail": [{"color_id": "red", "size_id": "M", "quantity": 3}]}]}
    ]})";

// An audited order of C2 with goods 7 (red M 3, red L 2) and 9 (blue S 1); its order type is an
// outbound-mode word, which is no freight mode.
const char *const kOrders = R"([
    {"id": "O1", "code": "DH0001", "state": 1, "customer_id": "C2", "customer_code": "K2", "customer_name": "青禾服饰",
     "salesman_id": "S2", "salesman_name": "吴六", "remark": "按订单配", "order_type": "期货",
     "sizes": [{"id": "G1", "sizes": ["M", "L"]}], "size_count": 2,
     "detail": [{"id": "7", "code": "A7", "price": 30,
                 "detail": [{"color_id": "red", "color_name": "红", "size_id": "M", "quantity": 3},
                            {"color_id": "red", "color_name": "红", "size_id": "L", "quantity": 2}]},
                {"id": "9", "code": "B9", "price": 15,
                 "detail": [{"color_id": "blue", "color_name": "蓝", "size_id": "S", "quantity": 1}]}]}
])";

Row args(const char *text) { return Row::parse(text); }

// Builds the selected-goods map that setSelectedDatasMapData takes, keyed by goods id. Id,
// quantity and price vary; the code B9, the unit price 15 and the single blue S row stay the same
// for every goods id, so a line made for goods "5" still reads B9.
Row oneLine(const char *goodsId, int quantity, double price)
{
    Row m = Row::object();
    m[goodsId] = json::parse(R"({"code": "B9", "unit_price": 15, "size_count": 1,
        "sizes": [{"id": "S", "group_id": "G1"}], "detail": [{"color_id": "blue", "color_name": "蓝", "size_id": "S"}]})");
    // The id is written into the entry as well as used as its key, so the two agree for whichever
    // goods the caller names.
    m[goodsId]["id"] = goodsId;
    m[goodsId]["price"] = price;
    m[goodsId]["detail"][0]["quantity"] = quantity;
    return m;
}

// The date the tests expect on a new bill. The date case in the save checks writes 2026-12-16 as
// the day before, so the two have to be changed together.
QString today() { return QStringLiteral("2026-12-17"); }

} // namespace

// Fixture that gives each test the same signed-in user, bills, order, pay ways and stock. Tests
// change options and stored bills through the sandbox and then open a page of their own, since a
// page reads its options while opening.
class DistributeEditorTest : public BillEditorTest
{
protected:
    void SetUp() override
    {
        startSignedIn();
        reloadBills();
        // A fatal assertion inside loadBills returns from loadBills alone; the wrapper makes SetUp
        // stop too, so no test body runs on half-loaded data.
        ASSERT_NO_FATAL_FAILURE(loadBills("order", kOrders));
        // These options begin unset, which is a state of its own: several tests compare an unset
        // option with "false", "0" or an empty text.
        unsetOptions({"sale_distribute_import_mode", "sale_distribute_save_check_credit", "sale_distribute_audit_check_credit",
                      "sale_distribute_input_stock_type", "sale_distribute_relate_import_detail",
                      "sale_distribute_relate_check_equal"});
        sandbox().setOption("sale_distribute_show_payway", "1");
        // The two ways take rows 0 (cash) and 1 (bank) of the pay-way list. Tests address rows by
        // index: row 0 is cash and row 3 is the change row (抹零), so adding a way here would shift
        // the index 3 used below.
        sandbox().setConfig("payway.list", json::parse(R"([{"id": "cash", "name": "现金"}, {"id": "bank", "name": "转账"}])"));
        // 100 pieces of each triple are far above the few pieces the tests put on a bill, so a
        // stock check finds enough and adds no dialog to the ones being counted.
        sandbox().setConfig("goods_warehouse_stock.get", json::parse(R"([{"goods_id": "7", "color_id": "red", "size_id": "M", "quantity": 100},
            {"goods_id": "9", "color_id": "blue", "size_id": "S", "quantity": 100}])"));
        // The user's default warehouse and bound salesman fill a new bill. That is where W1 and S1
        // in the expected save body come from, as openNewWithLine passes a customer and nothing
        // else.
        AppUtil::clientUserInfo = Row::parse(R"({"id": "U9", "name": "林一", "default_warehouse_id": "W1", "default_warehouse_name": "总仓",
            "bind_pf_salesman_id": "S1", "bind_pf_salesman_name": "周三"})");
        // Drops what the set-up itself sent, so a test that counts requests starts from zero.
        sandbox().clearRequests();
    }
    void reloadBills()
    {
        ASSERT_NO_FATAL_FAILURE(loadBills("sale_distribute", kBills));
        ASSERT_NO_FATAL_FAILURE(loadBills("company_sale_distribute", kBills));
    }
    // A new, editable bill of C1 with one line of goods 9, paid in full in cash.
    void openNewWithLine(SaleDistributeDetailPageState &page, int quantity = 2, double price = 50)
    {
        // No id is passed, so the page opens as a new bill and is editable at once; a saved bill
        // has to go through the "edit" action first.
        runTask(page.initState(args(R"({"customer_id": "C1", "customer_name": "岚曜服饰"})")));
        ASSERT_TRUE(page.editable);
        page.goods.setSelectedDatasMapData(oneLine("9", quantity, price));
        // Pays exactly quantity times price, 2 × 50 = 100 by default. Any other sum would make the
        // save ask whether to go on, and the checks that follow that question would not be reached
        // directly.
        page.setPayWayText(0, PayWays::numberText(Decimal(quantity) * Decimal::fromDouble(price)));
    }
};

TEST_F(DistributeEditorTest, EditingADraftPricesItsLinesAgainUnaskedWhenTheOptionSaysSo)
{
    // The sandbox answers the last-sale lookup with an empty object, so no earlier sale is there
    // to price the lines from.
    sandbox().setConfig("goods_last_sale_outbound_info.get", json::object());
    SaleDistributeDetailPageState page;
    expectPricesRefreshedOnEdit(sandbox(), dialogs, page, "sale_distribute_refresh_price_when_edit");
}

TEST_F(DistributeEditorTest, BothVariantsOpenWithTheirMethodsRightsAndThePlainOptions)
{
    // One body serves both variants. The method prefix, the rights id and the title differ between
    // them, while the option names do not.
    for (const bool company : {false, true}) {
        SCOPED_TRACE(company);
        // Each round starts with an empty request log; otherwise the second variant would be
        // judged by the option reads of the first.
        sandbox().clearRequests();
        SaleDistributeDetailPageState page(company);
        runTask(page.initState(args(R"({"id": "1"})")));
        const std::string prefix = company ? "company_sale_distribute" : "sale_distribute";
        ASSERT_EQ(sandbox().requests(prefix + ".get").size(), 1u);
        EXPECT_EQ(body("app_user_perm.get")["app_id"], company ? "app_company_sale_distribute_detail" : "app_sale_distribute_detail");
        EXPECT_EQ(page.title(), company ? "公司配货" : "仓库配货");
        EXPECT_EQ(rowText(page.dataItem, "code"), "PH0001");
        // Goods 4 × 25 = 100 plus the express fee of 10 give 110. The 50 already received does not
        // lower this figure.
        EXPECT_EQ(page.receivableText(), "110");
        // Every option is the plain kind's, on both pages.
        for (const auto &r : sandbox().requests("option_setting.get")) {
            // The whole body is searched as text, so a company_ option name is found wherever in
            // the request it stands.
            const std::string text = r.jsonBody().dump();
            EXPECT_EQ(text.find("company_"), std::string::npos) << text;
        }
        // Viewing a saved bill reads no order.
        EXPECT_TRUE(sandbox().requests("order.get").empty());
    }
}

TEST_F(DistributeEditorTest, OpeningOptionsSetTheOrderReferenceAndEarlyReceipts)
{
    // canReceipt has three states: an unset option must leave the page's value empty rather than
    // false. "true" and "TRUE" both count as on and "0" as off. An import mode that is neither of
    // the two known words offers no order, just like an unset one.
    struct Case {
        const char *importMode;
        const char *receipt;
        bool relate, mustRelate;
        std::optional<bool> canReceipt;
    } cases[] = {
        {"relate_order", "true", true, false, true},
        {"must_relate_order", "0", true, true, false},
        {"other", nullptr, false, false, std::nullopt},
        {nullptr, "TRUE", false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.importMode ? c.importMode : "none");
        // A null json() unsets the option, so nothing is carried over from the case before.
        sandbox().setOption("sale_distribute_import_mode", c.importMode ? json(c.importMode) : json());
        sandbox().setOption("sale_distribute_can_receipt_when_nonaudit", c.receipt ? json(c.receipt) : json());
        SaleDistributeDetailPageState page;
        runTask(page.initState(Row::object()));
        // The options can arrive after initState has ended, so the test polls for both values
        // instead of reading them once.
        ASSERT_TRUE(testsupport::waitUntil([&] { return page.sourceBill()->offered() == c.relate && page.canReceiptWhenNonaudit == c.canReceipt; }));
        EXPECT_EQ(page.sourceBill()->mustRelate(), c.mustRelate);
        // 订货单号 shows while editing only where orders are offered.
        const QList<BillHeaderField> fields = page.headerFields();
        // The order reference has to be the first header field, since the take-over test picks
        // headerFields().first() and expects the order list to open.
        ASSERT_EQ(fields.first().idKey, "order_id");
        EXPECT_EQ(page.headerFieldShown(fields.first()), c.relate);
    }
}

TEST_F(DistributeEditorTest, ChoosingAnOrderTakesItsHeaderAndGoodsButNeverItsModes)
{
    sandbox().setOption("sale_distribute_import_mode", "relate_order");
    for (const bool importDetail : {true, false}) {
        SCOPED_TRACE(importDetail);
        sandbox().setOption("sale_distribute_relate_import_detail", importDetail ? "1" : "false");
        SaleDistributeDetailPageState page;
        runTask(page.initState(Row::object()));
        ASSERT_TRUE(testsupport::waitUntil([&] { return page.sourceBill()->offered(); }));
        // Both modes are filled before the order is chosen. The order's type is 期货, so a take-over
        // that copied it would replace 铺货 here or the freight mode F1.
        page.dataItem["freight_mode_id"] = "F1";
        page.dataItem["freight_mode_name"] = "物流";
        page.dataItem["outbound_mode"] = "铺货";
        // Goods 5 is not in the order, so this line must go in both rounds. With the import on,
        // the bill ends with the order's two goods, 7 and 9; with it off it ends empty, not with
        // the old line.
        page.goods.setSelectedDatasMapData(oneLine("5", 1, 10));
        sandbox().clearRequests();
        // Answers the picker in advance with an id and a code. The rest of the order has to come
        // from order.get, so the customer and remark checked below prove that the read took place.
        nav.scriptResult(Row::parse(R"({"id": "O1", "code": "DH0001"})"));
        runTask(page.pickHeaderField(page.headerFields().first()));
        ASSERT_EQ(nav.calls().back().route, "/client_order_list");
        // The list is narrowed to audited orders meant for this bill kind. The excluded bill id is
        // empty because a new bill has none yet, and order.get below repeats the same two values.
        EXPECT_EQ(nav.calls().back().args, Row::parse(R"({"openType": 1, "selectedItems": [],
            "filter": {"state": 1, "for": "sale_distribute", "exclude_sale_distribute_id": ""}})"));
        EXPECT_EQ(body("order.get"), json::parse(R"({"id": "O1", "extra": {"for": "sale_distribute", "exclude_sale_distribute_id": ""}})"));
        // The warehouse is the user's default W1, since the order names none, and the mode fields
        // are the ones set by hand above. Everything else listed here is taken from O1.
        const Row expected = Row::parse(R"({"order_id": "O1", "order_code": "DH0001", "customer_id": "C2",
            "customer_code": "K2", "customer_name": "青禾服饰", "salesman_id": "S2", "salesman_name": "吴六",
            "remark": "按订单配", "warehouse_id": "W1", "freight_mode_id": "F1", "freight_mode_name": "物流",
            "outbound_mode": "铺货"})");
        for (const auto &[key, value] : expected.items())
            EXPECT_EQ(page.dataItem[key], value) << key;
        EXPECT_TRUE(page.dataChanged);
        EXPECT_EQ(page.goods.lines().size(), importDetail ? 2 : 0);
        // The order fixes the customer and the outbound mode: their pickers do nothing now.
        nav.clear();
        // Both fields are tried through the same call a tap makes. Neither a page nor a dialog may
        // open, because the chosen order decides these values.
        for (const BillHeaderField &f : page.headerFields())
            if (f.idKey == QLatin1String("customer_id") || f.idKey == QLatin1String("outbound_mode"))
                runTask(page.pickHeaderField(f));
        EXPECT_TRUE(nav.calls().empty());
        EXPECT_TRUE(dialogs.calls().empty());
    }
}

// The take-over is all or nothing: an order or an import option that cannot be read leaves the
// bill, its goods included, as it was.
TEST_F(DistributeEditorTest, AFailedOrderReadLeavesTheBillAsItWas)
{
    sandbox().setOption("sale_distribute_import_mode", "relate_order");
    // Two reads take part in a take-over: the order and the option that says whether its goods
    // come along. Failing each in turn shows that nothing is written to the bill until both have
    // succeeded.
    for (const char *failing : {"order.get", "option_setting.get"}) {
        SCOPED_TRACE(failing);
        // The fault of the previous round must go before a new page opens, as opening needs option
        // reads of its own to learn that orders are offered.
        sandbox().clearFaults();
        SaleDistributeDetailPageState page;
        runTask(page.initState(args(R"({"customer_id": "C1", "customer_name": "岚曜服饰"})")));
        ASSERT_TRUE(testsupport::waitUntil([&] { return page.sourceBill()->offered(); }));
        page.goods.setSelectedDatasMapData(oneLine("9", 2, 50));
        // The copy is taken after the goods line was added and before the order is chosen, so the
        // comparison covers the take-over and nothing else.
        const Row before = page.dataItem;
        const bool changedBefore = page.dataChanged;
        sandbox::Fault down;
        down.errcode = 1;
        down.errmsg = "读取失败";
        // Set once the page is known to offer orders. An earlier fault on option_setting.get would
        // break the opening instead of the take-over.
        sandbox().setFault(sandbox::Server::Client, failing, down);
        overlay.clear();
        nav.scriptResult(Row::parse(R"({"id": "O1"})"));
        // Calls the selection directly; the scripted picker result above stands for the user's
        // choice of O1.
        runTask(page.sourceBill()->select());
        EXPECT_TRUE(overlay.toasts().contains("读取失败"));
        EXPECT_EQ(page.dataItem, before);
        EXPECT_EQ(page.goods.lines().size(), 1);
        EXPECT_EQ(page.dataChanged, changedBefore);
    }
}

TEST_F(DistributeEditorTest, GoodsOutsideTheOrderAreRefusedWithTheirTexts)
{
    SaleDistributeDetailPageState page;
    runTask(page.initState(args(R"({"id": "3"})")));
    run(page, "edit");
    ASSERT_TRUE(page.editable);
    // Entering edit mode loads the order without taking it over.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !page.sourceBill()->sourceData.empty() && page.sourceBill()->sourceData.contains("detail"); }));
    // Bill 3 has C1 while order O1 has C2, so C1 still standing here proves that loading the order
    // for checks does not copy its header.
    EXPECT_EQ(rowText(page.dataItem, "customer_id"), "C1");
    // The goods are looked up first, then colour, then size, and each failure has its own text.
    // Empty colour and size skip those two lookups, so goods 7 passes on its id alone. The refusal
    // names the goods by the code handed in, not by its id.
    struct Case {
        const char *goods, *color, *size, *code;
        const char *error; // null: passes
    } cases[] = {
        {"7", "red", "L", "A7", nullptr},
        {"7", "", "", "A7", nullptr},
        {"8", "red", "M", "C8", "货号C8在引用的订货单明细中不存在"},
        {"7", "blue", "M", "A7", "货品A7的颜色blue在引用的订货单明细中不存在"},
        {"9", "blue", "XL", "B9", "货品B9的尺码XL在引用的订货单明细中不存在"},
        // Colour and size are each looked up among all rows of the goods.
        {"9", "blue", "S", "B9", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.goods + std::string(c.color) + c.size);
        try {
            page.checkRelateGoods(QString::fromLatin1(c.goods), QString::fromLatin1(c.color), QString::fromLatin1(c.size),
                                  QString::fromLatin1(c.code));
            // Reached when the check let the goods through, so a case that expects a refusal fails
            // here rather than passing unnoticed.
            EXPECT_EQ(c.error, nullptr);
        } catch (const AppError &e) {
            // A refusal nobody expected stops the test here with its message, before the null text
            // would be used for the comparison.
            ASSERT_NE(c.error, nullptr) << e.message().toStdString();
            EXPECT_EQ(e.message(), QString::fromUtf8(c.error));
        }
    }
}

// Both sides are summed per goods, colour and size: a second order row of a triple adds to the
// first instead of replacing it.
TEST_F(DistributeEditorTest, TheComparisonSumsEachSidePerGoodsColourAndSize)
{
    // Red M stands in two rows and adds up to 3 + 2 = 5. Red L has quantity 0, so a bill without
    // red L must not be reported as different.
    const Row order = Row::parse(R"([{"id": "7", "code": "A7", "detail": [
        {"color_id": "red", "color_name": "红", "size_id": "M", "quantity": 3},
        {"color_id": "red", "color_name": "红", "size_id": "M", "quantity": 2},
        {"color_id": "red", "color_name": "红", "size_id": "L", "quantity": 0}]},
        {"id": "9", "code": "B9", "detail": [{"color_id": "blue", "color_name": "蓝", "size_id": "S", "quantity": 1}]}])");
    // In an expected row, quantity is the bill's sum and d_quantity the order's. In the last case
    // red M is 3 against 5, red L is 1 against 0, and blue S, which the bill lacks, is 0 against 1
    // with its code and colour name taken from the order.
    struct Case {
        const char *name;
        const char *bill;
        const char *expected;
    } cases[] = {
        {"equal sums", R"([{"id": "7", "code": "A7", "detail": [{"color_id": "red", "size_id": "M", "quantity": 5}]},
                           {"id": "9", "code": "B9", "detail": [{"color_id": "blue", "size_id": "S", "quantity": 1}]}])", "[]"},
        {"split on the bill too", R"([{"id": "7", "code": "A7", "detail": [{"color_id": "red", "size_id": "M", "quantity": 4},
                                                                           {"color_id": "red", "size_id": "M", "quantity": 1}]},
                                      {"id": "9", "code": "B9", "detail": [{"color_id": "blue", "size_id": "S", "quantity": 1}]}])", "[]"},
        {"short and missing", R"([{"id": "7", "code": "A7", "detail": [{"color_id": "red", "color_name": "红", "size_id": "M", "quantity": 3},
                                                                      {"color_id": "red", "color_name": "红", "size_id": "L", "quantity": 1}]}])",
         R"([{"goods_id": "7", "goods_code": "A7", "color_id": "red", "color_name": "红", "size_id": "M", "quantity": 3, "d_quantity": 5},
             {"goods_id": "7", "goods_code": "A7", "color_id": "red", "color_name": "红", "size_id": "L", "quantity": 1, "d_quantity": 0},
             {"goods_id": "9", "goods_code": "B9", "color_id": "blue", "color_name": "蓝", "size_id": "S", "quantity": 0, "d_quantity": 1}])"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Row> diffs = SourceBillLink::differences(Row::parse(c.bill), order);
        // The rows are compared as a list, so their sequence counts too: triples on the bill come
        // first and those found on the order alone follow.
        EXPECT_EQ(Row(diffs), Row::parse(c.expected));
    }
}

TEST_F(DistributeEditorTest, SavingAgainstTheOrderAsksOrRefusesByTheCheckEqualOption)
{
    // With the option off or unset the difference is a question, and the answer decides whether
    // the bill is saved. With "1" the dialog merely informs: its button reads 确定, and even an okay
    // answer saves nothing.
    struct Case {
        const char *checkEqual;
        DialogAnswer answer;
        const char *okText;
        bool saved;
    } cases[] = {
        {"false", DialogAnswer::cancel(), "继续保存", false},
        {nullptr, DialogAnswer::okay(), "继续保存", true},
        {"1", DialogAnswer::okay(), "确定", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.checkEqual ? c.checkEqual : "none");
        // The case that saves rewrites bill 3 in the sandbox, so the bills are loaded afresh for
        // the next one.
        reloadBills();
        sandbox().setOption("sale_distribute_relate_check_equal", c.checkEqual ? json(c.checkEqual) : json());
        SaleDistributeDetailPageState page;
        runTask(page.initState(args(R"({"id": "3"})")));
        run(page, "edit");
        ASSERT_TRUE(testsupport::waitUntil([&] { return page.sourceBill()->sourceData.contains("detail"); }));
        // red M 3 of 3 is equal; the order's red L and blue S are not on the bill.
        EXPECT_EQ(page.sourceBill()->differingRows().size(), 2u);
        // 3 × 25 = 75 pays the bill exactly. Otherwise the payment question could add a second
        // dialog and upset the count of one below.
        page.setPayWayText(0, QStringLiteral("75"));
        dialogs.clear();
        dialogs.script(c.answer);
        sandbox().clearRequests();
        run(page, "save");
        ASSERT_EQ(dialogs.calls().size(), 1u);
        EXPECT_EQ(dialogs.calls()[0].title, "配货明细和订货明细不一致");
        EXPECT_EQ(dialogs.calls()[0].okText, QString::fromUtf8(c.okText));
        EXPECT_EQ(sandbox().requests("sale_distribute.set").size(), c.saved ? 1u : 0u);
    }
}

TEST_F(DistributeEditorTest, SaveBodyOfANewBillIsExact)
{
    SaleDistributeDetailPageState page;
    openNewWithLine(page, 2, 50);
    // The blanks around the text must be gone in the posted body, which expects 先发 without them.
    page.dataItem["remark"] = " 先发 ";
    sandbox().clearRequests();
    EXPECT_TRUE(run(page, "save"));
    // The whole body is compared, so a field added, dropped or renamed fails here. Values the bill
    // lacks go out as null, state goes out as false, and the pay ways list just the cash that was
    // entered. The goods id is sent as goods_id, although the page keeps it as id.
    EXPECT_EQ(body("sale_distribute.add"), json::parse(QStringLiteral(R"({
        "appkey": "corvane",
        "fields": ["order_id", "warehouse_id", "customer_id", "bill_date", "salesman_id", "freight_mode_id", "outbound_mode",
                   "detail", "received_money", "balance_account_id", "state", "remark", "pay_datas"],
        "data": {"order_id": null, "warehouse_id": "W1", "customer_id": "C1", "bill_date": "%1", "salesman_id": "S1",
                 "freight_mode_id": null, "outbound_mode": "补货",
                 "detail": [{"goods_id": "9", "price": 50, "unit_price": 15, "discount": null, "delivery_date": null,
                             "remark": "", "detail": [{"color_id": "blue", "size_id": "S", "quantity": 2}]}],
                 "received_money": 100.0, "balance_account_id": null, "state": false, "remark": "先发",
                 "pay_datas": [{"id": "cash", "amount": 100.0}]}})").arg(today()).toStdString()));
    // A successful save takes the page out of edit mode and gives it the id of the stored bill, so
    // a later save would change that bill instead of adding another.
    EXPECT_FALSE(page.editable);
    EXPECT_FALSE(page.id.isEmpty());
    EXPECT_EQ(body("goods_warehouse_stock.get")["app_id"], "sale_distribute");
}

TEST_F(DistributeEditorTest, SaveChecksRunInOrderWithTheirTexts)
{
    // The cases follow the order of the checks. Several break a later rule as well: the first also
    // empties the warehouse, the second also removes the lines, and the dated one also enters
    // change alone. The single text shown then proves which check came first.
    struct Case {
        const char *name;
        std::function<void(SaleDistributeDetailPageState &)> setUp;
        const char *toast;    // the refusal shown (null: none)
        const char *question; // the question asked (null: none)
    } cases[] = {
        {"must relate", [this](SaleDistributeDetailPageState &p) {
             sandbox().setOption("sale_distribute_import_mode", "must_relate_order");
             // The page read its options while opening, so setting the sandbox option alone would
             // come too late; the open page's own mode is set as well.
             p.importMode = QStringLiteral("must_relate_order");
             p.dataItem["warehouse_id"] = "";
         }, "必须引用订货单", nullptr},
        {"no warehouse", [](SaleDistributeDetailPageState &p) {
             p.dataItem["warehouse_id"] = "";
             p.goods.lines().clear();
         }, "仓库不能为空", nullptr},
        // No customer is asked for.
        {"no lines", [](SaleDistributeDetailPageState &p) {
             p.dataItem["customer_id"] = "";
             p.goods.lines().clear();
         }, "没有明细数据，不能保存", nullptr},
        {"yesterday on a new bill", [this](SaleDistributeDetailPageState &p) {
             // One day before today(), the nearest date the rule has to refuse.
             p.dataItem["bill_date"] = "2026-12-16";
             p.setPayWayText(0, QString());
             // Row 3 is the change row. With cash emptied it is the only payment, which breaks the
             // rule against change alone too, yet the date text is expected because that check
             // runs earlier.
             p.setPayWayText(3, QStringLiteral("1"));
             sandbox().setOption("sale_distribute_must_gte_today_when_add", "True");
         }, "新增日期必须大于等于今日", nullptr},
        {"change alone", [](SaleDistributeDetailPageState &p) {
             p.setPayWayText(0, QString());
             p.setPayWayText(3, QStringLiteral("1"));
         }, "不允许单独抹零", nullptr},
        {"sum differs", [](SaleDistributeDetailPageState &p) { p.setPayWayText(0, QStringLiteral("99")); }, nullptr,
         "支付金额不等于本单金额，是否继续保存？"},
        {"all zero", [](SaleDistributeDetailPageState &p) {
             // The line exists but has quantity 0, so the check for missing lines passes and the
             // one for an empty detail has to catch it. The amount is 0, hence the emptied cash.
             p.goods.setSelectedDatasMapData(oneLine("9", 0, 50));
             p.setPayWayText(0, QString());
         }, "货品明细不能为空", nullptr},
        {"zero price prevented", [this](SaleDistributeDetailPageState &p) {
             // One piece at price 0 gets past the detail check and reaches the price check. The
             // cash is emptied to match the amount of 0, so that no payment question comes first.
             p.goods.setSelectedDatasMapData(oneLine("9", 1, 0));
             p.setPayWayText(0, QString());
             sandbox().setOption("sale_distribute_save_check_price", "Prevent");
         }, "货品价格不能为0", nullptr},
        {"freight mode", [this](SaleDistributeDetailPageState &) { sandbox().setOption("sale_distribute_must_freight_mode", "1"); },
         "货运方式不能为空", nullptr},
        {"salesman", [this](SaleDistributeDetailPageState &p) {
             p.dataItem["salesman_id"] = "";
             sandbox().setOption("sale_distribute_must_salesman", "true");
         }, "销售员不能为空", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SaleDistributeDetailPageState page;
        openNewWithLine(page);
        // The breakage is applied to a bill that could be saved as it stands, so what the case
        // changes is the one cause of the refusal.
        c.setUp(page);
        overlay.clear();
        dialogs.clear();
        sandbox().clearRequests();
        run(page, "save");
        EXPECT_TRUE(sandbox().requests("sale_distribute.add").empty());
        // A refused save must leave the bill open for editing, so that the user can put it right
        // and try again.
        EXPECT_TRUE(page.editable);
        if (c.toast)
            EXPECT_EQ(overlay.toasts(), QStringList{QString::fromUtf8(c.toast)});
        else
            EXPECT_TRUE(overlay.toasts().isEmpty()) << overlay.toasts().join(QLatin1Char(',')).toStdString();
        if (c.question)
            EXPECT_EQ(dialogTexts(), std::vector<std::string>{std::string("confirm:") + c.question});
        else
            EXPECT_TRUE(dialogs.calls().empty());
        // The sandbox outlives the page of a case. An option left on, such as the required freight
        // mode, would stop the following cases with the wrong text.
        for (const char *option : {"sale_distribute_save_check_price", "sale_distribute_must_freight_mode", "sale_distribute_import_mode",
                                   "sale_distribute_must_salesman", "sale_distribute_must_gte_today_when_add"})
            sandbox().setOption(option, json());
    }
}

// A saved bill dated yesterday saves whatever the date option says; options without content count
// as off (the credit check and the date rule do not refuse).
TEST_F(DistributeEditorTest, ASavedBillIsNotDateCheckedAndEmptyOptionsCountAsOff)
{
    // Bill 1 is dated 2026-12-01, before today(), so the date rule would refuse it if it applied
    // to saved bills as it does to new ones.
    sandbox().setOption("sale_distribute_must_gte_today_when_add", "true");
    sandbox().setOption("sale_distribute_save_check_credit", "");
    SaleDistributeDetailPageState page;
    runTask(page.initState(args(R"({"id": "1"})")));
    run(page, "edit");
    ASSERT_TRUE(page.editable);
    // Cash 100 and change 10 make up the 110 owed (goods 100, express fee 10). Change is accepted
    // here because it does not stand alone.
    page.setPayWayText(0, QStringLiteral("100"));
    page.setPayWayText(3, QStringLiteral("10"));
    overlay.clear();
    EXPECT_TRUE(run(page, "save"));
    EXPECT_EQ(sandbox().requests("sale_distribute.set").size(), 1u);
    EXPECT_TRUE(overlay.toasts().isEmpty()) << overlay.toasts().join(QLatin1Char(',')).toStdString();
}

// With 快递费 switched off the stored fee is still owed and is saved as it came.
TEST_F(DistributeEditorTest, AHiddenExpressFeeIsOwedAndKept)
{
    sandbox().setOption("sale_distribute_hide_express_money", "true");
    SaleDistributeDetailPageState page;
    runTask(page.initState(args(R"({"id": "1"})")));
    // The fee has no row on the page, yet the receivable below still counts it: 100 + 10 = 110.
    // The amount is therefore kept apart from the rows shown.
    ASSERT_EQ(page.payWays.indexOf(PayWays::kExpress), -1);
    EXPECT_EQ(page.receivableText(), "110");
    run(page, "edit");
    // 现金 110 pays goods 100 and the hidden fee 10: no question.
    page.setPayWayText(0, QStringLiteral("110"));
    dialogs.clear();
    sandbox().clearRequests();
    EXPECT_TRUE(run(page, "save"));
    EXPECT_TRUE(dialogs.calls().empty()) << dialogTexts().size();
    // The fee comes back with its stored 10.0 although nobody could see or enter it; leaving it
    // out of the body would drop it from the saved bill.
    EXPECT_EQ(body("sale_distribute.set")["data"]["pay_datas"],
              json::parse(R"([{"id": "cash", "amount": 110.0}, {"id": "-express-", "amount": 10.0}])"));
}

TEST_F(DistributeEditorTest, FinishAndCancelPostTheirVariantsMethodsAndReload)
{
    // Rights are stored under each variant's own app id and have to be set before a page opens,
    // because the page reads them then.
    sandbox().setPerm("app_sale_distribute_detail", json::parse(R"({"finish1": true, "cancel": true})"));
    sandbox().setPerm("app_company_sale_distribute_detail", json::parse(R"({"finish1": true, "cancel": true})"));
    struct Case {
        bool company;
        const char *action, *verb, *flag, *question;
    } cases[] = {
        {false, "finish", "finish", "finished", "确定要把当前单据设置为完成吗？"},
        {false, "cancelBill", "cancel", "canceled", "确定要把当前单据设置为作废吗？"},
        {true, "finish", "finish", "finished", "确定要把当前单据设置为完成吗？"},
        {true, "cancelBill", "cancel", "canceled", "确定要把当前单据设置为作废吗？"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.action) + (c.company ? " company" : ""));
        // Each case closes bill 2 for good, so it is loaded again to be open for the next one.
        reloadBills();
        SaleDistributeDetailPageState page(c.company);
        runTask(page.initState(args(R"({"id": "2"})")));
        ASSERT_TRUE(page.canFinish());
        ASSERT_TRUE(page.canCancelBill());
        dialogs.clear();
        dialogs.script(DialogAnswer::okay());
        sandbox().clearRequests();
        run(page, c.action);
        const std::string method = std::string(c.company ? "company_sale_distribute." : "sale_distribute.") + c.verb;
        EXPECT_EQ(dialogTexts(), std::vector<std::string>{std::string("confirm:") + c.question});
        // The verb is both the end of the method name and the key in the body, as in finish with
        // "finish": true. The bill read back carries another word, finished or canceled, which is
        // what the flag check looks for.
        EXPECT_EQ(body(method), json::parse(std::string(R"({"id": "2", ")") + c.verb + R"(": true})"));
        // The reloaded bill is closed: it offers neither again.
        EXPECT_TRUE(rowIsTrue(page.dataItem, c.flag));
        EXPECT_FALSE(page.canFinish());
        EXPECT_FALSE(page.canCancelBill());
    }
}

// A price is taken as typed or refused with its reason: nothing is sent for an empty one, nor for
// one that is no price of the account set (a fraction where prices are whole, once rounded to 10).
TEST_F(DistributeEditorTest, ThePriceChangeTakesAPriceAsTypedOrRefusesIt)
{
    sandbox().setConfig("sale_distribute.change_price", json::object());
    // Whether a price is whole goes by its value: 9.0 passes and 9.6 is refused, not rounded to
    // 10. Without that rule two decimals are the limit, so 2.555 is refused for its three.
    // Exponents, negative numbers and blanks have texts of their own.
    struct Case {
        const char *entered;
        bool integer;
        std::optional<double> posted; // none: nothing sent
        const char *refusal;          // the toast then
    } cases[] = {
        {"12.5", false, 12.5, ""},
        {"9.0", true, 9.0, ""},
        {"9.6", true, std::nullopt, "价格只能是整数，“9.6”有小数"},
        {"2.555", false, std::nullopt, "价格最多2位小数，“2.555”有3位"},
        {"1e12", false, std::nullopt, "“1e12”不是价格"},
        {"-5", false, std::nullopt, "价格不能小于0"},
        {"", false, std::nullopt, "请输入价格"},
        {" ", true, std::nullopt, "请输入价格"},
    };
    for (const bool company : {false, true})
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.entered) + (company ? " company" : ""));
            SaleDistributeDetailPageState page(company);
            runTask(page.initState(args(R"({"id": "2"})")));
            // The whole-price rule is set on the open page itself, so each case fixes it without
            // going through an option.
            page.mustPriceInteger = c.integer;
            sandbox().clearRequests();
            overlay.clear();
            const bool changed = runTask(page.changePrice(QStringLiteral("7"), QString::fromLatin1(c.entered)));
            EXPECT_EQ(changed, c.posted.has_value());
            // Both variants post the change to the plain method. The read that follows goes to the
            // variant's own get, as the last check of the loop shows.
            const auto reqs = sandbox().requests("sale_distribute.change_price");
            if (!c.posted) {
                EXPECT_TRUE(reqs.empty());
                EXPECT_EQ(overlay.toasts(), QStringList{QString::fromUtf8(c.refusal)});
                // A refused price sent nothing, so there is no request to look at further down.
                continue;
            }
            ASSERT_EQ(reqs.size(), 1u);
            // The price goes out as a number, not as the text that was typed.
            EXPECT_EQ(reqs[0].jsonBody(), (json{{"id", "2"}, {"goods_id", "7"}, {"price", *c.posted}}));
            EXPECT_TRUE(overlay.toasts().contains("修改成功"));
            // The bill is read again after the change.
            EXPECT_EQ(sandbox().requests(company ? "company_sale_distribute.get" : "sale_distribute.get").size(), 1u);
        }
}

TEST_F(DistributeEditorTest, ThePriceChangeDialogAndItsRowMenuEntry)
{
    // Bill 2 is audited, and this right is what puts the price change into the row menu of such a
    // bill.
    sandbox().setPerm("app_sale_distribute_detail", json::parse(R"({"edit_price_when_checked": true})"));
    SaleDistributeDetailPageState page;
    runTask(page.initState(args(R"({"id": "2"})")));
    const Row row = Row::parse(R"({"goods_id": "7", "goods_code": "A7", "price": 25})");
    const QList<BillMenuItem> items = page.goodsRowMenuItems(row);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].id, "-change-price");
    EXPECT_EQ(items[0].name, "修改价格");
    // An empty entry keeps the dialog open; the next one is sent.
    dialogs.script(DialogAnswer::input(QString()));
    dialogs.script(DialogAnswer::input(QStringLiteral("28")));
    sandbox().clearRequests();
    runTask(page.showChangePrice(QStringLiteral("7"), QStringLiteral("A7"), 25));
    ASSERT_TRUE(testsupport::waitUntil([&] { return sandbox().requests("sale_distribute.get").size() == 1u; }));
    EXPECT_EQ(dialogs.calls().front().title, "输入[A7]的新价格");
    // The dialog opens with the price handed in, so the user edits the current price instead of
    // starting from nothing.
    EXPECT_EQ(dialogs.calls().front().text, "25");
    EXPECT_EQ(body("sale_distribute.change_price")["price"], 28.0);
    // The server keeps the new price: the bill read again shows it on the goods' line.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        const Row *line = page.goods.lines().entry(QStringLiteral("7"));
        return line && rowDecimal(*line, "price") == Decimal(28);
    }));
    EXPECT_EQ(rowDecimal(page.dataItem, "amount"), Decimal(112)); // 4 pieces at 28
    // Not while editing, nor without the right.
    page.perms = Row::parse(R"({"super_check": true})");
    EXPECT_TRUE(page.goodsRowMenuItems(row).isEmpty());
    EXPECT_TRUE(page.permChangePriceNarrow());
}

TEST_F(DistributeEditorTest, NoticeAndReceiptLinksCarryTheDistribution)
{
    SaleDistributeDetailPageState page;
    runTask(page.initState(args(R"({"id": "2"})")));
    sandbox().setConfig("mpsendmessage", json::object());
    dialogs.script(DialogAnswer::okay());
    runTask(page.sendMpMessage());
    EXPECT_EQ(dialogTexts(), std::vector<std::string>{"confirm:发送栖票消息通知，是否继续？"});
    const auto sent = sandbox().requests("mpsendmessage");
    ASSERT_EQ(sent.size(), 1u);
    // The message names the bill by kind and id alone; no text or customer is sent from the page.
    EXPECT_EQ(sent[0].jsonBody(), json::parse(R"({"msg_type": "distribute_bill", "bill_id": "2"})"));

    runTask(page.toReceiptMultiPay());
    ASSERT_EQ(nav.calls().back().route, "/client_receipt_multipay");
    // Bill 2 has no salesman, so both salesman keys are passed as empty texts rather than left
    // out. The distribution's id and code go along, so the receipt can refer to it.
    EXPECT_EQ(nav.calls().back().args, Row::parse(R"({"customer_id": "C1", "customer_name": "岚曜服饰", "salesman_id": "",
        "salesman_name": "", "sale_distribute_id": "2", "sale_distribute_code": "PH0002"})"));
}

TEST_F(DistributeEditorTest, ACopyAndANewBillForgetTheOrderAndThePreviousBill)
{
    SaleDistributeDetailPageState copy;
    // The copy is handed over as a data item that still holds the old id, code, order, payment and
    // date. What must not survive has to be removed by the page, not by the caller.
    runTask(copy.initState(Row::parse(R"({"dataItem": {"id": "3", "code": "PH0003", "order_id": "O1", "order_code": "DH0001",
        "customer_id": "C1", "pay_datas": [{"id": "cash", "amount": 5}], "received_money": 5, "bill_date": "2026-01-01"},
        "selectedDatasMap": {}})")));
    ASSERT_TRUE(copy.editable);
    EXPECT_EQ(rowText(copy.dataItem, "order_id"), "");
    EXPECT_EQ(rowText(copy.dataItem, "order_code"), "");
    // The copied date 2026-01-01 gives way to today's, so a copy does not run into the rule that a
    // new bill may not be dated in the past.
    EXPECT_EQ(rowText(copy.dataItem, "bill_date"), today());
    EXPECT_FALSE(copy.dataItem.contains("distribute_id"));
    // Without an id the copy will be added as a new bill instead of overwriting the one it was
    // made from.
    EXPECT_TRUE(copy.id.isEmpty());

    // A new bill started on a page that held an order starts without it.
    SaleDistributeDetailPageState page;
    runTask(page.initState(args(R"({"id": "3"})")));
    run(page, "edit");
    // The order has to be on the page before the new bill is started; otherwise finding it empty
    // afterwards would prove nothing.
    ASSERT_TRUE(testsupport::waitUntil([&] { return page.sourceBill()->sourceData.contains("detail"); }));
    page.beforeDoAdd();
    EXPECT_TRUE(page.sourceBill()->sourceData.empty());
    EXPECT_TRUE(page.customerCredit.empty());
    EXPECT_TRUE(page.lastOutbound.infos.empty());
}

// The changes of a saved distribution bill that meet a server in trouble: 完成 and 作废 whose
// answer was lost are read back, and a price change waits as a save does, with 停止等待, and is
// settled by what the server holds once its request ended.
class DistributeChangeOutcomeTest : public DistributeEditorTest
{
protected:
    // The next call of `method` is done by the server (when `done`), then its connection drops.
    void loseAnswer(const std::string &method, bool done)
    {
        sandbox::Fault lost;
        // Tells the two kinds of loss apart: true drops the connection after the change was made,
        // false before it. The page sees the same silence in both, so it has to read the bill to
        // know.
        lost.afterHandling = done;
        lost.dropConnection = true;
        // The fault hits one call. A second call of the method would go through, which is why the
        // tests count the calls to prove that nothing was sent twice.
        lost.times = 1;
        sandbox().setFault(sandbox::Server::Client, method, lost);
    }
    // Looks into the sandbox's own rows instead of asking over HTTP, so the check does not depend
    // on the page and adds nothing to the request log. An id that is not found gives null.
    json storedBill(const std::string &id)
    {
        for (const auto &row : sandbox().rows("sale_distribute"))
            if (row.value("id", json()) == id)
                return row;
        return json();
    }
    // Accepts both spellings of a set flag, true and 1, so the stored row and the page's row can
    // be judged by one function.
    static bool flagged(const Row &bill, const char *key) { return rowIsTrue(bill, key) || rowInt(bill, key) == 1; }
};

TEST_F(DistributeChangeOutcomeTest, AFinishOrCancelWhoseAnswerWasLostReadsTheBillBack)
{
    struct Case {
        const char *action;
        const char *method;
        const char *flag;
        bool done;         // the server did it before the answer was lost
        const char *said;  // the dialog after the question begins so
    };
    const Case cases[] = {
        {"finish", "sale_distribute.finish", "finished", true, "完成时服务器没有回应。服务器上这张单据（PH0002）已完成。"},
        {"finish", "sale_distribute.finish", "finished", false, "完成时服务器没有回应。服务器上这张单据（PH0002）没有完成；页面显示的是它现在的样子。"},
        {"cancelBill", "sale_distribute.cancel", "canceled", true, "作废时服务器没有回应。服务器上这张单据（PH0002）已作废。"},
        {"cancelBill", "sale_distribute.cancel", "canceled", false, "作废时服务器没有回应。服务器上这张单据（PH0002）没有作废；页面显示的是它现在的样子。"},
    };
    // A write whose connection dropped may still reach the server until its receive time-out
    // (the page reads again once it has passed): short here.
    HttpTimeouts t = HttpUtil::timeouts();
    // Only the receive time-out of the current settings is changed; the others keep their values.
    t.receiveMs = 1500;
    HttpUtil::setTimeouts(t);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.action) + (c.done ? " done" : " not done"));
        ASSERT_NO_FATAL_FAILURE(reloadBills());
        sandbox().clearFaults();
        SaleDistributeDetailPageState page;
        runTask(page.initState(args(R"({"id": "2"})")));
        ASSERT_TRUE(c.flag == std::string("finished") ? page.canFinish() : page.canCancelBill());
        // Set after the page has opened and its rights are known, so the fault meets the action
        // under test.
        loseAnswer(c.method, c.done);
        dialogs.clear();
        dialogs.script(DialogAnswer::okay()); // 确定 on the question
        sandbox().clearRequests();
        run(page, c.action);
        // The first dialog is the question and the second the outcome. Waiting for loading to end
        // as well makes sure the bill read back is on the page before its flags are checked.
        ASSERT_TRUE(waitFor([&] { return dialogs.calls().size() >= 2u && !page.loading; })) << dialogTexts().size();
        EXPECT_EQ(dialogs.calls()[1].kind, "text");
        EXPECT_EQ(dialogs.calls()[1].text, QString::fromUtf8(c.said));
        // Sent once, never again on a guess; the bill on the page is the server's.
        EXPECT_EQ(sandbox().requests(c.method).size(), 1u);
        // The server's row and the page's row are checked separately: the first proves that the
        // sandbox did or did not act, the second that the page shows it.
        EXPECT_EQ(flagged(storedBill("2"), c.flag), c.done);
        EXPECT_EQ(flagged(page.dataItem, c.flag), c.done);
        EXPECT_FALSE(page.billMissing());
        // A bill finished or cancelled offers neither again; one the server left as it was does.
        EXPECT_EQ(page.canFinish(), !c.done);
    }
    // The time-outs are shared by every page and test in the process, so the short one is taken
    // back here.
    HttpUtil::resetTimeouts();
}

TEST_F(DistributeChangeOutcomeTest, APriceChangeWhoseWaitWasStoppedIsSettledOnceItsRequestEnded)
{
    struct Case {
        const char *name;
        const char *refusal; // the server refuses the change once resumed ("": it changes the price)
        const char *said;    // the dialog once the change ended
        int priceShown;
    };
    const Case cases[] = {
        {"the server changes the price once resumed", "", "服务器已回应：这张单据（PH0002）已改价。", 28},
        {"the server refuses once resumed", "单据已完成，不能改价",
         "服务器没有改价：单据已完成，不能改价。服务器上这张单据（PH0002）没有改价；页面显示的是它现在的样子。", 25},
    };
    // A short silence makes the way out appear soon, so the test need not sit through the usual
    // wait.
    testsupport::setWriteSilence(300);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(reloadBills());
        sandbox().clearFaults();
        SaleDistributeDetailPageState page;
        runTask(page.initState(args(R"({"id": "2"})")));
        const testsupport::WindowMask mask(overlay);
        sandbox::Fault paused;
        // The server keeps the call until release() further down. Everything between is checked
        // while the change is truly undecided.
        paused.hold = true;
        paused.times = 1;
        // An empty refusal leaves the fault without an error code, so the held call goes through
        // and changes the price once released; otherwise it ends with this error and the price
        // stays at 25.
        if (*c.refusal) {
            paused.errcode = 1;
            paused.errmsg = c.refusal;
        }
        sandbox().setFault(sandbox::Server::Client, "sale_distribute.change_price", paused);
        dialogs.clear();
        overlay.clear();
        sandbox().clearRequests();
        // Stays empty for as long as changePrice runs, so has_value() tells that the task has
        // ended, whatever it returned.
        std::optional<bool> closesDialog;
        // Started without waiting, since the test has to press 停止等待 while the task is suspended.
        // The lambda captures nothing and takes pointers as parameters: the lambda object is gone
        // after this statement, but a coroutine keeps copies of its parameters. Page and result
        // outlive the task because the test waits for its end below.
        RecordPageState::start([](SaleDistributeDetailPageState *p, std::optional<bool> *out) -> QCoro::Task<void> {
            *out = co_await p->changePrice(QStringLiteral("7"), QStringLiteral("28"));
        }(&page, &closesDialog));
        // The change waits as a save does: its text, then the way out.
        ASSERT_TRUE(waitFor([&] { return overlay.loadingCancelText() == "停止等待"; })) << overlay.loadingsText().toStdString();
        EXPECT_EQ(overlay.loadingText(), "正在改价单据…\n服务器还没有回应，仍在等待");
        // Stopping ends the wait, not the request: the server still holds it and may yet change
        // the price, so the page must not claim either outcome.
        ASSERT_NO_FATAL_FAILURE(mask.clickStop());
        // Unknown, said in place; nothing of the bill is offered and nothing is read meanwhile.
        ASSERT_TRUE(waitFor([&] { return page.billMissing(); }));
        EXPECT_TRUE(page.failureInPlace().startsWith(QStringLiteral("单据（PH0002）可能已改价：已停止等待，但改价请求已发给服务器，还没有收到它的回应。")))
            << page.failureInPlace().toStdString();
        // A read now would show the old price and could pass for an answer, so the page waits
        // until the request itself has ended.
        EXPECT_TRUE(sandbox().requests("sale_distribute.get").empty());
        EXPECT_TRUE(dialogs.calls().empty());

        sandbox().release(sandbox::Server::Client, "sale_distribute.change_price");
        // Three things have to settle: the task has returned, loading is over, and the bill is
        // back on the page. Checking sooner could meet the page between two of them.
        ASSERT_TRUE(waitFor([&] { return closesDialog.has_value() && !page.loading && !page.billMissing(); }))
            << page.failureInPlace().toStdString();
        ASSERT_FALSE(dialogs.calls().empty());
        EXPECT_EQ(dialogs.calls()[0].text, QString::fromUtf8(c.said));
        // The stopped change is settled by its own answer and a read, not by sending it again.
        EXPECT_EQ(sandbox().requests("sale_distribute.change_price").size(), 1u);
        const Row *line = page.goods.lines().entry(QStringLiteral("7"));
        // The line is dereferenced next, so a missing one has to stop the test here.
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(rowDecimal(*line, "price"), Decimal(c.priceShown));
        // The success toast belongs to the changed price alone; after a refusal, the dialog is
        // what tells the user.
        EXPECT_EQ(overlay.toasts().contains(QStringLiteral("修改成功")), !*c.refusal);
    }
    HttpUtil::resetTimeouts();
}
