#pragma once
// "/saas_customer" (企业信息): the tenant company that owns the account set in use. An
// administrator of the binding in use edits its name, contacts, address, profile and logo.
#include "mixins/load_state.h"
#include "models/account_bind_info.h"
#include "models/saas_customer.h"
#include "pages/account_bind/tenant_record_editor.h"
#include "utils/form/form_field_model.h"
#include "widgets/page.h"

#include <QHash>
#include <QPointer>

class FormView;
class PullRefreshList;
namespace TenantRecordView {
class Actions;
}

class SaasCustomerController : public QObject
{
    Q_OBJECT
public:
    struct Field {
        QString key;
        QString label;
        bool readOnlyMark = false;
    };
    // The fields in display order.
    static const QList<Field> &fieldTable();

    explicit SaasCustomerController(Page *page);

    // The binding in use and "saas_customer.get" {id: the route argument id, else the binding's
    // customer_id}; the fields filled. A failure keeps the texts; raised with `throwError`.
    QCoro::Task<void> reload(bool throwError = false);
    // The same with its awaits through `life` and its requests carrying that life's token: the read
    // of the page's wait is cut at its stop.
    QCoro::Task<void> reload(bool throwError, PageLife life);
    // The reload under the page's wait saying "正在读取客户信息…" (a read of the page, cut at its stop); a
    // record never shown says in place what was not read.
    QCoro::Task<void> readUnderItsWait();
    QCoro::Task<void> onReady();
    FormFieldModels formFields();
    // Only while editing: the region picker at the stored location code, or "110000".
    void tapProvinceCityDistrict();
    void setFieldValue(const QString &text);
    void setEditable();
    QCoro::Task<void> cancel();
    // Validates, uploads a logo picked during this edit and posts "saas_customer.set".
    QCoro::Task<void> save();
    QCoro::Task<bool> onWillPop() { return m_editor->onWillPop(); }

    const SaasCustomer &customer() const { return m_customer; }
    // Whether the company was read; until then nothing of it can be edited or saved.
    bool loaded() const { return m_load.loaded(); }
    // Why the company could not be read (empty once it was).
    const QString &loadFailure() const { return m_load.failure(); }
    const AccountBindInfo &binding() const { return m_binding; }
    TenantRecordEditor *editor() const { return m_editor; }
    TextEditingController *field(const QString &key) const { return m_fields.value(key); }
    QString province, city, district, locationCode;
    std::function<bool()> validate;

Q_SIGNALS:
    void changed();
    void refreshFinished(bool success);

private:
    Page *m_page;
    SaasCustomer m_customer;
    AccountBindInfo m_binding;
    TenantRecordEditor *m_editor;
    QHash<QString, TextEditingController *> m_fields;
    LoadState m_load;
    // What the controller and its editor await ends with the page, or with the controller.
    const OwnLife life;
};

class SaasCustomerPage : public Page
{
    Q_OBJECT
public:
    static constexpr const char *emptyPicture = "assets/empty.png";

    explicit SaasCustomerPage(QWidget *parent = nullptr);
    void onReady() override;
    QCoro::Task<bool> onWillPop() override { return m_controller->onWillPop(); }
    QString unsavedWork() const override { return m_controller->editor()->unsavedWorkText(title()); }

    SaasCustomerController *controller() const { return m_controller; }
    TenantRecordView::Actions *actions() const { return m_actions; }
    FormView *form() const { return m_form; }
    PullRefreshList *list() const { return m_list; }
    // The logo block (nullptr until a company with an id is loaded).
    QWidget *logo() const { return m_logo; }

private:
    void rebuild();
    void tapLogo();

    SaasCustomerController *m_controller;
    TenantRecordView::Actions *m_actions;
    PullRefreshList *m_list;
    QPointer<QWidget> m_logo;
    FormView *m_form = nullptr;
};
