// The demo road of the shop bills: a retail sale and a shop return entered, saved, reopened from
// their lists and previewed.
#include "common/bill_round_trip.h"

#include "pages/client/fapp_retail/shop_bill_detail_pages.h"

using RetailRoundTripTest = BillRoundTripTest;

TEST_F(RetailRoundTripTest, ARetailSaleComesBackFromItsList)
{
    RoundTripKind k{QStringLiteral("/client_shop_retailsale_detail"), QStringLiteral("/client_shop_retailsale_list"),
                    Row::parse(R"({"shop_id": "1", "shop_name": "解放路店", "salesman_id": "1", "salesman_name": "周一鸣"})"),
                    {QStringLiteral("shop_id"), QStringLiteral("salesman_id")}};
    // The cashier takes the whole amount in cash.
    k.beforeSave = [](BillGoodsEditorPage *page) {
        static_cast<ShopRetailSaleDetailPageState *>(page->state())->payDialog =
            [](Decimal amount, bool, Row) -> QCoro::Task<std::optional<Row>> {
            Row line = Row::object();
            line["id"] = "1";
            line["amount"] = amount.toStdString();
            Row pay = Row::array();
            pay.push_back(std::move(line));
            co_return pay;
        };
    };
    roundTrip(k);
}

TEST_F(RetailRoundTripTest, AShopReturnComesBackFromItsList)
{
    roundTrip({QStringLiteral("/client_shop_return_detail"), QStringLiteral("/client_shop_return_list"),
               Row::parse(R"({"shop_id": "2", "shop_name": "湖滨银泰店"})"), {QStringLiteral("shop_id"), QStringLiteral("warehouse_id")}});
}
