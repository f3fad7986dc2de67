#pragma once
// The one-second window of the debounced actions (new bill, save, audit, delete, print, preview):
// it opens when such an action has completed on a page and stops a repeat of that same action on
// that same page (a second tap of the button that just ran); a repeat tapped while the window is
// open is dropped and opens the window again. Another action, or the same action on another page
// (the next bill opened right after auditing one), runs at once: each page's action gate already
// keeps two actions from running side by side, so 打印 right after 审核 prints. An action that came
// to nothing (its question answered no, nothing saved) opens no window: pressed again at once it
// runs, as the user who closed its question with Esc means it to (there is nothing a repeat could
// do twice).
#include "utils/http/cancel_token.h"

#include <QString>

namespace Util {

// Whether the debounced action `action` ("save", "audit", "print" ...) may run now on the page
// whose token is `page`; a refused call restarts the window.
bool debounceAllows(const QString &action, const CancelToken &page);
// The debounced action `action` has completed on `page`: the window opens for it there.
void debounceEnded(const QString &action, const CancelToken &page);
// Closes the window (a new session; tests that start from a quiet application).
void debounceReset();
// The action `action` running on `page` under a DebounceScope came to nothing: that scope opens
// no window as it ends. For code deep in the action that knows it (the save that sent nothing);
// nothing happens when no such scope is open.
void debounceCameToNothing(const QString &action, const CancelToken &page);

// Opens the window for its action when it goes out of scope, whatever way the action ends,
// unless the action came to nothing.
class DebounceScope
{
public:
    DebounceScope(QString action, CancelToken page);
    DebounceScope(const DebounceScope &) = delete;
    DebounceScope &operator=(const DebounceScope &) = delete;
    ~DebounceScope();

    // The action ends with nothing done: no window opens for it.
    void cameToNothing() { m_cameToNothing = true; }

private:
    friend void debounceCameToNothing(const QString &action, const CancelToken &page);
    QString m_action;
    CancelToken m_page;
    bool m_cameToNothing = false;
};

} // namespace Util
