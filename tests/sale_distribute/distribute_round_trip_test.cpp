// The demo road of the distribution, plain and company: a distribution entered, saved, reopened
// from its list and previewed.
#include "common/bill_round_trip.h"
#include "pages/client/bill/sale_outbound/sale_outbound_detail_view.h"

using DistributeRoundTripTest = BillRoundTripKindTest;

namespace {

// 100 of 252 received, which the save asks about.
const RoundTripKind kDistributeKinds[] = {
    {.kind = QStringLiteral("sale_distribute"),
     .parties = {QStringLiteral("customer_id"), QStringLiteral("warehouse_id"), QStringLiteral("salesman_id")},
     .newArgs = Row::parse(R"({"customer_id": "1", "customer_name": "杭州衣尚服饰店"})"),
     .questions = {QStringLiteral("提示信息:支付金额不等于本单金额，是否继续保存？")},
     .beforeSave = payCashOnTheFirstPayWay<SaleOutboundDetailPage>,
     .shows = {QStringLiteral("customer_id=杭州衣尚服饰店"), QStringLiteral("warehouse_id=总仓"), QStringLiteral("salesman_id=郑海峰")},
     .price1 = QStringLiteral("59"), .price2 = QStringLiteral("75"), .totals = QStringLiteral("数量：4    金额：252.00"),
     .moneyShown = firstPayWayAndTaken<SaleOutboundDetailPage, &SaleOutboundDetailPage::receivedLabel>, .money = QStringLiteral("100|实收：100")},
    {.kind = QStringLiteral("company_sale_distribute"),
     .parties = {QStringLiteral("customer_id"), QStringLiteral("warehouse_id"), QStringLiteral("salesman_id")},
     .newArgs = Row::parse(R"({"customer_id": "1", "customer_name": "杭州衣尚服饰店"})"),
     .questions = {QStringLiteral("提示信息:支付金额不等于本单金额，是否继续保存？")},
     .beforeSave = payCashOnTheFirstPayWay<SaleOutboundDetailPage>,
     .shows = {QStringLiteral("customer_id=杭州衣尚服饰店"), QStringLiteral("warehouse_id=总仓"), QStringLiteral("salesman_id=郑海峰")},
     .price1 = QStringLiteral("59"), .price2 = QStringLiteral("75"), .totals = QStringLiteral("数量：4    金额：252.00"),
     .moneyShown = firstPayWayAndTaken<SaleOutboundDetailPage, &SaleOutboundDetailPage::receivedLabel>, .money = QStringLiteral("100|实收：100")},
};

} // namespace

// Both kinds run this one body, so what sets them apart belongs in their entry of
// kDistributeKinds, not here. The totals follow from the two prices: 4 pieces for 252.00 can only
// be 3 × 59 + 1 × 75. The cash entered before the save is 100, not 252, which is why each entry
// expects the payment question.
TEST_P(DistributeRoundTripTest, ComesBackFromItsList)
{
    // GetParam is one entry of the table; the steps and their checks are those of the shared
    // fixture.
    roundTrip(GetParam());
}

// A kind added to kDistributeKinds becomes a test of its own without a change here. GoogleTest
// wants the names roundTripName gives to be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Kinds, DistributeRoundTripTest, ::testing::ValuesIn(kDistributeKinds), roundTripName);
