// The texts of the wholesale cards and footers, in the number form of each spot: a goods or PSI
// card and an unfolded bill card show the reply's own text, a folded bill card, the analysis card
// and the footers group thousands; the best and slow sellers' footer writes whole values plainly.
#include "pages/client/report/wholesale/wholesale_cards.h"
#include "pages/client/report/wholesale/wholesale_reports.h"

#include <gtest/gtest.h>

namespace {

// Flattens a card block by block, then column by column, then line by line. The expected lists
// below follow that order, so lines that sit side by side in two columns are not neighbours in the
// list.
QStringList lines(const ReportCardContent &content)
{
    QStringList out;
    for (const ReportCardBlock &b : content)
        for (const auto &column : b.columns)
            for (const ReportCardLine &l : column)
                out << l.text();
    return out;
}

// Label and value are joined with nothing between them, so a blank after the colon, as in "数量:
// 120" against "退货数:12", comes from the entry itself and is part of what is tested.
QStringList footer(const ReportPageDecl &d, const char *total, int count)
{
    QStringList out;
    for (const ReportFooterEntry &e : reportFooterEntries(d.footer, Row::parse(total), count))
        out << e.label + e.value;
    return out;
}

} // namespace

// The data type decides the last folded line: 0 adds the days since loading (12), 1 the unsalable
// days (40), and 2 adds none. Unfolding appends six more lines after these and changes none of
// them.
TEST(WholesaleCardTexts, GoodsCardsShowTheRepliesOwnText)
{
    // The whole value 100.0 is there to show that its decimal survives, and 1234 that no thousands
    // separator is put in.
    const Row row = Row::parse(R"({"goods_code":"A1","goods_name":"T恤","ordidx":2,"supplier_name":"杭州织锦","stock_quantity":100.0,
        "sales_quantity":1234,"loaded_days":12,"unsalable_days":40,"brand_name":"岚曜","first_received_date":"2025-03-01",
        "outbound_quantity":2.5,"category_name":"T恤","last_outbound_date":"2025-06-01","return_quantity":3})");
    struct Case {
        Row row;
        int dataType;
        bool folded;
        QStringList expected;
    };
    // The last case has an empty row: names and dates stay blank after their label, while figures
    // fall back to 0.
    const QList<Case> cases = {
        {row, 0, true, {"厂商:杭州织锦", "库存:100.0", "销售数量:1234", "上货天数:12"}},
        {row, 1, true, {"厂商:杭州织锦", "库存:100.0", "销售数量:1234", "滞销天数:40"}},
        {row, 2, true, {"厂商:杭州织锦", "库存:100.0", "销售数量:1234"}},
        {row, 0, false, {"厂商:杭州织锦", "库存:100.0", "销售数量:1234", "上货天数:12", "品牌:岚曜", "上架日期:2025-03-01", "仓库出货:2.5",
                         "类别:T恤", "最后出货日期:2025-06-01", "收退货数:3"}},
        {Row::object(), 1, false, {"厂商:", "库存:0", "销售数量:0", "滞销天数:0", "品牌:", "上架日期:", "仓库出货:0", "类别:", "最后出货日期:", "收退货数:0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dataType);
        EXPECT_EQ(lines(WholesaleCardTexts::pfGoods(c.row, c.dataType, c.folded)), c.expected);
    }
    // Title and badge: code and name joined by a blank; no ordidx: an empty badge.
    const ReportFoldCardDecl d = WholesaleCards::pfGoodsCard(Row::parse(R"({"goods_code":"A1"})"), 0, Row::parse(R"({"display_mode":"fold"})"));
    // The joining blank stays even when the name is missing, hence the blank at the end.
    EXPECT_EQ(d.title, "A1 ");
    EXPECT_EQ(d.rank, "");
    EXPECT_TRUE(d.folded);
    EXPECT_FALSE(WholesaleCards::pfGoodsCard(row, 0, Row::parse(R"({"display_mode":"unfold"})")).folded);
    // Without a display_mode the card is unfolded; only "fold" folds it.
    EXPECT_FALSE(WholesaleCards::pfGoodsCard(row, 0, Row::object()).folded);
}

// The second argument allows money and the third folds the card. Permission changes nothing while
// the card is folded; the money block appears only when it is both allowed and unfolded.
TEST(WholesaleCardTexts, ThePsiCardShowsMoneyOnlyWhenAllowed)
{
    const Row row = Row::parse(R"({"supplier_name":"广州衣源","stock_quantity":5,"purch_unreceived_quantity":2,"sales_quantity":1234.5,
        "purchase_quantity":10,"outbound_quantity":8,"purch_received_quantity":8,"return_quantity":1,"purch_return_quantity":0,
        "purchase_amount":500.0,"outbound_amount":1200,"sales_amount":1100,"purch_received_amount":400,"return_amount":100,
        "stock_amount":300,"purch_return_amount":0,"stock_cost_amount":150})");
    const QStringList folded{"厂商:广州衣源", "库存:5", "采购欠数:2", "累计销售:1234.5"};
    // The empty text at the end is a line the card really holds, and it is there with or without
    // the money block.
    const QStringList quantities{"采购数量:10", "仓库出货:8", "采购收货:8", "收退货数:1", "采购退货:0", ""};
    EXPECT_EQ(lines(WholesaleCardTexts::pfGoodsPsi(row, true, true)), folded);
    EXPECT_EQ(lines(WholesaleCardTexts::pfGoodsPsi(row, false, true)), folded);
    EXPECT_EQ(lines(WholesaleCardTexts::pfGoodsPsi(row, false, false)), folded + quantities);
    // The row has a quantity for 采购欠数 (2) but no amount, so the money block shows 0 for it. 采购金额
    // keeps the 500.0 of the reply.
    const QStringList money{"金额", "采购金额:500.0", "仓库出货:1200", "累计销售:1100", "采购收货:400", "收退货额:100", "库存金额:300",
                            "采购退货:0", "采购欠数:0", "库存成本:150"};
    EXPECT_EQ(lines(WholesaleCardTexts::pfGoodsPsi(row, true, false)), folded + quantities + money);
    // The PSI card follows the display mode like its siblings.
    EXPECT_TRUE(WholesaleCards::pfGoodsPsiCard(row, true, Row::parse(R"({"display_mode":"fold"})")).folded);
    EXPECT_FALSE(WholesaleCards::pfGoodsPsiCard(row, true, Row::parse(R"({"display_mode":"unfold"})")).folded);
}

// Folding changes the number form as well as the layout: 56789.5 becomes "56,789.5" on a folded
// card, while 1234.5 stays "1234.5" on an unfolded one. The return flag swaps the folded labels
// from 销售 to 退货; the unfolded wording is the same for both kinds of bill.
TEST(WholesaleCardTexts, BillCardsGroupWhenFoldedAndShowTheReplyUnfolded)
{
    struct Case {
        const char *row;
        bool isReturn;
        bool folded;
        QStringList expected;
    };
    // Missing figures differ too: a folded card shows 0, an unfolded one the placeholder " - ".
    // That placeholder brings its own blanks, which is why "共  -  件" has two on each side of the
    // dash.
    const QList<Case> cases = {
        {R"({"bill_date":"2024-05-01","quantity":1234,"amount":56789.5})", false, true, {"2024-05-01", "销售数: 1,234", "销售额: 56,789.5"}},
        {R"({"bill_date":"2024-05-01","quantity":1234,"amount":56789.5})", true, true, {"2024-05-01", "退货数: 1,234", "退货额: 56,789.5"}},
        {R"({})", false, true, {"", "销售数: 0", "销售额: 0"}},
        {R"({"quantity":12,"amount":1234.5,"salesman_name":"周一鸣","bill_date":"2024-05-01"})", false, false,
         {"共 12 件", "¥ 1234.5", "周一鸣", "2024-05-01"}},
        {R"({"quantity":12.0,"amount":100.0})", true, false, {"共 12.0 件", "¥ 100.0", "", ""}},
        {R"({})", false, false, {"共  -  件", "¥  - ", "", ""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(lines(WholesaleCardTexts::wholesalesBill(Row::parse(c.row), c.isReturn, c.folded)), c.expected);
    }
    const ReportFoldCardDecl d = WholesaleCards::wholesalesBillCard(Row::parse(R"({"id":7,"code":"PF0007","customer_name":"宁波潮流前线"})"), false,
                                                                   Row::parse(R"({"display_mode":"unfold"})"),
                                                                   QStringLiteral("/client_rpt_wholesales_bill_detail_page"));
    EXPECT_EQ(d.title, "PF0007");
    EXPECT_EQ(d.titleEnd, "宁波潮流前线");
    // Bill cards carry no rank; the customer's name takes the end of the title row instead.
    EXPECT_FALSE(d.showRank);
    EXPECT_FALSE(d.folded);
    // The id goes as the row has it.
    EXPECT_EQ(d.onTap.dump(), R"({"route":"/client_rpt_wholesales_bill_detail_page","arguments":{"id":7}})");
}

// Grouping here also drops an empty decimal and keeps sign and fraction: 3400.0 becomes "3,400"
// and -56789.25 becomes "-56,789.25". A missing figure shows 0, but a missing date shows " - ", as
// with the last outbound date in this row.
TEST(WholesaleCardTexts, TheAnalysisCardGroupsEveryFigure)
{
    const Row row = Row::parse(R"({"quantity":3400.0,"amount":-56789.25,"outbound_quantity":3412,"outbound_amount":1234.5,
        "inbound_quantity":12,"inbound_amount":0.5,"first_outbound_date":"2025-01-03","receivable_money":1000000})");
    // The folded card is the first two lines of the unfolded one.
    EXPECT_EQ(lines(WholesaleCardTexts::wholesalesAnalyse(row, true)), (QStringList{"净销售数: 3,400", "净销售额: -56,789.25"}));
    EXPECT_EQ(lines(WholesaleCardTexts::wholesalesAnalyse(row, false)),
              (QStringList{"净销售数: 3,400", "净销售额: -56,789.25", "出货数量: 3,412", "退货数量: 12", "出货金额: 1,234.5", "退货金额: 0.5",
                           "最早出货日期: 2025-01-03", "最近出货日期:  - ", "累计应收欠款: 1,000,000"}));
    EXPECT_EQ(lines(WholesaleCardTexts::wholesalesAnalyse(Row::object(), false)),
              (QStringList{"净销售数: 0", "净销售额: 0", "出货数量: 0", "退货数量: 0", "出货金额: 0", "退货金额: 0", "最早出货日期:  - ",
                           "最近出货日期:  - ", "累计应收欠款: 0"}));
    // Without an ordidx this rank is " - ", unlike the goods card, whose badge is then empty.
    EXPECT_EQ(WholesaleCardTexts::analyseRank(Row::object()), " - ");
    EXPECT_EQ(WholesaleCardTexts::analyseRank(Row::parse(R"({"ordidx":3})")), "3");
}

// The forms differ in grouping, in the blank after the colon and in how the record count is
// worded, so a formatter shared by these footers must keep them apart.
TEST(WholesaleCardTexts, FootersInTheFormOfEachReport)
{
    struct Case {
        ReportPageDecl decl;
        const char *total;
        int count;
        QStringList expected;
    };
    // The best and slow sellers write 120.0 as "120" and 1234 without a separator; the other
    // reports group. The record count is never grouped: 12345 stays "12345" beside "1,234.5". With
    // no totals and a count of 0 the best sellers have no entries at all, while a single missing
    // total, such as 采购欠数 in the PSI case, shows 0.
    const QList<Case> cases = {
        {rpt_pf_goods::bestSellersDecl(), R"({"quantity":120.0})", 3, {"共3条记录", "数量: 120"}},
        {rpt_pf_goods::unsalableDecl(), R"({"quantity":1234,"amount":5678.5})", 2, {"共2条记录", "数量: 1234", "金额: 5678.5"}},
        {rpt_pf_goods::bestSellersDecl(), R"({})", 0, {}},
        {rpt_pf_goods_psi::psiDecl(), R"({"sales_quantity":12345})", 4, {"记录数: 4", "采购欠数: 0", "累计销售: 12,345"}},
        {rpt_wholesales_analyse::analyseDecl(), R"({"inbound_quantity":12,"inbound_amount":1234.5,"quantity":3400,"amount":56789})", 12345,
         {"记录数: 12345", "退货数:12", "退货额:1,234.5", "净销数:3,400", "净销额:56,789"}},
        {rpt_wholesales_bill::billListDecl(), R"({"quantity":1234,"amount":5678.5})", 7, {"记录数: 7", "数量: 1,234", "金额: 5,678.5"}},
        {rpt_wholesales_bill::returnBillListDecl(), R"({})", 1, {"记录数: 1", "数量: 0", "金额: 0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.decl.key.toStdString());
        EXPECT_EQ(footer(c.decl, c.total, c.count), c.expected);
    }
}

// The store key is the app id set between "_" and "_list_order_type_". An empty app id therefore
// gives "__list_order_type_", the same key for the three reports that have none, so giving one of
// them an app id also moves its stored order type to another key.
TEST(WholesaleDecls, SettingsOfTheSixReports)
{
    struct Case {
        ReportPageDecl decl;
        const char *appId;
        const char *storeKey;
        const char *perm;
        // The position of the date item among the header items: second in the sales bill list,
        // first in the other reports.
        int dateIndex;
    };
    const QList<Case> cases = {
        {rpt_pf_goods::bestSellersDecl(), "rpt_pf_goods_best_sellers", "_rpt_pf_goods_best_sellers_list_order_type_", "", 0},
        {rpt_pf_goods::unsalableDecl(), "rpt_pf_goods_unsalable", "_rpt_pf_goods_unsalable_list_order_type_", "", 0},
        {rpt_pf_goods_psi::psiDecl(), "rpt_pf_goods_psi", "_rpt_pf_goods_psi_list_order_type_", "app_rpt_pf_goods_psi", 0},
        {rpt_wholesales_analyse::analyseDecl(), "", "__list_order_type_", "", 0},
        {rpt_wholesales_bill::billListDecl(), "", "__list_order_type_", "", 1},
        {rpt_wholesales_bill::returnBillListDecl(), "", "__list_order_type_", "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.decl.key.toStdString());
        EXPECT_EQ(c.decl.requestAppId(), QString::fromLatin1(c.appId));
        EXPECT_EQ(c.decl.orderTypeStoreKey(), QString::fromLatin1(c.storeKey));
        EXPECT_EQ(c.decl.permApp, QString::fromLatin1(c.perm));
        EXPECT_EQ(c.decl.dateItemIndex, c.dateIndex);
        // Ties the index to the item it means. Adding or moving a header item without adjusting
        // dateItemIndex fails here.
        EXPECT_EQ(rowText(c.decl.headerItems()[size_t(c.dateIndex)], "id"), "date_type");
    }
    // The best and slow sellers: one family, each page on its own entry.
    EXPECT_EQ(Row(rpt_pf_goods::getDropDownHeaderItems()).dump(),
              R"([{"id":"rpt_pf_goods_best_sellers","name":"批发畅销款","routeName":"/client_rpt_pf_goods_best_sellers_page","arguments":{}},)"
              R"({"id":"rpt_pf_goods_unsalable","name":"批发滞销款","routeName":"/client_rpt_pf_goods_unsalable_page","arguments":{}}])");
    // The index is the position in the list above, counted from 0; an id outside the family gives
    // -1, so callers must check before using it as a subscript.
    EXPECT_EQ(rpt_pf_goods::getDropDownHeaderItemIndex(QStringLiteral("rpt_pf_goods_unsalable")), 1);
    EXPECT_EQ(rpt_pf_goods::getDropDownHeaderItemIndex(QStringLiteral("rpt_pf_goods_psi")), -1);
    // The page title is not the drop-down name: the title ends in 表, the entry in 款.
    EXPECT_EQ(rpt_pf_goods::unsalableDecl().title, "批发滞销表");
}
