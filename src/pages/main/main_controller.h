#pragma once
// The logic of the main page "/main": which bottom-bar entry is selected, which tab page shows,
// the "开单" entry that opens the user's default new-bill page, and the double back press that
// leaves the program.
#include "pages/main/exit_press.h"
#include "utils/page_life.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

// One bottom-bar entry: the name of its icon (a Material Icons ligature) and its label.
struct MainNavItem {
    QString icon;
    QString label;
};

class MainController : public QObject
{
    Q_OBJECT
public:
    // The bar entry that opens the new-bill page instead of showing a tab.
    static constexpr int addBillIndex = 2;
    static constexpr int pageCount = 4;

    // Given its page as the parent, what it awaits ends with the page.
    explicit MainController(QObject *parent = nullptr);

    static const QList<MainNavItem> &navigationItems();
    // Entries 0 and 1 show pages 0 and 1, entries 3 and 4 pages 2 and 3; entry 2 none (-1).
    static int pageForIndex(int index);
    static int indexForPage(int page);

    int currentIndex() const { return m_currentIndex; }
    int currentPage() const { return m_currentPage; }

    // A tap on entry i (or, with `from` "PageView", a swipe that reached page i).
    QCoro::Task<void> selectIndex(int i, QString from = {});
    // Asked by a back press that did not pop the page: true leaves the program.
    QCoro::Task<bool> onWillPop();
    // First shown: the client configuration starts loading.
    void onReady();
    // Removed: releases what the main page held.
    void onClose();

    // Microseconds of a monotonic clock; tests set their own.
    void setClock(std::function<qint64()> nowUs) { m_exitPress.setClock(std::move(nowUs)); }

Q_SIGNALS:
    void currentIndexChanged(int index);
    // The page view is to show this page at once (no animation).
    void pageRequested(int page);

private:
    QCoro::Task<void> openAddBillPage();
    void setCurrentIndex(int index);

    int m_currentIndex = 0;
    int m_currentPage = 0;
    ExitPress m_exitPress;
    bool m_openingBill = false;
    bool m_closed = false;
    const OwnLife life;
};
