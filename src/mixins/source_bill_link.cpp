#include "mixins/source_bill_link.h"

#include "mixins/goods_lines.h"
#include "utils/http/app_error.h"
#include "utils/messages/dialog_util.h"
#include "utils/messages/dialogs.h"
#include "utils/session/option_util.h"

#include <QHash>
#include <QPair>
#include <QSet>
#include <QStringList>
#include <string>
#include <unordered_map>

namespace {

// A colour or size id into a comparison key, after a separator: a text as it stands, a number as
// its JSON text (as rowText reads it), nothing for null or a missing key.
void appendKeyPart(std::string &key, const Row &row, const char *name)
{
    key += '\x1f';
    if (!row.is_object())
        return;
    const auto it = row.find(name);
    if (it == row.end() || it->is_null())
        return;
    if (it->is_string())
        key += it->get_ref<const std::string &>();
    else
        key += toStd(jsonText(*it));
}

// The index of a CheckScope: per source, its first entry of each goods id, and per entry the
// colour and size ids of its rows (made when the entry is first asked about).
struct SourceIndex {
    QHash<QString, const Row *> entries;
    QHash<const Row *, QPair<QSet<QString>, QSet<QString>>> ids;
};
struct CheckScopeData {
    int depth = 0;
    QHash<const Row *, SourceIndex> sources;
    // The source asked about last (a batch asks about one source, row after row).
    const Row *lastDetail = nullptr;
    SourceIndex *last = nullptr;
};
thread_local CheckScopeData checkScope;

SourceIndex &indexOf(const Row &sourceDetail)
{
    if (checkScope.lastDetail == &sourceDetail)
        return *checkScope.last;
    auto it = checkScope.sources.find(&sourceDetail);
    if (it == checkScope.sources.end()) {
        it = checkScope.sources.insert(&sourceDetail, SourceIndex());
        if (sourceDetail.is_array())
            for (const Row &e : sourceDetail) {
                const QString id = GoodsLines::trimmedId(rowValue(e, "id"));
                if (!it->entries.contains(id))
                    it->entries.insert(id, &e);
            }
    }
    checkScope.lastDetail = &sourceDetail;
    checkScope.last = &*it;
    return *it;
}

const Row *firstEntry(const Row &sourceDetail, const QString &goodsId)
{
    if (checkScope.depth > 0)
        return indexOf(sourceDetail).entries.value(goodsId.trimmed());
    if (sourceDetail.is_array())
        for (const Row &e : sourceDetail)
            if (GoodsLines::trimmedId(rowValue(e, "id")) == goodsId.trimmed())
                return &e;
    return nullptr;
}

bool entryHas(const Row &sourceDetail, const Row &entry, bool color, const QString &value)
{
    const char *key = color ? "color_id" : "size_id";
    if (checkScope.depth > 0) {
        SourceIndex &index = indexOf(sourceDetail);
        auto it = index.ids.find(&entry);
        if (it == index.ids.end()) {
            QPair<QSet<QString>, QSet<QString>> both;
            for (const Row &r : rowValue(entry, "detail")) {
                both.first.insert(rowText(r, "color_id"));
                both.second.insert(rowText(r, "size_id"));
            }
            it = index.ids.insert(&entry, std::move(both));
        }
        return (color ? it->first : it->second).contains(value);
    }
    for (const Row &r : rowValue(entry, "detail"))
        if (rowText(r, key) == value)
            return true;
    return false;
}

} // namespace

SourceBillLink::CheckScope::CheckScope() { ++checkScope.depth; }

SourceBillLink::CheckScope::~CheckScope()
{
    if (--checkScope.depth == 0) {
        checkScope.sources.clear();
        checkScope.lastDetail = nullptr;
        checkScope.last = nullptr;
    }
}

void SourceBillLink::checkRelateGoods(const Row &sourceDetail, const QString &goodsId, const QString &colorId,
                                      const QString &sizeId, const QString &goodsCode) const
{
    const Row *entry = firstEntry(sourceDetail, goodsId);
    const auto missing = [this] { return QStringLiteral("在引用的") + sourceTitle + QStringLiteral("明细中不存在"); };
    if (!entry)
        throw AppError::text(QStringLiteral("货号") + goodsCode + missing());
    if (!colorId.isEmpty() && !entryHas(sourceDetail, *entry, true, colorId))
        throw AppError::text(QStringLiteral("货品") + goodsCode + QStringLiteral("的颜色") + colorId + missing());
    if (!sizeId.isEmpty() && !entryHas(sourceDetail, *entry, false, sizeId))
        throw AppError::text(QStringLiteral("货品") + goodsCode + QStringLiteral("的尺码") + sizeId + missing());
}

std::vector<Row> SourceBillLink::differences(const Row &billDetail, const Row &sourceDetail)
{
    std::vector<const Row *> entries;
    if (billDetail.is_array())
        for (const Row &e : billDetail)
            entries.push_back(&e);
    return differences(entries, sourceDetail);
}

std::vector<Row> SourceBillLink::differences(const GoodsLines &lines, const Row &sourceDetail)
{
    std::vector<const Row *> entries;
    entries.reserve(size_t(lines.size()));
    for (int i = 0; i < lines.size(); ++i)
        if (GoodsLines::isLine(lines.entryAt(i)))
            entries.push_back(&lines.entryAt(i));
    return differences(entries, sourceDetail);
}

std::vector<Row> SourceBillLink::differences(const std::vector<const Row *> &billEntries, const Row &sourceDetail)
{
    // One light row per goods, colour and size; records are made for the differences only.
    struct Compared {
        const Row *entry;
        const Row *row;
        qint64 quantity;
        qint64 sourceQuantity;
    };
    std::vector<Compared> rows;
    std::unordered_map<std::string, size_t> index;
    // Each side's quantities are summed per goods, colour and size: a second row of the same
    // triple (either side) adds to the first instead of replacing it, and the difference shows
    // under the first row's names. The key is made in one reused buffer, the goods id once per
    // entry (a large bill holds tens of thousands of rows).
    std::string key;
    auto addEntry = [&rows, &index, &key](const Row &entry, bool source) {
        const std::string goodsId = toStd(GoodsLines::trimmedId(rowValue(entry, "id")));
        for (const Row &r : rowValue(entry, "detail")) {
            const qint64 q = rowInt(r, "quantity");
            if (q == 0)
                continue;
            key.assign(goodsId);
            appendKeyPart(key, r, "color_id");
            appendKeyPart(key, r, "size_id");
            const auto it = index.find(key);
            if (it != index.end()) {
                (source ? rows[it->second].sourceQuantity : rows[it->second].quantity) += q;
                continue;
            }
            index.emplace(key, rows.size());
            rows.push_back({&entry, &r, source ? 0 : q, source ? q : 0});
        }
    };
    // Room for every row at once: no rehash while a large bill is keyed.
    size_t rowCount = 0;
    for (const Row *e : billEntries)
        rowCount += rowValue(*e, "detail").size();
    if (sourceDetail.is_array())
        for (const Row &e : sourceDetail)
            rowCount += rowValue(e, "detail").size();
    index.reserve(rowCount);
    rows.reserve(rowCount);
    for (const Row *e : billEntries)
        addEntry(*e, false);
    if (sourceDetail.is_array())
        for (const Row &e : sourceDetail)
            addEntry(e, true);
    std::vector<Row> out;
    for (const Compared &c : rows) {
        if (c.quantity == c.sourceQuantity)
            continue;
        Row d = Row::object();
        d["goods_id"] = toStd(GoodsLines::trimmedId(rowValue(*c.entry, "id")));
        d["goods_code"] = rowValue(*c.entry, "code");
        d["color_id"] = rowValue(*c.row, "color_id");
        d["color_name"] = rowValue(*c.row, "color_name");
        d["size_id"] = rowValue(*c.row, "size_id");
        d["quantity"] = c.quantity;
        d["d_quantity"] = c.sourceQuantity;
        out.push_back(std::move(d));
    }
    return out;
}

QString SourceBillLink::differenceText(const std::vector<Row> &differences) const
{
    QStringList lines;
    lines << QStringLiteral("\t货号\t颜色\t尺码\t") + quantityTitle + QLatin1Char('\t') + sourceQuantityTitle;
    qint64 sum = 0;
    qint64 sourceSum = 0;
    int n = 0;
    for (const Row &r : differences) {
        sum += rowInt(r, "quantity");
        sourceSum += rowInt(r, "d_quantity");
        lines << QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6")
                     .arg(++n)
                     .arg(rowText(r, "goods_code"), rowText(r, "color_name"), rowText(r, "size_id"))
                     .arg(rowInt(r, "quantity"))
                     .arg(rowInt(r, "d_quantity"));
    }
    lines << QStringLiteral("合计\t\t\t\t%1\t%2").arg(sum).arg(sourceSum);
    return lines.join(QLatin1Char('\n'));
}

QCoro::Task<bool> SourceBillLink::confirmDifferences(std::vector<Row> differences, bool mustEqual, DifferenceView view) const
{
    BaseDialogOptions options;
    options.canCancel = !mustEqual;
    // Saving over differences is the risky answer: Enter and Escape both leave with 取消.
    options.cancelIsDefault = !mustEqual;
    DialogContent content = view ? DialogContent::fromView([this, view, differences] { return view(*this, differences); })
                                 : DialogContent::fromText(differenceText(differences));
    // The dialog's task is made apart from the co_await: no temporary lives in the awaited expression.
    QCoro::Task<bool> shown = DialogUtil::showBaseDialog(std::move(content), mustEqual ? QStringLiteral("确定") : QStringLiteral("继续保存"),
                                                         dialogTitle, options);
    const bool confirmed = co_await std::move(shown);
    co_return confirmed && !mustEqual;
}

QCoro::Task<bool> SourceBillLink::checkEqual(std::vector<Row> differences, QString mustEqualOption, DifferenceView view) const
{
    if (differences.empty())
        co_return true;
    const std::optional<bool> mustEqual = co_await OptionSetting::getOptionSettingContentBool(mustEqualOption);
    co_return co_await confirmDifferences(std::move(differences), mustEqual.value_or(false), std::move(view));
}
