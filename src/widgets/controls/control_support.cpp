/*
 * Gives the shared controls their theme colours, icons, messages, host window and compositor
 * check, mostly by handing each request on to a utility class. The colour functions read the
 * current theme at each call and keep nothing, so a look built from them goes stale on a theme
 * change unless watchTheme() builds it again. Three things do last between calls: the root window,
 * the testing answer for compositing, and the wait mark, which is kept on the marked window
 * itself.
 */
#include "widgets/controls/control_support.h"
#include "widgets/focus_look.h"

#include "utils/theme/color_util.h"
#include "utils/theme/icon_util.h"
#include "utils/messages/message_util.h"
#include "utils/platform/url_launcher.h"
#include "utils/theme/theme_util.h"
#include "utils/util.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QPalette>
#include <QPointer>
#include <QWidget>
#include <cmath>

#if defined(CORVANE_HAS_XCB) && QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#define CORVANE_ASK_XCB 1
#endif

namespace ctl {

namespace {

const ThemeData &theme() { return ThemeUtil::currentThemeData(); }
const material::ColorScheme &scheme() { return ThemeUtil::currentThemeData().colorScheme; }

} // namespace

QColor primaryColor() { return scheme().primary; }
QColor onPrimaryColor() { return scheme().onPrimary; }
QColor surfaceColor() { return scheme().surface; }
QColor onSurfaceColor() { return scheme().onSurface; }
QColor backgroundColor() { return theme().scaffoldBackgroundColor; }
QColor onBackgroundColor() { return scheme().onBackground; }
QColor cardColor() { return theme().cardColor; }
QColor errorColor() { return scheme().error; }

QColor disabledColor()
{
    // Black at 38 % in a light theme, white at 38 % in a dark one.
    return isDarkTheme() ? QColor(255, 255, 255, 97) : QColor(0, 0, 0, 97);
}

bool isDarkTheme() { return ThemeUtil::isDarkMode(); }

QColor borderColor(double opacity)
{
    return opacity < 0 ? ColorUtil::borderColor() : ColorUtil::borderColor(opacity);
}

// At 20 percent the factor is 0.8, so a channel of 200 becomes 160. A percentage above 100 would
// make the channels negative, which QColor does not accept.
QColor darken(const QColor &c, double percent)
{
    const double f = 1.0 - percent / 100.0;
    return QColor(int(std::lround(c.red() * f)), int(std::lround(c.green() * f)), int(std::lround(c.blue() * f)), c.alpha());
}

QColor withOpacity(QColor c, double opacity) { return ColorUtil::withOpacity(c, opacity); }

// Alpha is written as an integer from 0 to 255, not as a fraction: the disabled colour of a light
// theme gives "rgba(0,0,0,97)".
QString css(const QColor &c)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// The desktop has no system text scale of its own: the root view's choice (1.0 or the system's) is 1.0 here.
double textScaleFactor() { return ThemeUtil::textScaleFactor(1.0); }

bool isMobileSize(const QWidget *w)
{
    // The width that counts is that of the whole window around `w`, not of `w` itself. A null `w`
    // counts as not mobile.
    const QWidget *win = w ? w->window() : nullptr;
    return win && Util::isMobileSize(win->width());
}

QFont iconFont(int pixelSize)
{
    QFont f(IconUtil::fontFamily());
    f.setPixelSize(pixelSize);
    // Without font merging Qt does not fetch glyphs the icon font lacks from some other font.
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

QPixmap iconPixmap(const QString &name, const QColor &color, int size)
{
    // Drawn for the screen's pixel ratio, so the icon stays sharp on a scaled display; 1.0 stands
    // in while there is no application object.
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    if (name == QLatin1String("scan"))
        return IconUtil::scanIcon(color, size, dpr);
    return IconUtil::glyphPixmap(name, color, size, dpr);
}

QIcon icon(const QString &name, const QColor &color, int size)
{
    QIcon ic;
    ic.addPixmap(iconPixmap(name, color, size), QIcon::Normal);
    // The disabled look is the same picture at 38 % of the colour's own alpha, so a colour that is
    // already half transparent (0.5) ends at 0.19.
    ic.addPixmap(iconPixmap(name, withOpacity(color, color.alphaF() * 0.38), size), QIcon::Disabled);
    return ic;
}

bool hasKeyboardFocus(const QWidget *w) { return FocusLook::hasKeyboardFocus(w); }

void showErrorMessage(const QString &text) { MessageUtil::showErrorMessage(text); }

void playScanShortSound() { MessageUtil::playScanShortSound(); }

// Through the program's launcher, which tests replace to see what would open.
void openUrl(const QString &url) { UrlLauncher::launch(url); }

namespace {

// A QPointer turns null when the window is deleted, so hostWindow() then passes over it and goes
// on to the next candidate.
QPointer<QWidget> &rootWindow()
{
    static QPointer<QWidget> root;
    return root;
}

constexpr const char *kWaitWindow = "corvaneWaitWindow";

// A window a question can stand in until it is answered.
bool canHold(const QWidget *w)
{
    if (!w || !w->isVisible() || w->property(kWaitWindow).toBool())
        return false;
    // Qt::Popup and Qt::ToolTip share the bits of Qt::Window: only the type tells them apart.
    const Qt::WindowType type = w->windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen;
}

} // namespace

void setRootWindow(QWidget *root) { rootWindow() = root; }

void markWaitWindow(QWidget *window) { window->setProperty(kWaitWindow, true); }

// The candidates are tried from the most to the least specific, and each must pass canHold(). The
// result is null when none does, so callers have to cope with having no host.
QWidget *hostWindow()
{
    if (QWidget *w = QApplication::activeWindow(); canHold(w))
        return w;
    // A dialog the user opened holds the other windows back: a question over them could not be
    // answered.
    if (QWidget *w = QApplication::activeModalWidget(); canHold(w))
        return w;
    if (QWidget *root = rootWindow(); canHold(root))
        return root;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->windowType() == Qt::Window && canHold(w))
            return w;
    return nullptr;
}

namespace {

// Owned by the widget it filters, so the two go together and m_restyle is not called for a deleted
// widget.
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
        // Restyling can itself set off palette events on the widget; m_busy keeps such an event
        // from starting a second restyle inside the first.
        if (e->type() == QEvent::ApplicationPaletteChange && !m_busy) {
            m_busy = true;
            m_restyle();
            m_busy = false;
        }
        // The event is only observed: the widget still gets it and does its own palette handling.
        return false;
    }

private:
    std::function<void()> m_restyle;
    bool m_busy = false;
};

} // namespace

void watchTheme(QWidget *widget, std::function<void()> restyle)
{
    // Must come before the next line, which moves `restyle` away and leaves it empty.
    restyle();
    new ThemeWatcher(widget, std::move(restyle));
}

namespace {
std::optional<bool> &compositingOverride()
{
    static std::optional<bool> value;
    return value;
}
} // namespace

void setCompositingActiveForTesting(std::optional<bool> active) { compositingOverride() = active; }

bool compositingActive()
{
    if (compositingOverride())
        return *compositingOverride();
#ifdef CORVANE_ASK_XCB
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return true; // Wayland, Windows, macOS and the offscreen platform always blend
    xcb_connection_t *c = x11->connection();
    // A running compositing manager owns the selection _NET_WM_CM_S<screen>.
    int screen = 0;
    const QString display = qEnvironmentVariable("DISPLAY");
    // The screen number is what follows a dot after the last colon: ":0.1" gives 1, ":0" gives 0,
    // and a dot inside a host name, as in "my.host:0", is not taken for one.
    if (const int dot = display.lastIndexOf(QLatin1Char('.')); dot > display.lastIndexOf(QLatin1Char(':')))
        screen = display.mid(dot + 1).toInt();
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    // The 1 asks only for an atom that exists already, so the question does not create the name on
    // the server.
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, name.size(), name.constData()), nullptr);
    if (!atom)
        return false;
    // The id is copied out first because the reply is the caller's to free, as is the owner reply
    // below.
    const xcb_atom_t selection = atom->atom;
    free(atom);
    if (selection == XCB_ATOM_NONE)
        return false; // nobody ever asked for it: no compositor
    xcb_get_selection_owner_reply_t *owner = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
    // A failed request (null reply) counts as no compositor, the same as a selection without an
    // owner.
    const bool active = owner && owner->owner != XCB_WINDOW_NONE;
    free(owner);
    return active;
#else
    return true;
#endif
}

} // namespace ctl
