#pragma once
// The app and card catalogues of the account set ("app.list" on the account-set server) and the
// user's home apps ("home_app.list"): the two request bodies, the allowed-id filter and the
// home-list rule that the app centre, the card centre and both home editors share.
#include "models/app_item.h"
#include "utils/http/cancel_token.h"
#include "utils/row.h"

#include <QCoroTask>
#include <optional>

namespace AppCatalogue {

enum class Kind { Apps, Cards };

// {"recursive", "app_type", ["app_sub_type",] "tree", "perm"} in this order.
Row requestBody(Kind kind);
// The group nodes of the catalogue (a null reply is an empty list), filtered by AppUtil::appIds
// or AppUtil::cardIds when that list is not empty. A reply that is no list fails. `token`: the
// asking page's, which cuts the read when the page goes.
QCoro::Task<Row> load(Kind kind, std::optional<CancelToken> token = std::nullopt);
// An entry is on the home list when its is_home_app is true or the number 1.
bool isHomeApp(const Row &entry);
// Every entry on the home list as (group index, child index), in tree order then by ascending
// home_app_order_index. An entry without a number there fails the load.
QList<std::pair<int, int>> homeEntries(const Row &groups);
// The user's home apps in display order followed by the "更多应用" tile; `token` as for load.
QCoro::Task<QList<AppItem>> homeAppItems(std::optional<CancelToken> token = std::nullopt);

} // namespace AppCatalogue
