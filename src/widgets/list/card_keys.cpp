#include "widgets/list/card_keys.h"

#include "widgets/list/card_columns.h"
#include "widgets/list/list_card.h"

#include <QApplication>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <utility>

CardKeys::CardKeys(CardColumns *columns, QScrollArea *area, Source source, QObject *parent)
    : QObject(parent), m_columns(columns), m_area(area), m_source(std::move(source))
{
    connect(m_columns, &CardColumns::cardsPlaced, this, &CardKeys::refreshTabStop);
    // The view shrinks under the card (a footer that comes back with the rows of a reload).
    m_area->viewport()->installEventFilter(this);
}

void CardKeys::adopt(ListCard *card)
{
    // One Tab stop for the list: the key card (set again once the cards are placed); the others
    // take the keyboard from the arrows and a click.
    card->setFocusPolicy(card->index() == keyRow() ? Qt::StrongFocus : Qt::ClickFocus);
    connect(card, &ListCard::focusEntered, this, &CardKeys::note);
    connect(card, &ListCard::stepped, this, &CardKeys::step);
    connect(card, &ListCard::steppedAcross, this, &CardKeys::stepAcross);
}

int CardKeys::keyRow() const
{
    const int n = m_source.rowCount();
    if (n <= 0)
        return -1;
    // The record where it was last seen, else wherever it is now; not among the rows, the first
    // row, and from then on, so a long list is searched once.
    if (!m_record.isEmpty() && !(m_row >= 0 && m_row < n && m_source.recordAt(m_row) == m_record)) {
        for (int i = 0; i < n; ++i)
            if (m_source.recordAt(i) == m_record) {
                m_row = i;
                return i;
            }
        m_record.clear();
        m_row = 0;
    }
    return std::clamp(m_row, 0, n - 1);
}

void CardKeys::resetColumns(int rows)
{
    const bool noting = std::exchange(m_noting, false);
    m_columns->reset(rows);
    m_noting = noting;
}

void CardKeys::note(int index)
{
    if (!m_noting || index < 0 || index >= m_source.rowCount())
        return;
    m_row = index;
    m_record = m_source.recordAt(index);
    refreshTabStop();
}

void CardKeys::focus(int row, Qt::FocusReason reason)
{
    // A card far below is built once its place is in view.
    if (!m_source.cardAt(row)) {
        const QRect place = m_columns->placeOf(row);
        m_area->ensureVisible(place.center().x(), place.center().y(), 0, place.height() / 2 + 8);
        m_columns->layoutVisible();
    }
    if (ListCard *c = m_source.cardAt(row))
        c->setFocus(reason);
}

void CardKeys::step(int index, int direction)
{
    // The next row of the same column (the staggered columns do not share rows).
    const int count = m_columns->rowCount();
    const int column = index >= 0 ? m_columns->columnOf(index) : -1;
    int target = -1;
    for (int i = index + direction; i >= 0 && i < count; i += direction)
        if (column < 0 || m_columns->columnOf(i) == column) {
            target = i;
            break;
        }
    if (target < 0 && direction > 0 && index + 1 < count)
        target = index + 1;
    if (target < 0) {
        if (direction < 0 && m_source.aboveFirst)
            m_source.aboveFirst();
        return;
    }
    focus(target, direction > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

void CardKeys::stepAcross(int index, int direction)
{
    const int column = m_columns->columnOf(index) + direction;
    if (index < 0 || column < 0 || column >= m_columns->columnCount())
        return;
    const int top = m_columns->placeOf(index).top();
    int target = -1;
    for (int i = 0; i < m_columns->rowCount(); ++i) {
        if (m_columns->columnOf(i) != column)
            continue;
        if (target < 0 || std::abs(m_columns->placeOf(i).top() - top) < std::abs(m_columns->placeOf(target).top() - top))
            target = i;
    }
    if (target >= 0)
        focus(target, direction > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

void CardKeys::refreshTabStop()
{
    const QList<int> built = m_columns->builtRows();
    if (built.isEmpty())
        return;
    ListCard *stop = m_source.cardAt(keyRow());
    if (!stop || !stop->isVisible()) {
        // The key card scrolled away: the first card in view stands for the list.
        const QRect view(QPoint(0, m_area->verticalScrollBar()->value()), m_area->viewport()->size());
        int first = -1;
        for (int row : built)
            if (m_columns->placeOf(row).intersects(view) && (first < 0 || row < first))
                first = row;
        stop = m_source.cardAt(first >= 0 ? first : *std::min_element(built.begin(), built.end()));
    }
    for (int row : built)
        if (ListCard *c = m_source.cardAt(row))
            c->setFocusPolicy(c == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

void CardKeys::keepInSight(int index)
{
    QTimer::singleShot(0, this, [this, index] {
        ListCard *c = m_source.cardAt(index);
        if (!c || !c->hasFocus())
            return;
        const QRect place = m_columns->placeOf(index);
        m_area->ensureVisible(place.center().x(), place.center().y(), 0, place.height() / 2 + 8);
    });
}

bool CardKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched == m_area->viewport())
        if (auto *focused = qobject_cast<ListCard *>(QApplication::focusWidget()); focused && m_area->isAncestorOf(focused))
            keepInSight(focused->index());
    return QObject::eventFilter(watched, event);
}
