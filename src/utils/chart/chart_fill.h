#pragma once
// Filling: turns the chart view's rows and configuration into the chart data that the line, bar
// and pie readers draw (series points, bar groups, pie sections, the bottom axis's row labels).
#include "utils/row.h"

#include <QColor>
#include <QHash>
#include <functional>

namespace chart {

// Default "sideTitles" of an axis of line and bar charts ("leftTitles", "bottomTitles",
// "topTitles", "rightTitles").
Row defaultSideTitles(std::string_view axis);
// Default title view object of an axis (left and bottom only; null for the others).
Row defaultTitleView(std::string_view axis);
// {"show": true, "leftTitles": {"sideTitles": ...}, ...}: the default axis titles.
Row defaultTitlesData();
// Default data of line and bar charts: titles, blue-grey left and bottom border, grid.
Row defaultLineBarData();
// Default data of pie charts.
Row defaultPieData();

// The configuration's data object laid over the default (a shallow merge).
Row mergeChartData(const Row &defaults, const Row &config);

Row fillLineChart(const Rows &rows, const Row &config);
Row fillBarChart(const Rows &rows, const Row &config);

// Source of the colour of a pie row without one (random by default).
using ColorSource = std::function<QColor()>;
QColor randomOpaqueColor();
// Colours already given to pie slices by their key (the legend title, else the row's place):
// a filling takes a slice's colour from here before asking the source, and keeps what it gave.
using KeptColours = QHash<QString, QColor>;

// Pie filling. With title type 1 or 2 it writes "_percentValue_" into the rows: percentages to
// the hundredth that add up to exactly 100.00%; with a sum of 0 or less the key is removed, so no
// percentage of an earlier filling is shown.
Row fillPieChart(Rows &rows, const Row &config, const ColorSource &colorSource = randomOpaqueColor,
                 KeptColours *kept = nullptr);

// By the configuration's "type": line, bar, pie; an empty object for anything else.
Row fillChartData(Rows &rows, const Row &config, const ColorSource &colorSource = randomOpaqueColor,
                  KeptColours *kept = nullptr);

// Percentages of values (exact decimal arithmetic, each to the hundredth, the last taking the
// remainder so they add up to 100.00): "33.33%". Empty when the sum is 0 or less.
std::vector<QString> percentTexts(const std::vector<Row> &values);

} // namespace chart
