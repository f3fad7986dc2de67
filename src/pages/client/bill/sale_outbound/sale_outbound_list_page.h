#pragma once
// The sale outbound lists ("/client_sale_outbound_list", and "/client_company_sale_outbound_list"
// with the company methods and a company item): a bill list declaration with the bound salesman
// first, the date, (company,) audit and receipt items, the row-state colours, money only for those
// allowed to see it, the presets other pages open it with, and the shared filter page.
#include "mixins/bill_list_page_state.h"
#include "widgets/list/list_page.h"

class SaleOutboundListPageState : public BillListPageState
{
    Q_OBJECT
public:
    explicit SaleOutboundListPageState(bool isCompany = false);

    bool isCompany() const { return m_company; }
    QString detailPageName() const override { return QStringLiteral("client_") + appId() + QStringLiteral("_detail"); }
    QString filterPageName() const override { return QStringLiteral("/client_sale_outbound_filter"); }
    QStringList rowColorStates() const override;
    Row defaultDropDownHeaderItemsData() const override;
    void commonInitState(const Row &args) override { m_args = args; }
    QCoro::Task<void> extraInitState() override;

private:
    bool m_company;
    Row m_args = Row::object();
};

class SaleOutboundListPage : public ListPage
{
    Q_OBJECT
public:
    explicit SaleOutboundListPage(bool isCompany, QWidget *parent = nullptr);
};

// The filter page both lists open.
BillFilterDecl saleOutboundFilterDecl();
