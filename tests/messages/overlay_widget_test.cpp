// The loading indicator and toasts over a real window, driven through MessageUtil.
#include "common/test_support.h"
#include "utils/messages/message_util.h"
#include "widgets/messages/dialog_sheet.h"
#include "widgets/messages/widget_overlay.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <optional>
#include <gtest/gtest.h>

using testsupport::saveScreenshot;
using testsupport::spin;

namespace {

// The button and field are children of host, so Qt deletes them with it. host is a member of the
// fixture and outlives TearDown, so the installed overlay is cleared while the window still
// exists.
struct OverlayWidgetTest : ::testing::Test {
    QWidget host;
    QPushButton *button = nullptr;
    QLineEdit *field = nullptr;
    WidgetOverlay *overlay = nullptr;

    void SetUp() override
    {
        host.resize(640, 480);
        button = new QPushButton(QStringLiteral("保存"), &host);
        button->setGeometry(270, 220, 100, 40);
        field = new QLineEdit(&host);
        field->setGeometry(20, 20, 200, 30);
        overlay = new WidgetOverlay(&host);
        // From here on MessageUtil and LoadingScope act on this overlay, so the tests can drive it
        // without naming it.
        Overlay::install(overlay);
        host.show();
        host.activateWindow();
        // Keyboard focus belongs to the active window. Until host is active,
        // QApplication::focusWidget() can be null and the focus checks would mean nothing.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    }
    void TearDown() override { Overlay::install(nullptr); }
};

TEST_F(OverlayWidgetTest, LoadingCoversTheWindowAndTakesEveryClickAndKey)
{
    QSignalSpy clicked(button, &QPushButton::clicked);
    // Focus is placed before the loading appears, so that the check after the scope has a place
    // for it to return to.
    field->setFocus();
    {
        // The inner block ends the loading: the checks after it run once the scope's destructor
        // has let go.
        LoadingScope loading(WaitKind::LocalWork(), "正在保存单据...");
        ASSERT_TRUE(overlay->isLoadingVisible());
        EXPECT_EQ(overlay->loadingText(), QStringLiteral("正在保存单据..."));
        EXPECT_EQ(overlay->loadingWidget()->geometry(), host.rect());
        saveScreenshot(&host, QStringLiteral("overlay_loading"));
        // A click on the button goes to the mask, typing goes nowhere.
        QTest::mouseClick(overlay->loadingWidget(), Qt::LeftButton, {}, button->geometry().center());
        // The keys go to whichever widget holds the focus now. Sending them to field directly
        // would bypass the focus and put the text in regardless of the mask.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc"));
        EXPECT_EQ(clicked.count(), 0);
        EXPECT_EQ(field->text(), QString());
        // It follows the window's size.
        host.resize(700, 520);
        spin(10);
        EXPECT_EQ(overlay->loadingWidget()->geometry(), host.rect());
    }
    EXPECT_FALSE(overlay->isLoadingVisible());
    EXPECT_TRUE(field->hasFocus()) << "the focus returns to where it was";
    // The same spy now counts 1, which shows that the 0 under the mask did not come from a dead
    // connection.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
}

namespace {
// The widget's own mask shown bare, as no wait of the program can show it.
struct BareMask : Overlay {
    // Static, so no BareMask is ever made: the overlay to act on is passed in, and the base's
    // functions are reached through inheritance. No LoadingScope stands behind this mask, so each
    // show needs its own hide.
    static void show(Overlay &shown, const QString &text) { showLoadingOn(shown, text, QString(), {}); }
    static void hide(Overlay &shown) { hideLoadingOn(shown); }
};
} // namespace

TEST_F(OverlayWidgetTest, LoadingWithoutText)
{
    // (Every wait of the program has its words; the box stays whole without them.)
    BareMask::show(*overlay, QString());
    EXPECT_TRUE(overlay->isLoadingVisible());
    EXPECT_EQ(overlay->loadingText(), QString());
    saveScreenshot(&host, QStringLiteral("overlay_loading_no_text"));
    BareMask::hide(*overlay);
    EXPECT_FALSE(overlay->isLoadingVisible());
}

TEST_F(OverlayWidgetTest, ToastSitsAtTheCentreClosesOnClickAndAfterTwoSeconds)
{
    MessageUtil::showMessage(QStringLiteral("保存成功"));
    ASSERT_TRUE(overlay->isToastVisible());
    EXPECT_EQ(overlay->toastText(), QStringLiteral("保存成功"));
    // QRect::center() rounds to whole pixels (a 640 by 480 window gives 319, 239), so a difference
    // of 2 in total, x and y added, is allowed.
    const QPoint centre = overlay->toastWidget()->geometry().center();
    EXPECT_LE((centre - host.rect().center()).manhattanLength(), 2);
    saveScreenshot(&host, QStringLiteral("overlay_toast"));
    QTest::mouseClick(overlay->toastWidget(), Qt::LeftButton);
    EXPECT_FALSE(overlay->isToastVisible());

    MessageUtil::showToast(QStringLiteral("一个很长的错误信息，说明服务器没有接受这次保存，因为单据已经被其他人审核过了，请刷新后再试。"));
    EXPECT_LE(overlay->toastWidget()->width(), host.width());
    saveScreenshot(&host, QStringLiteral("overlay_toast_long"));
    // The toast is looked at 300 ms before its time is up and again 200 ms after it (-300 + 500).
    // Time spent on the screenshot comes out of the first margin.
    spin(WidgetOverlay::toastDurationMs - 300);
    EXPECT_TRUE(overlay->isToastVisible());
    spin(500);
    EXPECT_FALSE(overlay->isToastVisible());
}

TEST_F(OverlayWidgetTest, AToastIsAsWideAsItsTextUpToAReadingWidth)
{
    const QString shortText = QStringLiteral("服务器拒绝了这次请求，请检查邮件");
    const QString longText = QString(QStringLiteral("单据已经被其他人审核过了，请刷新后再试。")).repeated(6);
    struct Case {
        int windowWidth;
        QString text;
        bool oneLine;
    };
    // Both texts run at the same three widths, so a change in the line count comes from the text
    // and not from the window.
    const Case cases[] = {{420, shortText, true}, {900, shortText, true}, {1300, shortText, true},
                          {420, longText, false}, {900, longText, false}, {1300, longText, false}};
    for (const Case &c : cases) {
        host.resize(c.windowWidth, 600);
        spin(10);
        MessageUtil::showToast(c.text);
        const QWidget *toast = overlay->toastWidget();
        const QFontMetrics metrics(toast->font());
        // Two wrapped lines need at least twice the line spacing, so a lower content area can hold
        // only one.
        const bool oneLine = toast->contentsRect().height() < 2 * metrics.lineSpacing();
        SCOPED_TRACE(c.windowWidth);
        EXPECT_EQ(oneLine, c.oneLine) << "height " << toast->height();
        // The limit is the smaller of toastMaxWidth and four fifths of the window: 336 for 420,
        // 720 for 900, 1040 for 1300. Multiplying before dividing matters, as 4 / 5 alone is 0 in
        // integers.
        EXPECT_LE(toast->width(), std::min(WidgetOverlay::toastMaxWidth, c.windowWidth * 4 / 5));
        EXPECT_EQ(toast->geometry().center().x(), host.rect().center().x());
        if (!c.oneLine) {
            EXPECT_GE(toast->width(), std::min(WidgetOverlay::toastMaxWidth, c.windowWidth * 4 / 5) - 1)
                << "a long text uses the whole reading width before it wraps";
        }
        saveScreenshot(&host, QStringLiteral("overlay_toast_%1_%2").arg(c.oneLine ? "short" : "long").arg(c.windowWidth));
        // The overlay is shared by all passes, so the toast is closed before the next width is
        // tried.
        QTest::mouseClick(overlay->toastWidget(), Qt::LeftButton);
    }
}

TEST_F(OverlayWidgetTest, AToastDuringARunningCallShowsAboveTheMask)
{
    LoadingScope running(WaitKind::LocalWork(), "加载中");
    MessageUtil::showToast(QStringLiteral("列表加载失败"));
    EXPECT_TRUE(overlay->isLoadingVisible());
    EXPECT_TRUE(overlay->isToastVisible());
    // The toast lies above the mask and below the spinner, so both can be read.
    const QRect toast = overlay->toastWidget()->geometry();
    // childAt() gives the topmost visible child at a point, so this checks the stacking order and
    // not just that the toast is visible.
    EXPECT_EQ(host.childAt(toast.center()), overlay->toastWidget());
    EXPECT_GT(toast.top(), host.rect().center().y());
    EXPECT_EQ(toast.center().x(), host.rect().center().x());
    saveScreenshot(&host, QStringLiteral("overlay_toast_over_loading"));
}

// A toast while a question is open (a logout's countdown over "单据可能已保存…") stands clear of the
// question's card, whether the question opened before the toast or after it, so both can be read.
TEST_F(OverlayWidgetTest, AToastWhileAQuestionIsOpenStandsClearOfItsCard)
{
    const QString question = QString(QStringLiteral("单据可能已保存：保存请求已发给服务器，但没有收到它的回应。")).repeated(3);
    struct Case {
        int width;
        int height;
        bool toastFirst;
        bool withWait;
    };
    const Case cases[] = {{640, 480, false, false}, {640, 480, true, false}, {420, 800, false, true},
                          {1400, 900, true, true}, {420, 300, false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << (c.toastFirst ? " toast first" : " question first")
                                        << (c.withWait ? " over a wait" : ""));
        host.resize(c.width, c.height);
        spin(10);
        // An optional lets the wait start only in some cases and still last to the end of the
        // pass, beyond the if that starts it.
        std::optional<LoadingScope> wait;
        if (c.withWait)
            wait.emplace(WaitKind::LocalWork(), WaitText("正在保存单据…"));
        const QString toastText = QStringLiteral("账号在其他设备登录，26秒后退出");
        if (c.toastFirst)
            MessageUtil::showToast(toastText);
        DialogSheet::Setup setup;
        setup.title = QStringLiteral("提示信息");
        setup.okText = QStringLiteral("确定");
        auto *sheet = new DialogSheet(&host, setup, dialogTextLabel(question));
        // The event loop gets a turn so that the card can be laid out before a later toast is
        // placed beside it.
        spin(20);
        if (!c.toastFirst)
            MessageUtil::showToast(toastText);
        spin(20);
        ASSERT_TRUE(overlay->isToastVisible());
        const QRect toast = overlay->toastWidget()->geometry();
        // The panel's corner is mapped into host's coordinates, the ones the toast's geometry is
        // compared in.
        const QRect card(sheet->panel()->mapTo(&host, QPoint(0, 0)), sheet->panel()->size());
        EXPECT_TRUE(host.rect().contains(toast)) << "toast " << toast.top() << "+" << toast.height();
        // Room on either side, with a gap of 16, is enough to demand no overlap. For example, in a
        // window 300 high with a toast of 40 and a card from 30 to 269, below needs 269 + 16 + 40
        // = 325 and above leaves 30 - 16 - 40 = -26. Neither fits, so the toast must end at 299,
        // the window's last row.
        if (card.bottom() + 16 + toast.height() <= host.height() || card.top() - 16 - toast.height() >= 0)
            EXPECT_FALSE(toast.intersects(card)) << "toast at " << toast.top() << ", card " << card.top() << "–" << card.bottom();
        else
            EXPECT_EQ(toast.bottom(), host.rect().bottom()) << "no room beside the card: at the window's foot";
        EXPECT_EQ(host.childAt(toast.center()), overlay->toastWidget()) << "the toast is seen, not under the question's dimming";
        saveScreenshot(&host, QStringLiteral("overlay_toast_beside_question_%1x%2").arg(c.width).arg(c.height));
        QTest::mouseClick(overlay->toastWidget(), Qt::LeftButton);
        sheet->finish();
        // Pending deferred deletions are delivered now, so that a sheet deleted that way is gone
        // before the next case opens its own over the same host.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        spin(20);
    }
}

} // namespace
