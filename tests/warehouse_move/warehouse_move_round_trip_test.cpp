// The demo road of the warehouse transfers: a move-out and a move-in entered, saved, reopened from
// their lists and previewed.
#include "common/bill_round_trip.h"

using WarehouseMoveRoundTripTest = BillRoundTripKindTest;

namespace {

const RoundTripKind kWarehouseMoveKinds[] = {
    {.kind = QStringLiteral("warehouse_moveout"),
     .parties = {QStringLiteral("out_warehouse_id"), QStringLiteral("in_warehouse_id"), QStringLiteral("salesman_id")},
     .newArgs = Row::parse(R"({"in_warehouse_id": "2", "in_warehouse_name": "次品仓"})")},
    {.kind = QStringLiteral("warehouse_movein"),
     .parties = {QStringLiteral("in_warehouse_id"), QStringLiteral("out_warehouse_id"), QStringLiteral("salesman_id")},
     .newArgs = Row::parse(R"({"out_warehouse_id": "2", "out_warehouse_name": "次品仓"})")},
};

} // namespace

TEST_P(WarehouseMoveRoundTripTest, ComesBackFromItsList)
{
    roundTrip(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Kinds, WarehouseMoveRoundTripTest, ::testing::ValuesIn(kWarehouseMoveKinds), roundTripName);
