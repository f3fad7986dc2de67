// The receipt preview page: its request, widths, refused print, print and mark, the card share's
// path and picture names; left while its reads are on their way.
#include "common/recording_navigator.h"
#include "common/recording_ui.h"
#include "common/root_window.h"
#include "common/sandbox_fixture.h"
#include "common/widget_test.h"
#include "pages/client/bill/receipt_preview/bill_receipt_preview_page.h"
#include "utils/session/app_util.h"
#include "utils/session/client_config.h"
#include "widgets/views/small_views.h"
#include "widgets/viewtree/parse_widget.h"
#include "widgets/viewtree/vt_widgets.h"

#include <QLabel>
#include <QNetworkReply>
#include <QTest>
#include <QToolButton>

using json = nlohmann::ordered_json;

namespace {

// One object plays both parts of the print_data reply: widget and children are the view tree the
// preview shows, cmd and datas the payload for the printer. The landscape key is added for the
// wide case alone, so the portrait reply carries no such key rather than a false one.
json receiptTree(bool landscape)
{
    json t = {{"widget", "Column"}, {"children", json::array({json{{"widget", "Text"}, {"text", "岚曜服饰"}},
                                                             json{{"widget", "Text"}, {"text", "应付费用单 FY0001"}},
                                                             json{{"widget", "Text"}, {"text", "金额: ¥120.50"}}})},
              {"cmd", "esc"}, {"datas", json::array({json{{"data", "小票\n"}}})}};
    if (landscape)
        t["landscape"] = true;
    return t;
}

// A payable fee's receipt, printed on the demo's cloud printer.
json previewArgs()
{
    // apiParams is compared with the request body as a whole, so a key added here must also reach
    // the server. It holds no mode: the preview's read goes out without one, and the print's read
    // is the same object plus mode 1, which is how the tests tell the two apart on one endpoint.
    return json{{"appId", "payable_fee"}, {"shareApiUrl", "payable_fee.get"}, {"apiUrl", "payable_fee.print_data"},
                {"apiParams", {{"printer_type", 3}, {"printer_device_id", "YL-1"}, {"printer_cmd", "esc"},
                               {"extra", json::object()}, {"id", "1"}, {"name", "FY0001"}}},
                {"dataItem", {{"id", "1"}}}, {"shareTitle", "应付费用单"}, {"shareDescription", "应付费用单"}};
}

// The parser is set on DisplayView itself, not on a page, so both fixtures install it before they
// open a preview.
void installReceiptParser()
{
    // What the program's start installs: the receipt is a view tree.
    DisplayView::setParser([](const Row &data, const viewtree::ActionMap &action) { return viewtree::parseWidget(data, action); });
}

// Drives the page as a bare widget with no root window around it, so the fixture itself gives it
// the route, the size and the ready call that a navigator would.
class ReceiptPreviewTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        signInAndSelect();
        installReceiptParser();
        // Two different widths, so the measured capture area tells which of them the page took.
        // They are static and outlive a test, which is why TearDown puts them back to 0.
        ClientConfig::billPreviewVerticalWidth = 380;
        ClientConfig::billPreviewHorizontalWidth = 720;
    }
    void TearDown() override
    {
        ClientConfig::billPreviewVerticalWidth = 0;
        ClientConfig::billPreviewHorizontalWidth = 0;
        // The share test binds an account here. Left in place, it would fill the account fields of
        // a later test that expects them to be null.
        AppUtil::accountBindInfo.reset();
        SandboxTest::TearDown();
    }
    // The route arguments go in before show and onReady, since the page works from them. It comes
    // back while its receipt may still be on its way: a test that needs the receipt waits until
    // previewData() holds a widget key.
    std::unique_ptr<BillReceiptPreviewPage> open(json args, int width = 600)
    {
        auto page = std::make_unique<BillReceiptPreviewPage>();
        page->setRoute(QStringLiteral("/client_bill_receipt_preview"), args);
        page->resize(width, 700);
        page->show();
        page->onReady();
        return page;
    }
    // Hands out a fresh object per call, so a test may erase or add keys without changing what the
    // next open(args()) gets.
    static json args() { return previewArgs(); }
    RecordingUi ui;
    RecordingNavigator nav;
};

// The preview in the root window, opened from a bill as a clerk opens it and left by Esc.
class ReceiptPreviewLeftTest : public RootWindowTest
{
protected:
    // The parser and the print_data reply are in place before the window opens, so a preview
    // pushed later finds both.
    void SetUp() override
    {
        signInWithPages(R"({"id": "1", "name": "林晓岚"})");
        installReceiptParser();
        sandbox().setConfig("payable_fee.print_data", receiptTree(false));
        open(1000, 700, false);
        // The list of the bills whose receipts it previews stands below it.
        app->replaceAll(QStringLiteral("/client_payable_fee_list"));
        // The list page sends requests of its own. Waiting until they are done keeps them out of
        // the later checks on what is running.
        ASSERT_TRUE(waitFor([&] { return app->currentRoute() == QLatin1String("/client_payable_fee_list"); }));
        ASSERT_TRUE(waitUntilNoRequestRuns());
    }
    void TearDown() override
    {
        // The tasks of the pushed previews are run to their end while the root window still
        // stands; the base TearDown comes last for that reason.
        for (auto &t : m_pending)
            testsupport::runTask(std::move(t));
        m_pending.clear();
        RootWindowTest::TearDown();
    }
    // Returns null when no preview came on top within the wait, so callers check the pointer
    // before using it.
    BillReceiptPreviewPage *openPreview()
    {
        // The task of push gives the page's result, which comes when the page is left. Waiting for
        // it here would block the test, so it is kept in m_pending and the page is found by
        // polling.
        m_pending.push_back(app->push(QStringLiteral("/client_bill_receipt_preview"), previewArgs()));
        BillReceiptPreviewPage *page = nullptr;
        // The cast gives null while the list is still the current page; the wait ends with page
        // set to the first preview seen.
        waitFor([&] { return (page = qobject_cast<BillReceiptPreviewPage *>(app->currentPage())) != nullptr; });
        return page;
    }
    // The preview's reads that reached the server: its receipt (no mode) or the print's data (mode 1).
    size_t readsOf(bool forPrint)
    {
        size_t n = 0;
        // A body without mode counts as mode 0. For the receipt's read, 0 == 0 adds 1 when
        // forPrint is false and 0 == 1 adds 0 when it is true; a body with mode 1 counts the other
        // way round.
        for (const auto &r : sandbox().requests("payable_fee.print_data"))
            n += r.jsonBody().value("mode", 0) == (forPrint ? 1 : 0) ? 1 : 0;
        return n;
    }
    // Looks at the client's replies, not at the server's log: a request the server has logged may
    // already be cut on this side. isRunning() passes over replies that have finished but are not
    // yet deleted, and the path test passes over other endpoints.
    static bool readOnItsWay()
    {
        for (const QNetworkReply *reply : HttpUtil::httpClient()->findChildren<QNetworkReply *>())
            if (reply->isRunning() && reply->url().path().endsWith(QLatin1String("/payable_fee.print_data")))
                return true;
        return false;
    }
    // Owns the unfinished push tasks until TearDown runs them out.
    std::vector<QCoro::Task<std::optional<Row>>> m_pending;
};

} // namespace

TEST_F(ReceiptPreviewTest, RequestsThePreviewAndLaysItOutAtTheConfiguredWidth)
{
    // The reply is set before open(), because the page asks for it as soon as it is ready.
    sandbox().setConfig("payable_fee.print_data", receiptTree(false));
    auto page = open(args());
    ASSERT_TRUE(uitest::waitUntil([&] { return page->previewData().contains("widget"); }));
    // Equality of the whole body also shows that the preview adds no mode of its own.
    EXPECT_EQ(sandbox().requests("payable_fee.print_data")[0].jsonBody(), args()["apiParams"]);
    testsupport::spin(50);
    // The page is 600 wide, so 380 can come from neither the window nor the wide setting.
    EXPECT_EQ(page->captureArea()->width(), 380);
    EXPECT_FALSE(page->landscapeLayout());
    QStringList shown;
    for (const auto *t : page->captureArea()->findChildren<viewtree::TextView *>())
        shown << t->text();
    EXPECT_TRUE(shown.contains("应付费用单 FY0001")) << shown.join('|').toStdString();
    // These widths are for the pictures alone; nothing is checked at them.
    for (int width : {600, 1000, 1300}) {
        page->resize(width, 700);
        testsupport::spin(50);
        testsupport::saveScreenshot(page.get(), QStringLiteral("receipt_preview_%1").arg(width));
    }

    // Replaces the reply for reads from here on. The first page has its data already and is not
    // affected.
    sandbox().setConfig("payable_fee.print_data", receiptTree(true));
    auto wide = open(args());
    ASSERT_TRUE(uitest::waitUntil([&] { return wide->landscapeLayout(); }));
    testsupport::spin(50);
    EXPECT_EQ(wide->captureArea()->width(), 720);
}

TEST_F(ReceiptPreviewTest, PrintIsRefusedWhenDeniedAndMarksOnlyAfterATruePrint)
{
    sandbox().setConfig("payable_fee.print_data", receiptTree(false));
    json denied = args();
    denied["denyPrint"] = true;
    denied["denyPrintMsg"] = "请先审核单据后再打印";
    auto page = open(denied);
    ASSERT_TRUE(uitest::waitUntil([&] { return page->previewData().contains("widget"); }));
    // The receipt has been read by now, so with the log emptied, anything found in it after the
    // click was sent by the refused print.
    sandbox().clearRequests();
    QTest::mouseClick(page->footerButton(QStringLiteral("打印")), Qt::LeftButton);
    // A request that must not come cannot be waited for; the pause gives a wrongly sent one time
    // to show up.
    testsupport::spin(100);
    EXPECT_EQ(ui.overlay.toasts(), QStringList{"请先审核单据后再打印"});
    EXPECT_TRUE(sandbox().requests().empty());

    json bare = args();
    // Without appId the receipt still goes to the cloud printer, but the bill is not marked. Its
    // apiParams are unchanged, so its print read has the same body as the one of the full
    // arguments below.
    bare.erase("appId");
    auto noMark = open(bare);
    testsupport::runTask(noMark->printBill());
    EXPECT_EQ(sandbox().requests("cloud_print").size(), 1u);

    auto ok = open(args());
    testsupport::runTask(ok->printBill());
    json printed = args()["apiParams"];
    printed["mode"] = 1;
    // The page's own preview request may arrive after the print's.
    size_t printRequests = 0;
    // Compares bodies instead of taking the number of requests, since the pages' own preview reads
    // reach the same endpoint without a mode.
    for (const auto &r : sandbox().requests("payable_fee.print_data"))
        printRequests += r.jsonBody() == printed ? 1 : 0;
    EXPECT_EQ(printRequests, 2u); // the one without appId and this one
    // Two prints have run by now, so exactly one mark also shows that the one without appId made
    // none.
    ASSERT_TRUE(uitest::waitUntil([&] { return sandbox().requests("payable_fee.print").size() == 1; }));
    EXPECT_EQ(sandbox().requests("payable_fee.print")[0].jsonBody(), printed);

    // A mark the server refuses after a true print is told, not dropped.
    sandbox::Fault refused;
    refused.errcode = 1;
    refused.errmsg = "单据已锁定";
    sandbox().setFault(sandbox::Server::Client, "payable_fee.print", refused);
    // Drops the messages of the earlier prints, so the list below is that of the last print alone.
    ui.overlay.clear();
    testsupport::runTask(ok->printBill());
    EXPECT_EQ(sandbox().requests("payable_fee.print").size(), 2u);
    // The order matters: the print is reported first, then the failed mark, with the server's
    // errmsg placed after the last colon.
    EXPECT_EQ(ui.overlay.toasts(), (QStringList{"已发送到云打印机", "小票已打印，但未能标记单据为已打印：单据已锁定"}));
}

TEST_F(ReceiptPreviewTest, CardSharePathAndPictureNames)
{
    auto page = open(args());
    // No account is bound yet, so the four account fields are null but still present. Comparing
    // the dumped text pins the order of the keys as well as their values.
    EXPECT_EQ(dumpJson(page->cardShareParams()),
              R"({"shareApiUrl":"payable_fee.get","appId":"payable_fee","billId":"1","billName":"FY0001","accountId":null,"accountBindId":null,"accountName":null,"accountAvatarUrl":null})");
    AppUtil::accountBindInfo = json{{"account_id", "LY1"}, {"account_bind_id", "1"}, {"account_name", "岚曜"}, {"account_avatar_url", ""}};
    const QString path = page->cardSharePath();
    // This prefix is 21 characters long, which is the offset where the base64 text starts below.
    ASSERT_TRUE(path.startsWith("/pages/bill/detail?p="));
    const QByteArray decoded = QByteArray::fromBase64(path.mid(21).toLatin1());
    // The bound account's empty avatar stays an empty string; null is what an unbound account
    // gives.
    EXPECT_EQ(decoded.toStdString(),
              R"({"shareApiUrl":"payable_fee.get","appId":"payable_fee","billId":"1","billName":"FY0001","accountId":"LY1","accountBindId":"1","accountName":"岚曜","accountAvatarUrl":""})");

    // Single-digit hour, minute and second show the zero padding: 9:05:07 becomes 090507.
    const QDateTime at(QDate(2025, 6, 18), QTime(9, 5, 7));
    EXPECT_EQ(page->newImageFileName(at), "20250618090507");
    json named = args();
    // The directory part of the given name is dropped and the time follows what is left:
    // "../../etc/小票" gives 小票20250618090507. With no name given, the time alone is the file name.
    named["imageFileName"] = "../../etc/小票";
    auto other = open(named);
    EXPECT_EQ(other->newImageFileName(at), "小票20250618090507");
}

// The preview's reads are the page's: left while one is held, the read is cut at once, and what
// the server answers afterwards is shown, printed and marked nowhere.
TEST_F(ReceiptPreviewLeftTest, LeftWhileItsReceiptOrItsPrintIsReadItShowsPrintsAndMarksNothing)
{
    struct Case {
        const char *name;
        bool printing; // held: the print's data read (打印 pressed), else the receipt's own read
    };
    // Both rounds use one window, so each must leave it with the list on top, no fault set and
    // nothing held.
    for (const Case c : {Case{"the receipt read as it opens", false}, Case{"the print's data after 打印", true}}) {
        SCOPED_TRACE(c.name);
        sandbox().clearRequests();
        sandbox::Fault held;
        held.hold = true;
        // The receipt's read starts as the page opens, so its hold has to be in place before that.
        if (!c.printing)
            sandbox().setFault(sandbox::Server::Client, "payable_fee.print_data", held);
        BillReceiptPreviewPage *page = openPreview();
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(app->depth(), 2);
        if (c.printing) {
            // The receipt is shown; then the print's read is held.
            ASSERT_TRUE(waitFor([&] { return page->previewData().contains("widget"); }));
            // Both reads use one endpoint. The receipt's must be over before the hold is set, or
            // it would be held in place of the print's.
            ASSERT_TRUE(waitUntilNoRequestRuns());
            sandbox().setFault(sandbox::Server::Client, "payable_fee.print_data", held);
            QToolButton *print = page->footerButton(QStringLiteral("打印"));
            ASSERT_TRUE(print && print->isVisible());
            QTest::mouseClick(print, Qt::LeftButton);
        }
        // A held request is logged by the server but not answered, so the page is left at a moment
        // when its read is surely open.
        ASSERT_TRUE(waitFor([&] { return readsOf(c.printing) == 1; }));
        // Toasts are not cleared between the rounds, so the later check compares with the number
        // at this point.
        const int toasts = int(overlay.toasts().size());
        // Esc goes where a real key press would, to the focused widget, or to the window when
        // nothing has the focus.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : static_cast<QWidget *>(app.get()), Qt::Key_Escape);
        ASSERT_TRUE(waitFor([&] { return app->depth() == 1; })) << "Esc leaves the preview";
        // Cut as the page went: nothing of it is on its way while the server still holds the read.
        EXPECT_FALSE(readOnItsWay()) << "the read runs on after its page went";
        sandbox().clearFaults();
        sandbox().release(sandbox::Server::Client, "payable_fee.print_data");
        EXPECT_TRUE(waitUntilNoRequestRuns());
        // Gives a late answer time to cause a print, a mark, a message or a second read before the
        // checks that none came.
        testsupport::spin(200);
        EXPECT_TRUE(sandbox().requests("cloud_print").empty()) << "the receipt was printed after the preview went";
        EXPECT_TRUE(sandbox().requests("payable_fee.print").empty()) << "the bill was marked printed after the preview went";
        EXPECT_EQ(readsOf(c.printing), 1u);
        EXPECT_EQ(int(overlay.toasts().size()), toasts) << overlay.toasts().join(QLatin1Char('|')).toStdString();
        // The loading sign must go with the page that raised it, or it would stay over the list.
        EXPECT_FALSE(overlay.isLoadingVisible());
    }
}
