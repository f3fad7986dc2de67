#include "widgets/tab_host.h"

#include "widgets/page.h"

TabHost::TabHost(QWidget *parent) : QStackedWidget(parent) {}

int TabHost::addTab(Page *page, const QString &route, const Row &args)
{
    Tab tab;
    tab.route = route;
    tab.args = args.is_object() ? args : Row::object();
    tab.page = page;
    m_tabs.push_back(tab);
    addWidget(page ? static_cast<QWidget *>(page) : new QWidget(this));
    if (page) {
        page->setRoute(route, tab.args);
        // A tab has nothing to go back to.
        page->appBar()->setBackVisible(false);
    }
    return int(m_tabs.size()) - 1;
}

int TabHost::addLazyTab(std::function<Page *()> build, const QString &route, const Row &args)
{
    Tab tab;
    tab.route = route;
    tab.args = args.is_object() ? args : Row::object();
    tab.build = std::move(build);
    m_tabs.push_back(tab);
    addWidget(new QWidget(this));
    return int(m_tabs.size()) - 1;
}

void TabHost::place(int index, Page *page)
{
    QWidget *slot = widget(index);
    insertWidget(index, page);
    removeWidget(slot);
    slot->deleteLater();
    page->setRoute(m_tabs[index].route, m_tabs[index].args);
    page->appBar()->setBackVisible(false);
    m_tabs[index].page = page;
}

void TabHost::showTab(int index)
{
    if (index < 0 || index >= m_tabs.size())
        return;
    if (m_tabs[index].build && !m_tabs[index].page) {
        const std::function<Page *()> build = std::exchange(m_tabs[index].build, nullptr);
        if (Page *p = build())
            place(index, p);
    }
    setCurrentIndex(index);
    Tab &tab = m_tabs[index];
    if (tab.page && !tab.started) {
        tab.started = true;
        tab.page->onReady();
    }
}

Page *TabHost::page(int index) const
{
    return index >= 0 && index < m_tabs.size() ? m_tabs[index].page.data() : nullptr;
}

bool TabHost::isStarted(int index) const { return index >= 0 && index < m_tabs.size() && m_tabs[index].started; }

void TabHost::closeAll()
{
    for (Tab &tab : m_tabs) {
        if (tab.page && tab.started && !tab.closed) {
            tab.closed = true;
            tab.page->onClose();
        }
    }
    // What the tabs still await ends now, while they are whole: their host deletes them later,
    // out of reach of the window that would end their lives as it removes their page.
    for (Tab &tab : m_tabs)
        if (tab.page)
            Page::endLives(tab.page);
}

QCoro::Task<std::optional<bool>> TabHost::askInTurn(QList<QPointer<Page>> pages, QPointer<QObject> owner,
                                                   std::function<void(Page *)> show)
{
    // The loop shows the owner's next page: its waits end with the owner.
    const PageLife life(owner.data());
    for (const QPointer<Page> &p : pages) {
        if (!p)
            continue;
        show(p);
        const bool ok = co_await life(p->onWillClose());
        if (!ok)
            co_return false;
    }
    co_return true;
}

QCoro::Task<bool> TabHost::mayClose()
{
    QPointer<TabHost> self(this);
    QList<QPointer<Page>> pages;
    const int shownBefore = currentIndex();
    if (Page *shown = currentPage(); shown && isStarted(currentIndex()))
        pages << shown;
    for (int i = 0; i < m_tabs.size(); ++i)
        if (m_tabs[i].page && m_tabs[i].started && i != currentIndex())
            pages << m_tabs[i].page;
    // A tab in view only while it asks: its page is neither started again nor told it is shown.
    const QPointer<QObject> owner(this);
    const std::function<void(Page *)> show = [this](Page *p) { setCurrentWidget(p); };
    const std::optional<bool> agreed = co_await life(askInTurn(pages, owner, show));
    if (!agreed)
        co_return true;
    // The tab shown before comes back whatever the answer: what follows a yes may fail and leave
    // the screen open.
    setCurrentIndex(shownBefore);
    co_return *agreed;
}
