// The demo road of the purchase order: an order entered, saved, reopened from its list and
// previewed.
#include "common/bill_round_trip.h"

using PurchaseRoundTripTest = BillRoundTripKindTest;

namespace {

const RoundTripKind kPurchaseKinds[] = {
    {.kind = QStringLiteral("purchase"),
     .parties = {QStringLiteral("supplier_id")},
     .newArgs = Row::parse(R"({"supplier_id": "1", "supplier_name": "广州华纺制衣厂"})"),
     .shows = {QStringLiteral("supplier_id=广州华纺制衣厂")},
     .price1 = QStringLiteral("32"), .price2 = QStringLiteral("40"), .totals = QStringLiteral("数量：4    金额：136.00")},
};

} // namespace

TEST_P(PurchaseRoundTripTest, ComesBackFromItsList)
{
    roundTrip(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Kinds, PurchaseRoundTripTest, ::testing::ValuesIn(kPurchaseKinds), roundTripName);
