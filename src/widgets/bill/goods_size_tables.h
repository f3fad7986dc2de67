#pragma once
// The colour-by-size table rows and the three read-only tables over them (sizes as columns
// with totals, one row per colour and size, one small table per colour). They only read the
// rows they are given.
#include "mixins/goods_size_tables.h"

#include <QColor>
#include <QMap>
#include <QWidget>
#include <optional>

class QGridLayout;

namespace GoodsSizeTables {

// Leading cells: column index -> the caller's view (colour name, totals, labels).
using LeadingCells = QMap<int, QWidget *>;
// One table row: exactly column-count cells; nullptr stands for an empty box without background.
using TableRow = QList<QWidget *>;

// The cell box: 5 px above and below, centred content, on bgColor (else the card colour
// darkened by `darkenPercent`).
QWidget *cellBox(QWidget *content, std::optional<QColor> bgColor, int darkenPercent);
// Centred plain text and centred shrink-to-fit text, the two texts of the cells.
QWidget *plainCellText(const QString &text);
QWidget *autoCellText(const QString &text);

TableRow goodsTableHeaderRow(const Row &sizes, int columnCount, const LeadingCells &leading, int firstSizeColumn,
                             std::optional<QColor> bgColor = std::nullopt);
TableRow goodsTableBodyRow(const Row &sizeEntries, const Row &sizes, int columnCount, const LeadingCells &leading,
                           const std::string &valueField, int firstSizeColumn,
                           std::optional<QColor> bgColor = std::nullopt);
TableRow goodsTableFooterRow(const Row &sizeTotals, const Row &sizes, int columnCount, const LeadingCells &leading,
                             int firstSizeColumn, std::optional<QColor> bgColor = std::nullopt);

// A table of rows: fixed widths where given, otherwise the columns share the width equally.
// 10 px of space below it.
class GoodsSizeTable : public QWidget
{
    Q_OBJECT
public:
    GoodsSizeTable(int columnCount, const std::optional<ColumnWidths> &widths, QWidget *parent = nullptr);
    void addRow(const TableRow &row);
    int rowCount() const { return m_rows; }
    int columnCount() const { return m_columns; }
    // The text shown in a cell ("" for an empty box), for tests and copy.
    QString cellText(int row, int column) const;
    bool hasFixedWidths() const { return m_widths.has_value(); }

private:
    QGridLayout *m_grid;
    int m_columns;
    int m_rows = 0;
    std::optional<ColumnWidths> m_widths;
};

// Sizes as columns: 颜色, the sizes, 合计; per-size and overall totals in the footer.
class GoodsHSizeDataTableWidget : public GoodsSizeTable
{
    Q_OBJECT
public:
    GoodsHSizeDataTableWidget(const Row &sizes, const Row &colourRows, const std::string &valueField,
                              QWidget *parent = nullptr);
};

// One row per colour and size: 颜色, 尺码, 数量, and a 合计 footer.
class GoodsVSizeDataTableWidget : public GoodsSizeTable
{
    Q_OBJECT
public:
    GoodsVSizeDataTableWidget(const Row &colourRows, const std::string &valueField, QWidget *parent = nullptr);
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
