#pragma once
// "/client_perm_role_list" (角色管理 / 选择角色): the account-set server's roles. A declaration over
// the list behaviour: "perm_role.list" with the paging keys only, no header items, a card of the
// role's name (with "未启用") and remark. As a picker a tap only chooses (one role with open type 1,
// several with 2) and the check button returns. The role editor reports each load and delete: a
// new or deleted role reloads the list, any other puts the reported role in place of its row.
#include "mixins/list_page_state_mixin.h"
#include "widgets/list/list_page.h"

class PermRoleListPageState : public ListPageStateMixin
{
    Q_OBJECT
public:
    QString appId() const override { return QStringLiteral("perm_role"); }
    ListBodyShape listBodyShape() const override { return ListBodyShape::Paging; }
    QString title() const override { return QStringLiteral("角色管理"); }
    QString selectTitle() const override { return QStringLiteral("选择角色"); }
    bool noColumns() const override { return true; }
    bool canShowTable() const override { return false; }
    QString searchHint() const override { return QStringLiteral("角色名称"); }
    QString detailPageName() const override { return QStringLiteral("/client_perm_role_detail"); }
    Row defaultDropDownHeaderItemsData() const override { return Row::array(); }
    std::optional<int> fixedSelectType() const override { return 2; }
    bool replacesRowOnDetailBack() const override { return true; }
    bool requeriesOnDetailBackOption() const override { return false; }
    QString draftLabel() const override { return QStringLiteral("未启用"); }

    // The request filter is the route's filter with the search text; pickers add nothing.
    Row getRequestFilter() const override;
    bool itemIsDraft(const Row &row) const override;
    QString itemSubTitle(const Row &row) const override { return rowText(row, "remark"); }
};

class PermRoleListPage : public ListPage
{
    Q_OBJECT
public:
    explicit PermRoleListPage(QWidget *parent = nullptr);
};
