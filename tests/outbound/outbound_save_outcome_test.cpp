// A save that meets a server in trouble, on the sale outbound editor driven by keys: the
// account-set server restarted (its sessions gone), a silent server, a dropped reply, a server
// that is down. The user's bill is kept on the page, the screen says what it waits for and what
// became of the bill, and the bill is saved exactly once.
#include "common/bill_editor_test_helpers.h"
#include "mixins/bill_save_outcome.h"
#include "pages/client/bill/sale_outbound/sale_outbound_detail_page.h"
#include "pages/client/bill/sale_outbound/sale_outbound_detail_view.h"
#include "utils/session/session_util.h"
#include "common/dialog_checks.h"
#include "widgets/messages/widget_dialogs.h"
#include "widgets/messages/widget_overlay.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>

using json = sandbox::json;
using sandbox::Server;
using testsupport::runTask;

namespace {

const char *const kSaveBills = R"({"extra": {"code_prefix": "XS"}, "rows": [
    {"id": "1", "code": "XS0001", "state": 0, "bill_date": "2026-12-15", "warehouse_id": "1", "warehouse_name": "总仓",
     "customer_id": "1", "customer_name": "杭州衣尚服饰店", "salesman_id": "1", "salesman_name": "王磊", "outbound_mode": "补货",
     "remark": "", "sizes": [{"id": "G1", "sizes": ["S", "M", "L"]}], "size_count": 3,
     "detail": [{"id": "7", "code": "LY25001", "name": "圆领纯棉T恤", "price": 25, "unit_price": 59, "size_count": 3,
                 "size_group_id": "G1", "sizes": [{"id": "S", "group_id": "G1"}, {"id": "M", "group_id": "G1"}, {"id": "L", "group_id": "G1"}],
                 "detail": [{"color_id": "1", "color_name": "黑色", "size_id": "M", "size_name": "M", "quantity": 4}]}]}]})";

// One line of a goods the stock check knows: 2 pieces of blue S.
Row blueLine()
{
    return Row::parse(R"({"9": {"id": "9", "code": "B1", "name": "牛仔裤", "price": 50, "unit_price": 99, "size_count": 1,
        "sizes": [{"id": "S", "group_id": "G1"}],
        "detail": [{"color_id": "blue", "color_name": "蓝", "size_id": "S", "size_name": "S", "quantity": 2}]}})");
}

} // namespace

class OutboundSaveOutcomeTest : public BillEditorTest
{
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        // Signed in and the account set selected as the program does it: the stored session,
        // "account.select", the session cookie, the session watch.
        ASSERT_NO_FATAL_FAILURE(selectAsTheProgramDoes());
        Util::debounceReset();
        ASSERT_NO_FATAL_FAILURE(loadBills("sale_outbound", kSaveBills));
        grantAll("app_sale_outbound_detail");
        unsetOptions({"sale_outbound_outmode", "sale_outbound_save_check_credit", "sale_outbound_audit_check_credit",
                      "sale_outbound_input_stock_type", "sale_outbound_show_payway"});
        sandbox().setConfig("goods_warehouse_stock.get", json::parse(R"([{"goods_id": "9", "color_id": "blue", "size_id": "S", "quantity": 100},
            {"goods_id": "7", "color_id": "1", "size_id": "M", "quantity": 100}])"));
        AppUtil::clientUserInfo = Row::parse(R"({"id": "U9", "name": "林一", "default_warehouse_id": "1", "default_warehouse_name": "总仓",
            "bind_pf_salesman_id": "1", "bind_pf_salesman_name": "王磊"})");
        BillSaveOutcome::SaveWait::silentAfterMs = 300;
        sandbox().clearRequests();
    }
    void TearDown() override
    {
        BillSaveOutcome::SaveWait::silentAfterMs = 2000;
        AppUtil::stopSessionWatch();
        BillEditorTest::TearDown();
    }

    std::unique_ptr<SaleOutboundDetailPage> open(const char *id, Row args = Row::object())
    {
        auto page = openEditor<SaleOutboundDetailPage>(createSaleOutboundDetailPage(false),
                                                       QStringLiteral("/client_sale_outbound_detail"), id, 1280, std::move(args));
        QApplication::setActiveWindow(page.get());
        return page;
    }
    // A new bill for the customer with one line, ready to be saved.
    std::unique_ptr<SaleOutboundDetailPage> openNewBill()
    {
        auto page = open(nullptr, Row::parse(R"({"customer_id": "1", "customer_name": "杭州衣尚服饰店"})"));
        EXPECT_TRUE(waitFor([&] { return ready(page.get(), true); }));
        page->state()->goods.setSelectedDatasMapData(blueLine());
        page->state()->dataChanged = true;
        page->rebuildNow();
        return page;
    }
    // The server takes the next new bill at once, but its answer does not come.
    void silentAfterStoring()
    {
        sandbox::Fault silent;
        silent.afterHandling = true;
        silent.delayMs = 60000;
        silent.times = 1;
        sandbox().setFault(Server::Client, "sale_outbound.add", silent);
    }
    void pressSave(QWidget *page)
    {
        Util::debounceReset();
        page->setFocus();
        QTest::keyClick(page, Qt::Key_F9);
    }
    // The outbound bills the server holds now.
    size_t storedBills() { return sandbox().rows("sale_outbound").size(); }
    // What happened, for a failure's message: dialogs, toasts and the account-set methods called.
    std::string trail()
    {
        QStringList methods;
        for (const auto &r : sandbox().requests())
            methods << QString::fromStdString(r.method);
        return ("dialogs: " + dialogTextList().join(QLatin1Char('|')) + " toasts: " + overlay.toasts().join(QLatin1Char('|'))
                + " calls: " + methods.join(QLatin1Char(' ')) + " loading: " + (overlay.isLoadingVisible() ? overlay.loadingText() : QStringLiteral("-")))
            .toStdString();
    }
    QStringList dialogTextList()
    {
        QStringList out;
        for (const auto &c : dialogs.calls())
            out << c.text;
        return out;
    }
};

TEST_F(OutboundSaveOutcomeTest, AfterTheAccountSetServerRestartedTheSaveRenewsTheSessionInPlaceAndSavesOnce)
{
    auto page = open("1");
    ASSERT_TRUE(waitFor([&] { return ready(page.get(), false); }));
    clickEdit(page.get());
    ASSERT_TRUE(waitFor([&] { return ready(page.get(), true) && page->remarkInput(); }));
    page->remarkInput()->setFocus();
    QTest::keyClicks(page->remarkInput(), QStringLiteral("rush 1"));
    const QString oldSession = AppUtil::clientSessionId;

    // The server restarts while the user edits: every session it handed out is gone.
    sandbox().restart(Server::Client);
    sandbox().clearRequests();
    pressSave(page.get());
    ASSERT_TRUE(waitFor([&] { return !page->state()->editable && !page->state()->loading; })) << trail();

    // No dialog: the same account set was selected again on the tenant server and the save sent
    // once more with the new session; the bill on the server is the edited one, and only one.
    EXPECT_TRUE(dialogs.calls().empty()) << dialogTextList().join(QLatin1Char('|')).toStdString();
    // (Whichever call of the save met the lost session first renewed it: a check or the save.)
    EXPECT_EQ(sandbox().requests("account.select").size(), 1u);
    const std::string renewed = "corvanesession=" + AppUtil::clientSessionId.toStdString();
    int accepted = 0;
    for (const auto &r : sandbox().requests("sale_outbound.set"))
        accepted += r.header("cookie") == renewed;
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(sandbox().requests("account.select")[0].jsonBody()["account_bind_id"], "1");
    EXPECT_NE(AppUtil::clientSessionId, oldSession);
    EXPECT_EQ(storedBills(), 1u);
    EXPECT_EQ(sandbox().rows("sale_outbound")[0]["remark"], "rush 1");
    EXPECT_EQ(rowText(page->state()->dataItem, "remark"), "rush 1");
    EXPECT_EQ(page->state()->id, "1");
    // The page goes on working with the new session.
    EXPECT_TRUE(AppUtil::isSessionWatchRunning());
    EXPECT_EQ(sandbox().requests("sale_outbound.get").size(), 1u);
}

TEST_F(OutboundSaveOutcomeTest, WhenTheRenewalFailsTooTheBillStaysOnThePageAndTheDialogSaysSo)
{
    auto page = openNewBill();
    // Both servers restarted: the tenant server no longer knows the login either.
    sandbox().restart(Server::Client);
    sandbox().restart(Server::Tenant);
    pressSave(page.get());
    ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty() && !page->state()->isBusy(); })) << trail();
    EXPECT_EQ(dialogs.calls().back().text, "单据未保存：" + HttpUtil::sessionLostText());
    EXPECT_TRUE(page->state()->editable);
    EXPECT_TRUE(page->state()->id.isEmpty());
    EXPECT_EQ(page->state()->goods.lines().size(), 1);
    EXPECT_EQ(storedBills(), 1u);
    EXPECT_FALSE(page->state()->hasUnsureSave());
}

TEST_F(OutboundSaveOutcomeTest, ASilentServerShowsWhatTheSaveWaitsForEscStopsTheWaitAndTheRetryFindsTheArrivedBill)
{
    auto page = openNewBill();
    WidgetOverlay shown(page.get());
    Overlay::install(&shown);
    silentAfterStoring();

    pressSave(page.get());
    // (The checks before the save show their own waits first.)
    ASSERT_TRUE(waitFor([&] { return shown.isLoadingVisible() && shown.loadingText() == "正在保存单据…"; })) << trail();
    // Once the server has been silent a while the box says so and offers the way out.
    ASSERT_TRUE(waitFor([&] { return shown.loadingCancelButton() != nullptr; }));
    EXPECT_EQ(shown.loadingText(), "正在保存单据…\n服务器还没有回应，仍在等待");
    EXPECT_EQ(shown.loadingCancelButton()->text(), "停止等待");
    EXPECT_TRUE(shown.loadingCancelButton()->isVisible());
    const QRect box = shown.loadingWidget()->childrenRect();
    EXPECT_TRUE(shown.loadingWidget()->rect().contains(box));
    testsupport::saveScreenshot(page.get(), QStringLiteral("save_outcome_waiting"));
    ASSERT_TRUE(waitFor([&] { return storedBills() == 2u; })); // it did arrive

    // Esc stops the wait; the dialog stays until read and says the bill may have been saved.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !shown.isLoadingVisible() && !dialogs.calls().empty(); }));
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].kind, "text");
    EXPECT_TRUE(dialogs.calls()[0].text.startsWith(QStringLiteral("单据可能已保存：")));
    EXPECT_TRUE(dialogs.calls()[0].text.endsWith(QStringLiteral("原因：已停止等待服务器的回应")));
    EXPECT_TRUE(page->state()->editable);
    EXPECT_TRUE(page->state()->id.isEmpty());
    EXPECT_TRUE(page->state()->hasUnsureSave());

    // 保存 again asks the server first: it finds the bill that arrived and saves onto it.
    sandbox().clearRequests();
    dialogs.clear();
    dialogs.script(DialogAnswer::okay());
    pressSave(page.get());
    ASSERT_TRUE(waitFor([&] { return !page->state()->editable && !page->state()->loading; })) << trail();
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].kind, "confirm");
    EXPECT_TRUE(dialogs.calls()[0].text.contains(QStringLiteral("已收到了这张单据：XS1002")))
        << dialogs.calls()[0].text.toStdString();
    EXPECT_TRUE(sandbox().requests("sale_outbound.add").empty());
    EXPECT_EQ(sandbox().requests("sale_outbound.list").size(), 1u);
    ASSERT_EQ(sandbox().requests("sale_outbound.set").size(), 1u);
    EXPECT_EQ(sandbox().requests("sale_outbound.set")[0].jsonBody()["id"], "2");
    EXPECT_EQ(storedBills(), 2u);
    EXPECT_EQ(page->state()->id, "2");
    EXPECT_FALSE(page->state()->hasUnsureSave());
    Overlay::install(&overlay);
}

TEST_F(OutboundSaveOutcomeTest, AReplyLostOnTheWayOrTimedOutMayHaveSavedABillTheRetryPostsOnlyWhatDidNotArrive)
{
    struct Case {
        const char *name;
        bool handled;    // the server stored the bill before the reply was lost
        bool timeOut;    // the client gives up waiting (else the connection drops)
        size_t addsAfter; // adds posted by the retry
    };
    const std::vector<Case> cases = {
        {"dropped before the work", false, false, 1},
        {"dropped after the work", true, false, 0},
        {"timed out after the work", true, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(loadBills("sale_outbound", kSaveBills));
        auto page = openNewBill();
        sandbox::Fault lost;
        lost.afterHandling = c.handled;
        lost.times = 1;
        if (c.timeOut) {
            lost.delayMs = 3000;
            HttpTimeouts t;
            t.receiveMs = 600;
            HttpUtil::setTimeouts(t);
        } else {
            lost.dropConnection = true;
        }
        sandbox().setFault(Server::Client, "sale_outbound.add", lost);
        dialogs.clear();
        pressSave(page.get());
        ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty() && !page->state()->isBusy(); })) << trail();
        HttpUtil::resetTimeouts();
        EXPECT_TRUE(dialogs.calls()[0].text.startsWith(QStringLiteral("单据可能已保存：")));
        EXPECT_TRUE(page->state()->hasUnsureSave());
        ASSERT_TRUE(waitFor([&] { return storedBills() == (c.handled ? 2u : 1u); }));

        sandbox().clearRequests();
        dialogs.clear();
        dialogs.script(DialogAnswer::okay());
        pressSave(page.get());
        ASSERT_TRUE(waitFor([&] { return !page->state()->editable && !page->state()->loading; }));
        EXPECT_EQ(sandbox().requests("sale_outbound.add").size(), c.addsAfter);
        EXPECT_EQ(storedBills(), 2u); // exactly one bill came of it
        EXPECT_FALSE(page->state()->id.isEmpty());
    }
}

TEST_F(OutboundSaveOutcomeTest, WithTheServerDownTheSaveSaysTheBillWasNotSavedAndWhy)
{
    auto page = openNewBill();
    sandbox().setDown(Server::Client, true);
    pressSave(page.get());
    ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty() && !page->state()->isBusy(); })) << trail();
    ASSERT_EQ(dialogs.calls().size(), 1u);
    const QString text = dialogs.calls()[0].text;
    EXPECT_EQ(dialogs.calls()[0].kind, "text");
    EXPECT_TRUE(text.startsWith(QStringLiteral("单据未保存：无法连接到服务器。\n原因："))) << text.toStdString();
    EXPECT_GT(text.size(), QStringLiteral("单据未保存：无法连接到服务器。\n原因：").size());
    EXPECT_TRUE(page->state()->editable);
    EXPECT_FALSE(page->state()->hasUnsureSave());

    // Up again: the next save goes straight out, once.
    sandbox().setDown(Server::Client, false);
    sandbox().clearRequests();
    dialogs.clear();
    pressSave(page.get());
    ASSERT_TRUE(waitFor([&] { return !page->state()->editable && !page->state()->loading; }));
    EXPECT_TRUE(sandbox().requests("sale_outbound.list").empty());
    EXPECT_EQ(sandbox().requests("sale_outbound.add").size(), 1u);
    EXPECT_EQ(storedBills(), 2u);
}

TEST_F(OutboundSaveOutcomeTest, TheWaitAndWhatBecameOfTheBillAsTheScreenShowsThem)
{
    auto page = openNewBill();
    WidgetOverlay shown(page.get());
    Overlay::install(&shown);
    WidgetDialogs sheets(page.get());
    Dialogs::install(&sheets);
    silentAfterStoring();

    pressSave(page.get());
    ASSERT_TRUE(waitFor([&] { return shown.loadingCancelButton() != nullptr; })) << trail();
    QAbstractButton *stop = shown.loadingCancelButton();
    // The button sits inside the box, under the text, whole.
    EXPECT_TRUE(shown.loadingWidget()->rect().contains(stop->geometry()));
    EXPECT_GE(stop->width(), stop->sizeHint().width());
    testsupport::spin(100);
    testsupport::saveScreenshot(page.get(), QStringLiteral("save_outcome_silent_server"));

    // A click on 停止等待: the dialog that says the bill may have been saved stays until read.
    QTest::mouseClick(stop, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return sheets.topSheet() != nullptr && !shown.isLoadingVisible(); })) << trail();
    DialogSheet *sheet = sheets.topSheet();
    EXPECT_TRUE(dialogcheck::showsWhole(sheet));
    QStringList texts;
    for (QLabel *l : sheet->findChildren<QLabel *>())
        texts << l->text();
    EXPECT_TRUE(texts.join(QLatin1Char('|')).contains(QStringLiteral("单据可能已保存："))) << texts.join(QLatin1Char('|')).toStdString();
    testsupport::spin(100);
    testsupport::saveScreenshot(page.get(), QStringLiteral("save_outcome_may_have_saved"));
    testsupport::spin(2500); // longer than a toast lives: the dialog is still there
    EXPECT_EQ(sheets.topSheet(), sheet);
    QTest::mouseClick(sheet->okButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return sheets.topSheet() == nullptr; }));
    EXPECT_TRUE(page->state()->editable);
    Dialogs::install(&dialogs);
    Overlay::install(&overlay);
}
