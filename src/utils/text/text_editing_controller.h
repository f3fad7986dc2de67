#pragma once
// The text and focus holders that forms and bars share between page logic and controls: logic
// keeps them (and may read or write the text, or ask for the focus) without knowing any widget;
// the control bound to them mirrors every change both ways.
#include <QObject>
#include <QString>

class TextEditingController : public QObject
{
    Q_OBJECT
public:
    explicit TextEditingController(QObject *parent = nullptr);
    explicit TextEditingController(const QString &text, QObject *parent = nullptr);

    QString text() const { return m_text; }
    // Replaces the text and puts the cursor at its end; nothing is emitted when it is unchanged.
    void setText(const QString &text);
    void clear() { setText(QString()); }

    int selectionStart() const { return m_selStart; }
    int selectionEnd() const { return m_selEnd; }
    // Clamped to the text; start == end is a plain cursor.
    void setSelection(int start, int end);
    void selectAll() { setSelection(0, int(m_text.size())); }

Q_SIGNALS:
    void textChanged(const QString &text);
    void selectionChanged(int start, int end);

private:
    QString m_text;
    int m_selStart = 0;
    int m_selEnd = 0;
};

// The focus of one control. requestFocus()/unfocus() ask the bound control; the control reports
// its real focus back with setHasFocus().
class FocusNode : public QObject
{
    Q_OBJECT
public:
    explicit FocusNode(QObject *parent = nullptr) : QObject(parent) {}

    bool hasFocus() const { return m_hasFocus; }
    void requestFocus() { Q_EMIT focusRequested(); }
    void unfocus() { Q_EMIT unfocusRequested(); }

    // Called by the bound control only.
    void setHasFocus(bool focus);

Q_SIGNALS:
    void focusRequested();
    void unfocusRequested();
    void focusChanged(bool hasFocus);

private:
    bool m_hasFocus = false;
};
