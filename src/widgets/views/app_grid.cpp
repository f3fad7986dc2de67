/*
 * Paints and drives a grid of app tiles on a card, a row of page dots, and a carousel that builds
 * its pages on demand. The card creates its tiles once, in its constructor, derives their height
 * from the window's width, and watches both the window and the tiles through one event filter. A
 * click on a tile goes through tapTile to the item's handler, the grid's handler or a route. In
 * the carousel, keys, wheel, drags, arrows and dots meet in setCurrentIndex, which has showCurrent
 * build, show and restack. The dots only report clicks; the carousel tells them which one is
 * current.
 */
#include "widgets/views/app_grid.h"
#include "widgets/controls/control_support.h"

#include "utils/theme/color_util.h"
#include "utils/theme/icon_util.h"
#include "utils/theme/theme_util.h"
#include "widgets/views/auto_size_text.h"
#include "widgets/views/picture_views.h"
#include "widgets/views/view_style.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QToolButton>
#include <QWheelEvent>
#include <cmath>

namespace {

// Logical pixels. The painting, contentHeight and the caption's fitting width share these, so a
// change here moves the tile's drawing and its minimum height together.
constexpr double kSquare = 32;
constexpr double kGap = 2;
constexpr double kCaptionPadding = 4;

// captionFontSize and paintEvent both fit with this style, so the reported size is the one drawn.
// With the usual step of 1 the caption is tried at 13, then 12, and is elided if it is still too
// wide.
AutoSizeText::Style captionStyle(const QColor &color)
{
    AutoSizeText::Style s;
    s.fontSize = 13;
    s.minFontSize = 12;
    s.maxLines = 1;
    s.color = color;
    s.alignment = Qt::AlignCenter;
    return s;
}

} // namespace

// ---- AppTile ----------------------------------------------------------------------------------

AppTile::AppTile(AppItem item, const QColor &gridIconColor, bool ticked, double itemHeight, QWidget *parent)
    : QAbstractButton(parent), m_item(std::move(item)), m_gridIconColor(gridIconColor), m_ticked(ticked),
      m_itemHeight(itemHeight)
{
    setObjectName(QStringLiteral("appTile"));
    setText(m_item.name);
    setToolTip(m_item.name);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
}

// An absent size means the full 32. Given sizes are held between 16 and 32, so 48 becomes 32 and
// the icon cannot outgrow its square.
double AppTile::iconSize() const
{
    if (!m_item.icon_size)
        return 32;
    return std::clamp(*m_item.icon_size, 16.0, 32.0);
}

double AppTile::iconRadius() const { return m_item.icon_radius.value_or(5); }

// The item's own colour wins when it parses; an empty or unparsable string falls back to the
// colour given for the whole grid.
QColor AppTile::iconColor() const
{
    if (!m_item.icon_color.isEmpty()) {
        if (auto c = ColorUtil::hexStringColor(m_item.icon_color))
            return *c;
    }
    return m_gridIconColor;
}

// No value means that paintEvent draws the icon straight on the card, without a square behind it.
std::optional<QColor> AppTile::squareFill() const
{
    if (m_item.icon_bk_color.isEmpty())
        return std::nullopt;
    return ColorUtil::hexStringColor(m_item.icon_bk_color);
}

QColor AppTile::captionColor() const
{
    if (!m_item.text_color.isEmpty()) {
        if (auto c = ColorUtil::hexStringColor(m_item.text_color))
            return *c;
    }
    return views::bodyText();
}

QString AppTile::iconName() const
{
    if (auto d = IconUtil::getIconData(m_item.icon_name))
        return d->name;
    return QStringLiteral("list_alt");
}

double AppTile::captionFontSize() const
{
    // The lower bound of 1 keeps the fitting width positive while the tile is still narrower than
    // its two paddings.
    return AutoSizeText::fit(m_item.name, captionStyle(captionColor()), std::max(1.0, width() - 2 * kCaptionPadding)).fontSize;
}

// Measured with the largest caption font, 13, so a caption that shrinks still has room. With a
// font height of 18 this gives 32 + 2 + 18 + 8 = 60. It is static because the card needs it before
// it knows a tile's geometry.
double AppTile::contentHeight()
{
    return kSquare + kGap + QFontMetricsF(views::font(13)).height() + 8;
}

QSize AppTile::sizeHint() const { return QSize(80, int(std::lround(m_itemHeight))); }

QSize AppTile::minimumSizeHint() const { return QSize(40, 40); }

void AppTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const material::ColorScheme &cs = views::scheme();

    // The keyboard's focus: a light ink under the theme's ring.
    if (isDown() || m_hover || ctl::hasKeyboardFocus(this)) {
        // The strongest state wins: pressed over hovered over focused. The ink is painted first,
        // so the square, icon and caption stay on top of it.
        const double o = isDown() ? 0.12 : (m_hover ? 0.06 : 0.04);
        QPainterPath ink;
        ink.addRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 8, 8);
        p.fillPath(ink, views::withOpacity(cs.onSurface, o));
    }

    const AutoSizeText::Fit fit = AutoSizeText::fit(m_item.name, captionStyle(captionColor()),
                                                    std::max(1.0, width() - 2 * kCaptionPadding));
    const QFont captionFont = views::font(fit.fontSize);
    const QFontMetricsF fm(captionFont);
    const double column = kSquare + kGap + fm.height();
    // Square, gap and caption are centred as one block: in a tile 88 high with a font height of 18
    // the block is 52 and starts at 18.
    const double top = (height() - column) / 2;
    const QRectF square((width() - kSquare) / 2, top, kSquare, kSquare);

    if (auto fill = squareFill()) {
        QPainterPath sq;
        sq.addRoundedRect(square, iconRadius(), iconRadius());
        p.fillPath(sq, *fill);
    }
    const int size = int(std::lround(iconSize()));
    // An unknown name gives an empty glyph and falls back to list_alt. Should the table lack that
    // entry too, a record built by hand is used, so there is still a glyph to ask for.
    IconData icon = IconUtil::getIconData(m_item.icon_name).value_or(IconData{});
    if (icon.glyph.isEmpty())
        icon = IconUtil::getIconData(QStringLiteral("list_alt")).value_or(IconData{QStringLiteral("list_alt"), QStringLiteral("list_alt"), false});
    // The pixel ratio goes into the rendering while the position below uses logical pixels, so the
    // icon keeps its size and stays sharp on scaled screens.
    const QPixmap pm = IconUtil::pixmap(icon, iconColor(), size, devicePixelRatioF());
    p.drawPixmap(QPointF(square.center().x() - size / 2.0, square.center().y() - size / 2.0), pm);

    if (m_ticked) {
        // 2 up and 2 right beyond the square's top-right corner.
        const QRectF box(square.right() + 2 - 16, square.top() - 2, 16, 16);
        p.fillRect(box, cs.primary);
        // A glyph of 12 offset by 2 sits centred in the box of 16.
        p.drawPixmap(box.topLeft() + QPointF(2, 2), IconUtil::glyphPixmap(QStringLiteral("check"), cs.onPrimary, 12, devicePixelRatioF()));
    }

    p.setFont(captionFont);
    p.setPen(captionColor());
    const QRectF captionRect(kCaptionPadding, square.bottom() + kGap, width() - 2 * kCaptionPadding, fm.height());
    // value(0) yields an empty string when the fit has no lines, where an index would be out of
    // range.
    p.drawText(captionRect, Qt::AlignCenter | Qt::TextSingleLine, fit.lines.value(0));
}

// Return and Enter click as soon as they are pressed and go no further; other keys keep the
// button's standard handling. Arrow, Home and End keys do not get here in a grid, because the
// card's event filter takes them first.
void AppTile::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void AppTile::enterEvent(QEnterEvent *event)
{
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void AppTile::leaveEvent(QEvent *event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

// ---- AppItemsGridCard -------------------------------------------------------------------------

AppItemsGridCard::AppItemsGridCard(const QList<AppItem> &items, const QColor &iconColor, AppItemsGridOptions options,
                                   QWidget *parent)
    : QWidget(parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("appItemsGridCard"));
    // The column count is a divisor in the row, width and aspect calculations, so it must be at
    // least 1 before any of them runs. The item height is a divisor too and is corrected next.
    if (m_options.crossAxisCount < 1)
        m_options.crossAxisCount = 1;
    if (m_options.itemHeight <= 0)
        m_options.itemHeight = 88;
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The layout has to ask heightForWidth, since the card's height depends on its width and its
    // number of rows.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    for (const AppItem &item : items) {
        // Decided once, here: tiles do not follow a later change of selection. The tick needs
        // showType 1, a selected name, and a page name equal to it.
        const bool ticked = m_options.showType == 1 && m_options.selectedPageName
                         && *m_options.selectedPageName == item.app_page_name;
        auto *tile = new AppTile(item, iconColor, ticked, m_options.itemHeight, this);
        connect(tile, &QAbstractButton::clicked, this, [this, tile] { tapTile(tile); });
        // The card sees the tile's key presses before the tile does, which is how the arrow keys
        // move between tiles.
        tile->installEventFilter(this);
        m_tiles.append(tile);
    }
}

QMargins AppItemsGridCard::margins() const { return m_options.margin.value_or(QMargins(4, 4, 4, 4)); }

// A flat card has square corners; paintEvent uses the same radius for the card and, widened, for
// its shadow.
double AppItemsGridCard::radius() const { return m_options.flatShape ? 0 : 12; }

// Division rounded up: 7 tiles in 3 columns give (7 + 2) / 3 = 3 rows, and no tiles give 0.
int AppItemsGridCard::rowCount() const
{
    const int n = int(m_tiles.size());
    return (n + m_options.crossAxisCount - 1) / m_options.crossAxisCount;
}

// Width of the enclosing window. A card that is itself the window uses its own width, and one
// without a width yet uses the primary screen's, or 1200 when there is no screen.
double AppItemsGridCard::windowWidth() const
{
    const QWidget *win = window();
    if (win && win != this)
        return win->width();
    if (win == this && width() > 0)
        return width();
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->size().width() : 1200;
}

double AppItemsGridCard::childAspectRatio() const
{
    return windowWidth() / m_options.crossAxisCount / m_options.itemHeight;
}

// The column count cancels out, leaving itemHeight scaled by grid width over window width. A grid
// of 600 in a window of 1200 with itemHeight 88 gives 44; if contentHeight is 60, the result is
// 60. An itemHeight below contentHeight lowers that floor to itself, so a deliberately low grid
// stays low.
double AppItemsGridCard::tileHeightFor(double gridWidth) const
{
    const double tileWidth = gridWidth / m_options.crossAxisCount;
    // A grid in a column narrower than the window would squeeze its tiles below their icon and
    // caption; they keep at least that height.
    return std::max(tileWidth / childAspectRatio(), std::min(m_options.itemHeight, AppTile::contentHeight()));
}

// Must use the same tile height and margins as placeTiles, or the last row would be cut off or
// leave a strip. Three rows of 60 with margins of 4 give 180 + 8 = 188. Rounding up keeps a
// fractional row height inside the card.
int AppItemsGridCard::heightForWidth(int w) const
{
    const QMargins m = margins();
    const double grid = std::max(0, w - m.left() - m.right());
    return int(std::ceil(rowCount() * tileHeightFor(grid))) + m.top() + m.bottom();
}

QSize AppItemsGridCard::sizeHint() const
{
    // Before the first layout there is no width to work from, so 360 stands in for it.
    const int w = width() > 0 ? width() : 360;
    return QSize(w, heightForWidth(w));
}

QSize AppItemsGridCard::minimumSizeHint() const
{
    const QMargins m = margins();
    return QSize(m.left() + m.right() + 40, m.top() + m.bottom());
}

// Lays the tiles out row by row in list order. The edges are rounded, not the sizes, so neighbours
// share an edge without gaps or overlaps: a grid 100 wide in 3 columns has edges at 0, 33, 67 and
// 100, and tiles 33, 34 and 33 wide.
void AppItemsGridCard::placeTiles()
{
    const QMargins m = margins();
    const double gridWidth = std::max(0, width() - m.left() - m.right());
    const double tw = gridWidth / m_options.crossAxisCount;
    const double th = tileHeightFor(gridWidth);
    for (int i = 0; i < m_tiles.size(); ++i) {
        const int r = i / m_options.crossAxisCount, c = i % m_options.crossAxisCount;
        const int x0 = m.left() + int(std::lround(c * tw)), x1 = m.left() + int(std::lround((c + 1) * tw));
        const int y0 = m.top() + int(std::lround(r * th)), y1 = m.top() + int(std::lround((r + 1) * th));
        m_tiles[i]->setGeometry(x0, y0, x1 - x0, y1 - y0);
    }
}

void AppItemsGridCard::resizeEvent(QResizeEvent *)
{
    // Children are placed first with the size just given; a new layout pass is requested only when
    // the height no longer suits the width, which lets the exchange with the layout come to rest.
    placeTiles();
    // The tile height follows the window's width as well as ours.
    if (height() != heightForWidth(width()))
        updateGeometry();
}

void AppItemsGridCard::showEvent(QShowEvent *)
{
    // The window can differ from one show to the next if the card was reparented, so the filter
    // moves along with it. m_watchedWindow is a QPointer and reads as null once that window is
    // gone.
    QWidget *win = window();
    if (win != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = win;
        // A card that is its own window needs no filter, because its resizeEvent already covers
        // that case.
        if (win && win != this)
            win->installEventFilter(this);
    }
    // The height may have been computed from a fallback width while the card was outside its final
    // window, so both steps run again on each show.
    updateGeometry();
    placeTiles();
}

bool AppItemsGridCard::eventFilter(QObject *watched, QEvent *event)
{
    // A window can change its width while the card keeps its own, which alters the tile height
    // without any resizeEvent here. The event is still passed on below, so the window handles it
    // normally.
    if (watched == m_watchedWindow && event->type() == QEvent::Resize) {
        updateGeometry();
        placeTiles();
    } else if (event->type() == QEvent::KeyPress) {
        // Null for a watched object that is not a tile, such as the window, whose key presses pass
        // through untouched.
        auto *tile = qobject_cast<AppTile *>(watched);
        auto *key = static_cast<QKeyEvent *>(event);
        if (tile) {
            switch (key->key()) {
            case Qt::Key_Left: moveFocus(tile, -1, 0); return true;
            case Qt::Key_Right: moveFocus(tile, 1, 0); return true;
            case Qt::Key_Up: moveFocus(tile, 0, -1); return true;
            case Qt::Key_Down: moveFocus(tile, 0, 1); return true;
            case Qt::Key_Home:
                // The list cannot be empty here, since the key came from one of its tiles.
                m_tiles.first()->setFocus(Qt::TabFocusReason);
                return true;
            case Qt::Key_End:
                m_tiles.last()->setFocus(Qt::TabFocusReason);
                return true;
            default: break;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Works on the flat index, so left and right run on across row ends: in 3 columns, right from tile
// 2 goes to tile 3, the first of the next row. Steps outside the list are ignored: with 7 tiles,
// down from 5 would be 8 and the focus stays.
void AppItemsGridCard::moveFocus(AppTile *from, int dx, int dy)
{
    const int i = int(m_tiles.indexOf(from));
    if (i < 0)
        return;
    const int j = i + dx + dy * m_options.crossAxisCount;
    if (j >= 0 && j < m_tiles.size())
        m_tiles[j]->setFocus(Qt::TabFocusReason);
}

// The first handler found wins: the item's own, then the grid's, then opening the item's page as a
// route. Route arguments that are not an object are replaced by an empty object.
void AppItemsGridCard::tapTile(AppTile *tile)
{
    const AppItem &item = tile->item();
    if (item.onTap) {
        item.onTap();
        return;
    }
    if (m_options.onTap) {
        m_options.onTap(item);
        return;
    }
    views::openRoute(item.app_page_name, item.route_arguments.is_object() ? item.route_arguments : Row::object());
}

void AppItemsGridCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).marginsRemoved(margins().toMarginsF());
    const double r = radius();
    const double elevation = m_options.elevation.value_or(1);
    if (elevation > 0) {
        // A soft shadow under the card, deeper with the elevation.
        const int layers = std::min(6, int(std::ceil(elevation * 2)));
        // From the widest layer inwards, each nearly transparent, so the overlaps darken towards
        // the card. At elevation 1 the outer layer, i = 2, reaches 1 beyond the sides and 1.5
        // below the card with 1 added to the corner radius. The card's margin is the room the
        // shadow is drawn in.
        for (int i = layers; i >= 1; --i) {
            QPainterPath sh;
            sh.addRoundedRect(card.adjusted(-i * 0.5, -i * 0.25 + elevation * 0.5, i * 0.5, i * 0.5 + elevation * 0.5), r + i * 0.5, r + i * 0.5);
            p.fillPath(sh, QColor(0, 0, 0, 10));
        }
    }
    QPainterPath shape;
    shape.addRoundedRect(card, r, r);
    p.fillPath(shape, m_options.backgroundColor.value_or(ThemeUtil::currentThemeData().cardColor));
}

// ---- SwiperPagination -------------------------------------------------------------------------

SwiperPagination::SwiperPagination(const Style &style, QWidget *parent) : QWidget(parent), m_style(style)
{
    setObjectName(QStringLiteral("swiperPagination"));
    setCursor(Qt::PointingHandCursor);
}

// The current index is pulled back into the new range, and is 0 when there are no dots. The size
// hint depends on the count, so the widget also resizes itself.
void SwiperPagination::setCount(int count)
{
    m_count = std::max(0, count);
    m_current = std::clamp(m_current, 0, std::max(0, m_count - 1));
    updateGeometry();
    adjustSize();
    update();
}

// Only moves the highlight; no signal is emitted, so the carousel can call this while it handles
// dotClicked without starting a loop.
void SwiperPagination::setCurrent(int index)
{
    m_current = std::clamp(index, 0, std::max(0, m_count - 1));
    update();
}

QColor SwiperPagination::dotColor(int index) const
{
    const QColor primary = views::scheme().primary;
    if (index == m_current)
        return m_style.activeColor.value_or(primary);
    return m_style.color.value_or(views::withOpacity(primary, 0.2));
}

// A cell is the larger dot size plus the space on both sides, so dots do not shift when the active
// one has another size. With the default style a cell is 5 + 6 = 11; in a widget of 33 x 11 with 3
// dots, dot 1 is at x 14, y 3, 5 wide and high. paintEvent and mouseReleaseEvent use the same
// cells and must change together with this.
QRect SwiperPagination::dotRect(int index) const
{
    const double cell = std::max(m_style.size, m_style.activeSize) + 2 * m_style.space;
    const double total = cell * m_count;
    const double x0 = (width() - total) / 2 + index * cell + m_style.space;
    const double s = index == m_current ? m_style.activeSize : m_style.size;
    const double y = (height() - s) / 2;
    return QRectF(x0 + (cell - 2 * m_style.space - s) / 2, y, s, s).toAlignedRect();
}

QSize SwiperPagination::sizeHint() const
{
    const double cell = std::max(m_style.size, m_style.activeSize) + 2 * m_style.space;
    return QSize(int(std::ceil(cell * m_count)), int(std::ceil(cell)));
}

void SwiperPagination::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const double cell = std::max(m_style.size, m_style.activeSize) + 2 * m_style.space;
    const double total = cell * m_count;
    for (int i = 0; i < m_count; ++i) {
        const double s = i == m_current ? m_style.activeSize : m_style.size;
        const double cx = (width() - total) / 2 + i * cell + cell / 2;
        const double cy = height() / 2.0;
        p.setBrush(dotColor(i));
        p.drawEllipse(QPointF(cx, cy), s / 2, s / 2);
    }
}

// The whole cell takes the click, not just the dot. In a widget 33 wide with 3 dots, x = 15 gives
// floor(15 / 11) = 1.
void SwiperPagination::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_count == 0)
        return;
    const double cell = std::max(m_style.size, m_style.activeSize) + 2 * m_style.space;
    const double x0 = (width() - cell * m_count) / 2;
    // Rounding down matters left of the row: -0.5 becomes -1 and is rejected, where truncation
    // would give dot 0.
    const int index = int(std::floor((event->position().x() - x0) / cell));
    if (index >= 0 && index < m_count)
        Q_EMIT dotClicked(index);
}

// ---- PageCarousel -----------------------------------------------------------------------------

namespace {

QToolButton *arrowButton(const QString &glyph, const QString &tip, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(glyph == QLatin1String("chevron_left") ? QStringLiteral("carouselPrevious") : QStringLiteral("carouselNext"));
    b->setToolTip(tip);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    // Clicking an arrow leaves the keyboard focus where it was, so the carousel's paging keys go
    // on working.
    b->setFocusPolicy(Qt::NoFocus);
    b->setIcon(IconUtil::glyphIcon(glyph, Qt::white, 24));
    b->setIconSize(QSize(24, 24));
    b->setFixedSize(32, 32);
    b->setStyleSheet(QStringLiteral("QToolButton{background:rgba(0,0,0,90);border:none;border-radius:16px;}"
                                    "QToolButton:hover{background:rgba(0,0,0,140);}"));
    // Hidden explicitly, so showing the carousel does not show the button with it; updateArrows
    // decides from then on.
    b->hide();
    return b;
}

} // namespace

PageCarousel::PageCarousel(int count, Builder builder, QWidget *parent)
    : QWidget(parent), m_count(std::max(0, count)), m_builder(std::move(builder))
{
    setObjectName(QStringLiteral("pageCarousel"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    // One empty slot per page. The slots and both arrows must exist before showCurrent, which uses
    // them without checking.
    m_pages.resize(m_count);
    m_prev = arrowButton(QStringLiteral("chevron_left"), QStringLiteral("上一张"), this);
    m_next = arrowButton(QStringLiteral("chevron_right"), QStringLiteral("下一张"), this);
    connect(m_prev, &QToolButton::clicked, this, &PageCarousel::previous);
    connect(m_next, &QToolButton::clicked, this, &PageCarousel::next);
    showCurrent();
}

// With looping the index wraps in both directions; the extra m_count is for negative values, as
// C++ keeps the sign of a remainder. Of 5 pages, -1 gives (-1 + 5) % 5 = 4 and 5 gives 0. Without
// looping it stops at the ends.
void PageCarousel::setCurrentIndex(int index)
{
    if (m_count == 0)
        return;
    if (m_loop)
        index = ((index % m_count) + m_count) % m_count;
    else
        index = std::clamp(index, 0, m_count - 1);
    // Asking for the current page again does nothing unless its widget is missing, in which case
    // it goes on and tries to build it.
    if (index == m_current && pageWidget(index))
        return;
    m_current = index;
    showCurrent();
    // Emitted last, so receivers find the new page already in place.
    Q_EMIT currentChanged(m_current);
}

void PageCarousel::next() { setCurrentIndex(m_current + 1); }

void PageCarousel::previous() { setCurrentIndex(m_current - 1); }

void PageCarousel::setPagination(SwiperPagination *pagination)
{
    // Deletion waits for the event loop, so dots replaced from within their own dotClicked are not
    // destroyed while still emitting.
    if (m_pagination)
        m_pagination->deleteLater();
    m_pagination = pagination;
    if (pagination) {
        pagination->setParent(this);
        pagination->setCount(m_count);
        pagination->setCurrent(m_current);
        // A dot click goes to setCurrentIndex, and showCurrent then moves the highlight back in
        // the dots. The show below is needed because setParent hides a widget.
        connect(pagination, &SwiperPagination::dotClicked, this, &PageCarousel::setCurrentIndex);
        pagination->show();
    }
    placeOverlays();
}

QWidget *PageCarousel::pageWidget(int index) const
{
    if (index < 0 || index >= m_pages.size())
        return nullptr;
    return m_pages[index];
}

// Slots are QPointers, so a page destroyed elsewhere no longer counts and is built again when next
// shown.
int PageCarousel::builtCount() const
{
    int n = 0;
    for (const auto &p : m_pages)
        n += p ? 1 : 0;
    return n;
}

void PageCarousel::showCurrent()
{
    if (m_count == 0) {
        updateArrows();
        return;
    }
    // Built on first display and kept afterwards. When the builder returns null the slot stays
    // empty, no page is visible, and the next call tries again.
    if (!m_pages[m_current] && m_builder) {
        QWidget *page = m_builder(m_current);
        if (page) {
            page->setParent(this);
            m_pages[m_current] = page;
        }
    }
    for (int i = 0; i < m_pages.size(); ++i) {
        if (QWidget *p = m_pages[i]) {
            p->setGeometry(rect());
            // Reparenting hid a new page; this shows it and hides the others.
            p->setVisible(i == m_current);
        }
    }
    if (m_pagination)
        m_pagination->setCurrent(m_current);
    // Must follow the building, because a new child is stacked above its siblings and would cover
    // the dots and arrows.
    placeOverlays();
    updateArrows();
}

// The dots are aligned inside the margins, and without a vertical or horizontal flag they go to
// the bottom or the centre. With the default style and 3 dots of 33 x 11 in a carousel of 300 x
// 150, they land at x 133, y 129. The arrows are raised last and so lie above the dots.
void PageCarousel::placeOverlays()
{
    if (m_pagination) {
        const SwiperPagination::Style &s = m_pagination->style();
        const QSize hint = m_pagination->sizeHint();
        const QRect area = rect().marginsRemoved(s.margin);
        QRect r(QPoint(0, 0), hint);
        if (s.alignment & Qt::AlignTop)
            r.moveTop(area.top());
        else if (s.alignment & Qt::AlignVCenter)
            r.moveTop(area.center().y() - hint.height() / 2);
        else
            r.moveBottom(area.bottom());
        if (s.alignment & Qt::AlignLeft)
            r.moveLeft(area.left());
        else if (s.alignment & Qt::AlignRight)
            r.moveRight(area.right());
        else
            r.moveLeft(area.left() + (area.width() - hint.width()) / 2);
        m_pagination->setGeometry(r);
        m_pagination->raise();
    }
    const int y = (height() - m_prev->height()) / 2;
    m_prev->move(8, y);
    m_next->move(width() - m_next->width() - 8, y);
    m_prev->raise();
    m_next->raise();
}

// Arrows need more than one page and the pointer over the carousel. Without looping, the one that
// would lead past an end stays hidden.
void PageCarousel::updateArrows()
{
    const bool many = m_count > 1;
    m_prev->setVisible(many && m_hover && (m_loop || m_current > 0));
    m_next->setVisible(many && m_hover && (m_loop || m_current < m_count - 1));
}

void PageCarousel::resizeEvent(QResizeEvent *)
{
    // Hidden pages are resized too, so they already fit when they are turned to.
    for (const auto &p : std::as_const(m_pages)) {
        if (p)
            p->setGeometry(rect());
    }
    placeOverlays();
}

void PageCarousel::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_PageUp: previous(); return;
    case Qt::Key_Right:
    case Qt::Key_PageDown: next(); return;
    case Qt::Key_Home: setCurrentIndex(0); return;
    // With no pages this passes -1, which setCurrentIndex ignores.
    case Qt::Key_End: setCurrentIndex(m_count - 1); return;
    default: QWidget::keyPressEvent(event);
    }
}

void PageCarousel::wheelEvent(QWheelEvent *event)
{
    const QPoint d = event->angleDelta();
    // The axis with the larger movement counts, so sideways scrolling turns pages as well. Small
    // steps add up: three of -40 reach -120 and turn one page.
    m_wheelAccum += std::abs(d.x()) > std::abs(d.y()) ? d.x() : d.y();
    if (m_wheelAccum <= -120) {
        // The sum restarts from zero instead of keeping the rest, so a single event of -240 turns
        // one page, not two.
        m_wheelAccum = 0;
        next();
    } else if (m_wheelAccum >= 120) {
        m_wheelAccum = 0;
        previous();
    }
    // Accepted even when no page turned, so an enclosing scroll area does not scroll at the same
    // time.
    event->accept();
}

void PageCarousel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragStart = event->position();
    setFocus(Qt::MouseFocusReason);
}

void PageCarousel::mouseMoveEvent(QMouseEvent *event) { event->accept(); }

void PageCarousel::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a left press seen by this widget starts a drag, and its release ends it whether or not
    // a page turns.
    if (!m_dragStart || event->button() != Qt::LeftButton)
        return;
    const double dx = event->position().x() - m_dragStart->x();
    m_dragStart.reset();
    // A sideways drag of a sixth of the width (at least 40 pixels) turns the page.
    const double threshold = std::max(40.0, width() / 6.0);
    if (dx <= -threshold)
        next();
    else if (dx >= threshold)
        previous();
}

void PageCarousel::enterEvent(QEnterEvent *)
{
    m_hover = true;
    updateArrows();
}

void PageCarousel::leaveEvent(QEvent *)
{
    m_hover = false;
    updateArrows();
}

// ---- Builders ---------------------------------------------------------------------------------

namespace WidgetUtil {

AppItemsGridCard *appItemsGridViewCard(const QList<AppItem> &items, const QColor &iconColor, AppItemsGridOptions options,
                                       QWidget *parent)
{
    return new AppItemsGridCard(items, iconColor, std::move(options), parent);
}

SwiperPagination *defaultSwiperPagination(QWidget *parent)
{
    return new SwiperPagination(SwiperPagination::Style{}, parent);
}

} // namespace WidgetUtil
