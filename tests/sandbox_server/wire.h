#pragma once
// A small raw HTTP client for the sandbox server's own tests: it speaks the wire directly, so
// the tests check the protocol itself and not our client's reading of it.
#include "sandbox/sandbox_server.h"

#include <gtest/gtest.h>
#include "sandbox/httplib_server.h"

#include <string>

namespace wire {

using json = sandbox::json;

struct Reply {
    int status = 0;     // 0: no HTTP reply at all (connection failed or dropped)
    std::string body;
    httplib::Headers headers;
    json parsed() const { return json::parse(body, nullptr, false); }
};

inline Reply post(int port, const std::string &method, const json &body, const std::string &cookie = {})
{
    httplib::Client cli("127.0.0.1", port);
    cli.set_connection_timeout(5, 0);
    cli.set_read_timeout(10, 0);
    httplib::Headers headers;
    if (!cookie.empty())
        headers.emplace("Cookie", cookie);
    const std::string text = body.is_null() ? std::string() : body.dump();
    auto res = cli.Post(("/corvane/" + method).c_str(), headers, text, "application/json; charset=utf-8");
    Reply r;
    if (res) {
        r.status = res->status;
        r.body = res->body;
        r.headers = res->headers;
    }
    return r;
}

inline Reply get(int port, const std::string &path)
{
    httplib::Client cli("127.0.0.1", port);
    cli.set_connection_timeout(5, 0);
    auto res = cli.Get(path.c_str());
    Reply r;
    if (res) {
        r.status = res->status;
        r.body = res->body;
        r.headers = res->headers;
    }
    return r;
}

// The value of the cookie `name` that a reply sets ("" when it sets none).
inline std::string setCookie(const Reply &r, const std::string &name)
{
    for (const auto &[key, value] : r.headers) {
        if (key != "Set-Cookie" || value.rfind(name + "=", 0) != 0)
            continue;
        const auto end = value.find(';');
        return value.substr(name.size() + 1, end == std::string::npos ? std::string::npos : end - name.size() - 1);
    }
    return {};
}

// Signs in and selects an account set; holds both session cookies.
struct Session {
    sandbox::SandboxServer &server;
    std::string tenantCookie;  // "ziruredoduridozeva=..."
    std::string clientCookie;  // "corvanesession=..."

    json tenant(const std::string &method, const json &body = json::object()) const
    {
        return post(server.tenantPort(), method, body, tenantCookie).parsed();
    }
    json client(const std::string &method, const json &body = json::object()) const
    {
        return post(server.clientPort(), method, body, clientCookie).parsed();
    }
};

inline const char *const kPasswordMd5 = "e10adc3949ba59abbe56e057f20f883e"; // "123456"
inline const char *const kTrialPasswordMd5 = "9320b1879bcfae0e4126cf026c7c7dbd"; // "qzvk"
// The body of a first-page list request of `entity` with this filter and order, as the list pages
// send it.
inline json listBody(const std::string &entity, const json &filter, const json &orderby = json::array())
{
    json b = json::object();
    b["filter"] = filter;
    b["limit"] = 50;
    b["offset"] = 0;
    b["reset"] = true;
    b["rpttag"] = "";
    b["nocolumns"] = true;
    b["from"] = "corvane";
    b["orderby"] = orderby;
    b["outfields"] = json::array();
    b["app_id"] = entity;
    return b;
}

inline const char *passwordMd5For(const std::string &user) { return user == "DEMO" ? kTrialPasswordMd5 : kPasswordMd5; }

inline Session login(sandbox::SandboxServer &server, const std::string &user = "demo01",
                     const std::string &bindId = "1")
{
    Session s{server, {}, {}};
    json body = json::object();
    body["appkey"] = "corvane";
    body["user_code"] = user;
    body["password"] = passwordMd5For(user);
    body["account_bind_id"] = "";
    const Reply r = post(server.tenantPort(), "login", body);
    s.tenantCookie = "ziruredoduridozeva=" + setCookie(r, "ziruredoduridozeva");
    if (!bindId.empty()) {
        json sel = json::object();
        sel["account_bind_id"] = bindId;
        sel["client_session_id"] = "";
        const json reply = s.tenant("account.select", sel);
        s.clientCookie = "corvanesession=" + reply["data"].value("client_session_id", std::string());
    }
    return s;
}

// A figure read back: `pointer` into the data of `method` with `body`, and what it must be (a
// JSON text; "null" for a key the reply does not carry).
struct ReadBack {
    const char *method;
    const char *body;
    const char *pointer;
    const char *expected;
};

// The figure as the client server answers it now, compared with what the case states.
inline void expectReadBack(const Session &s, const ReadBack &check)
{
    const json reply = s.client(check.method, json::parse(check.body));
    const json::json_pointer at(check.pointer);
    const json &data = reply.value("data", json());
    const json value = data.contains(at) ? data.at(at) : json();
    EXPECT_EQ(value, json::parse(check.expected)) << check.method << " " << check.body << " " << check.pointer << ": "
                                                  << reply.dump().substr(0, 300);
}

} // namespace wire
