// Actions of view trees: route actions through the navigator, the host's operations, custom
// actions with their merged arguments, and action objects of the wrong shape.
#include "common/recording_navigator.h"
#include "utils/viewtree/view_actions.h"

#include <gtest/gtest.h>

using namespace viewtree;
namespace H = viewtree::ParseWidgetHelper;

namespace {
// Dereferences the parse result without a check, so the text must be valid JSON. It is meant for
// literals written in the tests.
Row j(const char *text) { return *parseJson(std::string_view(text)); }

// Builds the callback of an onTap object and runs it once. The result is the callback's own: true
// when the action ran or was ignored, false when the object has the wrong shape. Because the
// function returns a value, a missing callback is reported with EXPECT rather than ASSERT.
bool tap(const char *actionJson, const ActionMap &map = {})
{
    const Row a = j(actionJson);
    auto cb = H::parseOnTap(&a, map);
    EXPECT_TRUE(cb.has_value());
    return (*cb)();
}
} // namespace

TEST(ViewActions, RouteToNamedOpensOnTopAndPreventsDuplicates)
{
    // The tap helper is never handed this object. Having one alive is what lets the route actions
    // reach a navigator.
    RecordingNavigator nav;
    // An empty page name counts as handled: the tap reports true and the navigator is not asked
    // for anything.
    EXPECT_TRUE(tap(R"({"actionName":"routeToNamed","actionParams":{"pageName":""}})"));
    EXPECT_TRUE(nav.calls().empty());

    // The recording navigator closes a pushed page at once: keep one on top to see the duplicate rule.
    nav.pushReplacement(QStringLiteral("/client_goods_list"), Row());
    // Clearing drops the recorded calls but keeps the current route, so /client_goods_list still
    // counts as the page on top for the next tap.
    nav.clear();
    EXPECT_TRUE(tap(R"({"actionName":"routeToNamed","actionParams":{"pageName":"/client_goods_list"}})"));
    EXPECT_TRUE(nav.calls().empty());
    // Two rules in one tap: a page name without its leading slash gets one, and preventDuplicates
    // set to false opens the page again although it is already on top.
    EXPECT_TRUE(tap(R"({"actionName":"routeToNamed","actionParams":{"pageName":"client_goods_list","preventDuplicates":false,
        "arguments":{"openType":1}}})"));
    // ASSERT stops the test here, because the lines below index the first call and would read past
    // an empty list.
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].kind, QStringLiteral("push"));
    EXPECT_EQ(nav.calls()[0].route, QStringLiteral("/client_goods_list"));
    EXPECT_EQ(nav.calls()[0].args, j(R"({"openType":1})"));

    nav.clear();
    // The arguments need not be an object; a list reaches the route unchanged.
    EXPECT_TRUE(tap(R"({"actionName":"routeToNamed","actionParams":{"pageName":"/client_customer_list","arguments":[1,2]}})"));
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].route, QStringLiteral("/client_customer_list"));
    EXPECT_EQ(nav.calls()[0].args, j("[1,2]"));
}

TEST(ViewActions, TheOtherRouteActions)
{
    RecordingNavigator nav;
    nav.pushReplacement(QStringLiteral("/home"), Row());
    nav.clear();

    // The current page is closed before the new one is opened, so two calls are recorded and their
    // order matters.
    EXPECT_TRUE(tap(R"({"actionName":"routeOffAndToNamed","actionParams":{"pageName":"/a","arguments":{"x":1}}})"));
    ASSERT_EQ(nav.calls().size(), 2u);
    EXPECT_EQ(nav.calls()[0].kind, QStringLiteral("pop"));
    EXPECT_EQ(nav.calls()[1].kind, QStringLiteral("push"));
    EXPECT_EQ(nav.calls()[1].route, QStringLiteral("/a"));

    nav.clear();
    EXPECT_TRUE(tap(R"({"actionName":"routeOffAllNamed","actionParams":{"pageName":"/main"}})"));
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].kind, QStringLiteral("pushAndRemoveUntil"));
    // An empty untilRoute names no page to stop at, so all earlier pages go. It leaves /main on
    // top, which the routeOffNamed step below depends on.
    EXPECT_EQ(nav.calls()[0].untilRoute, QString());
    EXPECT_EQ(nav.currentRoute(), QStringLiteral("/main"));

    nav.clear();
    EXPECT_TRUE(tap(R"({"actionName":"routeOffNamed","actionParams":{"pageName":"/main"}})"));
    EXPECT_TRUE(nav.calls().empty()); // already on top
    EXPECT_TRUE(tap(R"({"actionName":"routeOffNamed","actionParams":{"pageName":"/b"}})"));
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].kind, QStringLiteral("pushReplacement"));
    EXPECT_EQ(nav.currentRoute(), QStringLiteral("/b"));

    nav.clear();
    EXPECT_TRUE(tap(R"({"actionName":"routeOffNamedUntil","actionParams":{"pageName":"/c"}})"));
    EXPECT_TRUE(nav.calls().empty()); // no page to stop at
    // With a page to stop at, the same action becomes one call that carries both the new route and
    // the stop route.
    EXPECT_TRUE(tap(R"({"actionName":"routeOffNamedUntil","actionParams":{"pageName":"/c","untilPageName":"/main"}})"));
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].kind, QStringLiteral("pushAndRemoveUntil"));
    EXPECT_EQ(nav.calls()[0].route, QStringLiteral("/c"));
    EXPECT_EQ(nav.calls()[0].untilRoute, QStringLiteral("/main"));
}

TEST(ViewActions, RouteParametersTravelAsRouteArguments)
{
    RecordingNavigator nav;
    // The parameters become the argument object instead of a query string, so the route stays
    // /report and the space and ampersand in "a b&c" arrive unescaped.
    EXPECT_TRUE(tap(R"({"actionName":"routeToNamed","actionParams":{"pageName":"/report","parameters":{"id":"7","q":"a b&c"}}})"));
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].route, QStringLiteral("/report"));
    EXPECT_EQ(nav.calls()[0].args, Row::parse(R"({"id":"7","q":"a b&c"})"));
}

TEST(ViewActions, HostOperationsAreCalledWithoutArgument)
{
    RecordingNavigator nav;
    int reloads = 0;
    // Starts as a text, so that finding null later proves the operation was called with null and
    // did not just leave the variable alone.
    Row seen = Row("unset");
    ActionMap map{{QStringLiteral("reload"), [&](const Row &arg) {
                       ++reloads;
                       seen = arg;
                   }}};
    // The actionParams are dropped for a host operation started by a tap: reload receives null,
    // not {"a":1}. Custom actions, tested below, do pass them on.
    EXPECT_TRUE(tap(R"({"actionName":"reload","actionParams":{"a":1}})", map));
    EXPECT_EQ(reloads, 1);
    EXPECT_TRUE(seen.is_null());
    // In a list card the map is empty and the same tap does nothing.
    EXPECT_TRUE(tap(R"({"actionName":"reload"})", {}));
    // An empty or missing action name is ignored even when the map has operations, so the count
    // stays at 1.
    EXPECT_TRUE(tap(R"({"actionName":""})", map));
    EXPECT_TRUE(tap(R"({})", map));
    EXPECT_EQ(reloads, 1);
    EXPECT_TRUE(nav.calls().empty());
    // Without a property there is no callback at all.
    EXPECT_FALSE(H::parseOnTap(nullptr, map));
}

// A wrong shape does not show while parsing. The tap helper still expects a callback, and only
// running that callback gives false.
TEST(ViewActions, ActionObjectsOfTheWrongShapeFailWhenTappedAndOpenNothing)
{
    RecordingNavigator nav;
    int calls = 0;
    ActionMap map{{QStringLiteral("reload"), [&](const Row &) { ++calls; }}};
    // Each entry is valid JSON with one value of the wrong type. The second shows that the
    // parameters are checked even for reload, which does not receive them, and that the check
    // comes before the operation is called.
    const char *bad[] = {
        R"({"actionName":5})",
        R"({"actionName":"reload","actionParams":"x"})",
        R"({"actionName":"routeToNamed","actionParams":{"pageName":3}})",
        R"({"actionName":"routeOffNamedUntil","actionParams":{"pageName":"/a","untilPageName":false}})",
        R"({"actionName":"routeToNamed","actionParams":{"pageName":"/a","preventDuplicates":"no"}})",
        R"({"actionName":"routeToNamed","actionParams":{"pageName":"/a","parameters":{"id":7}}})",
        R"({"actionName":"routeToNamed","actionParams":{"pageName":"/a","parameters":["id"]}})",
    };
    for (const char *b : bad)
        EXPECT_FALSE(tap(b, map)) << b;
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(nav.calls().empty());
}

TEST(ViewActions, NoNavigatorInstalledOpensNothingWithoutFailing)
{
    // No RecordingNavigator lives in this test, so the route action has nothing to call and still
    // reports success.
    EXPECT_TRUE(tap(R"({"actionName":"routeToNamed","actionParams":{"pageName":"/a"}})"));
}

TEST(ViewActions, CustomActionsMergeTheEventOverTheirParameters)
{
    Row got;
    int calls = 0;
    ActionMap map{{QStringLiteral("onTapGoodsContent"), [&](const Row &arg) {
                       got = arg;
                       ++calls;
                   }}};
    const Row action = j(R"({"actionName":"onTapGoodsContent","actionParams":{"a":1,"b":2}})");
    auto cb = H::parseCustomAction(&action, map);
    ASSERT_TRUE(cb);
    // The event is laid over the action's parameters: a stays 1, b changes from 2 to 20, and c is
    // added.
    EXPECT_TRUE((*cb)(j(R"({"b":20,"c":30})")));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got, j(R"({"a":1,"b":20,"c":30})"));
    // A null event passes the parameters alone. That b is 2 again shows the earlier merge did not
    // alter the stored parameters.
    EXPECT_TRUE((*cb)(Row()));
    EXPECT_EQ(got, j(R"({"a":1,"b":2})"));

    // No callback at all when the map lacks the operation or the name is missing or empty.
    const Row missing = j(R"({"actionName":"other"})");
    // Unlike parseOnTap, which returns a callback that does nothing for an unknown name,
    // parseCustomAction returns none, so a view can tell that it has no operation.
    EXPECT_FALSE(H::parseCustomAction(&missing, map));
    const Row empty = j(R"({"actionName":""})");
    EXPECT_FALSE(H::parseCustomAction(&empty, map));
    EXPECT_FALSE(H::parseCustomAction(nullptr, map));

    // Parameters of the wrong type fail when the event is raised.
    const Row badParams = j(R"({"actionName":"onTapGoodsContent","actionParams":[1]})");
    auto bad = H::parseCustomAction(&badParams, map);
    ASSERT_TRUE(bad);
    EXPECT_FALSE((*bad)(j(R"({"b":1})")));
    // Still 2 from the two good events: the failed one stopped before reaching the operation.
    EXPECT_EQ(calls, 2);
}
