/*
 * Maps a list method to the hint text of its picker by exact, case-sensitive name.
 */
#include "utils/list/picker_search_hints.h"

namespace PickerSearchHints {

QString customerV2() { return QStringLiteral("输入编号、简称、名称"); }
QString customer() { return QStringLiteral("客户名称、联系人、手机号码"); }
QString codeAndName() { return QStringLiteral("输入编号、名称"); }
QString supplier() { return QStringLiteral("供应商名称、联系人、电话、手机号码"); }
QString shop() { return QStringLiteral("店铺名称、店铺电话、手机号码"); }

QString forListMethod(const QString &method)
{
    // Section 0 is the text before the first "?", or the whole text without one, so
    // "shop.list?state=1" is looked up as "shop.list" and a method with a query gets the same
    // hint.
    const QString name = method.section(QLatin1Char('?'), 0, 0).trimmed();
    if (name == QLatin1String("customer_v2.list"))
        return customerV2();
    if (name == QLatin1String("customer.list"))
        return customer();
    if (name == QLatin1String("warehouse_v2.list") || name == QLatin1String("warehouse.list")
        || name == QLatin1String("company_v2.list"))
        return codeAndName();
    if (name == QLatin1String("supplier_v2.list") || name == QLatin1String("supplier.list"))
        return supplier();
    if (name == QLatin1String("shop.list"))
        return shop();
    return {};
}

} // namespace PickerSearchHints
