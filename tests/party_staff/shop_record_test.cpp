// The shop record against the sandbox: the exact save body with the kept managers and clerks, the
// check that refuses one person as both, a server picture never read from disk, the code and short
// name typed into being from the name, and the binding QR text.
#include "party_staff_fixture.h"

#include "pages/client/party/address_block.h"
#include "pages/client/party/party_common.h"
#include "pages/client/shop/shop_detail_page.h"
#include "pages/client/shop/shop_pages.h"
#include "utils/image/image_util.h"

#include <QFile>
#include <QTemporaryDir>

using namespace partytest;
using testsupport::runTask;

// Shop 1 is a complete record. Shop 2 names employee 1 as both manager and clerk, so a save is
// refused without the test changing anything.
class ShopRecordTest : public PartyTest
{
protected:
    void SetUp() override
    {
        PartyTest::SetUp();
        // Shop 1 has its managers as an array and its clerks as JSON text, so the saved ids show
        // that both shapes are read.
        sandbox().setRows("shop", sandbox::json::parse(R"([
            {"id":"1","code":"MD01","name":"解放路店","abbrev":"解放","state":1,"opn_mode":"自营","region_id":"2",
             "region_name":"华东","contact":"许静","mobile":"135","province":"浙江省","city":"杭州市","district":"上城区",
             "location_code":"330102","address":"解放路200号","avatar_url":"/static/shop1.png",
             "managers":[{"id":"1","name":"林晓岚"}],"clerks":"[{\"id\":\"3\",\"name\":\"周一鸣\"}]",
             "created_at":"2024-05-01T08:30:00+08:00"},
            {"id":"2","code":"MD02","name":"冲突店","state":1,"managers":[{"id":"1"}],"clerks":[{"id":"1"}]}])"));
        // Starts each test with an empty request log, so that bodies() returns only what the test
        // itself sent.
        sandbox().clearRequests();
    }
};

// Needs no sandbox, as the check is a static function on two id lists. One shared id is enough:
// {1,2} and {3,2} clash through 2, while an empty list clashes with nothing.
TEST(ShopRecord, OnePersonAsManagerAndClerk)
{
    struct Case {
        QStringList managers;
        QStringList clerks;
        bool clash;
    } cases[] = {{{}, {}, false}, {{"1"}, {"2", "3"}, false}, {{"1", "2"}, {"3", "2"}, true}, {{}, {"1"}, false}};
    for (const Case &c : cases)
        EXPECT_EQ(ShopDetailPageState::managersMeetClerks(c.managers, c.clerks), c.clash) << c.managers.join(',').toStdString();
}

TEST_F(ShopRecordTest, AnEditSendsTheKeptPeopleAndNoServerPicture)
{
    ShopListPageState list;
    startAndWait(list);
    ShopDetailPageState page;
    // The list is passed along so that the record can report back to it; the change data is read
    // from that list below, before any edit.
    runTask(page.open(recordArgs(QStringLiteral("1"), &list)));
    EXPECT_EQ(page.pageTitle(), "店铺详情");
    EXPECT_EQ(page.getFieldValue(QStringLiteral("provinceCityDistrict")), "浙江省 杭州市 上城区");
    // The stored time has a "T" and an offset; the field must show the same clock time without
    // either.
    EXPECT_EQ(page.getFieldValue(QStringLiteral("created_at")), "2024-05-01 08:30:00");
    EXPECT_EQ(page.avatarUrl, "/static/shop1.png");
    EXPECT_EQ(rowInt(list.detailChangeData(), "type"), 1);

    EXPECT_TRUE(runTask(page.runAction("edit")));
    // The blanks around the remark are deliberate: the body below must carry it trimmed.
    page.setFieldValue(QStringLiteral("remark"), QStringLiteral(" 旗舰 "));
    EXPECT_TRUE(runTask(page.runAction("save")));
    const auto sets = bodies("shop.set");
    ASSERT_EQ(sets.size(), 1u);
    // The server's picture address is neither read from disk nor sent back (no avatar keys below).
    EXPECT_EQ(sets[0].dump(),
              R"({"appkey":"corvane","fields":["code","name","abbrev","contact","tel","mobile","province","city",)"
              R"("district","location_code","address","manager_ids","clerk_ids","state","remark","region_id","opn_mode"],)"
              R"("data":{"code":"MD01","name":"解放路店","abbrev":"解放","contact":"许静","tel":"","mobile":"135",)"
              R"("province":"浙江省","city":"杭州市","district":"上城区","location_code":"330102","address":"解放路200号",)"
              R"("manager_ids":["1"],"clerk_ids":["3"],"state":1,"remark":"旗舰","region_id":"2","opn_mode":"自营"},"id":"1"})");
}

TEST_F(ShopRecordTest, OnePersonAsBothIsRefusedAndNothingIsSent)
{
    ShopDetailPageState page;
    runTask(page.open(recordArgs(QStringLiteral("2"), nullptr)));
    EXPECT_TRUE(runTask(page.runAction("edit")));
    // The action returns true although the save is refused, so the result alone does not tell
    // whether anything was sent; the request log does.
    EXPECT_TRUE(runTask(page.runAction("save")));
    EXPECT_TRUE(bodies("shop.set").empty());
    // The page must remain in editing, so that the user can correct the people and save again.
    EXPECT_TRUE(page.editable);
    EXPECT_TRUE(ui.overlay.toasts().contains("同一个员工不能既是店长又是店员")) << ui.overlay.toasts().join('|').toStdString();
}

TEST_F(ShopRecordTest, ANewShopTakesCodeAndShortNameFromTheNameAndForgetsTheArea)
{
    ShopDetailPageState page;
    runTask(page.open(recordArgs(QStringLiteral("1"), nullptr)));
    // "新增" on a shown shop empties the kept area as well.
    EXPECT_TRUE(runTask(page.runAction("add")));
    EXPECT_TRUE(page.address()->province.isEmpty());
    EXPECT_TRUE(page.address()->locationCode.isEmpty());
    EXPECT_EQ(page.pageTitle(), "新增店铺");
    page.setFieldValue(QStringLiteral("name"), QStringLiteral("湖滨店"));
    // There is no widget here to report typing, so the edit handler is called by hand after the
    // value is set. 湖滨店 gives the code HBD, one initial per character, and the name itself as
    // short name.
    page.nameEdited(QStringLiteral("湖滨店"));
    EXPECT_EQ(page.getFieldValue(QStringLiteral("code")), "HBD");
    EXPECT_EQ(page.getFieldValue(QStringLiteral("abbrev")), "湖滨店");
    EXPECT_TRUE(runTask(page.runAction("save")));
    const auto adds = bodies("shop.add");
    ASSERT_EQ(adds.size(), 1u);
    // Shop 1 was on show before with a manager, a region and a province. Nulls and an empty text
    // prove that none of them leaked into the new shop, and the absent id marks it as an addition.
    EXPECT_TRUE(adds[0]["data"]["manager_ids"].is_null());
    EXPECT_TRUE(adds[0]["data"]["region_id"].is_null());
    EXPECT_EQ(adds[0]["data"]["province"], "");
    EXPECT_FALSE(adds[0].contains("id"));
}

TEST_F(ShopRecordTest, TheQrTextAndTheJumps)
{
    // The base address is shared by the whole process, so it is kept here and put back at the end
    // for later tests.
    const QString before = PartyCommon::miniProgramBase();
    PartyCommon::setMiniProgramBase(QStringLiteral("https://mp.example.cn/"));
    ShopDetailPageState page;
    runTask(page.open(recordArgs(QStringLiteral("1"), nullptr)));
    // The base ends in a slash, yet the result must have just one before the path. Account and
    // shop id are filled in as parameters.
    EXPECT_EQ(page.qrText(), "https://mp.example.cn/qrcodejump?type=bind&accountid=LY000001&shopid=1");
    EXPECT_EQ(page.jumpArgs().dump(), R"({"shop_id":"1","shop_code":"MD01","shop_name":"解放路店"})");
    // These permissions arrive after the record has opened, so offersRetail() is asked only once
    // they are there.
    ASSERT_TRUE(waitFor([&] { return page.appAddPerms().contains("app_shop_retailsale"); }));
    EXPECT_TRUE(page.offersRetail());
    PartyCommon::setMiniProgramBase(before);
}

TEST_F(ShopRecordTest, APickedPictureOfMoreThanOneMebibyteIsRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Tests both sides of the limit: 1048576 bytes, which is 1024 × 1024, must still be sent, and
    // one byte more must be refused.
    struct Case {
        qint64 size;
        bool sent;
    } cases[] = {{1048577, false}, {1048576, true}};
    for (const Case &c : cases) {
        const QString path = dir.filePath(QStringLiteral("shop%1.png").arg(c.size));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The content is plain filler and not a real picture, so the two rounds differ only in
        // file size.
        f.write(QByteArray(static_cast<int>(c.size), 'x'));
        // Closed before the save, so that all bytes are on disk when the size is looked at.
        f.close();
        ImageUtil::markPicked(path);
        // Both rounds share one sandbox and one overlay; without clearing them, requests or
        // messages of one round could count in the next.
        sandbox().clearRequests();
        ui.overlay.clear();
        ShopDetailPageState page;
        runTask(page.open(recordArgs(QStringLiteral("1"), nullptr)));
        EXPECT_TRUE(runTask(page.runAction("edit")));
        page.avatarUrl = path;
        EXPECT_TRUE(runTask(page.runAction("save")));
        const auto sets = bodies("shop.set");
        EXPECT_EQ(sets.size(), c.sent ? 1u : 0u) << c.size;
        if (c.sent) {
            ASSERT_EQ(sets.size(), 1u);
            EXPECT_TRUE(sets[0]["data"].contains("avatar_url")) << sets[0].dump();
        } else {
            EXPECT_TRUE(ui.overlay.toasts().contains("头像文件大小不能超过1M")) << ui.overlay.toasts().join('|').toStdString();
        }
    }
    // The picked marks outlive the page objects, so they are removed for the tests that follow.
    ImageUtil::clearPicked();
}
