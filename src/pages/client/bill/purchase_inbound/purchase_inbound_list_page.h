#pragma once
// The purchase receipt list ("/client_purchase_inbound_list") and its filter page: a bill list
// declaration with the supplier picker, the date and, browsing, the audit state; rows coloured by
// their state_code, 还有未付款 on audited receipts not paid in full, and the supplier preset other
// pages open it with.
#include "mixins/bill_list_page_state.h"
#include "widgets/list/list_page.h"

class PurchaseInboundListPageState : public BillListPageState
{
    Q_OBJECT
public:
    PurchaseInboundListPageState();

    QString detailPageName() const override { return QStringLiteral("client_purchase_inbound_detail"); }
    QString orderItemStoreKey() const override { return QStringLiteral("_purchase_inbound_list_order_type_"); }
    QString draftLabel() const override { return QStringLiteral("未审核"); }
    QStringList rowColorStates() const override { return {QStringLiteral("draft")}; }
    void commonInitState(const Row &args) override { m_args = args; }
    QCoro::Task<void> extraInitState() override;

private:
    Row m_args = Row::object();
};

class PurchaseInboundListPage : public ListPage
{
    Q_OBJECT
public:
    explicit PurchaseInboundListPage(QWidget *parent = nullptr);
};

BillFilterDecl purchaseInboundFilterDecl();

// The purchase return list ("/client_purchase_outbound_return_list"): the return state (草稿 at
// start) and the date in every mode, no supplier item (only the route's or the filter page's), no
// columns asked, draft colours by state, 还有未退款 on completed returns not paid back in full.
class PurchaseOutboundReturnListPageState : public BillListPageState
{
    Q_OBJECT
public:
    PurchaseOutboundReturnListPageState();

    QString detailPageName() const override { return QStringLiteral("client_purchase_outbound_return_detail"); }
    QString orderItemStoreKey() const override { return QStringLiteral("_purchase_outbound_return_list_order_type_"); }
    QString draftLabel() const override { return QStringLiteral("草稿"); }
    bool noColumns() const override { return true; }
    std::optional<int> dateTypeItemIndex() const override { return 1; }
    Row defaultDropDownHeaderItemsData() const override;
    void commonInitState(const Row &args) override { m_args = args; }
    QCoro::Task<void> extraInitState() override;

private:
    Row m_args = Row::object();
};

class PurchaseOutboundReturnListPage : public ListPage
{
    Q_OBJECT
public:
    explicit PurchaseOutboundReturnListPage(QWidget *parent = nullptr);
};

BillFilterDecl purchaseOutboundReturnFilterDecl();
