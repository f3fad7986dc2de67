// A new bill for a user record without defaults: each missing party is the empty text, as the
// bills send an absent party; only the purchase return sends a missing supplier as null.
#include "common/route_screen_fixture.h"
#include "widgets/bill/bill_goods_editor_page.h"

using json = sandbox::json;

// Signs in a user whose record has only an id and a name, so no warehouse, shop, customer,
// supplier or salesman can come from it.
class BillNewDefaultsTest : public RouteScreenTest
{
protected:
    void SetUp() override
    {
        signInWithPages(R"({"id": "U9", "name": "林一"})");
    }
};

TEST_F(BillNewDefaultsTest, AMissingUserDefaultIsTheEmptyTextExceptTheReturnsSupplier)
{
    struct Case {
        const char *route;
        const char *perm;
        // Only the keys listed are compared; the sales return lists no customer_name, so that one
        // is left unchecked.
        const char *expected; // the keys of the new bill
    } cases[] = {
        {"/client_sale_outbound_detail", "app_sale_outbound_detail",
         R"({"warehouse_id": "", "warehouse_name": "", "customer_id": "", "customer_name": "", "salesman_id": "", "salesman_name": ""})"},
        {"/client_order_detail", "app_order_detail",
         R"({"warehouse_id": "", "warehouse_name": "", "customer_id": "", "customer_name": "", "salesman_id": "", "salesman_name": ""})"},
        {"/client_sale_inbound_return_detail", "app_sale_inbound_return_detail",
         R"({"warehouse_id": "", "warehouse_name": "", "customer_id": "", "salesman_id": ""})"},
        {"/client_purchase_inbound_detail", "app_purchase_inbound_detail",
         R"({"warehouse_id": "", "warehouse_name": "", "supplier_id": "", "supplier_name": ""})"},
        {"/client_shop_purchase_inbound_detail", "app_shop_purchase_inbound_detail",
         R"({"shop_id": "", "shop_name": "", "supplier_id": "", "supplier_name": ""})"},
        {"/client_purchase_outbound_return_detail", "app_purchase_outbound_return_detail",
         R"({"warehouse_id": "", "warehouse_name": "", "supplier_id": null, "supplier_name": null})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.route);
        sandbox().setPerm(c.perm, json::parse(R"({"isadmin": true})"));
        auto page = openRoute<BillGoodsEditorPage>(c.route, Row::object(), 1280);
        // The bill is filled in while the page loads, so its fields may be read only once it is
        // editable and no longer loading. A timeout ends the test, leaving the remaining routes
        // unchecked.
        ASSERT_TRUE(waitFor([&] { return page->state()->editable && !page->state()->loading; }));
        const Row expected = Row::parse(c.expected);
        // The values are compared as JSON, where null and the empty text differ. A purchase return
        // with an empty text for supplier_id would fail, and so would a purchase receipt with
        // null.
        for (const auto &[key, value] : expected.items())
            EXPECT_EQ(rowValue(page->state()->dataItem, key), value) << key;
    }
}
