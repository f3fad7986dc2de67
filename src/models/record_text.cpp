/*
 * Prints a JSON value by recursion: objects and arrays format their members through recordText
 * again, other values except null go to jsonText.
 */
#include "models/record_text.h"

#include <QStringList>

QString recordText(const Row &value)
{
    if (value.is_null())
        return QStringLiteral("null");
    if (value.is_object()) {
        QStringList entries;
        // {"a": [null, {}]} comes out as "{a: [null, {}]}".
        for (auto it = value.begin(); it != value.end(); ++it)
            entries << toQ(it.key()) + QStringLiteral(": ") + recordText(it.value());
        return QLatin1Char('{') + entries.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    if (value.is_array()) {
        QStringList items;
        for (const Row &item : value)
            items << recordText(item);
        return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    return jsonText(value);
}
