/*
 * Shows one picture on black and lets the user zoom and pan it. What is drawn follows from three
 * values: the fitted scale, worked out anew from the view's size, the zoom over it, and the offset
 * of the picture's centre. Wheel, double click, keys and menu all end in setZoom, which adjusts
 * the offset and clamps it, while a drag changes the offset directly and then clamps. Zooming has
 * no effect until the state is Loaded.
 */
#include "widgets/views/zoom_image_view.h"

#include "widgets/views/picture_views.h"
#include "widgets/views/progress_views.h"
#include "widgets/views/view_style.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>
#include <cmath>

ZoomImageView::ZoomImageView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("zoomImageView"));
    setFocusPolicy(Qt::ClickFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_busy = new BusyIndicator(36, this);
    m_busy->hide();
}

ZoomImageView::ZoomImageView(const QImage &image, QWidget *parent) : ZoomImageView(parent) { setImage(image); }

ZoomImageView::ZoomImageView(const ImageSource &source, QWidget *parent) : ZoomImageView(parent)
{
    m_source = source;
    m_busy->show();
    load(source);
}

// Runs as a coroutine, so the constructor need not wait for the picture. The source is taken by
// value to give the coroutine its own copy, since a reference could dangle after the first
// suspension.
QCoro::Task<void> ZoomImageView::load(ImageSource source)
{
    QPointer<ZoomImageView> self(this);
    std::optional<QImage> image = co_await life(PictureLoader::load(std::move(source)));
    self->m_busy->hide();
    if (image)
        self->setImage(*image);
    else {
        self->m_state = State::Failed;
        self->update();
    }
    Q_EMIT self->loadFinished(image.has_value());
}

void ZoomImageView::setImage(const QImage &image)
{
    m_image = image;
    m_state = image.isNull() ? State::Failed : State::Loaded;
    m_zoom = 1;
    m_offset = QPointF();
    if (m_busy)
        m_busy->hide();
    update();
}

double ZoomImageView::fitScale() const
{
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return 1;
    // Sizes are in logical pixels: a 2000 pixel image with ratio 2 counts as 1000. In a view 500
    // wide and tall enough, that gives a scale of 0.5. Pictures smaller than the view are enlarged
    // by the same formula.
    const QSizeF s = QSizeF(m_image.size()) / m_image.devicePixelRatio();
    return std::min(width() / s.width(), height() / s.height());
}

QRectF ZoomImageView::imageRect() const
{
    const QSizeF s = QSizeF(m_image.size()) / m_image.devicePixelRatio() * scale();
    const QPointF c = QPointF(width() / 2.0, height() / 2.0) + m_offset;
    return QRectF(c.x() - s.width() / 2, c.y() - s.height() / 2, s.width(), s.height());
}

void ZoomImageView::clampOffset()
{
    // The picture may be moved only as far as it stays over the view's middle.
    const QRectF r = imageRect();
    // Half of what overhangs: a picture 1000 wide in a view 600 wide may shift by 200 either way.
    // One that is narrower than the view gets 0 and stays centred.
    const double mx = std::max(0.0, (r.width() - width()) / 2);
    const double my = std::max(0.0, (r.height() - height()) / 2);
    m_offset.setX(std::clamp(m_offset.x(), -mx, mx));
    m_offset.setY(std::clamp(m_offset.y(), -my, my));
}

void ZoomImageView::setZoom(double zoom, std::optional<QPointF> anchor)
{
    if (m_state != State::Loaded)
        return;
    zoom = std::clamp(zoom, 1.0, maxZoom);
    const QPointF a = anchor.value_or(QPointF(width() / 2.0, height() / 2.0));
    // Keep the point under the anchor where it is.
    const QPointF centre = QPointF(width() / 2.0, height() / 2.0) + m_offset;
    // The ratio needs the old zoom, so it is taken before m_zoom changes. In a view 400 wide,
    // going from 1 to 2 about x = 300 moves the centre from 200 to 300 + (200 - 300) * 2 = 100, an
    // offset of -100.
    const double k = zoom / m_zoom;
    const QPointF newCentre = a + (centre - a) * k;
    m_zoom = zoom;
    m_offset = newCentre - QPointF(width() / 2.0, height() / 2.0);
    // Must follow the new zoom, which imageRect reads through scale(). Near the picture's edges
    // the clamp wins over keeping the anchor still.
    clampOffset();
    setCursor(m_zoom > 1 ? Qt::OpenHandCursor : Qt::ArrowCursor);
    update();
}

void ZoomImageView::zoomIn() { setZoom(m_zoom * 1.25); }

void ZoomImageView::zoomOut() { setZoom(m_zoom / 1.25); }

void ZoomImageView::resetZoom() { setZoom(1); }

void ZoomImageView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (m_state == State::Loaded) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(imageRect(), m_image);
    } else if (m_state == State::Failed) {
        // The same "ERR" as every other picture that fails.
        p.setPen(views::scheme().error);
        p.setFont(views::font(12));
        p.drawText(QRectF(width() / 2.0 - 25, height() / 2.0 - 25, 50, 50), Qt::AlignCenter, QStringLiteral("ERR"));
    }
}

void ZoomImageView::resizeEvent(QResizeEvent *)
{
    // The permitted offset depends on the view's size, so one that was valid before may be too
    // large now.
    clampOffset();
    if (m_busy)
        m_busy->move((width() - m_busy->width()) / 2, (height() - m_busy->height()) / 2);
}

void ZoomImageView::wheelEvent(QWheelEvent *event)
{
    if (m_state != State::Loaded) {
        event->ignore();
        return;
    }
    // Qt reports 120 per notch of an ordinary wheel. One notch scales by 1.25 and two by 1.5625,
    // and finer devices give fractions of a step.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps == 0) {
        event->ignore();
        return;
    }
    setZoom(m_zoom * std::pow(1.25, steps), event->position());
    event->accept();
}

void ZoomImageView::mousePressEvent(QMouseEvent *event)
{
    // At the fitted size a drag belongs to whoever holds the view (a pager turns pages with it).
    if (event->button() != Qt::LeftButton || m_zoom <= 1) {
        event->ignore();
        return;
    }
    // A set m_dragLast is what marks a drag in progress; the move and release handlers ignore
    // their events without it.
    m_dragLast = event->position();
    setCursor(Qt::ClosedHandCursor);
}

void ZoomImageView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragLast) {
        event->ignore();
        return;
    }
    m_offset += event->position() - *m_dragLast;
    m_dragLast = event->position();
    clampOffset();
    update();
}

void ZoomImageView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragLast) {
        event->ignore();
        return;
    }
    m_dragLast.reset();
    setCursor(m_zoom > 1 ? Qt::OpenHandCursor : Qt::ArrowCursor);
}

void ZoomImageView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (m_state != State::Loaded)
        return;
    setZoom(m_zoom > 1 ? 1 : 2, event->position());
}

void ZoomImageView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Plus:
    // Accepting the equals key lets layouts that share it with plus zoom in without Shift.
    case Qt::Key_Equal: zoomIn(); return;
    case Qt::Key_Minus: zoomOut(); return;
    case Qt::Key_0: resetZoom(); return;
    default: event->ignore();
    }
}

void ZoomImageView::contextMenuEvent(QContextMenuEvent *event)
{
    if (m_state != State::Loaded)
        return;
    QMenu menu(this);
    QAction *in = menu.addAction(QStringLiteral("放大"));
    QAction *out = menu.addAction(QStringLiteral("缩小"));
    QAction *reset = menu.addAction(QStringLiteral("还原"));
    in->setEnabled(m_zoom < maxZoom);
    out->setEnabled(m_zoom > 1);
    reset->setEnabled(m_zoom != 1);
    // Dismissing the menu returns null, which matches none of the actions below.
    QAction *chosen = menu.exec(event->globalPos());
    if (chosen == in)
        zoomIn();
    else if (chosen == out)
        zoomOut();
    else if (chosen == reset)
        resetZoom();
}
