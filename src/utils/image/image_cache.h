#pragma once
// Server pictures: fetched over HTTP, kept in memory for the process and, when the user's
// "cache_image_enabled" flag asks for it, on disk in the cache directory across restarts. An
// address is only ever fetched: nothing here opens a local file named by a server.
#include <QCoroTask>
#include <QImage>
#include <QString>

class ImageCache
{
public:
    // The largest picture accepted from a server, and the bound of the disk cache (oldest
    // entries go first when it is exceeded).
    static constexpr qint64 maxImageBytes = 32 * 1024 * 1024;
    static constexpr qint64 maxDiskBytes = 256 * 1024 * 1024;

    // The picture at a full http(s) address. With `useDiskCache` a copy kept on disk is reused
    // and a fetched picture is written there; without it the disk is neither read nor written.
    // Raises AppError when the fetch fails or the bytes are no picture.
    static QCoro::Task<QImage> load(QString url, bool useDiskCache);

    // Forgets one address (a picture replaced under the same address must be fetched again). A
    // relative address is matched on both servers.
    static void evict(const QString &url);
    // Forgets every picture, in memory and on disk.
    static void clear();

    // Where the disk copies live, and the file that holds an address.
    static QString directory();
    static QString diskPath(const QString &url);
    static bool hasDiskEntry(const QString &url);

    // Registers evict() with HttpUtil (uploads evict what they replace); done on first use and
    // idempotent, callable at start-up.
    static void install();
};
