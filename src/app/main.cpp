#include "app/my_app.h"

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

    MyApp window;
    QObject::connect(&window, &MyApp::exitRequested, &app, &QApplication::quit);
    window.show();
    window.start();
    return app.exec();
}
