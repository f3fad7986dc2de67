// The fold panel, index badge, corner ribbon, overlay page, empty placeholder, logo block and
// server view, driven as a person would.
#include "common/recording_navigator.h"
#include "common/widget_test.h"
#include "widgets/page.h"
#include "widgets/views/auto_size_text.h"
#include "widgets/views/small_views.h"
#include "widgets/views/view_style.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>

namespace {
// These tests put each small view into the fixture's window with add(), call show(), then read
// geometry, colours and texts or send mouse clicks. Visibility and position are checked after
// show(), because Qt reports a child as visible only once its window is shown, and layouts settle
// sizes then. Views made without a parent and never added are deleted by the test that made them.
// Navigation is observed through a recorder, and the last test swaps the parser that DisplayView
// shares through a static setter.
QLabel *label(const QString &text)
{
    auto *l = new QLabel(text);
    l->setMinimumHeight(40);
    return l;
}
} // namespace

class SmallViewsTest : public WidgetTest
{
};

TEST_F(SmallViewsTest, FoldPanelHidesItsSecondPartWithTheArrow)
{
    int taps = 0;
    FoldWidget::Settings s;
    s.firstChild = label(QStringLiteral("本月销售"));
    s.secondChild = label(QStringLiteral("明细"));
    s.divideLine = true;
    s.unfolded = true;
    // Counts by reference, so the checks below can tell a click on the arrow from a click on the
    // content.
    s.onTap = [&] { ++taps; };
    auto *fold = add(new FoldWidget(s));
    show();
    EXPECT_TRUE(fold->secondChild()->isVisible());
    EXPECT_TRUE(fold->divider()->isVisible());
    EXPECT_EQ(fold->toggleButton()->toolTip(), QStringLiteral("折叠"));
    // The arrow sits at the top-right corner.
    EXPECT_EQ(fold->toggleButton()->geometry().topRight(), QPoint(fold->width() - 1, 0));

    uitest::click(fold->toggleButton());
    EXPECT_FALSE(fold->isUnfolded());
    EXPECT_FALSE(fold->secondChild()->isVisible());
    EXPECT_FALSE(fold->divider()->isVisible());
    EXPECT_EQ(fold->toggleButton()->toolTip(), QStringLiteral("展开"));
    // The arrow's click must stay with the arrow: folding the panel is not a tap on it.
    EXPECT_EQ(taps, 0);

    // The point (5, 5) is near the top left, away from the arrow in the top-right corner, so the
    // click lands on the content.
    uitest::click(fold->firstChild(), QPoint(5, 5));
    EXPECT_EQ(taps, 1);
    uitest::click(fold->toggleButton());
    EXPECT_TRUE(fold->secondChild()->isVisible());
}

TEST_F(SmallViewsTest, FoldPanelWithoutSecondPartShowsOnlyTheFirstAndTheLine)
{
    FoldWidget::Settings s;
    s.firstChild = label(QStringLiteral("概览"));
    s.divideLine = true;
    s.unfolded = true;
    s.iconSize = 24;
    auto *fold = add(new FoldWidget(s));
    // Default settings: no children, no line, folded. The checks below fix what each accessor then
    // gives.
    FoldWidget::Settings folded;
    auto *empty = add(new FoldWidget(folded));
    show();
    EXPECT_TRUE(fold->firstChild()->isVisible());
    EXPECT_TRUE(fold->divider()->isVisible());
    EXPECT_EQ(fold->toggleButton()->iconSize(), QSize(24, 24));
    // A first child exists even though none was set, while a divider that was not asked for is
    // null rather than hidden.
    EXPECT_NE(empty->firstChild(), nullptr);
    EXPECT_EQ(empty->divider(), nullptr);
    EXPECT_EQ(empty->toggleButton()->iconSize(), QSize(32, 32));
    EXPECT_EQ(empty->toggleButton()->toolTip(), QStringLiteral("展开"));
}

TEST_F(SmallViewsTest, IndexBadgeTakesTheSchemeColoursByDefault)
{
    IndexWidget::Settings s;
    // The index may be a number or a text such as "TOP1"; 3 is shown as "3", and an index left
    // unset gives an empty text.
    s.index = 3;
    auto *badge = add(new IndexWidget(s));
    IndexWidget::Settings own;
    own.index = "TOP1";
    own.bgColor = QColor(0xFF, 0x98, 0x00);
    own.textColor = Qt::white;
    own.width = 80;
    own.height = 30;
    auto *custom = add(new IndexWidget(own));
    IndexWidget::Settings none;
    auto *blank = add(new IndexWidget(none));
    show();
    EXPECT_EQ(badge->text(), QStringLiteral("3"));
    EXPECT_EQ(badge->size(), QSize(60, 24));
    // Only the background is thinned to 70 percent; the text keeps the scheme's full colour.
    EXPECT_EQ(badge->backgroundColor(), views::withOpacity(views::scheme().secondaryContainer, 0.7));
    EXPECT_EQ(badge->label()->style().color, views::scheme().onSecondaryContainer);
    EXPECT_EQ(badge->label()->style().minFontSize, 7);
    EXPECT_EQ(custom->size(), QSize(80, 30));
    EXPECT_EQ(custom->backgroundColor(), QColor(0xFF, 0x98, 0x00));
    EXPECT_EQ(custom->label()->style().color, QColor(Qt::white));
    EXPECT_EQ(blank->text(), QString());
    // 10 pixels of padding at each side for the text.
    EXPECT_EQ(badge->label()->geometry().left(), 10);
    // QRect::right() is left + width - 1, so in a badge 60 wide the text covers pixels 10 to 49,
    // which is 40 pixels.
    EXPECT_EQ(badge->label()->geometry().right(), 60 - 10 - 1);
}

TEST_F(SmallViewsTest, CornerRibbonCutsTheTopLeftCorner)
{
    auto *card = add(new QWidget);
    card->setMinimumSize(120, 80);
    // The card is the parent but has no layout, so the banner keeps its own position and size. No
    // colour given means the scheme's primary at 80 percent.
    auto *banner = new StackPositionedBanner(QStringLiteral("上新"), std::nullopt, card);
    auto *own = new StackPositionedBanner(QStringLiteral("补货"), QColor(Qt::blue), nullptr);
    show();
    EXPECT_EQ(banner->pos(), QPoint(0, 0));
    EXPECT_EQ(banner->size(), QSize(33, 33));
    // Without this attribute the 33 x 33 square would swallow clicks meant for the card below it.
    EXPECT_TRUE(banner->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(banner->ribbonColor(), views::withOpacity(views::scheme().primary, 0.8));
    EXPECT_EQ(own->ribbonColor(), QColor(Qt::blue));
    // Three samples run down the square's diagonal: (12, 12) hits the ribbon, while (2, 2) lies
    // outside it towards the corner and (30, 30) beyond it. The outer two must show the same card
    // colour, so the rest of the square is see-through.
    const QColor onRibbon = uitest::colorAt(card, QPoint(12, 12));
    EXPECT_NE(onRibbon, uitest::colorAt(card, QPoint(2, 2)));
    EXPECT_EQ(uitest::colorAt(card, QPoint(2, 2)), uitest::colorAt(card, QPoint(30, 30)));
    // It has no parent and was never added to the window, so nothing else deletes it.
    delete own;
}

TEST_F(SmallViewsTest, OverlayPageScrollsItsContentAndItsBackButtonLeaves)
{
    RecordingNavigator nav;
    auto *tall = new QWidget;
    tall->setFixedSize(300, 900);
    auto *overlay = add(new OverlayPage(tall, true, false));
    // With the two flags swapped the page has neither a scroll area nor a back button, and both
    // accessors return null.
    auto *fixed = new OverlayPage(label(QStringLiteral("固定")), false, true);
    window->resize(480, 360);
    show();
    ASSERT_NE(overlay->scrollArea(), nullptr);
    // The maximum is above 0 only when the content is taller than the viewport, here 900 pixels in
    // a window 360 high.
    EXPECT_GT(overlay->scrollArea()->verticalScrollBar()->maximum(), 0);
    // Top centred.
    EXPECT_EQ(tall->mapTo(overlay->scrollArea()->widget(), QPoint(0, 0)).y(), 0);
    // The tolerance of 1 covers the integer division: a viewport 461 wide gives 161 / 2 = 80,
    // where the exact middle is 80.5.
    EXPECT_NEAR(tall->mapTo(overlay->scrollArea()->widget(), QPoint(0, 0)).x(),
                (overlay->scrollArea()->viewport()->width() - 300) / 2, 1);
    ASSERT_NE(overlay->backButton(), nullptr);
    EXPECT_EQ(overlay->backButton()->pos(), QPoint(12, 12));
    EXPECT_EQ(fixed->scrollArea(), nullptr);
    EXPECT_EQ(fixed->backButton(), nullptr);

    uitest::click(overlay->backButton());
    // This overlay is not inside a Page, so its button goes straight to the navigator.
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].kind, QStringLiteral("pop"));

    // Inside a page the back button asks the page to close (the page may refuse).
    Page page;
    auto *inPage = new OverlayPage(label(QStringLiteral("登录")), true, true);
    page.bodyLayout()->addWidget(inPage);
    page.show();
    // The spy has to be connected before the click, as it counts only signals sent after that.
    QSignalSpy back(&page, &Page::backRequested);
    uitest::click(inPage->backButton());
    EXPECT_EQ(back.count(), 1);
    // Still the one pop from before: inside a Page the signal takes the place of the navigator
    // call.
    EXPECT_EQ(nav.calls().size(), 1u);
    delete fixed;
}

TEST_F(SmallViewsTest, EmptyPlaceholderAndLogoBlock)
{
    auto *empty = add(new EmptyWidget);
    auto *logo = add(new LogoTitle);
    show();
    EXPECT_EQ(empty->text(), QStringLiteral("暂无数据"));
    EXPECT_EQ(empty->layout()->contentsMargins(), QMargins(0, 200, 0, 200));
    EXPECT_EQ(empty->label()->palette().color(QPalette::WindowText), views::secondaryText());
    EXPECT_EQ(logo->titleLabel()->text(), QStringLiteral("岚曜账号"));
    EXPECT_EQ(logo->titleLabel()->font().pixelSize(), 18);
    EXPECT_TRUE(logo->titleLabel()->font().bold());
    EXPECT_EQ(logo->logoLabel()->size(), QSize(40, 40));
    // A null pixmap would mean that no logo image was loaded, which the label's size alone would
    // not reveal.
    EXPECT_FALSE(logo->logoLabel()->pixmap().isNull());
}

TEST_F(SmallViewsTest, ServerViewShowsWhatTheInterpreterBuildsElseAnEmptyBox)
{
    // Built before this test sets a parser, so even a valid "Text" description yields no content.
    auto *none = add(new DisplayView(Row::parse(R"({"widget": "Text", "text": "x"})")));
    EXPECT_EQ(none->content(), nullptr);
    QString seenAction;
    DisplayView::setParser([&](const Row &data, const viewtree::ActionMap &action) -> QWidget * {
        // The view of the unknown kind gets no actions; without this check begin() would be
        // dereferenced on an empty map.
        if (!action.empty())
            seenAction = action.begin()->first;
        if (rowText(data, "widget") != QLatin1String("Text"))
            return nullptr;
        return new QLabel(rowText(data, "text"));
    });
    viewtree::ActionMap actions;
    actions[QStringLiteral("refresh")] = [](const Row &) {};
    auto *text = add(new DisplayView(Row::parse(R"({"widget": "Text", "text": "合计"})"), actions));
    auto *unknown = add(new DisplayView(Row::parse(R"({"widget": "NoSuchKind"})")));
    // The parser refers to the local seenAction, so it is taken out before the test ends. The
    // views keep their content, which shows that the parser had already run by this point.
    DisplayView::setParser({});
    show();
    ASSERT_NE(text->content(), nullptr);
    // The cast holds because the parser above returns a QLabel for the "Text" kind.
    EXPECT_EQ(static_cast<QLabel *>(text->content())->text(), QStringLiteral("合计"));
    EXPECT_EQ(seenAction, QStringLiteral("refresh"));
    EXPECT_EQ(unknown->content(), nullptr);
}
