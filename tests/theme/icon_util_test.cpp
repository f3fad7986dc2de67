// Icons by name: the fixed table and what the glyphs and drawn icons look like.
#include "common/test_support.h"
#include "utils/theme/icon_util.h"

#include <QImage>
#include <QPainter>
#include <QSet>
#include <QPixmap>
#include <gtest/gtest.h>

namespace {

struct Coverage {
    int visible = 0;      // pixels with any alpha
    int otherColour = 0;  // visible pixels whose colour is not the expected one
};

Coverage coverage(const QPixmap &pm, const QColor &colour)
{
    const QImage img = pm.toImage().convertToFormat(QImage::Format_ARGB32);
    Coverage c;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor p = img.pixelColor(x, y);
            if (p.alpha() == 0)
                continue;
            ++c.visible;
            // Faint edge pixels lose precision when un-premultiplied; judge the solid ones.
            const int tolerance = p.alpha() == 255 ? 0 : 255 / p.alpha() + 1;
            if (std::abs(p.red() - colour.red()) > tolerance || std::abs(p.green() - colour.green()) > tolerance
                || std::abs(p.blue() - colour.blue()) > tolerance)
                ++c.otherColour;
        }
    return c;
}

TEST(IconUtilTest, TableNamesAndAliases)
{
    EXPECT_EQ(IconUtil::iconDatas().size(), 90);
    const std::vector<std::tuple<const char *, const char *, bool>> cases = {
        // name, Material glyph drawn, drawn as an outline
        {"_goods", "shopping_bag", true},
        {"shopping_bag", "shopping_bag", false},
        {"shopping_bag_outlined", "shopping_bag", true},
        {"_report", "list_alt", false},
        {"_saas_customer", "business", false},
        {"_account_list", "library_books", false},
        {"_customer", "assignment", false},
        {"_supplier", "apartment", false},
        {"_shop", "storefront", false},
        {"_staff", "account_box", false},
        {"_warehouse", "domain", false},
        {"_perm_role", "admin_panel_settings", false},
        {"pie_chart_outline", "pie_chart_outline", false}, // the font has this outline itself
        {"person_outlined", "person_outline", false},
        {"insert_chart_outlined_outlined", "insert_chart_outlined", false},
        {"qr_code_rounded", "qr_code", false},
        {"filter_list_outlined", "filter_list", true},
    };
    for (const auto &[name, glyph, outlined] : cases) {
        SCOPED_TRACE(name);
        const auto data = IconUtil::getIconData(QLatin1String(name));
        ASSERT_TRUE(data.has_value());
        EXPECT_EQ(data->glyph, QLatin1String(glyph));
        EXPECT_EQ(data->outlined, outlined);
    }
    EXPECT_EQ(IconUtil::getIconData(QStringLiteral("_goods")), IconUtil::getIconData(QStringLiteral("shopping_bag_outlined")));
    for (const char *absent : {"pie_chart_outlined", "filter_list", "goods", "", "Shopping_bag"}) {
        SCOPED_TRACE(absent);
        EXPECT_FALSE(IconUtil::getIconData(QLatin1String(absent)).has_value());
        EXPECT_TRUE(IconUtil::icon(QLatin1String(absent), Qt::black).isNull());
    }
}

TEST(IconUtilTest, GlyphsDrawInTheGivenColourAndSize)
{
    ASSERT_FALSE(IconUtil::fontFamily().isEmpty()) << "the Material Icons font is missing";
    const QColor red(200, 30, 40);
    const QPixmap filled = IconUtil::pixmap(*IconUtil::getIconData(QStringLiteral("shopping_bag")), red, 48);
    const QPixmap outlined = IconUtil::pixmap(*IconUtil::getIconData(QStringLiteral("_goods")), red, 48);
    EXPECT_EQ(filled.size(), QSize(48, 48));
    const Coverage f = coverage(filled, red), o = coverage(outlined, red);
    // A real glyph, not a line of letters: it covers a good part of the square.
    EXPECT_GT(f.visible, 48 * 48 / 5);
    EXPECT_EQ(f.otherColour, 0);
    EXPECT_EQ(o.otherColour, 0);
    // The outline leaves the inside empty.
    EXPECT_GT(o.visible, 48 * 2);
    EXPECT_LT(o.visible, f.visible * 3 / 4);
    // Device pixel ratio 2 draws twice as many pixels per side.
    const QPixmap hi = IconUtil::pixmap(*IconUtil::getIconData(QStringLiteral("home")), red, 24, 2.0);
    EXPECT_EQ(hi.size(), QSize(48, 48));
    EXPECT_DOUBLE_EQ(hi.devicePixelRatio(), 2.0);
    // A word the font has no ligature for shows nothing rather than letters.
    EXPECT_EQ(coverage(IconUtil::glyphPixmap(QStringLiteral("not_an_icon_name"), red, 24), red).visible, 0);

    QImage sheet(8 * 56, 12 * 56, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    int i = 0;
    for (auto it = IconUtil::iconDatas().cbegin(); it != IconUtil::iconDatas().cend(); ++it, ++i)
        p.drawPixmap((i % 8) * 56 + 4, (i / 8) * 56 + 4, IconUtil::pixmap(it.value(), QColor(0x00, 0x61, 0xa4), 48));
    p.end();
    sheet.save(testsupport::outputDir() + QStringLiteral("/icon_table.png"));
}

TEST(IconUtilTest, DrawnIconsKeepTheirColoursOrTakeTheTint)
{
    const QPixmap scan = IconUtil::scanIcon();
    ASSERT_FALSE(scan.isNull());
    EXPECT_EQ(scan.size(), QSize(24, 24));
    // Without a colour the scan icon keeps its own two colours.
    const QImage own = scan.toImage().convertToFormat(QImage::Format_ARGB32);
    QSet<QRgb> opaque;
    for (int y = 0; y < own.height(); ++y)
        for (int x = 0; x < own.width(); ++x)
            if (qAlpha(own.pixel(x, y)) == 255)
                opaque.insert(own.pixel(x, y));
    EXPECT_GE(opaque.size(), 2);

    const QColor tint(0x2e, 0x7d, 0x32);
    for (const QPixmap &pm : {IconUtil::scanIcon(tint, 32), IconUtil::serviceIcon(tint, 32), IconUtil::barcodeIcon(tint, 32)}) {
        ASSERT_EQ(pm.size(), QSize(32, 32));
        const Coverage c = coverage(pm, tint);
        EXPECT_GT(c.visible, 32);
        EXPECT_EQ(c.otherColour, 0);
    }
    EXPECT_TRUE(IconUtil::svgAsset(QStringLiteral("assets/icons/none.svg"), std::nullopt, 24).isNull());
}

} // namespace
