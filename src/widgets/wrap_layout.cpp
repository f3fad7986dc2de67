/*
 * Places items from left to right at their size hints and starts a new row when the next one no
 * longer fits the width. One routine does both the measuring and the placing: heightForWidth runs
 * it without touching the items and setGeometry runs it to move them, so the reported height
 * follows the same row breaks. The layout owns its items until takeAt hands them out.
 */
#include "widgets/wrap_layout.h"

#include <QWidget>

WrapLayout::WrapLayout(QWidget *parent, int hSpacing, int vSpacing, RowAlignment alignment)
    : QLayout(parent), m_hSpacing(hSpacing), m_vSpacing(vSpacing), m_alignment(alignment)
{
    setContentsMargins(0, 0, 0, 0);
}

WrapLayout::~WrapLayout()
{
    // takeAt returns null once the list is empty, which ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void WrapLayout::addItem(QLayoutItem *item) { m_items.append(item); }

int WrapLayout::count() const { return static_cast<int>(m_items.size()); }

QLayoutItem *WrapLayout::itemAt(int index) const { return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr; }

QLayoutItem *WrapLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

int WrapLayout::heightForWidth(int width) const { return doLayout(QRect(0, 0, width, 0), false); }

QSize WrapLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize WrapLayout::sizeHint() const
{
    // One row of everything: the width a caller should aim for.
    int w = 0, h = 0;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        w += item->sizeHint().width() + (w > 0 ? m_hSpacing : 0);
        h = qMax(h, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return QSize(w + m.left() + m.right(), h + m.top() + m.bottom());
}

void WrapLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    doLayout(rect, true);
}

int WrapLayout::doLayout(const QRect &rect, bool apply) const
{
    const QMargins m = contentsMargins();
    const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    QList<QLayoutItem *> visible;
    for (QLayoutItem *item : m_items)
        if (!item->isEmpty())
            visible.append(item);

    int y = area.y();
    int i = 0;
    while (i < visible.size()) {
        // Take as many items as fit into this row (at least one).
        int rowWidth = 0, rowHeight = 0, j = i;
        while (j < visible.size()) {
            const int w = visible.at(j)->sizeHint().width();
            const int next = rowWidth + (j > i ? m_hSpacing : 0) + w;
            // The first item of a row is taken even when it is too wide, or the outer loop would
            // never advance. With three items of 40, a gap of 10 and a width of 100, the sums are
            // 40, 90 and 140, so the third wraps.
            if (j > i && next > area.width())
                break;
            rowWidth = next;
            rowHeight = qMax(rowHeight, visible.at(j)->sizeHint().height());
            ++j;
        }
        if (apply) {
            const int n = j - i;
            int itemsWidth = 0;
            for (int k = i; k < j; ++k)
                itemsWidth += visible.at(k)->sizeHint().width();
            double gap = m_hSpacing, x = area.x();
            if (m_alignment == RowAlignment::SpaceEvenly) {
                // Two items of 20 in a width of 100 leave 60 for three gaps, so they start at 20
                // and 60. Here m_hSpacing only decides where the row breaks. The clamp keeps a
                // single too-wide item at the left edge.
                gap = qMax(0.0, double(area.width() - itemsWidth) / (n + 1));
                x += gap;
            }
            for (int k = i; k < j; ++k) {
                QLayoutItem *item = visible.at(k);
                const QSize s = item->sizeHint();
                item->setGeometry(QRect(qRound(x), y, s.width(), s.height()));
                x += s.width() + gap;
            }
        }
        y += rowHeight + (j < visible.size() ? m_vSpacing : 0);
        i = j;
    }
    // Measured from the top of rect, so both vertical margins are counted.
    return y - rect.y() + m.bottom();
}
