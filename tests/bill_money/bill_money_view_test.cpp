// The money bill editor's screen and the screens of the bill views at three widths, driven with
// the mouse and grabbed for a look.
#include "common/recording_navigator.h"
#include "common/recording_ui.h"
#include "common/sandbox_fixture.h"
#include "common/widget_test.h"
#include "bill_money/sample_money_state.h"
#include "pages/client/bill/report_detail/rpt_bill_detail_pages.h"
#include "widgets/bill/bill_money_editor_page.h"
#include "widgets/bill/goods_detail_views.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using json = nlohmann::ordered_json;

namespace {

class BillMoneyViewTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        signInAndSelect();
        // Debouncing is kept outside any one page, so it is cleared here to let the first click of
        // a test count however soon it follows the last click of the test before.
        Util::debounceReset();
    }
    // Route, size, show and onReady are called in that order, so the page knows its arguments and
    // width before it starts loading. It returns without waiting for the load, so a caller must
    // wait on the page's state before it looks at widgets. Empty arguments open a new bill, {"id":
    // "2"} a stored one.
    std::unique_ptr<BillMoneyEditorPage> open(json args, int width = 1000)
    {
        // The factory hands back a plain pointer; the unique_ptr owns the page, which is therefore
        // gone when the test or the loop round that opened it ends.
        auto page = std::unique_ptr<BillMoneyEditorPage>(createSampleMoneyPage());
        page->setRoute(QStringLiteral("/client_payable_fee_detail"), args);
        page->resize(width, 640);
        page->show();
        page->onReady();
        return page;
    }
    // As members of the fixture these outlive the pages, which are locals of the test bodies.
    RecordingUi ui;
    RecordingNavigator nav;
};

} // namespace

TEST_F(BillMoneyViewTest, NewBillTypesAnAmountAndSavesAsDraftWithTheFooter)
{
    auto page = open(json::object());
    ASSERT_TRUE(uitest::waitUntil([&] { return page->state()->editable; }));
    // The state can change before the widgets that show it are rebuilt, so the event loop runs a
    // little longer before they are read.
    testsupport::spin(50);
    EXPECT_EQ(page->actionKeys(), QStringList({"history", "draft", "save"}));
    ASSERT_NE(page->kindDropDown(), nullptr);
    EXPECT_EQ(page->kindDropDown()->currentText(), "应付费用单");
    // The drop-down stands as the title, as wide as its kinds' names, not across the whole bar.
    EXPECT_LE(page->kindDropDown()->width(), page->kindDropDown()->sizeHint().width());
    // An absolute limit beside the relative one: a size hint that had itself grown towards the
    // page's 1000 px would pass the line above.
    EXPECT_LT(page->kindDropDown()->width(), 300);
    EXPECT_FALSE(page->totalsLabel()->isVisible()); // no totals on a money bill without goods

    auto *amount = qobject_cast<QLineEdit *>(page->headerControl("amount"));
    ASSERT_NE(amount, nullptr);
    QTest::keyClicks(amount, "88.8");
    // Read without waiting, because keyClicks delivers its events before it returns and the edit
    // must reach the state in the same call.
    EXPECT_TRUE(page->state()->dataChanged);
    QTest::mouseClick(page->actionButton("draft"), Qt::LeftButton);
    // A new bill has no id until the reply to its add has been taken over, so this waits for the
    // whole round trip.
    ASSERT_TRUE(uitest::waitUntil([&] { return !page->state()->id.isEmpty(); }));
    // The typed text has to be posted as a number; the string "88.8" would not compare equal to
    // 88.8.
    EXPECT_EQ(sandbox().requests("payable_fee.add")[0].jsonBody()["data"]["amount"], 88.8);
    testsupport::spin(50);
    // A saved bill: its plain title and the add icon; still editing, so no receipt footer.
    EXPECT_EQ(page->kindDropDown(), nullptr);
    EXPECT_EQ(page->title(), "应付费用单");
    EXPECT_EQ(page->actionKeys(), QStringList({"add", "delete", "draft", "save"}));
    EXPECT_FALSE(page->printFooter()->isVisible());
}

TEST_F(BillMoneyViewTest, AnAuditedBillShowsTheReceiptFooterAndScreensAtThreeWidths)
{
    // State 1 is what makes this bill read-only with the receipt footer showing; its id matches
    // the argument the page is opened with.
    sandbox().setRows("payable_fee", json::array({json{{"id", "2"}, {"code", "FY0002"}, {"state", 1},
                                                       {"supplier_id", "1"}, {"supplier_name", "广州华纺制衣厂"},
                                                       {"bill_date", "2025-06-18"}, {"item_id", "2"}, {"item_name", "运费"},
                                                       {"amount", 120.5}, {"remark", "六月运费"}}}));
    for (int width : {600, 1000, 1300}) {
        auto page = open(json{{"id", "2"}}, width);
        // Both parts are needed: the footer appears only for the loaded bill, and the screenshot
        // must not catch the page still loading.
        ASSERT_TRUE(uitest::waitUntil([&] { return !page->state()->loading && page->printFooter()->isVisible(); }));
        testsupport::spin(50);
        EXPECT_FALSE(page->state()->editable);
        EXPECT_EQ(page->actionKeys(), QStringList({"add", "print", "preview", "delete"}));
        EXPECT_EQ(qobject_cast<QLineEdit *>(page->headerControl("amount"))->text(), "120.5");
        testsupport::saveScreenshot(page.get(), QStringLiteral("money_payable_fee_%1").arg(width));
    }
}

TEST_F(BillMoneyViewTest, BillViewScreensAtThreeWidths)
{
    // Fourteen rows, two colours by seven sizes. The quantity is the length of the size's name, so
    // S gives 1, XL 2 and 4XL 3, and each colour adds up to 14.
    json detail = json::array();
    for (const char *c : {"黑色", "白色"})
        for (const char *s : {"S", "M", "L", "XL", "XXL", "3XL", "4XL"})
            detail.push_back(json{{"goods_id", "1"}, {"color_id", c}, {"color_name", c}, {"size_id", s}, {"quantity", std::string(s).size()}});
    // Stored under the method the card asks when it unfolds. The name here differs from the row's
    // 旧名, so the screenshot tells whether the reply was taken over.
    sandbox().setConfig("rpt_goods_stock_detail.get",
                        json{{"sizes", json::array({json{{"id", "S"}}, json{{"id", "M"}}, json{{"id", "L"}}, json{{"id", "XL"}},
                                                    json{{"id", "XXL"}}, json{{"id", "3XL"}}, json{{"id", "4XL"}}})},
                             {"goods_code", "LY25001"}, {"goods_name", "圆领纯棉T恤"}, {"detail", detail}});
    for (int width : {600, 1000, 1300}) {
        // The cast is not checked at run time, so it holds only as long as this factory really
        // builds a BillGoodsDetailPage.
        auto bill = std::unique_ptr<BillGoodsDetailPage>(static_cast<BillGoodsDetailPage *>(createRptPurchaseInboundBillDetailPage()));
        bill->setRoute(QStringLiteral("/x"), json{{"id", "1"}});
        bill->resize(width, 800);
        bill->show();
        bill->onReady();
        ASSERT_TRUE(uitest::waitUntil([&] { return bill->list() != nullptr; }));
        testsupport::spin(80);
        testsupport::saveScreenshot(bill.get(), QStringLiteral("rpt_bill_detail_%1").arg(width));

        QWidget host;
        host.resize(width, 520);
        // The row is filled in before the card is built from this shared state.
        auto state = std::make_shared<GoodsSizeTables::GoodsFoldState>();
        *state->row = json{{"goods_id", "1"}, {"goods_code", "LY25001"}, {"goods_name", "旧名"}, {"stock", 58}};
        GoodsSizeTables::GoodsFlodColorSizeDatasWidget::Settings s;
        s.unfoldDataApiUrl = QStringLiteral("rpt_goods_stock_detail.get");
        s.margin = QMargins(10, 5, 10, 5);
        // One line of three cells: the code, a spacer that takes up the room between, and the
        // stock.
        s.goods.goodsRowDatas = json::array({json::array({json{{"label", "编号"}, {"field", "goods_code"}}, json{{"spacer", true}},
                                                          json{{"label", "库存"}, {"field", "stock"}}})});
        // The host owns the card through Qt's parent link and deletes it at the end of the round.
        auto *card = new GoodsSizeTables::GoodsFlodColorSizeDatasWidget(state, s, &host);
        card->setGeometry(0, 0, width, 500);
        host.show();
        QTest::mouseClick(card->foldButton(), Qt::LeftButton);
        ASSERT_TRUE(uitest::waitUntil([&] { return card->isUnfolded(); }));
        // Unfolding changes the height the card asks for, so the card is fitted to its new size
        // hint first and the host to the card, which leaves the whole card and nothing else in the
        // picture.
        card->resize(width, card->sizeHint().height());
        host.resize(width, card->height());
        testsupport::spin(80);
        EXPECT_TRUE(card->foldButton()->isVisible());
        // The arrow belongs in the right half: beyond x = 300 at width 600, beyond 650 at 1300.
        EXPECT_GT(card->foldButton()->x(), width / 2);
        testsupport::saveScreenshot(&host, QStringLiteral("goods_fold_card_%1").arg(width));
    }
}

// The printed mark after a true print is awaited: a bill the server could not mark says so after
// 打印小票, while a marked one says nothing.
TEST_F(BillMoneyViewTest, APrintedMarkTheServerRefusesIsShown)
{
    sandbox().setRows("payable_fee", json::array({json{{"id", "2"}, {"code", "FY0002"}, {"state", 1}, {"supplier_id", "1"},
                                                       {"supplier_name", "广州华纺制衣厂"}, {"bill_date", "2025-06-18"},
                                                       {"item_id", "2"}, {"item_name", "运费"}, {"amount", 120.5}}}));
    // With these settings the click sends one cloud_print request, counted below.
    sandbox().setConfig("print_setting.get", json{{"id", "payable_fee"}, {"exec_after_saved", ""}, {"printer_type", 3},
                                                  {"printer_device_id", "YL-1"}, {"printer_cmd", "esc"}, {"paper_width", 80}, {"copies", 1}});
    sandbox().setConfig("payable_fee.print_data",
                        json{{"cmd", "esc"}, {"size", 80}, {"datas", json::array({json{{"data", "应付费用单\n"}}})}});
    struct Case {
        const char *name;
        bool markFails;
    } cases[] = {{"marked", false}, {"not marked", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fault stays set until it is cleared, so each case starts from a server that refuses
        // nothing.
        sandbox().clearFaults();
        if (c.markFails) {
            sandbox::Fault refused;
            refused.errcode = 1;
            refused.errmsg = "单据已锁定";
            // Only the marking call is refused. Fetching the print data and sending the job still
            // succeed, which is why the first toast is the same in both cases.
            sandbox().setFault(sandbox::Server::Client, "payable_fee.print", refused);
        }
        auto page = open(json{{"id", "2"}});
        ASSERT_TRUE(uitest::waitUntil([&] { return !page->state()->loading && page->printFooter()->isVisible(); }));
        auto *print = page->printFooter()->findChild<QToolButton *>(QStringLiteral("footerPrint_打印小票"));
        ASSERT_NE(print, nullptr);
        // Drops what opening the page left behind, so the toasts and requests below come from the
        // click alone.
        ui.overlay.clear();
        sandbox().clearRequests();
        QTest::mouseClick(print, Qt::LeftButton);
        // The request is logged before its reply is dealt with, so the page must also have stopped
        // being busy before the toasts are complete.
        ASSERT_TRUE(uitest::waitUntil([&] { return !sandbox().requests("payable_fee.print").empty() && !page->state()->isBusy(); }));
        EXPECT_EQ(sandbox().requests("cloud_print").size(), 1u);
        // The job went to the cloud printer, which shows nothing, so the user is told it was sent.
        if (c.markFails)
            EXPECT_EQ(ui.overlay.toasts(), (QStringList{"已发送到云打印机", "小票已打印，但未能标记单据为已打印：单据已锁定"}));
        else
            EXPECT_EQ(ui.overlay.toasts(), QStringList{"已发送到云打印机"});
    }
}
