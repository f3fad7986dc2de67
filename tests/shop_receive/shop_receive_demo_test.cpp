// In the root window over the demo data, the app grid's tiles open the shop receipt editor, its
// list (whose first bill opens the editor) and the shop fee list (whose first fee opens its record).
#include "centre/app_centre_demo.h"
#include "widgets/detail/detail_page.h"

using ShopReceiveDemoTest = AppCentreDemoTest;

TEST_F(ShopReceiveDemoTest, TilesOpenTheReceiptAndFeePages)
{
    openDemoWindow(600, 760); // cards on the lists
    struct Case {
        QString tile;
        const char *route;
        const char *record; // the first card's page of a list
    };
    const Case cases[] = {
        {QStringLiteral("店铺收货"), "/client_shop_receive_detail", nullptr},
        {QStringLiteral("店铺收货单"), "/client_shop_receive_list", "/client_shop_receive_detail"},
        {QStringLiteral("店铺费用"), "/shop_fee_list", "/shop_fee_detail"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tile.toStdString());
        ASSERT_TRUE(openTile(c.tile, QString::fromLatin1(c.route)));
        testsupport::spin(200);
        testsupport::saveScreenshot(app.get(), QStringLiteral("demo_") + QString::fromLatin1(c.route).mid(1));
        if (c.record) {
            ASSERT_TRUE(openFirstCard(QString::fromLatin1(c.record)));
            // A fee's record page shows the fee it was opened on once it has read it.
            if (auto *record = dynamic_cast<DetailPage *>(app->currentPage())) {
                ASSERT_TRUE(accounttest::waitUntil([&] {
                    return !record->state()->id.isEmpty() && !rowText(record->state()->data, "code").isEmpty();
                }));
                EXPECT_SOON_EQ(record->state()->pageTitle(), QStringLiteral("店铺费用"));
            }
            testsupport::saveScreenshot(app.get(), QStringLiteral("demo_") + QString::fromLatin1(c.record).mid(1));
        }
    }
}
