#pragma once
// The data grid of a list page: the shared frozen-column grid over the state's grid source, set
// up from the state's table configuration (frozen columns, row heights, sorting local or by the
// server, tri-state sorting, resizing, the summary row). Taps reach the state through the source;
// a long press or right click on a cell is reported for the copy menu.
#include <QPoint>
#include <QRect>
#include <QWidget>

class ListPageStateMixin;
class DataGridView;
class QScrollBar;

class ListGrid : public QWidget
{
    Q_OBJECT
public:
    explicit ListGrid(ListPageStateMixin *state, QWidget *parent = nullptr);
    ~ListGrid() override;

    // After a reset: the state's new source and configuration.
    void resetSource();
    // Picked rows or row colours changed.
    void refreshRows();
    void scrollToTop();
    // Follows the state's "columnsResizable".
    void applyResizable();
    bool hasTable() const;
    QScrollBar *verticalScrollBar() const;
    DataGridView *gridView() const { return m_grid; }

    // The cell of a row (its position in the state's rows) and column, in this widget's
    // coordinates (empty when not shown), and the viewport that draws it.
    QRect cellRect(int rowIndex, int column) const;
    QWidget *cellViewport(int column) const;
    // The summary row's texts, in column order of the summary cells.
    QStringList summaryTexts() const;

Q_SIGNALS:
    // A long press or right click on a cell.
    void cellLongPressed(int rowIndex, int column, const QPoint &globalPos);

private:
    ListPageStateMixin *m_state;
    DataGridView *m_grid;
};
