// The report pages on screen, driven as a person would: cards and their fold, footers, the
// title drop-down, drills, paging of the cards on a wide window, and screenshots.
#include "report_fixture.h"

#include "common/test_support.h"
#include "pages/client/report/report_pages.h"
#include "widgets/filter/choice_menu.h"
#include "widgets/filter/dropdown_header_widget.h"
#include "widgets/controls/pick_sheet.h"
#include "widgets/list/card_columns.h"
#include "widgets/list/list_grid.h"
#include "widgets/views/small_views.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

using namespace reporttest;
using ReportViewTest = ReportPageViewTest;
using testsupport::saveScreenshot;

TEST_F(ReportViewTest, SalesCardsFoldAsTheHeaderSaysAndAHandFoldLastsUntilTheNextChoice)
{
    // The amounts are 1,234.5 times the row number: 3,703.5, 2,469 and 1,234.5. That is why the
    // third brand leads the list.
    load(QStringLiteral("rpt_pf_sales_analyse_by_brand"), 3);
    auto page = open<RptPfSalesAnalyseByBrandPage>(QStringLiteral("/client_rpt_pf_sales_analyse_by_brand_page"), QSize(500, 800));
    ASSERT_EQ(page->shownBody(), ListPage::Body::Cards);
    // By 销售额, most first: 品牌003, 品牌002, 品牌001.
    ReportFoldCard *card = page->reportCard(0);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->titleText(), "品牌003");
    EXPECT_EQ(card->rankText(), "1");
    EXPECT_TRUE(card->isFolded());
    EXPECT_EQ(card->shownLines(), (QStringList{"销售数: 3,000", "销售额: 3,703.5"}));
    // The unfolded form may already be built while the page idles; its drill must not show.
    for (QPushButton *drill : card->findChildren<QPushButton *>(QStringLiteral("reportDrill")))
        EXPECT_FALSE(drill->isVisibleTo(card));

    // 展开显示: no request, every card unfolded with its cost lines and drill button.
    sandbox().clearRequests();
    // Item 3 is the display mode and option 1 is 展开显示. The cards are fetched from the page again
    // after each choice, because a pointer from before may belong to a card that has been
    // replaced.
    choose(page.get(), 3, 1);
    EXPECT_TRUE(bodies(QStringLiteral("rpt_pf_sales_analyse_by_brand")).empty());
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(page->reportCard(i));
        EXPECT_FALSE(page->reportCard(i)->isFolded()) << i;
    }
    card = page->reportCard(1);
    // Left column first, then the right one. The figures hang together: 2,000 - 2 = 1,998 and
    // 2,469 - 20 = 2,449; less the cost of 1,200 that leaves 1,249, and 1,249 / 2,449 is 51.0%.
    // The rate is thus taken on the amount after returns, not on 2,469, which would give 50.6%.
    EXPECT_EQ(card->shownLines(), (QStringList{"销售数: 2,000", "退货数: 2", "实销数: 1,998", "成本额: 1,200", "毛利率: 51.0%",
                                               "销售额: 2,469", "退货额: 20", "实销额: 2,449", "毛利: 1,249"}));
    QPushButton *drill = card->findChild<QPushButton *>(QStringLiteral("reportDrill"));
    ASSERT_TRUE(drill);
    EXPECT_EQ(drill->text(), "品牌销售明细");

    // The drill opens the brand's detail with the period; nothing reloads.
    nav.clear();
    QTest::mouseClick(drill, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
    EXPECT_EQ(nav.calls()[0].route, "/client_rpt_pf_sales_detail_by_brand_page");
    // The drill passes the period as the header has it, with null dates because the period is not
    // a custom one, and the brand_id of the row that was tapped.
    EXPECT_EQ(nav.calls()[0].args.dump(), R"({"date_type":"today","begin_date":null,"end_date":null,"brand_id":"品牌002"})");

    // A hand fold of one card holds while the others stay; the next header choice undoes it.
    QTest::mouseClick(page->reportCard(0)->foldArrow(), Qt::LeftButton);
    QTest::qWait(20);
    // Fetched again after the fold and checked before use.
    ASSERT_TRUE(page->reportCard(0));
    EXPECT_TRUE(page->reportCard(0)->isFolded());
    EXPECT_FALSE(page->reportCard(1)->isFolded());
    // The folded card was measured again: the card under it moved up.
    EXPECT_LT(page->reportCard(1)->geometry().top(), page->reportCard(2)->geometry().top());
    // The option is the one already in force. Choosing it again must still put all cards back to
    // the header's mode, so the hand fold may not depend on the mode having changed.
    choose(page.get(), 3, 1);
    EXPECT_FALSE(page->reportCard(0)->isFolded());
    // A tap on the title row folds too; a reload brings the header's mode back.
    QWidget *titleRow = page->reportCard(2)->findChild<QWidget *>(QStringLiteral("cardTitleRow"));
    // The click goes to the card itself, at the middle of the title row. The row's geometry is
    // relative to its parent, so this hits the row as long as it is a direct child of the card.
    QTest::mouseClick(page->reportCard(2), Qt::LeftButton, {}, titleRow->geometry().center());
    QTest::qWait(20);
    EXPECT_TRUE(page->reportCard(2)->isFolded());
    // Qt runs a window's shortcuts while that window is active, so the page is activated before F5
    // is sent.
    page->activateWindow();
    QTest::qWait(20);
    sandbox().clearRequests();
    QTest::keyClick(page.get(), Qt::Key_F5);
    settleView(page.get());
    ASSERT_EQ(bodies(QStringLiteral("rpt_pf_sales_analyse_by_brand")).size(), 1u);
    // The reload sends the header's mode, which the hand fold did not touch; that is why the card
    // folded by hand comes back unfolded.
    EXPECT_EQ(bodies(QStringLiteral("rpt_pf_sales_analyse_by_brand")).back()["filter"]["display_mode"], "unfold");
    EXPECT_FALSE(page->reportCard(2)->isFolded());
}

TEST_F(ReportViewTest, FootersShowTheirNumberForms)
{
    load(QStringLiteral("rpt_pf_sales_analyse_by_salesman"), 3);
    auto sales = open<RptPfSalesAnalyseBySalesmanPage>(QStringLiteral("/client_rpt_pf_sales_analyse_by_salesman_page"), QSize(900, 700));
    // The sums over three rows: quantities 1,000 + 2,000 + 3,000 = 6,000 less 6 returned is 5,994,
    // and amounts 7,407 less 60 is 7,347. The texts are compared exactly: here a space follows the
    // colon for the record count and not for the others.
    EXPECT_EQ(sales->footerTexts(), (QStringList{"记录数: 3", "实销数:5,994", "实销额:7,347", "销售数:6,000", "销售额:7,407", "退货数:6",
                                                 "退货额:60"}));
    load(QStringLiteral("rpt_pf_profit_by_customer"), 3);
    auto profit = open<RptPfProfitByCustomerPage>(QStringLiteral("/client_rpt_pf_profit_by_customer_page"), QSize(900, 700));
    // The profit footer does put a space after the colon in all its parts. 1,800 is 300 + 600 +
    // 900.
    EXPECT_EQ(profit->footerTexts(), (QStringList{"记录数: 3", "利润: 1,800", "实销额: 7,347"}));
    load(QStringLiteral("rpt_pf_receipt_sum"), 3);
    auto receipt = open<RptPfReceiptSumPage>(QStringLiteral("/client_rpt_pf_receipt_sum_page"), QSize(900, 700));
    // The pay ways are written with no colon at all, straight after their names, and follow the
    // total.
    EXPECT_EQ(receipt->footerTexts(), (QStringList{"记录数: 3", "合计:900", "现金600", "微信100", "支付宝300"}));

    // No rows: "暂无数据" and no footer.
    load(QStringLiteral("rpt_pf_receipt_detail"), 0);
    auto empty = open<RptPfReceiptDetailPage>(QStringLiteral("/client_rpt_pf_receipt_detail_page"), QSize(900, 700));
    EXPECT_EQ(empty->shownBody(), ListPage::Body::Empty);
    EXPECT_FALSE(empty->footer());
    // footerTexts is called with no footer present and must answer with an empty list.
    EXPECT_TRUE(empty->footerTexts().isEmpty());
}

TEST_F(ReportViewTest, ProfitAndReceiptCardsAndAReplyWithoutPayWays)
{
    load(QStringLiteral("rpt_pf_profit_by_goods"), 2);
    auto profit = open<RptPfProfitByGoodsPage>(QStringLiteral("/client_rpt_pf_profit_by_goods_page"), QSize(500, 800));
    // By 利润, most first: 货品002 (600), 货品001 (300).
    ReportFoldCard *card = profit->reportCard(0);
    ASSERT_TRUE(card);
    // The profit card's title has the code before the name, unlike the goods sales detail, whose
    // title is the name alone.
    EXPECT_EQ(card->titleText(), "A002 货品002");
    EXPECT_TRUE(card->isFolded());
    EXPECT_EQ(card->shownLines(), (QStringList{"利润:600", "成本利润率:12.5%", "销售利润率:8%"}));
    QTest::mouseClick(card->foldArrow(), Qt::LeftButton);
    QTest::qWait(20);
    // The three folded lines grow to nine. Only the number is checked here; the test of the rates
    // at the end spells the nine lines out.
    EXPECT_EQ(profit->reportCard(0)->shownLines().size(), 9);

    // Receipts unfolded: pay ways split in two columns, zeros skipped, the drill to the detail.
    load(QStringLiteral("rpt_pf_receipt_sum"), 2);
    auto receipt = open<RptPfReceiptSumPage>(QStringLiteral("/client_rpt_pf_receipt_sum_page"), QSize(500, 800),
                                             Row::parse(R"({"date_type":"month"})"));
    choose(receipt.get(), 3, 1);
    card = receipt->reportCard(1); // by 总金额, most first: 客户002 (300), 客户001 (150)
    ASSERT_TRUE(card);
    EXPECT_EQ(card->titleText(), "K001 客户001");
    // 100 + 50 makes up the 150. 微信 appears in this report's footer but not on this card, since a
    // pay way with nothing in it gets no line.
    EXPECT_EQ(card->shownLines(), (QStringList{"总金额: 150", "现金: 100", "支付宝: 50"}));
    nav.clear();
    QTest::mouseClick(card->findChild<QPushButton *>(QStringLiteral("reportDrill")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
    EXPECT_EQ(nav.calls()[0].route, "/client_rpt_pf_receipt_detail_page");
    // The period given when the page was opened travels on into the drill. The region is null
    // because no region is chosen in the header.
    EXPECT_EQ(nav.calls()[0].args.dump(), R"({"date_type":"month","begin_date":null,"end_date":null,"customer_id":"C001","region_id":null})");

    // The detail opened with those arguments asks for that customer in that month.
    load(QStringLiteral("rpt_pf_receipt_detail"), 3, true, false); // a reply without paywaylist
    // The recorded arguments are handed on unchanged, so the two pages are tested against each
    // other and not against a copy of the arguments. nav must not be cleared before this point.
    auto detail = open<RptPfReceiptDetailPage>(QStringLiteral("/client_rpt_pf_receipt_detail_page"), QSize(500, 800), nav.calls()[0].args);
    const Row f = bodies(QStringLiteral("rpt_pf_receipt_detail")).at(0)["filter"];
    EXPECT_EQ(f["date_type"], "month");
    EXPECT_EQ(f["customer_id"], "C001");
    // The null from the drill means no region: it is left out of the filter, and the button below
    // shows 全部区域.
    EXPECT_FALSE(f.contains("region_id"));
    EXPECT_EQ(detail->headerItemButtons()[0]->text(), "本月");
    EXPECT_EQ(detail->headerItemButtons()[1]->text(), "全部区域");
    // The drill brings an id and no name, so the button shows the id itself.
    EXPECT_EQ(detail->headerItemButtons()[2]->text(), "C001");
    // The display mode is item 4 here, not 3, because this page has both a region and a customer
    // item before the sort.
    choose(detail.get(), 4, 1);
    card = detail->reportCard(0);
    ASSERT_TRUE(card);
    // Without the list of pay ways the card falls back to the date and the total, and nothing is
    // shown in their place.
    EXPECT_EQ(card->shownLines(), (QStringList{"日期: 2026-12-17", "总金额: 150"}));
}

TEST_F(ReportViewTest, TitleDropDownReplacesThePageWithASibling)
{
    load(QStringLiteral("rpt_pf_profit_by_salesman"), 2);
    auto page = open<RptPfProfitBySalesmanPage>(QStringLiteral("/client_rpt_pf_profit_by_salesman_page"), QSize(900, 700));
    DropdownHeaderWidget *title = page->titleDropdown();
    ASSERT_TRUE(title);
    EXPECT_TRUE(title->isVisible());
    EXPECT_EQ(title->titleText(), "店员批发利润分析");
    nav.clear();
    QTest::mouseClick(title, Qt::LeftButton);
    ChoiceMenu *menu = ChoiceMenu::current();
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->rows().size(), 5);
    // Row 3 is the salesman report, the page already open. Choosing it must not replace the page
    // with itself.
    QTest::mouseClick(menu->rows()[3], Qt::LeftButton); // itself: nothing
    EXPECT_TRUE(nav.calls().empty());
    QTest::mouseClick(title, Qt::LeftButton);
    // The menu is asked for anew after the second click on the title; the earlier pointer belongs
    // to the first menu.
    QTest::mouseClick(ChoiceMenu::current()->rows()[0], Qt::LeftButton);
    ASSERT_EQ(nav.calls().size(), 1u);
    // Replaced, not pushed, so going back does not lead through the siblings visited before.
    EXPECT_EQ(nav.calls()[0].kind, "pushReplacement");
    EXPECT_EQ(nav.calls()[0].route, "/client_rpt_pf_profit_by_goods_page");
    // The sibling starts with no arguments: the filters chosen on this page are not taken along.
    EXPECT_EQ(nav.calls()[0].args.dump(), "{}");

    // The details have a plain title (or the route's appTitle).
    load(QStringLiteral("rpt_pf_sales_detail_by_goods"), 1);
    auto detail = open<RptPfSalesDetailByGoodsPage>(QStringLiteral("/client_rpt_pf_sales_detail_by_goods_page"), QSize(900, 700),
                                                    Row::parse(R"({"appTitle":"衬衫明细"})"));
    EXPECT_FALSE(detail->titleDropdown());
    EXPECT_EQ(detail->title(), "衬衫明细");
}

TEST_F(ReportViewTest, OnAWideWindowWithoutColumnsScrollingTheCardsLoadsFurtherPages)
{
    load(QStringLiteral("rpt_pf_sales_detail_by_brand"), 95);
    auto page = open<RptPfSalesDetailByBrandPage>(QStringLiteral("/client_rpt_pf_sales_detail_by_brand_page"), QSize(1300, 700));
    // The width alone decides this mode. What is drawn also depends on the reply: without columns
    // the page keeps to the cards, and paging must then follow the cards' scroll bar.
    EXPECT_EQ(page->state()->displayMode(), 1); // the table display, but there are no columns
    EXPECT_EQ(page->shownBody(), ListPage::Body::Cards);
    EXPECT_EQ(page->cardColumns(), 3);
    const int first = page->state()->rowCount();
    EXPECT_LT(first, 95);
    // The end of the bar is read again each round, because every page that arrives makes the area
    // longer. At 20 rows a request, the limit the state tests expect, 95 rows take five requests,
    // so 40 rounds are ample; the bound makes paging that has stopped fail the check below and not
    // run forever.
    for (int step = 0; step < 40 && page->state()->rowCount() < 95; ++step) {
        QScrollBar *bar = page->cardsArea()->verticalScrollBar();
        bar->setValue(bar->maximum());
        settleView(page.get());
    }
    EXPECT_EQ(page->state()->rowCount(), 95);
    // Only the cards near the view exist.
    EXPECT_LT(page->builtCardCount(), 60);
}

TEST_F(ReportViewTest, ScreenshotsAtThreeWidthsFoldedAndUnfolded)
{
    // A report to be pictured. make is a function and not a page because a new page is built for
    // each width.
    struct Shot {
        const char *key;
        std::function<ReportListPage *()> make;
        int displayItem;
    };
    const QList<Shot> shots = {
        {"rpt_pf_sales_analyse_by_goods", [] { return static_cast<ReportListPage *>(new RptPfSalesAnalyseByGoodsPage()); }, 3},
        {"rpt_pf_profit_by_customer", [] { return static_cast<ReportListPage *>(new RptPfProfitByCustomerPage()); }, 3},
        {"rpt_pf_receipt_sum", [] { return static_cast<ReportListPage *>(new RptPfReceiptSumPage()); }, 3},
    };
    for (const Shot &s : shots) {
        load(QString::fromLatin1(s.key), 8);
        for (int width : {480, 900, 1300}) {
            std::unique_ptr<ReportListPage> page(s.make());
            // The steps are done by hand because the page is known here by its base class alone.
            // The route, its arguments and the size are set before onReady, so that they are in
            // place when the page gets going.
            page->setRoute(QStringLiteral("/client_%1_page").arg(QLatin1String(s.key)), Row::object());
            page->resize(width, 760);
            page->show();
            page->onReady();
            settleView(page.get());
            // The card column builds its cards after the rows arrive; on a busy machine that is later.
            ASSERT_TRUE(waitFor([&] { return page->reportCard(0) != nullptr; }));
            EXPECT_TRUE(page->reportCard(0)->isFolded());
            // saveScreenshot gives back an empty text when it fails. Key, width and fold state are
            // all part of the name, so the eighteen pictures do not overwrite one another.
            EXPECT_FALSE(saveScreenshot(page.get(), QStringLiteral("report_%1_%2_folded").arg(QLatin1String(s.key)).arg(width)).isEmpty());
            choose(page.get(), s.displayItem, 1);
            QTest::qWait(60); // the header row built anew is laid out and painted
            EXPECT_FALSE(page->reportCard(0)->isFolded());
            EXPECT_FALSE(saveScreenshot(page.get(), QStringLiteral("report_%1_%2_unfolded").arg(QLatin1String(s.key)).arg(width)).isEmpty());
        }
    }
}

TEST_F(ReportViewTest, AReplyWithColumnsShowsTheGridWhoseRowsOpenNothingAndWhoseCellsCopy)
{
    // The server may still send a column layout: then the grid, its summary row and the toggle.
    Row reply = Row::object();
    // An errcode of 0 makes this a successful reply, although it is delivered through the
    // sandbox's fault mechanism.
    reply["errcode"] = 0;
    reply["errmsg"] = "";
    Row rows = reportRows(3);
    reply["data"] = rows;
    // The columns are what brings up the grid, rptcount gives the record count in the footer, and
    // total holds the sums for the summary.
    reply["extra"] = Row::parse(R"({"rpttag":"t1","rptcount":3,"total":{"sales_quantity":6000,"fact_quantity":5994},)"
                                R"("columns":[{"field":"brand","title":"品牌"},{"field":"sales_quantity","title":"销售数","numeric":true}]})");
    sandbox::Fault whole;
    // The reply is served whole in place of the sandbox's own answer, which is why this test loads
    // no data for the report.
    whole.wholeReply = reply;
    sandbox().setFault(sandbox::Server::Client, "rpt_pf_sales_analyse_by_brand.list", whole);
    auto page = open<RptPfSalesAnalyseByBrandPage>(QStringLiteral("/client_rpt_pf_sales_analyse_by_brand_page"), QSize(1000, 700));
    ASSERT_EQ(page->shownBody(), ListPage::Body::Grid);
    ASSERT_TRUE(page->toggleButton());
    EXPECT_TRUE(page->toggleButton()->isVisible());
    EXPECT_EQ(page->footerTexts().first(), "记录数: 3");

    ListGrid *grid = page->grid();
    // Second row, first column, in the grid's own coordinates. The events below go to the viewport
    // that draws the column, so the point is mapped into it first.
    const QRect cell = grid->cellRect(1, 0);
    ASSERT_FALSE(cell.isEmpty());
    QWidget *viewport = grid->cellViewport(0);
    ASSERT_TRUE(viewport);
    const QPoint at = viewport->mapFrom(grid, cell.center());
    // A tap on a row opens nothing: no page answers "client_<key>_detail".
    nav.clear();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    // Both a single and a double click are tried, since either could be taken as opening the row.
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
    QTest::qWait(50);
    EXPECT_TRUE(nav.calls().empty());
    // A right click opens the copy sheet.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &menu);
    ASSERT_TRUE(waitFor([] { return PickSheetDialog::current() != nullptr; }));
    ASSERT_EQ(PickSheetDialog::current()->rows().size(), 2);
    EXPECT_EQ(PickSheetDialog::current()->rows()[1]->titleText(), "复制单元格");
    QTest::mouseClick(PickSheetDialog::current()->rows()[1], Qt::LeftButton);
    ASSERT_TRUE(waitFor([] { return PickSheetDialog::current() == nullptr; }));
    // The sheet is gone by now; a short run of the event loop lets the work that follows the pick
    // finish before the clipboard is read.
    testsupport::spin(20);
    // The cell under the pointer decides what is copied: the brand of the second row, not the
    // whole row and not the first one.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "品牌002");

    // The toggle shows the cards, folded, whatever the hand did before.
    QTest::mouseClick(page->toggleButton(), Qt::LeftButton);
    QTest::qWait(30);
    ASSERT_EQ(page->shownBody(), ListPage::Body::Cards);
    ASSERT_TRUE(page->reportCard(0));
    EXPECT_TRUE(page->reportCard(0)->isFolded());
}

TEST_F(ReportViewTest, DetailPagesShowTheirPresetsCustomRangeAndDetailCards)
{
    load(QStringLiteral("rpt_pf_sales_detail_by_brand"), 3);
    auto brand = open<RptPfSalesDetailByBrandPage>(
        QStringLiteral("/client_rpt_pf_sales_detail_by_brand_page"), QSize(500, 800),
        Row::parse(R"({"date_type":"custom","begin_date":"2026-12-01","end_date":"2026-12-31","brand_id":"品牌002"})"));
    EXPECT_EQ(brand->headerItemButtons()[0]->text(), "自定义");
    EXPECT_EQ(brand->headerItemButtons()[1]->text(), "品牌002");
    ASSERT_TRUE(brand->dateBarLabel());
    EXPECT_TRUE(brand->dateBarLabel()->isVisible());
    EXPECT_EQ(brand->dateBarLabel()->text(), "2026.12.01 - 2026.12.31");
    EXPECT_EQ(brand->title(), "品牌销售明细");
    ReportFoldCard *card = brand->reportCard(0);
    ASSERT_TRUE(card);
    // The brand the page was opened for, alone.
    EXPECT_EQ(brand->state()->rowCount(), 1);
    EXPECT_EQ(card->titleText(), "品牌002");
    EXPECT_EQ(card->shownLines(), (QStringList{"日期: 2026-12-17", "销售数: 2,000", "品牌: 品牌002", "销售额: 2,469"}));

    // The third argument leaves show_cost out of the reply, which takes the cost, margin and gross
    // profit lines off the unfolded card below.
    load(QStringLiteral("rpt_pf_sales_detail_by_goods"), 3, false);
    auto goods = open<RptPfSalesDetailByGoodsPage>(QStringLiteral("/client_rpt_pf_sales_detail_by_goods_page"), QSize(500, 800),
                                                   Row::parse(R"({"goods_id":"G002"})"));
    EXPECT_EQ(goods->headerItemButtons()[1]->text(), "G002");
    // Today is the default period, so no range is shown. The bar may be missing altogether or be
    // there and hidden; both will do.
    EXPECT_FALSE(goods->dateBarLabel() && goods->dateBarLabel()->isVisible());
    card = goods->reportCard(0);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->titleText(), "货品002"); // the name alone; the code after 货号
    choose(goods.get(), 3, 1);
    card = goods->reportCard(0);
    ASSERT_TRUE(card);
    // Without show_cost: four lines a column.
    EXPECT_EQ(card->shownLines(), (QStringList{"日期: 2026-12-17", "销售数: 2,000", "退货数: 2", "实销数: 1,998", "货号: A002", "销售额: 2,469",
                                               "退货额: 20", "实销额: 2,449"}));
}

TEST_F(ReportViewTest, AnAppendedPageEndsAHandFold)
{
    load(QStringLiteral("rpt_pf_profit_by_salesman"), 45);
    auto page = open<RptPfProfitBySalesmanPage>(QStringLiteral("/client_rpt_pf_profit_by_salesman_page"), QSize(500, 800));
    const int held = page->state()->rowCount();
    // The first load must leave some of the 45 rows out, or there would be no further page to
    // append.
    ASSERT_LT(held, 45);
    ASSERT_TRUE(page->reportCard(0));
    QTest::mouseClick(page->reportCard(0)->foldArrow(), Qt::LeftButton);
    QTest::qWait(20);
    ASSERT_FALSE(page->reportCard(0)->isFolded());
    // A further page arrives (the load-more line): the hand fold is over.
    testsupport::runTask(page->state()->loadMore());
    settleView(page.get());
    // Makes sure that rows really were appended; otherwise the fold check below would say nothing
    // about paging.
    ASSERT_GT(page->state()->rowCount(), held);
    ASSERT_TRUE(page->reportCard(0));
    // The header still says folded, and the new rows bring all cards back to that, the one opened
    // by hand included.
    EXPECT_TRUE(page->reportCard(0)->isFolded());
}

// A rate reads with one "%" after its figure, whether the server sends the figure (45.5) or a text
// that already carries the sign ("82.8%", as the profit reports' rows hold it). The amounts read as
// received.
TEST_F(ReportViewTest, TheProfitCardShowsEachRateWithOneSign)
{
    // The entity is taken from the fixture with no rows and given its own, so everything but the
    // rows stays as the other tests have it.
    Row entity = reportEntity(QStringLiteral("rpt_pf_profit_by_goods"), 0);
    // Both rate fields meet both forms: in the first row the cost rate is a text with its sign and
    // the sales rate a number, in the second it is the other way round, with a negative value as
    // well. The second row has no amounts, because it is looked at in its folded form alone.
    entity["rows"] = Row::parse(R"([
        {"id": "1", "ordidx": 1, "bill_date": "2026-12-17", "goods_id": "1", "goods_code": "A001", "goods_name": "货品001", "profit": 118,
         "cost_profit_rate": "82.8%", "sales_profit_rate": 45.5, "purch_received_amount": 1200, "outbound_amount": 1116.5,
         "purch_return_amount": 0, "return_amount": 0, "purch_fact_amount": 1200, "fact_sales_amount": 1116.5},
        {"id": "2", "ordidx": 2, "bill_date": "2026-12-17", "goods_id": "2", "goods_code": "A002", "goods_name": "货品002", "profit": 0,
         "cost_profit_rate": 30, "sales_profit_rate": "-12.5%"}])");
    // A failed load would leave the page without these rows, so the test stops here if that
    // happens.
    ASSERT_TRUE(sandbox().loadEntity("rpt_pf_profit_by_goods", entity));
    auto profit = open<RptPfProfitByGoodsPage>(QStringLiteral("/client_rpt_pf_profit_by_goods_page"), QSize(500, 800));
    ASSERT_TRUE(waitFor([&] { return profit->reportCard(1) != nullptr; }));
    ReportFoldCard *card = profit->reportCard(0);
    ASSERT_TRUE(card);
    // 82.8% comes from a text and 45.5% from a number, and they read alike. Adding the sign
    // without looking would give "82.8%%".
    EXPECT_EQ(card->shownLines(), (QStringList{"利润:118", "成本利润率:82.8%", "销售利润率:45.5%"}));
    EXPECT_EQ(profit->reportCard(1)->shownLines(), (QStringList{"利润:0", "成本利润率:30%", "销售利润率:-12.5%"}));
    QTest::mouseClick(card->foldArrow(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !profit->reportCard(0)->isFolded(); }));
    // The amounts are written as they came, 1200 and not 1,200 as on the sales cards. A zero
    // amount keeps its line here, unlike an empty pay way on a receipt card.
    EXPECT_EQ(profit->reportCard(0)->shownLines(),
              (QStringList{"利润:118", "成本利润率:82.8%", "销售利润率:45.5%", "采购收货:1200", "仓库出货:1116.5", "采购退货:0", "收退货额:0",
                           "实际进货:1200", "实际销售:1116.5"}));
    testsupport::saveScreenshot(profit.get(), QStringLiteral("report_profit_card_rates"));
}
