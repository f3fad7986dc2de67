#include "utils/chart/chart_values.h"

#include "utils/chart/chart_color_source.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QRadialGradient>
#include <QTransform>
#include <cmath>

namespace chart {

FormatError::FormatError(const QString &message) : std::runtime_error(message.toStdString()) {}

namespace {

[[noreturn]] void wrongType(const char *key, const char *expected)
{
    throw FormatError(QStringLiteral("图表配置错误: \"%1\" 应为%2").arg(QLatin1String(key), QString::fromUtf8(expected)));
}

const Row &member(const Row &obj, const char *key)
{
    static const Row none;
    if (!obj.is_object())
        return none;
    auto it = obj.find(key);
    return it == obj.end() ? none : *it;
}

int clampByte(double v)
{
    return std::clamp(static_cast<int>(std::lround(v)), 0, 255);
}

} // namespace

std::optional<QColor> colorFromText(const QString &text)
{
    return chartColorFromText(text);
}

std::optional<QColor> readColor(const Row &v, const char *key)
{
    if (v.is_null())
        return std::nullopt;
    if (!v.is_string())
        wrongType(key, "颜色文本");
    return colorFromText(QString::fromStdString(v.get_ref<const std::string &>()));
}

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

bool has(const Row &obj, const char *key)
{
    return !member(obj, key).is_null();
}

std::optional<double> optNumber(const Row &obj, const char *key)
{
    const Row &v = member(obj, key);
    if (v.is_null())
        return std::nullopt;
    if (!v.is_number())
        wrongType(key, "数值");
    return v.get<double>();
}

double number(const Row &obj, const char *key, double def)
{
    return optNumber(obj, key).value_or(def);
}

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
    if (!std::isfinite(*v))
        wrongType(key, "整数");
    return static_cast<int>(std::clamp(std::trunc(*v), -2147483648.0, 2147483647.0));
}

bool flag(const Row &obj, const char *key, bool def)
{
    const Row &v = member(obj, key);
    if (v.is_null())
        return def;
    if (!v.is_boolean())
        wrongType(key, "true 或 false");
    return v.get<bool>();
}

std::optional<QString> optText(const Row &obj, const char *key)
{
    const Row &v = member(obj, key);
    if (v.is_null())
        return std::nullopt;
    if (!v.is_string())
        wrongType(key, "文本");
    return QString::fromStdString(v.get_ref<const std::string &>());
}

const Row *optObject(const Row &obj, const char *key)
{
    const Row &v = member(obj, key);
    if (v.is_null())
        return nullptr;
    if (!v.is_object())
        wrongType(key, "对象");
    return &v;
}

const Row *optList(const Row &obj, const char *key)
{
    const Row &v = member(obj, key);
    if (v.is_null())
        return nullptr;
    if (!v.is_array())
        wrongType(key, "列表");
    return &v;
}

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
    return readColor(member(obj, key), key);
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
    r.underline = underline || base.underline;
    r.overline = overline || base.overline;
    r.strikeOut = strikeOut || base.strikeOut;
    return r;
}

QFont TextStyle::font(const QFont &base, double defaultSize) const
{
    QFont f = base;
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
    struct Named {
        const char *name;
        double size;
        int weight;
    };
    static const Named table[] = {
        {"displayLarge", 57, 400},  {"displayMedium", 45, 400}, {"displaySmall", 36, 400},
        {"headlineLarge", 32, 400}, {"headlineMedium", 28, 400}, {"headlineSmall", 24, 400},
        {"titleLarge", 22, 400},    {"titleMedium", 16, 500},   {"titleSmall", 14, 500},
        {"bodyLarge", 16, 400},     {"bodyMedium", 14, 400},    {"bodySmall", 12, 400},
        {"labelLarge", 14, 500},    {"labelMedium", 12, 500},   {"labelSmall", 11, 500},
    };
    for (const Named &n : table) {
        if (name == QLatin1String(n.name)) {
            TextStyle s;
            s.fontSize = n.size;
            s.weight = n.weight;
            return s;
        }
    }
    return std::nullopt;
}

std::optional<TextStyle> readTextStyle(const Row &v, const char *key)
{
    if (v.is_null())
        return std::nullopt;
    if (!v.is_object())
        wrongType(key, "文本样式对象");
    TextStyle s;
    s.color = color(v, "color");
    s.backgroundColor = color(v, "backgroundColor");
    s.fontSize = optNumber(v, "fontSize");
    if (auto w = optText(v, "fontWeight")) {
        if (*w == QLatin1String("bold"))
            s.weight = 700;
        else if (*w == QLatin1String("normal"))
            s.weight = 400;
    }
    if (auto st = optText(v, "fontStyle")) {
        if (*st == QLatin1String("italic"))
            s.italic = true;
        else if (*st == QLatin1String("normal"))
            s.italic = false;
    }
    s.letterSpacing = optNumber(v, "letterSpacing");
    s.wordSpacing = optNumber(v, "wordSpacing");
    s.height = optNumber(v, "height");
    if (auto d = optText(v, "decoration")) {
        s.underline = *d == QLatin1String("underline");
        s.overline = *d == QLatin1String("overline");
        s.strikeOut = *d == QLatin1String("lineThrough");
    }
    if (auto name = optText(v, "styleName")) {
        if (auto named = namedTextStyle(*name))
            return s.over(*named);
    }
    return s;
}

// ---- alignments, insets, borders ----

std::optional<QPointF> alignmentPoint(const QString &name)
{
    struct A {
        const char *name;
        double x, y;
    };
    static const A table[] = {
        {"topLeft", -1, -1},   {"topCenter", 0, -1},   {"topRight", 1, -1},
        {"centerLeft", -1, 0}, {"center", 0, 0},       {"centerRight", 1, 0},
        {"bottomLeft", -1, 1}, {"bottomCenter", 0, 1}, {"bottomRight", 1, 1},
    };
    for (const A &a : table)
        if (name == QLatin1String(a.name))
            return QPointF(a.x, a.y);
    return std::nullopt;
}

std::optional<QPointF> readAlignment(const Row &v, const char *key)
{
    if (v.is_null())
        return std::nullopt;
    if (!v.is_string())
        wrongType(key, "对齐名称");
    return alignmentPoint(QString::fromStdString(v.get_ref<const std::string &>()));
}

std::optional<QMarginsF> readEdgeInsets(const Row &v, const char *key)
{
    if (v.is_null())
        return std::nullopt;
    if (!v.is_object())
        wrongType(key, "边距对象");
    if (auto all = optNumber(v, "all"))
        return QMarginsF(*all, *all, *all, *all);
    if (has(v, "horizontal") || has(v, "vertical")) {
        const double h = number(v, "horizontal", 0), ve = number(v, "vertical", 0);
        return QMarginsF(h, ve, h, ve);
    }
    return QMarginsF(number(v, "left", 0), number(v, "top", 0), number(v, "right", 0), number(v, "bottom", 0));
}

std::optional<BorderSide> readBorderSide(const Row &v, const char *key, const Row *override)
{
    if (v.is_null())
        return std::nullopt;
    if (!v.is_object())
        wrongType(key, "边线对象");
    std::optional<QColor> c = color(v, "color");
    std::optional<double> w = optNumber(v, "width");
    if (override && override->is_object() && !override->empty()) {
        if (auto oc = color(*override, "color"))
            c = oc;
        if (auto ow = optNumber(*override, "width"))
            w = ow;
    }
    BorderSide side;
    side.color = c.value_or(QColor(Qt::black));
    side.width = w.value_or(1.0);
    return side;
}

std::optional<CornerRadii> readCornerRadii(const Row &v, const char *key)
{
    if (v.is_null())
        return std::nullopt;
    if (v.is_number())
        return CornerRadii::all(v.get<double>());
    if (!v.is_object())
        wrongType(key, "圆角");
    CornerRadii r;
    r.topLeft = number(v, "topLeft", 0);
    r.topRight = number(v, "topRight", 0);
    r.bottomLeft = number(v, "bottomLeft", 0);
    r.bottomRight = number(v, "bottomRight", 0);
    return r;
}

std::optional<Shadow> readShadow(const Row &v, const char *key)
{
    if (v.is_null())
        return std::nullopt;
    if (!v.is_object())
        wrongType(key, "阴影对象");
    Shadow s;
    s.color = color(v, "color").value_or(QColor(Qt::black));
    if (const Row *o = optObject(v, "offset"))
        s.offset = QPointF(number(*o, "dx", 0), number(*o, "dy", 0));
    s.blurRadius = number(v, "blurRadius", 0);
    return s;
}

// ---- gradients ----

std::optional<Gradient> readGradient(const Row &v, const char *key)
{
    if (v.is_null())
        return std::nullopt;
    if (!v.is_object())
        wrongType(key, "渐变对象");
    Gradient g;
    if (const Row *stops = optList(v, "stops")) {
        for (const Row &s : *stops) {
            if (!s.is_number())
                wrongType("stops", "数值列表");
            g.stops.push_back(s.get<double>());
        }
    }
    const QString type = optText(v, "type").value_or(QString());
    if (type == QLatin1String("LinearGradient"))
        g.type = Gradient::Type::Linear;
    else if (type == QLatin1String("RadialGradient"))
        g.type = Gradient::Type::Radial;
    else if (type == QLatin1String("SweepGradient"))
        g.type = Gradient::Type::Sweep;
    else
        return std::nullopt;
    if (const Row *colors = optList(v, "colors")) {
        for (const Row &c : *colors) {
            if (auto col = readColor(c, "colors"))
                g.colors.push_back(*col);
        }
    }
    if (auto mode = optText(v, "tileMode")) {
        if (*mode == QLatin1String("mirror"))
            g.spread = QGradient::ReflectSpread;
        else if (*mode == QLatin1String("repeated"))
            g.spread = QGradient::RepeatSpread;
    }
    if (const Row *t = optObject(v, "transform")) {
        if (optText(*t, "type").value_or(QString()) == QLatin1String("GradientRotation"))
            g.rotation = number(*t, "radians", 0);
    }
    switch (g.type) {
    case Gradient::Type::Linear:
        g.begin = readAlignment(member(v, "begin"), "begin").value_or(QPointF(-1, 0));
        g.end = readAlignment(member(v, "end"), "end").value_or(QPointF(1, 0));
        break;
    case Gradient::Type::Radial:
        g.center = readAlignment(member(v, "center"), "center").value_or(QPointF(0, 0));
        g.radius = number(v, "radius", 0.5);
        g.focal = readAlignment(member(v, "focal"), "focal");
        g.focalRadius = number(v, "focalRadius", 0);
        break;
    case Gradient::Type::Sweep:
        g.center = readAlignment(member(v, "center"), "center").value_or(QPointF(0, 0));
        g.startAngle = number(v, "startAngle", 0);
        g.endAngle = number(v, "endAngle", 6.283185307179586);
        break;
    }
    return g;
}

std::optional<QColor> Gradient::firstColor() const
{
    if (colors.empty())
        return std::nullopt;
    return colors.front();
}

QBrush Gradient::brush(const QRectF &box) const
{
    auto at = [&](QPointF a) {
        return QPointF(box.center().x() + a.x() * box.width() / 2, box.center().y() + a.y() * box.height() / 2);
    };
    QGradientStops qs;
    const size_t n = colors.size();
    const bool useStops = stops.size() == n;
    for (size_t i = 0; i < n; ++i) {
        double p = useStops ? stops[i] : (n == 1 ? 0.0 : double(i) / double(n - 1));
        qs.push_back({std::clamp(p, 0.0, 1.0), colors[i]});
    }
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
        for (auto it = qs.rbegin(); it != qs.rend(); ++it)
            mirrored.push_back({1.0 - it->first * span, it->second});
        if (span < 1.0)
            mirrored.prepend({0.0, qs.back().second});
        QConicalGradient cg(at(center), -startAngle * 180.0 / M_PI);
        cg.setStops(mirrored);
        result = QBrush(cg);
        break;
    }
    }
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
