#pragma once
// The cards of a list page: a staggered grid of one to three columns in a scroll area, of which only
// the cards in and near the view exist as widgets. Every row has a place (its column and its top)
// from the moment it arrives; a card is built when its place scrolls into view, measured there at
// the column's width, and dropped again when it has scrolled far away. Appended rows are placed
// after the others without moving them, so a page appended to 100,000 rows costs what it costs at
// 100.
//
//   auto *cards = new CardColumns(scrollArea, [page](int row) { return page->buildCard(row); });
//   cards->reset(rowCount);   // a new query
//   cards->append(rowCount);  // a further page
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class QScrollArea;

class CardColumns : public QWidget
{
    Q_OBJECT
public:
    using Builder = std::function<QWidget *(int row)>;

    static constexpr int margin = 10;
    static constexpr int spacing = 10;
    // Cards built beyond the view, above and below, so a short scroll shows ready cards.
    static constexpr int overscan = 400;

    // Becomes the scroll area's widget.
    CardColumns(QScrollArea *area, Builder builder);
    ~CardColumns() override;

    // A widget under the cards (the load-more line); it keeps its own height.
    void setFooter(QWidget *footer);
    void setColumnCount(int columns);
    int columnCount() const { return int(m_columns.size()); }

    // A new list of `rows` rows: every card goes and every row is placed anew.
    void reset(int rows);
    // Rows from the current count up to `rows` arrived: they are placed after the others.
    void append(int rows);
    // Rows first..last changed: their cards are built again when they exist; their places stay.
    void rowsChanged(int first, int last);
    // The row's card changed its own height (it showed more): it is measured again, not rebuilt.
    void remeasure(int row);
    // Every card that exists changed its height (refolded in place): all are measured again in
    // one pass, none is rebuilt.
    void remeasureBuilt();

    int rowCount() const { return int(m_places.size()); }
    int columnOf(int row) const;
    // Where the row's card stands in this widget (estimated until it has been built).
    QRect placeOf(int row) const;
    // The row's card while it exists, else nullptr.
    QWidget *cardOf(int row) const;
    // The cards that exist now.
    int builtCount() const;
    QList<int> builtRows() const;
    // Builds and places the cards in view now (also done after every scroll and resize).
    void layoutVisible();

    // Keeps up to `count` of the cards last scrolled far away, hidden, instead of deleting them:
    // a row that comes back into view gets its kept card again, first brought up to date by
    // `revive` (for what may have changed while it was away, such as a fold), instead of one built
    // anew. A kept card goes for good with its row (rowsChanged, reset). 0 (the default) keeps none.
    using Reviver = std::function<void(int row, QWidget *card)>;
    void keepDropped(int count, Reviver revive);
    // The cards kept now (not shown, not counted by builtCount).
    int keptCount() const { return int(m_kept.size()); }

Q_SIGNALS:
    // A layout pass placed the cards in and near the view (some may be new, some gone).
    void cardsPlaced();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Per column: the heights of its cards (spacing included) in a Fenwick tree, so the top of any
    // card and the card at any height are found in log time while heights are corrected.
    struct Column {
        std::vector<int> rows;   // row indexes from the top
        std::vector<int> height; // height + spacing, per slot
        std::vector<int> tree;   // Fenwick sums of `height`
        int total = 0;
        void push(int row, int h);
        void set(int slot, int h);
        int top(int slot) const;           // sum of the slots above
        int slotAt(int y) const;           // the first slot whose bottom is below y
    };
    struct Place {
        int column = 0;
        int slot = 0;
        int height = 0; // the card's height, measured or (until it has been seen) estimated
        bool measured = false;
    };

    void place(int row);
    void layoutPass();
    int columnWidth() const;
    int columnX(int column) const;
    int estimate() const;
    // Hides the row's card; it is kept for the row's return when `keep` and kept cards are wanted.
    void dropCard(int row, bool keep = false);
    QWidget *takeKept(int row);
    void discardKept(int first, int last);
    void updateHostSize();
    void scheduleLayout();
    // The row whose card holds the keyboard (-1: none), and the keyboard back on that row's card
    // once it is built again: a card rebuilt under the focus must not send it elsewhere.
    int focusedRow() const;
    void refocus(int row);

    QScrollArea *m_area;
    QPointer<QWidget> m_viewport;
    Builder m_builder;
    std::vector<Column> m_columns;
    std::vector<Place> m_places;
    std::vector<QPointer<QWidget>> m_cards; // by row; null where no card exists
    std::vector<int> m_live;                // rows whose cards exist
    std::vector<std::pair<int, QPointer<QWidget>>> m_kept; // dropped cards kept, oldest first
    int m_keepLimit = 0;
    Reviver m_revive;
    QPointer<QWidget> m_footer;
    long long m_measuredSum = 0;
    int m_measuredCount = 0;
    int m_width = -1;
    bool m_layoutQueued = false;
    bool m_inLayout = false;
};
