// What the account-set server answers carries the keys of the protocol only: the marks the sandbox
// keeps for itself on its rows (a bill finished by its receipts, printed, an order being
// distributed) never go out, and with the sandbox's bill keys off (`created_at`, `cuser_id`) no
// reply of a bill method carries those, the record a save or an audit answers with included.
#include "wire.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using sandbox::SandboxServer;
using wire::json;

// Named apart: the area's files are compiled as one.
namespace ownkeystest {

// The keys of a reply, at every depth.
void collectKeys(const json &v, std::set<std::string> &keys)
{
    if (v.is_object())
        for (const auto &[k, x] : v.items()) {
            keys.insert(k);
            collectKeys(x, keys);
        }
    else if (v.is_array())
        for (const auto &x : v)
            collectKeys(x, keys);
}

// The keys the sandbox kept, or keeps, on its rows for its own bookkeeping.
std::set<std::string> ownKeysIn(const json &reply)
{
    std::set<std::string> keys, own;
    collectKeys(reply, keys);
    for (const std::string &k : keys)
        if (k.rfind("__", 0) == 0 || k == "finished_by_settlement" || k == "printed" || k == "distributing")
            own.insert(k);
    return own;
}

json savedRecord(const json &data)
{
    json body = json::object();
    body["appkey"] = "corvane";
    body["fields"] = json::array();
    for (const auto &[k, v] : data.items())
        body["fields"].push_back(k);
    body["data"] = data;
    return body;
}

json byId(const std::string &id, const char *key = nullptr, const json &value = json())
{
    json b = json::object();
    b["id"] = id;
    if (key)
        b[key] = value;
    return b;
}

const json kOutboundList = json::parse(R"({"filter": {}, "limit": 50, "offset": 0, "reset": true, "rpttag": "", "outfields": []})");

} // namespace ownkeystest

using namespace ownkeystest;

TEST(SandboxOwnKeys, TheServersRepliesCarryNoMarkOfTheSandboxsOwn)
{
    SandboxServer server;
    ASSERT_TRUE(server.start()) << server.lastError();
    const wire::Session s = wire::login(server);
    // GS0002 (company outbound 5) finished by the receipt of its rest; XS0004 (6) printed, owed;
    // the order DH0004 (4) being distributed.
    ASSERT_EQ(s.client("receipt.add", savedRecord(json::parse(R"({"customer_id": "4", "amount": 1116, "balance_account_id": "1",
        "sale_outbound_id": "5", "state": 1})")))["errcode"], 0);
    ASSERT_EQ(s.client("sale_outbound.print", byId("6"))["errcode"], 0);
    ASSERT_EQ(s.client("sale_distribute.add", savedRecord(json::parse(R"({"customer_id": "1", "warehouse_id": "1", "order_id": "4"})")))["errcode"], 0);

    struct Case {
        const char *method;
        json body;
        const char *pointer; // a figure the mark stands behind
        json expected;
    };
    const Case cases[] = {
        {"company_sale_outbound.get", byId("5"), "/data/finished", true},
        {"company_sale_outbound.list", kOutboundList, "/errcode", 0},
        {"sale_outbound.get", byId("6"), "/data/state_code", "debt_printed"},
        {"sale_outbound.list", kOutboundList, "/errcode", 0},
        {"order.get", byId("4"), "/data/state_code", "distributing"},
        {"order.list", kOutboundList, "/errcode", 0},
        {"rpt_wholesales_bill.list", wire::listBody("rpt_wholesales_bill", json::object()), "/errcode", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.method);
        const json reply = s.client(c.method, c.body);
        EXPECT_EQ(reply.value(json::json_pointer(c.pointer), json()), c.expected) << reply.dump().substr(0, 600);
        EXPECT_EQ(ownKeysIn(reply), std::set<std::string>());
    }
}

TEST(SandboxOwnKeys, WithoutTheSandboxsBillKeysNoBillReplyCarriesThem)
{
    SandboxServer server;
    server.setSandboxBillKeys(false);
    ASSERT_TRUE(server.start()) << server.lastError();
    const wire::Session s = wire::login(server);
    const json added = s.client("sale_outbound.add", savedRecord(json::parse(R"({"customer_id": "1", "warehouse_id": "1", "state": 0})")));
    ASSERT_EQ(added["errcode"], 0) << added.dump();
    const std::string id = added["data"]["id"];
    json set = savedRecord(json::parse(R"({"remark": "改过"})"));
    set["id"] = id;
    const std::pair<const char *, json> calls[] = {
        {"sale_outbound.add", added},
        {"sale_outbound.set", s.client("sale_outbound.set", set)},
        {"sale_outbound.state", s.client("sale_outbound.state", byId(id, "state", 1))},
        {"sale_outbound.get", s.client("sale_outbound.get", byId(id))},
        {"sale_outbound.list", s.client("sale_outbound.list", kOutboundList)},
        {"receipt.add", s.client("receipt.add", savedRecord(json::parse(R"({"customer_id": "1", "amount": 10, "state": 0})")))},
    };
    for (const auto &[method, reply] : calls) {
        SCOPED_TRACE(method);
        EXPECT_EQ(reply.value("errcode", -1), 0) << reply.dump();
        std::set<std::string> keys;
        collectKeys(reply.value("data", json()), keys);
        EXPECT_FALSE(keys.empty());
        for (const char *key : sandbox::kSandboxBillKeys)
            EXPECT_FALSE(keys.contains(key)) << key << " in " << reply.dump().substr(0, 400);
    }
}
