#include "mixins/goods_size_tables.h"

#include "mixins/bill_goods_grid.h"
#include "utils/text/decimal.h"

#include <unordered_map>

namespace GoodsSizeTables {

namespace {

// Missing and null values are equal to each other and to nothing else; a text and a number
// of the same digits differ.
std::string valueKey(const Row &v)
{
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
    static constexpr long long kLimit = 1LL << 61; // two values below it never overflow
    long long whole = 0;
    std::optional<Decimal> exact;

    void add(const Row &v)
    {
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
    void addExact(const Decimal &d)
    {
        if (exact)
            *exact += d;
        else
            exact = d;
    }
    void add(const Sum &other)
    {
        if (other.exact)
            addExact(*other.exact);
        if (other.whole > -kLimit && other.whole < kLimit && whole > -kLimit && whole < kLimit)
            whole += other.whole;
        else
            addExact(Decimal(other.whole));
    }
    Row value() const
    {
        if (!exact)
            return whole;
        return BillGoodsGrid::numberValue(*exact + Decimal(whole));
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

    static constexpr size_t kScanLimit = 16;

    // The index of the size entry for the id, added when new.
    size_t sizeEntry(const Row &sizeId, size_t fields)
    {
        if (sizeIds.size() <= kScanLimit) {
            for (size_t i = 0; i < sizeIds.size(); ++i)
                if (sameKey(sizeIds[i], sizeId))
                    return i;
        } else {
            if (sizeIndex.empty())
                for (size_t i = 0; i < sizeIds.size(); ++i)
                    sizeIndex.try_emplace(valueKey(sizeIds[i]), i);
            auto it = sizeIndex.find(valueKey(sizeId));
            if (it != sizeIndex.end())
                return it->second;
            sizeIndex.emplace(valueKey(sizeId), sizeIds.size());
        }
        sizeIds.push_back(sizeId);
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

Rows goodsVSizeDetailGroupByItem(const Rows &rows, const std::string &groupField, const std::string &labelField1,
                                 const std::string &labelField2, const std::vector<std::string> &sumFields)
{
    std::vector<GroupAcc> groups;
    std::unordered_map<std::string, size_t> groupIndex;
    std::vector<Sum> values(sumFields.size());
    constexpr size_t npos = size_t(-1);
    size_t lastGroup = npos;
    size_t lastColour = npos;
    for (const Row &row : rows) {
        for (size_t f = 0; f < sumFields.size(); ++f) {
            values[f] = Sum();
            values[f].add(rowValue(row, sumFields[f]));
        }

        // Report rows come in runs of one group and colour: the last ones are tried first.
        const Row &groupValue = rowValue(row, groupField);
        if (lastGroup == npos || !sameKey(groups[lastGroup].group, groupValue)) {
            auto [git, newGroup] = groupIndex.try_emplace(valueKey(groupValue), groups.size());
            if (newGroup) {
                GroupAcc g;
                g.group = groupValue;
                g.label1 = rowValue(row, labelField1);
                g.label2 = rowValue(row, labelField2);
                g.sums.resize(sumFields.size());
                groups.push_back(std::move(g));
            }
            lastGroup = git->second;
            lastColour = npos;
        }
        GroupAcc &group = groups[lastGroup];
        for (size_t f = 0; f < sumFields.size(); ++f)
            group.sums[f].add(values[f]);

        const Row &goodsIdValue = rowValue(row, "goods_id");
        std::string goodsId = goodsIdValue.is_null() ? std::string() : textOf(goodsIdValue);
        const Row &colorId = rowValue(row, "color_id");
        if (lastColour == npos || group.colours[lastColour].goodsId != goodsId
            || !sameKey(group.colours[lastColour].colorId, colorId)) {
            std::string colourKey = goodsId;
            colourKey += '\x1f';
            colourKey += valueKey(colorId);
            auto [cit, newColour] = group.colourIndex.try_emplace(std::move(colourKey), group.colours.size());
            if (newColour) {
                ColourAcc c;
                c.colorId = colorId;
                c.colorName = rowValue(row, "color_name");
                c.goodsId = std::move(goodsId);
                group.colours.push_back(std::move(c));
            }
            lastColour = cit->second;
        }
        ColourAcc &colour = group.colours[lastColour];

        // A repeated size adds to its entry as well as to the group, so the cells add up.
        const size_t at = colour.sizeEntry(rowValue(row, "size_id"), sumFields.size()) * sumFields.size();
        for (size_t f = 0; f < sumFields.size(); ++f)
            colour.sums[at + f].add(values[f]);
    }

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
    out.reserve(groups.size());
    for (GroupAcc &g : groups) {
        Row group = objectOf(4 + sumFields.size());
        Row colours = arrayOf(g.colours.size());
        for (ColourAcc &c : g.colours) {
            Row colour = objectOf(4);
            colour["color_id"] = std::move(c.colorId);
            colour["color_name"] = std::move(c.colorName);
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
    return out;
}

std::optional<ColumnWidths> goodsSizeColumnWidths(const Row &sizes, const ColumnWidths &baseWidths)
{
    const int n = sizes.is_array() ? int(sizes.size()) : 0;
    if (n <= kMaxSharedWidthSizes)
        return std::nullopt;
    ColumnWidths widths = baseWidths;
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
            out.colourTotals.push_back(BillGoodsGrid::numberValue(colourTotal));
        }
    }
    for (const QString &label : order)
        out.sizeTotals[label.toStdString()] = BillGoodsGrid::numberValue(perSize[label]);
    out.total = BillGoodsGrid::numberValue(total);
    return out;
}

} // namespace GoodsSizeTables
