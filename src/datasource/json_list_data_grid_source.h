#pragma once
// The row source behind every data grid: column maps and row maps (plain JSON objects) in, the
// grid's questions out — which columns, how wide, what each cell shows, how rows sort and what
// the summary row says. It is a table model, so any Qt view can show it; DataGridView
// (widgets/grid/data_grid_view.h) is the grid built for it.
//
//   auto rows = std::make_shared<Rows>(std::move(replyRows));     // the page keeps the same list
//   JsonListDataGridSource::Options o;
//   o.summaryDatas = total;                                       // {"amount": 12.5, ...}
//   o.fnTap = [this](const Row &row, const Row &column, int rowIndex, int col) { tapItem(rowIndex); };
//   auto *source = new JsonListDataGridSource(columns, rows, std::move(o), this);
//   rows->push_back(nextRow); source->updateDataGridSource();     // shows the appended row
//
// Rows are never copied: cells are read from the page's row list when they are drawn, and the
// grid's row order is a list of row indexes, so applying a reply of any size costs a few
// integers per row. A "row index" is always the row's position in the page's list, also after a
// local sort.
#include "utils/row.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// One entry of the grid's sort: the column name and the direction.
struct GridSortColumn {
    QString name;
    bool descending = false;
    bool operator==(const GridSortColumn &) const = default;
};
using GridSortColumns = QList<GridSortColumn>;

// How the grid sizes a column that has no width of its own ("cwmode").
enum class GridColumnWidthMode { None, Fill, Auto, FitByCellValue, FitByColumnName, LastColumnFill };
GridColumnWidthMode gridColumnWidthModeFromName(const QString &name);

// One column as the grid needs it (getGridColumns).
struct GridColumn {
    QString name;                      // `field`, or "#" without one
    QString title;                     // "序号" for a serial column without a title
    std::optional<double> width;       // the width map's entry: fixedWidth first, then the user's
    double minimumWidth = 40;
    std::optional<double> maximumWidth;
    GridColumnWidthMode widthMode = GridColumnWidthMode::None;
    bool allowSorting = true;
    bool resizable = true;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

// What one cell shows.
struct GridCell {
    enum class Kind {
        Empty,  // nothing: a 0 or missing value without show_zero, a column without field
        Text,   // `text`, single line, shrinking to fit
        Serial, // the row's number, shrinking down to size 7
        Image,  // `text` is the picture address
        Check,  // `checked`: the mark or an empty box
    };
    Kind kind = Kind::Empty;
    QString text;
    bool checked = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    std::optional<QColor> textColor;   // the column's or the sign colour, over the row's
    std::optional<QColor> background;  // the sign background of a numeric cell
    bool custom = false;               // the column asks for a cell view of the page's own
};

// The colours of one row.
struct GridRowStyle {
    bool selected = false;
    std::optional<QColor> background;
    std::optional<QColor> textColor;
};

// A summary cell: `name` keys the summary values; `columnName` is the column it stands under.
struct GridSummaryColumn {
    QString name;
    QString columnName;
    bool operator==(const GridSummaryColumn &) const = default;
};

class JsonListDataGridSource : public QAbstractTableModel
{
    Q_OBJECT
public:
    using CellCallback = std::function<void(const Row &row, const Row &column, int rowIndex, int columnIndex)>;
    using RowColor = std::function<std::optional<QColor>(int rowIndex)>;

    struct Options {
        // Column field to number, as a list reply's `total`; none: the grid sums the column.
        std::optional<Row> summaryDatas;
        std::function<bool(int rowIndex)> fnIsRowSelected;
        RowColor fnGetRowBgColor, fnGetRowTextColor;
        RowColor fnGetRowSelectedBgColor, fnGetRowSelectedTextColor;
        CellCallback fnTap, fnDoubleTap, fnLongPress;
        // Present: sorting is the page's (sortRequested is emitted too); absent: sorted here.
        std::function<void(const GridSortColumns &)> fnOnSort;
        std::optional<double> headerTextFontSize;
        std::optional<double> rowTextFontSize;
    };

    // Roles beyond Qt's own: the row's index in the page's list, and the cell's JSON value.
    enum Role { RowIndexRole = Qt::UserRole + 1, ValueRole };

    JsonListDataGridSource(Rows columns, std::shared_ptr<Rows> rows, Options options = {}, QObject *parent = nullptr);
    // The source keeps its own row list.
    JsonListDataGridSource(Rows columns, Rows rows, Options options = {}, QObject *parent = nullptr);
    ~JsonListDataGridSource() override;

    // ---- the lists ----
    const Rows &columns() const { return m_columns; }
    const Rows &rows() const { return *m_rows; }
    const std::shared_ptr<Rows> &sharedRows() const { return m_rows; }
    const Options &options() const { return m_options; }
    // Row count of the built grid rows (what the grid shows).
    int gridRowCount() const { return int(m_order.size()); }

    // Rebuilds the grid rows from the row list (appended rows appear, a local sort is kept) and
    // tells the grid.
    void updateDataGridSource();
    // Replaces the row list's contents, then updateDataGridSource().
    void setDatas(Rows rows);
    // Rows [from, from + count) of the list become `rows`; the rows around them stay as they are,
    // and the grid is told of the changed, added and removed rows only (a bill's scan changes one
    // line of thousands). Under a local sort the grid rows are built again.
    void replaceRows(int from, int count, Rows rows);
    // Replaces the column list and tells the grid; the grid rows are not rebuilt.
    void setColumns(Rows columns);
    // New summary values (a list's totals after a reload); none: the grid sums the columns.
    void setSummaryDatas(std::optional<Row> summaryDatas);

    // ---- widths ----
    // Stores a width for a column index; a column with `resizable` false keeps its width unless
    // `force`.
    void setColumnWidth(int columnIndex, double width, bool force = false);
    std::optional<double> storedColumnWidth(int columnIndex) const;
    // The grid's column descriptions; the first call per index seeds the width map from fixedWidth.
    QList<GridColumn> getGridColumns();
    GridColumn gridColumn(int columnIndex);
    Qt::Alignment getColumnAlignment(int columnIndex) const;

    // ---- cells ----
    // Row index (position in the page's list) of a grid row; -1 when out of range.
    int rowIndexAt(int gridRow) const;
    // Grid row of a row index; -1 when it is not shown.
    int gridRowOf(int rowIndex) const;
    GridRowStyle rowStyle(int gridRow) const;
    GridCell cell(int gridRow, int column) const;
    // The row's JSON value for a column (null when none).
    const Row &cellValue(int gridRow, int column) const;
    // The text the cell shows to a person copying it: the serial number, else the value as text.
    QString cellText(int gridRow, int column) const;
    // A column's name for sorting and summaries: its field, "#" without one.
    QString columnName(int column) const;
    int columnIndexOf(const QString &name) const;
    // Whether the column map asks for a cell view of the page's own ("cellWidget") or a header
    // view ("titleWidget"); the widget side builds them.
    bool hasCellWidget(int column) const;
    bool hasTitleWidget(int column) const;

    // ---- sorting ----
    const GridSortColumns &sortedColumns() const { return m_sorted; }
    bool sortsRemotely() const { return bool(m_options.fnOnSort); }
    // Replaces the sort from [{field, order}] (-1 descending, anything else ascending); the grid
    // is not told and nothing is sorted (the page sets this before the grid is drawn).
    void setSortedColumns(const Row &list);
    void setSortedColumns(GridSortColumns columns);
    // A sort asked for by the grid: sorts here, or hands it to the page (fnOnSort, sortRequested).
    void requestSort(const GridSortColumns &columns);

    // ---- summary ----
    // "合计" under "-#合计#-"; else the summary value (or the column's exact sum) as a number text.
    QString summaryText(const GridSummaryColumn &summary) const;
    static constexpr char kTotalLabelName[] = "-#合计#-";

    // ---- gestures: the grid calls these with grid rows; they reach the Options callbacks ----
    void tap(int gridRow, int column) const;
    void doubleTap(int gridRow, int column) const;
    void longPress(int gridRow, int column) const;

    // ---- QAbstractTableModel ----
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // The text of a value as cells show it: numbers as the server wrote them (a real keeps its
    // ".0"), texts as they are, true/false, nothing for null.
    static QString valueText(const Row &value);

Q_SIGNALS:
    // The grid should redraw every visible cell (row colours or selection changed).
    void redrawRequested();
    // replaceRows changed the list from this row index on (page cell views there are stale).
    void rowsReplaced(int fromRowIndex);
    void sortRequested(const GridSortColumns &columns);
    void sortedColumnsChanged();
    void columnWidthChanged(int columnIndex);

public Q_SLOTS:
    // Redraws visible rows (after the page changed its selection or colours).
    void refresh();

private:
    struct ColumnLayout;
    static std::vector<ColumnLayout> buildLayouts(const Rows &columns);
    void rebuildLayouts();
    void buildOrder(bool keepSortedOrder);
    void sortLocally();
    // Places rows [from, end) of the list into the local sort order without sorting the rest again.
    void mergeAppended(int from);
    const Row &rowAt(int gridRow) const;

    Rows m_columns;
    std::shared_ptr<Rows> m_rows;
    Options m_options;
    std::vector<ColumnLayout> m_layouts;
    std::vector<int> m_order;                 // grid row -> row index
    mutable std::vector<int> m_gridRowOf;     // row index -> grid row, built on demand
    mutable bool m_gridRowOfValid = false;
    std::map<int, double> m_widths;           // column index -> width
    GridSortColumns m_sorted;
    // The local sort's keys of every row, made once per row: a further page only adds its own.
    struct SortKeys;
    std::shared_ptr<SortKeys> m_sortKeys;
    mutable std::map<QString, QString> m_sumCache; // column name -> exact sum text
};
