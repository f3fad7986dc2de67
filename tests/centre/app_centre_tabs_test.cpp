// The app centre's group tabs follow the list as a person scrolls it, with the wheel or by
// dragging the scroll bar's handle: the tab marked is the group at the top of the view, down to
// the last group at the end of the list, also on a window so tall that the last group never
// reaches the top.
#include "centre/app_centre_demo.h"

#include "pages/account_bind_list/pull_refresh_list.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QWheelEvent>

namespace {

// Records the tab marked after each step of a scroll, once per change.
struct Marks
{
    QTabBar *tabs;
    QList<int> seen;
    void note()
    {
        if (seen.isEmpty() || seen.last() != tabs->currentIndex())
            seen << tabs->currentIndex();
    }
};

void wheelToTheEnd(QScrollArea *list, Marks &marks)
{
    QScrollBar *bar = list->verticalScrollBar();
    QWidget *view = list->viewport();
    const QPoint at = view->rect().center();
    for (int turn = 0; turn < 400 && bar->value() < bar->maximum(); ++turn) {
        QWheelEvent wheel(at, view->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &wheel);
        QCoreApplication::processEvents();
        marks.note();
    }
}

// Presses the handle where it stands at the top (just below the bar's up arrow, as long as the
// bar is wide) and drags it past the bar's bottom end in small steps.
void dragToTheEnd(QScrollArea *list, Marks &marks)
{
    QScrollBar *bar = list->verticalScrollBar();
    const QPoint press(bar->width() / 2, bar->width() + 3);
    QTest::mousePress(bar, Qt::LeftButton, {}, press);
    for (int y = press.y(); y <= bar->height() + 20; y += 6) {
        const QPoint at(press.x(), y);
        QMouseEvent move(QEvent::MouseMove, at, bar->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
        QCoreApplication::processEvents();
        marks.note();
    }
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(press.x(), bar->height() + 20));
    QCoreApplication::processEvents();
    marks.note();
}

} // namespace

TEST_F(AppCentreDemoTest, TheGroupTabFollowsTheListDownToItsEnd)
{
    const struct
    {
        int width, height;
    } windows[] = {{900, 760}, {1400, 900}, {1400, 1000}, {420, 800}};
    for (const auto &size : windows) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        AllAppPage *all = openAppCentre(size.width, size.height);
        ASSERT_NE(all, nullptr);
        QTabBar *tabs = all->tabBar();
        ASSERT_TRUE(tabs->isVisible());
        ASSERT_GE(tabs->count(), 3);
        QScrollBar *bar = all->list()->verticalScrollBar();
        ASSERT_TRUE(accounttest::waitUntil([&] { return bar->maximum() > 0; }));
        for (const bool drag : {false, true}) {
            SCOPED_TRACE(drag ? "dragging the scroll bar" : "with the wheel");
            bar->setValue(0);
            QCoreApplication::processEvents();
            ASSERT_EQ(tabs->currentIndex(), 0);
            Marks marks{tabs, {}};
            if (drag)
                dragToTheEnd(all->list(), marks);
            else
                wheelToTheEnd(all->list(), marks);
            ASSERT_EQ(bar->value(), bar->maximum());
            EXPECT_EQ(tabs->currentIndex(), tabs->count() - 1) << "the end of the list is the last group's";
            EXPECT_EQ(tabs->tabText(tabs->currentIndex()), QStringLiteral("财务"));
            // On the way down the mark only moves on, one group at a time or more, never back.
            for (int i = 1; i < marks.seen.size(); ++i)
                EXPECT_GT(marks.seen[i], marks.seen[i - 1]);
            // The marked tab stands in the tab bar's view.
            EXPECT_TRUE(tabs->rect().contains(tabs->tabRect(tabs->currentIndex()).center()));
        }
        testsupport::saveScreenshot(app.get(), QStringLiteral("app_centre_end_%1").arg(size.width));
    }
}

// By keyboard after a group is chosen: a click on the 门店 tab, then Tab, goes on in 门店 (its first
// tile), not back to the first tile of the first group; Tab from the tab bar itself does too.
TEST_F(AppCentreDemoTest, TabAfterChoosingAGroupGoesOnInThatGroup)
{
    AllAppPage *all = openAppCentre();
    ASSERT_NE(all, nullptr);
    app->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(app.get()));
    QTabBar *tabs = all->tabBar();
    int shop = -1;
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == QStringLiteral("门店"))
            shop = i;
    ASSERT_GT(shop, 0);
    const QList<AppItemsGridCard *> grids = all->grids();
    ASSERT_GT(grids.size(), shop);
    for (const bool fromTabBar : {false, true}) {
        SCOPED_TRACE(fromTabBar ? "Tab from the tab bar" : "Tab after a click");
        tabs->setCurrentIndex(0);
        QCoreApplication::processEvents();
        grids[0]->tiles()[0]->setFocus(Qt::TabFocusReason);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(shop).center());
        QCoreApplication::processEvents();
        ASSERT_EQ(tabs->currentIndex(), shop);
        if (fromTabBar)
            tabs->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCoreApplication::processEvents();
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_TRUE(grids[shop]->isAncestorOf(focus)) << focus->metaObject()->className() << " "
                                                       << (qobject_cast<AppTile *>(focus) ? qobject_cast<AppTile *>(focus)->item().name.toStdString() : "");
    }
    testsupport::saveScreenshot(app.get(), QStringLiteral("app_centre_tab_into_a_group"));
}

// Forward Tab from where the main page rests reaches the home tiles at 420 px (and every stop on
// the way is a widget in sight), and the tiles are visited in reading order.
TEST_F(AppCentreDemoTest, ForwardTabReachesTheHomeTilesThroughVisibleStopsOnly)
{
    auto *main = openMain(420, 760);
    ASSERT_NE(main, nullptr);
    app->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(app.get()));
    auto *home = qobject_cast<HomePage *>(main->currentTabPage());
    ASSERT_TRUE(home && accounttest::waitUntil([&] { return home->grid() != nullptr && !home->grid()->tiles().isEmpty(); }));
    testsupport::spin(100);
    const QList<AppTile *> tiles = home->grid()->tiles();
    QList<int> reached;
    QStringList stops;
    for (int i = 0; i < 80 && reached.size() < tiles.size(); ++i) {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << stops.join(QStringLiteral(" > ")).toStdString();
        QTest::keyClick(focus, Qt::Key_Tab);
        QCoreApplication::processEvents();
        focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        stops << QString::fromLatin1(focus->metaObject()->className()) + QLatin1Char('#') + focus->objectName();
        EXPECT_TRUE(focus->isVisible()) << "an invisible stop: " << stops.last().toStdString();
        if (auto *tile = qobject_cast<AppTile *>(focus); tile && tiles.contains(tile) && !reached.contains(int(tiles.indexOf(tile))))
            reached << int(tiles.indexOf(tile));
    }
    ASSERT_EQ(reached.size(), tiles.size()) << stops.join(QStringLiteral(" > ")).toStdString();
    for (int i = 0; i < reached.size(); ++i)
        EXPECT_EQ(reached[i], i) << "the tiles out of reading order";
}
