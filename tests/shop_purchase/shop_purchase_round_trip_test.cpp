// The demo road of the shop purchases: a receipt and a return entered, saved, reopened from
// their lists (which open on their drafts) and previewed.
#include "common/bill_round_trip.h"

using ShopPurchaseRoundTripTest = BillRoundTripTest;

TEST_F(ShopPurchaseRoundTripTest, AShopPurchaseReceiptComesBackFromItsList)
{
    roundTrip({QStringLiteral("/client_shop_purchase_inbound_detail"), QStringLiteral("/client_shop_purchase_inbound_list"),
               Row::parse(R"({"supplier_id": "1", "supplier_name": "广州华纺制衣厂"})"),
               {QStringLiteral("supplier_id"), QStringLiteral("shop_id")}, QStringLiteral("已入库")});
}

TEST_F(ShopPurchaseRoundTripTest, AShopPurchaseReturnComesBackFromItsList)
{
    roundTrip({QStringLiteral("/client_shop_purchase_outbound_return_detail"),
               QStringLiteral("/client_shop_purchase_outbound_return_list"),
               Row::parse(R"({"supplier_id": "1", "supplier_name": "广州华纺制衣厂"})"),
               {QStringLiteral("supplier_id"), QStringLiteral("shop_id")}, QStringLiteral("已退货")});
}
