// The demo road of the purchase receipt: a receipt entered, saved, reopened from its list and
// previewed.
#include "common/bill_round_trip.h"

using PurchaseInboundRoundTripTest = BillRoundTripTest;

TEST_F(PurchaseInboundRoundTripTest, APurchaseReceiptComesBackFromItsList)
{
    roundTrip({QStringLiteral("/client_purchase_inbound_detail"), QStringLiteral("/client_purchase_inbound_list"), Row::object(),
               {QStringLiteral("supplier_id"), QStringLiteral("warehouse_id")}});
}

TEST_F(PurchaseInboundRoundTripTest, APurchaseReturnComesBackFromItsList)
{
    // Its list opens on the drafts; the saved return is 已退货.
    roundTrip({QStringLiteral("/client_purchase_outbound_return_detail"), QStringLiteral("/client_purchase_outbound_return_list"),
               Row::object(), {QStringLiteral("supplier_id"), QStringLiteral("warehouse_id")}, QStringLiteral("已退货")});
}
