#include "utils/debounce.h"

#include <QDateTime>

namespace {

constexpr qint64 kWindowMs = 1000;

struct Window {
    qint64 start = -kWindowMs * 1000;
    QString action;
};

Window &window()
{
    static Window w;
    return w;
}

} // namespace

namespace Util {

bool debounceAllows(const QString &action)
{
    Window &w = window();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now - w.start < kWindowMs && w.action == action) {
        w.start = now;
        return false;
    }
    return true;
}

void debounceEnded(const QString &action)
{
    Window &w = window();
    w.start = QDateTime::currentMSecsSinceEpoch();
    w.action = action;
}

void debounceReset()
{
    window() = Window{};
}

} // namespace Util
