// The sale outbound editor against the sandbox, both variants: opening and its defaults, pay
// ways, the save checks in order with their texts, the exact save body, credit and stock checks
// of save and audit, prices, the distribution take-over, the links to the receipt pages.
#include "common/edit_price_refresh_checks.h"
#include "common/goods_picker_checks.h"
#include "common/customer_pick_cases.h"
#include "mixins/source_bill_relation.h"
#include "common/bill_editor_test_helpers.h"
#include "pages/client/bill/sale_outbound/sale_outbound_detail_page.h"
#include "sandbox/sandbox_reply.h"
#include "utils/debounce.h"
#include "utils/http/app_error.h"
#include "utils/messages/sounds.h"
#include "utils/session/app_util.h"
#include "common/json_text.h"

using testsupport::jsonRow;

using testsupport::runTask;
using json = sandbox::json;

namespace {

// Two bills are enough for the suite: "1" is a draft (state 0) that can be edited and audited, "2"
// is audited (state 1) and serves receipts, notices and printing. Both hold 4 pieces at 25, so
// goods of 100. Bill 1 adds 10 of -express- and so comes to 110. Bill 2 has 30 received and 5 as
// -change-, which leaves 65. The blanks around the manual code in bill 1 are meant: the save body
// test expects them trimmed.
const char *const kBills = R"({
    "extra": {"code_prefix": "XS"},
    "rows": [
        {"id": "1", "code": "XS0001", "state": 0, "bill_date": "2026-12-01", "warehouse_id": "W1", "warehouse_name": "总仓",
         "customer_id": "C1", "customer_name": "岚曜服饰", "salesman_id": "S1", "salesman_name": "周三",
         "outbound_mode": "补货", "manual_code": " M-7 ", "received_money": 50, "balance_account_id": "B1",
         "pay_datas": [{"id": "cash", "amount": 50}, {"id": "-express-", "amount": 10}],
         "sizes": [{"id": "G1", "sizes": ["S", "M"]}], "size_count": 2,
         "detail": [{"id": "7", "code": "A7", "price": 25, "unit_price": 40, "size_count": 2,
                     "sizes": [{"id": "S", "group_id": "G1"}, {"id": "M", "group_id": "G1"}],
                     "detail": [{"color_id": "red", "color_name": "红", "size_id": "M", "quantity": 4}]}]},
        {"id": "2", "code": "XS0002", "state": 1, "customer_id": "C1", "customer_name": "岚曜服饰",
         "received_money": 30, "pay_datas": [{"id": "cash", "amount": 30}, {"id": "-change-", "amount": 5}], "balance_account_id": "B1",
         "balance_account_name": "现金账户", "salesman_id": "S1", "salesman_name": "周三",
         "detail": [{"id": "7", "code": "A7", "price": 25, "detail": [{"color_id": "red", "size_id": "M", "quantity": 4}]}]}
    ]})";


} // namespace

// Tests drive the page state directly, without a window: they open a SaleOutboundDetailPageState
// with route arguments, change its data or pay ways, run an action by name, then compare the
// requests the sandbox recorded and the toasts, dialogs and navigation that were caught. SetUp
// gives a neutral start in which a fully paid bill saves without a question, so a test sets only
// what should disturb it.
class OutboundEditorTest : public BillEditorTest
{
protected:
    // Signing in comes first, since the rest fills the sandbox and the user data of that session.
    // The request log is cleared last, so that a test can compare it without the traffic of the
    // setup.
    void SetUp() override
    {
        startSignedIn();
        reloadBills();
        // These options choose whether a reference to a distribution bill is needed, whether
        // credit is checked and which stock is judged. They are unset here so that a test sees the
        // behaviour of an absent option unless it sets one itself.
        unsetOptions({"sale_outbound_outmode", "sale_outbound_save_check_credit", "sale_outbound_audit_check_credit",
                      "sale_outbound_input_stock_type"});
        // With the option on, the page builds its pay ways from the two configured below plus two
        // lines of its own. Tests address them by position: 0 is cash, 1 is bank, 2 is -express-
        // and 3 is -change-. Another configured pay way would move the last two and break the
        // tests that write to index 3.
        sandbox().setOption("sale_outbound_show_payway", "1");
        sandbox().setConfig("payway.list", json::parse(R"([{"id": "cash", "name": "现金"}, {"id": "bank", "name": "转账"}])"));
        // Stock of 100 covers the quantities used with both goods, so no stock dialog gets in the
        // way unless a test replaces this answer with a smaller one.
        sandbox().setConfig("goods_warehouse_stock.get", json::parse(R"([{"goods_id": "7", "color_id": "red", "size_id": "M", "quantity": 100},
            {"goods_id": "9", "color_id": "blue", "size_id": "S", "quantity": 100}])"));
        // These are the defaults a new bill falls back on. The default customer C2 differs from
        // the C1 most tests pass by route, and has a discount of 0.9, so a default that slipped in
        // where an argument should win would show.
        AppUtil::clientUserInfo = jsonRow(R"({"id": "U9", "name": "林一", "default_warehouse_id": "W1", "default_warehouse_name": "总仓",
            "default_customer_id": "C2", "default_customer_name": "散客", "default_customer_discount": 0.9,
            "bind_pf_salesman_id": "S1", "bind_pf_salesman_name": "周三"})");
        sandbox().clearRequests();
    }

    // The stored bills as the fixture has them (a save stores the posted body in their place).
    void reloadBills()
    {
        // The assertion macro leaves only this function when loading fails; the calling test goes
        // on with the bills it had.
        ASSERT_NO_FATAL_FAILURE(loadBills("sale_outbound", kBills));
        // Both kinds get the same rows under the same ids, so one test body can run for the plain
        // and the company page. The notice test has to take id 2 out of one of them again.
        ASSERT_NO_FATAL_FAILURE(loadBills("company_sale_outbound", kBills));
    }

    static Row args(const char *json)
    {
        return Row::parse(json);
    }
    // Builds the shape the goods list takes: an object keyed by goods id, whose value is the line
    // with its colour and size detail. There is a single detail row, blue in S, so the quantity
    // given is the quantity of the whole line. A quantity or price of 0 is accepted and is what
    // the zero checks use.
    static Row oneLine(const char *goodsId, int quantity, double price)
    {
        Row m = Row::object();
        m[goodsId] = json::parse(R"({"code": "B1", "unit_price": 15, "size_count": 1,
            "sizes": [{"id": "S", "group_id": "G1"}], "detail": [{"color_id": "blue", "color_name": "蓝", "size_id": "S"}]})");
        // The text above is a fixed template. The id inside the line is written after it and must
        // equal the key it is stored under, and the quantity goes into the only detail row.
        m[goodsId]["id"] = goodsId;
        m[goodsId]["price"] = price;
        m[goodsId]["detail"][0]["quantity"] = quantity;
        return m;
    }
    // A new, editable bill with its customer, warehouse and one line.
    void openNewWithLine(SaleOutboundDetailPageState &page, int quantity = 2, double price = 50)
    {
        // The route names C1 without a discount, so the bill starts at discount 1.0; warehouse W1,
        // the salesman and the mode come from the user's defaults. No id is passed, which is what
        // makes the bill new and editable.
        runTask(page.initState(args(R"({"customer_id": "C1", "customer_name": "岚曜服饰"})")));
        // A failure here ends only this helper, so the test that called it would go on with a bill
        // that has no line.
        ASSERT_TRUE(page.editable);
        // The goods must be in place before the payment below is entered, as that is meant to
        // equal their total: 2 pieces at 50 give "100" in the cash line. A test that changes the
        // line afterwards has to enter the payment again, or the save asks about the difference.
        page.goods.setSelectedDatasMapData(oneLine("9", quantity, price));
        // Paid in full in cash, so the payment rule lets the save go on.
        page.setPayWayText(0, PayWays::numberText(Decimal(quantity) * Decimal::fromDouble(price)));
    }
    // Returns whether the save went through. Tests of refusals ignore the result and look at the
    // requests and messages instead.
    bool runSave(SaleOutboundDetailPageState &page) { return run(page, "save"); }
};

// Opens a new bill per case and compares only the keys the case names, so a case stays valid when
// the page adds other defaults. The rule checked is that a route argument wins over the user's
// default, together with what belongs to it: a warehouse or customer given by id alone has an
// empty name, not the name of the default one.
TEST_F(OutboundEditorTest, NewBillDefaultsComeFromRouteArgumentsElseTheUser)
{
    // The second case shows that the discount follows the customer: C1 comes without one and gets
    // 1.0, not the 0.9 that belongs to the user's default C2. The last case shows that a mode
    // outside the known ones is not refused but taken in lower case, "ABC" becoming "abc".
    struct Case {
        const char *name;
        const char *args;
        const char *modeOption; // null: no option
        const char *expected;   // keys the new bill must hold
    } cases[] = {
        {"user defaults", "{}", nullptr,
         R"({"warehouse_id": "W1", "warehouse_name": "总仓", "customer_id": "C2", "customer_name": "散客",
             "customer_discount": 0.9, "salesman_id": "S1", "salesman_name": "周三", "outbound_mode": "补货"})"},
        {"customer page without a discount", R"({"customer_id": "C1", "customer_name": "岚曜服饰"})", nullptr,
         R"({"customer_id": "C1", "customer_name": "岚曜服饰", "customer_discount": 1.0})"},
        {"presets win", R"({"customer_id": "C1", "customer_discount": 0.8, "warehouse_id": "W2", "salesman_id": "S7"})", nullptr,
         R"({"customer_id": "C1", "customer_name": "", "customer_discount": 0.8, "warehouse_id": "W2", "warehouse_name": "",
             "salesman_id": "S7", "salesman_name": ""})"},
        {"default mode option", "{}", "期货", R"({"outbound_mode": "期货"})"},
        {"default mode outside the four", "{}", "ABC", R"({"outbound_mode": "abc"})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The option has to be set before the page opens, because the mode is put into the bill
        // during initState.
        if (c.modeOption)
            sandbox().setOption("sale_outbound_default_outbound_mode", c.modeOption);
        SaleOutboundDetailPageState page;
        runTask(page.initState(args(c.args)));
        EXPECT_TRUE(page.editable);
        EXPECT_TRUE(page.id.isEmpty());
        // The expected date is a literal, so the day the page works with has to be 2026-12-17 on
        // whatever day the suite runs.
        EXPECT_EQ(rowText(page.dataItem, "bill_date"), QStringLiteral("2026-12-17"));
        const Row expected = Row::parse(c.expected);
        for (const auto &[key, value] : expected.items())
            EXPECT_EQ(page.dataItem[key], value) << key;
        // A null value takes the option away again, so the mode of one case does not reach the
        // next.
        sandbox().setOption("sale_outbound_default_outbound_mode", json());
    }
}

// One page class serves both kinds and the constructor flag picks the variant. The test pins what
// the flag must change, which is the method prefix, the rights' app id and the title, and that the
// loaded money is shown alike.
TEST_F(OutboundEditorTest, BothVariantsLoadTheirBillsWithTheirMethodsAndRights)
{
    for (const bool company : {false, true}) {
        SCOPED_TRACE(company);
        sandbox().clearRequests();
        SaleOutboundDetailPageState page(company);
        runTask(page.initState(args(R"({"id": "1"})")));
        const std::string prefix = company ? "company_sale_outbound" : "sale_outbound";
        // The comparison is of the whole ordered list. The pay ways are read before the bill, so
        // that the lines to fill exist when its pay_datas arrive.
        EXPECT_EQ(clientMethods(), (std::vector<std::string>{"payway.list", "app_user_perm.get", prefix + ".get"}));
        EXPECT_EQ(body("app_user_perm.get")["app_id"], company ? "app_company_sale_outbound_detail" : "app_sale_outbound_detail");
        EXPECT_EQ(page.title(), company ? "公司出货" : "销售出库");
        EXPECT_EQ(page.appBar.showsDropDown(), false); // a saved bill; and the company page never
        EXPECT_FALSE(page.editable);
        EXPECT_EQ(rowText(page.dataItem, "code"), "XS0001");
        // The loaded money fills the pay ways: 现金 50, 快递费 10 over goods of 100.
        EXPECT_EQ(page.payWays.entries()[0].text, "50");
        EXPECT_EQ(page.payWays.entries()[2].text, "10");
        // The receivable is the goods plus the express fee: 4 × 25 + 10 = 110. The received text
        // below counts the cash of 50 and leaves the express line out, although both stand in
        // pay_datas.
        EXPECT_EQ(page.receivableText(), "110");
        EXPECT_EQ(page.receivedText(), "50");
    }
    // The drop-down leads from a new outbound bill to a new return bill. It needs both a new bill
    // and the plain kind, so the company page is tried new as well, where only the variant can be
    // the reason for its absence.
    SaleOutboundDetailPageState fresh(true);
    runTask(fresh.initState(Row::object()));
    EXPECT_FALSE(fresh.appBar.showsDropDown());
    SaleOutboundDetailPageState plain;
    runTask(plain.initState(Row::object()));
    // An assertion, since the items read below are indexed and would not exist without the
    // drop-down.
    ASSERT_TRUE(plain.appBar.showsDropDown());
    const Row items = plain.appBar.dropDownHeaderItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1]["name"], "销售退货");
    EXPECT_EQ(items[1]["routeName"], "/client_sale_inbound_return_detail");
}

// The pay ways are an aid to the bill and not a condition for it: when their request fails, the
// error is told and the bill still opens, only without pay-way lines.
TEST_F(OutboundEditorTest, PayWaysAreReadWithTheirBodyAndAFailedReadStillOpensTheBill)
{
    SaleOutboundDetailPageState page;
    runTask(page.initState(args(R"({"id": "1"})")));
    EXPECT_EQ(body("payway.list"), json::parse(R"({"limit": -1, "reset": true, "from": "corvane", "filter": {"_type_": "select"}})"));
    // Two ways come from the configured list; the express and round-off lines are added by the
    // page, which gives four.
    ASSERT_EQ(page.payWays.entries().size(), 4u);

    sandbox::Fault down;
    // A non-zero errcode makes the sandbox reply with a business error whose errmsg the page is
    // expected to show word for word.
    down.errcode = 1;
    down.errmsg = "支付方式不可用";
    sandbox().setFault(sandbox::Server::Client, "payway.list", down);
    SaleOutboundDetailPageState failed;
    runTask(failed.initState(args(R"({"id": "1"})")));
    EXPECT_TRUE(overlay.toasts().contains("支付方式不可用"));
    EXPECT_EQ(rowText(failed.dataItem, "code"), "XS0001");
    EXPECT_TRUE(failed.payWays.isEmpty());
}

// With no pay-way lines there is nothing to add up, so the page must fall back on the money the
// bill came with. Without that fallback a save would overwrite 50 received with 0 and drop the
// stored pay_datas.
TEST_F(OutboundEditorTest, WithoutPayWaysTheLoadedMoneyIsSavedUnchanged)
{
    // The pay ways can be missing for two reasons, the option being off or the list failing to
    // load, and both must end in the same saved body.
    for (const bool failing : {false, true}) {
        SCOPED_TRACE(failing);
        // The first turn's save replaced the stored bill with the posted body, so the second needs
        // the fixture's bill again.
        reloadBills();
        sandbox().clearFaults();
        if (failing) {
            sandbox::Fault down;
            down.errcode = 1;
            down.errmsg = "支付方式不可用";
            sandbox().setFault(sandbox::Server::Client, "payway.list", down);
        } else {
            sandbox().setOption("sale_outbound_show_payway", "0");
        }
        SaleOutboundDetailPageState page;
        runTask(page.initState(args(R"({"id": "1"})")));
        EXPECT_EQ(page.receivedText(), "50");
        // Actions are guarded against quick repeats. The reset lets this one run even though
        // another action ran a moment ago, in the previous turn of the loop.
        Util::debounceReset();
        runTask(page.runAction(QStringLiteral("edit")));
        ASSERT_TRUE(page.editable);
        sandbox().clearRequests();
        // The failed read has already put its toast on the overlay. It is cleared so that the
        // check after the save sees only what the save itself says.
        overlay.clear();
        // The bill has 50 received against 110, yet the save passes without the question about the
        // difference: that rule needs pay ways to compare.
        EXPECT_TRUE(runSave(page));
        EXPECT_TRUE(overlay.toasts().isEmpty()) << overlay.toasts().join(QLatin1Char(',')).toStdString();
        ASSERT_EQ(sandbox().requests("sale_outbound.set").size(), 1u) << dialogTexts().size();
        const json data = body("sale_outbound.set")["data"];
        EXPECT_EQ(data["received_money"], 50);
        EXPECT_EQ(data["pay_datas"], json::parse(R"([{"id": "cash", "amount": 50}, {"id": "-express-", "amount": 10}])"));
        // Switches the option back on, so that in the second turn the failing request is the only
        // cause of the missing pay ways.
        sandbox().setOption("sale_outbound_show_payway", "1");
    }
}

// The body is compared as a whole, so a field added, lost or renamed fails the test. It pins the
// conversions of a save: blanks around texts go, absent values are sent as null, the state number
// becomes a boolean, and the lines are cut down to ids, prices and quantities.
TEST_F(OutboundEditorTest, SaveBodyOfAnEditedBillIsExact)
{
    SaleOutboundDetailPageState page;
    runTask(page.initState(args(R"({"id": "1"})")));
    runTask(page.runAction(QStringLiteral("edit")));
    ASSERT_TRUE(page.editable);
    page.dataItem["remark"] = "  加急 ";
    // The lines are refilled so that the bill is settled exactly: bank 100 plus round-off 10
    // equals goods 100 plus express 10. Otherwise the save would stop to ask. The cash line set to
    // 0 has to vanish from pay_datas altogether, and received_money becomes 100, since a round-off
    // is not money received.
    page.setPayWayText(1, QStringLiteral("100"));  // 转账
    page.setPayWayText(0, QStringLiteral("0"));    // 现金 cleared
    page.setPayWayText(3, QStringLiteral("10"));   // 抹零: 100 + 10 pays goods 100 and 快递费 10
    sandbox().clearRequests();
    EXPECT_TRUE(runSave(page));
    // (Editing read the customer's credit again beside the save.)
    std::vector<std::string> methods = clientMethods();
    // The credit read started by editing runs on its own and may fall before or after the cleared
    // log, so it is taken out of a list that is otherwise compared in order.
    std::erase(methods, "customer.credit");
    // Saved, read back, and what the kind's print setting says after a save looked up.
    EXPECT_EQ(methods, (std::vector<std::string>{"goods_warehouse_stock.get", "sale_outbound.set", "sale_outbound.get", "print_setting.get"}));
    // An edited bill goes to the set method with its id beside the data. "fields" names the keys
    // that are written, including those sent as null, so it has to stay in step with "data".
    EXPECT_EQ(body("sale_outbound.set"), json::parse(R"({
        "appkey": "corvane",
        "fields": ["distribute_id", "manual_code", "warehouse_id", "customer_id", "bill_date", "salesman_id",
                   "freight_mode_id", "outbound_mode", "detail", "received_money", "balance_account_id", "state",
                   "remark", "pay_datas"],
        "data": {"distribute_id": null, "manual_code": "M-7", "warehouse_id": "W1", "customer_id": "C1",
                 "bill_date": "2026-12-01", "salesman_id": "S1", "freight_mode_id": null, "outbound_mode": "补货",
                 "detail": [{"goods_id": "7", "price": 25, "unit_price": 40, "discount": null, "delivery_date": null,
                             "remark": "", "detail": [{"color_id": "red", "size_id": "M", "quantity": 4}]}],
                 "received_money": 100.0, "balance_account_id": "B1", "state": false, "remark": "加急",
                 "pay_datas": [{"id": "bank", "amount": 100.0}, {"id": "-express-", "amount": 10.0},
                               {"id": "-change-", "amount": 10.0}]},
        "id": "1"})"));
    // The stock request of the check.
    EXPECT_EQ(body("goods_warehouse_stock.get"), json::parse(R"({"stock_type": -1, "goods_ids": ["7"],
        "app_id": "sale_outbound", "bill_id": "1", "warehouse_id": "W1", "non_perm": true})"));
}

// A case takes a bill that would save, breaks one thing and names the single message expected.
// Comparing the whole list of toasts and dialogs is what proves the order: a later check that also
// fails must not be heard. The second case clears both warehouse and customer, and only the
// warehouse may be named.
TEST_F(OutboundEditorTest, SaveChecksRunInOrderWithTheirTexts)
{
    // A case has either a toast or a question. The setUp function receives the opened bill, and
    // those that also set options capture the fixture to reach the sandbox.
    struct Case {
        const char *name;
        std::function<void(SaleOutboundDetailPageState &)> setUp;
        const char *toast;     // the refusal shown as a toast (null: none)
        const char *question;  // the question asked (null: none)
    } cases[] = {
        {"must relate", [](SaleOutboundDetailPageState &p) { p.outMode = QStringLiteral("must_relate_distribute"); },
         "必须引用配货单", nullptr},
        {"no warehouse", [](SaleOutboundDetailPageState &p) { p.dataItem["warehouse_id"] = ""; p.dataItem["customer_id"] = ""; },
         "仓库不能为空", nullptr},
        {"no customer", [](SaleOutboundDetailPageState &p) { p.dataItem["customer_id"] = ""; }, "客户不能为空", nullptr},
        {"no lines", [](SaleOutboundDetailPageState &p) { p.goods.lines().clear(); }, "没有明细数据，不能保存", nullptr},
        {"change alone", [](SaleOutboundDetailPageState &p) {
             // Cash is emptied and the round-off is the only amount entered. This must be refused
             // as such and not end in the question about the differing sum, which would be true as
             // well with 1 against 100.
             p.setPayWayText(0, QString());
             p.setPayWayText(3, QStringLiteral("1"));
         }, "不允许单独抹零", nullptr},
        {"sum differs", [](SaleOutboundDetailPageState &p) { p.setPayWayText(0, QStringLiteral("99")); }, nullptr,
         "支付金额不等于本单金额，是否继续保存？"},
        {"all zero", [](SaleOutboundDetailPageState &p) {
             // Quantity 0 makes the goods worth 0, so the payment is emptied too. If the 100
             // entered on opening stayed, the question about the sum would come before the check
             // on the quantities.
             p.goods.setSelectedDatasMapData(oneLine("9", 0, 50));
             p.setPayWayText(0, QString());
         },
         "货品明细不能为空", nullptr},
        {"zero price prevented", [this](SaleOutboundDetailPageState &p) {
             // One piece at price 0 is a line with a quantity, so it gets past the empty-detail
             // check and reaches the price check. The payment is emptied for the same reason as
             // above.
             p.goods.setSelectedDatasMapData(oneLine("9", 1, 0));
             p.setPayWayText(0, QString());
             sandbox().setOption("sale_outbound_save_check_price", "PREVENT");
         }, "货品价格不能为0", nullptr},
        {"zero price asked", [this](SaleOutboundDetailPageState &p) {
             p.goods.setSelectedDatasMapData(oneLine("9", 1, 0));
             p.setPayWayText(0, QString());
             sandbox().setOption("sale_outbound_save_check_price", "tip_pass");
         }, nullptr, "存在货品价格为0，是否继续保存？"},
        {"freight mode", [this](SaleOutboundDetailPageState &) { sandbox().setOption("sale_outbound_must_freight_mode", "true"); },
         "货运方式不能为空", nullptr},
        {"salesman", [this](SaleOutboundDetailPageState &p) {
             p.dataItem["salesman_id"] = "";
             sandbox().setOption("sale_outbound_must_salesman", "1");
         }, "销售员不能为空", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SaleOutboundDetailPageState page;
        openNewWithLine(page);
        // The break comes after the bill is complete, and the messages and requests are cleared
        // after that, so what is compared below comes from the save alone.
        c.setUp(page);
        overlay.clear();
        dialogs.clear();
        sandbox().clearRequests();
        runSave(page);
        // A new bill is posted by the add method, so this is the request that must be missing. For
        // the cases with a question no answer is scripted, and a question without a yes must not
        // save.
        EXPECT_TRUE(sandbox().requests("sale_outbound.add").empty());
        EXPECT_TRUE(page.editable);
        if (c.toast)
            EXPECT_EQ(overlay.toasts(), QStringList{QString::fromUtf8(c.toast)});
        else
            EXPECT_TRUE(overlay.toasts().isEmpty());
        if (c.question)
            EXPECT_EQ(dialogTexts(), std::vector<std::string>{std::string("confirm:") + c.question});
        else
            EXPECT_TRUE(dialogs.calls().empty());
        // The options set inside the cases outlive their page. Leaving one set would make a later
        // case stop at the wrong check.
        for (const char *option : {"sale_outbound_save_check_price", "sale_outbound_must_freight_mode", "sale_outbound_must_salesman"})
            sandbox().setOption(option, json());
    }
    EXPECT_GE(sounds.count(Sounds::Sound::Error), 1);
}

// Options are read again while the checks run. If such a read fails, the page does not know
// whether a rule applies, so it has to stop with the error and not treat the option as off.
TEST_F(OutboundEditorTest, AnOptionReadFailingInsideTheChecksIsShownAndNothingIsSent)
{
    SaleOutboundDetailPageState page;
    openNewWithLine(page);
    page.setPayWayText(0, QStringLiteral("100"));
    // The failure is set up only once the bill is open, so that it strikes the read inside the
    // checks and not the opening.
    failOptions("选项读取失败", {"sale_outbound_price_integer"});
    sandbox().clearRequests();
    runSave(page);
    EXPECT_TRUE(sandbox().requests("sale_outbound.add").empty());
    EXPECT_EQ(overlay.toasts(), QStringList{"选项读取失败"});
    EXPECT_TRUE(page.editable);

    // The same in the audit checks.
    sandbox().clearFaults();
    SaleOutboundDetailPageState saved;
    runTask(saved.initState(args(R"({"id": "1"})")));
    failOptions("选项读取失败", {"sale_outbound_price_integer"});
    overlay.clear();
    // The audit first asks for confirmation. It must be answered with yes, as otherwise the
    // request would be missing for that reason and the test would prove nothing about the checks.
    dialogs.script(DialogAnswer::okay());
    Util::debounceReset();
    runTask(saved.runAction(QStringLiteral("audit")));
    EXPECT_TRUE(sandbox().requests("sale_outbound.state").empty());
    EXPECT_EQ(overlay.toasts(), QStringList{"选项读取失败"});
}

// The same credit shortage ends differently by action and right. A save asks and may go on; an
// audit asks only a user with super_check, and anyone else gets a plain text and is stopped.
TEST_F(OutboundEditorTest, CreditQuestionsOfSaveAndAudit)
{
    // Nothing left: any amount owed is over the limit.
    sandbox().setConfig("customer.credit", json::parse(R"({"credit_total": 1000, "balance": -10, "amount": 1010})"));
    // Save and audit have an option each, and both are switched on so that one table can cover the
    // two.
    sandbox().setOption("sale_outbound_save_check_credit", "true");
    sandbox().setOption("sale_outbound_audit_check_credit", "true");
    // The answers are used in the order the dialogs appear, and the list of dialogs is compared
    // exactly. An audit needs two: the confirmation and then what the credit check shows.
    struct Case {
        const char *name;
        const char *action;
        const char *perms;
        std::vector<DialogAnswer> answers;
        std::vector<std::string> dialogs;
        bool posted;
    } cases[] = {
        {"save refused", "save", R"({"isadmin": false, "set": true})", {DialogAnswer::cancel()},
         {"confirm:超信用额了，是否继续保存？"}, false},
        {"save goes on", "save", R"({"isadmin": false, "set": true})", {DialogAnswer::okay()},
         {"confirm:超信用额了，是否继续保存？"}, true},
        {"audit without super check", "audit", R"({"isadmin": false, "state1": true})", {DialogAnswer::okay(), DialogAnswer::okay()},
         {"confirm:确定要审核[XS0001]吗？", "text:超信用额了，不能审核。"}, false},
        {"audit with super check", "audit", R"({"isadmin": false, "state1": true, "super_check": true})",
         {DialogAnswer::okay(), DialogAnswer::okay()}, {"confirm:确定要审核[XS0001]吗？", "confirm:超信用额了，是否继续审核？"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The rights are read while the page opens, so they have to be set before the page state
        // is initialised.
        sandbox().setPerm("app_sale_outbound_detail", json::parse(c.perms));
        // A case that posts changes the stored bill: a save replaces it, an audit raises its state
        // to 1 and a second audit would not start from a draft. Loading afresh gives the next case
        // bill 1 as a draft.
        reloadBills();
        SaleOutboundDetailPageState page;
        runTask(page.initState(args(R"({"id": "1"})")));
        if (QLatin1String(c.action) == QLatin1String("save")) {
            Util::debounceReset();
            runTask(page.runAction(QStringLiteral("edit")));
            ASSERT_TRUE(page.editable);
            // The payment is brought to 110 against 110, so the question about a differing sum
            // does not join the expected dialogs.
            page.setPayWayText(0, QStringLiteral("100")); // 现金 100 + 抹零 10 = goods 100 + 快递费 10
            page.setPayWayText(3, QStringLiteral("10"));
        }
        dialogs.clear();
        for (const DialogAnswer &a : c.answers)
            dialogs.script(a);
        sandbox().clearRequests();
        Util::debounceReset();
        runTask(page.runAction(QString::fromLatin1(c.action)));
        EXPECT_EQ(dialogTexts(), c.dialogs);
        const std::string method = QLatin1String(c.action) == QLatin1String("save") ? "sale_outbound.set" : "sale_outbound.state";
        EXPECT_EQ(sandbox().requests(method).size(), c.posted ? 1u : 0u);
        // The plain page asks for the credit by customer alone. The company page sends more keys,
        // which its own test pins.
        EXPECT_EQ(body("customer.credit"), json::parse(R"({"customer_id": "C1"})"));
    }
}

// Bill 1 takes 4 pieces and the stock is cut to 1, so the stock dialog comes up in all the cases.
// What differs is its button: "继续保存" means the user may go on, "确定" that the dialog only informs
// and the action ends there.
TEST_F(OutboundEditorTest, StockDialogsWarnOrBlockByTheOptionsAndTheSuperCheckRule)
{
    sandbox().setConfig("goods_warehouse_stock.get", json::parse(R"([{"goods_id": "7", "color_id": "red", "size_id": "M", "quantity": 1}])"));
    // The third and fourth cases show that passing a blocking stock check takes two things, the
    // super_check right and the option allowing it. The right alone leaves the block standing.
    struct Case {
        const char *name;
        const char *action;
        const char *option; // the must-exist option set
        bool superCheck, canOverstock;
        const char *okText;
        bool posted;
    } cases[] = {
        {"save warns", "save", nullptr, false, false, "继续保存", true},
        {"save blocks", "save", "sale_outbound_save_must_exist_stock", false, false, "确定", false},
        {"super check passes with the option", "save", "sale_outbound_save_must_exist_stock", true, true, "继续保存", true},
        {"super check alone does not", "save", "sale_outbound_save_must_exist_stock", true, false, "确定", false},
        {"audit warns", "audit", nullptr, false, false, "继续保存", true},
        {"audit blocks", "audit", "sale_outbound_audit_must_exist_stock", false, false, "确定", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The user is not an administrator, so that super_check is decided by the case. "set" and
        // "state1" are the rights needed to edit and to audit at all.
        Row perms = json::parse(R"({"isadmin": false, "set": true, "state1": true})");
        reloadBills();
        perms["super_check"] = c.superCheck;
        sandbox().setPerm("app_sale_outbound_detail", perms);
        if (c.option)
            sandbox().setOption(c.option, "true");
        if (c.canOverstock)
            sandbox().setOption("sale_outbound_supercheck_can_overstock", "1");
        SaleOutboundDetailPageState page;
        runTask(page.initState(args(R"({"id": "1"})")));
        const bool save = QLatin1String(c.action) == QLatin1String("save");
        Util::debounceReset();
        if (save) {
            runTask(page.runAction(QStringLiteral("edit")));
            // Settled exactly, so the only dialog a save can meet here is the one about stock.
            page.setPayWayText(0, QStringLiteral("100")); // 现金 100 + 抹零 10 = goods 100 + 快递费 10
            page.setPayWayText(3, QStringLiteral("10"));
        } else {
            dialogs.script(DialogAnswer::okay()); // 确定要审核
        }
        dialogs.clear();
        dialogs.script(DialogAnswer::okay()); // the stock dialog's button
        sandbox().clearRequests();
        Util::debounceReset();
        runTask(page.runAction(QString::fromLatin1(c.action)));
        const auto &calls = dialogs.calls();
        // Guards the back() calls below, which must not be made on an empty list.
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back().title, "超出库存");
        // A yes is given in the blocking cases too, so the missing request there shows that the
        // button cannot override the block.
        EXPECT_EQ(calls.back().okText, QString::fromUtf8(c.okText));
        const std::string method = save ? "sale_outbound.set" : "sale_outbound.state";
        EXPECT_EQ(sandbox().requests(method).size(), c.posted ? 1u : 0u);
        // Both must-exist options and the override are taken back, since the next case may rely on
        // their being absent.
        for (const char *o : {"sale_outbound_save_must_exist_stock", "sale_outbound_audit_must_exist_stock",
                              "sale_outbound_supercheck_can_overstock"})
            sandbox().setOption(o, json());
    }
}

// The company page has no options of its own for these checks: it obeys the ones with the plain
// kind's prefix. Requests and app ids do carry the company prefix, and the credit is asked for
// together with the warehouse, because on this page it depends on it.
TEST_F(OutboundEditorTest, CompanyPageChecksStockAndCreditWithThePlainOptionsAndItsWarehouse)
{
    sandbox().setOption("sale_outbound_input_stock_type", "usable_stock");
    sandbox().setOption("sale_outbound_audit_check_credit", "1");
    // A balance of 10000 and the fixture's stock of 100 let both checks pass silently, so the
    // single scripted yes is for the audit confirmation.
    sandbox().setConfig("customer.credit", json::parse(R"({"balance": 10000})"));
    SaleOutboundDetailPageState page(true);
    runTask(page.initState(args(R"({"id": "1"})")));
    dialogs.script(DialogAnswer::okay());
    sandbox().clearRequests();
    Util::debounceReset();
    runTask(page.runAction(QStringLiteral("audit")));
    EXPECT_EQ(body("customer.credit"), json::parse(R"({"customer_id": "C1", "company_id": "", "warehouse_id": "W1", "is_company": true})"));
    // "usable_stock" is sent as 1. With the option unset the request carries -1, as the save body
    // test shows.
    EXPECT_EQ(body("goods_warehouse_stock.get")["stock_type"], 1);
    EXPECT_EQ(body("goods_warehouse_stock.get")["app_id"], "company_sale_outbound");
    EXPECT_EQ(body("company_sale_outbound.state"), json::parse(R"({"id": "1", "state": 1})"));
}

// The first half covers a second action started while a save is under way; the second half covers
// a reply that reports success but brings no id, which must not leave the page believing the bill
// is stored.
TEST_F(OutboundEditorTest, DoubleSaveAndAuditPostOnceAndAReplyWithoutIdIsRefused)
{
    SaleOutboundDetailPageState page;
    openNewWithLine(page);
    page.setPayWayText(0, QStringLiteral("100"));
    // The reply is held back for 300 ms, once, so that the save is still waiting when the next two
    // actions are tried.
    sandbox::Fault slow;
    slow.delayMs = 300;
    slow.times = 1;
    sandbox().setFault(sandbox::Server::Client, "sale_outbound.add", slow);
    Util::debounceReset();
    // The task is kept and not waited for yet. It starts running at the call and stops at its
    // first wait, so the two actions below meet a save in progress and must return false without
    // sending anything.
    QCoro::Task<bool> first = page.runAction(QStringLiteral("save"));
    EXPECT_FALSE(runTask(page.runAction(QStringLiteral("save"))));
    EXPECT_FALSE(runTask(page.runAction(QStringLiteral("audit"))));
    // A task can only be moved, and waiting for it here also makes sure the save is over before
    // the requests are counted.
    EXPECT_TRUE(runTask(std::move(first)));
    EXPECT_EQ(sandbox().requests("sale_outbound.add").size(), 1u);
    EXPECT_FALSE(page.id.isEmpty());

    SaleOutboundDetailPageState second;
    openNewWithLine(second);
    second.setPayWayText(0, QStringLiteral("100"));
    sandbox::Fault noId;
    // Error code 0 with an empty object: a success by its code, without the id that the page would
    // need to go on as a saved bill.
    noId.errcode = 0;
    noId.data = json::object();
    sandbox().setFault(sandbox::Server::Client, "sale_outbound.add", noId);
    dialogs.clear();
    runSave(second);
    // The page has to stay a new, editable bill, so that the user's entries are kept, and to tell
    // the trouble in a text dialog.
    EXPECT_TRUE(second.id.isEmpty());
    EXPECT_TRUE(second.editable);
    ASSERT_FALSE(dialogs.calls().empty());
    EXPECT_EQ(dialogs.calls().back().kind, "text");
}

// Without figures the stock check can neither pass nor fail. The action has to end with the
// request's own error, and treating the missing answer as a stock of nothing would wrongly open
// the stock dialog.
TEST_F(OutboundEditorTest, AFailedStockRequestShowsItsErrorAndNothingIsPosted)
{
    sandbox::Fault down;
    down.errcode = 1;
    down.errmsg = "库存查询失败";
    sandbox().setFault(sandbox::Server::Client, "goods_warehouse_stock.get", down);
    for (const char *action : {"save", "audit"}) {
        SCOPED_TRACE(action);
        reloadBills();
        SaleOutboundDetailPageState page;
        runTask(page.initState(args(R"({"id": "1"})")));
        const bool save = QLatin1String(action) == QLatin1String("save");
        Util::debounceReset();
        dialogs.clear();
        if (save) {
            runTask(page.runAction(QStringLiteral("edit")));
            // Again 100 plus 10 against 110, so that the save gets past the payment rule and
            // reaches the stock request.
            page.setPayWayText(0, QStringLiteral("100"));
            page.setPayWayText(3, QStringLiteral("10"));
        } else {
            dialogs.script(DialogAnswer::okay()); // 确定要审核
        }
        overlay.clear();
        sandbox().clearRequests();
        Util::debounceReset();
        runTask(page.runAction(QString::fromLatin1(action)));
        // Exactly one request: it was sent, and its failure is not followed by a second try.
        EXPECT_EQ(sandbox().requests("goods_warehouse_stock.get").size(), 1u);
        EXPECT_TRUE(sandbox().requests(save ? "sale_outbound.set" : "sale_outbound.state").empty());
        // The failure is told, and no stock dialog judges figures that never came.
        QStringList shown = overlay.toasts();
        // The error may be told by toast or by dialog, so both are gathered into one list and the
        // test does not depend on which.
        for (const auto &c : dialogs.calls())
            shown << c.text << c.title;
        EXPECT_TRUE(shown.join(QLatin1Char('|')).contains(QStringLiteral("库存查询失败"))) << shown.join(QLatin1Char('|')).toStdString();
        // On a list, contains compares whole entries, so this looks for a dialog or toast that is
        // exactly the stock title. The check above joins the list first and so also finds the
        // error inside a longer text.
        EXPECT_FALSE(shown.contains(QStringLiteral("超出库存")));
        // After the failed save the page is still in edit mode with the user's changes; after the
        // failed audit it is still a read-only bill.
        EXPECT_EQ(page.editable, save);
    }
}

TEST_F(OutboundEditorTest, HistoryOpensTheListOfItsVariant)
{
    for (const bool company : {false, true}) {
        SCOPED_TRACE(company);
        SaleOutboundDetailPageState page(company);
        runTask(page.initState(Row::object()));
        nav.clear();
        // An empty result stands for leaving the list without choosing anything, which lets the
        // waiting page go on.
        nav.scriptResult(std::nullopt);
        runTask(page.appBar.toHistory());
        ASSERT_EQ(nav.calls().size(), 1u);
        EXPECT_EQ(nav.calls()[0].route, company ? "/client_company_sale_outbound_list" : "/client_sale_outbound_list");
    }
}

// A copy is handed over as data and not by id. The page takes goods, customer and mode from it,
// but starts again in what belongs to the original alone: date, state, payments, balance account
// and the linked distribution bill.
TEST_F(OutboundEditorTest, ACopyKeepsGoodsAndHeaderButDropsPaymentsAndTheReference)
{
    // The row holds a value for the parts that must be dropped, down to the audited state 1 and an
    // old date, so that one carried over by mistake would be seen.
    Row handed = jsonRow(R"({"id": "", "code": "", "state": 1, "customer_id": "C1", "customer_name": "岚曜服饰", "warehouse_id": "W1",
        "outbound_mode": "铺货", "received_money": 80, "balance_account_id": "B1", "distribute_id": "D1", "distribute_code": "PH1",
        "pay_datas": [{"id": "cash", "amount": 80}], "bill_date": "2020-01-01"})");
    Row a = Row::object();
    a["dataItem"] = handed;
    a["selectedDatasMap"] = oneLine("9", 3, 20);
    SaleOutboundDetailPageState page;
    runTask(page.initState(a));
    ASSERT_TRUE(page.editable);
    EXPECT_TRUE(page.id.isEmpty());
    EXPECT_EQ(page.dataItem["outbound_mode"], "铺货");
    EXPECT_EQ(page.dataItem["customer_id"], "C1");
    EXPECT_EQ(rowText(page.dataItem, "bill_date"), QStringLiteral("2026-12-17"));
    // The two are dropped differently, and the body shows it: the reference is set to an empty
    // text and sent as "", while the account's key is removed and goes as null.
    EXPECT_EQ(page.dataItem["distribute_id"], "");
    EXPECT_FALSE(page.dataItem.contains("balance_account_id"));
    EXPECT_EQ(page.goods.totalDatas().quantity, 3);
    // The pay ways start empty, so nothing received is carried over.
    EXPECT_EQ(page.receivedText(), "0");
    // 3 pieces at 20 make 60, so the new payment covers the goods and the save asks nothing. It
    // also shows that the 80 received on the original plays no part.
    page.setPayWayText(0, QStringLiteral("60"));
    sandbox().clearRequests();
    runSave(page);
    const json data = body("sale_outbound.add")["data"];
    EXPECT_EQ(data["balance_account_id"], nullptr);
    EXPECT_EQ(data["distribute_id"], "");
    EXPECT_EQ(data["received_money"], 60.0);
    // The handed row was audited, yet the copy is saved as a draft.
    EXPECT_EQ(data["state"], false);
}

// Three refreshes in a row on the same bill, with prices carried from one to the next: first the
// service's prices, then last prices on top, then a failing read of last prices. The totals are
// checked after each, since they must match the prices applied even if a later step fails.
TEST_F(OutboundEditorTest, PriceRefreshKeepsPricesTheServiceLeavesOutAndAlwaysRefreshesTheTotals)
{
    SaleOutboundDetailPageState page;
    openNewWithLine(page, 2, 50);
    // Adds goods 10 to the existing map rather than replacing it, which gives 2 × 50 + 1 × 30 =
    // 130.
    Row more = page.goods.lines().toMap();
    more.update(oneLine("10", 1, 30));
    page.goods.setSelectedDatasMapData(more);
    EXPECT_EQ(page.receivableText(), "130");
    // Goods 10 comes back without a price. That means no answer and not 0, so the line keeps 30
    // and the total becomes 2 × 40 + 30 = 110.
    sandbox().setConfig("goods.prices", json::parse(R"([{"goods_id": "9", "price": 40}, {"goods_id": "10"}])"));
    EXPECT_TRUE(runTask(page.refreshAllPrice(true)));
    EXPECT_EQ(body("goods.prices"), json::parse(R"({"from": "sale_outbound",
        "detail": [{"goods_id": "9", "quantity": 2}, {"goods_id": "10", "quantity": 1}],
        "mode": "补货", "customer_id": "C1", "shop_id": null, "vip_id": null, "bill_date": null})"));
    EXPECT_EQ(page.goods.lines().entry("10")->at("price"), 30);
    EXPECT_EQ(page.receivableText(), "110");

    // Last prices win when above 0 (whole with whole-number prices); a failing step still
    // leaves the totals of the prices applied.
    sandbox().setOption("sale_outbound_use_last_outprice", "true");
    // The reply depends on the goods asked for: goods 9 was last sold at 12.6, and goods 10 gets a
    // row without a price, so for it the last price must not apply.
    sandbox().setConfig("goods_last_sale_outbound_info.get",
                        json::parse(R"({"__cases__": [{"when": {"goods_id": "9"}, "data": {"bill_date": "2026-11-02", "price": 12.6}}],
                                        "__default__": {"bill_date": ""}})"));
    // With whole-number prices 12.6 is rounded to 13 before it is used, so the total is 2 × 13 +
    // 30 = 56. The 40 from the service is read again in this refresh and then overridden.
    page.mustPriceInteger = true;
    EXPECT_TRUE(runTask(page.refreshAllPrice(true)));
    EXPECT_EQ(page.goods.lines().entry("9")->at("price"), 13.0);
    EXPECT_EQ(page.goods.lines().entry("10")->at("price"), 30);
    EXPECT_EQ(page.receivableText(), "56");
    // Last prices are read with one request per goods line, and the goods without a usable answer
    // still cost one.
    EXPECT_EQ(sandbox().requests("goods_last_sale_outbound_info.get").size(), 2u);
    EXPECT_EQ(body("goods_last_sale_outbound_info.get"), json::parse(R"({"customer_id": "C1", "goods_id": "9", "exclude_bill_id": ""})"));

    sandbox::Fault down;
    down.errcode = 1;
    down.errmsg = "无法读取上次价格";
    sandbox().setFault(sandbox::Server::Client, "goods_last_sale_outbound_info.get", down);
    // New service prices are needed to tell whether they were applied before the failure: 2 × 45 +
    // 35 = 125. The refresh still returns true and only shows the error.
    sandbox().setConfig("goods.prices", json::parse(R"([{"goods_id": "9", "price": 45}, {"goods_id": "10", "price": 35}])"));
    EXPECT_TRUE(runTask(page.refreshAllPrice(true)));
    EXPECT_TRUE(overlay.toasts().contains("无法读取上次价格"));
    EXPECT_EQ(page.receivableText(), "125");
}

// The steps are in a check shared with other editors. This test supplies the page, the name of the
// option and an empty answer for last prices, which therefore cannot change the result.
TEST_F(OutboundEditorTest, EditingADraftPricesItsLinesAgainUnaskedWhenTheOptionSaysSo)
{
    sandbox().setConfig("goods_last_sale_outbound_info.get", json::object());
    SaleOutboundDetailPageState page;
    expectPricesRefreshedOnEdit(sandbox(), dialogs, page, "sale_outbound_refresh_price_when_edit");
}

// The credit belongs to the customer of the bill on screen. If it stayed when the page goes on to
// a new bill, the strip would show one customer's figures over another's bill.
TEST_F(OutboundEditorTest, ANewBillClearsThePreviousCustomersCredit)
{
    sandbox().setConfig("customer.credit", json::parse(R"({"credit_total": 1000, "balance": 50, "amount": 950})"));
    SaleOutboundDetailPageState page;
    runTask(page.initState(args(R"({"id": "1"})")));
    Util::debounceReset();
    runTask(page.runAction(QStringLiteral("edit")));
    // Read here and waited for, because the read that editing starts runs beside it and might not
    // have ended.
    runTask(page.resetCustomerCredit());
    ASSERT_FALSE(page.customerCredit.empty());
    EXPECT_TRUE(page.showsCreditStrip());
    // The step that runs before a new bill is started is called directly, so the test needs no
    // full save or add.
    page.beforeDoAdd();
    EXPECT_TRUE(page.customerCredit.empty());
    EXPECT_FALSE(page.showsCreditStrip());
}

// A picked customer changes several fields at once. The second case shows two exceptions: a row
// without a salesman leaves the one already on the bill, and a self shop has no credit to read, so
// neither the request nor the strip appears.
TEST_F(OutboundEditorTest, ChoosingACustomerBringsDiscountSalesmanSelfShopAndCredit)
{
    sandbox().setConfig("customer.credit", json::parse(R"({"credit_total": 500, "balance": 300, "amount": 200})"));
    // A new customer can mean new prices, so the price requests get empty answers here and the
    // bill's line stays as it was.
    sandbox().setConfig("goods_last_sale_outbound_info.get", json::object());
    sandbox().setConfig("goods.prices", json::array());
    // The self-shop flag arrives as the text "True" and must end up in the bill as a boolean,
    // which is what the comparison with selfShop demands.
    struct Case {
        const char *picked;
        const char *salesman;
        bool selfShop;
        bool creditRead;
    } cases[] = {
        {R"({"id": "C5", "name": "北城店", "discount": 0.85, "salesman_id": "S2", "salesman_name": "王五"})", "S2", false, true},
        {R"({"id": "C6", "name": "自营一店", "is_self_shop": "True"})", "S1", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.picked);
        SaleOutboundDetailPageState page;
        openNewWithLine(page);
        sandbox().clearRequests();
        nav.clear();
        nav.scriptResult(Row::parse(c.picked));
        runTask(page.selectCustomer());
        ASSERT_EQ(nav.calls().size(), 1u);
        EXPECT_EQ(nav.calls()[0].route, "/customer_list");
        // The list is opened with the current customer marked, so the user sees the choice being
        // changed.
        EXPECT_EQ(nav.calls()[0].args["selectedItems"], json::parse(R"(["C1"])"));
        const Row picked = Row::parse(c.picked);
        EXPECT_EQ(page.dataItem["customer_id"], picked["id"]);
        EXPECT_EQ(page.dataItem["salesman_id"], c.salesman);
        EXPECT_EQ(page.dataItem["is_self_shop"], c.selfShop);
        EXPECT_EQ(sandbox().requests("customer.credit").size(), c.creditRead ? 1u : 0u);
        EXPECT_EQ(page.showsCreditStrip(), c.creditRead);
    }
}

// The first half makes a read fail in the middle of taking over and demands an untouched bill. The
// second half lets it succeed and then follows the link: which goods may still be picked, how
// differences are found, and how a save treats them.
TEST_F(OutboundEditorTest, ATakeOverIsAllOrNothing)
{
    // The distribution bill matches the new bill's warehouse and customer but differs in salesman,
    // remark, freight mode and quantity, so the fields taken over can be told from those already
    // there.
    ASSERT_TRUE(sandbox().loadEntity("sale_distribute", json::parse(R"({"rows": [
        {"id": "D1", "code": "PH0001", "state": 1, "warehouse_id": "W1", "warehouse_name": "总仓", "customer_id": "C1",
         "customer_name": "岚曜服饰", "salesman_id": "S3", "salesman_name": "赵六", "freight_mode_id": "F1",
         "freight_mode_name": "物流", "remark": "配货备注", "sizes": [{"id": "G1", "sizes": ["S"]}], "size_count": 1,
         "detail": [{"id": "9", "code": "B1", "price": 50, "size_count": 1, "sizes": [{"id": "S", "group_id": "G1"}],
                     "detail": [{"color_id": "blue", "color_name": "蓝", "size_id": "S", "quantity": 3}]}]}]})")));
    sandbox().setOption("sale_outbound_outmode", "relate_distribute");
    // Linking a bill and importing its lines are separate options. Without this one the quantities
    // checked below would have no reason to change.
    sandbox().setOption("sale_outbound_relate_import_detail", "1");

    // A failing option read: the bill stays as it was.
    SaleOutboundDetailPageState failing;
    openNewWithLine(failing, 5, 10);
    // A copy of the whole header, so that the comparison after the failure covers fields nobody
    // thought to name.
    const Row before = failing.dataItem;
    failOptions("选项读取失败", {"sale_outbound_price_integer"});
    nav.scriptResult(jsonRow(R"({"id": "D1"})"));
    runTask(failing.sourceBill()->select());
    EXPECT_EQ(failing.dataItem, before);
    EXPECT_EQ(failing.goods.totalDatas().quantity, 5);
    EXPECT_TRUE(overlay.toasts().contains("选项读取失败"));
    sandbox().clearFaults();

    SaleOutboundDetailPageState page;
    openNewWithLine(page, 5, 10);
    nav.clear();
    nav.scriptResult(jsonRow(R"({"id": "D1"})"));
    runTask(page.sourceBill()->select());
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].route, "/client_sale_distribute_list");
    // The list is narrowed to audited distribution bills of the same warehouse and customer. The
    // exclusion is empty as the outbound bill has no id yet.
    EXPECT_EQ(nav.calls()[0].args["filter"], json::parse(R"({"state": 1, "for": "sale_outbound", "warehouse_id": "W1",
        "customer_id": "C1", "exclude_sale_outbound_id": ""})"));
    EXPECT_EQ(page.dataItem["distribute_code"], "PH0001");
    EXPECT_EQ(page.dataItem["salesman_name"], "赵六");
    EXPECT_EQ(page.dataItem["remark"], "配货备注");
    // The imported 3 pieces replace the 5 entered by hand and are not added to them, so right
    // after the take-over nothing differs.
    EXPECT_EQ(page.goods.totalDatas().quantity, 3);
    EXPECT_TRUE(page.sourceBill()->differingRows().empty());

    // Picked goods outside the distribution bill are refused; differences are listed.
    EXPECT_THROW(page.checkRelateGoods(QStringLiteral("8"), {}, {}, QStringLiteral("Z8")), AppError);
    // Goods 9 is in the distribution bill, but only in blue. An empty colour or size means that
    // part is not judged, which lets the check run as soon as the goods alone are known.
    EXPECT_THROW(page.checkRelateGoods(QStringLiteral("9"), QStringLiteral("red"), {}, QStringLiteral("B1")), AppError);
    // The allowed combination must simply not throw; an exception here would fail the test.
    page.checkRelateGoods(QStringLiteral("9"), QStringLiteral("blue"), QStringLiteral("S"), QStringLiteral("B1"));
    // 5 pieces now stand against the 3 distributed. The difference row has both figures, the
    // bill's as quantity and the source's as d_quantity.
    page.goods.setSelectedDatasMapData(oneLine("9", 5, 50));
    const Rows diff = page.sourceBill()->differingRows();
    ASSERT_EQ(diff.size(), 1u);
    EXPECT_EQ(diff[0]["quantity"], 5);
    EXPECT_EQ(diff[0]["d_quantity"], 3);
    sandbox().setOption("sale_outbound_relate_check_equal", "true");
    // 5 × 50 = 250, so the payment rule is met and the save reaches the comparison with the
    // distribution bill.
    page.setPayWayText(0, QStringLiteral("250"));
    dialogs.clear();
    dialogs.script(DialogAnswer::okay());
    runSave(page);
    ASSERT_FALSE(dialogs.calls().empty());
    EXPECT_EQ(dialogs.calls().back().title, "出货明细和配货明细不一致");
    // The dialog only informs: it was answered with yes and still nothing is posted, because the
    // option demands equal details.
    EXPECT_EQ(dialogs.calls().back().okText, "确定");
    EXPECT_TRUE(sandbox().requests("sale_outbound.add").empty());
}

// Two ways lead from the bill to a receipt. Either may change what has been received, so the bill
// is read again after both, whatever the receipt page returns.
TEST_F(OutboundEditorTest, ReceiptLinksPushTheirRoutesAndReloadOnReturn)
{
    sandbox().setPerm("app_sale_outbound_detail", json::parse(R"({"isadmin": false, "receive_money": true})"));
    SaleOutboundDetailPageState page;
    // Bill 2 is used because it is audited; the draft at the end of the test shows the difference.
    runTask(page.initState(args(R"({"id": "2"})")));
    ASSERT_TRUE(page.canReceiveMoney());
    // Goods 100, received 30, round-off 5: 65 left.
    ASSERT_TRUE(page.offersRestReceipt());
    // Cleared after opening, so that the reads counted at the end are only those made on return.
    sandbox().clearRequests();
    nav.scriptResult(std::nullopt);
    runTask(page.doReceiveMoney());
    nav.scriptResult(std::nullopt);
    runTask(page.toReceiptMultiPay());
    ASSERT_EQ(nav.calls().size(), 2u);
    EXPECT_EQ(nav.calls()[0].route, "/client_receipt_detail");
    // Each receipt links the bill by its id and names it by its code.
    EXPECT_EQ(nav.calls()[0].args, json::parse(R"({"customer_id": "C1", "customer_name": "岚曜服饰", "customer_code": "", "sale_outbound_id": "2",
        "sale_outbound_code": "XS0002", "amount": 65.0, "balance_account_id": "B1", "balance_account_name": "现金账户",
        "salesman_id": "S1", "salesman_name": "周三"})"));
    EXPECT_EQ(nav.calls()[1].route, "/client_receipt_multipay");
    // The link to the page with several pay ways passes neither amount nor account, unlike the one
    // above, which offers the remaining 65 and the bill's account.
    EXPECT_EQ(nav.calls()[1].args, json::parse(R"({"customer_id": "C1", "customer_name": "岚曜服饰", "salesman_id": "S1",
        "salesman_name": "周三", "sale_outbound_id": "2", "sale_outbound_code": "XS0002"})"));
    // One read for each of the two returns.
    EXPECT_EQ(sandbox().requests("sale_outbound.get").size(), 2u);

    // A draft receives only with the early-receipt option; a self shop never.
    SaleOutboundDetailPageState draft;
    runTask(draft.initState(args(R"({"id": "1"})")));
    EXPECT_FALSE(draft.canReceiveMoney());
    // Set on the page itself rather than by the option, as only the rule is tested here. The
    // self-shop flag set afterwards has to win over it.
    draft.canReceiptWhenNonaudit = true;
    EXPECT_TRUE(draft.canReceiveMoney());
    draft.dataItem["is_self_shop"] = true;
    EXPECT_FALSE(draft.canReceiveMoney());
}

// The notice goes to XS0002's customer, who follows the mini-program with its reminders on; with
// them off, the message service's refusal is said as the customer not having subscribed.
// The notice of an outbound bill, of either page: the company page sends the same message type,
// and the server finds the bill among the company's (one table with the plain kind's: the bill's id
// names it in one of them only).
TEST_F(OutboundEditorTest, NoticeToTheCustomerAsksThenPosts)
{
    for (const bool company : {false, true}) {
        SCOPED_TRACE(company ? "company_sale_outbound" : "sale_outbound");
        reloadBills();
        json others = json::array();
        // Id 2 exists in both kinds in the fixture. The message names no kind, so the bill is
        // removed from the other one, as otherwise the id would not say which is meant.
        for (const json &bill : sandbox().rows(company ? "sale_outbound" : "company_sale_outbound"))
            if (sandbox::jsonText(bill.value("id", json())) != "2")
                others.push_back(bill);
        sandbox().setRows(company ? "sale_outbound" : "company_sale_outbound", others);
        // The customer and the binding below are connected by the code K0101 and not by the id, so
        // the two have to agree.
        sandbox().setRows("customer", json::parse(R"([{"id": "C1", "code": "K0101", "name": "岚曜服饰"}])"));
        sandbox().setTenantRows("mptessary_bind", json::parse(R"([{"id": "9", "item_type": 0, "item_code": "K0101", "item_name": "岚曜服饰",
            "bind_name": "王丽", "state": 1, "message_notify": true}])"));
        sandbox().clearRequests();
        dialogs.clear();
        overlay.clear();
        SaleOutboundDetailPageState page(company);
        runTask(page.initState(args(R"({"id": "2"})")));
        dialogs.script(DialogAnswer::okay());
        runTask(page.sendMpMessage());
        EXPECT_EQ(dialogTexts(), std::vector<std::string>{"confirm:发送栖票消息通知，是否继续？"});
        // The expected body is the same in both turns: the company page sends no other type.
        EXPECT_EQ(body("mpsendmessage"), json::parse(R"({"msg_type": "outbound_bill", "bill_id": "2"})"));
        EXPECT_EQ(overlay.toasts(), QStringList{"发送成功"});

        // The binding stays and only its reminder flag goes off, so the refusal comes from the
        // switched-off notice and not from a customer without a binding.
        json bindings = sandbox().tenantRows("mptessary_bind");
        for (auto &b : bindings)
            b["message_notify"] = false;
        sandbox().setTenantRows("mptessary_bind", bindings);
        overlay.clear();
        dialogs.script(DialogAnswer::okay());
        runTask(page.sendMpMessage());
        // The page says the refusal in its own words. The confirmation is asked again, which is
        // why a second yes was scripted.
        EXPECT_EQ(overlay.toasts(), QStringList{"用户还未订阅岚曜栖票小程序消息"});
    }
}

// The task name is built from the customer's id, the share title from kind, code and customer
// name, and both are alike for the two variants. Only the isCompany flag, the app id and the
// method tell the service which table holds the bill.
TEST_F(OutboundEditorTest, PrintBodyCarriesTheKindsExtrasAndNames)
{
    for (const bool company : {false, true}) {
        SCOPED_TRACE(company);
        SaleOutboundDetailPageState page(company);
        runTask(page.initState(args(R"({"id": "2"})")));
        EXPECT_EQ(page.printTaskName(), "出货单-C1");
        EXPECT_EQ(page.shareTitle(), "销售出库/XS0002/岚曜服饰/");
        sandbox().clearRequests();
        Util::debounceReset();
        runTask(page.runAction(QStringLiteral("print")));
        const std::string prefix = company ? "company_sale_outbound" : "sale_outbound";
        // The local variable hides the fixture's function of the same name, hence the explicit
        // this.
        const json body = this->body(prefix + ".print_data");
        ASSERT_TRUE(body.is_object()) << overlay.toasts().join(QLatin1Char(',')).toStdString() << " " << clientMethods().size();
        EXPECT_EQ(body["extra"], json::parse(company ? R"({"useUnitPrice": false, "isCompany": true})"
                                                     : R"({"useUnitPrice": false, "isCompany": false})"));
        EXPECT_EQ(body["id"], "2");
        EXPECT_EQ(body["app_id"], prefix);
        EXPECT_EQ(body["mode"], 1);
    }
}

// The pickers share one path, chosen by the field's idKey. They differ in route and selectType,
// and on the company page the warehouse also decides which credit applies, so choosing one reads
// it again.
TEST_F(OutboundEditorTest, HeaderPickersOpenTheirListsAndTheWarehouseReadsTheCompanyCredit)
{
    sandbox().setConfig("customer.credit", json::parse(R"({"credit_total": 800, "balance": 500, "amount": 300})"));
    struct Case {
        const char *idKey;
        const char *route;
        int selectType;
        bool readsCredit; // on the company page, a warehouse brings the company credit
    } cases[] = {
        {"warehouse_id", "/warehouse_list", 0, true},
        {"salesman_id", "/pf_salesman_list", 1, false},
        {"freight_mode_id", "/client_freight_mode_list", 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.idKey);
        SaleOutboundDetailPageState page(true);
        openNewWithLine(page);
        nav.clear();
        sandbox().clearRequests();
        nav.scriptResult(jsonRow(R"({"id": "X9", "name": "新选择"})"));
        // Only idKey is filled in, as the page is expected to find the route and the name key from
        // it.
        BillHeaderField field;
        field.idKey = QString::fromLatin1(c.idKey);
        runTask(page.pickHeaderField(field));
        ASSERT_EQ(nav.calls().size(), 1u);
        EXPECT_EQ(nav.calls()[0].route, c.route);
        EXPECT_EQ(nav.calls()[0].args["selectType"], c.selectType);
        EXPECT_EQ(nav.calls()[0].args["filter"], json::parse(R"({"state": 1})"));
        EXPECT_EQ(page.dataItem[c.idKey], "X9");
        EXPECT_TRUE(page.dataChanged);
        // The credit is read beside the pick and not waited for. The pause gives that request time
        // to be recorded, and in the other cases gives an unwanted one the chance to show.
        testsupport::spin(50);
        EXPECT_EQ(sandbox().requests("customer.credit").size(), c.readsCredit ? 1u : 0u);
        if (c.readsCredit) {
            EXPECT_EQ(body("customer.credit")["warehouse_id"], "X9");
        }
    }
    // With a distribution bill linked, neither customer nor warehouse can be chosen.
    SaleOutboundDetailPageState linked;
    openNewWithLine(linked);
    // The lines come from a distribution bill of one customer and warehouse, so a change of either
    // would contradict the link. No result is scripted, since no list may open.
    linked.dataItem["distribute_id"] = "D1";
    nav.clear();
    BillHeaderField customer;
    customer.idKey = QStringLiteral("customer_id");
    runTask(linked.pickHeaderField(customer));
    BillHeaderField warehouse;
    warehouse.idKey = QStringLiteral("warehouse_id");
    runTask(linked.pickHeaderField(warehouse));
    EXPECT_TRUE(nav.calls().empty());
}

// The two options have to reach both places where quantities are entered, the panel for one line
// and the goods picker. If one missed them, the same bill would be judged by different rules.
TEST_F(OutboundEditorTest, PickerAndEntryPanelCarryTheStockTypeAndTheMustPositiveOption)
{
    sandbox().setRows("goods", json::parse(R"([{"id": "9", "code": "B1", "name": "卫衣", "puprice": 40,
        "colors": [{"id": "blue", "name": "蓝"}], "sizes": [{"id": "S", "name": "S", "group_id": "G1"}], "size_count": 1}])"));
    struct Case {
        const char *stockOption;
        const char *mustPositive;
        int stockType;
        bool positive;
    } cases[] = {{"stock", "0", 0, false}, {"usable_stock", "1", 1, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stockOption);
        sandbox().setOption("sale_outbound_input_stock_type", c.stockOption);
        sandbox().setOption("sale_outbound_must_positive", c.mustPositive);
        std::optional<GoodsEntryPanelArgs> seen;
        // Replaces the panel with a function that keeps its arguments and closes at once without
        // an answer, so no window opens.
        GoodsEntryPanel::install([&seen](GoodsEntryPanelArgs a) -> QCoro::Task<std::optional<Row>> {
            seen = a;
            co_return std::nullopt;
        });
        SaleOutboundDetailPageState page;
        openNewWithLine(page, 2, 50);
        sandbox().clearRequests();
        runTask(page.goods.changeDetailData(QStringLiteral("9")));
        // Taken out before the first assertion that can leave the test, because the installed
        // function refers to the local variable above.
        GoodsEntryPanel::install({});
        ASSERT_TRUE(seen);
        // The goods come with the stock the bill shows: physical or usable.
        json expected = json::parse(R"({"id": "9", "extra": {"price_type": "sale_outbound", "customer_id": "C1",
            "mode": "补货", "warehouse_id": "W1", "bill_id": ""}})");
        // Only the key for the chosen kind of stock is sent, never both: show_stock for type 0,
        // show_usable_stock for type 1.
        expected["extra"][c.stockType == 1 ? "show_usable_stock" : "show_stock"] = true;
        EXPECT_EQ(body("goods.get"), expected);
        EXPECT_EQ(seen->inputStockType, c.stockType);
        EXPECT_EQ(seen->mustPositive, c.positive);
        EXPECT_EQ(seen->customerId, "C1");
        EXPECT_EQ(seen->titleActionLabel, page.kind().recordLabel);
        // Closed without an answer: the line stays.
        EXPECT_EQ(page.goods.totalDatas().quantity, 2);

        nav.scriptResult(std::nullopt);
        runTask(page.selectAddGoods());
        // Guards back() below. The reference taken next stays usable because nothing navigates
        // again in this turn.
        ASSERT_FALSE(nav.calls().empty());
        const Row &args = nav.calls().back().args;
        EXPECT_EQ(nav.calls().back().route, "/client_bill_select_goods");
        EXPECT_EQ(args["inputStockType"], c.stockType);
        EXPECT_EQ(args["mustPositive"], c.positive);
        EXPECT_EQ(args["warehouseId"], "W1");
        EXPECT_EQ(args["priceType"], "sale_outbound");
    }
}

// The cases are in a check shared with other editors. The function passed in prepares a fresh bill
// with a line, and the three empty answers keep credit and prices from changing what the pick
// brings.
TEST_F(OutboundEditorTest, ChoosingACustomerBringsHerNameDiscountAndSalesman)
{
    sandbox().setConfig("customer.credit", json::object());
    sandbox().setConfig("goods_last_sale_outbound_info.get", json::object());
    sandbox().setConfig("goods.prices", json::array());
    expectEveryCustomerPickTaken<SaleOutboundDetailPageState>(nav, [this](SaleOutboundDetailPageState &page) { openNewWithLine(page); });
}

// The whole argument object is compared, so a key added or dropped on the way to the picker is
// noticed.
TEST_F(OutboundEditorTest, ThePickerIsHandedTheBillsWholeArguments)
{
    SaleOutboundDetailPageState page;
    openNewWithLine(page);
    // The values are those of an untouched new bill: no bill id yet, discount 1.0 as C1 came
    // without one, and stock type -1 because the option is unset.
    EXPECT_EQ(pickerArgsHandedBy(page, nav), pickerArgsByKey(R"({"billId": "", "customerId": "C1", "discount": 1.0, "inputStockType": -1, "mode": "补货", "mustPositive": false,
        "mustPriceInteger": false, "openType": 1, "priceEditable": true, "priceField": "buprice",
        "priceFields": ["unit_price", "buprice", "puprice", "qiprice", "whole_price", "last_outbound_price"], "priceType": "sale_outbound",
        "showStock": true, "titleActionDetailApi": "rpt_wholesales_bill_goods_track.detail", "titleActionLabel": "出货记录",
        "titleActionQueryApi": "rpt_wholesales_bill_goods_track.list", "warehouseId": "W1"})"));
}
