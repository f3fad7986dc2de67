#include "widgets/controls/keys_into_picker.h"

#include "widgets/messages/dialog_sheet.h"
#include "widgets/page.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QTimer>
#include <QWidget>

// ---------------------------------------------------------------- HeldKeys

HeldKeys::HeldKeys(QObject *parent) : QObject(parent) { qApp->installEventFilter(this); }

HeldKeys::~HeldKeys()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool HeldKeys::inPageOrSheet(const QWidget *w)
{
    for (; w; w = w->parentWidget())
        if (qobject_cast<const Page *>(w) || qobject_cast<const DialogSheet *>(w))
            return true;
    return false;
}

bool HeldKeys::typedText(const QKeyEvent &key)
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)
        return true;
    return !key.text().isEmpty() && key.text().at(0).isPrint();
}

void HeldKeys::hold(const QKeyEvent &key) { m_held << Key{key.key(), key.modifiers(), key.text()}; }

bool HeldKeys::startsWithDigit() const
{
    return !m_held.isEmpty() && m_held.first().text.size() == 1 && m_held.first().text.at(0).isDigit();
}

bool HeldKeys::eventFilter(QObject *watched, QEvent *event)
{
    // A key reaches the window first and then the widget with the keyboard: it is held once, on
    // its way to the widget.
    if (m_done || m_sending || !watched->isWidgetType())
        return false;
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (!typedText(*key)) {
            // A key of its own goes its way as the keyboard delivers it, after what was typed
            // before it.
            ownKeyCame();
            finish();
            return false;
        }
        if (!holdsNow())
            return false;
        hold(*key);
        return true;
    }
    return event->type() == QEvent::KeyRelease && holdsNow();
}

void HeldKeys::sendHeld(const std::function<bool(const QWidget *)> &takes)
{
    // The keys handed on are typed anew where the keyboard is: none of them is held again.
    const QScopedValueRollback<bool> sending(m_sending, true);
    while (!m_held.isEmpty()) {
        QWidget *to = QApplication::focusWidget();
        if (!to || (takes && !takes(to)))
            break;
        const Key k = m_held.takeFirst();
        QKeyEvent press(QEvent::KeyPress, k.key, k.modifiers, k.text);
        QCoreApplication::sendEvent(to, &press);
        QKeyEvent release(QEvent::KeyRelease, k.key, k.modifiers, k.text);
        QCoreApplication::sendEvent(to, &release);
    }
}

void HeldKeys::finish()
{
    m_done = true;
    m_held.clear();
    qApp->removeEventFilter(this);
}

// ---------------------------------------------------------------- KeysIntoPicker

KeysIntoPicker::KeysIntoPicker(QWidget *origin, const QKeyEvent &first) : HeldKeys(origin), m_origin(origin)
{
    hold(first);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { focusMoved(now); });
}

bool KeysIntoPicker::opensPicker(const QKeyEvent &key)
{
    const QString text = key.text();
    return typedText(key) && !text.isEmpty() && text.at(0).isPrint() && text != QLatin1String(" ");
}

bool KeysIntoPicker::takesKeys(const QWidget *w) const
{
    return w && m_origin && w != m_origin && !m_origin->isAncestorOf(w) && inPageOrSheet(w);
}

bool KeysIntoPicker::holdsNow() const
{
    // Until the picker has had the keyboard, everything typed is on its way there; after, only
    // what comes while its wait (or nothing) holds the keyboard.
    if (!m_handed)
        return true;
    const QWidget *focus = QApplication::focusWidget();
    return m_handOnQueued || heldCount() > 0 || !focus || !inPageOrSheet(focus);
}

void KeysIntoPicker::ownKeyCame() { handOn(); }

void KeysIntoPicker::focusMoved(QWidget *now)
{
    if (done() || m_handOnQueued || !takesKeys(now))
        return;
    // Where the picker puts the keyboard once it is shown: the page that opens may rest it on one
    // widget on its way to its search field.
    m_handOnQueued = true;
    QTimer::singleShot(0, this, [this] { handOn(); });
}

void KeysIntoPicker::handOn()
{
    m_handOnQueued = false;
    if (done() || !takesKeys(QApplication::focusWidget()))
        return;
    m_handed = true;
    // A held Enter may send the search, and the picker's wait take the keyboard: the rest waits
    // until the keyboard is back.
    sendHeld([this](const QWidget *w) { return takesKeys(w); });
}

// ---------------------------------------------------------------- KeysForNewBill

KeysForNewBill::KeysForNewBill(QWidget *page) : HeldKeys(page), m_page(page) {}

bool KeysForNewBill::eventFilter(QObject *watched, QEvent *event)
{
    // Only the user's own moves count: the page and the window move the keyboard too as the bill
    // is set up (a widget shown, a window activated, a focused field hidden by a rebuild, which
    // hands the keyboard on as Tab would), and those go where the bill starts; the keyboard given
    // back to the user's field (a wait's mask gone) stays the user's. A click on the field that
    // has the keyboard already (the window put it there) is the user's choice too. The user's own
    // Tab (or a label's shortcut) ends the holding before it moves the keyboard.
    const QEvent::Type type = event->type();
    QWidget *w = watched->isWidgetType() ? static_cast<QWidget *>(watched) : nullptr;
    if ((type == QEvent::FocusIn || type == QEvent::MouseButtonPress) && !done() && m_page && w && m_page->isAncestorOf(w)) {
        if (type == QEvent::MouseButtonPress) {
            if (w->focusPolicy() & Qt::ClickFocus)
                m_placed = w;
        } else {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason == Qt::MouseFocusReason)
                m_placed = w;
            else if (w != m_placed)
                m_placed = nullptr;
        }
    }
    return HeldKeys::eventFilter(watched, event);
}

bool KeysForNewBill::holdsScan() const { return !m_placed && startsWithDigit(); }

QWidget *KeysForNewBill::placedByUser() const
{
    QWidget *focus = QApplication::focusWidget();
    return m_placed && m_placed == focus ? focus : nullptr;
}

bool KeysForNewBill::holdsNow() const
{
    const QWidget *focus = QApplication::focusWidget();
    // A question over the window (a sheet) takes its keys: Enter answers it.
    return m_page && (!focus || m_page->isAncestorOf(focus) || !inPageOrSheet(focus));
}

void KeysForNewBill::ownKeyCame() { sendHeld(); }

void KeysForNewBill::release()
{
    if (m_released || done())
        return;
    m_released = true;
    // Nothing typed yet: the holding ends now, so that what comes next (a key, a click on 保存) is
    // taken in the order it comes.
    if (heldCount() == 0) {
        finish();
        return;
    }
    QTimer::singleShot(0, this, [this] { handOn(); });
}

void KeysForNewBill::startAt(KeysForNewBill *keys, QWidget *first)
{
    // A field the user went to meanwhile keeps the keyboard, and takes what was typed there.
    if (first && !(keys && keys->placedByUser())) {
        first->setFocus(Qt::OtherFocusReason);
        if (auto *edit = qobject_cast<QLineEdit *>(first))
            edit->selectAll();
    }
    if (keys)
        keys->release();
}

QCoro::Task<void> KeysForNewBill::whileAdding(PageLife life, QPointer<KeysForNewBill> keys, QCoro::Task<bool> adding,
                                              std::function<bool()> started)
{
    co_await life(std::move(adding));
    if (keys && !started())
        keys->release();
}

void KeysForNewBill::handOn()
{
    if (done())
        return;
    sendHeld();
    finish();
}

// ---------------------------------------------------------------- KeysForBarcodeBar

KeysForBarcodeBar::KeysForBarcodeBar(QWidget *page, std::function<bool()> looking) : HeldKeys(page), m_page(page), m_looking(std::move(looking))
{
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (done() || m_handOnQueued || !inPage(now))
            return;
        // After the wait that gave the keyboard back has ended whole (the lookup's line is in).
        m_handOnQueued = true;
        QTimer::singleShot(0, this, [this] { handOn(); });
    });
}

KeysForBarcodeBar *KeysForBarcodeBar::of(QWidget *page, std::function<bool()> looking)
{
    for (KeysForBarcodeBar *keys : page->findChildren<KeysForBarcodeBar *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!keys->done())
            return keys;
        // Ended by a key of its own (Esc, an arrow): nothing of it is left to hand on.
        keys->deleteLater();
    }
    return new KeysForBarcodeBar(page, std::move(looking));
}

bool KeysForBarcodeBar::holdsNow() const
{
    // The lookup's wait (or nothing) has the keyboard; what is typed then is the next scan.
    const QWidget *focus = QApplication::focusWidget();
    return m_page && !(focus && inPageOrSheet(focus)) && (heldCount() > 0 || (m_looking && m_looking()));
}

void KeysForBarcodeBar::handOn()
{
    m_handOnQueued = false;
    if (done())
        return;
    sendHeld([this](const QWidget *w) { return inPage(w); });
    if (heldCount() == 0 && !(m_looking && m_looking())) {
        finish();
        deleteLater();
    }
}
