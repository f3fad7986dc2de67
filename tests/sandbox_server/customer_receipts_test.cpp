// A customer's receipts are counted alike wherever the books are read: her statement, 应收汇总,
// 客户回款汇总 and 明细, 收款报表, 收款日报表 and 批发开单 all count a multi-payment receipt as they
// count a 收款单. The demo's day (2026-12-17): 收款 on XS0004 (南京紫金服饰, K0006: 2259 of goods,
// 1000 received on it) by a multi-payment receipt of 现金 1000 and 微信 259, dated by the server,
// DZF1002. Before it the day held one receipt, the draft SK0003 (苏州绣娘服装, 微信 -80).
#include "report_test_base.h"

#include <gtest/gtest.h>

using wire::json;

namespace {

using Strings = std::vector<std::string>;

const json kToday = {{"date_range", {{"dtype", 0}}}, {"keywords", ""}};

class CustomerReceipts : public wire::ReportTestBase
{
protected:
    void SetUp() override
    {
        wire::ReportTestBase::SetUp();
        if (HasFatalFailure())
            return;
        const json saved = s->client("receipt_multipay.add", {{"appkey", "corvane"},
                                                              {"fields", {"customer_id", "salesman_id", "bill_date", "sale_outbound_id", "pay_datas"}},
                                                              {"data",
                                                               {{"customer_id", "6"},
                                                                {"salesman_id", "1"},
                                                                {"bill_date", nullptr},
                                                                {"sale_outbound_id", "6"},
                                                                {"pay_datas", {{{"id", "1"}, {"amount", 1000}}, {{"id", "2"}, {"amount", 259}}}}}}});
        ASSERT_EQ(saved.value("errcode", -1), 0) << saved.dump();
        ASSERT_EQ(sandbox::jsonText(saved["data"]["code"]), "DZF1002");
    }
};

} // namespace

TEST_F(CustomerReceipts, AMultiPaymentReceiptCountsInEveryReportOfReceipts)
{
    // 客户回款汇总 of today: K0006 alone, by her pay ways.
    const json today = {{"date_type", "today"}, {"order_type", "amount_desc"}, {"display_mode", "fold"}, {"keywords", ""}};
    json r = list("rpt_pf_receipt_sum", today);
    EXPECT_EQ(column(r, "customer_code"), Strings{"K0006"});
    EXPECT_EQ(column(r, "现金"), Strings{"1000"});
    EXPECT_EQ(column(r, "微信"), Strings{"259"});
    EXPECT_EQ(column(r, "amount"), Strings{"1259"});
    EXPECT_EQ(r["extra"]["total"]["amount"], 1259);
    EXPECT_EQ(r["extra"]["total"]["现金"], 1000);
    EXPECT_EQ(r["extra"]["total"]["微信"], 259);

    // 客户回款明细 of her: the receipt, a row.
    json one = today;
    one["customer_id"] = "6";
    r = list("rpt_pf_receipt_detail", one);
    EXPECT_EQ(column(r, "bill_code"), Strings{"DZF1002"});
    EXPECT_EQ(column(r, "bill_date"), Strings{"2026-12-17"});
    EXPECT_EQ(column(r, "现金"), Strings{"1000"});
    EXPECT_EQ(column(r, "微信"), Strings{"259"});

    // 收款报表 of today: the draft SK0003 and the receipt, newest first, each under its pay ways.
    r = list("rpt_receipt", kToday);
    EXPECT_EQ(column(r, "code"), (Strings{"SK0003", "DZF1002"}));
    EXPECT_EQ(column(r, "bill_type"), (Strings{"receipt", "receipt_multipay"}));
    EXPECT_EQ(column(r, "amount"), (Strings{"-80", "1259"}));
    EXPECT_EQ(r["extra"]["total"]["amount"], 1179);
    EXPECT_EQ(r["extra"]["total"]["_m_现金_m_"], 1000);
    EXPECT_EQ(r["extra"]["total"]["_m_微信_m_"], 179);

    // 收款日报表 of today: the audited receipt under each of its pay ways, one receipt in all.
    r = list("rpt_receipt_day_sum", kToday);
    EXPECT_EQ(column(r, "date"), Strings{"2026-12-17"});
    EXPECT_EQ(r["data"][0]["items"], json::parse(R"([["现金", 1000, 1], ["微信", 259, 1]])"));
    EXPECT_EQ(r["extra"]["footerDatas"], json::parse(R"([["收款合计", "1259"], ["现金", "1000", "元"], ["微信", "259", "元"], ["单数", "1"]])"));

    // 应收汇总 of today: received on XS0004 and by the receipt; her last receipt is today's.
    r = list("rpt_receivable_sum", {{"customer_id", "6"}, {"billdate_begin", "2026-12-17"}, {"billdate_end", "2026-12-17"}, {"keywords", ""}});
    EXPECT_EQ(column(r, "received_amount"), Strings{"2259"});
    EXPECT_EQ(column(r, "end_amount"), Strings{"7541"});
    EXPECT_EQ(column(r, "nonreceipt_days"), Strings{"0"});
}

// 批发开单 lists the receipt as what it is, 多支付收款单: a bill of none of the five kinds its kind
// choice names, so 其他单据 ("-other-") keeps it and 收款单 alone does not.
TEST_F(CustomerReceipts, TheWholesaleBillListShowsAMultiPaymentReceiptAmongItsOtherBills)
{
    const json states = json::array({"draft", "canceled", "finished", "unprinted", "distributing", "debt_printed", "debt_unprinted", "-other-"});
    const auto panel = [&](const json &kinds) {
        return json{{"warehouse_id", ""},     {"customer_id", ""},       {"salesman_id", ""}, {"billdate_begin", "2026-12-17"},
                    {"billdate_end", "2026-12-17"}, {"remark", ""},           {"bill_types", kinds}, {"bill_states", states},
                    {"keywords", ""},         {"bill_code", ""}};
    };
    struct Case {
        const char *what;
        json kinds;
        Strings codes, types, amounts;
        json amount;
    };
    const std::vector<Case> cases = {
        {"the page's opening kinds", json::array({"sale_outbound", "sale_inbound_return", "receipt", "receivable_fee", "-other-"}),
         {"XS0004", "SK0003", "DZF1002"}, {"sale_outbound", "receipt", "receipt_multipay"}, {"2259", "-80", "1259"}, 3438},
        {"其他单据 alone", json::array({"-other-"}), {"DZF1002"}, {"receipt_multipay"}, {"1259"}, 1259},
        {"收款单 alone", json::array({"receipt"}), {"SK0003"}, {"receipt"}, {"-80"}, -80},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const json r = s->client("wholesale_bill.list", wire::listBody("wholesale_bill", panel(c.kinds)));
        ASSERT_EQ(r.value("errcode", -1), 0) << r.dump();
        EXPECT_EQ(column(r, "code"), c.codes);
        EXPECT_EQ(column(r, "bill_type"), c.types);
        EXPECT_EQ(column(r, "amount"), c.amounts);
        EXPECT_EQ(r["extra"]["total"]["amount"], c.amount);
    }
    const json r = s->client("wholesale_bill.list", wire::listBody("wholesale_bill", panel(json::array({"-other-"}))));
    EXPECT_EQ(column(r, "bill_type_name"), Strings{"多支付收款单"});
    EXPECT_EQ(column(r, "customer_name"), Strings{"南京紫金服饰"});
}
