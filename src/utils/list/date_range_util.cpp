/*
 * Computes the dates of the period kinds around a given day and words them for display. periodOf
 * yields whole days; getResult turns them into date-times or copies the control's own values;
 * shownText formats such a result. The functions that depend on the current day take it as a
 * parameter, so a caller that reads today() once gets results that agree even around midnight.
 */
#include "utils/list/date_range_util.h"

#include "utils/clock.h"

namespace DateRangeUtil {

namespace {

QDateTime midnight(const QDate &d) { return d.isValid() ? QDate(d).startOfDay() : QDateTime(); }

QString ymd(const QDateTime &d) { return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString(); }

} // namespace

QString dtypeName(int dtype)
{
    // Indexed by the kind's number, so the order here must follow Dtype.
    static const char16_t *const names[kDtypeCount] = {u"今日", u"昨日", u"本周", u"上周", u"本月", u"上月",
                                                       u"今年", u"按年", u"按年月", u"自定义", u"全部"};
    return dtype >= 0 && dtype < kDtypeCount ? QString::fromUtf16(names[dtype]) : QString();
}

QList<int> offeredDtypes(const std::optional<QList<int>> &dtypes)
{
    // Walking the kinds instead of the list gives kind order and drops repeats and unknown
    // numbers: {9, 0, 0, 42} becomes {0, 9}.
    QList<int> out;
    for (int k = 0; k < kDtypeCount; ++k)
        if (!dtypes || dtypes->contains(k))
            out.append(k);
    return out;
}

QDate today() { return Clock::today(); }

// Qt numbers Monday 1 and Sunday 7, so Sunday 2024-05-05 goes back 6 days to 2024-04-29.
QDate mondayOf(const QDate &day) { return day.addDays(-(day.dayOfWeek() - 1)); }

// Going through the next month's first day handles month lengths and leap years: 2024-02-10 leads
// to 2024-03-01, then 2024-02-29.
QDate lastDayOfMonth(const QDate &day) { return QDate(day.year(), day.month(), 1).addMonths(1).addDays(-1); }

std::optional<Period> periodOf(int dtype, const QDate &today)
{
    const QDate firstOfMonth(today.year(), today.month(), 1);
    switch (dtype) {
    case Today:
        return Period{today, today};
    case Yesterday:
        return Period{today.addDays(-1), today.addDays(-1)};
    case ThisWeek: {
        const QDate start = mondayOf(today);
        return Period{start, start.addDays(6)};
    }
    case LastWeek: {
        const QDate start = mondayOf(today).addDays(-7);
        return Period{start, start.addDays(6)};
    }
    case ThisMonth:
        return Period{firstOfMonth, lastDayOfMonth(firstOfMonth)};
    case LastMonth: {
        const QDate start = firstOfMonth.addMonths(-1);
        return Period{start, lastDayOfMonth(start)};
    }
    case ThisYear:
        return Period{QDate(today.year(), 1, 1), QDate(today.year(), 12, 31)};
    default:
        return std::nullopt;
    }
}

MyDateRangeResult getResult(int dtype, const MyDateRangeResult &control, bool showDate, const QDate &today)
{
    MyDateRangeResult r;
    r.dtype = dtype;
    if (showDate) {
        if (const auto p = periodOf(dtype, today)) {
            r.start = midnight(p->start);
            r.end = midnight(p->end);
            // A week belongs to the month of its Monday: 2024-04-29 to 2024-05-05 carries month 4.
            r.year = p->start.year();
            r.month = p->start.month();
        }
    }
    if (dtype == ByYear) {
        r.year = control.year != 0 ? control.year : today.year();
    } else if (dtype == ByYearMonth) {
        r.year = control.year != 0 ? control.year : today.year();
        r.month = control.month != 0 ? control.month : today.month();
    } else if (dtype == Custom) {
        r.start = control.start;
        r.end = control.end;
    }
    return r;
}

QString shownText(const MyDateRangeResult &shown)
{
    switch (shown.dtype) {
    case Today:
    case Yesterday:
        return ymd(shown.start);
    case ThisWeek:
    case LastWeek:
        return ymd(shown.start) + QStringLiteral(" 至 ") + ymd(shown.end);
    case ThisMonth:
    case LastMonth:
    case ByYearMonth:
        return QStringLiteral("%1年%2月").arg(shown.year).arg(shown.month);
    case ThisYear:
    case ByYear:
        return QStringLiteral("%1年").arg(shown.year);
    case Custom:
        // The prompt needs both ends missing; with one missing, its side of the separator stays
        // empty.
        if (!shown.start.isValid() && !shown.end.isValid())
            return QStringLiteral("点击选择日期范围");
        return ymd(shown.start) + QStringLiteral(" 至 ") + ymd(shown.end);
    default:
        return {};
    }
}

QDate pickerInitialDate(const MyDateRangeResult &control, const QDate &today)
{
    if (control.year != 0)
        return QDate(control.year, 1, 1);
    if (control.start.isValid())
        return control.start.date();
    return QDate(today.year(), 1, 1);
}

} // namespace DateRangeUtil
