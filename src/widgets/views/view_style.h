#pragma once
// Theme colours and fonts as the shared views use them: the current colour scheme's roles and the
// few fixed tints ("black at 54 %", "white at 54 % when dark").
#include "utils/theme/material_color.h"

#include <QColor>
#include <QFont>

namespace views {

const material::ColorScheme &scheme();
bool isDark();
// Black at 54 % in a light scheme, white at 54 % in a dark one (captions, placeholders).
QColor secondaryText();
// The on-background colour with alpha 150 (values at the right of rows).
QColor valueText();
// The theme's medium body text colour.
QColor bodyText();
QColor withAlpha(QColor c, int alpha);
QColor withOpacity(QColor c, double opacity);

// The application font at a pixel size (the text scale applied) and weight.
QFont font(double pixelSize, int weight = QFont::Normal);
// The theme's medium body size (14) and large title size (22).
inline constexpr double bodyMediumSize = 14;
inline constexpr double titleLargeSize = 22;

} // namespace views
