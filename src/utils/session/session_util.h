#pragma once
// The stored tenant session (local key "session") and its renewal with "session.check".
#include "utils/http/cancel_token.h"
#include "utils/session/session.h"
#include "utils/row.h"

#include <QCoroTask>
#include <optional>

class SessionUtil
{
public:
    static constexpr const char *storeKey = "session";
    // The local key of the user code of the last sign-in with the form.
    static constexpr const char *lastUserCodeKey = "last_logined_email";
    // The lengths a user code (or e-mail address) may have.
    static constexpr int userCodeMin = 6;
    static constexpr int userCodeMax = 320;

    // The body of the tenant server's "login": the app key, the user code, the password as the
    // lower-case hex MD5 of its UTF-8 bytes (as typed) and the binding to stay in ("" for none).
    static Row loginBody(const QString &userCode, const QString &password, const QString &accountBindId);

    // The stored session, or none (also for one without a session id). A stored value that
    // does not decode raises AppError.
    static std::optional<Session> getStoredSession();
    // Stores a reply map as received when it holds a session id; a null map removes the
    // stored one. A map without a session id returns none and leaves the store alone.
    static QCoro::Task<std::optional<Session>> saveStoredSession(Row map);
    static QCoro::Task<void> clearStoredSession();
    // The data of the tenant server's "session.check"; `token` cuts it.
    static QCoro::Task<Row> httpCheckSession(std::optional<CancelToken> token = std::nullopt);
    // Renews the stored session from the server: none without a stored session (no request),
    // and none, with the stored copy removed, when the server answers no live session.
    static QCoro::Task<std::optional<Session>> checkSession(std::optional<CancelToken> token = std::nullopt);
};
