// The demo road of the counts: a warehouse count and a shop count entered, saved, reopened from
// their lists and previewed.
#include "common/bill_round_trip.h"

using StocktakingRoundTripTest = BillRoundTripKindTest;

namespace {

const RoundTripKind kCountKinds[] = {
    {.kind = QStringLiteral("warehouse_pdstock"),
     .parties = {QStringLiteral("warehouse_id"), QStringLiteral("pdtype"), QStringLiteral("pdtimes")}},
    {.kind = QStringLiteral("shop_pdstock"), .parties = {QStringLiteral("shop_id"), QStringLiteral("pdtype"), QStringLiteral("pdtimes")}},
};

} // namespace

TEST_P(StocktakingRoundTripTest, ComesBackFromItsList)
{
    roundTrip(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Kinds, StocktakingRoundTripTest, ::testing::ValuesIn(kCountKinds), roundTripName);
