#pragma once
// The number texts of the dashboard cards. The server sends integers and reals; a card shows
// 12 as "12" and 12.0 as "12.0" unless it asks for the whole-or-plain form, so the wire's kind
// is kept (a Row, not a double).
#include "utils/row.h"

#include <QString>

namespace NumText {

// An integer in digits; a real as its shortest round-trip text with at least one decimal
// ("0.0", "12.5"); a text as it is; null as "". Booleans as "true"/"false".
QString plain(const Row &value);
QString plain(double value);

// Util::numValue then plain: 12.0 -> "12", 12.5 -> "12.5"; null -> "0".
QString numValue(const Row &value);

// Thousands grouping, a whole value without decimals (1,234; 1,234.5).
QString comma3(double value);

// value rounded to two decimals (halves away from zero), then grouped: 1234.565 -> "1,234.57",
// 2.0 -> "2".
QString round2Grouped(double value);

// The exact value of the real rounded to `decimals`, halves away from zero, with exactly
// `decimals` digits ("12.50").
QString fixedHalfAway(double value, int decimals);

// Money value: exactly two decimals, grouped integer part (1,234,567.89; -1,234.50).
QString double3(double value);

// sales - cost in exact decimals on the shortest texts, as the nearest real (0.3 - 0.1 = 0.2).
double grossProfit(double sales, double cost);

// The margin: "0" when sales is 0, else profit / sales x 100 with two decimals (halves away),
// read back and written in plain text (25.0, 33.33, -12.5).
QString margin(double sales, double profit);

// numerator / denominator x 100 rounded to two decimals and grouped, then "%"; "- " when
// `zeroDash` is 0 (the ratio cannot be taken).
QString percentOrDash(double numerator, double denominator, double zeroDash);

} // namespace NumText
