// A save that meets a server in trouble, on the sale outbound editor driven by keys: the
// account-set server restarted (its sessions gone), a silent server, a dropped reply, a server
// that is down. The user's bill is kept on the page, the screen says what it waits for and what
// became of the bill, and the bill is saved exactly once.
#include "common/bill_editor_test_helpers.h"
#include "common/busy_once_sent.h"
#include "common/widget_test.h"
#include "common/window_mask.h"
#include "mixins/save_outcome.h"
#include "pages/client/bill/sale_outbound/sale_outbound_detail_page.h"
#include "pages/client/bill/sale_outbound/sale_outbound_detail_view.h"
#include "utils/http/http_util.h"
#include "utils/session/session_util.h"
#include "common/dialog_checks.h"
#include "widgets/messages/widget_dialogs.h"
#include "widgets/messages/widget_overlay.h"

#include "common/scripted_sheets.h"
#include "mixins/bill_goods_grid.h"
#include "widgets/bill/bill_goods_grid_view.h"
#include "widgets/grid/data_grid_view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <ctime>

using json = sandbox::json;
using sandbox::Server;
using testsupport::runTask;

namespace {

const char *const kSaveBills = R"({"extra": {"code_prefix": "XS"}, "rows": [
    {"id": "1", "code": "XS0001", "state": 0, "bill_date": "2026-12-15", "created_at": "2026-12-15 09:00:00", "warehouse_id": "1", "warehouse_name": "总仓",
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
        // The company bills share the kind's ids: the table holds the test's bills alone.
        sandbox().setRows("company_sale_outbound", json::array());
        grantAll("app_sale_outbound_detail");
        unsetOptions({"sale_outbound_outmode", "sale_outbound_save_check_credit", "sale_outbound_audit_check_credit",
                      "sale_outbound_input_stock_type", "sale_outbound_show_payway"});
        sandbox().setConfig("goods_warehouse_stock.get", json::parse(R"([{"goods_id": "9", "color_id": "blue", "size_id": "S", "quantity": 100},
            {"goods_id": "7", "color_id": "1", "size_id": "M", "quantity": 100}])"));
        // The signed-in user as the server's "user.get" gives it (user 1 of the data set).
        AppUtil::clientUserInfo = Row::parse(R"({"id": "1", "name": "林晓岚", "default_warehouse_id": "1", "default_warehouse_name": "总仓",
            "bind_pf_salesman_id": "1", "bind_pf_salesman_name": "王磊"})");
        testsupport::setWriteSilence(300);
        sandbox().clearRequests();
    }
    void TearDown() override
    {
        HttpUtil::resetTimeouts();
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
    // The server stores the next new bill, then the connection drops before its answer.
    void dropAfterStoring()
    {
        sandbox::Fault lost;
        lost.afterHandling = true;
        lost.dropConnection = true;
        lost.times = 1;
        sandbox().setFault(Server::Client, "sale_outbound.add", lost);
    }
    // 保存 whose answer is lost after the server stored the bill; the dialog said so.
    void saveLosingTheAnswer(SaleOutboundDetailPage *page)
    {
        dropAfterStoring();
        dialogs.clear();
        pressSave(page);
        ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty() && !page->state()->isBusy(); })) << trail();
        ASSERT_TRUE(dialogs.calls()[0].text.startsWith(QStringLiteral("单据可能已保存："))) << trail();
        ASSERT_TRUE(testsupport::namesALostSave(page->state()->unsavedWorkText()));
        sandbox().clearRequests();
        dialogs.clear();
    }
    static bool shownAsSaved(SaleOutboundDetailPage *page)
    {
        return !page->state()->editable && !page->state()->loading && !page->state()->isBusy() && !page->state()->id.isEmpty();
    }
    // A stored bill by id (null when there is none).
    json stored(const std::string &id)
    {
        for (const auto &row : sandbox().rows("sale_outbound"))
            if (row.value("id", json()) == id)
                return row;
        return json();
    }
    // Rewrites what the server holds of one of its bills.
    void changeStored(const std::string &id, const std::function<void(json &)> &change)
    {
        json rows = sandbox().rows("sale_outbound");
        for (auto &row : rows)
            if (row.value("id", json()) == id)
                change(row);
        sandbox().setRows("sale_outbound", std::move(rows));
    }
    static std::string hoursAgo(int hours)
    {
        // The sandbox's clock: the test day at Beijing's time of day, written as the servers do.
        const QTime beijing = QDateTime::currentDateTimeUtc().toOffsetFromUtc(8 * 3600).time();
        const QDateTime now(QDate(2026, 12, 17), beijing);
        return now.addSecs(-3600 * hours).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
    }
    // Saves a first bill for the customer with the very same line, made an hour ago; its id.
    std::string saveAnEarlierIdenticalBill()
    {
        auto first = openNewBill();
        pressSave(first.get());
        EXPECT_TRUE(waitFor([&] { return shownAsSaved(first.get()); })) << trail();
        const std::string earlier = first->state()->id.toStdString();
        changeStored(earlier, [](json &bill) {
            if (bill.contains("created_at"))
                bill["created_at"] = hoursAgo(1);
        });
        return earlier;
    }
    // The day holds `count` other bills of today besides the fixture's (another customer, other
    // goods), numbered by the server as it numbers every bill: each one newer than the last.
    void storeOtherBillsOfTheDay(int count, const std::string &createdAt = {})
    {
        json rows = json::parse(kSaveBills)["rows"];
        for (int i = 0; i < count; ++i) {
            json bill = rows[0];
            bill["id"] = std::to_string(1000 + i);
            bill["code"] = "XS5" + std::to_string(1000 + i);
            bill["bill_date"] = "2026-12-17";
            bill["customer_id"] = "2";
            if (!createdAt.empty())
                bill["created_at"] = createdAt;
            rows.push_back(std::move(bill));
        }
        json fixture = json::object();
        fixture["extra"] = json::parse(R"({"code_prefix": "XS"})");
        fixture["rows"] = rows;
        ASSERT_TRUE(sandbox().loadEntity("sale_outbound", fixture));
    }
    // The bill's only line goes by Delete on the keyboard's row.
    void deleteTheLineByKey(SaleOutboundDetailPage *page)
    {
        DataGridView *grid = page->goodsGrid()->grid();
        grid->setCurrentGridRow(0);
        QTableView *middle = grid->partView(DataGridView::Part::Middle);
        middle->setFocus();
        QTest::keyClick(middle, Qt::Key_Delete);
        ASSERT_TRUE(waitFor([&] { return lineRows(page) == 0; })) << trail();
    }
    // The goods lines the page's grid shows.
    static int lineRows(SaleOutboundDetailPage *page)
    {
        int n = 0;
        for (const Row &r : page->goodsGrid()->rows())
            n += !BillGoodsGrid::isFiller(r);
        return n;
    }
    size_t adds() { return sandbox().requests("sale_outbound.add").size(); }
    size_t sets() { return sandbox().requests("sale_outbound.set").size(); }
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
    EXPECT_FALSE(testsupport::namesALostSave(page->state()->unsavedWorkText()));
}

TEST_F(OutboundSaveOutcomeTest, ASilentServerShowsWhatTheSaveWaitsForEscStopsTheWaitAndTheRetryFindsTheArrivedBill)
{
    auto page = openNewBill();
    WidgetOverlay shown(page.get());
    const RecordingOverlay::ShowingOn showing(overlay, shown);
    silentAfterStoring();
    // The user record is not read yet, as in the program until a page needs it.
    AppUtil::clientUserInfo.reset();

    pressSave(page.get());
    // Once the server has been silent a while on the post the box says so and offers the way out
    // (on a busy computer the checks before it may already have lasted that long: the way out then
    // stands from the checks on, and the silent line comes back once the post was waited for).
    ASSERT_TRUE(waitFor([&] {
        return shown.loadingCancelButton() != nullptr && shown.loadingText() == QStringLiteral("正在保存单据…\n服务器还没有回应，仍在等待");
    })) << overlay.loadingsText().toStdString() << " " << trail();
    // Before that it showed the checks' words alone; read from the record of what was shown, which
    // a busy computer cannot outrun.
    EXPECT_TRUE(overlay.showedInOrder({{QStringLiteral("正在检查单据…"), QString()},
                                       {QStringLiteral("正在保存单据…\n服务器还没有回应，仍在等待"), QStringLiteral("停止等待")}}))
        << overlay.loadingsText().toStdString();
    EXPECT_EQ(shown.loadingCancelButton()->text(), "停止等待");
    EXPECT_TRUE(shown.loadingCancelButton()->isVisible());
    const QRect box = shown.loadingWidget()->childrenRect();
    EXPECT_TRUE(shown.loadingWidget()->rect().contains(box));
    testsupport::saveScreenshot(page.get(), QStringLiteral("save_outcome_waiting"));
    ASSERT_TRUE(waitFor([&] { return storedBills() == 2u; })) << trail(); // it did arrive

    // Esc stops the wait; the dialog stays until read and says the bill may have been saved.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !shown.isLoadingVisible() && !dialogs.calls().empty(); }));
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].kind, "text");
    EXPECT_TRUE(dialogs.calls()[0].text.startsWith(QStringLiteral("单据可能已保存：")));
    EXPECT_TRUE(dialogs.calls()[0].text.endsWith(QStringLiteral("原因：已停止等待服务器的回应")));
    EXPECT_TRUE(page->state()->editable);
    EXPECT_TRUE(page->state()->id.isEmpty());
    EXPECT_TRUE(testsupport::namesALostSave(page->state()->unsavedWorkText()));

    // 保存 again asks the server first: it finds the bill that arrived, and the page becomes that
    // saved bill; nothing is posted.
    sandbox().clearRequests();
    dialogs.clear();
    pressSave(page.get());
    ASSERT_TRUE(waitFor([&] { return shownAsSaved(page.get()); })) << trail();
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].kind, "text");
    EXPECT_TRUE(dialogs.calls()[0].text.contains(QStringLiteral("单据已经保存在服务器上：\nXS1002")))
        << dialogs.calls()[0].text.toStdString();
    EXPECT_TRUE(dialogs.calls()[0].text.contains(QStringLiteral("数量 2"))) << dialogs.calls()[0].text.toStdString();
    EXPECT_EQ(adds(), 0u);
    EXPECT_EQ(sets(), 0u);
    EXPECT_EQ(sandbox().requests("sale_outbound.list").size(), 1u);
    // The look read who the signed-in user is, the maker of the bill it takes.
    EXPECT_EQ(sandbox().requests("user.get").size(), 1u);
    EXPECT_EQ(storedBills(), 2u);
    EXPECT_EQ(rowText(page->state()->dataItem, "code"), "XS1002");
    EXPECT_EQ(page->state()->id, "2");
    EXPECT_FALSE(testsupport::namesALostSave(page->state()->unsavedWorkText()));
}

// On a busy computer the server has stored the bill before the program hears from Qt that it was
// sent: a wait stopped then (by a click on 停止等待 or by Esc) may have saved the bill, and the
// next 保存 finds it instead of posting it again.
TEST_F(OutboundSaveOutcomeTest, AWaitStoppedTheMomentTheServerStoredTheBillSaysItMayHaveBeenSavedAndTheRetryTakesIt)
{
    struct Case {
        const char *name;
        bool byEsc;
    };
    const Case cases[] = {{"a click on 停止等待", false}, {"Esc", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(loadBills("sale_outbound", kSaveBills));
        auto page = openNewBill();
        WidgetOverlay shown(page.get());
        Overlay::install(&shown);
        // The way out is offered at once, so it is there at the moment the server has the bill.
        testsupport::setWriteSilence(0);
        silentAfterStoring();
        bool couldStop = false;
        BusyOnceSent busy(sandbox(), "sale_outbound.add", [&] {
            QAbstractButton *stop = shown.loadingCancelButton();
            couldStop = stop != nullptr;
            if (!stop)
                return;
            if (c.byEsc)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            else
                QTest::mouseClick(stop, Qt::LeftButton);
        });
        dialogs.clear();
        pressSave(page.get());
        ASSERT_TRUE(waitFor([&] { return busy.fired() && !dialogs.calls().empty() && !page->state()->isBusy(); })) << trail();
        EXPECT_FALSE(busy.serverTimedOut());
        EXPECT_TRUE(couldStop);
        testsupport::setWriteSilence(300);
        ASSERT_EQ(storedBills(), 2u);
        ASSERT_EQ(dialogs.calls().size(), 1u) << trail();
        EXPECT_TRUE(dialogs.calls()[0].text.startsWith(QStringLiteral("单据可能已保存："))) << trail();
        EXPECT_TRUE(dialogs.calls()[0].text.endsWith(QStringLiteral("原因：已停止等待服务器的回应"))) << trail();
        EXPECT_TRUE(testsupport::namesALostSave(page->state()->unsavedWorkText()));
        EXPECT_TRUE(page->state()->editable);

        // 保存 again takes the stored bill; nothing is posted.
        sandbox().clearRequests();
        dialogs.clear();
        pressSave(page.get());
        ASSERT_TRUE(waitFor([&] { return shownAsSaved(page.get()); })) << trail();
        EXPECT_EQ(adds(), 0u);
        EXPECT_EQ(storedBills(), 2u);
        EXPECT_EQ(page->state()->id, "2");
        Overlay::install(&overlay);
    }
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
            lost.delayMs = 60000; // silent for as long as the test runs
        } else {
            lost.dropConnection = true;
        }
        sandbox().setFault(Server::Client, "sale_outbound.add", lost);
        // The server's receive time-out, after which a bill not found did not arrive: short here.
        HttpTimeouts t = HttpUtil::timeouts();
        t.receiveMs = c.timeOut ? 600 : 1500;
        HttpUtil::setTimeouts(t);
        dialogs.clear();
        pressSave(page.get());
        ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty() && !page->state()->isBusy(); })) << trail();
        EXPECT_TRUE(dialogs.calls()[0].text.startsWith(QStringLiteral("单据可能已保存：")));
        EXPECT_TRUE(testsupport::namesALostSave(page->state()->unsavedWorkText()));
        ASSERT_TRUE(waitFor([&] { return storedBills() == (c.handled ? 2u : 1u); }));

        sandbox().clearRequests();
        dialogs.clear();
        pressSave(page.get());
        ASSERT_TRUE(waitFor([&] { return shownAsSaved(page.get()); })) << trail();
        HttpUtil::resetTimeouts();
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
    EXPECT_FALSE(testsupport::namesALostSave(page->state()->unsavedWorkText()));

    // Up again: the next save goes straight out, once, without a look for a bill that was never
    // sent (the one list is the day's bills noted before the post).
    sandbox().setDown(Server::Client, false);
    sandbox().clearRequests();
    dialogs.clear();
    pressSave(page.get());
    ASSERT_TRUE(waitFor([&] { return !page->state()->editable && !page->state()->loading; }));
    std::vector<std::string> calls;
    for (const auto &r : sandbox().requests())
        if (r.method.rfind("sale_outbound.", 0) == 0)
            calls.push_back(r.method);
    EXPECT_EQ(calls, (std::vector<std::string>{"sale_outbound.list", "sale_outbound.add", "sale_outbound.get"}));
    EXPECT_TRUE(dialogs.calls().empty()) << trail();
    EXPECT_EQ(storedBills(), 2u);
}

// Until the post goes out the wait says that the bill is being checked (the day's bills read
// before a new one's post), not that it is being saved; from the post on, that it is saved.
TEST_F(OutboundSaveOutcomeTest, TheWaitSaysTheChecksBeforeThePostAndTheSaveOnlyOnceThePostWent)
{
    auto page = openNewBill();
    WidgetOverlay shown(page.get());
    const RecordingOverlay::ShowingOn showing(overlay, shown);
    sandbox().setFault(Server::Client, "sale_outbound.list", sandbox::Fault::heldOnce());
    sandbox().setFault(Server::Client, "sale_outbound.add", sandbox::Fault::heldOnce());

    pressSave(page.get());
    ASSERT_TRUE(waitFor([&] { return sandbox().held(Server::Client, "sale_outbound.list") == 1u; })) << trail();
    ASSERT_TRUE(waitFor([&] { return shown.isLoadingVisible() && shown.loadingText().startsWith(QStringLiteral("正在检查单据…")); }))
        << overlay.loadingsText().toStdString();
    EXPECT_FALSE(overlay.loadingsText().contains(QStringLiteral("正在保存单据"))) << overlay.loadingsText().toStdString();
    EXPECT_EQ(adds(), 0u);

    ASSERT_TRUE(sandbox().release(Server::Client, "sale_outbound.list"));
    ASSERT_TRUE(waitFor([&] { return sandbox().held(Server::Client, "sale_outbound.add") == 1u; })) << trail();
    ASSERT_TRUE(waitFor([&] { return shown.loadingText().startsWith(QStringLiteral("正在保存单据…")); })) << overlay.loadingsText().toStdString();

    ASSERT_TRUE(sandbox().release(Server::Client, "sale_outbound.add"));
    ASSERT_TRUE(waitFor([&] { return shownAsSaved(page.get()); })) << trail();
    EXPECT_TRUE(dialogs.calls().empty()) << trail();
    EXPECT_EQ(storedBills(), 2u);
}

// Stopped while the day's bills are read before the post, the save says nothing was sent, and
// nothing was.
TEST_F(OutboundSaveOutcomeTest, AStopWhileTheBillIsCheckedSaysNothingWasSaved)
{
    auto page = openNewBill();
    WidgetOverlay shown(page.get());
    const RecordingOverlay::ShowingOn showing(overlay, shown);
    sandbox().setFault(Server::Client, "sale_outbound.list", sandbox::Fault::heldOnce());

    pressSave(page.get());
    ASSERT_TRUE(waitFor([&] { return sandbox().held(Server::Client, "sale_outbound.list") == 1u; })) << trail();
    ASSERT_TRUE(waitFor([&] { return shown.loadingCancelButton() != nullptr && shown.loadingCancelButton()->isVisible(); })) << trail();
    EXPECT_EQ(shown.loadingText(), "正在检查单据…\n服务器还没有回应，仍在等待");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !shown.isLoadingVisible() && !dialogs.calls().empty(); })) << trail();
    ASSERT_EQ(dialogs.calls().size(), 1u) << trail();
    EXPECT_EQ(dialogs.calls()[0].text, "单据未保存：已停止等待，保存请求没有发出。");
    EXPECT_EQ(sandbox().releaseAll(Server::Client, "sale_outbound.list"), 1u);
    EXPECT_EQ(adds(), 0u);
    EXPECT_EQ(storedBills(), 1u);
    EXPECT_TRUE(page->state()->editable);
    EXPECT_TRUE(page->state()->id.isEmpty());
    EXPECT_FALSE(testsupport::namesALostSave(page->state()->unsavedWorkText()));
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
    // Stopped once the bill went out and was stored (the checks before it run under the same
    // wait, and a stop during them leaves nothing sent).
    ASSERT_TRUE(waitFor([&] { return shown.loadingCancelButton() != nullptr && storedBills() == 2u; })) << trail();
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

// After a saved bill, the print setting's read that fails on its way is said (the bill is saved,
// and the user learns why nothing was printed); a server that answers it holds no setting for
// the kind stays quiet.
TEST_F(OutboundSaveOutcomeTest, AFailedReadOfThePrintSettingAfterASaveIsSaidANoSettingIsNot)
{
    struct Case {
        const char *name;
        sandbox::Fault fault;
        bool said;
    };
    sandbox::Fault dropped;
    dropped.dropConnection = true;
    dropped.times = 1;
    sandbox::Fault none;
    none.errcode = 1;
    none.errmsg = "数据不存在或已被删除";
    none.times = 1;
    const Case cases[] = {{"the read's connection dropped", dropped, true}, {"no setting for the kind", none, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto page = openNewBill();
        sandbox().setFault(Server::Client, "print_setting.get", c.fault);
        overlay.clear();
        pressSave(page.get());
        ASSERT_TRUE(waitFor([&] { return shownAsSaved(page.get()) && !sandbox().requests("print_setting.get").empty(); })) << trail();
        // The read has ended and the save's step after it with it (the save holds the page busy
        // until what follows it is done); what it said is said by then.
        ASSERT_TRUE(waitUntilEnded(QStringLiteral("print_setting.get")));
        ASSERT_TRUE(waitFor([&] { return !page->state()->isBusy(); }));
        QCoreApplication::sendPostedEvents();
        const QString said = QStringLiteral("单据已保存，但读取打印设置失败，没有按打印设置打印或预览。\n原因：与服务器的连接在回应前断开");
        EXPECT_EQ(overlay.toasts().contains(said), c.said) << trail();
        if (!c.said) {
            EXPECT_TRUE(overlay.toasts().filter(QStringLiteral("打印设置")).isEmpty()) << trail();
        }
        sandbox().clearRequests();
    }
}

// ---- the look for a bill that may have arrived

TEST_F(OutboundSaveOutcomeTest, AnIdenticalEarlierBillOfTheDayIsNeverTakenForTheNewOne)
{
    // A first bill for the customer, saved an hour ago with the very same line.
    {
        auto first = openNewBill();
        pressSave(first.get());
        ASSERT_TRUE(waitFor([&] { return shownAsSaved(first.get()); })) << trail();
        ASSERT_EQ(first->state()->id, "2");
    }
    changeStored("2", [](json &bill) { bill["created_at"] = hoursAgo(1); });
    const json earlier = stored("2");

    // The same again: the server stores it, the answer is lost.
    auto page = openNewBill();
    ASSERT_NO_FATAL_FAILURE(saveLosingTheAnswer(page.get()));
    ASSERT_EQ(storedBills(), 3u);

    // 保存 again: the look passes over the earlier bill and the page becomes the new one.
    pressSave(page.get());
    ASSERT_TRUE(waitFor([&] { return shownAsSaved(page.get()); })) << trail();
    EXPECT_EQ(page->state()->id, "3");
    EXPECT_EQ(adds(), 0u);
    EXPECT_EQ(sets(), 0u);
    EXPECT_EQ(storedBills(), 3u);
    EXPECT_EQ(stored("2"), earlier);
    ASSERT_FALSE(dialogs.calls().empty());
    EXPECT_TRUE(dialogs.calls().back().text.contains(QStringLiteral("XS1003"))) << trail();
    EXPECT_FALSE(dialogs.calls().back().text.contains(QStringLiteral("XS1002"))) << trail();
}

// The look fences by what the client itself knows, the day's bills listed before the post: an
// identical bill the clerk made earlier is never taken for the new one, whether the server tells
// when and by whom its bills were made or not (the protocol's bills carry neither), and whatever zone
// the computer is set to (the servers write Beijing time without its offset).
TEST_F(OutboundSaveOutcomeTest, AnEarlierIdenticalBillIsNeverTakenWhateverTheServerSaysOfItsBillsAndTheComputersZone)
{
    const QByteArray zoneBefore = qgetenv("TZ");
    struct Case {
        const char *zone;
        bool sandboxKeys;
    };
    const Case cases[] = {
        {"UTC", true}, {"UTC", false}, {"Asia/Shanghai", true}, {"Asia/Shanghai", false},
        {"Asia/Tokyo", true}, {"Asia/Tokyo", false}, {"Pacific/Kiritimati", true}, {"Pacific/Kiritimati", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.zone) + (c.sandboxKeys ? ", created_at and cuser_id given" : ", only the protocol's keys"));
        qputenv("TZ", c.zone);
        tzset();
        sandbox().setSandboxBillKeys(c.sandboxKeys);
        ASSERT_NO_FATAL_FAILURE(loadBills("sale_outbound", kSaveBills));
        const std::string earlier = saveAnEarlierIdenticalBill();
        ASSERT_EQ(earlier, "2");
        const json before = stored(earlier);
        auto page = openNewBill();
        ASSERT_NO_FATAL_FAILURE(saveLosingTheAnswer(page.get()));
        ASSERT_EQ(storedBills(), 3u);
        pressSave(page.get());
        ASSERT_TRUE(waitFor([&] { return shownAsSaved(page.get()); })) << trail();
        EXPECT_EQ(page->state()->id, "3");
        EXPECT_EQ(adds(), 0u);
        EXPECT_EQ(storedBills(), 3u);
        EXPECT_EQ(stored(earlier), before);
        ASSERT_FALSE(dialogs.calls().empty());
        EXPECT_TRUE(dialogs.calls().back().text.contains(QStringLiteral("XS1003"))) << trail();
        EXPECT_FALSE(dialogs.calls().back().text.contains(QStringLiteral("XS1002"))) << trail();
    }
    if (zoneBefore.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", zoneBefore);
    tzset();
}

// Where the client cannot tell (the day's bills could not be listed before the post), every bill
// that fits is offered as one that may be an earlier bill, with its maker, nothing chosen; the
// one taken on that word is asked about again, Enter keeping the page as it was.
TEST_F(OutboundSaveOutcomeTest, WhereTheClientCannotTellTheFittingBillsAreOfferedAsMaybeEarlierOnesAndNoneIsChosen)
{
    sandbox().setSandboxBillKeys(false);
    const std::string earlier = saveAnEarlierIdenticalBill();
    auto page = openNewBill();
    // The list before the post fails; the post goes all the same, and its answer is lost.
    sandbox::Fault busy;
    busy.errcode = 500;
    busy.errmsg = "查询繁忙";
    busy.times = 1;
    sandbox().setFault(Server::Client, "sale_outbound.list", busy);
    ASSERT_NO_FATAL_FAILURE(saveLosingTheAnswer(page.get()));
    ASSERT_EQ(storedBills(), 3u);

    ScriptedSheets sheets;
    sheets.answers.push_back(Row(0)); // the first line offered
    dialogs.script(DialogAnswer::cancel()); // Enter on the question: its default is 取消
    pressSave(page.get());
    ASSERT_TRUE(waitFor([&] { return !sheets.calls.empty() && !page->state()->isBusy(); })) << trail();
    const auto &[offered, current] = sheets.calls[0];
    ASSERT_EQ(offered.size(), 3) << offered.join(QLatin1Char('|')).toStdString();
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(offered[i].startsWith(QStringLiteral("这张单据可能是之前的单据：XS100"))) << offered[i].toStdString();
        EXPECT_TRUE(offered[i].contains(QStringLiteral("制单人 林晓岚"))) << offered[i].toStdString();
    }
    EXPECT_EQ(offered[2], "都不是，另存为新单据");
    EXPECT_FALSE(current.has_value());
    ASSERT_EQ(dialogs.calls().size(), 1u) << trail();
    EXPECT_EQ(dialogs.calls()[0].kind, "confirm");
    EXPECT_TRUE(dialogs.calls()[0].text.startsWith(QStringLiteral("这张单据可能是之前的单据："))) << trail();
    // Nothing taken, nothing posted.
    EXPECT_TRUE(page->state()->editable);
    EXPECT_TRUE(page->state()->id.isEmpty());
    EXPECT_TRUE(testsupport::namesALostSave(page->state()->unsavedWorkText()));
    EXPECT_EQ(adds(), 0u);
    EXPECT_EQ(storedBills(), 3u);
}

TEST_F(OutboundSaveOutcomeTest, TheLookAsksForTheDayAsTheListDoesAndPagesPastAHundredBills)
{
    // 150 other bills of today, listed before the new one.
    const std::string today = "2026-12-17";
    ASSERT_NO_FATAL_FAILURE(storeOtherBillsOfTheDay(150, hoursAgo(2)));

    auto page = openNewBill();
    ASSERT_NO_FATAL_FAILURE(saveLosingTheAnswer(page.get()));
    ASSERT_EQ(storedBills(), 152u);
    pressSave(page.get());
    ASSERT_TRUE(waitFor([&] { return shownAsSaved(page.get()); })) << trail();
    EXPECT_EQ(adds(), 0u);
    EXPECT_EQ(storedBills(), 152u);
    EXPECT_EQ(page->state()->id, "1150");
    EXPECT_EQ(stored(page->state()->id.toStdString()).value("customer_id", json()), "1");

    // The list was asked as the kind's list asks for a day: the custom range, with the range
    // sent only with it; newest first by id (the protocol gives a bill no time it was made), as
    // the one short read before the post asked for the newest bill of the day.
    const auto lists = sandbox().requests("sale_outbound.list");
    ASSERT_GE(lists.size(), 2u); // the look pages past a hundred
    for (const auto &list : lists) {
        const json filter = list.jsonBody()["filter"];
        EXPECT_EQ(filter["date_type"], "custom");
        EXPECT_EQ(filter["begin_date"], today);
        EXPECT_EQ(filter["end_date"], today);
        EXPECT_EQ(list.jsonBody()["orderby"], json::parse(R"([{"field": "id", "order": -1}])"));
    }
}

TEST_F(OutboundSaveOutcomeTest, ABillTheServerStoresAfterTheClientStoppedWaitingIsNotPostedAgain)
{
    // The server takes its time: it holds the bill's request and stores the bill only after the
    // user stopped waiting and looked, within its receive time-out.
    HttpTimeouts t = HttpUtil::timeouts();
    t.receiveMs = 4000; // the server's receive time-out, short here
    HttpUtil::setTimeouts(t);
    sandbox::Fault late;
    late.hold = true;
    late.times = 1;
    sandbox().setFault(Server::Client, "sale_outbound.add", late);
    auto page = openNewBill();
    const testsupport::WindowMask mask(overlay, page.get());
    pressSave(page.get());
    // Stopped once the server has the bill's request, before it stores it.
    ASSERT_TRUE(waitFor([&] { return overlay.loadingCancelText() == "停止等待" && adds() == 1u; })) << trail();
    ASSERT_NO_FATAL_FAILURE(mask.clickStop());
    ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty() && !page->state()->isBusy(); })) << trail();
    EXPECT_TRUE(dialogs.calls()[0].text.startsWith(QStringLiteral("单据可能已保存：")));
    EXPECT_EQ(storedBills(), 1u); // not yet

    // 保存 at once: nothing there yet, and the screen says what it waits for instead of posting.
    dialogs.clear();
    pressSave(page.get());
    ASSERT_TRUE(waitFor([&] { return overlay.loadingText().contains(QStringLiteral("秒后再查询一次")); })) << trail();
    EXPECT_TRUE(overlay.loadingText().startsWith(QStringLiteral("上次保存的单据服务器还没有查到"))) << trail();
    // Now the server stores it; the look asks again when the receive time-out has passed.
    sandbox().release(Server::Client, "sale_outbound.add");
    ASSERT_TRUE(waitFor([&] { return shownAsSaved(page.get()); })) << trail();
    EXPECT_EQ(adds(), 1u); // the first post only
    EXPECT_EQ(storedBills(), 2u);
    EXPECT_EQ(page->state()->id, "2");
    HttpUtil::resetTimeouts();
}

// The post sent again once a lost session was renewed (which can take long: a sign-in in place)
// is the one the server may still be storing: the look waits out the receive time-out from that
// second sending, not from the first.
TEST_F(OutboundSaveOutcomeTest, ABillPostedAgainAfterARenewedSessionIsWaitedForFromThatSecondSending)
{
    AppUtil::stopSessionWatch(); // its checks would meet the faults below
    HttpTimeouts t = HttpUtil::timeouts();
    t.receiveMs = 2500; // the server's receive time-out, short here
    HttpUtil::setTimeouts(t);
    auto page = openNewBill();
    const testsupport::WindowMask mask(overlay, page.get());
    // The add meets a session the server no longer knows, and so does the check of it; the
    // renewal takes two seconds.
    sandbox::Fault lost;
    lost.errcode = 401;
    lost.errmsg = "会话已失效";
    lost.times = 1;
    sandbox().setFault(Server::Client, "sale_outbound.add", lost);
    sandbox().setFault(Server::Client, "session.check", lost);
    sandbox::Fault slowSelect;
    slowSelect.delayMs = 2000;
    slowSelect.times = 1;
    sandbox().setFault(Server::Tenant, "account.select", slowSelect);
    pressSave(page.get());
    ASSERT_TRUE(waitFor([&] { return adds() == 1u; })) << trail();
    QElapsedTimer sinceFirstSending; // started after it
    sinceFirstSending.start();
    // The server holds the add sent again, to store it when the test says; the user stops
    // waiting meanwhile.
    sandbox::Fault late;
    late.hold = true;
    late.times = 1;
    sandbox().setFault(Server::Client, "sale_outbound.add", late);
    ASSERT_TRUE(waitFor([&] { return adds() == 2u && overlay.loadingCancelText() == "停止等待"; })) << trail();
    ASSERT_NO_FATAL_FAILURE(mask.pressEsc());
    ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty() && !page->state()->isBusy(); })) << trail();
    EXPECT_TRUE(dialogs.calls()[0].text.startsWith(QStringLiteral("单据可能已保存："))) << trail();
    EXPECT_EQ(sandbox().requests("account.select").size(), 1u);

    // 保存 at once: the look waits for the bill still being stored instead of posting it again.
    dialogs.clear();
    pressSave(page.get());
    ASSERT_TRUE(waitFor([&] { return overlay.loadingText().contains(QStringLiteral("秒后再查询一次")); })) << trail();
    // The server stores it once the receive time-out counted from the first sending has passed
    // (a busy computer only makes this wait longer): a look that counted from there would have
    // posted the bill again by now, one that counts from the second sending still waits.
    const qint64 pastFirst = t.receiveMs - sinceFirstSending.elapsed();
    if (pastFirst >= 0)
        testsupport::spin(int(pastFirst) + 1);
    sandbox().release(Server::Client, "sale_outbound.add");
    ASSERT_TRUE(waitFor([&] { return shownAsSaved(page.get()); })) << trail();
    EXPECT_EQ(adds(), 2u); // the refused one and the one sent again
    EXPECT_EQ(storedBills(), 2u);
    EXPECT_EQ(page->state()->id, "2");
    HttpUtil::resetTimeouts();
}

TEST_F(OutboundSaveOutcomeTest, SeveralFittingBillsAreListedToChooseFrom)
{
    struct Case {
        const char *name;
        int choice;       // the sheet's item: a bill's index, or -1 for a new bill
        bool confirmNew;  // the answer to "另存为新单据"
        size_t addsAfter;
    };
    const Case cases[] = {
        {"one of them is chosen", 1, false, 0},
        {"none of them: a new bill, knowingly", -1, true, 1},
        {"none of them, and then no new bill either", -1, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(loadBills("sale_outbound", kSaveBills));
        auto page = openNewBill();
        ASSERT_NO_FATAL_FAILURE(saveLosingTheAnswer(page.get()));
        // Meanwhile the same user made the same bill in another window.
        json rows = sandbox().rows("sale_outbound");
        json twin = rows.back();
        twin["id"] = "9";
        twin["code"] = "XS1009";
        rows.push_back(twin);
        sandbox().setRows("sale_outbound", rows);

        ScriptedSheets sheets;
        sheets.answers.push_back(Row(c.choice));
        if (c.confirmNew)
            dialogs.script(DialogAnswer::okay());
        pressSave(page.get());
        ASSERT_TRUE(waitFor([&] { return !sheets.calls.empty() && !page->state()->isBusy(); })) << trail();
        const QStringList offered = sheets.calls[0].first;
        ASSERT_EQ(offered.size(), 3) << offered.join(QLatin1Char('|')).toStdString();
        // Both are new since the post, neither is surely this page's.
        EXPECT_TRUE(offered[0].startsWith(QStringLiteral("保存之后新增的：XS100"))) << offered[0].toStdString();
        EXPECT_TRUE(offered[1].startsWith(QStringLiteral("保存之后新增的：XS100"))) << offered[1].toStdString();
        EXPECT_EQ(offered[2], "都不是，另存为新单据");
        EXPECT_EQ(adds(), c.addsAfter);
        if (c.choice >= 0) {
            ASSERT_TRUE(waitFor([&] { return shownAsSaved(page.get()); })) << trail();
            EXPECT_TRUE(offered[c.choice].contains(rowText(page->state()->dataItem, "code")));
            EXPECT_EQ(storedBills(), 3u);
        } else if (c.confirmNew) {
            ASSERT_TRUE(waitFor([&] { return shownAsSaved(page.get()); })) << trail();
            EXPECT_EQ(dialogs.calls()[0].okText, "另存为新单据");
            EXPECT_TRUE(dialogs.calls()[0].text.contains(QStringLiteral("多出一张相同的单据")));
            EXPECT_EQ(storedBills(), 4u);
        } else {
            EXPECT_TRUE(page->state()->editable);
            EXPECT_TRUE(page->state()->id.isEmpty());
            EXPECT_TRUE(testsupport::namesALostSave(page->state()->unsavedWorkText()));
            EXPECT_EQ(storedBills(), 3u);
        }
    }
}

TEST_F(OutboundSaveOutcomeTest, ALookThatFailsSaysSoAndOffersToLookAgainOrKnowinglyANewBill)
{
    struct Case {
        const char *name;
        std::vector<DialogAnswer> answers; // 再查一次 / 不再查询, then 另存为新单据
        size_t addsAfter;
        size_t billsAfter;
    };
    const std::vector<Case> cases = {
        {"look again: the bill is found", {DialogAnswer::okay()}, 0, 2},
        {"no more looking, a new bill knowingly", {DialogAnswer::cancel(), DialogAnswer::okay()}, 1, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(loadBills("sale_outbound", kSaveBills));
        auto page = openNewBill();
        ASSERT_NO_FATAL_FAILURE(saveLosingTheAnswer(page.get()));
        sandbox::Fault busy;
        busy.errcode = 500;
        busy.errmsg = "查询繁忙";
        busy.times = 1;
        sandbox().setFault(Server::Client, "sale_outbound.list", busy);
        for (const DialogAnswer &a : c.answers)
            dialogs.script(a);
        pressSave(page.get());
        ASSERT_TRUE(waitFor([&] { return shownAsSaved(page.get()); })) << trail();
        ASSERT_GE(dialogs.calls().size(), 1u);
        EXPECT_TRUE(dialogs.calls()[0].text.startsWith(QStringLiteral("无法向服务器查询上次保存的单据是否已到达")));
        EXPECT_TRUE(dialogs.calls()[0].text.contains(QStringLiteral("查询繁忙")));
        EXPECT_EQ(dialogs.calls()[0].okText, "再查一次");
        EXPECT_EQ(adds(), c.addsAfter);
        EXPECT_EQ(storedBills(), c.billsAfter);
    }
}

TEST_F(OutboundSaveOutcomeTest, TheLookRunsBeforeTheStockCheckThatTheArrivedBillWouldFail)
{
    sandbox().setOption("sale_outbound_save_must_exist_stock", true);
    sandbox().setOption("sale_outbound_input_stock_type", "0");
    auto page = openNewBill();
    ASSERT_NO_FATAL_FAILURE(saveLosingTheAnswer(page.get()));
    // The bill that arrived took the last two pieces.
    sandbox().setConfig("goods_warehouse_stock.get", json::parse(R"([{"goods_id": "9", "color_id": "blue", "size_id": "S", "quantity": 0}])"));
    pressSave(page.get());
    ASSERT_TRUE(waitFor([&] { return shownAsSaved(page.get()) || (!page->state()->isBusy() && !overlay.toasts().isEmpty()); }))
        << trail();
    EXPECT_TRUE(shownAsSaved(page.get())) << trail();
    EXPECT_EQ(page->state()->id, "2");
    EXPECT_EQ(adds(), 0u);
    EXPECT_TRUE(sandbox().requests("goods_warehouse_stock.get").empty());

    // A new bill of the same goods is refused by the check now: it did run before.
    auto next = openNewBill();
    sandbox().clearRequests();
    pressSave(next.get());
    ASSERT_TRUE(waitFor([&] { return !next->state()->isBusy() && !sandbox().requests("goods_warehouse_stock.get").empty(); }))
        << trail();
    EXPECT_EQ(adds(), 0u);
    EXPECT_TRUE(next->state()->editable);
}

TEST_F(OutboundSaveOutcomeTest, TheLookShowsWhatItWaitsForAndEscStopsIt)
{
    auto page = openNewBill();
    ASSERT_NO_FATAL_FAILURE(saveLosingTheAnswer(page.get()));
    WidgetOverlay shown(page.get());
    Overlay::install(&shown);
    sandbox::Fault silent;
    silent.delayMs = 60000;
    silent.times = 1;
    sandbox().setFault(Server::Client, "sale_outbound.list", silent);
    pressSave(page.get());
    ASSERT_TRUE(waitFor([&] { return shown.loadingCancelButton() != nullptr; })) << trail();
    EXPECT_EQ(shown.loadingText(), "正在向服务器查询上次保存的单据…\n服务器还没有回应，仍在等待");
    EXPECT_EQ(shown.loadingCancelButton()->text(), "停止等待");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !shown.isLoadingVisible() && !dialogs.calls().empty() && !page->state()->isBusy(); }))
        << trail();
    EXPECT_TRUE(dialogs.calls()[0].text.startsWith(QStringLiteral("已停止查询上次保存的单据，这次没有保存。")));
    EXPECT_EQ(adds(), 0u);
    EXPECT_TRUE(page->state()->editable);
    EXPECT_TRUE(testsupport::namesALostSave(page->state()->unsavedWorkText()));
    Overlay::install(&overlay);
}

// The bill's lines all removed after its save lost its answer: the page cannot be made into a
// bill to send, so it is not known to be the one that arrived. Whether the clerk saves again (F9)
// or gives the bill up (取消), the bill found is offered with the question, never put in the
// page's place; Enter keeps the page as the clerk left it, and nothing more is posted.
TEST_F(OutboundSaveOutcomeTest, ABillWhoseLinesWereAllRemovedAfterALostSaveIsAskedAboutNotReplaced)
{
    struct Case {
        const char *name;
        const char *action; // the button pressed after the lines went
    };
    for (const Case c : {Case{"保存 (F9)", "save"}, Case{"取消", "cancel"}}) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(loadBills("sale_outbound", kSaveBills));
        auto page = openNewBill();
        ASSERT_TRUE(waitFor([&] { return lineRows(page.get()) == 1; })) << trail();
        ASSERT_NO_FATAL_FAILURE(saveLosingTheAnswer(page.get()));
        ASSERT_EQ(storedBills(), 2u);

        // The line goes by Delete on the keyboard's row.
        ASSERT_NO_FATAL_FAILURE(deleteTheLineByKey(page.get()));

        dialogs.clear();
        dialogs.script(DialogAnswer::cancel()); // Enter: 留在本页
        Util::debounceReset();
        if (QString::fromLatin1(c.action) == QLatin1String("save")) {
            pressSave(page.get());
        } else {
            QAbstractButton *cancel = page->actionButton(QStringLiteral("cancel"));
            ASSERT_NE(cancel, nullptr) << trail();
            QTest::mouseClick(cancel, Qt::LeftButton);
        }
        ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty() && !page->state()->isBusy(); })) << trail();
        const auto &asked = dialogs.calls()[0];
        EXPECT_TRUE(asked.text.startsWith(QStringLiteral("上次保存时服务器没有回应，但单据已经保存在服务器上：\nXS"))) << trail();
        EXPECT_TRUE(asked.text.contains(QStringLiteral("本页现在的内容无法组成要保存的数据，不能和它比较"))) << trail();
        EXPECT_EQ(asked.okText, "保存到这张单据");
        EXPECT_EQ(asked.cancelText, "留在本页");
        EXPECT_TRUE(asked.cancelIsDefault);
        // Kept as the clerk left it: a new bill being edited, with no line; the one found is
        // still on the server, once, and nothing was posted.
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(page->state()->editable) << trail();
        EXPECT_TRUE(page->state()->id.isEmpty()) << trail();
        EXPECT_EQ(lineRows(page.get()), 0) << trail();
        EXPECT_TRUE(nav.calls().empty() || nav.calls().back().kind != QLatin1String("pop")) << "the page went";
        EXPECT_EQ(adds(), 0u);
        EXPECT_EQ(sets(), 0u);
        EXPECT_EQ(storedBills(), 2u);
        nav.clear();
    }
}

// ---- the checks before a save

TEST_F(OutboundSaveOutcomeTest, TheChecksBeforeASaveRunUnderTheSavesWaitWithItsWayOut)
{
    auto page = openNewBill();
    WidgetOverlay shown(page.get());
    const RecordingOverlay::ShowingOn showing(overlay, shown);
    // The options the checks read: the server does not answer.
    sandbox::Fault silent;
    silent.delayMs = 60000;
    silent.times = 1;
    sandbox().setFault(Server::Client, "option_setting.get", silent);
    pressSave(page.get());
    ASSERT_TRUE(waitFor([&] { return shown.loadingCancelButton() != nullptr; })) << trail();
    EXPECT_EQ(shown.loadingText(), "正在检查单据…\n服务器还没有回应，仍在等待");
    // The checks' text came first, alone (as recorded: a look at the screen may come too late).
    EXPECT_TRUE(overlay.showedInOrder({{QStringLiteral("正在检查单据…"), QString()},
                                       {QStringLiteral("正在检查单据…\n服务器还没有回应，仍在等待"), QStringLiteral("停止等待")}}))
        << overlay.loadingsText().toStdString();
    QTest::mouseClick(shown.loadingCancelButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !shown.isLoadingVisible() && !dialogs.calls().empty() && !page->state()->isBusy(); }))
        << trail();
    EXPECT_EQ(dialogs.calls()[0].text, "单据未保存：已停止等待保存前的检查。");
    EXPECT_EQ(adds(), 0u);
    EXPECT_FALSE(testsupport::namesALostSave(page->state()->unsavedWorkText()));
    sandbox().clearFaults();
}

TEST_F(OutboundSaveOutcomeTest, TheLookReadsTheFittingBillsSideBySide)
{
    auto page = openNewBill();
    ASSERT_NO_FATAL_FAILURE(saveLosingTheAnswer(page.get()));
    // Two more of the same bill, by the same user, since.
    json rows = sandbox().rows("sale_outbound");
    for (const char *id : {"8", "9"}) {
        json twin = rows.back();
        twin["id"] = id;
        twin["code"] = std::string("XS100") + id;
        rows.push_back(twin);
    }
    sandbox().setRows("sale_outbound", rows);
    // The server holds each read until the test lets it go.
    sandbox::Fault held;
    held.hold = true;
    held.times = 3;
    sandbox().setFault(Server::Client, "sale_outbound.get", held);
    ScriptedSheets sheets;
    sheets.answers.push_back(Row(0));
    pressSave(page.get());
    // All three reads are asked while none is answered: a look that read them one by one would
    // wait for the first.
    EXPECT_TRUE(waitFor([&] { return sandbox().requests("sale_outbound.get").size() == 3u; })) << trail();
    for (int i = 0; i < 3; ++i)
        sandbox().release(Server::Client, "sale_outbound.get");
    ASSERT_TRUE(waitFor([&] { return shownAsSaved(page.get()); })) << trail();
    ASSERT_EQ(sheets.calls.size(), 1u);
    EXPECT_EQ(sheets.calls[0].first.size(), 4);
    EXPECT_EQ(adds(), 0u);
}

// 停止等待 while an early check waits for the server: the later checks' questions (the stock the
// late answer would find short) are never asked for the save that was stopped, and nothing is
// posted.
TEST_F(OutboundSaveOutcomeTest, AStoppedWaitAsksNoneOfTheLaterChecksQuestions)
{
    sandbox().setOption("sale_outbound_input_stock_type", "0");
    sandbox().setConfig("goods_warehouse_stock.get", json::parse(R"([{"goods_id": "9", "color_id": "blue", "size_id": "S", "quantity": 0}])"));
    auto page = openNewBill();
    const testsupport::WindowMask mask(overlay, page.get());
    // The opening's last option read, left running, has come back: the held read below is the
    // checks' first.
    ASSERT_TRUE(waitForOptionAnswered("sale_outbound_price_integer"));
    // The first option the checks read answers late: once the wait was stopped.
    sandbox::Fault late;
    late.hold = true;
    late.times = 1;
    sandbox().setFault(Server::Client, "option_setting.get", late);
    sandbox().clearRequests();
    dialogs.clear();
    pressSave(page.get());
    ASSERT_TRUE(waitFor([&] { return overlay.loadingCancelText() == "停止等待"; })) << trail();
    ASSERT_NO_FATAL_FAILURE(mask.clickStop());
    ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty() && !page->state()->isBusy(); })) << trail();
    EXPECT_EQ(dialogs.calls()[0].text, "单据未保存：已停止等待保存前的检查。");
    const size_t mark = callsEnded();
    sandbox().release(Server::Client, "option_setting.get");
    // The late answer has come back to the stopped check, and whatever it did on it is done.
    ASSERT_TRUE(waitUntilAnswered(QStringLiteral("option_setting.get"), mark)) << trail();
    ASSERT_TRUE(waitUntilNoRequestRuns());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(dialogTextList(), QStringList{QStringLiteral("单据未保存：已停止等待保存前的检查。")}) << trail();
    EXPECT_TRUE(sandbox().requests("goods_warehouse_stock.get").empty()) << trail();
    EXPECT_EQ(adds(), 0u);
    EXPECT_EQ(storedBills(), 1u);
    EXPECT_TRUE(page->state()->editable);
}

// The page goes (closed, or replaced as a logout replaces every page) while its save waits on
// the stock check: the check's request is cut, and the save, woken after the page was destroyed,
// touches nothing of it (under the sanitizers a touch of the freed page stops the program).
// Nothing is posted, and the server's late answer finds nobody.
TEST_F(OutboundSaveOutcomeTest, APageThatGoesDuringItsSavesStockCheckIsNotTouchedAfterwards)
{
    sandbox().setOption("sale_outbound_input_stock_type", "0");
    auto page = openNewBill();
    ASSERT_TRUE(waitForOptionAnswered("sale_outbound_price_integer"));
    sandbox::Fault held;
    held.hold = true;
    held.times = 1;
    sandbox().setFault(Server::Client, "goods_warehouse_stock.get", held);
    sandbox().clearRequests();
    dialogs.clear();
    pressSave(page.get());
    ASSERT_TRUE(waitFor([&] { return !sandbox().requests("goods_warehouse_stock.get").empty(); })) << trail();
    page.reset();
    ASSERT_TRUE(waitUntilEnded(QStringLiteral("goods_warehouse_stock.get")));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    sandbox().release(Server::Client, "goods_warehouse_stock.get");
    ASSERT_TRUE(waitUntilNoRequestRuns());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(adds(), 0u) << trail();
    EXPECT_EQ(storedBills(), 1u);
    EXPECT_TRUE(dialogs.calls().empty()) << trail();
}

// The credit and stock checks of a save run under the save's wait: a silent server shows the
// save's own text and its way out (not a mask of the check's own), and a read that fails says
// that the bill was not saved, as the save says it.
TEST_F(OutboundSaveOutcomeTest, TheCreditAndStockChecksRunUnderTheSavesWaitAndFailAsTheSaveSaysIt)
{
    struct Case {
        const char *name;
        const char *method; // the check's read that the server is silent on
        bool stop;          // 停止等待 while it is read; else the read times out
        const char *said;   // the dialog's text begins so
    };
    const Case cases[] = {
        {"stopped while the credit is read", "customer.credit", true, "单据未保存：已停止等待保存前的检查。"},
        {"the credit read times out", "customer.credit", false, "单据未保存：无法连接到服务器。\n原因："},
        {"stopped while the stock is read", "goods_warehouse_stock.get", true, "单据未保存：已停止等待保存前的检查。"},
        {"the stock read times out", "goods_warehouse_stock.get", false, "单据未保存：无法连接到服务器。\n原因："},
    };
    sandbox().setOption("sale_outbound_save_check_credit", "true");
    sandbox().setOption("sale_outbound_input_stock_type", "0");
    sandbox().setConfig("customer.credit", json::parse(R"({"credit_total": 1000, "balance": 900, "amount": 100})"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto page = openNewBill();
        const testsupport::WindowMask mask(overlay, page.get());
        ASSERT_TRUE(waitForOptionAnswered("sale_outbound_price_integer"));
        // The server holds the read: until the wait is stopped, or past the client's time-out.
        sandbox::Fault silent;
        silent.hold = true;
        silent.times = 1;
        sandbox().setFault(Server::Client, c.method, silent);
        if (!c.stop) {
            HttpTimeouts t = HttpUtil::timeouts();
            t.receiveMs = 800;
            HttpUtil::setTimeouts(t);
        }
        sandbox().clearRequests();
        dialogs.clear();
        overlay.clear();
        pressSave(page.get());
        ASSERT_TRUE(waitFor([&] { return !sandbox().requests(c.method).empty(); })) << trail();
        EXPECT_TRUE(overlay.loadingText().startsWith(QStringLiteral("正在检查单据…"))) << trail();
        if (c.stop) {
            ASSERT_TRUE(waitFor([&] { return overlay.loadingCancelText() == "停止等待"; })) << trail();
            EXPECT_EQ(overlay.loadingText(), "正在检查单据…\n服务器还没有回应，仍在等待");
            ASSERT_NO_FATAL_FAILURE(mask.pressEsc());
        }
        ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty() && !page->state()->isBusy(); })) << trail();
        sandbox().release(Server::Client, c.method);
        EXPECT_EQ(dialogs.calls()[0].kind, "text");
        EXPECT_TRUE(dialogs.calls()[0].text.startsWith(QString::fromUtf8(c.said))) << dialogs.calls()[0].text.toStdString();
        // Said in that dialog, not in a toast that goes.
        EXPECT_FALSE(overlay.toasts().join(QLatin1Char('|')).contains(QStringLiteral("timeout"), Qt::CaseInsensitive)) << trail();
        EXPECT_FALSE(overlay.isLoadingVisible());
        // The check's read has ended (cut by the stop, or timed out), and what its end woke is run.
        ASSERT_TRUE(waitUntilEnded(QString::fromUtf8(c.method)));
        ASSERT_TRUE(waitUntilNoRequestRuns());
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(dialogs.calls().size(), 1u) << trail();
        EXPECT_EQ(adds(), 0u);
        EXPECT_EQ(storedBills(), 1u);
        EXPECT_TRUE(page->state()->editable);
        HttpUtil::resetTimeouts();
    }
}

// One login on two tills: a bill of the same content that another till stored after this page's
// post is new since the fence as this page's own would be. The page takes a found bill without a
// question only while no other bill of its maker is new since then; otherwise the user is asked,
// and the other till's bill is never taken on a guess.
TEST_F(OutboundSaveOutcomeTest, AnotherTillsIdenticalBillIsNotTakenWithoutAQuestion)
{
    struct Case {
        const char *name;
        bool arrived;        // the lost post was stored
        bool twin;           // the other till stored an identical bill meanwhile
        bool otherSale;      // and a bill of another customer
        bool asked;          // the user is asked (else the page takes the bill at once)
        size_t offered;      // the bills on the sheet
    };
    const Case cases[] = {
        {"only the lost bill is new: taken at once", true, false, false, false, 0},
        {"not arrived; the other till's identical bill and another of its bills: asked", false, true, true, true, 1},
        {"arrived; the other till made another bill meanwhile: asked", true, false, true, true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(loadBills("sale_outbound", kSaveBills));
        auto page = openNewBill();
        sandbox::Fault lost;
        lost.afterHandling = c.arrived;
        lost.dropConnection = true;
        lost.times = 1;
        sandbox().setFault(Server::Client, "sale_outbound.add", lost);
        dialogs.clear();
        pressSave(page.get());
        ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty() && !page->state()->isBusy(); })) << trail();
        ASSERT_TRUE(testsupport::namesALostSave(page->state()->unsavedWorkText()));
        // The other till, signed in as the same user, saves its bills as this one does.
        if (c.twin) {
            auto twin = openNewBill();
            pressSave(twin.get());
            ASSERT_TRUE(waitFor([&] { return shownAsSaved(twin.get()); })) << trail();
        }
        if (c.otherSale) {
            auto other = open(nullptr, Row::parse(R"({"customer_id": "2", "customer_name": "宁波港城服饰"})"));
            ASSERT_TRUE(waitFor([&] { return ready(other.get(), true); }));
            other->state()->goods.setSelectedDatasMapData(blueLine());
            other->state()->dataChanged = true;
            other->rebuildNow();
            pressSave(other.get());
            ASSERT_TRUE(waitFor([&] { return shownAsSaved(other.get()); })) << trail();
        }
        const size_t before = storedBills();
        sandbox().clearRequests();
        dialogs.clear();
        overlay.clear();
        // Back on this till's window.
        QApplication::setActiveWindow(page.get());

        ScriptedSheets sheets;
        // On the sheet: "都不是" where the lost bill did not arrive, else the bill offered.
        sheets.answers.push_back(Row(c.arrived ? 0 : -1));
        if (!c.arrived)
            dialogs.script(DialogAnswer::okay()); // 另存为新单据, knowingly
        pressSave(page.get());
        ASSERT_TRUE(waitFor([&] { return shownAsSaved(page.get()); })) << trail();
        EXPECT_EQ(!sheets.calls.empty(), c.asked) << trail();
        if (c.asked) {
            const QStringList offered = sheets.calls[0].first;
            ASSERT_EQ(size_t(offered.size()), c.offered + 1) << offered.join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(offered[0].startsWith(QStringLiteral("保存之后新增的："))) << offered[0].toStdString();
            EXPECT_TRUE(overlay.toasts().join(QLatin1Char('|')).contains(QStringLiteral("可能是同一账号在别处开的"))) << trail();
        }
        // One bill of this page on the server: the lost one, or the one posted knowingly.
        EXPECT_EQ(adds(), c.arrived ? 0u : 1u);
        EXPECT_EQ(storedBills(), before + (c.arrived ? 0u : 1u));
        EXPECT_EQ(stored(page->state()->id.toStdString()).value("customer_id", json()), "1");
    }
}

// The bill was audited elsewhere (出货报表's row, a colleague's page) while this page still edited
// it: its 保存 posts an edit of a bill the server no longer takes edits of. The server's words say
// so, the page keeps what was typed and says how to see the bill as the server holds it, and the
// server's bill stays audited and as it was; 取消, as the words say, then shows it so.
TEST_F(OutboundSaveOutcomeTest, ASaveOfABillAuditedElsewhereMeanwhileIsRefusedAndThePageKeepsWhatWasTyped)
{
    auto page = open("1");
    ASSERT_TRUE(waitFor([&] { return shownAsSaved(page.get()); })) << trail();
    Util::debounceReset();
    ASSERT_NO_FATAL_FAILURE(clickEdit(page.get()));
    // The header drawn for editing: its remark field takes keys.
    ASSERT_TRUE(waitFor([&] { return ready(page.get(), true) && page->remarkInput() && !page->remarkInput()->isReadOnly(); })) << trail();
    page->remarkInput()->setFocus();
    uitest::typeText(page->remarkInput(), QStringLiteral("加急"));
    ASSERT_EQ(rowText(page->state()->dataItem, "remark"), QStringLiteral("加急"));
    // Another hand audits it through the report's row.
    runTask(HttpUtil::apiClientPost(QStringLiteral("rpt_sale_outbound.state"), {.data = Row::parse(R"({"id": "1", "state": 1})")}));
    const json audited = stored("1");
    ASSERT_EQ(audited.value("state", json()), 1);
    dialogs.clear();
    overlay.clear();
    sandbox().clearRequests();
    pressSave(page.get());
    ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty() && !page->state()->isBusy(); })) << trail();
    EXPECT_EQ(dialogTextList(), QStringList{QStringLiteral("单据[XS0001]已审核，不能修改\n本页的修改没有保存，仍在本页上。"
                                                           "按“取消”显示服务器上现在的这张单据，本页的修改不再保留。")})
        << trail();
    EXPECT_EQ(sets(), 1u);
    ASSERT_FALSE(sandbox().requests("sale_outbound.set").empty());
    EXPECT_EQ(sandbox().requests("sale_outbound.set")[0].jsonBody()["data"]["remark"], "加急");
    EXPECT_EQ(stored("1"), audited);
    // What was typed is still on the page, in editing.
    EXPECT_TRUE(page->state()->editable);
    ASSERT_NE(page->remarkInput(), nullptr);
    EXPECT_EQ(page->remarkInput()->text(), QStringLiteral("加急"));
    ASSERT_NE(page->actionButton(QStringLiteral("cancel")), nullptr);
    QTest::mouseClick(page->actionButton(QStringLiteral("cancel")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return shownAsSaved(page.get()) && rowInt(page->state()->dataItem, "state") == 1; })) << trail();
    EXPECT_EQ(rowText(page->state()->dataItem, "remark"), QString());
    EXPECT_SOON_EQ(page->actionButton(QStringLiteral("edit")), nullptr);
    EXPECT_EQ(sets(), 1u);
}

// Two bills saved with a delete between them are numbered apart, as the server numbers them past
// every number it gave: the second is never given the first one's number (the demo once gave both
// XS1005 after a delete).
TEST_F(OutboundSaveOutcomeTest, TwoNewBillsSavedWithADeleteBetweenThemAreNumberedApart)
{
    // The number as the saved bill's header shows it.
    const auto shownNumber = [](SaleOutboundDetailPage *p) {
        auto *b = qobject_cast<QAbstractButton *>(p->headerControl(QStringLiteral("code")));
        return b && b->isVisible() ? b->text() : QStringLiteral("<hidden>");
    };
    auto first = openNewBill();
    pressSave(first.get());
    ASSERT_TRUE(waitFor([&] { return shownAsSaved(first.get()); })) << trail();
    EXPECT_SOON_EQ(shownNumber(first.get()), QStringLiteral("XS1002"));
    first.reset();
    // The draft XS0001 deleted on its page.
    auto old = open("1");
    ASSERT_TRUE(waitFor([&] { return shownAsSaved(old.get()) && old->actionButton(QStringLiteral("delete")); })) << trail();
    dialogs.clear();
    dialogs.script(DialogAnswer::okay()); // 确定 on the question
    nav.clear();
    Util::debounceReset();
    QTest::mouseClick(old->actionButton(QStringLiteral("delete")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return stored("1").is_null() && !nav.calls().empty(); })) << trail();
    old.reset();
    auto second = openNewBill();
    pressSave(second.get());
    ASSERT_TRUE(waitFor([&] { return shownAsSaved(second.get()); })) << trail();
    EXPECT_SOON_EQ(shownNumber(second.get()), QStringLiteral("XS1003"));
    QStringList codes;
    for (const json &bill : sandbox().rows("sale_outbound"))
        codes << QString::fromStdString(bill.value("code", std::string()));
    EXPECT_EQ(codes, (QStringList{QStringLiteral("XS1002"), QStringLiteral("XS1003")}));
}

// 删除 and 审核 on the editor whose answer was lost: the wait says what it does, the bill is read
// back, and the page shows what the server holds: closed after a delete that was done, the bill as
// it stands where it was not, and nothing of the bill where even the read failed.
TEST_F(OutboundSaveOutcomeTest, ADeleteOrAuditWhoseAnswerWasLostReadsTheBillBack)
{
    struct Case {
        const char *name;
        const char *action;
        const char *method;
        bool done;          // the server did it before the answer was lost
        bool readFails;
        const char *said;   // the dialog after the question begins so
        bool closed;
        int stateShown;     // the bill on the page afterwards (-1: none shown)
    };
    const Case cases[] = {
        // The server refuses the read of a bill it no longer holds, saying that it is not there:
        // the bill is gone.
        {"删除, done", "delete", "sale_outbound.del", true, false, "删除时服务器没有回应。这张单据（XS0001）已经不在服务器上，删除已完成。", true, -1},
        {"删除, not done", "delete", "sale_outbound.del", false, false, "删除时服务器没有回应。服务器上这张单据（XS0001）现在还在，没有删除", false, 0},
        {"删除, the read lost too", "delete", "sale_outbound.del", true, true, "单据（XS0001）可能已删除：删除请求已发给服务器", false, -1},
        {"审核, done", "audit", "sale_outbound.state", true, false, "审核时服务器没有回应。服务器上这张单据（XS0001）已审核。", false, 1},
        {"审核, not done", "audit", "sale_outbound.state", false, false, "审核时服务器没有回应。服务器上这张单据（XS0001）没有审核", false, 0},
    };
    // A write whose connection dropped may still reach the server until its receive time-out:
    // short here.
    HttpTimeouts t = HttpUtil::timeouts();
    t.receiveMs = 1500;
    HttpUtil::setTimeouts(t);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(loadBills("sale_outbound", kSaveBills));
        sandbox().clearFaults();
        auto page = open("1");
        ASSERT_TRUE(waitFor([&] { return shownAsSaved(page.get()) && page->actionButton(QString::fromUtf8(c.action)); })) << trail();
        sandbox::Fault lost;
        lost.afterHandling = c.done;
        lost.dropConnection = true;
        lost.times = 1;
        sandbox().setFault(Server::Client, c.method, lost);
        if (c.readFails)
            sandbox().setFault(Server::Client, "sale_outbound.get", lost);
        nav.clear();
        dialogs.clear();
        dialogs.script(DialogAnswer::okay()); // 确定 on the question
        overlay.clear();
        sandbox().clearRequests();
        Util::debounceReset();
        QTest::mouseClick(page->actionButton(QString::fromUtf8(c.action)), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return dialogs.calls().size() >= 2u && !page->state()->isBusy() && !page->state()->loading; })) << trail();
        EXPECT_TRUE(dialogs.calls()[1].text.startsWith(QString::fromUtf8(c.said))) << trail();
        // The wait said what it waited for, with the way out, not a bare mask.
        EXPECT_TRUE(overlay.loadingsText().contains(QString::fromUtf8(c.action) == QLatin1String("delete") ? QStringLiteral("正在删除单据…")
                                                                                                          : QStringLiteral("正在审核单据…")))
            << overlay.loadingsText().toStdString();
        EXPECT_EQ(sandbox().requests(c.method).size(), 1u);
        const bool popped = !nav.calls().empty() && nav.calls().back().kind == QLatin1String("pop");
        EXPECT_EQ(popped, c.closed);
        EXPECT_EQ(page->state()->billMissing(), c.stateShown < 0 && !c.closed);
        if (c.stateShown >= 0) {
            EXPECT_EQ(rowInt(page->state()->dataItem, "state"), c.stateShown);
            EXPECT_EQ(rowInt(stored("1"), "state"), c.stateShown);
        }
        if (c.readFails) {
            // Nothing of the bill is offered until it loads again (the view draws it so on its
            // next paint).
            EXPECT_TRUE(waitFor([&] { return page->actionButton(QStringLiteral("delete")) == nullptr; })) << trail();
            EXPECT_FALSE(page->state()->failureInPlace().isEmpty());
        }
    }
}

// 审核 reads the customer's credit first, then the stock of the lines: each wait says what it waits
// for ("审核前，正在判断信用额…", "审核前，正在获取库存…") and, after the same silence as a save's, offers 停止等待.
// Stopped, nothing is audited and the clerk is told why; left to wait, the answer that comes lets
// the audit go on.
TEST_F(OutboundSaveOutcomeTest, TheAuditsChecksSayWhatTheyWaitForAndMayBeStopped)
{
    struct Case {
        const char *name;
        const char *method; // the check the server is silent on
        const char *waiting;
        bool stop;          // else the answer comes late
    };
    const Case cases[] = {
        {"the credit, stopped", "customer.credit", "审核前，正在判断信用额…", true},
        {"the credit, the answer comes late", "customer.credit", "审核前，正在判断信用额…", false},
        {"the stock, stopped", "goods_warehouse_stock.get", "审核前，正在获取库存…", true},
        {"the stock, the answer comes late", "goods_warehouse_stock.get", "审核前，正在获取库存…", false},
    };
    sandbox().setOption("sale_outbound_audit_check_credit", "true");
    sandbox().setOption("sale_outbound_input_stock_type", "stock");
    sandbox().setConfig("customer.credit", json::parse(R"({"credit_total": 1000, "balance": 900, "amount": 100})"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(loadBills("sale_outbound", kSaveBills));
        auto page = open("1");
        const testsupport::WindowMask mask(overlay, page.get());
        ASSERT_TRUE(waitFor([&] { return shownAsSaved(page.get()) && page->actionButton(QStringLiteral("audit")); })) << trail();
        ASSERT_TRUE(waitUntilNoRequestRuns());
        sandbox::Fault silent;
        silent.hold = true;
        silent.times = 1;
        sandbox().setFault(Server::Client, c.method, silent);
        dialogs.clear();
        dialogs.script(DialogAnswer::okay()); // 确定 on "确定要审核[XS0001]吗？"
        overlay.clear();
        sandbox().clearRequests();
        Util::debounceReset();
        QTest::mouseClick(page->actionButton(QStringLiteral("audit")), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !sandbox().requests(c.method).empty(); })) << trail();
        // The check's own words (a busy computer may have made its request late enough that the
        // silent line already stands under them).
        EXPECT_TRUE(overlay.loadingText().startsWith(QString::fromUtf8(c.waiting))) << trail();
        ASSERT_TRUE(waitFor([&] { return overlay.loadingCancelText() == QStringLiteral("停止等待"); })) << trail();
        EXPECT_EQ(overlay.loadingText(), QString::fromUtf8(c.waiting) + QStringLiteral("\n服务器还没有回应，仍在等待"));
        if (c.stop) {
            ASSERT_NO_FATAL_FAILURE(mask.clickStop());
        } else {
            sandbox().release(Server::Client, c.method);
        }
        if (c.stop) {
            ASSERT_TRUE(waitFor([&] { return !page->state()->isBusy() && dialogs.calls().size() >= 2u; })) << trail();
            EXPECT_EQ(dialogs.calls()[1].text, QStringLiteral("单据没有审核：已停止等待审核前的检查。"));
            sandbox().release(Server::Client, c.method);
            ASSERT_TRUE(waitUntilEnded(QString::fromUtf8(c.method)));
            EXPECT_TRUE(sandbox().requests("sale_outbound.state").empty());
            EXPECT_EQ(rowInt(stored("1"), "state"), 0);
            EXPECT_FALSE(overlay.isLoadingVisible());
        } else {
            ASSERT_TRUE(waitFor([&] { return rowInt(page->state()->dataItem, "state") == 1; })) << trail();
            EXPECT_EQ(sandbox().requests("sale_outbound.state").size(), 1u);
            EXPECT_EQ(rowInt(stored("1"), "state"), 1);
        }
    }
}

// 放弃本页的内容 after a lost save, on a bill a colleague audited meanwhile: the page shows the bill as
// the server holds it when the user chose, read again (the colleague's remark of while the
// question was open included), not the copy the look read nor what was typed since.
TEST_F(OutboundSaveOutcomeTest, ShowingTheBillALostSaveMadeShowsItAsTheServerHoldsItReadAgain)
{
    auto page = openNewBill();
    ASSERT_NO_FATAL_FAILURE(saveLosingTheAnswer(page.get()));
    ASSERT_EQ(storedBills(), 2u);
    const std::string arrived = sandbox().rows("sale_outbound").back().value("id", "");
    changeStored(arrived, [](json &bill) { bill["state"] = 1; });
    // The clerk types a remark and saves again.
    ASSERT_TRUE(waitFor([&] { return page->remarkInput() != nullptr; }));
    page->remarkInput()->setFocus();
    uitest::typeText(page->remarkInput(), QStringLiteral("加急"));
    QString typedWhileAsked;
    dialogs.onOpen = [&](const RecordingDialogs::Call &call) {
        if (call.okText != QStringLiteral("显示这张单据"))
            return;
        typedWhileAsked = page->remarkInput() ? page->remarkInput()->text() : QString();
        changeStored(arrived, [](json &bill) { bill["remark"] = "仓库已核对"; });
    };
    dialogs.script(DialogAnswer::pressExtra());
    pressSave(page.get());
    ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty() && shownAsSaved(page.get()); })) << trail();
    dialogs.onOpen = nullptr;
    const auto &asked = dialogs.calls()[0];
    EXPECT_EQ(asked.okText, "显示这张单据") << trail();
    EXPECT_EQ(asked.extraText, "放弃本页的内容") << trail();
    EXPECT_TRUE(asked.text.contains(QStringLiteral("这张单据已审核，不能再修改"))) << trail();
    EXPECT_EQ(typedWhileAsked, "加急");
    EXPECT_EQ(page->state()->id.toStdString(), arrived);
    EXPECT_EQ(rowText(page->state()->dataItem, "remark"), "仓库已核对");
    EXPECT_EQ(rowInt(page->state()->dataItem, "state"), 1);
    EXPECT_EQ(lineRows(page.get()), 1);
    EXPECT_EQ(adds(), 0u);
    EXPECT_EQ(sets(), 0u);
    EXPECT_EQ(storedBills(), 2u);
    page->rebuildNow();
    if (page->remarkInput()) {
        EXPECT_EQ(page->remarkInput()->text(), "仓库已核对");
    }
}

// 另存为新单据 beside the bill kept with 留在本页, and then a check refuses (the lines all removed, the
// checks' wait stopped): nothing went out, so the page still names the kept bill, and its next
// 保存 asks again before a second bill.
TEST_F(OutboundSaveOutcomeTest, ASecondBillACheckRefusedLeavesThePageNamingTheKeptOneAndTheNextSaveAsksAgain)
{
    enum class Refusal { NoLines, StoppedCheck };
    struct Case {
        const char *name;
        Refusal refusal;
    };
    const Case cases[] = {{"the lines all removed", Refusal::NoLines}, {"the checks' wait stopped", Refusal::StoppedCheck}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(loadBills("sale_outbound", kSaveBills));
        sandbox().clearFaults();
        auto page = openNewBill();
        const testsupport::WindowMask mask(overlay, page.get());
        ASSERT_NO_FATAL_FAILURE(saveLosingTheAnswer(page.get()));
        ASSERT_EQ(storedBills(), 2u);
        // Changed since (three pieces), and kept beside the one found (Enter: 留在本页).
        Row three = blueLine();
        three["9"]["detail"][0]["quantity"] = 3;
        page->state()->goods.setSelectedDatasMapData(three);
        page->state()->dataChanged = true;
        page->rebuildNow();
        dialogs.script(DialogAnswer::cancel());
        pressSave(page.get());
        ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty() && !page->state()->isBusy(); })) << trail();
        ASSERT_EQ(dialogs.calls()[0].okText, "保存到这张单据") << trail();
        const QString kept = page->state()->keptBesideText();
        ASSERT_TRUE(kept.startsWith(QStringLiteral("服务器上已有 XS"))) << kept.toStdString();

        if (c.refusal == Refusal::NoLines) {
            ASSERT_NO_FATAL_FAILURE(deleteTheLineByKey(page.get()));
        } else {
            sandbox::Fault silent;
            silent.delayMs = 60000;
            silent.times = 1;
            sandbox().setFault(Server::Client, "option_setting.get", silent);
        }
        dialogs.clear();
        overlay.clear();
        dialogs.script(DialogAnswer::pressExtra()); // 另存为新单据
        pressSave(page.get());
        if (c.refusal == Refusal::StoppedCheck) {
            ASSERT_TRUE(waitFor([&] { return overlay.loadingCancelText() == "停止等待"; })) << trail();
            ASSERT_NO_FATAL_FAILURE(mask.clickStop());
        }
        ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty() && !page->state()->isBusy()
                                         && (c.refusal == Refusal::NoLines || dialogs.calls().size() >= 2u); })) << trail();
        EXPECT_TRUE(dialogs.calls()[0].text.endsWith(QStringLiteral("选“另存为新单据”，本页的内容另存为一张新单据，服务器上会有两张单据。"))) << trail();
        EXPECT_EQ(dialogs.calls()[0].extraText, "另存为新单据");
        if (c.refusal == Refusal::StoppedCheck) {
            EXPECT_EQ(dialogs.calls()[1].text, "单据未保存：已停止等待保存前的检查。") << trail();
        } else {
            EXPECT_FALSE(overlay.toasts().isEmpty()) << trail();
        }
        EXPECT_EQ(adds(), 0u);
        EXPECT_EQ(storedBills(), 2u);
        EXPECT_EQ(page->state()->keptBesideText(), kept);
        EXPECT_TRUE(page->state()->id.isEmpty());

        // The next 保存 asks again; Enter posts nothing.
        if (c.refusal == Refusal::NoLines) {
            page->state()->goods.setSelectedDatasMapData(three);
            page->rebuildNow();
        }
        sandbox().clearFaults();
        dialogs.clear();
        dialogs.script(DialogAnswer::cancel());
        pressSave(page.get());
        ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty() && !page->state()->isBusy(); })) << trail();
        EXPECT_TRUE(dialogs.calls()[0].text.endsWith(QStringLiteral("选“另存为新单据”，本页的内容另存为一张新单据，服务器上会有两张单据。"))) << trail();
        EXPECT_EQ(adds(), 0u);
        EXPECT_EQ(storedBills(), 2u);
        EXPECT_EQ(page->state()->keptBesideText(), kept);
    }
}

// Before a new bill's post the page reads what the server holds in one short request, whatever
// the day holds: the first short page of the day's bills, newest first; the server's result set of
// it is released.
TEST_F(OutboundSaveOutcomeTest, TheReadBeforeThePostIsOneShortRequestWhateverTheDayHolds)
{
    for (const int others : {10, 400}) {
        SCOPED_TRACE(others);
        ASSERT_NO_FATAL_FAILURE(storeOtherBillsOfTheDay(others));
        auto page = openNewBill();
        sandbox().clearRequests();
        pressSave(page.get());
        ASSERT_TRUE(waitFor([&] { return shownAsSaved(page.get()); })) << trail();
        std::vector<std::string> beforeThePost;
        for (const auto &r : sandbox().requests()) {
            if (r.method == "sale_outbound.add")
                break;
            if (r.method == "sale_outbound.list")
                beforeThePost.push_back(r.jsonBody().dump());
        }
        ASSERT_EQ(beforeThePost.size(), 1u) << trail();
        const json list = json::parse(beforeThePost[0]);
        EXPECT_EQ(list.value("limit", 0), 20) << "one short page";
        EXPECT_EQ(list["offset"], 0);
        EXPECT_EQ(list["orderby"], json::parse(R"([{"field": "id", "order": -1}])"));
        EXPECT_EQ(list["filter"]["date_type"], "custom");
        EXPECT_TRUE(waitFor([&] { return sandbox().openResultTags("sale_outbound").empty(); }, 5000))
            << sandbox().openResultTags("sale_outbound").size() << " result sets left open";
    }
}

// A draft whose answer was lost, then a change and 保存, by a user who may add bills of the kind
// but not change a saved one: on a goods bill a saved draft is changed through 编辑, which needs
// that right, so the question says so and offers only to show the bill or to keep both.
TEST_F(OutboundSaveOutcomeTest, ALostDraftOfAUserWhoMayNotChangeSavedBillsIsNotOfferedForHerEdit)
{
    sandbox().setPerm("app_sale_outbound_detail", json::parse(R"({"add": true})"));
    auto page = openNewBill();
    ASSERT_NO_FATAL_FAILURE(saveLosingTheAnswer(page.get()));
    ASSERT_TRUE(waitFor([&] { return page->remarkInput(); }));
    page->remarkInput()->setFocus();
    QTest::keyClicks(page->remarkInput(), QStringLiteral("rush"));
    dialogs.script(DialogAnswer::cancel()); // Enter: 留在本页
    pressSave(page.get());
    ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty() && !page->state()->isBusy(); })) << trail();
    const auto &asked = dialogs.calls()[0];
    EXPECT_TRUE(asked.text.contains(QStringLiteral("没有修改这张单据的权限，本页的内容不能保存到它上面"))) << trail();
    EXPECT_EQ(asked.okText, "显示这张单据");
    EXPECT_EQ(adds(), 0u);
    EXPECT_EQ(sets(), 0u);
}

// One credit check, one answer: a new bill for a customer over her credit (credit 0, nothing paid)
// asks the save's questions in the order of the kind's checks, the payment's and then the
// credit's, before anything is posted, whichever way the save was started: the 保存 button, F9,
// the save road's 保存到这张单据 after a lost answer (from a save and from a leave), and
// 另存为新单据 after 留在本页.
TEST_F(OutboundSaveOutcomeTest, TheCreditCheckAsksOnEveryWayASaveIsStarted)
{
    enum class Way { Button, F9, SaveOntoFromASave, SaveOntoFromALeave, SecondAfterKeeping };
    struct Case {
        const char *name;
        Way way;
        // The road's own questions before the save's checks (their act, and the extra apart where
        // there is one), and their answers.
        std::vector<const char *> road;
        std::vector<DialogAnswer> answers;
    };
    const Case cases[] = {
        {"保存 clicked", Way::Button, {}, {}},
        {"F9", Way::F9, {}, {}},
        {"保存到这张单据 on the next save", Way::SaveOntoFromASave, {"保存到这张单据"}, {DialogAnswer::okay()}},
        {"保存到这张单据 on leaving", Way::SaveOntoFromALeave, {"保存到这张单据"}, {DialogAnswer::okay()}},
        {"另存为新单据 after 留在本页", Way::SecondAfterKeeping, {"保存到这张单据", "保存到这张单据/另存为新单据"},
         {DialogAnswer::cancel(), DialogAnswer::pressExtra()}},
    };
    const QStringList checks{QStringLiteral("支付金额不等于本单金额，是否继续保存？"), QStringLiteral("超信用额了，是否继续保存？")};
    sandbox().setOption("sale_outbound_save_check_credit", "true");
    sandbox().setOption("sale_outbound_show_payway", "true");
    sandbox().setConfig("customer.credit", json::parse(R"({"credit_total": 0, "balance": 0, "amount": 0})"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(loadBills("sale_outbound", kSaveBills));
        auto page = openNewBill();
        ASSERT_TRUE(waitFor([&] { return !page->outbound()->payWays.entries().empty(); })) << trail();
        const bool lostFirst = c.way != Way::Button && c.way != Way::F9;
        if (lostFirst) {
            // The first save asks both questions too; the server stores it, and its answer is lost.
            dropAfterStoring();
            dialogs.clear();
            dialogs.script(DialogAnswer::okay());
            dialogs.script(DialogAnswer::okay());
            pressSave(page.get());
            ASSERT_TRUE(waitFor([&] { return dialogs.calls().size() == 3u && !page->state()->isBusy(); })) << trail();
            EXPECT_EQ(dialogs.calls()[0].text, checks[0]);
            EXPECT_EQ(dialogs.calls()[1].text, checks[1]);
            ASSERT_TRUE(dialogs.calls()[2].text.startsWith(QStringLiteral("单据可能已保存："))) << trail();
            ASSERT_TRUE(waitFor([&] { return page->remarkInput(); }));
            page->remarkInput()->setFocus();
            QTest::keyClicks(page->remarkInput(), QStringLiteral("rush"));
        }
        sandbox().clearRequests();
        dialogs.clear();
        // Whatever was posted when each question opened.
        std::vector<size_t> postedWhenAsked;
        dialogs.onOpen = [&](const RecordingDialogs::Call &) { postedWhenAsked.push_back(adds() + sets()); };
        for (const DialogAnswer &answer : c.answers)
            dialogs.script(answer);
        if (c.way == Way::SecondAfterKeeping) {
            // Enter on the question keeps both; the next F9 asks before a second bill.
            pressSave(page.get());
            ASSERT_TRUE(waitFor([&] { return dialogs.calls().size() == 1u && !page->state()->isBusy(); })) << trail();
        }
        dialogs.script(DialogAnswer::okay());
        dialogs.script(DialogAnswer::okay());
        switch (c.way) {
        case Way::Button: {
            Util::debounceReset();
            QAbstractButton *save = page->actionButton(QStringLiteral("save"));
            ASSERT_NE(save, nullptr);
            QTest::mouseClick(save, Qt::LeftButton);
            break;
        }
        case Way::SaveOntoFromALeave:
            EXPECT_FALSE(runTask(page->onWillPop())) << trail();
            break;
        default:
            pressSave(page.get());
            break;
        }
        ASSERT_TRUE(waitFor([&] { return adds() + sets() == 1u && !page->state()->isBusy(); })) << trail();
        dialogs.onOpen = nullptr;
        QStringList asked;
        for (const auto &call : dialogs.calls())
            asked << (call.okText != QStringLiteral("保存到这张单据") ? call.text
                      : call.extraText.isEmpty()                   ? call.okText
                                                                   : call.okText + QLatin1Char('/') + call.extraText);
        QStringList expected;
        for (const char *road : c.road)
            expected << QString::fromUtf8(road);
        expected << checks;
        EXPECT_EQ(asked.join(QLatin1Char('|')).toStdString(), expected.join(QLatin1Char('|')).toStdString());
        // Every question came before the post.
        for (size_t posted : postedWhenAsked)
            EXPECT_EQ(posted, 0u);
        EXPECT_EQ(sets(), c.way == Way::SaveOntoFromASave || c.way == Way::SaveOntoFromALeave ? 1u : 0u);
    }
}
