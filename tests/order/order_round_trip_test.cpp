// The demo road of the sales order: an order entered, saved, reopened from its list and previewed.
#include "common/bill_round_trip.h"

using OrderRoundTripTest = BillRoundTripTest;

TEST_F(OrderRoundTripTest, AnOrderComesBackFromItsList)
{
    // The customer is picked on the order and brings her salesman, the one the list opens on.
    RoundTripKind k{QStringLiteral("/client_order_detail"), QStringLiteral("/client_order_list"), Row::object(),
                    {QStringLiteral("customer_id"), QStringLiteral("salesman_id")}};
    k.picks = {{QStringLiteral("customer_id"), "customer", "1"}};
    roundTrip(k);
}
