// The rows of the purchase order and the two shop purchase kinds: what their saves send, in order
// and from where, the line keys the server books, the kinds offered from the title and finishing;
// the demo tiles of the purchase lists.
#include "app/routes/register_pages.h"
#include "common/test_support.h"
#include "mixins/bill_kind.h"
#include "pages/routes/route_table.h"
#include "utils/row.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

using S = SaveSource;

struct SaveCase {
    const char *appId;
    std::vector<std::pair<const char *, SaveSource>> fields;
    QStringList lineKeys;
    QStringList dropDown;
    BillFamily family;
};

} // namespace

TEST(PurchaseKindTest, SaveFieldsLineKeysAndDropDownsOfEachKind)
{
    const QStringList shopPurchase{"shop_purchase_inbound", "shop_purchase_outbound_return"};
    const QStringList booked{"goods_id", "price", "detail"};
    const SaveCase cases[] = {
        // No state: an order is a draft until audited apart; the manual code goes trimmed.
        {"purchase",
         {{"supplier_id", S::Header}, {"bill_date", S::Header}, {"manual_code", S::TrimmedText}, {"detail", S::GoodsDetail},
          {"remark", S::TrimmedRemark}},
         {},
         {},
         BillFamily::Goods},
        {"shop_purchase_inbound",
         {{"shop_id", S::Header}, {"supplier_id", S::Header}, {"bill_date", S::Header}, {"detail", S::GoodsDetail},
          {"paid_money", S::Page}, {"balance_account_id", S::Header}, {"state", S::StateInt}, {"remark", S::TrimmedRemark}},
         booked,
         shopPurchase,
         BillFamily::Money},
        // The return sends what was received back in fifth place.
        {"shop_purchase_outbound_return",
         {{"shop_id", S::Header}, {"supplier_id", S::Header}, {"bill_date", S::Header}, {"detail", S::GoodsDetail},
          {"received_money", S::Page}, {"balance_account_id", S::Header}, {"state", S::StateInt},
          {"remark", S::TrimmedRemark}},
         booked,
         shopPurchase,
         BillFamily::Money},
    };
    for (const SaveCase &c : cases) {
        SCOPED_TRACE(c.appId);
        const BillKind &k = BillKinds::get(QString::fromLatin1(c.appId));
        ASSERT_EQ(k.saveFields.size(), qsizetype(c.fields.size()));
        for (size_t i = 0; i < c.fields.size(); ++i) {
            EXPECT_EQ(k.saveFields[qsizetype(i)].name, QString::fromLatin1(c.fields[i].first)) << i;
            EXPECT_EQ(k.saveFields[qsizetype(i)].source, c.fields[i].second) << c.fields[i].first;
        }
        EXPECT_EQ(k.saveLineKeys, c.lineKeys);
        EXPECT_EQ(k.dropDownKinds, c.dropDown);
        EXPECT_EQ(k.family, c.family);
        EXPECT_TRUE(k.carriesGoods);
        EXPECT_EQ(k.priceField, "purchase_price");
        EXPECT_EQ(k.priceColumnTitle, "单价");
        EXPECT_FALSE(k.offersCancel);
    }
}

TEST(PurchaseKindTest, OnlyTheOrderFinishesAndShowsDeliveryDates)
{
    const BillKind &order = BillKinds::get(QStringLiteral("purchase"));
    EXPECT_TRUE(order.offersFinish);
    EXPECT_TRUE(order.showDeliveryDate);
    EXPECT_FALSE(order.checksStock);
    EXPECT_EQ(order.permAppId(), "app_purchase_detail");
    EXPECT_EQ(order.method(QStringLiteral("finish")), "purchase.finish");
    EXPECT_EQ(order.sizesAcrossOnOpen, SizesAcrossOnOpen::Always);
    for (const char *id : {"shop_purchase_inbound", "shop_purchase_outbound_return"}) {
        SCOPED_TRACE(id);
        const BillKind &k = BillKinds::get(QString::fromLatin1(id));
        EXPECT_FALSE(k.offersFinish);
        EXPECT_FALSE(k.showDeliveryDate);
        EXPECT_EQ(k.permAppId(), QStringLiteral("app_") + k.appId + QStringLiteral("_detail"));
    }
    // Only the return takes stock into account (of its warehouse_id).
    EXPECT_FALSE(BillKinds::get(QStringLiteral("shop_purchase_inbound")).checksStock);
    EXPECT_TRUE(BillKinds::get(QStringLiteral("shop_purchase_outbound_return")).checksStock);
}

// The demo's app grid offers the purchase order list and the module's list, and both routes (with
// the editor and the filter page they open) are registered.
TEST(PurchaseKindTest, DemoTilesOpenRegisteredRoutes)
{
    registerAllPages();
    QFile file(testsupport::fixturesDir() + QStringLiteral("/demo/apps.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::optional<Row> apps = parseJson(file.readAll());
    ASSERT_TRUE(apps);
    QStringList offered;
    for (const Row &group : (*apps)["apps"])
        for (const Row &app : group["children"])
            offered << rowText(app, "app_page_name");
    for (const char *route : {"/client_purchase_list", "/purchase_list"})
        EXPECT_TRUE(offered.contains(QString::fromUtf8(route))) << route;
    for (const char *route : {"/client_purchase_list", "/purchase_list", "/client_purchase_detail", "/client_purchase_filter"})
        EXPECT_TRUE(bool(routes::builderFor(QString::fromUtf8(route)))) << route;
}
