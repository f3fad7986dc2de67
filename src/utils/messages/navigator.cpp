/*
 * Holds the process-wide navigator pointer and the defaults a navigator inherits, and checks route
 * names a server sent before they are pushed. pushServerNamedRoute goes through
 * serverNamedRouteOpens, which asks the installed navigator's hasPage and tells the user when the
 * page is unknown.
 */
#include "utils/messages/navigator.h"

#include "utils/http/pending_writes.h"
#include "utils/messages/message_util.h"
#include "utils/tasks.h"

#include <QCoroSignal>

namespace {
Navigator *g_navigator = nullptr;
}

Navigator *Navigator::instance() { return g_navigator; }
QCoro::Task<std::optional<Row>> Navigator::pushPage(QString route, std::function<Page *()> build)
{
    Q_UNUSED(route);
    Q_UNUSED(build);
    co_return std::nullopt;
}

void Navigator::install(Navigator *navigator) { g_navigator = navigator; }

QCoro::Task<bool> Navigator::waitForWrites(WritesWait how, CancelToken aloneFrom)
{
    Q_UNUSED(how);
    Q_UNUSED(aloneFrom);
    // Checked again after each settled signal, as another write may have begun before this
    // coroutine resumes.
    while (PendingWrites::instance().any())
        co_await qCoro(&PendingWrites::instance(), &PendingWrites::settled);
    co_return true;
}

QCoro::Task<Navigator::WritesWaited> Navigator::waitForWritesBeforeLogout(WritesWait how, CancelToken aloneFrom)
{
    const bool waited = co_await waitForWrites(how, std::move(aloneFrom));
    // waitForWrites gives only true or false, so Stopped never comes from this default.
    co_return waited ? WritesWaited::Ended : WritesWaited::Gone;
}

QString normalizeRouteName(const QString &route)
{
    // "bill" becomes "/bill"; "/bill" and an empty name come back unchanged, so normalizing twice
    // is harmless.
    if (route.isEmpty() || route.startsWith(QLatin1Char('/')))
        return route;
    return QLatin1Char('/') + route;
}

bool serverNamedRouteOpens(const QString &route, bool tell)
{
    const Navigator *nav = Navigator::instance();
    if (!nav)
        return true;
    if (nav->hasPage(route))
        return true;
    if (tell && !route.isEmpty())
        MessageUtil::showMessage(unsupportedPageText(route));
    return false;
}

QString unsupportedPageText(const QString &route) { return QStringLiteral("暂不支持打开该页面：") + route; }

bool pushServerNamedRoute(const QString &route, const Row &args)
{
    Navigator *nav = Navigator::instance();
    if (!nav || route.isEmpty() || !serverNamedRouteOpens(route))
        return false;
    // The page's result is dropped: true means the push was started, not that the page has closed.
    Tasks::detach(nav->push(route, args));
    return true;
}
