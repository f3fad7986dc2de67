#pragma once
// The date pickers of the list pages: one date (the date fields of filter pages) and a range of
// days (the custom date bar of a list), on the shared calendar dialog with "取消" and "确定". Each
// completes with the choice, or with none when cancelled.
#include <QCoroTask>
#include <QDate>
#include <functional>
#include <optional>
#include <utility>

class CalendarPicker;
class QWidget;
class DialogSheet;

namespace ListDatePickers {

// Over the window of `context`. A chosen day outside [first, last] is moved to the nearer bound.
QCoro::Task<std::optional<QDate>> pickDate(QWidget *context, QDate initial, QDate first, QDate last);
QCoro::Task<std::optional<std::pair<QDate, QDate>>> pickDateRange(QWidget *context, QDate begin, QDate end, QDate first,
                                                                  QDate last);

// The date chooser a page hands its state (record pages, bill editors): pickDate over `owner`.
// The calendar sheet is a heap object the sheet itself deletes; an owner removed while it is open
// ends the wait with nothing chosen.
using DateChooser = std::function<QCoro::Task<std::optional<QDate>>(QDate initial, QDate first, QDate last)>;
DateChooser chooserFor(QWidget *owner);

// The picker on top, for tests and screenshots; null when none is open.
CalendarPicker *openPicker();
DialogSheet *openSheet();

} // namespace ListDatePickers
