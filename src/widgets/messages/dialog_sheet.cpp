#include "widgets/messages/dialog_sheet.h"
#include "utils/messages/open_record.h"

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
#include <QVBoxLayout>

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

bool takesTabFocus(const QWidget *w)
{
    return (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled();
}

} // namespace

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
    }
    if (hasButtons) {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(desc.actionsPadding.value_or(QMargins(12, 4, 12, 12)));
        row->setSpacing(8);
        const QString style = buttonStyle(palette().color(QPalette::Highlight));
        if (!desc.extraText.isEmpty()) {
            m_extra = new QPushButton(desc.extraText, m_panel);
            m_extra->setObjectName(QStringLiteral("dialogExtra"));
            m_extra->setStyleSheet(style);
            m_extra->setCursor(Qt::PointingHandCursor);
            // A push button of a dialog is pressed by Enter only when it has the focus.
            m_extra->setAutoDefault(false);
            connect(m_extra, &QPushButton::clicked, this, [this] {
                if (!m_busy && m_setup.onExtra)
                    m_setup.onExtra();
            });
            row->addWidget(m_extra);
        }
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
    // The window's resizes, the content's close and what changes inside the card (rows that arrive, a line that shows) is seen at once, at any
    // depth, so the card is fitted before the window draws the change.
    qApp->installEventFilter(this);
    setGeometry(host->rect());
    show();
    raise();
}

DialogSheet::~DialogSheet()
{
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
    // focus to the next widget of the window's chain (the page's back arrow) on the way.
    if (m_focusBefore && m_focusBefore->isVisible() && m_focusBefore->isEnabled())
        m_focusBefore->setFocus(Qt::OtherFocusReason);
    OpenRecord::end(m_recordId);
    hide();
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
    if (m_initialFocus && m_initialFocus->isVisible())
        m_initialFocus->setFocus(Qt::OtherFocusReason);
    else
        m_panel->setFocus(Qt::OtherFocusReason);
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
        event->accept(); // keys never reach the page under the dialog
    }
}

bool DialogSheet::event(QEvent *event)
{
    // Escape and Enter belong to the dialog: the window's shortcuts (Escape goes back) must not
    // take them while it is open.
    if (event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void DialogSheet::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    relayout();
    if (m_initialFocus)
        m_initialFocus->setFocus(Qt::OtherFocusReason);
    else
        m_panel->setFocus(Qt::OtherFocusReason);
}

// Tab moves among the dialog's own controls only.
bool DialogSheet::focusNextPrevChild(bool next)
{
    QWidget *w = QApplication::focusWidget();
    if (!w || !isAncestorOf(w))
        w = m_panel;
    for (int guard = 0; guard < 500; ++guard) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (isAncestorOf(w) && takesTabFocus(w)) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return true;
}

bool DialogSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host && event->type() == QEvent::Resize)
        relayout();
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
