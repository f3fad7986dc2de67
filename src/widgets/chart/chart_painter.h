#pragma once
// Draws a chart's layout model: nothing is worked out here, every shape and text comes from it.
#include "utils/chart/chart_layout.h"

class QPainter;

namespace chart {

void paintChartLayout(QPainter &painter, const ChartLayout &layout);

} // namespace chart
