/*
 * Draws the application's icons from two sources: glyphs of the Material Icons font, picked by
 * ligature name, and SVG drawings compiled in as resources. A name is looked up in a table built
 * once, which gives the ligature and whether to stroke or fill it; the glyph is then turned into a
 * path and painted on a transparent pixmap. Sizes are logical pixels, multiplied by the device
 * pixel ratio for the real bitmap. Without the font, glyph icons come out blank but keep their
 * size, while an unreadable SVG gives a null pixmap.
 */
#include "utils/theme/icon_util.h"

#include <QFile>
#include <QFontDatabase>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QStandardPaths>

// Outside any namespace, as Q_INIT_RESOURCE requires: the assets live in a static library, so
// the linker keeps them only when something names their initialiser.
static void initCorvaneAssets() { Q_INIT_RESOURCE(corvane_assets); }

namespace {

const char *const kFontFile = "fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";

// Ligatures the font really has for some outlined names.
QString glyphOf(const QString &name, bool *outlined)
{
    // Looked up before the suffix rule, which would otherwise cut "insert_chart_outlined" down to
    // "insert_chart" and stroke it. These ligatures already are outlines, so they are filled as
    // they stand.
    static const QMap<QString, QString> realOutlines{
        {QStringLiteral("insert_chart_outlined"), QStringLiteral("insert_chart_outlined")},
        {QStringLiteral("insert_chart_outlined_outlined"), QStringLiteral("insert_chart_outlined")},
        {QStringLiteral("person_outlined"), QStringLiteral("person_outline")},
        {QStringLiteral("pie_chart_outline"), QStringLiteral("pie_chart_outline")},
    };
    *outlined = false;
    if (auto it = realOutlines.constFind(name); it != realOutlines.cend())
        return it.value();
    if (name.endsWith(QLatin1String("_outlined"))) {
        *outlined = true;
        // The suffix "_outlined" has 9 characters: "shopping_bag_outlined" becomes "shopping_bag"
        // with the flag set, and drawGlyph makes the outline itself.
        return name.chopped(9);
    }
    if (name == QLatin1String("qr_code_rounded"))
        return QStringLiteral("qr_code");
    return name;
}

QImage tinted(QImage image, const QColor &color)
{
    QPainter p(&image);
    // SourceIn paints the colour only as far as the image is already opaque, so the shape and its
    // soft edges stay while its own colours go.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(image.rect(), color);
    return image;
}

} // namespace

void IconUtil::ensureAssets()
{
    // The static's initialiser runs at the first call only, so each user of a resource can call
    // this freely.
    static const bool done = [] {
        initCorvaneAssets();
        return true;
    }();
    Q_UNUSED(done);
}

const QMap<QString, IconData> &IconUtil::iconDatas()
{
    static const QMap<QString, IconData> table = [] {
        QMap<QString, IconData> t;
        // The key is the name callers ask for, while the record keeps the material name and its
        // ligature. "_goods" thus finds the name "shopping_bag_outlined" with the glyph
        // "shopping_bag", stroked.
        auto add = [&t](const QString &name, const QString &material) {
            IconData d;
            d.name = material;
            d.glyph = glyphOf(material, &d.outlined);
            t.insert(name, d);
        };
        // Several aliases may share one picture: "_report", "_account" and "_bill" all show
        // "list_alt".
        const std::pair<const char *, const char *> aliases[] = {
            {"_report", "list_alt"},          {"_saas_customer", "business"}, {"_account", "list_alt"},
            {"_account_list", "library_books"}, {"_bill", "list_alt"},      {"_customer", "assignment"},
            {"_supplier", "apartment"},       {"_shop", "storefront"},        {"_staff", "account_box"},
            {"_warehouse", "domain"},         {"_perm_role", "admin_panel_settings"},
            {"_goods", "shopping_bag_outlined"},
        };
        for (const auto &[alias, material] : aliases)
            add(QLatin1String(alias), QLatin1String(material));
        const char *const names[] = {
            "account_box", "account_box_outlined", "add", "add_outlined", "admin_panel_settings",
            "admin_panel_settings_outlined", "apartment", "apartment_outlined", "apps", "apps_outlined",
            "area_chart", "area_chart_outlined", "assignment", "assignment_outlined", "attach_money",
            "attach_money_outlined", "business", "business_outlined", "category", "category_outlined",
            "cloud_done", "cloud_done_outlined", "domain", "domain_outlined", "filter_list_outlined",
            "filter_list_alt", "filter_list_off", "filter_list_off_outlined", "group", "group_outlined", "help",
            "home", "home_outlined", "image", "image_outlined", "insert_chart", "insert_chart_outlined",
            "insert_chart_outlined_outlined", "insert_drive_file", "insert_drive_file_outlined", "insert_link",
            "insert_link_outlined", "insert_photo", "insert_photo_outlined", "inventory", "inventory_outlined",
            "inventory_2", "inventory_2_outlined", "library_books", "library_books_outlined", "list",
            "list_outlined", "list_alt", "list_alt_outlined", "person", "person_outlined", "pie_chart",
            "pie_chart_outline", "print", "print_outlined", "qr_code", "qr_code_rounded", "qr_code_outlined",
            "qr_code_scanner", "receipt_long", "receipt_long_outlined", "settings", "settings_outlined",
            "shopping_bag", "shopping_bag_outlined", "stacked_line_chart", "stacked_line_chart_outlined",
            "storefront", "storefront_outlined", "tag", "tag_outlined", "unpublished", "unpublished_outlined",
        };
        // These names are their own keys. A new icon must be added here or as an alias to be found
        // by name, and its ligature must exist in the font.
        for (const char *name : names)
            add(QLatin1String(name), QLatin1String(name));
        return t;
    }();
    return table;
}

std::optional<IconData> IconUtil::getIconData(const QString &name)
{
    const auto &table = iconDatas();
    if (auto it = table.constFind(name); it != table.cend())
        return it.value();
    return std::nullopt;
}

QString IconUtil::fontFamily()
{
    // The search runs once and its result is kept, a failure included. QFontDatabase needs the GUI
    // application object, so the first call must come after that is created.
    static const QString family = [] {
        QString path = QStandardPaths::locate(QStandardPaths::GenericDataLocation, QLatin1String(kFontFile));
        // Covers a session whose data directories do not list /usr/share.
        if (path.isEmpty() && QFile::exists(QLatin1String("/usr/share/") + QLatin1String(kFontFile)))
            path = QLatin1String("/usr/share/") + QLatin1String(kFontFile);
        if (path.isEmpty())
            return QString();
        // addApplicationFont returns -1 when the file cannot be loaded; the family then stays
        // empty, as if no file had been found.
        const int id = QFontDatabase::addApplicationFont(path);
        const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QString() : families.first();
    }();
    return family;
}

namespace {

QPixmap drawGlyph(const QString &glyph, bool outlined, const QColor &color, int size, qreal dpr)
{
    // At least one pixel, because a null pixmap cannot be painted on. Size 24 at ratio 1.5 gives
    // 36 pixels.
    const int px = qMax(1, qRound(size * dpr));
    QPixmap pm(px, px);
    pm.fill(Qt::transparent);
    // Set before the painter opens, so all drawing below is in logical units and needs no scaling
    // of its own.
    pm.setDevicePixelRatio(dpr);
    const QString family = IconUtil::fontFamily();
    // The blank pixmap keeps its place in a layout. This also keeps setPixelSize from getting a
    // size of 0 or less.
    if (family.isEmpty() || size <= 0)
        return pm;
    QFont font(family);
    font.setPixelSize(size);
    // Without this, Qt could take characters the icon font lacks from another font.
    font.setStyleStrategy(QFont::NoFontMerging);
    QPainterPath path;
    path.addText(0, 0, font, glyph);
    const QRectF box = path.boundingRect();
    // The font draws every icon inside a 24-unit em square whose baseline is its bottom edge.
    path.translate(0, size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // At size 24 the limit is 36, which leaves room for one icon but not for a long name spelled
    // out in letters.
    if (box.width() > size * 1.5) {
        // No such ligature: the letters would spill out; show nothing rather than text.
        return pm;
    }
    if (outlined) {
        // Stroke inside the shape only: clip to the glyph, then draw a pen twice the wanted width.
        p.setClipPath(path);
        // At size 24 the pen is 2 wide; clipping removes its outer half, leaving a line of 1
        // inside the edge.
        QPen pen(color, size / 12.0);
        pen.setJoinStyle(Qt::RoundJoin);
        p.strokePath(path, pen);
    } else {
        p.fillPath(path, color);
    }
    return pm;
}

} // namespace

QPixmap IconUtil::glyphPixmap(const QString &ligature, const QColor &color, int size, qreal dpr)
{
    // The ligature goes straight to the font, past the name table, so it must be the font's own
    // name; "_outlined" is not interpreted here.
    return drawGlyph(ligature, false, color, size, dpr);
}

QIcon IconUtil::glyphIcon(const QString &ligature, const QColor &color, int size)
{
    QIcon icon;
    icon.addPixmap(glyphPixmap(ligature, color, size, 1.0));
    // The second pixmap has the same logical size but twice the pixels, so QIcon has a sharp one
    // for high-density screens.
    icon.addPixmap(glyphPixmap(ligature, color, size, 2.0));
    return icon;
}

QPixmap IconUtil::pixmap(const IconData &icon, const QColor &color, int size, qreal dpr)
{
    // The record's flag picks stroke or fill, so a table icon can be outlined where a bare
    // ligature is always filled.
    return drawGlyph(icon.glyph, icon.outlined, color, size, dpr);
}

QIcon IconUtil::icon(const IconData &data, const QColor &color, int size)
{
    QIcon icon;
    icon.addPixmap(pixmap(data, color, size, 1.0));
    icon.addPixmap(pixmap(data, color, size, 2.0));
    return icon;
}

QIcon IconUtil::icon(const QString &name, const QColor &color, int size)
{
    const auto data = getIconData(name);
    // An unknown name gives a null icon, which callers can detect with isNull().
    return data ? icon(*data, color, size) : QIcon();
}

QPixmap IconUtil::svgAsset(const QString &asset, std::optional<QColor> color, int size, qreal dpr)
{
    // Must come before the reader opens the ":/" path, or the resource may not be registered yet.
    ensureAssets();
    QImageReader reader(QStringLiteral(":/") + asset);
    const int px = qMax(1, qRound(size * dpr));
    // Set before reading, so the SVG is rendered at the final pixel size and not enlarged
    // afterwards. The target is square whatever the drawing's proportions.
    reader.setScaledSize(QSize(px, px));
    QImage image = reader.read();
    if (image.isNull())
        return QPixmap();
    // Tinting relies on an alpha channel: in a format without one, the fill would cover the whole
    // square.
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (color)
        image = tinted(std::move(image), *color);
    QPixmap pm = QPixmap::fromImage(image);
    // The bitmap already has size times dpr pixels; the ratio makes it show at the logical size.
    pm.setDevicePixelRatio(dpr);
    return pm;
}

QPixmap IconUtil::scanIcon(std::optional<QColor> color, int size, qreal dpr)
{
    // With no colour given, the drawing keeps its own; the same holds for the two icons below.
    return svgAsset(QStringLiteral("assets/icons/scan.svg"), color, size, dpr);
}

QPixmap IconUtil::serviceIcon(std::optional<QColor> color, int size, qreal dpr)
{
    return svgAsset(QStringLiteral("assets/icons/service.svg"), color, size, dpr);
}

QPixmap IconUtil::barcodeIcon(std::optional<QColor> color, int size, qreal dpr)
{
    return svgAsset(QStringLiteral("assets/icons/barcode.svg"), color, size, dpr);
}
