#pragma once
// The receipt lists ("/client_receipt_list" 收款单, "/client_company_receipt_list" 公司收款单) and
// their filter page ("/client_receipt_filter"): bill list declarations with the bound salesman
// first, the date (本月), on the company list the company, and while browsing the state (未审核);
// a card per receipt with its customer, number, date and amount, 草稿 on drafts, 删除 for them.
#include "mixins/money_list_page_state.h"
#include "widgets/list/money_bill_list_page.h"

class ReceiptListPageState : public CompanyMoneyListPageState
{
    Q_OBJECT
public:
    explicit ReceiptListPageState(bool isCompany);

    // The bound salesman first; a failed read of the user record is passed on (the list stays
    // unloaded and says why). A customer of the route filters every request.
    QCoro::Task<void> extraInitState() override;
};

class ReceiptListPage : public MoneyBillListPage
{
    Q_OBJECT
public:
    explicit ReceiptListPage(bool isCompany, QWidget *parent = nullptr);
};

// "收款单过滤条件".
BillFilterDecl receiptFilterDecl();
