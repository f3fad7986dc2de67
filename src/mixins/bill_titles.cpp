/*
 * Joins a bill's row texts into its print name and its share title, the first leaving out empty
 * parts, the second keeping them.
 */
#include "mixins/bill_titles.h"

namespace BillTitles {

QString printTaskName(const QString &title, const Row &bill, const char *partyIdKey, bool trimParty)
{
    QString name = title;
    if (partyIdKey) {
        const QString party = trimParty ? rowText(bill, partyIdKey).trimmed() : rowText(bill, partyIdKey);
        if (!party.isEmpty())
            name += QLatin1Char('-') + party;
    }
    const QString date = rowText(bill, "bill_date");
    if (!date.isEmpty())
        name += QLatin1Char('-') + date;
    return name;
}

QString shareTitle(const QString &title, const Row &bill, const char *partyNameKey)
{
    // A bill without a code gives title//party/date, so each part keeps its place.
    return title + QLatin1Char('/') + rowText(bill, "code") + QLatin1Char('/') + rowText(bill, partyNameKey) + QLatin1Char('/')
           + rowText(bill, "bill_date");
}

} // namespace BillTitles
