// corvane-sandbox: runs the sandbox server until it is killed (the demo's back-end).
//   corvane-sandbox --tenant-port N --client-port M --fixtures DIR [--data-set demo] [--host H]
//                   [--today yyyy-MM-dd]   (the server's day, default the machine's date: the lists'
//                                           date choices count from it and the demo data set's
//                                           dates move to it)
//                   [--lose-answer METHOD] (the first call of the account-set METHOD is done, and
//                                           then its answer never comes; may be repeated)
//                   [--sandbox-bill-keys no] (bill lists and bills read without the keys only the
//                                           sandbox stamps, created_at and cuser_id)
//                   [--settlement-on-pay-lines no] (a receipt's money goes on the received money
//                                           of the bill it settles alone, not on its pay lines)
#include "sandbox/sandbox_list_query.h"
#include "sandbox/sandbox_server.h"

#include <QGuiApplication>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

void usage()
{
    std::cerr << "usage: corvane-sandbox [--tenant-port N] [--client-port M] [--fixtures DIR]"
                 " [--data-set NAME] [--host HOST] [--today yyyy-MM-dd] [--lose-answer METHOD]"
                 " [--sandbox-bill-keys yes|no] [--settlement-on-pay-lines yes|no]\n";
}

bool parsePort(const char *text, int &port)
{
    char *end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < 0 || v > 65535)
        return false;
    port = static_cast<int>(v);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    sandbox::Options options;
    // The demo is a shop open today: what a user saves today is listed under 今天, beside the
    // demo's own bills of the day.
    options.today = sandbox::localToday();
    std::vector<std::string> loseAnswers;
    // A screen of the demo whose filter the sandbox cannot apply still shows its rows.
    options.strictFilters = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        }
        if (!hasValue) {
            usage();
            return 2;
        }
        const char *value = argv[++i];
        if (arg == "--tenant-port") {
            if (!parsePort(value, options.tenantPort)) {
                usage();
                return 2;
            }
        } else if (arg == "--client-port") {
            if (!parsePort(value, options.clientPort)) {
                usage();
                return 2;
            }
        } else if (arg == "--fixtures") {
            options.fixturesDir = value;
        } else if (arg == "--data-set") {
            options.dataSet = value;
        } else if (arg == "--host") {
            options.host = value;
        } else if (arg == "--today") {
            options.today = value;
        } else if (arg == "--lose-answer") {
            loseAnswers.emplace_back(value);
        } else if (arg == "--sandbox-bill-keys" && (std::strcmp(value, "yes") == 0 || std::strcmp(value, "no") == 0)) {
            options.sandboxBillKeys = std::strcmp(value, "yes") == 0;
        } else if (arg == "--settlement-on-pay-lines" && (std::strcmp(value, "yes") == 0 || std::strcmp(value, "no") == 0)) {
            options.settlementOnPayLines = std::strcmp(value, "yes") == 0;
        } else {
            usage();
            return 2;
        }
    }

    // The demo data set was written for its own last business day: its dates move to the
    // server's, so its bills of that day are today's and its month is this month.
    if (options.dataSet == "demo")
        options.dataSetDay = sandbox::kDemoDataSetDay;

    // The statements' exports are drawn as PDF, which needs the fonts of a GUI application; no
    // window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    // Wait for the end signals synchronously: block them before any server thread starts.
    sigset_t endSignals;
    sigemptyset(&endSignals);
    sigaddset(&endSignals, SIGINT);
    sigaddset(&endSignals, SIGTERM);
    sigaddset(&endSignals, SIGHUP);
    // SIGUSR1 asks every signed-in session to end within 30 seconds, as the account-set server
    // does when an administrator logs a user out (the program counts down, then signs out);
    // SIGUSR2 takes that back, so the next sign-in stays.
    sigaddset(&endSignals, SIGUSR1);
    sigaddset(&endSignals, SIGUSR2);
    pthread_sigmask(SIG_BLOCK, &endSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    sandbox::SandboxServer server(options);
    if (!server.start()) {
        std::cerr << "corvane-sandbox: " << server.lastError() << "\n";
        return 1;
    }
    for (const std::string &method : loseAnswers) {
        sandbox::Fault lost;
        lost.afterHandling = true;
        lost.delayMs = 10 * 60 * 1000;
        lost.times = 1;
        server.setFault(sandbox::Server::Client, method, lost);
    }
    std::cout << "tenant server:      " << server.tenantBaseUrl() << "\n"
              << "account-set server: " << server.clientBaseUrl() << "\n"
              << "data set:           " << options.dataSet << std::endl;

    int received = 0;
    for (;;) {
        sigwait(&endSignals, &received);
        if (received == SIGUSR1)
            server.setExitTimeout(30);
        else if (received == SIGUSR2)
            server.setExitTimeout(std::nullopt);
        else
            break;
    }
    server.stop();
    return 0;
}
