/*
 * Reads loosely typed JSON fields as text, numbers or flags, and converts between JSON text, trees
 * and QVariant. The field readers go through rowValue, which gives a shared null for a missing key
 * or a row that is no object, so they need no checks of their own. parseJson scans the nesting
 * depth before it builds a tree. The QVariant conversions pass through JSON text, since Qt and the
 * tree type share no other form.
 */
#include "utils/row.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>

namespace {
const Row &nullRow()
{
    static const Row n;
    return n;
}
}

QString jsonText(const Row &v)
{
    switch (v.type()) {
    case Row::value_t::string:
        return QString::fromStdString(v.get_ref<const std::string &>());
    case Row::value_t::boolean:
        return v.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case Row::value_t::number_integer:
        return QString::number(v.get<qint64>());
    case Row::value_t::number_unsigned:
        return QString::number(v.get<quint64>());
    case Row::value_t::number_float: {
        const double d = v.get<double>();
        // The 1e15 bound keeps the cast within qint64. 3.0 gives "3", while 0.1 + 0.2 gives "0.3"
        // because only 15 significant digits are kept.
        if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 1e15)
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', 15);
    }
    case Row::value_t::null:
    case Row::value_t::discarded:
        return {};
    default:
        return QString::fromStdString(v.dump());
    }
}

// The result refers into the row itself or to the shared null, so the row must outlive it and stay
// unchanged while it is used.
const Row &rowValue(const Row &row, std::string_view key)
{
    if (!row.is_object())
        return nullRow();
    auto it = row.find(key);
    return it == row.end() ? nullRow() : *it;
}

// A key that holds null counts as present here, although rowValue gives null for both cases.
bool rowHas(const Row &row, std::string_view key)
{
    return row.is_object() && row.find(key) != row.end();
}

QString rowNameOrId(const Row &entry)
{
    const QString name = rowText(entry, "name");
    return name.isEmpty() ? rowText(entry, "id") : name;
}

QString rowText(const Row &row, std::string_view key, const QString &def)
{
    const Row &v = rowValue(row, key);
    // A stored null takes the default as an absent key does, but an empty string is returned as it
    // is.
    return v.is_null() ? def : jsonText(v);
}

double rowNum(const Row &row, std::string_view key, double def)
{
    const Row &v = rowValue(row, key);
    if (v.is_number())
        return v.get<double>();
    if (v.is_string()) {
        bool ok = false;
        const double d = QString::fromStdString(v.get<std::string>()).trimmed().toDouble(&ok);
        return ok ? d : def;
    }
    if (v.is_boolean())
        return v.get<bool>() ? 1 : 0;
    return def;
}

qint64 rowInt(const Row &row, std::string_view key, qint64 def)
{
    const Row &v = rowValue(row, key);
    if (v.is_number_integer())
        return v.get<qint64>();
    if (v.is_null())
        return def;
    // Texts and fractions go through rowNum and are cut toward zero: "12.7" gives 12 and -2.7
    // gives -2.
    const double d = rowNum(row, key, static_cast<double>(def));
    // Casting a double outside qint64's range (or NaN) is undefined; such a value is no
    // count of anything, so it reads as the default.
    if (!std::isfinite(d) || d < -9.2e18 || d > 9.2e18)
        return def;
    return static_cast<qint64>(d);
}

bool rowBool(const Row &row, std::string_view key, bool def)
{
    const Row &v = rowValue(row, key);
    if (v.is_boolean())
        return v.get<bool>();
    if (v.is_number())
        return v.get<double>() == 1;
    // A text that is not recognised gives false, not the default: "yes" is false even when def is
    // true. The default is left for null, arrays and objects.
    if (v.is_string()) {
        const QString s = QString::fromStdString(v.get<std::string>()).toLower();
        return s == QLatin1String("true") || s == QLatin1String("1");
    }
    return def;
}

bool rowIsTrue(const Row &row, std::string_view key)
{
    const Row &v = rowValue(row, key);
    return v.is_boolean() && v.get<bool>();
}

bool nestsDeeperThan(std::string_view text, int limit)
{
    int depth = 0;
    bool inString = false;
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so an escaped quote does not end the string and
            // brackets after it are still not counted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            // With limit 2, "[[1]]" passes and "[[[1]]]" returns true at the third bracket,
            // without reading the rest.
            if (++depth > limit)
                return true;
            break;
        case ']':
        case '}':
            --depth;
            break;
        default:
            break;
        }
    }
    return false;
}

std::optional<Row> parseJson(std::string_view text)
{
    // Copying, comparing and printing a tree recurse once per level: a tree nested tens of
    // thousands deep would overflow the stack long after it was parsed. Such text is refused
    // before a tree exists.
    if (nestsDeeperThan(text, kMaxJsonDepth))
        return std::nullopt;
    Row r = Row::parse(text.begin(), text.end(), nullptr, false);
    if (r.is_discarded())
        return std::nullopt;
    return r;
}

std::optional<Row> parseJson(const QByteArray &text)
{
    return parseJson(std::string_view(text.constData(), static_cast<size_t>(text.size())));
}

QByteArray dumpJson(const Row &v)
{
    // The replace handler substitutes invalid UTF-8, where the default one would throw.
    const std::string s = v.dump(-1, ' ', false, Row::error_handler_t::replace);
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

QVariant jsonToVariant(const Row &v)
{
    // The array around the value lets a bare number or string form a document; element 0 takes it
    // out again.
    const QJsonDocument doc = QJsonDocument::fromJson("[" + dumpJson(v) + "]");
    return doc.array().at(0).toVariant();
}

Row variantToJson(const QVariant &v)
{
    QJsonArray arr;
    arr.append(QJsonValue::fromVariant(v));
    const QByteArray text = QJsonDocument(arr).toJson(QJsonDocument::Compact);
    auto parsed = parseJson(text);
    // The wrapping array uses one of the levels parseJson allows. Text it refuses gives a null
    // Row.
    return parsed ? (*parsed)[0] : Row();
}
