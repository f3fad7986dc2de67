#include "utils/chart/chart_color_source.h"

namespace chart {

namespace {

std::optional<QColor> hexColor(QStringView digits, bool alphaFirst)
{
    bool ok = false;
    const uint v = digits.toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    for (QChar c : digits)
        if (!c.isDigit() && !QStringLiteral("abcdefABCDEF").contains(c))
            return std::nullopt;
    if (digits.size() == 6)
        return QColor((v >> 16) & 0xff, (v >> 8) & 0xff, v & 0xff);
    if (digits.size() == 8) {
        if (alphaFirst)
            return QColor((v >> 16) & 0xff, (v >> 8) & 0xff, v & 0xff);
        return QColor((v >> 24) & 0xff, (v >> 16) & 0xff, (v >> 8) & 0xff);
    }
    return std::nullopt;
}

} // namespace

std::optional<QColor> chartColorFromText(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    if (text == QLatin1String("transparent"))
        return QColor(Qt::transparent);
    if (text.startsWith(QLatin1String("0x")) || text.startsWith(QLatin1String("0X")))
        return hexColor(QStringView(text).mid(2), true);
    if (text.startsWith(QLatin1Char('#'))) {
        QStringView d = QStringView(text).mid(1);
        if (d.size() == 6 || d.size() == 8)
            return hexColor(d, false);
        return std::nullopt;
    }
    if (text.size() == 6)
        return hexColor(text, false);
    return std::nullopt;
}

} // namespace chart
