#include "widgets/bill/bill_tab_order.h"

#include "widgets/page.h"

#include "widgets/focus_look.h"

#include <QApplication>

#include <algorithm>

namespace {

// The shown children of `parent` in reading order: rows by their tops (a child whose middle is
// above the bottom of a row's first child stands in that row), each row from the left.
QList<QWidget *> shownChildrenInReadingOrder(QWidget *parent)
{
    QList<QWidget *> kids;
    for (QObject *o : parent->children())
        if (auto *w = qobject_cast<QWidget *>(o); w && !w->isWindow() && w->isVisible())
            kids << w;
    std::stable_sort(kids.begin(), kids.end(), [](QWidget *a, QWidget *b) { return a->y() < b->y(); });
    QList<QWidget *> out;
    for (qsizetype first = 0; first < kids.size();) {
        const QRect row = kids[first]->geometry();
        qsizetype end = first + 1;
        while (end < kids.size() && kids[end]->geometry().center().y() < row.bottom())
            ++end;
        QList<QWidget *> inRow = kids.mid(first, end - first);
        std::stable_sort(inRow.begin(), inRow.end(), [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
        out << inRow;
        first = end;
    }
    return out;
}

void collect(QWidget *parent, QList<QWidget *> &out)
{
    for (QWidget *w : shownChildrenInReadingOrder(parent)) {
        out << w;
        collect(w, out);
    }
}

bool inside(QWidget *root, QWidget *w) { return root && (root == w || root->isAncestorOf(w)); }

// Every shown widget of the page in Tab order, stops or not.
QList<QWidget *> ordered(Page *page, const BillTabOrder::Parts &parts)
{
    QList<QWidget *> all;
    collect(page, all);
    QList<QWidget *> header, rest, actions, bar;
    for (QWidget *w : std::as_const(all)) {
        if (inside(page->appBar(), w))
            bar << w;
        else if (inside(parts.header, w))
            header << w;
        else if (parts.isAction && parts.isAction(w))
            actions << w;
        else
            rest << w;
    }
    return header + rest + actions + bar;
}

} // namespace

namespace BillTabOrder {

bool move(Page *page, const Parts &parts, bool next)
{
    QWidget *from = QApplication::focusWidget();
    while (from && from->focusProxy())
        from = from->focusProxy();
    if (!from || !from->isVisible() || !page->isAncestorOf(from))
        return false;
    QList<QWidget *> chain;
    qsizetype at = -1;    // the focused stop's place in the chain
    qsizetype before = 0; // the stops before the focused widget
    for (QWidget *w : ordered(page, parts)) {
        const bool stop = FocusLook::takesTab(w);
        if (w == from) {
            before = chain.size();
            if (stop)
                at = chain.size();
        }
        if (stop)
            chain << w;
    }
    const qsizetype n = chain.size();
    if (n == 0)
        return false;
    // From a widget that takes no Tab (a view the page gave the focus to): the stop after it, or
    // the one before it.
    const qsizetype to = at >= 0 ? (at + (next ? 1 : n - 1)) % n : (next ? before % n : (before - 1 + n) % n);
    chain[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

} // namespace BillTabOrder
