// The goods retail overview: the goods from the route or the picker, the card's figures, and the
// three tabs made on first show, kept alive, and made again for another goods.
#include "report_retail/retail_fixture.h"

#include "pages/client/common/one_goods_views.h"
#include "pages/client/report/retail/goods_overview_retail_page.h"

#include <QTabWidget>

using testsupport::spin;

namespace {

class GoodsOverviewRetailTest : public RetailReportTest
{
protected:
    RptGoodsOverviewRetailPage *openOverview(const Row &args = Row::object())
    {
        auto *p = open<RptGoodsOverviewRetailPage>(QStringLiteral("/rpt_goodsoverview_retail"), args);
        spin(50);
        return p;
    }
    std::size_t sent(const char *method) { return sandbox().requests(method).size(); }
};

} // namespace

TEST_F(GoodsOverviewRetailTest, WithoutAGoodsNothingIsAsked)
{
    RptGoodsOverviewRetailPage *p = openOverview();
    ASSERT_NE(p, nullptr);
    spin(100);
    EXPECT_TRUE(p->placeholder()->isVisible());
    EXPECT_EQ(p->placeholder()->text(), QStringLiteral("点击右上角选货品"));
    EXPECT_EQ(sent("goods.overview") + sent("one_goods_stock.get"), 0u);
    EXPECT_EQ(p->title(), QStringLiteral("货品零售概况"));
}

TEST_F(GoodsOverviewRetailTest, TheCardAndTabsMadeOnFirstShowAndKept)
{
    RptGoodsOverviewRetailPage *p = openOverview(Row::parse(R"({"id":"1"})"));
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(waitUntil([&] { return p->cardName() == QStringLiteral("圆领纯棉T恤"); }));
    // 总库存: LY25001 over every stock item of the demo's stock ledger (314 + 27 + 110 + 33).
    EXPECT_EQ(p->cardTexts(), (QStringList{"编号: LY25001", "吊牌价: 129", "累计销量: 214", "总库存: 484"}));
    EXPECT_EQ(bodies("goods.overview").at(0).dump(), R"({"id":"1"})");
    // Only the shown tab exists and loads.
    ASSERT_TRUE(waitUntil([&] { return sent("one_goods_stock.get") == 1; }));
    EXPECT_NE(p->tabView(0), nullptr);
    EXPECT_EQ(p->tabView(1), nullptr);
    EXPECT_EQ(p->tabView(2), nullptr);
    EXPECT_EQ(sent("one_goods_sales.get"), 0u);

    p->tabs()->setCurrentIndex(2);
    ASSERT_TRUE(waitUntil([&] { return sent("one_goods_sales.get") == 1; }));
    auto *sales = qobject_cast<OneGoodsDetailWidget *>(p->tabView(2));
    ASSERT_NE(sales, nullptr);
    ASSERT_TRUE(waitUntil([&] { return sales->state()->isFirstLoaded(); }));
    EXPECT_EQ(p->tabs()->widget(2), sales);
    // Back and forth: the views stay and do not load again.
    p->tabs()->setCurrentIndex(0);
    p->tabs()->setCurrentIndex(2);
    spin(200);
    EXPECT_EQ(p->tabView(2), sales);
    EXPECT_EQ(sent("one_goods_sales.get"), 1u);
    EXPECT_EQ(sent("one_goods_stock.get"), 1u);

    // A reload reloads the card and every view made so far, not the others.
    testsupport::runTask(p->reloadData());
    ASSERT_TRUE(waitUntil([&] { return sent("one_goods_sales.get") == 2 && sent("one_goods_stock.get") == 2; }));
    EXPECT_EQ(sent("goods.overview"), 2u);
    EXPECT_EQ(p->tabView(1), nullptr);
    shoot(QStringLiteral("rpt_goodsoverview_retail"));
}

TEST_F(GoodsOverviewRetailTest, APickReplacesTheGoodsAndItsViews)
{
    RptGoodsOverviewRetailPage *p = openOverview(Row::parse(R"({"id":"1"})"));
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(waitUntil([&] { return sent("one_goods_stock.get") == 1 && !p->goodsRecord().empty(); }));
    QWidget *before = p->tabView(0);

    // Back from the picker without a choice: nothing changes.
    click(p->selectButton());
    spin(50);
    ASSERT_EQ(navCalls(QStringLiteral("push")).size(), 1u);
    const auto first = navCalls(QStringLiteral("push")).front();
    EXPECT_EQ(first.route, QStringLiteral("/client_goods_list"));
    EXPECT_EQ(first.args.dump(), Row::parse(R"({"openType":1,"selectedItems":["1"],"filter":{"state":1},"onlySelect":true})").dump());
    EXPECT_EQ(p->chosenGoodsId(), QStringLiteral("1"));

    nav->scriptResult(Row::parse(R"({"id":"2","code":"LY25002","name":"宽松印花T恤","unit_price":159,"stock":3})"));
    click(p->selectButton());
    ASSERT_TRUE(waitUntil([&] { return p->chosenGoodsId() == QStringLiteral("2"); }));
    ASSERT_TRUE(waitUntil([&] { return sent("goods.overview") == 2 && sent("one_goods_stock.get") == 2; }));
    EXPECT_EQ(bodies("goods.overview").back().dump(), R"({"id":"2"})");
    EXPECT_NE(p->tabView(0), nullptr);
    EXPECT_NE(p->tabView(0), before);
    EXPECT_EQ(bodies("one_goods_stock.get").back()["goods_id"], Row("2"));
}
