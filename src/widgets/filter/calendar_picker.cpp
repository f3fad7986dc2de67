/*
 * Draws and drives a calendar with three levels (days of a month, months of a year, years of a
 * decade) and wraps it in dialogs that are awaited for a date or a range. Painting, hit testing
 * and cellRect() take their cells from cells(), so what is drawn and what is tapped agree.
 * m_display decides the page shown, m_cursor the cell the keys are on, and m_start and m_end the
 * choice. A pick by tap or key emits selectionChanged, by which the dialogs enable 确定; they read
 * the dates once the sheet has been answered.
 */
#include "widgets/filter/calendar_picker.h"

#include "utils/list/date_range_util.h"
#include "utils/page_life.h"
#include "widgets/controls/control_support.h"
#include "widgets/grid/grid_paint.h"
#include "widgets/messages/dialog_sheet.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kHeaderHeight = 40;
constexpr int kWeekdayHeight = 24;
constexpr int kArrowBox = 36;
// The bounds for the page, the keys and the taps. Cells beyond them are still drawn (the decade of
// 1900 begins with a cell for 1899) but cannot be chosen.
const QDate kMinDate(1900, 1, 1);
const QDate kMaxDate(9999, 12, 31);

QDate firstOfMonth(const QDate &d) { return QDate(d.year(), d.month(), 1); }
// 2024 gives 2020, and 2020 gives itself.
int decadeStart(int year) { return year - year % 10; }

// Cell (c, r) of a grid of columns x rows over `g`, the cells meeting without gaps.
QRect span(const QRect &g, int c, int r, int columns, int rows)
{
    // Each edge is computed from the whole width rather than by adding up a rounded cell width, so
    // the remainder is spread over the cells. 300 pixels in 7 columns give edges at 0, 42, 85,
    // 128, 171, 214, 257 and 300.
    const int x0 = g.left() + c * g.width() / columns, x1 = g.left() + (c + 1) * g.width() / columns;
    const int y0 = g.top() + r * g.height() / rows, y1 = g.top() + (r + 1) * g.height() / rows;
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

} // namespace

// m_cursor is initialised from m_display, so m_display has to stay declared before it in the
// class. Both views start at pickView: m_pickView is the level at which a pick counts, m_view the
// level shown.
CalendarPicker::CalendarPicker(Selection selection, View pickView, QWidget *parent)
    : QWidget(parent), m_selection(selection), m_pickView(pickView), m_view(pickView), m_display(DateRangeUtil::today()),
      m_cursor(m_display)
{
    setObjectName(QStringLiteral("calendarPicker"));
    setFixedSize(300, 300);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void CalendarPicker::setDisplayDate(const QDate &date)
{
    if (!date.isValid())
        return;
    // A date out of bounds shows the nearest page allowed instead of being refused, unlike in
    // moveCursor().
    m_display = std::clamp(date, kMinDate, kMaxDate);
    // The keys go on from the page shown.
    if (!sameCell(m_cursor, m_display))
        m_cursor = m_display;
    update();
}

void CalendarPicker::moveByKey(const QDate &to)
{
    // Tells Enter that a whole range is no longer to be taken as it stands; see keyPressEvent().
    m_keysMoved = true;
    moveCursor(to);
}

void CalendarPicker::moveCursor(const QDate &to)
{
    // A step past the bounds leaves the cursor where it was. An invalid date, which QDate gives
    // when arithmetic fails, is refused here too.
    if (!to.isValid() || to < kMinDate || to > kMaxDate)
        return;
    m_cursor = to;
    // The page turns with the ringed cell when it leaves it.
    const bool shown = m_view == View::Month  ? to.year() == m_display.year() && to.month() == m_display.month()
                       : m_view == View::Year ? to.year() == m_display.year()
                                              : decadeStart(to.year()) == decadeStart(m_display.year());
    // In the decade view a step from 2029 to 2030 turns the page, although 2030 was already drawn
    // there as an outside cell.
    if (!shown)
        m_display = to;
    update();
}

void CalendarPicker::setSelectedDate(const QDate &date)
{
    m_start = date;
    m_end = QDate();
    if (date.isValid())
        setDisplayDate(date);
    update();
}

void CalendarPicker::setSelectedRange(const QDate &start, const QDate &end)
{
    m_start = start;
    m_end = end;
    // A range set from code counts as untouched, so the first Enter can accept it.
    m_keysMoved = false;
    if (m_start.isValid() && m_end.isValid() && m_end < m_start)
        std::swap(m_start, m_end);
    // An end without a start becomes the start, so that the next pick completes the range. The
    // code that picks relies on m_end being set only together with m_start.
    if (!m_start.isValid() && m_end.isValid())
        std::swap(m_start, m_end);
    if (m_start.isValid())
        setDisplayDate(m_start);
    update();
}

QString CalendarPicker::title() const
{
    switch (m_view) {
    case View::Month:
        return QStringLiteral("%1年%2月").arg(m_display.year()).arg(m_display.month());
    case View::Year:
        return QStringLiteral("%1年").arg(m_display.year());
    case View::Decade: {
        const int s = decadeStart(m_display.year());
        return QStringLiteral("%1 - %2").arg(s).arg(s + 9);
    }
    }
    return {};
}

QRect CalendarPicker::titleRect() const
{
    const QFontMetrics fm(font());
    // Twenty pixels of room on each side of the text, but never wider than what the two arrow
    // boxes leave: 300 - 72 = 228 pixels. The title thus cannot take taps meant for the arrows.
    const int w = std::min(width() - 2 * kArrowBox, fm.horizontalAdvance(title()) + 40);
    return QRect((width() - w) / 2, 0, w, kHeaderHeight);
}
QRect CalendarPicker::previousRect() const { return QRect(0, (kHeaderHeight - kArrowBox) / 2, kArrowBox, kArrowBox); }
QRect CalendarPicker::nextRect() const { return QRect(width() - kArrowBox, (kHeaderHeight - kArrowBox) / 2, kArrowBox, kArrowBox); }

QRect CalendarPicker::gridRect() const
{
    // The weekday strip exists in the month view alone, so the days share 300 - 64 = 236 pixels of
    // height and the months or years 260.
    const int top = kHeaderHeight + (m_view == View::Month ? kWeekdayHeight : 0);
    return QRect(0, top, width(), height() - top);
}

QList<CalendarPicker::Cell> CalendarPicker::cells() const
{
    QList<Cell> out;
    const QRect g = gridRect();
    if (m_view == View::Month) {
        const QDate first = firstOfMonth(m_display);
        const QDate start = DateRangeUtil::mondayOf(first);
        // Six weeks are needed at worst: a month of 31 days that begins on a Sunday has 6 days
        // before it, and 6 + 31 = 37 does not fit in 35 cells. A fixed count also keeps the rows
        // equally high from month to month.
        for (int i = 0; i < 42; ++i) {
            const QDate d = start.addDays(i);
            const int r = i / 7, c = i % 7;
            const QRect rect = span(g, c, r, 7, 6);
            out.append({d, rect, d.month() != first.month(), QString::number(d.day())});
        }
    } else {
        for (int i = 0; i < 12; ++i) {
            const int r = i / 3, c = i % 3;
            const QRect rect = span(g, c, r, 3, 4);
            if (m_view == View::Year) {
                out.append({QDate(m_display.year(), i + 1, 1), rect, false, QStringLiteral("%1月").arg(i + 1)});
            } else {
                // One year before the decade and one after it fill the twelve cells: for 2024 they
                // run from 2019 to 2030, and the first and last are marked as outside.
                const int year = decadeStart(m_display.year()) - 1 + i;
                out.append({QDate(year, 1, 1), rect, i == 0 || i == 11, QString::number(year)});
            }
        }
    }
    return out;
}

bool CalendarPicker::sameCell(const QDate &a, const QDate &b) const
{
    // An unset date matches no cell, so callers may pass an empty m_start or m_end without
    // checking.
    if (!a.isValid() || !b.isValid())
        return false;
    // Equality depends on the level shown. 3 May and 20 May are the same cell among months but not
    // among days, which lets one cursor or choice be marked in whichever view is open.
    switch (m_view) {
    case View::Month:
        return a == b;
    case View::Year:
        return a.year() == b.year() && a.month() == b.month();
    case View::Decade:
        return a.year() == b.year();
    }
    return false;
}

bool CalendarPicker::inRange(const QDate &d) const
{
    // The ends are excluded, since paintEvent() draws a half band for them.
    return m_selection == Selection::Range && m_view == View::Month && hasCompleteRange() && d > m_start && d < m_end;
}

QRect CalendarPicker::cellRect(const QDate &date) const
{
    // A day that belongs to the neighbouring month has no rectangle here even when it is drawn in
    // grey. The result is then empty, as for a date on another page.
    for (const Cell &c : cells())
        if (sameCell(c.date, date) && !(m_view == View::Month && c.outside))
            return c.rect;
    return {};
}

void CalendarPicker::setView(View view)
{
    m_view = view;
    update();
    Q_EMIT viewChanged();
}

void CalendarPicker::goUp()
{
    // The decade is the top level, where a tap on the title changes nothing.
    if (m_view == View::Month)
        setView(View::Year);
    else if (m_view == View::Year)
        setView(View::Decade);
}

void CalendarPicker::goPrevious()
{
    const QDate d = m_view == View::Month ? firstOfMonth(m_display).addMonths(-1)
                  : m_view == View::Year  ? m_display.addYears(-1)
                                          : m_display.addYears(-10);
    // Computed before setDisplayDate(), which moves m_cursor onto the new page's date and would
    // lose the day. From 31 March the page goes to 1 February, while the cursor goes to the 28th
    // or 29th, because addMonths() shortens the day to fit.
    const QDate cursor = m_view == View::Month ? m_cursor.addMonths(-1) : m_cursor.addYears(m_view == View::Year ? -1 : -10);
    // The year is compared, not the date: a decade back from 1905 would be 1895, so the page
    // stays.
    if (d.isValid() && d.year() >= kMinDate.year()) {
        setDisplayDate(d);
        if (cursor.isValid() && cursor >= kMinDate)
            m_cursor = cursor;
    }
}

void CalendarPicker::goNext()
{
    const QDate d = m_view == View::Month ? firstOfMonth(m_display).addMonths(1)
                  : m_view == View::Year  ? m_display.addYears(1)
                                          : m_display.addYears(10);
    // Taken from the old cursor for the same reason as in goPrevious().
    const QDate cursor = m_view == View::Month ? m_cursor.addMonths(1) : m_cursor.addYears(m_view == View::Year ? 1 : 10);
    if (d.isValid() && d.year() <= kMaxDate.year()) {
        setDisplayDate(d);
        if (cursor.isValid() && cursor <= kMaxDate)
            m_cursor = cursor;
    }
}

void CalendarPicker::tapCell(const Cell &cell)
{
    // Refuses the drawn cells that lie beyond the bounds, such as the January days after December
    // 9999.
    if (cell.date < kMinDate || cell.date > kMaxDate)
        return;
    m_cursor = cell.date;
    if (m_view != m_pickView) {
        // A larger view than the one picked from: go down into the tapped month or year.
        setDisplayDate(cell.date);
        setView(m_view == View::Decade ? View::Year : View::Month);
        return;
    }
    // For a range the cases are: a start waiting for its end, a whole range tapped on one of its
    // ends, which clears it, and anything else, which starts a new range. With 3 to 9 chosen, a
    // tap on 9 leaves nothing and a tap on 5 leaves 5 as the start.
    if (m_selection == Selection::Single) {
        m_start = cell.date;
    } else if (m_start.isValid() && !m_end.isValid()) {
        if (cell.date == m_start)
            m_start = QDate(); // a second tap on the chosen day clears it
        else
            m_end = cell.date;
        // The second tap may fall before the first: 9 and then 3 gives 3 to 9.
        if (m_end.isValid() && m_end < m_start)
            std::swap(m_start, m_end);
    } else if (hasCompleteRange() && (cell.date == m_start || cell.date == m_end)) {
        m_start = m_end = QDate();
    } else {
        m_start = cell.date;
        m_end = QDate();
    }
    // A tap on a grey day turns the page to its month, so that the chosen day is shown among its
    // own.
    if (cell.outside)
        setDisplayDate(cell.date);
    // A range just made whole by tapping can be accepted with a single Enter, even if the keys
    // were used earlier.
    if (hasCompleteRange())
        m_keysMoved = false;
    update();
    Q_EMIT selectionChanged();
}

void CalendarPicker::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    if (previousRect().contains(pos)) {
        goPrevious();
        return;
    }
    if (nextRect().contains(pos)) {
        goNext();
        return;
    }
    if (titleRect().contains(pos)) {
        goUp();
        return;
    }
    // The loop runs over its own copy of the cells, so the tapped cell stays valid while tapCell()
    // changes the page or the view. A tap on the weekday strip matches none of them.
    for (const Cell &c : cells()) {
        if (c.rect.contains(pos)) {
            tapCell(c);
            return;
        }
    }
}

// Returns true once the choice is whole, which tells Enter that it may go on to the dialog. Going
// down a level, or setting only the start of a range, returns false.
bool CalendarPicker::chooseByKey()
{
    if (m_cursor < kMinDate || m_cursor > kMaxDate)
        return false;
    if (m_view != m_pickView) {
        // Down into the ringed month or year, as a tap goes.
        m_display = m_cursor;
        setView(m_view == View::Decade ? View::Year : View::Month);
        return false;
    }
    // The cursor keeps its day while it moves over months or years, so it is brought to the first
    // day of the cell: 17 May becomes 1 May in a month picker, the same date a tap gives.
    const QDate chosen = m_pickView == View::Month ? m_cursor
                         : m_pickView == View::Year ? firstOfMonth(m_cursor)
                                                    : QDate(m_cursor.year(), 1, 1);
    if (m_selection == Selection::Single) {
        m_start = chosen;
    } else if (!m_start.isValid() || hasCompleteRange()) {
        m_start = chosen;
        m_end = QDate();
    } else {
        // Choosing the start again makes a range of that one day, where a tap on it would clear
        // the start.
        m_end = chosen;
        if (m_end < m_start)
            std::swap(m_start, m_end);
    }
    if (hasCompleteRange())
        m_keysMoved = false;
    update();
    Q_EMIT selectionChanged();
    return m_selection == Selection::Single || hasCompleteRange();
}

void CalendarPicker::keyPressEvent(QKeyEvent *event)
{
    // Combinations with Ctrl, Alt or Meta are left to the base class, which does not consume them,
    // so shortcuts and parents still get their turn.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    // A cell of the view across, and a row down: a day and a week, or a month or year and three.
    const auto step = [this](int cells) {
        switch (m_view) {
        case View::Month:
            return m_cursor.addDays(cells);
        case View::Year:
            return m_cursor.addMonths(cells);
        case View::Decade:
            return m_cursor.addYears(cells);
        }
        return m_cursor;
    };
    const int row = m_view == View::Month ? 7 : 3;
    switch (event->key()) {
    case Qt::Key_Left:
        moveByKey(step(-1));
        return;
    case Qt::Key_Right:
        moveByKey(step(1));
        return;
    case Qt::Key_Up:
        moveByKey(step(-row));
        return;
    case Qt::Key_Down:
        moveByKey(step(row));
        return;
    case Qt::Key_PageUp:
        // Set here and not in goPrevious(), because the arrow button calls that as well and a
        // click is not a move of the keys.
        m_keysMoved = true;
        goPrevious();
        return;
    case Qt::Key_PageDown:
        m_keysMoved = true;
        goNext();
        return;
    // Space chooses without confirming: the result is dropped and the event stays consumed, so the
    // dialog is not answered.
    case Qt::Key_Space:
        chooseByKey();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A whole range she has not moved the keys from since it became whole (the one the
        // calendar opened with among them) is her answer as it stands: taken as the start of a
        // new range, a habitual second Enter would confirm one day of it. A whole choice goes on
        // to the dialog, whose Enter presses its 确定.
        if ((m_selection == Selection::Range && m_view == m_pickView && hasCompleteRange() && !m_keysMoved) || chooseByKey())
            event->ignore();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void CalendarPicker::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor on = ctl::onSurfaceColor();
    const QColor primary = ctl::primaryColor();
    const QColor onPrimary = ctl::onPrimaryColor();

    // Header: arrows and the title.
    gridpaint::drawFittedText(&p, titleRect(), title(), font(), 16, 12, Qt::AlignCenter, on, QFont::Medium);
    p.drawPixmap(previousRect().center() - QPoint(11, 11), ctl::iconPixmap(QStringLiteral("chevron_left"), on, 22));
    p.drawPixmap(nextRect().center() - QPoint(11, 11), ctl::iconPixmap(QStringLiteral("chevron_right"), on, 22));

    if (m_view == View::Month) {
        // Monday comes first, to match the mondayOf() start of the rows in cells().
        static const char16_t *const names[] = {u"一", u"二", u"三", u"四", u"五", u"六", u"日"};
        for (int c = 0; c < 7; ++c) {
            const QRect r(c * width() / 7, kHeaderHeight, width() / 7, kWeekdayHeight);
            gridpaint::drawFittedText(&p, r, QString::fromUtf16(names[c]), font(), 12, 10, Qt::AlignCenter,
                                      ctl::withOpacity(on, 0.6));
        }
    }

    const QDate today = DateRangeUtil::today();
    for (const Cell &c : cells()) {
        const bool chosen = sameCell(c.date, m_start) || sameCell(c.date, m_end);
        const bool between = inRange(c.date);
        // With a radius of half the shorter side the mark is nearly a circle around a day and a
        // pill around a month or year, whose cells are about 100 by 65 pixels.
        const QRectF mark = m_view == View::Month ? QRectF(c.rect).adjusted(4, 3, -4, -3) : QRectF(c.rect).adjusted(10, 14, -10, -14);
        const double radius = std::min(mark.width(), mark.height()) / 2;
        if (between)
            p.fillRect(QRectF(c.rect).adjusted(0, 3, 0, -3), ctl::withOpacity(primary, 0.15));
        // A range of one day gets no band, since there is nothing for it to lead to. The bands are
        // filled before the mark, which therefore covers their inner edge.
        if (chosen && hasCompleteRange() && m_selection == Selection::Range && m_view == View::Month && m_start != m_end) {
            // The band runs from the start's middle to the end's middle.
            QRectF band = QRectF(c.rect).adjusted(0, 3, 0, -3);
            if (c.date == m_start)
                band.setLeft(band.center().x());
            else
                band.setRight(band.center().x());
            p.fillRect(band, ctl::withOpacity(primary, 0.15));
        }
        QColor textColor = c.outside ? ctl::withOpacity(on, 0.35) : on;
        if (chosen) {
            QPainterPath path;
            path.addRoundedRect(mark, radius, radius);
            p.fillPath(path, primary);
            textColor = onPrimary;
        } else if (sameCell(c.date, today)) {
            p.setPen(QPen(primary, 1));
            p.drawRoundedRect(mark, radius, radius);
        }
        gridpaint::drawFittedText(&p, c.rect, c.text, font(), 14, 10, Qt::AlignCenter, textColor);
        // The cell the keys are on, while they are here.
        if (hasFocus() && sameCell(c.date, m_cursor) && !(m_view == View::Month && c.outside)) {
            p.setPen(QPen(on, 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(mark.adjusted(-1.5, -1.5, 1.5, 1.5), radius + 1.5, radius + 1.5);
        }
    }
}

// ================================================================ dialog

namespace CalendarPickerDialog {

namespace {

// Shows the picker in a dialog; completes true on "确定" (when `ready` allows it).
QCoro::Task<bool> runPicker(CalendarPicker *picker, QWidget *caption, std::function<bool()> ready, QWidget *context)
{
    // With no window to show the dialog on, nothing has taken ownership of the picker and the
    // caption yet, so they are deleted here and the answer is the same as a cancel.
    QWidget *host = context ? context->window() : ctl::hostWindow();
    if (!host) {
        delete picker;
        delete caption;
        co_return false;
    }
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    col->addWidget(picker, 0, Qt::AlignHCenter);
    if (caption)
        col->addWidget(caption);
    DialogSheet::Setup desc;
    desc.okText = QStringLiteral("确定");
    desc.cancelText = QStringLiteral("取消");
    desc.barrierDismissible = true;
    // The sheet can be destroyed while the coroutine waits, so it is held by a QPointer and tested
    // again after each wait before it is used.
    QPointer<DialogSheet> sheet = new DialogSheet(host, desc, content);
    sheet->setInitialFocus(picker);
    const auto refresh = [sheet, ready] {
        if (sheet && sheet->okButton())
            sheet->okButton()->setEnabled(ready());
    };
    QObject::connect(picker, &CalendarPicker::selectionChanged, sheet, refresh);
    // Sets the button for the opening choice, for which no signal arrives.
    refresh();
    while (sheet) {
        const DialogSheet::Answer answer = co_await ownerless(sheet->nextAnswer());
        if (!sheet)
            co_return false;
        if (answer.kind == DialogSheet::AnswerKind::Cancel) {
            sheet->finish();
            co_return false;
        }
        // ready() is asked again here rather than relying on the disabled button. An Ok that comes
        // too early leaves the sheet open, and the loop waits for the next answer.
        if (answer.kind == DialogSheet::AnswerKind::Ok && ready()) {
            sheet->finish();
            co_return true;
        }
    }
    co_return false;
}

} // namespace

QCoro::Task<std::optional<QDate>> pickDate(CalendarPicker::View pickView, QDate initial, QWidget *context)
{
    auto *picker = new CalendarPicker(CalendarPicker::Selection::Single, pickView);
    // Without a usable initial date today is chosen, so 确定 can be pressed at once.
    picker->setSelectedDate(initial.isValid() ? initial : DateRangeUtil::today());
    QPointer<CalendarPicker> guard(picker);
    // Arguments are named and the call is its own statement: GCC 12 destroys temporaries of a
    // co_await expression twice.
    std::function<bool()> ready = [guard] { return guard && guard->selectedDate().isValid(); };
    QCoro::Task<bool> shown = runPicker(picker, nullptr, ready, context);
    const bool ok = co_await ownerless(std::move(shown));
    // The picker lives inside the sheet and may have gone with it, so the date is read only while
    // the guard still holds it.
    if (!ok || !guard)
        co_return std::nullopt;
    co_return guard->selectedDate();
}

QCoro::Task<std::optional<CalendarRange>> pickRange(QDate start, QDate end, QWidget *context)
{
    auto *picker = new CalendarPicker(CalendarPicker::Selection::Range, CalendarPicker::View::Month);
    picker->setSelectedRange(start, end);
    if (!start.isValid() && !end.isValid())
        picker->setDisplayDate(DateRangeUtil::today());
    auto *caption = new QLabel;
    caption->setObjectName(QStringLiteral("rangeCaption"));
    caption->setAlignment(Qt::AlignCenter);
    QPointer<CalendarPicker> guard(picker);
    QPointer<QLabel> captionGuard(caption);
    // Follows the states of the choice: a whole range, a start that waits for its end, or nothing
    // chosen. Both guards are tested because the picker and the label can be destroyed
    // independently of this lambda.
    const auto describe = [guard, captionGuard] {
        if (!guard || !captionGuard)
            return;
        const QString f = QStringLiteral("yyyy-MM-dd");
        if (guard->hasCompleteRange())
            captionGuard->setText(guard->rangeStart().toString(f) + QStringLiteral(" 至 ") + guard->rangeEnd().toString(f));
        else if (guard->rangeStart().isValid())
            captionGuard->setText(guard->rangeStart().toString(f) + QStringLiteral(" 至 ？ 请选择结束日期"));
        else
            captionGuard->setText(QStringLiteral("请选择开始日期"));
    };
    QObject::connect(picker, &CalendarPicker::selectionChanged, caption, describe);
    // Fills the caption for the range passed in, before the first pick.
    describe();
    // Both ends are needed: a range with a start and no end is no period the server can use.
    std::function<bool()> ready = [guard] { return guard && guard->hasCompleteRange(); };
    QCoro::Task<bool> shown = runPicker(picker, caption, ready, context);
    const bool ok = co_await ownerless(std::move(shown));
    if (!ok || !guard)
        co_return std::nullopt;
    // The ends are in order here, since setSelectedRange() and both ways of picking swap them when
    // the end falls before the start. They may be the same day.
    co_return CalendarRange{guard->rangeStart(), guard->rangeEnd()};
}

} // namespace CalendarPickerDialog
