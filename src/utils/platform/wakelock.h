#pragma once
// Keeping the screen awake while a page needs it (continuous scanning). The platform's wake lock
// is a backend installed by whoever can provide one; without one the request is only recorded.
#include <functional>

class Wakelock
{
public:
    static void enable();
    static void disable();
    static bool enabled();
    // Called with true on enable and false on disable; an empty function removes the backend.
    static void setBackend(std::function<void(bool on)> backend);
};
