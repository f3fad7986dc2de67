#include "widgets/chart/chart_painter.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <cmath>

namespace chart {

namespace {

// Axis-parallel hairlines sit on pixel centres so they stay one sharp pixel wide.
QLineF snapped(const QLineF &line, double penWidth, double dpr)
{
    const double device = penWidth * dpr;
    const bool odd = std::fmod(std::round(device), 2.0) == 1.0 && std::fabs(device - std::round(device)) < 0.01;
    if (!odd)
        return line;
    auto snap = [&](double v) { return (std::floor(v * dpr) + 0.5) / dpr; };
    QLineF out = line;
    if (line.y1() == line.y2()) {
        out.setLine(line.x1(), snap(line.y1()), line.x2(), snap(line.y2()));
    } else if (line.x1() == line.x2()) {
        out.setLine(snap(line.x1()), line.y1(), snap(line.x2()), line.y2());
    }
    return out;
}

void drawDots(QPainter &p, const DotsOp &op)
{
    if (op.centers.isEmpty())
        return;
    if (op.centers.size() <= 256) {
        p.setPen(op.outline);
        p.setBrush(op.fill);
        for (const QPointF &c : op.centers)
            p.drawEllipse(c, op.radius, op.radius);
        return;
    }
    // Many dots: draw one into an image and stamp it (same picture, a fraction of the work).
    const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const double extent = op.radius + op.outline.widthF();
    const int side = int(std::ceil(2 * extent * dpr)) + 2;
    QImage sprite(side, side, QImage::Format_ARGB32_Premultiplied);
    sprite.fill(Qt::transparent);
    {
        QPainter sp(&sprite);
        sp.setRenderHint(QPainter::Antialiasing);
        sp.scale(dpr, dpr);
        sp.setPen(op.outline);
        sp.setBrush(op.fill);
        const double c = side / dpr / 2;
        sp.drawEllipse(QPointF(c, c), op.radius, op.radius);
    }
    sprite.setDevicePixelRatio(dpr);
    const double half = side / dpr / 2;
    for (const QPointF &c : op.centers)
        p.drawImage(QPointF(std::round((c.x() - half) * dpr) / dpr, std::round((c.y() - half) * dpr) / dpr), sprite);
}

void drawText(QPainter &p, const TextOp &op)
{
    if (op.text.isEmpty())
        return;
    p.setFont(op.font);
    p.setPen(op.color);
    if (op.angle == 0) {
        p.drawText(op.rect, op.flags, op.text);
        return;
    }
    p.save();
    p.translate(op.rect.center());
    p.rotate(op.angle);
    p.drawText(QRectF(-op.rect.width() / 2, -op.rect.height() / 2, op.rect.width(), op.rect.height()), op.flags, op.text);
    p.restore();
}

} // namespace

void paintChartLayout(QPainter &p, const ChartLayout &layout)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    int depth = 0;
    for (const DrawOp &op : layout.ops) {
        if (const auto *path = std::get_if<PathOp>(&op)) {
            p.setPen(path->pen);
            p.setBrush(path->brush);
            p.drawPath(path->path);
        } else if (const auto *poly = std::get_if<PolylineOp>(&op)) {
            p.setPen(poly->pen);
            p.setBrush(Qt::NoBrush);
            p.drawPolyline(poly->points);
        } else if (const auto *lines = std::get_if<LinesOp>(&op)) {
            p.setPen(lines->pen);
            QList<QLineF> snappedLines;
            snappedLines.reserve(lines->lines.size());
            for (const QLineF &l : lines->lines)
                snappedLines.push_back(snapped(l, lines->pen.widthF(), dpr));
            p.drawLines(snappedLines);
        } else if (const auto *dots = std::get_if<DotsOp>(&op)) {
            drawDots(p, *dots);
        } else if (const auto *text = std::get_if<TextOp>(&op)) {
            drawText(p, *text);
        } else if (const auto *clip = std::get_if<ClipOp>(&op)) {
            if (clip->push) {
                p.save();
                p.setClipRect(clip->rect, Qt::IntersectClip);
                ++depth;
            } else if (depth > 0) {
                p.restore();
                --depth;
            }
        }
    }
    while (depth-- > 0)
        p.restore();
    p.restore();
}

} // namespace chart
