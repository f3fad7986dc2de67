// 应用中心 by keyboard in the demo window, at a phone's width and a tablet's: Shift+Tab from the first
// tile reaches the group tabs at once (no stop that shows nothing on the way), on to the app bar
// and back; Home and End on the tabs choose the first and the last group, and Tab enters it; Home
// and End among a group's tiles go to its first and its last tile. Every stop is in sight and shows
// the focus.
#include "centre/app_centre_demo.h"
#include "common/focus_checks.h"

#include <QTabBar>
#include <QTest>

using accounttest::waitUntil;
using focuscheck::describe;
using focuscheck::press;

TEST_F(AppCentreDemoTest, TheCentresTabsAreReachedByTabAndHomeAndEndChooseTheEnds)
{
    for (int width : {420, 900}) {
        SCOPED_TRACE(width);
        AllAppPage *all = openAppCentre(width, 800);
        ASSERT_NE(all, nullptr);
        app->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(app.get()));
        QTabBar *tabs = all->tabBar();
        const QList<AppItemsGridCard *> grids = all->grids();
        ASSERT_GE(grids.size(), 3);
        ASSERT_TRUE(tabs->isVisible());
        AppTile *first = grids.first()->tiles().first();
        first->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();

        // Back from the first tile: the tabs, then the app bar, and forward again.
        ASSERT_EQ(press(app.get(), Qt::Key_Backtab), tabs) << describe(QApplication::focusWidget()).toStdString();
        EXPECT_TRUE(focuscheck::inSight(tabs));
        EXPECT_TRUE(focuscheck::focusShows(tabs));
        QWidget *before = press(app.get(), Qt::Key_Backtab);
        EXPECT_TRUE(all->appBar()->isAncestorOf(before)) << describe(before).toStdString();
        EXPECT_TRUE(focuscheck::focusShows(before));
        EXPECT_EQ(press(app.get(), Qt::Key_Tab), tabs);
        EXPECT_EQ(press(app.get(), Qt::Key_Tab), first);

        // End and Home on the tabs: the last group, then the first, each entered by Tab.
        tabs->setFocus(Qt::TabFocusReason);
        press(app.get(), Qt::Key_End);
        EXPECT_EQ(tabs->currentIndex(), tabs->count() - 1);
        EXPECT_EQ(tabs->tabText(tabs->currentIndex()), QStringLiteral("财务"));
        QWidget *last = press(app.get(), Qt::Key_Tab);
        ASSERT_TRUE(grids.last()->isAncestorOf(last) || grids.last() == last) << describe(last).toStdString();
        EXPECT_EQ(last, grids.last()->tiles().first());
        EXPECT_TRUE(focuscheck::inSight(last));
        EXPECT_TRUE(focuscheck::focusShows(last));
        tabs->setFocus(Qt::TabFocusReason);
        press(app.get(), Qt::Key_Home);
        EXPECT_EQ(tabs->currentIndex(), 0);
        EXPECT_EQ(press(app.get(), Qt::Key_Tab), first);
        EXPECT_TRUE(focuscheck::inSight(first));

        // End and Home among a group's tiles.
        const QList<AppTile *> tiles = grids.first()->tiles();
        EXPECT_EQ(press(app.get(), Qt::Key_End), tiles.last());
        EXPECT_TRUE(focuscheck::inSight(tiles.last()));
        EXPECT_TRUE(focuscheck::focusShows(tiles.last()));
        EXPECT_EQ(press(app.get(), Qt::Key_Home), tiles.first());
        testsupport::saveScreenshot(app.get(), QStringLiteral("app_centre_keys_%1").arg(width));
        app.reset();
    }
}
