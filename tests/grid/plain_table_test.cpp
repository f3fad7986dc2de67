// The small report tables: cell texts, exact footer totals, alignments.
#include "utils/http/app_error.h"
#include "datasource/plain_table.h"

#include <gtest/gtest.h>
#include "common/json_text.h"

using testsupport::jsonRows;

namespace {


// Reduces a line to its texts, so that a whole line can be compared in one check. Colours and
// alignments are checked on the cells themselves.
QStringList texts(const PlainTable::Line &line)
{
    QStringList out;
    for (const PlainTableCell &c : line)
        out << c.text;
    return out;
}

// One column for each footer rule: brand shows its fixed footerValue, quantity is summed, and
// remark has neither and stays empty. The footer and body tests share these columns.
const Rows kColumns = jsonRows(R"([
    {"title": "品牌", "field": "brand", "footerValue": "合计"},
    {"title": "数量", "field": "quantity", "textAlign": "center", "sumType": "sum"},
    {"title": "备注", "field": "remark"}
])");

// Holds just the expected quantity footer, since the other two footer cells are the same in each
// case. The rows are JSON text, parsed in the test.
struct FooterCase {
    const char *name;
    const char *rows;
    const char *quantityFooter;
};

class FooterTest : public ::testing::TestWithParam<FooterCase>
{
};

TEST_P(FooterTest, TotalsAreExact)
{
    const FooterCase &c = GetParam();
    // The last argument asks for the footer; the body test below passes false and gets none.
    const PlainTable t = PlainTableUtil::table(kColumns, jsonRows(c.rows), true);
    ASSERT_TRUE(t.footer.has_value());
    EXPECT_EQ(texts(*t.footer), (QStringList{"合计", QString::fromUtf8(c.quantityFooter), ""})) << c.name;
}

// Adding 1.1 and 2.2 as binary doubles would print 3.3000000000000003, so the sum has to be
// decimal. 2 and 3.0 give "5" without a decimal point. Rows without the field give "0", but no
// rows at all give the column's footerValue, which is empty for quantity.
INSTANTIATE_TEST_SUITE_P(
    Footers, FooterTest,
    ::testing::Values(FooterCase{"decimals add exactly", R"([{"quantity": 1.1}, {"quantity": 2.2}])", "3.3"},
                      FooterCase{"whole numbers without decimals", R"([{"quantity": 2}, {"quantity": 3.0}])", "5"},
                      FooterCase{"missing values count 0", R"([{"brand": "A"}, {"brand": "B"}])", "0"},
                      FooterCase{"no rows: the footer value", "[]", ""},
                      FooterCase{"a zero still counts", R"([{"quantity": 0}, {"quantity": 4}])", "4"}));

TEST(PlainTableTest, BodyCellsHideZeroAndMissingValues)
{
    const PlainTable t = PlainTableUtil::table(kColumns, jsonRows(R"([{"brand": "甲", "quantity": 0, "remark": 2.5},
                                                                  {"brand": "乙", "quantity": 7}])"),
                                               false);
    ASSERT_TRUE(t.header.has_value());
    EXPECT_EQ(texts(*t.header), (QStringList{"品牌", "数量", "备注"}));
    EXPECT_TRUE(t.headerShrinks);
    ASSERT_EQ(t.body.size(), 2u);
    // The number 0 is hidden in the body, although the footer shows a total of 0.
    EXPECT_EQ(texts(t.body[0]), (QStringList{"甲", "", "2.5"}));
    EXPECT_EQ(texts(t.body[1]), (QStringList{"乙", "7", ""}));
    EXPECT_FALSE(t.footer.has_value());
    // quantity asks for center; brand names no textAlign and falls to the left.
    EXPECT_EQ(t.body[0][1].alignment, Qt::AlignHCenter | Qt::AlignVCenter);
    EXPECT_EQ(t.body[0][0].alignment, Qt::AlignLeft | Qt::AlignVCenter);
}

TEST(PlainTableTest, ArrayTableReadsCellsByPositionAndAlwaysHasAFooter)
{
    // The rows are plain arrays, so a value's position decides its column. The header titles come
    // from the function, not from the caller.
    const PlainTable t = PlainTableUtil::arrayTable(jsonRows(R"([["现金", 100.5, 3], ["微信", 0.25, 1]])"));
    EXPECT_EQ(texts(*t.header), (QStringList{"收款方式", "金额", "单数"}));
    EXPECT_EQ(texts(t.body[0]), (QStringList{"现金", "100.5", "3"}));
    // 100.5 and 0.25 give 100.75, and 3 and 1 give 4.
    EXPECT_EQ(texts(*t.footer), (QStringList{"合计", "100.75", "4"}));
    EXPECT_TRUE(t.bodyTappable);
    EXPECT_FALSE(t.headerShrinks);
    EXPECT_EQ(t.body[0][1].alignment, Qt::AlignRight | Qt::AlignVCenter);
    // Without rows the footer is still there, with its label and empty totals.
    EXPECT_EQ(texts(*PlainTableUtil::arrayTable({}).footer), (QStringList{"合计", "", ""}));
}

TEST(PlainTableTest, ArrayMapRowsCompleteTheirAlignmentsAndCarryColours)
{
    // The first row names one alignment for three cells, the second none for its single cell.
    Rows rows = jsonRows(R"([{"datas": ["期初", 12, 0], "textAligns": ["right"], "bgColor": "#FFF3E0", "color": "#E65100"},
                         {"datas": ["合计"]}])");
    const PlainTable t = PlainTableUtil::arrayMapTable(rows);
    EXPECT_FALSE(t.header.has_value());
    EXPECT_FALSE(t.footer.has_value());
    // The call changes the caller's rows: each cell without an alignment gets "center", so the
    // list ends up as long as datas.
    EXPECT_EQ(rows[0]["textAligns"], Row::parse(R"(["right", "center", "center"])")) << "completed in place";
    EXPECT_EQ(rows[1]["textAligns"], Row::parse(R"(["center"])"));
    EXPECT_EQ(t.body[0][0].alignment, Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(t.body[0][1].alignment, Qt::AlignHCenter | Qt::AlignVCenter);
    EXPECT_EQ(texts(t.body[0]), (QStringList{"期初", "12", ""}));
    // Row colours reach each cell, even the third, whose 0 is shown as empty text.
    EXPECT_EQ(t.body[0][2].background, QColor(0xFF, 0xF3, 0xE0));
    EXPECT_EQ(t.body[0][2].color, QColor(0xE6, 0x51, 0x00));
    EXPECT_FALSE(t.body[1][0].background.has_value());

    // An unknown alignment name is an error here and is not replaced by a default.
    Rows bad = jsonRows(R"([{"datas": [1], "textAligns": ["middle"]}])");
    EXPECT_THROW(PlainTableUtil::arrayMapTable(bad), AppError);
}

} // namespace
