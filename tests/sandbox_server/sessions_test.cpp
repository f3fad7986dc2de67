// Envelope and sessions of both servers, as a real client meets them on the wire.
#include "wire.h"

#include <gtest/gtest.h>

using sandbox::SandboxServer;
using wire::json;

namespace {

class SandboxSessions : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(server.start()) << server.lastError(); }
    SandboxServer server;
};

json loginBody(const std::string &user, const std::string &password, const std::string &bindId = "")
{
    json b = json::object();
    b["appkey"] = "corvane";
    b["user_code"] = user;
    b["password"] = password;
    b["account_bind_id"] = bindId;
    return b;
}

} // namespace

TEST_F(SandboxSessions, TenantRefusesCallsWithoutSessionButNotTheOpenOnes)
{
    // Every reply is the envelope with HTTP 200; only the open methods succeed unsigned.
    struct Case {
        const char *method;
        bool open;
    };
    const Case cases[] = {
        {"install_file.get", true},   {"session.check", true},   {"logout", false},
        {"account_bind.list", false}, {"account.select", false}, {"saas_userinfo.get", false},
        {"account_bind.get", false},  {"account.unbind", false}, {"bind_by_email", false},
    };
    for (const auto &c : cases) {
        const wire::Reply r = wire::post(server.tenantPort(), c.method, json::object());
        ASSERT_EQ(r.status, 200) << c.method;
        const json j = r.parsed();
        ASSERT_TRUE(j.is_object()) << c.method;
        EXPECT_TRUE(j.contains("errcode") && j.contains("errmsg")) << c.method;
        if (c.open) {
            EXPECT_EQ(j["errcode"], 0) << c.method;
            EXPECT_FALSE(j.contains("data")) << c.method << ": no session, no update: no data";
        } else {
            EXPECT_NE(j["errcode"], 0) << c.method;
            EXPECT_EQ(j["errmsg"], "请先登录") << c.method;
        }
    }
    // A forged session cookie is no session either.
    const json forged = wire::post(server.tenantPort(), "account_bind.list", json::object(),
                                   "ziruredoduridozeva=0123456789abcdef").parsed();
    EXPECT_NE(forged["errcode"], 0);
}

TEST_F(SandboxSessions, LoginChecksUserAndPasswordAndSetsTheTenantCookie)
{
    const json wrongPassword = wire::post(server.tenantPort(), "login",
                                          loginBody("demo01", "00000000000000000000000000000000")).parsed();
    EXPECT_NE(wrongPassword["errcode"], 0);
    EXPECT_EQ(wrongPassword["errmsg"], "用户密码不正确");
    const json noUser = wire::post(server.tenantPort(), "login", loginBody("nobody", wire::kPasswordMd5)).parsed();
    EXPECT_EQ(noUser["errmsg"], "用户信息不存在");
    // User codes are exact: "DEMO" is the trial user, "demo01" the demo company's user.
    const wire::Reply ok = wire::post(server.tenantPort(), "login", loginBody("demo01", wire::kPasswordMd5));
    const std::string sid = wire::setCookie(ok, "ziruredoduridozeva");
    ASSERT_FALSE(sid.empty());
    const json data = ok.parsed()["data"];
    EXPECT_EQ(data["session_id"], sid);
    EXPECT_EQ(data["account_bind_id"], "");
    EXPECT_EQ(data["binding_account_count"], 1); // the waiting binding
    EXPECT_EQ(data["bound_account_count"], 1);   // the approved one
    for (const char *key : {"account_code", "account_name", "account_avatar_url", "customer_code", "customer_name",
                            "customer_state", "customer_avatar_url", "message_notify"})
        EXPECT_TRUE(data.contains(key)) << key;

    // The e-mail address signs in as well, in any case.
    const json byEmail = wire::post(server.tenantPort(), "login",
                                    loginBody("DEMO@corvane.test", wire::kPasswordMd5)).parsed();
    EXPECT_EQ(byEmail["errcode"], 0);
    // The trial user goes straight to its demo account set.
    const json trial = wire::post(server.tenantPort(), "login", loginBody("DEMO", wire::kTrialPasswordMd5)).parsed();
    ASSERT_EQ(trial["errcode"], 0);
    EXPECT_EQ(trial["data"]["account_bind_id"], "3");
}

TEST_F(SandboxSessions, LoginKeepsTheStoredBindingOnlyWhenItIsTheUsersAndApproved)
{
    const auto bindOf = [&](const std::string &bindId) {
        return wire::post(server.tenantPort(), "login", loginBody("demo01", wire::kPasswordMd5, bindId))
            .parsed()["data"]["account_bind_id"];
    };
    EXPECT_EQ(bindOf("1"), "1");
    EXPECT_EQ(bindOf("2"), "") << "waiting for approval";
    EXPECT_EQ(bindOf("3"), "") << "another user's binding";
}

TEST_F(SandboxSessions, SelectingAnAccountSetHandsOutTheClientServerAndItsSession)
{
    wire::Session s = wire::login(server, "demo01", "");
    json sel = json::object();
    sel["account_bind_id"] = "1";
    sel["client_session_id"] = "";
    const json reply = s.tenant("account.select", sel);
    ASSERT_EQ(reply["errcode"], 0) << reply.dump();
    EXPECT_EQ(reply["data"]["client_http_url"], server.clientBaseUrl());
    EXPECT_EQ(server.clientBaseUrl(), "http://127.0.0.1:" + std::to_string(server.clientPort()));
    EXPECT_EQ(reply["data"]["client_session_name"], "corvanesession");
    const std::string clientSid = reply["data"]["client_session_id"];
    ASSERT_FALSE(clientSid.empty());
    s.clientCookie = "corvanesession=" + clientSid;

    // The tenant session now names the selected account set.
    const json check = s.tenant("session.check");
    EXPECT_EQ(check["data"]["account_bind_id"], "1");
    EXPECT_EQ(check["data"]["account_code"], "LY000001");
    EXPECT_EQ(check["data"]["account_name"], "岚曜服饰总部");
    const json bind = s.tenant("account_bind.get", json{{"id", "1"}});
    EXPECT_EQ(bind["data"]["bind_user_id"], "1");
    const json user = s.tenant("saas_userinfo.get");
    EXPECT_EQ(user["data"]["code"], "demo01");
    EXPECT_EQ(user["data"]["bind_user_code"], "0001");
    EXPECT_FALSE(user["data"].contains("password"));

    // The account-set server takes only its own cookie.
    EXPECT_EQ(s.client("session.check")["errcode"], 0);
    EXPECT_EQ(s.client("user.get", json{{"id", "1"}})["data"]["name"], "林晓岚");
    EXPECT_NE(wire::post(server.clientPort(), "session.check", json::object(), s.tenantCookie).parsed()["errcode"], 0);
    EXPECT_NE(wire::post(server.clientPort(), "customer.list", json::object()).parsed()["errcode"], 0);

    // Switching ends the session that is left.
    json again = json::object();
    again["account_bind_id"] = "1";
    again["client_session_id"] = clientSid;
    const json second = s.tenant("account.select", again);
    ASSERT_EQ(second["errcode"], 0);
    EXPECT_NE(second["data"]["client_session_id"], clientSid);
    EXPECT_NE(s.client("session.check")["errcode"], 0);

    // Logout ends the tenant session and every account-set session under it.
    s.clientCookie = "corvanesession=" + second["data"]["client_session_id"].get<std::string>();
    EXPECT_EQ(s.client("session.check")["errcode"], 0);
    EXPECT_EQ(s.tenant("logout", json{{"client_session_id", ""}})["errcode"], 0);
    EXPECT_FALSE(s.tenant("session.check").contains("data"));
    EXPECT_NE(s.client("session.check")["errcode"], 0);
}

TEST_F(SandboxSessions, AccountSelectRefusesWaitingAndForeignBindings)
{
    wire::Session s = wire::login(server, "demo01", "");
    const json waiting = s.tenant("account.select", json{{"account_bind_id", "2"}, {"client_session_id", ""}});
    EXPECT_NE(waiting["errcode"], 0);
    EXPECT_EQ(waiting["errmsg"], "此账套还未通过审核");
    const json foreign = s.tenant("account.select", json{{"account_bind_id", "3"}, {"client_session_id", ""}});
    EXPECT_NE(foreign["errcode"], 0);
    const json list = s.tenant("account_bind.list");
    ASSERT_EQ(list["data"].size(), 2u);
    EXPECT_EQ(list["data"][0]["bind_state"], 1);
    EXPECT_EQ(list["data"][1]["bind_state"], 0);
}

TEST_F(SandboxSessions, ExitTimeoutIsAnsweredByTheAccountSetSessionCheck)
{
    wire::Session s = wire::login(server);
    EXPECT_FALSE(s.client("session.check")["data"].contains("exit_timeout"));
    server.setExitTimeout(3);
    EXPECT_EQ(s.client("session.check")["data"]["exit_timeout"], 3);
    server.setExitTimeout(std::nullopt);
    EXPECT_FALSE(s.client("session.check")["data"].contains("exit_timeout"));
}

TEST_F(SandboxSessions, BindingRequestsAndUnbinding)
{
    wire::Session s = wire::login(server, "demo01", "");
    json bind = json::object();
    bind["appkey"] = "corvane";
    bind["account_code"] = "LY000003";
    bind["user_code"] = "0201";
    bind["bind_token"] = "000000";
    bind["bind_reason"] = "开新店";
    EXPECT_EQ(s.tenant("account.bind", bind)["errmsg"], "绑定口令不正确");
    bind["bind_token"] = "123123";
    const json ok = s.tenant("account.bind", bind);
    ASSERT_EQ(ok["errcode"], 0) << ok.dump();
    EXPECT_NE(s.tenant("account.bind", bind)["errcode"], 0) << "bound twice";
    const json list = s.tenant("account_bind.list");
    ASSERT_EQ(list["data"].size(), 3u);
    EXPECT_EQ(list["data"][2]["account_code"], "LY000003");
    EXPECT_EQ(list["data"][2]["bind_state"], 0);

    EXPECT_EQ(s.tenant("account.unbind", json{{"account_bind_id", ok["data"]["account_bind_id"]}})["errcode"], 0);
    EXPECT_EQ(s.tenant("account_bind.list")["data"].size(), 2u);
    EXPECT_NE(s.tenant("account.unbind", json{{"account_bind_id", "3"}})["errcode"], 0) << "not the user's binding";
}

TEST_F(SandboxSessions, TheAdministratorManagesTheBindingsOfTheSelectedAccountSet)
{
    wire::Session admin = wire::login(server);            // demo, administrator of LY000001
    wire::Session trial = wire::login(server, "DEMO", "3"); // trial user, plain staff of LY000001

    const json list = admin.tenant("saas_user_bind.list", json{{"filter", {{"keywords", ""}}}, {"limit", 20},
                                                               {"offset", 0}, {"reset", true}, {"rpttag", ""}});
    ASSERT_EQ(list["errcode"], 0) << list.dump();
    ASSERT_EQ(list["data"].size(), 2u);
    EXPECT_EQ(list["extra"]["rptcount"], 2);
    EXPECT_EQ(list["extra"]["max_user_count"], 10);
    EXPECT_EQ(list["extra"]["authorized_count"], 2);
    EXPECT_EQ(list["data"][1]["id"], "3");
    EXPECT_EQ(list["data"][1]["user_name"], "体验用户");
    EXPECT_NE(trial.tenant("saas_user_bind.list")["errcode"], 0) << "not an administrator";

    const json body = json{{"appkey", "corvane"}, {"account_bind_id", "3"}};
    EXPECT_NE(trial.tenant("account_bind.cancel", body)["errcode"], 0);
    EXPECT_EQ(admin.tenant("account_bind.cancel", body)["errcode"], 0);
    EXPECT_EQ(admin.tenant("account_bind.get", json{{"id", "3"}})["data"]["bind_state"], 0);
    EXPECT_EQ(admin.tenant("account_bind.pass", body)["errcode"], 0);
    json makeAdmin = body;
    makeAdmin["is_admin"] = true;
    EXPECT_EQ(admin.tenant("account_bind.admin", makeAdmin)["errcode"], 0);
    const json detail = admin.tenant("account_bind.get", json{{"id", "3"}})["data"];
    EXPECT_EQ(detail["bind_state"], 1);
    EXPECT_EQ(detail["is_admin"], true);
    EXPECT_EQ(detail["user_name"], "体验用户");
    // Another account set's binding is out of reach.
    EXPECT_NE(admin.tenant("account_bind.pass", json{{"account_bind_id", "2"}})["errcode"], 0);

    // The profile keeps its identity fields.
    json profile = json::object();
    profile["fields"] = json::array({"name", "code", "password"});
    profile["data"] = json{{"name", "林岚"}, {"code", "hacker"}, {"password", "x"}};
    EXPECT_EQ(admin.tenant("saas_userinfo.set", profile)["errcode"], 0);
    const json me = admin.tenant("saas_userinfo.get")["data"];
    EXPECT_EQ(me["name"], "林岚");
    EXPECT_EQ(me["code"], "demo01");
    EXPECT_EQ(wire::post(server.tenantPort(), "login",
                         json{{"user_code", "demo01"}, {"password", wire::kPasswordMd5}}).parsed()["errcode"], 0);
}

TEST_F(SandboxSessions, MiniProgramBindingRequestsUseTheGenericTenantRows)
{
    wire::Session s = wire::login(server);
    const size_t requests = server.tenantRows("mptessary_bind").size();
    const json list = s.tenant("mptessary_bind.list", json{{"filter", {{"state", "0"}}}, {"limit", 20}, {"offset", 0},
                                                           {"reset", true}, {"rpttag", ""}, {"nocolumns", true}});
    ASSERT_EQ(list["data"].size(), 1u);
    const json id = list["data"][0]["id"];
    EXPECT_EQ(s.tenant("mptessary_bind.pass", json{{"appkey", "corvane"}, {"id", id}})["errcode"], 0);
    EXPECT_EQ(s.tenant("mptessary_bind.get", json{{"id", id}})["data"]["state"], 1);
    EXPECT_EQ(s.tenant("mptessary_bind.message_notify", json{{"id", id}, {"message_notify", true}})["errcode"], 0);
    EXPECT_EQ(server.tenantRows("mptessary_bind")[0]["message_notify"], true);
    EXPECT_EQ(s.tenant("mptessary_bind.unbind", json{{"id", id}})["errcode"], 0);
    EXPECT_EQ(server.tenantRows("mptessary_bind").size(), requests - 1);
    EXPECT_EQ(s.tenant("saas_customer.get", json{{"id", "1"}})["data"]["name"], "岚曜服饰有限公司");
}

TEST_F(SandboxSessions, FixedTenantRepliesKeepTheSessionRule)
{
    json update = json::object();
    update["download_url"] = "http://127.0.0.1/download/corvane.apk";
    update["version_name"] = "2.0.0";
    server.setTenantConfig("install_file.get", update);
    EXPECT_EQ(wire::post(server.tenantPort(), "install_file.get", json::object()).parsed()["data"], update);

    server.setTenantConfig("saas_customer.get", json{{"name", "x"}});
    EXPECT_NE(wire::post(server.tenantPort(), "saas_customer.get", json::object()).parsed()["errcode"], 0);
    EXPECT_EQ(wire::login(server).tenant("saas_customer.get")["data"]["name"], "x");
}
