#include "utils/session/app_util.h"

#include "utils/http/app_error.h"
#include "utils/session/client_config.h"
#include "utils/messages/dialog_util.h"
#include "utils/messages/exec_future.h"
#include "utils/http/http_cookie_manager.h"
#include "utils/http/http_util.h"
#include "utils/http/pending_writes.h"
#include "utils/messages/message_util.h"
#include "utils/messages/navigator.h"
#include "utils/messages/stoppable_wait.h"
#include "utils/session/option_util.h"
#include "utils/session/session_util.h"
#include "utils/session/local_store.h"
#include "utils/session/store.h"
#include "utils/messages/dialogs.h"
#include "utils/platform/url_launcher.h"
#include "utils/platform/wechat_util.h"
#include "utils/tasks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QCoroSignal>
#include <QNetworkCookie>
#include <cmath>
#include <memory>

namespace {

// A write the server did ended the account or the account set in use (sessionEndedBy): what the
// sign-in page says first, until the session has ended here.
std::optional<QString> g_endedBy;

ApiPostArgs withBody(Row body)
{
    ApiPostArgs args;
    args.data = std::move(body);
    return args;
}

Row idBody(const char *key, const QString &value)
{
    Row body = Row::object();
    body[key] = toStd(value);
    return body;
}

// The build number the version check sends: the version's three parts as one number
// (0.1.0 -> 100, 1.2.3 -> 10203).
QString buildNumberOf(const QString &version)
{
    const QStringList parts = version.split(QLatin1Char('.'));
    qint64 n = 0;
    for (int i = 0; i < 3; ++i)
        n = n * 100 + (i < parts.size() ? parts.at(i).toInt() : 0);
    return QString::number(n);
}

// "account.select" of a binding, telling the tenant server which session is being left. Without
// a server to go to in the reply, the checks after it would go to the tenant server and the
// watch would poll it.
QCoro::Task<Row> postAccountSelect(QString accountBindId, QString leftSessionId, CancelToken token,
                                   std::optional<int> receiveTimeoutMs = std::nullopt)
{
    Row body = Row::object();
    body["account_bind_id"] = toStd(accountBindId);
    body["client_session_id"] = toStd(leftSessionId);
    ApiPostArgs args = withBody(std::move(body));
    args.cancelToken = std::move(token);
    args.options.receiveTimeoutMs = receiveTimeoutMs;
    Row reply = co_await HttpUtil::apiPost(QStringLiteral("account.select"), std::move(args));
    const QString url = rowText(reply, "client_http_url");
    const QUrl server(url);
    // The server said it selected the account set, in a reply the program cannot use: it may
    // have made the selection, as with no answer at all.
    if (!HttpUtil::isHttpUrl(url) || !server.isValid() || server.host().isEmpty())
        throw AppError::text(HttpUtil::badReplyText()).withDelivery(AppError::Delivery::Unknown);
    co_return reply;
}

// Whether the tenant server may have made the selection of a failed "account.select": it went out
// and no answer the program could take came back.
bool mayHaveArrived(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const AppError &e) {
        return e.delivery() == AppError::Delivery::Unknown;
    } catch (...) {
    }
    return false;
}

// Whether the tenant server holds no login for us any more: its "session.check" answers with no
// session (it restarted and forgot its logins, or we were logged out elsewhere). A check that
// gets no answer tells nothing: false.
QCoro::Task<bool> tenantLoginGone()
{
    try {
        const Row data = co_await SessionUtil::httpCheckSession();
        co_return data.is_null() || !Session::fromJson(data).isValid();
    } catch (const AppError &) {
        co_return false;
    }
}

// The tenant server's "logout". A refusal while the server holds no login for us leaves nothing
// to end: the logout is done. Refused as a failure, it would be refused again at every try and
// keep the user in the account set.
QCoro::Task<void> postLogout(QString clientSessionId, CancelToken token)
{
    ApiPostArgs args = withBody(idBody("client_session_id", clientSessionId));
    args.cancelToken = token;
    std::optional<AppError> refused;
    try {
        co_await HttpUtil::apiPost(QStringLiteral("logout"), std::move(args));
    } catch (const AppError &e) {
        if (!e.isRefusal())
            throw;
        refused = e;
    }
    if (refused && !(co_await tenantLoginGone()))
        throw *refused;
}

// The sign-in over the page: the typed user code and password checked as the sign-in page
// checks them, then "login" for the stored session's binding, the session stored.
QCoro::Task<bool> signInWith(QString userCode, QString password, QString accountBindId)
{
    const QString code = userCode.trimmed();
    if (code.size() < SessionUtil::userCodeMin || code.size() > SessionUtil::userCodeMax) {
        MessageUtil::showErrorMessage(QStringLiteral("用户信息不存在"));
        co_return false;
    }
    if (password.isEmpty()) {
        MessageUtil::showErrorMessage(QStringLiteral("用户密码不正确"));
        co_return false;
    }
    const ApiPostArgs args = withBody(SessionUtil::loginBody(code, password, accountBindId));
    // Stopped, the request is cut and nobody is signed in: the sign-in stays open to try again.
    const Util::ReadWait signingIn = Util::readWait("正在登录…");
    auto signIn = [args](const WaitSteps &steps) {
        ApiPostArgs cut = args;
        cut.cancelToken = steps.life.token();
        return HttpUtil::apiPost(QStringLiteral("login"), std::move(cut));
    };
    const std::optional<Row> reply = co_await Util::execChoice(signingIn, std::move(signIn));
    if (!reply)
        co_return false;
    Row map = reply->is_object() ? *reply : Row::object();
    const std::optional<Session> session = co_await SessionUtil::saveStoredSession(std::move(map));
    if (!session) {
        MessageUtil::showErrorMessage(QStringLiteral("登录没有成功，请重试"));
        co_return false;
    }
    co_await LocalStore::instance().setValue(QString::fromLatin1(SessionUtil::lastUserCodeKey), Row(toStd(code)));
    co_return true;
}

QString sessionAccountBindId()
{
    const auto session = SessionUtil::getStoredSession();
    return session ? session->accountBindId : QString();
}

} // namespace

void AppUtil::clearData()
{
    clientSessionId.clear();
    clientHttpUrl.clear();
    accountBindInfo.reset();
    saasUserInfo.reset();
    clientUserInfo.reset();
    openedUiId.reset();
    clientAppPerms.clear();
    // The allowed ids come from the interface of the account set being left; kept, they would
    // filter the next account set's grid by the wrong list.
    appIds.clear();
    cardIds.clear();
    ClientConfig::configLoaded = false;
    clearCacheStoredData();
    HttpUtil::setClientSessionCookieName({});
    // (The mark that a write ended the session stays: a switch of account set that clears the
    // state meanwhile must not undo the logout it begins. The session's own end clears it.)
}

QString AppUtil::currentClientHttpUrl(const QString &path)
{
    return HttpUtil::fullHttpUrl(path, clientHttpUrl);
}

QCoro::Task<Row> AppUtil::getClientAppUserPerms(QString appId, std::optional<CancelToken> token)
{
    Row body = Row::object();
    body["app_id"] = toStd(appId);
    ApiPostArgs args;
    args.data = std::move(body);
    args.cancelToken = std::move(token);
    const quint64 generation = selectionGeneration;
    Row perms;
    try {
        perms = co_await HttpUtil::apiClientPost(QStringLiteral("app_user_perm.get"), std::move(args));
    } catch (const AppError &failure) {
        // A server out of reach takes no rights away: a page opened again meanwhile keeps those
        // this session read for it (the server still checks each action). A refusal is no such case.
        const auto known = clientAppPerms.constFind(appId);
        if (!failure.isTransport() || failure.isCancelled() || known == clientAppPerms.constEnd() || generation != selectionGeneration)
            throw;
        perms = *known;
    }
    if (generation != selectionGeneration)
        throw AppError::cancelled();
    if (!perms.is_null() && !perms.empty())
        clientAppPerms.insert(appId, perms);
    co_return perms;
}

// ---------------------------------------------------------------- version

QCoro::Task<PackageInfo> AppUtil::getPackageInfo()
{
    if (!packageInfo) {
        const QString version = QStringLiteral(CORVANE_VERSION);
        packageInfo = PackageInfo{QStringLiteral("岚曜进销存"), QStringLiteral("corvane-desk"), version,
                                  buildNumberOf(version)};
    }
    PackageInfo info = *packageInfo;
    co_return info;
}

QCoro::Task<int> AppUtil::checkVersion() { co_return co_await checkVersion(PageLife()); }

QCoro::Task<int> AppUtil::checkVersion(PageLife life)
{
    const PackageInfo info = co_await life(getPackageInfo());
    Row body = Row::object();
    body["id"] = toStd(info.packageName);
    body["version_code"] = toStd(info.buildNumber);
    body["version_name"] = toStd(info.version);
    ApiPostArgs args = withBody(std::move(body));
    args.cancelToken = life.token();
    const Row data = co_await life(HttpUtil::apiPost(QStringLiteral("install_file.get"), std::move(args)));
    const Row &url = rowValue(data, "download_url");
    if (!url.is_string() || url.get<std::string>().empty())
        co_return 0;
    std::optional<QString> releaseDate;
    if (const Row &d = rowValue(data, "release_date"); !d.is_null())
        releaseDate = jsonText(d);
    const bool accepted = co_await life(DialogUtil::showVersionLogDialog(rowText(data, "version_name"), releaseDate,
                                                                         rowText(data, "change_log")));
    if (!accepted)
        co_return 1;
    const QString address = toQ(url.get<std::string>());
    // The address comes from the server; only a web address goes to the system's handler (a
    // file: or custom-scheme address would run or open something on this machine).
    if (!UrlLauncher::isWebAddress(address)) {
        MessageUtil::showToast(QStringLiteral("下载地址无效"));
        co_return 1;
    }
    UrlLauncher::launch(address);
    co_return 2;
}

// ---------------------------------------------------------------- selection

namespace {

// The renewal under way; the calls that meet the lost session meanwhile wait for its end
// (`done` is cancelled then, which only serves as its finished signal).
struct Renewing {
    CancelToken done;
    // Cancelled when a logout begins: the session it would renew ends, and its sign-in question
    // goes (nobody may be there to answer it, and the logout would wait behind it).
    CancelToken loggingOut;
    AppUtil::Renewal ended = AppUtil::Renewal::Failed;
};
std::shared_ptr<Renewing> g_renewal;

// The selection under way, cancelled at its end. A renewal and a selection both tell the tenant
// server which account set the login is in: run side by side, the one answered last wins there,
// and the state read after the selection ("session.check", the binding) would be the other
// account set's. So each waits for the other to end.
std::optional<CancelToken> g_selection;

// How long a switch back is awaited, unseen, once the selection it belongs to went on without it:
// a server that was only slow (paused, overloaded) answers within it.
constexpr int kSwitchBackAwaitedMs = 10 * 60 * 1000;

// Ends the selection it was made for when the selection's coroutine ends, however it ends.
struct SelectionRunning {
    CancelToken done;
    SelectionRunning() { g_selection = done; }
    ~SelectionRunning()
    {
        if (g_selection && g_selection->state() == done.state())
            g_selection.reset();
        done.cancel();
    }
    SelectionRunning(const SelectionRunning &) = delete;
    SelectionRunning &operator=(const SelectionRunning &) = delete;
};

QCoro::Task<void> awaitEnd(CancelToken token)
{
    if (!token.isCancelled())
        co_await qCoro(token.state(), &CancelTokenState::cancelled);
}

// Until `token` is cancelled, or `ms` passed.
QCoro::Task<void> awaitEndOr(CancelToken token, int ms)
{
    if (token.isCancelled())
        co_return;
    const CancelToken woke;
    CancelTokenState *state = woke.state();
    QObject::connect(token.state(), &CancelTokenState::cancelled, state, [state] { state->cancel(); });
    QTimer::singleShot(ms, state, [state] { state->cancel(); });
    co_await qCoro(state, &CancelTokenState::cancelled);
}

} // namespace

namespace {

// What a selection changes of the account set being left, as it stood before: put back when the
// user stops waiting for the selection, so that the pages left open go on in their account set.
struct AccountSetLeft {
    QString clientSessionId = AppUtil::clientSessionId;
    QString clientHttpUrl = AppUtil::clientHttpUrl;
    std::optional<Row> accountBindInfo = AppUtil::accountBindInfo;
    std::optional<Row> saasUserInfo = AppUtil::saasUserInfo;
    std::optional<Row> clientUserInfo = AppUtil::clientUserInfo;
    std::optional<QString> openedUiId = AppUtil::openedUiId;
    QHash<QString, Row> clientAppPerms = AppUtil::clientAppPerms;
    QStringList appIds = AppUtil::appIds;
    QStringList cardIds = AppUtil::cardIds;
    bool configLoaded = ClientConfig::configLoaded;
    CacheStoredData caches = cacheStoredData();
    QHash<QString, Row> options = OptionUtil::_options;
    QString cookieName = HttpUtil::cookieManager().clientCookieName();
    Row storedSession = LocalStore::instance().value(QString::fromLatin1(SessionUtil::storeKey));
};

// The session cookie `sessionId` of the account-set server `url` under the cookie name `name`, in
// the jar as the client keeps it.
void placeClientCookie(const QString &url, const QString &name, const QString &sessionId)
{
    const QUrl server(url);
    HttpUtil::addCustomCookie(server, {QNetworkCookie(HttpCookieManager::clientJarCookieName(server, name).toUtf8(), sessionId.toUtf8())});
}

// Puts back what the selection changed (`placed`: the server the selection's cookie went to, and
// its jar name; empty when none was placed). The reads of the new session still on their way (the
// options, the main page's user) end with it: their answers belong to an account set not chosen.
void putBack(AccountSetLeft left, const QString &placedUrl, const QString &placedJarName)
{
    if (!placedUrl.isEmpty()) {
        HttpUtil::endSessionRequests(placedUrl);
        HttpUtil::deleteCookie(QUrl(placedUrl), placedJarName);
    }
    if (!left.clientHttpUrl.isEmpty() && !left.clientSessionId.isEmpty())
        placeClientCookie(left.clientHttpUrl, left.cookieName, left.clientSessionId);
    HttpUtil::setClientSessionCookieName(left.cookieName);
    AppUtil::clientSessionId = left.clientSessionId;
    AppUtil::clientHttpUrl = left.clientHttpUrl;
    AppUtil::accountBindInfo = std::move(left.accountBindInfo);
    AppUtil::saasUserInfo = std::move(left.saasUserInfo);
    AppUtil::clientUserInfo = std::move(left.clientUserInfo);
    AppUtil::openedUiId = std::move(left.openedUiId);
    AppUtil::clientAppPerms = std::move(left.clientAppPerms);
    AppUtil::appIds = std::move(left.appIds);
    AppUtil::cardIds = std::move(left.cardIds);
    ClientConfig::configLoaded = left.configLoaded;
    restoreCacheStoredData(std::move(left.caches));
    OptionUtil::_options = std::move(left.options);
    // The stored session names the account set the pages show: the next start opens it. (Kept at
    // once, written to disk on its own.)
    const QString key = QString::fromLatin1(SessionUtil::storeKey);
    if (left.storedSession.is_null())
        Tasks::detach(LocalStore::instance().remove(key));
    else
        Tasks::detach(LocalStore::instance().setValue(key, std::move(left.storedSession)));
}

// A wait of the selection that its road cuts at once (nothing of the selection is changed during
// it): what it waited for runs on unseen.
template<typename T>
QCoro::Task<T> cutBy(CancelToken road, QCoro::Task<T> task)
{
    const PageLife life(road);
    co_return co_await life(std::move(task));
}

} // namespace

QCoro::Task<void> AppUtil::selectAccount(QString accountBindId, std::function<QCoro::Task<void>()> openPages, CancelToken road,
                                         bool askPages)
{
    // A switch from open pages is a way off every page, as the user's logout is: any one may stay.
    if (openPages && askPages && !(co_await pagesAgreeToLeave(road)))
        throw AppError::cancelled();
    // The pages of the account set being left go with it: their writes on their way end first,
    // and from here until the new pages are up none starts (one that would is refused before
    // anything of it goes out, and says so on its page), as the logout holds them.
    std::optional<PendingWrites::Closed> closed;
    closed.emplace(QStringLiteral("正在切换账套，这次没有发给服务器。"));
    if (!(co_await cutBy(road, waitForWrites())))
        throw AppError::cancelled();
    // A logout, or a newer selection, while this one waits makes it void: it must not bring
    // back a session the user has left. So does the going of the page that asked for it, or the
    // user's stop: no page waits for what the selection would open.
    const quint64 generation = ++selectionGeneration;
    const auto stillCurrent = [generation, road] {
        if (generation != selectionGeneration || road.isCancelled())
            throw AppError::cancelled();
    };
    // A selection stopped while its "account.select" was on its way still awaits that answer,
    // and may take it back there: the tenant server holds the selection answered last, so this
    // one goes once that one ended (void now: the generation moved on).
    // (A switch back of one taken back that is still on its way holds the place after it.)
    while (g_selection)
        co_await cutBy(road, awaitEnd(*g_selection));
    stillCurrent();
    const SelectionRunning running;
    // A renewal already on its way may still select the account set being left on the tenant
    // server; it ends first (void now: the generation moved on), so this selection is the last.
    if (const std::shared_ptr<Renewing> renewal = g_renewal)
        co_await cutBy(road, awaitEnd(renewal->done));
    stillCurrent();
    // A countdown to a forced logout belongs to the account set being left.
    const bool countdownWasRunning = isExitCountdownRunning();
    stopExitCountdown();
    // The watch of the account set being left must not run on while the selection changes the
    // state under it (nor go on polling after a selection that failed part-way).
    const QString previousWatchName = sessionWatchCookieName;
    const bool watchWasRunning = isSessionWatchRunning();
    stopSessionWatch();
    // The account set being left watched again (a stopped countdown comes back with the watch's
    // next check), when it is still the current one.
    const auto watchAgain = [&] {
        if (generation == selectionGeneration && (watchWasRunning || countdownWasRunning) && !clientSessionId.isEmpty())
            startSessionWatch(previousWatchName);
    };

    const QString previousUrl = clientHttpUrl;
    const QString previousJarName =
        HttpCookieManager::clientJarCookieName(QUrl(previousUrl), HttpUtil::cookieManager().clientCookieName());
    // The account set being left, as the tenant server is told to select it again should this
    // selection fail once the server may have made it.
    const QString leftBindId = accountBindInfo ? rowText(*accountBindInfo, "account_bind_id") : QString();
    const QString leftSessionId = clientSessionId;
    // Its answer is awaited whatever becomes of the road: a stop while it is on its way cuts the
    // wait, not the request, so that once the server made the selection it is taken back there.
    QCoro::Task<Row> selecting = postAccountSelect(accountBindId, leftSessionId, CancelToken());
    Row reply;
    // Whether the tenant server may have made the selection, and the session it handed out for it.
    bool reached = false;
    QString handedOut;
    std::exception_ptr failure;
    try {
        reply = co_await PageLife(road)(selecting);
        reached = true;
        handedOut = rowText(reply, "client_session_id");
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Nothing was changed yet: the account set being left is still the current one. Stopped
        // while the request is on its way, its pages go on at once, writing and watched again, and
        // what the server made of the request is awaited unseen.
        if (road.isCancelled())
            closed.reset();
        watchAgain();
        try {
            const Row answer = co_await selecting;
            reached = true;
            handedOut = rowText(answer, "client_session_id");
        } catch (...) {
            reached = mayHaveArrived(std::current_exception());
        }
    }
    std::optional<AccountSetLeft> left;
    QString placedUrl;
    QString placedJarName;
    if (!failure) {
        try {
            stillCurrent();
            left.emplace();
            // What the account set being left still has on its way ends with it: a read of its
            // session must not fill the state of the next one, nor keep its page's mask up.
            if (!previousUrl.isEmpty())
                HttpUtil::endSessionRequests(previousUrl);
            clearData();
            co_await SessionUtil::checkSession(road);
            stillCurrent();
            co_await getAccountBindInfo(road);
            stillCurrent();
            co_await getUserInfo(true, road);
            stillCurrent();

            placedUrl = rowText(reply, "client_http_url");
            placedJarName = HttpCookieManager::clientJarCookieName(QUrl(placedUrl), rowText(reply, "client_session_name"));
            co_await takeClientSession(std::move(reply), previousUrl, previousJarName, stillCurrent, road);
            OptionUtil::initOptions();
            if (openPages) {
                QCoro::Task<void> opening = openPages();
                co_await std::move(opening);
            }
        } catch (...) {
            failure = std::current_exception();
        }
        if (!failure)
            co_return;
    }
    // Taken back before the pages went (the user stopped waiting, the page that asked went, or a
    // step of a switch from open pages failed on its own: openPages raises only before it replaced
    // the pages): the account set being left is the one the pages show, as it stood, and they go
    // on in it. Not once a logout or a newer selection took over: that one decides the state. A
    // step that failed on its own with no pages to go on leaves no account set selected.
    const bool takenBack = generation == selectionGeneration && (road.isCancelled() || openPages);
    if (left && takenBack) {
        stopSessionWatch();
        putBack(std::move(*left), placedUrl, placedJarName);
        watchAgain();
    }
    // So on the tenant server too, at once, once it may have made the selection: else the next
    // start would open the account set the user was told she did not switch to (the server's
    // login names it), and the session of the one she is in may be gone there. The account set
    // being left the same as the one selected, the server holds it either way.
    bool undone = !reached;
    if (reached && takenBack && !leftBindId.isEmpty()) {
        undone = leftBindId == accountBindId;
        if (!undone) {
            closed.reset();
            undone = co_await selectAgain(leftBindId, handedOut.isEmpty() ? leftSessionId : handedOut, generation);
        }
    }
    // What the failure raised says of the server: the selection may stand there (Unknown), or the
    // server holds what it held before it.
    const bool mayStand = !undone && generation == selectionGeneration;
    try {
        std::rethrow_exception(failure);
    } catch (const AppError &e) {
        if (mayStand)
            throw e.withDelivery(AppError::Delivery::Unknown);
        if (e.delivery() == AppError::Delivery::Unknown)
            throw e.withDelivery(AppError::Delivery::NotSent);
        throw;
    }
}

QCoro::Task<bool> AppUtil::pagesAgreeToLeave(CancelToken road)
{
    // The writes on their way end first (their pages show what became of them), then each page is
    // asked (a bill whose save is unsure is looked for, one being edited asks).
    if (!(co_await cutBy(road, waitForWrites())))
        co_return false;
    Navigator *nav = Navigator::instance();
    co_return !nav || co_await nav->askPagesToLeave();
}

// The switch back of a selection taken back (selectAgain), awaited to its answer: how it ended.
struct AppUtil::SwitchBackRun {
    CancelToken done; // cancelled as it ends
    SwitchBack outcome = SwitchBack::Void;
    QString why;
};

QCoro::Task<bool> AppUtil::selectAgain(QString accountBindId, QString leaving, quint64 generation)
{
    if (clientHttpUrl.isEmpty())
        co_return false;
    const auto run = std::make_shared<SwitchBackRun>();
    Tasks::detach(switchBack(run, accountBindId, leaving, generation));
    // Awaited as any request is; past that the selection says what it knows, and the switch back
    // goes on to its answer, which is told then (a paused server answers both selections once it
    // resumes, and the one answered last is the one the next start opens).
    QCoro::Task<void> answered = awaitEndOr(run->done, HttpUtil::timeouts().receiveMs);
    co_await std::move(answered);
    if (!run->done.isCancelled()) {
        switchBackRunning = run;
        co_return false;
    }
    co_return run->outcome == SwitchBack::Done;
}

QCoro::Task<void> AppUtil::switchBack(std::shared_ptr<SwitchBackRun> run, QString accountBindId, QString leaving, quint64 generation)
{
    // The tenant server holds the selection answered last: until this one is answered no other
    // selection nor renewal goes there.
    const SelectionRunning running;
    const auto stillCurrent = [generation] {
        if (generation != selectionGeneration)
            throw AppError::cancelled();
    };
    const QString url = clientHttpUrl;
    const QString name = HttpUtil::cookieManager().clientCookieName();
    const QString sessionId = clientSessionId;
    try {
        // Not cut by the user's stop: what is put back here is the account set she stays in.
        Row reply = co_await postAccountSelect(accountBindId, leaving, CancelToken(), kSwitchBackAwaitedMs);
        stillCurrent();
        co_await takeClientSession(std::move(reply), url, HttpCookieManager::clientJarCookieName(QUrl(url), name), stillCurrent,
                                   CancelToken());
        run->outcome = SwitchBack::Done;
    } catch (const AppError &e) {
        if (generation != selectionGeneration || e.isCancelled())
            run->outcome = SwitchBack::Void;
        else
            run->outcome = e.isRefusal() ? SwitchBack::Refused : SwitchBack::NoAnswer;
        run->why = MessageUtil::errorString(e);
    }
    // Not done, the session stays the one the pages had, its cookie as it was.
    if (run->outcome != SwitchBack::Done && generation == selectionGeneration && clientSessionId == sessionId && !sessionId.isEmpty())
        placeClientCookie(url, name, sessionId);
    if (switchBackRunning == run)
        switchBackRunning.reset();
    run->done.cancel();
}

bool AppUtil::switchBackOnItsWay() { return bool(switchBackRunning); }

QCoro::Task<std::pair<AppUtil::SwitchBack, QString>> AppUtil::switchBackAnswered()
{
    const std::shared_ptr<SwitchBackRun> run = switchBackRunning;
    if (!run)
        co_return std::make_pair(SwitchBack::Void, QString());
    co_await awaitEnd(run->done);
    co_return std::make_pair(run->outcome, run->why);
}

QCoro::Task<void> AppUtil::takeClientSession(Row reply, QString previousUrl, QString previousJarName,
                                             std::function<void()> stillCurrent, CancelToken token)
{
    const QString url = rowText(reply, "client_http_url");
    const QUrl server(url);
    const QString name = rowText(reply, "client_session_name");
    const QString sessionId = rowText(reply, "client_session_id");
    // Only the session cookie of the account set being left goes: another server on that host
    // (the tenant server itself, or a second account-set server) keeps its own.
    if (!previousUrl.isEmpty() && !HttpUtil::isSameIP(previousUrl, url))
        HttpUtil::deleteCookie(QUrl(previousUrl), previousJarName);
    HttpUtil::setClientSessionCookieName(name);
    placeClientCookie(url, name, sessionId);

    co_await clientHttpCheckSession(url, name, sessionId, token);
    stillCurrent();
    clientSessionId = sessionId;
    clientHttpUrl = url;
    stopSessionWatch();
    if (!clientSessionId.isEmpty())
        startSessionWatch(name);
}

QCoro::Task<bool> AppUtil::clientSessionLost(QString sentWith)
{
    if (clientHttpUrl.isEmpty())
        co_return false;
    if (clientSessionId != sentWith || g_renewal)
        co_return true;
    const QString name = sessionWatchCookieName.isEmpty() ? QString::fromLatin1(HttpUtil::clientSessionCookieName)
                                                          : sessionWatchCookieName;
    bool refused = false;
    try {
        co_await clientHttpCheckSession(clientHttpUrl, name, clientSessionId);
    } catch (const AppError &e) {
        refused = e.isRefusal();
    }
    co_return refused || clientSessionId != sentWith;
}

QCoro::Task<AppUtil::Renewal> AppUtil::renewClientSession(QString lostSessionId, QString forWhat)
{
    // A selection under way decides the session instead: the call goes on with its outcome.
    if (g_selection) {
        co_await awaitEnd(*g_selection);
        const bool renewed = !clientSessionId.isEmpty() && clientSessionId != lostSessionId;
        co_return renewed ? Renewal::Renewed : Renewal::Failed;
    }
    if (!clientSessionId.isEmpty() && clientSessionId != lostSessionId && !g_renewal)
        co_return Renewal::Renewed;
    if (const std::shared_ptr<Renewing> running = g_renewal) {
        if (!running->done.isCancelled())
            co_await qCoro(running->done.state(), &CancelTokenState::cancelled);
        co_return running->ended;
    }
    const QString bindId = accountBindInfo ? rowText(*accountBindInfo, "account_bind_id") : sessionAccountBindId();
    if (bindId.isEmpty() || clientHttpUrl.isEmpty())
        co_return Renewal::Failed;
    const auto renewal = std::make_shared<Renewing>();
    g_renewal = renewal;
    // A logout or another selection while this one waits decides the session instead; 停止等待
    // leaves the session lost, as it was.
    std::optional<StoppableWait> wait;
    const quint64 generation = selectionGeneration;
    const auto stillCurrent = [generation, &wait] {
        if (generation != selectionGeneration || (wait && wait->stoppedByUser()))
            throw AppError::cancelled();
    };
    const QString previousUrl = clientHttpUrl;
    const QString previousName = HttpUtil::cookieManager().clientCookieName();
    const QString previousJarName = HttpCookieManager::clientJarCookieName(QUrl(previousUrl), previousName);
    bool stopped = false;
    // The renewal's mask stands over the wait of the call that met the lost session: it keeps
    // saying what that call is doing (`forWhat`), so the user knows what the renewal holds up (a
    // 删除), and not what another page's wait begun since says.
    const auto renewing = [&forWhat](bool lost) {
        if (forWhat.isEmpty())
            return lost ? WaitText("账套会话已失效，正在重新连接账套…") : WaitText("正在重新连接账套…");
        return lost ? WaitText("%1：账套会话已失效，正在重新连接账套…", forWhat) : WaitText("%1：正在重新连接账套…", forWhat);
    };
    try {
        wait.emplace(WaitKind::ReadOrChoice(), renewing(true));
        Row reply;
        std::optional<AppError> refused;
        try {
            reply = co_await postAccountSelect(bindId, clientSessionId, wait->token());
        } catch (const AppError &e) {
            if (!e.isRefusal())
                throw;
            refused = e;
        }
        if (refused) {
            // The tenant server refused the selection: when it holds no login for us either (it
            // restarted, or we were logged out elsewhere), the user signs in again over the page
            // and the selection follows; the page and its edits stay as they are.
            wait.reset();
            if (renewal->loggingOut.isCancelled())
                throw *refused;
            if (!(co_await tenantLoginGone()))
                throw *refused;
            stillCurrent();
            // A logout begun while the user is asked closes the question: the call fails as it met
            // the lost session, whatever the dialog was doing.
            if (renewal->loggingOut.isCancelled())
                throw *refused;
            QCoro::Task<bool> asking = signInAgain(renewal->loggingOut);
            const bool signedIn = co_await std::move(asking);
            if (!signedIn || renewal->loggingOut.isCancelled())
                throw *refused;
            stillCurrent();
            wait.emplace(WaitKind::ReadOrChoice(), renewing(false));
            reply = co_await postAccountSelect(bindId, clientSessionId, wait->token());
        }
        stillCurrent();
        co_await takeClientSession(std::move(reply), previousUrl, previousJarName, stillCurrent, wait->token());
        renewal->ended = Renewal::Renewed;
    } catch (...) {
        // The call that met the lost session fails as it did.
        stopped = wait && wait->stoppedByUser();
    }
    if (stopped && generation == selectionGeneration) {
        // The session stays the lost one, its cookie as it was: the next call meets it anew.
        renewal->ended = Renewal::Stopped;
        if (!lostSessionId.isEmpty() && clientSessionId == lostSessionId)
            placeClientCookie(previousUrl, previousName, lostSessionId);
    }
    wait.reset();
    g_renewal.reset();
    renewal->done.cancel();
    co_return renewal->ended;
}

QCoro::Task<bool> AppUtil::signInAgain(CancelToken until)
{
    Dialogs *dialogs = Dialogs::instance();
    if (!dialogs)
        co_return false;
    // The user signed in now, by their own code (else the code the last sign-in typed, which a
    // trial sign-in leaves as it was): the page and the account set keep that user's record,
    // rights and maker, so no other user signs in here.
    QString userCode = saasUserInfo ? rowText(*saasUserInfo, "code").trimmed() : QString();
    if (userCode.isEmpty())
        userCode = jsonText(LocalStore::instance().value(QString::fromLatin1(SessionUtil::lastUserCodeKey))).trimmed();
    if (userCode.isEmpty())
        co_return false;
    QString bindId;
    try {
        if (const std::optional<Session> stored = SessionUtil::getStoredSession())
            bindId = stored->accountBindId;
    } catch (const AppError &) {
    }
    if (bindId.isEmpty() && accountBindInfo)
        bindId = rowText(*accountBindInfo, "account_bind_id");
    // Whatever code a dialog hands back, the sign-in is that user's.
    SignInAction signIn = [bindId, userCode](QString, QString password) { return signInWith(userCode, password, bindId); };
    co_return co_await dialogs->showSignInDialog(userCode,
                                                 QStringLiteral("登录已失效，请重新登录。登录后可继续当前的操作。\n"
                                                                "要以其他账号登录，请取消后退出登录。"),
                                                 std::move(signIn), std::move(until));
}

QCoro::Task<Row> AppUtil::clientHttpCheckSession(QString url, QString name, QString sessionId, std::optional<CancelToken> token)
{
    ApiPostArgs args;
    args.cancelToken = std::move(token);
    args.autoApiPrefix = false;
    args.options.headers.append({QByteArrayLiteral("cookie"), (name + QLatin1Char('=') + sessionId).toUtf8()});
    co_return co_await HttpUtil::apiPost(HttpUtil::fullHttpUrl(QStringLiteral("corvane/session.check"), url),
                                         std::move(args));
}

QCoro::Task<std::optional<Row>> AppUtil::getAccountBindInfo(std::optional<CancelToken> token)
{
    const QString bindId = sessionAccountBindId();
    if (bindId.isEmpty()) {
        accountBindInfo.reset();
        co_return std::nullopt;
    }
    ApiPostArgs args = withBody(idBody("id", bindId));
    args.cancelToken = std::move(token);
    Row data = co_await HttpUtil::apiPost(QStringLiteral("account_bind.get"), std::move(args));
    if (!data.is_object())
        throw AppError::text(HttpUtil::badReplyText());
    accountBindInfo = std::move(data);
    // A copy: GCC 12 moves from a named static in co_return, which would empty the state.
    std::optional<Row> result = accountBindInfo;
    co_return result;
}

QCoro::Task<std::optional<Row>> AppUtil::getUserInfo(bool reload, std::optional<CancelToken> token)
{
    if (saasUserInfo && !reload) {
        std::optional<Row> cached = saasUserInfo;
        co_return cached;
    }
    if (sessionAccountBindId().isEmpty() || !accountBindInfo) {
        saasUserInfo.reset();
        co_return std::nullopt;
    }
    const quint64 generation = selectionGeneration;
    ApiPostArgs args;
    args.cancelToken = std::move(token);
    Row data = co_await HttpUtil::apiPost(QStringLiteral("saas_userinfo.get"), std::move(args));
    if (generation != selectionGeneration)
        throw AppError::cancelled();
    if (!data.is_object())
        throw AppError::text(HttpUtil::badReplyText());
    saasUserInfo = std::move(data);
    std::optional<Row> result = saasUserInfo;
    co_return result;
}

namespace {

// The read of the user record on its way that every page without one joins: pages opened together
// after signing in wait for one read, not one each.
std::optional<QCoro::Task<void>> &sharedUserRead()
{
    static std::optional<QCoro::Task<void>> running;
    return running;
}

QCoro::Task<void> readUserRecord()
{
    QCoro::Task<std::optional<Row>> reading = AppUtil::getClientUserInfo(true);
    co_await std::move(reading);
}

} // namespace

QCoro::Task<std::optional<Row>> AppUtil::getClientUserInfo(bool reload, std::optional<CancelToken> token)
{
    if (clientUserInfo && !reload) {
        std::optional<Row> cached = clientUserInfo;
        co_return cached;
    }
    if (!reload) {
        // Awaited as it is (not moved from): each waiter waits for the one read.
        std::optional<QCoro::Task<void>> &running = sharedUserRead();
        if (!running || running->isReady())
            running.emplace(readUserRecord());
        co_await *running;
        std::optional<Row> read = clientUserInfo;
        co_return read;
    }
    // A switch or a logout while this waits makes the reply another account set's: it must not
    // become the user record of the one selected now.
    const quint64 generation = selectionGeneration;
    const std::optional<Row> user = co_await getUserInfo(false, token);
    if (generation != selectionGeneration)
        throw AppError::cancelled();
    if (!user)
        co_return std::nullopt;
    ApiPostArgs args = withBody(idBody("id", rowText(*user, "bind_user_id")));
    args.cancelToken = std::move(token);
    Row data = co_await HttpUtil::apiClientPost(QStringLiteral("user.get"), std::move(args));
    if (generation != selectionGeneration)
        throw AppError::cancelled();
    if (data.is_object()) {
        if (ClientConfig::customerAbbrevAsName) {
            const QString abbrev = rowText(data, "default_customer_abbrev");
            if (!abbrev.isEmpty())
                data["default_customer_name"] = toStd(abbrev);
        }
        clientUserInfo = std::move(data);
    } else {
        clientUserInfo.reset();
    }
    std::optional<Row> result = clientUserInfo;
    co_return result;
}

// ---------------------------------------------------------------- session watch

void AppUtil::startSessionWatch(const QString &cookieName)
{
    stopSessionWatch();
    sessionWatchCookieName = cookieName;
    auto *timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(sessionCheckPeriodMs);
    const quint64 generation = sessionWatchGeneration;
    QObject::connect(timer, &QTimer::timeout, timer, [generation] { sessionWatchTick(generation); });
    checkSessionTimer = timer;
    timer->start();
}

void AppUtil::stopSessionWatch()
{
    // A new generation makes the reply of a check still on its way count for nothing.
    ++sessionWatchGeneration;
    sessionCheckInFlight = false;
    if (QTimer *t = checkSessionTimer.data()) {
        t->stop();
        t->deleteLater();
    }
    checkSessionTimer = nullptr;
}

QCoro::Task<void> AppUtil::sessionWatchTick(quint64 generation)
{
    if (generation != sessionWatchGeneration || sessionCheckInFlight || exitCountdownTimer)
        co_return;
    sessionCheckInFlight = true;
    Row data;
    bool ok = false;
    try {
        // The cookie goes under its plain name: the jar's "__PORT__" prefix is only how the jar
        // tells two servers of one host apart, no server knows that name.
        data = co_await clientHttpCheckSession(clientHttpUrl, sessionWatchCookieName, clientSessionId);
        ok = true;
    } catch (...) {
        // A failed check changes nothing; the next tick asks again.
    }
    if (generation != sessionWatchGeneration)
        co_return;
    sessionCheckInFlight = false;
    if (!ok)
        co_return;
    // Only a whole number of seconds ends the session; any other value ("soon", false, 2.5,
    // -1) is a reply that makes no sense, which changes nothing like any failed check.
    const std::optional<int> seconds = exitTimeoutSeconds(data);
    if (!seconds)
        co_return;
    stopSessionWatch();
    startExitCountdown(*seconds);
}

std::optional<int> AppUtil::exitTimeoutSeconds(const Row &checkData)
{
    const Row &v = rowValue(checkData, "exit_timeout");
    double d = 0;
    if (v.is_number_unsigned())
        d = v.get<quint64>() > quint64(maxExitTimeoutSeconds) ? maxExitTimeoutSeconds : double(v.get<quint64>());
    else if (v.is_number_integer())
        d = double(v.get<qint64>());
    else if (v.is_number_float())
        d = v.get<double>();
    else
        return std::nullopt;
    if (!std::isfinite(d) || d < 0 || std::floor(d) != d)
        return std::nullopt;
    return int(std::min<double>(d, maxExitTimeoutSeconds));
}

void AppUtil::startExitCountdown(int seconds)
{
    if (exitCountdownTimer)
        return;
    auto *timer = new QTimer(QCoreApplication::instance());
    const int period = std::max(1, exitCountdownPeriodMs);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    // The count is read off the clock, never off the ticks: a tick comes late while the program
    // is busy (a save, a busy computer), and counted ticks then made the countdown slower than
    // the server's, and its toast wrong. Tick k of a punctual countdown shows N - k + 1 and the
    // logout starts with the toast at tick N; a late tick shows what the clock says then, and
    // the next one is set to the next whole period on the clock.
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, seconds, period] {
        const qint64 elapsed = clock->elapsed();
        const qint64 ticks = std::max<qint64>(1, (elapsed + period / 2) / period);
        const qint64 left = seconds - ticks;
        const qint64 shown = left > 0 ? left + 1 : std::min(seconds, 1);
        MessageUtil::showToast(QStringLiteral("账号在其他设备登录，%1秒后退出").arg(shown));
        if (left > 0) {
            timer->start(int(std::max<qint64>(1, (ticks + 1) * period - elapsed)));
            return;
        }
        // The watch was stopped when the countdown began: a failed "logout" must not leave the
        // user in a session that nothing watches any more.
        doLogout(true);
    });
    exitCountdownTimer = timer;
    timer->start(period);
}

void AppUtil::stopExitCountdown()
{
    if (QTimer *t = exitCountdownTimer.data()) {
        t->stop();
        t->deleteLater();
    }
    exitCountdownTimer = nullptr;
}

// ---------------------------------------------------------------- logout

namespace {

// The logout under way, and how many logouts ended the session so far. The user's and the
// countdown's may meet: the later one waits for the earlier, and has nothing left to do once that
// one ended the session (run as well, it would post a second "logout" and replace the sign-in page
// that names what the pages lost).
struct LogoutState {
    CancelToken done; // cancelled as it ends
    // The server ended the session while the user's own logout waited for the pages to show what
    // became of the writes: it waits for the writes alone from then on, and ends the session as
    // a forced one does.
    CancelToken forced;
    bool waitingUntilTold = false;
};
std::shared_ptr<LogoutState> g_logout;
quint64 g_sessionsEnded = 0;

// What became of each write that was on its way, as the sign-in page names it: the server did
// it, or said no, or may have done it (what the user must look at before doing it again).
QStringList endingLines(const QList<PendingWrites::Ending> &endings)
{
    using Kind = PendingWrites::Ending::Kind;
    QStringList lines;
    for (const PendingWrites::Ending &e : endings) {
        // The verb and what it wrote to ("删除单据（DF0002）"): the page that showed it went.
        const QString which = e.named();
        if (!e.outcome.isEmpty()) {
            lines << which + QStringLiteral("：") + e.outcome;
            continue;
        }
        switch (e.kind) {
        case Kind::Done:
            lines << which + QStringLiteral("：服务器已完成");
            break;
        case Kind::Refused:
            if (e.why.isEmpty())
                lines << which + QStringLiteral("：服务器没有执行");
            else
                lines << which + QStringLiteral("：服务器没有执行，原因：") + e.why;
            break;
        case Kind::NoAnswer:
            lines << which
                    + QStringLiteral("：已发给服务器，但没有收到它的回应，可能已完成，也可能没有：请重新登录后查看，不要直接重做");
            break;
        case Kind::NotDoneWhenRead:
            // What the read showed, no more: a slow server may still carry it out.
            lines << which
                    + QStringLiteral("：已发给服务器，但没有收到它的回应；之后向服务器查询时还没有执行，但请求也可能稍后才到达服务器："
                                     "请重新登录后查看，不要直接重做");
            break;
        case Kind::NotSent:
            lines << which + QStringLiteral("：没有发到服务器，没有执行");
            break;
        case Kind::NotResent:
            lines << which + QStringLiteral("：账套会话已失效，服务器没有执行；正在退出登录，没有再次发送");
            break;
        }
    }
    return lines;
}

// A renewal under way is void once a logout begins (see Renewal::loggingOut).
void endRenewalsQuestion()
{
    if (g_renewal)
        g_renewal->loggingOut.cancel();
}

struct LogoutRunning {
    std::shared_ptr<LogoutState> state = std::make_shared<LogoutState>();
    LogoutRunning() { g_logout = state; }
    ~LogoutRunning()
    {
        if (g_logout == state)
            g_logout.reset();
        state->done.cancel();
    }
    LogoutRunning(const LogoutRunning &) = delete;
    LogoutRunning &operator=(const LogoutRunning &) = delete;
};

} // namespace

QCoro::Task<void> AppUtil::doLogout(bool force)
{
    const quint64 endedBefore = g_sessionsEnded;
    while (const std::shared_ptr<LogoutState> running = g_logout) {
        // The user's own logout waits for the pages to show what became of the writes, and a
        // dialog may stay open for good with nobody there: told that the server ended the
        // session, it waits for the writes alone, each within its own bound.
        if (force && running->waitingUntilTold)
            running->forced.cancel();
        co_await awaitEnd(running->done);
    }
    if (g_sessionsEnded != endedBefore)
        co_return;
    const LogoutRunning running;
    // From here until the pages have gone no save begins nor goes on (one pressed is refused at
    // once, one whose question is answered now goes no further, and each says so), and no write
    // starts (refused before anything goes out). The writes on their way end first, each bounded
    // by its own wait: cut, nobody could tell whether the server stored them; only their own
    // 停止等待 cuts them. A question a save asks (a payment left open, the look's) is no write:
    // the logout does not wait for its answer, the pages go and the sign-in page names the bill.
    // The user's own logout waits until the pages showed what became of the writes; one the server
    // forced waits for the writes alone (nobody may be there to answer a dialog), and the sign-in
    // page names what became of them. The ends are noted from the start: the server may end the
    // session while the user's own logout waits.
    const PendingWrites::Watch ends;
    const PendingWrites::NoNewSaves noSaves(QStringLiteral("正在退出登录，这次没有发给服务器。"));
    const PendingWrites::Closed closed(QStringLiteral("正在退出登录，这次没有发给服务器。"));
    // A renewal of the account-set session asking the user to sign in again (a read back met the
    // lost session before this began) would hold the logout behind its dialog, which nobody may
    // answer: it ends, and its call fails as it met the lost session.
    endRenewalsQuestion();
    running.state->waitingUntilTold = !force;
    const Navigator::WritesWaited waited = co_await waitForWritesBeforeLogout(force, running.state->forced);
    running.state->waitingUntilTold = false;
    if (waited == Navigator::WritesWaited::Gone)
        co_return;
    // The user stopped waiting for the writes: the logout goes on, and should it end the session,
    // the sign-in page says what is still not known and where to look once she is signed in again.
    const bool stoppedWaiting = waited == Navigator::WritesWaited::Stopped;
    force = force || running.state->forced.isCancelled();
    bool done = false;
    bool stopped = false;
    bool mayHaveArrived = false;
    std::exception_ptr failure;
    {
        // A silent server is said, and may be left (停止等待) as a save's wait may: the stop cuts the
        // request and the user stays signed in, as a choice's stop puts back what it changed.
        const StoppableWait wait(WaitKind::ReadOrChoice(), WaitText("正在退出登录…"));
        try {
            QCoro::Task<void> request = postLogout(clientSessionId, wait.token());
            co_await std::move(request);
            done = true;
        } catch (const AppError &e) {
            mayHaveArrived = e.delivery() == AppError::Delivery::Unknown;
            failure = std::current_exception();
        } catch (...) {
            failure = std::current_exception();
        }
        stopped = wait.stoppedByUser();
    }
    // A write ended the account or the account set in use, before this began or meanwhile: there is
    // nothing left to stay signed in to, whatever became of the request, and its failure is no word.
    const std::optional<QString> endedBy = g_endedBy;
    // Stopped, the user's own logout is not known to be done: the user stays signed in here and is
    // told what may have happened (a logout the server did take shows at the next call, which
    // asks to sign in again). A forced one goes on: the server ended the session.
    if (!endedBy) {
        if (!done && stopped && !force)
            DialogUtil::showTextDialog(mayHaveArrived ? QStringLiteral("退出登录可能已完成：退出请求已发给服务器，但已停止等待它的回应。\n"
                                                                       "本程序仍在登录状态；如果服务器已退出登录，之后的操作会要求重新登录。")
                                                      : QStringLiteral("没有退出登录：已停止等待服务器的回应，现在仍是登录状态。"));
        else if (!done && !stopped)
            MessageUtil::showErrorMessage(failure);
    }
    if (!done && !force && !endedBy) {
        // The user stays signed in, on the pages: what the teller left to the sign-in page is
        // said over the window instead, once.
        for (const QString &word : ends.overWindow())
            DialogUtil::sayByItself(word);
        co_return;
    }
    // The server ended the session, or the write that ended the account did: the sign-in page says
    // why, and what the pages going now lose, as nobody asked them.
    QStringList reason;
    if (endedBy)
        reason << *endedBy;
    if (force)
        reason << QStringLiteral("账号在其他设备登录，已退出登录。");
    if (const Navigator *nav = Navigator::instance(); nav && (force || endedBy))
        reason << lostWithThePages(*nav);
    // A forced one names every write that was on its way (the pages went with the dialogs that
    // told them); otherwise the pages stood until they had said what became of their writes, and
    // a write whose page went before it ended had its word left here by the logout. Where the user
    // stopped waiting, a write whose outcome is known and not said yet is named as it stands, and
    // one still on its way as not known, with where to look.
    QList<PendingWrites::Ending> named;
    for (const PendingWrites::Ending &e : ends.endings())
        if (force || e.untold)
            named << e;
    if (stoppedWaiting && !force)
        named << PendingWrites::instance().unsaidEndings();
    QStringList doing = endingLines(named);
    if (stoppedWaiting)
        for (const PendingWrites::Ending &e : PendingWrites::instance().onItsWay())
            doing << e.notKnownLine(true, QStringLiteral("重新登录后"));
    if (!doing.isEmpty())
        reason << QStringLiteral("退出登录前正在进行的操作：") << doing;
    // A write known but not said yet is said here, as it stood; its page goes now.
    if (force || stoppedWaiting)
        ends.namedOnSignIn();
    Row loginArgs = Row::object();
    if (!reason.isEmpty())
        loginArgs["reason"] = toStd(reason.join(QLatin1Char('\n')));
    ++g_sessionsEnded;
    g_endedBy.reset();
    stopSessionWatch();
    stopExitCountdown();
    ++selectionGeneration; // a selection still on its way must not log back in
    // The session's reads end with it, and their masks with them: the sign-in page takes keys at
    // once. (Its writes go on to their answer.)
    HttpUtil::endSessionRequests();
    SessionUtil::clearStoredSession();
    clearData();
    // What the session's last toast said (the countdown's "…1秒后退出", a write's wait) does not
    // stand over the sign-in page's fields.
    MessageUtil::hideToast();
    if (Navigator *nav = Navigator::instance()) {
        nav->sessionEnded();
        nav->replaceAll(QStringLiteral("/login"), loginArgs);
    }
}

void AppUtil::sessionEndedBy(QString why)
{
    if (!g_endedBy)
        g_endedBy = std::move(why);
    // Whatever comes next (the logout's request lost, the window closed meanwhile), the next start
    // does not open an account or a set that no longer is.
    Tasks::detach(SessionUtil::clearStoredSession());
    // The window's close waits and asks the pages: it closes with the session, or, should a page
    // keep the window, the session ends then (logoutIfEnded).
    if (PendingWrites::instance().closing())
        return;
    Tasks::detach(doLogout());
}

void AppUtil::logoutIfEnded()
{
    if (g_endedBy)
        Tasks::detach(doLogout());
}

std::optional<QString> AppUtil::sessionEndedWhy() { return g_endedBy; }

void AppUtil::forgetSessionEnd() { g_endedBy.reset(); }

QStringList AppUtil::lostWithThePages(const Navigator &nav)
{
    QStringList lost;
    // A line may say that its save may have arrived: the header claims no more than every line
    // does.
    if (const QStringList unsaved = nav.unsavedWork(); !unsaved.isEmpty())
        lost << QStringLiteral("以下内容没有保存，或不能确定是否已保存：") << unsaved;
    // What a lost save made, found while its page still held it as new: the user must not type it
    // again.
    if (const QStringList saved = nav.savedWork(); !saved.isEmpty())
        lost << QStringLiteral("以下内容已保存在服务器上，不要重新录入：") << saved;
    return lost;
}

namespace {

// Without pages there is no page to cut nor one to show the outcome on.
Navigator *navigatorToWaitOn(bool forced)
{
    Navigator *nav = Navigator::instance();
    const PendingWrites &writes = PendingWrites::instance();
    return !nav || (!writes.any() && (forced || !writes.unsaid())) ? nullptr : nav;
}

Navigator::WritesWait howToWait(bool forced) { return forced ? Navigator::WritesWait::WritesAlone : Navigator::WritesWait::UntilTold; }

} // namespace

QCoro::Task<bool> AppUtil::waitForWrites(bool forced, CancelToken aloneFrom)
{
    Navigator *nav = navigatorToWaitOn(forced);
    if (!nav)
        co_return true;
    co_return co_await nav->waitForWrites(howToWait(forced), std::move(aloneFrom));
}

QCoro::Task<Navigator::WritesWaited> AppUtil::waitForWritesBeforeLogout(bool forced, CancelToken aloneFrom)
{
    Navigator *nav = navigatorToWaitOn(forced);
    if (!nav)
        co_return Navigator::WritesWaited::Ended;
    co_return co_await nav->waitForWritesBeforeLogout(howToWait(forced), std::move(aloneFrom));
}

QCoro::Task<void> AppUtil::logout()
{
    const bool confirmed = co_await DialogUtil::showConfirmDialog(QStringLiteral("您确定要退出登录吗？"));
    if (!confirmed)
        co_return;
    // The user's own logout is a way off every page: each is asked as the window's close asks it
    // (a bill whose save is unsure is looked for, one being edited asks), and any one may stay.
    if (Navigator *nav = Navigator::instance()) {
        if (!(co_await nav->askPagesToLeave()))
            co_return;
    }
    co_await doLogout();
}

// ---------------------------------------------------------------- interface

Row AppUtil::currentUiData()
{
    const Row bind = accountBindInfo.value_or(Row::object());
    const Row &screens = rowValue(bind, "custom_mobile_ui");
    QString key = clientUserInfo ? rowText(*clientUserInfo, "custom_ui_id") : QString();
    if (key.isEmpty())
        key = QStringLiteral("default");
    const Row &entry = rowValue(screens, toStd(key));
    return entry.is_object() ? entry : Row::object();
}

int AppUtil::currentUiType() { return static_cast<int>(rowInt(currentUiData(), "uitype")); }

bool AppUtil::isReportUI()
{
    const Row bind = accountBindInfo.value_or(Row::object());
    const Row &list = rowValue(bind, "mobile_ui_list");
    return list.is_array() && list.size() == 1 && rowText(list[0], "id") == QLatin1String("report");
}

Row AppUtil::checkItemIds(const QStringList &ids, const Row &items)
{
    Row kept = Row::array();
    if (!items.is_array())
        return kept;
    for (const Row &item : items) {
        const Row &id = rowValue(item, "id");
        if (id.is_null() || !ids.contains(jsonText(id)))
            continue;
        Row copy = item;
        if (rowHas(item, "children") && !rowValue(item, "children").is_null()) {
            Row children = checkItemIds(ids, rowValue(item, "children"));
            if (children.empty())
                continue;
            copy["children"] = std::move(children);
        }
        kept.push_back(std::move(copy));
    }
    return kept;
}

// ---------------------------------------------------------------- WeChat

QCoro::Task<void> AppUtil::openQyWxService()
{
    co_await WechatUtil::wxBridge().openCustomerServiceChat(qyWxCorpId, qyWxServiceUrl);
}

QCoro::Task<std::optional<Row>> AppUtil::getWxUserInfo(QString openId)
{
    const Util::ReadWait reading = Util::readWait("正在读取微信用户信息…");
    auto read = [args = withBody(idBody("open_id", openId))](const WaitSteps &steps) {
        ApiPostArgs cut = args;
        cut.cancelToken = steps.life.token();
        return HttpUtil::apiPost(QStringLiteral("wechat_userinfo.get"), std::move(cut));
    };
    co_return co_await Util::execChoice(reading, std::move(read));
}
