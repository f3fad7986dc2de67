// The purchase, salesman and shop reports on screen, driven as a person would: cards folding with
// the display item, footers, drill buttons and bill cards, the shop performance payments, the
// retail bill's amount cards, and screenshots at the three widths.
#include "report/report_fixture.h"

#include "common/report_days.h"
#include "common/test_support.h"
#include "pages/client/bill/report_detail/rpt_bill_detail_pages.h"
#include "pages/client/report/purchase/purchase_pages.h"
#include "pages/client/report/shop/shop_report_pages.h"
#include "widgets/cards/dashboard_cards.h"
#include "widgets/filter/choice_menu.h"
#include "widgets/list/list_grid.h"

#include <QGlyphRun>
#include <QLabel>
#include <QTextLayout>
#include <QRegularExpression>
#include <QPushButton>
#include <QToolButton>

#include <functional>
#include <type_traits>

using namespace reporttest;
using testsupport::saveScreenshot;

// Seeds the sandbox with demo entities or canned rows, opens a page and checks what its widgets
// show, which requests leave and which routes are opened. List pages come from the base fixture's
// open<P>(), while the retail bill page is built by hand: route, size, show, then onReady. Data
// and the sandbox's day have to be set before a page opens, because opening it is what reads them.
// Request and navigation logs are cleared just before an action, so entry 0 belongs to that
// action. Answers arrive through the event loop, hence the waits in front of many checks.
class PurchaseViewTest : public ReportPageViewTest
{
protected:
    void SetUp() override
    {
        ReportPageViewTest::SetUp();
        // Puts the same value under this key before each test, so one stored by an earlier test
        // cannot leak into the next page; runTask completes the write before any page is opened.
        testsupport::runTask(LocalStore::instance().setValue(QStringLiteral("__list_order_type_"), Row("")));
    }
    // The file name is the entity name, so both must match. A failed ASSERT here returns from this
    // helper only: the calling test is marked failed but still runs on without the rows.
    void loadDemo(const char *entity)
    {
        QFile f(testsupport::fixturesDir() + QStringLiteral("/demo/entities/") + QString::fromLatin1(entity) + QStringLiteral(".json"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        ASSERT_TRUE(sandbox().loadEntity(entity, Row::parse(f.readAll().toStdString())));
    }
    // Returns the drill captions in child order, which the tests compare as the order on the card;
    // a folded card gives an empty list.
    QStringList buttons(QWidget *card)
    {
        QStringList out;
        // Only what shows: a folded card may hold its unfolded form, built while the page idled.
        for (QPushButton *b : card->findChildren<QPushButton *>(QStringLiteral("reportDrill")))
            if (b->isVisibleTo(card))
                out << b->text();
        return out;
    }
};

TEST_F(PurchaseViewTest, SupplierSummaryFoldsWithTheDisplayItemAndDrills)
{
    loadDemo("rpt_purchase_analyse");
    // The month travels as a route argument and comes back in the arguments of the two bill list
    // buttons checked below.
    auto page = open<RptPurchaseAnalysePage>(QStringLiteral("/client_rpt_purchase_analyse_page"), QSize(500, 900),
                                             Row::parse(R"({"date_type":"month"})"));
    ASSERT_EQ(page->shownBody(), ListPage::Body::Cards);
    // December's audited purchases by amount, most first: 广州华纺制衣厂 CS0003 384, 杭州锦程服饰
    // CS0002 640 less the return CT0002 320.
    ReportFoldCard *card = page->reportCard(0);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->titleText(), "广州华纺制衣厂");
    EXPECT_TRUE(card->isFolded());
    EXPECT_EQ(card->shownLines().size(), 2);
    EXPECT_TRUE(buttons(card).isEmpty());
    // Returns count against purchases: 384 + 640 - 320 = 704. The record count is that of
    // suppliers, 2, not of the three bills behind them. The net 320 of 杭州锦程服饰 also puts it second,
    // at index 1.
    EXPECT_EQ(page->footerTexts(), (QStringList{"记录数: 2", "数量: 22", "金额: 704"}));
    saveScreenshot(page.get(), "report_purchase_supplier_folded_500");

    // 展开显示: no request; every card unfolds with its three buttons.
    sandbox().clearRequests();
    // The display item's position depends on the page's filters: 4 here, 3 on the inbound and
    // salesman pages, 5 on shop performance. Option 1 unfolds in each of them.
    choose(page.get(), 4, 1);
    EXPECT_TRUE(bodies(QStringLiteral("rpt_purchase_analyse")).empty());
    // Looked up again after the choice, since a card pointer taken earlier may not survive the
    // change of display mode.
    card = page->reportCard(1);
    ASSERT_TRUE(card);
    EXPECT_FALSE(card->isFolded());
    EXPECT_TRUE(card->shownLines().contains("最早采购日期: 2026-12-12")) << card->shownLines().join('|').toStdString();
    EXPECT_EQ(buttons(card), (QStringList{"应付对账单", "采购收货单", "采购退货单"}));
    testsupport::spin(150); // the closed menu's area is painted again
    saveScreenshot(page.get(), "report_purchase_supplier_unfolded_500");

    // Each button opens its page with its arguments, in order.
    const std::vector<std::pair<const char *, const char *>> expected = {
        {"/client_payable_check", R"({"supplier_id":"2","supplier_code":"G002","supplier_name":"杭州锦程服饰"})"},
        {"/client_rpt_purchase_inbound_bill_list_page", R"({"date_type":"month","supplier_id":"2","supplier_code":"G002","begin_date":null,"end_date":null})"},
        {"/client_rpt_purchase_return_bill_list_page", R"({"date_type":"month","supplier_id":"2","supplier_code":"G002","begin_date":null,"end_date":null})"},
    };
    // Unlike buttons(), this also finds hidden buttons. Indexing 0 to 2 works because the check
    // above found exactly these three showing, in the order of the expected table.
    const QList<QPushButton *> drills = card->findChildren<QPushButton *>(QStringLiteral("reportDrill"));
    for (int i = 0; i < 3; ++i) {
        nav.clear();
        QTest::mouseClick(drills[i], Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
        EXPECT_EQ(nav.calls()[0].route, expected[size_t(i)].first);
        // Parsing and dumping the expected text gives both sides the same spacing. The nulls count
        // too: for a month the begin and end dates are sent as null, not left out.
        EXPECT_EQ(nav.calls()[0].args.dump(), Row::parse(expected[size_t(i)].second).dump());
    }
    // A tap on the body opens nothing.
    nav.clear();
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, card->height() - 60));
    // Nothing can be waited for when nothing should happen, so 30 ms are given for a queued
    // navigation to show up before the log is checked.
    QTest::qWait(30);
    EXPECT_TRUE(nav.calls().empty());
}

TEST_F(PurchaseViewTest, GridModeShowsTheServerColumnsAndTheSummaryRow)
{
    // On 2026-12-12 the demo received CS0002 (id 2) from 杭州锦程服饰; its receipts name no salesman.
    loadDemo("rpt_purchase_inbound_bill");
    // Has to come before the page opens: no dates are passed in the route, so the rows it gets
    // depend on the sandbox's day.
    sandbox().setToday(testsupport::dayOfRows(QStringLiteral("/client_rpt_purchase_inbound_bill_list_page")));
    auto page = open<RptPurchaseInboundBillListPage>(QStringLiteral("/client_rpt_purchase_inbound_bill_list_page"), QSize(1280, 700));
    ASSERT_EQ(page->shownBody(), ListPage::Body::Grid);
    ASSERT_TRUE(page->grid());
    saveScreenshot(page.get(), "report_purchase_inbound_grid_1280");
    // The toggle shows the bill cards, folded on "fold" like the analysis cards.
    QTest::mouseClick(page->toggleButton(), Qt::LeftButton);
    QTest::qWait(30);
    ASSERT_EQ(page->shownBody(), ListPage::Body::Cards);
    auto *bill = qobject_cast<BillStripDataCard *>(page->dataCard(0));
    ASSERT_TRUE(bill);
    EXPECT_TRUE(bill->isFolded());
    EXPECT_EQ(bill->findChild<QLabel *>("billTitleRight")->text(), "杭州锦程服饰");
    EXPECT_TRUE(bill->findChild<QLabel *>("foldQuantity")->text().startsWith("收货数: "));
    saveScreenshot(page.get(), "report_purchase_inbound_cards_1280");
    choose(page.get(), 3, 1);
    bill = qobject_cast<BillStripDataCard *>(page->dataCard(0));
    ASSERT_TRUE(bill);
    EXPECT_FALSE(bill->isFolded());
    EXPECT_TRUE(bill->findChild<QWidget *>("billGoodsStrip"));
    // The label stays on the card with an empty text; it is not left out.
    EXPECT_EQ(bill->findChild<QLabel *>("billCustomer")->text(), "");
    // A tap on the card opens the bill with the row's id.
    nav.clear();
    // The click lands on a label inside the card, so this also covers taps that reach the card
    // through its children.
    QTest::mouseClick(bill->findChild<QLabel *>("billQuantity"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
    EXPECT_EQ(nav.calls()[0].route, "/client_rpt_purchase_inbound_bill_detail_page");
    EXPECT_EQ(nav.calls()[0].args.dump(), R"({"id":"2"})");
    saveScreenshot(page.get(), "report_purchase_inbound_unfolded_1280");
}

// No page or server is involved: the card is made straight from a row that has neither a quantity
// nor an amount.
TEST_F(PurchaseViewTest, BillCardsShowDashesForMissingFigures)
{
    const Row row = Row::parse(R"({"id":"9","code":"CT9","supplier_name":"杭州"})");
    // With false the card takes the wording of a return, seen below as 退货数, where the receipts
    // above say 收货数.
    BillStripCardTexts texts = rpt_purchase_analyse::billCardTexts(false, row);
    std::unique_ptr<BillStripDataCard> card(BillStripDataCard::make(texts, Row::object(), Row::parse(R"({"display_mode":"unfold"})")));
    card->resize(400, 160);
    card->show();
    QTest::qWait(20);
    EXPECT_EQ(card->findChild<QLabel *>("billQuantity")->text(), "共  -  件");
    EXPECT_EQ(card->findChild<QLabel *>("billAmount")->text(), "¥  - ");
    // The same missing figures read differently once folded: the unfolded card shows a dash, the
    // folded one 0. Folding switches the existing card without new data.
    card->setFolded(true);
    EXPECT_EQ(card->findChild<QLabel *>("foldQuantity")->text(), "退货数: 0");
    EXPECT_EQ(card->findChild<QLabel *>("foldAmount")->text(), "结算额: 0");
}

TEST_F(PurchaseViewTest, SalesmanCardsAndTheirFooter)
{
    loadDemo("rpt_salesman_analyse");
    for (int width : {400, 800, 1280}) {
        auto page = open<RptSalesmanAnalysePage>(QStringLiteral("/client_rpt_salesman_analyse_page"), QSize(width, 800));
        ASSERT_EQ(page->shownBody(), ListPage::Body::Cards);
        // The column steps lie at 600 and 1200, so 400 gives one column, 800 gives two and 1280
        // gives three.
        EXPECT_EQ(page->cardColumns(), width < 600 ? 1 : width < 1200 ? 2 : 3);
        // The texts are checked at one width only; the wider rounds cover the column count and the
        // screenshot. The 400 screenshot is taken after the unfolding below.
        if (width == 400) {
            // By today's 销售额, most first: 吴佳 (LS0004, 758), 沈悦 (LS0003, 487), then 周一鸣 and
            // 韩冰, who sold nothing today.
            ReportFoldCard *card = page->reportCard(0);
            ASSERT_TRUE(card);
            EXPECT_EQ(card->titleText(), "吴佳(Y02)");
            EXPECT_TRUE(card->isFolded());
            EXPECT_EQ(card->shownLines().first(), "所属店铺: 湖滨银泰店");
            EXPECT_TRUE(card->shownLines().last().startsWith("客单价: "));
            EXPECT_EQ(page->footerTexts().size(), 4);
            EXPECT_TRUE(page->footerTexts()[1].startsWith("非赠送数:"));
            choose(page.get(), 3, 1);
            // Index 3 is the last of the four, one of the two without sales today, so the per-sale
            // figures have nothing to divide by and show a dash.
            card = page->reportCard(3);
            ASSERT_TRUE(card);
            EXPECT_FALSE(card->isFolded());
            const QStringList lines = card->shownLines();
            EXPECT_TRUE(lines.contains("客单价: - "));
            EXPECT_TRUE(lines.contains("连带率: - "));
            // Exactly one such line with bare digits after the colon: even without sales this
            // figure is a number, not a dash.
            EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^非赠送量:\\d+$"))).size(), 1);
        }
        saveScreenshot(page.get(), QStringLiteral("report_salesman_%1").arg(width));
    }
}

TEST_F(PurchaseViewTest, ShopPerformanceLoadsPaymentsWithTheFlatFilter)
{
    loadDemo("rpt_shop_sales_analyse");
    // The canned payments have to be in place before the tap below asks for them.
    sandbox().setConfig("rpt_shop_sales_analyse.pay_info",
                        Row::parse(R"({"sales":[{"label":"现金","value":1200.5}],"vip_store":[{"label":"储值卡","value":3000}]})"));
    auto page = open<RptShopSalesAnalysePage>(QStringLiteral("/client_rpt_shop_sales_analyse_page"), QSize(800, 1000),
                                              Row::parse(R"({"date_type":"custom","begin_date":"2026-12-15","end_date":"2026-12-17","shop_mode":2})"));
    // The franchised shop 湖滨银泰店 alone (LS0004, LS0005).
    EXPECT_EQ(page->footerTexts().value(0), "记录数: 1");
    choose(page.get(), 5, 1);
    auto *card = qobject_cast<ShopSalesDataCard *>(page->dataCard(0));
    ASSERT_TRUE(card);
    EXPECT_FALSE(card->isFolded());
    QToolButton *pay = card->findChild<QToolButton *>(QStringLiteral("支付信息"));
    ASSERT_TRUE(pay);
    sandbox().clearRequests();
    QTest::mouseClick(pay, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !sandbox().requests("rpt_shop_sales_analyse.pay_info").empty(); }));
    // The filter goes out flat, beside shop_id, and already carries the display mode just chosen.
    // The expected text names both dates twice, but an object keeps one entry per key, so the
    // parsed form has each once.
    EXPECT_EQ(sandbox().requests("rpt_shop_sales_analyse.pay_info")[0].jsonBody().dump(),
              Row::parse(R"({"begin_date":"2026-12-15","end_date":"2026-12-17","keywords":"","date_type":"custom","shop_mode":2,
                  "order_type":"sales_amount_desc","display_mode":"unfold","begin_date":"2026-12-15","end_date":"2026-12-17","shop_id":"8"})")
                  .dump());
    // The button goes away once the payments are in. The card is fetched anew on each poll because
    // the answer may replace it; a pointer kept from before could dangle.
    ASSERT_TRUE(waitFor([&] {
        auto *c = qobject_cast<ShopSalesDataCard *>(page->dataCard(0));
        return c && !c->findChild<QToolButton *>(QStringLiteral("支付信息"));
    }));
    saveScreenshot(page.get(), "report_shop_sales_payments_800");
}

TEST_F(PurchaseViewTest, MemberReportCountsItsRecords)
{
    loadDemo("rpt_shop_vip_sum");
    auto page = open<RptShopVipSumPage>(QStringLiteral("/client_rpt_shop_vip_sum_page"), QSize(1280, 700), Row::parse(R"({"date_type":"week"})"));
    EXPECT_EQ(page->footerTexts(), QStringList{"共2条记录"});
    // Holds for a page without a toggle as well as for one that keeps it hidden.
    EXPECT_FALSE(page->toggleButton() && page->toggleButton()->isVisible());
    auto *card = qobject_cast<VipTotalDataCard *>(page->dataCard(0));
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->isFolded());
    saveScreenshot(page.get(), "report_shop_vip_1280");
}

TEST_F(PurchaseViewTest, RetailBillShowsItsAmountAndPaymentCards)
{
    Row bill = Row::parse(R"({"id":"1","code":"LS1","bill_date":"2025-06-18","vip_code":"","shop_name":"解放路店","quantity":2,
        "amount":1193.3,"detail":[],"pay_info":{"detail":[{"pay_name":"现金","pay_money":993.3},{"pay_name":"微信","pay_money":0},
        {"pay_name":"支付宝","pay_money":0.05}]}})");
    sandbox().setRows("rpt_shop_bill_sales_detail", Row::array({bill}));
    std::unique_ptr<Page> page(createRptShopBillSalesDetailPage());
    // The route arguments must be set before onReady, since the id in them tells the page which
    // bill to read.
    page->setRoute(QStringLiteral("/client_rpt_shop_bill_sales_detail_page"), Row::parse(R"({"id":"1"})"));
    page->resize(420, 700);
    page->show();
    page->onReady();
    ASSERT_TRUE(waitFor([&] { return page->findChild<QWidget *>("billAmountCard") != nullptr; }));
    // An empty vip_code makes the buyer a walk-in. The blanks around the word are part of the
    // label's text, so they are compared too.
    EXPECT_EQ(page->findChild<QLabel *>("billVipKind")->text(), " 散客 ");
    QStringList amounts;
    for (QLabel *l : page->findChild<QWidget *>("billAmountCard")->findChildren<QLabel *>("billAmountValue"))
        amounts << l->text();
    // The received amount is the sum of the payments, 993.3 + 0 + 0.05 = 993.35, and not the
    // bill's 1193.3. Both are written with two decimals.
    EXPECT_EQ(amounts, (QStringList{"¥1193.30", "¥993.35"})); // 货品总额, 实收金额
    QStringList pays;
    for (QLabel *l : page->findChild<QWidget *>("billPayCard")->findChildren<QLabel *>("billPayValue"))
        pays << l->text();
    EXPECT_EQ(pays, (QStringList{"¥993.30", "¥0.05"})); // 0 left out
    saveScreenshot(page.get(), "report_shop_bill_detail_420");
}

// Each report of the area at the three widths: cards on a phone, the page's own body above.
TEST_F(PurchaseViewTest, ScreensAtThreeWidths)
{
    // The opener is stored as a std::function returning the common base, so pages of different
    // classes fit in one table.
    struct Case {
        const char *entity;
        QString route;
        std::function<std::unique_ptr<ReportListPage>(const QString &, QSize)> open;
        const char *name;
    };
    // The tag carries only a type: type_identity<P> names the page class without building one. The
    // returned lambda holds this, so it must not outlive the test.
    auto opener = [this](auto tag) {
        using P = typename decltype(tag)::type;
        return [this](const QString &route, QSize size) -> std::unique_ptr<ReportListPage> { return open<P>(route, size); };
    };
    const std::vector<Case> cases{
        {"rpt_purchase_analyse", QStringLiteral("/client_rpt_purchase_analyse_page"), opener(std::type_identity<RptPurchaseAnalysePage>()),
         "report_purchase_supplier"},
        {"rpt_purchase_inbound_bill", QStringLiteral("/client_rpt_purchase_inbound_bill_list_page"),
         opener(std::type_identity<RptPurchaseInboundBillListPage>()), "report_purchase_inbound"},
        {"rpt_shop_sales_analyse", QStringLiteral("/client_rpt_shop_sales_analyse_page"), opener(std::type_identity<RptShopSalesAnalysePage>()),
         "report_shop_sales"},
        {"rpt_shop_vip_sum", QStringLiteral("/client_rpt_shop_vip_sum_page"), opener(std::type_identity<RptShopVipSumPage>()), "report_shop_vip"},
    };
    for (const Case &c : cases) {
        loadDemo(c.entity);
        // Set anew in each round, before opening, because the demo rows of the routes need not
        // share a day.
        sandbox().setToday(testsupport::dayOfRows(c.route));
        for (int width : {420, 900, 1280}) {
            SCOPED_TRACE(QStringLiteral("%1 at %2").arg(QString::fromLatin1(c.name)).arg(width).toStdString());
            auto page = c.open(c.route, QSize(width, 800));
            // Guards the screenshots: without rows the page would still be drawn, and an empty
            // picture would pass unnoticed.
            ASSERT_GT(page->state()->rowCount(), 0);
            // Only 420 is below 720; at 900 and 1280 the body is left to the page and not checked.
            if (width < 720) {
                EXPECT_EQ(page->shownBody(), ListPage::Body::Cards);
            }
            saveScreenshot(page.get(), QStringLiteral("%1_%2").arg(QString::fromLatin1(c.name)).arg(width));
        }
    }
    // The retail bill page.
    sandbox().setRows("rpt_shop_bill_sales_detail", Row::array({Row::parse(R"({"id":"1","code":"LS1","bill_date":"2025-06-18",
        "shop_name":"解放路店","quantity":2,"amount":258,"detail":[],"pay_info":{"detail":[{"pay_name":"现金","pay_money":258}]}})")}));
    for (int width : {420, 900, 1280}) {
        std::unique_ptr<Page> page(createRptShopBillSalesDetailPage());
        page->setRoute(QStringLiteral("/client_rpt_shop_bill_sales_detail_page"), Row::parse(R"({"id":"1"})"));
        page->resize(width, 700);
        page->show();
        page->onReady();
        ASSERT_TRUE(waitFor([&] { return page->findChild<QWidget *>("billPayCard") != nullptr; })) << width;
        saveScreenshot(page.get(), QStringLiteral("report_shop_bill_detail_%1").arg(width));
    }
}

TEST_F(PurchaseViewTest, TheRetailBillOfAMemberDrawsEveryCharacterItShows)
{
    Row bill = Row::parse(R"({"id":"1","code":"LS2","bill_date":"2025-06-18","vip_code":"VIP001","shop_name":"解放路店","quantity":1,
        "amount":94,"detail":[],"pay_info":{"detail":[{"pay_name":"现金","pay_money":94}]}})");
    sandbox().setRows("rpt_shop_bill_sales_detail", Row::array({bill}));
    std::unique_ptr<Page> page(createRptShopBillSalesDetailPage());
    page->setRoute(QStringLiteral("/client_rpt_shop_bill_sales_detail_page"), Row::parse(R"({"id":"1"})"));
    page->resize(420, 700);
    page->show();
    page->onReady();
    ASSERT_TRUE(waitFor([&] { return page->findChild<QLabel *>("billVipCode") != nullptr; }));
    // Trimmed because the label may pad its word with blanks, as the walk-in's does.
    EXPECT_EQ(page->findChild<QLabel *>("billVipKind")->text().trimmed(), "会员");
    EXPECT_EQ(page->findChild<QLabel *>("billVipCode")->text(), "VIP001");
    // No text of the page falls back to the missing-glyph box (glyph 0) in the fonts it is drawn in.
    const auto drawsMissingGlyph = [](const QString &text, const QFont &font) {
        // Glyphs are known only after layout, so the text is shaped into a line first. Qt may
        // split it into several runs when fallback fonts supply some characters, and each run is
        // searched.
        QTextLayout layout(text, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        for (const QGlyphRun &run : layout.glyphRuns())
            for (quint32 glyph : run.glyphIndexes())
                if (glyph == 0)
                    return true;
        return false;
    };
    QStringList missing;
    // Hidden and empty labels draw nothing. Rich text is skipped because its markup would be
    // shaped as if it were shown.
    for (QLabel *l : page->findChildren<QLabel *>())
        if (l->isVisibleTo(page.get()) && !l->text().isEmpty() && l->textFormat() != Qt::RichText && drawsMissingGlyph(l->text(), l->font()))
            missing << l->text();
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('|')).toStdString();
    // The person before the member is drawn as a picture.
    ASSERT_NE(page->findChild<QLabel *>("billVipIcon"), nullptr);
    // A label can exist without a picture, so finding it is not enough: a null pixmap would leave
    // a gap before the member.
    EXPECT_FALSE(page->findChild<QLabel *>("billVipIcon")->pixmap().isNull());
    saveScreenshot(page.get(), "report_shop_bill_detail_member_420");
}
