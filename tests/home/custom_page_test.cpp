// The custom view page: request body and method from the route, the given tree without request,
// failure text with retry, and refusal of a method URL on another server.
#include "common/recording_ui.h"
#include "common/sandbox_fixture.h"
#include "pages/home/custom_page.h"

#include <QLabel>
#include <QTest>
#include <functional>

using testsupport::runTask;
using testsupport::spin;
using testsupport::waitUntil;

// Fixture whose sandbox answers custom_view.get with a one-node Text tree. A page has loaded once
// its viewTree holds "type", which is what the tests wait for.
class CustomPageTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        signInAndSelect();
        sandbox().setConfig("custom_view.get", Row::parse(R"({"type": "Text", "data": "统计"})"));
    }
};

// The request log runs on through the whole test, so each block waits for a total one higher than
// the last and reads the newest body by its index: 0, 1, then 2.
TEST_F(CustomPageTest, RequestBodies)
{
    {
        ReportPage page;
        page.onReady();
        ASSERT_TRUE(waitUntil([&] { return sandbox().requests("custom_view.get").size() == 1; }));
        EXPECT_EQ(Row::parse(sandbox().requests("custom_view.get")[0].body), Row::parse(R"({"tpl_file_name": "report.ui.json"})"));
        ASSERT_TRUE(waitUntil([&] { return page.viewTree().contains("type"); }));
    }
    {
        ReportPage page;
        // apiParams from the route replaces the report page's default template name, and further
        // keys such as x are passed on unchanged.
        page.setRoute("/client_main_report", Row::parse(R"({"apiParams": {"tpl_file_name": "mine.ui.json", "x": 1}})"));
        page.onReady();
        ASSERT_TRUE(waitUntil([&] { return sandbox().requests("custom_view.get").size() == 2; }));
        EXPECT_EQ(Row::parse(sandbox().requests("custom_view.get")[1].body), Row::parse(R"({"tpl_file_name": "mine.ui.json", "x": 1})"));
    }
    {
        // The plain page has no default template, so without route arguments it sends an empty
        // object and not null.
        CustomPage page;
        page.onReady();
        ASSERT_TRUE(waitUntil([&] { return sandbox().requests("custom_view.get").size() == 3; }));
        EXPECT_EQ(Row::parse(sandbox().requests("custom_view.get")[2].body), Row::object());
    }
    CustomPage given;
    given.setRoute("/client_custom_page", Row::parse(R"({"apiUrl": "", "dataItem": {"type": "Text", "data": "给定"}})"));
    given.onReady();
    // Leaves time for an unwanted request to arrive; the count must still be 3, because the tree
    // came with the route.
    spin(100);
    EXPECT_EQ(sandbox().requests("custom_view.get").size(), 3u);
    EXPECT_EQ(given.viewTree()["data"], "给定");
}

TEST_F(CustomPageTest, FailureShowsTextAndATapReloads)
{
    sandbox::Fault fault;
    fault.errcode = 1;
    fault.errmsg = "模板不存在";
    // The fault is used up by the first request, so the reload after the tap gets the configured
    // tree.
    fault.times = 1;
    sandbox().setFault(sandbox::Server::Client, "custom_view.get", fault);
    // Must exist before the page starts, as it records the toast raised by the failing load.
    RecordingUi ui;
    CustomPage page;
    page.show();
    page.onReady();
    ASSERT_TRUE(waitUntil([&] { return page.errorLabel() != nullptr; }));
    // The label adds a hint to tap to the server's message, while the toast shows the message
    // alone.
    EXPECT_EQ(page.errorLabel()->text(), "模板不存在[点击刷新]");
    EXPECT_TRUE(ui.overlay.toasts().contains("模板不存在"));
    QTest::mouseClick(page.errorLabel(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return page.viewTree().contains("type"); }));
    EXPECT_TRUE(page.errorText().isEmpty());
}

TEST_F(CustomPageTest, MethodUrlOnAnotherServerIsRefused)
{
    // A bare method name is allowed, and so is a full URL when it lies on the client server;
    // another host or port is refused.
    EXPECT_TRUE(CustomPage::allowedApiUrl("custom_view.get", clientUrl()));
    EXPECT_TRUE(CustomPage::allowedApiUrl(clientUrl() + "/corvane/custom_view.get", clientUrl()));
    EXPECT_FALSE(CustomPage::allowedApiUrl("https://evil.example/collect", clientUrl()));
    EXPECT_FALSE(CustomPage::allowedApiUrl("http://127.0.0.1:1/x", clientUrl()));
    CustomPage page;
    // The same rule through the page itself: the refusal appears as the page's error text.
    page.setRoute("/client_custom_page", Row::parse(R"({"apiUrl": "http://127.0.0.1:9/steal"})"));
    page.show();
    page.onReady();
    ASSERT_TRUE(waitUntil([&] { return page.errorLabel() != nullptr; }));
    EXPECT_TRUE(page.errorText().startsWith("拒绝访问其他服务器的地址")) << page.errorText().toStdString();
    EXPECT_TRUE(sandbox().requests().empty() || sandbox().requests("steal").empty());
}
