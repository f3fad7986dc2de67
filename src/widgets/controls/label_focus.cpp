/*
 * Gives a field the keyboard when its label is clicked, through an event filter that the label
 * owns and that holds the field by a guarded pointer.
 */
#include "widgets/controls/label_focus.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>

namespace {

class LabelFocus : public QObject
{
public:
    LabelFocus(QLabel *label, QWidget *field) : QObject(label), m_label(label), m_field(field) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The release counts, and only inside the label: one dragged off before letting go can
        // still arrive here and must not move the keyboard.
        if (watched == m_label && event->type() == QEvent::MouseButtonRelease) {
            const auto *e = static_cast<QMouseEvent *>(event);
            QWidget *field = m_field.data();
            if (e->button() == Qt::LeftButton && m_label->rect().contains(e->position().toPoint()) && field
                && field->isVisible() && field->isEnabled() && (field->focusPolicy() & Qt::ClickFocus))
                field->setFocus(Qt::MouseFocusReason);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLabel *m_label;
    QPointer<QWidget> m_field;
};

} // namespace

namespace ctl {

void focusFieldOnLabelClick(QLabel *label, QWidget *field)
{
    if (!label || !field)
        return;
    label->setBuddy(field);
    label->installEventFilter(new LabelFocus(label, field));
}

} // namespace ctl
