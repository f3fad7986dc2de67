#include "widgets/controls/control_support.h"

#include "utils/util.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QFontDatabase>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <cmath>

namespace ctl {

namespace {

QPalette pal() { return QApplication::palette(); }

int roundChannel(double v) { return int(std::lround(v)); }

} // namespace

QColor primaryColor() { return pal().color(QPalette::Highlight); }
QColor onPrimaryColor() { return pal().color(QPalette::HighlightedText); }
QColor surfaceColor() { return pal().color(QPalette::Base); }
QColor onSurfaceColor() { return pal().color(QPalette::Text); }
QColor backgroundColor() { return pal().color(QPalette::Window); }
QColor onBackgroundColor() { return pal().color(QPalette::WindowText); }
QColor cardColor() { return pal().color(QPalette::Base); }
QColor errorColor() { return isDarkTheme() ? QColor(0xFF, 0xB4, 0xAB) : QColor(0xBA, 0x1A, 0x1A); }

QColor disabledColor()
{
    // Black at 38 % in a light theme, white at 38 % in a dark one.
    return isDarkTheme() ? QColor(255, 255, 255, 97) : QColor(0, 0, 0, 97);
}

bool isDarkTheme() { return pal().color(QPalette::Window).lightness() < 128; }

QColor borderColor(double opacity)
{
    if (isDarkTheme()) {
        // Material grey darkened by 60.
        QColor c = darken(QColor(0x9E, 0x9E, 0x9E), 60);
        if (opacity >= 0)
            c.setAlphaF(float(opacity));
        return c;
    }
    // The divider colour at 0.2 unless told otherwise.
    return withOpacity(QColor(0, 0, 0), opacity >= 0 ? opacity : 0.2);
}

QColor darken(const QColor &c, double percent)
{
    const double f = 1.0 - percent / 100.0;
    return QColor(roundChannel(c.red() * f), roundChannel(c.green() * f), roundChannel(c.blue() * f), c.alpha());
}

QColor withOpacity(QColor c, double opacity)
{
    c.setAlpha(roundChannel(255 * opacity));
    return c;
}

QString css(const QColor &c)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

double textScaleFactor() { return 1.0; }

bool isMobileSize(const QWidget *w)
{
    const QWidget *win = w ? w->window() : nullptr;
    return win && Util::isMobileSize(win->width());
}

QFont iconFont(int pixelSize)
{
    QFont f(QStringLiteral("Material Icons"));
    f.setPixelSize(pixelSize);
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

QPixmap iconPixmap(const QString &name, const QColor &color, int size)
{
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pm(QSize(size, size) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(iconFont(size));
    p.setPen(color);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, name);
    return pm;
}

QIcon icon(const QString &name, const QColor &color, int size)
{
    QIcon ic;
    ic.addPixmap(iconPixmap(name, color, size), QIcon::Normal);
    QColor off = color;
    off.setAlphaF(color.alphaF() * 0.38f);
    ic.addPixmap(iconPixmap(name, off, size), QIcon::Disabled);
    return ic;
}

void showErrorMessage(const QString &text) { Q_UNUSED(text); }

void playScanShortSound() {}

void openUrl(const QString &url) { QDesktopServices::openUrl(QUrl(url)); }

QWidget *hostWindow()
{
    if (QWidget *w = QApplication::activeWindow())
        return w;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && !(w->windowFlags() & Qt::Popup) && w->windowType() != Qt::ToolTip)
            return w;
    }
    return nullptr;
}

namespace {

class ThemeWatcher : public QObject
{
public:
    ThemeWatcher(QWidget *w, std::function<void()> restyle) : QObject(w), m_restyle(std::move(restyle))
    {
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::ApplicationPaletteChange && !m_busy) {
            m_busy = true;
            m_restyle();
            m_busy = false;
        }
        return false;
    }

private:
    std::function<void()> m_restyle;
    bool m_busy = false;
};

} // namespace

void watchTheme(QWidget *widget, std::function<void()> restyle)
{
    restyle();
    new ThemeWatcher(widget, std::move(restyle));
}

} // namespace ctl
