#pragma once
// The process-wide state of the selected account set and the operations on it.
#include "utils/http/cancel_token.h"
#include "utils/messages/navigator.h"
#include "utils/row.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <optional>

class PageLife;

// The application as the version check names it.
struct PackageInfo {
    QString appName;
    QString packageName;
    QString version;
    QString buildNumber;
};

class AppUtil
{
public:
    // The session on the account-set server and that server's URL; "" while none is selected.
    static inline QString clientSessionId;
    static inline QString clientHttpUrl;
    // The selected binding ("account_bind.get") and the tenant user ("saas_userinfo.get").
    // They stay JSON rows until the binding records get their own types; readers use the
    // wire's keys (account_id, mobile_ui_list, custom_mobile_ui, bind_user_id ...).
    static inline std::optional<Row> accountBindInfo;
    static inline std::optional<Row> saasUserInfo;
    // The account-set server's "user.get" record of the user.
    static inline std::optional<Row> clientUserInfo;
    // The interface (the user record's custom_ui_id as the main page read it, "" for none) the
    // main page now open was opened with: the server may hold another since (a switch that landed
    // while a page kept her where she was, or one made on another device). None while not known.
    static inline std::optional<QString> openedUiId;
    // App id -> the last permission map received for it.
    static inline QHash<QString, Row> clientAppPerms;
    // Set by the server-described main screen for the current account set.
    static inline QStringList appIds;
    static inline QStringList cardIds;
    // The 5-second session watch of the selected account set; cancelled separately.
    static inline QPointer<QTimer> checkSessionTimer;

    // Clears the per-account state: everything above but the timer (appIds and cardIds
    // included: they belong to the account set being left); also the client configuration's
    // loaded flag, the per-account configuration caches and the account-set session cookie name.
    static void clearData();

    // The path joined to the account-set server's URL.
    static QString currentClientHttpUrl(const QString &path);

    // "app_user_perm.get" for the app id: the permission map, or null. Every call asks. A page
    // passes its token, so its closing cancels the request.
    static QCoro::Task<Row> getClientAppUserPerms(QString appId, std::optional<CancelToken> token = std::nullopt);

    // The package as the version check names it; read once per process.
    static inline std::optional<PackageInfo> packageInfo;
    static QCoro::Task<PackageInfo> getPackageInfo();
    // Asks the tenant server for a newer version ("install_file.get") and offers it: 0 no newer
    // version, 1 declined (or its address is no web address and was not opened), 2 accepted and
    // its download address opened.
    static QCoro::Task<int> checkVersion();
    // The same with its awaits through `life` and its request carrying that life's token: a check
    // under a wait (系统设置's 版本信息) is cut at its stop, and offers nothing later.
    static QCoro::Task<int> checkVersion(PageLife life);

    // Makes the binding's account set current (once the writes on their way ended, as a logout
    // waits for them): "account.select", the per-account state cleared,
    // the tenant session, binding and user re-read, the account-set session cookie stored and
    // checked, the session watch started and the common options loaded (not awaited). Raises
    // the failure of any step; the watch of the account set being left is stopped first and
    // runs again only when the account set being left stays or is put back. With `openPages`
    // (a switch from open pages) each page is asked first as the logout asks it (unless
    // `askPages` is false: the first pages after a sign-in, an interface opened anew), and no
    // write starts from the first wait until `openPages` has replaced the pages. `road`: the
    // token of the page that asked (the start page, the login page), or of the wait the user may
    // stop; until `openPages` has replaced the pages the selection is a choice taken back as
    // `road` ends: the requests under way, which carry it, are cut, and while the selection is
    // still the last one (no logout or newer selection took over) what it changed is put back as
    // it stood (the account set, its session and cookie, the stored session, the per-account
    // caches, the options, the watch), the pages left as they were. With `openPages`, a step
    // that fails on its own before then (a refused "session.check", binding or user read) puts it
    // back the same way, and its failure is raised; `openPages` raises only before it replaced the
    // pages. A stop while "account.select" is on its way cuts the wait, not the request. Once the
    // tenant server may have made a selection taken back so (the request went out and no usable
    // answer came, or it answered and a later step failed or was stopped), the account set being
    // left is selected there again at once, unseen, so that its pages keep their session and the
    // next start opens it. The failure raised says by its delivery what the server may hold:
    // Unknown, the selection may stand there (it could not be taken back, or no account set was
    // being left); otherwise the server holds what it held before.
    static QCoro::Task<void> selectAccount(QString accountBindId, std::function<QCoro::Task<void>()> openPages = {},
                                           CancelToken road = CancelToken(), bool askPages = true);
    // Whether every page agrees to go, asked as a way off all of them is (a logout, a switch):
    // once the writes on their way ended and their pages said what became of them, each page is
    // asked (a bill being edited asks), and any one may keep her where she is. True without a
    // navigator; false when a page kept her or the window went; a `road` cut meanwhile raises.
    static QCoro::Task<bool> pagesAgreeToLeave(CancelToken road = CancelToken());
    // The switch back of a selection taken back once the tenant server may have made it (the
    // account set being left selected there again), when it was not answered within the receive
    // time-out: the selection raised its failure as one that may stand, and the switch back goes
    // on, unseen, to its answer (no other selection goes meanwhile). Done: the server holds the
    // account set being left again, and its new session is taken; refused; no answer after all;
    // void (a logout or a newer selection took over, which decides).
    enum class SwitchBack { Done, Refused, NoAnswer, Void };
    static bool switchBackOnItsWay();
    // What became of the switch back on its way, once it ended, with the failure's words (void
    // when none is on its way).
    static QCoro::Task<std::pair<SwitchBack, QString>> switchBackAnswered();
    // Whether the account-set session a refused call went with (`sentWith`) is lost: the current
    // session's "session.check" is refused too (the server answered and does not know it), or
    // the session was renewed (or is being renewed) since the call left. False when the server
    // knows the session, and when the check got no answer: the refusal then is the call's own.
    static QCoro::Task<bool> clientSessionLost(QString sentWith);
    // The account-set server no longer knows the session `lostSessionId` (it restarted): the same
    // account set is selected again on the tenant server and its new session taken, without
    // clearing anything of the account set (the user stays where they are). When the tenant login
    // is gone too, the user is asked to sign in again over the page (the user code filled in),
    // and the selection follows. Renewed when a new session is in place (also when another call
    // renewed it already). Calls that meet the lost session at once share one renewal, whose wait
    // offers 停止等待: stopped, its requests are cut and the lost session stays as it was. Its
    // words begin with `forWhat`, what the call that met the lost session does ("正在删除单据
    // （DF0004）"), when it says.
    enum class Renewal { Renewed, Failed, Stopped };
    static QCoro::Task<Renewal> renewClientSession(QString lostSessionId, QString forWhat = {});
    // The sign-in over the page for a tenant login that went: the signed-in user's code shown and
    // only the password asked (another user signs in after 退出登录); true once the user signed in
    // again (the new tenant session stored), false when they declined or no user code is known.
    // `until`: cancelled, the dialog closes as declined (a logout began).
    static QCoro::Task<bool> signInAgain(CancelToken until = {});
    // The data of the account-set server's "session.check" at `url`, sent with the session
    // cookie `name`=`sessionId` unless the jar holds that server's session cookie.
    static QCoro::Task<Row> clientHttpCheckSession(QString url, QString name, QString sessionId,
                                                   std::optional<CancelToken> token = std::nullopt);
    // The binding of the stored session ("account_bind.get"), or none without one. `token` cuts
    // the request.
    static QCoro::Task<std::optional<Row>> getAccountBindInfo(std::optional<CancelToken> token = std::nullopt);
    // The tenant user ("saas_userinfo.get"), cached unless `reload`; none without a binding.
    static QCoro::Task<std::optional<Row>> getUserInfo(bool reload = false, std::optional<CancelToken> token = std::nullopt);
    // The account-set server's record of the user ("user.get"), cached unless `reload`. Without
    // `reload` and without a cached one, every caller joins the one read on its way: a page that
    // waits for it does so through its own life, and its going ends nobody else's wait. `token`
    // cuts a read of its own (`reload`).
    static QCoro::Task<std::optional<Row>> getClientUserInfo(bool reload = false, std::optional<CancelToken> token = std::nullopt);

    // The session watch: every sessionCheckPeriodMs a "session.check" on the account-set
    // server; a reply with exit_timeout N starts the countdown toast and logs out after N
    // ticks of exitCountdownPeriodMs. A tick is skipped while the previous check is still
    // waiting for its reply, and at most one countdown runs.
    static inline int sessionCheckPeriodMs = 5000;
    static inline int exitCountdownPeriodMs = 1000;
    static inline QPointer<QTimer> exitCountdownTimer;
    // The longest countdown a server can ask for; a larger exit_timeout is cut to it.
    static constexpr int maxExitTimeoutSeconds = 300;
    // The countdown a "session.check" reply asks for: its exit_timeout when that is a whole,
    // non-negative number (cut to the maximum), else none.
    static std::optional<int> exitTimeoutSeconds(const Row &checkData);
    static bool isSessionWatchRunning() { return !checkSessionTimer.isNull(); }
    static bool isExitCountdownRunning() { return !exitCountdownTimer.isNull(); }
    // Stops the watch; a check still on its way is ignored when its reply comes.
    static void stopSessionWatch();
    static void stopExitCountdown();

    // Logs out without asking: first the writes on their way are waited for (the window's wait,
    // with its text; their pages show what became of them), then "logout" behind the loading
    // indicator, the watch stopped, the stored session removed, the state cleared and "/login"
    // opened. A failed "logout" leaves everything as it is, unless `force` (the session was ended
    // elsewhere) or a write ended the account (sessionEndedBy): then the local session is dropped
    // all the same, and the sign-in page says why,
    // names the bills of the pages that went with edits not saved (or a save unsure) and what
    // became of the writes that were on their way. A forced one that comes while the user's own
    // waits for the pages' word on the writes makes that one forced (the writes alone, each in its
    // own bound), and has nothing left to do once it ended the session.
    static QCoro::Task<void> doLogout(bool force = false);
    // A write the server did ended the account or the account set in use (注销, the unbinding of
    // the set in use): the session is over, whatever its logout does. The stored session goes at
    // once, so that no later start opens what is no more, and doLogout ends the session here even
    // when its request is stopped, lost or refused; the sign-in page says `why` first and names,
    // as after a forced logout, the typed work that went with the pages, which nobody asked. While
    // the window's close waits for the writes the close goes on; should a page then keep the
    // window, the session ends (logoutIfEnded).
    static void sessionEndedBy(QString why);
    // The window stays after a close during which a write ended the session: it ends now.
    static void logoutIfEnded();
    // Why the session is over though it has not ended here yet (sessionEndedBy's `why`): a write
    // ended the account or the set in use; none while no write did.
    static std::optional<QString> sessionEndedWhy();
    // A new run of the program, as the test programs begin each of theirs in one process: no write
    // has ended the session. (The session's own end forgets it too; nothing else does.)
    static void forgetSessionEnd();
    // What goes unsaid with the pages when nobody asks them (the server or a write ended the
    // session): the typed work not saved, or not known to be, and what a lost save made that a
    // page still holds as new, each under its header; empty when nothing is lost.
    static QStringList lostWithThePages(const Navigator &nav);
    // "您确定要退出登录吗？" and, confirmed, doLogout.
    static QCoro::Task<void> logout();

    // The user's server-described interface: the binding's custom_mobile_ui entry under the
    // account-set user's custom_ui_id ("default" when empty), or an empty map; and its uitype.
    static Row currentUiData();
    static int currentUiType();
    // The binding offers exactly one interface and it is "report".
    static bool isReportUI();

    // The items (a list of maps) whose id is among `ids`, their children filtered alike; an
    // item left without children is dropped. Returns a new list in the given order.
    static Row checkItemIds(const QStringList &ids, const Row &items);
    static Row checkAppIds(const Row &items) { return checkItemIds(appIds, items); }
    static Row checkCardIds(const Row &items) { return checkItemIds(cardIds, items); }

    // The WeChat Work customer-service chat of the service's corporation (both settings).
    static inline QString qyWxCorpId;
    static inline QString qyWxServiceUrl;
    static QCoro::Task<void> openQyWxService();
    // The tenant server's WeChat user record of an open id; none after a failure was shown.
    static QCoro::Task<std::optional<Row>> getWxUserInfo(QString openId);

private:
    // The writes on their way ended and their outcome shown (the navigator's wait); `forced` (the
    // server ended the session), or once `aloneFrom` is cancelled: the writes alone, each within
    // its own bound, never a dialog nobody may be there to answer. False when the navigator went
    // meanwhile.
    static QCoro::Task<bool> waitForWrites(bool forced = false, CancelToken aloneFrom = {});
    // The same before a logout, whose wait offers its way out (Navigator::waitForWritesBeforeLogout).
    static QCoro::Task<Navigator::WritesWaited> waitForWritesBeforeLogout(bool forced, CancelToken aloneFrom);
    // Steps of a selection after "account.select": the session cookie of the reply's server
    // stored (the previous server's dropped when it is another host), checked there, and the
    // server, the session and its watch made current. `stillCurrent` raises when the selection
    // was made void while it waited.
    static QCoro::Task<void> takeClientSession(Row reply, QString previousUrl, QString previousJarName,
                                               std::function<void()> stillCurrent, CancelToken token);
    // The account set being left selected again on the tenant server after a selection taken back
    // that the server may have made ("account.select" telling it which session is left), and the
    // session it hands out taken; not cut by any stop. False when it failed (the session the pages
    // had stays), or when the selection `generation` is no longer the last.
    static QCoro::Task<bool> selectAgain(QString accountBindId, QString leaving, quint64 generation);
    // That selection's request and the session taken from its answer, into `run`.
    struct SwitchBackRun;
    static QCoro::Task<void> switchBack(std::shared_ptr<SwitchBackRun> run, QString accountBindId, QString leaving,
                                        quint64 generation);
    // The switch back the selection it belonged to stopped waiting for, while it is on its way.
    static inline std::shared_ptr<SwitchBackRun> switchBackRunning;
    static void startSessionWatch(const QString &cookieName);
    static QCoro::Task<void> sessionWatchTick(quint64 generation);
    static void startExitCountdown(int seconds);

    static inline QString sessionWatchCookieName;
    static inline quint64 sessionWatchGeneration = 0;
    // Counts selections and logouts: a selection whose number is no longer the last one stops
    // after its next await.
    static inline quint64 selectionGeneration = 0;
    static inline bool sessionCheckInFlight = false;
};
