/*
 * Paints a list card and turns its mouse and key input into signals that carry the card's index.
 * The card does not pick itself: a tap is just reported, and the tint and ribbon change when
 * setSelected is called from outside. Its height follows its width, as heightForWidth and sizeHint
 * both ask the layout. ListCardRow wraps a card together with its sliding actions under the same
 * size policy.
 */
#include "widgets/list/list_card.h"

#include "widgets/controls/control_support.h"
#include "widgets/focus_look.h"

#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

namespace {
const QString kSelectedText = QStringLiteral("已选中");
constexpr double kRadius = 6;
} // namespace

ListCard::ListCard(int index, QWidget *content, bool selected, QWidget *parent)
    : QFrame(parent), m_index(index), m_content(content), m_selected(selected)
{
    setObjectName(QStringLiteral("listCard"));
    setFocusPolicy(Qt::StrongFocus);
    // The keyboard's card: its border in the primary colour.
    FocusLook::drawsOwnFocusLook(this);
    setCursor(Qt::PointingHandCursor);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(12, 10, 12, 10);
    col->setSpacing(4);
    if (m_content) {
        m_content->setParent(this);
        col->addWidget(m_content);
    }
    // The fixed vertical policy keeps a layout from stretching or squeezing the card, and the
    // height-for-width flag makes the layout ask heightForWidth for the width it gives.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int ListCard::heightForWidth(int width) const
{
    if (!layout())
        return QFrame::heightForWidth(width);
    // Content whose height does not depend on the width (a row of buttons) has no answer here:
    // it takes the height it asks for.
    const int h = layout()->totalHeightForWidth(width);
    return h >= 0 ? h : layout()->totalSizeHint().height();
}

QSize ListCard::sizeHint() const
{
    QSize s = QFrame::sizeHint();
    // The hint is worked out for the card's present width, so it changes with a resize; at width 0
    // the frame's own hint stands in.
    const int w = width() > 0 ? width() : s.width();
    s.setHeight(heightForWidth(w));
    return s;
}

void ListCard::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

QString ListCard::ribbonText() const { return m_selected ? kSelectedText : QString(); }

void ListCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards keeps a stroke 1 wide inside the widget; drawn on the bare edge, half
    // of it would be cut off.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(r, kRadius, kRadius);
    p.fillPath(shape, ctl::cardColor());
    if (m_selected)
        p.fillPath(shape, ctl::withOpacity(ctl::primaryColor(), 0.2));
    const bool focused = ctl::hasKeyboardFocus(this);
    p.setPen(QPen(focused ? ctl::primaryColor() : ctl::borderColor(0.15), focused ? 1.5 : 1));
    p.drawPath(shape);
    if (!m_selected)
        return;
    // The ribbon across the bottom-right corner.
    p.setClipPath(shape);
    const double band = 14, offset = 22;
    p.translate(width(), height());
    p.rotate(-45);
    // The origin is the bottom-right corner and negative y points into the card. The band runs
    // from about y -28.8 to -14.8 and x -35.2 to 35.2, longer than the corner is wide there, and
    // the clip path trims its ends.
    const QRectF ribbon(-offset * 1.6, -offset / std::sqrt(2.0) * 1.4 - band / 2, offset * 3.2, band);
    p.fillRect(ribbon, QColor(0x2E, 0x7D, 0x32));
    QFont f = font();
    f.setPixelSize(9);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(ribbon, Qt::AlignCenter, kSelectedText);
}

void ListCard::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    QFrame::mousePressEvent(event);
}

void ListCard::mouseReleaseEvent(QMouseEvent *event)
{
    // A tap is a left press on this card released inside it; dragging off before letting go
    // cancels it.
    const bool tap = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    QFrame::mouseReleaseEvent(event);
    if (tap)
        Q_EMIT tapped(m_index);
}

void ListCard::keyPressEvent(QKeyEvent *event)
{
    // These keys work with any modifier, while the arrows below need none, so Shift+Down goes on
    // to the base class.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        Q_EMIT tapped(m_index);
        return;
    }
    if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && event->modifiers() == Qt::NoModifier) {
        Q_EMIT stepped(m_index, event->key() == Qt::Key_Up ? -1 : 1);
        return;
    }
    if ((event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) && event->modifiers() == Qt::NoModifier) {
        Q_EMIT steppedAcross(m_index, event->key() == Qt::Key_Left ? -1 : 1);
        return;
    }
    QFrame::keyPressEvent(event);
}

void ListCard::focusInEvent(QFocusEvent *event)
{
    QFrame::focusInEvent(event);
    update();
    Q_EMIT focusEntered(m_index);
}

void ListCard::focusOutEvent(QFocusEvent *event)
{
    QFrame::focusOutEvent(event);
    update();
}

ListCardRow::ListCardRow(ListCard *card, QList<SlidableActionButton *> endActions,
                         QList<SlidableActionButton *> startActions, QWidget *parent)
    : SlidableRow(card, std::move(endActions), std::move(startActions), parent)
{
    setObjectName(QStringLiteral("listCardRow"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

ListCard *ListCardRow::card() const { return qobject_cast<ListCard *>(content()); }
