#pragma once
// "/login": signs a user in on the tenant server with a user code (or e-mail address) and a
// password, or with the trial account, after consent to the user agreement and privacy policy,
// and then routes by the new session. Links to registration and to the password reset.
#include "utils/text/text_editing_controller.h"
#include "widgets/page.h"

#include <QCoroTask>

class AccountFormFrame;
class FormTextField;
class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The agreement row: a small check box, "我已阅读并同意" and the link "用户协议与隐私政策". The box
// and a click anywhere but the link change the flag; the link asks through the policy dialog.
class AgreementRow : public QWidget
{
    Q_OBJECT
public:
    explicit AgreementRow(QWidget *parent = nullptr);
    void setChecked(bool checked);
    bool isChecked() const;
    QCheckBox *checkBox() const { return m_check; }
    QLabel *textLabel() const { return m_text; }
    QLabel *linkLabel() const { return m_link; }

Q_SIGNALS:
    void toggled(bool checked); // the user changed the box or clicked the row
    void linkClicked();
    void submitted(); // Enter on the box, which keeps the keyboard after a click on it

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void restyle();
    QCheckBox *m_check;
    QLabel *m_text;
    QLabel *m_link;
};

class LoginPage : public Page
{
    Q_OBJECT
public:
    static constexpr const char *privacyPolicyCheckedKey = "privacy_policy_checked";
    static constexpr const char *lastLoginedEmailKey = "last_logined_email";
    // The route argument with the text of why the user must log in again.
    static constexpr const char *reasonArg = "reason";

    explicit LoginPage(QWidget *parent = nullptr);

    // Starts the opening steps once the first frame has been drawn.
    void onReady() override;
    // The opening steps: the consent dialog unless consent was given before, then the last
    // user code into the field. Emits readyFinished.
    QCoro::Task<void> runReady();

    void setAgreeCheck(bool agreed);
    // The hook for preparing a WeChat login; this platform has none.
    void initWx() {}

    // "立即登录" and the done key of the password field.
    QCoro::Task<void> login();
    // "点击进入体验".
    QCoro::Task<void> doTrialLogin();
    // Posts "login" behind the loading indicator; on success stores the consent (and, with
    // `remember`, the user code), saves the session and routes by it.
    QCoro::Task<void> doLogin(QString userCode, QString password, QString accountBindId, bool remember);

    bool agreed() const { return m_agreed; }
    bool obscure() const { return m_obscure; }
    bool isBusy() const { return m_busy; }
    // The opening steps are done (readyFinished was emitted).
    bool isReady() const { return m_ready; }

    AccountFormFrame *frame() const { return m_frame; }
    QLineEdit *userCodeEdit() const;
    QLineEdit *passwordEdit() const;
    FormTextField *userCodeField() const { return m_userCodeField; }
    FormTextField *passwordField() const { return m_passwordField; }
    QToolButton *eyeButton() const { return m_eye; }
    QPushButton *loginButton() const { return m_loginButton; }
    AgreementRow *agreementRow() const { return m_agreement; }
    QAbstractButton *forgotPasswordLink() const { return m_forgot; }
    QAbstractButton *registerLink() const { return m_register; }
    QWidget *otherLoginArea() const { return m_otherLogin; }
    QAbstractButton *trialButton() const { return m_trial; }
    QLabel *noteLabel() const { return m_note; }
    // The line that says why the page is shown (the route argument `reason`); hidden without one.
    QLabel *reasonLabel() const { return m_reason; }

Q_SIGNALS:
    void readyFinished();

private:
    // Step 1 of both logins: consent, asked for when not given; false stops the login.
    QCoro::Task<bool> ensureAgreed();
    QCoro::Task<void> askPolicy();
    void setObscure(bool obscure);

    TextEditingController m_userCode;
    TextEditingController m_password;
    FocusNode m_passwordFocus;
    bool m_obscure = true;
    bool m_agreed = false;
    bool m_busy = false;
    bool m_readyStarted = false;
    bool m_ready = false;

    AccountFormFrame *m_frame = nullptr;
    FormTextField *m_userCodeField = nullptr;
    FormTextField *m_passwordField = nullptr;
    QToolButton *m_eye = nullptr;
    QPushButton *m_loginButton = nullptr;
    AgreementRow *m_agreement = nullptr;
    QAbstractButton *m_forgot = nullptr;
    QAbstractButton *m_register = nullptr;
    QWidget *m_otherLogin = nullptr;
    QAbstractButton *m_trial = nullptr;
    QLabel *m_note = nullptr;
    QLabel *m_reason = nullptr;
};
