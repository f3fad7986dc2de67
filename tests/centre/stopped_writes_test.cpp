// Writes off the save road stopped on a slow server, in the demo window with the program's own
// dialogs, waits and toasts, as a clerk meets them: the notice of XS0002 to its customer (发送消息)
// and the decision 授权通过 on a mini-program user's request. A stopped write runs on to its
// answer and stays on the ledger: pressed again meanwhile it is refused, in words, and nothing
// more reaches the server; once its answer came it is said, once, wherever the user went, and the
// action works again.
#include "centre/demo_keys.h"

#include "widgets/bill/bill_goods_editor_page.h"

#include <QAbstractButton>
#include <QPushButton>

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
    // The sheet that says `words` read and closed with its 确定.
    void readSheet(const QString &words)
    {
        ASSERT_TRUE(waitUntil([&] { return sheetsSaying().contains(words); })) << sheetsSaying().toStdString();
        QAbstractButton *ok = sheetButton(QStringLiteral("确定"));
        ASSERT_NE(ok, nullptr) << sheetsSaying().toStdString();
        QTest::mouseClick(ok, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !sheetsSaying().contains(words); })) << sheetsSaying().toStdString();
    }
    // A click on `button`, and 确定 on the question it asks.
    void clickAndConfirm(QAbstractButton *button, const QString &question)
    {
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return sheetsSaying().contains(question); })) << sheetsSaying().toStdString();
        QTest::mouseClick(sheetButton(QStringLiteral("确定")), Qt::LeftButton);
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
    ASSERT_TRUE(waitUntil([&] { return toasts().contains(done); })) << toasts().join('|').toStdString();
    ASSERT_TRUE(waitUntilNoRequestRuns());
    testsupport::spin(100);
    EXPECT_EQ(toasts().count(done), 1);
    EXPECT_EQ(sandbox().answered("mpsendmessage"), 2u);

    clickAndConfirm(send(), question);
    ASSERT_TRUE(waitUntil([&] { return toasts().count(QStringLiteral("发送成功")) == 2; })) << toasts().join('|').toStdString();
    EXPECT_EQ(sandbox().requests("mpsendmessage").size(), 3u);
}

// 授权通过 of 王丽's waiting request, held at the server: stopped, the page says it may be done and
// is left. When the server answers, the outcome is said once, over the list the page was left
// for, and the server holds the request authorised.
TEST_F(StoppedWriteTest, AStoppedDecisionWhosePageWasLeftIsSaidOnceWhenItsAnswerComes)
{
    openWindow();
    pushAndSettle(QStringLiteral("/client_mptessary_bind_list"));
    pushAndSettle(QStringLiteral("/client_mptessary_bind_detail"), Row::parse(R"({"id": "1"})"));
    Page *decision = app->currentPage();
    QPushButton *pass = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QPushButton *b : decision->findChildren<QPushButton *>())
            if (b->isVisible() && b->text() == QStringLiteral("授权通过"))
                pass = b;
        return pass != nullptr;
    }));
    sandbox().setFault(Server::Tenant, "mptessary_bind.pass", sandbox::Fault::heldOnce());
    sandbox().clearRequests();

    clickAndConfirm(pass, QStringLiteral("确认要授权通过？"));
    ASSERT_TRUE(waitUntil([&] { return sandbox().requests("mptessary_bind.pass").size() == 1; }));
    EXPECT_TRUE(app->overlay()->loadingText().startsWith(QStringLiteral("正在授权通过…"))) << app->overlay()->loadingText().toStdString();
    stopWaiting();
    readSheet(QStringLiteral("授权通过（王丽）可能已完成：已停止等待服务器的回应。\n有了回应会再告诉您。"));
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/client_mptessary_bind_list"); })) << app->currentRoute().toStdString();

    const QString done = QStringLiteral("授权通过（王丽）：服务器已完成");
    sandbox().release(Server::Tenant, "mptessary_bind.pass");
    ASSERT_TRUE(waitUntil([&] { return toasts().contains(done); })) << toasts().join('|').toStdString();
    ASSERT_TRUE(waitUntilNoRequestRuns());
    testsupport::spin(200);
    EXPECT_EQ(toasts().count(done), 1);
    EXPECT_TRUE(openSheets().isEmpty()) << sheetsSaying().toStdString();
    EXPECT_EQ(app->currentRoute(), QStringLiteral("/client_mptessary_bind_list"));
    EXPECT_EQ(sandbox().requests("mptessary_bind.pass").size(), 1u);
    bool authorised = false;
    for (const auto &row : sandbox().tenantRows("mptessary_bind"))
        if (row.value("id", sandbox::json()) == "1")
            authorised = row.value("state", sandbox::json()) == 1;
    EXPECT_TRUE(authorised);
}
