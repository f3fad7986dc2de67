// A read the user asks for on a tab of the main page (a read again, a date range or a filter
// picked), on a server that holds it: 停止等待 (Esc) once the server has been silent a write's
// delay cuts the read. The page then shows what it showed before the read, the choice put back,
// and says in place what was not read, with the way to read again; the answer that comes later
// changes nothing. In the demo window on a server-described main page with the program's own
// dialogs, waits and toasts, keys and clicks where a person makes them. The dashboard's date range
// is picked by keys alone too.
#include "centre/demo_keys.h"
#include "common/focus_checks.h"
#include "common/recording_ui.h"
#include "common/widget_test.h"

#include "pages/all_app/all_app_page.h"
#include "pages/all_app_card/all_app_card_page.h"
#include "pages/client/report/retail/goods_stock_v2_pages.h"
#include "pages/home/custom_home_page.h"
#include "pages/home/custom_main_page.h"
#include "pages/home/pfboss_home_page.h"
#include "pages/main/my/my_page.h"
#include "utils/http/http_util.h"
#include "utils/messages/sounds.h"
#include "widgets/filter/calendar_picker.h"
#include "widgets/list/list_date_pickers.h"
#include "pages/main/main_page.h"
#include "widgets/views/small_views.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QToolButton>

using accounttest::click;
using accounttest::waitUntil;
using sandbox::Server;

namespace maintabreads {

// The tabs: 首页, the wholesale owner's dashboard, the app centre and 我的.
const char *const kTabs = R"({"nav_items": [{"icon": "home", "name": "首页", "page": "/custom_home"},
    {"icon": "bar_chart", "name": "批发看板", "page": "/pfboss_home"},
    {"icon": "apps", "name": "应用", "page": "/all_app"},
    {"icon": "person", "name": "我的", "page": "/client_main_my"}], "to_page_index": -1})";

// The tabs of a user whose main page is a report and the card centre.
const char *const kReportTabs = R"({"nav_items": [{"icon": "inventory", "name": "库存", "page": "/client_rpt_goods_stock_v2"},
    {"icon": "dashboard", "name": "卡片", "page": "/all_app_card"}], "to_page_index": -1})";

// The dashboard's figures as the server lays them out: one card of one figure.
Row dashboard(const char *figure)
{
    Row items = Row::array();
    Row card = Row::object();
    card["label"] = "今日批发";
    Row child = Row::object();
    child["value"] = figure;
    child["label"] = "批发额";
    card["children"] = Row::array({child});
    items.push_back(card);
    return items;
}

class MainTabReadsTest : public DemoKeysTest
{
protected:
    CustomMainPage *mainPage() const { return qobject_cast<CustomMainPage *>(app->currentPage()); }

    // The demo window on the server-described main page of `tabs`; null after a failed expectation.
    CustomMainPage *openTabs(int width = 1000, const char *tabs = kTabs)
    {
        openActiveWindow(width);
        if (HasFatalFailure())
            return nullptr;
        Row bind = AppUtil::accountBindInfo.value_or(Row::object());
        bind["custom_mobile_ui"] = Row::parse(tabs);
        AppUtil::accountBindInfo = bind;
        app->replaceAll(QStringLiteral("/custom_main"));
        if (!waitUntil([&] { return mainPage() && mainPage()->bottomBar(); })) {
            ADD_FAILURE() << "no main page with tabs: " << shown();
            return nullptr;
        }
        return mainPage();
    }

    // The tab `index` shown by its button on the bottom bar, its page; null after a failed expectation.
    template<typename P>
    P *showTab(int index)
    {
        click(mainPage()->bottomBar()->button(index));
        auto *page = qobject_cast<P *>(mainPage()->tabPage(index));
        if (!page || !waitUntil([&] { return mainPage()->shownPage() == index; }))
            ADD_FAILURE() << "tab " << index << " not shown: " << shown();
        return page;
    }

    // The range a dashboard read asks for: "2026-12-15 ~ 2027-01-25".
    static QString rangeRead(const sandbox::RecordedRequest &r)
    {
        const Row body = r.jsonBody();
        return jsonText(body.value("begin_date", Row())) + QStringLiteral(" ~ ") + jsonText(body.value("end_date", Row()));
    }
    // The wholesale owner's dashboard shown as its tab, with its figures of the server's day (17
    // December); null after a failed expectation.
    PfBossHomePage *openDashboard()
    {
        sandbox().setConfig("pfboss.home", dashboard("100"));
        if (!openTabs())
            return nullptr;
        auto *board = showTab<PfBossHomePage>(1);
        if (!board || !waitUntil([&] { return !figures(board).isEmpty() && !app->overlay()->isLoadingVisible(); })) {
            ADD_FAILURE() << "no dashboard figures: " << shown();
            return nullptr;
        }
        EXPECT_EQ(board->dateText().toStdString(), "2026.12.17");
        return board;
    }

    // `ask` asks for a read whose request `method` the server holds: its words at once, 停止等待
    // within the write's delay (plus 2 s) from then, and Esc stops it.
    void stopAHeldRead(const char *method, const QString &words, const std::function<void()> &ask, Server server = Server::Client)
    {
        sandbox().setFault(server, method, sandbox::Fault::heldOnce());
        ask();
        ASSERT_TRUE(waitUntil([&] { return sandbox().held(server, method) == 1; })) << shown();
        EXPECT_EQ(app->overlay()->loadingText(), words) << shown();
        ASSERT_TRUE(waitUntil([&] { return app->overlay()->loadingCancelButton() != nullptr; },
                              HttpUtil::timeouts().silentAfterMs + 2000))
            << "no 停止等待 within the write's delay: " << shown();
        press(Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return !app->overlay()->isLoadingVisible(); })) << shown();
    }

    // The held request answered now; once its answer came and nothing runs, a moment for it to land.
    void answerTheHeldRead(const char *method, Server server = Server::Client)
    {
        const std::size_t before = sandbox().answered(method);
        ASSERT_TRUE(sandbox().release(server, method));
        ASSERT_TRUE(waitUntil([&] { return sandbox().answered(method) > before; })) << shown();
        ASSERT_TRUE(waitUntilNoRequestRuns());
        testsupport::spin(200);
    }

    // The words of what was not read that `page` shows in place, with the way to read again.
    static QString notReadShown(const QWidget *page)
    {
        for (const LoadFailureView *view : page->findChildren<LoadFailureView *>())
            if (view->isVisible())
                return view->text();
        return {};
    }

    // The figures the dashboard shows.
    static QStringList figures(const PfBossHomePage *page)
    {
        QStringList out;
        for (const QToolButton *b : page->findChildren<QToolButton *>(QStringLiteral("figure")))
            if (b->isVisible())
                out << b->text();
        return out;
    }

    std::string shown() const
    {
        return app->currentRoute().toStdString() + " | " + sheetsSaying().toStdString() + " | "
            + (app->overlay()->isLoadingVisible() ? app->overlay()->loadingText().toStdString() : std::string("no wait")) + " | "
            + (app->overlay()->isToastVisible() ? app->overlay()->toastText().toStdString() : std::string("no toast"));
    }
};

} // namespace maintabreads

using maintabreads::dashboard;
using maintabreads::kReportTabs;
using maintabreads::MainTabReadsTest;

// 首页 whose first read failed offers to read again on its error line; that read held and stopped,
// the line says so with the way to read again, and the cards and apps the server then sends stay
// unshown. Read again, they show.
TEST_F(MainTabReadsTest, TheHomeTabsReadAgainStoppedKeepsItsLineSayingSo)
{
    sandbox::Fault failing;
    failing.errcode = 1;
    failing.errmsg = "卡片列表出错";
    failing.times = 1;
    sandbox().setFault(Server::Client, "home_app_card.list", failing);
    sandbox().setConfig("home_app_card.list", Row::parse(R"([{"id": "app_card_goods_stock"}])"));
    ASSERT_NE(openTabs(), nullptr);
    AppUtil::cardIds = {"app_card_goods_stock"};
    auto *home = qobject_cast<CustomHomePage *>(mainPage()->tabPage(0));
    ASSERT_NE(home, nullptr);
    const auto line = [&] { return home->errorLabel() ? home->errorLabel()->text() : QString(); };
    ASSERT_TRUE(waitUntil([&] { return line() == QStringLiteral("卡片列表出错 点击重试"); })) << line().toStdString();

    ASSERT_NO_FATAL_FAILURE(stopAHeldRead("home_app_card.list", QStringLiteral("正在读取首页…"),
                                          [&] { QTest::mouseClick(home->errorLabel(), Qt::LeftButton); }));
    const QString stopped = QStringLiteral("没有读取首页：已停止等待服务器的回应。 点击重试");
    EXPECT_EQ(line(), stopped) << shown();
    ASSERT_NO_FATAL_FAILURE(answerTheHeldRead("home_app_card.list"));
    EXPECT_EQ(line(), stopped) << "the stopped read filled the page";
    EXPECT_TRUE(home->cards().isEmpty());
    EXPECT_TRUE(home->cardBoxes().isEmpty());

    QTest::mouseClick(home->errorLabel(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return home->cards().size() == 1 && !app->overlay()->isLoadingVisible(); })) << shown();
    EXPECT_EQ(home->errorLabel(), nullptr);
}

// The dashboard's date range and filter, each picked as a person picks it, on a server that holds
// the read they ask for: stopped, the dashboard keeps the figures and the choice it had and says
// above them what was not read, with the way to read again; the figures the server then sends
// stay unshown. Read again by that way, with the old choice.
TEST_F(MainTabReadsTest, TheDashboardsStoppedPickPutsTheOldChoiceBack)
{
    sandbox().setConfig("pfboss.home", dashboard("100"));
    ASSERT_NE(openTabs(), nullptr);
    auto *board = showTab<PfBossHomePage>(1);
    ASSERT_NE(board, nullptr);
    const QStringList before{QStringLiteral("100\n批发额")};
    ASSERT_TRUE(waitUntil([&] { return figures(board) == before && !app->overlay()->isLoadingVisible(); })) << shown();
    const QString today = board->dateText();
    auto *warehouse = board->findChild<QToolButton *>(QStringLiteral("filter_warehouse_id"));
    ASSERT_NE(warehouse, nullptr);
    const QString allWarehouses = warehouse->text();
    const Row filterBefore = board->getFilter(false);
    const QString stopped = QStringLiteral("没有读取首页数据：已停止等待服务器的回应。\n点击重试（F5）");

    // The date range: two days of the month and 确定.
    sandbox().setConfig("pfboss.home", dashboard("200"));
    ASSERT_NO_FATAL_FAILURE(stopAHeldRead("pfboss.home", QStringLiteral("正在读取首页数据…"), [&] {
        click(board->findChild<QToolButton *>(QStringLiteral("pfbossDate")));
        CalendarPicker *picker = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (picker = app->findChild<CalendarPicker *>()) && picker->isVisible(); }));
        const QDate first = QDate(2026, 12, 1), last = QDate(2026, 12, 10);
        for (const QDate &day : {first, last}) {
            picker->setDisplayDate(day);
            QTest::mouseClick(picker, Qt::LeftButton, {}, picker->cellRect(day).center());
        }
        ASSERT_NE(sheetButton(QStringLiteral("确定")), nullptr) << shown();
        click(sheetButton(QStringLiteral("确定")));
    }));
    EXPECT_EQ(board->dateText(), today) << "the stopped range stays chosen";
    EXPECT_EQ(board->getFilter(false), filterBefore) << board->getFilter(false).dump();
    EXPECT_EQ(figures(board), before);
    EXPECT_EQ(notReadShown(board), stopped) << shown();
    ASSERT_NO_FATAL_FAILURE(answerTheHeldRead("pfboss.home"));
    EXPECT_EQ(board->dateText(), today);
    EXPECT_EQ(figures(board), before) << "the stopped read filled the page";
    EXPECT_EQ(notReadShown(board), stopped);
    testsupport::saveScreenshot(app.get(), QStringLiteral("main_tab_dashboard_read_stopped"));

    // The filter: a warehouse picked in its list.
    ASSERT_NO_FATAL_FAILURE(stopAHeldRead("pfboss.home", QStringLiteral("正在读取首页数据…"), [&] {
        click(warehouse);
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/warehouse_list"); })) << shown();
        auto *list = qobject_cast<ListPage *>(app->currentPage());
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(waitUntil([&] { return list->card(0) != nullptr && list->card(0)->isVisible(); })) << shown();
        click(list->card(0));
        click(list->confirmButton());
        ASSERT_TRUE(waitUntil([&] { return app->currentPage() == mainPage(); })) << shown();
    }));
    EXPECT_EQ(warehouse->text(), allWarehouses) << "the stopped filter stays chosen";
    EXPECT_EQ(board->getFilter(false), filterBefore) << board->getFilter(false).dump();
    EXPECT_EQ(figures(board), before);
    EXPECT_EQ(notReadShown(board), stopped) << shown();
    ASSERT_NO_FATAL_FAILURE(answerTheHeldRead("pfboss.home"));
    EXPECT_EQ(warehouse->text(), allWarehouses);
    EXPECT_EQ(figures(board), before) << "the stopped read filled the page";
    EXPECT_EQ(notReadShown(board), stopped);

    // Read again by its way: the old choice's figures as the server sends them now.
    sandbox().clearRequests();
    const LoadFailureView *again = board->findChild<LoadFailureView *>();
    ASSERT_NE(again, nullptr);
    click(again->button());
    ASSERT_TRUE(waitUntil([&] { return figures(board) == QStringList{QStringLiteral("200\n批发额")}; })) << shown();
    EXPECT_EQ(notReadShown(board), QString());
    ASSERT_EQ(sandbox().requests("pfboss.home").size(), 1u);
    EXPECT_EQ(sandbox().requests("pfboss.home")[0].jsonBody().dump(), filterBefore.dump());
}

// The dashboard's date range by keys alone: Enter on its date field opens the calendar with the
// keyboard on today; the arrows move the ringed day (the page turns as it leaves the month), Page
// Down goes a month on, Enter takes the day under the ring as the range's start and then its end,
// which closes the calendar: the dashboard reads the figures of that range and shows it. Opened
// again, Esc closes it, and nothing changes or is read.
TEST_F(MainTabReadsTest, TheDashboardsDateRangeIsPickedByKeys)
{
    auto *board = openDashboard();
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(tabTo(named(QStringLiteral("pfbossDate")), true)) << focuscheck::chainOf(focused()).toStdString();
    press(Qt::Key_Return);
    QPointer<CalendarPicker> picker;
    ASSERT_TRUE(waitUntil([&] { return (picker = app->findChild<CalendarPicker *>()) && picker->isVisible() && focused() == picker; }))
        << focuscheck::chainOf(focused()).toStdString();
    const auto title = [&picker] { return picker ? picker->title().toStdString() : std::string("(closed)"); };
    auto *caption = app->findChild<QLabel *>(QStringLiteral("rangeCaption"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text().toStdString(), "2026-12-17 至 2026-12-17");
    EXPECT_EQ(title(), "2026年12月");
    sandbox().clearRequests();

    // Two days back, the start.
    press(Qt::Key_Left);
    press(Qt::Key_Left);
    press(Qt::Key_Return);
    ASSERT_TRUE(picker && picker->isVisible()) << "the first Enter closed the calendar";
    EXPECT_EQ(caption->text().toStdString(), "2026-12-15 至 ？ 请选择结束日期");
    testsupport::saveScreenshot(app.get(), QStringLiteral("main_tab_dashboard_range_by_keys"));
    // Two weeks down and three days on, into January; a week up, back in December; a month on.
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_EQ(title(), "2026年12月");
    for (int i = 0; i < 3; ++i)
        press(Qt::Key_Right);
    EXPECT_EQ(title(), "2027年1月");
    press(Qt::Key_Up);
    EXPECT_EQ(title(), "2026年12月");
    press(Qt::Key_PageDown);
    EXPECT_EQ(title(), "2027年1月");
    EXPECT_EQ(caption->text().toStdString(), "2026-12-15 至 ？ 请选择结束日期");
    // The end: the calendar closes on it and the figures of the range are read.
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return ListDatePickers::openPicker() == nullptr; })) << shown();
    ASSERT_TRUE(waitUntil([&] { return !sandbox().requests("pfboss.home").empty() && !app->overlay()->isLoadingVisible(); })) << shown();
    ASSERT_TRUE(waitUntilNoRequestRuns());
    // (The automatic load may have read the day before: the read of the range is the last.)
    EXPECT_EQ(rangeRead(sandbox().requests("pfboss.home").back()).toStdString(), "2026-12-15 ~ 2027-01-25");
    EXPECT_EQ(board->dateText().toStdString(), "2026.12.15 - 2027.01.25");

    // Opened again and left by Esc: nothing changes, nothing is read.
    ASSERT_TRUE(waitUntil([&] { return focused() && focused()->objectName() == QLatin1String("pfbossDate"); }))
        << focuscheck::chainOf(focused()).toStdString();
    sandbox().clearRequests();
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return ListDatePickers::openPicker() != nullptr && focused() == ListDatePickers::openPicker(); }));
    press(Qt::Key_Left);
    press(Qt::Key_Return);
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return ListDatePickers::openPicker() == nullptr; })) << shown();
    testsupport::spin(100);
    EXPECT_EQ(board->dateText().toStdString(), "2026.12.15 - 2027.01.25");
    // (Only the automatic load may read, of the range shown.)
    for (const sandbox::RecordedRequest &r : sandbox().requests("pfboss.home"))
        EXPECT_EQ(rangeRead(r).toStdString(), "2026-12-15 ~ 2027-01-25");
}

// The calendar opens on the range the dashboard shows, whole: Enter at once takes that range as it
// stands (a second Enter, habitual, would have confirmed one day of it). A new range begins with
// Space or the arrows: then Enter takes the ringed day as its start and the next Enter its end.
// Each row starts from the range the row before left; what is shown and read is that range.
TEST_F(MainTabReadsTest, TheCalendarsEnterTakesTheRangeItOpenedWith)
{
    auto *board = openDashboard();
    ASSERT_NE(board, nullptr);
    struct Case {
        const char *name;
        std::vector<Qt::Key> keys; // typed in the open calendar; the last closes it
        const char *opensWith;     // the calendar's caption as it opens
        const char *shown;         // the dashboard's range once it closed
        const char *read;          // the range the figures are read for
    } cases[] = {
        // Two days back and Enter, three on and Enter: 15 to 18 December.
        {"a new range by the arrows", {Qt::Key_Left, Qt::Key_Left, Qt::Key_Return, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Return},
         "2026-12-17 至 2026-12-17", "2026.12.15 - 2026.12.18", "2026-12-15 ~ 2026-12-18"},
        {"Enter at once: the range it opened with", {Qt::Key_Return}, "2026-12-15 至 2026-12-18", "2026.12.15 - 2026.12.18",
         "2026-12-15 ~ 2026-12-18"},
        // Space starts on the ringed day, the range's first; a day on, Enter ends it.
        {"a new range begun by Space", {Qt::Key_Space, Qt::Key_Right, Qt::Key_Return}, "2026-12-15 至 2026-12-18",
         "2026.12.15 - 2026.12.16", "2026-12-15 ~ 2026-12-16"},
        // A day on, Enter starts there and Enter again ends it on the same day.
        {"an arrow, then Enter twice: one day", {Qt::Key_Right, Qt::Key_Return, Qt::Key_Return}, "2026-12-15 至 2026-12-16",
         "2026.12.16", "2026-12-16 ~ 2026-12-16"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(tabTo(named(QStringLiteral("pfbossDate")), true)) << focuscheck::chainOf(focused()).toStdString();
        sandbox().clearRequests();
        press(Qt::Key_Return);
        QPointer<CalendarPicker> picker;
        ASSERT_TRUE(waitUntil([&] { return (picker = ListDatePickers::openPicker()) && picker->isVisible() && focused() == picker; }))
            << focuscheck::chainOf(focused()).toStdString();
        auto *caption = app->findChild<QLabel *>(QStringLiteral("rangeCaption"));
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->text().toStdString(), c.opensWith);
        for (size_t i = 0; i + 1 < c.keys.size(); ++i) {
            press(c.keys[i]);
            ASSERT_TRUE(picker && picker->isVisible()) << "closed by key " << i;
        }
        press(c.keys.back());
        ASSERT_TRUE(waitUntil([&] { return ListDatePickers::openPicker() == nullptr; }))
            << "still open, saying " << (caption ? caption->text().toStdString() : std::string("(gone)"));
        ASSERT_TRUE(waitUntil([&] { return board->dateText() == QString::fromUtf8(c.shown) && !app->overlay()->isLoadingVisible(); }))
            << board->dateText().toStdString();
        ASSERT_TRUE(waitUntil([&] { return !sandbox().requests("pfboss.home").empty(); })) << shown();
        ASSERT_TRUE(waitUntilNoRequestRuns());
        EXPECT_EQ(rangeRead(sandbox().requests("pfboss.home").back()).toStdString(), c.read);
    }
}

// The app centre as a tab, read again by a double click on its title, held and stopped: it keeps
// the groups it showed and says above them what was not read; the answer changes nothing.
TEST_F(MainTabReadsTest, TheAppCentresReadAgainStoppedKeepsItsGroups)
{
    ASSERT_NE(openTabs(), nullptr);
    auto *centre = showTab<AllAppPage>(2);
    ASSERT_NE(centre, nullptr);
    ASSERT_TRUE(waitUntil([&] { return centre->loaded() && !app->overlay()->isLoadingVisible(); })) << shown();
    ASSERT_FALSE(centre->grids().isEmpty());
    QLabel *title = nullptr;
    for (QLabel *l : centre->appBar()->findChildren<QLabel *>())
        if (l->text() == centre->title())
            title = l;
    ASSERT_NE(title, nullptr);

    const char *method = "app.list";
    ASSERT_NO_FATAL_FAILURE(stopAHeldRead(method, QStringLiteral("正在读取应用…"),
                                          [&] { QTest::mouseDClick(title, Qt::LeftButton); }));
    const QString stopped = QStringLiteral("没有读取应用：已停止等待服务器的回应。\n点击重试（F5）");
    EXPECT_EQ(notReadShown(centre), stopped) << shown();
    // The catalogue the server then sends would show one group only.
    const Row groupsBefore = centre->groups();
    ASSERT_GE(groupsBefore.size(), 2u);
    const Row &firstGroup = groupsBefore[0];
    AppUtil::appIds = {rowText(firstGroup, "id"), rowText(rowValue(firstGroup, "children")[0], "id")};
    ASSERT_NO_FATAL_FAILURE(answerTheHeldRead(method));
    EXPECT_EQ(notReadShown(centre), stopped) << "the stopped read filled the page";
    EXPECT_EQ(centre->groups().dump(), groupsBefore.dump()) << "the stopped read filled the page";
    EXPECT_EQ(centre->tabBar()->count(), int(groupsBefore.size()));

    const LoadFailureView *again = centre->findChild<LoadFailureView *>();
    ASSERT_NE(again, nullptr);
    click(again->button());
    ASSERT_TRUE(waitUntil([&] { return notReadShown(centre).isEmpty() && !app->overlay()->isLoadingVisible(); })) << shown();
    ASSERT_EQ(centre->groups().size(), 1u) << centre->groups().dump();
}

// 我的 with its read held and stopped: besides what needs no user (操作教程, 系统设置), it says what
// was not read, with the way to read again, also once the answer came; that way reads the user.
TEST_F(MainTabReadsTest, TheMyTabsStoppedReadSaysSoWithTheWayToReadAgain)
{
    ASSERT_NE(openTabs(), nullptr);
    MyPage *my = nullptr;
    ASSERT_NO_FATAL_FAILURE(stopAHeldRead("saas_userinfo.get", QStringLiteral("正在读取我的信息…"),
                                          [&] { my = showTab<MyPage>(3); }, Server::Tenant));
    ASSERT_NE(my, nullptr);
    const QString stopped = QStringLiteral("没有读取我的信息：已停止等待服务器的回应。\n点击重试（F5）");
    const QStringList bare{QStringLiteral("操作教程"), QStringLiteral("系统设置")};
    EXPECT_EQ(notReadShown(my), stopped) << shown();
    EXPECT_EQ(my->tileLabels(), bare);
    ASSERT_NO_FATAL_FAILURE(answerTheHeldRead("saas_userinfo.get", Server::Tenant));
    EXPECT_FALSE(my->loaded()) << "the stopped read filled the page";
    EXPECT_EQ(notReadShown(my), stopped);
    EXPECT_EQ(my->tileLabels(), bare);
    testsupport::saveScreenshot(app.get(), QStringLiteral("main_tab_my_read_stopped"));

    const LoadFailureView *again = my->findChild<LoadFailureView *>();
    ASSERT_NE(again, nullptr);
    click(again->button());
    ASSERT_TRUE(waitUntil([&] { return my->loaded() && !app->overlay()->isLoadingVisible(); })) << shown();
    EXPECT_EQ(notReadShown(my), QString());
    EXPECT_NE(my->userCard(), nullptr);
}

// The stock report as the first tab of the main page, its rows read; a search typed and Enter,
// held at the server and stopped: the search field and the page's query go back to what the rows
// were read with, the page says in place what was not read, once (the error sound with it, no
// toast over the same words), with its way to read again, and the rows the server then sends
// never fill in. A read asked again reads with the old query.
TEST_F(MainTabReadsTest, AReportTabsStoppedSearchPutsItsQueryBackAndNothingOfItLands)
{
    sandbox().setPerm("app_rpt_goods_stock_v2", sandbox::json::parse(R"({"isadmin":true})"));
    ASSERT_NE(openTabs(1000, kReportTabs), nullptr);
    keepToasts();
    RecordingSounds sounds;
    auto *report = qobject_cast<RptGoodsStockV2Page *>(mainPage()->tabPage(0));
    ASSERT_NE(report, nullptr);
    auto *state = report->stockState();
    ASSERT_TRUE(waitUntil([&] { return state->rowCount() > 0 && !state->isLoading() && !app->overlay()->isLoadingVisible(); }))
        << shown();
    const int rowsBefore = state->rowCount();
    QLineEdit *search = report->searchEdit();
    ASSERT_NE(search, nullptr);
    ASSERT_TRUE(search->text().isEmpty());
    const Row filterBefore = state->getRequestFilter();
    const char *method = "rpt_goods_stock_v2.list";

    sandbox().clearRequests();
    ASSERT_NO_FATAL_FAILURE(stopAHeldRead(method, QStringLiteral("正在查询“%1”…").arg(state->appTitle()), [&] {
        search->setFocus(Qt::MouseFocusReason);
        uitest::typeText(search, QStringLiteral("T恤"));
        press(Qt::Key_Return);
    }));
    ASSERT_EQ(sandbox().requests(method).size(), 1u);
    EXPECT_EQ(sandbox().requests(method)[0].jsonBody()["filter"]["keywords"], "T恤");
    const QString stopped = QStringLiteral("没有查询“%1”：已停止等待服务器的回应。").arg(state->appTitle());
    EXPECT_EQ(search->text(), QString()) << "the stopped search stays typed";
    EXPECT_EQ(state->getRequestFilter().dump(), filterBefore.dump());
    EXPECT_EQ(state->loadErrorText(), stopped) << shown();
    EXPECT_FALSE(state->isLoading());
    // Once, where the rows would be, with the error sound.
    EXPECT_EQ(m_kept->toasts.count(stopped), 0) << "said twice: " << m_kept->toasts.join('|').toStdString();
    EXPECT_EQ(sounds.count(Sounds::Sound::Error), 1);
    const auto retry = [&]() -> QAbstractButton * {
        for (QAbstractButton *b : report->emptyView()->findChildren<QAbstractButton *>())
            if (b->isVisible() && b->text() == QStringLiteral("点击重试（F5）"))
                return b;
        return nullptr;
    };
    EXPECT_NE(retry(), nullptr) << "no way to read again in place";
    ASSERT_NO_FATAL_FAILURE(answerTheHeldRead(method));
    EXPECT_EQ(state->rowCount(), 0) << "the stopped search filled the page";
    EXPECT_EQ(state->loadErrorText(), stopped);
    EXPECT_EQ(search->text(), QString());
    EXPECT_EQ(report->emptyView()->label()->text(), stopped);
    testsupport::saveScreenshot(app.get(), QStringLiteral("main_tab_report_search_stopped"));

    // Read again (刷新): the rows of the query they were read with.
    sandbox().clearRequests();
    click(report->refreshButton());
    ASSERT_TRUE(waitUntil([&] { return state->rowCount() == rowsBefore && !app->overlay()->isLoadingVisible(); })) << shown();
    ASSERT_FALSE(sandbox().requests(method).empty());
    EXPECT_EQ(sandbox().requests(method).back().jsonBody()["filter"]["keywords"], "");
    EXPECT_EQ(state->loadErrorText(), QString());
}

// The card centre as a tab, its first read held and stopped: it says in place what was not read,
// with the way to read again; the cards the server then sends are not drawn. Read again, they are.
TEST_F(MainTabReadsTest, TheCardCentresStoppedReadDrawsNoCardsLater)
{
    sandbox().setPerm("app_rpt_goods_stock_v2", sandbox::json::parse(R"({"isadmin":true})"));
    ASSERT_NE(openTabs(1000, kReportTabs), nullptr);
    // The report on the first tab has read its rows.
    auto *report = qobject_cast<RptGoodsStockV2Page *>(mainPage()->tabPage(0));
    ASSERT_NE(report, nullptr);
    ASSERT_TRUE(waitUntil([&] { return report->stockState()->rowCount() > 0 && !app->overlay()->isLoadingVisible(); })) << shown();
    AllAppCardPage *cards = nullptr;
    ASSERT_NO_FATAL_FAILURE(stopAHeldRead("app.list", QStringLiteral("正在读取首页卡片…"), [&] { cards = showTab<AllAppCardPage>(1); }));
    ASSERT_NE(cards, nullptr);
    const QString stopped = QStringLiteral("没有读取首页卡片：已停止等待服务器的回应。\n点击重试（F5）");
    EXPECT_EQ(notReadShown(cards), stopped) << shown();
    ASSERT_NO_FATAL_FAILURE(answerTheHeldRead("app.list"));
    EXPECT_FALSE(cards->loaded()) << "the stopped read filled the page";
    EXPECT_TRUE(cards->cardIds().isEmpty());
    EXPECT_EQ(notReadShown(cards), stopped);

    const LoadFailureView *again = cards->findChild<LoadFailureView *>();
    ASSERT_NE(again, nullptr);
    click(again->button());
    ASSERT_TRUE(waitUntil([&] { return cards->loaded() && !app->overlay()->isLoadingVisible(); })) << shown();
    EXPECT_FALSE(cards->cardIds().isEmpty());
    EXPECT_EQ(notReadShown(cards), QString());
}
