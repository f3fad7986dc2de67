#pragma once
// "/main": four tab pages under a bottom bar of five entries (首页, 货品, 开单, 统计, 我的). The
// middle entry opens the user's default new-bill page. The logic is MainController's.
#include "pages/main/main_controller.h"
#include "widgets/page.h"

#include <QList>
#include <QPointer>

class QToolButton;
class TabHost;

// The bottom bar: one button per entry, icon over label; the selected entry in the primary colour.
class MainBottomBar : public QWidget
{
    Q_OBJECT
public:
    explicit MainBottomBar(const QList<MainNavItem> &items, QWidget *parent = nullptr);
    void setCurrentIndex(int index);
    int currentIndex() const { return m_current; }
    QToolButton *button(int index) const { return m_buttons.value(index); }
    // The entry drawn as the new-bill entry (always in the primary colour); -1 for none.
    void setAddBillIndex(int index);

Q_SIGNALS:
    void tapped(int index);

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void restyle();

    QList<MainNavItem> m_items;
    QList<QToolButton *> m_buttons;
    int m_current = 0;
    int m_addBillIndex = MainController::addBillIndex;
};

// A tab page whose own page is not built yet: its title in the app bar over an empty body.
class TabPlaceholderPage : public Page
{
    Q_OBJECT
public:
    explicit TabPlaceholderPage(const QString &title, QWidget *parent = nullptr);
};

class MainPage : public Page
{
    Q_OBJECT
    // Where the keyboard rests on the screen: where the tab page it shows rests (a list's card).
    Q_PROPERTY(QWidget *restingFocus READ restingFocus)
public:
    // The routes whose pages the four tabs show, in page order.
    static const QStringList &tabRoutes();

    explicit MainPage(QWidget *parent = nullptr);

    void onReady() override;
    void onClose() override;
    QCoro::Task<bool> onWillPop() override;
    bool canPopByBack() const override { return false; }
    QCoro::Task<bool> onWillClose() override;

    MainController *controller() const { return m_controller; }
    MainBottomBar *bottomBar() const { return m_bar; }
    // The tab page shown now, and a tab page once it was built (nullptr before).
    Page *currentTabPage() const;
    Page *tabPage(int page) const;
    QWidget *restingFocus() const;

private:
    void showPage(int page);
    QCoro::Task<void> tap(int index);

    MainController *m_controller;
    TabHost *m_stack;
    MainBottomBar *m_bar;
};
