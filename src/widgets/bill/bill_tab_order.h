#pragma once
// Tab in a bill editor: the header's fields first, then the rest of the page (the goods' entry
// bars, tools and lines, the page's own views), and last the bill's actions (its buttons in the
// page, then the app bar), each part in reading order: rows from the top, each row from the left,
// a widget before the ones inside it. The stops are those of the theme's rule (FocusLook::takesTab).
#include <QWidget>

#include <functional>

class Page;

namespace BillTabOrder {

struct Parts {
    QWidget *header = nullptr;
    // Whether a widget of the page (outside the app bar) is one of the bill's actions.
    std::function<bool(QWidget *)> isAction;
};

// Moves the focus to the next (or previous) stop from the focused widget, round the page; false
// when the focus is not on a shown widget of the page, which leaves the move to the window.
bool move(Page *page, const Parts &parts, bool next);

} // namespace BillTabOrder
