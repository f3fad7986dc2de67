#pragma once
// "/account_bind_detail" (账套详情): one binding of the tenant user: the account set's picture,
// name, validity, state and the user's role over a read-only form of the binding. For an
// administrator of the account set it edits the name, the binding password and the picture,
// and shows the QR code others apply for a binding with.
#include "mixins/load_state.h"
#include "models/account_bind_info.h"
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

class AccountBindDetailController : public QObject
{
    Q_OBJECT
public:
    // The fields in display order with their labels.
    static const QList<std::pair<QString, QString>> &fieldTable();

    explicit AccountBindDetailController(Page *page);

    // "account_bind.get" {id: the route argument accountBindId}: the binding, its picture and
    // the field texts. A failure keeps the texts; raised with `throwError`, else shown.
    QCoro::Task<void> reload(bool throwError = false);
    // The same with its awaits through `life` and its requests carrying that life's token: the read
    // of the page's wait is cut at its stop.
    QCoro::Task<void> reload(bool throwError, PageLife life);
    // The reload under the page's wait saying "正在读取账套信息…" (a read of the page, cut at its stop); a
    // record never shown says in place what was not read.
    QCoro::Task<void> readUnderItsWait();
    QCoro::Task<void> onReady();
    FormFieldModels formFields();
    void setEditable();
    // Leaves edit mode and reloads: typed texts and a picked picture are dropped.
    QCoro::Task<void> cancel();
    // Validates and posts "account.set"; a picture only when one was picked during this edit.
    QCoro::Task<void> save();
    // The QR code page of {account_code, bind_token, bind_user_code}.
    QCoro::Task<void> showQrcode();
    QCoro::Task<bool> onWillPop() { return m_editor->onWillPop(); }

    // The compact JSON text the QR code carries.
    QString qrText() const;
    const AccountBindInfo &binding() const { return m_binding; }
    // Whether the binding was read, and why not.
    const LoadState &load() const { return m_load; }
    TenantRecordEditor *editor() const { return m_editor; }
    TextEditingController *field(const QString &key) const { return m_fields.value(key); }
    bool tokenShown() const { return m_showToken; }
    void toggleToken();
    // The form validation, set by the view.
    std::function<bool()> validate;

Q_SIGNALS:
    void changed();
    void refreshFinished(bool success);

private:
    Page *m_page;
    AccountBindInfo m_binding;
    TenantRecordEditor *m_editor;
    QHash<QString, TextEditingController *> m_fields;
    bool m_showToken = false;
    LoadState m_load;
    // What the controller and its editor await ends with the page, or with the controller.
    const OwnLife life;
};

class AccountBindDetailPage : public Page
{
    Q_OBJECT
public:
    explicit AccountBindDetailPage(QWidget *parent = nullptr);
    void onReady() override;
    QCoro::Task<bool> onWillPop() override { return m_controller->onWillPop(); }
    QString unsavedWork() const override { return m_controller->editor()->unsavedWorkText(title()); }

    AccountBindDetailController *controller() const { return m_controller; }
    TenantRecordView::Actions *actions() const { return m_actions; }
    FormView *form() const { return m_form; }
    PullRefreshList *list() const { return m_list; }
    // The info card (nullptr until a binding with an account code is loaded) and its parts.
    QWidget *infoCard() const { return m_infoCard; }
    QWidget *picture() const { return m_picture; }
    QStringList infoTexts() const;

private:
    void rebuild();
    void rebuildActions();
    void tapPicture();

    AccountBindDetailController *m_controller;
    TenantRecordView::Actions *m_actions;
    PullRefreshList *m_list;
    QPointer<QWidget> m_infoCard;
    QPointer<QWidget> m_picture;
    FormView *m_form;
};
