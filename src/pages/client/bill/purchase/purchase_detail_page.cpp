/*
 * Supplies what is particular to a purchase order and leaves the general loading, saving and goods
 * entry to BillGoodsEntryMixin. For a new bill, beforeDoAdd empties the state and initAfterDoAdd
 * then fills it from a handed copy or from the route's presets. The hooks share dataItem, goods
 * and id: the supplier in dataItem is needed before goods are entered, and it goes into the goods
 * lookups together with the price type "purchase".
 */
#include "pages/client/bill/purchase/purchase_detail_page.h"

#include "mixins/bill_header_picks.h"
#include "mixins/bill_menu_items.h"
#include "mixins/bill_presets.h"
#include "mixins/bill_save_checks.h"
#include "mixins/bill_titles.h"
#include "mixins/goods_picker_args.h"
#include "mixins/record_page_state.h"
#include "utils/messages/message_util.h"
#include "utils/session/client_config.h"
#include "utils/session/option_util.h"
#include "utils/util.h"
#include "widgets/bill/bill_goods_editor_page.h"

#include <QDate>
#include <QPointer>
#include <QTimer>

namespace {

using BillPresets::hasArg;

} // namespace

PurchaseDetailPageState::PurchaseDetailPageState(QObject *parent) : BillGoodsEntryMixin(parent) {}

const BillKind &PurchaseDetailPageState::kind() const
{
    return BillKinds::get(QStringLiteral("purchase"));
}

// ---- opening ----

QCoro::Task<void> PurchaseDetailPageState::afterReload(Row record)
{
    Q_UNUSED(record);
    // Reset before repaint, which would otherwise draw the new record in the price mode of the
    // previous one.
    useUnitPrice = false;
    repaint();
    co_return;
}

void PurchaseDetailPageState::beforeDoAdd()
{
    // Everything of the former bill goes: a leftover id, for instance, would be sent as bill_id by
    // goodsLookupExtra.
    dataItem = Row::object();
    id.clear();
    goods.lines().clear();
    useUnitPrice = false;
    repaint();
}

QCoro::Task<void> PurchaseDetailPageState::initAfterDoAdd()
{
    // Presets and a copy belong to the opening only: 新增 of a saved order starts a plain one.
    const Row args = routeArgs;
    // handed is a reference and may point into args, so args must stay unchanged while it is in
    // use.
    const Row &handed = rowValue(args, "dataItem");
    if (handed.is_object()) {
        // A copy keeps the other bill's supplier, manual code, remark and goods, dated today.
        dataItem = handed;
        // These keys belong to the source bill alone; with a state of 1 left in, canFinish would
        // take the copy for an audited order.
        for (const char *key : {"id", "code", "state", "finished", "detail", "sizes", "size_count", "cuser_name"})
            dataItem.erase(key);
        for (const QString &key : kind().copyDropKeys)
            dataItem.erase(toStd(key));
        // Set after dataItem is replaced, as the handed row can bring the source bill's date with
        // it.
        dataItem["bill_date"] = toStd(BillPresets::today());
        const Row &goodsMap = rowValue(args, "selectedDatasMap");
        // The goods arrive in an argument of their own; when it is not an object, an empty one is
        // set and the copy starts without goods.
        goods.setSelectedDatasMapData(goodsMap.is_object() ? goodsMap : Row::object());
        repaint();
        // A copy ends here, so the supplier and goods presets below do not apply to it.
        co_return;
    }
    if (hasArg(args, "supplier_id")) {
        dataItem["supplier_id"] = args["supplier_id"];
        dataItem["supplier_name"] = toStd(rowText(args, "supplier_name"));
    }
    dataItem["bill_date"] = toStd(BillPresets::today());
    repaint();
    // Comes last, so that goods opened from the route meet a bill that already has its supplier
    // and date.
    BillPresets::openRouteGoods(*this, args);
    co_return;
}

// ---- header ----

QList<BillHeaderField> PurchaseDetailPageState::headerFields() const
{
    using T = BillHeaderField::Type;
    const BillHeaderField remark = BillHeaderField::remark();
    return {
        {QStringLiteral("供应商"), T::Picker, QStringLiteral("supplier_id"), QStringLiteral("supplier_name"), {}},
        {QStringLiteral("业务日期"), T::Date, QStringLiteral("bill_date"), {}, {}},
        {QStringLiteral("手工单号"), T::Text, QStringLiteral("manual_code"), {}, {}},
        remark,
    };
}

QCoro::Task<void> PurchaseDetailPageState::pickHeaderField(BillHeaderField field)
{
    // The supplier has its own path because changing it also affects the goods; the other fields
    // go to the general picker.
    if (field.idKey == QLatin1String("supplier_id"))
        co_await life(selectSupplier());
    else
        co_await life(BillCommonMixinEx::pickHeaderField(std::move(field)));
}

// Later lookups carry the new supplier; the goods already entered are priced for it.
QCoro::Task<void> PurchaseDetailPageState::selectSupplier()
{
    // The extra is passed as a function so that it can be built after the pick; a row made at this
    // point would hold the former supplier.
    co_await life(pickSupplier(Row::object(), [this] { return goodsLookupExtra(); }));
}

// ---- goods entry ----

bool PurchaseDetailPageState::checkBeforeInput()
{
    return BillHeaderPicks::partiesChosen(*this, BillHeaderPicks::Say::Error);
}

QString PurchaseDetailPageState::inputWaitsFor() const
{
    return BillHeaderPicks::firstMissing(*this, {"supplier_id"});
}

Row PurchaseDetailPageState::inputExtraFilter() const
{
    Row filter = Row::object();
    filter["price_type"] = "purchase";
    filter["supplier_id"] = rowValue(dataItem, "supplier_id");
    return filter;
}

Row PurchaseDetailPageState::goodsLookupExtra() const
{
    Row extra = Row::object();
    extra["supplier_id"] = rowValue(dataItem, "supplier_id");
    extra["price_type"] = "purchase";
    // This is what the lookup has beyond inputExtraFilter; on a new order id is empty, and empty
    // text is sent.
    extra["bill_id"] = toStd(id);
    return extra;
}

void PurchaseDetailPageState::applyConfiguredPriceFields()
{
    // goodsPickerArgs and goodsEntryPanelArgs both read priceFields, so this has to run before
    // either is built.
    priceFields = ClientConfig::purchaseMenuPrices;
}

// An order's picker shows no stock; its prices are the supplier's without a discount.
Row PurchaseDetailPageState::goodsPickerArgs(int) const
{
    GoodsPickerArgs args = GoodsPickerArgs::of(*this, kind().priceField, priceFields);
    // The overrides follow the call to of, which builds the whole set of arguments from this page.
    args.discount.reset();
    args.inputStockType = -1;
    args.allStockFilter = true;
    return args.into();
}

GoodsEntryPanelArgs PurchaseDetailPageState::goodsEntryPanelArgs() const
{
    GoodsEntryPanelArgs a;
    a.priceField = kind().priceField;
    a.priceFields = priceFields;
    a.priceEditable = editable && canEditPrice();
    a.supplierId = rowText(dataItem, "supplier_id");
    // Same value as in goodsPickerArgs, so that picker and panel agree.
    a.inputStockType = -1;
    a.showDeliveryDate = kind().showDeliveryDate;
    return a;
}

// ---- saving ----

QCoro::Task<bool> PurchaseDetailPageState::beforeSave(Row extra)
{
    Q_UNUSED(extra);
    // The && stops at the first failure: if requirements returns false, saveDetail is not called
    // and adds no second message.
    co_return BillSaveChecks::requirements(*this, BillSaveChecks::Say::Toast)
        && BillSaveChecks::saveDetail(*this, BillSaveChecks::Say::Error);
}

// ---- app bar and printing ----

QList<BillMenuItem> PurchaseDetailPageState::appBarExtraActions()
{
    // Stays empty while editing or loading, for an unsaved bill, for one without goods lines and
    // in the narrow layout.
    QList<BillMenuItem> items;
    // The label names the prices shown now; a tap shows the others. A phone has no price mode.
    if (!editable && !loading && !id.isEmpty() && goods.lines().size() > 0 && !narrowLayout)
        items << BillMenuItems::priceSwitch(*this, useUnitPrice);
    return items;
}

bool PurchaseDetailPageState::canFinish() const
{
    // The base class can refuse first; after that any state other than 1 is refused, even for
    // isadmin.
    if (!BillCommonMixinEx::canFinish() || rowInt(dataItem, "state") != 1)
        return false;
    // The flag may come as a boolean or as the number 1, and either form counts as finished.
    if (rowIsTrue(dataItem, "finished") || rowInt(dataItem, "finished") == 1)
        return false;
    return rowIsTrue(perms, "isadmin") || rowIsTrue(perms, "finish1");
}

// The supplier's id, not its name, names the print job.
QString PurchaseDetailPageState::printTaskName() const
{
    return BillTitles::printTaskName(QStringLiteral("采购单"), dataItem, "supplier_id", false);
}

QString PurchaseDetailPageState::shareTitle() const
{
    return BillTitles::shareTitle(QStringLiteral("采购"), dataItem, "supplier_name");
}

Page *createPurchaseDetailPage()
{
    return new BillGoodsEditorPage(new PurchaseDetailPageState());
}
