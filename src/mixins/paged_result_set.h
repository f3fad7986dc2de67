#pragma once
// The one paged result set behind every paged list: fixed lists, server-configured lists, reports
// and the tenant server's lists. It builds the list request, posts it to the list's server, and
// applies the reply: a reset takes the rows, totals, row count and column layout; a further page is
// appended or put in place of the rows from its offset on.
//
// Every query gets a generation. Starting a reset (or cancelling) begins a new generation and
// cancels every request still in flight; a reply that belongs to an older generation is dropped,
// never mixed into the rows of the newer query. A result without a result tag cannot be paged
// (the server would run the query anew for every page), so paging stops there.
#include "utils/http/cancel_token.h"
#include "utils/row.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Which server a list asks: the selected account set's (HttpUtil::apiClientPost) or the tenant
// server (HttpUtil::apiPost).
enum class ListServer { Client, Tenant };

// The keys of the list body: the whole body most lists send, or only the paging keys {filter,
// limit, offset, reset, rpttag, nocolumns} that the roles and tenant binding lists send;
// PagingFrom: the paging keys and "from" (the member pages of the one-goods retail overview);
// Statement: the statements' eight keys, the paging keys, then "orderby" and "extra" {for_app: true}.
enum class ListBodyShape { Full, Paging, PagingFrom, Statement };

// What one list request carries besides paging.
struct PagedQuery {
    ListServer server = ListServer::Client;
    ListBodyShape bodyShape = ListBodyShape::Full;
    QString method;                 // the list method ("customer.list")
    QString appId;                  // sent as "app_id"
    Row filter = Row::object();
    Row orderBy = Row::array();     // [{field, order}]
    bool noColumns = false;         // sent as "nocolumns"
    QStringList outfields;          // sent as "outfields"
    // Server-configured lists add "extra" after "app_id": null, or {outitems: [...]}.
    // Absent: the key is not sent.
    std::optional<Row> extra;
};

// One page asked for: the query generation it belongs to, whether it starts the query anew, the
// page number and the offset and size of the page. A further page starts after the rows held.
struct PageTicket {
    quint64 generation = 0;
    bool reset = true;
    int pageNumber = 0;
    int offset = 0;
    int limit = 20;
    // A reset that leaves the rows held shown until its reply replaces them.
    bool keepsShown = false;
};

// What applying a reply did.
struct PageApplied {
    bool stale = false;   // the reply belonged to an older query and was dropped
    bool reset = false;
    int offset = 0;
    int received = 0;     // rows in the reply
    int first = 0;        // index range of the rows that changed (first > last: none)
    int last = -1;
};

class PagedResultSet : public QObject
{
    Q_OBJECT
public:
    explicit PagedResultSet(QObject *parent = nullptr);
    ~PagedResultSet() override;

    // ---- the result ----
    // The rows in server order. A reset puts a new list in place; further pages change the list in
    // place, so a grid source built over sharedRows() at the reset shows them after an update.
    const Rows &rows() const { return *m_rows; }
    const std::shared_ptr<Rows> &sharedRows() const { return m_rows; }
    int rowCount() const { return static_cast<int>(m_rows->size()); }
    const Row &total() const { return m_total; }
    const Row &extra() const { return m_extra; }
    const Row &columns() const { return m_columns; }
    const QString &rpttag() const { return m_rpttag; }
    int rptcount() const { return m_rptcount; }
    int pageNumber() const { return m_pageNumber; }
    int fixedLeftColumns() const { return m_fixedLeftColumns; }
    int fixedLeftColumnsSm() const { return m_fixedLeftColumnsSm; }
    void setFixedLeftColumns(int n) { m_fixedLeftColumns = n; }
    std::optional<bool> allowSorting() const { return m_allowSorting; }
    std::optional<bool> sortByRemote() const { return m_sortByRemote; }
    std::optional<Row> sortedColumns() const { return m_sortedColumns; }
    bool showSn() const { return m_showSn; }
    bool allowTriStateSorting() const { return m_allowTriStateSorting; }
    quint64 generation() const { return m_generation; }

    // More rows remain on the server: a result tag to page with, fewer rows than the row count, and
    // no further page of this query has come back empty.
    bool hasMore() const;
    // Requests of the current generation still waiting for their reply.
    int inFlightCount() const { return static_cast<int>(m_inFlight.size()); }

    // ---- asking ----

    // Prepares one page. `reset` is forced while there is no result tag. A reset empties the result
    // (rows, totals, columns, row count; the result tag stays to be sent once more), begins a new
    // generation and cancels every request in flight. A further page keeps `expectedGeneration`
    // (the generation the caller computed its page number in, by default the current one) and is
    // refused (none) when a newer query has begun since. `keepShown`: this reset leaves the result
    // shown until its reply, as setKeepShownUntilReply makes every reset do.
    std::optional<PageTicket> begin(bool reset, int pageNumber, int pageSize,
                                    std::optional<quint64> expectedGeneration = std::nullopt, bool keepShown = false);
    // The request body, keys in the order the servers expect: filter, limit, offset, reset, rpttag,
    // nocolumns, from, orderby, outfields, app_id[, extra]; the paging shape ends at nocolumns.
    Row requestBody(const PageTicket &ticket, const PagedQuery &query) const;
    // Posts the page and applies its reply. A reply of an older generation is dropped (stale); a
    // failure of a request that an older generation's cancel ended raises AppError::cancelled();
    // other failures (server text, transport, a reply of the wrong shape) are raised as they are.
    QCoro::Task<PageApplied> fetch(PageTicket ticket, PagedQuery query);
    // Applies a reply ({errcode, errmsg, data, extra}) of the ticket's page. A value of the wrong
    // type in "data" or the "extra" keys raises AppError with HttpUtil::badReplyText().
    PageApplied apply(const PageTicket &ticket, const Row &reply);

    // Cancels every request in flight and begins a new generation, so replies still on their way
    // are dropped (a reload and the page's disposal).
    void cancel();

    // For lists whose server keeps a result set per query until told to release it: a query's
    // first page, once asked, is not aborted by a newer query or by the set's end (the server
    // makes the result set all the same); when its reply comes back unwanted, `release` is called
    // with its result tag. It is called also after this set is gone, so it must not reach into
    // the page.
    void setDroppedTagRelease(std::function<void(const QString &rpttag)> release) { m_release = std::move(release); }

    // A reset keeps the rows, totals and row count shown until its reply replaces them, and a
    // reset that fails leaves them shown (not paged further: the server's set may be the failed
    // query's by then). Default: a reset empties the result at once.
    void setKeepShownUntilReply(bool keep) { m_keepShown = keep; }
    // The rows held are paged no further: a reset that was to replace them ended without its reply
    // (stopped), and the server's set may be that reset's by then.
    void stopPaging() { m_exhausted = true; }
    // Empties the result (rows, totals, columns, row count) without touching the result tag.
    void clear();
    // The grid's remote sort and the row replacement of a record page reach the rows here.
    void replaceRow(int index, Row row);

Q_SIGNALS:
    // The rows held went: a reset emptied them, or a reset's reply put others in their place.
    // Sent the moment it happens, before anything else can run (a scroll, a layout, a repaint),
    // so a view built over the rows lets go of everything it built from them and never builds
    // again from a row that is gone; it builds from rows() once told of the new rows.
    void rowsDropped();

private:
    void forget(const CancelToken &token);

    std::shared_ptr<Rows> m_rows = std::make_shared<Rows>();
    Row m_total = Row::object();
    Row m_extra = Row::object();
    Row m_columns = Row::array();
    QString m_rpttag;
    int m_rptcount = 0;
    int m_pageNumber = -1;
    int m_fixedLeftColumns = 0;
    int m_fixedLeftColumnsSm = 0;
    std::optional<bool> m_allowSorting;
    std::optional<bool> m_sortByRemote;
    std::optional<Row> m_sortedColumns;
    bool m_showSn = false;
    bool m_allowTriStateSorting = false;
    quint64 m_generation = 1;
    struct InFlight {
        CancelToken token;
        bool reset = false;
    };
    std::vector<InFlight> m_inFlight;
    std::function<void(const QString &)> m_release;
    bool m_keepShown = false;
    bool m_dying = false;
    bool m_exhausted = false; // a further page brought no rows: paging of this query has ended
};
