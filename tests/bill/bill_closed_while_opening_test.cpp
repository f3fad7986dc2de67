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
        // The server holds the editor's option and pay-way reads until the editor has gone.
        sandbox::Fault held;
        held.hold = true;
        sandbox().setFault(sandbox::Server::Client, "option_setting.get", held);
        sandbox().setFault(sandbox::Server::Client, "payway.list", held);
        sandbox().clearRequests();
        Page *page = routes::buildPageForRoute(QString::fromLatin1(route));
        page->setRoute(QString::fromLatin1(route), Row::object());
        page->resize(1000, 700);
        page->show();
        page->onReady();
        ASSERT_TRUE(testsupport::waitUntil([&] { return !sandbox().requests("option_setting.get").empty(); }));
        page->onClose();
        delete page;
        const size_t toasts = size_t(overlay.toasts().size());
        const size_t shown = overlay.calls().size();
        const size_t asked = dialogs.calls().size();
        const size_t moves = nav.calls().size();
        // What the program sends from now on, besides the two reads the page had sent before it
        // went: one of those may reach the server only now (it was on its way as the page went).
        const auto sentOn = [this] {
            size_t n = 0;
            for (const auto &r : sandbox().requests())
                n += r.method != "option_setting.get" && r.method != "payway.list";
            return n;
        };
        const size_t sent = sentOn();
        const size_t mark = callsEnded();
        // Every held read is answered now, to a page that went.
        sandbox().clearFaults();
        for (const char *method : {"option_setting.get", "payway.list"})
            for (size_t i = 0; i < sandbox().requests(method).size(); ++i)
                sandbox().release(sandbox::Server::Client, method);
        ASSERT_TRUE(waitUntilAnswered(QStringLiteral("option_setting.get"), mark)) << "the late answer never came back";
        if (!sandbox().requests("payway.list").empty()) {
            ASSERT_TRUE(waitUntilAnswered(QStringLiteral("payway.list"), mark)) << "the late pay ways never came back";
        }
        // Nothing of what came back was shown, asked, opened or sent on (the sanitizer sees any
        // touch of the page that went).
        EXPECT_EQ(size_t(overlay.toasts().size()), toasts) << overlay.toasts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(overlay.calls().size(), shown);
        EXPECT_FALSE(overlay.isLoadingVisible());
        EXPECT_EQ(dialogs.calls().size(), asked);
        EXPECT_EQ(nav.calls().size(), moves);
        EXPECT_EQ(sentOn(), sent);
    }
}
