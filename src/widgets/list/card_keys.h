#pragma once
// The keyboard on the cards of a list (CardColumns of ListCards): the cards are one Tab stop, the
// card the keyboard last stood on, found again by its record when the rows are built anew; Up
// and Down go along a column, Left and Right to the nearest card of the column beside it, and
// Enter or Space tap the card (ListCard). A card far below is built once its place is scrolled
// into view, and the card holding the keyboard stays in sight as the view shrinks under it.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class CardColumns;
class ListCard;
class QScrollArea;

class CardKeys : public QObject
{
    Q_OBJECT
public:
    struct Source {
        std::function<int()> rowCount;
        // The row's record (its "id"); empty: the row is found again by its place.
        std::function<QString(int row)> recordAt;
        // The row's card while it exists, else nullptr.
        std::function<ListCard *(int row)> cardAt;
        // Up on a column's first card: where the keyboard goes then (none: it stays).
        std::function<void()> aboveFirst;
    };
    CardKeys(CardColumns *columns, QScrollArea *area, Source source, QObject *parent = nullptr);

    // A card just built: its part of the one Tab stop, and its keys.
    void adopt(ListCard *card);
    // The row of the card the keyboard stands on or last stood on, found by its record once the
    // rows are built anew; the first row when the record is not among them (gone, or on a page
    // not read again: the row now at its place is another record, which Enter would open); -1
    // without rows.
    int keyRow() const;
    // The cards built anew for `rows` rows (CardColumns::reset): the columns hand the keyboard
    // back by place, which is not the user's choice of card, so the card it stood on stays noted.
    void resetColumns(int rows);
    // The keyboard onto the row's card, built first where it is not.
    void focus(int row, Qt::FocusReason reason);
    // The next card along the column of `index` (-1: from above the list, the first row); below a
    // column's last card Down goes on to the next row of the list, so every card is reached by
    // Down alone.
    void step(int index, int direction);
    // The card of the column beside `index` that stands nearest its top.
    void stepAcross(int index, int direction);
    // The one Tab stop: the key card while it is shown, else the first card in view.
    void refreshTabStop();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The card reached becomes the Tab stop, and the record it stands on is remembered.
    void note(int index);
    void keepInSight(int index);

    CardColumns *m_columns;
    QScrollArea *m_area;
    Source m_source;
    mutable QString m_record;
    mutable int m_row = 0;
    bool m_noting = true;
};
