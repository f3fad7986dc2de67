#pragma once
// ListPageStateMixin: the behaviour of every fixed-layout list, picker and report page. A page's
// state class derives from it and overrides the settings (virtual getters) and hooks (virtual
// functions) it needs; the behaviour reads the route's picker arguments, fetches the permission
// map, loads the rows page by page through one PagedResultSet, filters (search, header items,
// custom dates, the filter page), sorts (sort bar, server-side grid sort), picks rows and returns
// them, deletes rows, and reloads when a record page comes back.
//
// The state has no widgets: the generic view (widgets/list/list_page.h) renders it from the
// getters below and redraws on its signals; dialogs, navigation, toasts and the loading overlay go
// through DialogUtil, Navigator, MessageUtil and Util::execFuture.
//
//   class BrandListPageState : public ListPageStateMixin {
//   public:
//       QString appId() const override { return "brand"; }
//       QString title() const override { return "品牌"; }
//       QString selectTitle() const override { return "选择品牌"; }
//       bool noColumns() const override { return true; }
//       QString searchHint() const override { return "品牌编号、名称"; }
//   };
#include "mixins/action_gate.h"
#include "mixins/detail_change_sink.h"
#include "mixins/paged_result_set.h"
#include "mixins/pick_rules.h"
#include "utils/text/input_bar_types.h"
#include "utils/list/list_records.h"
#include "utils/page_life.h"
#include "utils/row.h"
#include "utils/list/slidable_action_desc.h"

#include <QColor>
#include <QCoroTask>
#include <QDate>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class JsonListDataGridSource;
class WaitText;

// The data grid's configuration, built after every reset (none without columns).
struct ListTableConfig {
    int fixedLeftColumns = 0;
    std::optional<bool> allowSorting;     // none: the grid's default (true)
    Row sortedColumns;                    // [{field, order}] or null
    Row dataColumns = Row::array();       // column maps; a serial column {isSn: true} first when asked
    bool remoteSort = false;              // a header sort reloads from the server (tableOnSort)
    std::optional<double> headingRowHeight; // none: 32
    std::optional<double> dataRowHeight;    // none: 36
};

// A tag in a card's title row: a filled tag, or the mark of a record not in force.
struct ListCardTag {
    QString text;
    std::optional<QColor> color; // none: the control's own
    bool stopped = false;        // the face of WidgetUtil::stoppedWidget (white on the colour)
};

// A card body in two columns: small lines at the left, figures aligned to the card's end at the
// right (one of them, the money figure, in the money colour), and a small line under both. The
// bill lists' cards all read this way.
struct ListCardBody {
    QStringList left;
    QStringList right;
    int moneyLine = -1; // the index in `right` drawn as money; -1: none
    QString below;      // empty: no line under the columns
    // The body as text, one line after the other: the left lines, the right ones that are not
    // empty, the line below.
    QString text() const;
};

// The pull-to-refresh and load-more indicators in their desktop form.
enum class ListIndicator { Idle, Loading, Done, NoMore, Failed };

class ListPageStateMixin : public QObject, public DetailChangeSink
{
    Q_OBJECT
public:
    static constexpr const char *allId = "^#_all_#^";

    explicit ListPageStateMixin(QObject *parent = nullptr);
    ~ListPageStateMixin() override;

    // The page's life (docs/pages.md): every wait of the list goes through it and its own
    // requests carry its token; it ends as the page goes (dispose, the destructor at the latest).
    const PageLife life{this};

    // ================= settings a page overrides =================

    // The entity name ("customer", "payable_fee"); may be empty on reports.
    virtual QString appId() const { return {}; }
    // The page's route name ("rpt_pfdaybalance_list"). Local-store keys are built from the entity
    // name, or from this when the entity name is empty, so two reports never share a stored choice.
    virtual QString routeName() const { return {}; }
    // The list method; default appId + ".list".
    virtual QString listApiUrl() const;
    // The server of the list request (the tenant server's lists say Tenant).
    virtual ListServer listServer() const { return ListServer::Client; }
    virtual QString title() const { return {}; }
    virtual QString selectTitle() const { return {}; }
    // The permission app id; empty: "app_" + appId.
    virtual QString nodeAppId() const { return {}; }
    // False for pages without a permission app of their own (most reports): no permission request.
    virtual bool hasPermApp() const { return true; }
    // The record page's route; empty: "client_" + appId + "_detail".
    virtual QString detailPageName() const { return {}; }
    // Local-store key of the last "order_type"; default "_" + storeName() + "_list_order_type_".
    virtual QString dropDownOrderTypeKey() const;
    // Local-store key of the sort bar's choice (map field -> order of the sorted entries); empty:
    // the choice is not kept.
    virtual QString orderItemStoreKey() const { return {}; }
    virtual QStringList outfields() const { return {}; }
    virtual bool noColumns() const { return false; }
    // Whether the rows have a record page to open: a card offers 详情 and a tap while browsing
    // opens it only then. Default: the record page's route has a page in this program (a page
    // whose gotoDetail opens something else says so itself).
    virtual bool hasRecordPage() const;
    virtual bool canShowTable() const { return true; }
    // Index of the date item among the header items, none without one.
    virtual std::optional<int> dateTypeItemIndex() const { return std::nullopt; }
    // The header items [{id, name, all_name, currentId, datas, tapParams, nonReload}]. Default: in
    // browse mode one state item ("已启用"), none when picking.
    virtual Row defaultDropDownHeaderItemsData() const;
    // The sort bar's entries (none: no sort bar).
    virtual QList<OrderItem> defaultOrderItems() const { return {}; }
    // False: the first load waits for the user (refresh, search, filter).
    virtual bool autoReload() const { return true; }
    // The filter page's route ("/client_" + appId + "_filter"); empty: no filter button.
    virtual QString filterPageName() const { return {}; }
    // Whether the page offers the add action at all (reports and pickers of others do not).
    virtual bool offersAdd() const { return true; }
    virtual QString searchHint() const { return {}; }
    // False for pages that show no search bar in their header.
    virtual bool showSearchBar() const { return true; }
    // False for pages whose sort order the user cannot change: the sort items still order the
    // request, but no sort bar is shown.
    virtual bool showsOrderBar() const { return true; }
    // Search modes of the search bar (none: the plain search input).
    virtual QList<MenuItemType> searchItemTypes() const { return {}; }
    // The filter button stands in the header row instead of the search row.
    virtual bool canShowFilterButtonInBar() const { return false; }
    // The user may see money: without it no card or footer total of the page carries an amount.
    virtual bool canShowMoney() const { return true; }
    // The right (a flag of the permission map: "show_amount", "show_whole_price" ...) that covers
    // the grid column `field`, or empty when it needs none. The grid, and so what its copy puts on
    // the clipboard, has no column whose right the user lacks. By default none: the columns stand
    // as the server sends them; a list whose columns carry money declares which right covers each.
    virtual QString columnRight(const QString &field) const
    {
        Q_UNUSED(field);
        return {};
    }
    // The row states shown in the grid footer's colour legend ("draft" ...).
    virtual QStringList rowColorStates() const { return {}; }
    // The grid colours each row by the row state its "state_code" names (none for a code without
    // colours, or none at all) rather than by draft or not.
    virtual bool coloursByStateCode() const { return false; }
    // The tag at the end of a card's title for rows whose "state" is 0.
    virtual QString draftLabel() const { return QStringLiteral("草稿"); }
    // Cards lead with the row's "avatar_url" picture (50 x 50, a placeholder without one).
    virtual bool itemShowsPicture() const { return false; }
    // Next pages of one query may overlap (the replace-by-offset rule keeps rows single); false
    // makes a scroll wait for the running next page.
    virtual bool overlapNextPages() const { return true; }
    // True: a further page whose offset reaches the row count is not asked for at all.
    virtual bool skipsPagesPastRowCount() const { return false; }
    // The keys of the list body (Paging: only {filter, limit, offset, reset, rpttag, nocolumns}).
    virtual ListBodyShape listBodyShape() const { return ListBodyShape::Full; }
    // A page size of the page's own; none: the page-size option.
    virtual std::optional<int> fixedPageSize() const { return std::nullopt; }
    // The kind of single choice whatever the route's "selectType" says (none: the route's).
    virtual std::optional<int> fixedSelectType() const { return std::nullopt; }
    // A record page's change other than type 0 puts its "data" in place of the row with its "id".
    virtual bool replacesRowOnDetailBack() const { return false; }
    // Such a change reloads when the option "list_requery_when_detailback" is on.
    virtual bool requeriesOnDetailBackOption() const { return true; }
    // The footer's count text ("共" N "条记录"), and whether the footer shows without rows.
    virtual QString footerCountText() const;
    virtual bool footerShownWithoutRows() const { return false; }
    // The rows are bills: the waits and outcomes of their 删除/审核/完成 say "单据" ("张") as the
    // bill editors do, else "数据" ("条") as the record pages do.
    virtual bool rowsAreBills() const { return false; }
    // How the questions and outcomes of a write to `row` name it (an outcome may come once the
    // list shows other rows): by its code.
    virtual QString rowName(const Row &row) const { return rowText(row, "code"); }
    // The read of the record a row's write went to, as such a write whose answer was lost reads
    // it back: its method and the id it reads. Default: appId + ".get" and the row's id. An empty
    // method: the row names no record to read (a report's row without its bill): what became of
    // the write is said to be unknown, and the rows are read again.
    struct RowRead {
        QString method;
        QString id;
    };
    virtual RowRead rowReadBack(const Row &row) const;

    // ================= hooks =================

    // Started without waiting while the page state is created.
    virtual QCoro::Task<void> firstInitState();
    // Reads the route arguments a variant adds (after the picker arguments, before start-up).
    virtual void commonInitState(const Row &args) { Q_UNUSED(args); }
    // The start-up work before the first load; a failure is shown and nothing is loaded. The
    // default runs extraInitState.
    virtual QCoro::Task<void> startUpSteps();
    // The first load starts when it completes.
    virtual QCoro::Task<void> extraInitState();
    // False cancels a reload.
    virtual QCoro::Task<bool> beforeReload();
    // Called before every request; the default fills the custom date range into the filter.
    virtual bool beforeLoadData();
    // The header items' part of the request filter.
    virtual Row dropDownHeaderFilter() const;
    // The grid configuration after a reset; none without columns.
    virtual std::optional<ListTableConfig> initDataTableConfig() const;
    // Opens the filter page (filterPageName) with {"dataItem"}; a returned map replaces the values.
    virtual QCoro::Task<void> tapFilterButton();
    // Opens the record page with {"id", "_fromState"} and, when it closes, runs detailBack.
    virtual QCoro::Task<void> gotoDetail(QString id = {}, Row row = Row());
    // With "openType" 2 {selected, removed}; else the picked loaded rows (single: the first, or {}).
    virtual Row selectedItems(bool single) const;
    // The list request of one page; the server-configured variant adds "extra".
    virtual PagedQuery listQuery(const Row &filter, const Row &orderBy) const;
    // Called after a page of rows has been applied (cards, footers of derived behaviours).
    virtual void afterRowsLoaded(const PageApplied &applied) { Q_UNUSED(applied); }
    // Rows first..last of a reply, before anything shows them: where a page turns what the server
    // sends as text (a JSON list) into what its cards read, once per reply and never at paint.
    virtual void prepareRows(Rows &rows, int first, int last) { Q_UNUSED(rows); Q_UNUSED(first); Q_UNUSED(last); }

    // Card texts: title (default the row's "name"), subtitle (default none), and whether the row
    // is a draft (its "state" is 0) and gets draftLabel at the title's end.
    virtual QString itemTitle(const Row &row) const;
    virtual QString itemSubTitle(const Row &row) const;
    // The subtitle in two columns (none: the text of itemSubTitle).
    virtual std::optional<ListCardBody> itemCardBody(const Row &row) const;
    virtual bool itemIsDraft(const Row &row) const;
    // Tags before the card's title, and at the title row's end (default: draftLabel on drafts).
    virtual QList<ListCardTag> itemLeadingTags(const Row &row) const;
    virtual QList<ListCardTag> itemTrailingTags(const Row &row) const;
    // Row actions at the card's end (default one "detail") and at its start (default none).
    virtual QList<SlidableActionDesc> slidableActions(const Row &row);
    virtual QList<SlidableActionDesc> startSlidableActions(const Row &row);
    // Grid row colours of unpicked rows: those of the row's "state_code" (coloursByStateCode), else
    // the "draft" colours for rows whose "state" is 0.
    virtual std::optional<QColor> tableRowBgColor(int index) const;
    virtual std::optional<QColor> tableRowTextColor(int index) const;
    // Buttons painted in a grid column whose map has "isActions" (the server-configured "操作"
    // column): a row's labels, and a click on one of them. Default: none.
    virtual QStringList tableCellButtons(int rowIndex) { Q_UNUSED(rowIndex); return {}; }
    virtual void tableCellButtonPressed(int rowIndex, int buttonIndex) { Q_UNUSED(rowIndex); Q_UNUSED(buttonIndex); }
    // Releases what the page holds at disposal; the default releases the grid source.
    virtual void extraDispose();

    // ================= life =================

    // Runs the start steps with the route's arguments and the window width the page opens at.
    void start(const Row &routeArgs, double windowWidth);
    // Cancels the requests in flight; nothing reaches the page afterwards.
    void dispose();
    bool isDisposed() const { return m_disposed; }
    // The route arguments start() was given (an object), available to every hook from the first.
    const Row &startArgs() const { return m_startArgs; }
    void setWindowWidth(double width) { m_windowWidth = width; }
    double windowWidth() const { return m_windowWidth; }

    // ================= operations =================

    struct ReloadArgs {
        bool throwError = false;
        std::optional<Row> extraOrderBy;
        // The life its awaits go through and whose token its requests carry (none: the page's):
        // the life of the wait of reloadWithOverlay, whose stop cuts it.
        std::optional<PageLife> through;
        // The rows shown stay until the reply replaces them (the rows read anew after a write),
        // and stay as they were when it brings none.
        bool keepShown = false;
    };
    struct LoadArgs {
        int pageNumber = 0;
        bool reset = false;
        std::optional<Row> extraOrderBy;
        std::optional<PageLife> through;
        bool keepShown = false;
    };

    QCoro::Task<void> reload(ReloadArgs args);
    QCoro::Task<void> reload() { return reload(ReloadArgs{}); }
    // reload({throwError: true}) behind the page's wait, a read of the page of one kind wherever
    // the page stands: a failure shows as a toast, unless the view shows it in place of the rows
    // (setErrorShownInPlace) and no rows are shown. Stopped (a tab of the main page, which any list
    // may be), the read is cut at its next step, nothing of it lands later, and the list says in
    // place what was not read. After a failure, the stop included, the choices go back to those
    // the rows shown were read with (choicesKept).
    QCoro::Task<bool> reloadWithOverlay(std::optional<Row> extraOrderBy = std::nullopt);
    // 刷新, F5 and the way to read again that a failed read offers in place: the rows read again
    // (reload). A start that failed (its rights, its layout, a record it presets from) runs again
    // first, so that the rows are asked as the page asks them when it opens.
    QCoro::Task<void> readAgain();
    // What the list's read is said to do while it waits ("正在查询“收款”…"), under the wait and,
    // while no rows are shown, where the rows will be.
    QString readingText() const;
    QCoro::Task<PageApplied> loadData(LoadArgs args);
    // Starts the next page when rows remain (a scroll near the end); failures are not shown.
    void loadNextPage();
    // The load-more gesture (card display): next page, failures shown.
    QCoro::Task<void> loadMore();
    QCoro::Task<void> initPerms();

    // The request filter and order (the server-configured variant builds its own).
    virtual Row getRequestFilter() const;
    virtual Row getOrderBy() const;
    Row customFilterDates() const;
    bool fillFilterCustomDateRange();

    // Picking and rows.
    virtual void tapItem(int index);
    void goBack(std::optional<Row> result = std::nullopt);
    virtual bool canAdd() const;
    virtual bool canDel() const;
    virtual QCoro::Task<void> detailBack();
    void setDetailChangeData(const Row &change) override;
    // Puts the change's "data" in place of the first row whose id is the change's "id".
    void replaceReportedRow(const Row &change);
    // Delete with confirmation "确定要删除[" code "]吗？", then reload.
    virtual QCoro::Task<void> doDelete(Row row);
    // A write to one row: 删除, 审核, 完成.
    struct RowChange {
        QString confirmText; // asked first (none when empty); a delete's is left by 取消 on Enter
        QString verb;        // "删除", "审核", "完成"
        QString method;      // "shop_fee.del"
        Row body;            // names the row's "id"
        Row row;             // the row written to, as the list showed it: its outcomes name it (rowName)
        // A change of state: whether the record read back shows it done. None: a delete.
        std::function<bool(const Row &)> done;
    };
    // Asks, then writes through the save road's change step, as the record pages and the bill
    // editors write to a saved one: its wait says what it waits for and offers 停止等待, an answer
    // lost is read back and said, and the list then shows the rows as the server holds them. A
    // refusal is shown and nothing reloads. Keyed by the row's bill (SaveRoad::keyOf): while a
    // write on it is on the ledger (its wait stopped, its request still on its way, here, on a
    // report's row or on the bill's own page) every other write on it is refused before its
    // question, in words that name the one on its way; a write on another row goes.
    QCoro::Task<void> rowOperation(RowChange change);
    // The "delete" row action of bill lists (rows in state 0 when canDel).
    SlidableActionDesc deleteSlidableAction(const Row &row);
    SlidableActionDesc detailSlidableAction(const Row &row);

    // Search.
    void searchTextSubmittedText(const QString &text);
    void searchTextSubmitted(const CommonInputBarResult &result);
    // "扫一扫": opens "/scanner"; a text that comes back is shown in the search bar (scanShown)
    // and searched for in the search mode at `itemIndex`, or, when it is negative, in the mode
    // of the last search. Nothing read changes nothing.
    QCoro::Task<void> scanIntoSearch(int itemIndex);

    // Header items, sort bar, dates, display.
    void chooseHeaderOption(int itemIndex, int optionIndex);
    QCoro::Task<void> tapHeaderItem(int itemIndex);
    void setCustomDateRange(const QDate &begin, const QDate &end);
    void tapOrderItem(int index);
    void toggleDisplayMode();
    // The grid's header sort with sortByRemote: [{field, order}].
    void tableOnSort(const Row &sortedColumns);
    void tableOnTap(int rowIndex) { tapItem(rowIndex); }

    // Copying from the grid: one cell's text and the row's cell texts joined by ",".
    QString tableCellText(int rowIndex, int columnIndex) const;
    QString tableRowText(int rowIndex) const;
    static QString cellText(const Row &row, const Row &column, int rowIndex);

    // ================= state read by the view =================

    const PagedResultSet &results() const { return m_results; }
    const Rows &datas() const { return m_results.rows(); }
    const std::shared_ptr<Rows> &sharedDatas() const { return m_results.sharedRows(); }
    int rowCount() const { return m_results.rowCount(); }
    const Row &total() const { return m_results.total(); }
    const Row &columns() const { return m_results.columns(); }
    int rptcount() const { return m_results.rptcount(); }
    int pageNumber() const { return m_results.pageNumber(); }
    int perPageCount() const { return m_perPageCount; }
    const Row &filter() const { return m_filter; }
    Row &mutableFilter() { return m_filter; }
    const std::optional<Row> &dataItem() const { return m_dataItem; }
    void setDataItem(std::optional<Row> values) { m_dataItem = std::move(values); }
    const std::optional<QString> &searchText() const { return m_searchText; }
    const std::optional<CommonInputBarResult> &searchResult() const { return m_searchResult; }
    // appId, or the route name when the page has no entity name.
    QString storeName() const;
    const Row &headerItems() const { return m_headerItems; }
    Row &mutableHeaderItems() { return m_headerItems; }
    bool showDropDownHeader() const { return m_showDropDownHeader; }
    const QList<OrderItem> &orderItems() const { return m_orderItems; }
    void setOrderItems(QList<OrderItem> items);
    const Row &perms() const { return m_perms; }
    int openType() const { return m_pick.openType; }
    int selectType() const { return m_pick.selectType; }
    bool isPicking() const { return m_pick.openType == 1 || m_pick.openType == 2; }
    // The page is opened to find rows: the keyboard starts in its search field (a picker).
    virtual bool restsInSearch() const { return isPicking(); }
    // The confirm button "确认选择" is shown.
    bool needsConfirm() const { return m_pick.needsConfirm(); }
    bool showAddAction() const { return offersAdd() && canAdd(); }
    const QStringList &selectedIds() const { return m_pick.selectedIds; }
    bool isSelected(const Row &row) const;
    bool isRowSelected(int index) const;
    const Row &selectedMap() const { return m_pick.selectedMap; }
    const Row &removedMap() const { return m_pick.removedMap; }
    bool ignorePerm() const { return m_ignorePerm; }
    const QString &appTitle() const { return m_appTitle; }
    // A page whose title does not follow the route's appTitle sets its own after the start.
    void setAppTitle(const QString &title)
    {
        m_appTitle = title;
        emitChanged();
    }
    QDate beginDate() const { return m_beginDate; }
    QDate endDate() const { return m_endDate; }
    bool isLoading() const { return m_isLoading; }
    bool isLoadingMore() const { return m_nextPageLoads > 0; }
    int displayMode() const { return m_displayMode; }
    bool columnsResizable() const { return m_columnsResizable; }
    void setColumnsResizable(bool on);
    const Row &detailChangeData() const { return m_detailChangeData; }
    const std::optional<ListTableConfig> &tableConfig() const { return m_tableConfig; }
    // The grid's row source over datas(), built anew at every reset (none without columns);
    // further pages only make it rebuild its rows.
    JsonListDataGridSource *gridSource() const;
    // The summary cells: one per key of `total` that names a data column.
    const QStringList &summaryColumns() const { return m_summaryColumns; }
    ListIndicator refreshIndicator() const { return m_refreshIndicator; }
    // The error text of the last read when it failed, was stopped or never went (its start
    // failed), empty otherwise: the body shows it instead of "暂无数据", which would claim there
    // are no records, or above the rows a read kept shown.
    virtual QString loadErrorText() const { return m_loadErrorText; }
    // What the body says when the list has no rows; a picker narrowed by its caller says by what,
    // and a search in a narrow mode (货号, 条码) what that mode looks at and which mode looks wider.
    virtual QString emptyText() const;
    // Set by a view that shows loadErrorText where the rows are (in their place, or above the rows
    // a read kept): a failed read then shows no toast of its own, only the error sound goes with
    // the words in place.
    void setErrorShownInPlace(bool shown) { m_errorShownInPlace = shown; }
    ListIndicator loadMoreIndicator() const { return m_loadMoreIndicator; }
    // The date item is "custom": the date bar shows.
    bool showsCustomDateBar() const;
    // The display toggle is offered: the grid is allowed and there are columns and rows.
    bool canToggleDisplay() const;
    bool hasFilterPage() const { return !filterPageName().isEmpty(); }

    // Row states (draft, canceled ...): text and colours read from the options at start.
    static QString getRowStateText(const QString &state);
    std::optional<QColor> getRowStateBgColor(const QString &state) const;
    std::optional<QColor> getRowStateTextColor(const QString &state) const;

    // Buttons gated against a second start while the first runs.
    ActionGate &actionGate() { return m_gate; }

Q_SIGNALS:
    // Anything shown changed: titles, header, footer, marks, indicators.
    void stateChanged();
    // The choices went back to those the rows shown were read with (a read they asked for failed
    // or was stopped): a view that holds one of them itself (the search field) shows it anew.
    void choicesPutBack();
    // The rows were replaced as a whole (a reset): cards and the grid are built anew.
    void rowsReset();
    // The rows shown went (a reload emptied them), sent at once: a view lets go of every card and
    // grid row it built from them before it lays out, scrolls or paints again, whatever comes
    // first; rowsReset follows with the new rows.
    void rowsDropped();
    // Rows first..last changed or were appended (a further page, a replaced row).
    void rowsChanged(int first, int last);
    // The card list and the grid jump to the top.
    void scrollToTopRequested();
    // A scanned text for the search bar, in the mode at `itemIndex` (negative: as it is).
    void scanShown(const QString &text, int itemIndex);
    // A header choice (an option or a picker's answer) or the display toggle changed what the
    // cards show, whether or not a reload follows.
    void viewChoiceChanged();

protected:
    void emitChanged();
    // The choices that ask for the rows as they are now (the search, the header's choices, the
    // dates, the order, the filter page's values), as the way to put them back. A page with
    // choices of its own adds them, calling this first.
    using PutBack = std::function<void()>;
    virtual PutBack choicesKept();
    PagedResultSet &mutableResults() { return m_results; }
    // Fills the header items, checking the date, state and stored order-type arguments.
    void initHeaderItems(const Row &args);
    void resetGridDataSource();
    void clearDataTable();
    void resetScrollPosition() { Q_EMIT scrollToTopRequested(); }
    QString permAppId() const;
    QString effectiveDetailPageName() const;
    // The permission map is asked for again at the next load.
    void clearPerms() { m_perms = Row::object(); }
    // Carried by the page's own requests; cancelled when the page goes.
    const CancelToken &pageToken() const { return life.token(); }
    void initStateColorAndTexts();
    // Takes the loaded row state colours and repaints the rows.
    void applyStateColors();

private:
    // The row state whose colours a grid row takes (none: the default colours).
    std::optional<QString> rowColourState(int index) const;
    QCoro::Task<void> reloadOrTellInPlace(ReloadArgs a, std::shared_ptr<bool> toldInPlace);
    // reload({throwError: true}) behind the page's wait (reloadWithOverlay); `offersStop`: the wait
    // offers 停止等待 wherever the page stands.
    QCoro::Task<bool> readUnderWait(ReloadArgs a, bool offersStop);
    // The rows read anew after a write to one of them (the save road's outcome): nobody asked for
    // the read and it would hold the page, so it offers 停止等待 after a write's delay, and the rows
    // stay shown under it; stopped or failed, they stand as they were, with the words of what was
    // not read above them.
    QCoro::Task<bool> readRowsAfterWrite();
    WaitText readWords() const;
    // A failed read, said where the view shows it, or as a toast.
    void tellReadFailure(const std::exception_ptr &failure) const;
    // The start-up failed (`failure`): nothing was read, and the list says why in place.
    void startNotDone(const std::exception_ptr &failure);
    // A read of reloadWithOverlay that failed or was stopped (`failure`): the list says in place
    // what was not read, its choices put back.
    void readNotDone(const std::exception_ptr &failure);
    void putChoicesBack();
    QCoro::Task<void> startLoad(Row args);
    QCoro::Task<void> runNextPage(int pageNumber, quint64 generation);
    void finishLoadMoreLater();
    void writeOrderType(const Row &filter);
    bool hasOrderTypeItem() const;

    // The save road of the rows' writes (its host is the list).
    class RowRoad;
    std::unique_ptr<RowRoad> m_rowRoad;

    PagedResultSet m_results;
    // The choices the rows shown were read with (choicesKept), put back after a failed read.
    PutBack m_choicesOfRows;
    // The request of the running query's first page: its later pages ask with its filter and
    // order (a header sort's order included), never with what the header shows by then.
    std::optional<PagedQuery> m_query;
    quint64 m_queryGeneration = 0;
    ActionGate m_gate;
    int m_perPageCount = 20;
    Row m_filter = Row::object();
    std::optional<Row> m_dataItem;
    std::optional<QString> m_searchText;
    std::optional<CommonInputBarResult> m_searchResult;
    Row m_headerItems = Row::array();
    bool m_showDropDownHeader = true;
    QList<OrderItem> m_orderItems;
    Row m_perms = Row::object();
    PickRules m_pick; // the kind of choice and what is chosen
    bool m_ignorePerm = false;
    QString m_appTitle;
    QDate m_beginDate;
    QDate m_endDate;
    bool m_isLoading = true;
    int m_nextPageLoads = 0;
    int m_displayMode = 0;
    bool m_columnsResizable = true;
    Row m_detailChangeData = Row::object();
    std::optional<ListTableConfig> m_tableConfig;
    QPointer<JsonListDataGridSource> m_gridSource;
    QHash<QString, double> m_userColumnWidths; // dragged widths by column name, across resets
    QStringList m_summaryColumns;
    QHash<QString, std::optional<QColor>> m_stateColors;
    ListIndicator m_refreshIndicator = ListIndicator::Idle;
    QString m_loadErrorText;
    bool m_errorShownInPlace = false;
    ListIndicator m_loadMoreIndicator = ListIndicator::Idle;
    double m_windowWidth = 1024;
    quint64 m_reloadSerial = 0;
    quint64 m_permSerial = 0; // of the newest permission request: older replies are dropped
    quint64 m_loadSerial = 0;
    // The next page that failed when fetched by scrolling (0: none): the load-more line says so
    // until that page or a later one comes, or the query starts anew.
    int m_failedNextPage = 0;
    bool m_closing = false;
    bool m_disposed = false;
    bool m_started = false;
    // The start-up steps failed: the next read again runs them first.
    bool m_startFailed = false;
    Row m_startArgs = Row::object();
};
