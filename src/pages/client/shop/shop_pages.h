#pragma once
// The shops of the account set: the list that is also the shop picker of bills, reports and
// record pages, with its region, operating-mode and state header items and its jumps to the
// shop's stock and to a new retail sale.
#include "utils/list/picker_search_hints.h"
#include "mixins/list_page_state_mixin.h"

class ShopListPageState : public ListPageStateMixin
{
    Q_OBJECT
public:
    using ListPageStateMixin::ListPageStateMixin;
    QString appId() const override { return QStringLiteral("shop"); }
    QString title() const override { return QStringLiteral("店铺管理"); }
    // A picker limited to the shops with a till says so: the others are not missing.
    QString selectTitle() const override
    {
        return rowBool(filter(), "pos") ? QStringLiteral("选择店铺（仅收银店铺）") : QStringLiteral("选择店铺");
    }
    QString searchHint() const override { return PickerSearchHints::shop(); }
    QString detailPageName() const override { return QStringLiteral("/client_shop_detail"); }
    QString draftLabel() const override { return QStringLiteral("未启用"); }
    bool itemShowsPicture() const override { return true; }
    Row defaultDropDownHeaderItemsData() const override;
    bool beforeLoadData() override;
    QString itemTitle(const Row &row) const override { return itemName(row); }
    QString itemSubTitle(const Row &row) const override;
    QList<SlidableActionDesc> startSlidableActions(const Row &row) override;
    QList<SlidableActionDesc> slidableActions(const Row &row) override;

    // The shown name: the abbreviation when the client configuration says so and there is one.
    static QString itemName(const Row &row);
    // The bill rights of the row jumps: "apps_user_perm_rule.get" {app_ids, rule_id "add"}. A
    // failure is not shown and leaves the map; the reply that comes last wins.
    QCoro::Task<void> resetAppAddPerms();
    const Row &appAddPerms() const { return m_appAddPerms; }

protected:
    // "managers" may come as a JSON text: decoded once per reply.
    void prepareRows(Rows &rows, int first, int last) override;

private:
    Row jumpArgs(const Row &row) const;
    Row m_appAddPerms = Row::object();
};

void registerShopPages();
