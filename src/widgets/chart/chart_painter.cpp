#include "widgets/chart/chart_painter.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <cmath>

namespace chart {

namespace {

constexpr qsizetype kLongPolyline = 512;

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

// The spans of [a, b) over whole pixels: partial pixels at the ends with their coverage.
struct Span {
    int start, length;
    double coverage;
};
int spans(double a, double b, Span out[3])
{
    if (!(b > a))
        return 0;
    const int fa = int(std::floor(a)), fb = int(std::floor(b));
    if (fa == fb) {
        out[0] = {fa, 1, b - a};
        return 1;
    }
    int n = 0, core = fa;
    if (a > fa) {
        out[n++] = {fa, 1, (fa + 1) - a};
        core = fa + 1;
    }
    if (fb > core)
        out[n++] = {core, fb - core, 1.0};
    if (b > fb)
        out[n++] = {fb, 1, b - fb};
    return n;
}

// Solid boxes drawn as whole-pixel fills, the edge pixels in their coverage: the same picture as
// antialiased filling at the speed of plain fills. Fills are gathered by coverage (in steps of
// 1/32) and drawn in a few calls. Other brushes and transformed painters take the general way.
void drawRects(QPainter &p, const RectsOp &op, double dpr)
{
    if (op.brush.style() != Qt::SolidPattern || !p.transform().isIdentity() || dpr != 1.0) {
        p.setPen(Qt::NoPen);
        p.setBrush(op.brush);
        for (const QRectF &r : op.rects)
            p.drawRect(r);
        return;
    }
    constexpr int kLevels = 32;
    QList<QRect> byLevel[kLevels + 1];
    for (const QRectF &r : op.rects) {
        Span xs[3], ys[3];
        const int nx = spans(r.left(), r.right(), xs), ny = spans(r.top(), r.bottom(), ys);
        for (int i = 0; i < nx; ++i) {
            for (int j = 0; j < ny; ++j) {
                const int level = int(std::lround(xs[i].coverage * ys[j].coverage * kLevels));
                if (level > 0)
                    byLevel[level].push_back(QRect(xs[i].start, ys[j].start, xs[i].length, ys[j].length));
            }
        }
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    const QColor c = op.brush.color();
    for (int level = 1; level <= kLevels; ++level) {
        if (byLevel[level].isEmpty())
            continue;
        QColor cc = c;
        if (level < kLevels)
            cc.setAlphaF(float(c.alphaF() * level / kLevels));
        p.setBrush(cc);
        p.drawRects(byLevel[level]);
    }
    p.restore();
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
            p.setBrush(Qt::NoBrush);
            if (poly->points.size() <= kLongPolyline) {
                p.setPen(poly->pen);
                p.drawPolyline(poly->points);
            } else {
                // A long run (a series thinned to a few points per pixel column) is drawn one
                // segment at a time: stroking it as one self-overlapping outline costs hundreds of
                // milliseconds, and at this density the joins are not to be seen.
                p.setPen(poly->pen);
                for (qsizetype i = 1; i < poly->points.size(); ++i)
                    p.drawLine(poly->points[i - 1], poly->points[i]);
            }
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
        } else if (const auto *rects = std::get_if<RectsOp>(&op)) {
            drawRects(p, *rects, dpr);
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
