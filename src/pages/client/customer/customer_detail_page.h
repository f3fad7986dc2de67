#pragma once
// The classic customer record page ("/client_customer_detail"): the page declares its form (the
// avatar beside name and code, seven rows of paired fields, pickers, choice sheets and the
// address), fills a new customer with the house defaults, checks region and salesman before a
// save, and, while a saved customer is viewed, offers the jump bar: the customer's reports, new
// bills and statement by the user's rights, and the binding QR code.
#include "mixins/detail_page_state_mixin.h"
#include "pages/client/party/address_block.h"
#include "widgets/detail/detail_page.h"

namespace classic {

class CustomerDetailPageState : public DetailPageStateMixin
{
    Q_OBJECT
public:
    explicit CustomerDetailPageState(QObject *parent = nullptr);

    QString entityName() const override { return QStringLiteral("customer"); }
    QString addTitle() const override { return QStringLiteral("新增客户"); }
    QString setTitle() const override { return QStringLiteral("编辑客户"); }
    QString viewTitle() const override { return QStringLiteral("客户详情"); }
    QList<NamedFieldConfig> fieldConfigList() const override;
    QStringList formFields() const override;
    std::optional<FormFieldModel> formFieldModelByField(const QString &field) override;

    QCoro::Task<void> extraInitState() override;
    QCoro::Task<void> afterReload(Row record) override;
    QCoro::Task<void> beforeDoAdd() override;
    QCoro::Task<bool> beforeSave() override;
    QCoro::Task<std::optional<Row>> getSavePostData() override;

    // The composite rows and the fields each holds, left to right.
    static const QList<std::pair<QString, QStringList>> &compositeRows();
    // The fields of a composite row that the user's rights let stand.
    QStringList rowFields(const QString &rowKey) const;

    bool canShowCredit() const;
    bool canEditCredit() const;
    bool canShowReceivableMoney() const;

    // The name field's change: the code from the name while a new customer is entered (unless
    // codes are made by the server), and the short name while it is empty or still the text the
    // name put there.
    void nameChanged(const QString &name);
    QCoro::Task<void> tapProvinceCityDistrict();
    QCoro::Task<void> tapChoice(QString field);
    QCoro::Task<void> tapTags();

    // ---- the jump bar ----
    QCoro::Task<void> resetAppAddPerms();
    const Row &appAddPerms() const { return m_appAddPerms; }
    // The abbreviation when the configuration says so and there is one, else the name.
    QString itemName() const;
    struct Jump {
        QString key;
        QString label;
    };
    // Nothing for a customer not yet saved or while editing; else the three reports, the QR code
    // and the bill and statement jumps the rights allow ("qrcode" is the icon).
    QList<Jump> jumpBar() const;
    void runJump(const QString &key);
    QString bindQrText() const;

    const AddressBlock &address() const { return *m_address; }
    bool autoCreateCode() const { return m_autoCreateCode; }

private:
    static bool optionOn(const Row &value);
    QCoro::Task<bool> optionRequired(QString id);

    AddressBlock *m_address;
    bool m_autoCreateCode = false;
    Row m_appAddPerms = Row::object();
    QString m_loadedAvatarUrl;
};

class CustomerDetailPage : public DetailPage
{
    Q_OBJECT
public:
    explicit CustomerDetailPage(QWidget *parent = nullptr);
    CustomerDetailPageState *customerState() const;
    // The jump bar's buttons by key ("rpt_order", "qrcode", "receivable_check" ...).
    QAbstractButton *jumpButton(const QString &key) const;

protected:
    WidgetsByType extraWidgets() override;

private:
    void rebuildJumpBar();
    QWidget *m_jumpBar = nullptr;
    QHash<QString, QAbstractButton *> m_jumpButtons;
};

} // namespace classic

void registerClassicCustomerPages();
