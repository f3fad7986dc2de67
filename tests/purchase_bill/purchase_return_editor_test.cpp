// The purchase return editor against the sandbox: opening (drafts editable, completed returns
// read-only), new-bill defaults and copies, 草稿 and 保存 with their exact bodies, the stock check
// before every save, the money switch, 收尾款, and the changes that mark the bill as changed.
#include "common/goods_picker_checks.h"
#include "common/bill_editor_test_helpers.h"
#include "common/recording_entry_panel.h"
#include "mixins/stock_fill.h"
#include "pages/client/bill/purchase_inbound/purchase_outbound_return_detail_page.h"
#include "utils/debounce.h"
#include "utils/messages/sounds.h"
#include "utils/session/app_util.h"
#include "utils/session/option_util.h"

using testsupport::runTask;
using json = sandbox::json;

namespace {

// Three bills for the opening tests: 1 has state 0, 2 has state 1, and 3 has no state at all. Bill
// 2 is worth 5 x 20 = 100 with 30 received, so 70 is still owed; the 收尾款 test counts on these
// figures, and a change of price, quantity or received_money here changes its expected amount.
const char *const kReturns = R"({
    "extra": {"code_prefix": "CT"},
    "rows": [
        {"id": "1", "code": "CT0001", "state": 0, "bill_date": "2026-12-01", "warehouse_id": "W1", "warehouse_name": "总仓",
         "supplier_id": "P1", "supplier_name": "织锦面料", "received_money": 12.5, "balance_account_id": "B1", "remark": "次品",
         "detail": [{"id": "7", "code": "A7", "price": 20, "unit_price": 40,
                     "detail": [{"color_id": "red", "color_name": "红", "size_id": "M", "quantity": 5}]}]},
        {"id": "2", "code": "CT0002", "state": 1, "bill_date": "2026-12-02", "warehouse_id": "W1", "warehouse_name": "总仓",
         "supplier_id": "P1", "supplier_name": "织锦面料", "received_money": 30, "balance_account_id": "B1",
         "balance_account_name": "现金账户",
         "detail": [{"id": "7", "code": "A7", "price": 20, "detail": [{"color_id": "red", "size_id": "M", "quantity": 5}]}]},
        {"id": "3", "code": "CT0003", "bill_date": "2026-12-03", "supplier_id": "P1",
         "detail": [{"id": "7", "code": "A7", "price": 20, "detail": [{"color_id": "red", "size_id": "M", "quantity": 1}]}]}
    ]})";

// Builds one bill line with a single red/M row, so its amount is simply quantity x price:
// line("7", 5) is worth 100 and line("7", 3, 0.1) is worth 0.30. A quantity of 0 is allowed and
// gives the line without pieces that the refusal test needs. The colour name, remark and
// unit_price are there so that the save test can show they are not posted.
Row line(const char *goodsId, int quantity, double price = 20)
{
    Row e = Row::parse(R"({"code": "A7", "unit_price": 40, "remark": "瑕疵",
        "detail": [{"color_id": "red", "color_name": "红", "size_id": "M"}]})");
    e["id"] = goodsId;
    e["price"] = price;
    e["detail"][0]["quantity"] = quantity;
    return e;
}

} // namespace

// Each test starts signed in, with the three returns loaded, 100 pieces of goods 7 red/M in stock,
// and a user whose defaults are warehouse W1 and supplier P1. A test that needs less stock, other
// rights or a user without defaults overrides just that before it opens its page.
class PurchaseReturnEditorTest : public BillEditorTest
{
protected:
    // The request log is cleared last, so the requests of signing in and loading do not count in
    // the tests' checks. A fatal failure inside loadBills ends the setup there, because the macro
    // returns from SetUp.
    void SetUp() override
    {
        startSignedIn();
        ASSERT_NO_FATAL_FAILURE(loadBills("purchase_outbound_return", kReturns));
        // This choice of stock type is what later shows up as stock_type 0 in the stock check and
        // as inputStockType 0 in the picker's arguments.
        sandbox().setOption("purchase_outbound_return_input_stock_type", "stock");
        // The option is left null, and with it the pages send show_non_supplier as true for
        // barcodes and showNonSupplier as true to the picker.
        sandbox().setOption("purchase_outbound_return_select_goods_by_supplier", json());
        // 100 is well above the 5 pieces of the usual line, so the stock check lets the saves
        // through unless a test lowers it.
        sandbox().setConfig("goods_warehouse_stock.get", json::parse(R"([{"goods_id": "7", "color_id": "red", "size_id": "M", "quantity": 100}])"));
        AppUtil::clientUserInfo = Row::parse(R"({"id": "U9", "name": "林一", "default_warehouse_id": "W1", "default_warehouse_name": "总仓",
            "default_supplier_id": "P1", "default_supplier_name": "织锦面料"})");
        sandbox().clearRequests();
    }
    static Row args(const char *text) { return Row::parse(text); }
    // Opens the page without an id and then gives it one line, keyed by the line's own id as the
    // page's goods expect. The line goes in after initState, since the start of a new bill sets up
    // its defaults first. Supplier and warehouse come from the signed-in user, so a page opened
    // this way is ready to save.
    void openNew(PurchaseOutboundReturnDetailPageState &page, Row lineRow)
    {
        runTask(page.initState(Row::object()));
        ASSERT_TRUE(page.editable);
        Row map = Row::object();
        map[rowText(lineRow, "id").toStdString()] = lineRow;
        page.goods.setSelectedDatasMapData(map);
    }
};

// Bill 3 has no state and must open like the draft, so only a state of 1 locks a bill here. None
// of the three offers an audit of its own, because 保存 does that in the same step.
TEST_F(PurchaseReturnEditorTest, DraftsOpenEditableAndCompletedReturnsReadOnly)
{
    struct Case {
        const char *id;
        bool editable;
    } cases[] = {{"1", true}, {"2", false}, {"3", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        PurchaseOutboundReturnDetailPageState page;
        runTask(page.initState(args((std::string(R"({"id": ")") + c.id + "\"}").c_str())));
        EXPECT_EQ(page.editable, c.editable);
        EXPECT_FALSE(page.canAudit());
        // The log is not cleared between the cases, so back() is the request of the page just
        // opened. The rights are asked for under the detail page's own app id, which differs from
        // the "purchase_outbound_return" the stock check sends.
        EXPECT_EQ(sandbox().requests("app_user_perm.get").back().jsonBody()["app_id"], "app_purchase_outbound_return_detail");
    }
    PurchaseOutboundReturnDetailPageState page;
    runTask(page.initState(args(R"({"id": "1"})")));
    // The stored number 12.5 is read back as the text "12.5", without being padded to two
    // decimals.
    EXPECT_EQ(rowText(page.dataItem, "received_money"), "12.5");
}

// Two layers of defaults meet here: what the page is opened with comes before the user's defaults,
// and a copied bill comes before both. The second half proves that the copy is used up by the
// first bill, while the page's presets last for the next one.
TEST_F(PurchaseReturnEditorTest, NewReturnsTakeDefaultsAndACopyStartsOnlyTheFirstBill)
{
    PurchaseOutboundReturnDetailPageState plain;
    runTask(plain.initState(args(R"({"supplier_id": "P2", "supplier_name": "远山制衣"})")));
    // P2 comes from the arguments and beats the user's default P1; the warehouse was not given, so
    // the user's W1 fills it.
    EXPECT_EQ(rowText(plain.dataItem, "supplier_id"), "P2");
    EXPECT_EQ(plain.dataItem["supplier_discount"], 1.0);
    EXPECT_EQ(rowText(plain.dataItem, "warehouse_id"), "W1");
    EXPECT_EQ(rowText(plain.dataItem, "bill_date"), QStringLiteral("2026-12-17"));

    // The page is given warehouse W2 and, inside the copied bill, W3. The copy wins while it is
    // being edited, and W2 comes back after 新增, so the two ids have to stay different for the test
    // to tell them apart.
    PurchaseOutboundReturnDetailPageState page;
    runTask(page.initState(args(R"({"warehouse_id": "W2", "warehouse_name": "二仓",
        "dataItem": {"id": "", "code": "", "supplier_id": "P3", "warehouse_id": "W3", "received_money": 50, "paid_money": 10,
                     "balance_account_id": "B1", "purchase_id": "PO1", "remark": "整单退"},
        "selectedDatasMap": {"7": {"id": "7", "code": "A7", "price": 20, "detail": [{"color_id": "red", "size_id": "M", "quantity": 2}]}}})")));
    EXPECT_TRUE(page.editable);
    EXPECT_EQ(rowText(page.dataItem, "supplier_id"), "P3");
    EXPECT_EQ(rowText(page.dataItem, "warehouse_id"), "W3");
    EXPECT_EQ(rowText(page.dataItem, "remark"), "整单退");
    // The money of the copied bill belongs to that bill: its 50 received is dropped and reads as
    // empty, and the paid money, the account and the purchase it came from are removed as keys,
    // not just emptied.
    EXPECT_EQ(rowText(page.dataItem, "received_money"), "");
    for (const char *key : {"paid_money", "balance_account_id", "purchase_id"})
        EXPECT_FALSE(page.dataItem.contains(key)) << key;
    // The lines come from selectedDatasMap and not from dataItem, which has no detail here: one
    // row of 2 pieces.
    EXPECT_EQ(page.goods.lines().totals().quantity, 2);

    // Saved, then 新增: a plain return with the page's presets, not the copy again.
    sandbox().setConfig("print_setting.get", json::parse(R"({"exec_after_saved": ""})"));
    // The 2 pieces are covered by the 100 in stock, so the save goes through to the post.
    run(page, "save");
    // Without an id from the save, the check for an empty id after 新增 would pass without proving
    // anything.
    ASSERT_FALSE(page.id.isEmpty());
    run(page, "add");
    EXPECT_TRUE(page.editable);
    EXPECT_TRUE(page.id.isEmpty());
    EXPECT_EQ(page.goods.lines().size(), 0);
    // The supplier is P1 again because the page's presets name no supplier, only a warehouse: W2
    // is the preset, P1 the user's default.
    EXPECT_EQ(rowText(page.dataItem, "warehouse_id"), "W2");
    EXPECT_EQ(rowText(page.dataItem, "supplier_id"), "P1");
    EXPECT_FALSE(page.dataChanged);
}

// The failed read is told to the user but does not end the opening: the page falls back to showing
// goods of other suppliers too.
TEST_F(PurchaseReturnEditorTest, AFailedOptionReadAtStartIsShown)
{
    sandbox::Fault down;
    down.errcode = 1;
    down.errmsg = "选项读取失败";
    sandbox().setFault(sandbox::Server::Client, "option_setting.get", down);
    PurchaseOutboundReturnDetailPageState page;
    runTask(page.initState(Row::object()));
    EXPECT_TRUE(overlay.toasts().contains("选项读取失败"));
    EXPECT_TRUE(page.showNonSupplier);
}

// Runs both actions over the same line and compares the whole post, so a field added, lost or
// moved fails here. The draft has money typed and the save has none, which covers both forms of
// received_money: the text "12.50" goes out as the number 12.5, and an empty text goes out as
// null.
TEST_F(PurchaseReturnEditorTest, DraftAndSaveBodiesAndWhatFollows)
{
    struct Case {
        const char *name;
        const char *action;
        const char *received;
        json sentMoney;
        bool editableAfter;
    } cases[] = {
        {"draft", "draft", "12.50", json(12.5), true},
        {"save", "save", "", json(), false},
    };
    sandbox().setConfig("print_setting.get", json::parse(R"({"exec_after_saved": ""})"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox().clearRequests();
        PurchaseOutboundReturnDetailPageState page;
        // Three rows that differ in what the body keeps: 5 stays, -2 stays as a negative row, and
        // the row of 0 is left out. Only a zero quantity removes a row, not a negative one.
        Row l = line("7", 5);
        l["detail"].push_back(Row::parse(R"({"color_id": "blue", "size_id": "S", "quantity": -2})"));
        l["detail"].push_back(Row::parse(R"({"color_id": "blue", "size_id": "M", "quantity": 0})"));
        openNew(page, l);
        // The text is put straight into the bill, past the input's own handling, so what is
        // checked is the conversion done by the save itself.
        page.dataItem["received_money"] = c.received;
        // The spaces around the remark are there to be trimmed; the body must carry "次品退回" alone.
        page.dataItem["remark"] = "  次品退回 ";
        run(page, c.action);
        const json sent = body("purchase_outbound_return.add");
        // If the save was refused there is no body to compare, and the toasts in the message then
        // tell why.
        ASSERT_TRUE(sent.is_object()) << overlay.toasts().join(',').toStdString();
        EXPECT_EQ(sent["fields"], json::parse(R"(["warehouse_id", "supplier_id", "bill_date", "detail", "received_money",
                                                  "balance_account_id", "state", "remark"])"));
        // A new bill is posted to ".add" without an id, and the id the page has afterwards is the
        // one the next save sends to ".set".
        EXPECT_FALSE(sent.contains("id"));
        // The keys are gathered in the order in which they were sent and must match the list of
        // fields in both names and order.
        std::vector<std::string> keys;
        for (const auto &[k, v] : sent["data"].items())
            keys.push_back(k);
        EXPECT_EQ(keys, (std::vector<std::string>{"warehouse_id", "supplier_id", "bill_date", "detail", "received_money",
                                                   "balance_account_id", "state", "remark"}));
        // A line is reduced to goods_id, price and its rows, and a row to colour, size and
        // quantity. The line's "id" goes out under the name "goods_id", and code, unit_price and
        // the line's remark stay behind.
        EXPECT_EQ(sent["data"]["detail"], json::parse(R"([{"goods_id": "7", "price": 20,
            "detail": [{"color_id": "red", "size_id": "M", "quantity": 5}, {"color_id": "blue", "size_id": "S", "quantity": -2}]}])"));
        EXPECT_EQ(sent["data"]["received_money"], c.sentMoney);
        // The state is a boolean and not the 0 or 1 in which bills are stored: false for the
        // draft, true for the save.
        EXPECT_EQ(sent["data"]["state"], std::string(c.action) == "save");
        EXPECT_EQ(sent["data"]["remark"], "次品退回");
        EXPECT_EQ(page.editable, c.editableAfter);
        EXPECT_FALSE(page.dataChanged);
        EXPECT_FALSE(page.id.isEmpty());
        // The print setting is read only after a save, because a draft is not yet a bill to print
        // or follow up.
        EXPECT_EQ(sandbox().requests("print_setting.get").size(), std::string(c.action) == "save" ? 1u : 0u);
        // The stock is checked before every save.
        const json stock = body("goods_warehouse_stock.get");
        EXPECT_EQ(stock["app_id"], "purchase_outbound_return");
        EXPECT_EQ(stock["warehouse_id"], "W1");
        EXPECT_EQ(stock["non_perm"], true);
        EXPECT_EQ(stock["stock_type"], 0);
        // Only the draft can go on, as the saved return is read-only by now. The log is cleared
        // first, so that the second request is looked at alone.
        if (c.editableAfter) {
            // The next save of the same bill goes to ".set" with its id.
            sandbox().clearRequests();
            run(page, "draft");
            EXPECT_EQ(body("purchase_outbound_return.set")["id"], page.id.toStdString());
        }
    }
}

// What is no amount of 本单实收 stops the save with its reason before anything is asked or posted
// (it once went out as null, the return saved as if nothing had been received, without a word; a
// lone minus or point did so until they were refused as well).
TEST_F(PurchaseReturnEditorTest, MoneyThatIsNoAmountStopsTheSave)
{
    // Each text is refused for its own reason: letters, an exponent that a plain number parser
    // would accept, a negative amount, a third decimal, and a sign or a point with no digit.
    for (const char *typed : {"abc", "1e12", "-5", "2.555", "-", "."}) {
        SCOPED_TRACE(typed);
        sandbox().clearRequests();
        overlay.clear();
        // A fresh page for each text keeps a refused text from being carried into the next case.
        PurchaseOutboundReturnDetailPageState page;
        openNew(page, line("7", 5));
        page.setReceivedText(QString::fromUtf8(typed));
        page.submitReceivedText(); // Enter keeps a refused text as typed
        EXPECT_EQ(rowText(page.dataItem, "received_money"), QString::fromUtf8(typed));
        run(page, "draft");
        // The toast is the field's name followed by the page's own reason, and it must be the only
        // one. That the reason is not empty is checked apart, since an empty one would still match
        // this line.
        EXPECT_EQ(overlay.toasts(), QStringList{QStringLiteral("本单实收：") + page.moneyRefusal()});
        EXPECT_FALSE(page.moneyRefusal().isEmpty());
        EXPECT_TRUE(sandbox().requests("purchase_outbound_return.add").empty());
        EXPECT_TRUE(sandbox().requests("goods_warehouse_stock.get").empty()) << "refused before the stock is asked";
        EXPECT_TRUE(page.editable);
    }
}

// Three refusals at different points: no lines at all gives a toast, lines whose quantities are
// all 0 give a dialog, and pieces the warehouse does not have give a dialog after the stock is
// read.
TEST_F(PurchaseReturnEditorTest, SavesAreRefusedWithoutLinesOrStock)
{
    PurchaseOutboundReturnDetailPageState empty;
    runTask(empty.initState(Row::object()));
    run(empty, "save");
    EXPECT_EQ(overlay.toasts(), QStringList{"没有明细数据，不能保存"});

    PurchaseOutboundReturnDetailPageState zero;
    openNew(zero, line("7", 0));
    // The dialogs of earlier steps are dropped, so that the calls checked next come from this
    // save.
    dialogs.clear();
    run(zero, "draft");
    ASSERT_FALSE(dialogs.calls().empty());
    EXPECT_TRUE(dialogs.calls().back().text.contains("货品明细不能为空"));
    EXPECT_TRUE(sandbox().requests("purchase_outbound_return.add").empty());

    // Short of stock: the dialog lists the row and 取消 ends the save.
    sandbox().setConfig("goods_warehouse_stock.get", json::parse(R"([{"goods_id": "7", "color_id": "red", "size_id": "M", "quantity": 3}])"));
    // 5 pieces are asked for and 3 are in stock. The row must match in goods, colour and size for
    // the shortage to be counted against it.
    PurchaseOutboundReturnDetailPageState shortPage;
    openNew(shortPage, line("7", 5));
    dialogs.clear();
    run(shortPage, "save");
    ASSERT_FALSE(dialogs.calls().empty());
    // The log has not been cleared since the test began, so this covers the first two refusals as
    // well.
    EXPECT_TRUE(sandbox().requests("purchase_outbound_return.add").empty());
    EXPECT_TRUE(shortPage.editable);
}

// Two of the edits go through the page and two straight to its lines, as batch editing and the
// row's slide do. The latter pass no method of the page, so the change has to reach dataChanged
// from the lines themselves.
TEST_F(PurchaseReturnEditorTest, EveryEditOfLinesAndMoneyMarksTheBillChanged)
{
    struct Case {
        const char *name;
        std::function<void(PurchaseOutboundReturnDetailPageState &)> edit;
    } cases[] = {
        {"收全款", [](PurchaseOutboundReturnDetailPageState &p) { p.toggleReceivedMoney(); }},
        {"batch price", [](PurchaseOutboundReturnDetailPageState &p) {
             BillCommonGoodsMixin::applyBatchEdit(p.goods.lines(), QStringLiteral("price"), QStringLiteral("12"));
         }},
        {"slide 删除", [](PurchaseOutboundReturnDetailPageState &p) { p.goods.lines().clearColor(QStringLiteral("7"), QStringLiteral("red")); }},
        {"typed 本单实收", [](PurchaseOutboundReturnDetailPageState &p) { p.setReceivedText(QStringLiteral("5")); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PurchaseOutboundReturnDetailPageState page;
        // The price is 20.1 so that the batch price of 12 is a real change.
        openNew(page, line("7", 5, 20.1));
        // Filling the page with its line may already count as a change, so the mark is taken off
        // just before the edit under test.
        page.dataChanged = false;
        c.edit(page);
        EXPECT_TRUE(page.dataChanged);
    }
    // 收全款 takes the bill's amount in exact decimals, 未收款 empties it to 0.00.
    PurchaseOutboundReturnDetailPageState page;
    // In binary floating point 3 x 0.1 is 0.30000000000000004, and the expected "0.30" shows that
    // the sum is kept in decimals.
    openNew(page, line("7", 3, 0.1));
    // The same call works both ways: the first takes the full amount, the second finds it taken
    // and sets it back. The result is the text "0.00", not an empty one, so it is sent as 0 and
    // not as null.
    page.toggleReceivedMoney();
    EXPECT_EQ(rowText(page.dataItem, "received_money"), "0.30");
    page.toggleReceivedMoney();
    EXPECT_EQ(rowText(page.dataItem, "received_money"), "0.00");
}

// The right to add is enough to edit the bill but not to choose where the money goes: that takes
// receive_money or an administrator.
TEST_F(PurchaseReturnEditorTest, TheSettlementAccountIsPickedOnlyWithTheReceiveRight)
{
    struct Case {
        const char *perms;
        bool picks;
    } cases[] = {
        {R"({"isadmin": true})", true},
        {R"({"add": true, "receive_money": true})", true},
        {R"({"add": true})", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.perms);
        // The rights are read while the page opens, so they must be set before initState.
        sandbox().setPerm("app_purchase_outbound_return_detail", json::parse(c.perms));
        PurchaseOutboundReturnDetailPageState page;
        runTask(page.initState(Row::object()));
        ASSERT_TRUE(page.editable);
        nav.clear();
        // An answer is scripted only where a list is expected to open, so none is left over for
        // the next case.
        if (c.picks)
            nav.scriptResult(Row::parse(R"({"id": "B2", "name": "银行账户"})"));
        page.dataChanged = false;
        runTask(page.pickHeaderField(PurchaseOutboundReturnDetailPageState::accountField()));
        // Without the right nothing is opened, and dataChanged stays false; with it, one list
        // opens and its id and name both land in the bill.
        ASSERT_EQ(nav.calls().size(), c.picks ? 1u : 0u);
        EXPECT_EQ(page.dataChanged, c.picks);
        if (c.picks) {
            EXPECT_EQ(nav.calls()[0].route, "/client_balance_account_list");
            EXPECT_EQ(rowText(page.dataItem, "balance_account_id"), "B2");
            EXPECT_EQ(rowText(page.dataItem, "balance_account_name"), "银行账户");
        }
    }
}

// The button needs two things at once: a return that is not finished, and either an administrator
// or the receive right. The right to change bills ("set") does not count.
TEST_F(PurchaseReturnEditorTest, RestPaymentOpensThePaymentWithANegativeAmountAndReloads)
{
    struct Case {
        const char *name;
        const char *perms;
        bool finished;
        bool offered;
    } cases[] = {
        {"owed", R"({"isadmin": true})", false, true},
        {"finished", R"({"isadmin": true})", true, false},
        {"no right", R"({"set": true})", false, false},
        {"receive right", R"({"receive_money": true})", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox().setPerm("app_purchase_outbound_return_detail", json::parse(c.perms));
        PurchaseOutboundReturnDetailPageState page;
        runTask(page.initState(args(R"({"id": "2"})")));
        // The stored bill has no "finished", so the case sets it on the open page;
        // offersRestPayment reads the bill as it stands at the call.
        page.dataItem["finished"] = c.finished;
        EXPECT_EQ(page.offersRestPayment(), c.offered);
        EXPECT_EQ(page.printRowExtraButtons().size(), c.offered ? 1 : 0);
    }
    // The loop ends with a user who has only the receive right, so the rights are set again for
    // the payment itself.
    sandbox().setPerm("app_purchase_outbound_return_detail", json::parse(R"({"isadmin": true})"));
    PurchaseOutboundReturnDetailPageState page;
    runTask(page.initState(args(R"({"id": "2"})")));
    nav.clear();
    // Cleared after the opening, which reads the bill too, so that the single read counted at the
    // end is the reload after the payment page.
    sandbox().clearRequests();
    // The amount is what was received less what the return is worth: 30 - 5 x 20 = -70. The sign
    // is negative because the supplier pays us here, on a page made for paying suppliers. The
    // supplier's code is not in the bill and is passed as an empty text, not left out.
    runTask(page.toPayRest());
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].route, "/client_payment_detail");
    EXPECT_EQ(nav.calls()[0].args, Row::parse(R"({"supplier_id": "P1", "supplier_name": "织锦面料", "supplier_code": "",
        "purchase_outbound_return_id": "2", "purchase_outbound_return_code": "CT0002", "amount": -70.0, "balance_account_id": "B1",
        "balance_account_name": "现金账户"})"));
    EXPECT_EQ(sandbox().requests("purchase_outbound_return.get").size(), 1u);
}

// A scanned code is looked up on a bill that has neither supplier nor warehouse, while the picker
// refuses to open until both are set and names the supplier first.
TEST_F(PurchaseReturnEditorTest, BarcodesNeedNothingButThePickerNeedsSupplierThenWarehouse)
{
    // This user has no defaults, otherwise W1 and P1 would fill the bill and neither refusal could
    // be reached.
    AppUtil::clientUserInfo = Row::parse(R"({"id": "U9"})");
    PurchaseOutboundReturnDetailPageState page;
    runTask(page.initState(Row::object()));
    ASSERT_TRUE(page.editable);
    runTask(page.goods.inputByBarcode(QStringLiteral("6900001")));
    // Only the request is looked at here, not what the lookup gives back.
    const json sent = body("goods.get_by_barcode");
    ASSERT_TRUE(sent.is_object());
    EXPECT_EQ(sent["price_type"], "purchase_outbound_return");
    EXPECT_EQ(sent["show_non_supplier"], true);

    // The second round sets the supplier and still lacks the warehouse, so the message moves on to
    // the next missing field. P1 stays in the bill afterwards, which is why only the warehouse is
    // set below.
    for (const auto &[supplier, message] : {std::pair{"", "选择供应商后才能录入货品"}, std::pair{"P1", "选择仓库后才能录入货品"}}) {
        overlay.clear();
        nav.clear();
        page.dataItem["supplier_id"] = supplier;
        runTask(page.selectAddGoods());
        EXPECT_EQ(overlay.toasts(), QStringList{QString::fromUtf8(message)});
        EXPECT_TRUE(nav.calls().empty());
    }
    page.dataItem["warehouse_id"] = "W1";
    runTask(page.selectAddGoods());
    ASSERT_EQ(nav.calls().size(), 1u);
    const Row &a = nav.calls()[0].args;
    EXPECT_EQ(a["priceType"], "purchase_outbound_return");
    EXPECT_EQ(a["showStock"], true);
    EXPECT_EQ(a["inputStockType"], 0);
    EXPECT_EQ(a["supplierId"], "P1");
    // The goods leave the warehouse: the picker is told which, and the bill (for its own stock).
    EXPECT_EQ(a["warehouseId"], "W1");
    // A return not yet saved has no id, and the key is passed with an empty text instead of being
    // left out.
    EXPECT_EQ(a["billId"], "");
    EXPECT_FALSE(a.contains("shopId"));
    EXPECT_FALSE(a.contains("stockFilterType"));
}

// Needs no session or page, only lines and a list of stock entries. The ids carry stray spaces on
// both sides, " 7 " in the line and " 7" in an entry, and must still meet under "7".
TEST(PurchaseStockFillTest, EachRowTakesTheFirstEntryOfItsGoodsColourAndSize)
{
    GoodsLines lines;
    Row map = Row::object();
    map["7"] = Row::parse(R"({"id": " 7 ", "price": 10, "detail": [{"color_id": "red", "size_id": "M", "quantity": 2},
        {"color_id": "red", "size_id": "L", "quantity": 1}, {"color_id": "blue", "size_id": "M", "quantity": 4}]})");
    lines.replaceAll(map);
    lines.clearStocks({QStringLiteral("7")});
    // Traced by row: red/M finds 5 first and ignores the later 99; blue/M finds 3 in spite of the
    // space; red/L has an entry of 6, but for goods 8, so it gets 0.
    fillStocks(lines, Row::parse(R"([{"goods_id": "7", "color_id": "red", "size_id": "M", "quantity": 5},
        {"goods_id": "7", "color_id": "red", "size_id": "M", "quantity": 99},
        {"goods_id": " 7", "color_id": "blue", "size_id": "M", "quantity": 3},
        {"goods_id": "8", "color_id": "red", "size_id": "L", "quantity": 6}])"));
    const Row &rows = (*lines.entry(QStringLiteral("7")))["detail"];
    EXPECT_EQ(rowInt(rows[0], "stock"), 5);
    EXPECT_EQ(rowInt(rows[1], "stock"), 0); // no entry of its own
    EXPECT_EQ(rowInt(rows[2], "stock"), 3);
}

// A goods not yet on the return opens its entry panel after the stock type is read: "goods.get"
// asks for that stock of the return's warehouse, the panel counts with it, its title reloads with
// the same context, and the confirmed entry becomes the bill's line.
TEST_F(PurchaseReturnEditorTest, TheEntryPanelReadsTheGoodsWithTheStockTypeAndItsEntryBecomesTheLine)
{
    // The colour and size ids are the ones the recorded entry uses, so the confirmed row belongs
    // to this goods.
    sandbox().loadEntity("goods", json::parse(R"([{"id": "7", "code": "A7", "name": "圆领T恤", "purchase_price": 20,
        "colors": [{"id": "red", "name": "红"}], "sizes": [{"id": "M", "name": "M"}]}])"));
    struct Case {
        const char *stockOption;
        const char *stockKey; // nullptr: no stock asked for
        int panelStock;
    };
    // One option decides two things that must agree: the key sent with "goods.get" and the number
    // the panel gets. "stock" gives show_stock and 0, "usable_stock" gives show_usable_stock and
    // 1, "none" gives no key and -1.
    const Case cases[] = {{"stock", "show_stock", 0}, {"usable_stock", "show_usable_stock", 1}, {"none", nullptr, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stockOption);
        sandbox().setOption("purchase_outbound_return_input_stock_type", c.stockOption);
        // Options once read are kept in this static store across pages, so it is emptied for the
        // new option to be read.
        OptionUtil::_options.clear();
        PurchaseOutboundReturnDetailPageState page;
        runTask(page.initState(Row::object()));
        ASSERT_TRUE(page.editable);
        page.dataChanged = false;
        sandbox().clearRequests();
        // Stands in for the panel and must exist before the goods are opened. It confirms 4 pieces
        // at a price of 18, not the goods' 20, so the amount of 72.00 shows that the entry's price
        // reached the bill; 80.00 would mean the goods' own.
        testsupport::RecordingEntryPanel panel(Row::parse(R"([{"color_id": "red", "size_id": "M", "quantity": 4}])"), 18);
        // The id is given with spaces, and both requests must carry the plain "7".
        runTask(page.goods.changeDetailData(QStringLiteral(" 7 ")));
        json extra = json::parse(R"({"warehouse_id": "W1", "price_type": "purchase_outbound_return", "supplier_id": "P1", "bill_id": ""})");
        // The whole object is compared below, so for "none" this also proves that neither stock
        // key is sent.
        if (c.stockKey)
            extra[c.stockKey] = true;
        const auto gets = bodies("goods.get");
        // One request opens the panel and the other reloads its title; both must ask in the same
        // context or the two would show different figures.
        ASSERT_EQ(gets.size(), 2u);
        for (const json &g : gets) {
            EXPECT_EQ(g["id"], "7");
            EXPECT_EQ(g["extra"], extra) << g.dump();
        }
        ASSERT_TRUE(panel.shown.has_value());
        EXPECT_EQ(rowText(panel.shown->goodsItem, "code"), "A7");
        EXPECT_EQ(panel.shown->inputStockType, c.panelStock);
        EXPECT_EQ(panel.shown->supplierId, "P1");
        ASSERT_TRUE(panel.reloaded.has_value());
        EXPECT_EQ(rowText(*panel.reloaded, "code"), "A7");
        EXPECT_EQ(page.goods.lines().totals().quantity, 4);
        EXPECT_EQ(page.billAmount().toStringAsFixed(2), "72.00");
        EXPECT_TRUE(page.dataChanged);
    }
}

// A failed read ends the step where it fails, told to the user: the stock type before the goods are
// asked for, the goods of a line not on the bill before the panel.
TEST_F(PurchaseReturnEditorTest, AFailedStockTypeOrGoodsReadOpensNoPanel)
{
    for (const char *failing : {"option_setting.get", "goods.get"}) {
        SCOPED_TRACE(failing);
        // Emptied so that the stock type has to be asked for again; a kept option would never meet
        // the fault.
        OptionUtil::_options.clear();
        PurchaseOutboundReturnDetailPageState page;
        runTask(page.initState(Row::object()));
        ASSERT_TRUE(page.editable);
        sandbox::Fault down;
        down.errcode = 1;
        down.errmsg = "读取失败";
        // The fault comes after the page has opened, so what fails is the read made by the entry
        // step and not one of the opening.
        sandbox().setFault(sandbox::Server::Client, failing, down);
        sandbox().clearRequests();
        overlay.clear();
        testsupport::RecordingEntryPanel panel;
        runTask(page.goods.changeDetailData(QStringLiteral("7")));
        // Taken away at once, because the next round opens a page that reads options itself.
        sandbox().clearFaults();
        EXPECT_EQ(panel.opened, 0);
        EXPECT_TRUE(overlay.toasts().contains(QStringLiteral("读取失败"))) << overlay.toasts().join(',').toStdString();
        // With the option failing the goods are not asked for at all; with the goods failing they
        // are asked for once and not tried again.
        EXPECT_EQ(bodies("goods.get").size(), std::string(failing) == "goods.get" ? 1u : 0u);
        EXPECT_EQ(page.goods.lines().size(), 0);
    }
}

TEST_F(PurchaseReturnEditorTest, ThePickerIsHandedTheBillsWholeArguments)
{
    PurchaseOutboundReturnDetailPageState page;
    openNew(page, Row::parse(R"({"id": "7", "code": "A7", "price": 20, "detail": [{"color_id": "red", "size_id": "M", "quantity": 1}]})"));
    // The full set is written out, so a key gained or lost shows up here, where the test of the
    // refusals above looks only at the keys it names. Stock, price type and supplier rule follow
    // from the options and defaults of SetUp, and billId is empty for a new bill.
    EXPECT_EQ(pickerArgsHandedBy(page, nav), pickerArgsByKey(R"({"billId": "", "inputStockType": 0, "openType": 1, "priceEditable": true, "priceField": "purchase_price",
        "priceFields": ["unit_price", "purchase_price", "last_purchase_price"], "priceType": "purchase_outbound_return",
        "showNonSupplier": true, "showStock": true, "supplierId": "P1", "warehouseId": "W1"})"));
}
