// Each bill kind prints with a setting that 打印设置 lists and lets the user set, and a job sent
// to a printer out of sight is told: walked as a user does, from 打印设置 to the bill's 打印小票.
#include "printing_fixture.h"
#include "common/scripted_sheets.h"

#include "mixins/bill_kind.h"
#include "pages/client/bill/sale_outbound/sale_outbound_detail_page.h"
#include "pages/client/bill/sale_outbound/sale_outbound_detail_view.h"
#include "pages/client/system/print_setting/print_setting_page.h"
#include "utils/debounce.h"
#include "utils/printer/gbk_codec.h"
#include "utils/printer/printer_esc_command.h"
#include "widgets/theme_widgets.h"
#include "widgets/views/field_rows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>

using testsupport::runTask;

namespace {

bool waitOn(const std::function<bool()> &done, int ms = 20000) { return QTest::qWaitFor(done, testsupport::waitLimit(ms)); }

// The kinds whose editors print no receipt.
const QStringList kNoReceipt = {QStringLiteral("unaudit_apply")};

// Every kind a bill editor is opened with: the table and the company pages derived from it.
QStringList printingKinds()
{
    QStringList ids;
    for (const BillKind &k : BillKinds::all()) {
        if (!kNoReceipt.contains(k.appId))
            ids << k.appId;
        if (k.hasCompanyVariant() && k.companyVariant().appId != k.appId)
            ids << k.companyVariant().appId;
    }
    return ids;
}

} // namespace

class BillPrintSettingTest : public PrintingTest
{
protected:
    void SetUp() override
    {
        PrintingTest::SetUp();
        ThemeWidgets::applyTheme(ThemeUtil::currentThemeData());
        selectAccountSet();
        Util::debounceReset();
    }
    // The print setting ids the list page opens, tapping each row in turn.
    QStringList listedIds()
    {
        auto list = open<PrintSettingPage>(QStringLiteral("/client_print_setting"), Row::object(), 900);
        EXPECT_TRUE(waitOn([&] { return !list->rows().isEmpty(); }));
        nav.clear();
        for (ListTileRow *row : list->rows())
            QTest::mouseClick(row, Qt::LeftButton);
        QStringList ids;
        for (const auto &call : nav.calls())
            ids << rowText(call.args, "id");
        return ids;
    }
    ScriptedSheets sheets;
};

TEST_F(BillPrintSettingTest, EveryBillKindPrintsWithASettingThatThePrintSettingsPageLists)
{
    const QStringList listed = listedIds();
    ASSERT_FALSE(listed.isEmpty());
    QStringList missing;
    for (const QString &kind : printingKinds())
        if (!listed.contains(kind))
            missing << kind;
    EXPECT_TRUE(missing.isEmpty()) << "kinds whose print setting 打印设置 does not show: " << missing.join(QLatin1Char(' ')).toStdString();
}

TEST_F(BillPrintSettingTest, AWholesaleBillSetToANetworkPrinterInPrintSettingsPrintsThereAndSaysSo)
{
    FakePrinter printer;
    // 打印设置 › 批发出货单: 打印机类型 WIFI打印机, the printer's address and port, 本地保存.
    Row args = Row::object();
    args["id"] = "sale_outbound";
    args["title"] = "批发出货单";
    auto editor = open<PrintSettingDetailPage>(QStringLiteral("/client_print_setting_detail"), args, 900);
    ASSERT_TRUE(waitOn([&] { return !editor->rows().isEmpty(); }));
    auto click = [&](const QString &label) {
        for (ListTileRow *r : editor->rows())
            if (r->labelWidget()->text() == label) {
                QTest::mouseClick(r, Qt::LeftButton);
                QTest::qWait(20);
                return true;
            }
        return false;
    };
    sheets.answers.push_back(1);
    ASSERT_TRUE(click(QStringLiteral("打印机类型")));
    ui.dialogs.script(DialogAnswer::input(QStringLiteral("127.0.0.1")));
    ASSERT_TRUE(click(QStringLiteral("IP地址")));
    ui.dialogs.script(DialogAnswer::input(QString::number(printer.port())));
    ASSERT_TRUE(click(QStringLiteral("服务端口")));
    QTest::mouseClick(editor->saveLocalButton(), Qt::LeftButton);
    ASSERT_TRUE(waitOn([&] { return ui.overlay.toasts().contains(QStringLiteral("成功保存本地配置")); }));
    editor.reset();

    // 销售出库 XS0001 › 打印小票.
    sandbox().setPerm("app_sale_outbound_detail", sandbox::json::parse(R"({"isadmin": true})"));
    Row billArgs = Row::object();
    billArgs["id"] = "1";
    auto bill = std::unique_ptr<SaleOutboundDetailPage>(
        static_cast<SaleOutboundDetailPage *>(createSaleOutboundDetailPage(false)));
    bill->resize(1280, 760);
    bill->setRoute(QStringLiteral("/client_sale_outbound_detail"), billArgs);
    bill->show();
    bill->onReady();
    QAbstractButton *printButton = nullptr;
    ASSERT_TRUE(waitOn([&] {
        if (bill->state()->loading || rowText(bill->state()->dataItem, "code") != QLatin1String("XS0001"))
            return false;
        printButton = bill->toolButton(QStringLiteral("print"));
        if (!printButton && bill->printFooter())
            printButton = bill->printFooter()->findChild<QAbstractButton *>(QStringLiteral("footerPrint_打印小票"));
        return printButton && printButton->isVisible();
    }));
    nav.clear();
    ui.overlay.clear();
    Util::debounceReset();
    QTest::mouseClick(printButton, Qt::LeftButton);
    ASSERT_TRUE(printer.waitClosed(1)) << ui.overlay.toasts().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(printer.connections().size(), 1u);
    // The printer got this bill's receipt: its number, customer, every line and the totals, in
    // the GBK text receipt printers read, in order.
    const QByteArray bytes = printer.connections()[0]->bytes;
    qsizetype at = 0;
    for (const char *line : {"单号: XS0001", "客户: 杭州衣尚服饰店", "圆领纯棉T恤 黑色/M", "  10 x 59 = 590.00",
                             "圆领纯棉T恤 黑色/L", "  8 x 59 = 472.00", "圆领纯棉T恤 白色/L", "  6 x 59 = 354.00",
                             "宽松印花T恤 白色/M", "  5 x 75 = 375.00", "宽松印花T恤 浅蓝/XL", "  4 x 75 = 300.00",
                             "合计数量: 33", "合计金额: 2091.00", "实收: 1000.00"}) {
        const qsizetype found = bytes.indexOf(GbkCodec::encode(QString::fromUtf8(line)), at);
        EXPECT_GE(found, 0) << line;
        at = std::max(at, found);
    }
    // Not the Bluetooth printer page: the network printer took it, and the user is told.
    ASSERT_TRUE(waitOn([&] { return ui.overlay.toasts().contains(PrinterUtil::sentToPrinterText()); }))
        << ui.overlay.toasts().join(QLatin1Char('|')).toStdString();
    for (const auto &call : nav.calls())
        EXPECT_NE(call.route, QStringLiteral("/client_bluetooth_printer"));
    // The bill is marked printed, and the mark's answer comes back before the page goes.
    ASSERT_TRUE(waitOn([&] { return !sandbox().requests("sale_outbound.print").empty(); }));
    EXPECT_TRUE(waitUntilNoRequestRuns());
}
