/*
 * Holds the state behind the views of a single goods: movement tables grouped by party or place,
 * retail figures with a trend and a member list, and an overview that loads its own figures and
 * drives a row of tabs. A table or retail load takes a serial, posts its request, drops the reply
 * if a newer load has begun, and otherwise stores reply or failure and emits changed(). The
 * overview instead refuses a reload while one is running. Waits run under a PageLife that the
 * destructors end, and the longer loads also test a QPointer, because the object may be destroyed
 * meanwhile.
 */
#include "mixins/one_goods_views.h"

#include "mixins/goods_detail_reply.h"
#include "mixins/goods_size_tables.h"
#include "mixins/simple_list_page_state_mixin.h"
#include "utils/http/app_error.h"
#include "utils/http/http_body.h"
#include "utils/http/http_util.h"
#include "utils/messages/dialog_util.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/message_util.h"
#include "utils/messages/navigator.h"
#include "utils/tasks.h"
#include "utils/util.h"

#include <QCoreApplication>
#include <QEvent>

using Tasks::detach;

namespace {

// A field of a card's title or subtitle; a number is marked with the flag the join reads
// ("idNum"), so it is written as a number.
Row fieldItem(const char *field, bool isNum = false)
{
    Row f = Row::object();
    f["field"] = field;
    if (isNum)
        f["idNum"] = true;
    return f;
}

Row textItem(const char *text)
{
    Row t = Row::object();
    t["text"] = text;
    return t;
}

// "code name", then "(quantity)" when a sum field is given.
Row titleOf(const char *code, const char *name, const char *sum = nullptr)
{
    // The separators are items of their own, with no space before the bracket: code A01, name Main
    // and 12 pieces read "A01 Main(12)".
    Row list = Row::array({fieldItem(code), textItem(" "), fieldItem(name)});
    if (sum) {
        list.push_back(textItem("("));
        list.push_back(fieldItem(sum, true));
        list.push_back(textItem(")"));
    }
    return list;
}

// Holds what a load replaced until the events already waiting have been handled, the paint of
// the new cards among them (posted at low priority; this comes after it).
class FreeAfterPaint : public QObject
{
public:
    FreeAfterPaint(Rows rows, QObject *parent) : QObject(parent), m_rows(std::move(rows))
    {
        // Qt owns the event once it is posted. If the parent goes first, this child and its rows
        // go with it, and Qt drops the event still waiting.
        QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::LowEventPriority - 1);
    }
    bool event(QEvent *e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        // Assigning an empty value frees the rows at once. deleteLater() removes the small holder
        // that is left, as an object must not delete itself inside its own event().
        m_rows = Rows();
        deleteLater();
        return true;
    }

private:
    Rows m_rows;
};

Row amountSubtitle()
{
    return Row::array({textItem("数量: "), fieldItem("quantity", true), textItem("   金额: "), fieldItem("amount", true)});
}

} // namespace

// ---------------------------------------------------------------- movement tables

OneGoodsDetailDef OneGoodsDetailDef::purchase(Row requestParams)
{
    OneGoodsDetailDef d;
    d.apiMethod = QStringLiteral("one_goods_purchase.get");
    // Anything but an object becomes an empty one, because reloadData() copies these parameters
    // key by key into the request body.
    d.requestParams = requestParams.is_object() ? requestParams : Row::object();
    d.searchLabel = QStringLiteral("供应商编号、供应商名称");
    d.groupField = "supplier_id";
    d.groupCodeField = "supplier_code";
    d.groupNameField = "supplier_name";
    d.sumFields = {"quantity"};
    d.quantityField = "quantity";
    d.quantityTitle = QStringLiteral("数量");
    d.titleFields = titleOf("supplier_code", "supplier_name", "quantity");
    return d;
}

OneGoodsDetailDef OneGoodsDetailDef::sales(Row requestParams)
{
    OneGoodsDetailDef d;
    d.apiMethod = QStringLiteral("one_goods_sales.get");
    d.requestParams = requestParams.is_object() ? requestParams : Row::object();
    d.searchLabel = QStringLiteral("店铺编号、店铺名称");
    d.groupField = "shop_id";
    d.groupCodeField = "shop_code";
    d.groupNameField = "shop_name";
    d.sumFields = {"quantity", "amount"};
    d.quantityField = "quantity";
    d.quantityTitle = QStringLiteral("数量");
    d.titleFields = titleOf("shop_code", "shop_name");
    d.subtitleFields = amountSubtitle();
    return d;
}

OneGoodsDetailDef OneGoodsDetailDef::stock()
{
    OneGoodsDetailDef d;
    d.apiMethod = QStringLiteral("one_goods_stock.get");
    d.requestParams = Row::object();
    d.requestParams["out_usable_stock"] = true;
    d.searchLabel = QStringLiteral("仓库编号、仓库名称、店铺编号、店铺名称");
    d.groupField = "stock_item_id";
    d.groupCodeField = "stock_item_code";
    d.groupNameField = "stock_item_name";
    d.sumFields = {"stock"};
    d.quantityField = "stock";
    d.quantityTitle = QStringLiteral("库存");
    d.titleFields = titleOf("stock_item_code", "stock_item_name", "stock");
    return d;
}

OneGoodsDetailDef OneGoodsDetailDef::wholeSales(Row requestParams)
{
    // Starts from sales() and swaps the method, labels and grouping. The sums, the quantity column
    // and the subtitle stay those of sales(), so a change there reaches this table too.
    OneGoodsDetailDef d = sales(std::move(requestParams));
    d.apiMethod = QStringLiteral("one_goods_wholesales.get");
    d.searchLabel = QStringLiteral("客户编号、客户名称");
    d.groupField = "customer_id";
    d.groupCodeField = "customer_code";
    d.groupNameField = "customer_name";
    d.titleFields = titleOf("customer_code", "customer_name");
    return d;
}

OneGoodsDetailState::OneGoodsDetailState(QString goodsId, OneGoodsDetailDef def, QObject *parent)
    : QObject(parent), m_goodsId(std::move(goodsId)), m_def(std::move(def))
{
}

OneGoodsDetailState::~OneGoodsDetailState()
{
    life.end();
    m_alive = false;
}

QCoro::Task<Row> OneGoodsDetailState::reloadData()
{
    QPointer<OneGoodsDetailState> self(this);
    // The local copy is this load's number. Two quick searches get 1 and 2; if 1 comes back last
    // it finds m_serial at 2 and leaves the state as load 2 set it.
    const quint64 serial = ++m_serial;
    m_error.clear();
    m_loading = true;
    Q_EMIT changed();
    Row body = Row::object();
    body["goods_id"] = toStd(m_goodsId);
    body["keywords"] = toStd(keywords);
    // Written after goods_id and keywords, so a parameter of the same name replaces them.
    for (auto it = m_def.requestParams.begin(); it != m_def.requestParams.end(); ++it)
        body[it.key()] = it.value();
    ApiPostArgs a;
    a.data = body;
    a.cancelToken = life.token();
    std::exception_ptr failure;
    QByteArray reply;
    try {
        reply = co_await life(HttpBody::apiClientPost(m_def.apiMethod, a));
    } catch (...) {
        // Only a page that is gone leaves from here. A failed request is kept and judged after the
        // serial check, so an old load's error is not shown over a newer result.
        life.rethrowIfGone();
        failure = std::current_exception();
    }
    // The serial is a member, so the pointer must be tested before it is compared.
    if (!self)
        co_return Row::object();
    // A reply older than the newest request is dropped: the newest one decides what is shown.
    if (serial != m_serial) {
        // Neither m_loading nor m_error is touched: both belong to the newer load, which may still
        // be running.
        Row kept = m_reply;
        co_return kept;
    }
    // A goods held in hundreds of places sends tens of thousands of rows: they are grouped as
    // the reply is parsed, each row read into a few reused values and never built as JSON; the
    // groups hold what the cards show, and the reply kept (and handed on) is the rest.
    Row data;
    Rows groups;
    Rows replaced;
    if (!failure) {
        try {
            // unwrapDetailReply() fills the grouper while it parses, so take() has to come after
            // it, and it is reached only once the reply has proved to be an object.
            GoodsSizeTables::DetailGrouper grouper(m_def.groupField, m_def.groupCodeField, m_def.groupNameField, m_def.sumFields);
            data = GoodsSizeTables::unwrapDetailReply(reply, grouper);
            if (!data.is_object())
                throw AppError::text(HttpUtil::badReplyText());
            groups = grouper.take();
        } catch (...) {
            failure = std::current_exception();
        }
        reply = QByteArray();
    }
    if (failure) {
        // A failed refresh leaves the groups, sizes and reply of the last good load in place, with
        // the error beside them.
        m_error = MessageUtil::errorString(failure);
    } else {
        data.erase("detail");
        m_reply = std::move(data);
        const Row &sizes = rowValue(m_reply, "sizes");
        m_sizes = sizes.is_array() ? sizes : Row::array();
        replaced = std::move(m_groups);
        m_groups = std::move(groups);
        // The display mode lives in the group row itself, so a reload puts every group back to the
        // initial mode and drops what setDisplayMode() had set.
        for (Row &g : m_groups)
            g["_displayMode"] = m_def.initialDisplayMode;
    }
    m_loading = false;
    // Set after a failure as well: it tells that a load has ended, not that it brought rows.
    m_loaded = true;
    Q_EMIT changed();
    // The groups of the last load (as many objects as it had rows) are freed once the new cards
    // are on screen, not before.
    if (!replaced.empty())
        new FreeAfterPaint(std::move(replaced), this);
    Row result = m_reply;
    co_return result;
}

QString OneGoodsDetailState::groupTitle(int index) const
{
    return index >= 0 && index < int(m_groups.size()) ? Util::fieldListJoinText(m_def.titleFields, m_groups[size_t(index)]) : QString();
}

QString OneGoodsDetailState::groupSubtitle(int index) const
{
    if (index < 0 || index >= int(m_groups.size()) || m_def.subtitleFields.empty())
        return {};
    return Util::fieldListJoinText(m_def.subtitleFields, m_groups[size_t(index)]);
}

int OneGoodsDetailState::displayMode(int index) const
{
    return index >= 0 && index < int(m_groups.size()) ? int(rowInt(m_groups[size_t(index)], "_displayMode")) : 0;
}

void OneGoodsDetailState::setDisplayMode(int index, int mode)
{
    if (index < 0 || index >= int(m_groups.size()))
        return;
    m_groups[size_t(index)]["_displayMode"] = mode;
    Q_EMIT changed();
}

// ---------------------------------------------------------------- retail overview

OneGoodsRetailState::OneGoodsRetailState(QString goodsId, QObject *parent)
    : QObject(parent), m_goodsId(std::move(goodsId))
{
    // The starting filter has the shape applyFilter() receives: the group "base" from
    // filterItems(), holding the field date_range.
    Row range = Row::object();
    range["dtype"] = 0;
    Row base = Row::object();
    base["date_range"] = range;
    customValues["base"] = base;
    // The server keeps the member result set of every query until it is released: a first page
    // still on its way when the tab closes (or a newer query begins) is let finish and released.
    m_members.setDroppedTagRelease([](const QString &tag) { SimpleListPageStateMixin::releaseTagOf(QString(), tag); });
}

OneGoodsRetailState::~OneGoodsRetailState() { dispose(); }

void OneGoodsRetailState::start() { detach(reloadData()); }

Row OneGoodsRetailState::requestFilter() const
{
    Row f = Row::object();
    // Chosen rows are cut down to their ids: {"customers": [{"id": 7, "abbrev": "A"}]} puts
    // "customers": [7] in the body. A choice that is no array still sends its key, with an empty
    // list.
    if (chosenRows.is_object())
        for (auto it = chosenRows.begin(); it != chosenRows.end(); ++it) {
            Row ids = Row::array();
            if (it.value().is_array())
                for (const Row &r : it.value())
                    ids.push_back(rowValue(r, "id"));
            f[it.key()] = ids;
        }
    // The group name is dropped and its fields go straight into the body, so "base" disappears and
    // date_range is sent. They are written after the choices, so a field sharing a choice's key
    // wins.
    if (customValues.is_object())
        for (auto it = customValues.begin(); it != customValues.end(); ++it)
            if (it.value().is_object())
                for (auto v = it.value().begin(); v != it.value().end(); ++v)
                    f[v.key()] = v.value();
    return f;
}

Row OneGoodsRetailState::filterItems()
{
    // The ids are more than labels: "customers" becomes a body key in requestFilter(), and "base"
    // with "date_range" must match the starting filter set in the constructor.
    return Row::parse(R"([
        {"id": "base", "name": "常用", "widget_name": "FilterCustomWidget",
         "widget_items": [{"id": "date_range", "type": "MySelectDateRangeField", "label": "日期", "value": 0}]},
        {"id": "customers", "name": "店铺", "keywords_filter": true, "query_api": "customer.some?opnmodetype=3",
         "query_count": 50, "auto_query": true, "display_fields": ["id", "abbrev"]}
    ])");
}

QCoro::Task<void> OneGoodsRetailState::applyFilter(Row selected, Row custom, QString text, Row keywords)
{
    // Stopped, the filter goes back to the one the figures shown were read with, and the
    // overview says in place what was not read.
    auto putBack = [this, rows = chosenRows, values = customValues, said = filterText, words = keywordsMap] {
        // The values put back were copied when the lambda was created. Creating it after the
        // assignments below would restore the new filter onto itself.
        chosenRows = rows;
        customValues = values;
        filterText = said;
        keywordsMap = words;
        Q_EMIT changed();
    };
    chosenRows = selected.is_object() ? selected : Row::object();
    customValues = custom.is_object() ? custom : Row::object();
    filterText = text;
    keywordsMap = keywords.is_object() ? keywords : Row::object();
    Q_EMIT changed();
    // The life passed in is that of this wait, so stopping the wait cancels this read without
    // ending the tab's own life.
    auto read = [this](const PageLife &through) { return reloadData(through); };
    Util::ExecOptions told;
    told.callbackError = [this](const std::exception_ptr &failure) {
        // Needed for a stopped load, which throws out of reloadData() before that sets m_error,
        // having cleared it at its start.
        m_error = MessageUtil::errorString(failure);
        Q_EMIT changed();
    };
    co_await life(Util::execRead(life, "正在查询零售概况…", std::move(read), std::move(putBack), told));
}

QCoro::Task<Row> OneGoodsRetailState::reloadData() { co_return co_await life(reloadData(life)); }

QCoro::Task<Row> OneGoodsRetailState::reloadData(PageLife life)
{
    QPointer<OneGoodsRetailState> self(this);
    const quint64 serial = ++m_serial;
    m_error.clear();
    m_loading = true;
    Q_EMIT changed();
    Row body = requestFilter();
    body["goods_id"] = toStd(m_goodsId);
    ApiPostArgs a;
    a.data = body;
    a.cancelToken = life.token();
    std::exception_ptr failure;
    Row data;
    try {
        data = co_await life(HttpUtil::apiClientPost(QStringLiteral("goods.overview.retail"), a));
    } catch (...) {
        // The parameter hides the member of the same name: this->life is the tab's, life the
        // wait's. The tab is asked first, because the lines after it read members.
        this->life.rethrowIfGone();
        // Cut by the stop of its wait: nothing of it is shown, and it ends as cancelled.
        if (!life.alive()) {
            // A newer load may be running and needs its loading flag, so only the newest one
            // clears it.
            if (serial == m_serial) {
                m_loading = false;
                Q_EMIT changed();
            }
            throw;
        }
        failure = std::current_exception();
    }
    // A disposed tab may still exist as an object, so both are tested, self first because
    // m_disposed cannot be read through a destroyed one.
    if (!self || m_disposed)
        co_return Row::object();
    if (serial != m_serial) {
        // An older load's reply: the newest one sets the figures.
        Row kept = m_reply;
        co_return kept;
    }
    if (failure) {
        m_error = MessageUtil::errorString(failure);
    } else {
        m_reply = data.is_object() ? data : Row::object();
        fillTrend();
        // The member list starts over once the figures are in and is not awaited, so a slow list
        // does not hold them back. A failed overview leaves the list as it was.
        detach(loadVipDetail(0, true));
    }
    m_loading = false;
    m_loaded = true;
    Q_EMIT changed();
    Row result = m_reply;
    co_return result;
}

void OneGoodsRetailState::fillTrend()
{
    // Emptied before the early returns, so that a reply without a trend does not leave the
    // previous one standing.
    m_trendRows.clear();
    m_trendType.clear();
    m_trendFields = Row::array();
    const Row &trend = rowValue(m_reply, "sales_trend");
    if (!trend.is_object() || trend.empty())
        return;
    m_trendType = rowText(trend, "type");
    const Row &fields = rowValue(trend, "fields");
    m_trendFields = fields.is_array() ? fields : Row::array();
    const Row &datas = rowValue(trend, "datas");
    if (!datas.is_array())
        return;
    for (const Row &d : datas) {
        // A data row is read by position: ["05-01", 3] becomes label 05-01, qty 3 and amount 0,
        // since a missing place takes its default.
        Row point = Row::object();
        point["label"] = d.is_array() && !d.empty() ? toStd(jsonText(d[0])) : std::string();
        // rowNum() reads a value by key, so the bare array element is wrapped in a one-key object
        // to go through the same conversion.
        point["qty"] = d.is_array() && d.size() > 1 ? Row(rowNum(Row::object({{"v", d[1]}}), "v")) : Row(0.0);
        point["amount"] = d.is_array() && d.size() > 2 ? Row(rowNum(Row::object({{"v", d[2]}}), "v")) : Row(0.0);
        m_trendRows.push_back(point);
    }
}

QStringList OneGoodsRetailState::trendTitles() const
{
    QStringList titles;
    // Three titles are given whatever the reply holds, empty where a field is missing, so a caller
    // may index 0 to 2.
    for (int i = 0; i < 3; ++i)
        titles << (size_t(i) < m_trendFields.size() ? rowText(m_trendFields[size_t(i)], "title") : QString());
    return titles;
}

QCoro::Task<void> OneGoodsRetailState::loadVipDetail(int pageNumber, bool reset)
{
    if (m_disposed)
        co_return;
    QPointer<OneGoodsRetailState> self(this);
    if (!reset && !m_members.hasMore())
        co_return; // every member row is loaded (or the result cannot be paged)
    // Without a ticket nothing is sent. A reset asks for page 0 whatever number was passed.
    const std::optional<PageTicket> ticket = m_members.begin(reset, reset ? 0 : pageNumber, memberPageSize);
    if (!ticket)
        co_return;
    // Told at once, so the view follows the reset instead of waiting for the reply.
    if (ticket->reset)
        Q_EMIT changed();
    PagedQuery q;
    q.bodyShape = ListBodyShape::PagingFrom;
    q.method = QStringLiteral("goods.overview.retail.vip.detail");
    // Rebuilt from the filter held now, just as the figures' request is; requestFilter() leaves
    // out the goods, so goods_id is added after it.
    q.filter = requestFilter();
    q.filter["goods_id"] = toStd(m_goodsId);
    q.noColumns = true;
    try {
        co_await life(m_members.fetch(*ticket, q));
    } catch (const AppError &e) {
        life.rethrowIfGone();
        // A page a newer reset or the closing cancelled ends without a word.
        if (e.isCancelled())
            co_return;
        // A failed member page is told as a message only; m_error stays reserved for the figures.
        if (self && !m_disposed)
            MessageUtil::showErrorMessage(std::current_exception());
        co_return;
    } catch (...) {
        life.rethrowIfGone();
        if (self && !m_disposed)
            MessageUtil::showErrorMessage(std::current_exception());
        co_return;
    }
    if (self && !m_disposed)
        Q_EMIT changed();
}

void OneGoodsRetailState::dispose()
{
    // The destructor calls this too, so the guard keeps a tab that was already disposed from
    // releasing its tag twice.
    if (m_disposed)
        return;
    // Set first, so that a load resuming because of the steps below finds it and emits nothing.
    m_disposed = true;
    // What the overview still awaits ends here, while it is whole.
    life.end();
    m_members.cancel();
    SimpleListPageStateMixin::releaseTagOf(QString(), m_members.rpttag());
}

// ---------------------------------------------------------------- overview

GoodsOverviewState::GoodsOverviewState(QString goodsId, QObject *parent) : QObject(parent), m_goodsId(std::move(goodsId)) {}

GoodsOverviewState::~GoodsOverviewState()
{
    life.end();
}

const QStringList &GoodsOverviewState::tabNames()
{
    static const QStringList names{QStringLiteral("库存"), QStringLiteral("零售概况"), QStringLiteral("零售"),
                                   QStringLiteral("采购"), QStringLiteral("批发")};
    return names;
}

void GoodsOverviewState::setTab(int index, QObject *tab)
{
    // The list is not grown to fit: an index outside it is ignored.
    if (index >= 0 && index < m_tabs.size())
        m_tabs[index] = tab;
}

OneGoodsTab *GoodsOverviewState::tab(int index) const
{
    if (index < 0 || index >= m_tabs.size() || !m_tabs.at(index))
        return nullptr;
    // Tabs are kept as plain QObjects, so one that does not implement OneGoodsTab comes out null,
    // and callers have to test for that.
    return dynamic_cast<OneGoodsTab *>(m_tabs.at(index).data());
}

void GoodsOverviewState::tabShown(int index, QObject *shown)
{
    // A null object keeps the tab registered before. Registering comes first because tab() looks
    // in the same list.
    if (shown)
        setTab(index, shown);
    OneGoodsTab *t = tab(index);
    // Showing a tab again does not read it again once it has had its first load; later refreshes
    // come from reloadData(true).
    if (t && !t->isFirstLoaded())
        detach(t->reloadData());
}

void GoodsOverviewState::start()
{
    // The lambda captures nothing and takes the pointer as a parameter: parameters are copied into
    // the coroutine's frame, while captures would die with the lambda when start() returns.
    auto first = [](QPointer<GoodsOverviewState> self) -> QCoro::Task<void> {
        // While this is set reload() returns false, so a refresh cannot overlap the first load.
        self->m_loading = true;
        // Copied out so that the catch block can ask it without going through self, which may be
        // null by then.
        const PageLife life = self->life;
        std::exception_ptr failure;
        try {
            // The tab view's own first load covers the first tab.
            co_await life(self->reloadData(false));
        } catch (...) {
            life.rethrowIfGone();
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        self->m_loading = false;
        if (failure)
            self->m_load.fail(failure);
        else
            self->m_load.succeeded();
        Q_EMIT self->changed();
    };
    detach(first(QPointer<GoodsOverviewState>(this)));
}

QCoro::Task<void> GoodsOverviewState::reloadData(bool reloadTabs)
{
    Row body = Row::object();
    body["id"] = toStd(m_goodsId);
    ApiPostArgs a;
    a.data = body;
    a.cancelToken = life.token();
    // Nothing is caught here: on a failure the old figures stay, the tabs are not reloaded, and
    // the caller decides how to report it.
    const Row reply = co_await life(HttpUtil::apiClientPost(QStringLiteral("goods.overview"), a));
    m_overview = reply.is_object() ? reply : Row::object();
    // The tabs load on their own and are not awaited, so a true from reload() speaks for the
    // overview's figures alone.
    for (int i = 0; reloadTabs && i < m_tabs.size(); ++i)
        if (OneGoodsTab *t = tab(i))
            detach(t->reloadData());
    Q_EMIT changed();
}

QCoro::Task<bool> GoodsOverviewState::reload(bool throwError)
{
    if (m_loading)
        co_return false;
    QPointer<GoodsOverviewState> self(this);
    m_loading = true;
    std::exception_ptr failure;
    try {
        co_await life(reloadData());
    } catch (...) {
        life.rethrowIfGone();
        failure = std::current_exception();
    }
    if (!self)
        co_return false;
    m_loading = false;
    if (failure) {
        // A first load that failed keeps showing why, now with the newest failure.
        if (m_load.failed() && m_load.fail(failure))
            Q_EMIT changed();
        // A caller that asked for the exception reports it itself, so no message is shown.
        // m_loading is already cleared above; still set, it would block later reloads.
        if (throwError)
            std::rethrow_exception(failure);
        MessageUtil::showErrorMessage(failure);
        co_return false;
    }
    // A refresh after a failed first load shows the figures in place of the failure.
    if (!m_load.loaded()) {
        // reloadData() has emitted already, but m_load did not say loaded at that moment, so the
        // view needs a second signal to see the change.
        m_load.succeeded();
        Q_EMIT changed();
    }
    co_return true;
}

QList<QList<GoodsOverviewState::Card>> GoodsOverviewState::cards() const
{
    const Row &o = m_overview;
    auto value = [&o](const char *key) {
        const Row &v = rowValue(o, key);
        // A figure missing from the reply is shown as 0, not as an empty card.
        return v.is_null() ? QStringLiteral("0") : jsonText(v);
    };
    auto goods = [this] {
        Row a = Row::object();
        a["goods_id"] = toStd(m_goodsId);
        return a;
    };
    Row week = Row::object();
    week["date_type"] = "7days";
    week["shop_mode"] = -1;
    const QString sales = QStringLiteral("/client_one_goods_sales_page");
    // A card is label, value, route, arguments and dialog text. The figures come ready in the
    // reply and the formulas are only texts, so changing one changes no number.
    return {
        {{QStringLiteral("总库存"), value("stock"), QStringLiteral("/client_rpt_one_goods_stock_v2"), goods(), {}},
         {QStringLiteral("零售数量"), value("sales_quantity"), sales, goods(), {}},
         {QStringLiteral("销售天数"), value("sales_days"), {}, {}, QStringLiteral("销售天数 = 最早店铺收货日期到当前日期的天数")},
         {QStringLiteral("售罄率"), Util::percentText(rowValue(o, "sale_through_rate")), {}, {},
          QStringLiteral("售罄率 = 累计销售/(累计销售+当前库存)×100%")}},
        {{QStringLiteral("零售数量"), value("sales_quantity"), sales, goods(), {}},
         {QStringLiteral("零售金额"), value("sales_amount"), sales, goods(), {}},
         {QStringLiteral("零售折扣"), Util::percentText(rowValue(o, "sales_discount")), {}, {},
          QStringLiteral("零售折扣 = 零售金额 / 零售吊牌额")},
         {QStringLiteral("7天销量"), value("sales_quantity_7days"), QStringLiteral("/client_rpt_shop_sales_analyse_page"), week, {}}},
        {{QStringLiteral("采购收货"), value("purchase_inbound_quantity"), QStringLiteral("/client_one_goods_purchase_inbound_page"), goods(), {}},
         {QStringLiteral("采购退货"), value("purchase_outbound_quantity"),
          QStringLiteral("/client_one_goods_purchase_outbound_return_page"), goods(), {}},
         {QStringLiteral("净收货数"), value("purchase_quantity"), {}, {}, QStringLiteral("净收货数 = 采购收货 - 采购退货")}},
        {{QStringLiteral("批发销售"), value("pf_outbound_quantity"), QStringLiteral("/client_one_goods_wholesales_page"), goods(), {}},
         {QStringLiteral("批发退货"), value("pf_inbound_quantity"), QStringLiteral("/client_one_goods_wholesales_return_page"), goods(), {}},
         {QStringLiteral("批发销售额"), value("pf_outbound_amount"), {}, {}, {}},
         {QStringLiteral("批发净售额"), value("pf_outbound_net_amount"), {}, {}, QStringLiteral("批发净售额 = 批发销售额 - 批发退货额")}},
    };
}

void GoodsOverviewState::tapCard(const Card &card)
{
    // The explanation goes before the route. A card with neither, such as 批发销售额, does nothing when
    // tapped.
    if (!card.dialog.isEmpty()) {
        detach(DialogUtil::showTextDialog(card.dialog));
        return;
    }
    if (!card.route.isEmpty())
        if (Navigator *nav = Navigator::instance())
            detach(nav->push(card.route, card.args));
}
