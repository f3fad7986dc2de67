// The purchase receipt and return editors opened for a purchase order ({purchase_id,
// purchase_code}, as the purchase module's order list opens them): the order is read and taken
// over (its supplier, its goods by the import option; the receipt also links it), once only, and
// a failed read leaves the new bill as it was.
#include "common/bill_editor_test_helpers.h"
#include "pages/client/bill/purchase_inbound/purchase_inbound_detail_page.h"
#include "pages/client/bill/purchase_inbound/purchase_outbound_return_detail_page.h"
#include "utils/debounce.h"
#include "utils/messages/sounds.h"
#include "utils/session/app_util.h"

#include <functional>
#include <memory>

using testsupport::runTask;
using testsupport::waitUntil;
using json = sandbox::json;

namespace {

// Two audited orders of other suppliers than the user's default one.
const char *const kOrders = R"({"extra": {"code_prefix": "CG"}, "rows": [
    {"id": "PO1", "code": "CG0001", "state": 1, "supplier_id": "P2", "supplier_code": "S02", "supplier_name": "远山制衣",
     "sizes": [{"id": "G1", "sizes": ["S", "M"]}], "size_count": 2,
     "detail": [{"id": " 7 ", "code": "A7", "price": 20, "unit_price": 40,
                 "detail": [{"color_id": "red", "color_name": "红", "size_id": "S", "quantity": 8},
                            {"color_id": "blue", "color_name": "蓝", "size_id": "M", "quantity": 3}]}]},
    {"id": "PO2", "code": "CG0002", "state": 1, "supplier_id": "P3", "supplier_code": "S03", "supplier_name": "锦程服饰",
     "detail": [{"id": "9", "code": "A9", "price": 30, "detail": [{"color_id": "red", "size_id": "M", "quantity": 2}]}]}]})";

enum class Kind { Receipt, Return };

// Both editors are handed out through their common base, so one body of checks can run on either.
// It is the page's state alone, with no widget around it.
std::unique_ptr<BillCommonMixinEx> makePage(Kind kind)
{
    if (kind == Kind::Receipt)
        return std::make_unique<PurchaseInboundDetailPageState>();
    return std::make_unique<PurchaseOutboundReturnDetailPageState>();
}

} // namespace

class PurchaseOrderStartTest : public BillEditorTest
{
protected:
    void SetUp() override
    {
        startSignedIn();
        ASSERT_NO_FATAL_FAILURE(loadBills("purchase", kOrders));
        // Cleared so that no value already in the sandbox decides the outcome; each test then sets
        // the import option it needs.
        unsetOptions({"purchase_inbound_import_mode", "purchase_inbound_select_goods_by_supplier",
                      "purchase_inbound_relate_import_detail", "purchase_inbound_relate_check_equal",
                      "purchase_outbound_return_select_goods_by_supplier"});
        sandbox().setOption("purchase_outbound_return_input_stock_type", "stock");
        // The default supplier P1 is neither order's supplier, so the checks can tell whether the
        // order's supplier replaced it or the default stayed.
        AppUtil::clientUserInfo = Row::parse(R"({"id": "U9", "name": "林一", "default_warehouse_id": "W1", "default_warehouse_name": "总仓",
            "default_supplier_id": "P1", "default_supplier_name": "织锦面料"})");
        sandbox().clearRequests();
    }
};

TEST_F(PurchaseOrderStartTest, ANewBillForAnOrderTakesItsSupplierAndByOptionItsGoods)
{
    // PO1 holds 8 red S and 3 blue M, hence 11 pieces when goods are imported and 0 when they are
    // not. The request differs by kind: the receipt adds an "extra" that says what the order is
    // read for, the return sends the id alone.
    struct Case {
        const char *name;
        Kind kind;
        const char *order;
        bool importDetail;
        const char *getBody;    // what "purchase.get" is asked
        const char *supplierId; // the order's
        const char *purchaseCode; // the receipt's link (the return keeps none)
        int quantity;
    } cases[] = {
        {"receipt with goods", Kind::Receipt, "PO1", true,
         R"({"id": "PO1", "extra": {"for": "purchase_inbound", "exclude_purchase_inbound_id": ""}})", "P2", "CG0001", 11},
        {"receipt without goods", Kind::Receipt, "PO2", false,
         R"({"id": "PO2", "extra": {"for": "purchase_inbound", "exclude_purchase_inbound_id": ""}})", "P3", "CG0002", 0},
        {"return with goods", Kind::Return, "PO1", true, R"({"id": "PO1"})", "P2", "", 11},
        {"return without goods", Kind::Return, "PO2", false, R"({"id": "PO2"})", "P3", "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // This one option decides for both editors, the return included, although its name speaks
        // of the receipt.
        sandbox().setOption("purchase_inbound_relate_import_detail", c.importDetail ? json(true) : json());
        // Emptied in every round, so the count of one read below belongs to this page alone.
        sandbox().clearRequests();
        auto page = makePage(c.kind);
        Row args = Row::object();
        args["purchase_id"] = c.order;
        // Compared through std::string, because == on two char pointers would compare addresses
        // and not text.
        args["purchase_code"] = c.order == std::string("PO1") ? "CG0001" : "CG0002";
        runTask(page->initState(args));
        ASSERT_TRUE(waitUntil([&] { return page->editable && !page->loading; }));
        const auto gets = bodies("purchase.get");
        ASSERT_EQ(gets.size(), 1u);
        EXPECT_EQ(gets[0], json::parse(c.getBody));
        EXPECT_EQ(rowText(page->dataItem, "supplier_id"), c.supplierId);
        EXPECT_EQ(rowText(page->dataItem, "supplier_code"), c.order == std::string("PO1") ? "S02" : "S03");
        EXPECT_FALSE(rowText(page->dataItem, "supplier_name").isEmpty());
        EXPECT_EQ(rowText(page->dataItem, "purchase_code"), c.purchaseCode);
        EXPECT_EQ(rowText(page->dataItem, "purchase_id"), *c.purchaseCode ? c.order : "");
        // The user's warehouse stays; the bill counts as changed.
        EXPECT_EQ(rowText(page->dataItem, "warehouse_id"), "W1");
        EXPECT_TRUE(page->dataChanged);
        EXPECT_EQ(page->goods.lines().totals().quantity, c.quantity);
        if (c.quantity > 0) {
            EXPECT_NE(page->goods.lines().entry(QStringLiteral("7")), nullptr) << "goods ids come trimmed";
        }

        // The receipt's 新增 opens a fresh page; the return's starts the next return on this
        // page: a plain one, the order is not read again.
        if (c.kind != Kind::Return)
            continue;
        // Earlier rounds may have run the same action moments ago. Without the reset, the debounce
        // could swallow this one as a repeated press.
        Util::debounceReset();
        ASSERT_TRUE(runTask(page->runAction(QStringLiteral("add"))));
        ASSERT_TRUE(waitUntil([&] { return page->editable && !page->loading; }));
        // Still the one read from opening the page: the next return has forgotten its order, and
        // the lines below find the user's default supplier back and no goods.
        EXPECT_EQ(bodies("purchase.get").size(), 1u);
        EXPECT_EQ(rowText(page->dataItem, "supplier_id"), "P1");
        EXPECT_TRUE(rowText(page->dataItem, "purchase_id").isEmpty());
        EXPECT_EQ(page->goods.lines().totals().quantity, 0);
    }
}

TEST_F(PurchaseOrderStartTest, AFailedOrderReadLeavesTheNewBillAsItWas)
{
    // The fault applies to purchase.get alone, so the other requests of a new bill are still
    // answered and the page can become editable.
    sandbox::Fault down;
    down.errcode = 1;
    down.errmsg = "采购单读取失败";
    sandbox().setFault(sandbox::Server::Client, "purchase.get", down);
    // With the import switched on, the empty goods at the end come from the failed read and not
    // from the option.
    sandbox().setOption("purchase_inbound_relate_import_detail", json(true));
    for (const Kind kind : {Kind::Receipt, Kind::Return}) {
        SCOPED_TRACE(kind == Kind::Receipt ? "receipt" : "return");
        // Without this, the second kind could pass on the toast left by the first.
        overlay.clear();
        auto page = makePage(kind);
        runTask(page->initState(Row::parse(R"({"purchase_id": "PO1", "purchase_code": "CG0001"})")));
        ASSERT_TRUE(waitUntil([&] { return page->editable && !page->loading; }));
        EXPECT_TRUE(overlay.toasts().contains("采购单读取失败"));
        EXPECT_EQ(rowText(page->dataItem, "supplier_id"), "P1");
        // The route did name the order, yet neither its id nor its code is on the bill: the link
        // is taken over only with an order that was read.
        EXPECT_TRUE(rowText(page->dataItem, "purchase_id").isEmpty());
        EXPECT_TRUE(rowText(page->dataItem, "purchase_code").isEmpty());
        EXPECT_EQ(page->goods.lines().totals().quantity, 0);
    }
}
