/*
 * Holds text, selection and focus, and signals real changes only. That lets a control and the page
 * logic mirror each other without an endless echo: a value sent back unchanged stops at the
 * equality check.
 */
#include "utils/text/text_editing_controller.h"

#include <algorithm>

TextEditingController::TextEditingController(QObject *parent) : QObject(parent) {}

TextEditingController::TextEditingController(const QString &text, QObject *parent)
    : QObject(parent), m_text(text), m_selStart(int(text.size())), m_selEnd(int(text.size()))
{
}

void TextEditingController::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    // Moved before the signal, so textChanged handlers see the new cursor; selectionChanged is not
    // emitted for this move.
    m_selStart = m_selEnd = int(text.size());
    Q_EMIT textChanged(m_text);
}

void TextEditingController::setSelection(int start, int end)
{
    const int len = int(m_text.size());
    // Each end is clamped alone and not sorted, so start may lie after end.
    start = std::clamp(start, 0, len);
    end = std::clamp(end, 0, len);
    if (start == m_selStart && end == m_selEnd)
        return;
    m_selStart = start;
    m_selEnd = end;
    Q_EMIT selectionChanged(start, end);
}

void FocusNode::setHasFocus(bool focus)
{
    if (focus == m_hasFocus)
        return;
    m_hasFocus = focus;
    Q_EMIT focusChanged(focus);
}
