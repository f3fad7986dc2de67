#pragma once
// The pages of a main screen's tabs (the main page, the report-first main page, the server-
// described main page), one shown at a time. A tab's page starts (Page::onReady, with its route
// and arguments set) the first time its tab is shown, and only then: a tab never shown sends
// nothing, and a tab shown is never left blank. The host closes the started pages with the screen
// and asks them before the window closes.
#include "utils/page_life.h"
#include "utils/row.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QStackedWidget>
#include <functional>
#include <optional>

class Page;

class TabHost : public QStackedWidget
{
    Q_OBJECT
public:
    explicit TabHost(QWidget *parent = nullptr);

    // A tab showing `page` (the host takes it; nullptr: an empty box), started when first shown.
    int addTab(Page *page, const QString &route, const Row &args = Row::object());
    // A tab whose page `build` makes when the tab is first shown (nullptr: an empty box).
    int addLazyTab(std::function<Page *()> build, const QString &route, const Row &args = Row::object());

    // Shows the tab; its page is built and started the first time.
    void showTab(int index);
    int currentTab() const { return currentIndex(); }
    // The tab's page (nullptr before a lazy tab is first shown, and for an empty box).
    Page *page(int index) const;
    Page *currentPage() const { return page(currentIndex()); }
    bool isStarted(int index) const;

    // Every started page's close (Page::onClose), once.
    void closeAll();
    // Asks the started pages whether the window may close (Page::onWillClose), the shown one
    // first, each shown while it asks; false as soon as one refuses. The tab shown before comes
    // back after the answer, whatever it is.
    QCoro::Task<bool> mayClose();

    // Asks `pages` in turn whether the window may close, each put in view by `show` while it
    // asks, so the user sees which edits the question is about; false as soon as one refuses.
    // None when `owner` went while a page asked.
    static QCoro::Task<std::optional<bool>> askInTurn(QList<QPointer<Page>> pages, QPointer<QObject> owner,
                                                      std::function<void(Page *)> show);

private:
    struct Tab {
        QString route;
        Row args;
        std::function<Page *()> build;
        QPointer<Page> page;
        bool started = false;
        bool closed = false;
    };
    void place(int index, Page *page);

    QList<Tab> m_tabs;
    // The host's own waits (its pages' answers) end with it.
    const OwnLife life{this};
};
