/*
 * Builds rows of styled cells from colour and size data, then measures and paints them as one
 * table inside a single widget. The row builders box the caller's leading cells and one cell per
 * size; the three table constructors hand such rows to addRow in header, body, footer order, and
 * the base class stores them in one flat vector. Measuring waits until a height is asked for and
 * is cached from then on. Painting and cellRect both go through columnEdges and rowEdges, so they
 * agree on where a cell stands.
 */
#include "widgets/bill/goods_size_tables.h"

#include "utils/text/decimal.h"
#include "utils/theme/color_util.h"
#include "utils/theme/theme_util.h"
#include "widgets/views/auto_size_text.h"
#include "widgets/views/view_style.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <cmath>

namespace GoodsSizeTables {

namespace {

// Percentages for ColorUtil::darken, which count only where the caller gives no bgColor. Header
// and footer share the stronger one.
constexpr int kHeaderDarken = 10;
constexpr int kBodyDarken = 5;
constexpr int kBoxPadding = 5; // above and below the text of a box
// Added to the height in sizeHint and held back again in rowEdges. The two must use the same
// value, or the rows would stretch into the space or be squeezed out of it.
constexpr int kSpaceBelow = 10;

// Starts from a row of gaps, so a column that gets neither a leading cell nor a size cell later
// stays without a background.
TableRow emptyRow(int columnCount, const LeadingCells &leading, std::optional<QColor> bgColor, int darken)
{
    TableRow row(columnCount);
    for (auto it = leading.begin(); it != leading.end(); ++it) {
        Q_ASSERT(it.key() >= 0 && it.key() < columnCount);
        // Checked again because Q_ASSERT is compiled out of release builds, where a column outside
        // the row would index past the list.
        if (it.key() >= 0 && it.key() < columnCount)
            row[it.key()] = cellBox(it.value(), bgColor, darken);
    }
    return row;
}

void putSizeCells(TableRow &row, const QStringList &texts, int firstSizeColumn, std::optional<QColor> bgColor,
                  int darken)
{
    for (int i = 0; i < texts.size(); ++i) {
        const int col = firstSizeColumn + i;
        // Texts that would land outside the row are dropped: five texts from column 1 in a row of
        // 4 fill columns 1 to 3 and lose the last two. A size cell that meets a leading cell
        // replaces it, as the leading cells are put in first.
        if (col < 0 || col >= row.size())
            continue;
        row[col] = cellBox(plainCellText(texts[i]), bgColor, darken);
    }
}

// The shrink-to-fit text's style: the body size down to 12, centred, one line.
const AutoSizeText::Style &shrinkStyle()
{
    // Built at the first call and kept. contentHint and paintEvent both read it, so a text is
    // measured with the style it is drawn in.
    static const AutoSizeText::Style style = [] {
        AutoSizeText::Style s;
        s.fontSize = views::bodyMediumSize;
        s.minFontSize = 12;
        s.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
        return s;
    }();
    return style;
}

// Space shared as the layouts share it: in 1/256 px, each part rounded and its remainder handed
// on to the next, so the parts add up to the whole.
int roundFixed(qint64 v) { return int(v % 256 < 128 ? v / 256 : 1 + v / 256); }

// Where a content of `hint` stands in `area`: no larger than the area, centred.
QRect centredIn(const QRect &area, const QSize &hint)
{
    // A hint without width or height gives an empty rectangle, which paintEvent takes as nothing
    // to draw.
    const int w = std::min(area.width(), hint.width());
    const int h = std::min(area.height(), hint.height());
    return QRect(area.x() + (area.width() - w) / 2, area.y() + (area.height() - h) / 2, w, h);
}

} // namespace

TableCell cellBox(TableCell content, std::optional<QColor> bgColor, int darkenPercent)
{
    content.boxed = true;
    // The colour is settled here and stored in the cell, so painting does not ask the theme for
    // it. A row keeps the card colour of the moment it was built.
    content.background = bgColor.value_or(ColorUtil::darken(ThemeUtil::currentThemeData().cardColor, darkenPercent));
    return content;
}

TableCell plainCellText(const QString &text)
{
    TableCell cell;
    cell.text = text;
    // Set for an empty text too, so such a cell does not count as a gap even without a box.
    cell.hasText = true;
    return cell;
}

TableCell autoCellText(const QString &text)
{
    TableCell cell = plainCellText(text);
    cell.shrinks = true;
    return cell;
}

TableRow goodsTableHeaderRow(const Row &sizes, int columnCount, const LeadingCells &leading, int firstSizeColumn,
                             std::optional<QColor> bgColor)
{
    TableRow row = emptyRow(columnCount, leading, bgColor, kHeaderDarken);
    putSizeCells(row, sizeLabels(sizes), firstSizeColumn, bgColor, kHeaderDarken);
    return row;
}

TableRow goodsTableBodyRow(const Row &sizeEntries, const Row &sizes, int columnCount, const LeadingCells &leading,
                           const std::string &valueField, int firstSizeColumn, std::optional<QColor> bgColor)
{
    TableRow row = emptyRow(columnCount, leading, bgColor, kBodyDarken);
    // The texts follow the order of sizeLabels(sizes), as the header's do, and that order alone
    // puts a value under its size. Pass the same sizes and firstSizeColumn to the header, body and
    // footer of one table.
    QStringList texts;
    for (const QString &label : sizeLabels(sizes))
        texts << bodyCellText(sizeEntries, label, valueField);
    putSizeCells(row, texts, firstSizeColumn, bgColor, kBodyDarken);
    return row;
}

TableRow goodsTableFooterRow(const Row &sizeTotals, const Row &sizes, int columnCount, const LeadingCells &leading,
                             int firstSizeColumn, std::optional<QColor> bgColor)
{
    TableRow row = emptyRow(columnCount, leading, bgColor, kHeaderDarken);
    QStringList texts;
    for (const QString &label : sizeLabels(sizes))
        texts << footerCellText(sizeTotals, label);
    putSizeCells(row, texts, firstSizeColumn, bgColor, kHeaderDarken);
    return row;
}

// ---------------------------------------------------------------- the painted table

GoodsSizeTable::GoodsSizeTable(int columnCount, const std::optional<ColumnWidths> &widths, QWidget *parent)
    : QWidget(parent), m_columns(std::max(0, columnCount)), m_widths(widths)
{
    // With given widths the table keeps the width of its sizeHint. Without them the default policy
    // stays, so a layout can widen it and the columns share the gain.
    if (m_widths)
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

// Pads a short row with gaps and cuts a long one, so m_cells holds exactly rows times columns. The
// lookups rely on this: in a table of 3 columns, row 2 column 1 is cell 2 * 3 + 1 = 7.
void GoodsSizeTable::addRow(const TableRow &row)
{
    for (int c = 0; c < m_columns; ++c)
        m_cells.push_back(c < row.size() ? row[c] : TableCell());
    ++m_rows;
    // Only the heights go; the cached text sizes depend on the font and not on the number of rows.
    m_rowHeights.clear();
    updateGeometry();
    update();
}

const TableCell &GoodsSizeTable::cellAt(int row, int column) const
{
    // Static, so that a reference to it can be returned. A reference to a real cell lasts only
    // until the next addRow, which may move the vector.
    static const TableCell gap;
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns)
        return gap;
    return m_cells[size_t(row) * size_t(m_columns) + size_t(column)];
}

QString GoodsSizeTable::cellText(int row, int column) const { return cellAt(row, column).text; }

// Gives the size of the text alone; rowHeights adds the padding of the box. The sizes are cached
// by text, so a number repeated over many cells is measured once. Plain and shrinking texts have
// separate caches because the same text is measured in different fonts.
QSize GoodsSizeTable::contentHint(const TableCell &cell) const
{
    if (!cell.hasText)
        return QSize(0, 0);
    if (cell.shrinks) {
        // As the shrink-to-fit text asks: its width at the full size, one line high.
        auto it = m_shrinkHints.constFind(cell.text);
        if (it == m_shrinkHints.constEnd()) {
            const QFontMetricsF fm(views::font(shrinkStyle().fontSize, shrinkStyle().weight));
            double w = 0;
            for (const QString &line : cell.text.split(QLatin1Char('\n')))
                w = std::max(w, fm.horizontalAdvance(line));
            // Rounded up with 1 px to spare, so whole pixels do not make the cell narrower than
            // its text: a width of 41.2 asks for 43.
            it = m_shrinkHints.insert(cell.text, QSize(int(std::ceil(w)) + 1, int(std::ceil(fm.height()))));
        }
        return *it;
    }
    // As a label measures its plain text (the fallback fonts of other scripts included).
    auto it = m_plainHints.constFind(cell.text);
    // The flags of 0 ask for no word wrap, so a long text is measured at its full width instead of
    // being folded into the 2000 px box.
    if (it == m_plainHints.constEnd())
        it = m_plainHints.insert(cell.text, fontMetrics().boundingRect(0, 0, 2000, 2000, 0, cell.text).size());
    return *it;
}

const std::vector<int> &GoodsSizeTable::rowHeights() const
{
    // As many heights as rows means the cache is current, since addRow and invalidate empty it. A
    // table without rows returns the empty list here.
    if (int(m_rowHeights.size()) == m_rows)
        return m_rowHeights;
    m_rowHeights.assign(size_t(m_rows), 0);
    for (int r = 0; r < m_rows; ++r) {
        int h = 0;
        for (int c = 0; c < m_columns; ++c) {
            const TableCell &cell = m_cells[size_t(r) * size_t(m_columns) + size_t(c)];
            // A gap adds nothing to the height, so a row of gaps alone is 0 high. A box without
            // text still asks for its padding, 10 px.
            if (cell.isGap())
                continue;
            h = std::max(h, contentHint(cell).height() + (cell.boxed ? 2 * kBoxPadding : 0));
        }
        m_rowHeights[size_t(r)] = h;
    }
    return m_rowHeights;
}

// Returns one edge more than there are columns, starting at 0: column c runs from edges[c] to
// edges[c + 1]. Given widths are kept even when they exceed `width`; the shared columns then get
// 0.
std::vector<int> GoodsSizeTable::columnEdges(int width) const
{
    std::vector<int> widths(size_t(m_columns), 0);
    int fixed = 0;
    int shared = 0;
    for (int c = 0; c < m_columns; ++c) {
        if (m_widths && m_widths->contains(c)) {
            widths[size_t(c)] = m_widths->at(c);
            fixed += m_widths->at(c);
        } else {
            ++shared;
        }
    }
    if (shared > 0) {
        // For 100 px over 3 columns the space is 25600 and each share 8533. The running remainder
        // gives 33, then 34, then 33, which is 100 again; rounding each share on its own would
        // give 99.
        const qint64 space = qint64(std::max(0, width - fixed)) * 256;
        qint64 acc = 0;
        for (int c = 0; c < m_columns; ++c) {
            if (m_widths && m_widths->contains(c))
                continue;
            acc += space / shared;
            const int w = roundFixed(acc);
            widths[size_t(c)] = w;
            acc -= qint64(w) * 256;
        }
    }
    std::vector<int> edges(size_t(m_columns) + 1, 0);
    for (int c = 0; c < m_columns; ++c)
        edges[size_t(c) + 1] = edges[size_t(c)] + widths[size_t(c)];
    return edges;
}

// Gives the row positions for the widget's present height. When there is no spare room the rows
// keep their own heights, and the lower ones may reach past the widget's bottom.
std::vector<int> GoodsSizeTable::rowEdges() const
{
    std::vector<int> heights = rowHeights();
    int needed = 0;
    for (int h : heights)
        needed += h;
    const int space = height() - kSpaceBelow;
    if (space > needed && m_rows > 0) {
        // More room than asked: as a layout gives it, equal shares, but none below its own height.
        std::vector<bool> done(heights.size(), false);
        int left = space;
        int open = m_rows;
        // Rows of 50, 20 and 20 in a space of 110: the first share is 37, too little for the first
        // row, so it is fixed at 50 and 60 remain for two rows. The next pass gives them 30 each.
        // A repeat happens only after a row was fixed, so the loop ends.
        for (bool again = true; again && open > 0;) {
            again = false;
            qint64 acc = 0;
            const qint64 fixedSpace = qint64(left) * 256;
            for (size_t r = 0; r < heights.size(); ++r) {
                if (done[r])
                    continue;
                acc += fixedSpace / open;
                const int h = roundFixed(acc);
                acc -= qint64(h) * 256;
                // Compared with the cached heights, because the local ones may already hold shares
                // from this or an earlier pass.
                if (h < rowHeights()[r]) {
                    done[r] = true;
                    heights[r] = rowHeights()[r];
                    left -= heights[r];
                    --open;
                    again = true;
                    // The shares given so far used the old space and row count, so the pass starts
                    // over with the new ones.
                    break;
                }
                heights[r] = h;
            }
        }
    }
    std::vector<int> edges(heights.size() + 1, 0);
    for (size_t r = 0; r < heights.size(); ++r)
        edges[r + 1] = edges[r] + heights[r];
    return edges;
}

QRect GoodsSizeTable::cellRect(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns)
        return {};
    const std::vector<int> xs = columnEdges(width());
    const std::vector<int> ys = rowEdges();
    return QRect(xs[size_t(column)], ys[size_t(row)], xs[size_t(column) + 1] - xs[size_t(column)],
                 ys[size_t(row) + 1] - ys[size_t(row)]);
}

QSize GoodsSizeTable::sizeHint() const
{
    // Shared columns ask for no width of their own: they take what the table is given.
    int w = 0;
    // Widths given for columns outside the table are not counted, just as columnEdges does not use
    // them.
    if (m_widths)
        for (const auto &[column, width] : *m_widths)
            if (column >= 0 && column < m_columns)
                w += width;
    int h = kSpaceBelow;
    for (int rowHeight : rowHeights())
        h += rowHeight;
    return QSize(w, h);
}

QSize GoodsSizeTable::minimumSizeHint() const { return sizeHint(); }

void GoodsSizeTable::invalidate()
{
    m_rowHeights.clear();
    m_plainHints.clear();
    m_shrinkHints.clear();
    updateGeometry();
    update();
}

void GoodsSizeTable::changeEvent(QEvent *event)
{
    // A new font or style can change the size of each text, so everything measured is dropped. A
    // palette changes colours only and needs no new layout.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        invalidate();
    else if (event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

void GoodsSizeTable::paintEvent(QPaintEvent *event)
{
    if (m_rows == 0 || m_columns == 0)
        return;
    const std::vector<int> xs = columnEdges(width());
    const std::vector<int> ys = rowEdges();
    const QRect exposed = event->rect();
    QPainter p(this);
    QStyleOption opt;
    opt.initFrom(this);
    const QColor shrinkColour = shrinkStyle().color.value_or(views::bodyText());
    // True while the painter holds the widget's own font, which it starts with. Shrinking cells
    // set another, and the next plain cell puts it back, so the font is not set again for each
    // cell.
    bool plainFont = true;
    for (int r = 0; r < m_rows; ++r) {
        // The edge after a row is exclusive while bottom() is inclusive. A row from 20 to 40 is
        // skipped when the exposed part starts at 40, but a row that starts at bottom() is
        // painted.
        if (ys[size_t(r) + 1] <= exposed.top() || ys[size_t(r)] > exposed.bottom())
            continue;
        for (int c = 0; c < m_columns; ++c) {
            const TableCell &cell = m_cells[size_t(r) * size_t(m_columns) + size_t(c)];
            if (cell.isGap())
                continue;
            const QRect box(xs[size_t(c)], ys[size_t(r)], xs[size_t(c) + 1] - xs[size_t(c)], ys[size_t(r) + 1] - ys[size_t(r)]);
            if (!box.intersects(exposed))
                continue;
            if (cell.boxed)
                p.fillRect(box, cell.background);
            if (!cell.hasText)
                continue;
            const QSize hint = contentHint(cell);
            const QRect area = cell.boxed ? box.adjusted(0, kBoxPadding, 0, -kBoxPadding) : box;
            const QRect at = centredIn(area, hint);
            if (at.isEmpty())
                continue;
            if (!cell.shrinks) {
                if (!plainFont) {
                    p.setFont(font());
                    plainFont = true;
                }
                // Drawn as a label draws it; a text wider than its cell is cut at the cell.
                const bool cut = hint.width() > at.width() || hint.height() > at.height();
                if (cut) {
                    p.save();
                    p.setClipRect(at, Qt::IntersectClip);
                }
                style()->drawItemText(&p, at, int(Qt::AlignCenter | Qt::TextForceLeftToRight), opt.palette, isEnabled(),
                                      cell.text, QPalette::WindowText);
                if (cut)
                    p.restore();
                continue;
            }
            // The largest size from 14 down to 12 at which it fits, else cut with an ellipsis.
            const AutoSizeText::Fit fit = AutoSizeText::fit(cell.text, shrinkStyle(), at.width());
            const QFont f = views::font(fit.fontSize, shrinkStyle().weight);
            const QFontMetricsF fm(f);
            p.setFont(f);
            plainFont = false;
            p.setPen(shrinkColour);
            const double lineHeight = fm.lineSpacing();
            // Centres the lines as one block; y starts above the area when they are higher than
            // it.
            double y = at.y() + (at.height() - lineHeight * double(fit.lines.size())) / 2;
            for (const QString &line : fit.lines) {
                p.drawText(QRectF(at.x(), y, at.width(), lineHeight), int(Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine), line);
                y += lineHeight;
            }
        }
    }
}

// Columns are the colour name, the sizes and the row total: 3 sizes make 5 columns, with side
// columns 0 and 4. The sizes are counted inside the initialiser because the base class is built
// before a local could exist.
GoodsHSizeDataTableWidget::GoodsHSizeDataTableWidget(const Row &sizes, const Row &colourRows,
                                                     const std::string &valueField, QWidget *parent)
    : GoodsSizeTable(int(sizeLabels(sizes).size()) + 2,
                     goodsSizeColumnWidths(sizes, {{0, kSideColumnWidth},
                                                   {int(sizeLabels(sizes).size()) + 1, kSideColumnWidth}}),
                     parent)
{
    const int n = int(sizeLabels(sizes).size());
    const int cols = n + 2;
    addRow(goodsTableHeaderRow(sizes, cols, {{0, autoCellText(QStringLiteral("颜色"))},
                                             {n + 1, autoCellText(QStringLiteral("合计"))}}, 1));
    // Taken over the whole list before rows are added. The loop reads colourTotals by the index of
    // the colour, so both lists must run in the same order and length.
    const HSizeTotals totals = hSizeTotals(colourRows, valueField);
    // Anything but an array leaves a table of header and footer.
    if (colourRows.is_array()) {
        for (size_t i = 0; i < colourRows.size(); ++i) {
            const Row &colour = colourRows[i];
            addRow(goodsTableBodyRow(rowValue(colour, "detail"), sizes, cols,
                                     {{0, autoCellText(rowText(colour, "color_name"))},
                                      {n + 1, autoCellText(jsonText(totals.colourTotals[i]))}},
                                     valueField, 1));
        }
    }
    addRow(goodsTableFooterRow(totals.sizeTotals, sizes, cols,
                               {{0, autoCellText(QStringLiteral("合计"))}, {n + 1, autoCellText(jsonText(totals.total))}},
                               1));
}

GoodsVSizeDataTableWidget::GoodsVSizeDataTableWidget(const Row &colourRows, const std::string &valueField,
                                                     QWidget *parent)
    : GoodsVSizeDataTableWidget(colourRows, valueField, QStringLiteral("数量"), parent)
{
}

GoodsVSizeDataTableWidget::GoodsVSizeDataTableWidget(const Row &colourRows, const std::string &valueField,
                                                     const QString &valueLabel, QWidget *parent)
    : GoodsSizeTable(3, std::nullopt, parent)
{
    // Stands in for the sizes: all three columns are filled through leading cells, so the row
    // builders have no size cells to add.
    const Row none = Row::array();
    addRow(goodsTableHeaderRow(none, 3, {{0, plainCellText(QStringLiteral("颜色"))},
                                         {1, plainCellText(QStringLiteral("尺码"))},
                                         {2, plainCellText(valueLabel)}}, 0));
    Decimal sum;
    if (colourRows.is_array()) {
        for (const Row &colour : colourRows) {
            const Row &entries = rowValue(colour, "detail");
            // A colour without a list of sizes gets no row. Two colours with 3 and 2 entries make
            // 5 body rows, 7 with header and footer.
            if (!entries.is_array())
                continue;
            for (const Row &entry : entries) {
                // The value shown is the very one added to the sum, so the footer matches the
                // column above it.
                const Decimal v = rowDecimal(entry, valueField);
                sum += v;
                addRow(goodsTableBodyRow(none, none, 3,
                                         {{0, autoCellText(rowText(colour, "color_name"))},
                                          {1, autoCellText(rowText(entry, "size_id"))},
                                          {2, plainCellText(v.toString())}},
                                         valueField, 0));
            }
        }
    }
    // Column 1 has no leading cell and stays a gap between the two boxes.
    addRow(goodsTableFooterRow(Row::object(), none, 3,
                               {{0, autoCellText(QStringLiteral("合计"))}, {2, autoCellText(sum.toString())}}, 0));
}

// The colour's name stands in the header's first cell, so one body row is enough: 3 sizes make 4
// columns and 2 rows.
GoodsHSizeDataGroupByColorTableWidget::GoodsHSizeDataGroupByColorTableWidget(const Row &sizes, const Row &colourRow,
                                                                             const std::string &valueField,
                                                                             QWidget *parent)
    : GoodsSizeTable(int(sizeLabels(sizes).size()) + 1, goodsSizeColumnWidths(sizes, {{0, kSideColumnWidth}}),
                     parent)
{
    const int cols = int(sizeLabels(sizes).size()) + 1;
    addRow(goodsTableHeaderRow(sizes, cols, {{0, autoCellText(rowText(colourRow, "color_name"))}}, 1));
    addRow(goodsTableBodyRow(rowValue(colourRow, "detail"), sizes, cols, {{0, plainCellText(QStringLiteral("数量"))}},
                             valueField, 1));
}

} // namespace GoodsSizeTables
