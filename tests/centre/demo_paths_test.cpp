// In the root window with the demo data, the main page's 首页 and 我的 tabs lead to every page of
// the account centre but the card pages, by clicks.
#include "centre/app_centre_demo.h"

#include "app/my_app.h"
#include "app/routes/register_pages.h"
#include "pages/account_bind/tenant_decision_page.h"
#include "widgets/list/list_card.h"
#include "widgets/list/list_page.h"
#include "pages/all_app/all_app_page.h"
#include "pages/main/home/home_page.h"
#include "pages/main/main_page.h"
#include "pages/main/my/my_page.h"
#include "pages/setting/setting_page.h"
#include "widgets/views/app_grid.h"
#include "widgets/views/field_rows.h"
#include "mixins/list_page_state_mixin.h"
#include "widgets/filter/choice_menu.h"
#include "widgets/filter/filter_panel.h"
#include "widgets/filter/filter_panel_host.h"
#include "widgets/list/simple_list_page.h"

#include <QLineEdit>
#include <QTest>

#include <QToolButton>

using accounttest::click;
using accounttest::waitUntil;

// Both helpers lean on the route being the observable state: a click or a pop counts as done once
// currentRoute() reads the expected value, so each step is polled with waitUntil instead of being
// checked straight after the event.
class DemoPathsTest : public AppCentreDemoTest
{
protected:
    // Clicks `w`, expects `route` on top, then goes back to the page below.
    void visit(QWidget *w, const char *route)
    {
        // A lookup that found nothing arrives here as null and stops this visit before the click.
        // A fatal assertion returns from visit() only, so the calling test goes on to its next
        // line; the streamed route tells which visit failed.
        ASSERT_NE(w, nullptr) << route;
        // Read before the click, so the helper works from whichever page is on top: the same call
        // returns to /all_app, /main or /setting.
        const QString before = app->currentRoute();
        click(w);
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String(route); })) << route;
        testsupport::spin(30);
        app->pop(std::nullopt);
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == before; })) << route;
    }
    // The base call must be qualified, because this overload hides the base's openMain by name.
    MainPage *openMain() { return AppCentreDemoTest::openMain(420, 760); }
};

TEST_F(DemoPathsTest, TheHomeAndMyTabsLeadToThePages)
{
    auto *main = openMain();
    ASSERT_NE(main, nullptr);

    // 首页: 更多应用 → the app centre → its edit button → the home apps editor.
    auto *home = qobject_cast<HomePage *>(main->currentTabPage());
    ASSERT_NE(home, nullptr);
    // The grid can still be null just after the tab is shown, and the next line dereferences it.
    ASSERT_TRUE(waitUntil([&] { return home->grid() != nullptr; }));
    // 更多应用 is found by position: it has to stay the last tile of the home grid.
    click(home->grid()->tiles().last());
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/all_app"); }));
    auto *all = qobject_cast<AllAppPage *>(app->currentPage());
    ASSERT_TRUE(waitUntil([&] { return all->loaded(); }));
    // visit() comes back to /all_app, not to the main page, so one more pop is needed before the
    // bottom bar can be used again.
    visit(all->appBar()->findChild<QToolButton *>("editAction"), "/home_app");
    app->pop(std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); }));

    // 我的: every tile, the admin apps and the user card.
    click(main->bottomBar()->button(4));
    // Asked for after the tab click, since currentTabPage() follows the selected tab: button 4
    // gives 我的 here, button 0 gives 首页 in the next test.
    auto *my = qobject_cast<MyPage *>(main->currentTabPage());
    ASSERT_NE(my, nullptr);
    ASSERT_TRUE(waitUntil([&] { return my->loaded(); }));
    testsupport::saveScreenshot(app.get(), QStringLiteral("demo_my_tab"));
    visit(my->userCard(), "/saas_userinfo");
    visit(my->tile("企业信息"), "/saas_customer");
    visit(my->tile("帐套信息"), "/account_bind_detail");
    visit(my->tile("切换帐套"), "/account_bind_list");
    visit(my->tile("操作教程"), "/web");
    // The admin tiles are told apart by index alone, in the order findChildren returns them, so
    // reordering the grid changes what at(0) opens. The size check also keeps the index in range.
    const QList<AppTile *> admin = my->adminGrid()->findChildren<AppTile *>();
    ASSERT_EQ(admin.size(), 4);
    visit(admin.at(0), "/account_bind_detail");
    visit(my->appBar()->findChild<QToolButton *>("serviceAction"), "/about");

    // Clicked directly instead of through visit(), which would pop the settings page before its
    // own 关于 row could be tried.
    click(my->tile("系统设置"));
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/setting"); }));
    auto *setting = qobject_cast<SettingPage *>(app->currentPage());
    ASSERT_TRUE(waitUntil([&] { return setting->row("关于") != nullptr; }));
    visit(setting->row("关于"), "/about");
}

TEST_F(DemoPathsTest, AdminTilesAndTheAppCentreLeadToTheTenantLists)
{
    auto *main = openMain();
    ASSERT_NE(main, nullptr);

    // 我的 → 绑定授权 and 角色权限: each list shows the demo rows and opens its record page.
    click(main->bottomBar()->button(4));
    auto *my = qobject_cast<MyPage *>(main->currentTabPage());
    // The null test comes first and short-circuits, so the lambda never runs on a failed cast.
    ASSERT_TRUE(my && waitUntil([&] { return my->loaded(); }));
    const QList<AppTile *> admin = my->adminGrid()->findChildren<AppTile *>();
    ASSERT_EQ(admin.size(), 4);
    // One admin tile's walk: its index in the grid, the list route it opens, the record route
    // behind a card, and the exact number of demo rows. Changing the demo data means changing
    // `rows`, which must stay at least 2 because card(1) is clicked.
    struct Case {
        int tile;
        const char *route;
        const char *detail;
        int rows;
    } cases[] = {{2, "/saas_user_bind_list", "/saas_user_bind_detail", 2}, {3, "/client_perm_role_list", "/client_perm_role_detail", 5}};
    for (const Case &c : cases) {
        click(admin.at(c.tile));
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String(c.route); })) << c.route;
        auto *list = qobject_cast<ListPage *>(app->currentPage());
        ASSERT_TRUE(list && waitUntil([&] { return list->cardCount() == c.rows; })) << c.route;
        testsupport::spin(50);
        // `c.route + 1` skips the leading slash, so "/saas_user_bind_list" is saved as
        // "demo_saas_user_bind_list".
        testsupport::saveScreenshot(app.get(), QStringLiteral("demo_%1").arg(QString::fromLatin1(c.route + 1)));
        click(list->card(1));
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String(c.detail); })) << c.detail;
        testsupport::spin(200);
        testsupport::saveScreenshot(app.get(), QStringLiteral("demo_%1").arg(QString::fromLatin1(c.detail + 1)));
        // Two pops undo the two clicks, record to list and list to /main. Each is awaited, so the
        // next round clicks its admin tile with the main page on top again.
        app->pop(std::nullopt);
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String(c.route); }));
        app->pop(std::nullopt);
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); }));
    }

    // 首页 → 更多应用 → 岚曜栖票授权: the waiting customer request.
    click(main->bottomBar()->button(0));
    auto *home = qobject_cast<HomePage *>(main->currentTabPage());
    ASSERT_TRUE(home && waitUntil([&] { return home->grid() != nullptr; }));
    click(home->grid()->tiles().last());
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/all_app"); }));
    auto *all = qobject_cast<AllAppPage *>(app->currentPage());
    ASSERT_TRUE(waitUntil([&] { return all->loaded(); }));
    // Looked up by the item's name rather than by position, so the order of the app centre's tiles
    // doesn't matter here; if two tiles shared the name, the later one would be taken.
    AppTile *mini = nullptr;
    for (AppTile *t : all->findChildren<AppTile *>())
        if (t->item().name == QStringLiteral("岚曜栖票授权"))
            mini = t;
    ASSERT_NE(mini, nullptr);
    click(mini);
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/client_mptessary_bind_list"); }));
    auto *list = qobject_cast<ListPage *>(app->currentPage());
    ASSERT_TRUE(list && waitUntil([&] { return list->cardCount() == 1; }));
    testsupport::spin(50);
    testsupport::saveScreenshot(app.get(), QStringLiteral("demo_client_mptessary_bind_list"));
    click(list->card(0));
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/client_mptessary_bind_detail"); }));
    auto *detail = qobject_cast<TenantDecisionPage *>(app->currentPage());
    // The route changes before the record has to be there, so the footer is counted only once
    // record() is filled.
    ASSERT_TRUE(detail && waitUntil([&] { return !detail->record().empty(); }));
    EXPECT_EQ(detail->footerButtons().size(), 2);
}

// The app centre's 公司 opens the server-configured company list over the demo configuration: its
// cards and the output chooser.
TEST_F(DemoPathsTest, TheAppCentreOpensTheCompanyList)
{
    openDemoWindow(900, 700);
    // Makes the app centre the starting page directly, without passing through the main page and
    // its tabs.
    app->replaceAll(QStringLiteral("/all_app"));
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/all_app"); }));
    auto *all = qobject_cast<AllAppPage *>(app->currentPage());
    ASSERT_NE(all, nullptr);
    ASSERT_TRUE(waitUntil([&] { return all->loaded(); }));
    AppTile *company = nullptr;
    for (AppTile *t : all->findChildren<AppTile *>())
        if (t->item().name == QStringLiteral("公司"))
            company = t;
    ASSERT_NE(company, nullptr);
    click(company);
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/company_list"); }));
    auto *list = qobject_cast<SimpleListPage *>(app->currentPage());
    ASSERT_NE(list, nullptr);
    // Both conditions are needed: the row count alone could be met while a load is still running.
    ASSERT_TRUE(waitUntil([&] { return !list->state()->isLoading() && list->state()->rowCount() == 5; }));
    testsupport::spin(100);
    testsupport::saveScreenshot(app.get(), QStringLiteral("demo_company_list"));
    // Fatal, unlike the filter button's check below, because this button is clicked next.
    ASSERT_TRUE(list->outputButton() && list->outputButton()->isVisible());
    // Companies have no filter items: no filter button (the customer list's panel is shown in the
    // customer tests).
    EXPECT_FALSE(list->searchFilterButton() && list->searchFilterButton()->isVisible());
    click(list->outputButton());
    // The panel is reached through the host's static openPanel(), not through the list page, and
    // is null until it opens.
    ASSERT_TRUE(waitUntil([] { return FilterPanelHost::openPanel() != nullptr; }));
    testsupport::spin(50);
    // Nothing has been clicked in the panel yet, so these two chips are the choice it opens with.
    EXPECT_EQ(FilterPanelHost::openPanel()->chosenChips(QStringLiteral("output")).size(), 2);
    testsupport::saveScreenshot(app.get(), QStringLiteral("demo_company_output_chooser"));
    // Escape has to close the panel; waiting for openPanel() to turn null also keeps the test from
    // ending with it still open.
    QTest::keyClick(FilterPanelHost::openPanel(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([] { return !FilterPanelHost::openPanel(); }));
}
