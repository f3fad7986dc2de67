/*
 * Shows a one-field form and posts its address to the tenant server. The page builds the form and
 * hands the controller a validate function; the button and the Return key both start the
 * controller's send, which validates, posts and, on success, closes the page after a delay. The
 * text controller is shared: the field edits it and the request body is read from it. The
 * controller's onReady must run after the page's constructor has made its connections, as a preset
 * address makes the field read-only through a signal.
 */
#include "pages/bind_email/bind_email_page.h"

#include "pages/account_bind/account_shell.h"
#include "pages/login/account_form_frame.h"
#include "pages/login/account_form_parts.h"
#include "pages/register/email_rule.h"
#include "utils/http/http_util.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/message_util.h"
#include "utils/session/app_util.h"
#include "utils/page_life.h"
#include "widgets/form/form_util.h"
#include "widgets/views/small_views.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

Row bindBody(const QString &email)
{
    Row body = Row::object();
    body["appkey"] = "corvane";
    body["email"] = toStd(email.trimmed().toLower());
    return body;
}

} // namespace

BindEmailController::BindEmailController(Page *page) : QObject(page), m_page(page), life(Page::lifeFor(this, page)) {}

void BindEmailController::onReady()
{
    m_preset = rowText(m_page->routeArgs(), "email");
    if (!m_preset.isEmpty())
        m_email.setText(m_preset);
    // Sent with an empty preset too; the page's slot then leaves the field editable.
    Q_EMIT presetChanged();
}

QCoro::Task<void> BindEmailController::sendBindEmail()
{
    // A second tap or Return during a send is dropped here, before validation runs again; without
    // a validate function that check is skipped.
    if (m_busy || (validate && !validate()))
        co_return;
    m_busy = true;
    // "绑定邮箱（a@b.cn）": the server mails the address as often as it is asked. Keyed by the
    // account it binds, as the account's own writes are ("注销账号（demo01）"): another address typed
    // after a stop is no other binding, and would send a second mail while the first may bind.
    const Row body = bindBody(m_email.text());
    Util::WriteWait sending = Util::writeWait("正在发送绑定邮件…", QStringLiteral("绑定"), QStringLiteral("邮箱（%1）").arg(rowText(body, "email")));
    const QString account = AppUtil::saasUserInfo ? rowText(*AppUtil::saasUserInfo, "code").trimmed() : QString();
    sending.keyedBy(account.isEmpty() ? QStringLiteral("账号") : QStringLiteral("账号（%1）").arg(account));
    QCoro::Task<std::optional<Row>> sent = Util::execWrite(std::move(sending), Util::tenantPost(QStringLiteral("bind_by_email"), body));
    const bool ok = (co_await life(std::move(sent))).has_value();
    // No value means the post did not succeed; clearing the flag lets the user send again from the
    // same page.
    if (!ok) {
        m_busy = false;
        co_return;
    }
    MessageUtil::showMessage(QStringLiteral("邮件发送成功，请检查邮件并按步骤操作"));
    // The page stays busy: it is about to close.
    Page *page = m_page;
    // The lambda holds the page pointer and not the controller; open dialogs are closed before the
    // page finishes.
    AccountShell::afterDelay(page, closeDelayMs, [page] {
        AccountShell::closeOpenDialogs();
        page->finish();
    });
}

BindEmailPage::BindEmailPage(QWidget *parent) : Page(parent)
{
    setObjectName(QStringLiteral("bindEmailPage"));
    setTitle(QStringLiteral("绑定邮箱"));
    appBar()->hide();
    m_controller = new BindEmailController(this);

    auto *column = new QWidget();
    column->setObjectName(QStringLiteral("bindEmailColumn"));
    auto *col = new QVBoxLayout(column);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new LogoTitle(column));
    col->addSpacing(32);

    FormFieldModel email;
    email.controller = m_controller->email();
    email.labelText = BindEmailController::label();
    email.keyboardType = KeyboardType::Email;
    email.maxLength = std::nullopt;
    email.validatorFunc = [](const QString &text) -> std::optional<QString> {
        if (EmailRule::isEmail(text))
            return std::nullopt;
        return BindEmailController::label() + QStringLiteral("格式不正确");
    };
    FormFieldModel gap;
    gap.fieldType = QStringLiteral("SizedBox");
    gap.height = 30;
    FormFieldModel button;
    button.fieldType = QStringLiteral("ElevatedButton");
    button.labelText = QStringLiteral("发送绑定账号邮件");
    button.onPressed = [this] { m_controller->sendBindEmail(); };

    m_form = new FormView(column);
    m_form->setObjectName(QStringLiteral("bindEmailForm"));
    m_form->setAutovalidateMode(FormView::AutovalidateMode::OnUserInteraction);
    m_form->setFields({email, gap, button});
    // The e-mail is the only text field among the three models, so it is at index 0; emailEdit()
    // dereferences m_field and works only from here on.
    m_field = m_form->textFields().value(0);
    for (QWidget *w : m_form->controls())
        if (auto *b = qobject_cast<QPushButton *>(w))
            m_button = b;
    m_button->setObjectName(QStringLiteral("sendBindEmailButton"));
    col->addWidget(m_form);
    col->addSpacing(20);
    m_hint = AccountFormParts::noteLabel(QStringLiteral("系统会发送一封发送绑定账号邮件，收到邮件后请按步骤操作。"), column);
    col->addWidget(m_hint);
    col->addSpacing(20);

    m_controller->validate = [this] { return m_form->validate(); };
    connect(emailEdit(), &QLineEdit::returnPressed, m_controller, [this] { m_controller->sendBindEmail(); });
    connect(m_controller, &BindEmailController::presetChanged, this,
            [this] { emailEdit()->setReadOnly(!m_controller->presetEmail().isEmpty()); });

    bodyLayout()->addWidget(new AccountFormFrame(column, true, this), 1);
}

QLineEdit *BindEmailPage::emailEdit() const { return m_field->lineEdit(); }

void BindEmailPage::onReady()
{
    // The preset goes in first, so that a filled address no longer counts as empty when the field
    // to focus is chosen.
    m_controller->onReady();
    FormUtil::focusFirstEmptyFieldSoon(this);
}
