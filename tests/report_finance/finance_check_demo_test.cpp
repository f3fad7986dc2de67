// In the root window with the demo data, the app centre's 财务 group opens the three statements,
// each on its demo party with its rows.
#include "centre/centre_fixture.h"

#include "app/my_app.h"
#include "app/routes/register_pages.h"
#include "pages/all_app/all_app_page.h"
#include "pages/client/report/finance/finance_check_pages.h"
#include "pages/main/home/home_page.h"
#include "pages/main/main_page.h"
#include "widgets/controls/popup_menu_button_ex.h"
#include "widgets/views/app_grid.h"

using accounttest::click;
using accounttest::waitUntil;

class FinanceCheckDemoTest : public CentreTest
{
protected:
    void TearDown() override
    {
        app.reset();
        CentreTest::TearDown();
    }
    std::unique_ptr<MyApp> app;
};

TEST_F(FinanceCheckDemoTest, TheAppCentreOpensEveryStatementWithItsDemoRows)
{
    registerAllPages();
    selectAccount();
    testsupport::runTask(AppUtil::getClientUserInfo(true));
    app = std::make_unique<MyApp>();
    app->resize(900, 760);
    app->show();
    ui = std::make_unique<RecordingUi>();
    app->replaceAll(QStringLiteral("/main"));
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); }));
    auto *main = qobject_cast<MainPage *>(app->currentPage());
    ASSERT_NE(main, nullptr);
    auto *home = qobject_cast<HomePage *>(main->currentTabPage());
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(waitUntil([&] { return home->grid() != nullptr; }));
    click(home->grid()->tiles().last()); // 更多应用
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/all_app"); }));
    auto *all = qobject_cast<AllAppPage *>(app->currentPage());
    ASSERT_TRUE(waitUntil([&] { return all->loaded(); }));

    const QStringList routes{"/client_receivable_check", "/client_company_receivable_check", "/client_payable_check"};
    int opened = 0;
    for (AppTile *tile : all->findChildren<AppTile *>()) {
        const QString route = tile->item().app_page_name;
        if (!routes.contains(route))
            continue;
        SCOPED_TRACE(route.toStdString());
        ++opened;
        click(tile);
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == route; }));
        auto *page = qobject_cast<FinanceCheckPage *>(app->currentPage());
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(waitUntil([&] { return !page->state()->isLoading() && !page->cards().isEmpty(); }));
        EXPECT_TRUE(page->footerText().startsWith(QStringLiteral("共")));
        EXPECT_TRUE(page->exportButton()->isVisible());
        app->pop(std::nullopt);
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/all_app"); }));
    }
    EXPECT_EQ(opened, 3);
}
