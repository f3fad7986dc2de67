#pragma once
// The states of the goods report pages that do more than a declaration: the goods report list,
// the stock reports, the one-warehouse / one-shop report with its unfolding cards, the structure
// analysis levels and the detail page's tabs. No widgets here.
#include "mixins/list_page_state_mixin.h"
#include "mixins/report_page_state.h"
#include "pages/client/report/goods/goods_report_decls.h"

#include <QHash>

// ---------------------------------------------------------------- goods report list

class RptGoodsListPageState : public ListPageStateMixin
{
    Q_OBJECT
public:
    explicit RptGoodsListPageState(bool isMainTab = false, QObject *parent = nullptr);

    bool isMainTab() const { return m_isMainTab; }
    // {id, name} and {id, sort}: all warehouses, by code ascending; no control changes them.
    Row currentWarehouse;
    Row currentOrder;

    QString listApiUrl() const override { return QStringLiteral("rpt_goods.list"); }
    QString title() const override { return QStringLiteral("货品报表"); }
    bool hasPermApp() const override { return false; }
    QStringList outfields() const override;
    bool noColumns() const override { return true; }
    Row defaultDropDownHeaderItemsData() const override { return Row::array(); }
    bool offersAdd() const override { return false; }
    QString searchHint() const override { return QStringLiteral("货号、品名"); }
    QList<MenuItemType> searchItemTypes() const override { return MenuItemType::goodsSearchTypes(); }
    QString filterPageName() const override { return QStringLiteral("/client_goods_filter"); }
    QString detailPageName() const override { return QStringLiteral("/client_rpt_goods_detail_page"); }
    QString draftLabel() const override { return QStringLiteral("未启用"); }
    bool itemShowsPicture() const override { return true; }

    QCoro::Task<void> extraInitState() override;
    bool beforeLoadData() override;
    // [{field, order}] of currentOrder: the sort travels without a sort bar.
    Row getOrderBy() const override;
    QCoro::Task<void> tapFilterButton() override;

    // The client user could not be read at opening: its error text (empty otherwise).
    const QString &userError() const { return m_userError; }
    // Reads the client user again and, when it comes, loads the list.
    QCoro::Task<void> retryUser();

private:
    bool m_isMainTab;
    QString m_userError;
};

// ---------------------------------------------------------------- stock reports

class RptGoodsStockPageState : public ReportPageState
{
    Q_OBJECT
public:
    explicit RptGoodsStockPageState(QString stockKind, QObject *parent = nullptr);
    const QString &stockKind() const { return m_kind; }
    QCoro::Task<void> extraInitState() override;
    QCoro::Task<bool> beforeReload() override;

private:
    QString m_kind;
};

class OneItemGoodsStockPageState : public ReportPageState
{
    Q_OBJECT
public:
    explicit OneItemGoodsStockPageState(QString stockKind, QObject *parent = nullptr);
    const QString &stockKind() const { return m_kind; }
    QString currentItemId, currentItemCode, currentItemName;

    void commonInitState(const Row &args) override;
    QCoro::Task<bool> beforeReload() override;

    // The app bar's filter button: another warehouse or shop, then a reload.
    QCoro::Task<void> chooseStockItem();

    // A card's fold: the row keeps "__unfolded__"; the stock by colour and size is fetched at the
    // first unfolding of a row and kept for it until the rows are loaded anew.
    bool isUnfolded(int index) const;
    QCoro::Task<void> toggleFold(int index);
    // The reply of "one_goods_stock.get" for the row, none before it came.
    const Row *stockOf(int index) const;
    // The reply's detail by stock item.
    Rows itemGroupsOf(int index) const;
    int sizeLayout(int index) const { return m_layouts.value(index, 0); }
    void setSizeLayout(int index, int layout);

Q_SIGNALS:
    void cardChanged(int index);

private:
    QString m_kind;
    QHash<int, Row> m_stock;
    QHash<int, int> m_layouts;
};

// ---------------------------------------------------------------- structure analysis

class RptGoodsStructureAnalysePageState : public ReportPageState
{
    Q_OBJECT
public:
    explicit RptGoodsStructureAnalysePageState(QObject *parent = nullptr);

    const Row &analyseItems() const { return m_items; }
    bool isFirstLevel() const { return rowText(m_level, "targetId").isEmpty(); }
    // The caption of the cards: the level's target title (the root item's on the first level).
    QString targetTitle() const;
    QString targetId() const;

    QCoro::Task<void> extraInitState() override;
    // The first level without a selected item loads nothing: the rows, totals and count go.
    QCoro::Task<bool> beforeReload() override;
    bool beforeLoadData() override;
    // The framework's browse filter "state" ("1" unless the route says otherwise), without a
    // control for it.
    Row getRequestFilter() const override;

    // The chip bar: a tap flips the item, a drag moves it; both reload.
    void toggleItem(int index);
    void moveItem(int from, int to);
    // The next level's route arguments for a row, none on the last level.
    std::optional<Row> drillArgs(int index) const;
    // A grid row goes where its card goes: the next level, or nowhere on the last one.
    void tapItem(int index) override;

protected:
    // The analysis items too (which are chosen, in which order): on the first level they name the
    // target the rows were read for and the level a card opens.
    PutBack choicesKept() override;

private:
    Row m_items;
    Row m_level = Row::object();
};

// ---------------------------------------------------------------- detail page tabs

class RptGoodsDetailTabsState : public QObject
{
    Q_OBJECT
public:
    // `pageToken`: the token of the page the tabs serve, whose going ends their waits.
    explicit RptGoodsDetailTabsState(QString id, QObject *parent = nullptr, CancelToken pageToken = CancelToken());

    // The tabs' life (docs/pages.md): their reads carry its token and are awaited through it; it
    // ends as their page goes, or with the tabs at the latest.
    const PageLife life;

    Row sizes = Row::array();
    Row sum = Row::object();
    Rows stockDatas, salesDatas;
    bool stockLoading = false, salesLoading = false;
    QString stockError, salesError;
    // The stock tab's search row shows from its first load on (even when it then found nothing).
    bool stockSearched = false;
    bool salesLoaded = false;

    void reloadData();
    QCoro::Task<void> reloadStock(QString keywords);
    QCoro::Task<void> reloadSales();

Q_SIGNALS:
    void changed();

private:
    QString m_id;
    // Of overlapping requests of a tab only the newest one's reply is applied.
    quint64 m_stockSerial = 0, m_salesSerial = 0;
};
