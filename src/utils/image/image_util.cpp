/*
 * Decides where pictures come from, and takes the user's own pictures from picking through
 * shrinking to upload. A process-wide set of picked files links these parts: pickImage() adds its
 * result, and display and upload accept a local file only if it is in the set. A path must
 * therefore pass through markPicked() before it can be shown from disk or sent. Giving up or
 * finding nothing yields an empty result, while a picture over its size limit raises AppError.
 */
#include "utils/image/image_util.h"

#include "utils/http/app_error.h"
#include "utils/session/app_util.h"
#include "utils/messages/exec_future.h"
#include "utils/http/http_util.h"
#include "utils/theme/icon_util.h"
#include "utils/messages/navigator.h"
#include "utils/session/option_util.h"
#include "utils/util.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// Null until install() is called, and not owned here: installing another picker does not delete
// the former one.
ImagePicker *g_picker = nullptr;

QSet<QString> &pickedFiles()
{
    static QSet<QString> set;
    return set;
}

// One spelling per file: "file://" dropped, made absolute and clean.
QString fileKey(const QString &path)
{
    const QString local = Util::fullFilePath(path);
    // Cleaning works on the text alone: "/tmp/x/../a.png" and "/tmp/a.png" share a key, but a
    // symbolic link and its target do not.
    return local.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(local).absoluteFilePath());
}

} // namespace

ImagePicker *ImagePicker::instance() { return g_picker; }

void ImagePicker::install(ImagePicker *picker) { g_picker = picker; }

bool ImageUtil::isPickedFile(const QString &path)
{
    const QString key = fileKey(path);
    return !key.isEmpty() && pickedFiles().contains(key);
}

void ImageUtil::markPicked(const QString &path)
{
    const QString key = fileKey(path);
    if (!key.isEmpty())
        pickedFiles().insert(key);
}

void ImageUtil::clearPicked() { pickedFiles().clear(); }

ImageSource ImageUtil::defaultImage()
{
    IconUtil::ensureAssets();
    return ImageSource{ImageSource::Kind::Asset, QStringLiteral(":/assets/empty.png"), false};
}

QString ImageUtil::serverImageUrl(const QString &url, bool isSaas)
{
    return isSaas ? HttpUtil::fullHttpUrl(url) : AppUtil::currentClientHttpUrl(url);
}

ImageSource ImageUtil::imageByUrl(const QString &url, std::optional<ImageSource> defaultImage)
{
    const ImageSource fallback = defaultImage.value_or(ImageUtil::defaultImage());
    if (url.isEmpty())
        return fallback;
    auto network = [&](const QString &address) {
        // `false` completes the address on the account-set server; the preview has its own chain
        // because it must be able to choose the tenant server.
        return ImageSource{ImageSource::Kind::Network, serverImageUrl(address, false), OptionUtil::getCacheImageEnabled()};
    };
    if (Util::isHttpUrl(url, true))
        return network(url);
    if (Util::isFileUrl(url)) {
        if (isPickedFile(url))
            return ImageSource{ImageSource::Kind::File, Util::fullFilePath(url), false};
        // A path the user did not pick came from a server: it names a picture there, never a
        // file of this computer.
        if (!url.startsWith(QLatin1String("file://")))
            return network(url);
        return fallback;
    }
    if (Util::isAssetUrl(url)) {
        IconUtil::ensureAssets();
        return ImageSource{ImageSource::Kind::Asset, QStringLiteral(":/") + url, false};
    }
    return fallback;
}

QCoro::Task<void> ImageUtil::openPreview(QString url, QStringList imgUrls, bool isSaas)
{
    Navigator *nav = Navigator::instance();
    if (!nav)
        co_return;
    Row args = Row::object();
    args["title"] = "预览图片";
    args["url"] = toStd(url);
    // When "urls" is given, the preview shows that list and does not add "url" to it, so a caller
    // who wants both must put `url` in `imgUrls`.
    if (!imgUrls.isEmpty()) {
        Row urls = Row::array();
        for (const QString &u : imgUrls)
            urls.push_back(toStd(u));
        args["urls"] = std::move(urls);
    }
    args["is_saas"] = isSaas;
    co_await nav->push(QStringLiteral("/image_preview"), std::move(args));
}

void ImageUtil::previewImage(const QString &url, const QStringList &imgUrls, bool isSaas)
{
    // The preview opens over the caller, which does not wait for it.
    openPreview(url, imgUrls, isSaas);
}

QCoro::Task<std::optional<QString>> ImageUtil::pickImage(ImageSourceType source, bool crop)
{
    ImagePicker *picker = ImagePicker::instance();
    if (!picker)
        co_return std::nullopt;
    std::optional<QString> file = co_await picker->pick(source);
    if (!file || file->isEmpty())
        co_return std::nullopt;
    // Leaving the crop step gives up the whole pick; the uncropped file is not used instead.
    if (crop) {
        std::optional<QString> cropped = co_await picker->crop(*file);
        if (!cropped || cropped->isEmpty())
            co_return std::nullopt;
        file = cropped;
    }
    std::optional<QString> result = compressImageFile(*file);
    // The mark goes on the file that is handed back, which may be a new temporary one. The path
    // the picker gave is not marked when a smaller copy replaced it.
    if (result)
        markPicked(*result);
    co_return result;
}

std::optional<QString> ImageUtil::compressImageFile(const QString &path)
{
    const QString local = Util::fullFilePath(path);
    const QFileInfo info(local);
    if (!info.isFile())
        return std::nullopt;
    // A file below the threshold comes back under its own path, undecoded, so the result is not
    // always a temporary file the caller may delete.
    if (info.size() < compressThreshold)
        return local;

    QImageReader reader(local);
    // Applies the orientation stored in the file to the pixels, since only the pixels are carried
    // into the new file; a photo stored sideways would otherwise stay sideways.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    // The test is needed because scaled() would also enlarge a small picture. The aspect ratio is
    // kept: were the limit 1000, 4000x3000 would become 1000x750.
    if (image.width() > compressMaxSide || image.height() > compressMaxSide)
        image = image.scaled(compressMaxSide, compressMaxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);

    const QString suffix = info.suffix().toLower();
    QByteArray format = "JPEG";
    if (suffix == QLatin1String("png"))
        format = "PNG";
    else if (suffix == QLatin1String("webp"))
        format = "WEBP";
    else if (suffix == QLatin1String("heic"))
        format = "HEIC";
    if (format == "JPEG" && image.hasAlphaChannel()) {
        // JPEG has no transparency: lay the picture on white rather than let it turn black.
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter p(&flat);
        p.drawImage(0, 0, image);
        p.end();
        image = flat;
    }

    const QString dir = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    const QString ext = suffix.isEmpty() ? QString() : QStringLiteral(".") + suffix;
    // Multiplying by 1000 leaves room to count up within one millisecond: at 5 ms the names run
    // 5000, 5001 and so on, and those of the next millisecond start at 6000.
    qint64 stamp = QDateTime::currentMSecsSinceEpoch() * 1000;
    QString target;
    do {
        target = dir + QLatin1Char('/') + QString::number(stamp++) + ext;
    } while (QFileInfo::exists(target));

    QImageWriter writer(target, format);
    writer.setQuality(compressQuality);
    if (format == "PNG")
        writer.setCompression(9);
    // Writing also fails when Qt has no writer for the format, which can be the case for HEIC;
    // whatever was written is removed so that no broken file stays behind.
    if (!writer.write(image)) {
        QFile::remove(target);
        return std::nullopt;
    }
    return target;
}

QCoro::Task<std::optional<QString>> ImageUtil::wxUserAvatar(QString openId)
{
    const std::optional<Row> user = co_await AppUtil::getWxUserInfo(std::move(openId));
    if (!user || !user->is_object())
        co_return std::nullopt;
    const QString url = rowText(*user, "headimgurl");
    if (url.isEmpty())
        co_return std::nullopt;
    co_return url;
}

QString ImageUtil::sizeLimitText(const QString &label, double limitMiB)
{
    // QString::number drops needless decimals, so 2.0 reads "2M" and 0.5 reads "0.5M".
    return label + QStringLiteral("图片文件大小不能超过") + QString::number(limitMiB) + QStringLiteral("M");
}

QCoro::Task<UploadResult> ImageUtil::uploadImage(QString path, QString label, double limitMiB)
{
    // An unpicked path gives an empty result without an error or a request, so the caller must
    // look at the result to know whether something was uploaded.
    if (path.isEmpty() || !isPickedFile(path))
        co_return UploadResult{};
    const QString local = Util::fullFilePath(path);
    const qint64 size = QFileInfo(local).size();
    // The limit itself is allowed: with 2 MiB, 2097152 bytes pass and 2097153 raise the error
    // before anything is sent.
    if (static_cast<double>(size) > limitMiB * 1048576.0)
        throw AppError::text(sizeLimitText(label, limitMiB));
    const QString name = label + QStringLiteral("图片");
    co_return co_await uploadPickedAs(path, name);
}

QCoro::Task<UploadResult> ImageUtil::uploadPickedAs(QString path, QString name, bool toTenant)
{
    // Checked here again, so the rule holds for callers that do not come through uploadImage().
    // They also skip its size limit.
    if (path.isEmpty() || !isPickedFile(path))
        co_return UploadResult{};
    const QString local = Util::fullFilePath(path);
    Util::WriteWait uploading = Util::writeWait("正在上传图片...", QStringLiteral("上传"), HttpUtil::uploadNamed(local, name));
    // A picture counts once the record naming it is saved: that save is what the user is told of.
    uploading.stoppedText = QStringLiteral("没有保存：已停止等待图片上传。\n图片可能已上传到服务器，但没有保存到资料里；再保存一次会重新上传图片。");
    uploading.throwError = true;
    // Path and name are captured by copy because the function is handed over to execWrite and must
    // not depend on this coroutine's locals.
    auto sending = [local, name, toTenant](HttpOptions onLedger) { return HttpUtil::uploadFile(local, name, toTenant, std::move(onLedger)); };
    QCoro::Task<std::optional<Row>> waiting = Util::execWrite(std::move(uploading), std::move(sending));
    const std::optional<Row> data = co_await std::move(waiting);
    // No data is read as an empty object, so both fields go through the same lookup.
    const Row reply = data.value_or(Row::object());
    co_return UploadResult{rowText(reply, "web_url"), rowText(reply, "file_id")};
}

QString ImageUtil::saveImageToGallery(const QByteArray &png, const QString &fileName)
{
    if (png.isEmpty())
        return QString();
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (dir.isEmpty() || !QDir().mkpath(dir))
        return QString();
    // Only a plain name: a caller's text never chooses another folder.
    QString name = QFileInfo(fileName).fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QString::number(QDateTime::currentMSecsSinceEpoch());
    QFileInfo named(name);
    // Only the last suffix is split off: "a.b.png" gives "a.b" and "png", while "shot" gets "png"
    // added.
    const QString base = named.suffix().isEmpty() ? name : named.completeBaseName();
    const QString ext = named.suffix().isEmpty() ? QStringLiteral("png") : named.suffix();
    QString target = dir + QLatin1Char('/') + base + QLatin1Char('.') + ext;
    // Existing pictures are not overwritten: if "shot.png" is taken, "shot_1.png" is tried, then
    // "shot_2.png". arg() works on the literal alone, so a "%1" in the name stays as it is.
    for (int i = 1; QFileInfo::exists(target); ++i)
        target = dir + QLatin1Char('/') + base + QStringLiteral("_%1.").arg(i) + ext;
    QSaveFile file(target);
    // A short write or failed commit returns an empty string, and QSaveFile then leaves no file
    // under the target name.
    if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size() || !file.commit())
        return QString();
    return target;
}
