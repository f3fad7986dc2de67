#pragma once
// Shared by the tests of controls and views: a shown, active window with the application's look
// to put widgets in, helpers to drive them as a person would, and the pieces of the galleries
// (titled sections laid out by window width, grabbed as PNG files under test-output).
#include "common/test_support.h"
#include "utils/theme/theme_util.h"
#include "widgets/controls/control_support.h"
#include "widgets/theme_widgets.h"

#include <QApplication>
#include <QBuffer>
#include <QContextMenuEvent>
#include <QDeadlineTimer>
#include <QFrame>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>

namespace uitest {

// Spins the event loop until `done` holds or the time is up; returns whether it holds.
inline bool waitUntil(const std::function<bool()> &done, int timeoutMs = 20000)
{
    QDeadlineTimer deadline(testsupport::waitLimit(timeoutMs));
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(5);
    }
    testsupport::settle();
    return true;
}

inline void click(QWidget *w, QPoint at = QPoint())
{
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at.isNull() ? w->rect().center() : at);
}

// Types text as a keyboard (or an input method, for characters no key gives) would.
inline void typeText(QWidget *w, const QString &text)
{
    for (QChar ch : text) {
        if (ch.unicode() < 128)
            QTest::keyClick(w, ch.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

// The context menu a right click on `w` opens (null when none opened).
inline QMenu *openContextMenu(QWidget *w)
{
    QContextMenuEvent ev(QContextMenuEvent::Mouse, w->rect().center(), w->mapToGlobal(w->rect().center()));
    QApplication::sendEvent(w, &ev);
    QApplication::processEvents();
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *m = qobject_cast<QMenu *>(top); m && m->isVisible())
            return m;
    return nullptr;
}

inline QAction *actionByText(QMenu *menu, const QString &text)
{
    for (QAction *a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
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

// ---- galleries ----

namespace gallery {

// Puts on the theme a gallery is drawn in; the light theme comes back with the scope.
struct ThemeScope {
    explicit ThemeScope(bool dark)
    {
        ThemeWidgets::install();
        testsupport::runTask(ThemeUtil::changeTheme(QStringLiteral("default"), dark));
    }
    ~ThemeScope() { testsupport::runTask(ThemeUtil::changeTheme(QStringLiteral("default"), false)); }
};

// "900_dark", the part of a gallery's file names that tells width and theme.
inline QString tag(int width, bool dark)
{
    return QStringLiteral("%1_%2").arg(width).arg(dark ? QStringLiteral("dark") : QStringLiteral("light"));
}

// A page in the theme's background with a grid of sections.
inline QGridLayout *page(QWidget *&page, int spacing)
{
    page = new QWidget;
    page->setObjectName(QStringLiteral("galleryPage"));
    page->setAutoFillBackground(true);
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, ctl::backgroundColor());
    page->setPalette(pal);
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setSpacing(spacing);
    return grid;
}

// A titled card around `body`.
inline QWidget *section(const QString &title, QWidget *body)
{
    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("gallerySection"));
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(12, 10, 12, 12);
    col->setSpacing(8);
    auto *t = new QLabel(title);
    QFont f = t->font();
    f.setPixelSize(15);
    f.setWeight(QFont::DemiBold);
    t->setFont(f);
    col->addWidget(t);
    col->addWidget(body);
    box->setStyleSheet(QStringLiteral("#gallerySection{background:%1;border:1px solid %2;border-radius:8px;}")
                           .arg(ctl::css(ctl::cardColor()), ctl::css(ctl::borderColor())));
    return box;
}

inline QWidget *column(std::initializer_list<QWidget *> widgets, int spacing = 8)
{
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(spacing);
    for (QWidget *c : widgets)
        col->addWidget(c);
    return w;
}

inline QWidget *row(std::initializer_list<QWidget *> widgets, int spacing = 8, Qt::Alignment align = {})
{
    auto *w = new QWidget;
    auto *r = new QHBoxLayout(w);
    r->setContentsMargins(0, 0, 0, 0);
    r->setSpacing(spacing);
    for (QWidget *c : widgets)
        r->addWidget(c, 0, align);
    r->addStretch(1);
    return w;
}

// Sections in one, two or three columns, as the window's width allows.
inline void arrange(QGridLayout *grid, const QList<QWidget *> &sections, int width)
{
    const int columns = width >= 1200 ? 3 : width >= 720 ? 2 : 1;
    for (int i = 0; i < sections.size(); ++i)
        grid->addWidget(sections[i], i / columns, i % columns, Qt::AlignTop);
    for (int c = 0; c < columns; ++c)
        grid->setColumnStretch(c, 1);
}

// Shows the page at width x height and saves it; the PNG's path.
inline QString grab(QWidget *page, int width, int height, const QString &name)
{
    page->resize(width, height);
    page->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(page));
    // The pointer rests on an empty spot, so no control shows its hover look.
    QTest::mouseMove(page, QPoint(width - 4, height - 4));
    QApplication::processEvents();
    QTest::qWait(20);
    return testsupport::saveScreenshot(page, name);
}

// A gallery page grabbed at its full height for the width.
inline QString grabAtWidth(QWidget *page, int width, const QString &name)
{
    page->resize(width, 400);
    page->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(page));
    const int h = page->heightForWidth(width) > 0 ? page->heightForWidth(width) : page->sizeHint().height();
    return grab(page, width, h, name);
}

} // namespace gallery
} // namespace uitest

// The window the widgets under test live in.
class WidgetTest : public ::testing::Test
{
protected:
    // The running application's look, as the root view puts it on at start-up.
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

    static void click(QWidget *w, QPoint at = QPoint()) { uitest::click(w, at); }
    static void typeText(QWidget *w, const QString &text) { uitest::typeText(w, text); }
    static QMenu *openContextMenu(QWidget *w) { return uitest::openContextMenu(w); }
    static QAction *actionByText(QMenu *menu, const QString &text) { return uitest::actionByText(menu, text); }

    QWidget *window = nullptr;
    QVBoxLayout *layout = nullptr;
};
