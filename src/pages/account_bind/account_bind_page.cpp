/*
 * Shows a form and sends it as one bind request. The page creates the controller first, because
 * the controller describes the form's fields and owns the text controllers behind them; setForm
 * then hands the finished form back so that submit can validate it. The button and Enter in the
 * last field both end in submit, which holds m_busy while the request runs. After a success the
 * page either returns to the one below or replaces the whole stack.
 */
#include "pages/account_bind/account_bind_page.h"

#include "pages/account_bind/account_shell.h"
#include "utils/messages/exec_future.h"
#include "utils/http/http_util.h"
#include "utils/messages/navigator.h"
#include "utils/util.h"
#include "widgets/form/form_util.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Trimmed text of `minimum` to `maximum` characters, else the label and `message`.
FieldValidator lengthRule(const QString &label, int minimum, int maximum, const QString &message)
{
    // Captures by value, since the rule runs after formFields has returned. With minimum and
    // maximum 8, " C0012345 " passes as 8 characters once trimmed, and "C001" is refused with
    // "账套编号长度固定8位".
    return [label, minimum, maximum, message](const QString &text) -> std::optional<QString> {
        const qsizetype n = text.trimmed().size();
        if (n >= minimum && n <= maximum)
            return std::nullopt;
        return label + message;
    };
}

FormFieldModel textField(TextEditingController *controller, const QString &label, int maxLength, FieldValidator rule)
{
    FormFieldModel m;
    m.controller = controller;
    m.labelText = label;
    m.maxLength = maxLength;
    m.validatorFunc = std::move(rule);
    return m;
}

FormFieldModel gap(double height)
{
    FormFieldModel m;
    m.fieldType = QStringLiteral("SizedBox");
    m.height = height;
    return m;
}

// Trims just as lengthRule does, so the text sent is the text that was measured.
Row bindBody(const AccountBindController &c)
{
    Row body = Row::object();
    body["appkey"] = Util::kAppKey;
    body["account_code"] = toStd(c.accountCode.text().trimmed());
    body["user_code"] = toStd(c.userCode.text().trimmed());
    body["bind_token"] = toStd(c.bindToken.text().trimmed());
    body["bind_reason"] = toStd(c.bindReason.text().trimmed());
    return body;
}

} // namespace

AccountBindController::AccountBindController(Page *page)
    : QObject(page), m_page(page), life(Page::lifeFor(this, page))
{
}

FormFieldModels AccountBindController::formFields()
{
    const QString account = QString::fromUtf8(accountCodeLabel);
    const QString user = QString::fromUtf8(userCodeLabel);
    const QString token = QString::fromUtf8(bindTokenLabel);
    const QString reason = QString::fromUtf8(bindReasonLabel);
    const QString upTo20 = QStringLiteral("不能为空且长度不能大于20");

    // The text controllers are passed by address, so this object must outlive the use of these
    // fields.
    FormFieldModel code = textField(&accountCode, account, 8, lengthRule(account, 8, 8, QStringLiteral("长度固定8位")));
    code.textCapitalization = TextCapitalization::Characters;
    FormFieldModel staff = textField(&userCode, user, 20, lengthRule(user, 1, 20, upTo20));
    staff.focusNode = &userCodeFocus;
    FormFieldModel button;
    button.fieldType = QStringLiteral("ElevatedButton");
    button.labelText = QStringLiteral("绑定账套");
    button.onPressed = [this] { submit(); };
    return {gap(10),
            code,
            staff,
            textField(&bindToken, token, 20, lengthRule(token, 1, 20, upTo20)),
            textField(&bindReason, reason, 50, lengthRule(reason, 1, 50, QStringLiteral("不能为空且长度不能大于50"))),
            gap(30),
            button};
}

QCoro::Task<void> AccountBindController::submit()
{
    // A refused form leaves m_busy untouched, so the user can correct it and send again. m_form is
    // null until setForm has run.
    if (m_busy || !m_form || !m_form->validate())
        co_return;
    // Set before the first suspension, so a second press during the wait returns at the check
    // above.
    m_busy = true;
    // "绑定账套（C001）": one bind of that account set at a time, until its answer came.
    Util::WriteWait binding = Util::writeWait("正在绑定账套…", QStringLiteral("绑定"), QStringLiteral("账套（%1）").arg(accountCode.text().trimmed()));
    // The body is built here, before the wait; text edited meanwhile does not change the request.
    QCoro::Task<std::optional<Row>> bound = Util::execWrite(std::move(binding), Util::tenantPost(QStringLiteral("account.bind"), bindBody(*this)));
    const std::optional<Row> reply = co_await life(std::move(bound));
    // Cleared ahead of the check on the reply, so after a failure the same form can be sent again.
    m_busy = false;
    if (!reply || !m_page)
        co_return;
    if (AccountShell::hasPageBelow(m_page)) {
        AccountShell::closeOpenDialogs();
        m_page->finish(Row(true));
        co_return;
    }
    if (Navigator *nav = Navigator::instance())
        nav->replaceAll(QStringLiteral("/account_bind_list"));
}

AccountBindPage::AccountBindPage(QWidget *parent) : Page(parent)
{
    setObjectName(QStringLiteral("accountBindPage"));
    setTitle(QStringLiteral("绑定账套"));
    m_controller = new AccountBindController(this);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("accountBindScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *holder = new QWidget();
    holder->setObjectName(QStringLiteral("accountBindHolder"));
    auto *col = new QVBoxLayout(holder);
    col->setContentsMargins(20, 0, 20, 20);
    m_form = new FormView(holder);
    m_form->setObjectName(QStringLiteral("accountBindForm"));
    m_form->setAutovalidateMode(FormView::AutovalidateMode::OnUserInteraction);
    m_form->setFields(m_controller->formFields());
    m_controller->setForm(m_form);
    // formFields describes one button; with several push buttons the last would be kept.
    for (QWidget *w : m_form->controls()) {
        if (auto *b = qobject_cast<QPushButton *>(w))
            m_button = b;
    }
    if (m_button)
        m_button->setObjectName(QStringLiteral("bindButton"));
    const QList<FormTextField *> fields = m_form->textFields();
    if (!fields.isEmpty()) {
        // The account code asks for capital letters (the form builder keeps no such hint).
        QLineEdit *code = fields.first()->lineEdit();
        // The hint is added to those already set, which stay in force.
        code->setInputMethodHints(code->inputMethodHints() | Qt::ImhPreferUppercase);
        AccountBindController *c = m_controller;
        // Goes through the focus node that formFields gave the staff field; `c` as context drops
        // the connection when the controller is destroyed.
        connect(fields.first()->lineEdit(), &QLineEdit::returnPressed, c, [c] { c->userCodeFocus.requestFocus(); });
        // Enter in a middle field goes on to the next one; in the last it presses "绑定".
        for (int i = 1; i + 1 < fields.size(); ++i) {
            // With four fields, i takes 1 and 2: the second passes to the third, the third to the
            // fourth. The first and the last are wired separately.
            QLineEdit *next = fields.at(i + 1)->lineEdit();
            connect(fields.at(i)->lineEdit(), &QLineEdit::returnPressed, next, [next] { next->setFocus(Qt::TabFocusReason); });
        }
        if (m_button) {
            QPushButton *submit = m_button;
            connect(fields.last()->lineEdit(), &QLineEdit::returnPressed, submit, [submit] {
                if (submit->isEnabled())
                    submit->click();
            });
        }
    }
    col->addWidget(m_form);
    col->addStretch(1);
    m_scroll->setWidget(holder);
    bodyLayout()->addWidget(m_scroll, 1);
}

void AccountBindPage::onReady()
{
    if (m_ready)
        return;
    // Guards against a repeated onReady, which would add the help actions a second time.
    m_ready = true;
    AccountShell::addHelpActions(this, QString::fromLatin1(helpDocument));
    FormUtil::focusFirstEmptyFieldSoon(this);
}
