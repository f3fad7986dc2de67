/*
 * Builds a fixed-size grid widget from the rows it is handed. differenceColumns describes the
 * columns as settings rows, with both quantity titles taken from the link. The constructor lays
 * out the grid, sizes the widget by the row count, then moves the rows into a source and gives
 * that source to the grid.
 */
#include "widgets/bill/source_difference_grid.h"

#include "datasource/json_list_data_grid_source.h"
#include "mixins/source_bill_link.h"
#include "utils/util.h"
#include "widgets/grid/data_grid_view.h"

#include <QVBoxLayout>

#include <algorithm>

namespace {

Row column(const char *field, const QString &title, int width, bool centred)
{
    Row c = Row::object();
    c["field"] = field;
    c["title"] = toStd(title);
    c["allowSorting"] = false;
    // A width of 0 leaves fixedWidth out, so the caller can size the column another way, as
    // goods_code does with a minimum of 60 and fill.
    if (width > 0)
        c["fixedWidth"] = width;
    if (centred)
        c["alignment"] = "center";
    // The bill's 0 is the point of a row it lacks: zeros are shown.
    c["show_zero"] = true;
    return c;
}

Rows differenceColumns(const SourceBillLink &link)
{
    Rows cols;
    Row sn = Row::object();
    sn["isSn"] = true;
    sn["title"] = "";
    sn["allowSorting"] = false;
    sn["alignment"] = "center";
    cols.push_back(std::move(sn));
    Row code = column("goods_code", QStringLiteral("货号"), 0, false);
    code["minimumWidth"] = 60;
    code["cwmode"] = "fill";
    cols.push_back(std::move(code));
    cols.push_back(column("color_name", QStringLiteral("颜色"), 76, false));
    cols.push_back(column("size_id", QStringLiteral("尺码"), 60, true));
    cols.push_back(column("quantity", link.quantityTitle, 60, true));
    cols.push_back(column("d_quantity", link.sourceQuantityTitle, 60, true));
    return cols;
}

} // namespace

SourceDifferenceGrid::SourceDifferenceGrid(const SourceBillLink &link, Rows differences, int windowWidth, QWidget *parent)
    : QWidget(parent), m_grid(new DataGridView(this))
{
    setObjectName(QStringLiteral("sourceDifferenceGrid"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
    // Counted before the list is moved into the source below. Three rows give 36 * 5 = 180 in
    // height; seven would give 324 and are held at 300.
    const int rows = int(differences.size());
    // A header, the rows and the sums, 36 each, up to 300.
    setFixedSize(Util::isMobileSize(double(windowWidth)) ? int(windowWidth * 0.8) : 500, std::min(36 * (rows + 2), 300));
    m_grid->setRowHeights(32, 36);
    m_grid->setSortingEnabled(false);
    m_grid->setColumnsResizable(true);
    m_source = new JsonListDataGridSource(differenceColumns(link), std::move(differences), {}, this);
    m_grid->setSource(m_source);
    // Both sums are keyed by field name, so these must match the fields in differenceColumns.
    m_grid->setSummaryColumns({{QStringLiteral("quantity"), QStringLiteral("quantity")},
                               {QStringLiteral("d_quantity"), QStringLiteral("d_quantity")}});
}
