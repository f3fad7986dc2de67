#include "mixins/stock_fill.h"

#include <string>
#include <unordered_map>

namespace {

// A key's part as the record's text, in UTF-8: a plain string as it stands (no text conversion
// per row, which was most of the fill's time), anything else as jsonText gives it.
void appendText(std::string &key, const Row &value)
{
    if (value.is_string())
        key += value.get_ref<const std::string &>();
    else
        key += jsonText(value).toStdString();
}

// The goods id trimmed as GoodsLines::trimmedId does; a string without spaces at its ends (all
// of them in practice) is taken as it is.
void appendGoodsId(std::string &key, const Row &value)
{
    if (value.is_string()) {
        const std::string &s = value.get_ref<const std::string &>();
        const auto plain = [](char c) { return static_cast<unsigned char>(c) > 0x20 && static_cast<unsigned char>(c) < 0x80; };
        if (s.empty() || (plain(s.front()) && plain(s.back()))) {
            key += s;
            return;
        }
    }
    key += GoodsLines::trimmedId(value).toStdString();
}

constexpr char kSeparator = '\x1f';

} // namespace

void fillStocks(GoodsLines &lines, const Row &reply)
{
    if (!reply.is_array())
        return;
    std::unordered_map<std::string, qint64> stocks;
    stocks.reserve(reply.size());
    std::string key;
    for (const Row &s : reply) {
        key.clear();
        appendGoodsId(key, rowValue(s, "goods_id"));
        key += kSeparator;
        appendText(key, rowValue(s, "color_id"));
        key += kSeparator;
        appendText(key, rowValue(s, "size_id"));
        stocks.try_emplace(key, rowInt(s, "quantity"));
    }
    // A row without an entry keeps what it had (the check clears every row first).
    lines.forEachEntry([&](const QString &goodsId, Row &entry) {
        if (!GoodsLines::isLine(entry))
            return;
        const std::string prefix = goodsId.toStdString() + kSeparator;
        for (Row &row : entry["detail"]) {
            if (!row.is_object())
                continue;
            key = prefix;
            appendText(key, rowValue(row, "color_id"));
            key += kSeparator;
            appendText(key, rowValue(row, "size_id"));
            const auto it = stocks.find(key);
            if (it != stocks.end())
                row["stock"] = it->second;
        }
    });
}
