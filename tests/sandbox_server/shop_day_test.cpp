// A shop's day as the server closes it, over the demo data set on its own day (2026-12-17). The
// figures are worked out by hand from the demo's stored retail sales and shop returns:
//   LS0001 12-17 解放路店 draft: LY25001 2, LY25004 1 (both 岚曜); paid 现金 300 (2 given back),
//          微信 159;
//   LS0002 12-16 解放路店: LY25001 2; paid 支付宝 198;
//   LS0003 12-17 解放路店: LY25006 1, LY25002 2, LY25001 1 (all 岚曜); paid 现金 487;
//   LS0004 12-17 湖滨银泰店: LY25007 1 (岚曜), LYK2501 1 (岚曜童装); paid 微信 758;
//   DT0001 12-17 解放路店 return, draft; DT0002 12-10 解放路店 return, audited.
// Drafts count nowhere until they are audited.
#include "report_test_base.h"

using wire::json;

namespace {

class SandboxShopDay : public wire::ReportTestBase
{
protected:
    json ask(const char *method, const char *shop, const char *day)
    {
        return s->client(method, {{"shop_id", shop}, {"balance_date", day}});
    }
    json overview(const char *shop, const char *day)
    {
        const json r = ask("shop_daybalance.overview", shop, day);
        EXPECT_EQ(r.value("errcode", -1), 0) << r.dump();
        return r.value("data", json::object());
    }
};

TEST_F(SandboxShopDay, TheOverviewAddsUpTheShopsAuditedSalesOfTheDay)
{
    struct Case {
        const char *what;
        const char *shop, *day;
        json want;
    };
    const Case cases[] = {
        {"解放路店 today: LS0003 alone, the draft sale and the draft return left out",
         "7",
         "2026-12-17",
         json::parse(R"({"shop_id": "7", "shop_name": "解放路店", "saved": false,
             "payDatas": [{"paymentid": "现金", "amount": 487, "balance": 0, "paymoney": 487}],
             "billDatas": [{"billtype": "零售单", "billcount": 1}, {"billtype": "退货单", "billcount": 0}],
             "brandDatas": [{"brand": "岚曜", "quantity": 4}]})")},
        {"湖滨银泰店 today: LS0004, two brands",
         "8",
         "2026-12-17",
         json::parse(R"({"shop_id": "8", "shop_name": "湖滨银泰店", "saved": false,
             "payDatas": [{"paymentid": "微信", "amount": 758, "balance": 0, "paymoney": 758}],
             "billDatas": [{"billtype": "零售单", "billcount": 1}, {"billtype": "退货单", "billcount": 0}],
             "brandDatas": [{"brand": "岚曜", "quantity": 1}, {"brand": "岚曜童装", "quantity": 1}]})")},
        {"解放路店 on 12-10: the audited return DT0002 and no sale",
         "7",
         "2026-12-10",
         json::parse(R"({"shop_id": "7", "shop_name": "解放路店", "saved": false, "payDatas": [],
             "billDatas": [{"billtype": "零售单", "billcount": 0}, {"billtype": "退货单", "billcount": 1}],
             "brandDatas": []})")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(overview(c.shop, c.day), c.want);
    }

    // Audited, the sale LS0001 joins its day: its change is given back from the cash it took.
    const json audit = s->client("shop_retailsale.state", {{"id", "1"}, {"state", 1}});
    ASSERT_EQ(audit.value("errcode", -1), 0) << audit.dump();
    EXPECT_EQ(overview("7", "2026-12-17"), json::parse(R"({"shop_id": "7", "shop_name": "解放路店", "saved": false,
        "payDatas": [{"paymentid": "现金", "amount": 787, "balance": 2, "paymoney": 785},
                     {"paymentid": "微信", "amount": 159, "balance": 0, "paymoney": 159}],
        "billDatas": [{"billtype": "零售单", "billcount": 2}, {"billtype": "退货单", "billcount": 0}],
        "brandDatas": [{"brand": "岚曜", "quantity": 7}]})"));
}

// Money given back at the till is a sale's payment below 0 (a sale of goods brought back): it
// lowers its pay way's takings. A shop return sends goods back to a warehouse and carries no
// money: audited, it is counted among the day's bills and moves no pay way.
TEST_F(SandboxShopDay, ARefundAtTheTillLowersItsPayWayAndAShopReturnMovesNoMoney)
{
    const json refund = s->client("shop_retailsale.add", json::parse(R"({"appkey": "corvane",
        "fields": ["shop_id", "salesman_id", "bill_date", "detail", "pay_datas", "state", "remark"],
        "data": {"shop_id": "7", "salesman_id": "1", "bill_date": "2026-12-17", "state": 1, "remark": "",
                 "detail": [{"goods_id": "1", "price": 129, "detail": [{"color_id": "1", "size_id": "M", "quantity": -1}]}],
                 "pay_datas": [{"id": "1", "amount": -129, "balance": 0}]}})"));
    ASSERT_EQ(refund.value("errcode", -1), 0) << refund.dump();
    const json returned = s->client("shop_return.state", {{"id", "1"}, {"state", 1}});
    ASSERT_EQ(returned.value("errcode", -1), 0) << returned.dump();
    EXPECT_EQ(overview("7", "2026-12-17"), json::parse(R"({"shop_id": "7", "shop_name": "解放路店", "saved": false,
        "payDatas": [{"paymentid": "现金", "amount": 358, "balance": 0, "paymoney": 358}],
        "billDatas": [{"billtype": "零售单", "billcount": 2}, {"billtype": "退货单", "billcount": 1}],
        "brandDatas": [{"brand": "岚曜", "quantity": 3}]})"));
}

TEST_F(SandboxShopDay, ClosingADayMarksItSavedAndIsRefusedOnceClosed)
{
    const json closed = ask("shop_daybalance.set", "7", "2026-12-17");
    ASSERT_EQ(closed.value("errcode", -1), 0) << closed.dump();
    EXPECT_EQ(overview("7", "2026-12-17").value("saved", json()), json(true));
    // Only that shop's day is closed.
    EXPECT_EQ(overview("7", "2026-12-16").value("saved", json()), json(false));
    EXPECT_EQ(overview("8", "2026-12-17").value("saved", json()), json(false));
    // The figures stay those of the day.
    EXPECT_EQ(overview("7", "2026-12-17").value("payDatas", json()),
              json::parse(R"([{"paymentid": "现金", "amount": 487, "balance": 0, "paymoney": 487}])"));

    const json again = ask("shop_daybalance.set", "7", "2026-12-17");
    EXPECT_NE(again.value("errcode", 0), 0) << again.dump();
    EXPECT_EQ(again.value("errmsg", json("")), json("该日已日结"));
    EXPECT_EQ(overview("7", "2026-12-17").value("saved", json()), json(true));

    // Another shop's same day still closes.
    EXPECT_EQ(ask("shop_daybalance.set", "8", "2026-12-17").value("errcode", -1), 0);
}

TEST_F(SandboxShopDay, AShopDayWithoutAShopOrAKnownShopIsRefused)
{
    struct Case {
        const char *what;
        const char *shop, *day;
        const char *errmsg;
    };
    const Case cases[] = {
        {"no shop", "", "2026-12-17", "店铺不能为空"},
        {"no day", "7", "", "日期不能为空"},
        {"a shop the server does not hold", "99", "2026-12-17", "数据不存在或已被删除"},
    };
    for (const Case &c : cases)
        for (const char *method : {"shop_daybalance.overview", "shop_daybalance.set"}) {
            SCOPED_TRACE(std::string(c.what) + " " + method);
            const json r = ask(method, c.shop, c.day);
            EXPECT_NE(r.value("errcode", 0), 0) << r.dump();
            EXPECT_EQ(r.value("errmsg", json("")), json(c.errmsg));
        }
    // Nothing was closed by the refusals.
    EXPECT_EQ(overview("7", "2026-12-17").value("saved", json()), json(false));
}

} // namespace
