#include "utils/messages/open_record.h"

#include <algorithm>

namespace {

std::vector<OpenRecord::Entry> g_entries;
quint64 g_lastId = 0;

} // namespace

namespace OpenRecord {

quint64 begin(Kind kind, const void *owner)
{
    g_entries.push_back({++g_lastId, kind, owner, false});
    return g_lastId;
}

void end(quint64 id)
{
    std::erase_if(g_entries, [id](const Entry &e) { return e.id == id; });
}

void setBusy(quint64 id, bool busy)
{
    for (Entry &e : g_entries)
        if (e.id == id)
            e.busy = busy;
}

const std::vector<Entry> &entries() { return g_entries; }

bool underQuestion(quint64 waitId)
{
    return std::any_of(g_entries.begin(), g_entries.end(), [waitId](const Entry &e) { return e.kind == Kind::Question && e.id > waitId; });
}

} // namespace OpenRecord
