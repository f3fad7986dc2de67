#pragma once
// What a new bill takes from the route that opened it, else from the user record: a key the route
// gives (even as an empty text) wins over the user's default.
#include "utils/row.h"

#include <QCoroTask>

class BillCommonMixinEx;

namespace BillPresets {

bool hasArg(const Row &args, const char *key);

enum class Fallback {
    WhenUnset, // the user's default only while the bill has none of its own
    Always,
};

// What a default the user record does not have becomes: the empty text, as the bills send an
// absent party, or null where the kind sends it so.
enum class Missing {
    EmptyText,
    Null,
};

// idKey/nameKey from the route when it gives the id (kept as sent), else the user record's
// userIdKey/userNameKey (both `missing` when the user record has no such default).
void takeParty(Row &record, const Row &args, const Row &user, const char *idKey, const char *nameKey,
               const char *userIdKey, const char *userNameKey, Fallback fallback = Fallback::WhenUnset,
               Missing missing = Missing::EmptyText);

// The supplier likewise, with its discount: the route's (1 when it gives none) or the user's
// default one (only when the record has it).
void takeSupplier(Row &record, const Row &args, const Row &user, Missing missing = Missing::EmptyText);
// The customer likewise, with its customer_discount.
void takeCustomer(Row &record, const Row &args, const Row &user);

// A goods the opener names (goods_id with doSelectGoods) opens its entry panel once the new bill
// is editable, which the framework makes it right after the new-bill hook.
void openRouteGoods(BillCommonMixinEx &page, const Row &args);

// Today as a bill's date ("yyyy-MM-dd").
QString today();
// The user record as last read ({} before any read).
Row cachedUser();
// Reads the user record when none was read yet: a new bill takes its defaults from it, and right
// after signing in its read may still be on its way. A read that fails leaves the bill without
// them, as before any read; a switch of account set while it waits cancels the bill's start.
QCoro::Task<void> readUserOnce();

} // namespace BillPresets
