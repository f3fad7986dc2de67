#pragma once
// Inside of the sandbox server: shared by its .cpp files, not by tests.
#include "sandbox/sandbox_entities.h"
#include "sandbox/sandbox_reports.h"
#include "sandbox/sandbox_reports_common.h"
#include "sandbox/sandbox_reply.h"
#include "sandbox/sandbox_server.h"

#include "sandbox/httplib_server.h"

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <random>
#include <set>
#include <thread>

namespace sandbox {

// One call as the handlers see it.
struct Call {
    Server server = Server::Tenant;
    std::string method; // without query
    std::string query;
    json body;          // parsed JSON body: an object, or null when empty or not JSON
    std::map<std::string, std::string> cookies;
    const httplib::Request *req = nullptr;
    // When the server heard it, in the order it hears its requests (both servers): as it arrived,
    // also when a fault then holds it; a request heard late (Fault::heardLate) once it is heard.
    std::uint64_t heardAt = 0;
    std::string text(const std::string &key) const; // body[key] as text, "" when absent
};

// A tenant-server session (cookie "ziruredoduridozeva").
struct TenantSession {
    std::string userId;
    std::string accountBindId; // selected binding, "" while none
};

// An account-set server session (cookie "corvanesession"), handed out by "account.select".
struct ClientSession {
    std::string tenantSessionId;
    std::string accountBindId;
};

struct UploadedFile {
    std::string name;
    std::string content;
};

struct SandboxServer::Impl {
    explicit Impl(Options o);

    Options opt;
    std::filesystem::path dataDir; // fixturesDir / dataSet
    std::string error;
    bool fixturesOk = false;

    httplib::Server tenantHttp;
    httplib::Server clientHttp;
    std::thread tenantThread;
    std::thread clientThread;
    int tenantPort = 0;
    int clientPort = 0;
    bool started = false;
    bool tenantDown = false; // its port closed (SandboxServer::setDown)
    bool clientDown = false;
    std::map<Server, bool> keepsConnections; // SandboxServer::setKeepsConnections

    // Everything below is guarded by `mu`; handlers run on httplib's worker threads.
    mutable std::mutex mu;
    std::vector<RecordedRequest> recorded;
    std::uint64_t heard = 0; // the requests heard so far (Call::heardAt)
    std::vector<std::string> unanswered; // "method: why" of the requests the sandbox could not answer
    std::map<std::pair<Server, std::string>, Fault> faults;
    // Requests of each method whose work is done (see SandboxServer::waitUntilHandled), told
    // through `handledCv`.
    std::map<std::string, std::size_t> handledCounts;
    mutable std::condition_variable handledCv;
    // Requests of each method the server has answered, whatever it said (see
    // SandboxServer::answered).
    std::map<std::string, std::size_t> answeredCounts;
    // Requests held by a `hold` or `heardLate` fault and not yet let go, and the releases given to
    // them that they have not taken yet, per server and method (under waitMu): a release is given
    // only while more requests are held than releases wait to be taken.
    std::map<std::pair<Server, std::string>, int> heldCounts;
    std::map<std::pair<Server, std::string>, int> releases;
    // The releases that met no held request (SandboxServer::unmetReleases; under waitMu).
    std::vector<std::string> unmetReleases;
    // Requests of each method that came in and are not answered yet (SandboxServer::pending;
    // under mu).
    std::map<std::string, std::size_t> pendingCounts;
    // Requests that came in and wait to be heard (Fault::heardLate), per method (under mu).
    std::map<std::string, std::size_t> unheardCounts;

    // Tenant server.
    json users = json::array();     // tenant users, with "password" as lower-case hex MD5
    json bindings = json::array();  // account-set bindings (AccountBindInfo keys + "saas_user_id")
    json accounts = json::array();  // account sets that "account.bind" accepts
    json installFile = json::object();
    std::map<std::string, json> tenantConfigs; // method -> data
    EntityStore tenantEntities;
    std::map<std::string, TenantSession> tenantSessions;

    // Account-set server.
    EntityStore entities;
    std::map<std::string, json> configs; // method -> data
    std::set<std::string> testConfigs;   // the methods of `configs` a test gave (setConfig), not the data set
    // The shops' days closed by "shop_daybalance.set": (shop id, "yyyy-MM-dd").
    std::set<std::pair<std::string, std::string>> closedShopDays;
    std::map<std::string, json> optionContents;
    // The groups of "option_setting.list" ({id, title, children: [option]}); each option's content
    // is the stored one of optionContents when there is one.
    json optionGroups = json::array();
    std::map<std::string, json> perms;
    std::optional<int> exitTimeout;
    // The errcode each server refuses a call with when it holds no session for it.
    int tenantNoSessionErrcode = 401;
    int clientNoSessionErrcode = 401;
    // App and card catalogues ("app.list") and the user's home lists, from apps.json.
    json appCatalogue = json::array();
    json cardCatalogue = json::array();
    json homeAppIds = json::array();
    json homeCardIds = json::array();
    std::map<std::string, ClientSession> clientSessions;
    // The client ports of connections kept from before a restart whose close has not reached the
    // client yet (SandboxServer::restartClosingLate), per server.
    std::map<Server, std::set<int>> closingLate;

    // Generated statement files, by their name under "exports/", in the order they were made.
    std::map<std::string, ExportedFile> exports;
    std::vector<std::string> exportOrder;
    std::map<std::string, UploadedFile> uploads;
    int uploadCounter = 0;

    std::mt19937_64 rng{std::random_device{}()};

    // Interruptible waits, so stop() never waits out a scripted delay.
    mutable std::mutex waitMu;
    std::condition_variable waitCv;
    std::atomic<bool> stopping{false};

    bool loadFixtures();                        // fills the maps above from dataDir
    bool loadFixtureFiles();                    // loadFixtures, read from the files
    void adoptOptionGroups(json groups);        // optionGroups, seeding optionContents
    std::string newSessionId();                 // caller holds mu

    void handle(Server server, const httplib::Request &req, httplib::Response &res);
    // The sessions a server keeps in memory (under `mu`).
    void forgetSessions(Server server);
    Reply dispatch(Call &call);                 // caller holds mu
    // Writes a hostile reply straight to the request's socket, then closes it.
    void sendRawReply(const httplib::Request &req, const Fault &fault, const Reply &reply);
    Reply tenantCall(Call &call);               // caller holds mu
    Reply clientCall(Call &call);               // caller holds mu; clientAnswer without the sandbox's own marks
    Reply clientAnswer(Call &call);             // caller holds mu
    // The refusal of a request with keys the sandbox cannot apply (`unapplied`, named): a failure of
    // the test equipment in tests (Options::strictFilters), none in the demo program, which logs it.
    std::optional<Reply> refusedForKeys(const std::string &method, const std::vector<std::string> &unapplied);
    // A reply of `configs` for the request (`config` as configured, `data` its answer to the body).
    Reply fixedReply(Call &call, const std::string &method, const json &body, const json &config, json data);
    // The keys of a ".print_data" request that say how and for whom the receipt is printed.
    std::set<std::string> printRequestKeys() const;
    // What a stock request of one goods asks for ("one_goods_stock.get", "one_goods_stock_v2.get",
    // the goods report's "rpt_goods_stock.list", "rpt_goods_stock_detail.get"), the keys it cannot
    // apply added to `unapplied`.
    // What a stock page of one goods asks (`heardAt`: when the server heard it, Call::heardAt).
    report::OneGoodsAsk oneGoodsAsk(const std::string &method, const json &body, std::uint64_t heardAt,
                                    std::vector<std::string> &unapplied);
    Reply fileUpload(Call &call);               // caller holds mu
    Reply appCall(const std::string &method, const json &body); // app.list and home lists
    // A file of the data set's docs/ (tenant) or exports/ (account set: generated files).
    Reply getDocument(const std::string &name, const char *folder = "docs"); // GET docs/<name>
    Reply getUploaded(const std::string &path); // GET files/<id>/<name>
    Reply printServerCall(const Call &call);    // POST /print (the LAN print server)
    std::string printServerSalt;                // its signature secret

    // Tenant helpers (caller holds mu).
    json *findUser(const std::string &id);
    json *findBinding(const std::string &bindId);
    json sessionRecord(const std::string &sid, const TenantSession &s);
    json bindRow(const json &binding) const;
    std::string tenantBaseUrl() const;
    std::string clientBaseUrl() const;

    void sleepMs(int ms);
};

// Small shared helpers.
std::map<std::string, std::string> parseCookies(const httplib::Request &req);
std::optional<json> readJsonFile(const std::filesystem::path &path, std::string &error);

} // namespace sandbox
