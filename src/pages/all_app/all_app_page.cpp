/*
 * Shows groups of apps as one scrolling column under a tab bar, with tabs and scroll position kept
 * in step both ways. A load reads the groups, checks them, stores them and calls rebuild, which
 * makes all tabs and sections anew from the stored state. The flag m_syncing stops the two
 * directions from answering each other and silences both during a rebuild. With openType 1 the
 * page is a picker: a tap closes it with the chosen app as result.
 */
#include "pages/all_app/all_app_page.h"

#include "pages/account_bind_list/pull_refresh_list.h"
#include "pages/all_app/app_catalogue.h"
#include "pages/account_bind/tenant_record_view.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/message_util.h"
#include "utils/messages/navigator.h"
#include "widgets/views/app_grid.h"
#include "widgets/views/progress_views.h"
#include "widgets/views/small_views.h"
#include "widgets/views/view_style.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Sets the tiles per row; resizeEvent compares this number, not the width, to decide whether a
// rebuild is needed.
int columnsFor(int width)
{
    switch (Page::sizeClassFor(width)) {
    case Page::SizeClass::Desktop:
        return 6;
    case Page::SizeClass::Tablet:
        return 5;
    default:
        return 3;
    }
}

} // namespace

AllAppPage::AllAppPage(QWidget *parent) : Page(parent)
{
    setObjectName(QStringLiteral("allAppPage"));
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("groupTabs"));
    m_tabs->setExpanding(false);
    m_tabs->setDrawBase(false);
    m_tabs->hide();
    bodyLayout()->addWidget(m_tabs);
    m_list = new PullRefreshList(this);
    m_list->setObjectName(QStringLiteral("allAppList"));
    bodyLayout()->addWidget(m_list, 1);
    connect(m_list, &PullRefreshList::refreshRequested, this, [this] { reload(false); });
    // Tabs to list: the chosen group jumps to the top.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (m_syncing || index < 0 || index >= m_sections.size() || !m_sections[index])
            return;
        // The group is already the topmost one in view, so the reader's place inside it is kept
        // instead of going back to its heading.
        if (index == firstVisibleGroup())
            return;
        // Without the flag the scroll would run syncTabToList, which could move the choice: if the
        // jump to the last group but one stops at the end of the list, markedGroup names the last
        // group instead.
        m_syncing = true;
        // The section's y within the scrolled content is the scroll value that puts it at the top;
        // the bar clamps it to its maximum.
        m_list->verticalScrollBar()->setValue(m_sections[index]->mapTo(m_list->widget(), QPoint(0, 0)).y());
        m_syncing = false;
        // The keyboard goes on in the group chosen, not where it was before the jump (a tab
        // clicked leaves the focus in the list); arrows on the tab bar keep it there.
        if (!m_tabs->hasFocus() && m_list->isAncestorOf(QApplication::focusWidget()))
            focusGroup(index);
    });
    // Tab from the tab bar enters the group it marks.
    m_tabs->installEventFilter(this);
    // List to tabs: the topmost visible group is the chosen tab.
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { syncTabToList(); });
}

void AllAppPage::onReady()
{
    // An absent or non-integer openType counts as 0, the ordinary app centre. These arguments are
    // read before rebuild, which copies them into the options of every grid.
    m_openType = rowValue(routeArgs(), "openType").is_number_integer() ? rowValue(routeArgs(), "openType").get<int>() : 0;
    m_selectedPageName = rowText(routeArgs(), "selectedPageName");
    setTitle(m_openType == 1 ? QStringLiteral("选择应用") : QStringLiteral("应用中心"));
    if (m_openType != 1) {
        auto *edit = TenantRecordView::iconAction(QStringLiteral("edit_note"), QStringLiteral("首页管理"), QStringLiteral("editAction"), [] {
            if (Navigator *nav = Navigator::instance())
                nav->push(QStringLiteral("/home_app"), Row::object());
        }, this);
        appBar()->addActionWidget(edit);
    }
    // A double click on the title loads again behind the loading indicator (the way back after a
    // failed first load).
    for (QLabel *label : appBar()->findChildren<QLabel *>())
        if (label->text() == title())
            label->installEventFilter(this);
    // Draws the busy row first, as nothing is loaded yet. The load that follows was not begun by a
    // pull, so finishRefresh returns at once and a failure appears only as a message.
    rebuild();
    reload(false);
}

// An index out of range, such as -1 from an empty tab bar, or a group without tiles leaves the
// focus where it is.
void AllAppPage::focusGroup(int index)
{
    const QList<AppItemsGridCard *> all = grids();
    if (index >= 0 && index < all.size() && !all[index]->tiles().isEmpty())
        all[index]->tiles().first()->setFocus(Qt::TabFocusReason);
}

bool AllAppPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tabs && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Only plain Tab is taken over; with Shift, Ctrl or Alt the key goes on to the usual
        // handling.
        if (key->key() == Qt::Key_Tab && !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
            focusGroup(m_tabs->currentIndex());
            return true;
        }
        // QTabBar moves by the arrows only; Home and End choose the first and the last group.
        if ((key->key() == Qt::Key_Home || key->key() == Qt::Key_End) && key->modifiers() == Qt::NoModifier && m_tabs->count() > 0) {
            m_tabs->setCurrentIndex(key->key() == Qt::Key_Home ? 0 : m_tabs->count() - 1);
            return true;
        }
    }
    // The filter sits on the tab bar and on the labels that show the title, so a QLabel here is
    // the title.
    if (event->type() == QEvent::MouseButtonDblClick && qobject_cast<QLabel *>(watched)) {
        readAgain();
        return true;
    }
    return Page::eventFilter(watched, event);
}

QCoro::Task<void> AllAppPage::reload(bool throwError)
{
    co_await life(refreshWithPull(m_list, loadGroups(life), throwError));
}

QCoro::Task<void> AllAppPage::readAgain()
{
    // The last argument is true so that a failure is raised out of refreshWithPull; with false it
    // would be shown as a message there and the wait would end normally. The load runs on the life
    // handed in, not on the page's own.
    auto read = [this](const PageLife &through) { return refreshWithPull(m_list, loadGroups(through), true); };
    QCoro::Task<std::optional<QString>> reading = Util::readOrSayWhatWasNot(life, "正在读取应用…", std::move(read));
    // What the page showed stays (nothing was read), under the words of what was not.
    if (const std::optional<QString> notRead = co_await life(std::move(reading))) {
        m_notRead = *notRead;
        rebuild();
    }
}

QCoro::Task<void> AllAppPage::loadGroups(PageLife life)
{
    // The page may be destroyed during the wait, so its members are touched only after self is
    // tested; until then the reply stays in a local variable.
    QPointer<AllAppPage> self(this);
    Row groups = co_await life(AppCatalogue::load(AppCatalogue::Kind::Apps, life.token()));
    // Every entry must read as a tile; a bad one fails the load rather than the drawing.
    for (const Row &group : groups)
        AppItem::listFromJson(rowValue(group, "children"));
    if (!self)
        co_return;
    // Reached only when every group has passed the check, so a failed load leaves the earlier
    // groups on show. Once set, m_loaded stays true, and an empty reply then gives an empty column
    // instead of the busy row.
    m_groups = std::move(groups);
    m_loaded = true;
    m_notRead.clear();
    rebuild();
}

QList<AppItemsGridCard *> AllAppPage::grids() const { return m_list->findChildren<AppItemsGridCard *>(); }

int AllAppPage::firstVisibleGroup() const
{
    const int top = m_list->verticalScrollBar()->value();
    int found = -1;
    for (int i = 0; i < m_sections.size(); ++i) {
        if (!m_sections[i])
            continue;
        const QRect r(m_sections[i]->mapTo(m_list->widget(), QPoint(0, 0)), m_sections[i]->size());
        // QRect::bottom is y + height - 1. With two sections 300 high, a jump to the second sets
        // top to 300; the first ends at 299 and is passed over, so the second is found.
        if (r.bottom() > top) {
            found = i;
            break;
        }
    }
    return found;
}

int AllAppPage::markedGroup() const
{
    // On a tall window the last group is shorter than the view even with the room left below
    // it, so it never reaches the top: at the end of the list it is the one being read.
    const int first = firstVisibleGroup();
    const QScrollBar *bar = m_list->verticalScrollBar();
    // A maximum of 0 means everything fits without scrolling; value and maximum are then equal,
    // and without this test the last group would be marked from the start.
    if (first < 0 || bar->maximum() <= 0 || bar->value() < bar->maximum())
        return first;
    for (int i = int(m_sections.size()) - 1; i >= first; --i)
        if (m_sections[i])
            return i;
    return first;
}

void AllAppPage::syncTabToList()
{
    if (m_syncing)
        return;
    const int marked = markedGroup();
    if (marked < 0 || marked == m_tabs->currentIndex())
        return;
    // Keeps the tab change from scrolling the list to the start of the group while the user is
    // still scrolling through it.
    m_syncing = true;
    m_tabs->setCurrentIndex(marked);
    m_syncing = false;
}

void AllAppPage::resizeEvent(QResizeEvent *event)
{
    Page::resizeEvent(event);
    // Before the first load there are no tiles to lay out again, and a resize that keeps the
    // column count needs no new widgets.
    if (m_loaded && columnsFor(window()->width()) != m_columns)
        rebuild();
}

void AllAppPage::rebuild()
{
    // Removing and adding tabs changes the current index, which would otherwise make the list jump
    // among sections that are half replaced. The flag is held until the new rows are in place.
    m_syncing = true;
    while (m_tabs->count() > 0)
        m_tabs->removeTab(0);
    m_sections.clear();
    m_columns = columnsFor(window()->width());
    QList<QWidget *> rows;
    if (!m_notRead.isEmpty()) {
        auto *notRead = new LoadFailureView(m_notRead);
        connect(notRead, &LoadFailureView::retryRequested, this, [this] { readAgain(); });
        rows << notRead;
    }
    if (m_loaded) {
        auto *column = new QWidget();
        auto *col = new QVBoxLayout(column);
        // The room below lets a short last group scroll to the top: one 400 high gets there in a
        // view up to about 760 high. Taller views are handled by markedGroup.
        col->setContentsMargins(0, 0, 0, 360);
        col->setSpacing(0);
        QPointer<AllAppPage> self(this);
        // Each group adds one tab, one section and one grid, even when it has no apps, so that a
        // tab index is also the index into m_sections.
        for (const Row &group : m_groups) {
            const QString name = rowText(group, "name");
            m_tabs->addTab(name);
            auto *section = new QWidget(column);
            section->setObjectName(QStringLiteral("groupSection"));
            auto *sl = new QVBoxLayout(section);
            sl->setContentsMargins(0, 8, 0, 0);
            sl->setSpacing(4);
            auto *heading = new QLabel(name, section);
            heading->setObjectName(QStringLiteral("groupHeading"));
            heading->setFont(views::font(15, QFont::Bold));
            heading->setContentsMargins(12, 4, 12, 0);
            sl->addWidget(heading);
            AppItemsGridOptions options;
            options.crossAxisCount = m_columns;
            options.flatShape = true;
            options.elevation = 0;
            options.margin = QMargins(0, 0, 0, 0);
            options.showType = m_openType;
            if (!m_selectedPageName.isEmpty())
                options.selectedPageName = m_selectedPageName;
            // Only the picker sets its own tap action. It holds the page through a QPointer, so a
            // tap that comes after the page is gone does nothing.
            if (m_openType == 1)
                options.onTap = [self](const AppItem &item) {
                    if (!self)
                        return;
                    Row result = Row::object();
                    result["app_page_name"] = toStd(item.app_page_name);
                    result["name"] = toStd(item.name);
                    self->finish(result);
                };
            // loadGroups has already run this conversion on the same data, so a bad entry was
            // stopped before it could break the drawing.
            auto *grid = new AppItemsGridCard(AppItem::listFromJson(rowValue(group, "children")),
                                              views::scheme().secondary, options, section);
            sl->addWidget(grid);
            col->addWidget(section);
            m_sections.append(section);
        }
        col->addStretch(1);
        rows << column;
    }
    if (!m_loaded) {
        auto *box = new QWidget();
        auto *l = new QVBoxLayout(box);
        l->setContentsMargins(0, 120, 0, 0);
        l->addWidget(new BusyIndicator(36, box), 0, Qt::AlignHCenter);
        rows << box;
    }
    // A single group needs no tabs, so the bar appears from two groups on.
    m_tabs->setVisible(m_tabs->count() >= 2);
    m_list->setRows(rows);
    m_syncing = false;
}
