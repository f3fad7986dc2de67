// The app bar's actions as a narrow and a wide window show them: the bar folds what has no room
// into 更多 and brings it back when there is room, but never shows a button its page withdrew,
// never fights a page that shows its buttons again and again, and keeps a saved bill's state tag
// and a part of its title readable beside the actions.
#include "common/widget_test.h"
#include "widgets/page.h"

#include <QToolButton>

namespace {

// Counts the times a widget was put on the screen.
class ShowCounter : public QObject
{
public:
    int shows = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            ++shows;
        return false;
    }
};

} // namespace

class AppBarTest : public WidgetTest
{
protected:
    Page *page = nullptr;
    QList<QToolButton *> buttons;

    void SetUp() override
    {
        WidgetTest::SetUp();
        layout->setContentsMargins(0, 0, 0, 0);
        page = add(new Page);
        page->setTitle(QStringLiteral("销售出库单"));
        for (const char *text : {"编辑", "审核", "删除", "作废", "复制到", "新增"})
            buttons << page->appBar()->addTextAction(QString::fromUtf8(text), QStringLiteral("action_%1").arg(buttons.size()));
    }
    void resizeTo(int width)
    {
        window->resize(width, 300);
        settle();
    }
    static void settle()
    {
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
            QTest::qWait(5);
        }
    }
    QToolButton *overflow() const { return page->appBar()->findChild<QToolButton *>(QStringLiteral("appBarOverflow")); }
    // The texts of 更多's menu (none while it is not shown).
    QStringList folded() const
    {
        QStringList out;
        if (overflow() && overflow()->isVisible())
            for (QAction *a : overflow()->menu()->actions())
                out << a->text();
        return out;
    }
    // Every shown action and the tag lie wholly inside the bar.
    void expectAllInside() const
    {
        const QRect bar = page->appBar()->rect();
        for (QWidget *w : page->appBar()->findChildren<QWidget *>()) {
            if (w->isVisible() && w->parentWidget() == page->appBar()) {
                EXPECT_TRUE(bar.contains(w->geometry())) << w->objectName().toStdString() << " leaves the bar";
            }
        }
    }
};

TEST_F(AppBarTest, AButtonThePageWithdrewWhileFoldedStaysWithdrawn)
{
    show();
    resizeTo(300);
    ASSERT_FALSE(buttons[0]->isVisible()) << "编辑 folds first on a narrow bar";
    ASSERT_TRUE(folded().contains(QStringLiteral("编辑")));
    // The page withdraws two buttons, one folded and one in the row.
    buttons[0]->hide();
    buttons[5]->hide();
    settle();
    EXPECT_FALSE(folded().contains(QStringLiteral("编辑"))) << "更多 offers a withdrawn button";
    resizeTo(1400);
    EXPECT_FALSE(buttons[0]->isVisible()) << "the room brought back a button the page withdrew";
    EXPECT_FALSE(buttons[5]->isVisible());
    for (int i = 1; i < 5; ++i)
        EXPECT_TRUE(buttons[i]->isVisible()) << buttons[i]->text().toStdString();
    EXPECT_TRUE(folded().isEmpty());
    // Given back by the page, it is offered where there is room for it.
    buttons[0]->show();
    settle();
    EXPECT_TRUE(buttons[0]->isVisible());
    EXPECT_LT(buttons[0]->x(), buttons[1]->x()) << "it returns to its place in the row";
}

TEST_F(AppBarTest, APageShowingItsButtonOnEveryResizeDoesNotFightTheFolding)
{
    // As a list shows its 新增 on every resize and state change.
    QToolButton *add = buttons[0];
    ShowCounter counter;
    add->installEventFilter(&counter);
    show();
    resizeTo(300);
    ASSERT_FALSE(add->isVisible());
    counter.shows = 0;
    for (int width : {310, 320, 300, 290, 305}) {
        window->resize(width, 300);
        add->setVisible(true);
        settle();
    }
    EXPECT_EQ(counter.shows, 0) << "the button flickered onto the narrow bar";
    EXPECT_FALSE(add->isVisible());
    EXPECT_TRUE(folded().contains(QStringLiteral("编辑")));
    resizeTo(1400);
    EXPECT_TRUE(add->isVisible());
}

TEST_F(AppBarTest, TheStateTagAndAPartOfTheTitleKeepTheirRoomAt420)
{
    show();
    page->appBar()->setTag(QStringLiteral("已审核"), Qt::darkGreen);
    resizeTo(420);
    QLabel *title = page->appBar()->findChild<QLabel *>(QStringLiteral("appBarTitle"));
    QLabel *tag = page->appBar()->tag();
    ASSERT_TRUE(title && tag);
    EXPECT_TRUE(tag->isVisible());
    EXPECT_GE(tag->width(), tag->sizeHint().width()) << "the tag is cut";
    EXPECT_GE(title->width(), std::min(title->sizeHint().width(), 96)) << "the title is squeezed to a sliver";
    EXPECT_LE(page->appBar()->minimumSizeHint().width(), 420);
    expectAllInside();
    EXPECT_FALSE(folded().isEmpty());
    testsupport::saveScreenshot(window, QStringLiteral("app_bar_tag_420"));
}
