#pragma once
// The small bordered tables inside report cards (cells worked out by PlainTableUtil,
// datasource/plain_table.h): every line 1 wide in the on-surface colour at 26 %, cells 30 high with
// 10 of padding across, header and footer on the primary colour at 8 %.
#include "datasource/plain_table.h"

#include <QMap>
#include <QWidget>
#include <functional>

// How wide a column is: a share of the width left after the fixed columns (flex), or fixed.
struct TableColumnWidth {
    enum class Kind { Flex, Fixed };
    Kind kind = Kind::Flex;
    double value = 1;
    static TableColumnWidth flex(double factor) { return {Kind::Flex, factor}; }
    static TableColumnWidth fixed(double width) { return {Kind::Fixed, width}; }
};
using TableColumnWidths = QMap<int, TableColumnWidth>;

class PlainTableView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kCellHeight = 30;

    explicit PlainTableView(PlainTable table, TableColumnWidths widths = {}, QWidget *parent = nullptr);
    const PlainTable &table() const { return m_table; }

    // Line numbers count the drawn lines from 0 (the header first when there is one).
    QRect cellRect(int line, int column) const;
    // Body row and column at a point; -1 outside the body.
    std::pair<int, int> bodyCellAt(const QPoint &pos) const;
    QList<int> columnWidths() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // A tap on a body cell of a table whose body cells can be tapped.
    void cellTapped(int row, int column);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int lineCount() const;
    const PlainTable::Line *lineAt(int line, bool *tinted, bool *header) const;

    PlainTable m_table;
    TableColumnWidths m_widths;
};

namespace TableWidgets {

// Column maps over row maps (see datasource/plain_table.h), with a footer of totals when asked.
PlainTableView *tableWidget(const Rows &columns, const Rows &rows, bool withFooter = false,
                            const TableColumnWidths &widths = {}, QWidget *parent = nullptr);
// The receipt day-sum table: rows [payment way, amount, count] of one day's `record`; a tap on
// any body cell calls onTap(row, column index, record).
PlainTableView *arrayTableWidget(const Rows &rows, const Row &record,
                                 std::function<void(const Row &row, int column, const Row &record)> onTap,
                                 QWidget *parent = nullptr);
// Rows with their own cells, alignments and colours; no header or footer. Completes each row's
// textAligns in place; a name that is not a text alignment raises AppError.
PlainTableView *arrayMapTableWidget(Rows &rows, QWidget *parent = nullptr);

} // namespace TableWidgets
