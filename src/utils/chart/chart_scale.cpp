/*
 * Works out where axis values stand, with plain arithmetic and no shared state. Comparisons allow
 * a small fraction of an interval as tolerance, because multiples of steps such as 0.1 are inexact
 * in binary.
 */
#include "utils/chart/chart_scale.h"

#include <algorithm>
#include <cmath>

namespace chart {

// A range of 100 on 300 pixels with 40 per value gives 7 steps of about 14.3; the magnitude is 10,
// so 10 is too small and 20 is taken.
double niceInterval(double range, double axisPixels, double minPixels)
{
    range = std::fabs(range);
    if (!(range > 0) || !std::isfinite(range))
        return 1;
    const double count = std::max(1.0, std::floor(axisPixels / std::max(1.0, minPixels)));
    const double raw = range / count;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (double step : {1.0, 2.0, 5.0, 10.0}) {
        const double candidate = step * magnitude;
        if (candidate >= raw * (1 - 1e-9))
            return candidate;
    }
    return 10 * magnitude;
}

bool onInterval(double v, double interval, double baseline)
{
    if (!(interval > 0))
        return false;
    const double k = (v - baseline) / interval;
    // 0.3 / 0.1 comes out just below 3 and must still count as the third multiple.
    return std::fabs(k - std::round(k)) < 1e-7;
}

std::vector<double> axisValues(double min, double max, double interval, double baseline, bool minIncluded, bool maxIncluded)
{
    std::vector<double> out;
    if (!std::isfinite(min) || !std::isfinite(max) || max < min)
        return out;
    interval = std::fabs(interval);
    if (!(interval > 0) || !std::isfinite(interval))
        return out;
    const double eps = interval * 1e-7;
    // Never more values than a screen can use; a tiny interval on a huge range is a config slip.
    if ((max - min) / interval > 100000)
        return out;
    // For 3 to 17 by 5 from baseline 0, firstK is 1: min 3 goes in first, the loop adds 5, 10 and
    // 15, and max 17 closes the list.
    const double firstK = std::ceil((min - baseline - eps) / interval);
    const double first = baseline + firstK * interval;
    if (minIncluded && std::fabs(first - min) > eps)
        out.push_back(min);
    for (double k = firstK;; k += 1) {
        double v = baseline + k * interval;
        if (v > max + eps)
            break;
        // Rounding residue or a negative zero would otherwise reach the titles.
        if (std::fabs(v) < eps)
            v = 0;
        const bool atMin = std::fabs(v - min) <= eps, atMax = std::fabs(v - max) <= eps;
        if ((atMin && !minIncluded) || (atMax && !maxIncluded))
            continue;
        out.push_back(v);
    }
    if (maxIncluded && (out.empty() || std::fabs(out.back() - max) > eps))
        out.push_back(max);
    return out;
}

void widenEmpty(double &min, double &max)
{
    if (min != max)
        return;
    if (min == 0) {
        max = 1;
    } else {
        min -= 1;
        max += 1;
    }
}

} // namespace chart
