// Account selection, the 5-second session watch, the countdown after a login elsewhere and
// logout, against the sandbox.
#include "shell_fixture.h"

#include "common/recording_navigator.h"
#include "common/window_mask.h"
#include "utils/http/app_error.h"
#include "utils/http/http_cookie_manager.h"
#include "utils/session/store.h"

using namespace shelltest;
using sandbox::Fault;
using sandbox::Server;

namespace {

Fault errorFault(const std::string &text, int times = -1)
{
    Fault f;
    f.errcode = 1;
    f.errmsg = text;
    f.times = times;
    return f;
}

Fault dataFault(const Row &data, int times = -1, int delayMs = 0)
{
    Fault f;
    f.errcode = 0;
    f.data = data;
    f.times = times;
    f.delayMs = delayMs;
    return f;
}

QStringList countdownToasts(const QStringList &toasts)
{
    QStringList out;
    for (const QString &t : toasts)
        if (t.startsWith(QStringLiteral("账号在其他设备登录")))
            out << t;
    return out;
}

std::vector<QString> jarNames(const QString &url)
{
    std::vector<QString> names;
    for (const auto &c : HttpUtil::cookieManager().jar()->cookiesForUrl(QUrl(url)))
        if (c.name().contains("corvanesession"))
            names.push_back(QString::fromLatin1(c.name()));
    return names;
}

} // namespace

class SessionWatchTest : public ShellTest
{
protected:
    RecordingNavigator nav;
    RecordingUi recUi;
};

TEST_F(SessionWatchTest, SelectionStoresThePortPrefixedCookieAndStartsTheWatch)
{
    selectFirst();
    const QUrl client(clientUrl());
    const QString jarName = QStringLiteral("__%1__corvanesession").arg(client.port());
    EXPECT_EQ(jarNames(clientUrl()), std::vector<QString>{jarName});
    EXPECT_EQ(rowText(*AppUtil::accountBindInfo, "account_code"), QStringLiteral("LY000001"));
    EXPECT_EQ(rowText(*AppUtil::saasUserInfo, "bind_user_id"), QStringLiteral("1"));
    EXPECT_TRUE(AppUtil::isSessionWatchRunning());
    EXPECT_EQ(AppUtil::checkSessionTimer->interval(), 5000);
}

TEST_F(SessionWatchTest, WatchTicksSendThePlainCookieName)
{
    AppUtil::sessionCheckPeriodMs = 60;
    selectFirst();
    const std::string expected = "corvanesession=" + AppUtil::clientSessionId.toStdString();
    sandbox().clearRequests();
    ASSERT_TRUE(waitUntil([&] { return sandbox().requests("session.check").size() >= 2; }));
    for (const auto &r : sandbox().requests("session.check")) {
        EXPECT_EQ(r.server, Server::Client);
        EXPECT_EQ(r.header("cookie"), expected);
    }

    // Without the cookie in the jar the watch's own header goes out: under the plain name too.
    HttpUtil::cookieManager().jar()->clear();
    sandbox().clearRequests();
    ASSERT_TRUE(waitUntil([&] { return sandbox().requests("session.check").size() >= 2; }));
    for (const auto &r : sandbox().requests("session.check"))
        EXPECT_EQ(r.header("cookie"), expected);
    EXPECT_TRUE(countdownToasts(recUi.overlay.toasts()).isEmpty());
}

TEST_F(SessionWatchTest, SelectionWithoutSessionIdStartsNoWatch)
{
    loginAndStore();
    Row selected = Row::object();
    selected["client_http_url"] = toStd(clientUrl());
    selected["client_session_name"] = "corvanesession";
    selected["client_session_id"] = "";
    sandbox().setFault(Server::Tenant, "account.select", dataFault(selected));
    sandbox().setFault(Server::Client, "session.check", dataFault(Row::object()));
    testsupport::runTask(AppUtil::selectAccount(QStringLiteral("1")));
    EXPECT_FALSE(AppUtil::isSessionWatchRunning());
    EXPECT_EQ(AppUtil::clientHttpUrl, clientUrl());
}

TEST_F(SessionWatchTest, ExitTimeoutCountsDownAndLogsOut)
{
    AppUtil::sessionCheckPeriodMs = 50;
    AppUtil::exitCountdownPeriodMs = 120;
    selectFirst();
    const std::string sid = AppUtil::clientSessionId.toStdString();
    AppUtil::appIds = QStringList{QStringLiteral("app_goods")};
    sandbox().setExitTimeout(3);
    ASSERT_TRUE(waitUntil([&] { return AppUtil::isExitCountdownRunning(); }));
    EXPECT_FALSE(AppUtil::isSessionWatchRunning());
    ASSERT_TRUE(waitUntil([&] { return !nav.calls().empty(); }));

    EXPECT_EQ(countdownToasts(recUi.overlay.toasts()),
              (QStringList{"账号在其他设备登录，3秒后退出", "账号在其他设备登录，2秒后退出", "账号在其他设备登录，1秒后退出"}));
    const auto logout = sandbox().requests("logout");
    ASSERT_EQ(logout.size(), 1u);
    EXPECT_EQ(logout.front().jsonBody().dump(), R"({"client_session_id":")" + sid + R"("})");
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls().front().kind, QStringLiteral("pushAndRemoveUntil"));
    EXPECT_EQ(nav.calls().front().route, QStringLiteral("/login"));
    EXPECT_EQ(nav.calls().front().untilRoute, QString());
    EXPECT_FALSE(SessionUtil::getStoredSession().has_value());
    EXPECT_TRUE(AppUtil::clientSessionId.isEmpty());
    EXPECT_FALSE(AppUtil::accountBindInfo.has_value());
    EXPECT_TRUE(AppUtil::appIds.isEmpty());
    EXPECT_FALSE(AppUtil::isExitCountdownRunning());
}

TEST_F(SessionWatchTest, ZeroExitTimeoutShowsOneToastAndLogsOut)
{
    AppUtil::sessionCheckPeriodMs = 50;
    AppUtil::exitCountdownPeriodMs = 100;
    selectFirst();
    sandbox().setExitTimeout(0);
    ASSERT_TRUE(waitUntil([&] { return !nav.calls().empty(); }));
    EXPECT_EQ(countdownToasts(recUi.overlay.toasts()), QStringList{"账号在其他设备登录，0秒后退出"});
    EXPECT_EQ(nav.calls().front().route, QStringLiteral("/login"));
}

TEST_F(SessionWatchTest, SlowChecksDoNotOverlapAndStartOneCountdown)
{
    // Each check takes 6 periods; before the fix every period sent another one and each reply
    // started its own countdown.
    AppUtil::sessionCheckPeriodMs = 50;
    AppUtil::exitCountdownPeriodMs = 100;
    selectFirst();
    Row exit = Row::object();
    exit["exit_timeout"] = 2;
    sandbox().clearRequests();
    sandbox().setFault(Server::Client, "session.check", dataFault(exit, -1, 300));
    ASSERT_TRUE(waitUntil([&] { return !nav.calls().empty(); }));
    testsupport::spin(300);
    EXPECT_EQ(sandbox().requests("session.check").size(), 1u);
    EXPECT_EQ(countdownToasts(recUi.overlay.toasts()),
              (QStringList{"账号在其他设备登录，2秒后退出", "账号在其他设备登录，1秒后退出"}));
    EXPECT_EQ(sandbox().requests("logout").size(), 1u);
    EXPECT_EQ(nav.calls().size(), 1u);
}

TEST_F(SessionWatchTest, FailedChecksChangeNothing)
{
    AppUtil::sessionCheckPeriodMs = 40;
    selectFirst();
    sandbox().clearRequests();
    sandbox().setFault(Server::Client, "session.check", errorFault("会话检查失败"));
    ASSERT_TRUE(waitUntil([&] { return sandbox().requests("session.check").size() >= 3; }));
    EXPECT_TRUE(AppUtil::isSessionWatchRunning());
    EXPECT_TRUE(recUi.overlay.toasts().isEmpty());
    EXPECT_TRUE(nav.calls().empty());
}

TEST_F(SessionWatchTest, HostileCheckRepliesChangeNothing)
{
    // The watch runs with no user action: a reply nested tens of thousands deep once crashed
    // the program here.
    AppUtil::sessionCheckPeriodMs = 40;
    selectFirst();
    Fault deep;
    deep.rawBody = R"({"errcode": 1, "errmsg": )" + sandbox::deeplyNested(60000) + "}";
    sandbox().clearRequests();
    sandbox().setFault(Server::Client, "session.check", deep);
    ASSERT_TRUE(waitUntil([&] { return sandbox().requests("session.check").size() >= 3; }));
    EXPECT_TRUE(AppUtil::isSessionWatchRunning());
    EXPECT_FALSE(AppUtil::isExitCountdownRunning());
    EXPECT_TRUE(recUi.overlay.toasts().isEmpty());
    EXPECT_TRUE(nav.calls().empty());
}

TEST_F(SessionWatchTest, ForcedLogoutDropsTheLocalSessionEvenWhenLogoutFails)
{
    AppUtil::sessionCheckPeriodMs = 50;
    AppUtil::exitCountdownPeriodMs = 80;
    selectFirst();
    sandbox().setFault(Server::Tenant, "logout", errorFault("退出失败"));
    sandbox().setExitTimeout(1);
    ASSERT_TRUE(waitUntil([&] { return !nav.calls().empty(); }));
    EXPECT_EQ(sandbox().requests("logout").size(), 1u);
    EXPECT_TRUE(recUi.overlay.toasts().contains(QStringLiteral("退出失败")));
    EXPECT_EQ(nav.calls().front().route, QStringLiteral("/login"));
    EXPECT_FALSE(SessionUtil::getStoredSession().has_value());
    EXPECT_TRUE(AppUtil::clientSessionId.isEmpty());
    EXPECT_FALSE(AppUtil::isSessionWatchRunning());
    EXPECT_FALSE(AppUtil::isExitCountdownRunning());
}

TEST_F(SessionWatchTest, UserLogoutAsksAndStaysLoggedInWhenLogoutFails)
{
    selectFirst();
    const QString sid = AppUtil::clientSessionId;

    // Declined: nothing is sent.
    recUi.dialogs.script(DialogAnswer::cancel());
    testsupport::runTask(AppUtil::logout());
    ASSERT_EQ(recUi.dialogs.calls().size(), 1u);
    EXPECT_EQ(recUi.dialogs.calls().front().kind, QStringLiteral("confirm"));
    EXPECT_EQ(recUi.dialogs.calls().front().text, QStringLiteral("您确定要退出登录吗？"));
    EXPECT_TRUE(sandbox().requests("logout").empty());

    // Confirmed but refused by the server: still logged in, still watched.
    sandbox().setFault(Server::Tenant, "logout", errorFault("退出失败", 1));
    recUi.dialogs.script(DialogAnswer::okay());
    testsupport::runTask(AppUtil::logout());
    EXPECT_EQ(recUi.overlay.toasts(), QStringList{QStringLiteral("退出失败")});
    EXPECT_TRUE(nav.calls().empty());
    EXPECT_TRUE(SessionUtil::getStoredSession().has_value());
    EXPECT_EQ(AppUtil::clientSessionId, sid);
    EXPECT_TRUE(AppUtil::isSessionWatchRunning());

    // Confirmed and accepted.
    recUi.dialogs.script(DialogAnswer::okay());
    testsupport::runTask(AppUtil::logout());
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls().front().route, QStringLiteral("/login"));
    EXPECT_FALSE(SessionUtil::getStoredSession().has_value());
    EXPECT_FALSE(AppUtil::isSessionWatchRunning());
    EXPECT_EQ(sandbox().requests("logout").back().jsonBody().dump(),
              R"({"client_session_id":")" + sid.toStdString() + R"("})");
    // The loading indicator was shown and removed around each request.
    EXPECT_FALSE(recUi.overlay.isLoadingVisible());
}

// The user's own logout while the tenant server is silent (stopped, not gone): the wait says what
// it waits for and, after the same silence as a save's, offers 停止等待. Stopped, the user is told
// that the logout went out and may have been done, and stays signed in here, watched; left to
// wait, the late answer logs out.
TEST_F(SessionWatchTest, ALogoutTheServerIsSilentOnSaysWhatItWaitsForAndMayBeStopped)
{
    testsupport::setWriteSilence(200);
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stopped" : "the answer comes late");
        selectFirst();
        const QString sid = AppUtil::clientSessionId;
        sandbox::Fault silent;
        silent.hold = true;
        silent.times = 1;
        sandbox().setFault(Server::Tenant, "logout", silent);
        recUi.dialogs.clear();
        recUi.overlay.clear();
        nav.clear();
        recUi.dialogs.script(DialogAnswer::okay()); // 确定 on "您确定要退出登录吗？"
        const testsupport::WindowMask mask(recUi.overlay);
        QCoro::Task<void> leaving = AppUtil::logout();
        ASSERT_TRUE(waitUntil([&] { return !sandbox().requests("logout").empty(); }));
        ASSERT_TRUE(waitUntil([&] { return recUi.overlay.loadingCancelText() == QStringLiteral("停止等待"); }))
            << recUi.overlay.loadingsText().toStdString();
        // What it waits for at once, without a way out; the way out once the server was silent (a
        // busy computer may pass the silence before the test looks: the order is what is shown).
        EXPECT_TRUE(recUi.overlay.showedInOrder({{QStringLiteral("正在退出登录…"), QString()},
                                                 {QStringLiteral("正在退出登录…\n服务器还没有回应，仍在等待"), QStringLiteral("停止等待")}}))
            << recUi.overlay.loadingsText().toStdString();
        EXPECT_EQ(recUi.overlay.loadingText(), QStringLiteral("正在退出登录…\n服务器还没有回应，仍在等待"));
        if (stop) {
            ASSERT_NO_FATAL_FAILURE(mask.clickStop());
            testsupport::runTask(std::move(leaving));
            ASSERT_EQ(recUi.dialogs.calls().size(), 2u);
            EXPECT_EQ(recUi.dialogs.calls()[1].text, QStringLiteral("退出登录可能已完成：退出请求已发给服务器，但已停止等待它的回应。\n"
                                                                    "本程序仍在登录状态；如果服务器已退出登录，之后的操作会要求重新登录。"));
            EXPECT_TRUE(nav.calls().empty());
            EXPECT_TRUE(SessionUtil::getStoredSession().has_value());
            EXPECT_EQ(AppUtil::clientSessionId, sid);
            EXPECT_TRUE(AppUtil::isSessionWatchRunning());
            sandbox().release(Server::Tenant, "logout");
        } else {
            sandbox().release(Server::Tenant, "logout");
            testsupport::runTask(std::move(leaving));
            ASSERT_EQ(nav.calls().size(), 1u);
            EXPECT_EQ(nav.calls().front().route, QStringLiteral("/login"));
            EXPECT_FALSE(SessionUtil::getStoredSession().has_value());
        }
        EXPECT_FALSE(recUi.overlay.isLoadingVisible());
        EXPECT_TRUE(recUi.overlay.toasts().isEmpty()) << recUi.overlay.toasts().join('|').toStdString();
        sandbox().clearFaults();
    }
}

// The tenant server no longer knows the session (it restarted and forgot its logins): its
// "logout" refuses with "请先登录", and would at every try. There is no session left to end, so the
// logout is done and the sign-in page opens, instead of keeping the user in the account set with
// no way out but quitting.
TEST_F(SessionWatchTest, ALogoutOfASessionTheServerForgotEndsIt)
{
    selectFirst();
    sandbox().restart(Server::Tenant);
    recUi.dialogs.script(DialogAnswer::okay());
    testsupport::runTask(AppUtil::logout());
    ASSERT_EQ(sandbox().requests("logout").size(), 1u);
    ASSERT_EQ(nav.calls().size(), 1u) << recUi.overlay.toasts().join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(nav.calls().front().route, QStringLiteral("/login"));
    EXPECT_TRUE(recUi.overlay.toasts().isEmpty());
    EXPECT_FALSE(SessionUtil::getStoredSession().has_value());
    EXPECT_TRUE(AppUtil::clientSessionId.isEmpty());
    EXPECT_FALSE(AppUtil::isSessionWatchRunning());
    EXPECT_FALSE(recUi.overlay.isLoadingVisible());
}

TEST_F(SessionWatchTest, SelectionFailingPartWayStopsTheOldWatchAndClearsTheLists)
{
    AppUtil::sessionCheckPeriodMs = 40;
    selectFirst();
    AppUtil::appIds = QStringList{QStringLiteral("app_goods")};
    AppUtil::cardIds = QStringList{QStringLiteral("card_sales")};
    // The new account set's server refuses the session check (step after the state was cleared).
    sandbox().setFault(Server::Client, "session.check", errorFault("会话已失效"));
    EXPECT_THROW(testsupport::runTask(AppUtil::selectAccount(QStringLiteral("1"))), AppError);
    EXPECT_FALSE(AppUtil::isSessionWatchRunning());
    EXPECT_TRUE(AppUtil::appIds.isEmpty());
    EXPECT_TRUE(AppUtil::cardIds.isEmpty());
    EXPECT_TRUE(AppUtil::clientSessionId.isEmpty());
    EXPECT_TRUE(AppUtil::clientHttpUrl.isEmpty());
    sandbox().clearRequests();
    testsupport::spin(200);
    EXPECT_TRUE(sandbox().requests("session.check").empty());
}

TEST_F(SessionWatchTest, SelectionRefusedByTheTenantServerKeepsTheCurrentAccountSetWatched)
{
    AppUtil::sessionCheckPeriodMs = 40;
    selectFirst();
    const QString sid = AppUtil::clientSessionId;
    // Binding 2 waits for approval: "account.select" fails before anything changed.
    EXPECT_THROW(testsupport::runTask(AppUtil::selectAccount(QStringLiteral("2"))), AppError);
    EXPECT_EQ(AppUtil::clientSessionId, sid);
    EXPECT_TRUE(AppUtil::accountBindInfo.has_value());
    EXPECT_TRUE(AppUtil::isSessionWatchRunning());
    EXPECT_EQ(sandbox().requests("account.select").back().jsonBody().dump(),
              R"({"account_bind_id":"2","client_session_id":")" + sid.toStdString() + R"("})");
}

TEST_F(SessionWatchTest, SwitchingAccountSetsTellsTheServerWhichSessionIsLeft)
{
    selectFirst();
    const QString first = AppUtil::clientSessionId;
    AppUtil::clientUserInfo = Row::object();
    testsupport::runTask(AppUtil::selectAccount(QStringLiteral("1")));
    EXPECT_NE(AppUtil::clientSessionId, first);
    EXPECT_EQ(sandbox().requests("account.select").back().jsonBody().dump(),
              R"({"account_bind_id":"1","client_session_id":")" + first.toStdString() + R"("})");
    EXPECT_FALSE(AppUtil::clientUserInfo.has_value());
    // One host: the cookie was replaced, not piled up.
    EXPECT_EQ(jarNames(clientUrl()).size(), 1u);
}

// A read of the account set being left that answers after the switch (a page's "user.get" on its
// way when the user chose another account set) never becomes the next account set's user record.
TEST_F(SessionWatchTest, AReadOfTheSessionLeftNeverFillsTheNextAccountSetsUser)
{
    selectFirst();
    // The server holds the read until the switch is over.
    Fault held;
    held.hold = true;
    held.times = 1;
    sandbox().setFault(Server::Client, "user.get", held);
    auto reading = AppUtil::getClientUserInfo(true);
    ASSERT_TRUE(waitUntil([&] { return !sandbox().requests("user.get").empty(); }));
    testsupport::runTask(AppUtil::selectAccount(QStringLiteral("1")));
    EXPECT_FALSE(AppUtil::clientUserInfo.has_value());
    // The late user record is answered after the account set was left: the read ends, stopped by
    // the switch or with the answer, and either way leaves the record empty.
    sandbox().release(Server::Client, "user.get");
    try {
        testsupport::runTask(std::move(reading));
    } catch (const AppError &e) {
        EXPECT_TRUE(e.isCancelled()) << e.message().toStdString();
    }
    EXPECT_FALSE(AppUtil::clientUserInfo.has_value()) << "the account set left filled the user record";
}

TEST_F(SessionWatchTest, ClosingTheRootWindowStopsTheWatch)
{
    AppUtil::sessionCheckPeriodMs = 40;
    selectFirst();
    ASSERT_TRUE(AppUtil::isSessionWatchRunning());
    {
        MyApp window;
        window.show();
        window.close();
    }
    EXPECT_FALSE(AppUtil::isSessionWatchRunning());
    sandbox().clearRequests();
    testsupport::spin(200);
    EXPECT_TRUE(sandbox().requests("session.check").empty());
}

TEST_F(SessionWatchTest, ALogoutVoidsTheSelectionInFlight)
{
    selectFirst();
    // The reads the first selection starts as it ends (the common options, the row colours) are
    // answered before the case begins: a busy computer hands a request over late, and the sandbox
    // would hear one after the logout.
    ASSERT_TRUE(waitUntilNoRequestRuns());
    // The switch waits for the tenant server while the user is logged out (the end of a
    // countdown): it must not bring the session back. The server holds its answer until the
    // logout is over, however long the logout takes.
    Row selected = Row::object();
    selected["client_http_url"] = toStd(clientUrl());
    selected["client_session_name"] = "corvanesession";
    selected["client_session_id"] = "s2";
    Fault held = dataFault(selected);
    held.hold = true;
    sandbox().setFault(Server::Tenant, "account.select", held);
    sandbox().clearRequests();
    auto selection = AppUtil::selectAccount(QStringLiteral("1"));
    ASSERT_TRUE(waitUntil([&] { return !sandbox().requests("account.select").empty(); }));
    testsupport::runTask(AppUtil::doLogout(true));
    ASSERT_EQ(nav.calls().size(), 1u);
    ASSERT_FALSE(sandbox().requests("logout").empty());
    sandbox().clearRequests();
    sandbox().release(Server::Tenant, "account.select");
    try {
        testsupport::runTask(std::move(selection));
        ADD_FAILURE() << "the selection completed after the logout";
    } catch (const AppError &e) {
        EXPECT_TRUE(e.isCancelled());
    }
    testsupport::spin(150);
    EXPECT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls().back().route, QStringLiteral("/login"));
    EXPECT_FALSE(SessionUtil::getStoredSession().has_value());
    EXPECT_TRUE(AppUtil::clientSessionId.isEmpty());
    EXPECT_FALSE(AppUtil::accountBindInfo.has_value());
    EXPECT_FALSE(AppUtil::isSessionWatchRunning());
    // Nothing of the selection after the logout.
    EXPECT_EQ(methodTrail(sandbox().requests()), QStringList());
}

TEST_F(SessionWatchTest, ANewSelectionStopsARunningCountdown)
{
    AppUtil::sessionCheckPeriodMs = 40;
    AppUtil::exitCountdownPeriodMs = 150;
    selectFirst();
    sandbox().setExitTimeout(3);
    ASSERT_TRUE(waitUntil([&] { return AppUtil::isExitCountdownRunning(); }));
    sandbox().setExitTimeout(std::nullopt);
    testsupport::runTask(AppUtil::selectAccount(QStringLiteral("1")));
    EXPECT_FALSE(AppUtil::isExitCountdownRunning());
    testsupport::spin(700); // past the end of the old countdown
    EXPECT_TRUE(sandbox().requests("logout").empty());
    EXPECT_TRUE(nav.calls().empty());
    EXPECT_TRUE(AppUtil::isSessionWatchRunning());
    EXPECT_TRUE(SessionUtil::getStoredSession().has_value());
}

TEST_F(SessionWatchTest, LeavingAnAccountSetOnTheTenantsHostKeepsTheTenantCookie)
{
    // The first account-set server shares the tenant server's host (127.0.0.1); the next one
    // is named by another host.
    selectFirst();
    const QString tenantCookieName = QString::fromLatin1(HttpUtil::tenantSessionCookieName);
    auto tenantSid = [&] {
        for (const auto &c : HttpUtil::cookieManager().jar()->cookiesForUrl(QUrl(tenantUrl())))
            if (QString::fromLatin1(c.name()) == tenantCookieName)
                return QString::fromLatin1(c.value());
        return QString();
    };
    const QString sid = tenantSid();
    ASSERT_FALSE(sid.isEmpty());
    const QString oldJarName = QStringLiteral("__%1__corvanesession").arg(QUrl(clientUrl()).port());
    ASSERT_EQ(jarNames(clientUrl()), std::vector<QString>{oldJarName});

    const QString otherHost = QStringLiteral("http://localhost:%1").arg(QUrl(clientUrl()).port());
    Row selected = Row::object();
    selected["client_http_url"] = toStd(otherHost);
    selected["client_session_name"] = "corvanesession";
    selected["client_session_id"] = "s2";
    sandbox().setFault(Server::Tenant, "account.select", dataFault(selected));
    sandbox().setFault(Server::Client, "session.check", dataFault(Row::object()));
    testsupport::runTask(AppUtil::selectAccount(QStringLiteral("1")));
    EXPECT_EQ(AppUtil::clientHttpUrl, otherHost);

    // Only the left account set's session cookie went; after a restart too.
    HttpUtil::cookieManager().jar()->reload();
    EXPECT_EQ(tenantSid(), sid);
    EXPECT_TRUE(jarNames(clientUrl()).empty());
    sandbox().clearRequests();
    testsupport::runTask(HttpUtil::apiPost(QStringLiteral("saas_userinfo.get")));
    EXPECT_EQ(sandbox().requests("saas_userinfo.get").back().header("cookie"), (tenantCookieName + "=" + sid).toStdString());
}

TEST_F(SessionWatchTest, ABadSelectionReplyFailsAndKeepsTheCurrentAccountSet)
{
    AppUtil::sessionCheckPeriodMs = 40;
    selectFirst();
    const QString sid = AppUtil::clientSessionId;
    const QString url = AppUtil::clientHttpUrl;
    const char *replies[] = {
        "null",
        R"({"client_session_name": "corvanesession", "client_session_id": "x"})",
        R"({"client_http_url": "", "client_session_id": "x"})",
        R"({"client_http_url": "ftp://127.0.0.1:21", "client_session_id": "x"})",
        R"({"client_http_url": "http://", "client_session_id": "x"})",
        R"({"client_http_url": "/corvane", "client_session_id": "x"})",
        R"({"client_http_url": 8080, "client_session_id": "x"})",
    };
    for (const char *r : replies) {
        sandbox().setFault(Server::Tenant, "account.select", dataFault(Row::parse(r)));
        sandbox().clearRequests();
        try {
            testsupport::runTask(AppUtil::selectAccount(QStringLiteral("1")));
            ADD_FAILURE() << "selected with " << r;
        } catch (const AppError &e) {
            EXPECT_EQ(e.message(), HttpUtil::badReplyText()) << r;
        }
        EXPECT_EQ(AppUtil::clientSessionId, sid) << r;
        EXPECT_EQ(AppUtil::clientHttpUrl, url) << r;
        EXPECT_TRUE(AppUtil::isSessionWatchRunning()) << r;
        for (const auto &req : sandbox().requests("session.check"))
            EXPECT_EQ(req.server, Server::Client) << r; // never the tenant server
    }
}

TEST_F(SessionWatchTest, OnlyAWholeExitTimeoutStartsTheCountdown)
{
    struct Case {
        const char *data;
        std::optional<int> seconds;
    } cases[] = {
        {R"({"exit_timeout": 3})", 3},
        {R"({"exit_timeout": 0})", 0},
        {R"({"exit_timeout": 4.0})", 4},
        {R"({"exit_timeout": 1e9})", AppUtil::maxExitTimeoutSeconds},
        {R"({"exit_timeout": 18446744073709551615})", AppUtil::maxExitTimeoutSeconds},
        {R"({"exit_timeout": "soon"})", std::nullopt},
        {R"({"exit_timeout": "5"})", std::nullopt},
        {R"({"exit_timeout": false})", std::nullopt},
        {R"({"exit_timeout": -1})", std::nullopt},
        {R"({"exit_timeout": 2.5})", std::nullopt},
        {R"({"exit_timeout": -1e300})", std::nullopt},
        {R"({"exit_timeout": {}})", std::nullopt},
        {R"({"exit_timeout": null})", std::nullopt},
        {R"({})", std::nullopt},
        {R"([1])", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AppUtil::exitTimeoutSeconds(Row::parse(c.data)), c.seconds) << c.data;

    // Through the watch: nonsense is a failed check, a huge count is cut to the maximum.
    AppUtil::sessionCheckPeriodMs = 40;
    AppUtil::exitCountdownPeriodMs = 100000;
    selectFirst();
    Row soon = Row::parse(R"({"exit_timeout": "soon"})");
    sandbox().clearRequests();
    sandbox().setFault(Server::Client, "session.check", dataFault(soon));
    ASSERT_TRUE(waitUntil([&] { return sandbox().requests("session.check").size() >= 3; }));
    EXPECT_FALSE(AppUtil::isExitCountdownRunning());
    EXPECT_TRUE(AppUtil::isSessionWatchRunning());
    EXPECT_TRUE(sandbox().requests("logout").empty());

    AppUtil::exitCountdownPeriodMs = 50;
    sandbox().setFault(Server::Client, "session.check", dataFault(Row::parse(R"({"exit_timeout": 1e9})")));
    ASSERT_TRUE(waitUntil([&] { return AppUtil::isExitCountdownRunning(); }));
    ASSERT_TRUE(waitUntil([&] { return !countdownToasts(recUi.overlay.toasts()).isEmpty(); }));
    EXPECT_EQ(countdownToasts(recUi.overlay.toasts()).front(), QStringLiteral("账号在其他设备登录，300秒后退出"));
}

TEST_F(SessionWatchTest, ARefusedSelectionLeavesTheLoginElsewhereWatched)
{
    AppUtil::sessionCheckPeriodMs = 40;
    AppUtil::exitCountdownPeriodMs = 5000;
    selectFirst();
    sandbox().setExitTimeout(3);
    ASSERT_TRUE(waitUntil([&] { return AppUtil::isExitCountdownRunning(); }));
    // Binding 2 waits for approval: nothing changes, so the session that is being ended
    // elsewhere is checked again and its countdown comes back.
    EXPECT_THROW(testsupport::runTask(AppUtil::selectAccount(QStringLiteral("2"))), AppError);
    EXPECT_TRUE(AppUtil::isSessionWatchRunning() || AppUtil::isExitCountdownRunning());
    EXPECT_TRUE(waitUntil([&] { return AppUtil::isExitCountdownRunning(); }));
}
