#pragma once
// The small rules every page shares: window size classes, picture address kinds, digests and
// random codes, number and date texts, list conversions. A namespace rather than a class so
// that the run-with-loading helper (exec_future.h) can add itself to it from its own file.
#include "utils/list/my_date_range_result.h"
#include "utils/row.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>
#include <Qt>
#include <algorithm>
#include <optional>

namespace Util {

// ---- Window size classes (logical pixels of the window's width) ----

inline constexpr double kTabletMinWidth = 720;
inline constexpr double kDesktopMinWidth = 1200;

bool isMobileSize(double windowWidth);  // below 720
bool isTabletSize(double windowWidth);  // 720 up to, not including, 1200
bool isDesktopSize(double windowWidth); // 1200 or more

// True when the application's main window is wider than high (the primary screen when no
// window is shown yet).
bool isLandscape();
// A desktop window cannot be locked to an orientation: the wish is kept for whoever lays
// out by it (landscape: left and right landscape; else portrait up and down).
void setPreferredOrientations(bool landscape);
Qt::ScreenOrientations preferredOrientations();

// Height of one line of "中" in the given pixel size (the application's font size when none)
// and weight (100..900, QFont::Weight), unscaled, at most 100 pixels wide.
double getTextHeight(std::optional<double> fontSize = std::nullopt, std::optional<int> fontWeight = std::nullopt);

// ---- Addresses and texts ----

// False for an empty text. With `relative`: true for "/files..." and for any text that begins
// neither "/" nor "file://" nor "assets/". Otherwise true for "http://" and "https://".
bool isHttpUrl(QStringView text, bool relative = false);
bool isFileUrl(QStringView text);  // begins "file://" or "/"
bool isAssetUrl(QStringView text); // begins "assets/"
// The text without a leading "file://".
QString fullFilePath(const QString &text);

// Lower-case hexadecimal MD5 of the text's UTF-8 bytes (how passwords travel).
QString generateMd5(const QString &text);

inline constexpr char kAppKey[] = "corvane";
QString appKey();

// Copies the text to the clipboard and shows "复制成功".
void copyText(const QString &text);

// Uniform in [low, high) from the system's secure random source; `high` when low >= high or
// either is negative.
int randInt(int low, int high);
// A four-digit code from 1000 to 9998, from the secure random source.
QString randVCode();
// Six characters of [0-9a-zA-Z], from the secure random source (request nonces).
QString randomStr();

// True for "1" and for any case of "true".
bool str2Bool(const QString &value);
// False for null; else str2Bool of the value's text form (so true, 1, "1", "TRUE" are true).
bool toBool(const Row &value);

// A JSON value or a JSON text decoded, taken as the wanted kind (Row::value_t::object,
// array, string, boolean, or any number kind for a number). None for null (also a text
// "null"); a malformed text or a value of another kind raises AppError.
std::optional<Row> jsonDataToObject(const Row &value, Row::value_t wanted);

// ---- Numbers ----

// 0 for null; an integral number as an integer (12.0 gives 12); else the number. A text
// holding a number counts as that number, any other value as 0.
Row numValue(const Row &value);
Row numValue(double value);

// a / b on exact decimals made from the shortest texts of a and b: an exact quotient when it
// has a finite decimal form, else cut (not rounded) after `scale` decimals. b == 0 raises AppError.
double numUtilDivide(double a, double b, int scale);

// Thousands separators on the number's plain text, fraction kept as it is:
// 1234567 -> "1,234,567", 1234.5 -> "1,234.5", -123456 -> "-123,456".
QString formatNumComma3(double value);

// The number rounded to exactly two decimals and "%" ("12.50%"); "-" for null (none) and for a
// value that is neither a number nor a text holding one.
QString percentText(double value);
QString percentText(const Row &value);

// {"quantity": sum of the lines' "quantity", "amount": sum of quantity x price} over a JSON
// array of goods lines; a line without "price" takes defaultPrice; lines of quantity 0 are
// skipped. Both sums are exact decimals, returned as numbers.
Row itemsTotalDatas(const Row &lines, double defaultPrice = 0);

// ---- Dates ----

// Formats with a QDateTime pattern ("yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss", ...). A text is freed of
// every "+08:00" and read as an ISO date-time ("2024-05-01", "2024-05-01 08:30",
// "2024-05-01T08:30:00.123Z" ...). Empty for none, an empty or an unreadable text.
QString formatDateTime(const QDateTime &value, const QString &pattern);
QString formatDateTime(const QString &value, const QString &pattern);
QString formatDateTime(const Row &value, const QString &pattern);

// A text's date at local midnight: every "T" becomes a blank, every "+08:00" goes, then the first
// 10 characters are read as a date. Invalid (none) for null, empty or unreadable values.
QDateTime parseDate(const QString &value);
QDateTime parseDate(const Row &value);

QDate minDate(); // 1900-01-01
QDate maxDate(); // 9999-12-31

// The caption of a date-range choice: "今日" ... "今年", "2024年", "2024年5月",
// "2024-05-01 至 2024-05-31", and an empty text for "全部".
QString dateRangeText(const MyDateRangeResult &range);

// ---- Lists ----

// The rows' "name" values joined with ", " (empty for null or an empty list).
QString listItemJoins(const Row &list);
// The rows' "id" values (null where a row has none); empty for null.
Rows listItemFieldValues(const Row &list);
// Joins a field list [{"text": literal} | {"field": key, "idNum": bool}] over a row; see util.cpp.
QString fieldListJoinText(const Row &fieldList, const Row &row);
// A new list with a copy of every element.
Rows copyMapList(const Row &list);

// Consecutive pieces of `chunkSize` elements, the last one shorter; no piece for an empty list.
// A size below 1 gives the whole list as one piece.
template <class List>
QList<List> splitListIntoChunks(const List &list, qsizetype chunkSize)
{
    QList<List> pieces;
    const qsizetype total = static_cast<qsizetype>(list.size());
    if (total == 0)
        return pieces;
    if (chunkSize < 1)
        chunkSize = total;
    for (qsizetype i = 0; i < total; i += chunkSize) {
        const qsizetype n = std::min(chunkSize, total - i);
        if constexpr (requires { list.mid(i, n); })
            pieces.push_back(list.mid(i, n));
        else
            pieces.push_back(List(list.begin() + i, list.begin() + i + n));
    }
    return pieces;
}

// The elements of a that b contains, in a's order, duplicates of a kept.
template <class List>
List listIntersection(const List &a, const List &b)
{
    List result;
    for (const auto &e : a) {
        if (std::find(b.begin(), b.end(), e) != b.end())
            result.push_back(e);
    }
    return result;
}

} // namespace Util
