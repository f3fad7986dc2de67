/*
 * Keeps a label, an amount input and a refusal line for each pay way in a grid it is given, and
 * reports typing and fill requests through hooks. show is the way in: it calls build when the
 * number of entries or columns differs and otherwise updates the widgets in place. One index means
 * the same pay way in the entries, the three lists and the hooks.
 */
#include "widgets/bill/pay_way_grid.h"

#include "widgets/controls/label_focus.h"
#include "widgets/controls/typed_number_field.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

PayWayGrid::PayWayGrid(QWidget *box, QGridLayout *grid, Hooks hooks)
    : QObject(box), m_box(box), m_grid(grid), m_hooks(std::move(hooks))
{
}

// `columns` must be at least 1 when there are entries, as it divides the index.
void PayWayGrid::build(int count, int columns)
{
    qDeleteAll(m_labels);
    qDeleteAll(m_inputs);
    qDeleteAll(m_reasons);
    m_labels.clear();
    m_inputs.clear();
    m_reasons.clear();
    // The inputs share the width; a column left from a wider grid takes none.
    for (int c = 0; c < 2 * std::max({columns, m_columns, 1}); ++c)
        m_grid->setColumnStretch(c, c % 2 == 1 && c < 2 * columns ? 1 : 0);
    // Set after the loop, which needs the earlier count: from 3 columns to 2 it visits grid
    // columns 0 to 5 and takes the stretch from 5.
    m_columns = columns;
    QWidget *previous = nullptr;
    for (int i = 0; i < count; ++i) {
        auto *label = new QLabel(m_box);
        label->setObjectName(QStringLiteral("payLabel_%1").arg(i));
        label->setMaximumWidth(50);
        auto *input = new QLineEdit(m_box);
        input->setObjectName(QStringLiteral("payInput_%1").arg(i));
        input->setAlignment(Qt::AlignRight);
        // Under its own input, on a line of the grid of its own, so the names stay level with the inputs.
        auto *reason = new QLabel(m_box);
        reason->setObjectName(QStringLiteral("payRefusal_%1").arg(i));
        ctl::takeTypedNumbers(input, PayWays::amountRule(), reason);
        if (m_hooks.fill) {
            label->installEventFilter(this);
            input->installEventFilter(this);
        }
        // textEdited comes from the user's typing and not from setText, so show does not trigger
        // the hook.
        connect(input, &QLineEdit::textEdited, this, [this, i](const QString &text) {
            if (m_hooks.edited)
                m_hooks.edited(i, text);
        });
        // With 3 columns, pay way 5 has its label in row 2, column 4, its input in column 5 and
        // its reason below in row 3.
        const int row = 2 * (i / columns);
        m_grid->addWidget(label, row, (i % columns) * 2);
        m_grid->addWidget(input, row, (i % columns) * 2 + 1);
        // At the top of its line, under its input, when the reason beside it takes two lines.
        m_grid->addWidget(reason, row + 1, (i % columns) * 2 + 1, Qt::AlignTop);
        ctl::focusFieldOnLabelClick(label, input);
        // Tab runs through the pay ways in list order.
        if (previous)
            QWidget::setTabOrder(previous, input);
        previous = input;
        m_labels << label;
        m_inputs << input;
        m_reasons << reason;
    }
}

void PayWayGrid::show(const std::vector<PayWays::Entry> &entries, int columns, bool editable, const std::function<bool(int)> &shown)
{
    if (m_inputs.size() != int(entries.size()) || columns != m_columns)
        build(int(entries.size()), columns);
    for (int i = 0; i < int(entries.size()); ++i) {
        m_labels[i]->setText(entries[size_t(i)].name);
        QLineEdit *input = m_inputs[i];
        // Setting an equal text would still move the cursor to the end while the user types.
        if (input->text() != entries[size_t(i)].text)
            input->setText(entries[size_t(i)].text);
        input->setReadOnly(!editable);
        // The amount the bill came with is not refused until it is typed over.
        if (auto *rule = qobject_cast<TypedNumberValidator *>(const_cast<QValidator *>(input->validator()))) {
            rule->setRule(PayWays::amountRule().forText(entries[size_t(i)].text, entries[size_t(i)].loaded));
            Q_EMIT rule->changed();
        }
        const bool visible = shown(i);
        m_labels[i]->setVisible(visible);
        input->setVisible(visible);
        // Read after the new rule is set, so the refusal fits the present text.
        m_reasons[i]->setVisible(visible && !ctl::typedRefusal(input).isEmpty());
    }
}

bool PayWayGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        // Any other widget casts to null and is not found, so a double click in an input still
        // selects text.
        const int at = m_labels.indexOf(qobject_cast<QLabel *>(watched));
        if (at >= 0 && m_hooks.fill) {
            m_hooks.fill(at);
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const int at = m_inputs.indexOf(qobject_cast<QLineEdit *>(watched));
        // The flag is tested instead of comparing all modifiers, because Enter on the keypad
        // carries a modifier of its own.
        if (at >= 0 && m_hooks.fill && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && key->modifiers().testFlag(Qt::ControlModifier)) {
            m_hooks.fill(at);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
