/*
 * Keeps a process-wide map from token to living sink; construction enters a sink, destruction
 * removes it, and notify looks it up by the token in the route arguments.
 */
#include "mixins/detail_change_sink.h"

#include <QHash>

namespace {

QHash<QString, DetailChangeSink *> &sinks()
{
    static QHash<QString, DetailChangeSink *> map;
    return map;
}

// Raised before use and never lowered, so the token of a closed list cannot name a later one.
quint64 nextSerial = 0;

} // namespace

DetailChangeSink::DetailChangeSink() : m_token(QStringLiteral("list-state:%1").arg(++nextSerial))
{
    sinks().insert(m_token, this);
}

DetailChangeSink::~DetailChangeSink() { sinks().remove(m_token); }

DetailChangeSink *DetailChangeSink::find(const Row &token)
{
    if (!token.is_string())
        return nullptr;
    return sinks().value(toQ(token.get<std::string>()), nullptr);
}

bool DetailChangeSink::notify(const Row &routeArgs, const Row &change)
{
    DetailChangeSink *sink = find(rowValue(routeArgs, routeArgKey));
    if (!sink)
        return false;
    // The sink is handed an object in every case; another JSON value becomes an empty one.
    sink->setDetailChangeData(change.is_object() ? change : Row::object());
    return true;
}

Row DetailChangeSink::change(int type, const QString &id, const std::optional<Row> &data)
{
    Row c = Row::object();
    c["type"] = type;
    c["id"] = toStd(id);
    if (data)
        c["data"] = *data;
    return c;
}
