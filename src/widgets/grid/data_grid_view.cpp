/*
 * Shows a table as three QTableViews side by side, for the left frozen, middle and right frozen
 * columns, over one shared model and one delegate. Each view holds the whole model and hides the
 * columns of the other parts, while two scroll bars of the grid's own keep the parts at one
 * position. setSource connects the model's signals and ends in sourceReset, which reads the
 * columns and lays everything out. Mouse and key events reach the grid through its event filter
 * and become taps, double taps, long presses and button clicks. Grid rows (places on screen) and
 * row indexes (places in the source's rows) are different numbers, and rowIndexAt and gridRowOf
 * convert between them.
 */
#include "widgets/grid/data_grid_view.h"

#include "utils/image/image_util.h"
#include "utils/page_life.h"
#include "utils/row.h"
#include "utils/theme/theme_util.h"
#include "widgets/controls/control_support.h"
#include "widgets/focus_look.h"
#include "widgets/grid/grid_paint.h"
#include "widgets/views/picture_views.h"

#include <QApplication>
#include <QCache>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <cmath>
#include <set>

namespace {

constexpr int kPadding = 8;        // horizontal inset of texts
constexpr int kSortMarkWidth = 16; // the two-arrow mark at a header's end
constexpr int kImageSide = 30;
// Also the width autoWidth gives for the None and Fill modes, which measure nothing.
constexpr int kDefaultColumnWidth = 100;
constexpr int kLongPressMs = 500;
constexpr int kMeasuredRows = 40;  // rows looked at when a column is sized by its cells

// Turns an optional font size into whole pixels: 13.6 gives 14, 0.2 rounds to 0 and is raised to
// 1, and an absent size gives the default. The floor of 1 matters because QFont::setPixelSize
// refuses sizes of 0 or less.
int px(std::optional<double> size, int def) { return size ? std::max(1, int(std::lround(*size))) : def; }

} // namespace

// ================================================================ cell painting

class GridCellDelegate : public QAbstractItemDelegate
{
public:
    // The cache's limit is 400 pictures, as each is inserted with the default cost of 1. Beyond
    // that the least recently used one goes, and drawing its cell again loads it again.
    explicit GridCellDelegate(DataGridView *grid) : QAbstractItemDelegate(grid), m_grid(grid), m_images(400) {}

    // Called before each view paints: row colours are asked once per row and paint pass.
    void beginPass()
    {
        // Row -1 equals no painted row, so the next styleOf call asks the source anew. Without
        // this a colour rule whose answer changed would keep showing its old result for the row
        // remembered last.
        m_styleRow = -1;
        m_styleSource = nullptr;
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // A page's cell view fills its cell. The base delegate places nothing, so a view set while the
    // rows were being laid out would stay at the corner of the grid.
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        editor->setGeometry(option.rect);
    }
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return QSize(kDefaultColumnWidth, m_grid->rowHeight());
    }

    // The picture's box inside a cell.
    static QRect imageRect(const QRect &cell)
    {
        // QRect::center rounds down for even sizes, which the + 1 makes up for: in a 100 by 40
        // cell at the origin the centre is (49, 19), so the box starts at (35, 5) and leaves 35
        // pixels on both sides and 5 above and below. handleRelease tests clicks against this same
        // box, so what is drawn is what can be tapped.
        return QRect(cell.center().x() - kImageSide / 2 + 1, cell.center().y() - kImageSide / 2 + 1, kImageSide, kImageSide);
    }

    // Forgetting the failures gives those addresses another try. Loads still running stay listed
    // in m_loading, so drawing their cells meanwhile starts no second load, and their results
    // still land in the cache.
    void clearImages()
    {
        m_images.clear();
        m_failed.clear();
    }

private:
    // Remembers one row's style, which is enough while the cells of a row are painted one after
    // another. The returned reference points at that single slot, so it holds the row's style
    // until a call for another row or source overwrites it.
    const GridRowStyle &styleOf(const JsonListDataGridSource *source, int row) const
    {
        if (row != m_styleRow || source != m_styleSource) {
            m_style = source->rowStyle(row);
            m_styleRow = row;
            m_styleSource = source;
        }
        return m_style;
    }
    void drawImage(QPainter *p, const QRect &cell, const QString &url) const;
    QCoro::Task<void> loadImage(QString url) const;

    DataGridView *m_grid;
    mutable GridRowStyle m_style;
    mutable int m_styleRow = -1;
    mutable const JsonListDataGridSource *m_styleSource = nullptr;
    // The caches are mutable because Qt calls paint as a const method, and painting is what finds
    // out that a picture is needed. An address moves from m_loading to either m_images or m_failed
    // when its load ends.
    mutable QCache<QString, QImage> m_images;
    mutable QSet<QString> m_loading;
    mutable QSet<QString> m_failed;
};

// Paints in layers: background, the current row's tint, the content and last the cell lines, so
// that neither fill covers a line. A colour set on the cell wins over the row's, and the palette's
// text colour is used when neither gives one.
void GridCellDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const JsonListDataGridSource *source = m_grid->source();
    if (!source)
        return;
    const QRect r = option.rect;
    const int row = index.row(), col = index.column();
    const GridRowStyle &rs = styleOf(source, row);
    const GridCell cell = source->cell(row, col);
    const std::optional<QColor> bg = cell.background ? cell.background : rs.background;
    if (bg)
        p->fillRect(r, *bg);
    if (row == m_grid->m_currentRow && m_grid->m_currentShown) {
        // The keyboard's row (also the row tapped last): a tint over its own colours, edged
        // above and below, across all three parts.
        QColor tint = option.palette.color(QPalette::Highlight);
        tint.setAlpha(40);
        p->fillRect(r, tint);
        tint.setAlpha(170);
        p->fillRect(QRect(r.left(), r.top(), r.width(), 1), tint);
        p->fillRect(QRect(r.left(), r.bottom() - 1, r.width(), 1), tint);
    }
    const QColor text = cell.textColor ? *cell.textColor : rs.textColor ? *rs.textColor : option.palette.color(QPalette::Text);
    // Besides the padding, the text keeps off the cell's last pixel column and row. A cell of 100
    // by 40 leaves 83 by 39 for it.
    const QRect inner = r.adjusted(kPadding, 0, -kPadding - 1, -1);
    const int fontPx = px(source->options().rowTextFontSize, 14);
    // A button column shows its labels in place of the cell's own content, so it draws its lines
    // and returns before the switch. The slots come from the same buttonSlots call that
    // handleRelease uses to find the button clicked.
    if (m_grid->isButtonColumn(col)) {
        const QStringList labels = m_grid->cellButtonLabels(row, col);
        const QList<QRect> slots = DataGridView::buttonSlots(r, int(labels.size()));
        for (int i = 0; i < labels.size(); ++i)
            gridpaint::drawFittedText(p, slots[i], labels[i], option.font, fontPx, 11, Qt::AlignCenter,
                                      option.palette.color(QPalette::Highlight), QFont::Medium);
        gridpaint::drawCellLines(p, r, m_grid->m_frozenLeft > 0 && col == m_grid->m_frozenLeft - 1,
                                 m_grid->m_frozenRight > 0 && col == source->columnCount() - m_grid->m_frozenRight);
        return;
    }
    switch (cell.kind) {
    case GridCell::Kind::Empty:
        break;
    case GridCell::Kind::Text:
        // Once the page's view stands in the cell, the text would show behind it, so it is left
        // out. Until the view has been built, which happens a turn of the event loop later, the
        // text is drawn as usual.
        if (!cell.custom || !m_grid->cellWidgetAt(row, col))
            gridpaint::drawFittedText(p, inner, cell.text, option.font, fontPx, 12, cell.alignment, text);
        break;
    case GridCell::Kind::Serial:
        gridpaint::drawFittedText(p, inner, cell.text, option.font, fontPx, 7, cell.alignment, text);
        break;
    case GridCell::Kind::Image:
        drawImage(p, r, cell.text);
        break;
    case GridCell::Kind::Check:
        if (cell.checked)
            gridpaint::drawCheckMark(p, r.adjusted(0, 0, -1, -1), rs.textColor ? *rs.textColor : option.palette.color(QPalette::Text));
        break;
    }
    // The two flags mark the inner edges of the frozen parts: the last left frozen column and the
    // first right frozen one. With 10 columns, 2 frozen left and 1 frozen right, these are columns
    // 1 and 9.
    gridpaint::drawCellLines(p, r, m_grid->m_frozenLeft > 0 && col == m_grid->m_frozenLeft - 1,
                             m_grid->m_frozenRight > 0 && col == source->columnCount() - m_grid->m_frozenRight);
}

// Draws one of three states: the picture, a grey box while it loads, or the box with ERR after a
// failure. The first paint of an unknown address starts its load, and the end of that load
// repaints the grid, which then finds the result.
void GridCellDelegate::drawImage(QPainter *p, const QRect &cell, const QString &url) const
{
    const QRect box = imageRect(cell);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(box), 4, 4);
    // An empty address shows the default picture, as every picture of a record does.
    if (QImage *img = m_images.object(url)) {
        p->setClipPath(clip);
        // Fits the whole picture into the box without distorting it: one kept at 60 by 30 is drawn
        // at 30 by 15, centred.
        const QSize s = img->size().scaled(box.size(), Qt::KeepAspectRatio);
        const QRect target(box.center().x() - s.width() / 2 + 1, box.center().y() - s.height() / 2 + 1, s.width(), s.height());
        p->drawImage(target, *img);
        // Clipping ends here so that the border drawn below keeps its full width; the clip path
        // runs along the middle of that line and would cut off its outer half.
        p->setClipping(false);
    } else {
        p->fillPath(clip, ctl::withOpacity(ctl::onSurfaceColor(), 0.06));
        if (m_failed.contains(url)) {
            QFont f = p->font();
            f.setPixelSize(9);
            p->setFont(f);
            p->setPen(ctl::errorColor());
            p->drawText(box, Qt::AlignCenter, QStringLiteral("ERR"));
        } else if (!m_loading.contains(url)) {
            // The task is not awaited, as a paint cannot wait: the coroutine runs to its first
            // suspension and goes on by itself later. It has already entered the address in
            // m_loading by then, so further paints do not start it again.
            loadImage(url);
        }
    }
    p->setPen(QPen(ctl::borderColor(), 1));
    p->drawPath(clip);
    p->restore();
}

// The address is taken by value because the coroutine outlives the paint call whose string it was
// given. A reference would dangle after the first suspension.
QCoro::Task<void> GridCellDelegate::loadImage(QString url) const
{
    m_loading.insert(url);
    QPointer<DataGridView> grid(m_grid);
    // The picture's load ends with the grid, which takes its delegate with it.
    const PageLife life(m_grid);
    const GridCellDelegate *self = this;
    // The call is its own statement: GCC 12 destroys temporaries of a co_await twice.
    const ImageSource source = ImageUtil::imageByUrl(url);
    QCoro::Task<std::optional<QImage>> loading = PictureLoader::load(source);
    std::optional<QImage> image = co_await life(std::move(loading));
    self->m_loading.remove(url);
    if (image && !image->isNull()) {
        // Kept at the size drawn, so a large picture costs little memory.
        QImage small = image->scaled(QSize(kImageSide, kImageSide) * 2, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // QCache takes ownership of the new image and deletes it when it drops the entry. The
        // picture is kept within 60 by 60, twice the drawn size, which leaves detail for screens
        // with a higher pixel density.
        self->m_images.insert(url, new QImage(std::move(small)));
    } else {
        // A failed address is not tried again on later paints; clearImages, called when a source
        // is set, lifts that.
        self->m_failed.insert(url);
    }
    // The whole grid is repainted, not one cell, because the same address may stand in several
    // rows and the row that asked may have moved since.
    grid->updateAll();
}

// ================================================================ header

class GridHeader : public QHeaderView
{
public:
    // Sections are not clickable for Qt, so clicks on titles are recognised by the mouse handlers
    // below. A section that changes its width while the button is down means the user is dragging
    // an edge, and the release that follows must not sort.
    GridHeader(DataGridView *grid, QWidget *parent) : QHeaderView(Qt::Horizontal, parent), m_grid(grid)
    {
        setSectionsClickable(false);
        setHighlightSections(false);
        setMinimumSectionSize(16);
        setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        connect(this, &QHeaderView::sectionResized, this, [this] {
            if (m_pressed)
                m_resizedWhilePressed = true;
        });
    }

    // QTableView takes the height of its header from this hint, so the grid's headerHeight decides
    // it. After a change the table has to be told to ask again, which relayoutHeader does.
    QSize sizeHint() const override
    {
        QSize s = QHeaderView::sizeHint();
        s.setHeight(m_grid->headerHeight());
        return s;
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The y at which the row of titles starts, under the stacked levels: with 2 levels and header
    // rows of 40 it is 80. paintSection draws from here down, and clicks above it do not sort.
    int titleTop() const { return m_grid->stackedLevels() * m_grid->headerRowHeight(); }

    // The span of a stacked cell among this header's shown columns (viewport coordinates).
    QRect stackedSpan(int level, const GridStackedHeaderCell &cell) const
    {
        // A stacked cell may name columns of several parts; the hidden ones are skipped here, so
        // each part draws its own piece. Names the source does not know are skipped too. The span
        // runs from the leftmost to the rightmost shown column: sections at 0 and 100 with widths
        // 100 and 80 give a span of 180.
        const JsonListDataGridSource *source = m_grid->source();
        if (!source)
            return {};
        int left = INT_MAX, right = INT_MIN;
        for (const QString &name : cell.columnNames) {
            const int c = source->columnIndexOf(name);
            if (c < 0 || isSectionHidden(c))
                continue;
            const int x = sectionViewportPosition(c);
            left = std::min(left, x);
            right = std::max(right, x + sectionSize(c));
        }
        // The starting values are still in place when no named column is shown here, so left being
        // greater than right means there is nothing to draw.
        if (left > right)
            return {};
        const int h = m_grid->headerRowHeight();
        return QRect(left, level * h, right - left, h);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        {
            // This painter lives in a block of its own because the base class opens another one on
            // the same viewport, and a widget takes one active painter at a time.
            QPainter p(viewport());
            gridpaint::fillHeaderBackground(&p, viewport()->rect());
        }
        QHeaderView::paintEvent(event);
        QPainter p(viewport());
        const int h = m_grid->headerRowHeight();
        const JsonListDataGridSource *source = m_grid->source();
        for (int level = 0; level < m_grid->stackedLevels(); ++level) {
            // Columns no stacked cell covers show an empty cell of their own at this level.
            if (source) {
                // Every shown column gets an empty cell at this level first, and the stacked cells
                // are then painted over them. The order matters, as the empty cells' lines would
                // otherwise cut through a stacked cell that spans several columns.
                for (int c = 0; c < count(); ++c) {
                    if (isSectionHidden(c))
                        continue;
                    const QRect cellRect(sectionViewportPosition(c), level * h, sectionSize(c), h);
                    gridpaint::fillHeaderBackground(&p, cellRect);
                    gridpaint::drawCellLines(&p, cellRect, false, false);
                }
            }
            for (const GridStackedHeaderCell &cell : m_grid->m_stacked[level]) {
                const QRect span = stackedSpan(level, cell);
                if (span.isEmpty())
                    continue;
                gridpaint::fillHeaderBackground(&p, span);
                // The text centres in the part of the cell in view.
                const QRect seen = span.intersected(viewport()->rect());
                gridpaint::drawFittedText(&p, seen.adjusted(kPadding, 0, -kPadding, 0), cell.text, font(),
                                          px(source ? source->options().headerTextFontSize : std::nullopt, 14), 12,
                                          Qt::AlignCenter, ctl::onSurfaceColor(), QFont::Medium);
                gridpaint::drawCellLines(&p, span, false, false);
            }
        }
    }

    // Paints just the title row of a section; the stacked levels above it are drawn afterwards in
    // paintEvent. A section beyond the source's columns is left blank.
    void paintSection(QPainter *p, const QRect &rect, int logical) const override
    {
        const JsonListDataGridSource *source = m_grid->source();
        if (!source || logical >= source->columnCount())
            return;
        p->save();
        const int top = titleTop();
        const QRect title(rect.left(), rect.top() + top, rect.width(), rect.height() - top);
        gridpaint::fillHeaderBackground(p, title);
        // The grid's column list is read from the source at a reset and may be shorter than the
        // header's section count for a moment, so an index past its end gets an empty column.
        const GridColumn col = logical < m_grid->m_columns.size() ? m_grid->m_columns[logical] : GridColumn{};
        const bool sortable = m_grid->sortable(logical);
        QRect textRect = title.adjusted(kPadding, 0, -kPadding - 1, -1);
        // With a title from x 0 to 99 the text ends at 80 and the 16 pixel mark takes 82 to 97, so
        // the two never overlap.
        if (sortable) // the mark stands in the right padding
            textRect.setRight(title.right() - kSortMarkWidth - 3);
        if (!m_grid->titleWidgetAt(logical)) {
            gridpaint::drawFittedText(p, textRect, col.title, font(), px(source->options().headerTextFontSize, 14), 12,
                                      col.alignment, ctl::onSurfaceColor(), QFont::Medium);
        }
        if (sortable) {
            // 0 stands for unsorted, 1 for ascending and -1 for descending. The order is read from
            // the source at each paint, so the mark follows the sort the source reports and not
            // the click itself.
            int order = 0;
            for (const GridSortColumn &s : source->sortedColumns())
                if (s.name == col.name) {
                    order = s.descending ? -1 : 1;
                    break;
                }
            const QRect mark(title.right() - 1 - kSortMarkWidth, title.center().y() - kSortMarkWidth / 2,
                             kSortMarkWidth, kSortMarkWidth);
            gridpaint::drawSortMark(p, mark, order);
        }
        const int frozenLeft = m_grid->m_frozenLeft, frozenRight = m_grid->m_frozenRight;
        gridpaint::drawCellLines(p, title, frozenLeft > 0 && logical == frozenLeft - 1,
                                 frozenRight > 0 && logical == source->columnCount() - frozenRight);
        p->restore();
    }

    void mousePressEvent(QMouseEvent *e) override
    {
        m_pressed = e->button() == Qt::LeftButton;
        m_resizedWhilePressed = false;
        m_pressPos = e->position().toPoint();
        QHeaderView::mousePressEvent(e);
    }

    void mouseReleaseEvent(QMouseEvent *e) override
    {
        // The base class finishes its own edge drag first, while m_pressed is still set, so a
        // resize it signals at this moment still counts as one. Only then is the gesture judged as
        // a click.
        QHeaderView::mouseReleaseEvent(e);
        const QPoint pos = e->position().toPoint();
        const bool click = m_pressed && !m_resizedWhilePressed && e->button() == Qt::LeftButton
            && (pos - m_pressPos).manhattanLength() < QApplication::startDragDistance();
        m_pressed = false;
        // Clicks on the stacked levels above the titles are ignored. To the right of the last
        // section logicalIndexAt gives -1, which is ignored as well.
        if (click && pos.y() >= titleTop()) {
            const int c = logicalIndexAt(pos.x());
            if (c >= 0)
                m_grid->titleClicked(c);
        }
    }

    void mouseDoubleClickEvent(QMouseEvent *e) override
    {
        // Qt sizes a section to its contents on a double click at its edge; the grid's widths
        // come from the source, so the click counts as a plain one instead.
        mousePressEvent(e);
    }

private:
    DataGridView *m_grid;
    bool m_pressed = false;
    bool m_resizedWhilePressed = false;
    QPoint m_pressPos;
};

// ================================================================ part views

class GridPartView : public QTableView
{
public:
    // Sets the table up as one part of a larger one: it shows no scroll bars, selects nothing and
    // leaves scrolling to the grid. The grid's own bars drive the hidden ones, which still hold
    // each view's position.
    GridPartView(DataGridView *grid, GridCellDelegate *delegate, QWidget *parent) : QTableView(parent), m_delegate(delegate)
    {
        setFrameShape(QFrame::NoFrame);
        setShowGrid(false); // the cells draw their own lines
        setWordWrap(false);
        setCornerButtonEnabled(false);
        setSelectionMode(QAbstractItemView::NoSelection);
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Nothing is typed into a cell: Tab leaves the grid (the arrows move in it) instead of
        // walking every cell of every row first.
        setTabKeyNavigation(false);
        setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setItemDelegate(delegate);
        setHorizontalHeader(new GridHeader(grid, this));
        verticalHeader()->hide();
        verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        // Lets rows be as low as the 1 pixel that setRowHeights accepts; the style's larger
        // minimum would otherwise hold.
        verticalHeader()->setMinimumSectionSize(1);
        setMouseTracking(false);
        // With auto scroll on, a view moves by itself when its current index changes. The grid
        // does this through scrollToRow instead, which moves all three parts together.
        setAutoScroll(false);
    }

    // Takes the scroll ranges from the rows now in the model (also while the part is hidden).
    void updateRanges() { updateGeometries(); }

    // Lays the viewport out again under a header whose height changed.
    void relayoutHeader()
    {
        horizontalHeader()->updateGeometry();
        updateGeometries();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The three views share one delegate, so each of them starts its own pass and a row's
        // style is asked again for each part.
        m_delegate->beginPass();
        QTableView::paintEvent(event);
    }
    // A page's cell view (a line's remark) is typed into when Tab or a click reaches it, never
    // because the current row moved: Qt hands the keyboard to the view in the current column at
    // each move, so after one remark had it Up and Down would hop from remark to remark, off the
    // rows, where Delete removes no line.
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override
    {
        return trigger != CurrentChanged && QTableView::edit(index, trigger, event);
    }
    // The grid draws no focus frame or hover: rows are coloured by the page's rules only.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &, const QEvent *) const override
    {
        return QItemSelectionModel::NoUpdate;
    }

private:
    GridCellDelegate *m_delegate;
};

// ================================================================ summary row

class GridSummaryBar : public QWidget
{
public:
    explicit GridSummaryBar(DataGridView *grid) : QWidget(grid), m_grid(grid) {}

    // The rectangle under a column, in this bar's coordinates, clipped to the column's part.
    QRect columnRect(int column) const
    {
        // The x of the part and the section's position inside the part's viewport add up to the
        // place in the bar: a middle part starting at 120 and scrolled by 50 puts a column at
        // section position 200 to x 270. The final cut keeps a scrolled column from reaching under
        // a frozen part.
        QTableView *view = m_grid->viewFor(column);
        if (!view || view->isColumnHidden(column))
            return {};
        const int x = view->geometry().x() + view->horizontalHeader()->sectionViewportPosition(column);
        const QRect r(x, 0, view->horizontalHeader()->sectionSize(column), height());
        return r.intersected(QRect(view->geometry().x(), 0, view->geometry().width(), height()));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The header colour goes over an opaque-looking base of the surface colour, as it does
        // again for each part below, so a translucent header colour would not add up with what
        // another part drew there.
        p.fillRect(rect(), ctl::surfaceColor());
        p.fillRect(rect(), ThemeUtil::dataGridHeaderColor());
        const JsonListDataGridSource *source = m_grid->source();
        if (!source)
            return;
        const int n = source->columnCount();
        // Parts paint in order so the frozen ones cover the middle's overflow.
        for (DataGridView::Part part : {DataGridView::Part::Middle, DataGridView::Part::Left, DataGridView::Part::Right}) {
            QTableView *view = m_grid->partView(part);
            const QRect area(view->geometry().x(), 0, view->geometry().width(), height());
            if (area.width() <= 0)
                continue;
            p.save();
            p.setClipRect(area);
            p.fillRect(area, ctl::surfaceColor());
            p.fillRect(area, ThemeUtil::dataGridHeaderColor());
            for (int c = 0; c < n; ++c) {
                if (m_grid->partOf(c) != part || view->isColumnHidden(c))
                    continue;
                // Positions are read from the headers at each paint, which is why scrolling
                // sideways has to update this bar as well.
                const int x = area.x() + view->horizontalHeader()->sectionViewportPosition(c);
                const QRect cell(x, 0, view->horizontalHeader()->sectionSize(c), height());
                if (!cell.intersects(area))
                    continue;
                const QString name = source->columnName(c);
                for (const GridSummaryColumn &s : m_grid->summaryColumns()) {
                    if (s.columnName != name)
                        continue;
                    gridpaint::drawFittedText(&p, cell.adjusted(kPadding, 0, -kPadding - 1, -1), source->summaryText(s), font(),
                                              px(source->options().rowTextFontSize, 14), 12, source->getColumnAlignment(c),
                                              ctl::onSurfaceColor(), QFont::Medium);
                    // The first summary entry for a column is the one shown; a second for the same
                    // column is not drawn.
                    break;
                }
                gridpaint::drawCellLines(&p, cell, m_grid->m_frozenLeft > 0 && c == m_grid->m_frozenLeft - 1,
                                         m_grid->m_frozenRight > 0 && c == n - m_grid->m_frozenRight);
            }
            p.restore();
        }
        p.setPen(QPen(ctl::borderColor(), 1));
        p.drawLine(0, 0, width(), 0);
    }

private:
    DataGridView *m_grid;
};

// ================================================================ the grid

DataGridView::DataGridView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dataGridView"));
    // Until a page sets its own key, rows are recognised by their "id" field. A row with an empty
    // key cannot be found again after a reset.
    m_rowKey = [](const Row &row) { return rowText(row, "id"); };
    m_delegate = new GridCellDelegate(this);
    // The index is the Part value: 0 left, 1 middle, 2 right. viewFor, partView and
    // applyPartColumns convert between the two by a plain cast, so this order has to match the
    // enum.
    for (int i = 0; i < 3; ++i) {
        m_views[i] = new GridPartView(this, m_delegate, this);
        m_headers[i] = static_cast<GridHeader *>(m_views[i]->horizontalHeader());
        // Qt delivers a table's mouse events to its viewport and its key events to the view. The
        // filter therefore sits on all three viewports, but on the middle view alone for keys, as
        // that is the one part that takes the focus.
        m_views[i]->viewport()->installEventFilter(this);
        m_views[i]->setFocusPolicy(i == 1 ? Qt::StrongFocus : Qt::NoFocus);
        if (i == 1)
            m_views[i]->installEventFilter(this); // Enter on the keyboard's row
        m_views[i]->verticalHeader()->setDefaultSectionSize(m_rowHeight);
        connect(m_headers[i], &QHeaderView::sectionResized, this, [this](int c, int o, int n) { userResized(c, o, n); });
    }
    m_views[0]->setObjectName(QStringLiteral("gridLeft"));
    m_views[1]->setObjectName(QStringLiteral("gridMiddle"));
    m_views[2]->setObjectName(QStringLiteral("gridRight"));
    // The keyboard given to the grid goes to its rows: the frame takes no key.
    setFocusProxy(m_views[1]);
    m_summary = new GridSummaryBar(this);
    m_summary->setObjectName(QStringLiteral("gridSummary"));
    m_vbar = new QScrollBar(Qt::Vertical, this);
    m_hbar = new QScrollBar(Qt::Horizontal, this);

    // One vertical position for the three parts, one horizontal position for the middle.
    for (GridPartView *v : m_views) {
        // The shared bar takes its range from the middle part, whose rows and heights are the same
        // as in the others. A range that starts or stops being empty makes the bar come or go,
        // which changes the width left for columns, so a layout follows.
        connect(v->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
            QScrollBar *mid = m_views[1]->verticalScrollBar();
            m_vbar->setRange(mid->minimum(), mid->maximum());
            m_vbar->setPageStep(mid->pageStep());
            m_vbar->setSingleStep(m_rowHeight);
            relayout();
        });
        // A hidden part (a right frozen part without columns) may still hold the range of
        // fewer rows: its clamped position must never pull the shared bar back.
        connect(v->verticalScrollBar(), &QScrollBar::valueChanged, m_vbar, [this, v](int value) {
            if (!v->isHidden())
                m_vbar->setValue(value);
        });
    }
    // Setting the parts' bars makes them signal back into m_vbar, but QScrollBar emits
    // valueChanged just for a real change, so the exchange ends after one round. The horizontal
    // pair below relies on the same.
    connect(m_vbar, &QScrollBar::valueChanged, this, [this](int value) {
        for (GridPartView *v : m_views)
            v->verticalScrollBar()->setValue(value);
        scheduleCellWidgets();
    });
    QScrollBar *midH = m_views[1]->horizontalScrollBar();
    connect(midH, &QScrollBar::rangeChanged, this, [this, midH] {
        m_hbar->setRange(midH->minimum(), midH->maximum());
        m_hbar->setPageStep(midH->pageStep());
        m_hbar->setSingleStep(20);
        relayout();
    });
    connect(midH, &QScrollBar::valueChanged, m_hbar, &QScrollBar::setValue);
    connect(m_hbar, &QScrollBar::valueChanged, this, [this, midH](int value) {
        midH->setValue(value);
        // The summary bar and the title views are not scrolled by Qt, so they are moved along
        // here.
        m_summary->update();
        positionTitleWidgets();
        scheduleCellWidgets();
    });

    m_longPressTimer = new QTimer(this);
    m_longPressTimer->setSingleShot(true);
    m_longPressTimer->setInterval(kLongPressMs);
    connect(m_longPressTimer, &QTimer::timeout, this, [this] {
        if (!m_pressView)
            return;
        m_longPressed = true;
        handleLongPress(m_pressView, m_pressPos, m_pressGlobal);
    });
    m_tapTimer = new QTimer(this);
    m_tapTimer->setSingleShot(true);
    connect(m_tapTimer, &QTimer::timeout, this, [this] {
        // Cleared before the tap runs, since the page's handler may change the source or start
        // another tap. The persistent index follows its row and turns invalid when the row is
        // removed, and the model check rejects a tap left over from another source.
        const QPersistentModelIndex pending = std::exchange(m_pendingTap, QPersistentModelIndex());
        if (m_source && pending.isValid() && pending.model() == m_source)
            tapAt(pending.row(), pending.column());
    });
    ctl::watchTheme(this, [this] { updateAll(); });
    // Listens to the whole application because Tab may enter an editor deep inside a page's cell
    // view, where the grid gets no focus event of its own.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this,
                           [this](QWidget *, QWidget *now) { bringCellWidgetIntoSight(now); });
}

DataGridView::~DataGridView()
{
    // Children are taken away after this body, and the keyboard moves as they go: the grid is
    // then no longer one to hear of it.
    disconnect(m_focusWatch);
    for (const auto &c : std::as_const(m_sourceConnections))
        disconnect(c);
}

// ---------------------------------------------------------------- source

void DataGridView::setSource(JsonListDataGridSource *source)
{
    // Signals of the old source are cut off first, so nothing it emits during the change reaches a
    // half-changed grid. The old source is not deleted here. A null source is allowed and leaves a
    // grid without columns.
    for (const auto &c : std::as_const(m_sourceConnections))
        disconnect(c);
    m_sourceConnections.clear();
    dropPendingTap();
    m_source = source;
    m_delegate->clearImages();
    // Forgetting the pointers is enough, as the views discard their index widgets themselves when
    // they are given another model.
    m_cellWidgets.clear();
    for (GridPartView *v : m_views)
        v->setModel(source);
    // setModel gives the view a new selection model, so the connection has to be made anew for
    // each source.
    disconnect(m_currentConnection);
    m_currentRow = -1;
    m_currentShown = false;
    if (QItemSelectionModel *sel = m_views[1]->selectionModel()) {
        // The arrows move the middle part's current index; the row is drawn in every part.
        m_currentConnection = connect(sel, &QItemSelectionModel::currentRowChanged, this,
                                      [this](const QModelIndex &current) {
                                          m_currentRow = current.isValid() ? current.row() : -1;
                                          // The key is stored for a valid row and left alone when
                                          // the current row vanishes. That is what lets
                                          // sourceReset and the focus handling find the same
                                          // record later.
                                          if (m_currentRow >= 0)
                                              m_currentKey = keyOfGridRow(m_currentRow);
                                          // A current row that is not shown, such as the first row
                                          // Qt picks by itself on focus, does not move the scroll
                                          // position.
                                          if (m_currentShown && m_currentRow >= 0)
                                              scrollToRow(m_currentRow);
                                          updateAll();
                                      });
    }
    if (source) {
        // Rows that come into an empty grid under the keyboard (a reload's first page) bring
        // the row it stood on back, as a reset does.
        m_sourceConnections << connect(source, &QAbstractItemModel::rowsInserted, this, [this] {
            if (!m_views[1]->currentIndex().isValid() && FocusLook::hasKeyboardFocus(m_views[1]))
                if (const int row = gridRowOfKey(m_currentKey); row >= 0)
                    setCurrentGridRow(row);
        });
        // Puts the range update off to the next turn of the event loop. The flag is cleared before
        // the work, so rows that arrive during it queue another update.
        auto rowsCameOrWent = [this] {
            // Once for all the runs of rows one page brings (a page merged into a local sort
            // arrives in several).
            if (!m_rangesQueued) {
                m_rangesQueued = true;
                QTimer::singleShot(0, this, [this] {
                    m_rangesQueued = false;
                    for (GridPartView *v : m_views)
                        v->updateRanges();
                });
            }
            scheduleCellWidgets();
            m_summary->update();
        };
        m_sourceConnections << connect(source, &QAbstractItemModel::modelReset, this, &DataGridView::sourceReset)
                            << connect(source, &QAbstractItemModel::rowsInserted, this, rowsCameOrWent)
                            << connect(source, &QAbstractItemModel::rowsRemoved, this, rowsCameOrWent)
                            << connect(source, &JsonListDataGridSource::rowsReplaced, this, [this](int fromRowIndex) {
                                   // The page's cell views from there on show rows that changed or
                                   // moved: built again for the rows in view.
                                   for (auto it = m_cellWidgets.begin(); it != m_cellWidgets.end();)
                                       it = it->first.first >= fromRowIndex ? dropCellWidget(it) : std::next(it);
                                   scheduleCellWidgets();
                                   m_summary->update();
                               })
                            << connect(source, &QAbstractItemModel::layoutChanged, this, [this] {
                                   // Rows moved (a local sort): page cell views moved with them;
                                   // a waiting tap was meant for the row at its old place.
                                   dropPendingTap();
                                   // A persistent index follows its row through a sort without a
                                   // currentRowChanged signal, so the row number is read again
                                   // here. Otherwise the tint would stay at the old place.
                                   const QModelIndex current = m_views[1]->currentIndex();
                                   m_currentRow = current.isValid() ? current.row() : -1;
                                   scheduleCellWidgets();
                                   updateAll();
                               })
                            << connect(source, &JsonListDataGridSource::redrawRequested, this, &DataGridView::updateAll)
                            << connect(source, &JsonListDataGridSource::sortedColumnsChanged, this, &DataGridView::updateAll);
    }
    sourceReset();
}

// Runs on each model reset and at the end of setSource. The views were connected to the model
// earlier than the grid, so they have already reset themselves and lost their current index.
// m_currentKey is left as it is on purpose of the lookup at the end.
void DataGridView::sourceReset()
{
    dropPendingTap();
    // Read before the state is cleared, as the place to fall back to when the row's key is gone. A
    // row that was not shown gives -1, which restoreCurrentRow turns into the first row.
    const int before = m_currentShown ? m_currentRow : -1;
    m_currentRow = -1;
    m_currentShown = false;
    m_cellWidgets.clear();
    m_measured.clear();
    applyColumns();
    syncTitleWidgets();
    scheduleCellWidgets();
    updateAll();
    // Rows built anew under the keyboard (a bill's goods after its picker, a line deleted by
    // key, a list reloaded or sorted) keep a current row, so the next key acts on a row; without
    // one Down and Delete would do nothing until the rows were left and Tab came back. It is the
    // row the keyboard stood on, found by its key: the same place may now hold another record,
    // which Enter would open.
    if (m_source && m_source->rowCount() > 0 && FocusLook::hasKeyboardFocus(m_views[1]))
        restoreCurrentRow(before);
}

// Goes from the place on screen to the row's place in the source and asks the key function for
// that row. The result is empty for a row out of range or one without a source row; the negative
// index must be caught before the cast to size_t.
QString DataGridView::keyOfGridRow(int gridRow) const
{
    if (!m_source || !m_rowKey || gridRow < 0 || gridRow >= m_source->rowCount())
        return {};
    const int index = m_source->rowIndexAt(gridRow);
    return index < 0 ? QString() : m_rowKey(m_source->rows()[size_t(index)]);
}

// Walks the rows in grid order and returns the first with this key, so of two rows with the same
// key the upper one is found. It calls the key function for each row up to the match, which makes
// that function's cost count on long lists.
int DataGridView::gridRowOfKey(const QString &key) const
{
    if (key.isEmpty() || !m_source)
        return -1;
    for (int r = 0; r < m_source->rowCount(); ++r)
        if (keyOfGridRow(r) == key)
            return r;
    return -1;
}

// Prefers the row with the remembered key, then the old place, pulled into range: with 5 rows a
// fallback of 7 gives row 4, and -1 gives row 0. The early return for an empty grid also keeps
// std::clamp from getting an upper bound below its lower one.
void DataGridView::restoreCurrentRow(int fallback)
{
    if (!m_source || m_source->rowCount() <= 0)
        return;
    const int byKey = gridRowOfKey(m_currentKey);
    setCurrentGridRow(byKey >= 0 ? byKey : std::clamp(fallback, 0, m_source->rowCount() - 1));
}

void DataGridView::setRowKey(RowKey key)
{
    m_rowKey = std::move(key);
    // The remembered key came from the old function and would not match what the new one returns,
    // so it is taken again from the current row. Without a current row it becomes empty.
    m_currentKey = keyOfGridRow(m_currentRow);
}

// The focus comes first, because the event filter may already restore a row by key while it
// arrives, and Qt may pick one itself. Both branches then go through setCurrentGridRow, which
// makes the row visible whatever the focus reason was.
void DataGridView::takeKeyboard(Qt::FocusReason reason)
{
    m_views[1]->setFocus(reason);
    if (!m_views[1]->currentIndex().isValid())
        restoreCurrentRow(0);
    else
        setCurrentGridRow(m_views[1]->currentIndex().row());
}

// ---------------------------------------------------------------- settings

void DataGridView::setFrozenColumns(int left, int right)
{
    // Counts above the number of columns are kept here and limited where they are used, so this
    // may be called before the source is set. applyPartColumns decides which part shows a column,
    // so it has to run before the widths of the parts are added up.
    m_frozenLeft = std::max(0, left);
    m_frozenRight = std::max(0, right);
    applyPartColumns();
    relayout();
    scheduleCellWidgets();
    syncTitleWidgets();
    updateAll();
}

void DataGridView::setRowHeights(int headerRowHeight, int rowHeight)
{
    m_headerRowHeight = std::max(1, headerRowHeight);
    m_rowHeight = std::max(1, rowHeight);
    for (GridPartView *v : m_views) {
        v->verticalHeader()->setDefaultSectionSize(m_rowHeight);
        // The header's height comes from its size hint, which the table reads again only when
        // told, so each view lays itself out before the grid does.
        v->relayoutHeader();
    }
    relayout();
    updateAll();
}

void DataGridView::setSortingEnabled(bool enabled, bool triState)
{
    m_sorting = enabled;
    m_triState = triState;
    updateAll();
}

void DataGridView::setColumnsResizable(bool resizable)
{
    m_resizable = resizable;
    applyPartColumns();
}

void DataGridView::setColumnWidthMode(GridColumnWidthMode mode)
{
    m_widthMode = mode;
    applyColumns();
}

void DataGridView::setSummaryColumns(QList<GridSummaryColumn> columns)
{
    m_summaryColumns = std::move(columns);
    // The bar takes one row's height from the views, and none when the list is empty, so the views
    // have to be laid out again.
    relayout();
    m_summary->update();
}

void DataGridView::setStackedHeaderRows(QList<GridStackedHeaderRow> rows)
{
    m_stacked = std::move(rows);
    for (GridPartView *v : m_views)
        v->relayoutHeader();
    relayout();
    positionTitleWidgets();
    updateAll();
}

void DataGridView::setCellWidgetBuilder(CellWidgetBuilder builder)
{
    // Views made by the old builder are dropped even where the new one would build the same. With
    // an empty builder the schedule call does nothing and the cells show their text again.
    m_cellWidgetBuilder = std::move(builder);
    for (auto it = m_cellWidgets.begin(); it != m_cellWidgets.end();)
        it = dropCellWidget(it);
    scheduleCellWidgets();
}

void DataGridView::setTitleWidgetBuilder(TitleWidgetBuilder builder)
{
    m_titleWidgetBuilder = std::move(builder);
    syncTitleWidgets();
}

// ---------------------------------------------------------------- columns and widths

double DataGridView::autoWidth(int column, GridColumnWidthMode mode)
{
    // Gives a column's natural width from its title, its cells or both, depending on the mode.
    // Limits and fixed widths are applied by the caller.
    if (mode == GridColumnWidthMode::None || mode == GridColumnWidthMode::Fill || !m_source)
        return kDefaultColumnWidth;
    const GridColumn &col = m_columns[column];
    double byName = 0, byCells = 0;
    if (mode != GridColumnWidthMode::FitByCellValue) {
        QFont f = font();
        f.setPixelSize(px(m_source->options().headerTextFontSize, 14));
        f.setWeight(QFont::Medium);
        // Matches the space paintSection uses. A title 50 pixels wide gets 78 with a sort mark, of
        // which the text area is 51, and 70 without one, of which it is 53.
        byName = QFontMetricsF(f).horizontalAdvance(col.title) + kPadding + 4
            + (sortable(column) ? kSortMarkWidth : kPadding);
    }
    if (mode != GridColumnWidthMode::FitByColumnName) {
        // One measurement per column is kept until a reset or a font change. Layouts run often,
        // while scroll ranges change or an edge is dragged, and measuring anew would let widths
        // jump with the rows in view.
        auto it = m_measured.find(column);
        if (it == m_measured.end()) {
            // Measured over the rows in view, as a person sees them; later rows do not move it.
            QFont f = font();
            f.setPixelSize(px(m_source->options().rowTextFontSize, 14));
            const QFontMetricsF fm(f);
            const int first = std::max(0, m_views[1]->rowAt(0));
            const int last = std::min(m_source->gridRowCount(), first + kMeasuredRows);
            double w = 0;
            for (int r = first; r < last; ++r) {
                const GridCell cell = m_source->cell(r, column);
                if (cell.kind == GridCell::Kind::Text || cell.kind == GridCell::Kind::Serial)
                    w = std::max(w, fm.horizontalAdvance(cell.text));
                else if (cell.kind == GridCell::Kind::Image)
                    w = std::max(w, double(kImageSide));
                else if (cell.kind == GridCell::Kind::Check)
                    w = std::max(w, 18.0);
            }
            // A widest text of 60 pixels gives 78, of which paint leaves 61 for the text after its
            // insets.
            it = m_measured.emplace(column, w + 2 * kPadding + 2).first;
        }
        byCells = it->second;
    }
    // A side the mode leaves out is still 0 here, so the larger value is the one measured, or the
    // wider of the two when both were.
    return std::max(byName, byCells);
}

void DataGridView::applyColumns()
{
    m_columns = m_source ? m_source->getGridColumns() : QList<GridColumn>();
    applyPartColumns();
    relayout();
}

// Shows each column in exactly one view and hides it in the other two. The left part is served
// first: with 3 columns, 2 frozen left and 2 frozen right, the right part gets 1 and the middle
// none. relayoutOnce and partOf limit the counts in the same way, and the three have to agree.
void DataGridView::applyPartColumns()
{
    const int n = int(m_columns.size());
    const int left = std::min(m_frozenLeft, n);
    const int right = std::min(m_frozenRight, n - left);
    // Hiding and showing sections makes the header signal sectionResized. The flag tells
    // userResized that these are not the user's doing, so no width is stored for them.
    m_applying = true;
    for (int p = 0; p < 3; ++p) {
        GridPartView *v = m_views[p];
        QHeaderView *h = v->horizontalHeader();
        for (int c = 0; c < n && c < h->count(); ++c) {
            const Part owner = c < left ? Part::Left : c >= n - right ? Part::Right : Part::Middle;
            v->setColumnHidden(c, int(owner) != p);
            const bool resizable = m_resizable && m_columns[c].resizable;
            h->setSectionResizeMode(c, resizable ? QHeaderView::Interactive : QHeaderView::Fixed);
        }
    }
    m_applying = false;
}

// Widths: the source's width (fixedWidth, then what the user dragged) else the column's width
// mode; "fill" columns share what the others leave of the grid's width, and with "lastColumnFill"
// the last column takes it.
void DataGridView::relayout()
{
    // Laying out resizes the views, which changes the scroll ranges, which asks for another
    // layout: that one runs after this one instead of inside it.
    if (m_inRelayout) {
        m_relayoutAgain = true;
        return;
    }
    m_inRelayout = true;
    // The limit of three passes stops a layout that keeps asking for another, for example when a
    // scroll bar takes the room that made it unnecessary.
    for (int pass = 0; pass < 3; ++pass) {
        m_relayoutAgain = false;
        relayoutOnce();
        if (!m_relayoutAgain)
            break;
    }
    m_inRelayout = false;
}

void DataGridView::relayoutOnce()
{
    const int n = int(m_columns.size());
    const int W = width(), H = height();
    // The bar's width depends on the range the middle part reported last. If this layout changes
    // that range, the range signal asks for a further pass, which sees the new value.
    const int vbarW = m_vbar->maximum() > 0 ? m_vbar->sizeHint().width() : 0;
    const int available = std::max(0, W - vbarW);

    QList<double> widths(n, 0);
    QList<int> fills;
    double used = 0;
    for (int c = 0; c < n; ++c) {
        const GridColumn &col = m_columns[c];
        // The column's own mode goes first, and None means that it follows the grid's.
        GridColumnWidthMode mode = col.widthMode == GridColumnWidthMode::None ? m_widthMode : col.widthMode;
        double w;
        if (col.width) {
            w = *col.width;
        } else if (mode == GridColumnWidthMode::Fill) {
            fills.append(c);
            w = col.minimumWidth;
        } else {
            // In this mode columns are measured as Auto, and the last one also joins the fill
            // list. It therefore never gets narrower than its content asks for, within its limits.
            if (mode == GridColumnWidthMode::LastColumnFill) {
                mode = GridColumnWidthMode::Auto;
                if (c == n - 1)
                    fills.append(c);
            }
            w = autoWidth(c, mode);
        }
        // The maximum is applied after the minimum, so it wins should the two cross.
        w = std::max(w, col.minimumWidth);
        if (col.maximumWidth)
            w = std::min(w, *col.maximumWidth);
        widths[c] = w;
        if (!fills.contains(c))
            used += w;
    }
    if (!fills.isEmpty()) {
        double fillBase = 0;
        for (int c : fills)
            fillBase += widths[c];
        // With 800 available, 500 used and two fill columns of at least 50, the spare 300 is more
        // than their 100, so each gets 150. When the spare is no more than their own widths they
        // keep those, and the middle part scrolls. What a column at its maximum does not take
        // stays empty.
        const double spare = available - used;
        if (spare > fillBase) {
            const double each = spare / fills.size();
            for (int c : fills) {
                double w = std::max(widths[c], each);
                if (m_columns[c].maximumWidth)
                    w = std::min(w, *m_columns[c].maximumWidth);
                widths[c] = w;
            }
        }
    }

    // The views signal sectionResized for these changes too, and without the flag the computed
    // widths would be stored as if the user had dragged them. All three views get the width, so a
    // column that changes part later appears with the right one.
    m_applying = true;
    m_widths.resize(n);
    for (int c = 0; c < n; ++c) {
        const int w = int(std::lround(widths[c]));
        m_widths[c] = w;
        for (GridPartView *v : m_views)
            if (v->horizontalHeader()->count() > c && v->horizontalHeader()->sectionSize(c) != w)
                v->horizontalHeader()->resizeSection(c, w);
    }
    m_applying = false;

    const int left = std::min(m_frozenLeft, n);
    const int right = std::min(m_frozenRight, n - left);
    // Example: 500 available, 200 frozen left, 150 frozen right and 400 in the middle leave the
    // middle part 150, and its columns scroll inside that.
    int leftW = 0, rightW = 0, middleW = 0;
    for (int c = 0; c < n; ++c)
        (c < left ? leftW : c >= n - right ? rightW : middleW) += m_widths[c];
    // Frozen parts never take more than the grid has; the middle keeps at least a little room.
    leftW = std::min(leftW, available);
    rightW = std::min(rightW, std::max(0, available - leftW));
    // A middle narrower than its room leaves the room empty at the far right, after the right
    // frozen columns, rather than between the parts.
    const int midW = std::min(middleW, std::max(0, available - leftW - rightW));
    // The horizontal bar stands under the middle part alone, as the frozen parts do not scroll. It
    // is there when the middle's columns need more than their room, and its height is then taken
    // from the views.
    const bool needH = middleW > midW;
    const int hbarH = needH ? m_hbar->sizeHint().height() : 0;
    const int summaryH = m_summaryColumns.isEmpty() ? 0 : m_rowHeight;
    const int viewH = std::max(0, H - summaryH - hbarH);
    m_views[0]->setGeometry(0, 0, leftW, viewH);
    m_views[1]->setGeometry(leftW, 0, midW, viewH);
    m_views[2]->setGeometry(leftW + midW, 0, rightW, viewH);
    m_views[0]->setVisible(leftW > 0);
    m_views[2]->setVisible(rightW > 0);
    m_summary->setGeometry(0, viewH, leftW + midW + rightW, summaryH);
    m_summary->setVisible(summaryH > 0);
    m_hbar->setGeometry(leftW, viewH + summaryH, midW, hbarH);
    m_hbar->setVisible(needH);
    // Starts below the header, since the titles do not scroll with the rows.
    m_vbar->setGeometry(available, headerHeight(), vbarW, std::max(0, viewH - headerHeight()));
    m_vbar->setVisible(vbarW > 0);
    m_summary->update();
    positionTitleWidgets();
}

// Handles an edge dragged by the user, at each step of the drag. The width is limited, stored in
// the source and read back as the column's fixed width, so from then on the column no longer
// follows its width mode. The layout that follows puts the section itself to the limited width: a
// drag to 30 with a minimum of 60 ends at 60.
void DataGridView::userResized(int column, int, int newSize)
{
    if (m_applying || !m_source || column < 0 || column >= m_columns.size())
        return;
    const GridColumn &col = m_columns[column];
    int w = std::max(newSize, int(std::ceil(col.minimumWidth)));
    if (col.maximumWidth)
        w = std::min(w, int(*col.maximumWidth));
    // A column that may not be resized goes back to the width of the last layout, and no
    // columnResized is sent for it.
    if (!m_resizable || !col.resizable)
        w = m_widths.value(column, newSize);
    m_source->setColumnWidth(column, w);
    m_columns[column].width = m_source->storedColumnWidth(column);
    relayout();
    scheduleCellWidgets();
    if (m_resizable && col.resizable)
        Q_EMIT columnResized(column, w);
}

// ---------------------------------------------------------------- sorting

void DataGridView::titleClicked(int column)
{
    // Repeated clicks on one title go from ascending to descending and then, with three states, to
    // no sorting, or else back to ascending. The new list holds at most this column, so sorting by
    // one title ends the sort by another.
    if (!m_source || !sortable(column))
        return;
    const QString name = m_columns[column].name;
    std::optional<bool> current; // descending?
    for (const GridSortColumn &s : m_source->sortedColumns())
        if (s.name == name)
            current = s.descending;
    GridSortColumns next;
    if (!current)
        next = {{name, false}};
    else if (!*current)
        next = {{name, true}};
    else if (!m_triState)
        next = {{name, false}};
    // The grid does not reorder anything itself. It asks the source, and the marks change once the
    // source reports new sorted columns.
    m_source->requestSort(next);
}

// A column without a field has nothing to sort by (the serial column), so it shows no mark.
bool DataGridView::sortable(int column) const
{
    return m_sorting && column >= 0 && column < m_columns.size() && m_columns[column].allowSorting
        && m_columns[column].name != QLatin1String("#");
}

// ---------------------------------------------------------------- page cell and title views

void DataGridView::scheduleCellWidgets()
{
    // Scrolling, resizing and row changes all call this, often several times in a row; the flag
    // folds the calls into one sync after the current events. The grid is the timer's context
    // object, so the call is dropped if the grid goes away first.
    if (m_cellWidgetsPending || !m_cellWidgetBuilder)
        return;
    m_cellWidgetsPending = true;
    QTimer::singleShot(0, this, [this] {
        m_cellWidgetsPending = false;
        syncCellWidgets();
    });
}

// Page cell views exist only for the rows in view (and a few around them), so a long list
// builds no more of them than a short one.
void DataGridView::syncCellWidgets()
{
    // Works out which cells need a page view, builds the ones not there yet and drops the rest.
    // Views are keyed by row index and not by grid row, so after a local sort a view still belongs
    // to its record.
    if (!m_source || !m_cellWidgetBuilder)
        return;
    const int n = m_source->columnCount();
    QList<int> columns;
    for (int c = 0; c < n; ++c)
        if (m_source->hasCellWidget(c))
            columns.append(c);
    if (columns.isEmpty())
        return;
    GridPartView *mid = m_views[1];
    // rowAt gives -1 above an empty list or below the last row, so the first falls back to 0 and
    // the last to the final row. With rows 10 to 20 in view, views are built for 7 to 23.
    int first = mid->rowAt(0);
    int last = mid->rowAt(mid->viewport()->height() - 1);
    if (first < 0)
        first = 0;
    if (last < 0)
        last = m_source->gridRowCount() - 1;
    first = std::max(0, first - 3);
    last = std::min(m_source->gridRowCount() - 1, last + 3);
    std::set<std::pair<int, int>> wanted;
    for (int r = first; r <= last; ++r) {
        const int rowIndex = m_source->rowIndexAt(r);
        if (rowIndex < 0)
            continue;
        for (int c : columns) {
            const std::pair<int, int> key(rowIndex, c);
            wanted.insert(key);
            if (m_cellWidgets.count(key))
                continue;
            QWidget *w = m_cellWidgetBuilder(m_source->rows()[size_t(rowIndex)], m_source->columns()[size_t(c)], rowIndex, c);
            // An empty result is stored as well, so the builder is not asked again for that cell
            // at each scroll step.
            m_cellWidgets[key] = w;
            if (w)
                viewFor(c)->setIndexWidget(m_source->index(r, c), w);
        }
    }
    for (auto it = m_cellWidgets.begin(); it != m_cellWidgets.end();) {
        if (!wanted.count(it->first))
            it = dropCellWidget(it);
        else
            ++it;
    }
}

// The view lets go of the cell view first: it keeps index widgets by plain pointer.
std::map<std::pair<int, int>, QPointer<QWidget>>::iterator
DataGridView::dropCellWidget(std::map<std::pair<int, int>, QPointer<QWidget>>::iterator it)
{
    // Removes one entry and returns the next, so callers can erase while they loop. The widget may
    // already be gone, in which case the pointer is null and just the entry is erased.
    if (QWidget *w = it->second.data()) {
        const auto [rowIndex, col] = it->first;
        const int gridRow = m_source ? m_source->gridRowOf(rowIndex) : -1;
        if (gridRow >= 0 && col < m_source->columnCount()) {
            QTableView *view = viewFor(col);
            // Another view may stand in that cell by now, as rows can have moved, so the cell is
            // cleared only while it still holds this one.
            if (view->indexWidget(m_source->index(gridRow, col)) == w)
                view->setIndexWidget(m_source->index(gridRow, col), nullptr);
        }
        w->hide();
        // Deleted later and not at once, because a signal from this very widget may have led here,
        // and its handler has to return first.
        w->deleteLater();
    }
    return m_cellWidgets.erase(it);
}

QWidget *DataGridView::cellWidgetAt(int gridRow, int column) const
{
    if (!m_source)
        return nullptr;
    auto it = m_cellWidgets.find({m_source->rowIndexAt(gridRow), column});
    return it == m_cellWidgets.end() ? nullptr : it->second.data();
}

// Builds all title views anew, since the columns or their parts may have changed. A column whose
// builder returns null keeps its drawn title.
void DataGridView::syncTitleWidgets()
{
    for (auto &[c, w] : m_titleWidgets)
        if (w)
            w->deleteLater();
    m_titleWidgets.clear();
    if (!m_source || !m_titleWidgetBuilder)
        return;
    for (int c = 0; c < m_source->columnCount(); ++c) {
        if (!m_source->hasTitleWidget(c))
            continue;
        QWidget *w = m_titleWidgetBuilder(m_source->columns()[size_t(c)], c);
        if (!w)
            continue;
        // As a child of the header's viewport the view is cut off at the edge of its part, so a
        // scrolled title does not reach over the frozen columns.
        w->setParent(viewFor(c)->horizontalHeader()->viewport());
        w->show();
        m_titleWidgets[c] = w;
    }
    positionTitleWidgets();
}

QWidget *DataGridView::titleWidgetAt(int column) const
{
    auto it = m_titleWidgets.find(column);
    return it == m_titleWidgets.end() ? nullptr : it->second.data();
}

void DataGridView::positionTitleWidgets()
{
    for (auto &[c, w] : m_titleWidgets) {
        if (!w)
            continue;
        QHeaderView *h = viewFor(c)->horizontalHeader();
        // The column has moved to another part since the view was placed. setParent hides a
        // widget, hence the show call.
        if (w->parentWidget() != h->viewport()) {
            w->setParent(h->viewport());
            w->show();
        }
        const int top = stackedLevels() * m_headerRowHeight;
        // One pixel on every side stays free for the cell lines: a section at 200, 100 wide, under
        // one stacked level with header rows of 40 puts the view at (201, 41) with a size of 98 by
        // 38.
        w->setGeometry(h->sectionViewportPosition(c) + 1, top + 1, std::max(0, h->sectionSize(c) - 2), m_headerRowHeight - 2);
    }
}

// ---------------------------------------------------------------- geometry

DataGridView::Part DataGridView::partOf(int column) const
{
    const int n = m_source ? m_source->columnCount() : int(m_columns.size());
    const int left = std::min(m_frozenLeft, n);
    const int right = std::min(m_frozenRight, n - left);
    return column < left ? Part::Left : column >= n - right ? Part::Right : Part::Middle;
}

QTableView *DataGridView::viewFor(int column) const { return m_views[int(partOf(column))]; }
QTableView *DataGridView::partView(Part part) const { return m_views[int(part)]; }
QHeaderView *DataGridView::partHeader(Part part) const { return m_headers[int(part)]; }
QWidget *DataGridView::summaryBar() const { return m_summary; }

int DataGridView::columnWidth(int column) const
{
    return m_source && column >= 0 && column < m_source->columnCount() ? viewFor(column)->horizontalHeader()->sectionSize(column) : 0;
}

// The visible piece of a cell in the grid's coordinates. A cell partly scrolled away gives a
// smaller rectangle, and one out of sight gives an empty one.
QRect DataGridView::cellRect(int gridRow, int column) const
{
    if (!m_source || column < 0 || column >= m_source->columnCount())
        return {};
    QTableView *v = viewFor(column);
    const QRect r = v->visualRect(m_source->index(gridRow, column)).intersected(v->viewport()->rect());
    if (r.isEmpty())
        return {};
    return QRect(v->viewport()->mapTo(this, r.topLeft()), r.size());
}

QRect DataGridView::headerRect(int column) const
{
    if (!m_source || column < 0 || column >= m_source->columnCount())
        return {};
    QTableView *v = viewFor(column);
    QHeaderView *h = v->horizontalHeader();
    const int top = stackedLevels() * m_headerRowHeight;
    const QRect r = QRect(h->sectionViewportPosition(column), top, h->sectionSize(column), m_headerRowHeight)
                        .intersected(h->viewport()->rect());
    if (r.isEmpty())
        return {};
    return QRect(h->viewport()->mapTo(this, r.topLeft()), r.size());
}

QRect DataGridView::stackedHeaderRect(int level, int column) const
{
    if (!m_source || level < 0 || level >= stackedLevels())
        return {};
    const QString name = m_source->columnName(column);
    for (const GridStackedHeaderCell &cell : m_stacked[level]) {
        if (!cell.columnNames.contains(name))
            continue;
        // The cast holds because the GridPartView constructor gives each view a GridHeader. The
        // result covers the piece of the stacked cell in this column's part alone.
        auto *h = static_cast<GridHeader *>(viewFor(column)->horizontalHeader());
        const QRect r = h->stackedSpan(level, cell).intersected(h->viewport()->rect());
        return r.isEmpty() ? QRect() : QRect(h->viewport()->mapTo(this, r.topLeft()), r.size());
    }
    return {};
}

QRect DataGridView::summaryRect(int column) const
{
    if (!m_summary->isVisible())
        return {};
    const QRect r = m_summary->columnRect(column);
    return r.isEmpty() ? QRect() : r.translated(m_summary->pos());
}

// Gives -1 over the header, the bars, the summary and the empty space below the rows. The check
// against the viewport is needed because the header lies inside the view's geometry too.
int DataGridView::gridRowAt(const QPoint &pos) const
{
    for (GridPartView *v : m_views) {
        if (!v->isVisible() || !v->geometry().contains(pos))
            continue;
        const QPoint local = v->viewport()->mapFrom(this, pos);
        return v->viewport()->rect().contains(local) ? v->rowAt(local.y()) : -1;
    }
    return -1;
}

// Works over the header as well as over the rows, as just the x counts here.
int DataGridView::columnAt(const QPoint &pos) const
{
    for (GridPartView *v : m_views) {
        if (!v->isVisible() || !v->geometry().contains(pos))
            continue;
        return v->columnAt(v->viewport()->mapFrom(this, pos).x());
    }
    return -1;
}

void DataGridView::scrollToTop()
{
    m_vbar->setValue(0);
    m_hbar->setValue(0);
}

// Moves no further than needed and leaves a row in full view alone. The sum works because all rows
// have the same height and the bar counts pixels: with rows of 40 and a view of 200 at position 0,
// row 6 ends at 280, so the bar goes to 80.
void DataGridView::scrollToRow(int gridRow)
{
    if (!m_source || gridRow < 0 || gridRow >= m_source->gridRowCount())
        return;
    const int y = gridRow * m_rowHeight;
    const int viewH = m_views[1]->viewport()->height();
    if (y < m_vbar->value())
        m_vbar->setValue(y);
    else if (y + m_rowHeight > m_vbar->value() + viewH)
        m_vbar->setValue(y + m_rowHeight - viewH);
}

// Runs for each focus change in the application and acts when the new focus lies in one of the
// page's cell views. Without it Tab could move into a view built just outside the visible rows,
// and typing would go where nobody sees it.
void DataGridView::bringCellWidgetIntoSight(QWidget *focus)
{
    if (!focus || !m_source || !isAncestorOf(focus))
        return;
    for (const auto &[key, w] : m_cellWidgets) {
        if (!w || (w != focus && !w->isAncestorOf(focus)))
            continue;
        const int gridRow = m_source->gridRowOf(key.first);
        const int column = key.second;
        if (gridRow < 0 || column >= m_source->columnCount())
            return;
        scrollToRow(gridRow);
        // Frozen columns are in sight without scrolling sideways, so just the middle part's are
        // moved.
        if (partOf(column) == Part::Middle) {
            const QHeaderView *h = m_views[1]->horizontalHeader();
            const int x = h->sectionPosition(column), width = h->sectionSize(column);
            const int viewW = m_views[1]->viewport()->width();
            if (x < m_hbar->value())
                m_hbar->setValue(x);
            else if (x + width > m_hbar->value() + viewW)
                m_hbar->setValue(std::min(x, x + width - viewW));
        }
        return;
    }
}

void DataGridView::updateAll()
{
    for (GridPartView *v : m_views) {
        v->viewport()->update();
        v->horizontalHeader()->viewport()->update();
    }
    m_summary->update();
}

// ---------------------------------------------------------------- events

void DataGridView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
    scheduleCellWidgets();
}

void DataGridView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // The kept widths were measured with the old font, so they are dropped before the layout
        // measures again.
        m_measured.clear();
        relayout();
    }
}

// Serves two kinds of objects: the middle view, for focus and keys, and the three viewports, for
// the mouse. Returning true keeps an event from the view; elsewhere the view goes on to handle it
// after the grid.
bool DataGridView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_views[1] && event->type() == QEvent::FocusIn) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Back on rows built anew while the keyboard was away (a wait's overlay, a page over the
        // list): the row it stood on, not the first.
        if (reason != Qt::MouseFocusReason && !m_views[1]->currentIndex().isValid())
            if (const int row = gridRowOfKey(m_currentKey); row >= 0)
                setCurrentGridRow(row);
        // Reached by the keyboard: its row is shown at once (the view makes the first row
        // current when it has none).
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason) {
            // Focus by mouse does not show the row here; the tap that comes with the click does
            // that if it lands on a cell.
            m_currentShown = true;
            updateAll();
        }
        return QWidget::eventFilter(watched, event);
    }
    if (watched == m_views[1] && event->type() == QEvent::KeyPress) {
        auto *e = static_cast<QKeyEvent *>(event);
        const bool move = e->key() == Qt::Key_Up || e->key() == Qt::Key_Down || e->key() == Qt::Key_PageUp
                          || e->key() == Qt::Key_PageDown || e->key() == Qt::Key_Home || e->key() == Qt::Key_End;
        if (move && !m_currentShown && m_views[1]->currentIndex().isValid()) {
            // The first move shows where the keyboard stands before it moves anything.
            m_currentShown = true;
            scrollToRow(m_views[1]->currentIndex().row());
            updateAll();
            return true;
        }
        if (move)
            m_currentShown = true;
        // Delete is taken when somebody listens for it, and passes on to the view otherwise. It is
        // taken even without a current row, and the signal carries the row's index in the source,
        // not its place on screen.
        if (e->key() == Qt::Key_Delete && e->modifiers() == Qt::NoModifier && m_source
            && isSignalConnected(QMetaMethod::fromSignal(&DataGridView::rowDeleteRequested))) {
            if (const int row = currentRow(); row >= 0 && row < m_source->rowCount())
                Q_EMIT rowDeleteRequested(m_source->rowIndexAt(row));
            return true;
        }
        // A table view would use typed characters to search its rows. With this setting a plain
        // digit is left to the page, while one pressed with Ctrl, Alt or Meta stays with the view;
        // Shift and the number pad do not count as such modifiers.
        if (m_leavesDigits && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) && e->text().size() == 1
            && e->text().at(0).isDigit()) {
            // Ignored and filtered: the key goes on to the grid's parents, past the view.
            e->ignore();
            return true;
        }
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
            // Enter is a tap on the keyboard's row: a picker picks, a list opens the record.
            const QModelIndex current = m_views[1]->currentIndex();
            if (m_source && current.isValid())
                tapAt(current.row(), current.column());
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    QTableView *view = nullptr;
    for (GridPartView *v : m_views)
        if (watched == v->viewport())
            view = v;
    if (!view)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() == Qt::LeftButton)
            handlePress(view, e->position().toPoint());
        m_pressGlobal = e->globalPosition().toPoint();
        break;
    }
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(event);
        // A pointer that moves further than the drag distance is no longer holding still, so no
        // long press follows. Smaller movements of the hand are tolerated.
        if (m_longPressTimer->isActive() && (e->position().toPoint() - m_pressPos).manhattanLength() > QApplication::startDragDistance())
            m_longPressTimer->stop();
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() == Qt::LeftButton)
            handleRelease(view, e->position().toPoint());
        break;
    }
    case QEvent::MouseButtonDblClick: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() == Qt::LeftButton) {
            handleDoubleClick(view, e->position().toPoint());
            return true;
        }
        break;
    }
    case QEvent::ContextMenu: {
        auto *e = static_cast<QContextMenuEvent *>(event);
        QPoint pos = e->pos();
        // The menu key has no pointer position that belongs to a cell, so the middle of the
        // current cell stands in for it. Without a current cell there is nothing to act on, and
        // the event ends here.
        if (e->reason() == QContextMenuEvent::Keyboard) {
            const QModelIndex cur = view->currentIndex();
            if (!cur.isValid())
                return true;
            pos = view->visualRect(cur).center();
        }
        // A right click does the same as holding the left button, at once and without the timer.
        handleLongPress(view, pos, e->globalPos());
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void DataGridView::handlePress(QTableView *view, const QPoint &pos)
{
    m_pressView = view;
    m_pressPos = pos;
    m_longPressed = false;
    m_releaseEndsDoubleClick = false;
    // A press on empty space starts no timer, but its place is still recorded, so that the release
    // can see that it did not begin on a cell.
    if (view->indexAt(pos).isValid())
        m_longPressTimer->start();
}

void DataGridView::handleRelease(QTableView *view, const QPoint &pos)
{
    // The marks are read and cleared before any return, so that a long press or double click
    // affects the one release that ends it.
    const bool wasLong = m_longPressed;
    m_longPressTimer->stop();
    m_longPressed = false;
    // The release that ends a double click belongs to the double tap.
    const bool endsDoubleClick = std::exchange(m_releaseEndsDoubleClick, false);
    if (wasLong || endsDoubleClick || view != m_pressView || !m_source)
        return;
    const QModelIndex pressed = view->indexAt(m_pressPos);
    // Both ends of the click have to lie in the same cell; sliding to another cell before letting
    // go cancels the tap.
    const QModelIndex released = view->indexAt(pos);
    if (!released.isValid() || released != pressed)
        return;
    const int row = released.row(), col = released.column();
    if (isButtonColumn(col)) {
        // A button's click is the button's; the rest of the cell does nothing.
        const QList<QRect> slots = buttonSlots(view->visualRect(released), int(cellButtonLabels(row, col).size()));
        for (int i = 0; i < slots.size(); ++i)
            if (slots[i].contains(pos)) {
                setCurrentGridRow(row);
                Q_EMIT cellButtonClicked(m_source->rowIndexAt(row), col, i);
                return;
            }
        return;
    }
    const GridCell cell = m_source->cell(row, col);
    // A cell without an address shows the default picture, which is not opened, so a click on it
    // counts as a tap on the cell.
    if (cell.kind == GridCell::Kind::Image && !cell.text.isEmpty()
        && GridCellDelegate::imageRect(view->visualRect(released)).contains(pos)) {
        // The picture's own tap opens it; the cell's tap stays with the rest of the cell.
        ImageUtil::previewImage(cell.text);
        return;
    }
    if (m_source->options().fnDoubleTap) {
        // A tap waits to see whether it becomes a double tap, so one gesture never runs both.
        m_pendingTap = QPersistentModelIndex(m_source->index(row, col));
        m_tapTimer->start(QApplication::doubleClickInterval());
        return;
    }
    tapAt(row, col);
}

// Callers have checked that there is a source. The row becomes current first, so its key is
// already remembered if the page's answer to the tap reloads the list.
void DataGridView::tapAt(int row, int col)
{
    setCurrentGridRow(row);
    // Read before the tap runs, as the page's handler may change the rows and the signal must
    // still name the row that was tapped.
    const int rowIndex = m_source->rowIndexAt(row);
    m_source->tap(row, col);
    Q_EMIT cellTapped(rowIndex, col);
}

void DataGridView::setCurrentGridRow(int gridRow)
{
    if (!m_source || gridRow < 0 || gridRow >= m_source->rowCount())
        return;
    // The keyboard goes on from the row a tap chose, in the middle part's current column.
    QTableView *middle = m_views[1];
    int col = middle->currentIndex().isValid() ? middle->currentIndex().column() : -1;
    // Qt's current index needs a column that the middle part shows. The one in use is kept if it
    // is still there, otherwise the first shown column is taken.
    if (col < 0 || middle->isColumnHidden(col)) {
        col = -1;
        for (int c = 0; c < m_source->columnCount() && col < 0; ++c)
            if (!middle->isColumnHidden(c))
                col = c;
    }
    // Set before the index changes, because the currentRowChanged handler scrolls to the row just
    // when it is shown.
    m_currentShown = true;
    if (col >= 0)
        middle->setCurrentIndex(m_source->index(gridRow, col));
    else
        m_currentRow = gridRow;
    updateAll();
}

void DataGridView::setCellButtonsProvider(CellButtonsProvider provider)
{
    m_cellButtons = std::move(provider);
    updateAll();
}

bool DataGridView::isButtonColumn(int column) const
{
    // A column counts as one of buttons when the page gave a provider and the column's record has
    // a true "isActions" field.
    if (!m_cellButtons || !m_source || column < 0 || column >= int(m_source->columns().size()))
        return false;
    const Row &c = m_source->columns()[size_t(column)];
    return c.is_object() && rowIsTrue(c, "isActions");
}

QStringList DataGridView::cellButtonLabels(int gridRow, int column) const
{
    // The labels are asked per row, so rows may have different buttons or none. Paint and the
    // click handling both call this, and the index of a label is what cellButtonClicked reports.
    if (!isButtonColumn(column) || gridRow < 0 || gridRow >= m_source->rowCount())
        return {};
    const int rowIndex = m_source->rowIndexAt(gridRow);
    if (rowIndex < 0 || rowIndex >= int(m_source->rows().size()))
        return {};
    return m_cellButtons(m_source->rows()[size_t(rowIndex)], m_source->columns()[size_t(column)], rowIndex);
}

QList<QRect> DataGridView::buttonSlots(const QRect &cell, int count)
{
    QList<QRect> out;
    if (count <= 0)
        return out;
    // The last slot takes what the division leaves: 100 pixels for 3 buttons give 33, 33 and 34.
    // Two pixels above and below belong to no button, and a click there does nothing.
    const int w = cell.width() / count;
    for (int i = 0; i < count; ++i)
        out.append(QRect(cell.left() + i * w, cell.top() + 2, i == count - 1 ? cell.width() - i * w : w, cell.height() - 4));
    return out;
}

QList<QRect> DataGridView::cellButtonRects(int gridRow, int column) const
{
    const QRect cell = cellRect(gridRow, column);
    if (cell.isEmpty())
        return {};
    return buttonSlots(cell, int(cellButtonLabels(gridRow, column).size()));
}

void DataGridView::handleDoubleClick(QTableView *view, const QPoint &pos)
{
    // Qt sends press, release, double click and release. The first release has left a single tap
    // waiting, which is called off here, and the flag makes the second release do nothing.
    m_tapTimer->stop();
    m_longPressTimer->stop();
    m_pendingTap = QPersistentModelIndex();
    m_releaseEndsDoubleClick = true;
    const QModelIndex idx = view->indexAt(pos);
    if (!m_source || !idx.isValid())
        return;
    const int rowIndex = m_source->rowIndexAt(idx.row());
    m_source->doubleTap(idx.row(), idx.column());
    Q_EMIT cellDoubleTapped(rowIndex, idx.column());
}

// Stopping the timer and clearing the index belong together, so that no later timeout finds a tap
// to run.
void DataGridView::dropPendingTap()
{
    if (m_tapTimer)
        m_tapTimer->stop();
    m_pendingTap = QPersistentModelIndex();
}

// Reached from the hold timer, the right button and the menu key. A tap still waiting is dropped
// first, so it does not run on top of the long press.
void DataGridView::handleLongPress(QTableView *view, const QPoint &pos, const QPoint &globalPos)
{
    dropPendingTap();
    const QModelIndex idx = view->indexAt(pos);
    if (!m_source || !idx.isValid())
        return;
    const int rowIndex = m_source->rowIndexAt(idx.row());
    m_source->longPress(idx.row(), idx.column());
    Q_EMIT cellLongPressed(rowIndex, idx.column(), globalPos);
}
