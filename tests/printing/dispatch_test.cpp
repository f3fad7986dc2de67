// printReceipt for every printer type: the chosen Bluetooth printer (a stand-in transport), a
// network printer (a real TCP printer on loopback), the print server and cloud printing (the
// sandbox server).
#include "printing_fixture.h"

#include "utils/printer/print_data_error.h"
#include "utils/printer/printer_esc_command.h"

#include <QCryptographicHash>

using testsupport::runTask;

namespace {

// Both ends of the signature use this: fixSignature gives it to PrinterUtil and to the sandbox,
// and the signed job test appends it to the text it hashes. The two ends must hold the same value
// or the sandbox answers 签名错误.
const char *const kSalt = "sandbox-salt-016";

// Carries datas for the esc command and html for the html command, so one receipt serves both.
// Each call parses a new Row with equal content, which lets a test encode a second copy and
// compare it with what was sent.
Row receipt()
{
    return Row::parse(R"({"cmd":"esc","size":80,"datas":[
        {"data":"岚曜服饰\n","align":1,"size":2},
        {"type":"row","children":["货品","数量","单价","金额"]},
        {"type":"row","children":["纯棉短袖T恤","2","59","118"]},
        {"type":"qrcode","data":"https://corvane.test/b/1"},
        {"type":"barcode","data":"LS240501001"},
        {"type":"feed","size":3},{"type":"cut"}],"html":"<p>小票</p>"})");
}

// Makes a job whose bytes reveal their position. The pattern repeats every 251 bytes, which is no
// multiple of the 182-byte Bluetooth chunk, so chunks differ: the second starts with value 182 and
// the third with 364 % 251 = 113. Swapped or repeated chunks therefore fail the comparison.
Row withBytes(int n)
{
    QByteArray bytes(n, '\0');
    for (int i = 0; i < n; ++i)
        bytes[i] = char(i % 251);
    Row data = Row::object();
    data["base64Datas"] = bytes.toBase64().toStdString();
    return data;
}

Row setting(const char *json) { return Row::parse(json); }

class DispatchTest : public PrintingTest
{
protected:
    // The host and port the code asked for, noted before the factory swaps in the loopback
    // printer. It stays empty unless routeTcpToFakePrinter was called, so a check on it means
    // something only after that call.
    std::vector<std::pair<QString, quint16>> dialed;
    FakePrinter printer;

    // Network printers are dialled through a recorder that always reaches the loopback printer.
    void routeTcpToFakePrinter()
    {
        PrinterManager::instance().setTcpFactory([this](QString host, quint16 port, int timeoutMs) {
            dialed.emplace_back(host, port);
            EXPECT_EQ(timeoutMs, 5000);
            return std::make_unique<TcpPrinterTransport>(QStringLiteral("127.0.0.1"), printer.port(), timeoutMs);
        });
    }
    // Makes a print server job repeatable. The signature covers the time and the nonce, so both
    // are pinned here; otherwise the body would differ from run to run and could not be compared
    // as text.
    void fixSignature()
    {
        PrinterUtil::setPrintServerSalt(QString::fromLatin1(kSalt));
        sandbox().setPrintServerSalt(kSalt);
        PrinterUtil::clock = [] { return qint64(1714550400123); };
        PrinterUtil::nonce = [] { return QStringLiteral("a1B2c3"); };
    }
    // Points the print server type (2) at the sandbox's tenant port, so the job is recorded there
    // under "print". The port is given as text, and app_id matters because it goes into both the
    // body and the signature.
    Row printServerSetting(const char *cmd = "esc")
    {
        Row s = Row::object();
        s["printer_type"] = 2;
        s["printer_server_ip"] = "127.0.0.1";
        s["printer_server_port"] = std::to_string(sandbox().tenantPort());
        s["printer_cmd"] = cmd;
        s["app_id"] = "shop_retailsale";
        s["id"] = "123";
        return s;
    }
};

TEST_F(DispatchTest, WithoutAChosenPrinterThePrinterPageOpens)
{
    // An absent type, 0, an unknown number and a text that is no number end the same way: with no
    // device stored, printReceipt answers false and opens the printer page exactly once, without
    // trying to connect.
    for (const char *s : {R"({})", R"({"printer_type":0})", R"({"printer_type":7})", R"({"printer_type":"x"})"}) {
        nav.clear();
        EXPECT_FALSE(runTask(PrinterUtil::printReceipt(receipt(), setting(s)))) << s;
        ASSERT_EQ(nav.calls().size(), 1u) << s;
        EXPECT_EQ(nav.calls()[0].route, QStringLiteral("/client_bluetooth_printer"));
    }
    EXPECT_EQ(bluetooth.opens, 0);
}

TEST_F(DispatchTest, ChosenPrinterOfAnotherKindSaysSo)
{
    // A stored device whose type is usb or network is refused with a toast. The page does not open
    // here, in contrast to the case where no device is stored.
    for (const char *type : {"usb", "network"}) {
        storeDevice((std::string(R"({"id":"1","name":"p","type":")") + type + "\"}").c_str());
        ui.overlay.clear();
        EXPECT_FALSE(runTask(PrinterUtil::printReceipt(receipt(), Row::object())));
        ASSERT_EQ(ui.overlay.toasts().size(), 1);
        EXPECT_TRUE(ui.overlay.toasts()[0].contains(QStringLiteral("蓝牙打印机"))) << ui.overlay.toasts()[0].toStdString();
    }
    EXPECT_TRUE(nav.calls().empty());
    EXPECT_EQ(bluetooth.opens, 0);
}

TEST_F(DispatchTest, BluetoothSendsChunksOf182InOrder)
{
    storeDevice(R"({"id":"00:11:22:33:44:55","name":"XP-58","type":"bluetooth"})");
    // 400 bytes split into 182 + 182 + 36, so the run covers two full chunks and a shorter last
    // one.
    const Row data = withBytes(400);
    EXPECT_TRUE(runTask(PrinterUtil::printReceipt(data, Row::object())));
    EXPECT_EQ(bluetooth.address, QStringLiteral("00:11:22:33:44:55"));
    ASSERT_EQ(bluetooth.writes.size(), 3);
    EXPECT_EQ(bluetooth.writes[0].size(), 182);
    EXPECT_EQ(bluetooth.writes[1].size(), 182);
    EXPECT_EQ(bluetooth.writes[2].size(), 36);
    // Joining the writes in the order they were made checks content and order together; the sizes
    // above would also match if the two full chunks were swapped.
    EXPECT_EQ(bluetooth.writes.join(), PrinterUtil::getPrintBytes(data));
    // No mask of its own, which would hold every key with no way out: it runs under its
    // caller's wait (the print's), which names the job and offers 停止等待.
    for (const auto &call : ui.overlay.calls())
        EXPECT_NE(call.kind, QStringLiteral("showLoading")) << call.text.toStdString();
    EXPECT_FALSE(ui.overlay.isLoadingVisible());
    EXPECT_TRUE(PrinterUtil::printerManager().isBluetoothConnected());
    // The link outlives the job, so a finished print does not close it; dispose does, and the
    // transport must see exactly one close.
    PrinterUtil::dispose();
    EXPECT_FALSE(PrinterUtil::printerManager().isBluetoothConnected());
    EXPECT_EQ(bluetooth.closes, 1);
}

TEST_F(DispatchTest, BluetoothFailuresAreShownAndAnswerFalse)
{
    // This record has no type, and the job still goes to Bluetooth. A missing type is thus
    // accepted, while a type naming another kind is refused.
    storeDevice(R"({"id":"00:11:22:33:44:55","name":"XP-58"})");
    struct Case {
        FakeBluetooth::Mode mode;
        Row data;
        QString toast;   // empty: none
        bool opensPage;
    };
    // A refused or timed out connection also opens the printer page; a failure after that point is
    // just a toast. Bad print data is turned into a toast as well, whereas the network path lets
    // PrintDataError through. An empty job connects, answers false and says nothing.
    const Case cases[] = {
        {FakeBluetooth::Mode::Refuse, receipt(), QStringLiteral("蓝牙连接失败"), true},
        {FakeBluetooth::Mode::Timeout, receipt(), QStringLiteral("连接超时"), true},
        {FakeBluetooth::Mode::Fail, receipt(), QStringLiteral("蓝牙打印失败：蓝牙不可用"), false},
        {FakeBluetooth::Mode::FailWrite, receipt(), QStringLiteral("蓝牙打印失败：写入失败"), false},
        {FakeBluetooth::Mode::Connect, Row::parse(R"({"datas":[{"align":"x"}]})"),
         QStringLiteral("蓝牙打印失败：打印数据格式错误: align 应为整数"), false},
        {FakeBluetooth::Mode::Connect, Row::parse(R"({"datas":[]})"), QString(), false},
    };
    for (const auto &c : cases) {
        bluetooth.mode = c.mode;
        bluetooth.writes.clear();
        ui.overlay.clear();
        nav.clear();
        EXPECT_FALSE(runTask(PrinterUtil::printReceipt(c.data, Row::object()))) << c.toast.toStdString();
        EXPECT_EQ(ui.overlay.toasts(), c.toast.isEmpty() ? QStringList() : QStringList{c.toast});
        EXPECT_EQ(nav.calls().size(), c.opensPage ? 1u : 0u) << c.toast.toStdString();
        // Holds for FailWrite too: a write that fails leaves nothing in the record.
        EXPECT_TRUE(bluetooth.writes.isEmpty());
        EXPECT_FALSE(ui.overlay.isLoadingVisible());
    }
}

TEST_F(DispatchTest, NetworkPrinterGetsTheWholeStreamAndIsClosed)
{
    Row s = Row::object();
    s["printer_type"] = 1;
    s["printer_server_ip"] = "127.0.0.1";
    s["printer_server_port"] = printer.port();
    EXPECT_TRUE(runTask(PrinterUtil::printReceipt(receipt(), s)));
    // The bytes are complete only once the connection has ended, so the wait must come before they
    // are read. It also proves that the printer's connection is closed after the job, unlike the
    // Bluetooth link.
    ASSERT_TRUE(printer.waitClosed(1));
    ASSERT_EQ(printer.connections().size(), 1u);
    EXPECT_EQ(printer.connections()[0]->bytes, PrinterEscCommand::encodeEscCommandFromJson(receipt()));
}

TEST_F(DispatchTest, NetworkPortRule)
{
    routeTcpToFakePrinter();
    struct Case {
        // A port that is missing, null or text without a number falls back to 9100, and 9101 is
        // taken as a number or as text. The type may be text as well, and the host may be an IPv4
        // address, an IPv6 address or a name.
        const char *setting;
        quint16 port;
    } const cases[] = {
        {R"({"printer_type":1,"printer_server_ip":"192.168.1.87"})", 9100},
        {R"({"printer_type":1,"printer_server_ip":"192.168.1.87","printer_server_port":9101})", 9101},
        {R"({"printer_type":"1","printer_server_ip":"printer-2.shop.lan","printer_server_port":"9101"})", 9101},
        {R"({"printer_type":1,"printer_server_ip":"fe80::1","printer_server_port":"abc"})", 9100},
        {R"({"printer_type":1,"printer_server_ip":" 10.0.0.5 ","printer_server_port":null})", 9100},
    };
    for (const auto &c : cases) {
        dialed.clear();
        EXPECT_TRUE(runTask(PrinterUtil::printReceipt(receipt(), setting(c.setting)))) << c.setting;
        ASSERT_EQ(dialed.size(), 1u);
        EXPECT_EQ(dialed[0].second, c.port) << c.setting;
    }
    EXPECT_EQ(dialed[0].first, QStringLiteral("10.0.0.5"));
    // The printer's connections are not reset between rounds, so the count to wait for is the
    // number of cases, five.
    ASSERT_TRUE(printer.waitClosed(std::size(cases)));
}

TEST_F(DispatchTest, BadAddressesAndPortsNeverConnect)
{
    routeTcpToFakePrinter();
    // Covers types 1 and 2, which share the address and port rules. A numeric port outside
    // 1..65535 (70000, 0) raises, whereas the text "abc" in NetworkPortRule falls back to 9100.
    const char *const bad[] = {
        R"({"printer_type":1})",
        R"({"printer_type":1,"printer_server_ip":"10.0.0.5/print?x="})",
        R"({"printer_type":1,"printer_server_ip":"user@10.0.0.5"})",
        R"({"printer_type":2,"printer_server_ip":"evil.test:80/steal#"})",
        R"({"printer_type":2,"printer_server_ip":"a b"})",
        R"({"printer_type":1,"printer_server_ip":"10.0.0.5","printer_server_port":70000})",
        R"({"printer_type":2,"printer_server_ip":"10.0.0.5","printer_server_port":0})",
    };
    for (const char *b : bad)
        EXPECT_THROW(runTask(PrinterUtil::printReceipt(receipt(), setting(b))), AppError) << b;
    // Empty on both paths: the rules must be applied before a transport is made and before a
    // request is posted.
    EXPECT_TRUE(dialed.empty());
    EXPECT_TRUE(sandbox().requests("print").empty());
}

TEST_F(DispatchTest, NetworkEmptyJobAndBadDataStillCloseTheConnection)
{
    routeTcpToFakePrinter();
    const Row s = setting(R"({"printer_type":1,"printer_server_ip":"127.0.0.1"})");
    // The connection is opened even though the job turns out to hold nothing to send. The empty
    // job answers false and the malformed one raises, and waitClosed(2) below fails if either way
    // out leaves its connection open.
    EXPECT_FALSE(runTask(PrinterUtil::printReceipt(Row::parse(R"({"datas":[]})"), s)));
    EXPECT_THROW(runTask(PrinterUtil::printReceipt(Row::parse(R"({"datas":[{"bold":"yes"}]})"), s)), PrintDataError);
    ASSERT_TRUE(printer.waitClosed(2));
    for (const auto &c : printer.connections())
        EXPECT_TRUE(c->bytes.isEmpty());
}

TEST_F(DispatchTest, NetworkPrinterThatIsNotThereFails)
{
    quint16 closedPort = 0;
    {
        // Listening on port 0 lets the system pick a free port. The probe closes at the end of
        // this block, so the number then belongs to a port on which nothing listens and the
        // connection is refused.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        closedPort = probe.serverPort();
    }
    Row s = setting(R"({"printer_type":1,"printer_server_ip":"127.0.0.1"})");
    s["printer_server_port"] = closedPort;
    // A try block rather than EXPECT_THROW, because the message is checked too. FAIL is reached
    // only when the call returns without throwing.
    try {
        runTask(PrinterUtil::printReceipt(receipt(), s));
        FAIL();
    } catch (const AppError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("无法连接打印机"))) << e.message().toStdString();
    }
}

TEST_F(DispatchTest, PrintServerGetsASignedJobWithoutCookies)
{
    fixSignature();
    signIn(); // the jar now holds a tenant cookie for this very host
    EXPECT_TRUE(runTask(PrinterUtil::printReceipt(receipt(), printServerSetting())));
    const auto posts = sandbox().requests("print");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].path, "/print");
    EXPECT_EQ(posts[0].header("cookie"), "");
    const std::string content = PrinterUtil::getPrintBytes(receipt()).toBase64().toStdString();
    // The signed text is app_id, nonce, timestamp and salt run together without separators:
    // shop_retailsale, a1B2c3, 1714550400123, then kSalt. Its MD5 digest of 16 bytes is written as
    // 32 lower-case hex digits.
    const std::string signature =
        QCryptographicHash::hash(QByteArray("shop_retailsalea1B2c31714550400123") + kSalt, QCryptographicHash::Md5).toHex().toStdString();
    EXPECT_EQ(signature.size(), 32u);
    // Compared as text and not as parsed JSON, so the order of the keys, the timestamp being a
    // number and the default title 打印任务 are all fixed by this line.
    EXPECT_EQ(posts[0].body, R"({"title":"打印任务","cmd":"esc","app_id":"shop_retailsale","encode":"base64","content":")" + content
                                 + R"(","timestamp":1714550400123,"nonce":"a1B2c3","signature":")" + signature + R"("})");
}

TEST_F(DispatchTest, PrintServerHtmlAndTaskName)
{
    fixSignature();
    EXPECT_TRUE(runTask(PrinterUtil::printReceipt(receipt(), printServerSetting("html"), QStringLiteral("零售单"))));
    // With the html command the content is the receipt's html as it stands, so there is no encode
    // key; the esc job above says base64. The optional task name replaces the default title.
    const Row body = sandbox().requests("print").back().jsonBody();
    EXPECT_FALSE(body.contains("encode"));
    EXPECT_EQ(body["content"], "<p>小票</p>");
    EXPECT_EQ(body["title"], "零售单");
    EXPECT_EQ(body["cmd"], "html");
}

TEST_F(DispatchTest, PrintServerRefusalsAndAMissingSecret)
{
    fixSignature();
    // Changes the sandbox's salt only, so the two signatures differ and the server's own message
    // must reach the caller as an AppError.
    sandbox().setPrintServerSalt("another-secret16");
    try {
        runTask(PrinterUtil::printReceipt(receipt(), printServerSetting()));
        FAIL();
    } catch (const AppError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("签名错误"));
    }
    // Without a configured secret nothing is sent.
    PrinterUtil::setPrintServerSalt(QString());
    // The variable is removed as well, so that a value in the environment the tests run in cannot
    // affect the result.
    qunsetenv("CORVANE_PRINT_SERVER_SALT");
    // Drops what the first half recorded; a job left over from it would make the check for no
    // requests fail.
    sandbox().clearRequests();
    EXPECT_THROW(runTask(PrinterUtil::printReceipt(receipt(), printServerSetting())), AppError);
    EXPECT_TRUE(sandbox().requests("print").empty());
}

TEST_F(DispatchTest, CloudPrintBody)
{
    signIn();
    const Row s = setting(R"({"printer_type":3,"printer_device_id":"YL-8830001","printer_cmd":"esc","app_id":"shop_retailsale",
        "id":123,"user_id":"7","account_id":"LY1","copies":2,"walk_paper":1,"paper_width":80,"extra":{}})");
    EXPECT_TRUE(runTask(PrinterUtil::printReceipt(receipt(), s)));
    const auto calls = sandbox().requests("cloud_print");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].server, sandbox::Server::Tenant);
    const std::string content = PrinterUtil::getPrintBytes(receipt()).toBase64().toStdString();
    // bill_id is app_id and id joined by a hyphen, so shop_retailsale and 123 give
    // shop_retailsale-123. Paper height and type, which the setting lacks, are sent as null
    // instead of being left out, and the setting's extra does not appear.
    EXPECT_EQ(calls[0].body, R"({"appkey":"corvane","device_id":"YL-8830001","title":"打印任务","cmd":"esc","bill_id":"shop_retailsale-123",)"
                             R"("user_id":"7","account_id":"LY1","content":")" + content
                                 + R"(","copies":2,"paper_width":80,"paper_height":null,"paper_type":null,"walk_paper":1})");

    Row html = s;
    html["printer_cmd"] = "html";
    EXPECT_TRUE(runTask(PrinterUtil::printReceipt(receipt(), html, QStringLiteral("收款单"))));
    const Row body = sandbox().requests("cloud_print").back().jsonBody();
    EXPECT_EQ(body["content"], "<p>小票</p>");
    EXPECT_EQ(body["title"], "收款单");
}

TEST_F(DispatchTest, CloudPrintNeedsAPrinterCode)
{
    signIn();
    // A missing code and an empty one are refused alike, and the type counts as cloud printing
    // whether it is 3 or "3".
    for (const char *s : {R"({"printer_type":3})", R"({"printer_type":"3","printer_device_id":""})"}) {
        try {
            runTask(PrinterUtil::printReceipt(receipt(), setting(s)));
            FAIL();
        } catch (const AppError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("未设置云打印机编码"));
        }
    }
    EXPECT_TRUE(sandbox().requests("cloud_print").empty());
    // A server refusal reaches the caller.
    sandbox::Fault fault;
    // The setting used with this fault does have a device code, so the job passes the check above
    // and it is the server's refusal that raises.
    fault.errcode = 2;
    fault.errmsg = "云打印机离线";
    sandbox().setFault(sandbox::Server::Tenant, "cloud_print", fault);
    EXPECT_THROW(runTask(PrinterUtil::printReceipt(receipt(), setting(R"({"printer_type":3,"printer_device_id":"Y"})"))), AppError);
}

TEST_F(DispatchTest, PreviewOpensThePreviewPage)
{
    Row args = Row::parse(R"({"appId":"shop_retailsale","denyPrint":false})");
    PrinterUtil::printPreview(args);
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].route, QStringLiteral("/client_bill_receipt_preview"));
    EXPECT_EQ(nav.calls()[0].args, args);
}

TEST_F(DispatchTest, LabelDataGoesThroughTheTscEncoder)
{
    // cmd picks the encoder: with tsc the lines come out as they are. The missing datas below
    // raises the same error as in the encoder's own tests.
    const Row label = Row::parse(R"({"cmd":"tsc","datas":["SIZE 40 mm,30 mm\n","PRINT 1\n"]})");
    EXPECT_EQ(PrinterUtil::getPrintBytes(label), QByteArrayLiteral("SIZE 40 mm,30 mm\nPRINT 1\n"));
    EXPECT_THROW(PrinterUtil::getPrintBytes(Row::parse(R"({"cmd":"tsc"})")), PrintDataError);
}

} // namespace

TEST_F(DispatchTest, AJobThatWentToAPrinterOutOfSightIsToldAndOneThatDidNotIsNot)
{
    // The cases take turns over three routes, so the loopback printer, the signature and the
    // sign-in are all prepared before the loop.
    routeTcpToFakePrinter();
    fixSignature();
    signIn();
    struct Case {
        const char *name;
        Row setting;
        Row data;
        QString told; // empty: nothing said
    };
    const std::vector<Case> cases = {
        {"network printer", setting(R"({"printer_type":1,"printer_server_ip":"127.0.0.1"})"), receipt(), PrinterUtil::sentToPrinterText()},
        {"print server", printServerSetting(), receipt(), PrinterUtil::sentToPrintServerText()},
        {"cloud printer", setting(R"({"printer_type":3,"printer_device_id":"YL-8830001","printer_cmd":"esc","app_id":"shop_retailsale","id":1})"),
         receipt(), PrinterUtil::sentToCloudText()},
        {"an empty job", setting(R"({"printer_type":1,"printer_server_ip":"127.0.0.1"})"), Row::parse(R"({"datas":[]})"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ui.overlay.clear();
        // The answer is ignored because it differs between the cases: the empty job gives false.
        // What counts is the toast list, which must hold exactly the expected text, or nothing.
        runTask(PrinterUtil::printReceipt(c.data, c.setting));
        EXPECT_EQ(ui.overlay.toasts(), c.told.isEmpty() ? QStringList() : QStringList{c.told});
    }
    EXPECT_EQ(PrinterUtil::sentToPrinterText(), "已发送到打印机");
}
