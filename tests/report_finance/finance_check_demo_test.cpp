// In the root window with the demo data, the app centre's 财务 group opens the three statements,
// each on its demo party with its rows.
#include "centre/app_centre_demo.h"

#include "pages/client/report/finance/finance_check_pages.h"
#include "widgets/controls/popup_menu_button_ex.h"

using accounttest::click;
using accounttest::waitUntil;

using FinanceCheckDemoTest = AppCentreDemoTest;

TEST_F(FinanceCheckDemoTest, TheAppCentreOpensEveryStatementWithItsDemoRows)
{
    AllAppPage *all = openAppCentre();
    ASSERT_NE(all, nullptr);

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
