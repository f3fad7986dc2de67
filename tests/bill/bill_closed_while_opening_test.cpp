// A bill editor left while it is still opening (its options and pay ways on their way): what comes
// back afterwards touches nothing of the page that went, and the program goes on.
#include "app/routes/register_pages.h"
#include "common/recording_navigator.h"
#include "common/recording_ui.h"
#include "common/sandbox_fixture.h"
#include "pages/routes/route_table.h"
#include "widgets/page.h"

namespace {

class BillClosedWhileOpeningTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        signInAndSelect();
        registerAllPages();
        AppUtil::clientUserInfo = Row::parse(R"({"id": "1", "name": "林晓岚", "default_warehouse_id": "1", "default_warehouse_name": "总仓"})");
    }
    void TearDown() override
    {
        AppUtil::clientUserInfo.reset();
        SandboxTest::TearDown();
    }
    RecordingOverlay overlay;
    RecordingDialogs dialogs;
    RecordingNavigator nav;
};

} // namespace

TEST_F(BillClosedWhileOpeningTest, WhatComesBackAfterTheEditorWentTouchesNothingOfIt)
{
    for (const char *route : {"/client_sale_outbound_detail", "/client_company_sale_outbound_detail", "/client_sale_inbound_return_detail",
                              "/client_sale_distribute_detail"}) {
        SCOPED_TRACE(route);
        sandbox::Fault slow;
        slow.delayMs = 300;
        sandbox().setFault(sandbox::Server::Client, "option_setting.get", slow);
        sandbox().setFault(sandbox::Server::Client, "payway.list", slow);
        sandbox().clearRequests();
        Page *page = routes::buildPageForRoute(QString::fromLatin1(route));
        page->setRoute(QString::fromLatin1(route), Row::object());
        page->resize(1000, 700);
        page->show();
        page->onReady();
        ASSERT_TRUE(testsupport::waitUntil([&] { return !sandbox().requests("option_setting.get").empty(); }));
        page->onClose();
        delete page;
        // Every reply the page was waiting for arrives and is dropped.
        ASSERT_TRUE(waitUntilNoRequestRuns());
        testsupport::spin(100);
        sandbox().clearFaults();
    }
}
