// In the root window with the demo data: the app centre's 批发 group opens the six wholesale
// reports with their demo rows; the best sellers' title switches to the slow sellers in place; an
// analysis card opens its customer's bill report and statement; a bill card opens its bill.
#include "centre/app_centre_demo.h"

#include "pages/client/bill/report_detail/rpt_bill_detail_pages.h"
#include "pages/client/report/wholesale/wholesale_cards.h"
#include "pages/client/report/wholesale/wholesale_reports.h"
#include "widgets/filter/choice_menu.h"
#include "widgets/filter/dropdown_header_widget.h"

#include <QLabel>
#include <QPushButton>

using accounttest::click;
using accounttest::waitUntil;

using WholesaleDemoTest = AppCentreDemoTest;

namespace {

AppTile *tileOf(AllAppPage *all, const QString &route)
{
    for (AppTile *tile : all->findChildren<AppTile *>())
        if (tile->item().app_page_name == route)
            return tile;
    return nullptr;
}

} // namespace

TEST_F(WholesaleDemoTest, TheAppCentreOpensTheSixReportsAndTheirRoadsLead)
{
    AllAppPage *all = openAppCentre();
    ASSERT_NE(all, nullptr);
    const QStringList routes{"/client_rpt_pf_goods_best_sellers_page", "/client_rpt_pf_goods_unsalable_page",
                             "/client_rpt_pf_goods_psi_page",          "/client_rpt_wholesales_analyse_page",
                             "/client_rpt_wholesales_bill_list_page",  "/client_rpt_wholesales_return_bill_list_page"};
    // The demo's audited wholesale bills are of 8 to 12 December and today's (the sandbox's 17 Dec)
    // XS0004: the reports of the outbound show it as they open on today; the returns report shows
    // nothing for today and is moved to 本月 (its date item's fourth choice).
    const QList<int> dateItemOfBills{-1, -1, -1, -1, -1, 0};
    for (int i = 0; i < routes.size(); ++i) {
        const QString &route = routes[i];
        SCOPED_TRACE(route.toStdString());
        AppTile *tile = tileOf(all, route);
        ASSERT_TRUE(tile);
        click(tile);
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == route; }));
        auto *page = qobject_cast<ReportListPage *>(app->currentPage());
        ASSERT_NE(page, nullptr);
        if (dateItemOfBills[i] >= 0) {
            ASSERT_TRUE(waitUntil([&] { return !page->state()->isLoading() && page->shownBody() == ListPage::Body::Empty; }));
            EXPECT_EQ(page->state()->rowCount(), 0);
            page->state()->chooseHeaderOption(dateItemOfBills[i], 3);
        }
        ASSERT_TRUE(waitUntil([&] { return !page->state()->isLoading() && page->state()->rowCount() > 0; }));
        ASSERT_TRUE(waitUntil([&] { return !page->footerTexts().isEmpty(); }));
        EXPECT_EQ(page->shownBody(), ListPage::Body::Cards);
        app->pop(std::nullopt);
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/all_app"); }));
    }

    // 批发畅销款 → 批发滞销款 replaces the page: back leads to the app centre.
    click(tileOf(all, routes[0]));
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == routes[0]; }));
    auto *best = qobject_cast<ReportListPage *>(app->currentPage());
    ASSERT_TRUE(waitUntil([&] { return !best->state()->isLoading(); }));
    ASSERT_TRUE(best->titleDropdown());
    EXPECT_EQ(best->titleDropdown()->titleText(), "批发畅销款");
    click(best->titleDropdown());
    ASSERT_TRUE(waitUntil([] { return ChoiceMenu::current() != nullptr; }));
    click(ChoiceMenu::current()->rows()[1]);
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == routes[1]; }));
    auto *slow = qobject_cast<ReportListPage *>(app->currentPage());
    ASSERT_TRUE(slow);
    EXPECT_EQ(slow->titleDropdown()->titleText(), "批发滞销款");
    ASSERT_TRUE(waitUntil([&] { return !slow->state()->isLoading() && slow->reportCard(0); }));
    EXPECT_TRUE(slow->reportCard(0)->shownLines().filter(QStringLiteral("滞销天数:")).size() == 1);
    app->pop(std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/all_app"); }));

    // The analysis card's 批发销售单 opens that customer's bills; a bill card opens the bill.
    click(tileOf(all, routes[3]));
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == routes[3]; }));
    auto *analyse = qobject_cast<ReportListPage *>(app->currentPage());
    ASSERT_TRUE(waitUntil([&] { return !analyse->state()->isLoading(); }));
    analyse->state()->chooseHeaderOption(0, 3); // 本月
    ASSERT_TRUE(waitUntil([&] { return !analyse->state()->isLoading() && analyse->state()->rowCount() > 0; }));
    analyse->state()->chooseHeaderOption(4, 1); // 展开显示
    // The demo user is bound to 郑海峰, so the bill report lists his bills: the card of his customer
    // 宁波潮流前线 (the month's summary holds her XS0002) leads to bills of hers.
    WholesalesDataCard *card = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        card = nullptr;
        for (WholesalesDataCard *c : analyse->findChildren<WholesalesDataCard *>())
            if (rowText(c->shownData(), "customer_id") == QLatin1String("2"))
                card = c;
        return card && !card->isFolded() && card->findChildren<QPushButton *>(QStringLiteral("wholesalesCardAction")).size() == 3;
    }));
    const QString customer = rowText(card->shownData(), "customer_id");
    click(card->findChildren<QPushButton *>(QStringLiteral("wholesalesCardAction"))[1]);
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == routes[4]; }));
    auto *bills = qobject_cast<RptWholesalesBillListPage *>(app->currentPage());
    ASSERT_TRUE(waitUntil([&] { return !bills->state()->isLoading() && bills->state()->rowCount() > 0; }));
    for (const Row &r : bills->state()->datas())
        EXPECT_EQ(rowText(r, "customer_id"), customer);
    ReportFoldCard *billCard = bills->reportCard(0);
    ASSERT_TRUE(billCard);
    const QRect line = billCard->shownLineRect(billCard->shownLines().value(0));
    ASSERT_FALSE(line.isEmpty());
    const QPoint at = line.center();
    QTest::mousePress(billCard, Qt::LeftButton, {}, at);
    QTest::mouseRelease(billCard, Qt::LeftButton, {}, at);
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/client_rpt_wholesales_bill_detail_page"); }));
    auto *detail = qobject_cast<BillGoodsDetailPage *>(app->currentPage());
    ASSERT_TRUE(detail);
    ASSERT_TRUE(waitUntil([&] { return detail->list() != nullptr; }));
    EXPECT_EQ(rowText(detail->state().dataItem(), "code"), rowText(bills->state()->datas()[0], "code"));
    testsupport::spin(100);
    testsupport::saveScreenshot(app.get(), QStringLiteral("wholesale_demo_bill_detail"));
    app->pop(std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == routes[4]; }));
    app->pop(std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == routes[3]; }));

    // 应收对账单 opens the customer's statement.
    card = analyse->findChild<WholesalesDataCard *>();
    ASSERT_TRUE(card);
    click(card->findChildren<QPushButton *>(QStringLiteral("wholesalesCardAction"))[0]);
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/client_receivable_check"); }));
    testsupport::spin(300);
    testsupport::saveScreenshot(app.get(), QStringLiteral("wholesale_demo_statement"));
}
