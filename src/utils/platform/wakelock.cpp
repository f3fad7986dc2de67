/*
 * Keeps one process-wide flag and an optional backend that is told of each request. Requests are
 * not counted: one disable() undoes any number of enable() calls.
 */
#include "utils/platform/wakelock.h"

namespace {
struct State {
    bool on = false;
    std::function<void(bool)> backend;
};
State &state()
{
    static State s;
    return s;
}
} // namespace

void Wakelock::enable()
{
    state().on = true;
    if (state().backend)
        state().backend(true);
}

void Wakelock::disable()
{
    state().on = false;
    if (state().backend)
        state().backend(false);
}

bool Wakelock::enabled() { return state().on; }

// The new backend hears nothing until the next enable() or disable().
void Wakelock::setBackend(std::function<void(bool on)> backend) { state().backend = std::move(backend); }
