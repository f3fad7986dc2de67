/*
 * Wraps the data grid view for a list page and configures it from the page's state. resetSource
 * hands over the source and its whole setup, while refreshRows just asks the present source to
 * refresh. Callers name a row by its position in the state's rows, which cellRect turns into the
 * grid's own row before asking for the place.
 */
#include "widgets/list/list_grid.h"

#include "datasource/json_list_data_grid_source.h"
#include "mixins/list_page_state_mixin.h"
#include "widgets/controls/control_support.h"
#include "widgets/grid/data_grid_view.h"

#include <QPainter>
#include <QPointer>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The grid sits in a frame with lines on its left, right and bottom.
class GridFrame : public QWidget
{
public:
    explicit GridFrame(QWidget *parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(QPen(ctl::borderColor(), 1));
        // Half a pixel in on three sides keeps the lines inside the widget. The top has no line
        // and is not inset; the layout margins of 1, 0, 1, 1 leave the grid clear of them.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0, -0.5, -0.5);
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.bottomRight(), r.topRight());
    }
};

} // namespace

ListGrid::ListGrid(ListPageStateMixin *state, QWidget *parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("listGrid"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    auto *frame = new GridFrame(this);
    auto *inner = new QVBoxLayout(frame);
    inner->setContentsMargins(1, 0, 1, 1);
    m_grid = new DataGridView(frame);
    m_grid->setObjectName(QStringLiteral("listGridView"));
    inner->addWidget(m_grid);
    col->addWidget(frame);
    connect(m_grid, &DataGridView::cellLongPressed, this, &ListGrid::cellLongPressed);
    // Both callbacks reach the state through this guard, so one that runs after the state is gone
    // gives no buttons and does nothing.
    QPointer<ListPageStateMixin> guard(state);
    m_grid->setCellButtonsProvider([guard](const Row &, const Row &, int rowIndex) {
        return guard ? guard->tableCellButtons(rowIndex) : QStringList();
    });
    connect(m_grid, &DataGridView::cellButtonClicked, this, [guard](int rowIndex, int, int button) {
        if (guard)
            guard->tableCellButtonPressed(rowIndex, button);
    });
}

ListGrid::~ListGrid() = default;

bool ListGrid::hasTable() const { return m_state->tableConfig().has_value() && m_state->gridSource() && !m_state->columns().empty(); }

void ListGrid::resetSource()
{
    const auto &config = m_state->tableConfig();
    // Set before the configuration is checked, so that the grid lets go of the previous source
    // even when there is no table.
    m_grid->setSource(m_state->gridSource());
    if (!config)
        return;
    m_grid->setFrozenColumns(config->fixedLeftColumns);
    // Missing heights fall back to 32 and 36, and fractions are cut off: 40.8 becomes 40.
    m_grid->setRowHeights(int(config->headingRowHeight.value_or(32)), int(config->dataRowHeight.value_or(36)));
    m_grid->setSortingEnabled(config->allowSorting.value_or(true), m_state->results().allowTriStateSorting());
    QList<GridSummaryColumn> summary;
    for (const QString &key : m_state->summaryColumns())
        summary.append(GridSummaryColumn{key, key});
    m_grid->setSummaryColumns(summary);
    applyResizable();
}

void ListGrid::refreshRows()
{
    if (JsonListDataGridSource *source = m_state->gridSource())
        source->refresh();
}

void ListGrid::scrollToTop() { m_grid->scrollToTop(); }

void ListGrid::applyResizable() { m_grid->setColumnsResizable(m_state->columnsResizable()); }

QScrollBar *ListGrid::verticalScrollBar() const { return m_grid->verticalScrollBar(); }

QRect ListGrid::cellRect(int rowIndex, int column) const
{
    JsonListDataGridSource *source = m_state->gridSource();
    if (!source)
        return {};
    const QRect r = m_grid->cellRect(source->gridRowOf(rowIndex), column);
    // The grid's rectangle is moved into this widget's coordinates. An empty one is passed on as
    // it is, so that callers can test for a cell that is not shown.
    return r.isEmpty() ? r : QRect(m_grid->mapTo(this, r.topLeft()), r.size());
}

QWidget *ListGrid::cellViewport(int column) const
{
    // The grid draws its columns in several table views, so the column decides whose viewport is
    // returned.
    QTableView *view = m_grid->partView(m_grid->partOf(column));
    return view ? view->viewport() : nullptr;
}

QStringList ListGrid::summaryTexts() const
{
    QStringList out;
    JsonListDataGridSource *source = m_state->gridSource();
    if (!source)
        return out;
    for (const QString &key : m_state->summaryColumns())
        out.append(source->summaryText(GridSummaryColumn{key, key}));
    return out;
}
