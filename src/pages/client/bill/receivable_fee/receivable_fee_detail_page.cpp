#include "pages/client/bill/receivable_fee/receivable_fee_detail_page.h"

#include "pages/client/bill/payment/money_bill_decls.h"
#include "widgets/bill/bill_money_editor_page.h"

namespace {

MoneyFormDecl declOf(bool isCompany)
{
    MoneyFormDecl d;
    d.kindId = QStringLiteral("receivable_fee");
    d.company = isCompany;
    d.party = MoneyBillDecls::customerParty();
    d.pickersBefore = {MoneyBillDecls::feeItemPicker()};
    d.required = {{QStringLiteral("item_id"), QStringLiteral("费用项目不能为空")}};
    d.amountLabel = QStringLiteral("费用金额");
    d.pickersAfter = {MoneyBillDecls::companyPicker()};
    d.confirmedPickers = {QStringLiteral("company_id")};
    d.sourceRows = {{QStringLiteral("销售出库单"), QStringLiteral("sale_outbound_id")}};
    d.presetKeys = {QStringLiteral("sale_outbound_id")};
    return d;
}

} // namespace

ReceivableFeeDetailPageState::ReceivableFeeDetailPageState(bool isCompany, QObject *parent)
    : MoneyBillFormState(declOf(isCompany), parent)
{
}

QCoro::Task<bool> ReceivableFeeDetailPageState::beforeSave(Row extra)
{
    Q_UNUSED(extra);
    const CancelToken token = checkToken();
    if (!refuseMissing(Say::Error))
        co_return false;
    const QString companyOption = QStringLiteral("receivable_fee_must_company");
    co_return co_await life(companyGiven(companyOption, token));
}

Page *createReceivableFeeDetailPage(bool isCompany)
{
    return new BillMoneyEditorPage(new ReceivableFeeDetailPageState(isCompany));
}
