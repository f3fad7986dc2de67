#pragma once
// The period kinds of the date-range field and their dates: today, yesterday, this and last week
// (weeks start on Monday), this and last month, this year, by year, by year and month, a custom
// range and all. Pure functions of "today", which is the program's day (utils/clock.h).
#include "utils/list/my_date_range_result.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace DateRangeUtil {

enum Dtype {
    Today = 0, Yesterday = 1, ThisWeek = 2, LastWeek = 3, ThisMonth = 4, LastMonth = 5, ThisYear = 6,
    ByYear = 7, ByYearMonth = 8, Custom = 9, All = 10
};
inline constexpr int kDtypeCount = 11;

// "今日" ... "全部"; empty outside 0..10.
QString dtypeName(int dtype);
// The kinds a drop-down offers, in kind order: all eleven without a list, else those in it.
QList<int> offeredDtypes(const std::optional<QList<int>> &dtypes);

// The program's day (Clock::today()).
QDate today();

// First and last day of kinds 0 to 6 around `today`; none for the other kinds.
struct Period {
    QDate start;
    QDate end;
    bool operator==(const Period &) const = default;
};
std::optional<Period> periodOf(int dtype, const QDate &today);
QDate mondayOf(const QDate &day);
QDate lastDayOfMonth(const QDate &day);

// The value of a kind for a control showing `control` (its year, month, start and end):
// with `showDate` kinds 0 to 6 carry their dates and the year and month of their start; kind 7
// carries the control's year (else this year), kind 8 also its month (else this month), kind 9
// the control's start and end.
MyDateRangeResult getResult(int dtype, const MyDateRangeResult &control, bool showDate, const QDate &today);

// What the control shows after the kind's name for a value built with showDate: "2024-05-01",
// "2024-04-29 至 2024-05-05", "2024年5月", "2024年", or for a custom range without dates
// "点击选择日期范围"; nothing for "全部".
QString shownText(const MyDateRangeResult &shown);

// The first day a year or year-month picker opens on: 1 January of the control's year, else its
// start, else 1 January of this year.
QDate pickerInitialDate(const MyDateRangeResult &control, const QDate &today);

} // namespace DateRangeUtil
