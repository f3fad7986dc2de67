/*
 * Adds pay ways, the link to a shop return and the payment of the rest to the editor in
 * ReturnBillState. Opening reads the relate mode and then the pay ways; a reload or a taken shop
 * return fills the inputs again, and typing comes in through setPayWayText. The totals are not
 * cached: money() works them out from the goods lines, dataItem and payWays, so a change to one of
 * these shows at the next repaint. beforeSave runs the checks in order, and pageSaveValue supplies
 * this kind's own fields.
 */
#include "pages/client/bill/sale_inbound_return/sale_inbound_return_detail_page.h"

#include "mixins/bill_pay_ways.h"
#include "mixins/bill_save_checks.h"
#include "mixins/customer_bill_steps.h"
#include "mixins/record_page_state.h"
#include "mixins/source_bill_relation.h"
#include "pages/client/bill/sale_inbound_return/return_detail_view.h"
#include "pages/client/bill/sale_inbound_return/return_save_checks.h"
#include "utils/http/app_error.h"
#include "utils/messages/dialog_util.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/message_util.h"
#include "utils/messages/navigator.h"
#include "utils/session/option_util.h"

#include <QPointer>

SaleInboundReturnDetailPageState::SaleInboundReturnDetailPageState(bool company, QObject *parent)
    : ReturnBillState(parent), isCompany(company)
{
}

// isCompany is fixed at construction, so the kind and the option names built from it stay the same
// for the page's whole life.
const BillKind &SaleInboundReturnDetailPageState::kind() const
{
    return BillKinds::get(isCompany ? QStringLiteral("company_sale_inbound_return") : QStringLiteral("sale_inbound_return"));
}

// ---- opening ----

QCoro::Task<void> SaleInboundReturnDetailPageState::extraInitState()
{
    co_await life(initOptionSetting());
    co_await life(initPaywayList());
}

QCoro::Task<void> SaleInboundReturnDetailPageState::initOptionSetting()
{
    const CancelToken token = pageToken();
    try {
        const Row mode = co_await life(OptionSetting::getOptionSettingContent(kind().option("relate_mode")));
        relateMode = jsonText(mode).trimmed();
    } catch (...) {
        // Has to come first: if the page went away during the read, this leaves the coroutine
        // before a message is shown for it. Otherwise relateMode keeps the value it had, which is
        // empty at opening.
        life.rethrowIfGone();
        // Without it the bill offers no shop-return reference; the failure is shown.
        MessageUtil::showErrorMessage(std::current_exception());
    }
    if (!token.isCancelled())
        repaint();
}

// A return has no option hiding the express fee.
QCoro::Task<void> SaleInboundReturnDetailPageState::initPaywayList()
{
    co_await life(BillPayWays::load(*this, payWays, kind().option("show_payway"), QString()));
}

QCoro::Task<void> SaleInboundReturnDetailPageState::afterReload(Row record)
{
    // The base goes first, since the pay-way inputs and linked() below both work from dataItem.
    co_await life(ReturnBillState::afterReload(record));
    refreshPaywayFields();
    // A linked bill being edited sees the shop return as it is now.
    if (editable && linked())
        co_await life(sourceBill()->load(rowText(dataItem, "return_id"), false));
}

void SaleInboundReturnDetailPageState::beforeDoAdd()
{
    ReturnBillState::beforeDoAdd();
    // Taken by reference: the loaded pay ways stay and just their text goes, so a new bill does
    // not start with the amounts typed into the last one.
    for (PayWays::Entry &e : payWays.entries())
        e.text.clear();
    sourceBill()->forgetBill();
    sourceBill()->sourceData = Row::object();
}

void SaleInboundReturnDetailPageState::afterCopyTaken()
{
    // Emptied before the inputs are refilled, so the copy does not take over payments made on the
    // bill it came from.
    dataItem["pay_datas"] = Row::array();
    sourceBill()->sourceData = Row::object();
    refreshPaywayFields();
}

void SaleInboundReturnDetailPageState::afterEditEntered()
{
    // A linked bill refreshes its shop return and ends here; the price refresh below is for bills
    // without a reference.
    if (linked()) {
        sourceBill()->refreshWhileEditing();
        return;
    }
    CustomerBillSteps::refreshPricesOnEdit(*this, [this] { return refreshAllPrice(true); });
}

// ---- header ----

QList<BillHeaderField> SaleInboundReturnDetailPageState::headerFields() const
{
    using T = BillHeaderField::Type;
    // Relies on the base list ending with the remark. With five base fields the reference makes
    // six, so the hand-written number goes in at index 5 and the remark moves to 6.
    QList<BillHeaderField> fields = ReturnBillState::headerFields();
    fields.insert(0, {QStringLiteral("退货单号"), T::Picker, QStringLiteral("return_id"), QStringLiteral("return_code"), {}});
    // Before the remark: the hand-written number.
    fields.insert(fields.size() - 1, {QStringLiteral("手工单号"), T::Text, QStringLiteral("manual_code"), {}, {}});
    // A linked bill's customer and warehouse are the shop return's: shown, not picked.
    if (linked())
        for (BillHeaderField &f : fields)
            if (f.idKey == QLatin1String("customer_id") || f.idKey == QLatin1String("warehouse_id"))
                f.type = T::Shown;
    return fields;
}

bool SaleInboundReturnDetailPageState::headerFieldShown(const BillHeaderField &field) const
{
    if (field.idKey == QLatin1String("return_id"))
        return showsReturnReference();
    return ReturnBillState::headerFieldShown(field);
}

bool SaleInboundReturnDetailPageState::showsReturnReference() const
{
    return sourceBill()->fieldShown();
}

QString SaleInboundReturnDetailPageState::returnReferenceText() const
{
    const QString code = rowText(dataItem, "return_code");
    return code.isEmpty() ? QStringLiteral("选择退货单") : QStringLiteral("退货单号:") + code;
}

QCoro::Task<void> SaleInboundReturnDetailPageState::pickHeaderField(BillHeaderField field)
{
    const QString key = field.idKey;
    // The reference is chosen through the source link, which also takes over the shop return's
    // data, so it must not reach the base's picker.
    if (key == sourceBill()->decl().idKey) {
        co_await life(sourceBill()->select());
        co_return;
    }
    // A linked bill's customer and warehouse are the shop return's.
    if (linked() && (key == QLatin1String("customer_id") || key == QLatin1String("warehouse_id")))
        co_return;
    co_await life(ReturnBillState::pickHeaderField(std::move(field)));
}

// ---- money ----

BillMoney SaleInboundReturnDetailPageState::money() const
{
    return BillMoney::of(goods.lines().totals().amount, dataItem, payWays, "paid_money");
}

void SaleInboundReturnDetailPageState::refreshPaywayFields()
{
    BillPayWays::fill(*this, payWays, "paid_money");
}

void SaleInboundReturnDetailPageState::setPayWayText(int index, const QString &text)
{
    BillPayWays::type(*this, payWays, index, text, "paid_money");
}

void SaleInboundReturnDetailPageState::goodsChanged()
{
    // 应付 follows the goods; the figures are taken from the lines at every paint.
    repaint();
}

// The admin flag is tested first and passes even for an own shop; other users need pay_money and a
// customer that is not an own shop.
bool SaleInboundReturnDetailPageState::canPayMoney() const
{
    if (rowBool(perms, "isadmin"))
        return true;
    return rowBool(perms, "pay_money") && !rowBool(dataItem, "is_self_shop");
}

bool SaleInboundReturnDetailPageState::offersRestPayment() const
{
    if (goods.lines().size() == 0 || editable || id.isEmpty() || isDraft() || !canPayMoney()
        || rowBool(dataItem, "finished"))
        return false;
    // Strictly above zero: goods of 300 with 200 paid and no other amounts leave 100 and the
    // button shows; with 300 paid the rest is 0 and it does not.
    return money().rest().sign() > 0;
}

Row SaleInboundReturnDetailPageState::restPaymentArgs() const
{
    Row args = Row::object();
    args["customer_id"] = rowValue(dataItem, "customer_id");
    args["customer_name"] = rowValue(dataItem, "customer_name");
    args["customer_code"] = toStd(rowText(dataItem, "customer_code"));
    args["sale_inbound_return_id"] = toStd(id);
    // The sign is turned on the Decimal and just the result becomes a double: a rest of 100 goes
    // out as -100.
    args["sale_inbound_return_code"] = toStd(rowText(dataItem, "code"));
    // Money paid out: a receipt of a negative amount.
    args["amount"] = (-money().rest()).toDouble();
    for (const char *key : {"balance_account_id", "balance_account_name", "salesman_id", "salesman_name"})
        args[key] = rowValue(dataItem, key);
    return args;
}

QCoro::Task<void> SaleInboundReturnDetailPageState::doPayMoney()
{
    Navigator *nav = Navigator::instance();
    if (!nav)
        co_return;
    co_await life(nav->push(QStringLiteral("/client_receipt_detail"), restPaymentArgs()));
    // The receipt may have changed the paid money, so the bill is read again once the push is
    // done; otherwise offersRestPayment would judge by the old figures.
    co_await life(readBillAnew());
}

QList<BillMenuItem> SaleInboundReturnDetailPageState::printRowExtraButtons()
{
    if (!offersRestPayment())
        return {};
    return {BillMenuItem{QStringLiteral("payRest"), QStringLiteral("付尾款"), [this] { RecordPageState::start(doPayMoney()); }}};
}

QList<BillMenuItem> SaleInboundReturnDetailPageState::toolStripExtraButtons()
{
    return printRowExtraButtons() + ReturnBillState::toolStripExtraButtons();
}

QList<BillMenuItem> SaleInboundReturnDetailPageState::editingToolButtons()
{
    if (narrowLayout)
        return {};
    return ReturnBillState::editingToolButtons();
}

// The hand-written number is saved without surrounding spaces; other fields go to the pay ways,
// under the same paid_money key that fills the inputs.
std::optional<Row> SaleInboundReturnDetailPageState::pageSaveValue(const QString &field) const
{
    if (field == QLatin1String("manual_code"))
        return Row(toStd(rowText(dataItem, "manual_code").trimmed()));
    return BillPayWays::saveValue(payWays, dataItem, field, "paid_money");
}

// ---- saving ----

QCoro::Task<bool> SaleInboundReturnDetailPageState::beforeSave(Row extra)
{
    Q_UNUSED(extra);
    const CancelToken token = checkToken();
    // The checks that answer at once come before those that wait for options or the user, and the
    // comparison with the shop return runs last, on a bill that has passed the rest.
    if (!sourceBill()->checkReference())
        co_return false;
    if (!BillSaveChecks::requirements(*this, BillSaveChecks::Say::Toast))
        co_return false;
    // The token is tested even after a pass, because it may have ended while the options were
    // being read.
    if (!(co_await life(ReturnSaveChecks::goodsAndOptions(*this, token))) || token.isCancelled())
        co_return false;
    const Decimal amount = goods.lines().totals().amount;
    if (!(co_await life(BillSaveChecks::payWaysMatch(payWays, amount, token))))
        co_return false;
    co_return co_await life(sourceBill()->compare(token));
}

// ---- the shop return ----

std::optional<QString> SaleInboundReturnDetailPageState::sourceRelateMode() const
{
    return relateMode;
}

QCoro::Task<void> SaleInboundReturnDetailPageState::afterSourceTaken()
{
    // The money fields are brought up to date and painted before the price refresh, which may take
    // a while and runs only when the link asks for it.
    refreshPaywayFields();
    repaint();
    if (sourceBill()->pricesAfterTakeOver)
        co_await life(refreshAllPrice(true));
}

Page *createSaleInboundReturnDetailPage(bool isCompany)
{
    auto *state = new SaleInboundReturnDetailPageState(isCompany);
    // The same object is passed twice, as the bill state and as the money state; the second being
    // non-null is what turns on the pay ways and saving from the footer.
    return new ReturnDetailPage(state, state);
}
