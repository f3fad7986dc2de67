#pragma once
// SimpleListPageStateMixin: the list behaviour of the server-configured lists (dictionaries, the
// basic-data lists, module reports). A page names its entity and title; the account-set server
// supplies the rest: the UI configuration (card template, sort bar, footers, row actions, flags),
// the output items the user may add as columns, the filter items, and with every page of rows the
// column layout and totals. Paging, picking, the grid and the record page's return are the shared
// ListPageStateMixin's.
//
//   class CompanyListPageState : public SimpleListPageStateMixin {
//   public:
//       QString appId() const override { return "company"; }
//       QString title() const override { return "公司"; }
//       QString listApiUrl() const override { return "company_v2.list"; }
//       QString getUiApiUrl() const override { return v2UiApiUrl(); }
//       QString getOutputApiUrl() const override { return "company_v2.output"; }
//       QString getFilterRefreshApiUrl() const override { return v2FilterApiUrl(); }
//   };
#include "mixins/filter_panel_state.h"
#include "mixins/list_page_state_mixin.h"

#include <QDate>
#include <QHash>
#include <QPair>
#include <functional>
#include <QRegularExpression>

class SimpleListPageStateMixin : public ListPageStateMixin
{
    Q_OBJECT
public:
    explicit SimpleListPageStateMixin(QObject *parent = nullptr);
    ~SimpleListPageStateMixin() override;

    // ================= settings =================

    // "选择" + title.
    QString selectTitle() const override;
    // The UI configuration method; empty: the page has none. Default appId + "_ui.get".
    virtual QString getUiApiUrl() const;
    // The output item method; empty (the default): no output items.
    virtual QString getOutputApiUrl() const { return {}; }
    // The filter item method of the filter panel; empty (the default): none.
    virtual QString getFilterRefreshApiUrl() const { return {}; }
    // Filter items the page defines itself.
    virtual Row dropDownHeaderItems() const { return Row::array(); }
    virtual QString stateApiUrl() const { return appId() + QStringLiteral(".state"); }
    virtual QString finishApiUrl() const { return appId() + QStringLiteral(".finish"); }
    virtual QString delApiUrl() const { return appId() + QStringLiteral(".del"); }
    // The record page's route: appId + "_detail".
    QString detailPageName() const override { return appId() + QStringLiteral("_detail"); }
    // "_" + storeName() + "_orderitem_"; the output choice is the selected account set's:
    // account id + ":_" + storeName() + "_outputids_".
    QString orderItemStoreKey() const override;
    virtual QString outputIdsStoreKey() const;
    // The stored output choice of outputIdsStoreKey(); while the account set has none, the one
    // kept before choices were per account set (copied over to the account set's key).
    Row storedOutputIds() const;
    // The server-configured lists have no fixed header items, no fixed sort bar, and stop asking
    // once the offset reaches the row count.
    Row defaultDropDownHeaderItemsData() const override { return Row::array(); }
    bool skipsPagesPastRowCount() const override { return true; }
    // The field named in the delete and audit confirmations: "name"; the bill lists say "code".
    virtual QString shownField() const { return QStringLiteral("name"); }
    // A list that names its rows by their code lists bills.
    bool rowsAreBills() const override { return shownField() == QLatin1String("code"); }
    QString rowName(const Row &row) const override { return rowText(row, toStd(shownField())); }
    // The read back of a row of a report whose rows are bills of the kind `kind` ("sale_outbound",
    // "order"): the bill the row names (the key the reply's "extra" names as "bill_id_field", else
    // its "bill_id") by its kind's own read; a report holds no record of its own. Nothing for a row
    // that names no bill, or an unknown kind: it is read back by no guess.
    RowRead billRowReadBack(const Row &row, const QString &kind) const;
    // The operation behind a column action id of the "操作" column; none: no button.
    using RowOperation = std::function<QCoro::Task<void>(Row row)>;
    virtual RowOperation columnActionFn(const QString &id) { Q_UNUSED(id); return {}; }
    // The page's own swipe operations by action type; they win over the defaults of the same type.
    virtual QHash<QString, RowOperation> slidableActionOnPressedMap() { return {}; }
    // The footer's totals are the amount and the totals keyed "_m_<label>_m_" (the bill lists
    // whose server sums one figure per fee or pay way); default: the quantity and the amount.
    virtual bool footerShowsMarkedTotals() const { return false; }
    // Those totals as (label, value text): "金额: " and the amount when it is there, then every
    // "_m_<label>_m_" total in the reply's order as "<label>: ". A number shows whole when it is
    // whole, a missing value as 0, anything else as its text.
    QList<QPair<QString, QString>> markedTotals() const;

    // The naming rules of the configuration methods, for the page declarations:
    //   e + "_ui_v2.get?outitems=" + ids + "&app_id=" + e   (uiApiUrlWithOutputs(true))
    //   e + "_ui.get?outitems=" + ids + "&app_id=" + e      (uiApiUrlWithOutputs(false))
    //   e + "_filter_v2.get?open_type=" + o + "&select_type=" + s
    QString uiApiUrlWithOutputs(bool v2) const;
    QString v2FilterApiUrl() const;

    // ================= operations =================

    QCoro::Task<void> refreshUiDatas(bool throwError = true);
    QCoro::Task<void> refreshOutputItems();
    void fillOutputItems(const QStringList &ids);
    // Adds the offered required items the chosen ones lack (in front, in the offered order),
    // stores the choice and tells the user which were added.
    void addRequiredOutputItems();
    // The chosen output ids joined with "," and URI-component encoded.
    QString outputItemsUrlStr() const;
    // null without chosen output items, else {outitems: [ids]}.
    Row getQueryExtra() const;
    // Raises "必须输出" + the names of required items that are not chosen.
    void checkRequiredOutput() const;
    // "必须输出" and the names of the required output items `chosenItems` lacks; empty when none
    // is missing (or nothing is chosen: the server's default applies).
    QString missingRequiredOutput(const Row &chosenItems) const;
    // The user's new choice of output items (the output chooser), stored and fetched anew.
    QCoro::Task<void> setOutputItems(Row items);
    void refreshOrderBarItems();
    Row getRequestFilter() const override;
    // The filter panel's method: getFilterRefreshApiUrl() with the route filter as "extra".
    QString filterPanelRefreshUrl() const;
    // Fetches the filter items through the panel's method (every opening asks again).
    QCoro::Task<Row> fetchFilterItems();

    // Date defaults of the bill lists and the module reports (run from extraInitState).
    void commonInitBillDate();
    // The same with the host's keys and labels ("date_begin", "date_end", "开始日期", "截止日期").
    void commonInitBillDate(const char *beginKey, const char *endKey, const QString &beginLabel, const QString &endLabel);
    void commonInitBillDateRange();

    bool replaceWhenDetailBack() const { return rowIsTrue(m_uiDatas, "replaceWhenDetailBack"); }
    bool reloadWhenDetailBack() const { return rowIsTrue(m_uiDatas, "reloadWhenDetailBack"); }
    QCoro::Task<void> detailBack() override;

    // Row operations: each asks, then writes on the save road (ListPageStateMixin::rowOperation).
    QCoro::Task<void> doDelete(Row row) override;
    QCoro::Task<void> doAudit(Row row);
    QCoro::Task<void> doFinish(Row row, bool confirm = true, bool finish = true);
    // "detail", "delete", "audit", "finish"; then the page's own entries over them.
    QHash<QString, RowOperation> defaultSlidableActionOnPressedMap();
    QHash<QString, RowOperation> effectiveSlidableActionMap();
    // The swipe actions of the UI configuration ("endSlidables", "startSlidables") the row meets.
    QList<SlidableActionDesc> slidableActions(const Row &row) override;
    QList<SlidableActionDesc> startSlidableActions(const Row &row) override;
    // Every (key, value) of a non-empty "condition" equals the row's value (compared as they are).
    static bool meetsCondition(const Row &action, const Row &row);
    // The buttons of the "操作" column for a row: column actions with an id, whose condition the
    // row meets and for which the page has an operation.
    struct ColumnActionButton {
        QString id;
        QString label;
    };
    QList<ColumnActionButton> columnActionButtons(const Row &row);
    void runColumnAction(const QString &id, const Row &row);
    QStringList tableCellButtons(int rowIndex) override;
    void tableCellButtonPressed(int rowIndex, int buttonIndex) override;
    // The width of the "操作" column: columnActionsWidth, else actions x opBtnWidth (60).
    double actionColumnWidth() const;
    static constexpr const char *actionColumnField = "-actions-";
    // The grid gets the "操作" column after the server's columns.
    std::optional<ListTableConfig> initDataTableConfig() const override;
    // "itemnontap": rows do nothing when tapped.
    void tapItem(int index) override;

    // Renders the cards of rows first..last from uiDatas "itemWidget" into each row's
    // "_itemWidget_" (a row that has one keeps it). Yields to the event loop between slices, and
    // stops when a newer query replaced the rows.
    QCoro::Task<void> fillItemWidgetMap(int first, int last);
    // The footer trees rendered from the totals ("footerWidget", "extraFooterWidget"); null:
    // none, or a template that failed (the default footer shows).
    void refreshFooterWidgetUiMaps();
    const Row &footerWidgetUiMap() const { return m_footerWidgetUiMap; }
    const Row &extraFooterWidgetUiMap() const { return m_extraFooterWidgetUiMap; }

    // The filter panel's logic for the filter button (none without items and method) and for the
    // output chooser (one reorderable item "输出" over the offered output items). The caller (the
    // view) owns it and hands its result to applyFilterPanel / applyOutputChooser.
    bool hasFilterPanel() const { return !dropDownHeaderItems().empty() || !getFilterRefreshApiUrl().isEmpty(); }
    FilterPanelState *createFilterPanel(QObject *parent) const;
    FilterPanelState *createOutputChooser(QObject *parent) const;
    void applyFilterPanel(const FilterPanelResult &result);
    QCoro::Task<void> applyOutputChooser(const FilterPanelResult &result);

    // The filter panel's result; reloads.
    void setFilterResult(Row selectedDatas, Row customSelectedDatas, bool isOr, QString text, Row keywordsMap);
    // The same without the reload (a page's own defaults at start-up).
    void setFilterState(Row selectedDatas, Row customSelectedDatas, bool isOr, QString text, Row keywordsMap);

    // ================= state read by the view =================

    const Row &uiDatas() const { return m_uiDatas; }
    const Row &outputItemDatas() const { return m_outputItemDatas; }
    const Row &outputItems() const { return m_outputItems; }
    const Row &filterSelectedDatas() const { return m_filterSelectedDatas; }
    const Row &filterCustomSelectedDatas() const { return m_filterCustomSelectedDatas; }
    bool filterIsOr() const { return m_filterIsOr; }
    const QString &filterText() const { return m_filterText; }
    const Row &filterKeywordsMap() const { return m_filterKeywordsMap; }
    const Row &routeFilter() const { return filter(); }
    const QRegularExpression &dVarRegExp() const { return m_dVarRegExp; }
    const QRegularExpression &payMVarRegExp() const { return m_payMVarRegExp; }

protected:
    void commonInitState(const Row &args) override;
    // The filter panel's choices too.
    PutBack choicesKept() override;
    QCoro::Task<void> startUpSteps() override;
    bool beforeLoadData() override;
    PagedQuery listQuery(const Row &filter, const Row &orderBy) const override;
    void afterRowsLoaded(const PageApplied &applied) override;
    void extraDispose() override;
    // Posts "rpt_table.dispose" for the result set (no wait, reply ignored).
    void rptTableDispose();
    // A reply that brought a new result tag: the server still keeps the set behind the old one,
    // so it is released as the page would release it at closing.
    void releaseReplacedTag();
    void releaseTag(const QString &tag) const;

public:
    // Posts "rpt_table.dispose" {rpttag, app_id} (no wait, reply ignored); needs no page. Every
    // view of a server result set releases it this way.
    static void releaseTagOf(const QString &appId, const QString &tag);

private:
    Row m_uiDatas = Row::object();
    Row m_outputItemDatas = Row::array();
    Row m_outputItems = Row::array();
    Row m_filterSelectedDatas = Row::object();
    Row m_filterCustomSelectedDatas = Row::object();
    bool m_filterIsOr = false;
    QString m_filterText;
    Row m_filterKeywordsMap = Row::object();
    QRegularExpression m_dVarRegExp;
    QRegularExpression m_payMVarRegExp;
    bool m_uiFetching = false;
    QString m_heldTag; // the result tag of the last applied reply
    quint64 m_templateFailureShown = 0; // the query whose card template failure was told
    Row m_footerWidgetUiMap;
    Row m_extraFooterWidgetUiMap;
};
