#pragma once
// A button that opens an anchored pop-up menu with an arrow pointing at it: the more-actions menus
// of bill editors and list pages and the mode drop-down of the search bar. A click on a row runs
// its action and closes the menu; a click elsewhere, or Escape, closes it. Up, Down and Enter
// work the rows from the keyboard.
#include <QAbstractButton>
#include <QColor>
#include <QPointer>
#include <functional>
#include <optional>

struct PopupMenuButtonExItemModel {
    QString icon; // Material icon name; empty: no icon
    QString text;
    std::function<void()> onTap;
};

enum class PopupMenuPosition { Auto, Below, Above };

struct PopupMenuButtonExOptions {
    // The face; when absent the face is `icon` (padded 8); absent too: an empty face.
    QWidget *child = nullptr;
    QString icon;
    std::optional<QColor> backgroundColor; // menu and arrow fill; absent: the page background
    std::optional<QColor> color;           // row text and icons; absent: the on-background colour
    bool showCheckSpace = false;           // rows without an icon keep an empty icon space
    PopupMenuPosition position = PopupMenuPosition::Auto;
};

class PopupMenuRow;

class PopupMenuEx : public QWidget
{
    Q_OBJECT
public:
    PopupMenuEx(const QList<PopupMenuButtonExItemModel> &items, const PopupMenuButtonExOptions &options,
                QWidget *parent = nullptr);
    // Places the menu next to the anchor rectangle (global coordinates) and shows it.
    void popupAt(const QRect &anchor);
    QList<PopupMenuRow *> rows() const;
    bool opensBelow() const { return m_below; }
    // Drawn opaque and rectangular, without arrow and shadow (no compositor runs).
    bool isOpaque() const { return m_opaque; }

Q_SIGNALS:
    void closed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    PopupMenuButtonExOptions m_options;
    QRect m_anchor;
    QColor m_background;
    bool m_below = true;
    bool m_opaque = false;
    int m_arrowX = 0;
};

class PopupMenuRow : public QAbstractButton
{
    Q_OBJECT
public:
    PopupMenuRow(const PopupMenuButtonExItemModel &item, const QColor &color, bool checkSpace, QWidget *parent);
    const PopupMenuButtonExItemModel &item() const { return m_item; }
    // Where the row's text starts (rows line up when this is equal).
    int textOffset() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    PopupMenuButtonExItemModel m_item;
    QColor m_color;
    bool m_checkSpace;
    bool m_hover = false;
};

class PopupMenuButtonEx : public QAbstractButton
{
    Q_OBJECT
public:
    PopupMenuButtonEx(QList<PopupMenuButtonExItemModel> items, PopupMenuButtonExOptions options = {},
                      QWidget *parent = nullptr);
    ~PopupMenuButtonEx() override;

    void setItems(QList<PopupMenuButtonExItemModel> items) { m_items = std::move(items); }
    const QList<PopupMenuButtonExItemModel> &items() const { return m_items; }
    QWidget *face() const { return m_options.child; }

    // Opens the menu (what a click does) and returns it; it lives until it closes.
    PopupMenuEx *showMenu();
    PopupMenuEx *menu() const { return m_menu; }
    void closeMenu();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<PopupMenuButtonExItemModel> m_items;
    PopupMenuButtonExOptions m_options;
    QPointer<PopupMenuEx> m_menu;
};
