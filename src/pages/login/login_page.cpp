#include "pages/login/login_page.h"

#include "pages/account_bind/account_shell.h"
#include "pages/login/account_form_frame.h"
#include "pages/login/account_form_parts.h"
#include "pages/login/trial_login.h"
#include "utils/http/app_error.h"
#include "utils/messages/dialog_util.h"
#include "utils/messages/exec_future.h"
#include "utils/http/http_util.h"
#include "utils/page_life.h"
#include "utils/session/local_store.h"
#include "utils/messages/message_util.h"
#include "utils/messages/navigator.h"
#include "utils/messages/stoppable_wait.h"
#include "utils/session/session_util.h"
#include "utils/util.h"
#include "widgets/controls/control_support.h"
#include "widgets/form/form_util.h"
#include "widgets/views/field_rows.h"
#include "widgets/views/small_views.h"
#include "widgets/views/view_style.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kUserCodeMin = SessionUtil::userCodeMin;
constexpr int kUserCodeMax = SessionUtil::userCodeMax;
constexpr int kPasswordMax = 50;

Row loginBody(const QString &userCode, const QString &password, const QString &accountBindId)
{
    return SessionUtil::loginBody(userCode, password, accountBindId);
}

// The binding of the stored session, or "" (also when the stored copy cannot be read).
QString storedAccountBindId()
{
    try {
        if (const std::optional<Session> s = SessionUtil::getStoredSession())
            return s->accountBindId;
    } catch (const AppError &) {
    }
    return {};
}

void openRoute(const QString &route)
{
    if (Navigator *nav = Navigator::instance())
        nav->push(route, Row::object());
}

} // namespace

// ---------------------------------------------------------------- AgreementRow

AgreementRow::AgreementRow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("agreementRow"));
    setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_check = new QCheckBox(this);
    m_check->setObjectName(QStringLiteral("agreementCheck"));
    m_text = new QLabel(QStringLiteral("我已阅读并同意"), this);
    m_text->setObjectName(QStringLiteral("agreementText"));
    m_link = new QLabel(QStringLiteral("用户协议与隐私政策"), this);
    m_link->setObjectName(QStringLiteral("agreementLink"));
    m_link->installEventFilter(this);
    m_check->installEventFilter(this);
    row->addWidget(m_check);
    row->addSpacing(2);
    row->addWidget(m_text);
    row->addWidget(m_link);
    row->addStretch(1);
    connect(m_check, &QCheckBox::clicked, this, &AgreementRow::toggled);
    ctl::watchTheme(this, [this] { restyle(); });
}

void AgreementRow::restyle()
{
    const QString grey = ctl::css(views::secondaryText());
    // The box at 0.8 of its usual 18 pixels.
    m_check->setStyleSheet(QStringLiteral("QCheckBox{spacing:0;}QCheckBox::indicator{width:14px;height:14px;}"));
    m_text->setFont(views::font(12));
    m_text->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(grey));
    m_link->setFont(views::font(12));
    m_link->setStyleSheet(
        QStringLiteral("color:%1;background:transparent;").arg(ctl::css(views::scheme().primary)));
}

void AgreementRow::setChecked(bool checked)
{
    const QSignalBlocker block(m_check);
    m_check->setChecked(checked);
}

bool AgreementRow::isChecked() const { return m_check->isChecked(); }

void AgreementRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT toggled(!m_check->isChecked());
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

bool AgreementRow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_link && event->type() == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() == Qt::LeftButton && m_link->rect().contains(me->position().toPoint())) {
            Q_EMIT linkClicked();
            return true;
        }
    }
    if (watched == m_link && event->type() == QEvent::MouseButtonPress)
        return true;
    if (watched == m_check && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Q_EMIT submitted();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- LoginPage

LoginPage::LoginPage(QWidget *parent) : Page(parent)
{
    setObjectName(QStringLiteral("loginPage"));
    appBar()->hide();

    auto *column = new QWidget();
    column->setObjectName(QStringLiteral("loginColumn"));
    auto *col = new QVBoxLayout(column);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);

    col->addWidget(new LogoTitle(column));
    col->addSpacing(8);

    // Why the page is shown when the user did not log out: the server no longer held the login.
    m_reason = AccountFormParts::noteLabel(QString(), column);
    m_reason->setObjectName(QStringLiteral("loginReason"));
    m_reason->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(ctl::css(views::scheme().error)));
    m_reason->hide();
    col->addWidget(m_reason);

    FormFieldModel userCode;
    userCode.controller = &m_userCode;
    userCode.labelText = QStringLiteral("账号或邮箱");
    userCode.keyboardType = KeyboardType::Email;
    userCode.maxLength = kUserCodeMax;
    m_userCodeField = static_cast<FormTextField *>(FormUtil::formWidget(userCode, nullptr, column));
    m_userCodeField->setObjectName(QStringLiteral("userCodeField"));
    col->addWidget(m_userCodeField);

    FormFieldModel password;
    password.controller = &m_password;
    password.focusNode = &m_passwordFocus;
    password.labelText = QStringLiteral("登录密码");
    password.maxLength = kPasswordMax;
    password.obscureText = true;
    password.suffixWidget.build = [this]() -> QWidget * {
        m_eye = AccountFormParts::eyeButton(nullptr);
        connect(m_eye, &QToolButton::clicked, this, [this] { setObscure(!m_obscure); });
        return m_eye;
    };
    m_passwordField = static_cast<FormTextField *>(FormUtil::formWidget(password, nullptr, column));
    m_passwordField->setObjectName(QStringLiteral("passwordField"));
    col->addWidget(m_passwordField);

    connect(userCodeEdit(), &QLineEdit::returnPressed, this, [this] { m_passwordFocus.requestFocus(); });
    connect(passwordEdit(), &QLineEdit::returnPressed, this, [this] { login(); });

    col->addSpacing(12);
    FormFieldModel button;
    button.fieldType = QStringLiteral("ElevatedButton");
    button.labelText = QStringLiteral("立即登录");
    button.onPressed = [this] { login(); };
    m_loginButton = static_cast<QPushButton *>(FormUtil::formWidget(button, nullptr, column));
    m_loginButton->setObjectName(QStringLiteral("loginButton"));
    col->addWidget(m_loginButton);

    m_agreement = new AgreementRow(column);
    connect(m_agreement, &AgreementRow::toggled, this, [this](bool checked) { setAgreeCheck(checked); });
    connect(m_agreement, &AgreementRow::linkClicked, this, [this] { askPolicy(); });
    connect(m_agreement, &AgreementRow::submitted, this, [this] { login(); });
    col->addWidget(m_agreement);

    auto *links = new QHBoxLayout();
    links->setContentsMargins(0, 0, 0, 0);
    auto *forgot = AccountFormParts::linkButton(QStringLiteral("忘记密码？"), column);
    forgot->setObjectName(QStringLiteral("forgotPasswordLink"));
    connect(forgot, &QPushButton::clicked, this, [] { openRoute(QStringLiteral("/find_password")); });
    auto *reg = AccountFormParts::linkButton(QStringLiteral("使用邮箱注册"), column);
    reg->setObjectName(QStringLiteral("registerLink"));
    connect(reg, &QPushButton::clicked, this, [] { openRoute(QStringLiteral("/register_email")); });
    m_forgot = forgot;
    m_register = reg;
    links->addWidget(forgot);
    links->addStretch(1);
    links->addWidget(reg);
    col->addLayout(links);

    col->addWidget(new LineText(QStringLiteral("其他方式登录"), column));

    // Other login methods (WeChat) do not exist on this platform: the area stays empty.
    m_otherLogin = new QWidget(column);
    m_otherLogin->setObjectName(QStringLiteral("otherLoginArea"));
    m_otherLogin->setFixedHeight(0);
    col->addWidget(m_otherLogin);

    auto *trial = AccountFormParts::textButton(QStringLiteral("点击进入体验"), column);
    trial->setObjectName(QStringLiteral("trialButton"));
    connect(trial, &QPushButton::clicked, this, [this] { doTrialLogin(); });
    m_trial = trial;
    col->addWidget(trial, 0, Qt::AlignHCenter);

    m_note = AccountFormParts::noteLabel(QStringLiteral("登录后可以在个人信息页面绑定微信或邮箱"), column);
    col->addWidget(m_note);
    col->addSpacing(20);

    m_frame = new AccountFormFrame(column, false, this);
    bodyLayout()->addWidget(m_frame, 1);
}

QLineEdit *LoginPage::userCodeEdit() const { return m_userCodeField->lineEdit(); }
QLineEdit *LoginPage::passwordEdit() const { return m_passwordField->lineEdit(); }

void LoginPage::setObscure(bool obscure)
{
    m_obscure = obscure;
    passwordEdit()->setEchoMode(obscure ? QLineEdit::Password : QLineEdit::Normal);
    if (m_eye)
        AccountFormParts::setEyeIcon(m_eye, obscure);
}

void LoginPage::setAgreeCheck(bool agreed)
{
    m_agreed = agreed;
    m_agreement->setChecked(agreed);
    if (agreed)
        initWx();
}

void LoginPage::onReady()
{
    if (m_readyStarted)
        return;
    m_readyStarted = true;
    const QString reason = rowText(routeArgs(), reasonArg);
    m_reason->setText(reason);
    m_reason->setVisible(!reason.isEmpty());
    // After the first frame: the consent dialog opens over a drawn page.
    QPointer<LoginPage> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->runReady();
    });
}

QCoro::Task<void> LoginPage::runReady()
{
    if (LocalStore::instance().value(QString::fromLatin1(privacyPolicyCheckedKey)) == Row(true)) {
        // Consent is asked again at the next login: the box stays cleared.
        initWx();
    } else {
        const bool answer = co_await life(DialogUtil::showPrivacyPolicyDialog());
        setAgreeCheck(answer);
    }
    // Keys typed before this (the page takes them at once) are the user's: kept, and the focus
    // stays where they type.
    if (m_userCode.text().isEmpty()) {
        const Row last = LocalStore::instance().value(QString::fromLatin1(lastLoginedEmailKey));
        m_userCode.setText(last.is_string() ? toQ(last.get<std::string>()) : QString());
        FormUtil::focusFirstEmptyField(this);
    }
    m_ready = true;
    Q_EMIT readyFinished();
}

QCoro::Task<void> LoginPage::askPolicy()
{
    QPointer<LoginPage> self(this);
    const bool answer = co_await life(DialogUtil::showPrivacyPolicyDialog());
    if (self)
        setAgreeCheck(answer);
}

QCoro::Task<bool> LoginPage::ensureAgreed()
{
    if (m_agreed)
        co_return true;
    const bool answer = co_await life(DialogUtil::showPrivacyPolicyDialog());
    setAgreeCheck(answer);
    co_return m_agreed;
}

namespace {
// Clears the page's busy flag however the action ends, a failure included.
template <class Page>
struct BusyReset {
    QPointer<Page> page;
    bool Page::*flag;
    ~BusyReset()
    {
        if (page)
            page.data()->*flag = false;
    }
};
} // namespace

QCoro::Task<void> LoginPage::login()
{
    if (m_busy)
        co_return;
    m_busy = true;
    QPointer<LoginPage> self(this);
    const BusyReset<LoginPage> busy{self, &LoginPage::m_busy};
    const bool agreed = co_await life(ensureAgreed());
    if (!agreed) {
        m_busy = false;
        co_return;
    }
    const QString userCode = m_userCode.text().trimmed();
    m_userCode.setText(userCode);
    if (userCode.size() < kUserCodeMin || userCode.size() > kUserCodeMax) {
        MessageUtil::showErrorMessage(QStringLiteral("用户信息不存在"));
        m_busy = false;
        co_return;
    }
    const QString password = m_password.text();
    if (password.isEmpty()) {
        MessageUtil::showErrorMessage(QStringLiteral("用户密码不正确"));
        m_busy = false;
        co_return;
    }
    co_await life(doLogin(userCode, password, storedAccountBindId(), true));
    if (self)
        m_busy = false;
}

QCoro::Task<void> LoginPage::doTrialLogin()
{
    if (m_busy)
        co_return;
    m_busy = true;
    QPointer<LoginPage> self(this);
    const BusyReset<LoginPage> busy{self, &LoginPage::m_busy};
    const bool agreed = co_await life(ensureAgreed());
    if (agreed)
        co_await life(doLogin(TrialLogin::userCode(), TrialLogin::password(), QString(), false));
    if (self)
        m_busy = false;
}

QCoro::Task<void> LoginPage::doLogin(QString userCode, QString password, QString accountBindId, bool remember)
{
    // Stopped, the request is cut and the user is not signed in: no session is stored.
    // So does the page's going, after which nothing of it is told.
    std::function<QCoro::Task<Row>(WaitSteps)> signIn = [body = loginBody(userCode, password, accountBindId)](WaitSteps steps) {
        ApiPostArgs args;
        args.data = body;
        args.cancelToken = steps.life.token();
        return HttpUtil::apiPost(QStringLiteral("login"), std::move(args));
    };
    const std::optional<Row> reply = co_await life(Util::execChoice<Row>(WaitText("正在登录…"), life, std::move(signIn)));
    if (!reply)
        co_return;
    // Every write is attempted and a failure is told once; then the login stops here. Going on
    // with a session that is not stored would run the selection on half of it (and its own
    // store writes fail the same way).
    std::exception_ptr storeFailure;
    if (remember) {
        try {
            co_await life(LocalStore::instance().setValue(QString::fromLatin1(lastLoginedEmailKey), Row(toStd(userCode))));
        } catch (...) {
            life.rethrowIfGone();
            storeFailure = std::current_exception();
        }
    }
    try {
        co_await life(LocalStore::instance().setValue(QString::fromLatin1(privacyPolicyCheckedKey), Row(true)));
    } catch (...) {
        life.rethrowIfGone();
        if (!storeFailure)
            storeFailure = std::current_exception();
    }
    // A reply that is no session map stores nothing and leads back to "/login". (The map is
    // built before the co_await: GCC 12 destroys a conditional's temporary there twice.)
    Row map = reply->is_object() ? *reply : Row::object();
    std::optional<Session> session;
    try {
        session = co_await life(SessionUtil::saveStoredSession(map));
    } catch (...) {
        life.rethrowIfGone();
        if (!storeFailure)
            storeFailure = std::current_exception();
    }
    if (storeFailure) {
        MessageUtil::showErrorMessage(storeFailure);
        co_return;
    }
    if (!session)
        MessageUtil::showErrorMessage(HttpUtil::badReplyText());

    // The selection after a login may take several requests: the indicator stays up until
    // the next page is open, and a failure on the way is shown, never lost.
    // 停止等待 keeps the sign-in page: the way stops at its next step and opens nothing.
    std::function<QCoro::Task<void>(WaitSteps)> going = [session](WaitSteps road) {
        return AccountShell::gotoPageBySession(session, road.life);
    };
    QCoro::Task<StepEnd<void>> waiting = waitForStep(WaitText("正在进入账套…"), life, std::move(going));
    const StepEnd<void> end = co_await life(std::move(waiting));
    if (end.stopped)
        MessageUtil::showToast(Util::readStoppedText(QStringLiteral("进入账套")));
    else if (end.failure)
        MessageUtil::showErrorMessage(end.failure);
}
