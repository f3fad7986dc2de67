#pragma once
// The demo tests of the app centre: the root window with the demo data, signed in and on the
// account set, opened at "更多应用" (the app centre) from the home grid.
#include "centre/centre_fixture.h"

#include "app/my_app.h"
#include "app/routes/register_pages.h"
#include "pages/all_app/all_app_page.h"
#include "pages/main/home/home_page.h"
#include "pages/main/main_page.h"
#include "widgets/views/app_grid.h"

class AppCentreDemoTest : public CentreTest
{
protected:
    void TearDown() override
    {
        app.reset();
        CentreTest::TearDown();
    }

    // Null (after a failed expectation) when the app centre did not open.
    AllAppPage *openAppCentre()
    {
        registerAllPages();
        selectAccount();
        testsupport::runTask(AppUtil::getClientUserInfo(true));
        app = std::make_unique<MyApp>();
        app->resize(900, 760);
        app->show();
        ui = std::make_unique<RecordingUi>();
        app->replaceAll(QStringLiteral("/main"));
        EXPECT_TRUE(accounttest::waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); }));
        auto *main = qobject_cast<MainPage *>(app->currentPage());
        auto *home = main ? qobject_cast<HomePage *>(main->currentTabPage()) : nullptr;
        if (!home || !accounttest::waitUntil([&] { return home->grid() != nullptr; })) {
            ADD_FAILURE() << "no home grid";
            return nullptr;
        }
        accounttest::click(home->grid()->tiles().last()); // 更多应用
        if (!accounttest::waitUntil([&] { return app->currentRoute() == QLatin1String("/all_app"); })) {
            ADD_FAILURE() << "the app centre did not open";
            return nullptr;
        }
        auto *all = qobject_cast<AllAppPage *>(app->currentPage());
        EXPECT_TRUE(all && accounttest::waitUntil([&] { return all->loaded(); }));
        return all;
    }

    std::unique_ptr<MyApp> app;
};
