// The customer-return editors against the sandbox: the wholesale return (both variants) and the
// return notice. Presets, the checks before saving in order with their texts, the exact save
// bodies, the shop-return take-over (all or nothing, only the latest pick), the goods restriction
// and the comparison, the pay-way figures and 付尾款; the goods picker, late price and
// last-outbound replies.
#include "common/edit_price_refresh_checks.h"
#include "common/goods_picker_checks.h"
#include "common/customer_pick_cases.h"
#include "mixins/source_bill_relation.h"
#include "common/recording_navigator.h"
#include "common/recording_ui.h"
#include "common/sandbox_fixture.h"
#include "pages/client/bill/customer_return_notice/customer_return_notice_detail_page.h"
#include "pages/client/bill/sale_inbound_return/sale_inbound_return_detail_page.h"
#include "utils/debounce.h"
#include "utils/http/app_error.h"
#include "utils/messages/message_util.h"
#include "utils/messages/sounds.h"
#include "utils/session/app_util.h"

#include "common/json_text.h"

using testsupport::jsonRow;

using testsupport::runTask;
using json = sandbox::json;

namespace {

// The two rows play different parts. XT0001 is a draft (state 0) with spaces around its manual
// code and 2 x 25 = 50 of goods, paid in full. XT0002 is past the draft stage with 4 x 25 = 100 of
// goods, 30 paid and 5 under -change-, so 65 is open. The payment test patches it by its position,
// rows[1], so the order of the rows matters.
const char *const kReturns = R"({
    "extra": {"code_prefix": "XT"},
    "rows": [
        {"id": "1", "code": "XT0001", "state": 0, "bill_date": "2026-12-01", "warehouse_id": "W1", "warehouse_name": "总仓",
         "customer_id": "C1", "customer_name": "岚曜服饰", "salesman_id": "S1", "salesman_name": "周三",
         "outbound_mode": "补货", "manual_code": " M-7 ", "paid_money": 50, "balance_account_id": "B1",
         "return_id": "", "return_mode_id": "R1", "pay_datas": [{"id": "cash", "amount": 50}],
         "detail": [{"id": "7", "code": "A7", "price": 25, "unit_price": 40,
                     "detail": [{"color_id": "red", "color_name": "红", "size_id": "M", "quantity": 2}]}]},
        {"id": "2", "code": "XT0002", "state": 1, "customer_id": "C1", "customer_name": "岚曜服饰",
         "paid_money": 30, "pay_datas": [{"id": "cash", "amount": 30}, {"id": "-change-", "amount": 5}], "balance_account_id": "B1",
         "balance_account_name": "现金账户", "salesman_id": "S1", "salesman_name": "周三",
         "detail": [{"id": "7", "code": "A7", "price": 25, "detail": [{"color_id": "red", "size_id": "M", "quantity": 4}]}]}
    ]})";

// Audited returns of two shops; the second holds one size in two rows.
const char *const kShopReturns = R"([
    {"id": "SR1", "code": "DT0001", "state": 1, "shop_id": "SH1", "shop_code": "D01", "shop_name": "解放路店",
     "warehouse_id": "W2", "warehouse_code": "CK2", "warehouse_name": "二号仓", "remark": "门店退回",
     "sizes": [{"id": "G1", "sizes": ["S", "M"]}], "size_count": 2,
     "detail": [{"id": "7", "code": "A7", "price": 99,
                 "detail": [{"color_id": "red", "color_name": "红", "size_id": "M", "quantity": 3}]}]},
    {"id": "SR2", "code": "DT0002", "state": 1, "shop_id": "SH2", "shop_name": "湖滨店", "warehouse_id": "W1",
     "warehouse_name": "总仓", "remark": "",
     "detail": [{"id": "7", "code": "A7", "detail": [{"color_id": "red", "size_id": "M", "quantity": 1}]},
                {"id": "7", "code": "A7", "detail": [{"color_id": "red", "size_id": "M", "quantity": 2}]}]}
])";

// A literal, not a reading of the clock. It goes into the expected save bodies and the print name,
// so they hold only while the pages under test take this same day as the current date.
QString today() { return QStringLiteral("2026-12-17"); }

} // namespace

// The recorders stand in for the user and the screen: a test scripts what the next opened page
// returns through nav, runs a page method as a task, then reads the toasts, the questions and the
// routes back. What went to the server is read from the sandbox's request log. Pages are made
// inside the tests, after the options they depend on have been set.
class ReturnEditorTest : public SandboxTest
{
protected:
    RecordingOverlay overlay;
    RecordingDialogs dialogs;
    RecordingNavigator nav;
    RecordingSounds sounds;

    // The order counts. The base fixture and the sign-in come first because everything after them
    // works on the signed-in sandbox, and the request log is emptied last so that a test counts
    // its own requests and not those of the preparation.
    void SetUp() override
    {
        SandboxTest::SetUp();
        signInAndSelect();
        // The save action is debounced, so a save in one test soon after a save in another could
        // be swallowed as a repeated click. runSave resets it again for tests which save several
        // times.
        Util::debounceReset();
        // Both kinds get the same rows, so the page can be opened as the plain return or as the
        // company one (constructor argument true) on the same bill id, and a body sent under the
        // wrong kind's name shows up as a missing request.
        ASSERT_TRUE(sandbox().loadEntity("sale_inbound_return", json::parse(kReturns)));
        ASSERT_TRUE(sandbox().loadEntity("company_sale_inbound_return", json::parse(kReturns)));
        ASSERT_TRUE(sandbox().loadEntity("shop_return", json::parse(kShopReturns)));
        // The demo data turns on what the demo shows; each test turns on what it tries.
        for (const char *option : {"sale_inbound_return_relate_mode", "sale_inbound_return_relate_import_detail",
                                   "sale_inbound_return_input_stock_type"})
            sandbox().setOption(option, json());
        // On for all tests here unless one switches it off; the draft case of the save bodies does
        // that to see what happens to pay ways already stored.
        sandbox().setOption("sale_inbound_return_show_payway", "1");
        // The order of this list fixes the positions given to setPayWayText: 0 is cash and 1 is
        // bank, followed by the express fee at 2 and the write-off at 3. Adding a pay way here
        // would shift the last two and break the tests that fill them by number.
        sandbox().setConfig("payway.list", json::parse(R"([{"id": "cash", "name": "现金"}, {"id": "bank", "name": "转账"}])"));
        // These are the presets a new return falls back on when the route does not name a
        // warehouse or customer. C2 and W1 differ from the route values used in the preset test,
        // so that a fallback cannot pass for a route argument.
        AppUtil::clientUserInfo = jsonRow(R"({"id": "U9", "name": "林一", "default_warehouse_id": "W1", "default_warehouse_name": "总仓",
            "default_customer_id": "C2", "default_customer_name": "散客", "default_customer_discount": 0.9,
            "bind_pf_salesman_id": "S1", "bind_pf_salesman_name": "周三"})");
        sandbox().clearRequests();
    }
    void TearDown() override
    {
        // The user record is static state of AppUtil and outlives the fixture object, so it is
        // emptied here or the next test in the process would start with this user's defaults.
        AppUtil::clientUserInfo.reset();
        SandboxTest::TearDown();
    }

    // Builds the selection map that goods.setSelectedDatasMapData takes: goods id as key, the line
    // as value, with one colour and one size. Quantity 0 or price 0 gives the lines that the save
    // checks refuse, and maps made for different ids can be merged with update to get a bill of
    // several lines.
    static Row oneLine(const char *goodsId, int quantity, double price)
    {
        Row m = Row::object();
        m[goodsId] = json::parse(R"({"code": "B1", "unit_price": 15, "size_count": 1,
            "sizes": [{"id": "S", "group_id": "G1"}], "detail": [{"color_id": "blue", "color_name": "蓝", "size_id": "S"}]})");
        m[goodsId]["id"] = goodsId;
        m[goodsId]["price"] = price;
        m[goodsId]["detail"][0]["quantity"] = quantity;
        return m;
    }
    // A new return of customer C1 into W1 with one line, paid in full in cash.
    void openNewWithLine(SaleInboundReturnDetailPageState &page, int quantity = 2, double price = 50)
    {
        // No id on the route means a new bill, which opens editable. The customer and warehouse
        // are given explicitly so that the user's defaults do not decide them. A failed ASSERT in
        // here leaves this helper but not the test that called it, so the later failures of that
        // test may only be its echo.
        runTask(page.initState(jsonRow(R"({"customer_id": "C1", "customer_name": "岚曜服饰", "warehouse_id": "W1", "warehouse_name": "总仓"})")));
        ASSERT_TRUE(page.editable);
        page.goods.setSelectedDatasMapData(oneLine("9", quantity, price));
        // With the defaults this pays 2 x 50 = 100, exactly what is due, so a save is not held up
        // by the question about a differing amount. A test that changes the goods afterwards has
        // to set the figure again. The product is formed in Decimal to keep 3 x 33.3 at 99.9.
        page.setPayWayText(0, PayWays::numberText(Decimal(quantity) * Decimal::fromDouble(price)));
    }
    // Gives the body of the request at this index since the log was last cleared, or a null value
    // when there were fewer. A missing request thus shows as a failed comparison instead of an
    // access past the end.
    json body(const std::string &method, size_t index = 0)
    {
        const auto reqs = sandbox().requests(method);
        return index < reqs.size() ? reqs[index].jsonBody() : json();
    }
    // Takes the common base of the editors, so the return and the notice share it. The result is
    // true when the save went through; a refused or declined one is better judged by the toasts,
    // the questions and the request log.
    bool runSave(BillCommonMixinEx &page)
    {
        Util::debounceReset();
        return runTask(page.runAction(QStringLiteral("save")));
    }
    // Runs until the condition holds or the milliseconds are used up, and returns whether it held.
    // It is used to be sure that a request has reached the sandbox before the test does something
    // in the meantime; the generous limit costs nothing when the condition comes true early.
    template<typename F>
    bool waitFor(F done, int ms = 40000)
    {
        return testsupport::waitUntil(done, ms);
    }
};

// The steps and expectations sit in the shared helper, which is given this kind's page and option
// id. The last-outbound read is answered with an empty record so that no earlier price can mix
// with the refreshed ones.
TEST_F(ReturnEditorTest, EditingADraftPricesItsLinesAgainUnaskedWhenTheOptionSaysSo)
{
    sandbox().setConfig("goods_last_sale_outbound_info.get", json::object());
    SaleInboundReturnDetailPageState page;
    expectPricesRefreshedOnEdit(sandbox(), dialogs, page, "sale_inbound_return_refresh_price_when_edit");
}

// A key present on the route wins over the user's default even when its value is empty. In the
// second case salesman_id is "" and stays so, and its name is not filled with 周三. Warehouse W3
// comes without a name and gets an empty one, since taking 总仓 from the user would label W3 as W1.
TEST_F(ReturnEditorTest, NewReturnTakesRouteArgumentsElseTheUserAndThePriceTypeOption)
{
    struct Case {
        const char *name;
        const char *args;
        const char *priceType; // option content; null: none
        const char *expected;
    } cases[] = {
        {"user defaults", "{}", nullptr,
         R"({"warehouse_id": "W1", "warehouse_name": "总仓", "customer_id": "C2", "customer_name": "散客",
             "customer_discount": 0.9, "salesman_id": "S1", "salesman_name": "周三", "outbound_mode": "补货"})"},
        {"route arguments, even empty", R"({"customer_id": "C1", "customer_name": "岚曜服饰", "salesman_id": "", "warehouse_id": "W3"})",
         "买断", R"({"warehouse_id": "W3", "warehouse_name": "", "customer_id": "C1", "customer_name": "岚曜服饰",
                    "salesman_id": "", "salesman_name": "", "outbound_mode": "买断"})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox().setOption("sale_inbound_return_default_price_type", c.priceType ? json(c.priceType) : json());
        SaleInboundReturnDetailPageState page;
        runTask(page.initState(jsonRow(c.args)));
        EXPECT_TRUE(page.editable);
        const Row expected = jsonRow(c.expected);
        // Compares just the keys listed in the case, so a preset left out of the expected object,
        // such as the discount in the second case, is not checked there.
        for (const auto &[key, value] : expected.items())
            EXPECT_EQ(page.dataItem[key], value) << key;
        EXPECT_EQ(rowText(page.dataItem, "bill_date"), today());
        // The figures start at nothing paid.
        EXPECT_EQ(page.paidText(), "0");
        EXPECT_EQ(page.title(), "销售退货");
    }
}

// The order is shown by cases that break two rules at once and expect the text of the earlier one:
// the missing reference beats the missing warehouse, the warehouse beats the customer, the
// customer beats the zero price, and the return mode beats the salesman. When a check is moved in
// the page, these pairs tell whether the user still sees the same text first.
TEST_F(ReturnEditorTest, SaveChecksRunInOrderWithTheirTexts)
{
    struct Case {
        const char *name;
        const char *options; // option id -> content
        std::function<void(SaleInboundReturnDetailPageState &)> setUp;
        const char *toast;    // the refusal (null: none)
        const char *question; // the question asked and declined (null: none)
    } cases[] = {
        {"must relate comes first", R"({"sale_inbound_return_relate_mode": "must_relate_return"})",
         [](SaleInboundReturnDetailPageState &p) { p.dataItem["warehouse_id"] = ""; }, "必须引用退货单", nullptr},
        {"no warehouse", "{}", [](SaleInboundReturnDetailPageState &p) { p.dataItem["warehouse_id"] = ""; p.dataItem["customer_id"] = ""; },
         "仓库不能为空", nullptr},
        {"no customer before a zero price", R"({"sale_inbound_return_save_check_price": "prevent"})",
         [](SaleInboundReturnDetailPageState &p) {
             // The zero price would be refused too, as the option is set to prevent it. Getting
             // the customer's text proves that the customer is looked at before the goods.
             p.dataItem["customer_id"] = "";
             p.goods.setSelectedDatasMapData(oneLine("9", 2, 0));
         }, "客户不能为空", nullptr},
        {"no lines", "{}", [](SaleInboundReturnDetailPageState &p) { p.goods.setSelectedDatasMapData(Row::object()); },
         "没有明细数据，不能保存", nullptr},
        {"only zero quantities", "{}", [](SaleInboundReturnDetailPageState &p) { p.goods.setSelectedDatasMapData(oneLine("9", 0, 50)); },
         "货品明细不能为空", nullptr},
        {"zero price, PREVENT in capitals", R"({"sale_inbound_return_save_check_price": "PREVENT"})",
         [](SaleInboundReturnDetailPageState &p) { p.goods.setSelectedDatasMapData(oneLine("9", 2, 0)); }, "货品价格不能为0", nullptr},
        {"zero price asked first", R"({"sale_inbound_return_save_check_price": "tip_pass"})",
         [](SaleInboundReturnDetailPageState &p) { p.goods.setSelectedDatasMapData(oneLine("9", 2, 0)); }, nullptr,
         "存在货品价格为0，是否继续保存？"},
        {"return mode before salesman", R"({"sale_inbound_return_must_return_mode": "TRUE", "sale_inbound_return_must_salesman": "1"})",
         [](SaleInboundReturnDetailPageState &p) { p.dataItem["salesman_id"] = ""; }, "退货方式不能为空", nullptr},
        {"salesman", R"({"sale_inbound_return_must_salesman": "true"})",
         [](SaleInboundReturnDetailPageState &p) { p.dataItem["salesman_id"] = ""; }, "销售员不能为空", nullptr},
        {"change alone", "{}", [](SaleInboundReturnDetailPageState &p) {
             // Cash is emptied and the 100 due for 2 x 50 is entered as write-off. The figure
             // matches the bill's amount, so what is refused is a write-off without any real
             // payment beside it, not a wrong sum.
             p.setPayWayText(0, QString());
             p.setPayWayText(3, QStringLiteral("100"));
         }, "不允许单独抹零", nullptr},
        {"paid differs", "{}", [](SaleInboundReturnDetailPageState &p) { p.setPayWayText(0, QStringLiteral("99.99")); }, nullptr,
         "支付金额不等于本单金额，是否继续保存？"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Options stay in the sandbox from one case to the next, so all that this table touches
        // are cleared first. Without it the must-relate option of the first case would refuse
        // every later one with its own text.
        for (const char *option : {"sale_inbound_return_relate_mode", "sale_inbound_return_save_check_price",
                                   "sale_inbound_return_must_return_mode", "sale_inbound_return_must_salesman"})
            sandbox().setOption(option, json());
        const json options = json::parse(c.options);
        for (const auto &[key, value] : options.items())
            sandbox().setOption(key, value);
        SaleInboundReturnDetailPageState page;
        // The page is opened complete and payable, and the case then damages it. Whatever is
        // refused afterwards is therefore down to the case's own change or options.
        openNewWithLine(page);
        c.setUp(page);
        // Opening the page and setting it up may leave records of their own, so the recorders are
        // emptied directly before the save.
        overlay.clear();
        dialogs.clear();
        sandbox().clearRequests();
        runSave(page);
        // The whole list is compared, not just searched: one toast means that the checks stop at
        // the first refusal and do not go on to report the others.
        EXPECT_EQ(overlay.toasts(), c.toast ? QStringList{QString::fromUtf8(c.toast)} : QStringList{});
        QStringList asked;
        for (const auto &d : dialogs.calls())
            asked << d.text;
        EXPECT_EQ(asked, c.question ? QStringList{QString::fromUtf8(c.question)} : QStringList{});
        // A question that is not answered with yes must end like a refusal: nothing is sent and
        // the page stays in edit mode with the user's entries.
        EXPECT_TRUE(sandbox().requests("sale_inbound_return.add").empty());
        EXPECT_TRUE(page.editable);
    }
}

TEST_F(ReturnEditorTest, SaveBodiesAreExact)
{
    // A new return: .add without id, the paid money as shown, state 0, the manual code trimmed.
    {
        SaleInboundReturnDetailPageState page;
        // The goods come to 3 x 33.3 = 99.9 and the express fee raises the amount due to 109.9.
        // Cash 90 and bank 19.9 cover that exactly, so no question is asked and the save can
        // return true. In the body paid_money is 109.9, cash plus bank; the express fee stands in
        // pay_datas as an entry of its own and is not added in.
        openNewWithLine(page, 3, 33.3);
        page.dataItem["manual_code"] = "  SG-1 ";
        page.dataItem["remark"] = " 退回 ";
        page.dataItem["return_mode_id"] = "R1";
        page.setPayWayText(0, QStringLiteral("90"));
        page.setPayWayText(2, QStringLiteral("10"));  // 快递费 adds to what is due
        page.setPayWayText(1, QStringLiteral("19.9")); // 90 + 19.9 = 99.9 + 10
        sandbox().clearRequests();
        EXPECT_TRUE(runSave(page));
        json posted = body("sale_inbound_return.add");
        ASSERT_TRUE(posted.is_object());
        EXPECT_FALSE(posted.contains("id"));
        // The lines are taken out and checked apart, so that the rest of the body can be compared
        // as a whole. Any field added to or dropped from the header then fails the test, in fields
        // as well as in data.
        const json detail = posted["data"]["detail"];
        posted["data"].erase("detail");
        EXPECT_EQ(posted, json::parse(R"({
            "appkey": "corvane",
            "fields": ["manual_code", "warehouse_id", "customer_id", "return_id", "bill_date", "salesman_id", "return_mode_id",
                       "outbound_mode", "detail", "paid_money", "balance_account_id", "state", "remark", "pay_datas"],
            "data": {"manual_code": "SG-1", "warehouse_id": "W1", "customer_id": "C1", "return_id": null, "bill_date": ")" +
                                      today().toStdString() + R"(", "salesman_id": "S1", "return_mode_id": "R1",
                     "outbound_mode": "补货", "paid_money": 109.9, "balance_account_id": null, "state": 0, "remark": "退回",
                     "pay_datas": [{"id": "cash", "amount": 90.0}, {"id": "bank", "amount": 19.9}, {"id": "-express-", "amount": 10.0}]}})"));
        ASSERT_EQ(detail.size(), 1u);
        EXPECT_EQ(detail[0]["goods_id"], "9");
        EXPECT_EQ(detail[0]["price"], 33.3);
        // This comparison is exact, so the colour name that oneLine puts on the row must not be
        // sent; colour and size go out by id with the quantity.
        EXPECT_EQ(detail[0]["detail"], json::parse(R"([{"color_id": "blue", "size_id": "S", "quantity": 3}])"));
        // A successful save turns the page into a view of the stored bill: it leaves edit mode and
        // takes over the id the server gave, which makes a later save a change of that bill and
        // not a second new one.
        EXPECT_FALSE(page.editable);
        EXPECT_FALSE(page.id.isEmpty());
    }
    // A saved draft edited without pay ways: .set with id; the loaded paid money and pay ways go
    // back as they came rather than being wiped.
    {
        // With pay ways hidden the user has no figures to see or alter, so a body built from the
        // empty figures would erase the 50 already paid. The draft must carry its stored amounts
        // through.
        sandbox().setOption("sale_inbound_return_show_payway", json());
        SaleInboundReturnDetailPageState page(true);
        runTask(page.initState(jsonRow(R"({"id": "1"})")));
        // A stored bill opens for viewing; the edit action is what makes it editable, and a save
        // is tried only after that.
        runTask(page.runAction(QStringLiteral("edit")));
        ASSERT_TRUE(page.editable);
        sandbox().clearRequests();
        EXPECT_TRUE(runSave(page));
        const json data = body("company_sale_inbound_return.set")["data"];
        EXPECT_EQ(body("company_sale_inbound_return.set")["id"], "1");
        EXPECT_EQ(data["paid_money"], 50);
        EXPECT_EQ(data["pay_datas"], json::parse(R"([{"id": "cash", "amount": 50}])"));
        // The stored value is " M-7 " with spaces, so trimming applies to what was loaded as well
        // as to what is typed.
        EXPECT_EQ(data["manual_code"], "M-7");
        EXPECT_EQ(data["state"], 0);
        // The company page reads the plain kind's options.
        bool readPlain = false;
        // The log was cleared right before the save, so the options found here were asked for
        // during the save. The search goes through the body text of all such requests and does not
        // depend on how the option ids are grouped in them.
        for (const auto &r : sandbox().requests("option_setting.get"))
            readPlain = readPlain || r.body.find("sale_inbound_return_save_check_price") != std::string::npos
                        || r.body.find("sale_inbound_return_must_salesman") != std::string::npos;
        EXPECT_TRUE(readPlain);
    }
}

// Follows one link from the pick to the save: the bill's header and goods are replaced by those of
// the shop return, later goods are held to its lines, and an unchanged bill is saved without
// showing the comparison. Each stage needs the state left by the one before.
TEST_F(ReturnEditorTest, AShopReturnIsTakenOverWholeAndRestrictsTheGoods)
{
    sandbox().setOption("sale_inbound_return_relate_mode", "relate_return");
    sandbox().setOption("sale_inbound_return_relate_import_detail", "1");
    SaleInboundReturnDetailPageState page;
    openNewWithLine(page);
    // The list hands back just an id and a code. The warehouse, customer, remark and goods
    // expected below can therefore come only from the full shop return, which is read after the
    // pick.
    nav.scriptResult(jsonRow(R"({"id": "SR1", "code": "DT0001"})"));
    runTask(page.sourceBill()->select());
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].route, "/client_shop_return_list");
    // The filter is built from the bill as it was before the take-over: warehouse W1 and customer
    // C1, with the customer also given as the shop. The excluded id is empty because this return
    // has not been saved yet.
    EXPECT_EQ(nav.calls()[0].args["filter"], jsonRow(R"({"state": 1, "for": "sale_inbound_return", "warehouse_id": "W1",
        "customer_id": "C1", "shop_id": "C1", "exclude_sale_inbound_return_id": ""})"));
    // The shop becomes the customer: SH1, D01 and 解放路店 fill the customer's id, code and name. The
    // warehouse changes from W1 to W2 as well, so the bill's own choices do not survive a
    // take-over.
    const Row taken = jsonRow(R"({"return_id": "SR1", "return_code": "DT0001", "customer_id": "SH1", "customer_code": "D01",
            "customer_name": "解放路店", "warehouse_id": "W2", "warehouse_name": "二号仓", "remark": "门店退回"})");
    for (const auto &[key, value] : taken.items())
        EXPECT_EQ(page.dataItem[key], value) << key;
    // The shop return's goods replace the bill's.
    EXPECT_EQ(page.goods.lines().size(), 1);
    EXPECT_NE(page.goods.lines().entry(QStringLiteral("7")), nullptr);
    EXPECT_EQ(page.goods.lines().entry(QStringLiteral("9")), nullptr);

    // The reference holds A7 in red M. The check narrows from goods to colour to size and reports
    // the first that does not fit. Empty colour and size ask about the goods alone, which is why
    // the second case is accepted.
    struct Relate {
        const char *goods, *color, *size;
        const char *refusal; // null: accepted
    } relates[] = {
        {"7", "red", "M", nullptr},
        {"7", "", "", nullptr},
        {"8", "red", "M", "货号A8在引用的退货单明细中不存在"},
        {"7", "blue", "M", "货品A7的颜色blue在引用的退货单明细中不存在"},
        {"7", "red", "XL", "货品A7的尺码XL在引用的退货单明细中不存在"},
    };
    for (const Relate &r : relates) {
        SCOPED_TRACE(r.goods + std::string(r.color) + r.size);
        const QString code = QStringLiteral("A") + QString::fromLatin1(r.goods);
        if (r.refusal) {
            // The text matters here and not merely that something is thrown, so the exception is
            // caught and its message compared. ADD_FAILURE covers the path on which the call
            // returns normally.
            try {
                page.checkRelateGoods(QString::fromLatin1(r.goods), QString::fromLatin1(r.color), QString::fromLatin1(r.size), code);
                ADD_FAILURE() << "accepted";
            } catch (const AppError &e) {
                EXPECT_EQ(MessageUtil::errorString(e), QString::fromUtf8(r.refusal));
            }
        } else {
            EXPECT_NO_THROW(page.checkRelateGoods(QString::fromLatin1(r.goods), QString::fromLatin1(r.color), QString::fromLatin1(r.size), code));
        }
    }
    // Equal to the shop return: saved without a comparison dialog, with the reference.
    page.setPayWayText(0, PayWays::numberText(page.money().receivable()));
    // The cash figure was just set to the amount now receivable, because the take-over changed the
    // goods. With that question out of the way, an empty dialog list speaks for the comparison
    // alone.
    dialogs.clear();
    sandbox().clearRequests();
    EXPECT_TRUE(runSave(page));
    EXPECT_TRUE(dialogs.calls().empty());
    EXPECT_EQ(body("sale_inbound_return.add")["data"]["return_id"], "SR1");
}

// The reading of a shop return takes time, and its reply counts only if it succeeded and still
// belongs to the latest pick on the same bill. The three blocks try a failure, a second pick and a
// new bill in between; in none of them may a part of the reply reach the page.
TEST_F(ReturnEditorTest, AFailedOrOvertakenShopReturnReadChangesNothing)
{
    sandbox().setOption("sale_inbound_return_relate_mode", "relate_return");
    sandbox().setOption("sale_inbound_return_relate_import_detail", "true");
    // A failed read: the bill and its goods stay as they were.
    {
        SaleInboundReturnDetailPageState page;
        openNewWithLine(page);
        sandbox::Fault down;
        down.errcode = 1;
        down.errmsg = "退货单读取失败";
        sandbox().setFault(sandbox::Server::Client, "shop_return.get", down);
        nav.scriptResult(jsonRow(R"({"id": "SR1"})"));
        runTask(page.sourceBill()->select());
        // The server's own error text reaches the user. The checks after it cover header,
        // reference and goods, since a half-done take-over would leave a bill of one customer with
        // the goods of another.
        EXPECT_TRUE(overlay.toasts().contains(QStringLiteral("退货单读取失败")));
        EXPECT_EQ(rowText(page.dataItem, "customer_id"), "C1");
        EXPECT_EQ(rowText(page.dataItem, "return_id"), "");
        EXPECT_NE(page.goods.lines().entry(QStringLiteral("9")), nullptr);
        sandbox().clearFaults();
    }
    // Two picks in a row: the earlier reply comes last and is dropped.
    {
        SaleInboundReturnDetailPageState page;
        openNewWithLine(page);
        // The fault serves one request and is then used up. The first pick gets DT0001 after 1.5
        // seconds, while the second is answered at once from the loaded shop returns, so the
        // replies arrive in reverse order.
        sandbox::Fault slow;
        slow.delayMs = 1500;
        slow.times = 1;
        slow.data = json::parse(kShopReturns)[0];
        sandbox().setFault(sandbox::Server::Client, "shop_return.get", slow);
        // Without its goods: the bill's own lines are entered after the pick.
        sandbox().setOption("sale_inbound_return_relate_import_detail", json());
        sandbox().clearRequests();
        // A QCoro task starts running when it is called, so the request is under way although
        // nothing awaits it yet. It is kept in a variable because it must be awaited later, after
        // the second pick is done.
        QCoro::Task<bool> first = page.sourceBill()->load(QStringLiteral("SR1"), true);
        // The slow answer must be the first pick's: the second is asked once the first has arrived.
        ASSERT_TRUE(waitFor([&] { return !sandbox().requests("shop_return.get").empty(); }));
        runTask(page.sourceBill()->load(QStringLiteral("SR2"), true));
        // Waiting for the overtaken pick is needed: only once its late reply has been handled can
        // the checks below show that it was dropped.
        runTask(std::move(first));
        EXPECT_EQ(rowText(page.dataItem, "return_code"), "DT0002");
        EXPECT_EQ(rowText(page.dataItem, "customer_id"), "SH2");
        EXPECT_EQ(page.goods.lines().size(), 0);
        // DT0002 lists A7 red M twice (1 + 2): a bill of 3 equals it, a bill of 2 does not.
        for (int quantity : {3, 2}) {
            Row line = Row::object();
            line["7"] = json::parse(R"({"id": "7", "code": "A7", "price": 10,
                "detail": [{"color_id": "red", "color_name": "红", "size_id": "M"}]})");
            line["7"]["detail"][0]["quantity"] = quantity;
            page.goods.setSelectedDatasMapData(line);
            // Rows of the reference with the same goods, colour and size are summed before
            // comparing, 1 + 2 = 3. In a differing row quantity is the bill's figure and
            // d_quantity the shop return's, so a bill of 2 gives 2 against 3.
            const Rows diff = page.sourceBill()->differingRows();
            if (quantity == 3) {
                EXPECT_TRUE(diff.empty());
            } else {
                ASSERT_EQ(diff.size(), 1u);
                EXPECT_EQ(rowInt(diff[0], "quantity"), 2);
                EXPECT_EQ(rowInt(diff[0], "d_quantity"), 3);
            }
        }
    }
    // A take-over asked for a bill the page has left lands on the new bill as nothing.
    {
        SaleInboundReturnDetailPageState page;
        openNewWithLine(page);
        sandbox::Fault slow;
        slow.delayMs = 1500;
        slow.times = 1;
        slow.data = json::parse(kShopReturns)[0];
        sandbox().setFault(sandbox::Server::Client, "shop_return.get", slow);
        QCoro::Task<bool> late = page.sourceBill()->load(QStringLiteral("SR1"), true);
        // 新增 on the page: the next bill starts before the reply comes.
        page.beforeDoAdd();
        // Together with the call before it this starts the next bill on the same page object. The
        // pending reply therefore finds a live page, and has to be told apart by the bill it was
        // asked for, not by whether the page still exists.
        runTask(page.initAfterDoAdd());
        runTask(std::move(late));
        EXPECT_EQ(rowText(page.dataItem, "return_id"), "");
        // The next bill starts from the page's route again, not from the late shop return.
        EXPECT_EQ(rowText(page.dataItem, "customer_id"), "C1");
        EXPECT_EQ(rowText(page.dataItem, "warehouse_id"), "W1");
    }
}

// 付尾款 pays the customer what a return still owes her. It is offered when the bill is no draft, is
// not finished, has a rest left and the user may pay: an admin may in all these cases, the pay
// right alone does not reach to the company's own shops. The second part follows one payment
// through to the receipt page.
TEST_F(ReturnEditorTest, PayingOutTheRestOpensANegativeReceiptAndReloads)
{
    struct Case {
        const char *name;
        const char *perms;
        const char *billChange; // merged into the loaded bill
        bool offered;
    } cases[] = {
        {"admin", R"({"isadmin": true})", "{}", true},
        {"pay right", R"({"isadmin": false, "pay_money": true})", "{}", true},
        {"own shop needs admin", R"({"isadmin": false, "pay_money": true})", R"({"is_self_shop": true})", false},
        {"admin pays an own shop", R"({"isadmin": true})", R"({"is_self_shop": true})", true},
        {"finished", R"({"isadmin": true})", R"({"finished": true})", false},
        {"draft", R"({"isadmin": true})", R"({"state": 0})", false},
        // 100 of goods: 95 paid and 5 written off leave nothing; the express fee plays no part.
        {"paid in full", R"({"isadmin": true})",
         R"({"paid_money": 95, "pay_datas": [{"id": "cash", "amount": 95}, {"id": "-change-", "amount": 5}, {"id": "-express-", "amount": 9}]})",
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox().setPerm("app_sale_inbound_return_detail", json::parse(c.perms));
        json rows = json::parse(kReturns);
        // The merge replaces whole top-level keys of XT0002, so a case that gives pay_datas
        // replaces the full list and not single entries of it.
        rows["rows"][1].update(json::parse(c.billChange));
        ASSERT_TRUE(sandbox().loadEntity("sale_inbound_return", rows));
        SaleInboundReturnDetailPageState page;
        runTask(page.initState(jsonRow(R"({"id": "2"})")));
        EXPECT_EQ(page.offersRestPayment(), c.offered);
        // The button row must agree with offersRestPayment: one extra button when the payment is
        // offered, none otherwise.
        EXPECT_EQ(page.printRowExtraButtons().size(), c.offered ? 1 : 0);
    }
    // Goods 100, paid 30 and 5 written off: -65 to the customer, then the bill is read again.
    ASSERT_TRUE(sandbox().loadEntity("sale_inbound_return", json::parse(kReturns)));
    // The loop leaves the rights and the stored bill of its last case behind, the one paid in
    // full, so both are put back before the payment itself is tried.
    sandbox().setPerm("app_sale_inbound_return_detail", json::parse(R"({"isadmin": true})"));
    SaleInboundReturnDetailPageState page;
    runTask(page.initState(jsonRow(R"({"id": "2"})")));
    EXPECT_EQ(page.payableText(), "100");
    EXPECT_EQ(page.paidText(), "30");
    sandbox().clearRequests();
    // The receipt page closes without a result. The bill must be read again all the same, which
    // the single get request at the end shows.
    nav.scriptResult(std::nullopt);
    runTask(page.doPayMoney());
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].route, "/client_receipt_detail");
    // The rest is 100 - 30 - 5 = 65. It goes out negative because a receipt normally takes money
    // in, and here it is paid to the customer. The return's id and code travel along and tie the
    // receipt to this bill.
    EXPECT_EQ(nav.calls()[0].args, jsonRow(R"({"customer_id": "C1", "customer_name": "岚曜服饰", "customer_code": "", "sale_inbound_return_id": "2",
        "sale_inbound_return_code": "XT0002", "amount": -65.0, "balance_account_id": "B1", "balance_account_name": "现金账户", "salesman_id": "S1", "salesman_name": "周三"})"));
    EXPECT_EQ(sandbox().requests("sale_inbound_return.get").size(), 1u);
}

TEST_F(ReturnEditorTest, TheNoticeChecksItsGoodsInOrderAndSavesItsBody)
{
    // Goods need the warehouse first, then the customer.
    {
        CustomerReturnNoticeDetailPageState page;
        // The two keys are given as empty on purpose; left out, they would be filled with the
        // user's default warehouse and customer and there would be nothing to refuse.
        runTask(page.initState(jsonRow(R"({"warehouse_id": "", "customer_id": ""})")));
        overlay.clear();
        EXPECT_FALSE(page.checkBeforeInput());
        page.dataItem["warehouse_id"] = "W1";
        EXPECT_FALSE(page.checkBeforeInput());
        page.dataItem["customer_id"] = "C1";
        EXPECT_TRUE(page.checkBeforeInput());
        // Two toasts for three calls: the accepted one adds none, and with both values missing the
        // warehouse is asked for first.
        EXPECT_EQ(overlay.toasts(), (QStringList{"选择仓库后才能录入货品", "选择客户后才能录入货品"}));
    }
    // Unlike the wholesale return, which can ask about a zero price, the cases here show a refusal
    // when the option says prevent, in any mix of capitals, and a plain save with the option set
    // to off.
    struct Case {
        const char *name;
        const char *options;
        Row lines;
        const char *salesman;
        const char *toast;
    } cases[] = {
        {"no lines", "{}", Row::object(), "S1", "没有明细数据，不能保存"},
        {"only zero quantities", "{}", oneLine("9", 0, 10), "S1", "货品明细不能为空"},
        {"zero price prevented", R"({"customer_return_notice_save_check_price": "Prevent"})", oneLine("9", 1, 0), "S1", "货品价格不能为0"},
        {"zero price otherwise saved", R"({"customer_return_notice_save_check_price": "off"})", oneLine("9", 1, 0), "S1", nullptr},
        {"return mode first", R"({"customer_return_notice_must_return_mode": "1", "customer_return_notice_must_salesman": "1"})",
         oneLine("9", 1, 10), "", "退货方式不能为空"},
        {"salesman", R"({"customer_return_notice_must_salesman": "True"})", oneLine("9", 1, 10), "", "销售员不能为空"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const char *option : {"customer_return_notice_save_check_price", "customer_return_notice_must_return_mode",
                                   "customer_return_notice_must_salesman"})
            sandbox().setOption(option, json());
        const json options = json::parse(c.options);
        for (const auto &[key, value] : options.items())
            sandbox().setOption(key, value);
        CustomerReturnNoticeDetailPageState page;
        runTask(page.initState(jsonRow(R"({"customer_id": "C1", "customer_name": "岚曜服饰"})")));
        page.goods.setSelectedDatasMapData(c.lines);
        // Set after initState, which would otherwise have filled in the user's salesman S1 and
        // hidden the case of a missing one.
        page.dataItem["salesman_id"] = c.salesman;
        overlay.clear();
        sandbox().clearRequests();
        runSave(page);
        EXPECT_EQ(overlay.toasts(), c.toast ? QStringList{QString::fromUtf8(c.toast)} : QStringList{});
        // The case without a toast must post exactly once. That also proves that this setup can be
        // saved, so the refusals of the other cases come from their own faults.
        EXPECT_EQ(sandbox().requests("customer_return_notice.add").size(), c.toast ? 0u : 1u);
    }
    // The body: the kind's nine fields, state 0, the remark trimmed.
    sandbox().setOption("customer_return_notice_save_check_price", json());
    CustomerReturnNoticeDetailPageState page;
    runTask(page.initState(jsonRow(R"({"customer_id": "C1", "customer_name": "岚曜服饰"})")));
    page.goods.setSelectedDatasMapData(oneLine("9", 2, 12.5));
    page.dataItem["remark"] = " 换季 ";
    sandbox().clearRequests();
    EXPECT_TRUE(runSave(page));
    json posted = body("customer_return_notice.add");
    posted["data"].erase("detail");
    // The comparison covers the whole body without the lines. A notice has no reference, manual
    // code or money, so none of these keys may turn up, neither in fields nor in data. A return
    // mode that was not chosen goes out as null and not as an empty string.
    EXPECT_EQ(posted, json::parse(R"({"appkey": "corvane",
        "fields": ["warehouse_id", "customer_id", "bill_date", "salesman_id", "return_mode_id", "outbound_mode", "detail", "state", "remark"],
        "data": {"warehouse_id": "W1", "customer_id": "C1", "bill_date": ")" + today().toStdString() + R"(", "salesman_id": "S1",
                 "return_mode_id": null, "outbound_mode": "补货", "state": 0, "remark": "换季"}})"));
    EXPECT_EQ(page.printTaskName(), QStringLiteral("退货通知-C1-") + today());
    EXPECT_EQ(page.getPrintExtra(), jsonRow(R"({"useUnitPrice": false})"));
}

// A price reply that comes after the bill moved on (another customer, another bill, a later
// refresh) is dropped; one that finds the bill as it was asked for is applied.
TEST_F(ReturnEditorTest, ALatePriceReplyForABillThatMovedOnIsDropped)
{
    // The three prices tell which answer won: 50 is the line's own price, 33 comes with the slow
    // reply and 44 with an ordinary one. The returned flag must agree with it, false meaning that
    // the refresh was dropped and the lines were not touched by it.
    struct Case {
        const char *name;
        std::function<void(SaleInboundReturnDetailPageState &)> meanwhile; // while the reply is on its way
        double price;                                                      // of the line at the end
        bool applied;                                                      // the first refresh's answer
    } cases[] = {
        {"nothing changed", [](SaleInboundReturnDetailPageState &) {}, 33, true},
        {"another customer", [](SaleInboundReturnDetailPageState &p) { p.dataItem["customer_id"] = "C2"; }, 50, false},
        {"another bill", [](SaleInboundReturnDetailPageState &p) { p.id = QStringLiteral("1"); }, 50, false},
        // The later refresh answers at once with 44; the earlier one's 33 comes last.
        {"a later refresh", [](SaleInboundReturnDetailPageState &p) { EXPECT_TRUE(testsupport::runTask(p.refreshAllPrice(true))); }, 44,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SaleInboundReturnDetailPageState page;
        openNewWithLine(page);
        // This is the standing answer of 44; the fault set after it takes precedence for one
        // request and delays 33. So the refresh under test gets 33, and one started in the
        // meantime gets 44 straight away.
        sandbox().setConfig("goods.prices", json::parse(R"([{"goods_id": "9", "price": 44}])"));
        sandbox::Fault slow;
        slow.delayMs = 1500;
        slow.times = 1;
        slow.data = json::parse(R"([{"goods_id": "9", "price": 33}])");
        sandbox().setFault(sandbox::Server::Client, "goods.prices", slow);
        sandbox().clearRequests();
        QCoro::Task<bool> first = page.refreshAllPrice(true);
        // The change in between may happen only after the first request has gone out. Otherwise a
        // later refresh could use up the slow reply, or the first request would already be asked
        // for the changed bill.
        ASSERT_TRUE(waitFor([&] { return !sandbox().requests("goods.prices").empty(); }));
        c.meanwhile(page);
        EXPECT_EQ(runTask(std::move(first)), c.applied);
        const Row *line = page.goods.lines().entry(QStringLiteral("9"));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(rowDecimal(*line, "price").toDouble(), c.price);
        sandbox().clearFaults();
    }
}

// The goods picker of a return: its arguments (stock by the kind's stock type, the price type),
// the picked goods taken over, and, on a return taken from a shop return, picked goods outside it
// refused with the reference's text and the lines left as they were.
TEST_F(ReturnEditorTest, ThePickerTakesTheReturnsArgumentsAndRefusesGoodsOutsideTheShopReturn)
{
    // This option is what makes inputStockType 1 in the arguments checked below; without it the
    // picker is handed -1, as the test of the whole arguments shows.
    sandbox().setOption("sale_inbound_return_input_stock_type", "usable_stock");
    struct Case {
        const char *name;
        bool linked;      // taken from shop return DT0001 (A7 red M only)
        const char *pick; // goods id of the picked line
        bool taken;
        const char *toast;
    } cases[] = {
        {"free", false, "8", true, nullptr},
        {"linked, inside", true, "7", true, nullptr},
        {"linked, outside", true, "8", false, "货号A8在引用的退货单明细中不存在"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SaleInboundReturnDetailPageState page;
        openNewWithLine(page);
        if (c.linked) {
            // Only the shop return's goods so far.
            page.goods.setSelectedDatasMapData(Row::object());
            // The link is set by hand, id and source record together, instead of going through the
            // list and the read. The check of picked goods needs the record's lines, so the id
            // alone would not do.
            page.dataItem["return_id"] = "SR1";
            page.sourceBill()->sourceData = json::parse(kShopReturns)[0];
        }
        Row picked = page.goods.lines().toMap();
        picked[c.pick] = json::parse(R"({"code": "A", "price": 20, "detail": [{"color_id": "red", "size_id": "M", "quantity": 1}]})");
        picked[c.pick]["id"] = c.pick;
        picked[c.pick]["code"] = std::string("A") + c.pick;
        nav.clear();
        overlay.clear();
        nav.scriptResult(picked);
        runTask(page.selectAddGoods());
        ASSERT_EQ(nav.calls().size(), 1u);
        EXPECT_EQ(nav.calls()[0].route, "/client_bill_select_goods");
        const Row &args = nav.calls()[0].args;
        EXPECT_EQ(rowText(args, "priceType"), "sale_inbound_return");
        EXPECT_EQ(rowText(args, "warehouseId"), "W1");
        EXPECT_EQ(rowText(args, "customerId"), "C1");
        EXPECT_EQ(args["showStock"], true);
        EXPECT_EQ(args["inputStockType"], 1);
        EXPECT_EQ(args["selectedDatasMap"].contains("9"), !c.linked);
        EXPECT_EQ(page.goods.lines().entry(QString::fromLatin1(c.pick)) != nullptr, c.taken);
        EXPECT_EQ(page.goods.lines().entry(QStringLiteral("9")) != nullptr, !c.linked);
        EXPECT_EQ(overlay.toasts(), c.toast ? QStringList{QString::fromUtf8(c.toast)} : QStringList{});
    }
}

// Every line's last outbound is read again for a new customer; a read still on its way when the
// bill moves on (新增) keeps nothing.
TEST_F(ReturnEditorTest, LastOutboundsReadForABillThePageLeftAreDropped)
{
    // Both runs send the same request and get the same late reply; the one difference is whether
    // the bill was left while it was under way. The run that stays proves that the reply is
    // usable, without which the empty result of the other would say nothing.
    for (const bool leave : {false, true}) {
        SCOPED_TRACE(leave ? "left" : "stayed");
        SaleInboundReturnDetailPageState page;
        openNewWithLine(page);
        sandbox::Fault slow;
        slow.delayMs = 1500;
        slow.times = 1;
        slow.data = json::parse(R"({"bill_date": "2026-11-02", "bill_code": "XS0009", "price": 31})");
        sandbox().setFault(sandbox::Server::Client, "goods_last_sale_outbound_info.get", slow);
        sandbox().clearRequests();
        QCoro::Task<void> reading = page.lastOutbound.refreshAll();
        ASSERT_TRUE(waitFor([&] { return !sandbox().requests("goods_last_sale_outbound_info.get").empty(); }));
        // The read is made for one customer and one goods. The bill to exclude is empty here
        // because this return has no id yet.
        EXPECT_EQ(body("goods_last_sale_outbound_info.get"), (json{{"customer_id", "C1"}, {"goods_id", "9"}, {"exclude_bill_id", ""}}));
        if (leave)
            page.beforeDoAdd();
        runTask(std::move(reading));
        EXPECT_EQ(page.lastOutbound.infos.contains("9"), !leave);
        if (!leave) {
            ASSERT_NE(page.goods.lines().entry(QStringLiteral("9")), nullptr);
            EXPECT_EQ(page.lastOutbound.mark(*page.goods.lines().entry(QStringLiteral("9"))), "补货");
        }
        sandbox().clearFaults();
    }
}

// Choosing a customer sets off a read of her last outbounds and of her prices. Both are answered
// with nothing, so the shared cases see the effect of the pick alone.
TEST_F(ReturnEditorTest, ChoosingACustomerBringsHerNameDiscountAndSalesman)
{
    sandbox().setConfig("goods_last_sale_outbound_info.get", json::object());
    sandbox().setConfig("goods.prices", json::array());
    expectEveryCustomerPickTaken<SaleInboundReturnDetailPageState>(nav, [this](SaleInboundReturnDetailPageState &page) { openNewWithLine(page); });
}

// The wholesale return takes whether the picked customer is one of the company's own shops (which
// decides 付尾款); the notice takes nothing of it. Both price the lines for her, unasked, once her
// last outbounds are read: under the pick's one wait, which names the step, so the page is the
// user's again only with her prices on the lines.
TEST_F(ReturnEditorTest, ChoosingACustomerTakesHerOwnShopMarkAndHerPricesUnderThePicksWait)
{
    sandbox().setConfig("goods_last_sale_outbound_info.get", json::object());
    struct Case {
        // The mark may arrive as a boolean or as text, in capitals or as "1", and a record may
        // lack it altogether. What the return keeps is a real boolean in all five cases, so a
        // missing mark must end as false and not as an absent key.
        const char *picked;   // the customer record the picker answers with
        bool selfShop;        // the wholesale return's is_self_shop afterwards
    } cases[] = {
        {R"({"id": "C5", "name": "湖滨直营店", "is_self_shop": true})", true},
        {R"({"id": "C5", "name": "湖滨直营店", "is_self_shop": "TRUE"})", true},
        {R"({"id": "C5", "name": "湖滨直营店", "is_self_shop": "1"})", true},
        {R"({"id": "C6", "name": "温州鞋城", "is_self_shop": false})", false},
        {R"({"id": "C6", "name": "温州鞋城"})", false},
    };
    // Takes the common base so that the return and the notice go through the same steps. The
    // prices are held back for 300 ms, which makes a pick that ends too early show the old price
    // 50 instead of 41.
    auto pickWhilePricesAreSlow = [&](BillCommonMixinEx &page, const char *picked) {
        sandbox::Fault slow;
        slow.delayMs = 300;
        slow.times = 1;
        slow.data = json::parse(R"([{"goods_id": "9", "price": 41}])");
        sandbox().setFault(sandbox::Server::Client, "goods.prices", slow);
        sandbox().clearRequests();
        overlay.clear();
        nav.clear();
        nav.scriptResult(jsonRow(picked));
        BillHeaderField customer;
        for (const BillHeaderField &f : page.headerFields())
            if (f.idKey == QLatin1String("customer_id"))
                customer = f;
        // Had no header field matched, a default-made field would be passed on and the pick would
        // test nothing; the assertion stops that.
        ASSERT_EQ(customer.idKey, QStringLiteral("customer_id"));
        runTask(page.pickHeaderField(customer));
        // The pick is over once her prices are on the lines.
        EXPECT_EQ(rowDecimal(*page.goods.lines().entry(QStringLiteral("9")), "price").toDouble(), 41);
        // One request, asked for the picked customer: neither a second refresh nor one that still
        // carries the former customer C1.
        EXPECT_EQ(sandbox().requests("goods.prices").size(), 1u);
        EXPECT_EQ(body("goods.prices").value("customer_id", json()), jsonRow(picked)["id"]);
        EXPECT_TRUE(overlay.loadingsText().contains(QStringLiteral("正在刷新价格…"))) << overlay.loadingsText().toStdString();
        // The wait must have been shown with the step's text and be gone by the time the pick
        // returns. If it stayed, the page would remain blocked; if the prices came after it, the
        // user could type into lines about to change.
        EXPECT_FALSE(overlay.isLoadingVisible());
        sandbox().clearFaults();
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.picked);
        SaleInboundReturnDetailPageState page;
        openNewWithLine(page);
        pickWhilePricesAreSlow(page, c.picked);
        EXPECT_EQ(page.dataItem.value("is_self_shop", json()), json(c.selfShop));
    }
    // The notice.
    ASSERT_TRUE(sandbox().loadEntity("customer_return_notice", json::parse(R"({"extra": {"code_prefix": "TH"}, "rows": []})")));
    CustomerReturnNoticeDetailPageState notice;
    runTask(notice.initState(jsonRow(R"({"customer_id": "C1", "customer_name": "岚曜服饰", "warehouse_id": "W1", "warehouse_name": "总仓"})")));
    ASSERT_TRUE(notice.editable);
    notice.goods.setSelectedDatasMapData(oneLine("9", 2, 50));
    // The record used is the one with the mark set to true. That the notice lacks the key
    // afterwards means it was left out deliberately, not that there was nothing to take.
    pickWhilePricesAreSlow(notice, cases[0].picked);
    EXPECT_FALSE(notice.dataItem.contains("is_self_shop"));
}

TEST_F(ReturnEditorTest, ThePickerIsHandedTheBillsWholeArguments)
{
    SaleInboundReturnDetailPageState page;
    openNewWithLine(page);
    // Compares the full set of arguments, so a key that is added or lost fails here, while the
    // test of the picked goods reads a few of them. The discount is null because customer C1 came
    // by the route without one; the user's 0.9 belongs to C2.
    EXPECT_EQ(pickerArgsHandedBy(page, nav), pickerArgsByKey(R"({"billId": "", "customerId": "C1", "discount": null, "inputStockType": -1, "mode": "补货", "openType": 1,
        "priceEditable": true, "priceField": "buprice",
        "priceFields": ["unit_price", "buprice", "puprice", "qiprice", "whole_price", "last_outbound_price"],
        "priceType": "sale_inbound_return", "showStock": true, "titleActionDetailApi": "rpt_wholesales_bill_goods_track.detail",
        "titleActionLabel": "出货记录", "titleActionQueryApi": "rpt_wholesales_bill_goods_track.list", "warehouseId": "W1"})"));
}

// With the last-price option the lines shipped to the customer before take that price when above 0,
// as it is (a return has no whole-number prices); the others keep the price list's.
TEST_F(ReturnEditorTest, LastOutboundPricesAboveZeroReplaceTheRefreshedOnes)
{
    SaleInboundReturnDetailPageState page;
    openNewWithLine(page, 2, 50);
    // Setting the selection replaces all lines, so the present ones are read out, the two new ones
    // merged in and the whole map set again.
    Row more = page.goods.lines().toMap();
    more.update(oneLine("10", 1, 30));
    more.update(oneLine("11", 1, 20));
    page.goods.setSelectedDatasMapData(more);
    sandbox().setConfig("goods.prices", json::parse(R"([{"goods_id": "9", "price": 40}, {"goods_id": "10", "price": 31},
                                                       {"goods_id": "11", "price": 21}])"));
    // One answer for each kind of line: goods 9 was shipped at 12.6, goods 11 at 0, and goods 10
    // falls to the default with an empty date and no price. Only the first may replace the
    // refreshed price.
    sandbox().setConfig("goods_last_sale_outbound_info.get",
                        json::parse(R"({"__cases__": [{"when": {"goods_id": "9"}, "data": {"bill_date": "2026-11-02", "price": 12.6}},
                                                      {"when": {"goods_id": "11"}, "data": {"bill_date": "2026-10-01", "price": 0}}],
                                        "__default__": {"bill_date": ""}})"));
    struct Case {
        const char *option;
        double nine;
        size_t lastReads;
    } cases[] = {
        {"", 40, 0},
        {"1", 12.6, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.option);
        sandbox().setOption("sale_inbound_return_use_last_outprice", c.option);
        sandbox().clearRequests();
        // Both cases run on the same page. The refresh sets the list prices anew each time, so the
        // second case does not depend on what the first left on the lines.
        EXPECT_TRUE(runTask(page.refreshAllPrice(true)));
        EXPECT_EQ(page.goods.lines().entry(QStringLiteral("9"))->at("price"), c.nine);
        EXPECT_EQ(page.goods.lines().entry(QStringLiteral("10"))->at("price"), 31);
        EXPECT_EQ(page.goods.lines().entry(QStringLiteral("11"))->at("price"), 21);
        EXPECT_EQ(sandbox().requests("goods_last_sale_outbound_info.get").size(), c.lastReads);
    }
}
