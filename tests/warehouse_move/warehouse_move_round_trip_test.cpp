// The demo road of the warehouse transfers: a move-out and a move-in entered, saved, reopened from
// their lists and previewed.
#include "common/bill_round_trip.h"

using WarehouseMoveRoundTripTest = BillRoundTripKindTest;

namespace {

// Describes both transfer kinds as data for the shared roundTrip, which runs once per entry.
// newArgs names only the other warehouse, 次品仓; the bill's own 总仓 and the salesman must appear in
// shows without being passed. The totals fit three pieces at 59 and one at 75: 177 + 75 = 252.
const RoundTripKind kWarehouseMoveKinds[] = {
    {.kind = QStringLiteral("warehouse_moveout"),
     .parties = {QStringLiteral("out_warehouse_id"), QStringLiteral("in_warehouse_id"), QStringLiteral("salesman_id")},
     .newArgs = Row::parse(R"({"in_warehouse_id": "2", "in_warehouse_name": "次品仓"})"),
     .shows = {QStringLiteral("out_warehouse_id=总仓"), QStringLiteral("in_warehouse_id=次品仓"), QStringLiteral("salesman_id=郑海峰")},
     .price1 = QStringLiteral("59"), .price2 = QStringLiteral("75"), .totals = QStringLiteral("总数量: 4    总金额: 252")},
    {.kind = QStringLiteral("warehouse_movein"),
     .parties = {QStringLiteral("in_warehouse_id"), QStringLiteral("out_warehouse_id"), QStringLiteral("salesman_id")},
     .newArgs = Row::parse(R"({"out_warehouse_id": "2", "out_warehouse_name": "次品仓"})"),
     .shows = {QStringLiteral("in_warehouse_id=总仓"), QStringLiteral("out_warehouse_id=次品仓"), QStringLiteral("salesman_id=郑海峰")},
     .price1 = QStringLiteral("59"), .price2 = QStringLiteral("75"), .totals = QStringLiteral("总数量: 4    总金额: 252")},
};

} // namespace

TEST_P(WarehouseMoveRoundTripTest, ComesBackFromItsList)
{
    roundTrip(GetParam());
}

// Each array entry becomes its own test, named by roundTripName, so a kind added to the array is
// run without another TEST_P.
INSTANTIATE_TEST_SUITE_P(Kinds, WarehouseMoveRoundTripTest, ::testing::ValuesIn(kWarehouseMoveKinds), roundTripName);
