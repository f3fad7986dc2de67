#include "pages/client/bill/order/order_detail_page.h"

#include "mixins/bill_header_picks.h"
#include "mixins/bill_menu_items.h"
#include "mixins/bill_presets.h"
#include "mixins/bill_save_checks.h"
#include "mixins/bill_titles.h"
#include "mixins/customer_bill_steps.h"
#include "mixins/goods_picker_args.h"
#include "mixins/outbound_mode.h"
#include "mixins/record_page_state.h"
#include "pages/client/bill/order/order_detail_view.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/message_util.h"
#include "utils/messages/navigator.h"
#include "utils/session/app_util.h"
#include "utils/session/client_config.h"
#include "utils/text/decimal.h"
#include "utils/util.h"

#include <QDate>
#include <QPointer>
#include <QTimer>

namespace {

using BillPresets::hasArg;

} // namespace

OrderDetailPageState::OrderDetailPageState(QObject *parent) : BillGoodsEntryMixin(parent)
{
    dataItem["order_type"] = toStd(OutboundMode::defaultMode());
}

const BillKind &OrderDetailPageState::kind() const { return BillKinds::get(QStringLiteral("order")); }

// ---- opening ----

QCoro::Task<void> OrderDetailPageState::afterReload(Row record)
{
    Q_UNUSED(record);
    useUnitPrice = false;
    repaint();
    co_return;
}

void OrderDetailPageState::beforeDoAdd()
{
    // The previous customer's shipments belong to the previous order.
    lastOutbound.clear();
    useUnitPrice = false;
    clearForNewBill();
    dataItem["order_type"] = toStd(OutboundMode::defaultMode());
    repaint();
}

QCoro::Task<void> OrderDetailPageState::initAfterDoAdd()
{
    const Row args = routeArgs;
    if (takeCopiedBill()) {
        // A copy of another bill: its header and goods, dated today, saved as a new order.
        if (rowText(dataItem, "order_type").isEmpty()) {
            dataItem["order_type"] = toStd(OutboundMode::defaultMode());
            repaint();
        }
        // A failed read ends the set-up before the order is editable; the start-up shows it.
        if (co_await life(CustomerBillSteps::pricesAfterCopy(*this)))
            co_await life(refreshAllPrice(true));
        co_return;
    }

    // A failed read ends the set-up before the order is editable; the start-up shows it.
    if (!(co_await life(CustomerBillSteps::presetNewBill(*this, args, "order_type", "default_order_type"))))
        co_return;
    repaint();

    BillPresets::openRouteGoods(*this, args);
}

// ---- header ----

QList<BillHeaderField> OrderDetailPageState::headerFields() const
{
    using T = BillHeaderField::Type;
    return {
        {QStringLiteral("订货客户"), T::Picker, QStringLiteral("customer_id"), QStringLiteral("customer_name"), {}},
        {QStringLiteral("订货类型"), T::Picker, QStringLiteral("order_type"), QStringLiteral("order_type"), {}},
        {QStringLiteral("销售员"), T::Picker, QStringLiteral("salesman_id"), QStringLiteral("salesman_name"), {}},
        {QStringLiteral("业务日期"), T::Date, QStringLiteral("bill_date"), {}, {}},
        BillHeaderField::maker(),
        BillHeaderField::number(),
        BillHeaderField::remark(),
    };
}

QCoro::Task<void> OrderDetailPageState::pickHeaderField(BillHeaderField field)
{
    const QString key = field.idKey;
    if (key == QLatin1String("customer_id"))
        co_await life(selectCustomer());
    else if (key == QLatin1String("salesman_id"))
        co_await life(selectSalesman());
    else
        co_await life(BillCommonMixinEx::pickHeaderField(std::move(field)));
}

// A customer brings its salesman and whether it is a shop of the company's own; then every line's
// last outbound to it and its prices, under the pick's one wait.
QCoro::Task<void> OrderDetailPageState::selectCustomer()
{
    co_await life(pickCustomerAndFollow(BillHeaderPicks::OwnShop::Taken));
}

QCoro::Task<void> OrderDetailPageState::followCustomer(WaitSteps steps)
{
    QCoro::Task<void> reading = lastOutbound.refreshAll();
    co_await steps.life(std::move(reading));
    repaint();
    QCoro::Task<void> pricing = repriceForType(steps);
    co_await steps.life(std::move(pricing));
}

Row OrderDetailPageState::keptBeforeChoice() const { return lastOutbound.infos; }

void OrderDetailPageState::restoreBeforeChoice(const Row &kept) { lastOutbound.restore(kept); }

QCoro::Task<void> OrderDetailPageState::selectSalesman()
{
    co_await life(BillHeaderPicks::pick(*this, QStringLiteral("salesman_id"), QStringLiteral("salesman_name"), QStringLiteral("/pf_salesman_list"), 1));
}

// Every choice refreshes all prices at once, the same type again included; the price field of
// the picker and the entry panel follows when they open next.
QCoro::Task<void> OrderDetailPageState::repriceForType(WaitSteps steps)
{
    const std::optional<QString> customer = rowText(dataItem, "customer_id");
    QCoro::Task<void> pricing = goods.refreshAllPriceStep(customer, rowText(dataItem, "order_type"), steps);
    co_await steps.life(std::move(pricing));
}

// ---- prices ----

QString OrderDetailPageState::orderPriceField() const { return kind().outboundModePriceField(rowText(dataItem, "order_type")); }

void OrderDetailPageState::applyConfiguredPriceFields()
{
    priceFields = ClientConfig::saleOutboundMenuPrices;
    priceField = orderPriceField();
}

QCoro::Task<bool> OrderDetailPageState::refreshAllPrice(bool force)
{
    const CancelToken token = pageToken();
    bool refreshed = false;
    try {
        refreshed = co_await life(goods.refreshAllPrice(rowText(dataItem, "customer_id"), force, rowText(dataItem, "order_type")));
    } catch (...) {
        life.rethrowIfGone();
        // Shown by the price request.
        co_return false;
    }
    if (refreshed && !token.isCancelled())
        repaint();
    co_return refreshed;
}

// ---- goods entry ----

bool OrderDetailPageState::checkBeforeInput()
{
    return BillHeaderPicks::partiesChosen(*this, BillHeaderPicks::Say::Error);
}

QString OrderDetailPageState::inputWaitsFor() const
{
    return BillHeaderPicks::firstMissing(*this, {"customer_id"});
}

Row OrderDetailPageState::inputExtraFilter() const
{
    Row filter = Row::object();
    filter["price_type"] = "order";
    filter["customer_id"] = rowValue(dataItem, "customer_id");
    filter["mode"] = toStd(rowText(dataItem, "order_type"));
    return filter;
}

QCoro::Task<Row> OrderDetailPageState::goodsEntryLookupContext(int)
{
    Row extra = Row::object();
    extra["customer_id"] = toStd(rowText(dataItem, "customer_id"));
    extra["price_type"] = "order";
    extra["bill_id"] = toStd(id);
    extra["mode"] = toStd(rowText(dataItem, "order_type"));
    co_return extra;
}

GoodsEntryPanelArgs OrderDetailPageState::goodsEntryPanelArgs() const
{
    GoodsEntryPanelArgs a = CustomerBillSteps::customerPanelArgs(*this, priceField, priceFields);
    a.inputStockType = -1;
    a.showDeliveryDate = kind().showDeliveryDate;
    return a;
}

// The picker of an order shows no stock and reads no stock type.
Row OrderDetailPageState::goodsPickerArgs(int) const
{
    GoodsPickerArgs args = GoodsPickerArgs::of(*this, priceField, priceFields);
    args.allStockFilter = true;
    return args.into();
}

// ---- saving ----

QCoro::Task<bool> OrderDetailPageState::beforeSave(Row extra)
{
    Q_UNUSED(extra);
    const CancelToken token = checkToken();
    if (!BillSaveChecks::requirements(*this, BillSaveChecks::Say::Toast))
        co_return false;
    if (!BillSaveChecks::saveDetail(*this, BillSaveChecks::Say::Error))
        co_return false;
    const QString noSalesman = QStringLiteral("销售员不能为空");
    co_return co_await life(BillSaveChecks::requiredByOption(*this, "must_salesman", "salesman_id", noSalesman, BillSaveChecks::Say::Error,
                                                             token));
}

// ---- receipt ----

bool OrderDetailPageState::canReceiveMoney() const
{
    if (!(rowBool(perms, "isadmin") || rowBool(perms, "receive_money")))
        return false;
    if (rowBool(dataItem, "is_self_shop"))
        return false;
    // Only a saved, audited order: a receipt taken on a new one would carry no order to link to.
    return !id.isEmpty() && rowInt(dataItem, "state") == 1;
}

QCoro::Task<void> OrderDetailPageState::toReceiptMultiPay()
{
    if (!canReceiveMoney())
        co_return;
    // The receipt is linked to the order by order_id; its remark is the user's own.
    co_await life(CustomerBillSteps::receiveForBill(*this, QStringLiteral("order_id")));
}

QList<BillMenuItem> OrderDetailPageState::appBarExtraActions()
{
    QList<BillMenuItem> items;
    if (!loading && canReceiveMoney())
        items << BillMenuItem{QStringLiteral("receipt"), QStringLiteral("收款"), [this] { RecordPageState::start(toReceiptMultiPay()); }};
    // The label names the prices shown now; a tap shows the others.
    if (!editable && !loading && !id.isEmpty() && goods.lines().size() > 0 && !narrowLayout)
        items << BillMenuItems::priceSwitch(*this, useUnitPrice);
    return items;
}

QList<BillMenuItem> OrderDetailPageState::editingToolButtons()
{
    return BillMenuItems::refreshPriceWithLines(*this, [this] { return refreshAllPrice(false); });
}

// ---- printing ----

QString OrderDetailPageState::printTaskName() const
{
    return BillTitles::printTaskName(QStringLiteral("订货"), dataItem, "customer_id");
}

QString OrderDetailPageState::shareTitle() const
{
    return BillTitles::shareTitle(QStringLiteral("订货"), dataItem, "customer_name");
}

Page *createOrderDetailPage() { return new OrderDetailPage(new OrderDetailPageState()); }
