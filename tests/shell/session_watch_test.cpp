// Account selection, the 5-second session watch, the countdown after a login elsewhere and
// logout, against the sandbox.
#include "shell_fixture.h"

#include "common/recording_navigator.h"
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
