// The layout model: titles never overlap, labels reach every row, scales cover the data, touch
// finds what is under the pointer, and successive charts blend.
#include "utils/chart/chart_data.h"
#include "utils/chart/chart_fill.h"
#include "utils/chart/chart_layout.h"

#include <QFontDatabase>
#include <gtest/gtest.h>
#include "common/json_text.h"

using testsupport::jsonRow;

using namespace chart;

namespace {


// Runs chart data through the layout without a window and checks the geometry that comes out:
// label boxes, plot area, bars, slices and drawing operations. Most tests take the whole path,
// from rows through filling and reading to layout; others write the chart data by hand to get
// round numbers. Touch is tested in two steps, as a hit test on a finished layout and as a second
// layout that is given the touched bar. Blending works on the read data, before any layout.
LayoutInput input(double w, double h)
{
    LayoutInput in;
    in.size = QSizeF(w, h);
    // The font database needs a running QGuiApplication. The system font differs between machines,
    // so the title tests compare boxes with one another and expect no exact text widths.
    in.theme = ChartTheme::light(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    return in;
}

// Rows of a running total labelled "第N行".
Rows labelledRows(int n)
{
    Rows rows;
    for (int i = 1; i <= n; ++i) {
        Row r = Row::object();
        r["label"] = QStringLiteral("第%1行").arg(i).toStdString();
        // Scatters the values between 0 and 100 but gives the same ones each run. The first five
        // are 37, 74, 10, 47 and 84, and tests below rely on them.
        r["v"] = (i * 37) % 101;
        rows.push_back(r);
    }
    return rows;
}

void expectNoOverlap(const std::vector<AxisLabel> &labels, const char *axis)
{
    // Compares every pair, not just neighbours. Hidden labels are skipped, since their boxes may
    // lie anywhere.
    for (size_t i = 0; i < labels.size(); ++i) {
        if (!labels[i].shown)
            continue;
        EXPECT_FALSE(labels[i].text.isEmpty()) << axis;
        for (size_t j = i + 1; j < labels.size(); ++j) {
            if (!labels[j].shown)
                continue;
            // Boxes that merely share an edge do not count as intersecting in Qt.
            EXPECT_FALSE(labels[i].box.intersects(labels[j].box))
                << axis << ": " << labels[i].text.toStdString() << " over " << labels[j].text.toStdString();
        }
    }
}

int shownCount(const std::vector<AxisLabel> &labels)
{
    return int(std::count_if(labels.begin(), labels.end(), [](const AxisLabel &l) { return l.shown; }));
}

} // namespace

TEST(ChartLayout, TitlesNeverOverlapAtAnySize)
{
    const Row config = jsonRow(R"({"type": "line", "axisFieldMap": {"x": "label", "y": "v"}})");
    // Filling and reading happen once per row count, and the result is then laid out at each size.
    for (int rows : {3, 12, 40, 250, 5000}) {
        const Row data = fillLineChart(labelledRows(rows), config);
        const LineChartData d = readLineChart(data, readContext(config, -1));
        for (QSizeF size : {QSizeF(180, 120), QSizeF(420, 260), QSizeF(1280, 720)}) {
            const ChartLayout l = layoutLineChart(d, input(size.width(), size.height()));
            SCOPED_TRACE(testing::Message() << rows << " rows at " << size.width() << "x" << size.height());
            expectNoOverlap(l.left, "left");
            expectNoOverlap(l.bottom, "bottom");
            // Without these lower bounds a layout that hid all its titles would pass the overlap
            // check.
            EXPECT_GE(shownCount(l.left), 2);
            EXPECT_GE(shownCount(l.bottom), 1);
            // Labels stay inside the chart's box.
            for (const AxisLabel &a : l.bottom) {
                if (!a.shown)
                    continue;
                EXPECT_TRUE(l.bounds.contains(a.box)) << a.text.toStdString();
            }
        }
    }
}

TEST(ChartLayout, BottomLabelsReachRowsFromAThousandOn)
{
    const Row config = jsonRow(R"({"type": "line", "axisFieldMap": {"x": "label", "y": "v"}})");
    const Row data = fillLineChart(labelledRows(5000), config);
    const LineChartData d = readLineChart(data, readContext(config, -1));
    const ChartLayout l = layoutLineChart(d, input(900, 300));
    int beyondThousand = 0;
    for (const AxisLabel &a : l.bottom) {
        // Only values from 1000 on matter here: a key in the compact form, such as "2K", would
        // find nothing in a label map keyed "2000".
        if (!a.shown || a.value < 1000)
            continue;
        ++beyondThousand;
        EXPECT_EQ(a.text, QStringLiteral("第%1行").arg(int(a.value)));
    }
    // Keeps the loop from passing without having checked a single label.
    EXPECT_GE(beyondThousand, 3);
}

TEST(ChartLayout, DefaultTitlesShowNumbersAndLabels)
{
    const Row config = jsonRow(R"({"type": "bar", "axisFieldMap": {"x": "label", "y": "v"}})");
    Rows rows = labelledRows(4);
    const Row data = fillBarChart(rows, config);
    const BarChartData d = readBarChart(data, readContext(config, -1));
    const ChartLayout l = layoutBarChart(d, input(400, 240));
    // Asserted, because the loop indexes the labels; unlike the line chart's many rows, four
    // groups all keep their title.
    ASSERT_EQ(l.bottom.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(l.bottom[i].shown);
        EXPECT_EQ(l.bottom[i].text, QStringLiteral("第%1行").arg(i + 1));
        // Under its group.
        EXPECT_NEAR(l.bottom[i].box.center().x(), l.groupBoxes[i].center().x(), 0.01);
    }
    // The value axis starts at 0 and covers the largest bar; its titles are the numbers.
    EXPECT_EQ(l.minY, 0);
    // 74 is the second row's value, the largest of 37, 74, 10 and 47.
    EXPECT_GE(l.maxY, 74);
    ASSERT_FALSE(l.left.empty());
    EXPECT_EQ(l.left.front().text, "0");
    // Left titles sit right-aligned in the reserved 32 pixels, 5 away from the plot.
    EXPECT_EQ(l.plot.left(), 32);
}

TEST(ChartLayout, GroupsFollowTheAlignment)
{
    BarChartData d;
    for (int i = 0; i < 3; ++i) {
        BarGroup g;
        g.x = i;
        Rod r;
        r.toY = 1;
        r.width = 10;
        g.rods.push_back(r);
        d.groups.push_back(g);
    }
    // Hidden titles reserve no room, so the groups spread over the full 340 pixels.
    d.titles = readTitles(jsonRow(R"({"show": false})"), ChartKind::Bar);
    // Three groups of one 10-pixel rod take 30 of 340 pixels and leave 310. Spaced evenly that
    // makes four gaps of 77.5, so the first centre is 77.5 + 5 = 82.5. Packed groups take 30 + 2 ×
    // 16 = 62 pixels: centred they begin at 139, with the first centre at 144, and at the end they
    // begin at 278, with it at 283.
    const struct {
        BarAlignment alignment;
        double centres[3];
    } cases[] = {
        {BarAlignment::SpaceEvenly, {82.5, 170, 257.5}}, // free 310 → gaps of 77.5
        {BarAlignment::SpaceBetween, {5, 170, 335}},
        {BarAlignment::SpaceAround, {56.67, 170, 283.33}}, // gaps of 103.33, half at the ends
        {BarAlignment::Start, {5, 31, 57}},              // groupsSpace 16
        {BarAlignment::End, {283, 309, 335}},
        {BarAlignment::Center, {144, 170, 196}},
    };
    for (const auto &c : cases) {
        d.alignment = c.alignment;
        const ChartLayout l = layoutBarChart(d, input(340, 100));
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(l.groupBoxes[i].center().x(), c.centres[i], 0.01) << int(c.alignment) << " #" << i;
    }
}

TEST(ChartLayout, PieSectionsAndTouch)
{
    const Row data = jsonRow(R"({"sections": [{"value": 1, "radius": 50}, {"value": 3, "radius": 50}, {"value": 0}],
        "centerSpaceRadius": 20, "sectionsSpace": 0})");
    const PieChartData p = readPieChart(data, readContext(jsonRow(R"({"type": "pie"})"), -1));
    const ChartLayout l = layoutPieChart(p, input(300, 300));
    ASSERT_EQ(l.sections.size(), 3u);
    // The values sum to 4, so 1 takes 90 degrees and 3 takes the remaining 270.
    EXPECT_NEAR(l.sections[0].sweepDegrees, 90, 1e-9);
    EXPECT_NEAR(l.sections[1].startDegrees, 90, 1e-9);
    EXPECT_FALSE(l.sections[2].drawn); // value 0
    const QPointF c(150, 150);
    // Screen y grows downwards, so an offset of (40, 10) lies about 14 degrees clockwise from
    // three o'clock. Its distance of about 41 is within the ring from 20 to 20 + 50 = 70; the last
    // two points miss that ring on either side.
    EXPECT_EQ(pieSectionAt(l, c + QPointF(40, 10)), 0);   // clockwise from three o'clock: first quarter
    EXPECT_EQ(pieSectionAt(l, c + QPointF(-40, 0)), 1);
    EXPECT_EQ(pieSectionAt(l, c + QPointF(0, -40)), 1);
    EXPECT_EQ(pieSectionAt(l, c + QPointF(5, 5)), -1);    // in the empty centre
    EXPECT_EQ(pieSectionAt(l, c + QPointF(75, 0)), -1);   // outside
    // Without a centre radius the pie fills the view's shorter side.
    PieChartData q = p;
    q.centerSpaceRadius.reset();
    const ChartLayout m = layoutPieChart(q, input(300, 200));
    // Half the shorter side is 100, and the section radius of 50 is taken off it.
    EXPECT_NEAR(m.pieCenterRadius, 50, 1e-9);
}

TEST(ChartLayout, BarAndLineTouch)
{
    const Row config = jsonRow(R"({"type": "bar", "axisFieldMap": {"y": "v"}, "data": {"barTouchData": {}}})");
    Rows rows = labelledRows(5);
    BarChartData b = readBarChart(fillBarChart(rows, config), readContext(config, -1));
    ChartLayout l = layoutBarChart(b, input(400, 300));
    // Boxes are indexed by group and then by rod; the third row's value is 10.
    const QRectF third = l.rodBoxes[2][0];
    EXPECT_EQ(barRodAt(l, b, third.center()), std::make_pair(2, 0));
    EXPECT_EQ(barRodAt(l, b, third.topLeft() + QPointF(-3, 0)), std::make_pair(2, 0)); // 4 pixels of extra touch area
    EXPECT_EQ(barRodAt(l, b, QPointF(third.center().x(), third.top() - 30)), std::make_pair(-1, -1));
    // The bar under the pointer gets its tooltip: its value as the shortest real.
    LayoutInput in = input(400, 300);
    in.interaction.barGroup = 2;
    in.interaction.barRod = 0;
    // The touched bar is an input of the layout, so the tooltip comes out as ordinary drawing
    // operations and needs a new layout.
    const ChartLayout touched = layoutBarChart(b, in);
    bool tooltip = false;
    for (const DrawOp &op : touched.ops)
        if (auto *t = std::get_if<TextOp>(&op); t && t->text == "10.0")
            tooltip = true;
    EXPECT_TRUE(tooltip);

    // Both series draw the same field and lie on top of each other, so one touch has to find a
    // spot in each.
    const Row lineConfig = jsonRow(R"({"type": "line", "axisFieldMap": {"yFields": ["v", "v"]}, "data": {"lineBarsData": [{}, {}]}})");
    LineChartData d = readLineChart(fillLineChart(rows, lineConfig), readContext(lineConfig, -1));
    l = layoutLineChart(d, input(400, 300));
    const QPointF second = l.seriesPixels[0][1];
    // Only the horizontal distance counts: 6 pixels is within the threshold, and 80 pixels below
    // the spot makes no difference.
    auto spots = lineSpotsAt(l, d, second + QPointF(6, 80));
    EXPECT_EQ(spots, (std::vector<std::pair<int, int>>{{0, 1}, {1, 1}}));
    EXPECT_TRUE(lineSpotsAt(l, d, second + QPointF(40, 0)).empty()); // beyond the 10-pixel threshold
}

TEST(ChartLayout, ChangesBlendLinearly)
{
    const Row a = jsonRow(R"({"lineBarsData": [{"spots": [{"x": 1, "y": 0}, {"x": 2, "y": 10}]}]})");
    const Row b = jsonRow(R"({"lineBarsData": [{"spots": [{"x": 1, "y": 10}, {"x": 2, "y": 30}], "color": "#ff0000"}]})");
    const ReadContext ctx = readContext(jsonRow(R"({"type": "line"})"), -1);
    const LineChartData mid = lerp(readLineChart(a, ctx), readLineChart(b, ctx), 0.5);
    EXPECT_EQ(mid.series[0].spots[0].y(), 5);
    EXPECT_EQ(mid.series[0].spots[1].y(), 20);
    // Neither chart sets its limits, so they come from the spots, 0 to 10 and 10 to 30, and blend
    // halfway to 5 and 20.
    EXPECT_EQ(*mid.minY, 5);
    EXPECT_EQ(*mid.maxY, 20);
    const PieChartData p = lerp(readPieChart(jsonRow(R"({"sections": [{"value": 2, "radius": 40}]})"), ctx),
                                readPieChart(jsonRow(R"({"sections": [{"value": 4, "radius": 60}, {"value": 1}]})"), ctx), 0.25);
    // A quarter of the way: 2 + 0.25 × 2 = 2.5, and the radius is 40 + 0.25 × 20 = 45. The section
    // that only the target chart has is already there.
    EXPECT_EQ(p.sections[0].value, 2.5);
    EXPECT_EQ(p.sections[0].radius, 45);
    EXPECT_EQ(p.sections.size(), 2u);
}

TEST(ChartLayout, GridChecksAndBandsAndMarkers)
{
    const ReadContext ctx = readContext(jsonRow(R"({"type": "line"})"), -1);
    const Row base = jsonRow(R"({"lineBarsData": [{"spots": [{"x": 0, "y": 0}, {"x": 10, "y": 100}]}], "titlesData": {"show": false},
        "borderData": {"show": false}})");
    // Counts grid lines by their pen width of 0.4, so the count depends on that width staying the
    // grid's own. Titles and border are switched off in the base data.
    auto gridLines = [&](const Row &grid) {
        Row data = base;
        data["gridData"] = grid;
        const ChartLayout l = layoutLineChart(readLineChart(data, ctx), input(400, 400));
        int count = 0;
        for (const DrawOp &op : l.ops)
            if (auto *lines = std::get_if<LinesOp>(&op); lines && lines->pen.widthF() == 0.4)
                count += int(lines->lines.size());
        return count;
    };
    const int all = gridLines(jsonRow(R"({"show": true})"));
    EXPECT_GT(all, 4);
    EXPECT_EQ(gridLines(jsonRow(R"({"checkToShowHorizontalLine": {"show": false}, "checkToShowVerticalLine": {"show": false}})")), 0);
    // A check that allows the lines changes nothing compared with no check at all.
    EXPECT_EQ(gridLines(jsonRow(R"({"checkToShowHorizontalLine": {"show": true}, "drawVerticalLine": false})")),
              gridLines(jsonRow(R"({"drawVerticalLine": false})")));
    EXPECT_EQ(gridLines(jsonRow(R"({"horizontalInterval": 50, "verticalInterval": 5})")), 2); // 50 and 5: the ends are the border
    EXPECT_EQ(gridLines(jsonRow(R"({"show": false})")), 0);

    Row data = base;
    data["extraLinesData"] = jsonRow(R"({"horizontalLines": [{"y": 50, "label": {"show": true}}]})");
    const ChartLayout l = layoutLineChart(readLineChart(data, ctx), input(400, 400));
    bool label = false;
    for (const DrawOp &op : l.ops)
        if (auto *t = std::get_if<TextOp>(&op); t && t->text == "50.0") {
            // The label is the line's value as a shortest real, hence "50.0" and not "50".
            label = true;
            // Top left of the line by default: above it, at the left.
            EXPECT_LT(t->rect.bottom(), l.toPixel(0, 50).y());
            EXPECT_LT(t->rect.left(), l.plot.center().x());
        }
    EXPECT_TRUE(label);
}
