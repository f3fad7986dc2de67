#include "widgets/bill/bill_header_form.h"

#include "mixins/bill_common_mixin_ex.h"
#include "mixins/record_page_state.h"

#include "utils/text/number_input_limit.h"
#include "utils/theme/theme_util.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

BillHeaderForm::BillHeaderForm(BillCommonCore *state, QWidget *parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("billHeader"));
    m_layout = new QGridLayout(this);
    m_layout->setContentsMargins(12, 8, 12, 4);
    m_layout->setHorizontalSpacing(10);
    for (const BillHeaderField &f : m_state->headerFields()) {
        const int row = m_layout->rowCount();
        auto *label = new QLabel(f.label, this);
        m_labels.insert(f.idKey, label);
        m_layout->addWidget(label, row, 0);
        QWidget *control = nullptr;
        if (f.type == BillHeaderField::Type::Text) {
            auto *edit = new QLineEdit(this);
            connect(edit, &QLineEdit::textEdited, this,
                    [this, key = f.idKey](const QString &text) { m_state->headerTextEdited(key, text); });
            if (f.maxLength > 0)
                edit->setMaxLength(f.maxLength);
            if (f.amountInput) {
                NumberInputRule rule;
                rule.digit = 2;
                rule.isNegative = true;
                auto *limit = new NumberInputLimit(rule, edit);
                limit->attachTo(edit);
                edit->setValidator(limit);
                edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
                QFont font = edit->font();
                font.setWeight(QFont::DemiBold);
                edit->setFont(font);
                // Enter and Tab (leaving the field) both submit the amount.
                connect(edit, &QLineEdit::editingFinished, this, [this, edit, key = f.idKey] {
                    if (!m_state->editable)
                        return;
                    m_state->headerTextSubmitted(key);
                    edit->setText(m_state->headerText(key));
                });
            }
            control = edit;
        } else {
            auto *button = new QPushButton(this);
            button->setFlat(true);
            button->setStyleSheet(QStringLiteral("text-align: left; padding: 4px;"));
            connect(button, &QPushButton::clicked, this, [this, f] {
                if (!m_state->editable)
                    return;
                if (f.type == BillHeaderField::Type::Date) {
                    if (m_state->canChangeBillDate())
                        RecordPageState::start(m_state->selectFieldDate());
                    return;
                }
                if (f.type == BillHeaderField::Type::Picker || f.type == BillHeaderField::Type::Choice)
                    RecordPageState::start(m_state->pickHeaderField(f));
            });
            control = button;
        }
        control->setObjectName(QStringLiteral("header_") + f.idKey);
        m_controls.insert(f.idKey, control);
        if (!f.linkText.isEmpty()) {
            // The control and its link share the field's cell.
            auto *cell = new QWidget(this);
            auto *line = new QHBoxLayout(cell);
            line->setContentsMargins(0, 0, 0, 0);
            control->setParent(cell);
            line->addWidget(control, 1);
            auto *link = new QLabel(f.linkText, cell);
            link->setObjectName(QStringLiteral("headerLink_") + f.idKey);
            link->setStyleSheet(QStringLiteral("color: %1;").arg(ThemeUtil::currentThemeData().primaryColor().name()));
            link->setCursor(Qt::PointingHandCursor);
            link->installEventFilter(this);
            line->addWidget(link);
            m_links.insert(f.idKey, link);
            m_cells.insert(f.idKey, cell);
            control = cell;
        }
        m_layout->addWidget(control, row, 1);
    }
    m_layout->setColumnStretch(1, 1);
}

void BillHeaderForm::setFieldsInRow(bool inRow)
{
    if (inRow == m_inRow)
        return;
    m_inRow = inRow;
    arrange();
}

void BillHeaderForm::arrange()
{
    for (QWidget *w : m_labels)
        m_layout->removeWidget(w);
    for (QWidget *w : m_controls)
        m_layout->removeWidget(w);
    for (QWidget *w : m_cells)
        m_layout->removeWidget(w);
    for (int c = 0; c < m_layout->columnCount(); ++c) {
        m_layout->setColumnStretch(c, 0);
        m_layout->setColumnMinimumWidth(c, 0);
    }
    const QList<BillHeaderField> fields = m_state->headerFields();
    int boxes = 0;
    for (const BillHeaderField &f : fields)
        if (f.type != BillHeaderField::Type::Text)
            ++boxes;
    int row = 0;
    int column = 0;
    for (const BillHeaderField &f : fields) {
        QWidget *label = m_labels.value(f.idKey);
        QWidget *control = m_cells.value(f.idKey, m_controls.value(f.idKey));
        if (!m_inRow) {
            m_layout->addWidget(label, row, 0);
            m_layout->addWidget(control, row++, 1);
            continue;
        }
        if (f.type == BillHeaderField::Type::Text)
            continue;
        m_layout->addWidget(label, 0, column);
        m_layout->setColumnMinimumWidth(column, 60);
        m_layout->addWidget(control, 0, column + 1);
        m_layout->setColumnStretch(column + 1, 1);
        column += 2;
    }
    if (m_inRow) {
        // The remark takes the whole width under the boxes.
        row = 1;
        for (const BillHeaderField &f : fields) {
            if (f.type != BillHeaderField::Type::Text)
                continue;
            m_layout->addWidget(m_labels.value(f.idKey), row, 0);
            m_layout->addWidget(m_cells.value(f.idKey, m_controls.value(f.idKey)), row++, 1, 1, qMax(1, 2 * boxes - 1));
        }
        m_layout->setContentsMargins(10, 5, 10, 5);
        m_layout->setVerticalSpacing(5);
    } else {
        m_layout->setColumnStretch(1, 1);
        m_layout->setContentsMargins(12, 8, 12, 4);
    }
    // The boxes of the row look like the fields they are; a picker's box takes a tap while editing.
    for (const BillHeaderField &f : fields)
        if (auto *button = qobject_cast<QPushButton *>(m_controls.value(f.idKey))) {
            button->setFlat(!m_inRow);
            button->setStyleSheet(m_inRow ? QStringLiteral("text-align: left; padding: 4px 8px; min-height: 20px;")
                                          : QStringLiteral("text-align: left; padding: 4px;"));
        }
}

bool BillHeaderForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease)
        for (auto it = m_links.cbegin(); it != m_links.cend(); ++it)
            if (it.value() == watched) {
                m_state->headerLinkTapped(it.key());
                return true;
            }
    return QWidget::eventFilter(watched, event);
}

QLineEdit *BillHeaderForm::textField(const QString &idKey) const { return qobject_cast<QLineEdit *>(control(idKey)); }

void BillHeaderForm::refresh()
{
    const bool editable = m_state->editable;
    for (const BillHeaderField &f : m_state->headerFields()) {
        QWidget *control = m_controls.value(f.idKey);
        const bool visible = m_state->headerFieldShown(f);
        m_cells.value(f.idKey, control)->setVisible(visible);
        m_labels.value(f.idKey)->setVisible(visible);
        if (QLabel *link = m_links.value(f.idKey))
            link->setVisible(!rowText(m_state->dataItem, toStd(f.idKey)).isEmpty());
        if (auto *edit = qobject_cast<QLineEdit *>(control)) {
            const QString text = m_state->headerText(f.idKey);
            if (edit->text() != text && !edit->hasFocus())
                edit->setText(text);
            edit->setReadOnly(!editable);
        } else if (auto *button = qobject_cast<QPushButton *>(control)) {
            const bool date = f.type == BillHeaderField::Type::Date;
            // A date field with a name key shows that (the stored time) on a bill not being edited.
            const QString stored = date && !editable && !f.nameKey.isEmpty() ? rowText(m_state->dataItem, toStd(f.nameKey)) : QString();
            const QString text = !stored.isEmpty()                          ? stored
                                 : date                                     ? m_state->headerText(f.idKey).left(10)
                                 : f.type == BillHeaderField::Type::Choice ? f.choiceText(m_state->dataItem)
                                                                            : rowText(m_state->dataItem, toStd(f.nameKey));
            const bool shown = f.type == BillHeaderField::Type::Shown;
            button->setText(text.isEmpty() && editable && !shown ? QStringLiteral("请选择") : text);
            button->setEnabled(editable && !shown);
        }
    }
}
