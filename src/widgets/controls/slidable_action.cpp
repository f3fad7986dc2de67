/*
 * Wraps a content widget in a row that shows a strip of action buttons at its right end under the
 * pointer and lists the same actions in a context menu. Pointer events lead to setActionsShown(),
 * which keeps at most one row's strip open through a shared pointer, and on to place(), which
 * divides the width. How many buttons fit comes from the row's width; when some do not, a last
 * button, 更多, opens the menu. Strip and menu both end in the button's trigger(). The functions at
 * the end build the buttons.
 */
#include "widgets/controls/slidable_action.h"

#include "widgets/controls/control_support.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QRegion>
#include <QPainterPath>
#include <QResizeEvent>
#include <cmath>

namespace {
constexpr int kActionWidth = 64;
}

SlidableActionButton::SlidableActionButton(ResolvedSlidableAction action, QWidget *parent)
    : QAbstractButton(parent), m_action(std::move(action))
{
    setObjectName(QStringLiteral("slidableAction"));
    setText(m_action.label);
    setToolTip(m_action.label);
    setAccessibleName(m_action.label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    QFont f = font();
    f.setPixelSize(12);
    setFont(f);
    connect(this, &QAbstractButton::clicked, this, &SlidableActionButton::trigger);
}

void SlidableActionButton::trigger()
{
    // An action button's parent is the strip and the strip's is the row; elsewhere the cast gives
    // null and just the action runs. The strip is hidden first, so the row is not touched after
    // the action.
    if (auto *row = qobject_cast<SlidableRow *>(parentWidget() ? parentWidget()->parentWidget() : nullptr))
        row->setActionsShown(false);
    if (m_action.tap)
        m_action.tap();
}

QSize SlidableActionButton::sizeHint() const { return QSize(kActionWidth, 48); }

void SlidableActionButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor bg = m_action.background;
    if (isDown())
        bg = ctl::darken(bg, 15);
    else if (underMouse() || ctl::hasKeyboardFocus(this))
        bg = ctl::darken(bg, 8);
    p.fillRect(rect(), bg);
    const bool icon = m_action.showIcon && !m_action.icon.isEmpty();
    const bool label = m_action.showLabel && !m_action.label.isEmpty();
    const QFontMetrics fm(font());
    const int total = (icon ? 20 : 0) + (icon && label ? 4 : 0) + (label ? fm.height() : 0);
    // With a font 16 high, icon and label take 20 + 4 + 16 = 40 and start at 10 in a button 60
    // high.
    int y = (height() - total) / 2;
    if (icon) {
        p.drawPixmap((width() - 20) / 2, y, ctl::iconPixmap(m_action.icon, m_action.foreground, 20));
        y += 20 + (label ? 4 : 0);
    }
    if (label) {
        p.setPen(m_action.foreground);
        p.drawText(QRect(2, y, width() - 4, fm.height()), Qt::AlignCenter,
                   fm.elidedText(m_action.label, Qt::ElideRight, width() - 4));
    }
}

MySlidableAction::MySlidableAction(const SlidableActionDesc &desc, QWidget *parent)
    : SlidableActionButton(resolveSlidableAction(desc, SlidableBuilder::My, WidgetUtil::slidableActionEnv()), parent)
{
}

SlidableRow::SlidableRow(QWidget *content, QList<SlidableActionButton *> endActions,
                         QList<SlidableActionButton *> startActions, QWidget *parent)
    : QWidget(parent), m_content(content), m_end(std::move(endActions)), m_start(std::move(startActions))
{
    setObjectName(QStringLiteral("slidableRow"));
    content->setParent(this);
    const QList<SlidableActionButton *> all = actions();
    // The strip and its 更多 button exist together or not at all, so a test of m_strip covers both.
    // Parenting hands the content and the buttons to the row.
    if (!all.isEmpty()) {
        m_strip = new QWidget(this);
        m_strip->setObjectName(QStringLiteral("slidableStrip"));
        auto *lay = new QHBoxLayout(m_strip);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(0);
        for (SlidableActionButton *a : all) {
            a->setParent(m_strip);
            lay->addWidget(a);
        }
        SlidableActionDesc more;
        more.type = QStringLiteral("custom");
        more.label = QStringLiteral("更多");
        more.icon = QStringLiteral("more_horiz");
        more.backgroundColor = QColor(0x75, 0x75, 0x75);
        QPointer<SlidableRow> guard(this);
        // A press goes through trigger(), which hides the strip first; its geometry is kept while
        // hidden, so the corner below the button still maps to where it stood.
        more.onPressed = [guard] {
            if (guard && guard->m_more)
                guard->openMenuAt(guard->m_more->mapToGlobal(QPoint(0, guard->m_more->height())));
        };
        m_more = WidgetUtil::commonSlidableAction(more.type, more.label, more.icon, more.backgroundColor, more.onPressed, {}, m_strip);
        m_more->setObjectName(QStringLiteral("slidableMore"));
        lay->addWidget(m_more);
        m_strip->hide();
    }
    setFocusPolicy(Qt::NoFocus);
    // Needed for the hover moves that event() waits for.
    setAttribute(Qt::WA_Hover);
    place();
}

// Start actions stand left of end actions, and the last in this order are the first to lose their
// place in the strip.
QList<SlidableActionButton *> SlidableRow::actions() const { return m_start + m_end; }

QSize SlidableRow::sizeHint() const
{
    QSize s = m_content->sizeHint();
    if (hasHeightForWidth())
        s.setHeight(heightForWidth(width() > 0 ? width() : s.width()));
    return s;
}

bool SlidableRow::hasHeightForWidth() const { return m_content->hasHeightForWidth(); }

int SlidableRow::heightForWidth(int width) const
{
    if (!m_content->hasHeightForWidth())
        return QWidget::heightForWidth(width);
    // As tall as the content needs beside the strip, so showing it moves nothing.
    const int full = m_content->heightForWidth(width);
    // In a row of 400 with three actions the strip takes 192, so the content is also measured at
    // 208; the taller result wins.
    const int beside = m_strip ? m_content->heightForWidth(std::max(1, width - stripWidth(width))) : full;
    return std::max(full, beside);
}

int SlidableRow::shownActions(int rowWidth) const
{
    const int n = int(actions().size());
    // About half the row for the strip; always room for one action (or 更多).
    const int room = std::max(1, (rowWidth / 2) / kActionWidth);
    // A row of 400 has room for 200 / 64 = 3: three actions all show, while of five the first two
    // do and 更多 takes the third place. At 100 the room is 1, so of two actions none shows, just
    // 更多.
    return n <= room ? n : std::max(0, room - 1);
}

int SlidableRow::stripWidth(int rowWidth) const
{
    if (!m_strip)
        return 0;
    const int shown = shownActions(rowWidth);
    return (shown + (shown < int(actions().size()) ? 1 : 0)) * kActionWidth;
}

SlidableActionButton *SlidableRow::moreButton() const
{
    return m_more && shownActions(width()) < int(actions().size()) ? m_more : nullptr;
}

namespace {
// The one row whose actions show: the row the pointer went over last.
QPointer<SlidableRow> g_shownRow;
} // namespace

void SlidableRow::setActionsShown(bool shown)
{
    // The other row's call passes false, so it goes no deeper; it clears the shared pointer before
    // this row takes it.
    if (shown && m_strip && g_shownRow && g_shownRow != this)
        g_shownRow->setActionsShown(false);
    m_shown = shown && m_strip;
    // A row that was not the shown one leaves the pointer alone when it hides, so a late leave
    // event does not disturb the row now showing.
    if (m_shown)
        g_shownRow = this;
    else if (g_shownRow == this)
        g_shownRow = nullptr;
    if (m_strip)
        m_strip->setVisible(m_shown);
    place();
}

void SlidableRow::setCornerRadius(int radius)
{
    m_radius = std::max(0, radius);
    place();
}

void SlidableRow::place()
{
    if (!m_strip) {
        m_content->setGeometry(rect());
        return;
    }
    const int w = stripWidth(width());
    const int shown = shownActions(width());
    const QList<SlidableActionButton *> all = actions();
    for (int i = 0; i < all.size(); ++i)
        all[i]->setVisible(i < shown);
    m_more->setVisible(shown < int(all.size()));
    // The content gives the strip its room while the strip shows.
    m_content->setGeometry(m_shown ? QRect(0, 0, std::max(1, width() - w), height()) : rect());
    const QRect geometry(width() - w, 0, w, height());
    m_strip->setGeometry(geometry);
    // Over a rounded card the strip is cut to the card's outline, so it does not square off its
    // corners.
    if (m_radius > 0) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), m_radius, m_radius);
        const QRegion outline(path.toFillPolygon().toPolygon());
        // A mask counts from the strip's own corner, the outline from the row's. With the strip at
        // x 208 in a row of 400, the outline moves left by 208 and its right edge falls on 192,
        // the strip's width.
        m_strip->setMask(outline.translated(-geometry.topLeft()) & QRegion(m_strip->rect()));
    } else {
        m_strip->clearMask();
    }
    m_strip->raise();
}

void SlidableRow::showEvent(QShowEvent *event)
{
    m_restingPointer = QCursor::pos();
    QWidget::showEvent(event);
}

// The window tells a row that appears under the pointer that the pointer entered it: at rest,
// the pointer only stands where the tap that opened the list left it.
void SlidableRow::enterEvent(QEnterEvent *event)
{
    // An entry at the very point noted in showEvent() is ignored. An empty optional differs from
    // any point, so once the resting place is forgotten an entry counts wherever it happens.
    if (m_restingPointer != event->globalPosition().toPoint()) {
        m_restingPointer.reset();
        setActionsShown(true);
    }
    QWidget::enterEvent(event);
}

// (Moves over the content come as hover moves: the content takes the mouse's own.)
bool SlidableRow::event(QEvent *event)
{
    // Picks up the row whose entry was ignored: the first move to another point shows the strip.
    if (event->type() == QEvent::HoverMove && m_strip && !m_shown) {
        if (m_restingPointer != static_cast<QHoverEvent *>(event)->globalPosition().toPoint()) {
            m_restingPointer.reset();
            setActionsShown(true);
        }
    }
    return QWidget::event(event);
}

void SlidableRow::leaveEvent(QEvent *event)
{
    // Forgotten on leaving, so coming back to the same point counts as a real entry.
    m_restingPointer.reset();
    setActionsShown(false);
    QWidget::leaveEvent(event);
}

void SlidableRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

QMenu *SlidableRow::buildContextMenu(QWidget *parent) const
{
    auto *menu = new QMenu(parent);
    for (SlidableActionButton *a : actions()) {
        const ResolvedSlidableAction &ra = a->action();
        QAction *act = menu->addAction(ctl::icon(ra.icon.isEmpty() ? QStringLiteral("more_horiz") : ra.icon,
                                                 ra.background, 18),
                                       ra.label);
        // The menu's entry may outlive the button, so it holds a guarded pointer; trigger() makes
        // it act the same as a click in the strip.
        QPointer<SlidableActionButton> guard(a);
        QObject::connect(act, &QAction::triggered, menu, [guard] {
            if (guard)
                guard->trigger();
        });
    }
    return menu;
}

void SlidableRow::openMenuAt(const QPoint &globalPos)
{
    // The menu lists every action: the strip would only stand beside it, partly under it.
    setActionsShown(false);
    QMenu *menu = buildContextMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

void SlidableRow::contextMenuEvent(QContextMenuEvent *event)
{
    if (actions().isEmpty()) {
        // With no actions the base class ignores the event, which lets the parent answer it.
        QWidget::contextMenuEvent(event);
        return;
    }
    openMenuAt(event->globalPos());
}

namespace WidgetUtil {

SlidableActionEnv slidableActionEnv()
{
    SlidableActionEnv env;
    env.primary = ctl::primaryColor();
    env.defaultForeground = Qt::white;
    env.openUrl = [](const QString &url) { ctl::openUrl(url); };
    env.showError = [](const QString &text) { ctl::showErrorMessage(text); };
    return env;
}

SlidableActionButton *commonSlidableAction(const QString &type, const QString &label, const QString &iconData,
                                           std::optional<QColor> backgroundColor, std::function<void()> onPressed,
                                           const QString &params, QWidget *parent)
{
    SlidableActionDesc desc;
    desc.type = type;
    desc.label = label;
    desc.icon = iconData;
    desc.backgroundColor = backgroundColor;
    desc.onPressed = std::move(onPressed);
    desc.params = params;
    // Without a parent the button is the caller's to own until a SlidableRow takes it in.
    return new SlidableActionButton(resolveSlidableAction(desc, SlidableBuilder::Common, slidableActionEnv()), parent);
}

} // namespace WidgetUtil
