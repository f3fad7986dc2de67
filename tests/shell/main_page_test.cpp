// The main page: its bottom bar, the "开单" entry, the double back press, and the screens at
// the three widths.
#include "shell_fixture.h"

#include "pages/main/home/home_page.h"
#include "pages/main/main_page.h"
#include "widgets/views/app_grid.h"

#include <QApplication>
#include <QLabel>

#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

using namespace shelltest;

class MainPageTest : public ShellTest
{
protected:
    // Selects the demo account set and opens "/main" as the start page would.
    MainPage *openMain(int width = 1280)
    {
        selectFirst();
        MyApp &w = openApp(width, 800);
        w.start(QStringLiteral("/main"));
        auto *page = qobject_cast<MainPage *>(w.currentPage());
        EXPECT_NE(page, nullptr);
        return page;
    }
    static void tapEntry(MainPage *page, int index)
    {
        QTest::mouseClick(page->bottomBar()->button(index), Qt::LeftButton);
    }
};

TEST_F(MainPageTest, BottomBarShowsFiveEntriesAndSwitchesTabs)
{
    MainPage *page = openMain();
    ASSERT_NE(page, nullptr);
    const QStringList labels{"首页", "货品", "开单", "统计", "我的"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(page->bottomBar()->button(i)->text(), labels.at(i));
    EXPECT_EQ(page->controller()->currentIndex(), 0);
    EXPECT_EQ(page->currentTabPage()->routeName(), QStringLiteral("/client_main_home"));
    EXPECT_FALSE(page->appBar()->isVisibleTo(page));
    // The client configuration starts loading when the page is first shown.
    EXPECT_TRUE(waitUntil([&] { return !sandbox().requests("config.get").empty(); }));

    struct Step {
        int tap;
        int index;
        int pageNo;
        QString route;
        QString title; // what its app bar says: the screen's own title, else its tab's label
    };
    for (const Step &s : {Step{3, 3, 2, "/client_main_report", "统计"}, Step{1, 1, 1, "/client_main_goods", "货品"},
                          Step{4, 4, 3, "/client_main_my", "我的"}, Step{0, 0, 0, "/client_main_home", "首页"}}) {
        SCOPED_TRACE(s.route.toStdString());
        tapEntry(page, s.tap);
        EXPECT_EQ(page->controller()->currentIndex(), s.index);
        EXPECT_EQ(page->bottomBar()->currentIndex(), s.index);
        EXPECT_EQ(page->controller()->currentPage(), s.pageNo);
        Page *tab = page->currentTabPage();
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab, page->tabPage(s.pageNo));
        EXPECT_EQ(tab->routeName(), s.route);
        EXPECT_EQ(tab->title(), s.title);
    }
    // A tab keeps its page (and its state) while another is shown.
    Page *report = page->tabPage(2);
    tapEntry(page, 3);
    EXPECT_EQ(page->currentTabPage(), report);
}

// The user came from the sign-in by keyboard, so 首页 holds the focus; then she clicks the other
// entries: only the chosen one looks chosen, 首页 keeps no focus highlight.
TEST_F(MainPageTest, AnEntryClickedLeavesNoOtherEntryLookingChosen)
{
    MainPage *page = openMain(420);
    ASSERT_NE(page, nullptr);
    page->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page->window()));
    page->bottomBar()->button(0)->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(page->bottomBar()->button(0)->hasFocus());
    for (int entry : {3, 1, 4, 0}) {
        SCOPED_TRACE(entry);
        tapEntry(page, entry);
        ASSERT_TRUE(waitUntil([&] { return page->bottomBar()->currentIndex() == entry; }));
        for (int i = 0; i < 5; ++i) {
            if (i != entry) {
                EXPECT_FALSE(page->bottomBar()->button(i)->hasFocus()) << "entry " << i << " keeps the focus look";
            }
        }
    }
    testsupport::saveScreenshot(page->window(), QStringLiteral("main_bottom_bar_after_clicks_420"));
}

TEST_F(MainPageTest, SwipeReportsItsPageAndSelectsTheMatchingEntry)
{
    MainController c;
    struct Case {
        int page;
        int index;
    };
    for (const Case &k : {Case{2, 3}, Case{1, 1}, Case{3, 4}, Case{0, 0}}) {
        testsupport::runTask(c.selectIndex(k.page, QStringLiteral("PageView")));
        EXPECT_EQ(c.currentIndex(), k.index) << k.page;
        EXPECT_EQ(c.currentPage(), k.page);
    }
    EXPECT_EQ(MainController::pageForIndex(2), -1);
    EXPECT_EQ(MainController::pageForIndex(3), 2);
    EXPECT_EQ(MainController::indexForPage(2), 3);
}

TEST_F(MainPageTest, AddBillOpensTheUsersNewBillPage)
{
    struct Case {
        const char *name;
        std::string dest;
        std::string add;
        QString route;
    };
    for (const Case &c : {Case{"dest wins", "client_sale_outbound_detail", "client_purchase_detail",
                                "/client_sale_outbound_detail"},
                           Case{"add only", "", "client_purchase_detail", "/client_purchase_detail"}}) {
        SCOPED_TRACE(c.name);
        Row patch = Row::object();
        patch["dest_add_bill_page_id"] = c.dest;
        patch["add_bill_page_id"] = c.add;
        patchUser("1", patch);
        MainPage *page = openMain();
        tapEntry(page, 3);
        sandbox().clearRequests();
        tapEntry(page, 2);
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == c.route; }));
        EXPECT_EQ(app->depth(), 2);
        // The bar keeps its selection; one read of the user was enough.
        EXPECT_EQ(page->controller()->currentIndex(), 3);
        EXPECT_EQ(page->bottomBar()->currentIndex(), 3);
        EXPECT_EQ(sandbox().requests("user.get").size(), 1u);
        EXPECT_EQ(sandbox().requests("user.get").front().jsonBody().dump(), R"({"id":"1"})");
        ui.reset();
        app.reset();
    }
}

// The new-bill page the user's record names is the server's word: one this program has not is told
// by its name, and the main page stays as it was rather than giving way to the unknown page.
TEST_F(MainPageTest, AddBillToAPageThisProgramHasNotSaysSoAndOpensNothing)
{
    Row patch = Row::object();
    patch["dest_add_bill_page_id"] = "client_no_such_bill_detail";
    patch["add_bill_page_id"] = "client_sale_outbound_detail";
    patchUser("1", patch);
    MainPage *page = openMain();
    tapEntry(page, 2);
    const QString text = QStringLiteral("暂不支持打开该页面：client_no_such_bill_detail");
    ASSERT_TRUE(waitUntil([&] { return ui->overlay.toasts().contains(text); })) << ui->overlay.toasts().join('|').toStdString();
    EXPECT_EQ(app->currentRoute(), QStringLiteral("/main"));
    EXPECT_EQ(app->depth(), 1);
    // A second tap is not refused by a first one left hanging.
    ui->overlay.clear();
    tapEntry(page, 2);
    EXPECT_TRUE(waitUntil([&] { return ui->overlay.toasts().contains(text); }));
    EXPECT_EQ(app->depth(), 1);
}

// 首页 refreshes by a pull, and on the desktop by F5 wherever the keyboard is on the main page (its
// bottom bar, a tile): the dashboard figures are read again and show what the server says now.
TEST_F(MainPageTest, F5OnTheHomeTabReadsItsFiguresAgain)
{
    auto figures = [](double amount) {
        Row data = Row::parse(R"({"layout": {"top": {"label": "今日批发额", "field_name": "amount", "value_type": "double3"},
            "bottom": [{"label": "批发单数", "field_name": "bill_count"}]}, "bill_count": 1})");
        data["amount"] = amount;
        return data;
    };
    sandbox().setConfig("sales_total_data.card", figures(100));
    MainPage *page = openMain(1280);
    ASSERT_NE(page, nullptr);
    app->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(app.get()));
    auto *home = qobject_cast<HomePage *>(page->currentTabPage());
    ASSERT_NE(home, nullptr);
    auto shows = [&](const QString &text) {
        QWidget *card = home->salesCard();
        if (!card)
            return false;
        for (QLabel *l : card->findChildren<QLabel *>())
            if (l->isVisible() && l->text() == text)
                return true;
        return false;
    };
    ASSERT_TRUE(waitUntil([&] { return shows(QStringLiteral("100.00")); }));
    // A sale later, the server says more; the user presses F5 with the keyboard on the bottom bar
    // and then on the first tile.
    sandbox().setConfig("sales_total_data.card", figures(250.5));
    page->bottomBar()->button(0)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    EXPECT_TRUE(waitUntil([&] { return shows(QStringLiteral("250.50")); })) << "F5 on the bottom bar did not refresh 首页";
    sandbox().setConfig("sales_total_data.card", figures(300));
    ASSERT_TRUE(home->grid() && !home->grid()->tiles().isEmpty());
    home->grid()->tiles().first()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    EXPECT_TRUE(waitUntil([&] { return shows(QStringLiteral("300.00")); })) << "F5 on a tile did not refresh 首页";
}

TEST_F(MainPageTest, AddBillWithoutConfiguredPageReadsTheUserAgainThenExplains)
{
    Row patch = Row::object();
    patch["dest_add_bill_page_id"] = "";
    patch["add_bill_page_id"] = nullptr;
    patchUser("1", patch);
    MainPage *page = openMain();
    sandbox().clearRequests();
    tapEntry(page, 2);
    const QString text = QStringLiteral("还未配置开单模块，请联系系统管理员在员工详情里为你配置默认开单模块");
    ASSERT_TRUE(waitUntil([&] { return ui->overlay.toasts().contains(text); }));
    EXPECT_EQ(sandbox().requests("user.get").size(), 2u);
    EXPECT_EQ(app->currentRoute(), QStringLiteral("/main"));
    EXPECT_EQ(app->depth(), 1);
    EXPECT_EQ(page->controller()->currentIndex(), 0);
}

TEST_F(MainPageTest, SecondBackPressWithinOneSecondLeavesTheProgram)
{
    MainPage *page = openMain();
    qint64 now = 10'000'000;
    page->controller()->setClock([&] { return now; });
    QSignalSpy exits(app.get(), &MyApp::exitRequested);
    app->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(app.get()));

    QTest::keyClick(app.get(), Qt::Key_Escape);
    EXPECT_EQ(ui->overlay.toasts(), QStringList{QStringLiteral("再按一次退出")});
    EXPECT_EQ(exits.count(), 0);
    now += 1'500'000; // 1.5 s later: only the toast again
    QTest::keyClick(app.get(), Qt::Key_Escape);
    EXPECT_EQ(ui->overlay.toasts(), (QStringList{"再按一次退出", "再按一次退出"}));
    EXPECT_EQ(exits.count(), 0);
    now += 900'000; // 0.9 s later: leaves, as the window's close does
    QTest::keyClick(app.get(), Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return exits.count() == 1; }));
    EXPECT_FALSE(app->isVisible());
    EXPECT_EQ(ui->overlay.toasts().size(), 2);
    EXPECT_EQ(app->currentRoute(), QStringLiteral("/main"));
}

TEST_F(MainPageTest, ScreensAtTheThreeWidths)
{
    struct Size {
        int width;
        const char *name;
    };
    for (const Size &s : {Size{400, "mobile"}, Size{900, "tablet"}, Size{1280, "desktop"}}) {
        MainPage *page = openMain(s.width);
        ASSERT_NE(page, nullptr);
        tapEntry(page, 3);
        testsupport::spin(50);
        const int w = page->bottomBar()->width();
        EXPECT_EQ(w, s.width);
        // The five entries share the bar's width.
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(page->bottomBar()->button(i)->width(), s.width / 5, 2);
        testsupport::saveScreenshot(app.get(), QStringLiteral("shell_main_page_%1").arg(QLatin1String(s.name)));
        ui.reset();
        app.reset();
    }
}
