// The stock the sandbox keeps: the demo data set's opening stock moved by its audited bills, the
// same figures in every answer that gives stock. Worked out by hand from the data set:
//   总仓 (CK01, warehouse 1) holds 1,808 pieces after the sample bills (1,830 before XS0004 of
//   12-17 took its 22 out: LY25006 黑色/M 6 and 黑色/L 6, LY25001 白色/M 10), 次品仓 (CK02, 2) 42 (the
//   three pieces it opens with, what DR0001 moved in on 12-11 and CP0002's count of 儿童条纹连衣裙
//   酒红/M, 3); 解放路店 (MD01, shop 7) 186 and 湖滨银泰店 (MD02, shop 8) 113: 2,149 in all.
//   连帽拉链卫衣 LY25006 (goods 6, tag 269, cost 70): 301 in 总仓 (313 less XS0004's 12), 卡其/M 6
//   of them, 黑色/S 19 of which 1 is reserved; 1 in 次品仓; 29 in 解放路店 (2 of every colour and
//   size, less LS0003's 黑色/L): 331 in all.
//   解放路店 holds LY25001 110, LY25002 24, LY25004 12, LY25006 29, LY25007 11.
//   圆领纯棉T恤 LY25001 (goods 1): 314 in 总仓, 27 in 次品仓, 110 in 解放路店 and 33 in 湖滨银泰店:
//   484 in all, 3 of them reserved.
#include "report_test_base.h"

#include <chrono>
#include <map>
#include <thread>

using sandbox::Fault;
using sandbox::Server;
using wire::json;

namespace {

using Strings = std::vector<std::string>;

class SandboxStock : public wire::ReportTestBase
{
protected:
    json data(const std::string &method, const json &body)
    {
        const json reply = s->client(method, body);
        EXPECT_EQ(reply.value("errcode", -1), 0) << method << ": " << reply.dump();
        return reply.value("data", json());
    }
    // The quantity of one colour and size in a list of {color_id, size_id, <field>} ("" when absent).
    static std::string cell(const json &cells, const std::string &color, const std::string &size, const char *field = "quantity",
                            const std::string &goods = "")
    {
        for (const auto &c : cells)
            if (sandbox::jsonText(c.value("color_id", json())) == color && sandbox::jsonText(c.value("size_id", json())) == size
                && (goods.empty() || sandbox::jsonText(c.value("goods_id", json())) == goods))
                return sandbox::jsonText(c.value(field, json()));
        return "";
    }
    json goodsGet(const std::string &id, const json &extra)
    {
        json body = json::object();
        body["id"] = id;
        body["extra"] = extra;
        return data("goods.get", body);
    }
    // The stock of goods 6 by every road the program reads it.
    struct Goods6 {
        std::string khakiM, inWarehouse, distributionW1, allItems, oneGoods, card;
    };
    Goods6 goods6()
    {
        Goods6 g;
        g.khakiM = cell(data("goods_warehouse_stock.get", {{"goods_ids", {"6"}}, {"warehouse_id", "1"}, {"stock_type", 0}}), "4", "M", "quantity", "6");
        g.inWarehouse = sandbox::jsonText(goodsGet("6", {{"warehouse_id", "1"}, {"show_stock", true}}).value("stock", json()));
        g.distributionW1 = column(list("rpt_goods_stock", {{"stock_item", "warehouse"}, {"stock_item_id", ""}, {"warehouse_id", "1"}}), "quantity").at(0);
        g.allItems = column(list("rpt_goods_stock_v2", {{"stock_item_type", 0}, {"stock_type", 0}, {"goods_id", "6"}}), "stock").at(0);
        g.oneGoods = sandbox::jsonText(data("one_goods_stock_v2.get", {{"goods_id", "6"}, {"item_type", 0}, {"stock_type", 0}}).value("quantity", json()));
        g.card = sandbox::jsonText(data("goods_stock_data.card", {{"class_ids", nullptr}}).value("stock", json()));
        return g;
    }
    static json bill(const std::string &code, const std::string &day, const json &header, const std::string &goods, const json &cells)
    {
        json b = header;
        b["id"] = code;
        b["code"] = code;
        b["bill_date"] = day;
        b["state"] = 1;
        b["detail"] = json::array({{{"id", goods}, {"detail", cells}}});
        return b;
    }
};

// The distribution, its drill, the shop stock report, the one-goods stock, the entry panel's
// lookup, the stock check and the dashboards give one goods', shop's and warehouse's stock alike.
TEST_F(SandboxStock, EveryAnswerGivesTheSameStock)
{
    const json distribution = list("rpt_goods_stock", {{"stock_item", ""}, {"perm_id", "rpt_goods_stock"}});
    EXPECT_EQ(column(distribution, "id"), (Strings{"w1", "w2", "s7", "s8"}));
    EXPECT_EQ(column(distribution, "stock_item_code"), (Strings{"CK01", "CK02", "MD01", "MD02"}));
    EXPECT_EQ(column(distribution, "stock_item_name"), (Strings{"总仓", "次品仓", "解放路店", "湖滨银泰店"}));
    EXPECT_EQ(column(distribution, "quantity"), (Strings{"1808", "42", "186", "113"}));
    // 解放路店's drill and the shop stock report of 解放路店 (its 库存 jump) list the same goods.
    const json drill = list("rpt_one_item_goods_stock", {{"stock_item", "shop"}, {"stock_item_id", "7"}, {"perm_id", "rpt_one_shop_goods_stock"}});
    EXPECT_EQ(column(drill, "goods_id"), (Strings{"1", "2", "4", "6", "7"}));
    EXPECT_EQ(column(drill, "quantity"), (Strings{"110", "24", "12", "29", "11"}));
    // 29 × 269 and 29 × 70.
    EXPECT_EQ(column(drill, "amount").at(3), "7801");
    EXPECT_EQ(column(drill, "cost_amount").at(3), "2030");
    const json shop = list("rpt_goods_stock_v2",
                           {{"stock_item_type", 2}, {"stock_type", 0}, {"shops", json::array({{{"id", "7"}, {"code", "MD01"}, {"name", "解放路店"}}})}});
    EXPECT_EQ(column(shop, "goods_id"), (Strings{"1", "2", "4", "6", "7"}));
    EXPECT_EQ(column(shop, "stock"), (Strings{"110", "24", "12", "29", "11"}));
    // The drill of 总仓 adds up to its card; XS0004 took LY25001's 10 (324 before) and LY25006's 12
    // (313 before).
    const json warehouse = list("rpt_one_item_goods_stock", {{"stock_item", "warehouse"}, {"stock_item_id", "1"}});
    EXPECT_EQ(column(warehouse, "quantity"), (Strings{"314", "138", "234", "246", "191", "301", "186", "198"}));

    // Goods 6 by every road: the check and the entry panel read 卡其/M alike.
    const Goods6 g = goods6();
    EXPECT_EQ(g.khakiM, "6");
    EXPECT_EQ(cell(goodsGet("6", {{"warehouse_id", "1"}, {"show_stock", true}})["stocks"], "4", "M"), "6");
    EXPECT_EQ(g.inWarehouse, "301");
    EXPECT_EQ(g.distributionW1, "1808");
    EXPECT_EQ(g.allItems, "331");
    EXPECT_EQ(g.oneGoods, "331");
    const json one = data("one_goods_stock_v2.get", {{"goods_id", "6"}, {"item_type", 2}, {"stock_type", 0}});
    EXPECT_EQ(one.value("quantity", json()), 29);
    for (const auto &row : one["detail"])
        EXPECT_EQ(row.value("stock_item_name", json()), "解放路店") << row.dump();
    // Usable stock: 黑色/S less the one reserved, on the check, the lookup and the picker alike.
    EXPECT_EQ(cell(data("goods_warehouse_stock.get", {{"goods_ids", {"6"}}, {"warehouse_id", "1"}, {"stock_type", 1}}), "1", "S"), "18");
    EXPECT_EQ(cell(goodsGet("6", {{"warehouse_id", "1"}, {"show_usable_stock", true}})["stocks"], "1", "S"), "18");
    const json picker = list("goods", {{"warehouse_id", "1"}, {"show_stock", true}, {"id", "6"}});
    EXPECT_EQ(column(picker, "stock"), (Strings{"301"}));
    EXPECT_EQ(column(picker, "usable_stock"), (Strings{"298"}));
    // A shop's lookup reads the shop's stock: 解放路店 sold 黑色/L of goods 6 on LS0003.
    const json atShop = goodsGet("6", {{"shop_id", "7"}, {"show_stock", true}})["stocks"];
    EXPECT_EQ(cell(atShop, "1", "L"), "1");
    EXPECT_EQ(cell(atShop, "4", "M"), "2");

    // The dashboards: every stock item, the warehouses and the shops.
    const json card = data("goods_stock_data.card", {{"class_ids", nullptr}});
    EXPECT_EQ(card.value("stock", json()), 2149);
    EXPECT_EQ(card.value("warehouse_stock", json()), 1850);
    EXPECT_EQ(card.value("shop_stock", json()), 299);
    EXPECT_EQ(card.value("warehouse_count", json()), 2);
    EXPECT_EQ(card.value("shop_count", json()), 2);
    // Brand 2 (岚曜童装) is 儿童条纹连衣裙 alone: 230 pieces.
    const json kids = data("goods_stock_data.card", {{"class_ids", {"1"}}, {"class_name", "brand"}});
    EXPECT_EQ(kids.value("stock", json()), 2149 - 230);
    const std::string view = data("custom_view.get", {{"tpl_file_name", "report.ui.json"}}).dump();
    const auto at = view.find("总库存");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(view.substr(at, view.find('}', at) - at), R"(总库存","value":2149)");
}

// A draft moves nothing; an audited outbound lowers every figure of its warehouse, an audited
// retail sale those of its shop.
TEST_F(SandboxStock, AnAuditedSaleLowersEveryFigureAndADraftNone)
{
    json body = json::object();
    body["appkey"] = "corvane";
    body["data"] = {{"customer_id", "1"}, {"warehouse_id", "1"}, {"bill_date", "2026-12-17"}, {"state", false},
                    {"detail", json::array({{{"goods_id", "6"}, {"price", 120}, {"detail", json::array({{{"color_id", "4"}, {"size_id", "M"}, {"quantity", 2}}})}}})}};
    body["fields"] = {"customer_id", "warehouse_id", "bill_date", "state", "detail"};
    const std::string id = data("sale_outbound.add", body).value("id", "");
    ASSERT_FALSE(id.empty());
    const Goods6 draft = goods6();
    EXPECT_EQ(draft.khakiM, "6");
    EXPECT_EQ(draft.card, "2149");

    data("sale_outbound.state", {{"id", id}, {"state", 1}});
    const Goods6 sold = goods6();
    EXPECT_EQ(sold.khakiM, "4");
    EXPECT_EQ(sold.inWarehouse, "299");
    EXPECT_EQ(sold.distributionW1, "1806");
    EXPECT_EQ(sold.allItems, "329");
    EXPECT_EQ(sold.oneGoods, "329");
    EXPECT_EQ(sold.card, "2147");

    json sale = json::object();
    sale["appkey"] = "corvane";
    sale["data"] = {{"shop_id", "7"}, {"bill_date", "2026-12-17"}, {"state", 1},
                    {"detail", json::array({{{"goods_id", "6"}, {"price", 229}, {"detail", json::array({{{"color_id", "4"}, {"size_id", "M"}, {"quantity", 1}}})}}})}};
    sale["fields"] = {"shop_id", "bill_date", "state", "detail"};
    ASSERT_FALSE(data("shop_retailsale.add", sale).value("id", "").empty());
    const json shop = list("rpt_one_item_goods_stock", {{"stock_item", "shop"}, {"stock_item_id", "7"}, {"goods_id", "6"}});
    EXPECT_EQ(column(shop, "quantity"), (Strings{"28"}));
    EXPECT_EQ(cell(goodsGet("6", {{"shop_id", "7"}, {"show_stock", true}})["stocks"], "4", "M"), "1");
    EXPECT_EQ(goods6().khakiM, "4"); // 总仓 keeps its own
}

// The bills move a cell in the order of their days, whatever order they are stored in: a count
// makes the counted quantity the stock of its day; a transfer leaves its out warehouse on the
// move-out and reaches its in warehouse on the move-in.
TEST_F(SandboxStock, BillsMoveTheStockInTheOrderOfTheirDays)
{
    const json cellM = json::array({{{"color_id", "c1"}, {"size_id", "M"}, {"quantity", 2}}});
    const auto cells = [](int q) { return json::array({{{"color_id", "c1"}, {"size_id", "M"}, {"quantity", q}}}); };
    server.setRows("goods", json::parse(R"([{"id": "91", "code": "T91", "name": "测试款", "unit_price": 100, "purchase_price": 40,
        "stock": 0, "colors": [{"id": "c1", "name": "黑色"}], "sizes": [{"id": "M", "name": "M"}]}])"));
    server.setRows("stock_opening", json::parse(R"([{"id": "1", "stock_item": "warehouse", "stock_item_id": "1", "goods_id": "91",
        "goods_code": "T91", "color_id": "c1", "size_id": "M", "quantity": 10, "reserved": 1}])"));
    for (const char *kind : {"sale_outbound", "company_sale_outbound", "sale_inbound_return", "company_sale_inbound_return", "purchase_inbound",
                             "purchase_outbound_return", "warehouse_moveout", "warehouse_movein", "warehouse_pdstock", "shop_retailsale",
                             "shop_receive", "shop_return", "shop_moveout", "shop_movein", "shop_purchase_inbound",
                             "shop_purchase_outbound_return", "shop_pdstock"})
        server.setRows(kind, json::array());
    server.setRows("sale_outbound", json::array({bill("XS91", "2026-12-12", {{"warehouse_id", "1"}}, "91", cellM)}));
    server.setRows("warehouse_pdstock", json::array({bill("CP91", "2026-12-10", {{"warehouse_id", "1"}}, "91", cells(7))}));
    server.setRows("purchase_inbound", json::array({bill("CS91", "2026-12-05", {{"warehouse_id", "1"}}, "91", cells(5))}));
    server.setRows("warehouse_moveout",
                   json::array({bill("DC91", "2026-12-11", {{"out_warehouse_id", "1"}, {"in_warehouse_id", "2"}}, "91", cells(1))}));
    json draft = bill("DR92", "2026-12-11", {{"out_warehouse_id", "1"}, {"in_warehouse_id", "2"}}, "91", cells(4));
    draft["state"] = 0;
    server.setRows("warehouse_movein",
                   json::array({bill("DR91", "2026-12-11", {{"out_warehouse_id", "1"}, {"in_warehouse_id", "2"}}, "91", cells(1)), draft}));

    // 10 + 5 on 12-05, counted 7 on 12-10, 1 moved out on 12-11, 2 sold on 12-12: 4, one reserved.
    const json w1 = data("goods_warehouse_stock.get", {{"goods_ids", {"91"}}, {"warehouse_id", "1"}, {"stock_type", 0}});
    EXPECT_EQ(cell(w1, "c1", "M"), "4");
    EXPECT_EQ(cell(data("goods_warehouse_stock.get", {{"goods_ids", {"91"}}, {"warehouse_id", "1"}, {"stock_type", 1}}), "c1", "M"), "3");
    EXPECT_EQ(cell(data("goods_warehouse_stock.get", {{"goods_ids", {"91"}}, {"warehouse_id", "2"}, {"stock_type", 0}}), "c1", "M"), "1");
    const json distribution = list("rpt_goods_stock", {{"stock_item", "warehouse"}});
    EXPECT_EQ(column(distribution, "id"), (Strings{"w1", "w2"}));
    EXPECT_EQ(column(distribution, "quantity"), (Strings{"4", "1"}));
    EXPECT_EQ(column(distribution, "amount"), (Strings{"400", "100"}));
    EXPECT_EQ(column(distribution, "cost_amount"), (Strings{"160", "40"}));
    // Both shops hold none and are left out.
    EXPECT_TRUE(list("rpt_goods_stock", {{"stock_item", "shop"}})["data"].empty());
}

} // namespace

// The stock pages of one goods read the ledger and the stock items they were asked for: a stock
// report's card its warehouse or shop, the goods overview's tab the stock items its search finds,
// the goods report's tab the warehouses, an unfolded card the stock items its report kept (while
// it is kept, or for a read that came before its release). A key such a page sends that the
// sandbox cannot apply fails the request, as a list's does.
TEST_F(SandboxStock, TheStockPagesOfOneGoodsGiveTheStockItemsAsked)
{
    // Per stock item name: the stock of LY25001's rows of a reply, and the sum of another figure.
    auto byItem = [](const json &rows, const char *item = "stock_item_name", const char *figure = "stock") {
        std::map<std::string, double> out;
        for (const auto &r : rows)
            out[sandbox::jsonText(r.value(item, json()))] += r.value(figure, 0.0);
        return out;
    };
    using Items = std::map<std::string, double>;
    // A shop report's card of 解放路店 (a shop, id 7).
    const json card = data("one_goods_stock.get", {{"goods_id", "1"}, {"stock_type", 2}, {"stock_item_id", "7"}});
    EXPECT_EQ(byItem(card["detail"]), (Items{{"解放路店", 110}}));
    EXPECT_EQ(card.value("quantity", json()), 110);
    // The warehouse report's card of 总仓.
    EXPECT_EQ(byItem(data("one_goods_stock.get", {{"goods_id", "1"}, {"stock_type", 1}, {"stock_item_id", "1"}})["detail"]),
              (Items{{"总仓", 314}}));
    // The goods overview's tab: every stock item, its search, and the usable stock beside the stock.
    const json tab = data("one_goods_stock.get", {{"goods_id", "1"}, {"keywords", ""}, {"out_usable_stock", true}});
    EXPECT_EQ(byItem(tab["detail"]), (Items{{"总仓", 314}, {"次品仓", 27}, {"解放路店", 110}, {"湖滨银泰店", 33}}));
    EXPECT_EQ(tab.value("quantity", json()), 484);
    double usable = 0;
    for (const auto &r : tab["detail"])
        usable += r.value("usable_stock", 0.0);
    EXPECT_EQ(usable, 481);
    EXPECT_EQ(byItem(data("one_goods_stock.get", {{"goods_id", "1"}, {"keywords", "MD0"}, {"out_usable_stock", true}})["detail"]),
              (Items{{"解放路店", 110}, {"湖滨银泰店", 33}}));
    // The goods report's stock tab: the warehouses, by name.
    const json warehouses = data("rpt_goods_stock.list", {{"id", "1"}, {"keywords", ""}, {"out_warehouse", true}});
    EXPECT_EQ(byItem(warehouses["detail"], "warehouse_name"), (Items{{"总仓", 314}, {"次品仓", 27}}));
    EXPECT_EQ(byItem(warehouses["detail"], "warehouse_name", "usable_stock")["总仓"], 311);
    // A card unfolded: the stock items its report kept, every one without a report.
    const auto detailTotal = [&](const json &body) {
        double q = 0;
        const json detail = data("rpt_goods_stock_detail.get", body);
        for (const auto &r : detail["detail"])
            q += r.value("quantity", 0.0);
        return q;
    };
    EXPECT_EQ(detailTotal({{"goods_id", "1"}}), 484);
    const json shops = list("rpt_goods_stock_v2", {{"stock_item_type", 2}, {"stock_type", 0},
                                                   {"shops", json::array({{{"id", "7"}, {"code", "MD01"}, {"name", "解放路店"}}})}});
    const std::string tag = shops["extra"].value("rpttag", std::string());
    ASSERT_FALSE(tag.empty()) << shops.dump().substr(0, 300);
    EXPECT_EQ(detailTotal({{"goods_id", "1"}, {"rpttag", tag}}), 110);

    // The report released while the card's read waited at the server (the page went): a read that
    // came before the release is answered from the report it named, one heard only after it is
    // not, as a server that takes its requests in the order it heard them.
    const char *const unfolded = "rpt_goods_stock_detail.get";
    const auto shopReport = [&] {
        return list("rpt_goods_stock_v2", {{"stock_item_type", 2}, {"stock_type", 0},
                                           {"shops", json::array({{{"id", "7"}, {"code", "MD01"}, {"name", "解放路店"}}})}})["extra"]
            .value("rpttag", std::string());
    };
    const auto readOverTakenByItsRelease = [&](bool heardLate) {
        const std::string released = shopReport();
        Fault waits;
        (heardLate ? waits.heardLate : waits.hold) = true;
        waits.times = 1;
        server.setFault(Server::Client, unfolded, waits);
        const std::size_t heard = server.requests(unfolded).size();
        json reply;
        std::thread reader([&] { reply = s->client(unfolded, json{{"goods_id", "1"}, {"rpttag", released}}); });
        // The read is at the server: held once heard, or come in and not yet heard.
        for (int i = 0; i < 6000 && (heardLate ? server.unheard(unfolded) < 1 : server.requests(unfolded).size() <= heard); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(heardLate ? server.unheard(unfolded) : server.requests(unfolded).size() - heard, 1u);
        EXPECT_EQ(s->client("rpt_table.dispose", json{{"rpttag", released}})["errcode"], 0);
        server.release(Server::Client, unfolded);
        reader.join();
        return reply;
    };
    const json held = readOverTakenByItsRelease(false);
    ASSERT_EQ(held.value("errcode", -1), 0) << held.dump();
    double quantity = 0;
    for (const auto &r : held["data"]["detail"])
        quantity += r.value("quantity", 0.0);
    EXPECT_EQ(quantity, 110);
    const json late = readOverTakenByItsRelease(true);
    EXPECT_NE(late.value("errcode", 0), 0) << late.dump();
    // A read sent after the release.
    const std::string released = shopReport();
    EXPECT_EQ(s->client("rpt_table.dispose", json{{"rpttag", released}})["errcode"], 0);
    const json after = s->client(unfolded, json{{"goods_id", "1"}, {"rpttag", released}});
    EXPECT_NE(after.value("errcode", 0), 0) << after.dump();

    // What the sandbox cannot apply: a stock item's id without its kind, a tag it never gave, a
    // key no stock page sends.
    const json refusals[] = {
        s->client("one_goods_stock.get", {{"goods_id", "1"}, {"stock_item_id", "7"}}),
        s->client("rpt_goods_stock_detail.get", {{"goods_id", "1"}, {"rpttag", "rpt999999"}}),
        s->client("one_goods_stock.get", {{"goods_id", "1"}, {"brand_id", "1"}}),
    };
    for (const json &r : refusals)
        EXPECT_NE(r.value("errcode", 0), 0) << r.dump();
    // Those three and the two reads of a released report.
    EXPECT_EQ(server.unansweredRequests().size(), 5u);
    server.forgetUnansweredRequests();
}
