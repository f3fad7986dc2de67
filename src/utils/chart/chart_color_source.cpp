/*
 * Passes chart colour texts to ColorUtil, after turning empty text into no colour.
 */
#include "utils/chart/chart_color_source.h"

#include "utils/theme/color_util.h"

namespace chart {

std::optional<QColor> chartColorFromText(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    return ColorUtil::hexStringColor(text);
}

} // namespace chart
