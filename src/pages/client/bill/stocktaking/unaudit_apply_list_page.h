#pragma once
// The un-audit request list ("/client_unaudit_apply_list": bill kind picker item, date, 未处理 /
// 已处理), its two-field filter page, and the bill type picker ("/client_unaudit_bill_type_list")
// that the list and the request editor open: list declarations over the bill-list pieces.
#include "mixins/bill_list_page_state.h"
#include "widgets/list/list_page.h"

class UnauditApplyListPageState : public BillListPageState
{
    Q_OBJECT
public:
    explicit UnauditApplyListPageState(QObject *parent = nullptr);

    Row defaultDropDownHeaderItemsData() const override;
    QString draftLabel() const override { return QStringLiteral("未处理"); }
    QString itemTitle(const Row &row) const override;
};

BillFilterDecl unauditApplyFilterDecl();

// The bill kinds a request may name. It has no record page: a card offers no 详情 and a tap
// while browsing opens nothing.
class UnauditBillTypeListPageState : public ListPageStateMixin
{
    Q_OBJECT
public:
    using ListPageStateMixin::ListPageStateMixin;

    QString appId() const override { return QStringLiteral("unaudit_bill_type"); }
    QString title() const override { return QStringLiteral("反审核单据类型"); }
    QString selectTitle() const override { return QStringLiteral("选择单据类型"); }
    QString searchHint() const override { return QStringLiteral("单据类型名称"); }
    bool hasPermApp() const override { return false; }
    bool noColumns() const override { return true; }
    QString draftLabel() const override { return QStringLiteral("未启用"); }
    bool hasRecordPage() const override { return false; }
};

class Page;
Page *createUnauditApplyListPage();
Page *createUnauditBillTypeListPage();
