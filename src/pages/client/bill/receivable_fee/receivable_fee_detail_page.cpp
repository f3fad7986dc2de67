#include "pages/client/bill/receivable_fee/receivable_fee_detail_page.h"

#include "pages/client/bill/payment/money_bill_decls.h"
#include "widgets/bill/bill_money_editor_page.h"

namespace {

MoneyFormDecl declOf()
{
    MoneyFormDecl d;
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
    : MoneyBillFormState(declOf(), parent), m_isCompany(isCompany)
{
}

const BillKind &ReceivableFeeDetailPageState::kind() const
{
    static const BillKind company = [] {
        BillKind c = BillKinds::get(QStringLiteral("receivable_fee")).companyVariant();
        // The company page starts no other kind from its title.
        c.dropDownKinds.clear();
        return c;
    }();
    return m_isCompany ? company : BillKinds::get(QStringLiteral("receivable_fee"));
}

QCoro::Task<bool> ReceivableFeeDetailPageState::beforeSave(Row extra)
{
    Q_UNUSED(extra);
    const CancelToken token = checkToken();
    if (!refuseMissing(Say::Error))
        co_return false;
    bool mustCompany = true;
    if (!m_isCompany) {
        mustCompany = co_await readSwitch(QStringLiteral("receivable_fee_must_company"));
        if (token.isCancelled())
            co_return false;
    }
    if (mustCompany && rowText(dataItem, "company_id").isEmpty()) {
        refusedFor(QStringLiteral("company_id"));
        co_return refuse("公司不能为空");
    }
    co_return true;
}

Row ReceivableFeeDetailPageState::getPrintExtra() const
{
    Row extra = Row::object();
    extra["isCompany"] = m_isCompany;
    return extra;
}

Page *createReceivableFeeDetailPage(bool isCompany)
{
    return new BillMoneyEditorPage(new ReceivableFeeDetailPageState(isCompany));
}
