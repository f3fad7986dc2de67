#pragma once
// Exact decimal numbers for money and quantities: an arbitrary-size integer mantissa
// and a count of decimals (value = mantissa / 10^scale). Sums and products are exact;
// a quotient is exact when it has a finite decimal form and is cut (never rounded)
// at a given number of decimals otherwise. Numbers that arrive as doubles are taken
// from their shortest text ("0.1" is exactly 0.1, not the binary value behind it).
//
// The big integer lives in this object's own storage, but its (heavy) header is only
// included by decimal.cpp, so the many money users of this type stay cheap to compile.
#include "utils/row.h"

#include <QString>
#include <QStringView>
#include <compare>
#include <concepts>
#include <cstddef>
#include <optional>
#include <string_view>

class Decimal
{
public:
    Decimal() noexcept;
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    Decimal(T value) : Decimal()
    {
        if constexpr (std::is_signed_v<T>)
            setInteger(static_cast<long long>(value));
        else
            setUnsigned(static_cast<unsigned long long>(value));
    }
    Decimal(const Decimal &other);
    Decimal(Decimal &&other) noexcept;
    Decimal &operator=(const Decimal &other);
    Decimal &operator=(Decimal &&other) noexcept;
    ~Decimal();

    // Reads "12", "-0.50", "+3.", ".25", "1e-7", "1.5E+21" (blanks around are ignored).
    // Anything else, including exponents beyond +-1000, gives std::nullopt.
    static std::optional<Decimal> parse(std::string_view text);
    static std::optional<Decimal> parse(QStringView text);
    // The value of the double's shortest round-trip text. NaN and infinities raise AppError.
    static Decimal fromDouble(double value);
    // The one reader of a figure that came in a Row: a number (exact for integers, by shortest
    // text for doubles) or a text holding nothing but one ("500.00", as some servers send money;
    // blanks around ignored, never the machine's locale); none for anything else (null, absent,
    // an empty or malformed text, true/false).
    static std::optional<Decimal> ofRow(const Row &value);
    // ofRow, def where it reads none.
    static Decimal fromRow(const Row &value, const Decimal &def = Decimal());

    Decimal operator-() const;
    Decimal &operator+=(const Decimal &other);
    Decimal &operator-=(const Decimal &other);
    Decimal &operator*=(const Decimal &other);
    friend Decimal operator+(Decimal a, const Decimal &b) { return a += b; }
    friend Decimal operator-(Decimal a, const Decimal &b) { return a -= b; }
    friend Decimal operator*(Decimal a, const Decimal &b) { return a *= b; }

    // The exact quotient when it has a finite decimal form (1/8 is 0.125 whatever the
    // scale); otherwise the quotient cut toward zero after `scale` decimals (2/3 at scale 2
    // is 0.66). A zero divisor raises AppError.
    Decimal divide(const Decimal &divisor, int scale) const;
    // Cut toward zero after `scale` decimals.
    Decimal truncated(int scale) const;
    // Rounded to `scale` decimals, halves away from zero (2.345 -> 2.35, -2.345 -> -2.35).
    Decimal rounded(int scale) const;

    friend bool operator==(const Decimal &a, const Decimal &b);
    friend std::strong_ordering operator<=>(const Decimal &a, const Decimal &b);

    bool isZero() const;
    bool isNegative() const;
    int sign() const;
    bool isInteger() const { return m_scale == 0; }
    // Decimals of the shortest exact form (1.50 has scale 1).
    int scale() const { return m_scale; }
    Decimal abs() const { return isNegative() ? -*this : *this; }

    // Plain notation, no exponent, no trailing zeros: "12", "-0.5", "1000000000000000000000".
    QString toString() const;
    std::string toStdString() const;
    // Exactly `decimals` digits after the point, rounded halves away from zero ("2.35", "3.00").
    QString toStringAsFixed(int decimals) const;
    // The double nearest to the value (infinite beyond the double range).
    double toDouble() const;

private:
    void setInteger(long long value);
    void setUnsigned(unsigned long long value);
    void normalize();

    // Storage of the big-integer mantissa (a boost::multiprecision::cpp_int), constructed
    // in place by decimal.cpp, which checks that size and alignment fit.
    alignas(16) std::byte m_mantissa[32];
    int m_scale = 0;

    friend struct DecimalAccess;
};

// The value as a JSON number: an integer while it is whole and fits, else a double whose shortest
// text is the value; a value no double carries exactly (more than 15 digits, as
// "0.12345678901234567") goes as its exact text.
Row numberRow(const Decimal &value);

// A stored figure as a save sends it back: a number as it is, a text that reads as a number
// ("500.00", as some servers send money) as that number, anything else as null.
Row numberOrNull(const Row &value);

// The Decimal of a row's value under key (see Decimal::fromRow).
Decimal rowDecimal(const Row &row, std::string_view key, const Decimal &def = Decimal());
