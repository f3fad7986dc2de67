/*
 * Answers permission questions by passing a fixed flag name to permHas, which looks in the map it
 * is given and keeps no state.
 */
#include "utils/session/app_perm.h"

// isadmin wins even over a flag stored as false. A null map or a missing flag gives false, so
// rights not yet loaded count as not granted.
bool permHas(const Row &perms, std::string_view flag)
{
    return rowIsTrue(perms, "isadmin") || rowIsTrue(perms, flag);
}

bool permCanAdd(const Row &perms) { return permHas(perms, "add"); }
bool permCanSet(const Row &perms) { return permHas(perms, "set"); }
bool permCanDel(const Row &perms) { return permHas(perms, "del"); }
bool permCanAudit(const Row &perms) { return permHas(perms, "state1"); }
bool permCanChangeBillDate(const Row &perms) { return permHas(perms, "change_bill_date"); }
bool permCanShowStock(const Row &perms) { return permHas(perms, "stock"); }
bool permCanShowUsableStock(const Row &perms) { return permHas(perms, "usable_stock"); }
bool permCanShowShopStock(const Row &perms) { return permHas(perms, "shop_stock"); }
bool permCanShowWarehouseStock(const Row &perms) { return permHas(perms, "warehouse_stock"); }
bool permAutoReload(const Row &perms) { return permHas(perms, "auto_reload"); }
bool permCanShowAmount(const Row &perms) { return permHas(perms, "show_amount"); }
