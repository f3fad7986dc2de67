// The server-described home screen against the sandbox: allowed cards and apps, box sizes by
// width, the events that reload one list, refresh recreating the cards, and the failed first load.
#include "common/recording_navigator.h"
#include "common/sandbox_fixture.h"
#include "pages/home/custom_home_page.h"
#include "utils/session/event_bus_util.h"
#include "widgets/cards/dashboard_cards.h"

#include <QLabel>
#include <QTest>
#include <functional>

using testsupport::saveScreenshot;
using testsupport::spin;
using testsupport::waitUntil;

// Signs in to the sandbox and sets the ids the user may see before each test, so the cases differ
// only in what they change themselves.
class CustomHomeTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        signInAndSelect();
        // These lists are static and outlive a test. Assigning them here, after sign-in, undoes
        // what an earlier test left behind, such as the cleared lists of the last case.
        AppUtil::appIds = {"app_goods", "app_customer"};
        AppUtil::cardIds = {"app_card_goods_stock", "app_card_sale_outbound_total_data"};
    }
    RecordingNavigator nav;
};

TEST_F(CustomHomeTest, ShowsAllowedCardsAndAppsSizedByWidth)
{
    sandbox().setConfig("home_app_card.list", Row::parse(R"([{"id": "app_card_goods_stock"}, {"id": "app_card_unknown"},
        {"id": "app_card_sales_trend"}, {"id": "app_card_sale_outbound_total_data"}])"));
    CustomHomePage page;
    page.resize(1220, 900);
    page.show();
    ASSERT_TRUE(waitUntil([&] { return !page.cardBoxes().isEmpty(); }));
    // app_card_sales_trend is not allowed; the unknown id is allowed nowhere either.
    QStringList ids;
    for (const auto &c : page.cards())
        ids << c.id;
    EXPECT_EQ(ids, QStringList({"app_card_goods_stock", "app_card_sale_outbound_total_data"}));
    QStringList apps;
    for (const auto &a : page.apps())
        apps << a.name;
    // The "更多应用" tile follows the allowed apps and needs no id of its own in the allowed list.
    EXPECT_EQ(apps, QStringList({"货品", "客户", "更多应用"}));
    ASSERT_EQ(page.cardBoxes().size(), 2);
    // The expected widths fit 20 pixels taken off the page and the rest shared by the columns:
    // (1220 - 20) / 3 = 400 here, and (800 - 20) / 2 = 390 after the resize below.
    EXPECT_EQ(page.cardBoxes()[0]->width(), 400);
    EXPECT_EQ(page.cardBoxes()[0]->height(), 250);
    ASSERT_TRUE(waitUntil([&] { return sandbox().requests("goods_stock_data.card").size() == 1; }));
    spin(300);
    saveScreenshot(&page, "custom_home_1300");
    page.resize(800, 900);
    spin(50);
    ASSERT_EQ(page.cardBoxes().size(), 2);
    EXPECT_EQ(page.cardBoxes()[0]->width(), 390);
    page.resize(420, 900);
    spin(300);
    saveScreenshot(&page, "custom_home_420");
}

TEST_F(CustomHomeTest, EventsReloadOneListAndRefreshRecreatesCards)
{
    CustomHomePage page;
    page.resize(420, 900);
    page.show();
    ASSERT_TRUE(waitUntil([&] { return sandbox().requests("goods_stock_data.card").size() == 1; }));
    // The count so far serves as the baseline, so the checks below measure only what each event
    // adds.
    const size_t appLoads = sandbox().requests("home_app.list").size();
    EventBusUtil::getInstance()->fire("home_app_card_changed");
    ASSERT_TRUE(waitUntil([&] { return sandbox().requests("goods_stock_data.card").size() == 2; }));
    EXPECT_EQ(sandbox().requests("home_app.list").size(), appLoads);
    EXPECT_EQ(sandbox().requests("home_app_card.list").size(), 2u);
    EventBusUtil::getInstance()->fire("home_app_changed");
    ASSERT_TRUE(waitUntil([&] { return sandbox().requests("home_app.list").size() == appLoads + 1; }));
    // An unwanted card reload would be sent a little later, so the event loop runs for a while
    // before the count is checked as unchanged.
    spin(100);
    EXPECT_EQ(sandbox().requests("home_app_card.list").size(), 2u);
    // F5 reloads both lists and builds the cards again, so they load again.
    const size_t stockLoads = sandbox().requests("goods_stock_data.card").size();
    QTest::keyClick(&page, Qt::Key_F5);
    ASSERT_TRUE(waitUntil([&] { return sandbox().requests("goods_stock_data.card").size() == stockLoads + 1; }));
}

TEST_F(CustomHomeTest, FailedCardListFailsTheFirstLoadAndATapRetries)
{
    sandbox::Fault fault;
    fault.errcode = 1;
    fault.errmsg = "卡片列表出错";
    // The fault applies to one request only, so the retry below gets a normal answer.
    fault.times = 1;
    sandbox().setFault(sandbox::Server::Client, "home_app_card.list", fault);
    CustomHomePage page;
    page.resize(420, 700);
    page.show();
    // The label may not exist yet while the page loads, so the pointer is tested before its text.
    ASSERT_TRUE(waitUntil([&] { return page.errorLabel() && !page.errorLabel()->text().isEmpty(); }));
    // The server's own message is shown, followed by the hint to tap.
    EXPECT_EQ(page.errorLabel()->text(), "卡片列表出错 点击重试");
    EXPECT_TRUE(page.cards().isEmpty());
    QTest::mouseClick(page.errorLabel(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !page.cardBoxes().isEmpty(); }));
    EXPECT_EQ(page.cards().size(), 2);
}

TEST_F(CustomHomeTest, NoAllowedIdsLeaveOnlyTheMoreTile)
{
    AppUtil::appIds.clear();
    AppUtil::cardIds.clear();
    CustomHomePage page;
    page.resize(420, 700);
    page.show();
    // No card will ever appear here, so the wait is on the apps; only after they arrive does an
    // empty card list mean anything.
    ASSERT_TRUE(waitUntil([&] { return !page.apps().isEmpty(); }));
    EXPECT_TRUE(page.cards().isEmpty());
    ASSERT_EQ(page.apps().size(), 1);
    EXPECT_EQ(page.apps()[0].name, "更多应用");
    EXPECT_EQ(page.apps()[0].app_page_name, "/all_app");
}
