// The classic customer list's cards at 600x800: a reply of 200 customers whose tags come half as
// lists and half as JSON text is applied to the page (the tags decoded once, before the cards
// hear of the rows) and the viewport is painted. Goal: under 16 ms. The page is opened against
// the sandbox first, so the run measures the reply and the paint, not the network.
#include "widget_bench_main.h"

#include "bench_sandbox.h"
#include "pages/client/customer/customer_list_page.h"
#include "pages/client/party/party_common.h"
#include "sandbox/sandbox_server.h"
#include "utils/http/http_util.h"

#include <QElapsedTimer>
#include <QImage>
#include <QNetworkAccessManager>
#include <benchmark/benchmark.h>

namespace {

const QSize kViewport(600, 800);

Row replyRows(int count)
{
    Row rows = Row::array();
    for (int i = 0; i < count; ++i) {
        Row tags = Row::array();
        const char *names[] = {"VIP", "月结", "老客"};
        for (const char *name : names) {
            Row tag = Row::object();
            tag["name"] = name;
            tag["background_color"] = "#FFE0B2";
            tag["foreground_color"] = "#E65100";
            tags.push_back(std::move(tag));
        }
        Row row = Row::object();
        row["id"] = QString::number(i + 1).toStdString();
        row["code"] = QStringLiteral("K%1").arg(10000 + i).toStdString();
        row["name"] = QStringLiteral("杭州衣尚服饰店%1").arg(i).toStdString();
        row["category_name"] = "批发客户";
        row["receivable_money"] = i * 13.5;
        row["nonaccess_days"] = i % 40;
        row["state"] = i % 9 == 0 ? 0 : 1;
        // Half of the rows carry their tags as the JSON text of the list.
        if (i % 2)
            row["tags"] = tags.dump();
        else
            row["tags"] = std::move(tags);
        rows.push_back(std::move(row));
    }
    return rows;
}

// The list state with a way in for a reply that did not come over the network.
class BenchState : public classic::CustomerListPageState
{
public:
    void applyReply(const Row &reply)
    {
        const std::optional<PageTicket> ticket = mutableResults().begin(true, 0, 200);
        const PageApplied applied = mutableResults().apply(*ticket, reply);
        if (applied.last >= applied.first)
            prepareRows(*mutableResults().sharedRows(), applied.first, applied.last);
        Q_EMIT rowsReset();
        afterRowsLoaded(applied);
        emitChanged();
    }
};


void BM_ApplyPageOfCardsAndPaint(benchmark::State &state)
{
    sandbox::SandboxServer server;
    if (!benchsupport::startSignedIn(server)) {
        state.SkipWithError("no sandbox");
        return;
    }
    Row reply = Row::object();
    reply["errcode"] = 0;
    reply["data"] = replyRows(200);
    reply["extra"] = Row::object();
    server.setRows("customer", reply["data"]);

    auto *s = new BenchState;
    classic::CustomerListPage page(s);
    page.setRoute(QStringLiteral("/client_customer_list"), Row::object());
    page.resize(kViewport);
    page.show();
    page.onReady();
    QElapsedTimer waited;
    waited.start();
    while ((s->isLoading() || s->rowCount() != 200) && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QImage image(kViewport, QImage::Format_ARGB32_Premultiplied);
    const int part = int(state.range(0)); // 0 apply and paint, 1 apply only, 2 paint only
    for (auto _ : state) {
        if (part != 2)
            s->applyReply(reply);
        if (part != 1)
            page.render(&image);
        benchmark::DoNotOptimize(image.constBits());
        state.PauseTiming();
        QCoreApplication::processEvents(); // the replaced cards are deleted
        state.ResumeTiming();
    }
    int decoded = 0;
    for (const Row &row : s->datas())
        decoded += rowValue(row, "tags").is_array() ? 1 : 0;
    state.counters["rows"] = s->rowCount();
    state.counters["tagsAsLists"] = decoded;
    s->dispose();
    HttpUtil::httpClient()->clearConnectionCache();
    server.stop();
}

} // namespace

BENCHMARK(BM_ApplyPageOfCardsAndPaint)->Arg(0)->Arg(1)->Arg(2)->Iterations(50)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return runWidgetBenchmarks(argc, argv); }
