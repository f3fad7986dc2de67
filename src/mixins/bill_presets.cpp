#include "mixins/bill_presets.h"

#include "mixins/bill_common_mixin_ex.h"
#include "mixins/record_page_state.h"
#include "utils/session/option_util.h"
#include "utils/text/decimal.h"

#include <QPointer>
#include <QTimer>

namespace BillPresets {

bool hasArg(const Row &args, const char *key) { return args.is_object() && args.contains(key) && !args[key].is_null(); }

void takeParty(Row &record, const Row &args, const Row &user, const char *idKey, const char *nameKey,
               const char *userIdKey, const char *userNameKey, Fallback fallback)
{
    if (hasArg(args, idKey)) {
        record[idKey] = args[idKey];
        record[nameKey] = toStd(rowText(args, nameKey));
    } else if (fallback == Fallback::Always || rowText(record, idKey).isEmpty()) {
        // A default the user record does not have is no party: null, as the bill sends it.
        if (rowValue(user, userIdKey).is_null()) {
            record[idKey] = Row();
            record[nameKey] = Row();
            return;
        }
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

void openRouteGoods(BillCommonMixinEx &page, const Row &args)
{
    const QString goodsId = rowText(args, "goods_id");
    if (!OptionSetting::toBool(rowValue(args, "doSelectGoods")) || goodsId.isEmpty())
        return;
    QPointer<BillCommonMixinEx> self(&page);
    QTimer::singleShot(0, &page, [self, goodsId] {
        if (self && self->editable)
            RecordPageState::start(self->goods.changeDetailData(goodsId));
    });
}

} // namespace BillPresets
