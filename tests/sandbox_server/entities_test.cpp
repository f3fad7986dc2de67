// The generic entity methods: list paging with the result tag, filters, and the record methods.
#include "wire.h"

#include "sandbox/sandbox_bill_kinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <utility>

using sandbox::SandboxServer;
using wire::json;

namespace {

class SandboxEntities : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start()) << server.lastError();
        s = std::make_unique<wire::Session>(wire::login(server));
    }
    json listBody(int limit, int offset, bool reset, const std::string &rpttag, json filter = json::object()) const
    {
        json b = json::object();
        b["filter"] = std::move(filter);
        b["limit"] = limit;
        b["offset"] = offset;
        b["reset"] = reset;
        b["rpttag"] = rpttag;
        b["nocolumns"] = false;
        b["from"] = "corvane";
        b["orderby"] = json::array();
        b["outfields"] = json::array();
        b["app_id"] = "region";
        return b;
    }
    static json regions(int n)
    {
        json rows = json::array();
        for (int i = 1; i <= n; ++i) {
            json r = json::object();
            r["id"] = std::to_string(i);
            r["code"] = "R" + std::to_string(100 + i);
            r["name"] = i % 2 ? "华东" + std::to_string(i) : "华南" + std::to_string(i);
            r["state"] = i % 3 ? 1 : 0;
            r["amount"] = i;
            rows.push_back(std::move(r));
        }
        return rows;
    }
    SandboxServer server;
    std::unique_ptr<wire::Session> s;
};

std::vector<std::string> ids(const json &rows)
{
    std::vector<std::string> out;
    for (const auto &r : rows)
        out.push_back(r["id"]);
    return out;
}

} // namespace

TEST_F(SandboxEntities, ListPagesFollowTheResultTagOfTheFirstPage)
{
    server.setRows("region", regions(45));
    const json first = s->client("region.list", listBody(20, 0, true, ""));
    ASSERT_EQ(first["errcode"], 0) << first.dump();
    ASSERT_EQ(first["data"].size(), 20u);
    EXPECT_EQ(first["data"][0]["id"], "1");
    EXPECT_EQ(first["extra"]["rptcount"], 45);
    const std::string tag = first["extra"]["rpttag"];
    ASSERT_FALSE(tag.empty());

    // Rows added after the query do not move the pages of that query...
    json add = json::object();
    add["appkey"] = "corvane";
    add["fields"] = json::array({"code", "name"});
    add["data"] = json{{"code", "R999"}, {"name", "华北"}};
    ASSERT_EQ(s->client("region.add", add)["errcode"], 0);

    const json second = s->client("region.list", listBody(20, 20, false, tag));
    EXPECT_EQ(ids(second["data"]).front(), "21");
    EXPECT_EQ(ids(second["data"]).back(), "40");
    EXPECT_EQ(second["extra"]["rpttag"], tag);
    const json third = s->client("region.list", listBody(20, 40, false, tag));
    EXPECT_EQ(third["data"].size(), 5u);
    const json past = s->client("region.list", listBody(20, 60, false, tag));
    EXPECT_TRUE(past["data"].empty());

    // ...a reset runs the query anew, and so does a page whose tag is empty.
    const json fresh = s->client("region.list", listBody(20, 0, true, tag));
    EXPECT_EQ(fresh["extra"]["rptcount"], 46);
    EXPECT_NE(fresh["extra"]["rpttag"], tag);
    const json noTag = s->client("region.list", listBody(20, 20, false, ""));
    EXPECT_EQ(noTag["extra"]["rptcount"], 46);

    // The result set is released on request; its tag then starts a new query.
    EXPECT_EQ(s->client("rpt_table.dispose", json{{"rpttag", tag}})["errcode"], 0);
    EXPECT_NE(s->client("region.list", listBody(20, 20, false, tag))["extra"]["rpttag"], tag);
}

TEST_F(SandboxEntities, ListFiltersOrdersAndTotals)
{
    server.setRows("region", regions(12));
    struct Case {
        const char *name;
        json filter;
        std::size_t count;
    };
    const Case cases[] = {
        {"no filter", json::object(), 12},
        {"keywords over text", json{{"keywords", "华南"}}, 6},
        {"keywords ignore case", json{{"keywords", "r10"}}, 9},
        {"keywords of blanks", json{{"keywords", "  "}}, 12},
        {"state as text", json{{"state", "0"}}, 4},
        {"all states", json{{"state", "^#_all_#^"}}, 12},
        {"picker marker", json{{"_type_", "select"}}, 12},
        {"id is exact", json{{"id", "1"}}, 1},
        {"one of a list", json{{"id", json::array({"2", "3"})}}, 2},
    };
    for (const auto &c : cases) {
        const json r = s->client("region.list", listBody(50, 0, true, "", c.filter));
        EXPECT_EQ(r["data"].size(), c.count) << c.name;
        EXPECT_EQ(r["extra"]["rptcount"], c.count) << c.name;
    }
    // A key no region carries cannot be applied: the list fails and names it, as every list does
    // (a test cannot pass on a filter nothing applied).
    const json unknown = s->client("region.list", listBody(50, 0, true, "", json{{"date_type", "custom"}, {"brand_id", "3"}}));
    EXPECT_EQ(unknown.value("errcode", 0), 1) << unknown.dump();
    EXPECT_EQ(unknown.value("errmsg", ""), "沙盒无法应用的过滤条件: brand_id (region.list)");

    // Size groups are found by a size, whether the sizes are texts or named entries; the state
    // filter counts the same as text and as a number.
    server.setRows("goods_base_size_group", json::parse(R"([
        {"id": "1", "name": "上衣码", "state": 1, "sizes": ["S", "M", "XL"]},
        {"id": "2", "name": "裤码", "state": 1, "sizes": [{"id": "7", "name": "29"}, {"id": "8", "name": "30"}]},
        {"id": "3", "name": "鞋码", "state": 0, "sizes": "[\"39\", \"40\"]"}])"));
    const Case sizeCases[] = {
        {"a size text", json{{"keywords", "xl"}}, 1},
        {"a named size", json{{"keywords", "30"}}, 1},
        {"a group name", json{{"keywords", "上衣"}}, 1},
        {"sizes kept as JSON text", json{{"keywords", "39"}}, 1},
        {"state number", json{{"state", 1}}, 2},
        {"state text", json{{"state", "0"}}, 1},
    };
    for (const auto &c : sizeCases) {
        const json r = s->client("goods_base_size_group.list", listBody(50, 0, true, "", c.filter));
        EXPECT_EQ(r["data"].size(), c.count) << c.name;
    }

    json ordered = listBody(3, 0, true, "");
    ordered["orderby"] = json::array({json{{"field", "amount"}, {"order", -1}}});
    EXPECT_EQ(ids(s->client("region.list", ordered)["data"]), (std::vector<std::string>{"12", "11", "10"}));
    ordered["outfields"] = json::array({"id", "code"});
    const json slim = s->client("region.list", ordered)["data"][0];
    EXPECT_EQ(slim, (json{{"id", "12"}, {"code", "R112"}}));

    // Rows set by a test have no summed fields and no columns.
    EXPECT_TRUE(s->client("region.list", listBody(20, 0, true, ""))["extra"]["total"].empty());
    EXPECT_FALSE(s->client("region.list", listBody(20, 0, true, ""))["extra"].contains("columns"));
}

TEST_F(SandboxEntities, DemoFixturesDeclareColumnsAndTotalsWhereTheyHaveThem)
{
    for (const char *entity : {"goods", "customer", "supplier", "warehouse", "shop", "brand", "goods_base_color",
                               "goods_base_size_group", "salesman", "payway", "user"}) {
        const json r = s->client(std::string(entity) + ".list", listBody(20, 0, true, ""));
        EXPECT_EQ(r["errcode"], 0) << entity;
        EXPECT_GT(r["data"].size(), 0u) << entity;
    }
    const json goods = s->client("goods.list", listBody(20, 0, true, "", json{{"keywords", "牛仔"}}));
    EXPECT_EQ(goods["data"].size(), 2u);
    EXPECT_FALSE(goods["data"][0]["colors"].empty());
    EXPECT_FALSE(goods["data"][0]["sizes"].empty());
    // "_v2" lists read the same rows.
    EXPECT_EQ(s->client("warehouse_v2.list", listBody(20, 0, true, ""))["extra"]["rptcount"], 2);

    // Customers come with grid columns and totals over the whole query, not the page.
    const json first = s->client("customer.list", listBody(2, 0, true, "", json{{"keywords", "浙江"}}));
    ASSERT_EQ(first["data"].size(), 2u);
    EXPECT_EQ(first["extra"]["rptcount"], 5); // three customers and the two shops, customer records too
    // 杭州衣尚服饰店, 宁波潮流前线, 温州名品折扣店 and the shop 解放路店 owe; 湖滨银泰店 owes nothing.
    EXPECT_EQ(first["extra"]["total"]["receivable_money"], 12800 + 40 + 3500 + 936);
    EXPECT_EQ(first["extra"]["fixedLeftColumns"], 2);
    EXPECT_EQ(first["extra"]["columns"][0]["field"], "code");
    json next = listBody(2, 2, false, first["extra"]["rpttag"]);
    EXPECT_FALSE(s->client("customer.list", next)["extra"].contains("columns")) << "columns come with the first page";
    json noColumns = listBody(2, 0, true, "");
    noColumns["nocolumns"] = true;
    const json bare = s->client("customer.list", noColumns);
    EXPECT_FALSE(bare["extra"].contains("columns"));
    EXPECT_EQ(bare["extra"]["fixedLeftColumns"], 2);
}

TEST_F(SandboxEntities, RecordMethodsSaveBodyAndStateChanges)
{
    json add = json::object();
    add["appkey"] = "corvane";
    add["fields"] = json::array({"code", "name", "state"});
    add["data"] = json{{"code", "P01"}, {"name", "春季新品"}, {"state", 1}, {"ignored", "x"}};
    server.setRows("goods_base_series", json::array()); // the demo's series are not counted here
    const json added = s->client("goods_base_series.add", add);
    ASSERT_EQ(added["errcode"], 0) << added.dump();
    const std::string id = added["data"]["id"];
    EXPECT_FALSE(id.empty());
    EXPECT_FALSE(added["data"].contains("ignored")) << "only the fields named are written";
    // Another with the same code is refused (the code is the kind's key); with its own, it is a new record.
    EXPECT_EQ(s->client("goods_base_series.add", add).value("errmsg", ""), "编号[P01]已存在");
    add["data"]["code"] = "P02";
    const json second = s->client("goods_base_series.add", add);
    EXPECT_NE(second["data"]["id"], id);

    json set = json::object();
    set["appkey"] = "corvane";
    set["fields"] = json::array({"name"});
    set["data"] = json{{"name", "春季主推"}, {"code", "not written"}};
    set["id"] = id;
    const json saved = s->client("goods_base_series.set", set);
    EXPECT_EQ(saved["data"]["id"], id);
    EXPECT_EQ(saved["data"]["name"], "春季主推");
    EXPECT_EQ(saved["data"]["code"], "P01");
    EXPECT_EQ(s->client("goods_base_series.get", json{{"id", id}})["data"]["name"], "春季主推");

    EXPECT_EQ(s->client("goods_base_series.state", json{{"id", id}, {"state", 0}})["data"]["state"], 0);
    EXPECT_EQ(s->client("goods_base_series.state", json{{"id", id}})["data"]["state"], 1);
    EXPECT_EQ(s->client("goods_base_series.finish", json{{"id", id}, {"finish", true}})["data"]["finished"], true);
    EXPECT_EQ(s->client("goods_base_series.cancel", json{{"id", id}, {"cancel", true}})["data"]["canceled"], true);
    EXPECT_EQ(server.rows("goods_base_series").size(), 2u);

    EXPECT_EQ(s->client("goods_base_series.del", json{{"id", id}})["errcode"], 0);
    EXPECT_NE(s->client("goods_base_series.get", json{{"id", id}})["errcode"], 0);
    EXPECT_NE(s->client("goods_base_series.del", json{{"id", id}})["errcode"], 0);
    EXPECT_NE(s->client("goods_base_series.set", set)["errcode"], 0);
    EXPECT_NE(s->client("goods_base_series.add", json{{"appkey", "corvane"}})["errcode"], 0) << "no data";
}

TEST_F(SandboxEntities, EveryServerInstanceHasItsOwnCopyOfTheFixtures)
{
    SandboxServer other;
    ASSERT_TRUE(other.start()) << other.lastError();
    const std::size_t before = other.rows("customer").size();
    ASSERT_GT(before, 0u);
    EXPECT_EQ(s->client("customer.del", json{{"id", "1"}})["errcode"], 0);
    EXPECT_EQ(server.rows("customer").size(), before - 1);
    EXPECT_EQ(other.rows("customer").size(), before);
}

TEST_F(SandboxEntities, AVaryingReplyCanLeaveUnmatchedRequestsToTheStoredRows)
{
    // The demo roles: the empty id gets the new-role template with nothing granted, an id its role.
    const json fresh = s->client("perm_role.get", json{{"id", ""}});
    ASSERT_EQ(fresh["errcode"], 0) << fresh.dump();
    EXPECT_EQ(fresh["data"]["id"], "");
    EXPECT_EQ(fresh["data"]["state"], 1);
    ASSERT_FALSE(fresh["data"]["detail"].empty());
    for (const auto &entry : fresh["data"]["detail"])
        for (const auto &rule : entry.value("rules", json::array()))
            EXPECT_EQ(rule["value"], false) << entry.dump();
    EXPECT_EQ(s->client("perm_role.get", json{{"id", "2"}})["data"]["name"], "门店店员");
    const json added = s->client("perm_role.add", json{{"fields", {"name"}}, {"data", {{"name", "新角色"}}}});
    EXPECT_EQ(s->client("perm_role.get", json{{"id", added["data"]["id"]}})["data"]["name"], "新角色");

    // Without the mark an unmatched request gets no data; a fixed reply that is no map is answered as it is.
    server.setConfig("perm_role.get", json{{"__cases__", json::array({json{{"when", {{"id", "9"}}}, {"data", {{"id", "9"}}}}})}});
    EXPECT_FALSE(s->client("perm_role.get", json{{"id", "2"}}).contains("data"));
    server.setConfig("perm_role.get", json::array({1, 2}));
    EXPECT_EQ(s->client("perm_role.get", json{{"id", "2"}})["data"], json::array({1, 2}));
}

// A customer's credit limit saved through its record is what the customer list shows next, a
// whole limit sent as its text as whole as the demo's own limits (the list shows a real as 30000.0).
TEST_F(SandboxEntities, ASavedCreditLimitIsWhatTheCustomerListShows)
{
    const std::pair<json, const char *> cases[] = {{json("5000.75"), "5000.75"}, {json(5000.75), "5000.75"}, {json("30000"), "30000"}};
    for (const auto &[credit, shown] : cases) {
        SCOPED_TRACE(credit.dump());
        json add = json::object();
        add["appkey"] = "corvane";
        add["fields"] = json::array({"code", "name", "credit"});
        add["data"] = json::object({{"code", "K9" + std::string(shown) + (credit.is_string() ? "t" : "n")}, {"name", "滨江店"}, {"credit", credit}});
        const json added = s->client("customer.add", add);
        ASSERT_EQ(added["errcode"], 0) << added.dump();
        const json id = added["data"]["id"];
        json body = listBody(100, 0, true, "");
        body["app_id"] = "customer";
        const json listed = s->client("customer.list", body);
        bool found = false;
        for (const auto &row : listed["data"])
            if (row["id"] == id) {
                found = true;
                EXPECT_EQ(row["credit_money"].dump(), shown) << row.dump();
            }
        EXPECT_TRUE(found);
    }
}

// The demo's catalogue and dictionaries name what its own records use: an app centre tile is named
// for the page it opens, never after one stored bill, and every fee of the demo names an item of
// the fee-item list, by its id and its name.
TEST_F(SandboxEntities, TheDemoCatalogueAndFeeItemsAgreeWithItsRecords)
{
    std::set<std::string> codes;
    for (const sandbox::BillKindDecl &kind : sandbox::billKindDecls())
        for (const auto &row : server.rows(kind.id))
            if (const std::string code = sandbox::jsonText(row.value("code", json())); !code.empty())
                codes.insert(code);
    ASSERT_TRUE(codes.count("XS0002") && codes.count("LS0001") && codes.count("DZF0001")) << "the bills are read";
    const json apps = s->client("app.list", json{{"recursive", true}, {"app_type", 1}, {"tree", true}, {"perm", true}});
    ASSERT_EQ(apps["errcode"], 0);
    int tiles = 0;
    std::function<void(const json &)> walk = [&](const json &node) {
        for (const auto &child : node.value("children", json::array())) {
            if (child.contains("app_page_name")) {
                ++tiles;
                const std::string name = child.value("name", "");
                for (const std::string &code : codes)
                    EXPECT_EQ(name.find(code), std::string::npos) << child.value("id", "") << " " << name;
            }
            walk(child);
        }
    };
    for (const auto &group : apps["data"])
        walk(group);
    EXPECT_GT(tiles, 150);

    std::map<std::string, std::string> items;
    for (const auto &row : server.rows("fee_item"))
        items[sandbox::jsonText(row["id"])] = row.value("name", "");
    struct Fee {
        const char *kind, *idKey, *nameKey;
    } fees[] = {{"shop_fee", "fee_item_id", "fee_item_name"}, {"receivable_fee", "item_id", "item_name"},
                {"payable_fee", "item_id", "item_name"}};
    for (const Fee &f : fees) {
        const json rows = server.rows(f.kind);
        ASSERT_FALSE(rows.empty()) << f.kind;
        for (const auto &row : rows) {
            SCOPED_TRACE(std::string(f.kind) + " " + row.value("code", ""));
            const std::string id = sandbox::jsonText(row.value(f.idKey, json()));
            ASSERT_TRUE(items.count(id)) << "no fee item " << id;
            EXPECT_EQ(items[id], row.value(f.nameKey, ""));
        }
    }
    // The shop fees' items are offered where a fee's item is picked.
    std::set<std::string> listed;
    const json offered = s->client("fee_item.list", listBody(50, 0, true, "", json{{"state", 1}}));
    for (const auto &row : offered["data"])
        listed.insert(row.value("name", ""));
    for (const char *name : {"水电", "物业", "工资", "房租", "运费"})
        EXPECT_TRUE(listed.count(name)) << name;
}

// A money bill or a tile that names the bill it is for names a stored bill of that kind, of the
// same customer: a link to a number no bill has ("CK0001") opened a receipt that settled nothing.
TEST_F(SandboxEntities, TheDemosBillLinksNameStoredBillsOfTheSameCustomer)
{
    const std::pair<const char *, const char *> links[] = {
        {"sale_outbound_id", "sale_outbound"}, {"sale_distribute_id", "sale_distribute"}, {"sale_inbound_return_id", "sale_inbound_return"}};
    int checked = 0;
    auto check = [&](const json &from, const std::string &where) {
        for (const auto &[key, kind] : links) {
            const std::string id = sandbox::jsonText(from.value(key, json()));
            if (id.empty())
                continue;
            ++checked;
            SCOPED_TRACE(where + " " + key + " " + id);
            const json rows = server.rows(kind);
            const auto bill = std::find_if(rows.begin(), rows.end(), [&](const json &r) { return sandbox::jsonText(r["id"]) == id; });
            ASSERT_NE(bill, rows.end()) << "no " << kind << " with this id";
            EXPECT_EQ(sandbox::jsonText((*bill)["customer_id"]), sandbox::jsonText(from.value("customer_id", json())));
        }
    };
    for (const char *kind : {"receipt", "receipt_multipay", "receivable_fee"})
        for (const auto &row : server.rows(kind))
            check(row, std::string(kind) + " " + row.value("code", ""));
    const json apps = s->client("app.list", json{{"recursive", true}, {"app_type", 1}, {"tree", true}, {"perm", true}});
    ASSERT_EQ(apps["errcode"], 0);
    std::function<void(const json &)> walk = [&](const json &node) {
        for (const auto &child : node.value("children", json::array())) {
            if (child.contains("route_arguments") && child["route_arguments"].is_object())
                check(child["route_arguments"], child.value("id", ""));
            walk(child);
        }
    };
    for (const auto &group : apps["data"])
        walk(group);
    EXPECT_GE(checked, 2) << "the demo links a fee and a tile to their outbounds";
}
