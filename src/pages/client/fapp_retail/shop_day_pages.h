#pragma once
// The shop day pages: the day-end balance (店铺日结: the server's overview of one shop and day, and
// closing that day) and the daily retail summary (零售日报: the overview alone). One state, two
// declarations: the title, the overview method, the closing method (none: no 日结) and the tables.
//
// Closing acts only on the shop and day that the tables show: after a pick of another shop or
// day, 日结 waits for 查询; it cannot run twice at once; a query reply older than the last query
// is dropped, so a slow reply never overwrites a newer one.
#include "utils/page_life.h"
#include "utils/row.h"
#include "widgets/grid/table_widget.h"
#include "widgets/page.h"

#include <QCoroTask>
#include <QDate>
#include <QObject>
#include <functional>
#include <optional>

struct ShopDayTableDecl {
    QString listKey; // the overview's list ("payDatas" ...)
    Rows columns;    // column maps {title, field, textAlign, sumType, footerValue}
    bool withFooter = false;
    TableColumnWidths widths;
};

struct ShopDayPageDecl {
    QString title;
    QString overviewMethod;
    QString saveMethod; // empty: the page only reads
    QList<ShopDayTableDecl> tables;
};

class ShopDayPageState : public QObject
{
    Q_OBJECT
public:
    // `pageToken`: the token of the page the state serves, whose going ends the state's waits.
    explicit ShopDayPageState(ShopDayPageDecl decl, QObject *parent = nullptr, CancelToken pageToken = CancelToken());
    ~ShopDayPageState() override;

    // The state's life (docs/pages.md): every wait of the state goes through it and its reads
    // carry its token. It ends as the page goes, or with the state at the latest.
    const PageLife life;

    const ShopDayPageDecl &decl() const { return m_decl; }
    QString shopId;
    QString shopName;
    QString balanceDate;
    Row overview = Row::object();

    void initState(const Row &args);
    // Asks for the overview of the chosen shop and day; every failure is shown.
    QCoro::Task<void> reload();
    QCoro::Task<void> selectShop();
    QCoro::Task<void> selectBillDate();
    QCoro::Task<void> doSave();

    bool saved() const;
    // Whether 日结 is offered, and whether it may run now (the shown day, nothing running).
    bool offersSave() const { return !m_decl.saveMethod.isEmpty() && !saved(); }
    bool canSaveNow() const;
    bool saving() const { return m_saving; }

    std::function<QCoro::Task<std::optional<QDate>>(QDate initial, QDate first, QDate last)> dateChooser;
    void endLife() { m_alive = false; }

Q_SIGNALS:
    void changed();

private:
    ShopDayPageDecl m_decl;
    quint64 m_generation = 0;
    QString m_shownShopId;
    QString m_shownDate;
    bool m_saving = false;
    bool m_alive = true;
};

class QPushButton;
class QLineEdit;
class QVBoxLayout;

class ShopDayPage : public Page
{
    Q_OBJECT
public:
    explicit ShopDayPage(ShopDayPageDecl decl, QWidget *parent = nullptr);
    ~ShopDayPage() override;
    ShopDayPageState *state() const { return m_state; }
    void onReady() override;

    QLineEdit *shopField() const { return m_shop; }
    QLineEdit *dateField() const { return m_date; }
    QPushButton *queryButton() const { return m_query; }
    QPushButton *saveButton() const { return m_save; }
    QList<PlainTableView *> tables() const { return m_tables; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();

    ShopDayPageState *m_state;
    QLineEdit *m_shop = nullptr;
    QLineEdit *m_date = nullptr;
    QPushButton *m_query = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_bottomSave = nullptr;
    QVBoxLayout *m_tablesBox = nullptr;
    QList<PlainTableView *> m_tables;
};

ShopDayPageDecl shopDaybalanceDecl();
ShopDayPageDecl shopRetailsaleDailyDecl();
