// The one-goods stock page with a goods held in 300 stock items, 12 colours and 10 sizes each
// (36,000 reply rows): the reload posted to the sandbox, its reply grouped into the cards and the
// first screen (900x760) painted. Goal: the first cards under 100 ms after the reply. "fetch"
// measures the request and the reply's parsing alone, so the part after the reply is the
// difference of the two medians.
#include "widget_bench_main.h"

#include "bench_sandbox.h"
#include "pages/client/common/one_goods_views.h"
#include "pages/client/report/retail/one_goods_stock_v2_page.h"
#include "sandbox/sandbox_server.h"
#include "utils/http/http_util.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QImage>
#include <algorithm>
#include <chrono>

namespace {

Row bigReply()
{
    Row sizes = Row::array();
    for (int s = 0; s < 10; ++s)
        sizes.push_back(Row({{"id", "S" + std::to_string(s)}}));
    Row detail = Row::array();
    for (int item = 0; item < 300; ++item)
        for (int c = 0; c < 12; ++c)
            for (int s = 0; s < 10; ++s) {
                Row r = Row::object();
                r["stock_item_id"] = std::to_string(item + 1);
                r["stock_item_code"] = "CK" + std::to_string(1000 + item);
                r["stock_item_name"] = "仓库" + std::to_string(item);
                r["color_id"] = std::to_string(c + 1);
                r["color_name"] = "颜色" + std::to_string(c);
                r["size_id"] = "S" + std::to_string(s);
                r["stock"] = (item + c + s) % 7;
                detail.push_back(std::move(r));
            }
    Row reply = Row::object();
    reply["goods_code"] = "LY25001";
    reply["goods_name"] = "圆领纯棉T恤";
    reply["quantity"] = 1;
    reply["sizes"] = std::move(sizes);
    reply["detail"] = std::move(detail);
    return reply;
}

void report(benchmark::State &state, std::vector<double> &ms)
{
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["max_ms"] = ms.back();
}

// Arg 0: the whole reload to the painted first screen; 1: the request and parsing alone.
void BM_OneGoodsStockFirstCards(benchmark::State &state)
{
    sandbox::SandboxServer server;
    if (!server.start()) {
        state.SkipWithError("no sandbox");
        return;
    }
    HttpUtil::setTenantBaseUrl(QString::fromStdString(server.tenantBaseUrl()));
    benchsupport::selectDemoAccount();
    server.setConfig("one_goods_stock_v2.get", bigReply());
    const bool fetchOnly = state.range(0) == 1;
    OneGoodsDetailWidget view(QStringLiteral("1"), stock_report::oneGoodsStockV2Def(0, 0));
    view.resize(900, 760);
    view.show();
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> ms;
    int cards = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (fetchOnly) {
            ApiPostArgs args;
            args.data = Row({{"goods_id", "1"}});
            const Row reply = testsupport::runTask(HttpUtil::apiClientPost(QStringLiteral("one_goods_stock_v2.get"), std::move(args)));
            benchmark::DoNotOptimize(reply);
        } else {
            testsupport::runTask(view.state()->reloadData());
            view.render(&image);
            cards = int(view.state()->groups().size());
        }
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        state.PauseTiming();
        QCoreApplication::processEvents(); // the replaced cards are deleted
        state.ResumeTiming();
    }
    report(state, ms);
    state.counters["cards"] = cards;
    HttpUtil::httpClient()->clearConnectionCache();
    server.stop();
}

} // namespace

BENCHMARK(BM_OneGoodsStockFirstCards)->Arg(0)->Arg(1)->Iterations(10)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return runWidgetBenchmarks(argc, argv); }
