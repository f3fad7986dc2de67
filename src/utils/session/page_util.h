#pragma once
// The routing decisions that the start page, the login page and the account-set list share:
// which first page a session leads to, which main page an interface kind opens, the switch to
// another account set; and the two ways of opening a help document or a web address.
#include "utils/page_life.h"
#include "utils/row.h"
#include "utils/session/session.h"

#include <QCoroTask>
#include <QString>
#include <optional>

class PageUtil
{
public:
    // How long the error of a failed selection at start-up stays before the account-set list.
    static inline int selectFailureDelayMs = 2000;

    // Replaces the whole route stack by the first page for the session: "/login" without a
    // valid session; with a binding, that account set selected and its main page (a failed
    // selection is shown and leads to "/account_bind_list" after selectFailureDelayMs); with
    // bound or pending bindings "/account_bind_list"; otherwise "/account_bind".
    // `loginReason`, when given, is shown on "/login" (why the user must log in again).
    // `road`: the life of the page that asked (the start page, the login page), or of a wait the
    // user may stop: should it end on the way (a logout took the pages, the user stopped), the way
    // stops at once, opens nothing, and what the selection changed is put back.
    static QCoro::Task<void> gotoPageBySession(std::optional<Session> session, QString loginReason = {},
                                               PageLife road = PageLife(CancelToken()));
    // Why the login page opens at start when a stored login was not accepted by the server.
    static QString loginLostText();
    // Replaces the route stack by the main page of the selected account set's interface kind:
    // "report" "/report_main", "custom" "/custom_main", any other "/main". Raises a failure of
    // "user.get".
    static QCoro::Task<void> gotoMainPage(PageLife road = PageLife(CancelToken()));
    // The main page's route for an interface kind.
    static QString mainRouteFor(const QString &uiKind);
    // An account set as the switch's words name it: its code and name ("LY000002 岚曜服饰二店"),
    // from a binding row.
    static QString accountSetName(const Row &binding);
    // Selects the account set (`accountName`, as accountSetName names it) and opens its main
    // page under a wait that the user may stop as a choice: stopped, the selection is cut and the
    // account set being left stays as it was, its pages open. A failure is shown as an error toast
    // that says the switch was not made, and why ("没有切换账套：" and the reason), not raised; one
    // of the selection's own steps leaves the account set being left as it was too. Either way the
    // tenant server, which may have made the selection, is told to select the account set being
    // left again; where that could not be done, a dialog says "可能已切换到账套[…]" with the reason
    // and that the next start may open it.
    static QCoro::Task<void> changeAccount(QString accountBindId, QString accountName);
};

// A document ending in ".md" opens "/markdown" titled "使用说明" over the current page; any
// other address leaves the program for the browser (gotoWebPage).
QCoro::Task<void> gotoWebOrMdPage(QString url);
// Opens the address, a relative path joined to the tenant server, outside the program.
void gotoWebPage(const QString &url);
