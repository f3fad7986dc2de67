/*
 * Maps route names to functions that build pages. Pages register their builders under names from a
 * fixed list, and lookups either return a builder or fall back to the unknown-route page. A second
 * table holds builders that take an argument map and is asked first when arguments are given.
 */
#include "pages/routes/route_table.h"

#include "pages/no_found_page.h"
#include "utils/messages/navigator.h"

#include <QHash>

namespace routes {

namespace {
QHash<QString, PageBuilder> &builders()
{
    // A static inside a function exists from its first use, so registrations made during start-up
    // work in whatever order they run.
    static QHash<QString, PageBuilder> b;
    return b;
}
QHash<QString, std::function<Page *(const Row &)>> &mapBuilders()
{
    static QHash<QString, std::function<Page *(const Row &)>> b;
    return b;
}
const QSet<QString> &names()
{
    static const QSet<QString> s = [] {
        QSet<QString> set;
        for (const auto &r : routeNames())
            set.insert(QString::fromLatin1(r.name));
        return set;
    }();
    return s;
}
} // namespace

bool registerPage(const QString &name, PageBuilder builder)
{
    if (!names().contains(name))
        qFatal("registerPage: %s is not a route name (add it to src/pages/routes/route_names.cpp)", qUtf8Printable(name));
    // A later registration under the same name replaces the earlier one.
    builders().insert(name, std::move(builder));
    return true;
}

PageBuilder builderFor(const QString &name)
{
    if (name == QLatin1String("/no_found"))
        return [] { return static_cast<Page *>(new NoFoundPage()); };
    // An unregistered name yields an empty function, which callers must test before calling.
    return builders().value(name);
}

bool isKnownName(const QString &name) { return names().contains(name); }

Page *buildPageForRoute(const QString &name)
{
    const PageBuilder b = builderFor(normalizeRouteName(name));
    if (b)
        return b();
    return new NoFoundPage();
}

Page *getPageWidget(const QString &name, const std::optional<Row> &args)
{
    // Without a map builder for the name, the arguments are dropped and the plain builder is used.
    if (args) {
        auto it = mapBuilders().find(name);
        if (it != mapBuilders().end())
            return it.value()(*args);
    }
    const PageBuilder b = builderFor(name);
    return b ? b() : nullptr;
}

void registerMapPage(const QString &name, std::function<Page *(const Row &)> builder)
{
    mapBuilders().insert(name, std::move(builder));
}

} // namespace routes
