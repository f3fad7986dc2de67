#include "utils/chart/chart_format.h"

#include <QLocale>
#include <cmath>
#include <cstdio>

namespace chart {

namespace {

// True when v lies exactly half-way between two neighbouring one-decimal values. Such values
// are odd multiples of 0.05 that a double holds exactly, i.e. odd multiples of 0.25.
bool exactTenthTie(double v)
{
    const double a = std::fabs(v);
    if (a >= 1e15)
        return false;
    const double q = a * 4;
    return std::floor(q) == q && std::fmod(q, 2.0) == 1.0;
}

} // namespace

QString fixed1(double v)
{
    if (!std::isfinite(v))
        return std::isnan(v) ? QStringLiteral("NaN") : (v > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity"));
    char buf[64];
    if (exactTenthTie(v)) {
        // printf rounds exact ties to even; the chart rounds them away from zero.
        const double r = std::round(v * 10) / 10;
        std::snprintf(buf, sizeof buf, "%.1f", r);
    } else {
        std::snprintf(buf, sizeof buf, "%.1f", v);
    }
    return QString::fromLatin1(buf);
}

QString compactNumber(double v)
{
    const bool negative = v < 0;
    const double a = std::fabs(v);
    QString number;
    QString symbol;
    if (a >= 1e9) {
        number = fixed1(a / 1e9);
        symbol = QStringLiteral("B");
    } else if (a >= 1e6) {
        number = fixed1(a / 1e6);
        symbol = QStringLiteral("M");
    } else if (a >= 1e3) {
        number = fixed1(a / 1e3);
        symbol = QStringLiteral("K");
    } else {
        number = fixed1(a);
    }
    if (number.endsWith(QLatin1String(".0")))
        number.chop(2);
    if (negative)
        number.prepend(QLatin1Char('-'));
    if (number == QLatin1String("-0"))
        number = QStringLiteral("0");
    return number + symbol;
}

QString shortestReal(double v)
{
    if (std::isnan(v))
        return QStringLiteral("NaN");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    QString s = QString::number(v, 'g', QLocale::FloatingPointShortest);
    // Whole values up to 1e21 are written out in full, as a real number with ".0".
    if (s.contains(QLatin1Char('e')) && std::fabs(v) < 1e21 && std::floor(v) == v)
        s = QString::number(v, 'f', 0);
    if (!s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e')))
        s += QLatin1String(".0");
    return s;
}

QString numberText(const Row &v)
{
    switch (v.type()) {
    case Row::value_t::number_integer:
        return QString::number(v.get<qint64>());
    case Row::value_t::number_unsigned:
        return QString::number(v.get<quint64>());
    case Row::value_t::number_float:
        return shortestReal(v.get<double>());
    case Row::value_t::string:
        return QString::fromStdString(v.get_ref<const std::string &>());
    default:
        return {};
    }
}

QString valueKey(double v)
{
    if (std::isfinite(v) && std::floor(v) == v && std::fabs(v) < 9e15)
        return QString::number(static_cast<qint64>(v));
    QString s = QString::number(v, 'g', QLocale::FloatingPointShortest);
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

QString oneDecimal(double v)
{
    return fixed1(v);
}

} // namespace chart
