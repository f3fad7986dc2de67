/*
 * Builds a frameless pop-up list of row buttons, places it on the screen and reports at most one
 * choice. Clicks and the Enter or Space key meet in choose(), which closes the list before it
 * emits chosen; closing hides the widget, so closed is emitted first. Mouse and keyboard share
 * each row's highlight flag, but only the keyboard moves m_focusRow. The open list is recorded in
 * one static pointer, which popup() sets and hideEvent() clears.
 */
#include "widgets/filter/choice_menu.h"

#include "widgets/controls/control_support.h"
#include "widgets/grid/grid_paint.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr int kRowHeight = 40;
constexpr int kMarkSide = 18;
constexpr int kGap = 10;
constexpr int kSidePadding = 14;

// The QPointer turns null by itself when the list is destroyed, so current() does not hand out a
// dangling pointer even if no hide event cleared it.
QPointer<ChoiceMenu> &openMenu()
{
    static QPointer<ChoiceMenu> m;
    return m;
}

} // namespace

ChoiceMenu::ChoiceMenu(const QList<ChoiceMenuItem> &items, const Style &style, QWidget *parent)
    : QFrame(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint), m_style(style)
{
    // Rounded corners only where a compositor blends them; on plain X11 they would be black.
    m_opaque = !ctl::compositingActive();
    if (!m_opaque)
        setAttribute(Qt::WA_TranslucentBackground);
    // Callers create the list with new and never delete it. The deletion is deferred to the event
    // loop, which is why choose() may still emit after close().
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("choiceMenu"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 6, 0, 6);
    col->setSpacing(0);
    for (int i = 0; i < items.size(); ++i) {
        auto *row = new ChoiceMenuRow(items[i], style, this);
        connect(row, &QAbstractButton::clicked, this, [this, i] { choose(i); });
        col->addWidget(row);
        m_rows.append(row);
    }
    if (style.width > 0)
        setFixedWidth(style.width);
}

ChoiceMenu::~ChoiceMenu() = default;

ChoiceMenu *ChoiceMenu::current() { return openMenu().data(); }

void ChoiceMenu::popup(const QPoint &globalPos)
{
    // The list is not shown yet, so its size has to be settled here: the clamping below reads
    // width() and height().
    adjustSize();
    QPoint at = globalPos;
    if (const QScreen *screen = QGuiApplication::screenAt(globalPos)) {
        const QRect avail = screen->availableGeometry();
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // requires, when the list is wider than the screen. With a screen from 0 to 1919 and a
        // list 300 wide, x = 1800 becomes 1619.
        at.setX(std::clamp(at.x(), avail.left(), std::max(avail.left(), avail.right() - width())));
        // A list that would run off the bottom is pushed up, over its anchor if need be; one
        // taller than the screen starts at the top edge.
        if (at.y() + height() > avail.bottom())
            at.setY(std::max(avail.top(), avail.bottom() - height()));
    }
    move(at);
    openMenu() = this;
    // The keyboard starts on the current choice (the first row when none is ticked), marked, so
    // Enter at once keeps it and the arrows go on from it.
    if (m_focusRow < 0 && !m_rows.isEmpty()) {
        m_focusRow = 0;
        for (int i = 0; i < m_rows.size(); ++i)
            if (m_rows[i]->item().checked) {
                m_focusRow = i;
                break;
            }
        m_rows[m_focusRow]->setHighlighted(true);
    }
    show();
    setFocus(Qt::PopupFocusReason);
}

void ChoiceMenu::popupBelow(QWidget *anchor, int xOffset)
{
    popup(anchor->mapToGlobal(QPoint(xOffset, anchor->height())));
}

void ChoiceMenu::choose(int index)
{
    // The list lives on until its deferred deletion, so a second click or key could still get
    // here; only the first one counts.
    if (m_chosen)
        return;
    m_chosen = true;
    close();
    Q_EMIT chosen(index);
}

void ChoiceMenu::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const qreal radius = m_opaque ? 0 : m_style.radius;
    // The half-pixel inset puts the centre of the 1 pixel border line on pixel centres, so the
    // whole line falls inside the widget.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    p.fillPath(path, ctl::surfaceColor());
    p.setPen(QPen(ctl::borderColor(), 1));
    p.drawPath(path);
}

void ChoiceMenu::keyPressEvent(QKeyEvent *event)
{
    const int n = int(m_rows.size());
    switch (event->key()) {
    case Qt::Key_Escape:
        close();
        return;
    case Qt::Key_Down:
    case Qt::Key_Up:
        if (n == 0)
            return;
        if (m_focusRow >= 0)
            m_rows[m_focusRow]->setHighlighted(false);
        // Wraps at both ends: with three rows, Down from row 2 gives 0 and Up from row 0 gives 2.
        m_focusRow = event->key() == Qt::Key_Down ? (m_focusRow + 1) % n : (m_focusRow <= 0 ? n - 1 : m_focusRow - 1);
        m_rows[m_focusRow]->setHighlighted(true);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (m_focusRow >= 0)
            choose(m_focusRow);
        return;
    default:
        QFrame::keyPressEvent(event);
    }
}

void ChoiceMenu::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    // Another list may have registered itself already; its entry must stay.
    if (openMenu() == this)
        openMenu() = nullptr;
    Q_EMIT closed();
}

// ---------------------------------------------------------------- rows

ChoiceMenuRow::ChoiceMenuRow(const ChoiceMenuItem &item, const ChoiceMenu::Style &style, QWidget *parent)
    : QAbstractButton(parent), m_item(item), m_style(style)
{
    setText(item.text);
    setCursor(Qt::PointingHandCursor);
    // The focus has to stay on the list itself, whose keyPressEvent handles the arrows and Enter.
    setFocusPolicy(Qt::NoFocus);
}

void ChoiceMenuRow::setHighlighted(bool on)
{
    m_highlight = on;
    update();
}

QSize ChoiceMenuRow::sizeHint() const
{
    QFont f = font();
    f.setPixelSize(14);
    const int text = QFontMetrics(f).horizontalAdvance(m_item.text);
    // With check marks the fixed part is 2 * 14 + 18 + 10 = 56 pixels, the same offsets paintEvent
    // uses; the text width comes on top.
    return QSize(kSidePadding * 2 + (m_style.checkMarks ? kMarkSide + kGap : 0) + text, kRowHeight);
}

void ChoiceMenuRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_highlight || isDown())
        p.fillRect(rect(), ctl::withOpacity(ctl::onSurfaceColor(), 0.08));
    int x = kSidePadding;
    if (m_style.checkMarks) {
        if (m_item.checked) {
            const QColor mark = m_style.checkColor ? *m_style.checkColor
                              : ctl::isDarkTheme()  ? ctl::onSurfaceColor()
                                                    : ctl::primaryColor();
            gridpaint::drawCheckMark(&p, QRect(x, (height() - kMarkSide) / 2, kMarkSide, kMarkSide), mark);
        }
        x += kMarkSide + kGap;
    }
    const QColor color = m_item.color ? *m_item.color : ctl::onSurfaceColor();
    gridpaint::drawFittedText(&p, QRect(x, 0, width() - x - kSidePadding, height()), m_item.text, font(), 14, 10,
                              Qt::AlignLeft | Qt::AlignVCenter, color);
}

void ChoiceMenuRow::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    setHighlighted(true);
}

void ChoiceMenuRow::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    setHighlighted(false);
}
