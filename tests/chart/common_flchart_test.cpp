// The chart view as a user meets it: states, legend, touch by mouse, the view-tree kind, and
// sample charts of every kind and option grabbed to PNG in both themes at two sizes.
#include "common/test_support.h"
#include "utils/chart/chart_layout.h"
#include "widgets/chart/chart_canvas.h"
#include "widgets/chart/common_flchart.h"
#include "widgets/chart/common_flchart_indicator.h"
#include "widgets/viewtree/parse_widget.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>
#include "common/json_text.h"

using testsupport::jsonRow;
using testsupport::jsonRows;

using namespace testsupport;

namespace {



// Builds the event by hand and passes it to sendEvent, which returns after the widget has handled
// it. Expectations can therefore follow a call directly, with no event loop run in between. `pos`
// is in the widget's own coordinates, the same ones the chart layout's boxes and points are read
// in.
void mouse(QWidget *w, QEvent::Type type, QPointF pos, Qt::MouseButton button = Qt::NoButton)
{
    // The held buttons follow Qt's rule of describing the state after the event: a press includes
    // its button, a release no longer does, and a move has one only when the caller passes it. A
    // move with LeftButton is therefore a drag, and a move with the default is a hover.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress || (type == QEvent::MouseMove && button != Qt::NoButton)
                                         ? Qt::MouseButtons(button)
                                         : Qt::NoButton;
    // Qt reports NoButton as the cause of a move, even during a drag, so the button given for a
    // move shows up in `buttons` alone.
    QMouseEvent ev(type, pos, w->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &ev);
}

// Stands in for the pointer going out of the widget, which hand-made mouse events do not bring
// about. The event can live on the stack because sendEvent, unlike postEvent, does not take
// ownership.
void leave(QWidget *w)
{
    QEvent ev(QEvent::Leave);
    QApplication::sendEvent(w, &ev);
}

void applyTheme(QWidget *w, bool dark)
{
    // Starts from the widget's present palette, so the roles other than Window and WindowText keep
    // their values.
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, dark ? QColor(0x1C, 0x1B, 0x1F) : QColor(0xFF, 0xFB, 0xFE));
    pal.setColor(QPalette::WindowText, dark ? QColor(0xE6, 0xE1, 0xE5) : QColor(0x1C, 0x1B, 0x1F));
    w->setPalette(pal);
    // Without this a plain child-type widget leaves its background unpainted, and the Window
    // colour would not reach the grabbed picture.
    w->setAutoFillBackground(true);
}

// Shows a chart and waits until its first reload has finished and any change animation is over.
std::unique_ptr<CommonFlChart> shown(const QString &api, Rows rows, const Row &config, QSize size = {480, 300})
{
    auto chart = std::make_unique<CommonFlChart>(api, std::move(rows), config);
    // Replaces the chart's own choice of colours with a fixed cycle, so pictures can be compared
    // between runs. The counter belongs to the lambda, so each chart starts at the first colour:
    // calls 1 to 5 give the five entries and call 6 gives the first again. It is installed before
    // the chart is shown and the events are run.
    chart->setColorSource([n = 0]() mutable {
        static const QColor fixed[] = {QColor(0xEF, 0x53, 0x50), QColor(0x42, 0xA5, 0xF5), QColor(0x66, 0xBB, 0x6A),
                                       QColor(0xFF, 0xA7, 0x26), QColor(0xAB, 0x47, 0xBC)};
        return fixed[n++ % 5];
    });
    chart->resize(size);
    chart->show();
    spin(10);
    return chart;
}

// Shared by two tests and a sample, so a change here moves their numbers too. The 220 by 220 chart
// puts the pie's centre at (110, 110), and the radius of 70 is what the hover check starts from.
const char *kPieConfig = R"({"type": "pie", "showIndicators": true, "chartHeight": 220, "chartWidth": 220,
    "indicatorPosition": "end", "flexDirection": "horizontal",
    "sectionConfig": {"valueField": "amount", "indicatorTitleField": "shop", "titleType": 1, "radius": 70},
    "titleStyle": {"fontSize": 12, "color": "#ffffff", "fontWeight": "bold"}})";
// The amounts add up to 260, so clockwise from three o'clock the sections end at about 166.2,
// 276.9, 332.3 and 360 degrees. The mouse positions in the pie test are picked from these angles.
const char *kPieRows = R"([{"shop": "一店", "amount": 120, "color": "#EF5350"}, {"shop": "二店", "amount": 80, "color": "#42A5F5"},
    {"shop": "三店", "amount": 40, "color": "#66BB6A"}, {"shop": "四店", "amount": 20, "color": "#FFA726"}])";

} // namespace

TEST(CommonFlChartView, PieWithLegendFollowsTheMouse)
{
    auto chart = shown(QString(), jsonRows(kPieRows), jsonRow(kPieConfig), QSize(520, 280));
    // An ASSERT, because the lines below index the list and would read past its end if a legend
    // entry were lacking.
    ASSERT_EQ(chart->indicators().size(), 4);
    // Taken once and read again after each touch, so the test also requires that a touch restyles
    // the existing legend entries instead of putting new ones in their place.
    const auto inds = chart->indicators();
    EXPECT_EQ(inds[0]->text(), "一店");
    EXPECT_EQ(inds[0]->color(), QColor(0xEF, 0x53, 0x50));
    EXPECT_EQ(inds[0]->textColor(), QColor(0x9E, 0x9E, 0x9E));
    EXPECT_TRUE(inds[0]->isSquare());
    // The legend stands to the right of the 220-pixel chart (horizontal, "end").
    chart::ChartCanvas *canvas = chart->canvas();
    EXPECT_EQ(canvas->size(), QSize(220, 220));
    // Both positions are mapped to the chart, since a widget's own x counts from its parent.
    // Asking for 200 pixels instead of the full 220 leaves some slack for the layout.
    EXPECT_GT(chart->legend()->mapTo(chart.get(), QPoint(0, 0)).x(), canvas->mapTo(chart.get(), QPoint(0, 0)).x() + 200);
    // Percentages to the hundredth on the sections.
    EXPECT_EQ(chart->filledChartData()["sections"][0]["title"], "46.15%");
    // 20 of 260 is 7.692 percent, which would round to 7.69 by itself. The expected 7.70 is what
    // the other rounded shares leave of 100: 100 - 46.15 - 30.77 - 15.38. The titles therefore add
    // up to exactly 100.
    EXPECT_EQ(chart->filledChartData()["sections"][3]["title"], "7.70%");

    // Hovering the second section (clockwise from three o'clock) touches it.
    const QPointF c(110, 110);
    // With y pointing down, (-40, -20) lies about 206.6 degrees clockwise from three o'clock,
    // between the second section's limits of 166.2 and 276.9. Its distance from the centre is
    // about 44.7, well within the radius of 70.
    mouse(canvas, QEvent::MouseMove, c + QPointF(-40, -20));
    EXPECT_EQ(chart->touchedIndex(), 1);
    EXPECT_EQ(inds[1]->textColor(), QColor(Qt::black));
    // Each channel is multiplied by 0.6 and rounded: 66 gives 40 (0x28), 165 gives 99 (0x63) and
    // 245 gives 147 (0x93).
    EXPECT_EQ(inds[1]->borderColor(), QColor(0x28, 0x63, 0x93)); // #42A5F5 darkened
    // The touched index and the legend are read straight after the event, but the radius in the
    // layout moves to its new value over time, so it is read after this wait.
    spin(200);
    EXPECT_NEAR(canvas->chartLayout().sections[1].outerRadius, 80, 1e-6); // 70, raised by 10
    saveScreenshot(chart.get(), QStringLiteral("chart_pie_legend_touched"));
    // Leaving the chart clears it.
    leave(canvas);
    // -1 is the value for "nothing touched"; section indexes start at 0.
    EXPECT_EQ(chart->touchedIndex(), -1);
    EXPECT_EQ(inds[1]->textColor(), QColor(0x9E, 0x9E, 0x9E));
    // A tap stays on the tapped section.
    mouse(canvas, QEvent::MouseButtonPress, c + QPointF(40, 10), Qt::LeftButton);
    // Released where it was pressed, at about 14 degrees, which is inside the first section (0 to
    // 166.2). With no move in between, the release must keep the touch.
    mouse(canvas, QEvent::MouseButtonRelease, c + QPointF(40, 10), Qt::LeftButton);
    EXPECT_EQ(chart->touchedIndex(), 0);
    // A drag ends with nothing touched.
    mouse(canvas, QEvent::MouseButtonPress, c + QPointF(40, 10), Qt::LeftButton);
    // Passing the button makes this a drag instead of a hover. The touch follows the pointer from
    // the first section to the second while the button is down.
    mouse(canvas, QEvent::MouseMove, c + QPointF(-40, -20), Qt::LeftButton);
    EXPECT_EQ(chart->touchedIndex(), 1);
    // Same position as the last move, so the pointer is still over the second section. What clears
    // the touch is the move between press and release, not the place of the release.
    mouse(canvas, QEvent::MouseButtonRelease, c + QPointF(-40, -20), Qt::LeftButton);
    EXPECT_EQ(chart->touchedIndex(), -1);
}

TEST(CommonFlChartView, LegendNeedsASizeAndSections)
{
    // A copy with both sizes taken out; the rest of the configuration still asks for indicators,
    // so the lack of a size is the one thing that differs from the pie test.
    Row config = jsonRow(kPieConfig);
    config.erase("chartHeight");
    config.erase("chartWidth");
    auto noSize = shown(QString(), jsonRows(kPieRows), config);
    EXPECT_TRUE(noSize->indicators().isEmpty());
    // The legend is absent, not just empty: callers of legend() have to expect a null pointer for
    // such a configuration.
    EXPECT_EQ(noSize->legend(), nullptr);

    // Zero-valued rows: no section drawn, but every row in the legend.
    auto zeros = shown(QString(), jsonRows(R"([{"shop": "甲", "amount": 0}, {"shop": "乙", "amount": 0}])"), jsonRow(kPieConfig));
    EXPECT_EQ(zeros->indicators().size(), 2);
    // With both amounts at 0 the total is 0, so there is no share to turn into an angle. Sections
    // in the layout are marked as not drawn, while the legend entries are made from the rows
    // regardless.
    for (const auto &s : zeros->canvas()->chartLayout().sections) {
        EXPECT_FALSE(s.drawn);
    }
    EXPECT_EQ(zeros->indicators()[1]->text(), "乙");
}

TEST(CommonFlChartView, BarTouchReportsTheGroupAndShowsItsValue)
{
    // The barTouchData object is empty on purpose: its presence alone is enough for the view to
    // report the touched group, as the chart without it further down shows.
    const Row config = jsonRow(R"({"type": "bar", "axisFieldMap": {"x": "m", "y": "v"}, "data": {"barTouchData": {}}})");
    auto chart = shown(QString(), jsonRows(R"([{"m": "一月", "v": 3}, {"m": "二月", "v": 8.5}, {"m": "三月", "v": 5}])"), config);
    chart::ChartCanvas *canvas = chart->canvas();
    // The first index is the group and the second the rod within it. Each row makes one group
    // here, so [1][0] is the single rod of 二月 with the value 8.5. The box is copied before the
    // hover, which may lay the chart out anew.
    const QRectF second = canvas->chartLayout().rodBoxes[1][0];
    mouse(canvas, QEvent::MouseMove, second.center());
    EXPECT_EQ(chart->touchedIndex(), 1);
    bool tooltip = false;
    // The tooltip is not a widget that could be looked up. It is drawn by the canvas, so the test
    // looks for its text among the layout's drawing operations.
    for (const auto &op : canvas->chartLayout().ops) {
        if (auto *t = std::get_if<chart::TextOp>(&op); t && t->text == "8.5")
            tooltip = true;
    }
    EXPECT_TRUE(tooltip);
    saveScreenshot(chart.get(), QStringLiteral("chart_bar_touched"));
    // A corner point away from the rods: moving off a rod clears the touch even though the pointer
    // has not left the canvas.
    mouse(canvas, QEvent::MouseMove, QPointF(2, 2));
    EXPECT_EQ(chart->touchedIndex(), -1);

    // Without a bar touch object the tooltip still shows, but nothing is reported.
    auto quiet = shown(QString(), jsonRows(R"([{"v": 3}, {"v": 8}])"), jsonRow(R"({"type": "bar", "axisFieldMap": {"y": "v"}})"));
    mouse(quiet->canvas(), QEvent::MouseMove, quiet->canvas()->chartLayout().rodBoxes[0][0].center());
    EXPECT_EQ(quiet->touchedIndex(), -1);
    // Two states are kept apart: the canvas's interaction holds the group under the pointer and
    // drives the tooltip, while the view's touchedIndex changes only if the configuration has the
    // bar touch object.
    EXPECT_EQ(quiet->canvas()->interaction().barGroup, 0);
}

TEST(CommonFlChartView, LineHoverShowsTheTouchedPoints)
{
    const Row config = jsonRow(R"({"type": "line", "axisFieldMap": {"x": "d", "yFields": ["a", "b"]},
        "data": {"lineBarsData": [{"color": "#E91E63"}, {"color": "#3F51B5"}], "lineTouchData": {}}})");
    auto chart = shown(QString(), jsonRows(R"([{"d": "周一", "a": 3, "b": 5}, {"d": "周二", "a": 12, "b": 7}, {"d": "周三", "a": 6, "b": 9}])"), config);
    chart::ChartCanvas *canvas = chart->canvas();
    // Series first, then point: the pixel of a = 12 on 周二.
    const QPointF p = canvas->chartLayout().seriesPixels[0][1];
    // 3 pixels aside and 30 below the point, so the pointer need not be on a dot to touch it. The
    // other series, with 7 on the same day, must answer to the same position.
    mouse(canvas, QEvent::MouseMove, p + QPointF(3, 30));
    // The pairs are (series, point): the second point of both lines, in series order.
    EXPECT_EQ(canvas->interaction().lineSpots, (std::vector<std::pair<int, int>>{{0, 1}, {1, 1}}));
    QStringList texts;
    for (const auto &op : canvas->chartLayout().ops) {
        if (auto *t = std::get_if<chart::TextOp>(&op))
            texts << t->text;
    }
    // Whole values are written with one decimal, so 12 is looked for as 12.0 and 7 as 7.0.
    EXPECT_TRUE(texts.contains("12.0"));
    EXPECT_TRUE(texts.contains("7.0"));
    EXPECT_TRUE(texts.contains("周二"));
    // A line chart reports nothing to the view.
    EXPECT_EQ(chart->touchedIndex(), -1);
    saveScreenshot(chart.get(), QStringLiteral("chart_line_hover"));
    leave(canvas);
    // On a line chart the touch lives in the canvas's interaction alone, so this is where leaving
    // has to show.
    EXPECT_TRUE(canvas->interaction().lineSpots.empty());
}

TEST(CommonFlChartView, WhatCannotBeDrawn)
{
    // A type outside the three: an empty box.
    auto other = shown(QString(), jsonRows(R"([{"v": 1}])"), jsonRow(R"({"type": "radar"})"));
    EXPECT_EQ(other->canvas()->kind(), chart::ChartKind::None);
    EXPECT_TRUE(other->canvas()->chartLayout().ops.empty());
    // An empty object and not a null value, so looking into the filled data needs no separate
    // check for a type that cannot be drawn.
    EXPECT_EQ(other->filledChartData(), Row::object());
    // A configuration that breaks the format says so instead of drawing.
    auto broken = shown(QString(), jsonRows(R"([{"v": 1}])"), jsonRow(R"({"type": "line", "axisFieldMap": {"y": "v"}, "data": {"minY": "0"}})"));
    // "0" in quotes is a string where a number is expected. The text must name the offending key,
    // so that whoever wrote the configuration can find it.
    EXPECT_TRUE(broken->canvas()->formatError().contains("minY"));
    saveScreenshot(broken.get(), QStringLiteral("chart_format_error"));
    // No rows: the series written in the configuration.
    auto configured = shown(QString(), {}, jsonRow(R"({"type": "line", "data": {"lineBarsData": [{"spots": [{"x": 0, "y": 1}, {"x": 1, "y": 3}]}]}})"));
    // `at` throws if no series was laid out, which fails the test cleanly where plain indexing
    // would read out of bounds.
    EXPECT_EQ(configured->canvas()->chartLayout().seriesPixels.at(0).size(), 2u);
}

TEST(CommonFlChartView, FailedQueryShowsItsTextAndRetriesOnTap)
{
    // No account set is selected, so the query fails at once with the HTTP layer's text.
    auto chart = shown(QStringLiteral("rpt_chart.query"), jsonRows(R"([{"v": 1}])"), jsonRow(R"({"type": "line", "axisFieldMap": {"y": "v"}})"));
    EXPECT_FALSE(chart->isLoading());
    EXPECT_EQ(chart->errorText(), "还未选择帐套");
    EXPECT_TRUE(chart->errorLabel()->isVisible());
    EXPECT_EQ(chart->errorLabel()->text(), "还未选择帐套");
    // A failure leaves no half-loaded state: the rows and configuration given to the constructor
    // are not kept on show, and the filled data is empty as well.
    EXPECT_TRUE(chart->rows().empty());
    EXPECT_EQ(chart->config(), Row::object());
    EXPECT_EQ(chart->filledChartData(), Row::object());
    saveScreenshot(chart.get(), QStringLiteral("chart_query_error"));
    int reloads = 0;
    // Connected after the first load has ended, so the counter covers just the reload that the
    // click starts.
    QObject::connect(chart.get(), &CommonFlChart::reloaded, [&] { ++reloads; });
    QTest::mouseClick(chart->errorLabel(), Qt::LeftButton);
    spin(10);
    // One click gives one reload, and the signal comes for a failed reload too. The cause has not
    // gone away, so the same text is expected again below.
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(chart->errorText(), "还未选择帐套");
}

TEST(CommonFlChartView, ViewTreeKindKeepsItsStateAcrossRebuilds)
{
    // Has to come before setTree: the tree refers to the chart by the name "CommonFlChart", which
    // the host can build once the kind is registered.
    registerCommonFlChart();
    viewtree::ViewTreeHost host;
    host.resize(400, 300);
    const Row tree = jsonRow(R"({"widget": "Column", "children": [{"text": "销售"}, {"widget": "CommonFlChart",
        "data": [{"v": 1}, {"v": 2}], "config": {"type": "bar", "axisFieldMap": {"y": "v"}}}]})");
    host.setTree(tree);
    host.show();
    spin(10);
    auto charts = host.findChildren<CommonFlChart *>();
    ASSERT_EQ(charts.size(), 1);
    EXPECT_EQ(charts[0]->filledChartData()["barGroups"].size(), 2u);
    // Read before the rebuild and held in a local variable, since the chart it comes from may be
    // gone afterwards.
    const auto state = charts[0]->state();
    host.rebuild();
    spin(10);
    // Looked up again because a rebuild may replace the widgets; the pointers found earlier must
    // not be used past that point. Exactly one chart is expected, so an old one left behind would
    // fail the check as well.
    charts = host.findChildren<CommonFlChart *>();
    ASSERT_EQ(charts.size(), 1);
    EXPECT_EQ(charts[0]->state(), state); // the same rows, configuration and filled data
    EXPECT_EQ(charts[0]->canvas()->chartLayout().rodBoxes.size(), 2u);

    // The factory for code that builds the view itself.
    std::unique_ptr<QWidget> direct(createCommonFlChart(jsonRow(R"({"queryApi": "", "data": [{"v": 1}], "config": {"type": "pie"}})")));
    // The factory returns a plain QWidget pointer. The cast gives null if it built some other
    // widget, hence the ASSERT before the pointer is used.
    auto *view = qobject_cast<CommonFlChart *>(direct.get());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->chartType(), "pie");
    EXPECT_EQ(view->rows().size(), 1u);
}

// ---- sample charts: every kind and option, two sizes, both themes ----

namespace {

// Rows made by formula, with no random numbers, so the samples are the same on each run. Sales and
// cost swing around a rising line, while profit stays between 10 and 50 and gives the charts a
// series well below the others.
Rows monthRows(int n)
{
    Rows rows;
    for (int i = 0; i < n; ++i) {
        Row r = Row::object();
        // The month wraps after twelve rows: i = 11 gives 12月 and i = 12 gives 1月 again, so more
        // than twelve rows would repeat names.
        r["month"] = QStringLiteral("%1月").arg(i % 12 + 1).toStdString();
        r["sales"] = 120 + 80 * std::sin(i / 2.0) + i * 6;
        r["cost"] = 90 + 40 * std::cos(i / 3.0) + i * 4;
        r["profit"] = 30 + 20 * std::sin(i / 1.5);
        rows.push_back(r);
    }
    return rows;
}

// Each series is a running sum, so a row depends on all rows before it and the lines wander
// without sudden jumps. The first row already includes one step: a = 0, b = 21.5, c = 40, d = -9
// and e = 60.
Rows denseRows(int n)
{
    Rows rows;
    double a = 0, b = 20, c = 40, d = -10, e = 60;
    for (int i = 0; i < n; ++i) {
        a += std::sin(i * 0.37) * 2;
        b += std::cos(i * 0.11) * 1.5;
        c += std::sin(i * 0.05) * 3;
        d += std::cos(i * 0.7);
        e += std::sin(i * 0.013) * 2;
        Row r = Row::object();
        r["day"] = QStringLiteral("第%1天").arg(i + 1).toStdString();
        r["a"] = a;
        r["b"] = b;
        r["c"] = c;
        r["d"] = d;
        r["e"] = e;
        rows.push_back(r);
    }
    return rows;
}

// `name` becomes part of the picture's file name and of the failure messages, so it has to be
// unique and fit for a file name. `name` and `config` are bare pointers and must point to text
// that outlives the sample, as string literals do. Empty `rows` means that the configuration
// brings its own data.
struct Sample {
    const char *name;
    Rows rows;
    const char *config;
};

// Between them the samples cover the three drawable kinds, plain and with many options, plus
// crowded ones: 2000 rows in five lines and 300 bars. In bar_options the stacked pieces run 0 to
// 5, 5 to 9 and 9 to 12, meeting the rod's toY of 12 without a gap, in front of a backdrop up to
// 16. A sample added here is picked up by the test below without further changes.
std::vector<Sample> samples()
{
    return {
        {"line_basic", monthRows(12), R"({"type": "line", "axisFieldMap": {"x": "month", "yFields": ["sales", "cost"]},
            "data": {"lineBarsData": [
                {"color": "#3F51B5", "barWidth": 3, "isCurved": true, "belowBarData": {"show": true,
                    "gradient": {"type": "LinearGradient", "begin": "topCenter", "end": "bottomCenter", "colors": ["#9FA8DA", "#E8EAF6"]}}},
                {"color": "#E91E63", "dotData": {"show": false}, "dashArray": [6, 4]}],
                "titlesData": {"leftTitles": {"axisNameWidget": {"text": "金额 元"}, "axisNameSize": 18},
                               "bottomTitles": {"sideTitles": {"showTitles": true}}}}})"},
        {"line_options", monthRows(10), R"({"type": "line", "axisFieldMap": {"x": "month", "yFields": ["sales", "cost", "profit"]},
            "data": {"lineBarsData": [
                {"color": "#009688", "isStepLineChart": true, "lineChartStepData": {"stepDirection": 0.5}, "dotData": {"show": false},
                 "showingIndicators": [4]},
                {"color": "#FF9800", "isCurved": true, "preventCurveOverShooting": true, "shadow": {"color": "#BDBDBD", "offset": {"dx": 0, "dy": 3}, "blurRadius": 2}},
                {"color": "#9C27B0", "aboveBarData": {"show": true, "color": "#F3E5F5", "spotsLine": {"show": true, "flLineStyle": {"color": "#9C27B0", "strokeWidth": 1, "dashArray": [2, 2]}}}}],
              "betweenBarsData": [{"fromIndex": 0, "toIndex": 1, "color": "#FFE0B2"}],
              "showingTooltipIndicators": [{"showingSpots": [{}]}],
              "extraLinesData": {"horizontalLines": [{"y": 150.0, "color": "#F44336", "strokeWidth": 1, "dashArray": [5, 3], "label": {"show": true}}],
                                 "verticalLines": [{"x": 5.0, "color": "#607D8B", "strokeWidth": 1, "label": {"show": true, "alignment": "topRight"}}]},
              "rangeAnnotations": {"horizontalRangeAnnotations": [{"y1": 60.0, "y2": 90.0, "color": "#E8F5E9"}],
                                   "verticalRangeAnnotations": [{"x1": 8.0, "x2": 9.0, "color": "#E3F2FD"}]},
              "titlesData": {"show": true, "leftTitles": {"sideTitles": {"showTitles": true, "reservedSize": 40}},
                 "rightTitles": {"sideTitles": {"showTitles": true, "reservedSize": 36, "getTitlesWidget": {"widget": "SideTitleWidget", "space": 4.0, "style": {"fontSize": 10, "color": "#9E9E9E"}}}},
                 "topTitles": {"axisNameWidget": {"text": "月度经营", "style": {"fontWeight": "bold"}}, "axisNameSize": 22, "sideTitles": {"showTitles": false}},
                 "bottomTitles": {"sideTitles": {"showTitles": true, "reservedSize": 30, "getTitlesWidget": {"widget": "SideTitleWidget", "angle": -30.0}}}},
              "gridData": {"drawVerticalLine": false, "horizontalInterval": 50},
              "clipData": {"top": true, "bottom": true, "left": true, "right": true},
              "minY": 0, "lineTouchData": {}}})"},
        {"line_dense", denseRows(2000), R"({"type": "line", "axisFieldMap": {"x": "day", "yFields": ["a", "b", "c", "d", "e"]},
            "data": {"lineBarsData": [{"color": "#F44336", "barWidth": 1}, {"color": "#2196F3", "barWidth": 1}, {"color": "#4CAF50", "barWidth": 1},
                                       {"color": "#FF9800", "barWidth": 1, "dotData": {"show": false}}, {"color": "#9C27B0", "barWidth": 1, "dotData": {"show": false}}]}})"},
        {"bar_basic", monthRows(6), R"({"type": "bar", "axisFieldMap": {"x": "month", "yFields": ["sales", "cost"]},
            "barRodsConfig": {"borderRadius": 3, "color": "#90A4AE"}, "barRodsStyles": [{"color": "#3F51B5", "width": 14}, {"width": 14}],
            "data": {"barTouchData": {"touchTooltipData": {"fitInsideHorizontally": true}}, "groupsSpace": 12}})"},
        {"bar_options", {}, R"({"type": "bar", "data": {"alignment": "center", "groupsSpace": 22, "barGroups": [
                {"x": 1, "barRods": [{"toY": 12, "width": 18, "borderRadius": {"topLeft": 6, "topRight": 6},
                    "rodStackItems": [{"fromY": 0, "toY": 5, "color": "#3F51B5"}, {"fromY": 5, "toY": 9, "color": "#00BCD4"}, {"fromY": 9, "toY": 12, "color": "#FFC107", "borderSide": {"color": "#ffffff", "width": 1}}],
                    "backDrawRodData": {"show": true, "toY": 16, "color": "#CFD8DC"}}], "showingTooltipIndicators": [0]},
                {"x": 2, "barRods": [{"toY": -6, "width": 18, "color": "#F44336", "borderSide": {"color": "#B71C1C", "width": 2}}]},
                {"x": 3, "groupVertically": true, "barRods": [{"toY": 10, "width": 22, "color": "#C5CAE9"}, {"toY": 6, "width": 12, "color": "#3F51B5"}]},
                {"x": 4, "barsSpace": 4, "barRods": [{"toY": 7, "width": 8, "gradient": {"type": "LinearGradient", "begin": "bottomCenter", "end": "topCenter", "colors": ["#4CAF50", "#CDDC39"]}},
                                                     {"toY": 4, "width": 8, "color": "#795548", "borderRadius": 0}]}],
              "rangeAnnotations": {"horizontalRangeAnnotations": [{"y1": 8.0, "y2": 10.0, "color": "#FFF3E0"}], "verticalRangeAnnotations": []},
              "gridData": {"drawVerticalLine": false}, "backgroundColor": "transparent",
              "titlesData": {"leftTitles": {"sideTitles": {"showTitles": true, "interval": 4}}, "bottomTitles": {"sideTitles": {"showTitles": true,
                  "getTitlesWidget": {"valueMap": {"1": "堆叠", "2": "负数", "3": "重叠", "4": "并列"}}}}},
              "borderData": {"show": true, "border": {"bottom": {"color": "#607D8B", "width": 1}}}}})"},
        {"bar_many", denseRows(300), R"({"type": "bar", "axisFieldMap": {"x": "day", "y": "b"}, "barRodsConfig": {"color": "#26A69A", "borderRadius": 0},
            "barRodsStyles": [{"width": 1.5}]})"},
        {"pie_legend", jsonRows(kPieRows), kPieConfig},
        {"pie_donut", jsonRows(R"([{"n": "服装", "v": 5.5, "color": "#5C6BC0"}, {"n": "鞋帽", "v": 3, "color": "#26A69A"},
                                 {"n": "配饰", "v": 1.5, "color": "#FFCA28"}, {"n": "其他", "v": 0.8, "color": "#EF5350"}])"),
         R"({"type": "pie", "showIndicators": true, "chartHeight": 200, "indicatorShape": "circle", "indicatorSize": 12, "indicatorFontSize": 13,
             "indicatorDirection": "horizontal", "indicatorMainAxisAlignment": "center", "indicatorPosition": "end",
             "sectionConfig": {"valueField": "v", "indicatorTitleField": "n", "radius": 36},
             "data": {"centerSpaceRadius": 42, "centerSpaceColor": "#ECEFF1", "sectionsSpace": 3, "startDegreeOffset": -90,
                      "sections": [], "borderData": {"show": false}}})"},
    };
}

} // namespace

// Eight samples in two themes and two sizes make 32 charts, each built from scratch so that no
// touch or layout carries over from the one before.
TEST(CommonFlChartSamples, EveryKindInBothThemesAndTwoSizes)
{
    for (const Sample &s : samples()) {
        for (bool dark : {false, true}) {
            for (QSize size : {QSize(360, 240), QSize(820, 460)}) {
                auto chart = std::make_unique<CommonFlChart>(QString(), s.rows, jsonRow(s.config));
                // Applied before the chart is shown, so its first painted frame already has the
                // theme's colours. This is also why the chart is built here and not by shown(),
                // which shows it at once.
                applyTheme(chart.get(), dark);
                chart->resize(size);
                chart->show();
                spin(10);
                chart::ChartCanvas *canvas = chart->canvas();
                // An ASSERT ends the whole test, so after a format error the remaining samples are
                // neither checked nor grabbed. The message gives the sample's name and the reason.
                ASSERT_TRUE(canvas->formatError().isEmpty()) << s.name << ": " << canvas->formatError().toStdString();
                EXPECT_NE(canvas->kind(), chart::ChartKind::None) << s.name;
                EXPECT_FALSE(canvas->chartLayout().ops.empty()) << s.name;
                // Just the left and bottom axes are compared; labels on the top and right, which
                // line_options uses, are not looked at here.
                for (const auto *axis : {&canvas->chartLayout().left, &canvas->chartLayout().bottom}) {
                    for (size_t i = 0; i < axis->size(); ++i) {
                        // Starting at i + 1 compares each pair once and never a label with itself.
                        for (size_t j = i + 1; j < axis->size(); ++j) {
                            // Labels left out for lack of room stay in the list with `shown`
                            // false. They are not drawn, so their boxes may overlap others.
                            if ((*axis)[i].shown && (*axis)[j].shown) {
                                // Boxes that merely share an edge do not count as intersecting for
                                // QRectF, so labels may touch but not cover each other.
                                EXPECT_FALSE((*axis)[i].box.intersects((*axis)[j].box)) << s.name;
                            }
                        }
                    }
                }
                // The two-argument arg fills %1 and %2 together, then width and height take the
                // lowest places left, %3 and %4. A result is chart_bar_many_dark_820x460.
                saveScreenshot(chart.get(), QStringLiteral("chart_%1_%2_%3x%4")
                                                .arg(QLatin1String(s.name), dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                                .arg(size.width())
                                                .arg(size.height()));
            }
        }
    }
}

// The goods overview's sales trend: four days whose first and last points and whose highest and
// lowest values lie on the plot's edges. Every point's dot is drawn whole (it was cut in half by
// the plot's clip at the top, bottom and ends), inside the view, and every day's label stands
// whole inside the view, at a narrow and a wide width.
TEST(CommonFlChartView, PointsAndDayLabelsAtThePlotsEdgesAreWhole)
{
    const Row config = jsonRow(R"({"type": "line", "axisFieldMap": {"x": "label", "yFields": ["qty"]}})");
    // The lowest value, 2, is in the third row; the highest, 6, is in the last one, so that point
    // sits at the top and at the right end at once. Changing the order or the values can take a
    // case away from the test.
    const Rows rows = jsonRows(R"([{"label": "12-11", "qty": 3}, {"label": "12-12", "qty": 5}, {"label": "12-13", "qty": 2},
        {"label": "12-14", "qty": 6}])");
    for (const QSize size : {QSize(360, 250), QSize(960, 260)}) {
        SCOPED_TRACE(size.width());
        auto chart = shown(QString(), rows, config, size);
        chart::ChartCanvas *canvas = chart->canvas();
        // A reference into the canvas, good until the end of this loop pass, when the chart is
        // destroyed. No events are run after this, so the layout stays as it is while it is read.
        const chart::ChartLayout &l = canvas->chartLayout();
        const QRectF view(QPointF(0, 0), QSizeF(canvas->size()));
        // A stack of the clips in force while the operations are replayed in drawing order. Each
        // entry is already cut down to the one beneath it, so the last entry alone tells what can
        // be seen.
        std::vector<QRectF> clips;
        int dots = 0;
        for (const auto &op : l.ops) {
            if (const auto *c = std::get_if<chart::ClipOp>(&op)) {
                if (c->push)
                    clips.push_back(clips.empty() ? c->rect : clips.back() & c->rect);
                else if (!clips.empty())
                    clips.pop_back();
            } else if (const auto *d = std::get_if<chart::DotsOp>(&op)) {
                for (const QPointF &p : d->centers) {
                    // The outline's full width is added, which covers an outline drawn wholly
                    // outside the radius. A radius of 4 with an outline of 1, for example, gives a
                    // box 10 pixels wide.
                    const double r = d->radius + d->outline.widthF();
                    const QRectF dot(p - QPointF(r, r), QSizeF(2 * r, 2 * r));
                    ++dots;
                    // QRectF's contains accepts shared edges, so a dot may touch the view's border
                    // without counting as cut.
                    EXPECT_TRUE(view.contains(dot)) << "a dot leaves the view at " << p.x() << "," << p.y();
                    // An empty stack means that nothing clips the dot at this moment, and the
                    // view's own edge is then the one limit.
                    if (!clips.empty()) {
                        EXPECT_TRUE(clips.back().contains(dot)) << "a dot is cut at " << p.x() << "," << p.y();
                    }
                }
            }
        }
        // One dot for each row. Without this count the checks above would pass for a chart that
        // draws no dots at all.
        EXPECT_EQ(dots, 4);
        QStringList days;
        for (const chart::AxisLabel &label : l.bottom) {
            if (!label.shown)
                continue;
            days << label.text;
            EXPECT_TRUE(view.contains(label.box)) << label.text.toStdString() << " is cut by the view's edge";
        }
        // The middle days may be hidden where room is short, but the first and last must be shown,
        // as theirs are the labels that reach furthest towards the view's sides. The message lists
        // the days that were shown.
        EXPECT_TRUE(days.contains(QStringLiteral("12-11")) && days.contains(QStringLiteral("12-14"))) << days.join(' ').toStdString();
    }
}
