// The picture source sheet, cropping, the "ERR" box and saving a captured view, driven as a
// person would; plus the copy-bill choice, the share sheet and WeChat shares.
#include "common/recording_navigator.h"
#include "common/recording_ui.h"
#include "common/sandbox_fixture.h"
#include "theme_test_support.h"

#include "utils/http/app_error.h"
#include "utils/platform/wechat_util.h"
#include "widgets/copy_util.h"
#include "widgets/image_widgets.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <deque>

namespace {

using testsupport::runTask;

// Returns the first visible top-level window that is a T, or null when there is none. The
// visibility check skips dialogs that were closed but not yet destroyed. Tests call it right after
// starting a task, with no event loop run in between, so the dialog must already be shown when the
// call that opens it returns.
template<typename T>
T *findImageDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<T *>(w); d && d->isVisible())
            return d;
    return nullptr;
}

// Answers picks without any file dialog. It registers itself as the global picker for its own
// lifetime, and the destructor installs null instead of restoring an earlier picker, so two of
// them must not overlap.
class ScriptedSheetPicker : public ImagePicker
{
public:
    ScriptedSheetPicker() { ImagePicker::install(this); }
    ~ScriptedSheetPicker() override { ImagePicker::install(nullptr); }
    QCoro::Task<std::optional<QString>> pick(ImageSourceType source) override
    {
        sources.push_back(source);
        // Until a test sets next, this is an empty optional, the same answer as a pick that chose
        // nothing.
        co_return next;
    }
    // Hands the path back unchanged, so no crop dialog ever comes up through this picker.
    QCoro::Task<std::optional<QString>> crop(QString path) override { co_return path; }
    std::optional<QString> next;
    std::vector<ImageSourceType> sources;
};

// A row that is no push button adds an empty string instead of being skipped, so index i here is
// still index i in sheet->rows().
QStringList rowTexts(ImageSourceSheet *sheet)
{
    QStringList texts;
    for (QWidget *row : sheet->rows())
        texts << (qobject_cast<QPushButton *>(row) ? static_cast<QPushButton *>(row)->text() : QString());
    return texts;
}

// The point is relative to the popup, so (-20, -20) lies above and to the left of its corner. The
// event is still delivered to the popup itself, which has to tell from the position that the click
// fell outside.
void clickOutside(QWidget *popup) { QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(-20, -20)); }

// The set of picked files in ImageUtil is static and outlives a single test. It is cleared both
// before and after each one, so a path registered by one test cannot make isPickedFile() true in
// another.
class ImageSheetTest : public ThemeStateTest
{
protected:
    void SetUp() override
    {
        ThemeStateTest::SetUp();
        ImageUtil::clearPicked();
        window.resize(480, 640);
        window.show();
    }
    void TearDown() override
    {
        ImageUtil::clearPicked();
        ThemeStateTest::TearDown();
    }
    QWidget window;
    RecordingUi ui;
};

TEST_F(ImageSheetTest, RowsFollowTheRequestedTypesAndAPickedFileComesBack)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.png"));
    // The pixels stay uninitialised, because the test only compares the path and never looks at
    // the picture.
    QImage(8, 8, QImage::Format_RGB32).save(file);
    ScriptedSheetPicker picker;
    picker.next = file;
    const QList<ImagePickType> all = {ImagePickType::gallery, ImagePickType::galleryCrop, ImagePickType::camera,
                                      ImagePickType::cameraCrop, ImagePickType::wxUserAvatar, ImagePickType::preview};
    // The task runs up to the open sheet and then waits. The clicks below decide its result, and
    // only runTask() collects it, so the order start, find, click, run has to stay.
    auto task = ImageWidgets::selectImageBottomSheet(&window, all, QStringLiteral("/files/1/a.png"));
    auto *sheet = findImageDialog<ImageSourceSheet>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(rowTexts(sheet), QStringList({QStringLiteral("选择本地图片"), QStringLiteral("选择本地图片裁剪"),
                                             QStringLiteral("选择拍照图片"), QStringLiteral("选择拍照图片裁剪"),
                                             QStringLiteral("使用微信头像"), QStringLiteral("预览图片")}));
    EXPECT_EQ(sheet->width(), window.width());
    QTest::qWait(20);
    testsupport::saveScreenshot(sheet, QStringLiteral("image_source_sheet"));
    QTest::mouseClick(sheet->rows().at(0), Qt::LeftButton);
    const auto result = runTask(std::move(task));
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->isFile);
    EXPECT_EQ(result->value, file);
    // Choosing the file also registers it as picked, which is the state the fixture clears.
    EXPECT_TRUE(ImageUtil::isPickedFile(file));
    // Exactly one entry: showing the sheet asks the picker for nothing, and one click on the
    // gallery row asks once.
    EXPECT_EQ(picker.sources, std::vector<ImageSourceType>{ImageSourceType::gallery});
}

TEST_F(ImageSheetTest, PreviewOpensOverTheSheetAndAnEmptyPreviewRowIsBlank)
{
    RecordingNavigator nav;
    // The fourth argument, true, has no effect on the rows; it reappears as is_saas in the
    // arguments of the preview route.
    auto task = ImageWidgets::selectImageBottomSheet(&window, {ImagePickType::gallery, ImagePickType::preview},
                                                     QStringLiteral("/files/9/p.png"), true);
    auto *sheet = findImageDialog<ImageSourceSheet>();
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(sheet->rows().at(1), Qt::LeftButton);
    // Gives the event loop 10 ms, so that work the click has queued is done before the recorded
    // calls are read.
    QTest::qWait(10);
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].route, QStringLiteral("/image_preview"));
    EXPECT_EQ(rowText(nav.calls()[0].args, "url"), QStringLiteral("/files/9/p.png"));
    EXPECT_EQ(rowText(nav.calls()[0].args, "title"), QStringLiteral("预览图片"));
    EXPECT_TRUE(rowIsTrue(nav.calls()[0].args, "is_saas"));
    // Back from the preview the sheet is there again; a click outside closes it with nothing.
    sheet = findImageDialog<ImageSourceSheet>();
    ASSERT_NE(sheet, nullptr);
    clickOutside(sheet);
    EXPECT_FALSE(runTask(std::move(task)).has_value());

    // With no picture address the preview row keeps its place in the list but has no text, so the
    // gallery row stays at index 1.
    task = ImageWidgets::selectImageBottomSheet(&window, {ImagePickType::preview, ImagePickType::gallery}, QString());
    sheet = findImageDialog<ImageSourceSheet>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(rowTexts(sheet), QStringList({QString(), QStringLiteral("选择本地图片")}));
    QTest::mouseClick(sheet->rows().at(0), Qt::LeftButton); // nothing to tap there
    EXPECT_TRUE(sheet->isVisible());
    clickOutside(sheet);
    EXPECT_FALSE(runTask(std::move(task)).has_value());
    // The navigator has recorded since the first sheet, so a count still at 1 proves that the
    // click on the blank row opened no preview.
    EXPECT_EQ(nav.calls().size(), 1u);
}

TEST_F(ImageSheetTest, TheDesktopHasNoCamera)
{
    // No scripted picker exists in this test, so the camera row reaches the picker that this call
    // sets up. It answers with a toast and no file, and the sheet's task ends empty.
    ImageWidgets::install(&window);
    auto task = ImageWidgets::selectImageBottomSheet(&window, {ImagePickType::camera});
    auto *sheet = findImageDialog<ImageSourceSheet>();
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(sheet->rows().at(0), Qt::LeftButton);
    EXPECT_FALSE(runTask(std::move(task)).has_value());
    EXPECT_EQ(ui.overlay.toasts(), QStringList({QStringLiteral("不支持当前平台")}));
    // The picker is global, so it is taken out again before the window passed to install() is
    // destroyed with the fixture.
    ImagePicker::install(nullptr);
}

TEST_F(ImageSheetTest, CroppingFramesAPartOfThePicture)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("wide.png"));
    // At 400 by 200 the expected numbers are easy to derive: half the width is 200 picture pixels,
    // whatever size the dialog shows the picture at.
    QImage img(400, 200, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    ASSERT_TRUE(img.save(file));
    DesktopImagePicker picker;
    // The parent is a static setting of the class, not of this picker object. It points at the
    // fixture's window and is therefore set back to null at the end of the test.
    DesktopImagePicker::setParentWidget(&window);
    auto task = picker.crop(file);
    auto *dialog = findImageDialog<ImageCropDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->cropRect(), QRect(0, 0, 400, 200)); // starts at the whole picture
    // Drag across the left half of the shown picture.
    QWidget *canvas = dialog->canvas();
    // The drag is given in canvas coordinates while cropRect() answers in picture pixels, so the
    // points are computed from the shown size instead of being fixed numbers.
    const QSize shown = canvas->size();
    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(1, 1)); // (0, 0) would mean "the centre" to QTest
    // The move is built by hand to look like a drag: no button changes with this event, but the
    // left one is listed as held down.
    QMouseEvent move(QEvent::MouseMove, QPointF(shown.width() / 2.0, shown.height()), canvas->mapToGlobal(QPointF(shown.width() / 2.0, shown.height())),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(shown.width() / 2, shown.height()));
    const QRect frame = dialog->cropRect();
    // If the picture is shown at full size, the drag goes from (1, 1) to (200, 200), which is 199
    // by 199. That is within 2 of the expected 200 by 199; the margin also takes up rounding when
    // the picture is scaled.
    EXPECT_NEAR(frame.width(), 200, 2);
    EXPECT_NEAR(frame.height(), 199, 2);
    QTest::qWait(20);
    testsupport::saveScreenshot(dialog, QStringLiteral("image_crop_dialog"));
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    const auto cropped = runTask(std::move(task));
    ASSERT_TRUE(cropped.has_value());
    EXPECT_NEAR(QImage(*cropped).width(), 200, 2);
    EXPECT_NEAR(QImage(*cropped).height(), 199, 2);
    // Only the crop is deleted. The source must survive, since the two crops that follow open the
    // same file again.
    QFile::remove(*cropped);

    task = picker.crop(file);
    dialog = findImageDialog<ImageCropDialog>();
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    // Cancelling gives an empty optional, not the path of the uncropped picture.
    EXPECT_FALSE(runTask(std::move(task)).has_value());

    // Enter confirms: OK is the dialog's default button.
    task = picker.crop(file);
    dialog = findImageDialog<ImageCropDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->okButton()->isDefault());
    // The key goes to the canvas and not to the button, so the canvas must let Return through to
    // the dialog for the default button to fire.
    QTest::keyClick(dialog->canvas(), Qt::Key_Return);
    const auto whole = runTask(std::move(task));
    ASSERT_TRUE(whole.has_value());
    // Without a drag the frame still covers the whole picture, so confirming at once keeps the
    // full size.
    EXPECT_EQ(QImage(*whole).size(), QSize(400, 200));
    QFile::remove(*whole);
    // A file that cannot be loaded is an error and throws, unlike a cancelled crop, which just
    // returns nothing.
    EXPECT_THROW(runTask(picker.crop(dir.filePath(QStringLiteral("none.png")))), AppError);
    DesktopImagePicker::setParentWidget(nullptr);
}

TEST_F(ImageSheetTest, ErrorBoxShowsErrInTheErrorColour)
{
    // The box is created without a parent, so the caller owns it; here the unique_ptr deletes it.
    std::unique_ptr<QWidget> box(ImageWidgets::errorImage(40));
    auto *label = qobject_cast<QLabel *>(box.get());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("ERR"));
    // The first argument is the height and the third the width, which is 50 when left out:
    // errorImage(40) is 50 by 40, and errorImage(80, 20, 120) is 120 by 80.
    EXPECT_EQ(label->size(), QSize(50, 40));
    EXPECT_EQ(label->font().pixelSize(), 12);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), ThemeUtil::currentThemeColorScheme().error);
    std::unique_ptr<QWidget> big(ImageWidgets::errorImage(80, 20, 120));
    EXPECT_EQ(big->size(), QSize(120, 80));
}

TEST_F(ImageSheetTest, SavedMessageOnlyAfterASuccessfulSave)
{
    QLabel receipt(QStringLiteral("收款单 SK0001 合计 120.00"));
    receipt.resize(240, 80);
    receipt.show();
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);

    const QString saved = runTask(ImageWidgets::captureAndSaveImage(&receipt, QStringLiteral("receipt")));
    EXPECT_EQ(saved, pictures + QStringLiteral("/receipt.png"));
    EXPECT_FALSE(QImage(saved).isNull());
    // The capture is in device pixels. At a pixel ratio of 2 the 240 by 80 label gives a picture
    // of 480 by 160.
    EXPECT_EQ(QImage(saved).size(), receipt.size() * receipt.devicePixelRatio());
    EXPECT_EQ(ui.overlay.toasts(), QStringList({QStringLiteral("保存成功，可以在相册中查看")}));

    // The third argument switches off the notice, not the saving: a path still comes back while
    // the toast count stays at 1.
    EXPECT_FALSE(runTask(ImageWidgets::captureAndSaveImage(&receipt, QStringLiteral("quiet"), false)).isEmpty());
    EXPECT_EQ(ui.overlay.toasts().size(), 1);
    // A null widget is accepted and reported like a failed save, with an empty path and no toast.
    EXPECT_TRUE(runTask(ImageWidgets::captureAndSaveImage(nullptr, QStringLiteral("none"))).isEmpty());
    EXPECT_EQ(ui.overlay.toasts().size(), 1);

    // The Pictures folder cannot be written (a file stands in its place): nothing saved, no notice.
    QDir().rename(pictures, pictures + QStringLiteral(".away"));
    {
        // Opening for writing creates an empty file under the folder's name, and the inner scope
        // closes it before the capture is tried.
        QFile blocker(pictures);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    EXPECT_TRUE(runTask(ImageWidgets::captureAndSaveImage(&receipt, QStringLiteral("blocked"))).isEmpty());
    EXPECT_EQ(ui.overlay.toasts().size(), 1);
    // The order matters: the blocking file has to go before the folder can take its name back, and
    // the saved pictures can only be deleted once the folder is in place again.
    QFile::remove(pictures);
    QDir().rename(pictures + QStringLiteral(".away"), pictures);
    QFile::remove(saved);
    QFile::remove(pictures + QStringLiteral("/quiet.png"));
}

// Built on the sandbox fixture because the avatar row sends a real request to a server, which the
// sandbox answers.
class WxAvatarTest : public SandboxTest
{
protected:
    QWidget window;
    RecordingUi ui;
};

TEST_F(WxAvatarTest, WeChatAvatarComesFromTheTenantServer)
{
    signIn();
    sandbox::json user = sandbox::json::object();
    user["headimgurl"] = "https://wx.example/head.jpg";
    sandbox::Fault reply;
    // With errcode 0 the injected fault acts as a successful reply, and its data takes the place
    // of the server's own answer.
    reply.errcode = 0;
    reply.data = user;
    sandbox().setFault(sandbox::Server::Tenant, "wechat_userinfo.get", reply);
    window.resize(400, 500);
    window.show();
    // The last argument is the id that must arrive as open_id in the request body.
    auto task = ImageWidgets::selectImageBottomSheet(&window, {ImagePickType::wxUserAvatar}, {}, true, QStringLiteral("oid-1"));
    auto *sheet = findImageDialog<ImageSourceSheet>();
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(sheet->rows().at(0), Qt::LeftButton);
    const auto result = runTask(std::move(task));
    ASSERT_TRUE(result.has_value());
    // The result is an address, not a path, and isFile is what lets a caller tell the two apart.
    EXPECT_FALSE(result->isFile);
    EXPECT_EQ(result->value, QStringLiteral("https://wx.example/head.jpg"));
    const auto requests = sandbox().requests("wechat_userinfo.get");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].jsonBody()["open_id"], "oid-1");
    // A picture address is no local file: it is never uploaded.
    EXPECT_FALSE(ImageUtil::isPickedFile(result->value));
}

// ---------------------------------------------------------------- copy dialog and share sheet

class CopyAndShareTest : public ThemeStateTest
{
protected:
    void SetUp() override
    {
        ThemeStateTest::SetUp();
        window.resize(800, 600);
        window.show();
    }
    QWidget window;
    RecordingUi ui;
};

TEST_F(CopyAndShareTest, ChosenTargetComesBackWithAllItsKeys)
{
    Rows targets;
    // The size of the list before each push numbers the rows: the first gets /client_0 and bill
    // type 10, the last /client_2 and 12.
    for (const char *name : {"销售出库单", "退货单", "调拨单"}) {
        Row t = Row::object();
        t["name"] = name;
        t["route"] = std::string("/client_") + std::to_string(targets.size());
        t["bill_type"] = int(targets.size()) + 10;
        targets.push_back(t);
    }
    auto task = CopyUtil::showCopyBillDialog(&window, targets);
    auto *dialog = findImageDialog<CopyBillDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->size(), QSize(300, 200));
    ASSERT_EQ(dialog->buttons().size(), 3);
    EXPECT_EQ(dialog->buttons().at(0)->text(), QStringLiteral("销售出库单"));
    EXPECT_EQ(dialog->buttons().at(2)->text(), QStringLiteral("调拨单"));
    QTest::qWait(20);
    testsupport::saveScreenshot(dialog, QStringLiteral("copy_bill_dialog"));
    QTest::mouseClick(dialog->buttons().at(1), Qt::LeftButton);
    const auto chosen = runTask(std::move(task));
    ASSERT_TRUE(chosen.has_value());
    // Compares the whole row, so route /client_1 and bill type 11 must come back along with the
    // name shown on the button.
    EXPECT_EQ(*chosen, targets[1]);
}

TEST_F(CopyAndShareTest, EmptyListShowsOnlyTheTitleAndClosesOutside)
{
    window.resize(250, 150);
    auto task = CopyUtil::showCopyBillDialog(&window, {});
    auto *dialog = findImageDialog<CopyBillDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->buttons().isEmpty());
    // The dialog shrinks with a small window to nine tenths of each side: 250 gives 225 and 150
    // gives 135. In the 800 by 600 window of the test above it keeps its 300 by 200.
    EXPECT_EQ(dialog->size(), QSize(225, 135));
    bool titled = false;
    for (auto *label : dialog->findChildren<QLabel *>())
        titled = titled || label->text() == QStringLiteral("数据复制到");
    EXPECT_TRUE(titled);
    clickOutside(dialog);
    EXPECT_FALSE(runTask(std::move(task)).has_value());
}

TEST_F(CopyAndShareTest, ShareSheetShowsTheTextAndCopiesIt)
{
    const QString text = QStringLiteral("苹果版本: https://apps.example/corvane\n安卓版本: https://dl.example/corvane.apk\n");
    auto task = ShareSheet::shareText(&window, text);
    auto *sheet = findImageDialog<ShareSheet>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->textView()->toPlainText(), text);
    EXPECT_TRUE(sheet->textView()->isReadOnly());
    QTest::qWait(20);
    testsupport::saveScreenshot(sheet, QStringLiteral("share_sheet"));
    QTest::mouseClick(sheet->copyButton(), Qt::LeftButton);
    // The task carries no value. Copying also ends it, and the outcome shows only in the clipboard
    // and the toast.
    runTask(std::move(task));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
    EXPECT_EQ(ui.overlay.toasts(), QStringList({QStringLiteral("复制成功")}));

    task = ShareSheet::shareText(&window, text);
    sheet = findImageDialog<ShareSheet>();
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
    runTask(std::move(task));
    // Still the one toast from the first sheet, so closing gives no copy notice.
    EXPECT_EQ(ui.overlay.toasts().size(), 1);
}

// ---------------------------------------------------------------- WeChat

class RecordingBridge : public WxBridge
{
public:
    // Reports WeChat as present, so that shares reach the two recording methods instead of failing
    // with the "not installed" error.
    bool isWeChatInstalled() override { return true; }
    QCoro::Task<void> shareImage(WxShareImageRequest request) override
    {
        images.push_back(request);
        co_return;
    }
    QCoro::Task<void> shareMiniProgram(WxShareMiniProgramRequest request) override
    {
        cards.push_back(request);
        co_return;
    }
    QCoro::Task<QString> authorize(QString, QString) override { co_return QString(); }
    QCoro::Task<void> openCustomerServiceChat(QString, QString) override { co_return; }
    std::vector<WxShareImageRequest> images;
    std::vector<WxShareMiniProgramRequest> cards;
};

TEST(WechatUtilTest, WithoutWeChatEveryShareFails)
{
    // With no bridge installed wxBridge() still returns a usable object, one that reports WeChat
    // as absent.
    EXPECT_FALSE(WechatUtil::wxBridge().isWeChatInstalled());
    const QByteArray png("\x89PNG", 4);
    // Kind 0 shares a picture and kind 1 a mini program card, so both go through the same check of
    // the error text.
    for (int kind = 0; kind < 2; ++kind) {
        try {
            if (kind == 0)
                runTask(WechatUtil::shareImage(QStringLiteral("描述"), png, QStringLiteral("标题")));
            else
                runTask(WechatUtil::shareMiniProgram(QStringLiteral("描述"), png, QStringLiteral("p"), QStringLiteral("t"),
                                                     QStringLiteral("p")));
            // Reached only when the share did not throw.
            FAIL() << "shared without WeChat";
        } catch (const AppError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("未安装微信"));
        }
    }
}

TEST(WechatUtilTest, RequestsCarryWhatTheChatNeeds)
{
    RecordingBridge bridge;
    WechatUtil::installBridge(&bridge);
    WechatUtil::setMiniProgramUserName(QStringLiteral("gh_test"));
    // The length is given by hand and must match the literal: one byte for the escape, which ends
    // at the P, plus the 11 characters of "PNG-receipt".
    const QByteArray png("\x89PNG-receipt", 12);
    runTask(WechatUtil::shareImage(QStringLiteral("合计 120.00"), png, QStringLiteral("销售单")));
    ASSERT_EQ(bridge.images.size(), 1u);
    const auto &img = bridge.images[0];
    EXPECT_EQ(img.image, (WxImage{png, QStringLiteral(".png")}));
    // The thumbnail is the full picture again. The request only asks for it to be compressed and
    // does not carry a smaller copy.
    EXPECT_EQ(img.thumbnail, img.image);
    EXPECT_TRUE(img.compressThumbnail);
    EXPECT_EQ(img.title, QStringLiteral("销售单"));
    EXPECT_EQ(img.description, QStringLiteral("合计 120.00"));
    EXPECT_EQ(img.scene, WxScene::Session);

    runTask(WechatUtil::shareMiniProgram(QStringLiteral("d"), png, QStringLiteral("pages/bill?id=1"), QStringLiteral("t"),
                                         QStringLiteral("pages/bill?id=1")));
    ASSERT_EQ(bridge.cards.size(), 1u);
    const auto &card = bridge.cards[0];
    EXPECT_EQ(card.userName, QStringLiteral("gh_test"));
    EXPECT_EQ(card.path, QStringLiteral("pages/bill?id=1"));
    EXPECT_EQ(card.webPageUrl, QStringLiteral("pages/bill?id=1"));
    EXPECT_EQ(card.miniProgramType, WxMiniProgramType::Release);
    EXPECT_FALSE(card.withShareTicket);
    EXPECT_EQ(card.thumbnail.suffix, QStringLiteral(".png"));
    EXPECT_EQ(card.scene, WxScene::Session);
    // The bridge is a local object behind a global pointer, so it is uninstalled before it goes
    // out of scope. The user name is global too and is emptied for later tests.
    WechatUtil::installBridge(nullptr);
    WechatUtil::setMiniProgramUserName(QString());
    EXPECT_FALSE(WechatUtil::wxBridge().isWeChatInstalled());
}

} // namespace
