/*
 * Draws the shared pieces of a grid cell with functions that keep no state of their own. Text is
 * measured first, reduced through fittedPixelSize when too wide, and given an ellipsis only if the
 * smallest allowed size still overflows. The two marks restore the painter when done, while
 * drawing text leaves its font and pen set.
 */
#include "widgets/grid/grid_paint.h"

#include "utils/theme/theme_util.h"
#include "widgets/controls/control_support.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace gridpaint {

int fittedPixelSize(const QString &text, QFont font, int pixelSize, int minPixelSize, int width)
{
    font.setPixelSize(pixelSize);
    double w = QFontMetricsF(font).horizontalAdvance(text);
    // The minimum ends the search, so the size returned can still be too wide; drawFittedText
    // measures again for that reason.
    if (w <= width || pixelSize <= minPixelSize)
        return pixelSize;
    // Text width grows about linearly with the size: start near the size that fits, then step.
    int size = std::max(minPixelSize, std::min(pixelSize - 1, int(std::floor(pixelSize * width / w))));
    // Text 120 wide at 14 px in a width of 90 starts at 14 * 90 / 120 = 10.5, floored to 10. The
    // loop corrects an estimate that is still too wide.
    font.setPixelSize(size);
    w = QFontMetricsF(font).horizontalAdvance(text);
    while (w > width && size > minPixelSize) {
        font.setPixelSize(--size);
        w = QFontMetricsF(font).horizontalAdvance(text);
    }
    return size;
}

void drawFittedText(QPainter *p, const QRect &rect, const QString &text, QFont font, int pixelSize, int minPixelSize,
                    Qt::Alignment alignment, const QColor &color, QFont::Weight weight)
{
    if (text.isEmpty() || rect.width() <= 0)
        return;
    // The weight is set before measuring because it changes the text's width.
    font.setWeight(weight);
    font.setPixelSize(pixelSize);
    QString shown = text;
    const QFontMetricsF fm(font);
    if (fm.horizontalAdvance(text) > rect.width()) {
        const int size = fittedPixelSize(text, font, pixelSize, minPixelSize, rect.width());
        font.setPixelSize(size);
        const QFontMetricsF small(font);
        if (small.horizontalAdvance(text) > rect.width())
            shown = small.elidedText(text, Qt::ElideRight, rect.width());
    }
    p->setFont(font);
    p->setPen(color);
    // Justified single lines read as left aligned.
    if (alignment & Qt::AlignJustify)
        alignment = (alignment & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft;
    p->drawText(rect, int(alignment) | Qt::TextSingleLine, shown);
}

QColor lineColor() { return ctl::borderColor(); }

void drawCellLines(QPainter *p, const QRect &r, bool strongRight, bool strongLeft)
{
    const QColor c = lineColor();
    // QRect::right() is left + width - 1, so the line lies inside the cell: left 0 and width 100
    // put it at x 99.
    p->fillRect(QRect(r.right(), r.top(), 1, r.height()), c);
    p->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), c);
    const QColor strong = ctl::withOpacity(ctl::onSurfaceColor(), 0.35);
    if (strongRight)
        p->fillRect(QRect(r.right(), r.top(), 1, r.height()), strong);
    if (strongLeft)
        p->fillRect(QRect(r.left(), r.top(), 1, r.height()), strong);
}

void fillHeaderBackground(QPainter *p, const QRect &rect)
{
    // The surface goes first because the tint is laid over it and would otherwise blend with
    // earlier painting.
    p->fillRect(rect, ctl::surfaceColor());
    p->fillRect(rect, ThemeUtil::dataGridHeaderColor());
}

void drawSortMark(QPainter *p, const QRect &rect, int order)
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(Qt::NoPen);
    const QColor on = ctl::onSurfaceColor();
    const QColor off = ctl::withOpacity(on, 0.3);
    // QRect::center() gives whole pixels; 0.5 moves to the middle of that pixel. The triangle
    // bases lie 1.5 above and below it, a gap of 3.
    const double cx = rect.center().x() + 0.5, cy = rect.center().y() + 0.5;
    QPainterPath up;
    up.moveTo(cx - 4, cy - 1.5);
    up.lineTo(cx + 4, cy - 1.5);
    up.lineTo(cx, cy - 6.5);
    up.closeSubpath();
    QPainterPath down;
    down.moveTo(cx - 4, cy + 1.5);
    down.lineTo(cx + 4, cy + 1.5);
    down.lineTo(cx, cy + 6.5);
    down.closeSubpath();
    p->fillPath(up, order == 1 ? on : off);
    p->fillPath(down, order == -1 ? on : off);
    p->restore();
}

void drawCheckMark(QPainter *p, const QRect &cell, const QColor &color)
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    QPen pen(color, 2.2);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p->setPen(pen);
    // QRectF keeps half pixels in the centre. The tick has a fixed size and does not scale with
    // the cell.
    const QPointF c = QRectF(cell).center();
    QPainterPath tick;
    tick.moveTo(c + QPointF(-6, 0));
    tick.lineTo(c + QPointF(-2, 4.5));
    tick.lineTo(c + QPointF(6.5, -5));
    p->drawPath(tick);
    p->restore();
}

} // namespace gridpaint
