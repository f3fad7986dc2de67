#pragma once
// Records stay JSON objects with the wire's snake_case keys; these accessors give the
// lenient conversions pages need, so no page repeats them.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

using Row = nlohmann::ordered_json;
using Rows = std::vector<Row>;

inline std::string toStd(const QString &s) { return s.toStdString(); }
inline QString toQ(const std::string &s) { return QString::fromStdString(s); }

// The text form of any JSON value: strings as they are, numbers without a trailing ".0"
// for integral doubles, booleans as "true"/"false", null and absent as "".
QString jsonText(const Row &v);

// Value under key, or null when the row is not an object or has no such key.
const Row &rowValue(const Row &row, std::string_view key);
bool rowHas(const Row &row, std::string_view key);

QString rowText(const Row &row, std::string_view key, const QString &def = {});
// What a chosen record is called where it is shown: its name, its id when it has none.
QString rowNameOrId(const Row &entry);
double rowNum(const Row &row, std::string_view key, double def = 0);
qint64 rowInt(const Row &row, std::string_view key, qint64 def = 0);
// True only for boolean true, the number 1 and the texts "true"/"1" (any case).
bool rowBool(const Row &row, std::string_view key, bool def = false);
// Strict: true only when the value is the boolean true (permission flags, local flags).
bool rowIsTrue(const Row &row, std::string_view key);

// The deepest nesting of arrays and objects that parseJson accepts. Nothing the servers send
// comes near it; a deeper text is hostile and would overflow the stack of the recursive
// copy, compare and dump.
inline constexpr int kMaxJsonDepth = 256;
// True when the arrays and objects of the JSON text nest deeper than the limit (a linear
// scan, no tree is built).
bool nestsDeeperThan(std::string_view text, int limit);
// Parses JSON text; returns std::nullopt on malformed input or input nested deeper than
// kMaxJsonDepth instead of throwing.
std::optional<Row> parseJson(const QByteArray &text);
std::optional<Row> parseJson(std::string_view text);
QByteArray dumpJson(const Row &v);

QVariant jsonToVariant(const Row &v);
Row variantToJson(const QVariant &v);
