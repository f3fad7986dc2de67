#pragma once
// "/find_password": asks the tenant server to send a password reset e-mail to the address bound
// to a tenant user. Route argument `email` (optional): a given address fills the field, which
// then cannot be edited.
#include "utils/text/text_editing_controller.h"
#include "widgets/page.h"

#include <QCoroTask>

class AccountFormFrame;
class FormTextField;
class FormView;
class QLabel;
class QLineEdit;
class QPushButton;

class FindPasswordPage : public Page
{
    Q_OBJECT
public:
    static constexpr int backDelayMs = 2000;

    explicit FindPasswordPage(QWidget *parent = nullptr);

    // Reads the route's `email`.
    void onReady() override;

    // "发送找回密码邮件" and the done key: validates, posts "resetpassword.send_email" behind the
    // loading indicator and, on success, goes back 2 seconds after the notice.
    QCoro::Task<void> sendResetPasswordEmail();

    const QString &givenEmail() const { return m_givenEmail; }
    AccountFormFrame *frame() const { return m_frame; }
    FormView *form() const { return m_form; }
    FormTextField *emailField() const { return m_emailField; }
    QLineEdit *emailEdit() const;
    QPushButton *sendButton() const { return m_button; }
    QLabel *noteLabel() const { return m_note; }

private:
    void buildForm();

    TextEditingController m_email;
    QString m_givenEmail;
    bool m_busy = false;

    AccountFormFrame *m_frame = nullptr;
    FormView *m_form = nullptr;
    FormTextField *m_emailField = nullptr;
    QPushButton *m_button = nullptr;
    QLabel *m_note = nullptr;
};
