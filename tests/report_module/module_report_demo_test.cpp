// In the root window with the demo data, the app centre opens every module report and summary with
// its demo rows; a summary's row opens its statement, and a customer summary's row the next report.
#include "centre/app_centre_demo.h"

#include "pages/client/report/finance/finance_check_pages.h"
#include "pages/client/report/finance/summary_pages.h"
#include "pages/client/report/module/module_report_pages.h"
#include "utils/tasks.h"
#include "widgets/list/list_card.h"
#include "widgets/list/list_page.h"

#include <QPushButton>

using accounttest::click;
using accounttest::waitUntil;

using ModuleReportDemoTest = AppCentreDemoTest;

TEST_F(ModuleReportDemoTest, TheAppCentreOpensEveryReportWithItsDemoRows)
{
    AllAppPage *all = openAppCentre();
    ASSERT_NE(all, nullptr);
    QStringList routes;
    for (const module_report::ModuleReportDecl &d : module_report::moduleReports())
        routes << d.route;
    const QStringList summaries{"/client_rpt_receivable_sum_page", "/client_rpt_company_receivable_sum_page",
                                "/client_rpt_payable_sum_page"};
    QStringList opened;
    for (AppTile *tile : all->findChildren<AppTile *>()) {
        const QString route = tile->item().app_page_name;
        if (!routes.contains(route) && !summaries.contains(route))
            continue;
        SCOPED_TRACE(route.toStdString());
        opened << route;
        click(tile);
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == route; }));
        auto *page = qobject_cast<ListPage *>(app->currentPage());
        ASSERT_NE(page, nullptr);
        if (summaries.contains(route)) {
            // Nothing until 查询; the company form asks for its company first.
            ASSERT_TRUE(waitUntil([&] { return !page->state()->isLoading(); }));
            EXPECT_EQ(page->state()->rowCount(), 0);
            if (route == QLatin1String("/client_rpt_company_receivable_sum_page")) {
                app->pop(std::nullopt);
                ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/all_app"); }));
                continue;
            }
            // The demo's bills are of December 2026: the summary of that month leads to statements
            // that hold them.
            auto *summary = qobject_cast<SummaryPageState *>(page->state());
            ASSERT_NE(summary, nullptr);
            summary->beginField()->setText(QStringLiteral("2026-12-01"));
            click(page->findChild<QPushButton *>(QStringLiteral("summaryQuery")));
        }
        ASSERT_TRUE(waitUntil([&] { return !page->state()->isLoading() && page->state()->rowCount() > 0; }, 10000));
        if (summaries.contains(route) || route == QLatin1String("/rpt_pfsalessum_customer")) {
            // The first row leads on: a statement, or the goods summary of that customer.
            testsupport::spin(100);
            Tasks::detach(page->state()->gotoDetail(QString::fromStdString(page->state()->datas()[0].value("id", "")),
                                                    page->state()->datas()[0]));
            ASSERT_TRUE(waitUntil([&] { return app->currentRoute() != route; }));
            const QString next = app->currentRoute();
            EXPECT_TRUE(next == QLatin1String("/client_receivable_check") || next == QLatin1String("/client_payable_check")
                        || next == QLatin1String("/rpt_pfsalessum_goods"))
                << next.toStdString();
            if (auto *statement = qobject_cast<FinanceCheckPage *>(app->currentPage())) {
                ASSERT_TRUE(waitUntil([&] { return !statement->state()->isLoading() && !statement->cards().isEmpty(); }));
            }
            app->pop(std::nullopt);
            ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == route; }));
        }
        app->pop(std::nullopt);
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/all_app"); }));
    }
    EXPECT_EQ(opened.size(), routes.size() + summaries.size());
}
