// The chart's query against the sandbox's account-set server: rows and configuration from the
// reply, the server's error text with a retry on tap, malformed replies, and the loading text.
#include "common/sandbox_fixture.h"
#include "widgets/chart/chart_canvas.h"
#include "widgets/chart/common_flchart.h"

#include <QLabel>
#include <QTest>
#include <map>

using namespace testsupport;

namespace {

const char *kMethod = "rpt_sales.chart";

Row successReply()
{
    return Row::parse(R"({"errcode": 0, "errmsg": "", "data": [{"m": "一月", "v": 12}, {"m": "二月", "v": 30}, {"m": "三月", "v": 21}],
        "extra": {"config": {"type": "bar", "axisFieldMap": {"x": "m", "y": "v"}, "barRodsConfig": {"color": "#3F51B5"}}}})");
}

void answer(sandbox::SandboxServer &server, const Row &reply, int delayMs = 0)
{
    sandbox::Fault f;
    f.wholeReply = reply;
    f.delayMs = delayMs;
    server.setFault(sandbox::Server::Client, kMethod, f);
}

// Waits until the chart has finished a reload (or the time is up).
bool waitReloaded(CommonFlChart &chart, int ms = 20000)
{
    return testsupport::waitUntil([&] { return !chart.isLoading() && chart.state()->started; }, ms);
}

std::unique_ptr<CommonFlChart> queryChart()
{
    // The node's own rows and configuration are only seen until the first reply.
    auto chart = std::make_unique<CommonFlChart>(QString::fromLatin1(kMethod), Rows{Row::parse(R"({"v": 1})")},
                                                 Row::parse(R"({"type": "line", "axisFieldMap": {"y": "v"}})"));
    chart->resize(420, 260);
    return chart;
}

} // namespace

class ChartQueryTest : public SandboxTest
{
};

TEST_F(ChartQueryTest, ReplyBringsRowsAndConfiguration)
{
    signInAndSelect();
    answer(sandbox(), successReply(), 150);
    auto chart = queryChart();
    chart->show();
    spin(20);
    // While the query runs the view says so.
    EXPECT_TRUE(chart->isLoading());
    EXPECT_TRUE(chart->loadingLabel()->isVisible());
    EXPECT_EQ(chart->loadingLabel()->text(), "载入中...");
    ASSERT_TRUE(waitReloaded(*chart));
    EXPECT_TRUE(chart->errorText().isEmpty());
    EXPECT_EQ(chart->chartType(), "bar");
    ASSERT_EQ(chart->rows().size(), 3u);
    EXPECT_EQ(chart->rows()[1]["m"], "二月");
    EXPECT_EQ(chart->filledChartData()["barGroups"].size(), 3u);
    EXPECT_EQ(chart->canvas()->chartLayout().bottom.at(2).text, "三月");
    EXPECT_TRUE(chart->canvas()->isVisible());
    // One post of the method, without a body, with the account set's session.
    const auto requests = sandbox().requests(kMethod);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, std::string("/corvane/") + kMethod);
    EXPECT_TRUE(requests[0].body.empty() || requests[0].body == "{}") << requests[0].body;
    EXPECT_NE(requests[0].header("cookie").find("corvanesession"), std::string::npos);
    saveScreenshot(chart.get(), QStringLiteral("chart_query_loaded"));
}

TEST_F(ChartQueryTest, ServerErrorShowsItsTextAndATapRetries)
{
    signInAndSelect();
    sandbox::Fault fail;
    fail.errcode = 1;
    fail.errmsg = "报表数据源不可用";
    sandbox().setFault(sandbox::Server::Client, kMethod, fail);
    auto chart = queryChart();
    chart->show();
    ASSERT_TRUE(waitReloaded(*chart));
    EXPECT_EQ(chart->errorText(), "报表数据源不可用");
    EXPECT_TRUE(chart->errorLabel()->isVisible());
    EXPECT_EQ(chart->errorLabel()->text(), "报表数据源不可用");
    EXPECT_TRUE(chart->rows().empty());
    EXPECT_EQ(chart->config(), Row::object());
    saveScreenshot(chart.get(), QStringLiteral("chart_query_server_error"));

    // The server recovers; a tap on the text loads again and the chart replaces it.
    sandbox().clearFaults();
    answer(sandbox(), successReply());
    QTest::mouseClick(chart->errorLabel(), Qt::LeftButton);
    ASSERT_TRUE(waitReloaded(*chart));
    EXPECT_TRUE(chart->errorText().isEmpty());
    EXPECT_FALSE(chart->errorLabel()->isVisible());
    EXPECT_EQ(chart->filledChartData()["barGroups"].size(), 3u);
    EXPECT_EQ(sandbox().requests(kMethod).size(), 2u);
}

TEST_F(ChartQueryTest, MalformedRepliesAreFailures)
{
    signInAndSelect();
    const char *bad[] = {
        R"({"errcode": 0, "data": [], "extra": {}})",                      // no configuration
        R"({"errcode": 0, "data": {"v": 1}, "extra": {"config": {}}})",    // data not a list
        R"({"errcode": 0, "data": [], "extra": "config"})",                // extra not an object
    };
    for (const char *b : bad) {
        answer(sandbox(), Row::parse(b));
        auto chart = queryChart();
        chart->show();
        ASSERT_TRUE(waitReloaded(*chart)) << b;
        EXPECT_EQ(chart->errorText(), HttpUtil::badReplyText()) << b;
        EXPECT_TRUE(chart->rows().empty());
    }
    // A reply without "data" is an empty chart, not a failure.
    answer(sandbox(), Row::parse(R"({"errcode": 0, "extra": {"config": {"type": "pie", "sectionConfig": {"valueField": "v"}}}})"));
    auto chart = queryChart();
    chart->show();
    ASSERT_TRUE(waitReloaded(*chart));
    EXPECT_TRUE(chart->errorText().isEmpty());
    EXPECT_EQ(chart->filledChartData()["sections"], Row::array());
}

TEST_F(ChartQueryTest, AReplyForAClosedViewIsDropped)
{
    signInAndSelect();
    answer(sandbox(), successReply(), 200);
    auto chart = queryChart();
    chart->show();
    spin(20);
    const auto state = chart->state();
    ASSERT_TRUE(state->loading);
    chart.reset();
    spin(400);
    // Nothing shows the state any more: the reply changed nothing and nothing crashed.
    EXPECT_EQ(state->view, nullptr);
    EXPECT_EQ(state->filledData, Row::object());
    EXPECT_FALSE(state->filled);
    EXPECT_EQ(sandbox().requests(kMethod).size(), 1u);
}

TEST_F(ChartQueryTest, ASliceKeepsItsColourForItsKeyAcrossReloads)
{
    signInAndSelect();
    const char *pie = R"({"errcode": 0, "data": [{"shop": "一店", "v": 5}, {"shop": "二店", "v": 3}, {"shop": "三店", "v": 2}],
        "extra": {"config": {"type": "pie", "sectionConfig": {"valueField": "v", "indicatorTitleField": "shop"}}}})";
    answer(sandbox(), Row::parse(pie));
    auto chart = queryChart();
    chart->show();
    ASSERT_TRUE(waitReloaded(*chart));
    auto colours = [&] {
        std::map<std::string, std::string> byShop;
        for (const Row &s : chart->filledChartData()["sections"])
            byShop[s["indicatorTitle"].get<std::string>()] = s["color"].get<std::string>();
        return byShop;
    };
    const auto first = colours();
    ASSERT_EQ(first.size(), 3u);
    // The shops' colours differ from one another.
    EXPECT_NE(first.at("一店"), first.at("二店"));
    EXPECT_NE(first.at("二店"), first.at("三店"));
    // Reloaded, and the server now sends the shops in another order: each keeps its colour.
    answer(sandbox(), Row::parse(R"({"errcode": 0, "data": [{"shop": "三店", "v": 9}, {"shop": "一店", "v": 5}, {"shop": "二店", "v": 1}],
        "extra": {"config": {"type": "pie", "sectionConfig": {"valueField": "v", "indicatorTitleField": "shop"}}}})"));
    for (int i = 0; i < 3; ++i) {
        testsupport::runTask(chart->reload());
        ASSERT_TRUE(waitReloaded(*chart));
        EXPECT_EQ(colours(), first) << i;
    }
}
