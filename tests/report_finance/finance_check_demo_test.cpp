// In the root window with the demo data, the app centre's 财务 group opens the three statements,
// each on its demo party with its rows.
#include "centre/demo_keys.h"
#include "common/focus_checks.h"

#include "pages/client/report/finance/finance_check_pages.h"
#include "widgets/controls/popup_menu_button_ex.h"
#include "widgets/list/simple_list_page.h"

#include <QAbstractButton>
#include <QLabel>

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

namespace {

// The statements by keys alone, in the demo window with the program's own dialogs and waits.
class StatementKeysTest : public DemoKeysTest
{
protected:
    // The bill card the keyboard is on: its index, -1 on none.
    static int focusedCard()
    {
        auto *card = qobject_cast<ListCard *>(focused());
        return card ? card->index() : -1;
    }
    static QString billOf(const QWidget *card)
    {
        const auto *bill = card ? card->findChild<QLabel *>(QStringLiteral("cardBill")) : nullptr;
        return bill ? bill->text() : QString();
    }
};

} // namespace

// The bill cards of 客户对账单 and 供应商对账单 take the keyboard as the cards of the lists do: one
// Tab stop on the way round the window, Down and Up along them, Enter opens the bill of the card;
// back from it (Esc) the keyboard is on that card again.
TEST_F(StatementKeysTest, TheBillCardsAreOneTabStopMoveByTheArrowsAndOpenTheirBillByEnter)
{
    struct Case {
        const char *route;
        const char *args;
        QStringList bills;  // the statement's bills of the month, as it lists them
        const char *opened; // the page of the third one
    };
    const Case cases[] = {
        {"/client_receivable_check", R"({"customer_id": "1", "customer_code": "K0001", "customer_name": "杭州衣尚服饰店"})",
         {"YS0003", "YS0006", "XT0003", "YS0009", "XT0002", "YS0012", "SK0001"}, "/client_sale_inbound_return_detail"},
        {"/client_payable_check", R"({"supplier_id": "2", "supplier_code": "G002", "supplier_name": "杭州锦程服饰"})",
         {"FK0004", "FK0022", "CT0002", "FK0010", "MT0002", "CS0002", "MS0002", "FK0016"}, "/client_purchase_outbound_return_detail"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.route);
        auto *page = qobject_cast<FinanceCheckPage *>(openOnDemoRoad(QString::fromLatin1(c.route), 420, 800, Row::parse(c.args)));
        ASSERT_NE(page, nullptr);
        useProgramsDialogs();
        ASSERT_TRUE(waitUntil([&] { return !page->state()->isLoading() && page->cards().size() == c.bills.size(); }, 60000));
        QStringList bills;
        for (QWidget *card : page->cards())
            bills << billOf(card);
        ASSERT_EQ(bills, c.bills);

        // One Tab stop for all the cards, on the way round the window; Tab reaches the first.
        focuscheck::Round round = focuscheck::round(app.get());
        ASSERT_TRUE(round.cameRound) << round.trail().toStdString();
        const qsizetype cardStops = std::count_if(round.stops.begin(), round.stops.end(),
                                                  [](QWidget *w) { return qobject_cast<ListCard *>(w) != nullptr; });
        EXPECT_EQ(cardStops, 1) << round.trail().toStdString();
        ASSERT_TRUE(tabTo([](QWidget *w) { return qobject_cast<ListCard *>(w) != nullptr; })) << focuscheck::chainOf(focused()).toStdString();
        EXPECT_EQ(focusedCard(), 0);

        // Down and Up along the bills.
        press(Qt::Key_Down);
        press(Qt::Key_Down);
        EXPECT_EQ(focusedCard(), 2);
        press(Qt::Key_Up);
        EXPECT_EQ(focusedCard(), 1);
        press(Qt::Key_Down);
        ASSERT_EQ(focusedCard(), 2);
        EXPECT_EQ(billOf(focused()), c.bills[2]);
        EXPECT_TRUE(focuscheck::inSight(focused()));
        EXPECT_TRUE(focuscheck::focusShows(focused()));
        testsupport::saveScreenshot(app.get(), QStringLiteral("statement_keys_%1").arg(QString::fromLatin1(c.route).mid(8)));

        // Enter opens the card's bill; Esc is back on the card.
        press(Qt::Key_Return);
        BillGoodsEditorPage *bill = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            bill = app->currentRoute() == QLatin1String(c.opened) ? qobject_cast<BillGoodsEditorPage *>(app->currentPage()) : nullptr;
            return bill && !bill->state()->loading && !rowText(bill->state()->dataItem, "code").isEmpty();
        }, 60000)) << app->currentRoute().toStdString();
        EXPECT_EQ(rowText(bill->state()->dataItem, "code"), c.bills[2]);
        press(Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return app->currentPage() == page; }));
        EXPECT_TRUE(waitUntil([&] { return focusedCard() == 2; })) << focuscheck::chainOf(focused()).toStdString();
        EXPECT_EQ(billOf(focused()), c.bills[2]);
    }
}
