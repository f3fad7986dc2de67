#pragma once
// The shop clerks (店铺营业员, entity "salesman"): the list that is also the clerk picker of the
// shop bills, its filter page and the record page in three cards.
#include "mixins/detail_page_state_mixin.h"
#include "mixins/filter_page_state_mixin.h"
#include "mixins/list_page_state_mixin.h"

class SalesmanListPageState : public ListPageStateMixin
{
    Q_OBJECT
public:
    using ListPageStateMixin::ListPageStateMixin;
    QString appId() const override { return QStringLiteral("salesman"); }
    QString title() const override { return QStringLiteral("店铺营业员"); }
    QString selectTitle() const override { return QStringLiteral("选择店铺营业员"); }
    QString searchHint() const override { return QStringLiteral("导购编号、导购姓名、手机号码"); }
    QString filterPageName() const override { return QStringLiteral("/client_salesman_filter"); }
    QString detailPageName() const override { return QStringLiteral("/client_salesman_detail"); }
    QString draftLabel() const override { return QStringLiteral("未启用"); }
    QString itemTitle(const Row &row) const override;
    QString itemSubTitle(const Row &row) const override;
    QList<SlidableActionDesc> slidableActions(const Row &row) override;
};

class SalesmanFilterPageState : public FilterPageStateMixin
{
    Q_OBJECT
public:
    using FilterPageStateMixin::FilterPageStateMixin;
    QString title() const override { return QStringLiteral("店铺营业员过滤条件"); }
    QStringList formFields() const override;
    QHash<QString, FilterFieldSettings> fieldSettings() const override;
};

class SalesmanDetailPageState : public DetailPageStateMixin
{
    Q_OBJECT
public:
    using DetailPageStateMixin::DetailPageStateMixin;
    QString entityName() const override { return QStringLiteral("salesman"); }
    QString addTitle() const override { return QStringLiteral("新增店铺营业员"); }
    QString setTitle() const override { return QStringLiteral("编辑店铺营业员"); }
    QString viewTitle() const override { return QStringLiteral("店铺营业员详情"); }
    QList<NamedFieldConfig> fieldConfigList() const override;
    QList<QStringList> fromGroupFieldsList() const override;
    bool acceptsFromState(const Row &fromState) const override;
    std::optional<FormFieldModel> formFieldModelByField(const QString &field) override;
    QCoro::Task<void> afterReload(Row record) override;
    QCoro::Task<bool> beforeSave() override;
    QCoro::Task<std::optional<Row>> getSavePostData() override;

    // The sex sheet: "男", "女", "未知", the record's current value ticked.
    QCoro::Task<void> selectSex();
};

void registerSalesmanPages();
