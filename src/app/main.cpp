#include "app/my_app.h"
#include "app/routes/register_pages.h"
#include "app/ui_services.h"
#include "utils/http/http_util.h"
#include "widgets/theme_widgets.h"
#include "utils/session/local_store.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QEventLoop>
#include <QLabel>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

namespace {

// Keeps the event loop free until the requests under way have left, for `maxMs` at most. After
// connecting, Qt's network thread hands a request's body over through this thread's event loop:
// drawing the first frame in between would hold the request back until the frame is done.
void letRequestsLeave(int maxMs)
{
    const QList<QNetworkReply *> replies = HttpUtil::httpClient()->findChildren<QNetworkReply *>();
    if (replies.isEmpty())
        return;
    QEventLoop loop;
    int waiting = int(replies.size());
    auto left = [&loop, &waiting] {
        if (--waiting == 0)
            loop.quit();
    };
    for (QNetworkReply *reply : replies) {
        if (reply->isFinished()) {
            left();
            continue;
        }
        // One of the two, whichever comes first, counts for the reply.
        auto once = std::make_shared<bool>(false);
        auto leftOnce = [once, left] {
            if (!*once) {
                *once = true;
                left();
            }
        };
        QObject::connect(reply, &QNetworkReply::requestSent, &loop, leftOnce);
        QObject::connect(reply, &QNetworkReply::finished, &loop, leftOnce);
    }
    if (waiting <= 0)
        return;
    QTimer::singleShot(maxMs, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ThemeWidgets::installFonts();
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
    // Let it leave before the window is shown and drawn for the first time; a slow network holds
    // the window back a few milliseconds at most.
    letRequestsLeave(15);
    window.show();
    const int rc = app.exec();
    // The window is gone: a write still on its way is waited for in a small window of its own,
    // and one left unanswered is said before the program ends; unless the user stopped the close's
    // wait for it, whose last words said what is not known: the program ends now.
    if (window.closedWithoutWaiting()) {
        HttpUtil::shutdown({}, 0);
        return rc;
    }
    QLabel waiting;
    waiting.setWindowTitle(QStringLiteral("正在退出"));
    waiting.setMargin(24);
    HttpUtil::shutdown([&waiting](const QString &text, bool final) {
        if (final) {
            waiting.hide();
            QMessageBox::warning(nullptr, QStringLiteral("提示信息"), text);
            return;
        }
        waiting.setText(text);
        waiting.show();
    });
    return rc;
}
