// The one-goods stock page against the sandbox: the item types a user gets and the one asked for,
// the stock request, the header from the route and then from the reply, the sister link, picking
// a goods, the cards with repeated colour/size rows added up, and only the cards in view built.
#include "report_retail/retail_fixture.h"

#include "pages/client/common/one_goods_views.h"
#include "pages/client/report/retail/one_goods_stock_v2_page.h"
#include "widgets/bill/goods_size_tables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include "common/json_text.h"

using testsupport::jsonRow;

using namespace stock_report;
using testsupport::spin;

namespace {


class OneGoodsStockV2Test : public RetailReportTest
{
protected:
    RptOneGoodsStockV2Page *openOne(const QString &route, const Row &args, bool waitReply = true)
    {
        auto *p = open<RptOneGoodsStockV2Page>(route, args);
        if (!p)
            return nullptr;
        EXPECT_TRUE(waitUntil([&] { return !p->itemTypes().isEmpty(); }, 15000));
        if (waitReply) {
            EXPECT_TRUE(waitUntil([&] { return !bodies("one_goods_stock_v2.get").empty() && p->stockList()
                                               && !p->stockList()->state()->isLoading(); }, 15000));
        }
        spin(30);
        return p;
    }
    QStringList boxItems(RptOneGoodsStockV2Page *p)
    {
        QStringList out;
        for (int i = 0; i < p->itemTypeBox()->count(); ++i)
            out << p->itemTypeBox()->itemText(i);
        return out;
    }
};

} // namespace

TEST_F(OneGoodsStockV2Test, ItemTypesAndTheStockRequest)
{
    struct Case {
        const char *route;
        std::string permApp;
        const char *perms;
        const char *args;
        QStringList types;
        const char *request; // null: none
        const char *hint;
        const char *sister;  // "" none
        const char *quantity; // the label after the reply
    };
    // 圆领纯棉T恤 (goods 1): 143 in the shops; 484 in all stock items, 3 of them reserved in the
    // warehouses (341 there, 338 usable). XS0004 took 10 of it out of 总仓: 494, 351 and 348 before.
    const Case cases[] = {
        {"/client_rpt_one_goods_stock_v2", "rpt_one_goods_stock_v2", R"({"isadmin":true})", R"({"goods_id":"1","item_type":2})",
         {"全部", "仓库", "店铺"}, R"({"goods_id":"1","keywords":"","stock_type":0,"item_type":2})", "店铺编号、店铺名称", "查看可用库存", "数量: 143"},
        // Type 2 without shop_stock falls back to 全部.
        {"/client_rpt_one_goods_stock_v2", "rpt_one_goods_stock_v2", R"({"warehouse_stock":true})", R"({"goods_id":"1","item_type":2})",
         {"全部", "仓库"}, R"({"goods_id":"1","keywords":"","stock_type":0,"item_type":0})", "仓库编号、仓库名称、店铺编号、店铺名称", "", "数量: 484"},
        {"/client_rpt_one_goods_usable_stock_v2", "rpt_one_goods_usable_stock_v2", R"({"stock":true,"warehouse_stock":true})",
         R"({"goods_id":"1","item_type":1})", {"全部", "仓库"}, R"({"goods_id":"1","keywords":"","stock_type":1,"item_type":1})",
         "仓库编号、仓库名称", "查看库存", "数量: 338"},
        // Type 0 stays 全部 even with every type offered.
        {"/client_rpt_one_goods_usable_stock_v2", "rpt_one_goods_usable_stock_v2", R"({"isadmin":true})", R"({"goods_id":"1"})",
         {"全部", "仓库", "店铺"}, R"({"goods_id":"1","keywords":"","stock_type":1,"item_type":0})",
         "仓库编号、仓库名称、店铺编号、店铺名称", "查看库存", "数量: 481"},
        // No goods: nothing is asked, the page asks for a pick.
        {"/client_rpt_one_goods_stock_v2", "rpt_one_goods_stock_v2", R"({})", "{}", {"全部"}, nullptr, "", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.route) + " " + c.perms);
        page.reset();
        sandbox().setPerm("app_" + c.permApp, jsonRow(c.perms));
        sandbox().clearRequests();
        RptOneGoodsStockV2Page *p = openOne(QString::fromLatin1(c.route), jsonRow(c.args), c.request != nullptr);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(bodies("app_user_perm.get").at(0), Row({{"app_id", "app_" + c.permApp}}));
        EXPECT_EQ(boxItems(p), c.types);
        EXPECT_EQ(p->sisterLink()->isVisible() ? p->sisterLink()->text() : QString(), QString::fromUtf8(c.sister));
        const auto sent = bodies("one_goods_stock_v2.get");
        if (!c.request) {
            spin(200);
            EXPECT_TRUE(bodies("one_goods_stock_v2.get").empty());
            EXPECT_TRUE(p->placeholder()->isVisible());
            EXPECT_EQ(p->placeholder()->text(), "点击右上角图标选择货品");
            EXPECT_FALSE(p->headerBar()->isVisible());
            continue;
        }
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].dump(), jsonRow(c.request).dump());
        EXPECT_EQ(p->stockList()->searchEdit()->placeholderText(), QString::fromUtf8(c.hint));
        EXPECT_EQ(p->quantityLabel()->text(), QString::fromUtf8(c.quantity));
    }
}

TEST_F(OneGoodsStockV2Test, CardsAddUpRepeatedColourSizeRows)
{
    sandbox().setPerm("app_rpt_one_goods_stock_v2", jsonRow(R"({"isadmin":true})"));
    // A reply that gives 总仓's black S twice (1 and 2), as a server may per batch.
    const auto row = [](const char *item, const char *color, const char *colorName, const char *size, int stock) {
        const bool shop = std::string(item) == "2";
        return Row({{"stock_item_id", item}, {"stock_item_code", shop ? "MD01" : "CK01"}, {"stock_item_name", shop ? "解放路店" : "总仓"},
                    {"color_id", color}, {"color_name", colorName}, {"size_id", size}, {"stock", stock}});
    };
    Row reply = jsonRow(R"({"goods_id":"1","goods_code":"LY25001","goods_name":"圆领纯棉T恤","avatar_url":"","quantity":15,
                            "sizes":[{"id":"S"},{"id":"M"}]})");
    reply["detail"] = Row::array({row("1", "1", "黑色", "S", 1), row("1", "1", "黑色", "M", 3), row("1", "2", "白色", "S", 4),
                                  row("2", "1", "黑色", "S", 5), row("1", "1", "黑色", "S", 2)});
    sandbox().setConfig("one_goods_stock_v2.get", reply);
    RptOneGoodsStockV2Page *p = openOne(QStringLiteral("/client_rpt_one_goods_stock_v2"), jsonRow(R"({"goods_id":"1","goods_code":"X1","goods_name":"旧名"})"));
    ASSERT_NE(p, nullptr);
    // The reply replaced the route's header.
    EXPECT_EQ(p->titleLabel()->text(), "LY25001 圆领纯棉T恤");
    const Rows &groups = p->stockList()->state()->groups();
    ASSERT_EQ(groups.size(), 2u);
    // 总仓 black S came as 1 and 2.
    const Row &black = groups[0]["detail"][0];
    EXPECT_EQ(black["color_name"], "黑色");
    EXPECT_EQ(black["detail"][0]["size_id"], "S");
    EXPECT_EQ(black["detail"][0]["stock"].get<double>(), 3.0);
    double total = 0;
    for (const Row &g : groups)
        total += g["stock"].get<double>();
    EXPECT_EQ(total, 15.0);
    EXPECT_TRUE(p->stockList()->state()->groupTitle(0).startsWith(QStringLiteral("CK01 总仓(")));
    shoot(QStringLiteral("one_goods_stock_v2"));
}

TEST_F(OneGoodsStockV2Test, TheSisterLinkReplacesThePageWithTheGoodsAndType)
{
    sandbox().setPerm("app_rpt_one_goods_stock_v2", jsonRow(R"({"usable_stock":true,"shop_stock":true})"));
    RptOneGoodsStockV2Page *p = openOne(QStringLiteral("/client_rpt_one_goods_stock_v2"),
                                        jsonRow(R"({"goods_id":"1","item_type":2,"avatar_url":"a.png"})"));
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->sisterLink()->isVisible());
    click(p->sisterLink());
    const auto calls = navCalls(QStringLiteral("pushReplacement"));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].route, "/client_rpt_one_goods_usable_stock_v2");
    // The picture is not passed on.
    EXPECT_EQ(calls[0].args.dump(), jsonRow(R"({"goods_id":"1","item_type":2,"goods_code":"LY25001","goods_name":"圆领纯棉T恤"})").dump());
}

TEST_F(OneGoodsStockV2Test, PickingAGoodsAndChoosingATypeReload)
{
    sandbox().setPerm("app_rpt_one_goods_stock_v2", jsonRow(R"({"isadmin":true})"));
    RptOneGoodsStockV2Page *p = openOne(QStringLiteral("/client_rpt_one_goods_stock_v2"), Row::object(), false);
    ASSERT_NE(p, nullptr);
    // Back without a choice changes nothing.
    nav->scriptResult(std::nullopt);
    click(p->selectButton());
    spin(100);
    EXPECT_TRUE(p->goodsId().isEmpty());
    ASSERT_EQ(navCalls(QStringLiteral("push")).size(), 1u);
    EXPECT_EQ(navCalls(QStringLiteral("push"))[0].route, "/client_goods_list");
    EXPECT_EQ(navCalls(QStringLiteral("push"))[0].args.dump(),
              jsonRow(R"({"openType":1,"selectedItems":[],"filter":{"state":1},"onlySelect":true})").dump());

    sandbox().clearRequests();
    nav->scriptResult(jsonRow(R"({"id":"2","code":"LY25002","name":"连帽卫衣"})"));
    click(p->selectButton());
    // Code and name at once, the quantity once the reply is in.
    ASSERT_TRUE(waitUntil([&] { return p->goodsId() == "2"; }));
    EXPECT_EQ(p->titleLabel()->text(), "LY25002 连帽卫衣");
    ASSERT_TRUE(waitUntil([&] { return bodies("one_goods_stock_v2.get").size() == 1 && !p->stockList()->state()->isLoading(); }, 15000));
    EXPECT_EQ(bodies("one_goods_stock_v2.get")[0]["goods_id"], "2");
    EXPECT_TRUE(p->headerBar()->isVisible());
    EXPECT_FALSE(p->headerBar()->findChild<QWidget *>(QStringLiteral("oneGoodsAvatar")));

    sandbox().clearRequests();
    QComboBox *box = p->itemTypeBox();
    box->setCurrentIndex(1);
    Q_EMIT box->activated(1);
    ASSERT_TRUE(waitUntil([&] { return bodies("one_goods_stock_v2.get").size() == 1; }, 15000));
    EXPECT_EQ(bodies("one_goods_stock_v2.get")[0]["item_type"], 1);
    EXPECT_EQ(p->stockList()->searchEdit()->placeholderText(), "仓库编号、仓库名称");
}

TEST_F(OneGoodsStockV2Test, AFailedPermissionFetchLeavesOnlyAll)
{
    sandbox::Fault fault;
    fault.errcode = 1;
    fault.errmsg = "权限读取失败";
    sandbox().setFault(sandbox::Server::Client, "app_user_perm.get", fault);
    RptOneGoodsStockV2Page *p = openOne(QStringLiteral("/client_rpt_one_goods_stock_v2"), jsonRow(R"({"goods_id":"1","item_type":1})"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(boxItems(p), QStringList{"全部"});
    EXPECT_TRUE(ui->overlay.toasts().contains(QStringLiteral("权限读取失败")));
    EXPECT_FALSE(p->sisterLink()->isVisible());
    EXPECT_EQ(bodies("one_goods_stock_v2.get").at(0)["item_type"], 0);
}

TEST_F(OneGoodsStockV2Test, OnlyTheCardsInViewAreBuiltAndEachShowsItsOwnTable)
{
    // 80 places of two colours and two sizes: far more cards than a window shows.
    Row detail = Row::array();
    for (int item = 0; item < 80; ++item)
        for (int c = 0; c < 2; ++c)
            for (int s = 0; s < 2; ++s) {
                Row r = Row::object();
                r["stock_item_id"] = std::to_string(item + 1);
                r["stock_item_code"] = "CK" + std::to_string(100 + item);
                r["stock_item_name"] = "仓" + std::to_string(item);
                r["color_id"] = std::to_string(c + 1);
                r["color_name"] = c == 0 ? "黑色" : "白色";
                r["size_id"] = s == 0 ? "S" : "M";
                r["stock"] = item + 1;
                detail.push_back(std::move(r));
            }
    Row reply = jsonRow(R"({"goods_code":"LY25001","goods_name":"圆领纯棉T恤","sizes":[{"id":"S"},{"id":"M"}]})");
    reply["detail"] = std::move(detail);
    sandbox().setConfig("one_goods_stock_v2.get", reply);
    sandbox().setPerm("app_rpt_one_goods_stock_v2", jsonRow(R"({"isadmin":true})"));
    RptOneGoodsStockV2Page *p = openOne(QStringLiteral("/client_rpt_one_goods_stock_v2"), jsonRow(R"({"goods_id":"1"})"));
    ASSERT_NE(p, nullptr);
    OneGoodsDetailWidget *list = p->stockList();
    ASSERT_TRUE(waitUntil([&] { return list->cardCount() == 80; }));
    spin(50);

    using GoodsSizeTables::GoodsHSizeDataTableWidget;
    using GoodsSizeTables::GoodsVSizeDataTableWidget;
    auto titleOf = [&](int row) {
        QWidget *card = list->cardOf(row);
        auto *title = card ? card->findChild<QLabel *>(QStringLiteral("oneGoodsGroupTitle")) : nullptr;
        return title ? title->text() : QString();
    };
    // Every card that exists is near the view, with its own title and table; the far ones do not.
    const int built = list->builtCardCount();
    EXPECT_GT(built, 0);
    EXPECT_LT(built, 20);
    EXPECT_EQ(list->body()->findChildren<GoodsHSizeDataTableWidget *>().size(), built);
    EXPECT_EQ(titleOf(0), "CK100 仓0(4)");
    EXPECT_EQ(list->cardOf(79), nullptr);
    auto *first = list->cardOf(0)->findChild<GoodsHSizeDataTableWidget *>();
    ASSERT_NE(first, nullptr);
    // 颜色, S, M, 合计: black S is 1.
    EXPECT_EQ(first->cellText(1, 1), "1");

    // Scrolled to the end: the last cards are built with their own figures, the first ones go.
    QScrollBar *bar = list->cardArea()->verticalScrollBar();
    // (The cards not yet seen have estimated heights: the end moves as the last ones are measured.)
    ASSERT_TRUE(waitUntil([&] {
        bar->setValue(bar->maximum());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return list->cardOf(79) != nullptr && list->cardOf(0) == nullptr;
    }));
    EXPECT_EQ(titleOf(79), "CK179 仓79(320)");
    auto *last = list->cardOf(79)->findChild<GoodsHSizeDataTableWidget *>();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->cellText(2, 2), "80");
    EXPECT_LT(list->builtCardCount(), 20);

    // 尺码竖排 on the last card switches that card only, and it stays so when built again.
    auto *toggle = list->cardOf(79)->findChild<QCheckBox *>(QStringLiteral("oneGoodsSizeDown"));
    ASSERT_NE(toggle, nullptr);
    toggle->click();
    ASSERT_TRUE(waitUntil([&] { return list->cardOf(79) && list->cardOf(79)->findChild<GoodsVSizeDataTableWidget *>(); }));
    // Sizes down: 颜色, 尺码 and the stock's own label; black S is 80.
    auto *down = list->cardOf(79)->findChild<GoodsVSizeDataTableWidget *>();
    EXPECT_EQ(QStringList({down->cellText(0, 0), down->cellText(0, 1), down->cellText(0, 2)}), QStringList({"颜色", "尺码", "库存"}));
    EXPECT_EQ(QStringList({down->cellText(1, 0), down->cellText(1, 1), down->cellText(1, 2)}), QStringList({"黑色", "S", "80"}));
    EXPECT_EQ(list->state()->displayMode(79), 1);
    EXPECT_EQ(list->state()->displayMode(78), 0);
    ASSERT_NE(list->cardOf(78), nullptr);
    EXPECT_NE(list->cardOf(78)->findChild<GoodsHSizeDataTableWidget *>(), nullptr);
    bar->setValue(0);
    ASSERT_TRUE(waitUntil([&] { return list->cardOf(0) != nullptr && list->cardOf(79) == nullptr; }));
    ASSERT_TRUE(waitUntil([&] {
        bar->setValue(bar->maximum());
        return list->cardOf(79) != nullptr;
    }));
    EXPECT_NE(list->cardOf(79)->findChild<GoodsVSizeDataTableWidget *>(), nullptr);
    EXPECT_TRUE(list->cardOf(79)->findChild<QCheckBox *>(QStringLiteral("oneGoodsSizeDown"))->isChecked());
    testsupport::saveScreenshot(page.get(), QStringLiteral("one_goods_stock_v2_many_420"));
}
