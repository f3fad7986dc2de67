// A saved bill shows its 单据编号 (with 制单人) in the row above its goods, on the kinds whose
// header has no field for it (店铺调出, 采购单, 店铺盘点, 采购退货), wide and narrow; a new bill
// shows none.
#include "common/route_screen_fixture.h"
#include "widgets/bill/bill_goods_editor_page.h"

#include <QAbstractButton>
#include <QLabel>

using json = sandbox::json;

namespace {

// Loads one saved bill into the sandbox under four entities in turn, opens each entity's editor at
// two widths and reads the number button and maker label from the built page. The same route
// opened without an id then gives a new bill, whose number button must be hidden. Permission and
// rows are set before a page opens, because the page loads its bill from them.
const char *const kSaved = R"({"rows": [{"id": "3", "code": "CODE0003", "state": 1, "bill_date": "2026-12-15", "cuser_name": "林一",
    "warehouse_id": "1", "warehouse_name": "总仓", "supplier_id": "1", "supplier_name": "广州华纺制衣厂",
    "out_shop_id": "1", "out_shop_name": "解放路店", "in_shop_id": "2", "in_shop_name": "湖滨银泰店",
    "shop_id": "1", "shop_name": "解放路店", "pdtype": 1, "pdtimes": 1,
    "sizes": [{"id": "G1", "sizes": ["S", "M", "L"]}], "size_count": 3,
    "detail": [{"id": "7", "code": "LY25001", "name": "圆领纯棉T恤", "price": 25, "unit_price": 59, "unitprice": 59, "size_count": 3,
                "size_group_id": "G1", "sizes": [{"id": "S", "group_id": "G1"}, {"id": "M", "group_id": "G1"}, {"id": "L", "group_id": "G1"}],
                "detail": [{"color_id": "1", "color_name": "黑色", "size_id": "M", "size_name": "M", "quantity": 4}]}]}]})";

} // namespace

class BillSavedCodeTest : public RouteScreenTest
{
protected:
    void SetUp() override
    {
        signInWithPages(R"({"id": "U9", "name": "林一", "default_warehouse_id": "1", "default_warehouse_name": "总仓",
            "default_shop_id": "1", "default_shop_name": "解放路店"})");
    }
};

TEST_F(BillSavedCodeTest, ASavedBillShowsItsNumber)
{
    struct CodeKind {
        const char *entity;
        const char *route;
        // Kept per kind because it does not follow from the route: shop_moveout has no "_detail"
        // ending here, the other three do.
        const char *perm;
    } kinds[] = {
        {"shop_moveout", "/client_shop_moveout_detail", "app_shop_moveout"},
        {"purchase", "/client_purchase_detail", "app_purchase_detail"},
        {"shop_pdstock", "/client_shop_pdstock_detail", "app_shop_pdstock_detail"},
        {"purchase_outbound_return", "/client_purchase_outbound_return_detail", "app_purchase_outbound_return_detail"},
    };
    for (const CodeKind &k : kinds) {
        sandbox().setPerm(k.perm, json::parse(R"({"isadmin": true})"));
        // A failed load ends the whole test, so the kinds after it are not tried.
        ASSERT_TRUE(sandbox().loadEntity(k.entity, json::parse(kSaved)));
        for (const int width : {1280, 420}) {
            SCOPED_TRACE(std::string(k.entity) + " " + std::to_string(width));
            Row args = Row::object();
            args["id"] = "3";
            auto page = openRoute<BillGoodsEditorPage>(k.route, args, width);
            // The line count is awaited along with the loading flag, so the checks cannot run on a
            // page still without its goods.
            ASSERT_TRUE(waitFor([&] { return !page->state()->loading && page->state()->goods.lines().size() == 1; }));
            page->rebuildNow();
            ASSERT_NE(page->billCodeButton(), nullptr);
            // isVisibleTo asks about visibility relative to the page, whatever the state of the
            // page's own window.
            EXPECT_TRUE(page->billCodeButton()->isVisibleTo(page.get()));
            EXPECT_EQ(page->billCodeButton()->text(), "单据编号: CODE0003");
            EXPECT_TRUE(page->makerLabel()->isVisibleTo(page.get()));
            EXPECT_EQ(page->makerLabel()->text(), "制单人: 林一");
            if (width == 420 && QString::fromLatin1(k.entity) == QLatin1String("purchase"))
                grab(page.get(), QStringLiteral("saved_code_purchase_420"));
        }
        // A new bill has no number to show.
        auto fresh = openRoute<BillGoodsEditorPage>(k.route, Row::object(), 1280);
        ASSERT_TRUE(waitFor([&] { return fresh->state()->editable && !fresh->state()->loading; }));
        fresh->rebuildNow();
        // The button still exists on a new bill; it is hidden, not missing.
        EXPECT_FALSE(fresh->billCodeButton()->isVisibleTo(fresh.get()));
    }
}
