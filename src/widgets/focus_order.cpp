/*
 * Walks a part's widget tree depth first, each widget before its children, and moves the keyboard
 * focus along that list. The list is gathered afresh for each call, so a rebuilt part needs no
 * registration. The last two functions turn a widget into a name and a count, and back into a
 * widget among parts built later.
 */
#include "widgets/focus_order.h"
#include "widgets/focus_look.h"

#include <QApplication>
#include <QWidget>

namespace {

void collectShown(QWidget *root, QList<QWidget *> &out)
{
    for (QObject *child : root->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        // Leaving out a hidden widget leaves out all it holds as well.
        if (!w || w->isWindow() || !w->isVisible())
            continue;
        out << w;
        collectShown(w, out);
    }
}

// The parts and everything under them, each part before what it holds.
QList<QWidget *> widgetsOf(const QList<QWidget *> &parts)
{
    QList<QWidget *> all;
    for (QWidget *part : parts) {
        if (!part)
            continue;
        all << part;
        all << part->findChildren<QWidget *>();
    }
    return all;
}

} // namespace

namespace FocusOrder {

QList<QWidget *> shownInOrder(QWidget *root)
{
    QList<QWidget *> shown;
    collectShown(root, shown);
    return shown;
}

bool isTabStop(const QWidget *w) { return FocusLook::takesTab(w); }

bool move(QWidget *root, bool next)
{
    QWidget *from = QApplication::focusWidget();
    while (from && from->focusProxy())
        from = from->focusProxy();
    const QList<QWidget *> shown = shownInOrder(root);
    const qsizetype at = from ? shown.indexOf(from) : -1;
    if (at < 0)
        return false;
    const qsizetype n = shown.size();
    for (qsizetype step = 1; step < n; ++step) {
        // Going back adds n - step rather than subtracting, so the index stays in range: with n =
        // 5 and at = 1, steps 1 and 2 give 0 and 4.
        QWidget *w = shown[(at + (next ? step : n - step)) % n];
        if (isTabStop(w)) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    // No other stop was found: the focus stays where it is, and the result is still true because
    // it was under root.
    return true;
}

QWidget *firstStop(QWidget *root, bool last)
{
    const QList<QWidget *> shown = shownInOrder(root);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        QWidget *w = shown[last ? shown.size() - 1 - i : i];
        if (isTabStop(w))
            return w;
    }
    return nullptr;
}

std::optional<Place> placeOf(const QList<QWidget *> &parts, const QWidget *w)
{
    if (!w)
        return std::nullopt;
    Place place{w->objectName(), 0};
    for (const QWidget *each : widgetsOf(parts)) {
        if (each == w)
            return place;
        if (each->objectName() == place.name)
            ++place.index;
    }
    return std::nullopt;
}

QWidget *atPlace(const QList<QWidget *> &parts, const Place &place)
{
    int index = 0;
    // The count rises only on a matching name, since && stops before index++ otherwise.
    for (QWidget *each : widgetsOf(parts))
        if (each->objectName() == place.name && index++ == place.index)
            return each;
    return nullptr;
}

} // namespace FocusOrder
