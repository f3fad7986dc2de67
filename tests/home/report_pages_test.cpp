// The report-first screens: the home keeps its card instances and reloads them on refresh, its
// apps are never narrowed; the main screen's tabs and double back.
#include "common/recording_navigator.h"
#include "common/sandbox_fixture.h"
#include "pages/client/report/goods/goods_report_pages.h"
#include "pages/home/report_pages.h"
#include "pages/main/main_page.h"
#include "pages/no_found_page.h"
#include "widgets/cards/card_widget.h"
#include "utils/chart/chart_layout.h"
#include "widgets/cards/dashboard_cards.h"
#include "widgets/chart/chart_canvas.h"
#include "widgets/chart/common_flchart.h"

#include <QLabel>
#include <QToolButton>
#include <QTest>
#include <algorithm>
#include <functional>

using testsupport::runTask;
using testsupport::saveScreenshot;
using testsupport::spin;
using testsupport::waitUntil;

// Fixture for the report-first pages, signed in and with a recording navigator. It narrows the
// allowed apps to one on purpose, so the tests that expect five apps also prove that these pages
// ignore that list.
class ReportPagesTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        signInAndSelect();
        AppUtil::appIds = {"app_goods"}; // allowed ids of a custom interface do not apply here
    }
    RecordingNavigator nav;
};

TEST_F(ReportPagesTest, HomeReloadsTheSameCardsAndShowsAllApps)
{
    ReportHomePage page;
    page.resize(420, 900);
    page.show();
    ASSERT_TRUE(waitUntil([&] { return page.salesCarousel() && page.cards().size() == 3; }));
    // Only the carousel page in front has loaded: one sales request, for today. The other periods
    // wait until they are shown.
    ASSERT_TRUE(waitUntil([&] { return sandbox().requests("rpt_sales_analyse.get").size() == 1
                                       && sandbox().requests("rpt_sales_discount_trend.get").size() == 1; }));
    EXPECT_EQ(Row::parse(sandbox().requests("rpt_sales_analyse.get")[0].body), Row::parse(R"({"date_type": "today"})"));
    EXPECT_EQ(page.apps().size(), 5); // four home apps and 更多应用
    spin(300);
    saveScreenshot(&page, "report_home_420");

    // Bringing the month page to the front triggers its first load, which raises the number of
    // sales requests to 2.
    page.salesCarousel()->setCurrentIndex(2);
    auto *month = qobject_cast<SalesDataCard *>(page.salesCarousel()->page(2));
    ASSERT_TRUE(month);
    // Waits for the card to finish as well as for its request, so that the refresh below starts
    // from idle cards.
    ASSERT_TRUE(waitUntil([&] { return sandbox().requests("rpt_sales_analyse.get").size() == 2 && !month->isLoading(); }));
    const QList<DataCardBase *> before = page.cards();
    QTest::keyClick(&page, Qt::Key_F5);
    // Two more requests, from 2 to 4: the refresh reloads the two periods shown so far, today and
    // month, and the period in between, never shown, adds none.
    ASSERT_TRUE(waitUntil([&] { return sandbox().requests("rpt_sales_analyse.get").size() == 4; }));
    EXPECT_EQ(page.cards(), before); // the same instances, reloaded in place
    EXPECT_EQ(page.salesCarousel()->currentIndex(), 2);
    ASSERT_TRUE(waitUntil([&] { return !month->isLoading(); }));
    // The amount is a link that carries the card's own period, so the month card opens the report
    // with "month" and not "today".
    QTest::mouseClick(month->findChild<QLabel *>("salesAmount"), Qt::LeftButton);
    ASSERT_FALSE(nav.calls().empty());
    EXPECT_EQ(nav.calls().back().route, "/client_rpt_shop_sales_analyse_page");
    EXPECT_EQ(nav.calls().back().args, Row::parse(R"({"date_type": "month"})"));
}

TEST_F(ReportPagesTest, MainScreenTabsAndBack)
{
    ReportMainPage page;
    page.resize(420, 800);
    page.show();
    // The tabs of this screen are fixed, so they can be checked right after construction without
    // waiting for a description.
    EXPECT_TRUE(qobject_cast<ReportHomePage *>(page.tabPage(0)));
    EXPECT_TRUE(qobject_cast<RptGoodsListPage *>(page.tabPage(1)));
    auto *apps = qobject_cast<MyAppPage *>(page.tabPage(2));
    ASSERT_TRUE(apps);
    QTest::mouseClick(page.bottomBar()->button(2), Qt::LeftButton);
    EXPECT_EQ(page.currentIndex(), 2);
    ASSERT_TRUE(waitUntil([&] { return apps->apps().size() == 5; }));
    spin(200);
    saveScreenshot(&page, "report_main_apps_420");
    qint64 now = 5'000'000;
    page.setClock([&] { return now; });
    EXPECT_FALSE(runTask(page.onWillPop()));
    // A gap of exactly 1,000,000 still counts as a double press, so the limit is inclusive.
    now += 1'000'000;
    EXPECT_TRUE(runTask(page.onWillPop()));
    page.onClose();
}

TEST_F(ReportPagesTest, FailedFirstLoadShowsTextAndATapRetriesOnTheHomeOnly)
{
    sandbox::Fault fault;
    fault.errcode = 1;
    fault.errmsg = "应用列表出错";
    // Both pages ask for the same list, so two failures are one for each first load. The third
    // request, sent by the retry, succeeds.
    fault.times = 2;
    sandbox().setFault(sandbox::Server::Client, "home_app.list", fault);
    MyAppPage apps;
    ReportHomePage home;
    home.show();
    apps.show();
    ASSERT_TRUE(waitUntil([&] { return home.errorLabel() && apps.errorLabel(); }));
    EXPECT_EQ(home.errorLabel()->text(), "应用列表出错");
    // A tap on the app page's message sends nothing, so the count stays at the two first loads;
    // only the home page's message is a retry button.
    QTest::mouseClick(apps.errorLabel(), Qt::LeftButton);
    spin(100);
    EXPECT_EQ(sandbox().requests("home_app.list").size(), 2u);
    QTest::mouseClick(home.errorLabel(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return home.apps().size() == 5; }));
    EXPECT_EQ(home.cards().size(), 3);
}

// The 统计 tab's trend cards show their day labels whole, the first and the last included: each
// shown label lies in what the screen shows of its chart (the card's box cut nothing off).
TEST_F(ReportPagesTest, TheTrendCardsDayLabelsAreReadWhole)
{
    for (int width : {420, 900}) {
        SCOPED_TRACE(width);
        ReportHomePage page;
        page.resize(width, 900);
        page.show();
        QList<LineChartCard *> trends;
        // The list is collected anew on each poll, because the cards appear only after the page
        // has loaded. Both must have a chart and rows before the labels can be measured.
        ASSERT_TRUE(waitUntil([&] {
            trends = page.findChildren<LineChartCard *>();
            return trends.size() == 2 && std::all_of(trends.cbegin(), trends.cend(), [](LineChartCard *c) { return c->chart() && !c->rows().empty(); });
        }));
        spin(100);
        for (LineChartCard *card : trends) {
            chart::ChartCanvas *canvas = card->chart()->canvas();
            // visibleRegion is what remains of the canvas after its parents have clipped it. It is
            // in the canvas's own coordinates, as the label boxes are, so the two can be compared
            // directly.
            const QRect seen = canvas->visibleRegion().boundingRect();
            QStringList days;
            for (const chart::AxisLabel &label : canvas->chartLayout().bottom) {
                // The layout also holds labels that it leaves undrawn; these have no place on the
                // screen to check.
                if (!label.shown || label.text.isEmpty())
                    continue;
                days << label.text;
                EXPECT_TRUE(QRectF(seen).contains(label.box))
                    << label.text.toStdString() << " is cut: " << label.box.y() << "+" << label.box.height() << " of " << seen.bottom();
            }
            // Ties the shown labels to the data, so a first or last day that is dropped instead of
            // cut fails too. value() returns an empty string when no label was shown, which fails
            // the comparison instead of reading out of range.
            EXPECT_EQ(days.value(0), rowText(card->rows().front(), "name")) << days.join(' ').toStdString();
            EXPECT_EQ(days.value(days.size() - 1), rowText(card->rows().back(), "name")) << days.join(' ').toStdString();
        }
        saveScreenshot(&page, QStringLiteral("report_home_trends_%1").arg(width));
    }
}
