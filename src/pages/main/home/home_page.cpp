/*
 * Builds the tab's single list from one of three states: loaded, loading or failed. The first
 * load, a pull or retry, and the home-app event each fetch the same items, write the shared state
 * fields and call rebuild, which replaces the rows from that state alone. They differ in failure:
 * the first load stores its text for the failure row, a pull lets it reach refreshWithPull, and
 * the event refresh drops it.
 */
#include "pages/main/home/home_page.h"

#include "pages/account_bind_list/pull_refresh_list.h"
#include "pages/all_app/app_catalogue.h"
#include "pages/all_app_card/card_widget.h"
#include "utils/messages/message_util.h"
#include "utils/session/event_bus_util.h"
#include "widgets/controls/buttons.h"
#include "widgets/views/app_grid.h"
#include "widgets/views/view_style.h"

#include <QLabel>
#include <QVBoxLayout>

HomePage::HomePage(QWidget *parent) : Page(parent)
{
    setObjectName(QStringLiteral("homePage"));
    setTitle(QStringLiteral("首页"));
    m_list = new PullRefreshList(this);
    m_list->setObjectName(QStringLiteral("homeList"));
    bodyLayout()->addWidget(m_list, 1);
    connect(m_list, &PullRefreshList::refreshRequested, this, [this] { reload(false); });
    EventBusUtil::getInstance()->listen(this, [this](const DataChangedEvent &e) {
        if (e.name == QLatin1String("home_app_changed"))
            refreshAfterEvent();
    });
    // m_loading starts true, so this shows the busy row until the load in onReady ends.
    rebuild();
}

void HomePage::onReady()
{
    // The lambda captures nothing and takes the page as a parameter: the coroutine frame keeps its
    // parameters, while captures would die with the temporary lambda once the coroutine suspends.
    [](QPointer<HomePage> page) -> QCoro::Task<void> {
        const PageLife life = page->life;
        std::exception_ptr failure;
        try {
            QList<AppItem> items = co_await life(AppCatalogue::homeAppItems(life.token()));
            if (page) {
                page->m_items = std::move(items);
                page->m_loaded = true;
            }
        } catch (...) {
            life.rethrowIfGone();
            failure = std::current_exception();
        }
        if (!page)
            co_return;
        page->m_loading = false;
        if (failure)
            page->m_error = MessageUtil::errorString(failure);
        page->rebuild();
    }(this);
}

QCoro::Task<void> HomePage::reload(bool throwError)
{
    co_await life(refreshWithPull(m_list, loadItems(), throwError));
}

QCoro::Task<void> HomePage::loadItems()
{
    QList<AppItem> items = co_await life(AppCatalogue::homeAppItems(life.token()));
    m_items = std::move(items);
    m_loaded = true;
    m_loading = false;
    rebuild();
}

// m_loading stays untouched: rebuild tests m_loaded first, so a success here shows the tiles even
// while the first load still runs.
QCoro::Task<void> HomePage::refreshAfterEvent()
{
    try {
        QList<AppItem> items = co_await life(AppCatalogue::homeAppItems(life.token()));
        m_items = std::move(items);
        m_loaded = true;
        rebuild();
    } catch (...) {
        life.rethrowIfGone();
        // Left as it was, without a message.
    }
}

AppItemsGridCard *HomePage::grid() const { return m_grid; }
QLabel *HomePage::failureLabel() const { return m_failure; }
QWidget *HomePage::salesCard() const { return m_sales; }

void HomePage::rebuild()
{
    // Cleared first, so the accessors give null for what the current state lacks: after a failed
    // first load, grid() is null and failureLabel() is set.
    m_grid = nullptr;
    m_failure = nullptr;
    m_sales = nullptr;
    QList<QWidget *> rows;
    if (m_loaded) {
        auto *column = new QWidget();
        auto *col = new QVBoxLayout(column);
        col->setContentsMargins(0, 0, 0, 16);
        col->setSpacing(0);
        m_sales = CardWidgets::analysisCard1(QStringLiteral("sales_total_data.card"));
        col->addWidget(m_sales);
        m_grid = new AppItemsGridCard(m_items, views::scheme().secondary, AppItemsGridOptions{});
        m_grid->setObjectName(QStringLiteral("homeApps"));
        col->addWidget(m_grid);
        rows << column;
    } else if (m_loading) {
        rows << firstLoadBusyRow();
    } else {
        QPointer<HomePage> self(this);
        m_failure = firstLoadFailureRow(m_error, [self] {
            if (self)
                self->reload();
        });
        rows << m_failure;
    }
    m_list->setRows(rows);
}
