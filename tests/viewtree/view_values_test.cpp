// The value forms of server view trees: every form, its defaults, the names it refuses and the
// JSON types that make a tree malformed.
#include "utils/viewtree/view_values.h"

#include <gtest/gtest.h>

using namespace viewtree;
namespace H = viewtree::ParseWidgetHelper;

namespace {
// The text must be valid JSON, since the optional is dereferenced unchecked. Null values are
// passed as Row() instead.
Row valuesJson(const char *text) { return *parseJson(std::string_view(text)); }
} // namespace

TEST(ViewValues, ColourTexts)
{
    // rgba is the expected colour as 0xAARRGGBB; nullopt means the text is refused.
    struct Case {
        const char *text;
        std::optional<QRgb> rgba;
    };
    // The six-digit and eight-digit forms all come out opaque: in "#ff000080" the last two digits
    // are dropped, in "0x80ff0000" the first two, and both give 0xFFFF0000. "transparent" is the
    // one row with alpha 0. "#12345" fails for having five digits, and "Primary" because theme
    // names are matched with their case.
    const Case cases[] = {
        {"ff0000", 0xFFFF0000},        {"#ff0000", 0xFFFF0000},   {"0xff0000", 0xFFFF0000},
        {"#ff000080", 0xFFFF0000},     // RRGGBBAA: the alpha digits are not kept
        {"0x80ff0000", 0xFFFF0000},    // AARRGGBB
        {"00FF00", 0xFF00FF00},        {"0xff123456", 0xFF123456}, {"transparent", 0x00000000},
        {"xyz", std::nullopt},         {"#12345", std::nullopt},   {"Primary", std::nullopt},
        {"", std::nullopt},            {"#gg0000", std::nullopt},
    };
    for (const auto &c : cases) {
        const auto got = colorFromText(QString::fromUtf8(c.text));
        // Stops here on a mismatch, so that got is not dereferenced below when it is empty.
        ASSERT_EQ(got.has_value(), c.rgba.has_value()) << c.text;
        if (c.rgba) {
            EXPECT_EQ(got->rgba(), *c.rgba) << c.text;
        }
    }
    // Theme names give the theme's colours.
    for (const char *role : {"primary", "onSurface", "surfaceTint", "errorContainer"}) {
        const auto c = colorFromText(QString::fromLatin1(role));
        ASSERT_TRUE(c) << role;
        EXPECT_EQ(c->alpha(), 255) << role;
    }
    // "tableh" is the primary colour at alpha 20 of 255, about 8 percent.
    EXPECT_EQ(colorFromText(QStringLiteral("tableh"))->alpha(), 20);
    // QColor::rgb() reports full alpha whatever the colour's own is, which is why the two can be
    // compared here although their alphas differ.
    EXPECT_EQ(colorFromText(QStringLiteral("tableh"))->rgb(), colorFromText(QStringLiteral("primary"))->rgb());
    // Through the reader: a text that is no colour is absent, a number is the wrong type.
    EXPECT_FALSE(H::parseColor(Row("nocolour")));
    EXPECT_FALSE(H::parseColor(Row()));
    // 16711680 is 0xFF0000, which would be red as a number, yet colours are taken from texts
    // alone.
    EXPECT_THROW(H::parseColor(Row(16711680)), MalformedViewTree);
}

TEST(ViewValues, ColourListsKeepColoursInOrderAndSkipUnreadableTexts)
{
    // "nope" is skipped and the blue after it moves up to index 1. A list that must match another
    // by position, such as stops, can therefore come out shorter than it was sent.
    const auto l = H::parseColorList(valuesJson(R"(["ff0000","nope","#0000ff"])"));
    ASSERT_TRUE(l);
    ASSERT_EQ(l->size(), 2u);
    EXPECT_EQ((*l)[0].rgb(), 0xFFFF0000);
    EXPECT_EQ((*l)[1].rgb(), 0xFF0000FF);
    // An entry of the wrong type is not skipped like an unreadable text: the 3 throws and the red
    // before it is lost too.
    EXPECT_THROW(H::parseColorList(valuesJson(R"(["ff0000", 3])")), MalformedViewTree);
    // A single colour text is not taken as a list of one.
    EXPECT_THROW(H::parseColorList(Row("ff0000")), MalformedViewTree);
}

TEST(ViewValues, AlignmentsAndNamedSets)
{
    // The pair is x then y, from -1 at the left or top to 1 at the right or bottom, with 0 in the
    // middle.
    EXPECT_EQ(H::parseAlignment(Row("topLeft")), (Alignment{-1, -1}));
    EXPECT_EQ(H::parseAlignment(Row("bottomCenter")), (Alignment{0, 1}));
    EXPECT_EQ(H::parseAlignment(Row("centerRight")), (Alignment{1, 0}));
    EXPECT_FALSE(H::parseAlignment(Row("top")));
    EXPECT_FALSE(H::parseAlignment(Row("Center")));
    // The third member marks x as counted from start to end instead of left to right, so 1 here is
    // the end side.
    EXPECT_EQ(H::parseAlignmentDirectional(Row("topEnd")), (Alignment{1, -1, true}));
    // Resolving with true puts the end side on the left: x turns from 1 to -1, y stays, and the
    // mark is cleared.
    EXPECT_EQ(H::parseAlignmentDirectional(Row("topEnd"))->resolve(true), (Alignment{-1, -1, false}));
    // Each reader keeps to its own names: left and right belong to parseAlignment, start and end
    // to the directional one.
    EXPECT_FALSE(H::parseAlignmentDirectional(Row("topLeft")));
    EXPECT_THROW(H::parseAlignment(Row(1)), MalformedViewTree);

    EXPECT_EQ(H::parseMainAxisAlignment(Row("spaceEvenly")), MainAxisAlignment::SpaceEvenly);
    // A name that is not in the set asked for gives nothing and does not throw; a value that is no
    // text throws, as the bool given for ClipBehavior below does.
    EXPECT_FALSE(H::parseMainAxisAlignment(Row("stretch")));
    EXPECT_EQ(H::parseCrossAxisAlignment(Row("baseline")), CrossAxisAlignment::Baseline);
    EXPECT_EQ(H::parseWrapAlignment(Row("spaceAround")), WrapAlignment::SpaceAround);
    EXPECT_EQ(H::parseTextAlign(Row("justify")), TextAlign::Justify);
    EXPECT_FALSE(H::parseTextAlign(Row("middle")));
    EXPECT_EQ(H::parseBoxFit(Row("scaleDown")), BoxFit::ScaleDown);
    EXPECT_EQ(H::parseScrollPhysics(Row("rangeMaintaining")), ScrollPhysics::RangeMaintaining);
    EXPECT_EQ(H::parseTextInputType(Row("visiblePassword")), TextInputType::VisiblePassword);
    EXPECT_EQ(H::parseFloatingActionButtonLocation(Row("miniCenterDocked")), FloatingActionButtonLocation::MiniCenterDocked);
    EXPECT_EQ(H::parseFloatingActionButtonLocation(Row("endFloat")), FloatingActionButtonLocation::EndFloat);
    EXPECT_FALSE(H::parseFloatingActionButtonLocation(Row("EndFloat")));
    EXPECT_EQ(H::parseTextDecorationStyle(Row("wavy")), TextDecorationStyle::Wavy);
    EXPECT_THROW(H::parseEnum<ClipBehavior>(Row(true), "clipBehavior"), MalformedViewTree);
    // The level names are small letters, though the enumerators are capitals.
    EXPECT_EQ(H::parseEnum<QrErrorCorrectLevel>(Row("h"), "level"), QrErrorCorrectLevel::H);
    EXPECT_FALSE(H::parseEnum<QrErrorCorrectLevel>(Row("H"), "level"));
}

TEST(ViewValues, EdgeInsetsReadAllThenAxesThenSides)
{
    struct Case {
        const char *json;
        // The four numbers are left, top, right and bottom.
        EdgeInsets want;
    };
    // The first form found wins and the others are not mixed in. {"all":8,"left":2} gives 8 on
    // each side, and {"vertical":3,"left":9} gives a left of 0, not 9, because one axis is enough
    // to leave the sides unread. Sides or axes not given are 0.
    const Case cases[] = {
        {R"({"all":8,"left":2})", {8, 8, 8, 8}},
        {R"({"horizontal":10})", {10, 0, 10, 0}},
        {R"({"vertical":3,"left":9})", {0, 3, 0, 3}},
        {R"({"left":5})", {5, 0, 0, 0}},
        {R"({"left":1,"top":2,"right":3.5,"bottom":4})", {1, 2, 3.5, 4}},
        {R"({})", {0, 0, 0, 0}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(H::parseEdgeInsets(valuesJson(c.json)), c.want) << c.json;
    // Null means no insets were given, unlike {}, which gives insets of 0.
    EXPECT_FALSE(H::parseEdgeInsets(Row()));
    EXPECT_THROW(H::parseEdgeInsets(Row(8)), MalformedViewTree);
    EXPECT_THROW(H::parseEdgeInsets(valuesJson(R"({"all":"8"})")), MalformedViewTree);
}

TEST(ViewValues, RadiiBordersAndShapes)
{
    // A radius is a plain number; a border radius is an object of corners, where those not given
    // are 0.
    EXPECT_EQ(H::parseRadius(Row(6)), 6.0);
    EXPECT_EQ(H::parseBorderRadius(valuesJson(R"({"topLeft":6})")), (BorderRadius{6, 0, 0, 0}));
    EXPECT_THROW(H::parseBorderRadius(valuesJson(R"({"topLeft":"6"})")), MalformedViewTree);

    // An empty side is a black solid line of width 1; a second object overrides where it sets.
    EXPECT_EQ(H::parseBorderSide(valuesJson("{}")), (BorderSide{Qt::black, 1}));
    // The second object is laid over the first key by key: the width becomes 5 and the red stays.
    EXPECT_EQ(H::parseBorderSide(valuesJson(R"({"color":"ff0000","width":2})"), valuesJson(R"({"width":5})")), (BorderSide{QColor(0xFF0000), 5}));
    // An empty second object changes nothing. Were it read as a side of its own, its defaults
    // would turn this line black and 1 wide.
    EXPECT_EQ(H::parseBorderSide(valuesJson(R"({"color":"ff0000","width":2})"), valuesJson("{}")), (BorderSide{QColor(0xFF0000), 2}));
    // An unreadable colour falls back to the default black; the side itself is kept.
    EXPECT_EQ(H::parseBorderSide(valuesJson(R"({"color":"bogus"})")), (BorderSide{Qt::black, 1}));

    // A side is there if its key is there: "top":{} gives a default line, while right and bottom,
    // not named, stay absent and are not default lines.
    const auto border = H::parseBorder(valuesJson(R"({"top":{},"left":{"width":3}})"));
    ASSERT_TRUE(border);
    EXPECT_TRUE(border->top);
    EXPECT_FALSE(border->right);
    EXPECT_FALSE(border->bottom);
    EXPECT_EQ(border->left->width, 3);

    // The shape's name and its parameters come as two values. Of the corners, topLeft is the first
    // member and bottomRight the last, hence {8, 0, 0, 8}.
    const auto rr = H::parseShapeBorder(Row("roundedRectangle"), valuesJson(R"({"borderRadius":{"topLeft":8,"bottomRight":8},"side":{"color":"00ff00"}})"));
    ASSERT_TRUE(rr);
    EXPECT_EQ(rr->kind, ShapeKind::RoundedRectangle);
    EXPECT_EQ(rr->borderRadius, (BorderRadius{8, 0, 0, 8}));
    EXPECT_EQ(rr->side->color.rgb(), 0xFF00FF00);
    // Null parameters are allowed and leave the side absent.
    const auto circle = H::parseShapeBorder(Row("circle"), Row());
    ASSERT_TRUE(circle);
    EXPECT_FALSE(circle->side);
    // As a shape, the sides are read from keys such as bottomSide, not from the plain bottom that
    // parseBorder reads.
    const auto box = H::parseShapeBorder(Row("border"), valuesJson(R"({"bottomSide":{"width":2}})"));
    ASSERT_TRUE(box);
    EXPECT_FALSE(box->topSide);
    EXPECT_EQ(box->bottomSide->width, 2);
    EXPECT_EQ(H::parseShapeBorder(Row("beveledRectangle"), Row())->kind, ShapeKind::BeveledRectangle);
    EXPECT_EQ(H::parseShapeBorder(Row("continuousRectangle"), Row())->kind, ShapeKind::ContinuousRectangle);
    EXPECT_FALSE(H::parseShapeBorder(Row("stadium"), Row()));
    // Parameters of the wrong type throw even for a circle, which has no corners to read.
    EXPECT_THROW(H::parseShapeBorder(Row("circle"), Row("x")), MalformedViewTree);
}

TEST(ViewValues, DecorationConstraintsSizesOffsetsShadows)
{
    const auto d = H::parseBoxDecoration(valuesJson(R"({"color":"ffffff"})"));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->shape, BoxShape::Rectangle);
    EXPECT_FALSE(d->border);
    EXPECT_FALSE(d->borderRadius);
    EXPECT_EQ(H::parseBoxDecoration(valuesJson(R"({"shape":"circle"})"))->shape, BoxShape::Circle);
    // An unknown shape name falls back to Rectangle here, unlike most named values in these tests,
    // which become absent.
    EXPECT_EQ(H::parseBoxDecoration(valuesJson(R"({"shape":"oval"})"))->shape, BoxShape::Rectangle);

    // What is not given does not constrain: a missing minimum is 0 and a missing maximum is
    // infinite.
    const auto c = H::parseBoxConstraints(valuesJson(R"({"minWidth":10,"maxHeight":40})"));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->minWidth, 10);
    EXPECT_TRUE(std::isinf(c->maxWidth));
    EXPECT_EQ(c->minHeight, 0);
    EXPECT_EQ(c->maxHeight, 40);

    // For sizes, offsets and densities the half that is missing is 0.
    EXPECT_EQ(H::parseSize(valuesJson(R"({"width":3})")), (SizeValue{3, 0}));
    EXPECT_EQ(H::parseOffset(valuesJson(R"({"dy":-2})")), (Offset{0, -2}));
    EXPECT_EQ(H::parseVisualDensity(valuesJson(R"({"horizontal":-4})")), (VisualDensity{-4, 0}));
    const auto sh = H::parseShadow(valuesJson(R"({"blurRadius":4})"));
    ASSERT_TRUE(sh);
    EXPECT_EQ(sh->color.rgb(), 0xFF000000);
    // A shadow's missing offset stays absent and is not turned into {0, 0}, while its missing
    // colour becomes black.
    EXPECT_FALSE(sh->offset);
    EXPECT_EQ(sh->blurRadius, 4);
    EXPECT_THROW(H::parseSize(valuesJson(R"({"width":true})")), MalformedViewTree);
}

TEST(ViewValues, Gradients)
{
    // Without begin and end the gradient runs from the middle of the left edge to the middle of
    // the right edge. Missing stops stay absent, which differs from an empty list.
    const auto lin = H::parseGradient(valuesJson(R"({"type":"LinearGradient","colors":["ff0000","0000ff"]})"));
    ASSERT_TRUE(lin);
    EXPECT_EQ(lin->type, GradientType::Linear);
    EXPECT_EQ(lin->begin, (Alignment{-1, 0}));
    EXPECT_EQ(lin->end, (Alignment{1, 0}));
    EXPECT_EQ(lin->tileMode, TileMode::Clamp);
    EXPECT_EQ(lin->colors.size(), 2u);
    EXPECT_FALSE(lin->stops);

    const auto sweep = H::parseGradient(valuesJson(R"({"type":"SweepGradient"})"));
    ASSERT_TRUE(sweep);
    EXPECT_EQ(sweep->startAngle, 0);
    // The default end angle is 2π radians, so the sweep is a full turn from 0.
    EXPECT_DOUBLE_EQ(sweep->endAngle, 6.283185307179586);
    // A known type is enough: a gradient without colours is still returned, so whoever paints it
    // has to expect an empty list.
    EXPECT_TRUE(sweep->colors.empty());

    const auto radial = H::parseGradient(
        valuesJson(R"({"type":"RadialGradient","center":"topLeft","stops":[0,0.5,1],"tileMode":"mirror","transform":{"type":"GradientRotation","radians":1.5}})"));
    ASSERT_TRUE(radial);
    EXPECT_EQ(radial->center, (Alignment{-1, -1}));
    EXPECT_EQ(radial->radius, 0.5);
    EXPECT_EQ(radial->focalRadius, 0);
    // The focal point stays absent when not given, though the focal radius beside it gets its
    // default 0.
    EXPECT_FALSE(radial->focal);
    EXPECT_EQ(radial->stops->size(), 3u);
    EXPECT_EQ(radial->tileMode, TileMode::Mirror);
    // The rotation is taken out of the transform object, whose type must be GradientRotation;
    // another type gives no transform, as shown below.
    EXPECT_EQ(radial->rotation, 1.5);

    EXPECT_FALSE(H::parseGradient(valuesJson(R"({"type":"ConicGradient","colors":["ff0000"]})")));
    EXPECT_FALSE(H::parseGradientTransform(valuesJson(R"({"type":"Scale","radians":1})")));
    // Stops are read first: a bad stop fails even when the type gives no gradient.
    EXPECT_THROW(H::parseGradient(valuesJson(R"({"type":"Nope","stops":["a"]})")), MalformedViewTree);
}

TEST(ViewValues, TextStyles)
{
    // The named style supplies size 14 and weight 500, and the object's own colour is added to it.
    const auto red = H::parseTextStyle(valuesJson(R"({"styleName":"titleSmall","color":"FF0000"})"));
    ASSERT_TRUE(red);
    EXPECT_EQ(red->fontSize, 14);
    EXPECT_EQ(red->fontWeight, 500);
    EXPECT_EQ(red->color->rgb(), 0xFFFF0000);

    // "title" brings neither weight nor colour, and does not spoil the style: the object's own
    // size still counts.
    const auto plain = H::parseTextStyle(valuesJson(R"({"styleName":"title","fontSize":20})"));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->fontSize, 20);
    EXPECT_FALSE(plain->fontWeight);
    EXPECT_FALSE(plain->color);

    EXPECT_EQ(H::parseTextStyle(valuesJson(R"({"fontWeight":"bold"})"))->fontWeight, 700);
    EXPECT_EQ(H::parseTextStyle(valuesJson(R"({"fontWeight":"normal"})"))->fontWeight, 400);
    // "bold" and "normal" are read, as 700 and 400, but "w500" is not, even though a named style
    // can carry the weight 500.
    EXPECT_FALSE(H::parseTextStyle(valuesJson(R"({"fontWeight":"w500"})"))->fontWeight);

    // Sets many keys at once, so that a key read into the wrong member shows up.
    const auto full = H::parseTextStyle(valuesJson(R"({"fontStyle":"italic","letterSpacing":1,"wordSpacing":2,"textBaseline":"ideographic",
        "height":1.5,"leadingDistribution":"even","decoration":"lineThrough","decorationColor":"00ff00",
        "decorationStyle":"dashed","decorationThickness":2,"overflow":"ellipsis","backgroundColor":"ffff00"})"));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->fontStyle, FontStyle::Italic);
    EXPECT_EQ(full->decoration, TextDecoration::LineThrough);
    EXPECT_EQ(full->decorationStyle, TextDecorationStyle::Dashed);
    EXPECT_EQ(full->overflow, TextOverflow::Ellipsis);
    EXPECT_EQ(full->textBaseline, TextBaseline::Ideographic);
    EXPECT_EQ(full->leadingDistribution, LeadingDistribution::Even);
    EXPECT_EQ(full->height, 1.5);
    EXPECT_EQ(full->backgroundColor->rgb(), 0xFFFFFF00);

    EXPECT_EQ(H::parseTextStyleByName(Row("labelSmall"))->fontSize, 11);
    // By itself an unknown style name gives no style at all.
    EXPECT_FALSE(H::parseTextStyleByName(Row("huge")));
    EXPECT_THROW(H::parseTextStyle(valuesJson(R"({"fontSize":"14"})")), MalformedViewTree);
    EXPECT_THROW(H::parseTextStyle(Row("bold")), MalformedViewTree);
}

TEST(ViewValues, QrStylesAndDates)
{
    const auto eye = H::parseQrEyeStyle(valuesJson(R"({"eyeShape":"circle","color":"ff0000"})"));
    ASSERT_TRUE(eye);
    EXPECT_EQ(eye->eyeShape, QrShape::Circle);
    // The style is there and just its shape is absent; the arrow relies on that.
    EXPECT_FALSE(H::parseQrEyeStyle(valuesJson(R"({"eyeShape":"star"})"))->eyeShape);
    EXPECT_EQ(H::parseQrDataModuleStyle(valuesJson(R"({"dataModuleShape":"square"})"))->dataModuleShape, QrShape::Square);
    EXPECT_EQ(H::parseQrEmbeddedImageStyle(valuesJson(R"({"size":{"width":40,"height":40}})"))->size, (SizeValue{40, 40}));

    // 2024 is a leap year, so this day exists. The same day in 2023, below, gives no date instead
    // of rolling over to 1 March.
    EXPECT_EQ(H::parseDate(Row("2024-02-29")), QDate(2024, 2, 29));
    // A time after the date, set off by T or by a space, is accepted and dropped.
    EXPECT_EQ(H::parseDate(Row("2024-03-01T10:20:30+08:00")), QDate(2024, 3, 1));
    EXPECT_EQ(H::parseDate(Row("2024-03-01 10:20:30")), QDate(2024, 3, 1));
    EXPECT_FALSE(H::parseDate(Row("yesterday")));
    EXPECT_FALSE(H::parseDate(Row("2023-02-29")));
    EXPECT_THROW(H::parseDate(Row(20240101)), MalformedViewTree);
}

TEST(ViewValues, NumbersWholeNumbersAndIntegers)
{
    EXPECT_EQ(H::readWhole(Row(2.9), "flex"), 2);
    // Cut toward zero: rounding down would give -3.
    EXPECT_EQ(H::readWhole(Row(-2.9), "flex"), -2);
    // Numbers too large are held at 1000000000. Converting 1e300 to an integer without that limit
    // would be undefined.
    EXPECT_EQ(H::readWhole(Row(1e300), "flex"), 1000000000);
    // This is the largest unsigned 64-bit number; read as a signed one it would turn into -1
    // instead of reaching the upper limit.
    EXPECT_EQ(H::readWhole(Row(18446744073709551615ull), "flex"), 1000000000);
    EXPECT_THROW(H::readWhole(Row("2"), "flex"), MalformedViewTree);
    EXPECT_EQ(H::readInteger(Row(7), "dtype"), 7);
    // The JSON type decides, not the value: 7.0 is whole but written as a fraction, so readInteger
    // refuses it where readWhole takes fractions.
    EXPECT_THROW(H::readInteger(Row(7.0), "dtype"), MalformedViewTree);
    EXPECT_THROW(H::readFlag(Row("true"), "primary"), MalformedViewTree);
    // A bool does not count as 1 or 0, just as the text "true" above does not count as a flag.
    EXPECT_THROW(H::readNumber(Row(true), "width"), MalformedViewTree);
}
