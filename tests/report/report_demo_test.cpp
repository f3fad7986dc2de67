// In the root window with the demo data, the app centre's 批发 group opens every wholesale
// report, each showing the demo rows and its footer.
#include "common/report_days.h"
#include "centre/app_centre_demo.h"

#include "widgets/list/report_page.h"
#include "widgets/filter/choice_menu.h"
#include "widgets/filter/dropdown_header_widget.h"

using accounttest::click;
using accounttest::waitUntil;

using ReportDemoTest = AppCentreDemoTest;

// Collects the wholesale report tiles, opens and leaves each in turn, then follows one title
// drop-down from the brand report to the customer report. Page changes and loads finish on later
// turns of the event loop, so each step waits for its route, rows or footer before the next reads
// the page. Every visit must end back on /all_app, because the following click needs the tiles in
// front again.
TEST_F(ReportDemoTest, TheAppCentreOpensEveryReportWithItsDemoRows)
{
    AllAppPage *all = openAppCentre();
    ASSERT_NE(all, nullptr);

    // These pointers are clicked again after each return, so the app centre page has to stay alive
    // underneath the opened report.
    QList<AppTile *> reports;
    for (AppTile *tile : all->findChildren<AppTile *>())
        if (tile->item().app_page_name.startsWith(QLatin1String("/client_rpt_pf_"))
            && !tile->item().app_page_name.startsWith(QLatin1String("/client_rpt_pf_goods_"))) // tests/report_wholesale
            reports.append(tile);
    // Fatal on purpose: with an empty list the loop below would check nothing and still pass.
    ASSERT_EQ(reports.size(), 14);
    for (AppTile *tile : reports) {
        const QString route = tile->item().app_page_name;
        SCOPED_TRACE(route.toStdString());
        // Set before the click, since the report queries its default day as soon as it opens.
        sandbox().setToday(testsupport::dayOfRows(route));
        click(tile);
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == route; }));
        auto *page = qobject_cast<ReportListPage *>(app->currentPage());
        ASSERT_NE(page, nullptr);
        // The row count keeps a load that finished empty from passing.
        ASSERT_TRUE(waitUntil([&] { return !page->state()->isLoading() && page->state()->rowCount() > 0; }));
        ASSERT_TRUE(waitUntil([&] { return !page->footerTexts().isEmpty(); }));
        EXPECT_TRUE(page->footerTexts().first().startsWith(QStringLiteral("记录数: ")));
        EXPECT_EQ(page->shownBody(), ListPage::Body::Cards);
        if (route.endsWith(QLatin1String("receipt_sum_page")) || route.endsWith(QLatin1String("sales_analyse_by_goods_page")))
        {
            testsupport::spin(150); // the footer just built is laid out
            // mid(8) drops "/client_", giving for example "demo_rpt_pf_receipt_sum_page".
            testsupport::saveScreenshot(app.get(), QStringLiteral("demo_") + route.mid(8));
        }
        app->pop(std::nullopt);
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/all_app"); }));
    }

    // The title drop-down replaces the report: the stack keeps its depth, back leads to the app
    // centre, and the new report starts on its own defaults.
    AppTile *brand = nullptr;
    for (AppTile *tile : reports)
        if (tile->item().app_page_name == QLatin1String("/client_rpt_pf_sales_analyse_by_brand_page"))
            brand = tile;
    ASSERT_TRUE(brand);
    click(brand);
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/client_rpt_pf_sales_analyse_by_brand_page"); }));
    auto *page = qobject_cast<ReportListPage *>(app->currentPage());
    ASSERT_TRUE(waitUntil([&] { return !page->state()->isLoading(); }));
    // Moves the brand report off its default, so that 今天 on the customer report below proves the
    // choice was not carried over.
    page->state()->chooseHeaderOption(0, 3); // 本月
    ASSERT_TRUE(waitUntil([&] { return !page->state()->isLoading(); }));
    click(page->titleDropdown());
    ASSERT_TRUE(waitUntil([] { return ChoiceMenu::current() != nullptr; }));
    click(ChoiceMenu::current()->rows()[1]); // 客户销售分析
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/client_rpt_pf_sales_analyse_by_customer_page"); }));
    auto *customer = qobject_cast<ReportListPage *>(app->currentPage());
    ASSERT_TRUE(customer);
    EXPECT_EQ(rowText(customer->state()->headerItems()[0], "name"), "今天");
    EXPECT_EQ(customer->titleDropdown()->titleText(), "客户销售分析");
    // A single pop is the depth check: had the customer report been pushed on top, this would
    // uncover the brand report instead.
    app->pop(std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/all_app"); }));
}
