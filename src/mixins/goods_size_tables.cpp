/*
 * Turns flat colour-and-size rows into nested groups for the size tables, and works out those
 * tables' cell texts, totals and column widths. DetailGrouper takes one row per add(), which finds
 * or makes the row's group, colour and size and adds its numbers there; take() then moves
 * everything out as JSON. goodsVSizeDetailGroupByItem runs ready rows through a grouper, and
 * goodsFillUnfoldData fetches one goods' detail, which applyUnfoldReply groups the same way. The
 * grouper remembers its last group and colour between calls, so the rows of two replies must not
 * be mixed in one.
 */
#include "mixins/goods_size_tables.h"
#include "mixins/goods_size_grouper.h"

#include "mixins/bill_goods_grid.h"
#include "utils/http/app_error.h"
#include "utils/http/http_util.h"
#include "utils/messages/exec_future.h"
#include "utils/page_life.h"
#include "utils/text/decimal.h"

#include <algorithm>
#include <unordered_map>

namespace GoodsSizeTables {

namespace {

// Missing and null values are equal to each other and to nothing else; a text and a number
// of the same digits differ.
std::string valueKey(const Row &v)
{
    // The leading letter keeps the kinds apart: the text "5" gives "s5", the number 5 gives "v5",
    // an empty text gives "s" and only null gives the empty key.
    if (v.is_null())
        return std::string();
    if (v.is_string())
        return 's' + v.get_ref<const std::string &>();
    return 'v' + v.dump();
}

// The same equality as valueKey, without building the keys for the usual texts.
bool sameKey(const Row &a, const Row &b)
{
    if (a.is_string() && b.is_string())
        return a.get_ref<const std::string &>() == b.get_ref<const std::string &>();
    return valueKey(a) == valueKey(b);
}

std::string textOf(const Row &v)
{
    return v.is_string() ? v.get_ref<const std::string &>() : jsonText(v).toStdString();
}

// A sum kept in 64-bit integers while the values are whole and small, in exact decimals
// otherwise: the reports' quantities are whole, and the integer path is many times faster.
struct Sum {
    // Two values below 2^61 in size add up to less than 2^62, which a signed 64-bit integer holds,
    // so checking both before an addition is enough.
    static constexpr long long kLimit = 1LL << 61; // two values below it never overflow
    long long whole = 0;
    std::optional<Decimal> exact;

    void add(const Row &v)
    {
        // An unsigned value of 2^61 or more is kept away from the signed read below, where it
        // could turn negative; it is added as a decimal instead.
        if (v.is_number_integer() && !(v.is_number_unsigned() && v.get<unsigned long long>() >= kLimit)) {
            const long long n = v.get<long long>();
            if (n > -kLimit && n < kLimit && whole > -kLimit && whole < kLimit) {
                whole += n;
                return;
            }
        }
        if (v.is_null())
            return;
        addExact(Decimal::fromRow(v));
    }
    // `whole` stays as it is once `exact` exists, and later whole values still go to it. Adding 3,
    // 2.5 and 4 leaves whole = 7 and exact = 2.5, and value() gives 9.5.
    void addExact(const Decimal &d)
    {
        if (exact)
            *exact += d;
        else
            exact = d;
    }
    // Merges the two parts separately, so adding a sum that has only whole values stays on the
    // integer path.
    void add(const Sum &other)
    {
        if (other.exact)
            addExact(*other.exact);
        if (other.whole > -kLimit && other.whole < kLimit && whole > -kLimit && whole < kLimit)
            whole += other.whole;
        else
            addExact(Decimal(other.whole));
    }
    // A sum that met only whole values, or none, comes out as an integer, 0 when nothing was
    // added.
    Row value() const
    {
        if (!exact)
            return whole;
        return numberRow(*exact + Decimal(whole));
    }
};

struct ColourAcc {
    Row colorId;
    Row colorName;
    std::string goodsId;
    // The size entries: their ids, and the sums of entry i at i * (number of sum fields).
    std::vector<Row> sizeIds;
    std::vector<Sum> sums;
    // Keyed once a colour has more sizes than a short scan is worth.
    std::unordered_map<std::string, size_t> sizeIndex;

    // Up to 16 entries are scanned. The 17th size is still added by the scan branch; the next call
    // finds 17 entries and switches to the index.
    static constexpr size_t kScanLimit = 16;

    // The index of the size entry for the id, added when new.
    size_t sizeEntry(const Row &sizeId, size_t fields)
    {
        if (sizeIds.size() <= kScanLimit) {
            for (size_t i = 0; i < sizeIds.size(); ++i)
                if (sameKey(sizeIds[i], sizeId))
                    return i;
        } else {
            // Built once, from the entries the scan branch added. From then on each new size must
            // enter both the index and `sizeIds`, or a later row would open a second entry for it.
            if (sizeIndex.empty())
                for (size_t i = 0; i < sizeIds.size(); ++i)
                    sizeIndex.try_emplace(valueKey(sizeIds[i]), i);
            auto it = sizeIndex.find(valueKey(sizeId));
            if (it != sizeIndex.end())
                return it->second;
            sizeIndex.emplace(valueKey(sizeId), sizeIds.size());
        }
        sizeIds.push_back(sizeId);
        // Makes room for the new entry's sums at the end, all zero. With 2 sum fields the third
        // size (index 2) gets places 4 and 5.
        sums.resize(sums.size() + fields);
        return sizeIds.size() - 1;
    }
};

struct GroupAcc {
    Row group;
    Row label1;
    Row label2;
    std::vector<Sum> sums;
    std::vector<ColourAcc> colours;
    std::unordered_map<std::string, size_t> colourIndex;
};

} // namespace

struct DetailGrouper::Impl {
    std::vector<std::string> fields;
    std::vector<GroupAcc> groups;
    std::unordered_map<std::string, size_t> groupIndex;
    // Working space for the current row's numbers, kept between calls so that add() does not
    // allocate it for each row.
    std::vector<Sum> values;
    // Positions rather than pointers, because the vectors move their elements when they grow.
    // `lastColour` counts within the colours of `lastGroup` and means nothing for another group.
    size_t lastGroup = size_t(-1);
    size_t lastColour = size_t(-1);
    size_t sizeHint = 0; // the most sizes of a colour so far: a new colour makes room for as many

    size_t sumCount() const { return fields.size() - DetailGrouper::FirstSum; }
    const std::string &field(int f) const { return fields[size_t(f)]; }
};

DetailGrouper::DetailGrouper(std::string groupField, std::string labelField1, std::string labelField2,
                             std::vector<std::string> sumFields)
    : d(std::make_unique<Impl>())
{
    // The order must match the Field enum, since add() picks its values by those positions; the
    // sum fields follow from FirstSum on.
    d->fields = {std::move(groupField), std::move(labelField1), std::move(labelField2), "goods_id", "color_id", "color_name", "size_id"};
    for (std::string &f : sumFields)
        d->fields.push_back(std::move(f));
    d->values.resize(d->sumCount());
}

DetailGrouper::~DetailGrouper() = default;

const std::vector<std::string> &DetailGrouper::fieldNames() const { return d->fields; }

// Keeps the field names, so the same grouper can take the rows of another reply.
void DetailGrouper::clear()
{
    d->groups.clear();
    d->groupIndex.clear();
    d->lastGroup = size_t(-1);
    d->lastColour = size_t(-1);
    d->sizeHint = 0;
}

void DetailGrouper::add(const Row *const *row)
{
    constexpr size_t npos = size_t(-1);
    const size_t sums = d->sumCount();
    std::vector<Sum> &values = d->values;
    std::vector<GroupAcc> &groups = d->groups;
    // Each number is read once here and then added twice, to the group's sum and to the size's, so
    // the two cannot differ in how a value was read.
    for (size_t f = 0; f < sums; ++f) {
        values[f] = Sum();
        values[f].add(*row[FirstSum + f]);
    }

    // Report rows come in runs of one group and colour: the last ones are tried first.
    const Row &groupValue = *row[Group];
    if (d->lastGroup == npos || !sameKey(groups[d->lastGroup].group, groupValue)) {
        auto [git, newGroup] = d->groupIndex.try_emplace(valueKey(groupValue), groups.size());
        // The labels come from the first row of the group; other labels in later rows are ignored.
        if (newGroup) {
            GroupAcc g;
            g.group = groupValue;
            g.label1 = *row[Label1];
            g.label2 = *row[Label2];
            g.sums.resize(sums);
            groups.push_back(std::move(g));
        }
        d->lastGroup = git->second;
        // The remembered colour position belongs to the group just left; kept, it could point at
        // the wrong colour or past the end of this group's list.
        d->lastColour = npos;
    }
    // Taken only after a new group has been pushed, since push_back may move the groups and leave
    // an earlier reference dangling.
    GroupAcc &group = groups[d->lastGroup];
    for (size_t f = 0; f < sums; ++f)
        group.sums[f].add(values[f]);

    const Row &goodsIdValue = *row[GoodsId];
    // Goods ids are compared as text, so the number 5 and the text "5" are one goods, and null is
    // the same as an empty text. Colour ids keep their kinds apart.
    std::string goodsId = goodsIdValue.is_null() ? std::string() : textOf(goodsIdValue);
    const Row &colorId = *row[ColorId];
    if (d->lastColour == npos || group.colours[d->lastColour].goodsId != goodsId
        || !sameKey(group.colours[d->lastColour].colorId, colorId)) {
        // The separator keeps the two parts from running together: goods "1" with colour "s2" and
        // goods "1s" with colour "2" must not share a key.
        std::string colourKey = goodsId;
        colourKey += '\x1f';
        colourKey += valueKey(colorId);
        auto [cit, newColour] = group.colourIndex.try_emplace(std::move(colourKey), group.colours.size());
        if (newColour) {
            ColourAcc c;
            c.colorId = colorId;
            c.colorName = *row[ColorName];
            c.goodsId = std::move(goodsId);
            c.sizeIds.reserve(d->sizeHint);
            c.sums.reserve(d->sizeHint * sums);
            group.colours.push_back(std::move(c));
        }
        d->lastColour = cit->second;
    }
    ColourAcc &colour = group.colours[d->lastColour];

    // A repeated size adds to its entry as well as to the group, so the cells add up.
    const size_t at = colour.sizeEntry(*row[SizeId], sums) * sums;
    // Goods of one report tend to have similar size counts, so the largest seen so far sizes the
    // lists of the next new colour; too small a hint only costs a reallocation.
    d->sizeHint = std::max(d->sizeHint, colour.sizeIds.size());
    for (size_t f = 0; f < sums; ++f)
        colour.sums[at + f].add(values[f]);
}

Rows DetailGrouper::take()
{
    const std::vector<std::string> sumFields(d->fields.begin() + FirstSum, d->fields.end());
    const std::string &groupField = d->field(Group);
    const std::string &labelField1 = d->field(Label1);
    const std::string &labelField2 = d->field(Label2);
    // The result is built with its vectors sized up front: the allocations of the many small
    // size entries are most of the time spent here.
    const auto objectOf = [](size_t keys) {
        Row o(Row::value_t::object);
        o.get_ref<Row::object_t &>().reserve(keys);
        return o;
    };
    const auto arrayOf = [](size_t items) {
        Row a(Row::value_t::array);
        a.get_ref<Row::array_t &>().reserve(items);
        return a;
    };
    Rows out;
    out.reserve(d->groups.size());
    for (GroupAcc &g : d->groups) {
        // One key to spare for the holder's own mark (a display mode): a key added to a full
        // object moves its keys, which copies (not moves) every value, the whole colour table.
        Row group = objectOf(4 + sumFields.size() + 1);
        Row colours = arrayOf(g.colours.size());
        for (ColourAcc &c : g.colours) {
            Row colour = objectOf(4);
            colour["color_id"] = std::move(c.colorId);
            colour["color_name"] = std::move(c.colorName);
            // Goes out as text even when the rows held a number, and as "" when they held null.
            colour["goods_id"] = std::move(c.goodsId);
            Row sizes = arrayOf(c.sizeIds.size());
            for (size_t i = 0; i < c.sizeIds.size(); ++i) {
                Row size = objectOf(1 + sumFields.size());
                size["size_id"] = std::move(c.sizeIds[i]);
                for (size_t f = 0; f < sumFields.size(); ++f)
                    size[sumFields[f]] = c.sums[i * sumFields.size() + f].value();
                sizes.push_back(std::move(size));
            }
            colour["detail"] = std::move(sizes);
            colours.push_back(std::move(colour));
        }
        group["detail"] = std::move(colours);
        // An empty name means the caller did not ask for that field; writing it would add a key
        // named "".
        if (!groupField.empty())
            group[groupField] = std::move(g.group);
        if (!labelField1.empty())
            group[labelField1] = std::move(g.label1);
        if (!labelField2.empty())
            group[labelField2] = std::move(g.label2);
        for (size_t f = 0; f < sumFields.size(); ++f)
            group[sumFields[f]] = g.sums[f].value();
        out.push_back(std::move(group));
    }
    // The ids and labels above were moved out, so what is left in the accumulators is of no use
    // and must go before the next row.
    clear();
    return out;
}

Rows goodsVSizeDetailGroupByItem(const Rows &rows, const std::string &groupField, const std::string &labelField1,
                                 const std::string &labelField2, const std::vector<std::string> &sumFields)
{
    DetailGrouper grouper(groupField, labelField1, labelField2, sumFields);
    const std::vector<std::string> &fields = grouper.fieldNames();
    std::vector<const Row *> values(fields.size());
    for (const Row &row : rows) {
        // Only pointers are handed over, and add() copies what it keeps, so the same array serves
        // every row.
        for (size_t f = 0; f < fields.size(); ++f)
            values[f] = &rowValue(row, fields[f]);
        grouper.add(values.data());
    }
    return grouper.take();
}

std::optional<ColumnWidths> goodsSizeColumnWidths(const Row &sizes, const ColumnWidths &baseWidths)
{
    const int n = sizes.is_array() ? int(sizes.size()) : 0;
    if (n <= kMaxSharedWidthSizes)
        return std::nullopt;
    ColumnWidths widths = baseWidths;
    // Column 0 and those after n keep their base widths. Seven sizes set columns 1 to 7 to 50,
    // while six never get here.
    for (int i = 1; i <= n; ++i)
        widths[i] = kSizeColumnWidth;
    return widths;
}

QString numberText(const Row &value)
{
    if (!value.is_number())
        return QString();
    return Decimal::fromRow(value).toString();
}

QString bodyCellText(const Row &sizeEntries, const QString &sizeLabel, const std::string &valueField)
{
    static const QString blank = QStringLiteral(" ");
    if (!sizeEntries.is_array())
        return blank;
    for (const Row &entry : sizeEntries) {
        if (rowText(entry, "size_id") != sizeLabel)
            continue;
        const Row &v = rowValue(entry, valueField);
        // The first entry with the label decides. A quantity sent as text is not a number here and
        // shows as blank, as a zero does.
        if (!v.is_number() || Decimal::fromRow(v).isZero())
            return blank;
        return numberText(v);
    }
    return blank;
}

QString footerCellText(const Row &sizeTotals, const QString &sizeLabel)
{
    const std::string key = sizeLabel.toStdString();
    if (!sizeTotals.is_object() || !sizeTotals.contains(key))
        return QString();
    return jsonText(sizeTotals.at(key));
}

QStringList sizeLabels(const Row &sizes)
{
    QStringList labels;
    if (sizes.is_array())
        for (const Row &s : sizes)
            labels << rowText(s, "id");
    return labels;
}

// Walks the colours once and adds each entry to its colour, its size label and, through the
// colour, the grand total. Entries of the same label in different colours share one size total.
HSizeTotals hSizeTotals(const Row &colourRows, const std::string &valueField)
{
    HSizeTotals out;
    std::map<QString, Decimal> perSize;
    std::vector<QString> order;
    Decimal total;
    if (colourRows.is_array()) {
        for (const Row &colour : colourRows) {
            Decimal colourTotal;
            const Row &entries = rowValue(colour, "detail");
            if (entries.is_array()) {
                for (const Row &entry : entries) {
                    const Decimal v = rowDecimal(entry, valueField);
                    colourTotal += v;
                    const QString label = rowText(entry, "size_id");
                    auto [it, added] = perSize.try_emplace(label, Decimal());
                    if (added)
                        order.push_back(label);
                    it->second += v;
                }
            }
            total += colourTotal;
            // Pushed for a colour without entries too, as 0, so that position i here is always
            // colour row i.
            out.colourTotals.push_back(numberRow(colourTotal));
        }
    }
    // perSize is sorted by label, so the separate list is what keeps the totals in the order the
    // labels first appeared.
    for (const QString &label : order)
        out.sizeTotals[label.toStdString()] = numberRow(perSize[label]);
    out.total = numberRow(total);
    return out;
}

} // namespace GoodsSizeTables

namespace GoodsSizeTables {

void applyUnfoldReply(Row &row, const Row &reply, const std::string &detailField)
{
    if (!row.is_object())
        row = Row::object();
    row["size_class"] = rowValue(reply, "size_class");
    const Row &sizes = rowValue(reply, "sizes");
    // Anything but a list becomes an empty one, so the row holds an array here whatever the reply
    // sent.
    row["sizes"] = sizes.is_array() ? sizes : Row::array();
    row["goods_code"] = rowValue(reply, "goods_code");
    row["goods_name"] = rowValue(reply, "goods_name");
    const Row &detail = rowValue(reply, "detail");
    Rows flat;
    if (detail.is_array())
        flat.assign(detail.begin(), detail.end());
    Row grouped = Row::array();
    // With no group field the rows fall into a single group, so the stored list has one element,
    // or none when the reply has no detail.
    for (Row &g : goodsVSizeDetailGroupByItem(flat, "", "", "", {"quantity"}))
        grouped.push_back(std::move(g));
    row[detailField] = std::move(grouped);
}

namespace {

// What it read goes into the row its caller shares; the request is cut with the page.
QCoro::Task<Row> postUnfold(QString method, Row body, CancelToken page)
{
    // "//host/path" has no scheme but still names a host of its own, so it is refused along with
    // the full addresses.
    if (HttpUtil::isHttpUrl(method) || method.startsWith(QLatin1String("//")))
        throw AppError::text(QStringLiteral("明细地址无效"));
    ApiPostArgs args;
    args.data = std::move(body);
    args.cancelToken = std::move(page);
    Row reply = co_await ownerless(HttpUtil::apiClientPost(method, std::move(args)));
    co_return reply;
}

} // namespace

QCoro::Task<void> goodsFillUnfoldData(QString method, std::shared_ptr<Row> row, std::string detailField, PageLife life)
{
    Row body = Row::object();
    body["goods_id"] = rowValue(*row, "goods_id");
    body["rpttag"] = rowValue(*row, "_rpttag_");
    // Holds its own copies of the method and the body, so the request does not depend on the row
    // staying unchanged while it runs.
    auto read = [method, body](const PageLife &through) { return postUnfold(method, body, through.token()); };
    const WaitText words("正在读取尺码明细…");
    std::optional<Row> reply = co_await life(Util::execRead(life, words, std::move(read)));
    // Without a reply nothing is written, so the row changes only once a whole reply is in hand.
    if (reply)
        applyUnfoldReply(*row, *reply, detailField);
}

// Gives an empty list for a goods whose detail has not been loaded yet or came back without rows,
// so callers can loop over the result without checking.
Row colourRowsOf(const Row &goodsRow, const std::string &detailField)
{
    const Row &groups = rowValue(goodsRow, detailField);
    if (!groups.is_array() || groups.empty())
        return Row::array();
    const Row &colours = rowValue(groups.front(), detailField);
    return colours.is_array() ? colours : Row::array();
}

} // namespace GoodsSizeTables
