#pragma once
// The wholesale reports against the sandbox (its demo data holds their rows), with helpers for
// the user record's bound salesman and the order of requests across methods.
#include "report/report_fixture.h"

#include "pages/client/report/wholesale/wholesale_reports.h"
#include "utils/session/app_util.h"

namespace wholesaletest {

class WholesaleTest : public reporttest::ReportPageViewTest
{
protected:
    void SetUp() override
    {
        AppUtil::clientUserInfo.reset();
        ReportPageViewTest::SetUp();
        // The tenant's record of the user names the account-set user whose record "user.get" reads.
        AppUtil::saasUserInfo = Row::parse(R"({"bind_user_id":"1"})");
        // The demo user is bound to a salesman; these tests start unbound and bind where they need it.
        bindSalesman("", "");
        sandbox().clearRequests();
    }
    void TearDown() override
    {
        AppUtil::clientUserInfo.reset();
        AppUtil::saasUserInfo.reset();
        ReportPageViewTest::TearDown();
    }

    // Every user of the sandbox bound (or not, with an empty id) to a wholesale salesman.
    void bindSalesman(const char *id, const char *name)
    {
        sandbox::json users = sandbox().rows("user");
        for (auto &u : users) {
            u["bind_pf_salesman_id"] = id;
            u["bind_pf_salesman_name"] = name;
        }
        sandbox().setRows("user", users);
    }

    // The methods called, in order, among those named.
    std::vector<std::string> callOrder(const std::set<std::string> &methods)
    {
        std::vector<std::string> out;
        for (const auto &r : sandbox().requests())
            if (methods.count(r.method))
                out.push_back(r.method);
        return out;
    }

    // The rows of `n` whose fields are those the wholesale cards and footers read.
    void loadRows(const std::string &key, int n, sandbox::json sumFields)
    {
        sandbox::json rows = sandbox::json::array();
        for (int i = 1; i <= n; ++i) {
            sandbox::json r = sandbox::json::object();
            r["id"] = std::to_string(i);
            r["ordidx"] = i;
            r["code"] = "PF" + std::to_string(1000 + i);
            r["customer_id"] = std::to_string(i % 3 + 1);
            r["customer_code"] = "K000" + std::to_string(i % 3 + 1);
            r["customer_name"] = "客户" + std::to_string(i % 3 + 1);
            r["goods_code"] = "G" + std::to_string(i);
            r["goods_name"] = "货品" + std::to_string(i);
            r["quantity"] = 10 * i;
            r["amount"] = 1000.5 * i;
            r["inbound_quantity"] = i;
            r["inbound_amount"] = 10 * i;
            r["sales_quantity"] = 3 * i;
            r["purch_unreceived_quantity"] = i;
            r["bill_date"] = "2026-12-17"; // the sandbox's day: the bill reports open on 今天
            rows.push_back(r);
        }
        sandbox::json e = sandbox::json::object();
        e["rows"] = rows;
        e["sum_fields"] = std::move(sumFields);
        ASSERT_TRUE(sandbox().loadEntity(key, e));
    }
};

} // namespace wholesaletest
