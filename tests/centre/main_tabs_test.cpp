// The main screens' tabs over the demo data: each tab starts the first time it is shown, so the
// custom interface's 批发看板 shows its figures and its 我的 its account, and the report-first
// interface's 我的 tab its account too. The dashboard loads only while it is on screen.
#include "centre/app_centre_demo.h"

#include "pages/home/custom_main_page.h"
#include "pages/home/pfboss_home_page.h"
#include "pages/home/report_pages.h"
#include "pages/main/my/my_page.h"
#include "utils/session/page_util.h"

#include <QToolButton>

using accounttest::click;
using accounttest::waitUntil;

class MainTabsTest : public AppCentreDemoTest
{
protected:
    // The window on the main screen of the binding's interface, as the account-set choice opens it.
    Page *openInterface(const QString &bindId, int width)
    {
        registerAllPages();
        selectAccount(bindId, QStringLiteral("boss01"), QStringLiteral("123456"));
        app = std::make_unique<MyApp>();
        app->resize(width, 760);
        app->show();
        ui = std::make_unique<RecordingUi>();
        testsupport::runTask(PageUtil::gotoMainPage());
        if (!waitUntil([&] { return app->currentRoute() == QLatin1String("/custom_main") ||
                                    app->currentRoute() == QLatin1String("/report_main"); })) {
            ADD_FAILURE() << "no main screen: " << app->currentRoute().toStdString();
            return nullptr;
        }
        return app->currentPage();
    }
};

// The demo's custom interface (binding 4): 首页, 批发看板 and 我的 under the bar; the dashboard
// shows the server's figures once its tab is shown, and 我的 the user and the account set.
TEST_F(MainTabsTest, TheCustomInterfaceShowsTheDashboardsFiguresAndItsMyTab)
{
    for (int width : {420, 900, 1400}) {
        SCOPED_TRACE(width);
        auto *main = qobject_cast<CustomMainPage *>(openInterface(QStringLiteral("4"), width));
        ASSERT_NE(main, nullptr);
        ASSERT_TRUE(waitUntil([&] { return main->bottomBar() != nullptr; })) << "no tabs";
        ASSERT_EQ(main->navItems().size(), 3);
        EXPECT_TRUE(sandbox().requests("pfboss.home").empty()) << "a tab never shown loads nothing";

        click(main->bottomBar()->button(1));
        auto *board = qobject_cast<PfBossHomePage *>(main->tabPage(1));
        ASSERT_NE(board, nullptr);
        ASSERT_TRUE(waitUntil([&] { return !board->homeItems().empty(); })) << ui->overlay.toasts().join('|').toStdString();
        EXPECT_EQ(sandbox().requests("pfboss.home").size(), 1u);
        EXPECT_FALSE(board->appBar()->backVisible()) << "a tab has nothing to go back to";
        testsupport::spin(100);
        testsupport::saveScreenshot(app.get(), QStringLiteral("custom_main_board_%1").arg(width));

        click(main->bottomBar()->button(2));
        auto *my = qobject_cast<MyPage *>(main->tabPage(2));
        ASSERT_NE(my, nullptr);
        ASSERT_TRUE(waitUntil([&] { return my->loaded(); })) << ui->overlay.toasts().join('|').toStdString();
        EXPECT_NE(my->tile(QStringLiteral("帐套信息")), nullptr);
        testsupport::spin(100);
        testsupport::saveScreenshot(app.get(), QStringLiteral("custom_main_my_%1").arg(width));

        // Hidden behind another tab, or under another page, the dashboard asks for nothing.
        sandbox().clearRequests();
        testsupport::runTask(board->reloadData());
        EXPECT_TRUE(sandbox().requests("pfboss.home").empty());
        click(main->bottomBar()->button(1));
        testsupport::runTask(board->reloadData());
        EXPECT_EQ(sandbox().requests("pfboss.home").size(), 1u);
        app.reset();
        ui.reset();
        sandbox().clearRequests();
    }
}

// The report-first interface (binding 6): its 我的 tab shows the account once shown.
TEST_F(MainTabsTest, TheReportInterfacesMyTabShowsTheAccount)
{
    auto *main = qobject_cast<ReportMainPage *>(openInterface(QStringLiteral("6"), 900));
    ASSERT_NE(main, nullptr);
    click(main->bottomBar()->button(3));
    auto *my = qobject_cast<MyPage *>(main->tabPage(3));
    ASSERT_NE(my, nullptr);
    ASSERT_TRUE(waitUntil([&] { return my->loaded(); })) << ui->overlay.toasts().join('|').toStdString();
    EXPECT_NE(my->tile(QStringLiteral("帐套信息")), nullptr);
}
