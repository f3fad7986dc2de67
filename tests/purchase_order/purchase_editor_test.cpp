// The purchase order editor against the sandbox: opening (presets, copy, defaults), the exact
// save bodies of add then set, the save refusals, audit, delete and finish with their questions
// and bodies, who may finish, goods lookups (the supplier first, the price type, the barcode
// goods fetched once), printing and its texts.
#include "common/bill_editor_test_helpers.h"
#include "pages/client/bill/purchase/purchase_detail_page.h"
#include "utils/debounce.h"
#include "utils/messages/sounds.h"
#include "utils/session/app_util.h"

#include <map>
#include "common/json_text.h"

using testsupport::jsonRow;

using testsupport::runTask;
using json = sandbox::json;

namespace {

// One order per stage: 1 is a draft, 2 is audited, 3 is audited and finished. Order 1 also holds
// the awkward data: a goods id with blanks around it (" 7 ") and a size row of quantity 0, which
// the save tests expect to be kept and dropped respectively.
const char *const kOrders = R"({
    "extra": {"code_prefix": "CG"},
    "rows": [
        {"id": "1", "code": "CG0001", "state": 0, "bill_date": "2026-12-01", "supplier_id": "P1", "supplier_name": "织锦面料",
         "manual_code": "HT-77", "remark": "年前交货", "cuser_name": "林一",
         "detail": [{"id": " 7 ", "code": "A7", "price": 25, "unit_price": 40, "delivery_date": "2027-01-10", "remark": "先发红色",
                     "detail": [{"color_id": "red", "color_name": "红", "size_id": "M", "quantity": 4},
                                {"color_id": "red", "color_name": "红", "size_id": "S", "quantity": 0}]}]},
        {"id": "2", "code": "CG0002", "state": 1, "bill_date": "2026-12-02", "supplier_id": "P1", "supplier_name": "织锦面料",
         "detail": [{"id": "7", "code": "A7", "price": 25, "detail": [{"color_id": "red", "size_id": "M", "quantity": 4}]}]},
        {"id": "3", "code": "CG0003", "state": 1, "finished": 1, "supplier_id": "P1", "supplier_name": "织锦面料",
         "detail": [{"id": "7", "code": "A7", "price": 25, "detail": [{"color_id": "red", "size_id": "M", "quantity": 4}]}]}
    ]})";

// Expected bill dates are built from this literal, so the tests hold while the application's
// current date is 2026-12-17.
QString today() { return QStringLiteral("2026-12-17"); }

// Builds a goods map with a single entry, keyed by the goods id and holding one colour and size
// row. Tests merge several with update(), which replaces an entry of the same key instead of
// adding quantities.
Row oneLine(const char *goodsId, double quantity, double price)
{
    Row m = Row::object();
    m[goodsId] = json::parse(R"({"code": "B1", "size_count": 1, "sizes": [{"id": "S", "group_id": "G1"}], "unit_price": 15,
        "detail": [{"color_id": "blue", "color_name": "蓝", "size_id": "S"}]})");
    m[goodsId]["id"] = goodsId;
    m[goodsId]["price"] = price;
    // The quantity stays a double, so fractions and negative numbers reach the page untouched and
    // the save has to deal with them.
    m[goodsId]["detail"][0]["quantity"] = quantity;
    return m;
}

} // namespace

// Drives the page state directly, without widgets: a test opens a new or saved order, runs an
// action by name and then compares the recorded request bodies, toasts and navigation calls. SetUp
// loads the three orders and grants all rights; tests about rights or options override these
// afterwards.
class PurchaseEditorTest : public BillEditorTest
{
protected:
    void SetUp() override
    {
        startSignedIn();
        ASSERT_NO_FATAL_FAILURE(loadBills("purchase", kOrders));
        // Order 1 is a draft, so the print option starts unset and the printing test switches it
        // on itself.
        unsetOptions({"print_must_audit"});
        grantAll("app_purchase_detail");
        // Drops the requests made while preparing, so that request checks start from an empty
        // record.
        sandbox().clearRequests();
    }

    // Presets a supplier by default because goods cannot be entered without one; pass "{}" to test
    // that case. The helper returns void because ASSERT macros need it.
    void openNew(PurchaseDetailPageState &page, const char *args = R"({"supplier_id": "P1", "supplier_name": "织锦面料"})")
    {
        runTask(page.initState(jsonRow(args)));
        ASSERT_TRUE(page.editable);
    }
    // Hands over the id alone, so the record has to come from the sandbox. The id check stops a
    // failed load from passing as an empty order.
    void openSaved(PurchaseDetailPageState &page, const char *id)
    {
        Row a = Row::object();
        a["id"] = id;
        runTask(page.initState(a));
        ASSERT_EQ(rowText(page.dataItem, "id"), QString::fromLatin1(id));
    }
};

// Each case opens a page from different arguments and compares the record and the number of lines.
// In the copy case supplier_id P9 is given next to a copied bill of P1, and P1 must win.
TEST_F(PurchaseEditorTest, ANewOrderStartsFromItsPresetsOrACopyDatedToday)
{
    struct Case {
        const char *name;
        const char *args;
        const char *expected; // the new order's record
        int lines;
    } cases[] = {
        {"nothing", "{}", R"({"bill_date": "TODAY"})", 0},
        {"supplier", R"({"supplier_id": "P2", "supplier_name": "远山制衣"})",
         R"({"supplier_id": "P2", "supplier_name": "远山制衣", "bill_date": "TODAY"})", 0},
        {"supplier without a name", R"({"supplier_id": "P2"})", R"({"supplier_id": "P2", "supplier_name": "", "bill_date": "TODAY"})", 0},
        // A copy keeps the other bill's supplier, manual code and goods; its id, code and state
        // stay behind, its date is today's; the presets are not read.
        {"copy",
         R"({"supplier_id": "P9", "dataItem": {"id": "55", "code": "XS0055", "state": 1, "bill_date": "2026-01-01",
             "supplier_id": "P1", "supplier_name": "织锦面料", "manual_code": "M1"},
             "selectedDatasMap": {"9": {"id": "9", "code": "B1", "price": 30, "detail": [{"color_id": "blue", "size_id": "S", "quantity": 3}]}}})",
         R"({"supplier_id": "P1", "supplier_name": "织锦面料", "manual_code": "M1", "bill_date": "TODAY"})", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PurchaseDetailPageState page;
        runTask(page.initState(jsonRow(c.args)));
        EXPECT_TRUE(page.editable);
        EXPECT_TRUE(page.id.isEmpty());
        std::string expected = c.expected;
        // Each expected record has to contain TODAY: without it find() returns npos and replace()
        // throws std::out_of_range.
        expected.replace(expected.find("TODAY"), 5, today().toStdString());
        // Compared key by key: the record's key order is not the point.
        std::map<std::string, std::string> shown, wanted;
        // The values are compared as dumped JSON, so a number and a string of the same digits
        // differ. The goods detail is left out here and covered by the line count below.
        for (const auto &[key, value] : page.dataItem.items())
            if (key != "detail")
                shown[key] = value.dump();
        const json want = json::parse(expected);
        for (const auto &[key, value] : want.items())
            wanted[key] = value.dump();
        EXPECT_EQ(shown, wanted);
        EXPECT_EQ(page.goods.lines().size(), c.lines);
    }
    // Nothing else is preset: no user default, no option is read.
    for (const auto &r : sandbox().requests()) {
        EXPECT_NE(r.method, "option_setting.get");
        EXPECT_NE(r.method, "user.get");
    }
}

// Follows one order through add, reload, edit and set, then saves a loaded order unchanged. Whole
// bodies are compared, so an extra or missing key fails too.
TEST_F(PurchaseEditorTest, SaveBodiesAreExactAddThenSet)
{
    PurchaseDetailPageState page;
    openNew(page);
    Row lines = oneLine("9", 2.9, 50);  // 2.9 goes as 2
    lines.update(oneLine("10", 0, 30)); // a goods whose rows are all 0 is not sent
    lines.update(oneLine("11", -2, 8)); // a negative quantity is sent
    lines["9"]["delivery_date"] = "2027-02-01";
    // The lines go in before the remark is set, since the remark belongs to the existing line of
    // goods 9.
    page.goods.setSelectedDatasMapData(lines);
    page.goods.setBillGoodsRemarkContent(QStringLiteral("9"), QStringLiteral(" 加急 "));
    page.headerTextEdited(QStringLiteral("manual_code"), QStringLiteral("  HT-01 "));
    page.dataItem["remark"] = "  节前送达 ";
    ASSERT_TRUE(run(page, "save"));
    // Of three goods two are sent: 9 with 2.9 cut to 2, and 11 with -2, while 10 is dropped for
    // its 0. The line remark keeps its blanks, but the manual code and the bill remark are
    // trimmed. The fields array also fixes the order of the names.
    EXPECT_EQ(body("purchase.add"), json::parse(R"({"appkey": "corvane",
        "fields": ["supplier_id", "bill_date", "manual_code", "detail", "remark"],
        "data": {"supplier_id": "P1", "bill_date": ")" + today().toStdString() + R"(", "manual_code": "HT-01",
                 "detail": [{"goods_id": "9", "price": 50.0, "unit_price": 15, "discount": null, "delivery_date": "2027-02-01",
                             "remark": " 加急 ", "detail": [{"color_id": "blue", "size_id": "S", "quantity": 2}]},
                            {"goods_id": "11", "price": 8.0, "unit_price": 15, "discount": null, "delivery_date": null,
                             "remark": "", "detail": [{"color_id": "blue", "size_id": "S", "quantity": -2}]}],
                 "remark": "节前送达"}})"));
    // The reply's id and code; the order is shown as saved, loaded again.
    EXPECT_FALSE(page.id.isEmpty());
    EXPECT_EQ(rowText(page.dataItem, "code").left(2), "CG");
    EXPECT_FALSE(page.editable);
    EXPECT_FALSE(page.dataChanged);

    // The second save of the same order is a set with its id.
    ASSERT_TRUE(run(page, "edit"));
    // A manual code of blanks is trimmed to an empty string and still sent, so clearing the field
    // reaches the server.
    page.headerTextEdited(QStringLiteral("manual_code"), QStringLiteral("   "));
    // The first save left a purchase.add in the record, so it is cleared before checking that the
    // second save posts none.
    sandbox().clearRequests();
    ASSERT_TRUE(run(page, "save"));
    EXPECT_TRUE(sandbox().requests("purchase.add").empty());
    const json set = body("purchase.set");
    EXPECT_EQ(set["id"], page.id.toStdString());
    EXPECT_EQ(set["data"]["manual_code"], "") << "blanks only";

    // A loaded order sends its line as loaded: the zero row left out, the line's remark as it came.
    PurchaseDetailPageState saved;
    openSaved(saved, "1");
    ASSERT_TRUE(run(saved, "edit"));
    sandbox().clearRequests();
    ASSERT_TRUE(run(saved, "save"));
    // The goods id goes back as " 7 " with its blanks, and size S with quantity 0 is missing,
    // which leaves the one row of size M.
    EXPECT_EQ(body("purchase.set")["data"]["detail"], json::parse(R"([{"goods_id": " 7 ", "price": 25, "unit_price": 40,
        "discount": null, "delivery_date": "2027-01-10", "remark": "先发红色",
        "detail": [{"color_id": "red", "size_id": "M", "quantity": 4}]}])"));
    EXPECT_EQ(body("purchase.set")["data"]["manual_code"], "HT-77");
}

// Refusals come in two layers: the page stops an order without sendable goods before any request,
// and the server may reject one that was sent. In both the order has to stay editable so that the
// user can correct it and save again.
TEST_F(PurchaseEditorTest, SaveRefusalsAndAFailedSaveKeepEverything)
{
    struct Case {
        const char *name;
        int lines;       // 0: none; 1: one line of quantity `quantity`
        double quantity;
        const char *message;
    } cases[] = {
        {"no lines", 0, 0, "没有明细数据，不能保存"},
        {"only zero rows", 1, 0, "货品明细不能为空"},
        {"a fraction below one", 1, 0.5, "货品明细不能为空"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PurchaseDetailPageState page;
        openNew(page);
        if (c.lines)
            page.goods.setSelectedDatasMapData(oneLine("9", c.quantity, 50));
        overlay.clear();
        sandbox().clearRequests();
        run(page, "save");
        // The whole toast list is compared, so a second message would fail as well; this is why
        // the overlay is cleared just before the save.
        EXPECT_EQ(overlay.toasts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_TRUE(sandbox().requests("purchase.add").empty());
        EXPECT_TRUE(page.editable);
    }
    // The server refuses: the text is shown, the order stays new and editable with its goods.
    PurchaseDetailPageState page;
    openNew(page);
    page.goods.setSelectedDatasMapData(oneLine("9", 2, 50));
    sandbox::Fault refused;
    refused.errcode = 1;
    refused.errmsg = "供应商已停用";
    // The fault is tied to purchase.add on the client server, so the save passes the page's own
    // checks and fails at the request.
    sandbox().setFault(sandbox::Server::Client, "purchase.add", refused);
    dialogs.clear();
    overlay.clear();
    run(page, "save");
    // The test accepts the server's text in a toast or in a dialog, so both are gathered before
    // searching.
    QStringList shown = overlay.toasts();
    for (const auto &d : dialogs.calls())
        shown << d.text;
    EXPECT_TRUE(shown.join(QLatin1Char('|')).contains(QStringLiteral("供应商已停用"))) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(page.editable);
    EXPECT_TRUE(page.id.isEmpty());
    EXPECT_EQ(page.goods.lines().size(), 1);
}

// A row gives the action, the order it runs on, the question, the method and the exact body.
// Finish runs on order 2 because it needs an audited order, while audit and delete need the draft.
TEST_F(PurchaseEditorTest, AuditDeleteAndFinishAskThenPostTheirBodies)
{
    checkActionsAskThenPost<PurchaseDetailPageState>({
        {"audit", "1", "确定要审核[CG0001]吗？", "purchase.state", R"({"id": "1", "state": 1})"},
        {"delete", "1", "确定要删除[CG0001]吗？", "purchase.del", R"({"id": "1"})"},
        {"finish", "2", "确定要把当前单据设置为完成吗？", "purchase.finish", R"({"id": "2", "finish": true})"},
    }, "purchase", kOrders, [this](PurchaseDetailPageState &page, const char *id) { openSaved(page, id); });
}

// A button needs both the right stage and the right permission. Edit, delete and audit belong to a
// draft and need set, del and state1; finish belongs to an audited, unfinished order and needs
// finish1. isadmin stands in for each of these rights but does not lift the stage: order 3 offers
// nothing even to an admin.
TEST_F(PurchaseEditorTest, DraftButtonsAndFinishFollowStateAndRights)
{
    struct Case {
        const char *id;
        const char *perms;
        bool edit, del, audit, finish;
    } cases[] = {
        {"1", R"({"isadmin": true})", true, true, true, false},
        {"1", R"({"set": true})", true, false, false, false},
        {"1", R"({"set": "1", "del": true, "state1": true})", false, true, true, false}, // "1" is not true
        {"2", R"({"isadmin": true})", false, false, false, true},
        {"2", R"({"finish1": true})", false, false, false, true},
        {"2", R"({"state1": true})", false, false, false, false},
        {"3", R"({"isadmin": true})", false, false, false, false}, // finished (1)
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.id) + c.perms);
        // Rights are set before the page is opened, and a new page is used per case, so nothing
        // carries over from the previous one.
        sandbox().setPerm("app_purchase_detail", json::parse(c.perms));
        PurchaseDetailPageState page;
        openSaved(page, c.id);
        EXPECT_EQ(page.canEdit(), c.edit);
        EXPECT_EQ(page.canDel(), c.del);
        EXPECT_EQ(page.canAudit(), c.audit);
        EXPECT_EQ(page.canFinish(), c.finish);
    }
}

// First both ways of adding goods are tried without a supplier and must stop before any request or
// navigation; then the same page gets a supplier and the scans go through.
TEST_F(PurchaseEditorTest, GoodsNeedASupplierAndLookupsCarryThePurchasePriceType)
{
    PurchaseDetailPageState page;
    openNew(page, "{}");
    overlay.clear();
    EXPECT_EQ(runTask(page.goods.inputByBarcode(QStringLiteral("690001"))), std::optional<bool>(false));
    runTask(page.selectAddGoods());
    // The message appears twice because the scan and the picker each refuse once.
    EXPECT_EQ(overlay.toasts(), (QStringList{"选择供应商后才能录入货品", "选择供应商后才能录入货品"}));
    EXPECT_TRUE(sandbox().requests("goods.get_by_barcode").empty());
    EXPECT_TRUE(nav.calls().empty());

    // Writing the supplier into the record is enough: the lookup filter takes it from there, so no
    // reopening is needed.
    page.dataItem["supplier_id"] = "P1";
    EXPECT_EQ(page.inputExtraFilter(), json::parse(R"({"price_type": "purchase", "supplier_id": "P1"})"));
    sandbox().setConfig("goods.get_by_barcode", json::parse(R"({"id": "9", "name": "卫衣", "code": "B9", "purchase_price": 66,
        "price": 66, "color_id": "blue", "color_name": "蓝", "size_id": "M", "size_name": "M"})"));
    // The goods' record: its sizes place the scanned pieces in the sizes-across grid.
    sandbox().setConfig("goods.get", json::parse(R"({"id": "9", "code": "B9", "name": "卫衣", "price": 66, "size_count": 2,
        "sizes": [{"id": "S", "group_id": "G1"}, {"id": "M", "group_id": "G1"}], "colors": [{"id": "blue", "name": "蓝"}]})"));
    sandbox().clearRequests();
    EXPECT_EQ(runTask(page.goods.inputByBarcode(QStringLiteral("690001"))), std::optional<bool>(true));
    // Scanning the same barcode again raises the existing row from 1 to 2. The barcode is looked
    // up again, but the goods record already fetched is reused.
    EXPECT_EQ(runTask(page.goods.inputByBarcode(QStringLiteral("690001"))), std::optional<bool>(true));
    EXPECT_EQ(body("goods.get_by_barcode"), json::parse(R"({"price_type": "purchase", "supplier_id": "P1", "barcode": "690001"})"));
    ASSERT_EQ(sandbox().requests("goods.get").size(), 1u) << "fetched once per goods";
    // bill_id is empty because the order has not been saved and has no id yet.
    EXPECT_EQ(body("goods.get"), json::parse(R"({"id": "9", "extra": {"supplier_id": "P1", "price_type": "purchase", "bill_id": ""}})"));
    EXPECT_EQ(page.goods.totalDatas().quantity, 2) << "one row of quantity 2";
    const Row *entry = page.goods.lines().entry(QStringLiteral("9"));
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->contains("sizes"));
    EXPECT_EQ(rowText(*entry, "delivery_date"), "");
}

// Order 1 shows the refusal and order 2 the request, with the same option on. The task names are
// then checked on bare records.
TEST_F(PurchaseEditorTest, PrintingRefusesADraftByTheOptionAndNamesItsTask)
{
    sandbox().setConfig("purchase.print_data", json::parse(R"({"text": "采购单"})"));
    sandbox().setConfig("print_setting.get", json::parse(R"({"id": "purchase", "name": "采购单", "printer_cmd": "esc",
        "paper_width": 80, "copies": 1})"));
    PurchaseDetailPageState draft;
    openSaved(draft, "1");
    EXPECT_EQ(draft.shareTitle(), "采购/CG0001/织锦面料/2026-12-01");
    // The option is switched on after the draft was opened, so the refusal depends on its value at
    // the time of printing.
    sandbox().setOption("print_must_audit", "1");
    run(draft, "print");
    EXPECT_TRUE(overlay.toasts().contains("请先审核单据后再打印"));
    EXPECT_TRUE(sandbox().requests("purchase.print_data").empty());

    // The option is still on here; the audited order passes it and the request is posted.
    PurchaseDetailPageState audited;
    openSaved(audited, "2");
    sandbox().clearRequests();
    run(audited, "print");
    const json print = body("purchase.print_data");
    ASSERT_TRUE(print.is_object()) << overlay.toasts().join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(print["id"], "2");
    EXPECT_EQ(print["app_id"], "purchase");
    EXPECT_EQ(print["mode"], 1);
    EXPECT_EQ(print["extra"], json::parse(R"({"useUnitPrice": false})"));

    // The task name joins the title, the supplier id and the bill date with hyphens and leaves out
    // a part that is missing, so no double hyphen appears. The supplier's name is not used: the
    // second case gives P1.
    struct NameCase {
        const char *record;
        const char *task;
    } names[] = {
        {R"({})", "采购单"},
        {R"({"supplier_id": "P1", "supplier_name": "织锦面料"})", "采购单-P1"},
        {R"({"supplier_id": "P1", "bill_date": "2026-12-01"})", "采购单-P1-2026-12-01"},
        {R"({"bill_date": "2026-12-01"})", "采购单-2026-12-01"},
    };
    for (const NameCase &n : names) {
        PurchaseDetailPageState bare;
        // The record is set directly, without initState, so the name can depend on nothing loaded.
        bare.dataItem = jsonRow(n.record);
        EXPECT_EQ(bare.printTaskName(), QString::fromUtf8(n.task)) << n.record;
    }
}

// The picker and the entry panel over the order's lines: purchase prices, the supplier, no stock
// and no discount, and a delivery date per line in both.
TEST_F(PurchaseEditorTest, PickerAndEntryPanelOfferPurchasePricesAndADeliveryDate)
{
    PurchaseDetailPageState page;
    openNew(page);
    page.goods.setSelectedDatasMapData(oneLine("9", 2, 30));
    page.dataChanged = false;
    // The scripted answer repeats goods 9 and adds goods 10 with 5 pieces. As the answer replaces
    // the order's map, the total becomes 2 + 5 = 7; adding it to the old lines would give 9.
    Row picked = oneLine("9", 2, 30);
    picked.update(oneLine("10", 5, 12));
    nav.scriptResult(picked);
    runTask(page.selectAddGoods());
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].route, "/client_bill_select_goods");
    Row expected = Row::object();
    expected["selectedDatasMap"] = oneLine("9", 2, 30);
    expected.update(jsonRow(R"({"priceField": "purchase_price", "priceFields": ["unit_price", "purchase_price"], "priceEditable": true,
        "supplierId": "P1", "priceType": "purchase", "showStock": false, "openType": 1, "inputStockType": -1, "billId": "",
        "showDeliveryDate": true, "stockFilterType": ""})"));
    // The lines the picker was handed carry what the goods store adds; compare the keys we send.
    Row sent = nav.calls()[0].args;
    ASSERT_TRUE(sent.contains("selectedDatasMap"));
    EXPECT_TRUE(sent["selectedDatasMap"].contains("9"));
    // The two maps are made equal so that the next comparison covers the other arguments exactly,
    // including any extra key.
    sent["selectedDatasMap"] = expected["selectedDatasMap"];
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(page.goods.totalDatas().quantity, 7) << "the picked map is the order's goods now";

    // The panel: the goods read with the order's lookup, the delivery date offered; its answer is
    // the line now.
    sandbox().setRows("goods", json::parse(R"([{"id": "10", "code": "B10", "name": "卫衣", "purchase_price": 12,
        "colors": [{"id": "blue", "name": "蓝"}], "sizes": [{"id": "S", "name": "S", "group_id": "G1"}], "size_count": 1}])"));
    // Filled by the handler below when the panel is opened; if it is still empty afterwards, the
    // panel was never asked for.
    std::optional<GoodsEntryPanelArgs> seen;
    // Stands in for the panel: it records its arguments and answers with the same line, changed to
    // 8 pieces and given a delivery date. The arguments are taken by value, so the coroutine owns
    // its copy.
    GoodsEntryPanel::install([&seen](GoodsEntryPanelArgs a) -> QCoro::Task<std::optional<Row>> {
        seen = a;
        Row entry = a.goodsItem;
        entry["detail"][0]["quantity"] = 8;
        entry["delivery_date"] = "2027-02-01";
        co_return entry;
    });
    // Reset so that the last check proves the panel's answer marks the order as changed, not the
    // picking before it.
    page.dataChanged = false;
    sandbox().clearRequests();
    // The id is passed with blanks around it on purpose: the request must carry "10", and the line
    // stored under "10" must be the one updated.
    runTask(page.goods.changeDetailData(QStringLiteral(" 10 ")));
    // The handler refers to the local variable seen, so it is removed before the test ends and
    // cannot run for a later one.
    GoodsEntryPanel::install({});
    ASSERT_TRUE(seen);
    EXPECT_EQ(body("goods.get"), json::parse(R"({"id": "10", "extra": {"supplier_id": "P1", "price_type": "purchase", "bill_id": ""}})"));
    EXPECT_EQ(seen->priceField, "purchase_price");
    EXPECT_EQ(seen->priceFields, (QStringList{"unit_price", "purchase_price"}));
    EXPECT_TRUE(seen->showDeliveryDate);
    EXPECT_TRUE(seen->priceEditable);
    EXPECT_EQ(seen->supplierId, "P1");
    EXPECT_EQ(seen->inputStockType, -1);
    EXPECT_FALSE(seen->discount.has_value());
    EXPECT_EQ(rowText(seen->goodsItem, "name"), "卫衣");
    // The panel is handed the line as it stood, with 5 pieces, before its own answer of 8 replaces
    // it.
    EXPECT_EQ(rowValue(seen->goodsItem, "detail")[0]["quantity"], 5);
    // Goods 9 keeps its 2 pieces and goods 10 goes from 5 to 8, which makes 10.
    EXPECT_EQ(page.goods.totalDatas().quantity, 10);
    EXPECT_EQ(rowText(*page.goods.lines().entry(QStringLiteral("10")), "delivery_date"), "2027-02-01");
    EXPECT_TRUE(page.dataChanged);
}
