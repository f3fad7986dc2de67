#pragma once
// The reply envelope and small text helpers shared by the sandbox server's parts.
#include "sandbox/sandbox_server.h"

#include <ctime>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sandbox {

// What one handler answers. `raw` wins over `body`; `drop` closes the connection unanswered.
struct Reply {
    json body;
    int status = 200;
    std::optional<std::string> raw;
    std::string contentType = "application/json; charset=utf-8";
    std::vector<std::pair<std::string, std::string>> headers;
    bool drop = false;
    std::size_t hugeBytes = 0; // a generated envelope of this size instead of body
    // The sandbox could not answer as a server would (a filter key it cannot apply, a method it
    // does not know): the request failed for want of the sandbox, not of the client or a fault.
    bool unanswered = false;
};

// The keys the sandbox keeps on its rows for itself (a bill's printed mark, an order being
// distributed) begin with this; the account-set server's replies go out without them.
inline constexpr char kSandboxMarkPrefix[] = "__sandbox_";
inline constexpr char kPrintedMark[] = "__sandbox_printed__";
inline constexpr char kDistributingMark[] = "__sandbox_distributing__";

Reply okReply(json data);        // {errcode: 0, errmsg: "", data}
Reply okNoData();                // {errcode: 0, errmsg: ""}: no data key at all
// A configured reply: its data, or with {"__envelope__": {data, extra, ...}} those keys beside
// errcode 0 (replies that carry more than data, such as a report's columns).
Reply configuredReply(json data);
Reply failReply(int errcode, const std::string &errmsg);
// The refusal of a request for a record the server does not hold (never stored, or deleted):
// "数据不存在或已被删除". The servers' words for it are theirs to choose; these are the likelier
// ones, and every handler of the sandbox answers a missing record with them alone.
Reply noSuchRecordReply();
// The failure of a request the sandbox cannot answer as a server would (Reply::unanswered).
Reply unansweredReply(const std::string &why);
// A request of `method` with keys the sandbox cannot apply (`unapplied`), named in the log: with
// `strict` (a test's sandbox) the request fails, as a test cannot pass on a key nothing applied;
// else (the demo program) none, and the request is answered as if they were not there.
std::optional<Reply> refusedForKeys(const std::string &method, const std::vector<std::string> &unapplied, bool strict);

// Strings as they are, integral numbers without ".0", booleans "1"/"0", null "".
std::string jsonText(const json &v);
std::string lower(std::string s);
// The machine's local clock as "yyyy-MM-dd HH:mm:ss".
std::string localNow();
// The server's clock on its day `day` ("yyyy-MM-dd"): that day at Beijing's present time of day
// (the servers keep Beijing time, whatever the machine's zone), so the time of day runs on; the
// machine's clock when `day` is empty or unreadable. What the server stamps (a new bill's
// created_at, an edit's updated_at, the replies' Date) reads it, so a bill saved on the server's
// day is listed on that day. serverNow writes it as the servers do: Beijing wall-clock time
// "yyyy-MM-dd HH:mm:ss", its "+08:00" left out.
std::time_t serverTime(const std::string &day);
std::string serverNow(const std::string &day);

} // namespace sandbox
