#include "widgets/picture_loader.h"

#include "utils/image/image_cache.h"
#include "utils/page_life.h"
#include "widgets/views/picture_views.h"

#include <QCache>
#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>

namespace {

// Pictures read from disk, by path and change time, and built-in pictures by path: a grid that
// builds its cards again as it scrolls decodes each picture once. Cost in KiB, up to 128 MiB.
QCache<QString, QImage> &decodedFiles()
{
    static QCache<QString, QImage> cache(128 * 1024);
    return cache;
}

} // namespace

QCoro::Task<std::optional<QImage>> PictureLoader::load(ImageSource source)
{
    switch (source.kind) {
    case ImageSource::Kind::Network: {
        if (source.location.isEmpty())
            co_return std::nullopt;
        try {
            co_return co_await ownerless(ImageCache::load(source.location, source.cached));
        } catch (...) {
            PageLife::rethrowCancelled();
            co_return std::nullopt;
        }
    }
    case ImageSource::Kind::File: {
        if (!ImageUtil::isPickedFile(source.location))
            co_return std::nullopt;
        const QFileInfo info(source.location);
        const QString key = source.location + QLatin1Char('|') + QString::number(info.lastModified().toMSecsSinceEpoch()) +
                            QLatin1Char('|') + QString::number(info.size());
        if (const QImage *known = decodedFiles().object(key))
            co_return *known;
        QImageReader reader(source.location);
        reader.setAutoTransform(true);
        QImage image = reader.read();
        if (image.isNull())
            co_return std::nullopt;
        decodedFiles().insert(key, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes() / 1024));
        co_return image;
    }
    case ImageSource::Kind::Asset: {
        views::ensureViewAssets();
        // Built in, so never changed: decoded once, and the boxes that show it share one image
        // (and so its scaled copies).
        const QString key = QStringLiteral("asset|") + source.location;
        if (const QImage *known = decodedFiles().object(key))
            co_return *known;
        QImage image(source.location);
        if (image.isNull())
            co_return std::nullopt;
        decodedFiles().insert(key, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes() / 1024));
        co_return image;
    }
    }
    co_return std::nullopt;
}

