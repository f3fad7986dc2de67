#pragma once
// The warehouse transfer lists ("/client_warehouse_moveout_list", "/client_warehouse_movein_list")
// and their filter pages: bill list declarations with the bound salesman first, the date and the
// state (the move-out's only while browsing, as 已审核/未审核; the move-in's always, as
// 已保存/草稿), the row-state colours, and one filter page shape for both. The move-out list is
// also the move-in editor's picker of the move-out it is taken from.
#include "mixins/bill_list_page_state.h"
#include "widgets/list/list_page.h"

class WarehouseMoveListPageState : public BillListPageState
{
    Q_OBJECT
public:
    explicit WarehouseMoveListPageState(bool moveIn);

    bool isMoveIn() const { return m_moveIn; }
    QString detailPageName() const override { return QStringLiteral("client_") + appId() + QStringLiteral("_detail"); }
    QStringList rowColorStates() const override;
    Row defaultDropDownHeaderItemsData() const override;
    QCoro::Task<void> extraInitState() override;
    // The move-in's picker lists only the audited move-outs between its two warehouses, and says so.
    QString emptyText() const override;

private:
    bool m_moveIn;
};

class WarehouseMoveListPage : public ListPage
{
    Q_OBJECT
public:
    explicit WarehouseMoveListPage(bool moveIn, QWidget *parent = nullptr);
};

// "仓库调出过滤条件" / "仓库调入过滤条件".
BillFilterDecl warehouseMoveFilterDecl(bool moveIn);
