#pragma once
// The staff of the account set (users who sign in to it, entity "user", app "staff"): the list that
// is also the staff picker, and its filter page.
#include "mixins/filter_page_state_mixin.h"
#include "mixins/list_page_state_mixin.h"

class StaffListPageState : public ListPageStateMixin
{
    Q_OBJECT
public:
    using ListPageStateMixin::ListPageStateMixin;
    QString appId() const override { return QStringLiteral("staff"); }
    QString listApiUrl() const override { return QStringLiteral("user.list"); }
    QString title() const override { return QStringLiteral("员工管理"); }
    QString selectTitle() const override { return QStringLiteral("选择员工"); }
    bool noColumns() const override { return true; }
    QString searchHint() const override { return QStringLiteral("员工编号、员工姓名、手机号码、邮箱"); }
    QString filterPageName() const override { return QStringLiteral("/client_staff_filter"); }
    QString detailPageName() const override { return QStringLiteral("/client_staff_detail"); }
    QString draftLabel() const override { return QStringLiteral("未启用"); }
    QString itemTitle(const Row &row) const override { return rowText(row, "name"); }
    QString itemSubTitle(const Row &row) const override;
    QList<ListCardTag> itemTrailingTags(const Row &row) const override;
    QList<SlidableActionDesc> slidableActions(const Row &row) override;

    // The card's lines of one row: "员工编号: ", the shops' names and the roles' names (or the
    // note that no role is set). The row's "shops" and "roles" must already be lists.
    static QString cardLines(const Row &row);

protected:
    // "shops" and "roles" may come as JSON texts: each reply is decoded once, here, so a card
    // never parses while it is painted.
    void prepareRows(Rows &rows, int first, int last) override;
};

class StaffFilterPageState : public FilterPageStateMixin
{
    Q_OBJECT
public:
    using FilterPageStateMixin::FilterPageStateMixin;
    QString title() const override { return QStringLiteral("员工过滤条件"); }
    QStringList formFields() const override;
    QHash<QString, FilterFieldSettings> fieldSettings() const override;
};

void registerStaffPages();
