// Data grid speed over list replies of 1,000, 10,000 and 100,000 rows of 30 columns (and, as the
// server-configured lists show them, with the painted "操作" column of row buttons): reading the
// reply's JSON, applying it to a grid as a list page does on a reload (rows out of the reply, a new
// row source, the grid switched to it), painting one full 1280x720 viewport offscreen, and
// scrolling by a page and painting again, and appending a page under a local sort. Goals in a
// release build: a viewport and a page scroll under 16 ms at 100,000 rows; applying a reply no
// more than 1.5 times its parse; a page appended under a local sort as flat as an unsorted one.
#include "datasource/json_list_data_grid_source.h"
#include "utils/theme/theme_util.h"
#include "widgets/grid/data_grid_view.h"
#include "widgets/theme_widgets.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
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

} // namespace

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

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ThemeWidgets::applyTheme(ThemeUtil::currentThemeData());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
