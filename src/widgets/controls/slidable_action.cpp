#include "widgets/controls/slidable_action.h"

#include "widgets/controls/control_support.h"

#include <QContextMenuEvent>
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
    auto makeStrip = [this](const QList<SlidableActionButton *> &actions) -> QWidget * {
        if (actions.isEmpty())
            return nullptr;
        auto *strip = new QWidget(this);
        auto *lay = new QHBoxLayout(strip);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(0);
        for (SlidableActionButton *a : actions) {
            a->setParent(strip);
            a->installEventFilter(this);
            lay->addWidget(a);
        }
        strip->hide();
        return strip;
    };
    m_endStrip = makeStrip(m_end);
    m_startStrip = makeStrip(m_start);
    content->installEventFilter(this);
    setFocusPolicy(Qt::NoFocus);
    place();
}

QList<SlidableActionButton *> SlidableRow::actions() const { return m_start + m_end; }

QSize SlidableRow::sizeHint() const { return m_content->sizeHint(); }

void SlidableRow::setActionsShown(bool shown)
{
    m_shown = shown && !actions().isEmpty();
    if (m_endStrip)
        m_endStrip->setVisible(m_shown);
    if (m_startStrip)
        m_startStrip->setVisible(m_shown);
    place();
}

void SlidableRow::setCornerRadius(int radius)
{
    m_radius = std::max(0, radius);
    place();
}

void SlidableRow::place()
{
    m_content->setGeometry(rect());
    // Over a rounded card the strips are cut to the card's outline, so they do not square off
    // its corners.
    QRegion outline;
    if (m_radius > 0) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), m_radius, m_radius);
        outline = QRegion(path.toFillPolygon().toPolygon());
    }
    auto fit = [&](QWidget *strip, const QRect &geometry) {
        strip->setGeometry(geometry);
        if (m_radius > 0)
            strip->setMask(outline.translated(-geometry.topLeft()) & QRegion(strip->rect()));
        else
            strip->clearMask();
        strip->raise();
    };
    if (m_endStrip) {
        const int w = int(m_end.size()) * kActionWidth;
        fit(m_endStrip, QRect(width() - w, 0, w, height()));
    }
    if (m_startStrip)
        fit(m_startStrip, QRect(0, 0, int(m_start.size()) * kActionWidth, height()));
}

void SlidableRow::enterEvent(QEnterEvent *event)
{
    setActionsShown(true);
    QWidget::enterEvent(event);
}

void SlidableRow::leaveEvent(QEvent *event)
{
    if (!isAncestorOf(focusWidget()))
        setActionsShown(false);
    QWidget::leaveEvent(event);
}

void SlidableRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

bool SlidableRow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn)
        setActionsShown(true);
    else if (event->type() == QEvent::FocusOut && !underMouse())
        setActionsShown(false);
    return QWidget::eventFilter(watched, event);
}

QMenu *SlidableRow::buildContextMenu(QWidget *parent) const
{
    auto *menu = new QMenu(parent);
    for (SlidableActionButton *a : actions()) {
        const ResolvedSlidableAction &ra = a->action();
        QAction *act = menu->addAction(ctl::icon(ra.icon.isEmpty() ? QStringLiteral("more_horiz") : ra.icon,
                                                 ra.background, 18),
                                       ra.label);
        QPointer<SlidableActionButton> guard(a);
        QObject::connect(act, &QAction::triggered, menu, [guard] {
            if (guard)
                guard->trigger();
        });
    }
    return menu;
}

void SlidableRow::contextMenuEvent(QContextMenuEvent *event)
{
    if (actions().isEmpty()) {
        QWidget::contextMenuEvent(event);
        return;
    }
    QMenu *menu = buildContextMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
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
    return new SlidableActionButton(resolveSlidableAction(desc, SlidableBuilder::Common, slidableActionEnv()), parent);
}

} // namespace WidgetUtil
