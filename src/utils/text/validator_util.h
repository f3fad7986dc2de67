#pragma once
// The length rules of form fields, with their Chinese messages. Each returns none when the
// text is valid, else the message to show under the field. Lengths are counted in UTF-16
// code units of the trimmed text; a null text counts as empty.
#include <QString>
#include <optional>

namespace ValidatorUtil {

// At most `maximum` characters. Message: `customText` when not empty, else
// label + "长度不能为空且不能大于" + maximum.
std::optional<QString> lengthMax(const QString &text, int maximum, const QString &label,
                                 const QString &customText = QString());
// As lengthMax, but an empty text fails too, as the message says.
std::optional<QString> lengthMaxRequired(const QString &text, int maximum, const QString &label,
                                         const QString &customText = QString());

// From `minimum` to `maximum` characters, both included. Message: `customText` when not empty,
// else label + "长度不能小于" + minimum + "且不能大于" + maximum.
std::optional<QString> lengthBetween(const QString &text, int maximum, const QString &customText, int minimum,
                                     const QString &label);

} // namespace ValidatorUtil
