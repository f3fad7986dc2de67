// The demo road of the shop purchases: a receipt and a return entered, saved, reopened from their
// lists (which open on their drafts) and previewed.
#include "common/bill_round_trip.h"

using ShopPurchaseRoundTripTest = BillRoundTripKindTest;

namespace {

const RoundTripKind kShopPurchaseKinds[] = {
    {.kind = QStringLiteral("shop_purchase_inbound"),
     .parties = {QStringLiteral("supplier_id"), QStringLiteral("shop_id")},
     .newArgs = Row::parse(R"({"supplier_id": "1", "supplier_name": "广州华纺制衣厂"})"),
     .listState = QStringLiteral("已入库"),
     .shows = {QStringLiteral("supplier_id=广州华纺制衣厂"), QStringLiteral("shop_id=解放路店")},
     .price1 = QStringLiteral("32"), .price2 = QStringLiteral("40"), .totals = QStringLiteral("数量：4    金额：136.00")},
    {.kind = QStringLiteral("shop_purchase_outbound_return"),
     .parties = {QStringLiteral("supplier_id"), QStringLiteral("shop_id")},
     .newArgs = Row::parse(R"({"supplier_id": "1", "supplier_name": "广州华纺制衣厂"})"),
     .listState = QStringLiteral("已退货"),
     .shows = {QStringLiteral("supplier_id=广州华纺制衣厂"), QStringLiteral("shop_id=解放路店")},
     .price1 = QStringLiteral("32"), .price2 = QStringLiteral("40"), .totals = QStringLiteral("数量：4    金额：136.00")},
};

} // namespace

TEST_P(ShopPurchaseRoundTripTest, ComesBackFromItsList)
{
    roundTrip(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Kinds, ShopPurchaseRoundTripTest, ::testing::ValuesIn(kShopPurchaseKinds), roundTripName);
