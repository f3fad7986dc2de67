/*
 * Holds the state behind the goods list, stock, structure analysis and detail tabs: filters,
 * choices, fetched data and the requests that fill them. List states write their choices into the
 * filter in beforeReload or beforeLoadData, so an action mostly changes a member and starts a
 * reload. Requests are coroutines awaited through life, with a QPointer to the state taken
 * beforehand, since the state may be destroyed while a reply is pending. Replies overtaken by a
 * newer load are recognised by a generation or serial number and dropped.
 */
#include "pages/client/report/goods/goods_report_states.h"

#include "mixins/goods_size_tables.h"
#include "utils/http/http_util.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/message_util.h"
#include "utils/messages/navigator.h"
#include "utils/session/app_util.h"
#include "utils/tasks.h"

#include <QPointer>

// ---------------------------------------------------------------- goods report list

RptGoodsListPageState::RptGoodsListPageState(bool isMainTab, QObject *parent) : ListPageStateMixin(parent), m_isMainTab(isMainTab)
{
    // The defaults are "all warehouses", which beforeLoadData treats as no narrowing, and
    // ascending order by code.
    currentWarehouse = Row::object();
    currentWarehouse["id"] = allId;
    currentWarehouse["name"] = "全部仓库";
    currentOrder = Row::object();
    currentOrder["id"] = "code";
    currentOrder["sort"] = "asc";
}

QStringList RptGoodsListPageState::outfields() const
{
    return {QStringLiteral("id"),       QStringLiteral("code"),       QStringLiteral("name"),      QStringLiteral("brand_name"),
            QStringLiteral("category_name"), QStringLiteral("unit_price"), QStringLiteral("avatar_url")};
}

QCoro::Task<void> RptGoodsListPageState::extraInitState()
{
    QPointer<RptGoodsListPageState> self(this);
    try {
        co_await life(AppUtil::getClientUserInfo());
    } catch (...) {
        life.rethrowIfGone();
        // Said on the page with a retry, not only in a passing toast.
        if (self) {
            self->m_userError = MessageUtil::errorString(std::current_exception());
            self->emitChanged();
        }
        // Rethrown after the text is stored, so the caller still sees the initialisation as
        // failed.
        throw;
    }
}

// Reads the user record again after a failed start. The error text is cleared only once the read
// has succeeded, and the list is loaded after that.
QCoro::Task<void> RptGoodsListPageState::retryUser()
{
    QPointer<RptGoodsListPageState> self(this);
    // A read shared by the pages (the user record): its stop ends this page's wait for it.
    auto read = [](const PageLife &) { return AppUtil::getClientUserInfo(); };
    std::optional<std::optional<Row>> user = co_await life(Util::execRead(life, "正在读取用户信息…", std::move(read)));
    // An empty outer optional means the read gave no result; the old error text then stays on the
    // page.
    if (!user)
        co_return;
    self->m_userError.clear();
    self->emitChanged();
    co_await life(self->reloadWithOverlay());
}

bool RptGoodsListPageState::beforeLoadData()
{
    // A chosen warehouse narrows the report; "all" leaves a warehouse the route's filter brought.
    const QString warehouse = rowText(currentWarehouse, "id");
    // The filter must be written before the base class runs its own check below.
    if (warehouse != QLatin1String(allId))
        mutableFilter()["warehouse_id"] = toStd(warehouse);
    return ListPageStateMixin::beforeLoadData();
}

// Turns the current choice into a one-element sort list with a numeric direction. The default {id:
// "code", sort: "asc"} becomes [{field: "code", order: 1}]; "desc" gives -1, and other text counts
// as ascending.
Row RptGoodsListPageState::getOrderBy() const
{
    Row item = Row::object();
    item["field"] = currentOrder["id"];
    item["order"] = rowText(currentOrder, "sort") == QLatin1String("desc") ? -1 : 1;
    return Row::array({item});
}

// Opens the filter page with the current values and reloads with what it returns. The work runs
// through the action gate under the key "filter".
QCoro::Task<void> RptGoodsListPageState::tapFilterButton()
{
    QPointer<RptGoodsListPageState> self(this);
    Row args = Row::object();
    // With no filter chosen yet, a null Row is passed instead of dereferencing a null pointer.
    args["dataItem"] = dataItem() ? *dataItem() : Row();
    args["formFields"] = Row::array({"code", "name", "created_begin", "created_end"});
    return actionGate().guarded(QStringLiteral("filter"), [self, args]() -> QCoro::Task<void> {
        Navigator *nav = Navigator::instance();
        if (!nav || !self)
            co_return;
        // A copy kept in the coroutine frame, so the awaits below do not reach for it through
        // self.
        const PageLife life = self->life;
        const std::optional<Row> values = co_await life(nav->push(QStringLiteral("/client_goods_filter"), args));
        // Leaving the filter page without a result changes nothing: neither the filter nor the
        // rows are touched.
        if (!values || !values->is_object() || self->isDisposed())
            co_return;
        self->setDataItem(*values);
        co_await life(self->reloadWithOverlay());
    });
}

// ---------------------------------------------------------------- stock reports

RptGoodsStockPageState::RptGoodsStockPageState(QString stockKind, QObject *parent)
    : ReportPageState(GoodsReports::goodsStockDecl(stockKind), parent), m_kind(std::move(stockKind))
{
}

QCoro::Task<void> RptGoodsStockPageState::extraInitState()
{
    setAppTitle(GoodsReports::goodsStockTitle(m_kind)); // whatever title the route gave
    co_await life(ReportPageState::extraInitState());
}

// Written again on every reload, so a filter replaced in between still carries the kind and its
// permission key.
QCoro::Task<bool> RptGoodsStockPageState::beforeReload()
{
    mutableFilter()["stock_item"] = toStd(m_kind);
    mutableFilter()["perm_id"] = toStd(GoodsReports::goodsStockPermissionKey(m_kind));
    co_return true;
}

OneItemGoodsStockPageState::OneItemGoodsStockPageState(QString stockKind, QObject *parent)
    : ReportPageState(GoodsReports::oneItemStockDecl(stockKind), parent), m_kind(std::move(stockKind))
{
    // New rows come folded: what was fetched for the old ones is dropped with them.
    connect(this, &ListPageStateMixin::rowsReset, this, [this] {
        // Both maps are keyed by row index. After a reset index 0 is a different row, so a kept
        // entry would show one goods' stock under another.
        m_stock.clear();
        m_layouts.clear();
    });
}

// The item comes from the route's arguments at first; chooseStockItem replaces it later.
void OneItemGoodsStockPageState::commonInitState(const Row &args)
{
    ReportPageState::commonInitState(args);
    currentItemId = rowText(args, "stock_item_id");
    currentItemCode = rowText(args, "stock_item_code");
    currentItemName = rowText(args, "stock_item_name");
}

// Reads currentItemId at each reload, which is why chooseStockItem only has to set it and reload.
QCoro::Task<bool> OneItemGoodsStockPageState::beforeReload()
{
    mutableFilter()["stock_item"] = toStd(m_kind);
    mutableFilter()["stock_item_id"] = toStd(currentItemId);
    mutableFilter()["perm_id"] = toStd(GoodsReports::oneItemStockPermissionKey(m_kind));
    co_return true;
}

// Lets the user pick another warehouse or shop and reloads the report for it. A kind without a
// picker route ends in a toast, and a cancelled or empty pick keeps the present item.
QCoro::Task<void> OneItemGoodsStockPageState::chooseStockItem()
{
    const QString route = GoodsReports::stockItemPickerRoute(m_kind);
    if (route.isEmpty()) {
        MessageUtil::showToast(QStringLiteral("没有设置库存项目(warehouse/shop)"));
        co_return;
    }
    QPointer<OneItemGoodsStockPageState> self(this);
    const Row args = GoodsReports::stockItemPickerArgs(currentItemId);
    Navigator *nav = Navigator::instance();
    if (!nav)
        co_return;
    const std::optional<Row> picked = co_await life(nav->push(route, args));
    if (self->isDisposed() || !picked || !picked->is_object() || picked->empty())
        co_return;
    self->currentItemId = rowText(*picked, "id");
    self->currentItemCode = rowText(*picked, "code");
    self->currentItemName = rowText(*picked, "name");
    // Announced before the reload, so the header can show the new name while the rows are still
    // being fetched.
    self->emitChanged();
    co_await life(self->reloadWithOverlay());
}

// The fold flag is stored in the row itself, so it goes away with the row. An index out of range
// counts as folded.
bool OneItemGoodsStockPageState::isUnfolded(int index) const
{
    return index >= 0 && index < rowCount() && rowIsTrue(datas()[size_t(index)], "__unfolded__");
}

// Returns nullptr when nothing has been fetched for the row. The pointer leads into m_stock, which
// rowsReset clears, so do not keep it across an await.
const Row *OneItemGoodsStockPageState::stockOf(int index) const
{
    const auto it = m_stock.constFind(index);
    return it == m_stock.constEnd() ? nullptr : &*it;
}

// Groups the fetched detail lines by stock item, with "stock" as the summed-up field's key. A
// missing reply or a detail that is no array gives no groups.
Rows OneItemGoodsStockPageState::itemGroupsOf(int index) const
{
    const Row *reply = stockOf(index);
    if (!reply)
        return {};
    const Row &detail = rowValue(*reply, "detail");
    if (!detail.is_array())
        return {};
    return GoodsSizeTables::goodsVSizeDetailGroupByItem(Rows(detail.begin(), detail.end()), "stock_item_id", "stock_item_code",
                                                        "stock_item_name", {"stock"});
}

// The layout is remembered per row, and only that row's card is announced as changed.
void OneItemGoodsStockPageState::setSizeLayout(int index, int layout)
{
    m_layouts.insert(index, layout);
    Q_EMIT cardChanged(index);
}

// Folds or unfolds a row, fetching its stock at the first unfolding. Folding keeps the entry in
// m_stock, so opening the row again sends no second request.
QCoro::Task<void> OneItemGoodsStockPageState::toggleFold(int index)
{
    if (index < 0 || index >= rowCount())
        co_return;
    QPointer<OneItemGoodsStockPageState> self(this);
    // Remembered before the wait to detect a reload meanwhile. If it was 4 and a reload makes it
    // 5, the reply belongs to a row that is gone, so it is neither stored nor used to flip the new
    // row at that index.
    const quint64 generation = results().generation();
    if (!isUnfolded(index) && !stockOf(index)) {
        const Util::ClientRead read =
            Util::clientRead(QStringLiteral("one_goods_stock.get"), GoodsReports::oneGoodsStockBody(datas()[size_t(index)], m_kind, currentItemId));
        std::optional<Row> reply = co_await life(Util::execRead(life, "正在读取库存…", read));
        if (self->results().generation() != generation || index >= self->rowCount())
            co_return;
        if (reply && reply->is_object())
            self->m_stock.insert(index, *reply);
    }
    // The row is looked up only now, after the await, because a reference taken earlier might not
    // survive it.
    Row &row = (*self->sharedDatas())[size_t(index)];
    row["__unfolded__"] = !rowIsTrue(row, "__unfolded__");
    Q_EMIT self->cardChanged(index);
}

// ---------------------------------------------------------------- structure analysis

RptGoodsStructureAnalysePageState::RptGoodsStructureAnalysePageState(QObject *parent)
    : ReportPageState(
          [] {
              // Built in a lambda called on the spot, because the base constructor needs the
              // finished declaration.
              ReportPageDecl d;
              d.key = QStringLiteral("rpt_goods_structure_analyse");
              d.appId = QString();
              d.title = QStringLiteral("货品结构分析");
              d.dateItemIndex = -1;
              d.footer.kind = ReportFooterDecl::Kind::Count;
              return d;
          }(),
          parent),
      m_items(GoodsReports::initialAnalyseItems())
{
}

// Applies the default state filter. Without a "state" argument "1" is sent; the all id sends no
// state from here, and another value passes through unchanged. While picking, the base filter is
// left as it is.
Row RptGoodsStructureAnalysePageState::getRequestFilter() const
{
    Row f = ReportPageState::getRequestFilter();
    if (isPicking())
        return f;
    const QString state = rowText(startArgs(), "state");
    if (state.isEmpty())
        f["state"] = "1";
    else if (state != QLatin1String(allId))
        f["state"] = toStd(state);
    return f;
}

QCoro::Task<void> RptGoodsStructureAnalysePageState::extraInitState()
{
    const Row &args = startArgs();
    // Only arguments that are present and not null are copied, so m_level holds just what the
    // drill-down passed.
    for (const char *k : {"targetId", "targetTitle", "analyseItemsIndex", "selectedAnalyseItems", "parentParams"})
        if (!rowValue(args, k).is_null())
            m_level[k] = args[k];
    setAppTitle(GoodsReports::structureTitle(rowValue(m_level, "parentParams")));
    co_return;
}

// On the first level the target follows the root of the analysis items, so toggling or moving an
// item can change it. Deeper levels keep the target they were opened with.
QString RptGoodsStructureAnalysePageState::targetId() const
{
    return isFirstLevel() ? rowText(GoodsReports::rootAnalyseItem(m_items), "id") : rowText(m_level, "targetId");
}

QString RptGoodsStructureAnalysePageState::targetTitle() const
{
    return isFirstLevel() ? rowText(GoodsReports::rootAnalyseItem(m_items), "title") : rowText(m_level, "targetTitle");
}

QCoro::Task<bool> RptGoodsStructureAnalysePageState::beforeReload()
{
    // Without a root item there is nothing to group by. The old rows are cleared and announced
    // here, since returning false stops before a load that would replace them.
    if (isFirstLevel() && GoodsReports::rootAnalyseItem(m_items).empty()) {
        mutableResults().clear();
        emitChanged();
        Q_EMIT rowsReset();
        co_return false;
    }
    co_return true;
}

// Adds the grouping target and, below the first level, the values chosen on the way down. A level
// with targetId "b" and parentParams [{id: "a", value: 7}] yields target = "b" and a = 7.
bool RptGoodsStructureAnalysePageState::beforeLoadData()
{
    Row &f = mutableFilter();
    if (!isFirstLevel()) {
        f["target"] = m_level["targetId"];
        for (const Row &p : rowValue(m_level, "parentParams"))
            f[toStd(rowText(p, "id"))] = rowValue(p, "value");
        return true;
    }
    const Row root = GoodsReports::rootAnalyseItem(m_items);
    if (!root.empty())
        f["target"] = root["id"];
    return true;
}

// Flips one item and starts a reload without waiting for it, since a changed selection may mean a
// new root. An index out of range is ignored.
void RptGoodsStructureAnalysePageState::toggleItem(int index)
{
    if (index < 0 || index >= int(m_items.size()))
        return;
    Row &item = m_items[size_t(index)];
    item["selected"] = !rowIsTrue(item, "selected");
    emitChanged();
    Tasks::detach(reloadWithOverlay());
}

void RptGoodsStructureAnalysePageState::moveItem(int from, int to)
{
    const int n = int(m_items.size());
    if (from < 0 || from >= n || to < 0 || to >= n || from == to)
        return;
    Row item = m_items[size_t(from)];
    m_items.erase(m_items.begin() + from);
    // After the erase, to is the item's final position in both directions: moving 0 to 2 in A B C
    // D leaves B C D, then gives B C A D.
    m_items.insert(m_items.begin() + to, std::move(item));
    emitChanged();
    Tasks::detach(reloadWithOverlay());
}

ListPageStateMixin::PutBack RptGoodsStructureAnalysePageState::choicesKept()
{
    // Captures a copy of the items as they are now. Calling the returned function restores the
    // base choices first and then this order and selection.
    return [this, base = ReportPageState::choicesKept(), items = m_items] {
        base();
        m_items = items;
    };
}

// Returns nothing for an index out of range or when structureDrillArgs gives no arguments; tapItem
// then opens no page.
std::optional<Row> RptGoodsStructureAnalysePageState::drillArgs(int index) const
{
    if (index < 0 || index >= rowCount())
        return std::nullopt;
    return GoodsReports::structureDrillArgs(m_items, m_level, datas()[size_t(index)]);
}

void RptGoodsStructureAnalysePageState::tapItem(int index)
{
    // While picking, a tap belongs to the base class and must not drill down.
    if (isPicking()) {
        ReportPageState::tapItem(index);
        return;
    }
    if (const std::optional<Row> args = drillArgs(index))
        GoodsReports::openPage(QString::fromLatin1(GoodsReports::structureRoute()), *args);
}

// ---------------------------------------------------------------- detail page tabs

RptGoodsDetailTabsState::RptGoodsDetailTabsState(QString id, QObject *parent, CancelToken pageToken)
    : QObject(parent), life(this, std::move(pageToken)), m_id(std::move(id))
{
}

// Starts both tabs' requests side by side, the stock one without keywords. Sizes are emptied first
// because both replies fill that same member.
void RptGoodsDetailTabsState::reloadData()
{
    sizes = Row::array();
    Tasks::detach(reloadStock(QString()));
    Tasks::detach(reloadSales());
}

namespace {

// The two requests differ in outKey: "out_warehouse" for stock, "out_shop" for sales.
Row tabBody(const QString &id, const QString &keywords, const char *outKey)
{
    Row body = Row::object();
    body["id"] = toStd(id);
    body["keywords"] = toStd(keywords);
    body[outKey] = true;
    return body;
}

// Returns the named array or throws, so a malformed reply ends in the tab's error text instead of
// looking like an empty result. The result may refer into reply, which must stay alive while it is
// used.
const Row &listOf(const Row &reply, const char *key)
{
    const Row &v = rowValue(reply, key);
    if (!v.is_array())
        throw AppError::text(HttpUtil::badReplyText());
    return v;
}

} // namespace

// Loads the stock tab, also for a keyword search. Errors end up in stockError rather than reaching
// the caller, unless the page itself is gone.
QCoro::Task<void> RptGoodsDetailTabsState::reloadStock(QString keywords)
{
    QPointer<RptGoodsDetailTabsState> self(this);
    // Each call takes the next number. If a search with serial 1 is still waiting when serial 2
    // starts, the reply to 1 no longer matches and is dropped, whatever order the replies come in.
    const quint64 serial = ++m_stockSerial;
    stockError.clear();
    stockLoading = true;
    Q_EMIT changed();
    QString error;
    try {
        ApiPostArgs post;
        post.data = tabBody(m_id, keywords, "out_warehouse");
        post.cancelToken = life.token();
        const Row reply = co_await life(HttpUtil::apiClientPost(QStringLiteral("rpt_goods_stock.list"), post));
        if (serial != self->m_stockSerial)
            co_return;
        const Row &newSizes = listOf(reply, "sizes");
        // Both lists are checked and parsed before any member is assigned, so a bad reply leaves
        // the previous sizes and rows whole.
        Rows groups = GoodsReports::parseStockData(listOf(reply, "detail"));
        self->sizes = newSizes;
        self->stockDatas = std::move(groups);
    } catch (...) {
        life.rethrowIfGone();
        // An overtaken request leaves the error and loading flag alone; they belong to the newer
        // one.
        if (!self || serial != self->m_stockSerial)
            co_return;
        error = MessageUtil::errorString(std::current_exception());
    }
    self->stockError = error;
    self->stockLoading = false;
    self->stockSearched = true;
    Q_EMIT self->changed();
}

QCoro::Task<void> RptGoodsDetailTabsState::reloadSales()
{
    QPointer<RptGoodsDetailTabsState> self(this);
    // Counted apart from the stock serial, so a stock search does not discard a pending sales
    // reply.
    const quint64 serial = ++m_salesSerial;
    salesError.clear();
    salesLoading = true;
    Q_EMIT changed();
    QString error;
    try {
        ApiPostArgs post;
        post.data = tabBody(m_id, QString(), "out_shop");
        post.cancelToken = life.token();
        const Row reply = co_await life(HttpUtil::apiClientPost(QStringLiteral("rpt_goods_sales.list"), post));
        if (serial != self->m_salesSerial)
            co_return;
        const Row &newSizes = listOf(reply, "sizes");
        Rows groups = GoodsReports::parseSalesData(listOf(reply, "detail"));
        const Row &s = rowValue(reply, "sum");
        self->sizes = newSizes;
        // A reply without a usable sum still counts as good; the totals become an empty object.
        self->sum = s.is_object() ? s : Row::object();
        self->salesDatas = std::move(groups);
    } catch (...) {
        life.rethrowIfGone();
        if (!self || serial != self->m_salesSerial)
            co_return;
        error = MessageUtil::errorString(std::current_exception());
    }
    // Reached on success as well, where error is still empty, so both outcomes end the loading
    // state and announce it once.
    self->salesError = error;
    self->salesLoading = false;
    self->salesLoaded = true;
    Q_EMIT self->changed();
}
