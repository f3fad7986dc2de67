// The demo road of the counts: a warehouse count and a shop count entered, saved, reopened from
// their lists and previewed.
#include "common/bill_round_trip.h"

using StocktakingRoundTripTest = BillRoundTripKindTest;

namespace {

const RoundTripKind kCountKinds[] = {
    {.kind = QStringLiteral("warehouse_pdstock"),
     .parties = {QStringLiteral("warehouse_id"), QStringLiteral("pdtype"), QStringLiteral("pdtimes")},
     .shows = {QStringLiteral("warehouse_id=总仓"), QStringLiteral("pdtype=全盘"), QStringLiteral("pdtimes=一盘")},
     .price1 = QStringLiteral("129"), .price2 = QStringLiteral("159"), .totals = QStringLiteral("数量：4    金额：546.00")},
    {.kind = QStringLiteral("shop_pdstock"), .parties = {QStringLiteral("shop_id"), QStringLiteral("pdtype"), QStringLiteral("pdtimes")},
     .shows = {QStringLiteral("shop_id=解放路店"), QStringLiteral("pdtype=全盘"), QStringLiteral("pdtimes=一盘")},
     .price1 = QStringLiteral("129"), .price2 = QStringLiteral("159"), .totals = QStringLiteral("数量：4    金额：546.00")},
};

} // namespace

TEST_P(StocktakingRoundTripTest, ComesBackFromItsList)
{
    roundTrip(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Kinds, StocktakingRoundTripTest, ::testing::ValuesIn(kCountKinds), roundTripName);
