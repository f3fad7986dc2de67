// A new bill's 保存 on a busy day: what the page asks the server before its post (the read that
// fences a later look for a lost answer) and how long from the press until the post reaches the
// server, with 10 and with 2,000 bills of the kind on that day. The goal: one short request
// before the post, and no growth with the day. Each case reports the requests before the post and
// the median and p99 of the time from the press to the post, in ms.
#include "widget_bench_main.h"

#include "bench_sandbox.h"
#include "pages/client/fapp_retail/shop_fee_pages.h"
#include "sandbox/sandbox_server.h"
#include "utils/clock.h"
#include "utils/http/http_util.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

// The day's fees: `count` of them, each of its own shop's rent.
sandbox::json dayOfFees(int count, const std::string &day)
{
    sandbox::json rows = sandbox::json::array();
    for (int i = 0; i < count; ++i) {
        sandbox::json fee = sandbox::json::object();
        fee["id"] = std::to_string(i + 1);
        fee["code"] = "DF" + std::to_string(100000 + i);
        fee["shop_id"] = "1";
        fee["shop_name"] = "解放路店";
        fee["fee_item_id"] = "2";
        fee["fee_item_name"] = "房租";
        fee["bill_date"] = day;
        fee["amount"] = 100 + i;
        fee["remark"] = "";
        fee["state"] = 1;
        rows.push_back(std::move(fee));
    }
    sandbox::json fixture = sandbox::json::object();
    fixture["extra"] = sandbox::json::parse(R"({"code_prefix": "DF"})");
    fixture["rows"] = std::move(rows);
    return fixture;
}

bool waitFor(const std::function<bool()> &done, int ms = 20000)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

void BM_NewFeeSavedOnADayOf(benchmark::State &state)
{
    sandbox::SandboxServer server;
    if (!benchsupport::startSignedIn(server)) {
        state.SkipWithError("no sandbox");
        return;
    }
    const std::string day = Clock::today().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    const int billsOfTheDay = int(state.range(0));
    std::vector<double> ms;
    size_t before = 0;
    for (auto _ : state) {
        state.PauseTiming();
        server.loadEntity("shop_fee", dayOfFees(billsOfTheDay, day));
        auto *page = new ShopFeeDetailPageState;
        testsupport::runTask(page->open(Row::object()));
        page->data["shop_id"] = "1";
        page->data["shop_name"] = "解放路店";
        page->data["fee_item_id"] = "2";
        page->data["fee_item_name"] = "房租";
        page->setFieldValue(QStringLiteral("amount"), QStringLiteral("300"));
        // The post is held at the server until it has been counted.
        sandbox::Fault held;
        held.hold = true;
        held.times = 1;
        server.setFault(sandbox::Server::Client, "shop_fee.add", held);
        server.clearRequests();
        state.ResumeTiming();
        QElapsedTimer pressed;
        pressed.start();
        RecordPageState::start(page->runAction(QStringLiteral("save")));
        if (!waitFor([&] { return !server.requests("shop_fee.add").empty(); })) {
            state.SkipWithError("the post never came");
            break;
        }
        ms.push_back(double(pressed.nsecsElapsed()) / 1e6);
        state.PauseTiming();
        before = 0;
        for (const auto &r : server.requests()) {
            if (r.method == "shop_fee.add")
                break;
            ++before;
        }
        server.release(sandbox::Server::Client, "shop_fee.add");
        waitFor([&] { return !page->isBusy(); });
        delete page;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    if (!ms.empty()) {
        std::sort(ms.begin(), ms.end());
        state.counters["requests_before_post"] = double(before);
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    }
    HttpUtil::httpClient()->clearConnectionCache();
    server.stop();
}

} // namespace

BENCHMARK(BM_NewFeeSavedOnADayOf)->Arg(10)->Arg(2000)->Iterations(20)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return runWidgetBenchmarks(argc, argv); }
