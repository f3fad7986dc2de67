// Pages left (Esc) while a read of theirs is still on its way, in the root window over the demo
// data: the read is cut as the page goes, and the server's late answer reaches nobody: nothing is
// shown, asked or sent for a page that went, and the program goes on (the sanitizers see any
// touch of it).
#include "centre/app_centre_demo.h"

#include <QCoreApplication>
#include <QTest>

using accounttest::waitUntil;

namespace {

class LeftWhileReadingTest : public AppCentreDemoTest
{
};

} // namespace

TEST_F(LeftWhileReadingTest, AReadOfAPageThatWentIsCutAndItsLateAnswerReachesNobody)
{
    struct Case {
        const char *what;
        const char *route;
        const char *args;
        const char *held; // the read the server holds until the page went
    } cases[] = {
        {"a goods' report record", "/client_rpt_goods_detail_page", R"({"id": "1"})", "rpt_goods_detail.get"},
        {"a shop's day", "/client_shop_daybalance", R"({"shop_id": "1"})", "shop_daybalance.overview"},
        {"the print settings", "/client_print_setting", "{}", "print_setting.list"},
        {"the options", "/client_option_setting", "{}", "option_setting.list"},
        {"a role", "/client_perm_role_detail", R"({"id": "2"})", "perm_role.get"},
        {"a goods' retail overview", "/rpt_goodsoverview_retail", R"({"id": "1"})", "goods.overview"},
        {"a shop's binding code", "/wxvip_shop_qrcode", R"({"shop_id": "1"})", "shop.get"},
        {"a customer's jump rights", "/client_customer_detail", R"({"id": "1"})", "apps_user_perm_rule.get"},
        {"a goods' bill rights", "/client_goods_detail", R"({"id": "1"})", "apps_user_perm_rule.get"},
        {"the shops' jump rights", "/client_shop_list", "{}", "apps_user_perm_rule.get"},
    };
    // The day the server keeps for the shop (the sandbox serves an overview as it is set).
    sandbox().setConfig("shop_daybalance.overview", sandbox::json::parse(R"({"shop_id": "1", "shop_name": "解放路店", "payDatas": []})"));
    ASSERT_TRUE(openMain(900, 760));
    app->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(app.get()));
    std::vector<QCoro::Task<std::optional<Row>>> pushes;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(waitUntilNoRequestRuns());
        sandbox::Fault held;
        held.hold = true;
        sandbox().setFault(sandbox::Server::Client, c.held, held);
        sandbox().clearRequests();
        pushes.push_back(app->push(QString::fromLatin1(c.route), Row::parse(c.args)));
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String(c.route); })) << app->currentRoute().toStdString();
        ASSERT_TRUE(waitUntil([&] { return !sandbox().requests(c.held).empty(); })) << "the page never asked for " << c.held;
        const size_t asked = sandbox().requests(c.held).size();
        const qsizetype toasts = ui->overlay.toasts().size();
        const size_t dialogs = ui->dialogs.calls().size();

        QTest::keyClick(app.get(), Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); })) << app->currentRoute().toStdString();
        // The root window deletes the page that went on the loop's next turn, which the test's
        // own nested waits leave to an outer loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Cut with the page: no call of it is on its way any more, though the server still holds it.
        EXPECT_TRUE(waitUntilEnded(QString::fromLatin1(c.held))) << "the read of the page that went runs on";

        // The server answers now, to a page that went.
        sandbox().clearFaults();
        for (size_t i = 0; i < sandbox().requests(c.held).size(); ++i)
            sandbox().release(sandbox::Server::Client, c.held);
        ASSERT_TRUE(waitUntilNoRequestRuns());
        testsupport::spin(100);
        EXPECT_EQ(app->currentRoute(), QStringLiteral("/main"));
        EXPECT_EQ(ui->overlay.toasts().size(), toasts) << ui->overlay.toasts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(ui->dialogs.calls().size(), dialogs);
        EXPECT_EQ(sandbox().requests(c.held).size(), asked) << "the page that went asked again";
    }
}
