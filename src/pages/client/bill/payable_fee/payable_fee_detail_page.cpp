/*
 * Describes the payable fee form as a MoneyFormDecl, which the constructor passes to
 * MoneyBillFormState for the shared money editor page to show.
 */
#include "pages/client/bill/payable_fee/payable_fee_detail_page.h"

#include "pages/client/bill/payment/money_bill_decls.h"
#include "widgets/bill/bill_money_editor_page.h"

namespace {

MoneyFormDecl declOf()
{
    MoneyFormDecl d;
    d.kindId = QStringLiteral("payable_fee");
    d.party = MoneyBillDecls::supplierParty();
    d.pickersBefore = {MoneyBillDecls::feeItemPicker()};
    // item_id is the id key that feeItemPicker fills; the two texts must stay the same.
    d.required = {{QStringLiteral("item_id"), QStringLiteral("费用项目不能为空")}};
    d.amountLabel = QStringLiteral("费用金额");
    return d;
}

} // namespace

PayableFeeDetailPageState::PayableFeeDetailPageState(QObject *parent) : MoneyBillFormState(declOf(), parent) {}

Page *createPayableFeeDetailPage()
{
    return new BillMoneyEditorPage(new PayableFeeDetailPageState());
}
