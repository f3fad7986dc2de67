#pragma once
// One row of a list page in card display: a card holding the row's content; a tap (click, Enter
// or Space) reports `tapped`; a picked row is tinted with the primary colour and carries the green
// "已选中" ribbon at its bottom-right corner.
#include "widgets/controls/slidable_action.h"

#include <QFrame>

class ListCard : public QFrame
{
    Q_OBJECT
public:
    ListCard(int index, QWidget *content, bool selected, QWidget *parent = nullptr);

    int index() const { return m_index; }
    QWidget *content() const { return m_content; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    // The ribbon's text while picked ("已选中"), else empty.
    QString ribbonText() const;
    // Cards in a column take the height their content needs at the column's width.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    void tapped(int index);
    // Up (-1) or Down (+1) pressed on the card: the page moves the keyboard along the column.
    void stepped(int index, int direction);
    // Left (-1) or Right (+1): the page moves the keyboard to the card beside it.
    void steppedAcross(int index, int direction);
    // The card got the keyboard (by a key, a click or the program).
    void focusEntered(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    int m_index;
    QWidget *m_content;
    bool m_selected;
    bool m_pressed = false;
};

// A card with its row actions: the actions' row as the shared controls make it, sized like its card
// beside the actions' strip.
class ListCardRow : public SlidableRow
{
    Q_OBJECT
public:
    ListCardRow(ListCard *card, QList<SlidableActionButton *> endActions, QList<SlidableActionButton *> startActions,
                QWidget *parent = nullptr);
    ListCard *card() const;
};
