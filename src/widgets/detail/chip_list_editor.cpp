/*
 * Lays out record entries as draggable chips and reports what the user does with them through the
 * callbacks in the options. The editor never changes its own list: a removal, a move or a title
 * click is passed on by index or as a plain call, and the owner applies it. It acts as event
 * filter for the title row and, while editing, for the chips, turning press, move and release into
 * a drag. Holders and badges are stored in entry order, so one index serves both lists and the
 * callbacks.
 */
#include "widgets/detail/chip_list_editor.h"

#include "widgets/controls/control_support.h"
#include "widgets/wrap_layout.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

ChipListEditor::ChipListEditor(ChipListOptions options, const QList<QWidget *> &chips, QWidget *parent)
    : QWidget(parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("chipListEditor"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(6);
    const QString hintStyle = QStringLiteral("color:%1;font-size:12px;").arg(ctl::css(ctl::withOpacity(ctl::onSurfaceColor(), 0.6)));

    m_titleRow = new QWidget(this);
    m_titleRow->setObjectName(QStringLiteral("chipListTitleRow"));
    m_titleRow->setCursor(m_options.editing ? Qt::PointingHandCursor : Qt::ArrowCursor);
    m_titleRow->installEventFilter(this);
    auto *head = new QHBoxLayout(m_titleRow);
    head->setContentsMargins(0, 0, 0, 0);
    m_title = new QLabel(m_options.title, m_titleRow);
    m_title->setStyleSheet(hintStyle);
    head->addWidget(m_title);
    head->addStretch(1);
    if (m_options.editing) {
        m_hint = new QLabel(m_options.hint, m_titleRow);
        m_hint->setStyleSheet(hintStyle);
        head->addWidget(m_hint);
        auto *chevron = new QLabel(m_titleRow);
        chevron->setPixmap(ctl::iconPixmap(QStringLiteral("chevron_right"), ctl::withOpacity(ctl::onSurfaceColor(), 0.6), 18));
        head->addWidget(chevron);
    }
    column->addWidget(m_titleRow);

    auto *box = new QWidget(this);
    auto *flow = new WrapLayout(box, 6, 6);
    flow->setContentsMargins(0, 2, 0, 0);
    for (int i = 0; i < chips.size(); ++i) {
        auto *holder = new QWidget(box);
        holder->setObjectName(QStringLiteral("chipHolder"));
        auto *row = new QHBoxLayout(holder);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        chips.at(i)->setParent(holder);
        row->addWidget(chips.at(i));
        // Stays null while viewing but is still appended below, which keeps m_badges aligned with
        // m_chips.
        QToolButton *badge = nullptr;
        if (m_options.editing) {
            badge = new QToolButton(holder);
            badge->setObjectName(QStringLiteral("chipRemove"));
            badge->setText(QStringLiteral("−"));
            badge->setToolTip(QStringLiteral("删除"));
            badge->setFixedSize(18, 18);
            badge->setStyleSheet(QStringLiteral("QToolButton{border-radius:9px;background:%1;color:%2;font-size:13px;padding:0;border:none;}")
                                     .arg(ctl::css(ctl::primaryColor()), ctl::css(ctl::onPrimaryColor())));
            // The index is fixed when the editor is built and never renumbered: after entry 1 of
            // four is removed, the badge of the old entry 2 would still report 2. The owner
            // therefore has to build a new editor once its list changes.
            connect(badge, &QToolButton::clicked, this, [this, i] {
                if (m_options.onRemove)
                    m_options.onRemove(i);
            });
            row->addWidget(badge, 0, Qt::AlignTop);
            // Filtering only while editing is what keeps chips from being dragged in the viewing
            // state. The badge is not filtered, so pressing it starts no drag.
            chips.at(i)->installEventFilter(this);
        }
        flow->addWidget(holder);
        m_chips << holder;
        m_badges << badge;
    }
    column->addWidget(box);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color:%1;").arg(ctl::css(ctl::borderColor())));
    column->addWidget(line);
}

QWidget *ChipListEditor::textChip(const QString &text)
{
    auto *label = new QLabel(text);
    label->setObjectName(QStringLiteral("chipText"));
    label->setStyleSheet(QStringLiteral("QLabel#chipText{border:1px solid %1;border-radius:4px;padding:6px 10px;font-size:14px;color:%2;}")
                             .arg(ctl::css(ctl::borderColor()), ctl::css(ctl::onSurfaceColor())));
    return label;
}

QToolButton *ChipListEditor::removeBadge(int index) const
{
    return index >= 0 && index < m_badges.size() ? m_badges.at(index) : nullptr;
}

// Tests the whole holder, badge included, in global coordinates. A point in the gap between chips,
// or outside them, gives -1.
int ChipListEditor::chipAt(const QPoint &globalPos) const
{
    for (int i = 0; i < m_chips.size(); ++i) {
        QWidget *chip = m_chips.at(i);
        if (QRect(chip->mapToGlobal(QPoint(0, 0)), chip->size()).contains(globalPos))
            return i;
    }
    return -1;
}

bool ChipListEditor::eventFilter(QObject *watched, QEvent *event)
{
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w)
        return QWidget::eventFilter(watched, event);
    if (w == m_titleRow) {
        if (event->type() == QEvent::MouseButtonRelease && m_options.editing && m_options.onTitleTap) {
            m_options.onTitleTap();
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() == Qt::LeftButton) {
            // Global coordinates are used because Qt keeps sending the mouse events to the pressed
            // chip, even when the pointer is over another one.
            m_pressAt = e->globalPosition().toPoint();
            m_dragFrom = chipAt(m_pressAt);
        }
        break;
    }
    case QEvent::MouseMove:
        if (m_dragFrom >= 0)
            w->setCursor(Qt::ClosedHandCursor);
        break;
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(event);
        // The drag state and cursor are reset before any callback runs, since onMove may replace
        // this editor; after that call no member is touched.
        const int from = m_dragFrom;
        m_dragFrom = -1;
        w->unsetCursor();
        const QPoint at = e->globalPosition().toPoint();
        // A short movement remains a click. With a drag distance of 10, a press at (100, 40)
        // released at (104, 43) has moved 7 and is passed on to the chip.
        if (from < 0 || (at - m_pressAt).manhattanLength() < QApplication::startDragDistance())
            break;
        const int to = chipAt(at);
        // A drop beside the chips or on the starting chip changes nothing, and the release goes on
        // to normal handling.
        if (to >= 0 && to != from && m_options.onMove) {
            m_options.onMove(from, to); // rebuilds this editor
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
