/*
 * Formats figures for the cards. Rounding goes through Decimal on the exact stored value, and the
 * rounded result is then printed plainly or with grouping.
 */
#include "utils/cards/num_text.h"

#include "utils/text/decimal.h"
#include "utils/util.h"

#include <charconv>
#include <cmath>

namespace NumText {

QString plain(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    // Large enough for the shortest fixed text of any finite double, the longest being tiny values
    // with over 300 leading zeros.
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    QString text = QString::fromLatin1(buf, int(res.ptr - buf));
    // Keeps a floating value recognisable: 12.0 prints as "12.0", while the integer row 12 prints
    // as "12".
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

QString plain(const Row &value)
{
    if (value.is_null())
        return QString();
    if (value.is_number_integer())
        return QString::fromStdString(value.dump());
    if (value.is_number_float())
        return plain(value.get<double>());
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(value.dump());
}

QString numValue(const Row &value)
{
    return plain(Util::numValue(value));
}

QString comma3(double value)
{
    return Util::formatNumComma3(value);
}

QString fixedHalfAway(double value, int decimals)
{
    if (!std::isfinite(value))
        return QString::number(value);
    // The exact binary value in full, so a tie is a real tie and not one of the shortest text.
    char buf[1200];
    // With 1074 decimals no binary digit is lost. 1.005 is really stored slightly below that, so
    // two decimals give 1.00.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 1074);
    const auto exact = Decimal::parse(std::string_view(buf, size_t(res.ptr - buf)));
    return exact ? exact->toStringAsFixed(decimals) : QString::number(value, 'f', decimals);
}

QString round2Grouped(double value)
{
    return comma3(fixedHalfAway(value, 2).toDouble());
}

QString double3(double value)
{
    const QString fixed = fixedHalfAway(value, 2);
    const bool negative = fixed.startsWith(QLatin1Char('-'));
    const QString digits = negative ? fixed.mid(1) : fixed;
    const qsizetype dot = digits.indexOf(QLatin1Char('.'));
    QString whole = digits.left(dot);
    // Works from the right, so earlier insertions do not shift later positions: "1234567" becomes
    // "1234,567", then "1,234,567". The sign is already off, or "-123" would get a comma after it.
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(','));
    return (negative ? QStringLiteral("-") : QString()) + whole + digits.mid(dot);
}

double grossProfit(double sales, double cost)
{
    // Decimal keeps 0.3 - 0.1 at 0.2, where doubles give 0.19999999999999998.
    return (Decimal::fromDouble(sales) - Decimal::fromDouble(cost)).toDouble();
}

QString margin(double sales, double profit)
{
    if (sales == 0)
        return QStringLiteral("0");
    return plain(fixedHalfAway(profit / sales * 100, 2).toDouble());
}

QString percentOrDash(double numerator, double denominator, double zeroDash)
{
    // zeroDash is a separate trigger: when it is 0 the dash appears even if the denominator is
    // usable.
    if (zeroDash == 0 || denominator == 0)
        return QStringLiteral("- ");
    return round2Grouped(numerator / denominator * 100) + QStringLiteral("%");
}

} // namespace NumText
