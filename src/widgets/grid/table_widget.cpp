/*
 * Shows a PlainTable as a bordered widget and reports taps on its body cells. Header, body and
 * footer share one run of line numbers, which painting, measuring and cell geometry all walk
 * through. Column positions are worked out from the current widget width on each call, so drawing
 * and hit testing agree after a resize without any cached layout. The factory functions at the end
 * build the table data, wrap it in a view and, where asked, connect the tap.
 */
#include "widgets/grid/table_widget.h"

#include "utils/theme/theme_util.h"
#include "widgets/controls/control_support.h"
#include "widgets/grid/grid_paint.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {

// Used by both sizeHint and paintEvent, which must agree or text would not fit at the hinted
// width.
constexpr int kPadX = 10;
constexpr int kTextPx = 14;

} // namespace

PlainTableView::PlainTableView(PlainTable table, TableColumnWidths widths, QWidget *parent)
    : QWidget(parent), m_table(std::move(table)), m_widths(std::move(widths))
{
    setObjectName(QStringLiteral("plainTable"));
    // The width may grow with the layout, while the height stays at sizeHint, which follows from
    // the number of lines.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (m_table.bodyTappable)
        setCursor(Qt::PointingHandCursor);
}

int PlainTableView::lineCount() const
{
    return (m_table.header ? 1 : 0) + int(m_table.body.size()) + (m_table.footer ? 1 : 0);
}

const PlainTable::Line *PlainTableView::lineAt(int line, bool *tinted, bool *header) const
{
    *tinted = false;
    *header = false;
    if (m_table.header) {
        if (line == 0) {
            *tinted = *header = true;
            return &*m_table.header;
        }
        // From here on the number counts from the first body row, and the footer's number equals
        // the body size.
        --line;
    }
    if (line >= 0 && line < int(m_table.body.size()))
        return &m_table.body[size_t(line)];
    if (m_table.footer && line == int(m_table.body.size())) {
        *tinted = true;
        return &*m_table.footer;
    }
    return nullptr;
}

// Fixed columns take their width; flex columns share the rest by their factors (1 by default).
QList<int> PlainTableView::columnWidths() const
{
    const int n = m_table.columnCount();
    QList<int> out(n, 0);
    double fixed = 0, flex = 0;
    for (int c = 0; c < n; ++c) {
        const TableColumnWidth w = m_widths.value(c, TableColumnWidth::flex(1));
        (w.kind == TableColumnWidth::Kind::Fixed ? fixed : flex) += w.value;
    }
    // One pixel is kept back for the closing line at the right edge. When the fixed columns need
    // more than the width, spare is 0 and the flex columns collapse to nothing.
    const double spare = std::max(0.0, width() - 1 - fixed);
    int used = 0;
    for (int c = 0; c < n; ++c) {
        const TableColumnWidth w = m_widths.value(c, TableColumnWidth::flex(1));
        // At width 201 three equal flex columns share 200: each is floored to 66, 198 in all, and
        // the last one then gets the missing 2 and becomes 68.
        out[c] = int(std::floor(w.kind == TableColumnWidth::Kind::Fixed ? w.value : flex > 0 ? spare * w.value / flex : 0));
        used += out[c];
    }
    if (n > 0)
        out[n - 1] += std::max(0, width() - 1 - used); // rounding leftovers go to the last column
    return out;
}

QRect PlainTableView::cellRect(int line, int column) const
{
    const QList<int> widths = columnWidths();
    if (line < 0 || line >= lineCount() || column < 0 || column >= widths.size())
        return {};
    int x = 0;
    for (int c = 0; c < column; ++c)
        x += widths[c];
    // The extra pixel takes in the closing line on the right and bottom, so neighbouring
    // rectangles overlap by 1.
    return QRect(x, line * kCellHeight, widths[column] + 1, kCellHeight + 1);
}

std::pair<int, int> PlainTableView::bodyCellAt(const QPoint &pos) const
{
    int line = pos.y() / kCellHeight - (m_table.header ? 1 : 0);
    if (pos.y() < 0 || line < 0 || line >= int(m_table.body.size()))
        return {-1, -1};
    const QList<int> widths = columnWidths();
    int x = 0;
    for (int c = 0; c < widths.size(); ++c) {
        // The range leaves out its right end, so a shared edge belongs to the next column and a
        // column of width 0 is never hit.
        if (pos.x() >= x && pos.x() < x + widths[c])
            return {line, c};
        x += widths[c];
    }
    return {-1, -1};
}

QSize PlainTableView::sizeHint() const
{
    QFont f = font();
    f.setPixelSize(kTextPx);
    const QFontMetrics fm(f);
    // Starts at 1 for the closing line. A fixed column of 100 and a flex column whose widest text
    // is 45 give 1 + 100 + 45 + 20 = 166. Flex factors play no part here.
    int w = 1;
    for (int c = 0; c < m_table.columnCount(); ++c) {
        const TableColumnWidth cw = m_widths.value(c, TableColumnWidth::flex(1));
        if (cw.kind == TableColumnWidth::Kind::Fixed) {
            w += int(cw.value);
            continue;
        }
        int widest = 0;
        for (int line = 0; line < lineCount(); ++line) {
            bool tinted, header;
            const PlainTable::Line *l = lineAt(line, &tinted, &header);
            // A line may hold fewer cells than the table has columns.
            if (l && c < int(l->size()))
                widest = std::max(widest, fm.horizontalAdvance((*l)[size_t(c)].text));
        }
        w += widest + 2 * kPadX;
    }
    return QSize(w, lineCount() * kCellHeight + 1);
}

// Only the padding is reserved, since text that does not fit is cut or shrunk when painted.
QSize PlainTableView::minimumSizeHint() const { return QSize(m_table.columnCount() * 2 * kPadX, lineCount() * kCellHeight + 1); }

void PlainTableView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QList<int> widths = columnWidths();
    const QColor line = ctl::withOpacity(ctl::onSurfaceColor(), 0.26);
    const QColor text = ctl::onSurfaceColor();
    for (int l = 0; l < lineCount(); ++l) {
        bool tinted, header;
        const PlainTable::Line *cells = lineAt(l, &tinted, &header);
        int x = 0;
        for (int c = 0; c < widths.size(); ++c) {
            const QRect cell(x, l * kCellHeight, widths[c], kCellHeight);
            if (tinted)
                p.fillRect(cell, ThemeUtil::dataGridHeaderColor());
            if (cells && c < int(cells->size())) {
                const PlainTableCell &pc = (*cells)[size_t(c)];
                if (pc.background)
                    p.fillRect(cell, *pc.background);
                const QRect inner = cell.adjusted(kPadX, 1, -kPadX, 0);
                // Passing kTextPx as the minimum too turns shrinking off, so such text goes
                // straight to the ellipsis. Only header cells of a table with headerShrinks may go
                // down to 8.
                gridpaint::drawFittedText(&p, inner, pc.text, font(), kTextPx,
                                          header && m_table.headerShrinks ? 8 : kTextPx, pc.alignment,
                                          pc.color ? *pc.color : text);
            }
            x += widths[c];
        }
    }
    // Every line 1 wide, the outer frame included.
    const int h = lineCount() * kCellHeight;
    int x = 0;
    // The lines are drawn after all cells because tints and cell backgrounds fill the whole cell
    // and would cover them.
    p.fillRect(QRect(0, 0, 1, h + 1), line);
    for (int c = 0; c < widths.size(); ++c) {
        x += widths[c];
        // The limit keeps a line at the right edge when the columns add up to more than the
        // widget's width.
        p.fillRect(QRect(std::min(x, width() - 1), 0, 1, h + 1), line);
    }
    for (int l = 0; l <= lineCount(); ++l)
        p.fillRect(QRect(0, l * kCellHeight, width(), 1), line);
}

void PlainTableView::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (!m_table.bodyTappable || event->button() != Qt::LeftButton)
        return;
    // Only the release point decides the cell. A release on the header, the footer or outside
    // gives row -1 and no signal.
    const auto [row, col] = bodyCellAt(event->position().toPoint());
    if (row >= 0)
        Q_EMIT cellTapped(row, col);
}

namespace TableWidgets {

PlainTableView *tableWidget(const Rows &columns, const Rows &rows, bool withFooter, const TableColumnWidths &widths, QWidget *parent)
{
    return new PlainTableView(PlainTableUtil::table(columns, rows, withFooter), widths, parent);
}

PlainTableView *arrayTableWidget(const Rows &rows, const Row &record,
                                 std::function<void(const Row &row, int column, const Row &record)> onTap, QWidget *parent)
{
    auto *view = new PlainTableView(PlainTableUtil::arrayTable(rows), {}, parent);
    if (onTap) {
        // The lambda holds its own copies of rows, record and onTap, so taps still work after the
        // caller's arguments are gone. With the view as context, the connection ends when the view
        // is destroyed.
        QObject::connect(view, &PlainTableView::cellTapped, view, [rows, record, onTap](int row, int column) {
            if (row >= 0 && row < int(rows.size()))
                onTap(rows[size_t(row)], column, record);
        });
    }
    return view;
}

PlainTableView *arrayMapTableWidget(Rows &rows, QWidget *parent)
{
    return new PlainTableView(PlainTableUtil::arrayMapTable(rows), {}, parent);
}

} // namespace TableWidgets
