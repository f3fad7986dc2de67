#pragma once
// The data grid of a list page: the state's rows under its table configuration (columns, frozen
// columns, sorting local or by the server, summary row, row colours, picked rows), cell taps that
// pick or open rows, and the cell menu for copying. The page reaches the grid only through this
// class, so the grid component behind it can change without touching the page.
#include <QPoint>
#include <QPointer>
#include <QWidget>

class ListPageStateMixin;
class QScrollBar;

class ListGrid : public QWidget
{
    Q_OBJECT
public:
    explicit ListGrid(ListPageStateMixin *state, QWidget *parent = nullptr);
    ~ListGrid() override;

    // A reset of the rows: a new configuration and row list.
    void resetSource();
    // Rows changed or were appended.
    void updateRows();
    // Picked rows or row colours changed.
    void refreshRows();
    void scrollToTop();
    // Follows the state's "columnsResizable".
    void applyResizable();
    bool hasTable() const;
    QScrollBar *verticalScrollBar() const;
    // The widget that shows the cells (tests click into it).
    QWidget *cellView() const;
    // The cell at a row index and column, in this widget's coordinates (empty when not shown).
    QRect cellRect(int rowIndex, int column) const;
    // The title cell of a column.
    QRect headerRect(int column) const;
    // The summary row's texts, by column ("" where it has none).
    QStringList summaryTexts() const;

Q_SIGNALS:
    // A long press or right click on a cell.
    void cellLongPressed(int rowIndex, int column, const QPoint &globalPos);

private:
    class Impl;
    Impl *d;
};
