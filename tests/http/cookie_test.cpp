// Session cookies against the sandbox: exactly one cookie per request, stored by us and never
// by Qt, kept across a restart, and followed through redirects.
#include "common/sandbox_fixture.h"

#include "utils/http/app_error.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QTcpServer>
#include <QTcpSocket>

using sandbox::Fault;
using sandbox::Server;
using testsupport::runTask;

namespace {

Fault okFault()
{
    Fault f;
    f.errcode = 0;
    f.data = Row(1);
    return f;
}

std::vector<std::string> cookieHeaders(const sandbox::RecordedRequest &r)
{
    std::vector<std::string> out;
    auto [from, to] = r.headers.equal_range("cookie");
    for (auto it = from; it != to; ++it)
        out.push_back(it->second);
    return out;
}

} // namespace

class CookieTest : public SandboxTest
{
};

TEST_F(CookieTest, EachServerGetsOnlyItsOwnSessionCookie)
{
    const Row select = signInAndSelect();
    const std::string clientSid = select["client_session_id"].get<std::string>();
    // Both servers live on 127.0.0.1, so the jar holds both cookies (and a stray one) for the
    // one host; each request must still carry exactly its own.
    HttpUtil::addCustomCookie(QUrl(clientUrl()), {QNetworkCookie("stray", "1"), QNetworkCookie("corvanesession", "plain-name")});
    sandbox().setFault(Server::Tenant, "t.one", okFault());
    sandbox().clearRequests();

    runTask(HttpUtil::apiPost(QStringLiteral("t.one")));
    runTask(HttpUtil::apiClientPost(QStringLiteral("user.get"), {.data = Row::parse(R"({"id": "1"})")}));

    const auto reqs = sandbox().requests();
    ASSERT_EQ(reqs.size(), 2u);
    const auto tenantCookies = cookieHeaders(reqs[0]);
    ASSERT_EQ(tenantCookies.size(), 1u);
    EXPECT_EQ(tenantCookies[0].rfind("ziruredoduridozeva=", 0), 0u) << tenantCookies[0];
    EXPECT_EQ(tenantCookies[0].find(';'), std::string::npos);
    // The client server has a port: the "__PORT__corvanesession" jar cookie goes out under the
    // plain name, and the cookie stored under the plain name is ignored.
    EXPECT_EQ(cookieHeaders(reqs[1]), std::vector<std::string>{"corvanesession=" + clientSid});

    // Qt's own jar never saw a cookie.
    EXPECT_TRUE(HttpUtil::httpClient()->cookieJar()->cookiesForUrl(QUrl(tenantUrl())).isEmpty());
}

TEST_F(CookieTest, CallerCookieHeaderStaysOnlyWithoutAJarCookie)
{
    sandbox().setFault(Server::Client, "session.check", okFault());
    const QString url = clientUrl() + QStringLiteral("/corvane/session.check");
    HttpOptions own;
    own.headers.append({QByteArray("cookie"), QByteArray("corvanesession=from-caller")});

    runTask(HttpUtil::apiPost(url, {.options = own}));
    HttpUtil::addCustomCookie(QUrl(clientUrl()), {QNetworkCookie(HttpCookieManager::clientJarCookieName(QUrl(clientUrl()), QStringLiteral("corvanesession")).toLatin1(), "from-jar")});
    runTask(HttpUtil::apiPost(url, {.options = own}));

    const auto reqs = sandbox().requests("session.check");
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(cookieHeaders(reqs[0]), std::vector<std::string>{"corvanesession=from-caller"});
    EXPECT_EQ(cookieHeaders(reqs[1]), std::vector<std::string>{"corvanesession=from-jar"});
}

TEST_F(CookieTest, AccountSetCookieNamedOtherwiseIsStoredAndSentUnderThatName)
{
    signInAndSelect();
    HttpUtil::setClientSessionCookieName(QStringLiteral("acctsid"));
    HttpUtil::addCustomCookie(QUrl(clientUrl()), {QNetworkCookie(HttpCookieManager::clientJarCookieName(QUrl(clientUrl()), QStringLiteral("acctsid")).toLatin1(), "v1")});
    sandbox().setFault(Server::Client, "t.named", okFault());
    runTask(HttpUtil::apiClientPost(QStringLiteral("t.named")));
    const auto reqs = sandbox().requests("t.named");
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(cookieHeaders(reqs[0]), std::vector<std::string>{"acctsid=v1"});

    // Clearing the account state goes back to the default name.
    AppUtil::clearData();
    EXPECT_EQ(HttpUtil::cookieManager().clientCookieName(), QStringLiteral("corvanesession"));
}

TEST_F(CookieTest, CookiesSurviveARestartAndAFailingStatusStillSetsThem)
{
    // The login reply's Set-Cookie is kept even though the status says failure.
    Fault status;
    status.httpStatus = 503;
    sandbox().setFault(Server::Tenant, "login", status);
    try {
        signIn();
        ADD_FAILURE() << "expected the status failure";
    } catch (const AppError &e) {
        EXPECT_EQ(e.httpStatus(), 503);
    }
    PersistentCookieJar *jar = HttpUtil::cookieManager().jar();
    auto tenantCookie = [&] {
        for (const QNetworkCookie &c : jar->cookiesForUrl(QUrl(tenantUrl())))
            if (c.name() == "ziruredoduridozeva")
                return QString::fromLatin1(c.value());
        return QString();
    };
    const QString sid = tenantCookie();
    ASSERT_FALSE(sid.isEmpty());

    // The file is the owner's alone, and a restart reads the cookie back.
    EXPECT_EQ(testsupport::unixMode(jar->filePath()), 0600);
    jar->reload();
    EXPECT_EQ(tenantCookie(), sid);

    // A corrupt file starts empty, and the jar keeps working.
    {
        QFile f(jar->filePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[{\"name\": 3}, garbage");
    }
    jar->reload();
    EXPECT_TRUE(jar->cookies().isEmpty());
    sandbox().clearFaults();
    signIn();
    EXPECT_FALSE(tenantCookie().isEmpty());
}

TEST_F(CookieTest, DeleteCookieDropsOneHost)
{
    HttpUtil::addCustomCookie(QUrl(QStringLiteral("http://10.1.1.1:8080")), {QNetworkCookie("__8080__corvanesession", "a")});
    HttpUtil::addCustomCookie(QUrl(QStringLiteral("http://10.1.1.2:8080")), {QNetworkCookie("__8080__corvanesession", "b")});
    HttpUtil::deleteCookie(QUrl(QStringLiteral("http://10.1.1.1:9090/anything")));
    PersistentCookieJar *jar = HttpUtil::cookieManager().jar();
    EXPECT_TRUE(jar->cookiesForUrl(QUrl(QStringLiteral("http://10.1.1.1:8080/"))).isEmpty());
    ASSERT_EQ(jar->cookiesForUrl(QUrl(QStringLiteral("http://10.1.1.2:8080/"))).size(), 1);
}

// A plain HTTP peer that answers every request with a redirect to `location` and counts the
// requests and the cookie headers it saw.
class Redirector : public QTcpServer
{
public:
    QByteArray location;
    int status = 307;
    int requests = 0;
    QList<QByteArray> cookies;

    Redirector()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    s->setProperty("buf", s->property("buf").toByteArray() + s->readAll());
                    const QByteArray buf = s->property("buf").toByteArray();
                    if (!buf.contains("\r\n\r\n") || s->property("answered").toBool())
                        return;
                    s->setProperty("answered", true);
                    ++requests;
                    for (const QByteArray &line : buf.left(buf.indexOf("\r\n\r\n")).split('\n'))
                        if (line.toLower().startsWith("cookie:"))
                            cookies << line.mid(7).trimmed();
                    s->write("HTTP/1.1 " + QByteArray::number(status) + " Moved\r\nLocation: " + location
                             + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    s->disconnectFromHost();
                });
            }
        });
        listen(QHostAddress::LocalHost);
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/corvane/t.hop").arg(serverPort()); }
};

TEST_F(CookieTest, RedirectsGetTheCookieOfEachHopAndStopAfterFive)
{
    signIn();
    sandbox().setFault(Server::Tenant, "t.hop", okFault());
    Redirector hop;
    hop.location = (tenantUrl() + QStringLiteral("corvane/t.hop")).toUtf8();
    const Row body = Row::parse(R"({"k": "v"})");
    EXPECT_EQ(runTask(HttpUtil::apiPost(hop.url(), {.data = body})), Row(1));
    EXPECT_EQ(hop.requests, 1);
    EXPECT_TRUE(hop.cookies.isEmpty()) << "the tenant cookie leaked to another server";
    const auto reqs = sandbox().requests("t.hop");
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].httpMethod, "POST"); // 307 keeps the method and the body
    EXPECT_EQ(reqs[0].jsonBody(), body);
    ASSERT_EQ(cookieHeaders(reqs[0]).size(), 1u);
    EXPECT_EQ(cookieHeaders(reqs[0])[0].rfind("ziruredoduridozeva=", 0), 0u);

    Redirector loop;
    loop.location = loop.url().toUtf8();
    try {
        runTask(HttpUtil::apiPost(loop.url()));
        ADD_FAILURE() << "a redirect loop must fail";
    } catch (const AppError &e) {
        EXPECT_EQ(e.kind(), AppError::Kind::Transport);
        EXPECT_EQ(e.message(), QStringLiteral("服务器重定向次数过多"));
    }
    EXPECT_EQ(loop.requests, 6); // the request and five redirects
}

TEST_F(CookieTest, ACookieGoesOnlyToTheExactOriginThatSetIt)
{
    const Row select = signInAndSelect();
    const std::string clientSid = select["client_session_id"].get<std::string>();
    std::string tenantSid;
    for (const QNetworkCookie &c : HttpUtil::cookieManager().jar()->cookies())
        if (c.name() == "ziruredoduridozeva")
            tenantSid = c.value().toStdString();
    ASSERT_FALSE(tenantSid.empty()); // the tenant server set it at login
    // Cookies of the default ports: one host over http and over https shares the plain name.
    HttpUtil::addCustomCookie(QUrl(QStringLiteral("http://shop.example")), {QNetworkCookie("corvanesession", "over-http")});
    HttpUtil::addCustomCookie(QUrl(QStringLiteral("https://bank.example")), {QNetworkCookie("corvanesession", "over-https")});

    const QUrl tenant(tenantUrl());
    const QUrl client(clientUrl());
    auto onOtherScheme = [](QUrl u) {
        u.setScheme(QStringLiteral("https"));
        return u.toString();
    };
    struct Case {
        QString url;
        std::string cookie; // the Cookie header the request gets; empty: none
    };
    const std::vector<Case> cases{
        {tenantUrl() + "/corvane/x", "ziruredoduridozeva=" + tenantSid},
        {clientUrl() + "/corvane/x", "corvanesession=" + clientSid},
        // The same host and port over https is another origin: neither session goes there.
        {onOtherScheme(tenant) + "/corvane/x", ""},
        {onOtherScheme(client) + "/corvane/x", ""},
        {QStringLiteral("http://shop.example/corvane/x"), "corvanesession=over-http"},
        {QStringLiteral("https://shop.example/corvane/x"), ""},
        {QStringLiteral("https://bank.example/corvane/x"), "corvanesession=over-https"},
        {QStringLiteral("http://bank.example/corvane/x"), ""},
        {QStringLiteral("http://shop.example:8080/corvane/x"), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        QNetworkRequest request{QUrl(c.url)};
        HttpUtil::cookieManager().onRequest(request);
        EXPECT_EQ(request.rawHeader("Cookie").toStdString(), c.cookie);
    }

    // Over the wire: the account-set server (another port of the same host) sets a cookie under
    // the tenant session's name; the tenant server never gets it.
    Fault evil;
    evil.wireBytes = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                     "Set-Cookie: ziruredoduridozeva=evil; Path=/\r\nContent-Length: 34\r\nConnection: close\r\n\r\n"
                     R"({"errcode":0,"errmsg":"","data":1})";
    sandbox().setFault(Server::Client, "t.evil", evil);
    sandbox().setFault(Server::Tenant, "t.one", okFault());
    runTask(HttpUtil::apiClientPost(QStringLiteral("t.evil")));
    sandbox().clearRequests();
    runTask(HttpUtil::apiPost(QStringLiteral("t.one")));
    const auto reqs = sandbox().requests("t.one");
    ASSERT_EQ(reqs.size(), 1u);
    for (const std::string &h : cookieHeaders(reqs[0]))
        EXPECT_EQ(h.find("evil"), std::string::npos) << h;
}
