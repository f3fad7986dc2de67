#include "widgets/picture_loader.h"

#include "utils/image/image_cache.h"
#include "widgets/views/picture_views.h"

#include <QImageReader>

QCoro::Task<std::optional<QImage>> PictureLoader::load(ImageSource source)
{
    switch (source.kind) {
    case ImageSource::Kind::Network: {
        if (source.location.isEmpty())
            co_return std::nullopt;
        try {
            co_return co_await ImageCache::load(source.location, source.cached);
        } catch (...) {
            co_return std::nullopt;
        }
    }
    case ImageSource::Kind::File: {
        if (!ImageUtil::isPickedFile(source.location))
            co_return std::nullopt;
        QImageReader reader(source.location);
        reader.setAutoTransform(true);
        QImage image = reader.read();
        if (image.isNull())
            co_return std::nullopt;
        co_return image;
    }
    case ImageSource::Kind::Asset: {
        views::ensureViewAssets();
        QImage image(source.location);
        if (image.isNull())
            co_return std::nullopt;
        co_return image;
    }
    }
    co_return std::nullopt;
}

