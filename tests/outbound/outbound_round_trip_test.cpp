// The demo road of the wholesale outbound, plain and company: a sale entered, saved, reopened from
// its list and previewed.
#include "common/bill_round_trip.h"

using OutboundRoundTripTest = BillRoundTripKindTest;

namespace {

// Sold on credit: nothing received, which the save asks about. The plain outbound's customer is
// picked on the bill and brings her salesman along.
const RoundTripKind kOutboundKinds[] = {
    {.kind = QStringLiteral("sale_outbound"),
     .parties = {QStringLiteral("customer_id"), QStringLiteral("warehouse_id"), QStringLiteral("salesman_id")},
     .picks = {{QStringLiteral("customer_id"), "customer", "1"}},
     .questions = {QStringLiteral("提示信息:支付金额不等于本单金额，是否继续保存？")},
     .shows = {QStringLiteral("customer_id=杭州衣尚服饰店"), QStringLiteral("warehouse_id=总仓"), QStringLiteral("salesman_id=郑海峰")},
     .price1 = QStringLiteral("59"), .price2 = QStringLiteral("75"), .totals = QStringLiteral("数量：4    金额：252.00")},
    {.kind = QStringLiteral("company_sale_outbound"),
     .parties = {QStringLiteral("customer_id"), QStringLiteral("warehouse_id"), QStringLiteral("salesman_id")},
     .newArgs = Row::parse(R"({"customer_id": "1", "customer_name": "杭州衣尚服饰店"})"),
     .questions = {QStringLiteral("提示信息:支付金额不等于本单金额，是否继续保存？")},
     .shows = {QStringLiteral("customer_id=杭州衣尚服饰店"), QStringLiteral("warehouse_id=总仓"), QStringLiteral("salesman_id=郑海峰")},
     .price1 = QStringLiteral("59"), .price2 = QStringLiteral("75"), .totals = QStringLiteral("数量：4    金额：252.00")},
};

} // namespace

TEST_P(OutboundRoundTripTest, ComesBackFromItsList)
{
    roundTrip(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Kinds, OutboundRoundTripTest, ::testing::ValuesIn(kOutboundKinds), roundTripName);
