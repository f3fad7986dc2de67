/*
 * Builds the registration form and sends its contents to the server once they pass validation. The
 * constructor describes the fields as models, lets the form view make the widgets and then picks
 * those widgets out again for the page's own use. The button and the return key of the password
 * field both lead to registerUser, where m_busy keeps a second request from starting. A failed
 * attempt frees the form again, while a success shows a notice and closes the page after a delay.
 */
#include "pages/register/register_email_page.h"

#include "pages/account_bind/account_shell.h"
#include "pages/login/account_form_frame.h"
#include "pages/login/account_form_parts.h"
#include "pages/register/email_rule.h"
#include "utils/messages/exec_future.h"
#include "utils/http/http_util.h"
#include "utils/messages/message_util.h"
#include "utils/util.h"
#include "widgets/form/form_util.h"
#include "widgets/views/small_views.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kEmailLabel = QStringLiteral("注册邮箱");
const QString kPasswordLabel = QStringLiteral("注册密码");

Row registerBody(const QString &email, const QString &password)
{
    Row body = Row::object();
    body["appkey"] = Util::kAppKey;
    body["email"] = toStd(email.trimmed().toLower());
    body["password"] = toStd(Util::generateMd5(password));
    return body;
}

} // namespace

RegisterEmailPage::RegisterEmailPage(QWidget *parent) : Page(parent)
{
    setObjectName(QStringLiteral("registerEmailPage"));
    appBar()->hide();

    auto *column = new QWidget();
    column->setObjectName(QStringLiteral("registerColumn"));
    auto *col = new QVBoxLayout(column);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    col->addWidget(new LogoTitle(column));
    col->addSpacing(8);

    FormFieldModel email;
    // The models point at controllers that are members of the page, so registerUser can read the
    // typed texts from them after the models are gone.
    email.controller = &m_email;
    email.labelText = kEmailLabel;
    email.keyboardType = KeyboardType::Email;
    email.maxLength = std::nullopt;
    email.validatorFunc = [](const QString &text) -> std::optional<QString> {
        if (EmailRule::isEmail(text))
            return std::nullopt;
        return kEmailLabel + QStringLiteral("格式不正确");
    };

    FormFieldModel password;
    password.controller = &m_password;
    password.focusNode = &m_passwordFocus;
    password.labelText = kPasswordLabel;
    password.obscureText = true;
    // Both limits are included: 6 and 50 characters pass, 5 and 51 do not.
    password.validatorFunc = [](const QString &text) -> std::optional<QString> {
        // Counted as typed: blanks are part of a password.
        if (text.size() >= 6 && text.size() <= 50)
            return std::nullopt;
        return kPasswordLabel + QStringLiteral("长度不能小于6且不能大于50");
    };
    // The button is made when this function is called, so m_eye stays null until then; setObscure
    // checks for that.
    password.suffixWidget.build = [this]() -> QWidget * {
        m_eye = AccountFormParts::eyeButton(nullptr);
        connect(m_eye, &QToolButton::clicked, this, [this] { setObscure(!m_obscure); });
        return m_eye;
    };

    FormFieldModel button;
    button.fieldType = QStringLiteral("ElevatedButton");
    button.labelText = QStringLiteral("立即注册");
    button.onPressed = [this] { registerUser(); };

    m_form = new FormView(column);
    m_form->setObjectName(QStringLiteral("registerForm"));
    m_form->setAutovalidateMode(FormView::AutovalidateMode::OnUserInteraction);
    FormFieldModel gap;
    gap.fieldType = QStringLiteral("SizedBox");
    gap.height = 16;
    // The order matters to the lookups below: the first text field is taken as the e-mail and the
    // second as the password.
    m_form->setFields({email, password, gap, button});
    const QList<FormTextField *> fields = m_form->textFields();
    m_emailField = fields.value(0);
    m_passwordField = fields.value(1);
    // The form makes the button itself, so it is found by its type. A second push button in this
    // form would make the last one win.
    for (QWidget *w : m_form->controls()) {
        if (auto *b = qobject_cast<QPushButton *>(w))
            m_button = b;
    }
    m_button->setObjectName(QStringLiteral("registerButton"));
    col->addWidget(m_form);

    // Connected only after the form is built, because both edits are reached through the fields
    // looked up above.
    connect(emailEdit(), &QLineEdit::returnPressed, this, [this] { m_passwordFocus.requestFocus(); });
    connect(passwordEdit(), &QLineEdit::returnPressed, this, [this] { registerUser(); });

    m_note = AccountFormParts::noteLabel(QStringLiteral("注册后系统会发送一封账户激活邮件，收到邮件后请按步骤激活。"), column);
    col->addSpacing(8);
    col->addWidget(m_note);
    col->addSpacing(20);

    m_frame = new AccountFormFrame(column, true, this);
    bodyLayout()->addWidget(m_frame, 1);
}

void RegisterEmailPage::onReady() { FormUtil::focusFirstEmptyFieldSoon(this); }

QLineEdit *RegisterEmailPage::emailEdit() const { return m_emailField->lineEdit(); }
QLineEdit *RegisterEmailPage::passwordEdit() const { return m_passwordField->lineEdit(); }

// Keeps the flag, the echo mode and the eye icon in step; changing one of them elsewhere would
// leave the icon showing the wrong state.
void RegisterEmailPage::setObscure(bool obscure)
{
    m_obscure = obscure;
    passwordEdit()->setEchoMode(obscure ? QLineEdit::Password : QLineEdit::Normal);
    if (m_eye)
        AccountFormParts::setEyeIcon(m_eye, obscure);
}

QCoro::Task<void> RegisterEmailPage::registerUser()
{
    // The flag is tested first, so a second click or return key during a request, or while the
    // page waits to close, does not even validate.
    if (m_busy || !m_form->validate())
        co_return;
    // Set before the first wait, since the button and the return key can call in again as soon as
    // this coroutine is suspended.
    m_busy = true;
    // "注册（邮箱 a@b.cn）": the server sends its activation mail as often as it is asked.
    const Row body = registerBody(m_email.text(), m_password.text());
    // The address shown comes from the request body, so the user sees the lowercased form that is
    // really sent.
    Util::WriteWait registering = Util::writeWait("正在注册…", QStringLiteral("注册"), QStringLiteral("（邮箱 %1）").arg(rowText(body, "email")));
    QCoro::Task<std::optional<Row>> registered = Util::execWrite(std::move(registering), Util::tenantPost(QStringLiteral("register_by_email"), body));
    const std::optional<Row> reply = co_await life(std::move(registered));
    // Without a reply the flag is cleared, so the user can try again with the texts still in the
    // form.
    if (!reply) {
        m_busy = false;
        co_return;
    }
    MessageUtil::showMessage(QStringLiteral("注册成功，请检查邮件并激活账号"));
    // The page stays busy: it is about to close, and a second request would register again.
    AccountShell::afterDelay(this, backDelayMs, [this] {
        AccountShell::closeOpenDialogs();
        finish();
    });
}
