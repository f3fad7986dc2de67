#include "widgets/list/next_page_trigger.h"

#include <QScrollBar>
#include <QTimer>

NextPageTrigger::NextPageTrigger(Source source, QObject *parent) : QObject(parent), m_source(std::move(source)) {}

void NextPageTrigger::watch(QScrollBar *bar)
{
    connect(bar, &QScrollBar::valueChanged, this, [this] { check(true); });
    // A view whose rows were laid out anew (a page added, the window resized) may end within the
    // mark without a scroll.
    connect(bar, &QScrollBar::rangeChanged, this, [this] { checkSoon(); });
}

void NextPageTrigger::checkSoon()
{
    QTimer::singleShot(0, this, [this] { check(false); });
}

void NextPageTrigger::check(bool fromScroll)
{
    if (!m_source.ready() || !m_source.hasMore())
        return;
    QScrollBar *bar = m_source.shownBar();
    if (!bar)
        return;
    if (bar->maximum() - bar->value() > nearEnd)
        return;
    if (m_source.loadingMore())
        return;
    // By itself the view waits for the running reload, and leaves a failed page to the user.
    if (!fromScroll && (m_source.loading() || m_source.failed()))
        return;
    m_source.loadNext();
}
