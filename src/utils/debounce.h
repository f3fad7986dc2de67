#pragma once
// The application-wide one-second window of the debounced actions (new bill, save, audit, delete,
// print, preview): it opens when such an action has completed and stops a repeat of that same
// action (a second tap of the button that just ran); a repeat tapped while the window is open is
// dropped and opens the window again. Another action runs at once: each page's action gate already
// keeps two actions from running side by side, so 打印 right after 审核 prints.
#include <QString>

namespace Util {

// Whether the debounced action `action` ("save", "audit", "print" ...) may run now; a refused call
// restarts the window.
bool debounceAllows(const QString &action);
// The debounced action `action` has completed: the window opens for it.
void debounceEnded(const QString &action);
// Closes the window (a new session; tests that start from a quiet application).
void debounceReset();

// Opens the window for its action when it goes out of scope, whatever way the action ends.
struct DebounceScope {
    explicit DebounceScope(QString action) : m_action(std::move(action)) {}
    DebounceScope(const DebounceScope &) = delete;
    DebounceScope &operator=(const DebounceScope &) = delete;
    ~DebounceScope() { debounceEnded(m_action); }

private:
    QString m_action;
};

} // namespace Util
