#pragma once
// Icons named by text (app tiles, server-described views) drawn with the Material Icons font,
// and the three drawn icons of our own assets.
#include <QColor>
#include <QIcon>
#include <QMap>
#include <QPixmap>
#include <QString>
#include <optional>

// One entry of the icon table: `name` is the table's name, `glyph` the ligature text of the
// Material Icons font that draws it. The font on this platform has only the filled style, so an
// outlined icon whose outline the font lacks is drawn as the outline of the filled glyph.
struct IconData {
    QString name;
    QString glyph;
    bool outlined = false;
    bool operator==(const IconData &) const = default;
};

class IconUtil
{
public:
    // The fixed table, 90 names.
    static const QMap<QString, IconData> &iconDatas();
    // The entry of a name; none for a name not in the table (the caller shows no icon or its own).
    static std::optional<IconData> getIconData(const QString &name);

    // The family of the Material Icons font, loaded on first use; empty when the font is missing.
    static QString fontFamily();

    // The glyph of `icon` in `color`, `size` by `size` logical pixels at `dpr`.
    static QPixmap pixmap(const IconData &icon, const QColor &color, int size, qreal dpr = 1.0);
    static QIcon icon(const IconData &icon, const QColor &color, int size = 24);
    // By name; a null QIcon for a name outside the table.
    static QIcon icon(const QString &name, const QColor &color, int size = 24);
    // Any ligature of the font (not only the table's): "photo_library", "light_mode" ...; a
    // transparent pixmap when the font is missing.
    static QPixmap glyphPixmap(const QString &ligature, const QColor &color, int size, qreal dpr = 1.0);
    static QIcon glyphIcon(const QString &ligature, const QColor &color, int size = 24);

    // The drawn icons "assets/icons/scan.svg", "service.svg" and "barcode.svg", size by size
    // logical pixels; with a colour every visible pixel takes it and keeps its own coverage.
    static QPixmap scanIcon(std::optional<QColor> color = std::nullopt, int size = 24, qreal dpr = 1.0);
    static QPixmap serviceIcon(std::optional<QColor> color, int size, qreal dpr = 1.0);
    static QPixmap barcodeIcon(std::optional<QColor> color, int size, qreal dpr = 1.0);
    // An SVG of the application's assets ("assets/…") drawn as above; a null pixmap when absent.
    static QPixmap svgAsset(const QString &asset, std::optional<QColor> color, int size, qreal dpr = 1.0);

    // Makes the application's assets ("assets/…", as ":/assets/…") available; idempotent.
    static void ensureAssets();
};
