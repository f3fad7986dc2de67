// The demo road of the shop receipt: a receipt entered, saved, reopened from its list and
// previewed.
#include "common/bill_round_trip.h"

using ShopReceiveRoundTripTest = BillRoundTripTest;

TEST_F(ShopReceiveRoundTripTest, AShopReceiptComesBackFromItsList)
{
    roundTrip({QStringLiteral("/client_shop_receive_detail"), QStringLiteral("/client_shop_receive_list"),
               Row::parse(R"({"shop_id": "1", "shop_name": "解放路店", "salesman_id": "1", "salesman_name": "周一鸣"})"),
               {QStringLiteral("shop_id"), QStringLiteral("warehouse_id"), QStringLiteral("salesman_id")}});
}
