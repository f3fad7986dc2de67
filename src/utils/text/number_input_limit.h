#pragma once
// The input rule of every number field: only the allowed characters, at most one point, at
// most `digit` decimals, a minus sign only in front and only where negatives are allowed, and
// no leading zeros ("05", "-00", "012"). Removing characters is always allowed, so a user can
// edit freely by deleting; anything else that changes the text (a keystroke, a replaced
// selection, a paste) is judged on the whole text it leaves, and a refused edit leaves the
// field exactly as it was.
#include "utils/row.h"

#include <QString>
#include <QStringView>
#include <QValidator>
#include <optional>

struct NumberInputRule {
    static QString defaultInputScope() { return QStringLiteral("-.0123456789"); }

    // The characters that may be typed.
    QString inputScope = defaultInputScope();
    // The most digits after the point; none: any number.
    std::optional<int> digit;
    // Whether a leading minus sign is allowed.
    bool isNegative = false;

    // From the "inputFormatters" object of a server field configuration:
    // {"inputScope": text, "digit": number, "isNegative": bool}; absent keys keep the defaults.
    static NumberInputRule fromJson(const Row &json);
    // {"inputScope", "digit" (only when set), "isNegative"}.
    Row toJson() const;

    // The scope without "-" unless negatives are allowed.
    QString effectiveScope() const;
    // Whether the text may stand in the field after an addition.
    bool acceptsText(QStringView text) const;
    // Whether an edit is kept: a pure removal of characters (or no change) always is; any other
    // edit when acceptsText(newText).
    bool acceptsEdit(QStringView oldText, QStringView newText) const;

    // 0 without "."; else the number of characters between the first "." and the next "." or the end.
    static int getDecimalAfterLength(QStringView text);

    bool operator==(const NumberInputRule &) const = default;
};

// The rule as a text-input formatter and as a QValidator for line edits. One per field: as a
// validator it remembers the field's text to tell removals from other edits, so attach it to
// its field (attachTo) or keep it told (resetText).
class NumberInputLimit : public QValidator
{
    Q_OBJECT
public:
    explicit NumberInputLimit(QObject *parent = nullptr);
    explicit NumberInputLimit(NumberInputRule rule, QObject *parent = nullptr);

    const NumberInputRule &rule() const { return m_rule; }
    QString inputScope() const { return m_rule.inputScope; }
    std::optional<int> digit() const { return m_rule.digit; }
    bool isNegative() const { return m_rule.isNegative; }

    // The text-input hook over any value type with `text` (and a cursor): the new value when
    // the edit is kept, else the old value unchanged.
    template <class Value>
    Value formatEditUpdate(const Value &oldValue, const Value &newValue) const
    {
        return m_rule.acceptsEdit(oldValue.text, newValue.text) ? newValue : oldValue;
    }

    static int getDecimalAfterLength(QStringView text) { return NumberInputRule::getDecimalAfterLength(text); }

    // Invalid refuses the edit (a line edit then restores its text); Acceptable keeps it.
    State validate(QString &input, int &pos) const override;

    // Follows a text field (any QObject with a "text" property and a textChanged(QString)
    // signal, such as QLineEdit): takes its text now and after every change, also changes made
    // by the program.
    void attachTo(QObject *field);

public Q_SLOTS:
    // The field's current text (for a text set while the validator was not attached).
    void resetText(const QString &text);

private:
    NumberInputRule m_rule;
    mutable QString m_text;
};

// A NumberInputLimit owned by `parent` from a server field configuration's JSON object.
NumberInputLimit *numberInputLimitFromJson(const Row &json, QObject *parent = nullptr);
