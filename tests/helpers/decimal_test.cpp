/*
 * Checks exact decimal arithmetic from text to text: most tests run a table of literals through
 * Decimal and compare its toString() with the expected digits, so no binary rounding can hide in
 * the comparison. The helper D turns a literal into a value and throws on a bad one, while the
 * parsing test calls parse directly because refusal is part of what it checks. Later tests cover
 * the ways in and out, from doubles and JSON rows to JSON numbers and doubles. The row reading
 * test changes the process-wide C and Qt locales while it runs, so its save and restore steps must
 * stay around the loop.
 */
#include "qt_print.h"
#include "utils/http/app_error.h"
#include "utils/text/decimal.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace {

// For literals that must be valid. A typo throws, which fails the test with the literal in the
// message, instead of comparing against an empty optional.
Decimal D(const char *text)
{
    auto d = Decimal::parse(std::string_view(text));
    if (!d)
        throw std::runtime_error(std::string("bad test literal ") + text);
    return *d;
}

} // namespace

TEST(Decimal, ParsesPlainAndExponentTexts)
{
    struct Case {
        const char *text;
        const char *expected; // nullptr: refused
    };
    // Accepted texts come out in one normal form: "007.10" loses its leading and trailing zeros
    // and becomes "7.1", "-0" loses its sign, and an exponent is written out. Outer blanks are
    // skipped, but "1 2" is refused, as is a text that ends inside its exponent such as "1e+".
    const Case cases[] = {
        {"12", "12"},
        {"-0.50", "-0.5"},
        {"+3.", "3"},
        {".25", "0.25"},
        {" 7 ", "7"},
        {"007.10", "7.1"},
        {"0", "0"},
        {"-0", "0"},
        {"0.000", "0"},
        {"1e-7", "0.0000001"},
        {"1.5E+21", "1500000000000000000000"},
        {"-2.5e1", "-25"},
        {"123456789012345678901234567890.000000000000000000001", "123456789012345678901234567890.000000000000000000001"},
        {"", nullptr},
        {"-", nullptr},
        {".", nullptr},
        {"1.2.3", nullptr},
        {"1e", nullptr},
        {"1e+", nullptr},
        {"abc", nullptr},
        {"12a", nullptr},
        {"1 2", nullptr},
        {"0x10", nullptr},
        {"1e1001", nullptr},
        {"NaN", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto d = Decimal::parse(std::string_view(c.text));
        if (!c.expected) {
            EXPECT_FALSE(d.has_value());
            // A refused text has no value to read, so the checks below must be skipped.
            continue;
        }
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(d->toString(), QString::fromLatin1(c.expected));
    }
    // The largest exponents accepted on either side: 1e-1000 has 999 zeros after the point and
    // then the 1, and 1e1000 has 1000 zeros after the 1. One step further, "1e1001", is in the
    // refused cases above.
    EXPECT_EQ(Decimal::parse(std::string_view("1e-1000"))->toString(), QStringLiteral("0.") + QString(999, u'0') + u'1');
    EXPECT_EQ(Decimal::parse(std::string_view("1e1000"))->toString(), u'1' + QString(1000, u'0'));
    EXPECT_FALSE(Decimal::parse(QStringView(u"１２")).has_value()); // full-width digits
    EXPECT_EQ(Decimal::parse(QStringView(u"-3.40"))->toString(), QStringLiteral("-3.4"));
}

TEST(Decimal, TakesDoublesFromTheirShortestText)
{
    struct Case {
        double value;
        const char *expected;
    };
    // The shortest text is the one with the fewest digits that reads back as the same double. So
    // 0.1 gives "0.1" and not its long binary expansion, while 0.1 + 0.2 is a different double
    // from 0.3 and keeps its trailing 4.
    const Case cases[] = {
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {59.9, "59.9"},
        {-2.5, "-2.5"},
        {123456789.123, "123456789.123"},
        {1e21, "1000000000000000000000"},
        {1.5e-7, "0.00000015"},
        {-0.0, "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(Decimal::fromDouble(c.value).toString(), QString::fromLatin1(c.expected));
    }
    // A double that is no number throws, whereas the text "NaN" given to parse just returns no
    // value.
    EXPECT_THROW(Decimal::fromDouble(std::nan("")), AppError);
    EXPECT_THROW(Decimal::fromDouble(std::numeric_limits<double>::infinity()), AppError);
}

TEST(Decimal, AddsSubtractsAndMultipliesExactly)
{
    struct Case {
        const char *a;
        char op;
        const char *b;
        const char *expected;
    };
    // Results are normalised too: 1.10 * 2.50 is 2.7500 and shows as "2.75". The product of the
    // two twenty-digit numbers is (10^20 - 1)^2, which has 40 digits and would not fit even in 128
    // bits.
    const Case cases[] = {
        {"0.1", '+', "0.2", "0.3"},
        {"1.005", '-', "0.005", "1"},
        {"-1.5", '+', "1.25", "-0.25"},
        {"0.3", '-', "0.1", "0.2"},
        {"5", '-', "5.000", "0"},
        {"19.99", '*', "3", "59.97"},
        {"0.1", '*', "0.1", "0.01"},
        {"1.10", '*', "2.50", "2.75"},
        {"-0.5", '*', "0.5", "-0.25"},
        {"99999999999999999999", '*', "99999999999999999999", "9999999999999999999800000000000000000001"},
        {"12345678901234567890.5", '+', "0.5", "12345678901234567891"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.a) + c.op + c.b);
        const Decimal a = D(c.a), b = D(c.b);
        // Every sign other than '+' and '-' multiplies, so a new operator in the table needs its
        // own branch here.
        const Decimal r = c.op == '+' ? a + b : c.op == '-' ? a - b : a * b;
        EXPECT_EQ(r.toString(), QString::fromLatin1(c.expected));
    }
    // A default Decimal starts at zero. Adding the double 0.1 ten times gives 0.9999999999999999,
    // but here each step adds exactly one tenth and the sum equals 1.
    Decimal acc;
    for (int i = 0; i < 10; ++i)
        acc += Decimal::fromDouble(0.1);
    EXPECT_EQ(acc, Decimal(1));
    EXPECT_EQ((Decimal(5) - Decimal(7)).toString(), QStringLiteral("-2"));
    // The smallest qint64 has no positive counterpart in that type, so its magnitude cannot be had
    // by plain negation. The next line steps one past the largest quint64, where a 64-bit sum
    // would wrap to 0.
    EXPECT_EQ(Decimal(std::numeric_limits<qint64>::min()).toString(), QStringLiteral("-9223372036854775808"));
    EXPECT_EQ((Decimal(std::numeric_limits<quint64>::max()) + 1).toString(), QStringLiteral("18446744073709551616"));
}

TEST(Decimal, DividesExactlyOrCutsAtTheScale)
{
    struct Case {
        const char *a;
        const char *b;
        int scale;
        const char *expected;
    };
    // The scale counts only when the quotient never ends. 1/8 at scale 2 stays 0.125, and 1/1024
    // keeps all ten decimals at scale 0, but 2/3 at scale 2 is cut to 0.66. The scale is thus no
    // upper bound on the decimals of the result.
    const Case cases[] = {
        {"1", "3", 2, "0.33"},
        {"2", "3", 2, "0.66"},          // cut, not rounded
        {"-2", "3", 2, "-0.66"},        // cut toward zero
        {"2", "-3", 4, "-0.6666"},
        {"1", "8", 2, "0.125"},         // finite quotients stay exact
        {"10", "4", 0, "2.5"},
        {"1", "7", 4, "0.1428"},
        {"100", "3", 0, "33"},
        {"7", "-2", 1, "-3.5"},
        {"0.3", "0.1", 2, "3"},
        {"1", "0.0003", 2, "3333.33"},
        {"0", "7", 2, "0"},
        {"1", "1024", 0, "0.0009765625"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.a) + "/" + c.b);
        EXPECT_EQ(D(c.a).divide(D(c.b), c.scale).toString(), QString::fromLatin1(c.expected));
    }
    // A zero divisor is found by value, so "0.00" throws just as "0" would.
    EXPECT_THROW(D("1").divide(D("0.00"), 2), AppError);
}

TEST(Decimal, RoundsHalfAwayFromZeroAndTruncatesTowardZero)
{
    struct Case {
        const char *value;
        int decimals;
        const char *fixed;     // toStringAsFixed
        const char *truncated; // truncated(decimals)
    };
    // The fixed text is padded and the truncated value is not: 3 at 2 decimals gives "3.00" and
    // "3". Rounding can carry into the whole part, as 9.995 becomes "10.00", and a negative value
    // that rounds to zero drops its minus. A count of -1 leaves 12 as it is instead of rounding to
    // tens.
    const Case cases[] = {
        {"2.345", 2, "2.35", "2.34"},
        {"-2.345", 2, "-2.35", "-2.34"},
        {"2.344", 2, "2.34", "2.34"},
        {"2.349", 2, "2.35", "2.34"},
        {"3", 2, "3.00", "3"},
        {"1.5", 3, "1.500", "1.5"},
        {"0.5", 0, "1", "0"},
        {"-0.5", 0, "-1", "0"},
        {"1.25", 1, "1.3", "1.2"},
        {"0.001", 2, "0.00", "0"},
        {"-0.001", 2, "0.00", "0"},
        {"9.995", 2, "10.00", "9.99"},
        {"12", -1, "12", "12"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.value) + " @" + std::to_string(c.decimals));
        EXPECT_EQ(D(c.value).toStringAsFixed(c.decimals), QString::fromLatin1(c.fixed));
        EXPECT_EQ(D(c.value).truncated(c.decimals).toString(), QString::fromLatin1(c.truncated));
    }
    EXPECT_EQ(D("2.345").rounded(2), D("2.35"));
}

TEST(Decimal, ComparesByValue)
{
    EXPECT_EQ(D("1.50"), D("1.5"));
    // The scale is 1 and not 2, because the trailing zero is dropped when the text is read.
    EXPECT_EQ(D("1.50").scale(), 1);
    EXPECT_NE(D("1.5"), D("1.05"));
    EXPECT_LT(D("0.1"), D("0.10001"));
    EXPECT_LT(D("-2"), D("-1.5"));
    // The larger number has fewer digits in all, 21 against 23, so comparing digits without first
    // lining up the points would give the wrong order.
    EXPECT_GT(D("100000000000000000000"), D("99999999999999999999.999"));
    EXPECT_LE(D("3"), D("3.000"));
    EXPECT_EQ(-D("1.5"), D("-1.5"));
    EXPECT_EQ(D("-1.5").abs(), D("1.5"));
    EXPECT_EQ(D("-0.01").sign(), -1);
    EXPECT_EQ(D("0.00").sign(), 0);
    EXPECT_TRUE(D("0.00").isZero());
    EXPECT_TRUE(D("-3").isNegative());
    EXPECT_TRUE(D("3.0").isInteger());
    EXPECT_FALSE(D("3.01").isInteger());
}

TEST(Decimal, ConvertsFromRowValues)
{
    // Holds one field for each kind of value rowDecimal may meet. `u` is the largest quint64,
    // beyond both qint64 and the 53 exact bits of a double.
    const Row row = Row::parse(R"({"i":3,"f":2.5,"t":"12.30","blank":" 4 ","bad":"x","n":null,"b":true,
                                  "u":18446744073709551615,"noise":0.30000000000000004})");
    const Decimal def = D("-1");
    EXPECT_EQ(rowDecimal(row, "i"), Decimal(3));
    EXPECT_EQ(rowDecimal(row, "f"), D("2.5"));
    EXPECT_EQ(rowDecimal(row, "t"), D("12.3"));
    EXPECT_EQ(rowDecimal(row, "blank"), Decimal(4));
    // Unreadable text, null, a boolean and an absent field all give the caller's default. The
    // default is -1 so that it cannot be mistaken for the zero returned when none is passed.
    EXPECT_EQ(rowDecimal(row, "bad", def), def);
    EXPECT_EQ(rowDecimal(row, "n", def), def);
    EXPECT_EQ(rowDecimal(row, "b", def), def);
    EXPECT_EQ(rowDecimal(row, "missing", def), def);
    EXPECT_EQ(rowDecimal(row, "missing"), Decimal());
    EXPECT_EQ(rowDecimal(row, "u").toString(), QStringLiteral("18446744073709551615"));
    EXPECT_EQ(rowDecimal(row, "noise").toString(), QStringLiteral("0.30000000000000004"));
}

// The one reader of a figure that came in a Row: a number or a text holding one, none for anything
// else, the same under a locale that writes a decimal comma.
TEST(Decimal, ReadsAFigureOfARowAsANumberOrANumericText)
{
    const char *const saved = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because the next setlocale call may overwrite the storage that `saved`
    // points into.
    const std::string before = saved ? saved : "C";
    // Returns null and changes nothing when the system lacks this locale. The cases still run
    // then, and the end of the test logs it.
    const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    const QLocale qtBefore;
    // Qt keeps a default locale of its own, apart from the C one, so both are switched to German
    // to catch a reader that uses either.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The first text is JSON, the second the expected figure. "12,5" is refused even though it is
    // a valid German number, and the list [1] is not unwrapped.
    const std::pair<const char *, const char *> read[] = {
        {"12.5", "12.5"}, {"\"12.5\"", "12.5"}, {"\" 500.00 \"", "500"}, {"-3", "-3"}, {"\"1e-2\"", "0.01"},
        {"18446744073709551615", "18446744073709551615"}, {"\"0.12345678901234567\"", "0.12345678901234567"},
        {"\"\"", nullptr}, {"\" \"", nullptr}, {"\"12,5\"", nullptr}, {"\"abc\"", nullptr}, {"null", nullptr}, {"true", nullptr},
        {"[1]", nullptr}};
    for (const auto &[json, figure] : read) {
        SCOPED_TRACE(json);
        const std::optional<Decimal> d = Decimal::ofRow(Row::parse(json));
        ASSERT_EQ(d.has_value(), figure != nullptr);
        if (figure) {
            EXPECT_EQ(d->toString(), QString::fromLatin1(figure));
        }
        // numberOrNull must agree with ofRow: the text "12.5" becomes the number 12.5, and
        // whatever ofRow refuses becomes JSON null. The assertion above makes `*d` valid here.
        EXPECT_EQ(numberOrNull(Row::parse(json)), figure ? numberRow(*d) : Row());
    }
    // Both locales belong to the whole process, so later tests would otherwise read numbers under
    // German rules.
    QLocale::setDefault(qtBefore);
    std::setlocale(LC_NUMERIC, before.c_str());
    if (!comma)
        GTEST_LOG_(INFO) << "no de_DE locale here: read under the C locale only";
}

// A figure sent as a number keeps every digit it has: whole ones as integers, others as a double
// while the double's shortest text is the figure, else as the figure's exact text.
TEST(Decimal, SendsAFigureAsANumberThatKeepsItsDigits)
{
    // A quoted result means the figure went out as text. The double nearest to 9999999999999999.99
    // is 10000000000000000, which would lose the decimals, while 9999999999.99 survives as a
    // double.
    const std::pair<const char *, const char *> sent[] = {
        {"500", "500"}, {"-7", "-7"}, {"12.5", "12.5"}, {"0.1", "0.1"}, {"9999999999.99", "9999999999.99"},
        {"18446744073709551615", "18446744073709551615"}, {"0.12345678901234567", "\"0.12345678901234567\""},
        {"123456789012345678901234567890", "\"123456789012345678901234567890\""}, {"9999999999999999.99", "\"9999999999999999.99\""}};
    for (const auto &[figure, json] : sent) {
        SCOPED_TRACE(figure);
        EXPECT_EQ(dumpJson(numberRow(D(figure))), QByteArray(json));
    }
    // The value decides and not the way it was written: 12.00 is whole, so it goes out as an
    // integer.
    EXPECT_TRUE(numberRow(D("12.00")).is_number_integer());
}

TEST(Decimal, ConvertsToTheNearestDouble)
{
    // Includes the smallest positive double, 5e-324, and the largest finite one, so the round trip
    // is checked at both ends of the range.
    for (double v : {0.1, 59.97, -1234.5678, 1e-300, 5e-324, 1.7976931348623157e308, 123456789.123})
        EXPECT_EQ(Decimal::fromDouble(v).toDouble(), v) << v;
    EXPECT_EQ(D("0.1").toDouble(), 0.1);
    // The sum is exactly 0.3 before it is converted, so it gives the double 0.3. Adding the two
    // doubles would give 0.30000000000000004.
    EXPECT_EQ((D("0.1") + D("0.2")).toDouble(), 0.3);
    // Out of range does not throw: too large becomes infinity with its sign, too small becomes
    // zero. fromDouble refuses that infinity, so this direction cannot be reversed.
    EXPECT_EQ(D("1e400").toDouble(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(D("-1e400").toDouble(), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(D("1e-400").toDouble(), 0.0);
    EXPECT_EQ(D("123456789012345678901234567890").toDouble(), 1.2345678901234568e29);
}

TEST(Decimal, CopiesAndMovesKeepTheirValue)
{
    // Thirty digits and a half do not fit in 64 bits, so copying and moving are tried on a large
    // value.
    Decimal a = D("123456789012345678901234567890.5");
    Decimal b = a;
    Decimal c = std::move(a);
    // A moved-from value must still accept a new one. Changing `a` and `b` must then leave `c`
    // with the original digits.
    a = D("1.25");
    b = b * 2;
    EXPECT_EQ(a.toString(), QStringLiteral("1.25"));
    EXPECT_EQ(b.toString(), QStringLiteral("246913578024691357802469135781"));
    EXPECT_EQ(c.toString(), QStringLiteral("123456789012345678901234567890.5"));
    // Assigning a value to itself through a reference must not lose its digits.
    const Decimal &alias = c;
    c = alias;
    EXPECT_EQ(c.toString(), QStringLiteral("123456789012345678901234567890.5"));
}
