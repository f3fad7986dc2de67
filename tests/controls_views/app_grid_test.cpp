// The app tile grid, the dots of carousels and the page carousel, driven with the mouse and keys.
#include "common/recording_navigator.h"
#include "common/widget_test.h"
#include "widgets/views/app_grid.h"
#include "widgets/views/view_style.h"

#include <QWheelEvent>

namespace {

// Builds tile grids, pagination dots and a page carousel and drives them with clicks, keys, the
// wheel and a drag. Small builders supply the items and grid options, and the fixture places a
// grid in the test window with a known base colour. Layout tests compare sizes worked out from the
// window width. Tap tests read the routes from a recording navigator, which has to exist before
// the tiles are clicked.
AppItem item(const QString &name, const QString &page = {})
{
    AppItem a;
    a.name = name;
    a.icon_name = QStringLiteral("storefront");
    a.app_page_name = page;
    return a;
}

// Takes away the margin and elevation of the card, so that the sizes measured in the tests come
// from the tiles alone.
AppItemsGridOptions flat(int columns = 3)
{
    AppItemsGridOptions o;
    o.crossAxisCount = columns;
    o.margin = QMargins();
    o.elevation = 0;
    return o;
}

} // namespace

class AppGridTest : public WidgetTest
{
protected:
    // The odd base colour is easy to recognise: a tile whose item names no icon colour has to show
    // exactly this one.
    AppItemsGridCard *grid(const QList<AppItem> &items, AppItemsGridOptions options = flat())
    {
        return add(WidgetUtil::appItemsGridViewCard(items, QColor(0x12, 0x34, 0x56), std::move(options)));
    }
};

TEST_F(AppGridTest, EmptyListGivesAnEmptyCard)
{
    // Uses the default options instead of flat(), because the card's own margin is what gives the
    // empty grid its height.
    AppItemsGridOptions o;
    auto *g = grid({}, o);
    show();
    EXPECT_TRUE(g->tiles().isEmpty());
    EXPECT_EQ(g->rowCount(), 0);
    EXPECT_EQ(g->heightForWidth(400), 8); // the card's default margin only
}

TEST_F(AppGridTest, TilesTakeTheItemsValuesOrTheGridsDefaults)
{
    struct Case {
        const char *name;
        std::optional<double> size;
        double drawnSize;
    };
    // Sizes are held between 16 and 32: 10 is raised to 16, 40 is lowered to 32 and 20 stays. An
    // item without a size gets 32.
    const QList<Case> sizes = {{"below", 10, 16}, {"above", 40, 32}, {"inside", 20, 20}, {"absent", std::nullopt, 32}};
    QList<AppItem> items;
    for (const Case &c : sizes) {
        AppItem a = item(QString::fromUtf8(c.name));
        a.icon_size = c.size;
        items.append(a);
    }
    AppItem unknown = item(QStringLiteral("未知"));
    // An unknown icon name falls back to list_alt. The three colours are written with "#", without
    // a prefix and with "0x", and all of these forms have to be understood.
    unknown.icon_name = QStringLiteral("no_such_icon");
    unknown.icon_color = QStringLiteral("#ff0000");
    unknown.icon_bk_color = QStringLiteral("00ff00");
    unknown.icon_radius = 9;
    unknown.text_color = QStringLiteral("0x0000ff");
    items.append(unknown);
    auto *g = grid(items);
    show();
    for (int i = 0; i < sizes.size(); ++i)
        EXPECT_EQ(g->tiles()[i]->iconSize(), sizes[i].drawnSize) << sizes[i].name;

    AppTile *plain = g->tiles()[0];
    EXPECT_EQ(plain->iconName(), QStringLiteral("storefront"));
    EXPECT_EQ(plain->iconColor(), QColor(0x12, 0x34, 0x56));
    // Without a background colour on the item there is no filled square at all, rather than one in
    // a default colour.
    EXPECT_FALSE(plain->squareFill().has_value());
    EXPECT_EQ(plain->iconRadius(), 5);
    EXPECT_EQ(plain->captionColor(), views::bodyText());

    // Index 4, because the four size cases were added before this item.
    AppTile *odd = g->tiles()[4];
    EXPECT_EQ(odd->iconName(), QStringLiteral("list_alt"));
    EXPECT_EQ(odd->iconColor(), QColor(255, 0, 0));
    EXPECT_EQ(odd->squareFill(), QColor(0, 255, 0));
    EXPECT_EQ(odd->iconRadius(), 9);
    EXPECT_EQ(odd->captionColor(), QColor(0, 0, 255));
    // The filled square is drawn: its corner area (inside the rounding) is green.
    const QPoint squareTopLeft((odd->width() - 32) / 2, 0);
    // The picture is measured in device pixels, so the positions below are multiplied by the pixel
    // ratio. The scan runs down the middle column of the 32 pixel square and stops at the first
    // pure green pixel.
    const QImage shot = odd->grab().toImage();
    bool green = false;
    for (int y = 0; y < odd->height() && !green; ++y)
        green = QColor(shot.pixel(int((squareTopLeft.x() + 16) * shot.devicePixelRatio()), int(y * shot.devicePixelRatio()))) == QColor(0, 255, 0);
    EXPECT_TRUE(green);
}

TEST_F(AppGridTest, OnlyTheSelectedTileIsTickedAndOnlyWithShowTypeOne)
{
    const QList<AppItem> items = {item(QStringLiteral("商品"), QStringLiteral("/goods")), item(QStringLiteral("客户"), QStringLiteral("/customer"))};
    struct Case {
        const char *name;
        int showType;
        std::optional<QString> selected;
        QList<bool> ticks;
    };
    const QList<Case> cases = {
        {"show type 0", 0, QStringLiteral("/goods"), {false, false}},
        {"show type 1", 1, QStringLiteral("/goods"), {true, false}},
        {"no selection", 1, std::nullopt, {false, false}},
        {"other type", 2, QStringLiteral("/customer"), {false, false}},
    };
    for (const Case &c : cases) {
        AppItemsGridOptions o = flat();
        o.showType = c.showType;
        o.selectedPageName = c.selected;
        // Not made through grid(), so no layout takes it over. The ticks can be read without
        // showing the grid, and it is deleted at the end of each round.
        auto *g = WidgetUtil::appItemsGridViewCard(items, Qt::black, o);
        QList<bool> ticks;
        for (AppTile *t : g->tiles())
            ticks.append(t->ticked());
        EXPECT_EQ(ticks, c.ticks) << c.name;
        delete g;
    }
}

TEST_F(AppGridTest, TapRunsTheItemsActionElseTheGridsElseOpensTheRoute)
{
    RecordingNavigator nav;
    int itemTaps = 0;
    QList<QString> gridTaps;
    AppItem own = item(QStringLiteral("自有"), QStringLiteral("/own"));
    // This item has a page as well as an action of its own. The action wins: neither the grid's
    // handler nor the navigator may hear of the tap.
    own.onTap = [&] { ++itemTaps; };
    AppItem routed = item(QStringLiteral("商品"), QStringLiteral("/client_goods_list"));
    routed.route_arguments = Row::parse(R"({"mode": 2})");
    AppItem bare = item(QStringLiteral("客户"), QStringLiteral("/client_customer_list"));

    // A lambda called on the spot builds the options inside the argument list. The handler set in
    // it refers to gridTaps in the test body, which is still there when the tiles are clicked.
    auto *withGridTap = grid({own, routed}, [&] {
        AppItemsGridOptions o = flat();
        o.onTap = [&](const AppItem &a) { gridTaps.append(a.name); };
        return o;
    }());
    auto *plain = grid({routed, bare});
    show();

    uitest::click(withGridTap->tiles()[0]);
    uitest::click(withGridTap->tiles()[1]);
    EXPECT_EQ(itemTaps, 1);
    EXPECT_EQ(gridTaps, QList<QString>{QStringLiteral("商品")});
    EXPECT_TRUE(nav.calls().empty());

    // This grid has no handler and its items have no action, so a tap falls through to the route.
    uitest::click(plain->tiles()[0]);
    uitest::click(plain->tiles()[1]);
    ASSERT_EQ(nav.calls().size(), 2u);
    EXPECT_EQ(nav.calls()[0].route, QStringLiteral("/client_goods_list"));
    EXPECT_EQ(nav.calls()[0].args, Row::parse(R"({"mode": 2})"));
    EXPECT_EQ(nav.calls()[1].route, QStringLiteral("/client_customer_list"));
    // An item without route arguments opens its page with an empty object.
    EXPECT_EQ(nav.calls()[1].args, Row::object());
}

TEST_F(AppGridTest, KeysMoveBetweenTilesAndEnterOpensOne)
{
    RecordingNavigator nav;
    QList<AppItem> items;
    // Six items in three columns make two rows, 0 to 2 and 3 to 5. Right goes from 0 to 1, and
    // Down adds a row's length, from 1 to 4.
    for (int i = 0; i < 6; ++i)
        items.append(item(QStringLiteral("应用%1").arg(i), QStringLiteral("/app_%1").arg(i)));
    auto *g = grid(items);
    show();
    g->tiles()[0]->setFocus();
    QTest::keyClick(g->tiles()[0], Qt::Key_Right);
    EXPECT_TRUE(g->tiles()[1]->hasFocus());
    QTest::keyClick(g->tiles()[1], Qt::Key_Down);
    EXPECT_TRUE(g->tiles()[4]->hasFocus());
    QTest::keyClick(g->tiles()[4], Qt::Key_Down); // no row below: stays
    EXPECT_TRUE(g->tiles()[4]->hasFocus());
    QTest::keyClick(g->tiles()[4], Qt::Key_Return);
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].route, QStringLiteral("/app_4"));
}

TEST_F(AppGridTest, TileHeightFollowsTheWindowWidth)
{
    QList<AppItem> items;
    for (int i = 0; i < 7; ++i)
        items.append(item(QStringLiteral("应用%1").arg(i)));
    // Seven tiles in six columns need a second row.
    auto *g = grid(items, flat(6));
    // Without the layout's margins the grid gets the full 1200 pixels that the numbers below count
    // on.
    layout->setContentsMargins(0, 0, 0, 0);
    window->resize(1200, 400);
    show();
    // Each tile is 1200 / 6 = 200 wide and 88 high, which sets the ratio for the full window
    // width.
    EXPECT_DOUBLE_EQ(g->childAspectRatio(), 1200.0 / 6 / 88);
    EXPECT_EQ(g->rowCount(), 2);
    EXPECT_EQ(g->tiles()[0]->height(), 88);
    // Two rows of 88 make 176. At a width of 900 a tile is 150 wide, the ratio makes it 66 high,
    // and two rows come to 132.
    EXPECT_EQ(g->height(), 176);
    // Three quarters of the window: tiles three quarters as high.
    EXPECT_EQ(g->heightForWidth(900), 132);
    // Much narrower: never lower than the icon square and its caption.
    EXPECT_EQ(g->heightForWidth(300), int(std::ceil(2 * AppTile::contentHeight())));
    // At a width of 300 the ratio alone would give tiles of 50 by 22. A content height above 50
    // ensures that the lower limit decided that result.
    EXPECT_GT(AppTile::contentHeight(), 50);
}

TEST_F(AppGridTest, CaptionShrinksFrom13To12ThenEnds)
{
    AppItem longName = item(QStringLiteral("这是一个非常非常长的应用名称用于测试"));
    auto *g = grid({item(QStringLiteral("商品")), longName});
    // Three columns leave each tile 120 pixels at most: enough for 商品 at size 13, too little for
    // the long name even at 12.
    window->resize(360, 300);
    show();
    EXPECT_EQ(g->tiles()[0]->captionFontSize(), 13);
    EXPECT_EQ(g->tiles()[1]->captionFontSize(), 12);
}

TEST_F(AppGridTest, DotsShowTheCurrentPageInThePrimaryColour)
{
    SwiperPagination *dots = WidgetUtil::defaultSwiperPagination();
    EXPECT_EQ(dots->style().size, 5);
    EXPECT_EQ(dots->style().activeSize, 5);
    EXPECT_EQ(dots->style().space, 3);
    EXPECT_EQ(dots->style().margin, QMargins(10, 10, 10, 10));
    dots->setCount(3);
    dots->setCurrent(1);
    const QColor primary = views::scheme().primary;
    EXPECT_EQ(dots->dotColor(1), primary);
    EXPECT_EQ(dots->dotColor(0), views::withOpacity(primary, 0.2));
    // The dots were never given to a parent, so the test has to delete them itself.
    delete dots;
}

TEST_F(AppGridTest, CarouselBuildsPagesAsTheUserTurnsThem)
{
    QList<int> built;
    // The list records each call for a page. Turning back to a page that was already built must
    // not add to it.
    auto *c = add(new PageCarousel(3, [&](int i) {
        built.append(i);
        return new QLabel(QStringLiteral("第%1页").arg(i + 1));
    }));
    c->setPagination(WidgetUtil::defaultSwiperPagination());
    show();
    // Showing the carousel builds the first page only; the others wait until they are turned to.
    EXPECT_EQ(built, QList<int>{0});
    c->setFocus();
    QTest::keyClick(c, Qt::Key_Right);
    EXPECT_EQ(c->currentIndex(), 1);
    EXPECT_EQ(c->pagination()->current(), 1);
    EXPECT_EQ(built, (QList<int>{0, 1}));
    EXPECT_TRUE(c->pageWidget(1)->isVisible());
    EXPECT_FALSE(c->pageWidget(0)->isVisible());
    QTest::keyClick(c, Qt::Key_Right);
    QTest::keyClick(c, Qt::Key_Right); // wraps around
    EXPECT_EQ(c->currentIndex(), 0);
    // Wraps the other way, from the first page to the last. This is the first sight of page 2
    // after the wrap, and it was already built on the way round.
    QTest::keyClick(c, Qt::Key_Left);
    EXPECT_EQ(c->currentIndex(), 2);
    EXPECT_EQ(built, (QList<int>{0, 1, 2}));

    // A click on the first dot, the wheel and a sideways drag.
    SwiperPagination *dots = c->pagination();
    QTest::mouseClick(dots, Qt::LeftButton, Qt::NoModifier, dots->dotRect(0).center());
    EXPECT_EQ(c->currentIndex(), 0);
    // An angle of -120 is one notch of the wheel towards the user, which turns one page forward.
    QWheelEvent wheel(QPointF(10, 10), c->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(c, &wheel);
    EXPECT_EQ(c->currentIndex(), 1);
    QWidget *page = c->pageWidget(1);
    // Pressed near the right edge and released near the left one: dragging to the left brings the
    // next page.
    QTest::mousePress(page, Qt::LeftButton, Qt::NoModifier, QPoint(page->width() - 10, 20));
    QTest::mouseMove(page, QPoint(10, 20));
    QTest::mouseRelease(page, Qt::LeftButton, Qt::NoModifier, QPoint(10, 20));
    EXPECT_EQ(c->currentIndex(), 2);
    EXPECT_EQ(c->builtCount(), 3);

    // Without looping the last page is the end, so Right stays on index 2 where it went to 0
    // before.
    c->setLoop(false);
    QTest::keyClick(c, Qt::Key_Right);
    EXPECT_EQ(c->currentIndex(), 2);
}
