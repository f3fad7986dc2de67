// The demo road of the distribution: a distribution entered, saved, reopened from its list and
// previewed.
#include "common/bill_round_trip.h"

using DistributeRoundTripTest = BillRoundTripTest;

TEST_F(DistributeRoundTripTest, ADistributionComesBackFromItsList)
{
    // Nothing received yet, which the save asks about.
    RoundTripKind k{QStringLiteral("/client_sale_distribute_detail"), QStringLiteral("/client_sale_distribute_list"),
                    Row::parse(R"({"customer_id": "1", "customer_name": "杭州衣尚服饰店"})"),
                    {QStringLiteral("customer_id"), QStringLiteral("warehouse_id"), QStringLiteral("salesman_id")}};
    k.questions = {QStringLiteral("提示信息:支付金额不等于本单金额，是否继续保存？")};
    roundTrip(k);
}

TEST_F(DistributeRoundTripTest, ACompanyDistributionComesBackFromItsList)
{
    RoundTripKind k{QStringLiteral("/client_company_sale_distribute_detail"), QStringLiteral("/client_company_sale_distribute_list"),
                    Row::parse(R"({"customer_id": "1", "customer_name": "杭州衣尚服饰店"})"),
                    {QStringLiteral("customer_id"), QStringLiteral("warehouse_id"), QStringLiteral("salesman_id")}};
    k.questions = {QStringLiteral("提示信息:支付金额不等于本单金额，是否继续保存？")};
    roundTrip(k);
}
