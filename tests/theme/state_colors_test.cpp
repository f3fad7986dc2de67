// The row state colours come from the account-set server's options "row_color-bg_..." and
// "row_color-text_...": loaded in one request, cached, and asked for again when empty.
#include "common/sandbox_fixture.h"
#include "theme_test_support.h"

#include "utils/http/app_error.h"
#include "utils/theme/color_util.h"
#include "utils/session/option_util.h"

namespace {

using testsupport::runTask;

// Runs ColorUtil's state colour cache against a sandbox server and checks both the colours it
// returns and the requests it sends. The fixture signs in, seeds five options in different
// notations and empties the request log, so a test starts with no colours held and a count of
// zero. Tests then load through getStateColor or initStateColors, change options on the server,
// and use cachedStateColor to see what is held without a lookup. Where the shape or failure of a
// reply matters, a sandbox fault takes the place of the normal answer.
class StateColorsTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        // The colours are static state that outlives a test object, so leftovers from an earlier
        // test would turn the first lookup into a cache hit.
        ColorUtil::clearStateColors();
        signInAndSelect();
        sandbox().setOption("row_color-bg_draft", "#ff000080");
        sandbox().setOption("row_color-text_draft", "");
        sandbox().setOption("row_color-bg_canceled", "00ff00");
        sandbox().setOption("row_color-text_canceled", "0x0000ff");
        sandbox().setOption("row_color-bg_finished", "primary");
        // Must stay last: requests made while signing in would otherwise be added to the counts
        // the tests compare.
        sandbox().clearRequests();
    }
    void TearDown() override
    {
        ColorUtil::clearStateColors();
        SandboxTest::TearDown();
    }

    // Batch loads and single lookups use the same route, so both are counted here.
    size_t optionRequests() { return sandbox().requests("option_setting.get").size(); }
};

TEST_F(StateColorsTest, FirstLookupLoadsAllFourteenOptionsInOneRequest)
{
    const auto bg = runTask(ColorUtil::getStateColor(QStringLiteral("bg_draft")));
    ASSERT_TRUE(bg.has_value());
    // The text puts alpha last and rgba() puts it first: "#ff000080" has red ff and alpha 80, and
    // comes out as ff ff0000, fully opaque.
    EXPECT_EQ(bg->rgba(), 0xFFFF0000u); // the alpha of the option text is not kept

    const auto requests = sandbox().requests("option_setting.get");
    ASSERT_EQ(requests.size(), 1u);
    const auto ids = requests[0].jsonBody()["ids"];
    const std::vector<std::string> expected = {
        "row_color-bg_draft", "row_color-text_draft", "row_color-bg_canceled", "row_color-text_canceled",
        "row_color-bg_finished", "row_color-text_finished", "row_color-bg_unprinted", "row_color-text_unprinted",
        "row_color-bg_distributing", "row_color-text_distributing", "row_color-bg_debt_printed",
        "row_color-text_debt_printed", "row_color-bg_debt_unprinted", "row_color-text_debt_unprinted"};
    // Stops the test on a length mismatch, so the loop below cannot index past the end of ids. The
    // loop compares by position, which makes the order of the ids part of the check.
    ASSERT_EQ(ids.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(ids[i].get<std::string>(), expected[i]);

    // Loaded colours answer without the server.
    EXPECT_EQ(runTask(ColorUtil::getStateColor(QStringLiteral("bg_canceled")))->rgba(), 0xFF00FF00u);
    EXPECT_EQ(runTask(ColorUtil::getStateColor(QStringLiteral("text_canceled")))->rgba(), 0xFF0000FFu);
    // The option holds a scheme colour's name instead of hex digits, and it resolves through the
    // current theme.
    EXPECT_EQ(runTask(ColorUtil::getStateColor(QStringLiteral("bg_finished"))), ThemeUtil::currentThemeColorScheme().primary);
    EXPECT_EQ(optionRequests(), 1u);
}

TEST_F(StateColorsTest, AnEmptyOptionIsAskedForAgainOnEveryLookup)
{
    runTask(ColorUtil::initStateColors());
    sandbox().clearRequests();
    // The loop counter doubles as the expected number of requests: one after the first pass, two
    // after the second.
    for (int i = 1; i <= 2; ++i) {
        EXPECT_FALSE(runTask(ColorUtil::getStateColor(QStringLiteral("text_draft"))).has_value());
        const auto requests = sandbox().requests("option_setting.get");
        ASSERT_EQ(requests.size(), size_t(i));
        // A single lookup sends "id" with one name, where the batch load sends "ids" with a list.
        EXPECT_EQ(requests.back().jsonBody()["id"], "row_color-text_draft");
    }
    // Once the option has a colour, the lookup stores and keeps it.
    sandbox().setOption("row_color-text_draft", "#123456ff");
    EXPECT_EQ(runTask(ColorUtil::getStateColor(QStringLiteral("text_draft")))->rgba(), 0xFF123456u);
    EXPECT_EQ(runTask(ColorUtil::getStateColor(QStringLiteral("text_draft")))->rgba(), 0xFF123456u);
    // Two requests from the loop plus one from the first lookup after the option was set; the
    // second lookup is answered from the cache.
    EXPECT_EQ(sandbox().requests("option_setting.get").size(), 3u);
    EXPECT_EQ(ColorUtil::cachedStateColor(QStringLiteral("text_draft"))->rgba(), 0xFF123456u);
}

TEST_F(StateColorsTest, ResetReloadsAndKeepsWhatTheReplyLacks)
{
    runTask(ColorUtil::initStateColors());
    EXPECT_TRUE(runTask(ColorUtil::initStateColors())); // loaded: no second request
    EXPECT_EQ(optionRequests(), 1u);

    sandbox().setOption("row_color-bg_draft", "0000ff");
    sandbox().setOption("row_color-bg_canceled", "");
    // A changed option is not seen until a reset: the cache still holds the red of the first load.
    EXPECT_EQ(ColorUtil::cachedStateColor(QStringLiteral("bg_draft"))->rgba(), 0xFFFF0000u);
    EXPECT_TRUE(runTask(ColorUtil::initStateColors(true)));
    EXPECT_EQ(optionRequests(), 2u);
    EXPECT_EQ(ColorUtil::cachedStateColor(QStringLiteral("bg_draft"))->rgba(), 0xFF0000FFu);
    // An option present but empty in the reply removes the held colour, unlike one that is absent,
    // which the next step covers.
    EXPECT_FALSE(ColorUtil::cachedStateColor(QStringLiteral("bg_canceled")).has_value()); // emptied option

    // A reply that holds none of the options leaves every colour as it was.
    sandbox::Fault empty;
    // Error code 0 makes this a successful reply with substituted data, not a failure.
    empty.errcode = 0;
    empty.data = sandbox::json::array();
    sandbox().setFault(sandbox::Server::Client, "option_setting.get", empty);
    EXPECT_TRUE(runTask(ColorUtil::initStateColors(true)));
    EXPECT_EQ(ColorUtil::cachedStateColor(QStringLiteral("bg_draft"))->rgba(), 0xFF0000FFu);
    EXPECT_EQ(ColorUtil::cachedStateColor(QStringLiteral("text_canceled"))->rgba(), 0xFF0000FFu);
}

TEST_F(StateColorsTest, RecordReplyFormIsReadByTheOptionIds)
{
    // A server that answers the batch with {id, content} records.
    sandbox::Fault records;
    records.errcode = 0;
    sandbox::json list = sandbox::json::array();
    sandbox::json a = sandbox::json::object();
    a["id"] = "row_color-text_unprinted";
    a["content"] = "#abcdef12";
    list.push_back(a);
    sandbox::json b = sandbox::json::object();
    b["id"] = "row_color-bg_debt_printed";
    b["content"] = "";
    list.push_back(b);
    records.data = list;
    sandbox().setFault(sandbox::Server::Client, "option_setting.get", records);
    runTask(ColorUtil::initStateColors(true));
    // Eight digits again lose the last pair: "#abcdef12" gives ff abcdef.
    EXPECT_EQ(ColorUtil::cachedStateColor(QStringLiteral("text_unprinted"))->rgba(), 0xFFABCDEFu);
    EXPECT_FALSE(ColorUtil::cachedStateColor(QStringLiteral("bg_debt_printed")).has_value());
    // The sandbox has a value for this option, but the substituted reply does not name it and
    // nothing was loaded before, so there is no colour.
    EXPECT_FALSE(ColorUtil::cachedStateColor(QStringLiteral("bg_draft")).has_value());
}

TEST_F(StateColorsTest, AccountSelectionReloadsTheColours)
{
    ColorUtil::registerStateColorsReloader();
    // Loads red first, so the cyan expected at the end can come only from a reload.
    runTask(ColorUtil::initStateColors());
    sandbox().setOption("row_color-bg_draft", "0x00ffff");
    // No colour function is called after the option changes; the registered reloader has to run,
    // and finish, within this task.
    runTask(OptionUtil::initOptions());
    EXPECT_EQ(ColorUtil::cachedStateColor(QStringLiteral("bg_draft"))->rgba(), 0xFF00FFFFu);
}

TEST_F(StateColorsTest, ServerFailureReachesTheCaller)
{
    sandbox::Fault fail;
    fail.errcode = 1;
    fail.errmsg = "选项读取失败";
    sandbox().setFault(sandbox::Server::Client, "option_setting.get", fail);
    try {
        // Nothing is cached yet, so the lookup has to go to the server and meets the fault; the
        // exception passes out through runTask.
        runTask(ColorUtil::getStateColor(QStringLiteral("bg_draft")));
        FAIL() << "no failure";
    } catch (const AppError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("选项读取失败"));
    }
}

} // namespace
