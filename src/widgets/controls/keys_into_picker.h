#pragma once
// Keys typed on a field that opens a picker (a scan, a name, a code), carried into the picker: the
// characters and Enters that come before the picker has the keyboard are held, in order, and
// handed to whatever takes the keyboard outside `origin` in a page or a sheet (the picker's search
// field), so nothing typed is lost and a scan's Enter searches for it there. Any other key ends the
// holding and goes its own way (Esc closes the picker). What is still held when the pick ends
// elsewhere (a check refused it, nothing opened) is dropped with the catcher.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QKeyEvent;
class QWidget;

class KeysIntoPicker : public QObject
{
    Q_OBJECT
public:
    // Holds `first` (the key that opens the picker) and every key after it until the keyboard is
    // outside `origin`.
    KeysIntoPicker(QWidget *origin, const QKeyEvent &first);
    ~KeysIntoPicker() override;

    // Whether a key press may open a picker on a field with the keyboard: a character typed
    // without Ctrl, Alt or Meta (Space presses the field as a button does).
    static bool opensPicker(const QKeyEvent &key);

    // The keys held so far (none once they were handed on).
    int heldCount() const { return int(m_held.size()); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Key {
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
    };
    // A character or Enter, typed without Ctrl, Alt or Meta: what a scan or a typed name is made
    // of, and what the picker's search takes.
    static bool typedText(const QKeyEvent &key);
    void hold(const QKeyEvent &key);
    // Nothing more is held.
    void finish();
    // The keyboard moved: once it rests outside the origin, the held keys go there.
    void focusMoved(QWidget *now);
    void handOn();

    QPointer<QWidget> m_origin;
    QList<Key> m_held;
    bool m_handOnQueued = false;
    bool m_done = false;
};
