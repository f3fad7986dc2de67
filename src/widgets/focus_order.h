#pragma once
// Tab in the order the widgets stand in a part of a window (the window, a sheet's card): each
// widget before the widgets inside it, children in their order, shown ones only. Qt's own chain
// follows the order the widgets were made in, so a part rebuilt after it was shown (a card's
// figures, a form's rows, a panel's steppers) came last, and Tab skipped what stands below it.
#include <QList>
#include <QString>

#include <optional>

class QWidget;

namespace FocusOrder {

// The shown widgets under `root` in that order (windows of their own left out).
QList<QWidget *> shownInOrder(QWidget *root);
// A widget that Tab stops on (the theme's one rule, FocusLook::takesTab).
bool isTabStop(const QWidget *w);
// Moves the focus from the focused widget to the next (previous) stop under `root`, round it;
// false, moving nothing, when the focus is not on a shown widget under `root`.
bool move(QWidget *root, bool next);
// The first (last) stop under `root`, or nullptr.
QWidget *firstStop(QWidget *root, bool last = false);

// Where a widget stands among the widgets of some parts (each part, then what it holds, in the
// order they were made): its name and how many of that name come before it. A row built anew
// from the same description has its counterpart at the same place.
struct Place {
    QString name;
    int index = 0;
};
std::optional<Place> placeOf(const QList<QWidget *> &parts, const QWidget *w);
QWidget *atPlace(const QList<QWidget *> &parts, const Place &place);

} // namespace FocusOrder
