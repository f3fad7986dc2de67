#pragma once
// The one base dialog every dialog is built on: a card centred over the root window on a dimming
// barrier that takes every click. It is a child of the window (not a separate window) so that a
// click beside the card can close it, as the dialogs that allow this expect, and so that toasts and
// the loading indicator can show above it.
//
// While it is open the keyboard stays in it: Tab goes round its card, a focus that falls out (its
// field deleted or hidden, a page behind taking it) comes back to where it was in the card, and no
// key reaches a shortcut of the page or the window behind it (the card's own shortcuts act). It
// belongs to the page it opened over: hidden while another page is shown over that one, shown
// again with the keyboard where it was when that page is back, and answered as cancelled when the
// page goes. A word (a sheet that asks nothing: its one button, or none, over a text) is said over
// the page on top instead: a page shown over the one it opened over (a bill that opens once the
// read it waited for came) and a page that goes leave it standing over the page then on top,
// until it is read.
//
// A key typed for another place is never its answer. Characters that reach the card without a
// field of its own taking them (a scan typed at a pick sheet, at a word, at a panel whose keyboard
// is on a chip) are a burst on its way elsewhere: they and the Enter that ends them go into the
// field the user was typing in when the sheet opened, else into the field the page takes scans in
// (a bill's barcode bar), else they are refused in words; the sheet stays as it was. A page under
// a wait of its own (a save on its way) takes none of them, and says so. Who opened the sheet
// decides whether its keys are its own at once: a sheet that answers her act (a click, a key, a
// shortcut, a wait she stands under) takes them from the start; one that comes by itself (a late
// word, one said over the window, its opener says so) or that opens while she is typing text
// outside it takes no key as its answer before it has been drawn and stood its first moment:
// what she was typing goes on into her field, and an Enter, Space or Escape then answers nothing.
#include <QElapsedTimer>
#include <QMargins>
#include <QPointer>
#include <QWidget>
#include <coroutine>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

class DialogSheet : public QWidget
{
    Q_OBJECT
public:
    struct Setup {
        QString title;       // no title line when empty (unless alwaysShowTitle)
        QString okText;      // no OK button when empty
        QString cancelText;  // no cancel button when empty
        bool barrierDismissible = false;
        bool alwaysShowTitle = false;
        std::optional<QMargins> titlePadding;
        std::optional<QMargins> contentPadding;
        std::optional<QMargins> actionsPadding;
        int minContentWidth = 0;
        // Enter and the first focus go to the cancel button instead of OK (when both are shown).
        bool cancelIsDefault = false;
        // A button at the left of the row that runs `onExtra` and leaves the dialog open.
        QString extraText;
        std::function<void()> onExtra;
        // The extra button is a third answer: after `onExtra` it closes the dialog as cancelled.
        bool extraCloses = false;
        // The card's size (0: as its content asks), each kept within the window.
        int panelWidth = 0;
        int panelHeight = 0;
        // The card stands at the window's bottom edge, full width, its upper corners rounded.
        bool bottomSheet = false;
        // Closed, the keyboard goes to the resting place of the page it opened over (where the
        // page's first input goes: a bill's barcode bar) rather than back to the widget it opened
        // from (a goods line's button, where a scanner's Enter would open the sheet again).
        bool focusRestingPlaceAfter = false;
        // It comes by itself, not at the user's act: what became of a write she stopped waiting
        // for, said when its answer comes; a word said over the window by a wait for the pages.
        bool byItself = false;
    };

    enum class AnswerKind { Ok, Cancel, Link };
    struct Answer {
        AnswerKind kind = AnswerKind::Cancel;
        QString link;
    };

    // Awaits the user's next answer: OK, cancel (the cancel button, Escape, a click outside the
    // card when allowed, the window going away) or a link of the content.
    class AnswerAwaiter
    {
    public:
        explicit AnswerAwaiter(DialogSheet *sheet) : m_sheet(sheet) {}
        bool await_ready() const noexcept { return m_sheet.isNull(); }
        void await_suspend(std::coroutine_handle<> handle);
        Answer await_resume() const { return m_answer; }

    private:
        friend class DialogSheet;
        QPointer<DialogSheet> m_sheet;
        std::coroutine_handle<> m_handle;
        Answer m_answer;
    };

    // Shows the sheet over `host` at once; `content` (may be null) becomes the card's middle part.
    DialogSheet(QWidget *host, const Setup &desc, QWidget *content);
    ~DialogSheet() override;

    AnswerAwaiter nextAnswer() { return AnswerAwaiter(this); }
    // Hands an answer to the waiting coroutine; ignored while none waits (an OK action running).
    void deliver(const Answer &answer);
    // While busy (an OK action runs) the buttons are disabled and nothing closes the dialog.
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    // Hides the sheet and deletes it later.
    void finish();
    // The widget that gets the focus when the sheet opens (the card itself when none).
    void setInitialFocus(QWidget *widget);
    // Above everything else in the window, with the keyboard (kept where it is inside the card).
    void bringToFront();
    // Lays out what changed inside the card and fits the card to it, within the window.
    void relayout();

    QWidget *panel() const { return m_panel; }
    QWidget *content() const { return m_content; }
    QLabel *titleLabel() const { return m_title; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *extraButton() const { return m_extra; }
    // The page the sheet stands over (none over a window without pages): the one it opened over,
    // or, for a word, the page on top since.
    QWidget *owner() const;
    bool barrierDismissible() const { return m_setup.barrierDismissible; }
    // It opened on its own: it came by itself, or as she typed text outside it.
    bool openedOnItsOwn() const { return m_onItsOwn; }
    // Whether a key may answer it now: any time, unless it opened on its own and has not yet
    // stood its first moment since it was first drawn.
    bool takesAnswers() const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static void resumeLater(AnswerAwaiter *waiter, const Answer &answer);
    void placePanel();
    // The focus moved: a focus behind the sheet, or none, comes back into it.
    void keepFocusInside(QWidget *now);
    void refocus();
    // The open sheet over all others of the window.
    bool isTopSheet() const;
    // `w` lies in a part of the window stacked above the sheet (a toast, a wait, a later sheet).
    bool standsAbove(QWidget *w) const;
    // A shortcut of the card's own that takes this key.
    bool ownsShortcutFor(const class QKeyEvent *key) const;
    // The page the sheet opened over: the outermost page holding the focus then, else the page shown.
    static QWidget *pageUnder(QWidget *host, QWidget *focus);
    // The page it stands over now (owner()).
    QWidget *pageBelow() const;
    // A key on its way to a widget of the card that is not the sheet's answer (a burst's, or one
    // typed in the first moment) goes elsewhere or nowhere: true when it was taken so.
    bool tookKeyForElsewhere(QKeyEvent *key);
    // Where keys sent on from the sheet go, or, with no field, the words that refuse them.
    struct BurstPlace {
        QWidget *to = nullptr;
        QString refusal;
    };
    // A burst begins with `first` (its Enter alone ends it at once), for `place`.
    void beginBurst(QKeyEvent *first, const BurstPlace &place);
    // Where a burst that begins with `first` goes: the field the user was typing in when the sheet
    // opened, else the page's field for a scan; refused while the page holding it is under a wait.
    BurstPlace burstPlace(QChar first) const;
    // The field she was typing in, unless its page takes no keys now.
    BurstPlace typingPlace() const;
    void forward(QKeyEvent *key);
    // `key`, come back to the card unused, moved the keyboard into a field of the card on its way.
    bool openedAFieldOfItsOwn(const QKeyEvent *key);

    QWidget *m_host;
    Setup m_setup;
    QWidget *m_panel = nullptr;
    QWidget *m_content = nullptr;
    QLabel *m_title = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_extra = nullptr;
    QPointer<QWidget> m_initialFocus;
    QPointer<QWidget> m_focusBefore;
    QPointer<QWidget> m_owner;
    // The widget of the card that had the keyboard last.
    QPointer<QWidget> m_lastFocus;
    bool m_hiddenWithOwner = false;
    bool m_word = false;
    bool m_finishing = false;
    bool m_refocusQueued = false;
    QMetaObject::Connection m_focusWatch;
    AnswerAwaiter *m_waiter = nullptr;
    bool m_busy = false;
    // Its entry in the record of open questions and waits, from its opening to its close.
    quint64 m_recordId = 0;
    bool m_relayingOut = false;
    // Whether it opened on its own, since when it has been drawn, and the field she was typing in
    // when it opened.
    bool m_onItsOwn = false;
    QElapsedTimer m_drawn;
    QPointer<QWidget> m_typingIn;
    // The burst under way and where it goes (null: nowhere, refused), since its last key, and a
    // key being handed on.
    bool m_inBurst = false;
    QPointer<QWidget> m_burstTo;
    QElapsedTimer m_burstKey;
    bool m_forwarding = false;
    // The key on its way through the card and the widget of it that had the keyboard as it came:
    // a key that moved the keyboard into a field of the card (a table's first key opens its cell's
    // editor and is typed there) was the card's, though the table passes it on.
    const QEvent *m_keyOnItsWay = nullptr;
    QPointer<QWidget> m_keyCameTo;
};

// Closes what is open over the program's windows when the session they belong to ends (a logout,
// another account set): pop-up menus, the dialogs that are windows of their own (window-modal
// ones opened with open() included) and the sheets inside a window, each answered as cancelled,
// so a choice made in one cannot reach a page of the session left. A sheet whose OK runs (the
// one that chose the next account set) ends by itself and stays.
void closeOpenDialogs();

// The text style of dialog titles and of the plain text contents.
QFont dialogTitleFont(const QFont &base);
// A plain (never rich) text for the content of a dialog: wraps, and can be selected for copying.
QLabel *dialogTextLabel(const QString &text, QWidget *parent = nullptr);
