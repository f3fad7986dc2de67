/*
 * Keeps the open waits, questions and sheets in one process-wide list, oldest first. begin hands
 * out the id that end and setBusy find the entry by, and above works out from the list what stands
 * over a wait.
 */
#include "utils/messages/open_record.h"

#include <algorithm>

namespace {

std::vector<OpenRecord::Entry> g_entries;
quint64 g_lastId = 0;

} // namespace

namespace OpenRecord {

quint64 begin(Kind kind, const void *owner)
{
    // The first id is 1, which leaves 0 free to mean no entry.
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

quint64 newestWait()
{
    const auto wait = std::find_if(g_entries.rbegin(), g_entries.rend(), [](const Entry &e) { return e.kind == Kind::Wait; });
    return wait == g_entries.rend() ? 0 : wait->id;
}

Above above(quint64 waitId, const std::function<bool(const void *)> &shown, const std::function<bool(const void *)> &holdsWait)
{
    Above out;
    for (const Entry &e : g_entries) {
        if (e.kind == Kind::Question && e.id > waitId)
            out.stepsAside = true;
        if (e.kind != Kind::Sheet || (shown && !shown(e.owner)))
            continue;
        // With sheets A, B and C, oldest first, and B busy, A is dropped at B and C becomes the
        // lowest one kept.
        if (e.busy || (holdsWait && holdsWait(e.owner)))
            out.lowestSheet = nullptr;
        else if (!out.lowestSheet)
            out.lowestSheet = e.owner;
    }
    return out;
}

} // namespace OpenRecord
