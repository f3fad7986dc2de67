/*
 * Describes the payment form as data: its party and account picker, what must be filled, the
 * purchase bills it can refer to and the keys it can be opened with. The constructor gives this
 * declaration to MoneyBillFormState, and createPaymentDetailPage puts the state into the shared
 * money editor page.
 */
#include "pages/client/bill/payment/payment_detail_page.h"

#include "pages/client/bill/payment/money_bill_decls.h"
#include "widgets/bill/bill_money_editor_page.h"

namespace {

MoneyFormDecl declOf()
{
    MoneyFormDecl d;
    d.kindId = QStringLiteral("payment");
    d.party = MoneyBillDecls::supplierParty();
    d.pickersBefore = {MoneyBillDecls::accountPicker()};
    d.required = {{QStringLiteral("balance_account_id"), QStringLiteral("付款方式不能为空")}};
    d.amountLabel = QStringLiteral("付款金额");
    d.sourceRows = {{QStringLiteral("采购收货单"), QStringLiteral("purchase_inbound_id")},
                    {QStringLiteral("采购退货单"), QStringLiteral("purchase_outbound_return_id")},
                    {QStringLiteral("店铺采购收货单"), QStringLiteral("shop_purchase_inbound_id")},
                    {QStringLiteral("店铺采购退货单"), QStringLiteral("shop_purchase_outbound_return_id")}};
    // The account's id and name, then the same four keys as in sourceRows; a source bill added
    // there needs its key here too if it is to be prefilled.
    d.presetKeys = {QStringLiteral("balance_account_id"), QStringLiteral("balance_account_name"), QStringLiteral("purchase_inbound_id"),
                    QStringLiteral("purchase_outbound_return_id"), QStringLiteral("shop_purchase_inbound_id"),
                    QStringLiteral("shop_purchase_outbound_return_id")};
    d.presetsAmount = true;
    return d;
}

} // namespace

PaymentDetailPageState::PaymentDetailPageState(QObject *parent) : MoneyBillFormState(declOf(), parent) {}

Page *createPaymentDetailPage()
{
    return new BillMoneyEditorPage(new PaymentDetailPageState());
}
