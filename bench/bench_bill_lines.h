#pragma once
// What the bill benchmarks share: a goods entry of a bill (one colour over `sizes` sizes of one
// group, a few pieces in each, the price varying with the position) and the timing of a step
// reported as the median and p99 of its iterations in ms.
#include "utils/row.h"
#include "widgets/bill/goods_grid_warm_up.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <string>
#include <vector>

namespace benchbill {

// GCC 12 warns falsely (-Wrestrict) on "literal" + std::to_string(n) once inlined in Release.
inline std::string numbered(const char *prefix, int n)
{
    std::string text(prefix);
    text += std::to_string(n);
    return text;
}

inline Row goodsEntry(int i, int sizeCount)
{
    Row g = Row::object();
    g["id"] = std::to_string(i + 1);
    g["code"] = numbered("G", 100000 + i);
    g["name"] = numbered("货品", i);
    g["price"] = 59.9 + i % 7;
    g["unit_price"] = 129;
    g["size_count"] = sizeCount;
    g["size_group_id"] = "SG";
    Row sizes = Row::array();
    Row rows = Row::array();
    for (int s = 0; s < sizeCount; ++s) {
        Row size = Row::object();
        size["id"] = numbered("S", s);
        size["name"] = size["id"];
        size["group_id"] = "SG";
        sizes.push_back(size);
        Row r = Row::object();
        r["color_id"] = "C1";
        r["color_name"] = "黑色";
        r["size_id"] = size["id"];
        r["size_name"] = size["name"];
        r["quantity"] = 1 + (i + s) % 5;
        rows.push_back(std::move(r));
    }
    g["sizes"] = std::move(sizes);
    g["detail"] = std::move(rows);
    return g;
}

// Lets the idle work after the first goods grid of the run happen, as it does while a user looks
// at the editor before filling it (a few seconds at most).
inline void waitForGridWarmUp()
{
    QElapsedTimer clock;
    clock.start();
    while (!GoodsGridWarmUp::done() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// Runs `step` (given the iteration number) once per iteration and reports "median_ms" and "p99_ms".
template<typename F>
void timed(benchmark::State &state, F step)
{
    std::vector<double> ms;
    int n = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        step(n++);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}

} // namespace benchbill
