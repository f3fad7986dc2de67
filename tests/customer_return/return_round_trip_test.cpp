// The demo road of the sales return: a return entered, saved, reopened from its list and
// previewed.
#include "common/bill_round_trip.h"

using SaleReturnRoundTripTest = BillRoundTripTest;

TEST_F(SaleReturnRoundTripTest, ASalesReturnComesBackFromItsList)
{
    roundTrip({QStringLiteral("/client_sale_inbound_return_detail"), QStringLiteral("/client_sale_inbound_return_list"),
               Row::parse(R"({"customer_id": "1", "customer_name": "杭州衣尚服饰店"})"),
               {QStringLiteral("customer_id"), QStringLiteral("warehouse_id"), QStringLiteral("salesman_id")}});
}
