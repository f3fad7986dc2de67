// A bill editor left while it is still opening (its options and pay ways on their way): what comes
// back afterwards touches nothing of the page that went, and the program goes on.
#include "app/routes/register_pages.h"
#include "common/recording_navigator.h"
#include "common/recording_ui.h"
#include "common/sandbox_fixture.h"
#include "pages/routes/route_table.h"
#include "widgets/page.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <map>
#include <string>

namespace {

// The method a call of the program names: its path after "/corvane/", as the server records it.
std::string methodOf(const QNetworkReply *reply)
{
    const QString path = reply->url().path();
    const qsizetype at = path.lastIndexOf(QLatin1String("/corvane/"));
    return (at < 0 ? path : path.mid(at + 9)).toStdString();
}

class BillClosedWhileOpeningTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        signInAndSelect();
        registerAllPages();
        AppUtil::clientUserInfo = Row::parse(R"({"id": "1", "name": "林晓岚", "default_warehouse_id": "1", "default_warehouse_name": "总仓"})");
        QObject::connect(HttpUtil::httpClient(), &QNetworkAccessManager::finished, &m_callWatch,
                         [this](QNetworkReply *reply) { ++m_ended[methodOf(reply)]; });
    }
    // The calls the program has made so far, by method: those that ended and those on their way.
    std::map<std::string, size_t> callsMade() const
    {
        std::map<std::string, size_t> made = m_ended;
        for (const QNetworkReply *reply : HttpUtil::httpClient()->findChildren<QNetworkReply *>())
            if (reply->isRunning())
                ++made[methodOf(reply)];
        return made;
    }
    void TearDown() override
    {
        AppUtil::clientUserInfo.reset();
        SandboxTest::TearDown();
    }
    RecordingOverlay overlay;
    RecordingDialogs dialogs;
    RecordingNavigator nav;

private:
    std::map<std::string, size_t> m_ended;
    QObject m_callWatch; // the recording's connection ends with the test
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
        const std::map<std::string, size_t> madeBefore = callsMade();
        Page *page = routes::buildPageForRoute(QString::fromLatin1(route));
        page->setRoute(QString::fromLatin1(route), Row::object());
        page->resize(1000, 700);
        page->show();
        page->onReady();
        ASSERT_TRUE(testsupport::waitUntil([&] { return !sandbox().requests("option_setting.get").empty(); }));
        // What the page had sent before it went, by method: a call of it on its way as the page
        // went may reach the server only afterwards, and none of any method may follow it.
        std::map<std::string, size_t> sentBefore = callsMade();
        for (const auto &[method, n] : madeBefore)
            sentBefore[method] -= n;
        page->onClose();
        delete page;
        const size_t toasts = size_t(overlay.toasts().size());
        const size_t shown = overlay.calls().size();
        const size_t asked = dialogs.calls().size();
        const size_t moves = nav.calls().size();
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
        std::map<std::string, size_t> reached;
        for (const auto &r : sandbox().requests())
            ++reached[r.method];
        for (const auto &[method, n] : reached)
            EXPECT_LE(n, sentBefore[method]) << method << " was sent again after the page went";
    }
}
