#include "mixins/stock_fill.h"

#include <QHash>

namespace {

QString stockKey(const QString &goodsId, const QString &colorId, const QString &sizeId)
{
    return goodsId + QChar(0x1f) + colorId + QChar(0x1f) + sizeId;
}

} // namespace

void fillStocks(GoodsLines &lines, const Row &reply)
{
    if (!reply.is_array())
        return;
    QHash<QString, qint64> stocks;
    stocks.reserve(qsizetype(reply.size()));
    for (const Row &s : reply) {
        const QString k = stockKey(GoodsLines::trimmedId(rowValue(s, "goods_id")), rowText(s, "color_id"), rowText(s, "size_id"));
        if (!stocks.contains(k))
            stocks.insert(k, rowInt(s, "quantity"));
    }
    // A row without an entry keeps what it had (the check clears every row first).
    lines.forEachEntry([&](const QString &goodsId, Row &entry) {
        if (!GoodsLines::isLine(entry))
            return;
        for (Row &row : entry["detail"]) {
            if (!row.is_object())
                continue;
            const auto it = stocks.constFind(stockKey(goodsId, rowText(row, "color_id"), rowText(row, "size_id")));
            if (it != stocks.constEnd())
                row["stock"] = *it;
        }
    });
}
