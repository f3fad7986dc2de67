/*
 * Turns the JSON values of a server-described view into the plain structs of the header. Small
 * typed reads (text, number, flag, object, list) do the null and type checks, and the composite
 * readers build on them, going down key by key through rowValue, so a wrong type deep inside
 * surfaces as one exception from the outermost call. Colour texts all go through colorFromText,
 * which picks the theme helper or a built-in light scheme at compile time. The readers keep no
 * state between calls; the tables they share are constant.
 */
#include "utils/viewtree/view_values.h"

#ifndef VIEWTREE_STANDALONE
#include "utils/theme/color_util.h"
#endif

#include <algorithm>
#include <cmath>
#include <limits>

namespace viewtree {

// The text is stored as UTF-8, which is what message() decodes again, so a key outside ASCII
// survives the round trip.
MalformedViewTree::MalformedViewTree(const QString &message) : std::runtime_error(message.toStdString()) {}

namespace {

// The view need not end in a zero byte, so the length goes along with the pointer.
QString whatText(std::string_view what) { return QString::fromUtf8(what.data(), int(what.size())); }

// Being noreturn, it lets a reader go straight on to the typed access after its check. Both texts
// are filled in by one arg call, so a percent sequence inside the key is not taken for a
// placeholder.
[[noreturn]] void wrongType(std::string_view what, const char *expected)
{
    throw MalformedViewTree(QStringLiteral("%1: %2 expected").arg(whatText(what), QLatin1String(expected)));
}

// Colours of the theme's roles until the program's theme helper gives them: the light scheme of
// the default blue seed.
struct RoleColor {
    const char *name;
    QRgb rgb;
};
// Searched from the front with exact, case-sensitive names. The values are 0xAARRGGBB, and
// standaloneColorFromText dereferences the entries "primary" and "onSurface" without a check, so
// those two must stay.
constexpr RoleColor kRoles[] = {
    {"primary", 0xFF0061A4},          {"onPrimary", 0xFFFFFFFF},          {"primaryContainer", 0xFFD1E4FF},
    {"onPrimaryContainer", 0xFF001D36}, {"secondary", 0xFF535F70},        {"onSecondary", 0xFFFFFFFF},
    {"secondaryContainer", 0xFFD7E3F7}, {"onSecondaryContainer", 0xFF101C2B}, {"tertiary", 0xFF6B5778},
    {"onTertiary", 0xFFFFFFFF},         {"tertiaryContainer", 0xFFF2DAFF}, {"onTertiaryContainer", 0xFF251431},
    {"error", 0xFFBA1A1A},              {"onError", 0xFFFFFFFF},            {"errorContainer", 0xFFFFDAD6},
    {"onErrorContainer", 0xFF410002},   {"background", 0xFFFDFCFF},         {"onBackground", 0xFF1A1C1E},
    {"surface", 0xFFFDFCFF},            {"onSurface", 0xFF1A1C1E},          {"surfaceVariant", 0xFFDFE2EB},
    {"onSurfaceVariant", 0xFF43474E},   {"outline", 0xFF73777F},            {"shadow", 0xFF000000},
    {"inverseSurface", 0xFF2F3033},     {"onInverseSurface", 0xFFF1F0F4},   {"inversePrimary", 0xFF9ECAFF},
    {"surfaceTint", 0xFF0061A4},
};

// In a build with the theme helper only standaloneColorFromText refers to this, and nothing calls
// that one, hence the maybe_unused marks on the three functions. fromRgba is used because it keeps
// the alpha byte, which the plain QRgb constructor of QColor ignores.
[[maybe_unused]] std::optional<QColor> roleColor(const QString &name)
{
    for (const auto &r : kRoles)
        if (name == QLatin1String(r.name))
            return QColor::fromRgba(r.rgb);
    return std::nullopt;
}

// An integer text as the colour helper reads it: an optional sign, then "0x" and hexadecimal
// digits or decimal digits; nothing on anything else or past 64 bits.
[[maybe_unused]] std::optional<qint64> parseIntText(const QString &text)
{
    QString t = text.trimmed();
    bool negative = false;
    if (t.startsWith(QLatin1Char('+')) || t.startsWith(QLatin1Char('-'))) {
        negative = t.startsWith(QLatin1Char('-'));
        t = t.mid(1);
    }
    bool ok = false;
    qint64 value = 0;
    if (t.startsWith(QLatin1String("0x")) || t.startsWith(QLatin1String("0X"))) {
        // The digits are checked by hand before the conversion because toLongLong accepts more
        // than digits, such as blanks or a second sign. "0x-5" and "+-5" therefore give nothing.
        const QString digits = t.mid(2);
        if (digits.isEmpty())
            return std::nullopt;
        for (QChar c : digits)
            if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'))))
                return std::nullopt;
        value = digits.toLongLong(&ok, 16);
    } else {
        if (t.isEmpty())
            return std::nullopt;
        for (QChar c : t)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
        value = t.toLongLong(&ok, 10);
    }
    // ok is false when the digits do not fit a signed 64-bit number, so sixteen hexadecimal F
    // digits give nothing instead of wrapping round.
    if (!ok)
        return std::nullopt;
    // The digits were read without their sign, so value is never negative here and negating it
    // cannot overflow.
    return negative ? -value : value;
}

// The colour texts without the program's theme (the fuzzer's build of the reader): the same
// rules over the light scheme of the default seed.
[[maybe_unused]] std::optional<QColor> standaloneColorFromText(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    if (text == QLatin1String("transparent"))
        return QColor(0, 0, 0, 0);
    if (text == QLatin1String("tableh")) {
        // The three derived names are a base colour with a fixed alpha out of 255: 20 is about 8
        // percent, 51 is 20 percent and 153 is 60 percent.
        QColor c = *roleColor(QStringLiteral("primary"));
        c.setAlpha(20);
        return c;
    }
    if (text == QLatin1String("borderColor"))
        return QColor(0, 0, 0, 51);
    if (text == QLatin1String("label")) {
        QColor c = *roleColor(QStringLiteral("onSurface"));
        c.setAlpha(153);
        return c;
    }
    if (auto role = roleColor(text))
        return role;
    // Brings the usual spellings to one 0xAARRGGBB text. "1A2B3C", "0x1A2B3C" and "#1A2B3C" all
    // become "0xff1A2B3C", while "#1A2B3C80" has its last two digits moved to the front and
    // becomes "0x801A2B3C". A text of another length goes to parseIntText unchanged, where it may
    // still be a decimal number.
    QString hex = text;
    // Six bare characters are read as hexadecimal even if all are decimal digits: "123456" is red
    // 0x12, green 0x34, blue 0x56. The second test leaves "0xff12" alone, since a second prefix
    // would make it unreadable.
    if (hex.size() == 6 && !hex.startsWith(QLatin1String("0xff")))
        hex = QStringLiteral("0xff") + hex;
    else if (hex.size() == 8 && hex.startsWith(QLatin1String("0x")))
        hex = QStringLiteral("0xff") + hex.mid(2);
    else if (hex.size() == 7 && hex.startsWith(QLatin1Char('#')))
        hex = QStringLiteral("0xff") + hex.mid(1);
    else if (hex.size() == 9 && hex.startsWith(QLatin1Char('#')))
        hex = QStringLiteral("0x") + hex.mid(7, 2) + hex.mid(1, 6);
    const auto value = parseIntText(hex);
    if (!value)
        return std::nullopt;
    // Only the low 24 bits count and the alpha is set to full, so every colour from this path is
    // opaque, whatever alpha digits were written. "255" gives pure blue, and "-1" gives white
    // because its low 24 bits are all ones.
    const quint32 rgb = quint32(quint64(*value) & 0xFFFFFFu);
    return QColor::fromRgba(0xFF000000u | rgb);
}

} // namespace

// The choice is made by VIEWTREE_STANDALONE when compiling. parseColor and namedTextStyle both
// come through here, so a change of rule reaches plain colours and named styles together.
std::optional<QColor> colorFromText(const QString &text)
{
#ifndef VIEWTREE_STANDALONE
    return ColorUtil::hexStringColor(text);
#else
    return standaloneColorFromText(text);
#endif
}

// The table gives size, weight, letter spacing and height in that order. The colour is looked up
// on each call rather than stored in the table, so it follows whatever colorFromText gives for
// "onSurface" at that moment. Parts not set here, such as decoration or overflow, stay unset and
// can be filled by a merge.
std::optional<TextStyle> namedTextStyle(const QString &name)
{
    struct Named {
        const char *name;
        double size;
        int weight;
        double letterSpacing;
        double height;
    };
    static constexpr Named kStyles[] = {
        {"displayLarge", 57, 400, -0.25, 1.12}, {"displayMedium", 45, 400, 0, 1.16}, {"displaySmall", 36, 400, 0, 1.22},
        {"headlineLarge", 32, 400, 0, 1.25},    {"headlineMedium", 28, 400, 0, 1.29}, {"headlineSmall", 24, 400, 0, 1.33},
        {"titleLarge", 22, 400, 0, 1.27},       {"titleMedium", 16, 500, 0.15, 1.5},  {"titleSmall", 14, 500, 0.1, 1.43},
        {"bodyLarge", 16, 400, 0.5, 1.5},       {"bodyMedium", 14, 400, 0.25, 1.43},  {"bodySmall", 12, 400, 0.4, 1.33},
        {"labelLarge", 14, 500, 0.1, 1.43},     {"labelMedium", 12, 500, 0.5, 1.33},  {"labelSmall", 11, 500, 0.5, 1.45},
    };
    for (const auto &s : kStyles) {
        if (name == QLatin1String(s.name)) {
            TextStyle t;
            t.fontSize = s.size;
            t.fontWeight = s.weight;
            t.letterSpacing = s.letterSpacing;
            t.height = s.height;
            t.color = colorFromText(QStringLiteral("onSurface"));
            return t;
        }
    }
    return std::nullopt;
}

TextStyle TextStyle::merged(const TextStyle &o) const
{
    TextStyle r = *this;
// Tests whether the optional is set, not its value, so a letter spacing of 0 or a decoration of
// None in the other style still replaces this one's. A new field of TextStyle has to be added to
// the list below, or merging silently drops the other style's value for it.
#define VT_TAKE(f)                                                                                                     \
    if (o.f)                                                                                                           \
        r.f = o.f;
    VT_TAKE(color) VT_TAKE(backgroundColor) VT_TAKE(decorationColor) VT_TAKE(fontSize) VT_TAKE(letterSpacing)
    VT_TAKE(wordSpacing) VT_TAKE(height) VT_TAKE(decorationThickness) VT_TAKE(fontWeight) VT_TAKE(fontStyle)
    VT_TAKE(textBaseline) VT_TAKE(leadingDistribution) VT_TAKE(decoration) VT_TAKE(decorationStyle) VT_TAKE(overflow)
#undef VT_TAKE
    return r;
}

namespace ParseWidgetHelper {

// An empty text is a value and not nothing; callers that want to treat it as missing, as parseDate
// does, test for it themselves.
std::optional<QString> readText(const Row &v, std::string_view what)
{
    if (v.is_null())
        return std::nullopt;
    if (!v.is_string())
        wrongType(what, "a text");
    return QString::fromStdString(v.get_ref<const std::string &>());
}

std::optional<double> readNumber(const Row &v, std::string_view what)
{
    if (v.is_null())
        return std::nullopt;
    if (!v.is_number())
        wrongType(what, "a number");
    const double d = v.get<double>();
    // A NaN is a number by JSON type but is refused here, because it would pass through clamp
    // unchanged and make the conversion to an integer in readWhole undefined. Infinity is let
    // through.
    if (std::isnan(d))
        wrongType(what, "a number");
    return d;
}

std::optional<bool> readFlag(const Row &v, std::string_view what)
{
    if (v.is_null())
        return std::nullopt;
    if (!v.is_boolean())
        wrongType(what, "true or false");
    return v.get<bool>();
}

// The result points at the argument itself, so it is valid only while that value lives. An empty
// object gives a non-null pointer, which is why callers build a value full of defaults from an
// empty object but return nothing for null.
const Row *readObject(const Row &v, std::string_view what)
{
    if (v.is_null())
        return nullptr;
    if (!v.is_object())
        wrongType(what, "an object");
    return &v;
}

// Same lifetime rule as readObject: the pointer refers to the caller's value, and an empty list is
// not nothing.
const Row *readList(const Row &v, std::string_view what)
{
    if (v.is_null())
        return nullptr;
    if (!v.is_array())
        wrongType(what, "a list");
    return &v;
}

// 2.9 gives 2 and -2.9 gives -2. The type check and the null case are left to readNumber, whose
// double is then used only for values stored with a fraction; integers are clamped as integers.
std::optional<qint64> readWhole(const Row &v, std::string_view what)
{
    const auto d = readNumber(v, what);
    if (!d)
        return std::nullopt;
    if (v.is_number_integer()) {
        // Unsigned values are clamped before the conversion to signed. 18446744073709551615 gives
        // 1000000000 here, whereas read as signed it would turn into -1.
        if (v.is_number_unsigned())
            return qint64(std::min<quint64>(v.get<quint64>(), 1000000000ull));
        return std::clamp<qint64>(v.get<qint64>(), -1000000000ll, 1000000000ll);
    }
    // The clamp must come before the cast, since converting a double outside the range of qint64,
    // such as 1e300 or infinity, is undefined.
    return qint64(std::clamp(std::trunc(*d), -1e9, 1e9));
}

// The null test has to come first, because null is not an integer and would throw at the next
// check. The test looks at how the number is stored, so 3.0 is refused although it is whole. The
// range limit is that of readWhole.
std::optional<qint64> readInteger(const Row &v, std::string_view what)
{
    if (v.is_null())
        return std::nullopt;
    if (!v.is_number_integer())
        wrongType(what, "a whole number");
    return readWhole(v, what);
}

std::optional<QColor> parseColor(const Row &v, std::string_view what)
{
    const auto t = readText(v, what);
    if (!t)
        return std::nullopt;
    return colorFromText(*t);
}

// The result can be shorter than the JSON list, or empty when no element gives a colour. An empty
// list is still set, unlike the nothing that comes from null.
std::optional<std::vector<QColor>> parseColorList(const Row &v, std::string_view what)
{
    const Row *list = readList(v, what);
    if (!list)
        return std::nullopt;
    std::vector<QColor> colors;
    // An element that is not a colour text is left out; one of another JSON type is malformed.
    for (const Row &e : *list)
        if (auto c = parseColor(e, what))
            colors.push_back(*c);
    return colors;
}

// Negative y is the top. The match is exact, and the start and end names belong to
// parseAlignmentDirectional, so "topStart" gives nothing here.
std::optional<Alignment> parseAlignment(const Row &v, std::string_view what)
{
    static const std::pair<const char *, Alignment> kNames[] = {
        {"topLeft", {-1, -1}},   {"topCenter", {0, -1}},   {"topRight", {1, -1}},
        {"centerLeft", {-1, 0}}, {"center", {0, 0}},       {"centerRight", {1, 0}},
        {"bottomLeft", {-1, 1}}, {"bottomCenter", {0, 1}}, {"bottomRight", {1, 1}},
    };
    const auto t = readText(v, what);
    if (!t)
        return std::nullopt;
    for (const auto &[n, a] : kNames)
        if (*t == QLatin1String(n))
            return a;
    return std::nullopt;
}

// Here x of -1 means start, and the flag makes Alignment::resolve flip it for right-to-left
// reading: "topEnd" is {1, -1, true}, which resolves to {-1, -1}, the top left corner. The left
// and right names give nothing.
std::optional<Alignment> parseAlignmentDirectional(const Row &v, std::string_view what)
{
    static const std::pair<const char *, Alignment> kNames[] = {
        {"topStart", {-1, -1, true}},   {"topCenter", {0, -1, true}},   {"topEnd", {1, -1, true}},
        {"centerStart", {-1, 0, true}}, {"center", {0, 0, true}},       {"centerEnd", {1, 0, true}},
        {"bottomStart", {-1, 1, true}}, {"bottomCenter", {0, 1, true}}, {"bottomEnd", {1, 1, true}},
    };
    const auto t = readText(v, what);
    if (!t)
        return std::nullopt;
    for (const auto &[n, a] : kNames)
        if (*t == QLatin1String(n))
            return a;
    return std::nullopt;
}

// These wrappers choose the name set and the key quoted in an error; the key text has no part in
// the lookup. A name outside the set gives nothing and does not throw.
std::optional<MainAxisAlignment> parseMainAxisAlignment(const Row &v) { return parseEnum<MainAxisAlignment>(v, "mainAxisAlignment"); }
std::optional<CrossAxisAlignment> parseCrossAxisAlignment(const Row &v) { return parseEnum<CrossAxisAlignment>(v, "crossAxisAlignment"); }
std::optional<WrapAlignment> parseWrapAlignment(const Row &v) { return parseEnum<WrapAlignment>(v, "alignment"); }
std::optional<TextAlign> parseTextAlign(const Row &v) { return parseEnum<TextAlign>(v, "textAlign"); }
std::optional<BoxFit> parseBoxFit(const Row &v) { return parseEnum<BoxFit>(v, "fit"); }
std::optional<ScrollPhysics> parseScrollPhysics(const Row &v) { return parseEnum<ScrollPhysics>(v, "physics"); }
std::optional<TextInputType> parseTextInputType(const Row &v) { return parseEnum<TextInputType>(v, "keyboardType"); }
std::optional<FloatingActionButtonLocation> parseFloatingActionButtonLocation(const Row &v)
{
    return parseEnum<FloatingActionButtonLocation>(v, "floatingActionButtonLocation");
}
std::optional<TextDecorationStyle> parseTextDecorationStyle(const Row &v) { return parseEnum<TextDecorationStyle>(v, "decorationStyle"); }

// An empty object gives a density of 0 on both axes, not nothing.
std::optional<VisualDensity> parseVisualDensity(const Row &v)
{
    const Row *o = readObject(v, "visualDensity");
    if (!o)
        return std::nullopt;
    return VisualDensity{readNumber(rowValue(*o, "horizontal"), "visualDensity.horizontal").value_or(0),
                         readNumber(rowValue(*o, "vertical"), "visualDensity.vertical").value_or(0)};
}

// The three ways of writing insets are tried in a fixed order: "all", then the two axes, then the
// four sides. They are not mixed: {"all": 8, "left": 2} gives 8 on every side, and {"horizontal":
// 10, "top": 3} gives 10 left and right and 0 top and bottom. Keys of a form that is passed over
// are not read, so a wrong type there does not throw.
std::optional<EdgeInsets> parseEdgeInsets(const Row &v, std::string_view what)
{
    const Row *o = readObject(v, what);
    if (!o)
        return std::nullopt;
    // Tests that a number is present, not that it is non-zero, so "all": 0 also wins. A null moves
    // on to the axes.
    if (auto all = readNumber(rowValue(*o, "all"), what))
        return EdgeInsets{*all, *all, *all, *all};
    const auto h = readNumber(rowValue(*o, "horizontal"), what);
    const auto vv = readNumber(rowValue(*o, "vertical"), what);
    if (h || vv)
        return EdgeInsets{h.value_or(0), vv.value_or(0), h.value_or(0), vv.value_or(0)};
    return EdgeInsets{readNumber(rowValue(*o, "left"), what).value_or(0), readNumber(rowValue(*o, "top"), what).value_or(0),
                      readNumber(rowValue(*o, "right"), what).value_or(0), readNumber(rowValue(*o, "bottom"), what).value_or(0)};
}

std::optional<double> parseRadius(const Row &v, std::string_view what) { return readNumber(v, what); }

std::optional<BorderRadius> parseBorderRadius(const Row &v, std::string_view what)
{
    const Row *o = readObject(v, what);
    if (!o)
        return std::nullopt;
    // The values are placed by position, so their order must match the fields of BorderRadius,
    // where bottomLeft comes before bottomRight.
    return BorderRadius{parseRadius(rowValue(*o, "topLeft"), what).value_or(0), parseRadius(rowValue(*o, "topRight"), what).value_or(0),
                        parseRadius(rowValue(*o, "bottomLeft"), what).value_or(0),
                        parseRadius(rowValue(*o, "bottomRight"), what).value_or(0)};
}

// Reads a side and lets a second object override it part by part. With {"color": "#FF0000",
// "width": 2} and an extra of {"width": 3} the side is red and 3 wide. The extra cannot make a
// side alone: when v is null the result is nothing and the extra is not even checked for its type.
std::optional<BorderSide> parseBorderSide(const Row &v, const Row &extra, std::string_view what)
{
    const Row *o = readObject(v, what);
    if (!o)
        return std::nullopt;
    std::optional<QColor> color = parseColor(rowValue(*o, "color"), what);
    std::optional<double> width = readNumber(rowValue(*o, "width"), what);
    if (const Row *e = readObject(extra, what); e && !e->empty()) {
        // Replaces the colour only if the extra's text parses, so an unknown colour name there
        // keeps the base one.
        if (auto c = parseColor(rowValue(*e, "color"), what))
            color = c;
        if (auto w = readNumber(rowValue(*e, "width"), what))
            width = w;
    }
    return BorderSide{color.value_or(QColor(Qt::black)), width.value_or(1)};
}

// A side that is null stays unset, which differs from a side given as an empty object: that one
// becomes black and 1 wide. Row() stands for no override.
std::optional<Border> parseBorder(const Row &v, std::string_view what)
{
    const Row *o = readObject(v, what);
    if (!o)
        return std::nullopt;
    Border b;
    b.top = parseBorderSide(rowValue(*o, "top"), Row(), what);
    b.right = parseBorderSide(rowValue(*o, "right"), Row(), what);
    b.bottom = parseBorderSide(rowValue(*o, "bottom"), Row(), what);
    b.left = parseBorderSide(rowValue(*o, "left"), Row(), what);
    return b;
}

// The shape's name and its parameters are separate JSON values. The kind decides which parameters
// are read, and a wrong type in a parameter the kind does not use goes unnoticed.
std::optional<ShapeBorder> parseShapeBorder(const Row &shape, const Row &params)
{
    const auto kind = parseEnum<ShapeKind>(shape, "shape");
    // Read before the kind is tested, so parameters that are not an object throw even when the
    // shape's name is null or unknown.
    const Row *p = readObject(params, "shape_params");
    if (!kind)
        return std::nullopt;
    // Stands in for null parameters, so that a shape given by name alone takes the same path and
    // gets its defaults. It is static because the reference below must outlive the expression.
    static const Row empty = Row::object();
    const Row &o = p ? *p : empty;
    ShapeBorder s;
    s.kind = *kind;
    switch (*kind) {
    case ShapeKind::Border:
        s.topSide = parseBorderSide(rowValue(o, "topSide"), Row(), "shape_params.topSide");
        s.rightSide = parseBorderSide(rowValue(o, "rightSide"), Row(), "shape_params.rightSide");
        s.bottomSide = parseBorderSide(rowValue(o, "bottomSide"), Row(), "shape_params.bottomSide");
        s.leftSide = parseBorderSide(rowValue(o, "leftSide"), Row(), "shape_params.leftSide");
        break;
    case ShapeKind::Circle:
        s.side = parseBorderSide(rowValue(o, "side"), Row(), "shape_params.side");
        break;
    // Covers the three rectangle kinds, which differ only in kind. A new ShapeKind without a case
    // of its own would also be read this way.
    default:
        s.borderRadius = parseBorderRadius(rowValue(o, "borderRadius"), "shape_params.borderRadius").value_or(BorderRadius{});
        s.side = parseBorderSide(rowValue(o, "side"), Row(), "shape_params.side");
        break;
    }
    return s;
}

// The same key text goes to every nested reader, so an error in the border or the radius names the
// decoration and not the inner key.
std::optional<BoxDecoration> parseBoxDecoration(const Row &v, std::string_view what)
{
    const Row *o = readObject(v, what);
    if (!o)
        return std::nullopt;
    BoxDecoration d;
    d.color = parseColor(rowValue(*o, "color"), what);
    d.border = parseBorder(rowValue(*o, "border"), what);
    d.borderRadius = parseBorderRadius(rowValue(*o, "borderRadius"), what);
    d.shape = parseEnum<BoxShape>(rowValue(*o, "shape"), what).value_or(BoxShape::Rectangle);
    return d;
}

// Missing limits become 0 and infinity, so an empty object constrains nothing.
std::optional<BoxConstraints> parseBoxConstraints(const Row &v, std::string_view what)
{
    const Row *o = readObject(v, what);
    if (!o)
        return std::nullopt;
    BoxConstraints c;
    c.minWidth = readNumber(rowValue(*o, "minWidth"), what).value_or(0);
    c.maxWidth = readNumber(rowValue(*o, "maxWidth"), what).value_or(std::numeric_limits<double>::infinity());
    c.minHeight = readNumber(rowValue(*o, "minHeight"), what).value_or(0);
    c.maxHeight = readNumber(rowValue(*o, "maxHeight"), what).value_or(std::numeric_limits<double>::infinity());
    return c;
}

std::optional<SizeValue> parseSize(const Row &v, std::string_view what)
{
    const Row *o = readObject(v, what);
    if (!o)
        return std::nullopt;
    return SizeValue{readNumber(rowValue(*o, "width"), what).value_or(0), readNumber(rowValue(*o, "height"), what).value_or(0)};
}

std::optional<Offset> parseOffset(const Row &v, std::string_view what)
{
    const Row *o = readObject(v, what);
    if (!o)
        return std::nullopt;
    return Offset{readNumber(rowValue(*o, "dx"), what).value_or(0), readNumber(rowValue(*o, "dy"), what).value_or(0)};
}

std::optional<Shadow> parseShadow(const Row &v, std::string_view what)
{
    const Row *o = readObject(v, what);
    if (!o)
        return std::nullopt;
    Shadow s;
    s.color = parseColor(rowValue(*o, "color"), what).value_or(QColor(Qt::black));
    // The offset stays unset when missing, so a view can tell it from an offset of zero; the
    // colour and blur get fixed defaults instead.
    s.offset = parseOffset(rowValue(*o, "offset"), what);
    s.blurRadius = readNumber(rowValue(*o, "blurRadius"), what).value_or(0);
    return s;
}

// Gives radians only for the exact type "GradientRotation". With that type and no angle the result
// is 0, which is set, while another type gives nothing.
std::optional<double> parseGradientTransform(const Row &v)
{
    const Row *o = readObject(v, "transform");
    if (!o)
        return std::nullopt;
    const auto type = readText(rowValue(*o, "type"), "transform.type");
    if (!type || *type != QLatin1String("GradientRotation"))
        return std::nullopt;
    return readNumber(rowValue(*o, "radians"), "transform.radians").value_or(0);
}

// Without a known type there is no gradient at all, although the struct itself starts as linear.
// The stops are read before the type is tested, so malformed stops throw even then, while
// malformed colours throw only once the type is known.
std::optional<Gradient> parseGradient(const Row &v, std::string_view what)
{
    const Row *o = readObject(v, what);
    if (!o)
        return std::nullopt;
    Gradient g;
    if (const Row *stops = readList(rowValue(*o, "stops"), "gradient.stops")) {
        std::vector<double> s;
        for (const Row &e : *stops)
            s.push_back(readNumber(e, "gradient.stops").value_or(0));
        g.stops = std::move(s);
    }
    const auto type = parseEnum<GradientType>(rowValue(*o, "type"), "gradient.type");
    if (!type)
        return std::nullopt;
    g.type = *type;
    g.colors = parseColorList(rowValue(*o, "colors"), "gradient.colors").value_or(std::vector<QColor>{});
    g.tileMode = parseEnum<TileMode>(rowValue(*o, "tileMode"), "gradient.tileMode").value_or(TileMode::Clamp);
    g.rotation = parseGradientTransform(rowValue(*o, "transform"));
    // Reads only the geometry of the given type; the rest keeps the struct's initial values. The
    // fallbacks repeat those initial values, so a change of default has to be made in both places.
    // Positions go through parseAlignment, so directional names such as "centerStart" fall back
    // too.
    switch (g.type) {
    case GradientType::Linear:
        g.begin = parseAlignment(rowValue(*o, "begin"), "gradient.begin").value_or(Alignment{-1, 0});
        g.end = parseAlignment(rowValue(*o, "end"), "gradient.end").value_or(Alignment{1, 0});
        break;
    case GradientType::Radial:
        g.center = parseAlignment(rowValue(*o, "center"), "gradient.center").value_or(Alignment{0, 0});
        g.radius = readNumber(rowValue(*o, "radius"), "gradient.radius").value_or(0.5);
        g.focal = parseAlignment(rowValue(*o, "focal"), "gradient.focal");
        g.focalRadius = readNumber(rowValue(*o, "focalRadius"), "gradient.focalRadius").value_or(0);
        break;
    case GradientType::Sweep:
        g.center = parseAlignment(rowValue(*o, "center"), "gradient.center").value_or(Alignment{0, 0});
        g.startAngle = readNumber(rowValue(*o, "startAngle"), "gradient.startAngle").value_or(0);
        // The default end angle is two pi, a full turn from the default start of 0.
        g.endAngle = readNumber(rowValue(*o, "endAngle"), "gradient.endAngle").value_or(6.283185307179586);
        break;
    }
    return g;
}

std::optional<TextStyle> parseTextStyleByName(const Row &v)
{
    const auto t = readText(v, "styleName");
    if (!t)
        return std::nullopt;
    return namedTextStyle(*t);
}

// Each part is left unset when it is missing or its name is unknown, so that merging and
// inheritance can fill it.
std::optional<TextStyle> parseTextStyle(const Row &v, std::string_view what)
{
    const Row *o = readObject(v, what);
    if (!o)
        return std::nullopt;
    TextStyle s;
    s.color = parseColor(rowValue(*o, "color"), what);
    s.backgroundColor = parseColor(rowValue(*o, "backgroundColor"), what);
    s.fontSize = readNumber(rowValue(*o, "fontSize"), what);
    // Only "bold" and "normal" are known; another text leaves the weight unset, so a named style's
    // weight shows through.
    if (auto w = readText(rowValue(*o, "fontWeight"), what)) {
        if (*w == QLatin1String("bold"))
            s.fontWeight = 700;
        else if (*w == QLatin1String("normal"))
            s.fontWeight = 400;
    }
    s.fontStyle = parseEnum<FontStyle>(rowValue(*o, "fontStyle"), what);
    s.letterSpacing = readNumber(rowValue(*o, "letterSpacing"), what);
    s.wordSpacing = readNumber(rowValue(*o, "wordSpacing"), what);
    s.textBaseline = parseEnum<TextBaseline>(rowValue(*o, "textBaseline"), what);
    s.height = readNumber(rowValue(*o, "height"), what);
    s.leadingDistribution = parseEnum<LeadingDistribution>(rowValue(*o, "leadingDistribution"), what);
    s.decoration = parseEnum<TextDecoration>(rowValue(*o, "decoration"), what);
    s.decorationColor = parseColor(rowValue(*o, "decorationColor"), what);
    s.decorationStyle = parseEnum<TextDecorationStyle>(rowValue(*o, "decorationStyle"), what);
    s.decorationThickness = readNumber(rowValue(*o, "decorationThickness"), what);
    s.overflow = parseEnum<TextOverflow>(rowValue(*o, "overflow"), what);
    // The named style is the base and the parts written in the object win, so the merge has to
    // come after all of them are read. {"styleName": "titleSmall", "fontSize": 18} gives size 18
    // with the weight 500 and letter spacing 0.1 of titleSmall. An unknown style name leaves just
    // the written parts.
    if (auto named = parseTextStyleByName(rowValue(*o, "styleName")))
        return named->merged(s);
    return s;
}

// Shape and colour are independent: an unknown shape name leaves that part unset and keeps the
// colour.
std::optional<QrEyeStyle> parseQrEyeStyle(const Row &v)
{
    const Row *o = readObject(v, "eyeStyle");
    if (!o)
        return std::nullopt;
    return QrEyeStyle{parseEnum<QrShape>(rowValue(*o, "eyeShape"), "eyeStyle.eyeShape"), parseColor(rowValue(*o, "color"), "eyeStyle.color")};
}

std::optional<QrDataModuleStyle> parseQrDataModuleStyle(const Row &v)
{
    const Row *o = readObject(v, "dataModuleStyle");
    if (!o)
        return std::nullopt;
    return QrDataModuleStyle{parseEnum<QrShape>(rowValue(*o, "dataModuleShape"), "dataModuleStyle.dataModuleShape"),
                             parseColor(rowValue(*o, "color"), "dataModuleStyle.color")};
}

// A size object with only one side gives 0 for the other, whereas a null size leaves the whole
// size unset.
std::optional<QrEmbeddedImageStyle> parseQrEmbeddedImageStyle(const Row &v)
{
    const Row *o = readObject(v, "embeddedImageStyle");
    if (!o)
        return std::nullopt;
    return QrEmbeddedImageStyle{parseSize(rowValue(*o, "size"), "embeddedImageStyle.size"),
                                parseColor(rowValue(*o, "color"), "embeddedImageStyle.color")};
}

// Only the calendar day is kept. The time and the offset are cut off without any conversion, so
// the day is the one written in the text whatever the time zone of the machine.
std::optional<QDate> parseDate(const Row &v, std::string_view what)
{
    const auto t = readText(v, what);
    if (!t || t->isEmpty())
        return std::nullopt;
    QString s = *t;
    s.replace(QLatin1Char('T'), QLatin1Char(' '));
    s.remove(QStringLiteral("+08:00"));
    // The first ten characters must be the date, as in yyyy-MM-dd; what follows them is not
    // checked, so an odd time part does not spoil a good date.
    const QDate d = QDate::fromString(s.left(10), Qt::ISODate);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

} // namespace ParseWidgetHelper

} // namespace viewtree
