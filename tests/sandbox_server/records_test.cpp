// Records the servers keep whole: a role's granted rules read back as its permission tree, a
// member of staff's roles as the roles named, the demo's staff role in the role list, a supplier
// refused without a name, a customer, supplier or goods refused the code another of its kind holds,
// the signed-in user's new password, the notice to a customer's mini-program, and the customer
// sales summary's region. Over the demo data set, each case on a fresh server.
#include "wire.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using sandbox::SandboxServer;
using wire::json;

// Named apart: the area's files are compiled as one.
namespace recordstest {

enum class On { Tenant, Client };

// A request of the case and how it must end: "" accepted, else the server's refusal.
struct Step {
    On on;
    const char *method;
    const char *body;
    const char *refusal = "";
};

struct Case {
    const char *name;
    std::vector<Step> steps;
    std::vector<wire::ReadBack> checks;
};

// The demo's permission tree, in its order: 0 基础资料, 1 货品 (查看, 新增, 修改, 删除), 2 客户 (查看, 新增,
// 修改), 3 货品价格, 4 批发, 5 批发出货 (查看, 新增, 审核, 改价), 6 批发订单, 7 报表, 8 销售看板, 9 未开通.
// The roles 1-4 (系统管理员, 门店店员, 仓库管理, 财务) and 5 收银员; the staff 1-3.
std::vector<Case> cases()
{
    return {
        {"a new role given 货品 › 查看 and two rights of 批发出货 reads them back in its tree",
         {{On::Client, "perm_role.add", R"({"appkey": "corvane", "fields": ["name", "state", "remark", "rules_object"], "data": {
             "name": "理货员", "state": 1, "remark": "", "rules_object": {"p_goods": ["goods_view"],
             "p_sale_outbound": ["outbound_view", "outbound_add"]}}})"}},
         {{"perm_role.get", R"({"id": "6"})", "/name", R"("理货员")"},
          {"perm_role.get", R"({"id": "6"})", "/detail/1/rules/0", R"({"rule_id": "goods_view", "name": "查看", "value": true})"},
          {"perm_role.get", R"({"id": "6"})", "/detail/1/rules/1/value", "false"},
          {"perm_role.get", R"({"id": "6"})", "/detail/2/rules/0/value", "false"},
          {"perm_role.get", R"({"id": "6"})", "/detail/5/rules/1", R"({"rule_id": "outbound_add", "name": "新增", "value": true})"},
          {"perm_role.get", R"({"id": "6"})", "/detail/5/rules/2/value", "false"},
          {"perm_role.get", R"({"id": "6"})", "/detail/9/id", R"("m_empty")"}}},
        {"a role's rules taken away read back as not granted",
         {{On::Client, "perm_role.set", R"({"appkey": "corvane", "fields": ["name", "state", "remark", "rules_object"], "id": "2",
             "data": {"name": "门店店员", "state": 1, "remark": "", "rules_object": {"p_customer": ["customer_set"]}}})"}},
         {{"perm_role.get", R"({"id": "2"})", "/detail/1/rules/0/value", "false"},
          {"perm_role.get", R"({"id": "2"})", "/detail/2/rules/0/value", "false"},
          {"perm_role.get", R"({"id": "2"})", "/detail/2/rules/2/value", "true"}}},
        {"the staff role 收银员 is in the role list, and a member of staff given roles reads them named",
         {{On::Client, "user.set", R"({"appkey": "corvane", "fields": ["role_ids"], "id": "3", "data": {"role_ids": ["5", "2"]}})"}},
         {{"perm_role.list", R"({"filter": {}, "limit": 50, "offset": 0, "reset": true})", "/4/name", R"("收银员")"},
          {"user.get", R"({"id": "3"})", "/roles", R"([{"id": "5", "name": "收银员"}, {"id": "2", "name": "门店店员"}])"},
          {"user.get", R"({"id": "3"})", "/role_ids", R"(["5", "2"])"}}},
        {"a supplier without a name is refused; one without a code is kept",
         {{On::Client, "supplier.add", R"({"appkey": "corvane", "fields": ["code", "name"], "data": {"code": "", "name": ""}})",
           "供应商名称不能为空"},
          {On::Client, "supplier.add", R"({"appkey": "corvane", "fields": ["code", "name"], "data": {"code": "G9", "name": "  "}})",
           "供应商名称不能为空"},
          {On::Client, "supplier.set", R"({"appkey": "corvane", "fields": ["name"], "id": "1", "data": {"name": ""}})", "供应商名称不能为空"},
          {On::Client, "supplier.set", R"({"appkey": "corvane", "fields": ["remark"], "id": "1", "data": {"remark": "老客户"}})"},
          {On::Client, "supplier.add", R"({"appkey": "corvane", "fields": ["code", "name"], "data": {"code": "", "name": "义乌小商品"}})"}},
         {{"supplier.get", R"({"id": "1"})", "/name", R"("广州华纺制衣厂")"},
          {"supplier.get", R"({"id": "1"})", "/remark", R"("老客户")"},
          {"supplier.list", R"({"filter": {"keywords": "义乌"}, "limit": 50, "offset": 0, "reset": true})", "/0/name", R"("义乌小商品")"},
          {"supplier.list", R"({"filter": {"keywords": "义乌"}, "limit": 50, "offset": 0, "reset": true})", "/1", "null"}}},
        {"a code its kind already holds is refused, on an add and on a set to another's code; a set keeping its own is saved",
         {{On::Client, "customer.add", R"({"appkey": "corvane", "fields": ["code", "name"], "data": {"code": "K0001", "name": "杭州新店"}})",
           "编号[K0001]已存在"},
          {On::Client, "customer.add", R"({"appkey": "corvane", "fields": ["code", "name"], "data": {"code": " K0001 ", "name": "杭州新店"}})",
           "编号[K0001]已存在"},
          // A shop is a customer record: its code is the customers' too.
          {On::Client, "customer.add", R"({"appkey": "corvane", "fields": ["code", "name"], "data": {"code": "MD01", "name": "解放路"}})",
           "编号[MD01]已存在"},
          {On::Client, "customer.set", R"({"appkey": "corvane", "fields": ["code", "name"], "id": "2", "data": {"code": "K0001", "name": "宁波"}})",
           "编号[K0001]已存在"},
          {On::Client, "supplier.add", R"({"appkey": "corvane", "fields": ["code", "name"], "data": {"code": "G001", "name": "广州新厂"}})",
           "编号[G001]已存在"},
          {On::Client, "supplier.set", R"({"appkey": "corvane", "fields": ["code"], "id": "2", "data": {"code": "G001"}})", "编号[G001]已存在"},
          {On::Client, "goods.add", R"({"appkey": "corvane", "fields": ["code", "name"], "data": {"code": "LY25001", "name": "新T恤"}})",
           "编号[LY25001]已存在"},
          {On::Client, "goods.set", R"({"appkey": "corvane", "fields": ["code", "name"], "id": "2", "data": {"code": "LY25001", "name": "T恤"}})",
           "编号[LY25001]已存在"},
          // Its own code kept, another field changed; a field list without the code writes none.
          {On::Client, "customer.set", R"({"appkey": "corvane", "fields": ["code", "name"], "id": "1", "data": {"code": "K0001", "name": "衣尚"}})"},
          {On::Client, "goods.set", R"({"appkey": "corvane", "fields": ["name"], "id": "2", "data": {"code": "LY25001", "name": "印花T恤"}})"},
          // A code is its kind's own: a supplier may hold a customer's.
          {On::Client, "supplier.add", R"({"appkey": "corvane", "fields": ["code", "name"], "data": {"code": "K0001", "name": "杭州辅料"}})"},
          // A new code is taken once.
          {On::Client, "customer.add", R"({"appkey": "corvane", "fields": ["code", "name"], "data": {"code": "K0100", "name": "绍兴新店"}})"},
          {On::Client, "customer.add", R"({"appkey": "corvane", "fields": ["code", "name"], "data": {"code": "K0100", "name": "绍兴二店"}})",
           "编号[K0100]已存在"}},
         {{"customer.get", R"({"id": "1"})", "/name", R"("衣尚")"},
          {"customer.get", R"({"id": "2"})", "/code", R"("K0002")"},
          {"customer.get", R"({"id": "2"})", "/name", R"("宁波潮流前线")"},
          {"customer.list", R"({"filter": {"keywords": "杭州新店"}, "limit": 50, "offset": 0, "reset": true})", "/0", "null"},
          {"customer.list", R"({"filter": {"keywords": "绍兴"}, "limit": 50, "offset": 0, "reset": true})", "/0/name", R"("绍兴新店")"},
          {"customer.list", R"({"filter": {"keywords": "绍兴"}, "limit": 50, "offset": 0, "reset": true})", "/1", "null"},
          {"supplier.get", R"({"id": "2"})", "/code", R"("G002")"},
          {"goods.get", R"({"id": "2"})", "/code", R"("LY25002")"},
          {"goods.get", R"({"id": "2"})", "/name", R"("印花T恤")"},
          {"goods.list", R"({"filter": {"keywords": "新T恤"}, "limit": 50, "offset": 0, "reset": true})", "/0", "null"}}},
        {"修改密码: the signed-in user signs in with the new password only",
         {{On::Tenant, "passwd.reset", R"({"appkey": "corvane", "password": "abc"})", "密码格式不正确"},
          // The MD5 of "654321".
          {On::Tenant, "passwd.reset", R"({"appkey": "corvane", "password": "c33367701511b4f6020ec61ded352059"})"},
          {On::Tenant, "login", R"({"appkey": "corvane", "user_code": "demo01", "password": "e10adc3949ba59abbe56e057f20f883e",
             "account_bind_id": ""})", "用户密码不正确"},
          {On::Tenant, "login", R"({"appkey": "corvane", "user_code": "demo01", "password": "c33367701511b4f6020ec61ded352059",
             "account_bind_id": ""})"}},
         {}},
        // XS0002's customer 宁波潮流前线 (K0002) follows the mini-program with its reminders on;
        // XS0001's 杭州衣尚服饰店 (K0001) asked to, and is neither authorised nor reminded.
        {"a notice goes to a customer who follows the mini-program with its reminders on, else the message service refuses it",
         {{On::Client, "mpsendmessage", R"({"msg_type": "outbound_bill", "bill_id": "2"})"},
          {On::Client, "mpsendmessage", R"({"msg_type": "outbound_bill", "bill_id": "1"})", "user refuse to accept the msg rid: 1"},
          {On::Tenant, "mptessary_bind.pass", R"({"appkey": "corvane", "id": "1"})"},
          {On::Client, "mpsendmessage", R"({"msg_type": "outbound_bill", "bill_id": "1"})", "user refuse to accept the msg rid: 1"},
          {On::Tenant, "mptessary_bind.message_notify", R"({"appkey": "corvane", "id": "1", "message_notify": true})"},
          {On::Client, "mpsendmessage", R"({"msg_type": "outbound_bill", "bill_id": "1"})"},
          {On::Client, "mpsendmessage", R"({"msg_type": "outbound_bill", "bill_id": "99"})", "数据不存在或已被删除"}},
         {}},
        {"the customer sales summary names each customer's region",
         {{On::Client, "customer.set", R"({"appkey": "corvane", "fields": ["region_id"], "id": "1", "data": {"region_id": "2"}})"}},
         {{"rpt_pf_sales_analyse_by_customer.list",
           R"({"filter": {"date_type": "month", "order_type": "customer_code_asc"}, "limit": 50, "offset": 0, "reset": true})", "/0/customer_code",
           R"("K0001")"},
          {"rpt_pf_sales_analyse_by_customer.list",
           R"({"filter": {"date_type": "month", "order_type": "customer_code_asc"}, "limit": 50, "offset": 0, "reset": true})", "/0/area",
           R"("华南")"},
          {"rpt_pf_sales_analyse_by_customer.list",
           R"({"filter": {"date_type": "month", "order_type": "customer_code_asc"}, "limit": 50, "offset": 0, "reset": true})", "/1/area",
           R"("")"}}},
    };
}

} // namespace recordstest

TEST(SandboxRecords, RecordsReadBackWholeAndANamelessOrAHeldCodeIsRefused)
{
    for (const recordstest::Case &c : recordstest::cases()) {
        SCOPED_TRACE(c.name);
        SandboxServer server;
        ASSERT_TRUE(server.start()) << server.lastError();
        const wire::Session s = wire::login(server);
        for (const recordstest::Step &step : c.steps) {
            const json body = json::parse(step.body);
            const json reply = step.on == recordstest::On::Tenant ? s.tenant(step.method, body) : s.client(step.method, body);
            if (std::string(step.refusal).empty()) {
                EXPECT_EQ(reply.value("errcode", -1), 0) << step.method << " " << step.body << ": " << reply.dump();
            } else {
                EXPECT_NE(reply.value("errcode", 0), 0) << step.method << " " << step.body << ": " << reply.dump();
                EXPECT_EQ(reply.value("errmsg", ""), step.refusal) << step.method << " " << step.body;
            }
        }
        for (const wire::ReadBack &check : c.checks)
            wire::expectReadBack(s, check);
    }
}
