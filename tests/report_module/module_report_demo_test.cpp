// In the root window with the demo data, the app centre opens every module report and summary with
// its demo rows; a summary's row opens its statement, and a customer summary's row the next report.
#include "centre/app_centre_demo.h"
#include "common/widget_test.h"

#include "pages/client/report/finance/finance_check_pages.h"
#include "pages/client/report/module/module_report_pages.h"
#include "utils/tasks.h"
#include "widgets/list/list_card.h"
#include "widgets/filter/filter_panel.h"
#include "widgets/filter/filter_panel_host.h"
#include "widgets/list/list_page.h"
#include "widgets/list/simple_list_page.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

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

// A report filter's pickers in the demo, as a new user meets them: 批发日报表's preset warehouse is
// named in the filter bar, the panel's text and its chosen chip; the warehouse item says what to
// type before anything is asked, offers the warehouses a typed text finds and says so when it
// finds none. The item started as an empty area under a field labelled "搜索".
TEST_F(ModuleReportDemoTest, ReportFilterPickersSayWhatToTypeAndChipsNameTheirValues)
{
    for (const int width : {420, 1400}) {
        SCOPED_TRACE(width);
        openDemoWindow(width, 820);
        // As the main page reads it once the account set is chosen: the preset comes from it.
        testsupport::runTask(AppUtil::getClientUserInfo(true));
        ASSERT_TRUE(openTile(QStringLiteral("批发日报表"), QStringLiteral("/rpt_pfdaybalance")));
        auto *page = qobject_cast<SimpleListPage *>(app->currentPage());
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(waitUntil([&] { return !page->state()->isLoading() && page->state()->rowCount() > 0; }, 10000));
        EXPECT_EQ(page->filterBarText()->text(), QStringLiteral("日期:今日;仓库:总仓"));
        auto *filter = page->findChild<QToolButton *>(QStringLiteral("dailyFilterButton"));
        ASSERT_NE(filter, nullptr);
        click(filter);
        FilterPanel *panel = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (panel = FilterPanelHost::openPanel()) && panel->isVisible() && panel->keywordInput("warehouses"); }));
        testsupport::spin(100);
        QLineEdit *keyword = panel->keywordInput(QStringLiteral("warehouses"));
        EXPECT_EQ(keyword->placeholderText(), QStringLiteral("输入编号、名称"));
        auto *note = panel->findChild<QLabel *>(QStringLiteral("filterQueryNote"));
        ASSERT_NE(note, nullptr);
        EXPECT_TRUE(note->isVisible());
        EXPECT_EQ(note->text(), QStringLiteral("输入编号、名称，按回车查询仓库"));
        QStringList chosen;
        for (QPushButton *b : panel->chosenChips(QStringLiteral("warehouses")))
            chosen << b->text();
        EXPECT_EQ(chosen, QStringList{QStringLiteral("总仓")});
        EXPECT_TRUE(panel->filterTextLabel()->text().remove(QChar(0x200B)).contains(QStringLiteral("仓库:总仓")));
        testsupport::saveScreenshot(app.get(), QStringLiteral("daily_report_filter_hint_%1").arg(width));

        keyword->setFocus();
        uitest::typeText(keyword, QStringLiteral("仓"));
        QTest::keyClick(keyword, Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return !panel->offeredChips(QStringLiteral("warehouses")).isEmpty(); }));
        EXPECT_FALSE(note->isVisible());
        keyword->selectAll();
        uitest::typeText(keyword, QStringLiteral("没有这个仓"));
        QTest::keyClick(keyword, Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return panel->offeredChips(QStringLiteral("warehouses")).isEmpty() && note->isVisible(); }));
        EXPECT_EQ(note->text(), QStringLiteral("没有找到相符的仓库"));
        testsupport::saveScreenshot(app.get(), QStringLiteral("daily_report_filter_none_%1").arg(width));
        QTest::keyClick(panel, Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return !FilterPanelHost::openPanel(); }));
        app.reset();
    }
}
