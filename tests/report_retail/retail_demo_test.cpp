// In the root window with the demo data, the app centre's 门店 group opens every report, QR and
// overview page of this area, each showing its demo rows, code or goods.
#include "centre/app_centre_demo.h"

#include "pages/client/report/retail/goods_overview_retail_page.h"
#include "pages/client/report/retail/goods_stock_v2_pages.h"
#include "pages/client/report/retail/one_goods_stock_v2_page.h"
#include "pages/client/report/retail/server_report_pages.h"
#include "pages/client/report/retail/wxvip_qrcode_pages.h"
#include "utils/session/client_config.h"
#include "widgets/list/totals_strip.h"

#include <QLabel>
#include <QToolButton>

using accounttest::click;
using accounttest::waitUntil;

using RetailDemoTest = AppCentreDemoTest;

TEST_F(RetailDemoTest, TheAppCentreOpensEveryRetailReportAndQrPage)
{
    AllAppPage *all = openAppCentre();
    ASSERT_NE(all, nullptr);
    testsupport::runTask(ClientConfig::initConfig());
    const QStringList reports{"/fxrpt_daily_sales", "/fxrpt_inoutstock", "/fxrpt_sales_gross", "/rpt_sale_stock", "/rpt_shop_perf", "/rpt_order",
                              "/client_rpt_retail_income_v2"};
    const QStringList qr{"/wxvip_shop_qrcode", "/wxvip_salesman_qrcode", "/rpt_goodsoverview_retail"};
    int opened = 0;
    for (AppTile *tile : all->findChildren<AppTile *>()) {
        const QString route = tile->item().app_page_name;
        if (!reports.contains(route) && !qr.contains(route))
            continue;
        SCOPED_TRACE(route.toStdString());
        ++opened;
        click(tile);
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == route; }));
        if (auto *p = qobject_cast<retail_report::ServerReportPage *>(app->currentPage())) {
            ASSERT_TRUE(waitUntil([&] { return !p->reportState()->isLoading(); }, 15000));
            if (route == QLatin1String("/fxrpt_inoutstock")) {
                // Loads only when asked, once the page stands in the window. A press that comes while
                // the page is still setting itself up (its button is then disabled, or the set-up
                // replaces what the press asked for) is pressed again, as a person would.
                ASSERT_TRUE(waitUntil([&] {
                    if (p->reportState()->rowCount() > 0)
                        return true;
                    if (p->refreshButton()->isVisible() && p->refreshButton()->isEnabled() && !p->reportState()->isLoading()) {
                        click(p->refreshButton());
                        waitUntil([&] { return p->reportState()->rowCount() > 0; }, 3000);
                    }
                    return p->reportState()->rowCount() > 0;
                }));
            }
            ASSERT_TRUE(waitUntil([&] { return p->reportState()->rowCount() > 0; }, 15000));
            if (p->totalsStrip()) {
                // The strip takes the totals a turn after the rows on a loaded machine.
                EXPECT_TRUE(waitUntil([&] { return p->totalsStrip()->values().first() != QStringLiteral("0"); }, 5000))
                    << p->totalsStrip()->values().first().toStdString();
            }
        } else if (auto *o = qobject_cast<RptGoodsOverviewRetailPage *>(app->currentPage())) {
            // The tile names the demo's first goods.
            EXPECT_TRUE(waitUntil([&] { return o->cardName() == QStringLiteral("圆领纯棉T恤"); }));
        } else {
            auto *q = qobject_cast<WxVipQrcodePage *>(app->currentPage());
            ASSERT_NE(q, nullptr);
            // The shop tile names the demo's first shop; the guide page asks for a choice.
            if (route == QLatin1String("/wxvip_shop_qrcode"))
                EXPECT_TRUE(waitUntil([&] { return q->showsCode(); }));
            else
                EXPECT_SOON_EQ(q->messageLabel()->text(), QStringLiteral("请选择导购"));
        }
        app->pop(std::nullopt);
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/all_app"); }));
    }
    EXPECT_EQ(opened, 10);
}

TEST_F(RetailDemoTest, TheAppCentreOpensEveryStockReportAndOneGoodsStockPage)
{
    AllAppPage *all = openAppCentre();
    ASSERT_NE(all, nullptr);
    testsupport::runTask(ClientConfig::initConfig());
    const QStringList reports{"/client_rpt_goods_stock_v2",       "/client_rpt_goods_usable_stock_v2",   "/rpt_shop_goods_stock_v2",
                              "/rpt_warehouse_goods_stock_v2",    "/rpt_shop_goods_usable_stock_v2",     "/rpt_warehouse_goods_usable_stock_v2"};
    const QStringList oneGoods{"/client_rpt_one_goods_stock_v2", "/client_rpt_one_goods_usable_stock_v2"};
    int opened = 0;
    for (AppTile *tile : all->findChildren<AppTile *>()) {
        const QString route = tile->item().app_page_name;
        if (!reports.contains(route) && !oneGoods.contains(route))
            continue;
        SCOPED_TRACE(route.toStdString());
        ++opened;
        click(tile);
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == route; }));
        if (auto *p = qobject_cast<RptGoodsStockV2Page *>(app->currentPage())) {
            // The demo user is an administrator: the list loads by itself.
            ASSERT_TRUE(waitUntil([&] { return p->stockState()->rowCount() > 0; }, 15000));
        } else {
            auto *o = qobject_cast<RptOneGoodsStockV2Page *>(app->currentPage());
            ASSERT_NE(o, nullptr);
            // 圆领纯棉T恤 in every stock item: 484 pieces (494 less the 10 XS0004 took out of 总仓), 3 of
            // them reserved in 总仓.
            const QString shown = route.contains(QLatin1String("usable")) ? QStringLiteral("数量: 481") : QStringLiteral("数量: 484");
            EXPECT_TRUE(waitUntil([&] { return o->quantityLabel()->text() == shown; }, 15000)) << o->quantityLabel()->text().toStdString();
        }
        app->pop(std::nullopt);
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/all_app"); }));
    }
    EXPECT_EQ(opened, 8);
}
