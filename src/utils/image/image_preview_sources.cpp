/*
 * Turns the preview's route arguments into a list of addresses, and each address into a place to
 * read the picture from. Route arguments win over the values the preview was built with, and a
 * null argument counts as absent. The source is chosen by a chain of tests whose order matters,
 * the same chain as in ImageUtil::imageByUrl.
 */
#include "utils/image/image_preview_sources.h"

#include "utils/theme/icon_util.h"
#include "utils/session/option_util.h"
#include "utils/util.h"

namespace ImagePreviewSources {

QStringList addresses(const Row &routeArgs, const QStringList &imgUrls, const QString &url)
{
    QStringList list;
    const Row &urls = rowValue(routeArgs, "urls");
    if (!urls.is_null()) {
        if (urls.is_array()) {
            for (const Row &u : urls)
                list.append(jsonText(u));
        }
    } else {
        list = imgUrls;
    }
    // Also reached when "urls" is present but empty or no array: "urls" [] with "url" "a.png"
    // gives one entry, "a.png". An empty "url" argument still hides the `url` parameter and leaves
    // the list empty.
    if (list.isEmpty()) {
        const Row &one = rowValue(routeArgs, "url");
        const QString address = one.is_null() ? url : jsonText(one);
        if (!address.isEmpty())
            list.append(address);
    }
    return list;
}

bool isSaas(const Row &routeArgs, bool isSaas)
{
    const Row &v = rowValue(routeArgs, "is_saas");
    return v.is_null() ? isSaas : Util::toBool(v);
}

ImageSource imageSource(const QString &address, bool saas)
{
    auto server = [&](const QString &a) {
        return ImageSource{ImageSource::Kind::Network, ImageUtil::serverImageUrl(a, saas), OptionUtil::getCacheImageEnabled()};
    };
    if (Util::isHttpUrl(address, true))
        return server(address);
    if (Util::isFileUrl(address)) {
        // The picked test comes first because a picked path and a server path can both begin with
        // "/".
        if (ImageUtil::isPickedFile(address))
            return ImageSource{ImageSource::Kind::File, Util::fullFilePath(address), false};
        if (!address.startsWith(QLatin1String("file://")))
            return server(address);
        return ImageUtil::defaultImage();
    }
    if (Util::isAssetUrl(address)) {
        IconUtil::ensureAssets();
        return ImageSource{ImageSource::Kind::Asset, QStringLiteral(":/") + address, false};
    }
    return ImageUtil::defaultImage();
}

} // namespace ImagePreviewSources
