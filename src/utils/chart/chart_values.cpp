/*
 * Turns chart configuration JSON into the chart's painting values. The key readers look a value up
 * and mostly pass it through viaViewTree to a view-tree reader, so that a malformed value surfaces
 * as FormatError; the results are then copied into the chart's own structs. Parts that were not
 * given stay unset, which lets defaults and TextStyle::over fill them later. TextStyle::font and
 * Gradient::brush take the last step to Qt objects, once the base font or the box is known.
 */
#include "utils/chart/chart_values.h"

#include "utils/viewtree/view_values.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QRadialGradient>
#include <QTransform>
#include <cmath>

namespace chart {

// Stored as UTF-8, which message() reads back, so Chinese wording survives the trip through
// what().
FormatError::FormatError(const QString &message) : std::runtime_error(message.toStdString()) {}

namespace {

[[noreturn]] void wrongType(const char *key, const char *expected)
{
    throw FormatError(QStringLiteral("图表配置错误: \"%1\" 应为%2").arg(QLatin1String(key), QString::fromUtf8(expected)));
}

namespace vt = viewtree::ParseWidgetHelper;

// Runs a view-tree reader: the value forms are the view tree's; a value of the wrong JSON type is
// a format error of the chart.
template<class F>
auto viaViewTree(F read) -> decltype(read())
{
    // Only MalformedViewTree is translated; other exceptions pass through unchanged.
    try {
        return read();
    } catch (const viewtree::MalformedViewTree &e) {
        throw FormatError(QStringLiteral("图表配置错误: %1").arg(e.message()));
    }
}

// Both sides count from -1 to 1 across the box, so nothing is scaled here; Gradient::brush turns
// such points into pixels.
QPointF toPoint(const viewtree::Alignment &a) { return QPointF(a.x, a.y); }

// Italic stays unset when no font style is given, so a base style's italic survives over(); a
// given style other than italic sets it to false and switches the base's italic off. The
// decoration flags have no such third state.
TextStyle toChart(const viewtree::TextStyle &v)
{
    TextStyle s;
    s.color = v.color;
    s.backgroundColor = v.backgroundColor;
    s.fontSize = v.fontSize;
    s.weight = v.fontWeight;
    if (v.fontStyle)
        s.italic = *v.fontStyle == viewtree::FontStyle::Italic;
    s.letterSpacing = v.letterSpacing;
    s.wordSpacing = v.wordSpacing;
    s.height = v.height;
    if (v.decoration) {
        s.underline = *v.decoration == viewtree::TextDecoration::Underline;
        s.overline = *v.decoration == viewtree::TextDecoration::Overline;
        s.strikeOut = *v.decoration == viewtree::TextDecoration::LineThrough;
    }
    return s;
}

// Rounds before clamping, so 33 * 0.6 = 19.8 becomes 20, and a brightening factor stops at 255
// (200 * 1.5 = 300) instead of giving an invalid colour.
int clampByte(double v)
{
    return std::clamp(static_cast<int>(std::lround(v)), 0, 255);
}

} // namespace

std::optional<QColor> colorFromText(const QString &text)
{
    // Empty text means no colour and is settled here, before the view tree's reader is asked.
    if (text.isEmpty())
        return std::nullopt;
    return viewtree::colorFromText(text);
}

std::optional<QColor> readColor(const Row &v, const char *key)
{
    return viaViewTree([&] { return vt::parseColor(v, key); });
}

// Alpha comes last, unlike Qt's own #AARRGGBB form: opaque 0x21 grey gives "#212121ff". The zero
// padding keeps each channel at two digits.
QString colorHexStr(const QColor &c)
{
    return QStringLiteral("#%1%2%3%4")
        .arg(c.red(), 2, 16, QLatin1Char('0'))
        .arg(c.green(), 2, 16, QLatin1Char('0'))
        .arg(c.blue(), 2, 16, QLatin1Char('0'))
        .arg(c.alpha(), 2, 16, QLatin1Char('0'));
}

QColor darken(const QColor &c, double factor)
{
    return QColor(clampByte(c.red() * factor), clampByte(c.green() * factor), clampByte(c.blue() * factor), c.alpha());
}

// A key that is present but null counts as not there, the same as a missing one.
bool has(const Row &obj, const char *key)
{
    return !rowValue(obj, key).is_null();
}

std::optional<double> optNumber(const Row &obj, const char *key)
{
    return viaViewTree([&] { return vt::readNumber(rowValue(obj, key), key); });
}

double number(const Row &obj, const char *key, double def)
{
    return optNumber(obj, key).value_or(def);
}

// A value of the wrong type already raises inside optNumber; the error here is for a key that is
// absent or null.
double requiredNumber(const Row &obj, const char *key)
{
    auto v = optNumber(obj, key);
    if (!v)
        throw FormatError(QStringLiteral("图表配置错误: 缺少\"%1\"").arg(QLatin1String(key)));
    return *v;
}

std::optional<int> optWhole(const Row &obj, const char *key)
{
    auto v = optNumber(obj, key);
    if (!v)
        return std::nullopt;
    // NaN and the infinities have no whole part, and NaN would also slip through the clamp below.
    if (!std::isfinite(*v))
        wrongType(key, "整数");
    // Cuts toward zero, so 2.9 gives 2 and -2.9 gives -2. The clamp must come before the cast,
    // since converting a double outside the int range is undefined behaviour.
    return static_cast<int>(std::clamp(std::trunc(*v), -2147483648.0, 2147483647.0));
}

bool flag(const Row &obj, const char *key, bool def)
{
    return viaViewTree([&] { return vt::readFlag(rowValue(obj, key), key); }).value_or(def);
}

std::optional<QString> optText(const Row &obj, const char *key)
{
    return viaViewTree([&] { return vt::readText(rowValue(obj, key), key); });
}

const Row *optObject(const Row &obj, const char *key)
{
    return viaViewTree([&] { return vt::readObject(rowValue(obj, key), key); });
}

const Row *optList(const Row &obj, const char *key)
{
    return viaViewTree([&] { return vt::readList(rowValue(obj, key), key); });
}

// An absent list gives an empty one. One element that is not a number rejects the whole list, and
// fractions are cut toward zero.
std::vector<int> wholeList(const Row &obj, const char *key)
{
    std::vector<int> out;
    if (const Row *list = optList(obj, key)) {
        for (const Row &e : *list) {
            if (!e.is_number())
                wrongType(key, "整数列表");
            out.push_back(static_cast<int>(std::trunc(e.get<double>())));
        }
    }
    return out;
}

std::optional<QColor> color(const Row &obj, const char *key)
{
    return readColor(rowValue(obj, key), key);
}

// ---- text styles ----

TextStyle TextStyle::over(const TextStyle &base) const
{
    TextStyle r = base;
    if (color) r.color = color;
    if (backgroundColor) r.backgroundColor = backgroundColor;
    if (fontSize) r.fontSize = fontSize;
    if (weight) r.weight = weight;
    if (italic) r.italic = italic;
    if (letterSpacing) r.letterSpacing = letterSpacing;
    if (wordSpacing) r.wordSpacing = wordSpacing;
    if (height) r.height = height;
    // A plain bool cannot tell "not given" from "off", so decorations add up: a style without
    // underline laid over an underlined base stays underlined.
    r.underline = underline || base.underline;
    r.overline = overline || base.overline;
    r.strikeOut = strikeOut || base.strikeOut;
    return r;
}

// Parts left unset keep the base font's value, except the three decorations, which are overwritten
// even when false. Colours and line height have no place in a QFont, so the caller must apply them
// itself.
QFont TextStyle::font(const QFont &base, double defaultSize) const
{
    QFont f = base;
    // QFont takes whole pixel sizes above zero: 12.5 becomes 13, and 0 or a negative size becomes
    // 1.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(fontSize.value_or(defaultSize)))));
    if (weight)
        f.setWeight(static_cast<QFont::Weight>(std::clamp(*weight, 100, 900)));
    if (italic)
        f.setItalic(*italic);
    if (letterSpacing)
        f.setLetterSpacing(QFont::AbsoluteSpacing, *letterSpacing);
    if (wordSpacing)
        f.setWordSpacing(*wordSpacing);
    f.setUnderline(underline);
    f.setOverline(overline);
    f.setStrikeOut(strikeOut);
    return f;
}

std::optional<TextStyle> namedTextStyle(const QString &name)
{
    if (auto named = viewtree::namedTextStyle(name))
        return toChart(*named);
    return std::nullopt;
}

std::optional<TextStyle> readTextStyle(const Row &v, const char *key)
{
    if (auto style = viaViewTree([&] { return vt::parseTextStyle(v, key); }))
        return toChart(*style);
    return std::nullopt;
}

// ---- alignments, insets, borders ----

std::optional<QPointF> alignmentPoint(const QString &name)
{
    // The name is wrapped as a JSON text so that it goes through the same parser as readAlignment.
    if (auto a = vt::parseAlignment(Row(name.toStdString()), "alignment"))
        return toPoint(*a);
    return std::nullopt;
}

std::optional<QPointF> readAlignment(const Row &v, const char *key)
{
    if (auto a = viaViewTree([&] { return vt::parseAlignment(v, key); }))
        return toPoint(*a);
    return std::nullopt;
}

std::optional<QMarginsF> readEdgeInsets(const Row &v, const char *key)
{
    if (auto e = viaViewTree([&] { return vt::parseEdgeInsets(v, key); }))
        return QMarginsF(e->left, e->top, e->right, e->bottom);
    return std::nullopt;
}

std::optional<BorderSide> readBorderSide(const Row &v, const char *key, const Row *override)
{
    // Stands in for a missing override, since the parser takes a reference; static, so it is built
    // once.
    static const Row none;
    if (auto b = viaViewTree([&] { return vt::parseBorderSide(v, override ? *override : none, key); }))
        return BorderSide{b->color, b->width};
    return std::nullopt;
}

std::optional<CornerRadii> readCornerRadii(const Row &v, const char *key)
{
    // The chart's rods also take one number for every corner.
    if (v.is_number())
        return CornerRadii::all(v.get<double>());
    // The initialiser follows the declaration order of CornerRadii: both top corners, then both
    // bottom ones, left before right.
    if (auto r = viaViewTree([&] { return vt::parseBorderRadius(v, key); }))
        return CornerRadii{r->topLeft, r->topRight, r->bottomLeft, r->bottomRight};
    return std::nullopt;
}

std::optional<Shadow> readShadow(const Row &v, const char *key)
{
    const auto read = viaViewTree([&] { return vt::parseShadow(v, key); });
    if (!read)
        return std::nullopt;
    Shadow s;
    s.color = read->color;
    // Without an offset the shadow stays at (0, 0), directly behind its shape.
    if (read->offset)
        s.offset = QPointF(read->offset->dx, read->offset->dy);
    s.blurRadius = read->blurRadius;
    return s;
}

// ---- gradients ----

std::optional<Gradient> readGradient(const Row &v, const char *key)
{
    const auto read = viaViewTree([&] { return vt::parseGradient(v, key); });
    if (!read)
        return std::nullopt;
    Gradient g;
    switch (read->type) {
    case viewtree::GradientType::Linear: g.type = Gradient::Type::Linear; break;
    case viewtree::GradientType::Radial: g.type = Gradient::Type::Radial; break;
    case viewtree::GradientType::Sweep: g.type = Gradient::Type::Sweep; break;
    }
    g.colors = read->colors;
    // Missing stops become an empty list, which brush() takes as a request for even spacing.
    g.stops = read->stops.value_or(std::vector<double>{});
    switch (read->tileMode) {
    case viewtree::TileMode::Mirror: g.spread = QGradient::ReflectSpread; break;
    case viewtree::TileMode::Repeated: g.spread = QGradient::RepeatSpread; break;
    // Tile modes without a case of their own extend the end colours outward.
    default: g.spread = QGradient::PadSpread; break;
    }
    g.rotation = read->rotation.value_or(0);
    g.begin = toPoint(read->begin);
    g.end = toPoint(read->end);
    g.center = toPoint(read->center);
    g.radius = read->radius;
    if (read->focal)
        g.focal = toPoint(*read->focal);
    g.focalRadius = read->focalRadius;
    g.startAngle = read->startAngle;
    g.endAngle = read->endAngle;
    return g;
}

std::optional<QColor> Gradient::firstColor() const
{
    if (colors.empty())
        return std::nullopt;
    return colors.front();
}

// Positions are relative, so the brush fits only the box it was made for and must be built again
// when the box changes. In a box 100 wide and 40 high at the origin, (-1, 0) maps to (0, 20) and
// (1, 0) to (100, 20).
QBrush Gradient::brush(const QRectF &box) const
{
    auto at = [&](QPointF a) {
        return QPointF(box.center().x() + a.x() * box.width() / 2, box.center().y() + a.y() * box.height() / 2);
    };
    QGradientStops qs;
    const size_t n = colors.size();
    // Stops count only when there is one for each colour; otherwise the colours are spread evenly,
    // three of them at 0, 0.5 and 1. A single colour sits at 0, which avoids dividing by zero.
    const bool useStops = stops.size() == n;
    for (size_t i = 0; i < n; ++i) {
        double p = useStops ? stops[i] : (n == 1 ? 0.0 : double(i) / double(n - 1));
        qs.push_back({std::clamp(p, 0.0, 1.0), colors[i]});
    }
    // Without colours nothing is painted; this also guards qs.back() in the sweep case.
    if (qs.isEmpty())
        return QBrush(Qt::transparent);
    QBrush result;
    switch (type) {
    case Type::Linear: {
        QLinearGradient lg(at(begin), at(end));
        lg.setStops(qs);
        lg.setSpread(spread);
        result = QBrush(lg);
        break;
    }
    case Type::Radial: {
        // Radii are fractions of the shorter side: 0.5 in a 100 by 40 box gives 20 pixels. Without
        // a focal point the gradient's centre serves as one.
        const double r = radius * std::min(box.width(), box.height());
        QRadialGradient rg(at(center), r, focal ? at(*focal) : at(center), focalRadius * std::min(box.width(), box.height()));
        rg.setStops(qs);
        rg.setSpread(spread);
        result = QBrush(rg);
        break;
    }
    case Type::Sweep: {
        // Qt sweeps counter-clockwise over the full turn; the format sweeps clockwise from
        // startAngle to endAngle, so positions are mirrored and squeezed into that arc.
        const double span = std::clamp((endAngle - startAngle) / 6.283185307179586, 0.0, 1.0);
        QGradientStops mirrored;
        // Mirroring reverses the order, so walking backwards keeps the positions ascending. For a
        // half turn (span 0.5), stops 0 and 1 land at 1 and 0.5.
        for (auto it = qs.rbegin(); it != qs.rend(); ++it)
            mirrored.push_back({1.0 - it->first * span, it->second});
        // The part of the turn outside the arc takes the last colour.
        if (span < 1.0)
            mirrored.prepend({0.0, qs.back().second});
        // Qt counts the angle in degrees counter-clockwise, hence the conversion and the minus
        // sign.
        QConicalGradient cg(at(center), -startAngle * 180.0 / M_PI);
        cg.setStops(mirrored);
        result = QBrush(cg);
        break;
    }
    }
    // Turns the gradient about the box's centre. QTransform applies the last call first: centre to
    // the origin, rotate, then back.
    if (rotation != 0) {
        QTransform t;
        t.translate(box.center().x(), box.center().y());
        t.rotateRadians(rotation);
        t.translate(-box.center().x(), -box.center().y());
        result.setTransform(t);
    }
    return result;
}

} // namespace chart
