#include "utils/text/typed_number.h"

#include <QRegularExpression>

#include <algorithm>

TypedNumberRule TypedNumberRule::money(bool negative)
{
    TypedNumberRule r;
    r.negative = negative;
    return r;
}

TypedNumberRule TypedNumberRule::price(bool wholeOnly)
{
    TypedNumberRule r;
    r.name = QStringLiteral("价格");
    r.decimals = wholeOnly ? 0 : 2;
    return r;
}

TypedNumberRule TypedNumberRule::quantity(bool mustPositive)
{
    TypedNumberRule r;
    r.name = QStringLiteral("数量");
    r.decimals = 0;
    r.negative = !mustPositive;
    r.integerDigits = 9;
    return r;
}

TypedNumberRule TypedNumberRule::discount()
{
    TypedNumberRule r;
    r.name = QStringLiteral("折扣");
    return r;
}

TypedNumberRule TypedNumberRule::figure()
{
    TypedNumberRule r;
    r.name = QStringLiteral("数字");
    r.decimals = anyDecimals;
    r.negative = true;
    r.integerDigits = 0;
    r.code = true;
    return r;
}

TypedNumberRule TypedNumberRule::named(const QString &fieldName) const
{
    TypedNumberRule r = *this;
    if (!fieldName.isEmpty())
        r.name = fieldName;
    return r;
}

TypedNumberRule TypedNumberRule::ofLimit(const NumberInputRule &limit, const QString &name)
{
    TypedNumberRule r = TypedNumberRule().named(name);
    r.decimals = !limit.inputScope.contains(QLatin1Char('.')) ? 0 : limit.digit ? std::max(0, *limit.digit) : anyDecimals;
    r.negative = limit.isNegative && limit.inputScope.contains(QLatin1Char('-'));
    // The limit says nothing of size: the field's length is its only bound.
    r.integerDigits = 0;
    return r;
}

TypedNumberRule TypedNumberRule::within(const TypedNumberRule &other) const
{
    TypedNumberRule r = *this;
    const auto fewer = [](int a, int b, int unbounded) { return a == unbounded ? b : b == unbounded ? a : std::min(a, b); };
    r.decimals = fewer(decimals, other.decimals, anyDecimals);
    r.integerDigits = fewer(integerDigits, other.integerDigits, 0);
    r.negative = negative && other.negative;
    r.required = required || other.required;
    r.nonZero = nonZero || other.nonZero;
    r.code = code && other.code;
    if (other.least && (!least || *least < *other.least))
        r.least = other.least;
    if (other.most && (!most || *other.most < *most))
        r.most = other.most;
    if (r.boundReason.isEmpty())
        r.boundReason = other.boundReason;
    return r;
}

TypedNumberRule TypedNumberRule::forText(QStringView text, const std::optional<QString> &loadedText) const
{
    if (!loadedText || text.trimmed() != QStringView(*loadedText).trimmed())
        return *this;
    TypedNumberRule r = figure().named(name);
    r.required = required;
    r.code = code;
    return r;
}

namespace {

// The text as the reader reads it: blanks around removed, full-width digits, point and minus as
// ASCII.
QString asciiFigure(QStringView typed)
{
    QString text = typed.trimmed().toString();
    // A Chinese input method in full-width mode types these for the keys of a figure.
    for (QChar &c : text) {
        const char16_t u = c.unicode();
        if (u >= u'０' && u <= u'９')
            c = QChar(u'0' + (u - u'０'));
        else if (u == u'．')
            c = QLatin1Char('.');
        else if (u == u'－')
            c = QLatin1Char('-');
    }
    return text;
}

} // namespace

TypedNumber readTypedNumber(QStringView typed, const TypedNumberRule &rule)
{
    // The reasons quote what the user typed; the figure is read from its ASCII form.
    const QString shown = typed.trimmed().toString();
    const QString text = asciiFigure(typed);
    // Nothing typed is 0 unless the field must hold a figure. A lone minus or point is typed and
    // no figure, refused as any other: taken as nothing, it was saved as no amount at all.
    if (text.isEmpty()) {
        if (!rule.required)
            return {Decimal(), {}, true};
        return {std::nullopt, QStringLiteral("%1不能为空").arg(rule.name), true};
    }
    // At least one digit, before or after the point.
    static const QRegularExpression plain(QStringLiteral("^(-?)(?=\\.?[0-9])([0-9]*)(?:\\.([0-9]*))?$"));
    const QRegularExpressionMatch m = plain.match(text);
    if (!m.hasMatch()) {
        if (rule.decimals == 0)
            return {std::nullopt, QStringLiteral("“%1”不是%2，只能输入整数").arg(shown, rule.name), false};
        return {std::nullopt, QStringLiteral("“%1”不是%2").arg(shown, rule.name), false};
    }
    QString whole = m.captured(2);
    QString fraction = m.captured(3);
    // Zeros at the ends say nothing: "5.0" is 5, "007" is 7.
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    while (whole.size() > 1 && whole.front() == QLatin1Char('0'))
        whole.remove(0, 1);
    if (rule.decimals != TypedNumberRule::anyDecimals && fraction.size() > rule.decimals) {
        if (rule.decimals == 0)
            return {std::nullopt, QStringLiteral("%1只能是整数，“%2”有小数").arg(rule.name, shown), false};
        return {std::nullopt,
                QStringLiteral("%1最多%2位小数，“%3”有%4位").arg(rule.name).arg(rule.decimals).arg(shown).arg(fraction.size()), false};
    }
    if (rule.integerDigits > 0 && whole.size() > rule.integerDigits)
        return {std::nullopt, QStringLiteral("%1最多%2位数").arg(rule.name).arg(rule.integerDigits), false};
    // The text is plain now: the exact figure it writes.
    const std::optional<Decimal> value = Decimal::parse(QStringView(text));
    if (!value)
        return {std::nullopt, QStringLiteral("“%1”不是%2").arg(shown, rule.name), false};
    if (value->isNegative() && !rule.negative)
        return {std::nullopt, QStringLiteral("%1不能小于0").arg(rule.name), false};
    if (rule.nonZero && value->isZero())
        return {std::nullopt, QStringLiteral("%1不能为0").arg(rule.name), false};
    const auto bounded = [&](const QString &refusal) {
        return TypedNumber{std::nullopt, rule.boundReason.isEmpty() ? refusal : refusal + QStringLiteral("，") + rule.boundReason, false};
    };
    if (rule.least && *value < *rule.least)
        return bounded(QStringLiteral("%1不能小于%2").arg(rule.name, rule.least->toString()));
    if (rule.most && *rule.most < *value)
        return bounded(QStringLiteral("%1不能大于%2").arg(rule.name, rule.most->toString()));
    return {*value, {}, false};
}

TypedNumberValidator::TypedNumberValidator(TypedNumberRule rule, QObject *parent) : QValidator(parent), m_rule(std::move(rule)) {}

QValidator::State TypedNumberValidator::validate(QString &input, int &) const
{
    return readTypedNumber(input, m_rule).taken() ? Acceptable : Intermediate;
}

QString typedNumberText(QStringView text, const TypedNumberRule &rule)
{
    return readTypedNumber(text, rule).blank ? QString() : asciiFigure(text);
}

Row typedNumberValue(QStringView text, const TypedNumberRule &rule)
{
    const TypedNumber typed = readTypedNumber(text, rule);
    if (typed.blank)
        return Row();
    if (!typed.taken())
        return Row(toStd(text.trimmed().toString()));
    return numberRow(*typed.value);
}
