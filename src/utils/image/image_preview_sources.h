#pragma once
// What the image preview shows: the list of addresses from the route arguments or the values it
// was built with, and where each address's picture comes from.
#include "utils/image/image_util.h"
#include "utils/row.h"

#include <QString>
#include <QStringList>

namespace ImagePreviewSources {

// The route argument "urls" when present (even empty), else `imgUrls`; when that is empty, the
// route argument "url" (else `url`) as the only entry unless it is empty.
QStringList addresses(const Row &routeArgs, const QStringList &imgUrls, const QString &url);

// The route argument "is_saas" when present, else `isSaas`.
bool isSaas(const Row &routeArgs, bool isSaas);

// Where an address's picture comes from. A server address (an http(s) address, "/files...", a
// bare name) is completed on the tenant server with `isSaas`, else on the account-set server, and
// is cached on disk when the user's "cache_image_enabled" flag is on. A local path is a file only
// when the user picked it in this process; any other path beginning "/" came from a server and
// names a picture there; a "file://" address the user did not pick shows nothing (the default
// picture). "assets/..." is the application's asset of that name.
ImageSource imageSource(const QString &address, bool isSaas);

} // namespace ImagePreviewSources
