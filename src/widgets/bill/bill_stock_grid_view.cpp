/*
 * Shows the rows that getCheckGoodsStockGridRows takes from the bill, with the bill as the one
 * source of truth. The constructor sets up columns, source and, before saving, the row actions;
 * refreshRows replaces the source's data whenever the bill may have changed. A tap on a code waits
 * for the goods' entry to end and then refreshes, while a delete changes the bill first and then
 * drops the one row. The page is held weakly, so each action checks it before use.
 */
#include "widgets/bill/bill_stock_grid_view.h"

#include "datasource/json_list_data_grid_source.h"
#include "mixins/bill_common_mixin_ex.h"
#include "mixins/bill_goods_grid.h"
#include "utils/messages/message_util.h"
#include "utils/tasks.h"
#include "utils/util.h"
#include "widgets/grid/data_grid_view.h"

#include <QApplication>
#include <QVBoxLayout>

namespace {

Row column(const char *field, const QString &title, bool fill)
{
    Row c = Row::object();
    c["field"] = field;
    c["title"] = toStd(title);
    c["alignment"] = "center";
    c["allowSorting"] = false;
    if (fill)
        c["cwmode"] = "fill"; // the five share what 操作 leaves of the width
    return c;
}

// For an audit the actions column is left out, matching the constructor, which then connects no
// delete or tap handlers.
Rows stockColumns(const QString &stockTitle, bool forAudit)
{
    Rows cols;
    Row code = column("goods_code", QStringLiteral("货号"), true);
    code["minimumWidth"] = 60;
    cols.push_back(std::move(code));
    cols.push_back(column("color_name", QStringLiteral("颜色"), true));
    cols.push_back(column("size_id", QStringLiteral("尺码"), true));
    cols.push_back(column("quantity", QStringLiteral("数量"), true));
    cols.push_back(column("stock", stockTitle, true));
    if (!forAudit) {
        Row actions = column(BillGoodsGrid::kActionsField, QStringLiteral("操作"), false);
        actions["fixedWidth"] = 60;
        actions["isActions"] = true;
        cols.push_back(std::move(actions));
    }
    return cols;
}

} // namespace

BillStockGridView::BillStockGridView(BillCommonMixinEx *page, QString stockTitle, bool forAudit, QWidget *parent)
    : QWidget(parent), m_page(page), m_forAudit(forAudit), m_grid(new DataGridView(this))
{
    setObjectName(QStringLiteral("stockGrid"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
    // 500 x 300; on a phone-wide window 80 % of its width.
    const QWidget *window = QApplication::activeWindow();
    // Without an active window 1024 stands in for the width. A window 400 wide that counts as
    // mobile gives a grid 320 wide.
    const int windowWidth = window ? window->width() : 1024;
    setFixedSize(Util::isMobileSize(double(windowWidth)) ? int(windowWidth * 0.8) : 500, 300);
    m_grid->setRowHeights(32, 36);
    m_grid->setSortingEnabled(false);
    m_grid->setColumnsResizable(true);
    m_source = new JsonListDataGridSource(stockColumns(stockTitle, forAudit), Rows(), {}, this);
    m_grid->setSource(m_source);
    m_grid->setSummaryColumns({{QStringLiteral("quantity"), QStringLiteral("quantity")}, {QStringLiteral("stock"), QStringLiteral("stock")}});
    if (!forAudit) {
        // Each row offers this single button, so the click handler needs only the row index.
        m_grid->setCellButtonsProvider([](const Row &, const Row &, int) { return QStringList{QString::fromUtf8(BillGoodsGrid::kDeleteText)}; });
        connect(m_grid, &DataGridView::cellButtonClicked, this, [this](int rowIndex, int, int) { deleteRow(rowIndex); });
        connect(m_grid, &DataGridView::rowDeleteRequested, this, &BillStockGridView::deleteRow);
        m_grid->setRowKey(&BillGoodsGrid::rowKey);
        connect(m_grid, &DataGridView::cellTapped, this, [this](int rowIndex, int column) {
            // Column 0 is goods_code because stockColumns adds it first; moving that column means
            // changing this test.
            if (column == 0)
                tapCode(rowIndex);
        });
    }
    refreshRows();
}

void BillStockGridView::refreshRows()
{
    if (m_page)
        m_source->setDatas(m_page->goods.getCheckGoodsStockGridRows());
}

void BillStockGridView::tapCode(int rowIndex)
{
    if (!m_page || rowIndex < 0 || rowIndex >= int(m_source->rows().size()))
        return;
    // Copied out before the wait, since the source's rows may be replaced while the entry is open.
    const QString goodsId = rowText(m_source->rows()[size_t(rowIndex)], "goods_id");
    // (Parameters, not captures: a coroutine keeps its parameters past the lambda.)
    auto run = [](QPointer<BillStockGridView> self, QString goodsId) -> QCoro::Task<void> {
        // The grid serves the bill: its wait ends with the bill's page.
        const PageLife life = self->m_page->life;
        // The task runs at once up to this wait, so self and its page, just checked by tapCode,
        // still hold here; after it only self is tested, and refreshRows tests the page.
        co_await life(self->m_page->goods.changeDetailData(goodsId));
        // The rows again from the bill, with the stock they already hold (no new request).
        if (self)
            self->refreshRows();
    };
    Tasks::detach(run(this, goodsId));
}

void BillStockGridView::deleteRow(int rowIndex)
{
    if (!m_page || rowIndex < 0 || rowIndex >= int(m_source->rows().size()))
        return;
    // A copy, because replaceRows below removes the row from the source.
    const Row row = m_source->rows()[size_t(rowIndex)];
    // If the bill no longer has these goods, nothing is changed and the row stays.
    if (!m_page->goods.lines().contains(rowText(row, "goods_id")))
        return;
    MessageUtil::playScanShortSound();
    BillGoodsGrid::deleteSizeRow(m_page->goods.lines(), row);
    // One row is replaced by none; the other rows keep their order and are not fetched again.
    m_source->replaceRows(rowIndex, 1, Rows());
}
