/*
 * Turns chart data and a size into a list of drawing operations, without painting anything itself.
 * Each layout function settles the plot area and the value scale and then appends operations in
 * paint order, so what is pushed later covers what came before. Along the way it stores the pixel
 * geometry of points, bars and sections in the ChartLayout. The touch functions near the end
 * search that geometry, so they need the layout together with the data it was made from. The lerp
 * functions blend two states of the data into a third, which can be laid out like any other.
 */
#include "utils/chart/chart_layout.h"

#include <algorithm>

#include "utils/chart/chart_format.h"
#include "utils/chart/chart_scale.h"

#include <QFontMetricsF>
#include <QTransform>
#include <cmath>

namespace chart {

ChartTheme ChartTheme::light(const QFont &font)
{
    ChartTheme t;
    t.font = font;
    t.text = QColor(0x21, 0x21, 0x21);
    return t;
}

// Beyond font and text colour only the `dark` flag is set; the remaining members keep the defaults
// of ChartTheme, as in the light theme.
ChartTheme ChartTheme::darkTheme(const QFont &font)
{
    ChartTheme t;
    t.font = font;
    t.text = QColor(0xE6, 0xE1, 0xE5);
    t.dark = true;
    return t;
}

// Data y grows upwards and pixel y downwards, hence the subtraction from the bottom edge. With a
// range of 0 to 10 on a plot from 20 to 120, the value 2.5 lands at 120 - 25 = 95. An empty range
// maps to the left or bottom edge instead of dividing by zero.
QPointF ChartLayout::toPixel(double x, double y) const
{
    const double w = maxX - minX, h = maxY - minY;
    return QPointF(plot.left() + (w == 0 ? 0 : (x - minX) / w * plot.width()),
                   plot.bottom() - (h == 0 ? 0 : (y - minY) / h * plot.height()));
}

namespace {

enum class Side { Left, Top, Right, Bottom };

bool isVerticalAxis(Side s)
{
    return s == Side::Left || s == Side::Right;
}

QPen makePen(const QBrush &brush, double width, const std::vector<int> &dash, Qt::PenCapStyle cap = Qt::FlatCap,
             Qt::PenJoinStyle join = Qt::MiterJoin)
{
    QPen pen(brush, width, Qt::SolidLine, cap, join);
    // QPen counts dash lengths in pen widths, so pixel lengths are divided by the width: a dash of
    // 6 on a pen of width 2 becomes 3. A pen of width 0 stays solid, since there is nothing to
    // divide by. The floor of 0.1 keeps zero entries from vanishing.
    if (!dash.empty() && width > 0) {
        QList<qreal> pattern;
        for (int v : dash)
            pattern.push_back(std::max(0.1, double(v) / width));
        if (pattern.size() % 2 == 1)
            pattern.append(pattern); // an odd list repeats, as dashes and gaps alternate
        pen.setDashPattern(pattern);
    }
    return pen;
}

QFont styledFont(const std::optional<TextStyle> &style, const ChartTheme &th, double defSize)
{
    if (style)
        return style->font(th.font, defSize);
    QFont f = th.font;
    // QFont refuses pixel sizes of 0 or less, so the rounded size is held at 1 or more.
    f.setPixelSize(std::max(1, int(std::lround(defSize))));
    return f;
}

QColor styledColor(const std::optional<TextStyle> &style, const ChartTheme &th)
{
    return style && style->color ? *style->color : th.text;
}

// The height is the font's line height and not that of the glyphs, so titles in one font get
// equally tall boxes whatever their letters.
QSizeF textSize(const QFont &font, const QString &text)
{
    QFontMetricsF fm(font);
    return QSizeF(fm.horizontalAdvance(text), fm.height());
}

// Gives the upright box around the rectangle after turning it about its own centre: 40 by 10
// turned by 90 degrees occupies 10 by 40. QTransform applies the steps to a point in reverse
// order, so the centre is first moved to the origin, then the turn is made, then the centre is
// moved back.
QRectF rotatedBounds(const QRectF &r, double angle)
{
    if (angle == 0)
        return r;
    QTransform t;
    t.translate(r.center().x(), r.center().y());
    t.rotate(angle);
    t.translate(-r.center().x(), -r.center().y());
    return t.mapRect(r);
}

// Alignments not named here, an empty one included, fall back to left.
int hAlignOf(const QString &textAlign)
{
    if (textAlign == QLatin1String("right") || textAlign == QLatin1String("end"))
        return Qt::AlignRight;
    if (textAlign == QLatin1String("center"))
        return Qt::AlignHCenter;
    return Qt::AlignLeft;
}

// One title's text, font and box. `pos` is the pixel along the axis where the value stands.
struct PlacedTitle {
    // The label's box is the room the title takes up, used for crowding tests; the operation's
    // rectangle is where the text is drawn. They can differ by padding or rotation, so a shift has
    // to be applied to both.
    AxisLabel label;
    TextOp op;
};

PlacedTitle placeTitle(Side side, const SideTitles &st, double value, double pos, const QRectF &plot, const ChartTheme &th)
{
    // Only measures and positions; nothing is pushed to the drawing list, because placeAxis
    // decides afterwards whether the title is shown. There are three cases: text views set inside
    // the reserved strip, side titles at a gap from the axis, and the default compact value.
    PlacedTitle p;
    p.label.value = value;
    const TitleView &view = st.view;
    QString text = titleText(view, value);
    p.label.text = text;
    TextOp &op = p.op;
    op.text = text;
    op.flags = Qt::AlignCenter | Qt::TextSingleLine;
    const double reserved = st.reservedSize;

    auto alongAxis = [&](QRectF box) {
        // Centre the box on pos along the axis.
        if (isVerticalAxis(side))
            box.moveTop(pos - box.height() / 2);
        else
            box.moveLeft(pos - box.width() / 2);
        return box;
    };
    // Sets the box outside the plot with its near edge `gap` pixels from the axis, then centres it
    // on the value's position.
    auto awayFromAxis = [&](QSizeF size, double gap) {
        QRectF box(QPointF(0, 0), size);
        switch (side) {
        case Side::Left: box.moveRight(plot.left() - gap); break;
        case Side::Right: box.moveLeft(plot.right() + gap); break;
        case Side::Top: box.moveBottom(plot.top() - gap); break;
        case Side::Bottom: box.moveTop(plot.bottom() + gap); break;
        }
        return alongAxis(box);
    };

    if (view.kind == TitleView::Kind::AutoSizeText || view.kind == TitleView::Kind::Text) {
        const QMarginsF pad = view.padding;
        double size = view.style && view.style->fontSize ? *view.style->fontSize : th.textSize;
        // The maximum caps a size given by the style as well as the theme's size.
        if (view.maxFontSize)
            size = std::min(size, *view.maxFontSize);
        QFont font = styledFont(view.style, th, size);
        // The capped size is set once more on the finished font, so that it holds whatever size
        // the style itself carries.
        font.setPixelSize(std::max(1, int(std::lround(size))));
        QSizeF ts = textSize(font, text);
        // Only the direction across the axis is limited by the reserved strip; 1e9 stands for no
        // limit along it. A left axis with 32 reserved pixels and 5 pixels of right padding leaves
        // 27 for the text.
        const double availW = isVerticalAxis(side) ? reserved - pad.left() - pad.right() : 1e9;
        const double availH = isVerticalAxis(side) ? 1e9 : reserved - pad.top() - pad.bottom();
        if (view.kind == TitleView::Kind::AutoSizeText) {
            const double minSize = std::max(1.0, view.minFontSize);
            // Shrinks a pixel at a time until the text fits, and stops before going below the
            // minimum: from 14 with a minimum of 8 the last size tried is 8.
            while ((ts.width() > availW || ts.height() > availH) && size - 1 >= minSize) {
                size -= 1;
                font.setPixelSize(int(std::lround(size)));
                ts = textSize(font, text);
            }
        }
        // Text still too wide is cut with an ellipsis, which happens on the left and right axes,
        // where the width is limited. A strip with no width left after padding keeps the full
        // text. The label keeps the uncut text; only the drawn operation gets the short one.
        if (ts.width() > availW && availW > 0) {
            text = QFontMetricsF(font).elidedText(text, Qt::ElideRight, availW);
            ts.setWidth(availW);
        }
        op.text = text;
        op.font = font;
        op.color = styledColor(view.style, th);
        QRectF box;
        if (isVerticalAxis(side)) {
            // The box spans the whole reserved width, not just the text, so that the text
            // alignment has room to act: right-aligned titles end at the same distance from the
            // axis.
            box = QRectF(0, 0, reserved, ts.height() + pad.top() + pad.bottom());
            if (side == Side::Left)
                box.moveRight(plot.left());
            else
                box.moveLeft(plot.right());
        } else {
            // On a horizontal axis the box is only as wide as text and padding, so neighbouring
            // titles are tested by the room they really take.
            box = QRectF(0, 0, ts.width() + pad.left() + pad.right(), ts.height() + pad.top() + pad.bottom());
            if (side == Side::Bottom)
                box.moveTop(plot.bottom());
            else
                box.moveBottom(plot.top());
        }
        box = alongAxis(box);
        op.rect = box.marginsRemoved(pad);
        op.flags = hAlignOf(view.textAlign) | Qt::AlignVCenter | Qt::TextSingleLine;
        p.label.box = box;
        return p;
    }
    if (view.kind == TitleView::Kind::SideTitle) {
        op.font = styledFont(view.style, th, th.defaultTitleSize);
        op.color = styledColor(view.style, th);
        op.rect = awayFromAxis(textSize(op.font, text), view.space);
        op.angle = view.angle;
        // The text rectangle stays unrotated, as the angle travels with the operation, while the
        // crowding test needs the space covered after turning.
        p.label.box = rotatedBounds(op.rect, view.angle);
        return p;
    }
    // The chart library's default title: the compact value, 8 pixels from the axis.
    op.text = text = compactNumber(value);
    // Replaces the text from the title view set above, so the label reports what is drawn.
    p.label.text = text;
    op.font = styledFont(std::nullopt, th, th.defaultTitleSize);
    op.color = th.text;
    op.rect = awayFromAxis(textSize(op.font, text), 8);
    p.label.box = op.rect;
    return p;
}

struct TitleCandidate {
    double value;
    double pos;
    bool edge; // the axis's min or max: shown only where it does not crowd a regular title
};

// Places the titles of one axis, skipping every title whose box would touch a shown one.
std::vector<AxisLabel> placeAxis(Side side, const SideTitles &st, std::vector<TitleCandidate> cands, const QRectF &plot,
                                 const QRectF &bounds, const ChartTheme &th, std::vector<DrawOp> &ops)
{
    // Works in two passes: regular titles in screen order, each shown if it clears the previous
    // one, then the axis ends, shown only where they clear all titles kept so far. The result
    // lists the titles left out as well, with `shown` false, so a caller can tell which values
    // have a visible title.
    std::vector<AxisLabel> out;
    const bool vertical = isVerticalAxis(side);
    // Titles side by side need 6 free pixels between them; stacked ones are content with 2.
    const double gap = vertical ? 2 : 6;
    // Along the axis in screen order.
    std::stable_sort(cands.begin(), cands.end(), [](const TitleCandidate &a, const TitleCandidate &b) { return a.pos < b.pos; });
    auto lo = [&](const QRectF &r) { return vertical ? r.top() : r.left(); };
    auto hi = [&](const QRectF &r) { return vertical ? r.bottom() : r.right(); };
    // Pushes a title that sticks out of the chart back inside, for example the first one on a
    // horizontal axis, whose left half would lie beyond the edge. It runs before the crowding
    // tests, because the shift can bring the title closer to its neighbour.
    auto keepInside = [&](PlacedTitle &p) {
        QRectF &b = p.label.box;
        double shift = 0;
        if (vertical) {
            if (b.top() < bounds.top()) shift = bounds.top() - b.top();
            else if (b.bottom() > bounds.bottom()) shift = bounds.bottom() - b.bottom();
            b.translate(0, shift);
            p.op.rect.translate(0, shift);
        } else {
            if (b.left() < bounds.left()) shift = bounds.left() - b.left();
            else if (b.right() > bounds.right()) shift = bounds.right() - b.right();
            b.translate(shift, 0);
            p.op.rect.translate(shift, 0);
        }
    };
    std::vector<PlacedTitle> kept;
    // Far below any pixel position, so the first title passes the distance test.
    double lastHi = -1e18;
    std::vector<TitleCandidate> edges;
    for (const TitleCandidate &c : cands) {
        if (c.edge) {
            edges.push_back(c);
            continue;
        }
        // This test needs no text measuring, which keeps long axes cheap. With the last box ending
        // at 100 and a gap of 6, a title standing at 104 is dropped at once and recorded without a
        // text.
        if (c.pos < lastHi + gap) { // its box holds its own position, so it would overlap
            out.push_back({c.value, QString(), QRectF(), false});
            continue;
        }
        PlacedTitle p = placeTitle(side, st, c.value, c.pos, plot, th);
        keepInside(p);
        // A title without text, such as a row without a label, is recorded but takes no room, so
        // it does not push out the next one.
        if (p.label.text.isEmpty()) {
            out.push_back(p.label);
            continue;
        }
        // The full test with the measured box: its position may be clear of the previous title
        // while its near half is not.
        if (lo(p.label.box) < lastHi + gap) {
            out.push_back(p.label);
            continue;
        }
        p.label.shown = true;
        lastHi = hi(p.label.box);
        out.push_back(p.label);
        kept.push_back(p);
    }
    // The ends come last so that they can never displace a regular title.
    for (const TitleCandidate &c : edges) {
        PlacedTitle p = placeTitle(side, st, c.value, c.pos, plot, th);
        keepInside(p);
        bool clash = p.label.text.isEmpty();
        for (const PlacedTitle &k : kept) {
            if (clash)
                break;
            // Two spans clash when each starts before the other ends, with the gap added. Spans
            // 100 to 130 and 134 to 150 clash at a gap of 6, because 134 is less than 136.
            clash = lo(p.label.box) < hi(k.label.box) + gap && lo(k.label.box) < hi(p.label.box) + gap;
        }
        if (!clash) {
            p.label.shown = true;
            // A kept end title joins the list, so the other end is tested against it too.
            kept.push_back(p);
        }
        out.push_back(p.label);
    }
    for (PlacedTitle &k : kept)
        ops.push_back(std::move(k.op));
    // The titles were placed in screen order, which on a value axis runs from high to low; callers
    // get them by ascending value. The sort is stable, so equal values keep their screen order.
    std::stable_sort(out.begin(), out.end(), [](const AxisLabel &a, const AxisLabel &b) { return a.value < b.value; });
    return out;
}

// The strip an axis takes from the chart: its titles plus its name, if it has one. Titles of 32
// and a name of 16 take 48 pixels; a hidden title block takes nothing at all.
double reservedFor(const AxisTitles &a, bool show)
{
    if (!show)
        return 0;
    return (a.side.show ? a.side.reservedSize : 0) + (a.name ? a.nameSize : 0);
}

void placeAxisName(Side side, const AxisTitles &a, const QRectF &plot, const ChartTheme &th, std::vector<DrawOp> &ops)
{
    if (!a.name)
        return;
    // The name stands beyond the titles, so its distance from the plot has to add up the same
    // sizes as reservedFor.
    const double titles = a.side.show ? a.side.reservedSize : 0;
    TextOp op;
    op.text = a.name->text;
    op.font = styledFont(a.name->style, th, th.textSize);
    op.color = styledColor(a.name->style, th);
    op.flags = Qt::AlignCenter | Qt::TextSingleLine;
    switch (side) {
    case Side::Bottom:
        op.rect = QRectF(plot.left(), plot.bottom() + titles, plot.width(), a.nameSize);
        break;
    case Side::Top:
        op.rect = QRectF(plot.left(), plot.top() - titles - a.nameSize, plot.width(), a.nameSize);
        break;
    case Side::Left:
    case Side::Right: {
        // Written along the axis: a box as long as the axis, turned a quarter.
        const double x = side == Side::Left ? plot.left() - titles - a.nameSize / 2 : plot.right() + titles + a.nameSize / 2;
        // The box is laid out unturned around the centre of the name strip. With a plot 200 high,
        // a name size of 16 and x at 8 it runs from -92 to 108; after the quarter turn it fills 0
        // to 16 across and the plot's height along the axis.
        op.rect = QRectF(x - plot.height() / 2, plot.center().y() - a.nameSize / 2, plot.height(), a.nameSize);
        op.angle = side == Side::Left ? -90 : 90;
        break;
    }
    }
    ops.push_back(op);
}

void addBorder(const Border &b, const QRectF &r, std::vector<DrawOp> &ops)
{
    if (!b.show)
        return;
    auto line = [&](const std::optional<BorderSide> &s, QPointF a, QPointF c) {
        // A width of 0 has to be skipped explicitly, because QPen draws width 0 as a one-pixel
        // line.
        if (!s || s->width <= 0)
            return;
        LinesOp op;
        op.lines.push_back(QLineF(a, c));
        // Each side is a line of its own, as colours and widths may differ. The square caps reach
        // half a width past the ends and so close the corners.
        op.pen = QPen(s->color, s->width, Qt::SolidLine, Qt::SquareCap);
        ops.push_back(op);
    };
    line(b.top, r.topLeft(), r.topRight());
    line(b.right, r.topRight(), r.bottomRight());
    line(b.bottom, r.bottomLeft(), r.bottomRight());
    line(b.left, r.topLeft(), r.bottomLeft());
}

// Pushes a background shape and one text operation per line. The box is centred on the anchor and
// stands `margin` pixels above or below it. It is sized, placed, fitted into the given areas and
// turned, in that order, so the fitting looks at the unturned box. Without lines nothing is drawn.
void addTooltip(const std::vector<std::pair<QString, QColor>> &lines, QPointF anchor, bool above, const QColor &bg, double radius,
                const QMarginsF &padding, double margin, double maxWidth, const std::optional<BorderSide> &border, double angle,
                std::optional<QRectF> fitH, std::optional<QRectF> fitV, const ChartTheme &th, std::vector<DrawOp> &ops,
                double fontSize = 14)
{
    if (lines.empty())
        return;
    QFont font = th.font;
    font.setPixelSize(int(fontSize));
    font.setWeight(QFont::Bold);
    QFontMetricsF fm(font);
    double w = 0, h = 0;
    std::vector<QString> texts;
    for (const auto &[text, color] : lines) {
        // The limit applies to the text alone, and the padding comes on top: a limit of 120 with
        // 16 on either side allows a box 152 wide.
        const QString t = fm.horizontalAdvance(text) > maxWidth ? fm.elidedText(text, Qt::ElideRight, maxWidth) : text;
        w = std::max(w, fm.horizontalAdvance(t));
        h += fm.height();
        texts.push_back(t);
    }
    QRectF box(0, 0, w + padding.left() + padding.right(), h + padding.top() + padding.bottom());
    box.moveLeft(anchor.x() - box.width() / 2);
    if (above)
        box.moveBottom(anchor.y() - margin);
    else
        box.moveTop(anchor.y() + margin);
    if (fitH) {
        // The right edge is corrected after the left one, so a box wider than the area ends flush
        // right. In the same way the bottom edge has the last word below.
        if (box.left() < fitH->left()) box.moveLeft(fitH->left());
        if (box.right() > fitH->right()) box.moveRight(fitH->right());
    }
    if (fitV) {
        if (box.top() < fitV->top()) box.moveTop(fitV->top());
        if (box.bottom() > fitV->bottom()) box.moveBottom(fitV->bottom());
    }
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    if (angle != 0) {
        QTransform t;
        t.translate(box.center().x(), box.center().y());
        t.rotate(angle);
        t.translate(-box.center().x(), -box.center().y());
        path = t.map(path);
    }
    PathOp bgOp;
    bgOp.path = path;
    bgOp.brush = bg;
    if (border)
        bgOp.pen = QPen(border->color, border->width);
    ops.push_back(bgOp);
    double y = box.top() + padding.top();
    for (size_t i = 0; i < texts.size(); ++i) {
        TextOp op;
        op.text = texts[i];
        op.font = font;
        op.color = lines[i].second;
        op.rect = QRectF(box.left() + padding.left(), y, w, fm.height());
        op.flags = Qt::AlignCenter | Qt::TextSingleLine;
        if (angle != 0) {
            // Rotate each line about the tooltip's centre: its own box moves with it.
            QTransform t;
            t.translate(box.center().x(), box.center().y());
            t.rotate(angle);
            t.translate(-box.center().x(), -box.center().y());
            // Only the centre of the line is mapped, and the rectangle moves along unturned; the
            // text gets its slant from the operation's angle. Mapping the rectangle itself would
            // give a larger upright box.
            const QPointF c = t.map(op.rect.center());
            op.rect.moveCenter(c);
            op.angle = angle;
        }
        ops.push_back(op);
        y += fm.height();
    }
}

void addBands(const RangeAnnotations &r, const ChartLayout &l, bool vertical, std::vector<DrawOp> &ops)
{
    // A band may be given with its ends in either order, and the y axis is flipped as well, so the
    // pixel edges are sorted before the rectangle is made.
    for (const Band &b : r.horizontal) {
        const double y1 = l.toPixel(l.minX, b.from).y(), y2 = l.toPixel(l.minX, b.to).y();
        PathOp op;
        op.path.addRect(QRectF(QPointF(l.plot.left(), std::min(y1, y2)), QPointF(l.plot.right(), std::max(y1, y2))));
        op.brush = b.color;
        ops.push_back(op);
    }
    // Bar charts pass false: their x scale is counted in pixels, so a band given in x values would
    // have no meaning there.
    if (!vertical)
        return;
    for (const Band &b : r.vertical) {
        const double x1 = l.toPixel(b.from, l.minY).x(), x2 = l.toPixel(b.to, l.minY).x();
        PathOp op;
        op.path.addRect(QRectF(QPointF(std::min(x1, x2), l.plot.top()), QPointF(std::max(x1, x2), l.plot.bottom())));
        op.brush = b.color;
        ops.push_back(op);
    }
}

void addHorizontalGrid(const Grid &g, const ChartLayout &l, double interval, double baseline, std::vector<DrawOp> &ops)
{
    // The check is optional: a grid without one is drawn, and only an explicit false suppresses
    // the lines.
    if (!g.show || !g.drawHorizontal || (g.horizontalCheck && !*g.horizontalCheck))
        return;
    LinesOp op;
    op.pen = makePen(g.line.color, g.line.width, g.line.dash);
    for (double v : axisValues(l.minY, l.maxY, interval, baseline, false, false)) {
        const double y = l.toPixel(l.minX, v).y();
        op.lines.push_back(QLineF(l.plot.left(), y, l.plot.right(), y));
    }
    if (!op.lines.isEmpty())
        ops.push_back(op);
}

// Axis sizes and the plot area left inside them.
QRectF plotArea(const Titles &t, const QRectF &bounds)
{
    // The result can be empty or even inverted when the titles need more room than the chart has.
    // The layout functions test for that before they draw.
    const double l = reservedFor(t.left, t.show), r = reservedFor(t.right, t.show);
    const double top = reservedFor(t.top, t.show), b = reservedFor(t.bottom, t.show);
    return bounds.adjusted(l, top, -r, -b);
}

// The titles of the value (y) axes of line and bar charts.
void placeValueAxes(const Titles &t, ChartLayout &l, double autoInterval, double baseline, const ChartTheme &th)
{
    // The ranges and the plot of the layout must be set before this runs, because toPixel reads
    // them.
    if (!t.show)
        return;
    for (Side side : {Side::Left, Side::Right}) {
        const AxisTitles &a = side == Side::Left ? t.left : t.right;
        if (a.side.show) {
            const double interval = a.side.interval.value_or(autoInterval);
            std::vector<TitleCandidate> cands;
            for (double v : axisValues(l.minY, l.maxY, interval, baseline, true, true))
                cands.push_back({v, l.toPixel(l.minX, v).y(), !onInterval(v, interval, baseline)});
            auto labels = placeAxis(side, a.side, cands, l.plot, l.bounds, th, l.ops);
            (side == Side::Left ? l.left : l.right) = std::move(labels);
        }
        placeAxisName(side, a, l.plot, th, l.ops);
    }
}

// ---- lines ----

struct LineRanges {
    double minX, maxX, minY, maxY;
};

LineRanges lineRanges(const LineChartData &d)
{
    // Collects the extent of the points, hidden series included, then lets configured limits win
    // one by one: a set minimum of 0 with points from 3 to 9 gives 0 to 9.
    double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
    for (const Series &s : d.series) {
        for (const QPointF &p : s.spots) {
            // A point with a NaN value marks a gap, and its x does not count towards the range
            // either.
            if (std::isnan(p.y()))
                continue;
            minX = std::min(minX, p.x());
            maxX = std::max(maxX, p.x());
            minY = std::min(minY, p.y());
            maxY = std::max(maxY, p.y());
        }
    }
    // Without a single usable point the infinities are still in place; zeros take their place
    // before the limits are read.
    if (!std::isfinite(minX)) {
        minX = maxX = 0;
        minY = maxY = 0;
    }
    LineRanges r{d.minX.value_or(minX), d.maxX.value_or(maxX), d.minY.value_or(minY), d.maxY.value_or(maxY)};
    // Applied to the final limits, configured ones included, since the line layout divides by both
    // ranges.
    widenEmpty(r.minX, r.maxX);
    widenEmpty(r.minY, r.maxY);
    return r;
}

// Runs of points without gaps.
std::vector<std::vector<QPointF>> segments(const std::vector<QPointF> &pixels)
{
    // Points a, b, NaN, c give the two runs {a, b} and {c}. Gaps at either end or several in a row
    // add no empty run, which areaPath and the areas between series rely on when they take a first
    // and last point.
    std::vector<std::vector<QPointF>> out;
    std::vector<QPointF> cur;
    for (const QPointF &p : pixels) {
        if (std::isnan(p.y())) {
            if (!cur.empty())
                out.push_back(std::move(cur));
            // After the move the vector's content is unspecified, so it is cleared before it
            // collects the next run.
            cur.clear();
        } else {
            cur.push_back(p);
        }
    }
    if (!cur.empty())
        out.push_back(std::move(cur));
    return out;
}

// Keeps the first, lowest, highest and last point of each pixel column: the same picture as all
// points when a series has many more points than the plot is wide.
std::vector<QPointF> decimate(const std::vector<QPointF> &pts)
{
    // Short runs are returned whole, as there is nothing worth saving.
    if (pts.size() < 64)
        return pts;
    std::vector<QPointF> out;
    out.reserve(pts.size() / 4 + 8);
    size_t i = 0;
    while (i < pts.size()) {
        const double col = std::floor(pts[i].x());
        size_t j = i, lo = i, hi = i;
        while (j < pts.size() && std::floor(pts[j].x()) == col) {
            if (pts[j].y() < pts[lo].y()) lo = j;
            if (pts[j].y() > pts[hi].y()) hi = j;
            ++j;
        }
        const size_t last = j - 1;
        // The four picks are put in index order, so the line runs through them as it did before.
        // For a column holding points 10 to 19, with extremes at 17 and 12, the picks are 10, 12,
        // 17 and 19.
        size_t order[4] = {i, std::min(lo, hi), std::max(lo, hi), last};
        size_t prev = SIZE_MAX;
        for (size_t k : order) {
            // Equal picks are always neighbours in this order, so comparing with the previous one
            // is enough; a column with a single point yields that point once.
            if (k != prev)
                out.push_back(pts[k]);
            prev = k;
        }
        i = j;
    }
    return out;
}

QPainterPath seriesPath(const Series &s, const std::vector<QPointF> &pts)
{
    QPainterPath path;
    if (pts.empty())
        return path;
    path.moveTo(pts[0]);
    if (s.isStepLineChart) {
        for (size_t i = 1; i < pts.size(); ++i) {
            const QPointF &prev = pts[i - 1], &cur = pts[i];
            // Places the upright part of the step between the two points: 0 puts it at the
            // previous point, 1 at the current one, 0.5 half-way.
            const double x = prev.x() + (cur.x() - prev.x()) * s.stepDirection;
            path.lineTo(x, prev.y());
            path.lineTo(x, cur.y());
            path.lineTo(cur);
        }
        return path;
    }
    if (!s.isCurved) {
        for (size_t i = 1; i < pts.size(); ++i)
            path.lineTo(pts[i]);
        return path;
    }
    // Holds the tangent offset of the point just passed. The same offset is subtracted before a
    // point and added after it, which makes the two curve pieces meet there without a kink.
    QPointF temp(0, 0);
    for (size_t i = 1; i < pts.size(); ++i) {
        const QPointF &cur = pts[i], &prev = pts[i - 1];
        // The last point has no successor and stands in for its own.
        const QPointF &next = pts[i + 1 < pts.size() ? i + 1 : i];
        const QPointF c1 = prev + temp;
        // The offset follows the line from the previous to the next point. With a smoothness of
        // 0.35 and neighbours 200 pixels apart it is 200 / 2 * 0.35 = 35 pixels long.
        temp = (next - prev) / 2 * s.curveSmoothness;
        if (s.preventCurveOverShooting) {
            const double t = s.preventCurveOvershootingThreshold;
            // Where a neighbour is nearly level with the point, the tangent is flattened, since a
            // sloping one would make the curve bulge beyond the values. The threshold is in
            // pixels, as the points are.
            if (std::fabs((next - cur).y()) <= t || std::fabs((cur - prev).y()) <= t)
                temp.setY(0);
            if (std::fabs((next - cur).x()) <= t || std::fabs((cur - prev).x()) <= t)
                temp.setX(0);
        }
        const QPointF c2 = cur - temp;
        path.cubicTo(c1, c2, cur);
    }
    return path;
}

// A line far denser than its pixels, as what it is on screen: in each pixel column one upright
// band from the lowest to the highest point there (joined to the previous column's last point),
// as thick as the line. Exact at the ends of each band, and a fraction of the cost of stroking
// thousands of overlapping segments.
void addDenseRun(std::vector<DrawOp> &ops, const std::vector<QPointF> &pts, double width, const QColor &color)
{
    RectsOp band;
    band.brush = color;
    band.rects.reserve(qsizetype(pts.size() / 3 + 1));
    // NaN marks that there is no previous column, so the first band is not joined to anything.
    double prevLast = std::numeric_limits<double>::quiet_NaN();
    size_t i = 0;
    while (i < pts.size()) {
        const double col = std::floor(pts[i].x());
        double lo = pts[i].y(), hi = lo;
        size_t j = i;
        while (j < pts.size() && std::floor(pts[j].x()) == col) {
            lo = std::min(lo, pts[j].y());
            hi = std::max(hi, pts[j].y());
            ++j;
        }
        if (!std::isnan(prevLast)) {
            // Stretching the band to the last point of the previous column closes the jump between
            // the two columns, which a stroked line would have bridged.
            lo = std::min(lo, prevLast);
            hi = std::max(hi, prevLast);
        }
        prevLast = pts[j - 1].y();
        // Centres the band on the column and rounds to whole pixels. For column 10 a width of 1
        // covers 10 to 11 and a width of 2 covers 10 to 12; thinner lines still get one pixel.
        const double left = std::round(col + 0.5 - width / 2);
        const double right = std::max(left + 1, std::round(col + 0.5 + width / 2));
        band.rects.push_back(QRectF(QPointF(left, lo - width / 2), QPointF(right, hi + width / 2)));
        i = j;
    }
    ops.push_back(std::move(band));
}

// A box filled with a brush, added to the previous fill when that has the same plain brush, so
// runs of bars of one colour are drawn in one go.
void addRect(std::vector<DrawOp> &ops, const QRectF &r, const QBrush &brush)
{
    // Only the operation pushed last is considered, so merging never changes what covers what.
    // Gradients are left out because they are fitted to the box of a single shape.
    if (!ops.empty() && brush.style() == Qt::SolidPattern) {
        if (auto *prev = std::get_if<RectsOp>(&ops.back()); prev && prev->brush.style() == Qt::SolidPattern
                                                            && prev->brush.color() == brush.color()) {
            prev->rects.push_back(r);
            return;
        }
    }
    ops.push_back(RectsOp{{r}, brush});
}

// Straight lines are the ones that may be thinned or drawn as bands. A curve takes its tangents
// from neighbouring points and a step line its corners, so dropping points would change their
// shape.
bool plainPolyline(const Series &s)
{
    return !s.isCurved && !s.isStepLineChart;
}

// A gradient goes before the plain colour and is stretched over the given box; one without colours
// counts as not set.
QBrush seriesBrush(const Series &s, const QRectF &box)
{
    if (s.gradient && !s.gradient->colors.empty())
        return s.gradient->brush(box);
    return QBrush(s.color.value_or(palette::cyan));
}

QBrush areaBrush(const Area &a, const QRectF &box)
{
    if (a.gradient && !a.gradient->colors.empty())
        return a.gradient->brush(box);
    return QBrush(a.fillColor());
}

// The area between a line and a horizontal edge (y in pixels).
QPainterPath areaPath(const QPainterPath &line, const std::vector<QPointF> &pts, double edgeY)
{
    // Continues the line down or up to the edge, back along it to the first point's x, and closes.
    // `pts` must not be empty and must be the run that `line` was built from.
    QPainterPath p = line;
    p.lineTo(pts.back().x(), edgeY);
    p.lineTo(pts.front().x(), edgeY);
    p.closeSubpath();
    return p;
}

} // namespace

// Writes the computed limits into the data, so all four are set afterwards. lerp depends on that
// when it blends the limits of two states.
void resolveRanges(LineChartData &d)
{
    const LineRanges r = lineRanges(d);
    d.minX = r.minX;
    d.maxX = r.maxX;
    d.minY = r.minY;
    d.maxY = r.maxY;
}

// The paint order is titles, background, bands, grid, border, areas, marker lines, lines, dots,
// touch indicators, tooltips. Marker lines may be moved above the dots and indicators on request.
ChartLayout layoutLineChart(const LineChartData &d, const LayoutInput &in)
{
    ChartLayout l;
    l.kind = ChartKind::Line;
    l.bounds = QRectF(QPointF(0, 0), in.size);
    l.plot = plotArea(d.titles, l.bounds);
    // A side without titles leaves the dots of the points on the plot's edge room to show whole.
    if (std::any_of(d.series.begin(), d.series.end(), [](const Series &s) { return s.show && s.showDots; })) {
        constexpr double dotRoom = 5; // a dot's radius 4 and its outline
        const QRectF b = l.bounds;
        // Moves an edge only where less than 5 pixels are free: a left side with 32 reserved
        // pixels stays as it is.
        l.plot.setLeft(std::max(l.plot.left(), b.left() + dotRoom));
        l.plot.setTop(std::max(l.plot.top(), b.top() + dotRoom));
        l.plot.setRight(std::min(l.plot.right(), b.right() - dotRoom));
        l.plot.setBottom(std::min(l.plot.bottom(), b.bottom() - dotRoom));
    }
    const LineRanges r = lineRanges(d);
    l.minX = r.minX;
    l.maxX = r.maxX;
    l.minY = r.minY;
    l.maxY = r.maxY;
    // A chart too small to draw returns its ranges but no operations and no point pixels, so
    // lineSpotsAt finds nothing in it.
    if (l.plot.width() <= 1 || l.plot.height() <= 1)
        return l;
    const ChartTheme &th = in.theme;
    auto &ops = l.ops;

    const double yInterval = niceInterval(l.maxY - l.minY, l.plot.height(), 40);
    const double xInterval = niceInterval(l.maxX - l.minX, l.plot.width(), 50);

    // Titles behind everything else (they stand outside the plot area).
    placeValueAxes(d.titles, l, yInterval, d.baselineY, th);
    if (d.titles.show) {
        for (Side side : {Side::Bottom, Side::Top}) {
            const AxisTitles &a = side == Side::Bottom ? d.titles.bottom : d.titles.top;
            if (a.side.show) {
                const double interval = a.side.interval.value_or(xInterval);
                std::vector<TitleCandidate> cands;
                for (double v : axisValues(l.minX, l.maxX, interval, d.baselineX, true, true))
                    cands.push_back({v, l.toPixel(v, l.minY).x(), !onInterval(v, interval, d.baselineX)});
                (side == Side::Bottom ? l.bottom : l.top) = placeAxis(side, a.side, cands, l.plot, l.bounds, th, ops);
            }
            placeAxisName(side, a, l.plot, th, ops);
        }
    }

    if (d.background) {
        PathOp bg;
        bg.path.addRect(l.plot);
        bg.brush = *d.background;
        ops.push_back(bg);
    }
    addBands(d.ranges, l, true, ops);
    // Grid lines follow the value titles unless the grid has an interval of its own.
    addHorizontalGrid(d.grid, l, d.grid.horizontalInterval.value_or(d.titles.left.side.interval.value_or(yInterval)), d.baselineY, ops);
    if (d.grid.show && d.grid.drawVertical && !(d.grid.verticalCheck && !*d.grid.verticalCheck)) {
        LinesOp op;
        op.pen = makePen(d.grid.line.color, d.grid.line.width, d.grid.line.dash);
        // The spacing comes from the grid's own interval, else from that of the bottom titles,
        // else from the automatic one.
        for (double v : axisValues(l.minX, l.maxX, d.grid.verticalInterval.value_or(d.titles.bottom.side.interval.value_or(xInterval)), d.baselineX, false, false)) {
            const double x = l.toPixel(v, l.minY).x();
            op.lines.push_back(QLineF(x, l.plot.top(), x, l.plot.bottom()));
        }
        if (!op.lines.isEmpty())
            ops.push_back(op);
    }
    addBorder(d.border, l.plot, ops);

    // Clipping: only the sides asked for; the others may draw past the plot area.
    const bool clip = d.clip.top || d.clip.bottom || d.clip.left || d.clip.right;
    QRectF clipRect;
    if (clip) {
        const double big = 1e6;
        clipRect = QRectF(QPointF(d.clip.left ? l.plot.left() : -big, d.clip.top ? l.plot.top() : -big),
                          QPointF(d.clip.right ? l.plot.right() : big, d.clip.bottom ? l.plot.bottom() : big));
        // Each opened clip has to be closed again by an operation with false. At most one is open
        // at a time here: it is swapped for a larger one before the dots and restored before the
        // top marker lines.
        ops.push_back(ClipOp{true, clipRect});
    }

    // Pixels of every series.
    l.seriesPixels.resize(d.series.size());
    // The same mapping as toPixel with the divisions done once, which matters for long series.
    const double sx = l.plot.width() / (l.maxX - l.minX), sy = l.plot.height() / (l.maxY - l.minY);
    for (size_t k = 0; k < d.series.size(); ++k) {
        auto &px = l.seriesPixels[k];
        px.reserve(d.series[k].spots.size());
        // Gaps keep their place with a NaN y, so index i means the same point in `seriesPixels`
        // and in the series' spots. Indicators, tooltips and lineSpotsAt rely on that.
        for (const QPointF &p : d.series[k].spots)
            px.emplace_back(l.plot.left() + (p.x() - l.minX) * sx,
                            std::isnan(p.y()) ? p.y() : l.plot.bottom() - (p.y() - l.minY) * sy);
    }
    // Drawn lines of each series: the run of points, thinned where it is denser than the pixels.
    std::vector<std::vector<std::vector<QPointF>>> runs(d.series.size());
    std::vector<std::vector<QPainterPath>> paths(d.series.size());
    for (size_t k = 0; k < d.series.size(); ++k) {
        for (auto &seg : segments(l.seriesPixels[k])) {
            if (plainPolyline(d.series[k]))
                seg = decimate(seg);
            // `paths` and `runs` stay parallel: entry i of a series is the same run in both. The
            // path has to be made before the run is moved away on the next line.
            paths[k].push_back(seriesPath(d.series[k], seg));
            runs[k].push_back(std::move(seg));
        }
    }

    auto pixelY = [&](double y) { return l.plot.bottom() - (y - l.minY) * sy; };

    // Areas between series.
    for (const Between &b : d.between) {
        // The indices come from the data and may name a series that does not exist; such an area
        // is left out.
        if (b.fromIndex < 0 || b.toIndex < 0 || size_t(b.fromIndex) >= d.series.size() || size_t(b.toIndex) >= d.series.size())
            continue;
        const auto &from = runs[b.fromIndex], &to = runs[b.toIndex];
        if (from.empty() || to.empty())
            continue;
        // Walks along the first series, crosses to the last point of the second, returns along
        // that one in reverse and closes. Without the reversal the outline would cross itself. The
        // first run of each series is used.
        QPainterPath p = seriesPath(d.series[b.fromIndex], from.front());
        QPainterPath back = seriesPath(d.series[b.toIndex], to.front()).toReversed();
        p.lineTo(to.front().back());
        p.connectPath(back);
        p.closeSubpath();
        PathOp op;
        op.path = p;
        if (b.gradient && !b.gradient->colors.empty()) {
            op.brush = b.gradient->brush(l.plot);
        } else {
            // The default blue-grey is drawn half transparent, while a configured colour keeps its
            // own alpha.
            QColor c = b.color.value_or(palette::blueGrey);
            if (!b.color)
                c.setAlphaF(0.5);
            op.brush = c;
        }
        ops.push_back(op);
    }

    // Areas below and above each series, with their spot lines.
    for (size_t k = 0; k < d.series.size(); ++k) {
        const Series &s = d.series[k];
        if (!s.show)
            continue;
        for (int which = 0; which < 2; ++which) {
            const Area &a = which == 0 ? s.below : s.above;
            if (!a.show)
                continue;
            // An area ends at its cut-off value if that applies, otherwise at the plot's edge: the
            // bottom for the area below, the top for the one above.
            const double edge = a.applyCutOffY ? pixelY(a.cutOffY) : (which == 0 ? l.plot.bottom() : l.plot.top());
            // One shape per run, so a gap in the line is also a gap in the area.
            for (size_t i = 0; i < runs[k].size(); ++i) {
                PathOp op;
                op.path = areaPath(paths[k][i], runs[k][i], edge);
                op.brush = areaBrush(a, l.plot);
                ops.push_back(op);
            }
            if (a.spotsLine.show) {
                LinesOp lines;
                lines.pen = makePen(a.spotsLine.style.color, a.spotsLine.style.width, a.spotsLine.style.dash);
                // Spot lines stop at the cut-off only when both the spot lines and the area ask
                // for it.
                const double to = a.spotsLine.applyCutOffY && a.applyCutOffY ? pixelY(a.cutOffY)
                                                                              : (which == 0 ? l.plot.bottom() : l.plot.top());
                // Uses all points of the series and not the thinned runs, because each spot is
                // meant to have its own line.
                for (const QPointF &p : l.seriesPixels[k])
                    if (!std::isnan(p.y()))
                        lines.lines.push_back(QLineF(p, QPointF(p.x(), to)));
                ops.push_back(lines);
            }
        }
    }

    // Held in a lambda because it is called at one of two places, under the series lines or above
    // them, depending on `onTop`.
    auto addExtraLines = [&]() {
        if (!d.extraLines)
            return;
        for (int vertical = 0; vertical < 2; ++vertical) {
            for (const MarkerLine &m : vertical ? d.extraLines->vertical : d.extraLines->horizontal) {
                QLineF line = vertical ? QLineF(l.toPixel(m.value, l.minY).x(), l.plot.top(), l.toPixel(m.value, l.minY).x(), l.plot.bottom())
                                       : QLineF(l.plot.left(), l.toPixel(l.minX, m.value).y(), l.plot.right(), l.toPixel(l.minX, m.value).y());
                LinesOp op;
                op.lines.push_back(line);
                op.pen = makePen(m.color, m.width, m.dash);
                ops.push_back(op);
                if (!m.label.show)
                    continue;
                TextOp t;
                t.text = oneDecimal(m.value);
                t.font = styledFont(m.label.style, th, th.defaultTitleSize);
                t.color = styledColor(m.label.style, th);
                t.flags = Qt::AlignCenter | Qt::TextSingleLine;
                const QSizeF ts = textSize(t.font, t.text);
                const QMarginsF pad = m.label.padding;
                // Unless set, a label sits above the left end of a horizontal line, or to the
                // right of a vertical one at its lower end.
                const QPointF al = m.label.alignment.value_or(vertical ? QPointF(1, 1) : QPointF(-1, -1));
                QRectF box(0, 0, ts.width(), ts.height());
                if (vertical) {
                    // Beside the line: left or right of it, placed along its height.
                    const double x = line.x1();
                    // The sign of the alignment picks the side of the line, and 0 centres the
                    // label on the line itself, without padding.
                    box.moveLeft(al.x() < 0 ? x - pad.right() - ts.width() : al.x() > 0 ? x + pad.left() : x - ts.width() / 2);
                    // Maps an alignment of -1 to 1 onto the free height: -1 is the top, 1 the
                    // bottom. A text 16 high in a plot of 200 without padding has 184 pixels to
                    // spare, so 0 puts it 92 below the top.
                    const double y = l.plot.top() + pad.top() + (l.plot.height() - pad.top() - pad.bottom() - ts.height()) * (al.y() + 1) / 2;
                    box.moveTop(y);
                } else {
                    const double y = line.y1();
                    box.moveTop(al.y() < 0 ? y - pad.bottom() - ts.height() : al.y() > 0 ? y + pad.top() : y - ts.height() / 2);
                    // The same mapping along the width, with -1 at the left and 1 at the right.
                    const double x = l.plot.left() + pad.left() + (l.plot.width() - pad.left() - pad.right() - ts.width()) * (al.x() + 1) / 2;
                    box.moveLeft(x);
                }
                t.rect = box;
                ops.push_back(t);
            }
        }
    };
    if (d.extraLines && !d.extraLines->onTop)
        addExtraLines();

    // The lines.
    for (size_t k = 0; k < d.series.size(); ++k) {
        const Series &s = d.series[k];
        if (!s.show || s.barWidth <= 0)
            continue;
        // The box around all runs, over which a gradient is stretched. Each point counts as a tiny
        // rectangle, because united ignores a rectangle without any size and single points would
        // be lost.
        QRectF box;
        for (const auto &run : runs[k])
            for (const QPointF &p : run)
                box = box.isNull() ? QRectF(p, QSizeF(0.001, 0.001)) : box.united(QRectF(p, QSizeF(0.001, 0.001)));
        const QPen pen = makePen(seriesBrush(s, box.isValid() ? box : l.plot), s.barWidth, s.dashArray,
                                 s.isStrokeCapRound ? Qt::RoundCap : Qt::FlatCap,
                                 s.isStrokeJoinRound ? Qt::RoundJoin : Qt::MiterJoin);
        // A plain opaque line with several points per pixel column is drawn column by column.
        const bool denseBand = plainPolyline(s) && l.seriesPixels[k].size() > 2 * size_t(std::max(1.0, l.plot.width()))
                               && s.dashArray.empty() && !(s.gradient && !s.gradient->colors.empty()) && s.color
                               && s.color->alpha() == 255;
        for (size_t i = 0; i < runs[k].size(); ++i) {
            if (s.shadow) {
                // The shadow is a wider, fainter copy of the line pushed just before it: the width
                // grows by the blur radius and the alpha drops to 60 per cent. It stands in for a
                // real blur, which a plain stroke cannot give.
                QPen sp = pen;
                QColor sc = s.shadow->color;
                if (s.shadow->blurRadius > 0)
                    sc.setAlphaF(sc.alphaF() * 0.6);
                sp.setBrush(sc);
                sp.setWidthF(s.barWidth + s.shadow->blurRadius);
                if (plainPolyline(s)) {
                    QPolygonF poly(runs[k][i].begin(), runs[k][i].end());
                    poly.translate(s.shadow->offset);
                    ops.push_back(PolylineOp{poly, sp});
                } else {
                    ops.push_back(PathOp{paths[k][i].translated(s.shadow->offset), sp, Qt::NoBrush});
                }
            }
            // Bands are kept to opaque, undashed lines of one colour: neighbouring bands overlap
            // when the line is wider than a pixel, and a translucent colour would show darker
            // stripes there. In a plot 500 pixels wide the band starts at more than 1000 points.
            if (denseBand)
                addDenseRun(ops, runs[k][i], s.barWidth, *s.color);
            else if (plainPolyline(s))
                ops.push_back(PolylineOp{QPolygonF(runs[k][i].begin(), runs[k][i].end()), pen});
            else
                ops.push_back(PathOp{paths[k][i], pen, Qt::NoBrush});
        }
    }

    // A point on the plot's edge (the first or last day, the highest or lowest value) keeps its
    // whole dot: the dots and the touch indicators are clipped to the plot grown by their size,
    // the lines and areas to the plot itself.
    if (clip) {
        constexpr double dotRoom = 10; // the touch indicator's dot: radius 8 and its 2-pixel outline
        ops.push_back(ClipOp{false, {}});
        ops.push_back(ClipOp{true, clipRect.adjusted(-dotRoom, -dotRoom, dotRoom, dotRoom)});
    }

    // Dots: one per point, except where an earlier dot of the series already stands on the same
    // spot. A series denser than its pixels puts thousands of dots on top of each other, where
    // they merge into one band: a dot that lands on the cell of one already drawn adds nothing to
    // it. The cells grow with the density, up to the dot's radius.
    for (size_t k = 0; k < d.series.size(); ++k) {
        const Series &s = d.series[k];
        if (!s.show || !s.showDots)
            continue;
        DotsOp dots;
        dots.radius = 4;
        dots.fill = s.mainColor();
        dots.outline = QPen(darken(dots.fill), 1);
        const auto &px = l.seriesPixels[k];
        // Only a series with more points than the plot has pixel columns goes through the cell
        // test; in others each usable point gets its dot.
        const bool dense = px.size() > size_t(l.plot.width());
        const double perColumn = double(px.size()) / std::max(1.0, l.plot.width());
        // With 1300 points on 400 pixels there are 3.25 points per column, so cells are 3 pixels
        // wide. The cap at the dot's radius of 4 keeps dots on neighbouring cells overlapping.
        const double cell = std::clamp(std::floor(perColumn), 1.0, dots.radius);
        // The extra row and column take the positions that rounding to the nearest cell puts at
        // the far edge.
        const int cols = int(std::ceil(l.bounds.width() / cell)) + 1, rows = int(std::ceil(l.bounds.height() / cell)) + 1;
        std::vector<uint8_t> seen(dense ? size_t(cols) * size_t(rows) : 0);
        for (const QPointF &p : px) {
            if (std::isnan(p.y()))
                continue;
            if (dense) {
                const int cx = int(p.x() / cell + 0.5), cy = int(p.y() / cell + 0.5);
                // A dot outside the grid of cells is drawn without a test, as there is no mark for
                // it.
                if (cx >= 0 && cy >= 0 && cx < cols && cy < rows) {
                    uint8_t &mark = seen[size_t(cy) * size_t(cols) + size_t(cx)];
                    if (mark)
                        continue;
                    mark = 1;
                }
            }
            dots.centers.push_back(p);
        }
        ops.push_back(std::move(dots));
    }

    // Touch indicators: a line down from the point and a larger dot, kept shown or under the pointer.
    std::vector<std::pair<int, int>> indicated;
    // Pairs of series index and point index, first those the data keeps shown, then those under
    // the pointer.
    for (size_t k = 0; k < d.series.size(); ++k)
        for (int i : d.series[k].showingIndicators)
            indicated.emplace_back(int(k), i);
    const bool touchShows = d.touch.enabled && d.touch.handleBuiltInTouches;
    if (touchShows)
        indicated.insert(indicated.end(), in.interaction.lineSpots.begin(), in.interaction.lineSpots.end());
    for (auto [k, i] : indicated) {
        // The pairs come from the data and from the caller and are checked nowhere before, so
        // those that do not fit this layout are passed over.
        if (k < 0 || size_t(k) >= l.seriesPixels.size() || i < 0 || size_t(i) >= l.seriesPixels[k].size())
            continue;
        const QPointF p = l.seriesPixels[k][i];
        if (std::isnan(p.y()))
            continue;
        const QColor c = d.series[k].mainColor();
        LinesOp line;
        line.lines.push_back(QLineF(p, QPointF(p.x(), l.plot.bottom())));
        line.pen = QPen(c, 4);
        ops.push_back(line);
        DotsOp dot;
        dot.centers.push_back(p);
        dot.radius = 8;
        dot.fill = c;
        dot.outline = QPen(darken(c), 2);
        ops.push_back(dot);
    }

    if (clip) {
        // Marker lines on top are cut at the plot again, not at the wider area that was opened for
        // the dots.
        ops.push_back(ClipOp{false, {}});
        ops.push_back(ClipOp{true, clipRect});
    }
    if (d.extraLines && d.extraLines->onTop)
        addExtraLines();
    // Closed before the tooltips, which may reach beyond the plot as long as they stay within the
    // chart.
    if (clip)
        ops.push_back(ClipOp{false, {}});

    // Tooltips: the points kept shown, and those under the pointer.
    auto tooltipFor = [&](const std::vector<std::pair<int, int>> &spots) {
        // Builds one tooltip for all the given spots, with a line of text for each. It stands at
        // their average x, above the highest of them, and gaps and unknown spots are left out.
        std::vector<std::pair<QString, QColor>> lines;
        QPointF top(0, 1e18);
        double sumX = 0;
        int n = 0;
        for (auto [k, i] : spots) {
            if (k < 0 || size_t(k) >= d.series.size() || i < 0 || size_t(i) >= d.series[k].spots.size())
                continue;
            const QPointF p = l.seriesPixels[k][i];
            if (std::isnan(p.y()))
                continue;
            const double y = d.series[k].spots[i].y();
            // Whole values can be shown without ".0", so 12 reads "12" and not "12.0". The limit
            // of 1e15 keeps the conversion to an integer exact and in range.
            const bool whole = d.touch.tooltipWholeNumbers && std::floor(y) == y && std::abs(y) < 1e15;
            QColor c = d.series[k].mainColor();
            if (d.touch.tooltipTextColorScale) {
                // Darkens or lightens the series colour for the text, each channel held within 0
                // to 255: a factor of 1.2 takes 250 to 300 and so to 255. The alpha stays.
                const double f = *d.touch.tooltipTextColorScale;
                c = QColor(qBound(0, int(std::lround(c.red() * f)), 255), qBound(0, int(std::lround(c.green() * f)), 255),
                           qBound(0, int(std::lround(c.blue() * f)), 255), c.alpha());
            }
            lines.emplace_back(whole ? QString::number(qint64(y)) : shortestReal(y), c);
            // The smallest pixel y is the highest point on screen, which is why the search starts
            // from a very large number.
            if (p.y() < top.y())
                top = p;
            sumX += p.x();
            ++n;
        }
        if (n == 0)
            return;
        if (const auto &tt = d.touch.tooltip) {
            addTooltip(lines, QPointF(sumX / n, top.y()), true, tt->background, tt->radius, tt->padding, tt->margin,
                       tt->maxContentWidth, tt->border, 0, l.bounds, l.bounds, th, ops, d.touch.tooltipFontSize);
            return;
        }
        const QColor bg = d.touch.configured ? palette::pink : palette::blueGreyDark15;
        addTooltip(lines, QPointF(sumX / n, top.y()), true, bg, d.touch.configured ? 8 : 4, QMarginsF(16, 8, 16, 8), 16, 120,
                   std::nullopt, 0, l.bounds, l.bounds, th, ops);
    };
    // The count asks for the first n points of a series to keep their tooltips. Each of them gets
    // a box of its own, whereas the spots under the pointer share one.
    for (size_t k = 0; k < d.showingTooltipCounts.size() && k < d.series.size(); ++k) {
        for (int i = 0; i < d.showingTooltipCounts[k] && size_t(i) < d.series[k].spots.size(); ++i)
            tooltipFor({{int(k), i}});
    }
    if (touchShows && !in.interaction.lineSpots.empty())
        tooltipFor(in.interaction.lineSpots);
    return l;
}

// ---- bars ----

namespace {

struct BarRanges {
    double minY, maxY;
};

BarRanges barRanges(const BarChartData &d)
{
    // Starting from 0 keeps the base line in view: bars of 5 and 8 give 0 to 8, and bars of -3 and
    // -1 give -3 to 0. Configured limits replace either end.
    double lo = 0, hi = 0;
    for (const BarGroup &g : d.groups) {
        for (const Rod &r : g.rods) {
            lo = std::min({lo, r.toY, r.fromY});
            hi = std::max({hi, r.toY, r.fromY});
            // A visible background bar counts too, as it may be longer than the bar in front of
            // it.
            if (r.back && r.back->show) {
                lo = std::min({lo, r.back->toY, r.back->fromY});
                hi = std::max({hi, r.back->toY, r.back->fromY});
            }
        }
    }
    BarRanges r{d.minY.value_or(lo), d.maxY.value_or(hi)};
    widenEmpty(r.minY, r.maxY);
    return r;
}

// Group centres along the plot width by the chart's alignment.
std::vector<double> groupCentres(const BarChartData &d, const QRectF &plot)
{
    const size_t n = d.groups.size();
    std::vector<double> centres(n);
    if (n == 0)
        return centres;
    double sum = 0;
    for (const BarGroup &g : d.groups)
        sum += g.width();
    // The room left beside the bars, from which the three "space" alignments take their gap.
    // Example for a plot 300 wide with three groups of 20, so 240 free: evenly gives gaps of 60
    // and a first centre at 70, around gives 80 and 50, between gives 120 and 10.
    const double free = plot.width() - sum;
    double x = plot.left(), gap = 0;
    switch (d.alignment) {
    case BarAlignment::SpaceEvenly:
        gap = free / double(n + 1);
        x += gap;
        break;
    case BarAlignment::SpaceAround:
        gap = free / double(n);
        x += gap / 2;
        break;
    case BarAlignment::SpaceBetween:
        // A single group has nothing to be spaced from: it stays at the left edge, and the
        // division by zero is avoided.
        gap = n > 1 ? free / double(n - 1) : 0;
        break;
    case BarAlignment::Start:
    case BarAlignment::Center:
    case BarAlignment::End: {
        gap = d.groupsSpace;
        // These three alignments use the configured space and only differ in where the whole block
        // of groups starts.
        const double total = sum + gap * double(n - 1);
        if (d.alignment == BarAlignment::Center)
            x += (plot.width() - total) / 2;
        else if (d.alignment == BarAlignment::End)
            x += plot.width() - total;
        break;
    }
    }
    for (size_t i = 0; i < n; ++i) {
        const double w = d.groups[i].width();
        centres[i] = x + w / 2;
        x += w + gap;
    }
    return centres;
}

int shownCount(const std::vector<AxisLabel> &labels)
{
    return int(std::count_if(labels.begin(), labels.end(), [](const AxisLabel &a) { return a.shown; }));
}

QPainterPath roundedBar(const QRectF &r, CornerRadii radii)
{
    // A corner cannot be rounder than half the shorter side; larger radii would make opposite arcs
    // cross.
    const double cap = std::min(r.width(), r.height()) / 2;
    auto c = [&](double v) { return std::clamp(v, 0.0, cap); };
    radii = {c(radii.topLeft), c(radii.topRight), c(radii.bottomLeft), c(radii.bottomRight)};
    // A rounding under half a pixel cannot be seen; a plain box fills much faster.
    for (double *v : {&radii.topLeft, &radii.topRight, &radii.bottomLeft, &radii.bottomRight})
        if (*v < 0.5)
            *v = 0;
    QPainterPath p;
    if (radii == CornerRadii{}) {
        p.addRect(r);
        return p;
    }
    // Runs clockwise from the top left. Qt counts arc angles counter-clockwise from three o'clock,
    // so each quarter has a negative sweep: from 90 by -90 leads from the top of the circle to its
    // right side.
    p.moveTo(r.left() + radii.topLeft, r.top());
    p.lineTo(r.right() - radii.topRight, r.top());
    if (radii.topRight > 0)
        p.arcTo(QRectF(r.right() - 2 * radii.topRight, r.top(), 2 * radii.topRight, 2 * radii.topRight), 90, -90);
    p.lineTo(r.right(), r.bottom() - radii.bottomRight);
    if (radii.bottomRight > 0)
        p.arcTo(QRectF(r.right() - 2 * radii.bottomRight, r.bottom() - 2 * radii.bottomRight, 2 * radii.bottomRight, 2 * radii.bottomRight), 0, -90);
    p.lineTo(r.left() + radii.bottomLeft, r.bottom());
    if (radii.bottomLeft > 0)
        p.arcTo(QRectF(r.left(), r.bottom() - 2 * radii.bottomLeft, 2 * radii.bottomLeft, 2 * radii.bottomLeft), 270, -90);
    p.lineTo(r.left(), r.top() + radii.topLeft);
    if (radii.topLeft > 0)
        p.arcTo(QRectF(r.left(), r.top(), 2 * radii.topLeft, 2 * radii.topLeft), 180, -90);
    p.closeSubpath();
    return p;
}

// A bar as drawing operations: the straight middle part as a box (filled fast, exact at its
// edges) and the rounded ends as small shapes that meet it on whole pixel rows, so no seam shows.
// Tall rounded bars cost the rasteriser per row; only the ends need it.
void addBar(std::vector<DrawOp> &ops, const QRectF &exact, const CornerRadii &radii, const QBrush &brush)
{
    // Sides on whole pixels: crisp bars, and no half-covered pixel columns, which cost a
    // translucent blend on every row. A bar never gets narrower than one pixel.
    const double left = std::round(exact.left());
    // Example: a bar from 10.3 to 10.6 is drawn from 10 to 11. Heights are left exact, since they
    // carry the value.
    const double right = std::max(left + 1, std::round(exact.right()));
    const QRectF r(QPointF(left, exact.top()), QPointF(right, exact.bottom()));
    const double cap = std::min(r.width(), r.height()) / 2;
    auto c = [&](double v) { return v < 0.5 ? 0.0 : std::min(v, cap); };
    const CornerRadii k{c(radii.topLeft), c(radii.topRight), c(radii.bottomLeft), c(radii.bottomRight)};
    const double topBand = std::max(k.topLeft, k.topRight), bottomBand = std::max(k.bottomLeft, k.bottomRight);
    // The box between the rounded ends starts and stops on whole pixel rows. A top at 20.4 with a
    // radius of 4 ends its cap at 25, and a bottom at 100.7 starts its cap at 96. Without rounding
    // an end is not moved, so the bar stays exact there.
    const double yTop = topBand > 0 ? std::ceil(r.top() + topBand) : r.top();
    const double yBottom = bottomBand > 0 ? std::floor(r.bottom() - bottomBand) : r.bottom();
    // When the caps leave no middle part, or the brush is not a plain colour, the bar is drawn as
    // one shape.
    if (yBottom <= yTop || brush.style() != Qt::SolidPattern) {
        ops.push_back(PathOp{roundedBar(r, radii), Qt::NoPen, brush});
        return;
    }
    if (topBand > 0) {
        QPainterPath p;
        // The cap starts and ends on the row where the box begins. The two corners may have
        // different radii; the smaller one simply continues as a straight side.
        p.moveTo(r.left(), yTop);
        p.lineTo(r.left(), r.top() + k.topLeft);
        if (k.topLeft > 0)
            p.arcTo(QRectF(r.left(), r.top(), 2 * k.topLeft, 2 * k.topLeft), 180, -90);
        p.lineTo(r.right() - k.topRight, r.top());
        if (k.topRight > 0)
            p.arcTo(QRectF(r.right() - 2 * k.topRight, r.top(), 2 * k.topRight, 2 * k.topRight), 90, -90);
        p.lineTo(r.right(), yTop);
        p.closeSubpath();
        ops.push_back(PathOp{p, Qt::NoPen, brush});
    }
    // Bars without rounded ends consist of this box alone, so a row of them in one colour
    // collapses into a single operation. A cap pushed in between prevents the merging.
    addRect(ops, QRectF(QPointF(r.left(), yTop), QPointF(r.right(), yBottom)), brush);
    if (bottomBand > 0) {
        QPainterPath p;
        p.moveTo(r.right(), yBottom);
        p.lineTo(r.right(), r.bottom() - k.bottomRight);
        if (k.bottomRight > 0)
            p.arcTo(QRectF(r.right() - 2 * k.bottomRight, r.bottom() - 2 * k.bottomRight, 2 * k.bottomRight, 2 * k.bottomRight), 0, -90);
        p.lineTo(r.left() + k.bottomLeft, r.bottom());
        if (k.bottomLeft > 0)
            p.arcTo(QRectF(r.left(), r.bottom() - 2 * k.bottomLeft, 2 * k.bottomLeft, 2 * k.bottomLeft), 270, -90);
        p.lineTo(r.left(), yBottom);
        p.closeSubpath();
        ops.push_back(PathOp{p, Qt::NoPen, brush});
    }
}

// The corner radii a rod is drawn with: half its width by default, never more than half its width.
CornerRadii rodRadii(const Rod &r)
{
    // Only the width is considered here: a bar 10 wide gets radii of up to 5. Short bars are
    // limited further by their height when the shape is made.
    const double half = r.width / 2;
    CornerRadii c = r.radius.value_or(CornerRadii::all(half));
    c.topLeft = std::min(c.topLeft, half);
    c.topRight = std::min(c.topRight, half);
    c.bottomLeft = std::min(c.bottomLeft, half);
    c.bottomRight = std::min(c.bottomRight, half);
    return c;
}

} // namespace

// The bar counterpart, for the value limits only: the x scale of bars comes from the layout and
// not from the data.
void resolveRanges(BarChartData &d)
{
    const BarRanges r = barRanges(d);
    d.minY = r.minY;
    d.maxY = r.maxY;
}

// The order of painting is titles, background, bands, grid and border, then bar by bar its
// background, the bar, its stack and its outline, and the tooltips last, so no bar can cover them.
ChartLayout layoutBarChart(const BarChartData &d, const LayoutInput &in)
{
    ChartLayout l;
    l.kind = ChartKind::Bar;
    l.bounds = QRectF(QPointF(0, 0), in.size);
    l.plot = plotArea(d.titles, l.bounds);
    const BarRanges r = barRanges(d);
    l.minY = r.minY;
    l.maxY = r.maxY;
    l.minX = l.plot.left();
    l.maxX = l.plot.right();
    if (l.plot.width() <= 1 || l.plot.height() <= 1)
        return l;
    // The x scale of a bar chart is the pixel itself.
    l.minX = 0;
    l.maxX = l.plot.width();
    const ChartTheme &th = in.theme;
    auto &ops = l.ops;
    const double yInterval = niceInterval(l.maxY - l.minY, l.plot.height(), 40);
    const std::vector<double> centres = groupCentres(d, l.plot);

    placeValueAxes(d.titles, l, yInterval, d.baselineY, th);
    if (d.titles.show) {
        for (Side side : {Side::Bottom, Side::Top}) {
            const AxisTitles &a = side == Side::Bottom ? d.titles.bottom : d.titles.top;
            if (a.side.show) {
                std::vector<TitleCandidate> cands;
                // Each group offers one title at its centre, and none counts as an axis end, so
                // crowded titles are dropped from left to right.
                for (size_t i = 0; i < d.groups.size(); ++i)
                    cands.push_back({double(d.groups[i].x), centres[i], false});
                (side == Side::Bottom ? l.bottom : l.top) = placeAxis(side, a.side, cands, l.plot, l.bounds, th, ops);
            }
            placeAxisName(side, a, l.plot, th, ops);
        }
    }

    if (d.background) {
        PathOp bg;
        bg.path.addRect(l.plot);
        bg.brush = *d.background;
        ops.push_back(bg);
    }
    addBands(d.ranges, l, false, ops);
    // Grid lines follow the value titles unless the grid has an interval of its own.
    addHorizontalGrid(d.grid, l, d.grid.horizontalInterval.value_or(d.titles.left.side.interval.value_or(yInterval)), d.baselineY, ops);
    if (d.grid.show && d.grid.drawVertical && !(d.grid.verticalCheck && !*d.grid.verticalCheck) && !centres.empty()) {
        // Vertical grid lines stand at groups: every n-th with an interval of n, else at the
        // groups whose bottom titles are shown (or, without them, at least 40 pixels apart).
        LinesOp op;
        op.pen = makePen(d.grid.line.color, d.grid.line.width, d.grid.line.dash);
        auto at = [&](double x) { op.lines.push_back(QLineF(x, l.plot.top(), x, l.plot.bottom())); };
        if (d.grid.verticalInterval) {
            // Rounded and held at 1 or more: an interval of 2.4 marks every second group, and one
            // of 0 marks them all instead of looping forever.
            const size_t every = size_t(std::max(1L, std::lround(*d.grid.verticalInterval)));
            for (size_t i = 0; i < centres.size(); i += every)
                at(centres[i]);
        } else if (shownCount(l.bottom) > 0) {
            for (size_t i = 0; i < l.bottom.size() && i < centres.size(); ++i)
                if (l.bottom[i].shown)
                    at(centres[i]);
        } else {
            double last = -1e18;
            for (double c : centres) {
                // The first group always gets a line, as `last` starts far to the left; after that
                // the distance is measured from the last line drawn, not from the last group.
                if (c - last >= 40) {
                    at(c);
                    last = c;
                }
            }
        }
        if (!op.lines.isEmpty())
            ops.push_back(op);
    }
    addBorder(d.border, l.plot, ops);

    auto py = [&](double y) { return l.plot.bottom() - (y - l.minY) / (l.maxY - l.minY) * l.plot.height(); };
    // The two values may come in either order, as with a negative bar, so the pixel edges are
    // sorted to keep the height positive.
    auto vRect = [&](double cx, double w, double y1, double y2) {
        const double a = py(y1), b = py(y2);
        return QRectF(QPointF(cx - w / 2, std::min(a, b)), QPointF(cx + w / 2, std::max(a, b)));
    };

    // Sized for all groups in advance, so the indices match the data even where a group has no
    // bars.
    l.groupBoxes.resize(d.groups.size());
    l.rodBoxes.resize(d.groups.size());

    for (size_t gi = 0; gi < d.groups.size(); ++gi) {
        const BarGroup &g = d.groups[gi];
        const double gw = g.width();
        // The running left edge of the next bar. It moves on by bar width and space, except in a
        // vertical group, where all bars share the group's centre.
        double x = centres[gi] - gw / 2;
        QRectF groupBox;
        for (const Rod &rod : g.rods) {
            const double cx = g.groupVertically ? centres[gi] : x + rod.width / 2;
            if (!g.groupVertically)
                x += rod.width + g.barsSpace;
            const CornerRadii radii = rodRadii(rod);
            if (rod.back && rod.back->show) {
                // The background is pushed first so that the bar covers it; it uses the same width
                // and corner radii.
                const QRectF br = vRect(cx, rod.width, rod.back->fromY, rod.back->toY);
                const QBrush backBrush = rod.back->gradient && !rod.back->gradient->colors.empty()
                                             ? rod.back->gradient->brush(br)
                                             : QBrush(rod.back->color.value_or(palette::blueGrey));
                addBar(ops, br, radii, backBrush);
            }
            const QRectF rr = vRect(cx, rod.width, rod.fromY, rod.toY);
            // Kept in the order of the group's rods, which barRodAt and the tooltips rely on. The
            // box is the exact one, not the version addBar rounds to whole pixels.
            l.rodBoxes[gi].push_back(rr);
            // The first box is taken as it is, since uniting with an unset rectangle is only
            // useful once there is something to unite.
            groupBox = groupBox.isNull() ? rr : groupBox.united(rr);
            const QBrush rodBrush = rod.gradient && !rod.gradient->colors.empty() ? rod.gradient->brush(rr)
                                                                                  : QBrush(rod.color.value_or(palette::cyan));
            addBar(ops, rr, radii, rodBrush);
            const bool needShape = !rod.stack.empty() || (rod.border && rod.border->width > 0);
            // The full outline is built only for bars that need it, to cut the stack or draw the
            // border.
            const QPainterPath shape = needShape ? roundedBar(rr, radii) : QPainterPath();
            if (!rod.stack.empty()) {
                ops.push_back(ClipOp{true, rr});
                for (const StackItem &s : rod.stack) {
                    PathOp so;
                    // Each stack part is cut with the outline of the bar, so the parts at the ends
                    // follow its rounded corners.
                    so.path = shape.intersected([&] {
                        QPainterPath p;
                        p.addRect(vRect(cx, rod.width, s.fromY, s.toY));
                        return p;
                    }());
                    so.brush = s.color;
                    // A border wider than half the bar would meet itself in the middle, so its
                    // width is limited to that.
                    if (s.border)
                        so.pen = QPen(s.border->color, std::min(s.border->width, rod.width / 2));
                    ops.push_back(so);
                }
                ops.push_back(ClipOp{false, {}});
            }
            // The bar's own border follows the stack, which would otherwise cover its inner half.
            if (rod.border && rod.border->width > 0) {
                PathOp bo;
                bo.path = shape;
                bo.pen = QPen(rod.border->color, std::min(rod.border->width, rod.width / 2));
                ops.push_back(bo);
            }
        }
        l.groupBoxes[gi] = groupBox;
    }

    // Tooltips: the bars kept shown and the bar under the pointer.
    const BarTooltip &tt = d.touch.tooltip;
    auto tooltipFor = [&](int gi, int ri) {
        if (gi < 0 || size_t(gi) >= d.groups.size() || ri < 0 || size_t(ri) >= d.groups[gi].rods.size())
            return;
        const Rod &rod = d.groups[gi].rods[ri];
        const QRectF rr = l.rodBoxes[gi][ri];
        // By default the tooltip stands at the free end: above a bar that points up, below one
        // that points down. A set direction overrides that.
        bool above = rod.toY >= rod.fromY;
        if (tt.direction == BarTooltip::Direction::Top)
            above = true;
        else if (tt.direction == BarTooltip::Direction::Bottom)
            above = false;
        const double anchorY = above ? rr.top() : rr.bottom();
        addTooltip({{shortestReal(rod.toY), rod.mainColor()}}, QPointF(rr.center().x(), anchorY), above, tt.background, tt.radius,
                   tt.padding, tt.margin, tt.maxContentWidth, tt.border, tt.rotateAngle,
                   tt.fitInsideHorizontally ? std::optional<QRectF>(l.bounds) : std::nullopt,
                   tt.fitInsideVertically ? std::optional<QRectF>(l.bounds) : std::nullopt, th, ops);
    };
    for (size_t gi = 0; gi < d.groups.size(); ++gi)
        for (int ri : d.groups[gi].showingTooltipIndicators)
            tooltipFor(int(gi), ri);
    // A negative group index means that no bar is under the pointer, which is also what barRodAt
    // reports.
    if (d.touch.enabled && d.touch.handleBuiltInTouches && in.interaction.barGroup >= 0)
        tooltipFor(in.interaction.barGroup, in.interaction.barRod);
    return l;
}

// ---- pies ----

ChartLayout layoutPieChart(const PieChartData &d, const LayoutInput &in)
{
    // Works in two steps: the angles and radii of all sections are settled first, then shapes,
    // titles and badges are made from them. Angles are in degrees, clockwise from three o'clock.
    ChartLayout l;
    l.kind = ChartKind::Pie;
    l.bounds = QRectF(QPointF(0, 0), in.size);
    l.plot = l.bounds;
    const ChartTheme &th = in.theme;
    auto &ops = l.ops;
    l.pieCenter = l.bounds.center();
    double maxRadius = 0;
    double total = 0;
    for (const Section &s : d.sections) {
        maxRadius = std::max(maxRadius, s.radius);
        // Only positive values share the circle; zero and negative ones get no angle and do not
        // reduce the others.
        if (s.value > 0)
            total += s.value;
    }
    // Without a finite centre radius the hole is what the thickest section leaves free: a chart of
    // 300 by 200 with radii up to 40 gives (200 - 80) / 2 = 60.
    l.pieCenterRadius = d.centerSpaceRadius && std::isfinite(*d.centerSpaceRadius)
                            ? std::max(0.0, *d.centerSpaceRadius)
                            : std::max(0.0, (std::min(l.bounds.width(), l.bounds.height()) - maxRadius * 2) / 2);

    int drawnCount = 0;
    for (const Section &s : d.sections)
        drawnCount += s.value > 0 ? 1 : 0;
    double start = d.startDegreeOffset;
    std::vector<QPainterPath> shapes;
    for (const Section &s : d.sections) {
        // Sections that are not drawn get an entry as well, so index i means the same section in
        // the layout and in the data. A value of 30 out of 120 sweeps 90 degrees.
        SectionGeometry g;
        g.startDegrees = start;
        g.sweepDegrees = s.value > 0 && total > 0 ? s.value / total * 360.0 : 0;
        g.innerRadius = l.pieCenterRadius;
        // The radius of a section is the thickness of its ring, counted from the edge of the hole,
        // so sections may reach out to different distances.
        g.outerRadius = l.pieCenterRadius + s.radius;
        g.drawn = g.sweepDegrees > 0 && s.radius > 0;
        start += g.sweepDegrees;
        l.sections.push_back(g);
    }
    const QPointF c = l.pieCenter;
    auto pointAt = [&](double degrees, double radius) {
        // Pixel y grows downwards, so the usual sine and cosine turn clockwise here, which matches
        // the angles of the sections.
        const double a = degrees * M_PI / 180.0;
        return QPointF(c.x() + std::cos(a) * radius, c.y() + std::sin(a) * radius);
    };
    for (size_t i = 0; i < d.sections.size(); ++i) {
        const Section &s = d.sections[i];
        const SectionGeometry &g = l.sections[i];
        if (!g.drawn)
            continue;
        QPainterPath path;
        const QRectF outer(c.x() - g.outerRadius, c.y() - g.outerRadius, 2 * g.outerRadius, 2 * g.outerRadius);
        const QRectF inner(c.x() - g.innerRadius, c.y() - g.innerRadius, 2 * g.innerRadius, 2 * g.innerRadius);
        // A section that fills the circle is made of ellipses, because an arc closed on itself
        // would leave a seam from the centre to the edge. The inner ellipse becomes the hole under
        // QPainterPath's default odd-even fill. The tolerance absorbs rounding in the sweep.
        if (g.sweepDegrees >= 360.0 - 1e-9) {
            path.addEllipse(outer);
            if (g.innerRadius > 0)
                path.addEllipse(inner);
        } else {
            // Qt measures angles counter-clockwise; the chart runs clockwise from three o'clock.
            path.arcMoveTo(outer, -g.startDegrees);
            path.arcTo(outer, -g.startDegrees, -g.sweepDegrees);
            // The inner arc runs back from the end to the start, which closes the ring piece;
            // without a hole the shape goes to the centre like a slice.
            if (g.innerRadius > 0)
                path.arcTo(inner, -(g.startDegrees + g.sweepDegrees), g.sweepDegrees);
            else
                path.lineTo(c);
            path.closeSubpath();
            // A single visible section has no neighbour, so no gap is cut into it.
            if (d.sectionsSpace > 0 && drawnCount > 1) {
                // A gap of constant width along both edges of the section.
                QPainterPath gaps;
                for (double edge : {g.startDegrees, g.startDegrees + g.sweepDegrees}) {
                    QPainterPath strip;
                    // The strip lies half on either side of the edge, so each of two neighbours
                    // gives up half and the gap is `sectionsSpace` wide over its whole length. It
                    // reaches 2 pixels past the outer edge to cut cleanly through it.
                    strip.addRect(QRectF(0, -d.sectionsSpace / 2, g.outerRadius + 2, d.sectionsSpace));
                    QTransform t;
                    t.translate(c.x(), c.y());
                    t.rotate(edge);
                    gaps.addPath(t.map(strip));
                }
                path = path.subtracted(gaps);
            }
        }
        PathOp op;
        op.path = path;
        op.brush = s.color;
        if (s.border && s.border->width > 0)
            op.pen = QPen(s.border->color, s.border->width);
        ops.push_back(op);
        shapes.push_back(path);
    }
    if (d.centerSpaceColor && l.pieCenterRadius > 0) {
        PathOp op;
        op.path.addEllipse(c, l.pieCenterRadius, l.pieCenterRadius);
        op.brush = *d.centerSpaceColor;
        ops.push_back(op);
    }
    // Titles and badges over the sections.
    for (size_t i = 0; i < d.sections.size(); ++i) {
        // Titles get a loop of their own after all shapes, so that no later section can cover the
        // title of an earlier one.
        const Section &s = d.sections[i];
        const SectionGeometry &g = l.sections[i];
        if (!g.drawn)
            continue;
        const double mid = g.startDegrees + g.sweepDegrees / 2;
        if (s.showTitle && !s.title.isEmpty()) {
            TextOp t;
            t.text = s.title;
            std::optional<TextStyle> style = s.titleStyle;
            // White, bold and 16 pixels is what a title falls back on; the section's own style is
            // laid over it.
            TextStyle base;
            base.color = QColor(Qt::white);
            base.fontSize = 16;
            base.weight = 700;
            style = style ? style->over(base) : base;
            t.font = styledFont(style, th, 16);
            t.color = styledColor(style, th);
            t.flags = Qt::AlignCenter | Qt::TextSingleLine;
            const QSizeF ts = textSize(t.font, t.text);
            // The offset runs from the inner edge at 0 to the outer edge at 1: with a hole of 60,
            // a radius of 40 and 0.5 the title is centred 80 pixels from the centre, in the middle
            // of the sweep.
            const QPointF at = pointAt(mid, g.innerRadius + s.radius * s.titlePositionOffset);
            t.rect = QRectF(at.x() - ts.width() / 2, at.y() - ts.height() / 2, ts.width(), ts.height());
            ops.push_back(t);
        }
        // The badge is raw JSON, so it is tested step by step: it must be a non-empty object, and
        // only a "hidden" that is exactly true suppresses it.
        if (s.badge.is_object() && !s.badge.empty() && !(s.badge.contains("hidden") && s.badge["hidden"] == true)) {
            // A badge without a "widget" counts as a text. Other widgets than the two text kinds,
            // and badges without a text, draw nothing.
            const Row &kind = s.badge.contains("widget") ? s.badge["widget"] : Row("Text");
            const Row &text = s.badge.contains("text") ? s.badge["text"] : Row();
            if ((kind == "Text" || kind == "AutoSizeText") && text.is_string()) {
                TextOp t;
                t.text = QString::fromStdString(text.get<std::string>());
                const std::optional<TextStyle> style = readTextStyle(s.badge.contains("style") ? s.badge["style"] : Row(), "style");
                t.font = styledFont(style, th, th.textSize);
                t.color = styledColor(style, th);
                t.flags = Qt::AlignCenter | Qt::TextSingleLine;
                const QSizeF ts = textSize(t.font, t.text);
                const QPointF at = pointAt(mid, g.innerRadius + s.radius * s.badgePositionOffset);
                t.rect = QRectF(at.x() - ts.width() / 2, at.y() - ts.height() / 2, ts.width(), ts.height());
                ops.push_back(t);
            }
        }
    }
    // Drawn inside the chart's bounds, half a pixel in, so that a line one pixel wide falls on one
    // pixel row instead of straddling the edge.
    addBorder(d.border, l.bounds.adjusted(0.5, 0.5, -0.5, -0.5), ops);
    return l;
}

// ---- touch ----

int pieSectionAt(const ChartLayout &l, QPointF p)
{
    // Compares the point's distance and angle from the centre with the stored geometry and returns
    // the section's index, or -1. Points in the narrow gaps between sections still belong to a
    // section.
    const QPointF v = p - l.pieCenter;
    const double r = std::hypot(v.x(), v.y());
    double angle = std::atan2(v.y(), v.x()) * 180.0 / M_PI; // clockwise from three o'clock (y down)
    for (size_t i = 0; i < l.sections.size(); ++i) {
        const SectionGeometry &g = l.sections[i];
        if (!g.drawn || r < g.innerRadius || r > g.outerRadius)
            continue;
        // fmod keeps the sign, so negative results are lifted by a full turn. For a section
        // starting at 350 with a sweep of 30, a point at 10 degrees gives -340, then 20, and is
        // inside. On a shared edge the earlier section wins.
        double rel = std::fmod(angle - g.startDegrees, 360.0);
        if (rel < 0)
            rel += 360.0;
        if (rel <= g.sweepDegrees)
            return int(i);
    }
    return -1;
}

// Returns the indices of group and bar, or -1 for both. Where boxes overlap, for instance through
// the extra margins, the first bar in order wins. The data must be the one the layout was made
// from, as bars are looked up by the same indices.
std::pair<int, int> barRodAt(const ChartLayout &l, const BarChartData &d, QPointF p)
{
    const QMarginsF extra = d.touch.extraThreshold;
    for (size_t gi = 0; gi < l.rodBoxes.size() && gi < d.groups.size(); ++gi) {
        for (size_t ri = 0; ri < l.rodBoxes[gi].size(); ++ri) {
            QRectF box = l.rodBoxes[gi][ri];
            const Rod &rod = d.groups[gi].rods[ri];
            // Optionally the background bar is touchable too. Its box is not stored, so its height
            // is worked out here with the layout's value range and joined to that of the bar.
            if (d.touch.allowTouchBarBackDraw && rod.back && rod.back->show) {
                const double a = l.plot.bottom() - (rod.back->fromY - l.minY) / (l.maxY - l.minY) * l.plot.height();
                const double b = l.plot.bottom() - (rod.back->toY - l.minY) / (l.maxY - l.minY) * l.plot.height();
                box = box.united(QRectF(QPointF(box.left(), std::min(a, b)), QPointF(box.right(), std::max(a, b))));
            }
            if (box.marginsAdded(extra).contains(p))
                return {int(gi), int(ri)};
        }
    }
    return {-1, -1};
}

std::vector<std::pair<int, int>> lineSpotsAt(const ChartLayout &l, const LineChartData &d, QPointF p)
{
    // Finds at most one point per visible series, the nearest by x; the height of the pointer
    // plays no part, so a vertical position anywhere in the plot selects the same points.
    std::vector<std::pair<int, int>> out;
    for (size_t k = 0; k < l.seriesPixels.size() && k < d.series.size(); ++k) {
        if (!d.series[k].show)
            continue;
        const auto &px = l.seriesPixels[k];
        // Points run left to right in most series: find the nearest by x with a binary search
        // when sorted, else look at every point.
        int best = -1;
        double bestDist = d.touch.threshold;
        const bool sorted = std::is_sorted(px.begin(), px.end(), [](const QPointF &a, const QPointF &b) { return a.x() < b.x(); });
        size_t from = 0, to = px.size();
        if (sorted) {
            // Skips to the first point within reach on the left; together with the stop on the
            // right below, only points inside the threshold are measured.
            auto it = std::lower_bound(px.begin(), px.end(), p.x() - d.touch.threshold, [](const QPointF &a, double x) { return a.x() < x; });
            from = size_t(it - px.begin());
        }
        for (size_t i = from; i < to; ++i) {
            if (sorted && px[i].x() > p.x() + d.touch.threshold)
                break;
            if (std::isnan(px[i].y()))
                continue;
            const double dist = std::fabs(px[i].x() - p.x());
            if (dist <= bestDist) {
                // A point exactly at the threshold still counts, and of two equally near ones the
                // first is kept: with the pointer at 50 and points at 40 and 60 the one at 40 is
                // chosen.
                if (dist < bestDist || best < 0)
                    best = int(i);
                bestDist = dist;
            }
        }
        if (best >= 0)
            out.emplace_back(int(k), best);
    }
    return out;
}

// ---- change animation ----

namespace {

// Returns a at t = 0 and b at t = 1.
double mix(double a, double b, double t)
{
    return a + (b - a) * t;
}

QColor mix(const QColor &a, const QColor &b, double t)
{
    // Blends red, green, blue and alpha separately. fromRgbF expects channels from 0 to 1, which
    // holds as long as t stays in that range.
    return QColor::fromRgbF(float(mix(a.redF(), b.redF(), t)), float(mix(a.greenF(), b.greenF(), t)),
                            float(mix(a.blueF(), b.blueF(), t)), float(mix(a.alphaF(), b.alphaF(), t)));
}

std::optional<double> mix(const std::optional<double> &a, const std::optional<double> &b, double t)
{
    // Blending needs both ends. If either is unset the target's state applies from the start, so a
    // value that appears or disappears does so at once.
    if (a && b)
        return mix(*a, *b, t);
    return b;
}

std::optional<QColor> mix(const std::optional<QColor> &a, const std::optional<QColor> &b, double t)
{
    if (a && b)
        return mix(*a, *b, t);
    return b;
}

} // namespace

LineChartData lerp(const LineChartData &a, const LineChartData &b, double t)
{
    // Starts as a copy of the target, so whatever is not blended below, such as titles and grid,
    // switches over immediately, and the number of series and points is that of the target.
    LineChartData r = b;
    LineChartData ra = a, rb = b;
    // Limits are resolved on copies, because unset ones have no number to blend. Setting all four
    // in the result lets the axes glide, where otherwise they would be computed anew from the
    // blended points.
    resolveRanges(ra);
    resolveRanges(rb);
    r.minX = mix(*ra.minX, *rb.minX, t);
    r.maxX = mix(*ra.maxX, *rb.maxX, t);
    r.minY = mix(*ra.minY, *rb.minY, t);
    r.maxY = mix(*ra.maxY, *rb.maxY, t);
    // Series and points are paired by index. Those without a partner in the old state stand at
    // their final place from the start.
    for (size_t k = 0; k < r.series.size() && k < a.series.size(); ++k) {
        Series &s = r.series[k];
        const Series &sa = a.series[k];
        for (size_t i = 0; i < s.spots.size() && i < sa.spots.size(); ++i) {
            // A gap on either side cannot be blended; the target's point, or its gap, is taken as
            // it is.
            if (std::isnan(s.spots[i].y()) || std::isnan(sa.spots[i].y()))
                continue;
            s.spots[i] = QPointF(mix(sa.spots[i].x(), s.spots[i].x(), t), mix(sa.spots[i].y(), s.spots[i].y(), t));
        }
        s.color = mix(sa.color, s.color, t);
        s.barWidth = mix(sa.barWidth, s.barWidth, t);
    }
    return r;
}

BarChartData lerp(const BarChartData &a, const BarChartData &b, double t)
{
    // The same approach as for lines: a copy of the target, resolved value limits, and bars paired
    // by group and position.
    BarChartData r = b;
    BarChartData ra = a, rb = b;
    resolveRanges(ra);
    resolveRanges(rb);
    r.minY = mix(*ra.minY, *rb.minY, t);
    r.maxY = mix(*ra.maxY, *rb.maxY, t);
    for (size_t g = 0; g < r.groups.size() && g < a.groups.size(); ++g) {
        for (size_t i = 0; i < r.groups[g].rods.size() && i < a.groups[g].rods.size(); ++i) {
            Rod &rod = r.groups[g].rods[i];
            const Rod &ra2 = a.groups[g].rods[i];
            // The right-hand values still are those of the target, since the result began as its
            // copy; each is read once and then overwritten.
            rod.fromY = mix(ra2.fromY, rod.fromY, t);
            rod.toY = mix(ra2.toY, rod.toY, t);
            rod.width = mix(ra2.width, rod.width, t);
            rod.color = mix(ra2.color, rod.color, t);
        }
    }
    return r;
}

PieChartData lerp(const PieChartData &a, const PieChartData &b, double t)
{
    // Values are blended and not angles: the layout derives the sweeps from the blended values, so
    // the sections always fill the circle together.
    PieChartData r = b;
    for (size_t i = 0; i < r.sections.size() && i < a.sections.size(); ++i) {
        Section &s = r.sections[i];
        const Section &sa = a.sections[i];
        s.value = mix(sa.value, s.value, t);
        s.radius = mix(sa.radius, s.radius, t);
        s.color = mix(sa.color, s.color, t);
    }
    // Glides only when both states set a radius; if one leaves it to the layout, the target's
    // setting applies at once.
    r.centerSpaceRadius = mix(a.centerSpaceRadius, b.centerSpaceRadius, t);
    r.startDegreeOffset = mix(a.startDegreeOffset, b.startDegreeOffset, t);
    return r;
}

} // namespace chart
