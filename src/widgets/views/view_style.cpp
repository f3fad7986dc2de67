/*
 * Looks the colours up in the current scheme on each call and derives fonts from the application
 * font, so no colour or font is cached here.
 */
#include "widgets/views/view_style.h"

#include "utils/theme/theme_util.h"
#include "widgets/controls/control_support.h"

#include <QApplication>
#include <cmath>

namespace views {

const material::ColorScheme &scheme() { return ThemeUtil::currentThemeColorScheme(); }

bool isDark() { return scheme().dark; }

QColor secondaryText() { return isDark() ? QColor(255, 255, 255, 138) : QColor(0, 0, 0, 138); }

QColor valueText() { return withAlpha(scheme().onBackground, 150); }

QColor bodyText() { return scheme().onSurface; }

QColor withAlpha(QColor c, int alpha)
{
    c.setAlpha(alpha);
    return c;
}

QColor withOpacity(QColor c, double opacity)
{
    // An opacity of 0.54 gives 137.7, rounded to 138, the alpha secondaryText uses.
    c.setAlpha(int(std::lround(255 * opacity)));
    return c;
}

QFont font(double pixelSize, int weight)
{
    QFont f = QApplication::font();
    // Qt rejects pixel sizes below 1, hence the floor. Size 14 at a text scale of 1.25 gives 17.5,
    // rounded to 18.
    f.setPixelSize(std::max(1, int(std::lround(pixelSize * ctl::textScaleFactor()))));
    f.setWeight(QFont::Weight(weight));
    return f;
}

} // namespace views
