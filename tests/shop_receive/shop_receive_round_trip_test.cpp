// The demo road of the shop receipt: a receipt entered, saved, reopened from its list and
// previewed.
#include "common/bill_round_trip.h"

using ShopReceiveRoundTripTest = BillRoundTripKindTest;

namespace {

const RoundTripKind kShopReceiveKinds[] = {
    {.kind = QStringLiteral("shop_receive"),
     .parties = {QStringLiteral("shop_id"), QStringLiteral("warehouse_id"), QStringLiteral("salesman_id")},
     .newArgs = Row::parse(R"({"shop_id": "7", "shop_name": "解放路店", "salesman_id": "1", "salesman_name": "周一鸣"})"),
     .shows = {QStringLiteral("shop_id=解放路店"), QStringLiteral("warehouse_id=总仓"), QStringLiteral("salesman_id=周一鸣")},
     .price1 = QStringLiteral("99"), .price2 = QStringLiteral("129"), .totals = QStringLiteral("总数量: 4    总金额: 426")},
};

} // namespace

TEST_P(ShopReceiveRoundTripTest, ComesBackFromItsList)
{
    roundTrip(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Kinds, ShopReceiveRoundTripTest, ::testing::ValuesIn(kShopReceiveKinds), roundTripName);
