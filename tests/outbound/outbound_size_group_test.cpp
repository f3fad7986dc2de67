// Sizes across on a new 销售出库 with goods that carry part of their size group (demo data: group
// 2 is 28-33; 高腰阔腿牛仔裤 LY25005 carries 29-32, 修身直筒牛仔裤 LY25004 all six). The bill's
// columns are the group's whichever goods the clerk picks first: each goods' figure stands under
// its size, every column has its title and no line falls back to one row per size.
#include "app/my_app.h"
#include "app/routes/register_pages.h"
#include "common/bill_editor_test_helpers.h"
#include "datasource/json_list_data_grid_source.h"
#include "mixins/list_page_state_mixin.h"
#include "utils/messages/dialogs.h"
#include "utils/messages/overlay.h"
#include "widgets/bill/bill_goods_grid_view.h"
#include "widgets/bill/goods_entry_panel.h"
#include "widgets/grid/data_grid_view.h"
#include "widgets/list/list_card.h"
#include "widgets/list/list_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTableView>

#include <map>

class OutboundSizeGroupTest : public BillEditorTest
{
protected:
    void SetUp() override
    {
        startSignedIn();
        grantAll("app_sale_outbound_detail");
        AppUtil::clientUserInfo = Row::parse(R"({"id": "U9", "name": "林一", "default_warehouse_id": "1", "default_warehouse_name": "总仓"})");
        GoodsEntryPanelView::install();
    }
    void TearDown() override
    {
        GoodsEntryPanel::install({});
        BillEditorTest::TearDown();
    }
    static QModelIndex cell(GoodsEntryPanelView *panel, const char *color, const char *size)
    {
        GoodsEntryTableModel *m = panel->table()->tableModel();
        for (int r = 0; r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c)
                if (m->colorId(r) == QLatin1String(color) && m->sizeId(c) == QLatin1String(size))
                    return m->index(r, c);
        return {};
    }
    // One goods picked in the picker: its card clicked, a figure typed in one cell, 确认.
    static void pick(MyApp *app, ListPage *picker, const char *goodsId, const char *color, const char *size, const char *figure)
    {
        int at = -1;
        ASSERT_TRUE(waitFor([&] {
            for (int i = 0; !picker->state()->isLoading() && i < picker->state()->rowCount(); ++i)
                if (rowText(picker->state()->datas()[size_t(i)], "id") == QLatin1String(goodsId))
                    at = i;
            return at >= 0;
        })) << goodsId;
        if (picker->shownBody() != ListPage::Body::Cards)
            QTest::mouseClick(picker->toggleButton(), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return picker->card(at) && picker->card(at)->isVisible(); }));
        QTest::mouseClick(picker->card(at), Qt::LeftButton);
        GoodsEntryPanelView *panel = nullptr;
        ASSERT_TRUE(waitFor([&] { return (panel = app->findChild<GoodsEntryPanelView *>()) && panel->isVisible(); }));
        const QModelIndex index = cell(panel, color, size);
        ASSERT_TRUE(index.isValid()) << goodsId << " " << size;
        panel->table()->setFocus();
        panel->table()->setCurrentIndex(index);
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(figure));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return app->findChild<GoodsEntryPanelView *>() == nullptr; }));
    }
};

TEST_F(OutboundSizeGroupTest, GoodsCarryingPartOfTheirGroupShowUnderTheGroupsColumnsWhicheverCameFirst)
{
    struct Case {
        const char *name;
        std::vector<const char *> order; // goods ids in the order picked
    } cases[] = {{"高腰阔腿牛仔裤 first", {"5", "4"}}, {"修身直筒牛仔裤 first", {"4", "5"}}};
    registerAllPages();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        overlay.clear();
        auto app = std::make_unique<MyApp>();
        app->resize(1400, 800);
        app->show();
        QApplication::setActiveWindow(app.get());
        Dialogs::install(&dialogs);
        Overlay::install(&overlay);
        GoodsEntryPanelView::install();
        app->replaceAll(QStringLiteral("/client_sale_outbound_detail"), Row::parse(R"({"customer_id": "1", "customer_name": "杭州衣尚服饰店"})"));
        auto *page = qobject_cast<BillGoodsEditorPage *>(app->currentPage());
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(waitFor([&] { return ready(page, true) && !page->state()->isBusy(); }));
        page->rebuildNow();
        QAbstractButton *add = page->toolButton(QStringLiteral("addGoods"));
        ASSERT_TRUE(add && add->isVisible());
        QTest::mouseClick(add, Qt::LeftButton);
        ListPage *picker = nullptr;
        ASSERT_TRUE(waitFor([&] {
            return app->currentRoute() == QLatin1String("/client_bill_select_goods") && (picker = qobject_cast<ListPage *>(app->currentPage()))
                && !picker->state()->isLoading();
        }));
        // 高腰阔腿牛仔裤 3 black 29; 修身直筒牛仔裤 2 navy 28.
        for (const char *id : c.order) {
            if (QLatin1String(id) == QLatin1String("5"))
                ASSERT_NO_FATAL_FAILURE(pick(app.get(), picker, "5", "1", "29", "3"));
            else
                ASSERT_NO_FATAL_FAILURE(pick(app.get(), picker, "4", "3", "28", "2"));
        }
        QPushButton *done = nullptr;
        ASSERT_TRUE(waitFor([&] { return (done = picker->findChild<QPushButton *>(QStringLiteral("selectGoodsDone"))) && done->isVisible(); }));
        QTest::mouseClick(done, Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return app->currentPage() == page && page->state()->goods.lines().totals().quantity.toStdString() == "5"; }));
        QCheckBox *across = page->sizeColumnsSwitch();
        if (!across->isChecked())
            QTest::mouseClick(across, Qt::LeftButton, {}, QPoint(8, across->height() / 2));
        ASSERT_TRUE(waitFor([&] { return across->isChecked(); }));
        page->rebuildNow();
        ASSERT_TRUE(page->goodsGrid()->showsSizeColumns()) << overlay.toasts().join('|').toStdString();
        // The six columns of the group, each titled.
        QStringList titles;
        for (const Row &col : page->goodsGrid()->grid()->source()->columns())
            if (rowText(col, "field").startsWith(QLatin1String("-size-")))
                titles << rowText(col, "title");
        EXPECT_EQ(titles, (QStringList{"28", "29", "30", "31", "32", "33"}));
        // Each goods' figure under its own size.
        std::map<std::string, std::pair<std::string, qint64>> shown;
        for (const Row &r : page->goodsGrid()->rows()) {
            if (BillGoodsGrid::isFiller(r))
                continue;
            for (int n = 1; n <= 6; ++n) {
                const std::string field = QStringLiteral("-size-%1-").arg(n).toStdString();
                if (rowInt(r, field, 0) != 0)
                    shown[rowText(r, "goods_code").toStdString()] = {titles.value(n - 1).toStdString(), rowInt(r, field)};
            }
        }
        EXPECT_EQ(shown, (std::map<std::string, std::pair<std::string, qint64>>{{"LY25005", {"29", 3}}, {"LY25004", {"28", 2}}}));
        for (const QString &t : overlay.toasts())
            EXPECT_FALSE(t.contains(QStringLiteral("尺码和单据尺码数据不一致"))) << t.toStdString();
        testsupport::saveScreenshot(app.get(), QStringLiteral("outbound_partial_group_%1").arg(QLatin1String(c.order.front())));
        app.reset();
    }
}
