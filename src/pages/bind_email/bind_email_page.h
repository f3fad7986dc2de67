#pragma once
// "/bind_email": asks the tenant server to send the mail that binds an e-mail address to the
// tenant user; the binding completes when the user follows that mail. With the route argument
// `email` the address is shown read-only and sent again.
#include "utils/text/text_editing_controller.h"
#include "widgets/page.h"

#include <QCoroTask>

class AccountFormFrame;
class FormTextField;
class FormView;
class QLabel;
class QLineEdit;
class QPushButton;

class BindEmailController : public QObject
{
    Q_OBJECT
public:
    static constexpr int closeDelayMs = 2000;
    static QString label() { return QStringLiteral("绑定邮箱"); }

    explicit BindEmailController(Page *page);
    // Takes the route argument `email` as the preset address.
    void onReady();
    // Validates; posts "bind_by_email" {appkey, email: trimmed, lower case} behind the loading
    // indicator; after "邮件发送成功，请检查邮件并按步骤操作" the page closes 2 seconds later.
    QCoro::Task<void> sendBindEmail();

    TextEditingController *email() { return &m_email; }
    QString presetEmail() const { return m_preset; }
    std::function<bool()> validate;

Q_SIGNALS:
    void presetChanged();

private:
    Page *m_page;
    TextEditingController m_email;
    QString m_preset;
    bool m_busy = false;
    // What the form awaits ends with the page, or with the controller.
    const OwnLife life;
};

class BindEmailPage : public Page
{
    Q_OBJECT
public:
    explicit BindEmailPage(QWidget *parent = nullptr);
    void onReady() override;

    BindEmailController *controller() const { return m_controller; }
    FormTextField *emailField() const { return m_field; }
    QLineEdit *emailEdit() const;
    QPushButton *sendButton() const { return m_button; }
    QLabel *hintLabel() const { return m_hint; }

private:
    BindEmailController *m_controller;
    FormView *m_form = nullptr;
    FormTextField *m_field = nullptr;
    QPushButton *m_button = nullptr;
    QLabel *m_hint = nullptr;
};
