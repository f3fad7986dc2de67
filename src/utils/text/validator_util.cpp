/*
 * Checks the trimmed length of form text against bounds and words the refusal; the two upper-limit
 * rules share one check and differ only in the least length they hand it, while the range rule
 * words its own message.
 */
#include "utils/text/validator_util.h"

namespace ValidatorUtil {

namespace {

std::optional<QString> atMost(const QString &text, int minimum, int maximum, const QString &label,
                              const QString &customText)
{
    const qsizetype length = text.trimmed().size();
    if (length >= minimum && length <= maximum)
        return std::nullopt;
    if (!customText.isEmpty())
        return customText;
    return label + QStringLiteral("长度不能为空且不能大于") + QString::number(maximum);
}

} // namespace

std::optional<QString> lengthMax(const QString &text, int maximum, const QString &label, const QString &customText)
{
    // A least length of 0 lets "   " pass, since it trims to 0.
    return atMost(text, 0, maximum, label, customText);
}

std::optional<QString> lengthMaxRequired(const QString &text, int maximum, const QString &label,
                                         const QString &customText)
{
    // A least length of 1 makes that same blank text fail.
    return atMost(text, 1, maximum, label, customText);
}

std::optional<QString> lengthBetween(const QString &text, int maximum, const QString &customText, int minimum,
                                     const QString &label)
{
    // Both ends count as valid: with 2 to 4, "ab" and " abcd " pass and "a" fails.
    const qsizetype length = text.trimmed().size();
    if (length >= minimum && length <= maximum)
        return std::nullopt;
    if (!customText.isEmpty())
        return customText;
    return label + QStringLiteral("长度不能小于") + QString::number(minimum) + QStringLiteral("且不能大于")
        + QString::number(maximum);
}

} // namespace ValidatorUtil
