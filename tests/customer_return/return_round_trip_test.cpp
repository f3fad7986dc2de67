// The demo road of the customer returns: a sales return (plain and company) and a return notice
// entered, saved, reopened from their lists and previewed.
#include "common/bill_round_trip.h"
#include "pages/client/bill/sale_inbound_return/return_detail_view.h"

using ReturnRoundTripTest = BillRoundTripKindTest;

namespace {

// The plain return's customer is picked on the bill; 100 of 252 is paid back on either return,
// which their save asks about.
const RoundTripKind kReturnKinds[] = {
    {.kind = QStringLiteral("sale_inbound_return"),
     .parties = {QStringLiteral("customer_id"), QStringLiteral("warehouse_id"), QStringLiteral("salesman_id")},
     .picks = {{QStringLiteral("customer_id"), "customer", "2"}},
     .questions = {QStringLiteral("提示信息:支付金额不等于本单金额，是否继续保存？")},
     .beforeSave = payCashOnTheFirstPayWay<ReturnDetailPage>,
     .shows = {QStringLiteral("customer_id=宁波潮流前线"), QStringLiteral("warehouse_id=总仓"), QStringLiteral("salesman_id=郑海峰")},
     .price1 = QStringLiteral("59"), .price2 = QStringLiteral("75"), .totals = QStringLiteral("总数量: 4    总金额: 252"),
     .moneyShown = firstPayWayAndTaken<ReturnDetailPage, &ReturnDetailPage::paidField>, .money = QStringLiteral("100|100")},
    {.kind = QStringLiteral("company_sale_inbound_return"),
     .parties = {QStringLiteral("customer_id"), QStringLiteral("warehouse_id"), QStringLiteral("salesman_id")},
     .newArgs = Row::parse(R"({"customer_id": "1", "customer_name": "杭州衣尚服饰店"})"),
     .questions = {QStringLiteral("提示信息:支付金额不等于本单金额，是否继续保存？")},
     .beforeSave = payCashOnTheFirstPayWay<ReturnDetailPage>,
     .shows = {QStringLiteral("customer_id=杭州衣尚服饰店"), QStringLiteral("warehouse_id=总仓"), QStringLiteral("salesman_id=郑海峰")},
     .price1 = QStringLiteral("59"), .price2 = QStringLiteral("75"), .totals = QStringLiteral("总数量: 4    总金额: 252"),
     .moneyShown = firstPayWayAndTaken<ReturnDetailPage, &ReturnDetailPage::paidField>, .money = QStringLiteral("100|100")},
    {.kind = QStringLiteral("customer_return_notice"),
     .parties = {QStringLiteral("customer_id"), QStringLiteral("warehouse_id"), QStringLiteral("salesman_id")},
     .newArgs = Row::parse(R"({"customer_id": "1", "customer_name": "杭州衣尚服饰店"})"),
     .shows = {QStringLiteral("customer_id=杭州衣尚服饰店"), QStringLiteral("warehouse_id=总仓"), QStringLiteral("salesman_id=郑海峰")},
     .price1 = QStringLiteral("59"), .price2 = QStringLiteral("75"), .totals = QStringLiteral("总数量: 4    总金额: 252")},
};

} // namespace

TEST_P(ReturnRoundTripTest, ComesBackFromItsList)
{
    roundTrip(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Kinds, ReturnRoundTripTest, ::testing::ValuesIn(kReturnKinds), roundTripName);
