#pragma once
// A shown window to put the shared views in, with the application's look, and helpers to drive
// them as a person would.
#include "common/test_support.h"
#include "utils/theme/theme_util.h"
#include "widgets/theme_widgets.h"

#include <QApplication>
#include <QBuffer>
#include <QDeadlineTimer>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace viewstest {

// Spins the event loop until `done` holds or the time is up; returns whether it holds.
inline bool waitUntil(const std::function<bool()> &done, int timeoutMs = 5000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(5);
    }
    return true;
}

inline void click(QWidget *w, QPoint at = QPoint())
{
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at.isNull() ? w->rect().center() : at);
}

// PNG bytes of a w x h picture in one colour.
inline QByteArray pngOf(int w, int h, const QColor &color)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

inline QColor colorAt(QWidget *w, QPoint p)
{
    const QImage shot = w->grab().toImage();
    const qreal dpr = shot.devicePixelRatio();
    return QColor(shot.pixel(int(p.x() * dpr), int(p.y() * dpr)));
}

} // namespace viewstest

class ViewsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ThemeWidgets::applyTheme(ThemeUtil::currentThemeData()); }

    void SetUp() override
    {
        window = new QWidget;
        window->setObjectName(QStringLiteral("testWindow"));
        layout = new QVBoxLayout(window);
        window->resize(480, 360);
    }
    void TearDown() override
    {
        delete window;
        QApplication::processEvents();
    }

    template <class W>
    W *add(W *w)
    {
        layout->addWidget(w);
        return w;
    }

    void show()
    {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        QApplication::setActiveWindow(window);
        QApplication::processEvents();
    }

    QWidget *window = nullptr;
    QVBoxLayout *layout = nullptr;
};
