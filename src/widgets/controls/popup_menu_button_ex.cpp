/*
 * Shows a menu of rows anchored to a button, with an arrow that points at it. A click on the
 * button builds a new menu from the stored items and options, and popupAt() works out side, size
 * and arrow place from the button's rectangle in global coordinates. Painting reads what popupAt()
 * stored, so placement comes before the first paint. A clicked row runs its action and then closes
 * the menu, which deletes itself; the button holds it by a QPointer that turns null when it is
 * gone.
 */
#include "widgets/controls/popup_menu_button_ex.h"

#include "widgets/controls/control_support.h"

#include <QApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

namespace {
constexpr int kArrow = 10;   // arrow size
constexpr int kRadius = 5;   // body corners
constexpr int kEdge = 10;    // distance kept from the screen edge
constexpr int kShadow = 4;   // room for the shadow around the body
} // namespace

PopupMenuRow::PopupMenuRow(const PopupMenuButtonExItemModel &item, const QColor &color, bool checkSpace, QWidget *parent)
    : QAbstractButton(parent), m_item(item), m_color(color), m_checkSpace(checkSpace)
{
    setText(item.text);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont f = font();
    f.setPixelSize(14);
    setFont(f);
}

// With an icon, or space kept for one, the text starts at 20 + 16 + 10 = 46, otherwise at 20.
// sizeHint() counts the same parts, so a change here belongs there too.
int PopupMenuRow::textOffset() const
{
    return 20 + (!m_item.icon.isEmpty() || m_checkSpace ? 16 + 10 : 0);
}

QSize PopupMenuRow::sizeHint() const
{
    const QFontMetrics fm(font());
    const bool iconSpace = !m_item.icon.isEmpty() || m_checkSpace;
    const int w = 20 + (iconSpace ? 16 + 10 : 0) + fm.horizontalAdvance(m_item.text) + 20;
    return QSize(w, std::max(fm.height(), 16) + 24);
}

void PopupMenuRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_hover || ctl::hasKeyboardFocus(this) || isDown())
        p.fillRect(rect(), ctl::withOpacity(m_color, isDown() ? 0.16 : 0.08));
    if (!m_item.icon.isEmpty())
        p.drawPixmap(20, (height() - 16) / 2, ctl::iconPixmap(m_item.icon, m_color, 16));
    const int x = textOffset();
    p.setPen(m_color);
    p.setFont(font());
    p.drawText(QRect(x, 0, width() - x - 20, height()), Qt::AlignVCenter | Qt::AlignLeft, m_item.text);
}

void PopupMenuRow::enterEvent(QEnterEvent *event)
{
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PopupMenuRow::leaveEvent(QEvent *event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

PopupMenuEx::PopupMenuEx(const QList<PopupMenuButtonExItemModel> &items, const PopupMenuButtonExOptions &options,
                         QWidget *parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint), m_options(options)
{
    setObjectName(QStringLiteral("popupMenuEx"));
    // Transparent corners and shadow only where a compositor blends them; on plain X11 they
    // would be black.
    m_opaque = !ctl::compositingActive();
    if (!m_opaque)
        setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    m_background = options.backgroundColor.value_or(ctl::backgroundColor());
    const QColor color = options.color.value_or(ctl::onBackgroundColor());
    auto *lay = new QVBoxLayout(this);
    lay->setSpacing(0);
    for (const PopupMenuButtonExItemModel &item : items) {
        auto *row = new PopupMenuRow(item, color, options.showCheckSpace, this);
        lay->addWidget(row);
        connect(row, &QAbstractButton::clicked, this, [this, row] {
            const auto tap = row->item().onTap;
            if (tap)
                tap();
            // Deletion on close is deferred to the event loop, so the row is still there when its
            // own click handler returns.
            close();
        });
    }
}

// Children come in the order they were created, which is the order of the items; the arrow keys
// and the first focus rely on it.
QList<PopupMenuRow *> PopupMenuEx::rows() const { return findChildren<PopupMenuRow *>(); }

void PopupMenuEx::popupAt(const QRect &anchor)
{
    m_anchor = anchor;
    // Without a compositor: no shadow or arrow, only a one-pixel border round the body.
    const int kShadow = m_opaque ? 1 : ::kShadow;
    // These two locals hide the file's constants of the same name, so the arithmetic below serves
    // both looks.
    const int kArrow = m_opaque ? 0 : ::kArrow;
    const QScreen *scr = QApplication::screenAt(anchor.center());
    QRect avail = scr ? scr->availableGeometry() : QRect(0, 0, 1920, 1080);
    // Sideways the menu stays inside the window that opened it (a menu of a button at the
    // window's right edge would stand half beyond it), as long as the window is wide enough.
    if (const QWidget *opener = parentWidget()) {
        const QWidget *window = opener->window();
        const QRect frame(window->mapToGlobal(QPoint(0, 0)), window->size());
        const QRect inside = avail.intersected(frame);
        if (inside.width() >= layout()->sizeHint().width() + 2 * kEdge) {
            avail.setLeft(inside.left());
            avail.setRight(inside.right());
        }
    }
    // Body height first, to know whether it fits below.
    auto *lay = static_cast<QVBoxLayout *>(layout());
    lay->setContentsMargins(kShadow, kShadow + kArrow, kShadow, kShadow);
    const QSize body = lay->sizeHint() - QSize(2 * kShadow, 2 * kShadow + kArrow);
    const int spaceBelow = avail.bottom() - anchor.bottom();
    const int spaceAbove = anchor.top() - avail.top();
    // A body of 120 needs 120 + 10 + 10 = 140. With 100 below and 300 above, Auto opens above;
    // with 100 below and 60 above it stays below, the roomier side though too small.
    const int need = body.height() + kArrow + kEdge;
    switch (m_options.position) {
    case PopupMenuPosition::Below: m_below = true; break;
    case PopupMenuPosition::Above: m_below = false; break;
    case PopupMenuPosition::Auto: m_below = spaceBelow >= need || spaceBelow >= spaceAbove; break;
    }
    if (m_below)
        lay->setContentsMargins(kShadow, kShadow + kArrow, kShadow, kShadow);
    else
        lay->setContentsMargins(kShadow, kShadow, kShadow, kShadow + kArrow);
    const QSize total = lay->sizeHint();
    int x = anchor.center().x() - total.width() / 2;
    // The limits are for the window, the distance for the body: with the area starting at 0 and a
    // shadow of 4, x may go down to 6 and the body then starts at 10.
    x = std::clamp(x, avail.left() + kEdge - kShadow, std::max(avail.left(), avail.right() - kEdge + kShadow - total.width()));
    // The shadow margin overlaps the button by its own width, so the arrow's tip touches the
    // button's edge.
    const int y = m_below ? anchor.bottom() + 1 - kShadow : anchor.top() - total.height() + kShadow;
    // The arrow follows the button when the menu was pushed aside: for a button centre at 30 and a
    // menu 200 wide, x goes from -70 to 6 and the arrow stands at 24. It keeps 4 + 5 + 10 = 19
    // from either end, clear of the round corners.
    m_arrowX = std::clamp(anchor.center().x() - x, kShadow + kRadius + kArrow, total.width() - kShadow - kRadius - kArrow);
    setGeometry(QRect(QPoint(x, y), total));
    show();
    if (auto rs = rows(); !rs.isEmpty())
        rs.first()->setFocus(Qt::PopupFocusReason);
}

void PopupMenuEx::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_opaque) {
        p.fillRect(rect(), m_background);
        p.setPen(QPen(ctl::borderColor(), 1));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        return;
    }
    p.setRenderHint(QPainter::Antialiasing);
    QRectF bodyRect = QRectF(rect()).adjusted(kShadow, kShadow, -kShadow, -kShadow);
    if (m_below)
        bodyRect.setTop(bodyRect.top() + kArrow);
    else
        bodyRect.setBottom(bodyRect.bottom() - kArrow);
    QPainterPath path;
    path.addRoundedRect(bodyRect, kRadius, kRadius);
    QPolygonF arrow;
    // The base lies one pixel inside the body, so the union below is one outline with no line
    // between arrow and body.
    if (m_below)
        arrow << QPointF(m_arrowX - kArrow, bodyRect.top() + 1) << QPointF(m_arrowX, bodyRect.top() - kArrow)
              << QPointF(m_arrowX + kArrow, bodyRect.top() + 1);
    else
        arrow << QPointF(m_arrowX - kArrow, bodyRect.bottom() - 1) << QPointF(m_arrowX, bodyRect.bottom() + kArrow)
              << QPointF(m_arrowX + kArrow, bodyRect.bottom() - 1);
    QPainterPath arrowPath;
    arrowPath.addPolygon(arrow);
    arrowPath.closeSubpath();
    path = path.united(arrowPath);
    // Faint strokes 8, 6, 4 and 2 wide lie over each other, so the shadow is darkest at the
    // outline and ends 4 out, just the margin kept for it. The fill afterwards covers their inner
    // halves.
    for (int i = kShadow; i >= 1; --i)
        p.strokePath(path, QPen(QColor(0, 0, 0, 8), i * 2));
    p.fillPath(path, m_background);
    p.setPen(QPen(ctl::borderColor(), 1));
    p.drawPath(path);
}

void PopupMenuEx::keyPressEvent(QKeyEvent *event)
{
    const QList<PopupMenuRow *> rs = rows();
    // This is -1 when no row has the focus: Down then goes to the first row and Up to the last.
    // With four rows, Down from 3 gives 4 % 4 = 0 and Up from 0 gives 4 - 1 = 3.
    const int at = rs.indexOf(qobject_cast<PopupMenuRow *>(focusWidget()));
    switch (event->key()) {
    case Qt::Key_Down:
        if (!rs.isEmpty())
            rs[(at + 1) % rs.size()]->setFocus();
        return;
    case Qt::Key_Up:
        if (!rs.isEmpty())
            rs[(at <= 0 ? rs.size() : at) - 1]->setFocus();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (at >= 0)
            rs[at]->click();
        return;
    case Qt::Key_Escape:
        close();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void PopupMenuEx::mousePressEvent(QMouseEvent *event)
{
    // A click outside closes the menu and goes on to what lies under it, except a click on the
    // menu's own button, which would only open it again.
    if (m_anchor.contains(event->globalPosition().toPoint()))
        setAttribute(Qt::WA_NoMouseReplay);
    // The base class closes a popup pressed outside its rectangle, and whether the press is
    // replayed is settled then, so the attribute has to be set before.
    QWidget::mousePressEvent(event);
}

void PopupMenuEx::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Tied to hiding, so it comes whether a row, Escape, a click outside or closeMenu() ended the
    // menu.
    Q_EMIT closed();
}

PopupMenuButtonEx::PopupMenuButtonEx(QList<PopupMenuButtonExItemModel> items, PopupMenuButtonExOptions options,
                                     QWidget *parent)
    : QAbstractButton(parent), m_items(std::move(items)), m_options(std::move(options))
{
    setObjectName(QStringLiteral("popupMenuButtonEx"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    if (m_options.child) {
        auto *lay = new QHBoxLayout(this);
        lay->setContentsMargins(0, 0, 0, 0);
        m_options.child->setParent(this);
        // Presses pass through the face to the button, which would not see them if the face took
        // them.
        m_options.child->setAttribute(Qt::WA_TransparentForMouseEvents);
        lay->addWidget(m_options.child);
    }
    connect(this, &QAbstractButton::clicked, this, [this] { showMenu(); });
}

PopupMenuButtonEx::~PopupMenuButtonEx()
{
    if (m_menu)
        m_menu->deleteLater();
}

QSize PopupMenuButtonEx::sizeHint() const
{
    if (m_options.child)
        return layout()->sizeHint();
    if (!m_options.icon.isEmpty())
        return QSize(24 + 16, 24 + 16);
    return QSize(0, 0);
}

void PopupMenuButtonEx::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (underMouse() || ctl::hasKeyboardFocus(this) || isDown())
        p.fillRect(rect(), ctl::withOpacity(ctl::onBackgroundColor(), isDown() ? 0.10 : 0.05));
    if (!m_options.child && !m_options.icon.isEmpty())
        p.drawPixmap((width() - 24) / 2, (height() - 24) / 2,
                     ctl::iconPixmap(m_options.icon, m_options.color.value_or(ctl::onBackgroundColor()), 24));
}

PopupMenuEx *PopupMenuButtonEx::showMenu()
{
    // Rows hold copies of the items, so setItems() shows from the next opening on. A menu still
    // open is closed first, since m_menu can follow just one.
    closeMenu();
    m_menu = new PopupMenuEx(m_items, m_options, this);
    m_menu->popupAt(QRect(mapToGlobal(QPoint(0, 0)), size()));
    return m_menu;
}

void PopupMenuButtonEx::closeMenu()
{
    if (m_menu)
        m_menu->close();
}
