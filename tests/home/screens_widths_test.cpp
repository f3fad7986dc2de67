// The home screens at the three window widths, grabbed for a look, and the demo owner's report
// binding reaching the report-first main screen.
#include "common/recording_navigator.h"
#include "common/sandbox_fixture.h"
#include "pages/home/custom_home_page.h"
#include "pages/home/pfboss_home_page.h"
#include "pages/home/report_pages.h"
#include "utils/http/http_util.h"
#include "utils/session/page_util.h"

#include <functional>

using testsupport::runTask;
using testsupport::saveScreenshot;
using testsupport::spin;

// Shows three home pages at a narrow, a middle and a wide window and checks their content, then
// checks which main route a bound report interface leads to. The fixture signs in first and then
// sets fixed app and card ids for the pages to show. The second test signs in again as another
// user and works on the binding list alone, without a page.
class ScreenWidthsTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        signInAndSelect();
        AppUtil::appIds = {"app_goods", "app_customer", "app_sale_outbound"};
        AppUtil::cardIds = {"app_card_goods_stock", "app_card_sale_outbound_total_data"};
    }
    RecordingNavigator nav;
};

TEST_F(ScreenWidthsTest, HomeScreensAtThreeWidths)
{
    for (int width : {420, 900, 1300}) {
        CustomHomePage home;
        ReportHomePage report;
        PfBossHomePage boss;
        for (Page *p : std::initializer_list<Page *>{&home, &report, &boss}) {
            p->resize(width, 900);
            p->show();
        }
        runTask(boss.reload(true));
        // Only the boss page's reload is awaited above; this gives the event loop time for what
        // the other two pages still have to load before their cards are checked.
        spin(1200);
        EXPECT_FALSE(home.cards().isEmpty());
        EXPECT_EQ(report.cards().size(), 3);
        EXPECT_FALSE(boss.homeItems().empty());
        // The widths fall on either side of both limits: 420 gives 1 column, 900 gives 2 and 1300
        // gives 3.
        EXPECT_EQ(boss.columns(), width >= 1200 ? 3 : width >= 720 ? 2 : 1);
        saveScreenshot(&home, QStringLiteral("screen_custom_home_%1").arg(width));
        saveScreenshot(&report, QStringLiteral("screen_report_home_%1").arg(width));
        saveScreenshot(&boss, QStringLiteral("screen_pfboss_home_%1").arg(width));
        boss.onClose();
    }
}

TEST_F(ScreenWidthsTest, DemoReportBindingOpensTheReportMainScreen)
{
    signIn("boss01", "123456");
    const Row list = runTask(HttpUtil::apiPost("account_bind.list"));
    // The reply may be a bare array or an object holding "rows". Without "rows" the loop sees
    // nothing and the check on `found` fails.
    const Row rows = list.is_array() ? list : list.value("rows", Row::array());
    bool found = false;
    for (const Row &b : rows)
        if (rowText(b, "account_bind_id") == "6") {
            found = true;
            EXPECT_EQ(PageUtil::mainRouteFor(rowText(b["mobile_ui_list"][0], "id")), "/report_main");
        }
    EXPECT_TRUE(found);
}
