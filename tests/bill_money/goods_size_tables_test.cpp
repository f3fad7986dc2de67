// The colour-by-size grouping, the cell texts, the column widths and the three tables built on
// the row builders.
#include "mixins/goods_size_tables.h"
#include "widgets/bill/goods_size_tables.h"

#include "utils/theme/color_util.h"
#include "utils/theme/theme_util.h"

#include <QImage>
#include <gtest/gtest.h>

#include <memory>

using json = nlohmann::ordered_json;
using namespace GoodsSizeTables;

namespace {

// Makes one flat detail row. A null group, goods id or quantity leaves its key out instead of
// storing null, so the grouping meets a missing field. The group name holds the dumped value,
// quotes included: "A" gives 名称"A", no group gives 名称-.
Row line(json group, const char *goods, const char *color, const char *size, json quantity)
{
    Row r = Row::object();
    if (!group.is_null())
        r["grp"] = group;
    r["grp_name"] = "名称" + (group.is_null() ? std::string("-") : group.dump());
    if (goods)
        r["goods_id"] = goods;
    r["color_id"] = color;
    r["color_name"] = std::string("色") + color;
    r["size_id"] = size;
    if (!quantity.is_null())
        r["quantity"] = quantity;
    return r;
}

// Gives the ids S0 to S(n-1), in that order, as a size list.
Row sizesOf(int n)
{
    Row sizes = Row::array();
    for (int i = 0; i < n; ++i)
        sizes.push_back(json{{"id", "S" + std::to_string(i)}});
    return sizes;
}

} // namespace

TEST(GoodsSizeGrouping, GroupsColoursAndSizesInFirstRowOrder)
{
    // Group A gets 1 + 2 + 3 + 0.5 = 6.5 from rows that do not stand together, B gets 5, and the
    // two rows without a group get 4 and nothing.
    const Rows rows = {line("A", "g1", "C1", "S", 1),   line("A", "g1", "C1", "M", 2),
                       line("B", "g1", "C1", "S", 5),   line("A", "g2", "C1", "S", 3),
                       line(nullptr, "g1", "C2", "L", 4), line(nullptr, nullptr, "C2", "L", json()),
                       line("A", "g1", "C1", "S", 0.5)};
    const Rows groups = goodsVSizeDetailGroupByItem(rows, "grp", "grp_name", "", {"quantity"});
    ASSERT_EQ(groups.size(), 3u);

    const Row &a = groups[0];
    EXPECT_EQ(a["grp"], "A");
    EXPECT_EQ(a["grp_name"], "名称\"A\"");
    EXPECT_EQ(a["quantity"], 6.5);
    // An empty field name among the arguments must not turn into a key named "".
    EXPECT_FALSE(a.contains(""));
    // Same colour of another goods is its own entry; a repeated size adds to its entry (mended:
    // the cells add up to the group's total).
    ASSERT_EQ(a["detail"].size(), 2u);
    // S adds its first and last row, 1 + 0.5; M has a single row. The sizes keep the order in
    // which they first came.
    EXPECT_EQ(a["detail"][0], (json{{"color_id", "C1"}, {"color_name", "色C1"}, {"goods_id", "g1"},
                                    {"detail", json::array({json{{"size_id", "S"}, {"quantity", 1.5}},
                                                            json{{"size_id", "M"}, {"quantity", 2}}})}}));
    EXPECT_EQ(a["detail"][1]["goods_id"], "g2");

    EXPECT_EQ(groups[1]["grp"], "B");
    EXPECT_EQ(groups[1]["quantity"], 5);

    // Rows without the group field fall together; no goods id is ""; no value is 0.
    const Row &none = groups[2];
    // The group keeps a grp key whose value is null. It has to be there, as a missing key may not
    // be read through a const reference.
    EXPECT_TRUE(none["grp"].is_null());
    EXPECT_EQ(none["quantity"], 4);
    ASSERT_EQ(none["detail"].size(), 2u);
    EXPECT_EQ(none["detail"][1]["goods_id"], "");
    EXPECT_EQ(none["detail"][1]["detail"][0]["quantity"], 0);
}

TEST(GoodsSizeGrouping, ManySizesAndInterleavedColoursFindTheirEntries)
{
    // Colours interleaved (no runs) and a colour of 20 sizes, each size seen twice.
    Rows rows;
    // 80 rows in which the colour changes with every row, so an entry cannot be found just by
    // looking at the one used last.
    for (int round = 0; round < 2; ++round)
        for (int s = 0; s < 20; ++s)
            for (const char *c : {"C1", "C2"})
                rows.push_back(line("A", "g", c, ("S" + std::to_string(s)).c_str(), s));
    const Rows groups = goodsVSizeDetailGroupByItem(rows, "grp", "", "", {"quantity"});
    ASSERT_EQ(groups.size(), 1u);
    // The sizes 0 to 19 add up to 190; two rounds and two colours make 760.
    EXPECT_EQ(groups[0]["quantity"], 2 * 2 * 190);
    ASSERT_EQ(groups[0]["detail"].size(), 2u);
    for (const Row &colour : groups[0]["detail"]) {
        ASSERT_EQ(colour["detail"].size(), 20u);
        for (int s = 0; s < 20; ++s) {
            // Position s holding size s shows that the second round added to the entries of the
            // first and neither appended nor reordered any.
            EXPECT_EQ(colour["detail"][s]["size_id"], "S" + std::to_string(s));
            EXPECT_EQ(colour["detail"][s]["quantity"], 2 * s);
        }
    }
}

TEST(GoodsSizeGrouping, EmptyGroupFieldGivesOneGroupAndSumsAreExact)
{
    Rows rows;
    // Ten rows with ten different groups, which the empty group field ignores. Even rows are M, so
    // M comes first, and each of the two sizes gets five times 0.1.
    for (int i = 0; i < 10; ++i)
        rows.push_back(line(std::to_string(i), "g", "C", i % 2 ? "S" : "M", 0.1));
    rows.push_back(line("x", "g", "C", "L", "2")); // a number in text counts
    const Rows groups = goodsVSizeDetailGroupByItem(rows, "", "", "", {"quantity", "stock"});
    ASSERT_EQ(groups.size(), 1u);
    // 10 × 0.1 plus the "2" given as text.
    EXPECT_EQ(groups[0]["quantity"], 3);
    // No row has this field, yet a requested value is always present in the group, as 0.
    EXPECT_EQ(groups[0]["stock"], 0);
    const Row &sizes = groups[0]["detail"][0]["detail"];
    ASSERT_EQ(sizes.size(), 3u);
    EXPECT_EQ(sizes[0]["quantity"], 0.5);
    EXPECT_EQ(sizes[1]["quantity"], 0.5);
    EXPECT_EQ(sizes[2]["quantity"], 2);
    EXPECT_EQ(groups[0].size(), 3u); // detail, quantity, stock: no "" keys
    // No rows give no groups, not one empty group.
    EXPECT_TRUE(goodsVSizeDetailGroupByItem({}, "", "", "", {"quantity"}).empty());

    // Whole values whose sum leaves 64 bits do not wrap around.
    const json big = 4611686018427387904LL; // 2^62
    // Two of these already reach 2^63, one past the largest signed 64-bit value. Three make 3 ×
    // 2^62, which a double holds exactly, so the comparison needs no tolerance.
    const Rows bigRows = {line("A", "g", "C", "S", big), line("A", "g", "C", "S", big), line("A", "g", "C", "S", big)};
    const Row bigGroup = goodsVSizeDetailGroupByItem(bigRows, "grp", "", "", {"quantity"})[0];
    EXPECT_EQ(bigGroup["quantity"].get<double>(), 3 * 4611686018427387904.0);
    EXPECT_EQ(bigGroup["detail"][0]["detail"][0]["quantity"].get<double>(), 3 * 4611686018427387904.0);
}

TEST(GoodsSizeCells, TextsAndWidths)
{
    // One entry for each kind of body cell: a whole number loses its decimals, a fraction keeps
    // them, and a zero, an entry without a quantity and a size without an entry (XXL) all give a
    // single space.
    const Row entries = json::array({json{{"size_id", "S"}, {"quantity", 3.0}}, json{{"size_id", "M"}, {"quantity", 2.5}},
                                     json{{"size_id", "L"}, {"quantity", 0}}, json{{"size_id", "XL"}}});
    struct Case {
        const char *size;
        const char *text;
    } cases[] = {{"S", "3"}, {"M", "2.5"}, {"L", " "}, {"XL", " "}, {"XXL", " "}};
    for (const Case &c : cases)
        EXPECT_EQ(bodyCellText(entries, c.size, "quantity"), QString::fromUtf8(c.text)) << c.size;

    // The footer differs from the body: a zero total is written as 0, and a size missing from the
    // totals gives an empty text, not a space.
    const Row totals = json{{"S", 0}, {"M", 4.5}};
    EXPECT_EQ(footerCellText(totals, "S"), "0");
    EXPECT_EQ(footerCellText(totals, "M"), "4.5");
    EXPECT_EQ(footerCellText(totals, "L"), "");

    // Up to six sizes there are no fixed widths, even though widths for the outer columns were
    // passed in.
    EXPECT_FALSE(goodsSizeColumnWidths(sizesOf(6), {{0, 60}, {7, 60}}).has_value());
    // From seven on, the size columns 1 to 7 get 50 each and the given outer widths are kept. The
    // total column's index follows the number of sizes, hence 8 here and 7 above.
    const auto seven = goodsSizeColumnWidths(sizesOf(7), {{0, 60}, {8, 60}});
    ASSERT_TRUE(seven.has_value());
    ColumnWidths expected{{0, 60}, {8, 60}};
    for (int i = 1; i <= 7; ++i)
        expected[i] = 50;
    EXPECT_EQ(*seven, expected);
}

TEST(GoodsSizeRows, BuildersPutLeadingAndSizeCellsAndLeaveTheRestEmpty)
{
    // The middle size has no id. It must still take up a column, or M would move under the wrong
    // heading.
    const Row sizes = json::array({json{{"id", "S"}}, json::object(), json{{"id", "M"}}});
    // The size cells start at column 2, the last argument, so the three sizes fill columns 2 to 4.
    // Column 0 comes from the map, and columns 1 and 5 stay gaps.
    auto header = goodsTableHeaderRow(sizes, 6, {{0, plainCellText("颜色")}}, 2);
    GoodsSizeTable table(6, std::nullopt);
    table.addRow(header);
    // The map can fill a cell behind the sizes as well, here column 5.
    table.addRow(goodsTableBodyRow(json::array({json{{"size_id", "M"}, {"quantity", 7}}}), sizes, 6,
                                   {{5, plainCellText("9")}}, "quantity", 2));
    table.addRow(goodsTableFooterRow(json{{"S", 1}}, sizes, 6, {}, 2));
    ASSERT_EQ(header.size(), 6);
    EXPECT_TRUE(header[1].isGap());
    // A gap reads as "", while a body cell for a size without stock reads as " ", which tells the
    // two apart in the second row.
    const QStringList expected[] = {{"颜色", "", "S", "", "M", ""}, {"", "", " ", " ", "7", "9"}, {"", "", "1", "", "", ""}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(table.cellText(r, c), expected[r][c]) << r << "," << c;
}

TEST(GoodsSizeRows, BodyAndHeaderBackgroundsFollowTheDarkening)
{
    auto row = goodsTableHeaderRow(sizesOf(1), 2, {}, 1, QColor("#123456"));
    // No colour is passed, so the body takes its background from the current theme's card colour;
    // the header above was given its own.
    auto body = goodsTableBodyRow(Row::array(), sizesOf(1), 2, {}, "quantity", 1);
    ASSERT_TRUE(row[1].boxed);
    EXPECT_EQ(row[1].background, QColor("#123456"));
    ASSERT_TRUE(body[1].boxed);
    EXPECT_EQ(body[1].background, ColorUtil::darken(ThemeUtil::currentThemeData().cardColor, 5));
    // The box holds its text 5 px below its top and above its bottom.
    GoodsSizeTable table(2, std::nullopt);
    table.addRow(row);
    table.resize(200, table.sizeHint().height());
    // Measured with the table's own font, so the expected heights hold whatever font the machine
    // has.
    const int textHeight = table.fontMetrics().boundingRect(0, 0, 2000, 2000, 0, QStringLiteral("S0")).height();
    EXPECT_EQ(table.cellRect(0, 1).height(), textHeight + 10);
    // 10 px belong to the box, 5 above and 5 below the text; the other 10 are added by the table
    // around its only row.
    EXPECT_EQ(table.sizeHint().height(), textHeight + 10 + 10);
}

TEST(GoodsSizeTableViews, PaintsBoxesAndTextsInTheirCellsAndNothingInGaps)
{
    // A gap, a box whose long text must shrink and be cut, a box with "S0"; all on a known colour.
    GoodsSizeTable table(3, std::nullopt);
    const QColor bg("#123456");
    const QString longName = QStringLiteral("一个很长很长很长很长很长很长的颜色名称");
    table.addRow({TableCell(), cellBox(autoCellText(longName), bg, 0), cellBox(plainCellText("S0"), bg, 0)});
    // Without fixed widths the three columns share the 240 px, 80 each, which the two assertions
    // on the rectangles rely on.
    table.resize(240, table.sizeHint().height());
    QImage image(table.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // DrawChildren alone leaves out the window background that render paints by default. With it,
    // the gap would be filled and could not be told from a painted cell.
    table.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const QRect gap = table.cellRect(0, 0);
    const QRect longText = table.cellRect(0, 1);
    const QRect s0 = table.cellRect(0, 2);
    ASSERT_EQ(gap.width(), 80);
    ASSERT_EQ(s0.left(), 160);
    // Counts the pixels that differ from the box colour, so the blended edges of letters count as
    // text too.
    auto inked = [&image, bg](const QRect &r) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += QColor::fromRgba(image.pixel(x, y)) != bg ? 1 : 0;
        return n;
    };
    // The gap is left as it was (the long text does not spill into it); the boxes are filled to
    // their edges.
    for (int y = gap.top(); y <= gap.bottom(); ++y)
        for (int x = gap.left(); x <= gap.right(); ++x)
            ASSERT_EQ(image.pixel(x, y), qRgba(0, 0, 0, 0)) << x << "," << y;
    for (const QRect &box : {longText, s0}) {
        EXPECT_EQ(QColor::fromRgba(image.pixel(box.topLeft())), bg);
        EXPECT_EQ(QColor::fromRgba(image.pixel(box.bottomRight())), bg);
        // Text inside, and nothing in the 5 px above and below it.
        EXPECT_GT(inked(box.adjusted(0, 5, 0, -5)), 0);
        EXPECT_EQ(inked(QRect(box.left(), box.top(), box.width(), 5)), 0);
        // QRect::bottom() is the last row inside the rectangle, so bottom() - 4 with a height of 5
        // covers exactly the lowest five rows.
        EXPECT_EQ(inked(QRect(box.left(), box.bottom() - 4, box.width(), 5)), 0);
    }
    // Nor into its right neighbour, whose short text stands in its middle.
    EXPECT_EQ(inked(QRect(s0.left(), s0.top(), 20, s0.height())), 0);
    // Shrinking and cutting affect the painting only; the cell still reports its full text.
    EXPECT_EQ(table.cellText(0, 1), longName);
}

TEST(GoodsSizeTableViews, SizesAsColumnsSumsPerColourPerSizeAndOverall)
{
    for (int n : {6, 7}) {
        Row sizes = sizesOf(n);
        // Red has 2 and 1.5, blue only a zero, and no colour has S2 or above, so one table shows a
        // sum, a zero and sizes without data.
        const Row colours = json::array(
            {json{{"color_name", "红"}, {"detail", json::array({json{{"size_id", "S0"}, {"quantity", 2}},
                                                                json{{"size_id", "S1"}, {"quantity", 1.5}}})}},
             json{{"color_name", "蓝"}, {"detail", json::array({json{{"size_id", "S0"}, {"quantity", 0}}})}}});
        GoodsHSizeDataTableWidget t(sizes, colours, "quantity");
        SCOPED_TRACE(n);
        // The colour column in front and the total column behind the sizes. The four rows are
        // header, red, blue and footer.
        EXPECT_EQ(t.columnCount(), n + 2);
        EXPECT_EQ(t.rowCount(), 4);
        EXPECT_EQ(t.hasFixedWidths(), n == 7);
        EXPECT_EQ(t.cellText(0, 0), "颜色");
        EXPECT_EQ(t.cellText(0, n + 1), "合计");
        EXPECT_EQ(t.cellText(1, 1), "2");
        EXPECT_EQ(t.cellText(1, 2), "1.5");
        EXPECT_EQ(t.cellText(1, n + 1), "3.5");
        // Blue's zero is blank in its size cell, but its row total on the next line is written as
        // 0.
        EXPECT_EQ(t.cellText(2, 1), " ");
        EXPECT_EQ(t.cellText(2, n + 1), "0");
        EXPECT_EQ(t.cellText(3, 1), "2");   // S0 over both colours
        EXPECT_EQ(t.cellText(3, 3), "");    // a size no colour has
        EXPECT_EQ(t.cellText(3, n + 1), "3.5");
        if (n == 7) {
            t.adjustSize();
            // 60 for the colour, 350 for the sizes and 60 for the total: 470.
            EXPECT_EQ(t.width(), 60 + 7 * 50 + 60);
        }
    }
}

TEST(GoodsSizeTableViews, OneRowPerSizeAndOneColour)
{
    const Row colours = json::array(
        {json{{"color_name", "红"}, {"detail", json::array({json{{"size_id", "S"}, {"quantity", 0}},
                                                            json{{"size_id", "M"}, {"quantity", 2.5}}})}}});
    GoodsVSizeDataTableWidget v(colours, "quantity");
    // Header, one row for each of the two sizes, and the footer.
    ASSERT_EQ(v.rowCount(), 4);
    EXPECT_EQ(QStringList({v.cellText(0, 0), v.cellText(0, 1), v.cellText(0, 2)}), QStringList({"颜色", "尺码", "数量"}));
    // A view of another value heads its column with that value's label.
    GoodsVSizeDataTableWidget stock(colours, "quantity", QStringLiteral("库存"));
    EXPECT_EQ(stock.cellText(0, 2), "库存");
    EXPECT_EQ(stock.cellText(2, 2), "2.5");
    // Unlike the table with sizes as columns, this one writes a zero quantity as 0.
    EXPECT_EQ(QStringList({v.cellText(1, 0), v.cellText(1, 1), v.cellText(1, 2)}), QStringList({"红", "S", "0"}));
    EXPECT_EQ(QStringList({v.cellText(3, 0), v.cellText(3, 1), v.cellText(3, 2)}), QStringList({"合计", "", "2.5"}));

    // Without colours only header and footer remain, and the total is 0 instead of blank.
    GoodsVSizeDataTableWidget empty(Row::array(), "quantity");
    ASSERT_EQ(empty.rowCount(), 2);
    EXPECT_EQ(empty.cellText(1, 2), "0");

    // This table takes a single colour object, not a list. It has no footer, the colour's name
    // stands in the header's corner, and a zero is blank again.
    GoodsHSizeDataGroupByColorTableWidget one(json::array({json{{"id", "S"}}, json{{"id", "M"}}}), colours[0], "quantity");
    ASSERT_EQ(one.rowCount(), 2);
    EXPECT_EQ(QStringList({one.cellText(0, 0), one.cellText(0, 1), one.cellText(0, 2)}), QStringList({"红", "S", "M"}));
    EXPECT_EQ(QStringList({one.cellText(1, 0), one.cellText(1, 1), one.cellText(1, 2)}), QStringList({"数量", " ", "2.5"}));
}
