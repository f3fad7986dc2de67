#pragma once
// The suppliers: the list that is also the supplier picker of purchasing, payments and reports,
// with its group and state header items, the payable balance for users with the right and the
// jumps to new bills and the payable statement that the bill rights allow; and its filter page.
#include "utils/list/picker_search_hints.h"
#include "mixins/filter_page_state_mixin.h"
#include "mixins/list_page_state_mixin.h"

class SupplierListPageState : public ListPageStateMixin
{
    Q_OBJECT
public:
    using ListPageStateMixin::ListPageStateMixin;
    QString appId() const override { return QStringLiteral("supplier"); }
    QString title() const override { return QStringLiteral("供应商管理"); }
    QString selectTitle() const override { return QStringLiteral("选择供应商"); }
    QString searchHint() const override { return PickerSearchHints::supplier(); }
    QString filterPageName() const override { return QStringLiteral("/client_supplier_filter"); }
    QString detailPageName() const override { return QStringLiteral("/client_supplier_detail"); }
    QString draftLabel() const override { return QStringLiteral("未启用"); }
    bool itemShowsPicture() const override { return true; }
    void commonInitState(const Row &args) override;
    Row defaultDropDownHeaderItemsData() const override;
    bool beforeLoadData() override;
    QString itemTitle(const Row &row) const override { return rowText(row, "name"); }
    QString itemSubTitle(const Row &row) const override;
    QList<SlidableActionDesc> startSlidableActions(const Row &row) override;
    QList<SlidableActionDesc> slidableActions(const Row &row) override;

    // The payable balance is shown and asked for: "isadmin" or "show_payable_money".
    bool canShowPayableMoney() const;
    // "¥ " and the balance with two decimals (0.00 when absent).
    static QString payableText(const Row &row);
    // The bill and statement rights: "add" of the three bills and the statement, then "get" of the
    // statement over it. Not awaited; a failure keeps the map as far as it came.
    QCoro::Task<void> resetAppAddPerms();
    const Row &appAddPerms() const { return m_appAddPerms; }

protected:
    // "tags" may come as a JSON text: decoded once per reply.
    void prepareRows(Rows &rows, int first, int last) override;

private:
    SlidableActionDesc jump(const Row &row, const QString &label, const QString &route, const QColor &colour,
                            bool statement) const;
    Row m_appAddPerms = Row::object();
};

class SupplierFilterPageState : public FilterPageStateMixin
{
    Q_OBJECT
public:
    using FilterPageStateMixin::FilterPageStateMixin;
    QString title() const override { return QStringLiteral("供应商过滤条件"); }
    QStringList formFields() const override;
    QHash<QString, FilterFieldSettings> fieldSettings() const override;
};

void registerSupplierPages();
