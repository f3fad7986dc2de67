#include "pages/client/bill/purchase_inbound/purchase_inbound_detail_page.h"

#include "mixins/bill_header_picks.h"
#include "mixins/bill_presets.h"
#include "mixins/bill_save_checks.h"
#include "mixins/bill_titles.h"
#include "mixins/goods_picker_args.h"
#include "mixins/purchase_money_bill.h"
#include "mixins/record_page_state.h"
#include "mixins/source_bill_relation.h"
#include "mixins/supplier_payment.h"
#include "utils/http/app_error.h"
#include "utils/messages/message_util.h"
#include "utils/session/app_util.h"
#include "utils/session/client_config.h"
#include "utils/session/option_util.h"
#include "utils/text/decimal.h"
#include "utils/util.h"
#include "widgets/bill/bill_goods_editor_page.h"
#include "utils/clock.h"

#include <QCheckBox>
#include <QDate>
#include <QPointer>
#include <QTimer>

namespace {

using BillPresets::hasArg;

const char *const kSelectBySupplier = "purchase_inbound_select_goods_by_supplier";
const char *const kImportMode = "purchase_inbound_import_mode";

} // namespace

PurchaseInboundDetailPageState::PurchaseInboundDetailPageState(QObject *parent) : BillGoodsEntryMixin(parent) {}

const BillKind &PurchaseInboundDetailPageState::kind() const
{
    return BillKinds::get(QStringLiteral("purchase_inbound"));
}

std::optional<QString> PurchaseInboundDetailPageState::sourceRelateMode() const
{
    return importMode;
}

// ---- opening ----

QCoro::Task<void> PurchaseInboundDetailPageState::extraInitState()
{
    // Not awaited: the bill opens at once; a save awaits them when they have not come yet.
    RecordPageState::start([](QPointer<PurchaseInboundDetailPageState> self) -> QCoro::Task<void> {
        const PageLife life = self->life;
        co_await life(self->initOptionSetting());
    }(QPointer<PurchaseInboundDetailPageState>(this)));
    co_return;
}

QCoro::Task<bool> PurchaseInboundDetailPageState::initOptionSetting(bool raiseFailure)
{
    const CancelToken token = pageToken();
    try {
        const QStringList ids{QLatin1String(kSelectBySupplier), QLatin1String(kImportMode)};
        const QHash<QString, Row> contents = co_await life(OptionSetting::getOptionContents(ids));
        showNonSupplier = !OptionSetting::toBool(contents.value(QLatin1String(kSelectBySupplier)));
        importMode = jsonText(contents.value(QLatin1String(kImportMode)));
        optionsRead = true;
        repaint();
        co_return true;
    } catch (...) {
        life.rethrowIfGone();
        if (raiseFailure)
            throw;
        // The receipt still opens; the user is told, and the save asks again.
        if (!token.isCancelled())
            MessageUtil::showErrorMessage(std::current_exception());
    }
    co_return false;
}

QCoro::Task<void> PurchaseInboundDetailPageState::afterReload(Row record)
{
    Q_UNUSED(record);
    useUnitPrice = false;
    sourceBill()->refreshWhileEditing();
    repaint();
    co_return;
}

void PurchaseInboundDetailPageState::afterEditEntered()
{
    sourceBill()->refreshWhileEditing();
}

void PurchaseInboundDetailPageState::beforeDoAdd()
{
    dataItem = Row::object();
    id.clear();
    goods.lines().clear();
    sourceBill()->sourceData = Row::object();
    useUnitPrice = false;
    repaint();
}

QCoro::Task<void> PurchaseInboundDetailPageState::initAfterDoAdd()
{
    // Presets and a copy belong to the opening only: 新增 of a saved bill starts a plain receipt.
    const Row args = routeArgs;
    const Row &handed = rowValue(args, "dataItem");
    if (handed.is_object()) {
        // A copy: the record and goods of the other bill, dated today, linked to no order and
        // without the money and account of the bill it came from.
        dataItem = handed;
        for (const char *key : {"id", "code", "state", "detail", "sizes", "size_count", "cuser_name"})
            dataItem.erase(key);
        for (const QString &key : kind().copyDropKeys)
            dataItem.erase(toStd(key));
        dataItem["bill_date"] = toStd(BillPresets::today());
        dataItem["purchase_id"] = "";
        dataItem["purchase_code"] = "";
        const Row &goodsMap = rowValue(args, "selectedDatasMap");
        goods.setSelectedDatasMapData(goodsMap.is_object() ? goodsMap : Row::object());
        repaint();
        co_return;
    }
    const Row user = AppUtil::clientUserInfo.value_or(Row::object());
    BillPresets::takeParty(dataItem, args, user, "warehouse_id", "warehouse_name", "default_warehouse_id", "default_warehouse_name");
    BillPresets::takeSupplier(dataItem, args, user);
    dataItem["bill_date"] = toStd(BillPresets::today());
    repaint();
    // Started for an order (the purchase module's 收货): the order is taken over as the order
    // picker takes one, once; 新增 later starts a plain receipt.
    const QString purchaseId = rowText(args, "purchase_id");
    if (!purchaseId.isEmpty()) {
        routeArgs.erase("purchase_id");
        co_await life(sourceBill()->load(purchaseId, true));
    }
    BillPresets::openRouteGoods(*this, args);
    co_return;
}

// ---- header ----

QList<BillHeaderField> PurchaseInboundDetailPageState::headerFields() const
{
    using T = BillHeaderField::Type;
    return {
        {QStringLiteral("采购单号"), T::Picker, QStringLiteral("purchase_id"), QStringLiteral("purchase_code"), {}},
        {QStringLiteral("供应商"), T::Picker, QStringLiteral("supplier_id"), QStringLiteral("supplier_name"), {}},
        {QStringLiteral("收货仓库"), T::Picker, QStringLiteral("warehouse_id"), QStringLiteral("warehouse_name"), {}},
        {QStringLiteral("业务日期"), T::Date, QStringLiteral("bill_date"), {}, {}},
        BillHeaderField::remark(),
    };
}

// 采购单号 belongs to the order link: shown with a linked order, or while editing when linking is on.
bool PurchaseInboundDetailPageState::headerFieldShown(const BillHeaderField &field) const
{
    if (field.idKey != sourceBill()->decl().idKey)
        return true;
    return sourceBill()->fieldShown();
}

QCoro::Task<void> PurchaseInboundDetailPageState::pickHeaderField(BillHeaderField field)
{
    const QString key = field.idKey;
    if (key == sourceBill()->decl().idKey)
        co_await life(sourceBill()->select());
    else if (key == QLatin1String("supplier_id"))
        co_await life(selectSupplier());
    else if (key == QLatin1String("warehouse_id"))
        co_await life(selectWarehouse());
    else
        co_await life(BillCommonMixinEx::pickHeaderField(std::move(field)));
}

QCoro::Task<void> PurchaseInboundDetailPageState::selectSupplier()
{
    // The supplier of a linked receipt is the order's.
    if (!editable || !rowText(dataItem, "purchase_id").isEmpty())
        co_return;
    Row extra = Row::object();
    extra["supplier_discount"] = "discount";
    // Another supplier leaves the lines and their prices as they are.
    co_await life(pickSupplier(std::move(extra), nullptr));
}

QCoro::Task<void> PurchaseInboundDetailPageState::selectWarehouse()
{
    co_await life(BillHeaderPicks::pick(*this, QStringLiteral("warehouse_id"), QStringLiteral("warehouse_name"), QStringLiteral("/warehouse_list")));
}

// ---- goods entry ----

bool PurchaseInboundDetailPageState::checkBeforeInput()
{
    return BillHeaderPicks::partiesChosen(*this, BillHeaderPicks::Say::Error);
}

QString PurchaseInboundDetailPageState::inputWaitsFor() const
{
    return BillHeaderPicks::firstMissing(*this, {"supplier_id", "warehouse_id"});
}

Row PurchaseInboundDetailPageState::inputExtraFilter() const
{
    Row filter = Row::object();
    filter["price_type"] = "purchase_inbound";
    filter["supplier_id"] = rowValue(dataItem, "supplier_id");
    filter["show_non_supplier"] = showNonSupplier;
    return filter;
}

Row PurchaseInboundDetailPageState::goodsLookupExtra() const
{
    Row extra = Row::object();
    extra["show_stock"] = !rowText(dataItem, "warehouse_id").isEmpty();
    extra["warehouse_id"] = rowValue(dataItem, "warehouse_id");
    extra["price_type"] = "purchase_inbound";
    extra["supplier_id"] = rowValue(dataItem, "supplier_id");
    return extra;
}

void PurchaseInboundDetailPageState::applyConfiguredPriceFields() { priceFields = ClientConfig::purchaseInboundMenuPrices; }

Row PurchaseInboundDetailPageState::goodsPickerArgs(int) const
{
    GoodsPickerArgs picker = GoodsPickerArgs::of(*this, kind().priceField, priceFields);
    picker.place = toStd(rowText(dataItem, "warehouse_id"));
    picker.inputStockType = -1;
    picker.allStockFilter = true;
    return picker.into();
}

GoodsEntryPanelArgs PurchaseInboundDetailPageState::goodsEntryPanelArgs() const { return purchaseEntryPanelArgs(*this, priceFields); }

// ---- saving ----

// The editor shows no paid-money field: a saved receipt sends back what it was loaded with, as a
// number, or null when that is none.
QCoro::Task<bool> PurchaseInboundDetailPageState::beforeSave(Row extra)
{
    Q_UNUSED(extra);
    const CancelToken token = checkToken();
    // A save right after opening must not pass over "必须引用采购单" because the option has
    // not arrived yet.
    if (!optionsRead && !(co_await life(initOptionSetting(true))))
        co_return false;
    if (token.isCancelled())
        co_return false;
    if (!sourceBill()->checkReference())
        co_return false;
    if (!BillSaveChecks::requirements(*this, BillSaveChecks::Say::Toast))
        co_return false;
    if (!BillSaveChecks::saveDetail(*this, BillSaveChecks::Say::Toast))
        co_return false;
    co_return co_await life(sourceBill()->compare(token));
}

// ---- paying the supplier ----

bool PurchaseInboundDetailPageState::canPayMoney() const
{
    return !id.isEmpty() && (rowBool(perms, "isadmin") || rowBool(perms, "pay_money")) && !isDraft();
}

QCoro::Task<void> PurchaseInboundDetailPageState::toPayMultiPay()
{
    Row nothingMore = Row::object();
    co_await life(paySupplier(*this, std::move(nothingMore)));
}

QList<BillMenuItem> PurchaseInboundDetailPageState::appBarExtraActions()
{
    QList<BillMenuItem> items;
    if (!loading && !editable && canPayMoney())
        items << BillMenuItem{QStringLiteral("pay"), QStringLiteral("付款"), [this] { RecordPageState::start(toPayMultiPay()); }};
    // The label names the prices shown now; a tap shows the others.
    if (!editable && !loading && !id.isEmpty() && goods.lines().size() > 0)
        items << BillMenuItem{QStringLiteral("priceSwitch"), useUnitPrice ? QStringLiteral("吊牌价") : QStringLiteral("结算价"), [this] {
                                  useUnitPrice = !useUnitPrice;
                                  repaint();
                              }};
    return items;
}

// ---- printing ----

QString PurchaseInboundDetailPageState::printTaskName() const
{
    return BillTitles::printTaskName(QStringLiteral("采购收货"), dataItem, "supplier_id", false);
}

QString PurchaseInboundDetailPageState::shareTitle() const
{
    return BillTitles::shareTitle(QStringLiteral("采购收货"), dataItem, "supplier_name");
}

Page *createPurchaseInboundDetailPage()
{
    return new BillGoodsEditorPage(new PurchaseInboundDetailPageState());
}
