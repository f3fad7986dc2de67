// The demo road of the distribution: a distribution entered, saved, reopened from its list and
// previewed.
#include "common/bill_round_trip.h"

using DistributeRoundTripTest = BillRoundTripTest;

TEST_F(DistributeRoundTripTest, ADistributionComesBackFromItsList)
{
    roundTrip({QStringLiteral("/client_sale_distribute_detail"), QStringLiteral("/client_sale_distribute_list"),
               Row::parse(R"({"customer_id": "1", "customer_name": "杭州衣尚服饰店"})"),
               {QStringLiteral("customer_id"), QStringLiteral("warehouse_id"), QStringLiteral("salesman_id")},
               [this](BillGoodsEditorPage *) { dialogs.script(DialogAnswer::okay()); }});
}
