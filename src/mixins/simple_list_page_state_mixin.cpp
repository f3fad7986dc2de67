/*
 * Runs a configurable list page on top of ListPageStateMixin. Start-up takes the permissions, the
 * page's own state and the UI configuration in turn; the configuration, kept in m_uiDatas, then
 * shapes the sort bar, row actions, cards and footers. A load takes its filter from
 * getRequestFilter and its query from listQuery, and afterRowsLoaded renders the result and
 * releases the result set it replaced. New filter or output choices are put into the state first
 * and the list is reloaded after. Coroutines that use the page after a wait check first that it is
 * still there.
 */
#include "mixins/simple_list_page_state_mixin.h"

#include "datasource/json_list_data_grid_source.h"
#include "mixins/bill_kind.h"
#include "mixins/save_outcome.h"
#include "utils/clock.h"
#include "utils/http/app_error.h"
#include "utils/http/http_util.h"
#include "utils/list/row_template.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/message_util.h"
#include "utils/session/local_store.h"
#include "utils/session/store.h"
#include "utils/tasks.h"
#include "utils/util.h"

#include <QCoroTimer>
#include <QElapsedTimer>
#include <QUrl>
#include <utility>

namespace {

using Tasks::detach;

using Tasks::quietly;

// A release of the server's result set, made also after its page went: nobody waits for it.
QCoro::Task<void> quietPost(QString method, Row body)
{
    // The method and body were taken by value, so they live in this coroutine's frame and not in
    // the caller's, which has long returned when the reply comes.
    try {
        ApiPostArgs a;
        a.data = std::move(body);
        co_await ownerless(HttpUtil::apiClientPost(std::move(method), std::move(a)));
    } catch (...) {
        PageLife::rethrowCancelled();
        // The server drops unused result sets by itself in time.
    }
}

QString encodeComponent(const QString &text)
{
    // The encoded text is plain ASCII, so fromLatin1 loses nothing. Commas are encoded too: "a,b"
    // becomes "a%2Cb".
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// Map entries of `from` put into `into` (later keys win).
void mergeInto(Row &into, const Row &from)
{
    // Null or any other non-object leaves `into` as it was, so callers can pass an absent route
    // argument straight in.
    if (!from.is_object())
        return;
    for (auto it = from.begin(); it != from.end(); ++it)
        into[it.key()] = it.value();
}

} // namespace

SimpleListPageStateMixin::SimpleListPageStateMixin(QObject *parent)
    : ListPageStateMixin(parent)
    , m_dVarRegExp(QStringLiteral("{{ d-(int|bool|str)-(.*?) }}"),
                   QRegularExpression::MultilineOption | QRegularExpression::DotMatchesEverythingOption)
    , m_payMVarRegExp(QStringLiteral("^_m_(.*?)_m_$"), QRegularExpression::DotMatchesEverythingOption)
{
}

SimpleListPageStateMixin::~SimpleListPageStateMixin() = default;

// ---------------------------------------------------------------- settings

QString SimpleListPageStateMixin::selectTitle() const { return QStringLiteral("选择") + title(); }

QString SimpleListPageStateMixin::getUiApiUrl() const { return appId() + QStringLiteral("_ui.get"); }

// Unlike outputIdsStoreKey, this key does not put the account set in front: for a store name "x"
// it is "_x_orderitem_".
QString SimpleListPageStateMixin::orderItemStoreKey() const
{
    return QStringLiteral("_") + storeName() + QStringLiteral("_orderitem_");
}

QString SimpleListPageStateMixin::outputIdsStoreKey() const
{
    // The output items are the account set's: a choice made in one set means nothing in another.
    return storedAccountId() + QStringLiteral(":_") + storeName() + QStringLiteral("_outputids_");
}

Row SimpleListPageStateMixin::storedOutputIds() const
{
    LocalStore &store = LocalStore::instance();
    const QString key = outputIdsStoreKey();
    Row ids = store.value(key);
    // Only null counts as "never chosen". A stored empty list is returned as it is and keeps the
    // old key from being looked at; refreshOutputItems then takes the server's default for it.
    if (!ids.is_null())
        return ids;
    // The choice was once kept for every account set under the bare key: a user's choice made
    // then is carried over the first time this account set has none of its own.
    Row old = store.value(QStringLiteral("_") + storeName() + QStringLiteral("_outputids_"));
    if (!old.is_array() || old.empty())
        return ids;
    // The copy is written in the background and the old value returned at once. The bare key stays
    // in place, so other account sets can still take their first choice from it.
    detach(quietly(store.setValue(key, old)));
    return old;
}

// With app id "x" and items "a" and "b" chosen, the v2 form is
// "x_ui_v2.get?outitems=a%2Cb&app_id=x". Without a choice "outitems=" stays in the URL with
// nothing after it. The chosen columns are thus part of the URL, and refreshUiDatas can tell from
// a changed URL that a reply is out of date.
QString SimpleListPageStateMixin::uiApiUrlWithOutputs(bool v2) const
{
    return appId() + (v2 ? QStringLiteral("_ui_v2.get?outitems=") : QStringLiteral("_ui.get?outitems="))
         + outputItemsUrlStr() + QStringLiteral("&app_id=") + appId();
}

QString SimpleListPageStateMixin::v2FilterApiUrl() const
{
    // The arg calls bind to the literal, before the app id is put in front, so a percent sign in
    // the app id could not be taken for a placeholder.
    return appId() + QStringLiteral("_filter_v2.get?open_type=%1&select_type=%2").arg(openType()).arg(selectType());
}

// ---------------------------------------------------------------- start-up

void SimpleListPageStateMixin::commonInitState(const Row &args)
{
    // Without arguments the page's own defaults stay untouched.
    if (!args.is_object() || args.empty())
        return;
    m_filterIsOr = rowBool(args, "filterIsOr");
    // The two selections are merged, not replaced: a page default {"a":1} and a route {"b":2} give
    // {"a":1,"b":2}, and for a key in both the route wins. The merge goes one level deep, so an
    // entry such as "base" is taken over whole. The keywords map below is replaced outright and is
    // emptied when the route has none.
    mergeInto(m_filterSelectedDatas, rowValue(args, "filterSelectedDatas"));
    mergeInto(m_filterCustomSelectedDatas, rowValue(args, "filterCustomSelectedDatas"));
    const Row &keywords = rowValue(args, "filterKeywordsMap");
    m_filterKeywordsMap = keywords.is_object() ? keywords : Row::object();
    // A missing or non-text value keeps the text the page set before.
    if (args.contains("filterText") && args["filterText"].is_string())
        m_filterText = rowText(args, "filterText");
}

QCoro::Task<void> SimpleListPageStateMixin::startUpSteps()
{
    // The server keeps a result set for every query until it is released: one whose reply comes
    // after the page no longer wants it (a newer query, or the page closed) is released then.
    mutableResults().setDroppedTagRelease([appId = appId()](const QString &tag) { releaseTagOf(appId, tag); });
    QPointer<SimpleListPageStateMixin> self(this);
    // The order matters: extraInitState may set choices that go into the URL refreshUiDatas asks
    // for. A page closed between two steps leaves with a cancellation and not a plain return, so
    // the caller cannot take the start-up for finished.
    co_await life(initPerms());
    if (self->isDisposed())
        throw AppError::cancelled();
    co_await life(self->extraInitState());
    if (self->isDisposed())
        throw AppError::cancelled();
    co_await life(self->refreshUiDatas(true));
}

// ---------------------------------------------------------------- configuration

QCoro::Task<void> SimpleListPageStateMixin::refreshUiDatas(bool throwError)
{
    QPointer<SimpleListPageStateMixin> self(this);
    // The output items come first because a URL built by uiApiUrlWithOutputs names the chosen
    // ones. Once loaded they are not asked for again; if the load left them empty, the next call
    // tries again.
    if (m_outputItemDatas.empty())
        co_await life(refreshOutputItems());
    if (!self || self->isDisposed())
        co_return;
    const QString url = self->getUiApiUrl();
    if (url.isEmpty())
        co_return;
    // The captures of a coroutine lambda live in the closure, not in the coroutine's frame.
    // `fetch` therefore is a named local that is awaited in this function; a temporary closure
    // handed to detach would be gone when the reply arrives.
    auto fetch = [self, url]() -> QCoro::Task<void> {
        const PageLife life = self->life;
        const Row reply = co_await life(getStoredUI(url));
        // Asked for choices no longer made (another stock type, other columns): a newer one is
        // asked for those in force.
        if (self->isDisposed() || url != self->getUiApiUrl())
            co_return;
        // A reply that is no object leaves the configuration empty, which afterRowsLoaded takes as
        // "not there yet" and asks again after the next reset load.
        self->m_uiDatas = reply.is_object() ? reply : Row::object();
        self->refreshOrderBarItems();
    };
    // Start-up wants the failure itself, so that the start fails with it; other callers have it
    // shown and go on.
    if (throwError) {
        co_await life(fetch());
        co_return;
    }
    // No indicator: the list shows its own; a failure is shown (once the page went, it has none).
    co_await life(Util::execFuture(fetch()));
}

QCoro::Task<void> SimpleListPageStateMixin::refreshOutputItems()
{
    const QString url = getOutputApiUrl();
    if (url.isEmpty())
        co_return;
    QPointer<SimpleListPageStateMixin> self(this);
    auto fetch = [self, url]() -> QCoro::Task<void> {
        const PageLife life = self->life;
        const Row reply = co_await life(getStoredOutputItems(url));
        // A reply that is no object keeps the items already held.
        if (self->isDisposed() || !reply.is_object())
            co_return;
        const Row &datas = rowValue(reply, "datas");
        self->m_outputItemDatas = datas.is_array() ? datas : Row::array();
        // The user's stored choice goes before the server's "default" list. `stored` remembers
        // which of the two was used, because only a user's choice gets required items added below.
        Row ids = self->storedOutputIds();
        const bool stored = ids.is_array() && !ids.empty();
        if (!stored)
            ids = rowValue(reply, "default");
        QStringList list;
        if (ids.is_array())
            for (const Row &id : ids)
                list.append(jsonText(id));
        self->fillOutputItems(list);
        // A stored choice made before the server required an item would fail every load until
        // the user chose again: the required items are added, and the user is told.
        if (stored)
            self->addRequiredOutputItems();
        self->emitChanged();
    };
    // No indicator: the list shows its own; a failure is shown (once the page went, it has none).
    co_await life(Util::execFuture(fetch()));
}

void SimpleListPageStateMixin::fillOutputItems(const QStringList &ids)
{
    // A choice already in force, perhaps made while the reply was on its way, is not overwritten.
    // Otherwise the items follow the order of the ids and not the offered order, and ids no longer
    // offered drop out: ids c, a, x against offered a, b, c give c, a.
    if (!m_outputItems.empty())
        return;
    for (const QString &id : ids)
        for (const Row &item : m_outputItemDatas)
            if (rowText(item, "id") == id) {
                m_outputItems.push_back(item);
                break;
            }
}

void SimpleListPageStateMixin::addRequiredOutputItems()
{
    // An empty choice needs no additions: getQueryExtra then sends no "outitems" at all, and
    // missingRequiredOutput lets it pass. Otherwise, with a and c required among a, b, c and only
    // b and c chosen, the result is a, b, c.
    if (m_outputItems.empty())
        return;
    Row added = Row::array();
    QStringList names;
    for (const Row &offered : m_outputItemDatas) {
        if (!rowIsTrue(offered, "required"))
            continue;
        bool chosen = false;
        for (const Row &item : m_outputItems)
            chosen = chosen || rowText(item, "id") == rowText(offered, "id");
        if (chosen)
            continue;
        added.push_back(offered);
        names.append(rowText(offered, "name"));
    }
    if (added.empty())
        return;
    // In front, in the offered order, as the server lists them.
    for (Row &item : m_outputItems)
        added.push_back(std::move(item));
    m_outputItems = std::move(added);
    // The widened choice is stored as well, so the next start finds the required items already
    // chosen and has nothing to tell.
    Row ids = Row::array();
    for (const Row &item : m_outputItems)
        ids.push_back(rowValue(item, "id"));
    detach(quietly(LocalStore::instance().setValue(outputIdsStoreKey(), std::move(ids))));
    MessageUtil::showMessage(QStringLiteral("已加入必须输出的项目：") + names.join(QLatin1Char(',')));
}

QString SimpleListPageStateMixin::outputItemsUrlStr() const
{
    QStringList ids;
    for (const Row &item : m_outputItems)
        ids.append(rowText(item, "id"));
    return ids.isEmpty() ? QString() : encodeComponent(ids.join(QLatin1Char(',')));
}

Row SimpleListPageStateMixin::getQueryExtra() const
{
    // Without a choice the result is null, not an object with an empty list, so the query names no
    // columns. Ids go out with the JSON type the server gave them, in the chosen order.
    if (m_outputItems.empty())
        return Row();
    Row ids = Row::array();
    for (const Row &item : m_outputItems)
        ids.push_back(rowValue(item, "id"));
    Row extra = Row::object();
    extra["outitems"] = std::move(ids);
    return extra;
}

// Gives the text to show, or an empty one when the choice is acceptable. No choice at all is
// acceptable. The load check and the output chooser both ask here, so a choice the dialog lets
// through does not fail the load under the same list of offered items.
QString SimpleListPageStateMixin::missingRequiredOutput(const Row &chosenItems) const
{
    if (!chosenItems.is_array() || chosenItems.empty())
        return {};
    QStringList missing;
    for (const Row &offered : m_outputItemDatas) {
        if (!rowIsTrue(offered, "required"))
            continue;
        const QString id = rowText(offered, "id");
        bool chosen = false;
        for (const Row &item : chosenItems)
            chosen = chosen || rowText(item, "id") == id;
        if (!chosen)
            missing.append(rowText(offered, "name"));
    }
    return missing.isEmpty() ? QString() : QStringLiteral("必须输出") + missing.join(QLatin1Char(','));
}

void SimpleListPageStateMixin::checkRequiredOutput() const
{
    const QString missing = missingRequiredOutput(m_outputItems);
    if (!missing.isEmpty())
        throw AppError::text(missing);
}

QCoro::Task<void> SimpleListPageStateMixin::setOutputItems(Row items)
{
    QPointer<SimpleListPageStateMixin> self(this);
    // The choice is in force before the first wait, so the URL asked for below already carries the
    // new columns. Anything but an array clears it.
    m_outputItems = items.is_array() ? std::move(items) : Row::array();
    // Clearing the choice stores an empty list, which the next start reads as no choice and fills
    // from the server's default.
    Row ids = Row::array();
    for (const Row &item : m_outputItems)
        ids.push_back(rowValue(item, "id"));
    detach(quietly(LocalStore::instance().setValue(outputIdsStoreKey(), std::move(ids))));
    emitChanged();
    // The UI configuration depends on the chosen columns: fetch it anew, then reload.
    co_await life(refreshUiDatas(false));
    if (!self->isDisposed())
        co_await life(self->reloadWithOverlay());
}

// ---------------------------------------------------------------- sort bar

void SimpleListPageStateMixin::refreshOrderBarItems()
{
    // The bar follows the table: sortable fields come in column order, then those without a column
    // in the server's order. Sort fields date, code, amount with columns code, name, date give
    // code, date, amount. Without an "orderby" list the bar is emptied.
    QList<OrderItem> items;
    const Row &orderby = rowValue(m_uiDatas, "orderby");
    if (orderby.is_array() && !orderby.empty()) {
        const Row stored = LocalStore::instance().value(orderItemStoreKey());
        const bool hasStored = stored.is_object();
        // Once the user has stored a sort, it alone counts: a field missing from it gets 0 and not
        // the server's default. Mixing the two would bring back a default sort the user had
        // switched off.
        auto orderOf = [&](const Row &entry, const QString &field) {
            if (hasStored) {
                const Row &v = rowValue(stored, toStd(field));
                return v.is_number() ? static_cast<int>(v.get<double>()) : 0;
            }
            return static_cast<int>(rowInt(entry, "order", 0));
        };
        // Each field is taken once, even if two columns show it or "orderby" names it twice; the
        // first entry wins.
        QSet<QString> marked;
        for (const Row &column : columns()) {
            const QString field = rowText(column, "field");
            if (field.isEmpty() || marked.contains(field))
                continue;
            for (const Row &entry : orderby) {
                if (rowText(entry, "field") != field)
                    continue;
                items.append(OrderItem{field, rowText(entry, "name"), orderOf(entry, field)});
                marked.insert(field);
                break;
            }
        }
        for (const Row &entry : orderby) {
            const QString field = rowText(entry, "field");
            if (marked.contains(field))
                continue;
            marked.insert(field);
            items.append(OrderItem{field, rowText(entry, "name"), orderOf(entry, field)});
        }
    }
    setOrderItems(std::move(items));
}

// ---------------------------------------------------------------- loading

Row SimpleListPageStateMixin::getRequestFilter() const
{
    // Built in layers in which later ones win: panel selection, search text, picking flag, then
    // the route's filter. A route that fixes "state" to 2 thus holds even if the panel selected 1.
    Row f = FilterPanelState::requestEntries(m_filterSelectedDatas, m_filterCustomSelectedDatas);
    const std::optional<CommonInputBarResult> &search = searchResult();
    const QString key = search && search->itemType ? search->itemType->key : QStringLiteral("keywords");
    // The search entry is sent even when empty, under the key of the chosen search type or else
    // "keywords".
    f[toStd(key)] = toStd(searchText().value_or(QString()));
    if (isPicking())
        f["_type_"] = "select";
    mergeInto(f, filter());
    return f;
}

bool SimpleListPageStateMixin::beforeLoadData()
{
    // A missing item leaves here as an AppError that names it, not as a false result.
    checkRequiredOutput();
    return true;
}

PagedQuery SimpleListPageStateMixin::listQuery(const Row &filter, const Row &orderBy) const
{
    PagedQuery q = ListPageStateMixin::listQuery(filter, orderBy);
    q.extra = getQueryExtra();
    return q;
}

void SimpleListPageStateMixin::afterRowsLoaded(const PageApplied &applied)
{
    // Done first, and only now that the new rows are in place: the list no longer stands on the
    // old result set.
    releaseReplacedTag();
    // An empty page has its last index before its first, and there are no cards to render.
    if (applied.last >= applied.first)
        detach(fillItemWidgetMap(applied.first, applied.last));
    // Footers, configuration and sort bar belong to the query as a whole, so a further page of the
    // same query leaves them alone.
    if (!applied.reset)
        return;
    refreshFooterWidgetUiMaps();
    // Makes up for a configuration that is still empty. m_uiFetching keeps a second reset load
    // from asking again while the first request runs; it is cleared at the end so that a later
    // load may retry.
    if (m_uiDatas.empty() && !getUiApiUrl().isEmpty() && !m_uiFetching) {
        m_uiFetching = true;
        QPointer<SimpleListPageStateMixin> self(this);
        // `self` and the task are parameters, not captures, because this closure is a temporary:
        // parameters are kept in the coroutine's frame, captures would go with the closure.
        detach([](QPointer<SimpleListPageStateMixin> self, QCoro::Task<void> task) -> QCoro::Task<void> {
            const PageLife life = self->life;
            co_await life(quietly(std::move(task)));
            if (self)
                self->m_uiFetching = false;
        }(self, refreshUiDatas(false)));
    }
    refreshOrderBarItems();
}

QString SimpleListPageStateMixin::filterPanelRefreshUrl() const
{
    // The route's filter goes along as encoded JSON: {"a":1} is added as "%7B%22a%22%3A1%7D".
    // Without a URL or a filter the URL is returned unchanged.
    const QString url = getFilterRefreshApiUrl();
    if (url.isEmpty() || filter().empty())
        return url;
    return httpUrlAddQuery(url, encodeComponent(toQ(filter().dump())));
}

QCoro::Task<Row> SimpleListPageStateMixin::fetchFilterItems()
{
    const QString url = filterPanelRefreshUrl();
    // A page without a refresh URL uses its own fixed items. With one, a reply that is no array
    // counts as no items.
    if (url.isEmpty())
        co_return dropDownHeaderItems();
    const Row items = co_await life(getStoredFilterItems(url));
    co_return items.is_array() ? items : Row::array();
}

// ---------------------------------------------------------------- row operations and actions

ListPageStateMixin::RowRead SimpleListPageStateMixin::billRowReadBack(const Row &row, const QString &kind) const
{
    // The list itself may say which field holds the bill's id. If "bill_id_field" is "src_id", a
    // row with "src_id" 42 is read back by id "42"; otherwise "bill_id" is used. An id that is
    // neither text nor number, or a kind BillKinds does not know, gives an empty result: there is
    // nothing to read back.
    const QString named = rowText(results().extra(), "bill_id_field");
    const Row &value = rowValue(row, toStd(named.isEmpty() ? QStringLiteral("bill_id") : named));
    const QString id = value.is_string() || value.is_number() ? jsonText(value) : QString();
    const BillKind *bills = BillKinds::find(kind);
    if (id.isEmpty() || !bills)
        return {};
    return {bills->method(QStringLiteral("get")), id};
}

namespace {

// A write to the row: its body names the row's id.
ListPageStateMixin::RowChange rowChangeOf(QString confirmText, QString verb, QString method, const Row &row)
{
    // The id keeps its JSON type in the body. The callers add what their operation needs on top,
    // such as "state" or "finish".
    ListPageStateMixin::RowChange change;
    change.confirmText = std::move(confirmText);
    change.verb = std::move(verb);
    change.method = std::move(method);
    change.body = Row::object();
    change.body["id"] = rowValue(row, "id");
    change.row = row;
    return change;
}

} // namespace

QCoro::Task<void> SimpleListPageStateMixin::doDelete(Row row)
{
    return rowOperation(rowChangeOf(QStringLiteral("确定要删除[") + rowName(row) + QStringLiteral("]吗？"),
                                    QStringLiteral("删除"), delApiUrl(), row));
}

QCoro::Task<void> SimpleListPageStateMixin::doAudit(Row row)
{
    RowChange change = rowChangeOf(QStringLiteral("确定要审核[") + rowName(row) + QStringLiteral("]吗？"),
                                   QStringLiteral("审核"), stateApiUrl(), row);
    change.body["state"] = 1;
    // `done` judges from a record whether the wanted state is reached; doDelete sets no such test.
    change.done = [](const Row &record) { return SaveOutcome::isAudited(record); };
    return rowOperation(std::move(change));
}

QCoro::Task<void> SimpleListPageStateMixin::doFinish(Row row, bool confirm, bool finish)
{
    // An empty confirm text stands for `confirm` being false. The verb follows `finish`, so one
    // method covers both finishing and taking it back.
    RowChange change = rowChangeOf(confirm ? QStringLiteral("确定要把当前单据设置为完成吗？") : QString(),
                                   finish ? QStringLiteral("完成") : QStringLiteral("取消完成"), finishApiUrl(), row);
    change.body["finish"] = finish;
    change.done = [finish](const Row &record) {
        // The record may say "finished" as true or as 1. Comparing with `finish` serves both
        // directions: a record with neither is done for a take-back and not done for a finish.
        const bool finished = rowIsTrue(record, "finished") || rowInt(record, "finished") == 1;
        return finished == finish;
    };
    return rowOperation(std::move(change));
}

QHash<QString, SimpleListPageStateMixin::RowOperation> SimpleListPageStateMixin::defaultSlidableActionOnPressedMap()
{
    QPointer<SimpleListPageStateMixin> self(this);
    // The operations may be pressed long after this map was made, so the page is looked up through
    // the QPointer at that moment and a closed one does nothing. `self` and `op` are read before
    // the wait only, since they live in the closure and not in the coroutine's frame.
    auto guard = [self](auto op) -> RowOperation {
        return [self, op](Row row) -> QCoro::Task<void> {
            if (!self || self->isDisposed())
                co_return;
            const PageLife life = self->life;
            co_await life(op(self.data(), std::move(row)));
        };
    };
    QHash<QString, RowOperation> map;
    map.insert(QStringLiteral("detail"), guard([](SimpleListPageStateMixin *s, Row row) {
                   // The id is read before the row is moved. Within a single call the order of
                   // arguments is not fixed, and the id could be read from a row already emptied.
                   const QString id = rowText(row, "id");
                   return s->gotoDetail(id, std::move(row));
               }));
    map.insert(QStringLiteral("delete"), guard([](SimpleListPageStateMixin *s, Row row) { return s->doDelete(std::move(row)); }));
    map.insert(QStringLiteral("audit"), guard([](SimpleListPageStateMixin *s, Row row) { return s->doAudit(std::move(row)); }));
    map.insert(QStringLiteral("finish"), guard([](SimpleListPageStateMixin *s, Row row) { return s->doFinish(std::move(row)); }));
    return map;
}

QHash<QString, SimpleListPageStateMixin::RowOperation> SimpleListPageStateMixin::effectiveSlidableActionMap()
{
    QHash<QString, RowOperation> map = defaultSlidableActionOnPressedMap();
    // A page that defines one of the default types means its own operation.
    const QHash<QString, RowOperation> own = slidableActionOnPressedMap();
    // insert replaces an entry under the same key, so the page's map has to come second.
    for (auto it = own.begin(); it != own.end(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

// All entries of the condition must match; an action without one fits any row. A field the row
// lacks counts as null, so {"x":null} is met by a row without "x". Values are compared as JSON,
// types included: {"state":0} is not met by a row whose state is the text "0".
bool SimpleListPageStateMixin::meetsCondition(const Row &action, const Row &row)
{
    const Row &condition = rowValue(action, "condition");
    if (!condition.is_object())
        return true;
    for (auto it = condition.begin(); it != condition.end(); ++it) {
        const auto found = row.is_object() ? row.find(it.key()) : row.end();
        const Row value = found == row.end() ? Row() : *found;
        if (value != it.value())
            return false;
    }
    return true;
}

namespace {

std::optional<QColor> colorOf(const Row &action, const char *key)
{
    const QString text = rowText(action, key);
    if (text.isEmpty())
        return std::nullopt;
    // The leading "#" may be left out: "ff8800" and "#ff8800" are the same colour, and Qt reads
    // eight digits with alpha first. A colour name such as "red" turns into "#red", which is
    // invalid and gives no colour.
    QString hex = text.startsWith(QLatin1Char('#')) ? text : QStringLiteral("#") + text;
    const QColor c = QColor::fromString(hex);
    return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
}

} // namespace

static QList<SlidableActionDesc> buildSlidables(SimpleListPageStateMixin *state, const Row &list, const Row &row,
                                                bool hideIcon, bool hideLabel)
{
    QList<SlidableActionDesc> out;
    if (!list.is_array())
        return out;
    // Fetched once for the whole list of actions, with the page's own operations already laid over
    // the defaults.
    const auto map = state->effectiveSlidableActionMap();
    // The default "detail" opens the record page: offered only where there is one.
    const bool detailLeads = state->slidableActionOnPressedMap().contains(QStringLiteral("detail")) || state->hasRecordPage();
    for (const Row &action : list) {
        if (!SimpleListPageStateMixin::meetsCondition(action, row))
            continue;
        if (rowText(action, "type") == QLatin1String("detail") && !detailLeads)
            continue;
        SlidableActionDesc d;
        d.type = rowText(action, "type");
        d.label = rowText(action, "label");
        d.icon = rowText(action, "icon");
        d.backgroundColor = colorOf(action, "backgroundColor");
        d.foregroundColor = colorOf(action, "foregroundColor");
        d.hideIcon = hideIcon;
        d.hideLabel = hideLabel;
        if (d.type == QLatin1String("tel"))
            d.params = rowText(row, "mobile");
        else if (d.type == QLatin1String("email"))
            d.params = rowText(row, "email");
        // An action whose type has no operation is still listed, only without onPressed. The row
        // is copied into the closure, because the list may hold other rows by the time of the
        // press.
        if (const auto op = map.value(d.type)) {
            d.onPressed = [op, row] {
                QCoro::Task<void> task = op(row);
                Q_UNUSED(task);
            };
        }
        out.append(std::move(d));
    }
    return out;
}

QList<SlidableActionDesc> SimpleListPageStateMixin::slidableActions(const Row &row)
{
    return buildSlidables(this, rowValue(m_uiDatas, "endSlidables"), row, rowIsTrue(m_uiDatas, "slidableHideIcon"),
                          rowIsTrue(m_uiDatas, "slidableHideLabel"));
}

QList<SlidableActionDesc> SimpleListPageStateMixin::startSlidableActions(const Row &row)
{
    return buildSlidables(this, rowValue(m_uiDatas, "startSlidables"), row, rowIsTrue(m_uiDatas, "slidableHideIcon"),
                          rowIsTrue(m_uiDatas, "slidableHideLabel"));
}

QList<SimpleListPageStateMixin::ColumnActionButton> SimpleListPageStateMixin::columnActionButtons(const Row &row)
{
    QList<ColumnActionButton> out;
    const Row &actions = rowValue(m_uiDatas, "columnActions");
    if (!actions.is_array())
        return out;
    for (const Row &action : actions) {
        const QString id = rowText(action, "id");
        // A button appears only when its condition fits the row and the page has an operation for
        // its id; an action the server offers but the page cannot run stays hidden.
        if (id.isEmpty() || !meetsCondition(action, row) || !columnActionFn(id))
            continue;
        out.append({id, rowText(action, "label")});
    }
    return out;
}

void SimpleListPageStateMixin::runColumnAction(const QString &id, const Row &row)
{
    if (const RowOperation op = columnActionFn(id))
        detach(op(row));
}

QStringList SimpleListPageStateMixin::tableCellButtons(int rowIndex)
{
    QStringList labels;
    // The table may ask for a row that a reload has just taken away.
    if (rowIndex < 0 || rowIndex >= rowCount())
        return labels;
    for (const ColumnActionButton &b : columnActionButtons(datas()[size_t(rowIndex)]))
        labels.append(b.label);
    return labels;
}

void SimpleListPageStateMixin::tableCellButtonPressed(int rowIndex, int buttonIndex)
{
    if (rowIndex < 0 || rowIndex >= rowCount())
        return;
    const Row row = datas()[size_t(rowIndex)];
    // The index counts the buttons shown, not the configured actions, so the list is built again
    // by the same rules as for tableCellButtons. With actions a, b, c and b's condition not met,
    // index 1 is c. Changing the filter in one place only would run the wrong action.
    const QList<ColumnActionButton> buttons = columnActionButtons(row);
    if (buttonIndex >= 0 && buttonIndex < buttons.size())
        runColumnAction(buttons[buttonIndex].id, row);
}

double SimpleListPageStateMixin::actionColumnWidth() const
{
    // A width given by the server wins. Otherwise it is the number of configured actions times the
    // button width, 60 by default: three actions give 180. Hidden buttons are counted too, since
    // one column width has to serve rows with different buttons.
    const Row &width = rowValue(m_uiDatas, "columnActionsWidth");
    if (width.is_number())
        return width.get<double>();
    const Row &actions = rowValue(m_uiDatas, "columnActions");
    const Row &per = rowValue(m_uiDatas, "opBtnWidth");
    const double each = per.is_number() ? per.get<double>() : 60;
    return actions.is_array() ? each * static_cast<double>(actions.size()) : 0;
}

std::optional<ListTableConfig> SimpleListPageStateMixin::initDataTableConfig() const
{
    std::optional<ListTableConfig> config = ListPageStateMixin::initDataTableConfig();
    const Row &actions = rowValue(m_uiDatas, "columnActions");
    if (!config || !actions.is_array() || actions.empty())
        return config;
    // The actions column is no data of the server's: it is appended after the real columns and
    // cannot be sorted by.
    Row column = Row::object();
    column["field"] = actionColumnField;
    column["title"] = "操作";
    column["fixedWidth"] = actionColumnWidth();
    column["alignment"] = "center";
    column["isActions"] = true;
    column["allowSorting"] = false;
    config->dataColumns.push_back(std::move(column));
    return config;
}

void SimpleListPageStateMixin::tapItem(int index)
{
    if (rowIsTrue(m_uiDatas, "itemnontap"))
        return;
    ListPageStateMixin::tapItem(index);
}

// ---------------------------------------------------------------- cards and footers

QCoro::Task<void> SimpleListPageStateMixin::fillItemWidgetMap(int first, int last)
{
    // Renders the cards of rows first to last, both included, and stores each tree in its row. A
    // row that already has one is skipped, so whoever changes a row has to erase "_itemWidget_"
    // first, as detailBack does.
    const QString templ = rowText(m_uiDatas, "itemWidget");
    if (templ.isEmpty())
        co_return;
    QPointer<SimpleListPageStateMixin> self(this);
    // What the pass works on is fixed here. The shared pointer keeps these rows alive across the
    // waits, and the generation tells whether they still belong to the query on show.
    const quint64 generation = results().generation();
    const std::shared_ptr<Rows> rows = sharedDatas();
    const std::string tag = toStd(results().rpttag());
    QElapsedTimer slice;
    slice.start();
    int changedFrom = first;
    // A template that fails fails for every row: it is told once, not once a row.
    std::exception_ptr failure;
    for (int i = first; i <= last; ++i) {
        // Checked again for each row, because during a pause the page can close, a new query can
        // replace the rows or the list can get shorter. The rest of the pass is then pointless and
        // ends silently.
        if (!self || self->isDisposed() || self->results().generation() != generation || self->sharedDatas() != rows
            || i >= static_cast<int>(rows->size()))
            co_return;
        Row &row = (*rows)[static_cast<size_t>(i)];
        // Set before rendering so the template can use it, and also on rows whose card is kept,
        // whose tag may be an older one.
        row["_rpttag_"] = tag;
        if (row.contains("_itemWidget_"))
            continue;
        row.erase("_str_");
        try {
            Row tree = RowTemplate::renderRow(templ, row);
            if (!tree.is_null())
                row["_itemWidget_"] = std::move(tree);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
        // Long passes hand the event loop a turn so scrolling and typing stay smooth.
        if (slice.elapsed() >= 8 && i < last) {
            // Finished rows are announced before the pause, so the view can draw them during it.
            // For rows 0 to 19 with one pause after row 7 the signals are 0 to 7 and 8 to 19.
            // Pausing only before the last row leaves at least one row for the signal after the
            // loop.
            Q_EMIT self->rowsChanged(changedFrom, i);
            changedFrom = i + 1;
            co_await life(QCoro::sleepFor(std::chrono::milliseconds(0)));
            slice.restart();
        }
    }
    if (self && !self->isDisposed() && changedFrom <= last) {
        Q_EMIT self->rowsChanged(changedFrom, last);
        self->emitChanged();
    }
    // Every page of one query renders the same template: its failure is told once for the query
    // (the first page and the one fetched ahead would each tell it otherwise).
    if (failure && self && !self->isDisposed() && self->m_templateFailureShown != generation) {
        self->m_templateFailureShown = generation;
        MessageUtil::showErrorMessage(failure);
    }
}

void SimpleListPageStateMixin::refreshFooterWidgetUiMaps()
{
    auto renderFooter = [this](const char *key) {
        const QString templ = rowText(m_uiDatas, key);
        if (templ.isEmpty())
            return Row();
        try {
            const std::string out = RowTemplate::render(toStd(templ), total());
            if (out.empty())
                return Row();
            // The template yields JSON text. Parsing without exceptions gives a discarded value
            // for broken text; like an empty output or a failing template, that becomes null.
            Row tree = Row::parse(out, nullptr, false);
            return tree.is_discarded() ? Row() : tree;
        } catch (...) {
            return Row(); // the default footer shows
        }
    };
    m_footerWidgetUiMap = renderFooter("footerWidget");
    m_extraFooterWidgetUiMap = renderFooter("extraFooterWidget");
    emitChanged();
}

// ---------------------------------------------------------------- filter panel and output chooser

FilterPanelState *SimpleListPageStateMixin::createFilterPanel(QObject *parent) const
{
    FilterPanelState::Args a;
    a.items = dropDownHeaderItems();
    a.selectedDatas = m_filterSelectedDatas;
    a.customSelectedDatas = m_filterCustomSelectedDatas;
    a.keywordsMap = m_filterKeywordsMap;
    a.routeFilter = filter();
    a.isOr = m_filterIsOr;
    // The bare URL is passed, since the route's filter goes separately in routeFilter.
    // fetchFilterItems asks with filterPanelRefreshUrl instead, which has the filter in it.
    a.refreshApiUrl = getFilterRefreshApiUrl();
    return new FilterPanelState(std::move(a), parent);
}

FilterPanelState *SimpleListPageStateMixin::createOutputChooser(QObject *parent) const
{
    FilterPanelState::Args a;
    // The chooser is a filter panel with a single item. Its id "output" is also the key under
    // which the present choice goes in and checkResult and applyOutputChooser read the new one, so
    // the three must stay the same.
    Row item = Row::object();
    item["id"] = "output";
    item["name"] = "输出";
    item["items"] = m_outputItemDatas;
    item["keywords_filter"] = true;
    a.items = Row::array({item});
    a.selectedDatas = Row::object();
    a.selectedDatas["output"] = m_outputItems;
    // The order is part of the choice: the ids go to the server in it.
    a.reorderable = true;
    auto *chooser = new FilterPanelState(std::move(a), parent);
    // A choice without a required item is refused in the dialog, which keeps the user's other
    // choices; applied, it would fail every load and show as if it held.
    QPointer<SimpleListPageStateMixin> self(const_cast<SimpleListPageStateMixin *>(this));
    // An empty text accepts the choice; a page already gone has nothing to object.
    chooser->checkResult = [self](const FilterPanelResult &result) {
        return self ? self->missingRequiredOutput(rowValue(result.selectedDatas, "output")) : QString();
    };
    return chooser;
}

void SimpleListPageStateMixin::applyFilterPanel(const FilterPanelResult &result)
{
    setFilterResult(result.selectedDatas, result.customSelectedDatas, result.isOr, result.filterText, result.keywordsMap);
}

QCoro::Task<void> SimpleListPageStateMixin::applyOutputChooser(const FilterPanelResult &result)
{
    co_await life(setOutputItems(rowValue(result.selectedDatas, "output")));
}

// ---------------------------------------------------------------- filter and dates

void SimpleListPageStateMixin::setFilterResult(Row selectedDatas, Row customSelectedDatas, bool isOr, QString text,
                                               Row keywordsMap)
{
    setFilterState(std::move(selectedDatas), std::move(customSelectedDatas), isOr, std::move(text),
                   std::move(keywordsMap));
    // setFilterState by itself only changes and announces the state; this is where the list is
    // asked again.
    detach(reloadWithOverlay());
}

SimpleListPageStateMixin::PutBack SimpleListPageStateMixin::choicesKept()
{
    // The present choices are copied into the returned function, so later changes do not alter
    // what it puts back. The base class's part runs first. The function holds a plain `this` and
    // may only be called while the page exists, and it does not announce the change itself.
    return [this, base = ListPageStateMixin::choicesKept(), selected = m_filterSelectedDatas, custom = m_filterCustomSelectedDatas,
            isOr = m_filterIsOr, text = m_filterText, keywords = m_filterKeywordsMap] {
        base();
        m_filterSelectedDatas = selected;
        m_filterCustomSelectedDatas = custom;
        m_filterIsOr = isOr;
        m_filterText = text;
        m_filterKeywordsMap = keywords;
    };
}

void SimpleListPageStateMixin::setFilterState(Row selectedDatas, Row customSelectedDatas, bool isOr, QString text,
                                              Row keywordsMap)
{
    // Non-objects become empty objects, because later code adds keys to these maps, as
    // commonInitBillDate does with "base".
    m_filterSelectedDatas = selectedDatas.is_object() ? std::move(selectedDatas) : Row::object();
    m_filterCustomSelectedDatas = customSelectedDatas.is_object() ? std::move(customSelectedDatas) : Row::object();
    m_filterIsOr = isOr;
    m_filterText = std::move(text);
    m_filterKeywordsMap = keywordsMap.is_object() ? std::move(keywordsMap) : Row::object();
    emitChanged();
}

void SimpleListPageStateMixin::commonInitBillDate()
{
    commonInitBillDate("bill_begin", "bill_end", QStringLiteral("单据开始日期"), QStringLiteral("单据截止日期"));
}

void SimpleListPageStateMixin::commonInitBillDate(const char *beginKey, const char *endKey, const QString &beginLabel,
                                                  const QString &endLabel)
{
    // Today is only a default: a "base" entry that is already there is kept whole, even if it
    // lacks one of the two dates. Call this after commonInitState, so that the route's choice is
    // seen. On 2024-05-01 both dates become "2024-05-01", and the text, if still empty, names both
    // with their labels.
    const Row &base = rowValue(m_filterCustomSelectedDatas, "base");
    if (!base.is_null())
        return;
    const QString d = Clock::today().toString(QStringLiteral("yyyy-MM-dd"));
    Row dates = Row::object();
    dates[beginKey] = toStd(d);
    dates[endKey] = toStd(d);
    m_filterCustomSelectedDatas["base"] = std::move(dates);
    if (m_filterText.isEmpty())
        m_filterText = beginLabel + QLatin1Char(':') + d + QLatin1Char(';') + endLabel + QLatin1Char(':') + d;
}

void SimpleListPageStateMixin::commonInitBillDateRange()
{
    // Same rule as commonInitBillDate, with a range type in place of two fixed dates. Both fill
    // "base", so if a page called both, the first would win.
    const Row &base = rowValue(m_filterCustomSelectedDatas, "base");
    if (!base.is_null())
        return;
    Row range = Row::object();
    range["dtype"] = 0;
    Row value = Row::object();
    value["date_range"] = std::move(range);
    m_filterCustomSelectedDatas["base"] = std::move(value);
    if (m_filterText.isEmpty())
        m_filterText = QStringLiteral("日期:今日");
}

// ---------------------------------------------------------------- record page

QCoro::Task<void> SimpleListPageStateMixin::detailBack()
{
    // Kept as a copy, since the change is still read after the page's state has been touched.
    const Row change = detailChangeData();
    const Row &type = rowValue(change, "type");
    // The type is 0 for both a new and a deleted record: either way the rows must be asked again.
    if ((type.is_number() && type.get<double>() == 0) || reloadWhenDetailBack()) {
        co_await life(reloadWithOverlay());
        co_return;
    }
    const QString id = rowText(change, "id");
    // Without an id or new data there is nothing to put in place, and the list stays as it is.
    if (!replaceWhenDetailBack() || id.isEmpty() || !change.contains("data"))
        co_return;
    for (int i = 0; i < rowCount(); ++i) {
        if (rowText(datas()[static_cast<size_t>(i)], "id") != id)
            continue;
        Row replaced = change["data"];
        // The new data may bring a rendered card along; left in, fillItemWidgetMap would skip the
        // row and show the old card.
        if (replaced.is_object())
            replaced.erase("_itemWidget_");
        mutableResults().replaceRow(i, std::move(replaced));
        // The grid takes over the new row before the signal goes out, so that views redraw from
        // current data. The card is rendered last and announced by fillItemWidgetMap itself.
        if (JsonListDataGridSource *source = gridSource())
            source->updateDataGridSource();
        Q_EMIT rowsChanged(i, i);
        emitChanged();
        co_await life(fillItemWidgetMap(i, i));
        break;
    }
}

// ---------------------------------------------------------------- closing

void SimpleListPageStateMixin::extraDispose()
{
    ListPageStateMixin::extraDispose();
    rptTableDispose();
}

void SimpleListPageStateMixin::rptTableDispose()
{
    // Covers the result set on show at closing. A reply that comes later is released through the
    // handler set in startUpSteps.
    releaseTag(results().rpttag());
}

void SimpleListPageStateMixin::releaseTag(const QString &tag) const { releaseTagOf(appId(), tag); }

// Takes the app id as an argument and needs no page, because the handler for late replies may run
// after the page went. An empty tag means there is no result set, and nothing is sent.
void SimpleListPageStateMixin::releaseTagOf(const QString &appId, const QString &tag)
{
    if (tag.isEmpty())
        return;
    Row body = Row::object();
    body["rpttag"] = toStd(tag);
    body["app_id"] = toStd(appId);
    detach(quietPost(QStringLiteral("rpt_table.dispose"), std::move(body)));
}

void SimpleListPageStateMixin::releaseReplacedTag()
{
    // Further pages of one query carry the same tag and release nothing. When "t1" is held and
    // rows of "t2" arrive, "t2" is held from then on and "t1" released. On the first load the held
    // tag is empty, which releaseTagOf ignores.
    const QString tag = results().rpttag();
    if (tag != m_heldTag)
        releaseTag(std::exchange(m_heldTag, tag));
}

QList<QPair<QString, QString>> SimpleListPageStateMixin::markedTotals() const
{
    const Row &total = this->total();
    // Null counts as 0 here, which matters for the marked entries below; a null "amount" is left
    // out before it gets this far.
    auto text = [](const Row &value) -> QString {
        if (value.is_null() || value.is_number())
            return jsonText(Util::numValue(value.is_null() ? Row(0) : value));
        return jsonText(value);
    };
    QList<QPair<QString, QString>> items;
    if (!total.is_object())
        return items;
    if (const Row &amount = rowValue(total, "amount"); !amount.is_null())
        items.append({QStringLiteral("金额: "), text(amount)});
    for (const auto &[key, value] : total.items()) {
        // The name between the marks becomes the label. Totals {"amount":12.5,"_m_现金_m_":10} give
        // "金额: " with 12.5, then "现金: " with 10. Keys without both marks are skipped, and so
        // "amount" is not listed twice.
        const QRegularExpressionMatch m = m_payMVarRegExp.match(toQ(key));
        if (m.hasMatch())
            items.append({m.captured(1) + QStringLiteral(": "), text(value)});
    }
    return items;
}
