// The detail page's grouping of stock and sales rows and the texts of its figures and cells.
#include "pages/client/report/goods/goods_report_decls.h"

#include <gtest/gtest.h>

using namespace GoodsReports;

namespace {

// Builds one flat sales row. A null quantity or amount leaves its key out instead of storing null,
// so a case with Row() exercises an absent figure, and a call without an amount has no amount key.
// The names follow from the ids: shop "A" becomes "店A", colour "1" becomes "色1".
Row sale(const char *shop, const char *colour, const char *size, const Row &quantity, const Row &amount = Row())
{
    Row r = Row::object();
    r["shop_id"] = shop;
    r["shop_name"] = std::string("店") + shop;
    r["color_id"] = colour;
    r["color_name"] = std::string("色") + colour;
    r["size_id"] = size;
    if (!quantity.is_null())
        r["quantity"] = quantity;
    if (!amount.is_null())
        r["amount"] = amount;
    return r;
}

} // namespace

TEST(GoodsReportGrouping, SalesGroupsByShopColourAndSize)
{
    struct Case {
        const char *name;
        Row rows;
        const char *expected;
    };
    // The first case adds shop A's rows 1 and 3 to quantity 4 and amount 40 although B's row
    // stands between them, and B still comes second. The decimal case wants 0.3 for 0.1 + 0.2,
    // where plain double addition would print 0.30000000000000004, and 4 rather than 4.0 for 1.5 +
    // 2.5.
    const QList<Case> cases = {
        {"interleaved shops keep their first order",
         Row::array({sale("A", "1", "S", 1, 10), sale("B", "1", "S", 2, 20), sale("A", "2", "M", 3, 30)}),
         R"([{"shop_id":"A","shop_name":"店A","quantity":4,"amount":40,"detail":[{"color_id":"1","color_name":"色1","detail":[{"size_id":"S","quantity":1,"amount":10}]},{"color_id":"2","color_name":"色2","detail":[{"size_id":"M","quantity":3,"amount":30}]}]},{"shop_id":"B","shop_name":"店B","quantity":2,"amount":20,"detail":[{"color_id":"1","color_name":"色1","detail":[{"size_id":"S","quantity":2,"amount":20}]}]}])"},
        // A repeated cell adds up in the cell as in the shop (2 + 3 in both).
        {"repeated rows", Row::array({sale("A", "1", "S", 2, 1), sale("A", "1", "S", 3, 1)}),
         R"([{"shop_id":"A","shop_name":"店A","quantity":5,"amount":2,"detail":[{"color_id":"1","color_name":"色1","detail":[{"size_id":"S","quantity":5,"amount":2}]}]}])"},
        {"decimal sums", Row::array({sale("A", "1", "S", 0.1, 1.5), sale("A", "1", "M", 0.2, 2.5)}),
         R"([{"shop_id":"A","shop_name":"店A","quantity":0.3,"amount":4,"detail":[{"color_id":"1","color_name":"色1","detail":[{"size_id":"S","quantity":0.1,"amount":1.5},{"size_id":"M","quantity":0.2,"amount":2.5}]}]}])"},
        {"missing figures count 0", Row::array({sale("A", "1", "S", Row(), 7)}),
         R"([{"shop_id":"A","shop_name":"店A","quantity":0,"amount":7,"detail":[{"color_id":"1","color_name":"色1","detail":[{"size_id":"S","quantity":0,"amount":7}]}]}])"},
        {"no rows", Row::array(), "[]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Rows groups = parseSalesData(c.rows);
        // The groups are gathered into one JSON array and compared as text, so the order of
        // groups, the order of keys and the way numbers print all count. An empty result must
        // print as [].
        EXPECT_EQ(Row(Row::array_t(groups.begin(), groups.end())).dump(), c.expected);
    }
    // A quantity given as the text "3" is refused, not converted, and an object in place of the
    // row array throws even when it is empty.
    EXPECT_THROW(parseSalesData(Row::array({sale("A", "1", "S", "3")})), std::exception);
    EXPECT_THROW(parseSalesData(Row::object()), std::exception);
}

TEST(GoodsReportGrouping, StockRowWithoutUsableStockCountsAsZero)
{
    // The first row has no usable_stock and the third has no stock. Warehouse 1 must therefore
    // reach stock 3 + 2 = 5 and usable_stock 0 + 1.5 = 1.5.
    const Row rows = Row::parse(R"([
        {"warehouse_id":"1","warehouse_name":"总仓","color_id":"1","color_name":"黑","size_id":"S","stock":3},
        {"warehouse_id":"1","warehouse_name":"总仓","color_id":"1","color_name":"黑","size_id":"M","stock":2,"usable_stock":1.5},
        {"warehouse_id":"2","warehouse_name":"次品仓","color_id":"1","color_name":"黑","size_id":"S","usable_stock":1}])");
    const Rows groups = parseStockData(rows);
    // Asserted, since the lines below index both groups.
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].dump(),
              R"({"warehouse_id":"1","warehouse_name":"总仓","stock":5,"usable_stock":1.5,"detail":[{"color_id":"1","color_name":"黑","detail":[{"size_id":"S","stock":3,"usable_stock":0},{"size_id":"M","stock":2,"usable_stock":1.5}]}]})");
    // No row of warehouse 2 carries stock, yet the group must hold the key with 0.
    EXPECT_EQ(groups[1]["stock"], 0);
    EXPECT_EQ(groups[1]["usable_stock"], 1);
    EXPECT_THROW(parseStockData(Row::parse(R"([{"warehouse_id":"1","stock":"x"}])")), std::exception);
}

TEST(GoodsReportGrouping, CellsFiguresAndDiscount)
{
    // The cells cover a whole number stored as a double (3.0 shows "3"), a zero, a fraction, and
    // XL, which has no entry at all. Zero and absent both show "-".
    const Row colour = Row::parse(R"({"detail":[{"size_id":"S","stock":3.0},{"size_id":"M","stock":0},{"size_id":"L","stock":2.5}]})");
    struct Cell {
        const char *size;
        const char *text;
    };
    for (const Cell &c : {Cell{"S", "3"}, Cell{"M", "-"}, Cell{"L", "2.5"}, Cell{"XL", "-"}}) {
        Row size = Row::object();
        size["id"] = c.size;
        EXPECT_EQ(sizeCellText(colour, size, "stock"), QString::fromLatin1(c.text)) << c.size;
    }
    struct Discount {
        const char *sum;
        const char *text;
    };
    // The discount is a ratio shown times 100 without trailing zeros: 0.8567 gives 85.67, while
    // 0.85 gives 85 and not 85.00. A sum without a discount counts as 0.
    for (const Discount &d : {Discount{R"({"discount":0.8567})", "85.67 %"}, Discount{R"({"discount":1})", "100 %"},
                              Discount{R"({"discount":0.85})", "85 %"}, Discount{"{}", "0 %"}})
        EXPECT_EQ(discountText(Row::parse(d.sum)), QString::fromLatin1(d.text)) << d.sum;
    // A null figure shows "0" unless the caller passes another text for it.
    EXPECT_EQ(figureText(Row()), QStringLiteral("0"));
    EXPECT_EQ(figureText(Row(), QStringLiteral("-")), QStringLiteral("-"));
    EXPECT_EQ(figureText(Row(12.0)), QStringLiteral("12"));
}

TEST(GoodsReportGrouping, StructureCardsAndTitles)
{
    // Flattens a card to one string per line, each cell as caption=value, so a whole line can be
    // compared at once.
    const auto cells = [](const char *row) {
        QStringList out;
        for (const auto &line : structureCells(Row::parse(row))) {
            QStringList texts;
            for (const StructureCell &c : line)
                texts << c.caption + QLatin1Char('=') + c.value;
            out << texts.join(QLatin1Char(','));
        }
        return out;
    };
    // Absent figures show 0, and the rate is printed with two decimals, 35.5 as 35.50%.
    EXPECT_EQ(cells(R"({"stock":5,"sale_through_rate":35.5})"),
              (QStringList{"库存数量=5,零售数量=0,生意额=0,售罄率=35.50%", "货品吊牌额=0,零售额=0,平均单价=0,平均折扣=0"}));
    // The rate differs from the other figures: when absent it shows "-" and not 0.
    EXPECT_EQ(cells(R"({"stock_cost_amount":0})")[0], QStringLiteral("库存数量=0,零售数量=0,生意额=0,售罄率=-"));
    EXPECT_EQ(cells(R"({"stock_cost_amount":0})").size(), 2);
    // Only a cost other than zero brings the third line, filled up to four cells with empty
    // captions and values. value(2) yields an empty string if that line is absent, so the check
    // fails without an index out of range.
    EXPECT_EQ(cells(R"({"stock_cost_amount":12.5})").value(2), QStringLiteral("库存成本=12.5,=,=,="));
    // The title joins the values of the levels above, not their ids; with no level above it is the
    // report's plain title.
    EXPECT_EQ(structureTitle(Row::parse(R"([{"id":"year","value":"2023"},{"id":"season","value":"春季"}])")), QStringLiteral("货品结构-2023-春季"));
    EXPECT_EQ(structureTitle(Row::array()), QStringLiteral("货品结构分析"));
}
