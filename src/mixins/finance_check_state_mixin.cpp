/*
 * Runs an account statement: the user picks parties and a period, and the matching bills are
 * loaded page by page, opened, or exported as PDF. The choosing methods change the parties or the
 * period first and then call reloadBehindOverlay(), which leads through reload() to
 * loadFirstPage(). beforeLoadData() copies the party ids into m_baseFilter and getQueryFilter()
 * adds the dates; list and export share that filter. Once a first page is in, m_shown remembers
 * the choices it belongs to, and a failed or stopped read behind the overlay returns to them.
 * m_readSerial, m_reloading and the generation of m_rows keep overlapping reads apart.
 */
#include "mixins/finance_check_state_mixin.h"

#include "utils/http/app_error.h"
#include "utils/http/http_util.h"
#include "utils/list/date_range_util.h"
#include "utils/messages/dialog_util.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/message_util.h"
#include "utils/messages/navigator.h"
#include "utils/messages/progress_dialog.h"
#include "utils/platform/file_opener.h"
#include "utils/session/app_util.h"
#include "utils/session/client_config.h"
#include "utils/session/option_util.h"
#include "utils/tasks.h"
#include "utils/text/decimal.h"
#include "utils/theme/color_util.h"
#include "utils/util.h"

#include <algorithm>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

namespace FinanceCheckDates {

// Accepts months and days out of range: the month carries into the year, and the day is counted
// from the first of the month, so day 0 is the last day of the month before. ymd(2024, 3, 0) is 29
// February 2024, ymd(2024, 13, 1) is 1 January 2025.
QDate ymd(int year, int month, int day)
{
    const int m0 = month - 1;
    // Integer division truncates toward zero, so months below 1 need their own formula to round
    // down. Month 0 gives m0 = -1 and yearShift = -1, and m becomes -1 + 12 + 1 = 12, December of
    // the year before.
    const int yearShift = m0 >= 0 ? m0 / 12 : -((11 - m0) / 12);
    const int m = m0 - yearShift * 12 + 1;
    return QDate(year + yearShift, m, 1).addDays(day - 1);
}

// Gives the period before, the one containing r and the one after, in this order; queryRange()
// relies on the middle one being current. Custom and All have no neighbours and give an empty
// list.
QList<Period> window(int kind, const QDate &r)
{
    QList<Period> w;
    switch (kind) {
    case Today:
        for (int i = -1; i <= 1; ++i)
            w.append({r.addDays(i), r.addDays(i)});
        break;
    case Week: {
        // dayOfWeek() runs from 1 for Monday to 7 for Sunday, so a Sunday goes back six days and
        // closes its week.
        const QDate monday = r.addDays(-(r.dayOfWeek() - 1));
        for (int i = -1; i <= 1; ++i)
            w.append({monday.addDays(7 * i), monday.addDays(7 * i + 6)});
        break;
    }
    case Month:
        // Months past the year's end are left to ymd(): for December, i = 1 asks for day 1 of
        // month 13 and day 0 of month 14, which are 1 and 31 January.
        for (int i = -1; i <= 1; ++i)
            w.append({ymd(r.year(), r.month() + i, 1), ymd(r.year(), r.month() + i + 1, 0)});
        break;
    case Year:
        for (int i = -1; i <= 1; ++i)
            w.append({ymd(r.year() + i, 1, 1), ymd(r.year() + i, 12, 31)});
        break;
    default:
        break;
    }
    return w;
}

QString cellLabel(int kind, const Period &p)
{
    const auto f = [](const QDate &d, const char *pattern) {
        return d.isValid() ? d.toString(QLatin1String(pattern)) : QString();
    };
    switch (kind) {
    case Today:
        return f(p.begin, "yyyy.MM.dd");
    case Week:
        // The end leaves out its year even when the week crosses into a new one: 2024.12.30-01.05.
        return f(p.begin, "yyyy.MM.dd") + QLatin1Char('-') + f(p.end, "MM.dd");
    case Month:
        return f(p.begin, "yyyy.MM");
    case Year:
        return f(p.begin, "yyyy");
    case Custom:
        if (!p.begin.isValid() || !p.end.isValid())
            return {};
        return f(p.begin, "yyyy.MM.dd") + QStringLiteral(" - ") + f(p.end, "yyyy.MM.dd");
    default:
        return QStringLiteral("全部");
    }
}

// No value means no limit by date. That holds for All, and also for a list that does not fit its
// kind, so the indexes used here exist.
std::optional<Period> queryRange(int kind, const QList<Period> &w)
{
    // Relies on Today, Week, Month and Year lying next to each other in the enum.
    if (kind >= Today && kind <= Year && w.size() == 3)
        return w[1];
    if (kind == Custom && !w.isEmpty() && w[0].begin.isValid() && w[0].end.isValid())
        return w[0];
    return std::nullopt;
}

QString kindName(int kind)
{
    switch (kind) {
    case Today: return QStringLiteral("今日");
    case Week: return QStringLiteral("本周");
    case Month: return QStringLiteral("本月");
    case Year: return QStringLiteral("本年");
    case Custom: return QStringLiteral("自定义");
    case All: return QStringLiteral("全部");
    default: return {};
    }
}

// The ids are the kinds chooseKind() takes, apart from Custom, which needs two dates and goes
// through setCustomRange().
Rows kindItems()
{
    Rows items;
    for (int kind : {Today, Week, Month, Year, Custom, All}) {
        Row item = Row::object();
        item["id"] = kind;
        item["name"] = toStd(kindName(kind));
        items.push_back(std::move(item));
    }
    return items;
}

} // namespace FinanceCheckDates

namespace {

using namespace FinanceCheckDates;

// Takes 64 bits so that a number from the page arguments is checked before initState() narrows it
// to int.
bool validKind(qint64 kind)
{
    return kind == All || (kind >= Today && kind <= Custom);
}

// Anything but a string gives an invalid date, which initState() treats like a missing one.
QDate readDate(const Row &value)
{
    if (value.is_string())
        return Util::parseDate(value).date();
    return {};
}

QString statementDateText(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// One setting for the whole process; while it is empty, downloadDirectory() picks the folder.
QString g_downloadDir;

Row statementSwitchEntry(const char *id, const char *name, const char *route)
{
    Row e = Row::object();
    e["id"] = id;
    e["name"] = name;
    e["routeName"] = route;
    e["arguments"] = Row::object();
    return e;
}

// data_type is the number that exportNameSuffix() uses as an index into exportEntries().
Row exportBody(int dataType, const Row &filter)
{
    Row body = Row::object();
    body["file_type"] = "pdf";
    body["data_type"] = dataType;
    body["filter"] = filter;
    return body;
}

} // namespace

FinanceCheckStateMixin::FinanceCheckStateMixin(StatementDecl decl, QObject *parent)
    : QObject(parent), m_decl(std::move(decl))
{
    // The rows and totals shown stay until the new period's or party's reply is in.
    m_rows.setKeepShownUntilReply(true);
    // One empty object per declared party keeps both lists equally long, so an index valid for one
    // fits the other; hasParty() reads an empty object as not chosen.
    for (qsizetype i = 0; i < m_decl.parties.size(); ++i)
        m_parties.append(Row::object());
}

FinanceCheckStateMixin::~FinanceCheckStateMixin()
{
    // Done in the destructor's body, while the rows, parties and filters still exist for whatever
    // the end of the life sets off.
    life.end();
}

QCoro::Task<void> FinanceCheckStateMixin::initState(Row args)
{
    std::optional<QDate> begin;
    std::optional<QDate> end;
    // Dates count only together with a kind: without date_filter_type the initial kind stays and
    // date_begin is not looked at.
    if (rowHas(args, "date_filter_type")) {
        const qint64 kind = rowInt(args, "date_filter_type", Month);
        // An unknown kind falls back to the month, so the window built below has its three
        // periods.
        m_dateFilterType = validKind(kind) ? int(kind) : Month;
        if (rowHas(args, "date_begin")) {
            begin = readDate(rowValue(args, "date_begin"));
            if (rowHas(args, "date_end"))
                end = readDate(rowValue(args, "date_end"));
        }
    }
    for (qsizetype i = 0; i < m_decl.parties.size(); ++i) {
        const StatementParty &p = m_decl.parties[i];
        const QString id = rowText(args, toStd(p.idKey));
        // A party without an id stays unchosen, and beforeLoadData() then refuses the load.
        if (id.isEmpty())
            continue;
        Row party = Row::object();
        party["id"] = toStd(id);
        party["code"] = toStd(rowText(args, toStd(p.codeKey)));
        party["name"] = toStd(rowText(args, toStd(p.nameKey)));
        m_parties[i] = std::move(party);
    }
    if (m_dateFilterType == Custom) {
        // A custom range needs both dates; without them the statement opens on the month.
        if (begin && end && begin->isValid() && end->isValid())
            m_dateFilterList = {Period{*begin, *end}};
        else
            m_dateFilterType = Month;
    }
    // Also covers a custom kind that was just turned into Month for want of its dates.
    if (m_dateFilterType != Custom)
        m_dateFilterList = window(m_dateFilterType, DateRangeUtil::today());
    Q_EMIT changed();
    // One load for the opening: the parties and the window are both in place by now.
    co_await life(reloadBehindOverlay());
}

QCoro::Task<void> FinanceCheckStateMixin::initDateFilterList(std::optional<QDate> reference)
{
    // The reference is a day inside the middle period: with Month, any day in March gives
    // February, March and April. Without one the window lies around today.
    m_dateFilterList = window(m_dateFilterType, reference.value_or(DateRangeUtil::today()));
    Q_EMIT changed();
    co_await life(reloadBehindOverlay());
}

QCoro::Task<void> FinanceCheckStateMixin::chooseKind(int kind)
{
    // Custom is turned away because window() has no periods for it.
    if (!validKind(kind) || kind == Custom)
        co_return;
    // The kind must be set before the call below, which builds the window from it.
    m_dateFilterType = kind;
    co_await life(initDateFilterList());
}

QCoro::Task<void> FinanceCheckStateMixin::setCustomRange(QDate begin, QDate end)
{
    if (!begin.isValid() || !end.isValid())
        co_return;
    // A single period at index 0, where queryRange() looks for a custom range.
    m_dateFilterList = {Period{begin, end}};
    m_dateFilterType = Custom;
    Q_EMIT changed();
    co_await life(reloadBehindOverlay());
}

std::pair<QDate, QDate> FinanceCheckStateMixin::customPickerInitialRange() const
{
    const QDate t = DateRangeUtil::today();
    // From the first to the last day of the current month; day 0 of the next month is the last of
    // this one, in December too.
    return {ymd(t.year(), t.month(), 1), ymd(t.year(), t.month() + 1, 0)};
}

const Row &FinanceCheckStateMixin::party(int index) const
{
    // A reference is returned, so an index out of range needs an object that outlives the call.
    static const Row empty = Row::object();
    return index >= 0 && index < m_parties.size() ? m_parties[index] : empty;
}

bool FinanceCheckStateMixin::hasParty(int index) const
{
    const Row &p = party(index);
    return p.is_object() && !p.empty();
}

QString FinanceCheckStateMixin::partyText(int index) const
{
    if (!hasParty(index))
        return index >= 0 && index < m_decl.parties.size() ? m_decl.parties[index].placeholder : QString();
    const Row &p = party(index);
    return rowText(p, "code") + QLatin1Char(' ') + rowText(p, "name");
}

QCoro::Task<void> FinanceCheckStateMixin::pickParty(int index)
{
    Navigator *nav = Navigator::instance();
    if (!nav || index < 0 || index >= m_decl.parties.size())
        co_return;
    // A copy, as the definition is read again after the picker has returned.
    const StatementParty def = m_decl.parties[index];
    Row args = Row::object();
    args["openType"] = 1;
    Row selected = Row::array();
    // Hands the current party to the picker, so that it can show it as selected.
    if (hasParty(index))
        selected.push_back(rowValue(party(index), "id"));
    args["selectedItems"] = std::move(selected);
    args["filter"] = def.pickerFilter.is_object() ? def.pickerFilter : Row::object();
    QPointer<FinanceCheckStateMixin> self(this);
    const std::optional<Row> picked = co_await life(nav->push(def.pickerRoute, std::move(args)));
    if (!picked)
        co_return;
    // The picker may answer with a list or with one record; of a list the first entry counts. An
    // empty list remains a list and is turned away by the next check.
    Row row = picked->is_array() && !picked->empty() ? picked->front() : *picked;
    if (!row.is_object() || row.empty())
        co_return;
    // The abbreviation overwrites the name in the record itself, so partyText() and the export's
    // file name use it as well.
    if (def.abbrevAsName && ClientConfig::customerAbbrevAsName && !rowText(row, "abbrev").isEmpty())
        row["name"] = rowValue(row, "abbrev");
    self->m_parties[index] = std::move(row);
    Q_EMIT self->changed();
    co_await life(self->reloadBehindOverlay());
}

// More than a check: once each party is chosen it copies their ids into m_baseFilter. With one
// missing it writes nothing, so the filter does not mix old and new parties.
bool FinanceCheckStateMixin::beforeLoadData()
{
    for (qsizetype i = 0; i < m_decl.parties.size(); ++i)
        if (!hasParty(int(i)))
            return false;
    for (qsizetype i = 0; i < m_decl.parties.size(); ++i)
        m_baseFilter[toStd(m_decl.parties[i].idKey)] = toStd(rowText(m_parties[i], "id"));
    return true;
}

Row FinanceCheckStateMixin::dateFilter() const
{
    Row f = Row::object();
    // Under All there is no range, and the filter goes out without date keys.
    if (const auto range = queryRange(m_dateFilterType, m_dateFilterList)) {
        f["date_begin"] = toStd(statementDateText(range->begin));
        f["date_end"] = toStd(statementDateText(range->end));
    }
    return f;
}

Row FinanceCheckStateMixin::getQueryFilter() const
{
    // The party ids are those of the last beforeLoadData() that answered true, not read from
    // m_parties here. A date key replaces an equal key of the base filter.
    Row f = m_baseFilter;
    const Row dates = dateFilter();
    for (const auto &[k, v] : dates.items())
        f[k] = v;
    return f;
}

QCoro::Task<void> FinanceCheckStateMixin::reloadBehindOverlay()
{
    // Whichever step of the read fails or is stopped (the permissions, the page size, the rows),
    // the statement stays as it was read, and the period and parties go back to those its rows
    // belong to; unless a newer read took over, which answers for itself.
    const quint64 serial = ++m_readSerial;
    // Say read 1 still runs when a new party starts read 2: if read 1 is then stopped, its serial
    // 1 differs from m_readSerial 2 and the new party stays.
    auto putBack = [this, serial] {
        if (serial == m_readSerial)
            restoreShown();
    };
    // The life of the overlay's wait is passed down, so stopping that wait reaches each step of
    // the read.
    auto read = [this](const PageLife &through) { return reload(through); };
    co_await life(Util::execRead(life, "正在查询对账数据…", std::move(read), std::move(putBack)));
}

QCoro::Task<void> FinanceCheckStateMixin::reload()
{
    // A read of its own: one behind the overlay that it cuts short puts nothing back over it.
    ++m_readSerial;
    // Runs without overlay and without putting back: a failure goes to the caller, and period and
    // parties stay as chosen.
    co_await life(reload(life));
}

// The parameter hides the member of the same name: here "life" is the life of this read, which may
// end while the page lives on.
QCoro::Task<void> FinanceCheckStateMixin::reload(PageLife life)
{
    QPointer<FinanceCheckStateMixin> self(this);
    // Counts down on return and on an exception alike. The pointer is guarded because the
    // coroutine may be unwound after the object has gone.
    struct Underway {
        QPointer<FinanceCheckStateMixin> state;
        ~Underway()
        {
            if (state)
                --state->m_reloading;
        }
    };
    // A count and not a flag, because a second reload can begin before the first has ended;
    // loadMore() refuses while it is above zero.
    ++m_reloading;
    const Underway underway{self};
    // Comes before the waits below, so that a page of the old query cannot arrive while the new
    // one is being prepared.
    m_rows.cancel();
    // An empty or malformed answer leaves m_perms empty, so the next reload asks again; otherwise
    // the permissions are fetched once.
    if (m_perms.empty()) {
        Row perms = co_await life(AppUtil::getClientAppUserPerms(m_decl.permAppId(), life.token()));
        self->m_perms = perms.is_object() ? perms : Row::object();
        Q_EMIT self->changed();
    }
    co_await life(self->loadFirstPage(life));
}

QCoro::Task<void> FinanceCheckStateMixin::loadFirstPage(PageLife life)
{
    // With a party missing the read ends here without a request and without an error.
    if (!beforeLoadData())
        co_return;
    QPointer<FinanceCheckStateMixin> self(this);
    const int pageSize = co_await life(OptionUtil::getDefaultPerPageRecordCount());
    // True and page 0 start a new result; loadMore() passes false and the next page number.
    const std::optional<PageTicket> ticket = m_rows.begin(true, 0, pageSize);
    if (!ticket)
        co_return;
    Q_EMIT changed();
    PagedQuery query;
    query.bodyShape = ListBodyShape::Statement;
    query.method = m_decl.listMethod();
    query.filter = getQueryFilter();
    query.noColumns = true;
    // Both ways out below count this down again, as long as the object still exists.
    ++m_loading;
    PageApplied applied;
    try {
        applied = co_await life(m_rows.fetch(*ticket, query));
    } catch (...) {
        // Asks the page's own life, not that of the read: if the page is gone, the exception
        // leaves here before a member is touched.
        this->life.rethrowIfGone();
        if (!self)
            throw;
        --self->m_loading;
        // The read's wait was stopped: what the fetch brings later is dropped. The rows and totals
        // shown stay; the read's holder puts back the period and parties they belong to.
        if (!life.alive() && ticket->generation == self->m_rows.generation())
            self->m_rows.cancel();
        throw;
    }
    if (!self)
        co_return;
    --m_loading;
    // A stale reply was not applied, so m_shown must not record the present choices as belonging
    // to the rows.
    if (applied.stale)
        co_return;
    // Taken together, and only after the rows are in: restoreShown() can then bring back kind,
    // window, parties and filter that match them.
    m_shown = Shown{m_dateFilterType, m_dateFilterList, m_parties, m_baseFilter};
    Q_EMIT listReset();
    Q_EMIT changed();
}

void FinanceCheckStateMixin::restoreShown()
{
    // Before the first successful load there is nothing to return to, and the user's choices stay.
    if (!m_shown)
        return;
    m_dateFilterType = m_shown->kind;
    m_dateFilterList = m_shown->window;
    m_parties = m_shown->parties;
    m_baseFilter = m_shown->baseFilter;
    // No reload follows, because the rows on screen already belong to the restored choices.
    Q_EMIT changed();
}

bool FinanceCheckStateMixin::hasMore() const
{
    return m_rows.hasMore();
}

// Answers whether another page may follow; a refusal and a stale reply both answer false.
QCoro::Task<bool> FinanceCheckStateMixin::loadMore()
{
    // Without every party there is nothing to page: the footer ends as "no more".
    // A load-more continues the query of the rows shown: while a reload is underway (a new
    // period or party) those rows are about to go, and a page asked now would be the new query's
    // under the old result tag.
    if (!beforeLoadData() || !m_rows.hasMore() || m_reloading > 0)
        co_return false;
    QPointer<FinanceCheckStateMixin> self(this);
    // Noted before the wait and given to begin(), which can tell by it that the rows were replaced
    // in between.
    const quint64 generation = m_rows.generation();
    const int pageSize = co_await life(OptionUtil::getDefaultPerPageRecordCount());
    // Asked a second time because a reload may have started during the wait. It raises the count
    // before its own waits, so it is noticed even before it has a ticket.
    if (self->m_reloading > 0)
        co_return false;
    // A reload begun meanwhile (another party or window) refuses this page.
    const std::optional<PageTicket> ticket = m_rows.begin(false, m_rows.pageNumber() + 1, pageSize, generation);
    if (!ticket)
        co_return false;
    // Must be built like the query in loadFirstPage(), or the pages would not continue the same
    // list.
    PagedQuery query;
    query.bodyShape = ListBodyShape::Statement;
    query.method = m_decl.listMethod();
    query.filter = getQueryFilter();
    query.noColumns = true;
    const PageApplied applied = co_await life(m_rows.fetch(*ticket, query));
    if (applied.stale)
        co_return false;
    // No listReset() here: the rows already shown stay in place.
    Q_EMIT changed();
    co_return m_rows.hasMore();
}

Row FinanceCheckStateMixin::itemUiData(const QString &billType) const
{
    // The look and route of a bill type come with the totals, under "ui" and the type's name.
    // Anything missing gives an empty object, which leaves the callers to their defaults.
    const Row &ui = rowValue(totalData(), "ui");
    const Row &entry = rowValue(ui, toStd(billType));
    return entry.is_object() ? entry : Row::object();
}

QColor FinanceCheckStateMixin::tagColor(const QString &billType) const
{
    // Blue is both the default passed in and the last resort, so a colour comes back whatever the
    // totals contain.
    return ColorUtil::hexStringColor(rowText(itemUiData(billType), "tag_color"), QColor(Qt::blue)).value_or(QColor(Qt::blue));
}

QColor FinanceCheckStateMixin::tagTextColor(const QString &billType) const
{
    return ColorUtil::hexStringColor(rowText(itemUiData(billType), "tag_text_color"), QColor(Qt::blue)).value_or(QColor(Qt::blue));
}

QString FinanceCheckStateMixin::itemRouteName(const QString &billType) const
{
    return rowText(itemUiData(billType), "route_name");
}

void FinanceCheckStateMixin::openRow(int index)
{
    const Rows &rows = dataList();
    if (index < 0 || index >= int(rows.size()))
        return;
    const Row &row = rows[size_t(index)];
    const QString route = itemRouteName(rowText(row, "bill_type"));
    // A bill type without a route cannot be opened, and choosing its row does nothing.
    if (route.isEmpty())
        return;
    // The route is the server's word: a page the program has not is told, not opened.
    Row args = Row::object();
    args["id"] = toStd(rowText(row, "bill_id"));
    pushServerNamedRoute(route, args);
}

QString FinanceCheckStateMixin::amountText(const Row &value)
{
    if (value.is_null())
        return QStringLiteral("0.00");
    // Two decimals in any case: 12.5 becomes "12.50", in line with the "0.00" given for null.
    return Decimal::fromRow(value).toStringAsFixed(2);
}

Rows FinanceCheckStateMixin::dropDownHeaderItems() const
{
    // A statement declared without its own entry offers no switch, and ownEntryIndex() then
    // answers -1.
    if (m_decl.ownEntryId.isEmpty())
        return {};
    return {statementSwitchEntry("receivable_check", "客户对账单", "/client_receivable_check"),
            statementSwitchEntry("payable_check", "供应商对账单", "/client_payable_check")};
}

int FinanceCheckStateMixin::ownEntryIndex() const
{
    const Rows items = dropDownHeaderItems();
    for (size_t i = 0; i < items.size(); ++i)
        if (rowText(items[i], "id") == m_decl.ownEntryId)
            return int(i);
    return -1;
}

QStringList FinanceCheckStateMixin::exportEntries()
{
    // The position of an entry is its data type, so reordering changes what is exported.
    // exportNameSuffix() also cuts the first two characters, which a new entry must therefore
    // begin with.
    return {QStringLiteral("导出对账单据"), QStringLiteral("导出对账明细"), QStringLiteral("导出对账明细尺码横排")};
}

void FinanceCheckStateMixin::setDownloadDirectory(const QString &dir) { g_downloadDir = dir; }

QString FinanceCheckStateMixin::downloadDirectory()
{
    if (!g_downloadDir.isEmpty())
        return g_downloadDir;
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // The temporary folder steps in when the system names no download folder, so the result is not
    // empty.
    return dir.isEmpty() ? QDir::tempPath() : dir;
}

QString FinanceCheckStateMixin::safePdfName(const QString &serverName)
{
    QString base = HttpUtil::safeFileName(serverName);
    // Only letters, digits (any script), blanks, '-', '_', '.' and brackets stay.
    for (QChar &c : base)
        if (!(c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('_')
              || c == QLatin1Char('.') || c == QLatin1Char('(') || c == QLatin1Char(')')))
            c = QLatin1Char('_');
    // A leading dot would hide the file on Unix-like systems.
    while (base.startsWith(QLatin1Char('.')))
        base.remove(0, 1);
    // The ending is cut in any case and added again below, so "Bill 7.PDF" comes out as "Bill
    // 7.pdf".
    if (base.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        base.chop(4);
    // When nothing but blanks is left the file becomes statement.pdf; the stem is therefore not
    // empty when exportFileName() cuts off the ending.
    if (base.trimmed().isEmpty())
        base = QStringLiteral("statement");
    return base + QStringLiteral(".pdf");
}

QString FinanceCheckStateMixin::exportNameSuffix(int dataType) const
{
    // Whose, which part and which period: two exports that differ in any of them never take the
    // same name.
    QStringList parts;
    for (int i = 0; i < m_decl.parties.size(); ++i)
        if (hasParty(i))
            parts << rowText(party(i), "name");
    const QStringList entries = exportEntries();
    if (dataType >= 0 && dataType < entries.size())
        parts << entries[dataType].mid(2); // "导出对账明细" -> "对账明细"
    const Row dates = dateFilter();
    if (!rowText(dates, "date_begin").isEmpty())
        parts << rowText(dates, "date_begin").remove(QLatin1Char('-')) + QLatin1Char('-')
                     + rowText(dates, "date_end").remove(QLatin1Char('-'));
    // Empty party names would otherwise leave two underscores in a row.
    parts.removeAll(QString());
    // For a party "North", data type 1 and March 2024 this gives "_North_对账明细_20240301-20240331".
    return parts.isEmpty() ? QString() : QLatin1Char('_') + parts.join(QLatin1Char('_'));
}

QString FinanceCheckStateMixin::exportFileName(const QString &serverName, const QString &title, const QString &suffix)
{
    // A server's name that is an identifier ("receivable_check_statement") names the statement
    // for programs: the user finds the file by the statement's own name.
    const QString base = safePdfName(serverName).chopped(4);
    // A single blank, hyphen or non-ASCII letter is enough to keep the server's name:
    // "receivable_check" gives way to the title, "Bill 7" does not.
    const bool internalId = std::all_of(base.cbegin(), base.cend(), [](QChar c) {
        return c.unicode() < 0x80 && (c.isLetterOrNumber() || c == QLatin1Char('_'));
    });
    // Filtered a second time because title and suffix bring in new text, such as party names.
    return safePdfName((internalId && !title.isEmpty() ? title : base) + suffix);
}

QString FinanceCheckStateMixin::freeFileName(const QString &directory, const QString &name)
{
    // An export of the same part again goes beside the first, which stays as it was.
    const QDir dir(directory);
    if (!dir.exists(name))
        return name;
    // completeBaseName() cuts at the last dot, so "a.b.pdf" keeps the stem "a.b".
    const QString stem = QFileInfo(name).completeBaseName();
    const QString suffix = QFileInfo(name).suffix();
    // Takes the first free number: with a.pdf and a(2).pdf in the folder the result is a(3).pdf.
    for (int n = 2;; ++n) {
        // Chained arg() calls would read a %3 inside the stem as a placeholder; names from
        // exportFileName() contain no percent sign.
        const QString candidate = QStringLiteral("%1(%2).%3").arg(stem).arg(n).arg(suffix);
        if (!dir.exists(candidate))
            return candidate;
    }
}

// Works in two stages: the server makes the PDF and answers with its URL, then the file is
// downloaded. Returns the saved path, or an empty string when the making gave no result or the
// download failed.
QCoro::Task<QString> FinanceCheckStateMixin::downloadDataFile(int dataType)
{
    QPointer<FinanceCheckStateMixin> self(this);
    // Closed on every way out, also when the page goes during the download (which runs on to
    // its end: the file is kept, nobody is told).
    struct Progress {
        ProgressDialog *dialog = nullptr;
        void close()
        {
            if (dialog)
                dialog->close();
            // Forgetting the dialog makes a second close harmless, as the destructor closes again
            // after the error branch did.
            dialog = nullptr;
        }
        ~Progress() { close(); }
    };
    Progress progress;
    QString path;
    // Read before the first wait: the page may go meanwhile.
    const QString suffix = exportNameSuffix(dataType);
    // The file is made on the server under a read's wait, which offers 停止等待: stopped, its
    // request is cut and nothing is downloaded nor saved later.
    ApiPostArgs args;
    // Built before the wait like the suffix, so content and file name describe the same parties
    // and period.
    args.data = exportBody(dataType, getQueryFilter());
    const QString method = m_decl.exportMethod();
    std::function<QCoro::Task<Row>(WaitSteps)> making = [method, args](WaitSteps steps) mutable {
        // The token belongs to the wait and not to the page, which is why stopping the wait cuts
        // the request.
        args.cancelToken = steps.life.token();
        return HttpUtil::apiClientPost(method, args);
    };
    const std::optional<Row> made = co_await life(Util::execChoice<Row>(WaitText("正在生成文件..."), life, std::move(making)));
    if (!made)
        co_return path;
    try {
        const Row &data = *made;
        const QString url = rowText(data, "http_web_url");
        const QString directory = downloadDirectory();
        const QString name = freeFileName(directory, exportFileName(rowText(data, "file_name"), m_decl.title, suffix));
        ProgressDialog *shown = ProgressDialog::instance();
        progress.dialog = shown;
        // There may be no progress dialog; the download then runs without one.
        if (shown) {
            shown->open(QStringLiteral("文件下载中..."));
            shown->setPercent(0);
        }
        HttpUtil::DownloadOptions options;
        options.directory = directory;
        // "%PDF-" is the signature a PDF begins with, so an error page delivered in place of the
        // file does not pass as an export.
        options.requiredHead = QByteArrayLiteral("%PDF-");
        options.baseUrl = AppUtil::clientHttpUrl;
        // Captures the dialog and not this, because the download may go on reporting after the
        // page has gone.
        QCoro::Task<QString> downloading = HttpUtil::downloadFile(url, name, options, [shown](int percent) {
            if (shown)
                shown->setPercent(percent);
        });
        path = co_await life(std::move(downloading));
        if (shown) {
            shown->setPercent(100);
            // The dialog shows the full bar briefly before it goes.
            QTimer::singleShot(100, [shown] {
                // Compares pointers before the call, so a dialog replaced during the 100 ms is not
                // touched.
                if (ProgressDialog::instance() == shown)
                    shown->close();
            });
            // The timer has taken over the closing; the destructor must not close the dialog again
            // when the coroutine ends.
            progress.dialog = nullptr;
        }
    } catch (...) {
        life.rethrowIfGone();
        const std::exception_ptr failure = std::current_exception();
        // Closed first, so that the error does not appear while the progress dialog is still open.
        progress.close();
        MessageUtil::showErrorMessage(failure);
        co_return path;
    }
    // Stands outside the try block, so trouble in showing the file is not reported as a failed
    // download.
    co_await life(tellWhereTheFileIs(path));
    co_return path;
}

QCoro::Task<void> FinanceCheckStateMixin::tellWhereTheFileIs(QString path)
{
    const QString shown = QDir::toNativeSeparators(path);
    // The attempt to open the file decides what follows: a short toast on success, the dialog with
    // the path otherwise.
    if (FileOpener::instance()->open(path)) {
        MessageUtil::showToast(QStringLiteral("已导出到：%1").arg(shown));
        co_return;
    }
    // No program opens it here: the user learns where it is and can get there. 复制路径 copies
    // and leaves the dialog open; Escape and 关闭 only close it.
    BaseDialogOptions options;
    options.canCancel = true;
    options.cancelText = QStringLiteral("关闭");
    options.extraText = QStringLiteral("复制路径");
    // Holds its own copy of the text, as the dialog calls it later.
    options.onExtra = [shown] { Util::copyText(shown); };
    // A dialog of its own: it touches no page, and the page awaits it through its life.
    const bool openFolder = co_await ownerless(DialogUtil::showBaseDialog(
        DialogContent::fromText(QStringLiteral("文件已导出到：\n%1\n\n本机没有能打开它的程序。").arg(shown)),
        QStringLiteral("打开所在文件夹"), QStringLiteral("导出完成"), options));
    if (!openFolder)
        co_return;
    // Opens the containing folder, not the file; if that fails too, the message at least names the
    // folder.
    if (!FileOpener::instance()->open(QFileInfo(path).absolutePath()))
        MessageUtil::showErrorMessage(QStringLiteral("无法打开文件夹：%1").arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath())));
}
