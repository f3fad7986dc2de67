// Scripted faults, request recording, configuration replies, uploads and documents.
#include "wire.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using sandbox::Fault;
using sandbox::SandboxServer;
using sandbox::Server;
using wire::json;

namespace {

// Each test gets its own started server and its own logged-in session, so faults, rows and
// recorded requests never pass from one test to the next. The server is declared first and so is
// destroyed last, after the session that was made from it.
class SandboxFaults : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes googletest skip the test body, so no test goes on to use
        // a null session.
        ASSERT_TRUE(server.start()) << server.lastError();
        // Logging in sends requests of its own, and they are recorded like others. Tests that
        // count requests either allow for them or call clearRequests first.
        s = std::make_unique<wire::Session>(wire::login(server));
    }
    SandboxServer server;
    std::unique_ptr<wire::Session> s;
};

} // namespace

TEST_F(SandboxFaults, ScriptedRepliesReplaceTheNormalAnswer)
{
    // The name is there only to mark the failing case in the output; status and body are what is
    // compared.
    struct Case {
        const char *name;
        Fault fault;
        int status;
        const char *body; // exact bytes expected
    };
    Fault errcodeAndText;
    errcodeAndText.errcode = 7;
    errcodeAndText.errmsg = "库存不足";
    Fault errcodeOnly;
    errcodeOnly.errcode = 9;
    Fault dataOnly;
    dataOnly.data = json{{"x", 1}};
    Fault whole;
    // The errcode is a string here and there is no errmsg: a whole reply goes out as given, with
    // nothing added or converted.
    whole.wholeReply = json{{"errcode", "0"}};
    Fault malformed;
    malformed.rawBody = "{not json";
    Fault empty;
    empty.rawBody = "";
    Fault status;
    status.httpStatus = 502;
    status.rawBody = "bad gateway";
    // The bodies are compared as bytes, so key order and spacing count: errcode, then errmsg, then
    // data. A fault with only data is filled up with errcode 0 and an empty errmsg, while one with
    // only an errcode gets no errmsg at all.
    const Case cases[] = {
        {"errcode and errmsg", errcodeAndText, 200, R"({"errcode":7,"errmsg":"库存不足"})"},
        {"errcode without errmsg", errcodeOnly, 200, R"({"errcode":9})"},
        {"data with errcode 0", dataOnly, 200, R"({"errcode":0,"errmsg":"","data":{"x":1}})"},
        {"whole reply", whole, 200, R"({"errcode":"0"})"},
        {"malformed body", malformed, 200, "{not json"},
        {"empty body", empty, 200, ""},
        {"http status", status, 502, "bad gateway"},
    };
    // Each round sets a fault on the same method, and the new one takes the place of the last;
    // otherwise every case would see the first answer.
    for (const auto &c : cases) {
        server.setFault(Server::Client, "customer.list", c.fault);
        // The raw post is used because it gives the status and the exact bytes. The session's
        // helper hands back parsed JSON, which a body such as "{not json" cannot give.
        const wire::Reply r = wire::post(server.clientPort(), "customer.list", json::object(), s->clientCookie);
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(r.body, c.body) << c.name;
    }
    // A fault is per server: the tenant's method of the same name answers normally.
    server.setFault(Server::Tenant, "session.check", errcodeAndText);
    EXPECT_EQ(s->client("session.check")["errcode"], 0);
    EXPECT_EQ(s->tenant("session.check")["errcode"], 7);

    // One call clears the faults of both servers, as the two checks after it show.
    server.clearFaults();
    EXPECT_EQ(s->client("customer.list")["errcode"], 0);
    EXPECT_EQ(s->tenant("session.check")["errcode"], 0);
}

TEST_F(SandboxFaults, CountedFaultsRunOutAndStatusAloneKeepsTheNormalBody)
{
    Fault twice;
    twice.errcode = 1;
    twice.errmsg = "忙";
    twice.times = 2;
    // Matched on the method without its query.
    server.setFault(Server::Client, "file.upload?name=x", twice);
    // None of the three calls carries a file, so the normal answer is a refusal too. Its different
    // text on the third call shows that the fault was used up after two.
    EXPECT_EQ(s->client("file.upload")["errmsg"], "忙");
    EXPECT_EQ(s->client("file.upload")["errmsg"], "忙");
    EXPECT_EQ(s->client("file.upload")["errmsg"], "没有上传文件");

    Fault status;
    // With only a status set, the method still does its work and its normal body goes out; the
    // caller sees 503 together with the user's data.
    status.httpStatus = 503;
    server.setFault(Server::Client, "user.get", status);
    const wire::Reply r = wire::post(server.clientPort(), "user.get", json{{"id", "1"}}, s->clientCookie);
    EXPECT_EQ(r.status, 503);
    EXPECT_EQ(r.parsed()["data"]["code"], "0001");
}

TEST_F(SandboxFaults, AFaultLetsTheFirstRequestsOfItsMethodByAndMeetsTheNext)
{
    // The third request fails, once: the two before it and the one after answer as usual.
    Fault third;
    third.errcode = 1;
    third.errmsg = "忙";
    // The two settings count different requests: letBy counts those passed over, times those that
    // meet the fault. With 2 and 1, requests one and two go by, the third fails and uses up the
    // fault, and the fourth is normal again.
    third.letBy = 2;
    third.times = 1;
    server.setFault(Server::Client, "customer.get", third);
    std::vector<json> answers;
    for (int i = 0; i < 4; ++i) {
        const json reply = s->client("customer.get", json{{"id", "1"}});
        // Takes the name from a good answer and the message from a failed one, so that a single
        // list shows which request met the fault.
        answers.push_back(reply["errcode"] == 0 ? reply["data"]["name"] : reply["errmsg"]);
    }
    EXPECT_EQ(answers, (std::vector<json>{"杭州衣尚服饰店", "杭州衣尚服饰店", "忙", "杭州衣尚服饰店"}));
    // The faulted request is recorded too, so the count is four and not three.
    EXPECT_EQ(server.requests("customer.get").size(), 4u);

    // Held: the first request is answered at once, the second waits for its release; another
    // method is not counted.
    Fault second;
    second.hold = true;
    second.letBy = 1;
    second.times = 1;
    server.setFault(Server::Client, "goods.get", second);
    EXPECT_EQ(s->client("customer.get", json{{"id", "1"}})["errcode"], 0);
    EXPECT_EQ(s->client("goods.get", json{{"id", "1"}})["errcode"], 0) << "the first goes by";
    // A held call blocks until the release, so it has to run on a thread of its own while this one
    // watches and releases.
    std::thread caller([&] { EXPECT_EQ(s->client("goods.get", json{{"id", "1"}})["errcode"], 0); });
    // Waits at most 200 times 10 ms, about two seconds, and stops as soon as the second request
    // has arrived.
    for (int i = 0; i < 200 && server.requests("goods.get").size() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(server.requests("goods.get").size(), 2u);
    // The pause gives a server that did not hold the request time to answer it. Without the pause,
    // the count below could be 1 merely because the work had not been done yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // requests counts what has arrived and handled what has been worked on, so a held request
    // shows as 2 against 1.
    EXPECT_EQ(server.handled("goods.get"), 1u) << "the second is held";
    server.release(Server::Client, "goods.get");
    // Joined before the last count, so the second answer has already come back when handled is
    // read.
    caller.join();
    EXPECT_EQ(server.handled("goods.get"), 2u);

    // Heard late: the request that came in is not among the requests until its release, and is
    // then answered as usual.
    Fault late;
    late.heardLate = true;
    late.times = 1;
    server.setFault(Server::Client, "customer.get", late);
    // Five customer.get calls were recorded earlier in this test, four for the counted fault and
    // one beside the hold, so the checks compare with this number instead of with zero.
    const size_t customersBefore = server.requests("customer.get").size();
    std::thread lateCaller([&] { EXPECT_EQ(s->client("customer.get", json{{"id", "1"}})["data"]["name"], "杭州衣尚服饰店"); });
    // Polls unheard because requests leaves this request out until its release; waiting on
    // requests would run to the end of the loop.
    for (int i = 0; i < 200 && server.unheard("customer.get") < 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(server.unheard("customer.get"), 1u);
    EXPECT_EQ(server.requests("customer.get").size(), customersBefore) << "not heard yet";
    server.release(Server::Client, "customer.get");
    lateCaller.join();
    // The release moves the request from one count to the other: unheard falls to 0 and requests
    // rises by one.
    EXPECT_EQ(server.unheard("customer.get"), 0u);
    EXPECT_EQ(server.requests("customer.get").size(), customersBefore + 1);
}

// A release with nothing held lets nothing go and is kept nowhere: the hold met after it holds as
// the test staged it, and the release is named among the unmet ones. It waits for none: a request
// still on its way as it is given is held when it comes. Only the waiting form waits for it, within
// its bound, and lets it go.
TEST_F(SandboxFaults, AReleaseBeforeAHoldDoesNotUnholdIt)
{
    server.setFault(Server::Client, "goods.get", Fault::heldOnce());
    // The result says whether a held request was let go: false here, as nothing has come yet, and
    // true further down once one is held.
    EXPECT_FALSE(server.release(Server::Client, "goods.get"));
    ASSERT_EQ(server.unmetReleases().size(), 1u);
    // rfind with position 0 tests for a prefix: the entry must begin with the method's name and a
    // colon.
    EXPECT_EQ(server.unmetReleases()[0].rfind("goods.get: ", 0), 0u) << server.unmetReleases()[0];
    EXPECT_EQ(server.held(Server::Client, "goods.get"), 0u);
    std::thread caller([&] { EXPECT_EQ(s->client("goods.get", json{{"id", "1"}})["errcode"], 0); });
    for (int i = 0; i < 500 && server.requests("goods.get").empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(server.requests("goods.get").size(), 1u);
    // Time for a wrongly kept release to take effect; without it, a handled count of 0 would prove
    // little.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(server.handled("goods.get"), 0u) << "the earlier release let the held request go";
    EXPECT_EQ(server.held(Server::Client, "goods.get"), 1u);
    // Pending is a request that has come but is not yet handled; here one came and none is
    // handled, so it is 1 until the release.
    EXPECT_EQ(server.pending("goods.get"), 1u);
    EXPECT_TRUE(server.release(Server::Client, "goods.get"));
    caller.join();
    EXPECT_EQ(server.handled("goods.get"), 1u);
    EXPECT_EQ(server.held(Server::Client, "goods.get"), 0u);
    EXPECT_EQ(server.pending("goods.get"), 0u);

    // Released while the request is on its way: the release lets nothing go and waits for none,
    // and the request, which comes a moment after the release began (while a release that waited
    // would still be waiting), is held until a release meets it.
    server.setFault(Server::Client, "goods.get", Fault::heldOnce());
    const size_t asked = server.requests("goods.get").size();
    // Shared by the two threads, hence atomic. The request's delay starts only when this thread is
    // about to release.
    std::atomic<bool> releasing{false};
    std::thread onItsWay([&] {
        while (!releasing.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // The second has to outlast both the release and the check of the request count after it.
        // If the request came sooner, that count would be asked + 1 even though the release had
        // not waited.
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        EXPECT_EQ(s->client("goods.get", json{{"id", "1"}})["errcode"], 0);
    });
    releasing = true;
    EXPECT_FALSE(server.release(Server::Client, "goods.get")) << "the release waited for the request on its way and let it go";
    EXPECT_EQ(server.requests("goods.get").size(), asked) << "the release waited until the request came";
    // Polls held and not requests, since the point is that the request is stopped, not merely that
    // it arrived. The bound is about five seconds.
    for (int i = 0; i < 500 && server.held(Server::Client, "goods.get") < 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(server.held(Server::Client, "goods.get"), 1u) << "the request on its way was let by unheld";
    EXPECT_EQ(server.handled("goods.get"), 1u);
    // Two releases met nothing, the first of the test and the one just above. The one that let a
    // request go added no entry.
    EXPECT_EQ(server.unmetReleases().size(), 2u);
    EXPECT_TRUE(server.release(Server::Client, "goods.get"));
    onItsWay.join();
    EXPECT_EQ(server.handled("goods.get"), 2u);

    // The waiting form waits for a request on its way and lets it go.
    server.setFault(Server::Client, "goods.get", Fault::heldOnce());
    // Sends its request 300 ms late, so that the waiting release normally starts while nothing is
    // held.
    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(s->client("goods.get", json{{"id", "1"}})["errcode"], 0);
    });
    // The last argument bounds the wait in milliseconds; the call returns true because the request
    // is held well within it.
    EXPECT_TRUE(server.releaseWhenHeld(Server::Client, "goods.get", 10000));
    late.join();
    EXPECT_EQ(server.handled("goods.get"), 3u);

    // Letting go of whatever is held: none now, and nothing is kept for later either.
    EXPECT_EQ(server.releaseAll(Server::Client, "goods.get"), 0u);
    // Still two: unlike release, releaseAll adds no entry when it finds nothing held. It returns
    // how many it let go instead.
    EXPECT_EQ(server.unmetReleases().size(), 2u);
    server.forgetUnmetReleases();
    EXPECT_TRUE(server.unmetReleases().empty());
}

// An answer held after its work: the server reads at once and holds what it read until the test
// releases it, so what the server did meanwhile is not in it (a list read before a delete whose
// rows reach the client after the delete).
TEST_F(SandboxFaults, AnAnswerHeldAfterItsWorkSaysHowTheServerStoodWhenItWasRead)
{
    Fault later;
    // The hold comes after the work here, so handled is already 1 while the answer waits. With
    // hold set instead, handled stays behind until the release.
    later.answerHeld = true;
    later.times = 1;
    server.setFault(Server::Client, "customer.get", later);
    // Written by the reader thread and looked at only after the join, which is what makes reading
    // it here sound.
    json read;
    std::thread reader([&] { read = s->client("customer.get", json{{"id", "1"}}); });
    for (int i = 0; i < 500 && server.held(Server::Client, "customer.get") < 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(server.held(Server::Client, "customer.get"), 1u);
    EXPECT_EQ(server.handled("customer.get"), 1u) << "held before its work";
    // The fault is on customer.get alone, so this change goes through while the reader's answer is
    // still held.
    const json renamed = s->client(
        "customer.set", json::parse(R"({"appkey": "corvane", "fields": ["name"], "id": "1", "data": {"name": "杭州衣尚新店"}})"));
    EXPECT_EQ(renamed["errcode"], 0) << renamed.dump();
    EXPECT_TRUE(server.release(Server::Client, "customer.get"));
    reader.join();
    // The held answer keeps the old name although the row was renamed before the answer left.
    EXPECT_EQ(read["data"]["name"], "杭州衣尚服饰店") << read.dump();
    EXPECT_EQ(server.held(Server::Client, "customer.get"), 0u);
    // The fault was used up by the one held answer, so this read is a normal one and finds the new
    // name.
    EXPECT_EQ(s->client("customer.get", json{{"id", "1"}})["data"]["name"], "杭州衣尚新店");
}

TEST_F(SandboxFaults, DelayAndDroppedConnection)
{
    Fault slow;
    slow.delayMs = 300;
    slow.times = 1;
    server.setFault(Server::Client, "customer.get", slow);
    const auto t0 = std::chrono::steady_clock::now();
    const json r = s->client("customer.get", json{{"id", "1"}});
    // Only the lower bound is checked, so a slow machine cannot fail the test.
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(300));
    EXPECT_EQ(r["data"]["name"], "杭州衣尚服饰店") << "a delay alone keeps the normal answer";

    Fault drop;
    drop.dropConnection = true;
    server.setFault(Server::Tenant, "login", drop);
    // A status of 0 stands for no HTTP reply, which keeps a dropped connection apart from an error
    // the server answered with.
    const wire::Reply dropped = wire::post(server.tenantPort(), "login", json::object());
    EXPECT_EQ(dropped.status, 0) << "no HTTP reply at all";
    // Two logins: the one made in SetUp and the dropped one.
    EXPECT_EQ(server.requests("login").size(), 2u) << "the dropped request is still recorded";
}

TEST_F(SandboxFaults, StopReturnsPromptlyWhileARequestWaitsOutALongDelay)
{
    Fault stuck;
    // Far longer than the limit checked below, so stop can only pass by cutting the delay short.
    stuck.delayMs = 60000;
    server.setFault(Server::Client, "goods.list", stuck);
    std::thread caller([&] { wire::post(server.clientPort(), "goods.list", json::object(), s->clientCookie); });
    // The request must already be inside its delay when stop is called; otherwise the test would
    // only time the stopping of an idle server.
    for (int i = 0; i < 100 && server.requests("goods.list").empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(server.requests("goods.list").size(), 1u);
    const auto t0 = std::chrono::steady_clock::now();
    server.stop();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(3));
    // Joined after the time is taken, so the measurement covers stop alone. The caller's reply is
    // ignored, since the server goes away under it.
    caller.join();
}

TEST_F(SandboxFaults, RequestsAreRecordedWithLowerCaseHeadersQueryAndRawBody)
{
    // Drops what the login recorded, so that exactly one request is expected below.
    server.clearRequests();
    // Uses the HTTP client directly because the test needs its own header, query and content type.
    httplib::Client cli("127.0.0.1", server.clientPort());
    httplib::Headers headers{{"Cookie", s->clientCookie}, {"X-Trace-Id", "abc"}};
    const std::string body = R"({"filter":{"keywords":"衣"},"limit":5})";
    auto res = cli.Post("/corvane/customer.list?extra=%7B%7D", headers, body, "application/json; charset=utf-8");
    ASSERT_TRUE(res);
    const auto all = server.requests();
    ASSERT_EQ(all.size(), 1u);
    const auto &r = all[0];
    EXPECT_EQ(r.server, Server::Client);
    EXPECT_EQ(r.httpMethod, "POST");
    EXPECT_EQ(r.path, "/corvane/customer.list");
    EXPECT_EQ(r.method, "customer.list");
    // The query is recorded as it was sent, still percent-encoded, and apart from the path; the
    // method is the path without its /corvane/ prefix.
    EXPECT_EQ(r.query, "extra=%7B%7D");
    EXPECT_EQ(r.body, body);
    EXPECT_EQ(r.jsonBody()["limit"], 5);
    // Sent as X-Trace-Id and found under its lower-case name.
    EXPECT_EQ(r.header("x-trace-id"), "abc");
    EXPECT_EQ(r.header("cookie"), s->clientCookie);
    EXPECT_EQ(r.header("content-type"), "application/json; charset=utf-8");
    EXPECT_TRUE(server.requests("customer.get").empty());
}

TEST_F(SandboxFaults, UploadsAreStoredRecordedAndServed)
{
    server.clearRequests();
    httplib::Client cli("127.0.0.1", server.clientPort());
    const std::string content(2048, '\x7f');
    httplib::MultipartFormDataItems items{{"file", content, "头像.png", "image/png"}};
    auto res = cli.Post("/corvane/file.upload?name=头像&file_type=image", httplib::Headers{{"Cookie", s->clientCookie}},
                        items);
    ASSERT_TRUE(res);
    const json reply = json::parse(res->body);
    ASSERT_EQ(reply["errcode"], 0) << res->body;
    const std::string fileId = reply["data"]["file_id"];
    const std::string webUrl = reply["data"]["web_url"];
    // The URL is absolute and starts with the server's own base URL; the download below relies on
    // this when it cuts that part off.
    EXPECT_EQ(webUrl.rfind(server.clientBaseUrl() + "/files/", 0), 0u) << webUrl;
    EXPECT_EQ(server.uploadedFile(fileId), content);

    const auto recorded = server.requests("file.upload");
    ASSERT_EQ(recorded.size(), 1u);
    ASSERT_EQ(recorded[0].files.size(), 1u);
    EXPECT_EQ(recorded[0].files[0].field, "file");
    EXPECT_EQ(recorded[0].files[0].filename, "头像.png");
    EXPECT_EQ(recorded[0].files[0].size, content.size());

    // Leaves only the path, starting at /files/, since the helper takes the port separately.
    const wire::Reply served = wire::get(server.clientPort(), webUrl.substr(server.clientBaseUrl().size()));
    EXPECT_EQ(served.status, 200);
    EXPECT_EQ(served.body, content);

    // The tenant server takes uploads too, but only from a signed-in user.
    httplib::Client tenant("127.0.0.1", server.tenantPort());
    // The same upload without a cookie. The refusal comes as a normal HTTP reply with a non-zero
    // errcode, not as a failed connection.
    auto refused = tenant.Post("/corvane/file.upload?name=x&file_type=image", items);
    ASSERT_TRUE(refused);
    EXPECT_NE(json::parse(refused->body)["errcode"], 0);
}

TEST_F(SandboxFaults, OptionsPermissionsAndConfigurationReplies)
{
    EXPECT_EQ(s->client("option_setting.get", json{{"id", "default_perpage_record_count"}})["data"],
              (json{{"id", "default_perpage_record_count"}, {"content", "20"}}));
    // An unknown id gives a reply with no data key at all, not a null one.
    EXPECT_FALSE(s->client("option_setting.get", json{{"id", "no_such_option"}}).contains("data"));
    server.setOption("auto_submit_milliseconds", 800);
    // Asked with ids, the reply is a plain array of values in the order asked, with null for an
    // unknown id; asked with id, it is an object with id and content. The 800 comes back as a
    // number because it was set as one, while the stock value is the string "false".
    EXPECT_EQ(s->client("option_setting.get", json{{"ids", {"auto_submit_milliseconds", "nope", "fast_input_bill_goods"}}})["data"],
              (json::array({800, nullptr, "false"})));
    json set = json::object();
    set["id"] = "goods_list_manual_load";
    set["fields"] = json::array({"content"});
    set["data"] = json{{"content", "true"}};
    EXPECT_EQ(s->client("option_setting.set", set)["errcode"], 0);
    EXPECT_EQ(s->client("option_setting.get", json{{"id", "goods_list_manual_load"}})["data"]["content"], "true");

    EXPECT_EQ(s->client("app_user_perm.get", json{{"app_id", "app_customer"}})["data"], (json{{"isadmin", true}}));
    EXPECT_EQ(s->client("app_user_perm.get", json{{"app_id", "app_supplier"}})["data"]["del"], false);
    // Replaces the whole permission object: isadmin is gone afterwards, not merged with add.
    server.setPerm("app_customer", json{{"add", true}});
    EXPECT_EQ(s->client("app_user_perm.get", json{{"app_id", "app_customer"}})["data"], (json{{"add", true}}));

    EXPECT_EQ(s->client("config.get")["data"]["sale_outbound_default_price"], "puprice");
    EXPECT_FALSE(s->client("customer_detail_ui.get").contains("data"));
    EXPECT_FALSE(s->client("goods_filter_v2.get").contains("data"));
    // The key is given with a query, yet the call below without one gets the reply, so the query
    // plays no part in the match.
    server.setConfig("customer_ui_v2.get?outitems=1,2&app_id=customer", json{{"cache", true}});
    EXPECT_EQ(s->client("customer_ui_v2.get")["data"]["cache"], true);
    // A fixed reply wins even over a generic entity method.
    server.setConfig("home_app.list", json::array({json{{"id", "app_goods"}}}));
    EXPECT_EQ(s->client("home_app.list")["data"][0]["id"], "app_goods");
    EXPECT_NE(s->client("no_such_method")["errcode"], 0);
}

TEST_F(SandboxFaults, DocumentsAreServedFromTheDataSetOnly)
{
    const wire::Reply doc = wire::get(server.tenantPort(), "/docs/account_bind_list_help.md");
    EXPECT_EQ(doc.status, 200);
    EXPECT_NE(doc.body.find("账套管理"), std::string::npos);
    // The first two paths climb one level above docs, once plainly and once with the dots
    // percent-encoded; the third names no document. Each gets the same 404.
    for (const char *path : {"/docs/../options.json", "/docs/%2e%2e/options.json", "/docs/missing.md"})
        EXPECT_EQ(wire::get(server.tenantPort(), path).status, 404) << path;
}

TEST(SandboxStart, BadDataSetFailsToStartWithAReason)
{
    sandbox::Options options;
    options.dataSet = "no-such-set";
    // A wrong data set name does not show at construction; it is start that returns false, with
    // the name in lastError.
    SandboxServer server(options);
    EXPECT_FALSE(server.start());
    EXPECT_NE(server.lastError().find("no-such-set"), std::string::npos);
}

TEST_F(SandboxFaults, AppCatalogueAndHomeLists)
{
    const json apps = s->client("app.list", json{{"recursive", true}, {"app_type", 1}, {"tree", true}, {"perm", true}});
    ASSERT_EQ(apps["errcode"], 0);
    ASSERT_FALSE(apps["data"].empty());
    const json goods = apps["data"][0]["children"][0];
    EXPECT_EQ(goods["id"], "app_goods");
    EXPECT_EQ(goods["is_home_app"], true);
    EXPECT_EQ(goods["home_app_order_index"], 0);
    // Same request with app_sub_type 1 added: the first child is now a card and no longer an
    // ordinary app.
    const json cards = s->client("app.list", json{{"recursive", true}, {"app_type", 1}, {"app_sub_type", 1},
                                                  {"tree", true}, {"perm", true}});
    EXPECT_EQ(cards["data"][0]["children"][0]["id"], "app_card_sale_outbound_total_data");

    EXPECT_EQ(s->client("home_app.list")["data"][2]["id"], "app_sale_outbound");
    // The setter takes the ids in the user's order and drops ids outside the catalogue.
    EXPECT_EQ(s->client("home_app.set", json::array({"app_brand", "no_such_app", "app_goods"}))["errcode"], 0);
    // Three ids were sent and two come back, in the order sent, with the unknown one in the middle
    // left out.
    const json home = s->client("home_app.list")["data"];
    ASSERT_EQ(home.size(), 2u);
    EXPECT_EQ(home[0]["id"], "app_brand");
    EXPECT_EQ(home[1]["id"], "app_goods");
    // The setter takes a bare array of ids, as home_app.set does above; an object is refused.
    EXPECT_NE(s->client("home_app_card.set", json{{"ids", "x"}})["errcode"], 0);
    EXPECT_EQ(s->client("home_app_card.list")["data"].size(), 2u);
}

TEST(SandboxStart, StopRightAfterStartAndRestartOnFreshPorts)
{
    for (int round = 0; round < 3; ++round) {
        SandboxServer server;
        ASSERT_TRUE(server.start()) << server.lastError();
        EXPECT_NE(server.tenantPort(), server.clientPort());
        // The clock starts after start has returned, so only stop is measured.
        const auto t0 = std::chrono::steady_clock::now();
        server.stop();
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
    }
}

TEST(SandboxStart, APortInUseIsRefused)
{
    SandboxServer first;
    ASSERT_TRUE(first.start()) << first.lastError();
    sandbox::Options options;
    // The first server is still running and holds this port, so the second cannot bind it. Its
    // error must name the port number.
    options.tenantPort = first.tenantPort();
    SandboxServer second(options);
    EXPECT_FALSE(second.start());
    EXPECT_NE(second.lastError().find(std::to_string(first.tenantPort())), std::string::npos);
    // Set back to 0 so that the third server asks for no taken tenant port; its failure can then
    // only come from the client port.
    options.tenantPort = 0;
    options.clientPort = first.clientPort();
    SandboxServer third(options);
    EXPECT_FALSE(third.start());
}

TEST_F(SandboxFaults, ADownServerRefusesConnectionsARestartForgetsItsSessionsAndWorkCanComeBeforeALostReply)
{
    // Takes the cookie as an argument because the session gets a new one partway through, and
    // returns the raw reply so that a status of 0 can be seen.
    const auto clientCall = [&](const std::string &cookie, const std::string &method, const json &body) {
        return wire::post(server.clientPort(), method, body, cookie);
    };
    // Down: no connection at all; up again on the same port with the session still good.
    server.setDown(Server::Client, true);
    EXPECT_TRUE(server.isDown(Server::Client));
    EXPECT_EQ(clientCall(s->clientCookie, "customer.get", json{{"id", "1"}}).status, 0);
    EXPECT_EQ(s->tenant("session.check")["errcode"], 0) << "the other server stays up";
    server.setDown(Server::Client, false);
    EXPECT_FALSE(server.isDown(Server::Client));
    // The old cookie still works, so going down and up keeps sessions, unlike the restart that
    // follows.
    EXPECT_EQ(s->client("customer.get", json{{"id", "1"}})["data"]["name"], "杭州衣尚服饰店");

    // Restarted: up at once, its sessions gone, its rows kept; the tenant login still holds and
    // hands out a new session.
    server.restart(Server::Client);
    const json refused = s->client("customer.get", json{{"id", "1"}});
    EXPECT_EQ(refused["errcode"], 401);
    EXPECT_EQ(refused["errmsg"], "会话已失效，请重新选择账套");
    // Only the client server was restarted, so the tenant login is still good and can select the
    // account again to get a new client session.
    const json selected = s->tenant("account.select", json{{"account_bind_id", "1"}, {"client_session_id", ""}});
    ASSERT_EQ(selected["errcode"], 0);
    const std::string renewed = "corvanesession=" + selected["data"].value("client_session_id", std::string());
    // The same row answers under the new cookie: the restart dropped the sessions but not the
    // data.
    EXPECT_EQ(clientCall(renewed, "customer.get", json{{"id", "1"}}).parsed()["data"]["name"], "杭州衣尚服饰店");
    server.restart(Server::Tenant);
    EXPECT_TRUE(s->tenant("session.check")["data"].is_null()) << "no live login any more";
    EXPECT_EQ(s->tenant("account.select", json{{"account_bind_id", "1"}, {"client_session_id", ""}})["errcode"], 401);

    // A reply lost after the work: the row is stored though the caller hears nothing.
    Fault lost;
    // Lets the method do its work before the connection is dropped.
    lost.afterHandling = true;
    lost.dropConnection = true;
    server.setFault(Server::Client, "customer.add", lost);
    const size_t before = server.rows("customer").size();
    const json added = json{{"fields", {"name"}}, {"data", {{"name", "新客户"}}}};
    // The session from SetUp ended with the client server's restart, so the renewed cookie is
    // needed for the row to be stored. The tenant restart since then has not ended that session.
    EXPECT_EQ(clientCall(renewed, "customer.add", added).status, 0);
    EXPECT_EQ(server.rows("customer").size(), before + 1);
    // Without it the fault comes first and nothing is stored.
    lost.afterHandling = false;
    server.setFault(Server::Client, "customer.add", lost);
    // The caller sees status 0 both times, so only the row count tells the two orders apart.
    EXPECT_EQ(clientCall(renewed, "customer.add", added).status, 0);
    // Still one more than at the start: the row from the first call, and none from this one.
    EXPECT_EQ(server.rows("customer").size(), before + 1);
}
