// HttpUtil against the sandbox: the reply envelope, where requests go, and transport failures.
#include "common/sandbox_fixture.h"

#include "utils/http/app_error.h"
#include "utils/http/network_error_text.h"
#include "utils/http/pending_writes.h"
#include "utils/messages/message_util.h"

#include <QMetaEnum>
#include <QNetworkReply>
#include <QRegularExpression>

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
        ADD_FAILURE() << "expected a failure, got " << r.dump().substr(0, 200);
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
    EXPECT_EQ(e.message(), QStringLiteral("服务器返回错误（HTTP 500）"));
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
    EXPECT_EQ(e.message(), QStringLiteral("服务器拒绝连接"));
}

// What the user reads of a failed call is Chinese, whatever failed on the way: the reasons Qt
// gives in English ("Connection refused") and the time-outs and statuses are worded by the
// program.
TEST_F(HttpUtilTest, EveryFailureOnTheWayToTheServerIsSaidInChinese)
{
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 closedPort = probe.serverPort();
    probe.close();
    Fault slow = reply(0, "", Row(1));
    slow.delayMs = 1500;
    Fault status = raw("bad gateway");
    status.httpStatus = 502;
    struct Case {
        const char *name;
        QString method;
        std::optional<Fault> fault;
        QString said;
    };
    const Case cases[] = {
        {"a server that is down", QStringLiteral("http://127.0.0.1:%1/corvane/x").arg(closedPort), std::nullopt,
         QStringLiteral("服务器拒绝连接")},
        {"no answer in time", QStringLiteral("t.slow"), slow, QStringLiteral("等待服务器回应超时（300毫秒）")},
        {"a gateway's error page", QStringLiteral("t.status"), status, QStringLiteral("服务器返回错误（HTTP 502）")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HttpUtil::setTimeouts({.connectMs = 300, .sendMs = 300, .receiveMs = 300, .downloadReceiveMs = 300});
        if (c.fault)
            sandbox().setFault(Server::Tenant, c.method.toStdString(), *c.fault);
        const AppError e = failureOf(HttpUtil::apiPost(c.method));
        EXPECT_EQ(MessageUtil::errorString(e).toStdString(), c.said.toStdString());
    }
    // Every reason Qt can give a reply is worded, none in Latin letters but a protocol's name.
    const QMetaEnum errors = QMetaEnum::fromType<QNetworkReply::NetworkError>();
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    for (int i = 0; i < errors.keyCount(); ++i) {
        const auto error = QNetworkReply::NetworkError(errors.value(i));
        const QString text = NetworkErrorText::of(error);
        SCOPED_TRACE(errors.key(i));
        if (error == QNetworkReply::NoError) {
            EXPECT_TRUE(text.isEmpty());
            continue;
        }
        EXPECT_FALSE(text.isEmpty());
        EXPECT_FALSE(QString(text).remove(QStringLiteral("https")).contains(latin)) << text.toStdString();
    }
}

// The writes the window's close, the program's end and a logout wait for: every call after
// which the server holds something else, the password and a bill's printed mark among them; no
// read, no session call, nothing the server only sends.
TEST(PendingWritesTest, AWriteIsACallThatChangesWhatTheServerHolds)
{
    const std::pair<const char *, const char *> cases[] = {
        {"sale_outbound.add", "保存"},
        {"http://127.0.0.1:1/corvane/receipt.set?x=1", "保存"},
        {"sale_outbound.state", "审核"},
        {"shop_retailsale.del", "删除"},
        // The verb once: whoever names the write says what it wrote to after it ("完成单据（CG0002）").
        {"purchase.finish", "完成"},
        {"sale_distribute.cancel", "作废"},
        {"shop_retailsale.print", "标记已打印"},
        {"passwd.reset", "修改密码"},
        {"account_bind.admin", "修改管理员权限"},
        {"account_bind.pass", "审核"},
        {"bind_by_email", "绑定"},
        {"mptessary_bind.message_notify", "保存"},
        {"file.upload?name=a&file_type=image", "上传"},
        {"sale_outbound.list", ""},
        {"sale_outbound.get", ""},
        {"shop_retailsale.print_data", ""},
        {"print_setting.get", ""},
        {"session.check", ""},
        {"login", ""},
        {"logout", ""},
        {"account.select", ""},
        {"resetpassword.send_email", ""},
        {"rpt_table.dispose", ""},
        {"customer_check.create_file", ""},
    };
    for (const auto &[method, word] : cases)
        EXPECT_EQ(PendingWrites::wordOf(QString::fromUtf8(method)).toStdString(), std::string(word)) << method;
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
    EXPECT_EQ(e.message(), QStringLiteral("等待服务器回应超时（300毫秒）"));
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
    EXPECT_EQ(e.message(), QStringLiteral("连接服务器超时（300毫秒）"));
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

// More reads at once than Qt opens connections to a server: the ones beyond wait their turn,
// and that wait is not connecting. Each answer takes longer than the connect time-out.
TEST_F(HttpUtilTest, ARequestWaitingForAFreeConnectionIsNotTimedOutAsConnecting)
{
    HttpUtil::setTimeouts({.connectMs = 300, .sendMs = 300, .receiveMs = 3000, .downloadReceiveMs = 3000});
    Fault slow = reply(0, "", Row(1));
    slow.delayMs = 700;
    sandbox().setFault(Server::Tenant, "t.slow", slow);

    constexpr int kReads = 9;
    std::vector<std::string> outcomes(kReads);
    int ended = 0;
    std::vector<QCoro::Task<>> reads;
    for (int i = 0; i < kReads; ++i)
        reads.push_back([](std::string &outcome, int &ended) -> QCoro::Task<> {
            try {
                outcome = (co_await HttpUtil::apiPost(QStringLiteral("t.slow"))).dump();
            } catch (const AppError &e) {
                outcome = e.message().toStdString();
            }
            ++ended;
        }(outcomes[static_cast<size_t>(i)], ended));
    ASSERT_TRUE(testsupport::waitUntil([&] { return ended == kReads; }, 20000));
    for (int i = 0; i < kReads; ++i)
        EXPECT_EQ(outcomes[static_cast<size_t>(i)], "1") << "read " << i;
    EXPECT_EQ(sandbox().requests("t.slow").size(), size_t(kReads));
}

// Seven reads of a server that answers none of them in time: the server takes six at once, and
// the seventh waits its turn until one of them timed out, then its own receive time. Each one's
// time-out says how long it was waited for: the six the receive limit, the seventh the whole
// time since it was made, which its user waited, not the limit alone.
TEST_F(HttpUtilTest, ATimeOutSaysHowLongTheRequestWasWaitedFor)
{
    constexpr int kReceiveMs = 1500;
    HttpUtil::setTimeouts({.connectMs = 5000, .sendMs = 5000, .receiveMs = kReceiveMs, .downloadReceiveMs = kReceiveMs});
    Fault silent = reply(0, "", Row(1));
    silent.delayMs = 20000;
    sandbox().setFault(Server::Tenant, "t.silent", silent);

    constexpr int kReads = 7;
    std::vector<QString> outcomes(kReads);
    std::vector<qint64> took(kReads, 0);
    int ended = 0;
    std::vector<QCoro::Task<>> reads;
    for (int i = 0; i < kReads; ++i)
        reads.push_back([](QString &outcome, qint64 &took, int &ended) -> QCoro::Task<> {
            QElapsedTimer clock;
            clock.start();
            try {
                co_await HttpUtil::apiPost(QStringLiteral("t.silent"));
                outcome = QStringLiteral("answered");
            } catch (const AppError &e) {
                outcome = e.message();
            }
            took = clock.elapsed();
            ++ended;
        }(outcomes[static_cast<size_t>(i)], took[static_cast<size_t>(i)], ended));
    ASSERT_TRUE(testsupport::waitUntil([&] { return ended == kReads; }, 60000));
    for (int i = 0; i < kReads - 1; ++i)
        EXPECT_EQ(outcomes[static_cast<size_t>(i)], QStringLiteral("等待服务器回应超时（1500毫秒）")) << "read " << i;
    const QRegularExpression seconds(QStringLiteral("^等待服务器回应超时（(\\d+)秒）$"));
    const QRegularExpressionMatch said = seconds.match(outcomes.back());
    ASSERT_TRUE(said.hasMatch()) << outcomes.back().toStdString();
    // It waited its turn behind the six and then its own receive time: a second or more past the
    // limit, or it would have said the limit.
    EXPECT_GE(said.captured(1).toInt() * 1000, kReceiveMs + 500);
    EXPECT_LE(said.captured(1).toInt() * 1000, took.back()) << "it says longer than it waited";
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

TEST_F(HttpUtilTest, DeeplyNestedRepliesAreRefusedNotFollowed)
{
    // Tens of thousands of levels: building, copying or printing such a tree recursively would
    // overflow the stack. Whether it is the whole reply or only its errmsg, it is a bad reply.
    const std::string deep = sandbox::deeplyNested(60000);
    const std::string cases[] = {
        deep,
        R"({"errcode": 1, "errmsg": )" + deep + "}",
        R"({"errcode": 0, "errmsg": "", "data": {"rows": )" + deep + "}}",
    };
    for (const std::string &body : cases) {
        sandbox().setFault(Server::Tenant, "t.deep", raw(body));
        const AppError e = failureOf(HttpUtil::apiPost(QStringLiteral("t.deep")));
        EXPECT_EQ(e.kind(), AppError::Kind::Transport) << body.substr(0, 40);
        EXPECT_EQ(e.message(), HttpUtil::badReplyText()) << body.substr(0, 40);
    }

    // Brackets inside texts are no nesting; a modest depth still parses.
    Fault fine = raw(R"({"errcode": 0, "errmsg": "", "data": {"t": ")" + std::string(5000, '[') + R"(", "n": )"
                     + sandbox::deeplyNested(100) + "}}");
    sandbox().setFault(Server::Tenant, "t.fine", fine);
    const Row data = runTask(HttpUtil::apiPost(QStringLiteral("t.fine")));
    EXPECT_EQ(data["t"].get<std::string>().size(), 5000u);
}

TEST_F(HttpUtilTest, ErrcodesOutsideIntAreShownAsUnknown)
{
    struct Case {
        const char *reply;
        QString message;
    } cases[] = {
        {R"({"errcode": 1e300})", QStringLiteral("服务器返回错误[-1]")},
        {R"({"errcode": -1e300})", QStringLiteral("服务器返回错误[-1]")},
        {R"({"errcode": 2.5})", QStringLiteral("服务器返回错误[-1]")},
        {R"({"errcode": 9999999999})", QStringLiteral("服务器返回错误[-1]")},
        {R"({"errcode": 18446744073709551615})", QStringLiteral("服务器返回错误[-1]")},
        {R"({"errcode": 42.0})", QStringLiteral("服务器返回错误[42]")},
        {R"({"errcode": -3})", QStringLiteral("服务器返回错误[-3]")},
    };
    for (const Case &c : cases) {
        sandbox().setFault(Server::Tenant, "t.code", whole(c.reply));
        EXPECT_EQ(failureOf(HttpUtil::apiPost(QStringLiteral("t.code"))).message(), c.message) << c.reply;
    }
}

TEST_F(HttpUtilTest, APostIsSentOnceEvenWhenTheServerClosesAfterReadingIt)
{
    // The server may have acted on the request before the connection dropped (a saved bill):
    // sending it again would do it twice. Also on a connection kept from an earlier reply.
    sandbox().setFault(Server::Tenant, "t.warm", reply(0, "", Row(1)));
    runTask(HttpUtil::apiPost(QStringLiteral("t.warm"), {.data = Row::object()}));
    Fault closeAfterRead;
    closeAfterRead.dropConnection = true;
    sandbox().setFault(Server::Tenant, "t.save", closeAfterRead);

    // Without a body the headers are the whole write: Qt's channel would send them again by
    // itself, whatever the method, as it does a read's.
    struct Case {
        const char *name;
        Row body; // null: none
    } cases[] = {{"small", Row::parse(R"({"bill": "A1", "qty": 3})")}, {"large", Row(std::string(2000000, 'q'))},
                 {"no body", Row()}};
    for (const Case &c : cases) {
        for (const bool afterHandling : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (afterHandling ? ", closed after storing it" : ", closed once read"));
            closeAfterRead.afterHandling = afterHandling;
            sandbox().setFault(Server::Tenant, "t.save", closeAfterRead);
            sandbox().clearRequests();
            const AppError e = failureOf(HttpUtil::apiPost(QStringLiteral("t.save"), {.data = c.body}));
            EXPECT_EQ(e.kind(), AppError::Kind::Transport);
            EXPECT_EQ(int(e.delivery()), int(AppError::Delivery::Unknown)) << e.message().toStdString();
            EXPECT_FALSE(e.message().isEmpty());
            testsupport::spin(200); // a resend would arrive within milliseconds
            const auto reqs = sandbox().requests("t.save");
            EXPECT_EQ(reqs.size(), 1u);
            if (!reqs.empty() && !c.body.is_null()) {
                EXPECT_EQ(reqs.front().jsonBody(), c.body);
            }
        }
    }

    // The same body still goes out whole when the server answers.
    sandbox().clearFaults();
    Row big = Row::object();
    big["rows"] = std::string(300000, 'x');
    sandbox().setFault(Server::Tenant, "t.big", reply(0, "", Row(1)));
    EXPECT_EQ(runTask(HttpUtil::apiPost(QStringLiteral("t.big"), {.data = big})), Row(1));
    ASSERT_EQ(sandbox().requests("t.big").size(), 1u);
    EXPECT_EQ(sandbox().requests("t.big").front().jsonBody(), big);
}

TEST_F(HttpUtilTest, HostileRepliesEndWithAClearText)
{
    HttpUtil::setTimeouts({.connectMs = 2000, .sendMs = 2000, .receiveMs = 600, .overallMs = 1500,
                           .maxReplyBytes = 1024 * 1024});
    const std::string okBody = R"({"errcode": 0, "errmsg": "", "data": 1})";
    auto wire = [](std::string bytes) {
        Fault f;
        f.wireBytes = std::move(bytes);
        return f;
    };
    Fault trickle = reply(0, "", Row(std::string(100, 'a')));
    trickle.trickleBytes = 1;
    trickle.trickleEveryMs = 150; // each byte well inside the receive wait
    Fault hang;
    hang.hang = true;
    Fault huge;
    huge.hugeBodyBytes = 2 * 1024 * 1024;
    // No length declared: the body ends when the connection closes, so only counting stops it.
    const std::string undeclared = std::string("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n")
                                 + R"({"errcode": 0, "data": ")" + std::string(3 * 1024 * 1024, 'b') + "\"}";

    struct Case {
        const char *name;
        Fault fault;
        AppError::Kind kind;
        QString message;
        qint64 maxMs;
    } cases[] = {
        {"trickle", trickle, AppError::Kind::ReceiveTimeout, QStringLiteral("服务器响应超时（1500毫秒）"), 2800},
        {"hang", hang, AppError::Kind::ReceiveTimeout, QStringLiteral("等待服务器回应超时（600毫秒）"), 1400},
        {"declared too large", huge, AppError::Kind::Transport, HttpUtil::replyTooLargeText(), 1400},
        {"undeclared too large", wire(undeclared), AppError::Kind::Transport, HttpUtil::replyTooLargeText(), 1400},
        {"truncated", wire(sandbox::wireReply(200, okBody, okBody.size() + 50)), AppError::Kind::Transport, QString(), 1400},
        {"not HTTP", wire("SSH-2.0-OpenSSH_9.2\r\n\x01\x02\xff garbage"), AppError::Kind::Transport, QString(), 1400},
    };
    for (const Case &c : cases) {
        sandbox().setFault(Server::Tenant, "t.hostile", c.fault);
        QElapsedTimer clock;
        clock.start();
        const AppError e = failureOf(HttpUtil::apiPost(QStringLiteral("t.hostile")));
        EXPECT_EQ(e.kind(), c.kind) << c.name;
        if (c.message.isEmpty())
            EXPECT_FALSE(e.message().isEmpty()) << c.name;
        else
            EXPECT_EQ(e.message(), c.message) << c.name;
        EXPECT_LT(clock.elapsed(), c.maxMs) << c.name;
    }

    // Below the cap and inside the deadline the same kinds of reply are read whole.
    huge.hugeBodyBytes = 1000 * 1000;
    sandbox().setFault(Server::Tenant, "t.fine", huge);
    EXPECT_EQ(runTask(HttpUtil::apiPost(QStringLiteral("t.fine"))).get<std::string>().size(), 1000u * 1000u - 35u);
    trickle.trickleBytes = 16;
    trickle.trickleEveryMs = 20;
    sandbox().setFault(Server::Tenant, "t.fine", trickle);
    EXPECT_EQ(runTask(HttpUtil::apiPost(QStringLiteral("t.fine"))), Row(std::string(100, 'a')));
}

TEST_F(HttpUtilTest, TheDefaultCapRefusesAHugeReplyUnread)
{
    // The defaults hold: 64 MiB is read, one byte more is refused from its declared length.
    EXPECT_EQ(HttpUtil::timeouts().maxReplyBytes, qint64(64) * 1024 * 1024);
    EXPECT_EQ(HttpUtil::timeouts().overallMs, 120000);
    Fault huge;
    huge.hugeBodyBytes = std::size_t(400) * 1024 * 1024;
    sandbox().setFault(Server::Tenant, "t.huge", huge);
    QElapsedTimer clock;
    clock.start();
    const AppError e = failureOf(HttpUtil::apiPost(QStringLiteral("t.huge")));
    EXPECT_EQ(e.message(), HttpUtil::replyTooLargeText());
    EXPECT_LT(clock.elapsed(), 3000);
}
