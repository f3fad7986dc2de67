#pragma once
// The order list ("/client_order_list", 订货单) and its filter page ("/client_order_filter"): a
// bill list declaration with the bound wholesale salesman first, the date and, browsing, the audit
// state; rows coloured by their state_code (草稿, 已作废, 已完成 in the legend), money only for
// those allowed to see it, the customer preset other pages open it with. The distribution bill
// opens it as its order picker.
#include "mixins/bill_list_page_state.h"
#include "widgets/list/list_page.h"

class OrderListPageState : public BillListPageState
{
    Q_OBJECT
public:
    OrderListPageState();

    QString detailPageName() const override { return QStringLiteral("client_order_detail"); }
    QString filterPageName() const override { return QStringLiteral("/client_order_filter"); }
    QString orderItemStoreKey() const override { return QStringLiteral("_order_list_order_type_"); }
    QStringList rowColorStates() const override;
    void commonInitState(const Row &args) override { m_args = args; }
    QCoro::Task<void> extraInitState() override;
    QCoro::Task<bool> beforeReload() override;
    QString loadErrorText() const override;

private:
    // The client user record, read before the first load: the bound salesman goes into the first
    // item. A failure is shown and leaves the list unloaded; the next reload (F5) reads it again.
    QCoro::Task<bool> readUser();

    Row m_args = Row::object();
    bool m_userRead = false;
    QString m_userError;
};

class OrderListPage : public ListPage
{
    Q_OBJECT
public:
    explicit OrderListPage(QWidget *parent = nullptr);
};

// 订货过滤条件: 单据编号, 客户, 创建开始日期, 创建截止日期.
BillFilterDecl orderFilterDecl();
