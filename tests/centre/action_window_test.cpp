// The one-second window after a bill or record action stops only a repeat of that action: 打印
// right after 审核 prints. A tap while another action of the page still runs is refused with a
// word ("正在处理，请稍候"), never in silence.
#include "centre/centre_fixture.h"

#include "app/routes/register_pages.h"
#include "mixins/bill_common_mixin_ex.h"
#include "widgets/bill/bill_goods_editor_page.h"
#include "widgets/detail/detail_page.h"

#include <QAbstractButton>
#include <QTest>

using accounttest::click;
using accounttest::waitUntil;

class ActionWindowTest : public CentreTest
{
protected:
    void SetUp() override
    {
        CentreTest::SetUp();
        registerAllPages();
        selectAccountWithUser();
        Util::debounceReset();
    }

    static QAbstractButton *footerButton(BillGoodsEditorPage *p, const QString &caption)
    {
        auto *b = p->printFooter()->findChild<QAbstractButton *>(QStringLiteral("footerPrint_") + caption);
        return b && b->isVisible() ? b : nullptr;
    }
};

TEST_F(ActionWindowTest, PrintRightAfterAnAuditPrintsAndABusyPageSaysSo)
{
    auto *p = open<BillGoodsEditorPage>(QStringLiteral("/client_sale_outbound_detail"), Row::parse(R"({"id": "1"})"), 1000);
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(waitUntil([&] { return p->actionButton(QStringLiteral("audit")) != nullptr; }));
    // 审核's question, then the stock shortfall's: both answered yes.
    ui->dialogs.script(DialogAnswer::okay());
    ui->dialogs.script(DialogAnswer::okay());
    click(p->actionButton(QStringLiteral("audit")));
    ASSERT_TRUE(waitUntil([&] { return !sandbox().requests("sale_outbound.state").empty(); }, 8000)) << [&] {
        QStringList seen = ui->overlay.toasts();
        for (const auto &c : ui->dialogs.calls())
            seen << c.kind + ":" + c.text;
        return seen.join('|').toStdString();
    }();
    ASSERT_TRUE(waitUntil([&] { return !p->state()->isBusy() && footerButton(p, QStringLiteral("打印小票")) != nullptr; }));
    // Within the second after the audit: another action runs.
    click(footerButton(p, QStringLiteral("打印小票")));
    EXPECT_TRUE(waitUntil([&] { return !sandbox().requests("sale_outbound.print_data").empty(); }, 5000))
        << "打印 right after 审核 was dropped";
    ASSERT_TRUE(waitUntil([&] { return !p->state()->isBusy(); }));
    // A repeat of the same action within its second is still stopped: a double tap prints once.
    const size_t printed = sandbox().requests("sale_outbound.print_data").size();
    click(footerButton(p, QStringLiteral("打印小票")));
    testsupport::spin(300);
    EXPECT_EQ(sandbox().requests("sale_outbound.print_data").size(), printed);

    // While a print waits for the server, 预览小票 is refused and the user told why.
    testsupport::spin(1100);
    sandbox::Fault slow;
    slow.delayMs = 1500;
    slow.times = 1;
    sandbox().setFault(sandbox::Server::Client, "sale_outbound.print_data", slow);
    ui->overlay.clear();
    click(footerButton(p, QStringLiteral("打印小票")));
    ASSERT_TRUE(waitUntil([&] { return p->state()->isBusy(); }));
    click(footerButton(p, QStringLiteral("预览小票")));
    EXPECT_TRUE(ui->overlay.toasts().contains(QStringLiteral("正在处理，请稍候"))) << ui->overlay.toasts().join('|').toStdString();
    ASSERT_TRUE(waitUntil([&] { return !p->state()->isBusy(); }));
}

// A record page says so too: 删除 while its 审核 waits for the server.
TEST_F(ActionWindowTest, ARecordPageBusyWithAnAuditSaysSoToADelete)
{
    auto *p = open<DetailPage>(QStringLiteral("/shop_fee_detail"), Row::parse(R"({"id": "4"})"), 1000);
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(waitUntil([&] { return uitest::shownButton(p, QStringLiteral("审核")) != nullptr; }));
    sandbox::Fault slow;
    slow.delayMs = 1500;
    slow.times = 1;
    sandbox().setFault(sandbox::Server::Client, "shop_fee.state", slow);
    ui->dialogs.script(DialogAnswer::okay());
    click(uitest::shownButton(p, QStringLiteral("审核")));
    ASSERT_TRUE(waitUntil([&] { return p->state()->isBusy(); }));
    ui->dialogs.script(DialogAnswer::okay());
    click(uitest::shownButton(p, QStringLiteral("删除")));
    EXPECT_TRUE(ui->overlay.toasts().contains(QStringLiteral("正在处理，请稍候"))) << ui->overlay.toasts().join('|').toStdString();
    ASSERT_TRUE(waitUntil([&] { return !p->state()->isBusy(); }));
    EXPECT_TRUE(sandbox().requests("shop_fee.del").empty());
}

// The window is the page's: audit one record, leave it, open the next and audit it at once, and the
// second audit runs (it used to be dropped in silence by the first page's window).
TEST_F(ActionWindowTest, TheSameActionOnTheNextPageRunsWithinTheSecond)
{
    for (const char *id : {"2", "4"}) {
        SCOPED_TRACE(id);
        Row args = Row::object();
        args["id"] = id;
        auto *p = open<DetailPage>(QStringLiteral("/shop_fee_detail"), args, 1000);
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(waitUntil([&] { return uitest::shownButton(p, QStringLiteral("审核")) != nullptr; }));
        const size_t audits = sandbox().requests("shop_fee.state").size();
        ui->dialogs.script(DialogAnswer::okay());
        click(uitest::shownButton(p, QStringLiteral("审核")));
        ASSERT_TRUE(waitUntil([&] { return sandbox().requests("shop_fee.state").size() == audits + 1; }, 5000))
            << "the audit of the next record was dropped";
        EXPECT_EQ(rowText(sandbox().requests("shop_fee.state").back().jsonBody(), "id"), QString::fromLatin1(id));
        ASSERT_TRUE(waitUntil([&] { return !p->state()->isBusy(); }));
        page.reset();
    }
}
