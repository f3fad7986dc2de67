#include "widgets/controls/plain_text_label.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QTextDocument>

bool PlainTextLabel::plainLine(const QString &text) const
{
    if (wordWrap() || !pixmap().isNull() || movie() || frameShape() != QFrame::NoFrame || margin() != 0 || indent() > 0
        || buddy() || !isEnabled() || !styleSheet().isEmpty() || text.contains(QLatin1Char('\n')))
        return false;
    if (textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable))
        return false;
    return textFormat() == Qt::PlainText || (textFormat() == Qt::AutoText && !Qt::mightBeRichText(text));
}

void PlainTextLabel::paintEvent(QPaintEvent *event)
{
    const QString t = text();
    if (!plainLine(t)) {
        QLabel::paintEvent(event);
        return;
    }
    if (!m_laidValid || t != m_laidText || font() != m_laidFont) {
        m_laid.setTextFormat(Qt::PlainText);
        m_laid.setText(t);
        m_laid.prepare(QTransform(), font());
        m_laidText = t;
        m_laidFont = font();
        m_laidValid = true;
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

void PlainTextLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        m_laidValid = false;
    QLabel::changeEvent(event);
}
