/*
 * Converts sRGB colours to hue, chroma and tone and back, and builds colour schemes from a seed on
 * top of that. On the way in, a colour passes through linear light and XYZ to cone responses,
 * which give hue and chroma, while tone is L* taken from luminance. On the way back, rgbFromHct
 * searches for the lightness J that meets the wanted tone and, if needed, for a smaller chroma.
 * Both directions share one set of viewing constants, and linear channels and luminance run from 0
 * to 100.
 */
#include "utils/theme/material_color.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace material {
namespace {

constexpr double kPi = 3.14159265358979323846;
using Vec3 = std::array<double, 3>;

// Undoes the sRGB transfer curve: a component of 0..255 becomes linear light of 0..100. Dark
// values take the straight part of the curve, so 10 gives 10 / 255 / 12.92 * 100, about 0.30.
double linearized(int component)
{
    const double n = component / 255.0;
    return (n <= 0.040449936 ? n / 12.92 : std::pow((n + 0.055) / 1.055, 2.4)) * 100.0;
}

// The inverse of linearized(), rounded to the nearest of 0..255. Negative input falls into the
// straight branch, so pow() never gets a negative base, and the clamp takes up the small overshoot
// that inGamut() lets through.
int delinearized(double linear)
{
    const double n = linear / 100.0;
    const double d = n <= 0.0031308 ? n * 12.92 : 1.055 * std::pow(n, 1.0 / 2.4) - 0.055;
    return std::clamp(static_cast<int>(std::lround(d * 255.0)), 0, 255);
}

// A cube root with a straight line near zero. The branches meet at t = 216 / 24389, where both
// give 6 / 29, so L* has no jump there.
double labF(double t)
{
    constexpr double e = 216.0 / 24389.0, kappa = 24389.0 / 27.0;
    return t > e ? std::cbrt(t) : (kappa * t + 16.0) / 116.0;
}

double labInvF(double ft)
{
    constexpr double e = 216.0 / 24389.0, kappa = 24389.0 / 27.0;
    const double ft3 = ft * ft * ft;
    return ft3 > e ? ft3 : (116.0 * ft - 16.0) / kappa;
}

double yFromLstar(double lstar) { return 100.0 * labInvF((lstar + 16.0) / 116.0); }
double lstarFromY(double y) { return 116.0 * labF(y / 100.0) - 16.0; }

// fmod() keeps the sign of its argument, hence the second step: -30 becomes 330, and 750 becomes
// 30.
double sanitizeDegrees(double d)
{
    d = std::fmod(d, 360.0);
    return d < 0 ? d + 360.0 : d;
}

double signum(double v) { return v < 0 ? -1.0 : (v > 0 ? 1.0 : 0.0); }

// The default viewing conditions of the Material colour utilities: sRGB, D65, an adapting
// luminance of a mid-grey background, average surround.
struct ViewingConditions {
    // make() fills this struct by position, so the order of the fields has to match its return
    // statement.
    double n, aw, nbb, ncb, c, nc, fl, fLRoot, z;
    Vec3 rgbD;
    // (1.64 - 0.29^n)^0.73, a factor of every chroma conversion, worked out once.
    double chromaFactor;

    static const ViewingConditions &standard()
    {
        static const ViewingConditions vc = make();
        return vc;
    }

    static ViewingConditions make()
    {
        const Vec3 white{95.047, 100.0, 108.883};
        const double adaptingLuminance = (200.0 / kPi) * yFromLstar(50.0) / 100.0;
        const double backgroundLstar = 50.0, surround = 2.0;
        const double rW = white[0] * 0.401288 + white[1] * 0.650173 + white[2] * -0.051461;
        const double gW = white[0] * -0.250268 + white[1] * 1.204414 + white[2] * 0.045854;
        const double bW = white[0] * -0.002079 + white[1] * 0.048952 + white[2] * 0.953127;
        const double f = 0.8 + surround / 10.0;
        const double c = f >= 0.9 ? 0.59 + (0.69 - 0.59) * ((f - 0.9) * 10.0) : 0.525 + (0.59 - 0.525) * ((f - 0.8) * 10.0);
        double d = f * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0));
        d = std::clamp(d, 0.0, 1.0);
        // d is the degree of adaptation to the white point, here about 0.85. It blends the gain
        // that brings white to 100 with a gain of 1.
        const Vec3 rgbD{d * (100.0 / rW) + 1.0 - d, d * (100.0 / gW) + 1.0 - d, d * (100.0 / bW) + 1.0 - d};
        const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
        const double k4 = k * k * k * k, k4F = 1.0 - k4;
        const double fl = k4 * adaptingLuminance + 0.1 * k4F * k4F * std::cbrt(5.0 * adaptingLuminance);
        const double n = yFromLstar(backgroundLstar) / white[1];
        const double z = 1.48 + std::sqrt(n);
        const double nbb = 0.725 / std::pow(n, 0.2);
        const Vec3 rgbW{rW, gW, bW};
        Vec3 rgbA{};
        for (int i = 0; i < 3; ++i) {
            const double af = std::pow(fl * rgbD[i] * rgbW[i] / 100.0, 0.42);
            rgbA[i] = 400.0 * af / (af + 27.13);
        }
        // The response of white, weighted as p2 * nbb is in cam16FromRgb(). Dividing by it there
        // makes white come out at J = 100.
        const double aw = (2.0 * rgbA[0] + rgbA[1] + 0.05 * rgbA[2]) * nbb;
        return ViewingConditions{n, aw, nbb, nbb, c, f, fl, std::pow(fl, 0.25), z, rgbD, std::pow(1.64 - std::pow(0.29, n), 0.73)};
    }
};

// Hue, chroma and lightness J of a colour in CAM16.
struct Cam16 {
    double hue, chroma, j;
};

Cam16 cam16FromRgb(QRgb rgb)
{
    const auto &vc = ViewingConditions::standard();
    const double r = linearized(qRed(rgb)), g = linearized(qGreen(rgb)), b = linearized(qBlue(rgb));
    const double x = 0.41233895 * r + 0.35762064 * g + 0.18051042 * b;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = 0.01932141 * r + 0.11916382 * g + 0.95034478 * b;
    const Vec3 cone{0.401288 * x + 0.650173 * y - 0.051461 * z, -0.250268 * x + 1.204414 * y + 0.045854 * z,
                    -0.002079 * x + 0.048952 * y + 0.953127 * z};
    Vec3 a{};
    // Compresses the responses to below 400. The power is taken of the magnitude and the sign put
    // back afterwards, because pow() gives NaN for a negative base with a fractional exponent.
    for (int i = 0; i < 3; ++i) {
        const double d = vc.rgbD[i] * cone[i];
        const double af = std::pow(vc.fl * std::abs(d) / 100.0, 0.42);
        a[i] = signum(d) * 400.0 * af / (af + 27.13);
    }
    const double ca = (11.0 * a[0] + -12.0 * a[1] + a[2]) / 11.0;
    const double cb = (a[0] + a[1] - 2.0 * a[2]) / 9.0;
    const double u = (20.0 * a[0] + 20.0 * a[1] + 21.0 * a[2]) / 20.0;
    const double p2 = (40.0 * a[0] + 20.0 * a[1] + a[2]) / 20.0;
    const double hue = sanitizeDegrees(std::atan2(cb, ca) * 180.0 / kPi);
    const double ac = p2 * vc.nbb;
    const double j = 100.0 * std::pow(ac / vc.aw, vc.c * vc.z);
    const double huePrime = hue < 20.14 ? hue + 360.0 : hue;
    const double eHue = 0.25 * (std::cos(huePrime * kPi / 180.0 + 2.0) + 3.8);
    const double p1 = 50000.0 / 13.0 * eHue * vc.nc * vc.ncb;
    // The 0.305 keeps the divisor above zero for black, where u is 0; t and the chroma are then 0
    // as well.
    const double t = p1 * std::hypot(ca, cb) / (u + 0.305);
    const double alpha = std::pow(t, 0.9) * vc.chromaFactor;
    return Cam16{hue, alpha * std::sqrt(j / 100.0), j};
}

// Linear sRGB (0..100 per channel) of a CAM16 colour given by J, chroma and hue.
Vec3 linearRgbFromJch(double j, double chroma, double hue)
{
    // Runs the steps of cam16FromRgb() backwards. The result is not clamped: channels below 0 or
    // above 100 tell inGamut() that sRGB lacks the colour.
    const auto &vc = ViewingConditions::standard();
    // J = 0 would divide by zero. With alpha 0, t and gamma are 0 too, which leaves a colour with
    // a = b = 0.
    const double alpha = (chroma == 0.0 || j == 0.0) ? 0.0 : chroma / std::sqrt(j / 100.0);
    const double t = std::pow(alpha / vc.chromaFactor, 1.0 / 0.9);
    const double hRad = hue * kPi / 180.0;
    const double eHue = 0.25 * (std::cos(hRad + 2.0) + 3.8);
    const double ac = vc.aw * std::pow(j / 100.0, 1.0 / vc.c / vc.z);
    const double p1 = eHue * (50000.0 / 13.0) * vc.nc * vc.ncb;
    const double p2 = ac / vc.nbb;
    const double hSin = std::sin(hRad), hCos = std::cos(hRad);
    // Solves the forward chroma equation for the length of the (a, b) vector; the hue supplies its
    // direction.
    const double gamma = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11.0 * t * hCos + 108.0 * t * hSin);
    const double a = gamma * hCos, b = gamma * hSin;
    const Vec3 rgbA{(460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0, (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0,
                    (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0};
    Vec3 f{};
    for (int i = 0; i < 3; ++i) {
        // Inverts y = 400 * x / (x + 27.13) into x = 27.13 * y / (400 - y). Past y = 400 the
        // quotient turns negative, and max() makes it 0 so that pow() does not yield NaN.
        const double base = std::max(0.0, 27.13 * std::abs(rgbA[i]) / (400.0 - std::abs(rgbA[i])));
        f[i] = signum(rgbA[i]) * (100.0 / vc.fl) * std::pow(base, 1.0 / 0.42) / vc.rgbD[i];
    }
    const double x = 1.86206786 * f[0] - 1.01125463 * f[1] + 0.14918677 * f[2];
    const double y = 0.38752654 * f[0] + 0.62144744 * f[1] - 0.00897398 * f[2];
    const double z = -0.01584150 * f[0] - 0.03412294 * f[1] + 1.04996444 * f[2];
    return Vec3{3.2413774792388685 * x - 1.5376652402851851 * y - 0.49885366846268053 * z,
                -0.9691452513005321 * x + 1.8758853451067872 * y + 0.04156585616912061 * z,
                0.05562093689691305 * x - 0.20395524564742123 * y + 1.0571799111220335 * z};
}

double luminance(const Vec3 &lin) { return 0.2126 * lin[0] + 0.7152 * lin[1] + 0.0722 * lin[2]; }

// The tolerance absorbs the rounding left by the searches. Without it, colours on the very edge of
// sRGB, with a channel at 0 or 255, could be refused and lose chroma.
bool inGamut(const Vec3 &lin)
{
    constexpr double eps = 0.01;
    return std::all_of(lin.begin(), lin.end(), [](double v) { return v >= -eps && v <= 100.0 + eps; });
}

QRgb rgbFromLinear(const Vec3 &lin)
{
    return qRgb(delinearized(lin[0]), delinearized(lin[1]), delinearized(lin[2]));
}

QRgb greyOfTone(double tone)
{
    const int v = delinearized(yFromLstar(tone));
    return qRgb(v, v, v);
}

// The J that gives the wanted luminance Y at this chroma and hue (Y grows with J).
double solveJ(double chroma, double hue, double targetY)
{
    // 32 halvings narrow the range of 100 to about 2e-8. A target that this chroma and hue cannot
    // reach ends next to 0 or 100, with no failure reported.
    double lo = 0.0, hi = 100.0;
    for (int i = 0; i < 32; ++i) {
        const double mid = (lo + hi) / 2.0;
        if (luminance(linearRgbFromJch(mid, chroma, hue)) < targetY)
            lo = mid;
        else
            hi = mid;
    }
    return (lo + hi) / 2.0;
}

} // namespace

double lstarFromRgb(QRgb rgb)
{
    return lstarFromY(0.2126 * linearized(qRed(rgb)) + 0.7152 * linearized(qGreen(rgb)) + 0.0722 * linearized(qBlue(rgb)));
}

Hct hctFromRgb(QRgb rgb)
{
    // The J of the CAM16 result is dropped because tone is L*, a different lightness scale;
    // rgbFromHct() has to search for J again.
    const Cam16 cam = cam16FromRgb(rgb);
    return Hct{cam.hue, cam.chroma, lstarFromRgb(rgb)};
}

QRgb rgbFromHct(double hue, double chroma, double tone)
{
    // Without chroma, or at the black and white ends, the hue is ignored and the searches are
    // skipped. A tone outside the range is clamped, so 120 gives white.
    if (chroma < 0.0001 || tone < 0.0001 || tone > 99.9999)
        return greyOfTone(std::clamp(tone, 0.0, 100.0));
    hue = sanitizeDegrees(hue);
    const double targetY = yFromLstar(tone);
    // J is solved anew for each trial chroma, which holds the tone while the chroma changes. An
    // empty result means that sRGB cannot show the trial colour.
    auto attempt = [&](double c) -> std::optional<Vec3> {
        const Vec3 lin = linearRgbFromJch(solveJ(c, hue, targetY), c, hue);
        if (!inGamut(lin))
            return std::nullopt;
        return lin;
    };
    if (auto exact = attempt(chroma))
        return rgbFromLinear(*exact);
    // The largest chroma that stays inside sRGB at this hue and tone.
    double lo = 0.0, hi = chroma;
    // The search relies on a lower chroma fitting whenever a higher one does. lo rises with each
    // fit, so best ends as the most colourful trial that fitted; from chroma 48, 16 halvings leave
    // a gap below 0.001.
    std::optional<Vec3> best;
    for (int i = 0; i < 16; ++i) {
        const double mid = (lo + hi) / 2.0;
        if (auto lin = attempt(mid)) {
            best = lin;
            lo = mid;
        } else {
            hi = mid;
        }
    }
    // best is empty when no trial fitted; the grey still has the wanted tone.
    return best ? rgbFromLinear(*best) : greyOfTone(tone);
}

// The seed's chroma counts for primary alone, and there no lower than 48: 20 becomes 48, while 80
// stays. Even a black or grey seed therefore gives a coloured primary.
CorePalette CorePalette::of(QRgb seed)
{
    const Cam16 cam = cam16FromRgb(seed);
    CorePalette p;
    p.primary = {cam.hue, std::max(48.0, cam.chroma)};
    p.secondary = {cam.hue, 16.0};
    p.tertiary = {sanitizeDegrees(cam.hue + 60.0), 24.0};
    p.neutral = {cam.hue, 4.0};
    p.neutralVariant = {cam.hue, 8.0};
    p.error = {25.0, 84.0};
    return p;
}

// Picks a palette tone for each role. An on-colour lies at least 50 tones from the colour it is
// drawn on, which keeps text readable, so a changed tone has to preserve that distance: light
// primary at 40 carries onPrimary at 100.
ColorScheme ColorScheme::fromSeed(QRgb seed, bool dark)
{
    const CorePalette p = CorePalette::of(seed);
    auto c = [](const TonalPalette &palette, double tone) { return QColor(palette.tone(tone)); };
    ColorScheme s;
    s.dark = dark;
    if (!dark) {
        s.primary = c(p.primary, 40), s.onPrimary = c(p.primary, 100);
        s.primaryContainer = c(p.primary, 90), s.onPrimaryContainer = c(p.primary, 10);
        s.secondary = c(p.secondary, 40), s.onSecondary = c(p.secondary, 100);
        s.secondaryContainer = c(p.secondary, 90), s.onSecondaryContainer = c(p.secondary, 10);
        s.tertiary = c(p.tertiary, 40), s.onTertiary = c(p.tertiary, 100);
        s.tertiaryContainer = c(p.tertiary, 90), s.onTertiaryContainer = c(p.tertiary, 10);
        s.error = c(p.error, 40), s.onError = c(p.error, 100);
        s.errorContainer = c(p.error, 90), s.onErrorContainer = c(p.error, 10);
        s.background = c(p.neutral, 99), s.onBackground = c(p.neutral, 10);
        s.surface = c(p.neutral, 99), s.onSurface = c(p.neutral, 10);
        s.surfaceVariant = c(p.neutralVariant, 90), s.onSurfaceVariant = c(p.neutralVariant, 30);
        s.outline = c(p.neutralVariant, 50);
        s.inverseSurface = c(p.neutral, 20), s.onInverseSurface = c(p.neutral, 95);
        s.inversePrimary = c(p.primary, 80);
    } else {
        // Dark mode puts light accents on dark surfaces from the same palettes, so primary moves
        // from tone 40 to 80.
        s.primary = c(p.primary, 80), s.onPrimary = c(p.primary, 20);
        s.primaryContainer = c(p.primary, 30), s.onPrimaryContainer = c(p.primary, 90);
        s.secondary = c(p.secondary, 80), s.onSecondary = c(p.secondary, 20);
        s.secondaryContainer = c(p.secondary, 30), s.onSecondaryContainer = c(p.secondary, 90);
        s.tertiary = c(p.tertiary, 80), s.onTertiary = c(p.tertiary, 20);
        s.tertiaryContainer = c(p.tertiary, 30), s.onTertiaryContainer = c(p.tertiary, 90);
        s.error = c(p.error, 80), s.onError = c(p.error, 20);
        s.errorContainer = c(p.error, 30), s.onErrorContainer = c(p.error, 80);
        s.background = c(p.neutral, 10), s.onBackground = c(p.neutral, 90);
        s.surface = c(p.neutral, 10), s.onSurface = c(p.neutral, 90);
        s.surfaceVariant = c(p.neutralVariant, 30), s.onSurfaceVariant = c(p.neutralVariant, 80);
        s.outline = c(p.neutralVariant, 60);
        s.inverseSurface = c(p.neutral, 90), s.onInverseSurface = c(p.neutral, 20);
        s.inversePrimary = c(p.primary, 40);
    }
    s.shadow = c(p.neutral, 0);
    s.surfaceTint = s.primary;
    return s;
}

// The position of a name here is the index into members[] in role(), so both lists must change
// together and keep the same order.
const QStringList &ColorScheme::roleNames()
{
    static const QStringList names{
        QStringLiteral("primary"), QStringLiteral("onPrimary"), QStringLiteral("primaryContainer"),
        QStringLiteral("onPrimaryContainer"), QStringLiteral("secondary"), QStringLiteral("onSecondary"),
        QStringLiteral("secondaryContainer"), QStringLiteral("onSecondaryContainer"), QStringLiteral("tertiary"),
        QStringLiteral("onTertiary"), QStringLiteral("tertiaryContainer"), QStringLiteral("onTertiaryContainer"),
        QStringLiteral("error"), QStringLiteral("onError"), QStringLiteral("errorContainer"),
        QStringLiteral("onErrorContainer"), QStringLiteral("background"), QStringLiteral("onBackground"),
        QStringLiteral("surface"), QStringLiteral("onSurface"), QStringLiteral("surfaceVariant"),
        QStringLiteral("onSurfaceVariant"), QStringLiteral("outline"), QStringLiteral("shadow"),
        QStringLiteral("inverseSurface"), QStringLiteral("onInverseSurface"), QStringLiteral("inversePrimary"),
        QStringLiteral("surfaceTint")};
    return names;
}

std::optional<QColor> ColorScheme::role(const QString &name) const
{
    const QColor ColorScheme::*members[] = {
        &ColorScheme::primary, &ColorScheme::onPrimary, &ColorScheme::primaryContainer,
        &ColorScheme::onPrimaryContainer, &ColorScheme::secondary, &ColorScheme::onSecondary,
        &ColorScheme::secondaryContainer, &ColorScheme::onSecondaryContainer, &ColorScheme::tertiary,
        &ColorScheme::onTertiary, &ColorScheme::tertiaryContainer, &ColorScheme::onTertiaryContainer,
        &ColorScheme::error, &ColorScheme::onError, &ColorScheme::errorContainer,
        &ColorScheme::onErrorContainer, &ColorScheme::background, &ColorScheme::onBackground,
        &ColorScheme::surface, &ColorScheme::onSurface, &ColorScheme::surfaceVariant,
        &ColorScheme::onSurfaceVariant, &ColorScheme::outline, &ColorScheme::shadow,
        &ColorScheme::inverseSurface, &ColorScheme::onInverseSurface, &ColorScheme::inversePrimary,
        &ColorScheme::surfaceTint};
    static_assert(sizeof(members) / sizeof(members[0]) == 28);
    const qsizetype i = roleNames().indexOf(name);
    if (i < 0)
        return std::nullopt;
    return this->*members[i];
}

} // namespace material
