// Writes off the save road stopped on a slow server, in the demo window with the program's own
// dialogs, waits and toasts, as a clerk meets them: the notice of XS0002 to its customer (发送消息),
// the decisions on a mini-program user's request and the save of the account set's name. A stopped
// write runs on to its answer and stays on the ledger: it and every other action on the same thing
// (the request, the record) are refused meanwhile, in words, and nothing more reaches the server;
// once its answer came it is said, once, wherever the user went, and the action works again.
#include "centre/demo_keys.h"

#include "pages/account_bind/tenant_decision_page.h"
#include "pages/account_bind/tenant_record_view.h"
#include "pages/account_bind_detail/account_bind_detail_page.h"
#include "pages/account_bind_list/account_bind_list_page.h"
#include "pages/setting/setting_page.h"
#include "utils/session/session_util.h"
#include "utils/tasks.h"
#include "widgets/bill/bill_goods_editor_page.h"
#include "widgets/controls/slidable_action.h"
#include "widgets/form/form_util.h"
#include "widgets/views/small_views.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

using accounttest::waitUntil;
using sandbox::Server;

namespace stoppedwrites {

class StoppedWriteTest : public DemoKeysTest
{
protected:
    // The demo window on the main page, with the program's own dialogs and waits, its toasts kept,
    // and a write's delay short enough for a test.
    void openWindow()
    {
        testsupport::setWriteSilence(300);
        openOnMain(1100);
        keepToasts();
    }
    QStringList toasts() const { return m_kept ? m_kept->toasts : QStringList(); }

    // The 停止等待 of the mask, once the wait offers it, pressed as Esc.
    void stopWaiting()
    {
        ASSERT_TRUE(waitUntil([&] { return app->overlay()->loadingCancelButton() != nullptr; })) << app->overlay()->loadingText().toStdString();
        press(Qt::Key_Escape);
    }
    // The visible button of `page` that says `text`; null when there is none.
    static QPushButton *buttonOf(const QPointer<Page> &page, const QString &text)
    {
        if (page)
            for (QPushButton *b : page->findChildren<QPushButton *>())
                if (b->isVisible() && b->text() == text)
                    return b;
        return nullptr;
    }
    // The mini-program user's request 1 of 王丽 (等待授权), opened from its list.
    QPointer<Page> openRequest()
    {
        pushAndSettle(QStringLiteral("/client_mptessary_bind_list"));
        pushAndSettle(QStringLiteral("/client_mptessary_bind_detail"), Row::parse(R"({"id": "1"})"));
        QPointer<Page> decision = app->currentPage();
        EXPECT_TRUE(waitUntil([&] { return buttonOf(decision, QStringLiteral("授权通过")) != nullptr; }));
        return decision;
    }
    // `method` held at the tenant server: `button` of `page` clicked and its question confirmed, the
    // request held, 停止等待 pressed and its words read.
    void pressHeldAndStop(const QPointer<Page> &page, const QString &button, const char *method)
    {
        sandbox().setFault(Server::Tenant, method, sandbox::Fault::heldOnce());
        clickAndConfirm(buttonOf(page, button), QStringLiteral("确认要%1？").arg(button));
        ASSERT_TRUE(waitUntil([&] { return sandbox().held(Server::Tenant, method) == 1; }));
        EXPECT_TRUE(app->overlay()->loadingText().startsWith(QStringLiteral("正在%1…").arg(button))) << app->overlay()->loadingText().toStdString();
        stopWaiting();
        readSheet(QStringLiteral("%1（王丽）可能已完成：已停止等待服务器的回应。\n有了回应会再告诉您。").arg(button));
    }
    // Esc until the main page is on top.
    void backToMain()
    {
        for (int i = 0; i < 3 && app->currentRoute() != QLatin1String("/main"); ++i) {
            const QString from = app->currentRoute();
            press(Qt::Key_Escape);
            ASSERT_TRUE(waitUntil([&] { return app->currentRoute() != from; })) << from.toStdString();
        }
        ASSERT_EQ(app->currentRoute(), QStringLiteral("/main"));
    }
    // What the sign-in page says above its fields; empty off it.
    QString signInReason() const
    {
        Page *page = app->currentPage();
        auto *reason = page ? page->findChild<QLabel *>(QStringLiteral("loginReason")) : nullptr;
        return reason && reason->isVisible() ? reason->text() : QString();
    }
    // `press` starts a write of the tenant server's `method`, which asks `question` (确定 clicked);
    // the write is held at the server, its wait stopped and the stop's words (`stopped`) read, and
    // then the server answers it.
    void stopAndAnswer(const std::function<void()> &press, const QString &question, Server server, const char *method,
                       const QString &stopped)
    {
        sandbox().setFault(server, method, sandbox::Fault::heldOnce());
        sandbox().clearRequests();
        press();
        ASSERT_TRUE(waitUntil([&] { return sheetsSaying().contains(question); })) << sheetsSaying().toStdString();
        QTest::mouseClick(sheetButton(QStringLiteral("确定")), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return sandbox().held(server, method) == 1; })) << app->overlay()->loadingText().toStdString();
        ASSERT_NO_FATAL_FAILURE(stopWaiting());
        ASSERT_NO_FATAL_FAILURE(readSheet(stopped));
        EXPECT_FALSE(app->overlay()->isLoadingVisible());
        sandbox().release(server, method);
    }
    // After a write that ended the session: the sign-in page, which says why, and no session kept.
    void signedOutSaying(const QString &reason)
    {
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/login"); }, 15000))
            << app->currentRoute().toStdString() << " | " << toasts().join('|').toStdString();
        ASSERT_TRUE(waitUntil([&] { return !signInReason().isEmpty(); })) << sheetsSaying().toStdString();
        EXPECT_EQ(signInReason(), reason);
        ASSERT_TRUE(waitUntilNoRequestRuns());
        testsupport::spin(200);
        EXPECT_FALSE(SessionUtil::getStoredSession().has_value()) << "the session the server ended is kept";
        EXPECT_EQ(sandbox().requests("logout").size(), 1u);
        // Said there once: neither over the window too nor as a toast.
        EXPECT_FALSE(sheetsSaying().contains(QStringLiteral("服务器已完成"))) << sheetsSaying().toStdString();
        EXPECT_TRUE(toasts().filter(QStringLiteral("服务器已完成")).isEmpty()) << toasts().join('|').toStdString();
    }
};

} // namespace stoppedwrites

using stoppedwrites::StoppedWriteTest;

// 发送消息 of the audited XS0002, whose customer follows the mini-program: sent, it says 发送成功.
// Held at the server and stopped, the clerk is told it may have been sent; pressed again before
// the answer came, it is refused at once and asks nothing; the answer is said when it comes, and
// then the notice may be sent again.
TEST_F(StoppedWriteTest, AStoppedNoticeIsNotSentTwiceAndItsAnswerIsSaidWhenItComes)
{
    openWindow();
    pushAndSettle(QStringLiteral("/client_sale_outbound_list"));
    pushAndSettle(QStringLiteral("/client_sale_outbound_detail"), Row::parse(R"({"id": "2"})"));
    auto *bill = qobject_cast<BillGoodsEditorPage *>(app->currentPage());
    ASSERT_NE(bill, nullptr);
    const auto send = [&] { return bill->actionButton(QStringLiteral("sendMessage")); };
    ASSERT_TRUE(waitUntil([&] { return send() && send()->isVisible(); })) << app->currentRoute().toStdString();
    const QString question = QStringLiteral("发送栖票消息通知，是否继续？");
    sandbox().clearRequests();

    clickAndConfirm(send(), question);
    ASSERT_TRUE(waitUntil([&] { return toasts().contains(QStringLiteral("发送成功")); })) << toasts().join('|').toStdString();
    ASSERT_EQ(sandbox().requests("mpsendmessage").size(), 1u);
    EXPECT_EQ(sandbox().requests("mpsendmessage")[0].jsonBody(), sandbox::json::parse(R"({"msg_type": "outbound_bill", "bill_id": "2"})"));
    settle();

    sandbox().setFault(Server::Client, "mpsendmessage", sandbox::Fault::heldOnce());
    clickAndConfirm(send(), question);
    ASSERT_TRUE(waitUntil([&] { return sandbox().requests("mpsendmessage").size() == 2; }));
    EXPECT_TRUE(app->overlay()->loadingText().startsWith(QStringLiteral("正在发送栖票消息…"))) << app->overlay()->loadingText().toStdString();
    stopWaiting();
    readSheet(QStringLiteral("发送栖票消息（XS0002）可能已完成：已停止等待服务器的回应。\n有了回应会再告诉您。"));
    EXPECT_FALSE(app->overlay()->isLoadingVisible());

    const QString refused = QStringLiteral("上一次发送栖票消息（XS0002）还没有收到回应，可能已完成。\n收到回应之前不能再发送栖票消息。");
    QTest::mouseClick(send(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return toasts().contains(refused); })) << toasts().join('|').toStdString();
    testsupport::spin(100);
    EXPECT_FALSE(sheetsSaying().contains(question)) << "a refused notice asks nothing";
    EXPECT_EQ(sandbox().requests("mpsendmessage").size(), 2u);

    const QString done = QStringLiteral("发送栖票消息（XS0002）：服务器已完成");
    sandbox().release(Server::Client, "mpsendmessage");
    ASSERT_NO_FATAL_FAILURE(readSheet(done));
    ASSERT_TRUE(waitUntilNoRequestRuns());
    testsupport::spin(100);
    EXPECT_FALSE(sheetsSaying().contains(done)) << "said twice";
    EXPECT_FALSE(toasts().contains(done));
    // Carried out twice: the notice sent at first, and the one stopped, once let go.
    EXPECT_EQ(sandbox().handled("mpsendmessage"), 2u);

    clickAndConfirm(send(), question);
    ASSERT_TRUE(waitUntil([&] { return toasts().count(QStringLiteral("发送成功")) == 2; })) << toasts().join('|').toStdString();
    EXPECT_EQ(sandbox().requests("mpsendmessage").size(), 3u);
}

// 授权通过 on a mini-program user's request, held at the server and stopped: the clerk is told it
// may have been done. Whether she leaves the page or stays on it, the answer is said once when it
// comes; a page that stayed then reads the request again and shows it authorised, offering no
// second 授权通过 of a decision the server already took.
TEST_F(StoppedWriteTest, AStoppedDecisionIsSaidOnceWhenItsAnswerComesAndAPageThatStayedShowsItDone)
{
    struct Case {
        const char *name;
        bool leaves; // Esc leaves the page before the answer
    };
    const Case cases[] = {
        {"its page left", true},
        {"its page stays", false},
    };
    openWindow();
    const sandbox::json requests = sandbox().tenantRows("mptessary_bind");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox().setTenantRows("mptessary_bind", requests);
        pushAndSettle(QStringLiteral("/client_mptessary_bind_list"));
        pushAndSettle(QStringLiteral("/client_mptessary_bind_detail"), Row::parse(R"({"id": "1"})"));
        QPointer<Page> decision = app->currentPage();
        const auto button = [&](const QString &text) -> QPushButton * {
            if (decision)
                for (QPushButton *b : decision->findChildren<QPushButton *>())
                    if (b->isVisible() && b->text() == text)
                        return b;
            return nullptr;
        };
        ASSERT_TRUE(waitUntil([&] { return button(QStringLiteral("授权通过")) != nullptr; }));
        sandbox().setFault(Server::Tenant, "mptessary_bind.pass", sandbox::Fault::heldOnce());
        sandbox().clearRequests();
        const size_t before = toasts().size();

        clickAndConfirm(button(QStringLiteral("授权通过")), QStringLiteral("确认要授权通过？"));
        ASSERT_TRUE(waitUntil([&] { return sandbox().requests("mptessary_bind.pass").size() == 1; }));
        EXPECT_TRUE(app->overlay()->loadingText().startsWith(QStringLiteral("正在授权通过…"))) << app->overlay()->loadingText().toStdString();
        stopWaiting();
        readSheet(QStringLiteral("授权通过（王丽）可能已完成：已停止等待服务器的回应。\n有了回应会再告诉您。"));
        if (c.leaves) {
            press(Qt::Key_Escape);
            ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/client_mptessary_bind_list"); }))
                << app->currentRoute().toStdString();
        }
        const size_t reads = sandbox().requests("mptessary_bind.get").size();

        const QString done = QStringLiteral("授权通过（王丽）：服务器已完成");
        sandbox().release(Server::Tenant, "mptessary_bind.pass");
        ASSERT_NO_FATAL_FAILURE(readSheet(done));
        ASSERT_TRUE(waitUntilNoRequestRuns());
        testsupport::spin(200);
        EXPECT_FALSE(toasts().mid(qsizetype(before)).contains(done));
        EXPECT_TRUE(openSheets().isEmpty()) << sheetsSaying().toStdString();
        EXPECT_EQ(sandbox().requests("mptessary_bind.pass").size(), 1u);
        bool authorised = false;
        for (const auto &row : sandbox().tenantRows("mptessary_bind"))
            if (row.value("id", sandbox::json()) == "1")
                authorised = row.value("state", sandbox::json()) == 1;
        EXPECT_TRUE(authorised);
        if (c.leaves) {
            EXPECT_EQ(app->currentRoute(), QStringLiteral("/client_mptessary_bind_list"));
            EXPECT_EQ(sandbox().requests("mptessary_bind.get").size(), reads) << "the page that went read again";
        } else {
            ASSERT_EQ(app->currentPage(), decision.data());
            EXPECT_EQ(sandbox().requests("mptessary_bind.get").size(), reads + 1) << "the request was not read again";
            ASSERT_TRUE(waitUntil([&] { return button(QStringLiteral("取消授权")) != nullptr; }));
            EXPECT_EQ(button(QStringLiteral("授权通过")), nullptr) << "a second 授权通过 is offered";
            auto *shown = qobject_cast<TenantDecisionPage *>(decision.data());
            ASSERT_NE(shown, nullptr);
            const auto fields = shown->fieldTexts();
            const std::pair<QString, QString> state(QStringLiteral("绑定状态"), QStringLiteral("已经授权"));
            EXPECT_TRUE(fields.contains(state)) << "the page does not show the request authorised";
            press(Qt::Key_Escape);
            ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/client_mptessary_bind_list"); }));
        }
        press(Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); })) << app->currentRoute().toStdString();
    }
}

// A decision stopped while its request is on its way keeps every other decision of that request
// shut until its answer came: 授权通过 stopped, then 删除申请 (and the other way round) is refused at
// once, in words that name the decision on its way, asks nothing, and reaches no server. Only the
// first decision is done, and the page then shows what it left: the request passed, or the list.
TEST_F(StoppedWriteTest, AStoppedDecisionKeepsEveryOtherDecisionOnItsRequestShut)
{
    struct Case {
        const char *first;
        const char *firstMethod;
        const char *then;
        const char *thenMethod;
        bool leftStored; // the request is still kept once the first decision was done
    };
    const Case cases[] = {
        {"授权通过", "mptessary_bind.pass", "删除申请", "mptessary_bind.unbind", true},
        {"删除申请", "mptessary_bind.unbind", "授权通过", "mptessary_bind.pass", false},
    };
    openWindow();
    const sandbox::json requests = sandbox().tenantRows("mptessary_bind");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.first);
        sandbox().setTenantRows("mptessary_bind", requests);
        const QPointer<Page> decision = openRequest();
        ASSERT_FALSE(HasFatalFailure());
        sandbox().clearRequests();
        const size_t before = toasts().size();
        const QString first = QString::fromUtf8(c.first);
        const QString then = QString::fromUtf8(c.then);

        pressHeldAndStop(decision, first, c.firstMethod);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(app->currentPage(), decision.data());
        const QString refused = QStringLiteral("上一次%1（王丽）还没有收到回应，可能已完成。\n收到回应之前不能%2。").arg(first, then);
        QTest::mouseClick(buttonOf(decision, then), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return toasts().mid(qsizetype(before)).contains(refused); })) << toasts().join('|').toStdString();
        testsupport::spin(100);
        EXPECT_FALSE(sheetsSaying().contains(QStringLiteral("确认要%1？").arg(then))) << "a refused decision asks";
        EXPECT_TRUE(sandbox().requests(c.thenMethod).empty()) << "the second decision reached the server";

        const QString done = QStringLiteral("%1（王丽）：服务器已完成").arg(first);
        sandbox().release(Server::Tenant, c.firstMethod);
        ASSERT_NO_FATAL_FAILURE(readSheet(done));
        EXPECT_FALSE(toasts().mid(qsizetype(before)).contains(done)) << "said as a toast too";
        ASSERT_TRUE(waitUntilNoRequestRuns());
        testsupport::spin(100);
        EXPECT_EQ(sandbox().requests(c.firstMethod).size(), 1u);
        EXPECT_TRUE(sandbox().requests(c.thenMethod).empty()) << "the second decision reached the server";
        bool stored = false, authorised = false;
        for (const auto &row : sandbox().tenantRows("mptessary_bind"))
            if (row.value("id", sandbox::json()) == "1") {
                stored = true;
                authorised = row.value("state", sandbox::json()) == 1;
            }
        EXPECT_EQ(stored, c.leftStored);
        EXPECT_EQ(authorised, c.leftStored);
        // Done while the page stood: a request still kept is read again and shown as it is now; a
        // deleted one is not read again (its 重试 could never succeed), and the page leaves to the
        // list, as an awaited 删除申请 does.
        const QString listRoute = QStringLiteral("/client_mptessary_bind_list");
        if (c.leftStored) {
            EXPECT_EQ(app->currentPage(), decision.data());
            EXPECT_EQ(sandbox().requests("mptessary_bind.get").size(), 1u);
            EXPECT_TRUE(waitUntil([&] { return decision && !buttonOf(decision, first) && buttonOf(decision, QStringLiteral("取消授权")); }))
                << "the passed request is not shown as it is now";
        } else {
            EXPECT_TRUE(waitUntil([&] { return app->currentRoute() == listRoute; })) << app->currentRoute().toStdString();
            EXPECT_TRUE(sandbox().requests("mptessary_bind.get").empty()) << "the deleted request was read again";
        }
        if (openSheets().size() == 1 && sheetButton(QStringLiteral("确定")))
            QTest::mouseClick(sheetButton(QStringLiteral("确定")), Qt::LeftButton);
        backToMain();
        ASSERT_FALSE(HasFatalFailure());
    }
}

// The account set's name saved with "account.set" held at the server and stopped, then typed
// anew and saved again: the second save is refused in words that name the save on its way, and
// one request reaches the server, the first. So too for an account set the server names with no id
// (its binding without "account_id"), whose save goes out as a new record's, with no id: its next
// save waits for the first's answer as well, lest the server make two. The server refuses an
// account set it cannot name: the page then still edits what was typed, and its save goes again.
TEST_F(StoppedWriteTest, ARecordSavedStoppedRenamedAndSavedAgainSendsOneRequest)
{
    struct Case {
        const char *name;
        bool noIdYet;     // the binding as read names no account set id
        const char *said; // what became of the first save, once answered
    };
    const Case cases[] = {
        {"an account set with its id", false, "保存帐套（岚曜总部一）：服务器已完成"},
        {"a new one, with no id yet", true, "保存帐套（岚曜总部一）：服务器没有执行。原因：没有修改该账套的权限"},
    };
    openWindow();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.noIdYet) {
            // The binding as the server gives it, less its account set's id.
            ApiPostArgs args;
            args.data = Row::parse(R"({"id": "1"})");
            Row binding = testsupport::runTask(HttpUtil::apiPost(QStringLiteral("account_bind.get"), std::move(args)));
            ASSERT_EQ(rowText(binding, "account_id"), "101");
            binding.erase("account_id");
            sandbox::Fault noId;
            noId.errcode = 0;
            noId.data = sandbox::json::parse(binding.dump());
            sandbox().setFault(Server::Tenant, "account_bind.get", noId);
        }
        pushAndSettle(QStringLiteral("/account_bind_detail"), Row::parse(R"({"accountBindId": "1"})"));
        auto *detail = qobject_cast<AccountBindDetailPage *>(app->currentPage());
        ASSERT_NE(detail, nullptr);
        const auto action = [&](const char *name) { return detail->actions()->button(QString::fromLatin1(name)); };
        ASSERT_TRUE(waitUntil([&] { return action("editAction") != nullptr; }));
        QTest::mouseClick(action("editAction"), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return action("saveAction") != nullptr; }));
        const auto name = [&]() -> FormTextField * {
            for (FormTextField *f : detail->findChildren<FormTextField *>())
                if (f->isVisible() && f->label()->text() == QStringLiteral("帐套名称"))
                    return f;
            return nullptr;
        };
        const auto retype = [&](const QString &text) {
            FormTextField *field = name();
            ASSERT_NE(field, nullptr);
            QWidget *edit = field->input();
            QTest::mouseClick(edit, Qt::LeftButton);
            ASSERT_TRUE(waitUntil([&] { return focused() == edit; }));
            press(Qt::Key_A, Qt::ControlModifier);
            press(Qt::Key_Delete);
            accounttest::typeText(edit, text);
            ASSERT_EQ(field->text(), text);
        };
        ASSERT_TRUE(waitUntil([&] { return name() != nullptr; })) << [&] {
            QStringList labels;
            for (FormTextField *f : detail->findChildren<FormTextField *>())
                labels << f->label()->text() + (f->isVisible() ? "" : "(hidden)");
            return labels.join('|').toStdString();
        }();
        retype(QStringLiteral("岚曜总部一"));
        ASSERT_FALSE(HasFatalFailure());
        sandbox().setFault(Server::Tenant, "account.set", sandbox::Fault::heldOnce());
        sandbox().clearRequests();

        QTest::mouseClick(action("saveAction"), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return sandbox().held(Server::Tenant, "account.set") == 1; }));
        EXPECT_TRUE(app->overlay()->loadingText().startsWith(QStringLiteral("正在保存…"))) << app->overlay()->loadingText().toStdString();
        stopWaiting();
        readSheet(QStringLiteral("保存帐套（岚曜总部一）可能已完成：已停止等待服务器的回应。\n有了回应会再告诉您。"));

        retype(QStringLiteral("岚曜总部二"));
        ASSERT_FALSE(HasFatalFailure());
        const size_t before = toasts().size();
        ASSERT_NE(action("saveAction"), nullptr) << "the stopped save ended the edit";
        QTest::mouseClick(action("saveAction"), Qt::LeftButton);
        const QString refused = QStringLiteral("上一次保存帐套（岚曜总部一）还没有收到回应，可能已完成。\n收到回应之前不能再保存。");
        ASSERT_TRUE(waitUntil([&] { return toasts().mid(qsizetype(before)).contains(refused); })) << toasts().join('|').toStdString();
        testsupport::spin(100);
        EXPECT_EQ(sandbox().requests("account.set").size(), 1u) << "a second save went out";

        const QString said = QString::fromUtf8(c.said);
        sandbox().release(Server::Tenant, "account.set");
        ASSERT_NO_FATAL_FAILURE(readSheet(said));
        EXPECT_FALSE(toasts().mid(qsizetype(before)).contains(said)) << "said as a toast too";
        ASSERT_TRUE(waitUntilNoRequestRuns());
        testsupport::spin(100);
        const auto sent = sandbox().requests("account.set");
        ASSERT_EQ(sent.size(), 1u) << "a second save went out";
        EXPECT_EQ(sent[0].jsonBody()["data"]["name"], "岚曜总部一");
        EXPECT_EQ(sent[0].jsonBody()["id"], c.noIdYet ? "" : "101");

        // Answered, the save may go again, with what is typed now, once.
        ASSERT_NE(action("saveAction"), nullptr) << "the late answer ended the edit";
        ASSERT_EQ(name()->text(), QStringLiteral("岚曜总部二"));
        QTest::mouseClick(action("saveAction"), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return sandbox().requests("account.set").size() == 2u; })) << toasts().join('|').toStdString();
        ASSERT_TRUE(waitUntilNoRequestRuns());
        settle();
        const sandbox::json again = sandbox().requests("account.set")[1].jsonBody();
        EXPECT_EQ(again["data"]["name"], "岚曜总部二");
        EXPECT_EQ(again["id"], c.noIdYet ? "" : "101");
        if (c.noIdYet) {
            // Refused too: the edit undone.
            sandbox().clearFaults();
            ASSERT_TRUE(waitUntil([&] { return openSheets().isEmpty() && action("undoAction") != nullptr; })) << sheetsSaying().toStdString();
            QTest::mouseClick(action("undoAction"), Qt::LeftButton);
        }
        ASSERT_TRUE(waitUntil([&] { return action("editAction") != nullptr; })) << sheetsSaying().toStdString();
        settle();
        backToMain();
        ASSERT_FALSE(HasFatalFailure());
    }
}

// 授权通过 stopped and then done while its page stays: the page reads the request again, and when
// that read fails it says so in place with its retry and offers no decision (not 授权通过 again);
// the retry reads the request and shows it authorised.
TEST_F(StoppedWriteTest, AStoppedDecisionWhoseReadAgainFailsOffersNoDecisionUntilItIsRead)
{
    openWindow();
    const QPointer<Page> decision = openRequest();
    ASSERT_FALSE(HasFatalFailure());
    sandbox().clearRequests();
    const size_t before = toasts().size();
    pressHeldAndStop(decision, QStringLiteral("授权通过"), "mptessary_bind.pass");
    ASSERT_FALSE(HasFatalFailure());

    sandbox::Fault lost;
    lost.dropConnection = true;
    lost.times = 1;
    sandbox().setFault(Server::Tenant, "mptessary_bind.get", lost);
    const QString done = QStringLiteral("授权通过（王丽）：服务器已完成");
    sandbox().release(Server::Tenant, "mptessary_bind.pass");
    ASSERT_NO_FATAL_FAILURE(readSheet(done));
    EXPECT_FALSE(toasts().mid(qsizetype(before)).contains(done)) << "said as a toast too";
    ASSERT_TRUE(waitUntil([&] { return sandbox().requests("mptessary_bind.get").size() == 1; }));
    ASSERT_TRUE(waitUntilNoRequestRuns());
    ASSERT_TRUE(waitUntil([&] { return failureShown(decision) != nullptr; })) << "the failed read is not said in place";
    ASSERT_EQ(app->currentPage(), decision.data());
    EXPECT_TRUE(failureShown(decision)->text().startsWith(QStringLiteral("没有重新读取申请："))) << failureShown(decision)->text().toStdString();
    EXPECT_TRUE(failureShown(decision)->text().endsWith(QStringLiteral("点击重试（F5）"))) << failureShown(decision)->text().toStdString();
    for (const char *offered : {"授权通过", "删除申请", "取消授权"})
        EXPECT_EQ(buttonOf(decision, QString::fromUtf8(offered)), nullptr) << offered << " is offered on a request not read";

    QTest::mouseClick(failureShown(decision)->button(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return buttonOf(decision, QStringLiteral("取消授权")) != nullptr; }));
    EXPECT_EQ(failureShown(decision), nullptr);
    EXPECT_EQ(buttonOf(decision, QStringLiteral("授权通过")), nullptr);
    auto *shown = qobject_cast<TenantDecisionPage *>(decision.data());
    ASSERT_NE(shown, nullptr);
    const std::pair<QString, QString> state(QStringLiteral("绑定状态"), QStringLiteral("已经授权"));
    EXPECT_TRUE(shown->fieldTexts().contains(state)) << "the page does not show the request authorised";
    EXPECT_EQ(sandbox().requests("mptessary_bind.pass").size(), 1u);
    EXPECT_EQ(sandbox().requests("mptessary_bind.get").size(), 2u);
    backToMain();
}
// 注销账号 held at the server and stopped: the user is told it may have been done. When the server
// then deletes the account, the program does not stay signed in to an account that no longer is:
// it signs out, and the sign-in page says why and what the server did.
TEST_F(StoppedWriteTest, AStoppedDeletionOfTheAccountSignsOutWhenTheServerDidIt)
{
    openWindow();
    pushAndSettle(QStringLiteral("/setting"));
    auto *settings = qobject_cast<SettingPage *>(app->currentPage());
    ASSERT_NE(settings, nullptr);
    ASSERT_NO_FATAL_FAILURE(stopAndAnswer([&] { QTest::mouseClick(settings->logoffButton(), Qt::LeftButton); },
                                          QStringLiteral("注销会删除账号信息，下次登录需要重新注册，确认要注销账号？"), Server::Tenant,
                                          "account.unbind",
                                          QStringLiteral("注销账号（demo01）可能已完成：已停止等待服务器的回应。\n有了回应会再告诉您。")));
    signedOutSaying(QStringLiteral("账号（demo01）已注销，已退出登录。\n退出登录前正在进行的操作：\n注销账号（demo01）：服务器已完成"));
    EXPECT_EQ(sandbox().requests("account.unbind").size(), 1u);
}

// The unbinding of the account set in use, held at the server and stopped: when the server then
// unbinds it, the program leaves the set it no longer may use: it signs out, and the sign-in page
// says what the server did. No user reaches this unbinding: the list is the one place that offers
// 解绑, and its row of the set in use offers 详情 alone (checked here; every switch of set replaces
// the pages, so no list stays open with the marks of another set). The list's own action is run
// as a 解绑 on that row would run it: what the program does should the server unbind it anyway.
TEST_F(StoppedWriteTest, AStoppedUnbindingOfTheSetInUseSignsOutWhenTheServerDidIt)
{
    openWindow();
    pushAndSettle(QStringLiteral("/account_bind_list"));
    auto *binds = qobject_cast<AccountBindListPage *>(app->currentPage());
    ASSERT_NE(binds, nullptr);
    ASSERT_TRUE(waitUntil([&] { return binds->rowWidgets().size() == 2; }));
    const Row inUse = binds->controller()->rows().at(0);
    ASSERT_TRUE(binds->controller()->isCurrentAccount(inUse));
    QStringList offered;
    for (SlidableActionButton *b : binds->rowWidgets().at(0)->actions())
        offered << b->action().label;
    ASSERT_EQ(offered, QStringList{QStringLiteral("详情")});
    ASSERT_NO_FATAL_FAILURE(stopAndAnswer([&] { Tasks::detach(binds->controller()->unbindAccount(inUse)); },
                                          QStringLiteral("确定要解绑账套[LY000001]？"), Server::Tenant, "account.unbind",
                                          QStringLiteral("解除绑定账套（LY000001）可能已完成：已停止等待服务器的回应。\n有了回应会再告诉您。")));
    signedOutSaying(QStringLiteral("账套（LY000001）已解除绑定，已退出登录。\n退出登录前正在进行的操作：\n解除绑定账套（LY000001）：服务器已完成"));
    EXPECT_EQ(sandbox().requests("account.unbind").size(), 1u);
}

// A stopped write promises "有了回应会再告诉您": when its answer comes the word waits in a dialog
// until it is read, as a print's does (a toast of two seconds passes unseen), and is said once.
TEST_F(StoppedWriteTest, AStoppedWritesLateWordWaitsToBeReadAndIsSaidOnce)
{
    struct Case {
        const char *name;
        const char *route;
        const char *args;
        const char *press;    // the button pressed (the row action 解绑: the second row's)
        const char *question;
        Server server;
        const char *method;
        const char *write;    // the write as it is named
    };
    const Case cases[] = {
        {"发送消息 of a bill", "/client_sale_outbound_detail", R"({"id": "2"})", "sendMessage", "发送栖票消息通知，是否继续？", Server::Client,
         "mpsendmessage", "发送栖票消息（XS0002）"},
        {"授权通过 of a request", "/client_mptessary_bind_detail", R"({"id": "1"})", "授权通过", "确认要授权通过？", Server::Tenant,
         "mptessary_bind.pass", "授权通过（王丽）"},
        {"解绑 of a set not in use", "/account_bind_list", "{}", "解绑", "确定要解绑账套[LY000002]？", Server::Tenant, "account.unbind",
         "解除绑定账套（LY000002）"},
    };
    openWindow();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        app->replaceAll(QStringLiteral("/main"));
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); }));
        pushAndSettle(QString::fromUtf8(c.route), Row::parse(c.args));
        QPointer<Page> page = app->currentPage();
        const QString pressed = QString::fromUtf8(c.press);
        std::function<void()> press;
        if (auto *bill = qobject_cast<BillGoodsEditorPage *>(page.data())) {
            ASSERT_TRUE(waitUntil([&] { return bill->actionButton(pressed) && bill->actionButton(pressed)->isVisible(); }));
            press = [bill, pressed] { QTest::mouseClick(bill->actionButton(pressed), Qt::LeftButton); };
        } else if (auto *binds = qobject_cast<AccountBindListPage *>(page.data())) {
            ASSERT_TRUE(waitUntil([&] { return binds->rowWidgets().size() == 2; }));
            press = [binds] { binds->rowWidgets().at(1)->actions().at(1)->trigger(); };
        } else {
            ASSERT_TRUE(waitUntil([&] { return buttonOf(page, pressed) != nullptr; }));
            press = [&page, pressed] { QTest::mouseClick(buttonOf(page, pressed), Qt::LeftButton); };
        }
        const QString write = QString::fromUtf8(c.write);
        const QString done = write + QStringLiteral("：服务器已完成");
        const qsizetype toastsBefore = toasts().size();
        ASSERT_NO_FATAL_FAILURE(stopAndAnswer(press, QString::fromUtf8(c.question), c.server, c.method,
                                              write + QStringLiteral("可能已完成：已停止等待服务器的回应。\n有了回应会再告诉您。")));
        ASSERT_TRUE(waitUntil([&] { return sheetsSaying().contains(done); }, 15000)) << toasts().join('|').toStdString();
        ASSERT_TRUE(waitUntilNoRequestRuns());
        // It stays until it is read, over whatever the page shows anew.
        testsupport::spin(WidgetOverlay::toastDurationMs + 300);
        EXPECT_EQ(sheetsSaying().count(done), 1) << sheetsSaying().toStdString();
        ASSERT_NO_FATAL_FAILURE(readSheet(done));
        testsupport::spin(200);
        EXPECT_FALSE(sheetsSaying().contains(done)) << "said twice";
        EXPECT_FALSE(toasts().mid(toastsBefore).contains(done)) << "said as a toast too";
        EXPECT_EQ(sandbox().requests(c.method).size(), 1u);
        EXPECT_EQ(sandbox().handled(c.method), 1u) << "said done, and not carried out";
    }
}
