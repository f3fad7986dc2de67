#include "widgets/messages/widget_overlay.h"

#include "widgets/focus_look.h"
#include "widgets/messages/dialog_sheet.h"
#include "utils/messages/message_util.h"
#include "utils/messages/open_record.h"
#include "utils/page_life.h"

#include <QApplication>
#include <QKeyEvent>
#include <QShortcutEvent>
#include <QWindow>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {
const QColor kBoxColor(32, 32, 32, 232);
constexpr int kSpinnerSize = 36;
} // namespace

// A transparent layer over the whole window that swallows every click and key while the spinner
// turns in a dark box at its centre.
class LoadingMask : public QWidget
{
public:
    // Esc over a wait that offers no way out of its own.
    std::function<void()> onBack;

    explicit LoadingMask(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::StrongFocus);
        FocusLook::holdsKeysWithoutLook(this);
        m_timer.setInterval(40);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            m_angle = (m_angle + 12) % 360;
            update(boxRect());
        });
        hide();
    }

    void setText(const QString &text)
    {
        m_text = text;
        placeCancel();
        update();
    }
    QString text() const { return m_text; }

    // The way out of a long wait: a button in the box (and Esc); none without a callback.
    void setCancel(const QString &label, std::function<void()> onCancel)
    {
        m_onCancel = std::move(onCancel);
        if (!m_onCancel) {
            if (m_cancel)
                m_cancel->hide();
            update();
            return;
        }
        if (!m_cancel) {
            m_cancel = new QPushButton(this);
            m_cancel->setObjectName(QStringLiteral("loadingCancel"));
            m_cancel->setCursor(Qt::PointingHandCursor);
            m_cancel->setFocusPolicy(Qt::NoFocus); // the keys stay with the mask, where Esc stops the wait
            m_cancel->setStyleSheet(QStringLiteral(
                "QPushButton { color: white; background: rgba(255,255,255,40); border: 1px solid rgba(255,255,255,110);"
                " border-radius: 6px; padding: 5px 18px; }"
                "QPushButton:hover { background: rgba(255,255,255,70); }"));
            QObject::connect(m_cancel, &QPushButton::clicked, this, [this] { runCancel(); });
        }
        m_cancel->setText(label.isEmpty() ? QStringLiteral("停止等待") : label);
        m_cancel->show();
        placeCancel();
        update();
    }
    bool hasCancel() const { return bool(m_onCancel); }
    QPushButton *cancelButton() const { return m_onCancel ? m_cancel.data() : nullptr; }

    void start()
    {
        m_timer.start();
        show();
    }
    void stop()
    {
        m_timer.stop();
        hide();
    }

    // The dark box with the spinner, the text and the way out, centred in the mask.
    QRect boxRect() const
    {
        const QFontMetrics fm(font());
        const int textWidth = this->textWidth();
        const QSize button = hasCancel() && m_cancel ? m_cancel->sizeHint() : QSize();
        const int w = std::max({96, textWidth + 40, button.width() + 40});
        int h = m_text.isEmpty() ? 96 : 96 + fm.height() * textLines(textWidth) + 4;
        if (button.isValid())
            h += button.height() + 16;
        return QRect((width() - w) / 2, (height() - h) / 2, w, h);
    }

protected:
    int textWidth() const
    {
        if (m_text.isEmpty())
            return 0;
        const QFontMetrics fm(font());
        int widest = 0;
        for (const QString &line : m_text.split(QLatin1Char('\n')))
            widest = std::max(widest, fm.horizontalAdvance(line));
        return std::min(widest + 6, width() * 2 / 3);
    }
    void placeCancel()
    {
        if (!m_cancel || !hasCancel())
            return;
        const QRect box = boxRect();
        const QSize size = m_cancel->sizeHint();
        m_cancel->setGeometry(box.center().x() - size.width() / 2, box.bottom() - 14 - size.height(), size.width(), size.height());
    }
    void runCancel()
    {
        if (m_onCancel) {
            // Called once: the wait ends by its holder, which removes the indicator.
            const std::function<void()> cancel = std::move(m_onCancel);
            m_onCancel = nullptr;
            if (m_cancel)
                m_cancel->hide();
            update();
            cancel();
        }
    }
    void resizeEvent(QResizeEvent *) override { placeCancel(); }

    int textLines(int textWidth) const
    {
        if (m_text.isEmpty() || textWidth <= 0)
            return 0;
        const QFontMetrics fm(font());
        const QRect r = fm.boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap | Qt::AlignHCenter, m_text);
        return std::max(1, r.height() / std::max(1, fm.height()));
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRect box = boxRect();
        p.setPen(Qt::NoPen);
        p.setBrush(kBoxColor);
        p.drawRoundedRect(box, 10, 10);
        const QRect spinner(box.center().x() - kSpinnerSize / 2, box.top() + 30, kSpinnerSize, kSpinnerSize);
        QPen pen(QColor(255, 255, 255, 60), 4);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(spinner);
        pen.setColor(Qt::white);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        p.drawArc(spinner, -m_angle * 16, 100 * 16);
        if (!m_text.isEmpty()) {
            p.setPen(Qt::white);
            const QRect textRect(box.left() + 20, spinner.bottom() + 14, box.width() - 40, box.bottom() - spinner.bottom() - 20);
            p.drawText(textRect, Qt::TextWordWrap | Qt::AlignHCenter | Qt::AlignTop, m_text);
        }
    }
    // Nothing under the mask may be used while it is shown.
    void mousePressEvent(QMouseEvent *e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent *e) override { e->accept(); }
    void mouseDoubleClickEvent(QMouseEvent *e) override { e->accept(); }
    void wheelEvent(QWheelEvent *e) override { e->accept(); }
    void keyPressEvent(QKeyEvent *e) override
    {
        e->accept();
        if (e->key() != Qt::Key_Escape)
            return;
        if (hasCancel())
            runCancel();
        else if (onBack)
            onBack();
    }
    void keyReleaseEvent(QKeyEvent *e) override { e->accept(); }
    bool focusNextPrevChild(bool) override { return true; }


private:
    QString m_text;
    QTimer m_timer;
    int m_angle = 0;
    QPointer<QPushButton> m_cancel;
    std::function<void()> m_onCancel;
};

// The toast: a short text in a dark box; a click closes it.
class ToastBox : public QLabel
{
public:
    explicit ToastBox(QWidget *parent) : QLabel(parent)
    {
        setTextFormat(Qt::PlainText); // server texts are shown as they are, never as markup
        setWordWrap(true);
        setAlignment(Qt::AlignCenter);
        setContentsMargins(18, 12, 18, 12);
        setAttribute(Qt::WA_TranslucentBackground);
        QPalette pal = palette();
        pal.setColor(QPalette::WindowText, Qt::white);
        setPalette(pal);
        setCursor(Qt::PointingHandCursor);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *e) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(kBoxColor);
        p.drawRoundedRect(rect(), 8, 8);
        p.end();
        QLabel::paintEvent(e);
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        e->accept();
        hide();
    }
};

WidgetOverlay::WidgetOverlay(QWidget *host)
    : QObject(host), m_host(host), m_mask(new LoadingMask(host)), m_toast(new ToastBox(host)), m_toastTimer(new QTimer(this))
{
    m_toastTimer->setSingleShot(true);
    m_toastTimer->setInterval(toastDurationMs);
    connect(m_toastTimer, &QTimer::timeout, m_toast, &QWidget::hide);
    m_mask->setGeometry(host->rect());
    host->installEventFilter(this);
    // Esc over reads of a sheet alone (its 出货记录) leaves the sheet, as Esc on it does: what it
    // reads ends with it. Any other wait keeps the key.
    m_mask->onBack = [this] {
        if (!m_readSheet)
            return;
        const QList<QPointer<CancelTokenState>> lives = PageLife::livesWithin(m_readSheet);
        const bool onlyItsReads = LoadingScope::allReadsOf([&lives](const CancelTokenState *token) {
            return std::any_of(lives.begin(), lives.end(), [token](const QPointer<CancelTokenState> &l) { return l.data() == token; });
        });
        if (!onlyItsReads)
            return;
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(m_readSheet, &esc);
    };
}

WidgetOverlay::~WidgetOverlay()
{
    if (Overlay::instance() == this)
        Overlay::install(nullptr);
}

void WidgetOverlay::showCancellableLoading(const QString &text, const QString &cancelText, std::function<void()> onCancel)
{
    m_mask->setCancel(cancelText, std::move(onCancel));
    m_mask->setText(text);
    if (!m_mask->isVisible()) {
        QWidget *focus = QApplication::focusWidget();
        m_focusBefore = (focus && m_host->isAncestorOf(focus)) ? focus : nullptr;
    }
    m_mask->setGeometry(m_host->rect());
    m_mask->start();
    // A question open over the page stays above the wait and keeps the keyboard: the mask
    // covers the page beneath, so the user's Enter answers the question, not the mask.
    if (!keepQuestionsAbove())
        m_mask->setFocus(Qt::OtherFocusReason);
    // Window shortcuts (Esc, Alt+Left, F5, a page's F-keys) are dispatched before any key press
    // reaches the mask: they are refused at the application while the mask is up.
    qApp->installEventFilter(this);
    if (m_toast->isVisible()) {
        placeToast();
        m_toast->raise();
    }
}

bool WidgetOverlay::keepQuestionsAbove()
{
    // Which of this window's sheets stay above the wait is the record's answer, the one the
    // message layer sets waits aside by.
    QList<DialogSheet *> mine;
    for (QObject *child : m_host->children())
        if (auto *sheet = qobject_cast<DialogSheet *>(child); sheet && sheet->isVisible())
            mine << sheet;
    const quint64 wait = OpenRecord::newestWait();
    // A read begun on a sheet (the entry panel's 出货记录) is that sheet's own, as its busy OK's
    // wait is: the mask covers the sheet, so the user sees what is read and may stop it.
    const QObject *within = LoadingScope::readWithin(wait);
    const auto holdsWait = [within, &mine](const void *sheet) {
        const auto it = std::find_if(mine.cbegin(), mine.cend(), [sheet](const DialogSheet *s) { return s == sheet; });
        if (it == mine.cend())
            return false;
        for (const QObject *o = within; o; o = o->parent())
            if (o == *it)
                return true;
        return false;
    };
    const OpenRecord::Above above = OpenRecord::above(
        wait, [&mine](const void *sheet) { return std::any_of(mine.cbegin(), mine.cend(), [sheet](const DialogSheet *s) { return s == sheet; }); },
        holdsWait);
    m_readSheet = nullptr;
    for (DialogSheet *s : mine)
        if (holdsWait(s))
            m_readSheet = s;
    const auto lowest = std::find_if(mine.cbegin(), mine.cend(), [&above](const DialogSheet *s) { return s == above.lowestSheet; });
    if (lowest == mine.cend()) {
        m_mask->raise();
        return false;
    }
    m_mask->stackUnder(*lowest);
    return true;
}

void WidgetOverlay::hideLoading()
{
    if (!m_mask->isVisible())
        return;
    const bool hadFocus = m_mask->hasFocus();
    qApp->removeEventFilter(this);
    m_mask->setCancel(QString(), {});
    // Hidden, the mask keeps the focus (it hands nothing on down the window), so the keyboard
    // goes back here: to the widget it came from while that still takes it, else to the page's
    // resting place. A widget the call disabled meanwhile (a saved bill's fields) refuses it, and
    // the hidden mask would keep the keyboard, swallowing every key and Tab.
    m_mask->stop();
    if (hadFocus && m_focusBefore && m_focusBefore->isVisible() && m_focusBefore->isEnabled())
        m_focusBefore->setFocus(Qt::OtherFocusReason);
    if (hadFocus && m_mask->hasFocus() && onFocusLost)
        onFocusLost();
    if (m_mask->hasFocus())
        m_mask->clearFocus();
    m_focusBefore = nullptr;
}

void WidgetOverlay::showToast(const QString &text)
{
    m_toast->setText(text);
    placeToast();
    m_toast->show();
    m_toast->raise();
    m_toastTimer->start();
}

void WidgetOverlay::hideToast()
{
    m_toastTimer->stop();
    m_toast->hide();
}

void WidgetOverlay::placeToast()
{
    // A word-wrapping label's own size hint wraps short Chinese messages mid-word, so the box is
    // as wide as its longest line, up to a comfortable reading width.
    const int maxWidth = std::max(120, std::min(toastMaxWidth, m_host->width() * 4 / 5));
    const QMargins margins = m_toast->contentsMargins();
    const QFontMetrics metrics(m_toast->font());
    int textWidth = 0;
    for (const QString &line : m_toast->text().split(QLatin1Char('\n')))
        textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
    const int width = std::min(textWidth + margins.left() + margins.right() + 2 * m_toast->margin() + 4, maxWidth);
    m_toast->setMaximumWidth(maxWidth);
    QSize size(width, m_toast->heightForWidth(width));
    const int left = (m_host->width() - size.width()) / 2;
    // What the toast must not cover: a running call's spinner and the card of every question open
    // over the window (a countdown's toast over a question's text hid what the question said).
    QRect covered;
    if (m_mask->isVisible())
        covered = m_mask->boxRect();
    for (QObject *child : m_host->children())
        if (auto *sheet = qobject_cast<DialogSheet *>(child); sheet && sheet->isVisible() && sheet->panel())
            covered |= QRect(sheet->panel()->mapTo(m_host, QPoint(0, 0)), sheet->panel()->size());
    const int gap = 16;
    int top = (m_host->height() - size.height()) / 2;
    if (!covered.isNull() && QRect(QPoint(left, top), size).intersects(covered)) {
        // Just below what it must not cover, else just above it, else at the window's foot.
        if (covered.bottom() + gap + size.height() <= m_host->height())
            top = covered.bottom() + gap;
        else if (covered.top() - gap - size.height() >= 0)
            top = covered.top() - gap - size.height();
        else
            top = std::max(0, m_host->height() - size.height());
    }
    m_toast->setGeometry(QRect(QPoint(left, top), size));
}

bool WidgetOverlay::isLoadingVisible() const { return m_mask->isVisible(); }
QString WidgetOverlay::loadingText() const { return m_mask->text(); }
bool WidgetOverlay::isToastVisible() const { return m_toast->isVisible(); }
QString WidgetOverlay::toastText() const { return m_toast->text(); }
QWidget *WidgetOverlay::loadingWidget() const { return m_mask; }
QAbstractButton *WidgetOverlay::loadingCancelButton() const { return m_mask->isVisible() ? m_mask->cancelButton() : nullptr; }
QWidget *WidgetOverlay::toastWidget() const { return m_toast; }

bool WidgetOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if ((event->type() == QEvent::ShortcutOverride || event->type() == QEvent::Shortcut) && m_mask->isVisible()) {
        // An accepted override tells the shortcut map the key is taken: no shortcut of the
        // covered window runs, and the key itself goes to the mask, which swallows it.
        QWidget *target = qobject_cast<QWidget *>(watched);
        if (!target) {
            if (auto *shortcutObject = watched->parent())
                target = qobject_cast<QWidget *>(shortcutObject);
        }
        // (The key that the override let through comes back as the shortcut's own event.)
        const bool passes = passesKey && !m_mask->cancelButton()
            && passesKey(event->type() == QEvent::ShortcutOverride
                             ? QKeySequence(static_cast<QKeyEvent *>(event)->keyCombination())
                             : static_cast<QShortcutEvent *>(event)->key());
        if (target && target->window() == m_host->window() && !passes) {
            event->accept();
            return true;
        }
        if (!target && qobject_cast<QWindow *>(watched) == m_host->window()->windowHandle() && !passes) {
            event->accept();
            return true;
        }
    }
    // A question that opens while a toast shows: the toast steps aside once the card stands.
    if (watched == m_host && event->type() == QEvent::ChildAdded && m_toast->isVisible())
        QTimer::singleShot(0, this, [this] {
            if (m_toast->isVisible()) {
                placeToast();
                m_toast->raise();
            }
        });
    if (watched == m_host && event->type() == QEvent::Resize) {
        m_mask->setGeometry(m_host->rect());
        if (m_toast->isVisible())
            placeToast();
    }
    return QObject::eventFilter(watched, event);
}
