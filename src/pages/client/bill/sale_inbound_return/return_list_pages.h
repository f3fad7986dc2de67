#pragma once
// The customer-return lists and their filter pages:
// - "/client_customer_return_notice_list" (退货通知单): bound salesman, date and the state
//   (草稿 at start, 已退货) in every mode; drafts coloured;
// - "/client_sale_inbound_return_list" and "/client_company_sale_inbound_return_list"
//   (销售退货单 / 公司退货单): bound salesman, date, (company,) and while browsing the audit state;
//   the row-state colours, 还有未退款 on audited returns not paid back in full, money only for
//   those allowed to see it, the customer or warehouse the opening page filters by.
// A user record that cannot be read is shown; the presets still apply and the list still loads.
#include "mixins/bill_list_page_state.h"
#include "widgets/list/list_page.h"

class ReturnListPageState : public BillListPageState
{
    Q_OBJECT
public:
    ReturnListPageState(BillListDecl decl, bool presetsParties);

    void commonInitState(const Row &args) override { m_args = args; }
    QCoro::Task<void> extraInitState() override;

protected:
    Row m_args = Row::object();

private:
    bool m_presetsParties;
};

class CustomerReturnNoticeListPageState : public ReturnListPageState
{
    Q_OBJECT
public:
    CustomerReturnNoticeListPageState();

    QString detailPageName() const override { return QStringLiteral("client_customer_return_notice_detail"); }
    QString filterPageName() const override { return QStringLiteral("/client_customer_return_notice_filter"); }
    QString orderItemStoreKey() const override { return QStringLiteral("_customer_return_notice_list_order_type_"); }
    QString draftLabel() const override { return QStringLiteral("草稿"); }
    QStringList rowColorStates() const override { return {QStringLiteral("draft")}; }
    Row defaultDropDownHeaderItemsData() const override;
};

class SaleInboundReturnListPageState : public ReturnListPageState
{
    Q_OBJECT
public:
    explicit SaleInboundReturnListPageState(bool isCompany = false);

    bool isCompany() const { return m_company; }
    QString detailPageName() const override { return QStringLiteral("client_") + appId() + QStringLiteral("_detail"); }
    QString filterPageName() const override { return QStringLiteral("/client_sale_inbound_return_filter"); }
    QString orderItemStoreKey() const override { return QLatin1Char('_') + appId() + QStringLiteral("_list_order_type_"); }
    QStringList rowColorStates() const override;
    Row defaultDropDownHeaderItemsData() const override;

private:
    bool m_company;
};

class Page;
Page *createCustomerReturnNoticeListPage();
Page *createSaleInboundReturnListPage(bool isCompany);

BillFilterDecl customerReturnNoticeFilterDecl();
BillFilterDecl saleInboundReturnFilterDecl();
