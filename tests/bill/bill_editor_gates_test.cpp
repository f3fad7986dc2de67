// What a second key or click meets while the first still runs, on the real editors: 批量修改
// (F4 F4 while its option is read) opens one dialog; 打印小票 and the preview's 打印 print once,
// the mask standing until the printed mark has come back, and a second press says so; 新增 of the
// kinds that start their next bill on the page is refused with a word while a print runs.
#include "common/route_screen_fixture.h"
#include "mixins/record_page_state.h"
#include "pages/client/bill/receipt_preview/bill_receipt_preview_page.h"
#include "widgets/bill/bill_goods_editor_page.h"

#include <QAbstractButton>
#include <QApplication>
#include <QToolButton>
#include <QTest>

using json = sandbox::json;

namespace {

const char *const kDraft = R"({"rows": [{"id": "9", "code": "XS0009", "state": 0, "bill_date": "2026-12-15",
    "warehouse_id": "1", "warehouse_name": "总仓", "customer_id": "1", "customer_name": "杭州衣尚服饰店",
    "sizes": [{"id": "G1", "sizes": ["S", "M", "L"]}], "size_count": 3,
    "detail": [{"id": "7", "code": "LY25001", "name": "圆领纯棉T恤", "price": 25, "unit_price": 59, "size_count": 3,
                "size_group_id": "G1", "sizes": [{"id": "S", "group_id": "G1"}, {"id": "M", "group_id": "G1"}, {"id": "L", "group_id": "G1"}],
                "detail": [{"color_id": "1", "color_name": "黑色", "size_id": "M", "size_name": "M", "quantity": 4}]}]}]})";

// A print setting that sends the receipt to the cloud printer (the sandbox's "cloud_print").
const char *const kCloudSetting = R"({"exec_after_saved": "", "printer_type": 3, "printer_device_id": "YL-1", "printer_cmd": "esc"})";

const char *const kReceipt = R"({"widget": "Text", "text": "销售出库 XS0009", "cmd": "esc", "datas": [{"data": "小票\n"}]})";


sandbox::Fault slowReply(int ms)
{
    sandbox::Fault f;
    f.delayMs = ms;
    f.afterHandling = true;
    return f;
}

} // namespace

class BillEditorGatesTest : public RouteScreenTest
{
protected:
    void SetUp() override
    {
        signInWithPages(R"({"id": "U9", "name": "林一", "default_warehouse_id": "1", "default_warehouse_name": "总仓"})");
    }
    std::unique_ptr<BillGoodsEditorPage> openBill(const char *entity, const char *route, const char *perm, int state = 0)
    {
        sandbox().setPerm(perm, json::parse(R"({"isadmin": true})"));
        json rows = json::parse(kDraft);
        rows["rows"][0]["state"] = state;
        EXPECT_TRUE(sandbox().loadEntity(entity, rows));
        Row args = Row::object();
        args["id"] = "9";
        auto page = openRoute<BillGoodsEditorPage>(route, args, 1280);
        EXPECT_TRUE(waitFor([&] { return !page->state()->loading && page->state()->goods.lines().size() == 1; }));
        page->activateWindow();
        QApplication::setActiveWindow(page.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(page.get()));
        return page;
    }
    int dialogsOf(const char *kind) const
    {
        int n = 0;
        for (const auto &c : dialogs.calls())
            n += c.kind == QLatin1String(kind);
        return n;
    }
};

// F4 twice while the whole-price option is still on its way: one 批量修改 dialog, and the second
// key is answered "正在处理，请稍候".
TEST_F(BillEditorGatesTest, F4F4OpensTheBatchEditOnce)
{
    const std::pair<const char *, const char *> kinds[] = {
        {"sale_outbound", "/client_sale_outbound_detail"},
        {"sale_distribute", "/client_sale_distribute_detail"},
    };
    for (const auto &[entity, route] : kinds) {
        SCOPED_TRACE(entity);
        auto page = openBill(entity, route, (std::string("app_") + entity + "_detail").c_str());
        ASSERT_TRUE(waitFor([&] { return page->actionButton(QStringLiteral("edit")) != nullptr; }));
        Util::debounceReset();
        QTest::mouseClick(page->actionButton(QStringLiteral("edit")), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return page->state()->editable && page->toolButton(QStringLiteral("batchEdit")) && !page->state()->isBusy(); }));
        dialogs.clear();
        overlay.clear();
        sandbox().setFault(sandbox::Server::Client, "option_setting.get", slowReply(400));
        QTest::keyClick(page.get(), Qt::Key_F4);
        QTest::keyClick(page.get(), Qt::Key_F4);
        EXPECT_TRUE(overlay.toasts().contains(RecordPageState::busyText())) << overlay.toasts().join('|').toStdString();
        ASSERT_TRUE(waitFor([&] { return dialogsOf("dropdown") >= 1 && !page->state()->isBusy(); }));
        sandbox().clearFaults();
        EXPECT_EQ(dialogsOf("dropdown"), 1);
    }
}

// 打印小票 on a saved bill: the receipt is out, and the mask stays while the mark is on its way,
// inside the page's action (a second 打印 meanwhile prints nothing and says so); the preview's 打印
// likewise.
TEST_F(BillEditorGatesTest, APrintKeepsItsMaskUntilItsMarkAndASecondPrintMeanwhileIsRefused)
{
    sandbox().setConfig("print_setting.get", json::parse(kCloudSetting));
    sandbox().setConfig("sale_outbound.print_data", json::parse(kReceipt));
    auto page = openBill("sale_outbound", "/client_sale_outbound_detail", "app_sale_outbound_detail");
    ASSERT_TRUE(waitFor([&] { return page->printFooter()->isVisible(); }));
    auto *print = page->printFooter()->findChild<QToolButton *>(QStringLiteral("footerPrint_打印小票"));
    ASSERT_NE(print, nullptr);
    sandbox().clearRequests();
    overlay.clear();
    sandbox().setFault(sandbox::Server::Client, "sale_outbound.print", sandbox::Fault::heldOnce());
    Util::debounceReset();
    QTest::mouseClick(print, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !sandbox().requests("sale_outbound.print").empty(); }, 8000))
        << overlay.toasts().join('|').toStdString() << " " << dialogs.calls().size() << " " << sandbox().requests().size()
        << " " << (sandbox().requests().empty() ? std::string() : sandbox().requests().back().method);
    // The paper is out; the mask stands while the mark is on its way, and the page is still at it.
    EXPECT_TRUE(overlay.isLoadingVisible());
    EXPECT_TRUE(page->state()->isBusy());
    Util::debounceReset();
    QTest::mouseClick(print, Qt::LeftButton);
    EXPECT_TRUE(overlay.toasts().contains(RecordPageState::busyText())) << overlay.toasts().join('|').toStdString();
    sandbox().release(sandbox::Server::Client, "sale_outbound.print");
    ASSERT_TRUE(waitFor([&] { return !page->state()->isBusy(); }));
    EXPECT_FALSE(overlay.isLoadingVisible());
    EXPECT_EQ(sandbox().requests("sale_outbound.print_data").size(), 1u);
    EXPECT_EQ(sandbox().requests("cloud_print").size(), 1u);
    EXPECT_EQ(sandbox().requests("sale_outbound.print").size(), 1u);

    // The preview's 打印.
    sandbox().clearFaults();
    json args = json::object();
    args["appId"] = "sale_outbound";
    args["apiUrl"] = "sale_outbound.print_data";
    args["apiParams"] = json::parse(R"({"printer_type": 3, "printer_device_id": "YL-1", "printer_cmd": "esc", "extra": {}, "id": "9"})");
    args["dataItem"] = json::parse(R"({"id": "9"})");
    auto preview = openAt<BillReceiptPreviewPage>(new BillReceiptPreviewPage(), QStringLiteral("/client_bill_receipt_preview"), args, 600);
    ASSERT_TRUE(waitFor([&] { return preview->previewData().contains("widget"); }));
    sandbox().clearRequests();
    overlay.clear();
    sandbox().setFault(sandbox::Server::Client, "sale_outbound.print", sandbox::Fault::heldOnce());
    QTest::mouseClick(preview->footerButton(QStringLiteral("打印")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !sandbox().requests("sale_outbound.print").empty(); }));
    EXPECT_TRUE(overlay.isLoadingVisible());
    QTest::mouseClick(preview->footerButton(QStringLiteral("打印")), Qt::LeftButton);
    EXPECT_TRUE(overlay.toasts().contains(RecordPageState::busyText())) << overlay.toasts().join('|').toStdString();
    sandbox().release(sandbox::Server::Client, "sale_outbound.print");
    ASSERT_TRUE(waitFor([&] { return !overlay.isLoadingVisible(); }));
    EXPECT_EQ(sandbox().requests("cloud_print").size(), 1u);
    EXPECT_EQ(sandbox().requests("sale_outbound.print_data").size(), 1u);
    EXPECT_EQ(sandbox().requests("sale_outbound.print").size(), 1u);
}

// A print whose every step the server answers just inside a write's delay is one wait to the
// user: the way out comes once the whole has lasted that delay, not after some step alone did, so
// 停止等待 stands before the third step has gone out.
TEST_F(BillEditorGatesTest, APrintOfStepsEachJustInsideTheDelayOffersToStopBeforeItsThird)
{
    constexpr int kDelayMs = 1500;
    testsupport::setWriteSilence(kDelayMs);
    sandbox().setConfig("print_setting.get", json::parse(kCloudSetting));
    sandbox().setConfig("sale_outbound.print_data", json::parse(kReceipt));
    auto page = openBill("sale_outbound", "/client_sale_outbound_detail", "app_sale_outbound_detail");
    ASSERT_TRUE(waitFor([&] { return page->printFooter()->isVisible() && !page->state()->isBusy(); }));
    auto *print = page->printFooter()->findChild<QToolButton *>(QStringLiteral("footerPrint_打印小票"));
    ASSERT_NE(print, nullptr);
    // The draft's steps: whether drafts print, the print setting, the receipt, the job, the mark.
    const std::pair<sandbox::Server, const char *> steps[] = {
        {sandbox::Server::Client, "option_setting.get"}, {sandbox::Server::Client, "print_setting.get"},
        {sandbox::Server::Client, "sale_outbound.print_data"}, {sandbox::Server::Tenant, "cloud_print"},
        {sandbox::Server::Client, "sale_outbound.print"}};
    sandbox().clearRequests();
    overlay.clear();
    for (const auto &[server, method] : steps) {
        sandbox::Fault late;
        late.delayMs = kDelayMs * 3 / 4;
        late.times = 1;
        sandbox().setFault(server, method, late);
    }
    auto heardSteps = [&] {
        size_t n = 0;
        for (const auto &[server, method] : steps)
            n += sandbox().requests(method).empty() ? 0 : 1;
        return n;
    };
    const size_t marksBefore = sandbox().answered("sale_outbound.print");
    Util::debounceReset();
    QTest::mouseClick(print, Qt::LeftButton);
    // Until the way out stands, or the mark was answered without it.
    bool offered = false;
    size_t heardWhenOffered = 0;
    waitFor([&] {
        if (overlay.loadingCancelText() == QStringLiteral("停止等待")) {
            offered = true;
            heardWhenOffered = heardSteps();
            return true;
        }
        return sandbox().answered("sale_outbound.print") > marksBefore;
    });
    ASSERT_TRUE(offered) << overlay.loadingsText().toStdString();
    EXPECT_GE(heardWhenOffered, 1u);
    EXPECT_LE(heardWhenOffered, 2u) << overlay.loadingsText().toStdString();
    // The print goes on to its end unless stopped.
    ASSERT_TRUE(waitFor([&] { return !page->state()->isBusy(); }));
    EXPECT_EQ(sandbox().requests("sale_outbound.print").size(), 1u);
    EXPECT_FALSE(overlay.isLoadingVisible());
}

// A print whose receipt was slow: its wait said that the server had not answered and offered
// 停止等待. Once the receipt came, the next step (the job) is named as what is waited for now, not
// as a silence of the server: that line comes back only once the job too has been waited for as
// long as a write's delay. The way out stays offered throughout.
TEST_F(BillEditorGatesTest, APrintsNextStepIsNotSaidSilentTheMomentTheLastOneAnswered)
{
    constexpr int kDelayMs = 400;
    testsupport::setWriteSilence(kDelayMs);
    sandbox().setConfig("print_setting.get", json::parse(kCloudSetting));
    sandbox().setConfig("sale_outbound.print_data", json::parse(kReceipt));
    auto page = openBill("sale_outbound", "/client_sale_outbound_detail", "app_sale_outbound_detail", 1);
    ASSERT_TRUE(waitFor([&] { return page->printFooter()->isVisible() && !page->state()->isBusy(); }));
    auto *print = page->printFooter()->findChild<QToolButton *>(QStringLiteral("footerPrint_打印小票"));
    ASSERT_NE(print, nullptr);
    sandbox().setFault(sandbox::Server::Client, "sale_outbound.print_data", sandbox::Fault::heldOnce());
    sandbox().setFault(sandbox::Server::Tenant, "cloud_print", sandbox::Fault::heldOnce());
    sandbox().clearRequests();
    overlay.clear();
    Util::debounceReset();
    QTest::mouseClick(print, Qt::LeftButton);
    const QString silent = QStringLiteral("\n服务器还没有回应，仍在等待");
    const QString data = QStringLiteral("正在获取打印数据…");
    const QString job = QStringLiteral("正在发送到打印机…");
    const QString stop = QStringLiteral("停止等待");
    ASSERT_TRUE(waitFor([&] { return overlay.loadingText() == data + silent && overlay.loadingCancelText() == stop; }))
        << overlay.loadingsText().toStdString();
    sandbox().release(sandbox::Server::Client, "sale_outbound.print_data");
    ASSERT_TRUE(waitFor([&] { return !sandbox().requests("cloud_print").empty(); }));
    // The job waited for as long as a write's delay: said silent again.
    ASSERT_TRUE(waitFor([&] { return overlay.loadingText() == job + silent; })) << overlay.loadingsText().toStdString();
    EXPECT_EQ(overlay.loadingCancelText(), stop);
    sandbox().release(sandbox::Server::Tenant, "cloud_print");
    ASSERT_TRUE(waitFor([&] { return !page->state()->isBusy() && !overlay.isLoadingVisible(); }));
    // The job's first words, as it began, name it alone.
    QString firstOfTheJob;
    for (const RecordingOverlay::Call &c : overlay.calls())
        if (firstOfTheJob.isEmpty() && c.kind == QLatin1String("showLoading") && c.text.startsWith(job))
            firstOfTheJob = c.text;
    EXPECT_EQ(firstOfTheJob, job) << overlay.loadingsText().toStdString();
    EXPECT_TRUE(overlay.showedInOrder({{data + silent, stop}, {job, stop}, {job + silent, stop}})) << overlay.loadingsText().toStdString();
    EXPECT_EQ(sandbox().requests("sale_outbound.print").size(), 1u);
}

// 新增 of a saved bill on the kinds whose next bill starts on the same page: while 打印小票 (Ctrl+P)
// is still at the server, the tap says "正在处理，请稍候" and the bill stays; once the print is
// done, the same tap starts the new bill there.
TEST_F(BillEditorGatesTest, ANewBillTapWhileAPrintRunsIsRefusedWithAWord)
{
    struct Kind {
        const char *entity;
        const char *route;
        const char *perm;
        int state; // a saved money bill opens for viewing once it is final
    };
    const Kind kinds[] = {
        {"shop_retailsale", "/client_shop_retailsale_detail", "app_shop_retailsale", 0},
        {"shop_pdstock", "/client_shop_pdstock_detail", "app_shop_pdstock_detail", 0},
        {"purchase_outbound_return", "/client_purchase_outbound_return_detail", "app_purchase_outbound_return_detail", 1},
        {"shop_purchase_inbound", "/client_shop_purchase_inbound_detail", "app_shop_purchase_inbound_detail", 1},
    };
    sandbox().setConfig("print_setting.get", json::parse(kCloudSetting));
    for (const Kind &k : kinds) {
        SCOPED_TRACE(k.entity);
        sandbox().setConfig(std::string(k.entity) + ".print_data", json::parse(kReceipt));
        auto page = openBill(k.entity, k.route, k.perm, k.state);
        ASSERT_TRUE(waitFor([&] { return page->actionButton(QStringLiteral("add")) != nullptr && !page->state()->editable; }));
        overlay.clear();
        sandbox().clearRequests();
        sandbox().setFault(sandbox::Server::Client, std::string(k.entity) + ".print", slowReply(600));
        Util::debounceReset();
        QTest::keyClick(page.get(), Qt::Key_P, Qt::ControlModifier);
        ASSERT_TRUE(waitFor([&] { return page->state()->isBusy(); }));
        QTest::mouseClick(page->actionButton(QStringLiteral("add")), Qt::LeftButton);
        EXPECT_TRUE(overlay.toasts().contains(RecordPageState::busyText())) << overlay.toasts().join('|').toStdString();
        ASSERT_TRUE(waitFor([&] { return !page->state()->isBusy(); }, 8000));
        sandbox().clearFaults();
        EXPECT_EQ(page->state()->id, QStringLiteral("9"));
        EXPECT_FALSE(page->state()->editable);
        EXPECT_EQ(sandbox().requests(std::string(k.entity) + ".print").size(), 1u);

        Util::debounceReset();
        ASSERT_NE(page->actionButton(QStringLiteral("add")), nullptr);
        QTest::mouseClick(page->actionButton(QStringLiteral("add")), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return page->state()->editable && !page->state()->isBusy(); }));
        EXPECT_TRUE(page->state()->id.isEmpty());
        EXPECT_EQ(rowText(page->state()->dataItem, "code"), QString());
        EXPECT_EQ(page->state()->goods.lines().size(), 0);
    }
}

// 打印小票 (Ctrl+P) and 预览小票 of a draft first read whether only audited bills print; a page closed
// while that option is on its way prints and shows nothing and touches nothing of itself (the
// sanitizer sees any such touch).
TEST_F(BillEditorGatesTest, APageClosedWhileAPrintReadsItsOptionPrintsNothing)
{
    sandbox().setConfig("print_setting.get", json::parse(kCloudSetting));
    sandbox().setConfig("sale_outbound.print_data", json::parse(kReceipt));
    for (const char *button : {"footerPrint_打印小票", "footerPrint_预览小票"}) {
        SCOPED_TRACE(button);
        auto page = openBill("sale_outbound", "/client_sale_outbound_detail", "app_sale_outbound_detail");
        ASSERT_TRUE(waitFor([&] { return page->printFooter()->isVisible() && !page->state()->isBusy(); }));
        auto *action = page->printFooter()->findChild<QToolButton *>(QString::fromUtf8(button));
        ASSERT_NE(action, nullptr);
        sandbox().clearRequests();
        // Held until the page has gone.
        sandbox::Fault held;
        held.hold = true;
        held.times = 1;
        sandbox().setFault(sandbox::Server::Client, "option_setting.get", held);
        Util::debounceReset();
        QTest::mouseClick(action, Qt::LeftButton);
        ASSERT_TRUE(waitForOptionRead("print_must_audit"));
        page.reset();
        // The late answer comes back to a closed page.
        const size_t mark = callsEnded();
        sandbox().release(sandbox::Server::Client, "option_setting.get");
        EXPECT_TRUE(waitUntilAnswered(QStringLiteral("option_setting.get"), mark));
        // A preview shown would have asked for the receipt too.
        EXPECT_TRUE(sandbox().requests("sale_outbound.print_data").empty());
        EXPECT_TRUE(sandbox().requests("cloud_print").empty());
    }
}

// The page goes while its print is out (the session ended under it, the window's pages were
// replaced): the job once sent runs to its end, the mark follows it with a token of its own and
// comes back with the server's answer, and what became of the print is said by the bill's name,
// as the page then shown printed nothing. On 打印小票 of the bill and on 打印 of its preview.
TEST_F(BillEditorGatesTest, APrintWhosePageWentStillMarksWhatItPrintedAndSaysWhichBill)
{
    sandbox().setConfig("print_setting.get", json::parse(kCloudSetting));
    sandbox().setConfig("sale_outbound.print_data", json::parse(kReceipt));
    struct Case {
        const char *name;
        bool preview;
        sandbox::Server server;
        const char *held; // out as the page goes
        const char *said; // said once the page went; none: nothing
    };
    const Case cases[] = {
        {"打印小票, gone while the job is out", false, sandbox::Server::Tenant, "cloud_print", "销售出库 XS0009：已发送到云打印机"},
        {"打印小票, gone while the mark is out", false, sandbox::Server::Client, "sale_outbound.print", nullptr},
        {"the preview's 打印, gone while the job is out", true, sandbox::Server::Tenant, "cloud_print",
         "销售出库/XS0009/杭州衣尚服饰店/2026-12-15：已发送到云打印机"},
        {"the preview's 打印, gone while the mark is out", true, sandbox::Server::Client, "sale_outbound.print", nullptr},
    };
    const json previewParams = json::parse(R"({"printer_type": 3, "printer_device_id": "YL-1", "printer_cmd": "esc", "extra": {}, "id": "9"})");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Page> page;
        QToolButton *print = nullptr;
        if (c.preview) {
            json args = json::object();
            args["appId"] = "sale_outbound";
            args["apiUrl"] = "sale_outbound.print_data";
            args["apiParams"] = previewParams;
            args["dataItem"] = json::parse(R"({"id": "9", "code": "XS0009"})");
            args["shareTitle"] = "销售出库/XS0009/杭州衣尚服饰店/2026-12-15";
            auto preview = openAt<BillReceiptPreviewPage>(new BillReceiptPreviewPage(), QStringLiteral("/client_bill_receipt_preview"), args, 600);
            ASSERT_TRUE(waitFor([&] { return preview->previewData().contains("widget"); }));
            print = preview->footerButton(QStringLiteral("打印"));
            page = std::move(preview);
        } else {
            auto bill = openBill("sale_outbound", "/client_sale_outbound_detail", "app_sale_outbound_detail");
            ASSERT_TRUE(waitFor([&] { return bill->printFooter()->isVisible() && !bill->state()->isBusy(); }));
            print = bill->printFooter()->findChild<QToolButton *>(QStringLiteral("footerPrint_打印小票"));
            page = std::move(bill);
        }
        ASSERT_NE(print, nullptr);
        ASSERT_TRUE(waitUntilNoRequestRuns());
        sandbox().clearRequests();
        sandbox().setFault(c.server, c.held, sandbox::Fault::heldOnce());
        Util::debounceReset();
        QTest::mouseClick(print, Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !sandbox().requests(c.held).empty(); }));
        ASSERT_TRUE(overlay.isLoadingVisible());
        overlay.clear();
        const size_t ended = callsEnded();
        page.reset();
        sandbox().release(c.server, c.held);

        const bool marked = waitUntilAnswered(QStringLiteral("sale_outbound.print"), ended);
        EXPECT_TRUE(marked) << "the mark was cut or never sent";
        ASSERT_TRUE(waitUntilNoRequestRuns());
        EXPECT_EQ(sandbox().requests("cloud_print").size(), 1u);
        EXPECT_EQ(sandbox().requests("sale_outbound.print").size(), marked ? 1u : 0u);
        const json mark = marked ? sandbox().requests("sale_outbound.print")[0].jsonBody() : json::object();
        if (c.preview) {
            json printed = previewParams;
            printed["mode"] = 1;
            EXPECT_EQ(mark, printed);
        } else {
            EXPECT_EQ(mark.value("id", ""), "9");
            EXPECT_EQ(mark.value("app_id", ""), "sale_outbound");
            EXPECT_EQ(mark.value("mode", 0), 1);
            EXPECT_EQ(mark.value("printer_device_id", ""), "YL-1");
        }
        const QStringList said = c.said ? QStringList{QString::fromUtf8(c.said)} : QStringList();
        EXPECT_EQ(overlay.toasts(), said) << overlay.toasts().join('|').toStdString();
        EXPECT_FALSE(overlay.isLoadingVisible());
    }
}
