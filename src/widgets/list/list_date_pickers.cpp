/*
 * Opens the shared calendar dialog for one day or a range, with both the starting days and the
 * answer held within the allowed bounds. Each call starts the dialog, notes its picker for
 * openPicker and openSheet, and then waits; the noting has to stand before the wait, while the
 * picker exists.
 */
#include "widgets/list/list_date_pickers.h"

#include "utils/page_life.h"
#include "widgets/controls/control_support.h"
#include "widgets/filter/calendar_picker.h"
#include "widgets/messages/dialog_sheet.h"
#include "utils/clock.h"

#include <QPointer>
#include <algorithm>

namespace {

QPointer<CalendarPicker> g_open;

QDate bounded(const QDate &d, const QDate &first, const QDate &last)
{
    if (!d.isValid())
        return d;
    // With bounds 1 May to 31 May, 20 April becomes 1 May and 3 June becomes 31 May.
    return std::clamp(d, first.isValid() ? first : d, last.isValid() ? last : d);
}

// The dialog builds its picker before it first waits; remember it for openPicker().
void rememberOpenPicker(QWidget *context)
{
    if (QWidget *host = context ? context->window() : ctl::hostWindow()) {
        const auto pickers = host->findChildren<CalendarPicker *>();
        // The last picker found is taken as the newest. g_open is a QPointer, so it turns null
        // when that picker is destroyed.
        g_open = pickers.isEmpty() ? nullptr : pickers.last();
    }
}

} // namespace

namespace ListDatePickers {

DateChooser chooserFor(QWidget *owner)
{
    return [owner = QPointer<QWidget>(owner)](QDate initial, QDate first, QDate last) -> QCoro::Task<std::optional<QDate>> {
        // The captured owner is read before the first wait, since captures live in the closure and
        // not in the coroutine frame.
        QCoro::Task<std::optional<QDate>> shown = pickDate(owner, initial, first, last);
        const std::optional<QDate> picked = co_await ownerless(std::move(shown));
        co_return picked;
    };
}

QCoro::Task<std::optional<QDate>> pickDate(QWidget *context, QDate initial, QDate first, QDate last)
{
    QPointer<QWidget> guard(context);
    const QDate start = bounded(initial.isValid() ? initial : Clock::today(), first, last);
    QCoro::Task<std::optional<QDate>> shown = CalendarPickerDialog::pickDate(CalendarPicker::View::Month, start, guard);
    rememberOpenPicker(guard);
    const std::optional<QDate> picked = co_await ownerless(std::move(shown));
    if (!picked)
        co_return std::nullopt;
    co_return bounded(*picked, first, last);
}

QCoro::Task<std::optional<std::pair<QDate, QDate>>> pickDateRange(QWidget *context, QDate begin, QDate end, QDate first,
                                                                  QDate last)
{
    QPointer<QWidget> guard(context);
    QCoro::Task<std::optional<CalendarRange>> shown =
        CalendarPickerDialog::pickRange(bounded(begin, first, last), bounded(end, first, last), guard);
    rememberOpenPicker(guard);
    const std::optional<CalendarRange> range = co_await ownerless(std::move(shown));
    if (!range)
        co_return std::nullopt;
    QDate a = bounded(range->start, first, last);
    QDate b = bounded(range->end, first, last);
    // A range of 9 May to 3 May is returned as 3 May to 9 May.
    if (b < a)
        std::swap(a, b);
    co_return std::make_pair(a, b);
}

CalendarPicker *openPicker() { return g_open.data(); }

DialogSheet *openSheet()
{
    // Climbs from the noted picker to its nearest enclosing sheet; with no picker the loop does
    // not start.
    for (QObject *o = g_open.data(); o; o = o->parent())
        if (auto *sheet = qobject_cast<DialogSheet *>(o))
            return sheet;
    return nullptr;
}

} // namespace ListDatePickers
