#pragma once
// "/all_app" (应用中心): every app of the catalogue, group by group, with a tab bar of the groups
// that follows the scrolling. With {openType: 1} it is a picker ("选择应用") that returns the
// tapped app's {app_page_name, name}; `selectedPageName` marks the current choice.
#include "utils/row.h"
#include "widgets/page.h"

#include <QCoroTask>
#include <QPointer>

class PullRefreshList;
class QTabBar;
class AppItemsGridCard;

class AllAppPage : public Page
{
    Q_OBJECT
public:
    explicit AllAppPage(QWidget *parent = nullptr);
    void onReady() override;

    QCoro::Task<void> reload(bool throwError = false);
    // What the last read again (a double click on the title) did not read, said above the groups
    // with the way to read again; empty once a load succeeded.
    QString notRead() const { return m_notRead; }

    const Row &groups() const { return m_groups; }
    bool loaded() const { return m_loaded; }
    QTabBar *tabBar() const { return m_tabs; }
    PullRefreshList *list() const { return m_list; }
    QList<AppItemsGridCard *> grids() const;
    // The index of the topmost group visible in the list.
    int firstVisibleGroup() const;
    // The group the tab bar marks for where the list stands: the topmost visible one, and the last
    // one once the list is scrolled to its end.
    int markedGroup() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The catalogue read, its awaits through `life` (the page's life, or a wait's that ends at
    // its stop), whose token its request carries.
    QCoro::Task<void> loadGroups(PageLife life);
    // The read again under its wait: stopped or failed, the page says so, with the way to read again.
    QCoro::Task<void> readAgain();
    void rebuild();
    void syncTabToList();
    // The first tile of a group takes the keyboard.
    void focusGroup(int index);

    int m_openType = 0;
    QString m_selectedPageName;
    Row m_groups = Row::array();
    bool m_loaded = false;
    QString m_notRead;
    QTabBar *m_tabs;
    PullRefreshList *m_list;
    QList<QPointer<QWidget>> m_sections;
    int m_columns = 0;
    bool m_syncing = false;
};
