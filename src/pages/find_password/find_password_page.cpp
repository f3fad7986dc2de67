/*
 * Shows a one-field form and asks the tenant server to mail a password reset to the address typed
 * there. The constructor builds the form before the route arguments are read; onReady builds it a
 * second time when an address came with the route. The button and the return key both lead to
 * sendResetPasswordEmail, where m_busy keeps a second request out. After a success the page closes
 * itself.
 */
#include "pages/find_password/find_password_page.h"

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
#include <QVBoxLayout>

namespace {

const QString kEmailLabel = QStringLiteral("输入绑定的邮箱");

Row resetBody(const QString &email)
{
    Row body = Row::object();
    body["appkey"] = Util::kAppKey;
    body["email"] = toStd(email.trimmed().toLower());
    return body;
}

} // namespace

FindPasswordPage::FindPasswordPage(QWidget *parent) : Page(parent)
{
    setObjectName(QStringLiteral("findPasswordPage"));
    appBar()->hide();

    auto *column = new QWidget();
    column->setObjectName(QStringLiteral("findPasswordColumn"));
    auto *col = new QVBoxLayout(column);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    col->addWidget(new LogoTitle(column));
    col->addSpacing(8);

    m_form = new FormView(column);
    m_form->setObjectName(QStringLiteral("findPasswordForm"));
    m_form->setAutovalidateMode(FormView::AutovalidateMode::OnUserInteraction);
    col->addWidget(m_form);
    buildForm();

    m_note = AccountFormParts::noteLabel(QStringLiteral("系统会发送一封找回密码邮件，收到邮件后请按步骤操作。"), column);
    col->addSpacing(8);
    col->addWidget(m_note);
    col->addSpacing(20);

    m_frame = new AccountFormFrame(column, true, this);
    bodyLayout()->addWidget(m_frame, 1);
}

void FindPasswordPage::buildForm()
{
    FormFieldModel email;
    // The text lives in m_email and not in the field, so it outlasts a second build of the form.
    email.controller = &m_email;
    email.labelText = kEmailLabel;
    email.keyboardType = KeyboardType::Email;
    email.readOnly = !m_givenEmail.isEmpty();
    email.validatorFunc = [](const QString &text) -> std::optional<QString> {
        if (EmailRule::isEmail(text))
            return std::nullopt;
        return kEmailLabel + QStringLiteral("格式不正确");
    };

    FormFieldModel button;
    button.fieldType = QStringLiteral("ElevatedButton");
    button.labelText = QStringLiteral("发送找回密码邮件");
    button.onPressed = [this] { sendResetPasswordEmail(); };

    FormFieldModel gap;
    gap.fieldType = QStringLiteral("SizedBox");
    gap.height = 16;
    m_form->setFields({email, gap, button});
    // Both pointers are looked up anew after every setFields; the e-mail is the only text field,
    // hence index 0, and the button is found by its class.
    m_emailField = m_form->textFields().value(0);
    for (QWidget *w : m_form->controls()) {
        if (auto *b = qobject_cast<QPushButton *>(w))
            m_button = b;
    }
    m_button->setObjectName(QStringLiteral("sendButton"));
    connect(emailEdit(), &QLineEdit::returnPressed, this, [this] { sendResetPasswordEmail(); });
}

QLineEdit *FindPasswordPage::emailEdit() const { return m_emailField->lineEdit(); }

void FindPasswordPage::onReady()
{
    const QString email = rowText(routeArgs(), "email");
    if (!email.isEmpty()) {
        // Must be set before buildForm, which reads it to decide whether the field is read-only.
        m_givenEmail = email;
        m_email.setText(email);
        buildForm();
    }
    FormUtil::focusFirstEmptyFieldSoon(this);
}

QCoro::Task<void> FindPasswordPage::sendResetPasswordEmail()
{
    if (m_busy || !m_form->validate())
        co_return;
    m_busy = true;
    // "发送重置密码邮件（a@b.cn）": one mail asked at a time, until the server answered.
    const Row body = resetBody(m_email.text());
    Util::WriteWait sending = Util::writeWait("正在发送重置密码邮件…", QStringLiteral("发送重置密码邮件"), QStringLiteral("（%1）").arg(rowText(body, "email")));
    QCoro::Task<std::optional<Row>> sent = Util::execWrite(std::move(sending), Util::tenantPost(QStringLiteral("resetpassword.send_email"), body));
    const std::optional<Row> reply = co_await life(std::move(sent));
    // Without a reply the form is freed for another try. After a success m_busy stays true, so a
    // second press during the 2000 ms before the page closes sends nothing.
    if (!reply) {
        m_busy = false;
        co_return;
    }
    MessageUtil::showMessage(QStringLiteral("邮件发送成功，请检查邮件并按步骤操作"));
    AccountShell::afterDelay(this, backDelayMs, [this] {
        AccountShell::closeOpenDialogs();
        finish();
    });
}
