#pragma once
// The shell's tests: a fresh sandbox per test, the page registrations, a root window driven
// offscreen with recording dialogs and toasts, and a recorded URL launcher.
#include "app/my_app.h"
#include "app/routes/register_pages.h"
#include "pages/routes/route_table.h"
#include "common/recording_ui.h"
#include "common/sandbox_fixture.h"
#include "utils/session/session.h"
#include "utils/session/app_util.h"
#include "utils/session/page_util.h"
#include "utils/session/session_util.h"
#include "utils/platform/url_launcher.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <memory>

// Readable gtest messages for Qt texts.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList &l, std::ostream *os) { *os << '[' << l.join(QStringLiteral(", ")).toStdString() << ']'; }

namespace shelltest {

// Spins the event loop until `done` or the time is up; returns `done()`.
template<typename Pred>
bool waitUntil(Pred done, int timeoutMs = 20000)
{
    QDeadlineTimer deadline(testsupport::waitLimit(timeoutMs));
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        testsupport::spin(5);
    }
    return true;
}

// The methods of the recorded requests, "t:" for the tenant server and "c:" for the
// account-set server, leaving out those in `skip`.
inline QStringList methodTrail(const std::vector<sandbox::RecordedRequest> &requests, const QStringList &skip = {})
{
    QStringList out;
    for (const auto &r : requests) {
        const QString m = QString::fromStdString(r.method);
        if (skip.contains(m))
            continue;
        out << (r.server == sandbox::Server::Tenant ? QStringLiteral("t:") : QStringLiteral("c:")) + m;
    }
    return out;
}

// Stands in for the pages other areas build, so the shell's tests see only the shell's own
// requests: a page titled with its route that does nothing.
class RouteStubPage : public Page
{
public:
    explicit RouteStubPage(const QString &route) { setTitle(route); }
};

inline void registerRouteStubs()
{
    for (const char *route : {"/login", "/account_bind_list", "/account_bind", "/report_main", "/custom_main",
                              "/client_sale_outbound_detail", "/client_purchase_detail", "/markdown"}) {
        const QString name = QString::fromLatin1(route);
        routes::registerPage(name, [name] { return static_cast<Page *>(new RouteStubPage(name)); });
    }
}

} // namespace shelltest

class ShellTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        registerAllPages();
        shelltest::registerRouteStubs();
        AppUtil::packageInfo.reset();
        AppUtil::sessionCheckPeriodMs = 5000;
        AppUtil::exitCountdownPeriodMs = 1000;
        PageUtil::selectFailureDelayMs = 2000;
        AppUtil::stopExitCountdown();
        UrlLauncher::setHandler([this](const QString &url) {
            launched << url;
            return true;
        });
    }

    void TearDown() override
    {
        ui.reset();
        app.reset();
        // Requests the closed window's pages left on their way end before the next test: until
        // then their loading scopes stay open and keep that test's loading indicator up.
        EXPECT_TRUE(waitUntilNoRequestRuns()) << "a request of the program never ended";
        AppUtil::stopSessionWatch();
        AppUtil::stopExitCountdown();
        UrlLauncher::setHandler(nullptr);
        SandboxTest::TearDown();
    }

    // The root window with its own overlay replaced by recording screen services; `width`
    // picks the size class.
    MyApp &openApp(int width = 1280, int height = 800)
    {
        app = std::make_unique<MyApp>();
        app->resize(width, height);
        app->show();
        ui = std::make_unique<RecordingUi>();
        return *app;
    }

    // Logs the demo user in on the tenant server asking for `bindId` to stay selected, and
    // stores the reply as the session, as the login page does.
    Session loginAndStore(const QString &bindId = QStringLiteral("1"))
    {
        Row body = Row::object();
        body["user_code"] = "demo01";
        body["password"] = "e10adc3949ba59abbe56e057f20f883e";
        body["account_bind_id"] = bindId.toStdString();
        ApiPostArgs args;
        args.data = std::move(body);
        Row reply = testsupport::runTask(HttpUtil::apiPost(QStringLiteral("login"), std::move(args)));
        auto stored = testsupport::runTask(SessionUtil::saveStoredSession(reply));
        EXPECT_TRUE(stored.has_value());
        return stored.value_or(Session{});
    }

    // Logs in and selects the binding for real.
    Row selectFirst(const QString &bindId = QStringLiteral("1"))
    {
        loginAndStore(bindId);
        testsupport::runTask(AppUtil::selectAccount(bindId));
        return AppUtil::accountBindInfo.value_or(Row());
    }

    // Changes one staff user row of the account-set server.
    void patchUser(const std::string &id, const Row &patch)
    {
        Row rows = sandbox().rows("user");
        for (auto &r : rows)
            if (r.value("id", std::string()) == id)
                for (auto it = patch.begin(); it != patch.end(); ++it)
                    r[it.key()] = it.value();
        sandbox().setRows("user", rows);
    }

    std::unique_ptr<MyApp> app;
    std::unique_ptr<RecordingUi> ui;
    QStringList launched;
};
