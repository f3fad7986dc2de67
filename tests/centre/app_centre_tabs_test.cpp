// The app centre's group tabs follow the list as a person scrolls it with the wheel: the tab
// marked is the group at the top of the view, down to the last group at the end of the list.
#include "centre/app_centre_demo.h"

#include "pages/account_bind_list/pull_refresh_list.h"

#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QWheelEvent>

TEST_F(AppCentreDemoTest, TheGroupTabFollowsTheListDownToItsEnd)
{
    AllAppPage *all = openAppCentre();
    ASSERT_NE(all, nullptr);
    QTabBar *tabs = all->tabBar();
    ASSERT_TRUE(tabs->isVisible());
    ASSERT_GE(tabs->count(), 3);
    QScrollBar *bar = all->list()->verticalScrollBar();
    ASSERT_TRUE(accounttest::waitUntil([&] { return bar->maximum() > 0; }));
    EXPECT_EQ(tabs->currentIndex(), 0);
    QWidget *view = all->list()->viewport();
    const QPoint at = view->rect().center();
    QList<int> marked;
    for (int turn = 0; turn < 400 && bar->value() < bar->maximum(); ++turn) {
        QWheelEvent wheel(at, view->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &wheel);
        QCoreApplication::processEvents();
        if (marked.isEmpty() || marked.last() != tabs->currentIndex())
            marked << tabs->currentIndex();
    }
    ASSERT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(tabs->currentIndex(), tabs->count() - 1) << "the end of the list is the last group's";
    // On the way down the mark only moves on, one group at a time or more, never back.
    for (int i = 1; i < marked.size(); ++i)
        EXPECT_GT(marked[i], marked[i - 1]);
    // The marked tab stands in the tab bar's view.
    EXPECT_TRUE(tabs->rect().contains(tabs->tabRect(tabs->currentIndex()).center()));
}
