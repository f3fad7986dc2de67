#include "mixins/bill_presets.h"

#include "utils/text/decimal.h"

namespace BillPresets {

bool hasArg(const Row &args, const char *key) { return args.is_object() && args.contains(key) && !args[key].is_null(); }

void takeParty(Row &record, const Row &args, const Row &user, const char *idKey, const char *nameKey,
               const char *userIdKey, const char *userNameKey, Fallback fallback)
{
    if (hasArg(args, idKey)) {
        record[idKey] = args[idKey];
        record[nameKey] = toStd(rowText(args, nameKey));
    } else if (fallback == Fallback::Always || rowText(record, idKey).isEmpty()) {
        record[idKey] = toStd(rowText(user, userIdKey));
        record[nameKey] = toStd(rowText(user, userNameKey));
    }
}

void takeSupplier(Row &record, const Row &args, const Row &user)
{
    if (hasArg(args, "supplier_id")) {
        takeParty(record, args, user, "supplier_id", "supplier_name", "default_supplier_id", "default_supplier_name");
        record["supplier_discount"] = rowDecimal(args, "supplier_discount", Decimal(1)).toDouble();
    } else if (rowText(record, "supplier_id").isEmpty()) {
        takeParty(record, args, user, "supplier_id", "supplier_name", "default_supplier_id", "default_supplier_name");
        if (user.contains("default_supplier_discount"))
            record["supplier_discount"] = user["default_supplier_discount"];
    }
}

} // namespace BillPresets
