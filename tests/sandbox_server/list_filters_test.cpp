// Every key a list request carries narrows the answer as the servers do, over the demo data set on
// its own day (2026-12-17, a Thursday), and a key the sandbox cannot apply fails the request. The
// figures are worked out by hand from the data set's rows and stored bills.
#include "sandbox/sandbox_reply.h"
#include "wire.h"

#include <gtest/gtest.h>

using sandbox::SandboxServer;
using wire::json;

namespace {

using Strings = std::vector<std::string>;

class SandboxListFilters : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server.setToday("2026-12-17");
        ASSERT_TRUE(server.start()) << server.lastError();
        s = std::make_unique<wire::Session>(wire::login(server));
    }
    json ask(const std::string &entity, const json &filter, const json &orderby = json::array())
    {
        return s->client(entity + ".list", wire::listBody(entity, filter, orderby));
    }
    static Strings column(const json &reply, const std::string &field)
    {
        Strings out;
        for (const auto &row : reply.value("data", json::array()))
            out.push_back(sandbox::jsonText(row.value(field, json())));
        return out;
    }

    // One request and what its rows hold: the rows by `key`, and per figure its values.
    struct Case {
        const char *what;
        const char *entity;
        json filter;
        const char *key;
        Strings keys;
        std::vector<std::pair<const char *, Strings>> figures;
    };
    void check(const std::vector<Case> &cases)
    {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.what);
            const json r = ask(c.entity, c.filter);
            ASSERT_EQ(r.value("errcode", -1), 0) << r.dump();
            EXPECT_EQ(column(r, c.key), c.keys);
            for (const auto &[field, values] : c.figures)
                EXPECT_EQ(column(r, field), values) << field;
        }
    }
    // Requests with a key the sandbox cannot apply: each fails and names the key and the list.
    void checkRefused(const std::vector<std::tuple<const char *, json, const char *>> &cases)
    {
        for (const auto &[entity, filter, key] : cases) {
            SCOPED_TRACE(std::string(entity) + " " + filter.dump());
            const json r = ask(entity, filter);
            EXPECT_NE(r.value("errcode", 0), 0) << r.dump();
            EXPECT_EQ(r.value("errmsg", ""), std::string("沙盒无法应用的过滤条件: ") + key + " (" + entity + ".list)");
        }
    }

    SandboxServer server;
    std::unique_ptr<wire::Session> s;
};

// The stock reports add up the stock of the stock items and goods asked for, as the stock ledger
// holds it after the data set's audited bills (tests/sandbox_server/stock_ledger_test.cpp tells
// where the figures come from). Per goods 1-8: 总仓 314, 138, 234, 246, 191, 301, 186, 198 (three
// of each reserved; XS0004 took 10 of goods 1 and 12 of goods 6, 324 and 313 before); 次品仓 27 of goods 1, 9 of 2, 2 of 4, 1 of 6, 3 of 8; 解放路店 (shop 7) 110 of 1,
// 24 of 2, 12 of 4, 29 of 6, 11 of 7; 湖滨银泰店 (shop 8) 33 of 1, 32 of 4, 19 of 7, 29 of 8. Tag
// prices 129, 159, 239, 299, 329, 269, 699, 189; costs 32, 40, 62, 78, 85, 70, 180, 48.
TEST_F(SandboxListFilters, TheStockReportsAddUpTheStockItemsAndGoodsChosen)
{
    check({
        {"all stock items, physical stock", "rpt_goods_stock_v2", {{"stock_item_type", 0}, {"stock_type", 0}, {"keywords", ""}}, "goods_id",
         {"1", "2", "3", "4", "5", "6", "7", "8"},
         {{"stock", {"484", "171", "234", "292", "191", "331", "216", "230"}},
          {"amount", {"62436", "27189", "55926", "87308", "62839", "89039", "150984", "43470"}}}},
        {"warehouses only", "rpt_goods_stock_v2", {{"stock_item_type", 1}, {"stock_type", 0}}, "goods_id",
         {"1", "2", "3", "4", "5", "6", "7", "8"}, {{"stock", {"341", "147", "234", "248", "191", "302", "186", "201"}}}},
        // 341 - 3 = 338, at 129: 43602.
        {"the usable stock of the warehouses", "rpt_goods_stock_v2", {{"stock_item_type", 1}, {"stock_type", 1}, {"goods_id", "1"}}, "goods_id",
         {"1"}, {{"stock", {"338"}}, {"amount", {"43602"}}}},
        {"one shop chosen on the filter page", "rpt_goods_stock_v2",
         {{"stock_item_type", 0}, {"stock_type", 0}, {"shops", json::array({{{"id", "8"}, {"code", "MD02"}}})}}, "goods_id",
         {"1", "4", "7", "8"}, {{"stock", {"33", "32", "19", "29"}}}},
        {"the distribution of every stock item", "rpt_goods_stock", {{"stock_item", ""}, {"perm_id", "rpt_goods_stock"}}, "id",
         {"w1", "w2", "s7", "s8"}, {{"quantity", {"1808", "42", "186", "113"}}}},
        {"the shops' stock of one goods", "rpt_goods_stock", {{"stock_item", "shop"}, {"perm_id", "rpt_shop_goods_stock"}, {"goods_id", "1"}},
         "id", {"s7", "s8"}, {{"quantity", {"110", "33"}}, {"cost_amount", {"3520", "1056"}}, {"amount", {"14190", "4257"}}}},
        {"one warehouse", "rpt_goods_stock", {{"stock_item", "warehouse"}, {"perm_id", "rpt_warehouse_goods_stock"}, {"warehouse_id", "2"}},
         "id", {"w2"}, {{"quantity", {"42"}}}},
        // 岚曜童装 (brand 2) is 儿童条纹连衣裙 (8) alone.
        {"one brand's distribution", "rpt_goods_stock", {{"stock_item", ""}, {"brand_id", "2"}}, "id", {"w1", "w2", "s8"},
         {{"quantity", {"198", "3", "29"}}}},
        {"one warehouse's goods", "rpt_one_item_goods_stock",
         {{"stock_item", "warehouse"}, {"stock_item_id", "1"}, {"perm_id", "rpt_one_warehouse_goods_stock"}}, "goods_id",
         {"1", "2", "3", "4", "5", "6", "7", "8"}, {{"quantity", {"314", "138", "234", "246", "191", "301", "186", "198"}}}},
        {"every shop's stock of one goods", "rpt_one_item_goods_stock",
         {{"stock_item", "shop"}, {"stock_item_id", ""}, {"perm_id", "rpt_one_shop_goods_stock"}, {"goods_id", "4"}}, "goods_id",
         {"4"}, {{"quantity", {"44"}}, {"cost_amount", {"3432"}}, {"amount", {"13156"}}}},
        {"one shop", "rpt_one_item_goods_stock", {{"stock_item", "shop"}, {"stock_item_id", "7"}}, "goods_id", {"1", "2", "4", "6", "7"},
         {{"quantity", {"110", "24", "12", "29", "11"}}, {"amount", {"14190", "3816", "3588", "7801", "7689"}}}},
        // Barcode 6900000000048 is of goods 4.
        {"the goods in one warehouse", "rpt_goods", {{"keywords", ""}, {"warehouse_id", "2"}}, "id", {"1", "2", "4", "6", "8"},
         {{"stock", {"27", "9", "2", "1", "3"}}, {"amount", {"3483", "1431", "598", "269", "567"}}}},
        {"a barcode", "rpt_goods", {{"barcode", "6900000000048"}}, "id", {"4"}, {{"stock", {"292"}}}},
        {"a brand", "rpt_goods", {{"keywords", ""}, {"brand_id", "2"}}, "id", {"8"}, {}},
    });
    checkRefused({
        {"rpt_goods_stock_v2", {{"stock_item_type", 0}, {"stock_type", 5}}, "stock_type"},
        {"rpt_goods_stock", {{"stock_item", ""}, {"perm_id", "rpt_someone_else"}}, "perm_id"},
        {"rpt_one_item_goods_stock", {{"stock_item_id", "1"}}, "stock_item_id"},
    });
}

// Every goods of the data set is in use (state 1): the structure analysis of the goods in use is
// the whole, that of the goods out of use has no rows.
TEST_F(SandboxListFilters, TheStructureAnalysisIsOfTheGoodsOfTheStateAskedFor)
{
    const json all = ask("rpt_goods_structure_analyse", {{"state", "1"}});
    ASSERT_EQ(all.value("errcode", -1), 0) << all.dump();
    EXPECT_EQ(all["data"].size(), server.rows("rpt_goods_structure_analyse").size());
    EXPECT_GT(all["data"].size(), 0u);
    const json none = ask("rpt_goods_structure_analyse", {{"state", "0"}});
    ASSERT_EQ(none.value("errcode", -1), 0) << none.dump();
    EXPECT_TRUE(none["data"].empty());
}

// The wholesale goods reports count the audited bills of the period. December: outbound XS0002
// (12-10: goods 1 24 × 59, goods 2 9 × 75), XS0003 (12-12: goods 1 24 × 59) and XS0004 (12-17:
// goods 1 10 × 64.5, goods 6 12 × 134.5); returns XT0003
// (12-08) and XT0002 (12-12), each goods 1 24 × 59 and goods 2 9 × 75; purchase orders CG0003
// (12-05, 24) and CG0002 (12-12, 60), receipts CS0003 (12-05, 12) and CS0002 (12-12, 20), the
// purchase return CT0002 (12-10, 10), all of goods 1 at 32. The drafts count nothing.
TEST_F(SandboxListFilters, ThePsiAndSlowSellerReportsCountTheAuditedBillsOfThePeriod)
{
    check({
        // 1416 + 1416 + 645 out, 48 back; 84 ordered (2688), 32 received (1024): 52 still to come.
        {"December", "rpt_pf_goods_psi", {{"date_type", "month"}, {"goods_id", "1"}}, "goods_id", {"1"},
         {{"outbound_quantity", {"58"}},
          {"outbound_amount", {"3477"}},
          {"return_quantity", {"48"}},
          {"sales_quantity", {"10"}},
          {"purchase_quantity", {"84"}},
          {"purch_received_quantity", {"32"}},
          {"purch_return_quantity", {"10"}},
          {"purch_unreceived_quantity", {"52"}},
          {"purch_unreceived_amount", {"1664"}},
          {"stock_quantity", {"20"}}}},
        {"goods 2 in December: 9 out, 18 back", "rpt_pf_goods_psi", {{"date_type", "month"}, {"goods_id", "2"}}, "goods_id", {"2"},
         {{"outbound_quantity", {"9"}}, {"return_quantity", {"18"}}, {"sales_quantity", {"-9"}}, {"sales_amount", {"-675"}}}},
        // 12-11 .. 12-17: XS0003, XS0004, XT0002, CG0002 and CS0002.
        {"the last seven days", "rpt_pf_goods_psi", {{"date_type", "7days"}, {"goods_id", "1"}}, "goods_id", {"1"},
         {{"outbound_quantity", {"34"}},
          {"return_quantity", {"24"}},
          {"purchase_quantity", {"60"}},
          {"purch_received_quantity", {"20"}},
          {"purch_return_quantity", {"0"}},
          {"purch_unreceived_quantity", {"40"}}}},
        {"today: XS0004 alone", "rpt_pf_goods_psi", {{"date_type", "today"}, {"goods_id", "1"}}, "goods_id", {"1"},
         {{"outbound_quantity", {"10"}}, {"outbound_amount", {"645"}}, {"purchase_quantity", {"0"}}}},
        {"a brand: 岚曜童装 has goods 8 alone", "rpt_pf_goods_psi", {{"date_type", "month"}, {"brand_id", "2"}}, "goods_id", {"8"}, {}},
        // 12-09 .. 12-11: XS0002 alone sold, 24 × 59.
        {"custom days", "rpt_pf_goods_unsalable",
         {{"date_type", "custom"}, {"begin_date", "2026-12-09"}, {"end_date", "2026-12-11"}, {"goods_id", "1"}}, "goods_id", {"1"},
         {{"outbound_quantity", {"24"}}, {"return_quantity", {"0"}}, {"sales_quantity", {"24"}}, {"amount", {"1416"}}}},
        {"the slow sellers of December", "rpt_pf_goods_unsalable", {{"date_type", "month"}, {"goods_id", "2"}}, "goods_id", {"2"},
         {{"outbound_quantity", {"9"}}, {"return_quantity", {"18"}}, {"quantity", {"-9"}}, {"amount", {"-675"}}}},
    });
    // The quarter: October to December, the month's bills.
    check({{"this quarter", "rpt_pf_goods_psi", {{"date_type", "quarter"}, {"goods_id", "1"}}, "goods_id", {"1"},
            {{"outbound_quantity", {"58"}}, {"purchase_quantity", {"84"}}}}});
    checkRefused({{"rpt_pf_goods_psi", {{"date_type", "decade"}}, "date_type"}});
}

// The member totals of a shop are those of its days in the period: 2 new members and 3456.5 of
// sales today (2026-12-17), 3 and 6222 on Tuesday 12-15, 7 (湖滨银泰店 8) and 36000 on 11-20.
TEST_F(SandboxListFilters, TheMemberTotalsAreThoseOfThePeriod)
{
    check({
        {"today", "rpt_shop_vip_sum", {{"date_type", "today"}}, "shop_name", {"解放路店", "湖滨银泰店"},
         {{"add_count", {"2", "2"}}, {"sales_amount", {"3456.5", "3456.5"}}, {"total_count", {"860", "960"}}}},
        {"this week, from Monday", "rpt_shop_vip_sum", {{"date_type", "week"}}, "shop_name", {"解放路店", "湖滨银泰店"},
         {{"add_count", {"5", "5"}}, {"sales_amount", {"9678.5", "9678.5"}}, {"fund_amount", {"16678.5", "16678.5"}}}},
        {"all days", "rpt_shop_vip_sum", {{"date_type", ""}}, "shop_name", {"解放路店", "湖滨银泰店"},
         {{"add_count", {"12", "13"}}, {"sales_amount", {"45678.5", "45678.5"}}}},
        {"yesterday: nothing", "rpt_shop_vip_sum", {{"date_type", "yesterday"}}, "shop_name", {"解放路店", "湖滨银泰店"},
         {{"add_count", {"0", "0"}}, {"sales_bill_count", {"0", "0"}}}},
    });
}

// The in-out stock of a period runs over the stock ledger of every warehouse and shop, a row per
// demo goods (1-8). Today (12-17) nothing came in; out went XS0004 from 总仓 (10 of goods 1, 12 of
// goods 6), LS0003 at 解放路店 (1 of goods 1, 2 of goods 2, 1 of goods 6) and LS0004 at 湖滨银泰店
// (1 each of goods 7 and 8), leaving the stock now: 484, 171, 234, 292, 191, 331, 216, 230.
// Yesterday LS0002 (2 of goods 1) and DC0003 (24 of goods 1 out of 总仓) went out. Over all days
// the opening stock (497, 158, 234, 296, 191, 344, 216, 228) took in and gave out what December's
// audited bills moved (all of them are December's).
TEST_F(SandboxListFilters, TheInOutStockRunsFromTheStockAtThePeriodsStartToItsEnd)
{
    const auto range = [](int dtype) { return json{{"date_range", {{"dtype", dtype}}}, {"keywords", ""}}; };
    const Strings goods = {"1", "2", "3", "4", "5", "6", "7", "8"};
    const Strings now = {"484", "171", "234", "292", "191", "331", "216", "230"};
    const Strings opening = {"497", "158", "234", "296", "191", "344", "216", "228"};
    const Strings december = {"143", "33", "0", "2", "0", "0", "1", "3"};
    const Strings decemberOut = {"156", "20", "0", "6", "0", "13", "1", "1"};
    check({
        {"today", "fxrpt_inoutstock", range(0), "id", goods,
         {{"first_quantity", {"495", "173", "234", "292", "191", "344", "217", "231"}},
          {"in_quantity", {"0", "0", "0", "0", "0", "0", "0", "0"}},
          {"out_quantity", {"11", "2", "0", "0", "0", "13", "1", "1"}},
          {"end_quantity", now}}},
        {"this month", "fxrpt_inoutstock", range(4), "id", goods,
         {{"first_quantity", opening}, {"in_quantity", december}, {"out_quantity", decemberOut}, {"end_quantity", now}}},
        // Yesterday ended before today's moves: 484 + 11 = 495 of goods 1 at its end, 26 more at its start.
        {"yesterday", "fxrpt_inoutstock", range(1), "id", goods,
         {{"first_quantity", {"521", "173", "234", "292", "191", "344", "217", "231"}},
          {"out_quantity", {"26", "0", "0", "0", "0", "0", "0", "0"}},
          {"end_quantity", {"495", "173", "234", "292", "191", "344", "217", "231"}}}},
        {"all days", "fxrpt_inoutstock", {{"keywords", ""}}, "id", goods,
         {{"first_quantity", opening}, {"in_quantity", december}, {"end_quantity", now}}},
    });
    const json today = ask("fxrpt_inoutstock", range(0));
    EXPECT_EQ(today["extra"]["total"], (json{{"first_quantity", 2177}, {"in_quantity", 0}, {"out_quantity", 28}, {"end_quantity", 2149}}));
    // A sale audited today goes out of its warehouse's stock today: 3 of goods 1 from 总仓.
    ASSERT_EQ(s->client("sale_outbound.add", {{"appkey", "corvane"}, {"fields", {"customer_id", "warehouse_id", "bill_date", "detail", "state"}},
                                              {"data", {{"customer_id", "2"}, {"warehouse_id", "1"}, {"bill_date", "2026-12-17"}, {"state", 1},
                                                        {"detail", json::parse(R"([{"goods_id": "1", "price": 59, "detail": [{"color_id": "1", "size_id": "M", "quantity": 3}]}])")}}}})
                  .value("errcode", -1),
              0);
    const json after = ask("fxrpt_inoutstock", range(0));
    EXPECT_EQ(column(after, "out_quantity")[0], "14");
    EXPECT_EQ(column(after, "end_quantity")[0], "481");
    EXPECT_EQ(after["extra"]["total"]["out_quantity"], 31);
}

// The goods picker asks in the context of its bill: the stock of the bill's warehouse, as the stock
// ledger holds it (总仓 314, 138, 234, 246, 191, 301, 186, 198 of goods 1-8, XS0004's 10 of goods 1
// and 12 of goods 6 gone; 次品仓 27 of goods 1, 9 of 2, 2 of 4, 1 of 6, 3 of 8; 484 of goods 1 in all
// stock items). A wholesale bill prices at the 补货 price (buprice: 59 for
// goods 1), a purchase receipt at the purchase price (32); the customers take no price of their
// own. 广州华纺制衣厂 (supplier 1) makes goods 1, 2 and 8; barcode 6900000000048 is of goods 4.
TEST_F(SandboxListFilters, TheGoodsPickerAnswersInTheContextOfItsBill)
{
    const Strings all = {"1", "2", "3", "4", "5", "6", "7", "8"};
    check({
        {"总仓's stock", "goods", {{"warehouse_id", "1"}, {"stock_filter_type", "in_stock"}}, "id", all,
         {{"stock", {"314", "138", "234", "246", "191", "301", "186", "198"}}}},
        {"次品仓's stock", "goods", {{"warehouse_id", "2"}, {"stock_filter_type", "in_stock"}}, "id", {"1", "2", "4", "6", "8"},
         {{"stock", {"27", "9", "2", "1", "3"}}}},
        {"次品仓 without stock", "goods", {{"warehouse_id", "2"}, {"stock_filter_type", "out_usable_stock"}}, "id", {"3", "5", "7"},
         {{"usable_stock", {"0", "0", "0"}}}},
        {"a wholesale bill's prices", "goods",
         {{"price_type", "sale_outbound"}, {"bill_type", "sale_outbound"}, {"customer_id", "2"}, {"mode", "补货"}, {"id", "1"}}, "id",
         {"1"}, {{"price", {"59"}}}},
        {"a purchase receipt's prices", "goods", {{"price_type", "purchase_inbound"}, {"id", json::array({"1", "2"})}}, "id",
         {"1", "2"}, {{"price", {"32", "40"}}}},
        {"the supplier's goods alone", "goods", {{"supplier_id", "1"}, {"show_non_supplier", false}}, "id", {"1", "2", "8"}, {}},
        {"the other suppliers' goods too", "goods", {{"supplier_id", "1"}, {"show_non_supplier", true}}, "id", all, {}},
        {"a barcode", "goods", {{"barcode", "6900000000048"}}, "id", {"4"}, {}},
    });
    const json hidden = ask("goods", {{"show_usable_stock", false}, {"id", "1"}});
    ASSERT_EQ(hidden.value("errcode", -1), 0) << hidden.dump();
    ASSERT_EQ(hidden["data"].size(), 1u);
    EXPECT_FALSE(hidden["data"][0].contains("usable_stock"));
    EXPECT_EQ(hidden["data"][0]["stock"], 484);
    checkRefused({{"goods", {{"stock_filter_type", "some_stock"}}, "stock_filter_type"}});
}

// The picture list has one row per goods (8) and one per goods colour (16); no picture is
// uploaded yet.
TEST_F(SandboxListFilters, ThePictureListShowsGoodsOrColoursWithOrWithoutAPicture)
{
    struct Case {
        json filter;
        std::size_t rows;
    };
    const Case cases[] = {
        {{{"out_color", false}, {"image_state", 0}}, 8},
        {{{"out_color", true}, {"image_state", 0}}, 16},
        {{{"out_color", true}, {"image_state", -1}}, 16},
        {{{"out_color", false}, {"image_state", 1}}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filter.dump());
        const json r = ask("goods_picture", c.filter);
        ASSERT_EQ(r.value("errcode", -1), 0) << r.dump();
        EXPECT_EQ(r["data"].size(), c.rows);
    }
}

// The parties' lists: 批发客户 (category 2) are customers 1, 2 and 5; 面料供应商 (group 1) is
// 绍兴柯桥面料行 (4) alone; the companies all lie in 华东, 郑海峰 (1) serves companies 1 and 3.
TEST_F(SandboxListFilters, ThePartyListsApplyTheirChoicesAndShowOnlyTheFiguresAllowed)
{
    check({
        {"a customer category", "customer",
         {{"category_id", "2"}, {"show_receivable_money", true}, {"show_stored_money", true}, {"show_tags", true}, {"show_nonaccess_days", true}},
         "id", {"1", "2", "5"}, {{"receivable_money", {"12800", "40", "3500"}}}},
        {"a supplier group", "supplier", {{"group_id", "1"}, {"show_payable_money", true}}, "id", {"4"}, {}},
        {"an area and a salesman", "company", {{"area", json::array({"华东"})}, {"salesman_id", "1"}}, "id", {"1", "3"}, {}},
        {"another area", "company", {{"area", json::array({"华南"})}}, "id", {}, {}},
    });
    const json customers = ask("customer", {{"show_receivable_money", false}, {"show_tags", false}, {"id", "1"}});
    ASSERT_EQ(customers.value("errcode", -1), 0) << customers.dump();
    ASSERT_EQ(customers["data"].size(), 1u);
    EXPECT_FALSE(customers["data"][0].contains("receivable_money"));
    EXPECT_FALSE(customers["data"][0].contains("tags"));
    EXPECT_EQ(customers["data"][0]["name"], "杭州衣尚服饰店");
    const json suppliers = ask("supplier", {{"show_payable_money", false}});
    ASSERT_EQ(suppliers.value("errcode", -1), 0) << suppliers.dump();
    for (const auto &row : suppliers["data"])
        EXPECT_FALSE(row.contains("payable_money")) << row.dump();
    checkRefused({{"customer", {{"credit_level", "A"}}, "credit_level"}, {"region", {{"brand_id", "3"}}, "brand_id"}});
}

} // namespace
