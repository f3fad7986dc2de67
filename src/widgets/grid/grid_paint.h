#pragma once
// Drawing pieces the grids share: text that shrinks to fit its cell, cell lines, the header
// tint, the sort mark and the check mark.
#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

namespace gridpaint {

// One line of text in `rect` at `pixelSize`, shrinking by whole pixels down to `minPixelSize`
// when it does not fit, then cut with an ellipsis.
void drawFittedText(QPainter *p, const QRect &rect, const QString &text, QFont font, int pixelSize, int minPixelSize,
                    Qt::Alignment alignment, const QColor &color, QFont::Weight weight = QFont::Normal);
// The pixel size drawFittedText uses for the text in `width` (for tests and measuring).
int fittedPixelSize(const QString &text, QFont font, int pixelSize, int minPixelSize, int width);
// The right and bottom lines of a cell; a frozen part's edge is drawn stronger.
void drawCellLines(QPainter *p, const QRect &rect, bool strongRight, bool strongLeft);
QColor lineColor();
// The surface with the grid header tint (the primary colour at 8 %).
void fillHeaderBackground(QPainter *p, const QRect &rect);
// Up and down arrows; `order` 1 darkens the up arrow, -1 the down one, 0 neither.
void drawSortMark(QPainter *p, const QRect &rect, int order);
void drawCheckMark(QPainter *p, const QRect &cell, const QColor &color);

} // namespace gridpaint
