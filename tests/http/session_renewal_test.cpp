// The account-set server forgets its sessions when it restarts. A call that meets the lost
// session renews it in place (the same account set selected again while the tenant login still
// holds) and is sent once more, so the user's page goes on; concurrent calls share one renewal.
#include "common/recording_ui.h"
#include "common/sandbox_fixture.h"
#include "utils/session/app_util.h"
#include "utils/session/session_util.h"
#include "utils/tasks.h"


using sandbox::Server;
using testsupport::runTask;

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
    // Another refusal is the caller's, as it was.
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
             HttpTimeouts t;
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
