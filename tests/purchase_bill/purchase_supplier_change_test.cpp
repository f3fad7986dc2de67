// Another supplier picked on a purchase receipt taken from no order and on a purchase return
// leaves the goods lines and their prices as they are: nothing is read, nothing asked, and the
// bill saves the new supplier with the price it had (25).
#include "common/bill_editor_test_helpers.h"
#include "pages/client/bill/purchase_inbound/purchase_inbound_detail_page.h"
#include "pages/client/bill/purchase_inbound/purchase_outbound_return_detail_page.h"
#include "utils/session/app_util.h"

#include <QAbstractButton>
#include <QTest>

using json = sandbox::json;

namespace {

// Supplier 1 and a price of 25 are the starting point: the test picks supplier 2 and expects 25 to
// remain. State 0 makes the bill a draft, which can still be edited.
const char *const kDraftRow = R"({"rows": [{"id": "5", "code": "CG0005", "state": 0, "bill_date": "2026-12-15",
    "warehouse_id": "1", "warehouse_name": "总仓", "supplier_id": "1", "supplier_name": "广州华纺制衣厂", "supplier_discount": 1,
    "sizes": [{"id": "G1", "sizes": ["S", "M", "L"]}], "size_count": 3,
    "detail": [{"id": "7", "code": "LY25001", "name": "圆领纯棉T恤", "price": 25, "purchase_price": 25, "unit_price": 59, "size_count": 3,
                "size_group_id": "G1", "sizes": [{"id": "S", "group_id": "G1"}, {"id": "M", "group_id": "G1"}, {"id": "L", "group_id": "G1"}],
                "detail": [{"color_id": "1", "color_name": "黑色", "size_id": "M", "size_name": "M", "quantity": 4}]}]}]})";

struct SupplierKind {
    const char *entity;
    const char *route;
    const char *perm;
    Page *(*create)();
    bool opensEditable; // a draft of the kind opens in editing
};

} // namespace

// Signs in, then gives the user a default warehouse and the sandbox its import option, print
// setting and goods record before a page is opened. The bills themselves are loaded per kind
// inside the test.
class PurchaseSupplierChangeTest : public BillEditorTest
{
protected:
    void SetUp() override
    {
        startSignedIn();
        AppUtil::clientUserInfo = Row::parse(R"({"id": "U9", "name": "林一", "default_warehouse_id": "1", "default_warehouse_name": "总仓"})");
        sandbox().setOption("purchase_inbound_import_mode", json());
        sandbox().setConfig("print_setting.get", json::parse(R"({"exec_after_saved": ""})"));
        // The goods record quotes 22.5 while the bill line carries 25, so a line priced again from
        // goods.get would fail the price check at the end.
        sandbox().setConfig("goods.get", json::parse(R"({"id": "7", "code": "LY25001", "purchase_price": 22.5, "unit_price": 59})"));
    }
};

TEST_F(PurchaseSupplierChangeTest, AnotherSupplierLeavesTheLinesAndTheirPrices)
{
    const SupplierKind kinds[] = {
        {"purchase_inbound", "/client_purchase_inbound_detail", "app_purchase_inbound_detail", &createPurchaseInboundDetailPage, false},
        {"purchase_outbound_return", "/client_purchase_outbound_return_detail", "app_purchase_outbound_return_detail",
         &createPurchaseOutboundReturnDetailPage, true},
    };
    for (const SupplierKind &k : kinds) {
        SCOPED_TRACE(k.entity);
        // A failed ASSERT inside a helper returns from that helper alone; the wrapper makes it end
        // the test as well.
        ASSERT_NO_FATAL_FAILURE(loadBills(k.entity, kDraftRow));
        grantAll(k.perm);
        auto page = openEditor(k.create(), QString::fromLatin1(k.route), "5", 1280);
        ASSERT_TRUE(waitFor([&] { return !page->state()->loading && page->state()->goods.lines().size() == 1; }));
        // The receipt opens read-only and needs the edit button first. The return is in editing
        // already, so the click is skipped.
        if (!k.opensEditable)
            clickEdit(page.get());
        // The control is looked up again on each poll, and the wait holds until it exists and is
        // enabled, because a click sent to a disabled widget has no effect.
        ASSERT_TRUE(waitFor([&] {
            auto *supplier = qobject_cast<QAbstractButton *>(page->headerControl(QStringLiteral("supplier_id")));
            return page->state()->editable && !page->state()->loading && supplier && supplier->isEnabled() && !page->state()->isBusy();
        }));
        // Opening the bill leaves its own traces in the recorders. They are emptied here so that
        // the checks below see what the choice of supplier causes.
        sandbox().clearRequests();
        dialogs.clear();
        overlay.clear();
        nav.clear();
        // The answer of the supplier list has to be scripted before the click that opens it.
        nav.scriptResult(Row::parse(R"({"id": "2", "name": "杭州锦程服饰", "discount": 1})"));
        QTest::mouseClick(qobject_cast<QAbstractButton *>(page->headerControl(QStringLiteral("supplier_id"))), Qt::LeftButton);
        // Whatever follows the choice starts as it is taken (a re-pricing would show its overlay and
        // ask first then).
        ASSERT_TRUE(waitFor([&] { return rowText(page->state()->dataItem, "supplier_id") == "2"; }));
        ASSERT_FALSE(nav.calls().empty());
        EXPECT_EQ(nav.calls()[0].route, "/client_supplier_list");
        EXPECT_TRUE(dialogs.calls().empty());
        for (const auto &call : overlay.calls())
            EXPECT_NE(call.kind, "showLoading") << call.text.toStdString();
        // The price is read once no loading overlay is left, so that work still running cannot be
        // mistaken for an unchanged line.
        ASSERT_TRUE(waitFor([&] { return !overlay.isLoadingVisible(); }));
        EXPECT_EQ(rowNum(*page->state()->goods.lines().entry(QStringLiteral("7")), "price"), 25);
        EXPECT_TRUE(sandbox().requests("goods.get").empty());
    }
}
