/*
 * Turns loosely typed server values into numbers, dates and display texts, and answers small
 * questions about windows, addresses and random codes. Values arrive as Row (JSON) or as text; the
 * Row overloads unwrap them and hand over to the QString or double overload that does the work.
 * numberOf feeds the number functions, parseIsoDateTime the date functions, and sums and divisions
 * run on Decimal so that decimal fractions stay exact. Unreadable dates come back invalid or as
 * empty text, while jsonDataToObject throws AppError. The preferred orientations are the one
 * setting kept between calls.
 */
#include "utils/util.h"

#include "utils/http/app_error.h"
#include "utils/text/decimal.h"
#include "utils/messages/message_util.h"

#include <QClipboard>
#include <QCryptographicHash>
#include <QFont>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScreen>
#include <QTextLayout>
#include <QTimeZone>
#include <QWindow>
#include <cmath>

namespace {

// Starts with all four orientations, so a reader sees no preference until setPreferredOrientations
// narrows the set to a pair.
Qt::ScreenOrientations g_preferredOrientations = Qt::PortraitOrientation | Qt::LandscapeOrientation
    | Qt::InvertedPortraitOrientation | Qt::InvertedLandscapeOrientation;

// The shortest text of a double in plain notation ("59.9", "0.30000000000000004", "12").
QString numberText(double d)
{
    if (!std::isfinite(d))
        return QString::number(d);
    return Decimal::fromDouble(d).toString();
}

QString numberText(const Row &num)
{
    if (num.is_number_float())
        return numberText(num.get<double>());
    return jsonText(num);
}

// Only a JSON number or a text that parses whole as a number counts: "12.5" gives 12.5, while "12
// kg", an empty text, a boolean or null gives no value, which callers can tell from 0.
std::optional<double> numberOf(const Row &value)
{
    if (value.is_number())
        return value.get<double>();
    if (value.is_string()) {
        bool ok = false;
        const double d = QString::fromStdString(value.get_ref<const std::string &>()).trimmed().toDouble(&ok);
        if (ok)
            return d;
    }
    return std::nullopt;
}

// Reads the ISO 8601 forms servers and pickers send: "2024-05-01", "20240501",
// "2024-05-01 08:30", "2024-05-01T08:30:00.123", with an optional "Z" or +hh:mm offset, which
// makes the result UTC. Without an offset the time is local. Invalid for anything else.
QDateTime parseIsoDateTime(const QString &input)
{
    // The dashes are optional and the year takes four to six digits, so "20240501" matches by
    // backtracking until 2024, 05 and 01 fit. Groups 1 to 3 are the date, 4 to 7 the time and its
    // fraction, 8 the whole zone, 9 to 11 the sign, hours and minutes of an offset. A zone is
    // accepted only after a time.
    static const QRegularExpression re(QStringLiteral(
        R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[ T](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)"));
    const QRegularExpressionMatch m = re.match(input.trimmed());
    if (!m.hasMatch())
        return {};
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return {};
    // The fraction is padded or cut to three digits before it is read as milliseconds: .5 becomes
    // 500 and .123456 becomes 123.
    int ms = 0;
    if (m.hasCaptured(7)) {
        QString frac = m.captured(7).left(3);
        while (frac.size() < 3)
            frac += QLatin1Char('0');
        ms = frac.toInt();
    }
    const QTime time(m.hasCaptured(4) ? m.captured(4).toInt() : 0, m.hasCaptured(5) ? m.captured(5).toInt() : 0,
                     m.hasCaptured(6) ? m.captured(6).toInt() : 0, ms);
    if (!time.isValid())
        return {};
    if (!m.hasCaptured(8))
        return QDateTime(date, time);
    QDateTime utc(date, time, QTimeZone::utc());
    if (m.hasCaptured(9)) {
        // UTC is the written time minus the offset, hence the negated sign: 08:30+08:00 has 480
        // minutes, so 28800 seconds are taken off and 00:30 UTC remains.
        const int offsetMinutes = m.captured(10).toInt() * 60 + (m.hasCaptured(11) ? m.captured(11).toInt() : 0);
        const int sign = m.captured(9) == QLatin1String("-") ? -1 : 1;
        utc = utc.addSecs(-sign * offsetMinutes * 60);
    }
    return utc;
}

} // namespace

namespace Util {

bool isMobileSize(double windowWidth)
{
    return windowWidth < kTabletMinWidth;
}

bool isTabletSize(double windowWidth)
{
    return windowWidth >= kTabletMinWidth && windowWidth < kDesktopMinWidth;
}

bool isDesktopSize(double windowWidth)
{
    return windowWidth >= kDesktopMinWidth;
}

// The focused window may be a popup or dialog whose shape says nothing about the page, so only a
// visible plain window counts, else the first such top-level window. Equal width and height count
// as portrait.
bool isLandscape()
{
    QWindow *main = QGuiApplication::focusWindow();
    if (!main || !main->isVisible() || main->type() != Qt::Window) {
        main = nullptr;
        const auto windows = QGuiApplication::topLevelWindows();
        for (QWindow *w : windows) {
            if (w->isVisible() && w->type() == Qt::Window) {
                main = w;
                break;
            }
        }
    }
    if (main)
        return main->width() > main->height();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return screen->geometry().width() > screen->geometry().height();
    return false;
}

void setPreferredOrientations(bool landscape)
{
    g_preferredOrientations = landscape ? (Qt::LandscapeOrientation | Qt::InvertedLandscapeOrientation)
                                        : (Qt::PortraitOrientation | Qt::InvertedPortraitOrientation);
}

Qt::ScreenOrientations preferredOrientations()
{
    return g_preferredOrientations;
}

double getTextHeight(std::optional<double> fontSize, std::optional<int> fontWeight)
{
    QFont font = QGuiApplication::font();
    // A size of zero or less keeps the application's font. setPixelSize needs a positive value, so
    // 0.3, which rounds to 0, is raised to 1.
    if (fontSize && *fontSize > 0)
        font.setPixelSize(std::max(1, qRound(*fontSize)));
    if (fontWeight)
        font.setWeight(static_cast<QFont::Weight>(std::clamp(*fontWeight, 1, 1000)));
    QTextLayout layout(QStringLiteral("中"), font);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(100);
    layout.endLayout();
    return line.height();
}

bool isHttpUrl(QStringView text, bool relative)
{
    if (text.isEmpty())
        return false;
    if (relative) {
        // This test must come before the one for "/": "/files/a.png" counts as an address, while
        // "/home/a.png" falls through to the last line and is refused. isFileUrl accepts both, so
        // the order in which a caller asks matters.
        if (text.startsWith(u"/files"))
            return true;
        if (!text.startsWith(u"/") && !text.startsWith(u"file://") && !text.startsWith(u"assets/"))
            return true;
    }
    return text.startsWith(u"http://") || text.startsWith(u"https://");
}

bool isFileUrl(QStringView text)
{
    return text.startsWith(u"file://") || text.startsWith(u"/");
}

bool isAssetUrl(QStringView text)
{
    return text.startsWith(u"assets/");
}

QString fullFilePath(const QString &text)
{
    if (text.startsWith(QLatin1String("file://")))
        return text.mid(7);
    return text;
}

QString generateMd5(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString appKey()
{
    return QString::fromLatin1(kAppKey);
}

void copyText(const QString &text)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
    MessageUtil::showMessage(QStringLiteral("复制成功"));
}

int randInt(int low, int high)
{
    // bounded needs low below high, so equal or reversed limits return high without drawing:
    // randInt(5, 5) is 5.
    if (low >= high || low < 0 || high < 0)
        return high;
    // Codes and nonces come from here: the system's secure source, not a seeded generator.
    return QRandomGenerator::system()->bounded(low, high);
}

QString randVCode()
{
    return QString::number(randInt(1000, 9999));
}

QString randomStr()
{
    static const char chars[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // Minus one leaves out the terminating zero byte, so the drawn index stays within the 62
    // characters.
    constexpr int count = sizeof chars - 1;
    QString s;
    s.reserve(6);
    for (int i = 0; i < 6; ++i)
        s += QLatin1Char(chars[QRandomGenerator::system()->bounded(count)]);
    return s;
}

bool str2Bool(const QString &value)
{
    return value == QLatin1String("1") || value.toLower() == QLatin1String("true");
}

bool toBool(const Row &value)
{
    if (value.is_null())
        return false;
    return str2Bool(jsonText(value));
}

std::optional<Row> jsonDataToObject(const Row &value, Row::value_t wanted)
{
    if (value.is_null())
        return std::nullopt;
    Row data = value;
    if (value.is_string()) {
        // A string is decoded as JSON even when a string is wanted, so the bare text abc fails
        // while the same text in JSON quotes gives abc.
        auto decoded = parseJson(std::string_view(value.get_ref<const std::string &>()));
        if (!decoded)
            throw AppError::text(QStringLiteral("数据格式错误"));
        data = std::move(*decoded);
        if (data.is_null())
            return std::nullopt;
    }
    // The JSON library stores 12, -12 and 12.5 under three different kinds, so any wanted number
    // kind accepts all of them; other kinds must match exactly.
    const bool wantNumber = wanted == Row::value_t::number_integer || wanted == Row::value_t::number_unsigned
        || wanted == Row::value_t::number_float;
    if (wantNumber ? !data.is_number() : data.type() != wanted)
        throw AppError::text(QStringLiteral("数据类型错误"));
    return data;
}

Row numValue(const Row &value)
{
    if (value.is_number_integer() || value.is_number_unsigned())
        return value;
    if (value.is_number_float())
        return numValue(value.get<double>());
    return numValue(numberOf(value).value_or(0));
}

// The limit 9.2e18 lies just below 2^63, so the cast cannot overflow. NaN and infinities fail the
// first test and stay doubles.
Row numValue(double d)
{
    // Only integers a 64-bit integer holds exactly become integers; larger ones stay doubles.
    if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) < 9.2e18)
        return static_cast<qint64>(d);
    return d;
}

double numUtilDivide(double a, double b, int scale)
{
    return Decimal::fromDouble(a).divide(Decimal::fromDouble(b), scale).toDouble();
}

QString formatNumComma3(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
    QString text = numberText(value);
    // The sign is set aside so that it does not count as a digit; with it, -123456 would be
    // grouped as -,123,456.
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        text.remove(0, 1);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const QString intPart = point < 0 ? text : text.left(point);
    const QString fraction = point < 0 ? QString() : text.mid(point);
    QString grouped;
    grouped.reserve(intPart.size() + intPart.size() / 3);
    // A comma goes where the count of digits left is a multiple of three: for 1234567 that is
    // before index 1 (six left) and index 4 (three left). The i > 0 test keeps a comma from
    // leading 123.
    for (qsizetype i = 0; i < intPart.size(); ++i) {
        if (i > 0 && (intPart.size() - i) % 3 == 0)
            grouped += QLatin1Char(',');
        grouped += intPart[i];
    }
    return (negative ? QStringLiteral("-") : QString()) + grouped + fraction;
}

QString percentText(double value)
{
    return QString::number(value, 'f', 2) + QLatin1Char('%');
}

QString percentText(const Row &value)
{
    const std::optional<double> number = numberOf(value);
    return number ? percentText(*number) : QStringLiteral("-");
}

Row itemsTotalDatas(const Row &lines, double defaultPrice)
{
    Decimal quantity;
    Decimal amount;
    if (lines.is_array()) {
        const Decimal fallbackPrice = Decimal::fromRow(Row(defaultPrice));
        for (const Row &line : lines) {
            const Decimal q = rowDecimal(line, "quantity");
            if (q.isZero())
                continue;
            const Decimal price = rowDecimal(line, "price", fallbackPrice);
            quantity += q;
            if (!price.isZero())
                amount += q * price;
        }
    }
    Row result = Row::object();
    result["quantity"] = quantity.toDouble();
    result["amount"] = amount.toDouble();
    return result;
}

QString formatDateTime(const QDateTime &value, const QString &pattern)
{
    if (!value.isValid())
        return {};
    return value.toString(pattern);
}

QString formatDateTime(const QString &value, const QString &pattern)
{
    if (value.isEmpty())
        return {};
    QString text = value;
    // Dropping this offset makes the time local as written, so 08:30+08:00 shows as 08:30. Other
    // offsets are converted by parseIsoDateTime and shown in UTC: 08:30+09:00 becomes 23:30 of the
    // day before.
    text.remove(QStringLiteral("+08:00"));
    return formatDateTime(parseIsoDateTime(text), pattern);
}

QString formatDateTime(const Row &value, const QString &pattern)
{
    if (!value.is_string())
        return {};
    return formatDateTime(QString::fromStdString(value.get_ref<const std::string &>()), pattern);
}

QDateTime parseDate(const QString &value)
{
    if (value.isEmpty())
        return {};
    QString text = value;
    text.replace(QLatin1Char('T'), QLatin1Char(' '));
    text.remove(QStringLiteral("+08:00"));
    // Ten characters hold "2024-05-01" and leave out time and zone, so the day stays as written
    // and is not shifted.
    const QDateTime parsed = parseIsoDateTime(text.left(10));
    if (!parsed.isValid())
        return {};
    return QDateTime(parsed.date(), QTime(0, 0));
}

QDateTime parseDate(const Row &value)
{
    if (!value.is_string())
        return {};
    return parseDate(QString::fromStdString(value.get_ref<const std::string &>()));
}

QDate minDate()
{
    return QDate(1900, 1, 1);
}

QDate maxDate()
{
    return QDate(9999, 12, 31);
}

QString dateRangeText(const MyDateRangeResult &range)
{
    // dtype indexes this array directly, so its order must follow the cases 0 to 6 below.
    static const char16_t *const fixed[] = {u"今日", u"昨日", u"本周", u"上周", u"本月", u"上月", u"今年"};
    switch (range.dtype) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 6:
        return QString::fromUtf16(fixed[range.dtype]);
    case 7:
        return QString::number(range.year) + QStringLiteral("年");
    case 8:
        return QString::number(range.year) + QStringLiteral("年") + QString::number(range.month) + QStringLiteral("月");
    case 9:
        if (!range.start.isValid() && !range.end.isValid())
            return {};
        return formatDateTime(range.start, QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 至 ")
            + formatDateTime(range.end, QStringLiteral("yyyy-MM-dd"));
    default:
        return {};
    }
}

QString listItemJoins(const Row &list)
{
    if (!list.is_array())
        return {};
    QStringList names;
    for (const Row &item : list)
        names << rowText(item, "name");
    return names.join(QStringLiteral(", "));
}

Rows listItemFieldValues(const Row &list)
{
    Rows ids;
    if (!list.is_array())
        return ids;
    // One entry is added per row, in order, so positions match the list even where an id is null.
    for (const Row &item : list)
        ids.push_back(rowValue(item, "id"));
    return ids;
}

// Each item adds a literal ("text") or a row value ("field"); "idNum" items show the value as
// a number, integral ones without decimals (3.0 gives "3"), absent ones as "0".
QString fieldListJoinText(const Row &fieldList, const Row &row)
{
    QString out;
    if (!fieldList.is_array())
        return out;
    for (const Row &item : fieldList) {
        // "text" wins when an item has both keys, and an item with neither adds nothing; the
        // pieces are joined without a separator.
        if (rowHas(item, "text")) {
            out += jsonText(rowValue(item, "text"));
        } else if (rowHas(item, "field")) {
            const Row &value = rowValue(row, jsonText(rowValue(item, "field")).toStdString());
            out += rowIsTrue(item, "idNum") ? numberText(numValue(value)) : jsonText(value);
        }
    }
    return out;
}

Rows copyMapList(const Row &list)
{
    Rows copy;
    if (list.is_array())
        copy.assign(list.begin(), list.end());
    return copy;
}

} // namespace Util
