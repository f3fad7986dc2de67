// The app and card catalogues against the sandbox: the request bodies and the allowed-id filter,
// the home tab, the app centre and its picker, both home editors (one table of their
// differences), the card centre, and the custom list picker's taps.
#include "centre_fixture.h"

#include "pages/account_bind_list/pull_refresh_list.h"
#include "pages/all_app/all_app_page.h"
#include "pages/all_app/app_catalogue.h"
#include "pages/all_app/home_list_editor.h"
#include "pages/all_app_card/all_app_card_page.h"
#include "pages/client/custom/custom_list_select_page.h"
#include "pages/main/home/home_page.h"
#include "utils/session/event_bus_util.h"
#include "widgets/list/list_card.h"
#include "widgets/views/app_grid.h"

#include <QLabel>
#include <QScrollBar>
#include <QTabBar>
#include <QToolButton>

using accounttest::click;
using accounttest::waitUntil;

namespace {

// Keeps the order in which the grid lists its tiles. The tests compare the result as a whole list,
// so a wrong order fails just as a missing tile does.
QStringList tileNames(AppItemsGridCard *grid)
{
    QStringList out;
    for (AppTile *t : grid->tiles())
        out << t->item().name;
    return out;
}

// Same idea for the two home editors, by entry id instead of name, so the tiles on screen can be
// compared with the ids that are sent on saving.
QStringList entryIds(const QList<HomeEntryTile *> &tiles)
{
    QStringList out;
    for (HomeEntryTile *t : tiles)
        out << rowText(t->entry(), "id");
    return out;
}

// Drags a tile with the mouse and drops it on the centre of another one.
void dragOnto(HomeEntryTile *from, HomeEntryTile *to)
{
    const QPoint start = from->rect().center();
    // The target is expressed in the coordinates of the dragged tile, because that tile receives
    // the press, the moves and the release. The point normally lies outside its own rectangle.
    const QPoint target = from->mapFromGlobal(to->mapToGlobal(to->rect().center()));
    QTest::mousePress(from, Qt::LeftButton, {}, start);
    for (int step = 1; step <= 4; ++step) {
        // Four equal steps instead of one jump: for a target 100 px to the right, the moves land
        // 25, 50, 75 and 100 px from the start, the last exactly on the target.
        const QPoint at = start + (target - start) * step / 4;
        // Built by hand to say what a drag says: no button caused this event, but the left one is
        // held down.
        QMouseEvent move(QEvent::MouseMove, QPointF(at), from->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(from, &move);
    }
    QTest::mouseRelease(from, Qt::LeftButton, {}, target);
}

} // namespace

class AppCentreTest : public CentreTest
{
protected:
    void SetUp() override
    {
        CentreTest::SetUp();
        selectAccount();
    }
};

TEST_F(AppCentreTest, CatalogueBodiesAndTheAllowedIdFilter)
{
    // The loads run one after the other, so the first recorded body belongs to the apps and the
    // second to the cards, which differ by app_sub_type.
    testsupport::runTask(AppCatalogue::load(AppCatalogue::Kind::Apps));
    testsupport::runTask(AppCatalogue::load(AppCatalogue::Kind::Cards));
    const auto sent = bodies("app.list");
    ASSERT_EQ(sent.size(), 2u);
    // The bodies are compared as text, so the order of the keys counts as well as their values.
    EXPECT_EQ(sent[0].dump(), R"({"recursive":true,"app_type":1,"tree":true,"perm":true})");
    EXPECT_EQ(sent[1].dump(), R"({"recursive":true,"app_type":1,"app_sub_type":1,"tree":true,"perm":true})");

    // Allowed app ids filter the apps only; a group stays only when its own id is allowed.
    AppUtil::appIds = {"group_basic", "app_goods", "app_sale_outbound"};
    // app_sale_outbound is allowed too, but it is missing from the result: its group's id is not
    // among the three, and the app goes with the group. What is left is one group with one child.
    const Row apps = testsupport::runTask(AppCatalogue::load(AppCatalogue::Kind::Apps));
    ASSERT_EQ(apps.size(), 1u);
    EXPECT_EQ(apps[0]["id"], "group_basic");
    ASSERT_EQ(apps[0]["children"].size(), 1u);
    EXPECT_EQ(apps[0]["children"][0]["id"], "app_goods");
    // The same three ids are still set here, and both card groups come back, so the filter did not
    // touch them.
    const Row cards = testsupport::runTask(AppCatalogue::load(AppCatalogue::Kind::Cards));
    EXPECT_EQ(cards.size(), 2u);
}

TEST_F(AppCentreTest, TheHomeTabShowsTheHomeAppsAndRetriesAfterAFailure)
{
    // The fault has to be in place before the page opens, because the page reads its apps on
    // opening.
    failWithClient("home_app.list", "暂时无法读取");
    auto *p = open<HomePage>(QStringLiteral("/client_main_home"));
    ASSERT_TRUE(waitUntil([&] { return p->failureLabel() != nullptr; }));
    EXPECT_EQ(p->failureLabel()->text(), "暂时无法读取");
    // The order matters: with the fault still set, the tap on the label, which starts the retry,
    // would fail again.
    sandbox().clearFaults();
    click(p->failureLabel());
    ASSERT_TRUE(waitUntil([&] { return p->grid() != nullptr; }));
    // Four home apps, then 更多应用 as the closing tile; the click on the last tile below relies on
    // that place.
    EXPECT_EQ(tileNames(p->grid()), QStringList({"货品", "客户", "批发出货", "供应商", "更多应用"}));
    EXPECT_NE(p->salesCard(), nullptr);
    shoot(QStringLiteral("home_page"));
    click(p->grid()->tiles().last());
    ASSERT_FALSE(navCalls("push").empty());
    EXPECT_EQ(navCalls("push").back().route, "/all_app");
}

TEST_F(AppCentreTest, AFailedFirstLoadIsShownAndADoubleClickOnTheTitleLoadsAgain)
{
    failWithClient("app.list", "目录不可用");
    auto *p = open<AllAppPage>(QStringLiteral("/all_app"));
    // The toast is waited for first, so that loaded() is checked after the read has failed and not
    // while it is still under way.
    ASSERT_TRUE(waitUntil([&] { return ui->overlay.toasts().contains("目录不可用"); }));
    EXPECT_FALSE(p->loaded());
    sandbox().clearFaults();
    // The title label is found by its text among the labels of the app bar, so this also fails if
    // the title changes.
    QLabel *title = nullptr;
    for (QLabel *l : p->appBar()->findChildren<QLabel *>())
        if (l->text() == "应用中心")
            title = l;
    ASSERT_NE(title, nullptr);
    QTest::mouseDClick(title, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return p->loaded(); }));
    EXPECT_EQ(p->grids().size(), 5);
}

TEST_F(AppCentreTest, TheAppCentreOpensAppsAndPicksOne)
{
    // The window is kept small so that the list has room to scroll. If the groups fitted in view,
    // choosing a tab could not bring its group to the top.
    auto *p = open<AllAppPage>(QStringLiteral("/all_app"), Row::object(), 420, 500);
    ASSERT_TRUE(waitUntil([&] { return p->loaded(); }));
    EXPECT_EQ(p->title(), "应用中心");
    ASSERT_TRUE(p->tabBar()->isVisible());
    EXPECT_EQ(p->tabBar()->count(), 5);
    EXPECT_EQ(p->tabBar()->tabText(1), "批发");
    EXPECT_EQ(p->tabBar()->tabText(3), "系统"); // 打印设置 lives there
    EXPECT_EQ(p->tabBar()->tabText(4), "财务"); // the statements
    ASSERT_EQ(p->grids().size(), 5);
    shoot(QStringLiteral("all_app"));
    // Tabs to list and list to tabs.
    page->resize(420, 500);
    // Lets the new size reach the layout before any scroll position is used.
    testsupport::spin(30);
    p->tabBar()->setCurrentIndex(2);
    testsupport::spin(30);
    EXPECT_EQ(p->firstVisibleGroup(), 2);
    // The other direction: the tab stands at 2 from the step before, so a return to 0 can only
    // come from the list being scrolled.
    p->list()->verticalScrollBar()->setValue(0);
    testsupport::spin(30);
    EXPECT_EQ(p->tabBar()->currentIndex(), 0);
    click(p->grids().at(0)->tiles().at(1));
    ASSERT_FALSE(navCalls("push").empty());
    EXPECT_EQ(navCalls("push").back().route, "/client_customer_list");
    click(p->appBar()->findChild<QToolButton *>("editAction"));
    EXPECT_EQ(navCalls("push").back().route, "/home_app");

    // With openType 1 the same page is a picker: another title, no edit action, and a tick on the
    // tile whose page is selectedPageName. From here p is the second page; the first must not be
    // used through it.
    Row args = Row::object();
    args["openType"] = 1;
    args["selectedPageName"] = "/client_customer_list";
    p = open<AllAppPage>(QStringLiteral("/all_app"), args);
    ASSERT_TRUE(waitUntil([&] { return p->loaded(); }));
    EXPECT_EQ(p->title(), "选择应用");
    EXPECT_EQ(p->appBar()->findChild<QToolButton *>("editAction"), nullptr);
    EXPECT_TRUE(p->grids().at(0)->tiles().at(1)->ticked());
    EXPECT_FALSE(p->grids().at(0)->tiles().at(0)->ticked());
    // In the picker a tap does not push the app's page but pops with its page name and its name as
    // the result.
    click(p->grids().at(1)->tiles().at(0));
    ASSERT_FALSE(navCalls("pop").empty());
    EXPECT_EQ(*navCalls("pop").back().result, Row::parse(R"({"app_page_name":"/client_sale_outbound_list","name":"批发出货"})"));
}

TEST_F(AppCentreTest, BothHomeEditorsMoveReorderAndSaveInTheShownOrder)
{
    // One row per editor. badgeOnly marks the editor whose tiles react on their badge and not on
    // the tile itself; home is the list as it stands on opening, in order.
    const struct {
        const char *route;
        const char *title;
        const char *setter;
        const char *event;
        QStringList home;
        bool badgeOnly;
    } cases[] = {
        {"/home_app", "首页管理", "home_app.set", "home_app_changed",
         {"app_goods", "app_customer", "app_sale_outbound", "app_supplier"}, false},
        {"/home_app_card", "首页卡片管理", "home_app_card.set", "home_app_card_changed",
         {"app_card_sale_outbound_total_data", "app_card_goods_stock"}, true},
    };
    for (const auto &c : cases) {
        // The vector is declared before the context object and so is destroyed after it: what the
        // listener writes to outlives the object it is registered with. Both are new in each pass,
        // so events of the first editor do not count for the second.
        std::vector<QString> events;
        QObject context;
        EventBusUtil::getInstance()->listen(&context, [&](const DataChangedEvent &e) { events.push_back(e.name); });
        auto *p = open<HomeListEditorPage>(QString::fromLatin1(c.route), Row::object(), 900);
        ASSERT_TRUE(waitUntil([&] { return !p->homeTiles().isEmpty(); })) << c.route;
        EXPECT_EQ(p->title(), c.title);
        EXPECT_EQ(entryIds(p->homeTiles()), c.home);
        EXPECT_EQ(p->sectionHeadings().value(0), "首页应用");
        shoot(QStringLiteral("home_editor_%1").arg(QString::fromLatin1(c.route).mid(1)));

        // Removing the first and adding it back puts it at the end.
        const QString first = c.home.first();
        HomeEntryTile *tile = p->homeTiles().first();
        // The cast gives both branches one pointer type, which the conditional operator needs.
        click(c.badgeOnly ? static_cast<QWidget *>(tile->badge()) : tile);
        testsupport::spin(20);
        ASSERT_EQ(p->homeTiles().size(), c.home.size() - 1) << c.route;
        // An entry taken off the home list must turn up among the group tiles; it is searched by
        // id, as its place there is not fixed by this test.
        HomeEntryTile *back = nullptr;
        for (HomeEntryTile *t : p->groupTiles())
            if (rowText(t->entry(), "id") == first)
                back = t;
        ASSERT_NE(back, nullptr) << c.route;
        if (c.badgeOnly) {
            click(back); // the card itself takes no tap
            testsupport::spin(20);
            EXPECT_EQ(p->homeTiles().size(), c.home.size() - 1);
            back = nullptr;
            // Searched again after the tap instead of reusing the earlier pointer, so the test
            // does not depend on tiles surviving a change of the lists.
            for (HomeEntryTile *t : p->groupTiles())
                if (rowText(t->entry(), "id") == first)
                    back = t;
            click(back->badge());
        } else {
            click(back);
        }
        testsupport::spin(20);
        // For the apps, goods, customer, sale_outbound, supplier becomes customer, sale_outbound,
        // supplier, goods; the drag below then gives sale_outbound, customer, supplier, goods.
        // With the two cards, the move and the drag cancel out, so the starting order is what gets
        // saved, and the save must be sent all the same.
        QStringList expected = c.home.mid(1);
        expected << first;
        EXPECT_EQ(entryIds(p->homeTiles()), expected) << c.route;

        // Dragging the first tile onto the second swaps their places.
        dragOnto(p->homeTiles().at(0), p->homeTiles().at(1));
        testsupport::spin(20);
        expected.swapItemsAt(0, 1);
        EXPECT_EQ(entryIds(p->homeTiles()), expected) << c.route;

        click(p->doneButton());
        ASSERT_TRUE(waitUntil([&] { return !navCalls("pop").empty(); })) << c.route;
        // Each editor has its own setter, so the count of one is not disturbed by the pass before.
        const auto sent = bodies(c.setter);
        ASSERT_EQ(sent.size(), 1u);
        Row ids = Row::array();
        for (const QString &id : expected)
            ids.push_back(toStd(id));
        EXPECT_EQ(sent[0], ids);
        testsupport::spin(20);
        EXPECT_EQ(events, std::vector<QString>{QString::fromLatin1(c.event)});
        // Without this, the pop of the first pass would end the wait for the second one's pop at
        // once, before its save was done.
        nav->clear();
    }
}

TEST_F(AppCentreTest, AnEntryMarkedWithTheNumberOneIsOnTheHomeList)
{
    // The flag comes in as the number 1, as true and as 0. The first two put an entry on the home
    // list, and home_app_order_index decides the order: b with 1 stands before a with 2, although
    // a comes first in the reply.
    sandbox().setConfig("app.list", Row::parse(R"([{"id":"g","name":"组","children":[
        {"id":"a","name":"甲","is_home_app":1,"home_app_order_index":2},
        {"id":"b","name":"乙","is_home_app":true,"home_app_order_index":1},
        {"id":"c","name":"丙","is_home_app":0}]}])"));
    auto *p = open<HomeListEditorPage>(QStringLiteral("/home_app"));
    ASSERT_TRUE(waitUntil([&] { return !p->homeTiles().isEmpty(); }));
    EXPECT_EQ(entryIds(p->homeTiles()), QStringList({"b", "a"}));
    EXPECT_EQ(entryIds(p->groupTiles()), QStringList({"c"}));
    // Saved with nothing changed, so the body shows the order as it was read.
    click(p->doneButton());
    ASSERT_TRUE(waitUntil([&] { return !bodies("home_app.set").empty(); }));
    EXPECT_EQ(bodies("home_app.set")[0], Row::parse(R"(["b","a"])"));
}

TEST_F(AppCentreTest, SavingHomeAppsRefreshesTheHomeTabWithoutAPull)
{
    // The home tab is built directly and not through open(), so it stays alive beside the editor,
    // and onReady() has to be called by hand to start its first read.
    HomePage home;
    home.resize(420, 700);
    home.show();
    home.onReady();
    ASSERT_TRUE(waitUntil([&] { return home.grid() != nullptr; }));
    auto *p = open<HomeListEditorPage>(QStringLiteral("/home_app"));
    ASSERT_TRUE(waitUntil([&] { return !p->homeTiles().isEmpty(); }));
    click(p->homeTiles().first());
    testsupport::spin(20);
    click(p->doneButton());
    // Nothing is called on the home tab after the save; it has to notice by itself. The grid is
    // fetched anew and checked for null on each try, as it may be replaced while the wait runs.
    ASSERT_TRUE(waitUntil([&] { return home.grid() && tileNames(home.grid()) == QStringList({"客户", "批发出货", "供应商", "更多应用"}); }));
}

TEST_F(AppCentreTest, TheCardCentreShowsTheFirstGroupAsEmptyBoxesForUnknownCards)
{
    auto *p = open<AllAppCardPage>(QStringLiteral("/all_app_card"), Row::object(), 1300);
    ASSERT_TRUE(waitUntil([&] { return p->loaded(); }));
    EXPECT_EQ(p->title(), "卡片中心");
    EXPECT_EQ(p->heading(), "数据卡片");
    // Three cards under one heading, although the card catalogue has two groups: the page shows
    // the first group's cards.
    EXPECT_EQ(p->cardIds(), QStringList({"app_card_sale_outbound_total_data", "app_card_sale_outbound_trend", "app_card_goods_stock"}));
    shoot(QStringLiteral("all_app_card"));
    click(p->appBar()->findChild<QToolButton *>("editAction"));
    EXPECT_EQ(navCalls("push").back().route, "/home_app_card");

    // The reply is replaced before the second page opens, as that page reads it on opening.
    sandbox().setConfig("app.list", Row::parse(R"([{"id":"g","name":"唯一","children":[{"id":"x","name":"X"}]}])"));
    Row args = Row::object();
    args["openType"] = 1;
    p = open<AllAppCardPage>(QStringLiteral("/all_app_card"), args);
    ASSERT_TRUE(waitUntil([&] { return p->loaded(); }));
    EXPECT_EQ(p->title(), "选择卡片");
    EXPECT_EQ(p->heading(), "");
    EXPECT_EQ(p->cardIds(), QStringList({"x"}));
    EXPECT_EQ(p->appBar()->findChild<QToolButton *>("editAction"), nullptr);
}

// ---------------------------------------------------------------- custom list picker

TEST_F(AppCentreTest, TheCustomPickerFollowsThePickingRules)
{
    const char *records = R"([{"code":"01","title":"红"},{"code":"02","title":"蓝"},{"code":"03","title":"白"}])";
    // With openType 1 one record is picked. selectType 0 closes on the tap itself; 1 and 2 wait
    // for the confirm button. Under 1, tapping the chosen record clears it and the result is {},
    // while tapping another replaces it. openType 2 picks several and returns the changes, not the
    // final choice. Example: from 01 chosen, the taps 1, 0, 1 add 02, drop 01 and drop 02 again,
    // so selected is empty and removed names both, even 02, which was not chosen at the start.
    const struct {
        int openType, selectType;
        const char *selected;
        std::vector<int> taps;
        bool confirm; // the confirm button is there and pressed
        const char *result;
    } cases[] = {
        {1, 0, "[]", {1}, false, R"({"code":"02","title":"蓝"})"},
        {1, 1, R"(["01"])", {0}, true, "{}"},
        {1, 1, R"(["01"])", {2}, true, R"({"code":"03","title":"白"})"},
        {1, 2, R"(["01"])", {0, 1}, true, R"({"code":"02","title":"蓝"})"},
        {2, 0, R"(["01"])", {}, true, R"({"selected":{},"removed":{}})"},
        {2, 0, R"(["01"])", {1, 0, 1}, true, R"({"selected":{},"removed":{"01":true,"02":true}})"},
        {2, 0, "[]", {2}, true, R"({"selected":{"03":{"code":"03","title":"白"}},"removed":{}})"},
    };
    for (const auto &c : cases) {
        Row args = Row::object();
        args["records"] = Row::parse(records);
        args["title"] = "颜色";
        args["itemIdField"] = "code";
        args["itemTitleField"] = "title";
        args["openType"] = c.openType;
        args["selectType"] = c.selectType;
        args["selectedItems"] = Row::parse(c.selected);
        // The pops are counted below, so those of the case before must go first.
        nav->clear();
        auto *p = open<CustomListSelectPage>(QStringLiteral("/client_custom_list_select"), args);
        testsupport::spin(20); // laid out before it is clicked
        EXPECT_EQ(p->title(), "颜色");
        ASSERT_EQ(p->cards().size(), 3);
        EXPECT_EQ(p->countLabel()->text(), "共3条记录");
        ASSERT_EQ(p->confirmButton() != nullptr, c.confirm) << c.openType << " " << c.selectType << " " << c.selected;
        for (int i : c.taps) {
            click(p->cards().at(i));
            testsupport::spin(5);
        }
        if (c.confirm)
            click(p->confirmButton());
        // Exactly one pop: in the cases with a confirm button, it also shows that no tap closed
        // the picker early.
        ASSERT_EQ(navCalls("pop").size(), 1u) << c.openType << c.selectType;
        EXPECT_EQ(*navCalls("pop")[0].result, Row::parse(c.result)) << c.openType << " " << c.selectType;
    }
    // A chosen record's card carries the ribbon; list-only mode ignores taps.
    Row args = Row::object();
    args["records"] = Row::parse(records);
    args["itemIdField"] = "code";
    args["openType"] = 2;
    // The selection is given by the id field, here code, so "02" means the second card; the ribbon
    // is there from the start, with no tap.
    args["selectedItems"] = Row::parse(R"(["02"])");
    auto *p = open<CustomListSelectPage>(QStringLiteral("/client_custom_list_select"), args);
    EXPECT_EQ(p->cards().at(1)->ribbonText(), "已选中");
    EXPECT_EQ(p->cards().at(0)->ribbonText(), "");
    shoot(QStringLiteral("custom_list_select"));
}

