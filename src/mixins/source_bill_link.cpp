#include "mixins/source_bill_link.h"

#include "mixins/goods_lines.h"
#include "utils/http/app_error.h"
#include "utils/messages/dialog_util.h"
#include "utils/messages/dialogs.h"
#include "utils/page_life.h"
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

// What a source holds of one goods, over every line of it: its colours, its sizes and the pairs
// of the two that one row has.
struct GoodsKnown {
    bool present = false;
    QSet<QString> colors;
    QSet<QString> sizes;
    QSet<QPair<QString, QString>> pairs;
};

void addRows(GoodsKnown &k, const Row &entry)
{
    k.present = true;
    for (const Row &r : rowValue(entry, "detail")) {
        const QString color = rowText(r, "color_id");
        const QString size = rowText(r, "size_id");
        k.colors.insert(color);
        k.sizes.insert(size);
        k.pairs.insert({color, size});
    }
}

// The index of a CheckScope: per source, what it holds of each of its goods (made at the first
// question about that source).
struct CheckScopeData {
    int depth = 0;
    QHash<const Row *, QHash<QString, GoodsKnown>> sources;
};
thread_local CheckScopeData checkScope;

GoodsKnown known(const Row &sourceDetail, const QString &goodsId)
{
    if (checkScope.depth == 0) {
        GoodsKnown k;
        if (sourceDetail.is_array())
            for (const Row &e : sourceDetail)
                if (GoodsLines::trimmedId(rowValue(e, "id")) == goodsId)
                    addRows(k, e);
        return k;
    }
    auto it = checkScope.sources.find(&sourceDetail);
    if (it == checkScope.sources.end()) {
        it = checkScope.sources.insert(&sourceDetail, {});
        if (sourceDetail.is_array())
            for (const Row &e : sourceDetail)
                addRows((*it)[GoodsLines::trimmedId(rowValue(e, "id"))], e);
    }
    return it->value(goodsId);
}

} // namespace

SourceBillLink::CheckScope::CheckScope() { ++checkScope.depth; }

SourceBillLink::CheckScope::~CheckScope()
{
    if (--checkScope.depth == 0)
        checkScope.sources.clear();
}

void SourceBillLink::checkRelateGoods(const Row &sourceDetail, const QString &goodsId, const QString &colorId,
                                      const QString &sizeId, const QString &goodsCode) const
{
    const GoodsKnown k = known(sourceDetail, goodsId.trimmed());
    const auto missing = [this] { return QStringLiteral("在引用的") + sourceTitle + QStringLiteral("明细中不存在"); };
    if (!k.present)
        throw AppError::text(QStringLiteral("货号") + goodsCode + missing());
    if (!colorId.isEmpty() && !k.colors.contains(colorId))
        throw AppError::text(QStringLiteral("货品") + goodsCode + QStringLiteral("的颜色") + colorId + missing());
    if (!sizeId.isEmpty() && !k.sizes.contains(sizeId))
        throw AppError::text(QStringLiteral("货品") + goodsCode + QStringLiteral("的尺码") + sizeId + missing());
    // A colour of one row and a size of another are not a row of the source.
    if (!colorId.isEmpty() && !sizeId.isEmpty() && !k.pairs.contains({colorId, sizeId}))
        throw AppError::text(QStringLiteral("货品") + goodsCode + QStringLiteral("的颜色") + colorId + QStringLiteral("尺码") + sizeId
                             + missing());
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
    // Only the answer is read after the dialog: the page awaits it through its life.
    const bool confirmed = co_await ownerless(std::move(shown));
    co_return confirmed && !mustEqual;
}

QCoro::Task<bool> SourceBillLink::checkEqual(std::vector<Row> differences, QString mustEqualOption, CancelToken token,
                                             DifferenceView view) const
{
    if (token.isCancelled())
        co_return false;
    if (differences.empty())
        co_return true;
    // The link is its page's, and the checks' token ends with the page (and with 停止等待): nothing
    // of the link is touched once it ended.
    const PageLife life(token);
    const std::optional<bool> mustEqual = co_await life(OptionSetting::getOptionSettingContentBool(mustEqualOption));
    co_return co_await life(confirmDifferences(std::move(differences), mustEqual.value_or(false), std::move(view)));
}
