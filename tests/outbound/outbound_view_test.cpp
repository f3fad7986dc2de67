// The sale outbound editor's screen driven as a person would: pay-way inputs in Tab order, typing
// updates 实收 and the receivable, a double click on a pay way's name or Ctrl+Enter in it fills
// what is left, the credit strip while editing, 收尾款 under an audited bill; and pictures of
// both variants (new, edited, viewed) at three widths.
#include "common/recording_navigator.h"
#include "common/recording_ui.h"
#include "common/sandbox_fixture.h"
#include "common/widget_test.h"
#include "pages/client/bill/sale_outbound/sale_outbound_detail_page.h"
#include "pages/client/bill/sale_outbound/sale_outbound_detail_view.h"
#include "utils/debounce.h"
#include "utils/session/app_util.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using json = sandbox::json;

namespace {

const char *const kBills = R"({"extra": {"code_prefix": "XS"}, "rows": [
    {"id": "1", "code": "XS0001", "state": 0, "bill_date": "2026-12-15", "warehouse_id": "1", "warehouse_name": "总仓",
     "customer_id": "1", "customer_name": "杭州衣尚服饰店", "salesman_id": "1", "salesman_name": "王磊", "outbound_mode": "补货",
     "received_money": 50, "pay_datas": [{"id": "1", "amount": 50}, {"id": "-express-", "amount": 10}],
     "sizes": [{"id": "G1", "sizes": ["S", "M", "L"]}], "size_count": 3,
     "detail": [{"id": "7", "code": "LY25001", "name": "圆领纯棉T恤", "price": 25, "unit_price": 59, "size_count": 3,
                 "size_group_id": "G1", "sizes": [{"id": "S", "group_id": "G1"}, {"id": "M", "group_id": "G1"}, {"id": "L", "group_id": "G1"}],
                 "detail": [{"color_id": "1", "color_name": "黑色", "size_id": "M", "size_name": "M", "quantity": 4}]}]},
    {"id": "2", "code": "XS0002", "state": 1, "bill_date": "2026-12-12", "warehouse_id": "1", "warehouse_name": "总仓",
     "customer_id": "1", "customer_name": "杭州衣尚服饰店", "salesman_id": "1", "salesman_name": "王磊", "outbound_mode": "铺货",
     "received_money": 30, "pay_datas": [{"id": "1", "amount": 30}],
     "sizes": [{"id": "G1", "sizes": ["S", "M", "L"]}], "size_count": 3,
     "detail": [{"id": "7", "code": "LY25001", "name": "圆领纯棉T恤", "price": 25, "unit_price": 59, "size_count": 3,
                 "size_group_id": "G1", "sizes": [{"id": "S", "group_id": "G1"}, {"id": "M", "group_id": "G1"}, {"id": "L", "group_id": "G1"}],
                 "detail": [{"color_id": "1", "color_name": "黑色", "size_id": "M", "size_name": "M", "quantity": 4}]}]}]})";

} // namespace

class OutboundViewTest : public SandboxTest
{
protected:
    RecordingOverlay overlay;
    RecordingDialogs dialogs;
    RecordingNavigator nav;
    RecordingSounds sounds;

    void SetUp() override
    {
        SandboxTest::SetUp();
        signInAndSelect();
        Util::debounceReset();
        ASSERT_TRUE(sandbox().loadEntity("sale_outbound", json::parse(kBills)));
        ASSERT_TRUE(sandbox().loadEntity("company_sale_outbound", json::parse(kBills)));
        sandbox().setPerm("app_sale_outbound_detail", json::parse(R"({"isadmin": true, "receive_money": true})"));
        AppUtil::clientUserInfo = Row::parse(R"({"id": "U9", "name": "林一", "default_warehouse_id": "1", "default_warehouse_name": "总仓"})");
        sandbox().clearRequests();
    }
    void TearDown() override
    {
        AppUtil::clientUserInfo.reset();
        SandboxTest::TearDown();
    }
    template<typename Pred>
    static bool waitFor(Pred pred, int ms = 3000)
    {
        for (int t = 0; t < ms && !pred(); t += 10)
            testsupport::spin(10);
        return pred();
    }
    static std::unique_ptr<SaleOutboundDetailPage> openPage(const char *id, int width, bool company = false)
    {
        auto page = std::unique_ptr<SaleOutboundDetailPage>(static_cast<SaleOutboundDetailPage *>(createSaleOutboundDetailPage(company)));
        page->resize(width, 720);
        Row args = Row::object();
        if (id)
            args["id"] = id;
        page->setRoute(company ? QStringLiteral("/client_company_sale_outbound_detail") : QStringLiteral("/client_sale_outbound_detail"), args);
        page->show();
        page->onReady();
        return page;
    }
    // Loaded (or started) with its pay ways, and its app bar built for that state.
    static bool ready(SaleOutboundDetailPage *p, bool editable)
    {
        return !p->state()->loading && p->state()->editable == editable && !p->outbound()->payWays.isEmpty()
               && !rowText(p->state()->dataItem, "bill_date").isEmpty()
               && p->actionButton(editable ? QStringLiteral("save") : QStringLiteral("copy")) != nullptr;
    }
    static void clickEdit(SaleOutboundDetailPage *p)
    {
        ASSERT_TRUE(waitFor([&] { return p->actionButton(QStringLiteral("edit")) != nullptr; }));
        QTest::mouseClick(p->actionButton(QStringLiteral("edit")), Qt::LeftButton);
    }
};

TEST_F(OutboundViewTest, PayWayInputsTypeFillAndRunInTabOrder)
{
    auto page = openPage("1", 1280);
    ASSERT_TRUE(waitFor([&] { return ready(page.get(), false); }));
    SaleOutboundDetailPage *p = page.get();
    // 现金 微信 支付宝 … from the demo's pay ways, then 快递费 and 抹零.
    const int count = int(p->outbound()->payWays.entries().size());
    ASSERT_GE(count, 3);
    EXPECT_EQ(p->payWayLabel(count - 1)->text(), "抹零");
    EXPECT_EQ(p->payWayInput(0)->text(), "50");
    EXPECT_TRUE(p->payWayInput(0)->isReadOnly());
    EXPECT_EQ(p->receivableLabel()->text(), "应收：110");

    clickEdit(p);
    ASSERT_TRUE(waitFor([&] { return p->state()->editable; }));
    testsupport::spin(20);
    QLineEdit *cash = p->payWayInput(0);
    QLineEdit *second = p->payWayInput(1);
    EXPECT_FALSE(cash->isReadOnly());

    // Typing: 实收 follows; a third decimal cannot be typed.
    cash->setFocus();
    cash->selectAll();
    QTest::keyClicks(cash, QStringLiteral("40.255"));
    EXPECT_EQ(cash->text(), "40.25");
    EXPECT_EQ(p->receivedLabel()->text(), "实收：40.25");

    // Tab runs to the next pay way.
    QTest::keyClick(cash, Qt::Key_Tab);
    EXPECT_TRUE(second->hasFocus());

    // Ctrl+Enter fills what is left: 110 - 40.25 - 10 (快递费) = 59.75.
    QTest::keyClick(second, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(second->text(), "59.75");
    EXPECT_EQ(p->receivedLabel()->text(), "实收：100");

    // A double click on 现金's name fills it instead: 110 - 59.75 - 10.
    QTest::mouseDClick(p->payWayLabel(0), Qt::LeftButton);
    EXPECT_EQ(cash->text(), "40.25");
    // On 抹零 it does nothing.
    p->payWayInput(count - 1)->setText(QString());
    QTest::mouseDClick(p->payWayLabel(count - 1), Qt::LeftButton);
    EXPECT_EQ(p->payWayInput(count - 1)->text(), "");
}

TEST_F(OutboundViewTest, CreditStripWhileEditingAndRestReceiptUnderAnAuditedBill)
{
    sandbox().setConfig("customer.credit", json::parse(R"({"credit_total": 5000, "balance": 50, "amount": 4950})"));
    auto page = openPage("1", 1280);
    ASSERT_TRUE(waitFor([&] { return ready(page.get(), false); }));
    EXPECT_FALSE(page->creditStrip()->isVisible());
    clickEdit(page.get());
    ASSERT_TRUE(waitFor([&] { return page->creditStrip()->isVisible(); }));
    const QLabel *over = page->creditStrip()->findChild<QLabel *>(QStringLiteral("credit_5"));
    ASSERT_NE(over, nullptr);
    // Owed 100 + 10 - 50 = 60 against a balance of 50.
    EXPECT_EQ(over->text(), "是否超信用额\n是");
    uitest::gallery::grab(page.get(), 1280, 720, QStringLiteral("outbound_edit_credit_1280"));

    auto audited = openPage("2", 1280);
    ASSERT_TRUE(waitFor([&] { return ready(audited.get(), false); }));
    testsupport::spin(30);
    QAbstractButton *rest = audited->printFooter()->findChild<QAbstractButton *>(QStringLiteral("footerPrint_收尾款"));
    ASSERT_NE(rest, nullptr);
    nav.scriptResult(std::nullopt);
    QTest::mouseClick(rest, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
    EXPECT_EQ(nav.calls()[0].route, "/client_receipt_detail");
    EXPECT_EQ(nav.calls()[0].args["amount"], 70.0);
    // 收款 and 发送消息 stand in the app bar of the audited bill.
    EXPECT_NE(audited->actionButton(QStringLiteral("receipt")), nullptr);
    EXPECT_NE(audited->actionButton(QStringLiteral("sendMessage")), nullptr);
}

TEST_F(OutboundViewTest, PicturesOfBothVariantsAtThreeWidths)
{
    for (const bool company : {false, true}) {
        for (const int width : {400, 800, 1280}) {
            const QString tag = (company ? QStringLiteral("company_") : QString()) + QString::number(width);
            auto fresh = openPage(nullptr, width, company);
            ASSERT_TRUE(waitFor([&] { return ready(fresh.get(), true); }));
            EXPECT_EQ(fresh->title(), company ? "公司出货" : "销售出库");
            uitest::gallery::grab(fresh.get(), width, 720, QStringLiteral("outbound_new_") + tag);
            auto viewed = openPage("2", width, company);
            ASSERT_TRUE(waitFor([&] { return ready(viewed.get(), false); }));
            uitest::gallery::grab(viewed.get(), width, 720, QStringLiteral("outbound_viewed_") + tag);
            auto edited = openPage("1", width, company);
            ASSERT_TRUE(waitFor([&] { return ready(edited.get(), false); }));
            clickEdit(edited.get());
            ASSERT_TRUE(waitFor([&] { return edited->state()->editable; }));
            const QString shot = uitest::gallery::grab(edited.get(), width, 720, QStringLiteral("outbound_edited_") + tag);
            EXPECT_FALSE(shot.isEmpty());
        }
    }
}

TEST_F(OutboundViewTest, ScanAddOpensTheScannerAndRefreshPriceAsksFirst)
{
    sandbox().setOption("input_continue_scan", "0");
    auto page = openPage("1", 1280);
    ASSERT_TRUE(waitFor([&] { return ready(page.get(), false); }));
    EXPECT_EQ(page->toolButton(QStringLiteral("scan")), nullptr); // only while editing
    clickEdit(page.get());
    ASSERT_TRUE(waitFor([&] { return page->toolButton(QStringLiteral("scan")) != nullptr; }));
    nav.scriptResult(std::nullopt);
    QTest::mouseClick(page->toolButton(QStringLiteral("scan")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
    EXPECT_EQ(nav.calls()[0].route, "/scanner");

    ASSERT_TRUE(waitFor([&] { return page->actionButton(QStringLiteral("refreshPrice")) != nullptr; }));
    dialogs.clear();
    QTest::mouseClick(page->actionButton(QStringLiteral("refreshPrice")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty(); }));
    EXPECT_EQ(dialogs.calls()[0].text, "刷新价格会更新当前价格，继续刷新？");
    testsupport::spin(50);
    EXPECT_TRUE(sandbox().requests("goods.prices").empty()); // declined
}

TEST_F(OutboundViewTest, ClearingALineRefreshesTheReceivable)
{
    auto page = openPage("1", 1280);
    ASSERT_TRUE(waitFor([&] { return ready(page.get(), false); }));
    clickEdit(page.get());
    ASSERT_TRUE(waitFor([&] { return page->state()->editable; }));
    EXPECT_EQ(page->receivableLabel()->text(), "应收：110");
    // The swipe (or 删除) clears the line's quantities: only 快递费 is left to receive.
    ASSERT_TRUE(page->state()->goods.lines().clearColor(QStringLiteral("7"), QStringLiteral("1")));
    ASSERT_TRUE(waitFor([&] { return page->receivableLabel()->text() == QStringLiteral("应收：10"); }));
}
