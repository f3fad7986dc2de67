// The goods report pages on screen, driven as a person would: cards and their taps, footers, the
// list's search row, the stock drill and unfolding, the structure chips, the detail page's tabs,
// the one-goods pages and the retail overview; screenshots at the three widths.
#include "goods_report_fixture.h"

#include "pages/client/common/one_goods_views.h"
#include "pages/home/report_pages.h"
#include "pages/main/main_page.h"
#include "widgets/bill/goods_size_tables.h"
#include "utils/tasks.h"
#include "widgets/controls/buttons.h"
#include "widgets/list/list_card.h"
#include "widgets/list/list_grid.h"

#include "widgets/views/small_views.h"

#include <QLayout>
#include <QLoggingCategory>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>

using namespace goodsreporttest;
using testsupport::saveScreenshot;

namespace {

// Screenshot names are built from the width alone, so the three widths must stay distinct or one
// picture would overwrite another.
const QList<QSize> kSizes{QSize(420, 800), QSize(900, 800), QSize(1280, 860)};

// Collects the texts of the labels below w that carry the given object name, so a whole card can
// be compared with one list, order included. A null w gives an empty list, which makes the
// comparison fail instead of crashing. Passing a null QString as the name drops the name filter
// and takes labels of any name.
QStringList labelTexts(QWidget *w, const QString &name = QStringLiteral("goodsReportLine"))
{
    QStringList out;
    if (w)
        for (QLabel *l : w->findChildren<QLabel *>(name))
            out << l->text();
    return out;
}

// Sends a real left click to the middle of the widget, so it goes through the widget's own mouse
// handling. The widget is dereferenced here and must not be null.
void clickCenter(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

} // namespace

// Adds to the shared fixture a wait that suits pages with widgets. The tests use the fixture's nav
// to see which routes were opened and its sandbox to see which requests were sent. Both keep a
// running record, which is why the tests clear them just before the step they want to measure.
class GoodsReportViewTest : public GoodsReportTest
{
protected:
    // Waits for the page's state first, then gives the widgets turns of the event loop. The state
    // can be finished while cards, footers or chips still have queued work, so reading widgets
    // straight after settle could show the old picture.
    void settleView(ListPage *page)
    {
        settle(*page->state());
        QCoreApplication::processEvents();
        QTest::qWait(30);
    }
};

TEST_F(GoodsReportViewTest, GoodsListCardsFooterAndButtons)
{
    // A new page is opened for each width, so no layout is carried over from the previous size.
    for (const QSize size : kSizes) {
        RptGoodsListPage page(false);
        openPage(page, QStringLiteral("/client_rpt_goods_list_page"), size);
        settleView(&page);
        ASSERT_EQ(page.shownBody(), ListPage::Body::Cards) << size.width();
        ListCard *card = page.card(0);
        ASSERT_TRUE(card);
        EXPECT_EQ(card->findChild<QLabel *>(QStringLiteral("goodsReportTitle"))->text(), QStringLiteral("圆领纯棉T恤"));
        // 484 is the goods' stock over its four stock items, 314 + 27 + 110 + 33, the same total
        // the detail page test expects.
        EXPECT_EQ(card->findChild<QLabel *>(QStringLiteral("rptGoodsStock"))->text(), QStringLiteral("库存:484"));
        EXPECT_EQ(labelTexts(card), (QStringList{"编号: LY25001", "吊牌价: 129.00", "品牌: 岚曜", "分类: T恤"}));
        EXPECT_EQ(page.footerCountLabel()->text(), QStringLiteral("共8条记录"));
        EXPECT_EQ(labelTexts(page.footer(), QStringLiteral("rptGoodsTotal")).size(), 2);
        // Opened by route: both buttons after the search field.
        auto *row = page.searchBar()->layout();
        // The edit sits inside a wrapper widget, and it is the wrapper that the row's layout
        // holds. Asking the layout for the edit itself would give -1, hence parentWidget().
        EXPECT_GT(row->indexOf(page.scanButton()), row->indexOf(page.searchEdit()->parentWidget()));
        saveScreenshot(&page, QStringLiteral("goods_report_list_%1").arg(size.width()));
    }
    // As the main page's tab the scan button leads.
    RptGoodsListPage tab(true);
    openPage(tab, QStringLiteral("/client_rpt_goods_list_page"), QSize(420, 800));
    settleView(&tab);
    EXPECT_EQ(tab.searchBar()->layout()->indexOf(tab.scanButton()), 0);

    // The disabled goods carries its tag; a tap opens the report detail with the id as text.
    RptGoodsListPage page(false);
    openPage(page, QStringLiteral("/client_rpt_goods_list_page"), QSize(420, 800));
    settleView(&page);
    // Starts at -1 so that a data set without a disabled goods stops at the assertion below and is
    // not used as an index. A row that has no state counts as enabled through the default of 1.
    int disabled = -1;
    for (int i = 0; i < page.state()->rowCount(); ++i)
        if (rowInt(page.state()->datas()[size_t(i)], "state", 1) == 0)
            disabled = i;
    ASSERT_GE(disabled, 0);
    // The row is scrolled into view and given time before its card is asked for, so the test does
    // not rely on a card existing for a row that is off screen.
    page.cardsArea()->ensureWidgetVisible(page.cardRow(disabled));
    QTest::qWait(30);
    ASSERT_TRUE(page.card(disabled));
    EXPECT_TRUE(page.card(disabled)->findChild<TagWidget *>());
    EXPECT_FALSE(page.card(0)->findChild<TagWidget *>());
    // Clearing here makes calls()[0] the navigation caused by this tap and nothing earlier.
    nav.clear();
    page.state()->tapItem(0);
    QTest::qWait(20);
    ASSERT_FALSE(nav.calls().empty());
    EXPECT_EQ(nav.calls()[0].route, QStringLiteral("/client_rpt_goods_detail_page"));
    EXPECT_EQ(nav.calls()[0].args["id"], "1");

    // 扫一扫 before any search: the scanned text goes under "keywords".
    sandbox().clearRequests();
    // The scanner is a page that returns a value, so its answer is scripted before the click that
    // opens it. The answer is a bare JSON string, not an object with fields.
    nav.scriptResult(Row("LY25003"));
    clickCenter(page.scanButton());
    settleView(&page);
    ASSERT_FALSE(sent("rpt_goods.list").empty());
    // back() takes the newest list request, the one that carries the scanned text. The text must
    // also land in the search field, so that the user sees what the list was searched by.
    EXPECT_EQ(sent("rpt_goods.list").back()["filter"]["keywords"], "LY25003");
    EXPECT_EQ(page.searchEdit()->text(), QStringLiteral("LY25003"));
}

TEST_F(GoodsReportViewTest, RankCardsOpenTheGoodsByTheInterfaceOfTheMoment)
{
    // 儿童条纹连衣裙 without a category.
    auto goods = sandbox().rows("goods");
    // The category becomes a single space rather than an empty text. The card is expected to show
    // 未设置 for it further down, so a blank name has to count as no category.
    for (auto &g : goods)
        if (g.value("code", std::string()) == "LYK2501")
            g["category_name"] = " ";
    // The changed rows are stored before the page is opened, because the ranking takes its
    // category names from the data when it loads.
    sandbox().setRows("goods", goods);
    RptGoodsSalesRankPage page;
    openPage(page, QStringLiteral("/client_rpt_goods_sales_rank_page"), QSize(420, 800));
    settleView(&page);
    QWidget *card = page.goodsCard(0);
    ASSERT_TRUE(card);
    // A reference into the state's own rows, not a copy. It is used again after the taps below,
    // which works because a tap navigates and does not read the rows again.
    const Row &row = page.state()->datas()[0];
    EXPECT_EQ(card->findChild<QLabel *>(QStringLiteral("goodsReportRank"))->text(), QStringLiteral("1"));
    EXPECT_EQ(labelTexts(card).value(0), QStringLiteral("编号: LY25002")); // the 2 sold today in LS0003
    // Row 4 is the last of the five records. value() gives an empty text for a line that is not
    // there, so a short card fails the comparison without an out-of-range access.
    EXPECT_EQ(labelTexts(page.cardRow(4)).value(3), QStringLiteral("分类: 未设置")); // LYK2501, the last of the ones
    const QStringList footer = page.footerTexts();
    ASSERT_EQ(footer.size(), 3);
    // Today's retail sales LS0003 and LS0004: five goods, 4 + 2 pieces.
    EXPECT_EQ(footer[0], QStringLiteral("记录数: 5"));
    EXPECT_EQ(footer[1], QStringLiteral("数量: 6"));

    // The page stays open while the interface is switched, so the route must be decided at the
    // moment of the tap. A page that remembered the choice from its construction would fail in the
    // second round.
    for (bool report : {false, true}) {
        useReportInterface(report);
        nav.clear();
        clickCenter(page.goodsCard(0));
        QTest::qWait(20);
        ASSERT_EQ(nav.calls().size(), 1u);
        EXPECT_EQ(nav.calls()[0].route, report ? QStringLiteral("/client_rpt_goods_detail_page") : QStringLiteral("/client_goods_overview_page"));
        // The whole argument object is compared as text: it must hold the id alone, written as a
        // string, and the id comes from the row's goods_id.
        EXPECT_EQ(nav.calls()[0].args.dump(), R"({"id":")" + rowText(row, "goods_id").toStdString() + R"("})");
    }
    saveScreenshot(&page, QStringLiteral("goods_sales_rank_420"));
}

namespace {
// 宁波潮流前线's month: XS0002 (10 Dec), 圆领纯棉T恤 24 for 1416 and 宽松印花T恤 9 for 675.
const Row kNingboMonth = Row::parse(R"({"date_type":"month","customer_id":"2","customer_code":"K0002"})");
} // namespace

TEST_F(GoodsReportViewTest, WholesaleRankingGridRowOpensTheOverview)
{
    // The report interface is switched on although the overview is expected below: this ranking
    // opens the overview whatever the interface, unlike the retail ranking.
    useReportInterface(true);
    RptGoodsPfSalesRankPage page;
    openPage(page, QStringLiteral("/client_rpt_goods_pf_sales_rank_page"), QSize(1280, 800), kNingboMonth);
    settleView(&page);
    ASSERT_EQ(page.shownBody(), ListPage::Body::Grid);
    // The page starts as a grid at this width, and the toggle must be there to reach the cards.
    ASSERT_TRUE(page.toggleButton() && page.toggleButton()->isVisible());
    // Totals of four digits and more are grouped by three: XS0002's 33 pieces, 2091.
    EXPECT_EQ(page.footerTexts().value(1), QStringLiteral("数量: 33"));
    EXPECT_EQ(page.footerTexts().value(2), QStringLiteral("金额: 2,091"));
    nav.clear();
    // The tap is given as a row index into datas(). Row 1 is used instead of row 0, so a handler
    // that opened the first goods regardless would be caught by the id check.
    page.state()->tableOnTap(1);
    QTest::qWait(20);
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].route, QStringLiteral("/client_goods_overview_page"));
    EXPECT_EQ(nav.calls()[0].args["id"], page.state()->datas()[1]["goods_id"]);
    saveScreenshot(&page, QStringLiteral("goods_pf_sales_rank_1280"));
}

// A grid row of the rankings and of the one-item stock report opens its goods as its card does:
// the retail ranking by the interface of the moment, the others always the overview.
TEST_F(GoodsReportViewTest, RankingAndOneItemStockRowsOpenTheirGoods)
{
    const Row oneItemArgs = Row::parse(R"({"stock_item_id":"1","stock_item_code":"CK01","stock_item_name":"总仓"})");
    // One case of the table below. The page is held as a factory because widgets cannot be copied
    // into the vector, and because it must be built only after the case's interface has been set.
    // The field opens is the route expected from a tap.
    struct Case {
        const char *name;
        std::function<std::unique_ptr<GoodsReportListPage>()> make;
        QString route;
        Row args;
        bool reportUi;
        QString opens;
    };
    const QString overview = QStringLiteral("/client_goods_overview_page");
    // The retail ranking appears with both interfaces and changes its target. The one-item stock
    // report runs with the report interface on and still expects the overview; the wholesale
    // ranking runs here with it off, the test before this one having it on.
    const std::vector<Case> cases{
        {"retail rank", [] { return std::make_unique<RptGoodsSalesRankPage>(); }, QStringLiteral("/client_rpt_goods_sales_rank_page"), Row::object(), false, overview},
        {"retail rank, report interface", [] { return std::make_unique<RptGoodsSalesRankPage>(); }, QStringLiteral("/client_rpt_goods_sales_rank_page"), Row::object(), true,
         QStringLiteral("/client_rpt_goods_detail_page")},
        {"wholesale rank", [] { return std::make_unique<RptGoodsPfSalesRankPage>(); }, QStringLiteral("/client_rpt_goods_pf_sales_rank_page"), kNingboMonth, false, overview},
        {"one-item stock", [] { return std::make_unique<OneItemGoodsStockPage>(QStringLiteral("warehouse")); },
         QStringLiteral("/client_rpt_one_warehouse_goods_stock_page"), oneItemArgs, true, overview},
    };
    for (const Case &c : cases) {
        // Names the case in failure messages, since the checks below are the same code for all
        // four.
        SCOPED_TRACE(c.name);
        useReportInterface(c.reportUi);
        auto page = c.make();
        openPage(*page, c.route, QSize(1280, 860), c.args);
        settleView(page.get());
        // More than one row is needed because the tap below goes to row 1.
        ASSERT_GT(page->state()->rowCount(), 1);
        nav.clear();
        page->state()->tableOnTap(1);
        QTest::qWait(20);
        ASSERT_EQ(nav.calls().size(), 1u);
        EXPECT_EQ(nav.calls()[0].route, c.opens);
        EXPECT_EQ(nav.calls()[0].args["id"], page->state()->datas()[1]["goods_id"]);
    }
    // Both rankings at the three widths.
    useReportInterface(false);
    // Here the pages run through the three widths for their pictures only; there are no
    // expectations in this loop.
    for (const QSize size : kSizes) {
        RptGoodsSalesRankPage retail;
        openPage(retail, QStringLiteral("/client_rpt_goods_sales_rank_page"), size);
        settleView(&retail);
        saveScreenshot(&retail, QStringLiteral("goods_sales_rank_%1").arg(size.width()));
        RptGoodsPfSalesRankPage wholesale;
        openPage(wholesale, QStringLiteral("/client_rpt_goods_pf_sales_rank_page"), size, kNingboMonth);
        settleView(&wholesale);
        saveScreenshot(&wholesale, QStringLiteral("goods_pf_sales_rank_%1").arg(size.width()));
    }
}

TEST_F(GoodsReportViewTest, StockCardsDrillIntoTheirWarehouseOrShop)
{
    for (const QSize size : kSizes) {
        // A null kind asks for warehouses and shops together. The braces matter: with round
        // brackets this line would declare a function instead of a page.
        RptGoodsStockPage page{QString()};
        openPage(page, QStringLiteral("/client_rpt_goods_stock_page"), size);
        settleView(&page);
        // A wide page may open as a grid. It is switched to cards first, so that the pictures of
        // the three widths show the same body.
        if (page.shownBody() == ListPage::Body::Grid)
            page.state()->toggleDisplayMode();
        saveScreenshot(&page, QStringLiteral("goods_stock_%1").arg(size.width()));
    }
    RptGoodsStockPage page{QString()};
    openPage(page, QStringLiteral("/client_rpt_goods_stock_page"), QSize(420, 800));
    settleView(&page);
    // Two warehouses and two shops. Card 0 below is worked out from XS0004: 10 x 32 + 12 x 70 =
    // 1,160 off the cost of 130,713 leaves 129,553, and 10 x 129 + 12 x 269 = 4,518 off the tag
    // value of 507,690 leaves 503,172.
    ASSERT_EQ(page.state()->rowCount(), 4);
    // In the default order, 按数量排序 (most first), the stock after the data set's bills: 总仓 1,808,
    // 解放路店 186, 湖滨银泰店 113, 次品仓 42 (at cost 1,594, tag 6,348). 总仓 is 1,830 at cost 130,713
    // and tag 507,690 less XS0004's 22: LY25001 10 (cost 32, tag 129), LY25006 12 (cost 70, tag 269).
    EXPECT_EQ(labelTexts(page.goodsCard(0)), (QStringList{"CK01", "数量: 1,808", "成本: 129,553", "金额: 503,172"}));
    // Checking the last card as well pins the end of the order, 1,808 then 186, 113 and 42.
    EXPECT_EQ(labelTexts(page.goodsCard(3)), (QStringList{"CK02", "数量: 42", "成本: 1,594", "金额: 6,348"}));
    EXPECT_EQ(page.goodsCard(1)->findChild<QLabel *>(QStringLiteral("goodsReportTitle"))->text(), QStringLiteral("店铺: 解放路店"));
    nav.clear();
    // Card 1 is a shop and row 0, tapped further down, is a warehouse. Together they show that the
    // route is chosen by the kind of the tapped item, since both are on the same page.
    clickCenter(page.goodsCard(1));
    QTest::qWait(20);
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].route, QStringLiteral("/client_rpt_one_shop_goods_stock_page"));
    // Comparing the dump fixes the keys, their order and the id as text. The page that opens takes
    // its header from these three values, so renaming one here would leave that header without it.
    EXPECT_EQ(nav.calls()[0].args.dump(), R"({"stock_item_id":"7","stock_item_code":"MD01","stock_item_name":"解放路店"})");
    // A grid row does what its card does.
    nav.clear();
    page.state()->tableOnTap(0);
    QTest::qWait(20);
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].route, QStringLiteral("/client_rpt_one_warehouse_goods_stock_page"));
}

// A shop's 库存 (the shop list's swipe, the shop page's bar) opens the shop stock report of that shop:
// its chip shows the shop's code (the goods chip beside it shows the goods' code too), and the card
// is the shop's stock after the data set's bills (解放路店: 186 pieces at cost 9,426, tag 37,084).
TEST_F(GoodsReportViewTest, AShopsStockShowsTheShopsCodeOnItsChip)
{
    // With the kind "shop" the page takes its arguments under names starting with shop_. The
    // warehouse page at the end of the test takes the same three under warehouse_.
    RptGoodsStockPage page{QStringLiteral("shop")};
    openPage(page, QStringLiteral("/client_rpt_shop_goods_stock_page"), QSize(1280, 800),
             Row::parse(R"({"shop_id":"7","shop_code":"MD01","shop_name":"解放路店"})"));
    settleView(&page);
    ASSERT_FALSE(page.headerItemButtons().isEmpty());
    QToolButton *chip = page.headerItemButtons().first();
    EXPECT_EQ(chip->text(), QStringLiteral("MD01"));
    EXPECT_TRUE(chip->isVisible());
    // The button must be wider than its text needs, otherwise the code could be set correctly and
    // still be cut off on screen.
    EXPECT_GT(chip->width(), chip->fontMetrics().horizontalAdvance(QStringLiteral("MD01")));
    if (page.shownBody() == ListPage::Body::Grid)
        page.state()->toggleDisplayMode();
    // The shop given on opening filters the report, so only its own card is left of the four.
    ASSERT_EQ(page.state()->rowCount(), 1);
    EXPECT_EQ(labelTexts(page.goodsCard(0)), (QStringList{"MD01", "数量: 186", "成本: 9,426", "金额: 37,084"}));
    EXPECT_EQ(page.goodsCard(0)->findChild<QLabel *>(QStringLiteral("goodsReportTitle"))->text(), QStringLiteral("店铺: 解放路店"));

    // Another shop picked on the chip shows by its code as well.
    nav.clear();
    // The picker answers with plain id, code and name, without the shop_ prefix of the opening
    // arguments. The page has to accept both forms.
    nav.scriptResult(Row::parse(R"({"id":"8","code":"MD02","name":"湖滨银泰店"})"));
    clickCenter(chip);
    // The chip is looked up again instead of read through the earlier pointer, so the check still
    // holds if the header buttons are built anew after the choice.
    EXPECT_SOON_EQ(page.headerItemButtons().first()->text(), QStringLiteral("MD02"));
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].route, QStringLiteral("/client_shop_list"));

    // Opened without a code, the chip shows the id it was given.
    RptGoodsStockPage byId{QStringLiteral("shop")};
    openPage(byId, QStringLiteral("/client_rpt_shop_goods_stock_page"), QSize(1280, 800),
             Row::parse(R"({"shop_id":"8","shop_name":"湖滨银泰店"})"));
    settleView(&byId);
    ASSERT_FALSE(byId.headerItemButtons().isEmpty());
    // The name was given as well, yet the id is expected: without a code the chip falls back to
    // the id and not to the name.
    EXPECT_EQ(byId.headerItemButtons().first()->text(), QStringLiteral("8"));

    // The warehouse report's chip is the warehouse's code.
    RptGoodsStockPage warehouse{QStringLiteral("warehouse")};
    openPage(warehouse, QStringLiteral("/client_rpt_warehouse_goods_stock_page"), QSize(420, 800),
             Row::parse(R"({"warehouse_id":"1","warehouse_code":"CK01","warehouse_name":"总仓"})"));
    settleView(&warehouse);
    ASSERT_FALSE(warehouse.headerItemButtons().isEmpty());
    EXPECT_EQ(warehouse.headerItemButtons().first()->text(), QStringLiteral("CK01"));
}

TEST_F(GoodsReportViewTest, OneItemCardsUnfoldAndKeepTheirTablesThroughRebuilds)
{
    // The same three keys that a tap on a card of the stock report passes on, so the page is
    // opened just as it would be from there.
    const Row args = Row::parse(R"({"stock_item_id":"1","stock_item_code":"CK01","stock_item_name":"总仓"})");
    for (const QSize size : kSizes) {
        OneItemGoodsStockPage page(QStringLiteral("warehouse"));
        openPage(page, QStringLiteral("/client_rpt_one_warehouse_goods_stock_page"), size, args);
        settleView(&page);
        if (page.shownBody() == ListPage::Body::Grid)
            page.state()->toggleDisplayMode();
        // After a switch to cards the events must run before goodsCard(0) is used, because the
        // cards are not there until then.
        QCoreApplication::processEvents();
        saveScreenshot(&page, QStringLiteral("one_warehouse_stock_folded_%1").arg(size.width()));
        clickCenter(page.goodsCard(0)->findChild<QToolButton *>(QStringLiteral("goodsStockFold")));
        QTest::qWait(80);
        QCoreApplication::processEvents();
        saveScreenshot(&page, QStringLiteral("one_warehouse_stock_unfolded_%1").arg(size.width()));
    }
    // The three pages above unfolded a card too and sent their own stock requests. Without this
    // the count of one at the end of the test would include theirs.
    sandbox().clearRequests();
    OneItemGoodsStockPage page(QStringLiteral("warehouse"));
    openPage(page, QStringLiteral("/client_rpt_one_warehouse_goods_stock_page"), QSize(420, 800), args);
    settleView(&page);
    EXPECT_EQ(page.findChild<QLabel *>(QStringLiteral("oneItemStockCode"))->text(), QStringLiteral("仓库编号: CK01"));
    EXPECT_EQ(page.findChild<QLabel *>(QStringLiteral("oneItemStockName"))->text(), QStringLiteral("仓库名称: 总仓"));
    clickCenter(page.goodsCard(0)->findChild<QToolButton *>(QStringLiteral("goodsStockFold")));
    // One table per stock item of the reply: the warehouse asked for.
    ASSERT_TRUE(waitFor([&] { return !page.itemState()->itemGroupsOf(0).empty(); }));
    // The number of groups comes from the state and is then compared with the number of tables on
    // the card, so state and widgets are checked against each other.
    const int groups = int(page.itemState()->itemGroupsOf(0).size());
    EXPECT_EQ(groups, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(page.goodsCard(0)->findChildren<GoodsSizeTables::GoodsHSizeDataTableWidget *>().size(), groups);
    // A resize rebuilds the cards: the unfolded card shows its tables again without a request.
    page.resize(900, 800);
    QTest::qWait(80);
    QCoreApplication::processEvents();
    // The card is fetched again after the resize. A pointer taken before it would belong to a card
    // that has been replaced.
    ASSERT_TRUE(page.goodsCard(0));
    EXPECT_EQ(page.goodsCard(0)->findChildren<GoodsSizeTables::GoodsHSizeDataTableWidget *>().size(), groups);
    // 尺码竖排: sizes down the side.
    page.goodsCard(0)->findChild<QCheckBox *>(QStringLiteral("goodsStockSizeLayout"))->click();
    QTest::qWait(50);
    // The same groups are now drawn by the other table type, one for one. Only the direction of
    // the sizes has changed.
    EXPECT_EQ(page.goodsCard(0)->findChildren<GoodsSizeTables::GoodsVSizeDataTableWidget *>().size(), groups);
    // One request covers the unfolding, the rebuild after the resize and the change of layout. The
    // groups are therefore kept in the state, and what is on the card is drawn from them.
    EXPECT_EQ(sent("one_goods_stock.get").size(), 1u);
    // A tap on the figures opens the goods overview.
    nav.clear();
    // The figures are a tap target of their own, apart from the fold button and the checkbox,
    // which act on the card without leaving the page.
    clickCenter(page.goodsCard(0)->findChild<QWidget *>(QStringLiteral("goodsStockFigures")));
    QTest::qWait(20);
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].route, QStringLiteral("/client_goods_overview_page"));
}

TEST_F(GoodsReportViewTest, StructureChipsToggleAndMoveByMouse)
{
    for (const QSize size : kSizes) {
        RptGoodsStructureAnalysePage page;
        openPage(page, QStringLiteral("/client_rpt_goods_structure_analyse_page"), size);
        settleView(&page);
        saveScreenshot(&page, QStringLiteral("goods_structure_%1").arg(size.width()));
    }
    RptGoodsStructureAnalysePage page;
    openPage(page, QStringLiteral("/client_rpt_goods_structure_analyse_page"), QSize(900, 800));
    settleView(&page);
    // In their first order the chips are 供应商, 年份, 季节, 分类, 品牌 and 性别, so index 4 is 品牌 and index 0
    // is 供应商. All but 供应商 start chosen.
    ASSERT_EQ(page.chips().size(), 6);
    EXPECT_TRUE(page.goodsCard(0)->findChild<QLabel *>(QStringLiteral("structureArrow")));

    // Drag 品牌 onto 供应商: brands first.
    sandbox().clearRequests();
    // These pointers are good only until the drag is finished. The chip bar is built anew
    // afterwards, so later steps ask page.chips() again.
    QAbstractButton *brand = page.chips()[4];
    QAbstractButton *supplier = page.chips()[0];
    QTest::mousePress(brand, Qt::LeftButton, {}, brand->rect().center());
    // The pressed chip keeps receiving the mouse events until the release, so positions are given
    // in its own coordinates. The middle of the other chip is turned into a screen position and
    // from there into the dragged chip's coordinates.
    QTest::mouseMove(brand, brand->mapFromGlobal(supplier->mapToGlobal(supplier->rect().center())));
    QTest::mouseRelease(brand, Qt::LeftButton, {}, brand->mapFromGlobal(supplier->mapToGlobal(supplier->rect().center())));
    // The move is taken on a later turn of the loop, and the chip bar built anew on one after it.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !sent("rpt_goods_structure_analyse.list").empty(); }));
    settleView(&page);
    // The target is the first chosen chip. Before the drag 供应商 stood first but was not chosen,
    // which made it 年份; now the chosen 品牌 stands in front, so rows are read by brand.
    EXPECT_EQ(sent("rpt_goods_structure_analyse.list").back()["filter"]["target"], "brand");
    // The result of the wait is not checked here. If it runs out, the comparison below fails and
    // prints the text the chip really has.
    testsupport::waitUntil([&] { return page.chips()[0]->text() == QStringLiteral("品牌"); });
    EXPECT_EQ(page.chips()[0]->text(), QStringLiteral("品牌"));

    // A click flips a chip: 品牌 off, years again.
    sandbox().clearRequests();
    clickCenter(page.chips()[0]);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !sent("rpt_goods_structure_analyse.list").empty(); }));
    settleView(&page);
    // 品牌 is still first in the bar but no longer chosen, and 供应商 after it was never chosen, so the
    // first chosen chip is 年份 again.
    EXPECT_EQ(sent("rpt_goods_structure_analyse.list").back()["filter"]["target"], "year");

    // A card tap opens the next level without waiting.
    nav.clear();
    // The cards can arrive after the rows have been read, so the click waits until there is one to
    // hit.
    ASSERT_TRUE(testsupport::waitUntil([&] { return page.goodsCard(0) != nullptr; }));
    clickCenter(page.goodsCard(0));
    QTest::qWait(20);
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].route, QStringLiteral("/client_rpt_goods_structure_analyse_page"));
    // The next level goes by the next chosen chip: 季节 comes after 年份.
    EXPECT_EQ(rowText(nav.calls()[0].args, "targetId"), QStringLiteral("season"));

    // The level below: its title, no chip bar.
    RptGoodsStructureAnalysePage below;
    // The page is opened with the very arguments the tap produced, so this also checks that they
    // are enough to build the lower level.
    openPage(below, QStringLiteral("/client_rpt_goods_structure_analyse_page"), QSize(420, 800), nav.calls()[0].args);
    settleView(&below);
    EXPECT_EQ(below.state()->appTitle(), QStringLiteral("货品结构-2025"));
    EXPECT_TRUE(below.chips().isEmpty());
    saveScreenshot(&below, QStringLiteral("goods_structure_level2_420"));
}

// A chip clicked or dragged whose read fails: the failure is said where the cards were, the chips
// show again the items the rows were read with, and 刷新 reads years again, whose cards say so.
TEST_F(GoodsReportViewTest, StructureChipsOfAFailedReadGoBack)
{
    // The chips in their order, a chosen one in brackets.
    const std::string read = "供应商|[年份]|[季节]|[分类]|[品牌]|[性别]";
    // The two ways to change the chips end in the same kind of read, so one run of checks serves
    // both and only the target sent differs.
    enum class Change { Click, Drag };
    for (const Change change : {Change::Click, Change::Drag}) {
        SCOPED_TRACE(change == Change::Click ? "a click on 年份" : "品牌 dragged onto 供应商");
        // Each change gets its own page, so the drag starts from the first order of the chips and
        // not from what the click left behind.
        RptGoodsStructureAnalysePage page;
        openPage(page, QStringLiteral("/client_rpt_goods_structure_analyse_page"), QSize(900, 800));
        settleView(&page);
        // Writes the bar as one line of text, order and choice together. It asks for the chips at
        // every call, because the bar may have been rebuilt in between.
        const auto chipsShown = [&] {
            QStringList shown;
            for (QAbstractButton *chip : page.chips())
                shown << (chip->isChecked() ? QStringLiteral("[%1]").arg(chip->text()) : chip->text());
            return shown.join(QLatin1Char('|')).toStdString();
        };
        ASSERT_EQ(chipsShown(), read);
        ASSERT_GT(page.state()->rowCount(), 0);

        // Set only after the page has loaded, so the first read succeeds and leaves rows and chips
        // to go back to. The fault serves a single request, which lets the refresh further down
        // succeed.
        sandbox().setFault(sandbox::Server::Client, "rpt_goods_structure_analyse.list", errorFault("结构分析失败", 1));
        sandbox().clearRequests();
        if (change == Change::Click) {
            clickCenter(page.chips()[1]);
        } else {
            QAbstractButton *brand = page.chips()[4];
            QAbstractButton *supplier = page.chips()[0];
            // Worked out once before the press, so that the move and the release use the same
            // point.
            const QPoint onto = brand->mapFromGlobal(supplier->mapToGlobal(supplier->rect().center()));
            QTest::mousePress(brand, Qt::LeftButton, {}, brand->rect().center());
            QTest::mouseMove(brand, onto);
            QTest::mouseRelease(brand, Qt::LeftButton, {}, onto);
        }
        // Said where the cards were, with 刷新 to read again.
        ASSERT_TRUE(testsupport::waitUntil(
            [&] { return page.emptyView()->label()->text() == "结构分析失败" && page.refreshButton()->isEnabled(); }));
        // Exactly one request: a failed read is not repeated by itself, the user has to ask for
        // it.
        ASSERT_EQ(sent("rpt_goods_structure_analyse.list").size(), 1u);
        // The request went out with the changed chips. With 年份 clicked off the first chosen one is
        // 季节; with 品牌 dragged to the front it is 品牌.
        EXPECT_EQ(sent("rpt_goods_structure_analyse.list")[0]["filter"]["target"], change == Change::Click ? "season" : "brand");
        // After the failure the bar must match the rows last read, so both the choice and the
        // order return to their former state.
        EXPECT_EQ(chipsShown(), read);

        // The wait above also asked for the button to be enabled, because a click on a disabled
        // button would be lost.
        clickCenter(page.refreshButton());
        ASSERT_TRUE(testsupport::waitUntil([&] { return sent("rpt_goods_structure_analyse.list").size() == 2u; }));
        settleView(&page);
        // This follows from the chips having gone back: the refresh reads by what the bar shows,
        // and that is 年份 again.
        EXPECT_EQ(sent("rpt_goods_structure_analyse.list")[1]["filter"]["target"], "year");
        ASSERT_GT(page.state()->rowCount(), 0);
        ASSERT_TRUE(testsupport::waitUntil([&] { return page.goodsCard(0) != nullptr; }));
        // The search covers labels of any name here, since the caption is not one of the card's
        // usual lines. The texts are printed on failure to show which level the card belongs to.
        EXPECT_TRUE(labelTexts(page.goodsCard(0), QString()).contains(QStringLiteral("年份: ")))
            << labelTexts(page.goodsCard(0), QString()).join('|').toStdString();
    }
}

TEST_F(GoodsReportViewTest, DetailPageRequestsFiguresAndTabs)
{
    for (const QSize size : kSizes) {
        sandbox().clearRequests();
        RptGoodsDetailPage page;
        openPage(page, QStringLiteral("/client_rpt_goods_detail_page"), size, Row::parse(R"({"id":"4"})"));
        // The two tabs load on their own, so the picture waits until the page has content and
        // neither tab is still loading.
        ASSERT_TRUE(waitFor([&] { return page.showsContent() && !page.tabs()->stockLoading && !page.tabs()->salesLoading; }));
        QTest::qWait(50);
        saveScreenshot(&page, QStringLiteral("goods_detail_%1").arg(size.width()));
        page.tabWidget()->setCurrentIndex(1);
        QTest::qWait(30);
        saveScreenshot(&page, QStringLiteral("goods_detail_sales_%1").arg(size.width()));
    }
    // The pages of the loop sent the same requests for another goods. They are removed so that
    // exactly three remain to be counted.
    sandbox().clearRequests();
    RptGoodsDetailPage page;
    openPage(page, QStringLiteral("/client_rpt_goods_detail_page"), QSize(420, 800), Row::parse(R"({"id":"1"})"));
    ASSERT_TRUE(waitFor([&] { return page.showsContent() && page.tabs()->salesLoaded && page.tabs()->stockSearched; }));
    QTest::qWait(30);
    QStringList methods;
    // Keeps only the methods that start with rpt_goods, because opening a page can send other
    // requests that do not belong to this check.
    for (const auto &r : sandbox().requests())
        if (r.method.rfind("rpt_goods", 0) == 0)
            methods << QString::fromStdString(r.method + " " + r.jsonBody().dump());
    ASSERT_EQ(methods.size(), 3);
    // The detail request must be first. The two tab requests are only looked up with contains, as
    // either may go out before the other.
    EXPECT_EQ(methods[0], QStringLiteral(R"(rpt_goods_detail.get {"id":"1","fetch_stock":true,"fetch_usable_stock":true,"fetch_sales":true})"));
    EXPECT_TRUE(methods.contains(QStringLiteral(R"(rpt_goods_stock.list {"id":"1","keywords":"","out_warehouse":true})")));
    EXPECT_TRUE(methods.contains(QStringLiteral(R"(rpt_goods_sales.list {"id":"1","keywords":"","out_shop":true})")));
    QStringList figures;
    // Labels of the same name inside the tabs are passed over, leaving the four figures of the
    // page itself. The second of them is the first less the reserved pieces, 484 - 3 = 481.
    for (QLabel *l : page.findChildren<QLabel *>(QStringLiteral("rptGoodsFigureValue")))
        if (!page.tabWidget()->isAncestorOf(l))
            figures << l->text();
    // LY25001's stock and usable stock as the demo's stock ledger holds them, over every stock
    // item: 314 in 总仓, 27 in 次品仓, 110 in 解放路店, 33 in 湖滨银泰店; 3 of them reserved.
    EXPECT_EQ(figures, (QStringList{"484", "481", "0", "35.5 %"}));
    EXPECT_EQ(page.tabs()->stockDatas.size(), 2u);

    // A search that finds no warehouse keeps the search row and says so.
    QTest::keyClicks(page.stockSearch(), QStringLiteral("X9"));
    // The Return key starts the search; typing alone is not relied on to do so.
    QTest::keyClick(page.stockSearch(), Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] { return page.stockTab()->findChild<QLabel *>(QStringLiteral("rptGoodsTabEmpty")) != nullptr; }))
        << page.tabs()->stockError.toStdString() << " loading " << page.tabs()->stockLoading << " groups " << page.tabs()->stockDatas.size();
    // isVisibleTo asks whether the field is shown within its tab, whatever the state of the
    // windows above it. If the row vanished with the tables, the user could not correct the
    // search.
    EXPECT_TRUE(page.stockSearch()->isVisibleTo(page.stockTab()));
    EXPECT_EQ(page.stockSearch()->text(), QStringLiteral("X9"));
    // A failing search shows its error under the row.
    sandbox().setFault(sandbox::Server::Client, "rpt_goods_stock.list", errorFault("仓库查询失败", 1));
    // The text is unchanged, yet Return must send the search again. Otherwise the fault would
    // never be met and the wait below would run out.
    QTest::keyClick(page.stockSearch(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !page.tabs()->stockError.isEmpty(); }));
    QTest::qWait(30);
    ASSERT_TRUE(page.stockTab()->findChild<QLabel *>(QStringLiteral("rptGoodsTabError")));
    EXPECT_EQ(page.stockTab()->findChild<QLabel *>(QStringLiteral("rptGoodsTabError"))->text(), QStringLiteral("仓库查询失败"));
    EXPECT_TRUE(page.stockSearch()->isVisibleTo(page.stockTab()));
    // The sales tab did not move.
    EXPECT_EQ(sent("rpt_goods_sales.list").size(), 1u);
}

TEST_F(GoodsReportViewTest, DetailTabAppliesTheNewestRequestOfATab)
{
    // The state is used without a page, so the order of the two requests is entirely in the test's
    // hands.
    RptGoodsDetailTabsState tabs(QStringLiteral("1"));
    // The first answer is made recognisable by a warehouse called "old" and is held back for 400
    // ms. The fault serves one request only, so the second is answered at once from the normal
    // data.
    sandbox().setFault(sandbox::Server::Client, "rpt_goods_stock.list",
                       dataFault(Row::parse(R"({"sizes":[{"id":"S"}],"detail":[{"warehouse_id":"old","warehouse_name":"旧","color_id":"1","size_id":"S","stock":1,"usable_stock":1}]})"),
                                 400, 1));
    // Started without waiting for it, so that the second request can be sent while this one is
    // still open.
    Tasks::detach(tabs.reloadStock(QStringLiteral("old")));
    // The slow answer is the first request's: the newer one goes out once it has arrived.
    ASSERT_TRUE(waitFor([&] { return sandbox().requests("rpt_goods_stock.list").size() == 1; }));
    testsupport::runTask(tabs.reloadStock(QStringLiteral("CK01")));
    ASSERT_TRUE(waitFor([&] { return sandbox().requests("rpt_goods_stock.list").size() == 2; }));
    // Longer than the 400 ms delay, so the late answer has arrived by now and had its chance to
    // replace the newer rows.
    QTest::qWait(600);
    ASSERT_EQ(tabs.stockDatas.size(), 1u);
    // The row has to come from the second request: CK01 is the warehouse with id 1. If the late
    // answer had been applied, this would read "old".
    EXPECT_EQ(rowText(tabs.stockDatas[0], "warehouse_id"), QStringLiteral("1"));
    // The outdated answer must not leave the loading mark set either, or the tab would appear busy
    // for good.
    EXPECT_FALSE(tabs.stockLoading);
}

TEST_F(GoodsReportViewTest, DetailWithManySizesScrollsSideways)
{
    // The reply is put together by hand to get seven sizes, each with one detail row of the same
    // warehouse and colour, which gives a single wide table.
    Row sizes = Row::array();
    Row detail = Row::array();
    for (const char *s : {"XS", "S", "M", "L", "XL", "XXL", "3XL"}) {
        sizes.push_back(Row::parse(std::string(R"({"id":")") + s + R"("})"));
        detail.push_back(Row::parse(std::string(R"({"warehouse_id":"1","warehouse_name":"总仓","color_id":"1","color_name":"黑色","size_id":")") + s +
                                    R"(","stock":2,"usable_stock":1})"));
    }
    Row reply = Row::object();
    reply["sizes"] = sizes;
    reply["detail"] = detail;
    // Set without a count, because the three pages opened below each need this reply.
    sandbox().setFault(sandbox::Server::Client, "rpt_goods_stock.list", dataFault(reply));
    // Both tabs' replies name the sizes; the one applied last lays out both tabs.
    Row sales = Row::object();
    sales["sizes"] = sizes;
    sales["detail"] = Row::array();
    sandbox().setFault(sandbox::Server::Client, "rpt_goods_sales.list", dataFault(sales));
    for (const QSize size : kSizes) {
        RptGoodsDetailPage page;
        openPage(page, QStringLiteral("/client_rpt_goods_detail_page"), size, Row::parse(R"({"id":"1"})"));
        ASSERT_TRUE(waitFor([&] { return page.showsContent() && page.tabs()->stockSearched; }));
        QTest::qWait(50);
        ASSERT_TRUE(page.stockTab()->findChild<QScrollArea *>(QStringLiteral("rptGoodsTablesScroll")));
        auto *table = page.stockTab()->findChild<GoodsSizeTables::GoodsSizeTable *>(QStringLiteral("rptGoodsSizeTable"));
        ASSERT_TRUE(table);
        // Fixed widths are expected at 1280 as well as at 420: the table keeps its columns
        // readable and leaves the overflow to the scroll area, not squeezing them into the page.
        EXPECT_TRUE(table->hasFixedWidths());
        // The detail rows have stock 2 and usable stock 1, so a 2 shows that the cell prints the
        // stock and has not taken the other figure.
        EXPECT_EQ(table->cellText(1, 7), QStringLiteral("2"));
        saveScreenshot(&page, QStringLiteral("goods_detail_7sizes_%1").arg(size.width()));
    }
}

TEST_F(GoodsReportViewTest, OneGoodsPagesLoadOnlyWithAGoods)
{
    // Runs over the declared pages themselves, so a page added to the declarations is covered
    // without a change here.
    for (const GoodsReports::OneGoodsPageDecl &d : GoodsReports::oneGoodsPages()) {
        SCOPED_TRACE(d.route.toStdString());
        sandbox().clearRequests();
        OneGoodsReportPage empty(d);
        openPage(empty, d.route, QSize(420, 800));
        QTest::qWait(50);
        EXPECT_TRUE(empty.hint()->isVisible());
        // The view is not even created without a goods; the hint stands in its place.
        EXPECT_FALSE(empty.view());
        // Asking for a reload directly must send nothing either. The check for a goods therefore
        // belongs to the loading itself and not just to the opening of the page.
        testsupport::runTask(empty.reloadData());
        int oneGoods = 0;
        for (const auto &r : sandbox().requests())
            oneGoods += r.method.rfind("one_goods_", 0) == 0;
        EXPECT_EQ(oneGoods, 0);
    }
    // With a goods: one load after the first frame, the header from its reply.
    sandbox().clearRequests();
    // The second declaration is the one whose request carries bill_type 2, as the body check below
    // shows. Changing the order of the declarations would make this test open another page.
    OneGoodsReportPage page(GoodsReports::oneGoodsPages()[1]);
    openPage(page, GoodsReports::oneGoodsPages()[1].route, QSize(420, 800), Row::parse(R"({"goods_id":"1"})"));
    ASSERT_TRUE(waitFor([&] { return !page.summaryData().empty(); }));
    const std::vector<Row> bodies = sent("one_goods_purchase.get");
    ASSERT_EQ(bodies.size(), 1u);
    // The exact text shows that the goods_id goes through as a string and that an unused search is
    // sent as an empty keyword, not left out.
    EXPECT_EQ(bodies[0].dump(), R"({"goods_id":"1","keywords":"","bill_type":2})");
    EXPECT_FALSE(page.hint()->isVisible());
    EXPECT_TRUE(page.headerTitle()->text().startsWith(rowText(page.summaryData(), "goods_code")));
    saveScreenshot(&page, QStringLiteral("one_goods_purchase_return_420"));

    // Another goods from the picker: the view belongs to it at once, then the header follows.
    nav.scriptResult(Row::parse(R"({"id":"2","code":"LY25002"})"));
    // Runs the choice through to its end, including the load that follows, so the request and the
    // header data can be read straight afterwards.
    testsupport::runTask(page.chooseGoods());
    EXPECT_EQ(page.goodsId(), QStringLiteral("2"));
    EXPECT_EQ(sent("one_goods_purchase.get").back()["goods_id"], "2");
    // The picker was opened with goods 1 marked, the one shown before the choice, although the
    // page already belongs to goods 2 by the time this is read.
    EXPECT_EQ(nav.calls().back().args.dump(), R"({"openType":1,"selectedItems":["1"],"filter":{"state":1},"onlySelect":true})");
}

TEST_F(GoodsReportViewTest, RetailOverviewAsksNothingAndLogsOnlyWhenAsked)
{
    sandbox().clearRequests();
    RptRetailsOverviewPage page(true);
    openPage(page, QStringLiteral("/client_main_rpt_retails_overview_page"), QSize(900, 700));
    QTest::qWait(100);
    // Only requests to the client server are looked at, and the session check is allowed among
    // them. Any other would mean that the page asked for data.
    for (const auto &r : sandbox().requests())
        EXPECT_TRUE(r.server != sandbox::Server::Client || r.method == "session.check") << r.method;
    saveScreenshot(&page, QStringLiteral("retail_overview_900"));

    // Static because the message handler is a plain function pointer and its lambda may not
    // capture anything. A static list lives on after the test, so it is emptied before use.
    static QStringList logged;
    logged.clear();
    const QtMessageHandler old = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &ctx, const QString &msg) {
        // The context can come without a category, and a null pointer must not reach QByteArray's
        // comparison, hence the empty text.
        if (QByteArray(ctx.category ? ctx.category : "").startsWith("corvane.report"))
            logged << msg;
    });
    auto *state = static_cast<RptRetailsOverviewPageState *>(page.state());
    FilterPanelResult result;
    // In the regions and the first of them above all, id and name differ: 华北1 against 华北. That
    // makes it possible to tell below which of the two was used.
    result.selectedDatas = Row::parse(R"({"region":[{"id":"华北1","name":"华北"},{"id":"华中","name":"华中"}],"province":[{"id":"广州","name":"广州"}]})");
    result.filterText = QStringLiteral("区域:华北,华中");
    state->applyFilterPanel(result);
    EXPECT_TRUE(logged.isEmpty()); // the category is off by default
    QLoggingCategory::setFilterRules(QStringLiteral("corvane.report.retailoverview.debug=true"));
    state->applyFilterPanel(result);
    // The rules and the old handler are put back before the assertion, because a failing ASSERT
    // leaves the test at once and would carry both over into the tests after it.
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(old);
    ASSERT_EQ(logged.size(), 1);
    // The log holds the ids, 华北1 and not 华北, while the strip on the page shows the names. The
    // comparison stops at the key begin_date, so the date itself is left open.
    EXPECT_TRUE(logged[0].startsWith(QStringLiteral(R"(filters: {"region":["华北1","华中"],"province":["广州"],"begin_date")"))) << logged[0].toStdString();
    EXPECT_EQ(page.filterBarText()->text(), QStringLiteral("区域:华北,华中"));
}

// The retail overview has no content yet: it shows the list framework's "暂无数据" under its filter
// strip, not a white page.
TEST_F(GoodsReportViewTest, RetailOverviewShowsItsEmptyStateUnderTheFilters)
{
    RptRetailsOverviewPage page(false);
    openPage(page, QStringLiteral("/client_rpt_retails_overview_page"), QSize(900, 700));
    auto *state = static_cast<RptRetailsOverviewPageState *>(page.state());
    FilterPanelResult result;
    result.selectedDatas = Row::parse(R"({"province":[{"id":"广州","name":"广州"}]})");
    result.filterText = QStringLiteral("省份:广州");
    state->applyFilterPanel(result);
    QTest::qWait(50);
    // The page may hold more than one empty view, so the search is for one that is visible.
    // Finding any at all would not prove that the user sees it.
    EmptyWidget *empty = nullptr;
    for (EmptyWidget *e : page.findChildren<EmptyWidget *>())
        if (e->isVisible())
            empty = e;
    ASSERT_TRUE(empty) << "a white page";
    EXPECT_EQ(empty->text(), QStringLiteral("暂无数据"));
    QWidget *strip = page.filterBarText();
    ASSERT_TRUE(strip && strip->isVisible());
    // Both positions are turned into the page's coordinates, as the widgets may have different
    // parents. If the lower edge of the strip were at 80, the text would have to start at 80 or
    // below.
    EXPECT_GE(empty->label()->mapTo(&page, QPoint(0, 0)).y(), strip->mapTo(&page, QPoint(0, strip->height())).y());
    saveScreenshot(&page, QStringLiteral("retail_overview_empty_900"));
}

TEST_F(GoodsReportViewTest, ReportMainPageKeepsTheGoodsTabAlive)
{
    ReportMainPage main;
    main.resize(420, 800);
    main.show();
    // The cast gives null if the second tab is not the goods list, which the assertion below turns
    // into a clear failure.
    auto *goods = qobject_cast<RptGoodsListPage *>(main.tabPage(1));
    ASSERT_TRUE(goods);
    EXPECT_TRUE(sent("rpt_goods.list").empty()); // not before it is shown
    QTest::mouseClick(main.bottomBar()->button(1), Qt::LeftButton);
    settle(*goods->state());
    ASSERT_EQ(sent("rpt_goods.list").size(), 1u);
    EXPECT_GT(goods->state()->rowCount(), 0);
    // The list knows it is a tab of the main page, so the scan button leads the search row here
    // just as in the list test.
    EXPECT_EQ(goods->searchBar()->layout()->indexOf(goods->scanButton()), 0);
    // Away and back: the same rows, no new request.
    QTest::mouseClick(main.bottomBar()->button(2), Qt::LeftButton);
    QTest::mouseClick(main.bottomBar()->button(1), Qt::LeftButton);
    // Leaves time for a request that might follow the return to the tab; without the wait the
    // count could be right merely because it was read too early.
    QTest::qWait(50);
    EXPECT_EQ(sent("rpt_goods.list").size(), 1u);
}

TEST_F(GoodsReportViewTest, ListSaysWhenTheUserCannotBeReadAndRetriesOnATap)
{
    // The login names a user but the record of that user is cleared, so the page has to read the
    // user before it can load the list. That read is the one made to fail.
    AppUtil::saasUserInfo = Row::parse(R"({"bind_user_id":"1"})");
    AppUtil::clientUserInfo.reset();
    sandbox().setFault(sandbox::Server::Client, "user.get", errorFault("用户读取失败", 1));
    RptGoodsListPage page(false);
    openPage(page, QStringLiteral("/client_rpt_goods_list_page"), QSize(420, 800));
    // The label may not exist yet while the request is open, so the pointer is tested before its
    // visibility.
    ASSERT_TRUE(waitFor([&] { return page.userErrorLabel() && page.userErrorLabel()->isVisible(); }));
    EXPECT_EQ(page.userErrorLabel()->text(), QStringLiteral("用户读取失败 [点击重试]"));
    EXPECT_EQ(page.shownBody(), ListPage::Body::Empty);
    saveScreenshot(&page, QStringLiteral("goods_report_list_user_error_420"));
    // The tap repeats the reading of the user. The fault served one request only, so this time it
    // succeeds and the list loads after it.
    QTest::mouseClick(page.userErrorLabel(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return page.state()->rowCount() > 0; }));
    settleView(&page);
    // Either outcome is accepted, a label that is gone or one that is hidden, as long as the error
    // is no longer on screen.
    EXPECT_FALSE(page.userErrorLabel() && page.userErrorLabel()->isVisible());
    EXPECT_EQ(page.shownBody(), ListPage::Body::Cards);
}

TEST_F(GoodsReportViewTest, DetailFirstFailureReplacesTheBodyAndARefreshBringsItBack)
{
    // Fails just the first read, before the page has anything to show. That is what separates this
    // part from the failing refresh at the end.
    sandbox().setFault(sandbox::Server::Client, "rpt_goods_detail.get", errorFault("货品不存在", 1));
    RptGoodsDetailPage page;
    openPage(page, QStringLiteral("/client_rpt_goods_detail_page"), QSize(420, 800));
    ASSERT_TRUE(waitFor([&] { return page.messageLabel()->text() == QStringLiteral("货品不存在"); }));
    EXPECT_FALSE(page.showsContent());
    ASSERT_EQ(sent("rpt_goods_detail.get").size(), 1u);
    EXPECT_EQ(sent("rpt_goods_detail.get")[0]["id"], ""); // opened without arguments
    // Without the record the tabs are not loaded, so neither of their lists is asked for; the
    // stock list stands for this here.
    EXPECT_TRUE(sent("rpt_goods_stock.list").empty());

    // F5: the record comes, with both tabs.
    QTest::keyClick(&page, Qt::Key_F5);
    ASSERT_TRUE(waitFor([&] { return page.showsContent() && page.tabs()->salesLoaded && page.tabs()->stockSearched; }));
    // The tabs load once, together with the first record that arrives, and the failed attempt has
    // left no extra request.
    EXPECT_EQ(sent("rpt_goods_stock.list").size(), 1u);

    // A failing refresh says so and keeps what is shown.
    sandbox().setFault(sandbox::Server::Client, "rpt_goods_detail.get", errorFault("网络繁忙", 1));
    // reload() gives its outcome as the task's result, so the caller can tell a failed refresh
    // even though the page looks unchanged.
    EXPECT_FALSE(testsupport::runTask(page.reload()));
    EXPECT_TRUE(page.showsContent());
    // With content on screen the error goes into a toast. The message label is for a first
    // failure, where there is nothing to keep.
    EXPECT_TRUE(ui.overlay.toasts().contains(QStringLiteral("网络繁忙")));
    EXPECT_FALSE(page.detailData().empty());
}
