// Pictures of the shop transfer screens at three widths: both editors new, edited and viewed (the
// goods as cards when narrow, the move-in with its move-out number), the lists and the filters.
#include "shop_move_fixture.h"

#include "widgets/bill/bill_goods_card_list.h"
#include "widgets/list/filter_page.h"
#include "widgets/list/list_page.h"

#include <QCheckBox>

using testsupport::saveScreenshot;

TEST_F(ShopMoveTest, ScreensAtThreeWidths)
{
    for (int width : {500, 1000, 1400}) {
        const QString w = QString::number(width);
        for (bool in : {true, false}) {
            const QString kind = in ? QStringLiteral("shop_movein") : QStringLiteral("shop_moveout");
            // The move-in DR0001 and the move-out draft DC0002.
            auto viewed = openPage(in, Row::parse(in ? R"({"id": "1"})" : R"({"id": "2"})"), width);
            ASSERT_TRUE(waitFor([&] { return viewed->actionButton("edit") != nullptr || viewed->state()->dataItem.contains("code"); }));
            ASSERT_TRUE(waitFor([&] { return ready(viewed.get()); }));
            testsupport::spin(100);
            EXPECT_EQ(viewed->showsGoodsCards(), width < 720) << width;
            // A saved bill on a wide window turns to sizes as columns after half a second.
            if (width >= 720) {
                EXPECT_TRUE(waitFor([&] { return viewed->sizeColumnsSwitch()->isChecked(); })) << width;
            } else {
                testsupport::spin(600);
                EXPECT_FALSE(viewed->sizeColumnsSwitch()->isChecked());
            }
            if (in) {
                // The bill's move-out number shows whatever the relate mode.
                ASSERT_NE(viewed->headerControl(QStringLiteral("moveout_id")), nullptr);
                EXPECT_TRUE(viewed->headerControl(QStringLiteral("moveout_id"))->isVisible());
            }
            saveScreenshot(viewed.get(), kind + QStringLiteral("_viewed_") + w);
            if (viewed->actionButton("edit")) {
                QTest::mouseClick(viewed->actionButton("edit"), Qt::LeftButton);
                ASSERT_TRUE(waitFor([&] { return viewed->actionButton("save") != nullptr; }));
                testsupport::spin(100);
                saveScreenshot(viewed.get(), kind + QStringLiteral("_edited_") + w);
            }
            testsupport::spin(1100); // past the window after the last bill action
            auto fresh = openPage(in, Row::parse(R"({"in_shop_id": "2", "in_shop_name": "湖滨银泰店"})"), width);
            ASSERT_TRUE(waitFor([&] { return fresh->state()->editable; }));
            testsupport::spin(600);
            EXPECT_FALSE(fresh->sizeColumnsSwitch()->isChecked()) << "a new bill keeps one row per size";
            saveScreenshot(fresh.get(), kind + QStringLiteral("_new_") + w);
            testsupport::spin(1100);
        }
        for (bool in : {true, false}) {
            auto list = std::make_unique<ListPage>(new BillListPageState(in ? shopMoveinListDecl() : shopMoveoutListDecl()));
            list->setRoute(QStringLiteral("/client_shop_move_list_screens"), Row::parse(R"({"state": "^#_all_#^", "date_type": ""})"));
            list->resize(width, 700);
            list->show();
            list->onReady();
            waitFor([&] { return !list->state()->isLoading(); });
            testsupport::spin(100);
            EXPECT_FALSE(list->state()->datas().empty());
            saveScreenshot(list.get(), (in ? QStringLiteral("shop_movein_list_") : QStringLiteral("shop_moveout_list_")) + w);
            auto filter = std::make_unique<FilterPage>(new BillFilterPageState(shopMoveFilterDecl(in)));
            filter->resize(width, 700);
            filter->show();
            filter->onReady();
            testsupport::spin(50);
            saveScreenshot(filter.get(), (in ? QStringLiteral("shop_movein_filter_") : QStringLiteral("shop_moveout_filter_")) + w);
        }
    }
}
