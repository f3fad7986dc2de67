#pragma once
// "/register_email": asks the tenant server to create a tenant user for an e-mail address and a
// password; the server sends an activation e-mail. The page does not sign in: after a success it
// goes back to the login page.
#include "utils/text/text_editing_controller.h"
#include "widgets/page.h"

#include <QCoroTask>

class AccountFormFrame;
class FormTextField;
class FormView;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class RegisterEmailPage : public Page
{
    Q_OBJECT
public:
    static constexpr int backDelayMs = 2000;

    explicit RegisterEmailPage(QWidget *parent = nullptr);
    void onReady() override;

    // "立即注册" and the done key of the password field: validates, posts "register_by_email"
    // behind the loading indicator and, on success, goes back 2 seconds after the notice.
    QCoro::Task<void> registerUser();

    bool obscure() const { return m_obscure; }
    AccountFormFrame *frame() const { return m_frame; }
    FormView *form() const { return m_form; }
    FormTextField *emailField() const { return m_emailField; }
    FormTextField *passwordField() const { return m_passwordField; }
    QLineEdit *emailEdit() const;
    QLineEdit *passwordEdit() const;
    QToolButton *eyeButton() const { return m_eye; }
    QPushButton *registerButton() const { return m_button; }
    QLabel *noteLabel() const { return m_note; }

private:
    void setObscure(bool obscure);

    TextEditingController m_email;
    TextEditingController m_password;
    FocusNode m_passwordFocus;
    bool m_obscure = true;
    bool m_busy = false;

    AccountFormFrame *m_frame = nullptr;
    FormView *m_form = nullptr;
    FormTextField *m_emailField = nullptr;
    FormTextField *m_passwordField = nullptr;
    QToolButton *m_eye = nullptr;
    QPushButton *m_button = nullptr;
    QLabel *m_note = nullptr;
};
