// The report bill detail pages against the sandbox: the first load, a failed refresh, folding
// and the texts of the goods lines.
#include "common/recording_ui.h"
#include "common/sandbox_fixture.h"
#include "common/widget_test.h"
#include "pages/account_bind_list/pull_refresh_list.h"
#include "pages/client/bill/report_detail/rpt_bill_detail_pages.h"

#include <QLabel>
#include <QToolButton>

using json = nlohmann::ordered_json;

namespace {

// The head of the bill is the same for the three reports tested. The goods and the remark are
// parameters because the page leaves out labels when they are empty.
json bill(json detail, std::string remark)
{
    return json{{"id", "7"}, {"code", "CG0007"}, {"bill_date", "2025-06-18"}, {"supplier_code", "S001"},
                {"supplier_name", "华纺"}, {"warehouse_code", "W01"}, {"warehouse_name", "总仓"},
                {"quantity", 5.0}, {"amount", 299.5}, {"remark", remark}, {"detail", detail}};
}

// The numbers agree with each other: sizes 2 + 0 + 1 make the quantity 3, and 59.9 x 3 x 0.85 =
// 152.745 is given as 152.75. The size lines carry no amount, so what the page shows for them has
// to be worked out from the price.
json goodsEntry()
{
    return json{{"goods_id", "1"}, {"goods_code", "LY1"}, {"goods_name", "T恤"}, {"price", 59.9}, {"quantity", 3.0},
                {"discount", 0.85}, {"amount", 152.75},
                {"detail", json::array({json{{"color_name", "黑"}, {"size_id", "M"}, {"quantity", 2}},
                                        json{{"color_name", "黑"}, {"size_id", "L"}, {"quantity", 0.0}},
                                        json{{"color_name", "白"}, {"size_id", "S"}, {"quantity", 1}}})}};
}

class RptBillDetailTest : public SandboxTest
{
protected:
    // Takes the page's create function, so one helper opens all the reports. The cast is
    // unchecked: create must return a BillGoodsDetailPage. The unique_ptr takes over the raw
    // pointer, and the id of the route is what the request is expected to send.
    std::unique_ptr<BillGoodsDetailPage> open(Page *(*create)())
    {
        std::unique_ptr<BillGoodsDetailPage> page(static_cast<BillGoodsDetailPage *>(create()));
        page->setRoute(QStringLiteral("/x"), json{{"id", "7"}});
        page->resize(600, 900);
        page->show();
        page->onReady();
        return page;
    }
    // Gives one string for each widget of that name, with its label texts joined by "|". Empty
    // labels, such as one that shows a picture, are skipped. The search ignores visibility, so an
    // empty list means the widgets are gone and not just hidden.
    static QStringList texts(QWidget *root, const QString &objectName)
    {
        QStringList out;
        for (QWidget *w : root->findChildren<QWidget *>(objectName)) {
            QStringList parts;
            for (QLabel *l : w->findChildren<QLabel *>())
                if (!l->text().isEmpty())
                    parts << l->text();
            out << parts.join(QLatin1Char('|'));
        }
        return out;
    }
};

} // namespace

TEST_F(RptBillDetailTest, LoadsTheBillAndWritesItsLines)
{
    signInAndSelect();
    // Declared before the page, so it is destroyed after it and the page has its dialogs and
    // toasts for as long as it lives.
    RecordingUi ui;
    sandbox().setRows("rpt_purchase_inbound_bill_detail", json::array({bill(json::array({goodsEntry()}), "备注一")}));
    auto page = open(createRptPurchaseInboundBillDetailPage);
    EXPECT_EQ(page->title(), "采购收货单详情");
    // list() is null until the first load has succeeded, which makes it the sign that the bill is
    // on the screen.
    ASSERT_TRUE(uitest::waitUntil([&] { return page->list() != nullptr; }));
    const auto reqs = sandbox().requests("rpt_purchase_inbound_bill_detail.get");
    // Guards the index on the next line, which needs an entry to be there.
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].jsonBody(), (json{{"id", "7"}}));

    // A quantity drops its needless decimals, 5.0 to 5, while an amount keeps two, 299.5 to
    // 299.50.
    EXPECT_EQ(page->findChild<QLabel *>("billDetailQuantity")->text(), "数量:5");
    EXPECT_EQ(page->findChild<QLabel *>("billDetailAmount")->text(), "¥ 299.50");
    EXPECT_EQ(page->findChild<QLabel *>("billDetailRemark")->text(), "备注一");
    const QStringList entry = texts(page.get(), "billGoodsEntry");
    ASSERT_EQ(entry.size(), 1);
    // The joined text pins the order of the four labels as well as their formats.
    EXPECT_TRUE(entry[0].contains("价格: 59.90|数量: 3|折扣: 0.85|金额: 152.75")) << entry[0].toStdString();
    // The line of quantity 0 is left out; a line's amount is its quantity x the goods' price.
    EXPECT_EQ(texts(page.get(), "billSizeLine"), QStringList({"黑|M|2|¥119.80", "白|S|1|¥59.90"}));

    // Folding hides the lines; a refresh unfolds again.
    QTest::mouseClick(page->findChild<QWidget *>("billGoodsName"), Qt::LeftButton);
    ASSERT_TRUE(uitest::waitUntil([&] { return texts(page.get(), "billSizeLine").isEmpty(); }));
    // The page is still folded here, so two lines after the refresh show that the folding was not
    // carried over.
    page->list()->beginRefresh();
    ASSERT_TRUE(uitest::waitUntil([&] { return texts(page.get(), "billSizeLine").size() == 2; }));
    EXPECT_EQ(sandbox().requests("rpt_purchase_inbound_bill_detail.get").size(), 2u);
}

TEST_F(RptBillDetailTest, NoGoodsNoRemarkAndAFailedRefreshKeepsTheRecord)
{
    signInAndSelect();
    RecordingUi ui;
    sandbox().setRows("rpt_wholesales_bill_detail", json::array({bill(json::array(), "")}));
    auto page = open(createRptWholesalesBillDetailPage);
    ASSERT_TRUE(uitest::waitUntil([&] { return page->list() != nullptr; }));
    // The bill still says quantity 5, so it is the empty goods list that leaves this label out. An
    // empty remark likewise gives no label at all, not an empty one.
    EXPECT_EQ(page->findChild<QLabel *>("billDetailQuantity"), nullptr);
    EXPECT_EQ(page->findChild<QLabel *>("billDetailRemark"), nullptr);

    // Set after the first load has succeeded, so the refresh alone fails.
    sandbox::Fault fault;
    fault.errcode = 1;
    fault.errmsg = "网络繁忙";
    sandbox().setFault(sandbox::Server::Client, "rpt_wholesales_bill_detail.get", fault);
    page->list()->beginRefresh();
    ASSERT_TRUE(uitest::waitUntil([&] { return !page->list()->isRefreshing(); }));
    EXPECT_EQ(ui.overlay.toasts(), QStringList{"网络繁忙"});
    // The failed refresh gives a toast and leaves the loaded record in the state, so the page goes
    // on showing the bill.
    EXPECT_EQ(page->state().dataItem()["code"], "CG0007");
}

TEST_F(RptBillDetailTest, AFailedFirstLoadShowsItsErrorInsteadOfTheList)
{
    signInAndSelect();
    RecordingUi ui;
    sandbox::Fault fault;
    fault.errcode = 1;
    fault.errmsg = "单据不存在";
    // Set before the page opens, so there is no earlier record to fall back on. The error then
    // takes the place of the list, where a failed refresh gives a toast.
    sandbox().setFault(sandbox::Server::Client, "rpt_shop_bill_sales_detail.get", fault);
    auto page = open(createRptShopBillSalesDetailPage);
    ASSERT_TRUE(uitest::waitUntil([&] { return page->findChild<QLabel *>("billDetailError") != nullptr; }));
    EXPECT_EQ(page->findChild<QLabel *>("billDetailError")->text(), "单据不存在");
    EXPECT_EQ(page->list(), nullptr);
}

// The retail sale detail shows its payments where its reply gives them, in the payments card
// (pay_info), a card like the others; its app bar offers no second view that reads a key the
// reply does not carry.
TEST_F(RptBillDetailTest, RetailSaleShowsItsPaymentsFromItsReplyOnly)
{
    signInAndSelect();
    RecordingUi ui;
    json b = bill(json::array(), "");
    // The third payment has amount 0 and must not appear in the card, just as a size line of
    // quantity 0 does not.
    b["pay_info"] = json{{"detail", json::array({json{{"pay_name", "现金"}, {"pay_money", 99.5}}, json{{"pay_name", "微信"}, {"pay_money", 200}},
                                                  json{{"pay_name", "支付宝"}, {"pay_money", 0}}})}};
    sandbox().setRows("rpt_shop_bill_sales_detail", json::array({b}));
    auto page = open(createRptShopBillSalesDetailPage);
    ASSERT_TRUE(uitest::waitUntil([&] { return page->list() != nullptr && page->findChild<QWidget *>("billPayCard") != nullptr; }));
    // The card is one widget, so its names and amounts come out in a single string, in reading
    // order.
    EXPECT_EQ(texts(page.get(), "billPayCard"), QStringList{"现金|¥99.50|微信|¥200.00"});
    // The amount and payments cards are cards like the others, filled with the card colour.
    testsupport::spin(50);
    for (const char *name : {"billAmountCard", "billPayCard"}) {
        QWidget *card = page->findChild<QWidget *>(QLatin1String(name));
        ASSERT_NE(card, nullptr) << name;
        // The point lies 4 pixels in from the left edge at half the height, where the card's own
        // fill is expected and not its text.
        EXPECT_EQ(uitest::colorAt(card, QPoint(4, card->height() / 2)), ThemeUtil::currentThemeData().cardColor) << name;
    }
    QStringList actions;
    for (QToolButton *b : page->appBar()->findChildren<QToolButton *>())
        if (b->isVisibleTo(page.get()) && !b->text().isEmpty())
            actions << b->text();
    EXPECT_FALSE(actions.contains(QStringLiteral("支付信息"))) << actions.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(page->findChild<QToolButton *>("action_pay"), nullptr);
    EXPECT_TRUE(ui.dialogs.calls().empty());
    // The buyer's line starts with the person icon, drawn from the icon font.
    auto *icon = page->findChild<QLabel *>("billVipIcon");
    ASSERT_NE(icon, nullptr);
    // The icon is held as a picture and not as text, so a label that was made but never drawn
    // would have a null pixmap.
    EXPECT_FALSE(icon->pixmap().isNull());
}
