// Colour texts in and out, the named colours and the common colours, in both brightnesses.
#include "theme_test_support.h"

#include "utils/theme/material_color.h"

#include <optional>
#include <vector>

namespace {

// One row of the reading table. An empty optional means the text must give no colour, while a
// value is compared with its alpha byte included, so the leading 0xFF in each row is part of what
// is checked.
struct TextCase {
    const char *text;
    std::optional<QRgb> expected; // ARGB; none: no colour
};

// Adds nothing to its base; it gives these tests a suite name of their own on top of the theme
// state, which they need because some names resolve to roles of the stored theme.
class HexStringColorTest : public ThemeStateTest {};

TEST_F(HexStringColorTest, ReadsEveryHexFormAsAnOpaqueColour)
{
    // The length and the first characters of a text decide how it is read, so near neighbours
    // differ: "ff0000" is six hex digits, "16711680" is decimal for 255 * 65536 and so pure red,
    // and "255" fills just the blue byte, 0x0000FF.
    const std::vector<TextCase> cases = {
        {"ff0000", 0xFFFF0000},      // RRGGBB
        {"#ff0000", 0xFFFF0000},     // #RRGGBB
        {"0xff0000", 0xFFFF0000},    // 0xRRGGBB
        {"#ff000080", 0xFFFF0000},   // #RRGGBBAA: the alpha is dropped
        {"#ff000000", 0xFFFF0000},   // even a fully transparent one reads opaque
        {"#12345678", 0xFF123456},   // RGB taken from characters 1 to 6
        {"#FFA500", 0xFFFFA500},     // upper-case digits
        {"00ff00", 0xFF00FF00},
        {"0x00ff00", 0xFF00FF00},
        {"0xff00ff00", 0xFF00FF00},  // a full 0xAARRGGBB number keeps only RGB
        {"0x8000ff00", 0xFF00FF00},  // ... whatever its alpha
        {"0xff00", 0xFF00FF00},      // six characters that begin "0xff": read as the number 0xff00
        {"16711680", 0xFFFF0000},    // a decimal number
        {"255", 0xFF0000FF},
        {"xyz", std::nullopt},
        {"#12345", std::nullopt},    // six characters beginning "#": "0xff#12345" is no number
        {"#zzzzzz", std::nullopt},
        {"0x", std::nullopt},
        {"12.5", std::nullopt},
        {" ff0000", std::nullopt},   // seven characters without "#"
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const auto color = ColorUtil::hexStringColor(QString::fromLatin1(c.text));
        // Must be an ASSERT: it leaves the test on a mismatch, so the dereference below never
        // touches an empty optional.
        ASSERT_EQ(color.has_value(), c.expected.has_value());
        if (c.expected) {
            EXPECT_EQ(color->rgba(), *c.expected);
        }
    }
}

TEST_F(HexStringColorTest, EmptyTextGivesTheDefaultOrNone)
{
    EXPECT_FALSE(ColorUtil::hexStringColor(QString()).has_value());
    EXPECT_FALSE(ColorUtil::hexStringColor(QStringLiteral("")).has_value());
    // The odd alpha of 4 matters. A text that is read comes back opaque, whereas the default has
    // to come back exactly as given, and QColor's comparison includes alpha.
    const QColor fallback(1, 2, 3, 4);
    EXPECT_EQ(ColorUtil::hexStringColor(QString(), fallback), fallback);
    // A default never replaces an unreadable text.
    EXPECT_FALSE(ColorUtil::hexStringColor(QStringLiteral("xyz"), fallback).has_value());
}

TEST_F(HexStringColorTest, NamedColoursFollowTheCurrentTheme)
{
    for (const char *mode : {"light", "dark"}) {
        SCOPED_TRACE(mode);
        storeTheme(mode, "green");
        // Fetched after storeTheme in each round, so the expected roles belong to the theme just
        // stored and not to the one before it.
        const auto &scheme = ThemeUtil::currentThemeColorScheme();
        EXPECT_EQ(ColorUtil::hexStringColor(QStringLiteral("transparent"))->alpha(), 0);
        // Colour and alpha are checked apart, since rgb() reports alpha as 255 whatever it is. The
        // alpha of 20 is 8 percent of 255 (20.4, rounded).
        const QColor tableh = *ColorUtil::hexStringColor(QStringLiteral("tableh"));
        EXPECT_EQ(tableh.rgb(), scheme.primary.rgb());
        EXPECT_EQ(tableh.alpha(), 20);
        EXPECT_EQ(*ColorUtil::hexStringColor(QStringLiteral("borderColor")), ColorUtil::borderColor());
        const QColor label = *ColorUtil::hexStringColor(QStringLiteral("label"));
        EXPECT_EQ(label.rgb(), scheme.onSurface.rgb());
        // 60 percent of 255 is exactly 153.
        EXPECT_EQ(label.alpha(), 153);
        EXPECT_EQ(*ColorUtil::hexStringColor(QStringLiteral("primary")), scheme.primary);
        EXPECT_EQ(*ColorUtil::hexStringColor(QStringLiteral("onErrorContainer")), scheme.onErrorContainer);
    }
}

TEST_F(HexStringColorTest, AllTwentyEightRoleNamesResolveAndNothingElse)
{
    storeTheme("dark", "teal");
    const auto &scheme = ThemeUtil::currentThemeColorScheme();
    const QStringList names = material::ColorScheme::roleNames();
    // This count, the count of the table below and the contains() check in the loop work together:
    // 28 distinct names all found in a list of 28 leave no room for a further role. A new role
    // therefore needs both counts and the table changed.
    ASSERT_EQ(names.size(), 28);
    const std::vector<std::pair<const char *, QColor>> expected = {
        {"primary", scheme.primary}, {"onPrimary", scheme.onPrimary}, {"primaryContainer", scheme.primaryContainer},
        {"onPrimaryContainer", scheme.onPrimaryContainer}, {"secondary", scheme.secondary},
        {"onSecondary", scheme.onSecondary}, {"secondaryContainer", scheme.secondaryContainer},
        {"onSecondaryContainer", scheme.onSecondaryContainer}, {"tertiary", scheme.tertiary},
        {"onTertiary", scheme.onTertiary}, {"tertiaryContainer", scheme.tertiaryContainer},
        {"onTertiaryContainer", scheme.onTertiaryContainer}, {"error", scheme.error}, {"onError", scheme.onError},
        {"errorContainer", scheme.errorContainer}, {"onErrorContainer", scheme.onErrorContainer},
        {"background", scheme.background}, {"onBackground", scheme.onBackground}, {"surface", scheme.surface},
        {"onSurface", scheme.onSurface}, {"surfaceVariant", scheme.surfaceVariant},
        {"onSurfaceVariant", scheme.onSurfaceVariant}, {"outline", scheme.outline}, {"shadow", scheme.shadow},
        {"inverseSurface", scheme.inverseSurface}, {"onInverseSurface", scheme.onInverseSurface},
        {"inversePrimary", scheme.inversePrimary}, {"surfaceTint", scheme.surfaceTint},
    };
    ASSERT_EQ(expected.size(), 28u);
    for (const auto &[name, color] : expected) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(names.contains(QLatin1String(name)));
        // Comparing an optional with a plain colour is false when the optional is empty, so an
        // unresolved name fails here without a separate has_value() check.
        EXPECT_EQ(ColorUtil::getThemeColor(QLatin1String(name)), color);
        EXPECT_EQ(ColorUtil::hexStringColor(QLatin1String(name)), color);
    }
    // Near misses: "Primary" shows that case counts, and "onInversePrimary" that a name is not put
    // together from the parts of real ones.
    for (const char *other : {"Primary", "outlineVariant", "scrim", "onInversePrimary", "black"}) {
        SCOPED_TRACE(other);
        EXPECT_FALSE(ColorUtil::getThemeColor(QLatin1String(other)).has_value());
    }
    // The dark scheme's surface is dark, so these really are the dark theme's roles.
    EXPECT_LT(scheme.surface.lightness(), 60);
}

TEST(ColorHexStrTest, WritesRgbaWithTwoDigitsEach)
{
    // The alpha of 0x05 and the channel 0x0C catch a missing leading zero, and 0xAB catches
    // upper-case digits.
    const std::vector<std::pair<QColor, const char *>> cases = {
        {QColor(0x12, 0x34, 0x56), "#123456ff"},
        {QColor(0x12, 0x34, 0x56, 0x05), "#12345605"},
        {QColor(0, 0, 0, 0), "#00000000"},
        {QColor(255, 255, 255), "#ffffffff"},
        {QColor(0xAB, 0x0C, 0xDE, 0x80), "#ab0cde80"},
    };
    for (const auto &[color, text] : cases) {
        SCOPED_TRACE(text);
        // Alpha has to come last. The reader takes the colour from characters 1 to 6, so
        // "#12345605" reads back as 0xFF123456, while alpha in front would shift every channel.
        const QString written = ColorUtil::colorHexStr(color);
        EXPECT_EQ(written, QLatin1String(text));
        EXPECT_EQ(written.size(), 9);
        // What the option settings page writes reads back as the same colour, made opaque.
        EXPECT_EQ(ColorUtil::hexStringColor(written)->rgba(), color.rgb() | 0xFF000000u);
    }
}

TEST(ColorArithmeticTest, OpacityAndDarkeningRound)
{
    EXPECT_EQ(ColorUtil::withOpacity(Qt::red, 0.08).alpha(), 20);
    EXPECT_EQ(ColorUtil::withOpacity(Qt::red, 0.2).alpha(), 51);
    EXPECT_EQ(ColorUtil::withOpacity(Qt::red, 0.6).alpha(), 153);
    // The opacity replaces the old alpha and does not scale it: 7 becomes 255, not 7.
    EXPECT_EQ(ColorUtil::withOpacity(QColor(1, 2, 3, 7), 1.0), QColor(1, 2, 3, 255));
    // Material grey (0x9e) darkened by 60: 158 * 0.4 = 63.2 -> 63.
    EXPECT_EQ(ColorUtil::darken(QColor(0x9e, 0x9e, 0x9e), 60), QColor(0x3f, 0x3f, 0x3f));
    // 125 * 0.98 = 122.5 rounds away from zero to 123; alpha stays.
    EXPECT_EQ(ColorUtil::darken(QColor(125, 125, 125, 77), 2), QColor(123, 123, 123, 77));
    // 255 * 0.96 = 244.8, which gives 245; cutting off the fraction would give 244.
    EXPECT_EQ(ColorUtil::darken(QColor(255, 255, 255), 4), QColor(245, 245, 245));
}

class NamedColoursTest : public ThemeStateTest {};

TEST_F(NamedColoursTest, LightTheme)
{
    // No theme is stored first, so this test relies on the fixture starting out in the light
    // theme.
    const auto &scheme = ThemeUtil::currentThemeColorScheme();
    EXPECT_EQ(ColorUtil::borderColor(), QColor(0, 0, 0, 51));
    // Half of 255 is 127.5 and rounds up to 128.
    EXPECT_EQ(ColorUtil::defaultLightBorderColor(0.5), QColor(0, 0, 0, 128));
    EXPECT_EQ(ColorUtil::dropdownIconColor(true), QColor(0xBD, 0xBD, 0xBD));
    EXPECT_EQ(ColorUtil::dropdownIconColor(false), QColor(0x61, 0x61, 0x61));
    // These two bars equal white darkened by 2 and by 4: 249.9 gives 250 and 244.8 gives 245.
    EXPECT_EQ(CommonColors::barBackgroundColor(), QColor(250, 250, 250));
    EXPECT_EQ(CommonColors::footerBarBackgroundColor(), QColor(245, 245, 245));
    EXPECT_EQ(CommonColors::selectedBackgroundColor(), ColorUtil::withOpacity(scheme.primary, 0.2));
    QColor readonly = scheme.onBackground;
    // A raw alpha of 150, not an opacity: 0.6 through withOpacity would give 153 and fail.
    readonly.setAlpha(150);
    EXPECT_EQ(CommonColors::readonlyTextColor(), readonly);
    // The same tint that the name "tableh" resolves to, alpha 20.
    EXPECT_EQ(ThemeUtil::defaultDataGridThemeData().headerColor, ColorUtil::withOpacity(scheme.primary, 0.08));
}

TEST_F(NamedColoursTest, DarkTheme)
{
    storeTheme("dark", "red");
    EXPECT_EQ(ColorUtil::borderColor(), QColor(0x3f, 0x3f, 0x3f));
    EXPECT_EQ(ColorUtil::borderColor(0.9), QColor(0x3f, 0x3f, 0x3f)); // the dark border has no opacity
    // In the dark theme the icon is white and only its alpha varies: 0x1A is 26, a tenth of 255
    // rounded up from 25.5, and 0xB3 is 179, seven tenths rounded up from 178.5.
    EXPECT_EQ(ColorUtil::dropdownIconColor(true), QColor(255, 255, 255, 0x1A));
    EXPECT_EQ(ColorUtil::dropdownIconColor(false), QColor(255, 255, 255, 0xB3));
    // The dark card (Material grey 800, 0x42) darkened by 2 and 4.
    EXPECT_EQ(CommonColors::barBackgroundColor(), QColor(65, 65, 65));
    // 66 * 0.96 = 63.36 gives 63, and the bar above 66 * 0.98 = 64.68 gives 65, so both hold only
    // with rounding.
    EXPECT_EQ(CommonColors::footerBarBackgroundColor(), QColor(63, 63, 63));
    EXPECT_EQ(ThemeUtil::currentThemeData().inputBorderColor, QColor(0x3f, 0x3f, 0x3f));
}

} // namespace
