#pragma once
// The mask a wait stands on, as the program's window has it, for the tests that record what the
// logic shows (RecordingOverlay): what it shows is shown on a real mask too, over the page under
// test or, for logic tested without its view, over a window of its own, and a stop is made on it
// as a person makes it, a click on its 停止等待 or Esc where the keyboard is: a stop that no mask
// offers, or one that the mask would not take, cannot be made.
//
//   testsupport::WindowMask mask(overlay, page.get());   // after the page: it goes first
//   pressSave(page.get());
//   ASSERT_NO_FATAL_FAILURE(mask.clickStop());
#include "common/recording_ui.h"
#include "common/test_support.h"
#include "widgets/messages/widget_overlay.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace testsupport {

// The 停止等待 that `shown` offers now in sight; null while it offers none.
inline QAbstractButton *stopButtonOn(const WidgetOverlay &shown)
{
    QAbstractButton *stop = shown.isLoadingVisible() ? shown.loadingCancelButton() : nullptr;
    return stop && stop->isVisible() ? stop : nullptr;
}

// Once `shown` offers 停止等待 (within `ms`), a click on it.
inline void clickStopOn(const WidgetOverlay &shown, int ms = 30000)
{
    ASSERT_TRUE(waitUntil([&] { return stopButtonOn(shown) != nullptr; }, ms))
        << "no 停止等待 on the mask; it says: " << (shown.isLoadingVisible() ? shown.loadingText().toStdString() : std::string("(no wait)"));
    QAbstractButton *stop = stopButtonOn(shown);
    EXPECT_EQ(stop->text(), QStringLiteral("停止等待"));
    QTest::mouseClick(stop, Qt::LeftButton);
}

// Once `shown` offers 停止等待 (within `ms`), Esc where the keyboard is: the mask holds it.
inline void escOn(const WidgetOverlay &shown, int ms = 30000)
{
    ASSERT_TRUE(waitUntil([&] { return stopButtonOn(shown) != nullptr; }, ms))
        << "no 停止等待 on the mask; it says: " << (shown.isLoadingVisible() ? shown.loadingText().toStdString() : std::string("(no wait)"));
    QWidget *window = shown.loadingWidget()->window();
    // (Without a window manager an X display may never report the window active.)
    QApplication::setActiveWindow(window);
    ASSERT_NE(QApplication::focusWidget(), nullptr) << "the keyboard is nowhere";
    ASSERT_EQ(QApplication::focusWidget(), shown.loadingWidget()) << "the keyboard is not on the mask";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
}

class WindowMask
{
public:
    // Over `host` (the page under test, shown), or over a window of its own when none is given.
    explicit WindowMask(RecordingOverlay &recorder, QWidget *host = nullptr)
    {
        if (!host) {
            m_window = std::make_unique<QWidget>();
            m_window->resize(600, 500);
            m_window->show();
            QApplication::setActiveWindow(m_window.get());
            host = m_window.get();
        }
        m_shown = new WidgetOverlay(host);
        m_showing.emplace(recorder, *m_shown);
    }
    ~WindowMask()
    {
        m_showing.reset();
        delete m_shown.data();
    }
    WindowMask(const WindowMask &) = delete;
    WindowMask &operator=(const WindowMask &) = delete;

    const WidgetOverlay &shown() const { return *m_shown; }
    void clickStop(int ms = 30000) const { clickStopOn(*m_shown, ms); }
    void pressEsc(int ms = 30000) const { escOn(*m_shown, ms); }

private:
    std::unique_ptr<QWidget> m_window;
    QPointer<WidgetOverlay> m_shown;
    std::optional<RecordingOverlay::ShowingOn> m_showing;
};

} // namespace testsupport
