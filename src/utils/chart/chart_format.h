#pragma once
// Number texts of the chart: the compact axis format, the shortest real form of tooltips and
// section titles, and the key under which a title looks up its row label.
#include "utils/row.h"

#include <QString>

namespace chart {

// The value with one decimal, a tie on the exact binary value rounded away from zero
// (0.25 gives "0.3", 0.35 — stored just below — gives "0.3").
QString fixed1(double v);

// Axis values: 1 → "1", 0.26 → "0.3", 1500 → "1.5K", 2500000 → "2.5M", -2000 → "-2K".
QString compactNumber(double v);

// The shortest text that reads back as the same double, whole values keeping ".0" (12 → "12.0").
QString shortestReal(double v);

// A JSON value shown as text: integers as digits, reals in their shortest form (12.0 keeps its
// ".0"), texts unchanged, anything else empty.
QString numberText(const Row &v);

// The key of an axis value in a title's label map: whole values as their digits (1000 → "1000"),
// others in their shortest form (1.5 → "1.5").
QString valueKey(double v);

// A marker line's label: one decimal (5 → "5.0").
QString oneDecimal(double v);

} // namespace chart
