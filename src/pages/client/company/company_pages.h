#pragma once
// The classic company pages: the list ("/client_company_list": search, cards or the reply's
// columns, swipe to the record or the telephone) and the record ("/client_company_detail": name,
// code, telephone and address; the code from the name while a new company is entered).
#include "mixins/detail_page_state_mixin.h"
#include "mixins/list_page_state_mixin.h"

namespace classic {

class CompanyListPageState : public ListPageStateMixin
{
    Q_OBJECT
public:
    QString appId() const override { return QStringLiteral("company"); }
    QString title() const override { return QStringLiteral("公司管理"); }
    QString selectTitle() const override { return QStringLiteral("选择公司"); }
    QString listApiUrl() const override { return QStringLiteral("company.list"); }
    QString detailPageName() const override { return QStringLiteral("client_company_detail"); }
    QString searchHint() const override { return QStringLiteral("公司名称、电话"); }
    QString draftLabel() const override { return QStringLiteral("未启用"); }
    Row defaultDropDownHeaderItemsData() const override { return Row::array(); }
    QString itemSubTitle(const Row &row) const override { return QStringLiteral("公司编号: ") + rowText(row, "code"); }
    QList<SlidableActionDesc> slidableActions(const Row &row) override;
};

class CompanyDetailPageState : public DetailPageStateMixin
{
    Q_OBJECT
public:
    using DetailPageStateMixin::DetailPageStateMixin;
    QString entityName() const override { return QStringLiteral("company"); }
    QString addTitle() const override { return QStringLiteral("新增公司"); }
    QString setTitle() const override { return QStringLiteral("编辑公司"); }
    QString viewTitle() const override { return QStringLiteral("公司详情"); }
    // The four fields only: the record's state is neither shown nor saved here.
    bool showStateWidget() const override { return false; }
    QList<NamedFieldConfig> fieldConfigList() const override;
    QStringList formFields() const override { return {"name", "code", "tel", "address"}; }
    std::optional<FormFieldModel> formFieldModelByField(const QString &field) override;
    QCoro::Task<void> afterReload(Row record) override;
    QCoro::Task<std::optional<Row>> getSavePostData() override;
    // Only the classic company list hears of changes.
    bool acceptsFromState(const Row &fromState) const override;
};

} // namespace classic

void registerClassicCompanyPages();
