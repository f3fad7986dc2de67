// Start-up of the program against the bare window (bare_window.cpp): the time from starting
// the process to its version-check request reaching the sandbox server, and the resident
// memory while the start page waits for that reply (the sandbox holds it back for a while).
// Each run gets empty data and configuration directories, i.e. a first start.
//     startup_measure --program build/src/corvane --bare build/bench/startup/bare_window [--runs 15] [--platform offscreen|xcb]
#include "sandbox/sandbox_server.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Sample {
    double ms = 0;    // wall clock from spawn to the request at the server
    double cpuMs = 0; // CPU time of all the process's threads by then
    long rssKb = 0;
};

// Run time of every thread of the process so far (/proc/PID/task/*/schedstat, nanoseconds).
double cpuMs(pid_t pid)
{
    double ns = 0;
    std::error_code ec;
    for (const auto &t : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream in(t.path() / "schedstat");
        double run = 0;
        if (in >> run)
            ns += run;
    }
    return ns / 1e6;
}

long rssKb(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

std::optional<Sample> runOnce(sandbox::SandboxServer &server, const std::string &program, const std::string &platform,
                              int holdMs)
{
    namespace fs = std::filesystem;
    char tmpl[] = "/tmp/corvane-startup-XXXXXX";
    const char *dir = mkdtemp(tmpl);
    if (!dir)
        return std::nullopt;
    const std::string root = dir;
    fs::create_directories(root + "/data");
    fs::create_directories(root + "/config");

    std::vector<std::string> envs;
    for (char **e = environ; *e; ++e) {
        const std::string kv = *e;
        if (kv.rfind("XDG_DATA_HOME=", 0) == 0 || kv.rfind("XDG_CONFIG_HOME=", 0) == 0
            || kv.rfind("QT_QPA_PLATFORM=", 0) == 0 || kv.rfind("CORVANE_SERVER_URL=", 0) == 0)
            continue;
        envs.push_back(kv);
    }
    envs.push_back("XDG_DATA_HOME=" + root + "/data");
    envs.push_back("XDG_CONFIG_HOME=" + root + "/config");
    envs.push_back("QT_QPA_PLATFORM=" + platform);
    std::vector<char *> envp;
    for (auto &s : envs)
        envp.push_back(s.data());
    envp.push_back(nullptr);

    std::string a0 = program, a1 = "--server", a2 = server.tenantBaseUrl();
    char *argv[] = {a0.data(), a1.data(), a2.data(), nullptr};

    server.clearRequests();
    const auto t0 = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
        return std::nullopt;
    std::optional<Sample> sample;
    const auto deadline = t0 + std::chrono::seconds(20);
    while (Clock::now() < deadline) {
        if (!server.requests("install_file.get").empty()) {
            Sample s;
            s.ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            s.cpuMs = cpuMs(pid);
            // The reply is held back: the window is up and idle, waiting for it.
            std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
            s.rssKb = rssKb(pid);
            sample = s;
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    fs::remove_all(root);
    return sample;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : (v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2);
}

} // namespace

int main(int argc, char **argv)
{
    std::string program, bare, platform = "offscreen";
    int runs = 15;
    const int holdMs = 600;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string k = argv[i], v = argv[i + 1];
        if (k == "--program")
            program = v;
        else if (k == "--bare")
            bare = v;
        else if (k == "--runs")
            runs = std::max(1, std::atoi(v.c_str()));
        else if (k == "--platform")
            platform = v;
    }
    if (program.empty() || bare.empty()) {
        std::cerr << "usage: startup_measure --program PATH --bare PATH [--runs N] [--platform offscreen|xcb]\n";
        return 2;
    }

    sandbox::SandboxServer server;
    if (!server.start()) {
        std::cerr << server.lastError() << "\n";
        return 1;
    }
    sandbox::Fault hold;
    hold.delayMs = holdMs + 400;
    server.setFault(sandbox::Server::Tenant, "install_file.get", hold);

    struct Prog {
        const char *name;
        std::string path;
        std::vector<double> ms, cpu, rss;
    };
    std::vector<Prog> progs{{"bare window", bare, {}, {}, {}}, {"corvane", program, {}, {}, {}}};
    // One warm-up run each (disk and font caches), then alternate.
    for (auto &p : progs)
        runOnce(server, p.path, platform, holdMs);
    for (int r = 0; r < runs; ++r) {
        for (auto &p : progs) {
            auto s = runOnce(server, p.path, platform, holdMs);
            if (!s) {
                std::cerr << p.name << ": no request within 20 s\n";
                return 1;
            }
            p.ms.push_back(s->ms);
            p.cpu.push_back(s->cpuMs);
            p.rss.push_back(double(s->rssKb));
        }
    }
    std::printf("platform %s, %d runs each, medians\n", platform.c_str(), runs);
    for (const auto &p : progs)
        std::printf("%-12s start to request %7.1f ms (min %6.1f, max %6.1f)   CPU by then %6.1f ms   resident %6.1f MiB\n",
                    p.name, median(p.ms), *std::min_element(p.ms.begin(), p.ms.end()),
                    *std::max_element(p.ms.begin(), p.ms.end()), median(p.cpu), median(p.rss) / 1024.0);
    std::printf("ratio        time %.2f (min %.2f)   CPU %.2f   memory %.2f\n", median(progs[1].ms) / median(progs[0].ms),
                *std::min_element(progs[1].ms.begin(), progs[1].ms.end())
                    / *std::min_element(progs[0].ms.begin(), progs[0].ms.end()),
                median(progs[1].cpu) / median(progs[0].cpu), median(progs[1].rss) / median(progs[0].rss));
    server.stop();
    return 0;
}
