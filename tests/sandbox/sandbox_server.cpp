// The HTTP side of the sandbox server: two httplib servers, request recording, scripted faults,
// and the public API. The protocol of each server lives in sandbox_tenant.cpp and
// sandbox_client.cpp, the generic rows in sandbox_entities.cpp.
#include "sandbox/sandbox_impl.h"
#include "sandbox/sandbox_list_query.h"

#include <QCoreApplication>
#include <QThread>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <chrono>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <iostream>

#ifndef CORVANE_SANDBOX_FIXTURES_DIR
#define CORVANE_SANDBOX_FIXTURES_DIR "tests/sandbox/fixtures"
#endif

namespace sandbox {

namespace {

// The client ports of the connections whose request a server on a port is answering now.
std::mutex g_busyMu;
std::map<int, std::multiset<int>> g_busyPeers;

struct AnsweringPeer {
    int port;
    int peer;
    AnsweringPeer(int port, int peer) : port(port), peer(peer)
    {
        std::lock_guard lock(g_busyMu);
        g_busyPeers[port].insert(peer);
    }
    ~AnsweringPeer()
    {
        std::lock_guard lock(g_busyMu);
        auto &peers = g_busyPeers[port];
        if (auto it = peers.find(peer); it != peers.end())
            peers.erase(it);
    }
};

// How many requests a server answers on one connection: one, saying "Connection: close" (see
// SandboxServer::start), or as many as a client sends while it keeps the connection.
std::size_t keptRequestsPerConnection(bool keeps)
{
    return keeps ? 1000 : 1;
}

int portOf(const sockaddr_storage &a)
{
    if (a.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in &>(a).sin_port);
    if (a.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6 &>(a).sin6_port);
    return -1;
}

struct AcceptedConnection {
    int fd;
    int clientPort;
};

// The idle connections this process accepted on `port`: none whose request is being answered,
// and none that is the client's own (in this same process, to the port: its local end is not the
// port).
std::vector<AcceptedConnection> idleAcceptedConnections(int port)
{
    std::multiset<int> answering;
    {
        std::lock_guard lock(g_busyMu);
        answering = g_busyPeers[port];
    }
    std::vector<AcceptedConnection> idle;
    DIR *fds = opendir("/proc/self/fd");
    if (!fds)
        return idle;
    while (const dirent *entry = readdir(fds)) {
        char *end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || fd == dirfd(fds))
            continue;
        sockaddr_storage local{};
        socklen_t localSize = sizeof local;
        sockaddr_storage peer{};
        socklen_t peerSize = sizeof peer;
        if (getsockname(int(fd), reinterpret_cast<sockaddr *>(&local), &localSize) != 0
            || getpeername(int(fd), reinterpret_cast<sockaddr *>(&peer), &peerSize) != 0)
            continue; // not a socket, or not connected (the listening one)
        if (portOf(local) == port && !answering.count(portOf(peer)))
            idle.push_back({int(fd), portOf(peer)});
    }
    closedir(fds);
    return idle;
}

// Closes the idle connections this process accepted on `port`, as the end of a server process
// does: httplib's stop closes only the listening socket, and a worker waiting for the first
// request of a connection the client opened (its keep-alive wait, 30 s) held the stop until that
// wait ended. A connection whose request is being answered goes on to its answer, as before.
void closeAcceptedConnections(int port)
{
    for (const AcceptedConnection &c : idleAcceptedConnections(port))
        shutdown(c.fd, SHUT_RDWR);
}

const char *const kMethodPrefix = "/corvane/";

// httplib gives handlers no socket, so the server-side socket of this request is found by its
// two ports; -1 when it is gone.
int socketOf(const httplib::Request &req)
{
    DIR *dir = opendir("/proc/self/fd");
    if (!dir)
        return -1;
    int found = -1;
    while (dirent *entry = readdir(dir)) {
        char *end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0')
            continue;
        struct stat st {};
        if (fstat(static_cast<int>(fd), &st) != 0 || !S_ISSOCK(st.st_mode))
            continue;
        sockaddr_storage local {}, peer {};
        socklen_t ll = sizeof local, pl = sizeof peer;
        if (getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr *>(&local), &ll) != 0
            || getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr *>(&peer), &pl) != 0)
            continue;
        if (portOf(local) == req.local_port && portOf(peer) == req.remote_port) {
            found = static_cast<int>(fd);
            break;
        }
    }
    closedir(dir);
    return found;
}

// The client then sees the connection close without (any more of) a reply.
void dropConnection(const httplib::Request &req)
{
    const int fd = socketOf(req);
    if (fd >= 0)
        shutdown(fd, SHUT_RDWR);
}

bool sendsRaw(const Fault &f)
{
    return f.wireBytes || f.hang || f.trickleBytes > 0;
}

std::string hugeEnvelope(std::size_t bytes)
{
    const std::string head = R"({"errcode":0,"errmsg":"","data":")";
    const std::string tail = "\"}";
    std::string out = head;
    if (bytes > head.size() + tail.size())
        out.append(bytes - head.size() - tail.size(), 'a');
    out += tail;
    return out;
}

std::string dumpBody(const json &j)
{
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

// A count kept per key, none counted as 0 (the caller holds the map's lock).
template<typename Counts, typename Key>
std::size_t countIn(const Counts &counts, const Key &key)
{
    const auto it = counts.find(key);
    return it == counts.end() ? 0 : std::size_t(it->second);
}

bool faultAnswers(const Fault &f)
{
    return f.dropConnection || f.rawBody || f.wholeReply || f.errcode || f.data || f.hugeBodyBytes > 0;
}

Reply faultReply(const Fault &f)
{
    Reply r;
    if (f.dropConnection) {
        r.drop = true;
    } else if (f.rawBody) {
        r.raw = *f.rawBody;
    } else if (f.hugeBodyBytes > 0) {
        r.hugeBytes = std::max<std::size_t>(f.hugeBodyBytes, 35); // never shorter than the envelope
    } else if (f.wholeReply) {
        r.body = *f.wholeReply;
    } else {
        r.body = json::object();
        r.body["errcode"] = f.errcode.value_or(0);
        if (f.errmsg)
            r.body["errmsg"] = *f.errmsg;
        else if (!f.errcode)
            r.body["errmsg"] = "";
        if (f.data)
            r.body["data"] = *f.data;
    }
    r.status = f.httpStatus;
    return r;
}

std::string httpDate(const std::string &day)
{
    const std::time_t t = serverTime(day);
    std::tm tm {};
    gmtime_r(&t, &tm);
    static const char *const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char buf[40];
    std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d GMT", days[tm.tm_wday], tm.tm_mday, months[tm.tm_mon],
                  tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

} // namespace

std::string Call::text(const std::string &key) const
{
    if (!body.is_object() || !body.contains(key))
        return {};
    return jsonText(body[key]);
}

std::map<std::string, std::string> parseCookies(const httplib::Request &req)
{
    std::map<std::string, std::string> out;
    const std::size_t n = req.get_header_value_count("Cookie");
    for (std::size_t i = 0; i < n; ++i) {
        const std::string h = req.get_header_value("Cookie", i);
        std::size_t pos = 0;
        while (pos < h.size()) {
            std::size_t semi = h.find(';', pos);
            if (semi == std::string::npos)
                semi = h.size();
            std::string part = h.substr(pos, semi - pos);
            pos = semi + 1;
            const auto b = part.find_first_not_of(' ');
            if (b == std::string::npos)
                continue;
            part = part.substr(b);
            const auto eq = part.find('=');
            if (eq == std::string::npos)
                continue;
            std::string name = part.substr(0, eq);
            std::string value = part.substr(eq + 1);
            while (!value.empty() && value.back() == ' ')
                value.pop_back();
            out.emplace(std::move(name), std::move(value)); // the first of a name wins
        }
    }
    return out;
}

SandboxServer::Impl::Impl(Options o)
    : opt(std::move(o))
{
    if (opt.fixturesDir.empty())
        opt.fixturesDir = CORVANE_SANDBOX_FIXTURES_DIR;
    dataDir = std::filesystem::path(opt.fixturesDir) / opt.dataSet;
}

std::string SandboxServer::Impl::newSessionId()
{
    static const char *hex = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 32; ++i)
        id += hex[rng() % 16];
    return id;
}

std::string SandboxServer::Impl::tenantBaseUrl() const
{
    return "http://" + opt.host + ":" + std::to_string(tenantPort) + "/";
}

std::string SandboxServer::Impl::clientBaseUrl() const
{
    return "http://" + opt.host + ":" + std::to_string(clientPort);
}

void SandboxServer::Impl::sleepMs(int ms)
{
    std::unique_lock lock(waitMu);
    waitCv.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping.load(); });
}

void SandboxServer::Impl::forgetSessions(Server server)
{
    if (server == Server::Tenant)
        tenantSessions.clear();
    else
        clientSessions.clear();
}

void SandboxServer::Impl::handle(Server server, const httplib::Request &req, httplib::Response &res)
{
    bool closedBefore = false;
    {
        std::lock_guard lock(mu);
        closedBefore = closingLate[server].erase(req.remote_port) > 0;
    }
    if (closedBefore) {
        // The server that accepted this connection is gone: the request reached nobody.
        dropConnection(req);
        res.status = 500; // never seen: the connection is closed
        return;
    }
    RecordedRequest rec;
    rec.server = server;
    rec.httpMethod = req.method;
    rec.path = req.path;
    const auto q = req.target.find('?');
    if (q != std::string::npos)
        rec.query = req.target.substr(q + 1);
    if (rec.path.rfind(kMethodPrefix, 0) == 0)
        rec.method = rec.path.substr(std::char_traits<char>::length(kMethodPrefix));
    else
        rec.method = rec.path.empty() ? rec.path : rec.path.substr(1);
    for (const auto &[name, value] : req.headers)
        rec.headers.emplace(lower(name), value);
    rec.body = req.body;
    for (const auto &[field, part] : req.files)
        rec.files.push_back(RecordedFile{field, part.filename, part.content_type, part.content.size()});

    // A `hold` (and a `heardLate`) waits for the test's release of one request of the method; the
    // request is held from when the fault met it (heldCounts) until it takes its release, and a
    // `heardLate` followed by a `hold` is held again as it takes the first.
    const std::pair<Server, std::string> heldKey{server, rec.method};
    const auto awaitRelease = [&](bool heldAgain) {
        {
            std::unique_lock lock(waitMu);
            int &released = releases[heldKey];
            waitCv.wait(lock, [&] { return released > 0 || stopping.load(); });
            if (released > 0)
                --released;
            --heldCounts[heldKey];
            if (heldAgain)
                ++heldCounts[heldKey];
        }
        waitCv.notify_all();
    };
    // Pending from here on; answered once its answer is decided, whichever way the handler ends.
    struct Answered {
        Impl &impl;
        const std::string &method;
        Answered(Impl &impl, const std::string &method) : impl(impl), method(method)
        {
            std::lock_guard lock(impl.mu);
            ++impl.pendingCounts[method];
        }
        ~Answered()
        {
            std::lock_guard lock(impl.mu);
            ++impl.answeredCounts[method];
            --impl.pendingCounts[method];
        }
        Answered(const Answered &) = delete;
        Answered &operator=(const Answered &) = delete;
    } answered{*this, rec.method};
    std::optional<Fault> fault;
    std::string day;
    std::uint64_t heardAt = 0;
    {
        std::lock_guard lock(mu);
        day = opt.today;
        auto it = faults.find({server, rec.method});
        if (it != faults.end() && it->second.letBy > 0) {
            --it->second.letBy;
        } else if (it != faults.end()) {
            fault = it->second;
            if (it->second.times > 0 && --it->second.times == 0)
                faults.erase(it);
        }
        if (fault && fault->heardLate) {
            ++unheardCounts[rec.method];
        } else {
            recorded.push_back(rec);
            heardAt = ++heard;
        }
        // Held as it is heard (or comes in, to be heard late): a test that saw it can release it.
        if (fault && (fault->heardLate || fault->hold)) {
            std::lock_guard held(waitMu);
            ++heldCounts[heldKey];
        }
    }
    if (fault && (fault->heardLate || fault->hold))
        waitCv.notify_all();
    if (fault && fault->heardLate) {
        awaitRelease(fault->hold);
        std::lock_guard lock(mu);
        --unheardCounts[rec.method];
        recorded.push_back(rec);
        heardAt = ++heard;
    }
    if (fault && fault->workAfterDrop)
        dropConnection(req);
    if (fault && fault->hold)
        awaitRelease(false);
    // Work done before a late or lost reply: the server acted, the client is left not knowing.
    const bool handledFirst = fault && fault->afterHandling;
    if (fault && fault->delayMs > 0 && !handledFirst)
        sleepMs(fault->delayMs);

    Reply reply;
    if (fault && faultAnswers(*fault) && !handledFirst) {
        reply = faultReply(*fault);
    } else {
        Call call;
        call.server = server;
        call.method = rec.method;
        call.query = rec.query;
        call.cookies = parseCookies(req);
        call.req = &req;
        call.heardAt = heardAt;
        if (!req.body.empty())
            call.body = json::parse(req.body, nullptr, false);
        if (call.body.is_discarded())
            call.body = nullptr;
        {
            std::lock_guard lock(mu);
            reply = dispatch(call);
            // (A fault's own bytes go out in its place: the client never sees it.)
            if (reply.unanswered && !(fault && fault->wireBytes))
                unanswered.push_back(rec.method + ": " + jsonText(reply.body.value("errmsg", json())));
            if (fault && fault->httpStatus != 200)
                reply.status = fault->httpStatus;
            ++handledCounts[rec.method];
        }
        handledCv.notify_all();
    }
    if (fault && fault->answerHeld) {
        {
            std::lock_guard held(waitMu);
            ++heldCounts[heldKey];
        }
        waitCv.notify_all();
        awaitRelease(false);
    }
    if (handledFirst) {
        if (fault->delayMs > 0)
            sleepMs(fault->delayMs);
        if (fault->dropConnection)
            reply.drop = true;
    }
    if (fault && fault->workAfterDrop)
        reply.drop = true;

    if (reply.drop) {
        dropConnection(req);
        res.status = 500;
        return;
    }
    if (fault && sendsRaw(*fault)) {
        sendRawReply(req, *fault, reply);
        res.status = 500; // never seen: the connection is closed
        return;
    }
    res.status = reply.status;
    // An origin server with a clock dates every reply (RFC 9110): the client fences the look
    // for a bill whose save went unanswered by it.
    res.set_header("Date", httpDate(day));
    for (const auto &[name, value] : reply.headers)
        res.set_header(name, value);
    if (reply.hugeBytes > 0) {
        // Generated piece by piece, so a body of hundreds of megabytes costs no memory here.
        const std::size_t total = reply.hugeBytes;
        res.set_content_provider(total, reply.contentType, [total](std::size_t offset, std::size_t length, httplib::DataSink &sink) {
            static const std::string head = R"({"errcode":0,"errmsg":"","data":")";
            const std::size_t n = std::min(length, total - offset);
            std::string piece(n, 'a');
            for (std::size_t k = offset; k < std::min(offset + n, head.size()); ++k)
                piece[k - offset] = head[k];
            for (std::size_t k = std::max(offset, total - 2); k < offset + n; ++k)
                piece[k - offset] = k + 2 == total ? '"' : '}';
            return sink.write(piece.data(), piece.size());
        });
        return;
    }
    res.set_content(reply.raw ? *reply.raw : dumpBody(reply.body), reply.contentType);
}

void SandboxServer::Impl::sendRawReply(const httplib::Request &req, const Fault &fault, const Reply &reply)
{
    const int fd = socketOf(req);
    if (fd < 0)
        return;
    std::string bytes;
    if (fault.wireBytes) {
        bytes = *fault.wireBytes;
    } else if (!fault.hang || fault.trickleBytes > 0) {
        // A plain hang sends nothing; a trickle sends what the server would have said.
        const std::string body = reply.raw ? *reply.raw
                               : reply.hugeBytes > 0 ? hugeEnvelope(reply.hugeBytes)
                                                     : dumpBody(reply.body);
        bytes = wireReply(reply.status, body, std::nullopt, reply.contentType);
    }
    // The sandbox's own reply trickles only its body: the headers go at once, as from a
    // server that stalls while it produces the data. Given wire bytes trickle whole.
    std::size_t at = 0;
    if (!fault.wireBytes) {
        const auto headEnd = bytes.find("\r\n\r\n");
        at = headEnd == std::string::npos ? 0 : headEnd + 4;
        if (at > 0 && ::send(fd, bytes.data(), at, MSG_NOSIGNAL) != static_cast<ssize_t>(at))
            at = bytes.size();
    }
    const std::size_t step = fault.trickleBytes > 0 ? fault.trickleBytes : std::max<std::size_t>(bytes.size(), 1);
    for (; at < bytes.size() && !stopping; at += step) {
        if (fault.trickleEveryMs > 0)
            sleepMs(fault.trickleEveryMs);
        const std::size_t n = std::min(step, bytes.size() - at);
        if (::send(fd, bytes.data() + at, n, MSG_NOSIGNAL) != static_cast<ssize_t>(n))
            break;
    }
    if (fault.hang)
        sleepMs(24 * 3600 * 1000); // until stop()
    shutdown(fd, SHUT_RDWR);
}

Reply SandboxServer::Impl::dispatch(Call &call)
{
    const httplib::Request &req = *call.req;
    if (req.method == "POST" && req.path.rfind(kMethodPrefix, 0) == 0)
        return call.server == Server::Tenant ? tenantCall(call) : clientCall(call);
    if (req.method == "POST" && call.server == Server::Tenant && req.path == "/print")
        return printServerCall(call);
    if (req.method == "GET" && call.method.rfind("files/", 0) == 0)
        return getUploaded(call.method.substr(6));
    if (req.method == "GET" && call.server == Server::Tenant && call.method.rfind("docs/", 0) == 0)
        return getDocument(call.method.substr(5));
    if (req.method == "GET" && call.server == Server::Client && call.method.rfind("exports/", 0) == 0)
        return getDocument(call.method.substr(8), "exports");
    Reply r;
    r.status = 404;
    r.raw = "not found";
    r.contentType = "text/plain; charset=utf-8";
    return r;
}

Reply SandboxServer::Impl::getDocument(const std::string &name, const char *folder)
{
    Reply r;
    r.contentType = "text/markdown; charset=utf-8";
    // Only plain names inside docs/: no way up or out of the fixtures.
    const bool plain = !name.empty() && name.find("..") == std::string::npos
        && name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-./")
               == std::string::npos
        && name[0] != '/';
    if (plain && std::string(folder) == "exports")
        if (const auto it = exports.find(name); it != exports.end()) {
            r.raw = it->second.content;
            r.contentType = "application/pdf";
            return r;
        }
    if (plain) {
        const auto path = dataDir / folder / name;
        std::ifstream in(path, std::ios::binary);
        if (in) {
            r.raw = std::string(std::istreambuf_iterator<char>(in), {});
            if (name.size() > 5 && name.compare(name.size() - 5, 5, ".html") == 0)
                r.contentType = "text/html; charset=utf-8";
            else if (std::string(folder) != "docs")
                r.contentType = name.size() > 4 && name.compare(name.size() - 4, 4, ".pdf") == 0 ? "application/pdf"
                                                                                               : "application/octet-stream";
            return r;
        }
    }
    r.status = 404;
    r.raw = "not found";
    r.contentType = "text/plain; charset=utf-8";
    return r;
}

Reply SandboxServer::Impl::getUploaded(const std::string &path)
{
    Reply r;
    const auto slash = path.find('/');
    const auto it = uploads.find(path.substr(0, slash));
    if (it == uploads.end()) {
        r.status = 404;
        r.raw = "not found";
        r.contentType = "text/plain; charset=utf-8";
        return r;
    }
    r.raw = it->second.content;
    r.contentType = "application/octet-stream";
    return r;
}

Reply SandboxServer::Impl::fileUpload(Call &call)
{
    const httplib::Request &req = *call.req;
    if (!req.has_file("file"))
        return failReply(1, "没有上传文件");
    const httplib::MultipartFormData part = req.get_file_value("file");
    const std::string id = std::to_string(++uploadCounter);
    std::string name = part.filename.empty() ? "file" : part.filename;
    uploads[id] = UploadedFile{name, part.content};
    std::string safe;
    for (char c : name)
        safe += (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-') ? c : '_';
    json data = json::object();
    const std::string base = call.server == Server::Tenant ? tenantBaseUrl() : clientBaseUrl() + "/";
    data["web_url"] = base + "files/" + id + "/" + safe;
    data["file_id"] = id;
    data["file_name"] = name;
    data["file_size"] = part.content.size();
    return okReply(std::move(data));
}

// ---- public API ----

std::string deeplyNested(int depth, const std::string &inner)
{
    std::string out(static_cast<std::size_t>(std::max(depth, 0)), '[');
    out += inner;
    out.append(static_cast<std::size_t>(std::max(depth, 0)), ']');
    return out;
}

std::string wireReply(int status, const std::string &body, std::optional<std::size_t> declaredLength,
                      const std::string &contentType)
{
    std::string out = "HTTP/1.1 " + std::to_string(status) + (status >= 200 && status < 300 ? " OK" : " Status") + "\r\n";
    out += "Content-Type: " + contentType + "\r\n";
    out += "Content-Length: " + std::to_string(declaredLength.value_or(body.size())) + "\r\n";
    out += "Connection: close\r\n\r\n";
    out += body;
    return out;
}

std::string RecordedRequest::header(const std::string &lowerName) const
{
    const auto it = headers.find(lower(lowerName));
    return it == headers.end() ? std::string() : it->second;
}

json RecordedRequest::jsonBody() const
{
    json j = json::parse(body, nullptr, false);
    return j.is_discarded() ? json() : j;
}

SandboxServer::SandboxServer(Options options)
    : d(std::make_unique<Impl>(std::move(options)))
{
    // Loaded here, so a test may change rows or replies before start().
    std::lock_guard lock(d->mu);
    d->fixturesOk = d->loadFixtures();
    d->entities.setToday(d->opt.today);
    d->tenantEntities.setToday(d->opt.today);
    d->entities.setStrictFilters(d->opt.strictFilters);
    d->tenantEntities.setStrictFilters(d->opt.strictFilters);
    d->entities.setSettlementOnPayLines(d->opt.settlementOnPayLines);
}

SandboxServer::~SandboxServer()
{
    stop();
}

bool SandboxServer::start()
{
    if (d->started)
        return true;
    if (!d->fixturesOk)
        return false;
    auto setup = [this](httplib::Server &http, Server which) {
        // httplib's default also sets SO_REUSEPORT, which lets a second sandbox share a port
        // that is in use and split its requests; a port in use must fail to bind instead.
        http.set_socket_options([](int sock) {
            int yes = 1;
            setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        });
        // One request per connection ("Connection: close" on every reply). A kept connection
        // that the server drops when idle can meet the client's next request on its way: the
        // client then fails that request (a body it has started to send is never sent twice),
        // which under a busy test run happened often enough to fail tests at random. The
        // client's handling of such a drop has tests of its own, on a server that keeps its
        // connections (setKeepsConnections).
        http.set_keep_alive_max_count(keptRequestsPerConnection(d->keepsConnections[which]));
        // httplib's keep-alive wait is also its wait for the first byte of a new connection's
        // request, and its read time-out the wait for the rest: a real server gives both a
        // minute or so (nginx: 60 s). A short one cut the requests of a busy computer, whose
        // bodies the program hands over through its event loop, before any of them was read.
        // (With one request per connection no connection is ever kept idle.)
        http.set_keep_alive_timeout(30);
        // Without it every small loopback reply waits for the delayed ACK (~40 ms).
        http.set_tcp_nodelay(true);
        http.set_read_timeout(30, 0);
        http.set_payload_max_length(64 * 1024 * 1024);
        auto handler = [this, which](const httplib::Request &req, httplib::Response &res) {
            const AnsweringPeer answering(which == Server::Tenant ? d->tenantPort : d->clientPort, req.remote_port);
            d->handle(which, req, res);
        };
        http.Post(".*", handler);
        http.Get(".*", handler);
        // httplib refuses a POST without Content-Length before any handler runs; such a call
        // has no body, so answer it here like any other.
        http.set_pre_routing_handler([handler](const httplib::Request &req, httplib::Response &res) {
            if (req.method == "POST" && !req.has_header("Content-Length") && !req.has_header("Transfer-Encoding")) {
                handler(req, res);
                return httplib::Server::HandlerResponse::Handled;
            }
            return httplib::Server::HandlerResponse::Unhandled;
        });
        http.set_exception_handler([](const httplib::Request &, httplib::Response &res, std::exception_ptr ep) {
            std::string what = "internal error";
            try {
                std::rethrow_exception(ep);
            } catch (const std::exception &e) {
                what = e.what();
            } catch (...) {
            }
            json body = json::object();
            body["errcode"] = 500;
            body["errmsg"] = what;
            res.status = 500;
            res.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace),
                            "application/json; charset=utf-8");
        });
    };
    setup(d->tenantHttp, Server::Tenant);
    setup(d->clientHttp, Server::Client);

    auto bind = [this](httplib::Server &http, int wanted) -> int {
        if (wanted == 0)
            return http.bind_to_any_port(d->opt.host);
        return http.bind_to_port(d->opt.host, wanted) ? wanted : -1;
    };
    d->tenantPort = bind(d->tenantHttp, d->opt.tenantPort);
    if (d->tenantPort <= 0) {
        d->error = "cannot listen on " + d->opt.host + ":" + std::to_string(d->opt.tenantPort);
        return false;
    }
    d->clientPort = bind(d->clientHttp, d->opt.clientPort);
    if (d->clientPort <= 0) {
        d->error = "cannot listen on " + d->opt.host + ":" + std::to_string(d->opt.clientPort);
        d->tenantHttp.stop();
        return false;
    }
    d->stopping = false;
    d->tenantThread = std::thread([this] { d->tenantHttp.listen_after_bind(); });
    d->clientThread = std::thread([this] { d->clientHttp.listen_after_bind(); });
    d->started = true;
    // httplib's stop() does nothing until its accept loop runs: a stop() right after start()
    // would otherwise leave the threads waiting for a connection forever.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!d->tenantHttp.is_running() || !d->clientHttp.is_running()) {
        if (std::chrono::steady_clock::now() > deadline) {
            d->error = "the HTTP servers did not start";
            stop();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void SandboxServer::setDown(Server server, bool down)
{
    if (!d->started || down == isDown(server))
        return;
    httplib::Server &http = server == Server::Tenant ? d->tenantHttp : d->clientHttp;
    std::thread &thread = server == Server::Tenant ? d->tenantThread : d->clientThread;
    if (down) {
        http.stop();
        closeAcceptedConnections(server == Server::Tenant ? d->tenantPort : d->clientPort);
        {
            std::lock_guard lock(d->mu);
            d->closingLate.erase(server); // closed now
        }
        if (thread.joinable())
            thread.join();
        (server == Server::Tenant ? d->tenantDown : d->clientDown) = true;
        return;
    }
    const int port = server == Server::Tenant ? d->tenantPort : d->clientPort;
    // Read by httplib's workers as each connection begins: set only while none runs.
    http.set_keep_alive_max_count(keptRequestsPerConnection(d->keepsConnections[server]));
    if (!http.bind_to_port(d->opt.host, port)) {
        d->error = "cannot listen again on " + d->opt.host + ":" + std::to_string(port);
        return;
    }
    thread = std::thread([&http] { http.listen_after_bind(); });
    while (!http.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    (server == Server::Tenant ? d->tenantDown : d->clientDown) = false;
}

bool SandboxServer::isDown(Server server) const
{
    return server == Server::Tenant ? d->tenantDown : d->clientDown;
}

void SandboxServer::restart(Server server)
{
    const bool wasDown = isDown(server);
    setDown(server, true);
    {
        std::lock_guard lock(d->mu);
        d->forgetSessions(server);
    }
    if (!wasDown)
        setDown(server, false);
}

void SandboxServer::restartClosingLate(Server server)
{
    // The port never closes: by the time such a close reaches the client the restarted server
    // listens again, and a connection it makes anew meets that one.
    const int port = server == Server::Tenant ? d->tenantPort : d->clientPort;
    std::lock_guard lock(d->mu);
    std::set<int> &late = d->closingLate[server];
    late.clear();
    for (const AcceptedConnection &c : idleAcceptedConnections(port))
        late.insert(c.clientPort);
    d->forgetSessions(server);
}

void SandboxServer::setKeepsConnections(Server server, bool keep)
{
    bool &keeps = d->keepsConnections[server];
    if (keeps == keep)
        return;
    keeps = keep;
    if (!d->started || isDown(server))
        return; // taken when it listens again
    setDown(server, true);
    setDown(server, false);
}

void SandboxServer::stop()
{
    if (!d->started)
        return;
    {
        std::lock_guard lock(d->waitMu);
        d->stopping = true;
    }
    d->waitCv.notify_all();
    d->tenantHttp.stop();
    d->clientHttp.stop();
    closeAcceptedConnections(d->tenantPort);
    closeAcceptedConnections(d->clientPort);
    {
        std::lock_guard lock(d->mu);
        d->closingLate.clear();
    }
    d->tenantDown = d->clientDown = false;
    if (d->tenantThread.joinable())
        d->tenantThread.join();
    if (d->clientThread.joinable())
        d->clientThread.join();
    d->started = false;
}

std::string SandboxServer::lastError() const
{
    return d->error;
}

int SandboxServer::tenantPort() const { return d->tenantPort; }
int SandboxServer::clientPort() const { return d->clientPort; }
std::string SandboxServer::tenantBaseUrl() const { return d->tenantBaseUrl(); }
std::string SandboxServer::clientBaseUrl() const { return d->clientBaseUrl(); }

std::vector<std::string> SandboxServer::exportedTexts() const
{
    std::lock_guard lock(d->mu);
    std::vector<std::string> texts;
    for (const std::string &name : d->exportOrder)
        texts.push_back(d->exports.at(name).text);
    return texts;
}

std::vector<RecordedRequest> SandboxServer::requests() const
{
    std::lock_guard lock(d->mu);
    return d->recorded;
}

std::vector<RecordedRequest> SandboxServer::requests(const std::string &method) const
{
    std::lock_guard lock(d->mu);
    std::vector<RecordedRequest> out;
    for (const auto &r : d->recorded)
        if (r.method == method)
            out.push_back(r);
    return out;
}

void SandboxServer::clearRequests()
{
    std::lock_guard lock(d->mu);
    d->recorded.clear();
}

std::vector<std::string> SandboxServer::unansweredRequests() const
{
    std::lock_guard lock(d->mu);
    return d->unanswered;
}

void SandboxServer::forgetUnansweredRequests()
{
    std::lock_guard lock(d->mu);
    d->unanswered.clear();
}

std::size_t SandboxServer::handled(const std::string &method) const
{
    std::lock_guard lock(d->mu);
    return countIn(d->handledCounts, method);
}

std::size_t SandboxServer::unheard(const std::string &method) const
{
    std::lock_guard lock(d->mu);
    return countIn(d->unheardCounts, method);
}

std::size_t SandboxServer::answered(const std::string &method) const
{
    std::lock_guard lock(d->mu);
    return countIn(d->answeredCounts, method);
}

bool SandboxServer::waitUntilHandled(const std::string &method, std::size_t count, int timeoutMs) const
{
    std::unique_lock lock(d->mu);
    return d->handledCv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        const auto it = d->handledCounts.find(method);
        return it != d->handledCounts.end() && it->second >= count;
    });
}

void SandboxServer::setFault(Server server, const std::string &method, Fault fault)
{
    std::lock_guard lock(d->mu);
    const std::string m = method.substr(0, method.find('?'));
    if (fault.times == 0)
        d->faults.erase({server, m});
    else
        d->faults[{server, m}] = std::move(fault);
}

bool SandboxServer::release(Server server, const std::string &method)
{
    const std::pair<Server, std::string> key{server, method};
    {
        std::unique_lock lock(d->waitMu);
        if (d->heldCounts[key] <= d->releases[key]) {
            d->unmetReleases.push_back(method + ": released with no request of it held; nothing was let go");
            return false;
        }
        ++d->releases[key];
    }
    d->waitCv.notify_all();
    return true;
}

bool SandboxServer::releaseWhenHeld(Server server, const std::string &method, int withinMs)
{
    const std::pair<Server, std::string> key{server, method};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(withinMs);
    // A program on the calling thread sends its requests from that thread's event loop.
    const QCoreApplication *app = QCoreApplication::instance();
    const bool turnsTheLoop = app && QThread::currentThread() == app->thread();
    for (;;) {
        {
            std::unique_lock lock(d->waitMu);
            const auto heldNow = [&] { return d->heldCounts[key] > d->releases[key]; };
            const auto until = turnsTheLoop ? std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(10)) : deadline;
            d->waitCv.wait_until(lock, until, [&] { return heldNow() || d->stopping.load(); });
            if (heldNow()) {
                ++d->releases[key];
                lock.unlock();
                d->waitCv.notify_all();
                return true;
            }
            if (d->stopping || std::chrono::steady_clock::now() >= deadline) {
                d->unmetReleases.push_back(method + ": released with no request of it held, none came within "
                                           + std::to_string(withinMs) + " ms; nothing was let go");
                return false;
            }
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

std::size_t SandboxServer::releaseAll(Server server, const std::string &method)
{
    std::size_t given = 0;
    {
        std::lock_guard lock(d->waitMu);
        const std::pair<Server, std::string> key{server, method};
        const int waiting = d->heldCounts[key] - d->releases[key];
        if (waiting > 0) {
            d->releases[key] += waiting;
            given = std::size_t(waiting);
        }
    }
    d->waitCv.notify_all();
    return given;
}

std::size_t SandboxServer::held(Server server, const std::string &method) const
{
    std::lock_guard lock(d->waitMu);
    const std::pair<Server, std::string> key{server, method};
    const std::size_t heldNow = countIn(d->heldCounts, key);
    const std::size_t released = countIn(d->releases, key);
    return heldNow > released ? heldNow - released : 0;
}

std::vector<std::string> SandboxServer::unmetReleases() const
{
    std::lock_guard lock(d->waitMu);
    return d->unmetReleases;
}

void SandboxServer::forgetUnmetReleases()
{
    std::lock_guard lock(d->waitMu);
    d->unmetReleases.clear();
}

std::size_t SandboxServer::pending(const std::string &method) const
{
    std::lock_guard lock(d->mu);
    return countIn(d->pendingCounts, method);
}

void SandboxServer::clearFaults()
{
    std::lock_guard lock(d->mu);
    d->faults.clear();
}

json SandboxServer::rows(const std::string &entity) const
{
    std::lock_guard lock(d->mu);
    return d->entities.rows(entity);
}

std::vector<std::string> SandboxServer::entityNames() const
{
    std::lock_guard lock(d->mu);
    return d->entities.names();
}

std::vector<std::string> SandboxServer::openResultTags(const std::string &entity) const
{
    std::lock_guard lock(d->mu);
    return d->entities.openResults(entity);
}

void SandboxServer::setRows(const std::string &entity, json rows)
{
    std::lock_guard lock(d->mu);
    d->entities.setRows(entity, std::move(rows));
}

bool SandboxServer::loadEntity(const std::string &entity, const json &content)
{
    std::lock_guard lock(d->mu);
    std::string error;
    return d->entities.load(entity, content, error);
}

void SandboxServer::setConfig(const std::string &method, json data)
{
    std::lock_guard lock(d->mu);
    d->configs[method.substr(0, method.find('?'))] = std::move(data);
    d->testConfigs.insert(method.substr(0, method.find('?')));
}

void SandboxServer::setOption(const std::string &id, json content)
{
    std::lock_guard lock(d->mu);
    d->optionContents[id] = std::move(content);
}

void SandboxServer::setOptionGroups(json groups)
{
    std::lock_guard lock(d->mu);
    d->adoptOptionGroups(std::move(groups));
}

void SandboxServer::setPerm(const std::string &appId, json perms)
{
    std::lock_guard lock(d->mu);
    d->perms[appId] = std::move(perms);
}

void SandboxServer::setToday(const std::string &day)
{
    std::lock_guard lock(d->mu);
    d->opt.today = day;
    d->entities.setToday(day);
    d->tenantEntities.setToday(day);
}

void SandboxServer::setSandboxBillKeys(bool given)
{
    std::lock_guard lock(d->mu);
    d->opt.sandboxBillKeys = given;
}

void SandboxServer::setSettlementOnPayLines(bool onPayLines)
{
    std::lock_guard lock(d->mu);
    d->opt.settlementOnPayLines = onPayLines;
    d->entities.setSettlementOnPayLines(onPayLines);
}

void SandboxServer::setListOrder(ListOrder order)
{
    std::lock_guard lock(d->mu);
    d->entities.setListOrder(order);
}

void SandboxServer::setExitTimeout(std::optional<int> seconds)
{
    std::lock_guard lock(d->mu);
    d->exitTimeout = seconds;
}

void SandboxServer::setNoSessionErrcode(Server server, int errcode)
{
    std::lock_guard lock(d->mu);
    (server == Server::Tenant ? d->tenantNoSessionErrcode : d->clientNoSessionErrcode) = errcode;
}

json SandboxServer::tenantRows(const std::string &entity) const
{
    std::lock_guard lock(d->mu);
    return d->tenantEntities.rows(entity);
}

void SandboxServer::setTenantRows(const std::string &entity, json rows)
{
    std::lock_guard lock(d->mu);
    d->tenantEntities.setRows(entity, std::move(rows));
}

void SandboxServer::setTenantConfig(const std::string &method, json data)
{
    std::lock_guard lock(d->mu);
    d->tenantConfigs[method.substr(0, method.find('?'))] = std::move(data);
}

void SandboxServer::setBindingState(const std::string &accountBindId, int state)
{
    std::lock_guard lock(d->mu);
    if (json *b = d->findBinding(accountBindId))
        (*b)["bind_state"] = state;
}

std::optional<std::string> SandboxServer::uploadedFile(const std::string &fileId) const
{
    std::lock_guard lock(d->mu);
    const auto it = d->uploads.find(fileId);
    if (it == d->uploads.end())
        return std::nullopt;
    return it->second.content;
}

} // namespace sandbox
