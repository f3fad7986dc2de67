#pragma once
// The basic-data module's server-configured lists: customers ("/customer_list"), warehouses
// ("/warehouse_list") and companies ("/company_list"). They are the system's customer, warehouse
// and company pickers. Everything but the settings below comes from the account-set server: card
// template, sort entries, output items, filter items, the "操作" column, swipe actions, footers.
#include "utils/list/picker_search_hints.h"
#include "mixins/simple_list_page_state_mixin.h"

namespace basic {

class CustomerListPageState : public SimpleListPageStateMixin
{
public:
    QString appId() const override { return QStringLiteral("customer"); }
    QString title() const override { return QStringLiteral("客户"); }
    QString searchHint() const override { return PickerSearchHints::customerV2(); }
    QString listApiUrl() const override { return QStringLiteral("customer_v2.list"); }
    QString getUiApiUrl() const override { return uiApiUrlWithOutputs(true); }
    QString getOutputApiUrl() const override { return QStringLiteral("customer_v2.output"); }
    QString getFilterRefreshApiUrl() const override { return v2FilterApiUrl(); }
    // Rows and new customers open on the classic record page.
    QString detailPageName() const override { return QStringLiteral("client_customer_detail"); }
    bool autoReload() const override;
    RowOperation columnActionFn(const QString &id) override;
    QHash<QString, RowOperation> slidableActionOnPressedMap() override;
};

class WarehouseListPageState : public SimpleListPageStateMixin
{
public:
    QString appId() const override { return QStringLiteral("warehouse"); }
    QString title() const override { return QStringLiteral("仓库"); }
    QString searchHint() const override { return PickerSearchHints::codeAndName(); }
    QString listApiUrl() const override { return QStringLiteral("warehouse_v2.list"); }
    QString getUiApiUrl() const override { return uiApiUrlWithOutputs(true); }
    QString getOutputApiUrl() const override { return QStringLiteral("warehouse_v2.output"); }
    QString getFilterRefreshApiUrl() const override { return v2FilterApiUrl(); }
    bool autoReload() const override;
    RowOperation columnActionFn(const QString &id) override;
    QHash<QString, RowOperation> slidableActionOnPressedMap() override;
};

// Companies have no filter items (the search bar shows a reload arrow instead of the filter
// button) and no column actions; the first page loads without a permission check.
class CompanyListPageState : public SimpleListPageStateMixin
{
public:
    QString appId() const override { return QStringLiteral("company"); }
    QString title() const override { return QStringLiteral("公司"); }
    QString searchHint() const override { return PickerSearchHints::codeAndName(); }
    QString listApiUrl() const override { return QStringLiteral("company_v2.list"); }
    QString getUiApiUrl() const override { return uiApiUrlWithOutputs(true); }
    QString getOutputApiUrl() const override { return QStringLiteral("company_v2.output"); }
};

} // namespace basic

// The routes of the basic-data module's server-configured lists (the page is the generic view).
void registerBasicDataListPages();
