#include "widgets/bill/bill_goods_grid_view.h"

#include "datasource/json_list_data_grid_source.h"
#include "mixins/bill_common_mixin_ex.h"
#include "mixins/record_page_state.h"
#include "utils/http/app_error.h"
#include "utils/messages/message_util.h"
#include "utils/util.h"
#include "widgets/bill/goods_grid_warm_up.h"
#include "widgets/grid/data_grid_view.h"

#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

BillGoodsGridView::BillGoodsGridView(BillCommonMixinEx *page, QWidget *parent)
    : QWidget(parent), m_page(page), m_grid(new DataGridView(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
    m_grid->setRowHeights(32, 36);
    // A scan typed on the rows is for the bill's barcode bar.
    m_grid->leaveDigitsToParent(true);
    m_grid->setSortingEnabled(false);
    m_grid->setColumnWidthMode(GridColumnWidthMode::LastColumnFill);
    m_grid->setCellButtonsProvider([](const Row &row, const Row &, int) {
        return BillGoodsGrid::isFiller(row) ? QStringList() : QStringList{QString::fromUtf8(BillGoodsGrid::kDeleteText)};
    });
    // The remark of a goods line: one text per line, written into the store as it is typed.
    m_grid->setCellWidgetBuilder([this](const Row &row, const Row &, int, int) -> QWidget * {
        const QString goodsId = jsonText(rowValue(row, "goods_id"));
        if (!settings.editable || goodsId.isEmpty())
            return nullptr;
        auto *edit = new QLineEdit();
        edit->setObjectName(QStringLiteral("remark_") + goodsId);
        edit->setFrame(false);
        edit->setText(m_page->goods.billGoodsRemark(goodsId));
        QObject::connect(edit, &QLineEdit::textEdited, edit, [this, goodsId](const QString &text) {
            m_remarkTyped = true;
            m_page->goods.setBillGoodsRemarkContent(goodsId, text);
        });
        return edit;
    });
    connect(m_grid, &DataGridView::cellTapped, this, [this](int rowIndex, int) { tapRow(rowIndex); });
    connect(m_grid, &DataGridView::cellDoubleTapped, this, [this](int rowIndex, int) { tapRow(rowIndex); });
    connect(m_grid, &DataGridView::cellButtonClicked, this, [this](int rowIndex, int, int) { deleteRow(rowIndex); });
    connect(m_grid, &DataGridView::cellLongPressed, this, &BillGoodsGridView::longPress);
    connect(m_grid, &DataGridView::rowDeleteRequested, this, &BillGoodsGridView::deleteRow);
    m_grid->setRowKey(&BillGoodsGrid::rowKey);
    // The page gives the goods the keyboard by the grid: it goes to the grid's rows.
    setFocusProxy(m_grid);
    GoodsGridWarmUp::schedule();
}

void BillGoodsGridView::rebuild()
{
    if (m_remarkTyped) {
        m_remarkTyped = false;
        return;
    }
    const GoodsLines &lines = m_page->goods.lines();
    m_hSize = sizesAsColumns && lines.hasQuantities();
    QList<GridStackedHeaderRow> stacked;
    Rows columns;
    Rows hRows;
    Rows groups;
    if (m_hSize) {
        try {
            hRows = BillGoodsGrid::hSizeGridRows(lines, settings);
            groups = BillGoodsGrid::labelledSizes(lines);
            m_shownMismatch.clear();
        } catch (const AppError &e) {
            // A line the size columns cannot place would vanish from sight while the totals still
            // count it: the grid falls back to one row per size, which shows every line. Said once
            // per mismatch, not at every keystroke that rebuilds the grid.
            if (m_shownMismatch != e.message())
                MessageUtil::showErrorMessage(e.message() + mismatchFallbackNote());
            m_shownMismatch = e.message();
            m_hSize = false;
        }
    }
    if (m_hSize) {
        columns = BillGoodsGrid::hSizeGridColumns(lines.sizeCount(), settings, groups);
        for (const Row &level : BillGoodsGrid::hSizeGridStackedHeaderRows(lines.sizeCount(), settings, groups)) {
            GridStackedHeaderRow row;
            for (const Row &cell : level) {
                QStringList names;
                for (const Row &n : cell["columns"])
                    names << jsonText(n);
                row << GridStackedHeaderCell{names, rowText(cell, "text")};
            }
            stacked << row;
        }
    } else {
        columns = BillGoodsGrid::vSizeGridColumns(settings);
    }
    // The grid's settings are only touched when they change: each one lays the grid out again.
    const std::pair<int, int> frozen(columns.empty() ? 0 : 2, settings.editable && !columns.empty() ? 1 : 0);
    if (frozen != m_frozenShown) {
        m_frozenShown = frozen;
        m_grid->setFrozenColumns(frozen.first, frozen.second);
    }
    if (stacked != m_stackedShown) {
        m_stackedShown = stacked;
        m_grid->setStackedHeaderRows(stacked);
    }
    if (!m_source) {
        m_source = new JsonListDataGridSource(columns, Rows(), {}, this);
        m_grid->setSource(m_source);
    } else if (m_source->columns() != columns) {
        // New columns only when they changed: a scan or a typed quantity changes rows alone.
        m_source->setColumns(columns);
    }
    m_columns = std::move(columns);
    if (m_hSize) {
        m_vRows.reset();
        m_vRowsShown = false;
        m_source->setDatas(std::move(hRows));
        return;
    }
    // One row per size: only the rows of the lines that changed are built and handed over.
    BillGoodsGrid::VSizeRowsTracker::Patch patch = m_vRows.update(lines, settings);
    if (!m_vRowsShown || patch.whole) {
        m_vRowsShown = true;
        m_source->setDatas(std::move(patch.inserted));
        return;
    }
    const bool shifted = int(patch.inserted.size()) != patch.removed;
    const int after = patch.from + int(patch.inserted.size());
    m_source->replaceRows(patch.from, patch.removed, std::move(patch.inserted));
    // Rows after a line that grew or shrank keep their contents; their number moves.
    if (shifted)
        BillGoodsGrid::renumber(*m_source->sharedRows(), after);
}

QString BillGoodsGridView::mismatchFallbackNote()
{
    return QStringLiteral("，已改为每个尺码一行显示");
}

const Rows &BillGoodsGridView::rows() const
{
    static const Rows none;
    return m_source ? m_source->rows() : none;
}

void BillGoodsGridView::tapRow(int rowIndex)
{
    if (!settings.editable || rowIndex < 0 || rowIndex >= int(rows().size()))
        return;
    const Row &row = rows()[size_t(rowIndex)];
    if (BillGoodsGrid::isFiller(row)) {
        if (onSelectAddGoods)
            onSelectAddGoods();
        return;
    }
    RecordPageState::start(m_page->goods.changeDetailData(jsonText(rowValue(row, "goods_id"))));
}

void BillGoodsGridView::deleteRow(int rowIndex)
{
    if (!settings.editable || rowIndex < 0 || rowIndex >= int(rows().size()))
        return;
    const Row row = rows()[size_t(rowIndex)];
    if (BillGoodsGrid::isFiller(row))
        return;
    MessageUtil::playScanShortSound();
    GoodsLines &lines = m_page->goods.lines();
    if (m_hSize)
        BillGoodsGrid::deleteColorRow(lines, row);
    else
        BillGoodsGrid::deleteSizeRow(lines, row);
}

void BillGoodsGridView::longPress(int rowIndex, int column, const QPoint &globalPos)
{
    if (rowIndex < 0 || rowIndex >= int(rows().size()) || BillGoodsGrid::isFiller(rows()[size_t(rowIndex)]))
        return;
    const Row row = rows()[size_t(rowIndex)];
    const QString cell = column >= 0 && column < int(m_columns.size())
                             ? JsonListDataGridSource::valueText(rowValue(row, toStd(rowText(m_columns[size_t(column)], "field"))))
                             : QString();
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(QStringLiteral("复制行数据"), this, [this, row] { Util::copyText(BillGoodsGrid::rowCopyText(row, m_columns)); });
    menu->addAction(QStringLiteral("复制单元格"), this, [cell] { Util::copyText(cell); });
    // A kind's own entry runs once the menu has closed (a triggered action comes after the close).
    for (const BillMenuItem &item : m_page->goodsRowMenuItems(row)) {
        QAction *a = menu->addAction(item.name, this, [tap = item.onTap] {
            if (tap)
                tap();
        });
        a->setObjectName(item.id);
    }
    menu->addSeparator();
    QAction *value = menu->addAction(cell.left(60));
    value->setEnabled(false);
    menu->popup(globalPos);
}
