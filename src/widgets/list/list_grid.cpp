#include "widgets/list/list_grid.h"

#include "mixins/list_page_state_mixin.h"
#include "utils/util.h"
#include "widgets/controls/control_support.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>

namespace {

bool isZeroOrMissing(const Row &v) { return v.is_null() || (v.is_number() && v.get<double>() == 0); }

// The rows of the state under the configuration's columns.
class RowsModel : public QAbstractTableModel
{
public:
    explicit RowsModel(ListPageStateMixin *state, QObject *parent) : QAbstractTableModel(parent), m_state(state) {}

    void reset()
    {
        beginResetModel();
        m_columns = m_state->tableConfig() ? m_state->tableConfig()->dataColumns : Row::array();
        m_rows = m_state->sharedDatas();
        endResetModel();
    }
    void update()
    {
        // Further pages change the same list in place; tell the view about the new length.
        beginResetModel();
        endResetModel();
    }
    void refresh()
    {
        if (rowCount() > 0 && columnCount() > 0)
            Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
    const Row &column(int c) const { return m_columns[static_cast<size_t>(c)]; }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() || !m_rows ? 0 : static_cast<int>(m_rows->size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || !m_rows || index.row() >= static_cast<int>(m_rows->size()))
            return {};
        const int r = index.row();
        const Row &row = (*m_rows)[static_cast<size_t>(r)];
        const Row &col = column(index.column());
        const bool sn = rowIsTrue(col, "isSn");
        const QString field = rowText(col, "field");
        const Row &value = field.isEmpty() ? Row() : rowValue(row, toStd(field));
        switch (role) {
        case Qt::DisplayRole:
            if (sn)
                return QString::number(r + 1);
            if (field.isEmpty() || (!rowIsTrue(col, "show_zero") && isZeroOrMissing(value)))
                return QString();
            return jsonText(value);
        case Qt::UserRole: // the sort key
            if (sn)
                return r;
            if (value.is_number())
                return value.get<double>();
            return jsonText(value);
        case Qt::UserRole + 1:
            return r;
        case Qt::TextAlignmentRole:
            if (sn || rowIsTrue(col, "numeric"))
                return int(Qt::AlignRight | Qt::AlignVCenter);
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::BackgroundRole: {
            if (m_state->isRowSelected(r))
                return ctl::primaryColor();
            if (auto c = m_state->tableRowBgColor(r))
                return *c;
            return {};
        }
        case Qt::ForegroundRole: {
            if (m_state->isRowSelected(r))
                return ctl::onPrimaryColor();
            if (auto c = m_state->tableRowTextColor(r))
                return *c;
            return {};
        }
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
            return {};
        const Row &col = column(section);
        if (role == Qt::DisplayRole) {
            const QString title = rowText(col, "title");
            return title.isEmpty() && rowIsTrue(col, "isSn") ? QStringLiteral("序号") : title;
        }
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return {};
    }

private:
    ListPageStateMixin *m_state;
    Row m_columns = Row::array();
    std::shared_ptr<Rows> m_rows;
};

} // namespace

class ListGrid::Impl
{
public:
    ListPageStateMixin *state = nullptr;
    QTableView *view = nullptr;
    RowsModel *model = nullptr;
    QSortFilterProxyModel *proxy = nullptr;
    QLabel *summary = nullptr;
    int remoteColumn = -1;
    Qt::SortOrder remoteOrder = Qt::AscendingOrder;

    int rowIndexOf(const QModelIndex &proxyIndex) const
    {
        return proxyIndex.isValid() ? proxy->mapToSource(proxyIndex).row() : -1;
    }
};

ListGrid::ListGrid(ListPageStateMixin *state, QWidget *parent) : QWidget(parent), d(new Impl)
{
    setObjectName(QStringLiteral("listGrid"));
    d->state = state;
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    d->model = new RowsModel(state, this);
    d->proxy = new QSortFilterProxyModel(this);
    d->proxy->setSourceModel(d->model);
    d->proxy->setSortRole(Qt::UserRole);
    d->view = new QTableView(this);
    d->view->setObjectName(QStringLiteral("listGridView"));
    d->view->setModel(d->proxy);
    d->view->setSelectionMode(QAbstractItemView::NoSelection);
    d->view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    d->view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    d->view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    d->view->verticalHeader()->hide();
    d->view->verticalHeader()->setDefaultSectionSize(36);
    d->view->horizontalHeader()->setFixedHeight(32);
    d->view->horizontalHeader()->setStretchLastSection(true);
    d->view->horizontalHeader()->setHighlightSections(false);
    d->view->setContextMenuPolicy(Qt::CustomContextMenu);
    d->view->setWordWrap(false);
    col->addWidget(d->view, 1);
    d->summary = new QLabel(this);
    d->summary->setObjectName(QStringLiteral("listGridSummary"));
    d->summary->setContentsMargins(8, 4, 8, 4);
    d->summary->setAutoFillBackground(true);
    d->summary->hide();
    col->addWidget(d->summary);

    connect(d->view, &QTableView::clicked, this, [this](const QModelIndex &index) {
        const int r = d->rowIndexOf(index);
        if (r >= 0)
            d->state->tableOnTap(r);
    });
    connect(d->view, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        const QModelIndex index = d->view->indexAt(pos);
        const int r = d->rowIndexOf(index);
        if (r >= 0)
            Q_EMIT cellLongPressed(r, index.column(), d->view->viewport()->mapToGlobal(pos));
    });
    connect(d->view->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        const auto &config = d->state->tableConfig();
        if (!config || !config->remoteSort || !config->allowSorting.value_or(true))
            return;
        if (rowIsTrue(d->model->column(section), "isSn"))
            return;
        d->remoteOrder = (d->remoteColumn == section && d->remoteOrder == Qt::AscendingOrder) ? Qt::DescendingOrder
                                                                                              : Qt::AscendingOrder;
        d->remoteColumn = section;
        Row sorted = Row::array();
        Row entry = Row::object();
        entry["field"] = toStd(rowText(d->model->column(section), "field"));
        entry["order"] = d->remoteOrder == Qt::DescendingOrder ? -1 : 1;
        sorted.push_back(entry);
        d->state->tableOnSort(sorted);
    });
}

ListGrid::~ListGrid() { delete d; }

bool ListGrid::hasTable() const { return d->state->tableConfig().has_value() && !d->state->columns().empty(); }

void ListGrid::resetSource()
{
    d->model->reset();
    const auto &config = d->state->tableConfig();
    const bool remote = config && config->remoteSort;
    const bool sorting = config && config->allowSorting.value_or(true);
    d->view->setSortingEnabled(false);
    d->proxy->sort(-1);
    d->view->horizontalHeader()->setSortIndicatorShown(sorting);
    d->view->horizontalHeader()->setSectionsClickable(sorting);
    if (config) {
        d->view->verticalHeader()->setDefaultSectionSize(int(config->dataRowHeight.value_or(36)));
        d->view->horizontalHeader()->setFixedHeight(int(config->headingRowHeight.value_or(32)));
        // The server's current sort shows as the header mark.
        d->remoteColumn = -1;
        const Row &sorted = config->sortedColumns;
        if (sorted.is_array() && !sorted.empty()) {
            const QString field = rowText(sorted[0], "field");
            for (int c = 0; c < d->model->columnCount(); ++c)
                if (rowText(d->model->column(c), "field") == field) {
                    d->remoteColumn = c;
                    d->remoteOrder = rowInt(sorted[0], "order", 1) == -1 ? Qt::DescendingOrder : Qt::AscendingOrder;
                }
        }
        if (d->remoteColumn >= 0)
            d->view->horizontalHeader()->setSortIndicator(d->remoteColumn, d->remoteOrder);
        else
            d->view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        for (int c = 0; c < d->model->columnCount(); ++c) {
            const Row &column = d->model->column(c);
            double width = rowNum(column, "fixedWidth", 0);
            if (width <= 0)
                width = rowIsTrue(column, "isSn") ? 44 : (rowText(column, "cellType") == QLatin1String("image") ? 56 : 0);
            if (width > 0)
                d->view->setColumnWidth(c, int(width));
            else
                d->view->resizeColumnToContents(c);
        }
    }
    if (sorting && !remote)
        d->view->setSortingEnabled(true);
    applyResizable();

    // The summary row: one value per summary column under its title.
    QStringList parts;
    for (const QString &field : d->state->summaryColumns()) {
        QString title = field;
        for (int c = 0; c < d->model->columnCount(); ++c)
            if (rowText(d->model->column(c), "field") == field)
                title = rowText(d->model->column(c), "title");
        parts.append(title + QStringLiteral(": ") + jsonText(Util::numValue(rowValue(d->state->total(), toStd(field)))));
    }
    d->summary->setText(QStringLiteral("合计  ") + parts.join(QStringLiteral("    ")));
    d->summary->setVisible(!parts.isEmpty());
    QPalette pal = d->summary->palette();
    pal.setColor(QPalette::Window, ctl::withOpacity(ctl::primaryColor(), 0.08));
    d->summary->setPalette(pal);
}

void ListGrid::updateRows() { d->model->update(); }

void ListGrid::refreshRows() { d->model->refresh(); }

void ListGrid::scrollToTop() { d->view->scrollToTop(); }

void ListGrid::applyResizable()
{
    d->view->horizontalHeader()->setSectionResizeMode(d->state->columnsResizable() ? QHeaderView::Interactive
                                                                                   : QHeaderView::Fixed);
    d->view->horizontalHeader()->setStretchLastSection(true);
}

QScrollBar *ListGrid::verticalScrollBar() const { return d->view->verticalScrollBar(); }

QWidget *ListGrid::cellView() const { return d->view->viewport(); }

QRect ListGrid::cellRect(int rowIndex, int column) const
{
    const QModelIndex index = d->proxy->mapFromSource(d->model->index(rowIndex, column));
    if (!index.isValid())
        return {};
    const QRect r = d->view->visualRect(index);
    return QRect(d->view->viewport()->mapTo(this, r.topLeft()), r.size());
}

QRect ListGrid::headerRect(int column) const
{
    QHeaderView *h = d->view->horizontalHeader();
    const QRect r(h->sectionViewportPosition(column), 0, h->sectionSize(column), h->height());
    return QRect(h->viewport()->mapTo(this, r.topLeft()), r.size());
}

QStringList ListGrid::summaryTexts() const
{
    return d->summary->isVisible() ? QStringList{d->summary->text()} : QStringList{};
}
