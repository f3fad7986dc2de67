// The account-set server forgets its sessions when it restarts. A call that meets the lost
// session renews it in place (the same account set selected again while the tenant login still
// holds) and is sent once more, so the user's page goes on; concurrent calls share one renewal.
#include "common/busy_once_sent.h"
#include "common/recording_ui.h"
#include "common/sandbox_fixture.h"
#include "utils/http/app_error.h"
#include "utils/http/http_body.h"
#include "utils/messages/message_util.h"
#include "utils/messages/wait_kind.h"
#include "utils/session/app_util.h"
#include "utils/session/local_store.h"
#include "utils/session/session_util.h"
#include "utils/tasks.h"
#include "widgets/messages/dialog_sheet.h"
#include "widgets/messages/widget_dialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <QDir>
#include <QElapsedTimer>

#include <netinet/in.h>
#include <sys/socket.h>


using sandbox::Server;
using testsupport::runTask;

namespace {

// The connections this process (the program under test) holds to `port`: sockets connected to
// it, such as one Qt keeps unused from an earlier call. A server that closes its end leaves the
// program's socket in place until Qt's network thread has heard of the close; a request handed
// to Qt before that goes out on it and never reaches the server.
int connectionsTo(int port)
{
    int n = 0;
    const QStringList fds = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &fd : fds) {
        sockaddr_storage peer {};
        socklen_t size = sizeof peer;
        if (getpeername(fd.toInt(), reinterpret_cast<sockaddr *>(&peer), &size) != 0)
            continue;
        const int peerPort = peer.ss_family == AF_INET    ? ntohs(reinterpret_cast<const sockaddr_in &>(peer).sin_port)
                           : peer.ss_family == AF_INET6 ? ntohs(reinterpret_cast<const sockaddr_in6 &>(peer).sin6_port)
                                                        : -1;
        n += peerPort == port;
    }
    return n;
}

} // namespace

class SessionRenewalTest : public SandboxTest
{
protected:
    RecordingUi ui;

    void SetUp() override
    {
        SandboxTest::SetUp();
        // Signed in and the account set selected as the program does it: the stored session,
        // "account.select", the session cookie, the session watch.
        ASSERT_NO_FATAL_FAILURE(selectAsTheProgramDoes());
        sandbox().clearRequests();
    }
    void TearDown() override
    {
        AppUtil::stopSessionWatch();
        SandboxTest::TearDown();
    }
    static Row idBody(const char *id)
    {
        Row b = Row::object();
        b["id"] = id;
        return b;
    }
    static ApiPostArgs withBody(Row body)
    {
        ApiPostArgs a;
        a.data = std::move(body);
        return a;
    }
};

TEST_F(SessionRenewalTest, ACallMeetingTheLostSessionRenewsItOnceAndIsSentAgain)
{
    const QString before = AppUtil::clientSessionId;
    sandbox().restart(Server::Client);
    // Three calls at once: one renewal for all, each sent once more.
    int done = 0;
    std::vector<Row> replies(3);
    auto call = [&](size_t i, const char *id) -> QCoro::Task<void> {
        replies[i] = co_await HttpUtil::apiClientPost(QStringLiteral("customer.get"), withBody(idBody(id)));
        ++done;
    };
    Tasks::detach(call(0, "1"));
    Tasks::detach(call(1, "2"));
    Tasks::detach(call(2, "1"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return done == 3; }));
    EXPECT_EQ(rowText(replies[0], "name"), "杭州衣尚服饰店");
    EXPECT_EQ(rowText(replies[2], "name"), "杭州衣尚服饰店");
    EXPECT_FALSE(rowText(replies[1], "name").isEmpty());
    ASSERT_EQ(sandbox().requests("account.select").size(), 1u);
    EXPECT_EQ(sandbox().requests("account.select")[0].jsonBody()["account_bind_id"], "1");
    EXPECT_EQ(sandbox().requests("account.select")[0].jsonBody()["client_session_id"], before.toStdString());
    EXPECT_EQ(sandbox().requests("customer.get").size(), 6u); // refused, then sent again, each
    EXPECT_NE(AppUtil::clientSessionId, before);
    // Nothing of the account set was dropped: the user stays where they are.
    EXPECT_TRUE(AppUtil::accountBindInfo.has_value());
    EXPECT_TRUE(AppUtil::isSessionWatchRunning());
    // The next call goes straight through.
    sandbox().clearRequests();
    runTask(HttpUtil::apiClientPost(QStringLiteral("customer.get"), withBody(idBody("1"))));
    EXPECT_EQ(sandbox().requests("customer.get").size(), 1u);
    EXPECT_TRUE(sandbox().requests("account.select").empty());
}

TEST_F(SessionRenewalTest, WithoutAnyLiveLoginTheCallFailsOnceWithTheReason)
{
    sandbox().restart(Server::Client);
    sandbox().restart(Server::Tenant);
    try {
        runTask(HttpUtil::apiClientPost(QStringLiteral("customer.get"), withBody(idBody("1"))));
        FAIL() << "no failure";
    } catch (const AppError &e) {
        EXPECT_EQ(e.message(), HttpUtil::sessionLostText());
        EXPECT_EQ(e.delivery(), AppError::Delivery::Answered) << "the server refused it: it did nothing";
    }
    EXPECT_EQ(sandbox().requests("customer.get").size(), 1u) << "not sent again without a session";
    EXPECT_EQ(sandbox().requests("account.select").size(), 1u);
    // Signed in again, another refusal is the caller's, as it was.
    ASSERT_NO_FATAL_FAILURE(selectAsTheProgramDoes());
    sandbox::Fault refused;
    refused.errcode = 1;
    refused.errmsg = "库存不足";
    sandbox().setFault(Server::Client, "goods.list", refused);
    sandbox().clearRequests();
    EXPECT_THROW(runTask(HttpUtil::apiClientPost(QStringLiteral("goods.list"), withBody(Row::object()))), AppError);
    EXPECT_TRUE(sandbox().requests("account.select").empty());
}

TEST_F(SessionRenewalTest, AFailureSaysWhetherTheRequestCouldHaveReachedTheServer)
{
    struct Case {
        const char *name;
        std::function<void()> arrange;
        AppError::Delivery delivery;
    };
    const std::vector<Case> cases = {
        {"server down", [&] { sandbox().setDown(Server::Client, true); }, AppError::Delivery::NotSent},
        {"refused by the server", [&] {
             sandbox::Fault f;
             f.errcode = 1;
             f.errmsg = "不行";
             sandbox().setFault(Server::Client, "customer.get", f);
         }, AppError::Delivery::Answered},
        {"dropped after reading it", [&] {
             sandbox::Fault f;
             f.dropConnection = true;
             sandbox().setFault(Server::Client, "customer.get", f);
         }, AppError::Delivery::Unknown},
        {"no answer in time", [&] {
             sandbox::Fault f;
             f.delayMs = 3000;
             sandbox().setFault(Server::Client, "customer.get", f);
             HttpTimeouts t = HttpUtil::timeouts();
             t.receiveMs = 300;
             HttpUtil::setTimeouts(t);
         }, AppError::Delivery::Unknown},
        {"a server error page", [&] {
             sandbox::Fault f;
             f.httpStatus = 502;
             f.rawBody = "bad gateway";
             sandbox().setFault(Server::Client, "customer.get", f);
         }, AppError::Delivery::Unknown},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        try {
            runTask(HttpUtil::apiClientPost(QStringLiteral("customer.get"), withBody(idBody("1"))));
            ADD_FAILURE() << "no failure";
        } catch (const AppError &e) {
            EXPECT_EQ(int(e.delivery()), int(c.delivery)) << e.message().toStdString();
        }
        sandbox().setDown(Server::Client, false);
        sandbox().clearFaults();
        HttpUtil::resetTimeouts();
    }
}

// A write stopped once its body was handed to the network may have arrived, however late Qt's
// reports of the sending reach the program (on a busy computer they come after the server has
// stored the write); stopped before any of it left, it was not sent.
TEST_F(SessionRenewalTest, AWriteStoppedAfterItsBodyLeftMayHaveArrivedHoweverLateQtReportsTheSending)
{
    struct Case {
        const char *name;
        bool stopOnceStored; // else at once, before Qt's network thread took the body
        AppError::Delivery delivery;
        size_t stored;
    };
    const Case cases[] = {
        {"stopped the moment the server stored it, Qt's reports not yet heard", true, AppError::Delivery::Unknown, 1},
        {"stopped before any of it left", false, AppError::Delivery::NotSent, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = sandbox().rows("customer").size();
        sandbox::Fault silent;
        silent.afterHandling = true;
        silent.delayMs = 60000;
        silent.times = 1;
        sandbox().setFault(Server::Client, "customer.add", silent);
        CancelToken stop;
        BusyOnceSent busy(sandbox(), "customer.add", [stop] { stop.cancel(); });
        std::optional<AppError> failure;
        bool ended = false;
        auto add = [&]() -> QCoro::Task<void> {
            Row body = Row::object();
            body["appkey"] = "corvane";
            body["fields"] = Row::array({"name"});
            body["data"] = Row::object();
            body["data"]["name"] = "停止等待的客户";
            ApiPostArgs args;
            args.data = std::move(body);
            args.cancelToken = stop;
            try {
                co_await HttpUtil::apiClientPost(QStringLiteral("customer.add"), std::move(args));
            } catch (const AppError &e) {
                failure = e;
            }
            ended = true;
        };
        Tasks::detach(add());
        if (!c.stopOnceStored)
            stop.cancel();
        ASSERT_TRUE(testsupport::waitUntil([&] { return ended; }));
        EXPECT_FALSE(busy.serverTimedOut());
        ASSERT_TRUE(failure.has_value());
        EXPECT_TRUE(failure->isCancelled());
        EXPECT_EQ(int(failure->delivery()), int(c.delivery));
        EXPECT_EQ(sandbox().rows("customer").size(), before + c.stored);
        sandbox().clearFaults();
    }
}

// What a call left running on its own came to; shared, so that it outlives the test's frame
// should the test end early.
struct CallOutcome {
    std::optional<AppError> failure;
    bool ended = false;
};

// The call and its outcome are arguments: a coroutine keeps its arguments in its frame, not a
// lambda's captures.
template <typename T>
QCoro::Task<void> keepOutcome(QCoro::Task<T> call, std::shared_ptr<CallOutcome> outcome)
{
    try {
        co_await std::move(call);
    } catch (const AppError &e) {
        outcome->failure = e;
    }
    outcome->ended = true;
}

// Runs a call (started already) on its own; its outcome is read when it has ended.
template <typename T>
std::shared_ptr<CallOutcome> runOnItsOwn(QCoro::Task<T> call)
{
    auto outcome = std::make_shared<CallOutcome>();
    Tasks::detach(keepOutcome(std::move(call), outcome));
    return outcome;
}

// A call refused for a lost session is sent again only to the account set it was sent to: the
// user who went to another account set meanwhile does not get it made there.
TEST_F(SessionRenewalTest, ACallRefusedForALostSessionIsNeverSentAgainToAnotherAccountSet)
{
    sandbox().setBindingState("2", 1); // a second account set of the user
    const size_t before = sandbox().rows("customer").size();
    sandbox().restart(Server::Client);
    // The server holds the call: the user switches to the other account set meanwhile.
    sandbox::Fault held;
    held.hold = true;
    held.times = 1;
    sandbox().setFault(Server::Client, "customer.add", held);
    Row body = Row::object();
    body["appkey"] = "corvane";
    body["fields"] = Row::array({"name"});
    body["data"] = Row::object();
    body["data"]["name"] = "切换账套前的客户";
    const auto added = runOnItsOwn(HttpUtil::apiClientPost(QStringLiteral("customer.add"), withBody(std::move(body))));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !sandbox().requests("customer.add").empty(); }));
    // The switch is awaited by its end, a state: an event loop of its own was seen to end before
    // the switch did.
    const auto switched = runOnItsOwn(AppUtil::selectAccount(QStringLiteral("2")));
    ASSERT_TRUE(testsupport::waitUntil([&] { return switched->ended; }));
    ASSERT_FALSE(switched->failure.has_value()) << switched->failure->message().toStdString();
    ASSERT_EQ(rowText(*AppUtil::accountBindInfo, "account_bind_id").toStdString(), "2");
    // Now the server refuses it: it does not know the session the call came with.
    sandbox().release(Server::Client, "customer.add");
    ASSERT_TRUE(testsupport::waitUntil([&] { return added->ended; }));
    ASSERT_TRUE(added->failure.has_value());
    EXPECT_TRUE(added->failure->isSessionLost());
    EXPECT_EQ(added->failure->message(), HttpUtil::accountSetChangedText());
    EXPECT_EQ(int(added->failure->delivery()), int(AppError::Delivery::Answered));
    EXPECT_EQ(sandbox().requests("customer.add").size(), 1u);
    EXPECT_EQ(sandbox().rows("customer").size(), before);
}

// A renewal and a switch both tell the tenant server which account set the login is in. A renewal
// on its way when the user switches (a read refused by the restarted server set it off) ends
// before the switch selects, so the tenant server, the binding and the session the program keeps
// are all the account set the user chose; the refused read is not sent to it.
TEST_F(SessionRenewalTest, ARenewalOnItsWayWhenTheUserSwitchesAccountSetsEndsBeforeTheSwitchSelects)
{
    sandbox().setBindingState("2", 1); // a second account set of the user
    sandbox().restart(Server::Client);
    // The renewal's selection of the account set being left is held on its way.
    sandbox::Fault held;
    held.hold = true;
    held.times = 1;
    sandbox().setFault(Server::Tenant, "account.select", held);
    const auto read = runOnItsOwn(HttpUtil::apiClientPost(QStringLiteral("customer.get"), withBody(idBody("1"))));
    ASSERT_TRUE(testsupport::waitUntil([&] { return sandbox().requests("account.select").size() == 1u; }));
    const auto switched = runOnItsOwn(AppUtil::selectAccount(QStringLiteral("2")));
    // A switch that did not wait would send its own selection now, to be answered before the held
    // one: the window is given it, and it must pass with the switch still waiting.
    EXPECT_FALSE(testsupport::waitUntil([&] { return sandbox().requests("account.select").size() == 2u; }, 1500))
        << "the switch selected while the renewal's selection was on its way";
    sandbox().release(Server::Tenant, "account.select");
    ASSERT_TRUE(testsupport::waitUntil([&] { return switched->ended && read->ended; }));
    ASSERT_FALSE(switched->failure.has_value()) << switched->failure->message().toStdString();
    const auto selections = sandbox().requests("account.select");
    ASSERT_EQ(selections.size(), 2u);
    EXPECT_EQ(selections[0].jsonBody()["account_bind_id"], "1");
    EXPECT_EQ(selections[1].jsonBody()["account_bind_id"], "2");
    // The tenant server's login is in the chosen account set, and so is what the program keeps.
    const Row tenant = runTask(SessionUtil::httpCheckSession());
    EXPECT_EQ(rowText(tenant, "account_bind_id").toStdString(), "2");
    ASSERT_TRUE(AppUtil::accountBindInfo.has_value());
    EXPECT_EQ(rowText(*AppUtil::accountBindInfo, "account_bind_id").toStdString(), "2");
    EXPECT_FALSE(AppUtil::clientSessionId.isEmpty());
    // The read meant for the account set left failed as a lost session, sent there once only.
    ASSERT_TRUE(read->failure.has_value());
    EXPECT_TRUE(read->failure->isSessionLost()) << read->failure->message().toStdString();
    EXPECT_EQ(sandbox().requests("customer.get").size(), 1u);
    // The session kept is the chosen account set's own: a call goes straight through.
    EXPECT_EQ(rowText(runTask(HttpUtil::apiClientPost(QStringLiteral("customer.get"), withBody(idBody("1")))), "id"), "1");
    EXPECT_EQ(sandbox().requests("account.select").size(), 2u);
}

// A read that carries no wait's token (an option, a read shared by the pages) is named by the
// work that asked it, the wait that stood when it went out: a wait begun while it was on its way
// (another page's read) is not what the renewal holds up, and its words are not the renewal's.
TEST_F(SessionRenewalTest, TheRenewalOfAReadOfNoWaitOfItsOwnNamesTheWorkItWentOutFor)
{
    sandbox().setFault(Server::Client, "customer.get", sandbox::Fault::heldOnce());
    auto asking = std::make_unique<LoadingScope>(WaitKind::LocalWork(), WaitText("审核前，正在获取库存…"));
    const auto read = runOnItsOwn(HttpUtil::apiClientPost(QStringLiteral("customer.get"), withBody(idBody("1"))));
    ASSERT_TRUE(testsupport::waitUntil([&] { return sandbox().held(Server::Client, "customer.get") == 1; }));
    // Its work is done waiting; another one begins while the read is on its way.
    asking.reset();
    const LoadingScope other(WaitKind::LocalWork(), WaitText("正在查询“客户管理”…"));
    // The server forgets its sessions and refuses the read; the renewal is held where it selects
    // the account set anew.
    sandbox().setFault(Server::Tenant, "account.select", sandbox::Fault::heldOnce());
    sandbox().restartClosingLate(Server::Client);
    ASSERT_TRUE(sandbox().release(Server::Client, "customer.get"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return sandbox().held(Server::Tenant, "account.select") == 1; }, 15000))
        << ui.overlay.loadingText().toStdString();
    EXPECT_EQ(ui.overlay.loadingText().toStdString(), "审核前，正在获取库存：账套会话已失效，正在重新连接账套…");

    ASSERT_TRUE(sandbox().release(Server::Tenant, "account.select"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return read->ended; }, 15000));
    EXPECT_FALSE(read->failure.has_value()) << read->failure->message().toStdString();
    EXPECT_EQ(sandbox().requests("customer.get").size(), 2u); // refused, then sent again
}

// The servers name no code they refuse a lost session with: the session is known lost when
// the server refuses the call and then "session.check" of the same session too.
TEST_F(SessionRenewalTest, ALostSessionIsKnownByTheServersAnswersWhateverItsCode)
{
    for (const int code : {401, 1002, 7}) {
        SCOPED_TRACE(code);
        sandbox().setNoSessionErrcode(Server::Client, code);
        sandbox().setNoSessionErrcode(Server::Tenant, code);
        const QString before = AppUtil::clientSessionId;
        sandbox().restart(Server::Client);
        sandbox().clearRequests();
        const Row customer = runTask(HttpUtil::apiClientPost(QStringLiteral("customer.get"), withBody(idBody("1"))));
        EXPECT_EQ(rowText(customer, "name"), "杭州衣尚服饰店");
        EXPECT_EQ(sandbox().requests("customer.get").size(), 2u) << "refused, then sent once more";
        EXPECT_EQ(sandbox().requests("account.select").size(), 1u);
        EXPECT_FALSE(sandbox().requests("session.check").empty()) << "the session was not asked about";
        EXPECT_NE(AppUtil::clientSessionId, before);
    }
}

// A refusal of a live session is the call's own, whatever its code: it is not sent again and
// nothing is renewed; and a call that got no answer is never sent again by the renewal.
// Each call goes out on a new connection: the program holds none to the server from before
// (after a restart, none that the restart closed), so the server gets the call and the count of
// what it got is the program's doing. (A write that meets a kept connection closed under it:
// AWriteOnAKeptConnectionTheRestartedServerClosed….)
TEST_F(SessionRenewalTest, OnlyARefusalForALostSessionIsSentAgain)
{
    struct Case {
        const char *name;
        bool restart;        // the server forgot its sessions before the call
        sandbox::Fault fault; // on "customer.add"
        AppError::Delivery delivery;
    };
    sandbox::Fault refused401;
    refused401.errcode = 401;
    refused401.errmsg = "客户编号重复";
    sandbox::Fault dropped;
    dropped.dropConnection = true;
    dropped.afterHandling = true;
    const std::vector<Case> cases = {
        {"a refusal with the old code, of a session the server knows", false, refused401, AppError::Delivery::Answered},
        {"no answer after the server restarted", true, dropped, AppError::Delivery::Unknown},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.restart)
            sandbox().restart(Server::Client);
        sandbox().setFault(Server::Client, "customer.add", c.fault);
        sandbox().clearRequests();
        ASSERT_TRUE(testsupport::waitUntil([&] { return connectionsTo(sandbox().clientPort()) == 0; }))
            << "the program kept a connection to the account-set server";
        Row added = Row::object();
        added["name"] = "新客户";
        try {
            runTask(HttpUtil::apiClientPost(QStringLiteral("customer.add"), withBody(added)));
            ADD_FAILURE() << "no failure";
        } catch (const AppError &e) {
            EXPECT_EQ(int(e.delivery()), int(c.delivery)) << e.message().toStdString();
            EXPECT_FALSE(e.isSessionLost());
        }
        EXPECT_EQ(sandbox().requests("customer.add").size(), 1u) << "sent again";
        EXPECT_TRUE(sandbox().requests("account.select").empty());
        sandbox().clearFaults();
        if (c.restart)
            runTask(AppUtil::selectAccount(QStringLiteral("1")));
    }
}

// A write sent on the connection the program kept from an earlier answer, the moment the server
// restarted. Whether the program heard of the close first (the write then goes on a new
// connection: the restarted server refuses the lost session, and the write goes once more after
// the renewal) or not (it goes out on the closed connection and reaches nobody), the server gets
// it at most once, a success means it was stored, and a failure says that it may have arrived:
// the program cannot tell a connection closed before its write from a server that read the write
// and fell over (HttpUtilTest.APostIsSentOnce…), so it never sends it again by itself.
TEST_F(SessionRenewalTest, AWriteOnAKeptConnectionTheRestartedServerClosedIsStoredAtMostOnceAndSaysWhatBecameOfIt)
{
    // The watch's own checks could take the kept connection before the write does, and so could
    // the reads the selection left running.
    AppUtil::stopSessionWatch();
    ASSERT_TRUE(waitUntilNoRequestRuns());
    sandbox().setKeepsConnections(Server::Client, true);
    struct Case {
        const char *name;
        bool closeOnItsWay; // else the server's close reaches the program as it restarts
        const char *customer;
    };
    // (The close on its way comes last: a connection it leaves unused stays closed under the
    // program.)
    const Case cases[] = {
        {"the write sent the moment the server restarted", false, "重启时保存的客户"},
        {"the close still on its way as the write goes out", true, "重启前连接上保存的客户"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A read answered: the program keeps its connection for the next call. (The read renews
        // a session lost in the case before.)
        EXPECT_EQ(rowText(runTask(HttpUtil::apiClientPost(QStringLiteral("customer.get"), withBody(idBody("1")))), "name"),
                  "杭州衣尚服饰店");
        ASSERT_GE(connectionsTo(sandbox().clientPort()), 1) << "the program kept no connection to the account-set server";
        if (c.closeOnItsWay)
            sandbox().restartClosingLate(Server::Client);
        else
            sandbox().restart(Server::Client);
        sandbox().clearRequests();
        Row body = Row::object();
        body["appkey"] = "corvane";
        body["fields"] = Row::array({"name"});
        body["data"] = Row::object();
        body["data"]["name"] = c.customer;
        std::optional<AppError> failure;
        try {
            runTask(HttpUtil::apiClientPost(QStringLiteral("customer.add"), withBody(std::move(body))));
        } catch (const AppError &e) {
            failure = e;
        }
        size_t stored = 0;
        for (const auto &row : sandbox().rows("customer"))
            stored += row.value("name", std::string()) == c.customer;
        const size_t arrived = sandbox().requests("customer.add").size();
        EXPECT_LE(stored, 1u);
        if (c.closeOnItsWay) {
            EXPECT_TRUE(failure.has_value()) << "the write did not go out on the kept connection";
        }
        if (!failure) {
            EXPECT_EQ(stored, 1u) << "a success for nothing stored";
            EXPECT_EQ(arrived, 2u) << "refused for the lost session, then sent once more";
            EXPECT_EQ(sandbox().requests("account.select").size(), 1u);
            continue;
        }
        EXPECT_EQ(int(failure->delivery()), int(AppError::Delivery::Unknown)) << failure->message().toStdString();
        EXPECT_EQ(failure->message(), HttpUtil::connectionLostText());
        EXPECT_FALSE(failure->isSessionLost());
        EXPECT_EQ(stored, 0u);
        EXPECT_EQ(arrived, 0u) << "sent again";
        EXPECT_TRUE(sandbox().requests("account.select").empty()) << "a call without an answer renewed the session";
    }
}

// The reads that decode their reply themselves take the same road.
TEST_F(SessionRenewalTest, AReplyReadAsItArrivesMeetsTheLostSessionAsEveryCallDoes)
{
    sandbox().setNoSessionErrcode(Server::Client, 9);
    sandbox().restart(Server::Client);
    sandbox().clearRequests();
    const QByteArray body = runTask(HttpBody::apiClientPost(QStringLiteral("customer.get"), withBody(idBody("1"))));
    const Row customer = HttpBody::unwrapBody(body, [](const QByteArray &b) { return std::optional<Row>(Row::parse(b.toStdString())); });
    EXPECT_EQ(rowText(customer, "name"), "杭州衣尚服饰店");
    EXPECT_EQ(sandbox().requests("customer.get").size(), 2u);
    EXPECT_EQ(sandbox().requests("account.select").size(), 1u);
}

// The tenant login went too (the whole server restarted): the user signs in again over the page,
// the user code filled in, and the call goes through; declined, it fails with the reason.
TEST_F(SessionRenewalTest, WithTheTenantLoginGoneTooTheUserSignsInAgainInPlace)
{
    sandbox().setNoSessionErrcode(Server::Client, 3);
    sandbox().setNoSessionErrcode(Server::Tenant, 4);
    runTask(LocalStore::instance().setValue(QString::fromLatin1(SessionUtil::lastUserCodeKey), Row("demo01")));
    sandbox().restart(Server::Client);
    sandbox().restart(Server::Tenant);
    sandbox().clearRequests();
    ui.dialogs.script(DialogAnswer::input(QStringLiteral("654321"))); // a wrong password first
    ui.dialogs.script(DialogAnswer::input(QStringLiteral("123456")));
    const Row customer = runTask(HttpUtil::apiClientPost(QStringLiteral("customer.get"), withBody(idBody("1"))));
    EXPECT_EQ(rowText(customer, "name"), "杭州衣尚服饰店");
    ASSERT_EQ(ui.dialogs.calls().size(), 1u);
    EXPECT_EQ(ui.dialogs.calls()[0].kind, "signIn");
    EXPECT_EQ(ui.dialogs.calls()[0].text, "demo01");
    EXPECT_EQ(ui.dialogs.calls()[0].okValues.size(), 2u) << "the dialog stays until the sign-in succeeds";
    EXPECT_FALSE(ui.overlay.toasts().empty()) << "the wrong password was not told";
    const auto logins = sandbox().requests("login");
    ASSERT_EQ(logins.size(), 2u);
    EXPECT_EQ(logins.back().jsonBody()["user_code"], "demo01");
    EXPECT_EQ(logins.back().jsonBody()["account_bind_id"], "1");
    EXPECT_EQ(sandbox().requests("account.select").size(), 2u) << "refused, then after the sign-in";
    EXPECT_EQ(sandbox().requests("customer.get").size(), 2u);
    EXPECT_TRUE(AppUtil::accountBindInfo.has_value()) << "the account set stays as it was";

    // Declined: the call fails once, with the reason, and is not sent again.
    sandbox().restart(Server::Client);
    sandbox().restart(Server::Tenant);
    sandbox().clearRequests();
    ui.dialogs.script(DialogAnswer::cancel());
    try {
        runTask(HttpUtil::apiClientPost(QStringLiteral("customer.get"), withBody(idBody("1"))));
        ADD_FAILURE() << "no failure";
    } catch (const AppError &e) {
        EXPECT_TRUE(e.isSessionLost());
        EXPECT_EQ(e.message(), HttpUtil::sessionLostText());
    }
    EXPECT_EQ(sandbox().requests("customer.get").size(), 1u);
    EXPECT_TRUE(sandbox().requests("login").empty());
}

// The sign-in over the page is the signed-in user's: the dialog shows that user's code, takes
// only the password, and a code typed over it signs nobody else in (the page keeps the first
// user's record, rights and maker). Also when the code of the last sign-in is not kept.
TEST_F(SessionRenewalTest, TheSignInInPlaceShowsTheUsersCodeAndAsksOnlyThePassword)
{
    struct Case {
        const char *name;
        bool lastCodeKept; // the sign-in page kept the code typed at the last sign-in
    };
    const Case cases[] = {{"the last code kept", true}, {"no code kept", false}};
    QWidget host;
    host.resize(900, 640);
    host.show();
    // (Without a window manager an X display may never report the window active.)
    QApplication::setActiveWindow(&host);
    (void)QTest::qWaitForWindowActive(&host, 2000);
    WidgetDialogs sheets(&host);
    Dialogs::install(&sheets);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Row kept = c.lastCodeKept ? Row("demo01") : Row();
        runTask(LocalStore::instance().setValue(QString::fromLatin1(SessionUtil::lastUserCodeKey), kept));
        sandbox().restart(Server::Client);
        sandbox().restart(Server::Tenant);
        sandbox().clearRequests();
        std::optional<Row> customer;
        Tasks::detach([](std::optional<Row> *out) -> QCoro::Task<void> {
            *out = co_await HttpUtil::apiClientPost(QStringLiteral("customer.get"), withBody(idBody("1")));
        }(&customer));
        ASSERT_TRUE(testsupport::waitUntil([&] { return sheets.topSheet() != nullptr; }));
        DialogSheet *sheet = sheets.topSheet();
        auto *user = sheet->findChild<QLineEdit *>(QStringLiteral("signInUserCode"));
        auto *password = sheet->findChild<QLineEdit *>(QStringLiteral("signInPassword"));
        ASSERT_TRUE(user && password);
        EXPECT_EQ(user->text(), QStringLiteral("demo01"));
        EXPECT_TRUE(testsupport::waitUntil([&] { return QApplication::focusWidget() == password; }, 2000))
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
        testsupport::saveScreenshot(&host, QStringLiteral("sign_in_in_place"));
        // A click on the code keeps the keyboard in the password: another user's code typed then
        // changes nothing of the code.
        QTest::mouseClick(user, Qt::LeftButton);
        EXPECT_EQ(QApplication::focusWidget(), password)
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("boss01"));
        EXPECT_EQ(user->text(), QStringLiteral("demo01"));
        EXPECT_TRUE(user->isReadOnly());
        QTest::keyClick(password, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(password, QStringLiteral("123456"));
        // The sheet came by itself: its Enter is taken once it is there to be seen.
        ASSERT_TRUE(testsupport::waitUntil([&] { return sheet->takesAnswers(); }));
        QTest::keyClick(password, Qt::Key_Return);
        ASSERT_TRUE(testsupport::waitUntil([&] { return customer.has_value(); }))
            << sandbox().requests("login").size() << " sign-ins; " << (sheets.topSheet() ? "a sheet stays open" : "no sheet open")
            << "; the password reads \"" << password->text().toStdString() << "\"";
        EXPECT_EQ(rowText(*customer, "name"), "杭州衣尚服饰店");
        const auto logins = sandbox().requests("login");
        ASSERT_EQ(logins.size(), 1u);
        EXPECT_EQ(logins[0].jsonBody()["user_code"], "demo01");
        EXPECT_EQ(rowText(runTask(AppUtil::getUserInfo(true)).value_or(Row::object()), "code"), "demo01");
        EXPECT_EQ(sheets.topSheet(), nullptr);
    }
    Dialogs::install(&ui.dialogs);
}

namespace {

QCoro::Task<void> addCustomerAndTell(std::optional<QString> *outcome)
{
    Row added = Row::object();
    added["data"] = Row::object();
    added["data"]["name"] = "关闭程序时保存的客户";
    ApiPostArgs args;
    args.data = std::move(added);
    try {
        co_await HttpUtil::apiClientPost(QStringLiteral("customer.add"), std::move(args));
        *outcome = QStringLiteral("saved");
    } catch (const AppError &e) {
        *outcome = e.isCancelled() ? QStringLiteral("cut") : e.message();
    }
}

} // namespace

// The program's end (HttpUtil::shutdown once its event loop is over) does not cut a write on its
// way: the server may be storing it, so its answer is waited for (within the end's deadline). (In
// a process of its own: the HTTP layer refuses every call after it.)
TEST_F(SessionRenewalTest, TheProgramsEndWaitsForTheAnswerOfAWriteOnItsWay)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    sandbox::Fault slow;
    slow.delayMs = 800;
    slow.afterHandling = true;
    sandbox().setFault(Server::Client, "customer.add", slow);
    EXPECT_EXIT(
        {
            std::optional<QString> outcome;
            Tasks::detach(addCustomerAndTell(&outcome));
            testsupport::waitUntil([&] { return !sandbox().requests("customer.add").empty(); });
            HttpUtil::shutdown();
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
            std::fprintf(stderr, "outcome: %s\n", outcome.value_or(QStringLiteral("none")).toUtf8().constData());
            std::_Exit(outcome == QStringLiteral("saved") ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "outcome: saved");
}

// A server that never answers does not hold the program's end: it waits until its deadline,
// saying what it waits for, and then says that the write went unanswered.
TEST_F(SessionRenewalTest, TheProgramsEndWaitsForAWriteUntilItsDeadlineAndSaysWhatBecameOfIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    sandbox::Fault held;
    held.hold = true; // never released: a server that never answers
    sandbox().setFault(Server::Client, "customer.add", held);
    EXPECT_EXIT(
        {
            std::optional<QString> outcome;
            Tasks::detach(addCustomerAndTell(&outcome));
            testsupport::waitUntil([&] { return !sandbox().requests("customer.add").empty(); });
            QStringList waitTexts;
            QStringList finalTexts;
            QElapsedTimer clock;
            clock.start();
            HttpUtil::shutdown([&](const QString &text, bool final) { (final ? finalTexts : waitTexts) << text; }, 1500);
            const qint64 took = clock.elapsed();
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
            const bool waitSaid = !waitTexts.isEmpty() && waitTexts.first() == QStringLiteral("正在等待服务器对“保存”的回应，2 秒后退出…");
            const bool endSaid = finalTexts.size() == 1 && finalTexts.first().startsWith(QStringLiteral("等了 1 秒，服务器还没有回应“保存”，程序已退出。"));
            // It waited its deadline, and the end names that deadline ("等了 1 秒"), not the default
            // one: no less than the deadline, and no longer than it either, by the end's own count
            // (said at the start and once a second: twice in 1.5 s; a busy computer fires the
            // deadline late, but never after a later tick) and by far less than the default wait.
            const bool itsDeadline = took >= 1400 && waitTexts.size() <= 2 && took < HttpUtil::kShutdownWaitMs / 2;
            std::fprintf(stderr, "took %s (%lld ms, counted %lld times), wait said %d, end said %d, outcome: %s\n",
                         itsDeadline ? "its deadline" : "otherwise", static_cast<long long>(took),
                         static_cast<long long>(waitTexts.size()), int(waitSaid), int(endSaid),
                         outcome.value_or(QStringLiteral("none")).toUtf8().constData());
            std::_Exit(waitSaid && endSaid && itsDeadline && outcome == QStringLiteral("cut") ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "took its deadline \\([0-9]+ ms, counted [0-9]+ times\\), wait said 1, end said 1, outcome: cut");
}

