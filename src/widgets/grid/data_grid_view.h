#pragma once
// The data grid of lists, reports and bill goods grids, over a JsonListDataGridSource:
// frozen columns at both sides, stacked header rows, sort marks with local or delegated sorting,
// columns resized by dragging (the width kept in the source), a summary row, picture, check and
// coloured cells, row colours from the source's callbacks, and tap, double tap and long press
// (or right click) on cells.
//
//   auto *grid = new DataGridView(parent);
//   grid->setFrozenColumns(2, 1);
//   grid->setSummaryColumns({{"amount", "amount"}, {"-#合计#-", "name"}});
//   grid->setSource(source);                  // not owned; the page keeps the source
//
// Only what is on screen costs anything: rows are drawn straight from the source as they scroll
// into view, so a grid of 100,000 rows paints and scrolls as fast as one of 100. The grid is three
// synchronised table views (left frozen, scrolling middle, right frozen) with one vertical and one
// horizontal scroll bar.
#include "datasource/json_list_data_grid_source.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>

class QScrollBar;
class QTableView;
class QHeaderView;
class QTimer;

// One cell of a stacked header row: the text over the columns it names (by column name).
struct GridStackedHeaderCell {
    QStringList columnNames;
    QString text;
    bool operator==(const GridStackedHeaderCell &) const = default;
};
using GridStackedHeaderRow = QList<GridStackedHeaderCell>;

class DataGridView : public QWidget
{
    Q_OBJECT
public:
    enum class Part { Left, Middle, Right };
    // A view of the page's own for a cell whose column map has "cellWidget" (nullptr: the default
    // cell), or for the header of a column whose map has "titleWidget".
    using CellWidgetBuilder = std::function<QWidget *(const Row &row, const Row &column, int rowIndex, int columnIndex)>;
    using TitleWidgetBuilder = std::function<QWidget *(const Row &column, int columnIndex)>;

    explicit DataGridView(QWidget *parent = nullptr);
    ~DataGridView() override;

    // The source is not owned; a destroyed source leaves the grid empty.
    void setSource(JsonListDataGridSource *source);
    JsonListDataGridSource *source() const { return m_source; }

    // ---- settings (each may be changed at any time) ----
    void setFrozenColumns(int left, int right = 0);
    int frozenLeftColumns() const { return m_frozenLeft; }
    int frozenRightColumns() const { return m_frozenRight; }
    void setRowHeights(int headerRowHeight = 32, int rowHeight = 36);
    int headerRowHeight() const { return m_headerRowHeight; }
    int rowHeight() const { return m_rowHeight; }
    // A header tap sorts by the column (one column at a time): ascending, descending, then (with
    // triState) unsorted again.
    void setSortingEnabled(bool enabled, bool triState = false);
    bool sortingEnabled() const { return m_sorting; }
    void setColumnsResizable(bool resizable);
    bool columnsResizable() const { return m_resizable; }
    // How columns without a width or width mode of their own are sized.
    void setColumnWidthMode(GridColumnWidthMode mode);
    // An empty list: no summary row.
    void setSummaryColumns(QList<GridSummaryColumn> columns);
    const QList<GridSummaryColumn> &summaryColumns() const { return m_summaryColumns; }
    // Rows from the top down, above the column titles.
    void setStackedHeaderRows(QList<GridStackedHeaderRow> rows);
    const QList<GridStackedHeaderRow> &stackedHeaderRows() const { return m_stacked; }
    void setCellWidgetBuilder(CellWidgetBuilder builder);
    // Text buttons painted in the cells of a column whose map has "isActions" true (no widget per
    // row, so a grid of any size stays cheap): the provider gives a row's button labels; a click
    // on one emits cellButtonClicked instead of the cell's tap.
    using CellButtonsProvider = std::function<QStringList(const Row &row, const Row &column, int rowIndex)>;
    void setCellButtonsProvider(CellButtonsProvider provider);
    // The buttons of a cell in this widget's coordinates (empty when not shown or none).
    QList<QRect> cellButtonRects(int gridRow, int column) const;
    void setTitleWidgetBuilder(TitleWidgetBuilder builder);

    // ---- scrolling ----
    // The one vertical scroll bar (the list pages load more rows near its end).
    QScrollBar *verticalScrollBar() const { return m_vbar; }
    QScrollBar *horizontalScrollBar() const { return m_hbar; }
    void scrollToTop();
    // Scrolls so that the grid row is visible.
    void scrollToRow(int gridRow);

    // ---- geometry, in this widget's coordinates (empty when not shown) ----
    QRect cellRect(int gridRow, int column) const;
    // The column's title cell (below the stacked rows).
    QRect headerRect(int column) const;
    // The stacked header cell of `level` (0 at the top) that holds the column.
    QRect stackedHeaderRect(int level, int column) const;
    QRect summaryRect(int column) const;
    int columnWidth(int column) const;
    Part partOf(int column) const;
    QTableView *partView(Part part) const;
    QHeaderView *partHeader(Part part) const;
    QWidget *summaryBar() const;
    // The page's cell view shown at (grid row, column), if any.
    QWidget *cellWidgetAt(int gridRow, int column) const;
    QWidget *titleWidgetAt(int column) const;
    // The keyboard's row (the arrows move it, Enter taps it; a tap moves it too), -1 when none.
    // It is drawn once the keyboard or a tap has chosen it.
    int currentRow() const { return m_currentShown ? m_currentRow : -1; }
    void setCurrentGridRow(int gridRow);
    // What a row is to the keyboard, so that its row is found again where the rows are built anew
    // under it (a reload, rows sorted or taken again from a bill): by default the row's "id"; a
    // row without a key is found again by its place.
    using RowKey = std::function<QString(const Row &row)>;
    void setRowKey(RowKey key);
    // The keyboard onto the rows: the row it stood on (found by its key), else the first.
    void takeKeyboard(Qt::FocusReason reason = Qt::OtherFocusReason);
    // Digits typed on the rows are not the grid's (it searches no row by them): they go on to the
    // widgets around it, as keys no field takes (a bill's barcode bar takes a scan).
    void leaveDigitsToParent(bool leave) { m_leavesDigits = leave; }

    // The grid row at a point of this widget, -1 over the header, the summary or below the rows.
    int gridRowAt(const QPoint &pos) const;
    int columnAt(const QPoint &pos) const;

Q_SIGNALS:
    // After the source's own callbacks ran; rowIndex is the row's position in the page's list.
    void cellTapped(int rowIndex, int column);
    void cellDoubleTapped(int rowIndex, int column);
    // A long press or a right click: the place for a context menu.
    void cellLongPressed(int rowIndex, int column, const QPoint &globalPos);
    // The user dragged a column to a new width (already stored in the source).
    void columnResized(int column, double width);
    // A painted button of an "isActions" column was clicked (buttonIndex in the provider's order).
    void cellButtonClicked(int rowIndex, int column, int buttonIndex);
    // Delete pressed on the keyboard's row: a grid whose rows can be removed removes it. The key
    // is taken only while something listens.
    void rowDeleteRequested(int rowIndex);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend class GridHeader;
    friend class GridSummaryBar;
    friend class GridCellDelegate;

    void sourceReset();
    void applyColumns();
    void relayout();
    void relayoutOnce();
    void applyPartColumns();
    void scheduleCellWidgets();
    void syncCellWidgets();
    std::map<std::pair<int, int>, QPointer<QWidget>>::iterator
    dropCellWidget(std::map<std::pair<int, int>, QPointer<QWidget>>::iterator it);
    void syncTitleWidgets();
    void positionTitleWidgets();
    void userResized(int column, int oldSize, int newSize);
    void titleClicked(int column);
    bool sortable(int column) const;
    void handlePress(QTableView *view, const QPoint &pos);
    void handleRelease(QTableView *view, const QPoint &pos);
    void handleDoubleClick(QTableView *view, const QPoint &pos);
    void handleLongPress(QTableView *view, const QPoint &pos, const QPoint &globalPos);
    void dropPendingTap();
    void tapAt(int row, int col);
    void updateAll();
    // The keyboard went to a page's cell view (Tab reached a line's remark): its cell scrolls
    // into sight, as the keyboard never sits where the user cannot see it.
    void bringCellWidgetIntoSight(QWidget *focus);
    int stackedLevels() const { return int(m_stacked.size()); }
    int headerHeight() const { return (stackedLevels() + 1) * m_headerRowHeight; }
    QTableView *viewFor(int column) const;
    double autoWidth(int column, GridColumnWidthMode mode);

    QPointer<JsonListDataGridSource> m_source;
    QList<QMetaObject::Connection> m_sourceConnections;
    class GridPartView *m_views[3] = {nullptr, nullptr, nullptr};
    class GridHeader *m_headers[3] = {nullptr, nullptr, nullptr};
    class GridCellDelegate *m_delegate = nullptr;
    class GridSummaryBar *m_summary = nullptr;
    QScrollBar *m_vbar = nullptr;
    QScrollBar *m_hbar = nullptr;

    int m_frozenLeft = 0;
    int m_frozenRight = 0;
    int m_headerRowHeight = 32;
    int m_rowHeight = 36;
    bool m_sorting = true;
    bool m_triState = false;
    bool m_resizable = true;
    GridColumnWidthMode m_widthMode = GridColumnWidthMode::LastColumnFill;
    QList<GridSummaryColumn> m_summaryColumns;
    QList<GridStackedHeaderRow> m_stacked;
    CellWidgetBuilder m_cellWidgetBuilder;
    CellButtonsProvider m_cellButtons;
    QStringList cellButtonLabels(int gridRow, int column) const;
    bool isButtonColumn(int column) const;
    static QList<QRect> buttonSlots(const QRect &cell, int count);
    TitleWidgetBuilder m_titleWidgetBuilder;

    QList<GridColumn> m_columns;          // from the source, per reset
    QList<int> m_widths;                  // applied widths
    std::map<int, double> m_measured;     // content widths measured at the last reset
    bool m_applying = false;
    bool m_inRelayout = false;
    bool m_relayoutAgain = false;
    bool m_cellWidgetsPending = false;
    bool m_rangesQueued = false;
    // Cell views by (row index, column); a null entry: the builder gave none.
    std::map<std::pair<int, int>, QPointer<QWidget>> m_cellWidgets;
    std::map<int, QPointer<QWidget>> m_titleWidgets;

    // Gestures.
    QTimer *m_longPressTimer = nullptr;
    QTimer *m_tapTimer = nullptr;
    QPointer<QTableView> m_pressView;
    QPoint m_pressPos;
    QPoint m_pressGlobal;
    bool m_longPressed = false;
    bool m_releaseEndsDoubleClick = false;
    // A tap waiting to see whether it becomes a double tap: the row itself (it follows the row
    // through a local sort and is dropped by a reset or a new source), never a row number.
    QPersistentModelIndex m_pendingTap;
    int m_currentRow = -1;
    bool m_currentShown = false; // drawn once the keyboard or a tap has chosen it
    bool m_leavesDigits = false;
    RowKey m_rowKey;
    QString m_currentKey; // the key of the keyboard's row, kept while the rows are built anew
    QString keyOfGridRow(int gridRow) const;
    int gridRowOfKey(const QString &key) const;
    // The keyboard's row again after the rows were built anew: the row of its key, else `fallback`.
    void restoreCurrentRow(int fallback);
    QMetaObject::Connection m_currentConnection;
    QMetaObject::Connection m_focusWatch;
};
