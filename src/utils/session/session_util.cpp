/*
 * Keeps the tenant session under one local key and renews it from the server. checkSession is the
 * main path: it asks only when a usable copy is stored, fetches with httpCheckSession, and hands
 * the reply to saveStoredSession or, when the reply has no id, to clearStoredSession. An error
 * raised by the request or by decoding the reply passes to the caller before the store is touched,
 * so the old copy stays.
 */
#include "utils/session/session_util.h"

#include "utils/http/http_util.h"
#include "utils/session/local_store.h"
#include "utils/util.h"

Row SessionUtil::loginBody(const QString &userCode, const QString &password, const QString &accountBindId)
{
    Row body = Row::object();
    body["appkey"] = Util::kAppKey;
    body["user_code"] = toStd(userCode);
    body["password"] = toStd(Util::generateMd5(password));
    body["account_bind_id"] = toStd(accountBindId);
    return body;
}

std::optional<Session> SessionUtil::getStoredSession()
{
    const Row stored = LocalStore::instance().value(QString::fromLatin1(storeKey));
    if (stored.is_null())
        return std::nullopt;
    Session s = Session::fromJson(stored);
    if (!s.isValid())
        return std::nullopt;
    return s;
}

QCoro::Task<std::optional<Session>> SessionUtil::saveStoredSession(Row map)
{
    if (map.is_null()) {
        co_await LocalStore::instance().remove(QString::fromLatin1(storeKey));
        co_return std::nullopt;
    }
    // Decoding comes before the write, so a malformed map raises with the store unchanged, and
    // before the move below, after which map must not be read.
    Session s = Session::fromJson(map);
    if (!s.isValid())
        co_return std::nullopt;
    co_await LocalStore::instance().setValue(QString::fromLatin1(storeKey), std::move(map));
    co_return s;
}

QCoro::Task<void> SessionUtil::clearStoredSession()
{
    co_await LocalStore::instance().remove(QString::fromLatin1(storeKey));
}

QCoro::Task<Row> SessionUtil::httpCheckSession(std::optional<CancelToken> token)
{
    ApiPostArgs args;
    args.cancelToken = std::move(token);
    co_return co_await HttpUtil::apiPost(QStringLiteral("session.check"), std::move(args));
}

QCoro::Task<std::optional<Session>> SessionUtil::checkSession(std::optional<CancelToken> token)
{
    if (!getStoredSession())
        co_return std::nullopt;
    Row data = co_await httpCheckSession(std::move(token));
    // A reply whose session has no id means the server holds no live session: the stored
    // copy is dead too and must not be offered again at the next start.
    if (!data.is_null() && !Session::fromJson(data).isValid()) {
        co_await clearStoredSession();
        co_return std::nullopt;
    }
    // A null reply lands here as well, and saveStoredSession then removes the stored copy.
    co_return co_await saveStoredSession(std::move(data));
}
