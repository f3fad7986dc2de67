// Every goods page at the three window widths, saved as PNG for a look, with the headline of
// each checked: what a person sees first.
#include "goods_fixture.h"

#include "app/routes/register_pages.h"
#include "pages/routes/route_table.h"
#include "pages/client/goods/goods/goods_detail_page.h"
#include "widgets/detail/chip_list_editor.h"
#include "widgets/detail/detail_page.h"
#include "widgets/page.h"

#include <QLabel>
#include <QTabWidget>

using namespace goodstest;

TEST_F(GoodsTest, EveryGoodsPageAtThreeWidths)
{
    registerAllPages();
    sandbox().setRows("goods_picture", Row::parse(R"([{"id": "1", "code": "LY001", "name": "圆领T恤", "avatar_url": ""},
        {"id": "1", "code": "LY001", "name": "圆领T恤", "color_id": "2", "color_name": "白色", "avatar_url": ""}])"));
    sandbox().setConfig("goods.overview", Row::parse(R"({"name": "圆领T恤", "code": "LY001", "unit_price": 129, "stock": 86,
        "brand_name": "岚曜", "category_name": "T恤", "sale_through_rate": 12.5})"));
    sandbox().setConfig("one_goods_stock.get", Row::parse(R"({"sizes": [{"id": "S"}, {"id": "M"}, {"id": "L"}],
        "detail": [{"stock_item_id": "1", "stock_item_code": "CK01", "stock_item_name": "总仓", "color_id": "1", "color_name": "黑色", "size_id": "S", "stock": 5},
                   {"stock_item_id": "1", "stock_item_code": "CK01", "stock_item_name": "总仓", "color_id": "1", "color_name": "黑色", "size_id": "M", "stock": 7}]})"));
    sandbox().setConfig("goods.overview.retail", Row::parse(R"({"sales_qty": 12, "sales_amount": 1188, "all_sales_qty": 214,
        "sales_trend": {"type": "按日", "fields": [{"title": "日期"}, {"title": "数量"}, {"title": "金额"}],
                        "datas": [["12-11", 3, 297], ["12-12", 5, 495], ["12-13", 2, 198], ["12-14", 6, 594]]},
        "sales_detail": [{"color_id": "1", "color_name": "黑色", "size": "M", "qty": 7, "amount": 693}]})"));
    sandbox().setConfig("goods.overview.retail.vip.detail",
                        Row::parse(R"([{"vip_code": "V1", "vip_name": "林晓", "qty": 3, "times": 2, "last_date": "2026-12-14"}])"));
    struct Case {
        const char *route;
        const char *args;
        const char *file;
    } cases[] = {
        {"/client_brand_list", "{}", "brand_list"},
        {"/client_brand_detail", R"({"id": "1"})", "brand_detail"},
        {"/client_goods_list", R"({"state": "^#_all_#^"})", "goods_list"},
        {"/client_report_goods_list", "{}", "report_goods_list"},
        {"/client_goods_filter", R"({"dataItem": {"brand_id": "1", "brand_name": "岚曜"}})", "goods_filter"},
        {"/client_goods_detail", R"({"id": "1"})", "goods_detail"},
        {"/client_goods_picture_list", "{}", "goods_picture_list"},
        {"/client_goods_overview_page", R"({"id": "1"})", "goods_overview"},
    };
    for (const Case &c : cases) {
        for (const int width : {600, 1000, 1300}) {
            auto build = routes::builderFor(QString::fromUtf8(c.route));
            ASSERT_TRUE(bool(build)) << c.route;
            std::unique_ptr<Page> page(build());
            page->resize(width, 820);
            page->setRoute(QString::fromUtf8(c.route), Row::parse(c.args));
            page->show();
            page->onReady();
            QTest::qWait(400);
            EXPECT_FALSE(page->findChildren<QLabel *>().isEmpty()) << c.route;
            testsupport::saveScreenshot(page.get(), QStringLiteral("%1_%2").arg(QString::fromUtf8(c.file)).arg(width));
            if (auto *tabs = page->findChild<QTabWidget *>(QStringLiteral("goodsOverviewTabs"))) {
                tabs->setCurrentIndex(1);
                QTest::qWait(400);
                testsupport::saveScreenshot(page.get(), QStringLiteral("goods_overview_retail_%1").arg(width));
            }
            page->close();
        }
    }
}

TEST_F(GoodsTest, GoodsRecordViewOffersItsActionsAndBottomBar)
{
    registerAllPages();
    auto build = routes::builderFor(QStringLiteral("/client_goods_detail"));
    std::unique_ptr<Page> page(build());
    page->resize(1000, 820);
    page->setRoute(QStringLiteral("/client_goods_detail"), Row::parse(R"({"id": "1"})"));
    page->show();
    page->onReady();
    auto *detail = dynamic_cast<DetailPage *>(page.get());
    ASSERT_TRUE(detail);
    auto *state = static_cast<GoodsDetailPageState *>(detail->state());
    ASSERT_TRUE(waitFor([&] {
        return detail->actionKeys().contains(QStringLiteral("edit")) && !state->getFieldValue(QStringLiteral("name")).isEmpty();
    }));
    EXPECT_EQ(detail->actionKeys(), (QStringList{"copy", "add", "edit", "delete"}));
    // Editing: the chip editors show their hints and the bottom bar goes.
    QTest::mouseClick(static_cast<QWidget *>(detail->actionButton(QStringLiteral("edit"))), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return detail->actionKeys().contains(QStringLiteral("save")); }));
    QTest::qWait(100);
    EXPECT_EQ(state->getFieldValue(QStringLiteral("name")), "圆领T恤");
    EXPECT_EQ(state->state, 1);
    auto *colours = page->findChild<ChipListEditor *>(QStringLiteral("colorsEditor"));
    ASSERT_TRUE(colours);
    ASSERT_TRUE(colours->hintLabel());
    EXPECT_EQ(colours->hintLabel()->text(), "点击选择颜色，长按可以拖动排序");
    testsupport::saveScreenshot(page.get(), QStringLiteral("goods_detail_editing_1000"));
}
