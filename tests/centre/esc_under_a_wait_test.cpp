// Esc under the loading mask, as a user presses it on a slow or restarting server, in the demo
// window with the program's own dialogs, waits and toasts. The back keys leave a page through the
// mask only while every wait it shows is a read of that page, and that read's mask goes with the
// page; a write in any phase (its read-back after a lost answer, the renewal of a lost session
// and its sending again) keeps the mask and its keys until the user hears what became of it.
#include "centre/demo_keys.h"

#include "pages/client/report/retail/goods_stock_v2_pages.h"
#include "utils/http/pending_writes.h"
#include "utils/tasks.h"
#include "widgets/bill/bill_goods_editor_page.h"
#include "widgets/controls/slidable_action.h"
#include "widgets/detail/detail_page.h"
#include "widgets/grid/data_grid_view.h"
#include "widgets/list/list_grid.h"
#include "widgets/list/list_page.h"
#include "widgets/views/small_views.h"

#include <QAbstractButton>
#include <QPointer>
#include <QTableView>

using accounttest::waitUntil;
using sandbox::Server;

namespace escwait {

class EscUnderAWaitTest : public DemoKeysTest
{
protected:
    // The demo window, wide, with the program's own dialogs, waits and toasts, on the main page.
    void openWindow() { openOnMain(1300); }

    // The draft 店铺费用 DF0002 (id 2) opened from its list, as the user reaches it; null (after
    // a failed expectation) when it is not shown with its 删除.
    DetailPage *openDraftFee()
    {
        openWindow();
        pushAndSettle(QStringLiteral("/shop_fee_list"));
        pushAndSettle(QStringLiteral("/shop_fee_detail"), Row::parse(R"({"id": "2"})"));
        auto *page = qobject_cast<DetailPage *>(app->currentPage());
        if (!page || !waitUntil([&] { return page->actionButton(QStringLiteral("delete")) != nullptr; })) {
            ADD_FAILURE() << "DF0002 is not shown with its 删除";
            return nullptr;
        }
        return page;
    }

    // The record `id` of `route` opened from its list `list`, as the user reaches it, on the
    // demo window.
    Page *openFromItsList(const QString &list, const QString &route, const QString &id)
    {
        openWindow();
        pushAndSettle(list);
        Row args = Row::object();
        args["id"] = toStd(id);
        pushAndSettle(route, args);
        return app->currentPage();
    }

    // 删除, and 确定 on its question.
    void confirmDelete(DetailPage *page)
    {
        QTest::mouseClick(page->actionButton(QStringLiteral("delete")), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return sheetButton(QStringLiteral("确定")) != nullptr; })) << sheetsSaying().toStdString();
        QTest::mouseClick(sheetButton(QStringLiteral("确定")), Qt::LeftButton);
    }

    // Esc where the keyboard is: on the mask while it is up.
    void escape()
    {
        press(Qt::Key_Escape);
        testsupport::spin(50);
    }

    bool feeStored()
    {
        for (const auto &row : sandbox().rows("shop_fee"))
            if (row.value("id", sandbox::json()) == "2")
                return true;
        return false;
    }
};

} // namespace escwait

using escwait::EscUnderAWaitTest;

// The delete reached the server and its answer was lost: the page asks the server whether the
// draft is still there. Esc meanwhile is no leave: the mask keeps it, the page stays until the
// read-back answered, and the user hears that the draft is gone, on the list, which no longer
// shows it.
TEST_F(EscUnderAWaitTest, EscDuringALostDeletesReadBackStaysUntilTheOutcomeIsSaid)
{
    DetailPage *page = openDraftFee();
    ASSERT_NE(page, nullptr);
    sandbox().setFault(Server::Client, "shop_fee.del", sandbox::Fault::answerLostOnce());
    sandbox().setFault(Server::Client, "shop_fee.get", sandbox::Fault::heldOnce());
    sandbox().clearRequests();
    confirmDelete(page);
    ASSERT_TRUE(waitUntil([&] { return !sandbox().requests("shop_fee.get").empty(); })) << sheetsSaying().toStdString();
    EXPECT_FALSE(feeStored()); // the server did delete it
    ASSERT_TRUE(app->overlay()->isLoadingVisible());
    ASSERT_EQ(app->overlay()->loadingCancelButton(), nullptr); // no 停止等待 yet

    escape();
    escape();
    EXPECT_EQ(app->currentPage(), static_cast<Page *>(page)) << app->currentRoute().toStdString();
    EXPECT_TRUE(app->overlay()->isLoadingVisible());

    sandbox().release(Server::Client, "shop_fee.get");
    ASSERT_TRUE(waitUntil([&] { return sheetsSaying().contains(QStringLiteral("删除已完成")); }, 15000))
        << sheetsSaying().toStdString() << " on " << app->currentRoute().toStdString();
    EXPECT_EQ(app->currentRoute(), QStringLiteral("/shop_fee_list"));
    auto *list = qobject_cast<ListPage *>(app->currentPage());
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !list->state()->isLoading(); }));
    for (const Row &row : list->state()->datas())
        EXPECT_NE(rowText(row, "code"), QStringLiteral("DF0002"));
    EXPECT_EQ(sandbox().requests("shop_fee.del").size(), 1u);
}

// A write whose answer was lost after the server did it (完成 of the audited, open purchase order
// CG0002 on its editor; 审核 of the draft fee DF0002 on its page): the read-back finds it done, and
// the user hears so before the page reads the bill to show it anew. That read is held (a slow
// server), and Esc leaves the page through it, as through any read of a page: the word was said
// before, and nothing is left to say.
TEST_F(EscUnderAWaitTest, ALateOutcomeIsSaidBeforeThePageShowsItAnewSoEscDuringThatReadLosesNothing)
{
    struct Case {
        const char *name;
        const char *list;
        const char *route;
        const char *button;
        const char *question; // the press's own question, answered 确定
        const char *write;
        const char *get;
        const char *entity;
        const char *doneField; // the field the server's record shows it done by
        const char *said;
    };
    const Case cases[] = {
        {"完成 of CG0002", "/client_purchase_list", "/client_purchase_detail", "finish", "确定要把当前单据设置为完成吗？", "purchase.finish",
         "purchase.get", "purchase", "finished", "完成时服务器没有回应。服务器上这张单据（CG0002）已完成。"},
        {"审核 of DF0002 on its page", "/shop_fee_list", "/shop_fee_detail", "audit", "确定要审核[DF0002]吗？", "shop_fee.state", "shop_fee.get",
         "shop_fee", "state", "审核时服务器没有回应。服务器上这张单据（DF0002）已审核。"},
    };
    openWindow();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        app->replaceAll(QStringLiteral("/main"));
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); }));
        pushAndSettle(QString::fromLatin1(c.list));
        pushAndSettle(QString::fromLatin1(c.route), Row::parse(R"({"id": "2"})"));
        Page *page = app->currentPage();
        const QString key = QString::fromLatin1(c.button);
        const auto button = [&] { return actionOf(page, key); };
        ASSERT_TRUE(waitUntil([&] { return button() && button()->isVisible(); })) << app->currentRoute().toStdString();
        sandbox().setFault(Server::Client, c.write, sandbox::Fault::answerLostOnce());
        // The read-back answers; the page's read after it is held.
        sandbox::Fault held;
        held.hold = true;
        held.letBy = 1;
        held.times = 1;
        sandbox().setFault(Server::Client, c.get, held);
        sandbox().clearRequests();
        const QString said = QString::fromUtf8(c.said);

        QTest::mouseClick(button(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return sheetsSaying().contains(QString::fromUtf8(c.question)) && sheetButton(QStringLiteral("确定")); }))
            << sheetsSaying().toStdString();
        QTest::mouseClick(sheetButton(QStringLiteral("确定")), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return sheetsSaying().contains(said) || sandbox().requests(c.get).size() >= 2; }, 15000))
            << sheetsSaying().toStdString();
        EXPECT_TRUE(sheetsSaying().contains(said)) << "not said before the page read the bill anew: " << sheetsSaying().toStdString();
        EXPECT_EQ(sandbox().requests(c.get).size(), 1u) << "the page read it anew before the word was read";
        EXPECT_EQ(app->currentPage(), page);
        if (sheetsSaying().contains(said)) {
            // Read, and closed by Enter as a person does.
            press(Qt::Key_Return);
            ASSERT_TRUE(waitUntil([&] { return !sheetsSaying().contains(said); }));
        }
        ASSERT_TRUE(waitUntil([&] { return sandbox().requests(c.get).size() == 2u; }, 15000)) << sheetsSaying().toStdString();
        ASSERT_TRUE(app->overlay()->isLoadingVisible());
        testsupport::spin(400);
        escape();
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String(c.list); })) << app->currentRoute().toStdString();

        sandbox().release(Server::Client, c.get);
        ASSERT_TRUE(waitUntilNoRequestRuns());
        testsupport::spin(200);
        EXPECT_TRUE(openSheets().isEmpty()) << sheetsSaying().toStdString();
        EXPECT_EQ(sandbox().requests(c.write).size(), 1u);
        bool done = false;
        for (const auto &row : sandbox().rows(c.entity))
            if (row.value("id", sandbox::json()) == "2")
                done = row.value(c.doneField, sandbox::json()) == true || row.value(c.doneField, sandbox::json()) == 1;
        EXPECT_TRUE(done) << "the server did not do it";
        sandbox().clearFaults();
    }
}

// The account-set server restarted and forgot the session: the delete is refused, the program
// renews the session and sends the delete again. Esc during the renewal is held: nothing is sent
// for a page that went, and the page stays until the delete's outcome.
TEST_F(EscUnderAWaitTest, EscDuringTheRenewalOfARefusedWriteIsHeldUntilTheWriteEnded)
{
    // Before the server has been silent a write's delay the renewal offers no way out (a busy
    // computer may take long to come to the Esc).
    testsupport::setWriteSilence(60000);
    DetailPage *page = openDraftFee();
    ASSERT_NE(page, nullptr);
    sandbox().restart(Server::Client);
    sandbox().setFault(Server::Tenant, "account.select", sandbox::Fault::heldOnce());
    sandbox().clearRequests();
    confirmDelete(page);
    ASSERT_TRUE(waitUntil([&] { return !sandbox().requests("account.select").empty(); }, 15000)) << sheetsSaying().toStdString();
    EXPECT_EQ(sandbox().requests("shop_fee.del").size(), 1u); // the refused one
    testsupport::spin(400);
    escape();
    escape();
    EXPECT_EQ(app->currentPage(), static_cast<Page *>(page)) << app->currentRoute().toStdString();
    EXPECT_TRUE(app->overlay()->isLoadingVisible());

    sandbox().release(Server::Tenant, "account.select");
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/shop_fee_list"); }, 15000))
        << app->currentRoute().toStdString() << "; " << sheetsSaying().toStdString();
    ASSERT_TRUE(waitUntilNoRequestRuns());
    EXPECT_EQ(sandbox().requests("shop_fee.del").size(), 2u);
    EXPECT_FALSE(feeStored());
}

// The same renewal, the tenant server silent: once it has been silent a write's delay the renewal
// offers 停止等待, and Esc stops it. The delete met the lost session and the server did nothing of
// it: it is not sent again, and the page says so; the session stays lost, and the renewal's answer
// that comes after changes nothing.
TEST_F(EscUnderAWaitTest, TheRenewalOfARefusedWriteOffersAStopThatLeavesTheWriteNotSentAgain)
{
    DetailPage *page = openDraftFee();
    ASSERT_NE(page, nullptr);
    sandbox().restart(Server::Client);
    sandbox().setFault(Server::Tenant, "account.select", sandbox::Fault::heldOnce());
    sandbox().clearRequests();
    const QString lost = AppUtil::clientSessionId;
    confirmDelete(page);
    ASSERT_TRUE(waitUntil([&] { return !sandbox().requests("account.select").empty(); }, 15000)) << sheetsSaying().toStdString();
    // The renewal's words keep naming the write it holds up, by its bill.
    EXPECT_EQ(app->overlay()->loadingText().toStdString(), "正在删除单据（DF0002）：账套会话已失效，正在重新连接账套…");
    ASSERT_TRUE(waitUntil([&] { return app->overlay()->loadingCancelButton() != nullptr; })) << app->overlay()->loadingText().toStdString();
    escape();
    const QString said = QStringLiteral("没有重新连接账套：已停止等待服务器的回应。\n账套会话已失效，这次操作没有再次发给服务器，服务器没有执行。");
    ASSERT_TRUE(waitUntil([&] { return sheetsSaying().contains(said) || app->overlay()->toastText().contains(said); }))
        << sheetsSaying().toStdString() << " / " << app->overlay()->toastText().toStdString();
    EXPECT_FALSE(app->overlay()->isLoadingVisible());
    EXPECT_EQ(app->currentPage(), static_cast<Page *>(page));
    EXPECT_TRUE(PendingWrites::instance().words().isEmpty()) << PendingWrites::instance().words().join('|').toStdString();

    // Counted from here: the selection of the window's opening was answered before.
    const size_t answered = sandbox().answered("account.select");
    sandbox().release(Server::Tenant, "account.select");
    ASSERT_TRUE(waitUntil([&] { return sandbox().answered("account.select") > answered; }, 15000));
    ASSERT_TRUE(waitUntilNoRequestRuns());
    testsupport::spin(200);
    EXPECT_EQ(sandbox().requests("shop_fee.del").size(), 1u) << "the delete was sent again";
    EXPECT_TRUE(feeStored());
    EXPECT_EQ(AppUtil::clientSessionId, lost);
    EXPECT_EQ(app->currentPage(), static_cast<Page *>(page));
}

// A stopped 删除 of DF0002 runs on while the user opens 客户, whose read is slow. The account-set
// server then forgets its sessions, and the delete, heard only now, is refused for the lost
// session: the renewal that holds it up names the delete, not the read of 客户, whose wait is the
// newest on the window. Renewed, the delete goes again and is done.
TEST_F(EscUnderAWaitTest, TheRenewalNamesTheCallItHoldsUpNotTheNewestWait)
{
    DetailPage *page = openDraftFee();
    ASSERT_NE(page, nullptr);
    sandbox().clearRequests();
    sandbox().setFault(Server::Client, "shop_fee.del", sandbox::Fault::heldOnce());
    confirmDelete(page);
    ASSERT_TRUE(waitUntil([&] { return sandbox().held(Server::Client, "shop_fee.del") == 1; })) << sheetsSaying().toStdString();
    ASSERT_TRUE(waitUntil([&] { return app->overlay()->loadingCancelButton() != nullptr; })) << app->overlay()->loadingText().toStdString();
    escape();
    ASSERT_TRUE(waitUntil([&] { return !app->overlay()->isLoadingVisible(); })) << app->overlay()->loadingText().toStdString();
    for (int i = 0; i < 3 && !openSheets().isEmpty(); ++i) {
        QTest::mouseClick(sheetButton(QStringLiteral("确定")), Qt::LeftButton);
        testsupport::spin(50);
    }

    // 客户, its read held: its wait is the newest.
    sandbox().setFault(Server::Client, "customer.list", sandbox::Fault::heldOnce());
    m_pushed.push_back(app->push(QStringLiteral("/client_customer_list"), Row::object()));
    ASSERT_TRUE(waitUntil([&] { return sandbox().held(Server::Client, "customer.list") == 1; }));
    ASSERT_TRUE(waitUntil([&] { return app->overlay()->loadingText().startsWith(QStringLiteral("正在查询")); }))
        << app->overlay()->loadingText().toStdString();

    // The server forgets its sessions; the renewal is held where it selects the account set anew.
    sandbox().setFault(Server::Tenant, "account.select", sandbox::Fault::heldOnce());
    sandbox().restartClosingLate(Server::Client);
    ASSERT_TRUE(sandbox().release(Server::Client, "shop_fee.del"));
    ASSERT_TRUE(waitUntil([&] { return sandbox().held(Server::Tenant, "account.select") == 1; }, 15000))
        << app->overlay()->loadingText().toStdString();
    EXPECT_EQ(app->overlay()->loadingText().toStdString(), "正在删除单据（DF0002）：账套会话已失效，正在重新连接账套…");

    sandbox().release(Server::Tenant, "account.select");
    sandbox().release(Server::Client, "customer.list");
    ASSERT_TRUE(waitUntil([&] { return sandbox().requests("shop_fee.del").size() == 2u && !feeStored(); }, 15000));
    ASSERT_TRUE(waitUntilNoRequestRuns());
    for (int i = 0; i < 3 && !openSheets().isEmpty(); ++i) {
        QTest::mouseClick(sheetButton(QStringLiteral("确定")), Qt::LeftButton);
        testsupport::spin(50);
    }
}

// A tap's read (a row's colour and size detail of the stock report, over 客户): Esc leaves the
// report, whose read ends with it, and its mask with it: 客户 stands bare, the answer that comes
// after (the detail, or a refusal) shows nothing over it, and 客户 takes the keys as its own.
TEST_F(EscUnderAWaitTest, ATapsReadLeftTakesItsMaskWithItsPage)
{
    openWindow();
    sandbox().setPerm("app_rpt_goods_stock_v2", sandbox::json::parse(R"({"isadmin":true})"));
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "answered");
        app->replaceAll(QStringLiteral("/main"));
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); }));
        pushAndSettle(QStringLiteral("/client_customer_list"));
        Page *customers = app->currentPage();
        pushAndSettle(QStringLiteral("/client_rpt_goods_stock_v2"));
        auto *report = qobject_cast<RptGoodsStockV2Page *>(app->currentPage());
        ASSERT_NE(report, nullptr);
        ASSERT_TRUE(waitUntil([&] { return report->shownBody() == ListPage::Body::Grid && report->stockState()->rowCount() > 0; }));
        DataGridView *grid = report->grid()->gridView();
        const int actions = grid->source()->columnIndexOf(QStringLiteral("-actions-"));
        ASSERT_GE(actions, 0);
        int row = -1;
        for (int i = 0; i < report->stockState()->rowCount(); ++i) {
            const Row &r = report->stockState()->datas()[size_t(i)];
            if (!rowValue(r, "detail").is_array() || rowValue(r, "detail").empty())
                row = row < 0 ? i : row;
        }
        ASSERT_GE(row, 0) << "no row without its detail";
        sandbox::Fault held;
        held.hold = true;
        held.times = 1;
        // The server's answer once let go: the goods' detail, or a refusal.
        held.errcode = refused ? 1 : 0;
        if (refused)
            held.errmsg = "服务器繁忙，请稍后再试";
        else
            held.data = sandbox::json::parse(R"({"goods_id": "1", "goods_code": "A1", "goods_name": "圆领纯棉T恤",
                "size_class": "上衣码", "sizes": [{"id": "M"}],
                "detail": [{"color_id": "1", "color_name": "黑色", "size_id": "M", "quantity": 3}]})");
        sandbox().setFault(Server::Client, "rpt_goods_stock_detail.get", held);
        sandbox().clearRequests();
        QTableView *view = grid->partView(grid->partOf(actions));
        // Clicked where the row's button stands once the grid is laid out.
        QPoint at;
        ASSERT_TRUE(waitUntil([&] {
            const QList<QRect> rects = grid->cellButtonRects(row, actions);
            if (rects.size() != 1 || !view->isVisible())
                return false;
            at = view->viewport()->mapFrom(grid, rects[0].center());
            const QModelIndex index = view->indexAt(at);
            return index.isValid() && index.column() == actions && grid->source()->rowIndexAt(index.row()) == row;
        }));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        ASSERT_TRUE(waitUntil([&] { return !sandbox().requests("rpt_goods_stock_detail.get").empty(); }));
        ASSERT_TRUE(app->overlay()->isLoadingVisible());

        escape();
        ASSERT_TRUE(waitUntil([&] { return app->currentPage() == customers; })) << app->currentRoute().toStdString();
        EXPECT_FALSE(app->overlay()->isLoadingVisible()) << "the report's mask stands over 客户";
        EXPECT_TRUE(waitUntilEnded(QStringLiteral("rpt_goods_stock_detail.get"))) << "the read of the report that went runs on";
        QWidget *keys = focused();
        EXPECT_TRUE(keys && customers->isAncestorOf(keys)) << "the keyboard is not on 客户";

        sandbox().clearFaults();
        sandbox().release(Server::Client, "rpt_goods_stock_detail.get");
        ASSERT_TRUE(waitUntilNoRequestRuns());
        testsupport::spin(200);
        EXPECT_EQ(app->currentPage(), customers);
        EXPECT_FALSE(app->overlay()->isLoadingVisible());
        EXPECT_TRUE(openSheets().isEmpty()) << sheetsSaying().toStdString();
        EXPECT_FALSE(app->overlay()->isToastVisible()) << app->overlay()->toastText().toStdString();
    }
}

// 完成 of the audited, open purchase order CG0002 loses its answer after the server finished it,
// and the read back of the server is slow: the clerk stops waiting for it. The page says that
// nobody knows yet and that she will be told; the read goes on, and once it answers she is told
// what it found, and the page shows the order as the server holds it: finished, 完成 no longer
// offered, never a blank page to reload.
TEST_F(EscUnderAWaitTest, AStoppedReadBackSaysWhatItFoundWhenItAnswersAndThePageShowsIt)
{
    testsupport::setWriteSilence(300);
    openWindow();
    pushAndSettle(QStringLiteral("/client_purchase_list"));
    pushAndSettle(QStringLiteral("/client_purchase_detail"), Row::parse(R"({"id": "2"})"));
    auto *page = qobject_cast<BillGoodsEditorPage *>(app->currentPage());
    ASSERT_NE(page, nullptr);
    const auto finish = [&] { return page->actionButton(QStringLiteral("finish")); };
    ASSERT_TRUE(waitUntil([&] { return finish() && finish()->isVisible(); })) << app->currentRoute().toStdString();
    sandbox().setFault(Server::Client, "purchase.finish", sandbox::Fault::answerLostOnce());
    sandbox().setFault(Server::Client, "purchase.get", sandbox::Fault::heldOnce());
    sandbox().clearRequests();

    QTest::mouseClick(finish(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return sheetButton(QStringLiteral("确定")) != nullptr; })) << sheetsSaying().toStdString();
    QTest::mouseClick(sheetButton(QStringLiteral("确定")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !sandbox().requests("purchase.get").empty() && app->overlay()->loadingCancelButton() != nullptr; }))
        << sheetsSaying().toStdString();
    EXPECT_TRUE(app->overlay()->loadingText().startsWith(QStringLiteral("正在向服务器确认这张单据是否已完成…")))
        << app->overlay()->loadingText().toStdString();
    escape(); // 停止等待
    const QString unknown = QStringLiteral("单据（CG0002）可能已完成：完成请求已发给服务器，但没有收到它的回应，也无法确认。\n"
                                           "原因：已停止等待服务器的回应\n有了回应会再告诉您。");
    ASSERT_TRUE(waitUntil([&] { return page->state()->loadFailure() == unknown; }))
        << page->state()->loadFailure().toStdString() << "; " << sheetsSaying().toStdString();
    EXPECT_FALSE(app->overlay()->isLoadingVisible());

    sandbox().release(Server::Client, "purchase.get");
    const QString said = QStringLiteral("完成时服务器没有回应。服务器上这张单据（CG0002）已完成。");
    ASSERT_TRUE(waitUntil([&] { return sheetsSaying().contains(said); }, 15000)) << sheetsSaying().toStdString();
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !sheetsSaying().contains(said) && page->state()->loadFailure().isEmpty() && !page->state()->loading; }, 15000))
        << page->state()->loadFailure().toStdString();
    ASSERT_TRUE(waitUntilNoRequestRuns());
    testsupport::spin(200);
    EXPECT_EQ(app->currentPage(), static_cast<Page *>(page));
    EXPECT_EQ(rowText(page->state()->dataItem, "code"), QStringLiteral("CG0002"));
    EXPECT_EQ(finish(), nullptr) << "the page offers 完成 of a finished order";
    EXPECT_TRUE(openSheets().isEmpty()) << sheetsSaying().toStdString();
    EXPECT_EQ(sandbox().requests("purchase.finish").size(), 1u);
    // The read the clerk stopped waiting for, then the page's own read of the finished order.
    EXPECT_GE(sandbox().requests("purchase.get").size(), 2u);
    bool finished = false;
    for (const auto &row : sandbox().rows("purchase"))
        if (row.value("id", sandbox::json()) == "2")
            finished = row.value("finished", sandbox::json()) == true || row.value("finished", sandbox::json()) == 1;
    EXPECT_TRUE(finished);
}

// A row's 删除 of a draft fee, pressed on the list as the clerk presses it, waits on a silent server
// and she stops waiting (Esc): the list says that nobody knows yet (Enter reads it) and asks the
// server for its rows anew, which is slow too. The delete runs on to its end meanwhile, with no
// wait of its own on the screen: Esc leaves the list through its read, as through any read of a
// page. What became of the delete is said once, over the page left for: whether the server
// answers it after the list went, or while the list still read its rows.
TEST_F(EscUnderAWaitTest, AStoppedRowDeleteRunningOnHoldsNoKeyOfTheListsReadAndIsSaidOnceOverThePageLeftFor)
{
    struct Case {
        const char *name;
        bool answeredDuringTheRead; // the server answers the delete before Esc leaves the list
    };
    const Case cases[] = {
        {"answered after the list went", false},
        {"answered while the list read its rows", true},
    };
    // A phone's width, where the list shows its rows as cards whose actions the pointer shows.
    openOnMain(420);
    const sandbox::json demoFees = sandbox().rows("shop_fee");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::setWriteSilence(300);
        sandbox().setRows("shop_fee", demoFees);
        app->replaceAll(QStringLiteral("/main"));
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); }));
        pushAndSettle(QStringLiteral("/shop_fee_list"));
        auto *list = qobject_cast<ListPage *>(app->currentPage());
        ASSERT_NE(list, nullptr);
        // A draft the list shows (the day's fees), its card built.
        int at = -1;
        ASSERT_TRUE(waitUntil([&] {
            for (int i = 0; at < 0 && i < list->state()->rowCount() && i < list->builtCardCount(); ++i)
                if (rowInt(list->state()->datas()[size_t(i)], "state") == 0 && list->cardRow(i))
                    at = i;
            return at >= 0;
        }));
        const Row fee = list->state()->datas()[size_t(at)];
        const QString code = rowText(fee, "code");
        const std::string feeId = rowText(fee, "id").toStdString();
        sandbox().setFault(Server::Client, "shop_fee.del", sandbox::Fault::heldOnce());
        sandbox().setFault(Server::Client, "shop_fee.list", sandbox::Fault::heldOnce());
        sandbox().clearRequests();

        // The pointer on the draft's card shows its actions: 删除, and 确定 on its question, which
        // Enter does not take (it takes 取消): Tab to it, Enter.
        QWidget *card = list->cardRow(at);
        QTest::mouseMove(card, card->rect().center());
        QTest::mouseMove(card, card->rect().center() + QPoint(6, 0));
        SlidableActionButton *del = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            if (auto *row = qobject_cast<SlidableRow *>(list->cardRow(at)))
                for (SlidableActionButton *b : row->actions())
                    if (b->action().label == QStringLiteral("删除") && b->isVisible())
                        del = b;
            return del != nullptr;
        })) << "the pointer on the card shows no 删除";
        QTest::mouseClick(del, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return sheetButton(QStringLiteral("确定")) != nullptr; })) << sheetsSaying().toStdString();
        ASSERT_TRUE(tabTo([&](QWidget *w) { return w == sheetButton(QStringLiteral("确定")); })) << sheetsSaying().toStdString();
        press(Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return !sandbox().requests("shop_fee.del").empty() && app->overlay()->loadingCancelButton() != nullptr; }))
            << sheetsSaying().toStdString();
        escape(); // 停止等待
        const QString unknown = QStringLiteral("单据（%1）可能已删除：已停止等待，但删除请求已发给服务器，还没有收到它的回应。\n有了回应会再告诉您。").arg(code);
        ASSERT_TRUE(waitUntil([&] { return sheetsSaying().contains(unknown); })) << sheetsSaying().toStdString();
        // The list's read is left by Esc before it offers its own way out (停止等待, which Esc would
        // press, keeping the list): on a loaded computer its usual delay may pass before the Esc.
        testsupport::setWriteSilence(600000);
        press(Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return !sandbox().requests("shop_fee.list").empty() && app->overlay()->isLoadingVisible(); }))
            << sheetsSaying().toStdString();
        ASSERT_TRUE(PendingWrites::instance().any()) << "the delete ended before the list's read";

        // What became of the delete, as often as it is said: the sheets that say it.
        const QString said = QStringLiteral("服务器已回应：这张单据（%1）已删除。").arg(code);
        QList<QPointer<DialogSheet>> saying;
        const auto heard = [&] {
            for (DialogSheet *sheet : openSheets())
                for (QLabel *l : sheet->findChildren<QLabel *>())
                    if (l->isVisible() && l->text().contains(said) && !saying.contains(QPointer<DialogSheet>(sheet)))
                        saying << sheet;
            return !saying.isEmpty();
        };
        if (c.answeredDuringTheRead) {
            const size_t mark = callsEnded();
            ASSERT_TRUE(sandbox().release(Server::Client, "shop_fee.del"));
            ASSERT_TRUE(waitUntilAnswered(QStringLiteral("shop_fee.del"), mark)) << "the delete's answer never reached the program";
            heard();
        }
        testsupport::spin(200);
        escape();
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); }, 5000))
            << "Esc was held under the list's read: " << app->currentRoute().toStdString();
        EXPECT_FALSE(app->overlay()->isLoadingVisible());

        if (!c.answeredDuringTheRead) {
            ASSERT_TRUE(sandbox().release(Server::Client, "shop_fee.del"));
        }
        ASSERT_TRUE(waitUntil(heard, 15000)) << sheetsSaying().toStdString();
        press(Qt::Key_Return);
        ASSERT_TRUE(sandbox().release(Server::Client, "shop_fee.list"));
        ASSERT_TRUE(waitUntilNoRequestRuns());
        testsupport::spin(300);
        heard();
        EXPECT_EQ(saying.size(), 1) << "said " << saying.size() << " times";
        EXPECT_TRUE(openSheets().isEmpty()) << sheetsSaying().toStdString();
        EXPECT_EQ(app->currentRoute(), QStringLiteral("/main"));
        bool stored = false;
        for (const auto &row : sandbox().rows("shop_fee"))
            stored = stored || row.value("id", sandbox::json()) == feeId;
        EXPECT_FALSE(stored);
        sandbox().clearFaults();
    }
}

// A write whose clerk stopped waiting for it is refused by the server once it ends, and the read
// of what the server holds that follows fails: 删除 of the draft fee DF0002 on its page, 审核 of the
// draft order DH0001 on its editor. The page does not go on saying that it may have been done:
// it says why the record could not be read, in its place, with its 重试, and 重试 then shows the
// record as the server holds it, untouched.
TEST_F(EscUnderAWaitTest, ARefusedWriteWhoseReadFailedShowsThatFailureAndItsRetryInPlace)
{
    struct Case {
        const char *name;
        const char *list;
        const char *route;
        const char *id;
        const char *code;
        const char *button; // the press
        const char *write;  // held, then refused
        const char *read;   // what the server holds of it: its read fails once
        const char *entity;
        const char *verb;
        bool bill; // on a bill editor, else on a record page
    };
    const Case cases[] = {
        {"删除 of the fee", "/shop_fee_list", "/shop_fee_detail", "2", "DF0002", "delete", "shop_fee.del", "shop_fee.get", "shop_fee",
         "删除", false},
        {"审核 of the order", "/client_order_list", "/client_order_detail", "1", "DH0001", "audit", "order.state", "order.get", "order",
         "审核", true},
    };
    testsupport::setWriteSilence(300);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Page *page = openFromItsList(QString::fromLatin1(c.list), QString::fromLatin1(c.route), QString::fromLatin1(c.id));
        const auto button = [&]() -> QAbstractButton * {
            if (auto *detail = qobject_cast<DetailPage *>(page))
                return detail->actionButton(QString::fromLatin1(c.button));
            if (auto *editor = qobject_cast<BillGoodsEditorPage *>(page))
                return editor->actionButton(QString::fromLatin1(c.button));
            return nullptr;
        };
        const auto inPlace = [&]() -> QString {
            for (LoadFailureView *v : page->findChildren<LoadFailureView *>())
                if (v->isVisible())
                    return v->failure();
            return QString();
        };
        ASSERT_TRUE(waitUntil([&] { return button() && button()->isVisible(); })) << app->currentRoute().toStdString();
        sandbox::Fault refused = sandbox::Fault::heldOnce();
        refused.errcode = 1;
        refused.errmsg = "单据已被锁定";
        sandbox().setFault(Server::Client, c.write, refused);
        sandbox().clearRequests();
        QTest::mouseClick(button(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return sheetButton(QStringLiteral("确定")) != nullptr; })) << sheetsSaying().toStdString();
        QTest::mouseClick(sheetButton(QStringLiteral("确定")), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !sandbox().requests(c.write).empty() && app->overlay()->loadingCancelButton() != nullptr; }))
            << sheetsSaying().toStdString();
        escape(); // 停止等待
        const QString named = QStringLiteral("单据（%1）").arg(QLatin1String(c.code));
        const QString verb = QString::fromUtf8(c.verb);
        ASSERT_TRUE(waitUntil([&] { return inPlace().startsWith(named + QStringLiteral("可能已") + verb); })) << inPlace().toStdString();

        sandbox::Fault unread;
        unread.dropConnection = true;
        unread.times = 1;
        sandbox().setFault(Server::Client, c.read, unread);
        sandbox().release(Server::Client, c.write);
        const QString refusal = named + QStringLiteral("没有%1：单据已被锁定").arg(verb);
        ASSERT_TRUE(waitUntil([&] { return sheetsSaying().contains(refusal); }, 15000)) << sheetsSaying().toStdString();
        ASSERT_TRUE(waitUntilNoRequestRuns());
        // What the page says in the record's place is why it could not be read, never that the
        // write may have been done.
        ASSERT_TRUE(waitUntil([&] { return !inPlace().isEmpty() && !inPlace().contains(QStringLiteral("可能已")); }))
            << inPlace().toStdString();
        EXPECT_EQ(inPlace(), QStringLiteral("与服务器的连接在回应前断开"));
        EXPECT_EQ(button(), nullptr);
        press(Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return openSheets().isEmpty(); }));
        // 重试 reads it: as the server holds it, the write not done.
        for (LoadFailureView *v : page->findChildren<LoadFailureView *>())
            if (v->isVisible())
                QTest::mouseClick(v->button(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return inPlace().isEmpty() && button() && button()->isVisible(); }, 15000)) << inPlace().toStdString();
        bool stored = false;
        for (const auto &row : sandbox().rows(c.entity))
            if (row.value("id", sandbox::json()) == c.id) {
                stored = true;
                EXPECT_EQ(row.value("state", sandbox::json()), 0);
            }
        EXPECT_TRUE(stored);
        EXPECT_EQ(sandbox().requests(c.write).size(), 1u);
        sandbox().clearFaults();
    }
}

// 审核 of the draft order DH0001 is done, and the read of the audited order that follows is slow:
// the clerk stops waiting for it. The page no longer shows the draft with 审核 offered as if it had
// not been audited: it says in the order's place that it was audited and not read again, with its
// 重试, which shows the order as the server holds it, audited.
TEST_F(EscUnderAWaitTest, AStoppedReadOfTheAuditedBillShowsNoDraftButItsRetry)
{
    testsupport::setWriteSilence(300);
    auto *page = qobject_cast<BillGoodsEditorPage *>(
        openFromItsList(QStringLiteral("/client_order_list"), QStringLiteral("/client_order_detail"), QStringLiteral("1")));
    ASSERT_NE(page, nullptr);
    const auto audit = [&] { return page->actionButton(QStringLiteral("audit")); };
    ASSERT_TRUE(waitUntil([&] { return audit() && audit()->isVisible(); })) << app->currentRoute().toStdString();
    sandbox().clearRequests();
    QTest::mouseClick(audit(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return sheetButton(QStringLiteral("确定")) != nullptr; })) << sheetsSaying().toStdString();
    sandbox().setFault(Server::Client, "order.get", sandbox::Fault::heldOnce());
    QTest::mouseClick(sheetButton(QStringLiteral("确定")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !sandbox().requests("order.get").empty() && app->overlay()->loadingCancelButton() != nullptr; }))
        << sheetsSaying().toStdString();
    EXPECT_TRUE(app->overlay()->loadingText().startsWith(QStringLiteral("单据已审核，正在重新读取单据…"))) << app->overlay()->loadingText().toStdString();
    escape(); // 停止等待
    const auto inPlace = [&]() -> QString {
        for (LoadFailureView *v : page->findChildren<LoadFailureView *>())
            if (v->isVisible())
                return v->failure();
        return QString();
    };
    ASSERT_TRUE(waitUntil([&] { return !app->overlay()->isLoadingVisible() && !page->rebuildPending(); }));
    sandbox().release(Server::Client, "order.get");
    ASSERT_TRUE(waitUntilNoRequestRuns());
    testsupport::spin(100);
    EXPECT_EQ(inPlace(), QStringLiteral("单据已审核，但没有重新读取：已停止等待服务器的回应。"));
    EXPECT_EQ(audit(), nullptr) << "the page offers 审核 of an audited order";
    EXPECT_EQ(app->currentPage(), static_cast<Page *>(page));
    // 重试: the order as the server holds it, audited.
    for (LoadFailureView *v : page->findChildren<LoadFailureView *>())
        if (v->isVisible())
            QTest::mouseClick(v->button(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return inPlace().isEmpty() && !page->state()->loading && !page->rebuildPending(); }, 15000))
        << inPlace().toStdString();
    EXPECT_EQ(rowInt(page->state()->dataItem, "state"), 1);
    EXPECT_EQ(audit(), nullptr);
    EXPECT_EQ(sandbox().requests("order.state").size(), 1u);
    for (const auto &row : sandbox().rows("order")) {
        if (row.value("id", sandbox::json()) == "1") {
            EXPECT_EQ(row.value("state", sandbox::json()), 1);
        }
    }
}
