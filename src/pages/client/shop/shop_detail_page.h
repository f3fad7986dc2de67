#pragma once
// The record of one shop: picture, name and code (made from the name while adding), short name,
// operating mode, region, contacts, area, address; managers and clerks are set elsewhere and go
// back as they came. From a saved shop it jumps to the shop's stock, to a new retail sale, and
// shows the shop's binding QR code.
#include "pages/client/party/party_record_state.h"

class ShopDetailPageState : public PartyRecordState
{
    Q_OBJECT
public:
    explicit ShopDetailPageState(QObject *parent = nullptr);
    QString entityName() const override { return QStringLiteral("shop"); }
    QString addTitle() const override { return QStringLiteral("新增店铺"); }
    QString setTitle() const override { return QStringLiteral("编辑店铺"); }
    QString viewTitle() const override { return QStringLiteral("店铺详情"); }
    QString avatarUploadName() const override { return QStringLiteral("店铺头像"); }
    QList<NamedFieldConfig> fieldConfigList() const override;
    QStringList formFields() const override;
    bool acceptsFromState(const Row &fromState) const override;
    std::optional<FormFieldModel> formFieldModelByField(const QString &field) override;
    QCoro::Task<void> afterReload(Row record) override;
    QCoro::Task<void> beforeDoAdd() override;
    QCoro::Task<bool> beforeSave() override;
    QCoro::Task<std::optional<Row>> getSavePostData() override;

    // Typing the name while adding: the code from its pinyin initials, the short name from it.
    void nameEdited(const QString &text) override;
    QCoro::Task<void> selectOpnMode();
    // The binding QR text of the shown shop.
    QString qrText() const;
    // The arguments of the stock and retail jumps.
    Row jumpArgs() const;
    // The bottom bar's "零售": the rule lookup allows it and the interface kind is not 1.
    bool offersRetail() const;
    QCoro::Task<void> resetAppAddPerms();
    // One staff member as both manager and clerk (the save is refused).
    static bool managersMeetClerks(const QStringList &managers, const QStringList &clerks);
};

void registerShopDetailPage();
