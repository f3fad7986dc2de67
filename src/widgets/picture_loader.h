#pragma once
// The one way a view turns a picture source into a picture. Sources come from
// ImageUtil::imageByUrl, the one rule for addresses: web and server addresses are fetched through the image cache, a
// local path is read only when the user picked that file (a path that came from a server names a
// picture on the server, never a file of this computer), "assets/…" come from the program.
#include "utils/image/image_util.h"

#include <QCoroTask>
#include <QImage>
#include <optional>

class PictureLoader
{
public:
    // The picture of a source; none when it cannot be had (fetch failed, no picture, a file the
    // user did not pick).
    static QCoro::Task<std::optional<QImage>> load(ImageSource source);
};
