#pragma once
// The basic-data module's server-configured record pages: customers ("/customer_detail"),
// warehouses ("/warehouse_detail") and companies ("/company_detail"). The server's field
// configuration names the fields; customers and warehouses add the address picked by province,
// city and district, the company picked from the company list, and the code made from the name
// while a new record is entered.
#include "mixins/simple_detail_page_state_mixin.h"
#include "pages/client/party/address_block.h"

namespace basic {

// What customers and warehouses add to the server-configured record page.
class PartyDetailPageState : public SimpleDetailPageStateMixin
{
    Q_OBJECT
public:
    explicit PartyDetailPageState(QObject *parent = nullptr);

    QString getDetailUiApiUrl() const override { return entityName() + QStringLiteral("_detail_ui_v2.get"); }
    QCoro::Task<void> afterReloadCustomExtra(Row record) override;
    std::optional<FormFieldModel> formFieldModelByField(const QString &field) override;
    Row getSaveFieldNewValue(const QString &field) override;
    QCoro::Task<void> beforeDoAdd() override;

    // The address field's tap: the picker, at the area code or "110000".
    QCoro::Task<void> tapProvinceCityDistrict();
    const AddressBlock &address() const { return *m_address; }

private:
    FormSuffix companyClearSuffix();
    AddressBlock *m_address;
};

class CustomerDetailPageState : public PartyDetailPageState
{
    Q_OBJECT
public:
    using PartyDetailPageState::PartyDetailPageState;
    QString entityName() const override { return QStringLiteral("customer"); }
    QString title() const override { return QStringLiteral("客户"); }
};

class WarehouseDetailPageState : public PartyDetailPageState
{
    Q_OBJECT
public:
    using PartyDetailPageState::PartyDetailPageState;
    QString entityName() const override { return QStringLiteral("warehouse"); }
    QString title() const override { return QStringLiteral("仓库"); }
};

class CompanyDetailPageState : public SimpleDetailPageStateMixin
{
    Q_OBJECT
public:
    using SimpleDetailPageStateMixin::SimpleDetailPageStateMixin;
    QString entityName() const override { return QStringLiteral("company"); }
    QString title() const override { return QStringLiteral("公司"); }
    QString getDetailUiApiUrl() const override { return QStringLiteral("company_detail_ui_v2.get"); }
};

} // namespace basic

void registerBasicDataDetailPages();
