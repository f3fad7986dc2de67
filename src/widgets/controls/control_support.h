#pragma once
// What the shared controls take from the rest of the program: theme colours, icons by name,
// messages and sounds, the window the dialogs belong to. Each need is one small function here, so
// the controls stay the same when the helpers behind them change.
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace ctl {

// Theme colours of the running application.
QColor primaryColor();
QColor onPrimaryColor();
QColor surfaceColor();
QColor onSurfaceColor();
QColor backgroundColor();
QColor onBackgroundColor();
QColor cardColor();
QColor errorColor();
// The theme's colour for disabled things (text and fills of read-only fields).
QColor disabledColor();
// The thin line around fields, headers and rows; opacity < 0 takes the colour's own default.
QColor borderColor(double opacity = -1);
bool isDarkTheme();
// Red, green and blue multiplied by (1 - percent/100), rounded; alpha kept.
QColor darken(const QColor &c, double percent);
QColor withOpacity(QColor c, double opacity);
// "rgba(r,g,b,a)" for style sheets.
QString css(const QColor &c);

// The text scale the user chose (1.0 when the system's scale is not used).
double textScaleFactor();
// Window-width classes: below 720 is mobile, from 1200 desktop.
bool isMobileSize(const QWidget *w);

// A Material icon by name (its ligature in the Material Icons font), drawn in `color`; "scan" is
// the application's own scan icon.
QIcon icon(const QString &name, const QColor &color, int size = 24);
QPixmap iconPixmap(const QString &name, const QColor &color, int size = 24);
// The icon font at a pixel size, for labels that show an icon as text.
QFont iconFont(int pixelSize);

// Whether `w` has the focus and the keyboard or the program put it there (only then a control
// shows its focus look; a click does not). The theme's rule: widgets/focus_look.h.
bool hasKeyboardFocus(const QWidget *w);

// Messages and sounds.
void showErrorMessage(const QString &text);
void playScanShortSound();
void openUrl(const QString &url);

// The window that dialogs and sheets asked without a widget of their own open over: the window
// the user works in (the active one, or a dialog of the program that holds every other window
// back), else the program's root window, else its first visible main window. Never a pop-up, a
// tool tip or a wait window, which go without being answered; and found while no window of the
// program is active (the user in another program), so the question waits for the user there.
QWidget *hostWindow();
// The program's root window, which the questions belong to while the user works elsewhere.
void setRootWindow(QWidget *root);
// `window` only shows a wait and closes by itself: no question opens over it.
void markWaitWindow(QWidget *window);

// Calls `restyle` now and whenever the application's palette changes, for controls whose look is
// computed from theme colours. The watcher lives as long as `widget`.
void watchTheme(QWidget *widget, std::function<void()> restyle);

// Whether a compositing manager draws the windows, so that a pop-up's transparent pixels show
// what lies beneath. On X11 without one they come out black: pop-ups then draw themselves
// opaque and rectangular. Asked each time a pop-up opens (a compositor can start or stop).
bool compositingActive();
// Tests stand in an answer; nullopt asks the display again.
void setCompositingActiveForTesting(std::optional<bool> active);

} // namespace ctl
