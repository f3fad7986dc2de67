#pragma once
// The record of one member of staff (a user of the account set, entity "user", app "staff"), in
// five groups: contacts; salesman, roles, shops, post and superior; the administrator and manual
// goods-query switches with the interface choices and the allowed interfaces; the defaults of new
// bills; the remark. Loading the signed-in user's own record refreshes the process-wide copy.
#include "mixins/detail_page_state_mixin.h"

class StaffDetailPageState : public DetailPageStateMixin
{
    Q_OBJECT
public:
    using DetailPageStateMixin::DetailPageStateMixin;
    QString entityName() const override { return QStringLiteral("user"); }
    QString permAppId() const override { return QStringLiteral("app_staff"); }
    QString addTitle() const override { return QStringLiteral("新增员工"); }
    QString setTitle() const override { return QStringLiteral("编辑员工"); }
    QString viewTitle() const override { return QStringLiteral("员工详情"); }
    QList<NamedFieldConfig> fieldConfigList() const override;
    QList<QStringList> fromGroupFieldsList() const override;
    bool acceptsFromState(const Row &fromState) const override;
    std::optional<FormFieldModel> formFieldModelByField(const QString &field) override;
    QCoro::Task<void> afterReload(Row record) override;
    QCoro::Task<void> beforeDoAdd() override;
    QCoro::Task<bool> beforeSave() override;
    QCoro::Task<std::optional<Row>> getSavePostData() override;

    // The three group-3 controls without text: the switches and the allowed-interface list.
    static const QStringList &ownControls();

    // A switch of the record ("isadmin", "bill_goods_manual_load"); changed only while editing.
    bool switchValue(const QString &key) const;
    void setSwitch(const QString &key, bool on);

    // The interface-kind choices: the binding's "mobile_ui_list", else {"corvane", "默认开单界面"}.
    // A stored id that is none of them stands as its own entry, so what is shown is what is saved.
    Row mobileUiChoices() const;
    // The custom-interface choices: the named entries of a keyed "custom_mobile_ui", else
    // {"default", "默认界面"}; and the id shown.
    Row customUiChoices() const;
    QString customUiShown() const;
    // The interfaces the user may be allowed: one {id, name} per entry of a keyed
    // "custom_mobile_ui"; none when the binding holds one interface description.
    Row allMobileUiItems() const;
    // The allowed-interface ids and the names the face shows, joined with ",".
    const QStringList &allowedUi() const { return m_allowedUi; }
    QString allowedUiNames() const;
    void toggleAllowedUi(const QString &id);

    QCoro::Task<void> selectPosition();
    QCoro::Task<void> selectAddBillPage();

    // The allowed-interface list as a load reads it from "mobile_ui_list": a JSON text of ids or of
    // {id, name} maps (kept as their ids); anything else gives an empty list.
    static QStringList parseAllowedUi(const Row &value);

private:
    Row customMobileUi() const;
    QStringList m_allowedUi;
};

void registerStaffDetailPage();
