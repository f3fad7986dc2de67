// The window's close (the title bar's ×, Alt+F4) while a page writes: the write is never cut, the
// user is told what is waited for, and the window closes once the write ended and its outcome was
// shown. And the window's back and close stay alive whatever a page's guard does.
#include "shell_fixture.h"

#include "utils/http/app_error.h"
#include "utils/messages/dialog_util.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/message_util.h"
#include "utils/tasks.h"
#include "widgets/messages/dialog_sheet.h"
#include "widgets/messages/widget_dialogs.h"
#include "widgets/tab_host.h"

#include <QApplication>
#include <QCoroSignal>
#include <QPointer>
#include <QLineEdit>
#include <QTest>

using sandbox::Server;
using shelltest::waitUntil;

namespace {

// A page that saves a bill as a write on the ledger, under its wait, its request running to its
// answer whatever becomes of the page, and tells what became of it.
class SavingPage : public Page
{
public:
    std::optional<QString> outcome;

    QCoro::Task<void> save(QString method)
    {
        QPointer<SavingPage> self(this);
        Row bill = Row::object();
        bill["data"] = Row::object();
        bill["data"]["remark"] = "关窗时正在保存";
        Util::WriteWait saving = Util::writeWait("正在保存单据…", QStringLiteral("保存"), QStringLiteral("单据"));
        saving.throwError = true;
        QString said;
        try {
            co_await Util::execWrite(std::move(saving), Util::clientPost(method, std::move(bill)));
            said = QStringLiteral("保存成功");
        } catch (const AppError &e) {
            said = e.isCancelled() ? QStringLiteral("已取消") : e.message();
        }
        if (!self)
            co_return;
        outcome = said;
        MessageUtil::showToast(said);
    }
};

// A page whose back and close guards run a script: throw, or ask.
class GuardedPage : public Page
{
public:
    std::function<QCoro::Task<bool>()> onPop;
    std::function<QCoro::Task<bool>()> onClosing;
    QCoro::Task<bool> onWillPop() override { return onPop ? onPop() : Page::onWillPop(); }
    QCoro::Task<bool> onWillClose() override { return onClosing ? onClosing() : Page::onWillClose(); }
};

QCoro::Task<bool> throwingGuard()
{
    throw AppError::text(QStringLiteral("读取选项失败"));
    co_return true;
}

QCoro::Task<bool> agreeingGuard() { co_return true; }

// Agrees once `answered` is cancelled (the user's answer, given when the test says).
QCoro::Task<bool> agreeWhenAnswered(CancelToken answered)
{
    if (!answered.isCancelled())
        co_await qCoro(answered.state(), &CancelTokenState::cancelled);
    co_return true;
}

QCoro::Task<bool> askingGuard() { co_return co_await DialogUtil::showConfirmDialog(QStringLiteral("单据还没有保存，确定要离开吗？")); }

} // namespace

class WindowCloseTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        selectFirst();
        sandbox().clearRequests();
    }
    template<typename P>
    P *pushPage(MyApp &window, P *page)
    {
        Tasks::detach([](MyApp *w, P *p) -> QCoro::Task<void> {
            co_await w->pushPage(QStringLiteral("/test_page"), [p] { return static_cast<Page *>(p); });
        }(&window, page));
        return page;
    }
};

// The save runs on a page of the stack, or on a tab of one: the × says on its wait what is waited
// for, the save gets its answer (the server stored the bill, which the page shows), and only then
// the window closes. A second × while waiting changes nothing.
TEST_F(WindowCloseTest, ClosingDuringASaveWaitsForItsAnswerAndShowsIt)
{
    for (const bool inTab : {false, true}) {
        SCOPED_TRACE(inTab ? "a tab's page" : "a page of the stack");
        MyApp &window = openApp();
        window.start(QStringLiteral("/login"));
        auto *saving = new SavingPage;
        if (inTab) {
            auto *host = new Page;
            auto *tabs = new TabHost(host);
            host->bodyLayout()->addWidget(tabs);
            tabs->addTab(new Page, QStringLiteral("/tab_a"));
            tabs->addTab(saving, QStringLiteral("/tab_b"));
            tabs->showTab(0);
            pushPage(window, host);
        } else {
            pushPage(window, saving);
        }
        // The server holds the save until the window was closed twice, then stores it and answers.
        sandbox::Fault slow;
        slow.hold = true;
        slow.times = 1;
        sandbox().setFault(Server::Client, "sale_outbound.add", slow);
        Tasks::detach(saving->save(QStringLiteral("sale_outbound.add")));
        ASSERT_TRUE(waitUntil([&] { return !sandbox().requests("sale_outbound.add").empty(); }));

        window.close();
        ASSERT_TRUE(waitUntil([&] { return ui->overlay.loadingText() == QStringLiteral("窗口关闭前，正在等待保存单据的结果…"); }))
            << ui->overlay.loadingsText().toStdString();
        EXPECT_TRUE(window.isVisible());
        window.close();
        EXPECT_TRUE(window.isVisible());
        EXPECT_FALSE(saving->outcome.has_value());
        sandbox().release(Server::Client, "sale_outbound.add");

        ASSERT_TRUE(waitUntil([&] { return saving->outcome.has_value(); }));
        EXPECT_EQ(*saving->outcome, QStringLiteral("保存成功")) << "the save was cut";
        EXPECT_TRUE(waitUntil([&] { return !window.isVisible(); })) << "the window stayed after the save ended";
        EXPECT_EQ(sandbox().requests("sale_outbound.add").size(), 1u);
        sandbox().clearFaults();
        sandbox().clearRequests();
        app.reset();
        ui.reset();
    }
}

// A close guard or a back guard that throws leaves neither the × nor Esc dead; a × pressed while
// the back question is open brings that question to the front instead of being dropped.
TEST_F(WindowCloseTest, BackAndCloseStayAliveAndAWaitingQuestionComesToTheFront)
{
    MyApp &window = openApp();
    window.start(QStringLiteral("/login"));
    auto *page = pushPage(window, new GuardedPage);
    ASSERT_TRUE(waitUntil([&] { return window.depth() == 2; }));

    page->onPop = throwingGuard;
    Tasks::detach(window.handleBack());
    testsupport::spin(50);
    EXPECT_EQ(window.depth(), 2);
    page->onPop = agreeingGuard;
    Tasks::detach(window.handleBack());
    EXPECT_TRUE(waitUntil([&] { return window.depth() == 1; })) << "Esc stayed dead after a guard that threw";

    page = pushPage(window, new GuardedPage);
    ASSERT_TRUE(waitUntil([&] { return window.depth() == 2; }));
    page->onClosing = throwingGuard;
    window.close();
    testsupport::spin(100);
    EXPECT_TRUE(window.isVisible());
    page->onClosing = agreeingGuard;
    page->onPop = askingGuard;

    // The back question on the real dialogs, then the × while it is open.
    WidgetDialogs dialogs(&window);
    Dialogs::install(&dialogs);
    Tasks::detach(window.handleBack());
    ASSERT_TRUE(waitUntil([&] { return dialogs.topSheet() != nullptr; }));
    DialogSheet *question = dialogs.topSheet();
    auto *cover = new QLineEdit(&window); // something raised over it since, holding the keyboard
    cover->setGeometry(0, 0, window.width(), window.height());
    cover->show();
    cover->raise();
    cover->setFocus();
    window.close();
    testsupport::spin(50);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.children().indexOf(question), window.children().size() - 1) << "the question stays under";
    QWidget *focus = QApplication::focusWidget();
    EXPECT_TRUE(focus && question->isAncestorOf(focus)) << "the question has not the keyboard";
    delete cover;
    Dialogs::install(&ui->dialogs);
    question->deliver({DialogSheet::AnswerKind::Cancel, {}});
    testsupport::spin(50);
    // Refused by the question: × works again and closes (the guard agrees now).
    window.close();
    EXPECT_TRUE(waitUntil([&] { return !window.isVisible(); }));
}

// The pages are replaced while a page's leave question is open (a logout's countdown ended): the
// answer that comes then finds the page gone, and the back ends there.
TEST_F(WindowCloseTest, APageThatWentWhileItsLeaveQuestionWasOpenEndsTheBackQuietly)
{
    MyApp &window = openApp();
    window.start(QStringLiteral("/login"));
    auto *page = pushPage(window, new GuardedPage);
    ASSERT_TRUE(waitUntil([&] { return window.depth() == 2; }));
    const CancelToken answered;
    page->onPop = [answered] { return agreeWhenAnswered(answered); };
    bool backEnded = false;
    Tasks::detach([](MyApp *w, bool *ended) -> QCoro::Task<void> {
        co_await w->handleBack();
        *ended = true;
    }(&window, &backEnded));
    QPointer<GuardedPage> asking(page);
    window.replaceAll(QStringLiteral("/login"));
    ASSERT_TRUE(waitUntil([&] { return asking.isNull(); }));
    answered.cancel();
    ASSERT_TRUE(waitUntil([&] { return backEnded; }));
    EXPECT_EQ(window.depth(), 1);
    EXPECT_TRUE(window.isVisible());
}

// The tab host shows each tab while its page asks, as the window shows each page, and the tab
// shown before comes back when one refuses.
TEST_F(WindowCloseTest, TheTabsAskInViewOneAfterTheOther)
{
    auto *host = new Page;
    auto *tabs = new TabHost(host);
    QList<QWidget *> shownWhileAsking;
    auto *first = new GuardedPage;
    auto *second = new GuardedPage;
    for (GuardedPage *p : {first, second}) {
        p->onClosing = [tabs, p, &shownWhileAsking]() -> QCoro::Task<bool> {
            shownWhileAsking << tabs->currentWidget();
            return [](bool agree) -> QCoro::Task<bool> { co_return agree; }(p != nullptr);
        };
    }
    second->onClosing = [tabs, &shownWhileAsking]() -> QCoro::Task<bool> {
        shownWhileAsking << tabs->currentWidget();
        return [](bool agree) -> QCoro::Task<bool> { co_return agree; }(false);
    };
    tabs->addTab(first, QStringLiteral("/tab_a"));
    tabs->addTab(second, QStringLiteral("/tab_b"));
    tabs->showTab(1);
    tabs->showTab(0);
    EXPECT_FALSE(testsupport::runTask(tabs->mayClose()));
    EXPECT_EQ(shownWhileAsking, (QList<QWidget *>{first, second}));
    EXPECT_EQ(tabs->currentWidget(), first) << "the tab shown before did not come back";
    delete host;
}
