/*
 * Carries a customer return from opening to printing: it sets up a new or copied bill, reprices
 * after a customer or price type choice, gates goods entry and builds the buttons. The header
 * record dataItem is the common state: its customer_id and outbound_mode feed lookups and pricing,
 * while lastOutbound holds the goods' history and does the repricing. For a new bill, beforeDoAdd
 * empties the record before initAfterDoAdd fills it. Waits go through life, or through the steps
 * handed in when they belong to a choice.
 */
#include "pages/client/bill/sale_inbound_return/return_bill_state.h"

#include "mixins/bill_header_picks.h"
#include "mixins/bill_menu_items.h"
#include "mixins/bill_presets.h"
#include "mixins/bill_titles.h"
#include "mixins/customer_bill_steps.h"
#include "mixins/goods_picker_args.h"
#include "mixins/outbound_mode.h"
#include "mixins/record_page_state.h"
#include "utils/messages/message_util.h"
#include "utils/session/app_util.h"
#include "utils/session/client_config.h"
#include "utils/session/option_util.h"
#include "utils/text/decimal.h"
#include "utils/clock.h"

#include <QDate>
#include <QPointer>
#include <QTimer>

namespace {

using BillPresets::hasArg;

} // namespace

ReturnBillState::ReturnBillState(QObject *parent) : BillGoodsEntryMixin(parent)
{
    // Set at construction, so the record has a price type before a bill is loaded or added.
    dataItem["outbound_mode"] = toStd(OutboundMode::defaultMode());
}

// ---- opening ----

QCoro::Task<void> ReturnBillState::afterReload(Row record)
{
    Q_UNUSED(record);
    useUnitPrice = false;
    repaint();
    co_return;
}

void ReturnBillState::beforeDoAdd()
{
    // Record, id, lines and last-outbound infos are emptied together; one left behind would carry
    // the former bill's data into the new one. The price type is put back at once because pricing
    // and the price field read it.
    dataItem = Row::object();
    dataItem["outbound_mode"] = toStd(OutboundMode::defaultMode());
    id.clear();
    goods.lines().clear();
    lastOutbound.clear();
    useUnitPrice = false;
    repaint();
}

void ReturnBillState::applyNewBillDefaults(const Row &args)
{
    // An argument present (even empty) wins over the user's default.
    const Row user = AppUtil::clientUserInfo.value_or(Row::object());
    BillPresets::takeParty(dataItem, args, user, "warehouse_id", "warehouse_name", "default_warehouse_id", "default_warehouse_name", BillPresets::Fallback::Always);
    BillPresets::takeParty(dataItem, args, user, "customer_id", "customer_name", "default_customer_id", "default_customer_name",
                           BillPresets::Fallback::Always);
    // The discount comes from the same source as the customer. With customer_id in the route, the
    // route's customer_discount is taken as it stands, so the default customer's discount does not
    // land on another customer.
    dataItem["customer_discount"] = hasArg(args, "customer_id") ? rowValue(args, "customer_discount")
                                                                : rowValue(user, "default_customer_discount");
    BillPresets::takeParty(dataItem, args, user, "salesman_id", "salesman_name", "bind_pf_salesman_id", "bind_pf_salesman_name", BillPresets::Fallback::Always);
}

QCoro::Task<void> ReturnBillState::initAfterDoAdd()
{
    // A local copy, so the values used after the waits below are those the page was opened with.
    const Row args = routeArgs;
    // A copied bill leaves by its own return: the user's defaults, the configured price type and
    // the route's goods are not applied to it.
    if (takeCopiedBill()) {
        // A copy: its header and goods, dated today, without the payments of the bill it came from.
        for (const char *key : {"id", "code", "state", "cuser_name"})
            dataItem.erase(key);
        for (const char *key : {"pay_datas", "paid_money", "received_money", "balance_account_id", "balance_account_name"})
            dataItem.erase(key);
        // A copied record may come without a price type, and the repricing below needs one.
        if (rowText(dataItem, "outbound_mode").isEmpty())
            dataItem["outbound_mode"] = toStd(OutboundMode::defaultMode());
        afterCopyTaken();
        repaint();
        // Forced, so the user is not asked, and the last outbound prices are included by default.
        if (co_await life(CustomerBillSteps::pricesAfterCopy(*this)))
            co_await life(refreshAllPrice(true));
        co_return;
    }
    applyNewBillDefaults(args);
    dataItem["bill_date"] = toStd(Clock::today().toString(QStringLiteral("yyyy-MM-dd")));
    // A failed read ends the set-up; the start-up shows it.
    const Row mode = co_await life(OptionSetting::getOptionSettingContent(kind().option("default_price_type")));
    // The configured type replaces the default from beforeDoAdd only when it holds text; a reply
    // of blanks trims to empty and leaves the default standing.
    if (!jsonText(mode).trimmed().isEmpty())
        dataItem["outbound_mode"] = toStd(jsonText(mode).trimmed());
    repaint();
    // Comes last, so that parties, date and price type are in the record when the route's goods
    // are handled.
    BillPresets::openRouteGoods(*this, args);
}

// ---- header ----

QList<BillHeaderField> ReturnBillState::headerFields() const
{
    using T = BillHeaderField::Type;
    // The price type has no list route and uses one key for both id and name, because the mode's
    // text is itself the stored value.
    return {
        {QStringLiteral("退货客户"), T::Picker, QStringLiteral("customer_id"), QStringLiteral("customer_name"), QStringLiteral("/customer_list")},
        {QStringLiteral("收货仓库"), T::Picker, QStringLiteral("warehouse_id"), QStringLiteral("warehouse_name"), QStringLiteral("/warehouse_list")},
        {QStringLiteral("价格类型"), T::Picker, QStringLiteral("outbound_mode"), QStringLiteral("outbound_mode"), {}},
        // The return modes are a dictionary of their own, not the freight modes.
        {QStringLiteral("退货方式"), T::Picker, QStringLiteral("return_mode_id"), QStringLiteral("return_mode_name"), QStringLiteral("/client_return_mode_list")},
        {QStringLiteral("销售员"), T::Picker, QStringLiteral("salesman_id"), QStringLiteral("salesman_name"), QStringLiteral("/pf_salesman_list")},
        {QStringLiteral("业务日期"), T::Date, QStringLiteral("bill_date"), {}, {}},
        BillHeaderField::maker(),
        BillHeaderField::number(),
        BillHeaderField::remark(),
    };
}

QCoro::Task<void> ReturnBillState::pickHeaderField(BillHeaderField field)
{
    // The customer takes its own path because that choice also has to bring new last outbounds and
    // prices.
    const QString key = field.idKey;
    if (key == QLatin1String("customer_id")) {
        co_await life(selectCustomer());
    } else if (key == QLatin1String("salesman_id")) {
        co_await life(BillHeaderPicks::pick(*this, field.idKey, field.nameKey, field.route, 1));
    } else {
        co_await life(BillCommonMixinEx::pickHeaderField(std::move(field)));
    }
}

// A customer brings its discount and its salesman (one without keeps the bill's); then every
// line's last outbound to it and, unasked, its prices, under the pick's one wait.
QCoro::Task<void> ReturnBillState::selectCustomer()
{
    co_await life(pickCustomerAndFollow(customerOwnShop()));
}

QCoro::Task<void> ReturnBillState::followCustomer(WaitSteps steps)
{
    // The infos are read before pricing, so the new customer's history is in place when
    // refreshPrices runs. refreshLastPrice is false here, whereas repriceForType passes true.
    QCoro::Task<void> reading = lastOutbound.refreshAll();
    co_await steps.life(std::move(reading));
    repaint();
    QCoro::Task<bool> pricing = lastOutbound.refreshPrices(true, rowText(dataItem, "outbound_mode"), false, false, steps);
    co_await steps.life(std::move(pricing));
}

// Pairs with restoreBeforeChoice: followCustomer overwrites these infos, so they are handed out
// beforehand and can be put back.
Row ReturnBillState::keptBeforeChoice() const { return lastOutbound.infos; }

void ReturnBillState::restoreBeforeChoice(const Row &kept) { lastOutbound.restore(kept); }

// Every choice refreshes all prices unasked; the picker and the panel take the type's price
// field when they open next.
QCoro::Task<void> ReturnBillState::repriceForType(WaitSteps steps)
{
    // The type is read from the record, so the new choice must already be stored there when this
    // runs.
    QCoro::Task<bool> pricing = lastOutbound.refreshPrices(true, rowText(dataItem, "outbound_mode"), true, false, steps);
    co_await steps.life(std::move(pricing));
}

// ---- prices ----

void ReturnBillState::applyConfiguredPriceFields()
{
    priceFields = ClientConfig::saleInboundReturnMenuPrices;
    // A stored result, not a live one: after outbound_mode changes, priceField keeps the former
    // type's field until this runs again.
    priceField = billPriceField();
}

QCoro::Task<bool> ReturnBillState::refreshAllPrice(bool force, bool refreshLastPrice)
{
    co_return co_await life(lastOutbound.refreshPrices(force, rowText(dataItem, "outbound_mode"), refreshLastPrice, false));
}

// ---- goods entry ----

bool ReturnBillState::checkBeforeInput()
{
    return BillHeaderPicks::partiesChosen(*this, BillHeaderPicks::Say::Toast);
}

QString ReturnBillState::inputWaitsFor() const
{
    // Keys are given in order, so with neither party chosen the warehouse is named before the
    // customer.
    return BillHeaderPicks::firstMissing(*this, {"warehouse_id", "customer_id"});
}

Row ReturnBillState::inputExtraFilter() const
{
    Row filter = Row::object();
    filter["price_type"] = toStd(appId());
    filter["customer_id"] = rowValue(dataItem, "customer_id");
    filter["mode"] = toStd(rowText(dataItem, "outbound_mode"));
    return filter;
}

QCoro::Task<Row> ReturnBillState::goodsEntryLookupContext(int)
{
    // Built on inputExtraFilter, so a key added there reaches these lookups too. A new bill's id
    // is empty and is sent all the same.
    Row extra = inputExtraFilter();
    extra["bill_id"] = toStd(id);
    co_return extra;
}

QCoro::Task<bool> ReturnBillState::prepareGoodsEntry()
{
    // Taken before the wait, so the result can tell whether the page was cancelled while the stock
    // type was being read.
    const CancelToken token = pageToken();
    try {
        co_await life(goods.getInputStockType());
    } catch (...) {
        // Must come before the message: a wait that ended because the page is gone is passed on
        // instead of being shown as an error.
        life.rethrowIfGone();
        // The picker opens without stock; the failure is shown.
        MessageUtil::showErrorMessage(std::current_exception());
    }
    // A failed stock read still gives true; only cancellation stops the entry.
    co_return !token.isCancelled();
}

// The panel shows no stock; the picker does.
GoodsEntryPanelArgs ReturnBillState::goodsEntryPanelArgs() const
{
    GoodsEntryPanelArgs a = CustomerBillSteps::customerPanelArgs(*this, priceField, priceFields);
    a.inputStockType = -1;
    return a;
}

Row ReturnBillState::goodsPickerArgs(int) const
{
    GoodsPickerArgs args = GoodsPickerArgs::of(*this, priceField, priceFields);
    CustomerBillSteps::setWarehouseStockArgs(args, *this);
    return args.into();
}

QList<BillMenuItem> ReturnBillState::appBarExtraActions()
{
    // With a tool block the strip shows the switch, so offering it here as well would double it.
    if (kind().wideToolBlock || narrowLayout)
        return {};
    return toolStripExtraButtons();
}

QList<BillMenuItem> ReturnBillState::toolStripExtraButtons()
{
    QList<BillMenuItem> items;
    // The label names the prices shown now; a tap shows the others.
    if (!editable && !loading && !id.isEmpty() && goods.lines().size() > 0)
        items << BillMenuItems::priceSwitch(*this, useUnitPrice);
    return items;
}

QList<BillMenuItem> ReturnBillState::editingToolButtons()
{
    // Not forced, so the user is asked before the lines' prices are replaced.
    return BillMenuItems::refreshPriceWithLines(*this, [this] { return refreshAllPrice(false); });
}

// ---- printing ----

QString ReturnBillState::printTaskName() const
{
    // Takes the customer by id, while shareTitle takes the name.
    return BillTitles::printTaskName(title(), dataItem, "customer_id");
}

QString ReturnBillState::shareTitle() const
{
    return BillTitles::shareTitle(title(), dataItem, "customer_name");
}

QList<BillMenuItem> ReturnBillState::footerButtons()
{
    QList<BillMenuItem> items;
    if (loading)
        return items;
    auto action = [this](const QString &key, const QString &name) {
        // The key is captured by value because the item is tapped after this function has
        // returned; this is a bare pointer, so the items must not outlive the state.
        return BillMenuItem{key, name, [this, key] { RecordPageState::start(runAction(key)); }};
    };
    // Editing returns early, so the edit, delete and audit buttons do not stand beside cancel and
    // save.
    if (editable) {
        items << BillMenuItems::refreshPriceWithLines(*this, [this] { return refreshAllPrice(false); });
        items << action(QStringLiteral("cancel"), QStringLiteral("取消")) << action(QStringLiteral("save"), QStringLiteral("保存"));
        return items;
    }
    // A bill without an id has not been saved, so there is nothing to edit, delete or audit.
    if (id.isEmpty())
        return items;
    if (canEdit())
        items << action(QStringLiteral("edit"), QStringLiteral("编辑"));
    if (canDel())
        items << action(QStringLiteral("delete"), QStringLiteral("删除"));
    if (canAudit())
        items << action(QStringLiteral("audit"), QStringLiteral("审核"));
    return items;
}
