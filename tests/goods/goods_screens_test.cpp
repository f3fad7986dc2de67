// Every goods page at the three window widths, saved as PNG for a look, with the headline of
// each checked: what a person sees first.
#include "goods_fixture.h"

#include "app/routes/register_pages.h"
#include "common/list_body.h"
#include "common/widget_test.h"
#include "pages/client/goods/goods/goods_list_page.h"
#include "widgets/controls/common_input_bar.h"
#include "widgets/controls/popup_menu_button_ex.h"
#include "widgets/controls/slidable_action.h"
#include "widgets/views/small_views.h"
#include "widgets/list/list_card.h"
#include "widgets/list/list_page.h"
#include "pages/routes/route_table.h"
#include "pages/client/goods/goods/goods_detail_page.h"
#include "widgets/detail/chip_list_editor.h"
#include "widgets/detail/detail_page.h"
#include "widgets/page.h"

#include <QLabel>
#include <QMenu>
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

// A name typed in the 货号 mode finds nothing: the empty list says what that mode searches and
// which mode finds names, and choosing that mode searches again and finds the goods. The empty
// list said only "暂无数据", as if the goods were not there.
TEST_F(GoodsTest, ANameTypedInTheCodeModeIsToldWhatTheModeSearches)
{
    registerAllPages();
    auto build = routes::builderFor(QStringLiteral("/client_goods_list"));
    ASSERT_TRUE(bool(build));
    std::unique_ptr<Page> page(build());
    page->resize(900, 820);
    page->setRoute(QStringLiteral("/client_goods_list"), Row::object());
    page->show();
    page->onReady();
    auto *list = dynamic_cast<ListPage *>(page.get());
    ASSERT_TRUE(list);
    ASSERT_TRUE(waitFor([&] { return list->state()->rowCount() == 2 && !list->state()->isLoading(); }));
    auto *bar = page->findChild<CommonInputBar *>();
    ASSERT_TRUE(bar);
    ASSERT_EQ(bar->modeLabel()->text(), QStringLiteral("货号"));
    bar->lineEdit()->setFocus();
    uitest::typeText(bar->lineEdit(), QStringLiteral("牛仔"));
    QTest::keyClick(bar->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !bodies("goods.list").empty() && rowText(bodies("goods.list").back()["filter"], "code") == "牛仔"; }));
    ASSERT_TRUE(waitFor([&] { return list->state()->rowCount() == 0 && !list->state()->isLoading(); }));
    QApplication::processEvents();
    EmptyWidget *empty = list->emptyView();
    ASSERT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->label()->text(), QStringLiteral("暂无数据\n按「货号」查询：货号模糊查询\n要按货号、品名查找，请切换到「通用查询」"));
    testsupport::saveScreenshot(page.get(), QStringLiteral("goods_list_code_mode_empty_900"));

    PopupMenuEx *menu = bar->modeButton()->showMenu();
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->rows().size(), 3);
    QTest::mouseClick(menu->rows()[2], Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return rowText(bodies("goods.list").back()["filter"], "keywords") == "牛仔"; }));
    ASSERT_TRUE(waitFor([&] { return list->state()->rowCount() == 1 && !list->state()->isLoading(); }));
    // A search in the general mode that finds nothing is the plain empty list.
    bar->lineEdit()->setFocus();
    bar->lineEdit()->selectAll();
    uitest::typeText(bar->lineEdit(), QStringLiteral("没有的货"));
    QTest::keyClick(bar->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return list->state()->rowCount() == 0 && !list->state()->isLoading(); }));
    QApplication::processEvents();
    EXPECT_EQ(empty->label()->text(), QStringLiteral("暂无数据"));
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
    EXPECT_EQ(detail->actionKeys(), (QStringList{"delete", "copy", "add", "edit"}));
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

// The goods cards of the goods tab, by the pointer: the row's actions (销售, 采购, 概况 …) show on
// the card the pointer is over, beside its text rather than over it, and a click where the
// pointer went in (the picture and the name at the card's left) opens the goods record. They
// stood over the card's left 192 px and the first click on a card opened a new 采购收货 bill.
// Focus alone (Tab onto a card) shows no actions; the context menu hides them while it is open.
namespace {

// Moves the pointer over `w` at `pos` in its own window. QTest::mouseMove on a widget only sets
// the cursor position, and the offscreen platform hands the move to the first shown top-level
// window at that point: on a slow machine the tooltip an earlier hover raised lay there, and the
// card under it never heard the pointer come in.
void hover(QWidget *w, QPoint pos)
{
    QWidget *top = w->window();
    QTest::mouseMove(top->windowHandle(), w->mapTo(top, pos));
}

} // namespace

TEST_F(GoodsTest, GoodsCardActionsShowOnTheHoveredCardBesideItsText)
{
    registerAllPages();
    sandbox().setConfig("apps_user_perm_rule.get", Row::parse(R"({"app_sale_outbound_detail": true,
        "app_sale_inbound_return_detail": true, "app_purchase_inbound_detail": true})"));
    for (const int width : {420, 1280}) {
        SCOPED_TRACE(width);
        nav.clear();
        auto page = std::make_unique<GoodsListPage>(0, false);
        page->setRoute(QStringLiteral("/client_goods_list"), Row::parse(R"({"state": "^#_all_#^"})"));
        page->resize(width, 800);
        page->show();
        page->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
        page->onReady();
        ASSERT_TRUE(waitFor([&] { return page->cardCount() >= 2 && !page->goodsState()->appAddPerms().empty(); }));
        // A wide window may start on the grid: the cards are the other display.
        ASSERT_TRUE(uitest::showCards(page.get()));
        ASSERT_TRUE(waitFor([&] { return page->cardCount() >= 2; }));
        // The shortcuts came after the first cards: the cards are built again with them.
        ASSERT_TRUE(waitFor([&] {
            auto *r = qobject_cast<SlidableRow *>(page->cardRow(0));
            return r && r->actions().size() == 6;
        }));
        QCoreApplication::processEvents();
        auto *first = qobject_cast<SlidableRow *>(page->cardRow(0));
        auto *second = qobject_cast<SlidableRow *>(page->cardRow(1));
        ASSERT_TRUE(first && second);

        // Tab onto the first card with the pointer on the second: the second shows its actions.
        page->card(0)->setFocus(Qt::TabFocusReason);
        hover(page.get(), QPoint(5, 5)); // the pointer comes from the app bar
        hover(second, QPoint(second->width() / 2, second->height() / 2));
        ASSERT_TRUE(waitFor([&] { return second->actionsShown(); }, 2000));
        EXPECT_FALSE(first->actionsShown()) << "the focused card is not the hovered one";

        // Over the first card, at its left: what lies under the pointer is the card, and no
        // label of the card lies under the actions.
        const QPoint left(20, first->height() / 2);
        hover(first, left);
        ASSERT_TRUE(waitFor([&] { return first->actionsShown() && !second->actionsShown(); }, 2000));
        QCoreApplication::processEvents();
        QRect strip;
        for (SlidableActionButton *a : first->actions())
            if (a->isVisible())
                strip |= QRect(a->mapTo(first, QPoint(0, 0)), a->size());
        if (auto *more = first->findChild<QWidget *>(QStringLiteral("slidableMore")); more && more->isVisible())
            strip |= QRect(more->mapTo(first, QPoint(0, 0)), more->size());
        ASSERT_FALSE(strip.isEmpty());
        EXPECT_GE(strip.left(), first->width() / 2) << "the actions stand at the card's end";
        EXPECT_LE(strip.width(), first->width() / 2 + 1);
        for (QLabel *label : page->card(0)->findChildren<QLabel *>()) {
            if (!label->isVisible() || label->text().isEmpty())
                continue;
            const QRect r(label->mapTo(first, QPoint(0, 0)), label->size());
            EXPECT_FALSE(r.intersects(strip)) << label->text().toStdString() << " lies under the actions";
        }
        QWidget *under = first->childAt(left);
        ASSERT_NE(under, nullptr);
        EXPECT_FALSE(qobject_cast<SlidableActionButton *>(under)) << "the click would run an action";
        QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(first, left));
        ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
        EXPECT_EQ(nav.calls()[0].route, "/client_goods_detail");

        // Every action is one click away: in the strip or behind its 更多, and in the context menu.
        QStringList menuLabels;
        QMenu *menu = uitest::openContextMenu(first);
        ASSERT_NE(menu, nullptr);
        for (QAction *a : menu->actions())
            menuLabels << a->text();
        EXPECT_EQ(menuLabels, (QStringList{"销售", "退货", "采购", "概况", "详情", "库存"}));
        EXPECT_FALSE(first->actionsShown()) << "the menu stands where the strip was";
        menu->close();
        page->close();
    }
}
