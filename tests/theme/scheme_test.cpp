// The colour scheme generated from a seed: known reference schemes, and the tone and hue rules
// every seed of the table must meet.
#include "theme_test_support.h"

#include "utils/theme/material_color.h"

#include <cmath>

namespace {

using material::ColorScheme;

// Distance between two hues the short way round the circle, from 0 to 180 degrees. For 350 and 10
// the plain difference is 340, which is over 180, so the result is 20.
double hueDistance(double a, double b)
{
    const double d = std::fmod(std::abs(a - b), 360.0);
    return d > 180 ? 360 - d : d;
}

// The WCAG contrast ratio, from 1 for equal colours to 21 for black on white: (1 + 0.05) / (0 +
// 0.05). The lighter colour is always put on top, so the order of the arguments does not matter.
double contrastRatio(const QColor &a, const QColor &b)
{
    auto y = [](const QColor &c) {
        // Undoes the sRGB curve, as luminance must be summed from linear light. Very dark values
        // lie on the straight part of that curve.
        auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
    };
    const double ya = y(a), yb = y(b);
    return (std::max(ya, yb) + 0.05) / (std::min(ya, yb) + 0.05);
}

// The published Material 3 schemes of two seeds, role by role.
TEST(SchemeGenerationTest, MatchesReferenceSchemes)
{
    // A case names only the roles it wants checked, so the lists may differ in length.
    struct Case {
        QRgb seed;
        bool dark;
        std::vector<std::pair<const char *, QRgb>> roles;
    };
    const std::vector<Case> cases = {
        {0xFF2196F3, false, {{"primary", 0xFF0061A4}, {"onPrimary", 0xFFFFFFFF}, {"primaryContainer", 0xFFD1E4FF},
                             {"onPrimaryContainer", 0xFF001D36}, {"secondary", 0xFF535F70}, {"tertiary", 0xFF6B5778},
                             {"error", 0xFFBA1A1A}, {"errorContainer", 0xFFFFDAD6}, {"onErrorContainer", 0xFF410002},
                             {"background", 0xFFFDFCFF}, {"onSurface", 0xFF1A1C1E}, {"surfaceVariant", 0xFFDFE2EB},
                             {"outline", 0xFF73777F}, {"inversePrimary", 0xFF9ECAFF}, {"shadow", 0xFF000000}}},
        {0xFF2196F3, true, {{"primary", 0xFF9ECAFF}, {"onPrimary", 0xFF003258}, {"primaryContainer", 0xFF00497D},
                            {"secondary", 0xFFBBC7DB}, {"error", 0xFFFFB4AB}, {"background", 0xFF1A1C1E},
                            {"onBackground", 0xFFE2E2E6}, {"outline", 0xFF8D9199}, {"inversePrimary", 0xFF0061A4}}},
        {0xFF6750A4, false, {{"primary", 0xFF6750A4}, {"primaryContainer", 0xFFE9DDFF}, {"secondary", 0xFF625B71},
                             {"tertiary", 0xFF7E5260}}},
    };
    for (const auto &c : cases) {
        const ColorScheme scheme = ColorScheme::fromSeed(c.seed, c.dark);
        EXPECT_EQ(scheme.dark, c.dark);
        for (const auto &[role, rgb] : c.roles) {
            SCOPED_TRACE(QStringLiteral("seed %1 %2 %3").arg(c.seed, 8, 16).arg(c.dark ? "dark" : "light").arg(role).toStdString());
            // Compared without tolerance: one step off in a single channel fails. The name must be
            // one that role() knows, because its result is dereferenced directly.
            EXPECT_EQ(scheme.role(QLatin1String(role))->rgba(), rgb);
        }
        EXPECT_EQ(scheme.surfaceTint, scheme.primary);
    }
}

// Every seed of the table: each role has its tone, the primary keeps the seed's hue, and text
// roles are readable on their backgrounds.
TEST(SchemeGenerationTest, EverySeedMeetsTheToneRules)
{
    // Expected lightness of a role in each brightness, on the L* scale from 0 for black to 100 for
    // white.
    struct Tone {
        const char *role;
        double light;
        double dark;
    };
    const std::vector<Tone> tones = {
        {"primary", 40, 80},    {"onPrimary", 100, 20},   {"primaryContainer", 90, 30}, {"onPrimaryContainer", 10, 90},
        {"secondary", 40, 80},  {"tertiary", 40, 80},     {"error", 40, 80},            {"background", 99, 10},
        {"onBackground", 10, 90}, {"surfaceVariant", 90, 30}, {"outline", 50, 60},       {"inverseSurface", 20, 90},
        {"inversePrimary", 80, 40},
    };
    for (const QString &name : ThemeUtil::seedNames()) {
        const QColor seed = *ThemeUtil::seedOf(name);
        const material::Hct seedHct = material::hctFromRgb(seed.rgba());
        for (bool dark : {false, true}) {
            SCOPED_TRACE((name + (dark ? QStringLiteral(" dark") : QStringLiteral(" light"))).toStdString());
            const ColorScheme s = ColorScheme::fromSeed(seed.rgba(), dark);
            // The tones are whole numbers but the colours are rounded to 8 bits per channel, so a
            // small deviation has to be allowed.
            for (const auto &t : tones)
                EXPECT_NEAR(material::lstarFromRgb(s.role(QLatin1String(t.role))->rgba()), dark ? t.dark : t.light, 0.8) << t.role;
            // The hue of a nearly grey seed says little and shifts with small rounding, so only
            // seeds with enough chroma have to keep theirs.
            if (seedHct.chroma > 10) {
                EXPECT_LT(hueDistance(material::hctFromRgb(s.primary.rgba()).hue, seedHct.hue), 6.0);
            }
            // 4.5 and 7 are the WCAG limits for normal text at levels AA and AAA; the main text on
            // the surface has to meet the stricter one.
            EXPECT_GE(contrastRatio(s.primary, s.onPrimary), 4.5);
            EXPECT_GE(contrastRatio(s.surface, s.onSurface), 7.0);
            EXPECT_GE(contrastRatio(s.errorContainer, s.onErrorContainer), 4.5);
        }
    }
}

TEST(SchemeGenerationTest, HctRoundTripsInsideTheGamut)
{
    // The last sample is a pure grey, where the hue means next to nothing, yet the colour must
    // still come back.
    const QRgb samples[] = {0xFF2196F3, 0xFFFF9800, 0xFF4CAF50, 0xFF795548, 0xFF9C27B0, 0xFF777777};
    for (QRgb rgb : samples) {
        SCOPED_TRACE(rgb);
        const material::Hct h = material::hctFromRgb(rgb);
        const QRgb back = material::rgbFromHct(h.hue, h.chroma, h.tone);
        // One step per channel is allowed for rounding on the way back to 8 bits.
        EXPECT_LE(std::abs(qRed(back) - qRed(rgb)), 1);
        EXPECT_LE(std::abs(qGreen(back) - qGreen(rgb)), 1);
        EXPECT_LE(std::abs(qBlue(back) - qBlue(rgb)), 1);
    }
    // Out of gamut: the tone is kept and the chroma gives way.
    const QRgb vivid = material::rgbFromHct(140, 200, 50);
    EXPECT_NEAR(material::lstarFromRgb(vivid), 50, 0.6);
    // A chroma of 200 cannot be reached at this hue and tone, so the colour that comes back must
    // have less.
    EXPECT_LT(material::hctFromRgb(vivid).chroma, 200);
    // At the two ends of the tone scale hue and chroma lose their effect: tone 100 is pure white
    // and tone 0 pure black, even with a chroma of 50 requested.
    EXPECT_EQ(material::rgbFromHct(0, 50, 100), 0xFFFFFFFFu);
    EXPECT_EQ(material::rgbFromHct(0, 50, 0), 0xFF000000u);
}

class ThemeBuildTest : public ThemeStateTest {};

TEST_F(ThemeBuildTest, SeedsAndUnknownNames)
{
    // The number of seeds and the names at both ends are fixed here, so adding a seed or
    // reordering the table means changing these lines too.
    ASSERT_EQ(ThemeUtil::seedNames().size(), 24);
    EXPECT_EQ(ThemeUtil::seedNames().first(), QStringLiteral("blue"));
    EXPECT_EQ(ThemeUtil::seedNames().last(), QStringLiteral("yellow"));
    EXPECT_EQ(ThemeUtil::seedOf(QStringLiteral("red1"))->rgba(), 0xFFFF0000u);
    EXPECT_EQ(ThemeUtil::seedOf(QStringLiteral("blueGrey"))->rgba(), 0xFF607D8Bu);
    // "default" is no entry of the table. Looking it up directly gives nothing, while the theme
    // and the swatch each have their own fallback.
    EXPECT_FALSE(ThemeUtil::seedOf(QStringLiteral("default")).has_value());
    // A theme of an unknown name is the blue theme; its swatch shows another seed.
    const ThemeData unknown = ThemeUtil::buildTheme(QStringLiteral("default"), false);
    EXPECT_EQ(unknown.colorScheme.primary, ThemeUtil::buildTheme(QStringLiteral("blue"), false).colorScheme.primary);
    EXPECT_EQ(ThemeUtil::swatchSeed(QStringLiteral("default")).rgba(), 0xFF00296Bu);
    EXPECT_EQ(ThemeUtil::swatchSeed(QStringLiteral("lime")).rgba(), 0xFFCDDC39u);
    // The two brightnesses of one name.
    const ThemeData dark = ThemeUtil::buildTheme(QStringLiteral("pink"), true);
    const ThemeData light = ThemeUtil::buildTheme(QStringLiteral("pink"), false);
    EXPECT_TRUE(dark.isDark());
    EXPECT_FALSE(light.isDark());
    // An alpha of 51 out of 255 is black at 20 percent, so the light border takes on some of what
    // lies behind it, while the dark one is an opaque grey.
    EXPECT_EQ(light.inputBorderColor, QColor(0, 0, 0, 51));
    EXPECT_EQ(dark.inputBorderColor, QColor(0x3f, 0x3f, 0x3f));
    EXPECT_EQ(light.scaffoldBackgroundColor, light.colorScheme.background);
}

} // namespace
