#pragma once
// The drawn chart, read from filled chart data: line series, bar groups, pie sections, axis
// titles, grid, border, bands, marker lines, touch and tooltips. Readers throw FormatError on a
// value of the wrong JSON type or a missing required key.
#include "utils/chart/chart_values.h"
#include "utils/row.h"

#include <QColor>
#include <QMarginsF>
#include <QPointF>
#include <QString>
#include <limits>
#include <optional>
#include <vector>

namespace chart {

enum class ChartKind { None, Line, Bar, Pie };
ChartKind chartKindOf(const Row &config);

namespace palette {
inline const QColor cyan{0x00, 0xBC, 0xD4};
inline const QColor blueGrey{0x60, 0x7D, 0x8B};
inline const QColor blueGreyDark15{0x52, 0x6A, 0x76};
inline const QColor pink{0xE9, 0x1E, 0x63};
inline const QColor grey{0x9E, 0x9E, 0x9E};
} // namespace palette

struct LineStyle {
    QColor color = Qt::black;
    double width = 2;
    std::vector<int> dash;
};

// How one axis title looks (the title view object after the default one is laid under it).
struct TitleView {
    enum class Kind { Default, SideTitle, AutoSizeText, Text, Node };
    Kind kind = Kind::Default;
    Row node;            // the object itself, shown as a view node for Kind::Node
    QString valueField;  // where the title text is written
    Row valueMap = Row::object();
    // SideTitleWidget
    double space = 8;
    double angle = 0;
    std::optional<TextStyle> style;
    // Text and AutoSizeText
    QString textAlign;
    QMarginsF padding;
    int maxLines = 0;
    double minFontSize = 12;
    std::optional<double> maxFontSize;
};

struct SideTitles {
    bool show = false;
    TitleView view;
    double reservedSize = 22;
    std::optional<double> interval;
};

// A view node drawn as an axis name (texts of "Text" and "AutoSizeText" nodes).
struct AxisName {
    Row node;
    QString text;
    std::optional<TextStyle> style;
};

struct AxisTitles {
    std::optional<AxisName> name;
    double nameSize = 16;
    SideTitles side;
    bool drawBehindEverything = true;
};

struct Titles {
    bool show = true;
    AxisTitles left, top, right, bottom;
};

struct Grid {
    bool show = true;
    bool drawHorizontal = true;
    std::optional<double> horizontalInterval;
    std::optional<bool> horizontalCheck; // a check object's "show"; none: every line
    bool drawVertical = true;
    std::optional<double> verticalInterval;
    std::optional<bool> verticalCheck;
    LineStyle line{palette::blueGrey, 0.4, {8, 4}};
};

struct Border {
    bool show = true;
    std::optional<BorderSide> top, right, bottom, left;
};

struct Band {
    double from = 0, to = 0;
    QColor color = Qt::white;
};
struct RangeAnnotations {
    std::vector<Band> horizontal, vertical;
};

struct MarkerLabel {
    bool show = false;
    QMarginsF padding{6, 6, 6, 6};
    std::optional<TextStyle> style;
    std::optional<QPointF> alignment;
};
struct MarkerLine {
    double value = 0;
    MarkerLabel label;
    QColor color = Qt::black;
    double width = 2;
    std::vector<int> dash;
};
struct ExtraLines {
    std::vector<MarkerLine> horizontal, vertical;
    bool onTop = true;
};

struct Clip {
    bool top = false, bottom = false, left = false, right = false;
};



struct BarTooltip {
    QColor background = palette::blueGreyDark15;
    double radius = 4;
    QMarginsF padding{16, 8, 16, 8};
    double margin = 16;
    double maxContentWidth = 120;
    bool fitInsideHorizontally = false;
    bool fitInsideVertically = false;
    enum class Direction { Auto, Top, Bottom } direction = Direction::Auto;
    double rotateAngle = 0;
    std::optional<BorderSide> border;
};

struct LineTouch {
    bool configured = false; // a line touch object was given: pink tooltips, corner radius 8
    bool enabled = true;
    double threshold = 10;
    bool handleBuiltInTouches = true;
    // Its "touchTooltipData": the box (as on bar charts) and the value text: "tooltipFontSize",
    // "wholeNumbers" (12.0 shows 12) and "textColorScale" (red, green and blue of the series
    // colour multiplied by it; alpha kept).
    std::optional<BarTooltip> tooltip;
    double tooltipFontSize = 14;
    bool tooltipWholeNumbers = false;
    std::optional<double> tooltipTextColorScale;
};

struct BarTouch {
    bool configured = false; // a bar touch object was given: touches are reported to the view
    bool enabled = true;
    BarTooltip tooltip;
    QMarginsF extraThreshold{4, 4, 4, 4};
    bool allowTouchBarBackDraw = false;
    bool handleBuiltInTouches = true;
};

struct SpotLine {
    bool show = false;
    LineStyle style{Qt::black, 2, {}};
    bool applyCutOffY = true;
};

struct Area {
    bool show = false;
    std::optional<QColor> color;
    std::optional<Gradient> gradient;
    SpotLine spotsLine;
    double cutOffY = 0;
    bool applyCutOffY = false;
    QColor fillColor() const;
};

struct Series {
    std::vector<QPointF> spots; // y NaN: no value at that point (the line breaks)
    bool show = true;
    std::optional<QColor> color;
    std::optional<Gradient> gradient;
    double barWidth = 2;
    bool isCurved = false;
    double curveSmoothness = 0.35;
    bool preventCurveOverShooting = false;
    double preventCurveOvershootingThreshold = 10;
    bool isStrokeCapRound = false;
    bool isStrokeJoinRound = false;
    Area below, above;
    bool showDots = true;
    std::vector<int> showingIndicators;
    std::vector<int> dashArray;
    std::optional<Shadow> shadow;
    bool isStepLineChart = false;
    double stepDirection = 0.5;
    // The colour that stands for the series: first gradient colour, else the colour, else cyan.
    QColor mainColor() const;
};

struct Between {
    int fromIndex = 0, toIndex = 0;
    std::optional<QColor> color;
    std::optional<Gradient> gradient;
};

struct Range {
    double min = 0, max = 0;
};

struct LineChartData {
    std::vector<Series> series;
    std::vector<int> showingTooltipCounts; // per series: tooltips of its first N points stay shown
    std::vector<Between> between;
    Titles titles;
    std::optional<ExtraLines> extraLines;
    LineTouch touch;
    Grid grid;
    Border border;
    RangeAnnotations ranges;
    std::optional<double> minX, maxX, minY, maxY;
    double baselineX = 0, baselineY = 0;
    Clip clip;
    std::optional<QColor> background;
};

struct BackRod {
    double fromY = 0, toY = 0;
    std::optional<QColor> color;
    std::optional<Gradient> gradient;
    bool show = false;
};
struct StackItem {
    double fromY = 0, toY = 0;
    QColor color;
    std::optional<BorderSide> border;
};
struct Rod {
    double fromY = 0, toY = 0;
    std::optional<QColor> color;
    std::optional<Gradient> gradient;
    double width = 8;
    std::optional<CornerRadii> radius;
    std::optional<BorderSide> border;
    std::optional<BackRod> back;
    std::vector<StackItem> stack;
    QColor mainColor() const; // first gradient colour, else the colour, else cyan
};
struct BarGroup {
    int x = 0;
    bool groupVertically = false;
    std::vector<Rod> rods;
    double barsSpace = 2;
    std::vector<int> showingTooltipIndicators;
    double width() const;
};

enum class BarAlignment { Center, Start, End, SpaceBetween, SpaceAround, SpaceEvenly };

struct BarChartData {
    std::vector<BarGroup> groups;
    double groupsSpace = 16;
    BarAlignment alignment = BarAlignment::SpaceEvenly;
    Titles titles;
    BarTouch touch;
    std::optional<double> minY, maxY;
    double baselineY = 0;
    Grid grid;
    Border border;
    RangeAnnotations ranges;
    std::optional<QColor> background;
};

struct Section {
    double value = 10;
    QColor color = palette::cyan;
    double radius = 40;
    bool showTitle = true;
    QString title;
    std::optional<TextStyle> titleStyle;
    std::optional<BorderSide> border;
    Row badge;
    double titlePositionOffset = 0.5;
    double badgePositionOffset = 0.5;
};

struct PieChartData {
    std::vector<Section> sections;
    std::optional<double> centerSpaceRadius;
    std::optional<QColor> centerSpaceColor;
    double sectionsSpace = 2;
    double startDegreeOffset = 0;
    bool touchEnabled = true;
    bool reportsTouches = false; // a pie touch object was given
    Border border;
};

// What the readers see besides the data: the chart kind (default axis titles), the top-level
// title style of pie sections and the view's touched index.
struct ReadContext {
    ChartKind kind = ChartKind::None;
    std::optional<TextStyle> titleStyle;
    int touchedIndex = -1;
};
ReadContext readContext(const Row &config, int touchedIndex);

LineChartData readLineChart(const Row &data, const ReadContext &ctx);
BarChartData readBarChart(const Row &data, const ReadContext &ctx);
PieChartData readPieChart(const Row &data, const ReadContext &ctx);

// Axis titles of one axis after the default axis titles are laid under the configured ones.
// `titlesData` is the chart data's "titlesData" (null when absent).
Titles readTitles(const Row &titlesData, ChartKind kind);
// The merged JSON of one axis ("leftTitles" ...), before reading; null when the axis takes the
// chart library's default.
Row mergedAxisTitles(const Row &titlesData, std::string_view axis, ChartKind kind);

// The text one title shows at an axis value: the compact value, replaced through the value map
// when a value field is set. Labels are looked up by the value itself ("1000"), then by the
// compact text ("1K").
QString titleText(const TitleView &view, double value);

} // namespace chart
