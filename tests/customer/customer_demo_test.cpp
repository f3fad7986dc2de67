// In the root window over the demo data, the app centre's tiles open the customer, warehouse and
// company lists, and each list's first row opens its record page.
#include "centre/centre_fixture.h"

#include "app/my_app.h"
#include "app/routes/register_pages.h"
#include "mixins/list_page_state_mixin.h"
#include "pages/all_app/all_app_page.h"
#include "widgets/list/list_card.h"
#include "widgets/list/list_page.h"
#include "widgets/views/app_grid.h"

#include <QTest>

using accounttest::click;
using accounttest::waitUntil;

class CustomerDemoTest : public CentreTest
{
protected:
    void TearDown() override
    {
        app.reset();
        CentreTest::TearDown();
    }
    std::unique_ptr<MyApp> app;
    std::unique_ptr<RecordingUi> ui;
};

TEST_F(CustomerDemoTest, TilesOpenTheListsAndTheirRecords)
{
    registerAllPages();
    selectAccount();
    app = std::make_unique<MyApp>();
    app->resize(600, 760);
    app->show();
    ui = std::make_unique<RecordingUi>();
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
        app->replaceAll(QStringLiteral("/all_app"));
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/all_app"); }));
        auto *all = qobject_cast<AllAppPage *>(app->currentPage());
        ASSERT_NE(all, nullptr);
        ASSERT_TRUE(waitUntil([&] { return all->loaded(); }));
        AppTile *tile = nullptr;
        for (AppTile *t : all->findChildren<AppTile *>())
            if (t->item().name == c.tile)
                tile = t;
        ASSERT_NE(tile, nullptr);
        click(tile);
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String(c.list); }));
        if (!c.record)
            continue;
        auto *list = qobject_cast<ListPage *>(app->currentPage());
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(waitUntil([&] { return !list->state()->isLoading() && list->state()->rowCount() > 0; }));
        testsupport::spin(150);
        ListCard *first = nullptr;
        for (ListCard *card : list->findChildren<ListCard *>())
            if (card->isVisible() && (!first || card->y() < first->y() || (card->y() == first->y() && card->x() < first->x())))
                first = card;
        ASSERT_NE(first, nullptr);
        click(first);
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String(c.record); }));
        testsupport::spin(200);
        testsupport::saveScreenshot(app.get(), QStringLiteral("demo_") + QString::fromLatin1(c.record).mid(1));
    }
}
