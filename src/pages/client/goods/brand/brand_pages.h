/*
 * Gives the shared list and record page states their brand-specific answers. The list state
 * consists of short fixed answers alone, while the record state also takes over loading, adding
 * and saving. The two meet when a record is opened from a list, since the record state accepts
 * nothing but a brand list as its origin.
 */
#pragma once
// The goods brands: the list (also the brand picker of goods, picture and report pages) and the
// record page with its logo.
#include "mixins/detail_page_state_mixin.h"
#include "mixins/list_page_state_mixin.h"

class BrandListPageState : public ListPageStateMixin
{
    Q_OBJECT
public:
    using ListPageStateMixin::ListPageStateMixin;

    QString appId() const override { return QStringLiteral("brand"); }
    QString title() const override { return QStringLiteral("品牌管理"); }
    QString selectTitle() const override { return QStringLiteral("选择品牌"); }
    bool noColumns() const override { return true; }
    QString searchHint() const override { return QStringLiteral("品牌名称"); }
    QString draftLabel() const override { return QStringLiteral("未启用"); }
    bool itemShowsPicture() const override { return true; }
    QString itemSubTitle(const Row &row) const override { return rowText(row, "remark"); }
};

class BrandDetailPageState : public DetailPageStateMixin
{
    Q_OBJECT
public:
    using DetailPageStateMixin::DetailPageStateMixin;

    QString entityName() const override { return QStringLiteral("brand"); }
    QString addTitle() const override { return QStringLiteral("新增品牌"); }
    QString setTitle() const override { return QStringLiteral("编辑品牌"); }
    QString viewTitle() const override { return QStringLiteral("品牌详情"); }
    QList<NamedFieldConfig> fieldConfigList() const override;
    // Sets the order in the form. The logo is listed here without a field config, so
    // formFieldModelByField makes its model by hand.
    QStringList formFields() const override;
    bool acceptsFromState(const Row &fromState) const override;

    std::optional<FormFieldModel> formFieldModelByField(const QString &field) override;
    QCoro::Task<void> afterReload(Row record) override;
    QCoro::Task<void> beforeDoAdd() override;
    // None when the logo step fails; there is then no body to send.
    QCoro::Task<std::optional<Row>> getSavePostData() override;
};

void registerBrandPages();
