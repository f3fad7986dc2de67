#include "utils/debounce.h"

#include <QDateTime>
#include <QPointer>

namespace {

constexpr qint64 kWindowMs = 1000;

struct Window {
    qint64 start = -kWindowMs * 1000;
    QString action;
    // The page's token, watched: a page that has gone (and a new one built where it was) is
    // never the page of the window.
    QPointer<CancelTokenState> page;
};

Window &window()
{
    static Window w;
    return w;
}

} // namespace

namespace Util {

bool debounceAllows(const QString &action, const CancelToken &page)
{
    Window &w = window();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now - w.start < kWindowMs && w.action == action && w.page && w.page == page.state()) {
        w.start = now;
        return false;
    }
    return true;
}

void debounceEnded(const QString &action, const CancelToken &page)
{
    Window &w = window();
    w.start = QDateTime::currentMSecsSinceEpoch();
    w.action = action;
    w.page = page.state();
}

void debounceReset()
{
    window() = Window{};
}

} // namespace Util
