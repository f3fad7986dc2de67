// HttpUtil against the sandbox: the reply envelope, where requests go, and transport failures.
#include "common/sandbox_fixture.h"

#include "utils/http/app_error.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using sandbox::Fault;
using sandbox::Server;
using testsupport::runTask;

namespace {

// Runs the call and returns the AppError it raised; fails the test when it succeeds.
AppError failureOf(QCoro::Task<Row> &&task)
{
    try {
        const Row r = runTask(std::move(task));
        ADD_FAILURE() << "expected a failure, got " << r.dump();
    } catch (const AppError &e) {
        return e;
    }
    return AppError::text(QStringLiteral("no failure"));
}

Fault reply(std::optional<int> errcode, std::optional<std::string> errmsg, std::optional<Row> data = std::nullopt)
{
    Fault f;
    f.errcode = errcode;
    f.errmsg = std::move(errmsg);
    f.data = std::move(data);
    return f;
}

Fault whole(const char *json)
{
    Fault f;
    f.wholeReply = Row::parse(json);
    return f;
}

Fault raw(std::string body)
{
    Fault f;
    f.rawBody = std::move(body);
    return f;
}

} // namespace

class HttpUtilTest : public SandboxTest
{
};

TEST_F(HttpUtilTest, SuccessfulEnvelopeGivesDataOrTheWholeReply)
{
    sandbox().setFault(Server::Tenant, "t.data", reply(0, "", Row::parse(R"({"a": 1})")));
    EXPECT_EQ(runTask(HttpUtil::apiPost(QStringLiteral("t.data"))), Row::parse(R"({"a": 1})"));

    sandbox().setFault(Server::Tenant, "t.nodata", whole(R"({"errcode": 0, "errmsg": ""})"));
    EXPECT_TRUE(runTask(HttpUtil::apiPost(QStringLiteral("t.nodata"))).is_null());
    EXPECT_EQ(runTask(HttpUtil::apiPost(QStringLiteral("t.nodata"), {.allRes = true})),
              Row::parse(R"({"errcode": 0, "errmsg": ""})"));

    sandbox().setFault(Server::Tenant, "t.list", reply(0, "", Row::parse("[1, 2]")));
    EXPECT_EQ(runTask(HttpUtil::apiPost(QStringLiteral("t.list"))), Row::parse("[1, 2]"));
}

TEST_F(HttpUtilTest, FailingEnvelopesRaiseTheServerText)
{
    struct Case {
        const char *name;
        Fault fault;
        AppError::Kind kind;
        QString message;
    } cases[] = {
        {"errmsg", reply(1, "用户密码不正确"), AppError::Kind::Server, QStringLiteral("用户密码不正确")},
        {"no errmsg", whole(R"({"errcode": 7})"), AppError::Kind::ServerNoText, QStringLiteral("服务器返回错误[7]")},
        {"empty errmsg", whole(R"({"errcode": 7, "errmsg": ""})"), AppError::Kind::ServerNoText, QStringLiteral("服务器返回错误[7]")},
        {"errcode as text", whole(R"({"errcode": "0", "errmsg": "文本错误码", "data": 1})"), AppError::Kind::Server,
         QStringLiteral("文本错误码")},
        {"no errcode", whole(R"({"data": {"a": 1}})"), AppError::Kind::ServerNoText, QStringLiteral("服务器返回错误[-1]")},
        {"empty body", raw(""), AppError::Kind::ServerNoText, QStringLiteral("服务器返回错误[-1]")},
        {"not JSON", raw("<html>busy</html>"), AppError::Kind::Transport, HttpUtil::badReplyText()},
    };
    for (Case &c : cases) {
        sandbox().setFault(Server::Tenant, "t.fail", c.fault);
        const AppError e = failureOf(HttpUtil::apiPost(QStringLiteral("t.fail")));
        EXPECT_EQ(e.kind(), c.kind) << c.name;
        EXPECT_EQ(e.message(), c.message) << c.name;
    }
    sandbox().setFault(Server::Tenant, "t.fail", reply(3, "x"));
    EXPECT_EQ(failureOf(HttpUtil::apiPost(QStringLiteral("t.fail"))).errcode(), 3);
}

TEST_F(HttpUtilTest, RequestsGoWhereTheMethodSays)
{
    Fault ok = reply(0, "", Row(1));
    sandbox().setFault(Server::Tenant, "t.where", ok);
    sandbox().setFault(Server::Client, "t.where", ok);

    Row body = Row::object();
    body["名称"] = "a&b";
    Row query = Row::object();
    query["q"] = "x y&z=1+2";
    runTask(HttpUtil::apiPost(QStringLiteral("t.where"), {.data = body, .queryParameters = query}));
    runTask(HttpUtil::apiPost(QStringLiteral("t.where"), {.autoApiPrefix = false}));
    runTask(HttpUtil::apiPost(QString::fromStdString(sandbox().clientBaseUrl()) + QStringLiteral("/corvane/t.where")));

    const auto reqs = sandbox().requests("t.where");
    ASSERT_EQ(reqs.size(), 3u);
    EXPECT_EQ(reqs[0].server, Server::Tenant);
    EXPECT_EQ(reqs[0].path, "/corvane/t.where");
    EXPECT_EQ(reqs[0].httpMethod, "POST");
    EXPECT_EQ(reqs[0].jsonBody(), body);
    EXPECT_EQ(reqs[0].header("content-type"), "application/json; charset=utf-8");
    EXPECT_EQ(reqs[0].query, "q=x%20y%26z%3D1%2B2");
    EXPECT_EQ(reqs[1].path, "/t.where"); // no "corvane/" without the prefix
    EXPECT_TRUE(reqs[1].body.empty());
    EXPECT_EQ(reqs[1].header("content-length"), "0");
    EXPECT_EQ(reqs[2].server, Server::Client); // an absolute URL is posted unchanged
    EXPECT_EQ(reqs[2].path, "/corvane/t.where");
}

TEST_F(HttpUtilTest, ClientPostNeedsASelectedAccountSet)
{
    const AppError e = failureOf(HttpUtil::apiClientPost(QStringLiteral("customer.list")));
    EXPECT_EQ(e.message(), QStringLiteral("还未选择帐套"));
    EXPECT_TRUE(sandbox().requests().empty());

    signInAndSelect();
    const Row rows = runTask(HttpUtil::apiClientPost(QStringLiteral("customer.list"), {.data = Row::parse(R"({"limit": 2})")}));
    EXPECT_FALSE(rows.is_null());
    const auto reqs = sandbox().requests("customer.list");
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].server, Server::Client);
}

TEST_F(HttpUtilTest, HttpStatusRefusedConnectionAndDroppedReply)
{
    Fault status = reply(0, "", Row(1));
    status.httpStatus = 500;
    sandbox().setFault(Server::Tenant, "t.500", status);
    AppError e = failureOf(HttpUtil::apiPost(QStringLiteral("t.500")));
    EXPECT_EQ(e.kind(), AppError::Kind::HttpStatus);
    EXPECT_EQ(e.message(), QStringLiteral("Http status error [500]"));
    EXPECT_EQ(e.httpStatus(), 500);

    Fault drop;
    drop.dropConnection = true;
    sandbox().setFault(Server::Tenant, "t.drop", drop);
    e = failureOf(HttpUtil::apiPost(QStringLiteral("t.drop")));
    EXPECT_EQ(e.kind(), AppError::Kind::Transport);
    EXPECT_FALSE(e.message().isEmpty());

    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 closedPort = probe.serverPort();
    probe.close();
    e = failureOf(HttpUtil::apiPost(QStringLiteral("http://127.0.0.1:%1/corvane/x").arg(closedPort)));
    EXPECT_EQ(e.kind(), AppError::Kind::Transport);
    EXPECT_TRUE(e.message().contains(QStringLiteral("refused"), Qt::CaseInsensitive)) << e.message().toStdString();
}

TEST_F(HttpUtilTest, TimeOutsNameTheirPhase)
{
    HttpUtil::setTimeouts({.connectMs = 300, .sendMs = 300, .receiveMs = 300, .downloadReceiveMs = 300});

    // Receive: the server takes longer than the receive time-out to answer.
    Fault slow = reply(0, "", Row(1));
    slow.delayMs = 1500;
    sandbox().setFault(Server::Tenant, "t.slow", slow);
    QElapsedTimer clock;
    clock.start();
    AppError e = failureOf(HttpUtil::apiPost(QStringLiteral("t.slow")));
    EXPECT_EQ(e.kind(), AppError::Kind::ReceiveTimeout);
    EXPECT_EQ(e.message(), QStringLiteral("Receiving data timeout[300ms]"));
    EXPECT_LT(clock.elapsed(), 1400);

    // A per-call option overrides the process-wide time-out.
    HttpOptions longer;
    longer.receiveTimeoutMs = 4000;
    EXPECT_EQ(runTask(HttpUtil::apiPost(QStringLiteral("t.slow"), {.options = longer})), Row(1));

    // Connect: a listening socket whose accept queue is full never completes a handshake.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(fd, 0), 0);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len);
    const quint16 port = ntohs(addr.sin_port);
    QTcpSocket filler1, filler2;
    filler1.connectToHost(QHostAddress::LocalHost, port);
    filler1.waitForConnected(1000);
    filler2.connectToHost(QHostAddress::LocalHost, port);
    testsupport::spin(100);
    e = failureOf(HttpUtil::apiPost(QStringLiteral("http://127.0.0.1:%1/corvane/x").arg(port)));
    EXPECT_EQ(e.kind(), AppError::Kind::ConnectTimeout);
    EXPECT_EQ(e.message(), QStringLiteral("Connecting timed out [300ms]"));
    filler1.abort();
    filler2.abort();
    ::close(fd);

    // A peer that accepts but never reads nor answers: Qt hands the body to its socket buffer
    // at once and reports it sent, so the wait counts as receiving; it ends, it never hangs.
    QTcpServer deaf;
    ASSERT_TRUE(deaf.listen(QHostAddress::LocalHost));
    QObject::connect(&deaf, &QTcpServer::newConnection, [&] {
        while (QTcpSocket *s = deaf.nextPendingConnection())
            s->setReadBufferSize(1);
    });
    e = failureOf(HttpUtil::apiPost(QStringLiteral("http://127.0.0.1:%1/corvane/x").arg(deaf.serverPort()),
                                    {.data = Row(std::string(4 * 1024 * 1024, 'a'))}));
    EXPECT_EQ(e.kind(), AppError::Kind::ReceiveTimeout);
}

TEST_F(HttpUtilTest, CancelTokenAbortsTheRequest)
{
    Fault slow = reply(0, "", Row(1));
    slow.delayMs = 3000;
    sandbox().setFault(Server::Tenant, "t.slow", slow);

    CancelToken token;
    QTimer::singleShot(150, [token] { token.cancel(); });
    QElapsedTimer clock;
    clock.start();
    AppError e = failureOf(HttpUtil::apiPost(QStringLiteral("t.slow"), {.cancelToken = token}));
    EXPECT_TRUE(e.isCancelled());
    EXPECT_TRUE(e.message().isEmpty());
    EXPECT_LT(clock.elapsed(), 2500);

    // A token cancelled beforehand sends nothing.
    sandbox().clearRequests();
    e = failureOf(HttpUtil::apiPost(QStringLiteral("t.other"), {.cancelToken = token}));
    EXPECT_TRUE(e.isCancelled());
    EXPECT_TRUE(sandbox().requests("t.other").empty());
}

TEST_F(HttpUtilTest, ProgressIsReportedBothWays)
{
    sandbox().setFault(Server::Tenant, "t.progress", reply(0, "", Row(std::string(200000, 'z'))));
    qint64 sent = 0, sentTotal = 0, received = 0, receivedTotal = 0;
    const Row data = runTask(HttpUtil::apiPost(
        QStringLiteral("t.progress"),
        {.data = Row(std::string(100000, 'y')),
         .onSendProgress = [&](qint64 done, qint64 total) { sent = done, sentTotal = total; },
         .onReceiveProgress = [&](qint64 done, qint64 total) { received = done, receivedTotal = total; }}));
    EXPECT_EQ(data.get<std::string>().size(), 200000u);
    EXPECT_EQ(sent, 100002); // the JSON text of the string, quotes included
    EXPECT_EQ(sentTotal, 100002);
    EXPECT_GT(received, 200000);
    EXPECT_EQ(received, receivedTotal);
}

TEST_F(HttpUtilTest, GetFetchesDocumentsAsTextOrJson)
{
    const Row doc = runTask(HttpUtil::get(QStringLiteral("docs/privacy_policy.md")));
    ASSERT_TRUE(doc.is_string());
    EXPECT_FALSE(doc.get<std::string>().empty());
    const AppError e = failureOf(HttpUtil::get(QStringLiteral("/docs/missing.md")));
    EXPECT_EQ(e.kind(), AppError::Kind::HttpStatus);
    EXPECT_EQ(e.httpStatus(), 404);
    const auto reqs = sandbox().requests();
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(reqs[0].httpMethod, "GET");
    EXPECT_EQ(reqs[0].path, "/docs/privacy_policy.md");
    EXPECT_EQ(reqs[1].path, "/docs/missing.md");
}
