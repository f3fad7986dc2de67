#pragma once
// Keys typed faster than the program puts the keyboard where they belong, held in order and
// handed on once it is there, so that nothing typed is lost.
//
// KeysIntoPicker: keys typed on a field that opens a picker (a name, a code; a scan where the page
// has no barcode bar to take it), carried into the picker: the characters and Enters that come
// before the picker has the keyboard are held and handed to whatever takes the keyboard outside
// `origin` in a page or a sheet (the picker's search field), so a typed Enter searches there.
// While the pick lasts, what is typed when the picker's wait holds the keyboard (its search sent,
// its rows loading) is held too and follows once the keyboard is back in the picker. Any other key
// ends the holding and goes its own way (Esc closes the picker). What is still held when the pick
// ends elsewhere (a check refused it, nothing opened) is dropped with the catcher.
//
// KeysForNewBill: keys typed while a new bill is being set up (right after 新增, before the page
// has put the keyboard on the field the bill starts on), handed to that field once the page says
// it is there (a picker field then opens its picker with them, a goods bill's barcode bar takes a
// scan whole); or, when the user put the keyboard on a field meanwhile, to that field, which
// keeps it. A scan among them (what begins with a digit) goes to the bill's barcode bar instead,
// where the page has one.
//
// KeysForBarcodeBar: the keys of the next scans, typed while the bar's lookup holds the keyboard
// under its wait (a scanner's burst), handed to the bar once it has the keyboard again, each scan
// in its turn.
#include "utils/page_life.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QKeyEvent;
class QWidget;

class HeldKeys : public QObject
{
    Q_OBJECT
public:
    ~HeldKeys() override;

    // The keys held now.
    int heldCount() const { return int(m_held.size()); }

protected:
    explicit HeldKeys(QObject *parent);

    bool eventFilter(QObject *watched, QEvent *event) override;
    // Whether a character or Enter typed now is held rather than delivered.
    virtual bool holdsNow() const = 0;
    // A key of its own (Esc, an arrow, Tab, a function key) came: what was held goes first, where
    // the subclass hands it, and the holding ends.
    virtual void ownKeyCame() = 0;

    // A character or Enter, typed without Ctrl, Alt or Meta: what a scan or a typed name is made
    // of, and what a picker's search takes.
    static bool typedText(const QKeyEvent &key);
    // A page or a sheet over the window takes keys; a wait's mask (the window's own layer) only
    // stands in the way.
    static bool inPageOrSheet(const QWidget *w);
    void hold(const QKeyEvent &key);
    // The first key held is a digit: what a scanner's code begins with.
    bool startsWithDigit() const;
    // Each held key to the widget that has the keyboard as it comes (a held Enter may move it: a
    // search sent), while `takes` (when given) accepts that widget; the rest stays held.
    void sendHeld(const std::function<bool(const QWidget *)> &takes = {});
    // Nothing more is held.
    void finish();
    bool done() const { return m_done; }

private:
    struct Key {
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
    };
    QList<Key> m_held;
    bool m_done = false;
    bool m_sending = false;
};

class KeysIntoPicker : public HeldKeys
{
    Q_OBJECT
public:
    // Holds `first` (the key that opens the picker) and every key after it until the keyboard is
    // outside `origin`.
    KeysIntoPicker(QWidget *origin, const QKeyEvent &first);

    // Whether a key press may open a picker on a field with the keyboard: a character typed
    // without Ctrl, Alt or Meta (Space presses the field as a button does).
    static bool opensPicker(const QKeyEvent &key);

protected:
    bool holdsNow() const override;
    void ownKeyCame() override;

private:
    // The keyboard moved: once it rests outside the origin, the held keys go there.
    void focusMoved(QWidget *now);
    void handOn();
    // Where held keys may go: in a page or a sheet, outside the origin.
    bool takesKeys(const QWidget *w) const;

    QPointer<QWidget> m_origin;
    bool m_handOnQueued = false;
    bool m_handed = false; // the picker has had the keyboard
};

class KeysForNewBill : public HeldKeys
{
    Q_OBJECT
public:
    // Holds what is typed in `page` (or on the window's wait, or where no widget has the
    // keyboard) from now on; owned by the page.
    explicit KeysForNewBill(QWidget *page);

    // The page put the keyboard where the new bill starts: what was held goes there, after the
    // page has finished what it is doing (it may open a picker), and the holding ends.
    void release();
    // The new bill opened on a page of its own, which holds what is typed there from its start
    // until it is set up: what was held goes to that page now, ahead of anything typed after it,
    // and the holding ends.
    void handOnNow() { handOn(); }

    // The field of the page the user put the keyboard on while the bill was set up (a click, Tab)
    // and that still has it: the page leaves it there, and what was held goes to it.
    QWidget *placedByUser() const;
    // What is held begins as a scan does (a digit), and the user put the keyboard nowhere.
    bool holdsScan() const;

    // The new bill is set up and starts at `first` (null: nowhere of its own): the keyboard goes
    // there (a figure typed at once replaces one the bill was given), unless the user put it on a
    // field meanwhile, and what `keys` (may be null) held follows it.
    static void startAt(KeysForNewBill *keys, QWidget *first);
    // 新增 of a saved bill on the page whose life is `life`, run by `adding`, with `keys` holding
    // what is typed from its press: one that started no new bill (`started` false after it:
    // refused, or a question answered no) hands what was held to where the keyboard is; one that
    // did leaves it to startAt.
    static QCoro::Task<void> whileAdding(PageLife life, QPointer<KeysForNewBill> keys, QCoro::Task<bool> adding,
                                         std::function<bool()> started);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool holdsNow() const override;
    void ownKeyCame() override;

private:
    void handOn();

    QPointer<QWidget> m_page;
    QPointer<QWidget> m_placed;
    bool m_released = false;
};

class KeysForBarcodeBar : public HeldKeys
{
    Q_OBJECT
public:
    // Holds what is typed while the keyboard is outside `page` (on a wait's mask, or nowhere) and
    // `looking` says a lookup of its bar runs, until the keyboard is back in the page; owned by
    // the page. It ends once nothing is held and no lookup runs.
    KeysForBarcodeBar(QWidget *page, std::function<bool()> looking);

    // The page's KeysForBarcodeBar that still holds, else a new one.
    static KeysForBarcodeBar *of(QWidget *page, std::function<bool()> looking);

protected:
    bool holdsNow() const override;
    void ownKeyCame() override {}

private:
    // Back in the page: what was held is typed there (a held Enter may start the next lookup,
    // whose wait takes the keyboard again; the rest waits for it).
    void handOn();
    bool inPage(const QWidget *w) const { return w && m_page && m_page->isAncestorOf(w); }

    QPointer<QWidget> m_page;
    std::function<bool()> m_looking;
    bool m_handOnQueued = false;
};
