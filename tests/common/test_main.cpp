// Every test program starts here: a QApplication (offscreen unless the run names a platform) and
// private data directories, so test processes running side by side never share a store, a cookie
// jar, an image cache or a Pictures folder; and a run that selects no test fails.
#include "common/dialog_watch.h"
#include "common/selected_tests.h"
#include "common/test_support.h"
#include "utils/clock.h"
#include "utils/http/http_util.h"
#include "widgets/theme_widgets.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// CORVANE_TEST_COPIES=N runs N copies of the program side by side (tools/stress_tests.sh, a busy
// computer): forked here, before anything of the program starts, each copy writes its output to
// CORVANE_TEST_COPY_LOGS/<copy>.log and its exit code to <copy>.rc as soon as it ends. Forked once
// the loader has set the program up, the copies share the sanitized libraries' data it wrote
// (370 MB a process) instead of each writing its own. Returns in each copy; ends the program that
// started them.
//
// CORVANE_TEST_COPY_TIMEOUT=S gives each copy S seconds: a copy still running then (a deadlock, a
// wait that never ends) gets SIGABRT, so a sanitizer that handles it (handle_abort=1) writes where
// it stood into its log, then SIGKILL with everything it started; its code is 124, as timeout(1)
// gives, and the caller reads its log for the test it was in.
void forkCopies()
{
    const char *copiesText = std::getenv("CORVANE_TEST_COPIES");
    const char *logs = std::getenv("CORVANE_TEST_COPY_LOGS");
    if (!copiesText || !logs)
        return;
    const int copies = std::atoi(copiesText);
    if (copies < 1) {
        // No copy would run and the program would end as passed.
        std::fprintf(stderr, "CORVANE_TEST_COPIES=%s: at least one copy is needed\n", copiesText);
        std::exit(2);
    }
    const char *timeoutText = std::getenv("CORVANE_TEST_COPY_TIMEOUT");
    long limitS = timeoutText ? std::atol(timeoutText) : 0;
    const std::string dir(logs);
    struct Copy {
        pid_t pid = -1; // -1: could not start
        bool ended = false;
        bool overTime = false;
        int rc = 125;
    };
    std::vector<Copy> running(static_cast<size_t>(copies));
    for (int copy = 1; copy <= copies; ++copy) {
        const pid_t pid = fork();
        if (pid == 0) {
            // A group of its own, so that a copy stopped for its time ends with whatever it started
            // (a death test's program).
            setpgid(0, 0);
            // A copy's own death tests start the program again: as one program, not N more.
            unsetenv("CORVANE_TEST_COPIES");
            unsetenv("CORVANE_TEST_COPY_LOGS");
            unsetenv("CORVANE_TEST_COPY_TIMEOUT");
            const std::string log = dir + '/' + std::to_string(copy) + ".log";
            const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0)
                _exit(125);
            dup2(fd, STDOUT_FILENO);
            dup2(fd, STDERR_FILENO);
            close(fd);
            return;
        }
        running[size_t(copy - 1)].pid = pid;
        if (pid > 0)
            setpgid(pid, pid); // (also here: the copy may not have run yet when it is stopped)
    }
    const auto writeRc = [&](size_t i) {
        if (FILE *f = std::fopen((dir + '/' + std::to_string(i + 1) + ".rc").c_str(), "w")) {
            std::fprintf(f, "%d\n", running[i].rc);
            std::fclose(f);
        }
    };
    const auto now = [] {
        timespec t {};
        clock_gettime(CLOCK_MONOTONIC, &t);
        return t.tv_sec;
    };
    const long started = now();
    size_t left = 0;
    for (size_t i = 0; i < running.size(); ++i) {
        if (running[i].pid > 0)
            ++left;
        else
            writeRc(i); // 125: it could not start
    }
    bool aborted = false;
    while (left > 0) {
        int status = 0;
        const pid_t ended = waitpid(-1, &status, WNOHANG);
        if (ended > 0) {
            for (size_t i = 0; i < running.size(); ++i) {
                Copy &c = running[i];
                if (c.pid != ended || c.ended)
                    continue;
                c.ended = true;
                c.rc = c.overTime ? 124 : WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                if (c.overTime)
                    kill(-c.pid, SIGKILL); // what it started, left behind
                writeRc(i);
                --left;
            }
            continue;
        }
        if (ended < 0 && errno != EINTR)
            break;
        const long elapsed = now() - started;
        if (limitS > 0 && elapsed >= limitS) {
            // First a signal that lets the sanitizer say where the copy stood, then the end.
            for (Copy &c : running)
                if (c.pid > 0 && !c.ended) {
                    c.overTime = true;
                    kill(-c.pid, aborted ? SIGKILL : SIGABRT);
                }
            if (!aborted) {
                aborted = true;
                limitS += 10;
            }
        }
        usleep(100 * 1000);
    }
    int failed = 0;
    for (const Copy &c : running)
        failed += c.rc != 0;
    std::exit(failed == 0 ? 0 : 1);
}

} // namespace

int main(int argc, char **argv)
{
    forkCopies();
    // Offscreen unless the run names its platform: the dialog and keyboard tests also run on a
    // virtual X display (tools/xcb_tests.sh), where a clipped dialog shows as it does to a user.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/corvane-test-XXXXXX"));
    const QString root = home.path();
    for (const char *sub : {"data", "config", "cache", "Documents", "Pictures", "Downloads"})
        QDir().mkpath(root + QLatin1Char('/') + QLatin1String(sub));
    qputenv("XDG_DATA_HOME", (root + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/config")).toUtf8());
    // The picture cache is keyed by address, and sandbox ports come round again: a shared cache
    // handed one program another's picture, and one program's 清空图片缓存 emptied the others'.
    qputenv("XDG_CACHE_HOME", (root + QStringLiteral("/cache")).toUtf8());
    QFile dirs(root + QStringLiteral("/config/user-dirs.dirs"));
    if (dirs.open(QIODevice::WriteOnly)) {
        dirs.write(QStringLiteral("XDG_DOCUMENTS_DIR=\"%1/Documents\"\nXDG_PICTURES_DIR=\"%1/Pictures\"\n"
                                  "XDG_DOWNLOAD_DIR=\"%1/Downloads\"\n")
                       .arg(root)
                       .toUtf8());
        dirs.close();
    }
    const bool help = testsupport::asksForHelp(argc, argv);
    QApplication app(argc, argv);
    // The program's fonts, so text is measured and drawn as the program shows it.
    ThemeWidgets::installFonts();
    QCoreApplication::setOrganizationName(QStringLiteral("corvane"));
    QCoreApplication::setApplicationName(QStringLiteral("corvane-desk-test"));
    ::testing::InitGoogleTest(&argc, argv);
    // Every test counts from one fixed day, the one the sandbox serves, whatever the date.
    Clock::setToday(testsupport::testDay());
    // Every dialog and sheet a test opens is checked to show its whole content.
    dialogcheck::Watch::instance().install();
    ::testing::UnitTest::GetInstance()->listeners().Append(new dialogcheck::WatchListener);
    const int rc = RUN_ALL_TESTS();
    // As the program does when its loop ends: requests a test left on their way end as cancelled,
    // so their waiting coroutines are freed before the leak check.
    HttpUtil::shutdown();
    return testsupport::runEnd(rc, help);
}
