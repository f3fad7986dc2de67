/*
 * Lets the user choose a picture from a sheet of sources, optionally crop it, and hands back a
 * file path or an avatar address; it also previews, copies and captures pictures. The dialogs are
 * opened without a nested event loop and awaited in coroutines, so their windows may vanish
 * meanwhile: QPointer guards are checked after each wait on a dialog. An empty optional stands for
 * a dismissed or failed choice. ImageWidgets::install registers the desktop picker and the window
 * its dialogs belong to.
 */
#include "widgets/image_widgets.h"

#include "utils/http/app_error.h"
#include "utils/page_life.h"
#include "utils/theme/icon_util.h"
#include "utils/messages/message_util.h"
#include "utils/session/app_util.h"
#include "utils/session/perm_util.h"
#include "utils/tasks.h"
#include "utils/text/file_error_text.h"
#include "utils/theme/theme_util.h"
#include "utils/util.h"
#include "widgets/controls/pick_sheet.h"

#include <QApplication>
#include <QBuffer>
#include <QCoroSignal>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A QPointer, so it turns null when the window is destroyed and dialogParent falls back to the
// active window, which can itself be null.
QPointer<QWidget> g_pickerParent;

QWidget *dialogParent()
{
    if (g_pickerParent)
        return g_pickerParent;
    return QApplication::activeWindow();
}

// ---------------------------------------------------------------- crop canvas

class CropCanvas : public QWidget
{
public:
    // Fits the image into 560 by 400 with its proportions kept, enlarging small ones too: 1120 x
    // 400 is shown at 560 x 200, 100 x 100 at 400 x 400. The frame starts as the whole picture, so
    // confirming at once keeps everything.
    CropCanvas(const QImage &image, QWidget *parent) : QWidget(parent), m_image(image)
    {
        const QSize fit = image.size().scaled(QSize(560, 400), Qt::KeepAspectRatio);
        m_shown = QPixmap::fromImage(image.scaled(fit, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        setFixedSize(fit);
        m_frame = QRectF(QPointF(0, 0), QSizeF(fit));
        setCursor(Qt::CrossCursor);
    }

    // Converts the frame from widget to image pixels. An image of 1120 x 800 is shown at 560 x
    // 400, so the factor is 2 and a frame at (10, 20) of 100 x 50 becomes (20, 40) of 200 x 100.
    // Position and size are rounded separately, which can pass the image edge by a pixel, hence
    // the intersection.
    QRect imageRect() const
    {
        const double sx = double(m_image.width()) / width(), sy = double(m_image.height()) / height();
        QRect r(qRound(m_frame.left() * sx), qRound(m_frame.top() * sy), qRound(m_frame.width() * sx),
                qRound(m_frame.height() * sy));
        return r.intersected(m_image.rect());
    }

    // The reverse of imageRect. Parts outside the canvas are cut off, and the minimum size for
    // dragged frames does not apply.
    void setImageRect(const QRect &r)
    {
        const double sx = double(width()) / m_image.width(), sy = double(height()) / m_image.height();
        m_frame = QRectF(r.left() * sx, r.top() * sy, r.width() * sx, r.height() * sy).intersected(rect());
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.drawPixmap(0, 0, m_shown);
        QPainterPath outside;
        outside.addRect(rect());
        QPainterPath inside;
        inside.addRect(m_frame);
        // Subtracting the frame leaves a hole in the dark layer, so the kept part shows at full
        // brightness.
        p.fillPath(outside.subtracted(inside), QColor(0, 0, 0, 120));
        p.setPen(QPen(Qt::white, 2));
        // The pen is 2 wide and centred on its path; moving the path in by 1 keeps the whole
        // stroke inside the frame, even where that touches the widget's edge.
        p.drawRect(m_frame.adjusted(1, 1, -1, -1));
        p.setPen(QPen(QColor(255, 255, 255, 140), 1));
        // Guide lines at one and two thirds of the frame, in each direction.
        for (int i = 1; i < 3; ++i) {
            const double x = m_frame.left() + m_frame.width() * i / 3, y = m_frame.top() + m_frame.height() * i / 3;
            p.drawLine(QPointF(x, m_frame.top()), QPointF(x, m_frame.bottom()));
            p.drawLine(QPointF(m_frame.left(), y), QPointF(m_frame.right(), y));
        }
    }
    // A press only stores the anchor. The frame changes on a drag, so a plain click leaves it
    // alone.
    void mousePressEvent(QMouseEvent *e) override { m_anchor = clamp(e->position()); }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        if (!(e->buttons() & Qt::LeftButton))
            return;
        // normalized() allows dragging in any direction, up and left included.
        const QRectF r = QRectF(m_anchor, clamp(e->position())).normalized();
        // A frame needs some size; a slip of the mouse does not throw the old one away.
        if (r.width() >= 8 && r.height() >= 8) {
            m_frame = r;
            update();
        }
    }

private:
    // During a drag the mouse can leave the canvas and positions go negative or past the size. The
    // upper limit is the full width and height so that a frame can reach the far edges.
    QPointF clamp(const QPointF &p) const
    {
        return QPointF(std::clamp(p.x(), 0.0, double(width())), std::clamp(p.y(), 0.0, double(height())));
    }

    // The full-size picture, kept for its measurements; m_shown is the scaled copy that is
    // painted.
    QImage m_image;
    QPixmap m_shown;
    // In widget coordinates, always within the canvas.
    QRectF m_frame;
    QPointF m_anchor;
};

QString tempImagePath(const QString &suffix)
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    // Milliseconds times 1000 leaves room to count up by single steps when a name is taken: 1000
    // tries pass before the next millisecond's first number. No file is created here; the image
    // writer does that.
    qint64 stamp = QDateTime::currentMSecsSinceEpoch() * 1000;
    QString target;
    do {
        target = dir + QLatin1Char('/') + QString::number(stamp++) + QStringLiteral("_crop.") + suffix;
    } while (QFileInfo::exists(target));
    return target;
}

// Both pointers refer to string literals, so entries can be copied freely. The text is UTF-8 and
// has to be read with fromUtf8.
struct SheetEntry {
    const char *glyph;
    const char *text;
};

SheetEntry entryOf(ImagePickType type)
{
    switch (type) {
    case ImagePickType::gallery:
        return {"photo_library", "选择本地图片"};
    case ImagePickType::galleryCrop:
        return {"crop", "选择本地图片裁剪"};
    case ImagePickType::camera:
        return {"photo_camera", "选择拍照图片"};
    case ImagePickType::cameraCrop:
        return {"crop", "选择拍照图片裁剪"};
    case ImagePickType::wxUserAvatar:
        return {"wechat", "使用微信头像"};
    case ImagePickType::preview:
        return {"preview", "预览图片"};
    }
    // Reached only by a value outside the listed types, which gets an empty glyph and text.
    return {"", ""};
}

} // namespace

// ---------------------------------------------------------------- crop dialog and picker

ImageCropDialog::ImageCropDialog(const QImage &image, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("裁剪图片"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    auto *hint = new QLabel(QStringLiteral("拖动鼠标框选要保留的部分"), this);
    hint->setAlignment(Qt::AlignCenter);
    column->addWidget(hint);
    m_canvas = new CropCanvas(image, this);
    column->addWidget(m_canvas, 0, Qt::AlignCenter);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_ok->setAutoDefault(false);
    m_ok->setDefault(true); // Enter confirms the crop
    // Push buttons in a QDialog are auto-default, so Enter would press this one while it has the
    // focus. Switched off, Enter goes to the default button.
    m_cancel->setAutoDefault(false);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_ok);
    column->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
}

// The cast holds because the constructor stores a CropCanvas in m_canvas. The frame can still be
// read after the dialog has closed, as crop() does.
QRect ImageCropDialog::cropRect() const { return static_cast<CropCanvas *>(m_canvas)->imageRect(); }

void ImageCropDialog::setCropRect(const QRect &imageRect) { static_cast<CropCanvas *>(m_canvas)->setImageRect(imageRect); }

void DesktopImagePicker::setParentWidget(QWidget *parent) { g_pickerParent = parent; }

QCoro::Task<std::optional<QString>> DesktopImagePicker::pick(ImageSourceType source)
{
    // Thrown inside a coroutine, the error reaches the caller when the task is awaited.
    if (source == ImageSourceType::camera)
        throw AppError::text(QStringLiteral("不支持当前平台"));
    QPointer<QFileDialog> dialog = new QFileDialog(dialogParent(), QStringLiteral("选择图片"),
                                                   QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
                                                   QStringLiteral("图片 (*.png *.jpg *.jpeg *.webp *.bmp *.gif *.heic)"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setModal(true);
    // open() returns at once, unlike exec(); the coroutine then waits for the finished signal.
    dialog->open();
    const int result = co_await ownerless(qCoro(dialog.data(), &QDialog::finished));
    // The parent window may have been destroyed during the wait and taken the dialog with it.
    if (!dialog)
        co_return std::nullopt;
    const QStringList files = dialog->selectedFiles();
    // Deletion is left to the event loop, since the dialog's finished signal may still be running
    // at this point.
    dialog->deleteLater();
    if (result != QDialog::Accepted || files.isEmpty())
        co_return std::nullopt;
    co_return files.first();
}

// The path is taken by value because it is needed again after the wait. The picked file itself is
// not changed: a confirmed crop, even of the whole picture, is written to a new temporary file.
QCoro::Task<std::optional<QString>> DesktopImagePicker::crop(QString path)
{
    QImageReader reader(path);
    // Applies the orientation stored in the file, so the user frames the picture upright and the
    // crop rectangle refers to the same turned image that is copied from below.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        throw AppError::text(QStringLiteral("无法读取图片: ") + FileErrorText::of(reader.error()));
    QPointer<ImageCropDialog> dialog = new ImageCropDialog(image, dialogParent());
    dialog->setModal(true);
    dialog->open();
    const int result = co_await ownerless(qCoro(dialog.data(), &QDialog::finished));
    if (!dialog)
        co_return std::nullopt;
    // Read before the dialog is handed over for deletion.
    const QRect frame = dialog->cropRect();
    dialog->deleteLater();
    if (result != QDialog::Accepted || frame.isEmpty())
        co_return std::nullopt;
    // PNG stays PNG, which keeps transparency; every other type becomes JPEG. So "a.PNG" gives a
    // png file and "b.webp" a jpg.
    const bool png = QFileInfo(path).suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) == 0;
    const QString target = tempImagePath(png ? QStringLiteral("png") : QStringLiteral("jpg"));
    QImageWriter writer(target, png ? "PNG" : "JPEG");
    writer.setQuality(95);
    if (!writer.write(image.copy(frame)))
        throw AppError::text(QStringLiteral("无法保存裁剪的图片: ") + FileErrorText::of(writer.error()));
    co_return target;
}

// ---------------------------------------------------------------- source sheet

ImageSourceSheet::ImageSourceSheet(const QList<ImagePickType> &types, const QString &imgUrl, QWidget *parent)
    : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    // Needed for the rounded corners: whatever paintEvent leaves unfilled shows what lies behind
    // the sheet.
    setAttribute(Qt::WA_TranslucentBackground);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 16, 0, 16);
    column->setSpacing(0);
    const QColor iconColor = ThemeUtil::currentThemeColorScheme().onSurfaceVariant;
    for (ImagePickType type : types) {
        const SheetEntry entry = entryOf(type);
        // Without an address there is nothing to preview. A blank of the rows' minimum height
        // holds the place, so m_rows still has one entry per type in the same order.
        if (type == ImagePickType::preview && imgUrl.isEmpty()) {
            auto *blank = new QWidget(this);
            blank->setFixedHeight(48);
            column->addWidget(blank);
            m_rows.append(blank);
            continue;
        }
        auto *row = new QPushButton(IconUtil::glyphIcon(QLatin1String(entry.glyph), iconColor, 24),
                                    QString::fromUtf8(entry.text), this);
        row->setFlat(true);
        row->setIconSize(QSize(24, 24));
        row->setMinimumHeight(48);
        row->setCursor(Qt::PointingHandCursor);
        row->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 0 20px; border: none; }"));
        // The type is stored before accept(), because closing the sheet wakes the waiting
        // coroutine, which then reads it.
        connect(row, &QPushButton::clicked, this, [this, type] {
            m_tapped = type;
            accept();
        });
        column->addWidget(row);
        m_rows.append(row);
    }
}

void ImageSourceSheet::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const QRectF r = rect();
    const double radius = 16;
    // Only the top corners are round; the sheet sits on the window's bottom edge. Qt measures
    // angles counter-clockwise, so 180 with a sweep of -90 runs from the left side up to the top.
    path.moveTo(r.left(), r.bottom());
    path.lineTo(r.left(), r.top() + radius);
    path.arcTo(QRectF(r.left(), r.top(), 2 * radius, 2 * radius), 180, -90);
    path.lineTo(r.right() - radius, r.top());
    path.arcTo(QRectF(r.right() - 2 * radius, r.top(), 2 * radius, 2 * radius), 90, -90);
    path.lineTo(r.right(), r.bottom());
    path.closeSubpath();
    p.fillPath(path, ThemeUtil::currentThemeData().cardColor);
}

void ImageSourceSheet::showEvent(QShowEvent *event)
{
    // Cleared on showing and not on closing: the choice stays readable after the sheet has
    // finished, and a sheet reopened after a preview and then dismissed does not report the old
    // tap.
    m_tapped.reset();
    QDialog::showEvent(event);
}

void ImageWidgets::install(QWidget *window)
{
    // Static because the installed pointer must stay valid after this call. Calling again only
    // changes the parent window.
    static DesktopImagePicker picker;
    DesktopImagePicker::setParentWidget(window);
    ImagePicker::install(&picker);
}

// The flag in the result is false for an avatar address and true for a local file. Everything but
// the widget is taken by value, since it is used after waits.
QCoro::Task<std::optional<ImageSheetResult>> ImageWidgets::selectImageBottomSheet(QWidget *context, QList<ImagePickType> types,
                                                                                  QString imgUrl, bool isSaas, QString wxOpenId)
{
    QWidget *window = context ? context->window() : nullptr;
    QPointer<ImageSourceSheet> sheet = new ImageSourceSheet(types, imgUrl, window);
    std::optional<ImagePickType> tapped;
    // Only a preview goes round again; any other tap, or none, leaves the loop.
    for (;;) {
        if (window) {
            const int width = window->width();
            // The width is fixed before the height is asked for, and the sheet then stands on the
            // window's bottom edge: with that edge at y 900 and a height of 240, the top is at
            // 660. Done on every pass, so a window moved or resized during the preview is
            // followed.
            sheet->setFixedWidth(width);
            const int height = sheet->sizeHint().height();
            const QPoint bottomLeft = window->mapToGlobal(QPoint(0, window->height()));
            sheet->setGeometry(bottomLeft.x(), bottomLeft.y() - height, width, height);
        }
        sheet->open();
        co_await ownerless(qCoro(sheet.data(), &QDialog::finished));
        if (!sheet)
            co_return std::nullopt;
        tapped = sheet->tapped();
        // A dismissed sheet gives an empty optional, which also differs from preview and so ends
        // the loop.
        if (tapped != ImagePickType::preview)
            break;
        // The preview opens over the sheet; the sheet is back when the preview closes.
        co_await ownerless(ImageUtil::openPreview(imgUrl, {}, isSaas));
        if (!sheet)
            co_return std::nullopt;
    }
    sheet->deleteLater();
    if (!tapped)
        co_return std::nullopt;

    if (*tapped == ImagePickType::wxUserAvatar) {
        const std::optional<QString> url = co_await ownerless(ImageUtil::wxUserAvatar(wxOpenId));
        if (!url)
            co_return std::nullopt;
        co_return ImageSheetResult{*url, false};
    }
    const ImageSourceType source =
        (*tapped == ImagePickType::camera || *tapped == ImagePickType::cameraCrop) ? ImageSourceType::camera : ImageSourceType::gallery;
    // For example, cameraCrop gives the camera source with crop set, while gallery gives the
    // gallery without it.
    const bool crop = *tapped == ImagePickType::galleryCrop || *tapped == ImagePickType::cameraCrop;
    std::optional<QString> file;
    try {
        file = co_await ownerless(ImageUtil::pickImage(source, crop));
    } catch (...) {
        // Comes before the message: whatever it rethrows goes on to the caller and is not shown as
        // an error.
        PageLife::rethrowCancelled();
        // The sheet is the picker's caller: the user sees why nothing was picked.
        MessageUtil::showErrorMessage(std::current_exception());
        co_return std::nullopt;
    }
    if (!file)
        co_return std::nullopt;
    co_return ImageSheetResult{*file, true};
}

// ---------------------------------------------------------------- picture sheet

QCoro::Task<void> ImageWidgets::showPictureSheet(QString url)
{
    const QString address = AppUtil::currentClientHttpUrl(url);
    ListTileItem preview;
    preview.id = "preview";
    preview.name = QStringLiteral("预览图片");
    // The preview page opens once the sheet has gone from over the page.
    preview.onTap = [address](const ListTileItem &) {
        // qApp is the context, so the timer does not depend on the sheet, which is closing, and
        // the address is copied into the lambda.
        QTimer::singleShot(250, qApp, [address] { ImageUtil::previewImage(address); });
    };
    ListTileItem copy;
    copy.id = "copyUrl";
    copy.name = QStringLiteral("复制图片网址");
    copy.onTap = [address](const ListTileItem &) { Util::copyText(address); };
    QList<ListTileItem> items;
    items << preview << copy;
    co_await ownerless(WidgetUtil::showDialogSheet(std::move(items)));
}

std::function<void()> ImageWidgets::pictureSheetAction(const QString &url)
{
    // An empty address gives an empty function, which must be tested before it is called.
    if (url.isEmpty())
        return {};
    // The action returns nothing that could be awaited, so the task is detached to run on its own.
    return [url] { Tasks::detach(showPictureSheet(url)); };
}

// ---------------------------------------------------------------- placeholder and capture

QWidget *ImageWidgets::errorImage(int height, int fontSize, int width, QWidget *parent)
{
    auto *label = new QLabel(QStringLiteral("ERR"), parent);
    label->setAlignment(Qt::AlignCenter);
    // The parameters come as height, font size, width, but setFixedSize takes the width first.
    label->setFixedSize(width, height);
    QFont font = label->font();
    font.setPixelSize(fontSize);
    label->setFont(font);
    QPalette pal = label->palette();
    // QLabel draws its text with the WindowText role.
    pal.setColor(QPalette::WindowText, ThemeUtil::currentThemeColorScheme().error);
    label->setPalette(pal);
    return label;
}

std::optional<QByteArray> ImageWidgets::captureImage(QWidget *view)
{
    if (!view)
        return std::nullopt;
    // grab() renders the view with its children at the device pixel ratio, so a 200 x 100 view at
    // ratio 2 gives a 400 x 200 picture. An empty view gives a null pixmap.
    const QPixmap shot = view->grab();
    if (shot.isNull())
        return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!shot.save(&buffer, "PNG"))
        return std::nullopt;
    return bytes;
}

QCoro::Task<QString> ImageWidgets::captureAndSaveImage(QWidget *view, QString fileName, bool showMessage)
{
    // Captured before the first wait, so the picture shows the view as it was at the call and the
    // pointer is not used after it. A failed capture or a refused permission returns an empty
    // string.
    const std::optional<QByteArray> png = captureImage(view);
    if (!png)
        co_return QString();
    if (!co_await ownerless(PermUtil::photosPermission()))
        co_return QString();
    const QString path = ImageUtil::saveImageToGallery(*png, fileName);
    // An empty path means nothing was saved, so success is not announced.
    if (showMessage && !path.isEmpty())
        MessageUtil::showMessage(QStringLiteral("保存成功，可以在相册中查看"));
    co_return path;
}
