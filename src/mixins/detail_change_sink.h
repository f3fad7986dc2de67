#pragma once
// How a record page tells the list that opened it what changed. The list hands its record page the
// route argument "_fromState": a token naming the list (route arguments stay JSON). The record page
// reports {"type", "id", "data"} with DetailChangeSink::notify(its route arguments, change):
// "type" 0 for a new record or a deleted one, 1 for an existing record it reloaded. A list that has
// closed in the meantime is simply not found.
#include "utils/row.h"

#include <QString>
#include <optional>

class DetailChangeSink
{
public:
    DetailChangeSink();
    virtual ~DetailChangeSink();
    DetailChangeSink(const DetailChangeSink &) = delete;
    DetailChangeSink &operator=(const DetailChangeSink &) = delete;

    virtual void setDetailChangeData(const Row &change) = 0;

    // The value the list puts under "_fromState".
    const QString &detailChangeToken() const { return m_token; }

    // The sink a token names, or nullptr when it has gone (or the value is no token).
    static DetailChangeSink *find(const Row &token);
    // The record page's side: hands `change` to the sink named by routeArgs["_fromState"]; false
    // when there is none.
    static bool notify(const Row &routeArgs, const Row &change);
    // The change {"type", "id"[, "data"]}.
    static Row change(int type, const QString &id, const std::optional<Row> &data = std::nullopt);

    static constexpr const char *routeArgKey = "_fromState";

private:
    QString m_token;
};
