// The text side of the shared views: app items as the servers send them, the totals line of
// receipt lists and what the image preview shows.
#include "common/test_support.h"
#include "models/app_item.h"
#include "utils/http/app_error.h"
#include "utils/session/app_util.h"
#include "utils/list/bill_footer.h"
#include "utils/http/http_util.h"
#include "utils/image/image_preview_sources.h"
#include "utils/session/option_util.h"

#include <gtest/gtest.h>
#include "common/json_text.h"

using testsupport::jsonRow;


TEST(AppItemTest, EmptyObjectReadsAsDefaultsAndWritesAllFourteenKeysInOrder)
{
    const AppItem item = AppItem::fromJson(Row::object());
    EXPECT_TRUE(item.id.isEmpty());
    EXPECT_TRUE(item.name.isEmpty());
    EXPECT_FALSE(item.icon_size.has_value());
    EXPECT_FALSE(item.icon_radius.has_value());
    // An absent key reads as an empty object, not as null.
    EXPECT_EQ(item.route_arguments, Row::object());
    EXPECT_TRUE(item.perms.isEmpty());
    EXPECT_FALSE(item.ignore_perm);

    const Row json = item.toJson();
    // The keys are collected by iterating, so the comparison covers their order as well as their
    // presence.
    std::vector<std::string> keys;
    for (auto it = json.begin(); it != json.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "icon_name", "icon_color", "icon_bk_color", "icon_size", "icon_radius", "name",
                                              "value", "text_color", "tooltip", "app_page_name", "route_arguments", "perms",
                                              "ignore_perm"}));
    // Unset sizes are written as null rather than left out, which keeps the number of keys the
    // same for every item.
    EXPECT_TRUE(json["icon_size"].is_null());
    EXPECT_TRUE(json["icon_radius"].is_null());
}

TEST(AppItemTest, ReadsEveryKeyAndWritesItBackUnchanged)
{
    // The colours come in three spellings, with a hash, without one and as a name. They are kept
    // as text, so all three must come back exactly as sent.
    const Row in = jsonRow(R"({"id": "a1", "icon_name": "store", "icon_color": "#ff0000", "icon_bk_color": "00ff00",
        "icon_size": 20, "icon_radius": 6.5, "name": "商品", "value": "12", "text_color": "primary", "tooltip": "t",
        "app_page_name": "/client_goods_list", "route_arguments": {"mode": 1}, "perms": ["add", "edit"],
        "ignore_perm": true, "is_home_app": true})");
    const AppItem item = AppItem::fromJson(in);
    EXPECT_EQ(item.icon_size, 20.0);
    EXPECT_EQ(item.icon_radius, 6.5);
    EXPECT_EQ(item.perms, (QStringList{QStringLiteral("add"), QStringLiteral("edit")}));
    Row expected = in;
    // The item has no place for this key, so it is ignored on reading and missing from what is
    // written.
    expected.erase("is_home_app");
    // Sizes are held as floating point numbers, so the integer 20 goes in and 20.0 comes out.
    expected["icon_size"] = 20.0;
    EXPECT_EQ(item.toJson(), expected);
    // Null texts read as empty texts.
    EXPECT_TRUE(AppItem::fromJson(jsonRow(R"({"name": null})")).name.isEmpty());
}

TEST(AppItemTest, AValueOfTheWrongKindFailsTheReadAndTheWholeList)
{
    // Each text breaks one field: a number as text, a number inside a text list, a text as a list,
    // an array as an object, a number as a flag, a text as a number. None is converted.
    const char *bad[] = {R"({"name": 5})", R"({"perms": ["a", 1]})", R"({"perms": "a"})", R"({"route_arguments": []})",
                         R"({"ignore_perm": 1})", R"({"icon_size": "20"})"};
    for (const char *text : bad)
        EXPECT_THROW(AppItem::fromJson(jsonRow(text)), AppError) << text;
    // One bad item fails the list; it is not skipped in favour of the good one before it.
    EXPECT_THROW(AppItem::listFromJson(jsonRow(R"([{"name": "a"}, {"name": 5}])")), AppError);
    // A null value counts as an empty list and is no error.
    EXPECT_TRUE(AppItem::listFromJson(Row()).isEmpty());
    EXPECT_EQ(AppItem::listFromJson(jsonRow(R"([{"name": "a"}, {"name": "b"}])")).size(), 2);
}

TEST(AppItemTest, MoreAppsTileOpensTheAppCentre)
{
    const AppItem more = AppItem::moreAppItem();
    EXPECT_EQ(more.icon_name, QStringLiteral("widgets"));
    EXPECT_EQ(more.name, QStringLiteral("更多应用"));
    EXPECT_EQ(more.app_page_name, QStringLiteral("/all_app"));
    EXPECT_EQ(more.perms, QStringList{QStringLiteral("all")});
    EXPECT_TRUE(more.id.isEmpty());
    EXPECT_EQ(more.route_arguments, Row::object());
}

TEST(BillFooterTest, PartsFollowTheTotals)
{
    struct Case {
        const char *name;
        qint64 count;
        const char *totals;
        QList<BillFooterPart> expected;
    };
    // The record count comes first, even when it is 0. A key of the form _m_NAME_m_ becomes the
    // label "NAME: ", so "_m_微信_m_": 200.5 gives "微信: " and "200.5", while other keys such as
    // quantity are passed over. Null is treated in two ways: a null amount adds no part, but a
    // null pay way shows 0. Numbers lose trailing zeros, so 1000.0 reads 1000 and the text "12.50"
    // reads 12.5.
    const QList<Case> cases = {
        {"amount and two pay ways", 3, R"({"amount": 1200, "_m_现金_m_": 1000.0, "quantity": 8, "_m_微信_m_": 200.5})",
         {{"记录数:", "3"}, {"金额: ", "1200"}, {"现金: ", "1000"}, {"微信: ", "200.5"}}},
        {"no amount", 2, R"({"_m_支付宝_m_": 15})", {{"记录数:", "2"}, {"支付宝: ", "15"}}},
        {"empty pay way name", 1, R"({"_m__m_": 3})", {{"记录数:", "1"}, {": ", "3"}}},
        {"absent pay way sum counts as 0", 1, R"({"_m_现金_m_": null})", {{"记录数:", "1"}, {"现金: ", "0"}}},
        {"null amount adds nothing", 0, R"({"amount": null})", {{"记录数:", "0"}}},
        {"amount as text", 4, R"({"amount": "12.50"})", {{"记录数:", "4"}, {"金额: ", "12.5"}}},
        {"names across lines", 1, "{\"_m_银行\\n转账_m_\": 1}", {{"记录数:", "1"}, {"银行\n转账: ", "1"}}},
        {"keys that only contain the marks", 1, R"({"x_m_a_m_": 1, "_m_a_m_x": 2, "_M_a_M_": 3})", {{"记录数:", "1"}}},
        {"no totals", 5, "null", {{"记录数:", "5"}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(billFooterParts(c.count, jsonRow(c.totals)), c.expected) << c.name;
}

// Gives the two servers different hosts, so the location of a source tells which one was chosen.
// All of this is static state, which is why TearDown puts each piece back.
class PreviewSourcesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppUtil::clientHttpUrl = QStringLiteral("http://client.test:8080");
        // This base ends in a slash and the client's does not. The expected addresses have exactly
        // one slash after the host in both cases.
        HttpUtil::setTenantBaseUrl(QStringLiteral("http://tenant.test/"));
    }
    void TearDown() override
    {
        AppUtil::clientHttpUrl.clear();
        HttpUtil::setTenantBaseUrl(QStringLiteral(CORVANE_TENANT_BASE_URL));
        ImageUtil::clearPicked();
        // The last test switches caching on. Left on, it would break any later check that expects
        // an uncached source.
        testsupport::runTask(OptionUtil::setCacheImageEnabled(false));
    }
};

TEST_F(PreviewSourcesTest, RouteArgumentsComeBeforeTheValuesBuiltWith)
{
    struct Case {
        const char *name;
        const char *args;
        QStringList imgUrls;
        QString url;
        QStringList expected;
    };
    // The presence of a key decides, not its content. An empty "urls" still rules out the built
    // list, so {"urls": []} with built list x and url y gives y, never x. In the same way an empty
    // route "url" hides the built y and leaves nothing to show.
    const QList<Case> cases = {
        {"route urls", R"({"urls": ["a", "b", "c"]})", {"x"}, "y", {"a", "b", "c"}},
        {"built urls", "{}", {"x", "z"}, "y", {"x", "z"}},
        {"empty route urls fall to the route url", R"({"urls": [], "url": "/files/1.png"})", {"x"}, "y", {"/files/1.png"}},
        {"empty route urls fall to the built url", R"({"urls": []})", {"x"}, "y", {"y"}},
        {"route url, even empty, before the built one", R"({"url": ""})", {}, "y", {}},
        {"nothing at all", "{}", {}, "", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ImagePreviewSources::addresses(jsonRow(c.args), c.imgUrls, c.url), c.expected) << c.name;
    EXPECT_TRUE(ImagePreviewSources::isSaas(jsonRow(R"({"is_saas": true})"), false));
    // A false from the route also overrides a true default; the default counts only when the key
    // is absent.
    EXPECT_FALSE(ImagePreviewSources::isSaas(jsonRow(R"({"is_saas": false})"), true));
    EXPECT_TRUE(ImagePreviewSources::isSaas(Row::object(), true));
}

TEST_F(PreviewSourcesTest, EachAddressKindHasItsSource)
{
    using K = ImageSource::Kind;
    struct Case {
        QString address;
        bool saas;
        K kind;
        QString location;
    };
    const QList<Case> cases = {
        {"/files/a.png", false, K::Network, "http://client.test:8080/files/a.png"},
        {"/files/a.png", true, K::Network, "http://tenant.test/files/a.png"},
        {"pic.png", false, K::Network, "http://client.test:8080/pic.png"},
        {"https://cdn.test/x.png", true, K::Network, "https://cdn.test/x.png"},
        {"assets/empty.png", false, K::Asset, ":/assets/empty.png"},
        // Paths the user did not pick are never opened here.
        {"/etc/passwd", false, K::Network, "http://client.test:8080/etc/passwd"},
        {"file:///etc/passwd", false, K::Asset, ":/assets/empty.png"},
    };
    for (const Case &c : cases) {
        const ImageSource s = ImagePreviewSources::imageSource(c.address, c.saas);
        EXPECT_EQ(s.kind, c.kind) << c.address.toStdString();
        EXPECT_EQ(s.location, c.location) << c.address.toStdString();
        EXPECT_FALSE(s.cached);
    }
    // The test creates no file here, so the choice of kind rests on the mark and not on what is on
    // disk. Both spellings of the address lead to the same bare path.
    ImageUtil::markPicked(QStringLiteral("/tmp/picked.png"));
    EXPECT_EQ(ImagePreviewSources::imageSource(QStringLiteral("file:///tmp/picked.png"), false),
              (ImageSource{K::File, QStringLiteral("/tmp/picked.png"), false}));
    EXPECT_EQ(ImagePreviewSources::imageSource(QStringLiteral("/tmp/picked.png"), false),
              (ImageSource{K::File, QStringLiteral("/tmp/picked.png"), false}));

    testsupport::runTask(OptionUtil::setCacheImageEnabled(true));
    // The same address gave an uncached source in the loop above, so the setting is looked up on
    // each call.
    EXPECT_TRUE(ImagePreviewSources::imageSource(QStringLiteral("/files/a.png"), false).cached);
}
