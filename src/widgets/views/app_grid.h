#pragma once
// The app tile grid (every app grid of the program), the dot indicator of carousels and a
// horizontal page carousel.
#include "models/app_item.h"

#include <QAbstractButton>
#include <QColor>
#include <QMargins>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QToolButton;

// One app: a rounded 32 x 32 icon square with the name under it.
class AppTile : public QAbstractButton
{
    Q_OBJECT
public:
    AppTile(AppItem item, const QColor &gridIconColor, bool ticked, double itemHeight, QWidget *parent = nullptr);

    const AppItem &item() const { return m_item; }
    // What the tile draws, after the item's values and the grid's defaults are applied.
    double iconSize() const;
    double iconRadius() const;
    QColor iconColor() const;
    std::optional<QColor> squareFill() const;
    QColor captionColor() const;
    QString iconName() const; // the icon table's entry, "list_alt" for an unknown name
    bool ticked() const { return m_ticked; }
    double captionFontSize() const;
    // The height of the square, the gap and the caption with a little air: a tile is never lower.
    static double contentHeight();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    AppItem m_item;
    QColor m_gridIconColor;
    bool m_ticked;
    double m_itemHeight;
    bool m_hover = false;
};

struct AppItemsGridOptions {
    std::optional<QColor> backgroundColor;  // absent: the card colour
    int crossAxisCount = 3;
    std::optional<double> elevation;        // absent: 1
    double itemHeight = 88;
    std::optional<QMargins> margin;         // absent: 4 on every side
    std::function<void(const AppItem &)> onTap;
    std::optional<QString> selectedPageName;
    bool flatShape = false;                 // a border without sides: square corners, no outline
    int showType = 0;                       // 1 ticks the selected tile
};

// The card holding the tiles in rows of crossAxisCount, no spacing, as high as its rows need.
class AppItemsGridCard : public QWidget
{
    Q_OBJECT
public:
    AppItemsGridCard(const QList<AppItem> &items, const QColor &iconColor, AppItemsGridOptions options,
                     QWidget *parent = nullptr);

    QList<AppTile *> tiles() const { return m_tiles; }
    const AppItemsGridOptions &options() const { return m_options; }
    int rowCount() const;
    // Window width / crossAxisCount / itemHeight: a tile is itemHeight high when the grid spans
    // the whole window, and proportionally lower in a narrower grid, but never lower than its
    // content (AppTile::contentHeight).
    double childAspectRatio() const;
    double windowWidth() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeTiles();
    void tapTile(AppTile *tile);
    void moveFocus(AppTile *from, int dx, int dy);
    double tileHeightFor(double gridWidth) const;
    QMargins margins() const;
    double radius() const;

    QList<AppTile *> m_tiles;
    AppItemsGridOptions m_options;
    QPointer<QWidget> m_watchedWindow;
};

// Dots of a carousel: the current page's in the primary colour, the others at 20 %.
class SwiperPagination : public QWidget
{
    Q_OBJECT
public:
    struct Style {
        double size = 5;
        double activeSize = 5;
        double space = 3;
        std::optional<QColor> color;        // absent: primary at 20 %
        std::optional<QColor> activeColor;  // absent: primary
        QMargins margin{10, 10, 10, 10};
        Qt::Alignment alignment = Qt::AlignBottom | Qt::AlignHCenter;
    };
    explicit SwiperPagination(const Style &style, QWidget *parent = nullptr);
    const Style &style() const { return m_style; }
    void setCount(int count);
    void setCurrent(int index);
    int count() const { return m_count; }
    int current() const { return m_current; }
    QColor dotColor(int index) const;
    QRect dotRect(int index) const;
    QSize sizeHint() const override;

Q_SIGNALS:
    void dotClicked(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Style m_style;
    int m_count = 0;
    int m_current = 0;
};

// Pages side by side, one shown at a time, built when first shown. Desktop paging: the arrow
// keys, the wheel, a sideways drag, the dots and the arrow buttons that appear on hover.
class PageCarousel : public QWidget
{
    Q_OBJECT
public:
    using Builder = std::function<QWidget *(int index)>;
    PageCarousel(int count, Builder builder, QWidget *parent = nullptr);

    int count() const { return m_count; }
    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index);
    void next();
    void previous();
    // Whether paging past the last page comes back to the first (default true).
    void setLoop(bool loop) { m_loop = loop; }
    bool loop() const { return m_loop; }
    // Takes ownership; nullptr removes the dots.
    void setPagination(SwiperPagination *pagination);
    SwiperPagination *pagination() const { return m_pagination; }
    // The page's view once built, else nullptr.
    QWidget *pageWidget(int index) const;
    int builtCount() const;

Q_SIGNALS:
    void currentChanged(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void showCurrent();
    void placeOverlays();
    void updateArrows();

    int m_count;
    Builder m_builder;
    int m_current = 0;
    bool m_loop = true;
    QList<QPointer<QWidget>> m_pages;
    QPointer<SwiperPagination> m_pagination;
    QToolButton *m_prev = nullptr;
    QToolButton *m_next = nullptr;
    bool m_hover = false;
    std::optional<QPointF> m_dragStart;
    double m_wheelAccum = 0;
};

namespace WidgetUtil {

AppItemsGridCard *appItemsGridViewCard(const QList<AppItem> &items, const QColor &iconColor,
                                       AppItemsGridOptions options = {}, QWidget *parent = nullptr);

// The dot indicator of the home screens' carousels: dots of 5 spaced 3, 10 from the edges.
SwiperPagination *defaultSwiperPagination(QWidget *parent = nullptr);

} // namespace WidgetUtil
