#pragma once
// The goods grid of a bill editor (tablet and desktop layouts): one row per colour and size, or
// one row per goods and colour with the sizes as columns, over the frozen-column DataGridView.
// Everything it changes goes into the bill's goods store: the 删除 button (or the Delete key on
// the keyboard's row) and the remark typed in a row, which is in the store at each keystroke.
// Enter on a row opens it as a tap does; a right click opens the copy menu.
#include "mixins/bill_goods_grid.h"
#include "widgets/grid/data_grid_view.h"

#include <QWidget>

class BillCommonMixinEx;

class BillGoodsGridView : public QWidget
{
    Q_OBJECT
public:
    BillGoodsGridView(BillCommonMixinEx *page, QWidget *parent = nullptr);

    GoodsGridSettings settings;
    // The sizes-as-columns form is asked for; shown only while some row has a quantity.
    bool sizesAsColumns = false;

    // Builds rows and columns from the store again; skipped once after a remark typed in a row
    // (the row's editor keeps its text and focus).
    void rebuild();
    DataGridView *grid() const { return m_grid; }
    const Rows &rows() const;
    // The sizes across are shown (asked for, with quantities, and every line placed in the size
    // columns; a line that cannot be placed has the grid fall back to one row per size).
    bool showsSizeColumns() const { return m_hSize; }
    // What the size mismatch's message adds when the grid falls back.
    static QString mismatchFallbackNote();
    // Called for a tap on an empty row (the page opens its goods picker).
    std::function<void()> onSelectAddGoods;

private:
    void tapRow(int rowIndex);
    void deleteRow(int rowIndex);
    void longPress(int rowIndex, int column, const QPoint &globalPos);

    BillCommonMixinEx *m_page;
    DataGridView *m_grid;
    JsonListDataGridSource *m_source = nullptr;
    Rows m_columns;
    BillGoodsGrid::VSizeRowsTracker m_vRows;
    bool m_vRowsShown = false; // the source holds the tracker's rows
    QList<GridStackedHeaderRow> m_stackedShown;
    std::pair<int, int> m_frozenShown{-1, -1};
    bool m_hSize = false;
    QString m_shownMismatch;
    bool m_remarkTyped = false;
};
