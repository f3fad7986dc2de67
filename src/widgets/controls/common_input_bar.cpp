/*
 * Builds text inputs for searching and entering, plus a tappable box that only looks like one.
 * CommonInputBar and CommonInput both lay a frameless QLineEdit in a bordered card and pair it
 * with a TextEditingController, their own or the caller's. Typing goes through handleChange, which
 * with autoSubmit hands the text to m_timer for a later onSubmitted; Enter cancels that pending
 * run and submits at once. CommonInputBar can also carry a menu of query modes, and its results
 * name the mode next to the text. Colours are set in theme callbacks, so style sheets are rebuilt
 * there rather than in the constructors.
 */
#include "widgets/controls/common_input_bar.h"

#include "widgets/controls/control_support.h"
#include "widgets/controls/line_edit_binding.h"
#include "widgets/controls/popup_menu_button_ex.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// The sheet takes padding as top, right, bottom, left, while QMargins is built as left, top,
// right, bottom: QMargins(8, 0, 4, 2) becomes "0px 4px 2px 8px". Keep the order of the arg calls
// when editing.
QString lineEditCss(const QMargins &pad)
{
    return QStringLiteral("QLineEdit{background:transparent;border:none;font-size:14px;color:%1;padding:%2px %3px %4px %5px;}")
        .arg(ctl::css(ctl::onSurfaceColor()))
        .arg(pad.top())
        .arg(pad.right())
        .arg(pad.bottom())
        .arg(pad.left());
}

// Reports focus changes of the widget it is installed on: true on gaining the focus, false on
// losing it. The callback is called unchecked, so it must not be empty.
class FocusWatcher : public QObject
{
public:
    FocusWatcher(QObject *parent, std::function<void(bool)> cb) : QObject(parent), m_cb(std::move(cb)) {}

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::FocusIn)
            m_cb(true);
        else if (e->type() == QEvent::FocusOut)
            m_cb(false);
        // Returning false lets the field handle the event too; otherwise it would miss its own
        // focus handling, such as the caret.
        return false;
    }

private:
    std::function<void(bool)> m_cb;
};

// The card round the frameless field: its border takes the primary colour while the field has the
// focus, the field's own look (as the form fields' underline is), for a blinking caret alone is
// out of sight half of the time.
QString cardCss(const char *id, const QLineEdit *edit)
{
    // The id must equal the card's object name. The # selector keeps background and border on the
    // card alone, so the labels and buttons inside it do not inherit a frame. The focus is read
    // from the field itself, which Qt has already updated when the focus event arrives.
    return QStringLiteral("#%1{background:%2;border:1px solid %3;border-radius:4px;}")
        .arg(QLatin1String(id), ctl::css(ctl::cardColor()), ctl::css(edit->hasFocus() ? ctl::primaryColor() : ctl::borderColor()));
}

// The hint colour comes from the application palette's placeholder role (style sheets cannot set it).
void setPlaceholderColour(QLineEdit *) {}

// The button starts hidden, and its owner shows it while there is text to clear. onTap is called
// without a test, so it must hold a function.
QToolButton *makeClearButton(QWidget *parent, std::function<void()> onTap)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QStringLiteral("clearButton"));
    b->setToolTip(QStringLiteral("清空"));
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    // Without this a click could take the focus from the field, and the user would have to click
    // back into it before typing on.
    b->setFocusPolicy(Qt::NoFocus);
    b->setIconSize(QSize(18, 18));
    b->setFixedSize(36, 26); // inside the 28-high field's 1-pixel border
    b->setStyleSheet(QStringLiteral("QToolButton{border:none;background:transparent;}"));
    ctl::watchTheme(b, [b] { b->setIcon(ctl::icon(QStringLiteral("cancel"), ctl::withOpacity(ctl::onSurfaceColor(), 0.45), 18)); });
    QObject::connect(b, &QToolButton::clicked, parent, [onTap] { onTap(); });
    b->hide();
    return b;
}

QLabel *searchIconLabel(QWidget *parent, int size, double opacity)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QStringLiteral("searchIcon"));
    // The height leaves 2 pixels above and below the icon: size 20 gives a label of 36 by 24.
    l->setFixedSize(36, size + 4);
    l->setAlignment(Qt::AlignCenter);
    ctl::watchTheme(l, [l, size, opacity] {
        l->setPixmap(ctl::iconPixmap(QStringLiteral("search"), ctl::withOpacity(ctl::onSurfaceColor(), opacity), size));
    });
    return l;
}

} // namespace

// A standalone clear button for callers that manage the field themselves. It does not hide itself
// on empty text, and an empty onTap is accepted: the click then does nothing.
MyClearIconButton::MyClearIconButton(std::function<void()> onTap, QWidget *parent) : QToolButton(parent)
{
    setObjectName(QStringLiteral("myClearIconButton"));
    setToolTip(QStringLiteral("清空"));
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setIconSize(QSize(18, 18));
    setFixedSize(26, 26);
    setStyleSheet(QStringLiteral("QToolButton{border:none;background:transparent;}"));
    ctl::watchTheme(this, [this] { setIcon(ctl::icon(QStringLiteral("clear"), ctl::primaryColor(), 18)); });
    connect(this, &QToolButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap)
            onTap();
    });
}

// ---------------------------------------------------------------- CommonInputBar

CommonInputBar::CommonInputBar(CommonInputBarOptions options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("commonInputBar"));
    // A controller from the options stays the caller's and is not reparented here, so it must
    // outlive the bar; one made here is a child of the bar and goes with it.
    m_controller = m_options.controller ? m_options.controller : new TextEditingController(this);
    // With modes on offer the first one is active from the start, so results carry a mode even if
    // the menu is never opened.
    if (!m_options.itemTypes.isEmpty())
        m_mode = 0;
    m_currentText = m_controller->text();

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    // The bar becomes the parent of these widgets and deletes them with itself. Null entries are
    // not allowed.
    for (QWidget *w : m_options.leftWidgets) {
        w->setParent(this);
        row->addWidget(w);
    }

    m_card = new QFrame(this);
    m_card->setObjectName(QStringLiteral("inputBarCard"));
    m_card->setFixedHeight(34);
    auto *cardRow = new QHBoxLayout(m_card);
    cardRow->setContentsMargins(0, 0, 0, 0);
    cardRow->setSpacing(0);
    // The card begins either with the search icon or with the mode menu, not both. Later code
    // tests m_modeButton and m_modeLabel to tell the two forms apart.
    if (m_options.itemTypes.isEmpty()) {
        m_searchIcon = searchIconLabel(m_card, 20, 0.6);
        cardRow->addWidget(m_searchIcon);
    } else {
        auto *face = new QWidget;
        auto *faceRow = new QHBoxLayout(face);
        faceRow->setContentsMargins(8, 0, 0, 2);
        faceRow->setSpacing(0);
        m_modeLabel = new QLabel(face);
        m_modeLabel->setObjectName(QStringLiteral("modeLabel"));
        faceRow->addWidget(m_modeLabel);
        m_modeLine = new QFrame(face);
        m_modeLine->setFixedSize(1, 16);
        faceRow->addSpacing(6);
        faceRow->addWidget(m_modeLine);
        faceRow->addSpacing(6);
        PopupMenuButtonExOptions mo;
        mo.child = face;
        mo.showCheckSpace = true;
        mo.position = PopupMenuPosition::Below;
        // The menu is created without entries; refreshMode fills it once the field exists.
        m_modeButton = new PopupMenuButtonEx({}, mo, m_card);
        m_modeButton->setObjectName(QStringLiteral("modeButton"));
        m_modeButton->setToolTip(QStringLiteral("选择查询方式"));
        cardRow->addWidget(m_modeButton);
    }
    m_edit = new QLineEdit(m_card);
    m_edit->setObjectName(QStringLiteral("inputBarEdit"));
    m_edit->setMinimumWidth(60);
    // The class reads the text now from the field, now from the controller, and relies on this
    // binding to keep the two the same.
    new LineEditBinding(m_edit, m_controller, nullptr, {});
    cardRow->addWidget(m_edit, 1);
    // Clearing from code does not emit textEdited, so handleChange is called by hand; without it
    // an autoSubmit bar would keep showing the result of the removed text.
    m_clear = makeClearButton(m_card, [this] {
        m_controller->clear();
        handleChange(QString());
    });
    cardRow->addWidget(m_clear);
    row->addWidget(m_card, 1);

    for (QWidget *w : m_options.rightWidgets) {
        w->setParent(this);
        row->addWidget(w);
    }

    // textEdited fires for the user's typing only, so text set from code is not submitted by
    // itself. textChanged also fires for changes from code, which the clear button's visibility
    // needs.
    connect(m_edit, &QLineEdit::textEdited, this, &CommonInputBar::handleChange);
    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_clear->setVisible(!text.isEmpty());
    });
    connect(m_edit, &QLineEdit::returnPressed, this, [this] { doSubmitted(m_edit->text()); });
    // The connection above hears later changes only; text the controller already held has to be
    // checked once here.
    m_clear->setVisible(!m_edit->text().isEmpty());

    // Needs the field, the mode label and the menu button, so it cannot move further up.
    refreshMode();
    // Only the card's border follows the focus: the field's own sheet stays as it is.
    m_edit->installEventFilter(new FocusWatcher(m_edit, [this](bool) { m_card->setStyleSheet(cardCss("inputBarCard", m_edit)); }));
    ctl::watchTheme(this, [this] { restyle(); });
    m_timer.loadDelayFromOption();
}

void CommonInputBar::restyle()
{
    m_card->setStyleSheet(cardCss("inputBarCard", m_edit));
    m_edit->setStyleSheet(lineEditCss(m_options.contentPadding));
    setPlaceholderColour(m_edit);
    if (m_modeLabel) {
        m_modeLabel->setStyleSheet(QStringLiteral("color:%1;font-size:14px;background:transparent;")
                                       .arg(ctl::css(ctl::onBackgroundColor())));
        m_modeLine->setStyleSheet(QStringLiteral("background:%1;border:none;").arg(ctl::css(ctl::borderColor())));
    }
}

// Empty when no mode applies, that is when m_mode is not an index into itemTypes. Callers need not
// check the range themselves.
std::optional<MenuItemType> CommonInputBar::currentItemType() const
{
    if (m_mode < 0 || m_mode >= m_options.itemTypes.size())
        return std::nullopt;
    return m_options.itemTypes[m_mode];
}

// The active mode's hint wins if it has one; a mode with an empty hint, or no mode at all, falls
// back to hintText.
QString CommonInputBar::hint() const
{
    const auto mode = currentItemType();
    return mode && !mode->hint.isEmpty() ? mode->hint : m_options.hintText;
}

// Brings hint, label and menu in line with m_mode. The whole menu is rebuilt because the check
// mark is part of the entries: with three modes and m_mode 1, only the second entry gets the
// "check" icon.
void CommonInputBar::refreshMode()
{
    m_edit->setPlaceholderText(hint());
    if (!m_modeButton)
        return;
    m_modeLabel->setText(currentItemType() ? currentItemType()->label : QString());
    QList<PopupMenuButtonExItemModel> items;
    for (int i = 0; i < m_options.itemTypes.size(); ++i) {
        items.append({i == m_mode ? QStringLiteral("check") : QString(), m_options.itemTypes[i].label, [this, i] {
                          // Another mode is another search of the text in the field: it runs at
                          // once, rather than leaving the last mode's result (or 暂无数据) shown.
                          const bool changed = i != m_mode;
                          // This overwrites m_mode, so the comparison has to come before it, and
                          // the submission after it in order to carry the new mode.
                          setCurrentItemType(i);
                          if (changed && !m_controller->text().isEmpty())
                              doSubmitted();
                      }});
    }
    m_modeButton->setItems(items);
    m_modeButton->updateGeometry();
}

// Valid indexes run from 0 to size - 1; others leave the mode as it was. Switching here does not
// submit anything: the search after a switch is started by the menu entry.
void CommonInputBar::setCurrentItemType(int index)
{
    if (index < 0 || index >= m_options.itemTypes.size())
        return;
    // The pending submission keeps the mode it was built with.
    m_mode = index;
    refreshMode();
}

// Picks the second mode, as indexes start at 0; with fewer than two modes the call has no effect.
void CommonInputBar::selectItemType() { setCurrentItemType(1); }

void CommonInputBar::handleChange(const QString &text)
{
    m_currentText = text;
    if (!m_options.autoSubmit)
        return;
    // Mode and text are fixed now, not when the timer fires. If "ab" is typed in mode 0 and code
    // then switches to mode 1, the delayed call still reports mode 0 with "ab".
    const CommonInputBarResult result{currentItemType(), text};
    m_timer.schedule([this, result] {
        if (m_options.onSubmitted)
            m_options.onSubmitted(result);
    });
}

void CommonInputBar::doSubmitted(const QString &text)
{
    // Comes first so that a delayed submission from the last keystroke does not follow this one
    // and run the same search twice.
    m_timer.cancel();
    // Giving up the focus also brings the card's border back to its normal colour through the
    // FocusWatcher.
    m_edit->clearFocus();
    if (m_options.onSubmitted)
        m_options.onSubmitted(CommonInputBarResult{currentItemType(), text});
}

void CommonInputBar::doSubmitted() { doSubmitted(m_controller->text()); }

// With the old text selected, the next key typed replaces it.
void CommonInputBar::selectAllAndFocus()
{
    m_edit->setFocus(Qt::OtherFocusReason);
    m_edit->selectAll();
}

void CommonInputBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The flag limits autofocus to the first showing; coming back to the page later does not pull
    // the focus into the field again.
    if (m_options.autofocus && !m_autofocusDone) {
        m_autofocusDone = true;
        m_edit->setFocus(Qt::OtherFocusReason);
    }
}

// ---------------------------------------------------------------- CommonInput

CommonInput::CommonInput(CommonInputOptions options, QWidget *parent) : QWidget(parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("commonInput"));
    m_controller = m_options.controller ? m_options.controller : new TextEditingController(this);
    m_currentText = m_controller->text();

    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_card = new QFrame(this);
    m_card->setObjectName(QStringLiteral("commonInputCard"));
    m_card->setFixedHeight(28);
    auto *row = new QHBoxLayout(m_card);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The prefix becomes a child of the card and is at least 36 wide. Without one, an 8-pixel gap
    // keeps the text off the border.
    if (m_options.prefix) {
        m_options.prefix->setParent(m_card);
        m_options.prefix->setMinimumWidth(36);
        row->addWidget(m_options.prefix);
    } else {
        row->addSpacing(8);
    }
    m_edit = new QLineEdit(m_card);
    m_edit->setObjectName(QStringLiteral("commonInputEdit"));
    m_edit->setPlaceholderText(m_options.label);
    if (!m_options.enableSuggestions)
        m_edit->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    new LineEditBinding(m_edit, m_controller, nullptr, {});
    row->addWidget(m_edit, 1);
    m_clear = makeClearButton(m_card, [this] {
        m_controller->clear();
        handleChange(QString());
    });
    row->addWidget(m_clear);
    outer->addWidget(m_card);

    if (m_options.clearable)
        connect(m_edit, &QLineEdit::textChanged, this, [this](const QString &text) { m_clear->setVisible(!text.isEmpty()); });
    // With neither option set, typing needs no handling here: currentText() reads the controller,
    // and Enter submits through doSubmit.
    if (m_options.clearable || m_options.autoSubmit)
        connect(m_edit, &QLineEdit::textEdited, this, &CommonInput::handleChange);
    connect(m_edit, &QLineEdit::returnPressed, this, &CommonInput::doSubmit);
    // The button exists even when the input is not clearable; it then stays hidden, since nothing
    // else shows it.
    m_clear->setVisible(m_options.clearable && !m_edit->text().isEmpty());
    if (m_options.onFocusChange)
        m_edit->installEventFilter(new FocusWatcher(m_edit, m_options.onFocusChange));
    // A second filter beside the caller's. Qt runs the filter installed last first, so the border
    // is updated before onFocusChange is called; both return false, so neither blocks the other.
    m_edit->installEventFilter(new FocusWatcher(m_edit, [this](bool) { m_card->setStyleSheet(cardCss("commonInputCard", m_edit)); }));

    ctl::watchTheme(this, [this] { restyle(); });
    m_timer.loadDelayFromOption();
}

void CommonInput::restyle()
{
    m_card->setStyleSheet(cardCss("commonInputCard", m_edit));
    // No padding here, because the prefix or the 8-pixel gap already sets the distance on the
    // left.
    m_edit->setStyleSheet(lineEditCss(QMargins(0, 0, 0, 0)));
    setPlaceholderColour(m_edit);
}

void CommonInput::handleChange(const QString &text)
{
    if (m_options.clearable)
        m_currentText = text;
    if (!m_options.autoSubmit)
        return;
    m_timer.schedule([this, text] {
        if (m_options.onSubmitted)
            m_options.onSubmitted(text);
    });
}

// Unlike the bar's doSubmitted, this keeps the focus, so several entries can be typed in a row.
void CommonInput::doSubmit()
{
    m_timer.cancel();
    // A copy taken up front, so the handler gets the entered text whatever happens to the
    // controller during the call.
    const QString text = m_controller->text();
    if (m_options.onSubmitted)
        m_options.onSubmitted(text);
    // Clears only after the handler has run, and not through handleChange, which with autoSubmit
    // would schedule a further submission with empty text.
    if (m_options.clearAfterSubmit) {
        m_currentText.clear();
        m_controller->clear();
    }
}

void CommonInput::requestFocus() { m_edit->setFocus(Qt::OtherFocusReason); }

// Reads the controller because m_currentText follows typing only when the input is clearable.
QString CommonInput::currentText() const { return m_controller->text(); }

void CommonInput::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_options.autofocus && !m_autofocusDone) {
        m_autofocusDone = true;
        m_edit->setFocus(Qt::OtherFocusReason);
    }
}

// ---------------------------------------------------------------- search app bar

namespace {
// Makes a plain frame act like a button, for the mouse and the keyboard alike. Tab can reach it,
// while a click does not give it the focus.
class ClickFrame : public QFrame
{
public:
    ClickFrame(std::function<void()> onTap, QWidget *parent) : QFrame(parent), m_onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        // The release must fall inside the frame, so pressing and then dragging off it cancels the
        // tap.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_onTap)
            m_onTap();
    }
    void keyPressEvent(QKeyEvent *e) override
    {
        // Without an action the keys go on to QFrame like any others, so a parent can still make
        // use of them.
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) && m_onTap)
            m_onTap();
        else
            QFrame::keyPressEvent(e);
    }

private:
    std::function<void()> m_onTap;
};
} // namespace

namespace WidgetUtil {

// The search box takes no text itself; it is a ClickFrame dressed like an input that runs onTap.
// leading and trailing may be null and then take no space.
QWidget *commonSearchAppBar(QWidget *leading, std::function<void()> onTap, QWidget *trailing, QWidget *parent)
{
    auto *bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("commonSearchAppBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    // Matches the box inside: 32 high plus margins of 8 above and below makes 48.
    bar->setMinimumHeight(48);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(8);
    if (leading)
        row->addWidget(leading);
    auto *card = new ClickFrame(std::move(onTap), bar);
    card->setObjectName(QStringLiteral("searchBox"));
    card->setFixedHeight(32);
    auto *cardRow = new QHBoxLayout(card);
    cardRow->setContentsMargins(0, 0, 0, 0);
    cardRow->setSpacing(0);
    auto *icon = new QLabel(card);
    // The 18-pixel icon is centred in a width of 36, which leaves 9 on each side.
    icon->setFixedSize(18 + 18, 32);
    icon->setAlignment(Qt::AlignCenter);
    auto *text = new QLabel(QStringLiteral("搜索功能应用"), card);
    text->setObjectName(QStringLiteral("searchBoxText"));
    cardRow->addWidget(icon);
    cardRow->addWidget(text, 1);
    row->addWidget(card, 1);
    if (trailing)
        row->addWidget(trailing);
    // Holds all the colours of the bar, so a theme change recolours icon, text, box and background
    // together. The captured widgets are children of bar, which is also the object being watched.
    ctl::watchTheme(bar, [bar, card, icon, text] {
        bar->setStyleSheet(QStringLiteral("#commonSearchAppBar{background:%1;}").arg(ctl::css(ctl::backgroundColor())));
        const QColor dim = ctl::withOpacity(ctl::onBackgroundColor(), 0.6);
        card->setStyleSheet(QStringLiteral("#searchBox{background:%1;border:1px solid %2;border-radius:4px;}")
                                .arg(ctl::css(ctl::cardColor()), ctl::css(ctl::borderColor())));
        icon->setPixmap(ctl::iconPixmap(QStringLiteral("search"), dim, 18));
        text->setStyleSheet(QStringLiteral("color:%1;font-size:14px;background:transparent;").arg(ctl::css(dim)));
    });
    return bar;
}

} // namespace WidgetUtil
