#pragma once
// Strict readers of the tenant records' keys: absent or null gives the default, a value of
// another JSON type raises AppError naming the record and the key.
#include "utils/row.h"

#include <QString>
#include <optional>

namespace jsonfields {

class Reader
{
public:
    // `record` names the record in the failure text ("账套绑定").
    Reader(const Row &json, QString record);

    QString text(const char *key) const;
    bool boolean(const char *key) const;
    int integer(const char *key) const;
    std::optional<qint64> optionalInteger(const char *key) const;
    Row list(const char *key) const;   // an array; [] for none
    Row object(const char *key) const; // an object; {} for none
    std::optional<QString> optionalText(const char *key) const;
    const Row &raw(const char *key) const;

    [[noreturn]] void fail(const char *key) const;

private:
    const Row &m_json;
    QString m_record;
};

} // namespace jsonfields
