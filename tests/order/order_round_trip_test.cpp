// The demo road of the sales order: an order entered, saved, reopened from its list and previewed.
#include "common/bill_round_trip.h"

using OrderRoundTripTest = BillRoundTripKindTest;

namespace {

// The customer is picked on the order and brings her salesman, the one the list opens on.
const RoundTripKind kOrderKinds[] = {
    {.kind = QStringLiteral("order"),
     .parties = {QStringLiteral("customer_id"), QStringLiteral("salesman_id")},
     .picks = {{QStringLiteral("customer_id"), "customer", "1"}}},
};

} // namespace

TEST_P(OrderRoundTripTest, ComesBackFromItsList)
{
    roundTrip(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Kinds, OrderRoundTripTest, ::testing::ValuesIn(kOrderKinds), roundTripName);
