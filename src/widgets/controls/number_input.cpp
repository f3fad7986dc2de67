/*
 * Shows an integer between a minus and a plus button and reports changes through a stepper that
 * holds the current number. A step counts from that number, writes the result into the field and
 * submits the field's text; typed text is submitted on Enter or when editing ends. The field's
 * modified mark tells typed text not yet reported from text that has been.
 */
#include "widgets/controls/number_input.h"

#include "utils/theme/color_util.h"
#include "utils/form/input_formatters.h"
#include "widgets/controls/control_support.h"
#include "widgets/controls/line_edit_binding.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace {

// The field's input rule: characters "-.0123456789", no decimals, a leading minus allowed.
InputFormatter stepperFormatter()
{
    NumberInputRule rule;
    rule.digit = 0;
    rule.isNegative = true;
    return numberInputFormatter(rule);
}

QToolButton *stepButton(const QString &iconName, const QString &tip, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(iconName == QLatin1String("add") ? QStringLiteral("plusButton") : QStringLiteral("minusButton"));
    b->setToolTip(tip);
    b->setCursor(Qt::PointingHandCursor);
    // Taking the focus on click ends an edit of the field first, so its number counts.
    b->setFocusPolicy(Qt::ClickFocus);
    // Held down, a button clicks again after 400 ms and then every 120 ms, and each of these
    // clicks is a full step with its sound and report.
    b->setAutoRepeat(true);
    b->setAutoRepeatDelay(400);
    b->setAutoRepeatInterval(120);
    b->setFixedSize(34, 34);
    b->setIconSize(QSize(24, 24));
    // restyle() reads the name back to draw the icon anew in the theme's colour.
    b->setProperty("iconName", iconName);
    return b;
}

} // namespace

NumberInput::NumberInput(NumberInputOptions options, QWidget *parent)
    : QWidget(parent), m_stepper(options.quantity, std::move(options.onChanged))
{
    setObjectName(QStringLiteral("numberInput"));
    setFixedWidth(options.width);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_minus = stepButton(QStringLiteral("remove"), QStringLiteral("减一"), this);
    m_plus = stepButton(QStringLiteral("add"), QStringLiteral("加一"), this);
    m_edit = new QLineEdit(m_stepper.text(), this);
    m_edit->setObjectName(QStringLiteral("numberEdit"));
    m_edit->setAlignment(Qt::AlignCenter);
    m_edit->setMaxLength(5);
    m_edit->setReadOnly(options.readOnly);
    LineEditBinding::applyKeyboardType(m_edit, KeyboardType::NumberSigned);
    // No controller or focus node here: the binding serves only to apply the formatter.
    new LineEditBinding(m_edit, nullptr, nullptr, {stepperFormatter()});
    row->addWidget(m_minus);
    row->addWidget(m_edit, 1);
    row->addWidget(m_plus);

    connect(m_minus, &QToolButton::clicked, this, &NumberInput::doMinus);
    connect(m_plus, &QToolButton::clicked, this, &NumberInput::doPlus);
    // Enter, or leaving the field after changing it, submits the field.
    connect(m_edit, &QLineEdit::editingFinished, this, [this] {
        // Enter emits both this signal and returnPressed, and the mark lets just one of them
        // report. Clearing it also keeps a later loss of focus from reporting the same text again.
        if (m_edit->isModified()) {
            m_edit->setModified(false);
            triggerChanged();
        }
    });
    connect(m_edit, &QLineEdit::returnPressed, this, [this] {
        // editingFinished has reported a changed text already; Enter on an unchanged field reports too.
        if (!m_edit->isModified())
            triggerChanged();
    });
    ctl::watchTheme(this, [this] { restyle(); });
}

void NumberInput::restyle()
{
    const QColor fill = CommonColors::barBackgroundColor();
    for (QToolButton *b : {m_minus, m_plus}) {
        // The 34 px button less 5 px of padding on each side leaves the 24 px of the icon.
        b->setStyleSheet(QStringLiteral("QToolButton{background:%1;border:none;padding:5px;}"
                                        "QToolButton:hover{background:%2;}QToolButton:pressed{background:%3;}")
                             .arg(ctl::css(fill), ctl::css(ctl::darken(fill, 6)), ctl::css(ctl::darken(fill, 12))));
        b->setIcon(ctl::icon(b->property("iconName").toString(), ctl::onSurfaceColor(), 24));
    }
    m_edit->setStyleSheet(QStringLiteral("QLineEdit{background:transparent;border:none;padding:4px 0;font-size:14px;color:%1;}")
                              .arg(ctl::css(ctl::onSurfaceColor())));
}

void NumberInput::setNumberData(int number, bool trigger)
{
    m_edit->setText(QString::number(number));
    m_edit->setModified(false);
    // The report is left to triggerChanged(), which runs only when `trigger` is set.
    m_stepper.setNumberData(number, false);
    if (trigger)
        triggerChanged();
}

void NumberInput::triggerChanged()
{
    m_stepper.submitText(m_edit->text());
}

void NumberInput::step(int delta)
{
    ctl::playScanShortSound();
    // Counts from the stepper, not from the field's text. A click takes the focus and so submits a
    // typed 7 first, and plus gives 8; a call of doPlus() from code in the midst of typing counts
    // from the last submitted number.
    const int next = m_stepper.current() + delta;
    m_edit->setText(QString::number(next));
    m_edit->setModified(false);
    triggerChanged();
}

void NumberInput::doPlus() { step(+1); }
void NumberInput::doMinus() { step(-1); }
