#pragma once
// The text form of the tenant records (binding, tenant user, tenant company, app tile): their
// JSON map written the way the records have always printed themselves, "{key: value, key: value}"
// with texts unquoted, lists as "[a, b]" and null as "null".
#include "utils/row.h"

#include <QString>

QString recordText(const Row &value);
