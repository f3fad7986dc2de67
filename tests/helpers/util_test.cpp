/*
 * Pins down the general helpers for window size, text, numbers, dates and lists, plus two length
 * validators, by comparing their results with literal expected values. Most tests walk a local
 * table of cases, and SCOPED_TRACE puts the current input into the message of a failed
 * expectation. The helpers that work on the application rather than on plain values are exercised
 * through a real window, the real clipboard and an overlay that records its toasts, so a
 * QGuiApplication has to be running. Doubles are compared with exact equality, which makes these
 * cases sensitive to any binary rounding drift in the arithmetic.
 */
#include "qt_print.h"
#include "utils/http/app_error.h"
#include "utils/messages/overlay.h"
#include "utils/util.h"
#include "utils/text/validator_util.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSet>
#include <QWindow>
#include <gtest/gtest.h>

#include <vector>

using namespace Util;

TEST(UtilSize, ClassesByWindowWidth)
{
    struct Case {
        double width;
        bool mobile, tablet, desktop;
    };
    // Lower bounds are inclusive: 720 is already a tablet and 1200 already a desktop. 719.9 and
    // 1199.5 show that a fractional width is not rounded up into the next class. Each row has
    // exactly one true flag, so the three classes neither overlap nor leave a gap at these points.
    const Case cases[] = {
        {0, true, false, false},      {719.9, true, false, false},  {720, false, true, false},
        {1199.5, false, true, false}, {1200, false, false, true},   {2560, false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(isMobileSize(c.width), c.mobile);
        EXPECT_EQ(isTabletSize(c.width), c.tablet);
        EXPECT_EQ(isDesktopSize(c.width), c.desktop);
    }
}

TEST(UtilSize, LandscapeFollowsTheMainWindow)
{
    // isLandscape() takes no argument, so it has to find this window by itself. The second check
    // follows the resize with no turn of the event loop in between, so the answer must reflect the
    // new size at once.
    QWindow window;
    window.resize(800, 400);
    window.show();
    EXPECT_TRUE(isLandscape());
    window.resize(400, 800);
    EXPECT_FALSE(isLandscape());
}

TEST(UtilSize, PreferredOrientationsAreKept)
{
    setPreferredOrientations(true);
    // Both ways of holding the device are kept as combined flags. The later call replaces the
    // earlier flags instead of adding to them, or the portrait result would still carry the
    // landscape bits.
    EXPECT_EQ(preferredOrientations(), Qt::LandscapeOrientation | Qt::InvertedLandscapeOrientation);
    setPreferredOrientations(false);
    EXPECT_EQ(preferredOrientations(), Qt::PortraitOrientation | Qt::InvertedPortraitOrientation);
}

TEST(UtilSize, TextHeightGrowsWithTheFontSize)
{
    // Only relations are checked, because the height in pixels depends on the fonts of the machine
    // running the test.
    const double small = getTextHeight(12);
    const double large = getTextHeight(28, 700);
    EXPECT_GT(small, 0);
    EXPECT_GT(large, small);
    EXPECT_GT(getTextHeight(), 0);
}

TEST(UtilText, UrlKinds)
{
    struct Case {
        const char *text;
        bool http, httpRelative, file, asset;
    };
    const Case cases[] = {
        {"", false, false, false, false},
        {"http://a.b/c.png", true, true, false, false},
        {"https://a.b/c.png", true, true, false, false},
        {"/files/2024/a.png", false, true, true, false},
        {"/home/u/a.png", false, false, true, false},
        {"file:///tmp/a.png", false, false, true, false},
        {"assets/images/logo.png", false, false, false, true},
        {"img/a.png", false, true, false, false},
        {"HTTP://a.b", false, true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QString t = QString::fromLatin1(c.text);
        EXPECT_EQ(isHttpUrl(t), c.http);
        EXPECT_EQ(isHttpUrl(t, true), c.httpRelative);
        EXPECT_EQ(isFileUrl(t), c.file);
        EXPECT_EQ(isAssetUrl(t), c.asset);
    }
    EXPECT_EQ(fullFilePath(QStringLiteral("file:///tmp/a.png")), QStringLiteral("/tmp/a.png"));
    EXPECT_EQ(fullFilePath(QStringLiteral("/tmp/a.png")), QStringLiteral("/tmp/a.png"));
    EXPECT_EQ(fullFilePath(QString()), QString());
}

TEST(UtilText, Md5OfUtf8Bytes)
{
    // A null string is hashed as zero bytes, and the Chinese text as its six UTF-8 bytes; hashing
    // the UTF-16 code units would give a different digest.
    EXPECT_EQ(generateMd5(QString()), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_EQ(generateMd5(QStringLiteral("123456")), QStringLiteral("e10adc3949ba59abbe56e057f20f883e"));
    EXPECT_EQ(generateMd5(QStringLiteral("中文")), QStringLiteral("a7bac2239fcdcb3a067903d8077c4a07"));
    EXPECT_EQ(appKey(), QStringLiteral("corvane"));
}

TEST(UtilText, RandomIntegersStayInRange)
{
    // When the range is empty or reversed, or the lower bound is negative, the upper bound itself
    // comes back: (6, 2) gives 2 and (-1, 10) gives 10. Only a proper range excludes its upper
    // bound, as the loop below checks.
    EXPECT_EQ(randInt(5, 5), 5);
    EXPECT_EQ(randInt(6, 2), 2);
    EXPECT_EQ(randInt(-1, 10), 10);
    EXPECT_EQ(randInt(0, -3), -3);
    // With four equally likely values, the chance that 400 draws miss one is about 4 × 0.75^400,
    // far too small to make this test flaky.
    QSet<int> seen;
    for (int i = 0; i < 400; ++i) {
        const int v = randInt(3, 7);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 7);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 4); // every value of [3, 7) turns up
}

TEST(UtilText, VerificationCodesAreFourDigitsBelow9999)
{
    for (int i = 0; i < 3000; ++i) {
        const QString code = randVCode();
        ASSERT_EQ(code.size(), 4) << code.toStdString();
        // toInt() returns 0 for text that is not a number, so a code with a stray letter fails the
        // lower bound below.
        const int v = code.toInt();
        ASSERT_GE(v, 1000);
        ASSERT_LE(v, 9998);
    }
}

TEST(UtilText, RandomStringsUseTheSixtyTwoCharacters)
{
    const QString alphabet = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // 500 strings of 6 give 3000 characters, about 48 for each of the 62 if they are drawn evenly,
    // so a character that never shows up points to a wrong alphabet. Two equal strings among 500
    // out of 62^6 are a matter of a few in a million, which is why all draws are expected to
    // differ.
    QSet<QString> draws;
    QSet<QChar> chars;
    for (int i = 0; i < 500; ++i) {
        const QString s = randomStr();
        ASSERT_EQ(s.size(), 6);
        for (QChar c : s) {
            ASSERT_TRUE(alphabet.contains(c)) << s.toStdString();
            chars.insert(c);
        }
        draws.insert(s);
    }
    EXPECT_EQ(draws.size(), 500);
    EXPECT_EQ(chars.size(), 62);
}

TEST(UtilText, Booleans)
{
    struct Case {
        const char *json;
        bool expected;
    };
    // Only true, a number equal to 1, and the texts "1" and "true" in any case count as true.
    // Other numbers such as 2 are false, and text is not trimmed, so " true" is false as well.
    const Case cases[] = {
        {"null", false}, {"true", true},      {"false", false}, {"1", true},     {"0", false},
        {"1.0", true},   {"\"1\"", true},     {"\"TRUE\"", true}, {"\"yes\"", false}, {"\"\"", false},
        {"2", false},    {"\" true\"", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(toBool(Row::parse(c.json)), c.expected);
    }
    EXPECT_TRUE(str2Bool(QStringLiteral("True")));
    EXPECT_TRUE(str2Bool(QStringLiteral("1")));
    // The text is compared, not read as a number, so "01" is not the same as "1".
    EXPECT_FALSE(str2Bool(QStringLiteral("01")));
    EXPECT_FALSE(str2Bool(QString()));
}

TEST(UtilText, JsonDataToObject)
{
    // A JSON string is parsed first and its result checked against the wanted type; a value that
    // is already an array or object is checked as it stands.
    const auto fromText = jsonDataToObject(Row(R"({"a":1})"), Row::value_t::object);
    ASSERT_TRUE(fromText.has_value());
    EXPECT_EQ((*fromText)["a"], 1);
    EXPECT_EQ(jsonDataToObject(Row::parse("[1,2]"), Row::value_t::array), Row::parse("[1,2]"));
    // The numeric types are not told apart here: 3.5 passes although an integer was asked for.
    EXPECT_EQ(jsonDataToObject(Row("3.5"), Row::value_t::number_integer), Row(3.5));
    // Null means "no data" and gives an empty optional, both as a JSON null and as the text
    // "null". Unparsable text and a value of the wrong type throw instead, so a caller has to
    // handle both outcomes.
    EXPECT_FALSE(jsonDataToObject(Row(), Row::value_t::object).has_value());
    EXPECT_FALSE(jsonDataToObject(Row("null"), Row::value_t::object).has_value());
    EXPECT_THROW(jsonDataToObject(Row("{bad"), Row::value_t::object), AppError);
    EXPECT_THROW(jsonDataToObject(Row("[1]"), Row::value_t::object), AppError);
    EXPECT_THROW(jsonDataToObject(Row::parse(R"({"a":1})"), Row::value_t::array), AppError);
}

namespace {
// Collects toasts so a test can check what the user was told; the loading calls do nothing because
// they are pure plumbing for these tests.
struct RecordingOverlay : Overlay {
    QStringList toasts;
    void showCancellableLoading(const QString &, const QString &, std::function<void()>) override {}
    void hideLoading() override {}
    void showToast(const QString &text) override { toasts << text; }
};
} // namespace

TEST(UtilText, CopyTextFillsTheClipboardAndSaysSo)
{
    RecordingOverlay overlay;
    Overlay::install(&overlay);
    copyText(QStringLiteral("XS-001,红色"));
    // The overlay is a local object, so the installed pointer is removed before it goes out of
    // scope; a later toast would otherwise reach a destroyed object.
    Overlay::install(nullptr);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("XS-001,红色"));
    // Comparing the whole list also proves that exactly one toast was shown.
    EXPECT_EQ(overlay.toasts, QStringList{QStringLiteral("复制成功")});
}

TEST(UtilNumbers, NumValue)
{
    struct Case {
        const char *json;
        const char *expected;
    };
    // Whole values become integers, whether they arrive as a number or as text, and null or
    // unreadable text becomes 0. 1e20 is whole too but stays floating, since it exceeds the 64-bit
    // integer range of about 9.2e18.
    const Case cases[] = {
        {"null", "0"}, {"12.0", "12"}, {"2.5", "2.5"}, {"7", "7"}, {"-3.0", "-3"},
        {"\"3.0\"", "3"}, {"\"x\"", "0"}, {"1e20", "1e+20"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const Row v = numValue(Row::parse(c.json));
        EXPECT_EQ(v, Row::parse(c.expected));
        // The JSON library treats 12 and 12.0 as equal, so the comparison above cannot see whether
        // the conversion to an integer happened; the type needs its own check.
        EXPECT_EQ(v.is_number_integer(), Row::parse(c.expected).is_number_integer());
    }
    EXPECT_TRUE(numValue(12.0).is_number_integer());
    EXPECT_EQ(numValue(2.5), Row(2.5));
}

TEST(UtilNumbers, DivideOnExactDecimals)
{
    struct Case {
        double a, b;
        int scale;
        double expected;
    };
    // A quotient that does not terminate is cut at the scale towards zero, not rounded: 2/3 gives
    // 0.66 and -2/3 gives -0.66. One that does terminate is kept whole even past the scale, as 1/8
    // gives 0.125 at scale 2. In plain doubles 0.3/0.1 is 2.9999999999999996, which would be cut
    // to 2.99 instead of 3.
    const Case cases[] = {
        {10, 3, 2, 3.33},  {2, 3, 2, 0.66},   {-2, 3, 2, -0.66}, {0.3, 0.1, 2, 3},
        {1, 8, 2, 0.125},  {-7, 3, 4, -2.3333}, {59.97, 3, 2, 19.99}, {0.7, 0.1, 4, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + "/" + std::to_string(c.b));
        EXPECT_EQ(numUtilDivide(c.a, c.b, c.scale), c.expected);
    }
    // Dividing by zero raises an AppError rather than returning the infinity that double division
    // would give.
    EXPECT_THROW(numUtilDivide(1, 0, 2), AppError);
}

TEST(UtilNumbers, ThousandsSeparators)
{
    struct Case {
        double value;
        const char *expected;
    };
    // Only the integer digits are grouped. The minus sign is not counted as a digit, so -123 gets
    // no comma and -123456 becomes "-123,456", and the decimals stay ungrouped. 1e21 must be
    // written out in full, since grouping its exponent form would make no sense.
    const Case cases[] = {
        {1234567, "1,234,567"},     {1234.0, "1,234"},   {-123456, "-123,456"},   {1234.5, "1,234.5"},
        {12, "12"},                 {123, "123"},        {-123, "-123"},          {1000, "1,000"},
        {0, "0"},                   {0.5, "0.5"},        {-1234567.891, "-1,234,567.891"},
        {999999.99, "999,999.99"},  {1e21, "1,000,000,000,000,000,000,000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(formatNumComma3(c.value), QString::fromLatin1(c.expected));
    }
}

TEST(UtilNumbers, PercentText)
{
    // The argument is already a percentage and is not multiplied by 100.
    EXPECT_EQ(percentText(12.5), QStringLiteral("12.50%"));
    EXPECT_EQ(percentText(33.333), QStringLiteral("33.33%"));
    EXPECT_EQ(percentText(-5), QStringLiteral("-5.00%"));
    // 0.125 is exact in binary, so this is a true tie: it goes up to 0.13, where rounding half to
    // even would give 0.12.
    EXPECT_EQ(percentText(Row(0.125)), QStringLiteral("0.13%"));
    // A missing or unreadable value shows as "-", which keeps it distinct from a real 0.00%.
    EXPECT_EQ(percentText(Row()), QStringLiteral("-"));
    EXPECT_EQ(percentText(Row("7.5")), QStringLiteral("7.50%"));
    EXPECT_EQ(percentText(Row("x")), QStringLiteral("-"));
}

TEST(UtilNumbers, TotalsOfGoodsLines)
{
    struct Case {
        const char *lines;
        double defaultPrice;
        double quantity, amount;
    };
    // The default price fills in only for a line without one: 3 × 1.5 + 1 × 2 = 6.5. A line
    // without a quantity adds nothing, and a negative quantity subtracts: 3 × 19.99 - 19.99 =
    // 39.98. Three times 0.1 must be exactly 0.3, while adding the doubles gives
    // 0.30000000000000004. Anything other than an array totals to zero.
    const Case cases[] = {
        {R"([{"quantity":2,"price":10.5},{"quantity":0,"price":99}])", 0, 2, 21},
        {R"([{"quantity":3},{"quantity":1,"price":2}])", 1.5, 4, 6.5},
        {R"([{"quantity":3},{"price":8}])", 0, 3, 0},
        {R"([{"quantity":1,"price":0.1},{"quantity":1,"price":0.1},{"quantity":1,"price":0.1}])", 0, 3, 0.3},
        {R"([{"quantity":3,"price":19.99},{"quantity":-1,"price":19.99}])", 0, 2, 39.98},
        {R"([{"quantity":"2","price":"1.25"},{"quantity":1,"price":0}])", 0, 3, 2.5},
        {R"([{"quantity":0.5,"price":3}])", 0, 0.5, 1.5},
        {R"([])", 0, 0, 0},
        {R"({"quantity":1})", 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines);
        const Row totals = itemsTotalDatas(Row::parse(c.lines), c.defaultPrice);
        EXPECT_EQ(totals["quantity"].get<double>(), c.quantity);
        EXPECT_EQ(totals["amount"].get<double>(), c.amount);
    }
}

TEST(UtilDates, FormatDateTime)
{
    struct Case {
        const char *text;
        const char *pattern;
        const char *expected;
    };
    // A +08:00 time keeps its clock reading and a Z time is shown as written, but +09:00 is moved
    // to UTC: 08:30 less nine hours is 23:30 on the day before. An impossible date or hour gives
    // empty text, even when the pattern asks only for the date, as with 25:00:00.
    const Case cases[] = {
        {"2024-05-01T08:30:00+08:00", "yyyy-MM-dd HH:mm:ss", "2024-05-01 08:30:00"},
        {"2024-05-01T08:30:00+08:00", "yyyy-MM-dd", "2024-05-01"},
        {"2024-05-01", "yyyy.MM.dd", "2024.05.01"},
        {"2024-05-01 08:30:05", "yyyyMMddHHmmss", "20240501083005"},
        {"2024-05-01 08:30", "yyyy-MM-dd HH:mm:ss", "2024-05-01 08:30:00"},
        {"2024-05-01T08:30:00.123", "HH:mm:ss.zzz", "08:30:00.123"},
        {"20240501", "yyyy-MM-dd", "2024-05-01"},
        {"2024-05-01T08:30:00Z", "yyyy-MM-dd HH:mm:ss", "2024-05-01 08:30:00"},
        {"2024-05-01T08:30:00+09:00", "yyyy-MM-dd HH:mm:ss", "2024-04-30 23:30:00"},
        {"", "yyyy-MM-dd", ""},
        {"garbage", "yyyy-MM-dd", ""},
        {"2024-02-30", "yyyy-MM-dd", ""},
        {"2024-05-01 25:00:00", "yyyy-MM-dd", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatDateTime(QString::fromUtf8(c.text), QString::fromLatin1(c.pattern)),
                  QString::fromLatin1(c.expected));
    }
    EXPECT_EQ(formatDateTime(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)), QStringLiteral("yyyy-MM-dd HH:mm:ss")),
              QStringLiteral("2024-01-02 03:04:05"));
    // An invalid date-time and a null JSON value both format as empty text, so callers can show
    // the result without checking first.
    EXPECT_EQ(formatDateTime(QDateTime(), QStringLiteral("yyyy-MM-dd")), QString());
    EXPECT_EQ(formatDateTime(Row(), QStringLiteral("yyyy-MM-dd")), QString());
    EXPECT_EQ(formatDateTime(Row("2024-12-31 23:59:59"), QStringLiteral("yyyy-MM-dd")), QStringLiteral("2024-12-31"));
}

TEST(UtilDates, ParseDateDropsTheTime)
{
    // The day is taken as written and set to local midnight, so texts with different times of that
    // day compare equal.
    const QDateTime may1(QDate(2024, 5, 1), QTime(0, 0));
    EXPECT_EQ(parseDate(QStringLiteral("2024-05-01T08:30:00+08:00")), may1);
    EXPECT_EQ(parseDate(QStringLiteral("2024-05-01 23:59:59")), may1);
    EXPECT_EQ(parseDate(QStringLiteral("2024-05-01")), may1);
    EXPECT_EQ(parseDate(Row("2024-05-01T08:30:00")), may1);
    EXPECT_FALSE(parseDate(QString()).isValid());
    // Slash-separated dates are not recognised; the result is an invalid QDateTime, the same as
    // for empty or null input.
    EXPECT_FALSE(parseDate(QStringLiteral("05/01/2024")).isValid());
    EXPECT_FALSE(parseDate(Row()).isValid());
    EXPECT_EQ(minDate(), QDate(1900, 1, 1));
    EXPECT_EQ(maxDate(), QDate(9999, 12, 31));
}

TEST(UtilDates, DateRangeCaptions)
{
    const QDateTime start(QDate(2024, 5, 1), QTime(0, 0));
    const QDateTime end(QDate(2024, 5, 31), QTime(23, 59));
    struct Case {
        MyDateRangeResult range;
        QString expected;
    };
    // The first number selects the caption: 0 to 6 are fixed words, 7 and 8 are built from the
    // year and month at the end, and 9 prints the two dates. For 9, a missing end leaves the
    // separator standing, while two missing dates give empty text. The value 10 has no caption and
    // gives empty text even though its other members are filled.
    const Case cases[] = {
        {{0, {}, {}, 0, 0}, QStringLiteral("今日")},
        {{1, {}, {}, 0, 0}, QStringLiteral("昨日")},
        {{2, {}, {}, 0, 0}, QStringLiteral("本周")},
        {{3, {}, {}, 0, 0}, QStringLiteral("上周")},
        {{4, {}, {}, 0, 0}, QStringLiteral("本月")},
        {{5, {}, {}, 0, 0}, QStringLiteral("上月")},
        {{6, {}, {}, 0, 0}, QStringLiteral("今年")},
        {{7, {}, {}, 2024, 0}, QStringLiteral("2024年")},
        {{8, {}, {}, 2024, 5}, QStringLiteral("2024年5月")},
        {{9, start, end, 0, 0}, QStringLiteral("2024-05-01 至 2024-05-31")},
        {{9, start, {}, 0, 0}, QStringLiteral("2024-05-01 至 ")},
        {{9, {}, {}, 0, 0}, QString()},
        {{10, start, end, 2024, 5}, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.range.dtype);
        EXPECT_EQ(dateRangeText(c.range), c.expected);
    }
}

TEST(UtilLists, NamesIdsAndCopies)
{
    const Row rows = Row::parse(R"([{"id":"a1","name":"红"},{"id":2,"name":"蓝"},{"name":"无号"}])");
    EXPECT_EQ(listItemJoins(rows), QStringLiteral("红, 蓝, 无号"));
    EXPECT_EQ(listItemJoins(Row()), QString());
    EXPECT_EQ(listItemJoins(Row::array()), QString());
    // Ids keep their JSON type, and a row without one yields a null in its place, so the values
    // still line up with the rows by position.
    EXPECT_EQ(listItemFieldValues(rows), (Rows{Row("a1"), Row(2), Row()}));
    EXPECT_TRUE(listItemFieldValues(Row()).empty());

    Rows copy = copyMapList(rows);
    ASSERT_EQ(copy.size(), 3u);
    // Writing to the copy must not reach the source, so the rows themselves have to be copied and
    // not just the list around them.
    copy[0]["name"] = "改";
    EXPECT_EQ(rows[0]["name"], "红");
    EXPECT_EQ(copy[1], rows[1]);
}

TEST(UtilLists, FieldListJoinText)
{
    // Literal texts are joined as they are, spaces included. With idNum a value is shown as a
    // number, so 3.0 becomes 3 and the missing debt becomes 0; the missing memo, which has no
    // idNum, adds nothing. An entry with neither text nor field is skipped.
    const Row fields = Row::parse(R"([{"text":"数量: "},{"field":"quantity","idNum":true},
                                      {"text":"   金额: "},{"field":"amount","idNum":true},
                                      {"text":" 客户: "},{"field":"customer_name"},{"other":1},
                                      {"text":" 欠: "},{"field":"debt","idNum":true},{"field":"memo"}])");
    const Row row = Row::parse(R"({"quantity":3.0,"amount":59.9,"customer_name":"张三"})");
    EXPECT_EQ(fieldListJoinText(fields, row), QStringLiteral("数量: 3   金额: 59.9 客户: 张三 欠: 0"));
    EXPECT_EQ(fieldListJoinText(Row(), row), QString());
}

TEST(UtilLists, SplitIntoChunks)
{
    // 365 is 2 × 182 + 1, so the last piece holds a single byte. The pattern repeats after 251
    // bytes, not after 182, so the two full pieces differ and swapping them would fail the joined
    // comparison.
    QByteArray bytes(365, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i % 251);
    const QList<QByteArray> pieces = splitListIntoChunks(bytes, 182);
    ASSERT_EQ(pieces.size(), 3);
    EXPECT_EQ(pieces[0].size(), 182);
    EXPECT_EQ(pieces[1].size(), 182);
    EXPECT_EQ(pieces[2].size(), 1);
    EXPECT_EQ(pieces[0] + pieces[1] + pieces[2], bytes);

    // An exact multiple of the chunk size leaves no empty piece at the end.
    EXPECT_EQ(splitListIntoChunks(QList<int>{1, 2, 3, 4, 5, 6}, 2), (QList<QList<int>>{{1, 2}, {3, 4}, {5, 6}}));
    EXPECT_EQ(splitListIntoChunks(std::vector<int>{1, 2, 3}, 5), (QList<std::vector<int>>{{1, 2, 3}}));
    EXPECT_TRUE(splitListIntoChunks(QList<int>{}, 3).isEmpty());
    // A chunk size of 0 cannot advance through the list, so the whole list comes back as one
    // piece.
    EXPECT_EQ(splitListIntoChunks(QList<int>{1, 2}, 0), (QList<QList<int>>{{1, 2}}));
}

TEST(UtilLists, Intersection)
{
    // Order and repeats follow the first list: 2 stays twice although the second list holds it
    // once, and 4 comes last although it leads there.
    EXPECT_EQ(listIntersection(QList<int>{1, 2, 2, 3, 4}, QList<int>{4, 2, 5}), (QList<int>{2, 2, 4}));
    EXPECT_EQ(listIntersection(QStringList{QStringLiteral("a")}, QStringList{}), QStringList{});
    EXPECT_EQ(listIntersection(Rows{Row("x"), Row(1)}, Rows{Row(1)}), Rows{Row(1)});
}

TEST(ValidatorUtil, LengthMax)
{
    struct Case {
        QString text;
        int maximum;
        QString customText;
        std::optional<QString> expected;
    };
    // The text is trimmed before counting, so seven characters with only three inside the spaces
    // pass a limit of 5. Characters are counted, not bytes: five Chinese characters take 15 bytes
    // in UTF-8 and still pass. A custom text replaces the whole message, and nullopt means the
    // text is accepted.
    const Case cases[] = {
        {QStringLiteral("  abc  "), 5, {}, std::nullopt},
        {QStringLiteral("abcdef"), 5, {}, QStringLiteral("名称长度不能为空且不能大于5")},
        {QStringLiteral("abcdef"), 5, QStringLiteral("太长了"), QStringLiteral("太长了")},
        {QString(), 5, {}, std::nullopt},
        {QStringLiteral("中文五个字"), 5, {}, std::nullopt},
        {QStringLiteral("中文六个字啊"), 5, {}, QStringLiteral("名称长度不能为空且不能大于5")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(ValidatorUtil::lengthMax(c.text, c.maximum, QStringLiteral("名称"), c.customText), c.expected);
    }
}

TEST(ValidatorUtil, LengthBetween)
{
    struct Case {
        QString text;
        int minimum, maximum;
        QString customText;
        std::optional<QString> expected;
    };
    const QString message = QStringLiteral("编码长度不能小于1且不能大于4");
    // Length is again counted after trimming: spaces alone count as 0 and fail a minimum of 1,
    // while " abcd " counts as 4 and just fits. With a minimum of 0, empty text is accepted.
    const Case cases[] = {
        {QStringLiteral("   "), 1, 4, {}, message},
        {QString(), 1, 4, {}, message},
        {QStringLiteral("a"), 1, 4, {}, std::nullopt},
        {QStringLiteral(" abcd "), 1, 4, {}, std::nullopt},
        {QStringLiteral("abcde"), 1, 4, {}, message},
        {QStringLiteral("abcde"), 1, 4, QStringLiteral("编码须为1到4位"), QStringLiteral("编码须为1到4位")},
        {QString(), 0, 4, {}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // The call takes the maximum before the minimum, unlike the case table. Both are ints, so
        // swapping them would still compile.
        EXPECT_EQ(ValidatorUtil::lengthBetween(c.text, c.maximum, c.customText, c.minimum, QStringLiteral("编码")),
                  c.expected);
    }
}
