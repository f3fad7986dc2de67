#pragma once
// The purchase order list ("/client_purchase_list", 采购单) and its filter page
// ("/client_purchase_filter"): a bill list declaration with the supplier first, the date second
// and, browsing, the audit state; rows coloured by their state_code (草稿, 已作废, 已完成 in the
// legend), money only for those allowed to see it. The purchase receipt opens it as its order
// picker.
#include "mixins/bill_list_page_state.h"
#include "widgets/list/list_page.h"

class PurchaseListPageState : public BillListPageState
{
    Q_OBJECT
public:
    PurchaseListPageState();

    QString detailPageName() const override { return QStringLiteral("client_purchase_detail"); }
    // Shared with the purchase module's order list.
    // Its own key: "_purchase_list_order_type_" holds the order type the purchase module's list
    // writes at every load, which would wipe this choice.
    QString orderItemStoreKey() const override { return QStringLiteral("_purchase_list_orderitem_"); }
    QStringList rowColorStates() const override;
    bool canShowMoney() const override;
};

class PurchaseListPage : public ListPage
{
    Q_OBJECT
public:
    explicit PurchaseListPage(QWidget *parent = nullptr);
};

// 采购过滤条件: 单据编号 and the four dates.
BillFilterDecl purchaseFilterDecl();
