// Every shared view and the small pages at the three window widths, in the light and the dark
// theme, saved as PNG files under test-output for a person to look at.
#include "pages/image_preview/image_preview_page.h"
#include "pages/markdown/markdown_page.h"
#include "pages/qrcode/qrcode_page.h"
#include "pages/scanner/scanner_page.h"
#include "pages/web/web_page.h"
#include "utils/theme/color_util.h"
#include "utils/theme/icon_util.h"
#include "common/widget_test.h"
#include "widgets/controls/buttons.h"
#include "widgets/views/app_grid.h"
#include "widgets/views/bill_footer_view.h"
#include "widgets/views/field_rows.h"
#include "widgets/views/picture_views.h"
#include "widgets/views/small_views.h"
#include "widgets/views/view_style.h"

#include <QGridLayout>
#include <QLinearGradient>
#include <QPainter>

namespace {

using uitest::gallery::column;
using uitest::gallery::section;

// Fixes the vertical alignment to the top, so widgets of different heights in one row share their
// upper edge instead of being centred against the tallest.
QWidget *row(std::initializer_list<QWidget *> widgets, int spacing = 8)
{
    return uitest::gallery::row(widgets, spacing, Qt::AlignTop);
}

// Makes a test picture in memory, so no file or server is needed. The gradient runs from the top
// left corner to the bottom right, and the ellipse takes the middle 40% of the width and 50% of
// the height: for 120 x 90 it starts at (36, 22.5) and measures 48 x 45. Cropping or stretching by
// a view shows up as a cut or distorted ellipse.
QImage photo(int w, int h, QColor a, QColor b)
{
    // The pixels of a new QImage are uninitialised, so the opaque fill over the whole rectangle
    // has to come before the half-transparent outline is drawn.
    QImage image(w, h, QImage::Format_ARGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    p.fillRect(image.rect(), g);
    p.setPen(QPen(QColor(255, 255, 255, 160), 3));
    p.drawEllipse(QRectF(w * 0.3, h * 0.25, w * 0.4, h * 0.5));
    return image;
}

// The icon colour follows from the background: a tile with a colour such as #1e88e5 gets a white
// icon, while an empty background leaves the icon colour empty too, so the tile keeps its own
// default look. The page name stays empty unless it is passed.
AppItem app(const QString &name, const QString &icon, const QString &bk, const QString &page = {})
{
    AppItem a;
    a.name = name;
    a.icon_name = icon;
    a.icon_bk_color = bk;
    a.icon_color = bk.isEmpty() ? QString() : QStringLiteral("#ffffff");
    a.app_page_name = page;
    return a;
}

// Builds the sections out of widgets that have no parent at first and become part of the page as
// they are put into columns, rows and sections. Colours and fonts are read from views::scheme()
// and views::font() during the build, so the theme has to be set before the call. The page comes
// back without a parent and the caller must delete it.
QWidget *buildGallery(int width)
{
    // Starts as null and is filled in by the helper, which returns the grid that belongs to it;
    // both are needed, the grid for arranging and the page as the result.
    QWidget *page = nullptr;
    QGridLayout *grid = uitest::gallery::page(page, 16);

    // App tiles and a carousel.
    const QList<AppItem> apps = {
        app(QStringLiteral("商品"), QStringLiteral("_goods"), QStringLiteral("#1e88e5"), QStringLiteral("/goods")),
        app(QStringLiteral("客户"), QStringLiteral("_customer"), QStringLiteral("#43a047")),
        app(QStringLiteral("供应商"), QStringLiteral("_supplier"), QStringLiteral("#fb8c00")),
        app(QStringLiteral("门店"), QStringLiteral("_shop"), QStringLiteral("#8e24aa")),
        app(QStringLiteral("仓库"), QStringLiteral("_warehouse"), QStringLiteral("#00897b")),
        app(QStringLiteral("批发出库单"), QStringLiteral("receipt_long"), QStringLiteral("#e53935")),
        app(QStringLiteral("库存报表"), QStringLiteral("insert_chart"), QString()),
        AppItem::moreAppItem(),
    };
    AppItemsGridOptions gridOptions;
    gridOptions.crossAxisCount = width >= 1200 ? 4 : 4;
    gridOptions.showType = 1;
    // Equals the page name of the first tile above, so the selected look has a tile to appear on.
    gridOptions.selectedPageName = QStringLiteral("/goods");
    auto *tiles = WidgetUtil::appItemsGridViewCard(apps, views::scheme().secondary, gridOptions);
    // The builder gets an index that starts at 0, so the captions count from i + 1 and run from 1
    // to 3.
    auto *carousel = new PageCarousel(3, [](int i) {
        auto *l = new QLabel(QStringLiteral("卡片 %1 / 3").arg(i + 1));
        l->setAlignment(Qt::AlignCenter);
        l->setFont(views::font(16, QFont::DemiBold));
        return static_cast<QWidget *>(l);
    });
    carousel->setPagination(WidgetUtil::defaultSwiperPagination());
    carousel->setFixedHeight(90);
    // Index 1 is the second of the three pages, so the saved picture reads 卡片 2 / 3 and the
    // pagination is seen away from its starting position.
    carousel->setCurrentIndex(1);

    // Pictures.
    auto *box = WidgetUtil::clipRRectAvatarImageWidget(ImageUtil::defaultImage(), 64, 64);
    // The picture is set directly instead of being loaded from an address. At 120 x 90 it is not
    // square, so the image shows how the 64 x 64 box treats another aspect ratio.
    box->setImage(photo(120, 90, QColor(0x42, 0xa5, 0xf5), QColor(0x15, 0x65, 0xc0)));
    auto *failed = WidgetUtil::clipRRectAvatarImageWidget(ImageUtil::defaultImage(), 64, 64);
    // A default-constructed QImage is null, so this box has no picture of its own to draw and can
    // be compared with the filled one beside it.
    failed->setImage(QImage());
    auto *goods = WidgetUtil::goodsMiniImageWidget(QString(), QStringLiteral("纯棉T恤 藏青 XL"), QStringLiteral("g1"));
    // The widget was made with an empty address, so the picture goes straight into the PictureBox
    // inside it. findChild searches the whole subtree and returns null when it finds nothing, so
    // this line depends on the goods widget containing such a box.
    goods->findChild<PictureBox *>()->setImage(photo(64, 64, QColor(0xff, 0xb7, 0x4d), QColor(0xe6, 0x51, 0x00)));
    auto *avatar = WidgetUtil::avatarWidget(QString());
    AvatarImage::Settings avatarSettings;
    avatarSettings.image = photo(50, 50, QColor(0x81, 0xc7, 0x84), QColor(0x2e, 0x7d, 0x32));
    // Text and image are both set, so the result shows how the avatar treats the two together.
    avatarSettings.text = QStringLiteral("门店照片");
    auto *avatarImage = new AvatarImage(avatarSettings);
    auto *pictures = row({box, failed, goods, avatar, avatarImage}, 12);

    // Bill footer in the list bar.
    const Row totals = Row::parse(R"({"amount": 15860, "_m_现金_m_": 12000.0, "_m_微信_m_": 3860.5})");
    auto *footer = WidgetUtil::listBottomBar(WidgetUtil::billFooterRow(nullptr, 36, totals));

    // Fold, index and ribbon.
    FoldWidget::Settings fold;
    fold.firstChild = new QLabel(QStringLiteral("本月销售  ¥ 158,600"));
    fold.firstChild->setMinimumHeight(40);
    fold.secondChild = column({new QLabel(QStringLiteral("零售 ¥ 98,000")), new QLabel(QStringLiteral("批发 ¥ 60,600"))}, 4);
    fold.divideLine = true;
    // Nothing taps the widget before the picture is taken, so it has to start unfolded for the
    // second child to be seen.
    fold.unfolded = true;
    fold.padding = QMargins(8, 0, 0, 8);
    auto *foldView = new FoldWidget(fold);
    IndexWidget::Settings i1;
    i1.index = 1;
    IndexWidget::Settings i2;
    // The index takes text as well as a number. This badge sets a five-character text and its own
    // colours, while the first keeps one digit and the defaults, so both forms can be compared.
    i2.index = "TOP10";
    i2.bgColor = QColor(0xff, 0x98, 0x00);
    i2.textColor = Qt::white;
    auto *goodsCard = new QLabel(QStringLiteral("     夹克 2401"));
    goodsCard->setFixedSize(104, 44);
    goodsCard->setStyleSheet(QStringLiteral("QLabel{border:1px solid rgba(128,128,128,80);border-radius:6px;}"));
    // The pointer is not kept and the banner is not added to a layout: it is handed the card, and
    // the card alone goes into the row below.
    new StackPositionedBanner(QStringLiteral("上新"), QColor(0x43, 0xa0, 0x47), goodsCard);
    auto *goodsCard2 = new QLabel(QStringLiteral("     衬衫 2402"));
    goodsCard2->setFixedSize(104, 44);
    goodsCard2->setStyleSheet(goodsCard->styleSheet());
    new StackPositionedBanner(QStringLiteral("补货"), QColor(0x1e, 0x88, 0xe5), goodsCard2);
    auto *smalls = column({foldView, row({new IndexWidget(i1), new IndexWidget(i2)}, 8), row({goodsCard, goodsCard2}, 8)});

    // Field rows.
    LabelValueRow::Settings lv1;
    lv1.label = QStringLiteral("客户");
    lv1.value = QStringLiteral("杭州岚曜服饰有限公司");
    LabelValueRow::Settings lv2;
    lv2.label = QStringLiteral("地址");
    // Long on purpose of the layout: next to the short value of the first row it shows what
    // vexpanded does with text that does not fit on one line at 420.
    lv2.value = QStringLiteral("浙江省杭州市西湖区文三路一百号岚曜服饰有限公司总部大楼十二层");
    lv2.vexpanded = true;
    // Sets the first part alone; nullopt marks the other three as unspecified, which is different
    // from giving them a zero or empty value.
    lv2.lstyle = TextStyleParts{14.0, std::nullopt, std::nullopt, std::nullopt};
    LabelCheckbox::Settings cb1;
    cb1.label = QStringLiteral("零数量不显示");
    cb1.value = true;
    LabelCheckbox::Settings cb2;
    cb2.label = QStringLiteral("尺码横排");
    LabelCheckbox::Settings cb3;
    cb3.label = QStringLiteral("只读");
    cb3.readOnly = true;
    cb3.value = true;
    CustomTile::Settings tile;
    tile.label = QStringLiteral("当前账套");
    tile.value = QStringLiteral("岚曜服饰总部");
    // A lambda with an empty body still counts as a handler that is present. The picture needs
    // that state, not an action.
    tile.onTap = [] {};
    auto *tileIcon = new QLabel;
    tileIcon->setPixmap(IconUtil::glyphPixmap(QStringLiteral("storefront"), views::scheme().primary, 24));
    tile.icon = tileIcon;
    auto *fields = column({new LabelValueRow(lv1), new LabelValueRow(lv2), new LineText(QStringLiteral("销售支付信息")),
                           row({new LabelCheckbox(cb1), new LabelCheckbox(cb2), new LabelCheckbox(cb3)}, 12),
                           new CustomTile(tile),
                           WidgetUtil::twoDataRowWidget(QStringLiteral("本月销售"), QStringLiteral("158,600"),
                                                        QStringLiteral("上月"), QStringLiteral("142,300"))});

    // Grouped rows and tile cards.
    ListTileModel m1;
    m1.label = QStringLiteral("关于");
    m1.text = QStringLiteral("1.0.0");
    m1.onTap = [] {};
    ListTileModel m2;
    m2.label = QStringLiteral("图片缓存到本地");
    m2.trailing = new QLabel(QStringLiteral("开"));
    ListTileModel m3;
    m3.label = QStringLiteral("清空图片缓存");
    m3.onTap = [] {};
    // The outer list holds the groups: the first row stands alone, the other two share the second
    // group. Scrolling is off because a still picture cannot reveal rows that were scrolled out of
    // view.
    auto *list = new ListTilePage({{m1}, {m2, m3}}, ListTilePage::Physics::NeverScrollable, true);
    AppItem my1 = app(QStringLiteral("我的门店"), QStringLiteral("storefront"), QString());
    my1.value = QStringLiteral("3家");
    my1.onTap = [] {};
    AppItem my2 = app(QStringLiteral("系统设置"), QStringLiteral("settings"), QString());
    my2.onTap = [] {};
    auto *tilesCard = WidgetUtil::divideTilesCard({my1, my2});
    auto *lists = column({list, tilesCard});

    auto *logo = new LogoTitle;
    auto *empty = new EmptyWidget;
    empty->layout()->setContentsMargins(0, 24, 0, 24); // the gallery keeps it short
    auto *brand = column({logo, empty});

    const QList<QWidget *> sections = {
        section(QStringLiteral("应用宫格与轮播"), column({tiles, carousel})),
        section(QStringLiteral("图片与合计"), column({pictures, footer})),
        section(QStringLiteral("折叠、序号与角标"), smalls),
        section(QStringLiteral("字段行"), fields),
        section(QStringLiteral("分组列表与图块"), lists),
        section(QStringLiteral("标志与空数据"), brand),
    };
    // Must be the width that the page is later grabbed at, since the arrangement of the sections
    // is chosen for it.
    uitest::gallery::arrange(grid, sections, width);
    return page;
}

using uitest::gallery::grab;

} // namespace

// The parameter is the window width followed by whether the dark theme is used.
class ViewsGalleryTest : public ::testing::Test, public ::testing::WithParamInterface<std::tuple<int, bool>>
{
};

// Saves the gallery, reads the file back and checks its size, its background and that the sections
// fit, then saves the five pages. Each page lives in its own block, so it is destroyed before the
// next is made.
TEST_P(ViewsGalleryTest, ViewsAndPagesAtEachWidthAndTheme)
{
    const auto [width, dark] = GetParam();
    // Comes before any widget is built, because the builders read the theme colours at once, and
    // stays in scope until the last page is gone.
    uitest::gallery::ThemeScope theme(dark);
    ASSERT_EQ(ThemeUtil::isDarkMode(), dark);
    // Becomes part of the file names. It has to carry the theme as well as the width, or the light
    // and dark runs at 900 would write to the same files.
    const QString tag = uitest::gallery::tag(width, dark);

    QWidget *gallery = buildGallery(width);
    const QString path = uitest::gallery::grabAtWidth(gallery, width, QStringLiteral("views_gallery_") + tag);
    // Reads the saved file instead of using a picture in memory, so a failed write shows up as a
    // null image and ends the test before any pixel is read.
    const QImage shot(path);
    ASSERT_FALSE(shot.isNull());
    // QImage::width() counts device pixels, so the logical width is multiplied by the ratio: 420
    // at ratio 1 expects 420, at ratio 2 it expects 840.
    EXPECT_EQ(shot.width(), int(width * shot.devicePixelRatio()));
    // A pixel close to the corner must have the window colour of the palette, which shows that the
    // page background itself was painted in the current theme.
    EXPECT_EQ(QColor(shot.pixel(2, 2)), gallery->palette().color(QPalette::Window));
    // Every section fits the width.
    for (QWidget *s : gallery->findChildren<QWidget *>(QStringLiteral("gallerySection")))
        EXPECT_LE(s->geometry().right(), width) << s->findChild<QLabel *>()->text().toStdString();
    delete gallery;

    const int pageHeight = 560;
    {
        MarkdownPage md;
        Row args = Row::object();
        args["title"] = "使用说明";
        args["data"] = "# 账套管理使用说明\n\n- 点击账套切换到该账套；等待审核的账套不能切换。\n- 向左滑动账套可以查看详情或解绑。\n\n"
                       "## 绑定\n\n点击右上角的**加号**申请绑定新的账套，管理员审核后即可使用。\n\n> 演示数据仅用于测试。\n";
        md.setRoute(QStringLiteral("/markdown"), args);
        // No root window drives the page here, so the test calls this itself, after the route
        // arguments are set and before the picture is taken. The arguments carry the text and no
        // address, so there is nothing to fetch.
        md.onReady();
        grab(&md, width, pageHeight, QStringLiteral("views_page_markdown_") + tag);
        EXPECT_TRUE(md.browser()->isVisible());
    }
    {
        WebPage web;
        Row args = Row::object();
        args["title"] = "使用教程";
        web.setRoute(QStringLiteral("/web"), args);
        web.onReady();
        grab(&web, width, pageHeight, QStringLiteral("views_page_web_") + tag);
    }
    {
        QrcodePage qr(QStringLiteral("申请绑定帐套"), QStringLiteral(R"({"account_code":"LY000001","bind_token":"123123","bind_user_code":"0201"})"),
                      QStringLiteral("岚曜服饰总部"), QStringLiteral("LY000001"), QStringLiteral("在绑定帐套页面扫码申请"));
        // Taller than the other pages, to give the name, the code, the QR picture and the tip room
        // below each other.
        grab(&qr, width, 620, QStringLiteral("views_page_qrcode_") + tag);
    }
    {
        ScannerPage scanner;
        grab(&scanner, width, pageHeight, QStringLiteral("views_page_scanner_") + tag);
    }
    {
        ImagePreviewPage::Values values;
        // Handing over the image avoids any loading. At 800 x 500 it is wider than the 420 window
        // but narrower than the 900 and 1280 ones, so the runs cover both cases.
        values.image = photo(800, 500, QColor(0x42, 0xa5, 0xf5), QColor(0x8e, 0x24, 0xaa));
        ImagePreviewPage preview(values);
        grab(&preview, width, pageHeight, QStringLiteral("views_page_image_preview_") + tag);
    }
}

// Four runs: the three widths in the light theme, and the dark theme at 900 alone.
INSTANTIATE_TEST_SUITE_P(WidthsAndThemes, ViewsGalleryTest,
                         ::testing::Values(std::make_tuple(420, false), std::make_tuple(900, false),
                                           std::make_tuple(1280, false), std::make_tuple(900, true)));
