#pragma once
// What a person typed into a money, price or quantity field, read once, the same way by every
// such field: plain figures only (an optional minus, digits, a point and decimals), at most the
// field's decimals, within its digits, negative only where the field allows it. What is no such
// figure is refused with the reason and never made into another number: "1e12" is not 112 or a
// trillion, "2.555" is not 2.55 and "-5" is not 5. The field keeps the text as typed, so the user
// sees what is wrong; what it takes is the exact Decimal. The full-width digits, point and minus
// of a Chinese input method are the ASCII ones ("１２．５" is 12.5).
#include "utils/text/decimal.h"
#include "utils/text/number_input_limit.h"

#include <QString>
#include <QStringView>
#include <QValidator>
#include <optional>

struct TypedNumberRule {
    static constexpr int anyDecimals = -1;

    QString name = QStringLiteral("金额"); // what the field takes, in the reasons
    int decimals = 2;                      // the most digits after the point (anyDecimals: any)
    bool negative = false;                 // whether a figure below 0 is taken
    int integerDigits = 10;                // the most digits before the point (0: any)
    // Whether nothing typed is refused: the field must hold a figure.
    bool required = false;
    // What the field's use bounds besides its digits: 0 refused (a divisor), the least and the
    // most figure taken (a factor that would carry a quantity past its digits), and why those
    // bounds are there, said after the refusal ("数量最多9位数").
    bool nonZero = false;
    std::optional<Decimal> least;
    std::optional<Decimal> most;
    QString boundReason;
    // The figure is a code of digits (a postal code, an account number): its text is its value,
    // leading zeros and all, never a number that "010020" and "10020" both write.
    bool code = false;

    // An amount of money: cents at most, ten digits before the point (exact as a double the
    // server reads), below 0 only where the field allows.
    static TypedNumberRule money(bool negative);
    // A unit price: cents at most (whole only when the prices must be), never below 0.
    static TypedNumberRule price(bool wholeOnly = false);
    // Pieces: whole, nine digits, below 0 unless the quantities must stay positive.
    static TypedNumberRule quantity(bool mustPositive);
    // A discount rate (0.9 for ten off): two decimals, never below 0.
    static TypedNumberRule discount();
    // Any plain figure, of any size and decimals, below 0 too: what a field with a number keyboard
    // and no rule of its own takes ("010020" and a 19-digit card number stand as typed), a code.
    static TypedNumberRule figure();
    // The same rule named as its field is (an empty name keeps the rule's own).
    TypedNumberRule named(const QString &fieldName) const;
    // What a number field's input limit (a server's NumberInputLimit) allows, read as a rule for
    // the whole text instead of a filter of keys: its decimals (none where its characters have no
    // point), a minus only where it allows one and its characters hold one; no size.
    static TypedNumberRule ofLimit(const NumberInputRule &limit, const QString &name);
    // This rule and `other` both holding (a server's limit over the page's own money rule): what
    // either refuses is refused, the tighter of each bound wins; this rule's name.
    TypedNumberRule within(const TypedNumberRule &other) const;
    // The rule a field's text is read by: this one, or any plain figure while the text is still
    // the one the field was loaded with (`loadedText`). A figure the server holds was set
    // elsewhere, by another rule (three decimals, below 0): it goes back as it came, and refusing
    // it would block every other edit of the bill.
    TypedNumberRule forText(QStringView text, const std::optional<QString> &loadedText) const;
};

struct TypedNumber {
    std::optional<Decimal> value; // the figure taken; none when refused
    QString refusal;              // why the text is refused; empty when taken
    // Nothing typed (blanks at most): taken as 0 unless the rule is required. A lone "-" or "."
    // is typed, and no figure.
    bool blank = false;

    bool taken() const { return value.has_value(); }
};

// The text read by the field's rule (blanks around it are ignored).
TypedNumber readTypedNumber(QStringView text, const TypedNumberRule &rule);

// What a record save sends for a figure field, which the record takes as text: "" when nothing is
// typed, else the text as typed (leading zeros and every decimal kept), blanks around removed and
// full-width digits, point and minus as the ASCII ones read.
QString typedNumberText(QStringView text, const TypedNumberRule &rule);

// What a bill's save sends for the field's text: the figure read as a JSON number, null when nothing is
// typed, and a refused text as it stands (only a field nobody could edit holds one: it is the
// server's own value, sent back untouched).
Row typedNumberValue(QStringView text, const TypedNumberRule &rule);

// A line edit's validator over the rule: a text that is taken is Acceptable; anything else stays
// in the field as typed (Intermediate, so Enter and leaving the field do not submit it), to be
// refused with its reason.
class TypedNumberValidator : public QValidator
{
    Q_OBJECT
public:
    explicit TypedNumberValidator(TypedNumberRule rule, QObject *parent = nullptr);
    const TypedNumberRule &rule() const { return m_rule; }
    void setRule(TypedNumberRule rule) { m_rule = std::move(rule); }
    State validate(QString &input, int &pos) const override;

private:
    TypedNumberRule m_rule;
};
