#pragma once
// A calendar that picks one day, month or year, or a range of days, in a 300 by 300 box: a
// month of days (weeks start on Monday), the twelve months of a year, or the years of a decade.
// The arrows page back and forth; a tap on the title goes up to the larger view, and a tap in a
// larger view goes back down to the view that is picked from.
//
// The keys work it too: the arrow keys move the ringed cell (a day, or a week up and down; in the
// larger views a month or year, or a row), Page Up and Page Down turn the page, Space chooses the
// ringed cell as a tap does, and Enter chooses it and, once that makes the choice whole (the day,
// or the second end of a range), answers the dialog as its 确定 does. A whole range the keys have
// not moved from (the one it opened with, or one just made whole) is answered by Enter as it
// stands; a new range begins with the arrows or Space: then the first Enter (or Space) starts it
// and the next Enter ends it, on the same day too (a range of one day).
//
// CalendarPickerDialog shows one in a dialog with "确定" and "取消".
#include <QCoroTask>
#include <QDate>
#include <QWidget>
#include <optional>

class CalendarPicker : public QWidget
{
    Q_OBJECT
public:
    enum class View { Month, Year, Decade };
    enum class Selection { Single, Range };

    // `pickView`: the view whose cells are picked (days, months or years); it is the first shown.
    CalendarPicker(Selection selection, View pickView, QWidget *parent = nullptr);

    View view() const { return m_view; }
    View pickView() const { return m_pickView; }
    Selection selection() const { return m_selection; }
    // The page shown: the month, year or decade holding this date.
    QDate displayDate() const { return m_display; }
    void setDisplayDate(const QDate &date);
    // The title: "2024年5月", "2024年" or "2020 - 2029".
    QString title() const;

    // Single selection.
    QDate selectedDate() const { return m_start; }
    void setSelectedDate(const QDate &date);
    // Range selection: a first tap sets the start, a second the end (the earlier day always
    // starts); a tap on a chosen day clears the choice.
    QDate rangeStart() const { return m_start; }
    QDate rangeEnd() const { return m_end; }
    void setSelectedRange(const QDate &start, const QDate &end);
    bool hasCompleteRange() const { return m_start.isValid() && m_end.isValid(); }

    // Geometry of the current view (empty when the date has no cell in it).
    QRect cellRect(const QDate &date) const;
    QRect titleRect() const;
    QRect previousRect() const;
    QRect nextRect() const;

    void goUp();
    void goPrevious();
    void goNext();

    QSize sizeHint() const override { return QSize(300, 300); }

Q_SIGNALS:
    void selectionChanged();
    void viewChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Cell {
        QDate date;     // the first day the cell stands for
        QRect rect;
        bool outside;   // a day of the next or previous month, a year of the next decade
        QString text;
    };
    QList<Cell> cells() const;
    QRect gridRect() const;
    void tapCell(const Cell &cell);
    // Enter or Space on the ringed cell; true when that made the choice whole.
    bool chooseByKey();
    void moveCursor(const QDate &to);
    // The arrows' move: a new pick begins (see m_keysMoved).
    void moveByKey(const QDate &to);
    bool sameCell(const QDate &a, const QDate &b) const;
    bool inRange(const QDate &d) const;
    void setView(View view);

    Selection m_selection;
    View m_pickView;
    View m_view;
    QDate m_display;
    QDate m_start;
    QDate m_end;
    QDate m_cursor;
    // The keys moved the ringed cell since the range shown became whole: Enter picks the ringed
    // day rather than answering with that range.
    bool m_keysMoved = false;
};

struct CalendarRange {
    QDate start;
    QDate end;
    bool operator==(const CalendarRange &) const = default;
};

namespace CalendarPickerDialog {

// One day, month or year (`pickView`), starting on `initial`; none when cancelled.
QCoro::Task<std::optional<QDate>> pickDate(CalendarPicker::View pickView, QDate initial, QWidget *context = nullptr);
// A range of days starting on [start, end]; "确定" only once both ends are chosen; none when
// cancelled.
QCoro::Task<std::optional<CalendarRange>> pickRange(QDate start, QDate end, QWidget *context = nullptr);

} // namespace CalendarPickerDialog
