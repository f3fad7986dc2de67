/*
 * Widgets for the goods reports; the list pages leave rows, filters and requests to state objects.
 * The ranking, stock and structure pages share GoodsReportListPage, which takes either a ready
 * state or a declaration, plus a function that builds the card of a row. Pages with choices of
 * their own, such as the stock item or the analysis items, expose their state through a typed
 * getter. The detail and one-goods pages derive from Page instead and keep their own goods id,
 * loaded record and child widgets.
 */
#pragma once
// The goods report pages: the goods report list and its detail page with the stock and sales
// tabs, the two sales rankings, the stock distribution reports with their one-warehouse and
// one-shop drill, the structure analysis levels, the retail overview and the six one-goods pages.
#include "mixins/simple_filter_page_state_mixin.h"
#include "pages/client/report/goods/goods_report_states.h"
#include "widgets/list/report_page.h"
#include "widgets/list/simple_filter_page.h"
#include "widgets/page.h"

#include <QPointer>

class QLabel;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class QVBoxLayout;
class OneGoodsDetailWidget;

// ---------------------------------------------------------------- goods report list

class RptGoodsListPage : public ListPage
{
    Q_OBJECT
public:
    explicit RptGoodsListPage(bool isMainTab = false, QWidget *parent = nullptr);
    // The page's state as its concrete type, which adds the warehouse, the sort order and the
    // user-record error to the common list state.
    RptGoodsListPageState *goodsState() const;
    QToolButton *scanButton() const { return m_scan; }
    QAbstractButton *goodsFilterButton() const { return m_filter; }
    QLabel *userErrorLabel() const;

    QWidget *itemTitleBuilder(int index) override;
    QWidget *itemSubTitleBuilder(int index) override;
    QWidget *extraFooterWidget() override;
    QWidget *headerExtraWidget() override;
    QString headerSignature() const override;
    // False because the page keeps a filter button of its own in m_filter.
    bool offersFilterButton() const override { return false; }

protected:
    void extendSearchBar(QHBoxLayout *row) override;

private:
    QToolButton *m_scan = nullptr;
    QAbstractButton *m_filter = nullptr;
    // Guarded because the label may be deleted while the page lives on; the pointer then reads
    // null, so test it before use.
    QPointer<QLabel> m_userError;
};

// ---------------------------------------------------------------- rankings and stock

// A report whose cards are the page's own widgets (no fold card).
class GoodsReportListPage : public ReportListPage
{
    Q_OBJECT
public:
    using CardBuilder = std::function<QWidget *(GoodsReportListPage *page, int index)>;
    // Takes a state built beforehand, which lets a derived page supply its own ReportPageState
    // subclass.
    GoodsReportListPage(ReportPageState *state, CardBuilder card, QWidget *parent = nullptr);
    // For reports that a declaration describes in full, with no state subclass needed.
    GoodsReportListPage(ReportPageDecl decl, CardBuilder card, QWidget *parent = nullptr);
    // The row's card while it is built, else nullptr.
    QWidget *goodsCard(int index) const;
    // For changes confined to one row, so the other cards are left alone: rebuildRow(3) passes the
    // list {3} to rebuildCardRows.
    void rebuildRow(int index) { rebuildCardRows({index}); }

protected:
    QWidget *cardWidget(int index) override;

private:
    // The builder receives the page as well as the index, so a free function can reach the state
    // and goodsCard() of the page it serves.
    CardBuilder m_card;
};

class RptGoodsSalesRankPage : public GoodsReportListPage
{
    Q_OBJECT
public:
    explicit RptGoodsSalesRankPage(QWidget *parent = nullptr);
};

class RptGoodsPfSalesRankPage : public GoodsReportListPage
{
    Q_OBJECT
public:
    explicit RptGoodsPfSalesRankPage(QWidget *parent = nullptr);
};

class RptGoodsStockPage : public GoodsReportListPage
{
    Q_OBJECT
public:
    // The kind may be left empty here. RptGoodsStockPageState sends it as stock_item and derives
    // the title and the permission key from it.
    explicit RptGoodsStockPage(const QString &stockKind = QString(), QWidget *parent = nullptr);
};

class OneItemGoodsStockPage : public GoodsReportListPage
{
    Q_OBJECT
public:
    // The kind has no default here: the state derives its picker route, permission key and request
    // filter from it.
    explicit OneItemGoodsStockPage(const QString &stockKind, QWidget *parent = nullptr);
    OneItemGoodsStockPageState *itemState() const;
    QWidget *headerTopExtraWidget() override;
    QString headerSignature() const override;
    QToolButton *pickButton() const { return m_pick; }

private:
    QToolButton *m_pick = nullptr;
};

class RptGoodsStructureAnalysePage : public GoodsReportListPage
{
    Q_OBJECT
public:
    explicit RptGoodsStructureAnalysePage(QWidget *parent = nullptr);
    // The state holds the ordered, selectable analysis items and the drill level.
    RptGoodsStructureAnalysePageState *structureState() const;
    QWidget *headerExtraWidget() override;
    QString headerSignature() const override;
    // The chips of the bar, in its order (first level only).
    QList<QAbstractButton *> chips() const;
    QToolButton *helpButton() const { return m_help; }

private:
    QToolButton *m_help = nullptr;
    // Turns null when the bar is destroyed instead of dangling, so code that reads it must allow
    // for null.
    QPointer<QWidget> m_chipBar;
};

// ---------------------------------------------------------------- detail page

class RptGoodsDetailPage : public Page
{
    Q_OBJECT
public:
    explicit RptGoodsDetailPage(QWidget *parent = nullptr);
    void onReady() override;
    // The pull-to-refresh of the desktop (F5 and the refresh button).
    QCoro::Task<bool> reload(bool throwError = false);

    const QString &goodsId() const { return m_id; }
    const Row &detailData() const { return m_detail; }
    // Null until the tabs state has been created, so callers must check it.
    RptGoodsDetailTabsState *tabs() const { return m_tabs; }
    QTabWidget *tabWidget() const { return m_tabWidget; }
    QWidget *stockTab() const { return m_stockTab; }
    QWidget *salesTab() const { return m_salesTab; }
    QLineEdit *stockSearch() const { return m_stockSearch; }
    QLabel *messageLabel() const { return m_message; }
    bool showsContent() const;

private:
    QCoro::Task<void> reloadData();
    QCoro::Task<void> firstLoad();
    void showContent();
    void rebuildTabs();

    QString m_id;
    // Starts as an empty object rather than null, so a field lookup before the first load meets an
    // object with nothing in it.
    Row m_detail = Row::object();
    QStackedWidget *m_stack = nullptr;
    QLabel *m_message = nullptr;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;
    QTabWidget *m_tabWidget = nullptr;
    QWidget *m_stockTab = nullptr;
    QWidget *m_salesTab = nullptr;
    QLineEdit *m_stockSearch = nullptr;
    QWidget *m_stockSearchRow = nullptr;
    // Runs the stock and sales requests. Each tab has its own error and loading flag there, so one
    // can fail while the other shows its rows.
    RptGoodsDetailTabsState *m_tabs = nullptr;
};

// ---------------------------------------------------------------- retail overview

class RptRetailsOverviewPageState : public SimpleFilterPageStateMixin
{
    Q_OBJECT
public:
    using SimpleFilterPageStateMixin::SimpleFilterPageStateMixin;
    QString title() const override { return QStringLiteral("零售概况"); }
    QString panelTitle() const override { return QStringLiteral("零售概况查询条件"); }
    // The fields come from GoodsReports, so this class holds no list of its own to keep in step.
    Row filterItems() const override { return GoodsReports::retailOverviewFilterItems(); }
    // Writes "filters: " and the filter map to a debug category that is off unless switched on.
    void onFilterChanged() override;
};

class RptRetailsOverviewPage : public SimpleFilterPage
{
    Q_OBJECT
public:
    explicit RptRetailsOverviewPage(bool isMainTab = false, QWidget *parent = nullptr);
    bool isMainTab() const { return m_isMainTab; }

private:
    // There is no default initialiser here, so a constructor has to set it.
    bool m_isMainTab;
};

// ---------------------------------------------------------------- one-goods pages

class OneGoodsReportPage : public Page
{
    Q_OBJECT
public:
    // One class serves the one-goods pages; what differs between them comes in through the
    // declaration.
    explicit OneGoodsReportPage(GoodsReports::OneGoodsPageDecl decl, QWidget *parent = nullptr);
    void onReady() override;
    QCoro::Task<void> reloadData();
    QCoro::Task<void> chooseGoods();

    const QString &goodsId() const { return m_goodsId; }
    const Row &summaryData() const { return m_summary; }
    OneGoodsDetailWidget *view() const { return m_view; }
    QToolButton *pickButton() const { return m_pick; }
    QLabel *headerTitle() const { return m_headTitle; }
    QLabel *headerQuantity() const { return m_headQuantity; }
    QLabel *headerAmount() const { return m_headAmount; }
    QLabel *hint() const { return m_hint; }

private:
    void rebuild();

    GoodsReports::OneGoodsPageDecl m_decl;
    QString m_goodsId;
    // An empty object at first, like m_detail on the detail page. summaryData() hands out a
    // reference to it, so copy whatever must outlive a reload.
    Row m_summary = Row::object();
    QWidget *m_header = nullptr;
    QLabel *m_headTitle = nullptr;
    QLabel *m_headQuantity = nullptr;
    QLabel *m_headAmount = nullptr;
    QLabel *m_hint = nullptr;
    QToolButton *m_pick = nullptr;
    OneGoodsDetailWidget *m_view = nullptr;
    QVBoxLayout *m_bodyBox = nullptr;
};

// Registers every goods report route.
void registerGoodsReportPages();
