#include "utils/text/validator_util.h"

namespace ValidatorUtil {

std::optional<QString> lengthMax(const QString &text, int maximum, const QString &label, const QString &customText)
{
    if (text.trimmed().size() <= maximum)
        return std::nullopt;
    if (!customText.isEmpty())
        return customText;
    return label + QStringLiteral("长度不能为空且不能大于") + QString::number(maximum);
}

std::optional<QString> lengthBetween(const QString &text, int maximum, const QString &customText, int minimum,
                                     const QString &label)
{
    const qsizetype length = text.trimmed().size();
    if (length >= minimum && length <= maximum)
        return std::nullopt;
    if (!customText.isEmpty())
        return customText;
    return label + QStringLiteral("长度不能小于") + QString::number(minimum) + QStringLiteral("且不能大于")
        + QString::number(maximum);
}

} // namespace ValidatorUtil
