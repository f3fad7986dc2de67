// The goods grids' rows, columns and headers, and the 删除 of a row, over the goods store.
#include "mixins/bill_goods_grid.h"
#include "utils/http/app_error.h"

#include <gtest/gtest.h>

using json = nlohmann::ordered_json;
namespace G = BillGoodsGrid;

namespace {

// Builds a goods entry whose size_count follows the sizes listed. The order of the sizes matters:
// the horizontal grid places a quantity by its size's place in this list, so "M" of S, M, L lands
// in "-size-2-".
Row line(const char *id, const char *group, std::vector<const char *> sizes, const char *rows, json price = 0,
         json unitPrice = 0)
{
    Row g = Row::object();
    g["id"] = id;
    g["code"] = std::string("C") + id;
    g["name"] = std::string("N") + id;
    Row s = Row::array();
    for (const char *size : sizes)
        s.push_back(json{{"id", size}, {"group_id", group}});
    g["sizes"] = s;
    g["size_group_id"] = group;
    g["size_count"] = sizes.size();
    g["price"] = price;
    g["unit_price"] = unitPrice;
    g["detail"] = json::parse(rows);
    return g;
}

QStringList titles(const Rows &cols)
{
    QStringList t;
    for (const Row &c : cols)
        t << rowText(c, "title");
    return t;
}

QStringList fields(const Rows &cols)
{
    QStringList t;
    for (const Row &c : cols)
        t << rowText(c, "field");
    return t;
}

} // namespace

// The table holds 2/3 to "0.66" and 1/8 to "0.13", so neither plain rounding nor plain cutting
// passes every row. A unit price of zero gives an empty text instead of a division.
TEST(BillGoodsGridTest, DiscountIsCutAfterTwoDecimalsAndWrittenWithTwo)
{
    struct Case {
        const char *price, *unitPrice, *text;
    } cases[] = {{"12.0", "15", "0.80"}, {"10", "3", "3.33"}, {"2", "3", "0.66"}, {"1", "8", "0.13"},
                 {"5", "0", ""},         {"15", "15", "1.00"}};
    for (const Case &c : cases)
        EXPECT_EQ(G::discountText(*Decimal::parse(std::string_view(c.price)), *Decimal::parse(std::string_view(c.unitPrice))), c.text)
            << c.price << "/" << c.unitPrice;
}

// While editing, the grid is filled up to 20 rows with numbered fillers; while viewing, an empty
// bill gives no rows.
TEST(BillGoodsGridTest, OneRowPerSizeWithAQuantityAndFillersWhileEditing)
{
    GoodsLines lines;
    GoodsGridSettings editing;
    editing.editable = true;
    Rows empty = G::vSizeGridRows(lines, editing);
    ASSERT_EQ(empty.size(), 20u);
    EXPECT_EQ(empty.front(), json::parse(R"({"-sn-": 1, "-empty-row-": true})"));
    EXPECT_EQ(empty.back()["-sn-"], 20);
    EXPECT_TRUE(G::vSizeGridRows(lines, GoodsGridSettings()).empty());

    // The M row has quantity 0 and gets no grid row, so one goods row and 19 fillers are expected.
    lines.put(QString(), line("1", "G1", {"S", "M"}, R"([{"color_id": "r", "color_name": "红", "size_id": "S", "size_name": "S", "quantity": 3},
                                                       {"color_id": "r", "color_name": "红", "size_id": "M", "quantity": 0}])",
                              12.0, 15));
    lines.setRemark(QStringLiteral("1"), QStringLiteral("加急"));
    const Rows rows = G::vSizeGridRows(lines, editing);
    ASSERT_EQ(rows.size(), 20u);
    // The whole row is compared, so an added or lost key fails too. By the numbers: 12 / 15 is
    // "0.80", 3 x 12 is 36 and 3 x 15 is 45. Values the line lacks, such as the picture, stand as
    // null.
    EXPECT_EQ(rows[0], json::parse(R"({"-sn-": 1, "avatar_url": null, "goods_id": "1", "goods_code": "C1", "goods_name": "N1",
        "price": 12, "unit_price": 15, "discount": "0.80", "remark": "加急", "delivery_date": null, "color_id": "r",
        "color_name": "红", "size_id": "S", "size_name": "S", "quantity": 3, "amount": 36, "unit_amount": 45})"));
    EXPECT_EQ(rows[1]["-sn-"], 2);
    EXPECT_TRUE(G::isFiller(rows[1]));

    // Amounts are exact products: 0.1 x 3 is 0.3, 59.9 x 3 is 179.7, a fractional quantity too.
    GoodsLines priced;
    priced.put(QString(), line("2", "G1", {"S", "M", "L"}, R"([{"color_id": "r", "size_id": "S", "quantity": 3},
        {"color_id": "r", "size_id": "M", "quantity": 1.5}, {"color_id": "r", "size_id": "L", "quantity": -2}])", 0.1, 59.9));
    // The default settings are for viewing, so no fillers follow. The row of -2 is kept: a
    // negative quantity counts as entered, unlike zero.
    const Rows p = G::vSizeGridRows(priced, GoodsGridSettings());
    ASSERT_EQ(p.size(), 3u);
    // Multiplying in doubles would give 0.30000000000000004 here and fail the comparison.
    EXPECT_EQ(p[0]["amount"], 0.3);
    EXPECT_EQ(p[0]["unit_amount"], 179.7);
    EXPECT_EQ(p[1]["amount"], 0.15);
    EXPECT_EQ(p[2]["unit_amount"], -119.8);
    EXPECT_EQ(p[2]["-sn-"], 3);
}

// The last case sets both price switches: the tag price then wins, and the retail price and
// discount columns stay away. The operation column appears just in the case that is editable.
TEST(BillGoodsGridTest, PriceColumnsFollowTheTagPriceSwitch)
{
    struct Case {
        bool editable, unitPrice, retail, deliveryDate;
        QStringList titles;
    } cases[] = {
        {false, false, false, false, {"", "图片", "货号", "名称", "颜色", "尺码", "数量", "单价", "小计", "备注"}},
        {true, true, false, false, {"", "图片", "货号", "名称", "颜色", "尺码", "数量", "吊牌价", "吊牌额", "备注", "操作"}},
        {false, false, true, true, {"", "图片", "货号", "名称", "颜色", "尺码", "数量", "零售价", "折扣", "单价", "小计", "交货日期", "备注"}},
        {false, true, true, false, {"", "图片", "货号", "名称", "颜色", "尺码", "数量", "吊牌价", "吊牌额", "备注"}},
    };
    for (const Case &c : cases) {
        GoodsGridSettings s;
        s.editable = c.editable;
        s.useUnitPrice = c.unitPrice;
        s.showRetailPriceColumns = c.retail;
        s.showDeliveryDateColumn = c.deliveryDate;
        EXPECT_EQ(titles(G::vSizeGridColumns(s)), c.titles);
    }
}

// Two goods of different size groups, three sizes against four, so the grid needs four size
// columns and the first group leaves the last one unused. Quantities add up to 2 + 1 + 4 = 7.
class HSizeGridTest : public ::testing::Test
{
protected:
    GoodsLines lines;
    void SetUp() override
    {
        lines.put(QString(), line("1", "G1", {"S", "M", "L"},
                                  R"([{"color_id": "r", "color_name": "红", "size_id": "M", "quantity": 2},
                                      {"color_id": "b", "color_name": "蓝", "size_id": "S", "quantity": 1},
                                      {"color_id": "b", "color_name": "蓝", "size_id": "L", "quantity": 0}])",
                                  50, 100));
        lines.put(QString(), line("2", "G2", {"28", "29", "30", "31"},
                                  R"([{"color_id": "k", "color_name": "黑", "size_id": "31", "quantity": 4}])", 25));
    }
};

// Unfolded, the column titles carry the last group's size names and the stacked row above carries
// the first group's, padded with an empty text at the fourth position. Folded, the titles are
// numbered positions and the stacked row goes.
TEST_F(HSizeGridTest, TwoGroupsStackTheirSizeNamesOrFoldIntoPositions)
{
    const Rows groups = G::validSizes(lines);
    ASSERT_EQ(groups.size(), 2u);
    GoodsGridSettings s;
    const Rows cols = G::hSizeGridColumns(lines.sizeCount(), s, groups);
    EXPECT_EQ(titles(cols), (QStringList{"", "图片", "货号", "名称", "颜色", "28", "29", "30", "31", "总数", "单价", "小计", "备注"}));
    // Five fixed columns come before the sizes, so index 5 is the first size. The field names
    // count from 1.
    EXPECT_EQ(fields(cols)[5], "-size-1-");
    EXPECT_EQ(G::hSizeGridStackedHeaderRows(lines.sizeCount(), s, groups), json::parse(R"([[
        {"columns": ["-size-1-"], "text": "S"}, {"columns": ["-size-2-"], "text": "M"},
        {"columns": ["-size-3-"], "text": "L"}, {"columns": ["-size-4-"], "text": ""}]])"));
    EXPECT_EQ(G::hSizeHeaderRowCount(s, groups), 2);
    s.foldSizes = true;
    EXPECT_EQ(titles(G::hSizeGridColumns(lines.sizeCount(), s, groups)).mid(5, 4), (QStringList{"尺码1", "尺码2", "尺码3", "尺码4"}));
    EXPECT_EQ(G::hSizeGridStackedHeaderRows(lines.sizeCount(), s, groups), Row::array());
    EXPECT_EQ(G::hSizeHeaderRowCount(s, groups), 1);
}

TEST_F(HSizeGridTest, OneGroupKeepsItsSizeNamesEvenFolded)
{
    // Emptying its one entered size takes G2 out of the valid groups, but the goods stays on the
    // bill.
    lines.setQuantity(QStringLiteral("2"), "k", "31", 0);
    const Rows groups = G::validSizes(lines);
    ASSERT_EQ(groups.size(), 1u);
    GoodsGridSettings s;
    s.foldSizes = true;
    // The size count is still 4 because of the emptied goods, so G1's three names are followed by
    // an untitled column.
    EXPECT_EQ(titles(G::hSizeGridColumns(lines.sizeCount(), s, groups)).mid(5, 4), (QStringList{"S", "M", "L", ""}));
    // Without a size group there are no columns at all, not even the fixed ones, whatever the size
    // count.
    EXPECT_TRUE(G::hSizeGridColumns(4, s, Rows()).empty());
}

TEST_F(HSizeGridTest, OneRowPerGoodsAndColourWithQuantitiesByPosition)
{
    GoodsGridSettings s;
    // Goods 1 gives a row for red and one for blue, goods 2 one for black.
    const Rows rows = G::hSizeGridRows(lines, s);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]["color_name"], "红");
    EXPECT_EQ(rows[0]["-size-2-"], 2);
    // A position with nothing entered holds 0 rather than being absent.
    EXPECT_EQ(rows[0]["-size-1-"], 0);
    EXPECT_EQ(rows[0]["quantity"], 2);
    EXPECT_EQ(rows[0]["amount"], 100.0);
    // An integer 100 would pass the comparison above as well, so the number's type is checked
    // apart.
    EXPECT_TRUE(rows[0]["amount"].is_number_float());
    EXPECT_EQ(rows[0]["discount"], "0.50");
    EXPECT_EQ(rows[1]["color_name"], "蓝");
    EXPECT_EQ(rows[1]["-size-1-"], 1);
    EXPECT_EQ(rows[2]["-size-4-"], 4);
    EXPECT_EQ(rows[2]["-sn-"], 3);
}

TEST_F(HSizeGridTest, TwoRowsOfOnePositionAreAddedAndOutsidePositionsAreAMismatch)
{
    Row twice = line("3", "G1", {"S", "M", "L"}, R"([{"color_id": "r", "size_id": "S", "quantity": 2},
                                                     {"color_id": "r", "size_id": "S", "quantity": 5}])");
    lines.put(QString(), twice);
    // The fixture's lines take the first three entries, so the new goods is at index 3. Its two S
    // rows give 2 + 5 = 7, and the list is as long as the bill's largest size count, four.
    EXPECT_EQ(G::detailHSizeDatas(lines)[3]["size_quantity_list"], json::parse("[7, 0, 0, 0]"));

    struct Case {
        const char *name;
        const char *row;
    } cases[] = {
        {"no position", R"({"color_id": "r", "size_id": "XXL", "quantity": 1})"},
        {"beyond the size columns", R"({"color_id": "r", "size_id": "S", "quantity": 1, "size_ordidx": 6})"},
        {"below one", R"({"color_id": "r", "size_id": "S", "quantity": 1, "size_ordidx": 0})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GoodsLines bad;
        // The goods' own sizes do not hold the row's size: its position is what the row says.
        Row g = line("9", "G9", {"S"}, "[]");
        g["code"] = "Z9";
        bad.put(QString(), g);
        // Works on a copy of the stored entry, which then goes in again with the row added and its
        // sizes emptied, so that no size list can supply a position.
        Row withRow = *bad.entry("9");
        withRow["detail"].push_back(json::parse(c.row));
        withRow["sizes"] = Row::array();
        bad.put(QString(), withRow);
        try {
            G::detailHSizeDatas(bad);
            // Reached when nothing was thrown. It records the failure and lets the remaining cases
            // run.
            ADD_FAILURE() << "no mismatch";
        } catch (const AppError &e) {
            // The message names the goods by its code, Z9, not by its id, 9.
            EXPECT_EQ(e.message(), "Z9的尺码和单据尺码数据不一致，请检查数据");
        }
    }
}

// Totals start at 7. Removing blue leaves 6 and the remark, since red still has 2; removing red's
// M leaves 4 and empties the line, which takes the remark with it.
TEST_F(HSizeGridTest, DeleteClearsOneColourOrOneSizeAndTheRemarkOfAnEmptiedLine)
{
    lines.setRemark(QStringLiteral("1"), QStringLiteral("留样"));
    EXPECT_TRUE(G::deleteColorRow(lines, json::parse(R"({"goods_id": "1", "color_id": "b"})")));
    EXPECT_EQ(lines.totals().quantity, Decimal(6));
    EXPECT_EQ(lines.remark("1"), "留样");
    EXPECT_TRUE(G::deleteSizeRow(lines, json::parse(R"({"goods_id": "1", "color_id": "r", "size_id": "M"})")));
    EXPECT_EQ(lines.remark("1"), "");
    // An unknown goods or colour is answered with false, and the total checked at the end shows
    // that neither attempt changed the bill.
    EXPECT_FALSE(G::deleteSizeRow(lines, json::parse(R"({"goods_id": "8", "color_id": "r", "size_id": "M"})")));
    EXPECT_FALSE(G::deleteSizeRow(lines, json::parse(R"({"goods_id": "1", "color_id": "x", "size_id": "M"})")));
    EXPECT_EQ(lines.totals().quantity, Decimal(4));
}

TEST(BillGoodsGridTest, CopiedRowHoldsEveryCellInColumnOrder)
{
    GoodsGridSettings s;
    s.editable = true;
    const Rows cols = G::vSizeGridColumns(s);
    Row r = json::parse(R"({"-sn-": 1, "avatar_url": "http://p/1.png", "goods_code": "A1", "goods_name": "衬衫",
        "color_name": "红", "size_id": "M", "quantity": 2, "price": 12.5, "amount": 25, "remark": ""})");
    // The editing grid has eleven columns, so the text ends in two commas: an empty remark, then
    // the operation column, for which the row holds no value. The size is copied from size_id, as
    // the row has no size_name.
    EXPECT_EQ(G::rowCopyText(r, cols), "1,http://p/1.png,A1,衬衫,红,M,2,12.5,25,,");
}
