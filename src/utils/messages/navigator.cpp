#include "utils/messages/navigator.h"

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

QString normalizeRouteName(const QString &route)
{
    if (route.isEmpty() || route.startsWith(QLatin1Char('/')))
        return route;
    return QLatin1Char('/') + route;
}
