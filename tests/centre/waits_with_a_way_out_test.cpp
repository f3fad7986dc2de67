// The waits of a dialog and of a main tab are the waits of every other place: their words at once,
// 停止等待 (and Esc) once the server has been silent a write's delay, and what a stop means said.
// In the demo window with the program's own dialogs, waits and toasts, keys pressed where the
// keyboard is.
#include "centre/demo_keys.h"

#include "pages/main/main_page.h"
#include "pages/main/my/my_page.h"
#include "pages/setting/setting_page.h"
#include "sandbox_server/wire.h"

#include <QLineEdit>
#include <QSignalSpy>

using accounttest::click;
using accounttest::waitUntil;
using sandbox::Server;

namespace waitsout {

class WaitsWithAWayOutTest : public DemoKeysTest
{
protected:
    MainPage *mainPage() const { return qobject_cast<MainPage *>(app->currentPage()); }

    // The demo window on the main page, narrow, its 我的 tab shown; null after a failed expectation.
    MyPage *showMyTab()
    {
        openOnMain(420);
        if (HasFatalFailure() || !mainPage()) {
            ADD_FAILURE() << "no main page";
            return nullptr;
        }
        click(mainPage()->bottomBar()->button(4));
        return qobject_cast<MyPage *>(mainPage()->tabPage(3));
    }

    // Whether the tenant server signs demo01 in with this password.
    bool signsInWith(const QString &password)
    {
        wire::json body;
        body["user_code"] = "demo01";
        body["password"] = accounttest::md5(password).toStdString();
        const wire::json reply = wire::post(sandbox().tenantPort(), "login", body).parsed();
        return reply.value("errcode", -1) == 0;
    }

    // The two password fields of the dialog open over the window (new, then again); empty when
    // none is open.
    QList<QLineEdit *> passwordFields() const
    {
        QList<QLineEdit *> fields;
        for (DialogSheet *sheet : openSheets())
            for (QLineEdit *e : sheet->findChildren<QLineEdit *>())
                if (e->isVisible() && e->echoMode() == QLineEdit::Password)
                    fields << e;
        return fields;
    }

    // The tab of `button` on the bottom bar tapped with its read `method` held by the client
    // server: its words at once, no stop before the server has been silent a while, and Esc
    // meanwhile neither quits (`quits` stays empty) nor ends the wait.
    void tapATabWhoseReadIsHeld(int button, const char *method, const QString &words, const QSignalSpy &quits, Server server = Server::Client)
    {
        sandbox().setFault(server, method, sandbox::Fault::heldOnce());
        sandbox().clearRequests();
        click(mainPage()->bottomBar()->button(button));
        ASSERT_TRUE(waitUntil([&] { return !sandbox().requests(method).empty(); })) << shown();
        EXPECT_EQ(app->overlay()->loadingText(), words) << shown();
        ASSERT_EQ(app->overlay()->loadingCancelButton(), nullptr) << "the stop offered before the server was silent a while";
        press(Qt::Key_Escape);
        press(Qt::Key_Escape);
        EXPECT_EQ(quits.count(), 0) << "Esc quit in the middle of the wait";
        EXPECT_NE(app->overlay()->toastText(), QStringLiteral("再按一次退出")) << shown();
        EXPECT_TRUE(app->overlay()->isLoadingVisible()) << shown();
        ASSERT_TRUE(waitUntil([&] { return app->overlay()->loadingCancelButton() != nullptr; })) << shown();
    }

    std::string shown() const
    {
        return app->currentRoute().toStdString() + " | " + sheetsSaying().toStdString() + " | "
            + (app->overlay()->isLoadingVisible() ? app->overlay()->loadingText().toStdString() : std::string("no wait")) + " | "
            + (app->overlay()->isToastVisible() ? app->overlay()->toastText().toStdString() : std::string("no toast"));
    }
};

} // namespace waitsout

using waitsout::WaitsWithAWayOutTest;

// 系统设置 › 修改密码, the new password typed twice and Enter, as a person does, on a server that
// changes it, refuses it, changes it and loses the answer, or keeps silent until the user stops
// waiting: the outcome is said each time and, unless the password was changed, the dialog stays
// with what was typed until the user closes it. The silent server's wait says what it waits for at
// once and offers 停止等待 (Esc) once it has been silent a write's delay; a stop says the password
// may have changed, and what became of it once the server answers.
TEST_F(WaitsWithAWayOutTest, AChangeOfPasswordSaysItsOutcomeAndKeepsWhatWasTypedUnlessItWasDone)
{
    enum class Answer { Changes, Refuses, LosesTheAnswer, KeepsSilent }; // the server
    struct Case {
        const char *name;
        Answer server;
        const char *password;
        const char *said;      // the outcome's words, shown (a dialog's, or the toast)
        bool changed;          // the server holds the new password
        bool dialogStays;
    };
    const Case cases[] = {
        {"refused", Answer::Refuses, "abc111", "密码不符合要求", false, true},
        {"its answer lost", Answer::LosesTheAnswer, "abc222", "密码可能已修改", true, true},
        {"stopped", Answer::KeepsSilent, "abc333", "密码可能已修改：已停止等待服务器的回应。\n新密码仍在对话框里；有了回应会再告诉您。", true, true},
        {"done", Answer::Changes, "abc444", "密码修改成功", true, false},
    };
    MyPage *my = showMyTab();
    ASSERT_NE(my, nullptr);
    ASSERT_TRUE(waitUntil([&] { return my->tile(QStringLiteral("系统设置")) && !app->overlay()->isLoadingVisible(); }, 15000)) << shown();
    click(my->tile(QStringLiteral("系统设置")));
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/setting"); })) << shown();
    auto *settings = qobject_cast<SettingPage *>(app->currentPage());
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(signsInWith(QStringLiteral("123456")));
    QString current = QStringLiteral("123456");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString typed = QString::fromLatin1(c.password);
        switch (c.server) {
        case Answer::Changes:
            break;
        case Answer::Refuses: {
            sandbox::Fault refused;
            refused.errcode = 1;
            refused.errmsg = "密码不符合要求";
            refused.times = 1;
            sandbox().setFault(Server::Tenant, "passwd.reset", refused);
            break;
        }
        case Answer::LosesTheAnswer:
            sandbox().setFault(Server::Tenant, "passwd.reset", sandbox::Fault::answerLostOnce());
            break;
        case Answer::KeepsSilent:
            sandbox().setFault(Server::Tenant, "passwd.reset", sandbox::Fault::heldOnce());
            break;
        }
        sandbox().clearRequests();
        if (passwordFields().isEmpty())
            click(settings->row(QStringLiteral("修改密码")));
        ASSERT_TRUE(waitUntil([&] { return passwordFields().size() == 2; })) << shown();
        for (QLineEdit *field : passwordFields()) {
            // What an earlier try left typed goes first, as a person selects and types over it.
            QTest::mouseClick(field, Qt::LeftButton);
            ASSERT_EQ(focused(), field);
            press(Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(field, typed);
        }
        // Enter in the second field answers the dialog.
        press(Qt::Key_Return);
        if (c.server == Answer::KeepsSilent) {
            ASSERT_TRUE(waitUntil([&] { return !sandbox().requests("passwd.reset").empty(); })) << shown();
            EXPECT_TRUE(app->overlay()->isLoadingVisible());
            EXPECT_EQ(app->overlay()->loadingText(), QStringLiteral("正在修改密码…")) << shown();
            ASSERT_TRUE(waitUntil([&] { return app->overlay()->loadingCancelButton() != nullptr; })) << shown();
            EXPECT_TRUE(app->overlay()->loadingText().startsWith(QStringLiteral("正在修改密码…\n"))) << shown();
            press(Qt::Key_Escape);
        }
        ASSERT_TRUE(waitUntil([&] { return sheetsSaying().contains(QString::fromUtf8(c.said)) || app->overlay()->toastText() == QString::fromUtf8(c.said); }, 15000))
            << shown();
        EXPECT_FALSE(app->overlay()->isLoadingVisible()) << shown();
        if (c.dialogStays) {
            // The outcome read and closed with Enter: the dialog is there, what was typed in it.
            press(Qt::Key_Return);
            ASSERT_TRUE(waitUntil([&] { return !sheetsSaying().contains(QString::fromUtf8(c.said)); })) << shown();
            ASSERT_EQ(passwordFields().size(), 2) << shown();
            for (QLineEdit *field : passwordFields())
                EXPECT_EQ(field->text(), typed);
        } else {
            ASSERT_TRUE(waitUntil([&] { return passwordFields().isEmpty(); })) << shown();
        }
        if (c.server == Answer::KeepsSilent) {
            // The server then changes it: the word waits to be read, and the dialog with the
            // passwords goes, lest the user who missed the word press 确定 again.
            sandbox().release(Server::Tenant, "passwd.reset");
            const QString done = QStringLiteral("修改密码（账号 demo01）：服务器已完成");
            ASSERT_TRUE(waitUntil([&] { return sheetsSaying().contains(done); }, 15000)) << shown();
            ASSERT_TRUE(waitUntil([&] { return passwordFields().isEmpty(); })) << shown();
            EXPECT_NE(app->overlay()->toastText(), done);
            press(Qt::Key_Return);
            ASSERT_TRUE(waitUntil([&] { return !sheetsSaying().contains(done); })) << shown();
        }
        ASSERT_TRUE(waitUntilNoRequestRuns());
        EXPECT_EQ(sandbox().requests("passwd.reset").size(), 1u);
        if (c.changed)
            current = typed;
        EXPECT_TRUE(signsInWith(current)) << current.toStdString();
        EXPECT_EQ(signsInWith(typed), c.changed);
    }
}

// 我的 on a silent server: "正在读取我的信息…" holds every key, and Esc there never counts towards
// quitting; once the server has been silent a write's delay the wait offers 停止等待, and Esc stops
// it: the page shows what needs no user (系统设置, with its 退出登录), and the answer that comes
// later changes nothing. With no wait standing, Esc on the main page asks for the second press.
TEST_F(WaitsWithAWayOutTest, TheMyTabsReadOffersAStopAndEscThereNeverQuits)
{
    openOnMain(420);
    MainPage *main = mainPage();
    ASSERT_NE(main, nullptr);
    QSignalSpy quits(app.get(), &MyApp::exitRequested);
    ASSERT_NO_FATAL_FAILURE(tapATabWhoseReadIsHeld(4, "saas_userinfo.get", QStringLiteral("正在读取我的信息…"), quits, Server::Tenant));
    auto *my = qobject_cast<MyPage *>(main->tabPage(3));
    ASSERT_NE(my, nullptr);
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !app->overlay()->isLoadingVisible(); })) << shown();
    EXPECT_EQ(app->overlay()->toastText(), QStringLiteral("没有读取我的信息：已停止等待服务器的回应。")) << shown();
    EXPECT_EQ(quits.count(), 0);
    EXPECT_EQ(app->currentPage(), static_cast<Page *>(main));
    EXPECT_EQ(my->tileLabels(), (QStringList{QStringLiteral("操作教程"), QStringLiteral("系统设置")}));

    const size_t infoAnswered = sandbox().answered("saas_userinfo.get");
    sandbox().release(Server::Tenant, "saas_userinfo.get");
    ASSERT_TRUE(waitUntil([&] { return sandbox().answered("saas_userinfo.get") > infoAnswered; })) << shown();
    ASSERT_TRUE(waitUntilNoRequestRuns());
    testsupport::spin(200);
    EXPECT_FALSE(my->loaded()) << "the stopped read filled the page";
    EXPECT_EQ(my->tileLabels(), (QStringList{QStringLiteral("操作教程"), QStringLiteral("系统设置")}));

    app->overlay()->hideToast();
    press(Qt::Key_Escape);
    EXPECT_EQ(app->overlay()->toastText(), QStringLiteral("再按一次退出")) << shown();
    EXPECT_EQ(quits.count(), 0);

    click(my->tile(QStringLiteral("系统设置")));
    EXPECT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/setting"); })) << shown();
}

// 统计 on a silent server: its read of the page ("正在读取页面…") is on a tab of the main page, which
// no back key leaves, so the read offers its own way out as every wait does: 停止等待 once the
// server has been silent a write's delay, and Esc then stops it (before, Esc neither stops it nor
// counts towards quitting). The page says in place what was not done, with the way to read again;
// the answer that comes later is dropped, and a read asked again shows the page.
TEST_F(WaitsWithAWayOutTest, TheReportTabsReadOffersAStopAndEscThereNeverQuits)
{
    openOnMain(420);
    MainPage *main = mainPage();
    ASSERT_NE(main, nullptr);
    QSignalSpy quits(app.get(), &MyApp::exitRequested);
    ASSERT_NO_FATAL_FAILURE(tapATabWhoseReadIsHeld(3, "custom_view.get", QStringLiteral("正在读取页面…"), quits));
    Page *report = main->tabPage(2);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(app->overlay()->loadingCancelButton()->text(), QStringLiteral("停止等待"));
    EXPECT_EQ(app->overlay()->loadingText(), QStringLiteral("正在读取页面…\n服务器还没有回应，仍在等待")) << shown();
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !app->overlay()->isLoadingVisible(); })) << shown();
    const QString stopped = QStringLiteral("没有读取页面：已停止等待服务器的回应。");
    const auto said = [&] {
        const QLabel *error = report->findChild<QLabel *>(QStringLiteral("customPageError"));
        return error && error->isVisible() ? error->text() : QString();
    };
    EXPECT_EQ(said(), stopped + QStringLiteral("[点击刷新]")) << shown();
    EXPECT_EQ(quits.count(), 0);
    EXPECT_EQ(app->currentPage(), static_cast<Page *>(main));

    const size_t viewAnswered = sandbox().answered("custom_view.get");
    sandbox().release(Server::Client, "custom_view.get");
    ASSERT_TRUE(waitUntil([&] { return sandbox().answered("custom_view.get") > viewAnswered; })) << shown();
    ASSERT_TRUE(waitUntilNoRequestRuns());
    testsupport::spin(200);
    EXPECT_EQ(said(), stopped + QStringLiteral("[点击刷新]")) << "the stopped read filled the page";

    // Read again by its link: the page as the server describes it.
    const QLabel *error = report->findChild<QLabel *>(QStringLiteral("customPageError"));
    ASSERT_NE(error, nullptr);
    const size_t readAgainFrom = sandbox().answered("custom_view.get");
    QTest::mouseClick(const_cast<QLabel *>(error), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return sandbox().answered("custom_view.get") > readAgainFrom && !app->overlay()->isLoadingVisible(); })) << shown();
    ASSERT_TRUE(waitUntilNoRequestRuns());
    EXPECT_EQ(said(), QString()) << shown();
    EXPECT_EQ(quits.count(), 0);
}

// 系统设置 › 版本信息 on a silent server that has a newer version: the check says what it waits
// for, offers 停止等待 once the server has been silent a write's delay, and Esc stops it: the user is
// told it was not done, and the update the server then offers is not put before her.
TEST_F(WaitsWithAWayOutTest, AStoppedVersionCheckOffersNoUpdateWhenItsAnswerComes)
{
    Row newer = Row::object();
    newer["download_url"] = "http://127.0.0.1/download/corvane.apk";
    newer["version_name"] = "9.0.0";
    newer["release_date"] = "2026-12-01";
    newer["change_log"] = "新增盘点";
    sandbox().setTenantConfig("install_file.get", newer);
    openOnMain(420);
    ASSERT_NE(mainPage(), nullptr);
    pushAndSettle(QStringLiteral("/setting"));
    auto *setting = qobject_cast<SettingPage *>(app->currentPage());
    ASSERT_NE(setting, nullptr);
    ASSERT_NE(setting->row(QStringLiteral("版本信息")), nullptr);
    sandbox().setFault(Server::Tenant, "install_file.get", sandbox::Fault::heldOnce());
    click(setting->row(QStringLiteral("版本信息")));
    ASSERT_TRUE(waitUntil([&] { return sandbox().held(Server::Tenant, "install_file.get") == 1; })) << shown();
    EXPECT_EQ(app->overlay()->loadingText(), QStringLiteral("正在检测新版本...")) << shown();
    ASSERT_TRUE(waitUntil([&] { return app->overlay()->loadingCancelButton() != nullptr; })) << shown();
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !app->overlay()->isLoadingVisible(); })) << shown();
    EXPECT_EQ(app->overlay()->toastText(), QStringLiteral("没有检测新版本：已停止等待服务器的回应。")) << shown();

    const size_t answered = sandbox().answered("install_file.get");
    sandbox().release(Server::Tenant, "install_file.get");
    ASSERT_TRUE(waitUntil([&] { return sandbox().answered("install_file.get") > answered; })) << shown();
    ASSERT_TRUE(waitUntilNoRequestRuns());
    testsupport::spin(300);
    EXPECT_TRUE(openSheets().isEmpty()) << "the stopped check offered its update: " << sheetsSaying().toStdString();
    EXPECT_EQ(app->currentPage(), static_cast<Page *>(setting));

    // Asked again and answered: the update is offered.
    click(setting->row(QStringLiteral("版本信息")));
    ASSERT_TRUE(waitUntil([&] { return sheetsSaying().contains(QStringLiteral("9.0.0")); })) << shown();
    QTest::mouseClick(sheetButton(QStringLiteral("取消")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return openSheets().isEmpty(); })) << shown();
}
