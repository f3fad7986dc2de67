#pragma once
// The sandbox server: a real HTTP server on loopback that speaks the tenant server's and an
// account-set server's protocol (two ports), with generic storage, fixtures, recorded requests
// and injected faults. Test equipment only: it does no business logic.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sandbox {

using json = nlohmann::ordered_json;

enum class Server { Tenant, Client };

// How the account-set server's lists order their rows. The servers promise no more than the
// order a request asks for; a server may also list in an order other than the rows were made in,
// and the client must never take a row's place in a list for when it was made.
enum class ListOrder {
    AsAsked,        // by "orderby" and the sort type; numbers, ids sent as texts too, by value
    IgnoresOrderBy, // "orderby" is not applied: the rows come as stored, oldest first
    IdsAsText,      // ids are ordered as texts: newest first by id lists "99" before "100"
};

// One part of a multipart upload as the server received it.
struct RecordedFile {
    std::string field;       // form field name ("file")
    std::string filename;
    std::string contentType;
    std::size_t size = 0;    // bytes of content
};

struct RecordedRequest {
    Server server = Server::Tenant;
    std::string httpMethod;                         // "POST", "GET"
    std::string path;                               // "/corvane/customer.list" (no query)
    std::string query;                              // raw query text without "?"
    std::string method;                             // "customer.list": path after "/corvane/"
    std::multimap<std::string, std::string> headers; // header names in lower case
    std::string body;                               // raw body bytes (empty for multipart)
    std::vector<RecordedFile> files;                // multipart parts, in order
    std::string header(const std::string &lowerName) const;
    json jsonBody() const;                          // parsed body; null when not JSON
};

// A scripted answer for one method (matched on `method`, i.e. without query).
struct Fault {
    std::optional<int> errcode;        // reply {errcode, errmsg, data}
    std::optional<std::string> errmsg; // absent: no errmsg key in the reply
    std::optional<json> data;          // with errcode 0: this data
    std::optional<json> wholeReply;    // reply with exactly this JSON body
    std::optional<std::string> rawBody; // reply with these bytes (malformed or empty body)
    int httpStatus = 200;
    int delayMs = 0;                   // wait before answering
    bool dropConnection = false;       // read the request, then close the connection without a reply
    // The server does the work first (stores the bill, answers as usual) and only then waits
    // `delayMs` or drops the connection: a reply lost or late after the server acted, so the
    // client cannot know whether its call took effect. Without it the fault comes before any work.
    bool afterHandling = false;
    // The server holds the request, doing nothing, until the test releases it (release()): a
    // server slow for exactly as long as a test needs, whatever the computer's speed. The rest
    // of the fault (its delay, its answer, or the work) follows the release.
    bool hold = false;
    // The server does the work at once and holds its answer until the test releases it
    // (release()): an answer that tells how the server stood before what happened meanwhile (a
    // list read before a delete the server did next), reaching the client after it. Held from
    // when the work is done; the rest of the fault (a delay, a dropped connection) follows.
    bool answerHeld = false;
    // The server takes the request up only once the test releases it (release()), as a server
    // busy elsewhere reads what came in late: until then it is not among requests(), and a
    // client that gave up on it meanwhile cannot take back what it sent. Then it is heard, and
    // the rest of the fault follows (a `hold` waits for a second release).
    bool heardLate = false;
    // The connection drops as soon as the request is read, and the server still does the work
    // after it (once its hold is released or its delay has passed): a write that reaches the
    // server's store later than the client learnt that its connection broke.
    bool workAfterDrop = false;

    // Hostile replies, written straight to the connection past the sandbox's own HTTP layer.
    // Any of them makes the reply go out as raw bytes: `wireBytes` when given, else the reply
    // the fault or the server would have given, framed as plain HTTP/1.1.
    std::optional<std::string> wireBytes; // exactly these bytes, status line and headers included
    std::size_t trickleBytes = 0;      // send the bytes this many at a time (the sandbox's own
    int trickleEveryMs = 0;            // reply: its body), with this pause before each piece
    bool hang = false;                 // after the bytes (if any), keep the connection open and
                                       // silent until stop(); without it the connection closes
    std::size_t hugeBodyBytes = 0;     // a valid envelope {errcode 0, data "aaa…"} of exactly
                                       // this many bytes, generated while it is sent
    int times = -1;                    // how many requests it applies to; -1 every one
    // How many requests of the method it lets by first, answered as without it: the fault meets
    // the (letBy + 1)-th request from its setting on, and `times` counts from there.
    int letBy = 0;

    // The next request held until the test lets it go (release()), then answered as usual.
    static Fault heldOnce()
    {
        Fault f;
        f.hold = true;
        f.times = 1;
        return f;
    }
    // The next request refused with errcode 1 and `errmsg`, before any work.
    static Fault refusedOnce(std::string errmsg)
    {
        Fault f;
        f.errcode = 1;
        f.errmsg = std::move(errmsg);
        f.times = 1;
        return f;
    }
    // The next request done by the server, and its connection dropped before the answer.
    static Fault answerLostOnce()
    {
        Fault f;
        f.afterHandling = true;
        f.dropConnection = true;
        f.times = 1;
        return f;
    }
};

// Building blocks for hostile replies.
// Arrays nested `depth` deep around `inner`: "[[[1]]]".
std::string deeplyNested(int depth, const std::string &inner = "1");
// A plain HTTP/1.1 reply; `declaredLength` replaces the true Content-Length (a larger one
// gives a truncated reply once the connection closes).
std::string wireReply(int status, const std::string &body, std::optional<std::size_t> declaredLength = std::nullopt,
                      const std::string &contentType = "application/json; charset=utf-8");

// The day the demo data set's rows are written for: its last business day.
inline constexpr char kDemoDataSetDay[] = "2026-12-17";

struct Options {
    std::string fixturesDir;  // default: the repo's tests/sandbox/fixtures
    std::string dataSet = "demo"; // sub-folder of fixturesDir to load
    std::string host = "127.0.0.1";
    int tenantPort = 0;       // 0: any free port
    int clientPort = 0;
    // The server's day ("yyyy-MM-dd"): the lists' date choices (今天, 本月 ...) count from it and
    // the server's clock runs on it (a new bill's created_at, the replies' Date). With it the
    // lists filter and sort as the servers do. By default the demo data set's day, which the
    // tests also fix the program's clock to, so both sides count from one day; the demo program
    // runs on the machine's date. Empty: the lenient lists of old (no date choices or sort
    // types, a row without a filtered field passes, the machine's clock); only a test that says
    // why asks for them.
    std::string today = kDemoDataSetDay;
    // The day the data set's stored rows were written for. Given, and other than `today`, every
    // date of those rows (a text "yyyy-MM-dd", alone or before a time) moves by the days between
    // the two, so the data reads as of `today` (the demo program on the machine's date); the
    // tests leave it empty and run on the data set's own day.
    std::string dataSetDay;
    // A bill list request with a filter key the sandbox cannot apply fails with the key named,
    // so a test cannot pass on a filter nothing applied (other lists answer unfiltered and log
    // the key); the demo program answers every such request unfiltered.
    bool strictFilters = true;
    // The sandbox stamps every bill it stores with kSandboxBillKeys (when it was made, by whom),
    // keys the protocol does not give a bill (it gives id, code, bill_date and cuser_name). false:
    // bill lists and a bill's ".get" answer without them, as such a server does; the program must not
    // rest on them.
    bool sandboxBillKeys = true;
    // Where the server books the money of a receipt (or a refund) on a bill that takes its money
    // through the pay ways (the outbound, the distribution, the wholesale return): on the bill's
    // settled money (received_money, paid_money) and on the pay line the money came by, so that
    // the lines add up to it (true); or on the settled money alone, the pay lines staying as the
    // bill was saved (false). Servers do either; the program must offer the right rest with both.
    bool settlementOnPayLines = true;
};

// The keys of a bill that only the sandbox gives (see Options::sandboxBillKeys).
inline constexpr const char *kSandboxBillKeys[] = {"created_at", "cuser_id"};

class SandboxServer
{
public:
    explicit SandboxServer(Options options = {});
    ~SandboxServer();
    SandboxServer(const SandboxServer &) = delete;
    SandboxServer &operator=(const SandboxServer &) = delete;

    bool start();   // listens on both ports in background threads; false when it cannot
    void stop();
    std::string lastError() const; // why start() failed (bad fixtures, port taken)

    int tenantPort() const;
    int clientPort() const;
    std::string tenantBaseUrl() const; // "http://127.0.0.1:PORT/"
    std::string clientBaseUrl() const; // "http://127.0.0.1:PORT"  (what account.select hands out)

    // Requests received so far, oldest first (both servers).
    std::vector<RecordedRequest> requests() const;
    std::vector<RecordedRequest> requests(const std::string &method) const;
    void clearRequests();
    // The requests the sandbox could not answer as a server would, oldest first, each as
    // "method: why": a filter key it cannot apply (strictFilters), a method it does not know.
    // Such a request failed for want of test equipment: the tests' fixture fails a test that
    // leaves one (clearRequests does not forget them; a test that provokes one forgets it).
    std::vector<std::string> unansweredRequests() const;
    void forgetUnansweredRequests();

    // Requests of `method` (either server) whose work is done: the server read the whole
    // request and acted on it (stored the bill ...), before any answer, delay or drop of a fault
    // that follows the work. A request answered by a fault before any work does not count.
    std::size_t handled(const std::string &method) const;
    // Requests of `method` (either server) the server has answered, whatever it said: its work's
    // reply, a fault's (a refusal, a drop), a held one once released. Counted as the answer is
    // decided, an instant before it goes out.
    std::size_t answered(const std::string &method) const;
    // Blocks the calling thread, handling none of its events, until `count` requests of
    // `method` are handled; false after `timeoutMs`. A test holds the program's thread with it
    // while the server works, as a computer too busy to hear Qt's network reports would be.
    bool waitUntilHandled(const std::string &method, std::size_t count, int timeoutMs) const;
    // Requests of `method` (either server) that came in and wait to be heard (Fault::heardLate).
    std::size_t unheard(const std::string &method) const;

    // Requests of `method` (either server) that came in and have not been answered yet: held,
    // waiting to be heard, at work, or waiting out a fault's delay. A request the client gave up on
    // counts until the server is done with it.
    std::size_t pending(const std::string &method) const;

    // Scripted answers, per server and method.
    void setFault(Server server, const std::string &method, Fault fault);
    // Lets one request held by a `hold` (or `heardLate`) fault of the method go on: one held now,
    // that is, one such a fault met and no release has let go yet (a request is held from the
    // moment it is among requests(), or unheard()). With none held it waits for none: it lets
    // nothing go and keeps nothing for later (a hold met after it holds as staged), and the
    // release is kept among unmetReleases(), which the tests' fixture fails a test on. A test
    // releases what it saw held (held(), pending()); a release written before the program's
    // request would otherwise let that request by unheld. True when it let a request go.
    bool release(Server server, const std::string &method);
    // The waiting form, for a test that means a request on its way: with none held, it waits up to
    // `withinMs` for one, turning the calling thread's Qt event loop meanwhile so that a program
    // on it can send the request, then lets it go as release() does. None coming, it is kept among
    // unmetReleases() as release() is.
    static constexpr int kReleaseWithinMs = 15000;
    bool releaseWhenHeld(Server server, const std::string &method, int withinMs = kReleaseWithinMs);
    // Lets every request of the method held now go on, waiting for none: how many. (A test's end
    // that lets go whatever its faults may have met.)
    std::size_t releaseAll(Server server, const std::string &method);
    // How many requests of the method are held now (see release()).
    std::size_t held(Server server, const std::string &method) const;
    // The releases that met no held request, oldest first, each as "method: why".
    std::vector<std::string> unmetReleases() const;
    void forgetUnmetReleases();
    void clearFaults();

    // Generic storage of the account-set server: rows per entity.
    json rows(const std::string &entity) const;
    void setRows(const std::string &entity, json rows);
    // The entities the store holds rows of, by name.
    std::vector<std::string> entityNames() const;
    // The result tags of an entity's lists that are kept for paging and not yet released by
    // "rpt_table.dispose", oldest first.
    std::vector<std::string> openResultTags(const std::string &entity) const;
    // Replaces an entity with the fixture form (see fixtures/README.md): an array of rows, or
    // {"rows": [...], "extra": {columns, showSn, ...}, "sum_fields": [...]}; false when malformed.
    bool loadEntity(const std::string &entity, const json &content);

    // Configuration replies ("config.get", "option_setting.get" contents, "*_ui.get" ...).
    void setConfig(const std::string &method, json data);
    void setOption(const std::string &id, json content);
    // The option groups of "option_setting.list"; the contents they carry become the stored
    // options.
    void setOptionGroups(json groups);
    void setPerm(const std::string &appId, json perms);

    // The server's day (see Options::today); "" makes the lists lenient.
    void setToday(const std::string &day);
    // See Options::sandboxBillKeys.
    void setSandboxBillKeys(bool given);
    // See Options::settlementOnPayLines.
    void setSettlementOnPayLines(bool onPayLines);
    // How the account-set server's lists order their rows (AsAsked unless set).
    void setListOrder(ListOrder order);

    // Outages. A server that is down closes its port: every connection to it is refused, as to a
    // stopped server, until it is up again on the same port. A restart forgets the server's
    // sessions, as a server that keeps them in memory does (the tenant server's logins, or the
    // sessions "account.select" handed out for the account-set server); stored rows stay, they
    // are its database's. Calls it is answering meanwhile end as they would.
    void setDown(Server server, bool down);
    bool isDown(Server server) const;
    void restart(Server server);
    // A restart whose close of the connections kept from before reaches the client late, as one
    // still on its way over a network does: the client sees such a connection open and idle, the
    // restarted server never reads the next request the client sends on it (it is neither
    // recorded nor answered), and the connection then drops. A connection the client makes anew
    // meets the restarted server.
    void restartClosingLate(Server server);
    // Whether the server keeps a connection open after its answer for the client's next request,
    // as most servers do; unless set, one request per connection (see start()). It applies to the
    // connections made from now on: a server that is up stops listening for a moment to take it,
    // closing its idle connections and forgetting nothing.
    void setKeepsConnections(Server server, bool keep);

    // Makes the account-set server's "session.check" answer {exit_timeout: seconds}.
    void setExitTimeout(std::optional<int> seconds);
    // The errcode a server refuses a call with when it holds no session for it (401 unless set):
    // the servers fix none, and the client must not depend on it.
    void setNoSessionErrcode(Server server, int errcode);

    // Generic storage of the tenant server (entities such as "mptessary_bind"), and fixed
    // tenant replies by method (any method not served otherwise).
    json tenantRows(const std::string &entity) const;
    void setTenantRows(const std::string &entity, json rows);
    void setTenantConfig(const std::string &method, json data);
    // A binding's bind_state (0 waiting, 1 approved, 2 suspended), as its administrator would
    // set it.
    void setBindingState(const std::string &accountBindId, int state);

    // The plain text of every statement exported so far ("*.create_file"), oldest first: what a
    // reader of each PDF sees.
    std::vector<std::string> exportedTexts() const;

    // Content of a file received by "file.upload" (either server), by its file_id.
    std::optional<std::string> uploadedFile(const std::string &fileId) const;

    // The LAN print server's "/print" on the tenant port: checks the body's signature with this
    // secret (default: the environment variable CORVANE_PRINT_SERVER_SALT; empty refuses all).
    void setPrintServerSalt(const std::string &salt);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace sandbox
