// The demo road of the purchase order: an order entered, saved, reopened from its list and
// previewed.
#include "common/bill_round_trip.h"

using PurchaseRoundTripTest = BillRoundTripTest;

TEST_F(PurchaseRoundTripTest, APurchaseOrderComesBackFromItsList)
{
    roundTrip({QStringLiteral("/client_purchase_detail"), QStringLiteral("/client_purchase_list"),
               Row::parse(R"({"supplier_id": "1", "supplier_name": "广州华纺制衣厂"})"), {QStringLiteral("supplier_id")}});
}
