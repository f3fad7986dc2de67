// Loads a data set: readable JSON files under fixtures/<dataSet>/ (layout in fixtures/README.md).
#include "sandbox/sandbox_impl.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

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

namespace ch = std::chrono;

// The day a text starts with: "yyyy-MM-dd" alone or before a time.
std::optional<ch::year_month_day> leadingDay(const std::string &s)
{
    if (s.size() < 10 || (s.size() > 10 && s[10] != ' ' && s[10] != 'T') || s[4] != '-' || s[7] != '-')
        return std::nullopt;
    for (const int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (s[i] < '0' || s[i] > '9')
            return std::nullopt;
    const ch::year_month_day d{ch::year(std::stoi(s.substr(0, 4))), ch::month(unsigned(std::stoi(s.substr(5, 2)))),
                               ch::day(unsigned(std::stoi(s.substr(8, 2))))};
    return d.ok() ? std::optional(d) : std::nullopt;
}

// The dates of a data set's business (bills, their deliveries, a record made last month) lie near
// its day and move with it; far ones are calendar facts (an account set's expiry, a record made
// years ago, a birthday) and stay.
constexpr int kNearDays = 366;

// Moves every date of a fixture's content that lies near the data set's day `from` by `days`, the
// time of day kept.
void moveDates(json &v, int days, ch::sys_days from)
{
    if (v.is_string()) {
        std::string &s = v.get_ref<std::string &>();
        if (const auto d = leadingDay(s); d && std::abs((ch::sys_days(*d) - from).count()) <= kNearDays) {
            const ch::year_month_day moved(ch::sys_days(*d) + ch::days(days));
            char buf[16];
            std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", int(moved.year()), unsigned(moved.month()), unsigned(moved.day()));
            s = buf + s.substr(10);
        }
    } else if (v.is_structured()) {
        for (json &entry : v)
            moveDates(entry, days, from);
    }
}

// The whole days from the data set's day to the server's; 0 unless both are given.
int daysToToday(const Options &opt)
{
    const auto from = leadingDay(opt.dataSetDay), to = leadingDay(opt.today);
    if (opt.dataSetDay.size() != 10 || opt.today.size() != 10 || !from || !to)
        return 0;
    return int((ch::sys_days(*to) - ch::sys_days(*from)).count());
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

// What a data set loads to, before anything changes it.
struct LoadedDataSet {
    json users, bindings, accounts, installFile;
    std::map<std::string, json> tenantConfigs;
    EntityStore tenantEntities, entities;
    std::map<std::string, json> configs, optionContents, perms;
    json optionGroups, appCatalogue, cardCatalogue, homeAppIds, homeCardIds;
};

// Copies each of them from `from` to `to` (a sandbox or a kept data set): the one list of them.
template<typename To, typename From>
void copyLoaded(To &to, const From &from)
{
    to.users = from.users;
    to.bindings = from.bindings;
    to.accounts = from.accounts;
    to.installFile = from.installFile;
    to.tenantConfigs = from.tenantConfigs;
    to.tenantEntities = from.tenantEntities;
    to.entities = from.entities;
    to.configs = from.configs;
    to.optionContents = from.optionContents;
    to.perms = from.perms;
    to.optionGroups = from.optionGroups;
    to.appCatalogue = from.appCatalogue;
    to.cardCatalogue = from.cardCatalogue;
    to.homeAppIds = from.homeAppIds;
    to.homeCardIds = from.homeCardIds;
}

// Every file of a data set by its path, size and time, in path order: the set as it stands.
std::string filesStamp(const fs::path &dir)
{
    std::vector<std::string> lines;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec))
            continue;
        const auto size = it->file_size(ec);
        const auto stamp = it->last_write_time(ec).time_since_epoch().count();
        lines.push_back(it->path().string() + ' ' + std::to_string(size) + ' ' + std::to_string(stamp));
    }
    std::sort(lines.begin(), lines.end());
    std::string all;
    for (const auto &line : lines)
        all += line + '\n';
    return all;
}

} // namespace

// Every test starts a sandbox of its own on the same data set: what the set loads to is kept per
// process and copied into each new sandbox, as long as no file of the set changed. Loaded at every
// start (a copy of each file, its dates moved, its bills composed, then copied again into the
// stores) it took a fifth of a save-outcome suite's time.
bool SandboxServer::Impl::loadFixtures()
{
    struct Kept {
        std::string stamp;
        LoadedDataSet set;
    };
    static std::mutex mutex;
    static std::map<std::string, Kept> kept;
    const std::string key = dataDir.string() + '|' + opt.dataSetDay + '|' + opt.today;
    const std::string stamp = filesStamp(dataDir);
    {
        std::lock_guard lock(mutex);
        const auto it = kept.find(key);
        if (it != kept.end() && it->second.stamp == stamp) {
            copyLoaded(*this, it->second.set);
            return true;
        }
    }
    if (!loadFixtureFiles())
        return false;
    Kept now{stamp, {}};
    copyLoaded(now.set, *this);
    std::lock_guard lock(mutex);
    kept[key] = std::move(now);
    return true;
}

bool SandboxServer::Impl::loadFixtureFiles()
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
    // The stored rows of a data set written for another day read as of the server's day.
    const int moved = daysToToday(opt);
    const auto dataSetDay = leadingDay(opt.dataSetDay);
    const ch::sys_days from = dataSetDay ? ch::sys_days(*dataSetDay) : ch::sys_days();
    auto dated = [moved, from](const json &c) {
        json content = c;
        if (moved != 0)
            moveDates(content, moved, from);
        return content;
    };
    if (moved != 0)
        moveDates(bindings, moved, from);
    if (!forEachJson(tenantDir / "entities", error, [&](const std::string &name, const json &c) {
            return tenantEntities.load(name, dated(c), error);
        }))
        return false;

    if (!forEachJson(dataDir / "entities", error, [&](const std::string &name, const json &c) {
            return entities.load(name, dated(c), error);
        }))
        return false;
    entities.composeSampleBills();
    if (!forEachJson(dataDir / "config", error, [&](const std::string &name, const json &c) {
            configs[name] = dated(c);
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
