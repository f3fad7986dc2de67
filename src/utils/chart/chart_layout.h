#pragma once
// The layout model of a chart: everything the painter draws, in pixels, worked out from the read
// chart data and a size (plot area, scales, titles and their boxes, series, bars, pie sections,
// tooltips), as a list of drawing operations plus the geometry that touch handling needs.
// Pure: no widgets; text is measured with the fonts given.
#include "utils/chart/chart_data.h"

#include <QFont>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <variant>

namespace chart {

struct ChartTheme {
    QFont font;                  // family of every chart text
    QColor text{0x21, 0x21, 0x21}; // default title and label colour
    double defaultTitleSize = 12; // the chart library's default titles
    double textSize = 14;        // texts whose style gives no size
    bool dark = false;
    static ChartTheme light(const QFont &font);
    static ChartTheme darkTheme(const QFont &font);
};

// ---- drawing operations ----
struct PathOp {
    QPainterPath path;
    QPen pen = Qt::NoPen;
    QBrush brush = Qt::NoBrush;
};
struct PolylineOp {
    QPolygonF points;
    QPen pen;
};
struct LinesOp {
    QList<QLineF> lines;
    QPen pen;
};
struct DotsOp {
    QList<QPointF> centers;
    double radius = 4;
    QColor fill;
    QPen outline;
};
struct TextOp {
    QString text;
    QRectF rect;        // the text's box before rotation
    QFont font;
    QColor color;
    int flags = 0;      // Qt::Alignment | Qt::TextFlag
    double angle = 0;   // degrees, clockwise, about the box's centre
};
// Axis-parallel boxes filled with one brush, antialiased at their edges (bars, dense lines).
struct RectsOp {
    QList<QRectF> rects;
    QBrush brush;
};
struct ClipOp {
    bool push = true;   // push: save and clip to rect; pop: restore
    QRectF rect;
};
using DrawOp = std::variant<PathOp, PolylineOp, LinesOp, DotsOp, TextOp, ClipOp, RectsOp>;

// One title along an axis.
struct AxisLabel {
    double value = 0;
    QString text;
    QRectF box;       // where it is drawn (after rotation, its bounding box)
    bool shown = false; // false: skipped because it would overlap a neighbour
};

struct SectionGeometry {
    double startDegrees = 0; // clockwise from three o'clock
    double sweepDegrees = 0;
    double innerRadius = 0, outerRadius = 0;
    bool drawn = false;
};

// What a touch shows inside the chart (the view's touched index is in the data already).
struct Interaction {
    std::vector<std::pair<int, int>> lineSpots; // (series, point) under the pointer
    int barGroup = -1, barRod = -1;             // bar under the pointer
};

struct LayoutInput {
    QSizeF size;
    ChartTheme theme;
    Interaction interaction;
};

struct ChartLayout {
    ChartKind kind = ChartKind::None;
    QRectF bounds;
    QRectF plot;
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    std::vector<AxisLabel> left, top, right, bottom;
    std::vector<std::vector<QPointF>> seriesPixels;   // line: every point, in pixels
    std::vector<QRectF> groupBoxes;                   // bar: the box of each group
    std::vector<std::vector<QRectF>> rodBoxes;        // bar: each rod of each group
    QPointF pieCenter;
    double pieCenterRadius = 0;
    std::vector<SectionGeometry> sections;
    std::vector<DrawOp> ops;

    QPointF toPixel(double x, double y) const;
};

// Ranges resolved from the data where the configuration gives none (and widened when empty).
void resolveRanges(LineChartData &d);
void resolveRanges(BarChartData &d);

ChartLayout layoutLineChart(const LineChartData &d, const LayoutInput &in);
ChartLayout layoutBarChart(const BarChartData &d, const LayoutInput &in);
ChartLayout layoutPieChart(const PieChartData &d, const LayoutInput &in);

// Touch: the pie section under a point (-1: none), the bar under a point ({group, rod}, -1 when
// none), the points a vertical line through the point touches (nearest per series within the
// threshold in pixels).
int pieSectionAt(const ChartLayout &l, QPointF p);
std::pair<int, int> barRodAt(const ChartLayout &l, const BarChartData &d, QPointF p);
std::vector<std::pair<int, int>> lineSpotsAt(const ChartLayout &l, const LineChartData &d, QPointF p);

// Linear interpolation between two successive charts (the 150 ms change animation); t in 0..1.
LineChartData lerp(const LineChartData &a, const LineChartData &b, double t);
BarChartData lerp(const BarChartData &a, const BarChartData &b, double t);
PieChartData lerp(const PieChartData &a, const PieChartData &b, double t);

} // namespace chart
