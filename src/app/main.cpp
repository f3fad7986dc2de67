#include "app/my_app.h"
#include "app/routes/register_pages.h"
#include "app/ui_services.h"
#include "utils/http/http_util.h"
#include "utils/session/local_store.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("corvane"));
    QCoreApplication::setApplicationName(QStringLiteral("corvane-desk"));
    QCoreApplication::setApplicationVersion(QStringLiteral(CORVANE_VERSION));

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption serverOption(QStringLiteral("server"),
                                    QStringLiteral("The tenant server's base URL (overrides CORVANE_SERVER_URL)."),
                                    QStringLiteral("url"));
    parser.addOption(serverOption);
    parser.process(app);

    // The tenant server: --server wins over CORVANE_SERVER_URL, which wins over the build setting.
    const QString envUrl = qEnvironmentVariable("CORVANE_SERVER_URL").trimmed();
    const QString argUrl = parser.value(serverOption).trimmed();
    if (!argUrl.isEmpty())
        HttpUtil::setTenantBaseUrl(argUrl);
    else if (!envUrl.isEmpty())
        HttpUtil::setTenantBaseUrl(envUrl);

    // The store is read before anything can ask it for a value.
    LocalStore::instance();
    registerAllPages();

    MyApp window;
    QObject::connect(&window, &MyApp::exitRequested, &app, &QApplication::quit);
    installUiServices(&window);
    // The start page's version check goes out before the window is mapped: the request and the
    // first frame then overlap instead of queueing.
    window.start();
    // Qt starts a request from the event loop: let it leave before the window is shown and
    // drawn for the first time.
    QCoreApplication::processEvents();
    window.show();
    return app.exec();
}
