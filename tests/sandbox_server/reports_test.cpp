// The reports the servers compute from their bills, over the demo data set on its own day: the
// statements from the stored bills, their exported PDFs, and the wholesale summary from the bills
// its drills list. Every figure is worked out by hand from the demo's bills.
#include "report_test_base.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <set>

using sandbox::SandboxServer;
using wire::json;

namespace {

class SandboxReports : public wire::ReportTestBase
{
protected:
    // Each row's fields, one text a row, joined by a blank.
    static std::vector<std::string> rowTexts(const json &reply, const std::vector<std::string> &fields)
    {
        std::vector<std::string> out;
        for (const auto &row : reply["data"]) {
            std::string text;
            for (const std::string &f : fields)
                text += (&f == &fields.front() ? "" : " ") + sandbox::jsonText(row.value(f, json()));
            out.push_back(std::move(text));
        }
        return out;
    }

    // The customer statement of `filter`, its rows' numbers, types and amounts and its totals as
    // stated; the reply.
    json customerStatement(const json &filter, const std::vector<std::string> &codes, const std::vector<std::string> &types,
                           const std::vector<std::string> &amounts, const json &total)
    {
        const json r = list("receivable_check", filter);
        EXPECT_EQ(column(r, "bill_code"), codes);
        EXPECT_EQ(column(r, "bill_type"), types);
        EXPECT_EQ(column(r, "amount"), amounts);
        EXPECT_EQ(r["extra"]["rptcount"], codes.size());
        for (const auto &[key, value] : total.items())
            EXPECT_DOUBLE_EQ(r["extra"]["total"].value(key, json(-1e9)).get<double>(), value.get<double>()) << key;
        return r;
    }
};

using Strings = std::vector<std::string>;

// 杭州衣尚服饰店 owes 12800 today. Its audited bills: returns XT0003 (12-08, 2091, all of it paid
// back on the bill) and XT0002 (12-12, 2091, 1000 paid back on the bill), receipt SK0001 (12-15,
// 1200), fees YS0003 60.5, YS0006 120.5, YS0009 180.5, YS0012 240.5; its drafts (XS0001, XT0001)
// move nothing. A bill moves the debt by what it leaves owed: the money paid on it counts with
// the receipts (本期回款), paid back on a return against them.
TEST_F(SandboxReports, TheCustomerStatementIsTheCustomersAuditedBillsAndItsDebtBeforeAndAfter)
{
    struct Case {
        const char *what;
        json filter;
        Strings codes, types, amounts;
        json total;
    };
    const std::vector<Case> cases = {
        {"December",
         {{"customer_id", "1"}, {"date_begin", "2026-12-01"}, {"date_end", "2026-12-31"}},
         {"YS0003", "YS0006", "XT0003", "YS0009", "XT0002", "YS0012", "SK0001"},
         {"应收费用", "应收费用", "销售退货", "应收费用", "销售退货", "应收费用", "收款单"},
         {"60.5", "120.5", "2091", "180.5", "2091", "240.5", "1200"},
         // 12800 + 1200 - 602 + 1091 + 0 before; sales -2091 - 2091 (XS0003 went to the shop 解放路店),
         // received 1200 - 1000 - 2091.
         {{"begin_amount", 14489}, {"end_amount", 12800}, {"sale_amount", -4182}, {"received_amount", -1891}, {"fee_amount", 602}}},
        {"three days in the middle: the later receipt and fee count in the opening debt",
         {{"customer_id", "1"}, {"date_begin", "2026-12-10"}, {"date_end", "2026-12-12"}},
         {"YS0009", "XT0002"},
         {"应收费用", "销售退货"},
         {"180.5", "2091"},
         // 12800 - (180.5 - 1091 + 240.5 - 1200) before; 14670 - 2091 + 1000 + 180.5 after.
         {{"begin_amount", 14670}, {"end_amount", 13759.5}, {"sale_amount", -2091}, {"received_amount", -1000}, {"fee_amount", 180.5}}},
        {"another customer's month: 宁波潮流前线 has only drafts besides XS0002 (10 Dec, 2091, 2051 received on it), owing 40",
         {{"customer_id", "2"}, {"date_begin", "2026-12-01"}, {"date_end", "2026-12-31"}},
         {"XS0002"},
         {"销售出货"},
         {"2091"},
         {{"begin_amount", 0}, {"end_amount", 40}, {"sale_amount", 2091}, {"received_amount", 2051}, {"fee_amount", 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const json r = customerStatement(c.filter, c.codes, c.types, c.amounts, c.total);
        // Every type the rows carry says which page opens its bill; the row names the bill by id.
        for (const auto &row : r["data"])
            EXPECT_FALSE(r["extra"]["total"]["ui"][row["bill_type"].get<std::string>()].value("route_name", "").empty());
    }
    // The outbound to the shop is in the shop's own statement, the shop being a customer record.
    const json shop = list("receivable_check", {{"customer_id", "7"}, {"date_begin", "2026-12-01"}, {"date_end", "2026-12-31"}});
    bool found = false;
    for (const auto &row : shop["data"])
        if (row.value("bill_code", "") == "XS0003") {
            found = true;
            EXPECT_EQ(row["bill_id"], "3");
            EXPECT_EQ(row["quantity"], 24);
        }
    EXPECT_TRUE(found);
}

// 广州华纺制衣厂 is owed 18000. Its audited bills of December: receipt CS0003 (12-05, 384, paid in
// full on the bill), a shop's return MT0003 (12-05, 64, paid back in full on it) and purchase
// MS0003 (12-08, 160, paid in full on it), and payments FK0018 1800, FK0006 600, FK0024 2400,
// FK0012 1200; its fee FY0002 (80) is of 2025. Purchases 384 + 160 − 64; paid 6000 + 384 + 160 − 64.
TEST_F(SandboxReports, TheSupplierStatementIsTheSuppliersAuditedBills)
{
    const json r = list("payable_check", {{"supplier_id", "1"}, {"date_begin", "2026-12-01"}, {"date_end", "2026-12-31"}});
    EXPECT_EQ(column(r, "bill_code"), (Strings{"FK0018", "CS0003", "MT0003", "FK0006", "FK0024", "MS0003", "FK0012"}));
    EXPECT_EQ(column(r, "bill_type"), (Strings{"付款单", "采购进货", "店铺采购退货", "付款单", "付款单", "店铺采购收货", "付款单"}));
    const json &t = r["extra"]["total"];
    EXPECT_EQ(t["begin_amount"], 24000);
    EXPECT_EQ(t["end_amount"], 18000);
    EXPECT_EQ(t["purchase_amount"], 480);
    EXPECT_EQ(t["paid_amount"], 6480);
    EXPECT_EQ(t["fee_amount"], 0);
}

// The export is a PDF of the statement the filter shows: bills, bill lines, or lines with the
// sizes across.
TEST_F(SandboxReports, AStatementExportIsThePdfOfThatStatement)
{
    const json filter = {{"customer_id", "7"}, {"date_begin", "2026-12-10"}, {"date_end", "2026-12-12"}};
    struct Case {
        int dataType;
        Strings shown;
        Strings notShown;
    };
    const std::vector<Case> cases = {
        // The shop 解放路店 (a customer record, owing 936 today) took XS0003 on 12-12: 1416 with a 20
        // express fee on top, 500 received on the bill.
        {0,
         {"客户对账单", "MD01 解放路店", "期间: 2026-12-10 至 2026-12-12", "期初欠款: 0.00", "期末欠款: 936.00",
          "本期销售: 1416.00", "本期回款: 500.00", "本期费用: 20.00", "XS0003", "2026-12-12", "1416.00", "共1条记录"},
         {"SK0001", "XT0002", "圆领纯棉T恤"}},
        // XS0003 holds 圆领纯棉T恤 at 59: 黑色 M 10, 黑色 L 8, 白色 L 6.
        {1, {"LY25001 圆领纯棉T恤 黑色/M", "590.00", "LY25001 圆领纯棉T恤 黑色/L", "472.00", "LY25001 圆领纯棉T恤 白色/L", "354.00"}, {"尺码:"}},
        {2, {"尺码: M L", "LY25001 圆领纯棉T恤 黑色: 10 8", "LY25001 圆领纯棉T恤 白色: - 6"}, {"黑色/M"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dataType);
        const json r = s->client("receivable_check.create_file", {{"file_type", "pdf"}, {"data_type", c.dataType}, {"filter", filter}});
        ASSERT_EQ(r.value("errcode", -1), 0) << r.dump();
        EXPECT_EQ(r["data"]["file_name"], "receivable_check_statement.pdf");
        const wire::Reply file = wire::get(server.clientPort(), "/corvane/" + r["data"]["http_web_url"].get<std::string>());
        ASSERT_EQ(file.status, 200);
        EXPECT_EQ(file.body.rfind("%PDF-", 0), 0u);
        EXPECT_NE(file.body.find("/Type /Page"), std::string::npos);
        const std::string text = server.exportedTexts().back();
        for (const std::string &t : c.shown)
            EXPECT_NE(text.find(t), std::string::npos) << t << " in\n" << text;
        for (const std::string &t : c.notShown)
            EXPECT_EQ(text.find(t), std::string::npos) << t << " in\n" << text;
    }
    // A statement without its party is refused, as the page never asks for one.
    const json none = s->client("receivable_check.create_file", {{"file_type", "pdf"}, {"data_type", 0}, {"filter", json::object()}});
    EXPECT_NE(none.value("errcode", 0), 0);
    EXPECT_EQ(server.exportedTexts().size(), 3u);
}

// 宁波潮流前线 owes 40 of XS0002 (12-10, 2091, 2051 received on the bill); 收款 of the 40 on it today
// by a multi-payment receipt (现金 30, 微信 10, and 快递费 and 抹零 lines of nothing) is a line of her
// statement, as a receipt is, by what its pay ways received: the receipt lines of the day add up to
// 本期回款, the month's with the money received on XS0002 itself, and so do the exported PDF's.
TEST_F(SandboxReports, AMultiPaymentReceiptIsALineOfTheStatementAndOfItsPdf)
{
    json save = {{"appkey", "corvane"},
                 {"fields", {"customer_id", "salesman_id", "bill_date", "sale_outbound_id", "remark", "pay_datas"}},
                 {"data", {{"customer_id", "2"}, {"salesman_id", "1"}, {"bill_date", nullptr}, {"sale_outbound_id", "2"}, {"remark", ""},
                           {"pay_datas", {{{"id", "1"}, {"amount", 30}}, {{"id", "2"}, {"amount", 10}}}}}}};
    const json saved = s->client("receipt_multipay.add", save);
    ASSERT_EQ(saved.value("errcode", -1), 0) << saved.dump();
    ASSERT_EQ(saved["data"]["code"], "DZF1002");
    struct Case {
        const char *what;
        json filter;
        Strings codes, types, amounts;
        json total;
        Strings pdf; // what its PDF shows
    };
    const std::vector<Case> cases = {
        {"today: the receipt alone, which settles what she owed",
         {{"customer_id", "2"}, {"date_begin", "2026-12-17"}, {"date_end", "2026-12-17"}},
         {"DZF1002"},
         {"多支付收款单"},
         {"40"},
         {{"begin_amount", 40}, {"end_amount", 0}, {"sale_amount", 0}, {"received_amount", 40}, {"fee_amount", 0}},
         {"期初欠款: 40.00", "期末欠款: 0.00", "本期回款: 40.00", "DZF1002", "多支付收款单", "40.00", "共1条记录"}},
        {"December: XS0002 with the 2051 received on it, then the receipt",
         {{"customer_id", "2"}, {"date_begin", "2026-12-01"}, {"date_end", "2026-12-31"}},
         {"XS0002", "DZF1002"},
         {"销售出货", "多支付收款单"},
         {"2091", "40"},
         {{"begin_amount", 0}, {"end_amount", 0}, {"sale_amount", 2091}, {"received_amount", 2091}, {"fee_amount", 0}},
         {"本期销售: 2091.00", "本期回款: 2091.00", "XS0002", "DZF1002", "共2条记录"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const json r = customerStatement(c.filter, c.codes, c.types, c.amounts, c.total);
        // The receipt opens on its own page, by its id.
        for (const auto &row : r["data"])
            if (row["bill_type"] == "多支付收款单") {
                EXPECT_EQ(r["extra"]["total"]["ui"]["多支付收款单"].value("route_name", ""), "/client_receipt_multipay");
                EXPECT_EQ(row["bill_id"], saved["data"]["id"]);
            }
        const json file = s->client("receivable_check.create_file", {{"file_type", "pdf"}, {"data_type", 0}, {"filter", c.filter}});
        ASSERT_EQ(file.value("errcode", -1), 0) << file.dump();
        const std::string text = server.exportedTexts().back();
        for (const std::string &t : c.pdf)
            EXPECT_NE(text.find(t), std::string::npos) << t << " in\n" << text;
    }
    // What she owes moved once, by the receipt.
    EXPECT_EQ(s->client("customer.get", {{"id", "2"}})["data"]["receivable_money"], 0);
}

// The demo's audited wholesale bills, which the wholesale bill reports and their summary count:
// outbound XS0002 (12-10, 宁波潮流前线 K0002: LY25001 24 at 59 = 1416, LY25002 9 at 75 = 675; 33
// pieces, 2091), XS0003 (12-12, the shop 解放路店 MD01: LY25001 24, 1416) and XS0004 (12-17,
// 南京紫金服饰 K0006, priced by the party at half the tag price: LY25006 12 at 134.5 = 1614, LY25001
// 10 at 64.5 = 645; 22 pieces, 2259; cost 12 × 70 + 10 × 32 = 1160); returns XT0003 (12-08) and
// XT0002 (12-12), both of 杭州衣尚服饰店 K0001 and both as XS0002's goods (33, 2091). The drafts
// XS0001, XT0001 and XT0004 count nowhere. The server's day 2026-12-17 is a Thursday, so this week
// (14 to 20 Dec) and today hold XS0004 alone, the last seven days (11 to 17) XS0003, XS0004 and
// XT0002.

// The summary per customer is made of the bills its drills list: the period, the brand and the
// customer's search narrow both alike, the sort chosen orders it and the ranks follow that order.
TEST_F(SandboxReports, TheWholesaleSummaryAddsUpTheBillsItsDrillsList)
{
    struct Case {
        const char *what;
        json filter;
        Strings customers, ranks, quantities, amounts;
        double totalQuantity, totalAmount, totalInboundQuantity, totalInboundAmount;
    };
    const json fold = {{"keywords", ""}, {"display_mode", "fold"}};
    const auto with = [&fold](json more) {
        json f = fold;
        f.update(more);
        return f;
    };
    const std::vector<Case> cases = {
        {"today: XS0004", with({{"date_type", "today"}, {"order_type", "amount_desc"}}), {"K0006"}, {"1"}, {"22"}, {"2259"},
         22, 2259, 0, 0},
        {"the month by amount: XS0004, XS0002, XS0003, and K0001's two returns less",
         with({{"date_type", "month"}, {"order_type", "amount_desc"}}), {"K0006", "K0002", "MD01", "K0001"}, {"1", "2", "3", "4"},
         {"22", "33", "24", "-66"}, {"2259", "2091", "1416", "-4182"}, 22 + 33 + 24 - 66, 2259 + 2091 + 1416 - 4182, 66, 4182},
        {"the month by quantity, smallest first: the ranks follow the order",
         with({{"date_type", "month"}, {"order_type", "quantity_asc"}}), {"K0001", "K0006", "MD01", "K0002"}, {"1", "2", "3", "4"},
         {"-66", "22", "24", "33"}, {"-4182", "2259", "1416", "2091"}, 13, 1584, 66, 4182},
        {"seven days: XS0004, XS0003 and XT0002", with({{"date_type", "7days"}, {"order_type", "amount_desc"}}),
         {"K0006", "MD01", "K0001"}, {"1", "2", "3"}, {"22", "24", "-33"}, {"2259", "1416", "-2091"}, 22 + 24 - 33,
         2259 + 1416 - 2091, 33, 2091},
        {"a period of its bounds: 1 to 11 Dec, XT0003 and XS0002",
         with({{"date_type", "custom"}, {"begin_date", "2026-12-01"}, {"end_date", "2026-12-11"}, {"order_type", "customer_code_asc"}}),
         {"K0001", "K0002"}, {"1", "2"}, {"-33", "33"}, {"-2091", "2091"}, 0, 0, 33, 2091},
        {"the month, searched by name", with({{"date_type", "month"}, {"order_type", "amount_desc"}, {"keywords", "衣尚"}}),
         {"K0001"}, {"1"}, {"-66"}, {"-4182"}, -66, -4182, 66, 4182},
        {"the month of a brand none of the bills' goods are of",
         with({{"date_type", "month"}, {"order_type", "amount_desc"}, {"brand_id", "2"}}), {}, {}, {}, {}, 0, 0, 0, 0},
        {"the month of a customer group no customer is in",
         with({{"date_type", "month"}, {"order_type", "amount_desc"}, {"customer_group_id", "1"}}), {}, {}, {}, {}, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const json r = list("rpt_wholesales_analyse", c.filter);
        EXPECT_EQ(column(r, "customer_code"), c.customers);
        EXPECT_EQ(column(r, "ordidx"), c.ranks);
        EXPECT_EQ(column(r, "quantity"), c.quantities);
        EXPECT_EQ(column(r, "amount"), c.amounts);
        const json &t = r["extra"]["total"];
        EXPECT_DOUBLE_EQ(t.value("quantity", json(-1e9)).get<double>(), c.totalQuantity);
        EXPECT_DOUBLE_EQ(t.value("amount", json(-1e9)).get<double>(), c.totalAmount);
        EXPECT_DOUBLE_EQ(t.value("inbound_quantity", json(-1e9)).get<double>(), c.totalInboundQuantity);
        EXPECT_DOUBLE_EQ(t.value("inbound_amount", json(-1e9)).get<double>(), c.totalInboundAmount);
    }
    // 南京紫金服饰 in December: out 22 pcs 2259 today; she owes 8800 in all.
    const json month = list("rpt_wholesales_analyse", {{"date_type", "month"}, {"order_type", "amount_desc"}});
    const json &k6 = month["data"][0];
    EXPECT_EQ(k6["customer_name"], "南京紫金服饰");
    EXPECT_EQ(k6["outbound_amount"], 2259);
    EXPECT_EQ(k6["first_outbound_date"], "2026-12-17");
    EXPECT_EQ(k6["last_outbound_date"], "2026-12-17");
    EXPECT_EQ(k6["receivable_money"], 8800);
    // 宁波潮流前线 in December: out 33 pcs 2091 on 10 Dec (2051 received on it), nothing back; owes 40.
    const json &k2 = month["data"][1];
    EXPECT_EQ(k2["customer_name"], "宁波潮流前线");
    EXPECT_EQ(k2["outbound_quantity"], 33);
    EXPECT_EQ(k2["outbound_amount"], 2091);
    EXPECT_EQ(k2["inbound_quantity"], 0);
    EXPECT_EQ(k2["first_outbound_date"], "2026-12-10");
    EXPECT_EQ(k2["last_outbound_date"], "2026-12-10");
    EXPECT_EQ(k2["receivable_money"], 40);
    // 杭州衣尚服饰店 only returned: no outbound day; it owes 12800.
    const json &k1 = month["data"][3];
    EXPECT_EQ(k1["outbound_quantity"], 0);
    EXPECT_EQ(k1["inbound_amount"], 4182);
    EXPECT_EQ(k1["first_outbound_date"], "");
    EXPECT_EQ(k1["receivable_money"], 12800);

    // The drills of 杭州衣尚服饰店's month list the bills its row adds up: nothing out, 66 back.
    const json out = list("rpt_wholesales_bill", {{"date_type", "month"}, {"customer_id", "1"}});
    const json back = list("rpt_wholesales_return_bill", {{"date_type", "month"}, {"customer_id", "1"}});
    EXPECT_EQ(out["extra"]["rptcount"], 0);
    EXPECT_EQ(back["extra"]["total"]["quantity"], 66);
    EXPECT_EQ(back["extra"]["total"]["amount"], 4182);
}

// 批发销售单 and 批发退货单 list the audited bills of the period one row per bill with its goods,
// narrowed by the salesman, the customer and the search, in the order chosen.
TEST_F(SandboxReports, TheWholesaleBillReportsListTheAuditedBills)
{
    struct Case {
        const char *what;
        const char *report;
        json filter;
        Strings codes;
        double quantity, amount;
    };
    const json month = {{"date_type", "month"}, {"keywords", ""}, {"display_mode", "fold"}};
    const auto with = [&month](json more) {
        json f = month;
        f.update(more);
        return f;
    };
    const char *out = "rpt_wholesales_bill", *back = "rpt_wholesales_return_bill";
    const std::vector<Case> cases = {
        {"the month, newest first", out, with({{"order_type", "bill_date_desc"}}), {"XS0004", "XS0003", "XS0002"}, 79, 5766},
        {"today", out, with({{"date_type", "today"}}), {"XS0004"}, 22, 2259},
        {"all days: the draft XS0001 is not listed", out, with({{"date_type", ""}}), {"XS0004", "XS0003", "XS0002"}, 79, 5766},
        {"seven days", out, with({{"date_type", "7days"}}), {"XS0004", "XS0003"}, 46, 3675},
        {"a custom range", out, with({{"date_type", "custom"}, {"begin_date", "2026-12-01"}, {"end_date", "2026-12-11"}}),
         {"XS0002"}, 33, 2091},
        {"one customer", out, with({{"customer_id", "2"}}), {"XS0002"}, 33, 2091},
        {"郑海峰's bills", out, with({{"salesman_id", "1"}}), {"XS0004", "XS0003", "XS0002"}, 79, 5766},
        {"陈露 made none", out, with({{"salesman_id", "2"}}), {}, 0, 0},
        {"searched by customer code", out, with({{"keywords", "k0002"}}), {"XS0002"}, 33, 2091},
        {"searched by customer name", out, with({{"keywords", "解放"}}), {"XS0003"}, 24, 1416},
        {"searched by bill number", out, with({{"keywords", "XS0003"}}), {"XS0003"}, 24, 1416},
        {"by amount, largest first", out, with({{"order_type", "sales_amount_desc"}}), {"XS0004", "XS0002", "XS0003"}, 79, 5766},
        {"by customer code", out, with({{"order_type", "customer_code_asc"}}), {"XS0002", "XS0004", "XS0003"}, 79, 5766},
        {"by bill number", out, with({{"order_type", "bill_code_asc"}}), {"XS0002", "XS0003", "XS0004"}, 79, 5766},
        {"oldest first", out, with({{"order_type", "bill_date_asc"}}), {"XS0002", "XS0003", "XS0004"}, 79, 5766},
        {"the returns of the month", back, with({{"order_type", "bill_date_desc"}}), {"XT0002", "XT0003"}, 66, 4182},
        {"the returns of seven days", back, with({{"date_type", "7days"}}), {"XT0002"}, 33, 2091},
        {"宁波潮流前线 returned nothing", back, with({{"customer_id", "2"}}), {}, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const json r = list(c.report, c.filter);
        EXPECT_EQ(column(r, "code"), c.codes);
        EXPECT_DOUBLE_EQ(r["extra"]["total"].value("quantity", json(-1)).get<double>(), c.quantity);
        EXPECT_DOUBLE_EQ(r["extra"]["total"].value("amount", json(-1)).get<double>(), c.amount);
    }
    // A row is what the bill card shows: the customer, the goods' thumbnails, pieces and amount.
    const json r = list(out, with({{"order_type", "bill_date_asc"}}));
    const json &xs2 = r["data"][0];
    EXPECT_EQ(xs2["id"], "2");
    EXPECT_EQ(xs2["customer_code"], "K0002");
    EXPECT_EQ(xs2["customer_name"], "宁波潮流前线");
    EXPECT_EQ(column(json{{"data", xs2["goods"]}}, "code"), (Strings{"LY25001", "LY25002"}));
    EXPECT_EQ(xs2["quantity"], 33);
    EXPECT_EQ(xs2["amount"], 2091);
    EXPECT_EQ(xs2["salesman_name"], "郑海峰");
    EXPECT_EQ(xs2["bill_date"], "2026-12-10");
    EXPECT_EQ(r["data"][1]["customer_code"], "MD01");
}

// A bill of the bill reports opens read-only with its customer, warehouse and goods lines; a draft
// or a bill of the other kind is not one of them.
TEST_F(SandboxReports, AWholesaleBillOfTheReportsOpensWithItsGoodsLines)
{
    const json r = s->client("rpt_wholesales_bill_detail.get", {{"id", "2"}});
    ASSERT_EQ(r.value("errcode", -1), 0) << r.dump();
    const json &bill = r["data"];
    EXPECT_EQ(bill["code"], "XS0002");
    EXPECT_EQ(bill["bill_date"], "2026-12-10");
    EXPECT_EQ(bill["customer_code"], "K0002");
    EXPECT_EQ(bill["customer_name"], "宁波潮流前线");
    EXPECT_EQ(bill["warehouse_code"], "CK01");
    EXPECT_EQ(bill["warehouse_name"], "总仓");
    EXPECT_EQ(bill["quantity"], 33);
    EXPECT_EQ(bill["amount"], 2091);
    ASSERT_EQ(bill["detail"].size(), 2u);
    Strings goods;
    for (const auto &g : bill["detail"]) {
        std::string text = sandbox::jsonText(g["goods_code"]) + " " + sandbox::jsonText(g["price"]) + " "
                           + sandbox::jsonText(g["quantity"]) + " " + sandbox::jsonText(g["discount"]) + " "
                           + sandbox::jsonText(g["amount"]);
        for (const auto &line : g["detail"])
            text += " " + sandbox::jsonText(line["color_name"]) + "/" + sandbox::jsonText(line["size_id"]) + ":"
                    + sandbox::jsonText(line["quantity"]);
        goods.push_back(text);
    }
    EXPECT_EQ(goods, (Strings{"LY25001 59 24 1 1416 黑色/M:10 黑色/L:8 白色/L:6", "LY25002 75 9 1 675 白色/M:5 浅蓝/XL:4"}));

    // XT0003: 杭州衣尚服饰店 at its discount 0.85, with the bill's remark.
    const json ret = s->client("rpt_wholesales_return_bill_detail.get", {{"id", "3"}});
    ASSERT_EQ(ret.value("errcode", -1), 0) << ret.dump();
    EXPECT_EQ(ret["data"]["code"], "XT0003");
    EXPECT_EQ(ret["data"]["customer_code"], "K0001");
    EXPECT_DOUBLE_EQ(ret["data"]["detail"][0]["discount"].get<double>(), 0.85);
    EXPECT_EQ(ret["data"]["remark"], "周五前发出");
    EXPECT_EQ(ret["data"]["amount"], 2091);

    for (const auto &[method, id] : {std::pair{"rpt_wholesales_bill_detail.get", "1"}, std::pair{"rpt_wholesales_return_bill_detail.get", "4"},
                                     std::pair{"rpt_wholesales_bill_detail.get", "9"}}) {
        SCOPED_TRACE(std::string(method) + " " + id);
        EXPECT_NE(s->client(method, {{"id", id}}).value("errcode", 0), 0);
    }
}

// 货品销售明细 and 品牌销售明细: the same audited lines a row per day, customer and goods (or
// brand), newest first: sold, returned and net, the net at the goods' purchase price (圆领纯棉T恤 32,
// 宽松印花T恤 40, 连帽拉链卫衣 70) as its cost, and the margin of the net amount.
TEST_F(SandboxReports, TheSalesDetailsAreTheBillLinesOfADayAndCustomer)
{
    struct Case {
        const char *what;
        const char *report;
        json filter;
        Strings rows; // day customer key sold returned net-quantity net-amount cost profit margin
        double factQuantity, factAmount;
    };
    const auto month = [](json more) {
        json f = {{"date_type", "month"}, {"keywords", ""}, {"display_mode", "fold"}};
        f.update(more);
        return f;
    };
    const char *goods = "rpt_pf_sales_detail_by_goods", *brand = "rpt_pf_sales_detail_by_brand";
    const Strings monthByGoods = {
        "2026-12-17 K0006 LY25001 10 0 10 645 320 325 50.4%",       // XS0004
        "2026-12-17 K0006 LY25006 12 0 12 1614 840 774 48.0%",
        "2026-12-12 K0001 LY25001 0 24 -24 -1416 -768 -648 45.8%",  // XT0002
        "2026-12-12 K0001 LY25002 0 9 -9 -675 -360 -315 46.7%",
        "2026-12-12 MD01 LY25001 24 0 24 1416 768 648 45.8%",       // XS0003
        "2026-12-10 K0002 LY25001 24 0 24 1416 768 648 45.8%",      // XS0002
        "2026-12-10 K0002 LY25002 9 0 9 675 360 315 46.7%",
        "2026-12-08 K0001 LY25001 0 24 -24 -1416 -768 -648 45.8%",  // XT0003
        "2026-12-08 K0001 LY25002 0 9 -9 -675 -360 -315 46.7%"};
    const std::vector<Case> cases = {
        {"the month by goods", goods, month({{"order_type", "bill_date_desc"}}), monthByGoods, 79 - 66, 5766 - 4182},
        {"one goods", goods, month({{"goods_id", "2"}}),
         {"2026-12-12 K0001 LY25002 0 9 -9 -675 -360 -315 46.7%", "2026-12-10 K0002 LY25002 9 0 9 675 360 315 46.7%",
          "2026-12-08 K0001 LY25002 0 9 -9 -675 -360 -315 46.7%"},
         -9, -675},
        {"searched by the goods' name", goods, month({{"keywords", "纯棉"}}),
         {monthByGoods[0], monthByGoods[2], monthByGoods[4], monthByGoods[5], monthByGoods[7]}, 10, 645},
        {"seven days", goods, month({{"date_type", "7days"}}),
         {monthByGoods[0], monthByGoods[1], monthByGoods[2], monthByGoods[3], monthByGoods[4]}, 22 - 9, 2259 - 675},
        {"today", goods, month({{"date_type", "today"}}), {monthByGoods[0], monthByGoods[1]}, 22, 2259},
        {"by customer code", goods, month({{"order_type", "customer_code_asc"}}),
         {monthByGoods[2], monthByGoods[3], monthByGoods[7], monthByGoods[8], monthByGoods[5], monthByGoods[6], monthByGoods[0],
          monthByGoods[1], monthByGoods[4]},
         13, 1584},
        // XS0004's 22 pieces cost 1160: 1099 of profit on 2259, a 48.6% margin.
        {"the month by brand: 岚曜 is every line's", brand, month(json::object()),
         {"2026-12-17 K0006 岚曜 22 0 22 2259 1160 1099 48.6%", "2026-12-12 K0001 岚曜 0 33 -33 -2091 -1128 -963 46.1%",
          "2026-12-12 MD01 岚曜 24 0 24 1416 768 648 45.8%", "2026-12-10 K0002 岚曜 33 0 33 2091 1128 963 46.1%",
          "2026-12-08 K0001 岚曜 0 33 -33 -2091 -1128 -963 46.1%"},
         13, 1584},
        {"another brand", brand, month({{"brand_id", "2"}}), {}, 0, 0},
        {"the brand named as the analysis' drill names it", brand, month({{"date_type", "7days"}, {"brand_id", "岚曜"}}),
         {"2026-12-17 K0006 岚曜 22 0 22 2259 1160 1099 48.6%", "2026-12-12 K0001 岚曜 0 33 -33 -2091 -1128 -963 46.1%",
          "2026-12-12 MD01 岚曜 24 0 24 1416 768 648 45.8%"},
         13, 1584},
        {"another brand by its name", brand, month({{"brand_id", "岚曜童装"}}), {}, 0, 0},
        {"searched by the brand", brand, month({{"date_type", "7days"}, {"keywords", "岚曜"}}),
         {"2026-12-17 K0006 岚曜 22 0 22 2259 1160 1099 48.6%", "2026-12-12 K0001 岚曜 0 33 -33 -2091 -1128 -963 46.1%",
          "2026-12-12 MD01 岚曜 24 0 24 1416 768 648 45.8%"},
         13, 1584},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const json r = list(c.report, c.filter);
        const bool byGoods = std::string(c.report) == goods;
        EXPECT_EQ(rowTexts(r, {"bill_date", "customer_code", byGoods ? "goods_code" : "brand", "sales_quantity", "return_quantity",
                               "fact_quantity", "fact_amount", "cost_amount", "gross_profit", "gross_margin"}),
                  c.rows);
        EXPECT_DOUBLE_EQ(r["extra"]["total"].value("fact_quantity", json(-1e9)).get<double>(), c.factQuantity);
        EXPECT_DOUBLE_EQ(r["extra"]["total"].value("fact_amount", json(-1e9)).get<double>(), c.factAmount);
    }
    const json all = list(goods, month(json::object()));
    EXPECT_EQ(all["extra"]["total"]["sales_quantity"], 79);
    EXPECT_EQ(all["extra"]["total"]["return_amount"], 4182);
    EXPECT_EQ(all["data"][4]["customer_name"], "解放路店");
    EXPECT_EQ(all["data"][4]["goods_name"], "圆领纯棉T恤");
    EXPECT_EQ(all["extra"]["show_cost"], true);
}

// The rankings of the wholesale bills' goods and salesmen. In December 圆领纯棉T恤 (LY25001) went
// out 58 (XS0002, XS0003, and 10 at 64.5 on XS0004) and came back 48 (XT0002, XT0003): net 10, 645;
// 宽松印花T恤 (LY25002) went out 9 (XS0002) and came back 18: net -9, -675; 连帽拉链卫衣 (LY25006)
// went out 12 at 134.5 on XS0004: 1614. The T-shirts are 岚曜's, of category T恤 (1), season 夏季
// (2), year 2025 and supplier 广州华纺制衣厂 (1); the hoodie is 岚曜's too, of 卫衣 (6), 秋季 (3) and
// 杭州锦程服饰 (2). Every bill is 郑海峰's, from 总仓 (1).
TEST_F(SandboxReports, TheGoodsRankingRanksTheGoodsByTheirNetWholesale)
{
    struct Case {
        const char *what;
        json filter;
        Strings rows; // code quantity amount
        double quantity, amount;
    };
    const auto month = [](json more) {
        json f = {{"date_type", "month"}, {"keywords", ""}, {"order_type", "quantity_desc"}};
        f.update(more);
        return f;
    };
    const std::vector<Case> cases = {
        {"the month by quantity", month(json::object()), {"LY25006 12 1614", "LY25001 10 645", "LY25002 -9 -675"}, 13, 1584},
        {"by amount, smallest first", month({{"order_type", "sales_amount_asc"}}), {"LY25002 -9 -675", "LY25001 10 645", "LY25006 12 1614"},
         13, 1584},
        {"宁波潮流前线's XS0002", month({{"customer_id", "2"}}), {"LY25001 24 1416", "LY25002 9 675"}, 33, 2091},
        {"the shop's XS0003", month({{"customer_id", "7"}}), {"LY25001 24 1416"}, 24, 1416},
        {"today: 南京紫金服饰's XS0004", month({{"date_type", "today"}}), {"LY25006 12 1614", "LY25001 10 645"}, 22, 2259},
        {"the goods' warehouse", month({{"warehouse_id", "1"}}), {"LY25006 12 1614", "LY25001 10 645", "LY25002 -9 -675"}, 13, 1584},
        {"another warehouse", month({{"warehouse_id", "2"}}), {}, 0, 0},
        {"the T-shirts' supplier", month({{"supplier_id", "1"}}), {"LY25001 10 645", "LY25002 -9 -675"}, 1, -30},
        {"the hoodie's supplier", month({{"supplier_id", "2"}}), {"LY25006 12 1614"}, 12, 1614},
        {"a supplier of none", month({{"supplier_id", "3"}}), {}, 0, 0},
        {"their category, season and year", month({{"category_id", "1"}, {"season_id", "2"}, {"year_id", "2"}}),
         {"LY25001 10 645", "LY25002 -9 -675"}, 1, -30},
        {"another category", month({{"category_id", "2"}}), {}, 0, 0},
        {"another season", month({{"season_id", "1"}}), {}, 0, 0},
        {"another year", month({{"year_id", "1"}}), {}, 0, 0},
        {"a brand none are of", month({{"brand_id", "3"}}), {}, 0, 0},
        {"a region no customer is in", month({{"region_id", "2"}}), {}, 0, 0},
        // The shops stand in 华东 (region 1): 解放路店 took LY25001 on XS0003.
        {"the shops' region", month({{"region_id", "1"}}), {"LY25001 24 1416"}, 24, 1416},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const json r = list("rpt_goods_pf_sales_rank", c.filter);
        EXPECT_EQ(rowTexts(r, {"goods_code", "sales_quantity", "sales_amount"}), c.rows);
        EXPECT_DOUBLE_EQ(r["extra"]["total"].value("sales_quantity", json(-1e9)).get<double>(), c.quantity);
        EXPECT_DOUBLE_EQ(r["extra"]["total"].value("sales_amount", json(-1e9)).get<double>(), c.amount);
    }
    // The page asks for the grid's columns, which come with the rows.
    json body = wire::listBody("rpt_goods_pf_sales_rank", month({{"customer_id", "2"}}));
    body["nocolumns"] = false;
    const json r = s->client("rpt_goods_pf_sales_rank.list", body);
    EXPECT_EQ(column(r, "ordidx"), (Strings{"1", "2"}));
    EXPECT_EQ(column(r, "unit_price"), (Strings{"129", "159"}));
    EXPECT_EQ(column(r, "brand_name"), (Strings{"岚曜", "岚曜"}));
    EXPECT_EQ(column(r, "category_name"), (Strings{"T恤", "T恤"}));
    EXPECT_EQ(r["extra"].value("columns", json::array()).size(), 8u);
}

// 批发畅销款: the goods that sold in the period, the most first, their outbound and returns apart,
// beside the stock the data set keeps per goods (LY25001 40 pieces on sale 10 days since
// 2026-08-30, LY25002 47, 11 days, 2026-08-31).
TEST_F(SandboxReports, TheBestSellersAreTheGoodsOfThePeriodsBillsWithTheirStock)
{
    struct Case {
        const char *what;
        json filter;
        Strings rows; // code sold out back amount last-outbound stock days first-received
        double quantity, amount;
    };
    const auto month = [](json more) {
        json f = {{"date_type", "month"}, {"keywords", ""}, {"display_mode", "fold"}};
        f.update(more);
        return f;
    };
    const std::string hoodie = "LY25006 12 12 0 1614 2026-12-17 75 15 2026-09-04",
                      first = "LY25001 10 58 48 645 2026-12-17 40 10 2026-08-30",
                      second = "LY25002 -9 9 18 -675 2026-12-10 47 11 2026-08-31";
    const std::vector<Case> cases = {
        {"the month", month(json::object()), {hoodie, first, second}, 13, 1584},
        {"the T-shirts' category", month({{"category_id", "1"}}), {first, second}, 1, -30},
        {"another category", month({{"category_id", "3"}}), {}, 0, 0},
        {"another brand", month({{"brand_id", "2"}}), {}, 0, 0},
        {"searched by name", month({{"keywords", "宽松"}}), {second}, -9, -675},
        {"seven days: XS0003, XS0004 and XT0002",
         month({{"date_type", "7days"}}),
         {hoodie, "LY25001 10 34 24 645 2026-12-17 40 10 2026-08-30", "LY25002 -9 0 9 -675  47 11 2026-08-31"}, 13, 1584},
        {"all days", month({{"date_type", ""}}), {hoodie, first, second}, 13, 1584},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const json r = list("rpt_pf_goods_best_sellers", c.filter);
        EXPECT_EQ(rowTexts(r, {"goods_code", "sales_quantity", "outbound_quantity", "return_quantity", "amount", "last_outbound_date",
                               "stock_quantity", "loaded_days", "first_received_date"}),
                  c.rows);
        EXPECT_DOUBLE_EQ(r["extra"]["total"].value("quantity", json(-1e9)).get<double>(), c.quantity);
        EXPECT_DOUBLE_EQ(r["extra"]["total"].value("amount", json(-1e9)).get<double>(), c.amount);
    }
    const json r = list("rpt_pf_goods_best_sellers", month(json::object()));
    EXPECT_EQ(column(r, "supplier_name"), (Strings{"杭州锦程服饰", "广州华纺制衣厂", "广州华纺制衣厂"}));
    EXPECT_EQ(column(r, "ordidx"), (Strings{"1", "2", "3"}));
}

// 批发销售员业绩报表: 郑海峰 made every December bill: net 13 pieces, 1584, three outbound bills; the
// average discount is the net amount over the net pieces at their tag price (LY25001 129, LY25002
// 159, LY25006 269): 1584 / (10 × 129 - 9 × 159 + 12 × 269 = 3087) = 0.513. Today's XS0004 alone:
// 2259 for 12 × 269 + 10 × 129 = 4518 at the tag price, 0.5.
TEST_F(SandboxReports, TheSalesmanReportIsEachSalesmansNetWholesale)
{
    struct Case {
        const char *what;
        json filter;
        Strings rows; // code name quantity amount bills discount
    };
    const auto month = [](json more) {
        json f = {{"date_type", "month"}, {"keywords", ""}, {"order_type", "sales_amount_desc"}, {"display_mode", "fold"}};
        f.update(more);
        return f;
    };
    const std::vector<Case> cases = {
        {"the month", month(json::object()), {"XS01 郑海峰 13 1584 3 0.513"}},
        // XS0002: 2091 for 24 × 129 + 9 × 159 = 4527 at the tag price.
        {"宁波潮流前线's bills", month({{"customer_id", "2"}}), {"XS01 郑海峰 33 2091 1 0.462"}},
        {"seven days: XS0003 and XS0004 less XT0002", month({{"date_type", "7days"}}), {"XS01 郑海峰 13 1584 2 0.513"}},
        {"searched by name", month({{"keywords", "海峰"}}), {"XS01 郑海峰 13 1584 3 0.513"}},
        {"searched by another's code", month({{"keywords", "XS02"}}), {}},
        {"today", month({{"date_type", "today"}}), {"XS01 郑海峰 22 2259 1 0.5"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const json r = list("rpt_salesman_pf_analyse", c.filter);
        EXPECT_EQ(rowTexts(r, {"salesman_code", "salesman_name", "quantity", "sales_amount", "bill_count", "avg_discount"}), c.rows);
    }
    const json r = list("rpt_salesman_pf_analyse", month({{"customer_id", "2"}}));
    EXPECT_EQ(r["extra"]["total"]["quantity"], 33);
    EXPECT_EQ(r["extra"]["total"]["sales_amount"], 2091);
    EXPECT_EQ(r["data"][0]["ordidx"], 1);
}

// 出货记录 of a goods: its audited outbound and returns to the bill's customer, oldest first, a
// return negative; a record's detail is the goods' colours and sizes on that bill.
TEST_F(SandboxReports, AGoodsShippingRecordsAreItsAuditedBillsToTheCustomer)
{
    const auto track = [this](json filter) {
        json body = {{"limit", -1}, {"reset", true}, {"nocolumns", false}, {"extra", {{"mini_data", true}}}, {"rpttag", ""}};
        json f = {{"goods_id", "1"}, {"customer_id", nullptr}, {"shop_id", nullptr}, {"supplier_id", nullptr}};
        f.update(filter);
        body["filter"] = f;
        return s->client("rpt_wholesales_bill_goods_track.list", body);
    };
    struct Case {
        const char *what;
        json filter;
        Strings rows; // code date type quantity price
    };
    const std::vector<Case> cases = {
        {"杭州衣尚服饰店 only returned it", {{"customer_id", "1"}},
         {"XT0003 2026-12-08 退货 -24 59", "XT0002 2026-12-12 退货 -24 59"}},
        {"宁波潮流前线", {{"customer_id", "2"}}, {"XS0002 2026-12-10 出库 24 59"}},
        {"the shop, named as a shop", {{"shop_id", "7"}}, {"XS0003 2026-12-12 出库 24 59"}},
        {"LY25002 to 杭州衣尚服饰店", {{"goods_id", "2"}, {"customer_id", "1"}},
         {"XT0003 2026-12-08 退货 -9 75", "XT0002 2026-12-12 退货 -9 75"}},
        {"no customer yet: every customer's", json::object(),
         {"XT0003 2026-12-08 退货 -24 59", "XS0002 2026-12-10 出库 24 59", "XS0003 2026-12-12 出库 24 59",
          "XT0002 2026-12-12 退货 -24 59", "XS0004 2026-12-17 出库 10 64.5"}},
        {"南京紫金服饰, priced by the party", {{"customer_id", "6"}}, {"XS0004 2026-12-17 出库 10 64.5"}},
        {"a goods never shipped", {{"goods_id", "8"}, {"customer_id", "1"}}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const json r = track(c.filter);
        ASSERT_EQ(r.value("errcode", -1), 0) << r.dump();
        EXPECT_EQ(rowTexts(r, {"bill_code", "bill_date", "bill_type_name", "quantity", "price"}), c.rows);
    }
    EXPECT_NE(track({{"supplier_id", "1"}}).value("errcode", 0), 0) << "a wholesale bill has no supplier to choose by";

    struct Detail {
        json body;
        Strings lines;
        const char *footer;
    };
    const std::vector<Detail> details = {
        {{{"goods_id", "1"}, {"bill_id", "2"}, {"bill_type", "sale_inbound_return"}}, {"黑色 M -10", "黑色 L -8", "白色 L -6"}, "合计 -24 件"},
        {{{"goods_id", "2"}, {"bill_id", "2"}, {"bill_type", "sale_outbound"}}, {"白色 M 5", "浅蓝 XL 4"}, "合计 9 件"},
    };
    for (const Detail &d : details) {
        SCOPED_TRACE(d.body.dump());
        const json r = s->client("rpt_wholesales_bill_goods_track.detail", d.body);
        ASSERT_EQ(r.value("errcode", -1), 0) << r.dump();
        EXPECT_EQ(rowTexts(r, {"color_name", "size_name", "quantity"}), d.lines);
        EXPECT_EQ(r["extra"]["footer_text"], d.footer);
        EXPECT_EQ(column(json{{"data", r["extra"]["columns"]}}, "field"), (Strings{"color_name", "size_name", "quantity"}));
    }
    // The draft XS0001 and a bill of another kind have no shipping record.
    EXPECT_NE(s->client("rpt_wholesales_bill_goods_track.detail", {{"goods_id", "1"}, {"bill_id", "1"}, {"bill_type", "sale_outbound"}})
                  .value("errcode", 0), 0);
    EXPECT_NE(s->client("rpt_wholesales_bill_goods_track.detail", {{"goods_id", "1"}, {"bill_id", "1"}, {"bill_type", "purchase"}})
                  .value("errcode", 0), 0);
}

} // namespace

namespace {

// The one-goods reports answer for the goods asked for: its colours, its sizes, its price.
TEST_F(SandboxReports, AOneGoodsReportIsOfTheGoodsAskedFor)
{
    struct Case {
        const char *method;
        const char *goods;
        Strings sizes;
        Strings firstRows; // party colour size quantity amount
    };
    const std::vector<Case> cases = {
        // 修身直筒牛仔裤: 藏青 and 浅蓝 in 28-33, wholesale at 139.
        {"one_goods_wholesales.get", "4", {"28", "29", "30", "31", "32", "33"},
         {"苏州绣娘服装 藏青 28 1 139", "苏州绣娘服装 藏青 29 3 417", "苏州绣娘服装 藏青 30 5 695"}},
        // 圆领纯棉T恤 in the shops at its retail price 99.
        {"one_goods_sales.get", "1", {"S", "M", "L", "XL", "XXL"},
         {"解放路店 黑色 S 1 99", "解放路店 黑色 M 3 297", "解放路店 黑色 L 5 495"}},
        // 双排扣风衣外套 (卡其, 黑色) bought at 180.
        {"one_goods_purchase.get", "7", {"S", "M", "L", "XL", "XXL"}, {"杭州锦程服饰 卡其 S 1 180"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.method);
        const json r = s->client(c.method, {{"goods_id", c.goods}});
        ASSERT_EQ(r.value("errcode", -1), 0) << r.dump();
        EXPECT_EQ(column(json{{"data", r["data"]["sizes"]}}, "id"), c.sizes);
        Strings rows;
        for (const auto &row : r["data"]["detail"]) {
            const std::string party = row.contains("customer_name") ? row["customer_name"]
                : row.contains("shop_name")                         ? row["shop_name"]
                                                                    : row["supplier_name"];
            rows.push_back(party + " " + row["color_name"].get<std::string>() + " " + sandbox::jsonText(row["size_id"]) + " "
                           + sandbox::jsonText(row["quantity"]) + " " + sandbox::jsonText(row["amount"]));
        }
        rows.resize(std::min(rows.size(), c.firstRows.size()));
        EXPECT_EQ(rows, c.firstRows);
    }
    EXPECT_NE(s->client("one_goods_sales.get", {{"goods_id", "99"}}).value("errcode", 0), 0);
}

} // namespace

namespace {

// Every party, goods and colour the demo's reports name is one of the demo's records, so a user
// can look each one up.
TEST_F(SandboxReports, TheDemoReportsNameTheDemosOwnRecords)
{
    std::map<std::string, std::set<std::string>> known;
    const std::vector<std::pair<std::string, std::vector<std::string>>> records = {
        // A shop is a customer record too: the wholesale reports name it as the customer.
        {"customer", {"customer", "shop"}}, {"shop", {"shop"}}, {"supplier", {"supplier"}}, {"goods", {"goods"}},
        {"salesman", {"pf_salesman", "salesman"}}, {"brand", {"brand"}}, {"warehouse", {"warehouse"}}};
    for (const auto &[prefix, entities] : records)
        for (const std::string &e : entities)
            for (const auto &r : server.rows(e)) {
                known[prefix].insert(sandbox::jsonText(r["code"]));
                known[prefix].insert(sandbox::jsonText(r["name"]));
                for (const auto &c : r.value("colors", json::array()))
                    known["color"].insert(sandbox::jsonText(c["name"]));
            }
    const Strings reports = {
        "rpt_pfsalesdetail_goods", "rpt_pfsalessum_goods", "rpt_pfsalessum_customer", "rpt_pf_sales_detail_by_goods",
        "rpt_pf_sales_analyse_by_goods", "rpt_pf_sales_analyse_by_customer", "rpt_pf_sales_analyse_by_salesman",
        "rpt_pf_sales_analyse_by_supplier", "rpt_pf_sales_detail_by_brand", "rpt_pf_profit_by_goods",
        "rpt_pf_profit_by_customer", "rpt_pf_profit_by_salesman", "rpt_pf_profit_by_supplier", "rpt_pf_profit_by_brand",
        "rpt_pf_receipt_detail", "rpt_pf_receipt_sum", "rpt_pf_goods_best_sellers", "rpt_pf_goods_unsalable",
        "rpt_pf_goods_psi", "fxrpt_daily_sales", "fxrpt_inoutstock", "fxrpt_sales_gross", "rpt_shop_perf",
        "rpt_retail_income_v2", "rpt_salesman_analyse", "rpt_salesman_pf_analyse", "rpt_shop_bill_sales_detail",
        "rpt_order", "rpt_receivable_sum", "rpt_payable_sum", "rpt_purchase_analyse", "rpt_purchase_goods_analyse",
        "rpt_purchase_goods_detail", "rpt_purchase_brand_detail", "rpt_purchase_inbound", "rpt_purchase_inbound_bill",
        "rpt_purchase_inbound_bill_detail", "rpt_purchase_return_bill", "rpt_purchase_return_bill_detail",
        "rpt_purchase_order", "rpt_purchase_track", "rpt_sale_outbound", "rpt_sale_inbound_return", "rpt_sale_distribute",
        "rpt_sale_stock", "rpt_wholesales_bill", "rpt_wholesales_return_bill"};
    const std::vector<std::pair<std::string, std::string>> fields = {
        {"customer_code", "customer"}, {"customer_name", "customer"}, {"shop_code", "shop"}, {"shop_name", "shop"},
        {"supplier_code", "supplier"}, {"supplier_name", "supplier"}, {"salesman_code", "salesman"},
        {"salesman_name", "salesman"}, {"goods_code", "goods"}, {"goods_name", "goods"}, {"brand_name", "brand"},
        {"brand", "brand"}, {"warehouse_code", "warehouse"}, {"color_name", "color"}};
    std::function<void(const std::string &, const json &)> check = [&](const std::string &report, const json &v) {
        if (v.is_object()) {
            for (const auto &[field, record] : fields) {
                if (v.contains(field) && v[field].is_string() && !v[field].get<std::string>().empty()) {
                    EXPECT_TRUE(known[record].contains(v[field].get<std::string>())) << report << ": " << field << " " << v[field];
                }
            }
            for (const auto &[k, x] : v.items())
                check(report, x);
        } else if (v.is_array()) {
            for (const auto &x : v)
                check(report, x);
        }
    };
    for (const std::string &report : reports) {
        // A report computed from the bills has its rows once it is listed.
        json rows = server.rows(report);
        if (rows.empty())
            rows = list(report, json::object())["data"];
        EXPECT_FALSE(rows.empty()) << report;
        check(report, rows);
    }
}

} // namespace

namespace {

// The wholesale module's summaries are the demo's audited wholesale bills, outbound less returns:
// XS0002 (12-10, 宁波潮流前线, 24 × 59 LY25001 + 9 × 75 LY25002 = 2091), XS0003 (12-12, 解放路店,
// 24 × 59 = 1416), XS0004 (12-17, 南京紫金服饰, 10 × 64.5 LY25001 白色 M + 12 × 134.5 LY25006
// 黑色 M 6 and L 6 = 2259), and the returns XT0003 (12-08) and XT0002 (12-12) of 杭州衣尚服饰店, each
// 24 LY25001 + 9 LY25002 = 2091. Drafts (XS0001, XT0001, XT0004) do not count. The day is 12-17.
TEST_F(SandboxReports, TheWholesaleSummariesAreTheAuditedBillsOfTheirPeriodAndParties)
{
    const json month = {{"dtype", 4}};
    const auto range = [](const char *start, const char *end) { return json{{"dtype", 9}, {"start", start}, {"end", end}}; };
    struct Case {
        const char *what;
        const char *report;
        json filter;
        Strings ids, quantities, amounts;
        double quantity, amount;
    };
    const std::vector<Case> cases = {
        {"客户销售汇总 of 本月, by customer code", "rpt_pfsalessum_customer", {{"date_range", month}, {"keywords", ""}},
         {"1", "2", "6", "7"}, {"-66", "33", "22", "24"}, {"-4182", "2091", "2259", "1416"}, 13, 1584},
        {"one day: the shop's outbound and a return", "rpt_pfsalessum_customer", {{"date_range", range("2026-12-12", "2026-12-12")}},
         {"1", "7"}, {"-33", "24"}, {"-2091", "1416"}, -9, -675},
        {"today holds XS0004", "rpt_pfsalessum_customer", {{"date_range", json{{"dtype", 0}}}}, {"6"}, {"22"}, {"2259"}, 22, 2259},
        {"a customer chosen", "rpt_pfsalessum_customer", {{"date_range", month}, {"customers", {"2"}}}, {"2"}, {"33"}, {"2091"}, 33, 2091},
        {"searched by name", "rpt_pfsalessum_customer", {{"date_range", month}, {"keywords", "宁波"}}, {"2"}, {"33"}, {"2091"}, 33, 2091},
        {"searched by code", "rpt_pfsalessum_customer", {{"date_range", month}, {"keywords", "md01"}}, {"7"}, {"24"}, {"1416"}, 24, 1416},
        {"the goods of that customer add up to her row", "rpt_pfsalessum_goods", {{"date_range", month}, {"customers", {"2"}}},
         {"1", "2"}, {"24", "9"}, {"1416", "675"}, 33, 2091},
        {"the goods of 本月, returns netted", "rpt_pfsalessum_goods", {{"date_range", month}},
         {"1", "2", "6"}, {"10", "-9", "12"}, {"645", "-675", "1614"}, 13, 1584},
        {"a warehouse without wholesale bills", "rpt_pfsalessum_goods", {{"date_range", month}, {"warehouses", {"2"}}}, {}, {}, {}, 0, 0},
        {"the pieces of one size: M of 本月, returns netted", "rpt_pfsalessum_goods", {{"date_range", month}, {"size", "M"}},
         {"1", "2", "6"}, {"10", "-5", "6"}, {"645", "-375", "807"}, 11, 1077},
        {"a size no bill holds", "rpt_pfsalessum_goods", {{"date_range", month}, {"size", "XXL"}}, {}, {}, {}, 0, 0},
        {"the goods' lines of that customer", "rpt_pfsalesdetail_goods", {{"date_range", month}, {"goodses", {"1"}}, {"customers", {"2"}}},
         {"XS0002-1"}, {"24"}, {"1416"}, 24, 1416},
        {"the goods' lines of every customer, by day and bill", "rpt_pfsalesdetail_goods", {{"date_range", month}, {"goodses", {"1"}}},
         {"XT0003-1", "XS0002-1", "XS0003-1", "XT0002-1", "XS0004-1"}, {"-24", "24", "24", "-24", "10"},
         {"-1416", "1416", "1416", "-1416", "645"}, 10, 645},
        {"last month holds none", "rpt_pfsalesdetail_goods", {{"date_range", json{{"dtype", 5}}}}, {}, {}, {}, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const json r = list(c.report, c.filter);
        EXPECT_EQ(column(r, "id"), c.ids);
        EXPECT_EQ(column(r, "quantity"), c.quantities);
        EXPECT_EQ(column(r, "amount"), c.amounts);
        EXPECT_DOUBLE_EQ(r["extra"]["total"].value("quantity", json(-1e9)).get<double>(), c.quantity);
        EXPECT_DOUBLE_EQ(r["extra"]["total"].value("amount", json(-1e9)).get<double>(), c.amount);
    }
    // The rows name what the grid shows: 宁波潮流前线 K0002; LY25001 圆领纯棉T恤 of XS0002 on 12-10.
    const json customers = list("rpt_pfsalessum_customer", {{"date_range", month}, {"customers", {"2"}}});
    EXPECT_EQ(customers["data"][0]["customer_code"], "K0002");
    EXPECT_EQ(customers["data"][0]["name"], "宁波潮流前线");
    const json lines = list("rpt_pfsalesdetail_goods", {{"date_range", month}, {"goodses", {"1"}}, {"customers", {"2"}}});
    EXPECT_EQ(lines["data"][0]["goods_code"], "LY25001");
    EXPECT_EQ(lines["data"][0]["name"], "圆领纯棉T恤");
    EXPECT_EQ(lines["data"][0]["bill_code"], "XS0002");
    EXPECT_EQ(lines["data"][0]["bill_date"], "2026-12-10");
    EXPECT_EQ(lines["data"][0]["customer_name"], "宁波潮流前线");
    // The grid's header sort wins over the code order.
    const json byAmount = list("rpt_pfsalessum_customer", {{"date_range", month}}, json::array({{{"field", "amount"}, {"order", -1}}}));
    EXPECT_EQ(column(byAmount, "id"), (Strings{"6", "2", "7", "1"}));
}

// 批发日报表 of 本月 in 总仓: outbound 79 pieces 5766 (XS0002, XS0003, XS0004), returns 66 pieces
// 4182; the bills took 现金 500 (XS0003) and 1000 (XS0004) less 1000 and 2091 paid back (XT0002,
// XT0003) and 微信 2051 (XS0002); they left 2091 - 2051 + 1416 - 500 + 2259 - 1000 - (2091 - 1000)
// - (2091 - 2091) = 1124 owing. 次品仓 has no bills. The
// shop 解放路店 (a route's hidden `shop`): XS0003 alone, 24 pieces 1416, 500 in cash, 916 owing.
TEST_F(SandboxReports, TheDailyReportAddsUpTheWarehousesBillsOfThePeriod)
{
    const auto sections = [this](const json &warehouses, const char *shop = nullptr) {
        json filter = {{"date_range", {{"dtype", 4}}}, {"keywords", ""}};
        if (!warehouses.is_null())
            filter["warehouses"] = warehouses;
        if (shop)
            filter["shop"] = shop;
        const json r = list("rpt_pfdaybalance", filter);
        std::vector<std::string> out;
        for (const auto &sec : r["data"])
            for (const auto &row : sec["datas"]) {
                std::string line = sandbox::jsonText(sec["title"]) + ":";
                for (const auto &cell : row["datas"])
                    line += " " + sandbox::jsonText(cell);
                out.push_back(line);
            }
        return out;
    };
    EXPECT_EQ(sections({"1"}), (Strings{"销售: 项目 数量 金额", "销售: 出货 79 5766", "销售: 退货 66 4182", "销售: 合计 13 1584",
                                        "收款: 方式 笔数 金额", "收款: 现金 4 -1591", "收款: 微信 1 2051", "收款: 支付宝 0 0",
                                        "收款: 银行卡 0 0", ": 欠款增加 1124.00"}));
    EXPECT_EQ(sections({"2"}), (Strings{"销售: 项目 数量 金额", "销售: 出货 0 0", "销售: 退货 0 0", "销售: 合计 0 0",
                                        "收款: 方式 笔数 金额", "收款: 现金 0 0", "收款: 微信 0 0", "收款: 支付宝 0 0",
                                        "收款: 银行卡 0 0", ": 欠款增加 0.00"}));
    EXPECT_EQ(sections(json(), "7"), (Strings{"销售: 项目 数量 金额", "销售: 出货 24 1416", "销售: 退货 0 0", "销售: 合计 24 1416",
                                              "收款: 方式 笔数 金额", "收款: 现金 1 500", "收款: 微信 0 0", "收款: 支付宝 0 0",
                                              "收款: 银行卡 0 0", ": 欠款增加 916.00"}));
}

// 应收汇总 and 应付汇总 are each party's statement of the period in one row. December (day 12-17):
// 杭州衣尚服饰店 as its statement (14489 before; -4182 sales and 602 fees; 1200 received less 3091
// paid back on its returns; 12800 after; its last receipt SK0001 on 12-15), 宁波潮流前线 owes 40
// after XS0002 (2091, 2051 received on it, 12-10), 苏州绣娘服装 and 温州名品折扣店 only their debt
// (25600, 3500), 南京紫金服饰 XS0004 (2259 today, 1000 received on it) on top of 7541 before, 8800
// after, the shop 解放路店 XS0003 (1416 and a 20 express fee, 500 received, 12-12) 936 after;
// 上海简衣工作室 and 湖滨银泰店 owe nothing and moved nothing. Suppliers: 广州华纺制衣厂 as its
// statement, 杭州锦程服饰 CS0002 640 (300 paid on it) less CT0002 320 (120 received back on it) and
// 5200 paid (FK0004, FK0010, FK0016, FK0022) down to 0, 东莞牛仔工坊 6450 paid (FK0002 -350 ...
// FK0026) down to 42000.
TEST_F(SandboxReports, TheReceivableAndPayableSumsAreTheStatementsOfTheirParties)
{
    const json december = {{"billdate_begin", "2026-12-01"}, {"billdate_end", "2026-12-31"}, {"keywords", ""}};
    const json r = list("rpt_receivable_sum", december);
    EXPECT_EQ(column(r, "customer_code"), (Strings{"K0001", "K0002", "K0003", "K0005", "K0006", "MD01"}));
    EXPECT_EQ(column(r, "begin_amount"), (Strings{"14489", "0", "25600", "3500", "7541", "0"}));
    EXPECT_EQ(column(r, "current_amount"), (Strings{"-3580", "2091", "0", "0", "2259", "1436"}));
    EXPECT_EQ(column(r, "received_amount"), (Strings{"-1891", "2051", "0", "0", "1000", "500"}));
    EXPECT_EQ(column(r, "end_amount"), (Strings{"12800", "40", "25600", "3500", "8800", "936"}));
    EXPECT_EQ(column(r, "nonaccess_days"), (Strings{"", "7", "", "", "0", "5"}));
    EXPECT_EQ(column(r, "nonreceipt_days"), (Strings{"2", "", "", "", "", ""}));
    const json &t = r["extra"]["total"];
    EXPECT_EQ(t["begin_amount"], 14489 + 25600 + 3500 + 7541);
    EXPECT_EQ(t["current_amount"], -3580 + 2091 + 2259 + 1436);
    EXPECT_EQ(t["received_amount"], -1891 + 2051 + 1000 + 500);
    EXPECT_EQ(t["end_amount"], 12800 + 40 + 25600 + 3500 + 8800 + 936);

    // One customer over three days: the statement's 14670 before, -2091 + 180.5, 1000 paid back, 13759.5 after.
    const json one = list("rpt_receivable_sum", {{"customer_id", "1"}, {"billdate_begin", "2026-12-10"}, {"billdate_end", "2026-12-12"}});
    EXPECT_EQ(column(one, "begin_amount"), Strings{"14670"});
    EXPECT_EQ(column(one, "current_amount"), Strings{"-1910.5"});
    EXPECT_EQ(column(one, "end_amount"), Strings{"13759.5"});
    // The company's customers only; a search by name.
    EXPECT_EQ(column(list("rpt_receivable_sum", {{"company_id", "1"}}), "customer_id"), Strings{"1"});
    EXPECT_EQ(column(list("rpt_receivable_sum", {{"keywords", "紫金"}}), "customer_id"), Strings{"6"});

    // 杭州锦程服饰 owes nothing after December, which holds its shop's purchase MS0002 (320, 100 paid on
    // it) and return MT0002 (160, 50 paid back on it) beside CS0002 (640, 300 paid) and CT0002 (320,
    // 120 paid back): 4950 before, 640 − 320 + 320 − 160 bought, 5200 + 300 − 120 + 100 − 50 paid.
    const json p = list("rpt_payable_sum", december);
    EXPECT_EQ(column(p, "supplier_code"), (Strings{"G001", "G002", "G003"}));
    EXPECT_EQ(column(p, "begin_amount"), (Strings{"24000", "4950", "48450"}));
    EXPECT_EQ(column(p, "current_amount"), (Strings{"480", "480", "0"}));
    EXPECT_EQ(column(p, "paid_amount"), (Strings{"6480", "5430", "6450"}));
    EXPECT_EQ(column(p, "end_amount"), (Strings{"18000", "0", "42000"}));
    // A key the sums cannot apply fails.
    const json bad = s->client("rpt_payable_sum.list", wire::listBody("rpt_payable_sum", {{"warehouse_id", "1"}}));
    EXPECT_NE(bad.value("errmsg", "").find("warehouse_id"), std::string::npos) << bad.dump();
}

// 批发销售分析 of 本月 from the same audited bills, the cost at the goods' purchase prices (LY25001
// 32, LY25002 40, LY25006 70): 南京紫金服饰 bought 22 for 2259 at a cost of 10 × 32 + 12 × 70 = 1160
// (1099 profit, 48.6 %) and paid 1000 in cash; 宁波潮流前线 sold 33 for 2091 at a cost of
// 24 × 32 + 9 × 40 = 1128 (963 profit, 46.1 %) and paid 2051 by 微信; 解放路店 24 for 1416 at 768
// (648, 45.8 %) and 500 in cash; 杭州衣尚服饰店 returned 66 for 4182 (cost -2256, profit -1926) and
// was paid back 3091 in cash. Everything is 郑海峰's and of the brand 岚曜; the hoodie LY25006 is
// 杭州锦程服饰's, the T-shirts 广州华纺制衣厂's.
TEST_F(SandboxReports, TheWholesaleSalesAnalysesAreTheAuditedBillsByCustomerGoodsSalesmanBrandAndSupplier)
{
    const json month = {{"date_type", "month"}, {"order_type", "sales_amount_desc"}, {"display_mode", "fold"}, {"keywords", ""}};
    const json c = list("rpt_pf_sales_analyse_by_customer", month);
    EXPECT_EQ(column(c, "customer_code"), (Strings{"K0006", "K0002", "MD01", "K0001"}));
    EXPECT_EQ(column(c, "sales_quantity"), (Strings{"22", "33", "24", "0"}));
    EXPECT_EQ(column(c, "return_amount"), (Strings{"0", "0", "0", "4182"}));
    EXPECT_EQ(column(c, "fact_amount"), (Strings{"2259", "2091", "1416", "-4182"}));
    EXPECT_EQ(column(c, "cost_amount"), (Strings{"1160", "1128", "768", "-2256"}));
    EXPECT_EQ(column(c, "gross_profit"), (Strings{"1099", "963", "648", "-1926"}));
    EXPECT_EQ(column(c, "gross_margin"), (Strings{"48.6%", "46.1%", "45.8%", "46.1%"}));
    EXPECT_EQ(column(c, "ordidx"), (Strings{"1", "2", "3", "4"}));
    const json &t = c["extra"]["total"];
    const json totals = {{"sales_quantity", 79}, {"sales_amount", 5766}, {"return_quantity", 66}, {"return_amount", 4182},
                         {"fact_quantity", 13},   {"fact_amount", 1584},  {"_m_现金_m_", -1591},   {"_m_微信_m_", 2051}};
    for (const auto &[key, value] : totals.items())
        EXPECT_EQ(t.value(key, json()), value) << key;

    const json g = list("rpt_pf_sales_analyse_by_goods", month);
    // LY25001: 10 net for 645 at a cost of 320 (50.4 %); LY25006 1614 at 840 (48.0 %).
    EXPECT_EQ(column(g, "goods_code"), (Strings{"LY25001", "LY25006", "LY25002"}));
    EXPECT_EQ(column(g, "sales_amount"), (Strings{"3477", "1614", "675"}));
    EXPECT_EQ(column(g, "return_amount"), (Strings{"2832", "0", "1350"}));
    EXPECT_EQ(column(g, "gross_margin"), (Strings{"50.4%", "48.0%", "46.7%"}));
    // By the outbound amount: 广州华纺制衣厂's T-shirts 3477 + 675 before 杭州锦程服饰's hoodie.
    struct Split {
        const char *report, *nameKey;
        Strings names, factQuantities, factAmounts;
    } splits[] = {
        {"rpt_pf_sales_analyse_by_salesman", "salesman_name", {"郑海峰"}, {"13"}, {"1584"}},
        {"rpt_pf_sales_analyse_by_brand", "brand", {"岚曜"}, {"13"}, {"1584"}},
        {"rpt_pf_sales_analyse_by_supplier", "supplier_name", {"广州华纺制衣厂", "杭州锦程服饰"}, {"1", "12"}, {"-30", "1614"}},
    };
    for (const Split &split : splits) {
        SCOPED_TRACE(split.report);
        const json r = list(split.report, month);
        EXPECT_EQ(column(r, split.nameKey), split.names);
        EXPECT_EQ(column(r, "fact_quantity"), split.factQuantities);
        EXPECT_EQ(column(r, "fact_amount"), split.factAmounts);
    }

    // The header's choices: another brand, today, a search, a sort by code.
    json other = month;
    other["brand_id"] = "2";
    EXPECT_TRUE(list("rpt_pf_sales_analyse_by_customer", other)["data"].empty());
    other = month;
    other["date_type"] = "today";
    EXPECT_EQ(column(list("rpt_pf_sales_analyse_by_goods", other), "goods_code"), (Strings{"LY25006", "LY25001"}));
    other = month;
    other["keywords"] = "宁波";
    EXPECT_EQ(column(list("rpt_pf_sales_analyse_by_customer", other), "id"), Strings{"2"});
    other = month;
    other["order_type"] = "customer_code_asc";
    EXPECT_EQ(column(list("rpt_pf_sales_analyse_by_customer", other), "id"), (Strings{"1", "2", "6", "7"}));
    // A region chosen keeps the customers of that region by their records: of the demo's only the
    // shops name one (华东), so it keeps 解放路店's XS0003 until a customer is given it too.
    other = month;
    other["region_id"] = "1";
    EXPECT_EQ(column(list("rpt_pf_sales_analyse_by_customer", other), "id"), Strings{"7"});
    json customers = server.rows("customer");
    for (auto &c : customers)
        if (c.value("id", "") == "2")
            c["region_id"] = "1";
    server.setRows("customer", customers);
    EXPECT_EQ(column(list("rpt_pf_sales_analyse_by_customer", other), "id"), (Strings{"2", "7"}));
    EXPECT_EQ(column(list("rpt_pf_sales_analyse_by_supplier", other), "supplier_code").size(), 1u);
}

// 客户回款汇总 and 客户回款明细 are the audited receipts by the account each went to: of the demo's,
// SK0001 (12-15, 杭州衣尚服饰店, 1200 to 现金); SK0002 (12-16, 宁波潮流前线, 350.5 to 银行转账) once it
// is audited; SK0003 (12-17) stays a draft.
TEST_F(SandboxReports, TheReceiptReportsAreTheAuditedReceiptsByAccount)
{
    const json month = {{"date_type", "month"}, {"order_type", "amount_desc"}, {"display_mode", "fold"}, {"keywords", ""}};
    json r = list("rpt_pf_receipt_sum", month);
    EXPECT_EQ(column(r, "customer_code"), Strings{"K0001"});
    EXPECT_EQ(column(r, "现金"), Strings{"1200"});
    EXPECT_EQ(r["extra"]["paywaylist"], json({"现金", "银行转账", "微信", "支付宝"}));
    ASSERT_EQ(s->client("receipt.state", {{"id", "2"}, {"state", 1}}).value("errcode", -1), 0);
    r = list("rpt_pf_receipt_sum", month);
    EXPECT_EQ(column(r, "customer_code"), (Strings{"K0001", "K0002"}));
    EXPECT_EQ(column(r, "银行转账"), (Strings{"0", "350.5"}));
    EXPECT_EQ(column(r, "amount"), (Strings{"1200", "350.5"}));
    EXPECT_EQ(r["extra"]["total"]["amount"], 1550.5);
    EXPECT_EQ(r["extra"]["total"]["现金"], 1200);
    EXPECT_EQ(r["extra"]["total"]["银行转账"], 350.5);
    json byName = month;
    byName["order_type"] = "customer_name_asc"; // 宁 (U+5B81) before 杭 (U+676D)
    EXPECT_EQ(column(list("rpt_pf_receipt_sum", byName), "customer_id"), (Strings{"2", "1"}));
    json today = month;
    today["date_type"] = "today";
    EXPECT_TRUE(list("rpt_pf_receipt_sum", today)["data"].empty());
    // The drill of one customer: her receipts, one a row.
    json one = month;
    one["customer_id"] = "2";
    const json d = list("rpt_pf_receipt_detail", one);
    EXPECT_EQ(column(d, "bill_code"), Strings{"SK0002"});
    EXPECT_EQ(column(d, "bill_date"), Strings{"2026-12-16"});
    EXPECT_EQ(column(d, "银行转账"), Strings{"350.5"});
}

// 批发利润 of 本月 from the same bills and costs: 南京紫金服饰 2259 bought at a cost of 1160, 1099
// profit (94.7 % of the cost, 48.6 % of the sales); 宁波潮流前线 2091 sold at a cost of 1128, 963
// profit (85.4 %, 46.1 %); 解放路店 1416 at 768, 648 (84.4 %, 45.8 %); 杭州衣尚服饰店 4182 back whose
// goods had cost 2256, so -1926. 岚曜 has them all: 1584 at 800.
TEST_F(SandboxReports, TheWholesaleProfitsAreTheSalesAtTheirCost)
{
    const json month = {{"date_type", "month"}, {"order_type", "profit_desc"}, {"display_mode", "fold"}, {"keywords", ""}};
    const json c = list("rpt_pf_profit_by_customer", month);
    EXPECT_EQ(column(c, "customer_code"), (Strings{"K0006", "K0002", "MD01", "K0001"}));
    EXPECT_EQ(column(c, "profit"), (Strings{"1099", "963", "648", "-1926"}));
    EXPECT_EQ(column(c, "cost_profit_rate"), (Strings{"94.7%", "85.4%", "84.4%", "85.4%"}));
    EXPECT_EQ(column(c, "sales_profit_rate"), (Strings{"48.6%", "46.1%", "45.8%", "46.1%"}));
    EXPECT_EQ(column(c, "outbound_amount"), (Strings{"2259", "2091", "1416", "0"}));
    EXPECT_EQ(column(c, "purch_received_amount"), (Strings{"1160", "1128", "768", "0"}));
    EXPECT_EQ(column(c, "return_amount"), (Strings{"0", "0", "0", "4182"}));
    EXPECT_EQ(column(c, "purch_return_amount"), (Strings{"0", "0", "0", "2256"}));
    EXPECT_EQ(column(c, "fact_sales_amount"), (Strings{"2259", "2091", "1416", "-4182"}));
    EXPECT_EQ(c["extra"]["total"]["profit"], 1099 + 963 + 648 - 1926);
    EXPECT_EQ(c["extra"]["total"]["fact_sales_amount"], 2259 + 2091 + 1416 - 4182);
    const json b = list("rpt_pf_profit_by_brand", month);
    EXPECT_EQ(column(b, "brand_name"), Strings{"岚曜"});
    EXPECT_EQ(column(b, "purch_fact_amount"), Strings{"800"});
    json byCode = month;
    byCode["order_type"] = "customer_code_asc";
    EXPECT_EQ(column(list("rpt_pf_profit_by_customer", byCode), "id"), (Strings{"1", "2", "6", "7"}));
}

// The home card and the wholesale owner's dashboard give the audited outbound of the server's day:
// XS0004 on 12-17 (22 pieces, 2259, to 南京紫金服饰; the day's receipt SK0003 is a draft and counts
// nowhere), XS0003 on 12-12 (24 pieces, 1416, to 解放路店; the day's return XT0002 does not lower
// it), none on 12-13.
TEST_F(SandboxReports, TheDashboardsWholesaleOfTodayIsTheDaysAuditedOutbound)
{
    const auto figures = [this] {
        const json card = s->client("sales_total_data.card", json::object());
        EXPECT_EQ(card.value("errcode", -1), 0) << card.dump();
        std::vector<std::string> out;
        for (const char *k : {"amount", "bill_count", "quantity", "customer_count"})
            out.push_back(sandbox::jsonText(card["data"].value(k, json())));
        EXPECT_EQ(card["data"]["layout"]["top"]["label"], "今日批发额");
        const json boss = s->client("pfboss.home", json::object());
        std::vector<std::string> shown;
        for (const auto &child : boss["data"][0]["children"])
            shown.push_back(sandbox::jsonText(child["value"]));
        EXPECT_EQ(shown, out);
        return out;
    };
    // The 统计 screen's wholesale card writes them into its view tree.
    const auto statistics = [this] {
        const json view = s->client("custom_view.get", {{"tpl_file_name", "report.ui.json"}});
        EXPECT_EQ(view.value("errcode", -1), 0);
        return view.dump();
    };
    EXPECT_EQ(figures(), (Strings{"2259", "1", "22", "1"}));
    EXPECT_NE(statistics().find(R"("text":"¥ 2,259.00")"), std::string::npos);
    server.setToday("2026-12-13");
    EXPECT_EQ(figures(), (Strings{"0", "0", "0", "0"}));
    EXPECT_NE(statistics().find(R"("text":"¥ 0.00")"), std::string::npos);
    server.setToday("2026-12-12");
    EXPECT_EQ(figures(), (Strings{"1416", "1", "24", "1"}));
    const std::string shown = statistics();
    EXPECT_NE(shown.find(R"("text":"¥ 1,416.00")"), std::string::npos) << shown;
    EXPECT_NE(shown.find(R"("label":"批发数量","value":24)"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("__derived__"), std::string::npos);
}

// 出货报表 and 收退货报表 list the stored bills of the period, drafts with their state, newest first:
// XS0004 (12-17, 南京紫金服饰, 22 pieces, 2259, id 6), XS0001 (12-15, draft, 杭州衣尚服饰店, 33, 2091),
// XS0003 (12-12, 解放路店, 24, 1416), XS0002 (12-10, 宁波潮流前线, 33, 2091); a row opens its bill by
// `bill_id`.
TEST_F(SandboxReports, TheBillReportsListTheStoredBillsOfThePeriod)
{
    const json month = {{"date_range", {{"dtype", 4}}}, {"keywords", ""}};
    const json r = list("rpt_sale_outbound", month);
    EXPECT_EQ(column(r, "code"), (Strings{"XS0004", "XS0001", "XS0003", "XS0002"}));
    EXPECT_EQ(column(r, "state"), (Strings{"1", "0", "1", "1"}));
    EXPECT_EQ(column(r, "bill_id"), (Strings{"6", "1", "3", "2"}));
    EXPECT_EQ(column(r, "quantity"), (Strings{"22", "33", "24", "33"}));
    EXPECT_EQ(column(r, "amount"), (Strings{"2259", "2091", "1416", "2091"}));
    EXPECT_EQ(r["extra"]["total"]["amount"], 2259 + 2091 + 1416 + 2091);
    EXPECT_EQ(r["extra"]["bill_id_field"], "bill_id");
    json one = month;
    one["customers"] = {"1"};
    EXPECT_EQ(column(list("rpt_sale_outbound", one), "code"), Strings{"XS0001"});
    EXPECT_EQ(column(list("rpt_sale_inbound_return", one), "code"), (Strings{"XT0001", "XT0002", "XT0003"}));
    json searched = month;
    searched["keywords"] = "宁波";
    EXPECT_EQ(column(list("rpt_sale_outbound", searched), "code"), Strings{"XS0002"});
    json day = month;
    day["date_range"] = {{"dtype", 9}, {"start", "2026-12-16"}, {"end", "2026-12-16"}};
    EXPECT_EQ(column(list("rpt_sale_inbound_return", day), "code"), Strings{"XT0004"});
}

// The four wholesale bill reports' row actions (".state" {id, state: 1}, ".finish" {id, finish:
// true}, ".del" {id}) act on the bill the row's id names, of the report's kind: a draft audited, an
// audited bill finished, a draft deleted, and the report lists them so. 出货报表's month holds one
// draft, which is the one audited: the outbound deleted is XS0003, taken back to a draft since the
// report was read. 配货跟踪表 lists the audited distributions only: the draft PH0001 audited is
// tracked from then on, and the draft it deletes, PH0005, is none of its rows. The report holds no
// record of its own to read, and an id no bill of its kind has names none.
TEST_F(SandboxReports, TheWholesaleBillReportsRowActionsActOnTheRowsBill)
{
    const json month = {{"date_range", {{"dtype", 4}}}, {"keywords", ""}};
    struct Case {
        const char *report, *kind;
        const char *audited, *finished, *deleted; // the bills' ids
        bool deletedWasAudited;                    // the bill deleted is taken back to a draft first
        Strings before, after;                     // the report's bills of the month
    };
    const std::vector<Case> cases = {
        {"rpt_sale_outbound", "sale_outbound", "1", "6", "3", true, {"XS0004", "XS0001", "XS0003", "XS0002"},
         {"XS0004", "XS0001", "XS0002"}},
        {"rpt_sale_inbound_return", "sale_inbound_return", "4", "2", "1", false, {"XT0004", "XT0001", "XT0002", "XT0003"},
         {"XT0004", "XT0002", "XT0003"}},
        {"rpt_sale_distribute", "sale_distribute", "5", "2", "1", false, {"PH0001", "PH0005", "PH0002", "PH0003", "PH0004"},
         {"PH0005", "PH0002", "PH0003", "PH0004"}},
        {"rpt_sale_distribute_track", "sale_distribute", "1", "2", "5", false, {"PH0002", "PH0003", "PH0004"},
         {"PH0001", "PH0002", "PH0003", "PH0004"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.report);
        const json stored = server.rows(c.kind);
        ASSERT_EQ(column(list(c.report, month), "code"), c.before);
        ASSERT_EQ(bill(c.kind, c.audited).value("state", json()), 0);
        ASSERT_EQ(bill(c.kind, c.finished).value("state", json()), 1);
        ASSERT_NE(bill(c.kind, c.finished).value("finished", json(false)), true);
        ASSERT_EQ(bill(c.kind, c.deleted).value("state", json()), c.deletedWasAudited ? 1 : 0);
        if (c.deletedWasAudited) {
            ASSERT_EQ(s->client(std::string(c.kind) + ".state", {{"id", c.deleted}, {"state", 0}}).value("errcode", -1), 0);
        }
        const std::string report = c.report;
        const std::vector<std::pair<std::string, json>> actions = {
            {report + ".state", {{"id", c.audited}, {"state", 1}}},
            {report + ".finish", {{"id", c.finished}, {"finish", true}}},
            {report + ".del", {{"id", c.deleted}}},
        };
        for (const auto &[method, body] : actions) {
            const json reply = s->client(method, body);
            EXPECT_EQ(reply.value("errcode", -1), 0) << method << ": " << reply.dump();
        }
        EXPECT_EQ(bill(c.kind, c.audited).value("state", json()), 1);
        EXPECT_EQ(bill(c.kind, c.finished).value("finished", json()), true);
        EXPECT_TRUE(bill(c.kind, c.deleted).is_null());
        EXPECT_EQ(column(list(c.report, month), "code"), c.after);
        for (const char *verb : {".state", ".finish", ".del", ".get"})
            EXPECT_EQ(s->client(report + verb, {{"id", "99"}, {"state", 1}, {"finish", true}}).value("errmsg", std::string()),
                      "数据不存在或已被删除")
                << verb;
        EXPECT_EQ(s->client(report + ".get", {{"id", c.audited}}).value("errmsg", std::string()), "数据不存在或已被删除");
        server.setRows(c.kind, stored);
    }
}

// What a write may do to a bill follows the state the server holds it in, by its own methods and
// through a report's row alike: a bill of a kind audited by a step of its own (the goods bills,
// the shop fee) is edited, deleted and audited only as a draft; no bill is audited twice, and none
// is finished before it is audited, once cancelled or once finished. A refused write says why and
// keeps the bill as it was. The money bills, whose pages edit them in every state, and the bills
// saved and audited in one step (the purchase return, the shop purchase receipt) are edited and
// deleted in any state.
TEST_F(SandboxReports, ABillTakesOnlyTheWritesItsStateAllowsByEveryRoad)
{
    const auto edit = [](const char *id) {
        return json{{"id", id}, {"fields", {"remark"}}, {"data", {{"remark", "改过的备注"}}}};
    };
    struct Case {
        const char *method;
        json body;
        const char *kind, *id; // the bill the request names
        const char *refused;   // the server's words; null: done
    };
    const std::vector<Case> cases = {
        {"sale_distribute.del", {{"id", "2"}}, "sale_distribute", "2", "单据[PH0002]已审核，不能删除"},
        {"rpt_sale_distribute.del", {{"id", "2"}}, "sale_distribute", "2", "单据[PH0002]已审核，不能删除"},
        {"rpt_sale_distribute_track.del", {{"id", "3"}}, "sale_distribute", "3", "单据[PH0003]已审核，不能删除"},
        {"company_sale_outbound.del", {{"id", "5"}}, "company_sale_outbound", "5", "单据[GS0002]已审核，不能删除"},
        {"rpt_purchase_inbound.del", {{"id", "2"}}, "purchase_inbound", "2", "单据[CS0002]已审核，不能删除"},
        {"shop_retailsale.del", {{"id", "2"}}, "shop_retailsale", "2", "单据[LS0002]已审核，不能删除"},
        {"shop_fee.del", {{"id", "1"}}, "shop_fee", "1", "单据[DF0001]已审核，不能删除"},
        {"sale_outbound.set", edit("3"), "sale_outbound", "3", "单据[XS0003]已审核，不能修改"},
        {"company_sale_outbound.set", edit("5"), "company_sale_outbound", "5", "单据[GS0002]已审核，不能修改"},
        {"shop_fee.set", edit("1"), "shop_fee", "1", "单据[DF0001]已审核，不能修改"},
        {"sale_outbound.state", {{"id", "3"}, {"state", 1}}, "sale_outbound", "3", "单据[XS0003]已审核，不能重复审核"},
        {"rpt_sale_outbound.state", {{"id", "3"}, {"state", 1}}, "sale_outbound", "3", "单据[XS0003]已审核，不能重复审核"},
        {"shop_fee.state", {{"id", "1"}, {"state", 1}}, "shop_fee", "1", "单据[DF0001]已审核，不能重复审核"},
        {"rpt_receipt.state", {{"id", "1"}, {"state", 1}}, "receipt", "1", "单据[SK0001]已审核，不能重复审核"},
        {"sale_inbound_return.finish", {{"id", "1"}, {"finish", true}}, "sale_inbound_return", "1", "单据[XT0001]未审核，不能完成"},
        {"rpt_sale_inbound_return.finish", {{"id", "1"}, {"finish", true}}, "sale_inbound_return", "1",
         "单据[XT0001]未审核，不能完成"},
        {"order.finish", {{"id", "1"}, {"finish", true}}, "order", "1", "单据[DH0001]未审核，不能完成"},
        {"rpt_purchase_order.finish", {{"id", "1"}, {"finish", true}}, "purchase", "1", "单据[CG0001]未审核，不能完成"},
        {"rpt_receipt.finish", {{"id", "2"}, {"finish", true}}, "receipt", "2", "单据[SK0002]未审核，不能完成"},
        {"sale_distribute.finish", {{"id", "4"}, {"finish", true}}, "sale_distribute", "4", "单据[PH0004]已作废，不能完成"},
        {"order.finish", {{"id", "3"}, {"finish", true}}, "order", "3", "单据[DH0003]已作废，不能完成"},
        {"rpt_sale_distribute_track.finish", {{"id", "3"}, {"finish", true}}, "sale_distribute", "3", "单据[PH0003]已完成，不能重复完成"},
        {"rpt_sale_outbound.finish", {{"id", "2"}, {"finish", true}}, "sale_outbound", "2", "单据[XS0002]已完成，不能重复完成"},
        {"order.finish", {{"id", "2"}, {"finish", true}}, "order", "2", "单据[DH0002]已完成，不能重复完成"},
        {"sale_outbound.set", edit("1"), "sale_outbound", "1", nullptr},
        {"shop_fee.set", edit("2"), "shop_fee", "2", nullptr},
        {"receipt.set", edit("1"), "receipt", "1", nullptr},
        {"shop_fee.state", {{"id", "4"}, {"state", 1}}, "shop_fee", "4", nullptr},
        {"shop_fee.del", {{"id", "6"}}, "shop_fee", "6", nullptr},
        {"sale_distribute.del", {{"id", "5"}}, "sale_distribute", "5", nullptr},
        {"sale_distribute.finish", {{"id", "2"}, {"finish", true}}, "sale_distribute", "2", nullptr},
        {"rpt_receipt.del", {{"id", "1"}}, "receipt", "1", nullptr},
        {"payment.del", {{"id", "2"}}, "payment", "2", nullptr},
        {"rpt_purchase_outbound_return.del", {{"id", "2"}}, "purchase_outbound_return", "2", nullptr},
        {"shop_purchase_inbound.del", {{"id", "2"}}, "shop_purchase_inbound", "2", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.method);
        const json before = bill(c.kind, c.id);
        ASSERT_TRUE(before.is_object());
        const json reply = s->client(c.method, c.body);
        if (c.refused) {
            EXPECT_NE(reply.value("errcode", 0), 0) << reply.dump();
            EXPECT_EQ(reply.value("errmsg", std::string()), c.refused);
            EXPECT_EQ(bill(c.kind, c.id), before);
            continue;
        }
        EXPECT_EQ(reply.value("errcode", -1), 0) << reply.dump();
        const std::string method = c.method;
        if (method.ends_with(".del"))
            EXPECT_TRUE(bill(c.kind, c.id).is_null());
        else if (method.ends_with(".finish"))
            EXPECT_EQ(bill(c.kind, c.id).value("finished", json()), true);
        else if (method.ends_with(".state"))
            EXPECT_EQ(bill(c.kind, c.id).value("state", json()), 1);
        else
            EXPECT_EQ(bill(c.kind, c.id).value("remark", json()), "改过的备注");
    }
}

// A report computed from the bills applies every key its filter panel and drills send; a key it
// cannot apply fails the request in tests, and the demo program answers it unfiltered.
TEST_F(SandboxReports, AComputedReportFailsOnAFilterItCannotApply)
{
    const json month = {{"dtype", 4}};
    struct Case {
        const char *report;
        json filter;
        const char *key;
    };
    const std::vector<Case> cases = {
        {"rpt_pfsalessum_customer", {{"date_range", month}, {"shops", {"8"}}}, "shops"},
        {"rpt_pfsalessum_goods", {{"date_range", month}, {"color", "1"}}, "color"},
        {"rpt_pfsalesdetail_goods", {{"date_range", month}, {"suppliers", {"1"}}}, "suppliers"},
        {"rpt_pfdaybalance", {{"date_range", month}, {"shops", {"7"}}}, "shops"},
        {"receivable_check", {{"customer_id", "1"}, {"date_begin", "2026-12-01"}, {"state", "1"}}, "state"},
        {"rpt_wholesales_analyse", {{"date_type", "month"}, {"warehouse_type", "1"}}, "warehouse_type"},
        {"rpt_wholesales_bill", {{"date_type", "month"}, {"state", "1"}}, "state"},
        {"rpt_wholesales_return_bill", {{"date_type", "month"}, {"shop_id", "8"}}, "shop_id"},
        {"rpt_pf_sales_detail_by_goods", {{"date_type", "month"}, {"size", "M"}}, "size"},
        {"rpt_pf_sales_detail_by_brand", {{"date_type", "month"}, {"shops", {"8"}}}, "shops"},
        {"rpt_goods_pf_sales_rank", {{"date_type", "month"}, {"shop_mode", 2}}, "shop_mode"},
        {"rpt_pf_goods_best_sellers", {{"date_type", "month"}, {"suppliers", {"1"}}, {"warehouse_type", "1"}}, "warehouse_type"},
        {"rpt_salesman_pf_analyse", {{"date_type", "month"}, {"shop_id", "7"}}, "shop_id"},
    };
    sandbox::Options demo;
    demo.today = "2026-12-17";
    demo.strictFilters = false;
    SandboxServer lenient(demo);
    ASSERT_TRUE(lenient.start()) << lenient.lastError();
    wire::Session other = wire::login(lenient);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.report);
        const json strict = s->client(std::string(c.report) + ".list", wire::listBody(c.report, c.filter));
        EXPECT_NE(strict.value("errcode", 0), 0);
        EXPECT_NE(strict.value("errmsg", "").find(c.key), std::string::npos) << strict.dump();
        const json answered = other.client(std::string(c.report) + ".list", wire::listBody(c.report, c.filter));
        EXPECT_EQ(answered.value("errcode", -1), 0) << answered.dump();
        EXPECT_FALSE(answered["data"].empty());
    }
}

} // namespace

namespace {

std::string prefixOf(const std::string &code)
{
    std::size_t n = 0;
    while (n < code.size() && std::isalpha(static_cast<unsigned char>(code[n])))
        ++n;
    return code.substr(0, n);
}

// A bill number says its kind: every bill of a kind, stored or listed in a report of that kind,
// carries the kind's one prefix, and no two kinds share a prefix.
TEST_F(SandboxReports, EachBillKindNumbersItsBillsWithAPrefixOfItsOwn)
{
    const std::vector<std::pair<std::string, Strings>> kinds = {
        {"sale_outbound", {"rpt_sale_outbound", "rpt_wholesales_bill", "rpt_wholesales_bill_detail"}},
        {"sale_inbound_return", {"rpt_sale_inbound_return", "rpt_wholesales_return_bill", "rpt_wholesales_return_bill_detail"}},
        {"purchase", {"rpt_purchase_order", "rpt_purchase_track"}},
        {"purchase_inbound", {"rpt_purchase_inbound", "rpt_purchase_inbound_bill", "rpt_purchase_inbound_bill_detail"}},
        {"purchase_outbound_return", {"rpt_purchase_outbound_return", "rpt_purchase_return_bill", "rpt_purchase_return_bill_detail"}},
        {"sale_distribute", {"rpt_sale_distribute", "rpt_sale_distribute_track"}},
        {"order", {"rpt_order"}},
        {"shop_retailsale", {"rpt_shop_bill_sales", "rpt_shop_bill_sales_detail"}},
        {"receipt", {"rpt_receipt"}},
        {"shop_fee", {}}, {"payable_fee", {}}, {"receivable_fee", {}}, {"payment", {}}, {"shop_receive", {}},
        {"shop_return", {}}, {"shop_moveout", {}}, {"shop_movein", {}}, {"shop_pdstock", {}},
        {"shop_purchase_inbound", {}}, {"shop_purchase_outbound_return", {}}, {"warehouse_moveout", {}},
        {"warehouse_movein", {}}, {"warehouse_pdstock", {}}, {"customer_return_notice", {}},
        {"company_sale_outbound", {}}, {"company_sale_distribute", {}}, {"company_sale_inbound_return", {}},
        {"unaudit_apply", {}}, {"receipt_multipay", {}}};
    std::map<std::string, std::string> kindOfPrefix;
    for (const auto &[kind, reports] : kinds) {
        SCOPED_TRACE(kind);
        std::set<std::string> prefixes;
        for (const std::string &entity : [&] { Strings all{kind}; all.insert(all.end(), reports.begin(), reports.end()); return all; }())
            for (const auto &row : server.rows(entity))
                if (row.contains("code"))
                    prefixes.insert(prefixOf(sandbox::jsonText(row["code"])));
        ASSERT_EQ(prefixes.size(), 1u) << *prefixes.begin() << " … " << *prefixes.rbegin();
        const std::string prefix = *prefixes.begin();
        EXPECT_FALSE(kindOfPrefix.contains(prefix)) << prefix << " is " << kindOfPrefix[prefix] << "'s too";
        kindOfPrefix[prefix] = kind;
    }
}

} // namespace

namespace {

// Every sample bill says when it was made, on or after its business day, and a goods bill carries
// the sizes of its lines' size groups, as a saved bill reads back.
TEST_F(SandboxReports, TheSampleBillsCarryTheirMakingTimeAndTheirSizes)
{
    const Strings goodsKinds = {"sale_outbound", "sale_inbound_return", "sale_distribute", "order", "purchase",
                                "purchase_inbound", "purchase_outbound_return", "shop_retailsale", "shop_return",
                                "shop_receive", "shop_moveout", "shop_movein", "shop_pdstock", "shop_purchase_inbound",
                                "shop_purchase_outbound_return", "warehouse_moveout", "warehouse_movein",
                                "warehouse_pdstock", "customer_return_notice", "company_sale_outbound",
                                "company_sale_distribute", "company_sale_inbound_return"};
    const Strings moneyKinds = {"receipt", "payment", "receivable_fee", "payable_fee", "shop_fee", "unaudit_apply",
                                "receipt_multipay"};
    std::map<std::string, std::size_t> groupSizes;
    for (const auto &g : server.rows("goods_base_size_group"))
        groupSizes[sandbox::jsonText(g["id"])] = g["sizes"].size();
    for (const Strings *kinds : {&goodsKinds, &moneyKinds})
        for (const std::string &kind : *kinds)
            for (const auto &bill : server.rows(kind)) {
                SCOPED_TRACE(kind + " " + sandbox::jsonText(bill["code"]));
                ASSERT_TRUE(bill.contains("created_at"));
                EXPECT_GE(sandbox::jsonText(bill["created_at"]).substr(0, 10), sandbox::jsonText(bill["bill_date"]).substr(0, 10));
                if (kinds == &moneyKinds)
                    continue;
                ASSERT_TRUE(bill.contains("sizes") && bill.contains("size_count"));
                std::set<std::string> groups;
                std::size_t most = 0;
                for (const auto &g : bill["sizes"]) {
                    groups.insert(sandbox::jsonText(g["id"]));
                    most = std::max(most, g["sizes"].size());
                }
                // A long bill given in short ({"__repeat__": n, "items": [...]}) is made of its items.
                const json &detail = bill["detail"].is_object() ? bill["detail"]["items"] : bill["detail"];
                for (const auto &line : detail)
                    EXPECT_TRUE(groups.contains(sandbox::jsonText(line["size_group_id"]))) << line["code"];
                // As many sizes as its widest group, or fewer where all its goods carry part of it.
                EXPECT_GT(bill["size_count"].get<std::size_t>(), 0u);
                EXPECT_LE(bill["size_count"].get<std::size_t>(), most);
            }
    EXPECT_EQ(groupSizes.size(), 2u);
}

} // namespace
