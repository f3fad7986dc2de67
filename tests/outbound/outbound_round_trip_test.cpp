// The demo road of the wholesale outbound: a sale entered, saved, reopened from its list and
// previewed.
#include "common/bill_round_trip.h"

using OutboundRoundTripTest = BillRoundTripTest;

TEST_F(OutboundRoundTripTest, ASaleOutboundComesBackFromItsList)
{
    // Sold on credit: nothing received and over the customer's credit, which the save asks about.
    roundTrip({QStringLiteral("/client_sale_outbound_detail"), QStringLiteral("/client_sale_outbound_list"),
               Row::parse(R"({"customer_id": "1", "customer_name": "杭州衣尚服饰店"})"),
               {QStringLiteral("customer_id"), QStringLiteral("warehouse_id"), QStringLiteral("salesman_id")},
               [this](BillGoodsEditorPage *) {
                   dialogs.script(DialogAnswer::okay());
                   dialogs.script(DialogAnswer::okay());
               }});
}
