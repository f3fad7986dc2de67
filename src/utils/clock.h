#pragma once
// The program's day: what dates a new bill, a preset date and the date bounds of the lists and
// reports (今天, 本周, 本月 ...). It is the machine's local date; only the tests fix it, so that
// the program and the sandbox server count from one and the same day. Cookie and session expiry,
// timers and log stamps keep the machine's own clock.
#include <QDate>

namespace Clock {

// The fixed day when one is set, else the machine's local date.
QDate today();

// Fixes the day today() gives; an invalid date returns to the machine's clock.
void setToday(const QDate &day);

} // namespace Clock
