/*
 * Matches the text against one pattern, built on the first call and then reused; its anchors tie
 * both ends, so even a trailing line break fails.
 */
#include "pages/register/email_rule.h"

#include <QRegularExpression>

namespace EmailRule {

bool isEmail(const QString &text)
{
    static const QRegularExpression rule(QStringLiteral(
        R"(^(([^<>()\[\]\\.,;:\s@"]+(\.[^<>()\[\]\\.,;:\s@"]+)*)|(".+"))@)"
        R"(((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\])|(([a-zA-Z\-0-9]+\.)+[a-zA-Z]{2,}))\z)"),
        QRegularExpression::UseUnicodePropertiesOption);
    return rule.match(text).hasMatch();
}

} // namespace EmailRule
