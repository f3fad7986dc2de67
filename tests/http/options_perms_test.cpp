// Options, the client configuration and permission maps against the sandbox.
#include "common/sandbox_fixture.h"

#include "utils/http/app_error.h"
#include "utils/session/app_perm.h"
#include "utils/session/client_config.h"

using sandbox::Fault;
using sandbox::Server;
using testsupport::runTask;

// Each test starts signed in with an account set selected. The options, configuration and
// permissions tested here live in statics that outlast a single test.
class OptionsTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        signInAndSelect();
    }
    void TearDown() override
    {
        // The reloader is static, and a test may install a lambda that captures its own locals by
        // reference. Dropping it here keeps a later initOptions() from calling into a stack frame
        // that is gone.
        OptionUtil::setStateColorsReloader({});
        SandboxTest::TearDown();
    }
};

TEST_F(OptionsTest, GettersAskTheServerAndConvert)
{
    // Values arrive as text or as numbers and are converted by the getters. Those below the lowest
    // accepted value are raised to it: "3" comes back as 5 and 30.9 as 50. "TRUE" in capitals
    // still counts as true.
    sandbox().setOption("default_perpage_record_count", "3");
    sandbox().setOption("fast_input_bill_goods", "TRUE");
    sandbox().setOption("auto_submit_milliseconds", 30.9);
    EXPECT_EQ(runTask(OptionUtil::getDefaultPerPageRecordCount()), 5);
    EXPECT_EQ(runTask(OptionUtil::getAutoSubmitMilliseconds()), 50);
    EXPECT_TRUE(runTask(OptionUtil::getFastInputBillGoods()));
    EXPECT_FALSE(runTask(OptionUtil::getCustomerListManualLoad()));
    EXPECT_TRUE(runTask(OptionUtil::getOption(QStringLiteral("no_such_option"))).is_null());
    // An option the server doesn't know gives nullopt, not false, so a caller can tell "not set"
    // from "switched off".
    EXPECT_EQ(runTask(OptionSetting::getOptionSettingContentBool(QStringLiteral("no_such_option"))), std::nullopt);
    EXPECT_EQ(runTask(OptionSetting::getOptionSettingContentBool(QStringLiteral("fast_input_bill_goods"))), true);

    // The getter must see the new value straight after the write, which a value remembered from
    // before would hide.
    runTask(OptionSetting::setOptionSetting(QStringLiteral("goods_list_manual_load"), QStringLiteral("1")));
    EXPECT_TRUE(runTask(OptionUtil::getGoodsListManualLoad()));
    const auto sets = sandbox().requests("option_setting.set");
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].jsonBody(), Row::parse(R"({"id": "goods_list_manual_load", "fields": ["content"], "data": {"content": "1"}})"));
}

TEST_F(OptionsTest, InitOptionsAsksOnceAndReloadsTheStateColours)
{
    sandbox().setOption("default_perpage_record_count", "40");
    sandbox().setOption("auto_submit_milliseconds", "10");
    int colourReloads = 0;
    OptionUtil::setStateColorsReloader([&]() -> QCoro::Task<void> {
        ++colourReloads;
        co_return;
    });
    // An entry no server reply contains: it must be gone afterwards, which shows that the map is
    // replaced and not merged into.
    OptionUtil::_options.insert(QStringLiteral("stale"), Row(1));
    runTask(OptionUtil::initOptions());
    EXPECT_EQ(colourReloads, 1);
    EXPECT_FALSE(OptionUtil::_options.contains(QStringLiteral("stale")));
    // The map holds converted values, not the server's text: "40" is stored as the number 40, and
    // "10" is raised to 50.
    EXPECT_EQ(OptionUtil::_options.value(QStringLiteral("default_perpage_record_count")), Row(40));
    EXPECT_EQ(OptionUtil::_options.value(QStringLiteral("auto_submit_milliseconds")), Row(50));
    const auto reqs = sandbox().requests("option_setting.get");
    ASSERT_EQ(reqs.size(), 1u);
    Row ids = Row::array();
    for (const QString &id : OptionUtil::commonOptionIds())
        ids.push_back(id.toStdString());
    // All the common options travel in one request. Arrays compare element by element, so the ids
    // must also keep the order of commonOptionIds().
    EXPECT_EQ(reqs[0].jsonBody()["ids"], ids);
}

TEST_F(OptionsTest, ClientConfigLoadsOncePerAccountSet)
{
    sandbox().setConfig("config.get", Row::parse(R"({
        "price_names": {"unit_price": "吊牌"},
        "sale_inbound_return_menu_prices": ["whole_price"],
        "customer_abbrev_as_name": true,
        "bill_preview_vertical_width": 0,
        "bill_preview_horizontal_width": 720
    })"));
    // A known width to start from, so that the 0 in the reply can be seen to leave it alone.
    ClientConfig::billPreviewVerticalWidth = 360;
    runTask(ClientConfig::initConfig());
    EXPECT_TRUE(ClientConfig::configLoaded);
    EXPECT_EQ(ClientConfig::priceNames, (QMap<QString, QString>{{QStringLiteral("unit_price"), QStringLiteral("吊牌")}}));
    EXPECT_TRUE(ClientConfig::saleOutboundMenuPrices.isEmpty()); // absent: empty, not the initial list
    EXPECT_EQ(ClientConfig::saleInboundReturnMenuPrices, QStringList{QStringLiteral("whole_price")});
    // Also absent from the reply, but this one has a fallback text instead of ending up empty.
    EXPECT_EQ(ClientConfig::saleOutboundDefaultPrice, QStringLiteral("puprice"));
    EXPECT_TRUE(ClientConfig::customerAbbrevAsName);
    EXPECT_EQ(ClientConfig::wxvipQrcodeJumpUrl, QString());
    EXPECT_EQ(ClientConfig::billPreviewVerticalWidth, 360); // 0 leaves the previous width
    EXPECT_EQ(ClientConfig::billPreviewHorizontalWidth, 720);

    // With configLoaded set, a second call returns without a request, so the count stays at 1.
    runTask(ClientConfig::initConfig());
    EXPECT_EQ(sandbox().requests("config.get").size(), 1u);
    AppUtil::clearData();
    EXPECT_FALSE(ClientConfig::configLoaded);
    // clearData() also emptied the account set's address, so the next load needs a new selection.
    signInAndSelect();

    // A value of the wrong type fails the load: earlier values are set, the flag stays off.
    sandbox().setConfig("config.get", Row::parse(R"({"price_names": {}, "sale_outbound_menu_prices": ["qiprice"],
        "sale_outbound_default_price": 3})"));
    EXPECT_THROW(runTask(ClientConfig::initConfig()), AppError);
    EXPECT_EQ(ClientConfig::saleOutboundMenuPrices, QStringList{QStringLiteral("qiprice")});
    EXPECT_FALSE(ClientConfig::configLoaded);
    // The value is still the one from the first load, so clearData() doesn't reset it either.
    EXPECT_TRUE(ClientConfig::customerAbbrevAsName); // after the failing key: unchanged
}

TEST_F(OptionsTest, PermissionMapsAreAskedEveryTime)
{
    // "del" is the text "true", not a JSON boolean, and must not grant the permission.
    sandbox().setPerm("app_customer", Row::parse(R"({"add": true, "del": "true"})"));
    const Row perms = runTask(AppUtil::getClientAppUserPerms(QStringLiteral("app_customer")));
    runTask(AppUtil::getClientAppUserPerms(QStringLiteral("app_customer")));
    EXPECT_EQ(sandbox().requests("app_user_perm.get").size(), 2u);
    EXPECT_EQ(sandbox().requests("app_user_perm.get")[0].jsonBody(), Row::parse(R"({"app_id": "app_customer"})"));
    EXPECT_TRUE(permCanAdd(perms));
    EXPECT_FALSE(permCanDel(perms));
    // The latest answer is kept here for later lookups, though it doesn't spare the next call its
    // request.
    EXPECT_EQ(AppUtil::clientAppPerms.value(QStringLiteral("app_customer")), perms);

    AppUtil::clearData();
    EXPECT_TRUE(AppUtil::clientAppPerms.isEmpty());
    EXPECT_TRUE(AppUtil::clientHttpUrl.isEmpty());
}

TEST(CurrentClientHttpUrl, JoinsToTheAccountSetServer)
{
    AppUtil::clientHttpUrl = QStringLiteral("http://10.0.0.5:8080");
    EXPECT_EQ(AppUtil::currentClientHttpUrl(QStringLiteral("/files/a.png")), QStringLiteral("http://10.0.0.5:8080/files/a.png"));
    EXPECT_EQ(AppUtil::currentClientHttpUrl(QStringLiteral("http://cdn/a.png")), QStringLiteral("http://cdn/a.png"));
    // The address is static and would otherwise carry over into whichever test runs next.
    AppUtil::clearData();
}
