#pragma once
// The record of one supplier: picture with name and code (made from the name while adding unless
// the account set makes codes itself), purchase discount, payable debt for users with the right,
// group, contacts, area, bank details; for a saved supplier the binding QR code, the payable
// statement and new purchase bills that the rights allow.
#include "pages/client/party/party_record_state.h"

class SupplierDetailPageState : public PartyRecordState
{
    Q_OBJECT
public:
    explicit SupplierDetailPageState(QObject *parent = nullptr);
    QString entityName() const override { return QStringLiteral("supplier"); }
    QString addTitle() const override { return QStringLiteral("新增供应商"); }
    QString setTitle() const override { return QStringLiteral("编辑供应商"); }
    QString viewTitle() const override { return QStringLiteral("供应商详情"); }
    QString avatarUploadName() const override { return QStringLiteral("供应商头像"); }
    QList<NamedFieldConfig> fieldConfigList() const override;
    QStringList formFields() const override;
    bool acceptsFromState(const Row &fromState) const override;
    QCoro::Task<void> extraInitState() override;
    std::optional<FormFieldModel> formFieldModelByField(const QString &field) override;
    QCoro::Task<void> afterReload(Row record) override;
    QCoro::Task<void> beforeDoAdd() override;
    QCoro::Task<std::optional<Row>> getSavePostData() override;

    bool canShowPayableMoney() const;
    void nameEdited(const QString &text) override;
    QString qrText() const;
    // The jumps of the bar under a shown supplier, as the rights and the interface kind allow:
    // {objectName, caption, route, args}.
    QList<std::tuple<QString, QString, QString, Row>> jumps() const;
    QCoro::Task<void> resetAppAddPerms();
    bool autoCode() const { return m_autoCode; }

private:
    bool m_autoCode = false;
};

void registerSupplierDetailPage();
