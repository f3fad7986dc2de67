// The demo road of the warehouse transfer: a move-out entered, saved, reopened from its list and
// previewed.
#include "common/bill_round_trip.h"

using WarehouseMoveRoundTripTest = BillRoundTripTest;

TEST_F(WarehouseMoveRoundTripTest, AMoveOutComesBackFromItsList)
{
    roundTrip({QStringLiteral("/client_warehouse_moveout_detail"), QStringLiteral("/client_warehouse_moveout_list"),
               Row::parse(R"({"in_warehouse_id": "2", "in_warehouse_name": "次品仓"})"),
               {QStringLiteral("out_warehouse_id"), QStringLiteral("in_warehouse_id"), QStringLiteral("salesman_id")}});
}

TEST_F(WarehouseMoveRoundTripTest, AMoveInComesBackFromItsList)
{
    roundTrip({QStringLiteral("/client_warehouse_movein_detail"), QStringLiteral("/client_warehouse_movein_list"),
               Row::parse(R"({"out_warehouse_id": "2", "out_warehouse_name": "次品仓"})"),
               {QStringLiteral("in_warehouse_id"), QStringLiteral("out_warehouse_id"), QStringLiteral("salesman_id")}});
}
