// The demo road of the sales order: an order entered, saved, reopened from its list and previewed.
#include "common/bill_round_trip.h"

using OrderRoundTripTest = BillRoundTripKindTest;

namespace {

// The customer is picked on the order and brings her salesman, the one the list opens on.
const RoundTripKind kOrderKinds[] = {
    {.kind = QStringLiteral("order"),
     .parties = {QStringLiteral("customer_id"), QStringLiteral("salesman_id")},
     .picks = {{QStringLiteral("customer_id"), "customer", "1"}},
     .shows = {QStringLiteral("customer_id=杭州衣尚服饰店"), QStringLiteral("salesman_id=郑海峰")},
     .price1 = QStringLiteral("59"), .price2 = QStringLiteral("75"), .totals = QStringLiteral("数量：4    金额：252.00")},
};

} // namespace

TEST_P(OrderRoundTripTest, ComesBackFromItsList)
{
    roundTrip(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Kinds, OrderRoundTripTest, ::testing::ValuesIn(kOrderKinds), roundTripName);
