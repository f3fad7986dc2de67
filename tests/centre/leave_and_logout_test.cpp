// A bill whose save is on its way, or whose answer was lost, meets the user leaving its page (Esc),
// a logout the server forced (the countdown after a login elsewhere) and a switch of account set,
// in the root window over the demo data. The bill is saved once, no write is cut by the page's
// going, and what the user sees is right about the bill: the page waits for the answer and shows
// it, a bill that did arrive is found instead of typed again, and the sign-in page names what the
// logout closed unsaved.
#include "centre/app_centre_demo.h"

#include "mixins/bill_common_mixin.h"
#include "mixins/bill_common_mixin_ex.h"
#include "mixins/bill_save_outcome.h"
#include "pages/client/fapp_retail/shop_bill_detail_pages.h"
#include "utils/debounce.h"
#include "utils/session/page_util.h"
#include "utils/tasks.h"
#include "widgets/bill/bill_goods_editor_page.h"
#include "widgets/bill/bill_goods_grid_view.h"
#include "widgets/bill/bill_money_editor_page.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

using accounttest::waitUntil;
using sandbox::Server;

namespace {

// The bill kinds the tests drive: a shop's retail sale (goods, paid in its payment step) and a
// receipt (money only).
struct Kind {
    const char *name;
    const char *route;
    const char *entity; // its rows and methods on the server
    bool goods;
};
const Kind kSale = {"店铺零售", "/client_shop_retailsale_detail", "shop_retailsale", true};
const Kind kReceipt = {"收款单", "/client_receipt_detail", "receipt", false};

} // namespace

class SaveLeaveLogoutTest : public AppCentreDemoTest
{
protected:
    void SetUp() override
    {
        AppCentreDemoTest::SetUp();
        BillSaveOutcome::WriteWait::silentAfterMs = 300;
        Util::debounceReset();
    }
    void TearDown() override
    {
        // A check of the last session still on its way would hold the next test's watch.
        AppUtil::stopSessionWatch();
        AppUtil::stopExitCountdown();
        BillSaveOutcome::WriteWait::silentAfterMs = 2000;
        AppUtil::sessionCheckPeriodMs = 5000;
        AppUtil::exitCountdownPeriodMs = 1000;
        sandbox().setExitTimeout(std::nullopt);
        HttpUtil::resetTimeouts();
        AppCentreDemoTest::TearDown();
    }

    // The window on the main page with a new bill of the kind over it, filled in as a clerk
    // fills it: the sale with one scanned goods (its payment answered by the clerk), the receipt
    // with its account and 30 yuan.
    Page *openBill(const Kind &k)
    {
        app->replaceAll(QStringLiteral("/main"));
        if (!waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); }))
            return nullptr;
        const Row args = k.goods ? Row::parse(R"({"shop_id": "1", "shop_name": "解放路店"})")
                                 : Row::parse(R"({"customer_id": "1", "customer_name": "杭州衣尚服饰店"})");
        const size_t mark = callsEnded();
        pushes.push_back(app->push(QString::fromLatin1(k.route), args));
        if (!waitUntil([&] { return app->currentRoute() == QLatin1String(k.route); }))
            return nullptr;
        Page *page = app->currentPage();
        BillCommonCore *s = stateOf(page);
        if (!s || !waitUntil([&] { return s->editable && !s->loading; })) {
            ADD_FAILURE() << "the bill did not open for editing";
            return nullptr;
        }
        if (auto *goods = qobject_cast<BillGoodsEditorPage *>(page)) {
            if (auto *sale = qobject_cast<ShopRetailSaleDetailPageState *>(goods->state()))
                sale->payDialog = [](Decimal, bool, Row) -> QCoro::Task<std::optional<Row>> {
                    co_return Row::parse(R"([{"id": "1", "amount": 94, "balance": 0}])");
                };
            goods->goodsGrid()->setFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
            QTest::keyClicks(goods->barcodeInput(), QStringLiteral("6900000000011"));
            QTest::keyClick(goods->barcodeInput(), Qt::Key_Return);
            if (!waitUntil([&] { return goods->state()->goods.lines().size() == 1 && !goods->state()->goods.barcodeBusy(); })) {
                ADD_FAILURE() << "the scanned goods did not come";
                return nullptr;
            }
        } else if (auto *money = qobject_cast<BillMoneyEditorPage *>(page)) {
            s->dataItem["balance_account_id"] = "1";
            s->dataItem["company_id"] = "1";
            auto *amount = qobject_cast<QLineEdit *>(money->headerControl(QStringLiteral("amount")));
            if (!amount) {
                ADD_FAILURE() << "no amount field";
                return nullptr;
            }
            // The field takes typing once the page shows the bill editable (the state says so a
            // turn of the event loop before the header is drawn again).
            if (!waitUntil([&] { return !amount->isReadOnly(); })) {
                ADD_FAILURE() << "the amount field stayed read-only";
                return nullptr;
            }
            amount->setFocus();
            amount->selectAll();
            QTest::keyClicks(amount, QStringLiteral("30"));
            QTest::keyClick(amount, Qt::Key_Return);
        }
        // The bill's opening reads have come back: the user's rights, and a sale's pay ways.
        EXPECT_TRUE(waitUntilAnswered(QStringLiteral("app_user_perm.get"), mark));
        if (k.goods) {
            EXPECT_TRUE(waitUntilAnswered(QStringLiteral("retailpayment.list"), mark));
        }
        return page;
    }
    static BillCommonCore *stateOf(Page *page)
    {
        if (auto *goods = qobject_cast<BillGoodsEditorPage *>(page))
            return goods->state();
        if (auto *money = qobject_cast<BillMoneyEditorPage *>(page))
            return money->state();
        return nullptr;
    }
    // 保存 as the clerk presses it: F9 on the goods bills, the footer's button on the receipt.
    void pressSave(Page *page)
    {
        Util::debounceReset();
        if (auto *money = qobject_cast<BillMoneyEditorPage *>(page)) {
            // The footer's buttons come with the page's next paint, as the clerk sees them come.
            ASSERT_TRUE(waitUntil([&] { return money->actionButton(QStringLiteral("save")) != nullptr; })) << trail();
            QAbstractButton *save = money->actionButton(QStringLiteral("save"));
            QTest::mouseClick(save, Qt::LeftButton);
            return;
        }
        page->setFocus();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : page, Qt::Key_F9);
    }
    void pressEsc()
    {
        // (Without a window manager an X display may never report the window active.)
        QApplication::setActiveWindow(app.get());
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : app.get();
        QTest::keyClick(target, Qt::Key_Escape);
    }
    size_t stored(const Kind &k) { return sandbox().rows(k.entity).size(); }
    size_t adds(const Kind &k) { return sandbox().requests(std::string(k.entity) + ".add").size(); }
    // The server stores the next new bill of the kind, then the connection drops before its answer.
    void loseTheNextAnswer(const Kind &k)
    {
        sandbox::Fault lost;
        lost.afterHandling = true;
        lost.dropConnection = true;
        lost.times = 1;
        sandbox().setFault(Server::Client, std::string(k.entity) + ".add", lost);
    }
    QStringList dialogTexts() const
    {
        QStringList out;
        for (const auto &c : ui->dialogs.calls())
            out << c.text;
        return out;
    }
    std::string trail()
    {
        QStringList methods;
        for (const auto &r : sandbox().requests())
            methods << QString::fromStdString(r.method);
        return ("dialogs: " + dialogTexts().join(QLatin1Char('|')) + " toasts: " + ui->overlay.toasts().join(QLatin1Char('|'))
                + " route: " + app->currentRoute() + " calls: " + methods.join(QLatin1Char(' ')))
            .toStdString();
    }
    // The sign-in page's note of why the user was signed out.
    QString signInReason() const
    {
        Page *page = app->currentPage();
        auto *reason = page ? page->findChild<QLabel *>(QStringLiteral("loginReason")) : nullptr;
        return reason && reason->isVisible() ? reason->text() : QString();
    }
    // The session watch of the selected account set, ticking fast, so that the server's forced
    // logout (exit_timeout) reaches the program within the test.
    void watchTheSession()
    {
        AppUtil::sessionCheckPeriodMs = 50;
        AppUtil::exitCountdownPeriodMs = 100;
        testsupport::runTask(AppUtil::selectAccount(QStringLiteral("1")));
        ASSERT_TRUE(AppUtil::isSessionWatchRunning());
    }

    std::vector<QCoro::Task<std::optional<Row>>> pushes;
};

// ---- leaving a page whose new bill may have arrived

// The answer of 保存 was lost after the server stored the bill. Esc does not ask the plain leave
// question (whose yes would let the clerk type the bill again): it looks on the server as 保存
// would, the page becomes the bill found there, says so and stays; a second Esc leaves without a
// question. One bill on the server.
TEST_F(SaveLeaveLogoutTest, LeavingANewBillWhoseAnswerWasLostFindsTheBillInsteadOfAskingToLeave)
{
    openDemoWindow(1280, 820);
    for (const Kind &k : {kSale, kReceipt}) {
        SCOPED_TRACE(k.name);
        Page *page = openBill(k);
        ASSERT_NE(page, nullptr);
        BillCommonCore *s = stateOf(page);
        const size_t before = stored(k);
        loseTheNextAnswer(k);
        sandbox().clearRequests();
        ui->dialogs.clear();
        pressSave(page);
        ASSERT_TRUE(waitUntil([&] { return !ui->dialogs.calls().empty() && !s->isBusy(); })) << trail();
        ASSERT_TRUE(ui->dialogs.calls()[0].text.startsWith(QStringLiteral("单据可能已保存："))) << trail();
        ASSERT_EQ(stored(k), before + 1);
        ASSERT_TRUE(s->hasUnsureSave());

        // Esc: the look, and the page shows the bill that did arrive.
        sandbox().clearRequests();
        ui->dialogs.clear();
        Util::debounceReset();
        pressEsc();
        ASSERT_TRUE(waitUntil([&] { return !ui->dialogs.calls().empty() && !s->id.isEmpty(); })) << trail();
        EXPECT_TRUE(ui->dialogs.calls()[0].text.contains(QStringLiteral("单据已经保存在服务器上"))) << trail();
        EXPECT_EQ(ui->dialogs.calls()[0].kind, "text");
        EXPECT_EQ(app->currentPage(), page) << "the page left before showing the bill that is on the server";
        EXPECT_FALSE(s->hasUnsureSave());
        EXPECT_EQ(s->id.toStdString(), sandbox().rows(k.entity).back().value("id", std::string()));
        EXPECT_FALSE(s->dataChanged);
        EXPECT_EQ(adds(k), 0u);
        EXPECT_EQ(stored(k), before + 1);

        // Nothing is lost by leaving now: Esc leaves at once.
        ui->dialogs.clear();
        pressEsc();
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); })) << trail();
        EXPECT_TRUE(ui->dialogs.calls().empty()) << trail();
        EXPECT_EQ(stored(k), before + 1);
    }
}

// Where the look cannot tell (the server's list fails), leaving says that the bill may already be
// on the server and where to find it, with Enter on 留在本页; the clerk leaves only by choosing to,
// and then no other question follows. Nothing is posted again.
TEST_F(SaveLeaveLogoutTest, WhenTheLookCannotTellLeavingSaysTheBillMayBeOnTheServerAndEnterStays)
{
    openDemoWindow(1280, 820);
    Page *page = openBill(kSale);
    ASSERT_NE(page, nullptr);
    BillCommonCore *s = stateOf(page);
    const size_t before = stored(kSale);
    loseTheNextAnswer(kSale);
    ui->dialogs.clear();
    pressSave(page);
    ASSERT_TRUE(waitUntil([&] { return !ui->dialogs.calls().empty() && !s->isBusy(); })) << trail();
    ASSERT_TRUE(s->hasUnsureSave());
    sandbox::Fault busy;
    busy.errcode = 500;
    busy.errmsg = "查询繁忙";
    sandbox().setFault(Server::Client, "shop_retailsale.list", busy);
    sandbox().clearRequests();

    struct Case {
        const char *name;
        bool leave;
    };
    for (const Case c : {Case{"留在本页", false}, Case{"离开本页", true}}) {
        SCOPED_TRACE(c.name);
        ui->dialogs.clear();
        ui->dialogs.script(DialogAnswer::cancel()); // 不再查询
        ui->dialogs.script(c.leave ? DialogAnswer::okay() : DialogAnswer::cancel());
        pressEsc();
        ASSERT_TRUE(waitUntil([&] { return ui->dialogs.calls().size() == 2u; })) << trail();
        const auto &failed = ui->dialogs.calls()[0];
        EXPECT_TRUE(failed.text.startsWith(QStringLiteral("无法向服务器查询上次保存的单据是否已到达。"))) << trail();
        EXPECT_TRUE(failed.text.contains(QStringLiteral("查询繁忙")));
        EXPECT_EQ(failed.okText, "再查一次");
        EXPECT_EQ(failed.cancelText, "不再查询");
        const auto &asked = ui->dialogs.calls()[1];
        EXPECT_TRUE(asked.text.contains(QStringLiteral("可能已经保存在服务器上"))) << trail();
        EXPECT_TRUE(asked.text.contains(QStringLiteral("“店铺零售”的单据列表"))) << trail();
        EXPECT_EQ(asked.okText, "离开本页");
        EXPECT_EQ(asked.cancelText, "留在本页");
        EXPECT_TRUE(asked.cancelIsDefault) << "Enter leaves";
        if (c.leave) {
            ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); })) << trail();
        } else {
            testsupport::spin(100);
            EXPECT_EQ(app->currentPage(), page);
            EXPECT_TRUE(s->hasUnsureSave());
            EXPECT_TRUE(s->editable);
        }
        EXPECT_EQ(ui->dialogs.calls().size(), 2u) << "another question after the choice: " << trail();
    }
    EXPECT_TRUE(sandbox().requests("shop_retailsale.add").empty());
    EXPECT_EQ(stored(kSale), before + 1);
}

// ---- a logout the server forced, and a switch of account set, while a save is on its way

// The countdown ends while the save waits for its answer: the logout waits too (the window's own
// wait, saying so), the save is not cut, its outcome is shown on its page, and only then do the
// pages go. Stopped by the clerk (停止等待), the save says that the bill may have been saved, and
// the sign-in page names it. One bill on the server either way.
TEST_F(SaveLeaveLogoutTest, AForcedLogoutDuringASaveWaitsForItAndTheSignInPageSaysWhatBecameOfIt)
{
    struct Case {
        const char *name;
        bool stop;           // the clerk stops waiting; else the answer comes late
        const char *inReason; // the sign-in page's note holds this (nullptr: names no bill)
    };
    const Case cases[] = {
        {"the answer comes late", false, nullptr},
        {"the clerk stops waiting", true, "收款单（新单据）：上次保存没有收到服务器的回应，可能已经保存"},
    };
    openDemoWindow(1280, 820);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox().setExitTimeout(std::nullopt);
        ASSERT_NO_FATAL_FAILURE(watchTheSession());
        Page *page = openBill(kReceipt);
        ASSERT_NE(page, nullptr);
        QPointer<BillCommonCore> s = stateOf(page);
        const size_t before = stored(kReceipt);
        sandbox::Fault late;
        late.afterHandling = true;
        late.hold = !c.stop; // the late answer: held until the logout waits for it
        late.delayMs = c.stop ? 60000 : 0;
        late.times = 1;
        sandbox().setFault(Server::Client, "receipt.add", late);
        sandbox().clearRequests();
        ui->dialogs.clear();
        ui->overlay.clear();
        pressSave(page);
        ASSERT_TRUE(waitUntil([&] { return !sandbox().requests("receipt.add").empty(); })) << trail();
        // Logged in elsewhere: the countdown runs out while the save waits.
        sandbox().setExitTimeout(1);
        ASSERT_TRUE(waitUntil([&] { return ui->overlay.toasts().contains(QStringLiteral("正在保存单据，请稍候")); })) << trail();
        EXPECT_EQ(app->currentPage(), page) << "the pages went while the save was on its way";
        if (!c.stop)
            sandbox().release(Server::Client, "receipt.add");
        if (c.stop) {
            ASSERT_TRUE(waitUntil([&] { return ui->overlay.loadingCancelText() == "停止等待"; })) << trail();
            ui->overlay.pressLoadingCancel();
        }
        // What became of the bill is shown on its page before the pages go.
        bool shownOnItsPage = false;
        ASSERT_TRUE(waitUntil([&] {
            if (s && app->currentPage() == page)
                shownOnItsPage = shownOnItsPage || (c.stop ? !ui->dialogs.calls().empty() : !s->id.isEmpty());
            return app->currentRoute() == QLatin1String("/login");
        })) << trail();
        EXPECT_TRUE(shownOnItsPage) << trail();
        if (c.stop) {
            EXPECT_TRUE(ui->dialogs.calls()[0].text.startsWith(QStringLiteral("单据可能已保存："))) << trail();
        }
        const QString reason = signInReason();
        EXPECT_TRUE(reason.startsWith(QStringLiteral("账号在其他设备登录，已退出登录。"))) << reason.toStdString();
        if (c.inReason) {
            EXPECT_TRUE(reason.contains(QString::fromUtf8(c.inReason))) << reason.toStdString();
        } else {
            EXPECT_FALSE(reason.contains(QStringLiteral("没有保存"))) << reason.toStdString();
        }
        EXPECT_EQ(sandbox().requests("receipt.add").size(), 1u);
        EXPECT_EQ(stored(kReceipt), before + 1);
        ASSERT_TRUE(waitUntilNoRequestRuns());
        sandbox().clearFaults();
        // Signed in again for the next case, its start-up reads answered.
        const size_t mark = callsEnded();
        selectAccount();
        ASSERT_TRUE(waitUntilAnswered(QStringLiteral("option_setting.get"), mark));
    }
}

// The countdown ends over a sale being typed: the pages go (the server ended the session), and the
// sign-in page says why and that this sale was not saved.
TEST_F(SaveLeaveLogoutTest, AForcedLogoutOverABillBeingTypedSaysOnTheSignInPageThatItWasNotSaved)
{
    openDemoWindow(1280, 820);
    ASSERT_NO_FATAL_FAILURE(watchTheSession());
    Page *page = openBill(kSale);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(stateOf(page)->dataChanged);
    const size_t before = stored(kSale);
    sandbox().setExitTimeout(1);
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/login"); })) << trail();
    const QString reason = signInReason();
    EXPECT_EQ(reason, QStringLiteral("账号在其他设备登录，已退出登录。\n以下单据没有保存：\n店铺零售（新单据）：修改没有保存"));
    EXPECT_EQ(stored(kSale), before);
    testsupport::spin(100);
    testsupport::saveScreenshot(app.get(), QStringLiteral("sign_in_after_forced_logout"));
}

// The user switches to an account set while a save waits for its answer: the switch waits for it,
// saying so, and the page shows the saved bill before the pages of the account set go.
TEST_F(SaveLeaveLogoutTest, ASwitchOfAccountSetWaitsForTheSaveOnItsWay)
{
    openDemoWindow(1280, 820);
    Page *page = openBill(kReceipt);
    ASSERT_NE(page, nullptr);
    QPointer<BillCommonCore> s = stateOf(page);
    const size_t before = stored(kReceipt);
    // The answer is held until the switch waits for it.
    sandbox::Fault late;
    late.hold = true;
    late.times = 1;
    sandbox().setFault(Server::Client, "receipt.add", late);
    sandbox().clearRequests();
    pressSave(page);
    ASSERT_TRUE(waitUntil([&] { return !sandbox().requests("receipt.add").empty(); })) << trail();
    Tasks::detach(PageUtil::changeAccount(QStringLiteral("1")));
    ASSERT_TRUE(waitUntil([&] { return ui->overlay.toasts().contains(QStringLiteral("正在保存单据，请稍候")); })) << trail();
    EXPECT_TRUE(sandbox().requests("account.select").empty()) << "the switch went ahead of the save";
    sandbox().release(Server::Client, "receipt.add");
    bool savedOnItsPage = false;
    ASSERT_TRUE(waitUntil([&] {
        if (s && app->currentPage() == page)
            savedOnItsPage = savedOnItsPage || !s->id.isEmpty();
        return !sandbox().requests("account.select").empty() && app->currentPage() != page;
    })) << trail();
    EXPECT_TRUE(savedOnItsPage) << trail();
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); })) << trail();
    EXPECT_EQ(sandbox().requests("receipt.add").size(), 1u);
    EXPECT_EQ(stored(kReceipt), before + 1);
}
