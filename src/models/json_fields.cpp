/*
 * Turns one JSON record into typed values key by key: the record itself is checked once on
 * construction, then the getters fetch their key through raw and hand a wrong type to fail, which
 * throws.
 */
#include "models/json_fields.h"

#include "utils/http/app_error.h"

namespace jsonfields {

// Keeps a reference to `json`, not a copy, so the record must outlive the reader.
Reader::Reader(const Row &json, QString record) : m_json(json), m_record(std::move(record))
{
    if (!json.is_object())
        throw AppError::text(QStringLiteral("%1数据格式错误").arg(m_record));
}

void Reader::fail(const char *key) const
{
    throw AppError::text(QStringLiteral("%1数据格式错误：%2").arg(m_record, QLatin1String(key)));
}

const Row &Reader::raw(const char *key) const { return rowValue(m_json, key); }

std::optional<QString> Reader::optionalText(const char *key) const
{
    const Row &v = raw(key);
    if (v.is_null())
        return std::nullopt;
    if (!v.is_string())
        fail(key);
    return toQ(v.get<std::string>());
}

// An absent key and an empty text look the same here; optionalText tells them apart.
QString Reader::text(const char *key) const { return optionalText(key).value_or(QString()); }

bool Reader::boolean(const char *key) const
{
    const Row &v = raw(key);
    if (v.is_null())
        return false;
    if (!v.is_boolean())
        fail(key);
    return v.get<bool>();
}

std::optional<qint64> Reader::optionalInteger(const char *key) const
{
    const Row &v = raw(key);
    if (v.is_null())
        return std::nullopt;
    // A JSON 1.0 or a quoted "1" is refused, 1 is accepted.
    if (!v.is_number_integer())
        fail(key);
    return v.get<qint64>();
}

int Reader::integer(const char *key) const { return static_cast<int>(optionalInteger(key).value_or(0)); }

Row Reader::list(const char *key) const
{
    const Row &v = raw(key);
    if (v.is_null())
        return Row::array();
    if (!v.is_array())
        fail(key);
    return v;
}

Row Reader::object(const char *key) const
{
    const Row &v = raw(key);
    if (v.is_null())
        return Row::object();
    if (!v.is_object())
        fail(key);
    return v;
}

} // namespace jsonfields
