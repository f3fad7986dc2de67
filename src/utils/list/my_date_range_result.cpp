/*
 * Converts a chosen range from and to JSON; a kind, year or month of the wrong type falls back to
 * its default instead of raising an error.
 */
#include "utils/list/my_date_range_result.h"

#include "utils/util.h"

#include <cmath>

namespace {

// Takes 5 and 5.0, but not 5.5 or the text "5". The bound on floats keeps the cast within int and
// also turns infinity away; NaN fails the equality test.
std::optional<int> wholeNumber(const Row &v)
{
    if (v.is_number_integer() || v.is_number_unsigned())
        return int(v.get<qint64>());
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (std::trunc(d) == d && std::fabs(d) < 1e9)
            return int(d);
    }
    return std::nullopt;
}

const Row &entry(const Row &map, const char *key)
{
    // Static because the function returns a reference, which must outlive the call.
    static const Row none;
    if (!map.is_object())
        return none;
    auto it = map.find(key);
    return it == map.end() ? none : *it;
}

} // namespace

MyDateRangeResult MyDateRangeResult::fromJson(const Row &map)
{
    MyDateRangeResult r;
    r.dtype = wholeNumber(entry(map, "dtype")).value_or(10);
    r.start = Util::parseDate(entry(map, "start"));
    r.end = Util::parseDate(entry(map, "end"));
    r.year = wholeNumber(entry(map, "year")).value_or(0);
    r.month = wholeNumber(entry(map, "month")).value_or(0);
    return r;
}

Row MyDateRangeResult::toJson(bool nonNull) const
{
    Row j = Row::object();
    j["dtype"] = dtype;
    // The kind is written in either mode; for year 2024 without dates or month, `nonNull` leaves
    // just dtype and year.
    const auto put = [&j, nonNull](const char *key, Row value) {
        if (!value.is_null() || !nonNull)
            j[key] = std::move(value);
    };
    put("start", start.isValid() ? Row(start.toString(QStringLiteral("yyyy-MM-dd")).toStdString()) : Row());
    put("end", end.isValid() ? Row(end.toString(QStringLiteral("yyyy-MM-dd")).toStdString()) : Row());
    put("year", year != 0 ? Row(year) : Row());
    put("month", month != 0 ? Row(month) : Row());
    return j;
}
