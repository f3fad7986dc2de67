#include "widgets/controls/plain_text_label.h"

#include <QPainter>
#include <QStyle>
#include <QTextDocument>

bool PlainTextLabel::plainLine(const QString &text)
{
    if (wordWrap() || !pixmap().isNull() || movie() || frameShape() != QFrame::NoFrame || margin() != 0 || indent() > 0
        || buddy() || !isEnabled() || !styleSheet().isEmpty())
        return false;
    if (textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable))
        return false;
    if (textFormat() != Qt::PlainText && textFormat() != Qt::AutoText)
        return false;
    // What the text itself decides is read once a text, not at every paint.
    if (text != m_laidText || font() != m_laidFont) {
        m_laidText = text;
        m_laidFont = font();
        m_oneLine = !text.contains(QLatin1Char('\n'));
        m_mayBeRich = Qt::mightBeRichText(text);
        m_laid.setTextFormat(Qt::PlainText);
        m_laid.setText(text);
        m_laid.prepare(QTransform(), m_laidFont);
    }
    return m_oneLine && (textFormat() == Qt::PlainText || !m_mayBeRich);
}

void PlainTextLabel::paintEvent(QPaintEvent *event)
{
    if (!plainLine(text())) {
        QLabel::paintEvent(event);
        return;
    }
    // The laid-out size, not the font's metrics: a line of Chinese takes the height of the font
    // that stands in for its characters.
    const QRectF area = contentsRect();
    const qreal w = m_laid.size().width(), h = m_laid.size().height();
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    qreal x = area.left(), y = area.top();
    if (align & Qt::AlignRight)
        x = area.right() + 1 - w;
    else if (align & Qt::AlignHCenter)
        x += (area.width() - w) / 2;
    if (align & Qt::AlignBottom)
        y = area.bottom() + 1 - h;
    else if (!(align & Qt::AlignTop))
        y += (area.height() - h) / 2;
    QPainter p(this);
    p.setFont(font());
    p.setPen(QPen(palette().brush(foregroundRole()), 1));
    p.drawStaticText(QPointF(x, y), m_laid);
}
