/*
 * Keeps cookies on disk together with the origin that set them, and picks the one cookie each
 * request carries. A response's cookies enter the jar through setCookiesFromUrl, which records
 * their origin and then saves; a request asks the jar for the cookies of its own origin and sends
 * the tenant's or the client's by name. The origin map sits beside Qt's cookie list and is joined
 * to it by keyOf, so code that changes the list has to keep the two in step.
 */
#include "utils/http/http_cookie_manager.h"

#include "utils/row.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>

namespace {

// For other schemes the result is -1, the same value QUrl gives for an absent port.
int defaultPort(const QString &scheme)
{
    if (scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0)
        return 443;
    if (scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0)
        return 80;
    return -1;
}

QString bareDomain(QString domain)
{
    if (domain.startsWith(QLatin1Char('.')))
        domain.remove(0, 1);
    return domain.toLower();
}

// The suffix is compared with its leading dot: cookie domain ".b.c" matches hosts "b.c" and
// "a.b.c", but not "xb.c".
bool domainMatches(const QString &cookieDomain, const QString &host)
{
    const QString d = bareDomain(cookieDomain);
    const QString h = host.toLower();
    return h == d || h.endsWith(QLatin1Char('.') + d);
}

Row cookieToJson(const QNetworkCookie &c, const QString &origin)
{
    Row j = Row::object();
    j["name"] = QString::fromLatin1(c.name()).toStdString();
    j["value"] = QString::fromLatin1(c.value()).toStdString();
    j["domain"] = c.domain().toStdString();
    j["path"] = c.path().toStdString();
    // Session cookies are written too, with a null expiry, so they outlive a restart of the
    // program.
    if (c.isSessionCookie())
        j["expires"] = nullptr;
    else
        j["expires"] = c.expirationDate().toMSecsSinceEpoch();
    j["secure"] = c.isSecure();
    j["http_only"] = c.isHttpOnly();
    j["origin"] = origin.toStdString();
    return j;
}

std::optional<QNetworkCookie> cookieFromJson(const Row &j)
{
    if (!j.is_object() || !rowValue(j, "name").is_string() || !rowValue(j, "value").is_string())
        return std::nullopt;
    QNetworkCookie c(rowText(j, "name").toLatin1(), rowText(j, "value").toLatin1());
    c.setDomain(rowText(j, "domain"));
    c.setPath(rowText(j, "path", QStringLiteral("/")));
    // A null or missing expiry leaves the date unset, which makes it a session cookie again.
    const Row &expires = rowValue(j, "expires");
    if (expires.is_number())
        c.setExpirationDate(QDateTime::fromMSecsSinceEpoch(expires.get<qint64>()));
    c.setSecure(rowIsTrue(j, "secure"));
    c.setHttpOnly(rowIsTrue(j, "http_only"));
    if (c.name().isEmpty() || c.domain().isEmpty())
        return std::nullopt;
    return c;
}

} // namespace

PersistentCookieJar::PersistentCookieJar(QString filePath, QObject *parent)
    : QNetworkCookieJar(parent), m_filePath(std::move(filePath))
{
    load();
}

// Name, domain and path are what Qt tells cookies apart by, so a replaced cookie keeps its key.
// The leading dot is dropped so that both spellings of a domain share one key.
QString PersistentCookieJar::keyOf(const QNetworkCookie &c)
{
    return QString::fromLatin1(c.name()) + QLatin1Char('\t') + bareDomain(c.domain()) + QLatin1Char('\t') + c.path();
}

// The port is always written out, so an https URL without a port and one with :443 give the same
// origin.
QString PersistentCookieJar::originOf(const QUrl &url)
{
    return url.scheme().toLower() + QStringLiteral("://") + url.host().toLower() + QLatin1Char(':')
        + QString::number(url.port(defaultPort(url.scheme())));
}

// Qt's matching covers domain, path, expiry and the secure flag but not the port. The origin check
// keeps servers on different ports of one host from receiving each other's cookies.
QList<QNetworkCookie> PersistentCookieJar::cookiesForOrigin(const QUrl &url) const
{
    const QString origin = originOf(url);
    QList<QNetworkCookie> out;
    for (const QNetworkCookie &c : cookiesForUrl(url))
        if (m_origins.value(keyOf(c)) == origin)
            out.append(c);
    return out;
}

void PersistentCookieJar::load()
{
    QList<QNetworkCookie> kept;
    m_origins.clear();
    QFile f(m_filePath);
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray text = f.readAll();
        // Remembering the text as read lets save() skip a write that would change nothing.
        m_lastWritten = text;
        const auto doc = parseJson(text);
        if (doc && doc->is_array()) {
            const QDateTime now = QDateTime::currentDateTimeUtc();
            for (const Row &j : *doc) {
                auto c = cookieFromJson(j);
                if (c && (c->isSessionCookie() || c->expirationDate() > now)) {
                    kept.append(*c);
                    // A cookie kept without its origin goes nowhere.
                    m_origins.insert(keyOf(*c), rowText(j, "origin"));
                }
            }
        }
    }
    // Runs even when the file is missing or unreadable, so the jar is then emptied rather than
    // left with its former cookies.
    setAllCookies(kept);
}

void PersistentCookieJar::reload()
{
    // If the file cannot be opened, load() does not set this text; a stale copy could make a later
    // save() skip a write that is needed.
    m_lastWritten.clear();
    load();
}

void PersistentCookieJar::save()
{
    Row all = Row::array();
    QHash<QString, QString> origins;
    for (const QNetworkCookie &c : allCookies()) {
        const QString origin = m_origins.value(keyOf(c));
        origins.insert(keyOf(c), origin);
        all.push_back(cookieToJson(c, origin));
    }
    m_origins = origins; // the origins of cookies gone go too
    const QByteArray text = dumpJson(all);
    if (text == m_lastWritten)
        return;
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    // QSaveFile writes a temporary file and replaces the real one on commit, so a failed write
    // leaves the former cookies intact.
    QSaveFile f(m_filePath);
    if (!f.open(QIODevice::WriteOnly))
        return; // the cookies stay in memory; the next change tries again
    // Set before any content is written, so the temporary file holds the cookies with owner-only
    // access.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(text);
    if (f.commit()) {
        QFile::setPermissions(m_filePath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // Only after a successful commit; otherwise the next save of the same text would be
        // skipped as already written.
        m_lastWritten = text;
    }
}

bool PersistentCookieJar::setCookiesFromUrl(const QList<QNetworkCookie> &cookies, const QUrl &url)
{
    // The base class stores them one by one through the virtuals below; write the file once.
    QList<QNetworkCookie> before = allCookies();
    const bool added = QNetworkCookieJar::setCookiesFromUrl(cookies, url);
    // What this origin set now belongs to it (also a cookie another origin had set the same).
    const QString origin = originOf(url);
    bool moved = false;
    for (const QNetworkCookie &stored : allCookies())
        for (const QNetworkCookie &c : cookies)
            if (stored.name() == c.name() && stored.value() == c.value() && domainMatches(stored.domain(), url.host())) {
                const QString key = keyOf(stored);
                moved = moved || m_origins.value(key) != origin;
                m_origins.insert(key, origin);
            }
    // A cookie set again with the same value by another origin leaves the list equal, so the
    // change of owner must trigger the save by itself.
    if (allCookies() != before || moved)
        save();
    return added;
}

bool PersistentCookieJar::insertCookie(const QNetworkCookie &cookie)
{
    // No save here: the origin becomes known only after the base class has stored the cookie, and
    // setCookiesFromUrl saves once it is recorded.
    return QNetworkCookieJar::insertCookie(cookie);
}

bool PersistentCookieJar::updateCookie(const QNetworkCookie &cookie)
{
    return QNetworkCookieJar::updateCookie(cookie);
}

bool PersistentCookieJar::deleteCookie(const QNetworkCookie &cookie)
{
    const bool removed = QNetworkCookieJar::deleteCookie(cookie);
    if (removed)
        save();
    return removed;
}

void PersistentCookieJar::deleteCookiesForHost(const QString &host, const QString &name)
{
    const QString h = host.toLower();
    const QByteArray n = name.toUtf8();
    QList<QNetworkCookie> kept;
    const QList<QNetworkCookie> all = allCookies();
    for (const QNetworkCookie &c : all) {
        // The domain must equal the host, so cookies of a parent domain stay. An empty name
        // removes all cookies of the host.
        if (bareDomain(c.domain()) != h || (!n.isEmpty() && c.name() != n))
            kept.append(c);
    }
    if (kept.size() != all.size()) {
        setAllCookies(kept);
        save();
    }
}

void PersistentCookieJar::clear()
{
    setAllCookies({});
    save();
}

HttpCookieManager::HttpCookieManager(QString tenantBaseUrl, QString tenantCookieName, QString clientCookieName,
                                     PersistentCookieJar *jar)
    : m_tenantBaseUrl(std::move(tenantBaseUrl)),
      m_tenantCookieName(std::move(tenantCookieName)),
      m_defaultClientCookieName(std::move(clientCookieName)),
      m_clientCookieName(m_defaultClientCookieName),
      m_jar(jar)
{
}

// An empty name returns to the default given at construction.
void HttpCookieManager::setClientCookieName(const QString &name)
{
    m_clientCookieName = name.isEmpty() ? m_defaultClientCookieName : name;
}

// With port 8080, "sid" is looked up as "__8080__sid"; with no port or the scheme's default port
// it stays "sid".
QString HttpCookieManager::clientJarCookieName(const QUrl &serverUrl, const QString &cookieName)
{
    const int port = serverUrl.port();
    if (port < 0 || port == defaultPort(serverUrl.scheme()))
        return cookieName;
    return QStringLiteral("__%1__%2").arg(port).arg(cookieName);
}

bool HttpCookieManager::isTenantUrl(const QUrl &url) const
{
    // Origins are compared (scheme, host, port), so a tenant base URL with a path still
    // recognises its own server.
    const QUrl tenant(m_tenantBaseUrl);
    // With no usable tenant address nothing counts as the tenant, and getCookies treats every URL
    // as a client server.
    if (!tenant.isValid() || tenant.host().isEmpty())
        return false;
    return url.scheme().compare(tenant.scheme(), Qt::CaseInsensitive) == 0
        && url.host().compare(tenant.host(), Qt::CaseInsensitive) == 0
        && url.port(defaultPort(url.scheme())) == tenant.port(defaultPort(tenant.scheme()));
}

// The name searched for and the name sent can differ: a client server on port 8080 has
// "__8080__sid" in the jar but receives it as "sid". The first match wins, and no match gives an
// empty result.
QByteArray HttpCookieManager::getCookies(const QList<QNetworkCookie> &cookies, const QUrl &url) const
{
    QString lookFor;
    QString sendAs;
    if (isTenantUrl(url)) {
        lookFor = sendAs = m_tenantCookieName;
    } else {
        sendAs = m_clientCookieName;
        lookFor = clientJarCookieName(url, m_clientCookieName);
    }
    const QByteArray name = lookFor.toLatin1();
    for (const QNetworkCookie &c : cookies) {
        if (c.name() == name)
            return sendAs.toLatin1() + '=' + c.value();
    }
    return {};
}

void HttpCookieManager::onRequest(QNetworkRequest &request) const
{
    const QByteArray value = getCookies(m_jar->cookiesForOrigin(request.url()), request.url());
    // With no matching cookie the request keeps the headers it already had.
    if (!value.isEmpty())
        request.setRawHeader("Cookie", value);
}

void HttpCookieManager::onResponse(QNetworkReply *reply) const
{
    const auto cookies = reply->header(QNetworkRequest::SetCookieHeader).value<QList<QNetworkCookie>>();
    // The reply's own URL decides the origin, so the cookies go back only to the scheme, host and
    // port that sent them.
    if (!cookies.isEmpty())
        m_jar->setCookiesFromUrl(cookies, reply->url());
}
