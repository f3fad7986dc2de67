// Pictures of the retail screens at three widths: both editors new, edited and viewed, the
// lists as cards and as a grid, the filter pages and the day pages.
#include "retail_fixture.h"

#include "pages/client/fapp_retail/retail_pages.h"
#include "pages/client/fapp_retail/shop_day_pages.h"
#include "widgets/list/filter_page.h"
#include "widgets/list/list_page.h"

#include <QAbstractButton>
#include <QLabel>

using testsupport::saveScreenshot;

// The pages run against the fixture and each picture's name joins kind, stage and width, for
// example "shop_return_edited_500", so no pass overwrites the picture of another. Apart from the
// retail payment texts the checks only wait for the page to reach a stage; how it looks is left to
// the pictures.
TEST_F(RetailTest, ScreensAtThreeWidths)
{
    for (int width : {500, 1000, 1400}) {
        const QString w = QString::number(width);
        for (bool retail : {true, false}) {
            const QString kind = retail ? QStringLiteral("retailsale") : QStringLiteral("shop_return");
            // An id in the arguments opens the saved bill for viewing; the arguments of the fresh
            // page further down have none, so that page becomes editable without a press on edit.
            auto viewed = openPage(retail, Row::parse(R"({"id": "1"})"), width);
            ASSERT_TRUE(waitFor([&] { return viewed->actionButton("edit") != nullptr; })) << width;
            testsupport::spin(50);
            // The label's text is read and not its visibility, because the wide window fills the
            // label but keeps it hidden.
            if (retail) {
                // Paid lines with their names, the sums, and the cost with the right to see it.
                EXPECT_TRUE(viewed->payInfoLabel()->text().contains(QStringLiteral("现金 200.00 找零 12.00")))
                    << viewed->payInfoLabel()->text().toStdString();
                // 200 paid less 12 change is 188; 70 off the full 188 + 70 = 258 gives 27.13%.
                EXPECT_TRUE(viewed->payInfoLabel()->text().contains(QStringLiteral("优惠金额 (27.13%): 70.00")))
                    << viewed->payInfoLabel()->text().toStdString();
            }
            saveScreenshot(viewed.get(), kind + QStringLiteral("_viewed_") + w);
            QTest::mouseClick(viewed->actionButton("edit"), Qt::LeftButton);
            ASSERT_TRUE(waitFor([&] { return viewed->actionButton("save") != nullptr; }));
            testsupport::spin(50);
            saveScreenshot(viewed.get(), kind + QStringLiteral("_edited_") + w);
            auto fresh = openPage(retail, Row::parse(R"({"shop_id": "1", "shop_name": "解放路店"})"), width);
            ASSERT_TRUE(waitFor([&] { return fresh->state()->editable; }));
            testsupport::spin(50);
            saveScreenshot(fresh.get(), kind + QStringLiteral("_new_") + w);
            // The press on edit starts a window in which a further bill action is dropped. Without
            // this wait the next pass's press could be lost.
            testsupport::spin(1100);
        }
        for (bool retail : {true, false}) {
            // Lists and filters do not go through openPage, so the test sets the size, shows the
            // page and calls onReady itself; the list also needs its route first.
            auto list = std::make_unique<ListPage>(new BillListPageState(retail ? shopRetailSaleListDecl() : shopReturnListDecl()));
            list->setRoute(QStringLiteral("/client_shop_list_screens"), Row::parse(R"({"state": "^#_all_#^"})"));
            list->resize(width, 700);
            list->show();
            list->onReady();
            waitFor([&] { return !list->state()->isLoading(); });
            testsupport::spin(100);
            saveScreenshot(list.get(), (retail ? QStringLiteral("retailsale_list_") : QStringLiteral("shop_return_list_")) + w);
            auto filter = std::make_unique<FilterPage>(new BillFilterPageState(retail ? shopRetailSaleFilterDecl() : shopReturnFilterDecl()));
            filter->resize(width, 700);
            filter->show();
            filter->onReady();
            testsupport::spin(50);
            saveScreenshot(filter.get(), (retail ? QStringLiteral("retailsale_filter_") : QStringLiteral("shop_return_filter_")) + w);
        }
    }
}
