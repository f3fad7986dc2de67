#pragma once
// The widget side of pictures: the desktop picker (a file dialog) and cropper, the picture source
// sheet, the "ERR" placeholder and capturing a view into the user's Pictures folder.
#include "utils/image/image_util.h"

#include <QCoroTask>
#include <QDialog>
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

// Frames a part of a picture (free aspect ratio, starting at the whole picture).
class ImageCropDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ImageCropDialog(const QImage &image, QWidget *parent = nullptr);
    // The frame in the picture's own pixels.
    QRect cropRect() const;
    void setCropRect(const QRect &imageRect);
    QWidget *canvas() const { return m_canvas; }
    class QPushButton *okButton() const { return m_ok; }
    class QPushButton *cancelButton() const { return m_cancel; }

private:
    QWidget *m_canvas;
    class QPushButton *m_ok;
    class QPushButton *m_cancel;
};

// This platform's picker: pictures come from files; there is no camera.
class DesktopImagePicker : public ImagePicker
{
public:
    QCoro::Task<std::optional<QString>> pick(ImageSourceType source) override;
    QCoro::Task<std::optional<QString>> crop(QString path) override;
    // The window the dialogs open over.
    static void setParentWidget(QWidget *parent);
};

// What the picture source sheet closes with: a file the user picked, or a WeChat avatar address.
struct ImageSheetResult {
    QString value;
    bool isFile = false;
};

// The sheet itself (exposed for tests): one row per requested type.
class ImageSourceSheet : public QDialog
{
    Q_OBJECT
public:
    ImageSourceSheet(const QList<ImagePickType> &types, const QString &imgUrl, QWidget *parent = nullptr);
    // The row widgets in order (an empty preview row is a blank widget).
    const QList<QWidget *> &rows() const { return m_rows; }
    std::optional<ImagePickType> tapped() const { return m_tapped; }

protected:
    void paintEvent(QPaintEvent *event) override;
    // Each showing starts without a tapped row (the sheet shows again after a preview).
    void showEvent(QShowEvent *event) override;

private:
    QList<QWidget *> m_rows;
    std::optional<ImagePickType> m_tapped;
};

class ImageWidgets
{
public:
    // Installs the desktop picker; called once by the root view.
    static void install(QWidget *window = nullptr);

    // The picture source sheet over `context`'s window.
    static QCoro::Task<std::optional<ImageSheetResult>> selectImageBottomSheet(QWidget *context, QList<ImagePickType> types,
                                                                               QString imgUrl = {}, bool isSaas = false,
                                                                               QString wxOpenId = {});
    // The long-press sheet of a picture of the account-set server: "预览图片" opens it full screen
    // once the sheet has gone (250 ms later), "复制图片网址" copies its full address with "复制成功".
    static QCoro::Task<void> showPictureSheet(QString url);
    // A picture box's long press that opens that sheet; none for a record without a picture (there
    // is nothing to preview or copy, and the right click stays the card's).
    static std::function<void()> pictureSheetAction(const QString &url);

    // A box with "ERR" centred in the scheme's error colour.
    static QWidget *errorImage(int height, int fontSize = 12, int width = 50, QWidget *parent = nullptr);

    // PNG bytes of what the view shows at its device pixel ratio; none without a view.
    static std::optional<QByteArray> captureImage(QWidget *view);
    // Captures the view and saves it into the Pictures folder; the saved path, empty when nothing
    // was saved. "保存成功，可以在相册中查看" only after a successful save.
    static QCoro::Task<QString> captureAndSaveImage(QWidget *view, QString fileName, bool showMessage = true);
};
