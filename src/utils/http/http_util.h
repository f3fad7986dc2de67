#pragma once
// The one HTTP layer: both servers, the reply envelope {errcode, errmsg, data}, uploads and
// downloads, all over one QNetworkAccessManager. Every failure is an AppError.
#include "utils/http/cancel_token.h"
#include "utils/http/http_options.h"
#include "utils/http/pending_writes.h"
#include "utils/row.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QNetworkCookie>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QNetworkAccessManager;
class QNetworkReply;
class HttpCookieManager;
class AppError;

using ProgressCallback = std::function<void(qint64 done, qint64 total)>;

// Time-outs of one request, in milliseconds. Connect covers name lookup and the TCP/TLS
// handshake; send is the longest pause while Qt feeds the body to the connection; receive the
// longest pause while waiting for or reading the reply. (Qt takes a body into its socket
// buffer at once and then reports it sent, so a peer that stops reading mid-body shows up as
// a receive time-out.)
// A request whose reply is read into memory (every JSON call, documents) also has an overall
// deadline, since a peer that trickles a byte now and then restarts the receive wait forever,
// and a size cap. Downloads stream into their file and have neither.
struct HttpTimeouts {
    int connectMs = 10000;
    int sendMs = 20000;
    int receiveMs = 30000;
    int downloadReceiveMs = 120000;
    int overallMs = 120000;
    qint64 maxReplyBytes = qint64(64) * 1024 * 1024;
    // How long a write's wait lets the server be silent before it says so and offers 停止等待.
    int silentAfterMs = 2000;
};


// Multipart form data. Files are read from disk when the request is sent; only paths the user
// picked may be given here.
struct FormFile {
    QString field{};
    QString fileName{};
    QString path{};
    QByteArray contentType = "application/octet-stream";
};
struct FormData {
    QList<std::pair<QString, QString>> fields{};
    QList<FormFile> files{};
};

// The named arguments of apiPost / apiClientPost:
//   HttpUtil::apiPost("login", {.data = body, .allRes = true})
struct ApiPostArgs {
    Row data{};                        // JSON body (map or list); null sends no body
    std::optional<FormData> formData{}; // multipart body instead of JSON
    Row queryParameters{};             // map of query entries added to the URL
    HttpOptions options{};
    std::optional<CancelToken> cancelToken{};
    ProgressCallback onSendProgress{};
    ProgressCallback onReceiveProgress{};
    bool autoApiPrefix = true;         // prefix "corvane/" to a relative method
    bool allRes = false;               // return the whole reply instead of its data
};

class HttpUtil
{
public:
    static constexpr const char *apiPrefix = "corvane";
    static constexpr const char *tenantSessionCookieName = "ziruredoduridozeva";
    static constexpr const char *clientSessionCookieName = "corvanesession";

    // The singleton is only a namespace for the process-wide client; kept for callers that
    // want an object.
    static HttpUtil &getInstance();
    // The process-wide client, created with the cookie manager on first use.
    static QNetworkAccessManager *httpClient();
    // Ends every request still on its way as cancelled and refuses new ones, so the coroutines
    // waiting for them finish and free their frames; the program calls it once its event loop
    // has ended (a request left waiting would keep its whole chain of callers allocated).
    // A write on its way (PendingWrites) is first waited for, `deadlineMs` at most, and `say` is
    // told what is waited for (final false, again each second) and, when the deadline passed
    // with writes unanswered, what became of them (final true).
    using ShutdownNotice = std::function<void(const QString &text, bool final)>;
    static constexpr int kShutdownWaitMs = 35000; // a server's receive time-out, and a margin
    static void shutdown(const ShutdownNotice &say = {}, int deadlineMs = kShutdownWaitMs);
    QNetworkAccessManager *getHttpClient() { return httpClient(); }
    // Ends the reads still on their way to `serverUrl`'s origin (every server when empty) as
    // cancelled: the session they belong to ended (a logout, another account set), and their
    // waits, masks and replies must not reach what comes next. Writes (see PendingWrites) go on
    // to their answer: cut, nobody could tell whether the server stored them.
    static void endSessionRequests(const QString &serverUrl = {});
    // A request sent past this layer that is part of a write on its way (the LAN print server's
    // job): the session's end does not cut it either.
    static void markAsWrite(QNetworkReply *reply);
    static HttpCookieManager &cookieManager();

    // The tenant server's base URL: the build setting CORVANE_TENANT_BASE_URL unless changed
    // at run time (command line, environment, tests). Always ends in "/".
    static QString tenantBaseUrl();
    static void setTenantBaseUrl(const QString &url);

    static HttpTimeouts timeouts();
    static void setTimeouts(const HttpTimeouts &t);
    static void resetTimeouts();

    // Posts to the tenant server (a relative method) or to an absolute URL and unwraps the
    // envelope: errcode 0 gives data (or the whole reply with allRes), anything else raises
    // the server's errmsg.
    static QCoro::Task<Row> apiPost(QString method, ApiPostArgs args = {});
    // As apiPost, on the selected account-set server. A server that no longer knows the session
    // (it restarted) refuses every call, with a code of its own: so a refused call asks the
    // server about the session ("session.check" of the current one), and when that is refused
    // too the session is lost. It is then renewed in place (AppUtil::renewClientSession, which
    // asks the user to sign in again when the tenant login went as well) and the refused call
    // sent once more: a server that did not know the session acted on nothing. A call without
    // an answer (its outcome unknown) is never sent again, and a call is sent again only to the
    // account set it was sent to: after a switch to another one it fails with
    // accountSetChangedText(). When no new session can be had, the call fails with
    // sessionLostText(), and with renewalStoppedText() when the user stopped waiting for it.
    static QCoro::Task<Row> apiClientPost(QString method, ApiPostArgs args = {});
    static QString sessionLostText();
    // Why a call refused for a lost session was not sent again: the user stopped waiting for the
    // new session.
    static QString renewalStoppedText();
    // Why a read that met a lost session while a logout is under way was not sent again.
    static QString sessionLostDuringLogoutText();
    static QString accountSetChangedText();

    // Joins a path to a base URL with exactly one "/" between them; absolute URLs and the
    // empty path come back unchanged.
    static QString fullHttpUrl(const QString &path, const QString &baseUrl = tenantBaseUrl());
    static bool isHttpUrl(const QString &text);

    // GET of a document (Markdown help files): a JSON body as JSON, any other body as a text.
    static QCoro::Task<Row> get(QString url);

    // Uploads a picture as the multipart field "file" to "file.upload"; returns the reply's
    // data ({web_url, file_id}). `options` may carry the write it is (HttpOptions::write).
    static QCoro::Task<Row> uploadFile(QString filePath, QString label, bool isSaas = false, HttpOptions options = {});
    // How an upload names the file it writes, after its word "上传": "客户头像（photo.png）".
    static QString uploadNamed(const QString &filePath, const QString &label);
    // Downloads into the temporary directory; onPercent gets whole percentages when the size
    // is known. Returns the path of the file in the platform's form.
    static QCoro::Task<QString> downloadFile(QString url, QString fileName,
                                             std::function<void(int percent)> onPercent = {});
    // Where and what a download may be. A file is written beside its final name and renamed
    // only once complete, so a failed download leaves nothing behind.
    struct DownloadOptions {
        QString directory;      // empty: the temporary directory
        QByteArray requiredHead; // the body must start with these bytes (e.g. "%PDF-"), else
                                 // wrongTypeText() is raised and nothing is kept
        QString baseUrl;        // a relative URL is joined to this (empty: the tenant server)
    };
    // Only http(s) URLs are fetched; any other scheme raises badUrlText().
    static QCoro::Task<QString> downloadFile(QString url, QString fileName, DownloadOptions options,
                                             std::function<void(int percent)> onPercent = {});
    static QString wrongTypeText();
    static QString badUrlText();

    // Cookies: see HttpCookieManager.
    static void addCustomCookie(const QUrl &url, const QList<QNetworkCookie> &cookies);
    // Every cookie the jar keeps for the URL's host; with a jar name only that cookie.
    static void deleteCookie(const QUrl &url, const QString &jarName = {});
    static bool isSameIP(const QString &a, const QString &b);
    // The account-set session cookie's name as the tenant server named it at selection
    // (empty: the default "corvanesession").
    static void setClientSessionCookieName(const QString &name);

    // A picture replaced under the same URL must be fetched again; the image cache registers
    // its eviction here.
    static void setImageCacheEvictor(std::function<void(const QString &url)> evict);

    // The base name of a server-given file name: no directory part, never "." or "..".
    static QString safeFileName(const QString &serverName);

    // The text raised for a reply body that is not what the protocol promises.
    static QString badReplyText();
    // The text raised when the connection closed before the reply began and the request could
    // not be sent anew (part of it had gone out).
    static QString connectionLostText();
    // The text raised for a reply larger than HttpTimeouts::maxReplyBytes.
    static QString replyTooLargeText();

    // Unwraps a decoded reply envelope (exposed for the benchmark and tests).
    static Row unwrapEnvelope(Row body, bool allRes);

    // How much of the request on its way in `reply` went to the network, as the program's own
    // thread knows it at once (Qt's reports of the sending come later, and much later on a busy
    // computer): while nothing went the server cannot have the request, and what ends so was not
    // sent; once the whole of it went, the answer is waited for. A request without a body goes
    // whole when it is handed to Qt.
    enum class Sent { Nothing, Part, Whole };
    static Sent sentOf(const QNetworkReply *reply);
};

// Appends "extra=" and the value as given (the caller encodes it).
QString httpUrlAddQuery(const QString &url, const QString &value);
