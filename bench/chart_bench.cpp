// Chart drawing speed: a line chart of 5 series × 10,000 points and a bar chart of 1,000 bars,
// laid out and painted into an offscreen image (the work of one frame). Both must stay under
// 16 ms in a release build.
#include "widget_bench_main.h"
#include "utils/chart/chart_data.h"
#include "utils/chart/chart_fill.h"
#include "utils/chart/chart_layout.h"
#include "widgets/chart/chart_painter.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

const QSize kSize(1280, 720);

// Each series is a running sum of sine steps, kept in `v` from row to row. Nothing is random, so
// each run draws the same curves.
Rows lineRows()
{
    Rows rows;
    double v[5] = {0, 50, 100, -40, 200};
    for (int i = 0; i < 10000; ++i) {
        Row r = Row::object();
        r["day"] = "D" + std::to_string(i + 1);
        for (int k = 0; k < 5; ++k) {
            // Series k moves by at most 1 + k a row, at a frequency of 0.01 + 0.07k: s0 by up to
            // 1, s4 by up to 5. At i = 0 the sine is 0, so row D1 holds the starting values 0, 50,
            // 100, -40 and 200.
            v[k] += std::sin(i * (0.01 + 0.07 * k)) * (1 + k);
            r["s" + std::to_string(k)] = v[k];
        }
        rows.push_back(std::move(r));
    }
    return rows;
}

Row lineConfig()
{
    // The x and y field names must match the keys lineRows writes, so change them together.
    return Row::parse(R"({"type": "line", "axisFieldMap": {"x": "day", "yFields": ["s0", "s1", "s2", "s3", "s4"]},
        "data": {"lineBarsData": [{"color": "#F44336"}, {"color": "#2196F3"}, {"color": "#4CAF50"}, {"color": "#FF9800"}, {"color": "#9C27B0"}]}})");
}

Rows barRows()
{
    Rows rows;
    for (int i = 0; i < 1000; ++i) {
        Row r = Row::object();
        r["name"] = "第" + std::to_string(i + 1) + "名";
        // Values stay between 10 and 96, so no bar is negative: the wave gives 50 ± 40 and i % 7
        // adds 0 to 6. Row 0 gives 50, row 3 about 50 + 6 + 3 = 59.
        r["v"] = 50 + 40 * std::sin(i * 0.05) + (i % 7);
        rows.push_back(std::move(r));
    }
    return rows;
}

Row barConfig()
{
    return Row::parse(R"({"type": "bar", "axisFieldMap": {"x": "name", "y": "v"}, "barRodsStyles": [{"width": 1}]})");
}

chart::LayoutInput input()
{
    chart::LayoutInput in;
    in.size = QSizeF(kSize);
    // The theme carries the application's font, so label sizes, and the timings with them, can
    // differ between machines.
    in.theme = chart::ChartTheme::light(QApplication::font());
    return in;
}

// Times the layout and painting of data read beforehand; `layout` supplies the step that differs
// by chart type. The image and the input are made once, so their setup stays out of the figures.
template<typename Data, typename Layout>
void layoutAndPaint(benchmark::State &state, const Data &data, Layout layout)
{
    QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
    const chart::LayoutInput in = input();
    for (auto _ : state) {
        // The image is reused, so the last frame is wiped first; this fill is part of the measured
        // time.
        image.fill(Qt::white);
        const chart::ChartLayout l = layout(data, in);
        QPainter p(&image);
        chart::paintChartLayout(p, l);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_LineChart_5x10000_LayoutAndPaint(benchmark::State &state)
{
    Rows rows = lineRows();
    const Row config = lineConfig();
    const chart::LineChartData d = chart::readLineChart(chart::fillLineChart(rows, config), chart::readContext(config, -1));
    layoutAndPaint(state, d, [](const chart::LineChartData &d, const chart::LayoutInput &in) { return chart::layoutLineChart(d, in); });
}

// Reads the filled config anew in each iteration, so the gap to the case above is roughly the cost
// of reading. fillLineChart runs once before the loop and is timed in neither case.
void BM_LineChart_5x10000_ReadLayoutAndPaint(benchmark::State &state)
{
    Rows rows = lineRows();
    const Row config = lineConfig();
    const Row filled = chart::fillLineChart(rows, config);
    QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
    const chart::LayoutInput in = input();
    for (auto _ : state) {
        image.fill(Qt::white);
        const chart::LineChartData d = chart::readLineChart(filled, chart::readContext(config, -1));
        const chart::ChartLayout l = chart::layoutLineChart(d, in);
        QPainter p(&image);
        chart::paintChartLayout(p, l);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_BarChart_1000_LayoutAndPaint(benchmark::State &state)
{
    Rows rows = barRows();
    const Row config = barConfig();
    const chart::BarChartData d = chart::readBarChart(chart::fillBarChart(rows, config), chart::readContext(config, -1));
    layoutAndPaint(state, d, [](const chart::BarChartData &d, const chart::LayoutInput &in) { return chart::layoutBarChart(d, in); });
}

// Compared with the bar case above, this adds the reading to each iteration, while fillBarChart
// stays untimed.
void BM_BarChart_1000_ReadLayoutAndPaint(benchmark::State &state)
{
    Rows rows = barRows();
    const Row config = barConfig();
    const Row filled = chart::fillBarChart(rows, config);
    QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
    const chart::LayoutInput in = input();
    for (auto _ : state) {
        image.fill(Qt::white);
        const chart::BarChartData d = chart::readBarChart(filled, chart::readContext(config, -1));
        const chart::ChartLayout l = chart::layoutBarChart(d, in);
        QPainter p(&image);
        chart::paintChartLayout(p, l);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

} // namespace

BENCHMARK(BM_LineChart_5x10000_LayoutAndPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineChart_5x10000_ReadLayoutAndPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarChart_1000_LayoutAndPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarChart_1000_ReadLayoutAndPaint)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return runWidgetBenchmarks(argc, argv); }
