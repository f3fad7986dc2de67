/*
 * Shows a long list of cards in staggered columns while only the cards near the view, and the one
 * holding the focus, exist as shown widgets. place() gives a row its column and slot with a
 * measured or estimated height. A scroll, a viewport resize or a call such as append() then leads
 * to layoutVisible(), whose passes build, measure and position the cards in reach and drop the
 * rest. A measured height goes back into the column's Fenwick sums, which shifts the slots below.
 * Row numbers index both m_places and m_cards, so the two must keep the same length.
 */
#include "widgets/list/card_columns.h"

#include <QApplication>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <utility>

namespace {

constexpr int kFirstEstimate = 72; // a title and a subtitle line, before any card was measured

// The lowest set bit: 12 (binary 1100) gives 4. Tree node i, counted from 1, sums the lowBit(i)
// slots that end at slot i - 1.
int lowBit(int i) { return i & -i; }

} // namespace

// ---------------------------------------------------------------- one column

void CardColumns::Column::push(int row, int h)
{
    rows.push_back(row);
    height.push_back(h);
    const int n = int(height.size());
    // The new node covers (n - lowBit(n), n]: its own height plus the nodes below it.
    int sum = h;
    // For the fourth slot (n = 4) this adds nodes 3 and 2, which hold slot 2 and slots 0 to 1; no
    // earlier node changes.
    for (int i = n - 1; i > n - lowBit(n); i -= lowBit(i))
        sum += tree[size_t(i - 1)];
    tree.push_back(sum);
    total += h;
}

void CardColumns::Column::set(int slot, int h)
{
    const int delta = h - height[size_t(slot)];
    if (delta == 0)
        return;
    height[size_t(slot)] = h;
    // Only nodes whose range holds the slot change: with four slots, a change in slot 0 touches
    // nodes 1, 2 and 4.
    for (int i = slot + 1; i <= int(tree.size()); i += lowBit(i))
        tree[size_t(i - 1)] += delta;
    total += delta;
}

int CardColumns::Column::top(int slot) const
{
    // Also valid one past the last slot, where it gives the whole column's height; slotAt() can
    // return that slot.
    int sum = 0;
    for (int i = slot; i > 0; i -= lowBit(i))
        sum += tree[size_t(i - 1)];
    return sum;
}

int CardColumns::Column::slotAt(int y) const
{
    const int n = int(tree.size());
    int step = 1;
    while (step * 2 <= n)
        step *= 2;
    // Heights 50, 70, 90 and y = 60: node 2 (120) is too big, node 1 (50) fits, so the result is
    // slot 1. A y at or past the total gives n, an empty column 0. The heights must be positive,
    // or the sums would not rise with the slot.
    int pos = 0;
    int rest = y;
    for (; step > 0; step /= 2) {
        if (pos + step <= n && tree[size_t(pos + step - 1)] <= rest) {
            pos += step;
            rest -= tree[size_t(pos - 1)];
        }
    }
    return pos;
}

// ---------------------------------------------------------------- the view

CardColumns::CardColumns(QScrollArea *area, Builder builder) : QWidget(), m_area(area), m_builder(std::move(builder))
{
    setObjectName(QStringLiteral("listCardsHost"));
    // One column from the start: columnWidth() divides by the count and place() needs a column to
    // choose.
    m_columns.resize(1);
    // updateHostSize() sets this widget's size; a resizable area would set it as well and work
    // against that.
    m_area->setWidgetResizable(false);
    m_area->setWidget(this);
    m_viewport = m_area->viewport();
    m_viewport->installEventFilter(this);
    connect(m_area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { layoutVisible(); });
}

CardColumns::~CardColumns() = default;

void CardColumns::setFooter(QWidget *footer)
{
    m_footer = footer;
    if (footer) {
        footer->setParent(this);
        // Showing or hiding the footer changes the host's height, which eventFilter() answers with
        // a queued layout.
        footer->installEventFilter(this);
    }
    scheduleLayout();
}

void CardColumns::setColumnCount(int columns)
{
    columns = std::max(1, columns);
    if (columns == columnCount())
        return;
    // Another width: every row is placed anew, in order, and measured again when seen.
    m_columns.assign(size_t(columns), Column());
    // No real width matches -1, so the next layoutPass() clears the measured flags; until then
    // place() uses the heights measured at the old width.
    m_width = -1;
    for (int row = 0; row < rowCount(); ++row)
        place(row);
    layoutVisible();
}

void CardColumns::reset(int rows)
{
    // Hiding a card that holds the focus moves the focus on and may scroll the view; a layout run
    // from there would build the old places with the new rows, which may be fewer.
    const int focused = focusedRow();
    const bool wasInLayout = std::exchange(m_inLayout, true);
    for (int row : m_live)
        dropCard(row);
    m_inLayout = wasInLayout;
    m_live.clear();
    // Kept cards are found by row number, which may now stand for another record.
    discardKept(0, std::numeric_limits<int>::max());
    const size_t columns = m_columns.size();
    m_columns.assign(columns, Column());
    m_places.clear();
    m_cards.clear();
    m_places.reserve(size_t(std::max(0, rows)));
    m_cards.resize(size_t(std::max(0, rows)));
    for (int row = 0; row < rows; ++row) {
        m_places.push_back(Place());
        place(row);
    }
    layoutVisible();
    // The focus returns to the same row number, not the same record, and only if that row has a
    // visible card again.
    refocus(focused);
}

void CardColumns::append(int rows)
{
    // `rows` is the new total, not the number added: append(50) on 30 rows adds rows 30 to 49, and
    // a total not above the current one adds none.
    for (int row = rowCount(); row < rows; ++row) {
        m_places.push_back(Place());
        m_cards.emplace_back();
        place(row);
    }
    layoutVisible();
}

void CardColumns::remeasure(int row)
{
    if (row < 0 || row >= rowCount() || !m_cards[size_t(row)])
        return;
    m_places[size_t(row)].measured = false;
    layoutVisible();
}

void CardColumns::remeasureBuilt()
{
    for (int row : m_live)
        m_places[size_t(row)].measured = false;
    layoutVisible();
}

void CardColumns::rowsChanged(int first, int last)
{
    last = std::min(last, rowCount() - 1);
    const int focused = focusedRow();
    discardKept(first, last);
    for (int row = std::max(0, first); row <= last; ++row) {
        m_places[size_t(row)].measured = false;
        // The row stays in m_live with a null card until the next pass, so a walk over m_live has
        // to allow for that.
        if (m_cards[size_t(row)])
            dropCard(row);
    }
    layoutVisible();
    if (focused >= first && focused <= last)
        refocus(focused);
}

int CardColumns::focusedRow() const
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return -1;
    for (int row : m_live)
        if (QWidget *card = m_cards[size_t(row)]; card && (card == focus || card->isAncestorOf(focus)))
            return row;
    return -1;
}

void CardColumns::refocus(int row)
{
    QWidget *card = cardOf(row);
    if (!card || !card->isVisible())
        return;
    // A card that is not the list's Tab stop still takes the keyboard (its arrows and a click).
    QWidget *target = card->focusPolicy() != Qt::NoFocus ? card : nullptr;
    if (!target)
        for (QWidget *child : card->findChildren<QWidget *>())
            if ((child->focusPolicy() & Qt::TabFocus) && child->isVisible()) {
                target = child;
                break;
            }
    if (target)
        target->setFocus(Qt::OtherFocusReason);
}

int CardColumns::columnOf(int row) const
{
    return row >= 0 && row < rowCount() ? m_places[size_t(row)].column : -1;
}

QRect CardColumns::placeOf(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    const Place &p = m_places[size_t(row)];
    const Column &c = m_columns[size_t(p.column)];
    return QRect(columnX(p.column), margin + c.top(p.slot), columnWidth(), c.height[size_t(p.slot)] - spacing);
}

QWidget *CardColumns::cardOf(int row) const
{
    return row >= 0 && row < int(m_cards.size()) ? m_cards[size_t(row)].data() : nullptr;
}

int CardColumns::builtCount() const { return int(m_live.size()); }

QList<int> CardColumns::builtRows() const { return QList<int>(m_live.begin(), m_live.end()); }

// Each row goes to the column that is shortest so far (a staggered grid), with its height as
// measured or, until it has been seen, as estimated.
void CardColumns::place(int row)
{
    // Ties go to the leftmost column: with two empty columns and the first estimate of 72, rows 0
    // and 1 bring each to 82 and row 2 goes to column 0.
    size_t best = 0;
    for (size_t c = 1; c < m_columns.size(); ++c)
        if (m_columns[c].total < m_columns[best].total)
            best = c;
    Place &p = m_places[size_t(row)];
    if (!p.measured)
        p.height = estimate();
    p.column = int(best);
    p.slot = int(m_columns[best].rows.size());
    m_columns[best].push(row, p.height + spacing);
}

int CardColumns::estimate() const
{
    // The average over the measurements so far, repeated ones included; reset() keeps it, so a new
    // query starts with a realistic guess. Heights 80, 100 and 120 give 100.
    return m_measuredCount > 0 ? int(m_measuredSum / m_measuredCount) : kFirstEstimate;
}

int CardColumns::columnWidth() const
{
    const int n = columnCount();
    // A viewport 800 wide with three columns gives (800 - 20 - 20) / 3 = 253. Below 100 the
    // columns stop shrinking and may reach past the view.
    return std::max(100, (m_area->viewport()->width() - 2 * margin - spacing * (n - 1)) / n);
}

int CardColumns::columnX(int column) const { return margin + column * (columnWidth() + spacing); }

void CardColumns::layoutVisible()
{
    // Placing cards and resizing the host can move the scroll bar, whose signal calls back here; a
    // nested pass would replace m_live while the outer one walks it.
    if (m_inLayout)
        return;
    m_inLayout = true;
    // Measuring changes the height, and a shorter host can move the view: lay out again for the
    // place the view ends at.
    for (int pass = 0; pass < 3; ++pass) {
        const int at = m_area->verticalScrollBar()->value();
        layoutPass();
        // The limit of three passes ends the loop even if heights and scroll position keep moving
        // each other.
        if (m_area->verticalScrollBar()->value() == at)
            break;
    }
    m_inLayout = false;
}

void CardColumns::layoutPass()
{
    const int width = columnWidth();
    if (width != m_width) {
        // Cards wrap differently at another width: each is measured again when it is seen.
        m_width = width;
        for (Place &p : m_places)
            p.measured = false;
    }
    const int viewTop = m_area->verticalScrollBar()->value();
    const int viewBottom = viewTop + m_area->viewport()->height();
    // Column sums leave out the top margin, so it is taken off here: a view top of 1000 gives 590.
    const int from = std::max(0, viewTop - overscan - margin);
    const int to = viewBottom + overscan;

    std::vector<int> wanted;
    for (int c = 0; c < columnCount(); ++c) {
        Column &col = m_columns[size_t(c)];
        int slot = col.slotAt(from);
        int top = col.top(slot);
        while (slot < int(col.rows.size()) && margin + top < to) {
            const int row = col.rows[size_t(slot)];
            // p and card refer into the vectors, so the builder and the reviver must not add or
            // reset rows while they run.
            Place &p = m_places[size_t(row)];
            QPointer<QWidget> &card = m_cards[size_t(row)];
            if (!card) {
                if (QWidget *kept = takeKept(row)) {
                    card = kept;
                    if (m_revive)
                        m_revive(row, kept);
                } else {
                    card = m_builder(row);
                    card->setParent(this);
                }
                // A revived card may have changed while it was away, so its old height does not
                // count either.
                p.measured = false;
            }
            if (!p.measured) {
                // At least 1, which keeps the column sums rising as slotAt() needs.
                const int h = std::max(1, card->hasHeightForWidth() ? card->heightForWidth(width) : card->sizeHint().height());
                p.height = h;
                p.measured = true;
                m_measuredSum += h;
                ++m_measuredCount;
                // Must come before `top` moves on by this slot's height, or the next card would be
                // placed by the old one.
                col.set(slot, h + spacing);
            }
            card->setGeometry(columnX(c), margin + top, width, p.height);
            card->show();
            wanted.push_back(row);
            top += col.height[size_t(slot)];
            ++slot;
        }
    }
    // Cards far out of view go; the ones wanted stay as they are. The card holding the keyboard
    // stays too, where it stands: hidden, it would hand the keyboard on to another card, and the
    // window would scroll that one back into view under the wheel that scrolled it away.
    std::sort(wanted.begin(), wanted.end());
    const int focused = focusedRow();
    for (int row : m_live)
        if (!std::binary_search(wanted.begin(), wanted.end(), row)) {
            if (row == focused)
                wanted.insert(std::upper_bound(wanted.begin(), wanted.end(), row), row);
            else
                dropCard(row, true);
        }
    m_live = std::move(wanted);
    updateHostSize();
    // Sent once per pass with m_inLayout still set, so a handler that calls layoutVisible()
    // returns at once.
    Q_EMIT cardsPlaced();
}

void CardColumns::dropCard(int row, bool keep)
{
    QPointer<QWidget> &card = m_cards[size_t(row)];
    if (!card)
        return;
    card->hide();
    if (keep && m_keepLimit > 0) {
        m_kept.emplace_back(row, card);
        // With a limit of 2, dropping rows 5, 9 and 12 in turn deletes the card of row 5.
        if (int(m_kept.size()) > m_keepLimit) {
            if (m_kept.front().second)
                m_kept.front().second->deleteLater();
            m_kept.erase(m_kept.begin());
        }
    } else {
        // Later: the card may be the one whose tap is running.
        card->deleteLater();
    }
    // The row now counts as having no card, even while the hidden widget lives on in m_kept or
    // waits for deletion.
    card = nullptr;
}

void CardColumns::keepDropped(int count, Reviver revive)
{
    m_keepLimit = std::max(0, count);
    m_revive = std::move(revive);
    while (int(m_kept.size()) > m_keepLimit) {
        if (m_kept.front().second)
            m_kept.front().second->deleteLater();
        m_kept.erase(m_kept.begin());
    }
}

QWidget *CardColumns::takeKept(int row)
{
    for (auto it = m_kept.begin(); it != m_kept.end(); ++it) {
        if (it->first != row)
            continue;
        // Read before the erase, which invalidates the iterator. Null if the widget was destroyed
        // meanwhile; the caller then builds a new card.
        QWidget *card = it->second.data();
        m_kept.erase(it);
        return card;
    }
    return nullptr;
}

void CardColumns::discardKept(int first, int last)
{
    for (auto it = m_kept.begin(); it != m_kept.end();) {
        if (it->first < first || it->first > last) {
            ++it;
            continue;
        }
        if (it->second)
            it->second->deleteLater();
        it = m_kept.erase(it);
    }
}

void CardColumns::updateHostSize()
{
    int bottom = 0;
    for (const Column &c : m_columns)
        bottom = std::max(bottom, c.total);
    int height = margin + bottom;
    // isHidden() asks for the footer's own state; isVisible() would also be false while the window
    // is not shown yet.
    if (m_footer && !m_footer->isHidden()) {
        const int h = m_footer->sizeHint().height();
        m_footer->setGeometry(margin, height, std::max(0, m_area->viewport()->width() - 2 * margin), h);
        height += h + spacing;
    }
    height += margin;
    // Columns of 300 and 250 without a footer need 10 + 300 + 10 = 320; a taller viewport is
    // filled completely.
    const QSize size(m_area->viewport()->width(), std::max(height, m_area->viewport()->height()));
    if (size != this->size())
        resize(size);
}

void CardColumns::scheduleLayout()
{
    if (m_layoutQueued)
        return;
    m_layoutQueued = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared first, so a request made during this layout queues another one.
        m_layoutQueued = false;
        layoutVisible();
    });
}

bool CardColumns::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_viewport && event->type() == QEvent::Resize)
        layoutVisible();
    else if (watched == m_footer && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        scheduleLayout();
    return QWidget::eventFilter(watched, event);
}
