// The login page against the sandbox server, driven as a user would: consent, typing, the login
// and trial buttons, the links; the exact "login" bodies, what is stored and where it routes.
#include "account_fixture.h"

#include "pages/login/account_form_frame.h"
#include "pages/login/login_page.h"
#include "pages/login/trial_login.h"
#include "utils/session/session_util.h"
#include "widgets/form/form_util.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QToolButton>

using accounttest::click;
using accounttest::md5;
using accounttest::waitUntil;

class LoginPageTest : public AccountPageTest
{
protected:
    void TearDown() override
    {
        page.reset();
        qunsetenv("CORVANE_TRIAL_USER_CODE");
        qunsetenv("CORVANE_TRIAL_PASSWORD");
        AccountPageTest::TearDown();
    }

    // Opens the page as navigation does and waits until its opening steps are done.
    LoginPage *open(int width = 480)
    {
        page = std::make_unique<LoginPage>();
        page->setRoute(QStringLiteral("/login"), Row::object());
        page->resize(width, 860);
        page->show();
        QSignalSpy ready(page.get(), &LoginPage::readyFinished);
        page->onReady();
        EXPECT_TRUE(waitUntil([&] { return ready.count() == 1; }));
        return page.get();
    }

    void typeIn(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        QTest::keyClicks(edit, text);
    }

    // Waits until the page has routed somewhere (replaced the stack).
    QString routedTo()
    {
        waitUntil([&] { return !navCalls("pushAndRemoveUntil").empty(); });
        const auto calls = navCalls("pushAndRemoveUntil");
        return calls.empty() ? QString() : calls.back().route;
    }

    std::unique_ptr<LoginPage> page;
};

TEST_F(LoginPageTest, OpeningAsksForConsentThenFillsTheLastUserCode)
{
    storeValue("last_logined_email", Row("demo@corvane.test"));
    bool emailShownDuringDialog = true;
    ui->dialogs.onOpen = [&](const RecordingDialogs::Call &) { emailShownDuringDialog = !page->userCodeEdit()->text().isEmpty(); };
    ui->dialogs.script(DialogAnswer::cancel());
    open();
    ASSERT_EQ(ui->dialogs.kinds(), std::vector<QString>{"privacyPolicy"});
    EXPECT_FALSE(emailShownDuringDialog); // filled only after the answer
    EXPECT_FALSE(page->agreed());
    EXPECT_FALSE(page->agreementRow()->isChecked());
    EXPECT_EQ(page->userCodeEdit()->text(), "demo@corvane.test");

    // Agreeing on opening checks the box.
    ui->dialogs.clear();
    ui->dialogs.script(DialogAnswer::okay());
    open();
    EXPECT_TRUE(page->agreed());
    EXPECT_TRUE(page->agreementRow()->checkBox()->isChecked());
}

TEST_F(LoginPageTest, GivenConsentIsAskedAgainAtLoginAndADeclineSendsNothing)
{
    storeValue("privacy_policy_checked", Row(true));
    open();
    EXPECT_TRUE(ui->dialogs.calls().empty());
    EXPECT_FALSE(page->agreementRow()->isChecked()); // cleared although consent was given before
    EXPECT_EQ(page->userCodeEdit()->text(), "");

    typeIn(page->userCodeEdit(), "demo@corvane.test");
    typeIn(page->passwordEdit(), "123456");
    ui->dialogs.script(DialogAnswer::cancel());
    click(page->loginButton());
    ASSERT_TRUE(waitUntil([&] { return !page->isBusy() && ui->dialogs.calls().size() == 1; }));
    EXPECT_EQ(ui->dialogs.calls().at(0).kind, "privacyPolicy");
    EXPECT_TRUE(sandbox().requests("login").empty());
    EXPECT_TRUE(ui->overlay.toasts().isEmpty());

    // The trial login asks the same way.
    ui->dialogs.script(DialogAnswer::cancel());
    click(page->trialButton());
    ASSERT_TRUE(waitUntil([&] { return !page->isBusy() && ui->dialogs.calls().size() == 2; }));
    EXPECT_TRUE(sandbox().requests("login").empty());
}

TEST_F(LoginPageTest, LoginTrimsTheUserCodeHashesThePasswordAndRoutesBySession)
{
    ui->dialogs.script(DialogAnswer::okay());
    open();
    typeIn(page->userCodeEdit(), "  demo@corvane.test  ");
    typeIn(page->passwordEdit(), "123456");
    click(page->loginButton());
    EXPECT_EQ(routedTo(), "/account_bind_list"); // no binding selected, one bound and one waiting

    EXPECT_EQ(page->userCodeEdit()->text(), "demo@corvane.test");
    const auto sent = bodies("login");
    ASSERT_EQ(sent.size(), 1u);
    Row expected = Row::object();
    expected["appkey"] = "corvane";
    expected["user_code"] = "demo@corvane.test";
    expected["password"] = toStd(md5("123456"));
    expected["account_bind_id"] = "";
    EXPECT_EQ(sent[0], expected);
    EXPECT_EQ(sent[0]["password"], "e10adc3949ba59abbe56e057f20f883e");

    EXPECT_EQ(LocalStore::instance().value("last_logined_email"), Row("demo@corvane.test"));
    EXPECT_EQ(LocalStore::instance().value("privacy_policy_checked"), Row(true));
    const auto session = SessionUtil::getStoredSession();
    ASSERT_TRUE(session);
    EXPECT_TRUE(session->accountBindId.isEmpty());
    EXPECT_EQ(session->boundAccountCount, 1);
    EXPECT_TRUE(ui->overlay.toasts().isEmpty());
}

TEST_F(LoginPageTest, AStoredSessionsBindingIsSentAndItsAccountSetOpens)
{
    Row stored = Row::object();
    stored["session_id"] = "an-old-session";
    stored["account_bind_id"] = "1";
    storeValue("session", stored);
    ui->dialogs.script(DialogAnswer::okay());
    open();
    typeIn(page->userCodeEdit(), "100001"); // the numeric account
    typeIn(page->passwordEdit(), "123456");
    QTest::keyClick(page->passwordEdit(), Qt::Key_Return); // the done key logs in
    EXPECT_EQ(routedTo(), "/main");
    const auto sent = bodies("login");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["account_bind_id"], "1");
    EXPECT_EQ(bodies("account.select").size(), 1u);
    EXPECT_EQ(SessionUtil::getStoredSession()->accountBindId, "1");
}

TEST_F(LoginPageTest, FormRulesStopBeforeSending)
{
    struct Case {
        QString userCode;
        QString password;
        QString toast;
        QString fieldAfter;
    };
    const Case cases[] = {
        {"  abcde  ", "123456", "用户信息不存在", "abcde"}, // 5 characters once trimmed
        {"", "123456", "用户信息不存在", ""},
        {" 100001 ", "", "用户密码不正确", "100001"},
    };
    ui->dialogs.script(DialogAnswer::okay());
    open();
    for (const Case &c : cases) {
        page->userCodeEdit()->clear();
        page->passwordEdit()->clear();
        typeIn(page->userCodeEdit(), c.userCode);
        typeIn(page->passwordEdit(), c.password);
        ui->overlay.clear();
        click(page->loginButton());
        ASSERT_TRUE(waitUntil([&] { return !ui->overlay.toasts().isEmpty(); })) << c.userCode.toStdString();
        EXPECT_EQ(ui->overlay.toasts(), QStringList{c.toast});
        EXPECT_EQ(page->userCodeEdit()->text(), c.fieldAfter);
        EXPECT_EQ(page->passwordEdit()->text(), c.password);
    }
    EXPECT_TRUE(sandbox().requests("login").empty());
    EXPECT_EQ(ui->sounds.plays().size(), 0u);
    // The field takes no 321st character.
    EXPECT_EQ(page->userCodeEdit()->maxLength(), 320);
    EXPECT_EQ(page->passwordEdit()->maxLength(), 50);
}

TEST_F(LoginPageTest, APasswordIsSentAsTypedAndAServerRefusalChangesNothing)
{
    ui->dialogs.script(DialogAnswer::okay());
    open();
    typeIn(page->userCodeEdit(), "demo@corvane.test");
    typeIn(page->passwordEdit(), "   "); // blanks are a password too
    click(page->loginButton());
    ASSERT_TRUE(waitUntil([&] { return !ui->overlay.toasts().isEmpty(); }));
    EXPECT_EQ(ui->overlay.toasts(), QStringList{"用户密码不正确"}); // the server's text
    const auto sent = bodies("login");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["password"], toStd(md5("   ")));
    EXPECT_TRUE(LocalStore::instance().value("last_logined_email").is_null());
    EXPECT_TRUE(LocalStore::instance().value("privacy_policy_checked").is_null());
    EXPECT_FALSE(SessionUtil::getStoredSession());
    EXPECT_TRUE(nav->calls().empty());
    EXPECT_FALSE(ui->overlay.isLoadingVisible());
}

TEST_F(LoginPageTest, AReplyWithoutASessionLeadsBackToLogin)
{
    sandbox::Fault noSession;
    noSession.errcode = 0;
    noSession.data = Row::object();
    sandbox().setFault(sandbox::Server::Tenant, "login", noSession);
    ui->dialogs.script(DialogAnswer::okay());
    open();
    typeIn(page->userCodeEdit(), "demo@corvane.test");
    typeIn(page->passwordEdit(), "123456");
    click(page->loginButton());
    EXPECT_EQ(routedTo(), "/login");
    EXPECT_FALSE(SessionUtil::getStoredSession());
    // Not silently: the user is told the reply made no sense.
    EXPECT_EQ(ui->overlay.toasts(), QStringList{HttpUtil::badReplyText()});
}

TEST_F(LoginPageTest, RoutingAfterLoginShowsProgressAndItsFailureAndTheButtonWorksAgain)
{
    Row stored = Row::object();
    stored["session_id"] = "an-old-session";
    stored["account_bind_id"] = "1";
    storeValue("session", stored);
    // The selection is slow, then the account-set server refuses the user.
    sandbox::Fault slowSelect;
    slowSelect.delayMs = 400;
    sandbox().setFault(sandbox::Server::Tenant, "account.select", slowSelect);
    sandbox::Fault refused;
    refused.errcode = 1;
    refused.errmsg = "用户已停用";
    sandbox().setFault(sandbox::Server::Client, "user.get", refused);
    ui->dialogs.script(DialogAnswer::okay());
    open();
    typeIn(page->userCodeEdit(), "100001");
    typeIn(page->passwordEdit(), "123456");
    click(page->loginButton());
    ASSERT_TRUE(waitUntil([&] { return !bodies("account.select").empty(); }));
    EXPECT_TRUE(ui->overlay.isLoadingVisible()); // still up while the account set is selected
    ASSERT_TRUE(waitUntil([&] { return !ui->overlay.toasts().isEmpty(); }));
    EXPECT_EQ(ui->overlay.toasts(), QStringList{QStringLiteral("用户已停用")});
    EXPECT_FALSE(ui->overlay.isLoadingVisible());
    EXPECT_FALSE(page->isBusy());
    EXPECT_TRUE(navCalls("pushAndRemoveUntil").empty());

    // A second try is possible and goes through once the server agrees.
    sandbox().clearFaults();
    click(page->loginButton());
    EXPECT_EQ(routedTo(), "/main");
    EXPECT_EQ(bodies("login").size(), 2u);
}

TEST_F(LoginPageTest, AStoreThatCannotBeWrittenStopsTheLoginWithOneMessage)
{
    Row stored = Row::object();
    stored["session_id"] = "an-old-session";
    stored["account_bind_id"] = "1";
    storeValue("session", stored);
    ui->dialogs.script(DialogAnswer::okay());
    open();
    // From now on the store's file cannot be replaced: a directory stands in its place.
    const QString path = LocalStore::instance().filePath();
    QFile::remove(path);
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/blocked")));
    struct Cleanup {
        QString path;
        ~Cleanup() { QDir(path).removeRecursively(); }
    } cleanup{path};

    typeIn(page->userCodeEdit(), "100001");
    typeIn(page->passwordEdit(), "123456");
    click(page->loginButton());
    ASSERT_TRUE(waitUntil([&] { return !bodies("login").empty() && !page->isBusy(); }));
    testsupport::spin(200);
    // Told once; no selection on a half-written session, no page opened.
    EXPECT_EQ(ui->overlay.toasts().size(), 1);
    EXPECT_TRUE(bodies("account.select").empty());
    EXPECT_TRUE(navCalls("pushAndRemoveUntil").empty());
    EXPECT_FALSE(AppUtil::accountBindInfo.has_value());
    EXPECT_FALSE(ui->overlay.isLoadingVisible());
}

TEST_F(LoginPageTest, TrialLoginUsesTheTrialSettingsAndKeepsTheLastUserCode)
{
    qunsetenv("CORVANE_TRIAL_USER_CODE");
    qunsetenv("CORVANE_TRIAL_PASSWORD");
    storeValue("last_logined_email", Row("demo@corvane.test"));
    Row stored = Row::object();
    stored["session_id"] = "an-old-session";
    stored["account_bind_id"] = "1";
    storeValue("session", stored);
    ui->dialogs.script(DialogAnswer::okay());
    open();
    typeIn(page->passwordEdit(), "not read");
    click(page->trialButton());
    EXPECT_EQ(routedTo(), "/main"); // the trial user's own account set is selected at login
    const auto sent = bodies("login");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["user_code"], "DEMO");
    EXPECT_EQ(sent[0]["password"], toStd(md5(QStringLiteral(CORVANE_TRIAL_PASSWORD))));
    EXPECT_EQ(sent[0]["account_bind_id"], ""); // never the stored session's
    EXPECT_EQ(LocalStore::instance().value("last_logined_email"), Row("demo@corvane.test"));
    EXPECT_EQ(LocalStore::instance().value("privacy_policy_checked"), Row(true));
    EXPECT_EQ(page->userCodeEdit()->text(), "demo@corvane.test"); // the form is not touched
    EXPECT_EQ(SessionUtil::getStoredSession()->accountBindId, "3");
}

TEST(TrialLoginTest, BuildDefaultsAndRunTimeOverrides)
{
    qunsetenv("CORVANE_TRIAL_USER_CODE");
    qunsetenv("CORVANE_TRIAL_PASSWORD");
    EXPECT_EQ(TrialLogin::userCode(), QStringLiteral(CORVANE_TRIAL_USER_CODE));
    EXPECT_EQ(TrialLogin::password(), QStringLiteral(CORVANE_TRIAL_PASSWORD));
    qputenv("CORVANE_TRIAL_USER_CODE", "TRY01");
    qputenv("CORVANE_TRIAL_PASSWORD", "s3cret");
    EXPECT_EQ(TrialLogin::userCode(), "TRY01");
    EXPECT_EQ(TrialLogin::password(), "s3cret");
    qputenv("CORVANE_TRIAL_PASSWORD", ""); // an empty setting falls back to the build's
    EXPECT_EQ(TrialLogin::password(), QStringLiteral(CORVANE_TRIAL_PASSWORD));
    qunsetenv("CORVANE_TRIAL_USER_CODE");
    qunsetenv("CORVANE_TRIAL_PASSWORD");
}

TEST_F(LoginPageTest, AgreementRowLinksEyeAndDoneKey)
{
    ui->dialogs.script(DialogAnswer::cancel());
    open();
    AgreementRow *row = page->agreementRow();
    // A click on the text toggles, and so does the box.
    click(row->textLabel());
    EXPECT_TRUE(page->agreed());
    click(row->checkBox());
    EXPECT_FALSE(page->agreed());
    // The link asks through the dialog and takes its answer.
    ui->dialogs.script(DialogAnswer::okay());
    click(row->linkLabel());
    ASSERT_TRUE(waitUntil([&] { return page->agreed(); }));
    EXPECT_EQ(ui->dialogs.kinds(), (std::vector<QString>{"privacyPolicy", "privacyPolicy"}));
    EXPECT_TRUE(row->checkBox()->isChecked());

    // The eye shows and hides the password.
    EXPECT_EQ(page->passwordEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(page->eyeButton()->property("iconName").toString(), "visibility");
    click(page->eyeButton());
    EXPECT_EQ(page->passwordEdit()->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(page->eyeButton()->property("iconName").toString(), "visibility_off");
    click(page->eyeButton());
    EXPECT_TRUE(page->obscure());

    // Done in the user code field hands the focus to the password field.
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    page->userCodeEdit()->setFocus();
    QTest::keyClick(page->userCodeEdit(), Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return page->passwordEdit()->hasFocus(); }));

    click(page->forgotPasswordLink());
    click(page->registerLink());
    const auto pushes = navCalls("push");
    ASSERT_EQ(pushes.size(), 2u);
    EXPECT_EQ(pushes[0].route, "/find_password");
    EXPECT_EQ(pushes[0].args, Row::object());
    EXPECT_EQ(pushes[1].route, "/register_email");
    EXPECT_TRUE(sandbox().requests("login").empty());
}

// Ticking the consent box with the mouse leaves the keyboard on it: Enter there signs in, as it
// does from the password field; Space still only ticks the box.
TEST_F(LoginPageTest, EnterOnTheConsentBoxSignsIn)
{
    ui->dialogs.script(DialogAnswer::cancel());
    open();
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    typeIn(page->userCodeEdit(), "demo@corvane.test");
    typeIn(page->passwordEdit(), "123456");
    QCheckBox *box = page->agreementRow()->checkBox();
    click(box);
    ASSERT_TRUE(page->agreed());
    ASSERT_TRUE(box->hasFocus());
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_FALSE(page->agreed());
    QTest::keyClick(box, Qt::Key_Space);
    ASSERT_TRUE(page->agreed());
    EXPECT_TRUE(sandbox().requests("login").empty());
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(routedTo(), "/account_bind_list");
    EXPECT_EQ(bodies("login").size(), 1u);
}

TEST_F(LoginPageTest, TextsAndLayoutByItsOwnWidth)
{
    for (const auto &w : accounttest::kWidths) {
        ui->dialogs.script(DialogAnswer::okay());
        open(w.width);
        testsupport::spin(50);
        AccountFormFrame *frame = page->frame();
        QWidget *column = frame->column();
        if (w.width >= 600) {
            EXPECT_TRUE(frame->isWide());
            EXPECT_EQ(column->width(), 500);
            const QPoint at = column->mapTo(page.get(), QPoint(0, 0));
            EXPECT_NEAR(at.x(), (w.width - 500) / 2, 1);
            EXPECT_EQ(frame->scrollArea(), nullptr);
        } else {
            EXPECT_FALSE(frame->isWide());
            ASSERT_NE(frame->scrollArea(), nullptr);
            const QPoint at = column->mapTo(page.get(), QPoint(0, 0));
            EXPECT_EQ(at.x(), 20);
            EXPECT_EQ(at.y(), 100);
            EXPECT_EQ(column->width(), frame->scrollArea()->viewport()->width() - 40);
        }
        EXPECT_EQ(page->userCodeField()->label()->text(), "账号或邮箱");
        EXPECT_EQ(page->passwordField()->label()->text(), "登录密码");
        EXPECT_EQ(page->loginButton()->text(), "立即登录");
        EXPECT_EQ(page->agreementRow()->textLabel()->text(), "我已阅读并同意");
        EXPECT_EQ(page->agreementRow()->linkLabel()->text(), "用户协议与隐私政策");
        EXPECT_EQ(page->forgotPasswordLink()->text(), "忘记密码？");
        EXPECT_EQ(page->registerLink()->text(), "使用邮箱注册");
        EXPECT_EQ(page->trialButton()->text(), "点击进入体验");
        EXPECT_EQ(page->noteLabel()->text(), "登录后可以在个人信息页面绑定微信或邮箱");
        EXPECT_EQ(page->otherLoginArea()->height(), 0);
        EXPECT_FALSE(page->appBar()->isVisible());
        testsupport::saveScreenshot(page.get(), QStringLiteral("login_%1").arg(QLatin1String(w.name)));
    }
    // Narrowing a wide page moves it to the scrolled layout, the typed text kept.
    QTest::keyClicks(page->userCodeEdit(), "kept");
    page->resize(560, 860);
    testsupport::spin(20);
    EXPECT_FALSE(page->frame()->isWide());
    EXPECT_EQ(page->userCodeEdit()->text(), "kept");
}
