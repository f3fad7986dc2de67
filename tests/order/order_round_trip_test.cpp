// The demo road of the sales order: an order entered, saved, reopened from its list and previewed.
#include "common/bill_round_trip.h"

using OrderRoundTripTest = BillRoundTripTest;

TEST_F(OrderRoundTripTest, AnOrderComesBackFromItsList)
{
    roundTrip({QStringLiteral("/client_order_detail"), QStringLiteral("/client_order_list"),
               Row::parse(R"({"customer_id": "1", "customer_name": "杭州衣尚服饰店"})"),
               {QStringLiteral("customer_id"), QStringLiteral("salesman_id")}});
}
