#include "mixins/list_page_state_mixin.h"

#include "datasource/json_list_data_grid_source.h"
#include "mixins/save_road.h"
#include "utils/session/app_perm.h"
#include "utils/session/app_util.h"
#include "utils/theme/color_util.h"
#include "utils/messages/dialog_util.h"
#include "utils/messages/exec_future.h"
#include "utils/list/header_filter_items.h"
#include "utils/http/http_util.h"
#include "utils/session/local_store.h"
#include "utils/messages/message_util.h"
#include "utils/messages/navigator.h"
#include "utils/session/option_util.h"
#include "utils/theme/theme_util.h"
#include "utils/util.h"
#include "utils/tasks.h"
#include "utils/clock.h"

#include <QTimer>

namespace {

constexpr const char *kDateFormat = "yyyy-MM-dd";

QString dateText(const QDate &d) { return d.isValid() ? d.toString(QLatin1String(kDateFormat)) : QString(); }

using Tasks::detach;

using Tasks::quietly;

QCoro::Task<void> storeText(QString key, QString value)
{
    // The store is the program's, not the page's: nothing of a page is touched after the write.
    try {
        co_await ownerless(LocalStore::instance().setValue(key, Row(toStd(value))));
    } catch (...) {
        PageLife::rethrowCancelled();
        // The choice stays in memory; a full disk must not fail the list.
    }
}

Row stateOption(const char *id, const char *name)
{
    Row o = Row::object();
    o["id"] = id;
    o["name"] = name;
    return o;
}

Row defaultStateItem()
{
    Row item = Row::object();
    item["id"] = "state";
    item["name"] = "已启用";
    item["all_name"] = "全部状态";
    item["currentId"] = "1";
    Row datas = Row::array();
    datas.push_back(stateOption(ListPageStateMixin::allId, "全部状态"));
    datas.push_back(stateOption("1", "已启用"));
    datas.push_back(stateOption("0", "未启用"));
    item["datas"] = std::move(datas);
    return item;
}

// The option of a header item whose id equals `id`, or null.
const Row *findOption(const Row &item, const QString &id)
{
    const Row &datas = rowValue(item, "datas");
    if (!datas.is_array())
        return nullptr;
    for (const Row &o : datas)
        if (rowValue(o, "id").is_string() || rowValue(o, "id").is_number())
            if (jsonText(rowValue(o, "id")) == id)
                return &o;
    return nullptr;
}

Row detailArgs(const QString &id, const QString &token)
{
    Row args = Row::object();
    args["id"] = toStd(id);
    args[DetailChangeSink::routeArgKey] = toStd(token);
    return args;
}

Row idBody(const Row &row)
{
    Row body = Row::object();
    body["id"] = rowValue(row, "id");
    return body;
}

Row filterPageArgs(const std::optional<Row> &dataItem)
{
    Row args = Row::object();
    args["dataItem"] = dataItem && dataItem->is_object() ? *dataItem : Row::object();
    return args;
}

Row orderEntry(const QString &field, int order)
{
    Row o = Row::object();
    o["field"] = toStd(field);
    o["order"] = order;
    return o;
}

} // namespace

// The host of the rows' writes on the save road. A list writes only to saved rows (删除, 审核,
// 完成): it never saves one, so the road's saving steps have nothing to do here; what a write's
// outcome makes of the list is shown by reloading it, so that every row stands as the server
// holds it.
class ListPageStateMixin::RowRoad : public SaveRoadHost
{
public:
    explicit RowRoad(ListPageStateMixin &list) : road(*this), m_list(list) {}

    const CancelToken &roadPageToken() const override { return m_list.life.token(); }
    SaveOutcome::AddFinder roadFinder() const override
    {
        SaveOutcome::AddFinder finder;
        finder.noun = m_list.rowsAreBills() ? SaveOutcome::SaveNoun::bill() : SaveOutcome::SaveNoun::record();
        finder.entity = m_list.appId();
        return finder;
    }
    QString roadKindName() const override { return m_list.title(); }
    bool roadAdding() const override { return false; }
    QCoro::Task<std::optional<Row>> roadEnvelope(Row extra, bool quiet) override
    {
        Q_UNUSED(extra);
        Q_UNUSED(quiet);
        co_return std::nullopt;
    }
    QString roadWhyNotEditable(const Row &found) override
    {
        Q_UNUSED(found);
        return QString();
    }
    QCoro::Task<void> roadBecome(Row found) override
    {
        Q_UNUSED(found);
        co_return;
    }
    void roadCarryOnto(const Row &found) override { Q_UNUSED(found); }
    void roadKeptBeside(const Row &found) override { Q_UNUSED(found); }
    void roadRepaint() override { m_list.emitChanged(); }
    QCoro::Task<void> roadSaveNow(Row extra) override
    {
        Q_UNUSED(extra);
        co_return;
    }
    // The row is still there, or not changed: the list shows it as the server holds it now.
    QCoro::Task<void> roadShowHeld(Row record) override
    {
        Q_UNUSED(record);
        co_await m_list.life(m_list.readRowsAfterWrite());
    }
    // What became of the write is not known (said in a dialog): the list asks the server anew.
    QCoro::Task<void> roadShowUnknown(QString text, bool deleting) override
    {
        Q_UNUSED(text);
        Q_UNUSED(deleting);
        co_await m_list.life(m_list.readRowsAfterWrite());
    }
    bool roadShowsUnknownInPlace() const override { return false; }
    QString roadNameOf(const Row &record) const override { return m_list.rowName(record); }

    SaveRoad road;

private:
    ListPageStateMixin &m_list;
};

QString ListCardBody::text() const
{
    QStringList lines = left;
    for (const QString &figure : right)
        if (!figure.isEmpty())
            lines << figure;
    if (!below.isEmpty())
        lines << below;
    return lines.join(QLatin1Char('\n'));
}

ListPageStateMixin::ListPageStateMixin(QObject *parent) : QObject(parent)
{
    m_rowRoad = std::make_unique<RowRoad>(*this);
    m_beginDate = Clock::today();
    m_endDate = Clock::today();
    // The grid's source is a view of the rows too: it goes with them, so neither the grid nor the
    // cards can meet a row that is gone, in whatever order the reload's scroll and paint come.
    connect(&m_results, &PagedResultSet::rowsDropped, this, [this] {
        m_tableConfig.reset();
        m_summaryColumns.clear();
        delete m_gridSource.data();
        Q_EMIT rowsDropped();
    });
}

ListPageStateMixin::~ListPageStateMixin()
{
    life.end();
    m_results.cancel();
}

// ---------------------------------------------------------------- settings

QString ListPageStateMixin::listApiUrl() const { return appId() + QStringLiteral(".list"); }

ListPageStateMixin::RowRead ListPageStateMixin::rowReadBack(const Row &row) const
{
    return {appId() + QStringLiteral(".get"), rowText(row, "id")};
}

QString ListPageStateMixin::dropDownOrderTypeKey() const
{
    return QStringLiteral("_") + storeName() + QStringLiteral("_list_order_type_");
}

QString ListPageStateMixin::storeName() const
{
    const QString id = appId();
    return id.isEmpty() ? routeName() : id;
}

Row ListPageStateMixin::defaultDropDownHeaderItemsData() const
{
    Row items = Row::array();
    if (!isPicking())
        items.push_back(defaultStateItem());
    return items;
}

QCoro::Task<void> ListPageStateMixin::firstInitState() { co_return; }
QCoro::Task<void> ListPageStateMixin::extraInitState() { co_return; }
QCoro::Task<void> ListPageStateMixin::startUpSteps() { co_await life(extraInitState()); }
QCoro::Task<bool> ListPageStateMixin::beforeReload() { co_return true; }
bool ListPageStateMixin::beforeLoadData() { return fillFilterCustomDateRange(); }

QString ListPageStateMixin::permAppId() const
{
    const QString node = nodeAppId();
    return node.isEmpty() ? QStringLiteral("app_") + appId() : node;
}

QString ListPageStateMixin::effectiveDetailPageName() const
{
    const QString name = detailPageName();
    return name.isEmpty() ? QStringLiteral("client_") + appId() + QStringLiteral("_detail") : name;
}

QString ListPageStateMixin::itemTitle(const Row &row) const { return rowText(row, "name"); }
QString ListPageStateMixin::itemSubTitle(const Row &row) const
{
    Q_UNUSED(row);
    return {};
}

std::optional<ListCardBody> ListPageStateMixin::itemCardBody(const Row &row) const
{
    Q_UNUSED(row);
    return std::nullopt;
}

bool ListPageStateMixin::hasRecordPage() const { return serverNamedRouteOpens(effectiveDetailPageName(), false); }

bool ListPageStateMixin::itemIsDraft(const Row &row) const
{
    const Row &state = rowValue(row, "state");
    return state.is_number() && state.get<double>() == 0;
}

QList<ListCardTag> ListPageStateMixin::itemLeadingTags(const Row &row) const
{
    Q_UNUSED(row);
    return {};
}

QList<ListCardTag> ListPageStateMixin::itemTrailingTags(const Row &row) const
{
    if (!itemIsDraft(row))
        return {};
    ListCardTag draft;
    draft.text = draftLabel();
    draft.stopped = true;
    return {draft};
}

QString ListPageStateMixin::footerCountText() const { return QStringLiteral("共%1条记录").arg(rptcount()); }

QList<SlidableActionDesc> ListPageStateMixin::slidableActions(const Row &row)
{
    if (!hasRecordPage())
        return {};
    return {detailSlidableAction(row)};
}

QList<SlidableActionDesc> ListPageStateMixin::startSlidableActions(const Row &row)
{
    Q_UNUSED(row);
    return {};
}

SlidableActionDesc ListPageStateMixin::detailSlidableAction(const Row &row)
{
    SlidableActionDesc desc;
    desc.type = QStringLiteral("detail");
    QPointer<ListPageStateMixin> self(this);
    desc.onPressed = [self, row] {
        if (self)
            detach(self->gotoDetail(rowText(row, "id"), row));
    };
    return desc;
}

SlidableActionDesc ListPageStateMixin::deleteSlidableAction(const Row &row)
{
    SlidableActionDesc desc;
    desc.type = QStringLiteral("delete");
    QPointer<ListPageStateMixin> self(this);
    desc.onPressed = [self, row] {
        if (self)
            detach(self->doDelete(row));
    };
    return desc;
}

std::optional<QString> ListPageStateMixin::rowColourState(int index) const
{
    if (index < 0 || index >= rowCount())
        return std::nullopt;
    const Row &row = datas()[static_cast<size_t>(index)];
    if (coloursByStateCode())
        return rowText(row, "state_code");
    if (itemIsDraft(row))
        return QStringLiteral("draft");
    return std::nullopt;
}

std::optional<QColor> ListPageStateMixin::tableRowBgColor(int index) const
{
    const std::optional<QString> state = rowColourState(index);
    return state ? getRowStateBgColor(*state) : std::nullopt;
}

std::optional<QColor> ListPageStateMixin::tableRowTextColor(int index) const
{
    const std::optional<QString> state = rowColourState(index);
    return state ? getRowStateTextColor(*state) : std::nullopt;
}

// ---------------------------------------------------------------- life

void ListPageStateMixin::emitChanged()
{
    if (!m_disposed)
        Q_EMIT stateChanged();
}

void ListPageStateMixin::start(const Row &routeArgs, double windowWidth)
{
    if (m_started)
        return;
    m_started = true;
    m_windowWidth = windowWidth;
    const Row args = routeArgs.is_object() ? routeArgs : Row::object();
    m_startArgs = args;

    initStateColorAndTexts();
    m_displayMode = (!canShowTable() || Util::isMobileSize(windowWidth)) ? 0 : 1;

    const QDateTime begin = Util::parseDate(rowValue(args, "begin_date"));
    const QDateTime end = Util::parseDate(rowValue(args, "end_date"));
    m_beginDate = begin.isValid() ? begin.date() : Clock::today();
    m_endDate = end.isValid() ? end.date() : Clock::today();

    detach(quietly(firstInitState()));

    m_ignorePerm = rowBool(args, "ignorePerm");
    m_pick.openType = static_cast<int>(rowInt(args, "openType", 0));
    m_pick.selectType = fixedSelectType().value_or(static_cast<int>(rowInt(args, "selectType", 0)));
    const Row &selected = rowValue(args, "selectedItems");
    if (selected.is_array())
        for (const Row &id : selected)
            if (!id.is_null())
                m_pick.selectedIds.append(jsonText(id));
    const Row &filter = rowValue(args, "filter");
    if (filter.is_object())
        for (auto it = filter.begin(); it != filter.end(); ++it)
            m_filter[it.key()] = it.value();

    const QString argTitle = rowText(args, "appTitle");
    if (!argTitle.isEmpty())
        m_appTitle = argTitle;
    else
        m_appTitle = isPicking() ? selectTitle() : title();
    if (m_appTitle.isEmpty())
        m_appTitle = title();

    initHeaderItems(args);
    m_orderItems = defaultOrderItems();
    commonInitState(args);
    emitChanged();
    detach(startLoad(args));
}

void ListPageStateMixin::initHeaderItems(const Row &args)
{
    m_headerItems = defaultDropDownHeaderItemsData();
    if (!m_headerItems.is_array())
        m_headerItems = Row::array();
    m_showDropDownHeader = !m_headerItems.empty();

    const std::optional<int> dateIndex = dateTypeItemIndex();
    const QString dateType = rowText(args, "date_type");
    if (dateIndex && *dateIndex >= 0 && *dateIndex < static_cast<int>(m_headerItems.size()) && !dateType.isEmpty()) {
        Row &item = m_headerItems[static_cast<size_t>(*dateIndex)];
        item["currentId"] = toStd(dateType);
        if (const Row *o = findOption(item, dateType))
            item["name"] = rowValue(*o, "name");
    }
    const QString state = rowText(args, "state");
    if (!state.isEmpty()) {
        for (Row &item : m_headerItems) {
            if (rowText(item, "id") != QLatin1String("state"))
                continue;
            item["currentId"] = toStd(state);
            if (const Row *o = findOption(item, state))
                item["name"] = rowValue(*o, "name");
        }
    }
    const Row stored = LocalStore::instance().value(dropDownOrderTypeKey());
    const QString orderType = stored.is_string() ? toQ(stored.get<std::string>()) : QString();
    if (!orderType.isEmpty()) {
        for (Row &item : m_headerItems) {
            if (rowText(item, "id") != QLatin1String("order_type"))
                continue;
            if (const Row *o = findOption(item, orderType)) {
                item["currentId"] = toStd(orderType);
                item["name"] = rowValue(*o, "name");
            }
            break;
        }
    }
}

QCoro::Task<void> ListPageStateMixin::startLoad(Row args)
{
    Q_UNUSED(args);
    QPointer<ListPageStateMixin> self(this);
    // Reading from here on (again, after a start that failed): the list says so where the rows
    // will be.
    m_isLoading = true;
    m_refreshIndicator = ListIndicator::Loading;
    m_loadErrorText.clear();
    emitChanged();
    try {
        co_await life(startUpSteps());
    } catch (...) {
        life.rethrowIfGone();
        if (self)
            self->startNotDone(std::current_exception());
        co_return;
    }
    if (!self || self->m_disposed)
        co_return;
    // The choices the page opens with are those a failed first read leaves.
    self->m_choicesOfRows = self->choicesKept();
    if (self->autoReload()) {
        co_await life(self->reloadWithOverlay());
        co_return;
    }
    try {
        co_await life(self->initPerms());
    } catch (...) {
        life.rethrowIfGone();
        if (self)
            self->startNotDone(std::current_exception());
        co_return;
    }
    if (self) {
        self->m_isLoading = false;
        self->m_refreshIndicator = ListIndicator::Idle;
        self->emitChanged();
    }
}

void ListPageStateMixin::startNotDone(const std::exception_ptr &failure)
{
    if (m_disposed)
        return;
    // Nothing was asked for the rows: "暂无数据" would claim there are none.
    m_startFailed = true;
    m_isLoading = false;
    m_refreshIndicator = ListIndicator::Failed;
    m_loadErrorText = MessageUtil::errorString(failure);
    emitChanged();
    tellReadFailure(failure);
}

void ListPageStateMixin::tellReadFailure(const std::exception_ptr &failure) const
{
    // A view that shows the words where the rows are tells them once: only the sound goes with
    // them, no toast over the same text.
    if (!m_errorShownInPlace || m_loadErrorText.isEmpty())
        MessageUtil::showErrorMessage(failure);
    else if (!MessageUtil::errorString(failure).isEmpty())
        MessageUtil::playErrorSound();
}

QCoro::Task<void> ListPageStateMixin::readAgain()
{
    if (m_disposed)
        co_return;
    if (!m_startFailed) {
        co_await life(reload());
        co_return;
    }
    m_startFailed = false;
    co_await life(startLoad(m_startArgs));
}

void ListPageStateMixin::dispose()
{
    if (m_disposed)
        return;
    // Whatever the page still has on its way (permissions, a delete) ends as cancelled.
    life.end();
    m_results.cancel();
    extraDispose();
    m_disposed = true;
}

// ---------------------------------------------------------------- loading

QCoro::Task<void> ListPageStateMixin::initPerms()
{
    if (m_ignorePerm || !hasPermApp() || !m_perms.empty())
        co_return;
    QPointer<ListPageStateMixin> self(this);
    const CancelToken token = life.token();
    const quint64 serial = ++m_permSerial;
    Row perms = co_await life(AppUtil::getClientAppUserPerms(permAppId(), token));
    if (self->m_disposed)
        co_return;
    // Overlapping lookups (a page that asks at every reload): only the newest one's reply counts.
    if (serial != self->m_permSerial)
        co_return;
    self->m_perms = perms.is_object() ? perms : Row::object();
    self->emitChanged();
}

QCoro::Task<bool> ListPageStateMixin::reloadWithOverlay(std::optional<Row> extraOrderBy)
{
    ReloadArgs a;
    a.extraOrderBy = std::move(extraOrderBy);
    co_return co_await life(readUnderWait(std::move(a), false));
}

QCoro::Task<bool> ListPageStateMixin::readRowsAfterWrite()
{
    ReloadArgs a;
    a.keepShown = true;
    co_return co_await life(readUnderWait(std::move(a), true));
}

WaitText ListPageStateMixin::readWords() const
{
    // The list is named by the title its page shows.
    const QString shown = (appTitle().isEmpty() ? title() : appTitle()).trimmed();
    return shown.isEmpty() ? WaitText("正在查询…") : WaitText("正在查询“%1”…", shown);
}

QString ListPageStateMixin::readingText() const { return readWords().text(); }

QCoro::Task<bool> ListPageStateMixin::readUnderWait(ReloadArgs a, bool offersStop)
{
    a.throwError = true;
    const auto toldInPlace = std::make_shared<bool>(false);
    const WaitText words = readWords();
    auto read = [this, a, toldInPlace](const PageLife &through) {
        ReloadArgs cut = a;
        cut.through = through;
        return reloadOrTellInPlace(std::move(cut), toldInPlace);
    };
    Util::ExecOptions told;
    told.offersStop = offersStop;
    told.saidInPlace = m_errorShownInPlace;
    told.callbackError = [this](const std::exception_ptr &failure) { readNotDone(failure); };
    const bool done = co_await life(Util::execRead(life, words, std::move(read), {}, told));
    co_return done && !*toldInPlace;
}

void ListPageStateMixin::putChoicesBack()
{
    // The rows shown were read with these: a query that was not read is no query of theirs.
    if (!m_choicesOfRows || m_disposed)
        return;
    m_choicesOfRows();
    Q_EMIT choicesPutBack();
    Q_EMIT viewChoiceChanged();
    emitChanged();
}

void ListPageStateMixin::readNotDone(const std::exception_ptr &failure)
{
    if (m_disposed)
        return;
    putChoicesBack();
    // A read the stop cut ended at its step, saying nothing: the list says it now, where the rows
    // would be, as any failed reload does.
    m_isLoading = false;
    m_refreshIndicator = ListIndicator::Failed;
    m_loadErrorText = MessageUtil::errorString(failure);
    emitChanged();
}

ListPageStateMixin::PutBack ListPageStateMixin::choicesKept()
{
    return [this, searchText = m_searchText, searchResult = m_searchResult, header = m_headerItems, begin = m_beginDate,
            end = m_endDate, order = m_orderItems, dataItem = m_dataItem] {
        m_searchText = searchText;
        m_searchResult = searchResult;
        m_headerItems = header;
        m_beginDate = begin;
        m_endDate = end;
        m_orderItems = order;
        m_dataItem = dataItem;
    };
}

QCoro::Task<void> ListPageStateMixin::reloadOrTellInPlace(ReloadArgs a, std::shared_ptr<bool> toldInPlace)
{
    QPointer<ListPageStateMixin> self(this);
    const PageLife life = a.through.value_or(this->life);
    std::exception_ptr failure;
    try {
        co_await life(reload(std::move(a)));
    } catch (...) {
        life.rethrowIfGone();
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    // The view shows the error where the rows are (or above the rows the read kept): only the
    // sound goes with it.
    if (self && self->m_errorShownInPlace && !self->m_loadErrorText.isEmpty()) {
        MessageUtil::playErrorSound();
        self->putChoicesBack();
        *toldInPlace = true;
        co_return;
    }
    std::rethrow_exception(failure);
}

QCoro::Task<void> ListPageStateMixin::reload(ReloadArgs a)
{
    QPointer<ListPageStateMixin> self(this);
    if (m_disposed)
        co_return;
    // Through the life of the read's wait when it has one: its stop cuts the reload at its next
    // step.
    const PageLife life = a.through.value_or(this->life);
    // The rows of the running query are no longer wanted: whatever is still travelling is
    // cancelled and its replies dropped. The serial moves first: an aborted request may end its
    // read inside cancel(), and that read, still taking itself for the newest, would fail and put
    // back the choices this one was asked with.
    const quint64 serial = ++m_reloadSerial;
    m_results.cancel();
    m_loadErrorText.clear();

    const bool go = co_await life(beforeReload());
    if (self->m_disposed)
        co_return;
    if (!go) {
        if (serial == self->m_reloadSerial) {
            self->m_isLoading = false;
            self->emitChanged();
        }
        co_return;
    }
    self->m_isLoading = true;
    self->m_refreshIndicator = ListIndicator::Loading;
    self->emitChanged();

    std::exception_ptr failure;
    try {
        co_await life(self->initPerms());
        if (self) {
            LoadArgs load;
            load.reset = true;
            load.extraOrderBy = a.extraOrderBy;
            load.through = a.through;
            load.keepShown = a.keepShown;
            const PageApplied applied = co_await life(self->loadData(std::move(load)));
            if (!applied.stale && serial == self->m_reloadSerial) {
                self->m_choicesOfRows = self->choicesKept();
                if (self->m_results.hasMore())
                    detach(self->runNextPage(self->m_results.pageNumber() + 1, self->m_results.generation()));
            }
        }
    } catch (...) {
        this->life.rethrowIfGone();
        // The rows kept shown are of the read before: not paged further under this one.
        if (a.keepShown && serial == self->m_reloadSerial)
            self->m_results.stopPaging();
        // Cut by the stop of its wait: what is still travelling is dropped and nothing of it is
        // shown; the wait's holder says what was not read (readNotDone).
        if (!life.alive()) {
            if (serial == self->m_reloadSerial)
                self->m_results.cancel();
            throw;
        }
        failure = std::current_exception();
    }
    if (!self || self->m_disposed)
        co_return;
    if (serial != self->m_reloadSerial)
        co_return; // a newer reload took over; it reports for itself
    if (failure) {
        self->m_refreshIndicator = ListIndicator::Failed;
        self->m_loadErrorText = MessageUtil::errorString(failure);
        self->m_isLoading = false;
        self->emitChanged();
        if (a.throwError)
            std::rethrow_exception(failure);
        self->tellReadFailure(failure);
        co_return;
    }
    self->m_isLoading = false;
    self->emitChanged();
}

QCoro::Task<PageApplied> ListPageStateMixin::loadData(LoadArgs a)
{
    QPointer<ListPageStateMixin> self(this);
    const PageLife life = a.through.value_or(this->life);
    beforeLoadData();
    const quint64 generation = m_results.generation();
    const quint64 reloadSerial = m_reloadSerial;
    const bool reset = a.reset || m_results.rpttag().isEmpty();

    const std::optional<int> fixedSize = fixedPageSize();
    // No wait inside a ?: (GCC 12 coroutines).
    int perPage = 0;
    if (fixedSize)
        perPage = *fixedSize;
    else
        perPage = co_await life(OptionUtil::getDefaultPerPageRecordCount());
    if (self->m_disposed)
        throw AppError::cancelled();
    PageApplied none;
    none.stale = true;
    none.reset = reset;
    if (reset && reloadSerial != self->m_reloadSerial)
        co_return none; // a newer reload asks for the first page itself
    if (!reset && self->skipsPagesPastRowCount()) {
        const int offset = a.pageNumber < 1 ? 0 : self->m_results.rowCount();
        if (offset >= 1 && offset >= self->rptcount()) {
            self->m_loadMoreIndicator = ListIndicator::NoMore;
            self->emitChanged();
            co_return none;
        }
    }
    self->m_perPageCount = perPage;
    const std::optional<PageTicket> ticket =
        self->m_results.begin(reset, a.pageNumber, perPage, reset ? std::nullopt : std::optional<quint64>(generation), a.keepShown);
    if (!ticket)
        co_return none; // a newer query began while the page size was read
    // (Rows kept shown go once the reply puts others in their place.)
    if (ticket->reset && !ticket->keepsShown) {
        self->resetScrollPosition();
        self->clearDataTable();
        Q_EMIT self->rowsReset();
        self->emitChanged();
    }

    const Row filter = self->getRequestFilter();
    self->writeOrderType(filter);
    // A later page belongs to the query its first page started: same filter, same order (the
    // order of a header sort too), whatever the header shows by now.
    PagedQuery query;
    if (!ticket->reset && self->m_query && self->m_queryGeneration == ticket->generation) {
        query = *self->m_query;
    } else {
        const Row order = a.extraOrderBy ? *a.extraOrderBy : self->getOrderBy();
        query = self->listQuery(filter, order);
    }
    if (ticket->reset) {
        self->m_query = query;
        self->m_queryGeneration = ticket->generation;
    }

    const PageApplied applied = co_await life(self->m_results.fetch(*ticket, query));
    if (self->m_disposed)
        throw AppError::cancelled();
    if (applied.stale)
        co_return applied;
    if (applied.last >= applied.first)
        self->prepareRows(*self->m_results.sharedRows(), applied.first, applied.last);

    if (applied.reset) {
        try {
            self->resetGridDataSource();
        } catch (...) {
            // A column the grid cannot use fails the whole reply: nothing of it stays shown (no
            // rows, no totals, no row count), the failure is reported like any failed load.
            self->clearDataTable();
            Q_EMIT self->rowsReset();
            self->emitChanged();
            throw;
        }
        Q_EMIT self->rowsReset();
    } else if (applied.last >= applied.first) {
        if (self->m_gridSource)
            self->m_gridSource->updateDataGridSource();
        Q_EMIT self->rowsChanged(applied.first, applied.last);
    }
    self->m_detailChangeData = Row::object();
    if (applied.reset || a.pageNumber >= self->m_failedNextPage)
        self->m_failedNextPage = 0;
    if (applied.reset) {
        self->m_refreshIndicator = ListIndicator::Done;
        self->m_loadMoreIndicator = ListIndicator::Idle;
    }
    self->afterRowsLoaded(applied);
    self->emitChanged();
    self->finishLoadMoreLater();
    co_return applied;
}

void ListPageStateMixin::finishLoadMoreLater()
{
    const quint64 serial = ++m_loadSerial;
    QTimer::singleShot(100, this, [this, serial] {
        if (m_disposed || serial != m_loadSerial)
            return;
        m_loadMoreIndicator = m_failedNextPage > 0 ? ListIndicator::Failed
            : m_results.hasMore()                  ? ListIndicator::Done
                                                   : ListIndicator::NoMore;
        emitChanged();
    });
}

PagedQuery ListPageStateMixin::listQuery(const Row &filter, const Row &orderBy) const
{
    PagedQuery q;
    q.server = listServer();
    q.bodyShape = listBodyShape();
    q.method = listApiUrl();
    q.appId = appId();
    q.filter = filter;
    q.orderBy = orderBy;
    q.noColumns = noColumns();
    q.outfields = outfields();
    return q;
}

bool ListPageStateMixin::hasOrderTypeItem() const
{
    for (const Row &item : m_headerItems)
        if (rowText(item, "id") == QLatin1String("order_type"))
            return true;
    return false;
}

void ListPageStateMixin::writeOrderType(const Row &filter)
{
    // Pages without a sort item share their store key with others (an empty entity name): writing
    // "" there would erase the sort another page keeps.
    if (!hasOrderTypeItem())
        return;
    const Row &orderType = rowValue(filter, "order_type");
    detach(storeText(dropDownOrderTypeKey(), orderType.is_null() ? QString() : jsonText(orderType)));
}

QCoro::Task<void> ListPageStateMixin::runNextPage(int pageNumber, quint64 generation)
{
    QPointer<ListPageStateMixin> self(this);
    ++m_nextPageLoads;
    m_loadMoreIndicator = ListIndicator::Loading;
    emitChanged();
    bool failed = false;
    try {
        if (generation == m_results.generation()) {
            LoadArgs a;
            a.pageNumber = pageNumber;
            co_await life(loadData(std::move(a)));
        }
    } catch (const AppError &e) {
        life.rethrowIfGone();
        // A next page fetched by scrolling or ahead of time fails without a message; the load-more
        // line says it failed (a tap or a scroll retries). A page that a newer query cancelled
        // has not failed.
        failed = e.kind() != AppError::Kind::Cancelled;
    } catch (...) {
        life.rethrowIfGone();
        failed = true;
    }
    if (!self)
        co_return;
    --self->m_nextPageLoads;
    if (failed && generation == self->m_results.generation() && !self->m_disposed)
        self->m_failedNextPage = std::max(self->m_failedNextPage, pageNumber);
    if (self->m_failedNextPage > 0)
        self->m_loadMoreIndicator = ListIndicator::Failed;
    else if (self->m_loadMoreIndicator == ListIndicator::Loading && self->m_nextPageLoads == 0)
        self->m_loadMoreIndicator = self->m_results.hasMore() ? ListIndicator::Done : ListIndicator::NoMore;
    self->emitChanged();
}

void ListPageStateMixin::loadNextPage()
{
    if (m_disposed || !m_results.hasMore())
        return;
    if (!overlapNextPages() && m_nextPageLoads > 0)
        return;
    detach(runNextPage(m_results.pageNumber() + 1, m_results.generation()));
}

QCoro::Task<void> ListPageStateMixin::loadMore()
{
    if (m_disposed || m_nextPageLoads > 0)
        co_return;
    if (!m_results.hasMore()) {
        m_loadMoreIndicator = ListIndicator::NoMore;
        emitChanged();
        co_return;
    }
    QPointer<ListPageStateMixin> self(this);
    ++m_nextPageLoads;
    m_loadMoreIndicator = ListIndicator::Loading;
    emitChanged();
    std::exception_ptr failure;
    try {
        LoadArgs a;
        a.pageNumber = m_results.pageNumber() + 1;
        co_await life(loadData(std::move(a)));
    } catch (...) {
        life.rethrowIfGone();
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    --self->m_nextPageLoads;
    if (failure) {
        self->m_loadMoreIndicator = ListIndicator::Failed;
        self->m_refreshIndicator = ListIndicator::Failed;
        self->emitChanged();
        MessageUtil::showErrorMessage(failure);
        co_return;
    }
    if (self->m_results.hasMore())
        self->loadNextPage();
    self->emitChanged();
}

// ---------------------------------------------------------------- filter and order

Row ListPageStateMixin::getRequestFilter() const
{
    Row f = m_filter.is_object() ? m_filter : Row::object();
    if (m_dataItem && m_dataItem->is_object())
        for (auto it = m_dataItem->begin(); it != m_dataItem->end(); ++it)
            f[it.key()] = it.value();
    const QString key = m_searchResult && m_searchResult->itemType ? m_searchResult->itemType->key
                                                                    : QStringLiteral("keywords");
    f[toStd(key)] = toStd(m_searchText.value_or(QString()));
    if (isPicking())
        f["_type_"] = "select";
    if (m_showDropDownHeader) {
        const Row header = dropDownHeaderFilter();
        if (header.is_object())
            for (auto it = header.begin(); it != header.end(); ++it)
                f[it.key()] = it.value();
    }
    return f;
}

Row ListPageStateMixin::dropDownHeaderFilter() const
{
    Row f = HeaderFilterItems::requestFilter(Rows(m_headerItems.begin(), m_headerItems.end()));
    const Row dates = customFilterDates();
    for (auto it = dates.begin(); it != dates.end(); ++it)
        f[it.key()] = it.value();
    return f;
}

Row ListPageStateMixin::customFilterDates() const
{
    Row dates = Row::object();
    if (!showsCustomDateBar())
        return dates;
    if (m_beginDate.isValid())
        dates["begin_date"] = toStd(dateText(m_beginDate));
    if (m_endDate.isValid())
        dates["end_date"] = toStd(dateText(m_endDate));
    return dates;
}

bool ListPageStateMixin::showsCustomDateBar() const
{
    const std::optional<int> index = dateTypeItemIndex();
    if (!index || *index < 0 || *index >= static_cast<int>(m_headerItems.size()))
        return false;
    return rowText(m_headerItems[static_cast<size_t>(*index)], "currentId") == QLatin1String("custom");
}

bool ListPageStateMixin::fillFilterCustomDateRange()
{
    if (!dateTypeItemIndex())
        return true;
    m_filter.erase("begin_date");
    m_filter.erase("end_date");
    if (showsCustomDateBar()) {
        m_filter["begin_date"] = toStd(dateText(m_beginDate));
        m_filter["end_date"] = toStd(dateText(m_endDate));
    }
    return true;
}

Row ListPageStateMixin::getOrderBy() const
{
    Row order = Row::array();
    for (const OrderItem &item : m_orderItems)
        if (item.order != 0)
            order.push_back(orderEntry(item.field, item.order));
    return order;
}

void ListPageStateMixin::setOrderItems(QList<OrderItem> items)
{
    m_orderItems = std::move(items);
    emitChanged();
}

// ---------------------------------------------------------------- grid

std::optional<ListTableConfig> ListPageStateMixin::initDataTableConfig() const
{
    if (columns().empty())
        return std::nullopt;
    ListTableConfig c;
    if (m_results.showSn()) {
        Row sn = Row::object();
        sn["isSn"] = true;
        c.dataColumns.push_back(std::move(sn));
    }
    // A column the user has no right to see is not in the grid: nothing shows or copies it.
    for (const Row &column : columns()) {
        if (column.is_null())
            continue;
        const QString right = columnRight(rowText(column, "field"));
        if (right.isEmpty() || permHas(perms(), toStd(right)))
            c.dataColumns.push_back(column);
    }
    c.fixedLeftColumns = m_results.fixedLeftColumns();
    c.allowSorting = m_results.allowSorting();
    c.sortedColumns = m_results.sortedColumns().value_or(Row());
    c.remoteSort = m_results.sortByRemote().value_or(false);
    return c;
}

void ListPageStateMixin::resetGridDataSource()
{
    // On a mobile-size window the small-screen frozen columns stay in force until the next reset.
    if (Util::isMobileSize(m_windowWidth))
        m_results.setFixedLeftColumns(m_results.fixedLeftColumnsSm());
    delete m_gridSource.data();
    m_tableConfig = initDataTableConfig();
    m_summaryColumns.clear();
    if (!m_tableConfig)
        return;

    QPointer<ListPageStateMixin> self(this);
    JsonListDataGridSource::Options o;
    o.summaryDatas = total();
    o.fnIsRowSelected = [self](int rowIndex) { return self && self->isRowSelected(rowIndex); };
    o.fnGetRowSelectedBgColor = [](int) -> std::optional<QColor> { return ThemeUtil::currentThemeColorScheme().primary; };
    o.fnGetRowSelectedTextColor = [](int) -> std::optional<QColor> {
        return ThemeUtil::currentThemeColorScheme().onPrimary;
    };
    o.fnGetRowBgColor = [self](int rowIndex) { return self ? self->tableRowBgColor(rowIndex) : std::nullopt; };
    o.fnGetRowTextColor = [self](int rowIndex) { return self ? self->tableRowTextColor(rowIndex) : std::nullopt; };
    // A tap and a double tap on a grid row both act as a tap on the row's card. With no double
    // tap of its own the grid acts at once on the release and takes the double click that may
    // follow as part of the same tap, so a tap never waits for the double-click interval (in
    // which the list could be reset under it).
    o.fnTap = [self](const Row &, const Row &, int rowIndex, int) {
        if (self)
            self->tableOnTap(rowIndex);
    };
    if (m_tableConfig->remoteSort) {
        o.fnOnSort = [self](const GridSortColumns &sorted) {
            if (!self)
                return;
            Row order = Row::array();
            for (const GridSortColumn &c : sorted)
                order.push_back(orderEntry(c.name, c.descending ? -1 : 1));
            self->tableOnSort(order);
        };
    }
    Rows columns(m_tableConfig->dataColumns.begin(), m_tableConfig->dataColumns.end());
    m_gridSource = new JsonListDataGridSource(std::move(columns), sharedDatas(), std::move(o), this);
    // Widths the user dragged belong to the page, not to one reply: every reset takes them back
    // by column name, and a drag is remembered under its column's name.
    JsonListDataGridSource *source = m_gridSource.data();
    for (int c = 0; c < source->columnCount(); ++c) {
        const auto width = m_userColumnWidths.constFind(source->columnName(c));
        if (width != m_userColumnWidths.cend() && !source->columnName(c).isEmpty())
            source->setColumnWidth(c, *width);
    }
    connect(source, &JsonListDataGridSource::columnWidthChanged, this, [this, source](int c) {
        const QString name = source->columnName(c);
        if (const auto width = source->storedColumnWidth(c); width && !name.isEmpty())
            m_userColumnWidths.insert(name, *width);
    });

    const Row &t = total();
    for (auto it = t.begin(); it != t.end(); ++it) {
        for (const Row &column : m_tableConfig->dataColumns) {
            if (rowText(column, "field") == toQ(it.key())) {
                m_summaryColumns.append(toQ(it.key()));
                break;
            }
        }
    }
    m_gridSource->setSortedColumns(m_tableConfig->sortedColumns.is_array() ? m_tableConfig->sortedColumns : Row::array());
}

JsonListDataGridSource *ListPageStateMixin::gridSource() const { return m_gridSource.data(); }

void ListPageStateMixin::clearDataTable()
{
    m_failedNextPage = 0;
    m_tableConfig.reset();
    m_summaryColumns.clear();
    delete m_gridSource.data();
    m_results.clear();
}

void ListPageStateMixin::extraDispose()
{
    delete m_gridSource.data();
}

void ListPageStateMixin::setColumnsResizable(bool on)
{
    m_columnsResizable = on;
    emitChanged();
}

void ListPageStateMixin::tableOnSort(const Row &sortedColumns)
{
    if (!m_tableConfig || !m_tableConfig->remoteSort)
        return;
    Row order = Row::array();
    if (sortedColumns.is_array())
        for (const Row &c : sortedColumns)
            order.push_back(orderEntry(rowText(c, "field"), rowInt(c, "order", 1) == -1 ? -1 : 1));
    setColumnsResizable(false);
    QPointer<ListPageStateMixin> self(this);
    // After the grid has finished its own handling of the header tap.
    QTimer::singleShot(0, this, [self, order] {
        if (!self)
            return;
        auto run = [](QPointer<ListPageStateMixin> s, Row o) -> QCoro::Task<void> {
            const PageLife life = s->life;
            co_await life(s->reloadWithOverlay(o));
            if (s)
                s->setColumnsResizable(true);
        };
        detach(run(self, order));
    });
}

QString ListPageStateMixin::cellText(const Row &row, const Row &column, int rowIndex)
{
    if (rowIsTrue(column, "isSn"))
        return QString::number(rowIndex + 1);
    const QString field = rowText(column, "field");
    if (field.isEmpty())
        return {};
    return jsonText(rowValue(row, toStd(field)));
}

QString ListPageStateMixin::tableCellText(int rowIndex, int columnIndex) const
{
    if (!m_tableConfig || rowIndex < 0 || rowIndex >= rowCount())
        return {};
    const Row &cols = m_tableConfig->dataColumns;
    if (columnIndex < 0 || columnIndex >= static_cast<int>(cols.size()))
        return {};
    return cellText(datas()[static_cast<size_t>(rowIndex)], cols[static_cast<size_t>(columnIndex)], rowIndex);
}

QString ListPageStateMixin::tableRowText(int rowIndex) const
{
    if (!m_tableConfig || rowIndex < 0 || rowIndex >= rowCount())
        return {};
    QStringList texts;
    for (const Row &column : m_tableConfig->dataColumns)
        texts.append(cellText(datas()[static_cast<size_t>(rowIndex)], column, rowIndex));
    return texts.join(QLatin1Char(','));
}

bool ListPageStateMixin::canToggleDisplay() const { return canShowTable() && !columns().empty() && rowCount() > 0; }

void ListPageStateMixin::toggleDisplayMode()
{
    m_displayMode = m_displayMode == 0 ? 1 : 0;
    emitChanged();
    Q_EMIT scrollToTopRequested();
    if (!m_disposed)
        Q_EMIT viewChoiceChanged();
}

// ---------------------------------------------------------------- picking

bool ListPageStateMixin::isSelected(const Row &row) const { return m_pick.selectedIds.contains(rowText(row, "id")); }

bool ListPageStateMixin::isRowSelected(int index) const
{
    return index >= 0 && index < rowCount() && isSelected(datas()[static_cast<size_t>(index)]);
}

void ListPageStateMixin::tapItem(int index)
{
    if (m_disposed || index < 0 || index >= rowCount())
        return;
    const Row row = datas()[static_cast<size_t>(index)];
    const QString id = rowText(row, "id");
    if (m_pick.openType == 0) {
        if (hasRecordPage())
            detach(gotoDetail(id, row));
        return;
    }
    // A single choice moves its mark: the row that loses it must be repainted too.
    QList<int> marked;
    if (m_pick.openType == 1)
        for (int i = 0; i < rowCount(); ++i)
            if (i != index && isRowSelected(i))
                marked << i;
    switch (m_pick.tap(id, row)) {
    case PickRules::TapResult::Nothing:
        return;
    case PickRules::TapResult::Return:
        goBack(row);
        return;
    case PickRules::TapResult::Changed:
        break;
    }
    if (m_gridSource)
        m_gridSource->refresh();
    emitChanged();
    Q_EMIT rowsChanged(index, index);
    for (int i : std::as_const(marked))
        Q_EMIT rowsChanged(i, i);
}

Row ListPageStateMixin::selectedItems(bool single) const
{
    return m_pick.result(datas(), [](const Row &row) { return rowText(row, "id"); }, single);
}

void ListPageStateMixin::goBack(std::optional<Row> result)
{
    // The page closes once: a second press of the confirm button must not close its opener too.
    if (m_closing || m_disposed)
        return;
    m_closing = true;
    if (Navigator *nav = Navigator::instance())
        nav->pop(result ? std::move(result) : PickRules::closingResult(selectedItems(m_pick.openType == 1)));
}

// ---------------------------------------------------------------- record pages

bool ListPageStateMixin::canAdd() const { return permCanAdd(m_perms); }
bool ListPageStateMixin::canDel() const { return permCanDel(m_perms); }

QCoro::Task<void> ListPageStateMixin::gotoDetail(QString id, Row row)
{
    Q_UNUSED(row);
    QPointer<ListPageStateMixin> self(this);
    const QString route = effectiveDetailPageName();
    const Row args = detailArgs(id, detailChangeToken());
    // One record page at a time: a double click opens it once.
    return m_gate.guarded(QStringLiteral("detail"), [self, route, args]() -> QCoro::Task<void> {
        Navigator *nav = Navigator::instance();
        if (!nav || !self)
            co_return;
        const PageLife life = self->life;
        co_await life(nav->push(route, args));
        if (!self->m_disposed)
            co_await life(self->detailBack());
    });
}

void ListPageStateMixin::setDetailChangeData(const Row &change)
{
    m_detailChangeData = change.is_object() ? change : Row::object();
}

QCoro::Task<void> ListPageStateMixin::detailBack()
{
    QPointer<ListPageStateMixin> self(this);
    const Row change = m_detailChangeData;
    const Row &type = rowValue(change, "type");
    bool again = type.is_number() && type.get<double>() == 0;
    if (!again && replacesRowOnDetailBack())
        replaceReportedRow(change);
    if (!again && requeriesOnDetailBackOption()) {
        std::optional<bool> option;
        try {
            option = co_await life(OptionSetting::getOptionSettingContentBool(QStringLiteral("list_requery_when_detailback")));
        } catch (...) {
            life.rethrowIfGone();
            // The rows stay as they are; the user learns why they may be out of date.
            option.reset();
            if (self && !self->m_disposed)
                MessageUtil::showErrorMessage(std::current_exception());
        }
        again = option.value_or(false);
    }
    if (again && self && !self->m_disposed)
        co_await life(self->reloadWithOverlay());
}

void ListPageStateMixin::replaceReportedRow(const Row &change)
{
    const QString id = rowText(change, "id");
    const Row &data = rowValue(change, "data");
    if (id.isEmpty() || !data.is_object())
        return;
    for (int i = 0; i < rowCount(); ++i) {
        if (rowText(datas()[static_cast<size_t>(i)], "id") != id)
            continue;
        m_results.replaceRow(i, data);
        if (m_gridSource)
            m_gridSource->updateDataGridSource();
        emitChanged();
        Q_EMIT rowsChanged(i, i);
        return;
    }
}

QCoro::Task<void> ListPageStateMixin::doDelete(Row row)
{
    RowChange change;
    change.confirmText = QStringLiteral("确定要删除[") + rowName(row) + QStringLiteral("]吗？");
    change.verb = QStringLiteral("删除");
    change.method = appId() + QStringLiteral(".del");
    change.body = idBody(row);
    change.row = row;
    return rowOperation(std::move(change));
}

QCoro::Task<void> ListPageStateMixin::rowOperation(RowChange change)
{
    SaveRoad::ChangeSteps steps;
    steps.verb = change.verb;
    steps.method = change.method;
    steps.body = change.body;
    const RowRead read = rowReadBack(change.row);
    steps.getMethod = read.method;
    steps.recordId = read.id;
    steps.record = change.row;
    steps.done = change.done;
    // Keyed by the row's bill, as its own page and a report's row of it are: a write on it whose
    // wait was stopped runs on to its end (up to its time-out) and shuts every other write on it,
    // in words, before its question is asked; a write on another row goes.
    if (!SaveRoad::mayChange(steps))
        return ActionGate::done();
    const QString key = SaveRoad::keyOf(steps);
    const QString gate = key.isEmpty() ? change.method : key;
    // One write on a row at a time while its question is asked: a second tap is told why nothing
    // happens.
    if (m_gate.isRunning(gate)) {
        MessageUtil::showToast(QStringLiteral("正在处理，请稍候"));
        return ActionGate::done();
    }
    QPointer<ListPageStateMixin> self(this);
    return m_gate.guarded(gate, [self, change, steps]() mutable -> QCoro::Task<void> {
        if (!self || self->m_disposed)
            co_return;
        const PageLife life = self->life;
        if (!change.confirmText.isEmpty()) {
            // A delete cannot be undone: its question is left by 取消 on Enter.
            QCoro::Task<bool> question = change.done ? DialogUtil::showConfirmDialog(change.confirmText)
                                                     : DialogUtil::showRiskyConfirmDialog(change.confirmText);
            const bool ok = co_await life(std::move(question));
            if (!ok)
                co_return;
        }
        // Done, also when that is learnt only from reading back: the rows as the server holds
        // them now.
        steps.afterDone = [self]() -> QCoro::Task<void> {
            if (!self || self->m_disposed)
                co_return;
            const PageLife life = self->life;
            co_await life(self->readRowsAfterWrite());
        };
        QCoro::Task<SaveRoad::Fate> writing = self->m_rowRoad->road.change(std::move(steps));
        co_await life(std::move(writing));
    });
}

// ---------------------------------------------------------------- search, header, sort, dates

QString ListPageStateMixin::emptyText() const
{
    QString text = QStringLiteral("暂无数据");
    // A name typed in the 货号 mode finds nothing and the empty list alone does not say why.
    if (!m_searchResult || !m_searchResult->itemType || m_searchText.value_or(QString()).trimmed().isEmpty())
        return text;
    const MenuItemType &mode = *m_searchResult->itemType;
    const QString general = QStringLiteral("keywords");
    if (mode.key == general)
        return text;
    text += QStringLiteral("\n按「%1」查询：%2").arg(mode.label, mode.hint);
    for (const MenuItemType &other : searchItemTypes())
        if (other.key == general && !other.hint.isEmpty())
            text += QStringLiteral("\n要按%1查找，请切换到「%2」").arg(other.hint, other.label);
    return text;
}

void ListPageStateMixin::searchTextSubmittedText(const QString &text)
{
    if (!m_searchResult)
        m_searchResult = CommonInputBarResult{};
    m_searchResult->text = text;
    m_searchText = text;
    detach(reloadWithOverlay());
}

QCoro::Task<void> ListPageStateMixin::scanIntoSearch(int itemIndex)
{
    QPointer<ListPageStateMixin> self(this);
    Navigator *nav = Navigator::instance();
    if (!nav)
        co_return;
    const std::optional<Row> read = co_await life(nav->push(QStringLiteral("/scanner"), Row::object()));
    if (self->isDisposed() || !read || !read->is_string())
        co_return;
    const QString text = jsonText(*read);
    if (text.isEmpty())
        co_return;
    Q_EMIT self->scanShown(text, itemIndex);
    CommonInputBarResult r;
    const QList<MenuItemType> types = self->searchItemTypes();
    if (itemIndex >= 0 && itemIndex < types.size())
        r.itemType = types.at(itemIndex);
    else if (self->searchResult())
        r.itemType = self->searchResult()->itemType;
    r.text = text;
    self->searchTextSubmitted(r);
}

void ListPageStateMixin::searchTextSubmitted(const CommonInputBarResult &result)
{
    m_searchResult = result;
    m_searchText = result.text;
    detach(reloadWithOverlay());
}

void ListPageStateMixin::chooseHeaderOption(int itemIndex, int optionIndex)
{
    if (itemIndex < 0 || itemIndex >= static_cast<int>(m_headerItems.size()))
        return;
    Row &item = m_headerItems[static_cast<size_t>(itemIndex)];
    const Row &datas = rowValue(item, "datas");
    if (!datas.is_array() || optionIndex < 0 || optionIndex >= static_cast<int>(datas.size()))
        return;
    item = HeaderFilterItems::withOption(item, datas[static_cast<size_t>(optionIndex)]);
    const bool reloads = HeaderFilterItems::reloadsOnOption(item);
    emitChanged();
    if (!m_disposed)
        Q_EMIT viewChoiceChanged();
    if (reloads)
        detach(reloadWithOverlay());
}

QCoro::Task<void> ListPageStateMixin::tapHeaderItem(int itemIndex)
{
    if (itemIndex < 0 || itemIndex >= static_cast<int>(m_headerItems.size()))
        return ActionGate::done();
    const Row item = m_headerItems[static_cast<size_t>(itemIndex)];
    if (HeaderFilterItems::hasOptions(item) || !HeaderFilterItems::hasPicker(item))
        return ActionGate::done();
    QPointer<ListPageStateMixin> self(this);
    const QString route = rowText(rowValue(item, "tapParams"), "pageName");
    const Row args = HeaderFilterItems::pickerArguments(item);
    return m_gate.guarded(QStringLiteral("header:%1").arg(itemIndex), [self, route, args, itemIndex]() -> QCoro::Task<void> {
        Navigator *nav = Navigator::instance();
        if (!nav || !self)
            co_return;
        const PageLife life = self->life;
        const std::optional<Row> picked = co_await life(nav->push(route, args));
        if (self->m_disposed || itemIndex >= static_cast<int>(self->m_headerItems.size()))
            co_return;
        Row &target = self->m_headerItems[static_cast<size_t>(itemIndex)];
        const std::optional<Row> changed = HeaderFilterItems::withPickerResult(target, picked);
        if (!changed)
            co_return;
        target = *changed;
        // A picker's choice always reloads, whatever "nonReload" says.
        self->emitChanged();
        Q_EMIT self->viewChoiceChanged();
        co_await life(self->reloadWithOverlay());
    });
}

void ListPageStateMixin::setCustomDateRange(const QDate &begin, const QDate &end)
{
    if (!begin.isValid() || !end.isValid())
        return;
    m_beginDate = begin;
    m_endDate = end;
    emitChanged();
    detach(reloadWithOverlay());
}

void ListPageStateMixin::tapOrderItem(int index)
{
    if (index < 0 || index >= m_orderItems.size())
        return;
    for (int i = 0; i < m_orderItems.size(); ++i) {
        OrderItem &item = m_orderItems[i];
        if (i == index)
            item.order = item.order == 1 ? -1 : 1;
        else
            item.order = 0;
    }
    const QString key = orderItemStoreKey();
    if (!key.isEmpty()) {
        Row stored = Row::object();
        for (const OrderItem &item : std::as_const(m_orderItems))
            if (item.order != 0)
                stored[toStd(item.field)] = item.order;
        detach(quietly(LocalStore::instance().setValue(key, std::move(stored))));
    }
    emitChanged();
    detach(reloadWithOverlay());
}

QCoro::Task<void> ListPageStateMixin::tapFilterButton()
{
    const QString route = filterPageName();
    if (route.isEmpty())
        return ActionGate::done();
    QPointer<ListPageStateMixin> self(this);
    const Row args = filterPageArgs(m_dataItem);
    return m_gate.guarded(QStringLiteral("filter"), [self, route, args]() -> QCoro::Task<void> {
        Navigator *nav = Navigator::instance();
        if (!nav || !self)
            co_return;
        const PageLife life = self->life;
        const std::optional<Row> values = co_await life(nav->push(route, args));
        if (!values || !values->is_object() || self->m_disposed)
            co_return;
        self->m_dataItem = *values;
        self->emitChanged();
        co_await life(self->reloadWithOverlay());
    });
}

// ---------------------------------------------------------------- row states

void ListPageStateMixin::initStateColorAndTexts()
{
    // A colour changed in the option settings reaches the rows at once.
    connect(StateColorsNotifier::instance(), &StateColorsNotifier::reloaded, this, &ListPageStateMixin::applyStateColors,
            Qt::UniqueConnection);
    QPointer<ListPageStateMixin> self(this);
    auto load = [](QPointer<ListPageStateMixin> s) -> QCoro::Task<void> {
        const PageLife life = s->life;
        try {
            co_await life(ColorUtil::initStateColors(false));
        } catch (...) {
            life.rethrowIfGone();
            // Missing colours leave the grid's and the legend's own colours.
        }
        if (s)
            s->applyStateColors();
    };
    detach(load(self));
}

void ListPageStateMixin::applyStateColors()
{
    if (m_disposed)
        return;
    for (const ColorUtil::RowState &state : ColorUtil::rowStates()) {
        m_stateColors.insert(QStringLiteral("bg_") + state.state, ColorUtil::cachedStateColor(QStringLiteral("bg_") + state.state));
        m_stateColors.insert(QStringLiteral("text_") + state.state,
                             ColorUtil::cachedStateColor(QStringLiteral("text_") + state.state));
    }
    if (m_gridSource)
        m_gridSource->refresh();
    emitChanged();
    if (rowCount() > 0)
        Q_EMIT rowsChanged(0, rowCount() - 1);
}

QString ListPageStateMixin::getRowStateText(const QString &state)
{
    for (const ColorUtil::RowState &s : ColorUtil::rowStates())
        if (s.state == state)
            return s.label;
    return {};
}

std::optional<QColor> ListPageStateMixin::getRowStateBgColor(const QString &state) const
{
    return m_stateColors.value(QStringLiteral("bg_") + state, std::nullopt);
}

std::optional<QColor> ListPageStateMixin::getRowStateTextColor(const QString &state) const
{
    return m_stateColors.value(QStringLiteral("text_") + state, std::nullopt);
}
