// The receipt preview page: its request, widths, refused print, print and mark, the card share's
// path and picture names.
#include "common/recording_navigator.h"
#include "common/recording_ui.h"
#include "common/sandbox_fixture.h"
#include "common/widget_test.h"
#include "pages/client/bill/receipt_preview/bill_receipt_preview_page.h"
#include "utils/session/app_util.h"
#include "utils/session/client_config.h"
#include "widgets/views/small_views.h"
#include "widgets/viewtree/parse_widget.h"
#include "widgets/viewtree/vt_widgets.h"

#include <QLabel>
#include <QToolButton>

using json = nlohmann::ordered_json;

namespace {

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

class ReceiptPreviewTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        signInAndSelect();
        // What the program's start installs: the receipt is a view tree.
        DisplayView::setParser([](const Row &data, const viewtree::ActionMap &action) {
            return viewtree::parseWidget(data, action);
        });
        ClientConfig::billPreviewVerticalWidth = 380;
        ClientConfig::billPreviewHorizontalWidth = 720;
    }
    void TearDown() override
    {
        ClientConfig::billPreviewVerticalWidth = 0;
        ClientConfig::billPreviewHorizontalWidth = 0;
        AppUtil::accountBindInfo.reset();
        SandboxTest::TearDown();
    }
    std::unique_ptr<BillReceiptPreviewPage> open(json args, int width = 600)
    {
        auto page = std::make_unique<BillReceiptPreviewPage>();
        page->setRoute(QStringLiteral("/client_bill_receipt_preview"), args);
        page->resize(width, 700);
        page->show();
        page->onReady();
        return page;
    }
    static json args()
    {
        return json{{"appId", "payable_fee"}, {"shareApiUrl", "payable_fee.get"}, {"apiUrl", "payable_fee.print_data"},
                    {"apiParams", {{"printer_type", 3}, {"printer_device_id", "YL-1"}, {"printer_cmd", "esc"},
                                   {"extra", json::object()}, {"id", "1"}, {"name", "FY0001"}}},
                    {"dataItem", {{"id", "1"}}}, {"shareTitle", "应付费用单"}, {"shareDescription", "应付费用单"}};
    }
    RecordingUi ui;
    RecordingNavigator nav;
};

} // namespace

TEST_F(ReceiptPreviewTest, RequestsThePreviewAndLaysItOutAtTheConfiguredWidth)
{
    sandbox().setConfig("payable_fee.print_data", receiptTree(false));
    auto page = open(args());
    ASSERT_TRUE(uitest::waitUntil([&] { return page->previewData().contains("widget"); }));
    EXPECT_EQ(sandbox().requests("payable_fee.print_data")[0].jsonBody(), args()["apiParams"]);
    testsupport::spin(50);
    EXPECT_EQ(page->captureArea()->width(), 380);
    EXPECT_FALSE(page->landscapeLayout());
    QStringList shown;
    for (const auto *t : page->captureArea()->findChildren<viewtree::TextView *>())
        shown << t->text();
    EXPECT_TRUE(shown.contains("应付费用单 FY0001")) << shown.join('|').toStdString();
    for (int width : {600, 1000, 1300}) {
        page->resize(width, 700);
        testsupport::spin(50);
        testsupport::saveScreenshot(page.get(), QStringLiteral("receipt_preview_%1").arg(width));
    }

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
    sandbox().clearRequests();
    QTest::mouseClick(page->footerButton(QStringLiteral("打印")), Qt::LeftButton);
    testsupport::spin(100);
    EXPECT_EQ(ui.overlay.toasts(), QStringList{"请先审核单据后再打印"});
    EXPECT_TRUE(sandbox().requests().empty());

    json bare = args();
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
    for (const auto &r : sandbox().requests("payable_fee.print_data"))
        printRequests += r.jsonBody() == printed ? 1 : 0;
    EXPECT_EQ(printRequests, 2u); // the one without appId and this one
    ASSERT_TRUE(uitest::waitUntil([&] { return sandbox().requests("payable_fee.print").size() == 1; }));
    EXPECT_EQ(sandbox().requests("payable_fee.print")[0].jsonBody(), printed);

    // A mark the server refuses after a true print is told, not dropped.
    sandbox::Fault refused;
    refused.errcode = 1;
    refused.errmsg = "单据已锁定";
    sandbox().setFault(sandbox::Server::Client, "payable_fee.print", refused);
    ui.overlay.clear();
    testsupport::runTask(ok->printBill());
    EXPECT_EQ(sandbox().requests("payable_fee.print").size(), 2u);
    EXPECT_EQ(ui.overlay.toasts(), (QStringList{"已发送到云打印机", "小票已打印，但未能标记单据为已打印：单据已锁定"}));
}

TEST_F(ReceiptPreviewTest, CardSharePathAndPictureNames)
{
    auto page = open(args());
    EXPECT_EQ(dumpJson(page->cardShareParams()),
              R"({"shareApiUrl":"payable_fee.get","appId":"payable_fee","billId":"1","billName":"FY0001","accountId":null,"accountBindId":null,"accountName":null,"accountAvatarUrl":null})");
    AppUtil::accountBindInfo = json{{"account_id", "LY1"}, {"account_bind_id", "1"}, {"account_name", "岚曜"}, {"account_avatar_url", ""}};
    const QString path = page->cardSharePath();
    ASSERT_TRUE(path.startsWith("/pages/bill/detail?p="));
    const QByteArray decoded = QByteArray::fromBase64(path.mid(21).toLatin1());
    EXPECT_EQ(decoded.toStdString(),
              R"({"shareApiUrl":"payable_fee.get","appId":"payable_fee","billId":"1","billName":"FY0001","accountId":"LY1","accountBindId":"1","accountName":"岚曜","accountAvatarUrl":""})");

    const QDateTime at(QDate(2025, 6, 18), QTime(9, 5, 7));
    EXPECT_EQ(page->newImageFileName(at), "20250618090507");
    json named = args();
    named["imageFileName"] = "../../etc/小票";
    auto other = open(named);
    EXPECT_EQ(other->newImageFileName(at), "小票20250618090507");
}
