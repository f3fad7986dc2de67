// The customer statement at 600x800.
//
// BM_StatementAppendPage/N: the statement holds N rows (1,000 and 10,000); one further page of 20
// rows is asked from the sandbox, appended, and the viewport painted. Goal: p99 under 16 ms, and at
// 10,000 rows at most 1.5 times the cost at 1,000 (compare the p99 counters). The time includes
// the loopback request, so it is an upper bound of the append and paint.
//
// BM_StatementExportMemory: a 50 MB PDF downloaded on the statement's download path (to a
// temporary file, checked to start with "%PDF-") streams to disk: the process's peak resident
// memory grows by less than 5 MB. The file is served by a separate sandbox process, so the served
// copy is not counted.
#include "widget_bench_main.h"

#include "bench_sandbox.h"
#include "pages/client/report/finance/finance_check_pages.h"
#include "sandbox/sandbox_server.h"
#include "utils/http/http_util.h"
#include "utils/session/option_util.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

const QSize kViewport(600, 800);
constexpr int kPage = 20;
// Both the number of timed iterations and the number of rows prepared depend on this, so the two
// stay in step when it changes.
constexpr int kAppends = 200;

// Builds the reply for n rows: the rows themselves, and under extra.total the opening and closing
// amounts with the look of the bill type. Values vary with i, so neighbouring rows don't show the
// same text; quantity runs 1 to 39, then 0 at row 40.
Row statementEntity(int n)
{
    Row rows = Row::array();
    const std::string day = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    for (int i = 1; i <= n; ++i) {
        Row r = Row::object();
        r["id"] = std::to_string(i);
        r["customer_id"] = "1";
        r["bill_id"] = "XS" + std::to_string(100000 + i);
        r["bill_type"] = "销售出货";
        r["bill_date"] = day;
        r["amount"] = 1234.5 + i;
        r["quantity"] = i % 40;
        r["balance"] = 100000.25 - i;
        r["remark"] = "备注" + std::to_string(i);
        rows.push_back(std::move(r));
    }
    Row ui = Row::object();
    // The key is the same text as the rows' bill_type; change one and the other must follow.
    ui["销售出货"] = Row::object({{"tag_color", "#E53935"}, {"tag_text_color", "#E53935"}, {"route_name", "/client_sale_outbound_detail"}});
    Row total = Row::object({{"begin_amount", 12500.5}, {"end_amount", 1234567.125}});
    total["ui"] = ui;
    Row e = Row::object();
    e["rows"] = std::move(rows);
    e["extra"] = Row::object({{"total", total}});
    return e;
}

// Polls done() while running this thread's event loop, which the page needs to receive its reply.
// done() is asked before the clock, so a condition that already holds returns true without
// handling an event, even with ms at 0.
bool waitUntil(const std::function<bool()> &done, int ms = 60000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void pause(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Nearest rank on a sorted copy, so the caller's order stays. For 200 samples and p = 0.99, 0.99 *
// 199 + 0.5 = 197.51 gives index 197, with two samples above it; p = 1.0 gives the maximum. v must
// not be empty, or size() - 1 wraps around.
double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    const size_t at = std::min(v.size() - 1, static_cast<size_t>(p * double(v.size() - 1) + 0.5));
    return v[at];
}

// Loads the held rows as one large first page, then lowers the page size to 20 on both client and
// server, so that the timed loop measures small appends to a long list.
void BM_StatementAppendPage(benchmark::State &state)
{
    const int held = int(state.range(0));
    sandbox::SandboxServer server;
    if (!benchsupport::startSignedIn(server)) {
        state.SkipWithError("no sandbox");
        return;
    }
    // Five pages more than the loop appends, so the last iteration still finds a full page: for
    // 1,000 held, 1000 + 20 * 205 = 5,100 rows, of which 5,000 are shown at the end.
    server.loadEntity("receivable_check", statementEntity(held + kPage * (kAppends + 5)));
    // The first page brings the rows held; every further page is 20 rows.
    OptionUtil::_options.insert(QStringLiteral("default_perpage_record_count"), Row(held));
    server.setOption("default_perpage_record_count", held);

    Row args = Row::object({{"customer_id", "1"}, {"customer_code", "K0001"}, {"customer_name", "杭州衣尚服饰店"}});
    auto page = std::make_unique<ReceivableCheckPage>();
    page->setRoute(QStringLiteral("/client_receivable_check"), args);
    page->resize(kViewport);
    page->show();
    page->onReady();
    FinanceCheckStateMixin *s = page->state();
    if (!waitUntil([&] { return !s->isLoading() && int(s->dataList().size()) == held; })) {
        state.SkipWithError("the statement did not load");
        return;
    }
    // Events left over from the first load are handled here rather than inside the first sample.
    pause(200);
    OptionUtil::_options.insert(QStringLiteral("default_perpage_record_count"), Row(kPage));
    server.setOption("default_perpage_record_count", kPage);

    QImage image(kViewport, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> samples;
    std::vector<double> loads; // the request and the append alone
    for (auto _ : state) {
        const size_t before = s->dataList().size();
        QElapsedTimer t;
        t.start();
        const bool more = testsupport::runTask(s->loadMore());
        // Taken before the events and the painting; the clock runs on, so ms below includes this
        // part.
        const double loaded = double(t.nsecsElapsed()) / 1e6;
        QCoreApplication::processEvents(); // the card column hears of the rows
        page->render(&image);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        loads.push_back(loaded);
        benchmark::DoNotOptimize(image.constBits());
        // The library expects seconds; the samples are kept in milliseconds.
        state.SetIterationTime(ms / 1000.0);
        samples.push_back(ms);
        // SkipWithError doesn't leave a range-for loop by itself, hence the break.
        if (!more || s->dataList().size() != before + kPage) {
            state.SkipWithError("a page was not appended");
            break;
        }
    }
    // A sample and its load time are pushed together, so this check covers both vectors for
    // percentile().
    if (!samples.empty()) {
        state.counters["p50_ms"] = percentile(samples, 0.50);
        state.counters["p99_ms"] = percentile(samples, 0.99);
        state.counters["max_ms"] = percentile(samples, 1.0);
        state.counters["load_p50_ms"] = percentile(loads, 0.50);
    }
    // Read before page.reset(), since s was obtained from the page.
    state.counters["rows_at_end"] = double(s->dataList().size());
    page.reset();
    HttpUtil::httpClient()->clearConnectionCache();
    server.stop();
}

// The kernel's high-water mark of resident memory, in kB: "VmHWM:   12345 kB" gives 12345. It
// gives -1 where the file or the line is missing.
long peakRssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

void BM_StatementExportMemory(benchmark::State &state)
{
    // Declared before the server process, so it is destroyed after it and the served file outlives
    // the server.
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("bench"));
    QDir().mkpath(data + QStringLiteral("/exports"));
    QFile pdf(data + QStringLiteral("/exports/statement.pdf"));
    if (!pdf.open(QIODevice::WriteOnly)) {
        state.SkipWithError("cannot write the file");
        return;
    }
    pdf.write("%PDF-1.4\n");
    // Written in 1 MB blocks: a 50 MB buffer in this process would raise the high-water mark
    // before the measurement and hide a download that holds the file in memory.
    const QByteArray block(1 << 20, 'x');
    for (int i = 0; i < 50; ++i)
        pdf.write(block);
    pdf.close();
    // 9 bytes of header and 50 * 1,048,576 of filler: 52,428,809 bytes, against which the download
    // is compared.
    const qint64 size = pdf.size();

    QProcess server;
    const QString tenantPort = QStringLiteral("18731");
    const QString clientPort = QStringLiteral("18732");
    server.start(QStringLiteral(CORVANE_SANDBOX_BIN),
                 {QStringLiteral("--tenant-port"), tenantPort, QStringLiteral("--client-port"), clientPort,
                  QStringLiteral("--fixtures"), dir.path(), QStringLiteral("--data-set"), QStringLiteral("bench")});
    if (!server.waitForStarted(5000)) {
        state.SkipWithError("no sandbox process");
        return;
    }
    // waitForStarted() tells that the process runs, not that it listens on its ports yet.
    pause(800);
    const QString url = QStringLiteral("http://127.0.0.1:%1/exports/statement.pdf").arg(clientPort);
    const QString out = dir.filePath(QStringLiteral("out"));
    long grown = 0;
    for (auto _ : state) {
        QCoreApplication::processEvents();
        const long before = peakRssKb();
        HttpUtil::DownloadOptions options;
        options.directory = out;
        options.requiredHead = QByteArrayLiteral("%PDF-");
        const QString path = testsupport::runTask(HttpUtil::downloadFile(url, QStringLiteral("statement.pdf"), options));
        // The mark doesn't fall when memory is freed, so a later iteration may add nothing; the
        // largest growth of the three is kept.
        grown = std::max(grown, peakRssKb() - before);
        if (QFileInfo(path).size() != size) {
            state.SkipWithError("the file was not kept whole");
            break;
        }
    }
    state.counters["file_MB"] = double(size) / (1 << 20);
    state.counters["peak_growth_MB"] = double(grown) / 1024.0;
    HttpUtil::httpClient()->clearConnectionCache();
    server.terminate();
    server.waitForFinished(3000);
}

} // namespace

// The count is fixed because the rows run out: left to choose, the library could ask for more
// pages than were prepared. Manual time takes the value given to SetIterationTime.
BENCHMARK(BM_StatementAppendPage)->Arg(1000)->Arg(10000)->Iterations(kAppends)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatementExportMemory)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return runWidgetBenchmarks(argc, argv); }
