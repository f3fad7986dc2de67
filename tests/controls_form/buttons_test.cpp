// Buttons, tags, the pop-up menu and the row actions.
#include "common/recording_ui.h"
#include "common/widget_test.h"
#include "utils/theme/color_util.h"
#include "utils/list/slidable_action_desc.h"
#include "widgets/controls/buttons.h"
#include "widgets/controls/control_support.h"
#include "widgets/controls/popup_menu_button_ex.h"
#include "widgets/controls/slidable_action.h"

#include <QEnterEvent>

namespace {

using ButtonsTest = WidgetTest;

// Builds tags, buttons, a swiper, pop-up menus and row actions, drives them with synthetic mouse
// and key events, and checks the resulting state, geometry or pixels. Handlers write into local
// counters and string lists captured by reference, so the totals tell which control fired. Widget
// tests add their controls first and call show() afterwards, because sizes, positions and
// visibility are settled only once the window is laid out. The preset tests need no window: they
// resolve a description against an environment whose colour and handlers come from the test.
TEST_F(ButtonsTest, TagDefaultsAndOutlinedTag)
{
    TagWidget *tag = add(WidgetUtil::tagWidget(QStringLiteral("管理员")));
    TagOptions outlined;
    outlined.filled = false;
    outlined.color = QColor(Qt::red);
    TagWidget *border = add(WidgetUtil::tagWidget(QStringLiteral("未绑定邮箱"), outlined));
    TagOptions noColour;
    noColour.filled = false;
    TagWidget *grey = add(WidgetUtil::tagWidget(QStringLiteral("当前使用"), noColour));
    show();
    EXPECT_EQ(tag->fillColor(), QColor(0x21, 0x96, 0xF3));
    // Alpha 179 of 255 is about 70 percent, so the white text lets a little of the blue fill
    // through.
    EXPECT_EQ(tag->textColor(), QColor(255, 255, 255, 179));
    EXPECT_EQ(tag->options().fontSize, 8);
    EXPECT_EQ(tag->options().margin, QMargins(5, 0, 0, 0));
    EXPECT_EQ(border->fillColor(), QColor(Qt::transparent));
    EXPECT_EQ(border->borderColor(), QColor(Qt::red));
    // Neither filled nor given a colour, so the border falls back to grey and not to the blue of
    // the default filled tag.
    EXPECT_EQ(grey->borderColor(), QColor(0x9E, 0x9E, 0x9E));
    // What is drawn: the fill inside the filled tag, the page through the outlined one.
    const QImage filled = tag->grab().toImage();
    // The coordinates come from the image and not from the widget, because a grab on a
    // high-density screen has more pixels than the widget's logical size. rgb() reports both
    // colours as opaque, so only the colour channels are compared.
    EXPECT_EQ(filled.pixelColor(filled.width() - 3, filled.height() / 2).rgb(), QColor(0x21, 0x96, 0xF3).rgb());
}

TEST_F(ButtonsTest, TagAndStoppedMarkTaps)
{
    int taps = 0;
    TagOptions o;
    o.onTap = [&taps] { ++taps; };
    TagWidget *tag = add(WidgetUtil::tagWidget(QStringLiteral("还有未收款"), o));
    TagWidget *stopped = add(WidgetUtil::stoppedWidget());
    show();
    click(tag);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(stopped->text(), QStringLiteral("未启用"));
    EXPECT_EQ(stopped->fillColor(), QColor(0x9E, 0x9E, 0x9E));
    click(stopped); // inert
}

TEST_F(ButtonsTest, IconTextButtonIsDisabledWithoutAnAction)
{
    int taps = 0;
    WidgetUtil::IconTextButtonOptions withTap;
    withTap.iconData = QStringLiteral("print");
    // The handlers add 1, 10 and 100, so the sum names the buttons that fired: print and scan give
    // 11, the disabled preview adds nothing, and share then brings it to 111.
    withTap.onTap = [&taps] { ++taps; };
    auto *print = add(WidgetUtil::iconTextButton(QStringLiteral("打印小票"), withTap));
    auto *preview = add(WidgetUtil::iconTextButton(QStringLiteral("预览小票")));
    WidgetUtil::IconTextButtonOptions withView;
    // Made without a parent; the button takes the view over, which the parentWidget() check below
    // confirms.
    withView.icon = new QLabel(QStringLiteral("★"));
    withView.onTap = [&taps] { taps += 100; };
    auto *share = add(WidgetUtil::iconTextButton(QStringLiteral("分享"), withView));
    auto *scan = add(WidgetUtil::iconMiniTextButton(QStringLiteral("qr_code_scanner"), [&taps] { taps += 10; },
                                                    QStringLiteral("扫一扫"), std::nullopt, 7));
    show();
    EXPECT_TRUE(print->isEnabled());
    EXPECT_FALSE(preview->isEnabled());
    click(print);
    click(preview);
    click(scan);
    EXPECT_EQ(taps, 11);
    click(share);
    EXPECT_EQ(taps, 111) << "a click on the icon view reaches the button";
    EXPECT_EQ(withView.icon->parentWidget(), share);
    EXPECT_LT(withView.icon->geometry().right(), share->width() / 2) << "the view stands in front of the text";
    EXPECT_EQ(scan->text(), QStringLiteral("扫一扫"));
}

TEST_F(ButtonsTest, SwiperPagesHoldEqualColumnsAndWrapAround)
{
    QStringList tapped;
    // Page 0 mixes an item with an action, one without, and one whose value is null. Page 1 holds
    // a single item, so the pages also differ in their number of columns.
    QList<QList<SwiperButtonItem>> pages = {
        {{QStringLiteral("今日销售"), QStringLiteral("1,200"), [&tapped] { tapped << QStringLiteral("sale"); }},
         {QStringLiteral("今日退货"), QStringLiteral("0"), {}},
         {QStringLiteral("欠款"), QString(), {}}},
        {{QStringLiteral("本月"), QStringLiteral("9"), {}}},
    };
    SwiperRowButtons *swiper = add(WidgetUtil::defaultSwiperRowButtons(pages));
    show();
    ASSERT_EQ(swiper->pageCount(), 2);
    // findChildren() returns siblings in the order they were added, which is why index 0 can be
    // taken for the sales item and index 2 for the one without a value.
    const auto buttons = swiper->page(0)->findChildren<VTitleValueButton *>();
    ASSERT_EQ(buttons.size(), 3);
    // One pixel of tolerance, because a width that three does not divide leaves a remainder to be
    // spread over the columns.
    EXPECT_NEAR(buttons[0]->width(), buttons[1]->width(), 1);
    EXPECT_NEAR(buttons[1]->width(), buttons[2]->width(), 1);
    EXPECT_EQ(buttons[2]->value(), QString());
    click(buttons[0]);
    EXPECT_EQ(tapped, QStringList{QStringLiteral("sale")});
    swiper->setCurrentPage(swiper->currentPage() + 1);
    EXPECT_EQ(swiper->currentPage(), 1);
    // currentPage() is 1 by now, so this asks for page 2 of a swiper with pages 0 and 1; the index
    // comes back as 0.
    swiper->setCurrentPage(swiper->currentPage() + 1);
    EXPECT_EQ(swiper->currentPage(), 0) << "wraps around";
}

TEST_F(ButtonsTest, PopupMenuRowRunsItsActionAndCloses)
{
    QStringList ran;
    // The first row has an icon and the second has none. The text offset checks below depend on
    // this difference, so keep it when changing the rows.
    QList<PopupMenuButtonExItemModel> items = {
        {QStringLiteral("print"), QStringLiteral("打印"), [&ran] { ran << QStringLiteral("print"); }},
        {QString(), QStringLiteral("复制单据"), [&ran] { ran << QStringLiteral("copy"); }},
    };
    PopupMenuButtonExOptions plain;
    plain.icon = QStringLiteral("more_vert");
    auto *button = add(new PopupMenuButtonEx(items, plain));
    PopupMenuButtonExOptions aligned = plain;
    // Gives the rows the same room ahead of their text, so the row without an icon starts at the
    // same offset as the row with one.
    aligned.showCheckSpace = true;
    aligned.backgroundColor = QColor(0xFF4C4C4C);
    aligned.color = QColor(Qt::white);
    auto *alignedButton = add(new PopupMenuButtonEx(items, aligned));
    show();

    click(button);
    PopupMenuEx *menu = button->menu();
    // ASSERT and not EXPECT, since the following lines dereference the menu.
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isVisible());
    ASSERT_EQ(menu->rows().size(), 2);
    EXPECT_EQ(menu->rows()[1]->text(), QStringLiteral("复制单据"));
    EXPECT_NE(menu->rows()[0]->textOffset(), menu->rows()[1]->textOffset()) << "without check space texts do not line up";
    click(menu->rows()[1]);
    // Lets work queued by the tap run before the results are read. The local menu pointer is not
    // to be used after this; ask the button again.
    QApplication::processEvents();
    EXPECT_EQ(ran, QStringList{QStringLiteral("copy")});
    EXPECT_EQ(button->menu(), nullptr) << "closed (and gone) after the tap";

    // Opens the menu without a click and returns it, so the keys below can be sent straight to it.
    PopupMenuEx *dark = alignedButton->showMenu();
    EXPECT_EQ(dark->rows()[0]->textOffset(), dark->rows()[1]->textOffset());
    // The keyboard: Down then Enter takes the second row.
    QTest::keyClick(dark, Qt::Key_Down);
    QTest::keyClick(dark, Qt::Key_Return);
    QApplication::processEvents();
    // Both buttons were built from the same items, so the second menu logs into the same list. The
    // parentheses keep the macro from splitting its arguments at the comma inside the braces.
    EXPECT_EQ(ran, (QStringList{QStringLiteral("copy"), QStringLiteral("copy")}));
}

TEST_F(ButtonsTest, PopupMenuOpensBelowItsButtonWithRoom)
{
    PopupMenuButtonExOptions o;
    o.icon = QStringLiteral("more_vert");
    auto *button = add(new PopupMenuButtonEx({{QString(), QStringLiteral("使用说明"), {}}}, o));
    // The stretch takes the spare height, which keeps the button at the top and leaves room under
    // it. Without it the layout could centre the button or stretch it over the window.
    layout->addStretch(1);
    show();
    PopupMenuEx *menu = button->showMenu();
    EXPECT_TRUE(menu->opensBelow());
    // A menu is placed in screen coordinates, hence mapToGlobal(). The 5 pixels let it overlap the
    // lower edge of the button a little.
    EXPECT_GE(menu->geometry().top(), button->mapToGlobal(QPoint(0, button->height())).y() - 5);
    QTest::keyClick(menu, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(button->menu(), nullptr);

    // A click beside the open menu closes it.
    menu = button->showMenu();
    // The point lies 40 pixels past the menu's right and bottom edges, yet the event goes to the
    // menu itself, the way an open Qt popup receives presses made outside it.
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, QPoint(menu->width() + 40, menu->height() + 40));
    QApplication::processEvents();
    EXPECT_EQ(button->menu(), nullptr);
}

// ---------------------------------------------------------------- row actions

struct PresetCase {
    // The table holds plain literals that the loop converts: type and icon as Latin-1, label as
    // UTF-8 because it contains Chinese text.
    const char *type;
    SlidableBuilder builder;
    const char *label;
    const char *icon;
    // Compared with rgba(), so the alpha byte counts too and has to be FF for an opaque colour.
    QRgb background;
};

// A type the chosen builder does not know is not an error: label and icon come back empty and the
// background is the environment's primary colour.
TEST(SlidableActionPresets, LabelsIconsAndColoursByType)
{
    SlidableActionEnv env;
    // No preset in the table has this colour, so finding it in a result proves the fallback.
    // QColor ignores the alpha byte of a QRgb and is opaque, which is why rgba() gives 0xFF123456
    // again.
    env.primary = QColor(0xFF123456);
    const PresetCase cases[] = {
        {"detail", SlidableBuilder::Common, "详情", "library_books", 0xFF009688},
        {"tel", SlidableBuilder::Common, "电话", "phone", 0xFF4CAF50},
        {"email", SlidableBuilder::Common, "邮件", "email", 0xFF607D8B},
        {"delete", SlidableBuilder::Common, "删除", "delete", 0xFFF44336},
        {"audit", SlidableBuilder::My, "审核", "check_circle_outline", 0xFF4CAF50},
        {"finish", SlidableBuilder::My, "完成", "check_circle_outline", 0xFF4CAF50},
        // "audit" is a preset of MySlidableAction only.
        {"audit", SlidableBuilder::Common, "", "", 0xFF123456},
        {"custom", SlidableBuilder::Common, "", "", 0xFF123456},
    };
    for (const PresetCase &c : cases) {
        // Only the type is set on a fresh description, so whatever else the result holds comes
        // from the preset or the environment.
        SlidableActionDesc desc;
        desc.type = QString::fromLatin1(c.type);
        const ResolvedSlidableAction r = resolveSlidableAction(desc, c.builder, env);
        EXPECT_EQ(r.label, QString::fromUtf8(c.label)) << c.type;
        EXPECT_EQ(r.icon, QString::fromLatin1(c.icon)) << c.type;
        EXPECT_EQ(r.background.rgba(), c.background) << c.type;
        EXPECT_EQ(r.foreground, QColor(Qt::white)) << c.type;
    }
}

TEST(SlidableActionPresets, GivenValuesReplaceThePreset)
{
    SlidableActionEnv env;
    env.primary = QColor(0xFF123456);
    SlidableActionDesc desc;
    desc.type = QStringLiteral("custom");
    desc.label = QStringLiteral("收款");
    desc.icon = QStringLiteral("list");
    desc.backgroundColor = QColor(Qt::green);
    desc.hideLabel = true;
    const auto mine = resolveSlidableAction(desc, SlidableBuilder::My, env);
    EXPECT_EQ(mine.label, QStringLiteral("收款"));
    EXPECT_EQ(mine.icon, QStringLiteral("list"));
    EXPECT_EQ(mine.background, QColor(Qt::green));
    EXPECT_FALSE(mine.showLabel);
    EXPECT_TRUE(mine.showIcon);
    const auto common = resolveSlidableAction(desc, SlidableBuilder::Common, env);
    EXPECT_TRUE(common.showLabel) << "only MySlidableAction hides its label";
    // An empty label counts as not given, so with the type changed to detail the preset's text
    // steps in.
    desc.label.clear();
    desc.type = QStringLiteral("detail");
    desc.backgroundColor.reset();
    EXPECT_EQ(resolveSlidableAction(desc, SlidableBuilder::Common, env).label, QStringLiteral("详情"));
}

// The environment's handlers only record, so no dialler or mail program is started. With the
// Common builder a tel action ignores onPressed and works from params; with My a given onPressed
// runs, and the built-in behaviour serves when there is none.
TEST(SlidableActionPresets, TelAndEmailTaps)
{
    QStringList opened, errors;
    SlidableActionEnv env;
    env.openUrl = [&opened](const QString &u) { opened << u; };
    env.showError = [&errors](const QString &e) { errors << e; };
    int given = 0;
    SlidableActionDesc tel;
    tel.type = QStringLiteral("tel");
    tel.onPressed = [&given] { ++given; };

    // params is still empty here, so the tap reports an error and opens nothing. The description
    // is resolved again after each change, as the earlier result is not reused.
    resolveSlidableAction(tel, SlidableBuilder::Common, env).tap();
    EXPECT_EQ(given, 0) << "commonSlidableAction dials itself";
    EXPECT_EQ(errors, QStringList{QStringLiteral("没有配置联系电话")});
    tel.params = QStringLiteral("13800000000");
    resolveSlidableAction(tel, SlidableBuilder::Common, env).tap();
    EXPECT_EQ(opened, QStringList{QStringLiteral("tel:13800000000")});

    resolveSlidableAction(tel, SlidableBuilder::My, env).tap();
    EXPECT_EQ(given, 1) << "MySlidableAction runs the given action";
    SlidableActionDesc mail;
    mail.type = QStringLiteral("email");
    // This description has no onPressed, so the My builder uses the built-in mail action, which
    // reports the missing address. The phone message is still in errors, hence last().
    resolveSlidableAction(mail, SlidableBuilder::My, env).tap();
    EXPECT_EQ(errors.last(), QStringLiteral("没有配置电子邮箱"));
    mail.params = QStringLiteral("a@b.cn");
    resolveSlidableAction(mail, SlidableBuilder::Common, env).tap();
    EXPECT_EQ(opened.last(), QStringLiteral("mailto:a@b.cn"));
}

TEST_F(ButtonsTest, RowActionsShowOnHoverAndInTheContextMenu)
{
    QStringList ran;
    auto *content = new QLabel(QStringLiteral("客户 A001 张三"));
    content->setMinimumHeight(56);
    auto *detail = WidgetUtil::commonSlidableAction(QStringLiteral("detail"), {}, {}, std::nullopt,
                                                    [&ran] { ran << QStringLiteral("detail"); });
    SlidableActionDesc del;
    del.type = QStringLiteral("delete");
    del.onPressed = [&ran] { ran << QStringLiteral("delete"); };
    auto *row = add(new SlidableRow(content, {detail, new MySlidableAction(del)}));
    show();
    EXPECT_FALSE(detail->isVisible());
    // Hovering is imitated by sending the event directly, which does not depend on where the real
    // pointer is. The three points are the local, window and global positions.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(row, &enter);
    EXPECT_TRUE(row->actionsShown());
    EXPECT_TRUE(detail->isVisible());
    // detail is the first of two actions, so its right edge, mapped into the row, ends 64 pixels
    // before the row does and the delete action follows it.
    EXPECT_EQ(detail->mapTo(row, QPoint(detail->width(), 0)).x(), row->width() - 64) << "actions sit at the row's end";
    click(detail);
    EXPECT_EQ(ran, QStringList{QStringLiteral("detail")});
    EXPECT_FALSE(row->actionsShown()) << "a tap closes the actions";

    // The tap has closed the hover actions, so the context menu is tried as a separate way to the
    // same handlers.
    QMenu *menu = openContextMenu(row);
    ASSERT_NE(menu, nullptr);
    QStringList labels;
    for (QAction *a : menu->actions())
        labels << a->text();
    EXPECT_EQ(labels, (QStringList{QStringLiteral("详情"), QStringLiteral("删除")}));
    actionByText(menu, QStringLiteral("删除"))->trigger();
    // trigger() runs the action without a click on the menu, so the menu does not close by that
    // and is closed by hand.
    menu->close();
    EXPECT_EQ(ran.last(), QStringLiteral("delete"));
}

TEST_F(ButtonsTest, PageTelActionWithoutANumberSaysSo)
{
    // Has to exist before the tap, so that the message is recorded as a toast. Unlike the preset
    // tests, no environment is passed in here, so this covers the one a page gets.
    RecordingOverlay overlay;
    auto *tel = add(WidgetUtil::commonSlidableAction(QStringLiteral("tel")));
    show();
    EXPECT_EQ(tel->text(), QStringLiteral("电话"));
    click(tel);
    EXPECT_EQ(overlay.toasts(), QStringList{QStringLiteral("没有配置联系电话")});
}

TEST_F(ButtonsTest, ListBottomBarUsesTheSlightlyDarkerCardColour)
{
    QWidget *bar = add(WidgetUtil::listBottomBar(new QLabel(QStringLiteral("共12条记录"))));
    show();
    // Pixel (2, 2) lies inside the margins of 16 and 5 checked below, so it shows the bar's own
    // background and not the label.
    EXPECT_EQ(bar->grab().toImage().pixelColor(2, 2).rgb(), CommonColors::barBackgroundColor().rgb());
    EXPECT_EQ(bar->layout()->contentsMargins(), QMargins(16, 5, 16, 5));
}

} // namespace
