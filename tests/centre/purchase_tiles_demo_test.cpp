// The demo's two tiles of purchase orders name the list each opens: the purchase order list of
// this month's unaudited orders and the server-configured one of today's.
#include "centre/app_centre_demo.h"

using accounttest::click;
using accounttest::waitUntil;

using PurchaseTilesDemoTest = AppCentreDemoTest;

TEST_F(PurchaseTilesDemoTest, EachPurchaseOrderTileSaysWhichOrdersItsListOpensOn)
{
    AllAppPage *all = openAppCentre();
    ASSERT_NE(all, nullptr);
    const std::string today = "2026-12-17";
    struct Case {
        const char *route;
        const char *tile;
        const char *title;
        const char *list; // its list method
        Row filter;       // what the first request narrows by
    };
    const std::vector<Case> cases = {
        {"/client_purchase_list", "采购订单(本月未审)", "采购单", "purchase.list", Row::object({{"date_type", "month"}, {"state", "0"}})},
        {"/purchase_list", "采购订单(今日)", "采购订单", "purchase_v2.list", Row::object({{"bill_begin", today}, {"bill_end", today}})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.route);
        AppTile *tile = nullptr;
        for (AppTile *t : all->findChildren<AppTile *>())
            if (t->item().app_page_name == QLatin1String(c.route))
                tile = t;
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->item().name, QString::fromUtf8(c.tile));
        sandbox().clearRequests();
        click(tile);
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String(c.route); }));
        ASSERT_TRUE(waitUntil([&] { return !sandbox().requests(c.list).empty(); }));
        EXPECT_EQ(app->currentPage()->title(), QString::fromUtf8(c.title));
        const Row filter = sandbox().requests(c.list).front().jsonBody()["filter"];
        for (const auto &[key, value] : c.filter.items())
            EXPECT_EQ(filter.value(key, Row()), value) << key;
        app->pop(std::nullopt);
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/all_app"); }));
    }
}
