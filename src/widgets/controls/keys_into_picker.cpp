#include "widgets/controls/keys_into_picker.h"

#include "widgets/messages/dialog_sheet.h"
#include "widgets/page.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <utility>

namespace {

// A page or a sheet over the window takes keys; a wait's mask (the window's own layer) only
// stands in the way until the picker opens.
bool inPageOrSheet(const QWidget *w)
{
    for (; w; w = w->parentWidget())
        if (qobject_cast<const Page *>(w) || qobject_cast<const DialogSheet *>(w))
            return true;
    return false;
}

} // namespace

KeysIntoPicker::KeysIntoPicker(QWidget *origin, const QKeyEvent &first) : QObject(origin), m_origin(origin)
{
    hold(first);
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { focusMoved(now); });
}

KeysIntoPicker::~KeysIntoPicker()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool KeysIntoPicker::opensPicker(const QKeyEvent &key)
{
    const QString text = key.text();
    return typedText(key) && !text.isEmpty() && text.at(0).isPrint() && text != QLatin1String(" ");
}

void KeysIntoPicker::hold(const QKeyEvent &key) { m_held << Key{key.key(), key.modifiers(), key.text()}; }

bool KeysIntoPicker::eventFilter(QObject *watched, QEvent *event)
{
    // A key reaches the window first and then the widget with the keyboard: it is held once, on
    // its way to the widget.
    if (m_done || !watched->isWidgetType())
        return false;
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (!typedText(*key)) {
            // A key of its own (Esc, an arrow, a function key) goes its way as the keyboard
            // delivers it, after what was typed before it, when the picker is there to take that.
            handOn();
            finish();
            return false;
        }
        hold(*key);
        return true;
    }
    return event->type() == QEvent::KeyRelease;
}

bool KeysIntoPicker::typedText(const QKeyEvent &key)
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)
        return true;
    return !key.text().isEmpty() && key.text().at(0).isPrint();
}

void KeysIntoPicker::finish()
{
    m_done = true;
    m_held.clear();
    qApp->removeEventFilter(this);
}

void KeysIntoPicker::focusMoved(QWidget *now)
{
    if (m_done || m_handOnQueued || !now || !m_origin || now == m_origin || m_origin->isAncestorOf(now))
        return;
    // Where the picker puts the keyboard once it is shown: the page that opens may rest it on one
    // widget on its way to its search field.
    m_handOnQueued = true;
    QTimer::singleShot(0, this, [this] { handOn(); });
}

void KeysIntoPicker::handOn()
{
    m_handOnQueued = false;
    QWidget *target = QApplication::focusWidget();
    if (m_done || !target || !m_origin || target == m_origin || m_origin->isAncestorOf(target) || !inPageOrSheet(target))
        return;
    const QList<Key> held = std::exchange(m_held, {});
    finish();
    for (const Key &k : held) {
        // Each key where the keyboard is as it comes: a held Enter may move it (a search sent).
        QWidget *to = QApplication::focusWidget();
        if (!to)
            break;
        QKeyEvent press(QEvent::KeyPress, k.key, k.modifiers, k.text);
        QCoreApplication::sendEvent(to, &press);
        QKeyEvent release(QEvent::KeyRelease, k.key, k.modifiers, k.text);
        QCoreApplication::sendEvent(to, &release);
    }
}
