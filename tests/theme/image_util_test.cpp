// Pictures: what an address shows, shrinking, the upload with its size limit, and saving into the
// Pictures folder. Uploads go to the sandbox's account-set server.
#include "common/sandbox_fixture.h"
#include "theme_test_support.h"

#include "utils/http/app_error.h"
#include "utils/image/image_util.h"
#include "common/recording_ui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <deque>

namespace {

using testsupport::runTask;

// A picker that answers from a script, as a person choosing files would.
class ScriptedPicker : public ImagePicker
{
public:
    // Registers itself as the picker for the whole program, and the destructor leaves none
    // registered. It must therefore outlive every pickImage call of a test, and two of them must
    // not overlap.
    ScriptedPicker() { ImagePicker::install(this); }
    ~ScriptedPicker() override { ImagePicker::install(nullptr); }
    // Answers with the next entry of the script. A used-up script answers like a person who gives
    // up, so a missing entry shows as an empty result and not as a crash.
    QCoro::Task<std::optional<QString>> pick(ImageSourceType source) override
    {
        sources.push_back(source);
        // Copied out before pop_front, which destroys the entry.
        std::optional<QString> next = picks.empty() ? std::nullopt : picks.front();
        if (!picks.empty())
            picks.pop_front();
        co_return next;
    }
    // Notes the path even when the answer is to give up, so a test can tell a cancelled crop from
    // one that was never asked for. The path is taken by value and so lives in the coroutine's own
    // frame.
    QCoro::Task<std::optional<QString>> crop(QString path) override
    {
        cropped.push_back(path);
        co_return cropTo;
    }
    // One entry is used up by each pick, in order; an empty one stands for giving up.
    std::deque<std::optional<QString>> picks;
    // Not used up: it answers every crop until the test changes it.
    std::optional<QString> cropTo;
    std::vector<ImageSourceType> sources;
    QStringList cropped;
};

// A noisy picture (so encoders cannot squeeze it) saved in `format`.
QString writeNoise(const QString &path, int w, int h, const char *format, bool alpha = false)
{
    // Without alpha the picture is RGB32 and each pixel's top byte is forced to 0xFF; with it, the
    // random number supplies the transparency too.
    QImage img(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    auto *rng = QRandomGenerator::global();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, alpha ? rng->generate() : (rng->generate() | 0xFF000000u));
    // The QByteArray makes this a comparison of the text and not of two pointers. Quality 100
    // keeps a JPEG of noise large, and -1 is the encoder's default. The format is passed
    // explicitly, so the file's name may have another extension or none.
    EXPECT_TRUE(img.save(path, format, format == QByteArray("JPEG") ? 100 : -1));
    return path;
}

// Gives a file of an exact size for tests of limits. Its content is no picture, so whatever tries
// to decode it fails.
QString writeBytes(const QString &path, qint64 size)
{
    // Closed when the function returns, so all bytes are on disk before the caller measures or
    // reads the file.
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(size, 'x'));
    return path;
}

class ImageUtilTest : public ThemeStateTest
{
protected:
    // The marks of picked files are kept by ImageUtil and not by the fixture, so they would carry
    // over from an earlier test unless cleared here.
    void SetUp() override
    {
        ThemeStateTest::SetUp();
        ImageUtil::clearPicked();
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override
    {
        ImageUtil::clearPicked();
        ThemeStateTest::TearDown();
    }
    QString path(const QString &name) const { return dir.filePath(name); }
    // Removed with its content after each test. Shrunk copies go to the system's temporary folder
    // instead, so the tests delete those themselves.
    QTemporaryDir dir;
};

TEST_F(ImageUtilTest, ShrinkingKeepsSmallFilesAndReEncodesLargeOnes)
{
    // Noise hardly compresses, so the size follows from the pixels: 220 * 220 * 3 = 145200 bytes,
    // above the 143360 asserted below and under the limit of 204800.
    const QString small = writeNoise(path("small.png"), 220, 220, "PNG");
    const qint64 smallSize = QFileInfo(small).size();
    ASSERT_GT(smallSize, 140 * 1024);
    ASSERT_LT(smallSize, ImageUtil::compressThreshold);
    EXPECT_EQ(ImageUtil::compressImageFile(small), small);
    EXPECT_EQ(ImageUtil::compressImageFile(QStringLiteral("file://") + small), small);

    // Just under the limit the bytes are not even looked at; at the limit they must be a picture.
    EXPECT_EQ(ImageUtil::compressImageFile(writeBytes(path("under.jpg"), 204799)), path("under.jpg"));
    // 204800 is 200 * 1024, the first size that is decoded. Decoding these bytes fails, and that
    // gives no result rather than the unchanged file.
    EXPECT_FALSE(ImageUtil::compressImageFile(writeBytes(path("at.jpg"), 204800)).has_value());
    EXPECT_FALSE(ImageUtil::compressImageFile(path("missing.png")).has_value());

    const QString tempDir = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    struct Case {
        const char *name;
        const char *writeFormat;
        int w, h;
        const char *expectedSuffix; // of the new file, lower case
        const char *expectedFormat; // what the new file really is
        QSize expectedSize;
    };
    // The photo shows the scaling: 2400 to 1920 is a factor of 0.8, and 1200 becomes 960, so the
    // proportions stay. The other pictures are re-encoded at their own size. The new file keeps
    // the old extension even where its content changes, as with "shot.bmp", which then holds a
    // JPEG.
    const std::vector<Case> cases = {
        {"large.png", "PNG", 330, 330, ".png", "png", QSize(330, 330)},
        {"PHOTO.JPG", "JPEG", 2400, 1200, ".jpg", "jpeg", QSize(1920, 960)},
        {"shot.bmp", "BMP", 400, 300, ".bmp", "jpeg", QSize(400, 300)}, // any other extension: JPEG
        {"noext", "PNG", 400, 400, "", "jpeg", QSize(400, 400)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = writeNoise(path(QLatin1String(c.name)), c.w, c.h, c.writeFormat);
        // Proves the source is well over the limit; a smaller one would come back unchanged and
        // test nothing.
        ASSERT_GE(QFileInfo(source).size(), 300 * 1024);
        const auto result = ImageUtil::compressImageFile(source);
        ASSERT_TRUE(result.has_value());
        EXPECT_NE(*result, source);
        const QFileInfo out(*result);
        EXPECT_EQ(out.absolutePath(), QFileInfo(tempDir).absoluteFilePath());
        // Named by the time in microseconds, then the extension in lower case.
        const QString stem = c.expectedSuffix[0] ? out.fileName().chopped(int(strlen(c.expectedSuffix))) : out.fileName();
        EXPECT_TRUE(out.fileName().endsWith(QLatin1String(c.expectedSuffix)));
        bool digits = false;
        // Everything before the extension has to be a number, so any rest of the old name in it
        // fails the check below.
        const qint64 micros = stem.toLongLong(&digits);
        EXPECT_TRUE(digits) << out.fileName().toStdString();
        // Divided by a million the name must lie within a minute of now; a time in milliseconds
        // would be off by a factor of a thousand.
        EXPECT_NEAR(double(micros) / 1e6, QDateTime::currentSecsSinceEpoch(), 60.0);
        QImageReader reader(*result);
        // Needed before format() is asked: otherwise the reader may go by the extension, which
        // does not match the content for every case.
        reader.setDecideFormatFromContent(true);
        EXPECT_EQ(reader.format(), QByteArray(c.expectedFormat));
        EXPECT_EQ(reader.size(), c.expectedSize);
        QFile::remove(*result);
    }
}

TEST_F(ImageUtilTest, ATransparentPictureShrunkToJpegLiesOnWhite)
{
    QImage img(800, 800, QImage::Format_ARGB32);
    // Only the right half is then filled with noise. It makes the file large enough to be
    // re-encoded, while the left half stays transparent for the check.
    img.fill(Qt::transparent);
    auto *rng = QRandomGenerator::global();
    for (int y = 0; y < 800; ++y)
        for (int x = 400; x < 800; ++x)
            img.setPixel(x, y, rng->generate() | 0xFF000000u);
    // Written as PNG under a JPEG name: a real JPEG could not hold the transparency, and the name
    // leads to JPEG output.
    ASSERT_TRUE(img.save(path("clear.jpeg"), "PNG"));
    ASSERT_GE(QFileInfo(path("clear.jpeg")).size(), ImageUtil::compressThreshold);
    const auto result = ImageUtil::compressImageFile(path("clear.jpeg"));
    ASSERT_TRUE(result.has_value());
    const QImage out(*result);
    // The point lies in the transparent half. Qt::transparent is black with alpha 0, so merely
    // dropping the alpha would give a grey near 0; the margin below 255 allows for JPEG loss.
    EXPECT_GT(qGray(out.pixel(100, 100)), 240);
    QFile::remove(*result);
}

TEST_F(ImageUtilTest, AddressesShowTheRightKindOfPicture)
{
    // Ends in a slash on purpose: "/files/a.png" and "img/a.png" must both join it with exactly
    // one.
    AppUtil::clientHttpUrl = QStringLiteral("http://127.0.0.1:9/");
    const QString picked = writeNoise(path("picked.png"), 10, 10, "PNG");
    // The mark is all that parts this path from a server path, as both begin with a slash. It has
    // to be set before the table is checked.
    ImageUtil::markPicked(picked);
    const ImageSource fallback{ImageSource::Kind::Asset, QStringLiteral(":/assets/logo.png"), false};
    struct Case {
        QString url;
        ImageSource expected;
    };
    const std::vector<Case> cases = {
        {QString(), ImageUtil::defaultImage()},
        {QStringLiteral("/files/a.png"), {ImageSource::Kind::Network, QStringLiteral("http://127.0.0.1:9/files/a.png"), false}},
        {QStringLiteral("img/a.png"), {ImageSource::Kind::Network, QStringLiteral("http://127.0.0.1:9/img/a.png"), false}},
        {QStringLiteral("https://x.example/a.png"), {ImageSource::Kind::Network, QStringLiteral("https://x.example/a.png"), false}},
        {picked, {ImageSource::Kind::File, picked, false}},
        {QStringLiteral("file://") + picked, {ImageSource::Kind::File, picked, false}},
        // A path the user did not pick names a picture on the server, never a local file.
        {QStringLiteral("/etc/passwd"), {ImageSource::Kind::Network, QStringLiteral("http://127.0.0.1:9/etc/passwd"), false}},
        {QStringLiteral("file:///etc/passwd"), ImageUtil::defaultImage()},
        {QStringLiteral("assets/logo.png"), {ImageSource::Kind::Asset, QStringLiteral(":/assets/logo.png"), false}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        EXPECT_EQ(ImageUtil::imageByUrl(c.url), c.expected);
    }
    EXPECT_EQ(ImageUtil::imageByUrl(QString(), fallback), fallback);
    EXPECT_EQ(ImageUtil::defaultImage().location, QStringLiteral(":/assets/empty.png"));
    // Loads the picture for real, so a resource left out of the build is noticed.
    EXPECT_FALSE(QImage(ImageUtil::defaultImage().location).isNull());

    // Server pictures are kept on disk only with "cache_image_enabled".
    runTask(OptionUtil::setCacheImageEnabled(true));
    // The option is read at each call: the same address is cached here and no longer is once the
    // option is off. A local file is not cached even while it is on.
    EXPECT_TRUE(ImageUtil::imageByUrl(QStringLiteral("/files/a.png")).cached);
    EXPECT_FALSE(ImageUtil::imageByUrl(picked).cached);
    runTask(OptionUtil::setCacheImageEnabled(false));
    EXPECT_FALSE(ImageUtil::imageByUrl(QStringLiteral("/files/a.png")).cached);
    // A static value that would otherwise stay set for later tests.
    AppUtil::clientHttpUrl.clear();
}

TEST_F(ImageUtilTest, PickingShrinksCropsAndMarksTheFile)
{
    ScriptedPicker picker;
    const QString big = writeNoise(path("big.png"), 330, 330, "PNG");
    const QString small = writeNoise(path("small.png"), 40, 40, "PNG");
    // One entry for each pickImage call below: a large file, giving up, and the small file twice,
    // first with a cancelled crop and then with a finished one.
    picker.picks = {big, std::nullopt, small, small};
    const auto shrunk = runTask(ImageUtil::pickImage(ImageSourceType::gallery));
    ASSERT_TRUE(shrunk.has_value());
    // 330 * 330 * 3 = 326700 bytes of noise lie over the limit, so the result is a shrunk copy,
    // and the mark goes to that copy.
    EXPECT_NE(*shrunk, big);
    EXPECT_TRUE(ImageUtil::isPickedFile(*shrunk));
    EXPECT_FALSE(ImageUtil::isPickedFile(big)); // only what is handed back counts
    QFile::remove(*shrunk);

    EXPECT_FALSE(runTask(ImageUtil::pickImage(ImageSourceType::camera)).has_value()); // gave up

    // Cropping: giving up there gives none; else the cropped file is the result.
    picker.cropTo = std::nullopt;
    // Here the pick succeeds and the crop is given up, and the whole call still gives none.
    EXPECT_FALSE(runTask(ImageUtil::pickImage(ImageSourceType::gallery, true)).has_value());
    const QString cut = writeNoise(path("cut.png"), 20, 20, "PNG");
    picker.cropTo = cut;
    EXPECT_EQ(runTask(ImageUtil::pickImage(ImageSourceType::gallery, true)), cut);
    // The small file is under the limit, so the cropper gets its path unchanged, once for the
    // cancelled crop and once for the finished one.
    EXPECT_EQ(picker.cropped, QStringList({small, small}));
    // The mark is found under the address form as well as under the plain path.
    EXPECT_TRUE(ImageUtil::isPickedFile(QStringLiteral("file://") + cut));
    ASSERT_EQ(picker.sources.size(), 4u);
    EXPECT_EQ(picker.sources[1], ImageSourceType::camera);
}

TEST_F(ImageUtilTest, SavingIntoThePicturesFolder)
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // The length is given explicitly. The bytes only begin like a PNG, so saving must store them
    // as they are and not decode them.
    const QByteArray png("\x89PNG-bytes", 10);
    // A name without an extension gets ".png", so this call and the next, which brings its own,
    // aim at the same file.
    const QString first = ImageUtil::saveImageToGallery(png, QStringLiteral("receipt"));
    EXPECT_EQ(first, pictures + QStringLiteral("/receipt.png"));
    // An existing picture is never overwritten.
    const QString second = ImageUtil::saveImageToGallery(png, QStringLiteral("receipt.png"));
    EXPECT_EQ(second, pictures + QStringLiteral("/receipt_1.png"));
    // A name cannot lead out of the folder.
    const QString third = ImageUtil::saveImageToGallery(png, QStringLiteral("../../evil.png"));
    EXPECT_EQ(third, pictures + QStringLiteral("/evil.png"));
    QFile f(first);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), png);
    // No data gives an empty path, which is how a caller learns that nothing was saved.
    EXPECT_TRUE(ImageUtil::saveImageToGallery(QByteArray(), QStringLiteral("empty")).isEmpty());
    // Has to happen for the next run: a receipt.png left behind would turn its first result into
    // receipt_1.png.
    for (const QString &p : {first, second, third})
        QFile::remove(p);
}

class ImageUploadTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        ImageUtil::clearPicked();
        signInAndSelect();
        // Comes last, so that requests made while signing in are dropped and the tests count only
        // their own.
        sandbox().clearRequests();
    }
    void TearDown() override
    {
        ImageUtil::clearPicked();
        SandboxTest::TearDown();
    }
    // Writes the file and marks it; without the mark uploadImage would return an empty result and
    // send nothing.
    QString picked(const QString &name, qint64 size)
    {
        const QString p = writeBytes(dir.filePath(name), size);
        ImageUtil::markPicked(p);
        return p;
    }
    // Picks only the texts of loading calls, in the order they were shown, so an empty list proves
    // the loading display never appeared.
    QStringList loadingTexts() const
    {
        QStringList texts;
        for (const auto &call : ui.overlay.calls())
            if (call.kind == QLatin1String("showLoading"))
                texts << call.text;
        return texts;
    }
    QTemporaryDir dir;
    RecordingUi ui;
};

TEST_F(ImageUploadTest, APickedFileIsUploadedBehindTheLoadingText)
{
    // The limit passed below is 1, in units of 1024 * 1024 = 1048576 bytes. The content is no
    // picture, so the upload must not depend on decoding it.
    const QString file = picked(QStringLiteral("shoe.png"), 1048576); // exactly the limit passes
    const UploadResult result = runTask(ImageUtil::uploadImage(file, QStringLiteral("商品"), 1));
    const auto uploads = sandbox().requests("file.upload");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].server, sandbox::Server::Client);
    EXPECT_NE(uploads[0].query.find("file_type=image"), std::string::npos);
    // The query is percent-encoded and has to be decoded before the Chinese name can be found. The
    // caller passes 商品, and 图片 is added to it.
    EXPECT_NE(QUrl::fromPercentEncoding(QByteArray::fromStdString(uploads[0].query)).indexOf(QStringLiteral("name=商品图片")), -1);
    EXPECT_FALSE(result.fileId.isEmpty());
    EXPECT_TRUE(result.webUrl.startsWith(clientUrl()));
    EXPECT_TRUE(result.webUrl.endsWith(QStringLiteral("/shoe.png")));
    EXPECT_EQ(loadingTexts(), QStringList({QStringLiteral("正在上传图片...")}));
    // The loading display has to be closed again by the time the task ends.
    EXPECT_FALSE(ui.overlay.isLoadingVisible());
    EXPECT_TRUE(ui.overlay.toasts().isEmpty());
}

TEST_F(ImageUploadTest, OverTheLimitIsRefusedBeforeSending)
{
    // One byte over the limit of 1048576.
    const QString file = picked(QStringLiteral("big.png"), 1048577);
    // Caught by hand because the message is checked too, not just the type of the exception.
    try {
        runTask(ImageUtil::uploadImage(file, QStringLiteral("商品"), 1));
        FAIL() << "no failure";
    } catch (const AppError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("商品图片文件大小不能超过1M"));
    }
    EXPECT_TRUE(sandbox().requests("file.upload").empty());
    // The limit is written without needless decimals: 0.5 gives "0.5M", while 1 gave "1M" above.
    EXPECT_EQ(ImageUtil::sizeLimitText(QStringLiteral("头像"), 0.5), QStringLiteral("头像图片文件大小不能超过0.5M"));
}

TEST_F(ImageUploadTest, AddressesThatAreNoPickedFileSendNothing)
{
    const QString notPicked = writeBytes(dir.filePath(QStringLiteral("secret.txt")), 10);
    for (const QString &address : {QString(), QStringLiteral("/files/1/shoe.png"), QStringLiteral("http://host/a.png"),
                                   notPicked, QStringLiteral("file://") + notPicked}) {
        SCOPED_TRACE(address.toStdString());
        // Such an address is no error: the result is simply empty, and the checks after the loop
        // show that neither a request nor a loading text came of it.
        EXPECT_EQ(runTask(ImageUtil::uploadImage(address, QStringLiteral("商品"), 1)), UploadResult{});
    }
    EXPECT_TRUE(sandbox().requests("file.upload").empty());
    EXPECT_TRUE(loadingTexts().isEmpty());
}

TEST_F(ImageUploadTest, AServerRefusalIsShownAndRaised)
{
    sandbox::Fault fail;
    fail.errcode = 1;
    fail.errmsg = "文件类型不允许";
    sandbox().setFault(sandbox::Server::Client, "file.upload", fail);
    // 100 bytes pass the size check, so the failure can only come from the server's answer.
    const QString file = picked(QStringLiteral("a.png"), 100);
    EXPECT_THROW(runTask(ImageUtil::uploadImage(file, QStringLiteral("商品"), 1)), AppError);
    // The server's text is shown exactly once and the error is raised as well, so a caller that
    // showed it again would double the message.
    EXPECT_EQ(ui.overlay.toasts(), QStringList({QStringLiteral("文件类型不允许")}));
    // The loading display must also close on the way out through an exception.
    EXPECT_FALSE(ui.overlay.isLoadingVisible());
}

} // namespace
