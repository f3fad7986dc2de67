/*
 * Turns field descriptions into widgets and stacks them in a form that can be rebuilt while it is
 * in use. FormUtil::formWidget picks the widget for one description; FormView lays the results out
 * in a column and, round each rebuild, notes the focused control and gives the focus to its
 * counterpart. In a text field an edit passes the length and input rules, reaches the controller,
 * then userEdited, which reports it and may validate it. Validation sets the error text first and
 * restyles afterwards, because the underline and helper colours are read from it.
 */
#include "widgets/form/form_util.h"
#include "widgets/controls/label_focus.h"

#include "utils/theme/color_util.h"

#include "widgets/controls/common_input_bar.h"
#include "widgets/controls/control_support.h"
#include "widgets/controls/field_text_field.h"
#include "widgets/controls/line_edit_binding.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// A function-local static is made on first use, so a type can be registered from another file's
// static initialiser whatever the order of initialisation.
QHash<QString, FormFieldFactory> &registry()
{
    static QHash<QString, FormFieldFactory> r;
    return r;
}

QColor labelColour() { return ColorUtil::labelColor(); }

QWidget *emptyBox(QWidget *parent, int w = 0, int h = 0)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("emptyBox"));
    box->setFixedSize(w, h);
    return box;
}

// The button takes no focus, so clicking it leaves the cursor in the text field beside it. The
// icon is set inside the theme callback because its colour is mixed from the theme's.
QToolButton *iconSuffix(const QString &icon, const QString &tooltip, std::function<void()> onTap, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QStringLiteral("suffixButton"));
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolTip(tooltip);
    b->setIconSize(QSize(20, 20));
    b->setFixedSize(28, 28);
    b->setStyleSheet(QStringLiteral("QToolButton{border:none;background:transparent;}"));
    ctl::watchTheme(b, [b, icon] { b->setIcon(ctl::icon(icon, ctl::withOpacity(ctl::onSurfaceColor(), 0.7), 20)); });
    QObject::connect(b, &QToolButton::clicked, b, [onTap = std::move(onTap)] {
        if (onTap)
            onTap();
    });
    return b;
}

// A custom builder wins over the named icons, and its result may be null, which the caller must
// check. "clear" and "scan" have special handling; other names go straight to a plain icon button.
QWidget *buildSuffix(const FormSuffix &s, QWidget *parent)
{
    if (s.build) {
        QWidget *w = s.build();
        if (w)
            w->setParent(parent);
        return w;
    }
    if (s.icon == QLatin1String("clear")) {
        auto *b = new MyClearIconButton(s.onTap, parent);
        if (!s.tooltip.isEmpty())
            b->setToolTip(s.tooltip);
        return b;
    }
    if (s.icon == QLatin1String("scan"))
        return iconSuffix(QStringLiteral("scan"), s.tooltip.isEmpty() ? QStringLiteral("扫一扫") : s.tooltip, s.onTap, parent);
    return iconSuffix(s.icon, s.tooltip, s.onTap, parent);
}

// A combo box that can be locked without being disabled, so it keeps its normal look. The value
// could change by popup, wheel or key, so all three are blocked; code can still set the index.
class ReadOnlyComboBox : public QComboBox
{
public:
    using QComboBox::QComboBox;
    bool readOnly = false;

protected:
    void showPopup() override
    {
        if (!readOnly)
            QComboBox::showPopup();
    }
    void wheelEvent(QWheelEvent *e) override
    {
        // An ignored wheel event goes on to the parent, so the page scrolls even with the pointer
        // over a locked box.
        if (readOnly)
            e->ignore();
        else
            QComboBox::wheelEvent(e);
    }
    void keyPressEvent(QKeyEvent *e) override
    {
        // Tab and Shift+Tab are let through to the base class, so the lock does not hold the
        // keyboard in the box.
        if (readOnly && e->key() != Qt::Key_Tab && e->key() != Qt::Key_Backtab)
            e->ignore();
        else
            QComboBox::keyPressEvent(e);
    }
};

// Stands in for the date range control when no registered factory has produced one.
QWidget *dateRangePlaceholder(const FormFieldModel &m, QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QStringLiteral("dateRangePlaceholder"));
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 8, 0, 8);
    col->setSpacing(4);
    if (!m.labelText.isEmpty())
        col->addWidget(new QLabel(m.labelText, w));
    auto *note = new QLabel(QStringLiteral("日期范围选择暂不可用"), w);
    note->setObjectName(QStringLiteral("placeholderNote"));
    col->addWidget(note);
    ctl::watchTheme(w, [w] {
        // Both labels are styled in one pass, told apart by object name: the note is 14px in the
        // disabled colour, the title 12px in the label colour. Renaming the note would give it the
        // title's look.
        for (QLabel *l : w->findChildren<QLabel *>())
            l->setStyleSheet(QStringLiteral("color:%1;font-size:%2px;")
                                 .arg(ctl::css(l->objectName() == QLatin1String("placeholderNote") ? ctl::disabledColor() : labelColour()))
                                 .arg(l->objectName() == QLatin1String("placeholderNote") ? 14 : 12));
    });
    return w;
}

QWidget *elevatedButton(const FormFieldModel &m, QWidget *parent)
{
    auto *b = new QPushButton(m.labelText, parent);
    b->setObjectName(QStringLiteral("elevatedButton"));
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(40);
    ctl::watchTheme(b, [b] {
        const QColor bg = ctl::isDarkTheme() ? ctl::withOpacity(ctl::primaryColor(), 0.16) : ctl::surfaceColor();
        b->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border:1px solid %3;border-radius:20px;"
                                        "padding:0 24px;font-size:14px;font-weight:500;}"
                                        "QPushButton:hover{background:%4;}QPushButton:pressed{background:%5;}")
                             .arg(ctl::css(bg), ctl::css(ctl::primaryColor()), ctl::css(ctl::borderColor()),
                                  ctl::css(ctl::withOpacity(ctl::primaryColor(), 0.08)),
                                  ctl::css(ctl::withOpacity(ctl::primaryColor(), 0.16))));
    });
    // The click handler outlives this call, so it keeps its own copy of the callback instead of a
    // reference into the model.
    const auto onPressed = m.onPressed;
    QObject::connect(b, &QPushButton::clicked, b, [onPressed] {
        if (onPressed)
            onPressed();
    });
    return b;
}

QWidget *switchControl(const FormFieldModel &m, QWidget *parent)
{
    auto *s = new SwitchButton(parent);
    s->setObjectName(QStringLiteral("formSwitch"));
    s->setControlled(true); // reports nothing: pages with a working switch supply their own
    // A value that is not a boolean, null included, shows as off; the type is tested before
    // get<bool> is reached. setChecked does not pass through nextCheckState, so it works in
    // controlled mode too.
    s->setChecked(m.value.is_boolean() && m.value.get<bool>());
    return s;
}

} // namespace

// ---------------------------------------------------------------- SwitchButton

SwitchButton::SwitchButton(QWidget *parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the switch, but a click does not take the focus from the field being edited.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Called by QAbstractButton on a click. In controlled mode the checked state stays as it was and
// only the wanted state is emitted, so the switch turns when the owner answers with setChecked.
void SwitchButton::nextCheckState()
{
    if (m_controlled) {
        Q_EMIT toggleRequested(!isChecked());
        return;
    }
    QAbstractButton::nextCheckState();
}

void SwitchButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The 44 by 24 track starts at x = 2 and is centred vertically: at a height of 32 it spans y
    // from 4 to 28.
    const QRectF track = QRectF(2, (height() - 24) / 2.0, 44, 24);
    const bool on = isChecked();
    QColor trackFill = on ? ctl::primaryColor() : ctl::withOpacity(ctl::onSurfaceColor(), 0.12);
    if (!isEnabled())
        trackFill = ctl::withOpacity(ctl::onSurfaceColor(), 0.08);
    p.setPen(on ? Qt::NoPen : QPen(ctl::withOpacity(ctl::onSurfaceColor(), 0.5), 1.5));
    p.setBrush(trackFill);
    // The inset is half the 1.5 pen width, which keeps the whole outline inside the track.
    p.drawRoundedRect(track.adjusted(0.75, 0.75, -0.75, -0.75), 12, 12);
    const double d = on ? 18 : 12;
    // The knob's centre sits 12 from the end it rests at: the track runs from x = 2 to 46, so off
    // is at 14 with radius 6 and on is at 34 with radius 9.
    const double cx = on ? track.right() - 12 : track.left() + 12;
    p.setPen(Qt::NoPen);
    p.setBrush(on ? ctl::onPrimaryColor() : ctl::withOpacity(ctl::onSurfaceColor(), 0.5));
    p.drawEllipse(QPointF(cx, track.center().y()), d / 2, d / 2);
    if (ctl::hasKeyboardFocus(this)) {
        p.setPen(QPen(ctl::withOpacity(ctl::primaryColor(), 0.5), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(track.adjusted(-1.5, -1.5, 1.5, 1.5), 13, 13);
    }
}

// ---------------------------------------------------------------- FormTextField

FormTextField::FormTextField(const FormFieldModel &model, QWidget *parent)
    : QWidget(parent), m_model(model), m_controller(model.controller)
{
    setObjectName(QStringLiteral("formTextField"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 8, 0, 4);
    col->setSpacing(2);

    // The starting text counts as already reported, so an edit that ends in this same text does
    // not call onChanged.
    m_reported = model.controller ? model.controller->text() : QString();
    m_label = new QLabel(model.labelText, this);
    m_label->setObjectName(QStringLiteral("formLabel"));
    // The label is made even without text and merely hidden, because restyle() and the label click
    // below use it unconditionally.
    m_label->setVisible(!model.labelText.isEmpty());
    col->addWidget(m_label);

    auto *lineRow = new QHBoxLayout;
    lineRow->setContentsMargins(0, 0, 0, 0);
    lineRow->setSpacing(4);
    // No line limit means multi-line, so a one-line field must ask for maxLines = 1. This choice
    // decides which of m_line and m_plain exists.
    const bool multi = !model.maxLines.has_value() || *model.maxLines > 1;
    const bool readOnly = model.readOnly.value_or(false);
    if (!multi) {
        auto *edit = new FieldLineEdit(this);
        m_line = edit;
        edit->setObjectName(QStringLiteral("formLineEdit"));
        edit->setReadOnly(readOnly);
        edit->setPlaceholderText(model.hintText);
        if (model.maxLength)
            edit->setMaxLength(*model.maxLength);
        if (model.obscureText.value_or(false))
            edit->setEchoMode(QLineEdit::Password);
        if (model.keyboardType)
            LineEditBinding::applyKeyboardType(edit, *model.keyboardType);
        // For a one-line field the controller, focus node and formatters are handed to the
        // binding. The multi-line branch below does that work itself.
        new LineEditBinding(edit, model.controller, model.focusNode, model.inputFormatters);
        edit->onTap = model.onTap;
        if (readOnly && model.onTap)
            edit->setCursor(Qt::PointingHandCursor);
        // textEdited is emitted for the user's edits and not for setText, so text written by the
        // program is not reported through this connection.
        connect(edit, &QLineEdit::textEdited, this, [this](const QString &) { userEdited(m_line->text()); });
        // setText clears the modified flag and typing sets it. An unmodified change therefore came
        // from the program and becomes the new baseline, so the next edit is compared with what
        // the field showed.
        connect(edit, &QLineEdit::textChanged, this, [this](const QString &t) {
            if (!m_line->isModified())
                m_reported = t;
        });
        lineRow->addWidget(edit, 1);
    } else {
        m_plain = new QPlainTextEdit(this);
        m_plain->setObjectName(QStringLiteral("formPlainTextEdit"));
        m_plain->setReadOnly(readOnly);
        m_plain->setPlaceholderText(model.hintText);
        m_plain->setTabChangesFocus(true);
        m_plain->setFrameShape(QFrame::NoFrame);
        m_plain->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_plain->document()->setDocumentMargin(1);
        // The first text is set before textChanged is connected, so filling the field does not
        // count as an edit.
        if (model.controller)
            m_plain->setPlainText(model.controller->text());
        m_plainLast = m_plain->toPlainText();
        connect(m_plain, &QPlainTextEdit::textChanged, this, [this] {
            // Set while this class writes the text itself, here or from the controller; without it
            // each write would come back in as a user's edit.
            if (m_syncing)
                return;
            QString text = m_plain->toPlainText();
            // The longest text and the input rules hold for pasted and typed text alike.
            TextEditValue shown{text, m_plain->textCursor().position()};
            // Too long a text is refused whole, not cut: with a limit of 5, "abcde" and a typed
            // "f" goes back to "abcde" with the cursor at the end. Text already over the limit may
            // still be shortened, as the new length must also exceed the previous one. The input
            // formatters run only when this test passes the text.
            if (m_model.maxLength && text.size() > *m_model.maxLength && text.size() > m_plainLast.size())
                shown = {m_plainLast, int(m_plainLast.size())};
            else if (!m_model.inputFormatters.isEmpty())
                shown = applyInputFormatters(m_model.inputFormatters, {m_plainLast, int(m_plainLast.size())}, shown);
            if (shown.text != text) {
                m_syncing = true;
                m_plain->setPlainText(shown.text);
                // setPlainText puts the cursor at the start, so it is placed again, held to the
                // length of the corrected text because a position past the end is out of range.
                QTextCursor c = m_plain->textCursor();
                c.setPosition(std::min<int>(shown.cursor, int(shown.text.size())));
                m_plain->setTextCursor(c);
                m_syncing = false;
                text = shown.text;
            }
            // Remembered as the last accepted text, which the next refused edit falls back to and
            // the formatters get as the old value.
            m_plainLast = text;
            // The controller is updated before userEdited runs, so an onChanged handler that reads
            // the controller finds the new text. The flag stops the controller's own signal from
            // writing the text back and losing the cursor.
            if (m_controller && m_controller->text() != text) {
                m_syncing = true;
                m_controller->setText(text);
                m_syncing = false;
            }
            fitPlainHeight();
            userEdited(text);
        });
        if (model.controller) {
            connect(model.controller, &TextEditingController::textChanged, this, [this](const QString &t) {
                // Equal text is left alone, because setting it again would move the cursor to the
                // start.
                if (m_syncing || m_plain->toPlainText() == t)
                    return;
                m_syncing = true;
                m_plain->setPlainText(t);
                // Text from the page bypasses the limit and the formatters, yet it becomes the
                // base that later edits are checked against.
                m_plainLast = t;
                m_syncing = false;
                fitPlainHeight();
            });
        }
        if (model.focusNode) {
            FocusNode *fn = model.focusNode;
            // With m_plain as the context object the connections end with the editor, even if the
            // focus node lives on in the page.
            connect(fn, &FocusNode::focusRequested, m_plain, [this] { m_plain->setFocus(Qt::OtherFocusReason); });
            connect(fn, &FocusNode::unfocusRequested, m_plain, [this] { m_plain->clearFocus(); });
        }
        // Two filters are needed: focus and key events arrive at the editor itself, mouse and
        // resize events at its viewport.
        m_plain->installEventFilter(this);
        m_plain->viewport()->installEventFilter(this);
        lineRow->addWidget(m_plain, 1);
    }
    if (model.enabled.has_value())
        input()->setEnabled(*model.enabled);
    if (!model.suffixWidget.isEmpty()) {
        m_suffix = buildSuffix(model.suffixWidget, this);
        // A custom suffix builder may return nothing, and the row then holds the input alone.
        // Beside a multi-line input the suffix stays at the top rather than moving down as the
        // text grows.
        if (m_suffix)
            lineRow->addWidget(m_suffix, 0, multi ? Qt::AlignTop : Qt::AlignVCenter);
    }
    col->addLayout(lineRow);
    ctl::focusFieldOnLabelClick(m_label, input());
    // The underline takes the room of its thick form always, and a field that can be told it is
    // wrong keeps a line for the message: focus and messages coming and going never move what
    // stands below, so a click aimed at the next field does not land on a label.
    m_underline = new QFrame(this);
    m_underline->setObjectName(QStringLiteral("formUnderline"));
    m_underline->setFixedHeight(2);
    col->addWidget(m_underline);

    m_helper = new QLabel(this);
    m_helper->setObjectName(QStringLiteral("formHelper"));
    m_helper->setWordWrap(true);
    // The pixel size is set on the font as well as in the style sheet, so the height reserved
    // below is measured with the size the message is drawn in.
    QFont helperFont = m_helper->font();
    helperFont.setPixelSize(12);
    m_helper->setFont(helperFont);
    if (model.validatorFunc)
        m_helper->setMinimumHeight(QFontMetrics(helperFont).height());
    showHelper(model.helperText);
    col->addWidget(m_helper);

    if (m_line)
        m_line->installEventFilter(this);
    ctl::watchTheme(this, [this] { restyle(); });
    if (m_plain)
        fitPlainHeight();
    // A message shown goes as soon as the text is right, also when the page wrote the text (a code
    // made from the name, a picked value): after the field has taken the controller's text.
    if (model.controller)
        connect(model.controller, &TextEditingController::textChanged, this, [this] {
            // Qt runs slots in the order they were connected. The multi-line handler above was
            // connected first, so text() already gives the new text when validate() reads it.
            if (!m_error.isEmpty())
                validate();
        });
}

// The constructor makes exactly one of the two editors; the cast only gives both branches a common
// type.
QWidget *FormTextField::input() const { return m_line ? static_cast<QWidget *>(m_line) : m_plain; }

QString FormTextField::text() const { return m_line ? m_line->text() : m_plain->toPlainText(); }

QString FormTextField::errorText() const { return m_error; }

// Derives the whole look from the error, the focus, the enabled state and the theme, and stores
// nothing. Code that changes one of these has to call it afterwards, as validate(), clearError()
// and the event filter do.
void FormTextField::restyle()
{
    // Colours go into style sheets: the application's style sheet overrides widget palettes.
    m_label->setStyleSheet(QStringLiteral("color:%1;font-size:12px;background:transparent;")
                               .arg(ctl::css(m_model.required ? ctl::primaryColor() : labelColour())));

    const QColor textColour = input()->isEnabled() ? ctl::onSurfaceColor() : ctl::withOpacity(ctl::onSurfaceColor(), 0.38);
    const QString inputCss = QStringLiteral("background:transparent;border:none;padding:4px 0;font-size:14px;color:%1;")
                                 .arg(ctl::css(textColour));
    if (m_line)
        m_line->setStyleSheet(QStringLiteral("QLineEdit{%1}").arg(inputCss));
    else
        m_plain->setStyleSheet(QStringLiteral("QPlainTextEdit{%1}").arg(inputCss));

    const bool focused = input()->hasFocus();
    // An error outranks the focus, and the focus outranks the resting colour. A read-only field
    // without an error keeps the plain border colour even when focused, though its line still
    // becomes thick.
    QColor line = !m_error.isEmpty() ? ctl::errorColor() : focused ? ctl::primaryColor() : ctl::borderColor(0.45);
    if (m_model.readOnly.value_or(false) && m_error.isEmpty())
        line = ctl::borderColor();
    const bool thick = focused || !m_error.isEmpty();
    // The frame is 2px high in both forms: the thick line fills it as a background, the thin one
    // draws a 1px border at its bottom, so the switch moves nothing.
    m_underline->setStyleSheet(thick ? QStringLiteral("background:%1;border:none;").arg(ctl::css(line))
                                     : QStringLiteral("background:transparent;border:none;border-bottom:1px solid %1;")
                                           .arg(ctl::css(line)));

    m_helper->setStyleSheet(QStringLiteral("color:%1;font-size:12px;background:transparent;")
                                .arg(ctl::css(m_error.isEmpty() ? labelColour() : ctl::errorColor())));
}

// Estimates the wrapped lines from text widths instead of asking the layout. A paragraph 450px
// wide in a usable width of 200 counts as 3 lines, an empty one as 1. With a line spacing of 17
// those 3 lines give 3 * 17 + 14 = 65px.
void FormTextField::fitPlainHeight()
{
    if (!m_plain)
        return;
    const QFontMetrics fm(m_plain->font());
    int lines = 0;
    // The floor of 50 keeps the divisor positive while the viewport has no real width yet; the
    // resize event later repeats the estimate with the true one.
    const int width = std::max(50, m_plain->viewport()->width() - 8);
    for (QTextBlock b = m_plain->document()->begin(); b.isValid(); b = b.next()) {
        const int w = fm.horizontalAdvance(b.text());
        lines += std::max(1, int(std::ceil(double(w) / width)));
    }
    // The minimum is applied before the maximum, so when the two conflict maxLines wins.
    lines = std::max(lines, m_model.minLines.value_or(1));
    // A text that fits shows no scroll bar (the estimate may miss by a few pixels of padding);
    // one that is cut at the most lines scrolls.
    const bool cut = m_model.maxLines && lines > *m_model.maxLines;
    if (cut)
        lines = *m_model.maxLines;
    m_plain->setVerticalScrollBarPolicy(cut ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    m_plain->setFixedHeight(lines * fm.lineSpacing() + 14);
}

// The shared end of both editors' edit paths: it drops edits that changed nothing, reports the
// rest and then decides whether to validate.
void FormTextField::userEdited(const QString &text)
{
    // A refused edit leaves the text as it was: that is no change.
    if (text == m_reported)
        return;
    // Stored before the callback, so if the callback leads back here with the same text, the check
    // above ends it.
    m_reported = text;
    // The callback may rebuild the surrounding FormView. Its clear() detaches the old controls and
    // deletes them later, so this field is still alive for the lines that follow.
    if (m_model.onChanged)
        m_model.onChanged(Row(text.toStdString()));
    // Validate while editing when the form says so, and always once a message is shown, so it
    // goes away as soon as the text is right.
    bool live = !m_error.isEmpty() || m_model.validatesAsTyped;
    // The nearest FormView above decides, and the search is skipped when validation is already
    // due. The field may sit inside a group card, so looking at the direct parent would not be
    // enough.
    for (QWidget *p = parentWidget(); p && !live; p = p->parentWidget()) {
        if (auto *form = qobject_cast<FormView *>(p)) {
            live = form->autovalidateMode() == FormView::AutovalidateMode::OnUserInteraction;
            break;
        }
    }
    if (live)
        validate();
}

// The validator returns nothing for a right text and a message for a wrong one. The result follows
// whether a message was returned, so an empty message still fails the field while the helper text
// stays shown. Without a validator the field passes.
bool FormTextField::validate()
{
    std::optional<QString> message;
    if (m_model.validatorFunc)
        message = m_model.validatorFunc(text());
    m_error = message.value_or(QString());
    showHelper(m_error.isEmpty() ? m_model.helperText : m_error);
    restyle();
    return !message.has_value();
}

// Takes the message away without running the validator; the text may still be wrong and fail the
// next validate().
void FormTextField::clearError()
{
    m_error.clear();
    showHelper(m_model.helperText);
    restyle();
}

// Helper text and error share this one label, so the caller passes whichever applies, and
// restyle() gives it the matching colour.
void FormTextField::showHelper(const QString &text)
{
    m_helper->setText(text);
    // Empty, the line stays where a message may come.
    m_helper->setVisible(!text.isEmpty() || m_model.validatorFunc);
}

bool FormTextField::eventFilter(QObject *watched, QEvent *event)
{
    const bool isInput = watched == m_line || watched == m_plain;
    if (isInput && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // Only the multi-line editor tells the focus node here; a one-line field's node was handed
        // to its binding.
        if (m_model.focusNode && watched == m_plain)
            m_model.focusNode->setHasFocus(event->type() == QEvent::FocusIn);
        restyle();
    }
    // A scroll area gets its mouse events on the viewport, so a filter on the editor alone would
    // miss the tap.
    if (m_plain && watched == m_plain->viewport() && event->type() == QEvent::MouseButtonRelease && m_model.onTap)
        m_model.onTap();
    // A read-only picker opens from the keyboard too, as the one-line fields do.
    if (m_plain && watched == m_plain && event->type() == QEvent::KeyPress && m_plain->isReadOnly() && m_model.onTap) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F4) {
            // The key is consumed after opening the picker, so the editor does not also act on it.
            m_model.onTap();
            return true;
        }
    }
    // A new width changes how many lines the text wraps into, so the height has to follow.
    if (m_plain && watched == m_plain->viewport() && event->type() == QEvent::Resize)
        fitPlainHeight();
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- FormDropdownField

FormDropdownField::FormDropdownField(const FormFieldModel &model, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("formDropdownField"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 4);
    col->setSpacing(4);
    if (!model.labelText.isEmpty()) {
        col->addSpacing(8 - 4);
        m_label = new QLabel(model.labelText, this);
        m_label->setObjectName(QStringLiteral("formLabel"));
        col->addWidget(m_label);
    }
    auto *combo = new ReadOnlyComboBox(this);
    m_combo = combo;
    combo->setObjectName(QStringLiteral("formComboBox"));
    combo->readOnly = model.readOnly.value_or(false);
    combo->setMinimumHeight(32);
    if (model.items.is_array()) {
        // The name is what the user sees and the id, as text, is the item's data. Anything but an
        // array leaves the list empty.
        for (const Row &item : model.items)
            combo->addItem(jsonText(rowValue(item, "name")), jsonText(rowValue(item, "id")));
    }
    const QString current = model.value.is_null() ? QString() : jsonText(model.value);
    // Both sides went through jsonText, so ids are compared as text. A null value or an id that is
    // not in the list gives index -1, and nothing is selected.
    combo->setCurrentIndex(model.value.is_null() ? -1 : combo->findData(current));
    if (combo->readOnly)
        combo->setCursor(Qt::ArrowCursor);
    const auto onChanged = model.onChanged;
    if (!combo->readOnly) {
        // activated comes from the user's choice and not from setCurrentIndex, so setting the
        // initial value reports nothing. It also comes when the current item is picked again.
        connect(combo, &QComboBox::activated, this, [combo, onChanged](int index) {
            // The id goes out as a JSON string, whatever JSON type it had in the items.
            if (onChanged)
                onChanged(Row((index < 0 ? QString() : combo->itemData(index).toString()).toStdString()));
        });
    }
    col->addWidget(combo);
    ctl::watchTheme(this, [this] {
        if (m_label)
            m_label->setStyleSheet(QStringLiteral("color:%1;font-size:12px;").arg(ctl::css(labelColour())));
    });
}

// An empty string means that nothing is selected.
QString FormDropdownField::currentId() const
{
    return m_combo->currentIndex() < 0 ? QString() : m_combo->currentData().toString();
}

// ---------------------------------------------------------------- FormUtil

void FormUtil::registerFieldType(const QString &fieldType, FormFieldFactory factory)
{
    // Registering a type again replaces its factory, and an empty factory takes the type out of
    // the table.
    if (factory)
        registry().insert(fieldType, std::move(factory));
    else
        registry().remove(fieldType);
}

bool FormUtil::hasFieldType(const QString &fieldType) { return registry().contains(fieldType); }

// Tries the page's own widget first, then the built-in types, then the registered factories, so a
// factory registered under a built-in name is not reached. The result is not null, which FormView
// relies on: what nothing can build becomes an empty box.
QWidget *FormUtil::formWidget(const FormFieldModel &model, const WidgetsByType *widgetsByType, QWidget *parent)
{
    if (widgetsByType) {
        // The page's widgets are looked up by the raw fieldType, while the choices below use
        // effectiveType(). FormView::setFields repeats this same lookup to learn who owns the
        // widget.
        if (QWidget *own = widgetsByType->value(model.fieldType)) {
            // Without a parent given, the page's widget stays where it is instead of being
            // detached.
            if (parent)
                own->setParent(parent);
            return own;
        }
    }
    const QString type = model.effectiveType();
    if (type == QLatin1String("TextFormField"))
        return new FormTextField(model, parent);
    // A missing width or height counts as 0, and fractions are rounded because widget sizes are
    // whole pixels.
    if (type == QLatin1String("SizedBox"))
        return emptyBox(parent, int(std::lround(model.width.value_or(0))), int(std::lround(model.height.value_or(0))));
    if (type == QLatin1String("ElevatedButton"))
        return elevatedButton(model, parent);
    if (type == QLatin1String("Switch"))
        return switchControl(model, parent);
    if (type == QLatin1String("Row")) {
        auto *row = new QWidget(parent);
        row->setObjectName(QStringLiteral("formRow"));
        auto *lay = new QHBoxLayout(row);
        lay->setContentsMargins(0, 0, 0, 0);
        return row;
    }
    if (type == QLatin1String("DropdownButtonFormField"))
        return new FormDropdownField(model, parent);
    if (auto it = registry().constFind(type); it != registry().constEnd()) {
        QWidget *w = nullptr;
        if (type == QLatin1String("MySelectDateRangeField")) {
            // The range shown: the value's range map, else only the type: defaultValue, or 10 (全部).
            FormFieldModel range = model;
            if (!range.value.is_object()) {
                range.value = Row::object();
                range.value["dtype"] = model.defaultValue.value_or(10);
            }
            w = (*it)(range, parent);
        } else {
            w = (*it)(model, parent);
        }
        // A factory may return null; the code then falls through to the placeholder or the empty
        // box.
        if (w)
            return w;
    }
    if (type == QLatin1String("MySelectDateRangeField"))
        return dateRangePlaceholder(model, parent);
    return emptyBox(parent);
}

// Gives one widget for each model, in the same order, so callers may match the two lists by index.
QList<QWidget *> FormUtil::formWidgets(const FormFieldModels &models, const WidgetsByType *widgetsByType, QWidget *parent)
{
    QList<QWidget *> out;
    out.reserve(models.size());
    for (const FormFieldModel &m : models)
        out.append(formWidget(m, widgetsByType, parent));
    return out;
}

// Makes one framed card for each group, with the group's widgets as children of the card. An empty
// group still gives a card.
QList<QWidget *> FormUtil::formGroupCards(const QList<FormFieldModels> &groups, const WidgetsByType *widgetsByType,
                                          QWidget *parent)
{
    QList<QWidget *> cards;
    for (const FormFieldModels &group : groups) {
        auto *card = new QFrame(parent);
        card->setObjectName(QStringLiteral("formGroupCard"));
        auto *col = new QVBoxLayout(card);
        col->setContentsMargins(10, 0, 10, 10);
        col->setSpacing(0);
        for (QWidget *w : formWidgets(group, widgetsByType, card))
            col->addWidget(w);
        ctl::watchTheme(card, [card] {
            // The selector names the card, so the border and background do not spread to the
            // widgets inside it.
            card->setStyleSheet(QStringLiteral("#formGroupCard{background:%1;border:1px solid %2;border-radius:8px;}")
                                    .arg(ctl::css(ctl::cardColor()), ctl::css(ctl::borderColor())));
        });
        cards.append(card);
    }
    return cards;
}

// ---------------------------------------------------------------- FormView

FormView::FormView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("formView"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
}

// Empties the column in two ways, by owner: the page's controls are only hidden and detached, so
// the page can hand them in again, while the form's own are also deleted.
void FormView::clear()
{
    for (const QPointer<QWidget> &w : std::as_const(m_pageControls)) {
        // The page may have deleted its control since the last build; the guarded pointer is null
        // then.
        if (w) {
            m_column->removeWidget(w);
            w->hide();
            w->setParent(nullptr);
        }
    }
    m_pageControls.clear();
    // Later, not now: the rebuild may run inside a click on one of these controls (a clear icon).
    for (QWidget *w : std::as_const(m_controls)) {
        m_column->removeWidget(w);
        w->hide();
        // Detaching at once matters although deletion comes later: textFields() and the focus
        // search go through the form's children and would otherwise still find the old controls.
        w->setParent(nullptr);
        w->deleteLater();
    }
    m_controls.clear();
    // takeAt hands the layout item over to the caller. What is left at this point is the likes of
    // the closing stretch, which would pile up with each rebuild.
    while (QLayoutItem *item = m_column->takeAt(0))
        delete item;
}

namespace {

// The control that has the keyboard's focus in a form, told so that its counterpart in the form
// built anew is found: a text field by its controller (the page keeps its controllers), else by
// its place among the text fields; any other control by its place among those of its class.
struct FocusMark {
    // Null means that no control of the form had the focus. After the rebuild this is only tested
    // for null, since the old control may be on its way to deletion.
    QWidget *widget = nullptr;
    // A guarded pointer, so a controller deleted during the rebuild reads as null and the place is
    // used instead.
    QPointer<TextEditingController> controller;
    // Stays -1 unless the focus was in a text field; counterpartOf picks its way of searching by
    // this.
    int textPlace = -1;
    QByteArray className;
    int classPlace = -1;
    int cursor = 0;
};

// Has to run before clear(), while the old controls are still under the form and hold the focus.
FocusMark markFocus(FormView *form)
{
    FocusMark mark;
    QWidget *focus = QApplication::focusWidget();
    if (!focus || !form->isAncestorOf(focus))
        return mark;
    mark.widget = focus;
    const QList<FormTextField *> fields = form->textFields();
    for (int i = 0; i < fields.size(); ++i) {
        FormTextField *field = fields.at(i);
        if (field->input() != focus)
            continue;
        mark.controller = field->model().controller;
        mark.textPlace = i;
        if (QLineEdit *edit = field->lineEdit())
            mark.cursor = edit->cursorPosition();
        else
            mark.cursor = field->plainTextEdit()->textCursor().position();
        return mark;
    }
    mark.className = focus->metaObject()->className();
    int place = 0;
    // Counts the widgets of the same class that come before the focused one, so the second
    // QToolButton gets place 1. A class without Q_OBJECT, such as ReadOnlyComboBox, reports its
    // base's name and is counted with it.
    for (QWidget *w : form->findChildren<QWidget *>()) {
        if (w == focus) {
            mark.classPlace = place;
            break;
        }
        if (mark.className == w->metaObject()->className())
            ++place;
    }
    return mark;
}

// Searches the rebuilt form. The controller comes first because it still identifies a field after
// fields were added or moved; the place is the fallback when there is no controller or no new
// field uses it.
QWidget *counterpartOf(FormView *form, const FocusMark &mark)
{
    if (mark.textPlace >= 0) {
        const QList<FormTextField *> fields = form->textFields();
        if (mark.controller)
            for (FormTextField *field : fields)
                if (field->model().controller == mark.controller)
                    return field->input();
        // The new form may have fewer text fields, in which case nothing gets the focus.
        return mark.textPlace < fields.size() ? fields.at(mark.textPlace)->input() : nullptr;
    }
    int place = 0;
    // place++ is evaluated only for widgets of the marked class, the same count markFocus made.
    for (QWidget *w : form->findChildren<QWidget *>())
        if (mark.className == w->metaObject()->className() && place++ == mark.classPlace)
            return w;
    return nullptr;
}

// Lays the new controls out now, from the scroll area's page down to the form: the focus given to
// one of them scrolls it into view, which needs the place it will have, not the one it was born at.
void layOutNow(QWidget *form)
{
    QList<QWidget *> chain;
    for (QWidget *w = form; w && !w->isWindow(); w = w->parentWidget()) {
        // Prepending puts the outermost widget first, as a parent's layout must size a child
        // before the child's own layout can divide that space.
        chain.prepend(w);
        if (qobject_cast<QScrollArea *>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
            break; // the scroll area's page (its viewport's child)
    }
    for (QWidget *w : std::as_const(chain))
        if (QLayout *l = w->layout())
            l->activate();
}

} // namespace

// Keeps a fixed order: mark the focus, release it, clear, build, then find the counterpart. build
// runs before this returns, so callers may capture their locals by reference.
void FormView::rebuild(const std::function<void()> &build)
{
    const FocusMark mark = markFocus(this);
    // Let go first: hidden one by one, the old controls would hand the focus down to the last of
    // them, and the page would scroll after it to the form's end.
    if (mark.widget)
        mark.widget->clearFocus();
    clear();
    build();
    // The stretch takes the spare height at the end, so a short form stays at the top.
    m_column->addStretch(1);
    if (!mark.widget)
        return;
    QWidget *again = counterpartOf(this, mark);
    // Asks whether the control would show along with its window, not whether it is on screen now,
    // so the focus is also restored in a window that is not shown yet.
    if (!again || !again->isVisibleTo(window()) || !again->isEnabled())
        return;
    layOutNow(this);
    again->setFocus(Qt::OtherFocusReason);
    if (auto *edit = qobject_cast<QLineEdit *>(again)) {
        // The new text may be shorter: a cursor that stood at 8 goes to 3 in "abc".
        edit->setCursorPosition(std::min(mark.cursor, int(edit->text().size())));
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(again)) {
        QTextCursor cursor = plain->textCursor();
        // characterCount includes the closing paragraph mark, so the last valid position is one
        // less: "abc" counts 4 and allows up to 3.
        cursor.setPosition(std::min(mark.cursor, plain->document()->characterCount() - 1));
        plain->setTextCursor(cursor);
    }
}

void FormView::setFields(const FormFieldModels &models, const WidgetsByType *widgetsByType)
{
    rebuild([&] {
        for (const FormFieldModel &m : models) {
            QWidget *w = FormUtil::formWidget(m, widgetsByType, this);
            // Compares the result with the page's map to settle ownership. A page control filed
            // under m_controls would be deleted by the next clear().
            if (widgetsByType && widgetsByType->value(m.fieldType) == w)
                m_pageControls.append(w);
            else
                m_controls.append(w);
            m_column->addWidget(w);
            // clear() hid the page's controls explicitly, so they stay hidden until shown again.
            // It must also happen before rebuild() checks whether the counterpart is visible.
            w->show();
        }
    });
}

void FormView::setGroups(const QList<FormFieldModels> &groups, const WidgetsByType *widgetsByType)
{
    rebuild([&] {
        m_column->setSpacing(10);
        for (QWidget *card : FormUtil::formGroupCards(groups, widgetsByType, this)) {
            m_controls.append(card);
            m_column->addWidget(card);
            card->show();
        }
    });
}

// The search goes through all levels, so fields inside group cards are found too.
QList<FormTextField *> FormView::textFields() const { return findChildren<FormTextField *>(); }

// Goes on after the first wrong field so that each one shows its message, then puts the focus on
// the first of them.
bool FormView::validate()
{
    bool ok = true;
    FormTextField *firstBad = nullptr;
    for (FormTextField *f : textFields()) {
        if (!f->validate()) {
            ok = false;
            if (!firstBad)
                firstBad = f;
        }
    }
    if (firstBad)
        firstBad->input()->setFocus(Qt::OtherFocusReason);
    return ok;
}

void FormView::clearErrors()
{
    for (FormTextField *f : textFields())
        f->clearError();
}

bool FormUtil::focusFirstEmptyField(QWidget *root)
{
    if (!root)
        return false;
    QWidget *w = root;
    // Follows Qt's focus chain, which is a ring, from root until it comes back. The count is a
    // second limit on the walk.
    for (int guard = 0; guard < 2000; ++guard) {
        w = w->nextInFocusChain();
        if (!w || w == root) // once round the chain
            break;
        auto *edit = qobject_cast<QLineEdit *>(w);
        // The chain also runs through widgets outside root, hence the ancestor test. Visibility is
        // asked relative to root, so this works before root itself is shown.
        if (edit && root->isAncestorOf(edit) && edit->text().isEmpty() && !edit->isReadOnly() && edit->isEnabled()
            && edit->isVisibleTo(root) && (edit->focusPolicy() & Qt::TabFocus)) {
            edit->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return false;
}

void FormUtil::focusFirstEmptyFieldSoon(QWidget *root)
{
    // Runs when control returns to the event loop, after the caller has finished building. With
    // root as the context object the call is dropped if root is destroyed first.
    QTimer::singleShot(0, root, [root] { focusFirstEmptyField(root); });
}
