// The demo road of the shop transfers: a move-out and a move-in entered, saved, reopened from
// their lists and previewed.
#include "common/bill_round_trip.h"

using ShopMoveRoundTripTest = BillRoundTripKindTest;

namespace {

// Each kind lists its own shop first in parties, and the two bills run in opposite directions: 7
// to 8 for the move-out, 8 to 7 for the move-in. The totals must follow from the prices: 4 pieces
// for 426.00 means three at 99 and one at 129, 297 + 129.
const RoundTripKind kShopMoveKinds[] = {
    {.kind = QStringLiteral("shop_moveout"),
     .parties = {QStringLiteral("out_shop_id"), QStringLiteral("in_shop_id"), QStringLiteral("salesman_id")},
     .newArgs = Row::parse(R"({"out_shop_id": "7", "out_shop_name": "解放路店", "in_shop_id": "8", "in_shop_name": "湖滨银泰店",
                           "salesman_id": "1", "salesman_name": "周一鸣"})"),
     .shows = {QStringLiteral("out_shop_id=解放路店"), QStringLiteral("in_shop_id=湖滨银泰店"), QStringLiteral("salesman_id=周一鸣")},
     .price1 = QStringLiteral("99"), .price2 = QStringLiteral("129"), .totals = QStringLiteral("数量：4    金额：426.00")},
    {.kind = QStringLiteral("shop_movein"),
     .parties = {QStringLiteral("in_shop_id"), QStringLiteral("out_shop_id"), QStringLiteral("salesman_id")},
     .newArgs = Row::parse(R"({"out_shop_id": "8", "out_shop_name": "湖滨银泰店", "in_shop_id": "7", "in_shop_name": "解放路店",
                           "salesman_id": "2", "salesman_name": "吴佳"})"),
     .shows = {QStringLiteral("in_shop_id=解放路店"), QStringLiteral("out_shop_id=湖滨银泰店"), QStringLiteral("salesman_id=吴佳")},
     .price1 = QStringLiteral("99"), .price2 = QStringLiteral("129"), .totals = QStringLiteral("数量：4    金额：426.00")},
};

} // namespace

// Runs once for each kind, with the steps shared in roundTrip; what differs between the kinds
// comes from the table above.
TEST_P(ShopMoveRoundTripTest, ComesBackFromItsList)
{
    roundTrip(GetParam());
}

// A kind added to the array gets its own run here. roundTripName supplies the test's name suffix,
// which must be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Kinds, ShopMoveRoundTripTest, ::testing::ValuesIn(kShopMoveKinds), roundTripName);
