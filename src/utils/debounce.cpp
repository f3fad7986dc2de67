/*
 * Keeps a single window (time, action, page) and a list of open scopes, both shared without a
 * lock, so calls belong on one thread. A DebounceScope registers itself and, when destroyed,
 * records its action through debounceEnded, which debounceAllows later checks.
 */
#include "utils/debounce.h"

#include <QDateTime>
#include <QPointer>

#include <algorithm>
#include <vector>

namespace {

constexpr qint64 kWindowMs = 1000;

struct Window {
    // Lies before the epoch, so a fresh window has long run out.
    qint64 start = -kWindowMs * 1000;
    QString action;
    // The page's token, watched: a page that has gone (and a new one built where it was) is
    // never the page of the window.
    QPointer<CancelTokenState> page;
};

Window &window()
{
    static Window w;
    return w;
}

// The scopes open now, the newest last.
std::vector<Util::DebounceScope *> &openScopes()
{
    static std::vector<Util::DebounceScope *> scopes;
    return scopes;
}

} // namespace

namespace Util {

bool debounceAllows(const QString &action, const CancelToken &page)
{
    Window &w = window();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // The null test keeps a vanished page from matching a token without state. After an end at 0
    // ms, a tap at 900 is refused and so is one at 1800, counted from 900.
    if (now - w.start < kWindowMs && w.action == action && w.page && w.page == page.state()) {
        w.start = now;
        return false;
    }
    return true;
}

void debounceEnded(const QString &action, const CancelToken &page)
{
    Window &w = window();
    w.start = QDateTime::currentMSecsSinceEpoch();
    w.action = action;
    w.page = page.state();
}

void debounceReset()
{
    window() = Window{};
}

void debounceCameToNothing(const QString &action, const CancelToken &page)
{
    std::vector<DebounceScope *> &scopes = openScopes();
    // Searched backwards, so with nested scopes for the same action and page the innermost is
    // marked.
    const auto newest = std::find_if(scopes.rbegin(), scopes.rend(), [&](const DebounceScope *s) {
        return s->m_action == action && s->m_page.state() == page.state();
    });
    if (newest != scopes.rend())
        (*newest)->cameToNothing();
}

DebounceScope::DebounceScope(QString action, CancelToken page) : m_action(std::move(action)), m_page(std::move(page))
{
    openScopes().push_back(this);
}

DebounceScope::~DebounceScope()
{
    std::erase(openScopes(), this);
    if (!m_cameToNothing)
        debounceEnded(m_action, m_page);
}

} // namespace Util
