// The demo road of the counts: a warehouse count and a shop count entered, saved, reopened from
// their lists and previewed.
#include "common/bill_round_trip.h"

using StocktakingRoundTripTest = BillRoundTripTest;

TEST_F(StocktakingRoundTripTest, AWarehouseCountComesBackFromItsList)
{
    roundTrip({QStringLiteral("/client_warehouse_pdstock_detail"), QStringLiteral("/client_warehouse_pdstock_list"), Row::object(),
               {QStringLiteral("warehouse_id"), QStringLiteral("pdtype"), QStringLiteral("pdtimes")}});
}

TEST_F(StocktakingRoundTripTest, AShopCountComesBackFromItsList)
{
    roundTrip({QStringLiteral("/client_shop_pdstock_detail"), QStringLiteral("/client_shop_pdstock_list"), Row::object(),
               {QStringLiteral("shop_id"), QStringLiteral("pdtype"), QStringLiteral("pdtimes")}});
}
