/*
 * Shows pictures in boxes with rounded corners, a border, a caption band, an overlay and tap
 * handling, and builds the goods thumbnails and avatars from them. A source goes through a
 * coroutine that loads it and stores the image and state, and the next paint scales and draws it.
 * Each new source or image raises a generation number, so a slower, older load cannot replace what
 * came later. Painting and mouse handling share one cached caption layout, dropped when the text
 * or the size changes. The scaled copies live in one cache for the whole process. The compiled-in
 * assets have to be registered before an icon or asset picture is requested.
 */
#include "widgets/views/picture_views.h"

#include "utils/session/app_util.h"
#include "utils/theme/color_util.h"
#include "utils/http/http_util.h"
#include "utils/theme/icon_util.h"
#include "utils/image/image_cache.h"
#include "utils/messages/navigator.h"
#include "utils/session/option_util.h"
#include "utils/util.h"
#include "widgets/image_widgets.h"
#include "widgets/views/auto_size_text.h"
#include "widgets/views/view_style.h"

#include <QCache>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

// Q_INIT_RESOURCE declares a function in the scope where it is expanded, so this wrapper has to
// stay outside every namespace or linking fails.
static void initViewAssetsResource() { Q_INIT_RESOURCE(views_assets); }

namespace views {

void ensureViewAssets()
{
    // The static initialiser runs once, on the first call; later calls only pass the check, so
    // callers may call this as often as they like.
    static const bool done = [] {
        initViewAssetsResource();
        IconUtil::ensureAssets();
        return true;
    }();
    Q_UNUSED(done);
}

// Fire and forget: the caller gets no result. Without a navigator or with an empty route nothing
// happens.
void openRoute(const QString &route, const Row &args)
{
    Navigator *nav = Navigator::instance();
    if (!nav || route.isEmpty())
        return;
    // The lambda captures nothing and takes its arguments by value, because they are then kept in
    // the coroutine frame. Captures would be gone once this function returns while the push is
    // still waiting.
    auto open = [](Navigator *n, QString r, Row a) -> QCoro::Task<void> { co_await ownerless(n->push(std::move(r), std::move(a))); };
    // Arguments that are not an object, such as null, are replaced by an empty object, so the page
    // can look up keys in them.
    open(nav, route, args.is_object() ? args : Row::object());
}

} // namespace views

namespace {

// Walks clockwise from the end of the top left corner. Qt counts angles anticlockwise from three
// o'clock, so each corner is a sweep of -90 degrees: the top right one starts at 90 and ends at 0.
QPainterPath roundedPath(const QRectF &r, const CornerRadii &c)
{
    // A radius is held between 0 and half the shorter side, so neighbouring arcs never overlap: 40
    // in a 64 by 64 box becomes 32. A zero radius skips its arc and leaves a square corner.
    auto clampR = [&](double v) { return std::max(0.0, std::min(v, std::min(r.width(), r.height()) / 2)); };
    const double tl = clampR(c.topLeft), tr = clampR(c.topRight), br = clampR(c.bottomRight), bl = clampR(c.bottomLeft);
    QPainterPath p;
    p.moveTo(r.left() + tl, r.top());
    p.lineTo(r.right() - tr, r.top());
    if (tr > 0)
        p.arcTo(QRectF(r.right() - 2 * tr, r.top(), 2 * tr, 2 * tr), 90, -90);
    p.lineTo(r.right(), r.bottom() - br);
    if (br > 0)
        p.arcTo(QRectF(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    p.lineTo(r.left() + bl, r.bottom());
    if (bl > 0)
        p.arcTo(QRectF(r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    p.lineTo(r.left(), r.top() + tl);
    if (tl > 0)
        p.arcTo(QRectF(r.left(), r.top(), 2 * tl, 2 * tl), 180, -90);
    p.closeSubpath();
    return p;
}

// The picture scaled down to fit the box (never up), centred.
QRectF scaleDownRect(const QSizeF &image, const QRectF &box)
{
    double w = image.width(), h = image.height();
    if (w > box.width() || h > box.height()) {
        // The tighter side decides: 200 by 100 in a 64 by 64 box gives min(0.32, 0.64) = 0.32, so
        // 64 by 32, placed 16 below the top. A picture that already fits skips this and keeps its
        // size.
        const double s = std::min(box.width() / w, box.height() / h);
        w *= s;
        h *= s;
    }
    return QRectF(box.center().x() - w / 2, box.center().y() - h / 2, w, h);
}

// True only when the bound account lists exactly one mobile interface and its id is "report"; with
// a second entry, or without account data, it is false.
bool isReportUi()
{
    if (!AppUtil::accountBindInfo)
        return false;
    const Row &list = rowValue(*AppUtil::accountBindInfo, "mobile_ui_list");
    return list.is_array() && list.size() == 1 && rowText(list.at(0), "id") == QLatin1String("report");
}

QSize roundSize(double w, double h) { return QSize(int(std::lround(w)), int(std::lround(h))); }

} // namespace

// ---- PictureBox -------------------------------------------------------------------------------

PictureBox::PictureBox(const Style &style, QWidget *parent) : QWidget(parent), m_style(style)
{
    // The style is already set by the initialiser list, so the size hint can be read here. The box
    // keeps this size until setFillsWidth() frees the width.
    setFixedSize(sizeHint());
}

QSize PictureBox::sizeHint() const { return roundSize(m_style.width, m_style.height); }

// A box that fills the width reports a minimum width of 0, so that a layout may make it narrower
// than its style width.
QSize PictureBox::minimumSizeHint() const
{
    const QSize hint = sizeHint();
    return m_fillsWidth ? QSize(0, hint.height()) : hint;
}

// Undoes the horizontal half of the constructor's fixed size; the height stays fixed. The layout
// has to be told, since both the hint and the policy have changed.
void PictureBox::setFillsWidth()
{
    m_fillsWidth = true;
    setMinimumWidth(0);
    setMaximumWidth(QWIDGETSIZE_MAX);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    updateGeometry();
}

// The old picture and any error view go at once, so nothing stale is shown while the new source
// loads. The generation is raised before the load starts, and the load carries that number with
// it.
void PictureBox::setSource(const ImageSource &source)
{
    m_source = source;
    m_image = QImage();
    m_state = State::Loading;
    showError(false);
    const int generation = ++m_generation;
    update();
    loadSource(source, generation);
}

// Takes the source by value, because the coroutine goes on after the caller's reference may have
// ended. After the wait, members are reached through the guarded pointer.
QCoro::Task<void> PictureBox::loadSource(ImageSource source, int generation)
{
    QPointer<PictureBox> self(this);
    std::optional<QImage> image = co_await life(PictureLoader::load(std::move(source)));
    // With two quick calls of setSource() the loads carry, say, 1 and 2; when the first one ends
    // it finds 2 and leaves without touching the picture or emitting loadFinished.
    if (self->m_generation != generation)
        co_return;
    self->m_image = image.value_or(QImage());
    self->m_state = image ? State::Loaded : State::Failed;
    self->showError(!image);
    self->update();
    // Emitted last, so that a handler sees the final state and may set another source straight
    // away.
    Q_EMIT self->loadFinished(image.has_value());
}

// Raising the generation makes a load still under way drop its result instead of overwriting this
// image. A null image counts as a failure and shows the error view; loadFinished is not emitted
// here.
void PictureBox::setImage(const QImage &image)
{
    ++m_generation;
    m_image = image;
    m_state = image.isNull() ? State::Failed : State::Loaded;
    showError(image.isNull());
    update();
}

// The error view exists only while the state is failed: it is created on the first failure, kept
// on repeated ones and deleted otherwise.
void PictureBox::showError(bool failed)
{
    if (!failed) {
        delete m_error;
        m_error = nullptr;
        return;
    }
    if (!m_error) {
        m_error = ImageWidgets::errorImage(height(), int(std::lround(m_style.errorFontSize)), width(), this);
        m_error->setObjectName(QStringLiteral("pictureError"));
        // Presses on the error view fall through to the box, so a failed picture can still be
        // tapped.
        m_error->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_error->move(0, 0);
        m_error->show();
        // A new child is stacked above its older siblings, so the overlay has to be lifted over
        // the error view again.
        if (m_top)
            m_top->raise();
    }
}

// An empty function switches tapping off, together with the hand cursor and the keyboard focus
// that lets keyPressEvent() trigger the tap.
void PictureBox::setOnTap(std::function<void()> onTap)
{
    m_onTap = std::move(onTap);
    setCursor(m_onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(m_onTap ? Qt::TabFocus : Qt::NoFocus);
}

// The box becomes the parent and so the owner of the overlay; null just removes the current one.
// The replaced widget is deleted later, which lets it finish an event handler that may have led
// here.
void PictureBox::setTopWidget(QWidget *widget, Qt::Alignment alignment, bool fillWidth)
{
    if (m_top && m_top != widget)
        m_top->deleteLater();
    m_top = widget;
    m_topAlign = alignment;
    m_topFill = fillWidth;
    if (widget) {
        widget->setParent(this);
        // setParent() hides a widget, so it has to be shown again explicitly.
        widget->show();
        widget->raise();
        placeTop();
    }
}

// Gives the overlay its size hint, cut to the box, and places it by its alignment; without a flag
// it sits at the top left. A 20 by 20 badge aligned right and bottom in a 64 by 64 box lands at
// 44, 44.
void PictureBox::placeTop()
{
    if (!m_top)
        return;
    QSize s = m_top->sizeHint().boundedTo(size());
    if (m_topFill)
        s.setWidth(width());
    // Comes after the width is settled, because the height of wrapped content depends on it.
    if (m_top->hasHeightForWidth())
        s.setHeight(std::min(height(), m_top->heightForWidth(s.width())));
    int x = 0, y = 0;
    if (m_topAlign & Qt::AlignRight)
        x = width() - s.width();
    else if (m_topAlign & Qt::AlignHCenter)
        x = (width() - s.width()) / 2;
    if (m_topAlign & Qt::AlignBottom)
        y = height() - s.height();
    else if (m_topAlign & Qt::AlignVCenter)
        y = (height() - s.height()) / 2;
    m_top->setGeometry(x, y, s.width(), s.height());
}

namespace {

// The goods thumbnail's caption: black at 30 %, white text, up to 2 lines shrinking from 11
// down to 6, 2 pixels in from the sides and 1 from the band's edges.
const AutoSizeText::Style &captionStyle()
{
    // Measuring in captionRect() and drawing in paintEvent() both use this one object, so the band
    // always matches the text drawn in it.
    static const AutoSizeText::Style style = [] {
        AutoSizeText::Style s;
        s.fontSize = 11;
        s.minFontSize = 6;
        s.maxLines = 2;
        s.color = Qt::white;
        s.alignment = Qt::AlignCenter;
        return s;
    }();
    return style;
}

} // namespace

// The caption has a tap of its own, apart from the picture's. The stored layout belongs to the old
// text and is dropped; captionRect() makes the new one when it is needed.
void PictureBox::setCaption(const QString &text, std::function<void()> onTap)
{
    m_caption = text;
    m_captionTap = std::move(onTap);
    m_captionFit.reset();
    if (m_captionTap && !m_onTap)
        setCursor(Qt::PointingHandCursor);
    update();
}

// The band at the bottom edge, used both for drawing and for telling caption presses from picture
// presses. Without a caption it is an empty rectangle, which contains no point, so every press
// goes to the picture.
QRect PictureBox::captionRect() const
{
    if (m_caption.isEmpty())
        return {};
    if (!m_captionFit)
        m_captionFit = AutoSizeText::fit(m_caption, captionStyle(), width() - 4);
    // The 4 taken off the width and the 2 added here are the insets that paintEvent() applies
    // again. A text 24 high in a 64 by 64 box gives a band 26 high starting at 38.
    const int h = std::min(height(), AutoSizeText::fitHeight(*m_captionFit, captionStyle()) + 2);
    return QRect(0, height() - h, width(), h);
}

// The caption layout depends on the width, so it is measured anew; the error view and the overlay
// are not in a layout and have to be moved by hand.
void PictureBox::resizeEvent(QResizeEvent *)
{
    m_captionFit.reset();
    if (m_error)
        m_error->setFixedSize(size());
    placeTop();
}

void PictureBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const double bw = m_style.borderSolid ? m_style.borderWidth : 0;
    // A pen is centred on its path, so the outline is moved in by half the border width; otherwise
    // the outer half of the line would fall outside the widget.
    const QRectF outer = QRectF(rect()).adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2);
    const QPainterPath path = roundedPath(outer, m_style.radii);
    const bool picture = m_state == State::Loaded && !m_image.isNull();
    const bool shade = m_onTap && (m_hover || m_pressed);
    // A clip path is costly to set up: only when something is drawn inside it.
    p.save();
    if (picture || shade)
        p.setClipPath(path);
    if (picture) {
        // Sizes are compared in logical pixels: an image 400 pixels wide with a ratio of 2 counts
        // as 200.
        const QSizeF logical = QSizeF(m_image.size()) / m_image.devicePixelRatio();
        const QRectF target = scaleDownRect(logical, QRectF(rect()));
        const qreal dpr = devicePixelRatioF();
        // The copy is made in device pixels to stay sharp: a 64 by 32 target on a screen with
        // ratio 2 needs 128 by 64.
        const QSize pixels = roundSize(target.width() * dpr, target.height() * dpr);
        // Scaled once per picture and size, shared by the boxes that show the same picture.
        const QString key = QString::number(m_image.cacheKey()) + QLatin1Char('|') + QString::number(pixels.width()) +
                            QLatin1Char('x') + QString::number(pixels.height());
        // The key joins image identity and pixel size, so repaints for hover or focus reuse the
        // box's own copy without a look into the cache, while a new picture, size or screen ratio
        // makes a new one.
        if (m_scaledFor != key) {
            // Costs are counted in KiB, so the limit is 64 MiB. A 128 by 128 picture of 4 bytes
            // per pixel costs 64, and 1024 of them fit.
            static QCache<QString, QImage> scaled(64 * 1024);
            if (const QImage *known = scaled.object(key)) {
                m_scaled = *known;
            } else {
                m_scaled = pixels == m_image.size() ? m_image
                                                    : m_image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                // The cache owns its own QImage and may evict it at any time, even on insertion.
                // The box keeps a separate one, which is cheap because QImage shares its data. The
                // cost is at least 1, so tiny pictures count too.
                scaled.insert(key, new QImage(m_scaled), std::max<qsizetype>(1, m_scaled.sizeInBytes() / 1024));
            }
            m_scaledFor = key;
        }
        p.drawImage(target, m_scaled);
    }
    if (shade)
        p.fillPath(path, views::withOpacity(views::scheme().onSurface, m_pressed ? 0.12 : 0.06));
    // The clip ends here, before the border, since it would cut off the outer half of the line.
    p.restore();
    if (bw > 0) {
        QPen pen(m_style.borderColor.value_or(ColorUtil::borderColor()), bw);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
    if (hasFocus()) {
        p.setPen(QPen(views::scheme().primary, 2));
        p.drawPath(roundedPath(QRectF(rect()).adjusted(1, 1, -1, -1), m_style.radii));
    }
    if (!m_caption.isEmpty()) {
        const QRect band = captionRect();
        p.fillRect(band, QColor(0, 0, 0, 77));
        // The layout can be dereferenced because captionRect() has just filled it for a caption
        // that is not empty.
        AutoSizeText::paintFit(p, QRectF(band).adjusted(2, 1, -2, -1), *m_captionFit, captionStyle());
    }
}

void PictureBox::mousePressEvent(QMouseEvent *event)
{
    // The caption band takes its own presses, also without a tap of its own.
    if (event->button() == Qt::LeftButton && captionRect().contains(event->position().toPoint())) {
        // Remembers where the press began, so that the release goes to the caption too and never
        // triggers the picture's tap.
        m_captionPressed = true;
        event->accept();
        return;
    }
    // An ignored press travels on to the parent, so a box without a tap does not block a tappable
    // row around it.
    if (!m_onTap || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressed = true;
    update();
}

void PictureBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_captionPressed && event->button() == Qt::LeftButton) {
        m_captionPressed = false;
        event->accept();
        // A press that started on the caption counts only if it is also released there; dragging
        // away cancels it.
        if (m_captionTap && captionRect().contains(event->position().toPoint()))
            m_captionTap();
        return;
    }
    if (!m_onTap || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const bool inside = rect().contains(event->position().toPoint());
    // The pressed look is cleared before the callbacks, since they may open a page, and the tap
    // function comes last.
    m_pressed = false;
    update();
    if (inside) {
        Q_EMIT tapped();
        m_onTap();
    }
}

// Return, Enter and Space act like a tap on the picture, not on the caption; other keys go to the
// base class.
void PictureBox::keyPressEvent(QKeyEvent *event)
{
    if (m_onTap && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        Q_EMIT tapped();
        m_onTap();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The long press callback hangs on the context menu request, such as a right click. Without a
// callback the request passes to the parent.
void PictureBox::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_onLongPress) {
        event->ignore();
        return;
    }
    event->accept();
    m_onLongPress();
}

void PictureBox::enterEvent(QEnterEvent *)
{
    m_hover = true;
    update();
}

void PictureBox::leaveEvent(QEvent *)
{
    m_hover = false;
    m_pressed = false;
    update();
}

// ---- AvatarImage ------------------------------------------------------------------------------

AvatarImage::AvatarImage(Settings settings, QWidget *parent) : QWidget(parent), m_settings(std::move(settings))
{
    PictureBox::Style style;
    style.width = m_settings.width;
    style.height = m_settings.height;
    style.borderWidth = m_settings.borderWidth;
    style.borderColor = m_settings.borderColor;
    style.borderSolid = m_settings.borderSolid;
    style.radii = m_settings.borderRadius;
    m_box = new PictureBox(style, this);
    // A ready image wins over the address, which is then not loaded for display.
    if (m_settings.image)
        m_box->setImage(*m_settings.image);
    else
        m_box->setSource(ImageUtil::imageByUrl(m_settings.imgUrl));
    // Taps belong to the whole view (picture and caption).
    m_box->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (m_settings.text.isEmpty()) {
        layout->addWidget(m_box, 0, Qt::AlignCenter);
    } else {
        // Stretches stand in for the alignment: one above pushes the content down, one below
        // pushes it up, and centring matches both tests, so it gets both.
        if (m_settings.mainAxisAlignment & (Qt::AlignVCenter | Qt::AlignBottom))
            layout->addStretch(1);
        layout->addWidget(m_box, 0, Qt::AlignHCenter);
        m_caption = new QLabel(m_settings.text, this);
        m_caption->setObjectName(QStringLiteral("avatarImageCaption"));
        m_caption->setAlignment(Qt::AlignCenter);
        m_caption->setFont(views::font(12));
        QPalette pal = m_caption->palette();
        pal.setColor(QPalette::WindowText, views::secondaryText());
        m_caption->setPalette(pal);
        layout->addWidget(m_caption, 0, Qt::AlignHCenter);
        if (m_settings.mainAxisAlignment & (Qt::AlignVCenter | Qt::AlignTop))
            layout->addStretch(1);
    }
    // The overlay stays outside the layout, which would otherwise reserve room for it;
    // resizeEvent() sets its place.
    if (m_settings.topWidget) {
        m_settings.topWidget->setParent(this);
        m_settings.topWidget->raise();
    }
    if (tappable())
        setCursor(Qt::PointingHandCursor);
}

// Also decides on the hand cursor, so the two conditions here have to match the two branches of
// tap().
bool AvatarImage::tappable() const { return bool(m_settings.onTap) || (m_settings.preview && !m_settings.imgUrl.isEmpty()); }

// A tap function replaces the preview; the preview opens only without one, and needs an address.
void AvatarImage::tap()
{
    if (m_settings.onTap) {
        m_settings.onTap();
        return;
    }
    if (m_settings.preview && !m_settings.imgUrl.isEmpty())
        ImageUtil::previewImage(m_settings.imgUrl);
}

void AvatarImage::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && tappable()) {
        tap();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void AvatarImage::resizeEvent(QResizeEvent *)
{
    // The overlay sits at the top left with its size hint, cut to the size of this view.
    if (m_settings.topWidget)
        m_settings.topWidget->setGeometry(QRect(QPoint(0, 0), m_settings.topWidget->sizeHint().boundedTo(size())));
}

// ---- SvgIconView ------------------------------------------------------------------------------

SvgIconView::SvgIconView(const QString &asset, int size, std::optional<QColor> color, QWidget *parent)
    : QWidget(parent), m_asset(asset), m_size(size), m_color(color)
{
    // Registers the assets before the first paint asks for the icon.
    views::ensureViewAssets();
    setFixedSize(size, size);
}

void SvgIconView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawPixmap(0, 0, IconUtil::svgAsset(m_asset, m_color, m_size, devicePixelRatioF()));
}

// ---- Builders ---------------------------------------------------------------------------------

namespace WidgetUtil {

// Height comes before width in the parameters, unlike in the style. Options left empty keep the
// box's defaults: no tap, no long press, no overlay.
PictureBox *clipRRectAvatarImageWidget(const ImageSource &image, double height, double width,
                                       const PictureBoxOptions &options, QWidget *parent)
{
    PictureBox::Style style;
    style.width = width;
    style.height = height;
    auto *box = new PictureBox(style, parent);
    box->setSource(image);
    if (options.onTap)
        box->setOnTap(options.onTap);
    if (options.onLongPress)
        box->setOnLongPress(options.onLongPress);
    if (options.topWidget)
        box->setTopWidget(options.topWidget, options.topAlignment, options.topFillWidth);
    return box;
}

// A tap on the picture previews it when there is an address and otherwise opens the goods page; a
// tap on the caption opens the goods page in both cases. Without a goods id the caption does
// nothing when tapped.
PictureBox *goodsMiniPicture(const QString &imgUrl, const QString &caption, const QString &goodsId, QWidget *parent)
{
    const QString fullUrl = AppUtil::currentClientHttpUrl(imgUrl);
    std::function<void()> openGoods;
    if (!goodsId.isEmpty()) {
        openGoods = [goodsId] {
            // The page is chosen at the time of the tap, so a change of account data after the
            // thumbnail was built still counts.
            Row args = Row::object();
            args["id"] = toStd(goodsId);
            views::openRoute(isReportUi() ? QStringLiteral("/client_rpt_goods_detail_page")
                                          : QStringLiteral("/client_goods_overview_page"),
                             args);
        };
    }
    std::function<void()> pictureTap = openGoods;
    if (!imgUrl.isEmpty())
        pictureTap = [fullUrl] { ImageUtil::previewImage(fullUrl); };
    PictureBoxOptions options;
    options.onTap = pictureTap;
    PictureBox *box = clipRRectAvatarImageWidget(ImageUtil::imageByUrl(fullUrl), 64, 64, options, parent);
    box->setObjectName(QStringLiteral("goodsMiniPicture"));
    if (!caption.isEmpty())
        box->setCaption(caption, openGoods);
    return box;
}

QWidget *goodsMiniImageWidget(const QString &imgUrl, const QString &caption, const QString &goodsId, QWidget *parent)
{
    auto *holder = new QWidget(parent);
    holder->setObjectName(QStringLiteral("goodsMiniImage"));
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 3, 0);
    row->setSpacing(0);
    row->addWidget(goodsMiniPicture(imgUrl, caption, goodsId, holder));
    return holder;
}

// Takes over the default widget: it is deleted when a picture is used and otherwise handed back
// under the new parent. An empty or unrecognised address leads to the default widget or, without
// one, to the person icon.
QWidget *avatarWidget(const QString &url, QWidget *defaultWidget, QWidget *parent)
{
    std::optional<ImageSource> source;
    auto server = [](const QString &address) {
        return ImageSource{ImageSource::Kind::Network, HttpUtil::fullHttpUrl(address), OptionUtil::getCacheImageEnabled()};
    };
    if (!url.isEmpty()) {
        if (Util::isHttpUrl(url, true)) {
            source = server(url);
        } else if (Util::isFileUrl(url)) {
            // Only a picture the user picked is read from disk; any other path came from a server.
            if (ImageUtil::isPickedFile(url))
                source = ImageSource{ImageSource::Kind::File, Util::fullFilePath(url), false};
            else if (!url.startsWith(QLatin1String("file://")))
                source = server(url);
        } else if (Util::isAssetUrl(url)) {
            // The asset path is read from the compiled-in resources, so they have to be registered
            // before the load starts.
            views::ensureViewAssets();
            source = ImageSource{ImageSource::Kind::Asset, QStringLiteral(":/") + url, false};
        }
    }
    if (source) {
        PictureBox::Style style;
        style.width = 40;
        style.height = 40;
        style.borderSolid = false;
        style.radii = CornerRadii::all(0);
        auto *box = new PictureBox(style, parent);
        box->setObjectName(QStringLiteral("avatarPicture"));
        box->setSource(*source);
        if (defaultWidget)
            defaultWidget->deleteLater();
        return box;
    }
    if (defaultWidget) {
        defaultWidget->setParent(parent);
        return defaultWidget;
    }
    auto *icon = new SvgIconView(QStringLiteral("assets/icons/person.svg"), 40, QColor(0x9E, 0x9E, 0x9E, 128), parent);
    icon->setObjectName(QStringLiteral("avatarPersonIcon"));
    return icon;
}

} // namespace WidgetUtil
