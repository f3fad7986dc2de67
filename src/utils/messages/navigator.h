#pragma once
// How logic opens pages without knowing widgets: the app installs the page stack, tests install
// a recording navigator that scripts page results.
#include "utils/http/cancel_token.h"
#include "utils/row.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

class Page;

class Navigator
{
public:
    virtual ~Navigator() = default;

    // Opens a route by name (with or without its leading "/") with an argument map and completes
    // with the page's result: std::nullopt when the user went back without one; an empty object
    // when the user confirmed "all"; otherwise the chosen row or rows.
    virtual QCoro::Task<std::optional<Row>> push(QString route, Row args) = 0;
    // Replaces the current page with the route. A push that awaited the replaced page completes
    // when the page in its place closes, with that page's result.
    virtual void pushReplacement(QString route, Row args) = 0;
    // Opens the route and removes pages below it down to `untilRoute`; an empty `untilRoute`
    // removes every other page (replaces the whole stack).
    virtual void pushAndRemoveUntil(QString route, Row args, QString untilRoute) = 0;
    // Closes the current page, handing `result` to the page that opened it.
    virtual void pop(std::optional<Row> result) = 0;
    // Closes pages until `route` is on top.
    virtual void popUntil(QString route) = 0;
    // The route name of the page on top ("" when none).
    virtual QString currentRoute() const = 0;
    // The route, and the arguments it was opened with, of the open page that lives by `pageToken` (a
    // page's token): that page's own, whatever is on top now. None where no open page lives by it.
    virtual std::optional<std::pair<QString, Row>> routeOf(const CancelToken &pageToken) const
    {
        Q_UNUSED(pageToken);
        return std::nullopt;
    }
    // Closes the open page that lives by `pageToken` (a page's token, as routeOf), wherever it
    // stands: a page that closes itself once its bill or record is gone (a delete done while a
    // page was opened over it) takes no page above it along, whose typing may not be saved. Where
    // no open page lives by it (the page went meanwhile) nothing closes. A navigator without a
    // page stack closes the current page.
    virtual void closePageOf(const CancelToken &pageToken)
    {
        Q_UNUSED(pageToken);
        pop(std::nullopt);
    }
    // Opens a page that is built by the caller rather than by the route table (a page made from
    // values that are no route arguments, such as the QR code page); `route` names it on the
    // stack. Completes like push. A navigator without a page stack builds nothing.
    virtual QCoro::Task<std::optional<Row>> pushPage(QString route, std::function<Page *()> build);

    // Whether the route (with or without its leading "/") opens a page of this program rather
    // than the unknown-route page. A navigator that cannot tell counts every route.
    virtual bool hasPage(const QString &route) const
    {
        Q_UNUSED(route);
        return true;
    }

    // Replaces the whole stack with one route.
    void replaceAll(const QString &route, const Row &args = Row::object()) { pushAndRemoveUntil(route, args, QString()); }

    // How far the wait before every page goes reaches.
    enum class WritesWait {
        // Until what became of the writes was shown and read (a toast given its time, a dialog
        // its answer): a way off the pages the user took (a logout, another account set, the
        // window's close).
        UntilTold,
        // The writes alone, each within its own bound: the server ended the session, and nobody
        // may be there to answer a dialog (a payment left open, a write's result), which goes
        // with its page; the sign-in page names what became of the writes.
        WritesAlone,
    };
    // Before every page goes (a logout, another account set): waits until no write (a save, an
    // audit, a delete) is on its way any more. Cut, nobody could tell whether the server stored
    // it; the page that wrote says what became of it. Once `aloneFrom` is cancelled (the server
    // ended the session meanwhile) a wait UntilTold goes on as WritesAlone. By default only the
    // writes are waited for. False when the navigator went meanwhile.
    virtual QCoro::Task<bool> waitForWrites(WritesWait how = WritesWait::UntilTold, CancelToken aloneFrom = {});
    // How the logout's wait for the writes ended: all waited for, its way out taken (the writes run
    // on unseen, their outcome not known), or the navigator went meanwhile.
    enum class WritesWaited { Ended, Stopped, Gone };
    // The logout's wait for the writes, as waitForWrites, on a wait of its own that says what it
    // waits for and, once a write has kept it a write's delay, offers 停止等待 (and Esc): a server
    // that never answers would hold the user for as long as its time-outs run. By default no way
    // out is offered.
    virtual QCoro::Task<WritesWaited> waitForWritesBeforeLogout(WritesWait how, CancelToken aloneFrom);
    // What the pages now open would lose if they went: one line per page with edits not saved
    // (which bill, and that it was not saved or may have been). None by default.
    virtual QStringList unsavedWork() const { return {}; }
    // What the server holds though the pages now open still hold it as new (a save whose answer
    // was lost, found while the page shows the look's word): one line per page. None by default.
    virtual QStringList savedWork() const { return {}; }
    // Before every page goes at the user's word (a logout): each page is asked in turn, top first,
    // as the window's close asks them (a page with a save whose answer was lost looks for it, one
    // with edits asks); true when all agreed. By default every page agrees.
    virtual QCoro::Task<bool> askPagesToLeave() { co_return true; }
    // The session ended here (a logout), just before the sign-in page replaces the pages: what the
    // window kept to say of that session's writes goes with it, never told to whoever signs in next.
    virtual void sessionEnded() {}

    static Navigator *instance();
    // The installer keeps ownership; passing nullptr uninstalls.
    static void install(Navigator *navigator);
};

// Route names are matched with or without their leading "/".
QString normalizeRouteName(const QString &route);

// The one check of a page a server named (a report's bill link, a statement row's bill, a view's
// action, a bill's copy target, a filter's picker): whether this program has that page. With
// `tell`, a name it has not is told (unsupportedPageText) rather than opened as the unknown-route
// page; an empty name is refused without a word. True without a navigator (nothing opens then).
bool serverNamedRouteOpens(const QString &route, bool tell = true);

// The text told when a server names a page this program does not have: "暂不支持打开该页面："
// and the name as the server gave it.
QString unsupportedPageText(const QString &route);

// Opens a page a server named without waiting for it, after serverNamedRouteOpens. False when
// nothing opened.
bool pushServerNamedRoute(const QString &route, const Row &args);
