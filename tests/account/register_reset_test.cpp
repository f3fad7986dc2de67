// Registration by e-mail and the password reset request against the sandbox server: the e-mail
// rule, the password lengths, the exact bodies, the notices and the way back.
#include "account_fixture.h"

#include "pages/find_password/find_password_page.h"
#include "pages/login/account_form_frame.h"
#include "pages/register/email_rule.h"
#include "pages/register/register_email_page.h"
#include "widgets/form/form_util.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

using accounttest::click;
using accounttest::md5;
using accounttest::waitUntil;

TEST(EmailRuleTest, AddressesAsTyped)
{
    // The valid rows fix what is allowed beyond the plain form: capitals, several dots, a plus
    // tag, a quoted local part, and an IPv4 address in brackets. A blank passes inside quotes but
    // fails in "de mo". The bracketed address needs all four numbers, so 192.168.1 fails. The row
    // ending in a line break matters because "$" in a Perl-style pattern also matches just before
    // a final one.
    const struct {
        const char *text;
        bool valid;
    } cases[] = {
        {"demo@corvane.test", true},
        {"Demo.User@Corvane.Test", true},
        {"a.b.c@x-y.example.com", true},
        {"\"odd name\"@corvane.test", true},
        {"user@[192.168.1.20]", true},
        {"user+tag@corvane.cn", true},
        {" demo@corvane.test", false}, // a blank around the address
        {"demo@corvane.test ", false},
        {"", false},
        {"demo", false},
        {"demo@", false},
        {"@corvane.test", false},
        {"demo@corvane", false},
        {"demo@corvane.c", false},     // the last label needs two letters
        {"demo@corvane.c0m", false},
        {"de..mo@corvane.test", false},
        {".demo@corvane.test", false},
        {"de mo@corvane.test", false},
        {"de(mo@corvane.test", false},
        {"demo@@corvane.test", false},
        {"user@[192.168.1]", false},
        {"demo@corvane.test\n", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EmailRule::isEmail(QString::fromUtf8(c.text)), c.valid) << c.text;
}

class RegisterEmailPageTest : public AccountPageTest
{
protected:
    // The page is destroyed here because googletest deletes the fixture's members only after
    // TearDown. Without the reset the page would outlive whatever the base class takes down.
    void TearDown() override
    {
        page.reset();
        AccountPageTest::TearDown();
    }
    // Plays the part of the router: the route is set before the page is shown, and onReady is
    // called by hand afterwards. The fixture keeps ownership, so a pointer returned earlier
    // dangles once open is called again.
    RegisterEmailPage *open(int width = 480)
    {
        page = std::make_unique<RegisterEmailPage>();
        page->setRoute(QStringLiteral("/register_email"), Row::object());
        page->resize(width, 700);
        page->show();
        page->onReady();
        return page.get();
    }
    // Types key by key, so the page's checks run as they would for a user. Clearing first allows
    // repeated use on one page.
    void fill(const QString &email, const QString &password)
    {
        page->emailEdit()->clear();
        page->passwordEdit()->clear();
        QTest::keyClicks(page->emailEdit(), email);
        QTest::keyClicks(page->passwordEdit(), password);
    }
    std::unique_ptr<RegisterEmailPage> page;
};

TEST_F(RegisterEmailPageTest, FieldRulesShowUnderTheFieldsAndSendNothing)
{
    open();
    // The lengths 5, 51 and 0 lie outside the allowed 6 to 50. All rows run on one page, so each
    // also proves that the message left by the row before it goes away: the third expects an empty
    // e-mail error right after two rows that set it.
    const struct {
        const char *email;
        QString password;
        const char *emailError;
        const char *passwordError;
    } cases[] = {
        {" new@corvane.test", "123456", "注册邮箱格式不正确", ""},
        {"", "123456", "注册邮箱格式不正确", ""},
        {"new@corvane.test", "12345", "", "注册密码长度不能小于6且不能大于50"},
        {"new@corvane.test", QString(51, QLatin1Char('x')), "", "注册密码长度不能小于6且不能大于50"},
        {"new@corvane.test", "", "", "注册密码长度不能小于6且不能大于50"},
    };
    for (const auto &c : cases) {
        fill(QString::fromUtf8(c.email), c.password);
        click(page->registerButton());
        testsupport::spin(20);
        EXPECT_EQ(page->emailField()->errorText(), QString::fromUtf8(c.emailError)) << c.email;
        EXPECT_EQ(page->passwordField()->errorText(), QString::fromUtf8(c.passwordError)) << c.password.size();
        // errorText is the field's state; the helper label is what the user sees. Both must agree.
        EXPECT_EQ(page->emailField()->helperLabel()->text(), QString::fromUtf8(c.emailError));
    }
    // Checked once after the whole table, so a request sent by any of the rows would show.
    EXPECT_TRUE(sandbox().requests("register_by_email").empty());

    // After the first try the fields check as the user types: a 6th character clears the message.
    fill("new@corvane.test", "12345");
    click(page->registerButton());
    EXPECT_FALSE(page->passwordField()->errorText().isEmpty());
    // "12345" grows to "123456", and the message must vanish without another press of the button.
    QTest::keyClicks(page->passwordEdit(), "6");
    EXPECT_TRUE(page->passwordField()->errorText().isEmpty());
}

TEST_F(RegisterEmailPageTest, RegistersInLowerCaseWithTheHashAndGoesBackAfterTwoSeconds)
{
    open();
    // The first part has 11 characters, which with 39 more makes 50, the longest allowed. The
    // leading blank is deliberate: trimming would leave 49, still a valid length, but the hash
    // would differ from that of the text as typed.
    const QString password = QStringLiteral(" pass word ") + QString(39, QLatin1Char('p')); // 50 as typed
    ASSERT_EQ(password.size(), 50);
    fill("New.User@Corvane.Test", password);
    click(page->eyeButton());
    EXPECT_EQ(page->passwordEdit()->echoMode(), QLineEdit::Normal);
    QTest::keyClick(page->passwordEdit(), Qt::Key_Return); // the done key registers
    ASSERT_TRUE(waitUntil([&] { return !ui->overlay.toasts().isEmpty(); }));
    EXPECT_EQ(ui->overlay.toasts(), QStringList{"注册成功，请检查邮件并激活账号"});
    const auto sent = bodies("register_by_email");
    // Stops the test before sent[0] could be read from an empty list.
    ASSERT_EQ(sent.size(), 1u);
    Row expected = Row::object();
    expected["appkey"] = "corvane";
    expected["email"] = "new.user@corvane.test";
    expected["password"] = toStd(md5(password));
    // Comparing the whole body also rules out extra keys, such as the password in the clear.
    EXPECT_EQ(sent[0], expected);

    // A second press while the page is about to close sends nothing.
    click(page->registerButton());
    // Brackets the delay from both sides: no pop during these 1500 ms, then one within the next
    // 2000. A page that closed at once, or never, would fail.
    testsupport::spin(1500);
    EXPECT_TRUE(navCalls("pop").empty());
    ASSERT_TRUE(waitUntil([&] { return !navCalls("pop").empty(); }, 2000));
    // The page closes without a result, so its opener gets nothing to act on.
    EXPECT_FALSE(navCalls("pop")[0].result.has_value());
    // Counted again after the way back, when a request from the second press would have had time
    // to arrive.
    EXPECT_EQ(bodies("register_by_email").size(), 1u);
}

TEST_F(RegisterEmailPageTest, ARefusalIsShownAndThePageStays)
{
    open();
    // The sandbox already has a user with this address, so the input passes the field rules and
    // the refusal comes from the server.
    fill("demo@corvane.test", "123456");
    click(page->registerButton());
    ASSERT_TRUE(waitUntil([&] { return !ui->overlay.toasts().isEmpty(); }));
    EXPECT_EQ(ui->overlay.toasts(), QStringList{"该邮箱已被注册"});
    // Waits longer than the two-second delay of a success, so a page that wrongly scheduled its
    // return would be caught.
    testsupport::spin(2200);
    EXPECT_TRUE(nav->calls().empty());
    EXPECT_EQ(page->emailEdit()->text(), "demo@corvane.test");
    // The user can correct the address and try again.
    fill("other@corvane.test", "123456");
    click(page->registerButton());
    // The count includes the refused request. Reaching 2 shows that the refusal left the button
    // usable.
    ASSERT_TRUE(waitUntil([&] { return bodies("register_by_email").size() == 2; }));
}

TEST_F(RegisterEmailPageTest, TextsAndLayout)
{
    for (const auto &w : accounttest::kWidths) {
        // A new page is built for each width, so no layout is carried over from the one before.
        open(w.width);
        testsupport::spin(30);
        EXPECT_EQ(page->frame()->isWide(), w.width >= 600);
        EXPECT_EQ(page->emailField()->label()->text(), "注册邮箱");
        EXPECT_EQ(page->passwordField()->label()->text(), "注册密码");
        EXPECT_EQ(page->registerButton()->text(), "立即注册");
        EXPECT_EQ(page->noteLabel()->text(), "注册后系统会发送一封账户激活邮件，收到邮件后请按步骤激活。");
        // Must stop the test if it fails, since the next line dereferences the pointer.
        ASSERT_NE(page->frame()->overlayPage()->backButton(), nullptr);
        EXPECT_TRUE(page->frame()->overlayPage()->backButton()->isVisible());
        // The column has a fixed width only in the wide layout, from 600 up.
        if (w.width >= 600) {
            EXPECT_EQ(page->frame()->column()->width(), 500);
        }
        testsupport::saveScreenshot(page.get(), QStringLiteral("register_email_%1").arg(QLatin1String(w.name)));
    }
    // Its back button asks the page to close.
    QSignalSpy back(page.get(), &Page::backRequested);
    click(page->frame()->overlayPage()->backButton());
    EXPECT_EQ(back.count(), 1);
}

class FindPasswordPageTest : public AccountPageTest
{
protected:
    // Same order as in the other fixture: the page goes before the base class is taken down.
    void TearDown() override
    {
        page.reset();
        AccountPageTest::TearDown();
    }
    // Takes the route arguments from the caller, because an "email" among them decides whether the
    // field can be edited.
    FindPasswordPage *open(const Row &args, int width = 480)
    {
        page = std::make_unique<FindPasswordPage>();
        page->setRoute(QStringLiteral("/find_password"), args);
        page->resize(width, 700);
        page->show();
        page->onReady();
        return page.get();
    }
    std::unique_ptr<FindPasswordPage> page;
};

TEST_F(FindPasswordPageTest, AGivenAddressIsShownAsGivenReadOnlyAndSentInLowerCase)
{
    Row args = Row::object();
    args["email"] = "Demo@Corvane.Test";
    open(args);
    EXPECT_EQ(page->emailEdit()->text(), "Demo@Corvane.Test");
    EXPECT_TRUE(page->emailEdit()->isReadOnly());
    // isReadOnly reports a flag; a real key press shows that the text truly cannot change.
    QTest::keyClicks(page->emailEdit(), "x");
    EXPECT_EQ(page->emailEdit()->text(), "Demo@Corvane.Test");
    click(page->sendButton());
    ASSERT_TRUE(waitUntil([&] { return !ui->overlay.toasts().isEmpty(); }));
    EXPECT_EQ(ui->overlay.toasts(), QStringList{"邮件发送成功，请检查邮件并按步骤操作"});
    const auto sent = bodies("resetpassword.send_email");
    ASSERT_EQ(sent.size(), 1u);
    Row expected = Row::object();
    expected["appkey"] = "corvane";
    expected["email"] = "demo@corvane.test";
    // The display keeps the capitals as given; only the body is lowered. It holds these two keys
    // and nothing else.
    EXPECT_EQ(sent[0], expected);
    // The same bracket as for registration: still open after 1500 ms, gone within 2000 more.
    testsupport::spin(1500);
    EXPECT_TRUE(navCalls("pop").empty());
    ASSERT_TRUE(waitUntil([&] { return !navCalls("pop").empty(); }, 2000));
}

TEST_F(FindPasswordPageTest, WithoutAnAddressTheFieldIsEditableAndChecked)
{
    // A missing key and an empty text must both count as "no address". The checks after the loop
    // use the page opened for the second.
    for (const Row &args : {Row::object(), Row({{"email", ""}})}) {
        open(args);
        EXPECT_EQ(page->emailEdit()->text(), "");
        EXPECT_FALSE(page->emailEdit()->isReadOnly());
        EXPECT_TRUE(page->givenEmail().isEmpty());
    }
    QTest::keyClicks(page->emailEdit(), "demo@corvane");
    QTest::keyClick(page->emailEdit(), Qt::Key_Return); // the done key sends
    // Read without waiting: the rule is applied while the key press is handled, before any request
    // could go out.
    EXPECT_EQ(page->emailField()->errorText(), "输入绑定的邮箱格式不正确");
    EXPECT_TRUE(sandbox().requests("resetpassword.send_email").empty());
    // Typing on fixes the message at once.
    QTest::keyClicks(page->emailEdit(), ".test");
    EXPECT_TRUE(page->emailField()->errorText().isEmpty());

    // An address no user has: the server's text; the page stays.
    page->emailEdit()->clear();
    QTest::keyClicks(page->emailEdit(), "  Nobody@Corvane.Test");
    click(page->sendButton());
    EXPECT_EQ(page->emailField()->errorText(), "输入绑定的邮箱格式不正确"); // blanks as typed fail the rule
    page->emailEdit()->clear();
    QTest::keyClicks(page->emailEdit(), "Nobody@Corvane.Test");
    click(page->sendButton());
    ASSERT_TRUE(waitUntil([&] { return !ui->overlay.toasts().isEmpty(); }));
    EXPECT_EQ(ui->overlay.toasts(), QStringList{"该邮箱没有绑定账号"});
    // Index 0 is the first request of this test, which proves again that the two refused inputs
    // before it sent nothing.
    EXPECT_EQ(bodies("resetpassword.send_email").at(0)["email"], "nobody@corvane.test");
    // Outlasts the delay after which a success would go back; no navigation of any kind may have
    // happened.
    testsupport::spin(2200);
    EXPECT_TRUE(nav->calls().empty());
}

TEST_F(FindPasswordPageTest, TextsAndLayout)
{
    for (const auto &w : accounttest::kWidths) {
        open(Row::object(), w.width);
        testsupport::spin(30);
        EXPECT_EQ(page->frame()->isWide(), w.width >= 600);
        EXPECT_EQ(page->emailField()->label()->text(), "输入绑定的邮箱");
        EXPECT_EQ(page->sendButton()->text(), "发送找回密码邮件");
        EXPECT_EQ(page->noteLabel()->text(), "系统会发送一封找回密码邮件，收到邮件后请按步骤操作。");
        // The width's name is part of the file name, so the screenshots do not overwrite one
        // another.
        testsupport::saveScreenshot(page.get(), QStringLiteral("find_password_%1").arg(QLatin1String(w.name)));
    }
}
