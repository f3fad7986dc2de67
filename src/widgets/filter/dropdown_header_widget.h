#pragma once
// The quick choices at the top of list and report pages (items: utils/list/header_filter_items.h).
//
// DropdownHeaderWidget: the title of a report that is one of a family; its drop-down lists the
// family, and choosing another report opens it in place of this page.
//
// HeaderFilterButton: one header filter item in the bar under a list's app bar. Items with
// options open a drop-down as wide as the bar; items with a picker page open that page. After a
// choice the button shows the new item and tells its owner, which stores the item and reloads
// when asked to.
#include "utils/page_life.h"
#include "utils/row.h"

#include <QAbstractButton>
#include <QCoroTask>
#include <QPointer>

class DropdownHeaderWidget : public QAbstractButton
{
    Q_OBJECT
public:
    // `index` is the current report's place in `items`; `currentId` its id.
    DropdownHeaderWidget(Rows items, int index, QString currentId, QWidget *parent = nullptr);
    QString titleText() const;
    const Rows &items() const { return m_items; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // Another report of the family was opened in place of this page.
    void reportOpened(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void openMenu();

    Rows m_items;
    int m_index;
    QString m_currentId;
};

class HeaderFilterButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit HeaderFilterButton(Row item, QWidget *parent = nullptr);
    const Row &item() const { return m_item; }
    // The owner's copy of the item changed (a reload restored a stored choice, for instance).
    void setItem(Row item);
    // The drop-down spans this widget's width (default: the button's parent, the header bar).
    void setMenuWidthWidget(QWidget *widget) { m_widthWidget = widget; }
    QString faceText() const;
    // The font size the face is drawn at (13 shrinking to 8 for long names).
    int facePixelSize() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    // The user chose: `item` is the item as it is now; `reload` whether the list should reload.
    void itemChanged(const Row &item, bool reload);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void tapped();
    void openOptions();
    QCoro::Task<void> openPicker();

    Row m_item;
    QPointer<QWidget> m_widthWidget;
    bool m_picking = false;
    // The button's picker ends with the button.
    const OwnLife life{this};
};
