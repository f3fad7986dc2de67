/*
 * Runs the editor of one sale outbound bill, plain or company, by answering the bill framework's
 * hooks. dataItem holds the header and goods the lines; customer credit, last outbounds, pay ways
 * and option flags are read around them and feed the prices, the money figures and the checks.
 * Opening reads the options; choosing a customer brings credit, then last outbounds, then prices;
 * a save runs through a chain of checks that ends at the first refusal. Waits go through life, and
 * a token taken beforehand tells afterwards whether the result is still wanted.
 */
#include "pages/client/bill/sale_outbound/sale_outbound_detail_page.h"

#include "mixins/bill_titles.h"
#include "mixins/bill_save_checks.h"
#include "mixins/bill_header_picks.h"
#include "mixins/bill_menu_items.h"
#include "mixins/bill_pay_ways.h"
#include "mixins/customer_bill_steps.h"
#include "mixins/bill_presets.h"
#include "mixins/goods_picker_args.h"
#include "mixins/outbound_mode.h"
#include "mixins/record_page_state.h"
#include "mixins/save_outcome.h"
#include "mixins/source_bill_relation.h"
#include "services/customer.h"
#include "utils/http/app_error.h"
#include "utils/messages/dialog_util.h"
#include "utils/messages/dialogs.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/message_util.h"
#include "utils/messages/navigator.h"
#include "utils/session/app_util.h"
#include "utils/session/client_config.h"
#include "utils/session/option_util.h"

#include <QDate>
#include <QPointer>
#include <QTimer>

namespace {

// A route argument counts when it is there and not null.
using BillPresets::hasArg;

} // namespace

SaleOutboundDetailPageState::SaleOutboundDetailPageState(bool company, QObject *parent)
    : BillGoodsEntryMixin(parent), isCompany(company)
{
    // Gives the bill a mode from the start, as billPriceField, the goods filter and the price
    // refreshes all read it from dataItem.
    dataItem["outbound_mode"] = toStd(OutboundMode::defaultMode());
}

const BillKind &SaleOutboundDetailPageState::kind() const
{
    // Option keys and the notice type are asked of this row, so the choice between the two kinds
    // is made here once for them.
    return BillKinds::get(isCompany ? QStringLiteral("company_sale_outbound") : QStringLiteral("sale_outbound"));
}

// ---- opening ----

QCoro::Task<void> SaleOutboundDetailPageState::extraInitState()
{
    // The options and the pay ways are awaited in turn. The whole-price option below is only
    // started: prepareGoodsEntry and batchPricesWhole read it again before they rely on it.
    co_await life(readOpeningOptions("outmode", &outMode));
    co_await life(initPaywayList());
    RecordPageState::start(resetMustPriceInteger());
}

QCoro::Task<void> SaleOutboundDetailPageState::readOpeningOptions(const char *relateOption, QString *relateMode)
{
    // Taken before the wait, so that a cancellation during it is seen afterwards.
    const CancelToken token = pageToken();
    const QString relateId = kind().option(relateOption);
    const QString receiptId = kind().option("can_receipt_when_nonaudit");
    try {
        // (A braced list as a co_awaited call's argument trips GCC 12.)
        QStringList ids;
        ids << relateId << receiptId;
        // Both options come in one call and are looked up by id; an id missing from the reply
        // yields a default Row.
        const QHash<QString, Row> contents = co_await life(OptionSetting::getOptionContents(ids));
        *relateMode = jsonText(contents.value(relateId));
        const Row receipt = contents.value(receiptId);
        // Keeps three answers apart: nullopt for an option that is not there, else on or off.
        // canReceiveMoney treats nullopt as off.
        canReceiptWhenNonaudit = receipt.is_null() ? std::nullopt : std::optional<bool>(OptionSetting::toBool(receipt));
    } catch (...) {
        // catch (...) also takes the exception that ends the coroutine when its page is gone.
        // Passing that one on keeps the lines below from touching members of a page that no longer
        // exists; the other catch blocks here do the same first.
        life.rethrowIfGone();
        // Without them the bill offers no source reference and no early receipt (a distribution's
        // save reads its import mode again before its checks).
    }
    if (!token.isCancelled())
        repaint();
}

QCoro::Task<void> SaleOutboundDetailPageState::initPaywayList()
{
    co_await life(BillPayWays::load(*this, payWays, kind().option("show_payway"), kind().option("hide_express_money")));
}

QCoro::Task<void> SaleOutboundDetailPageState::resetMustPriceInteger()
{
    const CancelToken token = pageToken();
    try {
        // No value in the reply counts as off. When the read fails, the assignment is not reached:
        // the earlier value stays and the error is shown.
        const std::optional<bool> v = co_await life(OptionSetting::getOptionSettingContentBool(kind().option("price_integer")));
        if (!token.isCancelled())
            mustPriceInteger = v.value_or(false);
    } catch (...) {
        life.rethrowIfGone();
        if (!token.isCancelled())
            MessageUtil::showErrorMessage(std::current_exception());
    }
}

// Answers with the option read anew. A failed read does not stop it, since resetMustPriceInteger
// reports the failure itself and keeps the earlier value; a cancelled page gets false.
QCoro::Task<bool> SaleOutboundDetailPageState::batchPricesWhole()
{
    const CancelToken token = pageToken();
    co_await life(resetMustPriceInteger());
    co_return !token.isCancelled() && mustPriceInteger;
}

QCoro::Task<void> SaleOutboundDetailPageState::afterReload(Row record)
{
    Q_UNUSED(record);
    const CancelToken token = pageToken();
    useUnitPrice = false;
    refreshPaywayFields();
    // What follows serves editing only: the credit strip is hidden on a bill that is just viewed,
    // and checkCredit reads the credit for itself, so a viewed bill needs no request here.
    if (!editable)
        co_return;
    sourceBill()->refreshWhileEditing();
    if (!rowText(dataItem, "customer_id").isEmpty()) {
        try {
            co_await life(resetCustomerCredit());
        } catch (...) {
            life.rethrowIfGone();
            // Only the customer choice and the credit check report a failed credit read.
        }
    }
    if (!token.isCancelled())
        repaint();
}

void SaleOutboundDetailPageState::beforeDoAdd()
{
    // Only the typed amounts are emptied. The entries stay, because they were loaded at opening
    // and are not loaded again for the next bill.
    for (PayWays::Entry &e : payWays.entries())
        e.text.clear();
    // The previous customer's figures belong to the previous bill.
    customerCredit = Row::object();
    sourceBill()->sourceData = Row::object();
    lastOutbound.clear();
    clearForNewBill();
    dataItem["outbound_mode"] = toStd(OutboundMode::defaultMode());
    repaint();
}

QCoro::Task<void> SaleOutboundDetailPageState::initAfterDoAdd()
{
    // A copy, so the arguments stay the same over the waits below whatever happens to the member.
    const Row args = routeArgs;
    if (takeCopiedBill()) {
        // A copy: the record and its goods, dated today, without the payments and the
        // distribution reference of the bill it came from (the kind's copy keys).
        dataItem["pay_datas"] = Row::array();
        refreshPaywayFields();
        if (co_await life(CustomerBillSteps::pricesAfterCopy(*this)))
            co_await life(refreshAllPrice(true));
        // A copy ends here: the route's presets and goods below would otherwise be laid over the
        // copied header and lines.
        co_return;
    }

    // The header comes before the goods. A false from the presets ends the opening, and the goods
    // named by the route are then not opened.
    if (!(co_await life(CustomerBillSteps::presetNewBill(*this, args, "outbound_mode", "default_outbound_mode"))))
        co_return;
    refreshPaywayFields();

    BillPresets::openRouteGoods(*this, args);
}

// ---- money ----

BillMoney SaleOutboundDetailPageState::money() const
{
    // Worked out at each call from the present lines, header and pay-way texts and stored nowhere,
    // so no figure has to be kept in step with an edit. A caller that needs the same figure before
    // and after a wait has to hold it itself.
    return BillMoney::of(goods.lines().totals().amount, dataItem, payWays, "received_money");
}

void SaleOutboundDetailPageState::refreshPaywayFields()
{
    BillPayWays::fill(*this, payWays, "received_money");
}

void SaleOutboundDetailPageState::setPayWayText(int index, const QString &text)
{
    BillPayWays::type(*this, payWays, index, text, "received_money");
}

void SaleOutboundDetailPageState::fillPayWay(int index)
{
    if (!editable)
        return;
    // fillText may have nothing to offer, and the input then stays as it is. An amount takes the
    // same road as one typed by hand.
    if (const std::optional<QString> text = payWays.fillText(index, money().receivable()))
        setPayWayText(index, *text);
}

void SaleOutboundDetailPageState::goodsChanged()
{
    // The receivable follows the goods; the figures are taken from the lines at every paint.
    repaint();
}

// Needs the receipt right (or an administrator) and a customer that is not an own shop. With the
// early-receipt option on, that is enough; otherwise the bill must have no id yet or be audited
// (state 1). So with the option off, a new bill without an id gives true, the same bill saved at
// state 0 gives false, and after its audit true again.
bool SaleOutboundDetailPageState::canReceiveMoney() const
{
    const bool allowed = (rowBool(perms, "isadmin") || rowBool(perms, "receive_money"))
                         && !rowBool(dataItem, "is_self_shop");
    if (canReceiptWhenNonaudit.value_or(false))
        return allowed;
    if (!allowed)
        return false;
    return id.isEmpty() || rowInt(dataItem, "state") == 1;
}

bool SaleOutboundDetailPageState::offersRestReceipt() const
{
    if (isDraft() || editable || id.isEmpty() || goods.lines().size() == 0 || !canReceiveMoney()
        || rowBool(dataItem, "finished"))
        return false;
    // The rest must be above zero: a bill paid exactly, or paid over, offers nothing.
    return money().rest().sign() > 0;
}

QCoro::Task<void> SaleOutboundDetailPageState::toReceiptMultiPay()
{
    // The receipt names the bill as the user knows it (XS0004), and links it by its id.
    co_await life(CustomerBillSteps::receiveForBill(*this, receiptBillKey(), receiptCodeKey()));
}

QCoro::Task<void> SaleOutboundDetailPageState::doReceiveMoney()
{
    Navigator *nav = Navigator::instance();
    if (!nav)
        co_return;
    // Taken before the receipt page opens, as the user may stay there long enough for this page to
    // be cancelled.
    const CancelToken token = pageToken();
    Row args = Row::object();
    args["customer_id"] = rowValue(dataItem, "customer_id");
    args["customer_name"] = rowValue(dataItem, "customer_name");
    args["customer_code"] = toStd(rowText(dataItem, "customer_code"));
    args[toStd(receiptBillKey())] = toStd(id);
    args[toStd(receiptCodeKey())] = toStd(rowText(dataItem, "code"));
    // The rest is taken from the bill as it stands before the receipt page opens.
    args["amount"] = money().rest().toDouble();
    for (const char *key : {"balance_account_id", "balance_account_name", "salesman_id", "salesman_name"})
        args[key] = rowValue(dataItem, key);
    co_await life(nav->push(QStringLiteral("/client_receipt_detail"), std::move(args)));
    if (!token.isCancelled()) {
        // The push is over once the receipt page has been left. The receipt may have changed what
        // is paid, so the bill is read again instead of being adjusted here.
        co_await life(readBillAnew());
    }
}

std::optional<Row> SaleOutboundDetailPageState::pageSaveValue(const QString &field) const
{
    // Only the value sent is trimmed; dataItem keeps the text as it was typed.
    if (field == QLatin1String("manual_code"))
        return Row(toStd(rowText(dataItem, "manual_code").trimmed()));
    return BillPayWays::saveValue(payWays, dataItem, field, "received_money");
}

// ---- customer and credit ----

bool SaleOutboundDetailPageState::permSuperCheck() const
{
    return rowBool(perms, "isadmin") || rowBool(perms, "super_check");
}

bool SaleOutboundDetailPageState::showsCreditStrip() const
{
    // An empty credit object stands for no credit known, so clearing customerCredit is enough to
    // hide the strip.
    return editable && !customerCredit.empty() && !rowBool(dataItem, "is_self_shop");
}

QCoro::Task<void> SaleOutboundDetailPageState::resetCustomerCredit()
{
    const CancelToken token = pageToken();
    const QString customer = rowText(dataItem, "customer_id");
    Row credit = Row::object();
    if (!customer.isEmpty()) {
        // A company bill's credit belongs to the customer and the warehouse together. Without a
        // warehouse nothing is asked, and the empty object takes the place of the former figures.
        if (isCompany) {
            const QString warehouse = rowText(dataItem, "warehouse_id");
            if (!warehouse.isEmpty())
                credit = co_await life(getCompanyCustomerCredit(customer, warehouse));
        } else {
            credit = co_await life(getCustomerCredit(customer));
        }
    }
    // Asked for another customer than the bill's now (a pick the user stopped waiting for): not hers.
    if (token.isCancelled() || rowText(dataItem, "customer_id") != customer)
        co_return;
    // A reply that is no object is replaced by an empty one, so customerCredit is left here as an
    // object whatever arrived.
    customerCredit = credit.is_object() ? credit : Row::object();
    repaint();
}

// True lets the save (state 0) or the audit (state 1) go on. An own shop passes at once, and a
// kind whose option is off passes without a credit read. Over the limit, a save asks the user to
// confirm whatever his rights; an audit is refused without the super_check right and asks only
// those who have it. A cancelled check answers false.
QCoro::Task<bool> SaleOutboundDetailPageState::checkCredit(int state, CancelToken checks)
{
    if (rowBool(dataItem, "is_self_shop"))
        co_return true;
    const CancelToken token = checks;
    if (token.isCancelled())
        co_return false;
    // It runs under the wait of what it checks for (the save's, the audit's), whose way out stays
    // in sight: it shows no mask of its own.
    std::exception_ptr failure;
    try {
        // The option's name depends on the state, so the check before a save and the one before an
        // audit can be switched separately.
        const std::optional<bool> on =
            co_await life(OptionSetting::getOptionSettingContentBool(CustomerCredit::option(kind().optionKind(), state)));
        if (token.isCancelled())
            co_return false;
        if (!on.value_or(false))
            co_return true;
        // Read again for the comparison, since the figure on the page dates from the choice of the
        // customer or from opening. It also updates the strip.
        co_await life(resetCustomerCredit());
        if (token.isCancelled())
            co_return false;
        if (!CustomerCredit::isOver(customerCredit, money()))
            co_return true;
        if (state != 0 && !permSuperCheck()) {
            co_await life(DialogUtil::showTextDialog(CustomerCredit::refusalText(state)));
            co_return false;
        }
        const bool goOn = co_await life(DialogUtil::showConfirmDialog(CustomerCredit::confirmText(state)));
        // A yes given after the checks were cancelled counts as a no.
        co_return goOn && !token.isCancelled();
    } catch (...) {
        life.rethrowIfGone();
        failure = std::current_exception();
    }
    // What it checks for says what a failed check means for the bill.
    std::rethrow_exception(failure);
}

QCoro::Task<void> SaleOutboundDetailPageState::selectCustomer()
{
    // While the bill refers to a distribution, its customer and warehouse are fixed;
    // selectWarehouse returns early in the same way.
    if (!rowText(dataItem, "distribute_id").isEmpty())
        co_return;
    co_await life(pickCustomerAndFollow(BillHeaderPicks::OwnShop::Taken));
}

// Her credit (none for a shop of the company's own), every line's last outbound to her, then her
// prices.
QCoro::Task<void> SaleOutboundDetailPageState::followCustomer(WaitSteps steps)
{
    if (rowBool(dataItem, "is_self_shop")) {
        customerCredit = Row::object();
    } else {
        steps.begin(WaitText("正在获取客户的信用额…"));
        QCoro::Task<void> credit = resetCustomerCredit();
        co_await steps.life(std::move(credit));
    }
    steps.begin(WaitText("正在获取客户的最近出库信息…"));
    QCoro::Task<void> reading = lastOutbound.refreshAll();
    co_await steps.life(std::move(reading));
    repaint();
    // The third argument is false because refreshAll has just read the last outbounds;
    // repriceForType has no such read before it and passes true. This step therefore has to stay
    // behind the refresh above.
    QCoro::Task<bool> pricing = lastOutbound.refreshPrices(true, rowText(dataItem, "outbound_mode"), false, mustPriceInteger, steps);
    co_await steps.life(std::move(pricing));
}

Row SaleOutboundDetailPageState::keptBeforeChoice() const
{
    // followCustomer overwrites these two, so they are set aside here for restoreBeforeChoice to
    // put back. Another value that follows the customer has to be added to both methods, under the
    // same key.
    Row kept = Row::object();
    kept["last_outbound"] = lastOutbound.infos;
    kept["credit"] = customerCredit;
    return kept;
}

void SaleOutboundDetailPageState::restoreBeforeChoice(const Row &kept)
{
    lastOutbound.restore(rowValue(kept, "last_outbound"));
    customerCredit = rowValue(kept, "credit");
    // Keeps customerCredit an object even when the kept row holds none.
    if (!customerCredit.is_object())
        customerCredit = Row::object();
}

// ---- header pickers ----

QCoro::Task<void> SaleOutboundDetailPageState::selectWarehouse()
{
    if (!rowText(dataItem, "distribute_id").isEmpty())
        co_return;
    const bool chosen =
        co_await life(BillHeaderPicks::pick(*this, QStringLiteral("warehouse_id"), QStringLiteral("warehouse_name"), QStringLiteral("/warehouse_list")));
    // Without a new warehouse the credit on the page still fits.
    if (!chosen)
        co_return;
    // A company page reads the customer's credit at the warehouse.
    RecordPageState::start([](SaleOutboundDetailPageState *self) -> QCoro::Task<void> {
        // The lambda takes the page as a parameter and captures nothing: captures would die with
        // the lambda object at the end of this statement, while parameters live on in the
        // coroutine's frame. life is copied for the same reason, so it can still be asked once the
        // page is gone. A failed read is dropped, as checkCredit reads again.
        const PageLife life = self->life;
        try {
            co_await life(self->resetCustomerCredit());
        } catch (...) {
            life.rethrowIfGone();
        }
    }(this));
}

QCoro::Task<void> SaleOutboundDetailPageState::selectSalesman()
{
    co_await life(BillHeaderPicks::pick(*this, QStringLiteral("salesman_id"), QStringLiteral("salesman_name"), QStringLiteral("/pf_salesman_list"), 1));
}

QCoro::Task<void> SaleOutboundDetailPageState::selectFreightMode()
{
    co_await life(BillHeaderPicks::pick(*this, QStringLiteral("freight_mode_id"), QStringLiteral("freight_mode_name"),
                                        QStringLiteral("/client_freight_mode_list"), 1));
}

QCoro::Task<void> SaleOutboundDetailPageState::repriceForType(WaitSteps steps)
{
    // The last outbounds are read again too (third argument), since no step here has done so
    // before.
    QCoro::Task<bool> pricing = lastOutbound.refreshPrices(true, rowText(dataItem, "outbound_mode"), true, mustPriceInteger, steps);
    co_await steps.life(std::move(pricing));
}

QList<BillHeaderField> SaleOutboundDetailPageState::headerFields() const
{
    using T = BillHeaderField::Type;
    // The third value of an entry is the idKey by which headerFieldShown and pickHeaderField
    // choose, so a key changed here has to be changed there as well. The outbound mode has no
    // separate id: one key serves as both id and text.
    return {
        {QStringLiteral("配货单号"), T::Picker, QStringLiteral("distribute_id"), QStringLiteral("distribute_code"), {}},
        {QStringLiteral("出货仓库"), T::Picker, QStringLiteral("warehouse_id"), QStringLiteral("warehouse_name"), {}},
        {QStringLiteral("收货客户"), T::Picker, QStringLiteral("customer_id"), QStringLiteral("customer_name"), {}},
        {QStringLiteral("销售员"), T::Picker, QStringLiteral("salesman_id"), QStringLiteral("salesman_name"), {}},
        {QStringLiteral("货运方式"), T::Picker, QStringLiteral("freight_mode_id"), QStringLiteral("freight_mode_name"), {}},
        {QStringLiteral("业务日期"), T::Date, QStringLiteral("bill_date"), {}, {}},
        {QStringLiteral("出货方式"), T::Picker, QStringLiteral("outbound_mode"), QStringLiteral("outbound_mode"), {}},
        {QStringLiteral("手工单号"), T::Text, QStringLiteral("manual_code"), {}, {}},
        BillHeaderField::maker(),
        BillHeaderField::number(),
        BillHeaderField::remark(),
    };
}

// 配货单号 belongs to the distribution linking: shown with a linked bill, or while editing when
// linking is on.
bool SaleOutboundDetailPageState::headerFieldShown(const BillHeaderField &field) const
{
    // Compared with the source bill's own declaration, so this test and the one in pickHeaderField
    // follow its key.
    if (field.idKey == sourceBill()->decl().idKey)
        return sourceBill()->fieldShown();
    return BillCommonMixinEx::headerFieldShown(field);
}

// The kind's own choices: a customer brings its credit, a warehouse the company credit, a mode
// its prices, a distribution bill its header and goods.
QCoro::Task<void> SaleOutboundDetailPageState::pickHeaderField(BillHeaderField field)
{
    // Keys without a branch, outbound_mode among them, go to the base class.
    const QString key = field.idKey;
    if (key == sourceBill()->decl().idKey)
        co_await life(sourceBill()->select());
    else if (key == QLatin1String("warehouse_id"))
        co_await life(selectWarehouse());
    else if (key == QLatin1String("customer_id"))
        co_await life(selectCustomer());
    else if (key == QLatin1String("salesman_id"))
        co_await life(selectSalesman());
    else if (key == QLatin1String("freight_mode_id"))
        co_await life(selectFreightMode());
    else
        co_await life(BillCommonMixinEx::pickHeaderField(std::move(field)));
}

// ---- prices ----

QString SaleOutboundDetailPageState::billPriceField() const
{
    return OutboundMode::priceField(rowText(dataItem, "outbound_mode"), OutboundMode::saleOutboundFallback());
}

void SaleOutboundDetailPageState::applyConfiguredPriceFields()
{
    priceFields = ClientConfig::saleOutboundMenuPrices;
    // A stored copy of the mode's price field. The entry panel and the goods picker are given this
    // copy, not the mode, so it has to be set again before they can follow another mode.
    priceField = billPriceField();
}

QCoro::Task<bool> SaleOutboundDetailPageState::refreshAllPrice(bool force, bool refreshLastPrice)
{
    // Uses the mode and the whole-price flag as they stand at the call; a later change of either
    // needs another refresh.
    co_return co_await life(lastOutbound.refreshPrices(force, rowText(dataItem, "outbound_mode"), refreshLastPrice, mustPriceInteger));
}

// ---- goods entry ----

bool SaleOutboundDetailPageState::checkBeforeInput()
{
    return BillHeaderPicks::partiesChosen(*this, BillHeaderPicks::Say::Error);
}

QString SaleOutboundDetailPageState::inputWaitsFor() const
{
    // Names the first of the two that is not chosen yet, the warehouse before the customer.
    return BillHeaderPicks::firstMissing(*this, {"warehouse_id", "customer_id"});
}

Row SaleOutboundDetailPageState::inputExtraFilter() const
{
    Row filter = Row::object();
    filter["price_type"] = toStd(kind().optionKind());
    filter["customer_id"] = rowValue(dataItem, "customer_id");
    filter["mode"] = toStd(rowText(dataItem, "outbound_mode"));
    return filter;
}

QCoro::Task<bool> SaleOutboundDetailPageState::prepareGoodsEntry()
{
    const CancelToken token = pageToken();
    try {
        // A failure of this read or of the stock type below is shown and refuses the entry,
        // because the panel and the picker are set up from both.
        mustPositive = (co_await life(OptionSetting::getOptionSettingContentBool(kind().option("must_positive")))).value_or(false);
        co_await life(goods.getInputStockType());
    } catch (...) {
        life.rethrowIfGone();
        if (!token.isCancelled())
            MessageUtil::showErrorMessage(std::current_exception());
        co_return false;
    }
    // Reports its own failure and keeps the earlier value, so unlike the reads above it does not
    // stop the entry.
    co_await life(resetMustPriceInteger());
    co_return !token.isCancelled();
}

QCoro::Task<Row> SaleOutboundDetailPageState::goodsEntryLookupContext(int)
{
    Row filter = inputExtraFilter();
    filter["warehouse_id"] = rowValue(dataItem, "warehouse_id");
    filter["bill_id"] = toStd(id);
    // The stock of each colour and size comes with the goods only when asked for.
    if (!rowText(dataItem, "warehouse_id").isEmpty()) {
        // The page may go during the wait, so it is looked at again before the stock is asked for.
        // The filter is local to the coroutine and is returned either way.
        QPointer<SaleOutboundDetailPageState> self(this);
        const int stockType = co_await life(goods.getInputStockType());
        if (self)
            BillCommonGoodsMixin::askStock(filter, stockType);
    }
    co_return filter;
}

GoodsEntryPanelArgs SaleOutboundDetailPageState::goodsEntryPanelArgs() const
{
    // The two flags copied below are members that prepareGoodsEntry reads, so it has to have
    // finished before this is called; goodsPickerArgs relies on the same order.
    GoodsEntryPanelArgs a = CustomerBillSteps::customerPanelArgs(*this, priceField, priceFields);
    a.inputStockType = CustomerBillSteps::shownStockType(*this);
    a.mustPositive = mustPositive;
    a.mustPriceInteger = mustPriceInteger;
    return a;
}

Row SaleOutboundDetailPageState::goodsPickerArgs(int) const
{
    GoodsPickerArgs args = GoodsPickerArgs::of(*this, priceField, priceFields);
    CustomerBillSteps::setWarehouseStockArgs(args, *this);
    args.mustPositive = mustPositive;
    args.mustPriceInteger = mustPriceInteger;
    return args.into();
}

// ---- the source bill ----

std::optional<QString> SaleOutboundDetailPageState::sourceRelateMode() const
{
    // Holds a value on each call, though an empty text until readOpeningOptions has filled it.
    return outMode;
}

QCoro::Task<void> SaleOutboundDetailPageState::afterSourceTaken()
{
    // Done before the credit read, so the money inputs show the new header without waiting for the
    // server.
    refreshPaywayFields();
    try {
        co_await life(resetCustomerCredit());
    } catch (...) {
        life.rethrowIfGone();
        // The credit check of the save reads it again and reports a failure there.
    }
}

// ---- saving, auditing, stock ----

Row SaleOutboundDetailPageState::stockExtra() const
{
    Row extra = Row::object();
    extra["app_id"] = toStd(appId());
    // The id is empty as long as the bill has not been saved.
    extra["bill_id"] = toStd(id);
    extra["warehouse_id"] = rowValue(dataItem, "warehouse_id");
    extra["non_perm"] = true;
    return extra;
}

QCoro::Task<bool> SaleOutboundDetailPageState::checkStock(int state, std::optional<CancelToken> saveChecks)
{
    co_return co_await life(goods.checkKindStock(state, permSuperCheck(), stockExtra(), std::move(saveChecks)));
}

QCoro::Task<void> SaleOutboundDetailPageState::resetGoodsInfo()
{
    // A bill edited straight after it opened has not read the stock type yet, and its rows came
    // without stock: the cards said 库存: 0 and 库存不足 however much the warehouse held.
    const QPointer<SaleOutboundDetailPageState> self(this);
    // -1 is neither of the two types accepted below, so without an answer no stock is filled in.
    int type = -1;
    try {
        type = co_await life(goods.getInputStockType());
    } catch (const AppError &) {
        life.rethrowIfGone();
        // Without the type the rows stay as they are, and no message interrupts the editing that
        // has begun.
        co_return;
    }
    if (self && (type == 0 || type == 1))
        co_await life(goods.fillGoodsStock(type, stockExtra()));
}

QCoro::Task<bool> SaleOutboundDetailPageState::beforeSave(Row extra)
{
    Q_UNUSED(extra);
    // One token for the whole chain, taken before its first wait and handed to each check that
    // waits, so giving up the save stops whichever is running.
    const CancelToken token = checkToken();
    // This check and the next need no wait, so a bill without its reference or required fields is
    // refused before any server is asked.
    if (!sourceBill()->checkReference())
        co_return false;
    if (!BillSaveChecks::requirements(*this, BillSaveChecks::Say::Toast))
        co_return false;
    // Fixed before the waits; the pay ways are compared with this amount.
    const Decimal amount = goods.lines().totals().amount;
    co_return co_await life(goodsAndPartyChecks(amount, BillSaveChecks::Say::Toast, token));
}

QCoro::Task<bool> SaleOutboundDetailPageState::goodsAndPartyChecks(Decimal amount, BillSaveChecks::Say say, CancelToken token)
{
    if (!(co_await life(BillSaveChecks::payWaysMatch(payWays, amount, token))))
        co_return false;
    // No value means a goods line was refused, which saveDetail has already handled as say tells.
    // The row itself is what the zero-price check looks through.
    const std::optional<Row> detail = BillSaveChecks::saveDetail(*this, say);
    if (!detail)
        co_return false;
    if (!(co_await life(BillSaveChecks::zeroPrice(*this, *detail, say, BillSaveChecks::PriceRead::Present, token))))
        co_return false;
    // Cancellation is asked about as well, so a yes that comes after the save was given up does
    // not lead on to further questions.
    if (!(co_await life(sourceBill()->compare(token))) || token.isCancelled())
        co_return false;
    if (!(co_await life(BillSaveChecks::freightAndSalesman(*this, say, token))))
        co_return false;
    if (!(co_await life(checkCredit(0, token))) || token.isCancelled())
        co_return false;
    // The stock comes last, so it is read only for a bill that has passed all the other checks.
    co_return co_await life(checkStock(0, token));
}

// Credit first, then stock, each under a wait of its own. checkCredit throws on a failed read;
// here, unlike in beforeSave, it is caught and shown, and the answer is false, so a failed check
// never counts as passed.
QCoro::Task<bool> SaleOutboundDetailPageState::beforeAudit()
{
    const CancelToken token = pageToken();
    try {
        // Each may be left on a silent server, as a save's checks may: nothing is audited then.
        std::function<QCoro::Task<bool>(CancelToken)> credit = [this](CancelToken checks) { return checkCredit(1, checks); };
        QCoro::Task<bool> creditChecked = checkBeforeAudit(WaitText("正在判断信用额"), std::move(credit));
        if (!(co_await life(std::move(creditChecked))))
            co_return false;
        std::function<QCoro::Task<bool>(CancelToken)> stock = [this](CancelToken checks) { return checkStock(1, checks); };
        QCoro::Task<bool> stockChecked = checkBeforeAudit(WaitText("正在获取库存"), std::move(stock));
        co_return co_await life(std::move(stockChecked));
    } catch (...) {
        life.rethrowIfGone();
        if (!token.isCancelled())
            MessageUtil::showErrorMessage(std::current_exception());
    }
    co_return false;
}

void SaleOutboundDetailPageState::afterEditEntered()
{
    // Started and not awaited, as is the credit read below: editing begins at once, and stock and
    // credit come in when their answers do.
    RecordPageState::start(resetGoodsInfo());
    RecordPageState::start([](QPointer<SaleOutboundDetailPageState> self) -> QCoro::Task<void> {
        const PageLife life = self->life;
        try {
            co_await life(self->resetCustomerCredit());
        } catch (...) {
            life.rethrowIfGone();
        }
    }(QPointer<SaleOutboundDetailPageState>(this)));
    sourceBill()->refreshWhileEditing();
    // A bill taken from a distribution keeps the distribution's prices.
    if (!rowText(dataItem, "distribute_id").isEmpty())
        return;
    CustomerBillSteps::refreshPricesOnEdit(*this, [this] { return refreshAllPrice(true); });
}

QCoro::Task<void> SaleOutboundDetailPageState::sendMpMessage()
{
    const CancelToken token = pageToken();
    // A notice reaches the customer as often as it is sent: while the last one's answer has not
    // come, another is refused ("发送栖票消息（XS0002）"), here or on the bill opened again.
    const QString bill = rowText(dataItem, "code");
    // The bill's code marks the notice in this wait; a bill without a code is marked by its id.
    Util::WriteWait sending = Util::writeWait("正在发送栖票消息…", QStringLiteral("发送栖票消息"),
                                              QStringLiteral("（%1）").arg(bill.isEmpty() ? id : bill));
    // Asked before the confirmation, so the user is not made to confirm a notice that may not go
    // out.
    if (!Util::mayWrite(sending))
        co_return;
    if (!(co_await life(DialogUtil::showConfirmDialog(QStringLiteral("发送栖票消息通知，是否继续？")))) || token.isCancelled())
        co_return;
    Row body = Row::object();
    body["msg_type"] = toStd(kind().noticeMsgType);
    body["bill_id"] = toStd(id);
    // No token of the page: the notice goes on to its answer whatever becomes of the page.
    Util::PostOnLedger send = Util::clientPost(QStringLiteral("mpsendmessage"), std::move(body));
    QCoro::Task<std::optional<Row>> sent = Util::execWrite(std::move(sending), std::move(send));
    // The toast needs both an answer and a page that still stands. Without an answer, no success
    // is claimed.
    if ((co_await life(std::move(sent))) && !token.isCancelled())
        MessageUtil::showToast(QStringLiteral("发送成功"));
}

QList<BillMenuItem> SaleOutboundDetailPageState::appBarExtraActions()
{
    QList<BillMenuItem> items;
    // Makes a menu action of a member coroutine. The lambda is no coroutine itself: it calls the
    // member and hands the task to start, so the task does not depend on the lambda's captures.
    auto start = [this](QCoro::Task<void> (SaleOutboundDetailPageState::*fn)()) {
        return [this, fn] { RecordPageState::start((this->*fn)()); };
    };
    if (editable) {
        // Not forced, unlike the refreshes this page makes by itself after a copy and on entering
        // the edit, which pass true.
        items << BillMenuItems::refreshPrice([this] { return refreshAllPrice(false); });
    }
    // canReceiveMoney also accepts a bill without an id, so the last condition keeps the entry off
    // one that is neither saved nor being edited.
    if (!loading && canReceiveMoney() && (!id.isEmpty() || editable))
        items << BillMenuItem{QStringLiteral("receipt"), QStringLiteral("收款"), start(&SaleOutboundDetailPageState::toReceiptMultiPay)};
    if (!editable && !id.isEmpty() && !loading && rowInt(dataItem, "state") == 1 && goods.lines().size() > 0)
        items << BillMenuItem{QStringLiteral("sendMessage"), QStringLiteral("发送消息"), start(&SaleOutboundDetailPageState::sendMpMessage)};
    // The label names the prices shown now; a tap shows the others. A phone's goods cards always
    // show settlement prices, so it has no switch (its receipts keep what a wide window chose).
    if (!editable && !loading && !narrowLayout && goods.lines().size() > 0)
        items << BillMenuItems::priceSwitch(*this, useUnitPrice);
    return items;
}

QList<BillMenuItem> SaleOutboundDetailPageState::printRowExtraButtons()
{
    if (!offersRestReceipt())
        return {};
    return {BillMenuItem{QStringLiteral("restReceipt"), QStringLiteral("收尾款"),
                         [this] { RecordPageState::start(doReceiveMoney()); }}};
}

// The row's price mode, and whether the bill is the company's.
Row SaleOutboundDetailPageState::getPrintExtra() const
{
    // The base class builds the row and the flag is added to it, so the keys set there are kept.
    Row extra = BillGoodsEntryMixin::getPrintExtra();
    extra["isCompany"] = isCompany;
    return extra;
}

QString SaleOutboundDetailPageState::printTaskName() const
{
    return BillTitles::printTaskName(QStringLiteral("出货单"), dataItem, "customer_id");
}

QString SaleOutboundDetailPageState::shareTitle() const
{
    // Takes the customer from customer_name, while printTaskName passes customer_id.
    return BillTitles::shareTitle(QStringLiteral("销售出库"), dataItem, "customer_name");
}
