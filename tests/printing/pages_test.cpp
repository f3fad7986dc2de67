// The printer page and the print setting pages, driven by clicks and keys against the sandbox.
#include "printing_fixture.h"
#include "common/scripted_sheets.h"

#include "pages/client/printer/bluetooth_printer_page.h"
#include "pages/main/main_controller.h"
#include "pages/client/system/print_setting/print_setting_page.h"
#include "utils/messages/pick_sheets.h"
#include "utils/session/local_store.h"
#include "widgets/theme_widgets.h"
#include "widgets/views/field_rows.h"
#include "widgets/messages/widget_overlay.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <deque>

using testsupport::runTask;

namespace {

// Keeps the event loop running while it polls, so replies, timers and repaints go on. It answers
// false when the limit passes, which is why callers wrap it in ASSERT_TRUE or EXPECT_TRUE.
bool waitUntil(const std::function<bool()> &done, int ms = 20000) { return QTest::qWaitFor(done, testsupport::waitLimit(ms)); }


QStringList labels(const QList<std::pair<QString, QString>> &rows)
{
    QStringList l;
    for (const auto &r : rows)
        l << r.first;
    return l;
}

QString valueOf(const QList<std::pair<QString, QString>> &rows, const QString &label)
{
    for (const auto &r : rows)
        if (r.first == label)
            return r.second;
    return QStringLiteral("<none>");
}

class PrintPagesTest : public PrintingTest
{
protected:
    // The theme is applied and the account set chosen before a test opens its page, since the
    // pages are built and loaded from that state.
    void SetUp() override
    {
        PrintingTest::SetUp();
        ThemeWidgets::applyTheme(ThemeUtil::currentThemeData());
        selectAccountSet();
    }
    // Takes the page at a narrow, a middle and a wide size. The short wait lets the layout settle
    // after each resize. Only the saving is checked; the pictures are not compared with anything.
    void shots(QWidget *page, const QString &name)
    {
        for (int w : {420, 900, 1300}) {
            page->resize(w, 760);
            QTest::qWait(30);
            EXPECT_FALSE(testsupport::saveScreenshot(page, name + QStringLiteral("_%1").arg(w)).isEmpty());
        }
    }
    // Null means that the page shows no such row, and tests use that to prove a row is hidden for
    // the chosen printer type or paper size.
    ListTileRow *rowLabelled(PrintSettingDetailPage *page, const QString &label)
    {
        for (ListTileRow *r : page->rows())
            if (r->labelWidget()->text() == label)
                return r;
        return nullptr;
    }
    // The answer of the sheet or dialog must be queued before this call, because the click opens
    // it at once. ASSERT_NE leaves just this helper, so the calling test goes on after a missing
    // row.
    void clickRow(PrintSettingDetailPage *page, const QString &label)
    {
        ListTileRow *r = rowLabelled(page, label);
        ASSERT_NE(r, nullptr) << label.toStdString();
        QTest::mouseClick(r, Qt::LeftButton);
        QTest::qWait(20);
    }
    // The dataItem passed along is named 别的 on purpose: it is not what the server holds, so using
    // it instead of asking would show. The title is 零售单 whatever the id, which is why messages
    // about sale_outbound name 零售单 too. The wait ends on rows or on an error text, so the helper
    // also serves the load failure test.
    std::unique_ptr<PrintSettingDetailPage> openEditor(const char *id)
    {
        Row args = Row::object();
        args["id"] = id;
        args["title"] = "零售单";
        args["dataItem"] = Row::parse(R"({"id":"x","name":"别的"})");
        auto page = open<PrintSettingDetailPage>(QStringLiteral("/client_print_setting_detail"), args);
        EXPECT_TRUE(waitUntil([&] { return !page->rows().isEmpty() || !page->errorLabel()->text().isEmpty(); }));
        return page;
    }
    // Answers queued here are the values of the options and not their positions, as 58 and 999 for
    // the paper size show. Each opened sheet is recorded as its labels and the value it marked.
    ScriptedSheets sheets;
};

TEST_F(PrintPagesTest, ListShowsSettingsAndOpensTheEditor)
{
    auto page = open<PrintSettingPage>(QStringLiteral("/client_print_setting"), Row::object());
    EXPECT_EQ(page->title(), QStringLiteral("打印设置"));
    ASSERT_TRUE(waitUntil([&] { return page->rows().size() == 28; }));
    EXPECT_EQ(page->rows()[0]->labelWidget()->text(), QStringLiteral("零售单"));
    EXPECT_TRUE(page->rows()[0]->hasChevron());
    shots(page.get(), QStringLiteral("print_setting_list"));

    QTest::mouseClick(page->rows()[1], Qt::LeftButton);
    // Return on a focused row must do the same as a click. The navigation is recorded and not
    // carried out, so the list stays open and both calls can be compared afterwards.
    page->rows()[2]->setFocus();
    QTest::keyClick(page->rows()[2], Qt::Key_Return);
    ASSERT_EQ(nav.calls().size(), 2u);
    EXPECT_EQ(nav.calls()[0].route, QStringLiteral("/client_print_setting_detail"));
    EXPECT_EQ(nav.calls()[0].args["id"], "sale_outbound");
    EXPECT_EQ(nav.calls()[0].args["title"], "批发出货单");
    // The row hands its whole setting on as dataItem, not just the id and title.
    EXPECT_EQ(nav.calls()[0].args["dataItem"]["printer_server_ip"], "192.168.1.87");
    EXPECT_EQ(nav.calls()[1].args["id"], "customer_return_notice");
}

// Two settings of one name (two kinds' 收款单) are told apart by
// their ids beside the name; a name of its own shows nothing more. The editor's icon buttons
// say what they do when the pointer rests on them.
TEST_F(PrintPagesTest, SettingsOfOneNameAreToldApartAndTheIconsSayWhatTheyDo)
{
    // The multi-payment receipt's setting named as the receipt's.
    sandbox::json settings = sandbox().rows("print_setting");
    // settings is a copy of the sandbox's rows, so the new name takes effect only through setRows,
    // and that must happen before the page loads its list.
    for (auto &s : settings)
        if (s.value("id", "") == "receipt_multipay")
            s["name"] = "收款单";
    sandbox().setRows("print_setting", settings);
    auto page = open<PrintSettingPage>(QStringLiteral("/client_print_setting"), Row::object());
    ASSERT_TRUE(waitUntil([&] { return page->rows().size() == 28; }));
    QStringList receipts;
    for (ListTileRow *row : page->rows()) {
        if (row->labelWidget()->text() == QStringLiteral("收款单")) {
            receipts << row->textWidget()->text();
            EXPECT_TRUE(row->textWidget()->isVisible());
        } else if (row->labelWidget()->text() == QStringLiteral("零售单")) {
            // A name that occurs once keeps its second text empty; just the names that clash get
            // one.
            EXPECT_TRUE(row->textWidget()->text().isEmpty()) << row->textWidget()->text().toStdString();
        }
    }
    // Told apart in the screen's words, never by the internal ids.
    EXPECT_EQ(receipts, (QStringList{QStringLiteral("收款"), QStringLiteral("收款多支付")}));

    auto editor = open<PrintSettingDetailPage>(QStringLiteral("/client_print_setting_detail"), Row::parse(R"({"id": "receipt", "title": "收款单"})"));
    struct Tip {
        const char *name;
        const char *text;
    } tips[] = {{"loadGlobalAction", "载入全局配置"}, {"saveGlobalAction", "全局保存"}, {"saveLocalAction", "本地保存"}};
    for (const Tip &t : tips) {
        auto *button = editor->findChild<QToolButton *>(QString::fromLatin1(t.name));
        ASSERT_NE(button, nullptr) << t.name;
        ASSERT_TRUE(button->isVisible()) << t.name;
        QTest::mouseMove(button, button->rect().center());
        // Moving the mouse alone would show the tip only after Qt's hover delay, so the tooltip
        // event is sent to the button directly, with the position both in the button and on the
        // screen.
        QHelpEvent help(QEvent::ToolTip, button->rect().center(), button->mapToGlobal(button->rect().center()));
        QApplication::sendEvent(button, &help);
        EXPECT_TRUE(waitUntil([&] { return QToolTip::isVisible() && QToolTip::text() == QString::fromUtf8(t.text); }, 3000)) << t.name;
        // Hides the tip so that it does not linger while the next button is tried.
        QToolTip::hideText();
    }
}

TEST_F(PrintPagesTest, ListFailureShowsItsTextAndATapRetries)
{
    sandbox::Fault f;
    f.errcode = 1;
    f.errmsg = "没有权限";
    // Two failures cover the first load and the first retry; the third request gets the real list.
    f.times = 2;
    sandbox().setFault(sandbox::Server::Client, "print_setting.list", f);
    auto page = open<PrintSettingPage>(QStringLiteral("/client_print_setting"), Row::object());
    ASSERT_TRUE(waitUntil([&] { return page->errorLabel()->isVisible(); }));
    EXPECT_EQ(page->errorLabel()->text(), QStringLiteral("没有权限"));
    // A failing retry is a toast; the next one shows the list.
    QTest::mouseClick(page->errorLabel(), Qt::LeftButton);
    // Exactly one toast shows that the first load reported its failure in the label alone and that
    // only the retry used a toast.
    ASSERT_TRUE(waitUntil([&] { return ui.overlay.toasts().size() == 1; }));
    EXPECT_EQ(ui.overlay.toasts()[0], QStringLiteral("没有权限"));
    // The label has to stay on the page and clickable after a failed retry, or the user would have
    // no way to try again.
    QTest::mouseClick(page->errorLabel(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return page->rows().size() == 28; }));
}

TEST_F(PrintPagesTest, EditorLaysTheLocalCopyOverTheGlobalOne)
{
    Row local = Row::object();
    local["printer_type"] = 1;
    local["printer_server_ip"] = "192.168.1.50";
    // Saved under the same id the editor is opened with, and before it opens, because the editor
    // joins the two copies while loading.
    runTask(PrinterUtil::saveStorageSetting(QStringLiteral("shop_retailsale"), local));
    auto page = openEditor("shop_retailsale");
    // The id was given: the server is asked although a dataItem came along.
    EXPECT_EQ(sandbox().requests("print_setting.get").size(), 1u);
    EXPECT_EQ(page->title(), QStringLiteral("零售单"));
    const auto rows = page->rowTexts();
    // The list is compared whole, so it fixes the order and also proves that a network printer has
    // no 打印机编码 row and a preset paper size no width or height rows.
    EXPECT_EQ(labels(rows), (QStringList{QStringLiteral("保存后执行"), QStringLiteral("打印方式"), QStringLiteral("打印机类型"),
                                         QStringLiteral("IP地址"), QStringLiteral("服务端口"), QStringLiteral("打印机指令"),
                                         QStringLiteral("纸张尺寸"), QStringLiteral("打印份数"), QStringLiteral("是否自动走纸")}));
    EXPECT_EQ(valueOf(rows, QStringLiteral("保存后执行")), QStringLiteral("直接打印"));
    EXPECT_EQ(valueOf(rows, QStringLiteral("打印机类型")), QStringLiteral("WIFI打印机"));
    EXPECT_EQ(valueOf(rows, QStringLiteral("IP地址")), QStringLiteral("192.168.1.50"));
    EXPECT_EQ(valueOf(rows, QStringLiteral("服务端口")), QStringLiteral("9100"));
    EXPECT_EQ(valueOf(rows, QStringLiteral("纸张尺寸")), QStringLiteral("80mm"));
    EXPECT_EQ(page->titleEdit()->text(), QStringLiteral("岚曜服饰"));
    EXPECT_EQ(page->tailEdit()->toPlainText(), QStringLiteral("谢谢惠顾\n七天无理由退换"));
    shots(page.get(), QStringLiteral("print_setting_detail"));
}

TEST_F(PrintPagesTest, RowsFollowPrinterTypeAndPaperSize)
{
    auto page = openEditor("shop_retailsale");
    // The demo retail sale prints on the cloud printer YL-8830001: its code row, no address.
    EXPECT_EQ(valueOf(page->rowTexts(), QStringLiteral("打印机类型")), QStringLiteral("云打印机"));
    EXPECT_EQ(valueOf(page->rowTexts(), QStringLiteral("打印机编码")), QStringLiteral("YL-8830001"));
    EXPECT_EQ(rowLabelled(page.get(), QStringLiteral("IP地址")), nullptr);
    // A Bluetooth printer: neither the printer code nor an address; the sheet marks the cloud printer.
    sheets.answers.push_back(0);
    clickRow(page.get(), QStringLiteral("打印机类型"));
    ASSERT_FALSE(sheets.calls.empty());
    EXPECT_EQ(sheets.calls.back().first, (QStringList{QStringLiteral("蓝牙打印机"), QStringLiteral("WIFI打印机"),
                                                      QStringLiteral("PrintServer(定制打印服务)"), QStringLiteral("云打印机")}));
    // The second part of a recorded call is the value marked as current, so this checks the state
    // from before the choice: 3 is the cloud printer, and after switching to Bluetooth the next
    // sheet marks 0.
    EXPECT_EQ(sheets.calls.back().second, Row(3));
    EXPECT_EQ(valueOf(page->rowTexts(), QStringLiteral("打印机类型")), QStringLiteral("蓝牙打印机"));
    EXPECT_EQ(rowLabelled(page.get(), QStringLiteral("打印机编码")), nullptr);
    EXPECT_EQ(rowLabelled(page.get(), QStringLiteral("IP地址")), nullptr);
    // Cloud printer again: the printer code row instead of address and port; the sheet marks Bluetooth.
    sheets.answers.push_back(3);
    clickRow(page.get(), QStringLiteral("打印机类型"));
    EXPECT_EQ(sheets.calls.back().second, Row(0));
    EXPECT_NE(rowLabelled(page.get(), QStringLiteral("打印机编码")), nullptr);
    EXPECT_EQ(rowLabelled(page.get(), QStringLiteral("IP地址")), nullptr);
    // Print server: "打印端口".
    sheets.answers.push_back(2);
    clickRow(page.get(), QStringLiteral("打印机类型"));
    EXPECT_NE(rowLabelled(page.get(), QStringLiteral("打印端口")), nullptr);
    // A custom paper size adds width and height; 58 mm removes them, keeping the values.
    sheets.answers.push_back(999);
    clickRow(page.get(), QStringLiteral("纸张尺寸"));
    EXPECT_EQ(valueOf(page->rowTexts(), QStringLiteral("纸张尺寸")), QStringLiteral("自定义"));
    EXPECT_EQ(valueOf(page->rowTexts(), QStringLiteral("纸张宽度(毫米)")), QStringLiteral("80"));
    ui.dialogs.script(DialogAnswer::input(QString()));
    clickRow(page.get(), QStringLiteral("纸张宽度(毫米)"));
    // An empty entry is not ignored: it replaces the 80 shown before with the default width of
    // 210.
    EXPECT_EQ(page->setting()["paper_width"], 210);
    sheets.answers.push_back(58);
    clickRow(page.get(), QStringLiteral("纸张尺寸"));
    EXPECT_EQ(rowLabelled(page.get(), QStringLiteral("纸张宽度(毫米)")), nullptr);
    // The width row is gone but its value stays in the setting, so going back to a custom size
    // would find 210 again. page_size alone decides whether the row is shown.
    EXPECT_EQ(page->setting()["paper_width"], 210);
    EXPECT_EQ(page->setting()["page_size"], 58);
    // Enter on a focused row opens it as a click does.
    sheets.answers.push_back(0);
    // The row is fetched by hand because clickRow can only click, and it needs the focus before
    // Return reaches it.
    ListTileRow *walk = rowLabelled(page.get(), QStringLiteral("是否自动走纸"));
    walk->setFocus();
    QTest::keyClick(walk, Qt::Key_Return);
    QTest::qWait(20);
    EXPECT_EQ(valueOf(page->rowTexts(), QStringLiteral("是否自动走纸")), QStringLiteral("否"));
}

TEST_F(PrintPagesTest, InputDefaultsAndTheAddressRules)
{
    auto page = openEditor("sale_outbound");
    // Nothing entered for copies stores 1.
    ui.dialogs.script(DialogAnswer::input(QString()));
    clickRow(page.get(), QStringLiteral("打印份数"));
    EXPECT_EQ(page->setting()["copies"], 1);
    EXPECT_EQ(ui.dialogs.calls().back().title, QStringLiteral("输入打印份数"));
    EXPECT_EQ(ui.dialogs.calls().back().input.keyboardType, KeyboardType::Number);
    // A port outside 1..65535 is refused and the dialog stays for the next entry.
    ui.dialogs.script(DialogAnswer::input(QStringLiteral("70000")));
    // Both answers are queued before the click. 70000 uses up the first and is refused with a
    // toast, the dialog asks again and takes 9101. Without the second answer there would be
    // nothing for the repeated question.
    ui.dialogs.script(DialogAnswer::input(QStringLiteral("9101")));
    clickRow(page.get(), QStringLiteral("服务端口"));
    EXPECT_EQ(ui.dialogs.calls().back().title, QStringLiteral("输入服务端口"));
    // The typed text is stored as the number 9101, not as a string.
    EXPECT_EQ(page->setting()["printer_server_port"], 9101);
    EXPECT_TRUE(ui.overlay.toasts().contains(QStringLiteral("端口应为1到65535之间的整数")));
    // The address must be an address or a host name; it is stored trimmed.
    ui.dialogs.script(DialogAnswer::input(QStringLiteral("10.0.0.9/x?y")));
    // The first entry is refused because of the slash and question mark; the second passes with
    // the spaces around it, which are cut off before it is stored.
    ui.dialogs.script(DialogAnswer::input(QStringLiteral("  printer-1.shop.lan ")));
    clickRow(page.get(), QStringLiteral("IP地址"));
    EXPECT_EQ(page->setting()["printer_server_ip"], "printer-1.shop.lan");
    EXPECT_EQ(valueOf(page->rowTexts(), QStringLiteral("IP地址")), QStringLiteral("printer-1.shop.lan"));
}

TEST_F(PrintPagesTest, LocalAndGlobalSaves)
{
    auto page = openEditor("sale_outbound");
    page->titleEdit()->clear();
    // Typed key by key, so the title reaches the saved setting through the field's normal input
    // handling.
    QTest::keyClicks(page->titleEdit(), QStringLiteral("Shop A"));
    QTest::mouseClick(page->saveLocalButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return ui.overlay.toasts().contains(QStringLiteral("成功保存本地配置")); }));
    // Reads the stored copy back through PrinterUtil, the same way the setting is loaded, instead
    // of trusting the toast.
    EXPECT_EQ(rowText(PrinterUtil::loadStorageSetting(QStringLiteral("sale_outbound")), "title"), QStringLiteral("Shop A"));
    // A local save keeps the editor open, while the global save below closes it.
    EXPECT_TRUE(nav.calls().empty());

    QTest::mouseClick(page->saveGlobalButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return ui.overlay.toasts().contains(QStringLiteral("成功保存全局配置")); }));
    const Row body = sandbox().requests("print_setting.set").back().jsonBody();
    EXPECT_EQ(body["appkey"], "corvane");
    EXPECT_EQ(body["id"], "sale_outbound");
    // Compared as text, so the names and their order are both fixed. A field added to the editor's
    // global save has to be added here too.
    EXPECT_EQ(body["fields"].dump(), R"(["exec_after_saved","print_times","page_size","print_type","title","tail","qrcode",)"
                                     R"("qrcode_bottom","printer_cmd","printer_device_id","paper_width","paper_height","copies","walk_paper"])");
    EXPECT_EQ(body["data"]["title"], "Shop A");
    EXPECT_EQ(body["data"]["printer_type"], 1);
    EXPECT_EQ(body["data"]["printer_server_ip"], "192.168.1.87");
    EXPECT_EQ(body["data"]["printer_server_port"], 9100);
    ASSERT_FALSE(nav.calls().empty());
    EXPECT_EQ(nav.calls().back().kind, QStringLiteral("pop"));

    // A refused global save is a toast and the page stays.
    nav.clear();
    // The fault is set only now, after one global save went through, and the navigation record was
    // emptied so that the earlier pop does not count against the check that the page stays.
    sandbox::Fault f;
    f.errcode = 1;
    f.errmsg = "保存失败";
    sandbox().setFault(sandbox::Server::Client, "print_setting.set", f);
    QTest::mouseClick(page->saveGlobalButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return ui.overlay.toasts().contains(QStringLiteral("保存失败")); }));
    EXPECT_TRUE(nav.calls().empty());
}

// 全局保存 on a server that stays silent: the wait says what it waits for and, after a write's
// silence, offers 停止等待; stopped, it says that the setting may have been saved and that the
// answer will be told, and the editor stays; the answer is told when it comes.
TEST_F(PrintPagesTest, AGlobalSaveOnASilentServerMayBeStoppedAndSaysItMayHaveSaved)
{
    // Shortens the silence after which a write offers 停止等待, so the test does not sit through the
    // normal wait. It has to be set before the save starts.
    testsupport::setWriteSilence(300);
    auto page = openEditor("sale_outbound");
    // The wait on the page's mask, as the user sees it, as well as recorded.
    WidgetOverlay shown(page.get());
    // Passes the recorded waits on to the visible mask for as long as this object lives. It is
    // declared after shown and the page, so it is destroyed first and never outlasts what it
    // refers to.
    const RecordingOverlay::ShowingOn showing(ui.overlay, shown);
    sandbox::Fault held;
    // hold keeps the answer back until release is called below, so the server has the request but
    // stays silent. Just one request is held.
    held.hold = true;
    held.times = 1;
    sandbox().setFault(sandbox::Server::Client, "print_setting.set", held);
    QTest::mouseClick(page->saveGlobalButton(), Qt::LeftButton);
    // The request must have arrived before the wait is stopped; only then is it true that the
    // server may have done the work.
    ASSERT_TRUE(waitUntil([&] { return sandbox().requests("print_setting.set").size() == 1; }));
    EXPECT_TRUE(ui.overlay.isLoadingVisible());
    EXPECT_TRUE(ui.overlay.loadingText().startsWith(QStringLiteral("正在保存全局打印设置…"))) << ui.overlay.loadingText().toStdString();
    ASSERT_TRUE(waitUntil([&] { return shown.loadingCancelButton() && shown.loadingCancelButton()->isVisible(); }))
        << ui.overlay.loadingsText().toStdString();
    EXPECT_EQ(shown.loadingCancelButton()->text(), QStringLiteral("停止等待"));
    QTest::mouseClick(shown.loadingCancelButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !ui.dialogs.calls().empty(); }));
    EXPECT_EQ(ui.dialogs.calls().back().text,
              QStringLiteral("保存全局打印设置（零售单）可能已完成：已停止等待服务器的回应。\n有了回应会再告诉您。"));
    EXPECT_FALSE(ui.overlay.isLoadingVisible());
    const QString done = QStringLiteral("保存全局打印设置（零售单）：服务器已完成");
    // The number of dialogs so far is also the index of the next one, so calls()[told] below is
    // exactly the dialog that brings the late answer.
    const size_t told = ui.dialogs.calls().size();
    sandbox().release(sandbox::Server::Client, "print_setting.set");
    // Said in a dialog that waits to be read (a toast passes unseen), once.
    ASSERT_TRUE(waitUntil([&] { return ui.dialogs.calls().size() > told; })) << ui.overlay.toasts().join('|').toStdString();
    EXPECT_EQ(ui.dialogs.calls()[told].kind, QStringLiteral("text"));
    EXPECT_EQ(ui.dialogs.calls()[told].text, done);
    // A second message could still come after the first, so the test lets the request finish and
    // the event loop run for another 50 ms before it checks that just one dialog was added.
    ASSERT_TRUE(waitUntilNoRequestRuns());
    testsupport::spin(50);
    EXPECT_EQ(ui.dialogs.calls().size(), told + 1);
    EXPECT_FALSE(ui.overlay.toasts().contains(done)) << "said as a toast";
    EXPECT_TRUE(nav.calls().empty()) << "the editor closed";
    // The late answer must not run the normal ending of a save: neither the success toast nor the
    // closing of the page, since the user may have gone on editing.
    EXPECT_FALSE(ui.overlay.toasts().contains(QStringLiteral("成功保存全局配置")));
}

TEST_F(PrintPagesTest, LoadingTheGlobalSetting)
{
    auto page = openEditor("sale_outbound");
    page->titleEdit()->setText(QStringLiteral("改过"));
    // Switches the type to Bluetooth, so that loading has to bring back a changed choice as well
    // as a changed text.
    sheets.answers.push_back(0);
    clickRow(page.get(), QStringLiteral("打印机类型"));
    QTest::mouseClick(page->loadGlobalButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return ui.overlay.toasts().contains(QStringLiteral("成功载入全局配置")); }));
    EXPECT_EQ(page->titleEdit()->text(), QStringLiteral("批发出货单"));
    EXPECT_EQ(valueOf(page->rowTexts(), QStringLiteral("打印机类型")), QStringLiteral("WIFI打印机"));
    // A failure says so and changes nothing.
    page->titleEdit()->setText(QStringLiteral("再改"));
    // Set after the first load has succeeded, so the fault meets the second load. The title 再改 is
    // what proves that a failure leaves unsaved edits alone.
    sandbox::Fault f;
    f.errcode = 1;
    f.errmsg = "网络不稳定";
    sandbox().setFault(sandbox::Server::Client, "print_setting.get", f);
    QTest::mouseClick(page->loadGlobalButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return ui.overlay.toasts().contains(QStringLiteral("网络不稳定")); }));
    EXPECT_EQ(page->titleEdit()->text(), QStringLiteral("再改"));
}

TEST_F(PrintPagesTest, EditorLoadFailureShowsItsText)
{
    sandbox::Fault f;
    f.errcode = 1;
    f.errmsg = "打印设置不存在";
    // The editor loads as soon as it opens, so the fault must be in place before openEditor is
    // called.
    sandbox().setFault(sandbox::Server::Client, "print_setting.get", f);
    auto page = openEditor("nothing");
    EXPECT_EQ(page->errorLabel()->text(), QStringLiteral("打印设置不存在"));
    EXPECT_TRUE(page->errorLabel()->isVisible());
}

TEST_F(PrintPagesTest, BluetoothPageWithoutAnAdapter)
{
    // The scanner is made along with the page, so its behaviour has to be set before the page is
    // opened.
    scannerSetup = [](FakeScanner &s) { s.adapter = false; };
    auto page = open<BluetoothPrinterPage>(QStringLiteral("/client_bluetooth_printer"), Row::object());
    EXPECT_EQ(page->title(), QStringLiteral("选择蓝牙打印机"));
    EXPECT_TRUE(page->noAdapterLabel()->isVisible());
    EXPECT_TRUE(page->noAdapterLabel()->text().contains(QStringLiteral("蓝牙适配器")));
    EXPECT_FALSE(page->listWidget()->isVisible());
    EXPECT_FALSE(page->scanButton()->isVisible());
    shots(page.get(), QStringLiteral("bluetooth_printer_no_adapter"));
}

TEST_F(PrintPagesTest, BluetoothPageFindsChoosesAndSaves)
{
    // The stored printer differs from the one chosen later in cmd and isBle as well as in address,
    // so leftovers from it would show in the saved record.
    storeDevice(R"({"id":"00:11:22:33:44:55","name":"XP-58 旧","type":"bluetooth","cmd":"tsc","isBle":true})");
    scannerSetup = [](FakeScanner &s) {
        s.toFind = {{QStringLiteral("00:11:22:33:44:55"), QStringLiteral("XP-58 旧")},
                    {QStringLiteral("66:77:88:99:AA:BB"), QStringLiteral("GP-80 前台")}};
        // The scan then runs until it is stopped, which gives the test time to look at the
        // scanning state and to use the stop button.
        s.endAtOnce = false;
    };
    auto page = open<BluetoothPrinterPage>(QStringLiteral("/client_bluetooth_printer"), Row::object());
    // scanner stays null until the page has made one, so the pointer is tested before it is used.
    ASSERT_TRUE(waitUntil([&] { return scanner && scanner->isScanning(); }));
    EXPECT_EQ(page->scanButton()->property("scanning"), true);
    QList<QLabel *> groups;
    for (QLabel *l : page->listWidget()->findChildren<QLabel *>(QStringLiteral("groupTitle")))
        groups << l;
    // One group holds the stored printer and the other the printers found; with nothing stored
    // there is just one, as BluetoothPageWithNothingChosen shows.
    ASSERT_EQ(groups.size(), 2);
    QTest::qWait(10);
    shots(page.get(), QStringLiteral("bluetooth_printer_scanning"));
    // The floating button stops the scan.
    QTest::mouseClick(page->scanButton(), Qt::LeftButton);
    EXPECT_EQ(scanner->stops, 1);
    EXPECT_EQ(page->scanButton()->property("scanning"), false);

    // Choose the second printer found, then save.
    QWidget *second = nullptr;
    // Rows are told apart by their address property, because the stored printer also turns up
    // among those found and the order is no sure guide.
    for (QWidget *w : page->listWidget()->findChildren<QWidget *>(QStringLiteral("deviceRow")))
        if (w->property("address") == QStringLiteral("66:77:88:99:AA:BB"))
            second = w;
    ASSERT_NE(second, nullptr);
    QTest::mouseClick(second, Qt::LeftButton);
    EXPECT_EQ(page->currentDevice()->id, QStringLiteral("66:77:88:99:AA:BB"));
    QTest::qWait(10);
    // The list needs a moment to redraw after the choice. A single icon means that the mark has
    // moved and the old printer no longer carries it.
    EXPECT_EQ(page->listWidget()->findChildren<QLabel *>(QStringLiteral("chosenIcon")).size(), 1);
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return ui.overlay.toasts().contains(QStringLiteral("保存成功")); }));
    // The stored text is compared whole. cmd is esc and isBle false, so the new record takes
    // nothing over from the old printer, which had tsc and true.
    EXPECT_EQ(LocalStore::instance().value(QStringLiteral("printerDevice")).dump(),
              R"({"id":"66:77:88:99:AA:BB","name":"GP-80 前台","isBle":false,"status":0,"type":"bluetooth","cmd":"esc"})");
    // Closed 500 ms later.
    EXPECT_TRUE(nav.calls().empty());
    ASSERT_TRUE(waitUntil([&] { return !nav.calls().empty(); }, 2000));
    EXPECT_EQ(nav.calls().back().kind, QStringLiteral("pop"));
}

TEST_F(PrintPagesTest, BluetoothPageWithNothingChosen)
{
    auto page = open<BluetoothPrinterPage>(QStringLiteral("/client_bluetooth_printer"), Row::object());
    // The page starts its first scan by itself on opening, without a press on the button.
    ASSERT_TRUE(waitUntil([&] { return scanner && scanner->scans == 1; }));
    const auto groups = page->listWidget()->findChildren<QLabel *>(QStringLiteral("groupTitle"));
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups[0]->text(), QStringLiteral("选择蓝牙设备"));
    // Stored after the page has opened, so the page still has nothing chosen. Saving then has to
    // remove this record, not merely leave the store as it was.
    storeDevice(R"({"id":"1","name":"x"})");
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return ui.overlay.toasts().contains(QStringLiteral("保存成功")); }));
    EXPECT_FALSE(LocalStore::instance().contains(QStringLiteral("printerDevice")));
    // F5 scans again, as pulling the list down does on a phone.
    page->activateWindow();
    // The key goes to the page itself, so it needs the focus; the next line would otherwise depend
    // on which child holds it.
    page->setFocus();
    QTest::keyClick(page.get(), Qt::Key_F5);
    ASSERT_TRUE(waitUntil([&] { return scanner->scans == 2; }));
    // Leaving stops a running scan.
    scanner->endAtOnce = false;
    page->scanButton()->click();
    // Makes sure that a scan is really running, or the check after onClose would pass without
    // proving anything.
    ASSERT_TRUE(scanner->isScanning());
    page->onClose();
    EXPECT_FALSE(scanner->isScanning());
    // Stopping marks the scan as ended at once, but the discovery behind it may finish a little
    // later, so the test waits for it to run out before the page goes.
    EXPECT_TRUE(waitUntil([&] { return scanner->discoveriesRunning == 0; }));
}

} // namespace

namespace {

TEST_F(PrintPagesTest, BluetoothPageMarksTheConnectedPrinter)
{
    storeDevice(R"({"id":"00:11:22:33:44:55","name":"XP-58"})");
    // A real print opens the Bluetooth link, and the link stays open after the job, so the page
    // finds it in place when it opens.
    ASSERT_TRUE(runTask(PrinterUtil::printReceipt(Row::parse(R"({"datas":[{"data":"A"}]})"), Row::object())));
    scannerSetup = [](FakeScanner &s) { s.toFind = {{QStringLiteral("00:11:22:33:44:55"), QStringLiteral("XP-58")}}; };
    auto page = open<BluetoothPrinterPage>(QStringLiteral("/client_bluetooth_printer"), Row::object());
    ASSERT_TRUE(waitUntil([&] { return scanner && scanner->scans == 1; }));
    QTest::qWait(10);
    // The current device row and the found row both carry the link while connected.
    EXPECT_EQ(page->listWidget()->findChildren<QLabel *>(QStringLiteral("linkIcon")).size(), 2);
    // The link is dropped while the page is showing, and the icons must go without a new scan or a
    // reload.
    PrinterUtil::dispose();
    QTest::qWait(10);
    EXPECT_EQ(page->listWidget()->findChildren<QLabel *>(QStringLiteral("linkIcon")).size(), 0);
}

} // namespace

namespace {

TEST_F(PrintPagesTest, ClosingTheMainPageReleasesTheBluetoothPrinter)
{
    storeDevice(R"({"id":"00:11:22:33:44:55","name":"XP-58"})");
    ASSERT_TRUE(runTask(PrinterUtil::printReceipt(Row::parse(R"({"datas":[{"data":"A"}]})"), Row::object())));
    // Confirms that the print has left a link open; without it the check after onClose would hold
    // trivially.
    ASSERT_TRUE(PrinterUtil::printerManager().isBluetoothConnected());
    MainController main;
    // Called directly, without building the main page. It must release the printer exactly once,
    // as the count of closes shows.
    main.onClose();
    EXPECT_FALSE(PrinterUtil::printerManager().isBluetoothConnected());
    EXPECT_EQ(bluetooth.closes, 1);
}

} // namespace
