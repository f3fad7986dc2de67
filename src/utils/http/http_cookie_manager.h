#pragma once
// Session cookies. Qt never attaches or stores a cookie by itself (requests carry the Manual
// cookie attributes); this manager puts exactly one cookie on each request, the session cookie
// of the server the request goes to, and saves what replies set into the persistent jar.
#include <QNetworkCookie>
#include <QHash>
#include <QNetworkCookieJar>
#include <QString>
#include <QUrl>

class QNetworkReply;
class QNetworkRequest;

// The cookie jar kept across restarts: a JSON file in the user's data directory, written
// atomically and readable by the owner only. A missing or corrupt file starts empty.
// Every cookie remembers the origin (scheme, host, port) that set it and goes back to that origin
// only: two servers on one host (http and https, or two ports) never get each other's cookies.
class PersistentCookieJar : public QNetworkCookieJar
{
public:
    explicit PersistentCookieJar(QString filePath, QObject *parent = nullptr);

    bool setCookiesFromUrl(const QList<QNetworkCookie> &cookies, const QUrl &url) override;
    bool insertCookie(const QNetworkCookie &cookie) override;
    bool updateCookie(const QNetworkCookie &cookie) override;
    bool deleteCookie(const QNetworkCookie &cookie) override;

    // Every cookie kept for the URL's host (any port, any path); with a name only the
    // cookies of that name.
    void deleteCookiesForHost(const QString &host, const QString &name = {});
    void clear();
    // Reads the file again (what a restart does).
    void reload();
    const QString &filePath() const { return m_filePath; }
    QList<QNetworkCookie> cookies() const { return allCookies(); }
    // The cookies for the URL that its own origin set.
    QList<QNetworkCookie> cookiesForOrigin(const QUrl &url) const;
    // "scheme://host:port" with the scheme's default port filled in.
    static QString originOf(const QUrl &url);

private:
    void load();
    void save();
    static QString keyOf(const QNetworkCookie &c);

    QString m_filePath;
    QByteArray m_lastWritten;
    QHash<QString, QString> m_origins; // cookie (name, domain, path) to the origin that set it
};

class HttpCookieManager
{
public:
    HttpCookieManager(QString tenantBaseUrl, QString tenantCookieName, QString clientCookieName,
                      PersistentCookieJar *jar);

    // Sets the request's "cookie" header to the session cookie of its server; with none in
    // the jar the request's own headers stay as they are.
    void onRequest(QNetworkRequest &request) const;
    // Saves the cookies a reply sets (also on failing statuses) for the reply's URL.
    void onResponse(QNetworkReply *reply) const;

    // The header value for the URL from the jar's cookies for it; empty for none.
    QByteArray getCookies(const QList<QNetworkCookie> &cookies, const QUrl &url) const;

    void setTenantBaseUrl(const QString &url) { m_tenantBaseUrl = url; }
    // The name the tenant server gave the account-set session cookie at selection; it is
    // stored, looked up and sent under this name. Empty: the default.
    void setClientCookieName(const QString &name);
    QString clientCookieName() const { return m_clientCookieName; }
    PersistentCookieJar *jar() const { return m_jar; }

    // The jar name of an account-set session cookie: "__PORT__NAME" when the server's URL
    // names a port other than its scheme's default, else the plain name.
    static QString clientJarCookieName(const QUrl &serverUrl, const QString &cookieName);

private:
    bool isTenantUrl(const QUrl &url) const;

    QString m_tenantBaseUrl;
    QString m_tenantCookieName;
    QString m_defaultClientCookieName;
    QString m_clientCookieName;
    PersistentCookieJar *m_jar;
};
