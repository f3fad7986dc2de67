#pragma once
// The report-first screens: "/report_main" (首页, 货品, 应用, 我的) and its home
// "/client_report_main_home", whose cards are built once and reloaded in place, and the 应用
// tab MyAppPage (the user's home apps, never narrowed by allowed ids).
#include "models/app_item.h"
#include "pages/main/exit_press.h"
#include "widgets/cards/card_widget.h"
#include "widgets/page.h"

#include <QCoroTask>
#include <QPointer>
#include <functional>
#include <optional>

class QScrollArea;
class QLabel;
class QStackedWidget;
class MainBottomBar;
class CardCarousel;
class DataCardBase;

// The home apps as a tile grid with the "更多应用" tile; the base of both app pages.
class HomeAppsPage : public Page
{
    Q_OBJECT
public:
    explicit HomeAppsPage(bool retryOnTap, QWidget *parent = nullptr);
    // Posts "home_app.list" (all of them) and appends the "更多应用" tile.
    // `token`: the asking page's, which cuts the read when the page goes.
    static QCoro::Task<QList<AppItem>> getAppItems(std::optional<CancelToken> token = std::nullopt);
    virtual QCoro::Task<void> reloadData();
    QCoro::Task<void> reload(bool throwError = false);
    const QList<AppItem> &apps() const { return m_apps; }
    QLabel *errorLabel() const { return m_error; }

protected:
    void start();
    void rebuild();
    // The widgets above the app grid (the report home's cards), built once.
    virtual void addTop(class QVBoxLayout *) {}
    virtual bool flatGrid() const { return true; }
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    QList<AppItem> m_apps;
    bool m_loading = true, m_loaded = false;
    bool m_retryOnTap;
    QString m_failure;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
    QLabel *m_error = nullptr;
};

class MyAppPage : public HomeAppsPage
{
    Q_OBJECT
public:
    explicit MyAppPage(QWidget *parent = nullptr);
};

class ReportHomePage : public HomeAppsPage
{
    Q_OBJECT
public:
    explicit ReportHomePage(QWidget *parent = nullptr);
    // Reloads the shown cards in place (not awaited) and fetches the apps.
    QCoro::Task<void> reloadData() override;
    CardCarousel *salesCarousel() const { return m_sales; }
    // The cards built so far (sales, then the two trends).
    QList<DataCardBase *> cards() const;

protected:
    void addTop(QVBoxLayout *col) override;
    bool flatGrid() const override { return false; }

private:
    QWidget *m_cardsBox = nullptr;
    QPointer<CardCarousel> m_sales, m_salesTrend, m_discountTrend;
};

class ReportMainPage : public Page
{
    Q_OBJECT
public:
    explicit ReportMainPage(QWidget *parent = nullptr);
    void onReady() override;
    QCoro::Task<bool> onWillPop() override;
    bool canPopByBack() const override { return false; }
    QCoro::Task<bool> onWillClose() override;
    void onClose() override;
    void selectIndex(int index);
    int currentIndex() const { return m_current; }
    QWidget *tabPage(int index) const;
    MainBottomBar *bottomBar() const { return m_bar; }
    void setClock(std::function<qint64()> nowUs) { m_exitPress.setClock(std::move(nowUs)); }

private:
    int m_current = 0;
    class TabHost *m_stack = nullptr;
    MainBottomBar *m_bar = nullptr;
    ExitPress m_exitPress;
    bool m_closed = false;
};
