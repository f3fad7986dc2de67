#pragma once
// Predicates over a permission map ("app_user_perm.get"): a flag counts only when it is the
// boolean true; isadmin true grants every one.
#include "utils/row.h"

bool permHas(const Row &perms, std::string_view flag);

bool permCanAdd(const Row &perms);
bool permCanSet(const Row &perms);
bool permCanDel(const Row &perms);
bool permCanAudit(const Row &perms);
bool permCanChangeBillDate(const Row &perms);
bool permCanShowStock(const Row &perms);
bool permCanShowUsableStock(const Row &perms);
bool permCanShowShopStock(const Row &perms);
bool permCanShowWarehouseStock(const Row &perms);
bool permAutoReload(const Row &perms);
// Amounts may be shown (the bill lists' and reports' money right).
bool permCanShowAmount(const Row &perms);
