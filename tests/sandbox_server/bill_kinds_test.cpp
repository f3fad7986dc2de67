// A saved bill reads back as the servers answer it, per kind: party names joined, goods lines as
// goods entries keyed by goods id with their colour and size names, the bill's size groups and
// totals, the same on the list row, and the print data of the bill asked for.
#include "wire.h"

#include "sandbox/sandbox_bill_kinds.h"
#include "sandbox/sandbox_list_query.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using sandbox::SandboxServer;
using wire::json;

namespace {

// Two goods of two size groups; the shirt's sizes are named by codes, the trousers' are entries
// of their size group only (no list of their own).
const char *const kGoods = R"([
    {"id": "11", "code": "T11", "name": "衬衫", "unit_price": 100, "size_group_id": "g1",
     "colors": [{"id": "c1", "name": "黑色"}, {"id": "c2", "name": "白色"}],
     "sizes": [{"id": "S", "name": "S"}, {"id": "M", "name": "M"}, {"id": "L", "name": "L"}]},
    {"id": "12", "code": "K12", "name": "长裤", "unit_price": 300, "size_group_id": "g2"}])";
const char *const kSizeGroups = R"([{"id": "g2", "name": "裤码", "sizes": [{"id": "z28", "name": "28"}, {"id": "z29", "name": "29"}]}])";
const char *const kColors = R"([{"id": "c1", "name": "黑色"}, {"id": "c3", "name": "藏青"}])";

// What the client posts: the kind's own header ids and the goods lines in their saved form.
json saveBody(const json &header)
{
    json data = header;
    data["bill_date"] = "2026-12-18";
    data["remark"] = "往返";
    data["detail"] = json::parse(R"([
        {"goods_id": "11", "price": 59.5, "unit_price": 100, "remark": "",
         "detail": [{"color_id": "c1", "size_id": "M", "quantity": 3}, {"color_id": "c2", "size_id": "L", "quantity": 2}]},
        {"goods_id": "12", "price": 259, "detail": [{"color_id": "c3", "size_id": "z29", "quantity": 1}]}])");
    json fields = json::array();
    for (const auto &[k, v] : data.items())
        fields.push_back(k);
    json body = json::object();
    body["appkey"] = "corvane";
    body["fields"] = std::move(fields);
    body["data"] = std::move(data);
    return body;
}

class SandboxBillKinds : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start()) << server.lastError();
        ASSERT_TRUE(server.loadEntity("goods", json::parse(kGoods)));
        ASSERT_TRUE(server.loadEntity("goods_base_size_group", json::parse(kSizeGroups)));
        ASSERT_TRUE(server.loadEntity("goods_base_color", json::parse(kColors)));
        s = std::make_unique<wire::Session>(wire::login(server));
    }
    json data(const std::string &method, const json &body)
    {
        const json reply = s->client(method, body);
        EXPECT_EQ(reply.value("errcode", -1), 0) << method << ": " << reply.dump();
        return reply.value("data", json());
    }
    json idBody(const std::string &id) const
    {
        json b = json::object();
        b["id"] = id;
        return b;
    }
    SandboxServer server;
    std::unique_ptr<wire::Session> s;
};

struct KindCase {
    const char *kind;
    const char *header;  // the saved header ids
    const char *names;   // what the reply joins to them
    const char *printed; // a head line of the receipt
};

const KindCase kKinds[] = {
    {"shop_retailsale", R"({"shop_id": "7", "salesman_id": "1", "state": 0, "pay_datas": []})",
     R"({"shop_name": "解放路店", "salesman_name": "周一鸣"})", "店铺: 解放路店"},
    {"shop_return", R"({"shop_id": "8", "warehouse_id": "1", "state": 0})",
     R"({"shop_name": "湖滨银泰店", "warehouse_name": "总仓", "warehouse_code": "CK01"})", "仓库: 总仓"},
    {"sale_outbound", R"({"warehouse_id": "1", "customer_id": "1", "salesman_id": "1", "outbound_mode": "补货", "state": false})",
     R"({"warehouse_name": "总仓", "customer_name": "杭州衣尚服饰店", "customer_code": "K0001", "salesman_name": "郑海峰"})",
     "客户: 杭州衣尚服饰店"},
    {"company_sale_outbound", R"({"warehouse_id": "1", "customer_id": "1", "salesman_id": "1"})",
     R"({"customer_name": "杭州衣尚服饰店", "salesman_name": "郑海峰"})", "销售员: 郑海峰"},
    {"order", R"({"customer_id": "1", "salesman_id": "1", "order_type": "期货"})",
     R"({"customer_name": "杭州衣尚服饰店", "salesman_name": "郑海峰"})", "订货类型: 期货"},
    {"sale_distribute", R"({"order_id": "2", "warehouse_id": "1", "customer_id": "1", "freight_mode_id": "1"})",
     R"({"order_code": "DH0002", "customer_name": "杭州衣尚服饰店", "freight_mode_name": "快递"})", "仓库: 总仓"},
    {"sale_inbound_return", R"({"warehouse_id": "1", "customer_id": "1", "return_mode_id": "2", "balance_account_id": "1"})",
     R"({"return_mode_name": "换季退货", "balance_account_name": "现金"})", "客户: 杭州衣尚服饰店"},
    {"purchase_inbound", R"({"supplier_id": "1", "warehouse_id": "1", "state": false})",
     R"({"supplier_name": "广州华纺制衣厂", "supplier_code": "G001", "warehouse_name": "总仓"})", "供应商: 广州华纺制衣厂"},
    {"warehouse_moveout", R"({"out_warehouse_id": "1", "in_warehouse_id": "2", "salesman_id": "1"})",
     R"({"out_warehouse_name": "总仓", "in_warehouse_code": "CK02", "salesman_name": "郑海峰"})", "调出仓库: 总仓"},
    {"warehouse_pdstock", R"({"warehouse_id": "1", "pdtype": "2", "pdtimes": 3})",
     R"({"warehouse_name": "总仓", "pdtype_name": "抽盘", "pdtimes_name": "三盘"})", "盘次: 三盘"},
    {"shop_pdstock", R"({"shop_id": "7", "pdtype": "9", "pdtimes": ""})",
     R"({"shop_name": "解放路店", "pdtype_name": "全盘", "pdtimes_name": "一盘"})", "盘点店铺: 解放路店"},
    {"shop_moveout", R"({"out_shop_id": "7", "in_shop_id": "8", "salesman_id": "2"})",
     R"({"out_shop_name": "解放路店", "in_shop_name": "湖滨银泰店"})", "调入店铺: 湖滨银泰店"},
    {"shop_receive", R"({"shop_id": "7", "warehouse_id": "1", "outbound_id": "3", "salesman_id": ""})",
     R"({"outbound_code": "XS0003", "salesman_name": ""})", "店铺: 解放路店"},
};

TEST_F(SandboxBillKinds, ASavedBillReadsBackAsTheServersAnswerIt)
{
    for (const KindCase &c : kKinds) {
        SCOPED_TRACE(c.kind);
        const std::string kind = c.kind;
        const json saved = data(kind + ".add", saveBody(json::parse(c.header)));
        const std::string id = saved.value("id", "");
        ASSERT_FALSE(id.empty());
        const std::string code = saved.value("code", "");
        const json bill = data(kind + ".get", idBody(id));
        ASSERT_TRUE(bill.is_object());

        const json names = json::parse(c.names);
        for (const auto &[key, name] : names.items())
            EXPECT_EQ(bill.value(key, json()), name) << key;
        EXPECT_EQ(bill["quantity"], 6);
        EXPECT_EQ(bill["amount"], 59.5 * 5 + 259);
        EXPECT_EQ(bill["size_count"], 3);
        EXPECT_EQ(bill["sizes"], json::parse(R"([{"id": "g1", "sizes": ["S", "M", "L"]}, {"id": "g2", "sizes": ["z28", "z29"]}])"));

        // The goods entries, by goods id, with what the goods and colour records name.
        const json &lines = bill["detail"];
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0]["id"], "11");
        EXPECT_FALSE(lines[0].contains("goods_id"));
        EXPECT_EQ(lines[0]["code"], "T11");
        EXPECT_EQ(lines[0]["name"], "衬衫");
        EXPECT_EQ(lines[0]["price"], 59.5);
        EXPECT_EQ(lines[0]["quantity"], 5);
        EXPECT_EQ(lines[0]["sizes"][1], json::parse(R"({"id": "M", "name": "M", "group_id": "g1"})"));
        EXPECT_EQ(lines[0]["detail"], json::parse(R"([
            {"color_id": "c1", "color_name": "黑色", "size_id": "M", "size_name": "M", "quantity": 3, "size_ordidx": 2},
            {"color_id": "c2", "color_name": "白色", "size_id": "L", "size_name": "L", "quantity": 2, "size_ordidx": 3}])"));
        EXPECT_EQ(lines[1]["id"], "12");
        EXPECT_EQ(lines[1]["name"], "长裤");
        EXPECT_FALSE(lines[1].contains("unit_price")); // not sent: the server does not make one up
        EXPECT_EQ(lines[1]["size_count"], 2);
        EXPECT_EQ(lines[1]["detail"], json::parse(R"([
            {"color_id": "c3", "color_name": "藏青", "size_id": "z29", "size_name": "29", "quantity": 1, "size_ordidx": 2}])"));

        // The list row is the same bill.
        json listBody = json::object();
        listBody["filter"] = json::object();
        listBody["limit"] = 0;
        const json rows = data(kind + ".list", listBody);
        json row;
        for (const auto &r : rows)
            if (r.value("id", "") == id)
                row = r;
        ASSERT_TRUE(row.is_object());
        for (const auto &[key, name] : names.items())
            EXPECT_EQ(row.value(key, json()), name) << key;
        EXPECT_EQ(row["quantity"], 6);
        EXPECT_EQ(row["amount"], 556.5);

        // The receipt is this bill's, line by line: the preview's view tree, and with "mode" 1
        // the printer's data.
        json printBody = idBody(id);
        printBody["extra"] = json::object();
        const json printed = data(kind + ".print_data", printBody);
        EXPECT_FALSE(printed.contains("datas"));
        printBody["mode"] = 1;
        const json forPrinter = data(kind + ".print_data", printBody);
        printBody.erase("mode");
        EXPECT_FALSE(forPrinter.contains("children"));
        std::vector<std::string> texts, printerLines;
        for (const auto &child : printed.value("children", json::array()))
            if (child.contains("text"))
                texts.push_back(child["text"]);
        for (const auto &d : forPrinter.value("datas", json::array()))
            if (d.contains("data"))
                printerLines.push_back(d["data"]);
        auto has = [&](const std::string &t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
        EXPECT_TRUE(has("单号: " + code));
        EXPECT_TRUE(has(c.printed)) << c.printed;
        EXPECT_TRUE(has("T11 衬衫  黑色/M"));
        EXPECT_TRUE(has("    3 x 59.50 = 178.50"));
        EXPECT_TRUE(has("K12 长裤  藏青/29"));
        EXPECT_TRUE(has("合计数量: 6"));
        EXPECT_TRUE(has("合计金额: 556.50"));
        EXPECT_EQ(printerLines.size(), texts.size() + 2); // the separators are the preview's dividers
        EXPECT_EQ(forPrinter["cmd"], "esc");
        EXPECT_EQ(forPrinter["size"], 80);

        // At tag prices, as the price switch asks.
        printBody["extra"]["useUnitPrice"] = true;
        const json tagged = data(kind + ".print_data", printBody);
        bool tagLine = false;
        for (const auto &child : tagged["children"])
            tagLine = tagLine || child.value("text", "") == "    3 x 100 = 300.00";
        EXPECT_TRUE(tagLine) << tagged.dump();
    }
}

// A .set that sends only some keys joins those anew and leaves the rest as stored; a set without
// lines keeps the stored entries; changed lines are counted again.
TEST_F(SandboxBillKinds, ASetJoinsWhatItSentAndCountsTheNewLines)
{
    const json saved = data("sale_outbound.add", saveBody(json::parse(R"({"customer_id": "1", "warehouse_id": "1"})")));
    const std::string id = saved["id"];
    json body = json::object();
    body["id"] = id;
    body["fields"] = json::parse(R"(["customer_id", "remark"])");
    body["data"] = json::parse(R"({"customer_id": "2", "remark": "改客户"})");
    data("sale_outbound.set", body);
    json bill = data("sale_outbound.get", idBody(id));
    EXPECT_NE(bill["customer_name"], "杭州衣尚服饰店");
    EXPECT_FALSE(bill.value("customer_name", "").empty());
    EXPECT_EQ(bill["warehouse_name"], "总仓");
    EXPECT_EQ(bill["detail"].size(), 2u);
    EXPECT_EQ(bill["quantity"], 6);

    body["fields"] = json::parse(R"(["detail", "customer_id"])");
    body["data"] = json::parse(R"({"customer_id": "404", "detail": [{"goods_id": "12", "price": 10.05,
        "detail": [{"color_id": "c9", "size_id": "z28", "quantity": 7}]}]})");
    data("sale_outbound.set", body);
    bill = data("sale_outbound.get", idBody(id));
    // An id the data has no row for reads back without a name rather than the old one.
    EXPECT_EQ(bill["customer_name"], "");
    EXPECT_EQ(bill["quantity"], 7);
    EXPECT_EQ(bill["amount"], 70.35);
    EXPECT_EQ(bill["size_count"], 2);
    EXPECT_EQ(bill["detail"][0]["detail"][0]["color_name"], "c9"); // an unknown colour shows its id
    EXPECT_EQ(bill["detail"][0]["detail"][0]["size_name"], "28");
}

// A new bill is what the server makes of it: a draft (state 0) unless the save says otherwise,
// made by the signed-in user at the server's time; a later save leaves its maker as it was.
TEST_F(SandboxBillKinds, ANewBillIsADraftOfTheSignedInUser)
{
    const json order = data("order.add", saveBody(json::parse(R"({"customer_id": "1", "salesman_id": "1"})")));
    const json bill = data("order.get", idBody(order["id"]));
    EXPECT_EQ(bill.value("state", json()), 0);
    EXPECT_EQ(bill.value("cuser_id", json()), "1");
    EXPECT_EQ(bill.value("cuser_name", json()), "林晓岚");
    EXPECT_EQ(bill.value("created_at", "").substr(0, 10), "2026-12-17"); // the server's day, not the machine's
    // Its list row is coloured as a draft until it is audited, then as what it became.
    EXPECT_EQ(bill.value("state_code", json()), "draft");
    EXPECT_EQ(data("order.state", idBody(order["id"])).value("state_code", json()), "unprinted");
    EXPECT_EQ(data("order.finish", idBody(order["id"])).value("state_code", json()), "finished");
    // A save that names the state keeps it, as the integer the servers keep.
    const json outbound = data("sale_outbound.add", saveBody(json::parse(R"({"customer_id": "1", "state": false})")));
    EXPECT_EQ(data("sale_outbound.get", idBody(outbound["id"])).value("state", json()), 0);
    const json audited = data("sale_outbound.add", saveBody(json::parse(R"({"customer_id": "1", "state": true})")));
    EXPECT_EQ(data("sale_outbound.get", idBody(audited["id"])).value("state", json()), 1);

    // The draft outbound edited (the order, audited, takes no edit).
    server.loadEntity("user", json::parse(R"([{"id": "1", "name": "林晓岚（改名）"}])"));
    json body = json::object();
    body["id"] = outbound["id"];
    body["fields"] = json::parse(R"(["remark"])");
    body["data"] = json::parse(R"({"remark": "改备注"})");
    data("sale_outbound.set", body);
    const json edited = data("sale_outbound.get", idBody(outbound["id"]));
    EXPECT_EQ(edited.value("remark", json()), "改备注");
    EXPECT_EQ(edited.value("cuser_name", json()), "林晓岚");
}

// A new bill is numbered past every number its kind has used: a bill deleted since, the data set's
// own or a new one, leaves its number unused, and no two bills the server holds share one. The
// demo's bills are XS0001 to XS0004, its new ones numbered from XS1005.
TEST_F(SandboxBillKinds, ANewBillIsNumberedPastEveryNumberItsKindUsed)
{
    const auto add = [this] {
        return data("sale_outbound.add", saveBody(json::parse(R"({"customer_id": "1", "state": 0})")))
            .value("code", std::string());
    };
    const auto codes = [this] {
        std::vector<std::string> out;
        for (const json &bill : server.rows("sale_outbound"))
            out.push_back(bill.value("code", std::string()));
        return out;
    };
    EXPECT_EQ(add(), "XS1005");
    data("sale_outbound.del", idBody("1")); // the data set's draft XS0001
    EXPECT_EQ(add(), "XS1006");
    const std::string last = server.rows("sale_outbound").back().value("id", std::string());
    data("sale_outbound.del", idBody(last)); // the newest, XS1006
    EXPECT_EQ(add(), "XS1007");
    EXPECT_EQ(codes(), (std::vector<std::string>{"XS0002", "XS0003", "XS0004", "XS1005", "XS1007"}));
    // A table that holds a higher number (a server's own count) is numbered past it.
    json rows = server.rows("sale_outbound");
    rows.back()["code"] = "XS2040";
    server.setRows("sale_outbound", rows);
    EXPECT_EQ(add(), "XS2041");
}

// A barcode names one goods in one colour and size; the lookup answers that goods with the price
// of the bill asking (its price type): the mode's price on a wholesale bill, the retail price on a
// shop bill, the purchase price on a purchase, the tag price on a count, the party's own where the
// server prices by the party. The goods read for that bill and the picker's list of it give the
// same price.
TEST_F(SandboxBillKinds, EveryGoodsReadAnswersItsGoodsAtThePriceOfTheBillAsking)
{
    ASSERT_TRUE(server.loadEntity("goods", json::parse(R"([{"id": "11", "code": "T11", "name": "衬衫", "avatar_url": "",
        "unit_price": 100, "retail_price": 90, "whole_price": 50, "buprice": 48, "qiprice": 45, "puprice": 47,
        "purchase_price": 30, "colors": [{"id": "c1", "name": "黑色"}], "sizes": [{"id": "M", "name": "M"}]}])")));
    ASSERT_TRUE(server.loadEntity("goods_barcode", json::parse(R"([{"id": "690011", "goods_id": "11", "color_id": "c1", "size_id": "M"}])")));
    const struct {
        const char *filter;
        double price;
    } cases[] = {
        {R"({"price_type": "sale_outbound", "mode": "期货"})", 45},
        {R"({"price_type": "company_sale_outbound", "mode": "铺货"})", 47},
        {R"({"price_type": "order", "mode": "买断"})", 50},
        {R"({"price_type": "warehouse_moveout", "mode": ""})", 48}, // no mode: 补货's
        {R"({"price_type": "shop_retailsale", "shop_id": "1"})", 90},
        {R"({"price_type": "shop_purchase_inbound"})", 30},
        {R"({"price_type": "warehouse_pdstock"})", 100},
        // A customer whose settlement price is not the goods': the tag price at her mode's discount.
        {R"({"price_type": "sale_outbound", "mode": "补货", "customer_id": "8"})", 60},
        {R"({"price_type": "sale_distribute", "mode": "期货", "customer_id": "8"})", 50},
        {R"({"price_type": "order", "mode": "铺货", "customer_id": "8"})", 100}, // no 铺货 discount
        {R"({"price_type": "sale_outbound", "mode": "补货", "customer_id": "9"})", 48},
        {R"({"price_type": "shop_retailsale", "customer_id": "8"})", 90},
    };
    ASSERT_TRUE(server.loadEntity("customer", json::parse(R"([
        {"id": "8", "name": "折扣客户", "balance_price_get_from_goods": 0, "discount": 0.6, "qi_discount": "0.5"},
        {"id": "9", "name": "货品价客户", "balance_price_get_from_goods": 1, "discount": 0.6}])")));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.filter);
        json body = json::parse(c.filter);
        body["barcode"] = "690011";
        const json goods = data("goods.get_by_barcode", body);
        EXPECT_EQ(goods.value("id", json()), "11");
        EXPECT_EQ(goods.value("code", json()), "T11");
        EXPECT_EQ(goods.value("color_name", json()), "黑色");
        EXPECT_EQ(goods.value("size_id", json()), "M");
        EXPECT_EQ(goods.value("size_name", json()), "M");
        EXPECT_EQ(goods.value("unit_price", json()), 100);
        EXPECT_EQ(goods.value("price", json()), c.price);
        // The entry panel's read and the picker's list asked for the same bill give the same price.
        json read = json::object();
        read["id"] = "11";
        read["extra"] = json::parse(c.filter);
        EXPECT_EQ(data("goods.get", read).value("price", json()), c.price);
        const json rows = s->client("goods.list", wire::listBody("goods", json::parse(c.filter)));
        ASSERT_EQ(rows.value("errcode", -1), 0) << rows.dump();
        ASSERT_EQ(rows["data"].size(), 1u);
        EXPECT_EQ(rows["data"][0].value("price", json()), c.price);
    }
    // A count reads its goods without a price type and takes `unitprice`, the tag price its
    // barcode gives too; read without a bill (the goods record page), the goods carries neither.
    const json counted = data("goods.get", json{{"id", "11"}, {"extra", {{"shop_id", "7"}, {"bill_id", ""}}}});
    EXPECT_EQ(counted.value("unitprice", json()), 100);
    EXPECT_FALSE(counted.contains("price"));
    const json countList = s->client("goods.list", wire::listBody("goods", json{{"shop_id", "7"}, {"bill_id", ""}}));
    ASSERT_EQ(countList["data"].size(), 1u) << countList.dump();
    EXPECT_EQ(countList["data"][0].value("unitprice", json()), 100);
    const json record = data("goods.get", json{{"id", "11"}});
    EXPECT_FALSE(record.contains("price"));
    EXPECT_FALSE(record.contains("unitprice"));

    json unknown = json::object();
    unknown["barcode"] = "999";
    EXPECT_FALSE(s->client("goods.get_by_barcode", unknown).contains("data"));
}

// The data set's sample bills are already in the reply's shape and read back as stored; their
// receipts are the data set's own where it has one and the bill's own otherwise.
TEST_F(SandboxBillKinds, SampleBillsReadBackUnchangedAndEveryBillPrintsItself)
{
    for (const std::string kind : {"sale_outbound", "warehouse_pdstock", "shop_retailsale"}) {
        SCOPED_TRACE(kind);
        const json stored = server.rows(kind)[0];
        EXPECT_EQ(data(kind + ".get", idBody(stored["id"])), stored);
    }
    json printBody = idBody("1");
    printBody["extra"] = json::parse(R"({"useUnitPrice": false, "isCompany": false})");
    printBody["mode"] = 1;
    const json sample = data("sale_outbound.print_data", printBody);
    EXPECT_EQ(sample["datas"][2]["data"], "单号: XS0001\n");
    EXPECT_FALSE(sample.contains("children"));
    printBody.erase("mode");
    const json samplePreview = data("sale_outbound.print_data", printBody);
    EXPECT_FALSE(samplePreview.contains("datas"));
    EXPECT_TRUE(samplePreview.contains("children"));
    printBody["mode"] = 1;

    // A sale saved now prints its own lines; the first retail sale too (the data set has no receipt).
    const json saved = data("sale_outbound.add", saveBody(json::parse(R"({"customer_id": "1"})")));
    printBody["id"] = saved["id"];
    EXPECT_EQ(data("sale_outbound.print_data", printBody)["datas"][1]["data"], "单号: " + saved["code"].get<std::string>() + "\n");
    const json retail = data("shop_retailsale.print_data", idBody("1"));
    EXPECT_EQ(retail["children"][1]["text"], "单号: LS0001");

    // A fee bill prints its own item and amount.
    json fee = json::object();
    fee["fields"] = json::parse(R"(["supplier_id", "bill_date", "amount", "item_id", "state", "remark"])");
    fee["data"] = json::parse(R"({"supplier_id": "1", "bill_date": "2026-12-18", "amount": "88", "item_id": "2", "state": 0, "remark": ""})");
    const json feeBill = data("payable_fee.add", fee);
    EXPECT_EQ(feeBill["item_name"], "包装费");
    EXPECT_EQ(feeBill["supplier_name"], "广州华纺制衣厂");
    json feePrintBody = idBody(feeBill["id"]);
    feePrintBody["mode"] = 1;
    const json feePrint = data("payable_fee.print_data", feePrintBody);
    std::string all;
    for (const auto &d : feePrint["datas"])
        all += d.value("data", "");
    EXPECT_NE(all.find("单号: " + feeBill["code"].get<std::string>()), std::string::npos) << all;
    EXPECT_NE(all.find("费用: 包装费"), std::string::npos) << all;
    EXPECT_NE(all.find("金额: 88.00"), std::string::npos) << all;

    // A bill that is not there has no receipt.
    const json missing = s->client("shop_retailsale.print_data", idBody("999"));
    EXPECT_NE(missing.value("errcode", 0), 0);
}

// A goods that carries part of its size group places its sizes by their position in the group:
// the trousers in 29-32 of 28-33 put 32 at position 5, a size of the group they lack has no
// position, and the bill's size groups are the groups' whole lists.
TEST_F(SandboxBillKinds, SizePositionsAreTheGroupsEvenForAGoodsWithPartOfItsGroup)
{
    ASSERT_TRUE(server.loadEntity("goods_base_size_group", json::parse(R"([{"id": "g2", "name": "裤码",
        "sizes": ["28", "29", "30", "31", "32", "33"]}])")));
    ASSERT_TRUE(server.loadEntity("goods", json::parse(R"([{"id": "12", "code": "K12", "name": "长裤", "size_group_id": "g2",
        "colors": [{"id": "c1", "name": "黑色"}],
        "sizes": [{"id": "29", "name": "29", "group_id": "g2"}, {"id": "30", "name": "30", "group_id": "g2"},
                  {"id": "31", "name": "31", "group_id": "g2"}, {"id": "32", "name": "32", "group_id": "g2"}]}])")));
    json body = saveBody(json::parse(R"({"customer_id": "1", "warehouse_id": "1"})"));
    body["data"]["detail"] = json::parse(R"([{"goods_id": "12", "price": 100,
        "detail": [{"color_id": "c1", "size_id": "29", "quantity": 1}, {"color_id": "c1", "size_id": "32", "quantity": 2},
                   {"color_id": "c1", "size_id": "33", "quantity": 3}]}])");
    const json saved = data("sale_outbound.add", body);
    const json bill = data("sale_outbound.get", idBody(saved["id"]));
    EXPECT_EQ(bill["sizes"], json::parse(R"([{"id": "g2", "sizes": ["28", "29", "30", "31", "32", "33"]}])"));
    EXPECT_EQ(bill["size_count"], 6);
    const json &rows = bill["detail"][0]["detail"];
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].value("size_ordidx", json()), 2);
    EXPECT_EQ(rows[1].value("size_ordidx", json()), 5);
    EXPECT_FALSE(rows[2].contains("size_ordidx")) << rows[2].dump();
    EXPECT_EQ(bill["detail"][0]["sizes"].size(), 4u); // the goods' own sizes
}

// The row state of a goods bill follows from what happened to it: a draft, then owed and unprinted
// while its customer has paid less than its amount, owed and printed after ".print", only printed
// once paid; an order whose distribution has begun is being distributed.
TEST_F(SandboxBillKinds, TheRowStateFollowsAuditPaymentAndPrinting)
{
    json body = saveBody(json::parse(R"({"customer_id": "1", "warehouse_id": "1", "received_money": 100})"));
    const std::string owed = data("sale_outbound.add", body)["id"];
    EXPECT_EQ(data("sale_outbound.get", idBody(owed))["state_code"], "draft");
    json audit = idBody(owed);
    audit["state"] = 1;
    EXPECT_EQ(data("sale_outbound.state", audit)["state_code"], "debt_unprinted");
    data("sale_outbound.print", idBody(owed));
    EXPECT_EQ(data("sale_outbound.get", idBody(owed))["state_code"], "debt_printed");

    body["data"]["received_money"] = 556.5;
    body["data"]["state"] = 1;
    body["fields"].push_back("state");
    const std::string paid = data("sale_outbound.add", body)["id"];
    EXPECT_EQ(data("sale_outbound.get", idBody(paid))["state_code"], "unprinted");
    data("sale_outbound.print", idBody(paid));
    EXPECT_EQ(data("sale_outbound.get", idBody(paid))["state_code"], "");

    json order = saveBody(json::parse(R"({"customer_id": "1", "state": 1})"));
    const std::string orderId = data("order.add", order)["id"];
    json distribution = saveBody(json::parse(R"({"customer_id": "1", "warehouse_id": "1"})"));
    distribution["data"]["order_id"] = orderId;
    distribution["fields"].push_back("order_id");
    data("sale_distribute.add", distribution);
    EXPECT_EQ(data("order.get", idBody(orderId))["state_code"], "distributing");
    EXPECT_EQ(data("order.cancel", idBody(orderId))["state_code"], "canceled");
}

// What the servers compose besides the names: the party's discount and own-shop mark, the
// referenced shop return's code, the retail sale's time, cost and payment names, and whether an
// outbound's goods are new to the customer.
TEST_F(SandboxBillKinds, TheServersComposeTheKeysTheBillsRead)
{
    ASSERT_TRUE(server.loadEntity("goods", json::parse(R"([{"id": "11", "code": "T11", "name": "衬衫", "purchase_price": 20.5,
        "colors": [{"id": "c1", "name": "黑色"}], "sizes": [{"id": "M", "name": "M"}]}])")));
    ASSERT_TRUE(server.loadEntity("customer", json::parse(R"([{"id": "1", "code": "K1", "name": "衣尚", "discount": 0.85},
        {"id": "7", "code": "K7", "name": "解放路店", "is_self_shop": true}])")));
    auto body = [](const char *header) {
        json b = saveBody(json::parse(header));
        b["data"]["detail"] = json::parse(R"([{"goods_id": "11", "price": 50, "detail": [{"color_id": "c1", "size_id": "M", "quantity": 2}]}])");
        return b;
    };
    const json first = data("sale_outbound.add", body(R"({"customer_id": "1", "warehouse_id": "1"})"));
    EXPECT_EQ(first["customer_discount"], 0.85);
    EXPECT_EQ(first["is_self_shop"], false);
    EXPECT_EQ(first["detail"][0]["first_outbound"], true);
    // The goods is new to the customer until an outbound of hers that holds it is audited: a draft
    // shipped nothing; one audited, the next bill of hers is a restock, and a bill dated before it
    // is still new.
    const json beside = data("sale_outbound.add", body(R"({"customer_id": "1", "warehouse_id": "1"})"));
    EXPECT_EQ(beside["detail"][0]["first_outbound"], true);
    json audit = idBody(first["id"]);
    audit["state"] = 1;
    data("sale_outbound.state", audit);
    const json again = data("sale_outbound.add", body(R"({"customer_id": "1", "warehouse_id": "1"})"));
    EXPECT_EQ(again["detail"][0]["first_outbound"], false);
    json before = body(R"({"customer_id": "1", "warehouse_id": "1"})");
    before["data"]["bill_date"] = "2026-12-16";
    EXPECT_EQ(data("sale_outbound.add", before)["detail"][0]["first_outbound"], true);
    const json shop = data("order.add", body(R"({"customer_id": "7"})"));
    EXPECT_EQ(shop["customer_discount"], 1);
    EXPECT_EQ(shop["is_self_shop"], true);

    ASSERT_TRUE(server.loadEntity("supplier", json::parse(R"([{"id": "1", "name": "华纺", "discount": 0.9}, {"id": "2", "name": "锦程"}])")));
    EXPECT_EQ(data("purchase_inbound.add", body(R"({"supplier_id": "1", "warehouse_id": "1"})"))["supplier_discount"], 0.9);
    EXPECT_EQ(data("purchase_inbound.add", body(R"({"supplier_id": "2", "warehouse_id": "1"})"))["supplier_discount"], 1);

    const std::string shopReturn = data("shop_return.add", body(R"({"shop_id": "7", "warehouse_id": "1"})"))["code"];
    const std::string shopReturnId = server.rows("shop_return").back()["id"];
    json salesReturn = body(R"({"customer_id": "1", "warehouse_id": "1"})");
    salesReturn["data"]["return_id"] = shopReturnId;
    salesReturn["fields"].push_back("return_id");
    EXPECT_EQ(data("sale_inbound_return.add", salesReturn)["return_code"], shopReturn);

    json retail = body(R"({"shop_id": "7", "salesman_id": "1"})");
    retail["data"]["pay_datas"] = json::parse(R"([{"id": "1", "amount": 80, "balance": 0}, {"id": "2", "amount": 20}])");
    retail["fields"].push_back("pay_datas");
    const json sale = data("shop_retailsale.add", retail);
    EXPECT_EQ(sale["cost_amount"], 41);
    EXPECT_EQ(sale.value("bill_time", "").substr(0, 11), "2026-12-18 ");
    EXPECT_EQ(sale.value("bill_time", "").size(), 19u);
    EXPECT_EQ(sale["pay_datas"][0]["name"], "现金");
    EXPECT_EQ(sale["pay_datas"][1]["name"], "微信");
}

// Whether a goods is new to the customer follows what happened to her earlier bills after a later
// one was stored: an earlier bill audited makes the later one a restock, un-audited again makes it
// new (an audited bill is not deleted); a bill dated after the later one changes nothing of it.
TEST_F(SandboxBillKinds, TheFirstOutboundMarkFollowsTheCustomersEarlierBills)
{
    auto body = [this](const char *date) {
        json b = saveBody(json::parse(R"({"customer_id": "1", "warehouse_id": "1"})"));
        b["data"]["bill_date"] = date;
        return b;
    };
    auto audit = [this](const std::string &id, int state) {
        json b = idBody(id);
        b["state"] = state;
        data("sale_outbound.state", b);
    };
    auto marks = [this](const std::string &id) {
        const json bill = data("sale_outbound.get", idBody(id));
        std::vector<json> out;
        for (const auto &line : bill.value("detail", json::array()))
            out.push_back(line.value("first_outbound", json()));
        return out;
    };
    const std::vector<json> news{true, true}, restocks{false, false};
    const std::string earlier = data("sale_outbound.add", body("2026-12-10"))["id"];
    const std::string later = data("sale_outbound.add", body("2026-12-12"))["id"];
    const std::string after = data("sale_outbound.add", body("2026-12-14"))["id"];
    EXPECT_EQ(marks(later), news) << "the earlier bill is a draft: it shipped nothing";
    audit(after, 1);
    EXPECT_EQ(marks(later), news) << "a bill of a later day shipped after it";
    audit(earlier, 1);
    EXPECT_EQ(marks(later), restocks) << "the earlier bill audited after the later one was stored";
    EXPECT_EQ(marks(earlier), news);
    audit(earlier, 0);
    EXPECT_EQ(marks(later), news) << "the earlier bill un-audited";
    audit(earlier, 1);
    EXPECT_NE(s->client("sale_outbound.del", idBody(earlier)).value("errcode", 0), 0) << "an audited bill is not deleted";
    EXPECT_EQ(marks(later), restocks) << "the earlier bill, audited again, still shipped first";
}

// The data set's sample bills read back with the keys the server composes on every bill of a
// customer: a bill to one of the tenant's own shops is marked so (it offers no pay ways, credit or
// 收尾款), one to a customer is not, and an outbound's lines say whether the customer had the
// goods shipped before. A sample keeps the discount it carries (XS0003 was priced at 0.85).
TEST_F(SandboxBillKinds, TheSampleBillsCarryTheKeysTheServerComposes)
{
    struct Case {
        const char *kind;
        const char *code;
        bool selfShop;
        double discount;
    } cases[] = {
        {"sale_outbound", "XS0001", false, 0.85},       {"sale_outbound", "XS0003", true, 0.85},
        {"sale_inbound_return", "XT0001", false, 0.85}, {"sale_inbound_return", "XT0004", true, 0.85},
        {"order", "DH0003", false, 0.9},                {"sale_distribute", "PH0005", true, 1},
        {"company_sale_outbound", "GS0002", false, 1},  {"customer_return_notice", "TH0001", false, 0.85},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.code);
        std::string id;
        for (const auto &row : server.rows(c.kind))
            if (row.value("code", "") == c.code)
                id = sandbox::jsonText(row["id"]);
        ASSERT_FALSE(id.empty());
        const json bill = data(std::string(c.kind) + ".get", idBody(id));
        EXPECT_EQ(bill.value("is_self_shop", json()), c.selfShop);
        EXPECT_EQ(bill.value("customer_discount", json()), c.discount);
    }
    // XS0001 is 杭州衣尚服饰店's first outbound, XS0003 解放路店's: every goods on them is new to her.
    for (const char *code : {"XS0001", "XS0003"}) {
        SCOPED_TRACE(code);
        for (const auto &row : server.rows("sale_outbound")) {
            if (row.value("code", "") != code)
                continue;
            const json lines = data("sale_outbound.get", idBody(sandbox::jsonText(row["id"]))).value("detail", json::array());
            ASSERT_FALSE(lines.empty());
            for (const auto &line : lines)
                EXPECT_EQ(line.value("first_outbound", json()), true) << line.value("name", "");
        }
    }
}

// A line that names no goods cannot be stored: the save is refused and nothing is kept.
TEST_F(SandboxBillKinds, ALineWithoutItsGoodsIsRefused)
{
    json body = saveBody(json::parse(R"({"customer_id": "1", "warehouse_id": "1"})"));
    body["data"]["detail"][1].erase("goods_id");
    body["data"]["detail"][1]["id"] = "12";
    const std::size_t before = server.rows("sale_outbound").size();
    const json reply = s->client("sale_outbound.add", body);
    EXPECT_NE(reply.value("errcode", 0), 0);
    EXPECT_EQ(server.rows("sale_outbound").size(), before);
}

// The printer's data follows the print setting the request carries: its command set, its paper
// and, for a setting that prints HTML, the page.
TEST_F(SandboxBillKinds, PrinterDataFollowsThePrintSettingAsked)
{
    const json saved = data("order.add", saveBody(json::parse(R"({"customer_id": "1"})")));
    json body = idBody(saved["id"]);
    body["mode"] = 1;
    body["printer_cmd"] = "esc";
    body["page_size"] = 58;
    const json narrow = data("order.print_data", body);
    EXPECT_EQ(narrow["size"], 58);
    EXPECT_FALSE(narrow.contains("html"));
    body["printer_cmd"] = "html";
    body["page_size"] = 80;
    const json page = data("order.print_data", body);
    EXPECT_EQ(page["cmd"], "html");
    EXPECT_NE(page.value("html", "").find("T11 衬衫  黑色/M"), std::string::npos) << page.dump();
}

} // namespace

namespace {

// A money bill's save body as its editor posts it.
json moneyBody(const char *data)
{
    json body = json::object();
    body["appkey"] = "corvane";
    body["data"] = json::parse(data);
    body["fields"] = json::array();
    for (const auto &[k, v] : body["data"].items())
        body["fields"].push_back(k);
    return body;
}

} // namespace

// The server's work on money: an audited receipt or payment settles the bill it names (a draft does
// not, a deleted one no longer does), a refund is money paid to the customer; the receipt and the
// receivable fee name their company; a distribution's price changes after its save.
TEST_F(SandboxBillKinds, MoneyBillsSettleTheirBillsAndADistributionTakesANewPrice)
{
    json outbound = saveBody(json::parse(R"({"customer_id": "1", "warehouse_id": "1", "received_money": 100, "state": 1})"));
    const std::string outboundId = data("sale_outbound.add", outbound)["id"];
    auto settled = [&](const std::string &entity, const std::string &id, const char *key) {
        return data(entity + ".get", idBody(id)).value(key, json());
    };
    EXPECT_EQ(settled("sale_outbound", outboundId, "state_code"), "debt_unprinted");

    const std::string receiptBody = R"({"customer_id": "1", "salesman_id": "1", "bill_date": null, "amount": 456.5,
        "balance_account_id": "1", "sale_outbound_id": ")" + outboundId + R"(", "sale_inbound_return_id": "", "sale_distribute_id": "",
        "state": 0, "remark": "", "company_id": "1"})";
    const json draft = data("receipt.add", moneyBody(receiptBody.c_str()));
    EXPECT_EQ(draft["company_name"], "杭州衣尚服饰有限公司");
    EXPECT_EQ(settled("sale_outbound", outboundId, "received_money"), 100); // a draft settles nothing
    json audited = moneyBody(receiptBody.c_str());
    audited["id"] = draft["id"];
    audited["data"]["state"] = 1;
    data("receipt.set", audited);
    EXPECT_EQ(settled("sale_outbound", outboundId, "received_money"), 556.5);
    EXPECT_EQ(settled("sale_outbound", outboundId, "state_code"), "finished"); // nothing left to collect
    data("receipt.del", idBody(draft["id"]));
    EXPECT_EQ(settled("sale_outbound", outboundId, "received_money"), 100);
    EXPECT_EQ(settled("sale_outbound", outboundId, "state_code"), "debt_unprinted");
    EXPECT_EQ(settled("sale_outbound", outboundId, "finished"), false);

    // 付尾款 of a return: a negative receipt is money paid back to the customer.
    const std::string returnId =
        data("sale_inbound_return.add", saveBody(json::parse(R"({"customer_id": "1", "warehouse_id": "1", "paid_money": 0, "state": 1})")))["id"];
    const std::string refund = R"({"customer_id": "1", "amount": -56.5, "balance_account_id": "1", "sale_inbound_return_id": ")"
        + returnId + R"(", "state": 1})";
    data("receipt.add", moneyBody(refund.c_str()));
    EXPECT_EQ(settled("sale_inbound_return", returnId, "paid_money"), 56.5);

    // A payment for a purchase receipt is paid to its supplier.
    const std::string inboundId =
        data("purchase_inbound.add", saveBody(json::parse(R"({"supplier_id": "1", "warehouse_id": "1", "state": 1})")))["id"];
    const std::string payment = R"({"supplier_id": "1", "bill_date": null, "amount": 300, "balance_account_id": "1",
        "purchase_inbound_id": ")" + inboundId + R"(", "purchase_outbound_return_id": "", "shop_purchase_inbound_id": "",
        "shop_purchase_outbound_return_id": "", "state": 1, "remark": ""})";
    data("payment.add", moneyBody(payment.c_str()));
    EXPECT_EQ(settled("purchase_inbound", inboundId, "paid_money"), 300);

    // The receivable fee: its company's name, and the server's day for a date never picked.
    const json fee = data("receivable_fee.add", moneyBody(R"({"customer_id": "1", "bill_date": null, "amount": 20, "item_id": "1",
        "sale_outbound_id": "", "state": 1, "remark": "", "company_id": "2"})"));
    EXPECT_EQ(fee["company_name"], "宁波潮流前线贸易公司");
    EXPECT_EQ(fee["bill_date"], "2026-12-17");

    // 修改价格 on a saved distribution: the goods' line and the bill take the new price.
    const std::string distributionId =
        data("sale_distribute.add", saveBody(json::parse(R"({"customer_id": "1", "warehouse_id": "1", "state": 1})")))["id"];
    json change = idBody(distributionId);
    change["goods_id"] = "11";
    change["price"] = 60;
    data("sale_distribute.change_price", change);
    const json distribution = data("sale_distribute.get", idBody(distributionId));
    EXPECT_EQ(distribution["detail"][0]["price"], 60);
    EXPECT_EQ(distribution["detail"][0]["amount"], 300);
    EXPECT_EQ(distribution["detail"][1]["amount"], 259);
    EXPECT_EQ(distribution["amount"], 559);
    change["goods_id"] = "99";
    EXPECT_NE(s->client("sale_distribute.change_price", change).value("errcode", 0), 0);
}

// A shop is a customer record of one of the tenant's own shops: the demo's shops and customers
// have ids of their own, the customer list holds the shops (as own shops) and the shop list only
// those; a shop receipt taken from the shop's outbound and a sales return taken from a shop's
// return keep the party of the bill they were taken from.
TEST_F(SandboxBillKinds, AShopIsACustomerRecordAndABillTakenOverKeepsItsParty)
{
    std::set<std::string> customerIds;
    for (const auto &c : server.rows("customer"))
        customerIds.insert(c["id"].get<std::string>());
    for (const auto &shop : server.rows("shop"))
        EXPECT_FALSE(customerIds.count(shop["id"].get<std::string>())) << shop.dump();

    json all = json::object();
    all["filter"] = json::object();
    all["limit"] = 0;
    const json customers = data("customer.list", all);
    json self;
    for (const auto &c : customers)
        if (c.value("id", "") == "7")
            self = c;
    EXPECT_EQ(self.value("name", ""), "解放路店");
    EXPECT_EQ(self.value("is_self_shop", json()), true);
    std::vector<std::string> shopNames;
    for (const auto &shop : data("shop.list", all))
        shopNames.push_back(shop["name"]);
    EXPECT_EQ(shopNames, (std::vector<std::string>{"解放路店", "湖滨银泰店"}));
    EXPECT_EQ(data("customer.get", idBody("7")).value("name", ""), "解放路店");

    // The receipt picker offers the shop's own outbounds (to 解放路店 as their customer) that no
    // receipt has taken: a new one, not XS0003 that the demo's receipts took.
    const std::string fresh = data("sale_outbound.add", saveBody(json::parse(R"({"customer_id": "7", "warehouse_id": "1", "state": 1})")))["code"];
    json picker = json::object();
    picker["filter"] = json::parse(R"({"state": 1, "for": "shop_receive", "warehouse_id": "1", "customer_id": "7",
        "exclude_shop_receive_id": ""})");
    picker["limit"] = 0;
    std::vector<std::string> offered;
    for (const auto &o : data("sale_outbound.list", picker))
        offered.push_back(o["code"]);
    EXPECT_EQ(offered, std::vector<std::string>{fresh});
    // The receipt takes the outbound's customer as its shop; it reads back as that party.
    json receive = saveBody(json::parse(R"({"shop_id": "7", "warehouse_id": "1", "outbound_id": "3", "salesman_id": ""})"));
    const json received = data("shop_receive.add", receive);
    EXPECT_EQ(received["shop_name"], "解放路店");
    EXPECT_EQ(received["shop_code"], "MD01");

    // A sales return from the shop's return: the shop is its customer, one of the own shops.
    json salesReturn = saveBody(json::parse(R"({"customer_id": "7", "warehouse_id": "1", "return_id": "2"})"));
    const json returned = data("sale_inbound_return.add", salesReturn);
    EXPECT_EQ(returned["customer_name"], "解放路店");
    EXPECT_EQ(returned["is_self_shop"], true);
    EXPECT_EQ(returned["return_code"], "DT0002");
}
