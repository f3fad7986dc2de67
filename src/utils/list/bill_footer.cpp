/*
 * Turns a list's totals record into label and value pairs for the footer; the count is there
 * whatever the totals hold, while the other parts need an object.
 */
#include "utils/list/bill_footer.h"

#include "utils/util.h"

const QRegularExpression &sPayMVarRegExp()
{
    // Anchored at both ends, so "_m_现金_m_" captures "现金", while a key such as "amount" does not
    // match and is skipped below.
    static const QRegularExpression re(QStringLiteral("^_m_(.*?)_m_$"), QRegularExpression::DotMatchesEverythingOption);
    return re;
}

QList<BillFooterPart> billFooterParts(qint64 rowCount, const Row &totals)
{
    QList<BillFooterPart> parts;
    parts.append({QStringLiteral("记录数:"), QString::number(rowCount)});
    if (!totals.is_object())
        return parts;
    const Row &amount = rowValue(totals, "amount");
    if (!amount.is_null())
        parts.append({QStringLiteral("金额: "), jsonText(Util::numValue(amount))});
    for (auto it = totals.begin(); it != totals.end(); ++it) {
        const QRegularExpressionMatch m = sPayMVarRegExp().match(toQ(it.key()));
        if (!m.hasMatch())
            continue;
        // An absent sum counts as 0; 12.0 shows as 12, 12.5 as 12.5.
        parts.append({m.captured(1) + QStringLiteral(": "), jsonText(Util::numValue(it.value()))});
    }
    return parts;
}
