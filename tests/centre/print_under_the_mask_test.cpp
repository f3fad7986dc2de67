// A print under the loading mask, as a clerk meets it on a slow server, in the demo window with
// the program's own waits, dialogs and toasts: 打印小票 (Ctrl+P) of the saved draft 订货 DH0001 and
// 打印 of its receipt preview. Each request of the print is held in turn (its reads, the job to the
// demo's cloud printer, the printed mark). Before the wait offers 停止等待, Esc is held: the page
// stays until the job and the mark are both done and the job said, and only then Esc leaves it.
// The mask names the step it waits for and, after a write's silence, offers 停止等待; stopped, the
// print says what became of the job, and the server marks what was printed and nothing else.
#include "centre/demo_keys.h"

#include "pages/client/bill/receipt_preview/bill_receipt_preview_page.h"
#include "pages/setting/setting_page.h"
#include "sandbox/sandbox_reply.h"
#include "utils/printer/printer_util.h"
#include "utils/session/local_store.h"

#include <QAbstractButton>
#include <QLabel>

using accounttest::waitUntil;
using sandbox::Server;

namespace printmask {

class PrintUnderTheMaskTest : public DemoKeysTest
{
protected:
    // The demo window, with the program's own dialogs and waits, its toasts kept, on the main page.
    void openWindow()
    {
        openOnMain(1000);
        keepToasts();
    }
    // A new window for the next case, after the last one closed.
    void reopenWindow()
    {
        dropKeptToasts();
        openWindow();
    }

    // The saved draft 订货 DH0001 (id 1) over its list, shown with its print row; null (after a
    // failed expectation) when it is not.
    BillGoodsEditorPage *openOrder()
    {
        pushAndSettle(QStringLiteral("/client_order_list"));
        pushAndSettle(QStringLiteral("/client_order_detail"), Row::parse(R"({"id": "1"})"));
        auto *page = qobject_cast<BillGoodsEditorPage *>(app->currentPage());
        if (!page || !waitUntil([&] { return visibleButton(page, QStringLiteral("预览小票")) && !page->state()->isBusy(); })) {
            ADD_FAILURE() << "DH0001 is not shown with its print row";
            return nullptr;
        }
        return page;
    }

    static QAbstractButton *visibleButton(QWidget *page, const QString &text)
    {
        for (QAbstractButton *b : page->findChildren<QAbstractButton *>())
            if (b->isVisible() && b->text() == text)
                return b;
        return nullptr;
    }

    void escape()
    {
        press(Qt::Key_Escape);
        testsupport::spin(50);
    }

    // The preview of DH0001 opened from its 预览小票, over the bill; null (after a failed
    // expectation) when it does not show the receipt.
    BillReceiptPreviewPage *openPreview(BillGoodsEditorPage *bill)
    {
        QTest::mouseClick(visibleButton(bill, QStringLiteral("预览小票")), Qt::LeftButton);
        BillReceiptPreviewPage *preview = nullptr;
        if (!waitUntil([&] {
                preview = qobject_cast<BillReceiptPreviewPage *>(app->currentPage());
                return preview && preview->previewData().contains("widget");
            })) {
            ADD_FAILURE() << "the preview did not open on " << app->currentRoute().toStdString();
            return nullptr;
        }
        settle();
        return preview;
    }

    // The next request is held until released, then answered, or refused with `refusal`.
    static sandbox::Fault heldFault(const char *refusal = nullptr)
    {
        sandbox::Fault held;
        held.hold = true;
        held.times = 1;
        if (refusal) {
            held.errcode = 1;
            held.errmsg = refusal;
        }
        return held;
    }
    // The next request of `method` so held.
    void holdOnce(Server server, const char *method, const char *refusal = nullptr) { sandbox().setFault(server, method, heldFault(refusal)); }

    // Whether the sandbox holds DH0001 as printed; `unmark` first takes the mark away.
    bool orderMarked(bool unmark = false)
    {
        sandbox::json rows = sandbox().rows("order");
        bool marked = false;
        for (auto &row : rows)
            if (row.value("id", sandbox::json()) == "1") {
                marked = row.value(sandbox::kPrintedMark, false);
                if (unmark)
                    row.erase(sandbox::kPrintedMark);
            }
        if (unmark)
            sandbox().setRows("order", rows);
        return marked;
    }

    // The print's requests the sandbox heard, in order.
    std::vector<std::string> printRequests()
    {
        static const std::set<std::string> print = {"option_setting.get", "print_setting.get", "order.print_data", "cloud_print",
                                                     "order.print"};
        std::vector<std::string> heard;
        for (const auto &r : sandbox().requests())
            if (print.count(r.method))
                heard.push_back(r.method);
        return heard;
    }

    // 打印小票 (Ctrl+P) of DH0001, the page on top, with its job to the cloud printer held (`job`, a
    // held fault), and 停止等待 once offered: the stop's words are said and put away.
    void printStoppingAtTheJob(const sandbox::Fault &job)
    {
        orderMarked(true);
        ASSERT_TRUE(waitUntilNoRequestRuns());
        sandbox().clearRequests();
        sandbox().setFault(Server::Tenant, "cloud_print", job);
        m_kept->toasts.clear();
        Util::debounceReset();
        press(Qt::Key_P, Qt::ControlModifier);
        ASSERT_TRUE(waitUntil([&] { return sandbox().requests("cloud_print").size() == 1; }, 15000));
        ASSERT_TRUE(waitUntil([&] {
            QAbstractButton *stop = app->overlay()->loadingCancelButton();
            return stop && stop->isVisible();
        })) << app->overlay()->loadingText().toStdString();
        escape();
        ASSERT_TRUE(waitUntil([&] { return !sheetsSaying().isEmpty(); }));
        EXPECT_TRUE(sheetsSaying().split(QLatin1Char('|')).contains(
            QStringLiteral("订货 DH0001 可能已打印：打印任务已发出，但已停止等待它的回应。\n有了回应会再告诉您；打印成功的，单据会标记为已打印。")))
            << sheetsSaying().toStdString();
        QTest::mouseClick(sheetButton(QStringLiteral("确定")), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return openSheets().isEmpty(); }));
    }

    // 我的 › 系统设置 › 退出登录 over the pages open, confirmed on the program's own sheet.
    void logOutFromTheSettings()
    {
        m_pushed.push_back(app->push(QStringLiteral("/setting"), Row::object()));
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/setting"); }));
        auto *setting = qobject_cast<SettingPage *>(app->currentPage());
        ASSERT_TRUE(setting && waitUntil([&] { return setting->logoutButton()->isVisible(); }));
        QTest::mouseClick(setting->logoutButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return sheetsSaying().split(QLatin1Char('|')).contains(QStringLiteral("您确定要退出登录吗？")); }))
            << sheetsSaying().toStdString();
        QTest::mouseClick(sheetButton(QStringLiteral("确定")), Qt::LeftButton);
    }

    // The held job to the cloud printer: answered, refused by the printer, or taken and its answer lost.
    static sandbox::Fault heldJob(const char *refusal, bool lost)
    {
        sandbox::Fault held = heldFault(refusal);
        held.afterHandling = lost;
        held.dropConnection = lost;
        return held;
    }
};

} // namespace printmask

using printmask::PrintUnderTheMaskTest;

TEST_F(PrintUnderTheMaskTest, EscBeforeStopIsOfferedIsHeldUntilTheJobAndTheMarkAreDoneAndSaid)
{
    // A server silent for less than a write's wait allows: no 停止等待 yet.
    testsupport::setWriteSilence(10 * 60 * 1000);
    struct Stage {
        Server server;
        const char *method;
    };
    struct Road {
        const char *name;
        bool preview;
        std::vector<Stage> stages; // in the order the print asks them
    };
    const Road roads[] = {
        {"打印小票 (Ctrl+P) of the draft",
         false,
         {{Server::Client, "option_setting.get"}, // whether only audited bills print
          {Server::Client, "print_setting.get"},
          {Server::Client, "order.print_data"},
          {Server::Tenant, "cloud_print"},
          {Server::Client, "order.print"}}},
        {"打印 of its receipt preview",
         true,
         {{Server::Client, "order.print_data"}, {Server::Tenant, "cloud_print"}, {Server::Client, "order.print"}}},
    };
    openWindow();
    for (const Road &road : roads) {
        SCOPED_TRACE(road.name);
        app->replaceAll(QStringLiteral("/main"));
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); }));
        BillGoodsEditorPage *bill = openOrder();
        ASSERT_NE(bill, nullptr);
        Page *page = bill;
        QAbstractButton *printButton = nullptr;
        if (road.preview) {
            QTest::mouseClick(visibleButton(bill, QStringLiteral("预览小票")), Qt::LeftButton);
            ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/client_bill_receipt_preview"); }));
            auto *preview = qobject_cast<BillReceiptPreviewPage *>(app->currentPage());
            ASSERT_NE(preview, nullptr);
            ASSERT_TRUE(waitUntil([&] { return preview->previewData().contains("widget"); }));
            settle();
            page = preview;
            printButton = preview->footerButton(QStringLiteral("打印"));
            ASSERT_TRUE(printButton && printButton->isVisible());
        }
        // The print asks its setting of the server, as on a computer that never printed this kind.
        testsupport::runTask(LocalStore::instance().remove(PrinterUtil::printSettingStorageKey(QStringLiteral("order"))));
        const int depth = app->depth();
        sandbox().clearRequests();
        for (const Stage &s : road.stages) {
            holdOnce(s.server, s.method);
        }
        m_kept->toasts.clear();
        Util::debounceReset();
        if (printButton)
            QTest::mouseClick(printButton, Qt::LeftButton);
        else
            press(Qt::Key_P, Qt::ControlModifier);

        for (const Stage &s : road.stages) {
            SCOPED_TRACE(s.method);
            ASSERT_TRUE(waitUntil([&] { return sandbox().requests(s.method).size() == 1; }, 15000))
                << "asked: " << sandbox().requests().size() << ", said: " << m_kept->toasts.join('|').toStdString();
            EXPECT_TRUE(app->overlay()->isLoadingVisible()) << "no mask before Esc";
            EXPECT_EQ(app->overlay()->loadingCancelButton(), nullptr);
            escape();
            escape();
            EXPECT_EQ(app->currentPage(), page) << app->currentRoute().toStdString();
            EXPECT_EQ(app->depth(), depth);
            EXPECT_TRUE(app->overlay()->isLoadingVisible()) << "the print shows no mask";
            sandbox().release(s.server, s.method);
        }
        ASSERT_TRUE(waitUntil([&] { return !app->overlay()->isLoadingVisible(); }, 15000));
        ASSERT_TRUE(waitUntilNoRequestRuns());
        EXPECT_EQ(app->currentPage(), page);
        EXPECT_EQ(m_kept->toasts, QStringList{PrinterUtil::sentToCloudText()});
        ASSERT_EQ(sandbox().requests("cloud_print").size(), 1u);
        ASSERT_EQ(sandbox().requests("order.print").size(), 1u);
        const sandbox::json mark = sandbox().requests("order.print")[0].jsonBody();
        EXPECT_EQ(mark.value("id", ""), "1");
        EXPECT_EQ(mark.value("mode", 0), 1);
        EXPECT_EQ(mark.value("printer_device_id", ""), "YL-8830001");
        EXPECT_EQ(sandbox().requests("cloud_print")[0].jsonBody().value("device_id", ""), "YL-8830001");

        // Done and said: Esc is a way back again.
        escape();
        EXPECT_TRUE(waitUntil([&] { return app->depth() == depth - 1; })) << app->currentRoute().toStdString();
        sandbox().clearFaults();
    }
}

// Each request of the print held in turn, on 打印小票 (Ctrl+P) of the draft and on 打印 of its
// preview: the mask names the step and, once the server has been silent as long as a write's wait
// allows, offers 停止等待, which Esc means. Stopped, a dialog says what became of the job and, where
// it is not known yet, that the clerk will be told; the held request is then answered, refused, or
// done with its answer lost, and what it brought is said by the bill's name in a dialog of its
// own, which stays until she read it, in words that agree with the server. The server marks
// DH0001 printed exactly when the job went through.
TEST_F(PrintUnderTheMaskTest, EachStepOfAPrintNamesItsWaitAndStoppingItSaysWhatBecameOfTheJob)
{
    testsupport::setWriteSilence(300);
    const QString bill = QStringLiteral("订货 DH0001");
    const QString shared = QStringLiteral("订货/DH0001/杭州衣尚服饰店/2026-12-16"); // the preview names it by its share title
    const QString sent = PrinterUtil::sentToCloudText();
    const QString notSent = QStringLiteral(" 没有打印：已停止%1，打印任务没有发出，单据没有标记为已打印。");
    const QString unknown = QStringLiteral(" 可能已打印：打印任务已发出，但已停止等待它的回应。\n有了回应会再告诉您；打印成功的，单据会标记为已打印。");
    const QString unmarked = QStringLiteral(" 已打印，但还没有标记为已打印：已停止等待服务器的回应。\n标记请求仍在处理，有了回应会再告诉您。");
    const QString markLost = QStringLiteral("：小票已打印，但标记为已打印时没有收到服务器的回应，不知道单据是否已标记为已打印。原因：与服务器的连接在回应前断开");
    enum class Then { Answered, Refused, Lost }; // what becomes of the held request
    struct Case {
        const char *name;
        bool preview;
        Server server;
        const char *held;
        Then then;
        QString step;        // the mask's words while it is held
        QString stopSaid;    // the dialog at 停止等待
        QStringList toasts;  // said from the press to the end as toasts
        QString told;        // said in a dialog once the held request ended; none: nothing more
        size_t asked;        // of the road's requests, how many were heard
        bool marked;         // the server holds DH0001 printed
    };
    const std::vector<std::string> billRoad = {"option_setting.get", "print_setting.get", "order.print_data", "cloud_print", "order.print"};
    const std::vector<std::string> previewRoad = {"order.print_data", "cloud_print", "order.print"};
    const Case cases[] = {
        {"打印小票, its option", false, Server::Client, "option_setting.get", Then::Answered, QStringLiteral("正在获取打印选项…"),
         bill + notSent.arg(QStringLiteral("获取打印选项")), {}, {}, 1, false},
        {"打印小票, its print setting", false, Server::Client, "print_setting.get", Then::Answered, QStringLiteral("正在获取打印设置…"),
         bill + notSent.arg(QStringLiteral("获取打印设置")), {}, {}, 2, false},
        {"打印小票, its print data", false, Server::Client, "order.print_data", Then::Answered, QStringLiteral("正在获取打印数据…"),
         bill + notSent.arg(QStringLiteral("获取打印数据")), {}, {}, 3, false},
        {"打印小票, the job, which then printed", false, Server::Tenant, "cloud_print", Then::Answered, QStringLiteral("正在发送到打印机…"),
         bill + unknown, {}, bill + QStringLiteral("：") + sent, 5, true},
        {"打印小票, the job, which the printer then refused", false, Server::Tenant, "cloud_print", Then::Refused,
         QStringLiteral("正在发送到打印机…"), bill + unknown, {}, bill + QStringLiteral("：没有打印。原因：云打印机离线"), 4, false},
        {"打印小票, the mark, which then came", false, Server::Client, "order.print", Then::Answered, QStringLiteral("正在标记已打印…"),
         bill + unmarked, {sent}, bill + QStringLiteral("：已标记为已打印"), 5, true},
        {"打印小票, the mark, which the server then refused", false, Server::Client, "order.print", Then::Refused,
         QStringLiteral("正在标记已打印…"), bill + unmarked, {sent}, bill + QStringLiteral("：小票已打印，但未能标记单据为已打印：单据已锁定"), 5, false},
        {"打印小票, the mark, done and its answer lost", false, Server::Client, "order.print", Then::Lost,
         QStringLiteral("正在标记已打印…"), bill + unmarked, {sent}, bill + markLost, 5, true},
        {"the preview's 打印, its print data", true, Server::Client, "order.print_data", Then::Answered, QStringLiteral("正在获取打印数据…"),
         shared + notSent.arg(QStringLiteral("获取打印数据")), {}, {}, 1, false},
        {"the preview's 打印, the job", true, Server::Tenant, "cloud_print", Then::Answered, QStringLiteral("正在发送到打印机…"),
         shared + unknown, {}, shared + QStringLiteral("：") + sent, 3, true},
        {"the preview's 打印, the mark", true, Server::Client, "order.print", Then::Answered, QStringLiteral("正在标记已打印…"),
         shared + unmarked, {sent}, shared + QStringLiteral("：已标记为已打印"), 3, true},
    };
    openWindow();
    BillGoodsEditorPage *bill0 = openOrder();
    ASSERT_NE(bill0, nullptr);
    BillReceiptPreviewPage *preview = nullptr;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.preview && !preview) {
            preview = openPreview(bill0);
            ASSERT_NE(preview, nullptr);
        }
        Page *page = c.preview ? static_cast<Page *>(preview) : bill0;
        const int depth = app->depth();
        // The print asks its setting of the server, as on a computer that never printed this kind.
        testsupport::runTask(LocalStore::instance().remove(PrinterUtil::printSettingStorageKey(QStringLiteral("order"))));
        orderMarked(true);
        ASSERT_TRUE(waitUntilNoRequestRuns());
        sandbox().clearRequests();
        sandbox::Fault held = heldFault(c.then == Then::Refused ? (c.server == Server::Tenant ? "云打印机离线" : "单据已锁定") : nullptr);
        held.afterHandling = c.then == Then::Lost;
        held.dropConnection = c.then == Then::Lost;
        sandbox().setFault(c.server, c.held, held);
        m_kept->toasts.clear();
        Util::debounceReset();
        if (c.preview)
            QTest::mouseClick(preview->footerButton(QStringLiteral("打印")), Qt::LeftButton);
        else
            press(Qt::Key_P, Qt::ControlModifier);

        ASSERT_TRUE(waitUntil([&] { return sandbox().requests(c.held).size() == 1; }, 15000))
            << "asked: " << sandbox().requests().size() << ", said: " << m_kept->toasts.join('|').toStdString();
        // The step is named from the moment its request is out, and after the silence the way out.
        EXPECT_TRUE(app->overlay()->isLoadingVisible());
        EXPECT_TRUE(app->overlay()->loadingText().startsWith(c.step)) << app->overlay()->loadingText().toStdString();
        ASSERT_TRUE(waitUntil([&] {
            QAbstractButton *stop = app->overlay()->loadingCancelButton();
            return stop && stop->isVisible() && stop->text() == QStringLiteral("停止等待")
                && app->overlay()->loadingText() == c.step + QStringLiteral("\n服务器还没有回应，仍在等待");
        })) << app->overlay()->loadingText().toStdString();
        escape();
        ASSERT_TRUE(waitUntil([&] { return !sheetsSaying().isEmpty(); })) << app->overlay()->loadingText().toStdString();
        EXPECT_TRUE(sheetsSaying().split(QLatin1Char('|')).contains(c.stopSaid)) << sheetsSaying().toStdString();
        EXPECT_FALSE(app->overlay()->isLoadingVisible()) << app->overlay()->loadingText().toStdString();
        EXPECT_EQ(app->currentPage(), page) << app->currentRoute().toStdString();
        EXPECT_EQ(app->depth(), depth);
        // Nothing more is asked while the held request waits: a print stopped in its reads asks
        // nothing after them.
        const std::vector<std::string> &road = c.preview ? previewRoad : billRoad;
        const auto heldAt = std::find(road.begin(), road.end(), std::string(c.held));
        testsupport::spin(100);
        EXPECT_EQ(printRequests(), std::vector<std::string>(road.begin(), heldAt + 1));
        QTest::mouseClick(sheetButton(QStringLiteral("确定")), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return openSheets().isEmpty(); }));

        sandbox().release(c.server, c.held);
        ASSERT_TRUE(waitUntilNoRequestRuns());
        if (!c.told.isEmpty()) {
            // What she was told she would hear, in a dialog that waits for her.
            ASSERT_TRUE(waitUntil([&] { return sheetsSaying().split(QLatin1Char('|')).contains(c.told); }, 15000))
                << sheetsSaying().toStdString() << "; toasts: " << m_kept->toasts.join('|').toStdString();
            testsupport::spin(100);
            EXPECT_TRUE(sheetsSaying().split(QLatin1Char('|')).contains(c.told)) << "the word went before it was read";
            press(Qt::Key_Return);
        }
        testsupport::spin(100);
        EXPECT_TRUE(openSheets().isEmpty()) << sheetsSaying().toStdString();
        EXPECT_EQ(m_kept->toasts, c.toasts) << m_kept->toasts.join('|').toStdString();
        EXPECT_EQ(printRequests(), std::vector<std::string>(road.begin(), road.begin() + std::ptrdiff_t(c.asked)));
        EXPECT_EQ(orderMarked(), c.marked);
        EXPECT_FALSE(app->overlay()->isLoadingVisible());
        EXPECT_EQ(app->currentPage(), page);
        sandbox().clearFaults();
    }
    // The keys are free again: Esc leaves the preview, then the bill.
    escape();
    EXPECT_TRUE(waitUntil([&] { return app->currentPage() == bill0; })) << app->currentRoute().toStdString();
}

// 预览小票 of the draft reads whether only audited bills print and the print setting before the
// preview opens: reads of the page, whose mask names them and lets Esc leave the page; once their
// answers come, nothing of the gone page opens or speaks.
TEST_F(PrintUnderTheMaskTest, APreviewsReadsAreNamedAndEscLeavesThePageThroughThem)
{
    const struct {
        const char *held;
        QString words;
    } reads[] = {{"option_setting.get", QStringLiteral("正在获取打印选项…")}, {"print_setting.get", QStringLiteral("正在获取打印设置…")}};
    openWindow();
    for (const auto &r : reads) {
        SCOPED_TRACE(r.held);
        app->replaceAll(QStringLiteral("/main"));
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); }));
        BillGoodsEditorPage *bill = openOrder();
        ASSERT_NE(bill, nullptr);
        const int depth = app->depth();
        testsupport::runTask(LocalStore::instance().remove(PrinterUtil::printSettingStorageKey(QStringLiteral("order"))));
        sandbox().clearRequests();
        holdOnce(Server::Client, r.held);
        m_kept->toasts.clear();
        Util::debounceReset();
        QTest::mouseClick(visibleButton(bill, QStringLiteral("预览小票")), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return sandbox().requests(r.held).size() == 1; }, 15000));
        EXPECT_TRUE(app->overlay()->isLoadingVisible());
        EXPECT_EQ(app->overlay()->loadingText(), r.words);
        escape();
        EXPECT_TRUE(waitUntil([&] { return app->depth() == depth - 1; })) << app->currentRoute().toStdString();
        EXPECT_EQ(app->currentRoute(), QStringLiteral("/client_order_list"));
        EXPECT_FALSE(app->overlay()->isLoadingVisible()) << app->overlay()->loadingText().toStdString();
        sandbox().release(Server::Client, r.held);
        ASSERT_TRUE(waitUntilNoRequestRuns());
        testsupport::spin(100);
        EXPECT_EQ(app->currentRoute(), QStringLiteral("/client_order_list"));
        EXPECT_TRUE(sandbox().requests("order.print_data").empty()) << "a preview opened for the gone page";
        EXPECT_TRUE(m_kept->toasts.isEmpty()) << m_kept->toasts.join('|').toStdString();
        sandbox().clearFaults();
    }
}

// 打印小票 (Ctrl+P) of DH0001 with its job held at the cloud printer, 停止等待: the job runs on, and a
// second 打印小票 meanwhile sends no second job and says why. Then 我的 › 系统设置 › 退出登录: the
// logout waits for the job as for any write, and the session's end does not cut it; once the
// printer answered, the bill is marked if it printed, nothing is said over the window, and the
// sign-in page says what became of the print. The job answered, refused by the printer, and taken
// with its answer lost.
TEST_F(PrintUnderTheMaskTest, AStoppedJobIsWaitedForByTheLogoutAndTheSignInPageSaysWhatBecameOfIt)
{
    testsupport::setWriteSilence(300);
    struct Case {
        const char *name;
        const char *refusal; // the printer refuses the job with this
        bool lost;           // the cloud took the job and its answer was lost
        QString said;        // the sign-in page's note
        bool marked;
    };
    const QString head = QStringLiteral("退出登录前正在进行的操作：\n打印单据（订货 DH0001）：");
    const Case cases[] = {
        {"the job printed", nullptr, false, head + QStringLiteral("已发送到云打印机，单据已标记为已打印"), true},
        {"the printer refused it", "云打印机离线", false, head + QStringLiteral("没有打印。原因：云打印机离线"), false},
        {"its answer was lost", nullptr, true,
         head + QStringLiteral("打印任务没有得到回应，不知道是否已打印，单据没有标记为已打印。原因：与服务器的连接在回应前断开"), false},
    };
    openWindow();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BillGoodsEditorPage *bill = openOrder();
        ASSERT_NE(bill, nullptr);
        ASSERT_NO_FATAL_FAILURE(printStoppingAtTheJob(heldJob(c.refusal, c.lost)));

        // A second 打印小票 while the first job is unanswered reads what it prints, then refuses.
        Util::debounceReset();
        press(Qt::Key_P, Qt::ControlModifier);
        ASSERT_TRUE(waitUntil([&] { return !sheetsSaying().isEmpty(); }, 15000)) << m_kept->toasts.join('|').toStdString();
        EXPECT_TRUE(sheetsSaying().split(QLatin1Char('|')).contains(
            QStringLiteral("订货 DH0001 没有再次打印：上一次的打印任务已发出，还没有收到回应，不知道是否已打印。\n"
                           "为免打印两张，请等它有了回应再打印；有了回应会再告诉您。")))
            << sheetsSaying().toStdString();
        QTest::mouseClick(sheetButton(QStringLiteral("确定")), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return openSheets().isEmpty(); }));
        EXPECT_EQ(sandbox().requests("order.print_data").size(), 2u);
        EXPECT_EQ(sandbox().requests("cloud_print").size(), 1u);
        EXPECT_EQ(app->currentPage(), bill);

        ASSERT_NO_FATAL_FAILURE(logOutFromTheSettings());
        // The logout says on a wait of its own what it waits for.
        const QString waiting = QStringLiteral("退出登录前，正在等待打印单据（订货 DH0001）的结果…");
        ASSERT_TRUE(waitUntil([&] { return app->overlay()->isLoadingVisible() && app->overlay()->loadingText().startsWith(waiting); }))
            << app->overlay()->loadingText().toStdString() << " on " << app->currentRoute().toStdString();
        testsupport::spin(100);
        EXPECT_EQ(app->currentRoute(), QStringLiteral("/setting"));
        EXPECT_TRUE(sandbox().requests("logout").empty()) << "the logout did not wait for the job";

        sandbox().release(Server::Tenant, "cloud_print");
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/login"); }, 15000))
            << m_kept->toasts.join('|').toStdString();
        auto *reason = app->currentPage()->findChild<QLabel *>(QStringLiteral("loginReason"));
        ASSERT_NE(reason, nullptr);
        EXPECT_TRUE(reason->isVisible());
        EXPECT_EQ(reason->text(), c.said);
        ASSERT_TRUE(waitUntilNoRequestRuns());
        EXPECT_EQ(sandbox().requests("cloud_print").size(), 1u);
        EXPECT_EQ(sandbox().requests("order.print").size(), c.marked ? 1u : 0u);
        EXPECT_EQ(orderMarked(), c.marked);
        // Said on the sign-in page alone, not over the window as well.
        for (const QString &toast : std::as_const(m_kept->toasts))
            EXPECT_FALSE(toast.startsWith(QStringLiteral("订货 DH0001"))) << toast.toStdString();
        sandbox().clearFaults();

        // Signed in again for the next case.
        selectAccount();
        app->replaceAll(QStringLiteral("/main"));
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); }));
    }
}

// The same stopped job, then the window's ×: the window stays until the printer answered and what
// became of the print was said over it, by the bill's name; the bill is marked if it printed.
TEST_F(PrintUnderTheMaskTest, TheWindowsCloseWaitsForAStoppedJobAndSaysWhatBecameOfItFirst)
{
    testsupport::setWriteSilence(300);
    struct Case {
        const char *name;
        const char *refusal;
        QString said;
        bool marked;
    };
    const Case cases[] = {
        {"the job printed", nullptr, QStringLiteral("订货 DH0001：已发送到云打印机"), true},
        {"the printer refused it", "云打印机离线", QStringLiteral("订货 DH0001：没有打印。原因：云打印机离线"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reopenWindow();
        BillGoodsEditorPage *bill = openOrder();
        ASSERT_NE(bill, nullptr);
        ASSERT_NO_FATAL_FAILURE(printStoppingAtTheJob(heldJob(c.refusal, false)));

        app->close();
        ASSERT_TRUE(waitUntil([&] { return app->overlay()->loadingText().startsWith(QStringLiteral("窗口关闭前，正在等待打印单据（订货 DH0001）的结果…")); }))
            << app->overlay()->loadingText().toStdString();
        testsupport::spin(100);
        EXPECT_TRUE(app->isVisible()) << "the window closed on a job in flight";
        sandbox().release(Server::Tenant, "cloud_print");
        // Said in the dialog the stop promised, over the window, which closes once it was read.
        ASSERT_TRUE(waitUntil([&] { return sheetsSaying().split(QLatin1Char('|')).contains(c.said); }, 15000))
            << sheetsSaying().toStdString() << "; toasts: " << m_kept->toasts.join('|').toStdString();
        EXPECT_TRUE(app->isVisible()) << "the window closed over the word";
        press(Qt::Key_Return);
        EXPECT_TRUE(waitUntil([&] { return !app->isVisible(); }, 15000)) << "the window stayed after the job's answer";
        EXPECT_TRUE(m_kept->afterTheWindowClosed.isEmpty()) << m_kept->afterTheWindowClosed.join('|').toStdString();
        ASSERT_TRUE(waitUntilNoRequestRuns());
        EXPECT_EQ(sandbox().requests("cloud_print").size(), 1u);
        EXPECT_EQ(sandbox().requests("order.print").size(), c.marked ? 1u : 0u);
        EXPECT_EQ(orderMarked(), c.marked);
        sandbox().clearFaults();
    }
}

// The same stopped job, then 我的 › 系统设置 › 退出登录, which waits for the job and takes over its
// word; the tenant server then refuses the logout ("服务器繁忙，请稍后再试"). The clerk stays signed
// in, and what became of the print is said over the window instead of on the sign-in page, once:
// she is not left to print the bill again in doubt. The bill is marked, as it printed.
TEST_F(PrintUnderTheMaskTest, ALogoutThatLeavesTheClerkSignedInSaysWhatBecameOfTheStoppedJob)
{
    testsupport::setWriteSilence(300);
    // The job is held as long as the test needs, on a computer that may be slow too.
    HttpTimeouts patient = HttpUtil::timeouts();
    patient.connectMs = patient.sendMs = 120000;
    patient.receiveMs = patient.overallMs = 600000;
    HttpUtil::setTimeouts(patient);
    openWindow();
    BillGoodsEditorPage *bill = openOrder();
    ASSERT_NE(bill, nullptr);
    ASSERT_NO_FATAL_FAILURE(printStoppingAtTheJob(heldJob(nullptr, false)));
    sandbox::Fault busy;
    busy.errcode = 1;
    busy.errmsg = "服务器繁忙，请稍后再试";
    busy.times = 1;
    sandbox().setFault(Server::Tenant, "logout", busy);

    ASSERT_NO_FATAL_FAILURE(logOutFromTheSettings());
    const QString waiting = QStringLiteral("退出登录前，正在等待打印单据（订货 DH0001）的结果…");
    ASSERT_TRUE(waitUntil([&] { return app->overlay()->isLoadingVisible() && app->overlay()->loadingText().startsWith(waiting); }))
        << app->overlay()->loadingText().toStdString() << " " << m_kept->toasts.join('|').toStdString();
    sandbox().release(Server::Tenant, "cloud_print");

    const QString said = QStringLiteral("订货 DH0001：已发送到云打印机");
    ASSERT_TRUE(waitUntil([&] { return sheetsSaying().split(QLatin1Char('|')).contains(said); }, 15000))
        << sheetsSaying().toStdString() << " toasts " << m_kept->toasts.join('|').toStdString();
    EXPECT_TRUE(m_kept->toasts.contains(QStringLiteral("服务器繁忙，请稍后再试"))) << m_kept->toasts.join('|').toStdString();
    ASSERT_TRUE(waitUntilNoRequestRuns());
    testsupport::spin(200);
    EXPECT_EQ(app->currentRoute(), QStringLiteral("/setting"));
    EXPECT_EQ(sheetsSaying().split(QLatin1Char('|')).count(said), 1) << sheetsSaying().toStdString();
    EXPECT_FALSE(m_kept->toasts.contains(said)) << "said twice: " << m_kept->toasts.join('|').toStdString();
    EXPECT_EQ(sandbox().requests("logout").size(), 1u);
    EXPECT_EQ(sandbox().requests("order.print").size(), 1u);
    EXPECT_TRUE(orderMarked());
}

// 打印小票 (Ctrl+P) of the audited 订货 DH0004, not yet printed, with the mark's connection dropped
// before its answer: once after the server marked the bill, once before it acted. Before it says
// anything of the mark the print reads the bill back, its mask saying so, and says what the server
// holds: marked, or not marked, never that nobody knows while the bill tells; and says it while the
// clerk still waits on the print's mask, long before a write's 30-s time-out. A bill found unmarked
// while the mark may still reach the server is read again once it no longer can, the mask counting
// the seconds down to it.
TEST_F(PrintUnderTheMaskTest, AMarkWhoseAnswerWasLostIsReadBackThroughItsBill)
{
    // A server silent for less than a write's wait allows: the clerk waits, with no 停止等待.
    testsupport::setWriteSilence(10 * 60 * 1000);
    struct Case {
        const char *name;
        bool markedFirst; // the server marked the bill before the connection dropped
        QString said;     // what the clerk is told of the mark
        bool marked;      // the server holds DH0004 printed
        size_t reads;     // the bill's reads after the mark: a bill found unmarked is read again
                          // once the mark can no longer reach the server
    };
    const Case cases[] = {
        {"the answer lost after the server marked it", true,
         QStringLiteral("小票已打印，单据已标记为已打印（标记时没有收到服务器的回应，已向服务器确认）"), true, 1},
        {"the connection dropped before the server acted", false,
         QStringLiteral("小票已打印，但单据没有标记为已打印：标记时没有收到服务器的回应，向服务器确认后单据仍未标记为已打印。原因：与服务器的连接在回应前断开"),
         false, 2},
    };
    const QString unknown = QStringLiteral("不知道单据是否已标记为已打印");
    // A request the server may still act on for 6 s after it went out, not 30: the second read
    // of a bill found unmarked comes that much sooner.
    HttpTimeouts brief = HttpUtil::timeouts();
    brief.receiveMs = 6000;
    HttpUtil::setTimeouts(brief);
    openWindow();
    pushAndSettle(QStringLiteral("/client_order_list"));
    pushAndSettle(QStringLiteral("/client_order_detail"), Row::parse(R"({"id": "4"})"));
    auto *page = qobject_cast<BillGoodsEditorPage *>(app->currentPage());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitUntil([&] { return visibleButton(page, QStringLiteral("预览小票")) && !page->state()->isBusy(); }))
        << "DH0004 is not shown with its print row";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // DH0004 as a server holds an audited, paid bill not yet printed.
        sandbox::json rows = sandbox().rows("order");
        for (auto &row : rows)
            if (row.value("id", sandbox::json()) == "4") {
                row.erase(sandbox::kPrintedMark);
                row["state_code"] = "unprinted";
            }
        sandbox().setRows("order", rows);
        ASSERT_TRUE(waitUntilNoRequestRuns());
        sandbox().clearRequests();
        sandbox::Fault lost;
        lost.afterHandling = c.markedFirst;
        lost.dropConnection = true;
        lost.times = 1;
        sandbox().setFault(Server::Client, "order.print", lost);
        sandbox().setFault(Server::Client, "order.get", sandbox::Fault::heldOnce());
        m_kept->toasts.clear();
        Util::debounceReset();
        press(Qt::Key_P, Qt::ControlModifier);

        // The read of the bill after the lost mark, held: the mask says what is waited for now.
        ASSERT_TRUE(waitUntil([&] { return sandbox().held(Server::Client, "order.get") == 1; }, 20000))
            << app->overlay()->loadingText().toStdString();
        EXPECT_EQ(app->overlay()->loadingText(), QStringLiteral("正在向服务器确认单据是否已标记为已打印…"));
        ASSERT_TRUE(sandbox().release(Server::Client, "order.get"));
        if (c.reads == 2) {
            const auto counting = [&] {
                const QString text = app->overlay()->loadingText();
                return text.startsWith(QStringLiteral("服务器上单据还没有标记为已打印，但标记请求可能仍在处理。\n"))
                    && text.endsWith(QStringLiteral(" 秒后再向服务器确认一次。"));
            };
            ASSERT_TRUE(waitUntil(counting, 20000)) << app->overlay()->loadingText().toStdString();
        }

        const auto told = [&] { return m_kept->toasts.join('|') + QLatin1Char('|') + sheetsSaying(); };
        ASSERT_TRUE(waitUntil([&] { return told().contains(c.said) || told().contains(unknown); }, 20000)) << told().toStdString();
        EXPECT_TRUE(told().contains(c.said)) << told().toStdString();
        EXPECT_FALSE(told().contains(unknown)) << told().toStdString();
        ASSERT_TRUE(waitUntilNoRequestRuns());
        // The bill was read back after the mark.
        std::vector<std::string> asked;
        for (const auto &r : sandbox().requests())
            if (r.method == "order.print" || r.method == "order.get")
                asked.push_back(r.method);
        std::vector<std::string> expected{"order.print"};
        expected.insert(expected.end(), c.reads, "order.get");
        EXPECT_EQ(asked, expected);
        EXPECT_EQ(sandbox().requests("order.print").size(), 1u);
        bool marked = false;
        for (const auto &row : sandbox().rows("order"))
            if (row.value("id", sandbox::json()) == "4")
                marked = row.value(sandbox::kPrintedMark, false);
        EXPECT_EQ(marked, c.marked);
        // Said, the print's wait is over and the page is the clerk's again.
        EXPECT_TRUE(waitUntil([&] { return !app->overlay()->isLoadingVisible(); }));
        EXPECT_EQ(app->currentPage(), page);
        for (int i = 0; i < 3 && !openSheets().isEmpty(); ++i) {
            press(Qt::Key_Return);
            testsupport::spin(50);
        }
        EXPECT_TRUE(openSheets().isEmpty()) << sheetsSaying().toStdString();
        sandbox().clearFaults();
    }
}
