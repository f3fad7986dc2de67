// One 20-row account-set reply on loopback: through HttpUtil::apiClientPost (cookie choice,
// time-out watch, envelope unwrap, JSON decode) and through a bare QNetworkAccessManager post
// (same body, same cookie header; the body read, and in a third run also decoded), against
// the sandbox server.
#include "bench_sandbox.h"
#include "common/test_support.h"
#include "sandbox/sandbox_server.h"
#include "utils/session/app_util.h"
#include "utils/http/http_cookie_manager.h"
#include "utils/http/http_util.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

sandbox::SandboxServer *g_server = nullptr;
// The whole Cookie header value, name and session together, which barePost sends as is. It is
// empty until selectAccount has run, so main calls that before any benchmark.
QByteArray g_cookie;

Row twentyRows()
{
    Row rows = Row::array();
    for (int i = 1; i <= 20; ++i) {
        Row r = Row::object();
        // (QString::arg rather than std::string "+": GCC 12 warns falsely on the latter at -O2.)
        r["id"] = QString::number(i).toStdString();
        // Adding i to 1000 keeps the number four digits wide: C1001 for the first row, C1020 for
        // the last.
        r["code"] = QStringLiteral("C%1").arg(1000 + i).toStdString();
        r["name"] = QStringLiteral("岚曜服饰客户%1").arg(i).toStdString();
        r["state"] = 1;
        r["mobile"] = QStringLiteral("1380000%1").arg(1000 + i).toStdString();
        r["address"] = QStringLiteral("浙江省杭州市西湖区文三路%1号").arg(i).toStdString();
        r["balance"] = 1234.5 * i;
        r["credit_total"] = 50000;
        r["salesman_name"] = "王芳";
        r["created_at"] = "2024-03-01T09:30:00+08:00";
        rows.push_back(std::move(r));
    }
    Row data = Row::object();
    data["rows"] = std::move(rows);
    // Must stay equal to the number of rows built above; the benchmarks also check for 20 rows, so
    // a change of the loop bound has to reach those checks too.
    data["total"] = 20;
    return data;
}

Row listBody()
{
    Row body = Row::object();
    body["limit"] = 20;
    body["offset"] = 0;
    body["filter"] = Row::object();
    return body;
}

void selectAccount() { g_cookie = QByteArray("corvanesession=") + benchsupport::selectDemoAccount().toLatin1(); }

void BM_HttpUtilApiClientPost(benchmark::State &state)
{
    const Row body = listBody();
    for (auto _ : state) {
        ApiPostArgs args;
        // Copied anew in each iteration because the call below consumes args by move; the copy is
        // part of the measured time.
        args.data = body;
        const Row data = testsupport::runTask(HttpUtil::apiClientPost(QStringLiteral("bench.rows"), std::move(args)));
        // The rows sit at the top level here, as the envelope is already off; barePost has to go
        // through "data" first.
        if (data["rows"].size() != 20)
            state.SkipWithError("wrong reply");
        benchmark::DoNotOptimize(data);
    }
}
// Wall-clock time, since much of a round trip is spent waiting, which the CPU time of this thread
// would not show.
BENCHMARK(BM_HttpUtilApiClientPost)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The bare post, optionally decoding the reply as HttpUtil does (to tell transport from JSON cost).
void barePost(benchmark::State &state, bool decode)
{
    // One manager for the whole loop, so that its connections can be reused between iterations
    // instead of being set up for each post.
    QNetworkAccessManager nam;
    const QUrl url(AppUtil::clientHttpUrl + QStringLiteral("/corvane/bench.rows"));
    // Serialised once outside the loop, so the bare runs do not measure the writing of the JSON
    // body.
    const QByteArray body = dumpJson(listBody());
    for (auto _ : state) {
        QNetworkRequest request(url);
        request.setRawHeader("Content-Type", "application/json; charset=utf-8");
        request.setRawHeader("Cookie", g_cookie);
        request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        QNetworkReply *reply = nam.post(request, body);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // A reply that has already finished would not emit the signal again, and the loop would
        // then wait forever.
        if (!reply->isFinished())
            loop.exec();
        const QByteArray bytes = reply->readAll();
        // Twenty full rows take well over 1000 bytes, so this also catches a short error body that
        // arrived without a network error, even when nothing is decoded.
        if (reply->error() != QNetworkReply::NoError || bytes.size() < 1000)
            state.SkipWithError("request failed");
        if (decode) {
            auto parsed = parseJson(bytes);
            if (!parsed || (*parsed)["data"]["rows"].size() != 20)
                state.SkipWithError("wrong reply");
            benchmark::DoNotOptimize(parsed);
        }
        benchmark::DoNotOptimize(bytes);
        // The deletion happens once an event loop runs again, normally in the next iteration; a
        // reply still left at the end goes with its parent, the manager.
        reply->deleteLater();
    }
}

void BM_BareQNetworkAccessManagerPost(benchmark::State &state)
{
    barePost(state, false);
}
BENCHMARK(BM_BareQNetworkAccessManagerPost)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_BareQNetworkAccessManagerPostAndDecode(benchmark::State &state)
{
    barePost(state, true);
}
BENCHMARK(BM_BareQNetworkAccessManagerPostAndDecode)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // Cookies and the local store go to a throw-away data directory.
    QTemporaryDir home;
    // Set before the application object and anything else that might look up the data path.
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("corvane-bench"));

    sandbox::SandboxServer server;
    if (!server.start()) {
        fprintf(stderr, "sandbox: %s\n", server.lastError().c_str());
        return 1;
    }
    g_server = &server;
    sandbox::Fault rows;
    // The fault mechanism serves here as a canned success: code 0 with the prepared rows as its
    // data.
    rows.errcode = 0;
    rows.data = twentyRows();
    server.setFault(sandbox::Server::Client, "bench.rows", rows);
    HttpUtil::setTenantBaseUrl(QString::fromStdString(server.tenantBaseUrl()));
    selectAccount();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Drops the kept-alive connections while the server is still running, before it is stopped.
    HttpUtil::httpClient()->clearConnectionCache();
    server.stop();
    return 0;
}
