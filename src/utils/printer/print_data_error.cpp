/*
 * Reads typed fields from a print item and raises PrintDataError when a value is of the wrong
 * kind. The field readers first go through present(), which folds a missing key and a null into
 * one case, and check the kind before they convert.
 */
#include "utils/printer/print_data_error.h"

namespace printdata {

namespace {
[[noreturn]] void wrongKind(const char *key, const char *wanted)
{
    throw PrintDataError(QStringLiteral("打印数据格式错误: %1 应为%2").arg(QLatin1String(key), QString::fromUtf8(wanted)));
}
// The result points into item, so it holds only while item is alive and unchanged.
const Row *present(const Row &item, const char *key)
{
    const auto it = item.find(key);
    if (it == item.end() || it->is_null())
        return nullptr;
    return &*it;
}
} // namespace

bool isInt(const Row &v) { return v.is_number_integer() || v.is_number_unsigned(); }

qint64 intField(const Row &item, const char *key, qint64 def)
{
    const Row *v = present(item, key);
    if (!v)
        return def;
    if (!isInt(*v))
        wrongKind(key, "整数");
    // An unsigned value above INT64_MAX is held at INT64_MAX, since a plain cast would turn it
    // negative.
    return v->is_number_unsigned() ? qint64(std::min<quint64>(v->get<quint64>(), quint64(INT64_MAX))) : v->get<qint64>();
}

bool boolField(const Row &item, const char *key, bool def)
{
    const Row *v = present(item, key);
    if (!v)
        return def;
    if (!v->is_boolean())
        wrongKind(key, "布尔值");
    return v->get<bool>();
}

std::optional<QString> textField(const Row &item, const char *key)
{
    const Row *v = present(item, key);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        wrongKind(key, "文本");
    return QString::fromStdString(v->get_ref<const std::string &>());
}

std::optional<QByteArray> bytesField(const Row &item, const char *key)
{
    const Row *v = present(item, key);
    if (!v)
        return std::nullopt;
    if (!v->is_array())
        wrongKind(key, "字节列表");
    QByteArray out;
    out.reserve(qsizetype(v->size()));
    for (const Row &b : *v) {
        if (!isInt(b))
            wrongKind(key, "字节列表");
        // Capped at 256, one past the range: 70000 becomes 256 and is still rejected below, while
        // 200 passes unchanged.
        const qint64 n = b.is_number_unsigned() ? qint64(std::min<quint64>(b.get<quint64>(), 256)) : b.get<qint64>();
        if (n < 0 || n > 255)
            wrongKind(key, "0到255的字节列表");
        out.append(char(n));
    }
    return out;
}

QString itemType(const Row &item)
{
    // An empty string counts as present and is returned as it is.
    const std::optional<QString> t = textField(item, "type");
    return t ? *t : QStringLiteral("text");
}

} // namespace printdata
