// The demo road of the wholesale outbound: a sale entered, saved, reopened from its list and
// previewed.
#include "common/bill_round_trip.h"

using OutboundRoundTripTest = BillRoundTripTest;

TEST_F(OutboundRoundTripTest, ASaleOutboundComesBackFromItsList)
{
    // Sold on credit: nothing received, which the save asks about.
    // The customer is picked on the bill, and brings her salesman along.
    RoundTripKind k{QStringLiteral("/client_sale_outbound_detail"), QStringLiteral("/client_sale_outbound_list"), Row::object(),
                    {QStringLiteral("customer_id"), QStringLiteral("warehouse_id"), QStringLiteral("salesman_id")}};
    k.picks = {{QStringLiteral("customer_id"), "customer", "1"}};
    k.questions = {QStringLiteral("提示信息:支付金额不等于本单金额，是否继续保存？")};
    roundTrip(k);
}

TEST_F(OutboundRoundTripTest, ACompanyOutboundComesBackFromItsList)
{
    RoundTripKind k{QStringLiteral("/client_company_sale_outbound_detail"), QStringLiteral("/client_company_sale_outbound_list"),
                    Row::parse(R"({"customer_id": "1", "customer_name": "杭州衣尚服饰店"})"),
                    {QStringLiteral("customer_id"), QStringLiteral("warehouse_id"), QStringLiteral("salesman_id")}};
    k.questions = {QStringLiteral("提示信息:支付金额不等于本单金额，是否继续保存？")};
    roundTrip(k);
}
