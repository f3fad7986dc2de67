/*
 * Lays out the sizes of the record being shown as a row of chips and, in edit mode, lets the user
 * add, remove and reorder them. The edit flag and the sizes are read once, in the constructor, so
 * a change appears only in a newly built editor. Clicks and drags never touch the chips directly;
 * they call the page state, which owns the list. Dragging is done with an event filter on the chip
 * texts: the press notes the chip, the release finds the target by screen position.
 */
#include "pages/client/goods/dict/sizes_editor.h"

#include "pages/client/goods/dict/name_dict_pages.h"
#include "widgets/controls/control_support.h"
#include "widgets/wrap_layout.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

// The state must not be null here, as it is read at once. The handlers made below check their
// pointer to it instead, because they run later.
SizesEditor::SizesEditor(NameDictRecordPageState *state, QWidget *parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("sizesEditor"));
    const bool editing = state->editable;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(8);

    auto *head = new QHBoxLayout();
    head->setContentsMargins(0, 0, 0, 0);
    m_heading = new QLabel(editing ? QStringLiteral("尺码明细，长按可以拖动排序") : QStringLiteral("尺码明细"), this);
    m_heading->setStyleSheet(QStringLiteral("color:%1;font-size:12px;").arg(ctl::css(ctl::withOpacity(ctl::onSurfaceColor(), 0.6))));
    head->addWidget(m_heading);
    head->addStretch(1);
    if (editing) {
        m_add = new QToolButton(this);
        m_add->setText(QStringLiteral("新增尺码"));
        m_add->setAutoRaise(true);
        m_add->setCursor(Qt::PointingHandCursor);
        m_add->setStyleSheet(QStringLiteral("color:%1;font-size:12px;border:none;").arg(ctl::css(ctl::primaryColor())));
        QPointer<NameDictRecordPageState> s(state);
        connect(m_add, &QToolButton::clicked, this, [s] {
            if (s)
                RecordPageState::start(s->openAddSizeDialog());
        });
        head->addWidget(m_add);
    }
    column->addLayout(head);

    auto *chipsBox = new QWidget(this);
    auto *flow = new WrapLayout(chipsBox, 6, 6);
    flow->setContentsMargins(0, 4, 0, 0);
    const QStringList sizes = state->sizes().sizes();
    for (int i = 0; i < sizes.size(); ++i) {
        auto *chip = new QWidget(chipsBox);
        chip->setObjectName(QStringLiteral("sizeChip"));
        auto *row = new QHBoxLayout(chip);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto *text = new QLabel(sizes.at(i), chip);
        // This name is used twice more: by the style selector below and by chipText() to find the
        // label. Change all three together.
        text->setObjectName(QStringLiteral("sizeChipText"));
        text->setStyleSheet(QStringLiteral("QLabel#sizeChipText{border:1px solid %1;border-radius:4px;padding:3px 10px;"
                                           "font-size:14px;color:%2;}")
                                .arg(ctl::css(ctl::borderColor()), ctl::css(ctl::onSurfaceColor())));
        row->addWidget(text);
        QToolButton *badge = nullptr;
        if (editing) {
            badge = new QToolButton(chip);
            badge->setObjectName(QStringLiteral("sizeChipRemove"));
            badge->setText(QStringLiteral("−"));
            badge->setToolTip(QStringLiteral("删除"));
            badge->setFixedSize(16, 16);
            badge->setStyleSheet(QStringLiteral("QToolButton{border-radius:8px;background:%1;color:%2;font-size:12px;"
                                                "padding:0;border:none;}")
                                     .arg(ctl::css(ctl::primaryColor()), ctl::css(ctl::onPrimaryColor())));
            // The badge removes by text and not by position, so the handler does not depend on the
            // order of the chips.
            const QString value = sizes.at(i);
            QPointer<NameDictRecordPageState> s(state);
            connect(badge, &QToolButton::clicked, this, [s, value] {
                if (s)
                    s->removeSize(value);
            });
            row->addWidget(badge, 0, Qt::AlignTop);
            // Only the text label is watched, so a press on the remove badge starts no drag, and
            // outside edit mode nothing can be dragged.
            text->installEventFilter(this);
        }
        flow->addWidget(chip);
        m_chips << chip;
        // Outside edit mode a null is stored, which keeps chips and badges at the same indexes.
        m_badges << badge;
    }
    column->addWidget(chipsBox);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color:%1;").arg(ctl::css(ctl::borderColor())));
    column->addWidget(line);
}

QToolButton *SizesEditor::removeBadge(int index) const
{
    return index >= 0 && index < m_badges.size() ? m_badges.at(index) : nullptr;
}

QString SizesEditor::chipText(int index) const
{
    if (index < 0 || index >= m_chips.size())
        return {};
    auto *label = m_chips.at(index)->findChild<QLabel *>(QStringLiteral("sizeChipText"));
    return label ? label->text() : QString();
}

// Takes screen coordinates, so chips can be compared with a pointer that has left the pressed
// label. A point between chips gives -1. The area includes the remove badge, which therefore
// counts as a drop target.
int SizesEditor::chipAt(const QPoint &globalPos) const
{
    for (int i = 0; i < m_chips.size(); ++i) {
        QWidget *chip = m_chips.at(i);
        if (QRect(chip->mapToGlobal(QPoint(0, 0)), chip->size()).contains(globalPos))
            return i;
    }
    return -1;
}

bool SizesEditor::eventFilter(QObject *watched, QEvent *event)
{
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() == Qt::LeftButton) {
            m_pressAt = e->globalPosition().toPoint();
            m_dragFrom = chipAt(m_pressAt);
            if (m_dragFrom >= 0)
                w->setCursor(Qt::ClosedHandCursor);
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(event);
        // The drag is ended and the cursor restored before anything moves, because moving rebuilds
        // the editor; after that call no member is used.
        const int from = m_dragFrom;
        m_dragFrom = -1;
        w->unsetCursor();
        const QPoint at = e->globalPosition().toPoint();
        // A short movement counts as a click and is passed on. With a drag distance of 10, going
        // from (100, 50) to (104, 53) is 4 + 3 = 7 and moves nothing.
        if (from < 0 || (at - m_pressAt).manhattanLength() < QApplication::startDragDistance())
            break;
        // Qt sends the release to the label that was pressed, so the target has to be looked up by
        // position. Dropping the first chip on the third asks for a move from 0 to 2.
        const int to = chipAt(at);
        if (to >= 0 && to != from && m_state)
            m_state->moveSize(from, to); // rebuilds this editor
        // A real drag uses up the release even when it ends outside the chips or on its own chip.
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
