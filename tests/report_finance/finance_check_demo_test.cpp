// In the root window with the demo data, the app centre's 财务 group opens the three statements,
// each on its demo party with its rows.
#include "centre/app_centre_demo.h"

#include "pages/client/report/finance/finance_check_pages.h"
#include "widgets/controls/popup_menu_button_ex.h"
#include "widgets/list/simple_list_page.h"

#include <QAbstractButton>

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

// The company customer statement picks its company from the server-configured company list:
// a click on the company opens "/company_list" with the enabled companies, a click on one there
// brings it back, shown by code and name, and the statement loads that company's bills.
TEST_F(FinanceCheckDemoTest, TheCompanyStatementPicksFromTheServerConfiguredCompanyList)
{
    openDemoWindow(700, 760);
    Row args = Row::object({{"customer_id", "1"}, {"customer_code", "K0001"}, {"customer_name", "杭州衣尚服饰店"}});
    app->replaceAll(QStringLiteral("/client_company_receivable_check"), args);
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/client_company_receivable_check"); }));
    auto *page = qobject_cast<FinanceCheckPage *>(app->currentPage());
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->partyButtons().size(), 2);
    QAbstractButton *company = page->partyButtons().at(1);
    EXPECT_EQ(company->text(), "点击选择公司");
    click(company);
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() != QLatin1String("/client_company_receivable_check"); }));
    ASSERT_EQ(app->currentRoute().toStdString(), "/company_list");
    auto *picker = qobject_cast<SimpleListPage *>(app->currentPage());
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !picker->state()->isLoading() && picker->cardCount() > 0; }));
    testsupport::spin(100);
    QStringList codes;
    int pick = -1;
    for (int i = 0; i < picker->state()->rowCount(); ++i) {
        codes << rowText(picker->state()->datas()[size_t(i)], "code");
        if (codes.last() == QLatin1String("C001"))
            pick = i;
    }
    EXPECT_EQ(codes, (QStringList{"C001", "C002", "C003", "C005"})); // the enabled ones
    ASSERT_GE(pick, 0);
    ASSERT_NE(picker->card(pick), nullptr);
    const QString pickedName = rowText(picker->state()->datas()[size_t(pick)], "name");
    click(picker->card(pick));
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/client_company_receivable_check"); }));
    ASSERT_TRUE(waitUntil([&] { return !page->state()->isLoading() && !page->state()->dataList().empty(); }));
    EXPECT_EQ(company->text(), "C001 " + pickedName);
    // 杭州衣尚服饰店's audited bills in company C001: receipt SK0001 and fees YS0003 and YS0009.
    QStringList types;
    for (const Row &row : page->state()->dataList()) {
        EXPECT_EQ(rowText(row, "company_id"), "1") << rowText(row, "bill_id").toStdString();
        types << rowText(row, "bill_type");
    }
    EXPECT_EQ(types, (QStringList{"应收费用", "应收费用", "收款单"}));
}
