/*
 * Builds the fixed search modes and turns a submitted mode and text into a filter key or a
 * readable line.
 */
#include "utils/text/input_bar_types.h"

QList<MenuItemType> MenuItemType::goodsSearchTypes()
{
    // The same three keys as in the stock report's list, but in another order and with other
    // captions, so the lists cannot stand in for each other.
    return {
        {QStringLiteral("code"), QStringLiteral("货号"), QStringLiteral("货号模糊查询")},
        {QStringLiteral("barcode"), QStringLiteral("货品条码"), QStringLiteral("条形码精确查询")},
        {QStringLiteral("keywords"), QStringLiteral("通用查询"), QStringLiteral("货号、品名")},
    };
}

QList<MenuItemType> MenuItemType::goodsStockReportSearchTypes()
{
    return {
        {QStringLiteral("keywords"), QStringLiteral("通用"), QStringLiteral("货号、品名")},
        {QStringLiteral("code"), QStringLiteral("货号"), QStringLiteral("货号模糊查询")},
        {QStringLiteral("barcode"), QStringLiteral("条码"), QStringLiteral("条形码精确查询")},
    };
}

QString CommonInputBarResult::filterKey() const
{
    return itemType ? itemType->key : QStringLiteral("keywords");
}

QString CommonInputBarResult::toString() const
{
    if (!itemType)
        return text;
    // Mode "code" with text "A12" gives "code = A12".
    return itemType->key + QStringLiteral(" = ") + text;
}
