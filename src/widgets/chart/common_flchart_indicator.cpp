/*
 * Draws one legend entry, a box with optional text, from values that setLook() stores and the
 * owner may replace at will. sizeHint() and paintEvent() share the font and the 4-pixel gap, so a
 * change to one has to be made in the other.
 */
#include "widgets/chart/common_flchart_indicator.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

CommonFlChartIndicator::CommonFlChartIndicator(const QColor &color, const QString &text, bool isSquare, double size,
                                               double fontSize, const QColor &textColor, const QColor &borderColor,
                                               QWidget *parent)
    : QWidget(parent)
{
    setLook(color, text, isSquare, size, fontSize, textColor, borderColor);
}

void CommonFlChartIndicator::setLook(const QColor &color, const QString &text, bool isSquare, double size, double fontSize,
                                     const QColor &textColor, const QColor &borderColor)
{
    // Compared before the members are overwritten. A change of colour or shape alone needs a
    // repaint but no new layout.
    const bool resized = text != m_text || size != m_size || fontSize != m_fontSize;
    m_color = color;
    m_text = text;
    m_square = isSquare;
    m_size = std::max(0.0, size);
    // At least 1, because a font's pixel size must be greater than zero.
    m_fontSize = std::max(1.0, fontSize);
    m_textColor = textColor;
    m_borderColor = borderColor;
    if (resized)
        updateGeometry();
    update();
}

QFont CommonFlChartIndicator::textFont() const
{
    QFont f = font();
    f.setPixelSize(int(std::lround(m_fontSize)));
    f.setWeight(QFont::Bold);
    return f;
}

QSize CommonFlChartIndicator::sizeHint() const
{
    QFontMetricsF fm(textFont());
    // Rounded up so that the text is not cut: a 16-pixel box and a text 30.2 wide give 50.2, so 51
    // pixels. Without text the gap is dropped too.
    const double w = m_size + (m_text.isEmpty() ? 0 : 4 + fm.horizontalAdvance(m_text));
    return QSize(int(std::ceil(w)), int(std::ceil(std::max(m_size, fm.height()))));
}

void CommonFlChartIndicator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the 1-pixel border inside the box: for size 16 in a widget 20
    // high, the rectangle runs from 2.5 to 18.5 minus one, so 17.5, and its border covers 2 to 18.
    const QRectF box(0.5, (height() - m_size) / 2 + 0.5, std::max(0.0, m_size - 1), std::max(0.0, m_size - 1));
    p.setPen(QPen(m_borderColor, 1));
    p.setBrush(m_color);
    if (m_square)
        p.drawRect(box);
    else
        p.drawEllipse(box);
    if (m_text.isEmpty())
        return;
    p.setFont(textFont());
    p.setPen(m_textColor);
    p.drawText(QRectF(m_size + 4, 0, width() - m_size - 4, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
}
