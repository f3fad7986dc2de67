// The filter rows of lists with four header items or more, in the demo window at a phone's width and a
// tablet's: every item stands whole in the window (on a further line when the first is full),
// none is cut at an edge or hidden beyond it, the body starts under the last line, and Tab
// through the items scrolls nothing away.
#include "centre/app_centre_demo.h"
#include "common/focus_checks.h"

#include "widgets/list/list_grid.h"
#include "widgets/list/list_page.h"

#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include <algorithm>

using accounttest::waitUntil;
using focuscheck::describe;

namespace {

QString headerItemTexts(ListPage *list)
{
    QStringList out;
    for (QToolButton *b : list->headerItemButtons())
        out << b->text() + (b->isVisible() ? QString() : QStringLiteral("(hidden)"));
    return out.join(QLatin1Char('|'));
}

QRect placeInWindow(const QWidget *w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }

} // namespace

TEST_F(AppCentreDemoTest, ListFilterRowsShowEveryItemWholeAtAPhonesWidth)
{
    struct Case {
        const char *route;
        int width;
    };
    const Case cases[] = {
        {"/client_goods_list", 420},
        {"/client_customer_list", 420},
        {"/client_rpt_pf_receipt_detail_page", 420},
        {"/client_goods_list", 900},
        {"/client_customer_list", 900},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.route) + " at " + std::to_string(c.width));
        auto *list = qobject_cast<ListPage *>(openOnDemoRoad(QString::fromLatin1(c.route), c.width));
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(waitUntil([&] { return !list->state()->isLoading() && list->headerItemButtons().size() >= 4; }))
            << headerItemTexts(list).toStdString();
        // The list's answer brings the columns that let the rows show as a table: the page builds
        // the row again with 切换显示方式 in it, on its refresh a turn after the state has the rows,
        // and lays the new items out on a later turn still. The checks read the row once it holds
        // what the answer asks and stands (a row that never does fails here); the row shown before
        // the refresh is whole in sight too, and goes when it comes.
        ASSERT_TRUE(waitUntil([&] {
            const QList<QToolButton *> now = list->headerItemButtons();
            return (list->toggleButton() != nullptr) == list->state()->canToggleDisplay()
                   && std::all_of(now.begin(), now.end(), [](QToolButton *b) { return focuscheck::inSight(b); });
        })) << headerItemTexts(list).toStdString();
        QWidget *row = list->headerRow();
        ASSERT_NE(row, nullptr);
        const QList<QToolButton *> items = list->headerItemButtons();
        for (QToolButton *b : items) {
            const QRect at = placeInWindow(b);
            EXPECT_TRUE(focuscheck::inSight(b)) << b->text().toStdString() << " cut at " << at.x() << "+" << at.width();
            EXPECT_GE(at.left(), 0) << b->text().toStdString();
            EXPECT_LE(at.right(), app->width() - 1) << b->text().toStdString();
            EXPECT_TRUE(placeInWindow(row).contains(at)) << b->text().toStdString() << " stands outside its row";
            // The item's text is shown whole (no item narrower than it asks).
            EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
        }
        // No two items overlap, and the body starts under the row.
        for (qsizetype i = 1; i < items.size(); ++i)
            EXPECT_FALSE(placeInWindow(items[i - 1]).intersects(placeInWindow(items[i]))) << items[i]->text().toStdString();
        QWidget *body = list->shownBody() == ListPage::Body::Grid ? static_cast<QWidget *>(list->grid()) : list->cardsArea();
        if (list->shownBody() != ListPage::Body::Empty) {
            EXPECT_GE(placeInWindow(body).top(), placeInWindow(row).bottom());
        }
        // Tab through the items: each whole in sight when it has the keyboard, where it stood.
        QList<QRect> places;
        for (QToolButton *b : items)
            places << placeInWindow(b);
        items.first()->setFocus(Qt::TabFocusReason);
        for (qsizetype i = 1; i < items.size(); ++i) {
            QWidget *now = focuscheck::press(app.get(), Qt::Key_Tab);
            ASSERT_EQ(now, items[i]) << describe(now).toStdString();
            EXPECT_TRUE(focuscheck::inSight(now)) << items[i]->text().toStdString();
            EXPECT_EQ(placeInWindow(items[i]), places[i]) << "the row moved under the keyboard";
        }
        testsupport::saveScreenshot(app.get(), QStringLiteral("list_filter_rows_%1_%2").arg(QString::fromLatin1(c.route).mid(8)).arg(c.width));
    }
}
