// The shops' retail reports the servers compute from their stored retail sales, over the demo data
// set on its own day (2026-12-17). Every figure is worked out by hand from the demo's audited
// retail sales (the draft LS0001 counts nowhere):
//   LS0002 12-16 解放路店 (MD01, 自营) 周一鸣 (Y01), member V0008: 圆领纯棉T恤 LY25001 2 at 99 (tag 129);
//   LS0003 12-17 解放路店 沈悦 (Y03), walk-in: 连帽拉链卫衣 LY25006 1 at 229 (tag 269), 宽松印花T恤
//          LY25002 2 at 129 (白色, 浅蓝; tag 159), LY25001 1 given away at 0;
//   LS0004 12-17 湖滨银泰店 (MD02, 加盟) 吴佳 (Y02), member V0008: 双排扣风衣外套 LY25007 1 at 599
//          (tag 699), 儿童条纹连衣裙 LYK2501 1 at 159 (tag 189, brand 岚曜童装);
//   LS0005 12-15 湖滨银泰店 吴佳, walk-in: 修身直筒牛仔裤 LY25004 2 at 259 (tag 299, supplier 东莞牛仔工坊).
// The goods' purchase prices are their cost: LY25001 32, LY25002 40, LY25004 78, LY25006 70,
// LY25007 180, LYK2501 48.
#include "report_test_base.h"

#include <map>

using wire::json;

namespace {

using Strings = std::vector<std::string>;

// One request and the answer expected of it. The fields are filled by position in the braced
// tables below, so their order here must match those tables.
struct RetailCase {
    const char *what;
    const char *entity;
    // Passed to list() unchanged. The filter-panel reports nest their period in date_range, while
    // the header-bar ones use a flat date_type, so the two shapes are not interchangeable between
    // entities.
    json filter;
    // Each list is compared whole, so it pins the number of rows and their order as well as the
    // values. An empty list, as in {"shop_code", {}}, therefore asserts that the report has no
    // rows. Numbers are written as text because column() is compared with strings. A field that is
    // not named here is not checked.
    std::map<std::string, Strings> rows; // field -> the rows' values, in the rows' order
    // The expected entries of extra.total. Only the keys given are compared, so a case can leave
    // out totals it has no interest in.
    json total;
};

// The demo data, the server and the client session come from the base fixture. This class adds
// only the table runner, which the tests of list requests share.
class SandboxRetailReports : public wire::ReportTestBase
{
protected:
    // Sends each case's request and compares the columns and totals it names. The checks are
    // EXPECTs, so one wrong figure does not hide those of the later fields and cases.
    void runCases(const std::vector<RetailCase> &cases)
    {
        for (const RetailCase &c : cases) {
            // Every case fails on the same lines of this loop, so the trace is what tells which
            // request a failure belongs to.
            SCOPED_TRACE(c.what);
            const json r = list(c.entity, c.filter);
            for (const auto &[field, values] : c.rows)
                EXPECT_EQ(column(r, field), values) << field;
            // A total that the report leaves out reads as -1e9, which no case expects, so it fails
            // as a mismatch under its key. Both sides are read as double, so 1245 and 1245.0
            // compare equal.
            for (const auto &[key, value] : c.total.items())
                EXPECT_DOUBLE_EQ(r["extra"]["total"].value(key, json(-1e9)).get<double>(), value.get<double>()) << key;
        }
    }
};

// The reports the filter panel serves (a period, a search): per goods, per goods and shop, per shop.
TEST_F(SandboxRetailReports, TheConfiguredRetailReportsAddUpTheAuditedRetailSales)
{
    // An empty keywords searches for nothing in particular and leaves every row in. This period
    // takes in the sales of 12-17 only.
    const json today = {{"date_range", {{"dtype", 0}}}, {"keywords", ""}};
    // The wider period: it also reaches LS0002 of 12-16 and LS0005 of 12-15, which is what sets
    // its figures apart from today's.
    const json december = {{"date_range", {{"dtype", 4}}}, {"keywords", ""}};
    // A line's amount is its pieces at the tag price and its fact_amount what they sold for:
    // LY25002 today is 2 x 159 = 318 against 2 x 129 = 258. The gift keeps its tag price and its
    // cost, hence 129 against 0 and a gross profit of 0 - 32 = -32. In December LY25001 joins two
    // bills in one row, 2 + 1 = 3 pieces. Shops without sales in the period drop out of
    // rpt_shop_perf, but rpt_sale_stock lists unsold goods with 0, and its stock figures stay the
    // same whichever period is asked.
    const std::vector<RetailCase> cases = {
        {"the daily report of today: LS0003 and LS0004, at the tag prices and as taken",
         "fxrpt_daily_sales",
         today,
         {{"goods_code", {"LY25001", "LY25002", "LY25006", "LY25007", "LYK2501"}},
          {"shop_name", {"解放路店", "解放路店", "解放路店", "湖滨银泰店", "湖滨银泰店"}},
          {"quantity", {"1", "2", "1", "1", "1"}},
          {"amount", {"129", "318", "269", "699", "189"}},
          {"fact_amount", {"0", "258", "229", "599", "159"}}},
         // 6 pieces; 129 + 318 + 269 + 699 + 189 at the tags; 487 + 758 taken.
         {{"quantity", 6}, {"amount", 1604}, {"fact_amount", 1245}}},
        {"the daily report of December adds LS0002 and LS0005",
         "fxrpt_daily_sales",
         december,
         {{"goods_code", {"LY25001", "LY25002", "LY25004", "LY25006", "LY25007", "LYK2501"}},
          {"quantity", {"3", "2", "2", "1", "1", "1"}},
          {"amount", {"387", "318", "598", "269", "699", "189"}},
          {"fact_amount", {"198", "258", "518", "229", "599", "159"}}},
         {{"quantity", 10}, {"amount", 2460}, {"fact_amount", 1961}}},
        {"the search names goods: the two T-shirts of today",
         "fxrpt_daily_sales",
         {{"date_range", {{"dtype", 0}}}, {"keywords", "T恤"}},
         {{"goods_code", {"LY25001", "LY25002"}}, {"fact_amount", {"0", "258"}}},
         {{"quantity", 3}, {"amount", 447}, {"fact_amount", 258}}},
        {"the gross profit of today: what was taken less the goods at their purchase prices",
         "fxrpt_sales_gross",
         today,
         {{"goods_code", {"LY25001", "LY25002", "LY25006", "LY25007", "LYK2501"}},
          {"fact_amount", {"0", "258", "229", "599", "159"}},
          {"cost_amount", {"32", "80", "70", "180", "48"}},
          {"gross_profit", {"-32", "178", "159", "419", "111"}}},
         {{"quantity", 6}, {"fact_amount", 1245}, {"cost_amount", 410}, {"gross_profit", 835}}},
        {"the shop performance of December: two bills each",
         "rpt_shop_perf",
         december,
         {{"shop_code", {"MD01", "MD02"}}, {"bill_count", {"2", "2"}}, {"quantity", {"6", "4"}}, {"amount", {"685", "1276"}}},
         {{"quantity", 10}, {"amount", 1961}, {"bill_count", 4}}},
        {"the shop performance searched by the shop's name",
         "rpt_shop_perf",
         {{"date_range", {{"dtype", 4}}}, {"keywords", "银泰"}},
         {{"shop_code", {"MD02"}}, {"amount", {"1276"}}},
         {{"quantity", 4}, {"amount", 1276}, {"bill_count", 2}}},
        {"a period before the sales: nothing",
         "rpt_shop_perf",
         {{"date_range", {{"dtype", 9}, {"start", "2026-12-01"}, {"end", "2026-12-14"}}}},
         {{"shop_code", {}}},
         {{"quantity", 0}, {"amount", 0}, {"bill_count", 0}}},
        {"the sales beside the stock: every goods, today's sales and the goods' stock",
         "rpt_sale_stock",
         today,
         {{"goods_code", {"LY25001", "LY25002", "LY25003", "LY25004", "LY25005", "LY25006", "LY25007", "LYK2501"}},
          {"sales_quantity", {"1", "2", "0", "0", "0", "1", "1", "1"}},
          {"sales_amount", {"0", "258", "0", "0", "0", "229", "599", "159"}},
          {"stock_quantity", {"86", "42", "30", "55", "21", "64", "12", "18"}}},
         {{"sales_quantity", 6}, {"sales_amount", 1245}, {"stock_quantity", 328}}},
        {"the sales beside the stock of the jeans, searched by name",
         "rpt_sale_stock",
         {{"date_range", {{"dtype", 4}}}, {"keywords", "牛仔裤"}},
         {{"goods_code", {"LY25004", "LY25005"}}, {"sales_quantity", {"2", "0"}}, {"stock_quantity", {"55", "21"}}},
         {{"sales_quantity", 2}, {"sales_amount", 518}, {"stock_quantity", 76}}},
    };
    runCases(cases);
}

// 零售利润表: sales less their cost and the shop's audited fees of the period (解放路店's fees
// DF0001 420 on 12-10, DF0003 8800 on 12-12, DF0005 420 on 12-14, DF0007 8800 on 12-16; 湖滨银泰店's
// are drafts).
TEST_F(SandboxRetailReports, TheRetailProfitIsTheSalesLessTheirCostAndTheShopsFees)
{
    // Both end days count: the period from 12-10 to 12-14 takes DF0001 of its first day and DF0005
    // of its last, 420 + 8800 + 420 = 9640. Profit is amount less cost less fees, so MD01 has 685
    // - 246 - 8800 = -8361 and MD02 has 1276 - 384 - 0 = 892. A shop with fees but no sales still
    // has a row, which is why MD01 appears in the last case; MD02 then has neither sales nor
    // audited fees and is absent. The shops key takes a list of ids, and 8 is MD02.
    const std::vector<RetailCase> cases = {
        {"12-15 to 12-17: all four sales and DF0007",
         "rpt_retail_income_v2",
         {{"date_begin", "2026-12-15"}, {"date_end", "2026-12-17"}, {"keywords", ""}},
         {{"shop_code", {"MD01", "MD02"}},
          {"quantity", {"6", "4"}},
          {"amount", {"685", "1276"}},
          {"cost_amount", {"246", "384"}}, // 64 + 182; 228 + 156
          {"fee_amount", {"8800", "0"}},
          {"profit", {"-8361", "892"}}},
         {{"quantity", 10}, {"amount", 1961}, {"cost_amount", 630}, {"fee_amount", 8800}, {"profit", -7469}}},
        {"a shop searched by name, its fees too",
         "rpt_retail_income_v2",
         {{"date_begin", "2026-12-10"}, {"date_end", "2026-12-17"}, {"keywords", "解放"}},
         {{"shop_code", {"MD01"}}, {"amount", {"685"}}, {"fee_amount", {"18440"}}}, // 420 + 8800 + 420 + 8800
         {{"amount", 685}, {"fee_amount", 18440}, {"profit", -18001}}}, // 685 - 246 - 18440
        {"one chosen shop",
         "rpt_retail_income_v2",
         {{"shops", {"8"}}, {"date_begin", "2026-12-15"}, {"date_end", "2026-12-17"}},
         {{"shop_code", {"MD02"}}, {"profit", {"892"}}},
         {{"amount", 1276}, {"fee_amount", 0}}},
        {"12-10 to 12-14: no sales, 解放路店's three fees",
         "rpt_retail_income_v2",
         {{"date_begin", "2026-12-10"}, {"date_end", "2026-12-14"}},
         {{"shop_code", {"MD01"}}, {"amount", {"0"}}, {"fee_amount", {"9640"}}, {"profit", {"-9640"}}},
         {{"quantity", 0}, {"fee_amount", 9640}, {"profit", -9640}}},
    };
    runCases(cases);
}

// The header-bar reports (period, shop mode, shop, region, goods records, order).
TEST_F(SandboxRetailReports, TheHeaderBarRetailReportsApplyTheirPeriodShopsAndGoods)
{
    // Filters on goods cut the sales line by line, not bill by bill: with brand 2 only the 159 of
    // LYK2501 is left of LS0004's 758, and MD01, which sold none of that brand, has no row. Equal
    // quantities fall back to the goods code, so LY25002 comes before LY25004 at 2 pieces each.
    // nongiveawayqty leaves out the gift, 4 - 1 = 3 for MD01, while quantity and the tag total
    // behind avg_discount keep it: 269 + 318 + 129 = 716.
    const std::vector<RetailCase> cases = {
        {"the shops of today, the larger amount first",
         "rpt_shop_sales_analyse",
         {{"date_type", "today"}, {"shop_mode", -1}, {"order_type", "sales_amount_desc"}, {"display_mode", "fold"}, {"keywords", ""}},
         {{"shop_code", {"MD02", "MD01"}},
          {"shop_type", {"加盟", "自营"}},
          {"ordidx", {"1", "2"}},
          {"quantity", {"2", "4"}},
          {"nongiveawayqty", {"2", "3"}},
          {"bill_count", {"1", "1"}},
          {"bill_over1_count", {"1", "1"}},
          {"skc_count", {"2", "4"}},       // 卡其 LY25007, 酒红 LYK2501; 黑 LY25006, 白 and 浅蓝 LY25002, 白 LY25001
          {"total_skc_count", {"19", "19"}}, // the colours of the eight goods: 3+2+3+2+2+3+2+2
          {"sales_amount", {"758", "487"}},
          {"cost_amount", {"228", "182"}},
          {"avg_discount", {"0.85", "0.68"}}, // 758 / 888; 487 / 716 (the gift at its tag 129)
          {"vip_pct", {"100", "0"}}},
         {{"nongiveawayqty", 5}, {"quantity", 6}, {"sales_amount", 1245}}},
        {"the self-run shops of the last seven days",
         "rpt_shop_sales_analyse",
         {{"date_type", "7days"}, {"shop_mode", 1}, {"order_type", "sales_amount_desc"}},
         {{"shop_code", {"MD01"}}, {"sales_amount", {"685"}}, {"vip_pct", {"28.91"}}}, // 198 of 685 by the member
         {{"quantity", 6}, {"sales_amount", 685}}},
        {"the franchised shops of this month, in a region none is in",
         "rpt_shop_sales_analyse",
         {{"date_type", "month"}, {"shop_mode", 2}, {"region_id", "2"}},
         {{"shop_code", {}}},
         {{"quantity", 0}, {"sales_amount", 0}}},
        {"this month's shops by code, of one brand's goods",
         "rpt_shop_sales_analyse",
         {{"date_type", "month"}, {"shop_mode", -1}, {"region_id", "1"}, {"brand_id", "2"}, {"order_type", "shop_code_asc"}},
         {{"shop_code", {"MD02"}}, {"quantity", {"1"}}, {"sales_amount", {"159"}}},
         {{"quantity", 1}, {"sales_amount", 159}}},
        {"the clerks of this month, the larger amount first",
         "rpt_salesman_analyse",
         {{"date_type", "month"}, {"order_type", "sales_amount_desc"}, {"display_mode", "fold"}, {"keywords", ""}},
         // 韩冰 sold nothing.
         {{"salesman_code", {"Y02", "Y03", "Y01", "Y04"}},
          {"salesman_name", {"吴佳", "沈悦", "周一鸣", "韩冰"}},
          {"sm_shop_name", {"湖滨银泰店", "解放路店", "解放路店", ""}},
          {"sales_amount", {"1276", "487", "198", "0"}},
          {"quantity", {"4", "4", "2", "0"}},
          {"nongiveawayqty", {"4", "3", "2", "0"}},
          {"bill_count", {"2", "1", "1", "0"}},
          {"avg_discount", {"0.86", "0.68", "0.77", "0"}}}, // 1276 / 1486; 487 / 716; 198 / 258
         {{"nongiveawayqty", 9}, {"quantity", 10}, {"sales_amount", 1961}}},
        {"one shop's clerks by code, custom days 12-16 to 12-17",
         "rpt_salesman_analyse",
         {{"date_type", "custom"}, {"begin_date", "2026-12-16"}, {"end_date", "2026-12-17"}, {"shop_id", "7"}, {"order_type", "shop_code_asc"}},
         {{"salesman_code", {"Y01", "Y03"}}, {"sales_amount", {"198", "487"}}},
         {{"quantity", 6}, {"sales_amount", 685}}},
        {"the clerks searched by name",
         "rpt_salesman_analyse",
         {{"date_type", ""}, {"keywords", "吴"}},
         {{"salesman_code", {"Y02"}}},
         {{"sales_amount", 1276}}},
        {"the goods of this month by quantity, then code",
         "rpt_goods_sales_rank",
         {{"date_type", "month"}, {"shop_mode", -1}, {"order_type", "quantity_desc"}, {"keywords", ""}},
         {{"goods_code", {"LY25001", "LY25002", "LY25004", "LY25006", "LY25007", "LYK2501"}},
          {"ordidx", {"1", "2", "3", "4", "5", "6"}},
          {"sales_quantity", {"3", "2", "2", "1", "1", "1"}},
          {"sales_amount", {"198", "258", "518", "229", "599", "159"}},
          {"unit_price", {"129", "159", "299", "269", "699", "189"}},
          {"brand_name", {"岚曜", "岚曜", "岚曜", "岚曜", "岚曜", "岚曜童装"}}},
         {{"sales_quantity", 10}, {"sales_amount", 1961}}},
        {"the goods of this month by amount",
         "rpt_goods_sales_rank",
         {{"date_type", "month"}, {"order_type", "sales_amount_desc"}},
         {{"goods_code", {"LY25007", "LY25004", "LY25002", "LY25006", "LY25001", "LYK2501"}}},
         {{"sales_quantity", 10}, {"sales_amount", 1961}}},
        {"the T-shirts (category T恤) of the self-run shops",
         "rpt_goods_sales_rank",
         {{"date_type", "month"}, {"shop_mode", 1}, {"category_id", "1"}},
         {{"goods_code", {"LY25001", "LY25002"}}, {"sales_quantity", {"3", "2"}}},
         {{"sales_quantity", 5}, {"sales_amount", 456}}},
        {"the goods of 2025 (year 2) and of the autumn (season 3)",
         "rpt_goods_sales_rank",
         {{"date_type", "month"}, {"year_id", "2"}, {"season_id", "3"}},
         {{"goods_code", {"LY25004", "LY25006", "LY25007"}}},
         {{"sales_quantity", 4}, {"sales_amount", 1346}}},
        {"no goods of 2024",
         "rpt_goods_sales_rank",
         {{"date_type", "month"}, {"year_id", "1"}},
         {{"goods_code", {}}},
         {{"sales_quantity", 0}, {"sales_amount", 0}}},
        {"the goods searched by name",
         "rpt_goods_sales_rank",
         {{"date_type", "month"}, {"keywords", "牛仔"}},
         {{"goods_code", {"LY25004"}}},
         {{"sales_quantity", 2}, {"sales_amount", 518}}},
        {"one supplier's goods, in one shop",
         "rpt_goods_sales_rank",
         {{"date_type", "month"}, {"supplier_id", "3"}, {"shop_id", "8"}},
         {{"goods_code", {"LY25004"}}},
         {{"sales_quantity", 2}, {"sales_amount", 518}}},
        {"the bills of this month, the newest first",
         "rpt_shop_bill_sales",
         {{"date_type", "month"}, {"shop_mode", -1}, {"order_type", "bill_date_desc"}, {"display_mode", "fold"}, {"keywords", ""}},
         {{"code", {"LS0004", "LS0003", "LS0002", "LS0005"}},
          {"tag", {"零售", "零售", "零售", "零售"}},
          {"bill_date", {"2026-12-17 15:32", "2026-12-17 11:05", "2026-12-16 16:40", "2026-12-15 19:12"}},
          {"shop_name", {"湖滨银泰店", "解放路店", "解放路店", "湖滨银泰店"}},
          {"vip_code", {"V0008", "", "V0008", ""}},
          {"quantity", {"2", "4", "2", "2"}},
          {"sales_amount", {"758", "487", "198", "518"}}},
         {{"quantity", 10}, {"sales_amount", 1961}}},
        {"the self-run shop's bills of today",
         "rpt_shop_bill_sales",
         {{"date_type", "today"}, {"shop_mode", 1}},
         {{"code", {"LS0003"}}},
         {{"quantity", 4}, {"sales_amount", 487}}},
        {"the bills searched by a shop's code, the smaller amount first",
         "rpt_shop_bill_sales",
         {{"date_type", ""}, {"keywords", "md02"}, {"order_type", "sales_amount_asc"}},
         {{"code", {"LS0005", "LS0004"}}},
         {{"quantity", 4}, {"sales_amount", 1276}}},
    };
    // Two expectations here are easy to upset. An empty date_type is not today: 吴佳's 1276 is 758
    // of 12-17 plus 518 of 12-15. A clerk without sales is listed with zeros when all clerks are
    // asked for, but not when a shop is chosen, as with shop 7, where only Y01 and Y03 remain. The
    // search also ignores case, since md02 finds MD02.
    runCases(cases);
}

// A line taken back in a sale counts against the shop's sales and as what it paid back.
TEST_F(SandboxRetailReports, AReturnedLineLowersTheSalesAndIsPaidBack)
{
    // This is the test's own copy, so adding the sale to it changes nothing on the server until
    // the list is handed back below.
    json sales = server.rows("shop_retailsale");
    // 湖滨银泰店 today: 宽松印花T恤 taken back at 129, 牛津纺长袖衬衫 sold at 199 (tag 239).
    sales.push_back(json::parse(R"({"id":"6","code":"LS0006","state":1,"bill_date":"2026-12-17","bill_time":"2026-12-17 17:00:00",
        "shop_id":"8","shop_name":"湖滨银泰店","salesman_id":"2","vip_code":"","pay_datas":[{"id":"1","name":"现金","amount":70}],
        "detail":[{"id":"2","code":"LY25002","name":"宽松印花T恤","price":129,"unit_price":159,
                   "detail":[{"color_id":"2","color_name":"白色","size_id":"M","quantity":-1}]},
                  {"id":"3","code":"LY25003","name":"牛津纺长袖衬衫","price":199,"unit_price":239,
                   "detail":[{"color_id":"2","color_name":"白色","size_id":"L","quantity":1}]}]})"));
    // Must come before the request, which computes from the rows stored at that time. The existing
    // sales are handed back along with the new one, because LS0004 is part of every figure below.
    server.setRows("shop_retailsale", sales);
    // The sale is dated on the demo's own day, so today takes it in along with LS0004. The shop
    // and the mode both fit MD02, so the two filters together still leave its row.
    const json r = list("rpt_shop_sales_analyse", {{"date_type", "today"}, {"shop_id", "8"}, {"shop_mode", 2}});
    // With LS0004 (758, 2 pieces): 758 - 129 + 199 sold, 758 + 199 taken, 129 paid back.
    EXPECT_EQ(column(r, "shop_code"), (Strings{"MD02"}));
    // The returned piece counts at the price it was sold for, 129, not at its tag price of 159.
    EXPECT_EQ(column(r, "sales_amount"), (Strings{"828"}));
    // Worked out from the lines, not from the payment. The new bill took only the difference of 70
    // in cash, which would make 758 + 70 = 828, whereas the whole 199 of the shirt counts as
    // received.
    EXPECT_EQ(column(r, "received_amount"), (Strings{"957"}));
    // Given as a positive amount although the line's quantity is -1. Received less paid back is
    // the sales amount again: 957 - 129 = 828.
    EXPECT_EQ(column(r, "backed_amount"), (Strings{"129"}));
    // LS0004's 2 pieces, less the one taken back, plus the one sold.
    EXPECT_EQ(column(r, "quantity"), (Strings{"2"}));
    EXPECT_EQ(column(r, "bill_count"), (Strings{"2"}));
    // The returned T-shirt takes its purchase price of 40 back out of the cost, and the shirt
    // LY25003 adds its own 62.
    EXPECT_EQ(column(r, "cost_amount"), (Strings{"250"})); // 228 - 40 + 62
}

// A bill's card shows the goods it sold, each once.
TEST_F(SandboxRetailReports, ARetailBillRowNamesItsGoodsOnce)
{
    // The keywords of this report also match a bill's code, which narrows today's two bills to
    // one.
    const json r = list("rpt_shop_bill_sales", {{"date_type", "today"}, {"keywords", "LS0003"}});
    // The loop below reads the first row, so the test has to stop here if there is none.
    ASSERT_EQ(r["data"].size(), 1u);
    Strings codes;
    for (const auto &g : r["data"][0]["goods"])
        codes.push_back(g.value("code", ""));
    // LS0003 sold LY25002 in two colours, yet the code is expected once. The order is that of the
    // bill's lines, not of the codes.
    EXPECT_EQ(codes, (Strings{"LY25006", "LY25002", "LY25001"}));
}

// A bill's detail is the stored sale: its goods at their prices, the share of the tag price, the
// colour and size cells, and what each pay way took.
TEST_F(SandboxRetailReports, ARetailBillsDetailIsTheStoredSale)
{
    // The id is the stored sale's id, not its code: 3 is LS0003.
    const json r = s->client("rpt_shop_bill_sales_detail.get", {{"id", "3"}});
    // A reply without an errcode reads as -1 and fails too. The test stops here because everything
    // below reads the reply's data.
    ASSERT_EQ(r.value("errcode", -1), 0) << r.dump();
    const json &bill = r["data"];
    EXPECT_EQ(bill["code"], "LS0003");
    EXPECT_EQ(bill["shop_name"], "解放路店");
    // A walk-in sale gives an empty text, not a null or an absent key.
    EXPECT_EQ(bill["vip_code"], "");
    EXPECT_EQ(bill["quantity"], 4);
    // 229 + 2 x 129 + 0 for the gift.
    EXPECT_EQ(bill["amount"], 487);
    // Five lists filled in step, so the same position in each belongs to the same line of the
    // bill.
    Strings goods, prices, quantities, discounts, amounts;
    for (const auto &g : bill["detail"]) {
        goods.push_back(g.value("goods_code", ""));
        // jsonText turns the numbers into text, so that they can be compared with the lists of
        // strings below.
        prices.push_back(sandbox::jsonText(g["price"]));
        quantities.push_back(sandbox::jsonText(g["quantity"]));
        discounts.push_back(sandbox::jsonText(g["discount"]));
        amounts.push_back(sandbox::jsonText(g["amount"]));
    }
    EXPECT_EQ(goods, (Strings{"LY25006", "LY25002", "LY25001"}));
    EXPECT_EQ(prices, (Strings{"229", "129", "0"}));
    EXPECT_EQ(quantities, (Strings{"1", "2", "1"}));
    // Each is rounded to two decimals: 229 / 269 = 0.851 and 129 / 159 = 0.811.
    EXPECT_EQ(discounts, (Strings{"0.85", "0.81", "0"})); // 229 / 269, 129 / 159, the gift
    EXPECT_EQ(amounts, (Strings{"229", "258", "0"}));
    // The second line is LY25002, the one sold in two cells. The whole array is compared, so an
    // additional key in a cell or another order of the cells would fail.
    EXPECT_EQ(bill["detail"][1]["detail"],
              json::parse(R"([{"color_name":"白色","size_id":"M","quantity":1},{"color_name":"浅蓝","size_id":"L","quantity":1}])"));
    EXPECT_EQ(bill["pay_info"], json::parse(R"({"detail":[{"pay_name":"现金","pay_money":487}]})"));

    // An id that no sale has must be answered with an error, not with an empty bill. The default
    // of 0 makes a reply without an errcode fail here as well.
    const json missing = s->client("rpt_shop_bill_sales_detail.get", {{"id", "99"}});
    EXPECT_NE(missing.value("errcode", 0), 0);
}

// A shop's payment breakdown is what its audited sales of the report's period took, by pay way.
TEST_F(SandboxRetailReports, AShopsPaymentsAreWhatItsSalesOfThePeriodTook)
{
    // Hides the file's RetailCase inside this test. These replies are no lists with rows and
    // totals, so runCases does not fit them.
    struct RetailCase {
        const char *what;
        json body;
        json sales;
    };
    // The expected arrays are compared in order, so WeChat's 758 has to come before Alipay's 518.
    // The last period ends on 12-15, the day before the first sale of shop 7, and expects an empty
    // array, not null.
    const std::vector<RetailCase> cases = {
        {"湖滨银泰店 this month: LS0004 by WeChat, LS0005 by Alipay",
         {{"date_type", "month"}, {"shop_mode", -1}, {"order_type", "sales_amount_desc"}, {"display_mode", "fold"}, {"shop_id", "8"}},
         json::parse(R"([{"label":"微信","value":758},{"label":"支付宝","value":518}])")},
        {"解放路店 today: LS0003 in cash",
         {{"date_type", "today"}, {"shop_id", "7"}},
         json::parse(R"([{"label":"现金","value":487}])")},
        {"解放路店 before its sales", {{"date_type", "custom"}, {"begin_date", "2026-12-01"}, {"end_date", "2026-12-15"}, {"shop_id", "7"}}, json::array()},
    };
    for (const RetailCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Takes the same filter keys as the list of the report, display keys such as order_type
        // included, with shop_id naming the shop that is broken down.
        const json r = s->client("rpt_shop_sales_analyse.pay_info", c.body);
        ASSERT_EQ(r.value("errcode", -1), 0) << r.dump();
        EXPECT_EQ(r["data"]["sales"], c.sales);
        // Expected empty in every case, even for 湖滨银泰店, whose LS0004 was sold to a member.
        EXPECT_EQ(r["data"]["vip_store"], json::array());
    }
    // A colour cannot narrow a payment breakdown, so this request has to be refused, although the
    // same period and shop were answered above without it.
    const json r = s->client("rpt_shop_sales_analyse.pay_info", {{"date_type", "today"}, {"shop_id", "7"}, {"color_id", "1"}});
    EXPECT_NE(r.value("errcode", 0), 0);
}

// A key a report cannot apply fails the request rather than answering unfiltered.
TEST_F(SandboxRetailReports, AKeyARetailReportCannotApplyFailsTheRequest)
{
    // Each request is valid but for one entry. Three carry a key their report does not take; the
    // second has a known key with a value outside those used above, since shop_mode is -1, 1 or 2
    // there.
    const std::vector<std::pair<std::string, json>> asks = {
        {"fxrpt_daily_sales", {{"date_range", {{"dtype", 0}}}, {"customer_id", "1"}}},
        {"rpt_shop_sales_analyse", {{"date_type", "today"}, {"shop_mode", 3}}},
        {"rpt_goods_sales_rank", {{"date_type", "today"}, {"color_id", "1"}}},
        {"rpt_salesman_analyse", {{"date_type", "today"}, {"warehouse_id", "1"}}},
    };
    for (const auto &[entity, filter] : asks) {
        SCOPED_TRACE(entity);
        // Calls the client itself, because the whole reply with its errcode and errmsg is what is
        // checked here.
        const json r = s->client(entity + ".list", wire::listBody(entity, filter));
        EXPECT_NE(r.value("errcode", 0), 0);
        // The message is checked as well, so that a request failing for another reason, such as an
        // unknown entity, does not pass for a refused filter.
        EXPECT_NE(r.value("errmsg", "").find("沙盒无法应用的过滤条件"), std::string::npos) << r.dump();
    }
}

// The 统计 screen's 今日零售 card: the day's audited sales LS0003 (487 of 716 at tag prices) and
// LS0004 (758 of 888), 1245 of 1604, so an average discount of 0.78; no sales a year before, so no
// 同比. On 12-16 LS0002 alone: 198 of 258, 0.77.
TEST_F(SandboxRetailReports, TheStatisticsScreensRetailCardIsTheDaysAuditedSales)
{
    // Fetches the screen anew on each call, since its figures depend on the server's day, and
    // returns it as text so that a card can be found wherever it sits in the view. The check
    // inside is an EXPECT because an ASSERT returns without a value and would not compile in a
    // lambda that returns a string.
    const auto statistics = [this] {
        const json view = s->client("custom_view.get", {{"tpl_file_name", "report.ui.json"}});
        EXPECT_EQ(view.value("errcode", -1), 0);
        return view.dump();
    };
    std::string shown = statistics();
    // dump() writes without spaces between keys and values, so the fragments searched for must be
    // just as compact. The amount itself is formatted with a thousands separator and two decimals.
    EXPECT_NE(shown.find(R"("text":"¥ 1,245.00")"), std::string::npos) << shown;
    EXPECT_NE(shown.find(R"("label":"平均折扣","value":"0.78")"), std::string::npos) << shown;
    EXPECT_NE(shown.find(R"("label":"同比","value":"-")"), std::string::npos) << shown;
    // No placeholder of the template may be left in the view that is sent.
    EXPECT_EQ(shown.find("__derived__"), std::string::npos);
    // Moves the server's day, not the stored sales. The view has to be fetched again afterwards,
    // as the earlier text still shows 12-17.
    server.setToday("2026-12-16");
    shown = statistics();
    EXPECT_NE(shown.find(R"("text":"¥ 198.00")"), std::string::npos) << shown;
    EXPECT_NE(shown.find(R"("label":"平均折扣","value":"0.77")"), std::string::npos) << shown;
    // A year on, the same day's sales are what 同比 compares with: none on 2027-12-16, all lost.
    server.setToday("2027-12-16");
    shown = statistics();
    EXPECT_NE(shown.find(R"("text":"¥ 0.00")"), std::string::npos) << shown;
    // Without sales there is no tag amount to divide by, so the discount is a dash and not 0.
    EXPECT_NE(shown.find(R"("label":"平均折扣","value":"-")"), std::string::npos) << shown;
    // (0 - 198) / 198 = -100%. A day without sales still has a comparison as long as the year
    // before had some; the dash seen on 2026-12-17 is for a year before with none.
    EXPECT_NE(shown.find(R"("label":"同比","value":"-100.0%")"), std::string::npos) << shown;
}

} // namespace
