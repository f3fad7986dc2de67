// Every test program starts here: a QApplication (offscreen unless the run names a platform) and
// private data directories, so test processes running side by side never share a store, a cookie
// jar, an image cache or a Pictures folder.
#include "common/dialog_watch.h"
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
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// CORVANE_TEST_COPIES=N runs N copies of the program side by side (tools/stress_tests.sh, a busy
// computer): forked here, before anything of the program starts, each copy writes its output to
// CORVANE_TEST_COPY_LOGS/<copy>.log and its exit code to <copy>.rc. Forked once the loader has
// set the program up, the copies share the sanitized libraries' data it wrote (370 MB a process)
// instead of each writing its own. Returns in each copy; ends the program that started them.
void forkCopies()
{
    const char *copiesText = std::getenv("CORVANE_TEST_COPIES");
    const char *logs = std::getenv("CORVANE_TEST_COPY_LOGS");
    if (!copiesText || !logs)
        return;
    const int copies = std::atoi(copiesText);
    const std::string dir(logs);
    std::vector<pid_t> running;
    for (int copy = 1; copy <= copies; ++copy) {
        const pid_t pid = fork();
        if (pid == 0) {
            // A copy's own death tests start the program again: as one program, not N more.
            unsetenv("CORVANE_TEST_COPIES");
            unsetenv("CORVANE_TEST_COPY_LOGS");
            const std::string log = dir + '/' + std::to_string(copy) + ".log";
            const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0)
                _exit(125);
            dup2(fd, STDOUT_FILENO);
            dup2(fd, STDERR_FILENO);
            close(fd);
            return;
        }
        running.push_back(pid); // (-1: the copy could not start)
    }
    int failed = 0;
    for (size_t i = 0; i < running.size(); ++i) {
        int status = 0;
        pid_t ended = -1;
        if (running[i] > 0)
            do
                ended = waitpid(running[i], &status, 0);
            while (ended < 0 && errno == EINTR);
        const int rc = ended < 0 ? 125 : WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        failed += rc != 0;
        if (FILE *f = std::fopen((dir + '/' + std::to_string(i + 1) + ".rc").c_str(), "w")) {
            std::fprintf(f, "%d\n", rc);
            std::fclose(f);
        }
    }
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
    return rc;
}
