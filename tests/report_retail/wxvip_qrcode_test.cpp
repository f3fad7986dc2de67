// The member-channel QR pages: which shop or guide they show, the QR text handed to libqrencode,
// the picker, and what the body says while loading, after a failure and without a jump address.
#include "report_retail/retail_fixture.h"

#include "pages/client/report/retail/wxvip_qrcode_pages.h"
#include "utils/session/client_config.h"
#include "widgets/views/qr_code_view.h"

#include <QLabel>
#include <QToolButton>

using testsupport::spin;

namespace {

// The expected QR texts start with this address; the page itself adds the query from
// "?type=msbind" on.
const QString kJump = QStringLiteral("https://vip.corvane.test/bind");

// The user record and the jump address are static, so they outlive a page and a test. The fixture
// sets them up and puts them back, which lets the cases overwrite them freely.
class WxVipQrcodeTest : public RetailReportTest
{
protected:
    void SetUp() override
    {
        RetailReportTest::SetUp();
        // Saved after the base set-up, so TearDown gives back the record that the base fixture
        // left and not an earlier one.
        m_savedUser = AppUtil::clientUserInfo;
        ClientConfig::wxvipQrcodeJumpUrl = kJump;
    }
    void TearDown() override
    {
        AppUtil::clientUserInfo = m_savedUser;
        ClientConfig::wxvipQrcodeJumpUrl.clear();
        RetailReportTest::TearDown();
    }
    // The short spin does not promise that the shop or guide has been read, so tests still wait
    // for the state they need. The result can be null and is asserted by the callers before use.
    WxVipQrcodePage *openQr(const QString &route, const Row &args = Row::object())
    {
        auto *p = open<WxVipQrcodePage>(route, args);
        spin(50);
        return p;
    }
    std::optional<Row> m_savedUser;
};

} // namespace

TEST_F(WxVipQrcodeTest, TheCodeOfTheGivenOrDefaultShopOrGuide)
{
    // The first code has blanks around it to show trimming. The second holds a blank, "&", "=" and
    // "#", which would break the query if sent raw: "&" would start a new parameter and "#" would
    // cut off the rest as a fragment. "MD 02&x=1#a" must therefore become "MD%2002%26x%3D1%23a" in
    // the QR text, while the bar shows it unencoded.
    ASSERT_TRUE(sandbox().loadEntity("shop", Row::parse(R"([{"id":"1","code":" MD01 ","name":"解放路店","abbrev":""},
        {"id":"2","code":"MD 02&x=1#a","name":"湖滨银泰店","abbrev":"银泰"}])")));
    struct Case {
        const char *name;
        const char *route;
        const char *args;
        const char *user; // the client user record
        const char *method;
        // The id expected in the request body. The argument " 2 " must go out as "2".
        const char *sentId;
        QString bar;
        QString qr;
        QString shownName;
    };
    const Case cases[] = {
        {"shop by argument, code trimmed, name without abbrev", "/wxvip_shop_qrcode", R"({"shop_id":"1"})", "{}", "shop.get", "1",
         "店铺:MD01 解放路店", kJump + "?type=msbind&shopcode=MD01", "解放路店"},
        {"shop: the abbrev wins, the code percent-encoded", "/wxvip_shop_qrcode", R"({"shop_id":" 2 "})", "{}", "shop.get", "2",
         "店铺:MD 02&x=1#a 银泰", kJump + "?type=msbind&shopcode=MD%2002%26x%3D1%23a", "银泰"},
        {"shop: the user's default shop", "/wxvip_shop_qrcode", "{}", R"({"default_customer_id":"1"})", "shop.get", "1",
         "店铺:MD01 解放路店", kJump + "?type=msbind&shopcode=MD01", "解放路店"},
        {"guide: the user's bound guide", "/wxvip_salesman_qrcode", "{}", R"({"bind_salesman_id":"2"})", "salesman.get", "2",
         "导购:Y02 吴佳", kJump + "?type=msbind&guidercode=Y02", "吴佳"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The old page goes before the requests are cleared, so the count below holds only the
        // reads of the page opened in this round.
        page.reset();
        sandbox().clearRequests();
        // Has to be in place before the page opens: the last two cases pass no id and take it from
        // this record.
        AppUtil::clientUserInfo = Row::parse(c.user);
        WxVipQrcodePage *p = openQr(QString::fromLatin1(c.route), Row::parse(c.args));
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(waitUntil([&] { return p->showsCode(); }));
        const auto reads = bodies(c.method);
        ASSERT_EQ(reads.size(), 1u);
        // Comparing the dumped text also proves that the id is sent as a string and that the body
        // has no other key.
        EXPECT_EQ(reads[0].dump(), Row({{"id", c.sentId}}).dump());
        EXPECT_EQ(p->selectBar()->text(), c.bar);
        EXPECT_EQ(p->nameLabel()->text(), c.shownName);
        ASSERT_NE(p->qrView(), nullptr);
        EXPECT_EQ(p->qrView()->data(), c.qr);
        EXPECT_TRUE(p->qrView()->encoded());
        // The size stays the same although the encoded texts differ in length from case to case.
        EXPECT_EQ(p->qrView()->sizeHint(), QSize(250, 250));
    }
    shoot(QStringLiteral("wxvip_salesman_qrcode"));
}

TEST_F(WxVipQrcodeTest, WhatTheBodySaysWithoutACode)
{
    struct Case {
        const char *name;
        const char *route;
        const char *args;
        const char *user;
        // failRead makes shop.get answer with an error, and jump tells whether a jump address is
        // configured. reads is the number of requests expected for shops and guides together.
        bool failRead;
        bool jump;
        QString bar;
        QString body;
        std::size_t reads;
    };
    // A missing shop_id falls back to the user's default, but a shop_id that is present and empty
    // counts as no shop: the second case has default_customer_id "1" and must still read nothing.
    const Case cases[] = {
        {"no shop given, none by default", "/wxvip_shop_qrcode", "{}", "{}", false, true, "点击选择店铺", "请选择店铺", 0},
        {"an empty id takes no default", "/wxvip_shop_qrcode", R"({"shop_id":""})", R"({"default_customer_id":"1"})", false, true,
         "点击选择店铺", "请选择店铺", 0},
        {"no guide", "/wxvip_salesman_qrcode", "{}", "{}", false, true, "点击选择导购", "请选择导购", 0},
        // The error itself, not a missing configuration.
        {"the read fails", "/wxvip_shop_qrcode", R"({"shop_id":"9"})", "{}", true, true, "点击选择店铺", "店铺不存在", 1},
        {"no jump address", "/wxvip_shop_qrcode", R"({"shop_id":"7"})", "{}", false, false, "店铺:MD01 解放路店", "未配置微会员二维码", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        page.reset();
        sandbox().clearRequests();
        // A fault stays set until it is cleared. Without this, the error of the fourth case would
        // also hit the fifth, which needs a successful read to get as far as the missing address.
        sandbox().clearFaults();
        ui->overlay.clear();
        AppUtil::clientUserInfo = Row::parse(c.user);
        // Assigned in each round because the value is static and would otherwise carry over from
        // the round before.
        ClientConfig::wxvipQrcodeJumpUrl = c.jump ? kJump : QString();
        if (c.failRead) {
            sandbox::Fault f;
            f.errcode = 1;
            f.errmsg = "店铺不存在";
            sandbox().setFault(sandbox::Server::Client, "shop.get", f);
        }
        WxVipQrcodePage *p = openQr(QString::fromLatin1(c.route), Row::parse(c.args));
        ASSERT_NE(p, nullptr);
        // The wait is for the text and not for a request, since three of the cases make no request
        // at all.
        ASSERT_TRUE(waitUntil([&] { return p->messageLabel()->text() == c.body; }));
        EXPECT_FALSE(p->showsCode());
        EXPECT_EQ(p->selectBar()->text(), c.bar);
        // Both methods are added up, so a shop page that reads a guide by mistake is counted too.
        EXPECT_EQ(sandbox().requests("shop.get").size() + sandbox().requests("salesman.get").size(), c.reads);
        // A failed read is told twice: in the body, checked above, and as a toast.
        if (c.failRead) {
            EXPECT_TRUE(ui->overlay.toasts().contains(QStringLiteral("店铺不存在")));
        }
    }
}

TEST_F(WxVipQrcodeTest, WhileTheReadRunsTheBodyDoesNotClaimAMissingConfiguration)
{
    sandbox::Fault slow;
    // Only a delay and no error code: the read succeeds in the end, but leaves 400 ms in which the
    // loading state can be looked at.
    slow.delayMs = 400;
    sandbox().setFault(sandbox::Server::Client, "shop.get", slow);
    WxVipQrcodePage *p = openQr(QStringLiteral("/wxvip_shop_qrcode"), Row::parse(R"({"shop_id":"7"})"));
    ASSERT_NE(p, nullptr);
    // Once the request has reached the sandbox, the checks below fall within the read and not
    // before it.
    ASSERT_TRUE(waitUntil([&] { return !sandbox().requests("shop.get").empty(); }));
    EXPECT_EQ(p->state()->body(), WxVipQrcodeState::Body::Loading);
    EXPECT_NE(p->messageLabel()->text(), QStringLiteral("未配置微会员二维码"));
    ASSERT_TRUE(waitUntil([&] { return p->showsCode(); }));
}

// The row that the shop list returns already carries code, name and abbrev, so the page can fill
// the bar and the QR text from it without another shop.get.
TEST_F(WxVipQrcodeTest, TheBarPicksAShopWithoutReadingItAgain)
{
    WxVipQrcodePage *p = openQr(QStringLiteral("/wxvip_shop_qrcode"), Row::parse(R"({"shop_id":"7"})"));
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(waitUntil([&] { return p->showsCode(); }));
    // Scripted before the click, because the push made by the click is what receives this result.
    nav->scriptResult(Row::parse(R"({"id":"8","code":"MD02","name":"湖滨银泰店","abbrev":"银泰"})"));
    click(p->selectBar());
    ASSERT_TRUE(waitUntil([&] { return p->selectBar()->text() == QStringLiteral("店铺:MD02 银泰"); }));
    const auto pushes = navCalls(QStringLiteral("push"));
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0].route, QStringLiteral("/client_shop_list"));
    // The list opens with the current shop, "7", marked as selected.
    EXPECT_EQ(pushes[0].args.dump(), Row::parse(R"({"openType":1,"selectType":0,"selectedItems":["7"],"filter":{"state":1}})").dump());
    EXPECT_EQ(p->qrView()->data(), kJump + QStringLiteral("?type=msbind&shopcode=MD02"));
    // The one request is the read made when the page opened.
    EXPECT_EQ(sandbox().requests("shop.get").size(), 1u);

    // Back without a choice: nothing changes.
    click(p->selectBar());
    // No result is scripted for this second push, and there is no change to wait for, so a fixed
    // spin gives a wrong update time to appear.
    spin(50);
    EXPECT_EQ(p->selectBar()->text(), QStringLiteral("店铺:MD02 银泰"));
    // The second push carries "8", so the pick replaced the id the page holds and not just the
    // text on the bar.
    EXPECT_EQ(navCalls(QStringLiteral("push")).back().args["selectedItems"], Row::parse(R"(["8"])"));
    shoot(QStringLiteral("wxvip_shop_qrcode"));
}

TEST_F(WxVipQrcodeTest, APageLeftWhileItsSessionIsRenewedHearsNothingOfItsRead)
{
    // The account-set server forgot the session: the read is refused, and the program renews the
    // session ("account.select", held here) before it sends the read again. The page goes meanwhile.
    const QString before = AppUtil::clientSessionId;
    // The restart makes the server forget its sessions, so the page's first read is refused.
    sandbox().restart(sandbox::Server::Client);
    sandbox::Fault held;
    // A held reply stays back until release() is called below, which keeps the renewal open for as
    // long as the test needs.
    held.hold = true;
    sandbox().setFault(sandbox::Server::Tenant, "account.select", held);
    WxVipQrcodePage *p = openQr(QStringLiteral("/wxvip_shop_qrcode"), Row::parse(R"({"shop_id":"7"})"));
    ASSERT_NE(p, nullptr);
    // From here the page sits between the refused read and its repeat, the moment at which it has
    // to be taken away.
    ASSERT_TRUE(waitUntil([&] { return sandbox().requests("account.select").size() == 1; }));
    // The refusal is not shown as a failure while the renewal may still put it right.
    EXPECT_EQ(p->state()->body(), WxVipQrcodeState::Body::Loading);
    // Left as the root window leaves a page: its lives end, it is deleted.
    Page::endLives(page.get());
    // p dangles from here on and must not be used below.
    page.reset();
    sandbox().release(sandbox::Server::Tenant, "account.select");
    // A new session id and a hidden loading overlay show that the renewal finished without the
    // page. Checking earlier would prove nothing, as the repeat could not have been sent yet.
    ASSERT_TRUE(waitUntil([&] { return AppUtil::clientSessionId != before && !ui->overlay.isLoadingVisible(); }));
    spin(50);
    // The single request is the refused one.
    EXPECT_EQ(sandbox().requests("shop.get").size(), 1u) << "not sent again for a page that went";
    EXPECT_TRUE(ui->overlay.toasts().isEmpty()) << ui->overlay.toasts().join(QLatin1Char('|')).toStdString();
}
