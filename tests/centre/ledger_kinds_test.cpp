// The waits of 日结, 全局保存 and a dialog's OK on a slow server, in the demo window with the
// program's own dialogs, waits and toasts, keys and clicks as a person gives them. 日结 and 全局保存
// are writes on the ledger, keyed by what they change (the shop and day, the global setting): a
// stop leaves the request running to its answer, and pressed again meanwhile the action is
// refused in words, with nothing more sent. A dialog's OK that waits for the server (个人信息 ›
// 姓名, its save and the read after it) says what it waits for over the dialog and offers
// 停止等待 once the server has been silent a write's delay.
#include "centre/demo_keys.h"
#include "common/widget_test.h"

#include "pages/client/fapp_retail/shop_day_pages.h"
#include "pages/client/system/print_setting/print_setting_page.h"
#include "pages/saas_userinfo/saas_userinfo_page.h"
#include "sandbox_server/wire.h"
#include "utils/session/session_util.h"
#include "utils/session/app_util.h"
#include "utils/tasks.h"
#include "widgets/views/field_rows.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>

using accounttest::waitUntil;
using sandbox::Server;

namespace ledgerkinds {

constexpr int kDelayMs = 300; // a write's delay in these tests

class LedgerKindsTest : public DemoKeysTest
{
protected:
    void openWindow()
    {
        testsupport::setWriteSilence(kDelayMs);
        openOnMain(1100);
        keepToasts();
    }
    QStringList toasts() const { return m_kept ? m_kept->toasts : QStringList(); }
    // The signed-in user's name as the tenant server holds it: its own "saas_userinfo.get" with the
    // program's login.
    std::string storedName()
    {
        const std::optional<Session> stored = SessionUtil::getStoredSession();
        if (!stored)
            return "<no stored login>";
        const std::string cookie = std::string(HttpUtil::tenantSessionCookieName) + "=" + stored->sessionId.toStdString();
        const wire::json data = wire::post(sandbox().tenantPort(), "saas_userinfo.get", wire::json::object(), cookie).parsed().value("data", wire::json());
        return data.is_object() ? data.value("name", std::string()) : std::string("<no user>");
    }
    std::string shown() const
    {
        return app->currentRoute().toStdString() + " | " + sheetsSaying().toStdString() + " | "
            + (app->overlay()->isLoadingVisible() ? app->overlay()->loadingText().toStdString() : std::string("no wait")) + " | "
            + toasts().join('|').toStdString();
    }
    // The sheet that says `words`, the newest such, null when none does.
    DialogSheet *sheetSaying(const QString &words) const
    {
        DialogSheet *found = nullptr;
        for (DialogSheet *sheet : openSheets())
            for (QLabel *l : sheet->findChildren<QLabel *>())
                if (l->isVisible() && l->text().contains(words))
                    found = sheet;
        return found;
    }
    // The sheet that says `words` read and closed with its own 确定.
    void readSheet(const QString &words)
    {
        ASSERT_TRUE(waitUntil([&] { return sheetSaying(words) != nullptr; })) << shown();
        QAbstractButton *ok = nullptr;
        for (QAbstractButton *b : sheetSaying(words)->findChildren<QAbstractButton *>())
            if (b->isVisible() && b->text() == QStringLiteral("确定"))
                ok = b;
        ASSERT_NE(ok, nullptr) << shown();
        QTest::mouseClick(ok, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !sheetsSaying().contains(words); })) << shown();
    }
    // The late word `done` of a stopped write: in a dialog that stays until it is read (past a
    // toast's time, over whatever the page shows anew), said once, and never as a toast.
    void lateWordWaitsToBeRead(const QString &done)
    {
        ASSERT_TRUE(waitUntil([&] { return sheetsSaying().contains(done); }, 15000)) << shown();
        ASSERT_TRUE(waitUntilNoRequestRuns());
        testsupport::spin(WidgetOverlay::toastDurationMs + 300);
        EXPECT_EQ(sheetsSaying().count(done), 1) << shown();
        ASSERT_NO_FATAL_FAILURE(readSheet(done));
        testsupport::spin(200);
        EXPECT_FALSE(sheetsSaying().contains(done)) << "told twice | " << shown();
        EXPECT_FALSE(toasts().contains(done)) << "said as a toast too | " << shown();
    }
};

} // namespace ledgerkinds

using ledgerkinds::LedgerKindsTest;

// 日结 of 解放路店 on 2026-12-17 and 全局保存 of the 零售单 setting, each held at the server and
// stopped with Esc: the clerk is told it may have been done and that the answer will be told; the
// action pressed again before the answer is refused at once, asking nothing, and the server has
// heard one request; the answer, when it comes, is said once.
TEST_F(LedgerKindsTest, AStoppedDayCloseOrGlobalSaveIsRefusedUntilItsAnswerAndSentOnce)
{
    struct Case {
        const char *name;
        const char *route;
        const char *args;
        const char *method;
        const char *question; // asked before the write; none: the write goes at the press
        const char *words;    // the wait's
        const char *named;    // the write as its outcome and its refusal name it
        const char *verb;     // what may not be done again meanwhile
    };
    const Case cases[] = {
        {"日结", "/client_shop_daybalance", R"({"shop_id": "1", "balance_date": "2026-12-17"})", "shop_daybalance.set",
         "确定要对解放路店2026-12-17操作日结？", "正在日结…", "日结（解放路店 2026-12-17）", "日结"},
        {"全局保存", "/client_print_setting_detail", R"({"id": "shop_retailsale", "title": "零售单"})", "print_setting.set", nullptr,
         "正在保存全局打印设置…", "保存全局打印设置（零售单）", "保存"},
    };
    openWindow();
    // The day of the shop as the server gives it, whatever the filter.
    sandbox().setConfig("shop_daybalance.overview", sandbox::json::parse(R"({"shop_id": "1", "shop_name": "解放路店",
        "payDatas": [{"paymentid": "现金", "amount": 300, "balance": 2, "paymoney": 298}]})"));
    sandbox().setConfig("shop_daybalance.set", sandbox::json::object());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        pushAndSettle(QString::fromUtf8(c.route), Row::parse(c.args));
        QAbstractButton *action = nullptr;
        if (auto *day = qobject_cast<ShopDayPage *>(app->currentPage())) {
            ASSERT_TRUE(waitUntil([&] { return day->saveButton()->isEnabled(); })) << shown();
            action = day->saveButton();
        } else if (auto *setting = qobject_cast<PrintSettingDetailPage *>(app->currentPage())) {
            action = setting->saveGlobalButton();
        }
        ASSERT_NE(action, nullptr) << shown();
        const QString question = c.question ? QString::fromUtf8(c.question) : QString();
        const auto pressAction = [&] {
            QTest::mouseClick(action, Qt::LeftButton);
            if (!question.isEmpty()) {
                ASSERT_TRUE(waitUntil([&] { return sheetsSaying().contains(question); })) << shown();
                QTest::mouseClick(sheetButton(QStringLiteral("确定")), Qt::LeftButton);
            }
        };
        sandbox().clearRequests();
        sandbox().setFault(Server::Client, c.method, sandbox::Fault::heldOnce());
        pressAction();
        ASSERT_TRUE(waitUntil([&] { return sandbox().held(Server::Client, c.method) == 1; })) << shown();
        EXPECT_TRUE(app->overlay()->loadingText().startsWith(QString::fromUtf8(c.words))) << shown();
        ASSERT_TRUE(waitUntil([&] { return app->overlay()->loadingCancelButton() != nullptr; })) << shown();
        press(Qt::Key_Escape);
        const QString named = QString::fromUtf8(c.named);
        readSheet(named + QStringLiteral("可能已完成：已停止等待服务器的回应。\n有了回应会再告诉您。"));
        EXPECT_FALSE(app->overlay()->isLoadingVisible()) << shown();

        // Pressed again while the first is on its way: refused in words, nothing asked or sent.
        const QString refused = QStringLiteral("上一次%1还没有收到回应，可能已完成。\n收到回应之前不能再%2。").arg(named, QString::fromUtf8(c.verb));
        QTest::mouseClick(action, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return toasts().contains(refused); })) << shown();
        testsupport::spin(100);
        if (!question.isEmpty()) {
            EXPECT_FALSE(sheetsSaying().contains(question)) << "a refused write asks nothing";
        }
        EXPECT_EQ(sandbox().requests(c.method).size(), 1u);

        // The answer comes: said once, as the server did it, in words that wait in a dialog until
        // they are read (a toast of two seconds passes unseen); nothing more was sent.
        const QString done = named + QStringLiteral("：服务器已完成");
        sandbox().release(Server::Client, c.method);
        ASSERT_NO_FATAL_FAILURE(lateWordWaitsToBeRead(done));
        EXPECT_EQ(sandbox().requests(c.method).size(), 1u);
        EXPECT_EQ(sandbox().handled(c.method), 1u) << "the server did not carry it out";
        EXPECT_FALSE(toasts().contains(QStringLiteral("日结成功"))) << "a stopped 日结 claimed its success";
        settle();
        app->pop(std::nullopt);
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); })) << shown();
        settle();
    }
}

// 全局保存 stopped, and its answer come while the stop's own words are still open: what became of
// it is said once those were read, never over them to be read first (it then read "…服务器已完成"
// and, under it, "…可能已完成…有了回应会再告诉您"); and said once: a forced logout that comes while
// they are open names it on the sign-in page, and nothing says it again over that page.
TEST_F(LedgerKindsTest, ALateWordIsSaidAfterTheStopsOwnWordsWereReadAndOnce)
{
    const QString stopped = QStringLiteral("保存全局打印设置（零售单）可能已完成：已停止等待服务器的回应。\n有了回应会再告诉您。");
    const QString done = QStringLiteral("保存全局打印设置（零售单）：服务器已完成");
    openWindow();
    pushAndSettle(QStringLiteral("/client_print_setting_detail"), Row::parse(R"({"id": "shop_retailsale", "title": "零售单"})"));
    // (The logout last: it ends the window's session.)
    for (const bool loggedOut : {false, true}) {
        SCOPED_TRACE(loggedOut ? "a forced logout while the stop's words are open" : "the stop's words read");
        auto *setting = qobject_cast<PrintSettingDetailPage *>(app->currentPage());
        ASSERT_NE(setting, nullptr) << shown();
        sandbox().clearRequests();
        sandbox().setFault(Server::Client, "print_setting.set", sandbox::Fault::heldOnce());
        QTest::mouseClick(setting->saveGlobalButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return sandbox().held(Server::Client, "print_setting.set") == 1; })) << shown();
        ASSERT_TRUE(waitUntil([&] { return app->overlay()->loadingCancelButton() != nullptr; })) << shown();
        press(Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return sheetSaying(stopped) != nullptr; })) << shown();

        sandbox().release(Server::Client, "print_setting.set");
        ASSERT_TRUE(waitUntilNoRequestRuns());
        testsupport::spin(300);
        EXPECT_FALSE(sheetsSaying().contains(done)) << "the outcome stood over the stop's words | " << shown();
        if (!loggedOut) {
            ASSERT_NO_FATAL_FAILURE(readSheet(stopped));
            ASSERT_NO_FATAL_FAILURE(lateWordWaitsToBeRead(done));
        } else {
            Tasks::detach(AppUtil::doLogout(true));
            ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/login"); })) << shown();
            auto *reason = app->currentPage()->findChild<QLabel *>(QStringLiteral("loginReason"));
            ASSERT_NE(reason, nullptr);
            EXPECT_TRUE(reason->text().contains(done)) << reason->text().toStdString();
            testsupport::spin(WidgetOverlay::toastDurationMs + 300);
            EXPECT_FALSE(sheetsSaying().contains(done)) << "said again over the sign-in page | " << shown();
            EXPECT_FALSE(toasts().contains(done)) << shown();
        }
        EXPECT_EQ(sandbox().requests("print_setting.set").size(), 1u);
        settle();
    }
}

// 个人信息 › 姓名, a new name typed and Enter, with the server silent on the save or on the read
// of the user after it: over the dialog the wait says what it waits for at once and offers
// 停止等待 once the server has been silent a write's delay; Esc stops the wait. A stopped save
// leaves the dialog taking its keys again, 取消 closing it; a stopped read after the save closes
// it, the name saved.
TEST_F(LedgerKindsTest, ANameTypedInItsDialogSaysWhatItWaitsForAndOffersTheStop)
{
    struct Case {
        const char *name;
        Server server;
        const char *method; // held
        const char *words;  // the wait's, at once
    };
    const Case cases[] = {
        {"the save held", Server::Tenant, "saas_userinfo.set", "正在保存姓名…"},
        {"the read after it held", Server::Tenant, "saas_userinfo.get", "已保存，正在重新读取…"},
    };
    openWindow();
    pushAndSettle(QStringLiteral("/saas_userinfo"));
    auto *info = qobject_cast<SaasUserInfoPage *>(app->currentPage());
    ASSERT_NE(info, nullptr) << shown();
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(waitUntil([&] { return info->row(QStringLiteral("姓名")) != nullptr; })) << shown();
        QTest::mouseClick(info->row(QStringLiteral("姓名")), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return sheetsSaying().contains(QStringLiteral("输入姓名")); })) << shown();
        auto *field = qobject_cast<QLineEdit *>(focused());
        ASSERT_NE(field, nullptr) << shown();
        press(Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, QStringLiteral("Li Ming %1").arg(++n));
        sandbox().clearRequests();
        sandbox().setFault(c.server, c.method, sandbox::Fault::heldOnce());
        press(Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return sandbox().held(c.server, c.method) == 1; })) << shown();
        QElapsedTimer held;
        held.start();
        EXPECT_TRUE(app->overlay()->isLoadingVisible()) << shown();
        EXPECT_TRUE(app->overlay()->loadingText().startsWith(QString::fromUtf8(c.words))) << shown();
        ASSERT_TRUE(waitUntil([&] { return app->overlay()->loadingCancelButton() != nullptr; }, ledgerkinds::kDelayMs + 2000))
            << "no 停止等待 " << held.elapsed() << " ms after the request was held | " << shown();
        EXPECT_TRUE(app->overlay()->loadingCancelButton()->isVisible()) << shown();
        testsupport::saveScreenshot(app.get(), QStringLiteral("name_dialog_wait_%1").arg(n));
        press(Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return !app->overlay()->isLoadingVisible(); })) << shown();
        // A stopped save says so in a sheet over the name's dialog: read, it leaves the dialog.
        if (c.method == std::string("saas_userinfo.set")) {
            readSheet(QStringLiteral("保存个人信息可能已完成：已停止等待服务器的回应。\n有了回应会再告诉您。"));
            QAbstractButton *cancel = nullptr;
            ASSERT_TRUE(waitUntil([&] { return (cancel = sheetButton(QStringLiteral("取消"))) && cancel->isEnabled(); })) << shown();
            QTest::mouseClick(cancel, Qt::LeftButton);
        }
        ASSERT_TRUE(waitUntil([&] { return !sheetsSaying().contains(QStringLiteral("输入姓名")); })) << shown();
        sandbox().release(c.server, c.method);
        if (c.method == std::string("saas_userinfo.set")) {
            // The save's answer, when it comes, is said once, and waits to be read.
            ASSERT_NO_FATAL_FAILURE(lateWordWaitsToBeRead(QStringLiteral("保存个人信息：服务器已完成")));
        }
        ASSERT_TRUE(waitUntilNoRequestRuns());
        settle();
    }
}

// 个人信息 › 姓名 on a slow server, a new name typed and Enter, as a person does. The read after the
// save held and stopped: the name is saved, and so the user is told ("已保存，但没有重新读取"), the
// dialog closes and the 姓名 row shows the new name; what the read brings later (a refusal here)
// changes nothing. The save itself held and stopped: nobody knows yet whether the name is saved,
// and the dialog stays with it; once the server's 服务器已完成 is read, the dialog closes and the
// row shows the saved name.
TEST_F(LedgerKindsTest, TheNameDialogClosesOnceTheNameIsKnownSavedAndSaysWhatItDidNotRead)
{
    openWindow();
    pushAndSettle(QStringLiteral("/saas_userinfo"));
    auto *info = qobject_cast<SaasUserInfoPage *>(app->currentPage());
    ASSERT_NE(info, nullptr) << shown();
    const auto nameShown = [&] {
        auto *row = qobject_cast<ListTileRow *>(info->row(QStringLiteral("姓名")));
        return row ? row->textWidget()->text() : QString();
    };
    const auto dialogOpen = [&] { return sheetsSaying().contains(QStringLiteral("输入姓名")); };
    // The name typed into its dialog, and Enter, with `method` held by `fault`.
    const auto typeName = [&](const QString &name, const char *method, const sandbox::Fault &fault) {
        ASSERT_TRUE(waitUntil([&] { return info->row(QStringLiteral("姓名")) != nullptr && !app->overlay()->isLoadingVisible(); }))
            << shown();
        QTest::mouseClick(info->row(QStringLiteral("姓名")), Qt::LeftButton);
        ASSERT_TRUE(waitUntil(dialogOpen)) << shown();
        auto *field = qobject_cast<QLineEdit *>(focused());
        ASSERT_NE(field, nullptr) << shown();
        press(Qt::Key_A, Qt::ControlModifier);
        uitest::typeText(field, name);
        sandbox().clearRequests();
        sandbox().setFault(Server::Tenant, method, fault);
        press(Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return sandbox().held(Server::Tenant, method) == 1; })) << shown();
        ASSERT_TRUE(waitUntil([&] { return app->overlay()->loadingCancelButton() != nullptr; })) << shown();
        press(Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return !app->overlay()->isLoadingVisible(); })) << shown();
    };

    // The read after the save stopped; once let go, the server refuses it.
    sandbox::Fault refusedLater = sandbox::Fault::heldOnce();
    refusedLater.errcode = 1;
    refusedLater.errmsg = "读取用户信息失败";
    ASSERT_NO_FATAL_FAILURE(typeName(QStringLiteral("李明"), "saas_userinfo.get", refusedLater));
    const QString notRead = QStringLiteral("已保存，但没有重新读取：已停止等待服务器的回应。");
    ASSERT_TRUE(waitUntil([&] { return toasts().contains(notRead); })) << shown();
    EXPECT_FALSE(toasts().contains(QStringLiteral("没有处理“输入姓名”：已停止等待服务器的回应。"))) << shown();
    EXPECT_TRUE(waitUntil([&] { return !dialogOpen(); })) << "the dialog of a saved name stays: " << shown();
    EXPECT_EQ(nameShown(), QStringLiteral("李明"));
    EXPECT_EQ(storedName(), "李明");
    testsupport::saveScreenshot(app.get(), QStringLiteral("name_dialog_read_stopped"));
    const size_t readsAnswered = sandbox().answered("saas_userinfo.get");
    ASSERT_TRUE(sandbox().release(Server::Tenant, "saas_userinfo.get"));
    ASSERT_TRUE(waitUntil([&] { return sandbox().answered("saas_userinfo.get") > readsAnswered; })) << shown();
    ASSERT_TRUE(waitUntilNoRequestRuns());
    testsupport::spin(200);
    EXPECT_FALSE(toasts().contains(QStringLiteral("读取用户信息失败"))) << "the stopped read was told later: " << shown();
    EXPECT_EQ(nameShown(), QStringLiteral("李明"));
    EXPECT_FALSE(dialogOpen());

    // The save stopped: the dialog stays until the server's answer says the name is saved.
    ASSERT_NO_FATAL_FAILURE(typeName(QStringLiteral("王芳"), "saas_userinfo.set", sandbox::Fault::heldOnce()));
    readSheet(QStringLiteral("保存个人信息可能已完成：已停止等待服务器的回应。\n有了回应会再告诉您。"));
    EXPECT_TRUE(dialogOpen()) << shown();
    EXPECT_EQ(nameShown(), QStringLiteral("李明"));
    EXPECT_EQ(storedName(), "李明") << "the held save was stored before the server answered it";
    ASSERT_TRUE(sandbox().release(Server::Tenant, "saas_userinfo.set"));
    ASSERT_TRUE(waitUntil([&] { return sheetsSaying().contains(QStringLiteral("保存个人信息：服务器已完成")); })) << shown();
    testsupport::saveScreenshot(app.get(), QStringLiteral("name_dialog_saved_late"));
    readSheet(QStringLiteral("保存个人信息：服务器已完成"));
    EXPECT_TRUE(waitUntil([&] { return !dialogOpen(); })) << "the dialog of a saved name stays: " << shown();
    EXPECT_TRUE(waitUntil([&] { return nameShown() == QStringLiteral("王芳") && !app->overlay()->isLoadingVisible(); }))
        << nameShown().toStdString() << " | " << shown();
    ASSERT_TRUE(waitUntilNoRequestRuns());
    EXPECT_EQ(storedName(), "王芳");
    testsupport::saveScreenshot(app.get(), QStringLiteral("name_dialog_saved_late_read"));
}
