// The purchase reports over the demo data set on its own day (Thursday 2026-12-17), computed from
// the stored purchase bills. Every figure is worked out by hand from those bills:
//   receipts  CS0001 draft    12-16 广州华纺制衣厂 G001  30 × 32 LY25001 =  960
//             CS0002 audited  12-12 杭州锦程服饰 G002  20 × 32 LY25001 =  640
//             CS0003 audited  12-05 广州华纺制衣厂 G001  12 × 32 LY25001 =  384
//   returns   CT0001 draft    12-16 广州华纺制衣厂 G001   6 × 32 LY25001 =  192
//             CT0002 audited  12-10 杭州锦程服饰 G002  10 × 32 LY25001 =  320
//   orders    CG0001 draft    12-16 G001 36 (1152), CG0002 audited 12-12 G001 60 (1920),
//             CG0003 audited  12-05 G001 24 (768)
// LY25001 is of the brand 岚曜 (id 1); 广州华纺制衣厂 is owed 18000, 杭州锦程服饰 nothing; both
// stand in the supplier group 成衣加工厂 (2).
#include "report_test_base.h"

#include <gtest/gtest.h>

using sandbox::SandboxServer;
using wire::json;

namespace {

using Strings = std::vector<std::string>;

struct Case {
    const char *what;
    json filter;
    Strings keys;                 // the rows' `keyField`, in order
    Strings quantity, amount;     // the net purchase of each row
    Strings inbound, outbound;    // what each row received and returned (amounts)
    double totalQuantity, totalAmount;
};

class SandboxPurchaseReports : public wire::ReportTestBase
{
protected:
    // The page's filter: the search text, the date choice, the sort and the fold choice it always
    // sends, and what a case adds.
    static json pageFilter(const char *dateType, const char *orderType, const json &more = json::object())
    {
        json f = {{"keywords", ""}, {"date_type", dateType}, {"order_type", orderType}, {"display_mode", "fold"}};
        f.update(more);
        return f;
    }

    // Each case's rows by `keyField`, their figures and the totals.
    void checkCases(const std::string &report, const char *keyField, const std::vector<Case> &cases);

};


void SandboxPurchaseReports::checkCases(const std::string &report, const char *keyField, const std::vector<Case> &cases)
{
    for (const Case &c : cases) {
        SCOPED_TRACE(report + ": " + c.what);
        const json r = list(report, c.filter);
        Strings keys, q, a, in, out;
        for (const auto &row : r["data"]) {
            keys.push_back(sandbox::jsonText(row.value(keyField, json())));
            q.push_back(sandbox::jsonText(row["quantity"]));
            a.push_back(sandbox::jsonText(row["amount"]));
            in.push_back(sandbox::jsonText(row["inbound_amount"]));
            out.push_back(sandbox::jsonText(row["outbound_amount"]));
        }
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(q, c.quantity);
        EXPECT_EQ(a, c.amount);
        EXPECT_EQ(in, c.inbound);
        EXPECT_EQ(out, c.outbound);
        EXPECT_EQ(r["extra"]["rptcount"], c.keys.size());
        EXPECT_DOUBLE_EQ(r["extra"]["total"].value("quantity", json(-1)).get<double>(), c.totalQuantity);
        EXPECT_DOUBLE_EQ(r["extra"]["total"].value("amount", json(-1)).get<double>(), c.totalAmount);
    }
}

// 采购汇总 per supplier: December is CS0002 and CT0002 for 杭州锦程服饰 (640 - 320) and CS0003
// for 广州华纺制衣厂 (384); the drafts count nothing.
TEST_F(SandboxPurchaseReports, TheSupplierSummaryIsTheAuditedReceiptsLessReturnsPerSupplier)
{
    const std::vector<Case> cases = {
        {"this month, most amount first", pageFilter("month", "amount_desc"),
         {"广州华纺制衣厂", "杭州锦程服饰"}, {"12", "10"}, {"384", "320"}, {"384", "640"}, {"0", "320"}, 22, 704},
        {"least amount first", pageFilter("month", "amount_asc"),
         {"杭州锦程服饰", "广州华纺制衣厂"}, {"10", "12"}, {"320", "384"}, {"640", "384"}, {"320", "0"}, 22, 704},
        {"7 days (12-11 to 12-17): CS0002 alone, the return of 12-10 before them", pageFilter("7days", "amount_desc"),
         {"杭州锦程服饰"}, {"20"}, {"640"}, {"640"}, {"0"}, 20, 640},
        {"all days, searched by name", pageFilter("", "amount_desc", {{"keywords", "华纺"}}),
         {"广州华纺制衣厂"}, {"12"}, {"384"}, {"384"}, {"0"}, 12, 384},
        {"the brand 岚曜 is all of them", pageFilter("month", "quantity_desc", {{"brand_id", "1"}}),
         {"广州华纺制衣厂", "杭州锦程服饰"}, {"12", "10"}, {"384", "320"}, {"384", "640"}, {"0", "320"}, 22, 704},
        {"the brand 岚曜童装 was not bought", pageFilter("month", "amount_desc", {{"brand_id", "2"}}), {}, {}, {}, {}, {}, 0, 0},
        {"a group holds none of the suppliers", pageFilter("month", "amount_desc", {{"supplier_group_id", "1"}}), {}, {}, {}, {}, {}, 0, 0},
        {"a custom range of the 12th alone", pageFilter("custom", "amount_desc", {{"begin_date", "2026-12-12"}, {"end_date", "2026-12-12"}}),
         {"杭州锦程服饰"}, {"20"}, {"640"}, {"640"}, {"0"}, 20, 640},
        {"today has no bill", pageFilter("today", "amount_desc"), {}, {}, {}, {}, {}, 0, 0},
    };
    checkCases("rpt_purchase_analyse", "supplier_name", cases);

    // Both suppliers bought from stand in the group 成衣加工厂 (id 2); 杭州锦程服饰 moved to 辅料供应商
    // (id 3), as the supplier editor keeps it, leaves 广州华纺制衣厂 alone there.
    EXPECT_EQ(column(list("rpt_purchase_analyse", pageFilter("month", "amount_desc", {{"supplier_group_id", "2"}})), "supplier_name"),
              (Strings{"广州华纺制衣厂", "杭州锦程服饰"}));
    json suppliers = server.rows("supplier");
    for (auto &sup : suppliers)
        if (sup["id"] == "2") {
            sup["group_id"] = "3";
            sup["group_name"] = "辅料供应商";
        }
    server.setRows("supplier", suppliers);
    EXPECT_EQ(column(list("rpt_purchase_analyse", pageFilter("month", "amount_desc", {{"supplier_group_id", "3"}})), "supplier_name"),
              Strings{"杭州锦程服饰"});
    EXPECT_EQ(column(list("rpt_purchase_analyse", pageFilter("month", "amount_desc", {{"supplier_group_id", "2"}})), "supplier_name"),
              Strings{"广州华纺制衣厂"});
    EXPECT_EQ(s->client("rpt_purchase_inbound_bill_detail.get", {{"id", "2"}})["data"]["supplier_group"], "辅料供应商");

    // The card's further lines: the days of the first and last receipt, and what is owed now.
    const json r = list("rpt_purchase_analyse", pageFilter("month", "supplier_code_asc"));
    ASSERT_EQ(r["data"].size(), 2u);
    EXPECT_EQ(column(r, "supplier_code"), (Strings{"G001", "G002"}));
    EXPECT_EQ(column(r, "supplier_id"), (Strings{"1", "2"}));
    EXPECT_EQ(column(r, "first_inbound_date"), (Strings{"2026-12-05", "2026-12-12"}));
    EXPECT_EQ(column(r, "last_inbound_date"), (Strings{"2026-12-05", "2026-12-12"}));
    EXPECT_EQ(column(r, "payable_money"), (Strings{"18000", "0"}));
    EXPECT_EQ(column(r, "ordidx"), (Strings{"1", "2"}));
    EXPECT_EQ(column(r, "outbound_quantity"), (Strings{"0", "10"}));
}

// 品牌采购汇总 and 货品采购汇总: December's one brand and one goods, 32 received (1024) and 10
// returned (320).
TEST_F(SandboxPurchaseReports, TheBrandAndGoodsSummariesAddUpTheirLines)
{
    const std::vector<Case> brands = {
        {"this month", pageFilter("month", "amount_desc"), {"岚曜"}, {"22"}, {"704"}, {"1024"}, {"320"}, 22, 704},
        {"this week (12-14 to 12-20) has only drafts", pageFilter("week", "amount_desc"), {}, {}, {}, {}, {}, 0, 0},
        {"searched by the brand's name", pageFilter("year", "brand_asc", {{"keywords", "童装"}}), {}, {}, {}, {}, {}, 0, 0},
        {"searched by the brand's code", pageFilter("year", "brand_asc", {{"keywords", "ly"}}),
         {"岚曜"}, {"22"}, {"704"}, {"1024"}, {"320"}, 22, 704},
    };
    checkCases("rpt_purchase_brand_analyse", "brand", brands);
    const std::vector<Case> goods = {
        {"this month", pageFilter("month", "goods_asc"), {"LY25001"}, {"22"}, {"704"}, {"1024"}, {"320"}, 22, 704},
        {"searched by the goods' name", pageFilter("month", "amount_desc", {{"keywords", "纯棉"}}),
         {"LY25001"}, {"22"}, {"704"}, {"1024"}, {"320"}, 22, 704},
        {"another goods' code", pageFilter("month", "amount_desc", {{"keywords", "LY25002"}}), {}, {}, {}, {}, {}, 0, 0},
        {"yesterday had no bill", pageFilter("yesterday", "amount_desc"), {}, {}, {}, {}, {}, 0, 0},
    };
    checkCases("rpt_purchase_goods_analyse", "goods_code", goods);
    const json r = list("rpt_purchase_goods_analyse", pageFilter("month", "goods_asc"));
    EXPECT_EQ(column(r, "goods_id"), Strings{"1"});
    EXPECT_EQ(column(r, "goods_name"), Strings{"圆领纯棉T恤"});
    EXPECT_EQ(column(list("rpt_purchase_brand_analyse", pageFilter("month", "amount_desc")), "brand_id"), Strings{"1"});
}

// 品牌采购明细 and 货品采购明细: a row per day, supplier and brand or goods: 12-12 杭州锦程服饰
// received 20 (640), 12-10 it returned 10 (-320), 12-05 广州华纺制衣厂 received 12 (384).
TEST_F(SandboxPurchaseReports, TheDetailReportsHaveARowPerDaySupplierAndBrandOrGoods)
{
    const Strings byDate = {"2026-12-12", "2026-12-10", "2026-12-05"};
    const Strings q = {"20", "-10", "12"}, a = {"640", "-320", "384"}, in = {"640", "0", "384"}, out = {"0", "320", "0"};
    const std::vector<Case> brands = {
        {"this month, latest first", pageFilter("month", "bill_date_desc"), byDate, q, a, in, out, 22, 704},
        // The brand summary's card passes the row's brand as it reads.
        {"the brand by its name", pageFilter("month", "bill_date_desc", {{"brand_id", "岚曜"}}), byDate, q, a, in, out, 22, 704},
        {"the brand picked by its id", pageFilter("month", "bill_date_desc", {{"brand_id", "1"}}), byDate, q, a, in, out, 22, 704},
        {"another brand", pageFilter("month", "bill_date_desc", {{"brand_id", "岚曜童装"}}), {}, {}, {}, {}, {}, 0, 0},
        {"by supplier name: 广州 before 杭州", pageFilter("month", "supplier_name_asc"),
         {"2026-12-05", "2026-12-12", "2026-12-10"}, {"12", "20", "-10"}, {"384", "640", "-320"}, {"384", "640", "0"},
         {"0", "0", "320"}, 22, 704},
    };
    checkCases("rpt_purchase_brand_detail", "bill_date", brands);
    const std::vector<Case> goods = {
        {"this month, latest first", pageFilter("month", "bill_date_desc"), byDate, q, a, in, out, 22, 704},
        {"the goods of the summary's card", pageFilter("month", "bill_date_desc", {{"goods_id", "1"}}), byDate, q, a, in, out, 22, 704},
        {"another goods", pageFilter("month", "bill_date_desc", {{"goods_id", "2"}}), {}, {}, {}, {}, {}, 0, 0},
        {"a custom range from the 6th", pageFilter("custom", "bill_date_desc", {{"begin_date", "2026-12-06"}, {"end_date", "2026-12-17"}}),
         {"2026-12-12", "2026-12-10"}, {"20", "-10"}, {"640", "-320"}, {"640", "0"}, {"0", "320"}, 10, 320},
    };
    checkCases("rpt_purchase_goods_detail", "bill_date", goods);
    const json r = list("rpt_purchase_goods_detail", pageFilter("month", "bill_date_desc"));
    EXPECT_EQ(column(r, "supplier_name"), (Strings{"杭州锦程服饰", "杭州锦程服饰", "广州华纺制衣厂"}));
    EXPECT_EQ(column(r, "goods_code"), (Strings{"LY25001", "LY25001", "LY25001"}));
    EXPECT_EQ(column(list("rpt_purchase_brand_detail", pageFilter("month", "bill_date_desc")), "brand"),
              (Strings{"岚曜", "岚曜", "岚曜"}));
}

// 采购收货单 and 采购退货单 of the purchase analysis: the audited bills, a row each that opens it.
TEST_F(SandboxPurchaseReports, TheBillListsAreTheAuditedBillsOfThePeriod)
{
    struct BillCase {
        const char *report, *what;
        json filter;
        Strings codes, ids, quantity, amount;
    };
    const std::vector<BillCase> cases = {
        {"rpt_purchase_inbound_bill", "this month, latest first", pageFilter("month", "bill_date_desc"),
         {"CS0002", "CS0003"}, {"2", "3"}, {"20", "12"}, {"640", "384"}},
        {"rpt_purchase_inbound_bill", "the supplier of the summary's card", pageFilter("month", "bill_date_asc", {{"supplier_id", "1"}}),
         {"CS0003"}, {"3"}, {"12"}, {"384"}},
        {"rpt_purchase_inbound_bill", "least amount first", pageFilter("month", "sales_amount_asc"),
         {"CS0003", "CS0002"}, {"3", "2"}, {"12", "20"}, {"384", "640"}},
        {"rpt_purchase_inbound_bill", "searched by the bill's number", pageFilter("", "bill_code_asc", {{"keywords", "cs0002"}}),
         {"CS0002"}, {"2"}, {"20"}, {"640"}},
        {"rpt_purchase_inbound_bill", "this week holds only the draft CS0001", pageFilter("week", "bill_date_desc"), {}, {}, {}, {}},
        {"rpt_purchase_return_bill", "this month", pageFilter("month", "bill_date_desc"), {"CT0002"}, {"2"}, {"10"}, {"320"}},
        {"rpt_purchase_return_bill", "searched by the supplier's code", pageFilter("month", "bill_date_desc", {{"keywords", "G001"}}),
         {}, {}, {}, {}},
    };
    for (const BillCase &c : cases) {
        SCOPED_TRACE(std::string(c.report) + ": " + c.what);
        const json r = list(c.report, c.filter);
        EXPECT_EQ(column(r, "code"), c.codes);
        EXPECT_EQ(column(r, "id"), c.ids);
        EXPECT_EQ(column(r, "quantity"), c.quantity);
        EXPECT_EQ(column(r, "amount"), c.amount);
    }
    const json r = list("rpt_purchase_inbound_bill", pageFilter("month", "bill_date_desc"));
    EXPECT_EQ(r["extra"]["total"]["quantity"], 32);
    EXPECT_EQ(r["extra"]["total"]["amount"], 1024);
    EXPECT_EQ(column(r, "supplier_name"), (Strings{"杭州锦程服饰", "广州华纺制衣厂"}));
    EXPECT_EQ(column(r, "bill_date"), (Strings{"2026-12-12", "2026-12-05"}));
    // The card's pictures: the bill's goods.
    ASSERT_EQ(r["data"][0]["goods"].size(), 1u);
    EXPECT_EQ(r["data"][0]["goods"][0]["code"], "LY25001");
    EXPECT_EQ(r["data"][0]["goods"][0]["id"], "1");
}

// A bill list's row opens the stored bill it names, laid out for the read-only bill page.
TEST_F(SandboxPurchaseReports, ABillOfTheBillListsIsTheStoredBill)
{
    const json inbound = s->client("rpt_purchase_inbound_bill_detail.get", {{"id", "2"}});
    ASSERT_EQ(inbound.value("errcode", -1), 0) << inbound.dump();
    const json &b = inbound["data"];
    EXPECT_EQ(b["code"], "CS0002");
    EXPECT_EQ(b["bill_date"], "2026-12-12");
    EXPECT_EQ(b["supplier_code"], "G002");
    EXPECT_EQ(b["supplier_name"], "杭州锦程服饰");
    EXPECT_EQ(b["warehouse_code"], "CK01");
    EXPECT_EQ(b["warehouse_name"], "总仓");
    EXPECT_EQ(b["quantity"], 20);
    EXPECT_EQ(b["amount"], 640);
    ASSERT_EQ(b["detail"].size(), 1u);
    const json &line = b["detail"][0];
    EXPECT_EQ(line["goods_id"], "1");
    EXPECT_EQ(line["goods_code"], "LY25001");
    EXPECT_EQ(line["goods_name"], "圆领纯棉T恤");
    EXPECT_EQ(line["price"], 32);
    EXPECT_EQ(line["quantity"], 20);
    EXPECT_EQ(line["amount"], 640);
    // 8 藏青 S and 12 藏青 XL.
    ASSERT_EQ(line["detail"].size(), 2u);
    EXPECT_EQ(line["detail"][1]["color_name"], "藏青");
    EXPECT_EQ(line["detail"][1]["size_id"], "XL");
    EXPECT_EQ(line["detail"][1]["quantity"], 12);

    const json returned = s->client("rpt_purchase_return_bill_detail.get", {{"id", "2"}});
    ASSERT_EQ(returned.value("errcode", -1), 0) << returned.dump();
    EXPECT_EQ(returned["data"]["code"], "CT0002");
    EXPECT_EQ(returned["data"]["amount"], 320);
    EXPECT_EQ(returned["data"]["supplier_code"], "G002"); // from the supplier's record: the bill names none
    EXPECT_NE(s->client("rpt_purchase_return_bill_detail.get", {{"id", "99"}}).value("errcode", 0), 0);
    // Listed, the bill pages are the bills of the bill list.
    EXPECT_EQ(column(list("rpt_purchase_inbound_bill_detail", pageFilter("month", "bill_date_desc")), "code"),
              (Strings{"CS0002", "CS0003"}));
}

// The purchase module's bill reports list every stored bill of the period, drafts with their
// state (their rows offer auditing and deleting).
TEST_F(SandboxPurchaseReports, TheModuleBillReportsListTheStoredBillsWithTheirState)
{
    const json month = {{"dtype", 4}};
    struct BillCase {
        const char *report, *what;
        json filter;
        Strings codes, states, amount;
        double totalQuantity, totalAmount;
    };
    const std::vector<BillCase> cases = {
        {"rpt_purchase_inbound", "this month", {{"date_range", month}}, {"CS0001", "CS0002", "CS0003"}, {"0", "1", "1"},
         {"960", "640", "384"}, 62, 1984},
        {"rpt_purchase_inbound", "one supplier", {{"date_range", month}, {"suppliers", {"1"}}}, {"CS0001", "CS0003"}, {"0", "1"},
         {"960", "384"}, 42, 1344},
        {"rpt_purchase_outbound_return", "this month", {{"date_range", month}}, {"CT0001", "CT0002"}, {"0", "1"}, {"192", "320"}, 16, 512},
        {"rpt_purchase_outbound_return", "searched by the supplier's name", {{"date_range", month}, {"keywords", "锦程"}},
         {"CT0002"}, {"1"}, {"320"}, 10, 320},
        {"rpt_purchase_order", "this month", {{"date_range", month}}, {"CG0001", "CG0002", "CG0003"}, {"0", "1", "1"},
         {"1152", "1920", "768"}, 120, 3840},
        {"rpt_purchase_order", "the 12th alone", {{"date_range", {{"dtype", 9}, {"start", "2026-12-12"}, {"end", "2026-12-12"}}}},
         {"CG0002"}, {"1"}, {"1920"}, 60, 1920},
        {"rpt_purchase_track", "searched by the order's number", {{"date_range", month}, {"keywords", "CG0003"}},
         {"CG0003"}, {"1"}, {"768"}, 24, 768},
        {"rpt_purchase_order", "another supplier's", {{"date_range", month}, {"suppliers", {"2"}}}, {}, {}, {}, 0, 0},
    };
    for (const BillCase &c : cases) {
        SCOPED_TRACE(std::string(c.report) + ": " + c.what);
        const json r = list(c.report, c.filter);
        EXPECT_EQ(column(r, "code"), c.codes);
        EXPECT_EQ(column(r, "name"), c.codes);
        EXPECT_EQ(column(r, "state"), c.states);
        EXPECT_EQ(column(r, "amount"), c.amount);
        EXPECT_DOUBLE_EQ(r["extra"]["total"]["quantity"].get<double>(), c.totalQuantity);
        EXPECT_DOUBLE_EQ(r["extra"]["total"]["amount"].get<double>(), c.totalAmount);
    }
    // The grid's header sort.
    const json byAmount = list("rpt_purchase_order", {{"date_range", month}}, json::array({{{"field", "amount"}, {"order", 1}}}));
    EXPECT_EQ(column(byAmount, "code"), (Strings{"CG0003", "CG0001", "CG0002"}));
}

// 采购跟踪表: what each order received is the goods of the audited receipts taken from it.
TEST_F(SandboxPurchaseReports, TheTrackReportFollowsWhatEachOrderReceived)
{
    // No demo receipt was taken from an order: everything ordered is still to come.
    const json month = {{"dtype", 4}};
    json r = list("rpt_purchase_track", {{"date_range", month}});
    EXPECT_EQ(column(r, "code"), (Strings{"CG0001", "CG0002", "CG0003"}));
    EXPECT_EQ(column(r, "inbound_quantity"), (Strings{"0", "0", "0"}));
    EXPECT_EQ(column(r, "remain_quantity"), (Strings{"36", "60", "24"}));

    // Two receipts from CG0002: an audited one of 25 and a draft of 10, and one of 30 from
    // CG0003 (more than its 24).
    json bills = server.rows("purchase_inbound");
    const auto taken = [&](const char *id, const char *order, int state, int quantity) {
        json b = bills[1];
        b["id"] = id;
        b["code"] = std::string("CS00") + id;
        b["purchase_id"] = order;
        b["supplier_id"] = "1";
        b["supplier_code"] = "G001";
        b["supplier_name"] = "广州华纺制衣厂";
        b["state"] = state;
        b["detail"][0]["detail"] = json::array({{{"color_name", "黑色"}, {"size_id", "M"}, {"size_name", "M"}, {"quantity", quantity}}});
        bills.push_back(b);
    };
    taken("91", "2", 1, 25);
    taken("92", "2", 0, 10);
    taken("93", "3", 1, 30);
    server.setRows("purchase_inbound", bills);
    r = list("rpt_purchase_track", {{"date_range", month}});
    EXPECT_EQ(column(r, "code"), (Strings{"CG0001", "CG0002", "CG0003"}));
    EXPECT_EQ(column(r, "quantity"), (Strings{"36", "60", "24"}));
    EXPECT_EQ(column(r, "inbound_quantity"), (Strings{"0", "25", "30"}));
    EXPECT_EQ(column(r, "remain_quantity"), (Strings{"36", "35", "0"}));
    EXPECT_EQ(r["extra"]["total"]["inbound_quantity"], 55);
    EXPECT_EQ(r["extra"]["total"]["remain_quantity"], 71);
}

// Every purchase report applies what its page sends; a key it cannot apply fails the request.
TEST_F(SandboxPurchaseReports, APurchaseReportFailsOnAFilterItCannotApply)
{
    const json month = {{"dtype", 4}};
    struct Case {
        const char *report;
        json filter;
        const char *key;
    };
    const std::vector<Case> cases = {
        {"rpt_purchase_analyse", pageFilter("month", "amount_desc", {{"shops", {"8"}}}), "shops"},
        {"rpt_purchase_brand_analyse", pageFilter("month", "amount_desc", {{"size", "M"}}), "size"},
        {"rpt_purchase_brand_detail", pageFilter("month", "bill_date_desc", {{"customer_id", "1"}}), "customer_id"},
        {"rpt_purchase_goods_analyse", pageFilter("month", "amount_desc", {{"color_id", "1"}}), "color_id"},
        {"rpt_purchase_goods_detail", pageFilter("month", "bill_date_desc", {{"shop_id", "1"}}), "shop_id"},
        {"rpt_purchase_inbound_bill", pageFilter("month", "bill_date_desc", {{"state", "0"}}), "state"},
        {"rpt_purchase_return_bill", pageFilter("month", "bill_date_desc", {{"customers", {"1"}}}), "customers"},
        {"rpt_purchase_inbound", {{"date_range", month}, {"goodses", {"1"}}}, "goodses"},
        {"rpt_purchase_outbound_return", {{"date_range", month}, {"brands", {"1"}}}, "brands"},
        {"rpt_purchase_order", {{"date_range", month}, {"salesmans", {"1"}}}, "salesmans"},
        {"rpt_purchase_track", {{"date_range", month}, {"finished", 1}}, "finished"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.report);
        const json r = s->client(std::string(c.report) + ".list", wire::listBody(c.report, c.filter));
        EXPECT_NE(r.value("errcode", 0), 0);
        EXPECT_NE(r.value("errmsg", "").find(c.key), std::string::npos) << r.dump();
    }
}

} // namespace
