// Placeholder until the server is written: every method is inert.
#include "sandbox/sandbox_server.h"

namespace sandbox {
struct SandboxServer::Impl {};
std::string RecordedRequest::header(const std::string &) const { return {}; }
json RecordedRequest::jsonBody() const { return json::parse(body, nullptr, false); }
SandboxServer::SandboxServer(Options) : d(std::make_unique<Impl>()) {}
SandboxServer::~SandboxServer() = default;
bool SandboxServer::start() { return false; }
void SandboxServer::stop() {}
int SandboxServer::tenantPort() const { return 0; }
int SandboxServer::clientPort() const { return 0; }
std::string SandboxServer::tenantBaseUrl() const { return {}; }
std::string SandboxServer::clientBaseUrl() const { return {}; }
std::vector<RecordedRequest> SandboxServer::requests() const { return {}; }
std::vector<RecordedRequest> SandboxServer::requests(const std::string &) const { return {}; }
void SandboxServer::clearRequests() {}
void SandboxServer::setFault(Server, const std::string &, Fault) {}
void SandboxServer::clearFaults() {}
json SandboxServer::rows(const std::string &) const { return json::array(); }
void SandboxServer::setRows(const std::string &, json) {}
void SandboxServer::setConfig(const std::string &, json) {}
void SandboxServer::setOption(const std::string &, json) {}
void SandboxServer::setPerm(const std::string &, json) {}
void SandboxServer::setExitTimeout(std::optional<int>) {}
}
