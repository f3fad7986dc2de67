/*
 * Judges the edits of a number field. NumberInputRule decides from the texts alone, while
 * NumberInputLimit remembers the last text and hands it to acceptsEdit as the old one. That memory
 * starts empty, so a field that already holds text must be announced through attachTo or
 * resetText; otherwise its first removal would be judged like typed text.
 */
#include "utils/text/number_input_limit.h"

#include <algorithm>
#include <cmath>
#include <limits>

NumberInputRule NumberInputRule::fromJson(const Row &json)
{
    NumberInputRule rule;
    const Row &scope = rowValue(json, "inputScope");
    if (scope.is_string())
        rule.inputScope = QString::fromStdString(scope.get_ref<const std::string &>());
    const Row &digit = rowValue(json, "digit");
    // A number and a numeric text such as " 2 " both count. Decimals are cut, so 2.9 becomes 2; an
    // unreadable or infinite count leaves digit unset, which allows any number of decimals.
    std::optional<double> d;
    if (digit.is_number()) {
        d = digit.get<double>();
    } else if (digit.is_string()) {
        bool ok = false;
        const double v = QString::fromStdString(digit.get_ref<const std::string &>()).trimmed().toDouble(&ok);
        if (ok)
            d = v;
    }
    // A negative count would refuse every text; it can only mean "no decimals".
    if (d && std::isfinite(*d))
        rule.digit = static_cast<int>(std::clamp(std::trunc(*d), 0.0, double(std::numeric_limits<int>::max())));
    rule.isNegative = rowBool(json, "isNegative", false);
    return rule;
}

Row NumberInputRule::toJson() const
{
    Row json = Row::object();
    json["inputScope"] = inputScope.toStdString();
    if (digit)
        json["digit"] = *digit;
    json["isNegative"] = isNegative;
    return json;
}

QString NumberInputRule::effectiveScope() const
{
    if (isNegative)
        return inputScope;
    QString scope = inputScope;
    scope.remove(QLatin1Char('-'));
    return scope;
}

int NumberInputRule::getDecimalAfterLength(QStringView text)
{
    const qsizetype point = text.indexOf(u'.');
    if (point < 0)
        return 0;
    // A second point ends the count: "1.25.3" gives 2, not 4.
    const qsizetype next = text.indexOf(u'.', point + 1);
    return int((next < 0 ? text.size() : next) - point - 1);
}

bool NumberInputRule::acceptsText(QStringView text) const
{
    // Unfinished texts must pass, or nothing could be typed step by step: the empty text, "." and,
    // with negatives allowed, "-" get through all the checks below.
    const QString scope = effectiveScope();
    for (QChar c : text) {
        if (!scope.contains(c))
            return false;
    }
    const qsizetype minus = text.indexOf(u'-');
    if (minus >= 0 && (!isNegative || minus != 0 || text.lastIndexOf(u'-') != 0))
        return false;
    if (text.count(u'.') > 1)
        return false;
    if (digit && getDecimalAfterLength(text) > *digit)
        return false;
    // The minus is set aside so that the zero check sees the first digit: "-0.5" leaves "0.5" and
    // passes, "-05" leaves "05" and fails.
    const QStringView body = text.startsWith(u'-') ? text.mid(1) : text;
    if (body.size() > 1 && body[0] == u'0' && body[1] != u'.')
        return false;
    return true;
}

bool NumberInputRule::acceptsEdit(QStringView oldText, QStringView newText) const
{
    if (newText.size() <= oldText.size()) {
        // A removal leaves a common prefix and a common suffix that together make up the new text.
        qsizetype prefix = 0;
        // Indexing oldText is in range because newText is no longer than it.
        while (prefix < newText.size() && newText[prefix] == oldText[prefix])
            ++prefix;
        // The suffix may use only what the prefix left over, or repeated characters would count
        // twice. "1234" to "14" gives 1 + 1 = 2, a removal; "1234" to "15" gives 1 + 0, so the
        // whole text is judged. "102" to "02" is kept despite its leading zero.
        qsizetype suffix = 0;
        while (suffix < newText.size() - prefix
               && newText[newText.size() - 1 - suffix] == oldText[oldText.size() - 1 - suffix])
            ++suffix;
        if (prefix + suffix == newText.size())
            return true;
    }
    return acceptsText(newText);
}

NumberInputLimit::NumberInputLimit(QObject *parent) : QValidator(parent) {}

NumberInputLimit::NumberInputLimit(NumberInputRule rule, QObject *parent) : QValidator(parent), m_rule(std::move(rule)) {}

QValidator::State NumberInputLimit::validate(QString &input, int &) const
{
    if (!m_rule.acceptsEdit(m_text, input))
        return Invalid;
    // Stored only on acceptance, so a refused edit leaves the base of the next comparison as it
    // was.
    m_text = input;
    return Acceptable;
}

void NumberInputLimit::attachTo(QObject *field)
{
    if (!field)
        return;
    m_text = field->property("text").toString();
    // Connected by name because the field's class is unknown here; a missing signal shows up only
    // at run time.
    connect(field, SIGNAL(textChanged(QString)), this, SLOT(resetText(QString)));
}

void NumberInputLimit::resetText(const QString &text)
{
    m_text = text;
}

NumberInputLimit *numberInputLimitFromJson(const Row &json, QObject *parent)
{
    return new NumberInputLimit(NumberInputRule::fromJson(json), parent);
}
