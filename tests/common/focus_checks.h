#pragma once
// The keyboard as a person meets it: Tab and Shift+Tab pressed on the widget that has the focus,
// the round of stops they make, whether each stop is in sight, and whether the window shows where
// the focus is (its pixels over the stop differ with and without the focus there).
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace focuscheck {

// "Class#name[text]" of a widget, for failure messages.
inline QString describe(const QWidget *w)
{
    if (!w)
        return QStringLiteral("(none)");
    QString text;
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        text = b->text().isEmpty() ? b->toolTip() : b->text();
    else if (auto *e = qobject_cast<const QLineEdit *>(w))
        text = e->text().isEmpty() ? e->placeholderText() : e->text();
    else if (auto *l = qobject_cast<const QLabel *>(w))
        text = l->text();
    else
        text = w->accessibleName().isEmpty() ? w->toolTip() : w->accessibleName();
    return QString::fromLatin1(w->metaObject()->className()) + QLatin1Char('#') + w->objectName()
           + (text.isEmpty() ? QString() : QLatin1Char('[') + text.left(12) + QLatin1Char(']'));
}

// The widget and its parents up to the window, each described and marked when hidden.
inline QString chainOf(const QWidget *w)
{
    QStringList chain;
    for (; w; w = w->parentWidget())
        chain << describe(w) + (w->isVisible() ? QString() : QStringLiteral("(hidden)"));
    return chain.isEmpty() ? QStringLiteral("(none)") : chain.join(QStringLiteral(" < "));
}

inline QString describe(const QList<QWidget *> &ws)
{
    QStringList out;
    for (const QWidget *w : ws)
        out << describe(w);
    return out.join(QStringLiteral(" > "));
}

// Whether the whole of `w` is in sight: shown, not empty, inside its window and inside the view
// of every scroll area around it.
inline bool inSight(const QWidget *w)
{
    if (!w || !w->isVisible() || w->width() <= 0 || w->height() <= 0)
        return false;
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        const QWidget *view = nullptr;
        if (auto *area = qobject_cast<const QAbstractScrollArea *>(p))
            view = area->viewport();
        else if (p->isWindow())
            view = p;
        if (view && view != w && view->isAncestorOf(w)
            && !view->rect().contains(QRect(w->mapTo(view, QPoint(0, 0)), w->size())))
            return false;
    }
    return true;
}

// Presses the key on the widget that has the focus (the window when none has) and lets the
// program answer; the widget that has the focus afterwards.
// The key goes up on the widget it went down on, or, when the press took that widget away (a
// page that rebuilt its row), on the one that has the focus then, as a keyboard's would.
inline QWidget *press(QWidget *window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QPointer<QWidget> at = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    QTest::keyPress(at.data(), Qt::Key(key), modifiers);
    QWidget *up = at ? at.data() : QApplication::focusWidget() ? QApplication::focusWidget() : window;
    if (up)
        QTest::keyRelease(up, Qt::Key(key), modifiers);
    QCoreApplication::processEvents();
    return QApplication::focusWidget();
}

// Once round from where the focus is: the stops Tab (or Shift+Tab) reaches until the first one
// comes again, at most `limit` presses; `cameRound` tells whether it did.
struct Round {
    QList<QWidget *> stops;
    QList<bool> inSight; // each stop whole in sight when it had the focus
    bool cameRound = false;
    bool lost = false; // a press left no widget with the focus
    // The stops by name; one that is gone since (a rebuilt control) is named as such, not read.
    QString trail() const
    {
        QStringList out;
        for (const QPointer<QWidget> &w : guards)
            out << (w ? describe(w.data()) : QStringLiteral("(gone)"));
        return out.join(QStringLiteral(" > "));
    }
    // Whether every stop still stands (a page that rebuilt a control while Tab went round has
    // none of the stops it had); the round is only read when this holds.
    bool standing() const
    {
        for (const QPointer<QWidget> &w : guards)
            if (!w)
                return false;
        return true;
    }
    QList<QPointer<QWidget>> guards;
};

inline Round round(QWidget *window, bool forward = true, int limit = 80)
{
    Round r;
    for (int i = 0; i < limit; ++i) {
        QWidget *focus = press(window, forward ? Qt::Key_Tab : Qt::Key_Backtab);
        if (!focus) {
            r.lost = true;
            return r;
        }
        if (!r.stops.isEmpty() && focus == r.stops.first()) {
            r.cameRound = true;
            return r;
        }
        if (r.stops.contains(focus)) // a loop that never comes back to the first stop
            return r;
        r.stops << focus;
        r.guards << focus;
        r.inSight << inSight(focus);
    }
    return r;
}

// Whether the window shows that `w` has the focus: its pixels over `w` (and `margin` around it,
// where a ring may stand) with the focus on `w` differ from the same pixels with no focus at all.
// The focus is taken away to the window itself, not to another control (nothing scrolls, and the
// window never sees a moment without a focus, which it would mend), and given back for `reason`
// (as a Tab gives it, or as a click did), so the window is as it was.
// A widget that the program takes away meanwhile (a rebuilt row) shows nothing: false, and it is
// never read again.
inline bool focusShows(QWidget *widget, int margin = 3, Qt::FocusReason reason = Qt::TabFocusReason)
{
    const QPointer<QWidget> w = widget;
    if (!w)
        return false;
    const QPointer<QWidget> window = w->window();
    if (QApplication::focusWidget() != w)
        w->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    if (!w || !window)
        return false;
    const QRect area = QRect(w->mapTo(window, QPoint(0, 0)), w->size()).adjusted(-margin, -margin, margin, margin) & window->rect();
    const QImage focused = window->grab(area).toImage();
    window->setFocus(Qt::OtherFocusReason);
    const QImage plain = window->grab(area).toImage();
    if (!w)
        return false;
    w->setFocus(reason);
    QCoreApplication::processEvents();
    return w && focused != plain;
}

// The contrast of two colours as WCAG weighs it (1 alike, 21 black on white).
inline double contrast(QRgb a, QRgb b)
{
    const auto luminance = [](QRgb c) {
        const auto channel = [](int v8) {
            const double v = v8 / 255.0;
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The share of the pixels of the band `depth` pixels deep along the edge of an image of `size`
// for which `counts(x, y)` holds (0 when the band is empty or the image too small for one).
template<typename Counts>
inline double bandShare(const QSize &size, int depth, Counts counts)
{
    if (size.width() <= 2 * depth || size.height() <= 2 * depth)
        return 0;
    int band = 0, counted = 0;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            if (x >= depth && y >= depth && x < size.width() - depth && y < size.height() - depth)
                continue;
            ++band;
            if (counts(x, y))
                ++counted;
        }
    return double(counted) / band;
}

// How much of the outer ring of `w`, `depth` pixels deep, its focus changes to a colour one tells
// apart from what stood there without it (0 nothing, 1 all): a ring drawn in the colour of what
// it is drawn on changes pixels (its rounded corners) but shows nothing.
inline double focusStandsOut(QWidget *widget, int depth = 3)
{
    const QPointer<QWidget> w = widget;
    if (!w)
        return 0;
    const QPointer<QWidget> window = w->window();
    if (QApplication::focusWidget() != w)
        w->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    if (!w || !window)
        return 0;
    const QRect area = QRect(w->mapTo(window, QPoint(0, 0)), w->size()) & window->rect();
    const QImage focused = window->grab(area).toImage();
    window->setFocus(Qt::OtherFocusReason);
    const QImage plain = window->grab(area).toImage();
    if (!w)
        return 0;
    w->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    if (!w)
        return 0;
    if (focused.size() != plain.size())
        return 0;
    // A focus mark is told apart from its ground from about half the contrast text needs.
    constexpr double kToldApart = 2.0;
    return bandShare(focused.size(), depth,
                     [&](int x, int y) { return contrast(focused.pixel(x, y), plain.pixel(x, y)) >= kToldApart; });
}

} // namespace focuscheck
