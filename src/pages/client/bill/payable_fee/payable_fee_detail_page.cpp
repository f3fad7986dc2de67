#include "pages/client/bill/payable_fee/payable_fee_detail_page.h"

#include "pages/client/bill/payment/money_bill_decls.h"
#include "widgets/bill/bill_money_editor_page.h"

namespace {

MoneyFormDecl declOf()
{
    MoneyFormDecl d;
    d.party = MoneyBillDecls::supplierParty();
    d.pickersBefore = {MoneyBillDecls::feeItemPicker()};
    d.amountLabel = QStringLiteral("费用金额");
    return d;
}

} // namespace

PayableFeeDetailPageState::PayableFeeDetailPageState(QObject *parent) : MoneyBillFormState(declOf(), parent) {}

const BillKind &PayableFeeDetailPageState::kind() const
{
    return BillKinds::get(QStringLiteral("payable_fee"));
}

QCoro::Task<bool> PayableFeeDetailPageState::beforeSave(Row extra)
{
    Q_UNUSED(extra);
    if (rowText(dataItem, "item_id").isEmpty())
        co_return refuse("费用项目不能为空");
    if (!amountChecked())
        co_return false;
    co_return true;
}

Page *createPayableFeeDetailPage()
{
    return new BillMoneyEditorPage(new PayableFeeDetailPageState());
}
