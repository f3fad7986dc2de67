// The start page against the sandbox: the version check, the session check and the first page
// each session leads to, the error line with its retry, and the update offer.
#include "shell_fixture.h"

#include "pages/login/login_page.h"
#include "pages/start/start_page.h"
#include "utils/messages/message_util.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace shelltest;
using sandbox::Fault;
using sandbox::Server;

namespace {

// Bare method names, as methodTrail compares its skip list before it adds "t:" or "c:", so these
// two are dropped for both servers. Skipping them keeps the expected trail independent of when
// they arrive among the other requests.
const QStringList kBackground{QStringLiteral("option_setting.get"), QStringLiteral("config.get")};

// Replaces a method's reply with a successful one (errcode 0) carrying `data`, so a test can
// choose what the server says without changing its rows.
Fault startDataFault(const Row &data, int times = -1)
{
    Fault f;
    f.errcode = 0;
    f.data = data;
    f.times = times;
    return f;
}

// The failing counterpart: a nonzero errcode with `text` as the server's message. Tests that want
// the next request to get the real reply pass 1 for `times`.
Fault startErrorFault(const std::string &text, int times = -1)
{
    Fault f;
    f.errcode = 1;
    f.errmsg = text;
    f.times = times;
    return f;
}

// Gives null once another page is current, so tests fetch the pointer right after start(), before
// the event loop can lead the window away from the start page.
StartPage *startPage(MyApp &app) { return qobject_cast<StartPage *>(app.currentPage()); }

} // namespace

class StartPageTest : public ShellTest
{
};

TEST_F(StartPageTest, FirstStartWithEmptyStoreChecksVersionThenOpensLogin)
{
    // The reply is held back a moment so the waiting screen can be seen.
    Fault slow;
    // The 400 ms must outlast the 100 ms spin below, otherwise the route check after it could
    // already find the login page.
    slow.delayMs = 400;
    sandbox().setFault(Server::Tenant, "install_file.get", slow);
    MyApp &w = openApp();
    w.start();
    StartPage *page = startPage(w);
    ASSERT_NE(page, nullptr);
    // The version check is on its way before the first turn of the event loop.
    EXPECT_EQ(page->progressText(), QStringLiteral("正在检测最新版本..."));
    // isVisibleTo(page) looks at the widget's own hidden state below the page, so the answer does
    // not depend on whether the window itself is shown.
    EXPECT_TRUE(page->progressRow()->isVisibleTo(page));
    EXPECT_FALSE(page->stateLabel()->isVisibleTo(page));
    testsupport::spin(100);
    ASSERT_EQ(w.currentRoute(), QStringLiteral("/start"));
    EXPECT_EQ(page->progressText(), QStringLiteral("正在检测最新版本..."));
    testsupport::saveScreenshot(&w, QStringLiteral("shell_start_page"));

    ASSERT_TRUE(waitUntil([&] { return w.currentRoute() == QLatin1String("/login"); }));
    const auto requests = sandbox().requests();
    // With nothing stored there is no session to check, so the version check is the only request.
    // The assertion also guards the front() below.
    ASSERT_EQ(methodTrail(requests), QStringList{QStringLiteral("t:install_file.get")});
    const auto &r = requests.front();
    EXPECT_EQ(r.path, "/corvane/install_file.get");
    EXPECT_EQ(r.httpMethod, "POST");
    // Comparing the whole serialised body, not single fields, makes an added key fail as well as a
    // missing one.
    EXPECT_EQ(r.jsonBody().dump(), R"({"id":"corvane-desk","version_code":"100","version_name":"0.1.0"})");
    EXPECT_EQ(r.header("cookie"), "");
    EXPECT_TRUE(ui->overlay.toasts().isEmpty());
    // Depth 1 means the login page took the start page's place instead of being pushed on top of
    // it, so back cannot return to the start page.
    EXPECT_EQ(w.depth(), 1);
    EXPECT_FALSE(AppUtil::isSessionWatchRunning());
}

TEST_F(StartPageTest, StoredSessionWithoutLiveServerSessionOpensLoginAndForgetsIt)
{
    // A session id the tenant server never issued: the store looks logged in while the server
    // knows nothing of it. It names binding 1 so that the test can show that no selection is tried
    // from the stored data alone.
    Row dead = Row::object();
    dead["session_id"] = "gone";
    dead["account_bind_id"] = "1";
    testsupport::runTask(SessionUtil::saveStoredSession(dead));

    MyApp &w = openApp();
    w.start();
    ASSERT_TRUE(waitUntil([&] { return w.currentRoute() == QLatin1String("/login"); }));
    EXPECT_EQ(methodTrail(sandbox().requests()),
              (QStringList{QStringLiteral("t:install_file.get"), QStringLiteral("t:session.check")}));
    EXPECT_FALSE(SessionUtil::getStoredSession().has_value());
    EXPECT_TRUE(sandbox().requests("account.select").empty());
}

TEST_F(StartPageTest, SessionNamingAnAccountSetSelectsItAndOpensTheMainPage)
{
    const Session session = loginAndStore(QStringLiteral("1"));
    ASSERT_EQ(session.accountBindId, QStringLiteral("1"));
    // Drops the login made by loginAndStore, which would otherwise stand first in the trail
    // compared below.
    sandbox().clearRequests();

    MyApp &w = openApp();
    w.start();
    ASSERT_TRUE(waitUntil([&] { return w.currentRoute() == QLatin1String("/main"); }));
    // The route turns to /main before the home tab has finished loading. The card's request is the
    // last one in the expected trail, so a copy of the requests taken any earlier could be
    // incomplete.
    ASSERT_TRUE(waitUntil([&] { return !sandbox().requests("sales_total_data.card").empty(); }));
    const auto requests = sandbox().requests();
    // The order matters as much as the set: the tenant session is checked both before and after
    // account.select, and the account-set server is addressed only after the tenant replies that
    // follow the selection.
    EXPECT_EQ(methodTrail(requests, kBackground),
              (QStringList{"t:install_file.get", "t:session.check", "t:account.select", "t:session.check",
                           "t:account_bind.get", "t:saas_userinfo.get", "c:session.check", "c:user.get",
                           // the main page's first tab, the home tab, loads the home apps, then
                           // its sales total card loads its figures
                           "c:home_app.list", "c:sales_total_data.card"}));
    const std::string tenantCookie = "ziruredoduridozeva=" + session.sessionId.toStdString();
    std::string clientSid;
    // Runs over the unfiltered list, so the cookie of the background requests is checked too. Each
    // server must get its own session id and not the other's.
    for (const auto &r : requests) {
        if (r.server == Server::Tenant) {
            EXPECT_EQ(r.header("cookie"), tenantCookie) << r.method;
            if (r.method == "account.select") {
                // client_session_id is empty because this is the first selection in the test; the
                // account-set session id checked below exists only afterwards.
                EXPECT_EQ(r.jsonBody().dump(), R"({"account_bind_id":"1","client_session_id":""})");
            } else if (r.method == "account_bind.get") {
                EXPECT_EQ(r.jsonBody().dump(), R"({"id":"1"})");
            } else if (r.method == "saas_userinfo.get" || r.method == "session.check") {
                EXPECT_EQ(r.body, "") << r.method;
            }
        } else {
            EXPECT_EQ(r.header("cookie"), "corvanesession=" + AppUtil::clientSessionId.toStdString()) << r.method;
            if (r.method == "user.get") {
                EXPECT_EQ(r.jsonBody().dump(), R"({"id":"1"})");
            } else if (r.method == "session.check") {
                EXPECT_EQ(r.path, "/corvane/session.check");
                EXPECT_EQ(r.body, "");
            }
        }
    }
    // The trail above leaves this method out, so that it was sent at all needs its own check.
    EXPECT_FALSE(sandbox().requests("option_setting.get").empty());
    EXPECT_EQ(AppUtil::clientHttpUrl, clientUrl());
    EXPECT_FALSE(AppUtil::clientSessionId.isEmpty());
    EXPECT_TRUE(AppUtil::isSessionWatchRunning());
    EXPECT_EQ(w.depth(), 1);
}

// A list with one entry decides alone; with several, the staff user's kind decides; with neither,
// /main opens. So {"default"} with "report" gives /main, while {"default", "report"} with "report"
// gives /report_main.
TEST_F(StartPageTest, MainPageFollowsTheInterfaceKind)
{
    struct Case {
        const char *name;
        std::vector<std::string> uiList; // ids of the binding's mobile_ui_list
        std::string userKind;           // the staff user's mobile_ui_id
        QString route;
    };
    const std::vector<Case> cases{
        {"single default entry wins over the user", {"default"}, "report", QStringLiteral("/main")},
        {"single report entry", {"report"}, "", QStringLiteral("/report_main")},
        {"single custom entry", {"custom"}, "default", QStringLiteral("/custom_main")},
        {"user chooses report", {"default", "report"}, "report", QStringLiteral("/report_main")},
        {"user chooses custom", {"default", "custom"}, "custom", QStringLiteral("/custom_main")},
        {"no interface list, no kind", {}, "", QStringLiteral("/main")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from fresh program state. The tenant address is set again after the
        // reset and before the login that needs it, and clearing the faults keeps the previous
        // case's edited binding out of the read below.
        testsupport::resetCoreState();
        HttpUtil::setTenantBaseUrl(tenantUrl());
        sandbox().clearFaults();
        loginAndStore(QStringLiteral("1"));
        // Reads the server's real binding and later swaps only its mobile_ui_list, so the other
        // fields that the selection relies on stay genuine. The lambda is called on the spot to
        // build the arguments.
        Row binding = testsupport::runTask(HttpUtil::apiPost(QStringLiteral("account_bind.get"), [] {
            ApiPostArgs a;
            a.data = Row::object();
            a.data["id"] = "1";
            return a;
        }()));
        // Starts as an array so that the case without entries sends an empty list and not null.
        Row list = Row::array();
        for (const auto &id : c.uiList) {
            Row e = Row::object();
            e["id"] = id;
            e["name"] = id;
            list.push_back(e);
        }
        binding["mobile_ui_list"] = list;
        sandbox().setFault(Server::Tenant, "account_bind.get", startDataFault(binding));
        Row kind = Row::object();
        kind["mobile_ui_id"] = c.userKind;
        // The row stays changed on the account-set server across cases, which is harmless because
        // every case writes its own kind before the window opens.
        patchUser("1", kind);

        MyApp &w = openApp();
        w.start();
        // An expectation, not an assertion, so a wrong route is reported with the page reached and
        // the remaining cases still run.
        EXPECT_TRUE(waitUntil([&] { return w.currentRoute() == c.route; })) << w.currentRoute().toStdString();
        // openApp builds the new window before its assignment destroys the old one. Without these
        // resets two windows would be alive at once in the next round.
        ui.reset();
        app.reset();
    }
}

TEST_F(StartPageTest, BindingCountsLeadToTheAccountSetPages)
{
    // The demo user without a selected account set has one approved and one waiting binding.
    loginAndStore(QString());
    {
        MyApp &w = openApp();
        w.start();
        EXPECT_TRUE(waitUntil([&] { return w.currentRoute() == QLatin1String("/account_bind_list"); }));
        EXPECT_TRUE(sandbox().requests("account.select").empty());
        ui.reset();
        app.reset();
    }
    struct Case {
        int waiting;
        int bound;
        QString route;
    };
    // Without a selected account set the counts decide: 0 waiting and 0 bound leads to
    // /account_bind, while 1/0 and 0/2 both lead to the list.
    for (const Case &c : {Case{0, 0, QStringLiteral("/account_bind")}, Case{1, 0, QStringLiteral("/account_bind_list")},
                          Case{0, 2, QStringLiteral("/account_bind_list")}}) {
        // Two cases share a route, so the counts are in the trace to tell them apart.
        SCOPED_TRACE(c.route.toStdString() + " " + std::to_string(c.waiting) + "/" + std::to_string(c.bound));
        Row s = Row::object();
        // The server need not know this id, since the fault supplies the whole session.check
        // reply. The empty account_bind_id is what keeps the start from selecting and makes the
        // counts matter.
        s["session_id"] = "s1";
        s["account_bind_id"] = "";
        s["binding_account_count"] = c.waiting;
        s["bound_account_count"] = c.bound;
        sandbox().setFault(Server::Tenant, "session.check", startDataFault(s));
        MyApp &w = openApp();
        w.start();
        EXPECT_TRUE(waitUntil([&] { return w.currentRoute() == c.route; })) << w.currentRoute().toStdString();
        ui.reset();
        app.reset();
    }
}

TEST_F(StartPageTest, FailedSelectionShowsTheErrorThenTheAccountSetListAfterTwoSeconds)
{
    // Binding 2 still waits for approval: the tenant server refuses to select it.
    loginAndStore(QStringLiteral("1"));
    Row s = Row::object();
    // Keeps the live session id, so account.select is refused because of binding 2 and not because
    // the login is unknown. The dereference relies on loginAndStore having stored a session.
    s["session_id"] = toStd(SessionUtil::getStoredSession()->sessionId);
    s["account_bind_id"] = "2";
    sandbox().setFault(Server::Tenant, "session.check", startDataFault(s));
    sandbox().clearRequests();

    MyApp &w = openApp();
    QElapsedTimer clock;
    // Started before start(), so the measured time covers the requests as well as the delay after
    // the failure.
    clock.start();
    w.start();
    ASSERT_TRUE(waitUntil([&] { return !ui->overlay.toasts().isEmpty(); }));
    EXPECT_EQ(ui->overlay.toasts(), QStringList{QStringLiteral("此账套还未通过审核")});
    EXPECT_EQ(w.currentRoute(), QStringLiteral("/start"));
    ASSERT_TRUE(waitUntil([&] { return w.currentRoute() == QLatin1String("/account_bind_list"); }, 4000));
    // The lower bound proves that the error stays readable for the 2000 ms set in SetUp as
    // selectFailureDelayMs; the upper one leaves 1500 ms for the requests and the polling.
    EXPECT_GE(clock.elapsed(), 2000);
    EXPECT_LT(clock.elapsed(), 3500);
    EXPECT_EQ(methodTrail(sandbox().requests()),
              (QStringList{"t:install_file.get", "t:session.check", "t:account.select"}));
    EXPECT_EQ(sandbox().requests("account.select").front().jsonBody().dump(),
              R"({"account_bind_id":"2","client_session_id":""})");
    // A refused selection is not a lost login: no session watch starts, yet the stored session
    // stays for the account-set list to use.
    EXPECT_FALSE(AppUtil::isSessionWatchRunning());
    EXPECT_TRUE(SessionUtil::getStoredSession().has_value());
}

TEST_F(StartPageTest, FailureShowsErrorLineWithRetryAndAccountButton)
{
    sandbox().setFault(Server::Tenant, "install_file.get", startErrorFault("服务器维护中", 1));
    MyApp &w = openApp(420, 800);
    w.start();
    StartPage *page = startPage(w);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !page->errorText().isEmpty(); }));
    // The label shows the server's message with the retry hint appended, whereas errorText() holds
    // the message alone.
    EXPECT_EQ(page->stateLabel()->text(), QStringLiteral("服务器维护中[点击重试]"));
    EXPECT_TRUE(page->stateLabel()->isVisibleTo(page));
    EXPECT_TRUE(page->accountButton()->isVisibleTo(page));
    EXPECT_FALSE(page->progressRow()->isVisibleTo(page));
    EXPECT_EQ(ui->overlay.toasts(), QStringList{QStringLiteral("服务器维护中")});
    EXPECT_EQ(w.currentRoute(), QStringLiteral("/start"));
    testsupport::saveScreenshot(&w, QStringLiteral("shell_start_page_error"));

    // A tap on the error line runs everything again; the fault was for one request only.
    QTest::mouseClick(page->stateLabel(), Qt::LeftButton);
    // Checked without spinning the event loop: the click itself must clear the old error and hide
    // the button, before any new reply can arrive.
    EXPECT_EQ(page->errorText(), QString());
    EXPECT_FALSE(page->accountButton()->isVisibleTo(page));
    ASSERT_TRUE(waitUntil([&] { return w.currentRoute() == QLatin1String("/login"); }));
    EXPECT_EQ(sandbox().requests("install_file.get").size(), 2u);
}

TEST_F(StartPageTest, AccountButtonOpensTheAccountSetList)
{
    loginAndStore(QStringLiteral("1"));
    // The version check succeeds and only the session check fails, so the error appears while a
    // session is stored.
    sandbox().setFault(Server::Tenant, "session.check", startErrorFault("网络繁忙"));
    MyApp &w = openApp();
    w.start();
    StartPage *page = startPage(w);
    ASSERT_TRUE(waitUntil([&] { return !page->errorText().isEmpty(); }));
    EXPECT_EQ(page->errorText(), QStringLiteral("网络繁忙"));
    // The stored session is left as it was.
    EXPECT_TRUE(SessionUtil::getStoredSession().has_value());
    QTest::mouseClick(page->accountButton(), Qt::LeftButton);
    // No wait here either, as the button switches pages within the click. Depth 1 shows that the
    // list replaced the start page.
    EXPECT_EQ(w.currentRoute(), QStringLiteral("/account_bind_list"));
    EXPECT_EQ(w.depth(), 1);
}

TEST_F(StartPageTest, UpdateOfferOpensOnlyWebAddresses)
{
    struct Case {
        const char *name;
        Row data;          // the "install_file.get" data
        bool accept;       // the user's answer to the offer
        bool offered;
        QStringList opened;
        QStringList toasts;
    };
    auto offer = [](const char *url) {
        Row d = Row::object();
        d["download_url"] = url;
        d["version_name"] = "0.2.0";
        d["release_date"] = "2025-03-01";
        d["change_log"] = "新增盘点\n修正打印";
        return d;
    };
    // A newer version without an address gives the user nothing to open, so no offer is expected;
    // a null reply is treated the same.
    Row noUrl = Row::object();
    noUrl["version_name"] = "0.2.0";
    const std::vector<Case> cases{
        {"accepted https", offer("https://dl.corvane.test/corvane.exe"), true, true,
         {QStringLiteral("https://dl.corvane.test/corvane.exe")}, {}},
        {"declined", offer("https://dl.corvane.test/corvane.exe"), false, true, {}, {}},
        {"accepted file address", offer("file:///etc/passwd"), true, true, {}, {QStringLiteral("下载地址无效")}},
        {"accepted custom scheme", offer("ms-settings:privacy"), true, true, {}, {QStringLiteral("下载地址无效")}},
        {"no download_url", noUrl, true, false, {}, {}},
        {"no data", Row(), true, false, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // `launched` belongs to the fixture and outlives each window, so an address opened in one
        // case would otherwise count in the next.
        launched.clear();
        sandbox().setFault(Server::Tenant, "install_file.get", startDataFault(c.data));
        MyApp &w = openApp();
        // The answer has to be queued before start(), because the offer is made while the start
        // runs.
        ui->dialogs.script(c.accept ? DialogAnswer::okay() : DialogAnswer::cancel());
        w.start();
        // Every case must end at the login page: accepting, declining or a rejected address never
        // stops the start.
        EXPECT_TRUE(waitUntil([&] { return w.currentRoute() == QLatin1String("/login"); }));
        EXPECT_EQ(ui->dialogs.calls().size(), c.offered ? 1u : 0u);
        if (c.offered) {
            const auto &call = ui->dialogs.calls().front();
            EXPECT_EQ(call.kind, QStringLiteral("releaseNote"));
            EXPECT_EQ(call.title, QStringLiteral("发现新版本"));
            ASSERT_EQ(call.items.size(), 1u);
            // The offer joins version_name and release_date with a space. The assertion on the
            // size above protects the index.
            EXPECT_EQ(rowText(call.items[0], "version"), QStringLiteral("0.2.0 2025-03-01"));
        }
        // The fixture's handler records addresses instead of opening them. For the file and custom
        // scheme addresses it must not be called at all, and the toast tells the user why nothing
        // happened.
        EXPECT_EQ(launched, c.opened);
        EXPECT_EQ(ui->overlay.toasts(), c.toasts);
        ui.reset();
        app.reset();
    }
}

TEST_F(StartPageTest, ServerTextsAreShownAsPlainTextAndCut)
{
    // Markup in a server's text stays text: no heading, no link, no picture read from disk.
    const std::string markup = R"(<h1>维护</h1><a href="http://x/">点此</a><img src="/etc/hostname.png">)";
    sandbox().setFault(Server::Tenant, "install_file.get", startErrorFault(markup, 1));
    MyApp &w = openApp(420, 800);
    w.start();
    StartPage *page = startPage(w);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !page->errorText().isEmpty(); }));
    // A QLabel's default format guesses rich text from the content, so the format has to be set
    // explicitly for tags to appear as typed.
    EXPECT_EQ(page->stateLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(page->stateLabel()->text(), QString::fromStdString(markup) + QStringLiteral("[点击重试]"));
    testsupport::saveScreenshot(&w, QStringLiteral("shell_start_page_markup_error"));

    // A huge text is cut, on the page and in the toast, and the window stays responsive.
    const std::string huge(1000000, 'x');
    sandbox().setFault(Server::Tenant, "install_file.get", startErrorFault(huge, 1));
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(page->stateLabel(), Qt::LeftButton);
    // This wait cannot be met by the markup error shown before, because the click clears the error
    // text at once.
    ASSERT_TRUE(waitUntil([&] { return !page->errorText().isEmpty(); }));
    EXPECT_LT(clock.elapsed(), 3000);
    const QString shown = page->stateLabel()->text();
    // The cut applies to the message before the retry hint is added, so the hint survives however
    // long the server's text is.
    EXPECT_EQ(shown, QString(MessageUtil::maxShownTextChars, QLatin1Char('x')) + QStringLiteral("…[点击重试]"));
    ASSERT_FALSE(ui->overlay.toasts().isEmpty());
    // Takes the last toast, since the markup error has already produced one on the same overlay.
    EXPECT_EQ(ui->overlay.toasts().back(), QString(MessageUtil::maxShownTextChars, QLatin1Char('x')) + QStringLiteral("…"));
    EXPECT_LT(page->stateLabel()->height(), w.height() / 2);
    EXPECT_EQ(w.width(), 420); // one unbreakable word does not widen the window
    testsupport::saveScreenshot(&w, QStringLiteral("shell_start_page_long_error"));
}

TEST_F(StartPageTest, TheLoginPageSaysWhyItIsShownWhenTheServerNoLongerHoldsTheStoredLogin)
{
    struct Case {
        const char *name;
        bool stored;  // a login was stored at the last run
        QString said; // the line on the login page
    };
    const std::vector<Case> cases = {
        {"first start", false, QString()},
        {"the tenant server restarted since", true, PageUtil::loginLostText()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what an earlier case or run may have stored, so the first case really starts
        // without a login.
        testsupport::runTask(SessionUtil::clearStoredSession());
        if (c.stored) {
            loginAndStore();
            // The restart drops the server's sessions while the program's store keeps its copy,
            // which is the state that the reason line explains.
            sandbox().restart(Server::Tenant);
        }
        // Replaces the stub from SetUp with the real page, whose reason label is read below. It
        // must be registered before start() leads to the route; the next test's SetUp puts the
        // stub back.
        routes::registerPage(QStringLiteral("/login"), [] { return static_cast<Page *>(new LoginPage()); });
        MyApp &w = openApp();
        w.start();
        ASSERT_TRUE(waitUntil([&] { return w.currentRoute() == QLatin1String("/login"); }));
        auto *login = qobject_cast<LoginPage *>(w.currentPage());
        ASSERT_NE(login, nullptr);
        ASSERT_TRUE(waitUntil([&] { return login->reasonLabel()->text() == c.said; }));
        // On a first start the line is hidden, not merely empty, so no lost login is hinted at to
        // a new user.
        EXPECT_EQ(login->reasonLabel()->isVisibleTo(login), !c.said.isEmpty());
        if (!c.said.isEmpty())
            testsupport::saveScreenshot(&w, QStringLiteral("login_after_lost_session"));
        EXPECT_FALSE(SessionUtil::getStoredSession().has_value());
        ui.reset();
        app.reset();
    }
}
