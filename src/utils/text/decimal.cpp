/*
 * Does exact decimal arithmetic with a big-integer mantissa and a scale, the value being mantissa
 * / 10^scale. Texts, doubles and JSON values come in through parse, fromDouble and ofRow;
 * numberRow and the text methods lead back out. Results that may gain trailing zeros pass through
 * normalize, directly or by way of make, and comparison relies on that single form. The scale is
 * never negative: large whole numbers carry their zeros in the mantissa.
 */
#include "utils/text/decimal.h"

#include "utils/http/app_error.h"

#include <boost/multiprecision/cpp_int.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <new>
#include <string>
#include <system_error>

using BigInt = boost::multiprecision::cpp_int;

// The mantissa lives in raw bytes inside Decimal, so the build must stop if BigInt outgrows them
// or needs stricter alignment. These bounds have to agree with the declaration of m_mantissa.
static_assert(sizeof(BigInt) <= 32, "Decimal's mantissa storage is too small for cpp_int");
static_assert(alignof(BigInt) <= 16, "Decimal's mantissa storage is not aligned enough for cpp_int");

// Gives the free helpers of this file a way to a Decimal's members.
struct DecimalAccess
{
    // The BigInt was created in a byte array by placement new, so the cast pointer has to go
    // through launder before it may be used as a BigInt.
    static BigInt &m(Decimal &d) { return *std::launder(reinterpret_cast<BigInt *>(d.m_mantissa)); }
    static const BigInt &m(const Decimal &d) { return *std::launder(reinterpret_cast<const BigInt *>(d.m_mantissa)); }
    static int &scale(Decimal &d) { return d.m_scale; }
    static void normalize(Decimal &d) { d.normalize(); }
};

namespace {

// Largest exponent accepted in a text: beyond every double (1e308, 5e-324), yet small enough that a
// hostile text cannot make us build a number with millions of digits.
constexpr long kMaxExponent = 1000;

BigInt &mant(Decimal &d) { return DecimalAccess::m(d); }
const BigInt &mant(const Decimal &d) { return DecimalAccess::m(d); }

BigInt pow10(int n)
{
    if (n <= 0)
        return BigInt(1);
    return boost::multiprecision::pow(BigInt(10), static_cast<unsigned>(n));
}

// Builds a normalized value from a raw pair with scale >= 0: mantissa 1200 with scale 3 becomes 12
// with scale 1, which is 1.2.
Decimal make(BigInt mantissa, int scale)
{
    Decimal d;
    mant(d) = std::move(mantissa);
    DecimalAccess::scale(d) = scale;
    DecimalAccess::normalize(d);
    return d;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

} // namespace

Decimal::Decimal() noexcept
{
    // Starts the lifetime of the mantissa, as zero. Every constructor must do this before mant()
    // is used, since assignment and the destructor expect a live BigInt.
    new (m_mantissa) BigInt();
}

Decimal::Decimal(const Decimal &other) : m_scale(other.m_scale)
{
    new (m_mantissa) BigInt(mant(other));
}

// The source keeps its scale beside a moved-from mantissa, so assign to it or destroy it, but do
// not read its value.
Decimal::Decimal(Decimal &&other) noexcept : m_scale(other.m_scale)
{
    new (m_mantissa) BigInt(std::move(mant(other)));
}

Decimal &Decimal::operator=(const Decimal &other)
{
    if (this != &other) {
        mant(*this) = mant(other);
        m_scale = other.m_scale;
    }
    return *this;
}

Decimal &Decimal::operator=(Decimal &&other) noexcept
{
    if (this != &other) {
        mant(*this) = std::move(mant(other));
        m_scale = other.m_scale;
    }
    return *this;
}

Decimal::~Decimal()
{
    // The byte array would not run this by itself, and memory held by a large mantissa would leak.
    mant(*this).~BigInt();
}

void Decimal::setInteger(long long value)
{
    mant(*this) = value;
    m_scale = 0;
}

void Decimal::setUnsigned(unsigned long long value)
{
    mant(*this) = value;
    m_scale = 0;
}

// Keeps one form per value (no trailing zeros after the point), so equality is plain
// comparison of mantissa and scale.
void Decimal::normalize()
{
    BigInt &m = mant(*this);
    // Zero has one form, scale 0, so 0.00 equals 0.
    if (m.is_zero()) {
        m_scale = 0;
        return;
    }
    // Stops at scale 0, so 1200 keeps its zeros, while 1.50 goes from 150 with scale 2 to 15 with
    // scale 1.
    while (m_scale > 0) {
        BigInt q, r;
        boost::multiprecision::divide_qr(m, BigInt(10), q, r);
        if (!r.is_zero())
            break;
        m = std::move(q);
        --m_scale;
    }
}

// Reads an optional sign, digits with an optional point, and an optional exponent, with blanks
// allowed around them. The digits of both parts are gathered into one string and the point
// survives only as a count. ".5" and "5." are accepted; a text without a digit, or with anything
// left over, gives none.
std::optional<Decimal> Decimal::parse(std::string_view text)
{
    size_t b = 0, e = text.size();
    while (b < e && isBlank(text[b]))
        ++b;
    while (e > b && isBlank(text[e - 1]))
        --e;
    const std::string_view s = text.substr(b, e - b);
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    std::string digits;
    size_t intDigits = 0, fracDigits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        digits.push_back(s[i++]);
        ++intDigits;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            digits.push_back(s[i++]);
            ++fracDigits;
        }
    }
    if (intDigits + fracDigits == 0)
        return std::nullopt;
    long exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool expNegative = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            expNegative = s[i] == '-';
            ++i;
        }
        const size_t expStart = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            exponent = exponent * 10 + (s[i++] - '0');
            // Checked after each digit, so the exponent cannot overflow however many digits
            // follow.
            if (exponent > kMaxExponent)
                return std::nullopt;
        }
        // An exponent mark needs at least one digit: "1e" and "1e+" give none.
        if (i == expStart)
            return std::nullopt;
        if (expNegative)
            exponent = -exponent;
    }
    if (i != s.size())
        return std::nullopt;

    // cpp_int reads a leading 0 as an octal prefix: hand it the digits without them.
    const size_t firstNonZero = digits.find_first_not_of('0');
    BigInt m = firstNonZero == std::string::npos ? BigInt(0) : BigInt(digits.substr(firstNonZero));
    if (negative)
        m = -m;
    // "1.25e3" has digits 125, two of them fractional, so the scale is 2 - 3 = -1 and the mantissa
    // becomes 1250 with scale 0. "12e-3" gives scale 3, which is 0.012.
    long scale = static_cast<long>(fracDigits) - exponent;
    if (scale < 0) {
        if (!m.is_zero())
            m *= pow10(static_cast<int>(-scale));
        scale = 0;
    }
    // With half the int range as the limit, the scales of two parsed values can still be added in
    // a multiplication.
    if (scale > std::numeric_limits<int>::max() / 2)
        return std::nullopt;
    return make(std::move(m), static_cast<int>(scale));
}

std::optional<Decimal> Decimal::parse(QStringView text)
{
    std::string latin;
    latin.reserve(static_cast<size_t>(text.size()));
    for (QChar c : text) {
        // Refused before the narrowing cast, which could otherwise turn another character into an
        // ASCII digit.
        if (c.unicode() > 0x7f)
            return std::nullopt;
        latin.push_back(static_cast<char>(c.unicode()));
    }
    return parse(std::string_view(latin));
}

Decimal Decimal::fromDouble(double value)
{
    if (!std::isfinite(value))
        throw AppError::text(QStringLiteral("无效的数值"));
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    // The shortest round-trip text of a finite double always parses.
    return *parse(std::string_view(buf, static_cast<size_t>(res.ptr - buf)));
}

// Signed and unsigned integers are read separately because an unsigned value may exceed the signed
// range. Numeric strings are parsed; null, booleans, arrays and objects give none.
std::optional<Decimal> Decimal::ofRow(const Row &value)
{
    switch (value.type()) {
    case Row::value_t::number_integer:
        return Decimal(value.get<long long>());
    case Row::value_t::number_unsigned:
        return Decimal(value.get<unsigned long long>());
    case Row::value_t::number_float: {
        const double d = value.get<double>();
        // Tested here because fromDouble raises on a value that is not finite, while this method
        // answers none.
        return std::isfinite(d) ? std::optional(fromDouble(d)) : std::nullopt;
    }
    case Row::value_t::string:
        return parse(std::string_view(value.get_ref<const std::string &>()));
    default:
        return std::nullopt;
    }
}

Decimal Decimal::fromRow(const Row &value, const Decimal &def)
{
    return ofRow(value).value_or(def);
}

// A change of sign adds no trailing zeros, so the copy is still in normal form.
Decimal Decimal::operator-() const
{
    Decimal r(*this);
    mant(r) = -mant(r);
    return r;
}

// Brings both sides to the larger scale first: 1.5 + 0.25 is 150 + 25 with scale 2, so 1.75. The
// sum may end in zeros, as 0.5 + 0.5 does with 10 at scale 1, hence the normalize.
Decimal &Decimal::operator+=(const Decimal &other)
{
    BigInt &m = mant(*this);
    if (m_scale < other.m_scale) {
        m *= pow10(other.m_scale - m_scale);
        m += mant(other);
        m_scale = other.m_scale;
    } else if (m_scale > other.m_scale) {
        m += mant(other) * pow10(m_scale - other.m_scale);
    } else {
        m += mant(other);
    }
    normalize();
    return *this;
}

Decimal &Decimal::operator-=(const Decimal &other)
{
    // The negated copy is made first, so subtracting a value from itself gives zero.
    return *this += -other;
}

Decimal &Decimal::operator*=(const Decimal &other)
{
    mant(*this) *= mant(other);
    // Scales add up under multiplication: 0.5 * 0.4 is 20 with scale 2, which normalizes to 0.2.
    m_scale += other.m_scale;
    normalize();
    return *this;
}

// A quotient with a finite decimal form is returned exactly, whatever the scale asks: 1 / 8 with
// scale 2 is 0.125. Any other is cut after that many digits, a negative scale counting as 0: 1 / 3
// with scale 2 is 0.33. A zero divisor raises.
Decimal Decimal::divide(const Decimal &divisor, int scale) const
{
    if (divisor.isZero())
        throw AppError::text(QStringLiteral("除数不能为0"));
    // this / divisor = (m1 / 10^s1) / (m2 / 10^s2) = (m1 * 10^s2) / (m2 * 10^s1)
    BigInt num = mant(*this) * pow10(divisor.m_scale);
    BigInt den = mant(divisor) * pow10(m_scale);
    // The sign moves to the numerator, because the search below must end at 1, not -1, to
    // recognise a finite quotient.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    // Without reduction 3 / 6 would keep the factor 3 in its denominator and be taken for endless.
    // A zero numerator reduces the denominator to 1.
    const BigInt g = boost::multiprecision::gcd(boost::multiprecision::abs(num), den);
    if (g > 1) {
        num /= g;
        den /= g;
    }
    // The quotient has a finite decimal form exactly when the reduced denominator has no
    // prime factors other than 2 and 5; then 10^max(twos, fives) clears it.
    BigInt rest = den;
    int twos = 0, fives = 0;
    while (!rest.is_zero() && (rest & 1) == 0) {
        rest >>= 1;
        ++twos;
    }
    while (rest % 5 == 0) {
        rest /= 5;
        ++fives;
    }
    if (rest == 1) {
        // For 7 / 20 there are two twos and one five, so k is 2 and 700 / 20 = 35 gives 0.35
        // without remainder.
        const int k = std::max(twos, fives);
        return make(num * pow10(k) / den, k);
    }
    const int cut = std::max(scale, 0);
    // cpp_int division truncates toward zero, which is the cut we want.
    return make(num * pow10(cut) / den, cut);
}

Decimal Decimal::truncated(int scale) const
{
    scale = std::max(scale, 0);
    if (m_scale <= scale)
        return *this;
    // Integer division drops the digits toward zero, so -1.29 cut to one place is -1.2.
    return make(mant(*this) / pow10(m_scale - scale), scale);
}

// Rounds halves away from zero: -1.25 to one place splits into quotient -12 and remainder -5, and
// twice 5 reaches the divisor 10, so the result is -1.3.
Decimal Decimal::rounded(int scale) const
{
    scale = std::max(scale, 0);
    if (m_scale <= scale)
        return *this;
    const BigInt divisor = pow10(m_scale - scale);
    BigInt q, r;
    boost::multiprecision::divide_qr(mant(*this), divisor, q, r);
    if (boost::multiprecision::abs(r) * 2 >= divisor)
        q += mant(*this).sign();
    return make(std::move(q), scale);
}

bool operator==(const Decimal &a, const Decimal &b)
{
    // Enough because both sides are normalized; 1.50 and 1.5 hold the same pair.
    return a.m_scale == b.m_scale && mant(a) == mant(b);
}

// Compares at the larger scale, so 1.5 against 1.25 becomes 150 against 125. The products are
// wrapped in BigInt because a Boost expression has no compare of its own.
std::strong_ordering operator<=>(const Decimal &a, const Decimal &b)
{
    int c;
    if (a.m_scale == b.m_scale)
        c = mant(a).compare(mant(b));
    else if (a.m_scale < b.m_scale)
        c = BigInt(mant(a) * pow10(b.m_scale - a.m_scale)).compare(mant(b));
    else
        c = mant(a).compare(BigInt(mant(b) * pow10(a.m_scale - b.m_scale)));
    return c < 0 ? std::strong_ordering::less : c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal;
}

bool Decimal::isZero() const
{
    return mant(*this).is_zero();
}

bool Decimal::isNegative() const
{
    return mant(*this).sign() < 0;
}

int Decimal::sign() const
{
    return mant(*this).sign();
}

// Writes plain digits, never an exponent. Zeros are put in front until one digit precedes the
// point: mantissa 5 with scale 3 becomes "0005" and then "0.005". The minus comes last so that it
// is not counted as a digit.
std::string Decimal::toStdString() const
{
    const BigInt &m = mant(*this);
    std::string digits = BigInt(boost::multiprecision::abs(m)).str();
    if (m_scale > 0) {
        if (digits.size() <= static_cast<size_t>(m_scale))
            digits.insert(0, static_cast<size_t>(m_scale) + 1 - digits.size(), '0');
        digits.insert(digits.size() - static_cast<size_t>(m_scale), 1, '.');
    }
    if (m.sign() < 0)
        digits.insert(0, 1, '-');
    return digits;
}

QString Decimal::toString() const
{
    return QString::fromStdString(toStdString());
}

// Rounding strips trailing zeros, so they are added back: 2.5 with two decimals gives "2.50". A
// whole result has no point yet and gets one first, 3 becoming "3.00". The padding count cannot be
// negative, as rounded leaves at most that many places.
QString Decimal::toStringAsFixed(int decimals) const
{
    decimals = std::max(decimals, 0);
    const Decimal r = rounded(decimals);
    QString s = r.toString();
    if (decimals > 0) {
        if (r.m_scale == 0)
            s += QLatin1Char('.');
        s += QString(decimals - r.m_scale, QLatin1Char('0'));
    }
    return s;
}

// Reads the exact text, so the value is rounded once, to the nearest double, and does not depend
// on the locale.
double Decimal::toDouble() const
{
    const std::string s = toStdString();
    double d = 0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), d);
    if (res.ec == std::errc::result_out_of_range) {
        // Either beyond the largest double or below the smallest: tell them apart by
        // whether the value has an integer part.
        const bool huge = abs() >= Decimal(1);
        const double magnitude = huge ? std::numeric_limits<double>::infinity() : 0.0;
        return isNegative() ? -magnitude : magnitude;
    }
    return d;
}

Decimal rowDecimal(const Row &row, std::string_view key, const Decimal &def)
{
    return Decimal::fromRow(rowValue(row, key), def);
}

// Picks the JSON form that keeps the value exact, trying signed integer, unsigned integer, double
// and then text. The unsigned attempt serves whole numbers above 9223372036854775807.
Row numberRow(const Decimal &value)
{
    if (value.isInteger()) {
        bool ok = false;
        const QString whole = value.toString();
        if (const qint64 n = whole.toLongLong(&ok); ok)
            return n;
        if (const quint64 n = whole.toULongLong(&ok); ok)
            return n;
    }
    // A double carries a figure exactly when its shortest text is the figure (any of up to 15
    // digits is); a longer one goes as its exact text rather than as a neighbour of it.
    const double d = value.toDouble();
    if (std::isfinite(d) && Decimal::fromDouble(d) == value)
        return d;
    return value.toStdString();
}

// Brings numeric strings to numbers too: "12.50" becomes 12.5, and what ofRow cannot read becomes
// null.
Row numberOrNull(const Row &value)
{
    const std::optional<Decimal> read = Decimal::ofRow(value);
    return read ? numberRow(*read) : Row();
}
