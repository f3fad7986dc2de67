#include "widgets/messages/dialog_sheet.h"
#include "utils/messages/message_util.h"
#include "utils/messages/open_record.h"
#include "widgets/focus_look.h"
#include "widgets/focus_order.h"
#include "widgets/page.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QCheckBox>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QAbstractScrollArea>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QColor kBarrierColor(0, 0, 0, 138);
constexpr int kMinPanelWidth = 280;
constexpr int kMaxPanelWidth = 560;
constexpr int kWindowMargin = 24;

QString buttonStyle(const QColor &primary)
{
    return QStringLiteral("QPushButton { color: %1; background: transparent; border: none; border-radius: 4px;"
                          " padding: 8px 14px; font-weight: 500; min-width: 48px; }"
                          "QPushButton:default { font-weight: 700; border: 1px solid rgba(%2, %3, %4, 96); }"
                          "QPushButton:hover, QPushButton:focus { background: rgba(%2, %3, %4, 24); }"
                          "QPushButton:pressed { background: rgba(%2, %3, %4, 48); }"
                          "QPushButton:disabled { color: rgba(128, 128, 128, 160); }")
        .arg(primary.name())
        .arg(primary.red())
        .arg(primary.green())
        .arg(primary.blue());
}

bool usable(const QWidget *w) { return w && w->isVisible() && w->isEnabled(); }

// How long a sheet that opened on its own stands, once drawn, before a key answers it: the keys
// of whatever she was doing as it came are not read as her answer to what she has not seen.
constexpr qint64 kFirstMomentMs = 600;
// A scanner's keys, and a hand typing on, follow each other closer than this: a key after such a
// pause is a new act at the sheet (a stray digit, then the Enter that answers it).
constexpr qint64 kBurstPauseMs = 500;

// Plain text typed with no Ctrl, Alt or Meta: what a scan and a typed name are made of.
bool typedCharacter(const QKeyEvent &key)
{
    return !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) && !key.text().isEmpty()
           && key.text().at(0).isPrint();
}
bool plainEnter(const QKeyEvent &key)
{
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}
// A field that takes typed text (a read-only one does not).
bool takesText(const QWidget *w) { return usable(w) && w->testAttribute(Qt::WA_InputMethodEnabled); }

// A key that is a modifier alone (Shift held for a capital): no act, and no end of her typing.
bool modifierAlone(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta || key == Qt::Key_AltGr
           || key == Qt::Key_CapsLock;
}

// What the user did last, seen by the application before any widget: an act (a press of the
// pointer, a key that types no text into a field, a shortcut's key, which reaches no widget as a
// key press), or text typed into a field, which she goes on typing in until her next act.
class UserActs : public QObject
{
public:
    static UserActs &instance()
    {
        static UserActs *acts = [] {
            auto *made = new UserActs;
            made->setParent(qApp);
            return made;
        }();
        return *acts;
    }
    UserActs() { qApp->installEventFilter(this); }
    // The field she is typing in: her last input was text typed into it, and it still takes text.
    QWidget *typingIn() const { return m_typing && takesText(m_typedIn) ? m_typedIn.data() : nullptr; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick || type == QEvent::TouchBegin) {
            m_typing = false;
        } else if ((type == QEvent::KeyPress || type == QEvent::ShortcutOverride) && watched->isWidgetType()) {
            // A shortcut's key comes as its override only: seen here, it is an act as any key.
            const auto *key = static_cast<QKeyEvent *>(event);
            if (!modifierAlone(key->key()))
                typed(static_cast<QWidget *>(watched), typedCharacter(*key));
        } else if (type == QEvent::InputMethod && watched->isWidgetType()) {
            if (!static_cast<QInputMethodEvent *>(event)->commitString().isEmpty())
                typed(static_cast<QWidget *>(watched), true);
        }
        return false;
    }

private:
    void typed(QWidget *into, bool text)
    {
        m_typing = text && takesText(into);
        if (m_typing)
            m_typedIn = into;
    }
    bool m_typing = false;
    QPointer<QWidget> m_typedIn;
};

// Watching from the start: the act that opens the first sheet is seen too.
void watchUserActs() { UserActs::instance(); }
Q_COREAPP_STARTUP_FUNCTION(watchUserActs)

} // namespace

bool DialogSheet::takesAnswers() const { return !m_onItsOwn || (m_drawn.isValid() && m_drawn.elapsed() >= kFirstMomentMs); }

QFont dialogTitleFont(const QFont &base)
{
    QFont f = base;
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * 1.35);
    else
        f.setPixelSize(int(f.pixelSize() * 1.35));
    f.setWeight(QFont::Medium);
    return f;
}

QLabel *dialogTextLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

void DialogSheet::AnswerAwaiter::await_suspend(std::coroutine_handle<> handle)
{
    m_handle = handle;
    m_sheet->m_waiter = this;
}

DialogSheet::DialogSheet(QWidget *host, const Setup &desc, QWidget *content)
    : QWidget(host), m_host(host), m_setup(desc), m_recordId(OpenRecord::begin(OpenRecord::Kind::Sheet, this))
{
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("dialogPanel"));
    m_panel->setAttribute(Qt::WA_StyledBackground);
    m_panel->setStyleSheet(desc.bottomSheet
                               ? QStringLiteral("QWidget#dialogPanel { background: palette(window); border-top-left-radius: 10px;"
                                                " border-top-right-radius: 10px; }")
                               : QStringLiteral("QWidget#dialogPanel { background: palette(window); border-radius: 10px; }"));
    m_panel->setFocusPolicy(Qt::StrongFocus); // holds the focus when no field or button should
    FocusLook::holdsKeysWithoutLook(m_panel);
    auto *shadow = new QGraphicsDropShadowEffect(m_panel);
    shadow->setBlurRadius(28);
    shadow->setOffset(0, 6);
    shadow->setColor(QColor(0, 0, 0, 110));
    m_panel->setGraphicsEffect(shadow);

    auto *column = new QVBoxLayout(m_panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    const bool hasTitle = desc.alwaysShowTitle || !desc.title.isEmpty();
    const bool hasButtons = !desc.okText.isEmpty() || !desc.cancelText.isEmpty() || !desc.extraText.isEmpty();
    if (hasTitle) {
        m_title = new QLabel(desc.title, m_panel);
        m_title->setTextFormat(Qt::PlainText);
        m_title->setWordWrap(true);
        m_title->setFont(dialogTitleFont(font()));
        m_title->setContentsMargins(desc.titlePadding.value_or(QMargins(24, 22, 24, content ? 0 : 20)));
        column->addWidget(m_title);
    }
    if (content) {
        m_content = content;
        auto *holder = new QWidget(m_panel);
        auto *holderLayout = new QVBoxLayout(holder);
        holderLayout->setContentsMargins(
            desc.contentPadding.value_or(QMargins(24, hasTitle ? 16 : 22, 24, hasButtons ? 12 : 22)));
        holderLayout->addWidget(content);
        // A content with buttons of its own closes the dialog by closing itself (QWidget::close):
        // the dialog then answers as cancelled, and the content hands its result over itself
        // (seen by the filter below).
        if (desc.minContentWidth > 0)
            content->setMinimumWidth(desc.minContentWidth);
        column->addWidget(holder, 1);
        // A question of three answers has its text as a stop of its own before its buttons: from
        // the default, Shift+Tab reads the text and never reaches the third answer at once.
        if (auto *text = qobject_cast<QLabel *>(content); text && desc.extraCloses && !desc.extraText.isEmpty()) {
            text->setTextInteractionFlags(text->textInteractionFlags() | Qt::TextSelectableByKeyboard);
            text->setFocusPolicy(Qt::StrongFocus);
            // Room inside the text for the focus ring, which would cross its first and last
            // characters; the text stands where it stood.
            const QMargins ring(4, 3, 4, 3);
            text->setContentsMargins(ring);
            holderLayout->setContentsMargins(holderLayout->contentsMargins() - ring);
        }
    }
    if (hasButtons) {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(desc.actionsPadding.value_or(QMargins(12, 4, 12, 12)));
        row->setSpacing(8);
        const QString style = buttonStyle(palette().color(QPalette::Highlight));
        row->addStretch(1);
        if (!desc.cancelText.isEmpty()) {
            m_cancel = new QPushButton(desc.cancelText, m_panel);
            m_cancel->setStyleSheet(style);
            m_cancel->setCursor(Qt::PointingHandCursor);
            connect(m_cancel, &QPushButton::clicked, this, [this] { deliver({AnswerKind::Cancel, {}}); });
            row->addWidget(m_cancel);
        }
        if (!desc.okText.isEmpty()) {
            m_ok = new QPushButton(desc.okText, m_panel);
            m_ok->setStyleSheet(style);
            m_ok->setCursor(Qt::PointingHandCursor);
            // The affirmative button is the default: Enter anywhere in the dialog presses it.
            m_ok->setDefault(true);
            connect(m_ok, &QPushButton::clicked, this, [this] { deliver({AnswerKind::Ok, {}}); });
            row->addWidget(m_ok);
        }
        // The extra stands apart at the card's left, and last in the keys' order: it is reached
        // after the act, never next to the default.
        if (!desc.extraText.isEmpty()) {
            m_extra = new QPushButton(desc.extraText, m_panel);
            m_extra->setObjectName(QStringLiteral("dialogExtra"));
            m_extra->setStyleSheet(style);
            m_extra->setCursor(Qt::PointingHandCursor);
            // A push button of a dialog is pressed by Enter only when it has the focus.
            m_extra->setAutoDefault(false);
            connect(m_extra, &QPushButton::clicked, this, [this] {
                if (m_busy)
                    return;
                if (m_setup.onExtra)
                    m_setup.onExtra();
                if (m_setup.extraCloses)
                    deliver({AnswerKind::Cancel, {}});
            });
            row->insertWidget(0, m_extra);
        }
        column->addLayout(row);
    }
    // With one button only, Enter closes the dialog from the start; a question waits for a choice,
    // unless it asks to be left by 取消 (then Enter and the first focus take that).
    if (m_ok && !m_cancel)
        m_initialFocus = m_ok;
    if (m_ok && m_cancel && desc.cancelIsDefault) {
        m_ok->setDefault(false);
        m_cancel->setDefault(true);
        m_initialFocus = m_cancel;
    }

    QWidget *focus = QApplication::focusWidget();
    m_focusBefore = (focus && host->isAncestorOf(focus)) ? focus : nullptr;
    // Who opened it decides, not the time since her last act: its opener says it came by itself,
    // or it came into what she is typing.
    m_typingIn = UserActs::instance().typingIn();
    m_onItsOwn = desc.byItself || m_typingIn;
    m_owner = pageUnder(host, m_focusBefore);
    // A word is nobody's question: it is read whatever page comes on top meanwhile, and its
    // page's going leaves it unread as little as another page shown over it.
    m_word = !m_cancel && !m_extra && (!content || qobject_cast<QLabel *>(content));
    if (m_owner && !m_word)
        // Queued: the page may go with the window, which takes its sheets with it.
        connect(m_owner, &QObject::destroyed, this, [this] {
            if (!m_busy) {
                hide();
                deleteLater(); // it hands its waiter a cancel
            }
        }, Qt::QueuedConnection);
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { keepFocusInside(now); });
    // The window's resizes, the content's close and what changes inside the card (rows that arrive, a line that shows) is seen at once, at any
    // depth, so the card is fitted before the window draws the change.
    qApp->installEventFilter(this);
    setGeometry(host->rect());
    show();
    raise();
}

DialogSheet::~DialogSheet()
{
    // Its widgets hand the focus on while they go: nothing of the sheet may answer that.
    QObject::disconnect(m_focusWatch);
    OpenRecord::end(m_recordId);
    if (m_waiter) {
        AnswerAwaiter *waiter = m_waiter;
        m_waiter = nullptr;
        resumeLater(waiter, {AnswerKind::Cancel, {}});
    }
}

void DialogSheet::resumeLater(AnswerAwaiter *waiter, const Answer &answer)
{
    waiter->m_answer = answer;
    // Resumed from the event loop, never from inside a click handler of this sheet, so the
    // coroutine may close and delete the sheet freely.
    const std::coroutine_handle<> handle = waiter->m_handle;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
}

void DialogSheet::deliver(const Answer &answer)
{
    if (!m_waiter || m_busy)
        return;
    AnswerAwaiter *waiter = m_waiter;
    m_waiter = nullptr;
    resumeLater(waiter, answer);
}

void DialogSheet::setBusy(bool busy)
{
    m_busy = busy;
    OpenRecord::setBusy(m_recordId, busy);
    if (m_ok)
        m_ok->setEnabled(!busy);
    if (m_cancel)
        m_cancel->setEnabled(!busy);
    if (m_extra)
        m_extra->setEnabled(!busy);
}

void DialogSheet::finish()
{
    // The focus goes back before the sheet hides: hiding it with the focus inside would hand the
    // focus to the next widget of the window's chain (the page's back arrow) on the way. The
    // widget it opened from may have gone meanwhile (a goods line rebuilt): the page's resting
    // place takes it then; without one the window puts it on its page.
    m_finishing = true;
    QWidget *below = pageBelow();
    QWidget *resting = below ? below->property("restingFocus").value<QWidget *>() : nullptr;
    QWidget *back = m_setup.focusRestingPlaceAfter && usable(resting) ? resting
                    : usable(m_focusBefore)                            ? m_focusBefore.data()
                    : usable(resting)                                  ? resting
                                                                       : nullptr;
    if (back)
        back->setFocus(Qt::OtherFocusReason);
    OpenRecord::end(m_recordId);
    hide();
    if (QWidget *focus = QApplication::focusWidget(); !back && focus && isAncestorOf(focus))
        focus->clearFocus();
    deleteLater();
}

void DialogSheet::setInitialFocus(QWidget *widget)
{
    m_initialFocus = widget;
    if (widget && isVisible())
        widget->setFocus(Qt::OtherFocusReason);
}

void closeOpenDialogs()
{
    while (QWidget *popup = QApplication::activePopupWidget()) {
        if (!popup->close())
            break;
    }
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QDialog *>(top); dialog && dialog->isVisible()) {
            dialog->reject();
            continue;
        }
        for (DialogSheet *sheet : top->findChildren<DialogSheet *>())
            if (!sheet->isHidden() && !sheet->isBusy()) {
                // Deleted, it hands its waiter a cancel.
                sheet->hide();
                sheet->deleteLater();
            }
    }
}

void DialogSheet::bringToFront()
{
    raise();
    QWidget *focus = QApplication::focusWidget();
    if (focus && isAncestorOf(focus))
        return;
    refocus();
}

QWidget *DialogSheet::pageUnder(QWidget *host, QWidget *focus)
{
    auto outermost = [host](QWidget *w) -> QWidget * {
        QWidget *page = nullptr;
        for (; w && w != host; w = w->parentWidget())
            if (qobject_cast<Page *>(w))
                page = w;
        return page;
    };
    if (QWidget *page = outermost(focus))
        return page;
    for (Page *page : host->findChildren<Page *>())
        if (page->isVisible())
            return outermost(page);
    return nullptr;
}

QWidget *DialogSheet::owner() const { return pageBelow(); }

QWidget *DialogSheet::pageBelow() const
{
    // A word's page may have been covered by another, or gone: it stands over the page on top.
    if (m_word && !(m_owner && m_owner->isVisible()))
        if (QWidget *top = pageUnder(m_host, nullptr))
            return top;
    return m_owner;
}

bool DialogSheet::isTopSheet() const
{
    const DialogSheet *top = nullptr;
    for (QObject *child : m_host->children())
        if (auto *sheet = qobject_cast<DialogSheet *>(child); sheet && sheet->isVisible())
            top = sheet; // raised on opening: later children lie above earlier ones
    return top == this;
}

bool DialogSheet::standsAbove(QWidget *w) const
{
    QWidget *part = w;
    while (part && part->parentWidget() != m_host)
        part = part->parentWidget();
    if (!part)
        return false;
    const QObjectList &order = m_host->children();
    return order.indexOf(part) > order.indexOf(static_cast<const QObject *>(this));
}

void DialogSheet::refocus()
{
    QWidget *target = usable(m_lastFocus) && isAncestorOf(m_lastFocus) ? m_lastFocus.data()
                      : usable(m_initialFocus)                         ? m_initialFocus.data()
                                                                        : m_panel;
    target->setFocus(Qt::OtherFocusReason);
}

void DialogSheet::keepFocusInside(QWidget *now)
{
    if (m_finishing || !isVisible())
        return;
    if (now && isAncestorOf(now)) {
        m_lastFocus = now;
        return;
    }
    // Another window (a menu, a dialog of its own), a part of the window over the sheet (a wait,
    // a later sheet) or one outside its host keeps it.
    if (now && (now->window() != window() || standsAbove(now) || (now != m_host && !m_host->isAncestorOf(now))))
        return;
    if (!isTopSheet())
        return;
    // Taken by a widget behind the sheet: back at once, before a key reaches it there.
    if (now) {
        refocus();
        return;
    }
    // Dropped (its widget hidden or deleted by a rebuild): back once the widget has gone, unless
    // the card gave it to another of its widgets meanwhile.
    if (m_refocusQueued)
        return;
    m_refocusQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_refocusQueued = false;
        if (m_finishing || !isVisible() || !isTopSheet())
            return;
        QWidget *focus = QApplication::focusWidget();
        if (!focus || (focus->window() == window() && !isAncestorOf(focus) && !standsAbove(focus)))
            refocus();
    });
}

bool DialogSheet::ownsShortcutFor(const QKeyEvent *key) const
{
    // Shortcuts match a keypad key without its keypad modifier as well.
    const QKeySequence pressed(QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
    for (const QShortcut *shortcut : findChildren<QShortcut *>())
        if (shortcut->isEnabled())
            for (const QKeySequence &k : shortcut->keys())
                if (k.matches(pressed) == QKeySequence::ExactMatch)
                    return true;
    return false;
}

namespace {

// Lays out now, deepest first, the layouts inside `root` that wait for a turn of the event loop:
// each level of nested layouts (a row in a box in a scroll area in the content) otherwise passes
// its new size up one turn after the level below, and the card is drawn in between with the new
// rows squeezed into its old height. A scroll area does not pass its content's size on by
// itself: it is told when the size it asks for changed.
void settleLayouts(QWidget *root)
{
    QList<QWidget *> inside = root->findChildren<QWidget *>();
    inside.prepend(root);
    // Each widget comes after all the widgets inside it.
    for (auto it = inside.crbegin(); it != inside.crend(); ++it) {
        QWidget *w = *it;
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w)) {
            const char *asked = "dialogSheetAskedSize";
            const QSize hint = area->sizeHint();
            if (area->property(asked).toSize() != hint) {
                area->setProperty(asked, hint);
                area->updateGeometry();
            }
        }
        if (QLayout *layout = w->layout())
            layout->activate();
    }
}

} // namespace

void DialogSheet::relayout()
{
    if (m_relayingOut)
        return;
    m_relayingOut = true;
    settleLayouts(m_panel);
    placePanel();
    m_relayingOut = false;
}

void DialogSheet::placePanel()
{
    setGeometry(m_host->rect());
    if (m_setup.bottomSheet) {
        const int height = std::min(m_setup.panelHeight > 0 ? m_setup.panelHeight : m_panel->sizeHint().height(),
                                    std::max(80, this->height() - kWindowMargin));
        m_panel->setGeometry(0, this->height() - height, this->width(), height);
        return;
    }
    const int maxWidth = m_setup.panelWidth > 0
        ? std::max(kMinPanelWidth, std::min(m_setup.panelWidth, width() - 2 * kWindowMargin))
        : std::max(kMinPanelWidth, std::min(kMaxPanelWidth, width() - 2 * kWindowMargin));
    const int width = m_setup.panelWidth > 0
        ? maxWidth
        : std::clamp(m_panel->sizeHint().width(), std::min(kMinPanelWidth, maxWidth), maxWidth);
    int height = m_setup.panelHeight > 0 ? m_setup.panelHeight
        : m_panel->hasHeightForWidth()   ? m_panel->heightForWidth(width)
                                         : m_panel->sizeHint().height();
    height = std::min(height, std::max(80, this->height() - 2 * kWindowMargin));
    m_panel->setGeometry((this->width() - width) / 2, (this->height() - height) / 2, width, height);
}

void DialogSheet::paintEvent(QPaintEvent *)
{
    // Nothing typed before it could be seen answers it.
    if (!m_drawn.isValid())
        m_drawn.start();
    QPainter p(this);
    p.fillRect(rect(), kBarrierColor);
}

void DialogSheet::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_panel->geometry().contains(event->position().toPoint()) && m_setup.barrierDismissible)
        deliver({AnswerKind::Cancel, {}});
}

void DialogSheet::mouseReleaseEvent(QMouseEvent *event) { event->accept(); }

void DialogSheet::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        deliver({AnswerKind::Cancel, {}});
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // A focused button of the dialog is pressed itself; from anywhere else Enter presses the
        // default (OK) button.
        auto *focused = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
        const bool ownButton = focused && isAncestorOf(focused) && !qobject_cast<QCheckBox *>(focused)
            && !qobject_cast<QRadioButton *>(focused);
        QAbstractButton *fallback = m_cancel && m_cancel->isDefault() ? m_cancel : m_ok;
        // A content that carries its own buttons names its default one.
        if (!fallback && m_content)
            for (QPushButton *b : m_content->findChildren<QPushButton *>())
                if (b->isDefault() && b->isVisible()) {
                    fallback = b;
                    break;
                }
        QAbstractButton *button = ownButton ? focused : fallback;
        if (button && button->isEnabled() && button->isVisible())
            button->click();
        return;
    }
    default:
        // Characters that no field of the card took (it has none, or the keyboard is on a button,
        // a chip or a row of it) are not for it: a burst on its way elsewhere.
        if (typedCharacter(*event) && event->text() != QLatin1String(" ") && !openedAFieldOfItsOwn(event)) {
            beginBurst(event, burstPlace(event->text().at(0)));
            return;
        }
        event->accept(); // keys never reach the page under the dialog
    }
}

namespace {

// The pages `w` lies in, innermost first.
QList<Page *> pagesHolding(QWidget *w)
{
    QList<Page *> pages;
    for (; w; w = w->parentWidget())
        if (auto *page = qobject_cast<Page *>(w))
            pages << page;
    return pages;
}

const QString kNowhere = QStringLiteral("对话框打开时不能输入：请先完成或关闭对话框，再扫码或输入");

} // namespace

bool DialogSheet::openedAFieldOfItsOwn(const QKeyEvent *key)
{
    const bool seen = m_keyOnItsWay == key;
    m_keyOnItsWay = nullptr;
    QWidget *now = QApplication::focusWidget();
    return seen && now && now != m_keyCameTo && isAncestorOf(now) && takesText(now);
}

DialogSheet::BurstPlace DialogSheet::typingPlace() const
{
    if (!takesText(m_typingIn) || isAncestorOf(m_typingIn))
        return {nullptr, kNowhere};
    for (const Page *page : pagesHolding(m_typingIn))
        if (QString why = page->keysRefusal(); !why.isEmpty())
            return {nullptr, why};
    return {m_typingIn, {}};
}

DialogSheet::BurstPlace DialogSheet::burstPlace(QChar first) const
{
    // Where she was typing, not a field that merely had the keyboard (a quantity tabbed to).
    if (takesText(m_typingIn) && !isAncestorOf(m_typingIn))
        return typingPlace();
    // The pages from the one the keyboard was on outwards, then the page shown under the sheet.
    // (A word stands over the page now on top, which may have covered the one it opened over.)
    QList<Page *> pages = pagesHolding(m_focusBefore && m_focusBefore->isVisible() ? m_focusBefore.data() : nullptr);
    if (QWidget *below = pageBelow()) {
        const QList<Page *> inside = below->findChildren<Page *>();
        for (auto it = inside.crbegin(); it != inside.crend(); ++it)
            if ((*it)->isVisible() && !pages.contains(*it))
                pages << *it;
        if (auto *page = qobject_cast<Page *>(below); page && !pages.contains(page))
            pages << page;
    }
    for (Page *page : pages) {
        if (QString why = page->keysRefusal(); !why.isEmpty())
            return {nullptr, why};
        if (QWidget *field = page->fieldForScan(first))
            return {field, {}};
    }
    return {nullptr, kNowhere};
}

void DialogSheet::beginBurst(QKeyEvent *first, const BurstPlace &place)
{
    m_inBurst = !plainEnter(*first);
    m_burstTo = place.to;
    if (place.to)
        forward(first);
    else
        MessageUtil::showErrorMessage(place.refusal, true);
    // The pause that ends a burst is counted from here: the refusal's toast and sound, slow on a
    // busy computer, are no pause of the scanner's, and the rest of one scan is not refused again.
    m_burstKey.start();
    first->accept();
}

void DialogSheet::forward(QKeyEvent *key)
{
    key->accept();
    if (!m_burstTo)
        return;
    // Typed anew into that field, which keeps its place behind the sheet: the keyboard stays here.
    const QScopedValueRollback<bool> forwarding(m_forwarding, true);
    QPointer<QWidget> to = m_burstTo;
    QKeyEvent press(QEvent::KeyPress, key->key(), key->modifiers(), key->text(), key->isAutoRepeat());
    QCoreApplication::sendEvent(to, &press);
    if (to) {
        QKeyEvent release(QEvent::KeyRelease, key->key(), key->modifiers(), key->text(), key->isAutoRepeat());
        QCoreApplication::sendEvent(to, &release);
    }
}

bool DialogSheet::tookKeyForElsewhere(QKeyEvent *key)
{
    const bool character = typedCharacter(*key);
    const bool enter = plainEnter(*key);
    if (m_inBurst && m_burstKey.elapsed() > kBurstPauseMs)
        m_inBurst = false;
    if (m_inBurst) {
        if (character || enter) {
            forward(key);
            m_burstKey.start();
            m_inBurst = !enter;
            return true;
        }
        // Another key ends the burst and goes its way.
        m_inBurst = false;
    }
    if (takesAnswers())
        return false;
    // The first moment of a sheet that opened on its own: what the user was typing goes on into
    // her field, a scan's Enter with it.
    if ((character || enter) && m_typingIn && !isAncestorOf(m_typingIn)) {
        beginBurst(key, typingPlace());
        return true;
    }
    // A character may still go to a field of the card, or on as a burst; a key that answers
    // answers nothing yet.
    if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Space || enter) {
        key->accept();
        return true;
    }
    return false;
}

bool DialogSheet::event(QEvent *event)
{
    // The keys belong to the dialog: no shortcut of the window (Escape and Alt+Left go back) or of
    // a page behind it (F5, F9) takes one while the keyboard is in it; each comes to the card as
    // a key press. The card's own shortcuts act.
    if (event->type() == QEvent::ShortcutOverride && !ownsShortcutFor(static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void DialogSheet::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    relayout();
    // Shown again (its page is back): the keyboard where it was.
    refocus();
}

// Tab moves among the dialog's own controls only, in the order they stand in the card.
bool DialogSheet::focusNextPrevChild(bool next)
{
    if (FocusOrder::move(m_panel, next))
        return true;
    if (QWidget *w = FocusOrder::firstStop(m_panel, !next))
        w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool DialogSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host && event->type() == QEvent::Resize)
        relayout();
    // A key is seen here on its way to the widget of the card that has the keyboard, before that
    // widget (a focused button presses itself on Enter) can take it as the answer.
    if (event->type() == QEvent::KeyPress && !m_forwarding && !m_finishing && watched->isWidgetType() && isVisible() && isTopSheet()) {
        auto *w = static_cast<QWidget *>(watched);
        if ((w == this || isAncestorOf(w)) && w == (QApplication::focusWidget() ? QApplication::focusWidget() : w)) {
            if (tookKeyForElsewhere(static_cast<QKeyEvent *>(event)))
                return true;
            // Its first sight only: the same key handed on to an editor it opens is not its start.
            if (m_keyOnItsWay != event) {
                m_keyOnItsWay = event;
                m_keyCameTo = w;
            }
        }
    }
    // Another page shown over the one the sheet is for hides it until that page is back; a word
    // stays, over the page then on top.
    if (watched == m_owner && !m_word && !event->spontaneous()) {
        if (event->type() == QEvent::Hide && isVisible()) {
            m_hiddenWithOwner = true;
            hide();
        } else if (event->type() == QEvent::Show && m_hiddenWithOwner) {
            m_hiddenWithOwner = false;
            show();
            raise();
        }
    }
    // The card is placed by hand: when what it holds grows or shrinks (rows that arrive after it
    // opened, a line that shows), it takes the new height at once. A widget shown in a layout has
    // invalidated the layouts above it; any other change asks for a layout.
    const QEvent::Type type = event->type();
    if ((type == QEvent::LayoutRequest || type == QEvent::ShowToParent) && isVisible() && watched->isWidgetType()
        && m_panel->isAncestorOf(static_cast<QWidget *>(watched)))
        relayout();
    if (watched == m_content && event->type() == QEvent::Close) {
        // The content stays shown until the whole dialog goes.
        event->ignore();
        deliver({AnswerKind::Cancel, {}});
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
