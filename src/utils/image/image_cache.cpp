/*
 * Looks for a picture in memory, then on disk if the caller allows it, then over HTTP, and fills
 * the faster stores on the way back. Both stores key on the address text exactly as given, so two
 * spellings of one address are two entries and eviction has to try several spellings. A failed
 * disk write is silent and only costs a later fetch, while a failed fetch or decoding reaches the
 * caller as AppError. The memory cache takes no lock, so calls belong on one thread.
 */
#include "utils/image/image_cache.h"
#include "utils/http/network_error_text.h"

#include "utils/http/app_error.h"
#include "utils/session/app_util.h"
#include "utils/http/http_util.h"
#include "utils/http/reply_finished.h"

#include <QCache>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>

namespace {

QCache<QString, QImage> &memory()
{
    // Cost in KiB: about 64 MiB of decoded pictures.
    static QCache<QString, QImage> cache(64 * 1024);
    return cache;
}

void remember(const QString &url, const QImage &image)
{
    // A cost of at least 1 makes tiny pictures count too; 1000x1000 pixels of 4 bytes cost 4000000
    // / 1024 = 3906. QCache owns the copy and deletes it at once if it alone exceeds the limit, so
    // callers go on using their own image.
    const qint64 kib = std::max<qint64>(1, image.sizeInBytes() / 1024);
    memory().insert(url, new QImage(image), kib);
}

void pruneDisk()
{
    QDir dir(ImageCache::directory());
    QFileInfoList files = dir.entryInfoList(QDir::Files, QDir::Time | QDir::Reversed); // oldest first
    qint64 total = 0;
    for (const QFileInfo &f : files)
        total += f.size();
    // With files of 10, 20 and 240 MiB, oldest first, the total of 270 drops to 260, then to 240,
    // and the loop stops with the newest kept. Age is the time of writing; showing a picture does
    // not renew it.
    for (const QFileInfo &f : files) {
        if (total <= ImageCache::maxDiskBytes)
            break;
        total -= f.size();
        QFile::remove(f.absoluteFilePath());
    }
}

void writeDisk(const QString &url, const QByteArray &bytes)
{
    QDir().mkpath(ImageCache::directory());
    // QSaveFile puts the file in place only on commit, so a failed write leaves any earlier copy
    // whole and load() does not meet half a picture.
    QSaveFile out(ImageCache::diskPath(url));
    if (!out.open(QIODevice::WriteOnly))
        return;
    out.write(bytes);
    if (out.commit())
        pruneDisk();
}

QCoro::Task<QByteArray> fetch(const QString &url)
{
    // Only http(s) goes to the network manager: any other address (a local path) would get a
    // reply that fails later, and never reads the file anyway.
    if (!HttpUtil::isHttpUrl(url))
        throw AppError::text(QStringLiteral("图片地址无效"));
    QNetworkRequest req{QUrl(url, QUrl::TolerantMode)};
    // Pictures carry no session: the jar is neither read nor written for them.
    req.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    req.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    const HttpTimeouts t = HttpUtil::timeouts();
    req.setTransferTimeout(t.receiveMs);
    QPointer<QNetworkReply> reply = HttpUtil::httpClient()->get(req);
    bool tooLarge = false;
    QObject::connect(reply.data(), &QNetworkReply::downloadProgress, reply.data(), [&tooLarge, r = reply.data()](qint64 done, qint64 total) {
        // The total is -1 while the server has not told the size, so the bytes received are
        // checked as well. Exactly 32 MiB still passes.
        if (done > ImageCache::maxImageBytes || total > ImageCache::maxImageBytes) {
            tooLarge = true;
            r->abort();
        }
    });
    ReplyFinished finished(reply.data());
    co_await finished;
    if (!reply)
        throw AppError::cancelled();
    // Deletion waits for the event loop, so the reply can still be read below.
    reply->deleteLater();
    // abort() ends the reply with OperationCanceledError, the same error a transfer timeout gives,
    // so this flag must be tested before that error is taken for a timeout.
    if (tooLarge)
        throw AppError::text(QStringLiteral("图片文件过大"));
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::OperationCanceledError)
        throw AppError::receiveTimeout(t.receiveMs);
    // Status 0 means no HTTP answer came. The status goes before the general error because a 404
    // sets both, and the number says more.
    if (status != 0 && (status < 200 || status > 299))
        throw AppError::httpStatus(status);
    if (reply->error() != QNetworkReply::NoError)
        throw AppError::transport(NetworkErrorText::of(reply->error()));
    co_return reply->readAll();
}

struct Registrar {
    Registrar() { ImageCache::install(); }
};
const Registrar registrar;

} // namespace

QString ImageCache::directory()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/image_cache");
}

QString ImageCache::diskPath(const QString &url)
{
    // The hash gives 40 hex digits whatever the address holds, so slashes or great length in it do
    // not reach the file name.
    return directory() + QLatin1Char('/')
        + QString::fromLatin1(QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha1).toHex());
}

bool ImageCache::hasDiskEntry(const QString &url) { return QFileInfo::exists(diskPath(url)); }

QCoro::Task<QImage> ImageCache::load(QString url, bool useDiskCache)
{
    install();
    // The cache owns this picture and a later insert may delete it, so it is copied out before
    // anything suspends.
    if (const QImage *hit = memory().object(url))
        co_return *hit;
    if (useDiskCache) {
        QFile file(diskPath(url));
        if (file.open(QIODevice::ReadOnly)) {
            QImage image = QImage::fromData(file.readAll());
            if (!image.isNull()) {
                remember(url, image);
                co_return image;
            }
            // A file that no longer decodes is dropped, and the fetch below replaces it.
            file.remove();
        }
    }
    const QByteArray bytes = co_await fetch(url);
    QImage image = QImage::fromData(bytes);
    if (image.isNull())
        throw AppError::text(QStringLiteral("图片格式错误"));
    remember(url, image);
    if (useDiskCache)
        writeDisk(url, bytes);
    co_return image;
}

void ImageCache::evict(const QString &url)
{
    if (url.isEmpty())
        return;
    QStringList forms{url};
    // load() may have stored the picture under its completed address, so a relative one is
    // expanded to the forms it can have there.
    if (!HttpUtil::isHttpUrl(url)) {
        forms.append(HttpUtil::fullHttpUrl(url));
        if (!AppUtil::clientHttpUrl.isEmpty())
            forms.append(AppUtil::currentClientHttpUrl(url));
    }
    for (const QString &form : std::as_const(forms)) {
        memory().remove(form);
        QFile::remove(diskPath(form));
    }
}

void ImageCache::clear()
{
    memory().clear();
    QDir(directory()).removeRecursively();
}

void ImageCache::install()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    HttpUtil::setImageCacheEvictor([](const QString &url) { ImageCache::evict(url); });
}
