// The demo road of the purchase receipt and return: each entered, saved, reopened from its list
// and previewed.
#include "common/bill_round_trip.h"

using PurchaseBillRoundTripTest = BillRoundTripKindTest;

namespace {

const RoundTripKind kPurchaseBillKinds[] = {
    {.kind = QStringLiteral("purchase_inbound"), .parties = {QStringLiteral("supplier_id"), QStringLiteral("warehouse_id")},
     .shows = {QStringLiteral("supplier_id=广州华纺制衣厂"), QStringLiteral("warehouse_id=总仓")},
     .price1 = QStringLiteral("32"), .price2 = QStringLiteral("40"), .totals = QStringLiteral("数量：4    金额：136.00")},
    // Its list opens on the drafts; the saved return is 已退货.
    {.kind = QStringLiteral("purchase_outbound_return"),
     .parties = {QStringLiteral("supplier_id"), QStringLiteral("warehouse_id")},
     .listState = QStringLiteral("已退货"),
     .shows = {QStringLiteral("supplier_id=广州华纺制衣厂"), QStringLiteral("warehouse_id=总仓")},
     .price1 = QStringLiteral("32"), .price2 = QStringLiteral("40"), .totals = QStringLiteral("数量：4    金额：136.00")},
};

} // namespace

TEST_P(PurchaseBillRoundTripTest, ComesBackFromItsList)
{
    roundTrip(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Kinds, PurchaseBillRoundTripTest, ::testing::ValuesIn(kPurchaseBillKinds), roundTripName);
