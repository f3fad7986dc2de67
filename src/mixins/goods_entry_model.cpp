/*
 * Keeps one goods entry as a JSON object whose "detail" array holds the quantities per colour and
 * size, and does the arithmetic of typed and batch figures on it. Taking an entry runs refresh,
 * which rebuilds the rows and sums the total; commits and fills then go through setQuantity, which
 * moves that total by the difference. Typed text enters through commitText, while batch checks its
 * figure with batchRule before it touches a cell. The cell still being typed waits in m_pending,
 * outside the rows, until confirm commits it.
 */
#include "mixins/goods_entry_model.h"

#include "utils/text/typed_number.h"

#include <QHash>

#include <algorithm>
#include <cstdlib>

namespace {

// Whatever is not an array yields one shared empty array, so callers can loop over the result
// without checking the key first.
const Row &listAt(const Row &row, std::string_view key)
{
    static const Row empty = Row::array();
    const Row &v = rowValue(row, key);
    return v.is_array() ? v : empty;
}

bool isPair(const Row &r, const QString &colorId, const QString &sizeId)
{
    return rowText(r, "color_id") == colorId && rowText(r, "size_id") == sizeId;
}

} // namespace

GoodsEntryModel::GoodsEntryModel(Row goodsEntry, int inputStockType, bool mustPositive)
    : m_inputStockType(inputStockType), m_mustPositive(mustPositive)
{
    setGoodsItemData(std::move(goodsEntry));
}

void GoodsEntryModel::setGoodsItemData(Row goodsEntry)
{
    // Anything but an object becomes an empty one, so keyed writes such as setField's have an
    // object to work on.
    m_entry = goodsEntry.is_object() ? std::move(goodsEntry) : Row::object();
    // The pending text belongs to the former entry; kept, confirm could write it into the new one
    // where the ids match.
    m_pending.reset();
    refresh();
}

bool GoodsEntryModel::hasTable() const
{
    return !listAt(m_entry, "colors").empty() && !listAt(m_entry, "sizes").empty();
}

void GoodsEntryModel::refresh()
{
    const Row &colors = listAt(m_entry, "colors");
    const Row &sizes = listAt(m_entry, "sizes");
    // Without colours or sizes there is no table to build: the detail rows stay as they came and
    // are only summed.
    if (colors.empty() || sizes.empty()) {
        m_total = 0;
        for (const Row &r : listAt(m_entry, "detail"))
            m_total += rowInt(r, "quantity");
        return;
    }
    Row old = listAt(m_entry, "detail");
    // Marks the old rows already placed. Of two rows for the same pair the first fills the cell;
    // the second stays unmarked and is appended below if its quantity is not 0.
    std::vector<bool> taken(old.size(), false);
    Row rows = Row::array();
    for (const Row &c : colors) {
        const QString colorId = rowText(c, "id");
        for (const Row &s : sizes) {
            const QString sizeId = rowText(s, "id");
            Row r;
            for (size_t i = 0; i < old.size(); ++i)
                if (!taken[i] && isPair(old[i], colorId, sizeId)) {
                    r = old[i];
                    taken[i] = true;
                    break;
                }
            if (r.is_null()) {
                r = Row::object();
                r["color_id"] = toStd(colorId);
                r["size_id"] = toStd(sizeId);
                r["quantity"] = 0;
            }
            qint64 stock = 0;
            for (const Row &st : listAt(m_entry, "stocks"))
                if (isPair(st, colorId, sizeId)) {
                    stock = rowInt(st, "quantity");
                    break;
                }
            // Stock and names are written anew on each refresh, also on rows carried over. A pair
            // missing from "stocks" gets 0.
            r["stock"] = stock;
            r["color_name"] = rowValue(c, "name");
            r["size_name"] = rowValue(s, "name");
            rows.push_back(std::move(r));
        }
    }
    // Pairs the goods no longer offers keep what was entered for them.
    for (size_t i = 0; i < old.size(); ++i)
        if (!taken[i] && rowInt(old[i], "quantity") != 0)
            rows.push_back(old[i]);
    // Stored only once the loops are done, because colors and sizes refer into m_entry.
    m_entry["detail"] = std::move(rows);
    // The sum includes the rows kept after the table, so it can differ from the "-sum-qty-"
    // figures of tableRows added up.
    m_total = 0;
    for (const Row &r : m_entry["detail"])
        m_total += rowInt(r, "quantity");
}

// Gives the first row of the pair, or null. The pointer leads into "detail" and must not be held
// across refresh or setGoodsItemData, which replace the array.
Row *GoodsEntryModel::row(const QString &colorId, const QString &sizeId)
{
    if (!rowValue(m_entry, "detail").is_array())
        return nullptr;
    for (Row &r : m_entry["detail"])
        if (isPair(r, colorId, sizeId))
            return &r;
    return nullptr;
}

const Row *GoodsEntryModel::row(const QString &colorId, const QString &sizeId) const
{
    for (const Row &r : listAt(m_entry, "detail"))
        if (isPair(r, colorId, sizeId))
            return &r;
    return nullptr;
}

qint64 GoodsEntryModel::quantity(const QString &colorId, const QString &sizeId) const
{
    const Row *r = row(colorId, sizeId);
    return r ? rowInt(*r, "quantity") : 0;
}

qint64 GoodsEntryModel::stock(const QString &colorId, const QString &sizeId) const
{
    const Row *r = row(colorId, sizeId);
    return r ? rowInt(*r, "stock") : 0;
}

// The total follows by difference: at 20, a cell going from 5 to 8 makes it 23. The cut to 0 comes
// first so that the total counts what is stored, and the old quantity must be read before it is
// overwritten.
void GoodsEntryModel::setQuantity(Row &r, qint64 q)
{
    if (m_mustPositive && q < 0)
        q = 0;
    m_total += q - rowInt(r, "quantity");
    r["quantity"] = q;
}

bool GoodsEntryModel::commitText(const QString &colorId, const QString &sizeId, const QString &text)
{
    Row *r = row(colorId, sizeId);
    if (!r)
        return false;
    const TypedQuantity typed = readTyped(text, m_mustPositive);
    if (!typed.value)
        return false;
    setQuantity(*r, *typed.value);
    // Only a commit of the pending cell itself ends the pending text; committing another cell
    // leaves it waiting, and so does a refused text.
    if (m_pending && m_pending->colorId == colorId && m_pending->sizeId == sizeId)
        m_pending.reset();
    return true;
}

GoodsEntryModel::TypedQuantity GoodsEntryModel::readTyped(const QString &typed, bool mustPositive)
{
    TypedNumberRule rule = TypedNumberRule::quantity(mustPositive);
    rule.integerDigits = kQuantityDigits;
    const TypedNumber read = readTypedNumber(typed, rule);
    if (!read.value)
        return {std::nullopt, read.refusal};
    // Nine digits at most: the figure fits.
    return {read.value->toString().toLongLong(), {}};
}

// Reads the text again by the rule commitText uses, so an empty answer means confirm will take it,
// provided the pair has a row.
QString GoodsEntryModel::pendingRefusal() const
{
    return m_pending ? readTyped(m_pending->text, m_mustPositive).refusal : QString();
}

void GoodsEntryModel::setPendingText(const QString &colorId, const QString &sizeId, const QString &text)
{
    m_pending = Pending{colorId, sizeId, text};
}

// Works out the new figure and leaves the cut at 0 to setQuantity: 3 less 5 is stored as -2, or as
// 0 under m_mustPositive. The nine-digit limit is not applied here; for batches batchRule has done
// so beforehand.
void GoodsEntryModel::fill(Row &r, qint64 value, Fill mode)
{
    const qint64 current = rowInt(r, "quantity");
    qint64 result = value;
    switch (mode) {
    case Fill::Add:
        result = current + value;
        break;
    case Fill::Subtract:
        result = current - value;
        break;
    case Fill::Multiply:
        result = current * value;
        break;
    case Fill::Divide:
        // Whole pieces: the quotient cut toward zero (7 / 2 is 3, -7 / 2 is -3).
        result = value == 0 ? 0 : current / value;
        break;
    case Fill::Set:
        break;
    }
    setQuantity(r, result);
}

void GoodsEntryModel::fillCell(const QString &colorId, const QString &sizeId, qint64 value, Fill mode)
{
    if (Row *r = row(colorId, sizeId))
        fill(*r, value, mode);
}

// Goes by the goods' size list rather than the detail rows, so quantities kept for pairs no longer
// offered are not changed.
void GoodsEntryModel::fillRow(const QString &colorId, qint64 value, Fill mode)
{
    for (const Row &s : listAt(m_entry, "sizes"))
        fillCell(colorId, rowText(s, "id"), value, mode);
}

void GoodsEntryModel::fillColumn(const QString &sizeId, qint64 value, Fill mode)
{
    for (const Row &c : listAt(m_entry, "colors"))
        fillCell(rowText(c, "id"), sizeId, value, mode);
}

void GoodsEntryModel::fillAll(qint64 value, Fill mode)
{
    for (const Row &c : listAt(m_entry, "colors"))
        fillRow(rowText(c, "id"), value, mode);
}

bool GoodsEntryModel::batch(const QString &operation, const QString &value, const std::optional<QString> &colorId,
                            const std::optional<QString> &sizeId)
{
    if (value.trimmed().isEmpty())
        return true;
    // One check against all the quantities concerned comes before the first fill, so a refused
    // figure never leaves the table half changed.
    const TypedNumber typed = readTypedNumber(value, batchRule(operation, colorId, sizeId));
    if (!typed.value)
        return false;
    // Nine digits at most: the figure fits.
    const std::optional<qint64> number = typed.value->toString().toLongLong();
    static const QHash<QString, Fill> modes{{QStringLiteral("quantity"), Fill::Set},
                                            {QStringLiteral("add"), Fill::Add},
                                            {QStringLiteral("subtract"), Fill::Subtract},
                                            {QStringLiteral("multiply"), Fill::Multiply},
                                            {QStringLiteral("divide"), Fill::Divide}};
    const auto it = modes.constFind(operation);
    // An unknown operation changes nothing and still counts as done, though its value had to be
    // readable to get here.
    if (it == modes.constEnd())
        return true;
    if (colorId && sizeId)
        fillCell(*colorId, *sizeId, *number, *it);
    else if (colorId)
        fillRow(*colorId, *number, *it);
    else if (sizeId)
        fillColumn(*sizeId, *number, *it);
    else
        fillAll(*number, *it);
    return true;
}

TypedNumberRule GoodsEntryModel::batchRule(const QString &operation, const std::optional<QString> &colorId,
                                           const std::optional<QString> &sizeId) const
{
    // The largest quantity: nine nines.
    constexpr qint64 limit = [] {
        qint64 v = 0;
        for (int i = 0; i < kQuantityDigits; ++i)
            v = v * 10 + 9;
        return v;
    }();
    // Figures below 0 are allowed even under m_mustPositive: adding -3 is a valid batch, and
    // setQuantity holds the results at 0.
    TypedNumberRule rule = TypedNumberRule::quantity(false).named(QStringLiteral("数字"));
    rule.integerDigits = kQuantityDigits;
    const std::vector<qint64> quantities = quantitiesOf(colorId, sizeId);
    // A whole divisor never makes a quantity larger, so only 0 has to be kept out.
    if (operation == QLatin1String("divide")) {
        rule.name = QStringLiteral("除数");
        rule.nonZero = true;
        return rule;
    }
    // Setting replaces the old quantities, so the digit limit is enough. The empty case must leave
    // here too, as the lowest and highest are dereferenced below.
    if (quantities.empty() || (operation != u"add" && operation != u"subtract" && operation != u"multiply"))
        return rule;
    const auto [low, high] = std::minmax_element(quantities.begin(), quantities.end());
    // A quantity kept at 0 and above has no lower side to pass: below 0 it becomes 0.
    const bool lowSide = !m_mustPositive;
    rule.boundReason = QStringLiteral("数量最多%1位数").arg(kQuantityDigits);
    const auto bound = [](qint64 v) { return Decimal(v); };
    if (operation == QLatin1String("add")) {
        // The highest quantity decides how much may be added: with 999999990 in the table, at most
        // 9.
        rule.most = bound(limit - *high);
        if (lowSide)
            rule.least = bound(-limit - *low);
    } else if (operation == QLatin1String("subtract")) {
        // Subtracting a negative figure raises quantities, hence a lower bound from the highest
        // one: with 999999990 it is -9.
        rule.least = bound(*high - limit);
        if (lowSide)
            rule.most = bound(*low + limit);
    } else {
        rule.name = QStringLiteral("倍数");
        // The quantity furthest from 0 limits the factor: for 250 it is 999999999 / 250, cut to
        // 3999999. When all are 0 no factor can pass the limit, and the division is skipped.
        const qint64 largest = std::max(std::abs(*low), std::abs(*high));
        if (largest > 0) {
            rule.most = bound(limit / largest);
            if (lowSide)
                rule.least = bound(-(limit / largest));
        }
    }
    return rule;
}

// Visits the same pairs as the fills, an unset id meaning every colour or size, so the bounds rest
// on exactly the quantities about to change.
std::vector<qint64> GoodsEntryModel::quantitiesOf(const std::optional<QString> &colorId, const std::optional<QString> &sizeId) const
{
    std::vector<qint64> out;
    for (const Row &c : listAt(m_entry, "colors")) {
        if (colorId && rowText(c, "id") != *colorId)
            continue;
        for (const Row &s : listAt(m_entry, "sizes")) {
            if (sizeId && rowText(s, "id") != *sizeId)
                continue;
            if (const Row *r = row(rowText(c, "id"), rowText(s, "id")))
                out.push_back(rowInt(*r, "quantity"));
        }
    }
    return out;
}

Rows GoodsEntryModel::tableRows() const
{
    Rows out;
    for (const Row &c : listAt(m_entry, "colors")) {
        const QString colorId = rowText(c, "id");
        Row t = Row::object();
        t["color_id"] = rowValue(c, "id");
        t["color_name"] = rowValue(c, "name");
        qint64 sum = 0, stockSum = 0;
        for (const Row &s : listAt(m_entry, "sizes")) {
            const QString sizeId = rowText(s, "id");
            const Row *r = row(colorId, sizeId);
            if (!r) {
                // A pair without a row shows quantity 0 and gets no stock key at all.
                t[toStd(sizeId)] = 0;
                continue;
            }
            t[toStd(sizeId)] = rowInt(*r, "quantity");
            // Size id "M" gives the keys "M" for the quantity and "-M-stock-" for the stock.
            t[toStd(QLatin1Char('-') + sizeId + QStringLiteral("-stock-"))] = rowInt(*r, "stock");
            sum += rowInt(*r, "quantity");
            stockSum += rowInt(*r, "stock");
        }
        t["-sum-qty-"] = sum;
        t["-sum-stock-qty-"] = stockSum;
        out.push_back(std::move(t));
    }
    return out;
}

Row GoodsEntryModel::confirm()
{
    if (m_pending) {
        // Copied because commitText takes its strings by reference and clears m_pending when it
        // succeeds.
        const Pending p = *m_pending;
        // A refused text leaves the cell's former quantity in the returned entry; pendingRefusal
        // tells beforehand.
        commitText(p.colorId, p.sizeId, p.text);
    }
    return m_entry;
}
