// The wholesale bill list (批发开单) over the demo's stored bills, by bill and by goods line, with
// the filter its panel sends. Every figure is worked out by hand from the demo's bills.
#include "report_test_base.h"

#include <gtest/gtest.h>

using wire::json;

namespace {

using Strings = std::vector<std::string>;

const json kAllStates = json::array({"draft", "canceled", "finished", "unprinted", "distributing", "debt_printed",
                                     "debt_unprinted", "-other-"});
const json kDefaultKinds = json::array({"sale_outbound", "sale_inbound_return", "receipt", "receivable_fee", "-other-"});

// The panel's filter as the page writes it: every text, empty where nothing was typed or picked.
json panel(json changes, bool byGoods = false)
{
    json f = {{"warehouse_id", ""}, {"customer_id", ""},           {"salesman_id", ""},
              {"billdate_begin", "2026-12-01"}, {"billdate_end", "2026-12-31"}, {"remark", ""},
              {"bill_types", kDefaultKinds},   {"bill_states", kAllStates}, {"keywords", ""}};
    if (byGoods) {
        f["goods_code"] = "";
        f["goods_name"] = "";
    } else {
        f["bill_code"] = "";
    }
    for (const auto &[k, v] : changes.items())
        f[k] = v;
    return f;
}

class WholesaleBillList : public wire::ReportTestBase
{
protected:
    // The page's list request, whichever query type; a failure is the case's to judge.
    json ask(const std::string &method, const json &filter) { return s->client(method, wire::listBody("wholesale_bill", filter)); }
};

// The demo's wholesale bills: outbound XS0001 (12-15, draft, 33 pcs, 2091, "周五前发出"), XS0002
// (12-10, 33, 2091), XS0003 (12-12, 解放路店, 24, 1416), XS0004 (12-17, 南京紫金服饰, 22, 2259); distributions PH0001..PH0005; returns
// XT0001 (12-15, draft, 33, 2091, "尺码不合适"), XT0002 (12-12, 33, 2091, "周五前发出"), XT0003
// (12-08, "周五前发出"), XT0004 (12-16, 解放路店, draft, 1, 59); receipts SK0001 (12-15, 杭州衣尚,
// 1200), SK0002 (12-16, 350.5), SK0003 (12-17, 苏州绣娘, -80); fees YS0001..YS0012 (12-02..12-13,
// 20.5 rising by 20; 杭州衣尚's are YS0003, 06, 09, 12). A return counts against the outbound.
TEST_F(WholesaleBillList, TheListIsTheStoredBillsTheFilterKeepsNewestFirst)
{
    struct Case {
        const char *what;
        json filter;
        Strings codes, quantities, amounts;
        json total; // {quantity, amount}
    };
    const std::vector<Case> cases = {
        {"the page's opening: today's bills of the checked kinds",
         panel({{"billdate_begin", "2026-12-17"}, {"billdate_end", "2026-12-17"}}),
         {"XS0004", "SK0003"}, {"22", "0"}, {"2259", "-80"}, {{"quantity", 22}, {"amount", 2179}}},
        {"outbound and returns of 12-10..12-16, a return negative",
         panel({{"billdate_begin", "2026-12-10"}, {"billdate_end", "2026-12-16"},
                {"bill_types", {"sale_outbound", "sale_inbound_return"}}}),
         {"XT0004", "XT0001", "XS0001", "XT0002", "XS0003", "XS0002"},
         {"-1", "-33", "33", "-33", "24", "33"},
         {"-59", "-2091", "2091", "-2091", "1416", "2091"},
         {{"quantity", 23}, {"amount", 1357}}},
        {"drafts of every kind, distributions checked",
         panel({{"bill_types", {"sale_outbound", "sale_distribute", "sale_inbound_return", "receipt", "receivable_fee"}},
                {"bill_states", {"draft"}}}),
         {"XT0004", "PH0001", "XT0001", "XS0001", "PH0005"},
         {"-1", "33", "-33", "33", "33"},
         {"-59", "2091", "-2091", "2091", "2091"},
         {{"quantity", 65}, {"amount", 4123}}},
        {"a customer's money bills: no row state is 其他状态",
         panel({{"customer_id", "1"}, {"bill_types", {"receipt", "receivable_fee"}}, {"bill_states", {"-other-"}}}),
         {"SK0001", "YS0012", "YS0009", "YS0006", "YS0003"},
         {"0", "0", "0", "0", "0"},
         {"1200", "240.5", "180.5", "120.5", "60.5"},
         {{"quantity", 0}, {"amount", 1802}}},
        {"the shop 解放路店 as the customer",
         panel({{"customer_id", "7"}}), {"XT0004", "XS0003"}, {"-1", "24"}, {"-59", "1416"},
         {{"quantity", 23}, {"amount", 1357}}},
        {"part of the number and of the remark",
         panel({{"bill_code", "xt00"}, {"remark", "周五"}}), {"XT0002", "XT0003"}, {"-33", "-33"}, {"-2091", "-2091"},
         {{"quantity", -66}, {"amount", -4182}}},
        {"no kind checked", panel({{"bill_types", json::array()}}), {}, {}, {}, {{"quantity", 0}, {"amount", 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const json r = ask("wholesale_bill.list", c.filter);
        ASSERT_EQ(r.value("errcode", -1), 0) << r.dump();
        EXPECT_EQ(column(r, "code"), c.codes);
        EXPECT_EQ(column(r, "quantity"), c.quantities);
        EXPECT_EQ(column(r, "amount"), c.amounts);
        EXPECT_EQ(r["extra"]["total"]["quantity"], c.total["quantity"]);
        EXPECT_EQ(r["extra"]["total"]["amount"], c.total["amount"]);
    }
    // A row names its kind (the editor it opens), its bill by id and its row state.
    const json r = ask("wholesale_bill.list", panel({{"bill_code", "XS0003"}}));
    ASSERT_EQ(r["data"].size(), 1u);
    const json &row = r["data"][0];
    EXPECT_EQ(row.value("id", ""), "3");
    EXPECT_EQ(row.value("bill_type", ""), "sale_outbound");
    EXPECT_EQ(row.value("bill_type_name", ""), "销售出库");
    EXPECT_EQ(row.value("state_code", ""), "debt_printed");
    EXPECT_EQ(row.value("customer_name", ""), "解放路店");
    EXPECT_EQ(row.value("warehouse_name", ""), "总仓");
    EXPECT_EQ(row.value("salesman_name", ""), "郑海峰");
}

// LY25002 is on XS0001 and XS0002 alike: 白色 M 5 and 浅蓝 XL 4 at 75.
TEST_F(WholesaleBillList, TheQueryByGoodsIsALinePerColourAndSize)
{
    const json r = ask("wholesale_bill_by_goods.list",
                        panel({{"goods_code", "ly25002"}, {"bill_types", {"sale_outbound", "-other-"}}}, true));
    ASSERT_EQ(r.value("errcode", -1), 0) << r.dump();
    EXPECT_EQ(column(r, "code"), (Strings{"XS0001", "XS0001", "XS0002", "XS0002"}));
    EXPECT_EQ(column(r, "color_name"), (Strings{"白色", "浅蓝", "白色", "浅蓝"}));
    EXPECT_EQ(column(r, "size_name"), (Strings{"M", "XL", "M", "XL"}));
    EXPECT_EQ(column(r, "quantity"), (Strings{"5", "4", "5", "4"}));
    EXPECT_EQ(column(r, "amount"), (Strings{"375", "300", "375", "300"}));
    EXPECT_EQ(r["extra"]["total"]["quantity"], 18);
    EXPECT_EQ(r["extra"]["total"]["amount"], 1350);
    EXPECT_EQ(column(r, "id"), (Strings{"1", "1", "2", "2"}));

    // Money bills have no goods lines.
    const json money = ask("wholesale_bill_by_goods.list", panel({{"bill_types", {"receipt", "receivable_fee"}}}, true));
    ASSERT_EQ(money.value("errcode", -1), 0) << money.dump();
    EXPECT_TRUE(money["data"].empty());
}

TEST_F(WholesaleBillList, AKeyTheListCannotApplyFailsTheRequest)
{
    for (const char *method : {"wholesale_bill.list", "wholesale_bill_by_goods.list"}) {
        SCOPED_TRACE(method);
        const json r = ask(method, panel({{"shop_mode", 1}}, std::string(method) != "wholesale_bill.list"));
        EXPECT_NE(r.value("errcode", 0), 0) << r.dump();
        EXPECT_NE(r.value("errmsg", "").find("shop_mode"), std::string::npos) << r.dump();
    }
}

} // namespace
