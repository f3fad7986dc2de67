#pragma once
// "/pfboss_home": the wholesale owner's dashboard. The server lays out its figures
// ("pfboss.home"); header filters and a date range narrow them; it reloads itself on a timer
// while it is the page on top.
#include "utils/home/pfboss_args.h"
#include "widgets/page.h"
#include "utils/clock.h"

#include <QCoroTask>
#include <QTimer>
#include <functional>

class QScrollArea;
class QToolButton;

class PfBossHomePage : public Page
{
    Q_OBJECT
public:
    explicit PfBossHomePage(QWidget *parent = nullptr);
    void onReady() override;
    void onClose() override;

    // One load when the dashboard is on screen (nothing sent otherwise), then the next automatic
    // load is due; a failed load schedules nothing and raises.
    QCoro::Task<void> reloadData();
    // The same, its awaits through `life` (the page's life, or a wait's that ends at its stop),
    // whose token its request carries.
    QCoro::Task<void> reloadData(PageLife life);
    // The dashboard is the page on top, or the shown tab of the main screen on top.
    bool isOnScreen() const;
    QCoro::Task<void> reload(bool throwError = false);
    Row getFilter(bool ignoreDate) const { return pfbossFilter(m_filters, m_begin, m_end, ignoreDate); }
    QCoro::Task<void> tapFilter(int index);
    // A picked range (what the range dialog gives) and the interval dialog's text.
    QCoro::Task<void> setDateRange(QDate begin, QDate end);
    void applyIntervalText(const QString &text);
    // Opens a home item's or a figure's url with its arguments.
    void openUrl(const Row &target);

    const Rows &homeItems() const { return m_items; }
    int interval() const { return m_interval; }
    bool autoLoadPending() const { return m_timer.isActive(); }
    int autoLoadRemainingMs() const { return m_timer.remainingTime(); }
    QString dateText() const;
    // What the last read the user asked for did not read ("没有读取首页数据：…"), said above the
    // figures with the way to read again; empty once a load succeeded.
    QString notRead() const { return m_notRead; }
    const QList<PfBossFilterItem> &filters() const { return m_filters; }
    // Columns of the figure cards now: 1 below 720, 2 from 720, 3 from 1200.
    int columns() const { return m_builtColumns; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    QCoro::Task<void> showSetting();
    QCoro::Task<void> selectDateRange();
    // The read a pick (a filter, a date range) or the user asks for, under its wait; `putBack`
    // restores what the pick changed when it is not read (stopped or failed).
    QCoro::Task<void> readChosen(std::function<void()> putBack);

    QList<PfBossFilterItem> m_filters = pfbossFilterItems();
    QDate m_begin = Clock::today(), m_end = Clock::today();
    int m_interval = 10;
    Rows m_items;
    QString m_notRead;
    QTimer m_timer;
    bool m_closed = false;
    QScrollArea *m_scroll = nullptr;
    QToolButton *m_date = nullptr;
    QWidget *m_strip = nullptr;
    int m_builtColumns = 0;
};
