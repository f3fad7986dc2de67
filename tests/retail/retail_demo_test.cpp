// In the root window over the demo data, the app grid's 门店 tiles open the retail pages: the
// two editors, the two lists (whose first bill opens its editor) and the two day pages.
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

class RetailDemoTest : public CentreTest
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

TEST_F(RetailDemoTest, TilesOpenTheRetailPages)
{
    registerAllPages();
    selectAccount();
    app = std::make_unique<MyApp>();
    app->resize(600, 760); // cards on the lists
    app->show();
    ui = std::make_unique<RecordingUi>();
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
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String(c.route); }));
        testsupport::spin(200);
        testsupport::saveScreenshot(app.get(), QStringLiteral("demo_") + QString::fromLatin1(c.route).mid(1));
        if (!c.record)
            continue;
        auto *list = qobject_cast<ListPage *>(app->currentPage());
        ASSERT_NE(list, nullptr);
        // The demo's lists start with the drafts; each has one.
        ASSERT_TRUE(waitUntil([&] { return !list->state()->isLoading() && list->state()->rowCount() > 0; }));
        testsupport::spin(150);
        ListCard *first = nullptr;
        for (ListCard *card : list->findChildren<ListCard *>())
            if (card->isVisible() && (!first || card->y() < first->y()))
                first = card;
        ASSERT_NE(first, nullptr);
        click(first);
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String(c.record); }));
    }
}
