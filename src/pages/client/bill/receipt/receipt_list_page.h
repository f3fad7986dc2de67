#pragma once
// The receipt lists ("/client_receipt_list" 收款单, "/client_company_receipt_list" 公司收款单) and
// their filter page ("/client_receipt_filter"): bill list declarations with the bound salesman
// first, the date (本月), on the company list the company, and while browsing the state (未审核);
// a card per receipt with its customer, number, date and amount, 草稿 on drafts, 删除 for them.
#include "mixins/bill_list_page_state.h"
#include "widgets/list/list_page.h"

class ReceiptListPageState : public BillListPageState
{
    Q_OBJECT
public:
    explicit ReceiptListPageState(bool isCompany);

    bool isCompany() const { return m_isCompany; }
    QString detailPageName() const override;
    Row defaultDropDownHeaderItemsData() const override;
    QString draftLabel() const override { return QStringLiteral("草稿"); }
    QString itemSubTitle(const Row &row) const override;
    // The card body's parts: the number, the date ("yyyy-MM-dd"), and "¥" with the amount in two
    // decimals (empty without the right to see money).
    static QString itemCode(const Row &row);
    static QString itemDate(const Row &row);
    QString itemAmount(const Row &row) const;
    bool canShowMoney() const override;
    QCoro::Task<void> extraInitState() override;

private:
    bool m_isCompany;
};

class ReceiptListPage : public ListPage
{
    Q_OBJECT
public:
    explicit ReceiptListPage(bool isCompany, QWidget *parent = nullptr);

protected:
    // The card body: number and date one above the other at the left in small text, the amount in
    // orange at the right.
    QWidget *itemSubTitleBuilder(int index) override;
};

// "收款单过滤条件".
BillFilterDecl receiptFilterDecl();
