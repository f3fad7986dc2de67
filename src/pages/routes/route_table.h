#pragma once
// The merged route table. Every name of the table is known from the start; a page gets its
// builder when its area registers one, and until then the name opens the unknown-route page
// exactly like a name the table lacks.
#include "utils/row.h"

#include <QString>
#include <functional>
#include <vector>

class Page;

namespace routes {

struct RouteName {
    const char *name;      // "/client_goods_list"
    const char *pageClass; // "GoodsListPage"
    const char *map;       // "client" or the module map: "appPages", "basicPages" ...
};

// All 326 names in merge order: the client table, then the nine module maps.
const std::vector<RouteName> &routeNames();

using PageBuilder = std::function<Page *()>;

// Registers the builder of a route name that the table holds and returns true. A name outside the
// table (a page whose name route_names.cpp lacks) stops the program at once, naming it: the page
// would otherwise open 未知页面 without a word, and the registrations all run at start-up.
bool registerPage(const QString &name, PageBuilder builder);

// Exact, case-sensitive lookup of a registered builder (no leading "/" is added here).
PageBuilder builderFor(const QString &name);

bool isKnownName(const QString &name);

// Builds the page that navigation opens for a name given with or without its leading "/":
// the registered page, or the unknown-route page.
Page *buildPageForRoute(const QString &name);

// Embeds a page by name without navigating: the page a registered builder makes for the exact
// name, or a page made from the argument map for the names that support one; nullptr otherwise.
Page *getPageWidget(const QString &name, const std::optional<Row> &args = std::nullopt);

// Map builders for names whose page can be made from an argument map.
void registerMapPage(const QString &name, std::function<Page *(const Row &)> builder);

} // namespace routes
