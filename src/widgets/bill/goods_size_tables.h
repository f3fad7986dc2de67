#pragma once
// The colour-by-size table rows and the three read-only tables over them (sizes as columns
// with totals, one row per colour and size, one small table per colour). They only read the
// rows they are given. A table is one widget that paints its cells: a goods in hundreds of
// places shows hundreds of tables of a hundred cells, and a widget per cell made them slow.
#include "mixins/goods_size_tables.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QMap>
#include <QWidget>
#include <optional>
#include <vector>

namespace GoodsSizeTables {

// One cell: a text, centred (plain, or shrunk to fit its width), in a box with its background
// and 5 px above and below the text. A default cell is a gap: no box, no background, no text.
struct TableCell {
    QString text;
    bool hasText = false;
    bool shrinks = false; // shrinks its font to fit, then ends in an ellipsis
    bool boxed = false;
    QColor background;    // of a box
    bool isGap() const { return !boxed && !hasText; }
};
// Leading cells: column index -> the caller's content (colour name, totals, labels).
using LeadingCells = QMap<int, TableCell>;
// One table row: exactly column-count cells; a default cell is an empty place without background.
using TableRow = QList<TableCell>;

// The cell box: 5 px above and below, centred content, on bgColor (else the card colour
// darkened by `darkenPercent`).
TableCell cellBox(TableCell content, std::optional<QColor> bgColor, int darkenPercent);
// Centred plain text (the widget's font and text colour) and centred shrink-to-fit text (the body
// text style), the two texts of the cells.
TableCell plainCellText(const QString &text);
TableCell autoCellText(const QString &text);

TableRow goodsTableHeaderRow(const Row &sizes, int columnCount, const LeadingCells &leading, int firstSizeColumn,
                             std::optional<QColor> bgColor = std::nullopt);
TableRow goodsTableBodyRow(const Row &sizeEntries, const Row &sizes, int columnCount, const LeadingCells &leading,
                           const std::string &valueField, int firstSizeColumn,
                           std::optional<QColor> bgColor = std::nullopt);
TableRow goodsTableFooterRow(const Row &sizeTotals, const Row &sizes, int columnCount, const LeadingCells &leading,
                             int firstSizeColumn, std::optional<QColor> bgColor = std::nullopt);

// A table of rows: fixed widths where given, otherwise the columns share the width equally. A row
// is as high as its highest cell. 10 px of space below it.
class GoodsSizeTable : public QWidget
{
    Q_OBJECT
public:
    GoodsSizeTable(int columnCount, const std::optional<ColumnWidths> &widths, QWidget *parent = nullptr);
    void addRow(const TableRow &row);
    int rowCount() const { return m_rows; }
    int columnCount() const { return m_columns; }
    // The text shown in a cell ("" for an empty box or a gap), for tests and copy.
    QString cellText(int row, int column) const;
    // The cell (a gap outside the table) and where it stands in the widget now.
    const TableCell &cellAt(int row, int column) const;
    QRect cellRect(int row, int column) const;
    bool hasFixedWidths() const { return m_widths.has_value(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // What a cell's content asks for, as the text views of the cells measure it.
    QSize contentHint(const TableCell &cell) const;
    const std::vector<int> &rowHeights() const;
    std::vector<int> columnEdges(int width) const;
    std::vector<int> rowEdges() const;
    void invalidate();

    int m_columns;
    int m_rows = 0;
    std::optional<ColumnWidths> m_widths;
    std::vector<TableCell> m_cells; // row by row
    // Measured at the current font; dropped when it changes.
    mutable std::vector<int> m_rowHeights;
    mutable QHash<QString, QSize> m_plainHints;
    mutable QHash<QString, QSize> m_shrinkHints;
};

// Sizes as columns: 颜色, the sizes, 合计; per-size and overall totals in the footer.
class GoodsHSizeDataTableWidget : public GoodsSizeTable
{
    Q_OBJECT
public:
    GoodsHSizeDataTableWidget(const Row &sizes, const Row &colourRows, const std::string &valueField,
                              QWidget *parent = nullptr);
};

// One row per colour and size: 颜色, 尺码, the value's label (数量 unless given), and a 合计 footer.
class GoodsVSizeDataTableWidget : public GoodsSizeTable
{
    Q_OBJECT
public:
    GoodsVSizeDataTableWidget(const Row &colourRows, const std::string &valueField, QWidget *parent = nullptr);
    GoodsVSizeDataTableWidget(const Row &colourRows, const std::string &valueField, const QString &valueLabel,
                              QWidget *parent = nullptr);
};

// One colour: its name and the sizes, and one 数量 row; no totals.
class GoodsHSizeDataGroupByColorTableWidget : public GoodsSizeTable
{
    Q_OBJECT
public:
    GoodsHSizeDataGroupByColorTableWidget(const Row &sizes, const Row &colourRow, const std::string &valueField,
                                          QWidget *parent = nullptr);
};

} // namespace GoodsSizeTables
