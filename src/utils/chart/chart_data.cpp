/*
 * Turns a chart's JSON into the structures that are drawn, filling in fallbacks and throwing
 * FormatError on malformed input. A caller gets a ReadContext from readContext and passes it with
 * the chart data to the reader for its chart kind. That reader walks the data through small
 * readers for the nested objects, which return their results by value and share no state. Axis
 * titles take a longer path: mergedAxisTitles combines configured and default JSON, readAxisTitles
 * reads the result, and titleText later gives the label for a value.
 */
#include "utils/chart/chart_data.h"

#include "utils/chart/chart_fill.h"
#include "utils/chart/chart_format.h"

#include <cmath>

namespace chart {

namespace {

// Null fails this test too, so readers of optional objects test for null first. A null entry
// inside a list does throw.
void requireObject(const Row &v, const char *what)
{
    if (!v.is_object())
        throw FormatError(QStringLiteral("图表配置错误: \"%1\" 应为对象").arg(QLatin1String(what)));
}

// Each entry of a list of structures, as an object.
template<typename F>
void eachObject(const Row &obj, const char *key, F &&f)
{
    // A missing list makes no calls. The index counts from 0 in list order, and readPieChart
    // relies on that to find the touched section.
    if (const Row *list = optList(obj, key)) {
        int i = 0;
        for (const Row &e : *list) {
            requireObject(e, key);
            f(e, i++);
        }
    }
}

// `def` counts only when the whole object is null. Once an object is given, its missing fields
// fall back to black and 2, not to the fields of `def`.
LineStyle readLineStyle(const Row &v, LineStyle def)
{
    if (v.is_null())
        return def;
    requireObject(v, "flLineStyle");
    def.color = color(v, "color").value_or(QColor(Qt::black));
    def.width = number(v, "strokeWidth", 2);
    def.dash = wholeList(v, "dashArray");
    return def;
}

// The result has three states: none without a check object, otherwise its "show", where a missing
// "show" means false. An empty object is therefore not the same as an absent one.
std::optional<bool> readCheck(const Row &grid, const char *key)
{
    const Row *o = optObject(grid, key);
    if (!o)
        return std::nullopt;
    return flag(*o, "show", false);
}

// An absent number stays none, so the interval remains unset, while an explicit 0 is an error
// rather than another way to say "unset".
std::optional<double> nonZero(const Row &obj, const char *key)
{
    auto v = optNumber(obj, key);
    if (v && *v == 0)
        throw FormatError(QStringLiteral("图表配置错误: \"%1\" 不能为 0").arg(QLatin1String(key)));
    return v;
}

// The style of the grid lines has no key here: Grid::line keeps the value from its declaration,
// whatever the configuration holds.
Grid readGrid(const Row &v)
{
    Grid g;
    if (v.is_null())
        return g;
    requireObject(v, "gridData");
    g.show = flag(v, "show", true);
    g.drawHorizontal = flag(v, "drawHorizontalLine", true);
    g.horizontalInterval = nonZero(v, "horizontalInterval");
    g.horizontalCheck = readCheck(v, "checkToShowHorizontalLine");
    g.drawVertical = flag(v, "drawVerticalLine", true);
    g.verticalInterval = nonZero(v, "verticalInterval");
    g.verticalCheck = readCheck(v, "checkToShowVerticalLine");
    return g;
}

// `absentShows` decides only the null case: line and bar charts pass true and get four default
// sides, pie charts pass false and get a hidden border. An object without "border" gets four
// default sides for every chart kind.
Border readBorder(const Row &v, bool absentShows)
{
    Border b;
    if (v.is_null()) {
        b.show = absentShows;
        if (absentShows)
            b.top = b.right = b.bottom = b.left = BorderSide{};
        return b;
    }
    requireObject(v, "borderData");
    b.show = flag(v, "show", true);
    if (const Row *border = optObject(v, "border")) {
        // With a "border" object, a side it leaves out is passed on as null and does not take the
        // BarSide default of the branch below.
        b.top = readBorderSide(rowValue(*border, "top"), "top");
        b.right = readBorderSide(rowValue(*border, "right"), "right");
        b.bottom = readBorderSide(rowValue(*border, "bottom"), "bottom");
        b.left = readBorderSide(rowValue(*border, "left"), "left");
    } else {
        b.top = b.right = b.bottom = b.left = BorderSide{};
    }
    return b;
}

// Null means no bands, but an object must bring both lists, even if one is empty.
RangeAnnotations readRanges(const Row &v)
{
    RangeAnnotations r;
    if (v.is_null())
        return r;
    requireObject(v, "rangeAnnotations");
    // eachObject would silently skip a missing list, so the absence has to be caught here, before
    // any band is read.
    if (!optList(v, "horizontalRangeAnnotations") || !optList(v, "verticalRangeAnnotations"))
        throw FormatError(QStringLiteral("图表配置错误: \"rangeAnnotations\" 缺少区间列表"));
    eachObject(v, "horizontalRangeAnnotations", [&](const Row &e, int) {
        // The two values fill Band::from and Band::to in the order given; they are not sorted, so
        // `from` can be the larger one.
        r.horizontal.push_back({requiredNumber(e, "y1"), requiredNumber(e, "y2"), color(e, "color").value_or(QColor(Qt::white))});
    });
    eachObject(v, "verticalRangeAnnotations", [&](const Row &e, int) {
        r.vertical.push_back({requiredNumber(e, "x1"), requiredNumber(e, "x2"), color(e, "color").value_or(QColor(Qt::white))});
    });
    return r;
}

// `valueKey` is "y" for horizontal lines and "x" for vertical ones, the axis on which the line has
// its fixed position.
MarkerLine readMarker(const Row &e, const char *valueKey, bool vertical)
{
    MarkerLine m;
    m.value = requiredNumber(e, valueKey);
    if (const Row *label = optObject(e, "label")) {
        m.label.show = flag(*label, "show", false);
        m.label.padding = readEdgeInsets(rowValue(*label, "padding"), "padding").value_or(QMarginsF(6, 6, 6, 6));
        m.label.style = readTextStyle(rowValue(*label, "style"), "style");
        m.label.alignment = readAlignment(rowValue(*label, "alignment"), "alignment");
    }
    // Vertical lines get a bold black 14 label style when none is configured, even without a
    // "label" object. Horizontal lines leave the style unset. Setting the style does not show the
    // label, which still depends on label.show.
    if (vertical && !m.label.style) {
        TextStyle s;
        s.color = QColor(Qt::black);
        s.fontSize = 14;
        s.weight = 700;
        m.label.style = s;
    }
    m.color = color(e, "color").value_or(QColor(Qt::black));
    m.width = number(e, "strokeWidth", 2);
    m.dash = wholeList(e, "dashArray");
    return m;
}

// None means the object was absent. An object without lines still gives an ExtraLines with empty
// lists and its own onTop flag.
std::optional<ExtraLines> readExtraLines(const Row &v)
{
    if (v.is_null())
        return std::nullopt;
    requireObject(v, "extraLinesData");
    ExtraLines x;
    eachObject(v, "horizontalLines", [&](const Row &e, int) { x.horizontal.push_back(readMarker(e, "y", false)); });
    eachObject(v, "verticalLines", [&](const Row &e, int) { x.vertical.push_back(readMarker(e, "x", true)); });
    x.onTop = flag(v, "extraLinesOnTop", true);
    return x;
}

// An area stays hidden unless "show" is given as true, so a colour or gradient alone does not make
// it visible.
Area readArea(const Row &v)
{
    Area a;
    if (v.is_null())
        return a;
    requireObject(v, "barData");
    a.show = flag(v, "show", false);
    a.color = color(v, "color");
    a.gradient = readGradient(rowValue(v, "gradient"), "gradient");
    if (const Row *sl = optObject(v, "spotsLine")) {
        a.spotsLine.show = flag(*sl, "show", false);
        a.spotsLine.style = readLineStyle(rowValue(*sl, "flLineStyle"), LineStyle{Qt::black, 2, {}});
        // The returned object is not used, so the contents of this key have no influence on the
        // spot lines.
        optObject(*sl, "checkToShowSpotLine");
        a.spotsLine.applyCutOffY = flag(*sl, "applyCutOffY", true);
    }
    a.cutOffY = number(v, "cutOffY", 0);
    a.applyCutOffY = flag(v, "applyCutOffY", false);
    return a;
}

// Colour and gradient stay unset when absent, so that mainColor and later users can still tell a
// configured colour from a fallback.
Series readSeries(const Row &e)
{
    Series s;
    eachObject(e, "spots", [&](const Row &p, int) {
        const double x = requiredNumber(p, "x");
        const Row &y = rowValue(p, "y");
        // Null must pass this test because it marks a gap; other kinds that are not numbers, such
        // as the text "5", throw.
        if (!y.is_null() && !y.is_number())
            throw FormatError(QStringLiteral("图表配置错误: \"y\" 应为数值"));
        // The gap keeps its place in the list as a NaN point. Dropping it would shift the index of
        // each later spot and join its neighbours. NaN compares unequal to everything, itself
        // included, so users of `spots` need std::isnan to find it.
        s.spots.emplace_back(x, y.is_null() ? std::numeric_limits<double>::quiet_NaN() : y.get<double>());
    });
    s.show = flag(e, "show", true);
    s.color = color(e, "color");
    s.gradient = readGradient(rowValue(e, "gradient"), "gradient");
    s.barWidth = number(e, "barWidth", 2);
    s.isCurved = flag(e, "isCurved", false);
    s.curveSmoothness = number(e, "curveSmoothness", 0.35);
    s.preventCurveOverShooting = flag(e, "preventCurveOverShooting", false);
    s.preventCurveOvershootingThreshold = number(e, "preventCurveOvershootingThreshold", 10);
    s.isStrokeCapRound = flag(e, "isStrokeCapRound", false);
    s.isStrokeJoinRound = flag(e, "isStrokeJoinRound", false);
    s.below = readArea(rowValue(e, "belowBarData"));
    s.above = readArea(rowValue(e, "aboveBarData"));
    // Dots are on by default: without "dotData", or with it but without "show", the series shows
    // them.
    if (const Row *dots = optObject(e, "dotData"))
        s.showDots = flag(*dots, "show", true);
    s.showingIndicators = wholeList(e, "showingIndicators");
    s.dashArray = wholeList(e, "dashArray");
    s.shadow = readShadow(rowValue(e, "shadow"), "shadow");
    s.isStepLineChart = flag(e, "isStepLineChart", false);
    if (const Row *step = optObject(e, "lineChartStepData"))
        s.stepDirection = number(*step, "stepDirection", 0.5);
    return s;
}

// Serves bar charts and, through LineTouch::tooltip, line charts as well. The fallbacks below
// repeat the initial values in BarTooltip, which are what a null input returns, so both places
// must change together.
BarTooltip readBarTooltip(const Row &v)
{
    BarTooltip t;
    if (v.is_null())
        return t;
    requireObject(v, "touchTooltipData");
    t.background = color(v, "tooltipBgColor").value_or(palette::blueGreyDark15);
    t.radius = number(v, "tooltipRoundedRadius", 4);
    t.padding = readEdgeInsets(rowValue(v, "tooltipPadding"), "tooltipPadding").value_or(QMarginsF(16, 8, 16, 8));
    t.margin = number(v, "tooltipMargin", 16);
    t.maxContentWidth = number(v, "maxContentWidth", 120);
    t.fitInsideHorizontally = flag(v, "fitInsideHorizontally", false);
    t.fitInsideVertically = flag(v, "fitInsideVertically", false);
    // A text other than "top" or "bottom" is no error and leaves the direction at Auto.
    if (auto d = optText(v, "direction")) {
        if (*d == QLatin1String("top"))
            t.direction = BarTooltip::Direction::Top;
        else if (*d == QLatin1String("bottom"))
            t.direction = BarTooltip::Direction::Bottom;
    }
    t.rotateAngle = number(v, "rotateAngle", 0);
    t.border = readBorderSide(rowValue(v, "tooltipBorder"), "tooltipBorder");
    return t;
}

// Only the upper end "toY" is required; "fromY" falls back to 0, so {"toY": 5} is a rod from 0 to
// 5.
Rod readRod(const Row &e)
{
    Rod r;
    r.fromY = number(e, "fromY", 0);
    r.toY = requiredNumber(e, "toY");
    r.color = color(e, "color");
    r.gradient = readGradient(rowValue(e, "gradient"), "gradient");
    r.width = number(e, "width", 8);
    r.radius = readCornerRadii(rowValue(e, "borderRadius"), "borderRadius");
    r.border = readBorderSide(rowValue(e, "borderSide"), "borderSide");
    // `back` is set whenever the object is present, but its `show` falls back to false. Code that
    // draws it has to look at both.
    if (const Row *b = optObject(e, "backDrawRodData")) {
        BackRod back;
        back.fromY = number(*b, "fromY", 0);
        back.toY = requiredNumber(*b, "toY");
        back.color = color(*b, "color");
        back.gradient = readGradient(rowValue(*b, "gradient"), "gradient");
        back.show = flag(*b, "show", false);
        r.back = back;
    }
    eachObject(e, "rodStackItems", [&](const Row &s, int) {
        StackItem item;
        item.fromY = requiredNumber(s, "fromY");
        item.toY = requiredNumber(s, "toY");
        // StackItem::color is a plain colour with no unset state, so a stack item without one is
        // rejected instead of getting a fallback like the rod itself.
        auto c = color(s, "color");
        if (!c)
            throw FormatError(QStringLiteral("图表配置错误: 缺少\"color\""));
        item.color = *c;
        item.border = readBorderSide(rowValue(s, "borderSide"), "borderSide");
        r.stack.push_back(item);
    });
    return r;
}

// The text of a "Text" or "AutoSizeText" node, used for axis names.
std::optional<AxisName> readAxisName(const Row &v)
{
    if (v.is_null())
        return std::nullopt;
    requireObject(v, "axisNameWidget");
    // An empty or hidden node gives no name at all, the same result as an absent one.
    if (v.empty() || flag(v, "hidden", false))
        return std::nullopt;
    const QString kind = optText(v, "widget").value_or(QStringLiteral("Text"));
    // Other widget kinds are passed over without an error. A node that names no widget counts as
    // "Text".
    if (kind != QLatin1String("Text") && kind != QLatin1String("AutoSizeText"))
        return std::nullopt;
    auto text = optText(v, "text");
    if (!text)
        return std::nullopt;
    AxisName n;
    n.node = v;
    n.text = *text;
    n.style = readTextStyle(rowValue(v, "style"), "style");
    return n;
}

// The order of the branches matters: node, value field and value map are read first, so they are
// filled for every kind, and the two early returns then leave the text fields below at their
// initial values.
TitleView readTitleView(const Row &v)
{
    TitleView t;
    if (v.is_null())
        return t;
    requireObject(v, "getTitlesWidget");
    t.node = v;
    const QString widget = optText(v, "widget").value_or(QString());
    t.valueField = optText(v, "valueField").value_or(QString());
    if (const Row *map = optObject(v, "valueMap"))
        t.valueMap = *map;
    if (widget.isEmpty()) {
        t.kind = TitleView::Kind::Default;
        return t;
    }
    // This branch returns before "hidden" is looked at, so the flag has no effect on a
    // SideTitleWidget.
    if (widget == QLatin1String("SideTitleWidget")) {
        t.kind = TitleView::Kind::SideTitle;
        t.space = number(v, "space", 8.0);
        t.angle = number(v, "angle", 0.0);
        t.style = readTextStyle(rowValue(v, "style"), "style");
        return t;
    }
    // A hidden view becomes Default rather than being dropped, and titleText then ignores its
    // value field and map and gives the compact number.
    if (flag(v, "hidden", false))
        t.kind = TitleView::Kind::Default;
    else if (widget == QLatin1String("AutoSizeText"))
        t.kind = TitleView::Kind::AutoSizeText;
    else if (widget == QLatin1String("Text"))
        t.kind = TitleView::Kind::Text;
    else
        t.kind = TitleView::Kind::Node;
    t.style = readTextStyle(rowValue(v, "style"), "style");
    t.textAlign = optText(v, "textAlign").value_or(QString());
    t.padding = readEdgeInsets(rowValue(v, "padding"), "padding").value_or(QMarginsF());
    t.maxLines = optWhole(v, "maxLines").value_or(0);
    t.minFontSize = number(v, "minFontSize", 12);
    t.maxFontSize = optNumber(v, "maxFontSize");
    return t;
}

// The chart library's titles of an axis when the chart data names none for it.
AxisTitles libraryAxisTitles(std::string_view axis, ChartKind kind)
{
    // These values apply only when an axis is absent. They differ from the fallbacks in
    // readAxisTitles, where titles are hidden and 22 is reserved.
    AxisTitles a;
    // On a bar chart the top axis alone is hidden; on a line chart all four are shown. The left
    // and right axes reserve 44, the top and bottom 30.
    a.side.show = !(kind == ChartKind::Bar && axis == "topTitles");
    a.side.reservedSize = (axis == "leftTitles" || axis == "rightTitles") ? 44 : 30;
    return a;
}

// Expects JSON that mergedAxisTitles has already completed, and never null, which would throw. The
// fallbacks here cover keys that are still missing after the merge.
AxisTitles readAxisTitles(const Row &v)
{
    AxisTitles a;
    requireObject(v, "axisTitles");
    a.name = readAxisName(rowValue(v, "axisNameWidget"));
    a.nameSize = number(v, "axisNameSize", 16);
    a.drawBehindEverything = flag(v, "drawBehindEverything", true);
    if (const Row *side = optObject(v, "sideTitles")) {
        a.side.show = flag(*side, "showTitles", false);
        a.side.view = readTitleView(rowValue(*side, "getTitlesWidget"));
        a.side.reservedSize = number(*side, "reservedSize", 22);
        a.side.interval = nonZero(*side, "interval");
    }
    return a;
}

// Replaces NaN and both infinities. One such section value would otherwise make any sum over the
// sections non-finite, and with it each share worked out from that sum.
double finiteOr(double v, double def)
{
    return std::isfinite(v) ? v : def;
}

} // namespace

// Matching is exact and case-sensitive, so "Line" gives None. A missing or non-text type also
// gives None instead of throwing.
ChartKind chartKindOf(const Row &config)
{
    const Row &t = rowValue(config, "type");
    if (!t.is_string())
        return ChartKind::None;
    // get_ref throws on a value of another type, so it depends on the is_string test above.
    const std::string &s = t.get_ref<const std::string &>();
    if (s == "line")
        return ChartKind::Line;
    if (s == "bar")
        return ChartKind::Bar;
    if (s == "pie")
        return ChartKind::Pie;
    return ChartKind::None;
}

QColor Area::fillColor() const
{
    if (gradient && gradient->firstColor())
        return *gradient->firstColor();
    if (color)
        return *color;
    // The half transparency belongs to the fallback alone; a configured colour or gradient colour
    // keeps its own alpha. The palette constant is copied because setAlphaF changes the colour in
    // place.
    QColor c = palette::blueGrey;
    c.setAlphaF(0.5);
    return c;
}

QColor Series::mainColor() const
{
    if (gradient && gradient->firstColor())
        return *gradient->firstColor();
    return color.value_or(palette::cyan);
}

QColor Rod::mainColor() const
{
    if (gradient && gradient->firstColor())
        return *gradient->firstColor();
    return color.value_or(palette::cyan);
}

// Vertically grouped rods share one column, so the widest rod counts and barsSpace is ignored.
// Side by side, widths and gaps add up: two rods of 8 with a space of 2 give 2 + 8 + 8 = 18.
double BarGroup::width() const
{
    // This also protects the gap count below: size() is unsigned, and 0 - 1 would wrap to a huge
    // number.
    if (rods.empty())
        return 0;
    if (groupVertically) {
        double w = 0;
        for (const Rod &r : rods)
            w = std::max(w, r.width);
        return w;
    }
    double w = barsSpace * double(rods.size() - 1);
    for (const Rod &r : rods)
        w += r.width;
    return w;
}

// The title style comes from the top level of the configuration, not from the chart data, which is
// why it has to travel in the context.
ReadContext readContext(const Row &config, int touchedIndex)
{
    ReadContext ctx;
    ctx.kind = chartKindOf(config);
    ctx.titleStyle = readTextStyle(rowValue(config, "titleStyle"), "titleStyle");
    ctx.touchedIndex = touchedIndex;
    return ctx;
}

// Merges in two levels with opposite precedence: in "sideTitles" the configured keys replace the
// defaults, while in "getTitlesWidget" the default view's keys replace the configured ones.
Row mergedAxisTitles(const Row &titlesData, std::string_view axis, ChartKind kind)
{
    // A string_view need not end in a zero byte, and rowValue takes a C string, so the name is
    // copied first.
    const std::string key(axis);
    const Row &configured = rowValue(titlesData, key.c_str());
    // The nullptr becomes a JSON null, which readTitles takes as the sign to use
    // libraryAxisTitles. An empty object is not null and goes on to the merge.
    if (configured.is_null())
        return nullptr;
    requireObject(configured, key.c_str());
    if (kind != ChartKind::Line && kind != ChartKind::Bar)
        return configured;
    Row merged = configured;
    Row side = defaultSideTitles(axis);
    const Row &configuredSide = rowValue(configured, "sideTitles");
    if (!configuredSide.is_null()) {
        requireObject(configuredSide, "sideTitles");
        // Keys are replaced whole, without merging nested values, and a configured null replaces a
        // default too. Without a configured "sideTitles" the defaults stay as they are.
        for (auto it = configuredSide.begin(); it != configuredSide.end(); ++it)
            side[it.key()] = it.value();
        const Row defView = defaultTitleView(axis);
        if (defView.is_object()) {
            const Row &cv = rowValue(configuredSide, "getTitlesWidget");
            Row view = Row::object();
            // The view starts as a copy of the configured one, or empty without one, so configured
            // keys that the default view lacks survive.
            if (!cv.is_null()) {
                requireObject(cv, "getTitlesWidget");
                view = cv;
            }
            for (auto it = defView.begin(); it != defView.end(); ++it)
                view[it.key()] = it.value();
            // Must come after the loop over configuredSide, which has already put the unmerged
            // view under this key.
            side["getTitlesWidget"] = view;
        }
    }
    merged["sideTitles"] = side;
    return merged;
}

// All four axes are read even when "show" is false, so a malformed axis throws in hidden titles
// too.
Titles readTitles(const Row &titlesData, ChartKind kind)
{
    Titles t;
    if (!titlesData.is_null())
        requireObject(titlesData, "titlesData");
    t.show = flag(titlesData, "show", true);
    struct Slot {
        const char *key;
        AxisTitles *axis;
    };
    for (Slot s : {Slot{"leftTitles", &t.left}, Slot{"topTitles", &t.top}, Slot{"rightTitles", &t.right},
                   Slot{"bottomTitles", &t.bottom}}) {
        const Row merged = mergedAxisTitles(titlesData, s.key, kind);
        *s.axis = merged.is_null() ? libraryAxisTitles(s.key, kind) : readAxisTitles(merged);
    }
    return t;
}

// The map is used only for a view that is not Default and has a value field; otherwise the compact
// number is the label.
QString titleText(const TitleView &view, double value)
{
    QString text = compactNumber(value);
    if (view.kind == TitleView::Kind::Default || view.valueField.isEmpty())
        return text;
    if (view.valueMap.is_object() && !view.valueMap.empty()) {
        // With 1000 on the axis, the key "1000" is tried first and "1K" second, so an exact entry
        // wins when the map holds both.
        auto it = view.valueMap.find(valueKey(value).toStdString());
        if (it == view.valueMap.end())
            it = view.valueMap.find(text.toStdString());
        // Once a map has entries, a value found under neither key gets an empty label, not the
        // number. An empty map leaves the compact number in place.
        text = it == view.valueMap.end() ? QString() : numberText(*it);
    }
    return text;
}

// Null data returns the bare structure, while an empty object still runs the readers below: only
// the latter gets the library's axis titles and the four default border sides.
LineChartData readLineChart(const Row &data, const ReadContext &ctx)
{
    LineChartData d;
    if (data.is_null())
        return d;
    requireObject(data, "data");
    eachObject(data, "lineBarsData", [&](const Row &e, int) { d.series.push_back(readSeries(e)); });
    eachObject(data, "showingTooltipIndicators", [&](const Row &e, int) {
        const Row *spots = optList(e, "showingSpots");
        // Only the number of spots is kept. An entry without "showingSpots" adds 0 instead of
        // being skipped, so the later counts stay in step with their series.
        d.showingTooltipCounts.push_back(spots ? int(spots->size()) : 0);
    });
    eachObject(data, "betweenBarsData", [&](const Row &e, int) {
        Between b;
        auto from = optWhole(e, "fromIndex");
        auto to = optWhole(e, "toIndex");
        // Both indexes are initially 0 in Between, so without this test a missing one would
        // quietly stand for the first series.
        if (!from || !to)
            throw FormatError(QStringLiteral("图表配置错误: \"betweenBarsData\" 缺少\"fromIndex\"或\"toIndex\""));
        b.fromIndex = *from;
        b.toIndex = *to;
        b.color = color(e, "color");
        b.gradient = readGradient(rowValue(e, "gradient"), "gradient");
        d.between.push_back(b);
    });
    // A context without a kind is treated as a line chart; with None, mergedAxisTitles would skip
    // the default side titles.
    d.titles = readTitles(rowValue(data, "titlesData"), ctx.kind == ChartKind::None ? ChartKind::Line : ctx.kind);
    d.extraLines = readExtraLines(rowValue(data, "extraLinesData"));
    if (const Row *touch = optObject(data, "lineTouchData")) {
        d.touch.configured = true;
        d.touch.enabled = flag(*touch, "enabled", true);
        d.touch.threshold = number(*touch, "touchSpotThreshold", 10);
        d.touch.handleBuiltInTouches = flag(*touch, "handleBuiltInTouches", true);
        // The tooltip stays unset without this object, and the font size, whole-number and
        // colour-scale settings are read only along with it.
        if (const Row *tt = optObject(*touch, "touchTooltipData")) {
            d.touch.tooltip = readBarTooltip(*tt);
            d.touch.tooltipFontSize = number(*tt, "tooltipFontSize", 14);
            d.touch.tooltipWholeNumbers = flag(*tt, "wholeNumbers", false);
            d.touch.tooltipTextColorScale = optNumber(*tt, "textColorScale");
        }
    }
    d.grid = readGrid(rowValue(data, "gridData"));
    d.border = readBorder(rowValue(data, "borderData"), true);
    d.ranges = readRanges(rowValue(data, "rangeAnnotations"));
    d.minX = optNumber(data, "minX");
    d.maxX = optNumber(data, "maxX");
    d.minY = optNumber(data, "minY");
    d.maxY = optNumber(data, "maxY");
    d.baselineX = number(data, "baselineX", 0);
    d.baselineY = number(data, "baselineY", 0);
    if (const Row *clip = optObject(data, "clipData")) {
        d.clip.top = flag(*clip, "top", false);
        d.clip.bottom = flag(*clip, "bottom", false);
        d.clip.left = flag(*clip, "left", false);
        d.clip.right = flag(*clip, "right", false);
    }
    d.background = color(data, "backgroundColor");
    return d;
}

BarChartData readBarChart(const Row &data, const ReadContext &ctx)
{
    BarChartData d;
    if (data.is_null())
        return d;
    requireObject(data, "data");
    eachObject(data, "barGroups", [&](const Row &e, int) {
        BarGroup g;
        auto x = optWhole(e, "x");
        // The group's position has no fallback, since BarGroup::x starts at 0 and groups without
        // one would all land there.
        if (!x)
            throw FormatError(QStringLiteral("图表配置错误: 缺少\"x\""));
        g.x = *x;
        g.groupVertically = flag(e, "groupVertically", false);
        eachObject(e, "barRods", [&](const Row &r, int) { g.rods.push_back(readRod(r)); });
        g.barsSpace = number(e, "barsSpace", 2);
        g.showingTooltipIndicators = wholeList(e, "showingTooltipIndicators");
        d.groups.push_back(std::move(g));
    });
    d.groupsSpace = number(data, "groupsSpace", 16);
    if (auto a = optText(data, "alignment")) {
        static const std::pair<const char *, BarAlignment> names[] = {
            {"center", BarAlignment::Center},           {"start", BarAlignment::Start},
            {"end", BarAlignment::End},                 {"spaceBetween", BarAlignment::SpaceBetween},
            {"spaceAround", BarAlignment::SpaceAround}, {"spaceEvenly", BarAlignment::SpaceEvenly}};
        // A text that matches none of the names leaves the alignment at SpaceEvenly.
        for (auto &[name, value] : names)
            if (*a == QLatin1String(name))
                d.alignment = value;
    }
    d.titles = readTitles(rowValue(data, "titlesData"), ctx.kind == ChartKind::None ? ChartKind::Bar : ctx.kind);
    if (const Row *touch = optObject(data, "barTouchData")) {
        d.touch.configured = true;
        d.touch.enabled = flag(*touch, "enabled", true);
        // Unlike the line chart's, this tooltip always has a value: a missing object is passed on
        // as null and gives the standard box.
        d.touch.tooltip = readBarTooltip(rowValue(*touch, "touchTooltipData"));
        d.touch.extraThreshold = readEdgeInsets(rowValue(*touch, "touchExtraThreshold"), "touchExtraThreshold").value_or(QMarginsF(4, 4, 4, 4));
        d.touch.allowTouchBarBackDraw = flag(*touch, "allowTouchBarBackDraw", false);
        d.touch.handleBuiltInTouches = flag(*touch, "handleBuiltInTouches", true);
    }
    d.minY = optNumber(data, "minY");
    d.maxY = optNumber(data, "maxY");
    d.baselineY = number(data, "baselineY", 0);
    d.grid = readGrid(rowValue(data, "gridData"));
    d.border = readBorder(rowValue(data, "borderData"), true);
    d.ranges = readRanges(rowValue(data, "rangeAnnotations"));
    d.background = color(data, "backgroundColor");
    return d;
}

// The touch is worked into the sections themselves, through radius and border, so a changed
// touchedIndex takes effect only when the data is read again.
PieChartData readPieChart(const Row &data, const ReadContext &ctx)
{
    PieChartData d;
    if (data.is_null())
        return d;
    requireObject(data, "data");
    eachObject(data, "sections", [&](const Row &e, int i) {
        Section s;
        const bool touched = ctx.touchedIndex != -1 && i == ctx.touchedIndex;
        // A missing value counts as 10, while NaN or infinity counts as 0.
        s.value = finiteOr(number(e, "value", 10), 0);
        s.color = color(e, "color").value_or(palette::cyan);
        const std::optional<double> radius = optNumber(e, "radius");
        s.radius = radius.value_or(40);
        // Only a configured radius grows on touch: 50 becomes 60, but a section using the fallback
        // stays at 40.
        if (touched && radius)
            s.radius += 10;
        s.showTitle = flag(e, "showTitle", true);
        const Row &title = rowValue(e, "title");
        if (!title.is_null() && !title.is_string() && !title.is_number())
            throw FormatError(QStringLiteral("图表配置错误: \"title\" 应为文本"));
        // Without a title the label comes from the configured "value" itself, not from s.value, so
        // the fallback of 10 is not written as if it had been given.
        s.title = title.is_null() ? numberText(rowValue(e, "value")) : numberText(title);
        s.titleStyle = readTextStyle(rowValue(e, "titleStyle"), "titleStyle");
        if (!s.titleStyle)
            s.titleStyle = ctx.titleStyle;
        const Row &side = rowValue(e, "borderSide");
        // A touched section with a border colour gets a darker one and a width of 2. Without a
        // colour there is nothing to darken, and the side is read as for an untouched section.
        if (touched && side.is_object()) {
            if (auto c = color(side, "color")) {
                Row over = Row::object();
                over["color"] = colorHexStr(darken(*c)).toStdString();
                over["width"] = 2.0;
                s.border = readBorderSide(side, "borderSide", &over);
            } else {
                s.border = readBorderSide(side, "borderSide");
            }
        } else {
            s.border = readBorderSide(side, "borderSide");
        }
        s.badge = rowValue(e, "badgeWidget");
        // The badge is kept as raw JSON, so its type is checked here, while its contents are left
        // unread.
        if (!s.badge.is_null())
            requireObject(s.badge, "badgeWidget");
        s.titlePositionOffset = number(e, "titlePositionPercentageOffset", 0.5);
        s.badgePositionOffset = number(e, "badgePositionPercentageOffset", 0.5);
        d.sections.push_back(std::move(s));
    });
    d.centerSpaceRadius = optNumber(data, "centerSpaceRadius");
    d.centerSpaceColor = color(data, "centerSpaceColor");
    d.sectionsSpace = number(data, "sectionsSpace", 2);
    d.startDegreeOffset = number(data, "startDegreeOffset", 0);
    // The presence of the object and its "enabled" flag are stored apart: {"enabled": false} still
    // sets reportsTouches.
    if (const Row *touch = optObject(data, "pieTouchData")) {
        d.reportsTouches = true;
        d.touchEnabled = flag(*touch, "enabled", true);
    }
    d.border = readBorder(rowValue(data, "borderData"), false);
    return d;
}

} // namespace chart
