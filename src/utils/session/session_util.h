#pragma once
// The stored tenant session (local key "session") and its renewal with "session.check".
#include "utils/session/session.h"
#include "utils/row.h"

#include <QCoroTask>
#include <optional>

class SessionUtil
{
public:
    static constexpr const char *storeKey = "session";

    // The stored session, or none (also for one without a session id). A stored value that
    // does not decode raises AppError.
    static std::optional<Session> getStoredSession();
    // Stores a reply map as received when it holds a session id; a null map removes the
    // stored one. A map without a session id returns none and leaves the store alone.
    static QCoro::Task<std::optional<Session>> saveStoredSession(Row map);
    static QCoro::Task<void> clearStoredSession();
    // The data of the tenant server's "session.check".
    static QCoro::Task<Row> httpCheckSession();
    // Renews the stored session from the server: none without a stored session (no request),
    // and none, with the stored copy removed, when the server answers no live session.
    static QCoro::Task<std::optional<Session>> checkSession();
};
