#pragma once
// The payment and fee bill lists and their filter pages, as bill list declarations:
// - 付款单 ("/client_payment_list"): state (草稿 at start, in every mode) and date, no columns asked,
//   the supplier a supplier page opens it with;
// - 应付费用单 ("/client_payable_fee_list"): state (草稿/已保存) and date, no columns asked;
// - 应收费用单 and 公司应收费用单 ("/client_receivable_fee_list", "/client_company_receivable_fee_list"):
//   the bound salesman, date, (company,) and while browsing 未审核/已审核; both post "receivable_fee".
// Each card (MoneyBillListPage) shows the party, the number and date and, for isadmin or show_amount,
// the amount; drafts carry 草稿 and, for a user who may delete, 删除.
#include "mixins/bill_kind.h"
#include "mixins/money_list_page_state.h"
#include "widgets/list/money_bill_list_page.h"

// The payment and payable fee lists: the same page over two kinds, its names and presets from the
// kind's row.
class SupplierMoneyListPageState : public MoneyBillListPageState
{
    Q_OBJECT
public:
    // "payment" or "payable_fee".
    explicit SupplierMoneyListPageState(const QString &appId);

    bool noColumns() const override { return true; }
    std::optional<int> dateTypeItemIndex() const override { return 1; }
    Row defaultDropDownHeaderItemsData() const override;
    QCoro::Task<void> extraInitState() override;

private:
    const BillKind &m_kind;
};

class ReceivableFeeListPageState : public CompanyMoneyListPageState
{
    Q_OBJECT
public:
    explicit ReceivableFeeListPageState(bool isCompany);

    // The bound salesman first; a failed read of the user record is shown and the list loads
    // without it.
    QCoro::Task<void> extraInitState() override;
};

BillFilterDecl paymentFilterDecl();
BillFilterDecl payableFeeFilterDecl();
BillFilterDecl receivableFeeFilterDecl();

// The routes of the payment and fee pages (editors, lists, filters).
void registerPaymentPages();
