// In the root window over the demo data, the app centre's tiles open the customer, warehouse and
// company lists, and each list's first row opens its record page.
#include "centre/app_centre_demo.h"

using CustomerDemoTest = AppCentreDemoTest;

TEST_F(CustomerDemoTest, TilesOpenTheListsAndTheirRecords)
{
    openDemoWindow(600, 760);
    struct Case {
        QString tile;
        const char *list;
        const char *record;
    };
    const Case cases[] = {
        {QStringLiteral("客户"), "/client_customer_list", "/client_customer_detail"},
        {QStringLiteral("客户(配置)"), "/customer_list", "/client_customer_detail"},
        {QStringLiteral("仓库"), "/warehouse_list", "/warehouse_detail"},
        {QStringLiteral("公司"), "/company_list", "/company_detail"},
        {QStringLiteral("公司管理"), "/client_company_list", "/client_company_detail"},
        {QStringLiteral("新增客户"), "/customer_detail", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tile.toStdString());
        ASSERT_TRUE(openTile(c.tile, QString::fromLatin1(c.list)));
        if (!c.record)
            continue;
        ASSERT_TRUE(openFirstCard(QString::fromLatin1(c.record)));
        testsupport::spin(200);
        testsupport::saveScreenshot(app.get(), QStringLiteral("demo_") + QString::fromLatin1(c.record).mid(1));
    }
}
