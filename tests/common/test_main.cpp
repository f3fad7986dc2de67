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

int main(int argc, char **argv)
{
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
