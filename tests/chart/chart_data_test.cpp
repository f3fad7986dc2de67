// Reading filled chart data: axis titles laid over the defaults, title texts, sections, bars,
// touch and tooltip settings, and configurations that break the format.
#include "utils/chart/chart_data.h"
#include "utils/chart/chart_fill.h"
#include "utils/chart/chart_layout.h"

#include <gtest/gtest.h>
#include "common/json_text.h"

using testsupport::jsonRow;

using namespace chart;

namespace {


ReadContext ctxOf(const char *type, int touched = -1)
{
    Row config = Row::object();
    config["type"] = type;
    return readContext(config, touched);
}

} // namespace

TEST(ChartTitles, OnlyBottomTitlesConfigured)
{
    const Titles t = readTitles(jsonRow(R"({"bottomTitles": {"sideTitles": {"showTitles": true}}})"), ChartKind::Line);
    // The bottom axis gets the default title view; the others the chart library's number titles.
    EXPECT_TRUE(t.bottom.side.show);
    EXPECT_EQ(t.bottom.side.view.kind, TitleView::Kind::AutoSizeText);
    EXPECT_EQ(t.bottom.side.view.valueField, "text");
    EXPECT_EQ(t.bottom.side.view.padding.top(), 5.0);
    for (const AxisTitles *a : {&t.left, &t.top, &t.right}) {
        EXPECT_TRUE(a->side.show);
        EXPECT_EQ(a->side.view.kind, TitleView::Kind::Default);
    }
    EXPECT_EQ(t.left.side.reservedSize, 44);
    EXPECT_EQ(t.top.side.reservedSize, 30);
    // Bar charts have no top titles by default.
    const Titles b = readTitles(jsonRow(R"({"bottomTitles": {"sideTitles": {"showTitles": true}}})"), ChartKind::Bar);
    EXPECT_FALSE(b.top.side.show);
    EXPECT_TRUE(b.right.side.show);
}

TEST(ChartTitles, DefaultTitleViewWinsOnLeftAndBottomOnly)
{
    const Row titles = jsonRow(R"({
        "bottomTitles": {"sideTitles": {"getTitlesWidget": {"widget": "SideTitleWidget", "style": {"color": "#ff0000", "fontSize": 9}, "valueMap": {"1": "a"}}}},
        "topTitles": {"sideTitles": {"showTitles": true, "getTitlesWidget": {"widget": "SideTitleWidget", "style": {"color": "#ff0000"}, "angle": 45.0}}}})");
    const Titles t = readTitles(titles, ChartKind::Line);
    EXPECT_EQ(t.bottom.side.view.kind, TitleView::Kind::AutoSizeText);
    ASSERT_TRUE(t.bottom.side.view.style);
    EXPECT_EQ(*t.bottom.side.view.style->color, QColor(Qt::red));
    EXPECT_EQ(t.bottom.side.view.valueMap, jsonRow(R"({"1": "a"})"));
    EXPECT_TRUE(t.bottom.side.show); // from the default side titles
    EXPECT_EQ(t.top.side.view.kind, TitleView::Kind::SideTitle);
    EXPECT_EQ(t.top.side.view.angle, 45.0);
    // The merged JSON shows which keys won.
    const Row merged = mergedAxisTitles(titles, "bottomTitles", ChartKind::Line);
    EXPECT_EQ(merged["sideTitles"]["getTitlesWidget"]["widget"], "AutoSizeText");
    EXPECT_EQ(merged["sideTitles"]["getTitlesWidget"]["maxFontSize"], 14.0);
}

TEST(ChartTitles, LeftTitlesWithoutSideTitlesKeepTheDefaults)
{
    const Titles t = readTitles(jsonRow(R"({"leftTitles": {"axisNameSize": 20, "axisNameWidget": {"text": "金额"}}})"), ChartKind::Bar);
    EXPECT_TRUE(t.left.side.show);
    EXPECT_EQ(t.left.side.reservedSize, 32.0);
    EXPECT_EQ(t.left.side.view.kind, TitleView::Kind::AutoSizeText);
    ASSERT_TRUE(t.left.name);
    EXPECT_EQ(t.left.name->text, "金额");
    EXPECT_EQ(t.left.nameSize, 20);
    // Pie charts lay nothing under configured titles.
    const Titles p = readTitles(jsonRow(R"({"leftTitles": {"sideTitles": {"reservedSize": 10}}})"), ChartKind::Pie);
    EXPECT_FALSE(p.left.side.show);
    EXPECT_EQ(p.left.side.reservedSize, 10);
}

TEST(ChartTitles, TitleTextsFindTheirLabelsByValue)
{
    TitleView v;
    v.kind = TitleView::Kind::AutoSizeText;
    v.valueField = "text";
    v.valueMap = jsonRow(R"({"1": "一月", "2": "二月", "999": "第999行", "1000": "第1000行", "12000": "第12000行", "2.5K": "旧键"})");
    const struct {
        double value;
        const char *text;
    } cases[] = {
        {1, "一月"}, {2, "二月"}, {999, "第999行"},
        {1000, "第1000行"},   // written as "1K" on the axis, found by its value
        {12000, "第12000行"},
        {2500, "旧键"},       // a map keyed by the axis text still works
        {1.5, ""},            // between two rows: no label
        {3, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(titleText(v, c.value), QString::fromUtf8(c.text)) << c.value;
    // Without a value field the map does nothing; without a map the value shows.
    v.valueField.clear();
    EXPECT_EQ(titleText(v, 1500), "1.5K");
    v.valueField = "text";
    v.valueMap = Row::object();
    EXPECT_EQ(titleText(v, 1500), "1.5K");
    // The chart library's default title ignores both.
    v.kind = TitleView::Kind::Default;
    v.valueMap = jsonRow(R"({"1": "一月"})");
    EXPECT_EQ(titleText(v, 1), "1");
}

TEST(ChartSections, DefaultsAndTouch)
{
    const Row data = jsonRow(R"({"sections": [
        {},
        {"value": 0, "radius": 50, "borderSide": {"color": "#ff8000"}},
        {"value": 3, "title": 12.0, "color": "nonsense"},
        {"value": 4, "radius": 50, "borderSide": {"color": "#ff8000", "width": 1}}]})");
    PieChartData p = readPieChart(data, ctxOf("pie"));
    ASSERT_EQ(p.sections.size(), 4u);
    EXPECT_EQ(p.sections[0].value, 10);
    EXPECT_EQ(p.sections[0].radius, 40);
    EXPECT_EQ(p.sections[0].color, palette::cyan);
    EXPECT_EQ(p.sections[0].title, "");
    EXPECT_EQ(p.sections[1].title, "0");
    EXPECT_EQ(p.sections[2].title, "12.0");
    EXPECT_EQ(p.sections[2].color, palette::cyan); // a colour that does not read counts as absent
    EXPECT_FALSE(p.reportsTouches);
    EXPECT_FALSE(p.border.show);

    // Touched with a radius: 10 larger and a darker, 2-pixel border.
    p = readPieChart(data, ctxOf("pie", 3));
    EXPECT_EQ(p.sections[3].radius, 60);
    ASSERT_TRUE(p.sections[3].border);
    EXPECT_EQ(p.sections[3].border->color, QColor(0x99, 0x4d, 0x00));
    EXPECT_EQ(p.sections[3].border->width, 2);
    // Touched without a radius: unchanged.
    p = readPieChart(data, ctxOf("pie", 0));
    EXPECT_EQ(p.sections[0].radius, 40);
    EXPECT_FALSE(p.sections[0].border);

    // The view's default pie data: touches reported, a frame on all four sides.
    p = readPieChart(defaultPieData(), ctxOf("pie"));
    EXPECT_TRUE(p.reportsTouches);
    EXPECT_TRUE(p.border.show);
    ASSERT_TRUE(p.border.left);
    EXPECT_EQ(p.border.left->color, QColor(Qt::black));
    EXPECT_EQ(*p.centerSpaceRadius, 0);
    EXPECT_EQ(p.sectionsSpace, 1);
}

TEST(ChartSections, TopLevelTitleStyleServesSectionsWithoutOne)
{
    Row config = jsonRow(R"({"type": "pie", "titleStyle": {"fontSize": 20, "color": "#0000ff"}})");
    const PieChartData p = readPieChart(jsonRow(R"({"sections": [{"value": 1}, {"value": 2, "titleStyle": {"fontSize": 9}}]})"),
                                        readContext(config, -1));
    EXPECT_EQ(*p.sections[0].titleStyle->fontSize, 20);
    EXPECT_EQ(*p.sections[1].titleStyle->fontSize, 9);
    EXPECT_FALSE(p.sections[1].titleStyle->color);
}

TEST(ChartBars, RodsGroupsAndTooltips)
{
    const Row data = jsonRow(R"({"barGroups": [{"x": 1.7, "barRods": [
        {"toY": 5, "width": 10, "borderRadius": 8, "gradient": {"type": "LinearGradient", "colors": ["#00ff00", "#0000ff"]},
         "backDrawRodData": {"toY": 9, "show": true}, "rodStackItems": [{"fromY": 0, "toY": 2, "color": "#ff0000"}]}]}],
        "alignment": "nonsense",
        "barTouchData": {"touchTooltipData": {"direction": "left", "tooltipBgColor": "#ffffff"}, "touchExtraThreshold": {"all": 2}}})");
    const BarChartData b = readBarChart(data, ctxOf("bar"));
    ASSERT_EQ(b.groups.size(), 1u);
    EXPECT_EQ(b.groups[0].x, 1);
    EXPECT_EQ(b.alignment, BarAlignment::SpaceEvenly);
    const Rod &rod = b.groups[0].rods[0];
    EXPECT_EQ(rod.mainColor(), QColor(Qt::green)); // the first gradient colour
    EXPECT_TRUE(rod.back->show);
    EXPECT_EQ(rod.stack.size(), 1u);
    EXPECT_TRUE(b.touch.configured);
    EXPECT_EQ(b.touch.tooltip.direction, BarTooltip::Direction::Auto); // "left" counts as absent
    EXPECT_EQ(b.touch.tooltip.background, QColor(Qt::white));
    EXPECT_EQ(b.touch.tooltip.radius, 4);
    EXPECT_EQ(b.touch.extraThreshold, QMarginsF(2, 2, 2, 2));

    // Corners of 8 on a bar 10 wide are drawn with 5; the layout shows it in the bar's outline.
    LayoutInput in;
    in.size = QSizeF(200, 200);
    in.theme = ChartTheme::light(QFont());
    const ChartLayout l = layoutBarChart(b, in);
    const QRectF box = l.rodBoxes[0][0];
    EXPECT_NEAR(box.width(), 10, 1e-9);
    // The range reaches 0 and the shown background bar.
    EXPECT_EQ(l.minY, 0);
    EXPECT_EQ(l.maxY, 9);
    bool sawRounded = false;
    for (const DrawOp &op : l.ops) {
        if (auto *p = std::get_if<PathOp>(&op); p && p->path.boundingRect() == box) {
            // A point 5 in from the top-left corner lies inside the rounding, one 1 in does not.
            EXPECT_FALSE(p->path.contains(box.topLeft() + QPointF(0.6, 0.6)));
            EXPECT_TRUE(p->path.contains(box.topLeft() + QPointF(5, 0.6)));
            sawRounded = true;
        }
    }
    EXPECT_TRUE(sawRounded);
}

TEST(ChartLines, SeriesAndDecorations)
{
    const Row data = jsonRow(R"({"lineBarsData": [{"spots": [{"x": 1, "y": 2}, {"x": 2, "y": null}], "gradient": {"type": "SweepGradient", "colors": ["#ff0000"]},
            "dotData": {"show": false}, "isStepLineChart": true, "lineChartStepData": {"stepDirection": 0}, "dashArray": [4, 2.9]}],
        "betweenBarsData": [{"fromIndex": 0, "toIndex": 0}],
        "extraLinesData": {"verticalLines": [{"x": 1.5, "label": {"show": true}}]},
        "clipData": {"top": true}, "lineTouchData": {"touchSpotThreshold": 20},
        "gridData": {"checkToShowHorizontalLine": {"valueMap": {"1": true}}},
        "rangeAnnotations": {"horizontalRangeAnnotations": [{"y1": 1.0, "y2": 2.0}], "verticalRangeAnnotations": []}})");
    const LineChartData d = readLineChart(data, ctxOf("line"));
    ASSERT_EQ(d.series.size(), 1u);
    EXPECT_TRUE(std::isnan(d.series[0].spots[1].y()));
    EXPECT_EQ(d.series[0].mainColor(), QColor(Qt::red));
    EXPECT_FALSE(d.series[0].showDots);
    EXPECT_EQ(d.series[0].stepDirection, 0);
    EXPECT_EQ(d.series[0].dashArray, (std::vector<int>{4, 2}));
    EXPECT_TRUE(d.clip.top);
    EXPECT_FALSE(d.clip.bottom);
    EXPECT_TRUE(d.touch.configured);
    EXPECT_EQ(d.touch.threshold, 20);
    // A check object without "show" hides the lines; "valueMap" alone decides nothing.
    ASSERT_TRUE(d.grid.horizontalCheck);
    EXPECT_FALSE(*d.grid.horizontalCheck);
    // A vertical marker's label defaults to black, 14, bold.
    ASSERT_TRUE(d.extraLines);
    EXPECT_EQ(*d.extraLines->vertical[0].label.style->fontSize, 14);
    EXPECT_EQ(d.ranges.horizontal[0].color, QColor(Qt::white));
    // Line defaults: all four titles (no titlesData), a black border all round.
    EXPECT_TRUE(d.titles.top.side.show);
    EXPECT_TRUE(d.border.top);
}

TEST(ChartReading, BrokenConfigurationsAreFormatErrors)
{
    const char *broken[] = {
        R"({"lineBarsData": {"spots": []}})",                         // a list expected
        R"({"lineBarsData": [{"spots": [{"x": 1}]}], "minX": "0"})",  // a text where a number belongs
        R"({"lineBarsData": [{"spots": [{"y": 1}]}]})",               // a point without "x"
        R"({"lineBarsData": [{"show": "true"}]})",                    // a flag given as text
        R"({"betweenBarsData": [{"fromIndex": 0}]})",
        R"({"rangeAnnotations": {"horizontalRangeAnnotations": []}})", // both lists required
        R"({"extraLinesData": {"horizontalLines": [{"color": "#000000"}]}})",
        R"({"gridData": {"horizontalInterval": 0}})",
        R"({"titlesData": {"leftTitles": {"sideTitles": {"interval": 0}}}})",
        R"({"lineBarsData": [{"color": 5}]})",
    };
    for (const char *b : broken)
        EXPECT_THROW(readLineChart(jsonRow(b), ctxOf("line")), FormatError) << b;
    EXPECT_THROW(readBarChart(jsonRow(R"({"barGroups": [{"barRods": []}]})"), ctxOf("bar")), FormatError);
    EXPECT_THROW(readBarChart(jsonRow(R"({"barGroups": [{"x": 1, "barRods": [{"width": 3}]}]})"), ctxOf("bar")), FormatError);
    EXPECT_THROW(readBarChart(jsonRow(R"({"barGroups": [{"x": 1, "barRods": [{"toY": 3, "rodStackItems": [{"fromY": 0, "toY": 1}]}]}]})"), ctxOf("bar")),
                 FormatError);
    EXPECT_THROW(readPieChart(jsonRow(R"({"sections": [{"title": [1]}]})"), ctxOf("pie")), FormatError);
    // Whole numbers are accepted where a real is meant, and null keeps the default.
    EXPECT_NO_THROW(readLineChart(jsonRow(R"({"baselineY": 1, "lineBarsData": null, "borderData": null})"), ctxOf("line")));
}
