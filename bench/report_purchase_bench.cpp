// The purchase reports' card body with many rows held: a display-mode change (every card shown
// refolds, no request) and a 20-row page appended, each up to the painted frame. Cards are made
// only for the viewport, so 10,000 rows should cost about what 1,000 do. Between two changes the
// page is left alone as a reading user leaves it, so the work it does while idle is not counted;
// the first change after the rows arrive is shown apart (first_ms).
//   kind 0: supplier summary fold cards; kind 1: receiving bill cards with their goods strip.
#include "widget_bench_main.h"
#include "report_bench_state.h"
#include "pages/client/report/purchase/purchase_pages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include "widgets/list/card_columns.h"
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

const QSize kViewport(1280, 720);

// A prefix and a number, appended (GCC 12 warns falsely on a literal + std::to_string).
std::string tagged(const char *prefix, int n)
{
    std::string s(prefix);
    s += std::to_string(n);
    return s;
}

Row purchaseRow(int i)
{
    Row r = Row::object();
    r["id"] = std::to_string(i + 1);
    r["ordidx"] = i + 1;
    r["supplier_id"] = std::to_string(i % 300);
    r["supplier_code"] = tagged("G", i % 300);
    r["supplier_name"] = tagged("供应商", i % 300);
    r["code"] = tagged("CG", 100000 + i);
    r["bill_date"] = "2025-06-18";
    r["quantity"] = (i * 37) % 5000;
    r["amount"] = ((i * 131) % 900000) / 10.0;
    r["inbound_quantity"] = (i * 41) % 5000;
    r["inbound_amount"] = ((i * 17) % 90000) / 10.0;
    r["outbound_quantity"] = i % 13;
    r["outbound_amount"] = (i % 13) * 59.5;
    r["payable_money"] = (i % 7) * 1000.5;
    r["salesman_name"] = "李娜";
    Row goods = Row::array();
    for (int g = 0; g < 3; ++g) {
        Row item = Row::object();
        item["id"] = std::to_string(g);
        item["code"] = tagged("LY2500", g);
        item["avatar_url"] = "";
        goods.push_back(std::move(item));
    }
    r["goods"] = std::move(goods);
    return r;
}

Row reply(int from, int count, bool reset, int rptcount)
{
    Row rows = Row::array();
    for (int i = 0; i < count; ++i)
        rows.push_back(purchaseRow(from + i));
    Row r = Row::object();
    r["data"] = std::move(rows);
    Row extra = Row::object();
    extra["rpttag"] = "bench";
    if (reset) {
        extra["rptcount"] = rptcount;
        extra["total"] = Row::parse(R"({"quantity":123456,"amount":9876543.5})");
    }
    r["extra"] = std::move(extra);
    return r;
}


class BenchPage : public ReportListPage
{
public:
    BenchPage(BenchReportState *state, ReportCardFactory card) : ReportListPage(state, std::move(card)), m_state(state) {}
    BenchReportState *benchState() const { return m_state; }

private:
    BenchReportState *m_state;
};

class BillBenchPage : public ReportListPage
{
public:
    explicit BillBenchPage(BenchReportState *s) : ReportListPage(s, rpt_purchase_analyse::billCard(true)) {}
};

struct Kit {
    std::unique_ptr<ReportListPage> page;
    BenchReportState *state = nullptr;

    Kit(int kind, int rows)
    {
        using namespace rpt_purchase_analyse;
        if (kind == 0) {
            state = new BenchReportState(analyseDecl(Kind::Supplier));
            page = std::make_unique<BenchPage>(state, analyseCard(Kind::Supplier));
        } else {
            state = new BenchReportState(billListDecl(true));
            page = std::unique_ptr<ReportListPage>(new BillBenchPage(state));
        }
        page->setRoute(QStringLiteral("/client_rpt_purchase_analyse_page"), Row::object());
        page->resize(kViewport);
        page->show();
        page->onReady();
        QApplication::processEvents();
        state->applyReply(reply(0, rows, true, rows * 10), true);
        QApplication::processEvents();
        settle();
    }
    // The frame: the events a change posts are handled, so the window's backing store is laid out
    // and painted as a user's screen would be. Every paint is counted, so a run that painted
    // nothing shows.
    void paint() { QApplication::processEvents(); }
    // What a user's pause between two changes gives the page: its idle work runs (outside the
    // measure). Up to 400 ms; done earlier once the page has nothing left to do.
    void settle()
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 400) {
            QEventLoop loop;
            QTimer::singleShot(20, &loop, &QEventLoop::quit);
            loop.exec();
            if (!page->hasIdleWork())
                break;
        }
    }
};

// Counts the paint events the widgets of the page receive.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

void report(benchmark::State &state, std::vector<double> &ms)
{
    if (ms.empty())
        return;
    // The first run after the rows arrive may build what later runs reuse (a refold: the other
    // form of every card in view, where later refolds only switch forms): it is shown apart, and
    // the later runs' p99 too, besides being counted in p50/p99.
    state.counters["first_ms"] = ms.front();
    if (ms.size() > 1) {
        std::vector<double> rest(ms.begin() + 1, ms.end());
        std::sort(rest.begin(), rest.end());
        state.counters["later_p99_ms"] = rest[std::min(rest.size() - 1, size_t(double(rest.size()) * 0.99))];
    }
    std::sort(ms.begin(), ms.end());
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.99))];
    state.counters["max_ms"] = ms.back();
}

void BM_PurchaseDisplayModeChange(benchmark::State &state)
{
    Kit kit(int(state.range(0)), int(state.range(1)));
    const int item = int(kit.state->headerItems().size()) - 1; // display_mode
    int option = 1;
    std::vector<double> ms, refold;
    PaintCounter counter;
    qApp->installEventFilter(&counter);
    int unpainted = 0;
    for (auto _ : state) {
        const int paintsBefore = counter.paints;
        QElapsedTimer t;
        t.start();
        kit.state->chooseHeaderOption(item, option);
        refold.push_back(double(t.nsecsElapsed()) / 1e6);
        kit.paint();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
        unpainted += counter.paints == paintsBefore ? 1 : 0;
        if (auto *cc = kit.page->findChild<CardColumns *>(); cc && ms.size() <= 3)
            fprintf(stderr, "change %zu: option %d built %d kept %d widgets %lld ms %.1f\n", ms.size(), option, cc->builtCount(), cc->keptCount(), (long long)kit.page->findChildren<QWidget *>().size(), ms.back());
        option = 1 - option;
        state.PauseTiming();
        kit.settle();
        state.ResumeTiming();
    }
    qApp->removeEventFilter(&counter);
    if (unpainted)
        state.SkipWithError("a change painted nothing");
    std::sort(refold.begin(), refold.end());
    state.counters["refold_p50_ms"] = refold[refold.size() / 2];
    report(state, ms);
}

void BM_PurchaseAppendPage(benchmark::State &state)
{
    Kit kit(int(state.range(0)), int(state.range(1)));
    int from = int(state.range(1));
    std::vector<double> ms;
    for (auto _ : state) {
        const Row page = reply(from, 20, false, 0);
        QElapsedTimer t;
        t.start();
        kit.state->applyReply(page, false);
        kit.paint();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
        from += 20;
        state.PauseTiming();
        kit.settle();
        state.ResumeTiming();
    }
    report(state, ms);
}

void sizes(benchmark::internal::Benchmark *b)
{
    for (int kind : {0, 1})
        for (int rows : {1000, 10000})
            b->Args({kind, rows});
}

} // namespace

BENCHMARK(BM_PurchaseDisplayModeChange)->Apply(sizes)->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PurchaseAppendPage)->Apply(sizes)->Iterations(100)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return runWidgetBenchmarks(argc, argv); }
