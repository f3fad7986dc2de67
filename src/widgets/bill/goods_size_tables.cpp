#include "widgets/bill/goods_size_tables.h"

#include "utils/text/decimal.h"
#include "utils/theme/color_util.h"
#include "utils/theme/theme_util.h"
#include "widgets/views/auto_size_text.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace GoodsSizeTables {

namespace {

constexpr int kHeaderDarken = 10;
constexpr int kBodyDarken = 5;
constexpr const char *kCellTextProperty = "goodsCellText";

QString textOf(const QWidget *w)
{
    if (!w)
        return QString();
    const QVariant v = w->property(kCellTextProperty);
    if (v.isValid())
        return v.toString();
    for (const QObject *child : w->children())
        if (auto *cw = qobject_cast<const QWidget *>(child)) {
            const QVariant cv = cw->property(kCellTextProperty);
            if (cv.isValid())
                return cv.toString();
        }
    return QString();
}

TableRow emptyRow(int columnCount, const LeadingCells &leading, std::optional<QColor> bgColor, int darken)
{
    TableRow row(columnCount, nullptr);
    for (auto it = leading.begin(); it != leading.end(); ++it) {
        Q_ASSERT(it.key() >= 0 && it.key() < columnCount);
        if (it.key() >= 0 && it.key() < columnCount)
            row[it.key()] = cellBox(it.value(), bgColor, darken);
        else
            delete it.value();
    }
    return row;
}

void putSizeCells(TableRow &row, const QStringList &texts, int firstSizeColumn, std::optional<QColor> bgColor,
                  int darken)
{
    for (int i = 0; i < texts.size(); ++i) {
        const int col = firstSizeColumn + i;
        if (col < 0 || col >= row.size())
            continue;
        delete row[col];
        row[col] = cellBox(plainCellText(texts[i]), bgColor, darken);
    }
}

} // namespace

QWidget *cellBox(QWidget *content, std::optional<QColor> bgColor, int darkenPercent)
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("goodsTableCell"));
    box->setAttribute(Qt::WA_StyledBackground, true);
    const QColor bg = bgColor.value_or(ColorUtil::darken(ThemeUtil::currentThemeData().cardColor, darkenPercent));
    box->setStyleSheet(QStringLiteral("QWidget#goodsTableCell { background: %1; }").arg(bg.name(QColor::HexArgb)));
    box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *lay = new QVBoxLayout(box);
    lay->setContentsMargins(0, 5, 0, 5);
    lay->setSpacing(0);
    if (content)
        lay->addWidget(content, 0, Qt::AlignCenter);
    return box;
}

QWidget *plainCellText(const QString &text)
{
    auto *label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    label->setProperty(kCellTextProperty, text);
    return label;
}

QWidget *autoCellText(const QString &text)
{
    WidgetUtil::AutoSizeTextOptions options;
    options.textAlign = Qt::AlignCenter;
    QWidget *w = WidgetUtil::defaultAutoSizeText(text, options);
    w->setProperty(kCellTextProperty, text);
    w->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return w;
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

GoodsSizeTable::GoodsSizeTable(int columnCount, const std::optional<ColumnWidths> &widths, QWidget *parent)
    : QWidget(parent), m_columns(columnCount), m_widths(widths)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 10);
    m_grid = new QGridLayout;
    m_grid->setSpacing(0);
    outer->addLayout(m_grid);
    for (int c = 0; c < m_columns; ++c) {
        const bool fixed = m_widths && m_widths->contains(c);
        m_grid->setColumnStretch(c, fixed ? 0 : 1);
        if (fixed)
            m_grid->setColumnMinimumWidth(c, m_widths->at(c));
    }
    if (m_widths)
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

void GoodsSizeTable::addRow(const TableRow &row)
{
    for (int c = 0; c < m_columns && c < row.size(); ++c) {
        QWidget *cell = row[c];
        if (!cell)
            continue;
        if (m_widths && m_widths->contains(c))
            cell->setFixedWidth(m_widths->at(c));
        m_grid->addWidget(cell, m_rows, c);
    }
    ++m_rows;
}

QString GoodsSizeTable::cellText(int row, int column) const
{
    QLayoutItem *item = m_grid->itemAtPosition(row, column);
    return item ? textOf(item->widget()) : QString();
}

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
    const HSizeTotals totals = hSizeTotals(colourRows, valueField);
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
    : GoodsSizeTable(3, std::nullopt, parent)
{
    const Row none = Row::array();
    addRow(goodsTableHeaderRow(none, 3, {{0, plainCellText(QStringLiteral("颜色"))},
                                         {1, plainCellText(QStringLiteral("尺码"))},
                                         {2, plainCellText(QStringLiteral("数量"))}}, 0));
    Decimal sum;
    if (colourRows.is_array()) {
        for (const Row &colour : colourRows) {
            const Row &entries = rowValue(colour, "detail");
            if (!entries.is_array())
                continue;
            for (const Row &entry : entries) {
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
    addRow(goodsTableFooterRow(Row::object(), none, 3,
                               {{0, autoCellText(QStringLiteral("合计"))}, {2, autoCellText(sum.toString())}}, 0));
}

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
