/*
 * Keeps the goods entries of one bill in a vector, with a hash from trimmed id to position, and
 * the size lists of their groups beside them. A stored entry first merges its sizes into its
 * group's list, then its rows get their positions, then retotal moves the bill's totals by the
 * difference. Edits find an entry, change its JSON, call retotal or touch, and end in changed,
 * which raises the revision and calls the owner back. The line count is adjusted where an edit
 * makes or replaces a line, and counted anew by reindex. The save and record lists are built from
 * the entries on request.
 */
#include "mixins/goods_lines.h"

namespace {

const Row &emptyArray()
{
    // Static, so that callers can hold the reference after the return.
    static const Row a = Row::array();
    return a;
}

// Lets callers loop without a type check: a value that is no array reads as an empty one. The
// result is a reference, good only as long as the row it was read from.
const Row &arrayAt(const Row &row, std::string_view key)
{
    const Row &v = rowValue(row, key);
    return v.is_array() ? v : emptyArray();
}

bool sameId(const Row &row, std::string_view key, const QString &id)
{
    return jsonText(rowValue(row, key)) == id;
}

} // namespace

QString GoodsLines::trimmedId(const Row &value)
{
    return jsonText(value).trimmed();
}

std::optional<qint64> GoodsLines::stockIn(const Row &goodsEntry, const QString &colorId, const QString &sizeId)
{
    const Row &stocks = rowValue(goodsEntry, "stocks");
    if (!stocks.is_array())
        return std::nullopt;
    // The first row that matches both ids decides; quantities of a repeated pair are not added up.
    for (const Row &s : stocks)
        if (sameId(s, "color_id", colorId) && sameId(s, "size_id", sizeId))
            return rowInt(s, "quantity");
    return 0;
}

// The type of `detail` decides, not its length: an entry with an empty list is a line too.
bool GoodsLines::isLine(const Row &goodsEntry)
{
    return rowValue(goodsEntry, "detail").is_array();
}

// Trims the id as put does, so an id with spaces around it finds its entry. -1 stands for an
// unknown goods.
int GoodsLines::indexOf(const QString &goodsId) const
{
    return m_index.value(goodsId.trimmed(), -1);
}

// The pointer leads into m_entries, so it must not be kept across a put, a remove or a clear.
GoodsLines::Entry *GoodsLines::find(const QString &goodsId)
{
    const int i = indexOf(goodsId);
    return i < 0 ? nullptr : &m_entries[size_t(i)];
}

QStringList GoodsLines::ids() const
{
    QStringList out;
    out.reserve(size());
    for (const Entry &e : m_entries)
        out << e.id;
    return out;
}

const Row *GoodsLines::entry(const QString &goodsId) const
{
    const int i = indexOf(goodsId);
    return i < 0 ? nullptr : &m_entries[size_t(i)].entry;
}

namespace {

int indexIn(const Row &ids, const QString &id)
{
    for (size_t i = 0; i < ids.size(); ++i)
        if (jsonText(ids[i]) == id)
            return int(i);
    return -1;
}

// Merges one list of size ids (a goods' sizes, or a bill's list of the group, in their order) into
// the bill's list of the group; true when the list grew. The guess where the server gave no order
// of the group: a goods that carries part of its group names its sizes in the group's order, so
// each new size goes before the next known size of that list, or at the end when none follows.
bool mergeSizeIds(Row &list, const Row &ids)
{
    bool grew = false;
    Row ahead = Row::array();
    for (const Row &id : ids) {
        // With the list S, M, XL and the ids M, L, XL: M is known, L waits in `ahead`, XL is found
        // at 2, and L is inserted there, which gives S, M, L, XL.
        int at = indexIn(list, jsonText(id));
        if (at < 0) {
            // An id repeated among the waiting ones is held once, so the list gains no duplicate.
            if (indexIn(ahead, jsonText(id)) < 0)
                ahead.push_back(id);
            continue;
        }
        // `at` moves on with each insert, which keeps the waiting sizes in their own order before
        // the known one.
        for (const Row &a : ahead)
            list.insert(list.begin() + at++, a);
        grew = grew || !ahead.empty();
        ahead = Row::array();
    }
    // Sizes still waiting have no known size after them and go to the end. For an empty list that
    // is all of them, so the first goods' order is taken whole.
    for (const Row &a : ahead)
        list.push_back(a);
    return grew || !ahead.empty();
}

// The goods' size group: its sizes' (as the bill's lines place them), else the goods' own key.
QString groupOf(const Row &goodsEntry)
{
    // Only the first size is asked, so the sizes of one goods are taken to share one group.
    const Row &sizes = arrayAt(goodsEntry, "sizes");
    const QString group = sizes.empty() ? QString() : jsonText(rowValue(sizes.front(), "group_id"));
    return group.isEmpty() ? jsonText(rowValue(goodsEntry, "size_group_id")) : group;
}

Row sizeIdsOf(const Row &goodsEntry)
{
    Row ids = Row::array();
    for (const Row &s : arrayAt(goodsEntry, "sizes"))
        ids.push_back(rowValue(s, "id"));
    return ids;
}

} // namespace

// Takes objects with an `id` as well as bare ids, and stores each as text. Empty ids are left out.
Row GoodsLines::groupSizeIds(const Row &sizes)
{
    Row ids = Row::array();
    if (sizes.is_array())
        for (const Row &s : sizes)
            if (const QString id = s.is_object() ? jsonText(rowValue(s, "id")) : jsonText(s); !id.isEmpty())
                ids.push_back(toStd(id));
    return ids;
}

Row *GoodsLines::findGroup(const QString &groupId)
{
    for (Row &g : m_groups)
        if (sameId(g, "id", groupId)) {
            // A group without a usable list gets an empty one here, so a caller that has a pointer
            // can rely on an array.
            if (!rowValue(g, "sizes").is_array())
                g["sizes"] = Row::array();
            return &g["sizes"];
        }
    return nullptr;
}

Row &GoodsLines::groupList(const QString &groupId)
{
    // The reference returned leads into m_groups and may break when another group is added.
    if (Row *list = findGroup(groupId))
        return *list;
    Row group = Row::object();
    group["id"] = toStd(groupId);
    const auto known = m_orders.constFind(groupId);
    group["sizes"] = known != m_orders.cend() ? *known : Row::array();
    // A list that starts from a remembered server order counts as given, so groupSizes raises no
    // doubt about it.
    if (known != m_orders.cend())
        m_given.insert(groupId);
    m_groups.push_back(std::move(group));
    return m_groups.back()["sizes"];
}

void GoodsLines::placeGroupAgain(const QString &groupId)
{
    const Row *list = nullptr;
    for (const Row &g : m_groups)
        if (sameId(g, "id", groupId))
            list = &arrayAt(g, "sizes");
    if (!list)
        return;
    for (Entry &e : m_entries) {
        if (groupOf(e.entry) != groupId || !isLine(e.entry))
            continue;
        for (Row &row : e.entry["detail"])
            if (row.is_object())
                placeRow(row, *list);
        // Touch is enough: a position bears on no total, but views must rebuild these rows. The
        // caller is the one to call changed.
        touch(e);
    }
}

const Row &GoodsLines::groupSizes(const Row &goodsEntry)
{
    const Row ids = sizeIdsOf(goodsEntry);
    // An entry without sizes registers no group and leaves the lists alone.
    if (ids.empty())
        return emptyArray();
    const QString groupId = groupOf(goodsEntry);
    Row &list = groupList(groupId);
    // A goods whose sizes are not the list as it stands carries part of its group (or the list
    // does): the columns would rest on a guess, so the group's own order is asked for.
    if (!list.empty() && list != ids && !m_given.contains(groupId) && !groupId.isEmpty() && !m_doubted.contains(groupId)) {
        // Marked before it is queued, so later goods of the group do not ask again for this bill.
        // The owner hears of it from changed. Example: the list is S, M, L and a goods brings only
        // S, M.
        m_doubted.insert(groupId);
        m_untold << groupId;
    }
    // Sizes that moved on are placed again in every line of the group.
    if (mergeSizeIds(list, ids))
        placeGroupAgain(groupId);
    return list;
}

bool GoodsLines::adoptGroupOrder(const QString &groupId, const Row &sizeIds)
{
    Row *list = findGroup(groupId);
    if (!list) {
        // groupList may fill in a remembered order; the list passed in replaces it. A group that
        // is new to the bill returns false, as it had no list that could change.
        groupList(groupId) = sizeIds;
        m_given.insert(groupId);
        return false;
    }
    // A copy, because the list is rewritten below and the old state is needed both for the merge
    // and for the comparison.
    const Row before = *list;
    if (m_given.contains(groupId)) {
        // Two of the server's lists of one group (a record's, then its group's): the first stays
        // and the other adds only what it lacks.
        mergeSizeIds(*list, sizeIds);
    } else {
        // The guess gives way; a size of the bill the server's list lacks stays after it.
        Row order = sizeIds;
        mergeSizeIds(order, before);
        *list = std::move(order);
        m_given.insert(groupId);
    }
    // An equal list means every position still holds, so no line is touched and the caller need
    // not notify.
    if (*list == before)
        return false;
    placeGroupAgain(groupId);
    return true;
}

void GoodsLines::takeSizes(const Row &groups)
{
    if (!groups.is_array())
        return;
    for (const Row &g : groups)
        if (g.is_object())
            adoptGroupOrder(jsonText(rowValue(g, "id")), arrayAt(g, "sizes"));
}

void GoodsLines::takeGroupOrder(const QString &groupId, const Row &sizeIds)
{
    if (groupId.isEmpty() || !sizeIds.is_array() || sizeIds.empty())
        return;
    // Remembered even when the bill lacks the group. m_orders is not emptied by clear, so
    // groupList finds the order for later bills.
    m_orders.insert(groupId, sizeIds);
    // Notifies only when the bill has the group and its list really changed.
    if (findGroup(groupId) && adoptGroupOrder(groupId, sizeIds))
        changed();
}

void GoodsLines::placeRow(Row &row, const Row &groupSizes)
{
    const QString sizeId = jsonText(rowValue(row, "size_id"));
    for (size_t p = 0; p < groupSizes.size(); ++p) {
        if (jsonText(groupSizes[p]) == sizeId) {
            // Positions count from 1: in the list S, M, L the size M gets 2. A size the list lacks
            // leaves the row as it was.
            row["size_ordidx"] = int(p + 1);
            return;
        }
    }
}

void GoodsLines::placeSizes(Row &goodsEntry)
{
    // Runs before the line check on purpose of effect: an entry that is no line yet still adds its
    // sizes to the group.
    const Row &group = groupSizes(goodsEntry);
    if (!isLine(goodsEntry))
        return;
    for (Row &row : goodsEntry["detail"])
        if (row.is_object())
            placeRow(row, group);
}

GoodsTotals GoodsLines::computeTotals(const Row &goodsEntry)
{
    GoodsTotals t;
    // The check also guards the loop below, since reading a missing key of a const JSON object
    // with [] is undefined.
    if (!isLine(goodsEntry))
        return t;
    for (const Row &row : goodsEntry["detail"])
        t.quantity += rowDecimal(row, "quantity");
    // The price is one per line, so the sum of quantity x price of the rows is the quantity sum
    // times the price: the same exact figure for a fraction of the work.
    if (!t.quantity.isZero()) {
        t.amount = t.quantity * rowDecimal(goodsEntry, "price");
        t.unitAmount = t.quantity * rowDecimal(goodsEntry, "unit_price");
    }
    return t;
}

// Call it after the entry was changed and while e.totals still holds the old figures. If a line
// goes from 5 to 7 pieces, a bill of 20 becomes 22 without a look at the other lines.
void GoodsLines::retotal(Entry &e)
{
    touch(e);
    const GoodsTotals now = computeTotals(e.entry);
    m_totals.quantity += now.quantity - e.totals.quantity;
    m_totals.amount += now.amount - e.totals.amount;
    m_totals.unitAmount += now.unitAmount - e.totals.unitAmount;
    e.totals = now;
}

void GoodsLines::changed()
{
    // Raised before the callbacks, so a view that is told now already reads the new revision.
    ++m_revision;
    if (onChanged)
        onChanged();
    // Told after the change is whole: the owner may start a request, never touch a half-made one.
    while (!m_untold.isEmpty()) {
        // Taken off the list before the call, so a callback that leads back into changed does not
        // tell the same group twice.
        const QString groupId = m_untold.takeFirst();
        if (onGroupInDoubt)
            onGroupInDoubt(groupId);
    }
}

// Needed when positions shift or when entries may have become lines or ceased to be; it rebuilds
// both the hash and the line count.
void GoodsLines::reindex()
{
    m_index.clear();
    m_lineCount = 0;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        m_index.insert(m_entries[i].id, int(i));
        if (isLine(m_entries[i].entry))
            ++m_lineCount;
    }
}

void GoodsLines::put(const QString &goodsId, Row goodsEntry)
{
    if (!goodsEntry.is_object())
        return;
    // Null and empty differ here: only a null id falls back to the entry's own, an empty one is
    // used as the key.
    const QString id = goodsId.isNull() ? trimmedId(rowValue(goodsEntry, "id")) : goodsId.trimmed();
    placeSizes(goodsEntry);
    // Read before the entry is moved into the store below.
    const QString remark = rowText(goodsEntry, "remark");
    Entry *e = find(id);
    if (!e) {
        // Starts with zero totals, so retotal adds the whole line. A known entry keeps its old
        // totals until then, so only the difference is added.
        m_entries.push_back(Entry{id, Row(), QString(), GoodsTotals()});
        m_index.insert(id, int(m_entries.size() - 1));
        e = &m_entries.back();
    } else if (isLine(e->entry)) {
        // The old entry leaves the line count here and the new one joins it below, so replacing a
        // line by a line changes nothing.
        --m_lineCount;
    }
    if (isLine(goodsEntry))
        ++m_lineCount;
    e->entry = std::move(goodsEntry);
    // An entry that is no goods line keeps no remark of its own (it is not saved).
    if (isLine(e->entry))
        e->remark = remark;
    retotal(*e);
    changed();
}

bool GoodsLines::remove(const QString &goodsId)
{
    const int i = indexOf(goodsId);
    if (i < 0)
        return false;
    Entry &e = m_entries[size_t(i)];
    // The line's share has to come off before the erase, which ends the life of `e`.
    m_totals.quantity -= e.totals.quantity;
    m_totals.amount -= e.totals.amount;
    m_totals.unitAmount -= e.totals.unitAmount;
    m_entries.erase(m_entries.begin() + i);
    // Every entry after the erased one moved down by one, so the stored positions must be rebuilt.
    reindex();
    changed();
    return true;
}

void GoodsLines::replaceAll(const Row &orderedMap)
{
    const auto saved = std::move(onChanged);
    // Silences the notice of each put, so the owner gets one call at the end. The explicit null is
    // needed because a moved-from std::function has an unspecified state.
    onChanged = nullptr;
    m_entries.clear();
    m_index.clear();
    m_lineCount = 0;
    m_totals = GoodsTotals();
    if (orderedMap.is_object())
        for (const auto &[key, value] : orderedMap.items())
            put(QString::fromStdString(key), value);
    onChanged = saved;
    changed();
}

void GoodsLines::loadRecord(const Row &record)
{
    const auto saved = std::move(onChanged);
    onChanged = nullptr;
    clear();
    // The saved record's own size order comes first.
    takeSizes(arrayAt(record, "sizes"));
    for (const Row &line : arrayAt(record, "detail"))
        if (line.is_object())
            put(trimmedId(rowValue(line, "id")), line);
    onChanged = saved;
    changed();
}

void GoodsLines::clear()
{
    ++m_generation;
    m_entries.clear();
    m_index.clear();
    // The groups belong to the bill and go with it; m_orders stays for the next one.
    m_groups = Row::array();
    m_given.clear();
    m_doubted.clear();
    m_untold.clear();
    m_totals = GoodsTotals();
    m_lineCount = 0;
    changed();
}

Row GoodsLines::toMap() const
{
    Row map = Row::object();
    for (const Entry &e : m_entries) {
        Row copy = e.entry;
        // Entry::remark is the one that counts for a line, so it overwrites the copy's key. Other
        // entries go out as they are.
        if (isLine(copy))
            copy["remark"] = toStd(e.remark);
        map[toStd(e.id)] = std::move(copy);
    }
    return map;
}

Row GoodsLines::detail() const
{
    Row lines = Row::array();
    for (const Entry &e : m_entries) {
        if (!isLine(e.entry))
            continue;
        Row copy = e.entry;
        copy["remark"] = toStd(e.remark);
        lines.push_back(std::move(copy));
    }
    return lines;
}

int GoodsLines::sizeCount() const
{
    qint64 n = 0;
    for (const Entry &e : m_entries) {
        // With a `size_count` of 3 and a group list of 5 sizes the result is 5.
        n = std::max(n, rowInt(e.entry, "size_count"));
        // A group that grew past its goods' own counts still has a column for each of its sizes.
        const QString group = groupOf(e.entry);
        for (const Row &g : m_groups)
            if (sameId(g, "id", group))
                n = std::max(n, qint64(arrayAt(g, "sizes").size()));
    }
    return int(n);
}

// Gives the first row of that pair, as a pointer into the entry's `detail`; it must not be used
// after a row is appended there.
Row *GoodsLines::findRow(Entry &e, const QString &colorId, const QString &sizeId)
{
    if (!isLine(e.entry))
        return nullptr;
    for (Row &row : e.entry["detail"])
        if (sameId(row, "color_id", colorId) && sameId(row, "size_id", sizeId))
            return &row;
    return nullptr;
}

bool GoodsLines::setQuantity(const QString &goodsId, const QString &colorId, const QString &sizeId, qint64 quantity)
{
    Entry *e = find(goodsId);
    Row *row = e ? findRow(*e, colorId, sizeId) : nullptr;
    if (!row)
        return false;
    (*row)["quantity"] = quantity;
    // A quantity of 0 keeps the row in the entry; detailForSave is what leaves it out.
    retotal(*e);
    changed();
    return true;
}

bool GoodsLines::addPiece(const QString &goodsId, const Row &colorSizeRow)
{
    Entry *e = find(goodsId);
    if (!e)
        return false;
    const QString colorId = jsonText(rowValue(colorSizeRow, "color_id"));
    const QString sizeId = jsonText(rowValue(colorSizeRow, "size_id"));
    if (Row *row = findRow(*e, colorId, sizeId)) {
        (*row)["quantity"] = rowInt(*row, "quantity") + 1;
    } else {
        // A goods picked without rows becomes a line with its first piece. It is counted here
        // because retotal does not look at the line count.
        if (!isLine(e->entry)) {
            e->entry["detail"] = Row::array();
            ++m_lineCount;
        }
        Row fresh = Row::object();
        for (const char *key : {"color_id", "color_name", "size_id", "size_name"})
            fresh[key] = rowValue(colorSizeRow, key);
        fresh["quantity"] = 1;
        if (const std::optional<qint64> stock = stockIn(e->entry, colorId, sizeId))
            fresh["stock"] = *stock;
        // Placed by hand because the row is not in `detail` yet, where placeGroupAgain could find
        // it.
        placeRow(fresh, groupSizes(e->entry));
        e->entry["detail"].push_back(std::move(fresh));
    }
    retotal(*e);
    changed();
    return true;
}

bool GoodsLines::clearColor(const QString &goodsId, const QString &colorId)
{
    Entry *e = find(goodsId);
    if (!e)
        return false;
    // The rows stay, with quantity 0. A colour without rows still counts as success and notifies.
    if (isLine(e->entry))
        for (Row &row : e->entry["detail"])
            if (sameId(row, "color_id", colorId))
                row["quantity"] = 0;
    retotal(*e);
    changed();
    return true;
}

bool GoodsLines::setField(const QString &goodsId, std::string_view key, Row value)
{
    Entry *e = find(goodsId);
    if (!e)
        return false;
    e->entry[std::string(key)] = std::move(value);
    // The remark is held twice, in the key and in Entry::remark, and the save reads the latter, so
    // both must move together.
    if (key == "remark")
        e->remark = rowText(e->entry, "remark");
    retotal(*e);
    changed();
    return true;
}

void GoodsLines::setRemark(const QString &goodsId, const QString &text)
{
    Entry *e = find(goodsId);
    // The same text again makes no change and no notice, so views are not repainted for it.
    if (!e || e->remark == text)
        return;
    e->remark = text;
    e->entry["remark"] = toStd(text);
    // No retotal, as a remark bears on no figure.
    touch(*e);
    changed();
}

QString GoodsLines::remark(const QString &goodsId) const
{
    const int i = indexOf(goodsId);
    return i < 0 ? QString() : m_entries[size_t(i)].remark;
}

void GoodsLines::clearStocks(const QSet<QString> &goodsIds)
{
    for (Entry &e : m_entries) {
        // Matched by the entry's own `id`, not by the key it is stored under.
        if (!isLine(e.entry) || !goodsIds.contains(trimmedId(rowValue(e.entry, "id"))))
            continue;
        for (Row &row : e.entry["detail"])
            if (row.is_object())
                row["stock"] = 0;
        touch(e);
    }
    changed();
}

bool GoodsLines::setStock(const QString &goodsId, const QString &colorId, const QString &sizeId, qint64 stock)
{
    Entry *e = find(goodsId);
    Row *row = e ? findRow(*e, colorId, sizeId) : nullptr;
    if (!row)
        return false;
    (*row)["stock"] = stock;
    touch(*e);
    changed();
    return true;
}

// `change` may edit the entry freely, but must not add or remove goods of this store, since the
// loop runs over m_entries.
void GoodsLines::forEachEntry(const std::function<void(const QString &, Row &)> &change)
{
    for (Entry &e : m_entries) {
        change(e.id, e.entry);
        retotal(e);
    }
    // `change` may have added or dropped a `detail`, so the lines are counted again.
    reindex();
    changed();
}

GoodsTotals GoodsLines::lineTotals(const QString &goodsId) const
{
    const int i = indexOf(goodsId);
    return i < 0 ? GoodsTotals() : m_entries[size_t(i)].totals;
}

Row GoodsLines::detailForSave() const
{
    Row out = Row::array();
    for (const Entry &e : m_entries) {
        const Row &rows = arrayAt(e.entry, "detail");
        Row kept = Row::array();
        for (const Row &row : rows) {
            const qint64 q = rowInt(row, "quantity");
            // Only 0 is dropped, negative quantities are kept: rows of 2, 0 and -1 save as two
            // rows.
            if (q == 0)
                continue;
            Row r = Row::object();
            r["color_id"] = rowValue(row, "color_id");
            r["size_id"] = rowValue(row, "size_id");
            r["quantity"] = q;
            kept.push_back(std::move(r));
        }
        // This also leaves out entries that are no lines, as arrayAt gave them no rows.
        if (kept.empty())
            continue;
        Row line = Row::object();
        line["goods_id"] = rowValue(e.entry, "id");
        for (const char *key : {"price", "unit_price", "discount", "delivery_date"})
            line[key] = rowValue(e.entry, key);
        line["remark"] = toStd(e.remark);
        line["detail"] = std::move(kept);
        out.push_back(std::move(line));
    }
    return out;
}

bool GoodsLines::hasQuantities() const
{
    for (const Entry &e : m_entries)
        for (const Row &row : arrayAt(e.entry, "detail")) {
            const Row &q = rowValue(row, "quantity");
            // The type is checked first, since reading a text as a double would throw. A text "0"
            // therefore counts as a quantity, while 0 and 0.0 do not.
            if (!q.is_number() || q.get<double>() != 0)
                return true;
        }
    return false;
}
