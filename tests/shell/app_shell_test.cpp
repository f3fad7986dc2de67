// The smaller pieces of the shell: the interface and id filters of AppUtil, the user record,
// switching account sets from a page, help documents and web addresses, the party lookups,
// the root window's text scale and its registrations.
#include "shell_fixture.h"

#include "common/recording_navigator.h"
#include "services/customer.h"
#include "utils/http/app_error.h"
#include "utils/session/client_config.h"
#include "utils/session/event_bus_util.h"
#include "utils/session/option_util.h"
#include "widgets/messages/widget_overlay.h"

#include <QApplication>
#include <QLabel>

using namespace shelltest;
using sandbox::Fault;
using sandbox::Server;

namespace {

Row parse(const char *text) { return *parseJson(std::string_view(text)); }

} // namespace

class AppShellTest : public ShellTest
{
};

TEST_F(AppShellTest, CheckItemIdsKeepsAllowedItemsAndTheirAllowedChildren)
{
    const Row items = parse(R"([
        {"id": "a", "name": "A"},
        {"id": "g", "children": [{"id": "b"}, {"id": "x"}]},
        {"id": "h", "children": [{"id": "y"}]},
        {"name": "no id"},
        {"id": 7},
        {"id": "c", "children": null}
    ])");
    struct Case {
        QStringList ids;
        const char *expected;
    };
    for (const Case &c : {Case{{"a", "g", "b", "h", "c", "7"}, R"([{"id":"a","name":"A"},{"id":"g","children":[{"id":"b"}]},{"id":7},{"id":"c","children":null}])"},
                          Case{{"g", "x"}, R"([{"id":"g","children":[{"id":"x"}]}])"},
                          Case{{"h"}, "[]"},
                          Case{{}, "[]"}}) {
        EXPECT_EQ(AppUtil::checkItemIds(c.ids, items).dump(), c.expected) << c.ids.join(',').toStdString();
    }
    EXPECT_EQ(AppUtil::checkItemIds({"a"}, Row()).dump(), "[]");
    // The caller's items are left as they were.
    EXPECT_EQ(items[1]["children"].size(), 2u);
    AppUtil::appIds = {"a"};
    AppUtil::cardIds = {"c"};
    EXPECT_EQ(AppUtil::checkAppIds(items).size(), 1u);
    EXPECT_EQ(rowText(AppUtil::checkCardIds(items)[0], "id"), QStringLiteral("c"));
}

TEST_F(AppShellTest, CurrentInterfaceFollowsTheUsersCustomUiId)
{
    EXPECT_EQ(AppUtil::currentUiData().dump(), "{}");
    EXPECT_EQ(AppUtil::currentUiType(), 0);
    EXPECT_FALSE(AppUtil::isReportUI());
    AppUtil::accountBindInfo = parse(R"({"mobile_ui_list": [{"id": "report", "name": "报表"}],
        "custom_mobile_ui": {"default": {"name": "标准", "uitype": 2}, "shop": {"name": "门店", "uitype": 3}}})");
    EXPECT_TRUE(AppUtil::isReportUI());
    EXPECT_EQ(AppUtil::currentUiType(), 2);
    AppUtil::clientUserInfo = parse(R"({"custom_ui_id": "shop"})");
    EXPECT_EQ(rowText(AppUtil::currentUiData(), "name"), QStringLiteral("门店"));
    EXPECT_EQ(AppUtil::currentUiType(), 3);
    AppUtil::clientUserInfo = parse(R"({"custom_ui_id": "gone"})");
    EXPECT_EQ(AppUtil::currentUiData().dump(), "{}");
    AppUtil::accountBindInfo = parse(R"({"mobile_ui_list": [{"id": "report"}, {"id": "default"}]})");
    EXPECT_FALSE(AppUtil::isReportUI());
}

TEST_F(AppShellTest, ClientUserInfoIsCachedAndTakesTheAbbreviationAsName)
{
    EXPECT_FALSE(testsupport::runTask(AppUtil::getClientUserInfo()).has_value());
    selectFirst();
    Row patch = Row::object();
    patch["default_customer_abbrev"] = "A";
    patch["default_customer_name"] = "甲客户有限公司";
    patchUser("1", patch);
    sandbox().clearRequests();
    ClientConfig::customerAbbrevAsName = true;
    auto user = testsupport::runTask(AppUtil::getClientUserInfo());
    ClientConfig::customerAbbrevAsName = false;
    ASSERT_TRUE(user.has_value());
    EXPECT_EQ(rowText(*user, "default_customer_name"), QStringLiteral("A"));
    EXPECT_EQ(sandbox().requests("user.get").front().jsonBody().dump(), R"({"id":"1"})");
    testsupport::runTask(AppUtil::getClientUserInfo());
    EXPECT_EQ(sandbox().requests("user.get").size(), 1u);

    patch["default_customer_abbrev"] = "";
    patchUser("1", patch);
    ClientConfig::customerAbbrevAsName = true;
    user = testsupport::runTask(AppUtil::getClientUserInfo(true));
    ClientConfig::customerAbbrevAsName = false;
    EXPECT_EQ(rowText(*user, "default_customer_name"), QStringLiteral("甲客户有限公司"));
    EXPECT_EQ(sandbox().requests("user.get").size(), 2u);
}

TEST_F(AppShellTest, ChangeAccountSelectsAndOpensMainBehindTheLoadingIndicator)
{
    RecordingNavigator nav;
    RecordingUi recUi;
    loginAndStore(QString());
    testsupport::runTask(PageUtil::changeAccount(QStringLiteral("1"), QStringLiteral("LY000001 岚曜服饰总部")));
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls().front().route, QStringLiteral("/main"));
    EXPECT_EQ(nav.calls().front().kind, QStringLiteral("pushAndRemoveUntil"));
    EXPECT_EQ(recUi.overlay.calls().front().kind, QStringLiteral("showLoading"));
    EXPECT_FALSE(recUi.overlay.isLoadingVisible());
    EXPECT_TRUE(AppUtil::isSessionWatchRunning());

    // A refused selection is a toast that says the switch was not made, and why; nothing opens
    // and nothing is raised.
    nav.clear();
    testsupport::runTask(PageUtil::changeAccount(QStringLiteral("2"), QStringLiteral("LY000002 岚曜服饰二店")));
    EXPECT_TRUE(nav.calls().empty());
    EXPECT_EQ(recUi.overlay.toasts(), QStringList{QStringLiteral("没有切换账套：此账套还未通过审核")});
}

TEST_F(AppShellTest, HelpDocumentsOpenInsideAndWebAddressesOutside)
{
    RecordingNavigator nav;
    testsupport::runTask(gotoWebOrMdPage(QStringLiteral("docs/account_bind_list_help.md")));
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls().front().kind, QStringLiteral("push"));
    EXPECT_EQ(nav.calls().front().route, QStringLiteral("/markdown"));
    EXPECT_EQ(nav.calls().front().args.dump(), R"({"url":"docs/account_bind_list_help.md","title":"使用说明"})");
    EXPECT_TRUE(launched.isEmpty());

    testsupport::runTask(gotoWebOrMdPage(QStringLiteral("docs/account_bind_help.html")));
    gotoWebPage(QStringLiteral("https://www.corvane.test/x"));
    EXPECT_EQ(launched, (QStringList{tenantUrl() + QStringLiteral("docs/account_bind_help.html"),
                                     QStringLiteral("https://www.corvane.test/x")}));
    EXPECT_EQ(nav.calls().size(), 1u);
}

TEST_F(AppShellTest, WebAddressCheck)
{
    for (const char *ok : {"http://a.test/x.exe", "https://a.test:8443/dl?v=2", "HTTPS://A.TEST/"})
        EXPECT_TRUE(UrlLauncher::isWebAddress(QString::fromLatin1(ok))) << ok;
    for (const char *bad : {"file:///etc/passwd", "javascript:alert(1)", "ms-settings:x", "//a.test/x", "http://", "",
                            "relative/path.exe", "smb://host/share/x.exe"})
        EXPECT_FALSE(UrlLauncher::isWebAddress(QString::fromLatin1(bad))) << bad;
}

TEST_F(AppShellTest, CustomerCreditBodiesAndPickLists)
{
    signInAndSelect();
    Row credit = parse(R"({"credit_total": 50000, "balance": 12000.5, "amount": 37999.5})");
    sandbox().setConfig("customer.credit", credit);
    EXPECT_EQ(testsupport::runTask(getCustomerCredit(QStringLiteral("3"))).dump(), credit.dump());
    EXPECT_EQ(testsupport::runTask(getCompanyCustomerCredit(QStringLiteral("3"), QStringLiteral("1"))).dump(),
              credit.dump());
    const auto requests = sandbox().requests("customer.credit");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].server, Server::Client);
    EXPECT_EQ(requests[0].jsonBody().dump(), R"({"customer_id":"3"})");
    EXPECT_EQ(requests[1].jsonBody().dump(),
              R"({"customer_id":"3","company_id":"","warehouse_id":"1","is_company":true})");

    Fault refuse;
    refuse.errcode = 1;
    refuse.errmsg = "客户不存在";
    sandbox().setFault(Server::Client, "customer.credit", refuse);
    EXPECT_THROW(testsupport::runTask(getCustomerCredit(QStringLiteral("99"))), AppError);

    const QStringList dp = testsupport::runTask(getDpPrices());
    ASSERT_EQ(dp.size(), 12);
    EXPECT_EQ(dp.front(), QStringLiteral("吊牌价"));
    EXPECT_EQ(dp.at(1), QStringLiteral("吊牌价2"));
    EXPECT_EQ(dp.back(), QStringLiteral("吊牌价12"));
    EXPECT_EQ(testsupport::runTask(getCustomerOpnModes()), (QStringList{"自营", "专柜", "加盟", "代理", "批发"}));
    EXPECT_EQ(testsupport::runTask(getShopOpnModes()), (QStringList{"自营", "专柜", "加盟", "代理"}));
}

TEST_F(AppShellTest, RootWindowInstallsItsOverlayAndRegistersTheShellPages)
{
    {
        MyApp w;
        EXPECT_NE(dynamic_cast<WidgetOverlay *>(Overlay::instance()), nullptr);
        EXPECT_NE(Dialogs::instance(), nullptr);
        EXPECT_NE(Sounds::instance(), nullptr);
        EXPECT_EQ(QLocale().language(), QLocale::Chinese);
        w.start(QStringLiteral("/main"));
        EXPECT_EQ(w.currentPage()->metaObject()->className(), std::string("MainPage"));
    }
    EXPECT_EQ(Overlay::instance(), nullptr);
    EXPECT_EQ(Dialogs::instance(), nullptr);
    EXPECT_TRUE(routes::builderFor(QStringLiteral("/start")) != nullptr);
    EXPECT_TRUE(routes::builderFor(QStringLiteral("/web")) != nullptr);
}

TEST_F(AppShellTest, FontScaleFlagAndItsEventRebuildTheTextScale)
{
    const QFont before = MyApp::systemFont();
    QFont big = before;
    big.setPointSizeF(12); // a system that draws text a third larger
    MyApp::setSystemFont(big);
    {
        // First start with an empty store: the flag reads true and the system scale applies.
        MyApp w;
        w.start(QStringLiteral("/no_such_route"));
        w.show();
        EXPECT_TRUE(w.usesSystemFontScale());
        EXPECT_DOUBLE_EQ(MyApp::systemTextScale(), 12.0 / 9.0);
        EXPECT_DOUBLE_EQ(QApplication::font().pointSizeF(), 12.0);
        auto *text = w.currentPage()->findChild<QLabel *>(QStringLiteral("noFoundText"));
        ASSERT_NE(text, nullptr);
        EXPECT_DOUBLE_EQ(text->font().pointSizeF(), 12.0);

        testsupport::runTask(OptionUtil::setUseSystemFontScale(false));
        // Writing the flag alone changes nothing, nor does another event.
        EventBusUtil::getInstance()->fire(QStringLiteral("home_app_changed"));
        testsupport::spin(20);
        EXPECT_DOUBLE_EQ(QApplication::font().pointSizeF(), 12.0);

        Row data = Row::object();
        data["checked"] = false;
        EventBusUtil::getInstance()->fire(QStringLiteral("use_system_font_scale_changed"), data);
        testsupport::spin(20);
        EXPECT_FALSE(w.usesSystemFontScale());
        EXPECT_DOUBLE_EQ(QApplication::font().pointSizeF(), 9.0);
        EXPECT_DOUBLE_EQ(text->font().pointSizeF(), 9.0);

        testsupport::runTask(OptionUtil::setUseSystemFontScale(true));
        EventBusUtil::getInstance()->fire(QStringLiteral("use_system_font_scale_changed"));
        testsupport::spin(20);
        EXPECT_DOUBLE_EQ(QApplication::font().pointSizeF(), 12.0);
        EXPECT_DOUBLE_EQ(text->font().pointSizeF(), 12.0);
    }
    MyApp::setSystemFont(before);
    QApplication::setFont(before);
}
