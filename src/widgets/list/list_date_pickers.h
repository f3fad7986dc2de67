#pragma once
// The date pickers of the list pages: one date (the date fields of filter pages) and a range of two
// dates (the custom date bar of a list). Both open over the window on the shared dialog base with
// "取消" and "确定" and complete with the choice, or with none when cancelled.
#include <QCoroTask>
#include <QDate>
#include <optional>
#include <utility>

class QCalendarWidget;
class DialogSheet;

namespace ListDatePickers {

QCoro::Task<std::optional<QDate>> pickDate(QDate initial, QDate first, QDate last);
// One calendar: the first click starts the range, the second ends it; the range comes back in
// order.
QCoro::Task<std::optional<std::pair<QDate, QDate>>> pickDateRange(QDate begin, QDate end, QDate first, QDate last);

// The picker on top, for tests and screenshots: its sheet and its calendar; null when none is open.
DialogSheet *openSheet();
QCalendarWidget *calendar(int index);

} // namespace ListDatePickers
