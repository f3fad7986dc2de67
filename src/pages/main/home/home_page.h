#pragma once
// The main page's "首页" tab ("/client_main_home"): the wholesale sales total card over the
// user's home apps and the "更多应用" tile. Saving the home apps elsewhere refreshes it.
#include "models/app_item.h"
#include "widgets/page.h"

#include <QCoroTask>
#include <QPointer>

class PullRefreshList;
class AppItemsGridCard;
class QLabel;

class HomePage : public Page
{
    Q_OBJECT
public:
    explicit HomePage(QWidget *parent = nullptr);
    void onReady() override;

    // "home_app.list" into the tiles; raised with `throwError`, else shown.
    QCoro::Task<void> reload(bool throwError = false);

    const QList<AppItem> &items() const { return m_items; }
    bool loaded() const { return m_loaded; }
    AppItemsGridCard *grid() const;
    QLabel *failureLabel() const;
    QWidget *salesCard() const;
    PullRefreshList *list() const { return m_list; }

private:
    QCoro::Task<void> loadItems();
    void rebuild();
    QCoro::Task<void> refreshAfterEvent();

    PullRefreshList *m_list;
    QList<AppItem> m_items;
    bool m_loaded = false;
    bool m_loading = true;
    QString m_error;
    QPointer<AppItemsGridCard> m_grid;
    QPointer<QLabel> m_failure;
    QPointer<QWidget> m_sales;
};
