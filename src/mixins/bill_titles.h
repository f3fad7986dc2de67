#pragma once
// How a bill names itself outside the editor: the print job's name and the share title. Every
// kind builds them the same way from its own title and its party (customer, supplier, shop).
#include "utils/row.h"

#include <QString>

namespace BillTitles {

// The print job: the title, then the party's id (trimmed unless said otherwise) and the bill
// date, each after a '-' and only when not empty. No party key: the title and the date only.
QString printTaskName(const QString &title, const Row &bill, const char *partyIdKey, bool trimParty = true);

// The share title: title/code/party name/bill date, empty parts kept.
QString shareTitle(const QString &title, const Row &bill, const char *partyNameKey);

} // namespace BillTitles
