// The server-described main screen: both forms of the description, the tab rules (to-page tab,
// swipes skipping it, the new-bill tab), the screen without tabs and the double back press.
#include "common/recording_navigator.h"
#include "common/sandbox_fixture.h"
#include "app/routes/register_pages.h"
#include "pages/all_app/all_app_page.h"
#include "pages/all_app_card/all_app_card_page.h"
#include "pages/home/custom_home_page.h"
#include "pages/home/custom_main_page.h"
#include "pages/home/home_pages.h"
#include "pages/main/main_page.h"
#include "utils/home/custom_main_ui.h"
#include "utils/session/page_util.h"
#include "utils/http/http_util.h"
#include <map>
#include "utils/http/app_error.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <functional>

using testsupport::runTask;
using testsupport::saveScreenshot;
using testsupport::spin;
using testsupport::waitUntil;

namespace {
// Flat form: the tabs stand at the top level and apply whatever the account's interface id is.
// Index 1, the 开单 tab, is the to-page tab, which opens its page as a route of its own instead of
// showing it in place.
const char *kFlat = R"({"nav_items": [{"icon": "home", "name": "首页", "page": "/custom_home"},
    {"icon": "add", "name": "开单", "page": "/client_sale_outbound_detail"},
    {"icon": "person", "name": "我的", "page": "/client_main_my"}], "to_page_index": 1})";
// Keyed form: one entry for each interface id. "default" has one tab and names allowed app and
// card ids, while "A" has two tabs and empty id lists, so a test can tell from the counts which
// entry was read.
const char *kKeyed = R"({"default": {"app_ids": ["app_goods"], "card_ids": ["app_card_goods_stock"],
      "nav_items": [{"name": "首页", "page": "/custom_home"}]},
    "A": {"app_ids": [], "card_ids": [], "nav_items": [{"name": "a1", "page": "/x"}, {"name": "a2", "page": "/y"}]}})";
} // namespace

TEST(CustomMainUi, ReadsBothForms)
{
    // The id "A" has no part in the flat form: the three top-level tabs come back although an id
    // was passed.
    CustomMainUi ui = readCustomMainUi(Row::parse(kFlat), "A");
    EXPECT_FALSE(ui.keyed);
    ASSERT_EQ(ui.navItems.size(), 3);
    EXPECT_EQ(ui.toPageIndex, 1);
    EXPECT_EQ(ui.navItems[2].page, "/client_main_my");
    // With no id, the "default" entry is read, and its app and card ids come along with the tabs.
    ui = readCustomMainUi(Row::parse(kKeyed), "");
    EXPECT_TRUE(ui.keyed);
    EXPECT_EQ(ui.appIds, QStringList({"app_goods"}));
    EXPECT_EQ(ui.cardIds, QStringList({"app_card_goods_stock"}));
    // A description without to_page_index yields -1, which matches no tab, so no tab opens as a
    // separate route.
    EXPECT_EQ(ui.toPageIndex, -1);
    EXPECT_EQ(readCustomMainUi(Row::parse(kKeyed), "A").navItems.size(), 2);
    // An id without entry does not fall back to "default".
    ui = readCustomMainUi(Row::parse(kKeyed), "B");
    EXPECT_TRUE(ui.navItems.isEmpty());
    EXPECT_TRUE(ui.appIds.isEmpty());
    // A null description gives an empty result instead of an error. The two cases below differ:
    // there a value is present but has the wrong type.
    EXPECT_TRUE(readCustomMainUi(Row(), "").navItems.isEmpty());
    EXPECT_THROW(readCustomMainUi(Row::parse(R"({"default": {"nav_items": {}}})"), ""), AppError);
    // The index must be a number. The text "1" is not converted but raises AppError, just as an
    // object in place of the nav_items array does.
    EXPECT_THROW(readCustomMainUi(Row::parse(R"({"nav_items": [{}], "to_page_index": "1"})"), ""), AppError);
    // The flag needs a JSON true; the number 1 leaves it false.
    EXPECT_TRUE(CustomMainNavItem::fromJson(Row::parse(R"({"use_add_bill_page_id": 1})")).use_add_bill_page_id == false);
}

TEST(CustomMainUi, SwipesSkipTheToPageTab)
{
    // The swipe goes from current towards target among count tabs. A want of nullopt means that
    // there is no tab to land on and the swipe changes nothing.
    struct C { int current, target, toPage, count; std::optional<int> want; };
    // A target equal to toPage is passed over in the direction of travel: 0 to 1 with toPage 1
    // lands on 2, and 2 to 1 lands on 0. When toPage is the last or first tab the step beyond
    // leaves the range, as in 1 to 2 of 3 tabs, so there is no result. Other targets are returned
    // unchanged, also when the jump crosses toPage, as in 0 to 2.
    const C cases[] = {
        {0, 1, 1, 3, 2}, {2, 1, 1, 3, 0}, {1, 2, 2, 3, std::nullopt}, {0, 1, -1, 3, 1}, {1, 0, 0, 3, std::nullopt}, {0, 2, 1, 3, 2},
    };
    for (const auto &c : cases)
        EXPECT_EQ(resolveSwipe(c.current, c.target, c.toPage, c.count), c.want) << c.current << "->" << c.target;
}

// Fixture for the server-described main screen. The page takes its description from the account's
// bind info, so a test first signs in (done in SetUp), then stores a description, and only then
// calls onReady. GoogleTest builds a new fixture for each test, so the recorded navigation calls
// start empty.
class CustomMainTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        registerHomePages();
        signInAndSelect();
    }
    // Puts a description where the page reads it. The bind info is copied, changed in one field
    // and stored back, so its other fields survive; without bind info an empty object is the
    // start. Call it after signing in or switching accounts and before the page's onReady.
    void setUi(const char *json)
    {
        Row bind = AppUtil::accountBindInfo.value_or(Row::object());
        bind["custom_mobile_ui"] = Row::parse(json);
        AppUtil::accountBindInfo = bind;
    }
    // The screen on its route at 1000 x 700, shown and started, as the navigator's top page.
    void openScreen(CustomMainPage &page)
    {
        // The route goes on the navigator first, so that the page already counts as the top one
        // when onReady runs.
        nav.replaceAll(QStringLiteral("/custom_main"));
        page.setRoute(QStringLiteral("/custom_main"), Row::object());
        page.resize(1000, 700);
        page.show();
        page.onReady();
    }
    RecordingNavigator nav;
};

TEST_F(CustomMainTest, FlatFormTabsAndToPageTab)
{
    setUi(kFlat);
    // Set beforehand to show that loading a flat description leaves the ids as they were; the
    // keyed form replaces them.
    AppUtil::appIds = {"app_goods"};
    CustomMainPage page;
    page.resize(420, 800);
    page.show();
    page.onReady();
    ASSERT_TRUE(waitUntil([&] { return page.navItems().size() == 3; }));
    EXPECT_EQ(AppUtil::appIds, QStringList({"app_goods"})); // the flat form keeps the allowed ids
    ASSERT_TRUE(page.bottomBar());
    EXPECT_TRUE(qobject_cast<CustomHomePage *>(page.tabPage(0)));
    // A tap on the to-page tab pushes its route and leaves the selection at 0, so the user comes
    // back to the tab they left.
    QTest::mouseClick(page.bottomBar()->button(1), Qt::LeftButton);
    spin(50);
    EXPECT_EQ(page.currentIndex(), 0);
    ASSERT_FALSE(nav.calls().empty());
    EXPECT_EQ(nav.calls().back().route, "/client_sale_outbound_detail");
    // "PageView" marks the change as a swipe, so the skip rule applies: from 0 the target 1
    // becomes 2, and the next swipe from 2 to 1 becomes 0. The same index without this argument
    // would open the to-page tab.
    runTask(page.selectIndex(1, "PageView"));
    EXPECT_EQ(page.currentIndex(), 2);
    runTask(page.selectIndex(1, "PageView"));
    EXPECT_EQ(page.currentIndex(), 0);
    QTest::mouseClick(page.bottomBar()->button(2), Qt::LeftButton);
    spin(50);
    EXPECT_EQ(page.currentIndex(), 2);
    EXPECT_EQ(page.shownPage(), 2);
    page.resize(420, 800);
    runTask(page.selectIndex(0));
    spin(300);
    saveScreenshot(&page, "custom_main_420");
}

TEST_F(CustomMainTest, KeyedFormNoTabsAndDoubleBack)
{
    setUi(kKeyed);
    {
        // The inner scope destroys this page before the description is replaced, so only the
        // second page works with the new one.
        CustomMainPage page;
        page.show();
        page.onReady();
        ASSERT_TRUE(waitUntil([&] { return page.navItems().size() == 1; }));
        EXPECT_EQ(AppUtil::cardIds, QStringList({"app_card_goods_stock"}));
        EXPECT_FALSE(page.bottomBar()); // one tab: its page alone
    }
    // Either way there are no tabs: "A" has an empty list, and another id has no entry to fall
    // back on. The page then shows a message in place of tabs.
    setUi(R"({"A": {"nav_items": []}})");
    CustomMainPage page;
    page.resize(420, 600);
    page.show();
    page.onReady();
    ASSERT_TRUE(waitUntil([&] { return page.errorLabel() != nullptr; }));
    EXPECT_EQ(page.errorLabel()->text(), "请联系系统管理员在员工详情里为你配置应用界面，点击重试");
    saveScreenshot(&page, "custom_main_no_tabs_420");
    // The way out of a screen without tabs: the button goes to the account list and removes pages
    // beneath it, so back does not return here.
    QTest::mouseClick(page.findChild<QToolButton *>("toAccounts"), Qt::LeftButton);
    ASSERT_FALSE(nav.calls().empty());
    EXPECT_EQ(nav.calls().back().kind, "pushAndRemoveUntil");
    EXPECT_EQ(nav.calls().back().route, "/account_bind_list");

    qint64 now = 10'000'000;
    // The page's clock is replaced by a variable, so the gap between two back presses is exact and
    // needs no waiting.
    page.setClock([&] { return now; });
    EXPECT_FALSE(runTask(page.onWillPop()));
    // The second press comes 1,100,000 after the first, which is too late, so it counts as a new
    // first press. The third comes 900,000 after the second and leaves. Measured from the first
    // press it would be 2,000,000, so the gap must run from the latest press.
    now += 1'100'000;
    EXPECT_FALSE(runTask(page.onWillPop()));
    now += 900'000;
    EXPECT_TRUE(runTask(page.onWillPop()));
}

TEST_F(CustomMainTest, AllowedIdsDoNotSurviveAnAccountSwitch)
{
    setUi(kKeyed);
    {
        CustomMainPage page;
        page.onReady();
        ASSERT_TRUE(waitUntil([&] { return page.navItems().size() == 1; }));
    }
    // The ids live in AppUtil's static fields, so they are still there after the page that set
    // them is destroyed.
    EXPECT_EQ(AppUtil::appIds, QStringList({"app_goods"}));
    // The next account set describes its screen in the flat form, which sets no ids: what the
    // first one allowed must not carry over.
    AppUtil::clearData();
    signInAndSelect("1");
    // Comes after the switch, because setUi writes into the bind info that is current at the time
    // of the call.
    setUi(kFlat);
    CustomMainPage page;
    page.onReady();
    ASSERT_TRUE(waitUntil([&] { return page.navItems().size() == 3; }));
    EXPECT_TRUE(AppUtil::appIds.isEmpty());
    EXPECT_TRUE(AppUtil::cardIds.isEmpty());
}

TEST_F(CustomMainTest, NewBillTabFindsTheUsersPageOrSaysSo)
{
    // The 开单 tab names no page of its own. Its flag tells the screen to take the route from
    // add_bill_page_id in the user's record.
    setUi(R"({"nav_items": [{"name": "首页", "page": "/x"}, {"name": "开单", "use_add_bill_page_id": true}], "to_page_index": 1})");
    CustomMainPage page;
    page.show();
    AppUtil::clientUserInfo = Row::parse(R"({"add_bill_page_id": "/client_sale_outbound_detail"})");
    page.onReady();
    ASSERT_TRUE(waitUntil([&] { return page.navItems().size() == 2; }));
    runTask(page.selectIndex(1));
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls().back().route, "/client_sale_outbound_detail");
    // The new-bill tab is also the to-page tab here, so its page is pushed and the selection stays
    // on the first tab.
    EXPECT_EQ(page.currentIndex(), 0);
    // Neither id, even after fetching the record again: the message, nothing opened.
    AppUtil::clientUserInfo = Row::object();
    runTask(page.selectIndex(1));
    // The count is still the one from the first selection, so nothing was pushed the second time.
    EXPECT_EQ(nav.calls().size(), 1u);
}

TEST_F(CustomMainTest, DemoOwnerReachesBothFormsOfTheScreen)
{
    signIn("boss01", "123456");
    const Row list = runTask(HttpUtil::apiPost("account_bind.list"));
    // The list is accepted both as a bare array and as an object holding it under "rows"; an
    // object without that key gives an empty list.
    const Row rows = list.is_array() ? list : list.value("rows", Row::array());
    std::map<std::string, Row> byId;
    for (const Row &b : rows)
        byId[jsonText(b["account_bind_id"]).toStdString()] = b;
    // Checked before the lookups below, because operator[] on a map would add an empty row for a
    // missing id and hide the real cause.
    ASSERT_TRUE(byId.count("4") && byId.count("5"));
    EXPECT_EQ(PageUtil::mainRouteFor(rowText(byId["4"]["mobile_ui_list"][0], "id")), "/custom_main");
    for (const auto &[id, tabs] : {std::pair<std::string, int>{"4", 3}, {"5", 4}}) {
        // Each round swaps in the whole bind info of one account, so the description comes from
        // the sandbox server's data and not from setUi.
        AppUtil::accountBindInfo = byId[id];
        CustomMainPage page;
        page.resize(1300, 800);
        page.show();
        page.onReady();
        ASSERT_TRUE(waitUntil([&] { return page.navItems().size() == tabs; })) << id;
        ASSERT_TRUE(page.bottomBar());
        // Each interface has a 我的 tab: the way to log out, to the other account sets and
        // interfaces, and to the settings.
        EXPECT_EQ(page.navItems().back().name, "我的") << id;
        EXPECT_EQ(page.navItems().back().page, "/client_main_my") << id;
        spin(400);
        saveScreenshot(&page, QStringLiteral("custom_main_demo_binding%1_1300").arg(QString::fromStdString(id)));
    }
}

TEST_F(CustomMainTest, TheDemoOwnersCentresShowWhatTheInterfaceAllows)
{
    registerAllPages();
    signIn("boss01", "123456");
    const Row list = runTask(HttpUtil::apiPost("account_bind.list"));
    const Row rows = list.is_array() ? list : list.value("rows", Row::array());
    for (const Row &b : rows)
        if (rowText(b, "account_bind_id") == "4")
            AppUtil::accountBindInfo = b;
    ASSERT_TRUE(AppUtil::accountBindInfo.has_value());
    CustomMainPage main;
    main.show();
    main.onReady();
    ASSERT_TRUE(waitUntil([&] { return main.navItems().size() == 3; }));
    // The main screen's start fills these ids. The two catalogue pages below are created
    // afterwards and narrow their content by them, so this order matters.
    ASSERT_FALSE(AppUtil::appIds.isEmpty());

    // 应用 and 卡片 of its home screen open the catalogues narrowed to the interface: not empty.
    AllAppPage apps;
    apps.setRoute(QStringLiteral("/all_app"), Row::object());
    apps.resize(900, 700);
    apps.show();
    apps.onReady();
    ASSERT_TRUE(waitUntil([&] { return !apps.groups().empty(); }));
    QStringList appIds;
    for (const Row &g : apps.groups())
        for (const Row &c : rowValue(g, "children"))
            appIds << rowText(c, "id");
    // Compares order as well as content: the ids are collected group by group as the page lists
    // them, so an extra, missing or moved app fails here.
    EXPECT_EQ(appIds, (QStringList{"app_goods", "app_customer", "app_supplier", "app_sale_outbound"}));
    AllAppCardPage cards;
    cards.setRoute(QStringLiteral("/all_app_card"), Row::object());
    cards.resize(900, 700);
    cards.show();
    cards.onReady();
    ASSERT_TRUE(waitUntil([&] { return cards.loaded(); }));
    EXPECT_FALSE(cards.cardIds().isEmpty());
    spin(200);
    saveScreenshot(&apps, "custom_main_demo_owner_app_centre");
    saveScreenshot(&cards, "custom_main_demo_owner_card_centre");
}

TEST_F(CustomMainTest, TabPagesStandOnTheirRoutesWithoutABackArrowAndLoadWhenShown)
{
    registerAllPages();
    setUi(R"({"nav_items": [{"icon": "home", "name": "首页", "page": "/custom_home"},
        {"icon": "bar_chart", "name": "批发看板", "page": "/pfboss_home"},
        {"icon": "person", "name": "我的", "page": "/client_main_my"}], "to_page_index": -1})");
    // An empty answer is enough, since this test looks at when the request is sent and not at the
    // figures.
    sandbox().setConfig("pfboss.home", Row::array());
    CustomMainPage page;
    openScreen(page);
    ASSERT_TRUE(waitUntil([&] { return page.navItems().size() == 3 && page.bottomBar(); }));
    for (int i = 0; i < 3; ++i) {
        auto *tab = qobject_cast<Page *>(page.tabPage(i));
        ASSERT_NE(tab, nullptr) << i;
        // Each tab page must carry its own route, not the main screen's "/custom_main".
        EXPECT_EQ(tab->routeName(), page.navItems()[i].page) << i;
        EXPECT_FALSE(tab->appBar()->backVisible()) << i;
    }
    // The dashboard asks for its figures once it is the tab in front, not before.
    spin(200);
    EXPECT_TRUE(sandbox().requests("pfboss.home").empty());
    QTest::mouseClick(page.bottomBar()->button(1), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !sandbox().requests("pfboss.home").empty(); }));
    // Checked again after the tab has come to the front, since being shown must not bring the
    // arrow back.
    EXPECT_FALSE(qobject_cast<Page *>(page.tabPage(1))->appBar()->backVisible());
    spin(100);
    saveScreenshot(&page, "custom_main_dashboard_tab_1000");
}

// The dashboard as the first (or only) tab of the interface loads when the screen opens with it in
// front, not after its refresh interval.
TEST_F(CustomMainTest, TheDashboardAsTheFirstTabLoadsAtOnce)
{
    registerAllPages();
    // Two cases: the dashboard followed by another tab, and the dashboard alone, where its page
    // stands without a bottom bar.
    for (const char *ui : {R"({"nav_items": [{"icon": "bar_chart", "name": "批发看板", "page": "/pfboss_home"},
                               {"icon": "person", "name": "我的", "page": "/client_main_my"}], "to_page_index": -1})",
                           R"({"nav_items": [{"icon": "bar_chart", "name": "批发看板", "page": "/pfboss_home"}], "to_page_index": -1})"}) {
        SCOPED_TRACE(ui);
        setUi(ui);
        sandbox().setConfig("pfboss.home", Row::parse(R"([{"label": "今日批发", "icon": "home",
            "children": [{"value": 12345.6, "label": "批发额"}, {"value": 18, "label": "单数"}]}])"));
        // Without this the second round would find the request of the first and pass at once.
        sandbox().clearRequests();
        CustomMainPage page;
        openScreen(page);
        ASSERT_TRUE(waitUntil([&] { return page.tabPage(0) != nullptr; }));
        // The clock starts only when the tab page exists, so the limit covers the wait for the
        // request and not the building of the screen.
        QElapsedTimer since;
        since.start();
        ASSERT_TRUE(waitUntil([&] { return !sandbox().requests("pfboss.home").empty(); }));
        // Well within the dashboard's refresh interval (10 s), the one load it waited for before.
        EXPECT_LT(since.elapsed(), 5000) << "the first tab stays empty until its next refresh";
        spin(200);
        saveScreenshot(&page, QStringLiteral("custom_main_dashboard_first_tab_%1").arg(page.navItems().size()));
    }
}
