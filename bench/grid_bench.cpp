// Data grid speed over list replies of 1,000, 10,000 and 100,000 rows of 30 columns (and, as the
// server-configured lists show them, with the painted "操作" column of row buttons): reading the
// reply's JSON, applying it to a grid as a list page does on a reload (rows out of the reply, a new
// row source, the grid switched to it), painting one full 1280x720 viewport offscreen, and
// scrolling by a page and painting again, and appending a page under a local sort. Goals in a
// release build: a viewport and a page scroll under 16 ms at 100,000 rows; applying a reply no
// more than 1.5 times its parse; a page appended under a local sort as flat as an unsorted one.
//
// The same for a report page of the report kit (BM_Kit*, second argument 0: cards, the usual
// case of replies without columns; 1: the grid of 30 columns): the whole page applies a reset
// reply, appends a page of 20 or 200 rows, paints its 1280x720 window, and scrolls its cards or
// grid by a page and paints.
#include "widget_bench_main.h"
#include "report_bench_state.h"
#include "datasource/json_list_data_grid_source.h"
#include "widgets/list/list_grid.h"
#include "pages/client/report/report_pages.h"
#include "utils/theme/theme_util.h"
#include "widgets/grid/data_grid_view.h"
#include "widgets/theme_widgets.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

constexpr int kColumns = 30;
const QSize kViewport(1280, 720);

Rows replyColumns()
{
    Rows cols;
    cols.push_back(Row::parse(R"({"field": "code", "title": "单号"})"));
    cols.push_back(Row::parse(R"({"field": "bill_date", "title": "日期"})"));
    cols.push_back(Row::parse(R"({"field": "customer_name", "title": "客户"})"));
    cols.push_back(Row::parse(R"({"field": "state_name", "title": "状态"})"));
    for (int c = 4; c < kColumns; ++c) {
        Row col = Row::object();
        col["field"] = "f" + std::to_string(c);
        col["title"] = "字段" + std::to_string(c);
        if (c % 3 != 0) {
            col["numeric"] = true;
            col["lt0TextColor"] = "#C62828";
            col["gt0TextColor"] = "#2E7D32";
        }
        cols.push_back(std::move(col));
    }
    return cols;
}

// The bytes of a list reply as the server sends it.
const QByteArray &replyBytes(int rows)
{
    static std::map<int, QByteArray> cache;
    auto it = cache.find(rows);
    if (it != cache.end())
        return it->second;
    static const char *const customers[] = {"杭州西湖服饰有限公司", "上海浦东时装店", "广州天河批发部", "成都锦江专卖"};
    Row reply = Row::object();
    reply["errcode"] = 0;
    reply["errmsg"] = "";
    Row data = Row::array();
    for (int i = 0; i < rows; ++i) {
        Row r = Row::object();
        r["id"] = i + 1;
        r["code"] = "PF" + std::to_string(20240000 + i);
        r["bill_date"] = "2024-06-" + std::to_string(10 + i % 20);
        r["customer_name"] = customers[i % 4];
        r["state_name"] = i % 5 ? "已审核" : "未审核";
        for (int c = 4; c < kColumns; ++c) {
            const std::string key = "f" + std::to_string(c);
            if (c % 3 == 0)
                r[key] = "备注" + std::to_string((i * c) % 97);
            else if (c % 3 == 1)
                r[key] = ((i * 31 + c * 7) % 2000) - 300;
            else
                r[key] = ((i * 17 + c) % 100000) / 100.0;
        }
        data.push_back(std::move(r));
    }
    reply["data"] = std::move(data);
    Row extra = Row::object();
    extra["rpttag"] = "t1";
    extra["rptcount"] = rows;
    Row cols = Row::array();
    for (const Row &c : replyColumns())
        cols.push_back(c);
    extra["columns"] = cols;
    extra["total"] = Row::parse(R"({"f4": 123456, "f5": 98765.43})");
    reply["extra"] = std::move(extra);
    return cache.emplace(rows, QByteArray::fromStdString(reply.dump())).first->second;
}

// What a list page does with a reset reply: rows out of the reply, a new source over them (serial
// column first, totals, row colours, picking), the grid switched to it.
struct ListPage {
    DataGridView *grid = nullptr;
    std::shared_ptr<Rows> datas;
    std::unique_ptr<JsonListDataGridSource> source;
    std::unique_ptr<QWidget> window;

    // With the "操作" column: "查看" on every row, "删除" too on rows not audited (the condition is
    // asked per painted row, as the server-configured lists do).
    bool actions = false;

    explicit ListPage(bool withActions = false) : actions(withActions)
    {
        window = std::make_unique<QWidget>();
        window->resize(kViewport);
        grid = new DataGridView(window.get());
        grid->setGeometry(QRect(QPoint(), kViewport));
        grid->setFrozenColumns(2, 1); // with actions, the "操作" column stays in view at the right
        if (actions)
            grid->setCellButtonsProvider([](const Row &row, const Row &, int) {
                QStringList buttons{QStringLiteral("查看")};
                if (rowText(row, "state_name") == QStringLiteral("未审核"))
                    buttons.append(QStringLiteral("删除"));
                return buttons;
            });
        window->show();
        QApplication::processEvents();
    }

    void apply(Row &reply)
    {
        Row &data = reply["data"];
        auto rows = std::make_shared<Rows>();
        rows->reserve(data.size());
        for (Row &r : data)
            rows->push_back(std::move(r));
        const Row &extra = reply["extra"];
        Rows columns;
        columns.push_back(Row::parse(R"({"isSn": true})"));
        for (const Row &c : extra["columns"])
            columns.push_back(c);
        if (actions)
            columns.push_back(Row::parse(R"({"field":"-actions-","title":"操作","fixedWidth":112,"alignment":"center",
                                              "isActions":true,"allowSorting":false})"));
        JsonListDataGridSource::Options o;
        o.summaryDatas = extra["total"];
        o.fnIsRowSelected = [](int i) { return i == 3; };
        o.fnGetRowBgColor = [rows](int i) -> std::optional<QColor> {
            return rowText((*rows)[size_t(i)], "state_name") == QStringLiteral("未审核") ? std::optional<QColor>(QColor(0xFFF8E1))
                                                                                       : std::nullopt;
        };
        auto next = std::make_unique<JsonListDataGridSource>(std::move(columns), rows, std::move(o));
        grid->setSource(next.get());
        grid->setSummaryColumns({{QStringLiteral("f4"), QStringLiteral("f4")}, {QStringLiteral("f5"), QStringLiteral("f5")}});
        source = std::move(next);
        datas = std::move(rows);
    }
};

void BM_ParseReply(benchmark::State &state)
{
    const QByteArray &bytes = replyBytes(int(state.range(0)));
    for (auto _ : state) {
        std::optional<Row> reply = parseJson(bytes);
        benchmark::DoNotOptimize(reply);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

void BM_ApplyReply(benchmark::State &state)
{
    const QByteArray &bytes = replyBytes(int(state.range(0)));
    ListPage page;
    for (auto _ : state) {
        // The page dropped its old rows when the reload began (before the request), so that is
        // not part of applying the reply.
        state.PauseTiming();
        page.grid->setSource(nullptr);
        page.source.reset();
        page.datas.reset();
        Row reply = *parseJson(bytes);
        state.ResumeTiming();
        page.apply(reply);
        benchmark::DoNotOptimize(page.source.get());
        state.PauseTiming();
        reply = Row();
        state.ResumeTiming();
    }
}

void BM_PaintViewport(benchmark::State &state)
{
    const QByteArray &bytes = replyBytes(int(state.range(0)));
    ListPage page(state.range(1) != 0);
    Row reply = *parseJson(bytes);
    page.apply(reply);
    QApplication::processEvents();
    page.grid->verticalScrollBar()->setValue(page.grid->verticalScrollBar()->maximum() / 2);
    QImage image(kViewport, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        page.grid->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_ScrollPageAndPaint(benchmark::State &state)
{
    const QByteArray &bytes = replyBytes(int(state.range(0)));
    ListPage page(state.range(1) != 0);
    Row reply = *parseJson(bytes);
    page.apply(reply);
    QApplication::processEvents();
    QScrollBar *bar = page.grid->verticalScrollBar();
    QImage image(kViewport, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        const int next = bar->value() + bar->pageStep();
        bar->setValue(next > bar->maximum() ? 0 : next);
        page.grid->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

// A further page of 20 rows arriving under a local sort (a text column, then a number column):
// its rows merged in and the grid told, then the viewport painted. Goal: flat in the rows held,
// as an unsorted append is.
void BM_AppendPageUnderLocalSort(benchmark::State &state)
{
    const QByteArray &bytes = replyBytes(int(state.range(0)));
    ListPage page;
    Row reply = *parseJson(bytes);
    page.apply(reply);
    const bool sorted = state.range(1) != 0;
    if (sorted)
        page.source->requestSort({{QStringLiteral("customer_name"), false}, {QStringLiteral("f5"), true}});
    QApplication::processEvents();
    Rows pageRows(page.datas->begin(), page.datas->begin() + 20);
    QImage image(kViewport, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        page.datas->insert(page.datas->end(), pageRows.begin(), pageRows.end());
        page.source->updateDataGridSource();
        QApplication::processEvents(); // what the grid does after the rows came
        page.grid->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

// ---------------------------------------------------------------- the report kit's page

// A sales analysis reply of `rows` rows; with `grid` the 30 columns of the grid bench as well.
const QByteArray &kitReplyBytes(int rows, bool grid)
{
    static std::map<std::pair<int, bool>, QByteArray> cache;
    const auto key = std::make_pair(rows, grid);
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second;
    Row reply = *parseJson(replyBytes(rows));
    for (int i = 0; i < rows; ++i) {
        Row &r = reply["data"][size_t(i)];
        r["brand"] = "品牌" + std::to_string(i % 300);
        r["ordidx"] = i + 1;
        r["sales_quantity"] = (i * 37) % 5000;
        r["sales_amount"] = ((i * 131) % 900000) / 10.0;
        r["return_quantity"] = i % 7;
        r["return_amount"] = (i % 7) * 99;
        r["fact_quantity"] = (i * 37) % 5000 - i % 7;
        r["fact_amount"] = ((i * 131) % 900000) / 10.0 - (i % 7) * 99;
        r["cost_amount"] = ((i * 71) % 500000) / 10.0;
        r["gross_profit"] = ((i * 13) % 90000) / 10.0;
        r["gross_margin"] = std::to_string(i % 60) + ".5%";
    }
    Row &extra = reply["extra"];
    if (!grid)
        extra.erase("columns");
    extra["show_cost"] = true;
    extra["total"] = Row::parse(R"({"fact_quantity":123456,"fact_amount":9876543.5,"sales_quantity":130000,)"
                                R"("sales_amount":10000000,"return_quantity":6544,"return_amount":123456.5})");
    return cache.emplace(key, QByteArray::fromStdString(reply.dump())).first->second;
}


class BenchReportPage : public ReportListPage
{
public:
    explicit BenchReportPage(BenchReportState *state)
        : ReportListPage(state, ReportCards::salesAnalyse(QStringLiteral("brand"), QString())), m_state(state)
    {
    }
    BenchReportState *benchState() const { return m_state; }

private:
    BenchReportState *m_state;
};

struct KitPage {
    std::unique_ptr<BenchReportPage> page;
    explicit KitPage()
    {
        page = std::make_unique<BenchReportPage>(new BenchReportState(rpt_pf_sales_analyse::salesAnalyseDecl(QStringLiteral("brand"))));
        page->setRoute(QStringLiteral("/client_rpt_pf_sales_analyse_by_brand_page"), Row::object());
        page->resize(kViewport);
        page->show();
        page->onReady();
        QApplication::processEvents();
    }
    void apply(const Row &reply, bool reset)
    {
        page->benchState()->applyReply(reply, reset);
        QApplication::processEvents(); // the page refreshes and lays out what is in view
    }
    QScrollBar *bar() const
    {
        return page->shownBody() == ::ListPage::Body::Grid ? page->grid()->gridView()->verticalScrollBar()
                                                         : page->cardsArea()->verticalScrollBar();
    }
};

// Rows `from`.. of a reply as a further page of `count` rows.
Row pageOf(const Row &reply, int from, int count)
{
    Row page = reply;
    Row rows = Row::array();
    for (int i = 0; i < count; ++i)
        rows.push_back(reply["data"][size_t((from + i) % int(reply["data"].size()))]);
    page["data"] = std::move(rows);
    page["extra"].erase("columns");
    page["extra"].erase("total");
    return page;
}

void BM_KitParseReply(benchmark::State &state)
{
    const QByteArray &bytes = kitReplyBytes(int(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        std::optional<Row> reply = parseJson(bytes);
        benchmark::DoNotOptimize(reply);
    }
}

void BM_KitApplyReset(benchmark::State &state)
{
    const QByteArray &bytes = kitReplyBytes(int(state.range(0)), state.range(1) != 0);
    const Row reply = *parseJson(bytes);
    KitPage kit;
    for (auto _ : state) {
        kit.apply(reply, true);
        benchmark::DoNotOptimize(kit.page.get());
    }
}

void BM_KitAppendPage(benchmark::State &state)
{
    const QByteArray &bytes = kitReplyBytes(int(state.range(0)), state.range(1) != 0);
    const Row reply = *parseJson(bytes);
    const Row page = pageOf(reply, 0, int(state.range(2)));
    KitPage kit;
    kit.apply(reply, true);
    for (auto _ : state) {
        kit.apply(page, false);
        benchmark::DoNotOptimize(kit.page.get());
    }
}

void BM_KitPaintViewport(benchmark::State &state)
{
    const QByteArray &bytes = kitReplyBytes(int(state.range(0)), state.range(1) != 0);
    KitPage kit;
    kit.apply(*parseJson(bytes), true);
    kit.bar()->setValue(kit.bar()->maximum() / 2);
    QApplication::processEvents();
    QImage image(kViewport, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        kit.page->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_KitScrollPageAndPaint(benchmark::State &state)
{
    const QByteArray &bytes = kitReplyBytes(int(state.range(0)), state.range(1) != 0);
    KitPage kit;
    kit.apply(*parseJson(bytes), true);
    QScrollBar *bar = kit.bar();
    QImage image(kViewport, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        const int next = bar->value() + bar->pageStep();
        bar->setValue(next > bar->maximum() ? 0 : next);
        QApplication::processEvents(); // the cards come into view are built
        kit.page->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void kitSizes(benchmark::internal::Benchmark *b)
{
    for (int rows : {1000, 10000, 100000})
        for (int grid : {0, 1})
            b->Args({rows, grid});
}

} // namespace

BENCHMARK(BM_KitParseReply)->Apply(kitSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KitApplyReset)->Apply(kitSizes)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KitAppendPage)
    ->Args({1000, 0, 20})
    ->Args({100000, 0, 20})
    ->Args({100000, 0, 200})
    ->Args({1000, 1, 20})
    ->Args({100000, 1, 20})
    ->Args({100000, 1, 200})
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KitPaintViewport)->Apply(kitSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KitScrollPageAndPaint)->Apply(kitSizes)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_AppendPageUnderLocalSort)
    ->Args({5000, 0})
    ->Args({5000, 1})
    ->Args({40000, 0})
    ->Args({40000, 1})
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseReply)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyReply)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
// Second argument 1: with the "操作" column.
BENCHMARK(BM_PaintViewport)
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollPageAndPaint)
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return runWidgetBenchmarks(argc, argv); }
