/*
 * Runs the money input of a purchase bill, with the saves, the rest payment and the goods picking
 * around it. The money lives as text in dataItem under moneyKey() and is judged under
 * moneyFieldRule(), which needs the text showLoadedMoney() keeps after a load. A save goes from
 * dispatchAction() through the debounce of doMoneySave() to saveAsPressed(), which decides by the
 * bill's state whether editing ends. The goods lookup, the picker and the check before picking
 * share the place that goodsPlace() names.
 */
#include "mixins/purchase_money_bill.h"

#include "mixins/bill_common_mixin.h"
#include "mixins/save_outcome.h"
#include "mixins/goods_picker_args.h"
#include "mixins/record_page_state.h"
#include "mixins/supplier_payment.h"
#include "utils/debounce.h"
#include "utils/messages/message_util.h"
#include "utils/session/option_util.h"

PurchaseMoneyBillState::PurchaseMoneyBillState(QObject *parent) : BillGoodsEntryMixin(parent) {}

bool PurchaseMoneyBillState::canMoney() const
{
    return OptionSetting::toBool(rowValue(perms, "isadmin")) || OptionSetting::toBool(rowValue(perms, toStd(moneyRight())));
}

QCoro::Task<bool> PurchaseMoneyBillState::leaveQuestion()
{
    return askLeaveAfterChange();
}

QCoro::Task<void> PurchaseMoneyBillState::extraInitState()
{
    try {
        const std::optional<bool> bySupplier =
            co_await life(OptionSetting::getOptionSettingContentBool(kind().option("select_goods_by_supplier")));
        // An option without a value counts as off, so other suppliers' goods are offered; a failed
        // read leaves the member as it was.
        showNonSupplier = !bySupplier.value_or(false);
    } catch (...) {
        life.rethrowIfGone();
        // The bill still opens with every supplier's goods offered; the user is told why.
        MessageUtil::showErrorMessage(std::current_exception());
    }
}

void PurchaseMoneyBillState::showLoadedMoney()
{
    const std::string key = toStd(moneyKey());
    const Row &loaded = rowValue(dataItem, key);
    dataItem[key] = loaded.is_null() ? std::string() : toStd(jsonText(loaded));
    // Read back after the conversion above, so that the kept text has the same form as the one
    // moneyFieldRule() later hands over with it.
    m_loadedMoney = rowText(dataItem, key);
}

TypedNumberRule PurchaseMoneyBillState::moneyFieldRule() const
{
    // Only a bill the server holds has a figure of its own; a new one's text is typed.
    const QString text = rowText(dataItem, toStd(moneyKey()));
    return moneyRule().forText(text, id.isEmpty() ? std::nullopt : m_loadedMoney);
}

Decimal PurchaseMoneyBillState::money() const
{
    // A refused text counts as 0 here, just as a blank one does; a caller that must tell them
    // apart asks moneyRefusal().
    return readTypedNumber(rowText(dataItem, toStd(moneyKey())), moneyFieldRule()).value.value_or(Decimal());
}

QString PurchaseMoneyBillState::moneyRefusal() const
{
    return readTypedNumber(rowText(dataItem, toStd(moneyKey())), moneyFieldRule()).refusal;
}

bool PurchaseMoneyBillState::moneyTaken() const
{
    const QString refusal = moneyRefusal();
    if (refusal.isEmpty())
        return true;
    MessageUtil::showErrorMessage(moneyLabel() + QStringLiteral("：") + refusal, true);
    return false;
}

std::optional<Row> PurchaseMoneyBillState::pageSaveValue(const QString &field) const
{
    // No value means that this class has no say on the field, which differs from the null it gives
    // for a blank money text.
    if (field != moneyKey())
        return std::nullopt;
    return typedNumberValue(rowText(dataItem, toStd(moneyKey())), moneyFieldRule());
}

Decimal PurchaseMoneyBillState::billAmount() const
{
    Decimal amount;
    for (int i = 0; i < goods.lines().size(); ++i) {
        const Row &entry = goods.lines().entryAt(i);
        const Decimal price = rowDecimal(entry, "price");
        // The price stands on the line and the quantities in its detail rows: a price of 12.50
        // with rows of 2 and 3 adds 25.00 and 37.50, so 62.50.
        for (const Row &r : rowValue(entry, "detail"))
            amount += price * Decimal(rowInt(r, "quantity"));
    }
    return amount;
}

void PurchaseMoneyBillState::toggleMoney()
{
    if (!editable || !canMoney())
        return;
    // Any figure other than zero goes to 0.00; zero, a blank or a refused text goes to the full
    // amount. With a bill of 62.50, a blank input becomes 62.50 and the next switch makes it 0.00.
    dataItem[toStd(moneyKey())] = toStd(money().isZero() ? billAmount().toStringAsFixed(2) : QStringLiteral("0.00"));
    // Leaving after the switch must still ask: the bill's money changed.
    dataChanged = true;
    repaint();
}

void PurchaseMoneyBillState::setMoneyText(const QString &text)
{
    if (!editable || !canMoney())
        return;
    // The text is stored unchecked, so an unreadable one stays in the record until moneyTaken()
    // refuses it.
    dataItem[toStd(moneyKey())] = toStd(text);
    dataChanged = true;
}

void PurchaseMoneyBillState::submitMoneyText()
{
    if (!editable || !canMoney())
        return;
    const std::string key = toStd(moneyKey());
    const TypedNumber typed = readTypedNumber(rowText(dataItem, key), moneyFieldRule());
    if (!typed.taken())
        return;
    // Blank is told apart before the value is read. Only the form of the text changes here, so
    // dataChanged is left alone.
    const QString shown = typed.blank ? QStringLiteral("0.00") : typed.value->toString();
    dataItem[key] = toStd(shown);
    repaint();
}

QCoro::Task<void> PurchaseMoneyBillState::doMoneySave(Row params)
{
    if (!Util::debounceAllows(QStringLiteral("save"), pageToken()))
        co_return;
    // Held in the coroutine's frame, so the scope lasts until the awaited save has ended, also
    // when it throws.
    const Util::DebounceScope window(QStringLiteral("save"), pageToken());
    QCoro::Task<void> saving = saveAsPressed(std::move(params));
    co_await life(std::move(saving));
}

QCoro::Task<void> PurchaseMoneyBillState::saveAsPressed(Row params)
{
    // Must be read before params is moved into savePressed().
    const bool complete = rowInt(params, "state") == 1;
    if (!(co_await life(savePressed(std::move(params)))))
        co_return;
    // A bill an earlier save made, taken from the server, is in its own state, whatever was
    // pressed now.
    const bool took = lastSaveTookArrivedBill();
    // The check below reads dataItem, so the state just posted has to be written there first.
    if (complete && !took)
        dataItem["state"] = 1;
    // For a bill taken from the server its own state decides: an audited one ends editing even
    // after 草稿, and a draft stays in editing even after 保存.
    if (!SaveOutcome::isAudited(dataItem)) {
        repaint();
        co_return;
    }
    // 保存 completes the bill in the same post: it is audited now, and the user is told so.
    setEditable(false);
    if (!took)
        MessageUtil::showToast(QString::fromUtf8(BillCommonMixin::kAuditedOnSaveText));
    // Printing follows the button pressed, not the toast: 保存 that took an audited bill prints
    // without announcing it.
    if (complete)
        co_await life(print.printOrPreviewAfterSave());
}

QCoro::Task<void> PurchaseMoneyBillState::dispatchAction(QString key)
{
    // Both buttons share one road and differ only in the state sent; 草稿 posts an empty object.
    if (key == QLatin1String("draft") || key == QLatin1String("save")) {
        Row params = Row::object();
        if (key == QLatin1String("save"))
            params["state"] = 1;
        QCoro::Task<void> saving = doMoneySave(std::move(params));
        co_await life(std::move(saving));
    } else if (key == QLatin1String("audit")) {
        // Caught here so that the key does not reach the shared dispatch below.
        co_return; // no audit on these bills
    } else {
        QCoro::Task<void> shared = BillCommonMixinEx::dispatchAction(key);
        co_await life(std::move(shared));
    }
}

GoodsEntryPanelArgs purchaseEntryPanelArgs(const BillCommonCore &page, const QStringList &priceFields)
{
    GoodsEntryPanelArgs a;
    a.priceField = page.kind().priceField;
    a.priceFields = priceFields;
    // The right alone is not enough: outside editing the price is locked for everyone.
    a.priceEditable = page.editable && page.canEditPrice();
    a.discount = GoodsEntryPanel::partyDiscount(page.dataItem, "supplier_discount");
    a.supplierId = rowText(page.dataItem, "supplier_id");
    return a;
}

GoodsEntryPanelArgs PurchaseMoneyBillState::panelArgs() const { return purchaseEntryPanelArgs(*this, priceFields); }

Decimal PurchaseMoneyBillState::restAmount() const
{
    // With a bill of 100 and money of 30 the rest is 70, or -70 for a kind whose rest is negative.
    // A refused money text counts as 0 and leaves the whole amount open.
    return restIsNegative() ? money() - billAmount() : billAmount() - money();
}

QCoro::Task<void> PurchaseMoneyBillState::toPayRest()
{
    // Asked again at the tap, since the bill may have changed after the button was built.
    if (!offersRest())
        co_return;
    const Decimal rest = restAmount();
    Row args = Row::object();
    // The subtraction is done in exact decimals; only the finished figure becomes a double.
    args["amount"] = rest.toDouble();
    args["balance_account_id"] = toStd(rowText(dataItem, "balance_account_id"));
    args["balance_account_name"] = toStd(rowText(dataItem, "balance_account_name"));
    co_await life(paySupplier(*this, std::move(args)));
}

QList<BillMenuItem> PurchaseMoneyBillState::printRowExtraButtons()
{
    if (!offersRest())
        return {};
    return {BillMenuItem{QStringLiteral("restPayment"), QStringLiteral("收尾款"), [this] { RecordPageState::start(toPayRest()); }}};
}

QList<BillMenuItem> PurchaseMoneyBillState::editingFooterActions()
{
    QList<BillMenuItem> items;
    if (!editable || loading)
        return items;
    // A bill without an id has nothing stored to delete, so a new one offers 草稿 alone.
    if (!id.isEmpty() && canDel())
        items << BillMenuItem{QStringLiteral("delete"), QStringLiteral("删除"), [this] { RecordPageState::start(runAction(QStringLiteral("delete"))); }};
    items << BillMenuItem{QStringLiteral("draft"), QStringLiteral("草稿"), [this] { RecordPageState::start(runAction(QStringLiteral("draft"))); }};
    return items;
}

Row PurchaseMoneyBillState::inputExtraFilter() const
{
    Row filter = Row::object();
    filter["price_type"] = toStd(kind().appId);
    filter["supplier_id"] = rowValue(dataItem, "supplier_id");
    filter["show_non_supplier"] = showNonSupplier;
    return filter;
}

Row PurchaseMoneyBillState::goodsLookupExtra(int stockType) const
{
    const QString placeKey = goodsPlace().recordKey;
    Row extra = Row::object();
    extra[toStd(placeKey)] = rowValue(dataItem, toStd(placeKey));
    extra["price_type"] = toStd(kind().appId);
    extra["supplier_id"] = rowValue(dataItem, "supplier_id");
    extra["bill_id"] = toStd(id);
    // Stock is asked for only once a place is chosen, and a stock type other than 0 or 1 sets
    // neither flag.
    if (!rowText(dataItem, toStd(placeKey)).isEmpty()) {
        if (stockType == 1)
            extra["show_usable_stock"] = true;
        else if (stockType == 0)
            extra["show_stock"] = true;
    }
    return extra;
}

PurchaseMoneyBillState::GoodsPlace PurchaseMoneyBillState::goodsPlace() const
{
    // The first name is the key in the record, the second the picker's argument. A kind that
    // enters goods elsewhere overrides all three together, and the lookup, the picker and
    // mayPickGoods() follow.
    return {QStringLiteral("warehouse_id"), QStringLiteral("warehouseId"), QStringLiteral("选择仓库后才能录入货品")};
}

void PurchaseMoneyBillState::addGoodsPickerArgs(Row &args) const
{
    args["billId"] = toStd(id);
}

Row PurchaseMoneyBillState::goodsPickerArgs(int stockType) const
{
    const GoodsPlace place = goodsPlace();
    GoodsPickerArgs picker = GoodsPickerArgs::of(*this, kind().priceField, priceFields);
    // The picker takes a missing discount as none (1.0).
    if (!dataItem.contains("supplier_discount"))
        picker.discount.reset();
    picker.placeArg = place.argKey;
    picker.place = toStd(rowText(dataItem, toStd(place.recordKey)));
    picker.showStock = pickerShowsStock();
    picker.inputStockType = stockType;
    // The bill's id (or what stands for it) is the kind's own.
    picker.billId.reset();
    Row args = picker.into();
    // Runs last, so a key the kind sets replaces the same key from the picker.
    addGoodsPickerArgs(args);
    return args;
}

// A supplier, then the kind's place, each missing one told.
bool PurchaseMoneyBillState::mayPickGoods()
{
    const GoodsPlace place = goodsPlace();
    // The supplier is checked first and the chain stops at the first gap, so a bill lacking both
    // shows one message at a time.
    if (rowText(dataItem, "supplier_id").isEmpty())
        MessageUtil::showErrorMessage(QStringLiteral("选择供应商后才能录入货品"));
    else if (rowText(dataItem, toStd(place.recordKey)).isEmpty())
        MessageUtil::showErrorMessage(place.missingText);
    else
        return true;
    return false;
}
