// The theme's focus look, in the program's style sheet and fonts: each kind of control the
// program uses shows where the keyboard is when Tab reaches it, and a click shows no ring.
#include "common/focus_checks.h"
#include "theme/theme_test_support.h"

#include "utils/messages/message_util.h"
#include "widgets/controls/control_support.h"
#include "widgets/list/list_card.h"
#include "widgets/messages/dialog_sheet.h"
#include "widgets/messages/widget_overlay.h"
#include "widgets/theme_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// How much of the band along the inner edge of `w` (3 pixels deep, where the ring is drawn) the
// window shows in the ring's colour (0 none, 1 all). Read as it is drawn, without moving the
// focus: a sheet gives the keyboard back at once to the card it was taken from.
double ringShare(QWidget *w)
{
    QWidget *window = w->window();
    QCoreApplication::processEvents();
    const QImage shown = window->grab(QRect(w->mapTo(window, QPoint(0, 0)), w->size()) & window->rect()).toImage();
    const QRgb ring = ctl::primaryColor().rgb();
    return focuscheck::bandShare(shown.size(), 3, [&](int x, int y) { return focuscheck::contrast(shown.pixel(x, y), ring) < 1.5; });
}

class FocusLookTest : public ThemeStateTest
{
protected:
    void SetUp() override
    {
        ThemeStateTest::SetUp();
        ThemeWidgets::install();
        window.resize(420, 520);
    }
    void show()
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    QWidget window;
};

TEST_F(FocusLookTest, EachKindOfControlShowsTheKeyboardsFocusAndAClickShowsNoRing)
{
    auto *column = new QVBoxLayout(&window);
    auto *flat = new QPushButton(QStringLiteral("条码输入"), &window);
    flat->setFlat(true);
    auto *styled = new QPushButton(QStringLiteral("请选择"), &window);
    styled->setFlat(true);
    styled->setStyleSheet(QStringLiteral("text-align: left; padding: 4px;"));
    auto *tool = new QToolButton(&window);
    tool->setText(QStringLiteral("取消"));
    tool->setAutoRaise(true);
    tool->setFocusPolicy(Qt::StrongFocus);
    auto *readOnly = new QLineEdit(QStringLiteral("VIP0001"), &window);
    readOnly->setReadOnly(true);
    auto *typed = new QLineEdit(&window);
    auto *check = new QCheckBox(QStringLiteral("尺码横排"), &window);
    auto *table = new QTableView(&window);
    table->setModel(new QStandardItemModel(0, 3, table));
    auto *card = new ListCard(0, new QLabel(QStringLiteral("杭州衣尚服饰店")), false, &window);
    card->setMinimumHeight(48);
    struct Stop {
        const char *what;
        QWidget *w;
    } stops[] = {
        {"a flat button (a tool tab)", flat},
        {"a flat button with a style of its own (a header field)", styled},
        {"an app bar's tool button", tool},
        {"a field that cannot be typed into", readOnly},
        {"a field being typed into (its underline)", typed},
        {"a check box", check},
        {"an empty grid", table},
        {"a list card (its border)", card},
    };
    for (const Stop &s : stops)
        column->addWidget(s.w);
    show();
    flat->setFocus(Qt::TabFocusReason);
    for (const Stop &s : stops) {
        SCOPED_TRACE(s.what);
        if (s.w != flat) {
            ASSERT_EQ(focuscheck::press(&window, Qt::Key_Tab), s.w) << focuscheck::describe(QApplication::focusWidget()).toStdString();
        }
        EXPECT_TRUE(focuscheck::focusShows(s.w)) << "the focus is not seen";
    }
    testsupport::saveScreenshot(&window, QStringLiteral("focus_look_card"));

    // A click gives the focus without a look; Tab from there shows it again.
    QTest::mouseClick(flat, Qt::LeftButton);
    ASSERT_TRUE(flat->hasFocus());
    EXPECT_FALSE(focuscheck::focusShows(flat, 3, Qt::MouseFocusReason));
    EXPECT_EQ(focuscheck::press(&window, Qt::Key_Tab), styled);
    EXPECT_TRUE(focuscheck::focusShows(styled));
}

// The ring stands out on what it is drawn on: on a plain control in the primary colour, on a
// primary button (选好了, 确认: filled by a style sheet of its own) in colours that part it from
// its fill and from the page.
TEST_F(FocusLookTest, TheRingStandsOutOnAPrimaryButtonAsOnAPlainOne)
{
    auto *column = new QVBoxLayout(&window);
    const QString primary = QStringLiteral("background:%1;color:%2;border:none;border-radius:4px;padding:6px 20px;")
                                .arg(ctl::css(ctl::primaryColor()), ctl::css(ctl::onPrimaryColor()));
    auto *plain = new QPushButton(QStringLiteral("取消"), &window);
    plain->setFlat(true);
    auto *filled = new QPushButton(QStringLiteral("选好了"), &window);
    filled->setStyleSheet(QStringLiteral("QPushButton{%1}").arg(primary));
    auto *tool = new QToolButton(&window);
    tool->setText(QStringLiteral("确认"));
    tool->setFocusPolicy(Qt::StrongFocus);
    tool->setStyleSheet(QStringLiteral("QToolButton{%1}").arg(primary));
    struct Case {
        const char *what;
        QWidget *w;
    } cases[] = {
        {"a flat button", plain},
        {"a push button filled with the primary colour", filled},
        {"a tool button filled with the primary colour", tool},
    };
    for (const Case &c : cases)
        column->addWidget(c.w);
    column->addStretch(1);
    show();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.w->setFocus(Qt::TabFocusReason);
        EXPECT_GT(focuscheck::focusStandsOut(c.w), 0.5) << "the ring is not seen";
    }
    filled->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    testsupport::saveScreenshot(&window, QStringLiteral("focus_look_primary"));
}

// The ring follows its control where it goes and goes with it.
TEST_F(FocusLookTest, TheRingStaysOnItsControlWhenItMovesAndLeavesWithIt)
{
    auto *a = new QPushButton(QStringLiteral("保存"), &window);
    a->setFlat(true);
    a->setGeometry(10, 10, 80, 28);
    show();
    a->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    auto *ring = window.findChild<QWidget *>(QStringLiteral("focusRing"));
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->isVisible());
    EXPECT_EQ(ring->geometry(), a->geometry());
    a->setGeometry(100, 200, 120, 30);
    QCoreApplication::processEvents();
    EXPECT_EQ(ring->geometry(), QRect(100, 200, 120, 30));
    a->hide();
    QCoreApplication::processEvents();
    EXPECT_FALSE(ring->isVisible());
}

// What holds the keyboard for the window while it is covered is no control: the wait's mask
// (over the whole window) and a question's card that keeps the keyboard itself until a button
// of it is chosen show no ring round them; the button the keyboard comes back to, or goes on
// to, shows its own.
TEST_F(FocusLookTest, AWaitAndAQuestionsCardHoldingTheKeyboardShowNoRing)
{
    auto *column = new QVBoxLayout(&window);
    auto *save = new QPushButton(QStringLiteral("保存"), &window);
    save->setFlat(true);
    column->addWidget(save);
    column->addStretch(1);
    auto *overlay = new WidgetOverlay(&window);
    show();
    save->setFocus(Qt::TabFocusReason);
    EXPECT_GT(ringShare(save), 0.5) << "the ring this test looks for is not seen on a button";

    {
        // The wait shows on this window's mask, as on the program's.
        Overlay::install(overlay);
        const auto uninstall = qScopeGuard([] { Overlay::install(nullptr); });
        const LoadingScope saving(WaitKind::LocalWork(), "正在保存单据...");
        QWidget *mask = overlay->loadingWidget();
        ASSERT_TRUE(mask->hasFocus());
        EXPECT_LT(ringShare(mask), 0.05) << "a ring round the window over the wait";
        testsupport::saveScreenshot(&window, QStringLiteral("focus_look_wait"));
    }
    ASSERT_TRUE(save->hasFocus());
    EXPECT_GT(ringShare(save), 0.5) << "the button the keyboard came back to shows no ring";

    // A question of two buttons waits for a choice: its card holds the keyboard.
    DialogSheet::Setup setup;
    setup.title = QStringLiteral("提示");
    setup.okText = QStringLiteral("确定");
    setup.cancelText = QStringLiteral("取消");
    auto *sheet = new DialogSheet(&window, setup, dialogTextLabel(QStringLiteral("确定删除该单据吗？")));
    ASSERT_TRUE(testsupport::waitUntil([&] { return QApplication::focusWidget() == sheet->panel(); }))
        << focuscheck::describe(QApplication::focusWidget()).toStdString();
    EXPECT_LT(ringShare(sheet->panel()), 0.05) << "a ring round the card";
    testsupport::saveScreenshot(&window, QStringLiteral("focus_look_question"));
    QWidget *button = focuscheck::press(&window, Qt::Key_Tab);
    ASSERT_TRUE(button == sheet->okButton() || button == sheet->cancelButton()) << focuscheck::describe(button).toStdString();
    EXPECT_GT(ringShare(button), 0.5) << "the card's button shows no ring";
    sheet->finish();
}

} // namespace
