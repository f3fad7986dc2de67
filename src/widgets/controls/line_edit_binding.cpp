/*
 * Keeps a line edit, a text controller and a focus node in step and runs typed edits through the
 * input formatters. A typed change goes through onEdited and then to the controller; a change of
 * the controller comes back through showText. m_syncing marks the binding's own writes so that
 * they do not echo, and m_last keeps the text and cursor from before an edit for the formatters to
 * compare with.
 */
#include "widgets/controls/line_edit_binding.h"

#include <QEvent>
#include <QLineEdit>

LineEditBinding::LineEditBinding(QLineEdit *edit, TextEditingController *controller, FocusNode *focus,
                                 InputFormatters formatters)
    : QObject(edit), m_edit(edit), m_controller(controller), m_focus(focus), m_formatters(std::move(formatters))
{
    if (controller && edit->text() != controller->text())
        showText(controller->text());
    remember();

    // Every change passes here; a change the user made (the line edit marks it modified) is
    // judged by the input rules against the value before it.
    connect(edit, &QLineEdit::textChanged, this, [this](const QString &) {
        // setText clears the modified mark, so text set by the program is not judged.
        if (!m_syncing && m_edit->isModified())
            onEdited(m_edit->text());
        // Comes after onEdited, which still needs the old value. The text is read again below
        // because onEdited may have replaced it; a refused edit then equals the controller's text
        // and is not sent.
        remember();
        const QString text = m_edit->text();
        if (m_controller && !m_syncing && m_controller->text() != text) {
            m_syncing = true;
            m_controller->setText(text);
            m_controller->setSelection(m_edit->cursorPosition(), m_edit->cursorPosition());
            m_syncing = false;
        }
    });
    // Cursor moves without a text change set the place the next insertion is judged from.
    connect(edit, &QLineEdit::cursorPositionChanged, this, [this] {
        // During an edit the text may already differ from m_last, whose cursor has to stay the one
        // from before the edit.
        if (m_edit->text() == m_last.text)
            remember();
    });
    connect(edit, &QLineEdit::selectionChanged, this, [this] {
        if (m_edit->text() == m_last.text)
            remember();
    });
    if (controller) {
        connect(controller, &TextEditingController::textChanged, this, [this](const QString &text) {
            if (m_syncing || m_edit->text() == text)
                return;
            m_syncing = true;
            showText(text);
            m_syncing = false;
        });
        connect(controller, &TextEditingController::selectionChanged, this, [this](int start, int end) {
            // A field nobody types into keeps showing the start of what it holds.
            if (m_syncing || m_edit->isReadOnly())
                return;
            // setSelection takes a length: a selection from 2 to 5 is start 2, length 3.
            if (start == end)
                m_edit->setCursorPosition(start);
            else
                m_edit->setSelection(start, end - start);
        });
    }
    if (focus) {
        connect(focus, &FocusNode::focusRequested, edit, [this] { m_edit->setFocus(Qt::OtherFocusReason); });
        connect(focus, &FocusNode::unfocusRequested, edit, [this] { m_edit->clearFocus(); });
        edit->installEventFilter(this);
        // The field may have the keyboard already, with no FocusIn still to come.
        focus->setHasFocus(edit->hasFocus());
    }
}

void LineEditBinding::remember()
{
    m_last.text = m_edit->text();
    // Typing over a selection inserts at its start: with "234" selected in "12345" that is 1,
    // whichever end the cursor is on.
    m_last.cursor = m_edit->hasSelectedText() ? m_edit->selectionStart() : m_edit->cursorPosition();
}

void LineEditBinding::onEdited(const QString &text)
{
    if (m_formatters.isEmpty())
        return;
    const TextEditValue old = m_last;
    const TextEditValue typed{text, m_edit->cursorPosition()};
    const TextEditValue shown = applyInputFormatters(m_formatters, old, typed);
    if (shown == typed)
        return;
    m_syncing = true;
    m_edit->setText(shown.text);
    m_edit->setCursorPosition(shown.cursor);
    // setText has cleared the mark, yet the edit is still the user's: NumberInput reports a typed
    // number by it.
    m_edit->setModified(true);
    m_syncing = false;
}

void LineEditBinding::showText(const QString &text)
{
    m_edit->setText(text);
    // A picked value longer than its field (several customers, a long name) shows its start: a
    // read-only field has no typing to follow to the end.
    if (m_edit->isReadOnly())
        m_edit->setCursorPosition(0);
}

bool LineEditBinding::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && m_focus) {
        if (event->type() == QEvent::FocusIn)
            m_focus->setHasFocus(true);
        else if (event->type() == QEvent::FocusOut)
            m_focus->setHasFocus(false);
    }
    return false;
}

void LineEditBinding::applyKeyboardType(QLineEdit *edit, KeyboardType type)
{
    Qt::InputMethodHints hints = Qt::ImhNone;
    switch (type) {
    case KeyboardType::Number: hints = Qt::ImhDigitsOnly; break;
    // ImhDigitsOnly leaves out the minus and the decimal point, so signed and decimal fields use
    // the wider hint.
    case KeyboardType::NumberSigned: hints = Qt::ImhFormattedNumbersOnly; break;
    case KeyboardType::NumberDecimal: hints = Qt::ImhFormattedNumbersOnly; break;
    case KeyboardType::Phone: hints = Qt::ImhDialableCharactersOnly; break;
    case KeyboardType::Email: hints = Qt::ImhEmailCharactersOnly; break;
    case KeyboardType::Url: hints = Qt::ImhUrlCharactersOnly; break;
    case KeyboardType::Datetime: hints = Qt::ImhDate | Qt::ImhTime; break;
    case KeyboardType::VisiblePassword: hints = Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase; break;
    case KeyboardType::Text:
    case KeyboardType::Multiline: break;
    }
    edit->setInputMethodHints(hints);
}
