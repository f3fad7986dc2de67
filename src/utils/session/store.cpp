/*
 * Fetches configurations of the selected account set and holds the replies marked for caching in
 * one shared set of maps. Keys join a prefix, the account id and the method, so the entries of
 * different accounts stay apart. Without an account id the getters return null and send nothing.
 * Only the filter getter falls back on what it kept earlier.
 */
#include "utils/session/store.h"

#include "utils/http/app_error.h"
#include "utils/session/app_util.h"
#include "utils/http/http_util.h"

#include <QHash>

namespace {

CacheStoredData &caches()
{
    static CacheStoredData c;
    return c;
}

// "" without a selected account set or with an empty account id.
QString currentAccountId()
{
    if (!AppUtil::accountBindInfo)
        return {};
    return rowText(*AppUtil::accountBindInfo, "account_id");
}

QCoro::Task<Row> getStoredMap(QString prefix, QString method, QHash<QString, Row> *cache)
{
    const QString accountId = currentAccountId();
    if (accountId.isEmpty())
        co_return Row();
    // The key is fixed before the wait, so a reply that arrives after an account switch is filed
    // under the account that was selected at the call.
    const QString key = prefix + accountId + method;
    Row reply = co_await HttpUtil::apiClientPost(method);
    if (!reply.is_null() && !reply.is_object())
        throw AppError::text(HttpUtil::badReplyText());
    if (rowIsTrue(reply, "cache"))
        cache->insert(key, reply);
    co_return reply;
}

} // namespace

QString storedAccountId() { return currentAccountId(); }

QCoro::Task<Row> getStoredUI(QString method)
{
    co_return co_await getStoredMap(QStringLiteral("ui_"), std::move(method), &caches().ui);
}

QCoro::Task<Row> getStoredOutputItems(QString method)
{
    co_return co_await getStoredMap(QStringLiteral("out_"), std::move(method), &caches().outputItems);
}

QCoro::Task<Row> getStoredFilterItems(QString method)
{
    const QString accountId = currentAccountId();
    if (accountId.isEmpty())
        co_return Row();
    const QString key = QStringLiteral("filter_") + accountId + method;
    // A copy taken before the wait: clearing the maps meanwhile does not take the fallback away.
    // It is null when nothing was kept.
    const Row cached = caches().filterItems.value(key);
    Row reply = co_await HttpUtil::apiClientPost(method);
    if (reply.is_object()) {
        if (rowIsTrue(reply, "cache")) {
            Row datas = rowValue(reply, "datas");
            caches().filterItems.insert(key, datas);
            co_return datas;
        }
        co_return cached;
    }
    // A bare list goes to the caller without being stored, so an earlier kept list remains.
    if (reply.is_array())
        co_return reply;
    if (reply.is_null())
        co_return cached;
    throw AppError::text(HttpUtil::badReplyText());
}

void clearCacheStoredData()
{
    caches().ui.clear();
    caches().outputItems.clear();
    caches().filterItems.clear();
}

CacheStoredData cacheStoredData() { return caches(); }

void restoreCacheStoredData(CacheStoredData data) { caches() = std::move(data); }
