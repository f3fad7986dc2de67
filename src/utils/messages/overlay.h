#pragma once
// The process-wide layer above every page that shows the loading indicator and toasts. The root
// window installs the widget implementation; tests install a recording one (tests/common/recording_ui.h).
// Logic never calls it directly: MessageUtil and Util::execFuture own the rules of when to show what.
// Its loading mask in particular is the message layer's alone, which shows the waits open now,
// each made as one of the kinds of wait_kind.h with its words: no code shows a mask of no kind.
#include <QString>
#include <functional>

class Overlay
{
public:
    virtual ~Overlay() = default;

    // Shows `text` in a box at the centre of the window for 2 seconds; a click on it closes it
    // early. A newer toast replaces an older one. The toast lies above the loading mask when both
    // are shown. Callers never pass an empty text.
    virtual void showToast(const QString &text) = 0;
    // Takes away the toast shown now, if any (what it said belongs to what just ended: a session).
    virtual void hideToast() {}

    static Overlay *instance();
    // The installer keeps ownership; passing nullptr uninstalls.
    static void install(Overlay *overlay);

protected:
    // Shows the spinner with `text` under it over a transparent mask that takes every click and
    // key, so the page under it cannot be used; with `cancelText`, a button under the text, and
    // Esc, call `onCancel` for a wait that may be long (the indicator stays until its holder
    // removes it). Showing it again replaces the text and the way out.
    virtual void showCancellableLoading(const QString &text, const QString &cancelText, std::function<void()> onCancel) = 0;
    // Removes the spinner and its mask; a toast that is shown stays.
    virtual void hideLoading() = 0;
    // An overlay that wraps another (one that records what it is asked) hands the mask on to it.
    static void showLoadingOn(Overlay &shown, const QString &text, const QString &cancelText, std::function<void()> onCancel)
    {
        shown.showCancellableLoading(text, cancelText, std::move(onCancel));
    }
    static void hideLoadingOn(Overlay &shown) { shown.hideLoading(); }

private:
    // The message layer (message_util.cpp), which shows the mask of the waits open.
    friend struct OverlayMask;
};
