// The one-goods stock page with a goods held in 300 stock items, 12 colours and 10 sizes each
// (36,000 reply rows, 300 cards of a 12x10 table): from the moment the reply has arrived (the
// network manager reports it finished) to the first screen (900x760) painted, which takes the
// reply's parsing, its grouping into cards, the cards in view built and the paint. Goal: under
// 100 ms. The reported time is that span (manual time); "whole_ms" adds the request before it,
// "cards" counts the cards placed and "built" those built for the first screen.
#include "widget_bench_main.h"

#include "bench_sandbox.h"
#include "pages/client/common/one_goods_views.h"
#include "pages/client/report/retail/one_goods_stock_v2_page.h"
#include "sandbox/sandbox_server.h"
#include "utils/http/http_util.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QImage>
#include <algorithm>
#include <chrono>
#include <optional>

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

void BM_OneGoodsStockFirstCards(benchmark::State &state)
{
    sandbox::SandboxServer server;
    if (!benchsupport::startSignedIn(server)) {
        state.SkipWithError("no sandbox");
        return;
    }
    server.setConfig("one_goods_stock_v2.get", bigReply());
    OneGoodsDetailWidget view(QStringLiteral("1"), stock_report::oneGoodsStockV2Def(0, 0));
    view.resize(900, 760);
    view.show();
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    using Clock = std::chrono::steady_clock;
    std::optional<Clock::time_point> replyAt;
    QObject::connect(HttpUtil::httpClient(), &QNetworkAccessManager::finished, &view, [&](QNetworkReply *reply) {
        if (reply->url().path().endsWith(QStringLiteral("/one_goods_stock_v2.get")))
            replyAt = Clock::now();
    });
    std::vector<double> afterReply;
    std::vector<double> whole;
    for (auto _ : state) {
        replyAt.reset();
        const auto start = Clock::now();
        testsupport::runTask(view.state()->reloadData());
        view.render(&image);
        const auto end = Clock::now();
        if (!replyAt || view.cardCount() != 300) {
            state.SkipWithError("the reply did not arrive or was not shown");
            break;
        }
        const double ms = std::chrono::duration<double, std::milli>(end - *replyAt).count();
        afterReply.push_back(ms);
        whole.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        state.SetIterationTime(ms / 1000.0);
        state.counters["built"] = view.builtCardCount();
        state.PauseTiming();
        QCoreApplication::processEvents(); // the replaced cards are deleted
        state.ResumeTiming();
    }
    // CORVANE_BENCH_PNG=<stem>: the first screen as measured and with the second card's sizes down,
    // to look at (<stem>.png, <stem>_down.png).
    if (const QString stem = qEnvironmentVariable("CORVANE_BENCH_PNG"); !stem.isEmpty() && view.cardCount() > 1) {
        view.render(&image);
        image.save(stem + QStringLiteral(".png"));
        view.state()->setDisplayMode(1, 1);
        view.render(&image);
        image.save(stem + QStringLiteral("_down.png"));
    }
    if (!afterReply.empty()) {
        std::sort(afterReply.begin(), afterReply.end());
        std::sort(whole.begin(), whole.end());
        state.counters["median_ms"] = afterReply[afterReply.size() / 2];
        state.counters["max_ms"] = afterReply.back();
        state.counters["whole_ms"] = whole[whole.size() / 2];
        state.counters["cards"] = view.cardCount();
    }
    HttpUtil::httpClient()->clearConnectionCache();
    server.stop();
}

} // namespace

BENCHMARK(BM_OneGoodsStockFirstCards)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return runWidgetBenchmarks(argc, argv); }
