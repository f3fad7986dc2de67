#pragma once
// Axis scales: data ranges, automatic intervals and the axis values that titles and grid lines
// stand at.
#include <vector>

namespace chart {

// A "nice" interval (1, 2 or 5 times a power of ten) so that the range shows about one value per
// `minPixels` of an axis `axisPixels` long. 1 for an empty range.
double niceInterval(double range, double axisPixels, double minPixels);

// The values baseline + k·interval inside [min, max], with min and max themselves added when
// included and not already on a multiple. Values are snapped to the multiple (no drift).
std::vector<double> axisValues(double min, double max, double interval, double baseline, bool minIncluded, bool maxIncluded);

// True when v lies on baseline + k·interval.
bool onInterval(double v, double interval, double baseline);

// Widens an empty range: [v-1, v+1] for v ≠ 0, [0, 1] for 0.
void widenEmpty(double &min, double &max);

} // namespace chart
