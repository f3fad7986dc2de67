/*
 * Serves a list of JSON rows to a grid as a Qt table model, with columns described by JSON maps.
 * The column maps are read once into m_layouts, and m_order maps each grid row to an index in the
 * row list, so sorting moves indexes and never the rows themselves. The list may be shared with
 * the page, which changes it and then calls updateDataGridSource; until then the model keeps the
 * row count it last announced. Cells, styles, gestures and totals go through rowIndexAt, and
 * callbacks receive list indexes, not grid rows. Changes to the order must also drop m_gridRowOf,
 * and changes to the rows m_sumCache.
 */
#include "datasource/json_list_data_grid_source.h"

#include "utils/http/app_error.h"
#include "utils/theme/color_util.h"
#include "utils/text/decimal.h"
#include "utils/util.h"
#include "utils/viewtree/view_values.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <variant>

namespace {

// Lets the lookups that return a reference answer "no value" without a temporary; the static lives
// on after the call.
const Row &nullRow()
{
    static const Row n;
    return n;
}

// Columns count from 1 in the message: index 0 with key "field" reads "表格列1的field不是文本". It never
// returns, which lets the callers go on without a value of their own to give back.
[[noreturn]] void columnError(int index, const char *key, const char *want)
{
    throw AppError::text(QStringLiteral("表格列%1的%2不是%3").arg(index + 1).arg(QLatin1String(key), QString::fromUtf8(want)));
}

// Null counts as not given, while a value of another kind throws: a malformed column map is
// reported, not quietly replaced by a default.
std::optional<QString> textKey(const Row &column, int index, const char *key)
{
    const Row &v = rowValue(column, key);
    if (v.is_null())
        return std::nullopt;
    if (!v.is_string())
        columnError(index, key, "文本");
    return QString::fromStdString(v.get_ref<const std::string &>());
}

// Takes whole numbers and reals alike and returns both as double; a number written as text is an
// error.
std::optional<double> numberKey(const Row &column, int index, const char *key)
{
    const Row &v = rowValue(column, key);
    if (v.is_null())
        return std::nullopt;
    if (!v.is_number())
        columnError(index, key, "数字");
    return v.get<double>();
}

// Only the value true counts for the column flags; a missing flag takes its default.
bool flagKey(const Row &column, const char *key, bool def)
{
    const Row &v = rowValue(column, key);
    if (v.is_null())
        return def;
    return v.is_boolean() && v.get<bool>();
}

// Empty text means no colour, the same as a key that is not given.
std::optional<QColor> colorKey(const Row &column, int index, const char *key)
{
    const auto text = textKey(column, index, key);
    if (!text || text->isEmpty())
        return std::nullopt;
    return ColorUtil::hexStringColor(*text);
}

// Only the sign on each axis counts, so x 0.5 with y 0 becomes right and vertically centred, just
// like x 1 with y 0.
Qt::Alignment toQt(const viewtree::Alignment &a)
{
    Qt::Alignment h = a.x < 0 ? Qt::AlignLeft : a.x > 0 ? Qt::AlignRight : Qt::AlignHCenter;
    Qt::Alignment v = a.y < 0 ? Qt::AlignTop : a.y > 0 ? Qt::AlignBottom : Qt::AlignVCenter;
    return h | v;
}

// Whole and real numbers match alike (0 and 0.0), but a text "0" or the flag false is no number
// and does not match.
bool equalsNumber(const Row &v, double n)
{
    return v.is_number() && v.get<double>() == n;
}

} // namespace

// What the source reads from one column map, worked out once per column list.
struct JsonListDataGridSource::ColumnLayout {
    // The key looked up in a row. Rows are read by it only while hasField is true, so "-sn-" is
    // never looked up by the cell methods.
    std::string cellKey;       // field, "-sn-" or ""
    bool hasField = false;
    QString name;              // field or "#"
    QString title;
    bool isSn = false;
    enum class Type { Text, Image, Check } type = Type::Text;
    bool numeric = false;
    bool showZero = false;
    // The gt0 and lt0 colours apply by the sign of a number in a numeric column; textColor is the
    // base they replace.
    std::optional<QColor> textColor, gt0Text, gt0Bg, lt0Text, lt0Bg;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // A starting width: gridColumn copies it to m_widths once, and a width stored there wins from
    // then on.
    std::optional<double> fixedWidth;
    double minimumWidth = 40;
    std::optional<double> maximumWidth;
    GridColumnWidthMode widthMode = GridColumnWidthMode::None;
    bool allowSorting = true;
    bool resizable = true;
    bool cellWidget = false;
    bool titleWidget = false;
};

// An unknown or empty name falls to None rather than failing, unlike a value of the wrong kind,
// which textKey rejects before it gets here.
GridColumnWidthMode gridColumnWidthModeFromName(const QString &name)
{
    if (name == QLatin1String("fitByCellValue"))
        return GridColumnWidthMode::FitByCellValue;
    if (name == QLatin1String("fill"))
        return GridColumnWidthMode::Fill;
    if (name == QLatin1String("auto"))
        return GridColumnWidthMode::Auto;
    if (name == QLatin1String("fitByColumnName"))
        return GridColumnWidthMode::FitByColumnName;
    if (name == QLatin1String("lastColumnFill"))
        return GridColumnWidthMode::LastColumnFill;
    return GridColumnWidthMode::None;
}

// A null list is replaced by an empty one, so m_rows can be dereferenced everywhere without a
// check. The list is shared, not copied: whoever else holds it sees the same rows. A malformed
// column list throws from here.
JsonListDataGridSource::JsonListDataGridSource(Rows columns, std::shared_ptr<Rows> rows, Options options, QObject *parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns)), m_rows(rows ? std::move(rows) : std::make_shared<Rows>()),
      m_options(std::move(options))
{
    rebuildLayouts();
    buildOrder(false);
}

// For callers without a shared list: the rows move into one that this source creates.
JsonListDataGridSource::JsonListDataGridSource(Rows columns, Rows rows, Options options, QObject *parent)
    : JsonListDataGridSource(std::move(columns), std::make_shared<Rows>(std::move(rows)), std::move(options), parent)
{
}

// Defined here because destroying m_layouts needs the full ColumnLayout, which only this file
// knows.
JsonListDataGridSource::~JsonListDataGridSource() = default;

void JsonListDataGridSource::rebuildLayouts() { m_layouts = buildLayouts(m_columns); }

// Reads all columns into a fresh vector and touches no state of the source, so a throw halfway
// leaves the caller's layouts whole. A map with field "qty" and numeric true, for example, gives a
// text column named "qty", aligned right, at least 40 wide, sortable and resizable.
std::vector<JsonListDataGridSource::ColumnLayout> JsonListDataGridSource::buildLayouts(const Rows &columns)
{
    std::vector<ColumnLayout> layouts;
    layouts.reserve(columns.size());
    for (int i = 0; i < int(columns.size()); ++i) {
        const Row &c = columns[size_t(i)];
        ColumnLayout s;
        // Read first, because the key, the title, the alignment and the width below take their
        // defaults from it.
        s.isSn = flagKey(c, "isSn", false);
        if (auto f = textKey(c, i, "field")) {
            s.hasField = true;
            s.cellKey = f->toStdString();
            s.name = *f;
        } else {
            // A column without a field still needs a name for the grid; all such columns share
            // "#".
            s.cellKey = s.isSn ? "-sn-" : "";
            s.name = QStringLiteral("#");
        }
        s.title = textKey(c, i, "title").value_or(s.isSn ? QStringLiteral("序号") : QString());
        const QString cellType = textKey(c, i, "cellType").value_or(QString());
        s.type = cellType == QLatin1String("image") ? ColumnLayout::Type::Image
               : cellType == QLatin1String("check") ? ColumnLayout::Type::Check
                                                    : ColumnLayout::Type::Text;
        s.numeric = flagKey(c, "numeric", false);
        s.showZero = flagKey(c, "show_zero", false);
        s.textColor = colorKey(c, i, "textColor");
        s.gt0Text = colorKey(c, i, "gt0TextColor");
        s.gt0Bg = colorKey(c, i, "gt0BgColor");
        s.lt0Text = colorKey(c, i, "lt0TextColor");
        s.lt0Bg = colorKey(c, i, "lt0BgColor");
        std::optional<viewtree::Alignment> named;
        // The alignment parser throws a type of its own; it is turned into the same column error
        // the other keys give.
        try {
            named = viewtree::ParseWidgetHelper::parseAlignment(rowValue(c, "alignment"));
        } catch (const viewtree::MalformedViewTree &) {
            columnError(i, "alignment", "文本");
        }
        // An alignment in the map wins. Otherwise the first match decides: serial right, image or
        // check centred, numeric right, the rest left. A serial column of type image is therefore
        // aligned right.
        if (named)
            s.alignment = toQt(*named);
        else if (s.isSn)
            s.alignment = Qt::AlignRight | Qt::AlignVCenter;
        else if (s.type != ColumnLayout::Type::Text)
            s.alignment = Qt::AlignCenter;
        else if (s.numeric)
            s.alignment = Qt::AlignRight | Qt::AlignVCenter;
        else
            s.alignment = Qt::AlignLeft | Qt::AlignVCenter;
        s.fixedWidth = numberKey(c, i, "fixedWidth");
        // Serial and image columns get a width of their own when the map names none. The serial
        // test comes first, so a column that is both gets 44, not 56.
        if (!s.fixedWidth) {
            if (s.isSn)
                s.fixedWidth = 44;
            else if (s.type == ColumnLayout::Type::Image)
                s.fixedWidth = 56;
        }
        s.minimumWidth = numberKey(c, i, "minimumWidth").value_or(40);
        s.maximumWidth = numberKey(c, i, "maximumWidth");
        s.widthMode = gridColumnWidthModeFromName(textKey(c, i, "cwmode").value_or(QString()));
        s.allowSorting = flagKey(c, "allowSorting", true);
        s.resizable = flagKey(c, "resizable", true);
        // Anything but null and false asks for a widget: true does, and so does a map or a text.
        // The layout keeps only the yes or no.
        const Row &cw = rowValue(c, "cellWidget");
        s.cellWidget = !cw.is_null() && !(cw.is_boolean() && !cw.get<bool>());
        const Row &tw = rowValue(c, "titleWidget");
        s.titleWidget = !tw.is_null() && !(tw.is_boolean() && !tw.get<bool>());
        layouts.push_back(std::move(s));
    }
    return layouts;
}

// Cells compare by kind first — nothing, flags, numbers, texts (in Chinese collation order, so
// hanzi sort by pinyin), anything else by its JSON text — then by value. Keys are made once per
// row and kept, not made per comparison; a further page adds the keys of its own rows.
struct JsonListDataGridSource::SortKeys {
    // The vectors run parallel to the row list: entry i belongs to list row i, wherever the grid
    // shows it.
    struct Column {
        std::string key;
        // False for a column without a field: its ranks stay 0, all rows tie on it and the next
        // sort column decides.
        bool hasKey = true;
        bool descending = false;
        std::vector<int> rank;
        std::vector<double> number;
        std::vector<std::optional<QCollatorSortKey>> text;
    };
    QCollator collator{QLocale(QLocale::Chinese, QLocale::China)};
    std::vector<Column> columns;
    // How many list rows already have keys; updateDataGridSource compares it with the rows shown
    // to tell whether a merge is possible.
    size_t rows = 0;

    // Makes keys only for rows from `rows` on and takes the earlier ones as they stand. With 50
    // rows keyed and a list of 80, it makes the keys of rows 50 to 79.
    void extend(const Rows &list)
    {
        const size_t n = list.size();
        for (Column &k : columns) {
            // Done for a column without a key too, since before() reads a rank for every column.
            k.rank.resize(n, 0);
            k.number.resize(n, 0);
            k.text.resize(n);
            if (!k.hasKey)
                continue;
            for (size_t i = rows; i < n; ++i) {
                const Row &v = rowValue(list[i], k.key);
                if (v.is_null()) {
                    k.rank[i] = 0;
                } else if (v.is_boolean()) {
                    k.rank[i] = 1;
                    k.number[i] = v.get<bool>() ? 1 : 0;
                } else if (v.is_number()) {
                    k.rank[i] = 2;
                    k.number[i] = v.get<double>();
                } else if (v.is_string()) {
                    k.rank[i] = 3;
                    k.text[i] = collator.sortKey(QString::fromStdString(v.get_ref<const std::string &>()));
                } else {
                    // Arrays and objects have no natural order; their JSON text gives them a
                    // repeatable one.
                    k.rank[i] = 4;
                    k.text[i] = collator.sortKey(QString::fromStdString(v.dump()));
                }
            }
        }
        rows = n;
    }

    // A strict order; equal keys keep the list's order (the caller sorts stably or merges).
    bool before(int a, int b) const
    {
        const size_t ia = size_t(a), ib = size_t(b);
        for (const Column &k : columns) {
            int c = 0;
            // Values of different kinds are settled by rank alone. Ranks 3 and 4 always have a
            // text key set by extend(), so it can be dereferenced below.
            if (k.rank[ia] != k.rank[ib])
                c = k.rank[ia] < k.rank[ib] ? -1 : 1;
            else if (k.rank[ia] == 1 || k.rank[ia] == 2)
                c = k.number[ia] < k.number[ib] ? -1 : k.number[ia] > k.number[ib] ? 1 : 0;
            else if (k.rank[ia] >= 3)
                c = k.text[ia]->compare(*k.text[ib]);
            // Descending turns the kinds around as well as the values: null, 3, "a" ascending
            // becomes "a", 3, null, with blanks at the end.
            if (c != 0)
                return k.descending ? c > 0 : c < 0;
        }
        return false;
    }
};

// Puts m_order back to the list's own order (0, 1, 2 for three rows) and drops what was derived
// from the old one. A local sort is applied on top only when asked for. It emits nothing, so
// callers that change what views see wrap it in the matching begin and end calls.
void JsonListDataGridSource::buildOrder(bool keepSortedOrder)
{
    m_order.resize(m_rows->size());
    std::iota(m_order.begin(), m_order.end(), 0);
    m_gridRowOfValid = false;
    m_sumCache.clear();
    if (keepSortedOrder && !sortsRemotely() && !m_sorted.isEmpty())
        sortLocally();
}

// The reference points into the list itself and holds only until the list changes. A grid row
// without a list row gives the null row.
const Row &JsonListDataGridSource::rowAt(int gridRow) const
{
    const int index = rowIndexAt(gridRow);
    return index < 0 ? nullRow() : (*m_rows)[size_t(index)];
}

// ---------------------------------------------------------------- lists

void JsonListDataGridSource::updateDataGridSource()
{
    // The page has already changed the list, so the old count comes from m_order, which still
    // holds what the views were told.
    const int oldCount = int(m_order.size());
    const int newCount = int(m_rows->size());
    const bool sorted = !sortsRemotely() && !m_sorted.isEmpty();
    if (sorted && newCount > oldCount && m_sortKeys && int(m_sortKeys->rows) == oldCount) {
        // A further page under a local sort: the new rows are merged in, the rest stays.
        mergeAppended(oldCount);
        if (oldCount > 0 && !m_layouts.empty())
            Q_EMIT dataChanged(index(0, 0), index(int(m_order.size()) - 1, int(m_layouts.size()) - 1));
    } else if (sorted || newCount < oldCount) {
        // Under a local sort without usable keys any row may have moved, and a shortened list does
        // not tell which rows went; only a reset describes either case.
        beginResetModel();
        buildOrder(true);
        endResetModel();
    } else {
        // Rows arrive page by page: the rows already shown keep their places, so the grid keeps
        // its scroll position and only the new rows are inserted.
        if (newCount > oldCount)
            beginInsertRows({}, oldCount, newCount - 1);
        // rowCount() reads m_order, so the count changes exactly here, between begin and end,
        // although the list itself grew earlier.
        buildOrder(false);
        if (newCount > oldCount)
            endInsertRows();
        // The rows already shown may have been edited in place, so they are reported as changed.
        if (oldCount > 0 && !m_layouts.empty())
            Q_EMIT dataChanged(index(0, 0), index(oldCount - 1, int(m_layouts.size()) - 1));
    }
    Q_EMIT redrawRequested();
}

// The rows are moved into the existing list object, so everyone sharing it sees the new ones.
// Stored widths and the chosen sort columns stay.
void JsonListDataGridSource::setDatas(Rows rows)
{
    *m_rows = std::move(rows);
    // A new list is a new query: the grid starts over rather than keeping row positions.
    beginResetModel();
    // True, so that a local sort still in force also orders the new list.
    buildOrder(true);
    endResetModel();
    Q_EMIT redrawRequested();
}

// Replaces `count` rows from list index `from` by any number of others. With from 2 and count 3,
// five new rows overwrite rows 2 to 4 and insert two at 5; a single new row overwrites row 2 and
// removes rows 3 and 4.
void JsonListDataGridSource::replaceRows(int from, int count, Rows rows)
{
    const int size = int(m_rows->size());
    // Out-of-range requests are cut to the list: in a list of 10, from 8 with count 5 becomes
    // count 2. The arithmetic below relies on from + count staying within the size.
    from = std::clamp(from, 0, size);
    count = std::clamp(count, 0, size - from);
    const int added = int(rows.size());
    const int common = std::min(count, added);
    // Kept as a lambda because the list must change between begin and end, and the two branches
    // below use different pairs.
    auto place = [&] {
        for (int i = 0; i < common; ++i)
            (*m_rows)[size_t(from + i)] = std::move(rows[size_t(i)]);
        if (added > count)
            m_rows->insert(m_rows->begin() + from + count, std::make_move_iterator(rows.begin() + count),
                           std::make_move_iterator(rows.end()));
        else if (added < count)
            m_rows->erase(m_rows->begin() + from + added, m_rows->begin() + from + count);
    };
    // Under a local sort the replaced rows lie scattered over the grid and may move with their new
    // values, so there is no single range to announce.
    if (!sortsRemotely() && !m_sorted.isEmpty()) {
        beginResetModel();
        place();
        buildOrder(true);
        endResetModel();
    } else {
        // Without a local sort a grid row equals its list index, so the list positions serve
        // directly as model rows.
        if (added > count)
            beginInsertRows({}, from + count, from + added - 1);
        else if (added < count)
            beginRemoveRows({}, from + added, from + count - 1);
        place();
        buildOrder(false);
        if (added > count)
            endInsertRows();
        else if (added < count)
            endRemoveRows();
        if (common > 0 && !m_layouts.empty())
            Q_EMIT dataChanged(index(from, 0), index(from + common - 1, int(m_layouts.size()) - 1));
    }
    // Carries the clamped start, which may differ from the one passed in.
    Q_EMIT rowsReplaced(from);
    Q_EMIT redrawRequested();
}

// Row order and sort columns are left alone. Widths are stored by column index, so a new column
// takes over the width stored for its place.
void JsonListDataGridSource::setColumns(Rows columns)
{
    std::vector<ColumnLayout> layouts = buildLayouts(columns); // a malformed list changes nothing
    beginResetModel();
    m_columns = std::move(columns);
    m_layouts = std::move(layouts);
    // Totals are cached by column name; a name that matched no column before has an empty sum
    // stored, which must not outlive the change.
    m_sumCache.clear();
    endResetModel();
    Q_EMIT redrawRequested();
}

// With a map set, summaryText reads the totals from it; nullopt goes back to adding up the rows.
// Cached sums depend on the rows alone and stay.
void JsonListDataGridSource::setSummaryDatas(std::optional<Row> summaryDatas)
{
    m_options.summaryDatas = std::move(summaryDatas);
    Q_EMIT redrawRequested();
}

// For changes in how rows look, such as the selection the callbacks report. The order and the
// cached totals stay as they are, so edited values that affect them need updateDataGridSource.
void JsonListDataGridSource::refresh()
{
    if (!m_order.empty() && !m_layouts.empty())
        Q_EMIT dataChanged(index(0, 0), index(int(m_order.size()) - 1, int(m_layouts.size()) - 1));
    Q_EMIT redrawRequested();
}

// ---------------------------------------------------------------- widths

void JsonListDataGridSource::setColumnWidth(int columnIndex, double width, bool force)
{
    // A column marked not resizable keeps its width unless `force` is set.
    if (!force && columnIndex >= 0 && columnIndex < int(m_layouts.size()) && !m_layouts[size_t(columnIndex)].resizable)
        return;
    m_widths[columnIndex] = width;
    Q_EMIT columnWidthChanged(columnIndex);
}

std::optional<double> JsonListDataGridSource::storedColumnWidth(int columnIndex) const
{
    auto it = m_widths.find(columnIndex);
    return it == m_widths.end() ? std::nullopt : std::optional<double>(it->second);
}

// Not const, since it may store a width. An index out of range gives a default GridColumn.
GridColumn JsonListDataGridSource::gridColumn(int columnIndex)
{
    GridColumn g;
    if (columnIndex < 0 || columnIndex >= int(m_layouts.size()))
        return g;
    const ColumnLayout &s = m_layouts[size_t(columnIndex)];
    // Only fills a gap: with fixedWidth 44 and 60 already stored, 60 stays. Until this has run for
    // a column, storedColumnWidth knows nothing of its fixed width.
    if (s.fixedWidth && !m_widths.count(columnIndex))
        m_widths[columnIndex] = *s.fixedWidth;
    g.name = s.name;
    g.title = s.title;
    g.width = storedColumnWidth(columnIndex);
    g.minimumWidth = s.minimumWidth;
    g.maximumWidth = s.maximumWidth;
    g.widthMode = s.widthMode;
    g.allowSorting = s.allowSorting;
    g.resizable = s.resizable;
    g.alignment = s.alignment;
    return g;
}

QList<GridColumn> JsonListDataGridSource::getGridColumns()
{
    QList<GridColumn> out;
    out.reserve(qsizetype(m_layouts.size()));
    for (int i = 0; i < int(m_layouts.size()); ++i)
        out.append(gridColumn(i));
    return out;
}

Qt::Alignment JsonListDataGridSource::getColumnAlignment(int columnIndex) const
{
    if (columnIndex < 0 || columnIndex >= int(m_layouts.size()))
        return Qt::AlignLeft | Qt::AlignVCenter;
    return m_layouts[size_t(columnIndex)].alignment;
}

// ---------------------------------------------------------------- cells

int JsonListDataGridSource::rowIndexAt(int gridRow) const
{
    // -1 stands for no row, and callers test for it before they touch the list.
    if (gridRow < 0 || gridRow >= int(m_order.size()))
        return -1;
    const int index = m_order[size_t(gridRow)];
    // The page may have shortened its list without telling the grid yet.
    return index < int(m_rows->size()) ? index : -1;
}

// The reverse of rowIndexAt, built on the first question after the order changed. An m_order of 2,
// 0, 1 gives 1, 2, 0: list row 0 stands in grid row 1, and so on.
int JsonListDataGridSource::gridRowOf(int rowIndex) const
{
    if (!m_gridRowOfValid) {
        // Rows the page appended without telling the grid keep -1, as they stand nowhere yet.
        m_gridRowOf.assign(m_rows->size(), -1);
        for (int g = 0; g < int(m_order.size()); ++g)
            if (m_order[size_t(g)] < int(m_gridRowOf.size()))
                m_gridRowOf[size_t(m_order[size_t(g)])] = g;
        m_gridRowOfValid = true;
    }
    return rowIndex >= 0 && rowIndex < int(m_gridRowOf.size()) ? m_gridRowOf[size_t(rowIndex)] : -1;
}

// The callbacks get the list index, so they stay right under any sort. A selected row uses only
// the selected pair; when one of those is unset, the normal colour does not step in for it.
GridRowStyle JsonListDataGridSource::rowStyle(int gridRow) const
{
    GridRowStyle st;
    const int index = rowIndexAt(gridRow);
    if (index < 0)
        return st;
    st.selected = m_options.fnIsRowSelected && m_options.fnIsRowSelected(index);
    const RowColor &bg = st.selected ? m_options.fnGetRowSelectedBgColor : m_options.fnGetRowBgColor;
    const RowColor &fg = st.selected ? m_options.fnGetRowSelectedTextColor : m_options.fnGetRowTextColor;
    if (bg)
        st.background = bg(index);
    if (fg)
        st.textColor = fg(index);
    return st;
}

// The raw JSON value, whatever cell() would show for it. A column without a field, a serial one
// for example, gives null.
const Row &JsonListDataGridSource::cellValue(int gridRow, int column) const
{
    if (column < 0 || column >= int(m_layouts.size()))
        return nullRow();
    const ColumnLayout &s = m_layouts[size_t(column)];
    if (!s.hasField)
        return nullRow();
    return rowValue(rowAt(gridRow), s.cellKey);
}

// Works out all a view needs to draw one cell. Colours are settled before the kind, so image and
// check cells in a numeric column can carry them too.
GridCell JsonListDataGridSource::cell(int gridRow, int column) const
{
    GridCell c;
    const int index = rowIndexAt(gridRow);
    if (index < 0 || column < 0 || column >= int(m_layouts.size()))
        return c;
    const ColumnLayout &s = m_layouts[size_t(column)];
    c.alignment = s.alignment;
    c.custom = s.cellWidget;
    const Row &value = s.hasField ? rowValue((*m_rows)[size_t(index)], s.cellKey) : nullRow();
    c.textColor = s.textColor;
    // Both must hold: a numeric column and a real JSON number. A text "5" gets no sign colour, and
    // a zero keeps the column's textColor.
    if (s.numeric && value.is_number()) {
        const double d = value.get<double>();
        if (d > 0) {
            if (s.gt0Text)
                c.textColor = s.gt0Text;
            c.background = s.gt0Bg;
        } else if (d < 0) {
            if (s.lt0Text)
                c.textColor = s.lt0Text;
            c.background = s.lt0Bg;
        }
    }
    // Tested before the type, so a serial column shows its number whatever cellType says. The
    // number follows the list index: the fifth row of the list shows 5 wherever a local sort puts
    // it.
    if (s.isSn) {
        c.kind = GridCell::Kind::Serial;
        c.text = QString::number(index + 1);
    } else if (s.type == ColumnLayout::Type::Image) {
        c.kind = GridCell::Kind::Image;
        c.text = value.is_string() ? QString::fromStdString(value.get_ref<const std::string &>()) : QString();
    } else if (s.type == ColumnLayout::Type::Check) {
        c.kind = GridCell::Kind::Check;
        // Only the number 1 or the flag true is a tick; 2 or a text "1" is not.
        c.checked = equalsNumber(value, 1) || (value.is_boolean() && value.get<bool>());
    } else if (!s.hasField || (!s.showZero && (value.is_null() || equalsNumber(value, 0)))) {
        // Null and zero are left blank unless the column sets show_zero. A text "0" is no number
        // and is shown.
        c.kind = GridCell::Kind::Empty;
    } else {
        c.kind = GridCell::Kind::Text;
        c.text = valueText(value);
    }
    return c;
}

// Gives the value behind the cell without the blanks of cell(): a real 0.0 comes out as "0.0" here
// even where the grid shows nothing.
QString JsonListDataGridSource::cellText(int gridRow, int column) const
{
    const int index = rowIndexAt(gridRow);
    if (index < 0 || column < 0 || column >= int(m_layouts.size()))
        return {};
    const ColumnLayout &s = m_layouts[size_t(column)];
    if (s.isSn)
        return QString::number(index + 1);
    if (!s.hasField || s.cellKey.empty())
        return {};
    return valueText(rowValue((*m_rows)[size_t(index)], s.cellKey));
}

QString JsonListDataGridSource::columnName(int column) const
{
    return column >= 0 && column < int(m_layouts.size()) ? m_layouts[size_t(column)].name : QString();
}

// The first match wins, so "#" finds the first of the columns without a field.
int JsonListDataGridSource::columnIndexOf(const QString &name) const
{
    for (int i = 0; i < int(m_layouts.size()); ++i)
        if (m_layouts[size_t(i)].name == name)
            return i;
    return -1;
}

bool JsonListDataGridSource::hasCellWidget(int column) const
{
    return column >= 0 && column < int(m_layouts.size()) && m_layouts[size_t(column)].cellWidget;
}

bool JsonListDataGridSource::hasTitleWidget(int column) const
{
    return column >= 0 && column < int(m_layouts.size()) && m_layouts[size_t(column)].titleWidget;
}

QString JsonListDataGridSource::valueText(const Row &value)
{
    switch (value.type()) {
    case Row::value_t::string:
        return QString::fromStdString(value.get_ref<const std::string &>());
    case Row::value_t::number_float: {
        // A real keeps its decimal point (120.0), as the server's number reads.
        const double d = value.get<double>();
        // Number formatting is kept away from these, as the decimal point added below would spoil
        // them.
        if (!std::isfinite(d))
            return std::isnan(d) ? QStringLiteral("NaN") : d < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
        // The fewest digits that read back as the same double: 120.0 comes out as "120" and gets
        // ".0" added, 0.1 stays as it is, and so does a text with an exponent.
        QString t = QString::number(d, 'g', QLocale::FloatingPointShortest);
        if (!t.contains(QLatin1Char('.')) && !t.contains(QLatin1Char('e')))
            t += QStringLiteral(".0");
        return t;
    }
    default:
        return jsonText(value);
    }
}

// ---------------------------------------------------------------- sorting

void JsonListDataGridSource::setSortedColumns(const Row &list)
{
    // Reads entries such as field "qty" with order -1. Only the number -1 means descending, and
    // anything but an array clears the sort. The choice is just recorded: rows move when the order
    // is next built.
    GridSortColumns cols;
    if (list.is_array()) {
        for (const Row &e : list) {
            GridSortColumn c;
            c.name = rowText(e, "field");
            c.descending = equalsNumber(rowValue(e, "order"), -1);
            cols.append(c);
        }
    }
    m_sorted = std::move(cols);
}

void JsonListDataGridSource::setSortedColumns(GridSortColumns columns) { m_sorted = std::move(columns); }

// A sort asked for from the grid. With a remote sort the page is told and the rows stay until it
// brings new ones; otherwise they are reordered here as a layout change, so views keep selection
// and current cell.
void JsonListDataGridSource::requestSort(const GridSortColumns &columns)
{
    m_sorted = columns;
    Q_EMIT sortedColumnsChanged();
    if (sortsRemotely()) {
        const GridSortColumns copy = m_sorted; // the page may replace this source while handling it
        Q_EMIT sortRequested(copy);
        m_options.fnOnSort(copy);
        return;
    }
    // Comes before the persistent indexes are read, because views may create some of their own in
    // answer to this signal.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Whatever a view keeps by index (cell views, the current cell) moves with its row.
    const QModelIndexList before = persistentIndexList();
    // Grid rows lose their meaning in the sort, so each index is remembered by its list row, which
    // does not move.
    std::vector<int> rowIndexes;
    rowIndexes.reserve(size_t(before.size()));
    for (const QModelIndex &i : before)
        rowIndexes.push_back(rowIndexAt(i.row()));
    // Starting from the list's order keeps ties from inheriting the previous sort, and lets an
    // empty column list restore the original order.
    std::iota(m_order.begin(), m_order.end(), 0);
    sortLocally();
    // Must precede the gridRowOf calls below, which would otherwise answer with places from the
    // old order.
    m_gridRowOfValid = false;
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype k = 0; k < before.size(); ++k) {
        const int g = gridRowOf(rowIndexes[size_t(k)]);
        after.append(g < 0 ? QModelIndex() : index(g, before[k].column()));
    }
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    Q_EMIT redrawRequested();
}

// The entry Qt's views use. A column out of range, such as -1, clears the sort.
void JsonListDataGridSource::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= int(m_layouts.size())) {
        requestSort({});
        return;
    }
    requestSort({{columnName(column), order == Qt::DescendingOrder}});
}

// Expects m_order in list order, because the stable sort leaves ties as it finds them. All keys
// are made anew.
void JsonListDataGridSource::sortLocally()
{
    // Dropped before the early return, so keys of an earlier sort cannot pass for current ones
    // when a page is appended.
    m_sortKeys.reset();
    if (m_sorted.isEmpty() || m_order.empty())
        return;
    auto keys = std::make_shared<SortKeys>();
    // Digits in texts compare as characters: "10" comes before "9".
    keys->collator.setNumericMode(false);
    for (const GridSortColumn &sc : m_sorted) {
        const int col = columnIndexOf(sc.name);
        SortKeys::Column k;
        k.descending = sc.descending;
        // A name that matches no column is used as a row key itself, so rows can be sorted by a
        // field the grid does not show.
        k.key = col >= 0 ? m_layouts[size_t(col)].cellKey : sc.name.toStdString();
        k.hasKey = col < 0 || m_layouts[size_t(col)].hasField;
        keys->columns.push_back(std::move(k));
    }
    keys->extend(*m_rows);
    m_sortKeys = keys;
    std::stable_sort(m_order.begin(), m_order.end(), [&keys](int a, int b) { return keys->before(a, b); });
}

// Needs keys for exactly the first `from` rows and an m_order sorted by them. With 1, 3, 5 shown
// and 2, 4, 4 appended, it inserts one row at grid row 1 and then two at rows 3 and 4, giving 1,
// 2, 3, 4, 4, 5.
void JsonListDataGridSource::mergeAppended(int from)
{
    SortKeys &keys = *m_sortKeys;
    keys.extend(*m_rows);
    std::vector<int> added(size_t(int(m_rows->size()) - from));
    std::iota(added.begin(), added.end(), from);
    std::stable_sort(added.begin(), added.end(), [&keys](int a, int b) { return keys.before(a, b); });
    // Every row shown keeps its place relative to the others; each new row goes where a full
    // stable sort would put it (after the shown rows it ties with, as they come first in the
    // list). Runs of new rows that land together are inserted at once.
    size_t next = 0;
    int gridRow = 0;
    while (next < added.size()) {
        // The new rows are sorted, so each search can start where the last run ended.
        gridRow = int(std::upper_bound(m_order.begin() + gridRow, m_order.end(), added[next],
                                       [&keys](int row, int shown) { return keys.before(row, shown); })
                      - m_order.begin());
        // The following new rows join the run while they still come before the same shown row.
        size_t end = next + 1;
        // Once the run stands at the end of the grid, all remaining new rows join it; that test
        // also keeps m_order from being read past its end.
        while (end < added.size() && (gridRow >= int(m_order.size()) || keys.before(added[end], m_order[size_t(gridRow)])))
            ++end;
        beginInsertRows({}, gridRow, gridRow + int(end - next) - 1);
        m_order.insert(m_order.begin() + gridRow, added.begin() + std::ptrdiff_t(next), added.begin() + std::ptrdiff_t(end));
        // Cleared before endInsertRows, since a view answering that signal may already ask
        // gridRowOf.
        m_gridRowOfValid = false;
        endInsertRows();
        gridRow += int(end - next);
        next = end;
    }
    m_sumCache.clear();
}

// ---------------------------------------------------------------- summary

QString JsonListDataGridSource::summaryText(const GridSummaryColumn &summary) const
{
    // Three sources in turn: the fixed label, the totals handed in, then the rows themselves. The
    // handed-in map is read by the summary's own name, the rows by its column name.
    if (summary.name == QString::fromUtf8(kTotalLabelName))
        return QStringLiteral("合计");
    if (m_options.summaryDatas) {
        const Row &v = rowValue(*m_options.summaryDatas, summary.name.toStdString());
        return jsonText(Util::numValue(v));
    }
    auto it = m_sumCache.find(summary.columnName);
    if (it != m_sumCache.end())
        return it->second;
    Decimal sum;
    const int col = columnIndexOf(summary.columnName);
    if (col >= 0 && m_layouts[size_t(col)].hasField) {
        const std::string &key = m_layouts[size_t(col)].cellKey;
        // Runs over the rows the grid knows; one the page has cut from the list meanwhile is read
        // as null.
        for (int g = 0; g < int(m_order.size()); ++g)
            sum += Decimal::fromRow(rowValue(rowAt(g), key));
    }
    // Kept until the rows or the columns change, so repainting does not add up the list again.
    return m_sumCache[summary.columnName] = sum.toString();
}

// ---------------------------------------------------------------- gestures

void JsonListDataGridSource::tap(int gridRow, int column) const
{
    // The callback gets the row itself, its column map and the list index. Outside the rows and
    // columns nothing is called.
    const int index = rowIndexAt(gridRow);
    if (m_options.fnTap && index >= 0 && column >= 0 && column < int(m_columns.size()))
        m_options.fnTap((*m_rows)[size_t(index)], m_columns[size_t(column)], index, column);
}

void JsonListDataGridSource::doubleTap(int gridRow, int column) const
{
    const int index = rowIndexAt(gridRow);
    if (m_options.fnDoubleTap && index >= 0 && column >= 0 && column < int(m_columns.size()))
        m_options.fnDoubleTap((*m_rows)[size_t(index)], m_columns[size_t(column)], index, column);
}

void JsonListDataGridSource::longPress(int gridRow, int column) const
{
    const int index = rowIndexAt(gridRow);
    if (m_options.fnLongPress && index >= 0 && column >= 0 && column < int(m_columns.size()))
        m_options.fnLongPress((*m_rows)[size_t(index)], m_columns[size_t(column)], index, column);
}

// ---------------------------------------------------------------- model

int JsonListDataGridSource::rowCount(const QModelIndex &parent) const
{
    // A table has no children, so a valid parent has no rows. The count is that of m_order, the
    // rows announced so far, and not that of the list.
    return parent.isValid() ? 0 : int(m_order.size());
}

int JsonListDataGridSource::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_layouts.size());
}

QVariant JsonListDataGridSource::data(const QModelIndex &idx, int role) const
{
    if (!idx.isValid())
        return {};
    const int r = idx.row(), c = idx.column();
    switch (role) {
    case Qt::DisplayRole: {
        const GridCell cl = cell(r, c);
        // Image and check cells give an empty text here, so a plain view does not print an image's
        // source beside it.
        return cl.kind == GridCell::Kind::Text || cl.kind == GridCell::Kind::Serial ? QVariant(cl.text) : QVariant(QString());
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(getColumnAlignment(c));
    case Qt::ForegroundRole: {
        const GridCell cl = cell(r, c);
        // The cell's own colour goes before the row's, here and for the background below.
        const std::optional<QColor> color = cl.textColor ? cl.textColor : rowStyle(r).textColor;
        return color ? QVariant(*color) : QVariant();
    }
    case Qt::BackgroundRole: {
        const GridCell cl = cell(r, c);
        const std::optional<QColor> color = cl.background ? cl.background : rowStyle(r).background;
        return color ? QVariant(*color) : QVariant();
    }
    case Qt::CheckStateRole: {
        const GridCell cl = cell(r, c);
        if (cl.kind != GridCell::Kind::Check)
            return {};
        return cl.checked ? Qt::Checked : Qt::Unchecked;
    }
    // Lets a view get from a grid row to the row in the page's list.
    case RowIndexRole:
        return rowIndexAt(r);
    case ValueRole:
        return jsonToVariant(cellValue(r, c));
    default:
        return {};
    }
}

QVariant JsonListDataGridSource::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only the horizontal header has content; row numbers come from a serial column instead.
    if (orientation != Qt::Horizontal || section < 0 || section >= int(m_layouts.size()))
        return {};
    if (role == Qt::DisplayRole)
        return m_layouts[size_t(section)].title;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_layouts[size_t(section)].alignment);
    return {};
}
