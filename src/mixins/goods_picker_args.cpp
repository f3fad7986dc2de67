/*
 * Collects what a bill page knows for its goods picker and turns it into route arguments. `of`
 * fills the struct from the page, its kind and its goods lookup filter; further fields can then be
 * set before `into` writes them all as JSON keys. An optional that is still unset when `into` runs
 * leaves its key out, so the picker can tell "not given" from an empty value.
 */
#include "mixins/goods_picker_args.h"

#include "mixins/bill_common_mixin_ex.h"

GoodsPickerArgs GoodsPickerArgs::of(const BillCommonCore &page, const QString &priceField, const QStringList &priceFields)
{
    GoodsPickerArgs a;
    a.priceField = priceField;
    a.priceFields = priceFields;
    a.priceEditable = page.canEditPrice();
    a.billId = page.id;
    const BillKind &kind = page.kind();
    a.titleActionLabel = kind.recordLabel;
    a.titleActionQueryApi = kind.recordQueryApi;
    a.titleActionDetailApi = kind.recordDetailApi;
    a.showDeliveryDate = kind.showDeliveryDate;
    // The picker prices its goods as the bill's lookups do.
    const Row lookup = page.inputExtraFilter();
    // Taken without asking whether the lookup has it, unlike the fields below, and `into` sends it
    // even when it is empty.
    a.priceType = rowText(lookup, "price_type");
    if (lookup.contains("mode"))
        a.mode = rowText(lookup, "mode");
    if (lookup.contains("customer_id")) {
        a.customerId = rowText(lookup, "customer_id");
        a.discount = rowValue(page.dataItem, "customer_discount");
    }
    // With both parties in the lookup, both ids are sent but the discount is the supplier's, since
    // this branch runs last.
    if (lookup.contains("supplier_id")) {
        a.supplierId = rowText(lookup, "supplier_id");
        a.discount = rowValue(page.dataItem, "supplier_discount");
    }
    if (lookup.contains("show_non_supplier"))
        a.showNonSupplier = rowBool(lookup, "show_non_supplier");
    return a;
}

Row GoodsPickerArgs::into(Row args) const
{
    args["priceField"] = toStd(priceField);
    Row fields = Row::array();
    for (const QString &f : priceFields)
        fields.push_back(toStd(f));
    args["priceFields"] = std::move(fields);
    args["priceEditable"] = priceEditable;
    if (discount)
        args["discount"] = *discount;
    if (place)
        args[toStd(placeArg)] = *place;
    if (customerId)
        args["customerId"] = toStd(*customerId);
    if (supplierId)
        args["supplierId"] = toStd(*supplierId);
    args["priceType"] = toStd(priceType);
    if (showNonSupplier)
        args["showNonSupplier"] = *showNonSupplier;
    args["showStock"] = showStock;
    args["openType"] = 1;
    if (inputStockType)
        args["inputStockType"] = *inputStockType;
    if (billId)
        args["billId"] = toStd(*billId);
    // The label alone decides for all three keys: once it is set, the two api names go along even
    // when they are empty.
    if (!titleActionLabel.isEmpty()) {
        args["titleActionLabel"] = toStd(titleActionLabel);
        args["titleActionQueryApi"] = toStd(titleActionQueryApi);
        args["titleActionDetailApi"] = toStd(titleActionDetailApi);
    }
    if (mode)
        args["mode"] = toStd(*mode);
    if (mustPositive)
        args["mustPositive"] = *mustPositive;
    if (mustPriceInteger)
        args["mustPriceInteger"] = *mustPriceInteger;
    if (showDeliveryDate)
        args["showDeliveryDate"] = true;
    if (allStockFilter)
        args["stockFilterType"] = "";
    return args;
}
