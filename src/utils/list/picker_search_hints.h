#pragma once
// What the party and place pickers search, in their own words: the pickers' search bars show
// these, and a report filter that queries the same list method says what to type by them.
#include <QString>

namespace PickerSearchHints {

QString customerV2();  // the basic-data customer list ("customer_v2.list")
QString customer();    // the classic customer list ("customer.list")
QString codeAndName(); // the basic-data warehouse and company lists
QString supplier();
QString shop();

// The hint of the picker that reads `method` (a list method, optionally with a query after
// "?"); empty when no picker of the program reads it.
QString forListMethod(const QString &method);

} // namespace PickerSearchHints
