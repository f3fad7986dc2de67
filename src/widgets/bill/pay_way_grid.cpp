#include "widgets/bill/pay_way_grid.h"

#include "utils/text/number_input_limit.h"
#include "widgets/controls/label_focus.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

PayWayGrid::PayWayGrid(QWidget *box, QGridLayout *grid, Hooks hooks)
    : QObject(box), m_box(box), m_grid(grid), m_hooks(std::move(hooks))
{
}

void PayWayGrid::build(int count, int columns)
{
    qDeleteAll(m_labels);
    qDeleteAll(m_inputs);
    m_labels.clear();
    m_inputs.clear();
    m_columns = columns;
    NumberInputRule rule;
    rule.digit = 2;
    rule.isNegative = true;
    QWidget *previous = nullptr;
    for (int i = 0; i < count; ++i) {
        auto *label = new QLabel(m_box);
        label->setObjectName(QStringLiteral("payLabel_%1").arg(i));
        label->setMaximumWidth(50);
        auto *input = new QLineEdit(m_box);
        input->setObjectName(QStringLiteral("payInput_%1").arg(i));
        input->setAlignment(Qt::AlignRight);
        input->setValidator(new NumberInputLimit(rule, input));
        if (m_hooks.fill) {
            label->installEventFilter(this);
            input->installEventFilter(this);
        }
        connect(input, &QLineEdit::textEdited, this, [this, i](const QString &text) {
            if (m_hooks.edited)
                m_hooks.edited(i, text);
        });
        m_grid->addWidget(label, i / columns, (i % columns) * 2);
        m_grid->addWidget(input, i / columns, (i % columns) * 2 + 1);
        ctl::focusFieldOnLabelClick(label, input);
        // Tab runs through the pay ways in list order.
        if (previous)
            QWidget::setTabOrder(previous, input);
        previous = input;
        m_labels << label;
        m_inputs << input;
    }
}

void PayWayGrid::show(const std::vector<PayWays::Entry> &entries, int columns, bool editable, const std::function<bool(int)> &shown)
{
    if (m_inputs.size() != int(entries.size()) || columns != m_columns)
        build(int(entries.size()), columns);
    for (int i = 0; i < int(entries.size()); ++i) {
        m_labels[i]->setText(entries[size_t(i)].name);
        QLineEdit *input = m_inputs[i];
        if (input->text() != entries[size_t(i)].text)
            input->setText(entries[size_t(i)].text);
        input->setReadOnly(!editable);
        const bool visible = shown(i);
        m_labels[i]->setVisible(visible);
        input->setVisible(visible);
    }
}

bool PayWayGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        const int at = m_labels.indexOf(qobject_cast<QLabel *>(watched));
        if (at >= 0 && m_hooks.fill) {
            m_hooks.fill(at);
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const int at = m_inputs.indexOf(qobject_cast<QLineEdit *>(watched));
        if (at >= 0 && m_hooks.fill && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && key->modifiers().testFlag(Qt::ControlModifier)) {
            m_hooks.fill(at);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
