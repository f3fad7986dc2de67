// The purchase receipt editor against the sandbox: opening and its defaults, the save checks in
// order with their texts, the exact save body, audit, paying the supplier, the purchase order
// link (picker filter, import, relate checks, the difference dialog), goods entry and printing.
#include "common/goods_picker_checks.h"
#include "mixins/source_bill_relation.h"
#include "common/bill_editor_test_helpers.h"
#include "common/recording_entry_panel.h"
#include "pages/client/bill/purchase/purchase_detail_page.h"
#include "pages/client/bill/purchase_inbound/purchase_inbound_detail_page.h"
#include "utils/debounce.h"
#include "utils/messages/sounds.h"
#include "utils/session/app_util.h"

using testsupport::runTask;
using testsupport::waitUntil;
using json = sandbox::json;

namespace {

// Two receipts that differ where the tests need it. Receipt 1 is a draft (state 0) with a payment
// of 30.5, an account and a line remark that must come back unchanged in a save. Its goods id has
// spaces around it, so a lookup under "7" works only if the key is trimmed. Receipt 2 is audited
// (state 1) and has nothing paid, which is what the payment test needs.
const char *const kReceipts = R"({
    "extra": {"code_prefix": "CS"},
    "rows": [
        {"id": "1", "code": "CS0001", "state": 0, "bill_date": "2026-12-01", "warehouse_id": "W1", "warehouse_name": "总仓",
         "supplier_id": "P1", "supplier_name": "织锦面料", "supplier_discount": 0.9, "paid_money": 30.5,
         "balance_account_id": "B1", "remark": "首批", "cuser_name": "林一",
         "detail": [{"id": " 7 ", "code": "A7", "price": 25, "unit_price": 40, "remark": "加急",
                     "detail": [{"color_id": "red", "color_name": "红", "size_id": "M", "quantity": 4}]}]},
        {"id": "2", "code": "CS0002", "state": 1, "bill_date": "2026-12-02", "warehouse_id": "W1", "warehouse_name": "总仓",
         "supplier_id": "P1", "supplier_name": "织锦面料", "paid_money": 0,
         "detail": [{"id": "7", "code": "A7", "price": 25, "detail": [{"color_id": "red", "size_id": "M", "quantity": 4}]}]}
    ]})";

// An order of one goods: red S 8 and blue M 3.
const char *const kOrder = R"({"id": "PO1", "code": "CG0001", "supplier_id": "P2", "supplier_code": "S02", "supplier_name": "远山制衣",
    "sizes": [{"id": "G1", "sizes": ["S", "M"]}], "size_count": 2,
    "detail": [{"id": "7", "code": "A7", "price": 20, "unit_price": 40,
                "detail": [{"color_id": "red", "color_name": "红", "size_id": "S", "quantity": 8},
                           {"color_id": "blue", "color_name": "蓝", "size_id": "M", "quantity": 3}]}]})";

// Builds one goods entry with a single colour and size row, in the nested form the bill and the
// picker exchange. The code follows from the id, so goods "9" is "A9" in the refusal texts.
Row line(const char *goodsId, const char *color, const char *size, int quantity, double price = 20)
{
    Row e = Row::object();
    e["id"] = goodsId;
    e["code"] = "A" + std::string(goodsId);
    e["price"] = price;
    e["unit_price"] = 40;
    e["detail"] = Row::array();
    Row r = Row::object();
    r["color_id"] = color;
    // Any colour but "red" gets the name 蓝, "green" included. That does no harm here because the
    // refusal texts checked below name the colour by its id.
    r["color_name"] = std::string(color) == "red" ? "红" : "蓝";
    r["size_id"] = size;
    r["quantity"] = quantity;
    e["detail"].push_back(r);
    return e;
}

} // namespace

// Starts each test signed in, with two known receipts, one known order, no purchase receipt
// options set and a user who has a default warehouse and supplier. A test changes only what it is
// about, and does so before opening the page when the page reads the value on opening.
class PurchaseInboundEditorTest : public BillEditorTest
{
protected:
    void SetUp() override
    {
        startSignedIn();
        // A fatal failure inside a helper only leaves that helper. The wrapper makes SetUp stop
        // too, so no test runs on receipts that were not loaded.
        ASSERT_NO_FATAL_FAILURE(loadBills("purchase_inbound", kReceipts));
        sandbox().setConfig("purchase.get", json::parse(kOrder));
        // The options decide whether an order may or must be linked, what linking imports and
        // which differences stop a save. Unsetting them keeps a value left in the sandbox from
        // changing these results.
        unsetOptions({"purchase_inbound_import_mode", "purchase_inbound_select_goods_by_supplier",
                      "purchase_inbound_relate_import_detail", "purchase_inbound_relate_check_equal"});
        // A new receipt takes its defaults from here. The discount 0.85 is neither 1.0 nor a
        // discount of any loaded receipt, so a test can tell that it came from the user.
        AppUtil::clientUserInfo = Row::parse(R"({"id": "U9", "name": "林一", "default_warehouse_id": "W1", "default_warehouse_name": "总仓",
            "default_supplier_id": "P1", "default_supplier_name": "织锦面料", "default_supplier_discount": 0.85})");
        // Comes last, so that the request lists a test looks at do not hold what the set-up itself
        // sent.
        sandbox().clearRequests();
    }

    static Row args(const char *text) { return Row::parse(text); }
    // Returns once the bill is open and its options have arrived, which is a separate read. A test
    // that looked at an option earlier could see the page's initial value. The assertion ends only
    // this helper; a caller that must stop as well has to wrap the call in
    // ASSERT_NO_FATAL_FAILURE, as the entry panel test does.
    void open(PurchaseInboundDetailPageState &page, const char *arguments)
    {
        runTask(page.initState(args(arguments)));
        ASSERT_TRUE(waitUntil([&] { return page.optionsRead; }));
    }
    // A new receipt with supplier, warehouse and the given lines.
    void openNew(PurchaseInboundDetailPageState &page, std::vector<Row> lines = {line("7", "red", "S", 5)})
    {
        open(page, "{}");
        ASSERT_TRUE(page.editable);
        Row map = Row::object();
        for (const Row &l : lines)
            map[rowText(l, "id").toStdString()] = l;
        page.goods.setSelectedDatasMapData(map);
    }
};

TEST_F(PurchaseInboundEditorTest, NewReceiptDefaultsComeFromRouteArgumentsElseTheUser)
{
    // Each case gives the route arguments and the keys the receipt must then hold. Keys that are
    // not listed are not compared. A discount goes with its supplier: a supplier preset without
    // one gets 1.0, not the user's 0.85. In the same way a preset id without a name leaves the
    // name empty, as the user's default name would belong to another supplier or warehouse.
    struct Case {
        const char *name;
        const char *args;
        const char *expected; // keys the new receipt must hold
        const char *absent;   // a key it must not hold (null: none)
    } cases[] = {
        {"user defaults", "{}",
         R"({"warehouse_id": "W1", "warehouse_name": "总仓", "supplier_id": "P1", "supplier_name": "织锦面料", "supplier_discount": 0.85})",
         nullptr},
        {"supplier page without a discount", R"({"supplier_id": "P2", "supplier_name": "远山制衣"})",
         R"({"supplier_id": "P2", "supplier_name": "远山制衣", "supplier_discount": 1.0, "warehouse_id": "W1"})", nullptr},
        {"presets win", R"({"supplier_id": "P2", "supplier_discount": 0.7, "warehouse_id": "W2"})",
         R"({"supplier_id": "P2", "supplier_name": "", "supplier_discount": 0.7, "warehouse_id": "W2", "warehouse_name": ""})", nullptr},
        // A copy keeps the other bill's supplier, warehouse and goods, but neither its money, its
        // settlement account nor its order; presets are not read.
        {"copy", R"({"supplier_id": "P9", "warehouse_id": "W9", "doSelectGoods": true, "goods_id": "7",
                     "dataItem": {"id": "", "code": "", "supplier_id": "P2", "supplier_name": "远山制衣", "warehouse_id": "W2",
                                  "paid_money": 50, "received_money": 20, "balance_account_id": "B1", "purchase_id": "PO1",
                                  "purchase_code": "CG0001", "bill_date": "2020-01-01"},
                     "selectedDatasMap": {"7": {"id": "7", "code": "A7", "price": 20,
                                                "detail": [{"color_id": "red", "size_id": "S", "quantity": 2}]}}})",
         R"({"supplier_id": "P2", "warehouse_id": "W2", "purchase_id": "", "purchase_code": ""})", "paid_money"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        nav.clear();
        PurchaseInboundDetailPageState page;
        open(page, c.args);
        EXPECT_TRUE(page.editable);
        EXPECT_TRUE(page.id.isEmpty());
        // The day is a literal, so it holds only while the test environment fixes the current
        // date. The copy case carries an old bill date in its data, and this line shows that a
        // copy is dated anew.
        EXPECT_EQ(rowText(page.dataItem, "bill_date"), QStringLiteral("2026-12-17"));
        const Row expected = Row::parse(c.expected);
        for (const auto &[key, value] : expected.items())
            EXPECT_EQ(page.dataItem[key], value) << key;
        // Only the copy case names an absent key. The two pieces counted here come from the one
        // line in its selectedDatasMap.
        if (c.absent) {
            EXPECT_FALSE(page.dataItem.contains(c.absent));
            EXPECT_FALSE(page.dataItem.contains("received_money"));
            EXPECT_FALSE(page.dataItem.contains("balance_account_id"));
            EXPECT_EQ(page.goods.lines().totals().quantity, 2);
            // No entry panel for a copy.
            testsupport::spin(20);
            // The copy's arguments also ask for goods selection with a goods id. A request that
            // must not happen cannot be waited for, so the event loop is run briefly first, giving
            // a wrongly started read the time to show up.
            EXPECT_TRUE(sandbox().requests("goods.get").empty());
        }
    }
}

TEST_F(PurchaseInboundEditorTest, ASavedReceiptLoadsWithItsRightsAndTrimmedGoodsKeys)
{
    PurchaseInboundDetailPageState page;
    open(page, R"({"id": "1"})");
    // The whole list is compared, so a further request reported by the helper, or a second read of
    // the receipt, fails the test.
    EXPECT_EQ(clientMethods(), (std::vector<std::string>{"app_user_perm.get", "purchase_inbound.get"}));
    EXPECT_EQ(body("app_user_perm.get")["app_id"], "app_purchase_inbound_detail");
    // A saved receipt opens read-only even as a draft; the "edit" action has to come first. The
    // drop-down that switches the kind of bill belongs to a new receipt, as the second page shows.
    EXPECT_FALSE(page.editable);
    EXPECT_FALSE(page.appBar.showsDropDown());
    // The sandbox sends the goods id as " 7 ", while the bill's lines are looked up by the trimmed
    // id. The remark is found under the same key.
    ASSERT_NE(page.goods.lines().entry(QStringLiteral("7")), nullptr);
    EXPECT_EQ(page.goods.billGoodsRemark(QStringLiteral("7")), "加急");

    PurchaseInboundDetailPageState fresh;
    open(fresh, "{}");
    ASSERT_TRUE(fresh.appBar.showsDropDown());
    const Row items = fresh.appBar.dropDownHeaderItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]["name"], "采购收货");
    EXPECT_EQ(items[1]["name"], "采购退货");
    EXPECT_EQ(items[1]["routeName"], "/client_purchase_outbound_return_detail");
}

TEST_F(PurchaseInboundEditorTest, SaveChecksRunInOrderWithTheirTexts)
{
    // Each case starts from a receipt that could be saved and then spoils it. The first one spoils
    // two things at once, the missing order and the warehouse, so the single toast tells which
    // check runs first.
    struct Case {
        const char *name;
        std::function<void(PurchaseInboundDetailPageState &)> setUp;
        const char *toast;
    } cases[] = {
        // The order check comes before the warehouse.
        {"must relate", [](PurchaseInboundDetailPageState &p) {
             // Set on the page itself, because the page has already read its options when this
             // runs and would not see a change made in the sandbox.
             p.importMode = QStringLiteral("must_relate_purchase");
             p.dataItem["warehouse_id"] = "";
         }, "必须引用采购单"},
        {"no warehouse", [](PurchaseInboundDetailPageState &p) { p.dataItem["warehouse_id"] = ""; }, "仓库不能为空"},
        {"no lines", [](PurchaseInboundDetailPageState &p) { p.goods.lines().clear(); }, "没有明细数据，不能保存"},
        {"all zero", [](PurchaseInboundDetailPageState &p) {
             // The line exists but its quantity is 0, so it gets past the check for missing lines
             // and must be caught by the one that looks at quantities. Hence the different text.
             Row m = Row::object();
             m["7"] = line("7", "red", "S", 0);
             p.goods.setSelectedDatasMapData(m);
         }, "货品明细不能为空"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PurchaseInboundDetailPageState page;
        openNew(page);
        c.setUp(page);
        overlay.clear();
        sandbox().clearRequests();
        run(page, "save");
        EXPECT_TRUE(sandbox().requests("purchase_inbound.add").empty());
        EXPECT_TRUE(page.editable);
        // Comparing the whole list also proves that the save stops at the first failed check: a
        // second toast would make the lists differ.
        EXPECT_EQ(overlay.toasts(), QStringList{QString::fromUtf8(c.toast)});
    }
}

TEST_F(PurchaseInboundEditorTest, ASaveBeforeTheImportOptionArrivedStillRequiresTheOrder)
{
    sandbox().setOption("purchase_inbound_import_mode", "must_relate_purchase");
    PurchaseInboundDetailPageState page;
    openNew(page);
    // As if the opening read had not answered yet.
    page.optionsRead = false;
    // An empty mode is also what a page holds when no order is required, and such a receipt can be
    // saved. A save that trusted this value would go through, so it has to read the options itself
    // as long as optionsRead is false.
    page.importMode.clear();
    overlay.clear();
    run(page, "save");
    EXPECT_EQ(overlay.toasts(), QStringList{"必须引用采购单"});
    EXPECT_TRUE(sandbox().requests("purchase_inbound.add").empty());

    // A failed read is shown, and the save does not go on without it.
    PurchaseInboundDetailPageState other;
    openNew(other);
    // The opening's options, read without holding the bill up, have come; the save reads them again.
    ASSERT_TRUE(waitFor([&] { return other.optionsRead; }));
    other.optionsRead = false;
    // Set only after the page has opened, so that the failure meets the read made by the save and
    // not the one made on opening.
    failOptions("选项读取失败");
    overlay.clear();
    run(other, "save");
    // The option in the sandbox still demands an order, yet the toast is the read's error. The
    // save therefore ends at the failed read and does not go on to its own checks.
    EXPECT_EQ(overlay.toasts(), QStringList{"选项读取失败"});
    EXPECT_TRUE(sandbox().requests("purchase_inbound.add").empty());
}

// The options read again by the save are read under its wait: a server that stays silent until
// the read times out leaves a dialog that says the receipt was not saved and why, not a toast.
TEST_F(PurchaseInboundEditorTest, AnOptionReadAgainBySaveThatTimesOutSaysTheReceiptWasNotSaved)
{
    // Holds back exactly one option read and lets the client's time-out end it. What is checked is
    // how the save reports this: one dialog, no toast, nothing posted and the receipt still open
    // for editing.
    PurchaseInboundDetailPageState page;
    openNew(page);
    // The opening's option read has come back (come later, it would mark the options read
    // again): the silence below meets the save's read of them.
    ASSERT_TRUE(waitForOptionAnswered("purchase_inbound_select_goods_by_supplier"));
    page.optionsRead = false;
    // The server holds the read past the client's time-out.
    sandbox::Fault silent;
    silent.hold = true;
    // The fault is used up by the first matching request. A read left over from opening the page
    // would take it and the save's read would be answered normally, which is why the wait above
    // comes first.
    silent.times = 1;
    sandbox().setFault(sandbox::Server::Client, "option_setting.get", silent);
    HttpTimeouts t = HttpUtil::timeouts();
    // Shortened so that the test does not sit out the normal time-out. The silent server would
    // otherwise hold the save for that long.
    t.receiveMs = 800;
    HttpUtil::setTimeouts(t);
    overlay.clear();
    dialogs.clear();
    run(page, "save");
    // The time-outs are shared by all requests. They are reset before the first assertion, because
    // a failing ASSERT leaves the function and would hand the 800 ms on to the tests that follow.
    HttpUtil::resetTimeouts();
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].kind, "text");
    // Only the beginning is compared; the reason after it is the text of the failed read.
    EXPECT_TRUE(dialogs.calls()[0].text.startsWith(QStringLiteral("单据未保存：无法连接到服务器。\n原因："))) << dialogs.calls()[0].text.toStdString();
    EXPECT_TRUE(overlay.toasts().isEmpty()) << overlay.toasts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(sandbox().requests("purchase_inbound.add").empty());
    EXPECT_TRUE(page.editable);
    // The held request is let go and waited for, so that its answer does not arrive while the next
    // test is running.
    sandbox().release(sandbox::Server::Client, "option_setting.get");
    ASSERT_TRUE(waitUntilNoRequestRuns());
}

// Checks the posted bodies of both kinds of save, then the conversion of the amount paid. The new
// receipt goes to "purchase_inbound.add" without an id, the saved one to "purchase_inbound.set"
// with it.
TEST_F(PurchaseInboundEditorTest, SaveBodiesOfANewAndASavedReceipt)
{
    PurchaseInboundDetailPageState page;
    Row l = line("7", "red", "S", 5);
    // The trailing spaces are there on purpose: a goods remark is sent as typed, while the remark
    // of the whole bill is trimmed, as the two expectations further down show.
    l["remark"] = "轻放  ";
    openNew(page, {l});
    page.goods.setBillGoodsRemarkContent(QStringLiteral("7"), QStringLiteral("轻放  "));
    page.dataItem["remark"] = "  到货验收 ";
    run(page, "save");
    const json added = body("purchase_inbound.add");
    ASSERT_TRUE(added.is_object()) << overlay.toasts().join(',').toStdString();
    // JSON arrays compare in order, so the list pins the sequence of the fields as well as their
    // names.
    EXPECT_EQ(added["fields"], json::parse(R"(["purchase_id", "warehouse_id", "supplier_id", "bill_date", "detail", "paid_money",
                                               "balance_account_id", "state", "remark"])"));
    EXPECT_FALSE(added.contains("id"));
    const json &data = added["data"];
    // No amount was entered, and that is sent as null and not as 0. The missing order link is sent
    // as null in the same way.
    EXPECT_TRUE(data["paid_money"].is_null());
    EXPECT_EQ(data["state"], false);
    EXPECT_EQ(data["remark"], "到货验收");
    EXPECT_EQ(data["supplier_id"], "P1");
    EXPECT_TRUE(data["purchase_id"].is_null());
    ASSERT_EQ(data["detail"].size(), 1u);
    EXPECT_EQ(data["detail"][0]["remark"], "轻放  ");
    // The row is reduced to its ids and its quantity. The colour name that the line carried on the
    // page is not sent.
    EXPECT_EQ(data["detail"][0]["detail"], json::parse(R"([{"color_id": "red", "size_id": "S", "quantity": 5}])"));
    // After the save: a draft, not being edited, loaded again under the new id.
    EXPECT_FALSE(page.editable);
    EXPECT_FALSE(page.id.isEmpty());
    EXPECT_FALSE(sandbox().requests("purchase_inbound.get").empty());

    PurchaseInboundDetailPageState saved;
    open(saved, R"({"id": "1"})");
    run(saved, "edit");
    ASSERT_TRUE(saved.editable);
    // Drops the requests of the first half and of loading, so that the body read next can only
    // come from this save.
    sandbox().clearRequests();
    run(saved, "save");
    const json set = body("purchase_inbound.set");
    ASSERT_TRUE(set.is_object()) << overlay.toasts().join(',').toStdString();
    EXPECT_EQ(set["id"], "1");
    EXPECT_EQ(set["data"]["paid_money"], 30.5);
    EXPECT_EQ(set["data"]["balance_account_id"], "B1");
    // The line goes back under the id it was loaded with; its remark as loaded.
    EXPECT_EQ(set["data"]["detail"][0]["goods_id"], " 7 ");
    // The bill keeps this line under the trimmed key, and the expectation before this one wants
    // the id as it was loaded, spaces included. A save therefore cannot build the goods id from
    // the key.
    EXPECT_EQ(set["data"]["detail"][0]["remark"], "加急");

    // The amount is a number or null, never a text.
    struct Case {
        json paid;
        json sent;
    } cases[] = {{json("12.50"), json(12.5)}, {json("abc"), json()}, {json(" "), json()}, {json(), json()}};
    // The text "12.50" becomes the number 12.5. A text that is no number, a blank and null all
    // become null, so a mistyped amount does not reach the server as text.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.paid.dump());
        saved.dataItem["paid_money"] = c.paid;
        // Builds the body without sending it. A real save would end the editing after the first
        // amount; this way one page serves all four.
        const Row envelope = runTask(saved.getSavePostData(Row::object()));
        EXPECT_EQ(envelope["data"]["paid_money"], c.sent);
    }
}

TEST_F(PurchaseInboundEditorTest, AuditAndDeleteAskWithTheCodeAndPost)
{
    PurchaseInboundDetailPageState page;
    open(page, R"({"id": "1"})");
    EXPECT_TRUE(page.canAudit());
    // The answer has to be queued before the action runs, since the action waits for the dialog.
    dialogs.script(DialogAnswer::okay());
    run(page, "audit");
    ASSERT_FALSE(dialogs.calls().empty());
    EXPECT_EQ(dialogs.calls().back().text, "确定要审核[CS0001]吗？");
    EXPECT_EQ(body("purchase_inbound.state"), json::parse(R"({"id": "1", "state": 1})"));
    // The page must show the new state itself, because the rights to edit and delete follow from
    // it: an audited receipt allows neither.
    EXPECT_EQ(rowInt(page.dataItem, "state"), 1);
    EXPECT_FALSE(page.canEdit());
    EXPECT_FALSE(page.canDel());

    // The audit above has changed receipt 1 in the sandbox to state 1, and an audited receipt
    // cannot be deleted. Loading the receipts again makes it a draft for the second half.
    ASSERT_TRUE(sandbox().loadEntity("purchase_inbound", json::parse(kReceipts)));
    PurchaseInboundDetailPageState other;
    open(other, R"({"id": "1"})");
    dialogs.clear();
    nav.clear();
    dialogs.script(DialogAnswer::okay());
    run(other, "delete");
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].text, "确定要删除[CS0001]吗？");
    EXPECT_EQ(body("purchase_inbound.del"), json::parse(R"({"id": "1"})"));
    ASSERT_FALSE(nav.calls().empty());
    // After the deletion the page closes, as there is no bill left to show.
    EXPECT_EQ(nav.calls().back().kind, "pop");
}

TEST_F(PurchaseInboundEditorTest, PayingTheSupplierIsOfferedOnAuditedReceiptsByRightAndReloads)
{
    // Payment needs both an audited receipt and a right to it, either isadmin or pay_money. The
    // draft case has the full right and is still refused; the last case has only the right to
    // change receipts.
    struct Case {
        const char *name;
        const char *id;
        const char *perms;
        bool offered;
    } cases[] = {
        {"draft", "1", R"({"isadmin": true})", false},
        {"audited, admin", "2", R"({"isadmin": true})", true},
        {"audited, pay right", "2", R"({"pay_money": true})", true},
        {"audited, no right", "2", R"({"set": true})", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Has to come before the page is opened, since the rights are read along with the receipt.
        sandbox().setPerm("app_purchase_inbound_detail", json::parse(c.perms));
        PurchaseInboundDetailPageState page;
        open(page, (std::string(R"({"id": ")") + c.id + "\"}").c_str());
        EXPECT_EQ(page.canPayMoney(), c.offered);
        bool listed = false;
        // The method's answer and the menu must agree. The entry is looked for by id and name, so
        // its place in the menu does not matter.
        for (const BillMenuItem &item : page.appBarExtraActions())
            listed = listed || (item.id == "pay" && item.name == "付款");
        EXPECT_EQ(listed, c.offered);
    }
    PurchaseInboundDetailPageState unsaved;
    open(unsaved, "{}");
    EXPECT_FALSE(unsaved.canPayMoney());

    PurchaseInboundDetailPageState page;
    open(page, R"({"id": "2"})");
    nav.clear();
    sandbox().clearRequests();
    // Called directly and not through the menu: the rights of the last case are still set, and
    // with them the menu does not offer the payment. The call opens the payment page whatever the
    // rights are.
    runTask(page.toPayMultiPay());
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].route, "/client_payment_detail");
    // The receipt and its supplier by their codes too, as the payment shows them (this bill
    // names no supplier code).
    EXPECT_EQ(nav.calls()[0].args, Row::parse(R"({"supplier_id": "P1", "supplier_name": "织锦面料", "supplier_code": "",
        "purchase_inbound_id": "2", "purchase_inbound_code": "CS0002"})"));
    // The requests were cleared just before, so the one read is the reload after the payment page
    // has returned. It brings in what the payment may have changed on the receipt.
    EXPECT_EQ(sandbox().requests("purchase_inbound.get").size(), 1u);
}

TEST_F(PurchaseInboundEditorTest, ChoosingAnOrderFiltersThePickerAndImportsByOption)
{
    sandbox().setOption("purchase_inbound_import_mode", "relate_purchase");
    for (const bool importDetail : {true, false}) {
        SCOPED_TRACE(importDetail);
        // The second round has to take the option back with null, because the first round left it
        // set to true in the same sandbox.
        sandbox().setOption("purchase_inbound_relate_import_detail", importDetail ? json(true) : json());
        PurchaseInboundDetailPageState page;
        // Goods 9 is not in the order. It is on the bill beforehand to show that choosing an order
        // drops the lines entered so far, even when none are imported.
        openNew(page, {line("9", "blue", "S", 1)});
        const BillHeaderField orderField = page.headerFields().at(0);
        EXPECT_TRUE(page.headerFieldShown(orderField));
        nav.clear();
        sandbox().clearRequests();
        // Stands for the user's choice in the order list: the next page opened through the
        // navigator returns this row.
        nav.scriptResult(Row::parse(R"({"id": "PO1", "code": "CG0001"})"));
        runTask(page.pickHeaderField(orderField));
        ASSERT_EQ(nav.calls().size(), 1u);
        EXPECT_EQ(nav.calls()[0].route, "/client_purchase_list");
        // The list is narrowed to audited orders of the supplier now on the receipt, P1. The
        // excluded receipt id is empty because this receipt has not been saved yet.
        EXPECT_EQ(nav.calls()[0].args, Row::parse(R"({"openType": 1, "selectedItems": [],
            "filter": {"state": 1, "for": "purchase_inbound", "supplier_id": "P1", "exclude_purchase_inbound_id": ""}})"));
        EXPECT_EQ(body("purchase.get"), json::parse(R"({"id": "PO1", "extra": {"for": "purchase_inbound", "exclude_purchase_inbound_id": ""}})"));
        EXPECT_EQ(rowText(page.dataItem, "purchase_code"), "CG0001");
        // The chosen order belongs to P2, and the order wins over the supplier that was on the
        // receipt.
        EXPECT_EQ(rowText(page.dataItem, "supplier_id"), "P2");
        EXPECT_EQ(rowText(page.dataItem, "supplier_name"), "远山制衣");
        EXPECT_TRUE(page.dataChanged);
        // With the import on, these are the order's 8 red S and 3 blue M, together 11. With it
        // off, the bill is linked but empty.
        EXPECT_EQ(page.goods.lines().totals().quantity, importDetail ? 11 : 0);
        EXPECT_EQ(page.goods.lines().entry(QStringLiteral("9")), nullptr);
        // The supplier of a linked receipt is the order's.
        nav.clear();
        // No page is opened for choosing a supplier while an order is linked; another supplier
        // would contradict the order.
        runTask(page.selectSupplier());
        EXPECT_TRUE(nav.calls().empty());
    }
}

TEST_F(PurchaseInboundEditorTest, AnImportedOrderStaysAsSentAndALaterEntryOfAGoodsTakesItsPlace)
{
    // The goods 7 twice (the second with spaces around its id), a goods 8 between them and an
    // entry that is no goods.
    const char *order = R"({"id": "PO2", "code": "CG0002", "supplier_id": "P2", "supplier_name": "远山制衣",
        "detail": [{"id": "7", "code": "A7", "price": 20, "detail": [{"color_id": "red", "size_id": "S", "quantity": 8}]},
                   "no goods",
                   {"id": "8", "code": "A8", "price": 30, "detail": [{"color_id": "blue", "size_id": "M", "quantity": 2}]},
                   {"id": " 7 ", "code": "A7", "price": 22, "detail": [{"color_id": "red", "size_id": "M", "quantity": 5}]}]})";
    sandbox().setOption("purchase_inbound_import_mode", "relate_purchase");
    sandbox().setOption("purchase_inbound_relate_import_detail", true);
    sandbox().setConfig("purchase.get", json::parse(order));
    PurchaseInboundDetailPageState page;
    openNew(page, {});
    nav.scriptResult(Row::parse(R"({"id": "PO2"})"));
    runTask(page.sourceBill()->select());
    ASSERT_EQ(rowText(page.dataItem, "purchase_id"), "PO2");
    // Goods 7 keeps the place of its first entry but holds the data of its last, so the order of
    // the ids is 7, 8 while the price is 22. The entry that is plain text is passed over.
    EXPECT_EQ(page.goods.lines().ids(), (QStringList{QStringLiteral("7"), QStringLiteral("8")}));
    ASSERT_NE(page.goods.lines().entry(QStringLiteral("7")), nullptr);
    EXPECT_EQ(rowValue(*page.goods.lines().entry(QStringLiteral("7")), "price"), 22);
    // 5 pieces from the later entry of goods 7 and 2 of goods 8. The 8 pieces of the first entry
    // are gone from the bill.
    EXPECT_EQ(page.goods.lines().totals().quantity, 7);
    // The order is kept as the server sent it: the relate checks and differences read all of it.
    EXPECT_EQ(page.sourceBill()->sourceData, Row::parse(order));
    // The replaced entry still counts on the order's side. The order holds red S 8, blue M 2 and
    // red M 5, the receipt only the last two, so one row is left over with 0 received against 8
    // ordered.
    const std::vector<Row> differences = page.sourceBill()->differingRows();
    ASSERT_EQ(differences.size(), 1u);
    EXPECT_EQ(rowText(differences[0], "size_id"), "S");
    EXPECT_EQ(rowInt(differences[0], "quantity"), 0);
    EXPECT_EQ(rowInt(differences[0], "d_quantity"), 8);
}

TEST_F(PurchaseInboundEditorTest, AFailedOrderReadLeavesTheReceiptAsItWas)
{
    sandbox().setOption("purchase_inbound_import_mode", "relate_purchase");
    PurchaseInboundDetailPageState page;
    openNew(page, {line("9", "blue", "S", 3)});
    sandbox::Fault down;
    down.errcode = 1;
    down.errmsg = "采购单读取失败";
    // The picker still returns an order and only the read that follows fails. Order id, supplier
    // and lines may therefore be changed only once the order has arrived; written earlier, they
    // would leave a receipt linked to an order whose content is unknown.
    sandbox().setFault(sandbox::Server::Client, "purchase.get", down);
    nav.scriptResult(Row::parse(R"({"id": "PO1"})"));
    runTask(page.sourceBill()->select());
    EXPECT_TRUE(overlay.toasts().contains("采购单读取失败"));
    EXPECT_EQ(page.goods.lines().totals().quantity, 3);
    EXPECT_TRUE(rowText(page.dataItem, "purchase_id").isEmpty());
    EXPECT_EQ(rowText(page.dataItem, "supplier_id"), "P1");
}

TEST_F(PurchaseInboundEditorTest, GoodsOutsideTheLinkedOrderAreRefusedWithTheirTexts)
{
    sandbox().setOption("purchase_inbound_import_mode", "relate_purchase");
    PurchaseInboundDetailPageState page;
    openNew(page, {});
    nav.scriptResult(Row::parse(R"({"id": "PO1"})"));
    // The import of lines is not switched on, so the receipt is linked to PO1 and still empty.
    // Each refused pick can then be recognised by a bill without lines.
    runTask(page.sourceBill()->select());
    ASSERT_EQ(rowText(page.dataItem, "purchase_id"), "PO1");
    // The order knows only red S and blue M. The cases go from goods to colour to size to the pair
    // of both, each with its own text. The accepted pick has to stay last, because all cases share
    // one page and the refused ones expect it to be empty.
    struct Case {
        const char *name;
        Row picked;
        const char *message; // null: taken
    } cases[] = {
        {"goods not in the order", line("9", "red", "S", 1), "货号A9在引用的采购单明细中不存在"},
        {"colour not in the order", line("7", "green", "S", 1), "货品A7的颜色green在引用的采购单明细中不存在"},
        {"size not in the order", line("7", "red", "XL", 1), "货品A7的尺码XL在引用的采购单明细中不存在"},
        // Colour and size are each in some row of the order, but not in one.
        {"red M is no row of the order", line("7", "red", "M", 2), "货品A7的颜色red尺码M在引用的采购单明细中不存在"},
        {"red S passes", line("7", "red", "S", 2), nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        overlay.clear();
        Row map = Row::object();
        map[rowText(c.picked, "id").toStdString()] = c.picked;
        // The picker returns a map from goods id to entry, the same form in which the page takes
        // its lines.
        nav.scriptResult(map);
        runTask(page.selectAddGoods());
        if (c.message) {
            EXPECT_EQ(overlay.toasts(), QStringList{QString::fromUtf8(c.message)});
            EXPECT_EQ(page.goods.lines().size(), 0);
        } else {
            EXPECT_TRUE(overlay.toasts().isEmpty());
            EXPECT_EQ(page.goods.lines().totals().quantity, 2);
        }
    }
    // The last page opened is the picker of the final case. Its supplier is P2, which the order
    // brought, and no longer the user's default P1.
    const Row &pickerArgs = nav.calls().back().args;
    for (const char *key : {"stockFilterType", "selectedDatasMap", "priceField", "priceFields", "priceEditable", "discount",
                            "warehouseId", "supplierId", "priceType", "showNonSupplier", "showStock", "openType",
                            "inputStockType", "billId"})
        EXPECT_TRUE(pickerArgs.contains(key)) << key;
    EXPECT_EQ(pickerArgs["priceType"], "purchase_inbound");
    EXPECT_EQ(pickerArgs["priceField"], "purchase_price");
    EXPECT_EQ(pickerArgs["showStock"], false);
    EXPECT_EQ(pickerArgs["inputStockType"], -1);
    EXPECT_EQ(pickerArgs["supplierId"], "P2");
}

// Compares a receipt with its order row by row, then saves it three times under different
// settings. The same differences ask for a confirmation or stop the save, depending on one option.
TEST_F(PurchaseInboundEditorTest, DifferencesWithTheOrderAreListedAndDecideTheSave)
{
    sandbox().setOption("purchase_inbound_import_mode", "relate_purchase");
    PurchaseInboundDetailPageState page;
    openNew(page, {});
    nav.scriptResult(Row::parse(R"({"id": "PO1"})"));
    runTask(page.sourceBill()->select());
    // Puts two rows under the one goods 7: 5 red S, fewer than ordered, and 2 red M, which the
    // order does not have. Blue M is left out, so each kind of difference occurs once.
    Row entry = line("7", "red", "S", 5);
    Row m = Row::object();
    m["0"] = line("7", "red", "M", 2)["detail"][0];
    entry["detail"].push_back(m["0"]);
    Row map = Row::object();
    map["7"] = entry;
    page.goods.setSelectedDatasMapData(map);
    const std::vector<Row> differences = page.sourceBill()->differingRows();
    ASSERT_EQ(differences.size(), 3u);
    // Each pair is the received and then the ordered quantity. The rows of the receipt come first
    // in their own order, followed by the row that only the order has.
    const int expected[3][2] = {{5, 8}, {2, 0}, {0, 3}};
    const char *rows[3][2] = {{"red", "S"}, {"red", "M"}, {"blue", "M"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rowText(differences[size_t(i)], "color_id"), rows[i][0]);
        EXPECT_EQ(rowText(differences[size_t(i)], "size_id"), rows[i][1]);
        EXPECT_EQ(rowInt(differences[size_t(i)], "quantity"), expected[i][0]);
        EXPECT_EQ(rowInt(differences[size_t(i)], "d_quantity"), expected[i][1]);
    }
    // The closing line adds up both columns: 5 + 2 + 0 = 7 received and 8 + 0 + 3 = 11 ordered.
    EXPECT_TRUE(SourceBills::of(QStringLiteral("purchase_inbound"))->link.differenceText(differences).endsWith("合计\t\t\t\t7\t11"));

    // When equality is demanded, even an okay does not save, and the button says 确定 and not 继续保存.
    // The case that does save has to be the last, since a successful save turns the page into a
    // saved receipt that is no longer being edited.
    struct Case {
        const char *name;
        bool mustEqual;
        bool answerOk;
        bool saved;
        const char *okText;
    } cases[] = {
        {"declined", false, false, false, "继续保存"},
        {"must equal", true, true, false, "确定"},
        {"go on", false, true, true, "继续保存"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The page is already open at this point, so the save has to go by the option's current
        // value and not by the one found on opening.
        sandbox().setOption("purchase_inbound_relate_check_equal", c.mustEqual ? json(true) : json());
        dialogs.clear();
        sandbox().clearRequests();
        if (c.answerOk)
            dialogs.script(DialogAnswer::okay());
        run(page, "save");
        ASSERT_EQ(dialogs.calls().size(), 1u);
        EXPECT_EQ(dialogs.calls()[0].title, "收货明细和采购明细不一致");
        EXPECT_EQ(dialogs.calls()[0].okText, QString::fromUtf8(c.okText));
        EXPECT_EQ(sandbox().requests("purchase_inbound.add").size(), c.saved ? 1u : 0u);
    }
    // The requests are cleared in each round, so this is the body of the last case. The link to
    // the order is sent along in spite of the differences.
    const json saved = body("purchase_inbound.add");
    EXPECT_EQ(saved["data"]["purchase_id"], "PO1");
}

TEST_F(PurchaseInboundEditorTest, BarcodesNeedSupplierThenWarehouseAndSendTheSupplierFilter)
{
    struct Case {
        const char *supplier;
        const char *warehouse;
        const char *message;
    } cases[] = {
        {"", "", "选择供应商后才能录入货品"},
        {"", "W1", "选择供应商后才能录入货品"},
        {"P1", "", "选择仓库后才能录入货品"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        PurchaseInboundDetailPageState page;
        open(page, "{}");
        // Emptied only after opening, because an empty supplier or warehouse in a new receipt
        // would be filled from the user's defaults.
        page.dataItem["supplier_id"] = c.supplier;
        page.dataItem["warehouse_id"] = c.warehouse;
        overlay.clear();
        sandbox().clearRequests();
        // If the task does not finish there is no value, and value_or(true) turns that into a
        // failure too. Only a finished task that returned false passes.
        EXPECT_FALSE(runTask(page.goods.inputByBarcode(QStringLiteral("6900001"))).value_or(true));
        EXPECT_EQ(overlay.toasts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_TRUE(sandbox().requests("goods.get_by_barcode").empty());
    }
    // Must be set before the page opens, which derives showNonSupplier from it. The flag then goes
    // out with the barcode, so that the server can limit the goods to the supplier.
    sandbox().setOption("purchase_inbound_select_goods_by_supplier", true);
    PurchaseInboundDetailPageState page;
    open(page, "{}");
    EXPECT_FALSE(page.showNonSupplier);
    runTask(page.goods.inputByBarcode(QStringLiteral("6900001")));
    const json sent = body("goods.get_by_barcode");
    EXPECT_EQ(sent["price_type"], "purchase_inbound");
    EXPECT_EQ(sent["supplier_id"], "P1");
    EXPECT_EQ(sent["show_non_supplier"], false);
    EXPECT_EQ(sent["barcode"], "6900001");
}

TEST_F(PurchaseInboundEditorTest, PrintNamesAndExtra)
{
    PurchaseInboundDetailPageState page;
    open(page, R"({"id": "2"})");
    // The print task is named by the supplier's id, the share title by the supplier's name and the
    // bill's code.
    EXPECT_EQ(page.printTaskName(), "采购收货-P1-2026-12-02");
    EXPECT_EQ(page.shareTitle(), "采购收货/CS0002/织锦面料/2026-12-02");
    page.dataItem["supplier_id"] = "";
    page.dataItem["bill_date"] = "";
    // Empty parts are left out together with their dashes, so the name does not end in "--".
    EXPECT_EQ(page.printTaskName(), "采购收货");
    page.dataItem["supplier_id"] = "P1";
    page.dataItem["bill_date"] = "2026-12-02";
    sandbox().clearRequests();
    run(page, "print");
    const json sent = body("purchase_inbound.print_data");
    ASSERT_TRUE(sent.is_object()) << overlay.toasts().join(',').toStdString();
    EXPECT_EQ(sent["extra"], json::parse(R"({"useUnitPrice": false})"));
    EXPECT_EQ(sent["app_id"], "purchase_inbound");
    EXPECT_EQ(sent["id"], "2");
}

// A goods not yet on the receipt opens its entry panel after "goods.get" with the receipt's
// warehouse stock, supplier and price type (the title's reload asks the same); the panel counts no
// stock and the confirmed entry becomes the bill's line. A failed read opens nothing.
TEST_F(PurchaseInboundEditorTest, TheEntryPanelReadsTheGoodsWithTheReceiptsContextAndItsEntryBecomesTheLine)
{
    sandbox().loadEntity("goods", json::parse(R"([{"id": "8", "code": "A8", "name": "衬衫", "purchase_price": 30,
        "colors": [{"id": "red", "name": "红"}], "sizes": [{"id": "M", "name": "M"}]}])"));
    PurchaseInboundDetailPageState page;
    ASSERT_NO_FATAL_FAILURE(open(page, "{}"));
    ASSERT_TRUE(page.editable);
    // Reset so that the check after the panel can only be met by the confirmed entry, not by
    // something that happened on opening.
    page.dataChanged = false;
    sandbox().clearRequests();
    {
        // The recording panel confirms 6 red M at a price of 28. The goods are loaded with 30, so
        // a line priced at 28 has to come from the panel. The inner scope ends this panel before
        // the second one is made below.
        testsupport::RecordingEntryPanel panel(Row::parse(R"([{"color_id": "red", "size_id": "M", "quantity": 6}])"), 28);
        // The id is given with spaces. Both the request and the key of the new line must use the
        // trimmed "8".
        runTask(page.goods.changeDetailData(QStringLiteral(" 8 ")));
        const json extra = json::parse(R"({"show_stock": true, "warehouse_id": "W1", "price_type": "purchase_inbound", "supplier_id": "P1"})");
        const auto gets = bodies("goods.get");
        ASSERT_EQ(gets.size(), 2u);
        for (const json &g : gets) {
            EXPECT_EQ(g["id"], "8");
            EXPECT_EQ(g["extra"], extra) << g.dump();
        }
        ASSERT_EQ(panel.opened, 1);
        EXPECT_EQ(rowText(panel.shown->goodsItem, "code"), "A8");
        EXPECT_EQ(panel.shown->inputStockType, -1);
        EXPECT_EQ(panel.shown->priceField, "purchase_price");
        EXPECT_EQ(panel.shown->supplierId, "P1");
        // The title's reload is the second of the two reads. Its result is recorded separately
        // from the goods that the panel was opened with.
        ASSERT_TRUE(panel.reloaded.has_value());
        EXPECT_EQ(rowText(*panel.reloaded, "code"), "A8");
        const Row *entry = page.goods.lines().entry(QStringLiteral("8"));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(rowInt(*entry, "price"), 28);
        EXPECT_EQ(page.goods.lines().totals().quantity, 6);
        EXPECT_TRUE(page.dataChanged);
    }

    sandbox::Fault down;
    down.errcode = 1;
    down.errmsg = "读取失败";
    sandbox().setFault(sandbox::Server::Client, "goods.get", down);
    overlay.clear();
    // This panel would confirm an entry if it were opened, so its count of 0 and the missing line
    // together show that the failed read ended the action.
    testsupport::RecordingEntryPanel panel;
    runTask(page.goods.changeDetailData(QStringLiteral("9")));
    sandbox().clearFaults();
    EXPECT_EQ(panel.opened, 0);
    EXPECT_TRUE(overlay.toasts().contains(QStringLiteral("读取失败"))) << overlay.toasts().join(',').toStdString();
    EXPECT_EQ(page.goods.lines().entry(QStringLiteral("9")), nullptr);
}

// The demo as it is set up (no option changed by the test): its 选项设置 offers linking a purchase
// receipt to a purchase order, so the road 采购订单 → 采购收货 works: a new receipt offers 采购单号,
// and the audited order CG0002 of 广州华纺制衣厂 brings its supplier and its 60 pieces.
class PurchaseInboundDemoTest : public BillEditorTest
{
protected:
    void SetUp() override
    {
        startSignedIn();
        // The user has no default supplier here. The supplier name found on a receipt can
        // therefore only come from the order.
        AppUtil::clientUserInfo = Row::parse(R"({"id": "U9", "name": "林一", "default_warehouse_id": "1", "default_warehouse_name": "总仓"})");
        sandbox().clearRequests();
    }
};

TEST_F(PurchaseInboundDemoTest, TheDemoOffersLinkingAReceiptToAPurchaseOrderAndImportsItsLines)
{
    // The options come in groups with the single options under "children". They are gathered into
    // one list, so it does not matter which group an option is in.
    const Row groups = runTask(HttpUtil::apiClientPost(QStringLiteral("option_setting.list")));
    QStringList offered;
    for (const Row &group : groups)
        for (const Row &option : rowValue(group, "children"))
            offered << rowText(option, "id");
    EXPECT_TRUE(offered.contains(QStringLiteral("purchase_inbound_import_mode"))) << offered.join(u',').toStdString();
    EXPECT_TRUE(offered.contains(QStringLiteral("purchase_inbound_relate_import_detail")));

    PurchaseInboundDetailPageState page;
    runTask(page.initState(Row::object()));
    ASSERT_TRUE(waitUntil([&] { return page.optionsRead; }));
    const BillHeaderField orderField = page.headerFields().at(0);
    // The test takes the first header field as the order field. Should the fields be rearranged,
    // it stops here and does not pick something else.
    ASSERT_EQ(orderField.idKey, "purchase_id");
    EXPECT_TRUE(page.headerFieldShown(orderField));
    nav.scriptResult(Row::parse(R"({"id": "2", "code": "CG0002"})"));
    runTask(page.pickHeaderField(orderField));
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].route, "/client_purchase_list");
    EXPECT_EQ(rowText(page.dataItem, "purchase_code"), "CG0002");
    EXPECT_EQ(rowText(page.dataItem, "supplier_name"), "广州华纺制衣厂");
    EXPECT_EQ(page.goods.lines().totals().quantity, 60);
}

// 复制到 on the demo's audited purchase order CG0002 offers the purchase receipt beside the sales
// kinds (the server's list is one for every kind), and the copy opens a receipt of its supplier
// with its 60 pieces, linked to no order.
TEST_F(PurchaseInboundDemoTest, CopyingTheDemosPurchaseOrderOffersThePurchaseReceipt)
{
    PurchaseDetailPageState order;
    runTask(order.initState(Row::parse(R"({"id": "2"})")));
    // The code alone is not enough: the order must also have finished loading before it can be
    // copied.
    ASSERT_TRUE(waitUntil([&] { return rowText(order.dataItem, "code") == "CG0002" && !order.loading; }));
    Rows offered;
    std::optional<Row> answer;
    // Answers in place of the dialog. It remembers all the targets offered and chooses the
    // purchase receipt; if that is not among them the answer stays empty, and the assertion after
    // the copy prints what was offered. The locals captured by reference outlive the call, as
    // runTask waits for the copy before the test goes on.
    order.goods.copyTargetChooser = [&](Rows targets) -> QCoro::Task<std::optional<Row>> {
        offered = targets;
        for (const Row &t : targets)
            if (rowText(t, "id") == "purchase_inbound")
                answer = t;
        co_return answer;
    };
    runTask(order.goods.doCopy());
    ASSERT_TRUE(answer.has_value()) << Row(offered).dump();
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].route, "/client_purchase_inbound_detail");

    PurchaseInboundDetailPageState receipt;
    // Passes on exactly the arguments the copy gave to the navigator. That way both sides of the
    // handover are checked together: what the order sends and what the receipt understands.
    runTask(receipt.initState(nav.calls()[0].args));
    ASSERT_TRUE(waitUntil([&] { return receipt.optionsRead && receipt.editable; }));
    EXPECT_EQ(rowText(receipt.dataItem, "supplier_name"), "广州华纺制衣厂");
    // Copying is not linking. The supplier and the 60 pieces are taken over, but the receipt does
    // not count as a delivery against the order.
    EXPECT_TRUE(rowText(receipt.dataItem, "purchase_id").isEmpty());
    EXPECT_EQ(receipt.goods.lines().totals().quantity, 60);
}

TEST_F(PurchaseInboundEditorTest, ThePickerIsHandedTheBillsWholeArguments)
{
    PurchaseInboundDetailPageState page;
    openNew(page);
    // The discount 0.85 is that of the user's default supplier, which this receipt has taken over.
    // With no option set, goods of other suppliers are shown as well, the opposite of what the
    // barcode test gets after setting the option.
    EXPECT_EQ(pickerArgsHandedBy(page, nav), pickerArgsByKey(R"({"billId": "", "discount": 0.85, "inputStockType": -1, "openType": 1, "priceEditable": true,
        "priceField": "purchase_price", "priceFields": ["unit_price", "purchase_price", "last_purchase_price"],
        "priceType": "purchase_inbound", "showNonSupplier": true, "showStock": false, "stockFilterType": "", "supplierId": "P1",
        "warehouseId": "W1"})"));
}
