#pragma once
// Material 3 colour science, kept small and pure: the CAM16/HCT colour model, tonal palettes
// and the colour scheme that the toolkit generates from one seed colour. Themes are built from
// it, and the server's view trees name the scheme's roles.
#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>

namespace material {

// Hue (0..360), chroma and tone (L*, 0..100) of a colour in the CAM16 / L* based HCT model.
struct Hct {
    double hue = 0;
    double chroma = 0;
    double tone = 0;
};

// The HCT of an sRGB colour (alpha ignored).
Hct hctFromRgb(QRgb rgb);
// The opaque sRGB colour of the given hue and tone with the largest chroma up to the wanted one
// that sRGB can show: hue and tone are kept, chroma gives way when out of gamut.
QRgb rgbFromHct(double hue, double chroma, double tone);

// L* (0..100) of an sRGB colour.
double lstarFromRgb(QRgb rgb);

// All tones of one hue and chroma.
struct TonalPalette {
    double hue = 0;
    double chroma = 0;
    QRgb tone(double t) const { return rgbFromHct(hue, chroma, t); }
};

// The five palettes of a seed (hue and chroma of the seed) plus the fixed error palette.
struct CorePalette {
    TonalPalette primary, secondary, tertiary, neutral, neutralVariant, error;
    static CorePalette of(QRgb seed);
};

// The colour roles of a scheme, in the order of their names (roleNames()).
struct ColorScheme {
    bool dark = false;
    QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
    QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    QColor tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    QColor error, onError, errorContainer, onErrorContainer;
    QColor background, onBackground, surface, onSurface, surfaceVariant, onSurfaceVariant;
    QColor outline, shadow, inverseSurface, onInverseSurface, inversePrimary, surfaceTint;

    // The standard tonal scheme of a seed for a brightness.
    static ColorScheme fromSeed(QRgb seed, bool dark);

    // The 28 role names ("primary", "onPrimary", ... "surfaceTint").
    static const QStringList &roleNames();
    // The colour of a role name; none for a name that is no role.
    std::optional<QColor> role(const QString &name) const;
};

} // namespace material
