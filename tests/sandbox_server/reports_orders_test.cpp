// The order, distribution and receipt reports the servers compute from their stored bills, over
// the demo data set on its own day (2026-12-17). Every figure is worked out by hand from the
// demo's bills.
#include "report_test_base.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

using sandbox::SandboxServer;
using wire::json;

namespace {

using Strings = std::vector<std::string>;

// A bill report's case: the numbers of the bills it lists, in order, and its totals.
struct BillCase {
    const char *what;
    json filter;
    Strings codes;
    json quantity, amount; // the totals
};

class SandboxOrderReports : public wire::ReportTestBase
{
protected:
    json data(const std::string &method, const json &body)
    {
        const json reply = s->client(method, body);
        EXPECT_EQ(reply.value("errcode", -1), 0) << method << ": " << reply.dump();
        return reply.value("data", json());
    }

    void checkBills(const char *report, const std::vector<BillCase> &cases)
    {
        for (const BillCase &c : cases) {
            SCOPED_TRACE(std::string(report) + ": " + c.what);
            const json r = list(report, c.filter);
            EXPECT_EQ(column(r, "code"), c.codes);
            EXPECT_EQ(r["extra"]["total"]["quantity"], c.quantity);
            EXPECT_EQ(r["extra"]["total"]["amount"], c.amount);
        }
    }

};

const json kMonth = {{"dtype", 4}};

json withKey(json filter, const std::string &key, const json &value)
{
    filter[key] = value;
    return filter;
}

const json kMonthFilter = {{"date_range", kMonth}, {"keywords", ""}};



// 订货报表 lists the stored orders of the period, drafts with their state, newest first:
// DH0004 (12-17, 杭州衣尚服饰店, 补货), DH0001 (12-16, draft, 杭州衣尚服饰店, 期货: 48 × 59 + 18 × 75
// = 66 pieces, 4182), DH0002 (12-12, 杭州衣尚服饰店, 补货), DH0003 (12-05, 宁波潮流前线, 铺货); the
// last three each 24 × 59 + 9 × 75 = 33 pieces, 2091.
TEST_F(SandboxOrderReports, TheOrderReportListsTheStoredOrdersOfThePeriod)
{
    const std::vector<BillCase> cases = {
        {"today, as the page opens", {{"date_range", {{"dtype", 0}}}, {"keywords", ""}}, {"DH0004"}, 33, 2091},
        {"the month", kMonthFilter, {"DH0004", "DH0001", "DH0002", "DH0003"}, 165, 10455},
        {"a period that leaves out the first and the last",
         withKey(kMonthFilter, "date_range", {{"dtype", 9}, {"start", "2026-12-10"}, {"end", "2026-12-16"}}),
         {"DH0001", "DH0002"}, 99, 6273},
        {"a customer, as her record page opens it", withKey(kMonthFilter, "customers", {"2"}), {"DH0003"}, 33, 2091},
        {"the audited orders", withKey(kMonthFilter, "state", "1"), {"DH0004", "DH0002", "DH0003"}, 99, 6273},
        {"a kind of order", withKey(kMonthFilter, "order_type", "补货"), {"DH0004", "DH0002"}, 66, 4182},
        {"searched by the customer's name", withKey(kMonthFilter, "keywords", "宁波"), {"DH0003"}, 33, 2091},
        {"searched by the customer's code", withKey(kMonthFilter, "keywords", "k0001"), {"DH0004", "DH0001", "DH0002"}, 132, 8364},
    };
    checkBills("rpt_order", cases);
    // A row opens its order on the order's page.
    const json r = list("rpt_order", kMonthFilter);
    EXPECT_EQ(column(r, "bill_id"), (Strings{"4", "1", "2", "3"}));
    EXPECT_EQ(column(r, "state"), (Strings{"1", "0", "1", "1"}));
    EXPECT_EQ(column(r, "order_type"), (Strings{"补货", "期货", "补货", "铺货"}));
    EXPECT_EQ(column(r, "customer_code"), (Strings{"K0001", "K0001", "K0001", "K0002"}));
    EXPECT_EQ(r["extra"]["bill_id_field"], "bill_id");
    EXPECT_EQ(r["extra"]["detail_page"], "/client_order_detail");
}

// 配货报表 lists the stored distributions the same way: PH0001 (12-16, draft, 杭州衣尚服饰店),
// PH0005 (12-15, draft, the shop 解放路店), PH0002 (12-14, 宁波潮流前线), PH0003 (12-10, 杭州衣尚服饰店, 24
// × 59 = 1416), PH0004 (12-08, 杭州衣尚服饰店); the others each 33 pieces, 2091.
TEST_F(SandboxOrderReports, TheDistributionReportListsTheStoredDistributionsOfThePeriod)
{
    const std::vector<BillCase> cases = {
        {"today: none", {{"date_range", {{"dtype", 0}}}, {"keywords", ""}}, {}, 0, 0},
        {"the month", kMonthFilter, {"PH0001", "PH0005", "PH0002", "PH0003", "PH0004"}, 156, 9780},
        {"the week from Monday 12-14", withKey(kMonthFilter, "date_range", {{"dtype", 2}}), {"PH0001", "PH0005", "PH0002"}, 99, 6273},
        {"a customer", withKey(kMonthFilter, "customers", {"1"}), {"PH0001", "PH0003", "PH0004"}, 90, 5598},
        {"the drafts", withKey(kMonthFilter, "state", "0"), {"PH0001", "PH0005"}, 66, 4182},
        {"searched by number", withKey(kMonthFilter, "keywords", "ph0003"), {"PH0003"}, 24, 1416},
    };
    checkBills("rpt_sale_distribute", cases);
    const json r = list("rpt_sale_distribute", kMonthFilter);
    EXPECT_EQ(column(r, "bill_id"), (Strings{"1", "5", "2", "3", "4"}));
    EXPECT_EQ(r["extra"]["detail_page"], "client_sale_distribute_detail");
}

// 配货跟踪表: the audited distributions PH0002 (宁波潮流前线, 33 pieces, 2091), PH0003 (24, 1416) and
// PH0004 (33, 2091) beside what the audited outbound bills that took each over shipped of it. None
// has been taken over in the demo; an audited outbound of 10 black M LY25001 at 59 from PH0002 ships
// 590 of it, and a draft from PH0003 ships nothing yet.
TEST_F(SandboxOrderReports, TheDistributionTrackIsWhatTheOutboundBillsTookOverFromEachDistribution)
{
    json r = list("rpt_sale_distribute_track", kMonthFilter);
    EXPECT_EQ(column(r, "code"), (Strings{"PH0002", "PH0003", "PH0004"}));
    EXPECT_EQ(column(r, "outbound_quantity"), (Strings{"0", "0", "0"}));
    EXPECT_EQ(column(r, "left_quantity"), (Strings{"33", "24", "33"}));

    const auto outbound = [](const char *distribution, int state) {
        json data = {{"distribute_id", distribution}, {"customer_id", "2"}, {"warehouse_id", "1"}, {"bill_date", "2026-12-17"},
                     {"state", state},
                     {"detail", json::parse(R"([{"goods_id": "1", "price": 59, "detail": [{"color_id": "1", "size_id": "M", "quantity": 10}]}])")}};
        json fields = json::array();
        for (const auto &[k, v] : data.items())
            fields.push_back(k);
        return json{{"appkey", "corvane"}, {"fields", fields}, {"data", data}};
    };
    data("sale_outbound.add", outbound("2", 1));
    data("sale_outbound.add", outbound("3", 0));
    r = list("rpt_sale_distribute_track", kMonthFilter);
    EXPECT_EQ(column(r, "code"), (Strings{"PH0002", "PH0003", "PH0004"}));
    EXPECT_EQ(column(r, "outbound_quantity"), (Strings{"10", "0", "0"}));
    EXPECT_EQ(column(r, "outbound_amount"), (Strings{"590", "0", "0"}));
    EXPECT_EQ(column(r, "left_quantity"), (Strings{"23", "24", "33"}));
    EXPECT_EQ(column(r, "left_amount"), (Strings{"1501", "1416", "2091"}));
    EXPECT_EQ(r["extra"]["total"]["outbound_quantity"], 10);
    EXPECT_EQ(r["extra"]["total"]["left_quantity"], 80);
    EXPECT_EQ(r["extra"]["total"]["amount"], 5598);
    ASSERT_EQ(column(r, "outbound_codes").size(), 3u);
    EXPECT_FALSE(column(r, "outbound_codes")[0].empty());
    // A period and a customer narrow the distributions, not what was shipped from them.
    const json one = withKey(withKey(kMonthFilter, "customers", {"2"}), "date_range",
                             {{"dtype", 9}, {"start", "2026-12-14"}, {"end", "2026-12-14"}});
    r = list("rpt_sale_distribute_track", one);
    EXPECT_EQ(column(r, "code"), Strings{"PH0002"});
    EXPECT_EQ(column(r, "outbound_quantity"), Strings{"10"});
    EXPECT_TRUE(list("rpt_sale_distribute_track", withKey(kMonthFilter, "keywords", "苏州"))["data"].empty());
}

// 收款报表 lists the stored receipts of every receipt kind, drafts with their state, newest first,
// each amount under its pay ways: SK0003 (12-17, draft, 苏州绣娘服装, 微信, -80), SK0002 (12-16,
// draft, 宁波潮流前线, 银行转账, 350.5), DZF0001 (12-16, a draft multi-payment receipt of 杭州衣尚服饰店
// by 郑海峰: 现金 500 and 微信 300.5, its 抹零 0.5 no money received), SK0001 (12-15, audited,
// 杭州衣尚服饰店, 现金, 1200).
TEST_F(SandboxOrderReports, TheReceiptReportListsTheReceiptsByPayWay)
{
    struct Case {
        const char *what;
        json filter;
        Strings codes;
        json total; // amount and the pay ways' sums
    };
    const std::vector<Case> cases = {
        {"today, as the page opens", {{"date_range", {{"dtype", 0}}}, {"keywords", ""}}, {"SK0003"},
         {{"amount", -80}, {"_m_现金_m_", 0}, {"_m_银行转账_m_", 0}, {"_m_微信_m_", -80}, {"_m_支付宝_m_", 0}}},
        {"the month", kMonthFilter, {"SK0003", "SK0002", "DZF0001", "SK0001"},
         {{"amount", 2271}, {"_m_现金_m_", 1700}, {"_m_银行转账_m_", 350.5}, {"_m_微信_m_", 220.5}, {"_m_支付宝_m_", 0}}},
        {"the audited, as a day of the daily summary drills", withKey(kMonthFilter, "state", "1"), {"SK0001"},
         {{"amount", 1200}, {"_m_现金_m_", 1200}, {"_m_银行转账_m_", 0}, {"_m_微信_m_", 0}, {"_m_支付宝_m_", 0}}},
        {"pay ways by name, as the filter panel gives them", withKey(kMonthFilter, "payways", {"现金", "微信"}),
         {"SK0003", "DZF0001", "SK0001"},
         {{"amount", 1920.5}, {"_m_现金_m_", 1700}, {"_m_银行转账_m_", 0}, {"_m_微信_m_", 220.5}, {"_m_支付宝_m_", 0}}},
        // A day's pay way drills into what it summed: of DZF0001 its 现金 alone.
        {"one pay way of a receipt paid in two", withKey(kMonthFilter, "payways", {"现金"}), {"DZF0001", "SK0001"},
         {{"amount", 1700}, {"_m_现金_m_", 1700}, {"_m_银行转账_m_", 0}, {"_m_微信_m_", 0}, {"_m_支付宝_m_", 0}}},
        {"a pay way by its account's id", withKey(kMonthFilter, "payways", {"2"}), {"SK0002"},
         {{"amount", 350.5}, {"_m_现金_m_", 0}, {"_m_银行转账_m_", 350.5}, {"_m_微信_m_", 0}, {"_m_支付宝_m_", 0}}},
        {"customers", withKey(kMonthFilter, "customers", {"2", "3"}), {"SK0003", "SK0002"},
         {{"amount", 270.5}, {"_m_现金_m_", 0}, {"_m_银行转账_m_", 350.5}, {"_m_微信_m_", -80}, {"_m_支付宝_m_", 0}}},
        {"a salesman", withKey(kMonthFilter, "salesmans", {"1"}), {"SK0003", "DZF0001", "SK0001"},
         {{"amount", 1920.5}, {"_m_现金_m_", 1700}, {"_m_银行转账_m_", 0}, {"_m_微信_m_", 220.5}, {"_m_支付宝_m_", 0}}},
        {"a shop: no receipt is a shop's", withKey(kMonthFilter, "shop_id", "7"), {},
         {{"amount", 0}, {"_m_现金_m_", 0}, {"_m_银行转账_m_", 0}, {"_m_微信_m_", 0}, {"_m_支付宝_m_", 0}}},
        {"searched by number", withKey(kMonthFilter, "keywords", "sk0002"), {"SK0002"},
         {{"amount", 350.5}, {"_m_现金_m_", 0}, {"_m_银行转账_m_", 350.5}, {"_m_微信_m_", 0}, {"_m_支付宝_m_", 0}}},
        {"searched by the customer's code", withKey(kMonthFilter, "keywords", "K0003"), {"SK0003"},
         {{"amount", -80}, {"_m_现金_m_", 0}, {"_m_银行转账_m_", 0}, {"_m_微信_m_", -80}, {"_m_支付宝_m_", 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const json r = list("rpt_receipt", c.filter);
        EXPECT_EQ(column(r, "code"), c.codes);
        for (const auto &[k, v] : c.total.items())
            EXPECT_EQ(r["extra"]["total"][k], v) << k;
    }
    const json r = list("rpt_receipt", kMonthFilter);
    EXPECT_EQ(column(r, "state"), (Strings{"0", "0", "0", "1"}));
    EXPECT_EQ(column(r, "_m_现金_m_"), (Strings{"0", "0", "500", "1200"}));
    EXPECT_EQ(column(r, "_m_微信_m_"), (Strings{"-80", "0", "300.5", "0"}));
    EXPECT_EQ(column(r, "_m_银行转账_m_"), (Strings{"0", "350.5", "0", "0"}));
    EXPECT_EQ(column(r, "customer_name"), (Strings{"苏州绣娘服装", "宁波潮流前线", "杭州衣尚服饰店", "杭州衣尚服饰店"}));
    // Each row has an id of its own, names its bill and the kind whose page opens it: DZF0001 and
    // SK0001 are both bill 1 of their kinds.
    EXPECT_EQ(column(r, "id"), (Strings{"3", "2", "receipt_multipay-1", "1"}));
    EXPECT_EQ(column(r, "bill_id"), (Strings{"3", "2", "1", "1"}));
    EXPECT_EQ(column(r, "bill_type"), (Strings{"receipt", "receipt", "receipt_multipay", "receipt"}));
    // The report's audit action: the audited receipt moves into the audited ones.
    ASSERT_EQ(s->client("receipt.state", {{"id", "2"}, {"state", 1}}).value("errcode", -1), 0);
    EXPECT_EQ(column(list("rpt_receipt", withKey(kMonthFilter, "state", "1")), "code"), (Strings{"SK0002", "SK0001"}));
}

// The report's row actions act on the bill the row's id names: DZF0001's row (the multi-payment
// receipt 1) is audited and finished, SK0001 (the 收款单 1) is left as it was; SK0002's is deleted.
TEST_F(SandboxOrderReports, TheReceiptReportsRowActionsActOnTheBillTheRowNames)
{
    const auto owed = [&](const char *customer) { return bill("customer", customer).value("receivable_money", json()); };
    ASSERT_EQ(owed("1"), 12800);
    struct Case {
        const char *what, *method;
        json body;
    };
    const std::vector<Case> cases = {
        {"审核", "rpt_receipt.state", {{"id", "receipt_multipay-1"}, {"state", 1}}},
        {"完成", "rpt_receipt.finish", {{"id", "receipt_multipay-1"}, {"finish", true}}},
        {"删除", "rpt_receipt.del", {{"id", "2"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const json reply = s->client(c.method, c.body);
        EXPECT_EQ(reply.value("errcode", -1), 0) << reply.dump();
    }
    // DZF0001 audited and finished: 杭州衣尚服饰店 owes what its pay ways received less (500 + 300.5).
    EXPECT_EQ(bill("receipt_multipay", "1").value("state", json()), 1);
    EXPECT_EQ(bill("receipt_multipay", "1").value("finished", json()), true);
    EXPECT_EQ(owed("1"), 11999.5);
    // SK0001, the other kind's bill 1, as it was: audited, not finished.
    EXPECT_EQ(bill("receipt", "1").value("state", json()), 1);
    EXPECT_FALSE(bill("receipt", "1").contains("finished"));
    // SK0002 gone; the report lists the others, DZF0001 among the audited.
    EXPECT_TRUE(bill("receipt", "2").is_null());
    EXPECT_EQ(column(list("rpt_receipt", kMonthFilter), "code"), (Strings{"SK0003", "DZF0001", "SK0001"}));
    EXPECT_EQ(column(list("rpt_receipt", withKey(kMonthFilter, "state", "1")), "code"), (Strings{"DZF0001", "SK0001"}));
    // An id no row of the report has names no bill.
    EXPECT_EQ(s->client("rpt_receipt.del", {{"id", "receipt_multipay-9"}}).value("errmsg", std::string()), "数据不存在或已被删除");
}

// 收款日报表: a row a day, newest first, the audited receipts of the day per pay way [name,
// amount, count]. Of the month only SK0001 (12-15, 现金, 1200) is audited until SK0002 (12-16,
// 银行转账, 350.5) is; the days run to the server's day, 12-17.
TEST_F(SandboxOrderReports, TheDailyReceiptSummaryIsTheAuditedReceiptsOfEachDay)
{
    const auto days = [&](const json &filter) {
        std::map<std::string, json> byDay;
        const json r = list("rpt_receipt_day_sum", filter);
        for (const auto &row : r["data"])
            byDay[sandbox::jsonText(row["date"])] = row["items"];
        return std::make_pair(column(r, "date"), byDay);
    };
    auto [today, todays] = days({{"date_range", {{"dtype", 0}}}, {"keywords", ""}});
    EXPECT_EQ(today, Strings{"2026-12-17"});
    EXPECT_EQ(todays["2026-12-17"], json::array()); // SK0003 is a draft

    const json span = withKey(kMonthFilter, "date_range", {{"dtype", 9}, {"start", "2026-12-14"}, {"end", "2026-12-16"}});
    auto [dates, items] = days(span);
    EXPECT_EQ(dates, (Strings{"2026-12-16", "2026-12-15", "2026-12-14"}));
    EXPECT_EQ(items["2026-12-15"], json::parse(R"([["现金", 1200, 1]])"));
    EXPECT_EQ(items["2026-12-16"], json::array());

    const json month = list("rpt_receipt_day_sum", kMonthFilter);
    EXPECT_EQ(month["extra"]["rptcount"], 17); // 12-01 to 12-17
    EXPECT_EQ(month["data"][0]["date"], "2026-12-17");
    EXPECT_EQ(month["extra"]["total"]["amount"], 1200);

    ASSERT_EQ(s->client("receipt.state", {{"id", "2"}, {"state", 1}}).value("errcode", -1), 0);
    std::tie(dates, items) = days(span);
    EXPECT_EQ(items["2026-12-16"], json::parse(R"([["银行转账", 350.5, 1]])"));
    const json after = list("rpt_receipt_day_sum", kMonthFilter);
    EXPECT_EQ(after["extra"]["total"]["amount"], 1550.5);
    // The footer: the month's 1550.5, 现金 1200 (SK0001) and 银行转账 350.5 (SK0002) in the account
    // set's order, two receipts.
    EXPECT_EQ(after["extra"]["footerDatas"],
              json::parse(R"([["收款合计", "1550.5"], ["现金", "1200", "元"], ["银行转账", "350.5", "元"], ["单数", "2"]])"));
    // The summary's selections: customers and pay ways (by name, as its pay-way lines hand them on).
    std::tie(dates, items) = days(withKey(span, "customers", {"1"}));
    EXPECT_EQ(items["2026-12-15"], json::parse(R"([["现金", 1200, 1]])"));
    EXPECT_EQ(items["2026-12-16"], json::array());
    std::tie(dates, items) = days(withKey(span, "payways", {"银行转账"}));
    EXPECT_EQ(items["2026-12-15"], json::array());
    EXPECT_EQ(items["2026-12-16"], json::parse(R"([["银行转账", 350.5, 1]])"));
}

// A key a report cannot apply fails the request in tests.
TEST_F(SandboxOrderReports, AKeyTheReportCannotApplyFailsTheRequest)
{
    struct Case {
        const char *report;
        const char *key;
        json value;
    };
    const std::vector<Case> cases = {
        {"rpt_order", "goodses", {"1"}},
        {"rpt_sale_distribute", "suppliers", {"1"}},
        {"rpt_sale_distribute_track", "size", "M"},
        {"rpt_receipt", "warehouses", {"1"}},
        {"rpt_receipt_day_sum", "brands", {"1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.report);
        const json r = s->client(std::string(c.report) + ".list", wire::listBody(c.report, withKey(kMonthFilter, c.key, c.value)));
        EXPECT_NE(r.value("errcode", 0), 0);
        EXPECT_NE(r.value("errmsg", "").find(c.key), std::string::npos) << r.dump();
    }
}

} // namespace
