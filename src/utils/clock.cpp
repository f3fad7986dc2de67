/*
 * Keeps one fixed day in a function-local static; while that is invalid, today() asks the machine.
 */
#include "utils/clock.h"

namespace Clock {

namespace {

QDate &fixedDay()
{
    static QDate day;
    return day;
}

} // namespace

QDate today()
{
    const QDate &fixed = fixedDay();
    return fixed.isValid() ? fixed : QDate::currentDate();
}

void setToday(const QDate &day) { fixedDay() = day; }

} // namespace Clock
