#include "mixins/source_bill_link.h"

#include "mixins/goods_lines.h"
#include "utils/http/app_error.h"
#include "utils/messages/dialog_util.h"
#include "utils/messages/dialogs.h"

#include <QHash>
#include <QStringList>

namespace {

QString rowKey(const QString &goodsId, const QString &colorId, const QString &sizeId)
{
    return goodsId + QChar(0x1f) + colorId + QChar(0x1f) + sizeId;
}

} // namespace

void SourceBillLink::checkRelateGoods(const Row &sourceDetail, const QString &goodsId, const QString &colorId,
                                      const QString &sizeId, const QString &goodsCode) const
{
    const Row *entry = nullptr;
    if (sourceDetail.is_array())
        for (const Row &e : sourceDetail)
            if (GoodsLines::trimmedId(rowValue(e, "id")) == goodsId.trimmed()) {
                entry = &e;
                break;
            }
    const QString missing = QStringLiteral("在引用的") + sourceTitle + QStringLiteral("明细中不存在");
    if (!entry)
        throw AppError::text(QStringLiteral("货号") + goodsCode + missing);
    auto has = [entry](const char *key, const QString &value) {
        for (const Row &r : rowValue(*entry, "detail"))
            if (rowText(r, key) == value)
                return true;
        return false;
    };
    if (!colorId.isEmpty() && !has("color_id", colorId))
        throw AppError::text(QStringLiteral("货品") + goodsCode + QStringLiteral("的颜色") + colorId + missing);
    if (!sizeId.isEmpty() && !has("size_id", sizeId))
        throw AppError::text(QStringLiteral("货品") + goodsCode + QStringLiteral("的尺码") + sizeId + missing);
}

std::vector<Row> SourceBillLink::differences(const Row &billDetail, const Row &sourceDetail)
{
    std::vector<Row> rows;
    QHash<QString, size_t> index;
    auto add = [&rows, &index](const Row &entry, const Row &r, qint64 quantity, qint64 sourceQuantity) {
        const QString goodsId = GoodsLines::trimmedId(rowValue(entry, "id"));
        Row c = Row::object();
        c["goods_id"] = toStd(goodsId);
        c["goods_code"] = rowValue(entry, "code");
        c["color_id"] = rowValue(r, "color_id");
        c["color_name"] = rowValue(r, "color_name");
        c["size_id"] = rowValue(r, "size_id");
        c["quantity"] = quantity;
        c["d_quantity"] = sourceQuantity;
        index.insert(rowKey(goodsId, rowText(r, "color_id"), rowText(r, "size_id")), rows.size());
        rows.push_back(std::move(c));
    };
    if (billDetail.is_array())
        for (const Row &e : billDetail)
            for (const Row &r : rowValue(e, "detail")) {
                const qint64 q = rowInt(r, "quantity");
                if (q != 0)
                    add(e, r, q, 0);
            }
    if (sourceDetail.is_array())
        for (const Row &e : sourceDetail) {
            const QString goodsId = GoodsLines::trimmedId(rowValue(e, "id"));
            for (const Row &r : rowValue(e, "detail")) {
                const qint64 q = rowInt(r, "quantity");
                if (q == 0)
                    continue;
                const auto it = index.constFind(rowKey(goodsId, rowText(r, "color_id"), rowText(r, "size_id")));
                if (it != index.constEnd())
                    rows[*it]["d_quantity"] = q;
                else
                    add(e, r, 0, q);
            }
        }
    std::vector<Row> out;
    for (Row &c : rows)
        if (rowInt(c, "quantity") != rowInt(c, "d_quantity"))
            out.push_back(std::move(c));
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

QCoro::Task<bool> SourceBillLink::confirmDifferences(std::vector<Row> differences, bool mustEqual) const
{
    BaseDialogOptions options;
    options.canCancel = !mustEqual;
    const bool confirmed =
        co_await DialogUtil::showBaseDialog(DialogContent::fromText(differenceText(differences)),
                                            mustEqual ? QStringLiteral("确定") : QStringLiteral("继续保存"), dialogTitle, options);
    co_return confirmed && !mustEqual;
}
