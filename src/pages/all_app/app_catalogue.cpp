/*
 * Reads the app and card catalogues and the user's home apps, and fails on a reply of the wrong
 * shape. load() posts the requestBody() of its kind and filters the groups by the allowed ids;
 * homeEntries() then picks the home entries out of such groups through isHomeApp(). homeAppItems()
 * is a separate read that does not go through the catalogue.
 */
#include "pages/all_app/app_catalogue.h"

#include "utils/http/app_error.h"
#include "utils/http/http_util.h"
#include "utils/page_life.h"
#include "utils/session/app_util.h"

#include <algorithm>

namespace AppCatalogue {

Row requestBody(Kind kind)
{
    Row body = Row::object();
    body["recursive"] = true;
    body["app_type"] = 1;
    if (kind == Kind::Cards)
        body["app_sub_type"] = 1;
    body["tree"] = true;
    body["perm"] = true;
    return body;
}

QCoro::Task<Row> load(Kind kind, std::optional<CancelToken> token)
{
    ApiPostArgs args;
    args.data = requestBody(kind);
    args.cancelToken = std::move(token);
    Row data = co_await ownerless(HttpUtil::apiClientPost(QStringLiteral("app.list"), std::move(args)));
    // Null has to become an array before the check below, or an empty catalogue would be reported
    // as a bad reply.
    if (data.is_null())
        data = Row::array();
    if (!data.is_array())
        throw AppError::text(HttpUtil::badReplyText());
    const QStringList &ids = kind == Kind::Apps ? AppUtil::appIds : AppUtil::cardIds;
    // No ids means no filter: the whole catalogue goes back, not an empty one.
    if (ids.isEmpty())
        co_return data;
    Row filtered = kind == Kind::Apps ? AppUtil::checkAppIds(data) : AppUtil::checkCardIds(data);
    co_return filtered;
}

bool isHomeApp(const Row &entry)
{
    const Row &v = rowValue(entry, "is_home_app");
    // Some servers send the flag as the number 1; it means the same as true.
    return (v.is_boolean() && v.get<bool>()) || (v.is_number() && v.get<double>() == 1);
}

QList<std::pair<int, int>> homeEntries(const Row &groups)
{
    struct Entry {
        int group, child;
        double order;
    };
    std::vector<Entry> entries;
    if (!groups.is_array())
        return {};
    for (int g = 0; g < int(groups.size()); ++g) {
        const Row &children = rowValue(groups[size_t(g)], "children");
        if (!children.is_array())
            continue;
        for (int c = 0; c < int(children.size()); ++c) {
            const Row &entry = children[size_t(c)];
            if (!isHomeApp(entry))
                continue;
            const Row &order = rowValue(entry, "home_app_order_index");
            // A single home entry without a numeric order fails the whole call, so the caller gets
            // no list with that entry left out.
            if (!order.is_number())
                throw AppError::text(QStringLiteral("首页应用缺少排序"));
            entries.push_back({g, c, order.get<double>()});
        }
    }
    // Stable, so equal orders keep tree order: entries with orders 2, 1, 1 come out as second,
    // third, first.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.order < b.order; });
    QList<std::pair<int, int>> out;
    for (const Entry &e : entries)
        out.append({e.group, e.child});
    return out;
}

QCoro::Task<QList<AppItem>> homeAppItems(std::optional<CancelToken> token)
{
    ApiPostArgs args;
    args.cancelToken = std::move(token);
    const Row data = co_await ownerless(HttpUtil::apiClientPost(QStringLiteral("home_app.list"), std::move(args)));
    // Unlike in load(), a null reply fails here.
    if (!data.is_array())
        throw AppError::text(HttpUtil::badReplyText());
    QList<AppItem> items = AppItem::listFromJson(data);
    items.append(AppItem::moreAppItem());
    co_return items;
}

} // namespace AppCatalogue
