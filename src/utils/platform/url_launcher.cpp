/*
 * Sends addresses to a replaceable handler or else to the desktop, and separately tests whether an
 * address is a web one.
 */
#include "utils/platform/url_launcher.h"

#include <QDesktopServices>
#include <QUrl>

namespace UrlLauncher {

namespace {
Handler &handlerSlot()
{
    static Handler h;
    return h;
}
} // namespace

bool launch(const QString &url)
{
    if (const Handler &h = handlerSlot())
        return h(url);
    return QDesktopServices::openUrl(QUrl(url));
}

bool isWebAddress(const QString &url)
{
    // Strict parsing rejects malformed addresses instead of repairing them; "example.com/a" parses
    // as a bare path and fails the host check.
    const QUrl u(url.trimmed(), QUrl::StrictMode);
    if (!u.isValid() || u.host().isEmpty())
        return false;
    const QString scheme = u.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

void setHandler(Handler handler) { handlerSlot() = std::move(handler); }

} // namespace UrlLauncher
