#pragma once
// Pictures of records: what an address shows, picking and shrinking a picture, uploading it, and
// saving a picture into the user's Pictures folder. Only a file the user picked in this process is
// ever read from disk: an address that came from a server is never opened as a local file, even
// when it begins with "/".
#include "utils/row.h"

#include <QByteArray>
#include <QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

// The entries of the picture source sheet, in their order.
enum class ImagePickType { gallery, galleryCrop, camera, cameraCrop, wxUserAvatar, preview };

// Where a picker takes a picture from.
enum class ImageSourceType { gallery, camera };

// What an address shows: `location` is the full URL of a network image, the local path of a
// picked file, or the resource path (":/assets/…") of an asset.
struct ImageSource {
    enum class Kind { Network, File, Asset };
    Kind kind = Kind::Asset;
    QString location;
    bool cached = false; // a network image kept in the local image cache
    bool operator==(const ImageSource &) const = default;
};

// The web address and file id of an uploaded picture; both empty when nothing was uploaded.
struct UploadResult {
    QString webUrl;
    QString fileId;
    bool operator==(const UploadResult &) const = default;
};

// The platform's picture picker and cropper. The widget side installs the desktop one (a file
// dialog and a crop dialog); tests install one that scripts the file.
class ImagePicker
{
public:
    virtual ~ImagePicker() = default;
    // One picture from the source; none when the user gave up; raises AppError when the source
    // cannot be used here.
    virtual QCoro::Task<std::optional<QString>> pick(ImageSourceType source) = 0;
    // The picture cut to what the user framed (free aspect ratio, starting at the whole picture),
    // as a new file; none when the user gave up.
    virtual QCoro::Task<std::optional<QString>> crop(QString path) = 0;

    static ImagePicker *instance();
    // The installer keeps ownership; nullptr uninstalls (then every pick gives none).
    static void install(ImagePicker *picker);
};

class ImageUtil
{
public:
    // Files below this size are uploaded as picked.
    static constexpr qint64 compressThreshold = 204800;
    // The longest side of a shrunk picture, and the encoder quality.
    static constexpr int compressMaxSide = 1920;
    static constexpr int compressQuality = 80;

    // The empty-picture asset "assets/empty.png".
    static ImageSource defaultImage();
    // What an address shows; see the file comment for local paths.
    static ImageSource imageByUrl(const QString &url, std::optional<ImageSource> defaultImage = std::nullopt);
    // The full address of a server picture: the account-set server's, or the tenant server's.
    static QString serverImageUrl(const QString &url, bool isSaas);

    // Opens the image preview page ("/image_preview") titled "预览图片" without waiting for it.
    static void previewImage(const QString &url, const QStringList &imgUrls = {}, bool isSaas = false);
    // The same, completing when the preview page has closed.
    static QCoro::Task<void> openPreview(QString url, QStringList imgUrls = {}, bool isSaas = false);

    // A picture from the source through the installed picker (cropped with `crop`) and shrunk;
    // none when the user gave up. The result counts as picked by the user.
    static QCoro::Task<std::optional<QString>> pickImage(ImageSourceType source, bool crop = false);
    // The file to upload: the same file below compressThreshold, else a shrunk copy in the
    // temporary directory named by the current time in microseconds and the lower-case
    // extension; none when the picture cannot be re-encoded.
    static std::optional<QString> compressImageFile(const QString &path);

    // The WeChat avatar address of an open id from the tenant server, none without an answer
    // (the failure has been shown).
    static QCoro::Task<std::optional<QString>> wxUserAvatar(QString openId);

    // Sends a picked picture to the server under `label` + "图片" and gives back its address and
    // file id. An address that is not a file picked by the user (a server address, an empty text)
    // gives two empty texts and sends nothing. A file larger than `limitMiB` MiB raises
    // label + "图片文件大小不能超过" + limit + "M". Upload failures are shown and raised.
    static QCoro::Task<UploadResult> uploadImage(QString path, QString label, double limitMiB);
    // The same upload under exactly `name` (the record pages that name their pictures, such as
    // "货品头像", and check the size themselves), without a size limit of its own; to the tenant
    // server with `toTenant`. An upload is the first step of a save, and a write on the ledger:
    // stopped (停止等待), the save is not made, and the user is told so and that the picture may
    // have reached the server; the save that follows is then refused until its answer came.
    static QCoro::Task<UploadResult> uploadPickedAs(QString path, QString name, bool toTenant = false);
    // The size message of uploadImage.
    static QString sizeLimitText(const QString &label, double limitMiB);

    // Saves PNG bytes into the user's Pictures folder under `fileName` (".png" added when it has
    // no extension; a number added when the name is taken); the saved path, empty on failure.
    static QString saveImageToGallery(const QByteArray &png, const QString &fileName);

    // Files the user picked in this process; only these are read from disk.
    static bool isPickedFile(const QString &path);
    // For pickers of other pages that hand the user's choice over.
    static void markPicked(const QString &path);
    static void clearPicked();
};
