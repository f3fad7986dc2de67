/*
 * Resets the shared account state, joins paths to the selected server's URL and fetches permission
 * maps, which it also keeps per app id for later readers.
 */
#include "utils/app_util.h"

#include "utils/client_config.h"
#include "utils/http_util.h"
#include "utils/store.h"

void AppUtil::clearData()
{
    clientSessionId.clear();
    clientHttpUrl.clear();
    accountBindInfo.reset();
    saasUserInfo.reset();
    clientUserInfo.reset();
    clientAppPerms.clear();
    ClientConfig::configLoaded = false;
    clearCacheStoredData();
    HttpUtil::setClientSessionCookieName({});
}

QString AppUtil::currentClientHttpUrl(const QString &path)
{
    return HttpUtil::fullHttpUrl(path, clientHttpUrl);
}

QCoro::Task<Row> AppUtil::getClientAppUserPerms(QString appId)
{
    Row body = Row::object();
    body["app_id"] = toStd(appId);
    ApiPostArgs args;
    args.data = std::move(body);
    Row perms = co_await HttpUtil::apiClientPost(QStringLiteral("app_user_perm.get"), std::move(args));
    // A null or empty reply is returned but not stored, so an earlier map for this app id stays in
    // clientAppPerms.
    if (!perms.is_null() && !perms.empty())
        clientAppPerms.insert(appId, perms);
    co_return perms;
}
