// The demo road of the sales return: a return entered, saved, reopened from its list and
// previewed.
#include "common/bill_round_trip.h"

using SaleReturnRoundTripTest = BillRoundTripTest;

TEST_F(SaleReturnRoundTripTest, ASalesReturnComesBackFromItsList)
{
    // The customer is picked on the return; nothing is paid back yet, which the save asks about.
    RoundTripKind k{QStringLiteral("/client_sale_inbound_return_detail"), QStringLiteral("/client_sale_inbound_return_list"),
                    Row::object(), {QStringLiteral("customer_id"), QStringLiteral("warehouse_id"), QStringLiteral("salesman_id")}};
    k.picks = {{QStringLiteral("customer_id"), "customer", "2"}};
    k.questions = {QStringLiteral("提示信息:支付金额不等于本单金额，是否继续保存？")};
    roundTrip(k);
}

TEST_F(SaleReturnRoundTripTest, ACompanyReturnComesBackFromItsList)
{
    RoundTripKind k{QStringLiteral("/client_company_sale_inbound_return_detail"),
                    QStringLiteral("/client_company_sale_inbound_return_list"),
                    Row::parse(R"({"customer_id": "1", "customer_name": "杭州衣尚服饰店"})"),
                    {QStringLiteral("customer_id"), QStringLiteral("warehouse_id"), QStringLiteral("salesman_id")}};
    k.questions = {QStringLiteral("提示信息:支付金额不等于本单金额，是否继续保存？")};
    roundTrip(k);
}

TEST_F(SaleReturnRoundTripTest, AReturnNoticeComesBackFromItsList)
{
    roundTrip({QStringLiteral("/client_customer_return_notice_detail"), QStringLiteral("/client_customer_return_notice_list"),
               Row::parse(R"({"customer_id": "1", "customer_name": "杭州衣尚服饰店"})"),
               {QStringLiteral("customer_id"), QStringLiteral("warehouse_id"), QStringLiteral("salesman_id")}});
}
