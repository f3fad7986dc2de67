#pragma once
// Typed reading of chart configuration values: every key is read with one JSON type, a value
// of another type is a format error naming the key, and absent or null keys keep the default.
// The value forms (colours, text styles, gradients, edge insets, border sides, corner radii,
// alignments, shadows) are the view tree's: these readers hand the JSON to the view tree's
// readers and only turn the result into the chart's painting types.
#include "utils/row.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <optional>
#include <stdexcept>
#include <vector>

namespace chart {

// A configuration that breaks the format (a text where a number belongs, a missing required key).
class FormatError : public std::runtime_error
{
public:
    explicit FormatError(const QString &message);
    QString message() const { return QString::fromStdString(what()); }
};

// Colour text → colour (every hexadecimal colour opaque); none when absent, empty or unreadable.
std::optional<QColor> colorFromText(const QString &text);
// A JSON colour value: null → none, a text → colorFromText, any other type → FormatError.
std::optional<QColor> readColor(const Row &v, const char *key);
// "#rrggbbaa" in lower case.
QString colorHexStr(const QColor &c);
// Red, green and blue multiplied by the factor (to the nearest integer), alpha kept.
QColor darken(const QColor &c, double factor = 0.6);

// Key readers over an object (a null or absent object reads as empty).
bool has(const Row &obj, const char *key);
std::optional<double> optNumber(const Row &obj, const char *key);
double number(const Row &obj, const char *key, double def);
double requiredNumber(const Row &obj, const char *key);
std::optional<int> optWhole(const Row &obj, const char *key);
bool flag(const Row &obj, const char *key, bool def);
std::optional<QString> optText(const Row &obj, const char *key);
const Row *optObject(const Row &obj, const char *key);
const Row *optList(const Row &obj, const char *key);
std::vector<int> wholeList(const Row &obj, const char *key);
std::optional<QColor> color(const Row &obj, const char *key);

// Text style (styleName, color, fontSize, fontWeight, fontStyle, letterSpacing, wordSpacing,
// decoration ...). Unset parts come from the base the drawing supplies.
struct TextStyle {
    std::optional<QColor> color;
    std::optional<QColor> backgroundColor;
    std::optional<double> fontSize;
    std::optional<int> weight;        // 400 or 700 (500 from some named styles)
    std::optional<bool> italic;
    std::optional<double> letterSpacing;
    std::optional<double> wordSpacing;
    std::optional<double> height;
    bool underline = false, overline = false, strikeOut = false;

    // This style laid over another (set parts of this win).
    TextStyle over(const TextStyle &base) const;
    QFont font(const QFont &base, double defaultSize) const;
    QColor colorOr(const QColor &def) const { return color.value_or(def); }
};
// Named theme text styles (Material type scale).
std::optional<TextStyle> namedTextStyle(const QString &name);
std::optional<TextStyle> readTextStyle(const Row &v, const char *key);

// Gradients (linear, radial, sweep) in box-relative coordinates (-1..1 across the box).
struct Gradient {
    enum class Type { Linear, Radial, Sweep };
    Type type = Type::Linear;
    std::vector<QColor> colors;
    std::vector<double> stops;
    QGradient::Spread spread = QGradient::PadSpread;
    QPointF begin{-1, 0}, end{1, 0}, center{0, 0};
    double radius = 0.5;
    std::optional<QPointF> focal;
    double focalRadius = 0;
    double startAngle = 0, endAngle = 6.283185307179586;
    double rotation = 0;

    QBrush brush(const QRectF &box) const;
    std::optional<QColor> firstColor() const;
    bool operator==(const Gradient &) const = default;
};
std::optional<Gradient> readGradient(const Row &v, const char *key);

std::optional<QPointF> alignmentPoint(const QString &name);
std::optional<QPointF> readAlignment(const Row &v, const char *key);
std::optional<QMarginsF> readEdgeInsets(const Row &v, const char *key);

struct BorderSide {
    QColor color = Qt::black;
    double width = 1;
    bool operator==(const BorderSide &) const = default;
};
// A border side, with the optional override object whose color and width replace the first's.
std::optional<BorderSide> readBorderSide(const Row &v, const char *key, const Row *override = nullptr);

struct CornerRadii {
    double topLeft = 0, topRight = 0, bottomLeft = 0, bottomRight = 0;
    static CornerRadii all(double r) { return {r, r, r, r}; }
    bool operator==(const CornerRadii &) const = default;
};
// A number (every corner) or an object {topLeft, topRight, bottomLeft, bottomRight}.
std::optional<CornerRadii> readCornerRadii(const Row &v, const char *key);

struct Shadow {
    QColor color = Qt::black;
    QPointF offset;
    double blurRadius = 0;
};
std::optional<Shadow> readShadow(const Row &v, const char *key);

} // namespace chart
