#include "mixins/paged_result_set.h"

#include "utils/http/app_error.h"
#include "utils/http/http_util.h"
#include "utils/page_life.h"

#include <QPointer>
#include <algorithm>
#include <cmath>

namespace {

[[noreturn]] void badReply()
{
    throw AppError::text(HttpUtil::badReplyText());
}

// A key of the reply: null and absent both count as absent.
const Row *present(const Row &map, const char *key)
{
    const Row &v = rowValue(map, key);
    return v.is_null() ? nullptr : &v;
}

int intOf(const Row &map, const char *key, int def)
{
    const Row *v = present(map, key);
    if (!v)
        return def;
    if (v->is_number_integer() || v->is_number_unsigned())
        return v->get<int>();
    if (v->is_number_float()) {
        const double d = v->get<double>();
        if (std::isfinite(d) && d == std::floor(d))
            return static_cast<int>(d);
    }
    badReply();
}

std::optional<bool> boolOf(const Row &map, const char *key)
{
    const Row *v = present(map, key);
    if (!v)
        return std::nullopt;
    if (!v->is_boolean())
        badReply();
    return v->get<bool>();
}

Row objectOf(const Row &map, const char *key)
{
    const Row *v = present(map, key);
    if (!v)
        return Row::object();
    if (!v->is_object())
        badReply();
    return *v;
}

std::optional<Row> arrayOf(const Row &map, const char *key)
{
    const Row *v = present(map, key);
    if (!v)
        return std::nullopt;
    if (!v->is_array())
        badReply();
    return *v;
}

} // namespace

PagedResultSet::PagedResultSet(QObject *parent) : QObject(parent) {}

PagedResultSet::~PagedResultSet()
{
    // A cancelled request resumes its fetch at once, inside this loop: the set counts as gone by
    // then, and the list being walked is no longer the one that fetch would forget tokens from.
    m_dying = true;
    std::vector<InFlight> pending;
    pending.swap(m_inFlight);
    for (const InFlight &f : pending)
        if (!(m_release && f.reset))
            f.token.cancel();
}

bool PagedResultSet::hasMore() const
{
    return !m_rpttag.isEmpty() && !m_exhausted && rowCount() < m_rptcount;
}

std::optional<PageTicket> PagedResultSet::begin(bool reset, int pageNumber, int pageSize,
                                                std::optional<quint64> expectedGeneration, bool keepShown)
{
    if (m_rpttag.isEmpty())
        reset = true;
    if (!reset && expectedGeneration && *expectedGeneration != m_generation)
        return std::nullopt;
    PageTicket t;
    t.limit = pageSize;
    t.reset = reset;
    if (reset) {
        cancel();
        t.keepsShown = m_keepShown || keepShown;
        if (!t.keepsShown)
            clear();
        m_pageNumber = -1;
        t.pageNumber = 0;
        t.offset = 0;
    } else {
        // The next rows start after the rows held: the page size may have changed since the
        // earlier pages were asked for.
        t.pageNumber = pageNumber;
        t.offset = pageNumber < 1 ? 0 : rowCount();
    }
    t.generation = m_generation;
    return t;
}

Row PagedResultSet::requestBody(const PageTicket &ticket, const PagedQuery &query) const
{
    Row body = Row::object();
    body["filter"] = query.filter.is_object() ? query.filter : Row::object();
    body["limit"] = ticket.limit;
    body["offset"] = ticket.offset;
    body["reset"] = ticket.reset;
    body["rpttag"] = toStd(m_rpttag);
    body["nocolumns"] = query.noColumns;
    if (query.bodyShape == ListBodyShape::Paging)
        return body;
    if (query.bodyShape == ListBodyShape::Statement) {
        body["orderby"] = query.orderBy.is_array() ? query.orderBy : Row::array();
        Row extra = Row::object();
        extra["for_app"] = true;
        body["extra"] = std::move(extra);
        return body;
    }
    body["from"] = "corvane";
    if (query.bodyShape == ListBodyShape::PagingFrom)
        return body;
    body["orderby"] = query.orderBy.is_array() ? query.orderBy : Row::array();
    Row outfields = Row::array();
    for (const QString &f : query.outfields)
        outfields.push_back(toStd(f));
    body["outfields"] = std::move(outfields);
    body["app_id"] = toStd(query.appId);
    if (query.extra)
        body["extra"] = *query.extra;
    return body;
}

QCoro::Task<PageApplied> PagedResultSet::fetch(PageTicket ticket, PagedQuery query)
{
    QPointer<PagedResultSet> self(this);
    CancelToken token;
    m_inFlight.push_back({token, ticket.reset});
    // Held by the request itself: the set may be gone when the reply comes.
    const std::function<void(const QString &)> release = ticket.reset ? m_release : nullptr;
    ApiPostArgs args;
    args.data = requestBody(ticket, query);
    const QString sentTag = m_rpttag;
    args.allRes = true;
    args.cancelToken = token;

    // The set's wait is no page's: a first page whose reply comes after the set went must still
    // let the server's result set go, and the page awaits the fetch through its own life. A
    // cancellation (a newer query cut it, the set or the session ended) goes on up as it is.
    Row reply;
    std::exception_ptr failure;
    try {
        if (query.server == ListServer::Tenant)
            reply = co_await ownerless(HttpUtil::apiPost(query.method, std::move(args)));
        else
            reply = co_await ownerless(HttpUtil::apiClientPost(query.method, std::move(args)));
    } catch (...) {
        PageLife::rethrowCancelled();
        failure = std::current_exception();
    }
    const bool unwanted = !self || self->m_dying || ticket.generation != self->m_generation;
    if (unwanted && release && !failure) {
        // The server made a result set for a query nobody shows any more: it is let go.
        // A tag the server kept for the query (the one sent, or the one the set holds now) is
        // still in use.
        const Row &tag = rowValue(rowValue(reply, "extra"), "rpttag");
        const QString dropped = tag.is_string() ? toQ(tag.get<std::string>()) : QString();
        if (!dropped.isEmpty() && dropped != sentTag && !(self && dropped == self->m_rpttag))
            release(dropped);
    }
    if (!self || self->m_dying)
        throw AppError::cancelled();
    self->forget(token);
    if (ticket.generation != self->m_generation) {
        // A newer query began while this page travelled: whatever came back is not ours to show.
        if (failure)
            throw AppError::cancelled();
        PageApplied stale;
        stale.stale = true;
        stale.reset = ticket.reset;
        stale.offset = ticket.offset;
        co_return stale;
    }
    if (failure) {
        // The rows kept shown belong to the query before: they are not paged under the failed one.
        if (ticket.reset && ticket.keepsShown)
            self->m_exhausted = true;
        std::rethrow_exception(failure);
    }
    co_return self->apply(ticket, reply);
}

PageApplied PagedResultSet::apply(const PageTicket &ticket, const Row &reply)
{
    PageApplied out;
    out.reset = ticket.reset;
    out.offset = ticket.offset;
    if (ticket.generation != m_generation) {
        out.stale = true;
        return out;
    }

    // Read everything first, so a reply of the wrong shape changes nothing.
    const std::optional<Row> data = arrayOf(reply, "data");
    const Row extra = objectOf(reply, "extra");
    const Row *tag = present(extra, "rpttag");
    if (tag && !tag->is_string())
        badReply();
    const QString rpttag = tag ? toQ(tag->get<std::string>()) : QString();
    Row received = data.value_or(Row::array());
    out.received = static_cast<int>(received.size());

    if (ticket.reset) {
        Row total = objectOf(extra, "total");
        const int rptcount = intOf(extra, "rptcount", 0);
        Row columns = arrayOf(extra, "columns").value_or(Row::array());
        const int fixedLeft = intOf(extra, "fixedLeftColumns", 0);
        const int fixedLeftSm = intOf(extra, "fixedLeftColumnsSm", 0);
        const std::optional<bool> allowSorting = boolOf(extra, "allowSorting");
        const std::optional<bool> sortByRemote = boolOf(extra, "sortByRemote");
        const std::optional<Row> sortedColumns = arrayOf(extra, "sortedColumns");
        const bool showSn = boolOf(extra, "showSn").value_or(false);
        const bool triState = boolOf(extra, "allowTriStateSorting").value_or(false);

        m_exhausted = false;
        m_rpttag = rpttag;
        m_total = std::move(total);
        m_rptcount = rptcount;
        m_columns = std::move(columns);
        m_fixedLeftColumns = fixedLeft;
        m_fixedLeftColumnsSm = fixedLeftSm;
        m_allowSorting = allowSorting;
        m_sortByRemote = sortByRemote;
        m_sortedColumns = sortedColumns;
        m_showSn = showSn;
        m_allowTriStateSorting = triState;
        m_extra = extra;
        const bool held = !m_rows->empty();
        m_rows = std::make_shared<Rows>(received.begin(), received.end());
        out.first = 0;
        out.last = rowCount() - 1;
        if (held)
            Q_EMIT rowsDropped();
    } else {
        m_rpttag = rpttag;
        const int n = out.received;
        const int offset = ticket.offset;
        // The server has no rows past what is held, whatever its row count said: asking again
        // would only bring the same empty page, over and over.
        if (n == 0)
            m_exhausted = true;
        if (rowCount() < offset + n) {
            // Rows that are already there from this offset on are replaced, the rest appended,
            // so a page that arrives twice never doubles its rows.
            const int keep = std::min(rowCount(), offset);
            const int overlap = rowCount() - keep;
            for (int i = 0; i < n; ++i) {
                if (i < overlap)
                    (*m_rows)[static_cast<size_t>(keep + i)] = received[static_cast<size_t>(i)];
                else
                    m_rows->push_back(received[static_cast<size_t>(i)]);
            }
            out.first = keep;
            out.last = rowCount() - 1;
        } else {
            for (int i = 0; i < n; ++i)
                (*m_rows)[static_cast<size_t>(offset + i)] = received[static_cast<size_t>(i)];
            out.first = offset;
            out.last = offset + n - 1;
        }
    }
    m_pageNumber = ticket.pageNumber;
    return out;
}

void PagedResultSet::cancel()
{
    ++m_generation;
    std::vector<InFlight> pending;
    pending.swap(m_inFlight);
    for (const InFlight &f : pending)
        if (!(m_release && f.reset))
            f.token.cancel();
}

void PagedResultSet::clear()
{
    const bool held = !m_rows->empty();
    m_exhausted = false;
    m_rows = std::make_shared<Rows>();
    m_total = Row::object();
    m_extra = Row::object();
    m_columns = Row::array();
    m_rptcount = 0;
    m_fixedLeftColumns = 0;
    m_fixedLeftColumnsSm = 0;
    m_allowSorting.reset();
    m_sortByRemote.reset();
    m_sortedColumns.reset();
    m_showSn = false;
    m_allowTriStateSorting = false;
    if (held)
        Q_EMIT rowsDropped();
}

void PagedResultSet::replaceRow(int index, Row row)
{
    if (index >= 0 && index < rowCount())
        (*m_rows)[static_cast<size_t>(index)] = std::move(row);
}

void PagedResultSet::forget(const CancelToken &token)
{
    m_inFlight.erase(std::remove_if(m_inFlight.begin(), m_inFlight.end(),
                                    [&](const InFlight &f) { return f.token.state() == token.state(); }),
                     m_inFlight.end());
}
