// A new bill's or record's 保存 on a busy account set: what the page asks the server before its
// post (the read that fences a later look for a lost answer) and how long from the press until
// the post reaches the server. A fee with 10 and with 2,000 fees of the kind on that day; a
// customer whose typed name 5 and 5,000 customers hold. The goal: one short request before the
// post, and no growth with what the server holds. Each case reports the requests before the post:
// the lists (the fence's), the releases of their result sets (posted without waiting) and the
// page's own checks (a customer's options), and the median and p99 of the time from the press to
// the post, in ms.
#include "widget_bench_main.h"

#include "bench_sandbox.h"
#include "pages/client/customer/customer_detail_page.h"
#include "pages/client/fapp_retail/shop_fee_pages.h"
#include "sandbox/sandbox_server.h"
#include "utils/clock.h"
#include "utils/http/http_util.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>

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

// `count` customers whose names hold the name the page types ("王芳").
sandbox::json customersNamed(int count)
{
    sandbox::json rows = sandbox::json::array();
    for (int i = 0; i < count; ++i) {
        sandbox::json customer = sandbox::json::object();
        customer["id"] = std::to_string(1000 + i);
        customer["code"] = "WF" + std::to_string(10000 + i);
        customer["name"] = "王芳服饰" + std::to_string(i);
        customer["abbrev"] = "王芳" + std::to_string(i);
        customer["state"] = 1;
        rows.push_back(std::move(customer));
    }
    return rows;
}

bool waitFor(const std::function<bool()> &done, int ms = 20000)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// One page's 保存 per iteration: `prepare` puts the server's data in place and `open` builds and
// fills the page (both untimed); the post of `addMethod` is held at the server until counted.
void measureSaves(benchmark::State &state, const std::function<void(sandbox::SandboxServer &)> &prepare,
                  const std::function<RecordPageState *()> &open, const std::string &addMethod)
{
    sandbox::SandboxServer server;
    if (!benchsupport::startSignedIn(server)) {
        state.SkipWithError("no sandbox");
        return;
    }
    std::vector<double> ms;
    size_t lists = 0, releases = 0, others = 0;
    for (auto _ : state) {
        state.PauseTiming();
        prepare(server);
        RecordPageState *page = open();
        sandbox::Fault held;
        held.hold = true;
        held.times = 1;
        server.setFault(sandbox::Server::Client, addMethod, held);
        server.clearRequests();
        state.ResumeTiming();
        QElapsedTimer pressed;
        pressed.start();
        RecordPageState::start(page->runAction(QStringLiteral("save")));
        if (!waitFor([&] { return !server.requests(addMethod).empty(); })) {
            std::string asked;
            for (const auto &r : server.requests())
                asked += r.method + " ";
            state.SkipWithError(("the post never came; asked: " + asked).c_str());
            break;
        }
        ms.push_back(double(pressed.nsecsElapsed()) / 1e6);
        state.PauseTiming();
        lists = releases = others = 0;
        for (const auto &r : server.requests()) {
            if (r.method == addMethod)
                break;
            if (r.method == "rpt_table.dispose")
                ++releases;
            else if (r.method.size() > 5 && r.method.compare(r.method.size() - 5, 5, ".list") == 0)
                ++lists;
            else
                ++others;
        }
        server.release(sandbox::Server::Client, addMethod);
        waitFor([&] { return !page->isBusy(); });
        delete page;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    if (!ms.empty()) {
        std::sort(ms.begin(), ms.end());
        state.counters["lists_before_post"] = double(lists);
        state.counters["releases_before_post"] = double(releases);
        state.counters["checks_before_post"] = double(others);
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    }
    HttpUtil::httpClient()->clearConnectionCache();
    server.stop();
}

void BM_NewFeeSavedOnADayOf(benchmark::State &state)
{
    const std::string day = Clock::today().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    const int billsOfTheDay = int(state.range(0));
    measureSaves(
        state, [&](sandbox::SandboxServer &server) { server.loadEntity("shop_fee", dayOfFees(billsOfTheDay, day)); },
        [] {
            auto *page = new ShopFeeDetailPageState;
            testsupport::runTask(page->open(Row::object()));
            page->data["shop_id"] = "1";
            page->data["shop_name"] = "解放路店";
            page->data["fee_item_id"] = "2";
            page->data["fee_item_name"] = "房租";
            page->setFieldValue(QStringLiteral("amount"), QStringLiteral("300"));
            return page;
        },
        "shop_fee.add");
}

void BM_NewCustomerSavedAmongMatchesOf(benchmark::State &state)
{
    const int matches = int(state.range(0));
    measureSaves(
        state,
        [&](sandbox::SandboxServer &server) {
            server.setRows("customer", customersNamed(matches));
            // Codes made by the server: the customer is sent, and found again, by its name.
            server.setOption("customer_auto_create_code", "true");
            server.setOption("customer_must_region", "false");
            server.setOption("customer_must_salesman", "false");
        },
        [] {
            auto *page = new classic::CustomerDetailPageState;
            testsupport::runTask(page->open(Row::parse(R"({"id": ""})")));
            page->setFieldValue(QStringLiteral("name"), QStringLiteral("王芳"));
            return page;
        },
        "customer.add");
}

} // namespace

BENCHMARK(BM_NewFeeSavedOnADayOf)->Arg(10)->Arg(2000)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewCustomerSavedAmongMatchesOf)->Arg(5)->Arg(5000)->Iterations(20)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return runWidgetBenchmarks(argc, argv); }
