// In the root window over the demo data, the app grid's 门店 tiles open the retail pages: the
// two editors, the two lists (whose first bill opens its editor) and the two day pages.
#include "centre/app_centre_demo.h"

using RetailDemoTest = AppCentreDemoTest;

TEST_F(RetailDemoTest, TilesOpenTheRetailPages)
{
    openDemoWindow(600, 760); // cards on the lists
    struct Case {
        QString tile;
        const char *route;
        const char *record; // the first card's page of a list
    };
    const Case cases[] = {
        {QStringLiteral("店铺零售"), "/client_shop_retailsale_detail", nullptr},
        {QStringLiteral("零售单"), "/client_shop_retailsale_list", "/client_shop_retailsale_detail"},
        {QStringLiteral("店铺退货"), "/client_shop_return_detail", nullptr},
        {QStringLiteral("店铺退货单"), "/client_shop_return_list", "/client_shop_return_detail"},
        {QStringLiteral("店铺日结"), "/client_shop_daybalance", nullptr},
        {QStringLiteral("零售日报"), "/client_shop_retailsale_daily", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tile.toStdString());
        ASSERT_TRUE(openTile(c.tile, QString::fromLatin1(c.route)));
        testsupport::spin(200);
        testsupport::saveScreenshot(app.get(), QStringLiteral("demo_") + QString::fromLatin1(c.route).mid(1));
        // The demo's lists start with the drafts; each has one.
        if (c.record) {
            ASSERT_TRUE(openFirstCard(QString::fromLatin1(c.record)));
        }
    }
}
