/*
 * Turns column maps and row maps into a PlainTable: lines of text cells with alignment and
 * optional colours, plus an optional header and footer. Two of the builders share build(), which
 * reads each cell either by the column's field or by its position in an array row. The third takes
 * its texts, alignments and colours from each row and uses no column list. Cell text goes through
 * cellText and alignment through textAlign, which turns a malformed value into an AppError, so
 * building a table can throw.
 */
#include "datasource/plain_table.h"

#include "datasource/json_list_data_grid_source.h"
#include "utils/http/app_error.h"
#include "utils/theme/color_util.h"
#include "utils/text/decimal.h"
#include "utils/viewtree/view_values.h"

#include <map>

int PlainTable::columnCount() const
{
    size_t n = header ? header->size() : 0;
    // Lines may differ in length, so the widest one decides: a header of 3 with one body line of 5
    // gives 5.
    for (const Line &l : body)
        n = std::max(n, l.size());
    if (footer)
        n = std::max(n, footer->size());
    return int(n);
}

namespace PlainTableUtil {

namespace {

Qt::Alignment orDefault(const std::optional<Qt::Alignment> &a) { return a.value_or(Qt::AlignLeft); }

Qt::Alignment vcenter(Qt::Alignment h) { return h | Qt::AlignVCenter; }

// The column's alignment; a name outside the set keeps the default.
Qt::Alignment columnAlign(const Row &column)
{
    // A number, list or object stops here and never reaches textAlign, which could throw.
    const Row &v = rowValue(column, "textAlign");
    if (!v.is_null() && !v.is_string())
        return vcenter(Qt::AlignLeft);
    return vcenter(orDefault(textAlign(v)));
}

bool isSumColumn(const Row &column) { return rowText(column, "sumType") == QLatin1String("sum"); }

PlainTable build(const Rows &columns, const Rows &rows, bool withFooter, bool byPosition)
{
    PlainTable t;
    PlainTable::Line header;
    for (const Row &c : columns)
        header.push_back({rowText(c, "title"), columnAlign(c), {}, {}});
    t.header = std::move(header);
    // Keyed by column index. An entry appears only once a row has been read, so with no rows a sum
    // column falls back to its footerValue.
    std::map<size_t, Decimal> totals;
    for (const Row &r : rows) {
        PlainTable::Line line;
        for (size_t i = 0; i < columns.size(); ++i) {
            const Row &c = columns[i];
            const Row *v = &rowValue(r, rowText(c, "field").toStdString().c_str());
            static const Row none;
            // By position, the row ["x", 12.5, 3] fills columns 0, 1 and 2. A short row or one
            // that is not an array yields null, hence blank cells; the null is static because v
            // points to it.
            if (byPosition)
                v = r.is_array() && i < r.size() ? &r[i] : &none;
            line.push_back({cellText(*v), columnAlign(c), {}, {}});
            // Adds the raw value, not the cell's text.
            if (withFooter && isSumColumn(c))
                totals[i] += Decimal::fromRow(*v);
        }
        t.body.push_back(std::move(line));
    }
    if (withFooter) {
        PlainTable::Line footer;
        for (size_t i = 0; i < columns.size(); ++i) {
            const Row &c = columns[i];
            auto it = totals.find(i);
            // A total does not pass through cellText, so the blanking of zeros in the body does
            // not apply to it.
            footer.push_back({it != totals.end() ? it->second.toString() : rowText(c, "footerValue"), columnAlign(c), {}, {}});
        }
        t.footer = std::move(footer);
    }
    return t;
}

} // namespace

QString cellText(const Row &value)
{
    // Only numeric zeros are blanked; the text "0" is still shown.
    if (value.is_null() || (value.is_number() && value.get<double>() == 0))
        return {};
    return JsonListDataGridSource::valueText(value);
}

std::optional<Qt::Alignment> textAlign(const Row &value)
{
    std::optional<viewtree::TextAlign> a;
    try {
        a = viewtree::ParseWidgetHelper::parseTextAlign(value);
    } catch (const viewtree::MalformedViewTree &e) {
        throw AppError::text(e.message());
    }
    // No alignment is left to the caller: columnAlign falls back to left, arrayMapTable throws.
    if (!a)
        return std::nullopt;
    switch (*a) {
    case viewtree::TextAlign::Start:
    case viewtree::TextAlign::Left:
        return Qt::AlignLeft;
    case viewtree::TextAlign::End:
    case viewtree::TextAlign::Right:
        return Qt::AlignRight;
    case viewtree::TextAlign::Center:
        return Qt::AlignHCenter;
    case viewtree::TextAlign::Justify:
        return Qt::AlignJustify;
    }
    return std::nullopt;
}

PlainTable table(const Rows &columns, const Rows &rows, bool withFooter)
{
    PlainTable t = build(columns, rows, withFooter, false);
    t.headerShrinks = true;
    return t;
}

// Meant for reading by position: two of the columns have no field, so a lookup by field could not
// fill them.
Rows arrayTableColumns()
{
    Rows cols(3, Row::object());
    cols[0]["title"] = "收款方式";
    cols[0]["textAlign"] = "center";
    cols[0]["footerValue"] = "合计";
    cols[1]["title"] = "金额";
    cols[1]["field"] = "amount";
    cols[1]["textAlign"] = "right";
    cols[1]["sumType"] = "sum";
    cols[2]["title"] = "单数";
    cols[2]["textAlign"] = "right";
    cols[2]["sumType"] = "sum";
    return cols;
}

PlainTable arrayTable(const Rows &rows)
{
    PlainTable t = build(arrayTableColumns(), rows, true, true);
    t.bodyTappable = true;
    return t;
}

// Changes the caller's rows: an entry that is not an object becomes an empty one and yields an
// empty line, and textAligns is added or padded. Rows already handled stay changed if a later one
// throws.
PlainTable arrayMapTable(Rows &rows)
{
    PlainTable t;
    for (Row &r : rows) {
        if (!r.is_object())
            r = Row::object();
        // The keys live in one vector: adding "textAligns" moves "datas", so it comes first.
        if (!r.contains("textAligns") || !r["textAligns"].is_array())
            r["textAligns"] = Row::array();
        Row &aligns = r["textAligns"];
        const Row &datas = rowValue(r, "datas");
        const size_t n = datas.is_array() ? datas.size() : 0;
        // With three datas, ["left"] becomes ["left", "center", "center"]; surplus entries are
        // ignored. This grows only the inner array, so the datas reference stays valid, but adding
        // a key to r here could break both references.
        while (aligns.size() < n)
            aligns.push_back("center");
        const std::optional<QColor> color = ColorUtil::hexStringColor(rowText(r, "color"));
        const std::optional<QColor> bg = ColorUtil::hexStringColor(rowText(r, "bgColor"));
        PlainTable::Line line;
        for (size_t i = 0; i < n; ++i) {
            const std::optional<Qt::Alignment> a = textAlign(aligns[i]);
            if (!a)
                throw AppError::text(QStringLiteral("不是文本对齐方式: %1").arg(jsonText(aligns[i])));
            line.push_back({cellText(datas[i]), vcenter(*a), color, bg});
        }
        t.body.push_back(std::move(line));
    }
    return t;
}

} // namespace PlainTableUtil
