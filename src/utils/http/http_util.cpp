#include "utils/http/http_util.h"
#include "utils/http/server_time.h"
#include "utils/http/http_body.h"

#include "utils/http/app_error.h"
#include "utils/session/app_util.h"
#include "utils/http/http_cookie_manager.h"
#include "utils/http/network_error_text.h"
#include "utils/session/perm_util.h"
#include "utils/http/pending_writes.h"
#include "utils/http/reply_finished.h"
#include "utils/messages/message_util.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>

namespace {

// The most of a downloaded file held in memory at once (see sendRequest).
constexpr qint64 kSinkReadBuffer = 256 * 1024;

constexpr int kMaxRedirects = 5;

// Marks on a reply: it writes; it was ended with the session it belonged to; how much of it went
// out (HttpUtil::sentOf).
constexpr const char *kWriteProperty = "corvaneWrite";
constexpr const char *kEndedProperty = "corvaneEnded";
constexpr const char *kSentProperty = "corvaneSent";

void markSent(QNetworkReply *reply, HttpUtil::Sent sent) { reply->setProperty(kSentProperty, int(sent)); }

QString withTrailingSlash(QString url)
{
    if (!url.endsWith(QLatin1Char('/')))
        url.append(QLatin1Char('/'));
    return url;
}

struct HttpState {
    QString tenantBaseUrl = withTrailingSlash(QStringLiteral(CORVANE_TENANT_BASE_URL));
    HttpTimeouts timeouts;
    QPointer<QNetworkAccessManager> nam;
    PersistentCookieJar *jar = nullptr;
    std::unique_ptr<HttpCookieManager> cookies;
    std::function<void(const QString &)> evictImage;
    bool shutDown = false;
};

HttpState &state()
{
    static HttpState s;
    return s;
}

QString cookieFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/cookies.json");
}

void ensureClient()
{
    HttpState &s = state();
    if (s.nam)
        return;
    s.nam = new QNetworkAccessManager(QCoreApplication::instance());
    // Qt's own jar stays unused: every request carries the Manual cookie attributes.
    if (!s.jar)
        s.jar = new PersistentCookieJar(cookieFilePath(), QCoreApplication::instance());
    if (!s.cookies)
        s.cookies = std::make_unique<HttpCookieManager>(s.tenantBaseUrl, QString::fromLatin1(HttpUtil::tenantSessionCookieName),
                                                        QString::fromLatin1(HttpUtil::clientSessionCookieName), s.jar);
}

struct Limits {
    int connectMs;
    int sendMs;
    int receiveMs;
    int overallMs = 0;          // 0: none
    qint64 maxReplyBytes = 0;   // 0: none
};

// The body of a request that must go out at most once. Qt's HTTP/1 channel sends a request
// again when the connection closes before any byte of the reply came (and so it would repeat a
// POST whose server may already have acted on it); it only does so after rewinding the body,
// and reports ContentReSendError when that fails. This body cannot be rewound, and Qt is told
// not to buffer it (which would make it rewindable again).
//
// Qt's network thread takes the body through this thread: it asks for it once connected and
// reads it here, as it sends it. So this thread knows at once, without waiting for Qt's reports
// of the sending (which come later, and much later on a busy computer), whether any of the body
// left the program: until it was read, none of it can have reached the server.
class OneShotBody : public QIODevice
{
public:
    OneShotBody(QByteArray data, QObject *parent) : QIODevice(parent), m_data(std::move(data)) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_data.size() - m_offset + QIODevice::bytesAvailable(); }
    bool atEnd() const override { return m_offset >= m_data.size() && QIODevice::bytesAvailable() == 0; }
    bool reset() override { return false; }
    // Whether Qt's network thread took any of the body.
    bool handedOver() const { return m_offset > 0; }
    // Told of every read: the bytes taken so far and the body's size.
    std::function<void(qint64 done, qint64 total)> onRead;

protected:
    qint64 readData(char *out, qint64 max) override
    {
        const qint64 n = std::min<qint64>(max, m_data.size() - m_offset);
        if (n <= 0)
            return m_offset >= m_data.size() ? -1 : 0;
        std::memcpy(out, m_data.constData() + m_offset, static_cast<size_t>(n));
        m_offset += n;
        if (onRead)
            onRead(m_offset, m_data.size());
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_offset = 0;
};

// Watches one reply for the three time-outs, the cancel token and progress; streams the body
// into a sink when one is given. Dies with the reply.
class ReplyWatch : public QObject
{
public:
    enum class Phase { Connect, Send, Receive };
    // Qt opens at most this many HTTP/1 connections to one server; a further request waits in
    // Qt's queue until one of them is free.
    static constexpr int kConnectionsPerServer = 6;

    ReplyWatch(QNetworkReply *reply, OneShotBody *body, Limits limits, const std::optional<CancelToken> &token,
               ProgressCallback up, ProgressCallback down, QIODevice *sink)
        : QObject(reply), m_reply(reply), m_body(body), m_limits(limits), m_up(std::move(up)), m_down(std::move(down)),
          m_sink(sink)
    {
        if (m_body) {
            // The body's reads are the sending as this thread sees it, at once: the last byte
            // taken starts the wait for the answer.
            m_body->onRead = [this](qint64 done, qint64 total) {
                markSent(m_reply, done >= total ? HttpUtil::Sent::Whole : HttpUtil::Sent::Part);
                m_sentAt = AppError::nowMs();
                if (done >= total)
                    enter(Phase::Receive);
                else if (m_phase == Phase::Connect)
                    enter(Phase::Send);
            };
        }
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_expired = m_phase;
            m_reply->abort();
        });
        connect(reply, &QNetworkReply::socketStartedConnecting, this, [this] { enter(Phase::Connect); });
        connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64 total) {
            // A streamed body (see OneShotBody) gets no "request sent" report: its last byte
            // handed to the connection is that moment.
            if (sent > 0 && sent == total)
                enter(Phase::Receive);
            else if (sent > 0 && m_phase == Phase::Connect)
                enter(Phase::Send);
            else if (m_phase == Phase::Send)
                m_timer.start(m_limits.sendMs);
            if (m_up && (sent > 0 || total > 0)) // Qt ends every reply with a (0, 0) report
                m_up(sent, total);
        });
        connect(reply, &QNetworkReply::requestSent, this, [this] { enter(Phase::Receive); });
        connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
            enter(Phase::Receive);
            // A declared length over the cap is refused before its body is read.
            const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
            if (m_limits.maxReplyBytes > 0 && length.isValid() && length.toLongLong() > m_limits.maxReplyBytes)
                refuseAsTooLarge();
        });
        connect(reply, &QNetworkReply::readyRead, this, [this] {
            // Counted here: Qt holds back progress reports to a few per second, and a fast
            // peer would fill memory between two of them.
            if (!m_sink && m_limits.maxReplyBytes > 0 && m_reply->bytesAvailable() > m_limits.maxReplyBytes) {
                refuseAsTooLarge();
                return;
            }
            enter(Phase::Receive);
            drainToSink();
        });
        connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
            if (!m_sink && m_limits.maxReplyBytes > 0 && received > m_limits.maxReplyBytes) {
                refuseAsTooLarge();
                return;
            }
            enter(Phase::Receive);
            if (m_down && isSuccessStatus())
                m_down(received, total);
        });
        connect(reply, &QNetworkReply::finished, this, [this] {
            m_timer.stop();
            m_deadline.stop();
            leaveLine();
            if (!m_sink && m_limits.maxReplyBytes > 0 && m_reply->bytesAvailable() > m_limits.maxReplyBytes)
                m_tooLarge = true;
            drainToSink();
        });
        if (m_limits.overallMs > 0) {
            m_deadline.setSingleShot(true);
            connect(&m_deadline, &QTimer::timeout, this, [this] {
                m_overallExpired = true;
                m_reply->abort();
            });
            m_deadline.start(m_limits.overallMs);
        }
        if (token) {
            if (token->isCancelled())
                m_cancelled = true;
            connect(token->state(), &CancelTokenState::cancelled, this, [this] {
                m_cancelled = true;
                m_reply->abort();
            });
        }
        // The connect clock runs only once the request may go: one waiting its turn behind a
        // server's busy connections is not connecting (a slow answer to six reads would fail the
        // seventh with 连接服务器超时 though the server is there). Its wait is bounded by theirs.
        m_server = serverOf(reply);
        QList<ReplyWatch *> &line = lines()[m_server];
        line.append(this);
        m_queued = line.size() > kConnectionsPerServer;
        if (!m_queued)
            m_timer.start(m_limits.connectMs);
        if (m_body && m_body->handedOver()) {
            markSent(m_reply, m_body->atEnd() ? HttpUtil::Sent::Whole : HttpUtil::Sent::Part);
            m_sentAt = AppError::nowMs();
            enter(m_body->atEnd() ? Phase::Receive : Phase::Send);
        }
    }
    ~ReplyWatch() override
    {
        if (m_body)
            m_body->onRead = nullptr;
        leaveLine();
    }

    std::optional<Phase> expired() const { return m_expired; }
    // When the request went out as far as this thread can tell: the last of its body handed
    // over, or (without a body) its handing to Qt.
    qint64 sentAt() const { return m_sentAt; }
    bool overallExpired() const { return m_overallExpired; }
    bool tooLarge() const { return m_tooLarge; }
    int overallMs() const { return m_limits.overallMs; }
    bool cancelled() const { return m_cancelled; }
    bool sinkFailed() const { return m_sinkFailed; }
    int limitOf(Phase p) const
    {
        return p == Phase::Connect ? m_limits.connectMs : p == Phase::Send ? m_limits.sendMs : m_limits.receiveMs;
    }

private:
    // One line per manager and server, in the order the requests were made: Qt's queue.
    static QHash<QString, QList<ReplyWatch *>> &lines()
    {
        thread_local QHash<QString, QList<ReplyWatch *>> perServer;
        return perServer;
    }
    static QString serverOf(const QNetworkReply *reply)
    {
        const QUrl url = reply->url();
        return QStringLiteral("%1|%2://%3:%4")
            .arg(quintptr(reply->manager()))
            .arg(url.scheme(), url.host())
            .arg(url.port(url.scheme() == QLatin1String("https") ? 443 : 80));
    }
    // Out of the line: the requests that now may go start their connect clock.
    void leaveLine()
    {
        auto it = lines().find(m_server);
        if (it == lines().end() || !it->removeOne(this))
            return;
        const QList<ReplyWatch *> line = *it;
        if (line.isEmpty())
            lines().erase(it);
        for (qsizetype i = 0; i < line.size() && i < kConnectionsPerServer; ++i)
            if (line[i]->m_queued) {
                line[i]->m_queued = false;
                line[i]->m_timer.start(line[i]->m_limits.connectMs);
            }
    }

    void refuseAsTooLarge()
    {
        if (m_tooLarge)
            return;
        m_tooLarge = true;
        if (!m_reply->isFinished())
            m_reply->abort();
    }

    void enter(Phase p)
    {
        if (m_reply->isFinished())
            return;
        if (p == Phase::Receive && m_phase == Phase::Receive) {
            m_timer.start(m_limits.receiveMs); // any sign of life restarts the receive wait
            return;
        }
        m_phase = p;
        m_queued = false;
        m_timer.start(limitOf(p));
    }

    bool isSuccessStatus() const
    {
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        return status >= 200 && status <= 299;
    }

    void drainToSink()
    {
        // Only a successful body goes to the file; a redirect's or an error page's stays out.
        if (!m_sink || m_sinkFailed || !isSuccessStatus())
            return;
        const QByteArray chunk = m_reply->readAll();
        if (!chunk.isEmpty() && m_sink->write(chunk) != chunk.size()) {
            m_sinkFailed = true;
            m_reply->abort();
        }
    }

    QNetworkReply *m_reply;
    QPointer<OneShotBody> m_body; // goes with the reply, maybe before this watch
    qint64 m_sentAt = AppError::nowMs();
    Limits m_limits;
    ProgressCallback m_up;
    ProgressCallback m_down;
    QIODevice *m_sink;
    QTimer m_timer;
    QTimer m_deadline;
    Phase m_phase = Phase::Connect;
    QString m_server;
    bool m_queued = false; // behind the server's busy connections, its clock not yet running
    std::optional<Phase> m_expired;
    bool m_overallExpired = false;
    bool m_tooLarge = false;
    bool m_cancelled = false;
    bool m_sinkFailed = false;
};

struct RawRequest {
    QByteArray verb = "POST";
    QUrl url;
    QList<std::pair<QByteArray, QByteArray>> headers;
    bool hasBody = false;
    QByteArray body;
    std::optional<FormData> form;
    Limits limits{};
    std::optional<CancelToken> token;
    ProgressCallback up;
    ProgressCallback down;
    QIODevice *sink = nullptr;
    // A call that changes data: it outlives the session's end (see HttpUtil::endSessionRequests).
    bool write = false;
};

struct RawReply {
    int status = 0;
    QByteArray body;
    QByteArray contentType;
};

struct DeleteLater {
    void operator()(QObject *o) const { o->deleteLater(); }
};

bool hasHeader(const QList<std::pair<QByteArray, QByteArray>> &headers, const QByteArray &lowerName)
{
    for (const auto &h : headers) {
        if (h.first.toLower() == lowerName)
            return true;
    }
    return false;
}

void removeHeader(QList<std::pair<QByteArray, QByteArray>> &headers, const QByteArray &lowerName)
{
    headers.removeIf([&](const auto &h) { return h.first.toLower() == lowerName; });
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme() == b.scheme() && a.host() == b.host() && a.port() == b.port();
}

QByteArray quotedFileName(const QString &name)
{
    QByteArray n = name.toUtf8();
    n.replace('"', "%22").replace('\r', "").replace('\n', "");
    return n;
}

// The multipart/form-data body and its content type. Built here rather than by QHttpMultiPart
// because Qt would send that body again after a dropped connection (see OneShotBody); the
// files are the pictures a user picked, small enough to hold.
std::pair<QByteArray, QByteArray> buildMultipart(const FormData &form)
{
    const QByteArray boundary = "boundary_.oOo._"
                              + QByteArray::number(QRandomGenerator::global()->generate64(), 36)
                              + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
    QByteArray body;
    for (const auto &[name, value] : form.fields) {
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + quotedFileName(name) + "\"\r\n\r\n";
        body += value.toUtf8() + "\r\n";
    }
    for (const FormFile &f : form.files) {
        QFile file(f.path);
        if (!file.open(QIODevice::ReadOnly))
            throw AppError::text(QStringLiteral("无法读取文件：%1").arg(f.path));
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + quotedFileName(f.field)
              + "\"; filename=\"" + quotedFileName(f.fileName) + "\"\r\nContent-Type: " + f.contentType + "\r\n\r\n";
        body += file.readAll() + "\r\n";
    }
    body += "--" + boundary + "--\r\n";
    return {body, "multipart/form-data; boundary=\"" + boundary + '"'};
}

// Failures that prove the request never left: no connection was made to the server (it refused,
// its name was not found, the secure handshake failed before any of the request could go).
bool noConnectionMade(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
        return true;
    default:
        return false;
    }
}

QString originOf(const QUrl &url)
{
    return url.scheme() + QStringLiteral("://") + url.host() + QLatin1Char(':') + QString::number(url.port(url.scheme() == QLatin1String("https") ? 443 : 80));
}

std::map<QString, QDateTime> &serverTimes()
{
    static std::map<QString, QDateTime> times;
    return times;
}

// "Sat, 19 Dec 2026 17:57:25 GMT" (RFC 9110's preferred form), read without the program's
// locale: its day and month names are English whatever language the program speaks.
std::optional<QDateTime> parseHttpDate(const QByteArray &text)
{
    const QList<QByteArray> parts = text.simplified().split(' ');
    if (parts.size() != 6 || parts[5] != "GMT")
        return std::nullopt;
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    int month = 0;
    for (int i = 0; i < 12; ++i)
        if (parts[2] == months[i])
            month = i + 1;
    bool dayOk = false;
    bool yearOk = false;
    const QDate date(parts[3].toInt(&yearOk), month, parts[1].toInt(&dayOk));
    const QTime time = QTime::fromString(QString::fromLatin1(parts[4]), QStringLiteral("HH:mm:ss"));
    if (!dayOk || !yearOk || !date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC);
}

void noteServerTime(const QUrl &url, QNetworkReply *raw)
{
    if (!raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() || !raw->hasRawHeader("Date"))
        return;
    if (const std::optional<QDateTime> at = parseHttpDate(raw->rawHeader("Date")))
        serverTimes()[originOf(url)] = *at;
}

// How long a request that timed out was waited for, as its time-out says it: the limit of the
// phase it timed out in, unless the request was made a second or more before that phase began
// (it waited its turn behind the server's busy connections, or went out again): then the time
// since it was made, in whole seconds, which is what its user waited.
int waitedMs(qint64 madeAt, int limitMs)
{
    const qint64 waited = AppError::nowMs() - madeAt;
    return waited - limitMs < 1000 ? limitMs : int(waited / 1000 * 1000);
}

QCoro::Task<RawReply> sendRequest(RawRequest req)
{
    ensureClient();
    HttpState &s = state();
    const qint64 madeAt = AppError::nowMs();
    QUrl url = req.url;
    QByteArray verb = req.verb;
    bool withBody = req.hasBody || req.form.has_value();
    auto headers = req.headers;

    bool resent = false;
    for (int redirects = 0;; ++redirects) {
        if ((req.token && req.token->isCancelled()) || s.shutDown)
            throw AppError::cancelled();

        QNetworkRequest r(url);
        r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        r.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        r.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        // Plain http stays HTTP/1.1: no h2c upgrade attempts against servers that do not expect them.
        if (url.scheme() == QLatin1String("http"))
            r.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        // Certificate checks stay Qt's defaults: nothing here ignores TLS errors.
        for (const auto &[name, value] : headers)
            r.setRawHeader(name, value);
        QByteArray body = req.body;
        if (withBody && req.form) {
            auto [multipart, type] = buildMultipart(*req.form);
            body = std::move(multipart);
            r.setRawHeader("Content-Type", type);
        } else if (withBody && !hasHeader(headers, "content-type")) {
            r.setRawHeader("Content-Type", "application/json; charset=utf-8");
        }
        s.cookies->onRequest(r);

        QNetworkReply *raw = nullptr;
        OneShotBody *device = nullptr;
        if (verb == "GET") {
            raw = s.nam->get(r);
        } else if (withBody) {
            device = new OneShotBody(body, nullptr);
            r.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
            r.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
            // Only the HTTP/1 road of such a body is known and tested: no switch to HTTP/2 by
            // TLS negotiation, whose handling of a body that cannot be rewound is not.
            r.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
            raw = s.nam->sendCustomRequest(r, verb, device);
            device->setParent(raw);
        } else {
            // Without a body Qt would not report the request as sent, and the wait for the
            // reply would count as connecting; a body-less request with an explicit length of
            // 0 is reported like a GET. (Body-less posts are the protocol's reads, such as
            // "session.check": Qt may send one again after a dropped connection, harmlessly.)
            r.setHeader(QNetworkRequest::ContentLengthHeader, 0);
            raw = s.nam->sendCustomRequest(r, verb);
        }
        std::unique_ptr<QNetworkReply, DeleteLater> reply(raw);
        // A request without a body is whole once Qt has it; a body goes as Qt's network thread takes it.
        markSent(raw, device ? HttpUtil::Sent::Nothing : HttpUtil::Sent::Whole);
        if (req.write)
            raw->setProperty(kWriteProperty, true);
        // A body that goes to a file is read as fast as the file takes it: unbounded, Qt's network
        // thread would hold a whole fast download in memory before the first chunk is written.
        if (req.sink)
            raw->setReadBufferSize(kSinkReadBuffer);
        auto *watch = new ReplyWatch(raw, device, req.limits, req.token, req.up, req.down, req.sink);
        if (watch->cancelled())
            raw->abort();

        ReplyFinished finished(raw);
        co_await finished;

        s.cookies->onResponse(raw);
        noteServerTime(url, raw);
        // What the server may have got of a request that ends without an answer. Not sent only
        // where that is proved: the failure itself says no connection was made, or none of the
        // body was handed to the network. A request stopped after that (by the user, a time-out
        // or the program) may have arrived, whatever Qt has reported of it so far.
        const AppError::Delivery sent = noConnectionMade(raw->error()) || HttpUtil::sentOf(raw) == HttpUtil::Sent::Nothing
            ? AppError::Delivery::NotSent
            : AppError::Delivery::Unknown;
        // A failure without an answer, with what the server may have got and since when.
        const auto unanswered = [&sent, watch](const AppError &e) {
            const AppError out = e.withDelivery(sent);
            return sent == AppError::Delivery::Unknown ? out.withSentAt(watch->sentAt()) : out;
        };
        if (watch->cancelled() || s.shutDown || raw->property(kEndedProperty).toBool())
            throw unanswered(AppError::cancelled());
        if (watch->tooLarge())
            throw unanswered(AppError::transport(HttpUtil::replyTooLargeText()));
        if (watch->overallExpired())
            throw unanswered(AppError::overallTimeout(waitedMs(madeAt, watch->overallMs())));
        if (auto phase = watch->expired()) {
            const int ms = waitedMs(madeAt, watch->limitOf(*phase));
            switch (*phase) {
            case ReplyWatch::Phase::Connect:
                throw unanswered(AppError::connectTimeout(ms));
            case ReplyWatch::Phase::Send:
                throw unanswered(AppError::sendTimeout(ms));
            case ReplyWatch::Phase::Receive:
                throw unanswered(AppError::receiveTimeout(ms));
            }
        }
        if (watch->sinkFailed())
            throw AppError::text(QStringLiteral("写入文件失败"));

        const QVariant statusAttr = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!statusAttr.isValid()) {
            // The connection closed before the reply began (a kept connection the server had
            // dropped, a server restarting): Qt would send the request again but cannot with a
            // body that goes out once. When none of it went out, sending it anew is safe, once.
            if (raw->error() == QNetworkReply::ContentReSendError) {
                if (sent == AppError::Delivery::NotSent && !resent) {
                    resent = true;
                    --redirects;
                    continue;
                }
                throw unanswered(AppError::transport(HttpUtil::connectionLostText()));
            }
            throw unanswered(AppError::transport(NetworkErrorText::of(raw->error())));
        }
        const int status = statusAttr.toInt();

        if (status >= 300 && status <= 399 && raw->hasRawHeader("Location")) {
            if (redirects >= kMaxRedirects)
                throw AppError::transport(QStringLiteral("服务器重定向次数过多"));
            const QUrl next = url.resolved(QUrl::fromEncoded(raw->rawHeader("Location")));
            if (!next.isValid() || (next.scheme() != QLatin1String("http") && next.scheme() != QLatin1String("https")))
                throw AppError::transport(QStringLiteral("服务器重定向的地址无效"));
            if (url.scheme() == QLatin1String("https") && next.scheme() != QLatin1String("https"))
                throw AppError::transport(QStringLiteral("服务器要从安全连接（https）重定向到不安全的地址，已拒绝"));
            if (status != 307 && status != 308 && verb != "GET" && verb != "HEAD") {
                verb = "GET";
                withBody = false;
                removeHeader(headers, "content-type");
            }
            // A caller's own cookie header belongs to the server it was meant for; the session
            // cookie of the next hop is worked out afresh by the cookie manager.
            if (!sameOrigin(url, next))
                removeHeader(headers, "cookie");
            url = next;
            continue;
        }
        if (status < 200 || status > 299) {
            const AppError e = AppError::httpStatus(status);
            throw e.delivery() == AppError::Delivery::Unknown ? e.withSentAt(watch->sentAt()) : e;
        }
        if (raw->error() != QNetworkReply::NoError)
            throw AppError::transport(NetworkErrorText::of(raw->error())).withSentAt(watch->sentAt());

        RawReply out;
        out.status = status;
        out.contentType = raw->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        if (!req.sink)
            out.body = raw->readAll();
        co_return out;
    }
}

QUrl withQuery(QUrl url, const Row &query)
{
    if (!query.is_object() || query.empty())
        return url;
    QString q = url.query(QUrl::FullyEncoded);
    for (auto it = query.begin(); it != query.end(); ++it) {
        if (!q.isEmpty())
            q.append(QLatin1Char('&'));
        q.append(QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(it.key()))));
        q.append(QLatin1Char('='));
        q.append(QString::fromLatin1(QUrl::toPercentEncoding(jsonText(it.value()))));
    }
    url.setQuery(q, QUrl::TolerantMode);
    return url;
}

QUrl resolveAgainstTenant(const QString &path)
{
    return QUrl(HttpUtil::fullHttpUrl(path, HttpUtil::tenantBaseUrl()), QUrl::TolerantMode);
}

int errcodeForDisplay(const Row &errcode)
{
    // Only a whole number that fits is shown as it is; anything else (1e300, 2.5, a text that
    // is no number) is shown as -1 rather than cast beyond int's range.
    if (errcode.is_number_integer() || errcode.is_number_unsigned()) {
        if (errcode.is_number_unsigned())
            return errcode.get<quint64>() <= quint64(std::numeric_limits<int>::max()) ? int(errcode.get<quint64>()) : -1;
        const qint64 n = errcode.get<qint64>();
        return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max() ? int(n) : -1;
    }
    if (errcode.is_number_float()) {
        const double d = errcode.get<double>();
        return std::isfinite(d) && std::floor(d) == d && d >= std::numeric_limits<int>::min()
                && d <= std::numeric_limits<int>::max()
            ? int(d)
            : -1;
    }
    bool ok = false;
    const int n = jsonText(errcode).trimmed().toInt(&ok);
    return ok ? n : -1;
}

// The address of an account-set method. Without a selected account set there is no server to
// ask; say so instead of posting to the tenant server by accident.
QString clientMethodUrl(const QString &method)
{
    if (AppUtil::clientHttpUrl.isEmpty())
        throw AppError::text(QStringLiteral("还未选择帐套"));
    return AppUtil::currentClientHttpUrl(QString::fromLatin1(HttpUtil::apiPrefix) + QLatin1Char('/') + method);
}

} // namespace

std::optional<QDateTime> ServerTime::lastReplyDate(const QUrl &url)
{
    const auto it = serverTimes().find(originOf(url));
    if (it == serverTimes().end())
        return std::nullopt;
    return it->second;
}

QDate ServerTime::dayAt(const QDateTime &moment)
{
    return moment.toOffsetFromUtc(kServerOffsetSeconds).date();
}

HttpUtil &HttpUtil::getInstance()
{
    static HttpUtil instance;
    return instance;
}

void HttpUtil::shutdown(const ShutdownNotice &say, int deadlineMs)
{
    HttpState &s = state();
    // A write on its way is not cut at once: the server may be storing it, and cut here the user
    // could not learn whether it was. Its answer is awaited, for as long as a server may take to
    // answer, and the user is told what the program waits for and, should it give up, that it did.
    if (s.nam && PendingWrites::instance().any()) {
        QEventLoop loop;
        QObject::connect(&PendingWrites::instance(), &PendingWrites::settled, &loop, &QEventLoop::quit);
        QElapsedTimer waited;
        waited.start();
        const auto tell = [&] {
            if (!say)
                return;
            const qint64 left = std::max<qint64>(0, (deadlineMs - waited.elapsed() + 999) / 1000);
            say(QStringLiteral("正在等待服务器对“%1”的回应，%2 秒后退出…")
                    .arg(PendingWrites::instance().words().join(QStringLiteral("、")))
                    .arg(left),
                false);
        };
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, &loop, tell);
        tick.start(1000);
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        deadline.start(deadlineMs);
        tell();
        loop.exec();
        if (PendingWrites::instance().any() && say)
            say(QStringLiteral("等了 %1 秒，服务器还没有回应“%2”，程序已退出。\n这些操作可能已在服务器上完成，也可能没有："
                               "请重新打开程序，在单据或资料的列表里查看后再操作，不要直接重做。")
                    .arg(deadlineMs / 1000)
                    .arg(PendingWrites::instance().words().join(QStringLiteral("、"))),
                true);
    }
    s.shutDown = true;
    if (!s.nam)
        return;
    // A waiter that resumes may start another request (refused at once) or leave one behind
    // through a queued call: a few rounds settle it.
    for (int round = 0; round < 10; ++round) {
        QList<QNetworkReply *> running;
        for (QNetworkReply *r : s.nam->findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly))
            if (r->isRunning())
                running.append(r);
        for (const QPointer<QNetworkReply> r : running)
            if (r)
                r->abort();
        QCoreApplication::processEvents();
        if (running.isEmpty())
            break;
    }
}

void HttpUtil::markAsWrite(QNetworkReply *reply)
{
    if (reply)
        reply->setProperty(kWriteProperty, true);
}

void HttpUtil::endSessionRequests(const QString &serverUrl)
{
    HttpState &s = state();
    if (!s.nam)
        return;
    const QUrl server(serverUrl);
    QList<QPointer<QNetworkReply>> ending;
    for (QNetworkReply *r : s.nam->findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly)) {
        if (!r->isRunning() || r->property(kWriteProperty).toBool())
            continue;
        if (!serverUrl.isEmpty() && !sameOrigin(r->url(), server))
            continue;
        ending << r;
    }
    for (const QPointer<QNetworkReply> &r : ending) {
        if (!r)
            continue;
        r->setProperty(kEndedProperty, true);
        r->abort();
    }
}

QNetworkAccessManager *HttpUtil::httpClient()
{
    ensureClient();
    return state().nam;
}

HttpCookieManager &HttpUtil::cookieManager()
{
    ensureClient();
    return *state().cookies;
}

QString HttpUtil::tenantBaseUrl()
{
    return state().tenantBaseUrl;
}

void HttpUtil::setTenantBaseUrl(const QString &url)
{
    HttpState &s = state();
    s.tenantBaseUrl = withTrailingSlash(url.trimmed());
    if (s.cookies)
        s.cookies->setTenantBaseUrl(s.tenantBaseUrl);
}

HttpTimeouts HttpUtil::timeouts()
{
    return state().timeouts;
}

void HttpUtil::setTimeouts(const HttpTimeouts &t)
{
    state().timeouts = t;
}

void HttpUtil::resetTimeouts()
{
    state().timeouts = HttpTimeouts{};
}

bool HttpUtil::isHttpUrl(const QString &text)
{
    return text.startsWith(QLatin1String("http://")) || text.startsWith(QLatin1String("https://"));
}

QString HttpUtil::fullHttpUrl(const QString &path, const QString &baseUrl)
{
    if (path.isEmpty())
        return {};
    if (isHttpUrl(path))
        return path;
    const QString p = path.startsWith(QLatin1Char('/')) ? path.mid(1) : path;
    if (baseUrl.endsWith(QLatin1Char('/')))
        return baseUrl + p;
    return baseUrl + QLatin1Char('/') + p;
}

QString HttpUtil::badReplyText()
{
    return QStringLiteral("服务器返回的数据格式错误");
}

QString HttpUtil::connectionLostText()
{
    return QStringLiteral("与服务器的连接在回应前断开");
}

QString HttpUtil::replyTooLargeText()
{
    return QStringLiteral("服务器返回的数据过大");
}

Row HttpUtil::unwrapEnvelope(Row body, bool allRes)
{
    const Row &errcode = rowValue(body, "errcode");
    if (errcode.is_number() && errcode.get<double>() == 0) {
        if (allRes)
            return body;
        auto data = body.find("data");
        return data == body.end() ? Row() : std::move(*data); // moved out: no copy of the rows
    }
    const Row &errmsg = rowValue(body, "errmsg");
    const QString text = errmsg.is_null() ? QString() : jsonText(errmsg);
    // A refusal without words still fails, with a text that names the code, never silently.
    if (text.isEmpty())
        throw AppError::serverNoText(errcodeForDisplay(errcode));
    throw AppError::server(errcodeForDisplay(errcode), text);
}

namespace {

// What the server's answer to a write says became of it, for whoever says so later (a logout names
// the writes' ends on the sign-in page; a change read back after its answer was lost ends with
// what the read found): done, or refused in its words. An answer that cannot be read tells
// nothing, as no answer.
void noteAnswer(PendingWrites::Scope &writing, const QByteArray &body)
{
    using Kind = PendingWrites::Ending::Kind;
    try {
        HttpBody::unwrapBody(body, [](const QByteArray &text) { return parseJson(text); }, false);
        writing.ended(Kind::Done);
    } catch (const AppError &e) {
        if (e.isRefusal())
            writing.ended(Kind::Refused, e.message());
    }
}

// What a write that failed on its way says became of it.
void noteFailure(PendingWrites::Scope &writing, const AppError &failure)
{
    using Kind = PendingWrites::Ending::Kind;
    switch (failure.delivery()) {
    case AppError::Delivery::NotSent:
        writing.ended(Kind::NotSent);
        break;
    case AppError::Delivery::Answered:
        writing.ended(Kind::Refused, failure.message());
        break;
    case AppError::Delivery::Unknown:
        break;
    }
}

// The write a call is, if it is one: the one its caller holds (options.write), else one of its
// own, named by the method's verb and what it writes to. While writes are closed (a logout under
// way) nothing of a write begun then goes out: it is refused at once, and noted as never sent. A
// call of a write begun before (a printed job's mark) goes on: the close waits for that write.
std::shared_ptr<PendingWrites::Scope> writeFor(const QString &method, const HttpOptions &options)
{
    using Kind = PendingWrites::Ending::Kind;
    const QString word = PendingWrites::wordOf(method);
    if (word.isEmpty() && !options.write)
        return nullptr;
    const bool begunBefore = options.write && !options.write->begunClosed();
    if (const QString refusal = PendingWrites::instance().refusal(); !refusal.isEmpty() && !begunBefore) {
        if (options.write)
            options.write->ended(Kind::NotSent, refusal);
        else if (PendingWrites::instance().watched())
            PendingWrites::Scope(word, options.writeOf).ended(Kind::NotSent, refusal);
        throw AppError::text(refusal);
    }
    if (options.write)
        return options.write;
    auto own = std::make_shared<PendingWrites::Scope>(word, options.writeOf);
    own->foundIn(options.writeFoundIn);
    if (!options.writeKey.isEmpty())
        own->keyedBy(options.writeKey);
    if (options.toldByCaller)
        own->toldByHolder();
    return own;
}

} // namespace

QCoro::Task<QByteArray> HttpBody::apiPost(QString method, ApiPostArgs args)
{
    QString path = method;
    if (args.autoApiPrefix && !HttpUtil::isHttpUrl(method))
        path = QString::fromLatin1(HttpUtil::apiPrefix) + QLatin1Char('/') + method;

    const HttpTimeouts t = HttpUtil::timeouts();
    RawRequest req;
    req.url = withQuery(HttpUtil::isHttpUrl(path) ? QUrl(path, QUrl::TolerantMode) : resolveAgainstTenant(path), args.queryParameters);
    req.headers = args.options.headers;
    if (args.formData) {
        req.form = std::move(args.formData);
    } else if (!args.data.is_null()) {
        req.hasBody = true;
        req.body = dumpJson(args.data);
    }
    const int receiveMs = args.options.receiveTimeoutMs.value_or(t.receiveMs);
    // A caller that allows a longer pause than the overall deadline gets at least that long.
    req.limits = {args.options.connectTimeoutMs.value_or(t.connectMs), args.options.sendTimeoutMs.value_or(t.sendMs),
                  receiveMs, std::max(t.overallMs, receiveMs), t.maxReplyBytes};
    req.token = args.cancelToken;
    req.up = std::move(args.onSendProgress);
    req.down = std::move(args.onReceiveProgress);

    // Counted from before the first byte leaves to the end of the wait for the answer.
    const std::shared_ptr<PendingWrites::Scope> writing = writeFor(method, args.options);
    req.write = writing != nullptr;
    // What an earlier try of the same write said is not what this one says.
    if (writing)
        writing->ended(PendingWrites::Ending::Kind::NoAnswer);
    RawReply reply;
    try {
        reply = co_await sendRequest(std::move(req));
    } catch (const AppError &e) {
        if (writing)
            noteFailure(*writing, e);
        throw;
    }
    if (writing)
        noteAnswer(*writing, reply.body);
    co_return std::move(reply.body);
}

namespace {

// The top-level errcode of an envelope, read without building the reply's tree: the reading
// stops once it is found. None when the body holds no such key (or is no JSON object).
class ErrcodeReader : public nlohmann::json_sax<Row>
{
public:
    std::optional<Row> errcode;

    bool null() override { return value(Row()); }
    bool boolean(bool v) override { return value(Row(v)); }
    bool number_integer(number_integer_t v) override { return value(Row(v)); }
    bool number_unsigned(number_unsigned_t v) override { return value(Row(v)); }
    bool number_float(number_float_t v, const string_t &) override { return value(Row(v)); }
    bool string(string_t &v) override { return value(Row(v)); }
    bool binary(binary_t &) override { return value(Row()); }
    bool start_object(std::size_t) override { return open(); }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(); }
    bool end_array() override { return close(); }
    bool key(string_t &k) override
    {
        m_atErrcode = m_depth == 1 && k == "errcode";
        return true;
    }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) override { return false; }

private:
    bool value(Row v)
    {
        if (!m_atErrcode)
            return true;
        errcode = std::move(v);
        return false; // found: the rest is not read
    }
    bool open()
    {
        if (m_atErrcode) {
            errcode = Row::object(); // not a number: a refusal of an odd shape
            return false;
        }
        ++m_depth;
        return true;
    }
    bool close()
    {
        --m_depth;
        return true;
    }
    int m_depth = 0;
    bool m_atErrcode = false;
};

// The account set calls go to now: its server and the user's binding to it.
QString currentAccountSet()
{
    const QString binding = AppUtil::accountBindInfo ? rowText(*AppUtil::accountBindInfo, "account_bind_id") : QString();
    return AppUtil::clientHttpUrl + QLatin1Char('#') + binding;
}

// What the call is, as the renewal of the session it met names it: a write by what it does and to
// what ("正在删除单据（DF0004）"), a read by the words of the wait whose token it carries (none when
// that wait is gone), a read that carries none (a read shared by the pages, an option) by the work
// that asked it: `askedBy`, the newest wait as the read went out. No call is named by a wait begun
// while it was on its way (another page's read), which is not what the renewal holds up.
QString callNamed(const std::shared_ptr<PendingWrites::Scope> &writing, const std::optional<CancelToken> &token,
                  const QString &askedBy)
{
    if (writing) {
        const QString named = writing->ending().named();
        return named.isEmpty() ? QString() : QStringLiteral("正在") + named;
    }
    return token ? MessageUtil::waitedFor(token->state()) : askedBy;
}

// Whether a reply body is the server's refusal (an envelope whose errcode is not 0).
bool isRefusalBody(const QByteArray &body)
{
    ErrcodeReader reader;
    Row::sax_parse(body.constData(), body.constData() + body.size(), &reader,
                   Row::input_format_t::json, false);
    if (!reader.errcode)
        return false;
    const Row &code = *reader.errcode;
    return !(code.is_number() && code.get<double>() == 0);
}

} // namespace

QCoro::Task<QByteArray> HttpBody::apiClientPost(QString method, ApiPostArgs args)
{
    using Kind = PendingWrites::Ending::Kind;
    // A write is one from its first try to its second: what became of it is what became of both.
    const std::shared_ptr<PendingWrites::Scope> writing = writeFor(method, args.options);
    args.options.write = writing;
    // Kept for a second try: the first goes out with a copy.
    ApiPostArgs again = args;
    const QString askedBy = writing || args.cancelToken ? QString() : MessageUtil::waitedForNow();
    const QString sentWith = AppUtil::clientSessionId;
    const QString sentTo = currentAccountSet();
    QByteArray body = co_await apiPost(clientMethodUrl(method), std::move(args));
    // Only an answer that says no may lead to a second try: a call that got none may have been
    // acted on, and is the caller's to settle.
    const auto pageWent = [&again] { return again.cancelToken && again.cancelToken->isCancelled(); };
    if (!isRefusalBody(body) || pageWent())
        co_return body;
    if (!(co_await AppUtil::clientSessionLost(sentWith)))
        co_return body; // a refusal of the call itself, the caller's to show
    const auto lost = [&writing](const QString &why) {
        if (writing)
            writing->ended(Kind::Refused, why);
        return AppError::sessionLost(why);
    };
    // A logout (or a switch) that began since would have the write outlive it: it is not sent again.
    const auto refusedAgain = [&writing]() -> std::optional<AppError> {
        const QString why = writing ? writing->resendRefusal() : QString();
        if (why.isEmpty())
            return std::nullopt;
        writing->ended(Kind::NotResent, why);
        return AppError::text(why);
    };
    if (writing)
        writing->awaitResend();
    if (const std::optional<AppError> refused = refusedAgain())
        throw *refused;
    // A logout under way ends the session: a read meeting a lost one (the read back of a write
    // whose answer was lost) fails as it is, and nobody is asked to sign in again, which would
    // hold the logout behind a dialog nobody may be there to answer.
    if (!writing && PendingWrites::instance().watched())
        throw AppError::sessionLost(HttpUtil::sessionLostDuringLogoutText());
    const AppUtil::Renewal renewal = co_await AppUtil::renewClientSession(sentWith, callNamed(writing, again.cancelToken, askedBy));
    // The user stopped waiting for the new session: the call is not sent again, and says so.
    if (renewal == AppUtil::Renewal::Stopped) {
        const QString why = HttpUtil::renewalStoppedText();
        if (writing)
            writing->ended(Kind::NotResent, why);
        throw AppError::sessionLost(why);
    }
    if (renewal != AppUtil::Renewal::Renewed)
        throw lost(HttpUtil::sessionLostText());
    if (pageWent())
        throw AppError::cancelled();
    // The user went to another account set meanwhile: what was meant for the first one is never
    // sent to the next.
    if (currentAccountSet() != sentTo)
        throw lost(HttpUtil::accountSetChangedText());
    if (const std::optional<AppError> refused = refusedAgain())
        throw *refused;
    if (writing)
        writing->resend();
    co_return co_await apiPost(clientMethodUrl(method), std::move(again));
}

Row HttpBody::unwrapBody(const QByteArray &body, const std::function<std::optional<Row>(const QByteArray &)> &parse, bool allRes)
{
    Row envelope = Row::object();
    if (!body.trimmed().isEmpty()) {
        auto parsed = parse(body);
        if (!parsed)
            throw AppError::transport(HttpUtil::badReplyText());
        envelope = std::move(*parsed);
    }
    return HttpUtil::unwrapEnvelope(std::move(envelope), allRes);
}

QCoro::Task<Row> HttpUtil::apiPost(QString method, ApiPostArgs args)
{
    const bool allRes = args.allRes;
    const QByteArray body = co_await HttpBody::apiPost(std::move(method), std::move(args));
    co_return HttpBody::unwrapBody(body, [](const QByteArray &text) { return parseJson(text); }, allRes);
}

QCoro::Task<Row> HttpUtil::apiClientPost(QString method, ApiPostArgs args)
{
    const bool allRes = args.allRes;
    const QByteArray body = co_await HttpBody::apiClientPost(std::move(method), std::move(args));
    co_return HttpBody::unwrapBody(body, [](const QByteArray &text) { return parseJson(text); }, allRes);
}

HttpUtil::Sent HttpUtil::sentOf(const QNetworkReply *reply)
{
    const QVariant sent = reply ? reply->property(kSentProperty) : QVariant();
    return sent.isValid() ? Sent(sent.toInt()) : Sent::Nothing;
}

QString HttpUtil::sessionLostDuringLogoutText() { return QStringLiteral("账套会话已失效，正在退出登录，没有重新连接账套"); }

QString HttpUtil::sessionLostText()
{
    return QStringLiteral("账套会话已失效，重新连接账套也没有成功，请重新登录");
}

QString HttpUtil::renewalStoppedText()
{
    return QStringLiteral("没有重新连接账套：已停止等待服务器的回应。\n账套会话已失效，这次操作没有再次发给服务器，服务器没有执行。");
}

QString HttpUtil::accountSetChangedText()
{
    return QStringLiteral("账套会话已失效，而且已切换到其他账套：这次操作没有发到新的账套");
}

QCoro::Task<Row> HttpUtil::get(QString url)
{
    const HttpTimeouts t = timeouts();
    RawRequest req;
    req.verb = "GET";
    req.url = isHttpUrl(url) ? QUrl(url, QUrl::TolerantMode) : resolveAgainstTenant(url);
    req.limits = {t.connectMs, t.sendMs, t.receiveMs, t.overallMs, t.maxReplyBytes};
    const RawReply reply = co_await sendRequest(std::move(req));
    if (reply.contentType.toLower().contains("json")) {
        if (auto parsed = parseJson(reply.body))
            co_return *parsed;
    }
    co_return Row(QString::fromUtf8(reply.body).toStdString());
}

QString HttpUtil::uploadNamed(const QString &filePath, const QString &label)
{
    const qsizetype slash = filePath.lastIndexOf(QLatin1Char('/'));
    const QString fileName = slash < 0 ? filePath : filePath.mid(slash + 1);
    return label.isEmpty() ? fileName : label + QStringLiteral("（") + fileName + QStringLiteral("）");
}

QCoro::Task<Row> HttpUtil::uploadFile(QString filePath, QString label, bool isSaas, HttpOptions options)
{
    const qsizetype slash = filePath.lastIndexOf(QLatin1Char('/'));
    const QString fileName = slash < 0 ? filePath : filePath.mid(slash + 1);
    FormData form;
    form.files.append(FormFile{QStringLiteral("file"), fileName, filePath});
    // The label is a query value: encoded, so "&", "#" or "=" in it cannot change the request.
    const QString method = QStringLiteral("file.upload?name=") + QString::fromLatin1(QUrl::toPercentEncoding(label))
                         + QStringLiteral("&file_type=image");
    ApiPostArgs args;
    args.formData = std::move(form);
    args.options = std::move(options);
    // Named by what it is for and the file picked: "上传客户头像（photo.png）".
    args.options.writeOf = uploadNamed(filePath, label);
    Row data;
    if (isSaas)
        data = co_await apiPost(method, std::move(args));
    else
        data = co_await apiClientPost(method, std::move(args));
    const Row &webUrl = rowValue(data, "web_url");
    if (webUrl.is_string() && !webUrl.get_ref<const std::string &>().empty() && state().evictImage)
        state().evictImage(toQ(webUrl.get<std::string>()));
    co_return data;
}

QString HttpUtil::safeFileName(const QString &serverName)
{
    QString name = serverName;
    const qsizetype cut = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    if (cut >= 0)
        name = name.mid(cut + 1);
    name = name.trimmed();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("download");
    return name;
}

namespace {

// Passes the body on to the file, checking its first bytes before any reach it.
class HeadCheckSink : public QIODevice
{
public:
    HeadCheckSink(QIODevice *out, QByteArray head) : m_out(out), m_head(std::move(head)) { open(QIODevice::WriteOnly); }
    bool mismatch() const { return m_mismatch; }
    // A body shorter than the head it must start with.
    bool tooShort() const { return m_held.size() < m_head.size() && !m_passed; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 len) override
    {
        if (m_mismatch)
            return -1;
        if (m_passed)
            return m_out->write(data, len);
        m_held.append(data, len);
        if (m_held.size() < m_head.size())
            return len;
        if (!m_held.startsWith(m_head)) {
            m_mismatch = true;
            return -1;
        }
        m_passed = true;
        const qint64 n = m_out->write(m_held);
        m_held.clear();
        return n < 0 ? -1 : len;
    }

private:
    QIODevice *m_out;
    QByteArray m_head;
    QByteArray m_held;
    bool m_passed = false;
    bool m_mismatch = false;
};

bool hasScheme(const QString &url)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    return scheme.match(url).hasMatch();
}

} // namespace

QString HttpUtil::wrongTypeText() { return QStringLiteral("文件格式不正确"); }

QString HttpUtil::badUrlText() { return QStringLiteral("不支持的文件地址"); }

QCoro::Task<QString> HttpUtil::downloadFile(QString url, QString fileName, std::function<void(int percent)> onPercent)
{
    co_return co_await downloadFile(std::move(url), std::move(fileName), DownloadOptions{}, std::move(onPercent));
}

QCoro::Task<QString> HttpUtil::downloadFile(QString url, QString fileName, DownloadOptions options,
                                            std::function<void(int percent)> onPercent)
{
    if (!isHttpUrl(url) && hasScheme(url))
        throw AppError::text(badUrlText());
    co_await PermUtil::storagePermission(); // always granted here; asked for the platforms that need it
    const QString dir = options.directory.isEmpty() ? QDir::tempPath() : options.directory;
    QDir().mkpath(dir);
    const QString target = QDir(dir).filePath(safeFileName(fileName));
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        throw AppError::text(QStringLiteral("无法写入文件：%1").arg(QDir::toNativeSeparators(target)));

    const HttpTimeouts t = timeouts();
    RawRequest req;
    req.verb = "GET";
    if (isHttpUrl(url))
        req.url = QUrl(url, QUrl::TolerantMode);
    else if (options.baseUrl.isEmpty())
        req.url = resolveAgainstTenant(url);
    else
        req.url = QUrl(fullHttpUrl(url, options.baseUrl), QUrl::TolerantMode);
    // No compression, so the server can tell the size and progress can be shown. (An empty
    // Accept-Encoding would make Qt add its own "gzip, deflate".)
    req.headers.append(std::pair<QByteArray, QByteArray>("Accept-Encoding", "identity"));
    req.limits = {t.connectMs, t.sendMs, t.downloadReceiveMs};
    if (onPercent) {
        req.down = [onPercent](qint64 received, qint64 total) {
            if (total > 0)
                onPercent(static_cast<int>(received * 100 / total));
        };
    }
    std::optional<HeadCheckSink> check;
    if (!options.requiredHead.isEmpty()) {
        check.emplace(&out, options.requiredHead);
        req.sink = &*check;
    } else {
        req.sink = &out;
    }
    std::exception_ptr failure;
    try {
        co_await sendRequest(std::move(req));
    } catch (...) {
        failure = std::current_exception();
    }
    if (check && (check->mismatch() || (!failure && check->tooShort()))) {
        out.cancelWriting();
        throw AppError::text(wrongTypeText());
    }
    if (failure)
        std::rethrow_exception(failure);
    if (!out.commit())
        throw AppError::text(QStringLiteral("无法写入文件：%1").arg(QDir::toNativeSeparators(target)));
    co_return QDir::toNativeSeparators(target);
}

void HttpUtil::addCustomCookie(const QUrl &url, const QList<QNetworkCookie> &cookies)
{
    ensureClient();
    state().jar->setCookiesFromUrl(cookies, url);
}

void HttpUtil::deleteCookie(const QUrl &url, const QString &jarName)
{
    ensureClient();
    state().jar->deleteCookiesForHost(url.host(), jarName);
}

bool HttpUtil::isSameIP(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    if (a.size() <= 6 || b.size() <= 6)
        return false;
    const qsizetype ca = a.indexOf(QLatin1Char(':'), 6);
    const qsizetype cb = b.indexOf(QLatin1Char(':'), 6);
    if (ca < 0 || cb < 0)
        return false;
    return a.left(ca) == b.left(cb);
}

void HttpUtil::setClientSessionCookieName(const QString &name)
{
    ensureClient();
    state().cookies->setClientCookieName(name);
}

void HttpUtil::setImageCacheEvictor(std::function<void(const QString &)> evict)
{
    state().evictImage = std::move(evict);
}

QString httpUrlAddQuery(const QString &url, const QString &value)
{
    QString sep;
    if (!url.contains(QLatin1Char('?')))
        sep = QStringLiteral("?");
    else if (!url.endsWith(QLatin1Char('?')))
        sep = QStringLiteral("&");
    return url + sep + QStringLiteral("extra=") + value;
}
