#pragma once
// The value forms of server-described views: colour texts, alignments, insets, borders, text
// styles, gradients ... Each reader takes one JSON value and gives a plain value or nothing.
// A value of the wrong JSON type is not a value of the format: the reader throws
// MalformedViewTree, which makes the whole tree malformed; a name outside its set, a colour
// text that does not parse or a null gives nothing, and the view keeps its default.
#include "utils/row.h"

#include <QColor>
#include <QDate>
#include <QString>
#include <array>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace viewtree {

// A value of the wrong JSON type somewhere in a tree; `what()` names the key.
class MalformedViewTree : public std::runtime_error
{
public:
    explicit MalformedViewTree(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

// ---- Named sets -----------------------------------------------------------------------------

enum class ClipBehavior { None, AntiAlias, HardEdge, AntiAliasWithSaveLayer };
enum class TextDirection { Ltr, Rtl };
enum class TextOverflow { Visible, Ellipsis, Clip, Fade };
enum class Axis { Vertical, Horizontal };
enum class DragStartBehavior { Start, Down };
enum class KeyboardDismissBehavior { Manual, OnDrag };
enum class StackFit { Passthrough, Expand, Loose };
enum class MainAxisSize { Max, Min };
enum class VerticalDirection { Down, Up };
enum class TextBaseline { Alphabetic, Ideographic };
enum class TextWidthBasis { LongestLine, Parent };
enum class HitTestBehavior { DeferToChild, Opaque, Translucent };
enum class HighlightShape { Rectangle, Circle };
enum class ImageRepeat { NoRepeat, Repeat, RepeatX, RepeatY };
enum class BorderStyle { None, Solid };
enum class ListItemCrossAxisAlignment { Baseline, Start };
enum class WrapCrossAlignment { Center, Start, End };
enum class QrVersion { Max, Min, Auto };
enum class QrErrorCorrectLevel { L, M, Q, H };
enum class MainAxisAlignment { Start, End, Center, SpaceBetween, SpaceAround, SpaceEvenly };
enum class CrossAxisAlignment { Start, End, Center, Stretch, Baseline };
enum class WrapAlignment { Start, End, Center, SpaceBetween, SpaceAround, SpaceEvenly };
enum class TextAlign { Start, End, Center, Left, Right, Justify };
enum class BoxFit { None, Contain, Cover, Fill, FitHeight, FitWidth, ScaleDown };
enum class ScrollPhysics { Never, Bouncing, Clamping, Always, FixedExtent, Page, RangeMaintaining };
enum class TextInputType { Datetime, EmailAddress, Multiline, Name, None, Number, Phone, StreetAddress, Text, Url, VisiblePassword };
enum class FloatingActionButtonLocation {
    StartTop, StartFloat, StartDocked, CenterTop, CenterFloat, CenterDocked, EndTop, EndFloat, EndDocked,
    MiniStartTop, MiniStartFloat, MiniStartDocked, MiniCenterTop, MiniCenterFloat, MiniCenterDocked,
    MiniEndTop, MiniEndFloat, MiniEndDocked
};
enum class BoxShape { Rectangle, Circle };
enum class FontStyle { Normal, Italic };
enum class LeadingDistribution { Even, Proportional };
enum class TextDecoration { None, Overline, LineThrough, Underline };
enum class TextDecorationStyle { Solid, Double, Dotted, Dashed, Wavy };
enum class ShapeKind { Border, Circle, RoundedRectangle, ContinuousRectangle, BeveledRectangle };
enum class TileMode { Clamp, Decal, Mirror, Repeated };
enum class GradientType { Linear, Radial, Sweep };
enum class QrShape { Square, Circle };

// The names of every set, in enum order; names match exactly, case included.
template<class E>
struct EnumNames;
#define VIEWTREE_ENUM_NAMES(E, ...)                                                                                    \
    template<>                                                                                                         \
    struct EnumNames<E> {                                                                                              \
        static constexpr std::string_view names[] = {__VA_ARGS__};                                                     \
    };
VIEWTREE_ENUM_NAMES(ClipBehavior, "none", "antiAlias", "hardEdge", "antiAliasWithSaveLayer")
VIEWTREE_ENUM_NAMES(TextDirection, "ltr", "rtl")
VIEWTREE_ENUM_NAMES(TextOverflow, "visible", "ellipsis", "clip", "fade")
VIEWTREE_ENUM_NAMES(Axis, "vertical", "horizontal")
VIEWTREE_ENUM_NAMES(DragStartBehavior, "start", "down")
VIEWTREE_ENUM_NAMES(KeyboardDismissBehavior, "manual", "onDrag")
VIEWTREE_ENUM_NAMES(StackFit, "passthrough", "expand", "loose")
VIEWTREE_ENUM_NAMES(MainAxisSize, "max", "min")
VIEWTREE_ENUM_NAMES(VerticalDirection, "down", "up")
VIEWTREE_ENUM_NAMES(TextBaseline, "alphabetic", "ideographic")
VIEWTREE_ENUM_NAMES(TextWidthBasis, "longestLine", "parent")
VIEWTREE_ENUM_NAMES(HitTestBehavior, "deferToChild", "opaque", "translucent")
VIEWTREE_ENUM_NAMES(HighlightShape, "rectangle", "circle")
VIEWTREE_ENUM_NAMES(ImageRepeat, "noRepeat", "repeat", "repeatX", "repeatY")
VIEWTREE_ENUM_NAMES(BorderStyle, "none", "solid")
VIEWTREE_ENUM_NAMES(ListItemCrossAxisAlignment, "baseline", "start")
VIEWTREE_ENUM_NAMES(WrapCrossAlignment, "center", "start", "end")
VIEWTREE_ENUM_NAMES(QrVersion, "max", "min", "auto")
VIEWTREE_ENUM_NAMES(QrErrorCorrectLevel, "l", "m", "q", "h")
VIEWTREE_ENUM_NAMES(MainAxisAlignment, "start", "end", "center", "spaceBetween", "spaceAround", "spaceEvenly")
VIEWTREE_ENUM_NAMES(CrossAxisAlignment, "start", "end", "center", "stretch", "baseline")
VIEWTREE_ENUM_NAMES(WrapAlignment, "start", "end", "center", "spaceBetween", "spaceAround", "spaceEvenly")
VIEWTREE_ENUM_NAMES(TextAlign, "start", "end", "center", "left", "right", "justify")
VIEWTREE_ENUM_NAMES(BoxFit, "none", "contain", "cover", "fill", "fitHeight", "fitWidth", "scaleDown")
VIEWTREE_ENUM_NAMES(ScrollPhysics, "never", "bouncing", "clamping", "always", "fixedExtent", "page", "rangeMaintaining")
VIEWTREE_ENUM_NAMES(TextInputType, "datetime", "emailAddress", "multiline", "name", "none", "number", "phone",
                    "streetAddress", "text", "url", "visiblePassword")
VIEWTREE_ENUM_NAMES(FloatingActionButtonLocation, "startTop", "startFloat", "startDocked", "centerTop", "centerFloat",
                    "centerDocked", "endTop", "endFloat", "endDocked", "miniStartTop", "miniStartFloat",
                    "miniStartDocked", "miniCenterTop", "miniCenterFloat", "miniCenterDocked", "miniEndTop",
                    "miniEndFloat", "miniEndDocked")
VIEWTREE_ENUM_NAMES(BoxShape, "rectangle", "circle")
VIEWTREE_ENUM_NAMES(FontStyle, "normal", "italic")
VIEWTREE_ENUM_NAMES(LeadingDistribution, "even", "proportional")
VIEWTREE_ENUM_NAMES(TextDecoration, "none", "overline", "lineThrough", "underline")
VIEWTREE_ENUM_NAMES(TextDecorationStyle, "solid", "double", "dotted", "dashed", "wavy")
VIEWTREE_ENUM_NAMES(ShapeKind, "border", "circle", "roundedRectangle", "continuousRectangle", "beveledRectangle")
VIEWTREE_ENUM_NAMES(TileMode, "clamp", "decal", "mirror", "repeated")
VIEWTREE_ENUM_NAMES(GradientType, "LinearGradient", "RadialGradient", "SweepGradient")
VIEWTREE_ENUM_NAMES(QrShape, "square", "circle")
#undef VIEWTREE_ENUM_NAMES

// The index of `name` in the set, or nothing.
template<class E>
std::optional<E> enumFromName(std::string_view name)
{
    int i = 0;
    for (std::string_view n : EnumNames<E>::names) {
        if (n == name)
            return static_cast<E>(i);
        ++i;
    }
    return std::nullopt;
}
template<class E>
std::string_view enumName(E e)
{
    return EnumNames<E>::names[static_cast<int>(e)];
}

// ---- Plain values ----------------------------------------------------------------------------

// A point of a box: x and y from -1 (left, top) to 1 (right, bottom). Directional alignments
// keep `directional` so that start and end follow the reading direction.
struct Alignment {
    double x = 0;
    double y = 0;
    bool directional = false;
    bool operator==(const Alignment &) const = default;
    // Resolved for a reading direction (an rtl start is the right side).
    Alignment resolve(bool rtl) const { return directional && rtl ? Alignment{-x, y, false} : Alignment{x, y, false}; }
};

struct EdgeInsets {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const EdgeInsets &) const = default;
    double horizontal() const { return left + right; }
    double vertical() const { return top + bottom; }
};

// Corner radii; 0 is a square corner.
struct BorderRadius {
    double topLeft = 0, topRight = 0, bottomLeft = 0, bottomRight = 0;
    bool operator==(const BorderRadius &) const = default;
    bool isZero() const { return topLeft <= 0 && topRight <= 0 && bottomLeft <= 0 && bottomRight <= 0; }
};

struct BorderSide {
    QColor color = Qt::black;
    double width = 1;
    bool operator==(const BorderSide &) const = default;
};

struct Border {
    std::optional<BorderSide> top, right, bottom, left;
    bool operator==(const Border &) const = default;
};

struct ShapeBorder {
    ShapeKind kind = ShapeKind::RoundedRectangle;
    std::optional<BorderSide> side;
    BorderRadius borderRadius;
    std::optional<BorderSide> topSide, rightSide, bottomSide, leftSide;
    bool operator==(const ShapeBorder &) const = default;
};

struct BoxDecoration {
    std::optional<QColor> color;
    std::optional<Border> border;
    std::optional<BorderRadius> borderRadius;
    BoxShape shape = BoxShape::Rectangle;
    bool operator==(const BoxDecoration &) const = default;
};

// Unbounded is infinity.
struct BoxConstraints {
    double minWidth = 0, maxWidth = std::numeric_limits<double>::infinity();
    double minHeight = 0, maxHeight = std::numeric_limits<double>::infinity();
    bool operator==(const BoxConstraints &) const = default;
};

struct SizeValue {
    double width = 0, height = 0;
    bool operator==(const SizeValue &) const = default;
};

struct Offset {
    double dx = 0, dy = 0;
    bool operator==(const Offset &) const = default;
};

struct VisualDensity {
    double horizontal = 0, vertical = 0;
    bool operator==(const VisualDensity &) const = default;
};

struct Shadow {
    QColor color = Qt::black;
    std::optional<Offset> offset;
    double blurRadius = 0;
    bool operator==(const Shadow &) const = default;
};

struct Gradient {
    GradientType type = GradientType::Linear;
    std::vector<QColor> colors;
    std::optional<std::vector<double>> stops;
    TileMode tileMode = TileMode::Clamp;
    std::optional<double> rotation; // radians of a GradientRotation transform
    Alignment begin{-1, 0}, end{1, 0};
    Alignment center{0, 0};
    double radius = 0.5;
    std::optional<Alignment> focal;
    double focalRadius = 0;
    double startAngle = 0, endAngle = 6.283185307179586;
    bool operator==(const Gradient &) const = default;
};

// Every part optional: unset parts come from the style the view inherits.
struct TextStyle {
    std::optional<QColor> color, backgroundColor, decorationColor;
    std::optional<double> fontSize, letterSpacing, wordSpacing, height, decorationThickness;
    std::optional<int> fontWeight; // 400 normal, 700 bold; named styles also give 500
    std::optional<FontStyle> fontStyle;
    std::optional<TextBaseline> textBaseline;
    std::optional<LeadingDistribution> leadingDistribution;
    std::optional<TextDecoration> decoration;
    std::optional<TextDecorationStyle> decorationStyle;
    std::optional<TextOverflow> overflow;
    bool operator==(const TextStyle &) const = default;
    // This style with every part that `over` sets replaced by `over`'s.
    TextStyle merged(const TextStyle &over) const;
};

struct QrEyeStyle {
    std::optional<QrShape> eyeShape;
    std::optional<QColor> color;
    bool operator==(const QrEyeStyle &) const = default;
};
struct QrDataModuleStyle {
    std::optional<QrShape> dataModuleShape;
    std::optional<QColor> color;
    bool operator==(const QrDataModuleStyle &) const = default;
};
struct QrEmbeddedImageStyle {
    std::optional<SizeValue> size;
    std::optional<QColor> color;
    bool operator==(const QrEmbeddedImageStyle &) const = default;
};

// A colour text as the servers write it. The one place where colour texts are read, so that
// the program's colour helper can take over in one line.
std::optional<QColor> colorFromText(const QString &text);

// The theme's text style of a role name ("titleSmall" ...); nothing for other names.
std::optional<TextStyle> namedTextStyle(const QString &name);

// ---- Readers ---------------------------------------------------------------------------------
// Each reader: null gives nothing; a value of the wrong JSON type throws MalformedViewTree
// naming `what`.
namespace ParseWidgetHelper {

// Generic typed reads used by the readers and the node schema.
std::optional<QString> readText(const Row &v, std::string_view what);
std::optional<double> readNumber(const Row &v, std::string_view what);
std::optional<bool> readFlag(const Row &v, std::string_view what);
const Row *readObject(const Row &v, std::string_view what);
const Row *readList(const Row &v, std::string_view what);
// A JSON number cut toward zero, kept within ±1e9 so that no conversion overflows.
std::optional<qint64> readWhole(const Row &v, std::string_view what);
// A JSON number written without a fraction (a decimal is the wrong type).
std::optional<qint64> readInteger(const Row &v, std::string_view what);

template<class E>
std::optional<E> parseEnum(const Row &v, std::string_view what)
{
    if (v.is_null())
        return std::nullopt;
    if (!v.is_string())
        throw MalformedViewTree(QStringLiteral("%1: a name text expected").arg(QString::fromUtf8(what.data(), int(what.size()))));
    return enumFromName<E>(v.get_ref<const std::string &>());
}

std::optional<QColor> parseColor(const Row &v, std::string_view what = "color");
std::optional<std::vector<QColor>> parseColorList(const Row &v, std::string_view what = "colors");
std::optional<Alignment> parseAlignment(const Row &v, std::string_view what = "alignment");
std::optional<Alignment> parseAlignmentDirectional(const Row &v, std::string_view what = "alignment");
std::optional<MainAxisAlignment> parseMainAxisAlignment(const Row &v);
std::optional<CrossAxisAlignment> parseCrossAxisAlignment(const Row &v);
std::optional<WrapAlignment> parseWrapAlignment(const Row &v);
std::optional<TextAlign> parseTextAlign(const Row &v);
std::optional<BoxFit> parseBoxFit(const Row &v);
std::optional<ScrollPhysics> parseScrollPhysics(const Row &v);
std::optional<TextInputType> parseTextInputType(const Row &v);
std::optional<FloatingActionButtonLocation> parseFloatingActionButtonLocation(const Row &v);
std::optional<VisualDensity> parseVisualDensity(const Row &v);
std::optional<EdgeInsets> parseEdgeInsets(const Row &v, std::string_view what = "padding");
std::optional<double> parseRadius(const Row &v, std::string_view what = "radius");
std::optional<BorderRadius> parseBorderRadius(const Row &v, std::string_view what = "borderRadius");
std::optional<BorderSide> parseBorderSide(const Row &v, const Row &extra = Row(), std::string_view what = "side");
std::optional<Border> parseBorder(const Row &v, std::string_view what = "border");
std::optional<ShapeBorder> parseShapeBorder(const Row &shape, const Row &params);
std::optional<BoxDecoration> parseBoxDecoration(const Row &v, std::string_view what = "decoration");
std::optional<BoxConstraints> parseBoxConstraints(const Row &v, std::string_view what = "constraints");
std::optional<SizeValue> parseSize(const Row &v, std::string_view what = "size");
std::optional<Offset> parseOffset(const Row &v, std::string_view what = "offset");
std::optional<Shadow> parseShadow(const Row &v, std::string_view what = "shadow");
std::optional<Gradient> parseGradient(const Row &v, std::string_view what = "gradient");
std::optional<double> parseGradientTransform(const Row &v);
std::optional<TextStyle> parseTextStyle(const Row &v, std::string_view what = "style");
std::optional<TextStyle> parseTextStyleByName(const Row &v);
std::optional<TextDecorationStyle> parseTextDecorationStyle(const Row &v);
std::optional<QrEyeStyle> parseQrEyeStyle(const Row &v);
std::optional<QrDataModuleStyle> parseQrDataModuleStyle(const Row &v);
std::optional<QrEmbeddedImageStyle> parseQrEmbeddedImageStyle(const Row &v);
// A date text in ISO 8601 date or date-time form ("T" or a blank before the time, an optional
// "+08:00"); a text that does not read as a date gives nothing.
std::optional<QDate> parseDate(const Row &v, std::string_view what = "date");

} // namespace ParseWidgetHelper

} // namespace viewtree
