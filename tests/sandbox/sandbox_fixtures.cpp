// Loads a data set: readable JSON files under fixtures/<dataSet>/ (layout in fixtures/README.md).
#include "sandbox/sandbox_impl.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>

namespace sandbox {

namespace fs = std::filesystem;

namespace {

struct ParsedFile {
    std::uintmax_t size = 0;
    fs::file_time_type stamp;
    json content;
};

} // namespace

// Every test starts a sandbox of its own on the same data set, so the files are parsed once per
// process and copied after that: parsed at every start, they took half of a test's time. A file
// that changed (by size or time) is read again.
std::optional<json> readJsonFile(const fs::path &path, std::string &error)
{
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    const fs::file_time_type stamp = ec ? fs::file_time_type{} : fs::last_write_time(path, ec);
    if (ec) {
        error = "cannot read " + path.string();
        return std::nullopt;
    }
    static std::mutex mutex;
    static std::map<std::string, ParsedFile> parsed;
    {
        std::lock_guard lock(mutex);
        const auto it = parsed.find(path.string());
        if (it != parsed.end() && it->second.size == size && it->second.stamp == stamp)
            return it->second.content;
    }
    std::ifstream in(path, std::ios::binary);
    std::string text(size, '\0');
    if (!in || !in.read(text.data(), static_cast<std::streamsize>(size))) {
        error = "cannot read " + path.string();
        return std::nullopt;
    }
    try {
        json content = json::parse(text);
        std::lock_guard lock(mutex);
        parsed[path.string()] = ParsedFile{size, stamp, content};
        return content;
    } catch (const std::exception &e) {
        error = path.string() + ": " + e.what();
        return std::nullopt;
    }
}

namespace {

// Every *.json file of a folder, by the file name without ".json", in name order.
bool forEachJson(const fs::path &dir, std::string &error,
                 const std::function<bool(const std::string &, const json &)> &fn)
{
    if (!fs::is_directory(dir))
        return true;
    std::vector<fs::path> files;
    for (const auto &entry : fs::directory_iterator(dir))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto &path : files) {
        auto content = readJsonFile(path, error);
        if (!content)
            return false;
        if (!fn(path.stem().string(), *content))
            return false;
    }
    return true;
}

bool optionalFile(const fs::path &path, json &target, bool wantArray, std::string &error)
{
    if (!fs::exists(path))
        return true;
    auto content = readJsonFile(path, error);
    if (!content)
        return false;
    if (wantArray ? !content->is_array() : !content->is_object()) {
        error = path.string() + ": expected a JSON " + (wantArray ? "array" : "object");
        return false;
    }
    target = std::move(*content);
    return true;
}

} // namespace

bool SandboxServer::Impl::loadFixtures()
{
    if (!fs::is_directory(dataDir)) {
        error = "no data set folder " + dataDir.string();
        return false;
    }
    const fs::path tenantDir = dataDir / "tenant";
    if (!optionalFile(tenantDir / "users.json", users, true, error)
        || !optionalFile(tenantDir / "bindings.json", bindings, true, error)
        || !optionalFile(tenantDir / "accounts.json", accounts, true, error)
        || !optionalFile(tenantDir / "install_file.json", installFile, false, error))
        return false;
    if (!forEachJson(tenantDir / "methods", error, [this](const std::string &name, const json &c) {
            tenantConfigs[name] = c;
            return true;
        }))
        return false;
    if (!forEachJson(tenantDir / "entities", error, [this](const std::string &name, const json &c) {
            return tenantEntities.load(name, c, error);
        }))
        return false;

    if (!forEachJson(dataDir / "entities", error, [this](const std::string &name, const json &c) {
            return entities.load(name, c, error);
        }))
        return false;
    if (!forEachJson(dataDir / "config", error, [this](const std::string &name, const json &c) {
            configs[name] = c;
            return true;
        }))
        return false;

    json options = json::object();
    json permMap = json::object();
    json groups = json::array();
    if (!optionalFile(dataDir / "options.json", options, false, error)
        || !optionalFile(dataDir / "option_groups.json", groups, true, error)
        || !optionalFile(dataDir / "perms.json", permMap, false, error))
        return false;
    json apps = json::object();
    if (!optionalFile(dataDir / "apps.json", apps, false, error))
        return false;
    appCatalogue = apps.value("apps", json::array());
    cardCatalogue = apps.value("cards", json::array());
    homeAppIds = apps.value("home_apps", json::array());
    homeCardIds = apps.value("home_cards", json::array());
    // The stored options of options.json win over the contents the group file carries.
    adoptOptionGroups(std::move(groups));
    for (const auto &[id, content] : options.items())
        optionContents[id] = content;
    for (const auto &[appId, p] : permMap.items())
        perms[appId] = p;
    return true;
}

void SandboxServer::Impl::adoptOptionGroups(json groups)
{
    optionGroups = groups.is_array() ? std::move(groups) : json::array();
    for (const auto &group : optionGroups) {
        if (!group.is_object() || !group.contains("children") || !group["children"].is_array())
            continue;
        for (const auto &option : group["children"]) {
            if (!option.is_object() || !option.contains("id") || !option.contains("content"))
                continue;
            optionContents[jsonText(option["id"])] = option["content"];
        }
    }
}

} // namespace sandbox
