#pragma once
// The process-wide layer above every page that shows the loading indicator and toasts. The root
// window installs the widget implementation; tests install a recording one (tests/common/recording_ui.h).
// Logic never calls it directly: MessageUtil and Util::execFuture own the rules of when to show what.
#include <QString>
#include <functional>

class Overlay
{
public:
    virtual ~Overlay() = default;

    // Shows the spinner with `text` under it (no text line when empty) over a transparent mask that
    // takes every click and key, so the page under it cannot be used. Showing it again only
    // replaces the text.
    virtual void showLoading(const QString &text) = 0;
    // The same with a way out for a wait that may be long: a button `cancelText` under the text,
    // and Esc, call `onCancel` (the indicator stays until its holder removes it). Showing it
    // again replaces the text and the way out. Overlays without a button show the plain one.
    virtual void showCancellableLoading(const QString &text, const QString &cancelText, std::function<void()> onCancel)
    {
        Q_UNUSED(cancelText);
        Q_UNUSED(onCancel);
        showLoading(text);
    }
    // Removes the spinner and its mask; a toast that is shown stays.
    virtual void hideLoading() = 0;
    // Shows `text` in a box at the centre of the window for 2 seconds; a click on it closes it
    // early. A newer toast replaces an older one. The toast lies above the loading mask when both
    // are shown. Callers never pass an empty text.
    virtual void showToast(const QString &text) = 0;
    // Takes away the toast shown now, if any (what it said belongs to what just ended: a session).
    virtual void hideToast() {}

    static Overlay *instance();
    // The installer keeps ownership; passing nullptr uninstalls.
    static void install(Overlay *overlay);
};
