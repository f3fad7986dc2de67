// 开单 on the main page's bottom bar opens the new bill the user's record on the account-set server
// names (the demo's: a 销售出库). Where that record is not read yet, 开单 waits for it as every wait
// does: its words at once, 停止等待 (and Esc) once the server has been silent a while; a scan typed
// meanwhile waits and lands in the new bill, as after 新增. In the demo window with the program's
// own dialogs, waits and toasts, keys pressed where the keyboard is.
#include "centre/demo_keys.h"
#include "common/focus_checks.h"

#include "pages/main/main_page.h"

#include <QTest>

using accounttest::waitUntil;
using focuscheck::chainOf;
using sandbox::Server;

namespace addbill {

const char *const kSaleOutbound = "/client_sale_outbound_detail";
const char *const kWaitWords = "正在读取开单模块…";

class AddBillEntryTest : public DemoKeysTest
{
protected:
    // The demo window at `width` on the main page, signed in as a user whose record nothing has
    // read yet (the cache emptied, as after a start), the keyboard on 开单. Null after a failed
    // expectation.
    MainPage *onMainWithTheUserUnread(int width)
    {
        openDemoWindow(width, 800);
        useProgramsDialogs();
        app->activateWindow();
        if (!QTest::qWaitForWindowActive(app.get())) {
            ADD_FAILURE() << "the window is not active";
            return nullptr;
        }
        app->replaceAll(QStringLiteral("/main"));
        auto *main = waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); }) ? qobject_cast<MainPage *>(app->currentPage())
                                                                                              : nullptr;
        if (!main) {
            ADD_FAILURE() << "no main page: " << app->currentRoute().toStdString();
            return nullptr;
        }
        settle();
        AppUtil::clientUserInfo.reset();
        QWidget *entry = main->bottomBar()->button(MainController::addBillIndex);
        entry->setFocus(Qt::TabFocusReason);
        if (focused() != entry) {
            ADD_FAILURE() << "开单 takes no keyboard: " << chainOf(focused()).toStdString();
            return nullptr;
        }
        return main;
    }

    // Enter on 开单 with the server holding the read of the user record: the wait says what it
    // waits for at once, and offers no stop before the server has been silent a while.
    void enterOnAddBillWithTheUserHeld()
    {
        sandbox().setFault(Server::Client, "user.get", sandbox::Fault::heldOnce());
        press(Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return sandbox().held(Server::Client, "user.get") == 1; })) << shown();
        EXPECT_TRUE(app->overlay()->isLoadingVisible()) << shown();
        EXPECT_EQ(app->overlay()->loadingText(), QString::fromUtf8(kWaitWords)) << shown();
        EXPECT_EQ(app->overlay()->loadingCancelButton(), nullptr) << "the stop offered before the server was silent a while";
    }

    std::string shown() const
    {
        return app->currentRoute().toStdString() + " | " + sheetsSaying().toStdString() + " | "
            + (app->overlay()->isLoadingVisible() ? app->overlay()->loadingText().toStdString() : std::string("no wait")) + " | "
            + (app->overlay()->isToastVisible() ? app->overlay()->toastText().toStdString() : std::string("no toast")) + " | the keyboard on "
            + chainOf(focused()).toStdString();
    }
};

} // namespace addbill

using addbill::AddBillEntryTest;

// Enter on 开单 while the server holds the user record: its words at once and 停止等待 once the
// server has been silent a while; a scanner's code with its Enter typed at once, under the wait,
// is kept. Once the record comes the new 销售出库 opens, and the code is in its barcode bar, shown
// for it: the bill says it needs its customer first and the keyboard is on 收货客户 (nothing searched
// the customers for the code, nothing looked it up yet). Picked, the keyboard is back on the bar.
TEST_F(AddBillEntryTest, AScanTypedWhileAddBillWaitsForTheUserRecordLandsInTheNewBillsBar)
{
    const QString code = QStringLiteral("6900000000011");
    for (const int width : {420, 900}) {
        SCOPED_TRACE(width);
        MainPage *main = onMainWithTheUserUnread(width);
        ASSERT_NE(main, nullptr);
        ASSERT_NO_FATAL_FAILURE(enterOnAddBillWithTheUserHeld());
        const size_t lookups = sandbox().requests("goods.get_by_barcode").size();
        const size_t searches = sandbox().requests("customer_v2.list").size();
        typeScan(code, 0);
        ASSERT_TRUE(waitUntil([&] { return app->overlay()->loadingCancelButton() != nullptr; })) << shown();
        EXPECT_EQ(app->overlay()->loadingCancelButton()->text(), QStringLiteral("停止等待"));
        EXPECT_EQ(app->currentRoute(), QStringLiteral("/main"));
        testsupport::saveScreenshot(app.get(), QStringLiteral("add_bill_waits_for_the_user_%1").arg(width));

        ASSERT_TRUE(sandbox().release(Server::Client, "user.get"));
        BillGoodsEditorPage *editor = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            editor = app->currentRoute() == QLatin1String(addbill::kSaleOutbound) ? qobject_cast<BillGoodsEditorPage *>(app->currentPage()) : nullptr;
            return editor && editor->state()->editable && !editor->state()->loading && !editor->rebuildPending()
                   && app->overlay()->toastText() == QStringLiteral("选择客户后才能录入货品");
        }, 60000)) << shown();
        EXPECT_FALSE(app->overlay()->isLoadingVisible()) << shown();
        EXPECT_TRUE(editor->barcodeBar()->isVisible());
        EXPECT_EQ(editor->barcodeInput()->text(), code);
        QWidget *customer = editor->headerControl(QStringLiteral("customer_id"));
        EXPECT_SOON_EQ(focused(), customer) << chainOf(focused()).toStdString();
        EXPECT_EQ(sandbox().requests("goods.get_by_barcode").size(), lookups);
        EXPECT_EQ(sandbox().requests("customer_v2.list").size(), searches) << "the scan searched the customers";
        testsupport::saveScreenshot(app.get(), QStringLiteral("add_bill_scan_landed_%1").arg(width));

        ASSERT_TRUE(pickFrom(customer, QStringLiteral("/customer_list"), QStringLiteral("苏州绣娘服装")));
        EXPECT_SOON_EQ(focused(), editor->barcodeInput()) << chainOf(focused()).toStdString();
        EXPECT_EQ(editor->barcodeInput()->text(), code);
        app.reset();
    }
}

// 开单 whose read of the user record ends without it, stopped by Esc or refused by the server:
// that is said, the main page stays as it was, and nothing opens later when the held answer
// comes. The next 开单 opens the new bill.
TEST_F(AddBillEntryTest, AnAddBillWhoseUserRecordDidNotComeOpensNothingAndTheNextOneOpensTheBill)
{
    struct Case {
        const char *name;
        bool stopped; // else refused
        const char *said;
    };
    const Case cases[] = {
        {"stopped", true, "没有读取开单模块：已停止等待服务器的回应。"},
        {"refused", false, "账套用户不存在"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MainPage *main = onMainWithTheUserUnread(900);
        ASSERT_NE(main, nullptr);
        if (c.stopped) {
            ASSERT_NO_FATAL_FAILURE(enterOnAddBillWithTheUserHeld());
            ASSERT_TRUE(waitUntil([&] { return app->overlay()->loadingCancelButton() != nullptr; })) << shown();
            press(Qt::Key_Escape);
        } else {
            sandbox().setFault(Server::Client, "user.get", sandbox::Fault::refusedOnce(c.said));
            press(Qt::Key_Return);
        }
        ASSERT_TRUE(waitUntil([&] { return app->overlay()->toastText() == QString::fromUtf8(c.said); })) << shown();
        EXPECT_FALSE(app->overlay()->isLoadingVisible()) << shown();
        if (c.stopped) {
            ASSERT_TRUE(sandbox().release(Server::Client, "user.get"));
        }
        ASSERT_TRUE(waitUntilNoRequestRuns());
        settle();
        EXPECT_EQ(app->currentPage(), static_cast<Page *>(main)) << shown();
        EXPECT_EQ(app->depth(), 1);
        EXPECT_EQ(main->controller()->currentIndex(), 0);

        QWidget *entry = main->bottomBar()->button(MainController::addBillIndex);
        entry->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String(addbill::kSaleOutbound); })) << shown();
        EXPECT_EQ(app->depth(), 2);
        app.reset();
    }
}
