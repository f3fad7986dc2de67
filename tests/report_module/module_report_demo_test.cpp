// In the root window with the demo data, the app centre opens every module report and summary with
// its demo rows; a summary's row opens its statement, and a customer summary's row the next report.
#include "centre/app_centre_demo.h"
#include "common/report_days.h"
#include "common/widget_test.h"

#include "pages/client/report/finance/finance_check_pages.h"
#include "pages/client/report/finance/summary_pages.h"
#include "pages/client/report/module/module_report_pages.h"
#include "utils/tasks.h"
#include "widgets/grid/data_grid_view.h"
#include "widgets/list/list_card.h"
#include "widgets/list/list_grid.h"
#include "widgets/filter/filter_panel.h"
#include "widgets/form/form_util.h"
#include "widgets/filter/filter_panel_host.h"
#include "widgets/list/list_page.h"
#include "widgets/list/simple_list_page.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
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
        sandbox().setToday(testsupport::dayOfRows(route));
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

// A new user's walk through the demo's records and report filters at a phone's and a desktop's
// width, each screen kept as a picture: the goods and customer records, 批发日报表, 客户销售汇总 with
// its drills down to 货品销售明细 (each named by what it was drilled from, never by an id), and
// 零售概况.
TEST_F(ModuleReportDemoTest, ANewUsersWalkThroughRecordsAndReports)
{
    auto shot = [&](const QString &name, int width) {
        testsupport::spin(200);
        testsupport::saveScreenshot(app.get(), QStringLiteral("walk_%1_%2").arg(name).arg(width));
    };
    // Taps the first card of the list shown; the page it opens.
    auto tapFirstCard = [&]() -> QString {
        const QString from = app->currentRoute();
        auto *list = qobject_cast<ListPage *>(app->currentPage());
        if (!list || !waitUntil([&] { return !list->state()->isLoading() && list->state()->rowCount() > 0; }, 15000))
            return {};
        testsupport::spin(150);
        ListCard *first = nullptr;
        for (ListCard *card : list->findChildren<ListCard *>())
            if (card->isVisible() && (!first || card->y() < first->y() || (card->y() == first->y() && card->x() < first->x())))
                first = card;
        DataGridView *grid = list->grid() ? list->grid()->gridView() : nullptr;
        if (first) {
            // The card's left, where its title stands (its actions show at the right on hover).
            QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(40, first->height() / 2));
        } else if (grid && grid->isVisible() && !grid->cellRect(0, 1).isEmpty()) {
            const QPoint at = grid->cellRect(0, 1).center();
            QWidget *cell = grid->childAt(at) ? grid->childAt(at) : grid;
            QTest::mouseClick(cell, Qt::LeftButton, {}, cell->mapFrom(grid, at));
        } else {
            return {};
        }
        waitUntil([&] { return app->currentRoute() != from; });
        return app->currentRoute();
    };
    auto barText = [&] {
        auto *list = qobject_cast<SimpleListPage *>(app->currentPage());
        return list && list->filterBarText() ? list->filterBarText()->text() : QString();
    };
    for (const int width : {420, 1400}) {
        SCOPED_TRACE(width);
        openDemoWindow(width, 820);
        testsupport::runTask(AppUtil::getClientUserInfo(true));
        ASSERT_TRUE(openTile(QStringLiteral("货品"), QStringLiteral("/client_goods_list")));
        shot(QStringLiteral("goods_list"), width);
        tapFirstCard();
        // The record shows its goods: its name in 品名.
        auto fieldText = [&](const QString &label) {
            for (FormTextField *f : app->currentPage()->findChildren<FormTextField *>())
                if (f->isVisible() && f->label() && f->label()->text().trimmed() == label)
                    return f->text();
            return QString();
        };
        EXPECT_TRUE(waitUntil([&] { return !fieldText(QStringLiteral("品名")).isEmpty(); }, 8000));
        shot(QStringLiteral("goods_record"), width);
        ASSERT_TRUE(openTile(QStringLiteral("客户"), QStringLiteral("/client_customer_list")));
        tapFirstCard();
        EXPECT_TRUE(waitUntil([&] { return !fieldText(QStringLiteral("客户名称")).isEmpty(); }, 8000));
        shot(QStringLiteral("customer_record"), width);
        // The record's 出货报表 opens the report narrowed to this customer, named by its name.
        // (its short name where the account set shows short names for names)
        const QStringList customerNames{QStringLiteral("客户:") + fieldText(QStringLiteral("客户名称")),
                                        QStringLiteral("客户:") + fieldText(QStringLiteral("客户简称"))};
        QAbstractButton *outbound = uitest::shownButton(app->currentPage(), QStringLiteral("出货报表"));
        ASSERT_NE(outbound, nullptr);
        click(outbound);
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/rpt_sale_outbound"); }));
        ASSERT_TRUE(waitUntil([&] { return barText().contains(QStringLiteral("客户:")); }));
        EXPECT_TRUE(customerNames.contains(barText())) << barText().toStdString();
        shot(QStringLiteral("customer_outbound_report"), width);
        ASSERT_TRUE(openTile(QStringLiteral("批发日报表"), QStringLiteral("/rpt_pfdaybalance")));
        shot(QStringLiteral("daily_report"), width);
        sandbox().setToday(testsupport::dayOfRows(QStringLiteral("/rpt_pfsalessum_customer")));
        ASSERT_TRUE(openTile(QStringLiteral("客户销售汇总"), QStringLiteral("/rpt_pfsalessum_customer")));
        shot(QStringLiteral("customer_sum"), width);
        ASSERT_EQ(tapFirstCard(), QStringLiteral("/rpt_pfsalessum_goods"));
        ASSERT_TRUE(waitUntil([&] { return barText().contains(QStringLiteral("客户:")); }));
        const QRegularExpression bareId(QStringLiteral("(客户|货品):\\d+(;|,|$)"));
        EXPECT_FALSE(bareId.match(barText()).hasMatch()) << barText().toStdString();
        shot(QStringLiteral("goods_sum"), width);
        ASSERT_EQ(tapFirstCard(), QStringLiteral("/rpt_pfsalesdetail_goods"));
        ASSERT_TRUE(waitUntil([&] { return barText().contains(QStringLiteral("货品:")); }));
        EXPECT_TRUE(barText().contains(QStringLiteral(";客户:"))) << barText().toStdString();
        EXPECT_FALSE(bareId.match(barText()).hasMatch()) << barText().toStdString();
        shot(QStringLiteral("goods_detail_report"), width);
        ASSERT_TRUE(openTile(QStringLiteral("零售概况"), QStringLiteral("/client_rpt_retails_overview_page")));
        shot(QStringLiteral("retail_overview"), width);
        app.reset();
    }
}
