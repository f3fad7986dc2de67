#include "app/my_app.h"
#include "pages/routes/route_table.h"
#include "utils/viewtree/view_actions.h"
#include "widgets/messages/widget_overlay.h"
#include "common/recording_ui.h"
#include "common/test_support.h"

#include <QCoreApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

class ResultPage : public Page
{
public:
    ResultPage() { setTitle(QStringLiteral("结果页")); }
};

class GuardedPage : public Page
{
public:
    bool allow = false;
    int asked = 0;
    QCoro::Task<bool> onWillPop() override
    {
        ++asked;
        co_return allow;
    }
};

GuardedPage *g_guarded = nullptr;

// A page that has nothing to show and closes as soon as it is up, before its opener waits.
class ClosingAtOncePage : public Page
{
public:
    void onReady() override { finish(Row::parse(R"({"id": "8"})")); }
};

void registerTestPages()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // Route names must be table names: borrow two that no area has built yet in this program.
    ASSERT_TRUE(routes::registerPage(QStringLiteral("/about"), [] { return new ResultPage(); }));
    ASSERT_TRUE(routes::registerPage(QStringLiteral("/setting"), [] {
        g_guarded = new GuardedPage();
        return static_cast<Page *>(g_guarded);
    }));
}

QString shownText(Page *page, const char *objectName)
{
    auto *l = page->findChild<QLabel *>(QLatin1String(objectName));
    return l ? l->text() : QString();
}

} // namespace

TEST(RouteTable, HoldsEveryNameOnceInMergeOrder)
{
    const auto &names = routes::routeNames();
    ASSERT_EQ(names.size(), 326u);
    QSet<QString> seen;
    for (const auto &r : names)
        seen.insert(QString::fromLatin1(r.name));
    EXPECT_EQ(seen.size(), 326);
    EXPECT_STREQ(names.front().name, "/client_custom_list_select");
    EXPECT_STREQ(names[254].name, "/no_found");
    EXPECT_STREQ(names.back().name, "/rpt_order");
}

// A page registered under a name the table lacks stops the program at start-up, naming the name
// and the file to add it to; the table's names register.
TEST(RouteTable, ANameOutsideTheTableStopsTheProgramAtItsRegistration)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(routes::registerPage(QStringLiteral("/client_new_kind_detail"), [] { return new ResultPage(); }),
                 "/client_new_kind_detail is not a route name .add it to src/pages/routes/route_names.cpp.");
    EXPECT_TRUE(routes::registerPage(QStringLiteral("/about"), [] { return new ResultPage(); }));
}

TEST(Navigation, UnknownAndUnbuiltNamesOpenNoFound)
{
    MyApp app;
    for (const QString &name : {QStringLiteral("/no_such_page"), QStringLiteral("client_goods_list")}) {
        app.start(name);
        Page *page = app.currentPage();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->title(), QStringLiteral("未知页面"));
        EXPECT_EQ(shownText(page, "noFoundText"), QStringLiteral("NO FOUND"));
    }
    EXPECT_EQ(app.currentRoute(), QStringLiteral("/client_goods_list"));
}

TEST(Navigation, PushWithoutSlashAwaitsTheResultOrNothing)
{
    registerTestPages();
    MyApp app;
    app.start(QStringLiteral("/no_found"));
    std::optional<std::optional<Row>> got;
    auto run = [&]() -> QCoro::Task<void> {
        got = co_await app.push(QStringLiteral("about"), Row::object());
    };
    auto task = run();
    EXPECT_EQ(app.currentRoute(), QStringLiteral("/about"));
    EXPECT_EQ(app.currentPage()->title(), QStringLiteral("结果页"));
    EXPECT_TRUE(app.currentPage()->appBar()->backVisible());
    Row chosen;
    chosen["id"] = "7";
    app.currentPage()->finish(chosen);
    QCoro::waitFor(std::move(task));
    ASSERT_TRUE(got.has_value());
    ASSERT_TRUE(got->has_value());
    EXPECT_EQ((**got)["id"], "7");
    EXPECT_EQ(app.currentRoute(), QStringLiteral("/no_found"));

    // Going back gives nothing.
    app.show();
    app.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&app));
    got.reset();
    auto task2 = run();
    QTest::keyClick(&app, Qt::Key_Escape);
    QCoro::waitFor(std::move(task2));
    ASSERT_TRUE(got.has_value());
    EXPECT_FALSE(got->has_value());
}

// A page replaced by another (a new bill started from a saved one) leaves its opener waiting: the
// push completes when the page in its place closes, with that page's result, and only then.
TEST(Navigation, APushAwaitsThePageThatReplacedTheOneItOpened)
{
    registerTestPages();
    MyApp app;
    app.start(QStringLiteral("/no_found"));
    std::optional<std::optional<Row>> got;
    auto run = [&]() -> QCoro::Task<void> {
        got = co_await app.push(QStringLiteral("/about"), Row::object());
    };
    auto task = run();
    app.pushReplacement(QStringLiteral("/about"), Row::object());
    app.pushReplacement(QStringLiteral("/about"), Row::object());
    testsupport::spin(20);
    EXPECT_FALSE(got.has_value()) << "the push ended at a replacement";
    EXPECT_EQ(app.depth(), 2);
    Row chosen;
    chosen["id"] = "9";
    app.currentPage()->finish(chosen);
    QCoro::waitFor(std::move(task));
    ASSERT_TRUE(got.has_value());
    ASSERT_TRUE(got->has_value());
    EXPECT_EQ((**got)["id"], "9");
    EXPECT_EQ(app.currentRoute(), QStringLiteral("/no_found"));
    EXPECT_EQ(app.depth(), 1);
}

TEST(Navigation, PushesStillAwaitedWhenTheWindowGoesCompleteWithNothing)
{
    // Otherwise their coroutines, and those of the pages awaiting them, are never freed.
    registerTestPages();
    std::vector<QString> order;
    std::vector<std::optional<Row>> results;
    auto run = [&](MyApp &app, QString route) -> QCoro::Task<void> {
        std::optional<Row> r = co_await app.push(route, Row::object());
        order.push_back(route);
        results.push_back(std::move(r));
    };
    std::optional<QCoro::Task<void>> first;
    std::optional<QCoro::Task<void>> second;
    {
        MyApp app;
        app.start(QStringLiteral("/no_found"));
        first.emplace(run(app, QStringLiteral("/about")));
        second.emplace(run(app, QStringLiteral("/no_found")));
        ASSERT_EQ(app.depth(), 3);
        EXPECT_TRUE(order.empty());
    }
    EXPECT_TRUE(first->isReady());
    EXPECT_TRUE(second->isReady());
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], QStringLiteral("/no_found"));
    EXPECT_EQ(order[1], QStringLiteral("/about"));
    EXPECT_FALSE(results[0].has_value());
    EXPECT_FALSE(results[1].has_value());
}

// A page closed from a coroutine on a busy computer: the deferred deletes of the page and its
// handle may be delivered before the queued call that resumes its opener (a nested wait flushes
// them first); or the page closes while it is shown, before its opener waits. Either way the
// opener gets the page's result, and no handle of a page that went stays behind.
TEST(Navigation, APushCompletesWithItsPageResultWhateverOrderTheClosingComesIn)
{
    registerTestPages();
    struct Case {
        const char *name;
        std::function<QCoro::Task<std::optional<Row>>(MyApp &)> open;
        std::function<void(MyApp &)> close; // after the push began
        const char *id;
    };
    const Case cases[] = {
        {"the deferred deletes come before the resume",
         [](MyApp &app) { return app.push(QStringLiteral("/about"), Row::object()); },
         [](MyApp &app) {
             app.currentPage()->finish(Row::parse(R"({"id": "7"})"));
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
         },
         "7"},
        {"the page closes as it is shown",
         [](MyApp &app) { return app.pushPage(QStringLiteral("/about"), [] { return new ClosingAtOncePage(); }); },
         [](MyApp &) { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }, "8"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MyApp app;
        app.start(QStringLiteral("/no_found"));
        std::optional<std::optional<Row>> got;
        auto run = [&]() -> QCoro::Task<void> { got = co_await c.open(app); };
        auto task = run();
        c.close(app);
        ASSERT_TRUE(testsupport::waitUntil([&] { return task.isReady(); }, 2000)) << "the opener still waits";
        ASSERT_TRUE(got.has_value());
        ASSERT_TRUE(got->has_value());
        EXPECT_EQ((**got)["id"], c.id);
        EXPECT_EQ(app.currentRoute(), QStringLiteral("/no_found"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(app.findChildren<RouteHandle *>(Qt::FindDirectChildrenOnly).size(), 1) << "the start page's alone";
    }
}

TEST(Navigation, BackGuardKeepsThePageUntilItAgrees)
{
    registerTestPages();
    MyApp app;
    app.start(QStringLiteral("/no_found"));
    auto t = app.push(QStringLiteral("/setting"), Row::object());
    ASSERT_NE(g_guarded, nullptr);
    testsupport::runTask(app.handleBack());
    EXPECT_EQ(g_guarded->asked, 1);
    EXPECT_EQ(app.currentRoute(), QStringLiteral("/setting"));
    g_guarded->allow = true;
    testsupport::runTask(app.handleBack());
    EXPECT_EQ(app.currentRoute(), QStringLiteral("/no_found"));
    QCoro::waitFor(std::move(t));
}

// A page that closes itself (its bill deleted) closes its own page wherever it stands; once it has
// gone, closing it again closes nothing, not the page she has open now.
TEST(Navigation, APageClosesItsOwnPageWhereverItStandsAndAGonePageNone)
{
    registerTestPages();
    MyApp app;
    app.start(QStringLiteral("/no_found"));
    auto underneath = app.push(QStringLiteral("/about"), Row::object());
    Page *below = app.currentPage();
    const CancelToken belowToken = below->life.token();
    auto onTop = app.push(QStringLiteral("/setting"), Row::object());
    ASSERT_EQ(app.depth(), 3);
    Page *top = app.currentPage();

    app.closePageOf(belowToken);
    EXPECT_EQ(app.depth(), 2);
    EXPECT_EQ(app.currentPage(), top) << "the page on top stays shown";
    EXPECT_EQ(app.currentRoute(), QStringLiteral("/setting"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return underneath.isReady(); }, 2000)) << "the page closed below ends its push";

    app.closePageOf(belowToken);
    EXPECT_EQ(app.depth(), 2) << "a page gone already closes nothing";
    EXPECT_EQ(app.currentPage(), top);

    app.closePageOf(top->life.token());
    EXPECT_EQ(app.depth(), 1);
    EXPECT_EQ(app.currentRoute(), QStringLiteral("/no_found"));
    QCoro::waitFor(std::move(onTop));
}

TEST(Navigation, ReplaceAllLeavesOnePageAndSizeClassFollowsWidth)
{
    MyApp app;
    app.start(QStringLiteral("/no_found"));
    app.pushReplacement(QStringLiteral("/x"), Row::object());
    app.pushAndRemoveUntil(QStringLiteral("/y"), Row::object(), QString());
    EXPECT_EQ(app.depth(), 1);
    EXPECT_FALSE(app.currentPage()->appBar()->backVisible());
    app.show();
    QSignalSpy spy(&app, &MyApp::sizeClassChanged);
    struct Case { int width; Page::SizeClass cls; };
    for (const Case c : {Case{719, Page::SizeClass::Mobile}, Case{720, Page::SizeClass::Tablet},
                         Case{1199, Page::SizeClass::Tablet}, Case{1200, Page::SizeClass::Desktop}}) {
        app.resize(c.width, 700);
        EXPECT_EQ(app.sizeClass(), c.cls) << c.width;
    }
    EXPECT_GE(spy.count(), 2);
}

// A server's view action opens its page through the route table: its "parameters" become the
// page's route arguments beside "arguments" (never a "/page?k=v" name the table does not know),
// and a page this program has not is told, with the stack left as it was.
TEST(Navigation, ServerActionsOpenTheirPagesWithTheParametersAsArguments)
{
    registerTestPages();
    MyApp app;
    RecordingOverlay overlay;
    app.start(QStringLiteral("/no_found"));
    auto tap = [](const char *json) {
        const Row action = Row::parse(json);
        const auto callback = viewtree::ParseWidgetHelper::parseOnTap(&action, {});
        return callback && (*callback)();
    };
    struct Case {
        const char *action;
        const char *args; // the opened page's route arguments
    } cases[] = {
        {R"({"actionName":"routeToNamed","actionParams":{"pageName":"/about","parameters":{"id":"7","q":"a b&c"}}})",
         R"({"id":"7","q":"a b&c"})"},
        {R"({"actionName":"routeOffNamed","actionParams":{"pageName":"about","arguments":{"id":"1","mode":2},"parameters":{"id":"7","tab":"2"}}})",
         R"({"id":"1","mode":2,"tab":"2"})"},
        {R"({"actionName":"routeOffAllNamed","actionParams":{"pageName":"/about","arguments":["x"],"parameters":{"id":"7"}}})", R"({"id":"7"})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action);
        app.replaceAll(QStringLiteral("/no_found"));
        EXPECT_TRUE(tap(c.action));
        EXPECT_EQ(app.currentRoute(), QStringLiteral("/about"));
        ASSERT_NE(app.currentPage(), nullptr);
        EXPECT_EQ(app.currentPage()->title(), QStringLiteral("结果页"));
        EXPECT_EQ(app.currentPage()->routeArgs(), Row::parse(c.args));
    }

    const int depth = app.depth();
    for (const char *name : {"routeToNamed", "routeOffNamed", "routeOffAllNamed", "routeOffAndToNamed"}) {
        SCOPED_TRACE(name);
        overlay.clear();
        const std::string action = std::string(R"({"actionName":")") + name
            + R"(","actionParams":{"pageName":"/client_no_such_page","untilPageName":"/no_found","parameters":{"id":"7"}}})";
        EXPECT_TRUE(tap(action.c_str()));
        EXPECT_EQ(overlay.toasts(), QStringList{QStringLiteral("暂不支持打开该页面：/client_no_such_page")});
        EXPECT_EQ(app.currentRoute(), QStringLiteral("/about"));
        EXPECT_EQ(app.currentPage()->title(), QStringLiteral("结果页"));
        EXPECT_EQ(app.depth(), depth);
    }
}

// On the window itself: a server action naming a page this program has not says so in the window's
// toast, over the page that stays.
TEST(Navigation, AServerActionOfAPageThisProgramHasNotIsToldInTheWindow)
{
    registerTestPages();
    MyApp app;
    app.resize(900, 640);
    app.start(QStringLiteral("/about"));
    app.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app));
    const Row action = Row::parse(
        R"({"actionName":"routeToNamed","actionParams":{"pageName":"/client_no_such_page","parameters":{"id":"7"}}})");
    const auto tap = viewtree::ParseWidgetHelper::parseOnTap(&action, {});
    ASSERT_TRUE(tap);
    EXPECT_TRUE((*tap)());
    ASSERT_TRUE(testsupport::waitUntil([&] { return app.overlay()->isToastVisible(); }));
    EXPECT_EQ(app.overlay()->toastText(), QStringLiteral("暂不支持打开该页面：/client_no_such_page"));
    EXPECT_EQ(app.currentRoute(), QStringLiteral("/about"));
    EXPECT_EQ(app.depth(), 1);
    testsupport::saveScreenshot(&app, QStringLiteral("server_action_unknown_page"));
}
