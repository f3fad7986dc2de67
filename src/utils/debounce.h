#pragma once
// The application-wide one-second window of the debounced actions (new bill, save, audit, delete,
// print, preview): it opens when such an action has completed; an action started while it is open
// is dropped and opens the window again.
namespace Util {

// Whether a debounced action may run now; a refused call restarts the window.
bool debounceAllows();
// A debounced action has completed: the window opens.
void debounceEnded();
// Closes the window (a new session; tests that start from a quiet application).
void debounceReset();

// Opens the window when it goes out of scope, whatever way the action ends.
struct DebounceScope {
    DebounceScope() = default;
    DebounceScope(const DebounceScope &) = delete;
    DebounceScope &operator=(const DebounceScope &) = delete;
    ~DebounceScope() { debounceEnded(); }
};

} // namespace Util
