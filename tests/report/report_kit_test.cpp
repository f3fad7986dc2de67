// The report kit's pure parts: header items, number forms, footers, presets, drill arguments,
// title drop-down entries and card texts.
#include "mixins/report_page_decl.h"
#include "pages/client/report/report_pages.h"

#include <gtest/gtest.h>
#include "common/json_text.h"

using testsupport::jsonRow;

namespace {


// Feeds small JSON rows to the report kit's functions and compares the values they return, with no
// window or sandbox involved. The helpers here flatten cards and footers into string lists, so a
// case states its whole expected output in one literal and a mismatch in order or count fails as
// well. Most tests are tables of cases run through one loop, with the case's name or input
// streamed into the failure message. Declarations come from the real report namespaces, so a
// changed label or field there shows up here.
QStringList texts(const QList<ReportCardLine> &lines)
{
    QStringList out;
    for (const ReportCardLine &l : lines)
        out.append(l.text());
    return out;
}

// Every line of the content, block by block, column by column.
QStringList allLines(const ReportCardContent &content)
{
    // A column is read to its end before the next begins, so expected lists run down the left
    // column and then down the right, not across the rows as seen on the card.
    QStringList out;
    for (const ReportCardBlock &b : content)
        for (const auto &col : b.columns)
            out += texts(col);
    return out;
}

// The bar marks where the label ends and the value starts, so a colon or space moving from one to
// the other is noticed. An entry without a value ends in the bar, as in "共7条记录|".
QStringList footerTexts(const QList<ReportFooterEntry> &entries)
{
    QStringList out;
    for (const ReportFooterEntry &e : entries)
        out.append(e.label + QLatin1Char('|') + e.value);
    return out;
}

} // namespace

TEST(ReportKit, ItemBuildersKeepIdsTypesAndOrder)
{
    const Row date = ReportItems::dateTypeItem();
    // The expected text is parsed and dumped again, which removes differences in spacing. Key
    // order still counts, because a row dumps its keys in the order they were added.
    EXPECT_EQ(date.dump(), jsonRow(R"({"id":"date_type","name":"今天","currentId":"today","datas":[{"id":"today","name":"今天"},)"
                                 R"({"id":"yesterday","name":"昨天"},{"id":"week","name":"本周"},{"id":"month","name":"本月"},)"
                                 R"({"id":"year","name":"本年"},{"id":"7days","name":"7日内"},{"id":"custom","name":"自定义"},)"
                                 R"({"id":"","name":"全部"}]})")
                              .dump());
    // Index 7 is the last option, the one with the empty id; the argument renames it.
    EXPECT_EQ(ReportItems::dateTypeItem(QStringLiteral("所有"))["datas"][7]["name"], "所有");
    // A numeric option id stays a number (a shop mode of -1 is sent as -1, not "-1").
    const Row mode = ReportItems::choiceItem(QStringLiteral("shop_mode"), {{-1, QStringLiteral("全部门店")}, {1, QStringLiteral("直营")}});
    EXPECT_TRUE(mode["currentId"].is_number_integer());
    EXPECT_EQ(mode["currentId"], -1);
    const Row display = ReportItems::displayModeItem();
    // The display mode starts folded and carries the nonReload flag, a key the date item above
    // does not have.
    EXPECT_EQ(display["nonReload"], true);
    EXPECT_EQ(display["currentId"], "fold");
    const Row goods = ReportItems::pickerItem(QStringLiteral("goods_id"), QStringLiteral("全部货品"), QStringLiteral("/client_goods_list"),
                                              jsonRow(R"({"state":1})"), QStringLiteral("code"), jsonRow(R"({"onlySelect":true})"));
    // "Nothing picked" is the id ^#_all_#^, not an empty or null id. The label is stored twice, as
    // name and as all_name, so the wording for "all" is still there when name shows a picked
    // entry.
    EXPECT_EQ(goods.dump(), jsonRow(R"({"id":"goods_id","name":"全部货品","all_name":"全部货品","currentId":"^#_all_#^",)"
                                  R"("tapParams":{"pageName":"/client_goods_list","filter":{"state":1},"resNameField":"code",)"
                                  R"("arguments":{"onlySelect":true}}})")
                               .dump());
    // The last argument replaces the shown name, here 请选择 in place of 全部.
    EXPECT_EQ(ReportItems::pickerItem(QStringLiteral("x"), QStringLiteral("全部"), QStringLiteral("/p"), Row(), QStringLiteral("name"), Row(),
                                      QStringLiteral("请选择"))["name"],
              "请选择");
}

TEST(ReportKit, NumberForms)
{
    // The value is JSON text, so 12.0 reaches the function as a fraction and 1234567 as an
    // integer, just as they would in a reply.
    struct Case {
        const char *value;
        ReportNumForm form;
        const char *shown;
    };
    // Comma3 groups thousands and drops a zero fraction, Raw keeps the number as received (100.0
    // stays "100.0"), and NumValue drops the zero fraction without grouping. Null gives "0" in all
    // three.
    const Case cases[] = {
        {"1234567", ReportNumForm::Comma3, "1,234,567"}, {"1234.5", ReportNumForm::Comma3, "1,234.5"},
        {"-1234.5", ReportNumForm::Comma3, "-1,234.5"},  {"12.0", ReportNumForm::Comma3, "12"},
        {"null", ReportNumForm::Comma3, "0"},            {"1234.5", ReportNumForm::Raw, "1234.5"},
        {"1234567", ReportNumForm::Raw, "1234567"},      {"100.0", ReportNumForm::Raw, "100.0"},
        {"null", ReportNumForm::Raw, "0"},               {"12.0", ReportNumForm::NumValue, "12"},
        {"1234.5", ReportNumForm::NumValue, "1234.5"},   {"null", ReportNumForm::NumValue, "0"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(reportNumText(jsonRow(c.value), c.form), QString::fromUtf8(c.shown)) << c.value << int(c.form);
}

TEST(ReportKit, Footers)
{
    // Three real footers with different rules: sales and profit list fixed fields with separators,
    // while receipts take their entries from the reply.
    const ReportFooterDecl sales = rpt_pf_sales_analyse::salesAnalyseDecl(QStringLiteral("brand")).footer;
    const ReportFooterDecl profit = rpt_pf_profit::profitDecl(QStringLiteral("goods")).footer;
    const ReportFooterDecl receipt = rpt_pf_receipt::receiptSumDecl().footer;
    struct Case {
        const char *name;
        ReportFooterDecl decl;
        const char *total;
        int rptcount;
        QStringList shown;
    };
    // A count of 0 or less gives no footer at all, even when totals arrived. With a positive count
    // a declared field missing from the totals still gets its entry: the first case sends no
    // return_amount and expects "退货额:|0". In "receipt order" the amount comes second in the reply
    // but is shown first, as 合计, and the others keep their order. The default declaration shows
    // the count alone.
    const QList<Case> cases = {
        {"sales", sales, R"({"fact_quantity":1234567,"fact_amount":1234.5,"sales_quantity":3,"sales_amount":-20,"return_quantity":0})", 3,
         {"记录数: |3", "实销数:|1,234,567", "实销额:|1,234.5", "销售数:|3", "销售额:|-20", "退货数:|0", "退货额:|0"}},
        {"no footer at 0", sales, R"({"fact_quantity":1})", 0, {}},
        {"no footer below 0", sales, R"({})", -1, {}},
        {"profit", profit, R"({"profit":1234567})", 3, {"记录数: |3", "利润: |1,234,567", "实销额: |0"}},
        {"profit negative", profit, R"({"profit":-1234.5,"fact_sales_amount":12.0})", 1, {"记录数: |1", "利润: |-1,234.5", "实销额: |12"}},
        // Receipts: "合计:" then every other total in the reply's order, as plain number texts.
        {"receipt", receipt, R"({"amount":1500,"现金":1000,"微信":500})", 3, {"记录数: |3", "合计:|1500", "现金|1000", "微信|500"}},
        {"receipt order", receipt, R"({"微信":500,"amount":1234.5,"现金":null})", 2, {"记录数: |2", "合计:|1234.5", "微信|500", "现金|0"}},
        {"receipt without totals", receipt, "null", 1, {"记录数: |1", "合计:|0"}},
        {"count", ReportFooterDecl(), R"({})", 7, {"共7条记录|"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(footerTexts(reportFooterEntries(c.decl, jsonRow(c.total), c.rptcount)), c.shown) << c.name;
}

TEST(ReportKit, DatePresetAndIdPresets)
{
    struct Case {
        const char *name;
        const char *args;
        const char *currentId; // after both steps (the framework's first step included)
        const char *label;
    };
    // An empty string is a real choice (全部), while null or a missing key leaves the item alone.
    // "quarter" matches no option: the id is taken but the label stays at 今天, since there is no
    // name to copy.
    const Case cases[] = {
        {"month", R"({"date_type":"month"})", "month", "本月"},
        {"empty selects 全部", R"({"date_type":""})", "", "全部"},
        {"unknown keeps the label", R"({"date_type":"quarter"})", "quarter", "今天"},
        {"null changes nothing", R"({"date_type":null})", "today", "今天"},
        {"absent", R"({})", "today", "今天"},
    };
    // Each case builds its own items, because the preset changes them in place.
    for (const Case &c : cases) {
        Row items = Row::array({ReportItems::dateTypeItem()});
        const Row args = jsonRow(c.args);
        // The framework's first step: a non-empty value becomes the current id.
        if (args.contains("date_type") && args["date_type"].is_string() && !args["date_type"].get<std::string>().empty())
            items[0]["currentId"] = args["date_type"];
        // For "" the step above did nothing, so this call alone must move the id from "today" to
        // "" and the label to 全部.
        applyDateTypePreset(items, 0, args);
        EXPECT_EQ(rowText(items[0], "currentId"), QString::fromUtf8(c.currentId)) << c.name;
        EXPECT_EQ(rowText(items[0], "name"), QString::fromUtf8(c.label)) << c.name;
    }

    // The third field names the argument that supplies the label: goods_code, so "A001" is shown
    // and not the goods_name that came with it.
    const QList<ReportArgPreset> goods{{QStringLiteral("goods_id"), QStringLiteral("goods_id"), QStringLiteral("goods_code")}};
    struct IdCase {
        const char *args;
        const char *currentId;
        const char *label;
    };
    // Without a code the id itself becomes the label. The id decides whether the preset applies:
    // when it is null, a goods_code that came along is ignored and the item stays on 全部货品.
    const IdCase idCases[] = {
        {R"({"goods_id":"G1","goods_code":"A001","goods_name":"衬衫"})", "G1", "A001"},
        {R"({"goods_id":"G1"})", "G1", "G1"},
        {R"({"goods_id":null,"goods_code":"A001"})", "^#_all_#^", "全部货品"},
        {R"({})", "^#_all_#^", "全部货品"},
    };
    for (const IdCase &c : idCases) {
        Row items = Row::array({ReportItems::pickerItem(QStringLiteral("goods_id"), QStringLiteral("全部货品"),
                                                        QStringLiteral("/client_goods_list"), Row::object())});
        applyArgPresets(items, goods, jsonRow(c.args));
        EXPECT_EQ(rowText(items[0], "currentId"), QString::fromUtf8(c.currentId)) << c.args;
        EXPECT_EQ(rowText(items[0], "name"), QString::fromUtf8(c.label)) << c.args;
    }
}

TEST(ReportKit, DrillArgumentsTakeThePeriodAndTheRow)
{
    // Copied out of the declaration, which is a temporary and gone after this statement.
    const ReportDrill brand = *rpt_pf_sales_analyse::salesAnalyseDecl(QStringLiteral("brand")).drill;
    // Only the period is taken from the query here; order_type and display_mode are left out. The
    // brand is identified by its name, so brand_id is 秋冬款 and the row's id "9" is not used. Dates
    // missing from the query are sent as null, not dropped.
    EXPECT_EQ(reportDrillArguments(brand, jsonRow(R"({"date_type":"month","order_type":"brand_asc","display_mode":"unfold"})"),
                                   jsonRow(R"({"brand":"秋冬款","id":"9"})"))
                  .dump(),
              R"({"date_type":"month","begin_date":null,"end_date":null,"brand_id":"秋冬款"})");
    // An empty row still yields the brand_id key, with null as its value.
    EXPECT_EQ(reportDrillArguments(brand, jsonRow(R"({"date_type":"custom","begin_date":"2024-01-01","end_date":"2024-01-31"})"),
                                   jsonRow(R"({})"))
                  .dump(),
              R"({"date_type":"custom","begin_date":"2024-01-01","end_date":"2024-01-31","brand_id":null})");
    const ReportDrill goods = *rpt_pf_sales_analyse::salesAnalyseDecl(QStringLiteral("goods")).drill;
    // The empty date_type, meaning 全部, must arrive as "" and not turn into null.
    EXPECT_EQ(reportDrillArguments(goods, jsonRow(R"({"date_type":""})"), jsonRow(R"({"goods_id":"G1","goods_code":"A001"})")).dump(),
              R"({"date_type":"","begin_date":null,"end_date":null,"goods_id":"G1","goods_code":"A001","goods_name":null})");
    const ReportDrill receipt = *rpt_pf_receipt::receiptSumDecl().drill;
    // region_id comes from the query, as the row has none, while customer_id comes from the row.
    EXPECT_EQ(reportDrillArguments(receipt, jsonRow(R"({"date_type":"week","region_id":"R2"})"), jsonRow(R"({"customer_id":"C1"})")).dump(),
              R"({"date_type":"week","begin_date":null,"end_date":null,"customer_id":"C1","region_id":"R2"})");
    // Reports without a drill declare none.
    EXPECT_FALSE(rpt_pf_sales_analyse::salesAnalyseDecl(QStringLiteral("customer")).drill);
    EXPECT_FALSE(rpt_pf_receipt::receiptDetailDecl().drill);
}

TEST(ReportKit, TitleDropDownFamilies)
{
    const Rows sales = rpt_pf_sales_analyse::getDropDownHeaderItems();
    // Fatal, because the next line reads the fifth entry.
    ASSERT_EQ(sales.size(), 5u);
    EXPECT_EQ(sales[4].dump(), R"({"id":"rpt_pf_sales_analyse_by_brand","name":"品牌销售分析","routeName":"/client_rpt_pf_sales_analyse_by_brand_page","arguments":{}})");
    struct Case {
        int (*index)(const QString &);
        const char *id;
        int expected;
    };
    // The index is the entry's place in its own family's list. An id from another family gives -1,
    // even one as close as sales_detail beside sales_analyse.
    const Case cases[] = {
        {rpt_pf_sales_analyse::getDropDownHeaderItemIndex, "rpt_pf_sales_analyse_by_goods", 0},
        {rpt_pf_sales_analyse::getDropDownHeaderItemIndex, "rpt_pf_sales_analyse_by_supplier", 2},
        {rpt_pf_sales_analyse::getDropDownHeaderItemIndex, "rpt_pf_sales_analyse_by_salesman", 3},
        {rpt_pf_sales_analyse::getDropDownHeaderItemIndex, "rpt_pf_sales_detail_by_brand", -1},
        {rpt_pf_profit::getDropDownHeaderItemIndex, "rpt_pf_profit_by_customer", 1},
        {rpt_pf_profit::getDropDownHeaderItemIndex, "rpt_pf_profit_by_brand", 4},
        {rpt_pf_profit::getDropDownHeaderItemIndex, "rpt_pf_sales_analyse_by_brand", -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.index(QString::fromUtf8(c.id)), c.expected) << c.id;
    const Rows profit = rpt_pf_profit::getDropDownHeaderItems();
    QStringList names;
    for (const Row &e : profit)
        names << rowText(e, "name");
    // The order agrees with the indexes checked above: customer is at 1 and brand at 4.
    EXPECT_EQ(names, (QStringList{"货品批发利润分析", "客户批发利润分析", "厂商批发利润分析", "店员批发利润分析", "品牌批发利润分析"}));
}

TEST(ReportKit, SalesCardTexts)
{
    using namespace ReportCardTexts;
    // An empty name field means the title is the code alone, with no trailing space.
    EXPECT_EQ(codeNameTitle(jsonRow(R"({"brand":"A","ordidx":3})"), QStringLiteral("brand"), QString()), "A");
    // When both fields are declared the space between them stays even if one value is missing,
    // hence "K1 " here and " 华南" below.
    EXPECT_EQ(codeNameTitle(jsonRow(R"({"customer_code":"K1"})"), QStringLiteral("customer_code"), QStringLiteral("customer_name")), "K1 ");
    EXPECT_EQ(codeNameTitle(jsonRow(R"({"customer_name":"华南"})"), QStringLiteral("customer_code"), QStringLiteral("customer_name")), " 华南");
    EXPECT_EQ(rankText(jsonRow(R"({"ordidx":3})")), "3");
    EXPECT_EQ(rankText(jsonRow(R"({})")), "0");
    // The second argument turns a missing rank into an empty text instead of "0".
    EXPECT_EQ(rankText(jsonRow(R"({})"), true), "");

    const Row only = jsonRow(R"({"brand":"A","ordidx":3})");
    // The flags are cost, then folded. Folded keeps the two sales lines, and missing figures read
    // 0.
    EXPECT_EQ(allLines(salesAnalyse(only, false, true)), (QStringList{"销售数: 0", "销售额: 0"}));
    const Row full = jsonRow(R"({"sales_quantity":1234567,"sales_amount":1234.5,"return_quantity":2,"return_amount":20,)"
                           R"("fact_quantity":1234565,"fact_amount":1214.5,"cost_amount":800,"gross_profit":414.5,"gross_margin":"12.5%"})");
    const ReportCardContent noCost = salesAnalyse(full, false, false);
    // Fatal, because the block is indexed straight after.
    ASSERT_EQ(noCost.size(), 1);
    EXPECT_EQ(texts(noCost[0].columns[0]), (QStringList{"销售数: 1,234,567", "退货数: 2", "实销数: 1,234,565"}));
    EXPECT_EQ(texts(noCost[0].columns[1]), (QStringList{"销售额: 1,234.5", "退货额: 20", "实销额: 1,214.5"}));
    // Cost adds two lines on the left and one on the right, so the columns hold five and four: the
    // nine lines an unfolded brand card shows.
    const ReportCardContent cost = salesAnalyse(full, true, false);
    EXPECT_EQ(cost[0].columns[0].size(), 5);
    EXPECT_EQ(cost[0].columns[1].size(), 4);
    EXPECT_EQ(cost[0].columns[0].last().text(), "毛利率: 12.5%");
    EXPECT_EQ(cost[0].columns[1].last().text(), "毛利: 414.5");

    // Sales detail: 日期 and the label's value first; four lines a column, six and five with cost.
    const Row line = jsonRow(R"({"bill_date":"2024-01-05","brand":"秋冬款","sales_quantity":3,"sales_amount":300})");
    // Cost is switched on here, yet the folded form still has two lines a column: folding wins
    // over cost.
    const ReportCardContent folded = salesDetail(line, true, true, QStringLiteral("brand"), QStringLiteral("品牌"));
    EXPECT_EQ(folded[0].layout, ReportCardBlock::Layout::TwoData);
    EXPECT_EQ(texts(folded[0].columns[0]), (QStringList{"日期: 2024-01-05", "销售数: 3"}));
    EXPECT_EQ(texts(folded[0].columns[1]), (QStringList{"品牌: 秋冬款", "销售额: 300"}));
    const ReportCardContent open = salesDetail(line, false, false, QStringLiteral("brand"), QStringLiteral("品牌"));
    EXPECT_EQ(open[0].columns[0].size(), 4);
    EXPECT_EQ(open[0].columns[1].size(), 4);
    // An empty row shows the two kinds of default: amounts and counts fall back to 0, while the
    // date, the label's value and the margin rate stay blank after their label.
    const ReportCardContent openCost = salesDetail(jsonRow("{}"), true, false, QStringLiteral("goods_code"), QStringLiteral("货号"));
    EXPECT_EQ(texts(openCost[0].columns[0]), (QStringList{"日期: ", "销售数: 0", "退货数: 0", "实销数: 0", "成本额: 0", "毛利率: "}));
    EXPECT_EQ(texts(openCost[0].columns[1]), (QStringList{"货号: ", "销售额: 0", "退货额: 0", "实销额: 0", "毛利: 0"}));
}

TEST(ReportKit, ProfitAndReceiptCardTexts)
{
    using namespace ReportCardTexts;
    // Profit figures as received, without separators; rates with "%".
    EXPECT_EQ(allLines(profit(jsonRow(R"({"profit":1234567,"cost_profit_rate":12.5})"), true)),
              (QStringList{"利润:1234567", "成本利润率:12.5%", "销售利润率:0%"}));
    // 100.0 must come out as "100.0" below, since profit figures keep the form they were received
    // in.
    const ReportCardContent open = profit(jsonRow(R"({"purch_received_amount":100.0,"fact_sales_amount":9})"), false);
    ASSERT_EQ(open.size(), 2);
    EXPECT_EQ(open[1].layout, ReportCardBlock::Layout::Equal);
    // Only the second block is flattened, because the first holds the profit and the rates checked
    // above.
    EXPECT_EQ(allLines({open[1]}), (QStringList{"采购收货:100.0", "仓库出货:0", "采购退货:0", "收退货额:0", "实际进货:0", "实际销售:9"}));

    // Pay ways: zeros and missing ones skipped, alternately left and right, an odd count padded.
    struct Case {
        const char *row;
        const char *ways;
        QStringList left, right;
    };
    // The side is chosen after zeros are skipped: in the first case 微信 is 0, so 支付宝 is the second
    // way shown and goes right. With three ways the left gets two and the right one, so an empty
    // line is added on the right to keep the columns level. When nothing is left, no padding is
    // added either.
    const QList<Case> cases = {
        {R"({"现金":100,"微信":0,"支付宝":1234.5})", R"(["现金","微信","支付宝"])", {"现金: 100"}, {"支付宝: 1,234.5"}},
        {R"({"A":100,"B":0,"C":50})", R"(["A","B","C","D"])", {"A: 100"}, {"C: 50"}},
        {R"({"A":1,"B":2,"C":3})", R"(["A","B","C"])", {"A: 1", "C: 3"}, {"B: 2", ""}},
        {R"({"A":0.0})", R"(["A"])", {}, {}},
        {R"({"A":1})", R"([])", {}, {}},
        {R"({"A":1})", "null", {}, {}}, // a reply without paywaylist shows no pay ways
    };
    for (const Case &c : cases) {
        const auto [left, right] = paywaySplit(jsonRow(c.row), jsonRow(c.ways));
        EXPECT_EQ(texts(left), c.left) << c.row << c.ways;
        EXPECT_EQ(texts(right), c.right) << c.row << c.ways;
    }
    // Separators are used here, unlike in the receipt footer, where 1500 stays "1500".
    EXPECT_EQ(allLines(receiptSum(jsonRow(R"({"amount":1234567})"), Row::array(), true)), QStringList{"总金额: 1,234,567"});
    EXPECT_EQ(allLines(receiptDetail(jsonRow(R"({"amount":-123,"bill_date":"2024-02-01"})"), Row::array(), true)),
              (QStringList{"日期: 2024-02-01", "总金额: -123"}));
    // Unfolded, and 现金 is listed as a pay way but absent from the row, so it adds neither a line
    // nor padding. The amount loses its zero fraction: 100.0 is shown as "100".
    EXPECT_EQ(allLines(receiptDetail(jsonRow(R"({"amount":100.0})"), jsonRow(R"(["现金"])"), false)),
              (QStringList{"日期: ", "总金额: 100"}));
}
