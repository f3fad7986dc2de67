#pragma once
// The small bordered tables report cards show (a day's brands, bill types and payment ways),
// worked out as plain cells: what each header, body and footer cell says, how it is aligned and
// coloured. PlainTableView (widgets/grid/table_widget.h) draws them.
//
// Column map: {title, field, textAlign, sumType ("sum": the footer shows the column's exact
// total), footerValue (the footer text of a column without a total)}.
#include "utils/row.h"

#include <QColor>
#include <QString>
#include <optional>
#include <vector>

struct PlainTableCell {
    QString text;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    std::optional<QColor> color;
    std::optional<QColor> background;
    bool operator==(const PlainTableCell &) const = default;
};

struct PlainTable {
    using Line = std::vector<PlainTableCell>;
    std::optional<Line> header;   // drawn on the primary colour at 8 %
    std::vector<Line> body;
    std::optional<Line> footer;   // drawn on the primary colour at 8 %
    bool headerShrinks = false;   // header texts shrink to fit their cell
    bool bodyTappable = false;
    int columnCount() const;
};

namespace PlainTableUtil {

// A cell's text: nothing for a missing value or a value equal to 0, else the value's plain text.
QString cellText(const Row &value);
// A text-align name ("left", "right", "center", "start", "end", "justify") as an alignment;
// none for null or a name outside the set (a value that is not a text raises AppError).
std::optional<Qt::Alignment> textAlign(const Row &value);

// Column maps over row maps; with `withFooter` a footer of totals and footer values.
PlainTable table(const Rows &columns, const Rows &rows, bool withFooter);
// The receipt day-sum table: rows are [payment way, amount, count]; every body cell can be
// tapped; the footer is always shown.
PlainTable arrayTable(const Rows &rows);
Rows arrayTableColumns();
// Rows that carry their own cells {datas, textAligns, bgColor, color}; no header or footer.
// Each row's textAligns is completed with "center" to the length of its datas (in place). A name
// that is not a text-align name raises AppError.
PlainTable arrayMapTable(Rows &rows);

} // namespace PlainTableUtil
