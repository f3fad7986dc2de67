#pragma once
// Print data that the encoders cannot read (a field of the wrong kind, no datas). It is an
// AppError of its own type, so a caller can tell a bad receipt from a failed connection and
// every message path shows its text.
#include "utils/http/app_error.h"

class PrintDataError : public AppError
{
public:
    explicit PrintDataError(const QString &message) : AppError(Kind::Text, message) {}
};

namespace printdata {
// Checked reads of the print data's fields; each raises PrintDataError naming the key.
bool isInt(const Row &v);
// The integer under key, `def` when absent (or null); another kind raises.
qint64 intField(const Row &item, const char *key, qint64 def);
bool boolField(const Row &item, const char *key, bool def);
// The text under key, none when absent (or null); another kind raises.
std::optional<QString> textField(const Row &item, const char *key);
// A list of byte values 0..255 under key; none when absent.
std::optional<QByteArray> bytesField(const Row &item, const char *key);
// The type of a print item: "text" when absent; a type that is not text raises.
QString itemType(const Row &item);
// The single byte of an ESC/POS parameter: values beyond one byte are held at 0 or 255 so
// that no command swallows the bytes after it.
inline char paramByte(qint64 n) { return char(n < 0 ? 0 : n > 255 ? 255 : n); }
} // namespace printdata
