// The goods stock report's grid at 1300x760: a further page of 20 rows appended to 20 and to
// 20,000 loaded rows, the page refreshed and laid out. Goal: the append to 20,000 rows costs at
// most twice the append to 20. The page is opened against the sandbox first, so the run
// measures the reply's application, not the network.
#include "widget_bench_main.h"

#include "bench_sandbox.h"
#include "pages/client/report/retail/goods_stock_v2_pages.h"
#include "sandbox/sandbox_server.h"
#include "utils/http/http_util.h"
#include "datasource/json_list_data_grid_source.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <algorithm>
#include <chrono>

namespace {

Row stockRows(int from, int count)
{
    Row rows = Row::array();
    for (int i = from; i < from + count; ++i) {
        Row r = Row::object();
        r["id"] = std::to_string(i + 1);
        r["goods_id"] = std::to_string(i + 1);
        r["goods_code"] = "LY" + std::to_string(100000 + i);
        r["goods_name"] = "货品" + std::to_string(i);
        r["stock"] = i % 97;
        r["amount"] = (i % 97) * 129.0;
        rows.push_back(std::move(r));
    }
    return rows;
}

Row replyOf(int from, int count, bool reset)
{
    Row reply = Row::object();
    reply["errcode"] = 0;
    reply["data"] = stockRows(from, count);
    Row extra = Row::object();
    extra["rpttag"] = "bench";
    if (reset) {
        extra["rptcount"] = 1000000;
        extra["columns"] = Row::parse(R"([{"field":"goods_code","title":"货号","fixedWidth":100},
            {"field":"goods_name","title":"品名","fixedWidth":140},{"field":"stock","title":"库存","fixedWidth":80},
            {"field":"amount","title":"金额","fixedWidth":90}])");
        extra["total"] = Row::parse(R"({"stock":1,"amount":1})");
    }
    reply["extra"] = std::move(extra);
    return reply;
}

class BenchState : public stock_report::RptGoodsStockV2PageState
{
public:
    BenchState() : RptGoodsStockV2PageState(stock_report::GoodsStockV2Decl::forRoute(0, true, true)) {}
    void applyReply(const Row &reply, bool reset, int pageNumber)
    {
        const std::optional<PageTicket> ticket = mutableResults().begin(reset, pageNumber, 20);
        const PageApplied applied = mutableResults().apply(*ticket, reply);
        // As a load applies its reply.
        if (reset) {
            resetGridDataSource();
            Q_EMIT rowsReset();
        } else {
            if (gridSource())
                gridSource()->updateDataGridSource();
            Q_EMIT rowsChanged(applied.first, applied.last);
        }
        afterRowsLoaded(applied);
        emitChanged();
    }
};

// Arg: the rows loaded before the page is appended.
void BM_GoodsStockGridAppendPage(benchmark::State &state)
{
    sandbox::SandboxServer server;
    if (!benchsupport::startSignedIn(server)) {
        state.SkipWithError("no sandbox");
        return;
    }
    server.setPerm("app_rpt_goods_stock_v2", Row::parse(R"({"isadmin":false})"));
    auto *s = new BenchState;
    SimpleListPage page(s);
    page.setRoute(QStringLiteral("/client_rpt_goods_stock_v2"), Row::object());
    page.resize(1300, 760);
    page.show();
    page.onReady();
    QElapsedTimer waited;
    waited.start();
    while (s->isLoading() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const int loaded = int(state.range(0));
    const Row first = replyOf(0, loaded, true);
    const Row next = replyOf(loaded, 20, false);
    std::vector<double> ms;
    for (auto _ : state) {
        state.PauseTiming();
        s->applyReply(first, true, 0);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        s->applyReply(next, false, loaded / 20);
        QCoreApplication::processEvents(); // the page refreshes and lays out what is in view
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["rows"] = s->rowCount();
    state.counters["grid"] = page.shownBody() == ListPage::Body::Grid ? 1 : 0;
    HttpUtil::httpClient()->clearConnectionCache();
    server.stop();
}

} // namespace

BENCHMARK(BM_GoodsStockGridAppendPage)->Arg(20)->Arg(20000)->Iterations(20)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return runWidgetBenchmarks(argc, argv); }
