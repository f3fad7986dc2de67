#pragma once
// The chart reads colour texts through one function, so the application's colour reader (theme
// roles included) serves the chart as soon as it is there.
#include <QColor>
#include <QString>
#include <optional>

namespace chart {

// Colour text → colour; none for an empty or unreadable text. Hexadecimal colours are opaque.
std::optional<QColor> chartColorFromText(const QString &text);

} // namespace chart
