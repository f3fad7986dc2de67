/*
 * Turns the goods lines of a bill into rows and column descriptions for two grids, and writes the
 * deletion of a row back into the store. The vSize functions give one row per colour and size with
 * a quantity; the hSize functions first gather a line's sizes per colour in detailHSizeDatas and
 * then spread them over numbered size fields. Rows and columns meet only through field names, so a
 * field renamed on one side has to be renamed on the other. Only VSizeRowsTracker carries state
 * between calls: it remembers what it last described, so its patches have to be applied in order,
 * to the same list.
 */
#include "mixins/bill_goods_grid.h"

#include "datasource/json_list_data_grid_source.h"
#include "utils/http/app_error.h"

#include <cstdlib>

namespace BillGoodsGrid {

namespace {

// Sorting is off for the columns because the rows are tied to their position: `-sn-` counts it,
// filler rows stand last and VSizeRowsTracker patches by index.
Row column(const char *field, const QString &title)
{
    Row c = Row::object();
    c["field"] = field;
    c["title"] = toStd(title);
    c["allowSorting"] = false;
    return c;
}

Row fixed(Row c, double width, const char *alignment = nullptr)
{
    c["fixedWidth"] = width;
    if (alignment)
        c["alignment"] = alignment;
    return c;
}

// The columns both grids open with: number, picture, code, name, colour.
void leadingColumns(Rows &cols)
{
    Row sn = Row::object();
    sn["field"] = "-sn-";
    sn["isSn"] = true;
    sn["title"] = "";
    sn["allowSorting"] = false;
    cols.push_back(std::move(sn));
    Row pic = column("avatar_url", QStringLiteral("图片"));
    pic["cellType"] = "image";
    cols.push_back(std::move(pic));
    Row code = column("goods_code", QStringLiteral("货号"));
    code["minimumWidth"] = 120;
    cols.push_back(std::move(code));
    Row name = column("goods_name", QStringLiteral("名称"));
    name["minimumWidth"] = 120;
    name["cwmode"] = "lastColumnFill";
    cols.push_back(std::move(name));
    cols.push_back(fixed(column("color_name", QStringLiteral("颜色")), 76));
}

void trailingColumns(Rows &cols, const GoodsGridSettings &s)
{
    if (s.showDeliveryDateColumn)
        cols.push_back(fixed(column("delivery_date", QStringLiteral("交货日期")), 120));
    // The last column takes the width left over.
    Row remark = column("remark", QStringLiteral("备注"));
    remark["minimumWidth"] = 120;
    remark["cellWidget"] = s.editable;
    cols.push_back(std::move(remark));
    if (s.editable) {
        Row actions = fixed(column(kActionsField, QStringLiteral("操作")), 60, "center");
        actions["isActions"] = true;
        cols.push_back(std::move(actions));
    }
}

// What both grids carry of the goods line.
Row lineRow(const Row &line, int sn, const Decimal &price, const Decimal &unitPrice)
{
    Row r = Row::object();
    r["-sn-"] = sn;
    r["avatar_url"] = rowValue(line, "avatar_url");
    r["goods_id"] = rowValue(line, "id");
    r["goods_code"] = rowValue(line, "code");
    r["goods_name"] = rowValue(line, "name");
    r["price"] = numberRow(price);
    r["unit_price"] = numberRow(unitPrice);
    r["discount"] = toStd(discountText(price, unitPrice));
    return r;
}

// A missing key or a value that is no array reads as an empty array, so callers can loop without a
// check. The reference points into `row` or to the shared empty array, so `row` has to outlive its
// use.
const Row &arrayAt(const Row &row, std::string_view key)
{
    static const Row empty = Row::array();
    const Row &v = rowValue(row, key);
    return v.is_array() ? v : empty;
}

QString mismatchText(const Row &line)
{
    return rowText(line, "code") + QStringLiteral("的尺码和单据尺码数据不一致，请检查数据");
}

} // namespace

QString discountText(const Decimal &price, const Decimal &unitPrice)
{
    if (unitPrice.isZero())
        return QString();
    // 50 against a tag price of 80 is 0.625 and gives "0.62". The zero test above has to come
    // before this division.
    return price.divide(unitPrice, 2).toStringAsFixed(2);
}

bool isFiller(const Row &gridRow)
{
    return rowIsTrue(gridRow, kFillerKey);
}

QString rowKey(const Row &gridRow)
{
    const QString goodsId = rowText(gridRow, "goods_id");
    if (goodsId.isEmpty())
        return {};
    // The separator keeps the parts apart: without it goods 1 with colour 23 and goods 12 with
    // colour 3 would both read "123". A row with the sizes as columns has no `size_id`, so its key
    // ends in the separator.
    return goodsId + QLatin1Char('\x1f') + rowText(gridRow, "color_id") + QLatin1Char('\x1f') + rowText(gridRow, "size_id");
}

namespace {

// A line's price as an integer mantissa and a count of decimals, so that the amount of each of its
// rows is one exact integer product (a bill of thousands of rows rebuilds at every scan).
struct ScaledPrice {
    // The price times `unit`: 12.5 has one decimal, so `unit` is 10 and the mantissa 125.
    qint64 mantissa = 0;
    qint64 unit = 1; // 10^decimals
    bool exact = false;
    Decimal value;

    explicit ScaledPrice(const Decimal &price) : value(price)
    {
        // With more than 6 decimals `exact` stays false, and times() goes through Decimal instead.
        if (price.scale() > 6)
            return;
        for (int i = 0; i < price.scale(); ++i)
            unit *= 10;
        bool ok = false;
        mantissa = (price * Decimal(unit)).toString().toLongLong(&ok);
        // A mantissa below 2^40 times a quantity below 2^20, the bound tested in times(), stays
        // below 2^60 and so fits a qint64. Raising either limit needs the other lowered to match.
        exact = ok && std::abs(mantissa) < (qint64(1) << 40);
    }
    Row times(qint64 quantity) const
    {
        if (!exact || std::abs(quantity) >= (qint64(1) << 20))
            return numberRow(value * Decimal(quantity));
        const qint64 product = mantissa * quantity;
        // A whole amount is stored as an integer, another one as a double: at 12.5 a quantity of 4
        // gives 500 / 10 = 50, a quantity of 3 gives 375 / 10 = 37.5.
        if (product % unit == 0)
            return product / unit;
        return double(product) / double(unit);
    }
};

} // namespace

// An entry that is no goods line gives no rows. The whole grid and the tracker's patches both go
// through here, so a row looks the same whichever of them built it.
Rows vSizeLineRows(const GoodsLines &lines, int index, int firstSn)
{
    Rows rows;
    const Row &line = lines.entryAt(index);
    if (!GoodsLines::isLine(line))
        return rows;
    int sn = firstSn;
    const Decimal price = rowDecimal(line, "price");
    const Decimal unitPrice = rowDecimal(line, "unit_price");
    const ScaledPrice scaledPrice(price), scaledUnitPrice(unitPrice);
    // What every row of the line carries, built once for the line.
    Row base = lineRow(line, 0, price, unitPrice);
    // Each row starts as a copy of `base`, whose number 0 is a placeholder replaced in the loop.
    // Values that differ by colour or size must be set on the copy.
    base["remark"] = toStd(lines.remark(lines.idAt(index)));
    base["delivery_date"] = rowValue(line, "delivery_date");
    for (const Row &cs : line["detail"]) {
        const Row &q = rowValue(cs, "quantity");
        qint64 whole = 0;
        // Integer quantities, the quick case, avoid Decimal for the amounts; others, such as
        // fractions, are read as Decimal and multiplied there.
        bool isWhole = q.is_number_integer();
        if (isWhole)
            whole = q.get<qint64>();
        const Decimal quantity = isWhole ? Decimal(whole) : rowDecimal(cs, "quantity");
        if (isWhole ? whole == 0 : quantity.isZero())
            continue;
        Row r = base;
        // Counted up only after the test for zero, so skipped quantities leave no hole in the
        // numbering.
        r["-sn-"] = sn++;
        for (const char *key : {"color_id", "color_name", "size_id", "size_name"})
            r[key] = rowValue(cs, key);
        r["quantity"] = q;
        r["amount"] = isWhole ? scaledPrice.times(whole) : numberRow(quantity * price);
        r["unit_amount"] = isWhole ? scaledUnitPrice.times(whole) : numberRow(quantity * unitPrice);
        rows.push_back(std::move(r));
    }
    return rows;
}

// 3 content rows are followed by 17 fillers numbered 4 to 20; with 20 or more, or when not
// editing, there are none.
Rows fillerRows(int contentRows, const GoodsGridSettings &settings)
{
    Rows rows;
    if (!settings.editable)
        return rows;
    for (int n = contentRows + 1; n <= kEditingRows; ++n) {
        Row filler = Row::object();
        filler["-sn-"] = n;
        filler[kFillerKey] = true;
        rows.push_back(std::move(filler));
    }
    return rows;
}

Rows vSizeGridRows(const GoodsLines &lines, const GoodsGridSettings &settings)
{
    Rows rows;
    // The number passed on is worked out once per line, before its rows are appended, so each line
    // continues where the last one ended.
    for (int i = 0; i < lines.size(); ++i)
        for (Row &r : vSizeLineRows(lines, i, int(rows.size()) + 1))
            rows.push_back(std::move(r));
    for (Row &r : fillerRows(int(rows.size()), settings))
        rows.push_back(std::move(r));
    return rows;
}

VSizeRowsTracker::Patch VSizeRowsTracker::update(const GoodsLines &lines, const GoodsGridSettings &settings)
{
    // Compared before the new settings are stored below. A difference discards the remembered
    // lines, since the fillers depend on the settings.
    if (!(m_settings == settings))
        m_valid = false;
    m_settings = settings;
    Patch patch;
    // In a whole patch `from` and `removed` are both 0, because the old rows count as none. The
    // receiver has to replace its list on this flag; splicing the patch in would leave the old
    // rows behind.
    patch.whole = !m_valid;
    std::vector<Segment> now;
    now.reserve(size_t(lines.size()));
    // The row count of -1 is a placeholder. The head, the rebuilt middle and the tail below
    // together fill it in for every line.
    for (int i = 0; i < lines.size(); ++i)
        now.push_back(Segment{lines.idAt(i), lines.entryRevision(i), -1});
    // The lines alike at both ends keep their rows; the ones between are built again.
    const std::vector<Segment> old = m_valid ? m_segments : std::vector<Segment>();
    // The row counts are left out on purpose: those in `now` are still -1, so Segment's own ==
    // would never find two lines alike.
    auto same = [](const Segment &a, const Segment &b) { return a.id == b.id && a.revision == b.revision; };
    size_t head = 0;
    while (head < old.size() && head < now.size() && same(old[head], now[head]))
        ++head;
    size_t tail = 0;
    // The head is taken off both lengths so that no line is counted at both ends. With nothing
    // changed the head covers all lines and the tail stays 0.
    while (tail < old.size() - head && tail < now.size() - head
           && same(old[old.size() - 1 - tail], now[now.size() - 1 - tail]))
        ++tail;
    int oldContent = 0;
    for (size_t i = 0; i < head; ++i) {
        now[i].rows = old[i].rows;
        patch.from += old[i].rows;
    }
    for (const Segment &s : old)
        oldContent += s.rows;
    int removedContent = 0;
    for (size_t i = head; i < old.size() - tail; ++i)
        removedContent += old[i].rows;
    for (size_t i = head; i < now.size() - tail; ++i) {
        // Suppose lines of 3, 2 and 4 rows, without fillers, and the second shrinks to 1 row:
        // `from` is 3, `removed` 2, and one row numbered 4 is inserted. The last line's rows move
        // up by one.
        Rows rows = vSizeLineRows(lines, int(i), patch.from + int(patch.inserted.size()) + 1);
        now[i].rows = int(rows.size());
        for (Row &r : rows)
            patch.inserted.push_back(std::move(r));
    }
    for (size_t i = 0; i < tail; ++i)
        now[now.size() - 1 - i].rows = old[old.size() - 1 - i].rows;
    const int newContent = oldContent - removedContent + int(patch.inserted.size());
    patch.removed = removedContent;
    const int oldCount = m_valid ? m_rowCount : 0;
    const Rows fillers = fillerRows(newContent, settings);
    // True if fillers stood there before or are needed now. The same change while editing starts
    // from 9 rows and 11 fillers: `removed` becomes 20 - 3 = 17, and 1 + 4 + 12 rows are inserted,
    // which keeps the list at 20.
    if (oldCount > oldContent || !fillers.empty()) {
        // Filler rows are few and only there while the rows are few: the change reaches the end.
        patch.removed = oldCount - patch.from;
        int sn = patch.from + int(patch.inserted.size()) + 1;
        // The unchanged lines at the end are built again here, as the patch now removes their rows
        // too.
        for (size_t i = now.size() - tail; i < now.size(); ++i)
            for (Row &r : vSizeLineRows(lines, int(i), sn)) {
                patch.inserted.push_back(std::move(r));
                ++sn;
            }
        for (const Row &r : fillers)
            patch.inserted.push_back(r);
    }
    // Has to match the list as it stands once the patch is applied, since the next update measures
    // `from` and `removed` against it.
    m_segments = std::move(now);
    m_rowCount = newContent + int(fillers.size());
    m_valid = true;
    return patch;
}

void VSizeRowsTracker::reset()
{
    // The old segments stay in memory but are ignored until update() replaces them.
    m_valid = false;
}

// For the rows behind a patch that inserts more or fewer rows than it removes, as these still
// carry their old numbers. A negative `from` counts as 0, and one past the end changes nothing.
void renumber(Rows &rows, int from)
{
    for (size_t i = size_t(std::max(0, from)); i < rows.size(); ++i)
        rows[i]["-sn-"] = int(i) + 1;
}

Rows vSizeGridColumns(const GoodsGridSettings &s)
{
    Rows cols;
    leadingColumns(cols);
    cols.push_back(fixed(column("size_id", QStringLiteral("尺码")), 60, "center"));
    cols.push_back(fixed(column("quantity", QStringLiteral("数量")), 60, "centerRight"));
    // Left out with useUnitPrice, whose own branch below already adds a `unit_price` column; the
    // field would otherwise appear twice.
    if (s.showRetailPriceColumns && !s.useUnitPrice) {
        cols.push_back(fixed(column("unit_price", QStringLiteral("零售价")), 76, "centerRight"));
        cols.push_back(fixed(column("discount", QStringLiteral("折扣")), 60, "centerRight"));
    }
    if (s.useUnitPrice) {
        cols.push_back(fixed(column("unit_price", QStringLiteral("吊牌价")), 76, "centerRight"));
        cols.push_back(fixed(column("unit_amount", QStringLiteral("吊牌额")), 100, "centerRight"));
    } else {
        cols.push_back(fixed(column("price", s.priceTitle), 76, "centerRight"));
        cols.push_back(fixed(column("amount", QStringLiteral("小计")), 100, "centerRight"));
    }
    trailingColumns(cols, s);
    return cols;
}

QString sizeField(int position)
{
    return QStringLiteral("-size-%1-").arg(position);
}

// The order is that of the bill's size groups, not of its lines. hSizeGridColumns relies on it,
// because the last group titles the columns.
Rows validSizes(const GoodsLines &lines)
{
    Rows groups;
    for (const Row &group : lines.sizes()) {
        const QString groupId = jsonText(rowValue(group, "id"));
        bool used = false;
        for (int i = 0; i < lines.size() && !used; ++i) {
            const Row &line = lines.entryAt(i);
            if (jsonText(rowValue(line, "size_group_id")) != groupId)
                continue;
            // A line whose quantities are all zero does not make its group count as used.
            for (const Row &cs : arrayAt(line, "detail"))
                if (!rowDecimal(cs, "quantity").isZero()) {
                    used = true;
                    break;
                }
        }
        if (used)
            groups.push_back(group);
    }
    return groups;
}

Rows labelledSizes(const GoodsLines &lines)
{
    Rows groups = validSizes(lines);
    if (!groups.empty())
        return groups;
    // Lines with quantities but no size group of the bill's to title the columns: the grid would
    // have no size columns at all and show nothing of them.
    for (int i = 0; i < lines.size(); ++i) {
        const Row &line = lines.entryAt(i);
        for (const Row &cs : arrayAt(line, "detail"))
            if (!rowDecimal(cs, "quantity").isZero())
                throw AppError::text(mismatchText(line));
    }
    // Reached when no line holds a quantity. hSizeGridColumns answers the empty list with no
    // columns at all.
    return groups;
}

Rows detailHSizeDatas(const GoodsLines &lines)
{
    const int sizeCount = lines.sizeCount();
    Rows out;
    for (int i = 0; i < lines.size(); ++i) {
        const Row &line = lines.entryAt(i);
        if (!GoodsLines::isLine(line))
            continue;
        struct Colour {
            Row id, name;
            std::vector<qint64> quantities;
        };
        std::vector<Colour> colours;
        for (const Row &cs : line["detail"]) {
            // Zero quantities are dropped before the position is checked, so a size outside the
            // bill's columns raises the mismatch only when it has a quantity.
            const qint64 quantity = rowInt(cs, "quantity");
            if (quantity == 0)
                continue;
            const qint64 position = rowInt(cs, "size_ordidx", 0);
            // Positions count from 1 to `sizeCount`. The check guards the indexing with `position
            // - 1` further down.
            if (!rowHas(cs, "size_ordidx") || position < 1 || position > sizeCount)
                throw AppError::text(mismatchText(line));
            const QString colorId = jsonText(rowValue(cs, "color_id"));
            // Colours are matched by the text of their id and keep the order in which they first
            // appear in the line.
            auto it = std::find_if(colours.begin(), colours.end(),
                                   [&](const Colour &c) { return jsonText(c.id) == colorId; });
            if (it == colours.end()) {
                colours.push_back({rowValue(cs, "color_id"), rowValue(cs, "color_name"), std::vector<qint64>(size_t(sizeCount), 0)});
                // push_back may move the elements, so the iterator from the search can no longer
                // be used.
                it = colours.end() - 1;
            }
            // Quantities of 3 and 4 for the same colour at position 2 add up to 7 in slot 1.
            it->quantities[size_t(position - 1)] += quantity;
        }
        const Decimal price = rowDecimal(line, "price");
        const Decimal unitPrice = rowDecimal(line, "unit_price");
        const QString goodsId = GoodsLines::trimmedId(rowValue(line, "id"));
        for (const Colour &c : colours) {
            Row e = Row::object();
            for (const char *key : {"avatar_url", "id", "code", "name", "size_group_id", "delivery_date"})
                e[key] = toStd(rowText(line, key));
            e["remark"] = toStd(lines.remark(goodsId));
            e["price"] = numberRow(price);
            e["unit_price"] = numberRow(unitPrice);
            e["color_id"] = c.id;
            e["color_name"] = c.name;
            // A colour whose quantities cancel out, such as 2 and -2, still gives an entry, with a
            // total of 0.
            qint64 sum = 0;
            Row list = Row::array();
            for (qint64 q : c.quantities) {
                list.push_back(q);
                sum += q;
            }
            e["size_quantity_list"] = std::move(list);
            e["quantity"] = sum;
            // Multiplied as Decimal and turned into a double only at the end: 7 pieces at 12.5
            // give 87.5.
            e["amount"] = (Decimal(sum) * price).toDouble();
            e["unit_amount"] = (Decimal(sum) * unitPrice).toDouble();
            out.push_back(std::move(e));
        }
    }
    return out;
}

Rows hSizeGridRows(const GoodsLines &lines, const GoodsGridSettings &settings)
{
    Rows rows;
    int sn = 1;
    const int sizeCount = lines.sizeCount();
    // A size mismatch raised in detailHSizeDatas passes through here, so the caller gets either
    // all rows or the error.
    for (const Row &c : detailHSizeDatas(lines)) {
        Row r = lineRow(c, sn++, rowDecimal(c, "price"), rowDecimal(c, "unit_price"));
        r["goods_id"] = c["id"];
        r["goods_code"] = c["code"];
        r["goods_name"] = c["name"];
        // detailHSizeDatas writes each of these keys into its entries; a key added here has to be
        // written there too.
        for (const char *key : {"size_group_id", "color_id", "color_name", "quantity", "amount", "remark",
                                "delivery_date", "unit_amount"})
            r[key] = c[key];
        const Row &list = c["size_quantity_list"];
        for (int n = 1; n <= std::min(sizeCount, int(list.size())); ++n)
            r[toStd(sizeField(n))] = list[size_t(n - 1)];
        rows.push_back(std::move(r));
    }
    for (Row &r : fillerRows(int(rows.size()), settings))
        rows.push_back(std::move(r));
    return rows;
}

namespace {

// Groups may differ in length: past the end of a shorter one the title is empty. `position` starts
// at 1.
QString groupSizeAt(const Row &group, int position)
{
    const Row &sizes = arrayAt(group, "sizes");
    return position <= int(sizes.size()) ? jsonText(sizes[size_t(position - 1)]) : QString();
}

// A single group keeps its real size names even with foldSizes on, since one set of titles fits
// all the columns.
bool folded(const GoodsGridSettings &s, const Rows &groups)
{
    return s.foldSizes && groups.size() >= 2;
}

} // namespace

// Unless folded, the last group titles the columns and the groups before it become the rows of
// hSizeGridStackedHeaderRows. With three groups, the third is the title row and the first two are
// stacked above it.
Rows hSizeGridColumns(int sizeCount, const GoodsGridSettings &s, const Rows &groups)
{
    Rows cols;
    if (groups.empty())
        return cols;
    leadingColumns(cols);
    for (int n = 1; n <= sizeCount; ++n) {
        const QString title = folded(s, groups) ? QStringLiteral("尺码%1").arg(n) : groupSizeAt(groups.back(), n);
        cols.push_back(fixed(column(sizeField(n).toLatin1().constData(), title), 60, "center"));
    }
    cols.push_back(fixed(column("quantity", QStringLiteral("总数")), 60, "centerRight"));
    if (s.showRetailPriceColumns) {
        cols.push_back(fixed(column("unit_price", QStringLiteral("零售价")), 76, "centerRight"));
        cols.push_back(fixed(column("discount", QStringLiteral("折扣")), 60, "centerRight"));
    }
    cols.push_back(fixed(column("price", s.priceTitle), 76, "centerRight"));
    cols.push_back(fixed(column("amount", QStringLiteral("小计")), 100, "centerRight"));
    trailingColumns(cols, s);
    return cols;
}

Row hSizeGridStackedHeaderRows(int sizeCount, const GoodsGridSettings &s, const Rows &groups)
{
    Row out = Row::array();
    if (s.foldSizes || groups.size() < 2)
        return out;
    for (size_t g = 0; g + 1 < groups.size(); ++g) {
        Row cells = Row::array();
        for (int n = 1; n <= sizeCount; ++n) {
            Row cell = Row::object();
            cell["columns"] = Row::array({toStd(sizeField(n))});
            cell["text"] = toStd(groupSizeAt(groups[g], n));
            cells.push_back(std::move(cell));
        }
        out.push_back(std::move(cells));
    }
    return out;
}

// Stacked rows plus the title row: three groups give 2 + 1 = 3. One group, no group or folded
// sizes give 1. This has to agree with hSizeGridStackedHeaderRows, or taps are taken for the wrong
// row.
int hSizeHeaderRowCount(const GoodsGridSettings &s, const Rows &groups)
{
    return s.foldSizes ? 1 : std::max<int>(1, int(groups.size()));
}

bool deleteSizeRow(GoodsLines &lines, const Row &gridRow)
{
    const QString goodsId = jsonText(rowValue(gridRow, "goods_id"));
    // If the store refuses the change, the remark stays untouched and the caller learns it from
    // false. The remark is looked at only after the quantity is 0, because it depends on what is
    // left.
    if (!lines.setQuantity(goodsId, jsonText(rowValue(gridRow, "color_id")), jsonText(rowValue(gridRow, "size_id")), 0))
        return false;
    refreshBillGoodsRemark(lines, goodsId);
    return true;
}

bool deleteColorRow(GoodsLines &lines, const Row &gridRow)
{
    const QString goodsId = jsonText(rowValue(gridRow, "goods_id"));
    if (!lines.clearColor(goodsId, jsonText(rowValue(gridRow, "color_id"))))
        return false;
    refreshBillGoodsRemark(lines, goodsId);
    return true;
}

void refreshBillGoodsRemark(GoodsLines &lines, const QString &goodsId)
{
    const Row *line = lines.entry(goodsId);
    if (!line || lines.remark(goodsId).isEmpty())
        return;
    // One quantity other than zero, in any colour or size, is enough to keep the remark.
    for (const Row &cs : arrayAt(*line, "detail"))
        if (rowInt(cs, "quantity") != 0)
            return;
    lines.setRemark(goodsId, QString());
}

// A column the row has no value for still adds its entry, so the number of texts matches the
// number of columns.
QString rowCopyText(const Row &gridRow, const Rows &columns)
{
    QStringList values;
    for (const Row &c : columns)
        values << JsonListDataGridSource::valueText(rowValue(gridRow, toStd(rowText(c, "field"))));
    return values.join(QLatin1Char(','));
}

} // namespace BillGoodsGrid
