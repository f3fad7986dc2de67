// The account pages in the root window with its real page stack: from the login page to the
// account-set list (the only page, so it offers re-login), over it the bind form (a page below,
// so it offers the help button), and back with a new binding request in the list.
#include "account_fixture.h"

#include "app/my_app.h"
#include "app/routes/register_pages.h"
#include "pages/account_bind/account_shell.h"
#include "pages/account_bind/account_bind_page.h"
#include "pages/account_bind_list/account_bind_list_page.h"
#include "pages/find_password/find_password_page.h"
#include "pages/login/login_page.h"
#include "pages/main/main_page.h"
#include "pages/main/home/home_page.h"
#include "mixins/list_page_state_mixin.h"
#include "widgets/list/list_card.h"
#include "widgets/list/list_page.h"
#include "pages/register/register_email_page.h"
#include "widgets/controls/popup_menu_button_ex.h"
#include "utils/messages/dialog_util.h"
#include "utils/messages/exec_future.h"
#include "utils/tasks.h"
#include "widgets/messages/widget_overlay.h"
#include "utils/messages/message_util.h"
#include "utils/session/app_util.h"
#include "widgets/form/form_util.h"
#include "widgets/messages/dialog_sheet.h"
#include "widgets/region_picker.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

using accounttest::click;
using accounttest::typeText;
using accounttest::waitUntil;

class AccountFlowTest : public AccountPageTest
{
protected:
    void TearDown() override
    {
        AppUtil::stopSessionWatch();
        AppUtil::sessionCheckPeriodMs = m_checkPeriodMs;
        AppUtil::exitCountdownPeriodMs = m_countdownPeriodMs;
        AccountPageTest::TearDown();
    }
    void openSignedInMain(MyApp &app);
    // The session selected as the program selects it, its watch asking the server often.
    void watchTheSession()
    {
        AppUtil::sessionCheckPeriodMs = 50;
        AppUtil::exitCountdownPeriodMs = 100;
        selectAsTheProgramDoes();
        ASSERT_TRUE(AppUtil::isSessionWatchRunning());
    }
    // The server ends the session as it does when the user signs in on another device: the
    // session watch hears it, and once its countdown ran out the program signs out (the one way a
    // user meets a logout she did not ask for), the sign-in page alone on the window.
    void serverEndsTheSession(MyApp &app)
    {
        sandbox().setExitTimeout(1);
        ASSERT_TRUE(waitUntil([&] { return app.currentRoute() == QLatin1String("/login") && app.depth() == 1; }, 15000));
        sandbox().setExitTimeout(std::nullopt);
    }

private:
    const int m_checkPeriodMs = AppUtil::sessionCheckPeriodMs;
    const int m_countdownPeriodMs = AppUtil::exitCountdownPeriodMs;
};

TEST_F(AccountFlowTest, FromLoginToANewBindingRequest)
{
    MyApp app;
    app.resize(480, 800);
    app.show();
    // The root window installs its own screen services; the test answers the dialogs itself.
    Overlay::install(&ui->overlay);
    Dialogs::install(&ui->dialogs);
    ui->dialogs.script(DialogAnswer::okay()); // consent on opening
    app.start(QStringLiteral("/login"));

    auto *login = qobject_cast<LoginPage *>(app.currentPage());
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(waitUntil([&] { return login->agreed(); }));
    typeText(login->userCodeEdit(), QStringLiteral("demo@corvane.test"));
    typeText(login->passwordEdit(), QStringLiteral("123456"));
    click(login->loginButton());

    ASSERT_TRUE(waitUntil([&] { return app.currentRoute() == QLatin1String("/account_bind_list"); }));
    EXPECT_EQ(app.depth(), 1);
    auto *list = qobject_cast<AccountBindListPage *>(app.currentPage());
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitUntil([&] { return list->rowWidgets().size() == 2; }));
    EXPECT_NE(list->appBar()->findChild<PopupMenuButtonEx *>("moreMenuAction"), nullptr);
    EXPECT_EQ(list->appBar()->findChild<QToolButton *>("helpAction"), nullptr);

    click(list->addButton());
    ASSERT_TRUE(waitUntil([&] { return app.currentRoute() == QLatin1String("/account_bind"); }));
    EXPECT_EQ(app.depth(), 2);
    auto *form = qobject_cast<AccountBindPage *>(app.currentPage());
    ASSERT_NE(form, nullptr);
    EXPECT_NE(form->appBar()->findChild<QToolButton *>("helpAction"), nullptr);
    EXPECT_EQ(form->appBar()->findChild<PopupMenuButtonEx *>("moreMenuAction"), nullptr);
    const QList<FormTextField *> fields = form->form()->textFields();
    ASSERT_EQ(fields.size(), 4);
    const QStringList texts{"LY000003", "0201", "123123", "帮忙开单"};
    for (int i = 0; i < 4; ++i)
        typeText(fields.at(i)->lineEdit(), texts.at(i));
    testsupport::saveScreenshot(&app, "account_flow_bind_form");
    click(form->bindButton());

    // The form returns true and the list asks the server again: the new request waits.
    ASSERT_TRUE(waitUntil([&] { return app.currentRoute() == QLatin1String("/account_bind_list"); }));
    ASSERT_TRUE(waitUntil([&] { return list->rowWidgets().size() == 3; }));
    EXPECT_EQ(app.depth(), 1);
    EXPECT_EQ(sandbox().requests("account_bind.list").size(), 2u);
    AccountBindCard *added = list->card(2);
    EXPECT_EQ(added->titleLabel()->text(), "LY000003 岚曜童装");
    EXPECT_EQ(added->tagTexts(), QStringList{"等待审核"});
    testsupport::spin(50);
    testsupport::saveScreenshot(&app, "account_flow_list");
}

namespace {

// The sign-in the README tells a new user: `user` and `password` of its demo sentence.
std::pair<QString, QString> readmeSignIn()
{
    QFile f(testsupport::fixturesDir() + QStringLiteral("/../../../README.md"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(f.readAll()).simplified();
    static const QRegularExpression re(QStringLiteral("sign in as `([^`]+)` with the password `([^`]+)`"));
    const QRegularExpressionMatch m = re.match(text);
    return m.hasMatch() ? std::pair{m.captured(1), m.captured(2)} : std::pair<QString, QString>{};
}

// A key to whatever has the focus, as the keyboard delivers it.
void press(int key)
{
    QWidget *target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, Qt::Key(key));
    testsupport::spin(10);
}

// The dialog open over the window, if any.
DialogSheet *openSheet(MyApp &app)
{
    for (DialogSheet *sheet : app.findChildren<DialogSheet *>())
        if (sheet->isVisible())
            return sheet;
    return nullptr;
}

// What the window shows, for a failure that waited in vain: the route, the stack, an open dialog
// and the texts over the pages (a toast), and where the keyboard is.
std::string screenState(MyApp &app)
{
    QStringList parts{QStringLiteral("route %1, depth %2").arg(app.currentRoute()).arg(app.depth())};
    if (DialogSheet *sheet = openSheet(app)) {
        QStringList texts;
        for (QLabel *label : sheet->findChildren<QLabel *>())
            if (label->isVisible() && !label->text().isEmpty())
                texts << label->text();
        parts << QStringLiteral("dialog \"%1\"").arg(texts.join(QLatin1Char(' ')));
    }
    for (QLabel *label : app.findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        if (label->isVisible())
            parts << QStringLiteral("over the pages \"%1\"").arg(label->text());
    const QWidget *focus = QApplication::focusWidget();
    parts << QStringLiteral("focus %1 %2")
                 .arg(QLatin1String(focus ? focus->metaObject()->className() : "none"), focus ? focus->objectName() : QString());
    return parts.join(QStringLiteral("; ")).toStdString();
}

// Enter to the dialog open over the window, once the dialog holds the keyboard. A wait that
// rises over an open dialog (a list reloading behind it when its record closed) takes the keys
// until it ends, as its spinner over the dialog shows; an Enter pressed meanwhile is refused, as
// it is for a person, and the dialog would wait for another one.
void pressEnterInTheDialog(MyApp &app)
{
    ASSERT_TRUE(waitUntil([&] {
        const DialogSheet *sheet = openSheet(app);
        const QWidget *focus = QApplication::focusWidget();
        return sheet && focus && sheet->isAncestorOf(focus);
    })) << screenState(app);
    press(Qt::Key_Return);
}

} // namespace

// A new user's first run, by keyboard only: the start page, consent, the README's sign-in, the
// account-set list and the main page, with the real dialogs and toasts of the root window.
TEST_F(AccountFlowTest, TheReadmeSignInReachesTheMainPageByKeyboard)
{
    const auto [user, password] = readmeSignIn();
    ASSERT_FALSE(user.isEmpty()) << "the README names no sign-in";
    registerAllPages();
    MyApp app;
    app.resize(1280, 800);
    app.show();
    app.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&app));
    app.start(QStringLiteral("/start"));

    ASSERT_TRUE(waitUntil([&] { return app.currentRoute() == QLatin1String("/login"); }));
    auto *login = qobject_cast<LoginPage *>(app.currentPage());
    ASSERT_NE(login, nullptr);
    pressEnterInTheDialog(app); // "同意" is the consent dialog's default
    ASSERT_TRUE(waitUntil([&] { return login->agreed(); }));
    testsupport::spin(20);
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == login->userCodeEdit(); }))
        << "typing must land in the user code field";
    QTest::keyClicks(QApplication::focusWidget(), user);
    press(Qt::Key_Return); // on to the password
    ASSERT_EQ(QApplication::focusWidget(), login->passwordEdit());
    QTest::keyClicks(QApplication::focusWidget(), password);
    press(Qt::Key_Return); // signs in

    ASSERT_TRUE(waitUntil([&] { return app.currentRoute() == QLatin1String("/account_bind_list"); }))
        << "the README's sign-in was refused";
    auto *list = qobject_cast<AccountBindListPage *>(app.currentPage());
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitUntil([&] { return list->rowWidgets().size() == 2; }));
    AccountBindCard *card = list->card(0);
    ASSERT_TRUE(card->titleLabel()->text().contains(QStringLiteral("岚曜服饰总部")));
    card->setFocus();
    press(Qt::Key_Return); // Enter on the card chooses it, as a click does
    pressEnterInTheDialog(app); // "确定" switches
    ASSERT_TRUE(waitUntil([&] { return app.currentRoute() == QLatin1String("/main"); }, 10000));
    EXPECT_EQ(app.depth(), 1);
}

// Typing lands in the first empty field when a form page opens.
TEST_F(AccountFlowTest, FormPagesOpenWithTheFirstEmptyFieldFocused)
{
    MyApp app;
    app.resize(900, 800);
    app.show();
    app.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&app));
    Overlay::install(&ui->overlay);
    Dialogs::install(&ui->dialogs);
    struct Case {
        const char *route;
        const char *storedUserCode; // "last_logined_email" before the page opens
        std::function<QLineEdit *(Page *)> expected;
    };
    const Case cases[] = {
        {"/login", nullptr, [](Page *p) { return qobject_cast<LoginPage *>(p)->userCodeEdit(); }},
        {"/login", "demo01", [](Page *p) { return qobject_cast<LoginPage *>(p)->passwordEdit(); }},
        {"/register_email", nullptr, [](Page *p) { return qobject_cast<RegisterEmailPage *>(p)->emailEdit(); }},
        {"/find_password", nullptr, [](Page *p) { return qobject_cast<FindPasswordPage *>(p)->emailEdit(); }},
        {"/account_bind", nullptr,
         [](Page *p) { return qobject_cast<AccountBindPage *>(p)->form()->textFields().first()->lineEdit(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.route);
        if (c.storedUserCode) {
            storeValue("last_logined_email", Row(c.storedUserCode));
            storeValue("privacy_policy_checked", Row(true));
        }
        ui->dialogs.script(DialogAnswer::okay()); // the login page's consent
        app.start(QString::fromLatin1(c.route));
        Page *page = app.currentPage();
        ASSERT_NE(page, nullptr);
        QLineEdit *want = c.expected(page);
        ASSERT_NE(want, nullptr);
        EXPECT_TRUE(waitUntil([&] { return QApplication::focusWidget() == want; }))
            << "focus is on " << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
    }
}

// The registration and reset pages float their back button over the page; every other page has
// it in the app bar. Both show the same back arrow.
TEST_F(AccountFlowTest, BackButtonsShowOneArrow)
{
    Page plain;
    RegisterEmailPage registration;
    FindPasswordPage reset;
    auto alphaOf = [](QToolButton *b) {
        EXPECT_NE(b, nullptr);
        if (!b)
            return QImage();
        EXPECT_TRUE(b->text().isEmpty());
        EXPECT_FALSE(b->icon().isNull());
        return b->icon().pixmap(QSize(24, 24), 1.0).toImage().convertToFormat(QImage::Format_Alpha8);
    };
    const QImage bar = alphaOf(plain.appBar()->findChild<QToolButton *>(QStringLiteral("appBarBack")));
    ASSERT_FALSE(bar.isNull());
    for (Page *p : {static_cast<Page *>(&registration), static_cast<Page *>(&reset)}) {
        SCOPED_TRACE(p->objectName().toStdString());
        const QImage floating = alphaOf(p->findChild<QToolButton *>(QStringLiteral("overlayPageBack")));
        EXPECT_EQ(floating, bar);
    }
}

// What a new user sees at the three widths: the login page under its consent dialog (its default
// button marked), a long error toast, and the account-set list's menu. Pictures go to test-output.
TEST_F(AccountFlowTest, FirstScreensAtThreeWidths)
{
    for (int width : {420, 900, 1300}) {
        SCOPED_TRACE(width);
        MyApp app;
        app.resize(width, 820);
        app.show();
        app.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&app));
        app.start(QStringLiteral("/login"));
        ASSERT_TRUE(waitUntil([&] { return app.findChild<DialogSheet *>() != nullptr; }));
        testsupport::spin(30);
        DialogSheet *consent = app.findChild<DialogSheet *>();
        EXPECT_TRUE(consent->okButton()->isDefault());
        EXPECT_TRUE(app.rect().contains(consent->panel()->geometry()));
        testsupport::saveScreenshot(&app, QStringLiteral("first_consent_%1").arg(width));
        press(Qt::Key_Return);
        auto *login = qobject_cast<LoginPage *>(app.currentPage());
        ASSERT_TRUE(waitUntil([&] { return login->agreed(); }));
        testsupport::spin(30);
        testsupport::saveScreenshot(&app, QStringLiteral("first_login_%1").arg(width));

        MessageUtil::showToast(QStringLiteral("服务器拒绝了请求，请检查邮件中的验证链接是否已经过期"));
        testsupport::spin(30);
        testsupport::saveScreenshot(&app, QStringLiteral("first_toast_%1").arg(width));

        app.pushAndRemoveUntil(QStringLiteral("/account_bind_list"), Row::object(), QString());
        auto *list = qobject_cast<AccountBindListPage *>(app.currentPage());
        ASSERT_NE(list, nullptr);
        testsupport::spin(30);
        auto *more = list->appBar()->findChild<PopupMenuButtonEx *>(QStringLiteral("moreMenuAction"));
        ASSERT_NE(more, nullptr);
        QPointer<PopupMenuEx> menu = more->showMenu();
        testsupport::spin(30);
        ASSERT_TRUE(menu);
        testsupport::saveScreenshot(menu, QStringLiteral("first_menu_%1").arg(width));
        press(Qt::Key_Escape);
        testsupport::spin(20);
        EXPECT_TRUE(menu.isNull() || !menu->isVisible());
        EXPECT_EQ(app.currentRoute(), QStringLiteral("/account_bind_list"));
    }
}

// 退出登录 and a second sign-in start afresh: on the account-set list the first card has the focus
// (Enter chooses it), each time; and the goods tab of the new session opens a goods record. The
// sign-in replaced its page under the loading mask, and the keyboard stayed on the hidden mask.
TEST_F(AccountFlowTest, ASecondSignInStartsAfreshAndByKeyboard)
{
    registerAllPages();
    storeValue("privacy_policy_checked", Row(true));
    MyApp app;
    app.resize(1280, 800);
    app.show();
    app.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&app));
    app.start(QStringLiteral("/login"));

    for (int session = 1; session <= 2; ++session) {
        SCOPED_TRACE(session);
        ASSERT_TRUE(waitUntil([&] { return app.currentRoute() == QLatin1String("/login"); })) << screenState(app);
        auto *login = qobject_cast<LoginPage *>(app.currentPage());
        ASSERT_NE(login, nullptr);
        // The sign-in as a person makes it: the user code, the password, the consent box (asked
        // again at every sign-in), Enter.
        // The second time the user code is filled in from the last sign-in and the password waits.
        QLineEdit *firstField = session == 1 ? login->userCodeEdit() : login->passwordEdit();
        testsupport::spin(50); // the page fills in the last user code a turn after it shows
        ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == firstField; }));
        if (session == 1) {
            QTest::keyClicks(login->userCodeEdit(), QStringLiteral("demo01"));
            press(Qt::Key_Return);
        }
        EXPECT_EQ(login->userCodeEdit()->text(), QStringLiteral("demo01"));
        ASSERT_EQ(QApplication::focusWidget(), login->passwordEdit());
        QTest::keyClicks(login->passwordEdit(), QStringLiteral("123456"));
        if (!login->agreed())
            click(login->agreementRow()->checkBox());
        ASSERT_TRUE(login->agreed());
        login->passwordEdit()->setFocus();
        press(Qt::Key_Return);

        ASSERT_TRUE(waitUntil([&] { return app.currentRoute() == QLatin1String("/account_bind_list"); }));
        auto *list = qobject_cast<AccountBindListPage *>(app.currentPage());
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(waitUntil([&] { return list->rowWidgets().size() == 2; }));
        EXPECT_SOON_EQ(QApplication::focusWidget(), static_cast<QWidget *>(list->card(0)));
        press(Qt::Key_Return); // chooses the focused account set
        pressEnterInTheDialog(app); // "确定" switches
        ASSERT_TRUE(waitUntil([&] { return app.currentRoute() == QLatin1String("/main"); }, 10000));

        // The goods tab: a tap on the first goods card opens that goods' record.
        auto *main = qobject_cast<MainPage *>(app.currentPage());
        ASSERT_NE(main, nullptr);
        click(main->bottomBar()->button(1));
        auto *goods = qobject_cast<ListPage *>(main->currentTabPage());
        ASSERT_NE(goods, nullptr);
        ASSERT_TRUE(waitUntil([&] { return !goods->state()->isLoading() && goods->state()->rowCount() > 0; }));
        testsupport::spin(50);
        ListCard *first = nullptr;
        for (ListCard *card : goods->findChildren<ListCard *>())
            if (card->isVisible() && (!first || card->y() < first->y()))
                first = card;
        ASSERT_NE(first, nullptr);
        QTest::mouseMove(first, first->rect().center());
        click(first);
        ASSERT_TRUE(waitUntil([&] { return app.depth() == 2; }));
        EXPECT_EQ(app.currentRoute(), QStringLiteral("/client_goods_detail"));
        app.pop(std::nullopt);

        // 退出登录, confirmed.
        AppUtil::logout();
        pressEnterInTheDialog(app);
    }
    // The last logout ends in this test: left running, its wait would hold the next test's
    // loading mask up and its end would land in the middle of that test's sign-in.
    EXPECT_TRUE(waitUntil([&] { return app.currentRoute() == QLatin1String("/login"); })) << screenState(app);
    EXPECT_TRUE(waitUntilAnswered(QStringLiteral("logout")));
}

namespace {

QCoro::Task<void> awaitRoute(MyApp *app, QString route, Row args, std::optional<std::optional<Row>> *out)
{
    *out = co_await app->push(std::move(route), std::move(args));
}

QCoro::Task<void> awaitConfirm(std::optional<bool> *out)
{
    *out = co_await DialogUtil::showConfirmDialog(QStringLiteral("这张单据还要吗？"));
}

} // namespace

// Signed in with the account set chosen, the window active on the main page.
void AccountFlowTest::openSignedInMain(MyApp &app)
{
    registerAllPages();
    storeValue("privacy_policy_checked", Row(true));
    signInAndSelect();
    testsupport::runTask(AppUtil::getClientUserInfo(true));
    app.resize(1000, 760);
    app.show();
    app.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&app));
    app.replaceAll(QStringLiteral("/main"));
    ASSERT_TRUE(waitUntil([&] { return app.currentRoute() == QLatin1String("/main"); }));
}

// The server ends the session (a sign-in on another device) while a picker and a question stand
// over the main page: the whole session goes: its pages go, a page it waits on hands back
// nothing, a dialog or picker still open over the window is closed as cancelled (a choice made in
// it later would reach a page of the session left), and the sign-in page is all that remains.
TEST_F(AccountFlowTest, ALogoutDropsThePagesDialogsAndWaitsOfTheSession)
{
    MyApp app;
    ASSERT_NO_FATAL_FAILURE(openSignedInMain(app));
    ASSERT_NO_FATAL_FAILURE(watchTheSession());
    QPointer<Page> main = app.currentPage();

    // A goods picker the main page waits on, and a question open over it.
    std::optional<std::optional<Row>> picked;
    auto picking = awaitRoute(&app, QStringLiteral("/client_goods_list"), Row::parse(R"({"openType": 1})"), &picked);
    ASSERT_TRUE(waitUntil([&] { return app.depth() == 2; }));
    QPointer<Page> picker = app.currentPage();
    std::optional<bool> answered;
    auto asking = awaitConfirm(&answered);
    ASSERT_TRUE(waitUntil([&] { return openSheet(app) != nullptr; }));
    QPointer<DialogSheet> question = openSheet(app);

    ASSERT_NO_FATAL_FAILURE(serverEndsTheSession(app));
    EXPECT_TRUE(waitUntil([&] { return !main && !picker; })) << "a page of the session is left";
    EXPECT_TRUE(waitUntil([&] { return picked.has_value(); })) << "the wait on the picker never ended";
    EXPECT_FALSE(picked && picked->has_value()) << "the picker handed a result to the session left";
    EXPECT_TRUE(waitUntil([&] { return answered.has_value(); })) << "the question still waits";
    EXPECT_FALSE(answered.value_or(true));
    EXPECT_TRUE(waitUntil([&] { return !question || !question->isVisible(); })) << "the question stays over the sign-in page";
    EXPECT_EQ(openSheet(app), nullptr);
    // The sign-in page has the keyboard.
    auto *login = qobject_cast<LoginPage *>(app.currentPage());
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(waitUntil([&] {
        QWidget *f = QApplication::focusWidget();
        return f == login->userCodeEdit() || f == login->passwordEdit();
    }));
}

// A tab's load still waiting when the user logs out belongs to the session left: it ends with the
// logout, and so does its wait, and the sign-in page takes the keys at once.
TEST_F(AccountFlowTest, ALogoutEndsTheSessionsLoadsAndTheSignInTakesKeysAtOnce)
{
    MyApp app;
    ASSERT_NO_FATAL_FAILURE(openSignedInMain(app));
    auto *main = qobject_cast<MainPage *>(app.currentPage());
    ASSERT_NE(main, nullptr);

    // Every read of the goods tab takes 5 s from now on: its load waits. None is on its way before
    // (the home tab reads none of them).
    const char *const slowed[] = {"goods.list", "app_user_perm.get", "option_setting.get", "goods_ui.get", "goods_output.get"};
    for (const char *method : slowed)
        EXPECT_TRUE(waitUntilEnded(QString::fromLatin1(method))) << method;
    sandbox::Fault slow;
    slow.delayMs = 5000;
    for (const char *method : slowed)
        sandbox().setFault(sandbox::Server::Client, method, slow);
    sandbox().clearRequests();
    click(main->bottomBar()->button(1));
    // A tab's reload behind the loading mask, as the owner's dashboard runs it.
    Tasks::detach(Util::execFuture(HttpUtil::apiClientPost(QStringLiteral("goods.list"))));
    ASSERT_TRUE(waitUntil([&] { return !sandbox().requests("goods.list").empty(); }));
    testsupport::spin(100);

    QElapsedTimer clock;
    clock.start();
    testsupport::runTask(AppUtil::doLogout());
    ASSERT_TRUE(waitUntil([&] { return app.currentRoute() == QLatin1String("/login"); }));
    auto *login = qobject_cast<LoginPage *>(app.currentPage());
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == login->userCodeEdit(); })) << screenState(app);
    EXPECT_FALSE(app.overlay()->isLoadingVisible()) << "the session's wait covers the sign-in page";
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("demo01"));
    EXPECT_EQ(login->userCodeEdit()->text(), QStringLiteral("demo01")) << screenState(app);
    // The page's own start (the last user code filled in) keeps what was typed, and the focus.
    EXPECT_TRUE(waitUntil([&] { return login->isReady(); }));
    testsupport::spin(100);
    EXPECT_EQ(login->userCodeEdit()->text(), QStringLiteral("demo01"));
    EXPECT_EQ(QApplication::focusWidget(), login->userCodeEdit());
    testsupport::saveScreenshot(&app, "logout_during_a_load");
    EXPECT_LT(clock.elapsed(), 4000) << "the sign-in waited for the session's load";
    // The session's slowed reads end (they were its, and the logout stopped them).
    for (const char *method : slowed)
        EXPECT_TRUE(waitUntilEnded(QString::fromLatin1(method))) << method;
    sandbox().clearFaults();
}

// The dialogs that are windows of their own (a picker opened with open()) and the sheets inside
// the window both close when the session ends (the server ends it, as a sign-in on another device
// does), by the one rule the logout and the account pages use.
TEST_F(AccountFlowTest, ALogoutClosesWindowModalDialogsAndSheetsAlike)
{
    MyApp app;
    ASSERT_NO_FATAL_FAILURE(openSignedInMain(app));
    ASSERT_NO_FATAL_FAILURE(watchTheSession());
    // The main page's home tab shows its apps before the dialogs open over it.
    auto *main = qobject_cast<MainPage *>(app.currentPage());
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(waitUntil([&] {
        auto *home = qobject_cast<HomePage *>(main->currentTabPage());
        return home && home->grid() != nullptr;
    }));

    for (const bool byAccountPages : {false, true}) {
        SCOPED_TRACE(byAccountPages ? "the account pages' rule" : "the logout");
        QPointer<RegionPickerDialog> picker = new RegionPickerDialog(QString(), &app);
        picker->setAttribute(Qt::WA_DeleteOnClose);
        picker->open();
        std::optional<bool> answered;
        auto asking = awaitConfirm(&answered);
        ASSERT_TRUE(waitUntil([&] { return picker->isVisible() && openSheet(app) != nullptr; }));
        if (byAccountPages)
            AccountShell::closeOpenDialogs();
        else
            ASSERT_NO_FATAL_FAILURE(serverEndsTheSession(app));
        EXPECT_TRUE(waitUntil([&] { return !picker || !picker->isVisible(); })) << "the picker stays open";
        EXPECT_TRUE(waitUntil([&] { return answered.has_value(); })) << "the sheet stays open";
        EXPECT_FALSE(answered.value_or(true));
        EXPECT_EQ(openSheet(app), nullptr);
    }
}

// Started again after a sign-in (the program closed and opened): the start page hands over to the
// sign-in page, whose user code is the last one and whose password has the keyboard, at 420 px
// as at 1280; with no user code remembered, the user code has it.
TEST_F(AccountFlowTest, ARelaunchFocusesTheFirstEmptyFieldOfTheSignIn)
{
    registerAllPages();
    storeValue("privacy_policy_checked", Row(true));
    for (const bool remembered : {true, false}) {
        for (const int width : {420, 1280}) {
            SCOPED_TRACE(std::to_string(width) + (remembered ? " remembered" : " new"));
            storeValue(LoginPage::lastLoginedEmailKey, remembered ? Row("demo01") : Row(""));
            MyApp app;
            app.resize(width, 800);
            app.show();
            app.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&app));
            app.start();
            ASSERT_TRUE(waitUntil([&] { return app.currentRoute() == QLatin1String("/login"); })) << screenState(app);
            auto *login = qobject_cast<LoginPage *>(app.currentPage());
            ASSERT_NE(login, nullptr);
            ASSERT_TRUE(waitUntil([&] { return login->isReady(); }));
            QLineEdit *first = remembered ? login->passwordEdit() : login->userCodeEdit();
            EXPECT_TRUE(waitUntil([&] { return QApplication::focusWidget() == first; })) << screenState(app);
            testsupport::spin(100);
            EXPECT_EQ(QApplication::focusWidget(), first) << screenState(app);
            EXPECT_EQ(login->userCodeEdit()->text(), remembered ? QStringLiteral("demo01") : QString());
        }
    }
}
