#pragma once
// A picture fitted to the view that the user zooms (wheel, double click, +/-, context menu) and
// pans (drag) once it is larger than the view.
#include "utils/image/image_util.h"
#include "utils/page_life.h"

#include <QCoroTask>
#include <QImage>
#include <QPointF>
#include <QWidget>

class ZoomImageView : public QWidget
{
    Q_OBJECT
public:
    explicit ZoomImageView(QWidget *parent = nullptr);
    ZoomImageView(const QImage &image, QWidget *parent = nullptr);
    ZoomImageView(const ImageSource &source, QWidget *parent = nullptr);

    enum class State { Loading, Loaded, Failed };
    State state() const { return m_state; }
    const ImageSource &source() const { return m_source; }
    const QImage &image() const { return m_image; }
    void setImage(const QImage &image);

    // The scale that fits the whole picture into the view, and the one in force.
    double fitScale() const;
    double scale() const { return fitScale() * m_zoom; }
    // The zoom over the fitted size (1 = fitted); limited to 1..8.
    double zoom() const { return m_zoom; }
    static constexpr double maxZoom = 8;
    void setZoom(double zoom, std::optional<QPointF> anchor = std::nullopt);
    void zoomIn();
    void zoomOut();
    void resetZoom();
    // The picture's rectangle in view coordinates.
    QRectF imageRect() const;
    QPointF offset() const { return m_offset; }

Q_SIGNALS:
    void loadFinished(bool ok);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QCoro::Task<void> load(ImageSource source);
    void clampOffset();

    ImageSource m_source;
    QImage m_image;
    State m_state = State::Loading;
    double m_zoom = 1;
    QPointF m_offset; // of the picture's centre from the view's centre
    std::optional<QPointF> m_dragLast;
    class BusyIndicator *m_busy = nullptr;
    // The view's load ends with the view.
    const OwnLife life{this};
};
