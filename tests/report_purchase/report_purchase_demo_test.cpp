// In the root window with the demo data, the app centre opens the purchase, salesman and shop
// reports; the supplier summary drills to the receiving bills and on to one bill.
#include "centre/app_centre_demo.h"

#include "common/report_days.h"

#include "widgets/cards/dashboard_cards.h"
#include "widgets/list/report_page.h"

#include <QPushButton>

using accounttest::click;
using accounttest::waitUntil;

using PurchaseDemoTest = AppCentreDemoTest;

TEST_F(PurchaseDemoTest, TheAppCentreOpensEveryReportAndTheDrillsLeadToABill)
{
    AllAppPage *all = openAppCentre();
    ASSERT_NE(all, nullptr);
    // The supplier summary last: it stays open for the drills.
    const QStringList routes = {"/client_rpt_purchase_brand_analyse_page", "/client_rpt_purchase_brand_detail_page",
                                "/client_rpt_purchase_goods_analyse_page", "/client_rpt_purchase_goods_detail_page",
                                "/client_rpt_salesman_analyse_page",       "/client_rpt_salesman_pf_analyse_page",
                                "/client_rpt_shop_bill_sales_list_page",   "/client_rpt_shop_sales_analyse_page",
                                "/client_rpt_shop_vip_sum_page",           "/client_rpt_purchase_analyse_page"};
    QMap<QString, AppTile *> tiles;
    for (AppTile *tile : all->findChildren<AppTile *>())
        tiles.insert(tile->item().app_page_name, tile);
    for (const QString &route : routes) {
        SCOPED_TRACE(route.toStdString());
        ASSERT_TRUE(tiles.contains(route));
        sandbox().setToday(testsupport::dayOfRows(route));
        click(tiles[route]);
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == route; }));
        auto *page = qobject_cast<ReportListPage *>(app->currentPage());
        ASSERT_NE(page, nullptr);
        // The wholesale salesmen's report opens on today (the sandbox's 17 Dec), which holds the
        // demo's audited XS0004 of 郑海峰.
        ASSERT_TRUE(waitUntil([&] { return !page->state()->isLoading() && page->state()->rowCount() > 0; }));
        ASSERT_TRUE(waitUntil([&] { return !page->footerTexts().isEmpty(); }));
        if (route != routes.last()) {
            app->pop(std::nullopt);
            ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/all_app"); }));
        }
    }

    // 采购汇总报表 of 2026-12-12 → 展开显示 → 采购收货单 of 杭州锦程服饰 (G002, that day's one supplier)
    // → its bill CS0002.
    auto *summary = qobject_cast<ReportListPage *>(app->currentPage());
    summary->state()->chooseHeaderOption(4, 1);
    QPushButton *inbound = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        if (!summary->reportCard(0) || summary->reportCard(0)->isFolded())
            return false;
        for (QPushButton *b : summary->reportCard(0)->findChildren<QPushButton *>(QStringLiteral("reportDrill")))
            if (b->text() == QStringLiteral("采购收货单"))
                inbound = b;
        return inbound != nullptr;
    }));
    click(inbound);
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/client_rpt_purchase_inbound_bill_list_page"); }));
    auto *bills = qobject_cast<ReportListPage *>(app->currentPage());
    ASSERT_TRUE(waitUntil([&] { return !bills->state()->isLoading() && bills->state()->rowCount() > 0; }));
    EXPECT_EQ(rowText(bills->state()->headerItems()[1], "name"), "G002");
    ASSERT_EQ(bills->state()->rowCount(), 1);
    EXPECT_EQ(rowText(bills->state()->datas()[0], "code"), "CS0002");
    EXPECT_EQ(rowText(bills->state()->datas()[0], "supplier_id"), "2");
    bills->state()->tapItem(0);
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/client_rpt_purchase_inbound_bill_detail_page"); }));
    testsupport::spin(300);
    testsupport::saveScreenshot(app.get(), QStringLiteral("demo_purchase_inbound_bill_detail"));
}
