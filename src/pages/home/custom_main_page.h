#pragma once
// "/custom_main": the main screen whose tabs the server describes (the interface description of
// the account-set binding). One tab shows alone; two or more sit under a bottom bar; the
// to-page tab opens its page on top instead of switching to it.
#include "utils/home/custom_main_ui.h"
#include "pages/main/exit_press.h"
#include "widgets/page.h"

#include <QCoroTask>
#include <QPointer>
#include <QSet>
#include <functional>

class QLabel;
class TabHost;
class MainBottomBar;

class CustomMainPage : public Page
{
    Q_OBJECT
public:
    explicit CustomMainPage(QWidget *parent = nullptr);
    void onReady() override;
    QCoro::Task<bool> onWillPop() override;
    bool canPopByBack() const override { return false; }
    QCoro::Task<bool> onWillClose() override;
    void onClose() override;

    // Reads the description again and rebuilds.
    QCoro::Task<void> reloadUI();
    // The same, its awaits through `life` (the page's life, or a wait's that ends at its stop).
    QCoro::Task<void> reloadUI(PageLife life);
    QCoro::Task<void> reload(bool throwError = false);
    // A bar tap (from empty) or a swipe that reached index (from "PageView").
    QCoro::Task<void> selectIndex(int index, QString from = {});

    const QList<CustomMainNavItem> &navItems() const { return m_ui.navItems; }
    int currentIndex() const { return m_current; }
    int shownPage() const;
    MainBottomBar *bottomBar() const { return m_bar; }
    QLabel *errorLabel() const { return m_error; }
    QWidget *tabPage(int index) const;
    void setClock(std::function<qint64()> nowUs) { m_exitPress.setClock(std::move(nowUs)); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    QCoro::Task<void> firstLoad();
    QCoro::Task<void> openAddBillPage();
    // The read again that the message of an interface without tabs offers, under its wait:
    // stopped or failed, the message says so, with the way to read again.
    QCoro::Task<void> readAgain();

    CustomMainUi m_ui;
    int m_current = 0;
    bool m_loading = true;
    bool m_loaded = false;
    QString m_failure;
    QWidget *m_content = nullptr;
    TabHost *m_stack = nullptr;
    MainBottomBar *m_bar = nullptr;
    QLabel *m_error = nullptr;
    QList<QPointer<QWidget>> m_pages;
    ExitPress m_exitPress;
};
