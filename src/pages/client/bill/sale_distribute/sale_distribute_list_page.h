#pragma once
// The distribution lists ("/client_sale_distribute_list", and "/client_company_sale_distribute_list"
// with the company methods and a company item): a bill list declaration with the bound salesman
// first, the date second, (company,) the audit state while browsing, 还有未收款 on audited bills
// with money still owed, the seven row states, and one filter page for both. The outbound editor
// opens it as its distribution picker.
#include "mixins/bill_list_page_state.h"
#include "widgets/list/list_page.h"

class SaleDistributeListPageState : public BillListPageState
{
    Q_OBJECT
public:
    explicit SaleDistributeListPageState(bool isCompany = false);

    bool isCompany() const { return m_company; }
    QString detailPageName() const override { return QStringLiteral("/client_") + appId() + QStringLiteral("_detail"); }
    QString filterPageName() const override { return QStringLiteral("/client_sale_distribute_filter"); }
    QStringList rowColorStates() const override;
    Row defaultDropDownHeaderItemsData() const override;
    QCoro::Task<void> extraInitState() override;
private:
    bool m_company;
};

class SaleDistributeListPage : public ListPage
{
    Q_OBJECT
public:
    explicit SaleDistributeListPage(bool isCompany, QWidget *parent = nullptr);
};

// The filter page both lists open: ten fields.
BillFilterDecl saleDistributeFilterDecl();
