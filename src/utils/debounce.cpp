#include "utils/debounce.h"

#include <QDateTime>

namespace {

constexpr qint64 kWindowMs = 1000;

qint64 &windowStart()
{
    static qint64 at = -kWindowMs * 1000;
    return at;
}

} // namespace

namespace Util {

bool debounceAllows()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now - windowStart() < kWindowMs) {
        windowStart() = now;
        return false;
    }
    return true;
}

void debounceEnded()
{
    windowStart() = QDateTime::currentMSecsSinceEpoch();
}

void debounceReset()
{
    windowStart() = -kWindowMs * 1000;
}

} // namespace Util
