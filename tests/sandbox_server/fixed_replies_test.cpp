// The data set's fixed replies answer by what they were written for: the keys their cases
// compare, the goods a template is laid over, the period of the wholesale figures, the ids a map is
// keyed by. A key of the request one cannot apply fails the request as a list's does (or, where the
// reply falls through, leaves it to the generic answer); a test's own reply is not checked.
#include "wire.h"

#include <gtest/gtest.h>

#include <string>

using sandbox::SandboxServer;
using wire::json;

TEST(SandboxFixedReplies, AFixedReplyAppliesTheKeysItWasGivenOrSaysSo)
{
    SandboxServer server;
    ASSERT_TRUE(server.start()) << server.lastError();
    const wire::Session s = wire::login(server);
    struct Case {
        const char *name;
        const char *method;
        const char *body;
        const char *pointer;  // into the reply; null: the request is refused
        const char *expected; // JSON
    };
    const Case cases[] = {
        {"a case the request matches", "goods_last_sale_outbound_info.get", R"({"customer_id": "1", "goods_id": "1"})", "/data/price",
         "57"},
        {"the case of the goods asked among several", "rpt_goods_detail.get", R"({"id": "2"})", "/data/code", R"("LY25002")"},
        {"the default answers every other value of what the cases compare", "goods_last_sale_outbound_info.get",
         R"({"customer_id": "C9", "goods_id": "1"})", "/data", R"({"bill_date": ""})"},
        {"a key no case compares", "goods_last_sale_outbound_info.get", R"({"customer_id": "1", "goods_id": "1", "brand_id": "3"})",
         nullptr, nullptr},
        {"the trends are of the last seven days", "rpt_sales_trend.get", R"({"date_type": "7days", "shop_mode": -1})", "/data/6/name",
         R"("12-17")"},
        {"a trend of another period", "rpt_sales_trend.get", R"({"date_type": "month", "shop_mode": -1})", nullptr, nullptr},
        {"a map keyed by the apps asked", "apps_user_perm_rule.get",
         R"({"app_ids": ["app_receipt_detail", "app_order_detail"], "rule_id": "add"})", "/data",
         R"({"app_receipt_detail": true, "app_order_detail": false})"},
        // XS0003 of 12-12: 1416 (the audited outbound of that day).
        {"the wholesale figures of the period asked", "pfboss.home",
         R"({"begin_date": "2026-12-12", "end_date": "2026-12-12", "date_type": "custom", "date_type_name": "自定义", "state": "1"})",
         "/data/0/children/0/value", "1416"},
        {"the wholesale figures of drafts", "pfboss.home", R"({"date_type": "today", "state": "0"})", nullptr, nullptr},
        // 南京紫金服饰 (6) is priced by the party: LY25001 at half its tag price 129; 杭州衣尚服饰店 (1)
        // gets the goods' 补货 price, 59.
        {"the price refresh prices each goods for the customer", "goods.prices",
         R"({"from": "sale_outbound", "detail": [{"goods_id": "1", "quantity": 2}], "mode": "补货", "customer_id": "6",
            "shop_id": null, "vip_id": null, "bill_date": null})",
         "/data", R"([{"goods_id": "1", "price": 64.5}])"},
        {"the price refresh for another customer", "goods.prices",
         R"({"from": "sale_outbound", "detail": [{"goods_id": "1", "quantity": 2}], "mode": "补货", "customer_id": "1"})", "/data",
         R"([{"goods_id": "1", "price": 59}])"},
        // PD0001's sample receipt is of its bill prices; at its tag prices the stored count prints.
        {"a sample receipt asked at the tag prices falls through to the stored bill's", "warehouse_pdstock.print_data",
         R"({"id": "1", "extra": {"useUnitPrice": true}, "mode": 1, "printer_cmd": "esc", "page_size": 80})", "/data/datas/7/data",
         R"("货品  颜色/尺码  数量 x 吊牌价 = 金额\n")"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.forgetUnansweredRequests();
        const json reply = s.client(c.method, json::parse(c.body));
        if (!c.pointer) {
            EXPECT_NE(reply.value("errcode", 0), 0) << reply.dump();
            EXPECT_EQ(server.unansweredRequests().size(), 1u);
            continue;
        }
        EXPECT_EQ(reply.value("errcode", -1), 0) << reply.dump();
        EXPECT_EQ(reply.value(json::json_pointer(c.pointer), json()), json::parse(c.expected)) << reply.dump().substr(0, 500);
        EXPECT_TRUE(server.unansweredRequests().empty());
    }
    server.forgetUnansweredRequests();

    // A test's own reply is the test's: nothing of its request is checked.
    server.setConfig("customer.credit", json::parse(R"({"credit_total": 1})"));
    const json own = s.client("customer.credit", json::parse(R"({"customer_id": "1", "brand_id": "3"})"));
    EXPECT_EQ(own.value(json::json_pointer("/data/credit_total"), json()), 1);
    EXPECT_TRUE(server.unansweredRequests().empty());
}
