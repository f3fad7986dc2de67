#include "widgets/focus_look.h"

#include "widgets/controls/control_support.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>

#include <algorithm>
#include <cmath>

namespace {

// No ring round the widget: it draws its own look, or it is no control.
constexpr char kNoRing[] = "corvaneNoFocusRing";

// A text field that takes typing shows its focus by its underline and caret.
bool showsTypingFocus(const QWidget *w)
{
    if (auto *edit = qobject_cast<const QLineEdit *>(w))
        return !edit->isReadOnly();
    if (auto *spin = qobject_cast<const QAbstractSpinBox *>(w))
        return !spin->isReadOnly();
    if (auto *text = qobject_cast<const QTextEdit *>(w))
        return !text->isReadOnly();
    if (auto *plain = qobject_cast<const QPlainTextEdit *>(w))
        return !plain->isReadOnly();
    return false;
}

// Where a focus came from: the keyboard or the program show it, a click does not. A window
// activated again, or a menu closed over it, gives the focus back as it was.
enum class Came { Keyboard, Mouse, Back };

Came cameFrom(Qt::FocusReason reason)
{
    switch (reason) {
    case Qt::MouseFocusReason:
        return Came::Mouse;
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
        return Came::Back;
    default:
        return Came::Keyboard;
    }
}

// WCAG's relative luminance and contrast of two colours (1 alike, 21 black on white).
double luminance(const QColor &c)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Whether `w` is filled with a colour the primary ring would not be seen on (a primary button:
// 选好了, 确认). A style sheet's background is the widget's palette there.
bool filledLikeTheRing(const QWidget *w)
{
    // The ratio below which a focus mark is not told from what it is drawn on.
    constexpr double kSeen = 3.0;
    const QColor fill = w->palette().color(w->backgroundRole());
    return fill.alpha() >= 128 && contrast(ctl::primaryColor(), fill) < kSeen;
}

// The ring: drawn over its widget, inside its edge (a ring outside would be cut where the widget
// meets the edge of what holds it), in the primary colour. On a fill of about that colour it is
// drawn in the text colours instead: the page's round the edge, where it parts the widget from
// the page, and the fill's own just inside, where it stands out on the fill. It stands beside the
// widget, above it, and lets every click through.
class Ring : public QWidget
{
public:
    explicit Ring(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("focusRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_TranslucentBackground);
        setFocusPolicy(Qt::NoFocus);
    }

    void setOnFill(bool onFill)
    {
        if (m_onFill != onFill) {
            m_onFill = onFill;
            update();
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double radius = std::min(4.0, std::min(width(), height()) / 4.0);
        const auto stroke = [&](const QColor &color, double width, double inset) {
            QPainterPath path;
            path.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), radius, radius);
            p.setPen(QPen(color, width));
            p.drawPath(path);
        };
        if (!m_onFill) {
            stroke(ctl::primaryColor(), 2, 1);
            return;
        }
        stroke(ctl::onSurfaceColor(), 2, 1);
        stroke(ctl::onPrimaryColor(), 1, 2.5);
    }

private:
    bool m_onFill = false;
};

class Tracker : public QObject
{
public:
    static Tracker &instance()
    {
        static Tracker *tracker = new Tracker(qApp);
        return *tracker;
    }

    QWidget *keyboardFocus() const { return m_keyboard ? m_focus.data() : nullptr; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
            if (watched->isWidgetType())
                focusIn(static_cast<QWidget *>(watched), static_cast<QFocusEvent *>(event)->reason());
            break;
        case QEvent::FocusOut:
            if (watched == m_focus && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
                place(nullptr);
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ZOrderChange:
        case QEvent::ParentChange:
        case QEvent::ReadOnlyChange:
        case QEvent::PaletteChange:
            if (watched == m_target)
                follow();
            break;
        default:
            break;
        }
        return false;
    }

private:
    explicit Tracker(QObject *parent) : QObject(parent) {}

    void focusIn(QWidget *w, Qt::FocusReason reason)
    {
        const Came came = cameFrom(reason);
        if (came != Came::Back || w != m_focus)
            m_keyboard = came != Came::Mouse;
        m_focus = w;
        place(m_keyboard && !w->property(kNoRing).toBool() ? w : nullptr);
        // A control drawing its own look reads the new state.
        w->update();
    }

    void place(QWidget *target)
    {
        if (m_target != target) {
            m_target = target;
            if (m_ring && (!target || m_ring->parentWidget() != target->parentWidget())) {
                m_ring->hide();
                m_ring->deleteLater();
                m_ring = nullptr;
            }
        }
        follow();
    }

    // The ring over its target as the target stands now.
    void follow()
    {
        QWidget *t = m_target;
        QWidget *parent = t ? t->parentWidget() : nullptr;
        if (!t || !parent || t->isWindow() || showsTypingFocus(t)) {
            if (m_ring)
                m_ring->hide();
            return;
        }
        if (m_ring && m_ring->parentWidget() != parent) {
            m_ring->deleteLater();
            m_ring = nullptr;
        }
        if (!m_ring)
            m_ring = new Ring(parent);
        m_ring->setOnFill(filledLikeTheRing(t));
        m_ring->setGeometry(t->geometry());
        m_ring->setVisible(t->isVisible());
        m_ring->raise();
        m_ring->update();
    }

    QPointer<QWidget> m_focus;
    bool m_keyboard = false;
    QPointer<QWidget> m_target;
    QPointer<Ring> m_ring;
};

bool g_installed = false;

} // namespace

namespace FocusLook {

void install()
{
    if (g_installed)
        return;
    g_installed = true;
    qApp->installEventFilter(&Tracker::instance());
}

bool installed() { return g_installed; }

bool hasKeyboardFocus(const QWidget *w)
{
    if (!w || !w->hasFocus())
        return false;
    if (!g_installed)
        return w->window()->testAttribute(Qt::WA_KeyboardFocusChange);
    return Tracker::instance().keyboardFocus() == w;
}

void drawsOwnFocusLook(QWidget *w) { w->setProperty(kNoRing, true); }

void holdsKeysWithoutLook(QWidget *w) { w->setProperty(kNoRing, true); }

bool takesTab(const QWidget *w)
{
    if (!w || (w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || !w->isEnabled() || !w->isVisible() || w->focusProxy())
        return false;
    if (w->width() <= 0 || w->height() <= 0)
        return false;
    // A scroll area's frame draws no focus and no key of its own acts on it there: what it holds
    // takes the Tab.
    return !qobject_cast<const QScrollArea *>(w) && !qobject_cast<const QScrollBar *>(w);
}

} // namespace FocusLook
