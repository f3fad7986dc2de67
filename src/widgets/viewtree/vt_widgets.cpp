/*
 * Implements the basic widgets of the view tree on top of Qt: boxes, rows and columns, stacks,
 * wrapping and scrolling areas, text, buttons, icons, lines, pictures, Markdown and QR codes. Flex
 * factors and stack positions are stored as dynamic properties on the child, so they must be set
 * before the child goes to the constructor of its FlexView or StackView. Lengths are doubles that
 * become whole pixels through px(). Foreground colour travels through the palette: a button sets
 * WindowText, and text and icons fall back on it. Pictures load asynchronously, so a view that
 * waits for one is laid out and painted without it first.
 */
#include "widgets/viewtree/vt_widgets.h"

#include "utils/page_life.h"
#include "utils/theme/icon_util.h"
#include "utils/messages/navigator.h"
#include "widgets/picture_loader.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDesktopServices>
#include <QEnterEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QUrl>
#include <QWidgetItem>
#include <cmath>
#include <qrencode.h>

namespace viewtree {

// Negative lengths become 0, and the cap keeps the rounded value well inside int: 12.5 gives 13,
// -3 gives 0 and infinity gives 100000.
int px(double v) { return int(std::lround(std::clamp(v, 0.0, 100000.0))); }

namespace {

// An infinite or huge maximum must reach Qt as QWIDGETSIZE_MAX, its value for "no limit". px()
// alone would turn it into a real limit of 100000.
int pxMax(double v) { return std::isinf(v) || v >= QWIDGETSIZE_MAX ? QWIDGETSIZE_MAX : px(v); }

// Qt takes default margins and spacing from the style, which would add gaps that the tree did not
// ask for. Passing the owner to the constructor also installs the layout on it and hands over
// ownership.
QBoxLayout *bareLayout(QBoxLayout::Direction d, QWidget *owner)
{
    auto *l = new QBoxLayout(d, owner);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    return l;
}

// Builds the outline clockwise, starting just after the top left corner. Radii are cut to half the
// shorter side so that neighbouring corners cannot overlap: a 100 by 40 box with radius 30 gets
// 20, which makes a pill shape. A zero radius skips its arc, because the line before it already
// ends in the corner.
QPainterPath roundedPath(const QRectF &r, const BorderRadius &br)
{
    QPainterPath p;
    if (br.isZero()) {
        p.addRect(r);
        return p;
    }
    const double maxR = std::min(r.width(), r.height()) / 2;
    const double tl = std::min(br.topLeft, maxR), tr = std::min(br.topRight, maxR);
    const double bl = std::min(br.bottomLeft, maxR), brr = std::min(br.bottomRight, maxR);
    p.moveTo(r.left() + tl, r.top());
    p.lineTo(r.right() - tr, r.top());
    // Angles in arcTo() count anticlockwise from three o'clock, so this arc starts at twelve
    // o'clock and the negative sweep turns it clockwise to three.
    if (tr > 0)
        p.arcTo(QRectF(r.right() - 2 * tr, r.top(), 2 * tr, 2 * tr), 90, -90);
    p.lineTo(r.right(), r.bottom() - brr);
    if (brr > 0)
        p.arcTo(QRectF(r.right() - 2 * brr, r.bottom() - 2 * brr, 2 * brr, 2 * brr), 0, -90);
    p.lineTo(r.left() + bl, r.bottom());
    if (bl > 0)
        p.arcTo(QRectF(r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    p.lineTo(r.left(), r.top() + tl);
    if (tl > 0)
        p.arcTo(QRectF(r.left(), r.top(), 2 * tl, 2 * tl), 180, -90);
    p.closeSubpath();
    return p;
}

// Cuts each corner with a straight line, where the radius is the length taken off both sides that
// meet there. The limit is the same half of the shorter side as in roundedPath(). With a zero
// radius the two cut points fall together in the corner.
QPainterPath beveledPath(const QRectF &r, const BorderRadius &br)
{
    const double m = std::min(r.width(), r.height()) / 2;
    const double tl = std::min(br.topLeft, m), tr = std::min(br.topRight, m), bl = std::min(br.bottomLeft, m),
                 brr = std::min(br.bottomRight, m);
    QPainterPath p;
    p.moveTo(r.left() + tl, r.top());
    p.lineTo(r.right() - tr, r.top());
    p.lineTo(r.right(), r.top() + tr);
    p.lineTo(r.right(), r.bottom() - brr);
    p.lineTo(r.right() - brr, r.bottom());
    p.lineTo(r.left() + bl, r.bottom());
    p.lineTo(r.left(), r.bottom() - bl);
    p.lineTo(r.left(), r.top() + tl);
    p.closeSubpath();
    return p;
}

// The launcher is one value for the whole process, made on first use so that it does not depend on
// the order in which static objects are initialised. It is empty until setUrlLauncher() fills it,
// and launchUrl() tests for that.
UrlLauncher &launcherSlot()
{
    static UrlLauncher l;
    return l;
}

} // namespace

// ---- Theme ---------------------------------------------------------------------------------------

QColor themeColor(const char *role) { return colorFromText(QString::fromLatin1(role)).value_or(QColor(Qt::black)); }

// Replaces the alpha of the colour rather than multiplying it, so a colour that was half
// transparent loses that. An opacity of 0.12 gives 31, 0.38 gives 97, and values outside 0 to 1
// are clamped.
QColor withAlpha(QColor c, double opacity)
{
    c.setAlpha(int(std::lround(std::clamp(opacity, 0.0, 1.0) * 255)));
    return c;
}

// Lays the given fields of a text style over a base font, so fields that are not set keep what the
// base font has. The result is sized in pixels whatever unit the base used.
QFont fontForStyle(const QFont &base, const TextStyle &style, double scale)
{
    QFont f = base;
    // pixelSize() is -1 for a font that was set in points, so the point size is then converted at
    // 96 dots per inch: 9 points become 12 pixels.
    double size = style.fontSize ? *style.fontSize : (base.pixelSize() > 0 ? base.pixelSize() : base.pointSizeF() * 96.0 / 72.0);
    // A scale that is zero, negative or not finite counts as 1. The final limits keep the size
    // usable for setPixelSize(), which needs a value above zero.
    size = std::clamp(size * (std::isfinite(scale) && scale > 0 ? scale : 1.0), 1.0, 1000.0);
    f.setPixelSize(std::max(1, int(std::lround(size))));
    if (style.fontWeight)
        f.setWeight(QFont::Weight(std::clamp(*style.fontWeight, 100, 900)));
    if (style.fontStyle)
        f.setItalic(*style.fontStyle == FontStyle::Italic);
    if (style.letterSpacing)
        f.setLetterSpacing(QFont::AbsoluteSpacing, std::clamp(*style.letterSpacing, -100.0, 100.0));
    if (style.wordSpacing)
        f.setWordSpacing(std::clamp(*style.wordSpacing, -100.0, 100.0));
    // A given decoration replaces the one in the base font. Underline is switched off here even
    // when it is asked for, because TextView::layoutText() draws it through a character format
    // that can also carry the line style and the colour.
    if (style.decoration) {
        f.setUnderline(false);
        f.setOverline(*style.decoration == TextDecoration::Overline);
        f.setStrikeOut(*style.decoration == TextDecoration::LineThrough);
    }
    return f;
}

// ---- Parent data ------------------------------------------------------------------------------------

void setFlex(QWidget *w, int flex) { w->setProperty("vtFlex", std::clamp(flex, 0, 1000)); }
// A property that was never set converts to 0, so a child that setFlex() did not touch counts as
// not flexible.
int flexOf(const QWidget *w) { return w ? w->property("vtFlex").toInt() : 0; }

void setPositioned(QWidget *w, const Positioned &p)
{
    // Writing an invalid QVariant removes the dynamic property. That is how an edge that is not
    // set stays different from an edge at 0, and how an old value disappears when a widget is
    // positioned again.
    auto put = [w](const char *name, const std::optional<double> &v) { w->setProperty(name, v ? QVariant(*v) : QVariant()); };
    w->setProperty("vtPositioned", true);
    put("vtPosLeft", p.left);
    put("vtPosTop", p.top);
    put("vtPosRight", p.right);
    put("vtPosBottom", p.bottom);
    put("vtPosWidth", p.width);
    put("vtPosHeight", p.height);
}

// The separate flag decides whether a child is positioned at all. A child with the flag but no
// edges is still a positioned one, and StackView then places it by the alignment of the stack.
std::optional<Positioned> positionedOf(const QWidget *w)
{
    if (!w || !w->property("vtPositioned").toBool())
        return std::nullopt;
    auto get = [w](const char *name) -> std::optional<double> {
        const QVariant v = w->property(name);
        return v.isValid() ? std::optional<double>(v.toDouble()) : std::nullopt;
    };
    return Positioned{get("vtPosLeft"), get("vtPosTop"), get("vtPosRight"), get("vtPosBottom"), get("vtPosWidth"), get("vtPosHeight")};
}

// Tells whether a widget wants all the space along one axis. FlexView uses the answer to leave out
// the alignment flag, and StackView to give a loose child the full size of the stack.
bool fillsAxis(QWidget *w, Qt::Orientation o)
{
    if (!w)
        return false;
    // Asked before the view has a parent, so Qt's layout item (which ignores windows) cannot tell.
    const QSizePolicy::Policy p = o == Qt::Horizontal ? w->sizePolicy().horizontalPolicy() : w->sizePolicy().verticalPolicy();
    // Expanding and MinimumExpanding carry this flag, Preferred does not.
    if (p & QSizePolicy::ExpandFlag)
        return true;
    // A widget that may grow without asking for it still counts when something inside its layout
    // wants to expand, such as an expanding row in a plain box.
    return (p & QSizePolicy::GrowFlag) && w->layout() && (w->layout()->expandingDirections() & o);
}

// Just the sign of each coordinate matters, as Qt flags know three places per axis: -0.5 becomes
// left in the same way as -1. StackView::place() and paintFitted() use the exact fractions
// instead.
Qt::Alignment toQtAlignment(const Alignment &a)
{
    Qt::Alignment h = a.x < 0 ? Qt::AlignLeft : (a.x > 0 ? Qt::AlignRight : Qt::AlignHCenter);
    Qt::Alignment v = a.y < 0 ? Qt::AlignTop : (a.y > 0 ? Qt::AlignBottom : Qt::AlignVCenter);
    return h | v;
}

// ---- BoxView -------------------------------------------------------------------------------------------

BoxView::BoxView(QWidget *child, const Style &style, QWidget *parent) : QWidget(parent), m_child(child), m_style(style)
{
    // Border widths are added to the padding so that the content starts inside the painted border.
    // With padding 8 and a left border of 2 the content is inset by 10, and the left margin comes
    // on top of that.
    EdgeInsets inner = style.padding;
    if (style.border) {
        inner.left += style.border->left ? style.border->left->width : 0;
        inner.top += style.border->top ? style.border->top->width : 0;
        inner.right += style.border->right ? style.border->right->width : 0;
        inner.bottom += style.border->bottom ? style.border->bottom->width : 0;
    }
    auto *l = bareLayout(QBoxLayout::TopToBottom, this);
    // The margin is part of the widget's own area and is kept free by the layout. shapePath()
    // takes the same margin off before anything is painted, so the two must stay in step.
    l->setContentsMargins(px(style.margin.left + inner.left), px(style.margin.top + inner.top),
                          px(style.margin.right + inner.right), px(style.margin.bottom + inner.bottom));
    if (child) {
        // An aligned child stays at its preferred size within the box, while a child without
        // alignment is stretched to fill it.
        if (style.alignment)
            l->addWidget(child, 0, toQtAlignment(*style.alignment));
        else
            l->addWidget(child);
    }
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // A box with no child and no size of its own spreads out to fill its parent. The next step
    // takes the vertical part back unless the box is flexible, so an empty box grows in width but
    // not in height.
    if (style.flexible || (!child && !style.width && !style.height))
        sp = QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    if (!child && !style.flexible)
        sp.setVerticalPolicy(QSizePolicy::Preferred);
    setSizePolicy(sp);
    // Sizes and constraints describe the box without its margin, while the widget includes it, so
    // the margins are added to each of them: a width of 100 with margins of 10 on both sides makes
    // a widget 120 wide.
    const int mh = px(style.margin.horizontal()), mv = px(style.margin.vertical());
    if (style.constraints) {
        setMinimumWidth(px(style.constraints->minWidth) + mh);
        setMinimumHeight(px(style.constraints->minHeight) + mv);
        // An infinite maximum leaves the widget at Qt's default, which is no limit.
        if (!std::isinf(style.constraints->maxWidth))
            setMaximumWidth(pxMax(style.constraints->maxWidth) + mh);
        if (!std::isinf(style.constraints->maxHeight))
            setMaximumHeight(pxMax(style.constraints->maxHeight) + mv);
    }
    // setFixedWidth() sets both the minimum and the maximum, so a fixed size must come after the
    // constraints and wins over them.
    if (style.width)
        setFixedWidth(px(*style.width) + mh);
    if (style.height)
        setFixedHeight(px(*style.height) + mv);
}

// Gives the outline in widget coordinates with the margin taken off. Painting and clipping both
// start from it. A circle takes the shorter side as its diameter and sits in the centre, so an
// area of 80 by 50 gives a circle of 50 with 15 free on either side.
QPainterPath BoxView::shapePath() const
{
    const QRectF r = QRectF(rect()).adjusted(m_style.margin.left, m_style.margin.top, -m_style.margin.right, -m_style.margin.bottom);
    QPainterPath p;
    if (m_style.circle || m_style.shape == ShapeKind::Circle) {
        const double d = std::min(r.width(), r.height());
        p.addEllipse(QRectF(r.center().x() - d / 2, r.center().y() - d / 2, d, d));
        return p;
    }
    if (m_style.shape == ShapeKind::BeveledRectangle)
        return beveledPath(r, m_style.radius);
    return roundedPath(r, m_style.radius);
}

void BoxView::paintEvent(QPaintEvent *)
{
    if (!m_style.fill && !m_style.border && !m_style.outline)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = shapePath();
    if (m_style.fill)
        p.fillPath(path, *m_style.fill);
    if (m_style.outline && m_style.outline->width > 0) {
        QPen pen(m_style.outline->color, m_style.outline->width);
        p.setPen(pen);
        const double inset = m_style.outline->width / 2;
        if (m_style.circle || m_style.shape == ShapeKind::Circle) {
            const QRectF b = path.boundingRect().adjusted(inset, inset, -inset, -inset);
            p.drawEllipse(b);
        } else {
            const QRectF b = path.boundingRect().adjusted(inset, inset, -inset, -inset);
            p.drawPath(m_style.shape == ShapeKind::BeveledRectangle ? beveledPath(b, m_style.radius) : roundedPath(b, m_style.radius));
        }
    }
    if (m_style.border) {
        const QRectF r = path.boundingRect();
        const Border &b = *m_style.border;
        // Only four present and equal sides can be drawn as one stroke around a curve. Other
        // borders, and uniform ones on a box without a radius, are painted below as straight
        // filled bands, one per side.
        const bool uniform = b.top && b.right && b.bottom && b.left && *b.top == *b.right && *b.top == *b.bottom && *b.top == *b.left;
        if (uniform && (m_style.circle || !m_style.radius.isZero())) {
            const double inset = b.top->width / 2;
            p.setPen(QPen(b.top->color, b.top->width));
            p.setBrush(Qt::NoBrush);
            const QRectF in = r.adjusted(inset, inset, -inset, -inset);
            if (m_style.circle)
                p.drawEllipse(in);
            else
                p.drawPath(roundedPath(in, m_style.radius));
        } else {
            // Without antialiasing the bands keep hard pixel edges and their ends do not blend
            // where two of them meet in a corner.
            p.setRenderHint(QPainter::Antialiasing, false);
            if (b.top && b.top->width > 0)
                p.fillRect(QRectF(r.left(), r.top(), r.width(), b.top->width), b.top->color);
            if (b.bottom && b.bottom->width > 0)
                p.fillRect(QRectF(r.left(), r.bottom() - b.bottom->width, r.width(), b.bottom->width), b.bottom->color);
            if (b.left && b.left->width > 0)
                p.fillRect(QRectF(r.left(), r.top(), b.left->width, r.height()), b.left->color);
            if (b.right && b.right->width > 0)
                p.fillRect(QRectF(r.right() - b.right->width, r.top(), b.right->width, r.height()), b.right->color);
        }
    }
}

void BoxView::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // Qt does not clip a child to the painted shape of its parent, so a mask on the child does it.
    // The mask follows the current size and has to be computed again on each resize. It is skipped
    // where the shape has no curve or cut to follow.
    if (m_style.clip && m_child && (m_style.circle || !m_style.radius.isZero() || m_style.shape == ShapeKind::Circle)) {
        // A mask is given in the child's own coordinates, hence the shift by the child's position.
        const QPainterPath path = shapePath().translated(-m_child->pos());
        m_child->setMask(QRegion(path.toFillPolygon().toPolygon()));
    }
}

// ---- FlexView ------------------------------------------------------------------------------------------

FlexView::FlexView(const std::vector<QWidget *> &children, const Style &s, QWidget *parent) : QWidget(parent)
{
    const bool vertical = s.direction == Qt::Vertical;
    QBoxLayout::Direction d = vertical ? (s.reversed ? QBoxLayout::BottomToTop : QBoxLayout::TopToBottom)
                                       : (s.reversed ? QBoxLayout::RightToLeft : QBoxLayout::LeftToRight);
    auto *l = bareLayout(d, this);
    // One flexible child is enough to use up the free space, so the main axis alignment has
    // nothing left to distribute and is skipped below. All children need checking before the first
    // one is added.
    bool anyFlex = false;
    for (QWidget *c : children)
        anyFlex = anyFlex || flexOf(c) > 0;
    Qt::Alignment crossFlag;
    switch (s.cross) {
    // In a column Baseline acts like Start. In a row it lines the children up at their bottom
    // edges.
    case CrossAxisAlignment::Start:
    case CrossAxisAlignment::Baseline:
        crossFlag = vertical ? (s.rtl ? Qt::AlignRight : Qt::AlignLeft) : (s.cross == CrossAxisAlignment::Baseline ? Qt::AlignBottom : Qt::AlignTop);
        break;
    case CrossAxisAlignment::End: crossFlag = vertical ? (s.rtl ? Qt::AlignLeft : Qt::AlignRight) : Qt::AlignBottom; break;
    case CrossAxisAlignment::Center: crossFlag = vertical ? Qt::AlignHCenter : Qt::AlignVCenter; break;
    // No flag lets the layout give a child the full extent of the cross axis.
    case CrossAxisAlignment::Stretch: crossFlag = {}; break;
    }
    const Qt::Orientation crossAxis = vertical ? Qt::Horizontal : Qt::Vertical;
    auto addChild = [&](QWidget *c) {
        const int flex = flexOf(c);
        // With the policy at Ignored the size hint no longer counts and the stretch factors alone
        // divide the space: factors 1 and 2 in 300 free pixels give 100 and 200. Under the old
        // policy a child with long content could take more than its share.
        if (flex > 0) {
            QSizePolicy sp = c->sizePolicy();
            if (vertical)
                sp.setVerticalPolicy(QSizePolicy::Ignored);
            else
                sp.setHorizontalPolicy(QSizePolicy::Ignored);
            c->setSizePolicy(sp);
        }
        // An alignment flag would hold a widget at its preferred size, so one that wants to fill
        // the cross axis gets none.
        const Qt::Alignment a = fillsAxis(c, crossAxis) ? Qt::Alignment() : crossFlag;
        l->addWidget(c, flex, a);
    };
    // Without flexible children the free space goes into stretch items, whose places and weights
    // below express the main axis alignment.
    if (anyFlex || children.empty()) {
        for (QWidget *c : children)
            addChild(c);
    } else {
        const size_t n = children.size();
        switch (s.main) {
        case MainAxisAlignment::Start:
            for (QWidget *c : children)
                addChild(c);
            l->addStretch(1);
            break;
        case MainAxisAlignment::End:
            l->addStretch(1);
            for (QWidget *c : children)
                addChild(c);
            break;
        case MainAxisAlignment::Center:
            l->addStretch(1);
            for (QWidget *c : children)
                addChild(c);
            l->addStretch(1);
            break;
        case MainAxisAlignment::SpaceBetween:
            for (size_t i = 0; i < n; ++i) {
                if (i > 0)
                    l->addStretch(1);
                addChild(children[i]);
            }
            // A single child has no gap between neighbours, so one stretch after it keeps it at
            // the start.
            if (n == 1)
                l->addStretch(1);
            break;
        case MainAxisAlignment::SpaceAround:
        case MainAxisAlignment::SpaceEvenly: {
            // Gaps between children weigh 2 and the edges weigh 1 or 2. Three children with 120
            // pixels free get 20, 40, 40, 20 with SpaceAround and 30 four times with SpaceEvenly.
            const int edge = s.main == MainAxisAlignment::SpaceAround ? 1 : 2;
            l->addStretch(edge);
            for (size_t i = 0; i < n; ++i) {
                if (i > 0)
                    l->addStretch(2);
                addChild(children[i]);
            }
            l->addStretch(edge);
            break;
        }
        }
    }
    // Maximum keeps the row or column from growing past its preferred length, which is what a
    // minimal main axis size means. Expanding claims whatever the parent has.
    QSizePolicy::Policy mainPolicy = s.size == MainAxisSize::Max ? QSizePolicy::Expanding : QSizePolicy::Maximum;
    QSizePolicy::Policy crossPolicy = s.cross == CrossAxisAlignment::Stretch ? QSizePolicy::Expanding : QSizePolicy::Preferred;
    setSizePolicy(vertical ? QSizePolicy(crossPolicy, mainPolicy) : QSizePolicy(mainPolicy, crossPolicy));
}

// ---- StackView ----------------------------------------------------------------------------------------

StackView::StackView(const std::vector<QWidget *> &children, Alignment alignment, StackFit fit, bool rtl, QWidget *parent)
    : QWidget(parent), m_alignment(alignment), m_fit(fit), m_rtl(rtl)
{
    bool anyPlain = false;
    // There is no layout here, as place() sets the geometry by hand. setParent() hides a widget,
    // so show() has to follow it. Later children are stacked above earlier ones, which makes the
    // order of the vector the painting order.
    for (QWidget *c : children) {
        c->setParent(this);
        c->show();
        m_children.emplace_back(c);
        anyPlain = anyPlain || !positionedOf(c);
    }
    // Positioned children do not give the stack a size of their own to settle on, so a stack that
    // has nothing else takes the space its parent offers. An empty stack ends up here as well.
    if (!anyPlain || fit == StackFit::Expand)
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// Large enough for the biggest child. A positioned child counts with its offsets, so one at left
// 10 with width 30 needs 40.
QSize StackView::sizeHint() const
{
    QSize s(0, 0);
    for (const auto &c : m_children) {
        if (!c)
            continue;
        if (auto p = positionedOf(c)) {
            const QSize h = c->sizeHint();
            const double w = p->width.value_or(h.width()) + p->left.value_or(0) + p->right.value_or(0);
            const double hh = p->height.value_or(h.height()) + p->top.value_or(0) + p->bottom.value_or(0);
            s = s.expandedTo(QSize(px(w), px(hh)));
        } else {
            s = s.expandedTo(c->sizeHint());
        }
    }
    return s;
}

// Positioned children are left out, so they never stop the parent from making the stack smaller.
QSize StackView::minimumSizeHint() const
{
    QSize s(0, 0);
    for (const auto &c : m_children)
        if (c && !positionedOf(c))
            s = s.expandedTo(c->minimumSizeHint());
    return s;
}

bool StackView::hasHeightForWidth() const
{
    for (const auto &c : m_children)
        if (c && !positionedOf(c) && c->hasHeightForWidth())
            return true;
    return false;
}

// Plain children are asked for their height at this width. A positioned one brings in the height
// of the whole size hint, which does not depend on the width.
int StackView::heightForWidth(int w) const
{
    int h = 0;
    for (const auto &c : m_children) {
        if (!c)
            continue;
        if (positionedOf(c))
            h = std::max(h, sizeHint().height());
        else
            h = std::max(h, c->hasHeightForWidth() ? c->heightForWidth(w) : c->sizeHint().height());
    }
    return h;
}

void StackView::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    place();
}

// Computes the geometry of the children from the current size. It works in doubles and rounds at
// the end, so fractional offsets and alignments do not add up rounding errors.
void StackView::place()
{
    const double W = width(), H = height();
    // Resolves the alignment against the text direction once, before its signs are used below.
    const Alignment a = m_alignment.resolve(m_rtl);
    for (const auto &c : m_children) {
        if (!c)
            continue;
        // setGeometry() would enforce the minimum and maximum size anyway. Applying them first
        // makes the aligned position fit the size the child really gets.
        const QSize hint = c->sizeHint().expandedTo(c->minimumSize()).boundedTo(c->maximumSize());
        if (auto p = positionedOf(c)) {
            double w = hint.width(), h = hint.height();
            // Two opposite edges fix the extent and win over a given width: left 10 and right 20
            // in a stack of 200 leave 170.
            if (p->left && p->right)
                w = W - *p->left - *p->right;
            else if (p->width)
                w = *p->width;
            if (p->top && p->bottom)
                h = H - *p->top - *p->bottom;
            else if (p->height)
                h = *p->height;
            else if (c->hasHeightForWidth())
                h = c->heightForWidth(px(w));
            // The left edge wins over the right one, and without either the alignment decides. Its
            // range of -1 to 1 maps to none, half or all of the free space: 50 wide in a stack of
            // 200 lands at 0, 75 or 150.
            double x = p->left ? *p->left : (p->right ? W - *p->right - w : (W - w) * (a.x + 1) / 2);
            double y = p->top ? *p->top : (p->bottom ? H - *p->bottom - h : (H - h) * (a.y + 1) / 2);
            c->setGeometry(int(std::lround(x)), int(std::lround(y)), px(w), px(h));
        } else if (m_fit == StackFit::Loose) {
            // A view that fills its space (an empty box, a full-width row) takes the stack's size.
            const int w = fillsAxis(c, Qt::Horizontal) ? int(W) : std::min(hint.width(), int(W));
            // A loose child is limited to the size of the stack, unlike a positioned one, which
            // may reach beyond it.
            const int h = fillsAxis(c, Qt::Vertical) ? int(H) : std::min(c->hasHeightForWidth() ? c->heightForWidth(w) : hint.height(), int(H));
            c->setGeometry(int(std::lround((W - w) * (a.x + 1) / 2)), int(std::lround((H - h) * (a.y + 1) / 2)), w, h);
        } else {
            c->setGeometry(rect());
        }
    }
}

// ---- WrapView -------------------------------------------------------------------------------------------

namespace {

// A layout that fills a line with items and starts a new one when the next item does not fit.
// Measuring and placing run through the same doLayout(), so the height reported for a width
// matches what setGeometry() then produces.
class FlowLayout : public QLayout
{
public:
    FlowLayout(QWidget *parent, const WrapView::Style &s) : QLayout(parent), m_s(s)
    {
        setContentsMargins(0, 0, 0, 0);
    }
    // A layout owns its items, and QLayout cannot free a list it does not know. This deletes the
    // layout items; the widgets stay with their parent widget.
    ~FlowLayout() override
    {
        while (QLayoutItem *i = takeAt(0))
            delete i;
    }
    void addItem(QLayoutItem *item) override { m_items.append(item); }
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int i) const override { return i >= 0 && i < m_items.size() ? m_items[i] : nullptr; }
    QLayoutItem *takeAt(int i) override { return i >= 0 && i < m_items.size() ? m_items.takeAt(i) : nullptr; }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return doLayout(QRect(0, 0, w, 0), true); }
    // The preferred size is a single line with everything on it. Narrower sizes are handled by
    // heightForWidth().
    QSize sizeHint() const override
    {
        int w = 0, h = 0;
        for (auto *i : m_items) {
            const QSize s = i->sizeHint();
            w += s.width();
            h = std::max(h, s.height());
        }
        if (m_items.size() > 1)
            w += px(m_s.spacing) * int(m_items.size() - 1);
        return QSize(w, h);
    }
    // The layout can shrink until its widest item stands alone on a line.
    QSize minimumSize() const override
    {
        QSize s;
        for (auto *i : m_items)
            s = s.expandedTo(i->minimumSize());
        return s;
    }
    void setGeometry(const QRect &r) override
    {
        QLayout::setGeometry(r);
        doLayout(r, false);
    }

private:
    // Breaks the items into runs, adds up the height and, unless it is just a test, places them
    // inside the rectangle. The total height is returned in both cases.
    int doLayout(const QRect &r, bool testOnly) const
    {
        const int spacing = px(m_s.spacing), runSpacing = px(m_s.runSpacing);
        struct Run {
            std::vector<std::pair<QLayoutItem *, QSize>> items;
            int width = 0, height = 0;
        };
        std::vector<Run> runs;
        Run cur;
        for (auto *item : m_items) {
            // An item wider than the whole line is cut to the line's width and gets its height at
            // that width. The lower limit of 1 keeps the width positive while the layout still has
            // no size.
            QSize s = item->sizeHint().boundedTo(QSize(std::max(1, r.width()), QWIDGETSIZE_MAX));
            if (item->hasHeightForWidth())
                s.setHeight(item->heightForWidth(s.width()));
            const int needed = cur.items.empty() ? s.width() : cur.width + spacing + s.width();
            // The first item of a run is accepted whatever its width, so no run is ever empty.
            // Items of 60, 60 and 60 with spacing 10 in a line of 140 need 60, 130 and 200, so the
            // third one starts the second run.
            if (!cur.items.empty() && needed > r.width()) {
                runs.push_back(cur);
                cur = Run();
            }
            cur.width = cur.items.empty() ? s.width() : cur.width + spacing + s.width();
            cur.height = std::max(cur.height, s.height());
            cur.items.push_back({item, s});
        }
        if (!cur.items.empty())
            runs.push_back(cur);
        int total = 0;
        // The gap is counted between runs, not before the first: heights 20 and 30 with a gap of 5
        // make 55.
        for (size_t i = 0; i < runs.size(); ++i)
            total += runs[i].height + (i ? runSpacing : 0);
        // heightForWidth() passes a rectangle of height 0 and stops here, before any item is
        // moved.
        if (testOnly)
            return total;
        // Runs are distributed over extra height like items over a run.
        auto distribute = [](WrapAlignment a, int free, int count, int &lead, int &between) {
            lead = 0;
            between = 0;
            // Without spare room the items simply follow each other from the start, which also
            // avoids negative gaps.
            if (free <= 0)
                return;
            switch (a) {
            case WrapAlignment::Start: break;
            case WrapAlignment::End: lead = free; break;
            case WrapAlignment::Center: lead = free / 2; break;
            // The first and last item touch the edges, so 90 free pixels over 3 items give two
            // gaps of 45. A single item stays at the start.
            case WrapAlignment::SpaceBetween: between = count > 1 ? free / (count - 1) : 0; break;
            case WrapAlignment::SpaceAround: between = free / count; lead = between / 2; break;
            // The gaps at both ends count too: 100 free pixels over 4 items make five gaps of 20.
            case WrapAlignment::SpaceEvenly: between = free / (count + 1); lead = between; break;
            }
        };
        int runLead, runBetween;
        // First the runs are spread over the height, then, further down, the items of each run
        // over the width. This gap comes on top of the fixed spacing.
        distribute(m_s.runAlignment, r.height() - total, int(runs.size()), runLead, runBetween);
        int y = runLead;
        std::vector<int> runY;
        for (size_t i = 0; i < runs.size(); ++i) {
            runY.push_back(y);
            y += runs[i].height + runSpacing + runBetween;
        }
        for (size_t ri = 0; ri < runs.size(); ++ri) {
            const Run &run = runs[ri];
            int lead, between;
            distribute(m_s.alignment, r.width() - run.width, int(run.items.size()), lead, between);
            int x = lead;
            // For upward wrapping the offset is measured from the bottom, which puts the first run
            // lowest.
            const int ry = m_s.up ? r.height() - runY[ri] - run.height : runY[ri];
            for (const auto &[item, s] : run.items) {
                int dy = 0;
                if (m_s.cross == WrapCrossAlignment::Center)
                    dy = (run.height - s.height()) / 2;
                else if (m_s.cross == WrapCrossAlignment::End)
                    dy = run.height - s.height();
                // For right to left text x counts from the right edge, so the first item, 50 wide
                // in a line of 200, starts at 150.
                const int ix = m_s.rtl ? r.width() - x - s.width() : x;
                item->setGeometry(QRect(r.x() + ix, r.y() + ry + dy, s.width(), s.height()));
                x += s.width() + spacing + between;
            }
        }
        return total;
    }

    QList<QLayoutItem *> m_items;
    WrapView::Style m_s;
};

} // namespace

WrapView::WrapView(const std::vector<QWidget *> &children, const Style &style, QWidget *parent) : QWidget(parent)
{
    auto *l = new FlowLayout(this, style);
    for (QWidget *c : children)
        l->addWidget(c);
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Marks the height as dependent on the width, since a narrower view breaks into more runs.
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

// ---- ScrollView -------------------------------------------------------------------------------------------

namespace {
// Scrolled content keeps its natural length along the scroll direction instead of being squeezed.
class ScrollContent : public QWidget
{
public:
    ScrollContent(QWidget *inner, Qt::Orientation o) : m_o(o)
    {
        auto *l = bareLayout(QBoxLayout::TopToBottom, this);
        l->addWidget(inner);
    }
    // A resizable scroll area never makes its widget smaller than the minimum size hint. Raising
    // that minimum to the preferred width makes a horizontal list overflow, and so scroll, instead
    // of being squeezed into the viewport.
    QSize minimumSizeHint() const override
    {
        QSize m = QWidget::minimumSizeHint();
        const QSize h = sizeHint();
        if (m_o == Qt::Horizontal)
            m.setWidth(h.width());
        return m;
    }

private:
    Qt::Orientation m_o;
};
} // namespace

ScrollView::ScrollView(QWidget *content, Qt::Orientation direction, std::optional<ScrollPhysics> physics, bool shrinkWrap,
                       bool reverse, QWidget *parent)
    : QScrollArea(parent), m_direction(direction), m_shrinkWrap(shrinkWrap), m_reverse(reverse)
{
    setFrameShape(QFrame::NoFrame);
    // Lets the content follow the size of the viewport, so text in a vertical list wraps at the
    // visible width.
    setWidgetResizable(true);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    auto *c = new ScrollContent(content, direction);
    c->setAutoFillBackground(false);
    setWidget(c);
    // Physics that were not given count as normal scrolling. Never hides both scroll bars here and
    // makes eventFilter() swallow the wheel.
    m_noScroll = physics && *physics == ScrollPhysics::Never;
    if (direction == Qt::Vertical) {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(m_noScroll ? Qt::ScrollBarAlwaysOff
                                              : (physics && *physics == ScrollPhysics::Always ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded));
    } else {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(m_noScroll ? Qt::ScrollBarAlwaysOff
                                                : (physics && *physics == ScrollPhysics::Always ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded));
    }
    // Wheel events arrive at the viewport and not at the scroll area, so they have to be caught
    // there.
    viewport()->installEventFilter(this);
    // A view that wraps its content asks for the content's size along the scroll direction.
    // Otherwise it takes whatever space there is and scrolls inside it.
    if (shrinkWrap)
        setSizePolicy(direction == Qt::Vertical ? QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred)
                                                : QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred));
    else
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// The limit keeps very long content from asking its parent for an enormous size. What goes beyond
// it is reached by scrolling.
QSize ScrollView::sizeHint() const
{
    const QSize h = widget() ? widget()->sizeHint() : QSize();
    return h.boundedTo(QSize(4000, 4000));
}

// Across the scroll direction the content's own minimum holds, because nothing scrolls that way.
// Along it the view may shrink to 0, except when a vertical view wraps its content and insists on
// its preferred height.
QSize ScrollView::minimumSizeHint() const
{
    const QSize h = widget() ? widget()->minimumSizeHint() : QSize();
    if (m_direction == Qt::Vertical)
        return QSize(h.width(), m_shrinkWrap ? std::min(sizeHint().height(), 4000) : 0);
    return QSize(0, h.height());
}

bool ScrollView::eventFilter(QObject *o, QEvent *e)
{
    // Returning true ends the delivery of the event. Other event types go on to the base class,
    // which needs them for its own work on the viewport.
    if (m_noScroll && o == viewport() && e->type() == QEvent::Wheel)
        return true;
    return QScrollArea::eventFilter(o, e);
}

void ScrollView::showEvent(QShowEvent *e)
{
    QScrollArea::showEvent(e);
    // A reversed view starts at its end. This happens on the first show only, so hiding and
    // showing the page again keeps the place the user scrolled to.
    if (m_reverse && !m_scrolledToEnd) {
        m_scrolledToEnd = true;
        // The scroll bar gets its range when the content is laid out, so its maximum is read one
        // turn of the event loop later. The timer is tied to this object and does not fire if the
        // view is gone by then.
        QTimer::singleShot(0, this, [this] {
            if (m_direction == Qt::Vertical)
                verticalScrollBar()->setValue(verticalScrollBar()->maximum());
            else
                horizontalScrollBar()->setValue(horizontalScrollBar()->maximum());
        });
    }
}

// ---- TextView --------------------------------------------------------------------------------------------

TextView::TextView(const QString &text, const Style &style, QWidget *parent) : QWidget(parent), m_text(text), m_style(style)
{
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Wrapped text gets taller as it gets narrower, so layouts have to ask heightForWidth().
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

void TextView::setText(const QString &text)
{
    m_text = text;
    // New text can change both the size and the look: the first call makes the parent layout ask
    // for the hints again, the second repaints.
    updateGeometry();
    update();
}

void TextView::setStyle(const Style &s)
{
    m_style = s;
    updateGeometry();
    update();
}

void TextView::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    // The text is measured with the inherited font, so a change of that font makes the old size
    // hints wrong.
    if (e->type() == QEvent::FontChange)
        updateGeometry();
}

// The size before any shrinking. It is the upper end of the search in fittedSize(), and the
// maximum font size counts only when automatic sizing is on.
double TextView::baseSize() const
{
    const QFont f = fontForStyle(font(), m_style.text, m_style.scale);
    double s = f.pixelSize();
    if (m_style.autoSize && m_style.maxFontSize)
        s = std::min(s, std::max(1.0, *m_style.maxFontSize));
    return s;
}

// Takes weight, slant and spacing from the style but the pixel size from the caller, so that
// fittedSize() can try out sizes.
QFont TextView::fontAt(double size) const
{
    QFont f = fontForStyle(font(), m_style.text, m_style.scale);
    f.setPixelSize(std::max(1, int(std::lround(size))));
    return f;
}

// Does both the measuring and the painting, so what is drawn breaks into the same lines as what
// was measured. With a null painter it returns after the measuring, and the rectangle is not used.
TextView::Laid TextView::layoutText(double width, const QFont &font, QPainter *painter, const QRectF &rect) const
{
    Laid laid;
    QString text = m_text;
    // QTextLayout breaks a line at the Unicode line separator and not at a newline. One character
    // replaces one, so the text keeps its length.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout tl(text, font);
    QTextOption opt;
    opt.setWrapMode(m_style.softWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    opt.setTextDirection(m_style.rtl ? Qt::RightToLeft : Qt::LeftToRight);
    Qt::Alignment align = m_style.rtl ? Qt::AlignRight : Qt::AlignLeft;
    if (m_style.align) {
        switch (*m_style.align) {
        case TextAlign::Start: align = m_style.rtl ? Qt::AlignRight : Qt::AlignLeft; break;
        case TextAlign::End: align = m_style.rtl ? Qt::AlignLeft : Qt::AlignRight; break;
        case TextAlign::Center: align = Qt::AlignHCenter; break;
        case TextAlign::Left: align = Qt::AlignLeft; break;
        case TextAlign::Right: align = Qt::AlignRight; break;
        case TextAlign::Justify: align = Qt::AlignJustify; break;
        }
    }
    opt.setAlignment(align);
    tl.setTextOption(opt);
    const TextStyle &ts = m_style.text;
    QTextCharFormat fmt;
    bool anyFormat = false;
    // The font carries no underline, see fontForStyle(), so the line with its style and colour
    // comes from this format. A decoration that is not set compares unequal and skips the block.
    if (ts.decoration == TextDecoration::Underline) {
        anyFormat = true;
        QTextCharFormat::UnderlineStyle us = QTextCharFormat::SingleUnderline;
        if (ts.decorationStyle == TextDecorationStyle::Dotted)
            us = QTextCharFormat::DotLine;
        else if (ts.decorationStyle == TextDecorationStyle::Dashed)
            us = QTextCharFormat::DashUnderline;
        else if (ts.decorationStyle == TextDecorationStyle::Wavy)
            us = QTextCharFormat::WaveUnderline;
        fmt.setUnderlineStyle(us);
        if (ts.decorationColor)
            fmt.setUnderlineColor(*ts.decorationColor);
    }
    if (ts.backgroundColor) {
        anyFormat = true;
        fmt.setBackground(*ts.backgroundColor);
    }
    if (anyFormat)
        tl.setFormats({QTextLayout::FormatRange{0, int(text.size()), fmt}});
    const double fontPx = font.pixelSize();
    // The height is a multiple of the font size, and 0 here means that the font's own line height
    // applies.
    const double lineHeightFactor = ts.height ? std::clamp(*ts.height, 0.1, 10.0) : 0;
    tl.beginLayout();
    double y = 0;
    std::vector<QTextLine> lines;
    while (true) {
        QTextLine line = tl.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(std::max(1.0, width));
        // The line beyond the limit has been created but is neither placed nor kept. Its existence
        // just shows that there was more text than the limit allows.
        if (m_style.maxLines && int(lines.size()) >= *m_style.maxLines) {
            laid.truncated = true;
            break;
        }
        const double lh = lineHeightFactor > 0 ? fontPx * lineHeightFactor : line.height();
        // Centres the natural line within the wanted line height: a font of 20 with factor 1.5
        // gives 30, and a natural line of 24 moves down by 3. A factor that makes lines tighter
        // moves them up instead.
        line.setPosition(QPointF(0, y + (lh - line.height()) / 2));
        y += lh;
        lines.push_back(line);
        laid.width = std::max(laid.width, line.naturalTextWidth());
        // Half a pixel of tolerance keeps rounding in the text width from counting as overflow.
        if (!m_style.softWrap && line.naturalTextWidth() > width + 0.5)
            laid.truncated = true;
    }
    tl.endLayout();
    laid.height = y;
    laid.lines = int(lines.size());
    if (!painter)
        return laid;

    // Text without its own colour follows the palette, which is how it picks up the enabled and
    // disabled colours of a ButtonView around it.
    const QColor color = ts.color ? *ts.color : palette().color(QPalette::WindowText);
    painter->setPen(color);
    painter->setFont(font);
    // The setting of the view wins over the one in the text style, and plain clipping is the
    // fallback.
    const TextOverflow overflow = m_style.overflow ? *m_style.overflow : (ts.overflow ? *ts.overflow : TextOverflow::Clip);
    const QFontMetricsF fm(font);
    for (size_t i = 0; i < lines.size(); ++i) {
        const QTextLine &line = lines[i];
        const bool last = i + 1 == lines.size();
        const bool lineTooWide = line.naturalTextWidth() > width + 0.5;
        // Dots appear on the last line when lines were dropped after it, or on any line that is
        // too wide while wrapping is off.
        const bool elide = overflow == TextOverflow::Ellipsis && ((last && laid.truncated) || (!m_style.softWrap && lineTooWide));
        if (elide) {
            // For the last line the whole remaining text is taken, not just what fits on the line.
            // That makes it too long, so elidedText() cuts it and adds the dots; the line's own
            // text would often fit and show none.
            QString rest = last && laid.truncated ? text.mid(line.textStart()) : text.mid(line.textStart(), line.textLength());
            rest.replace(QChar::LineSeparator, QLatin1Char(' '));
            const QString shown = fm.elidedText(rest, Qt::ElideRight, width);
            // The shortened text is drawn without the text layout, so its alignment has to be
            // worked out again here. Left and justified text both start at 0.
            const double w = fm.horizontalAdvance(shown);
            double x = 0;
            if (align & Qt::AlignRight)
                x = width - w;
            else if (align & Qt::AlignHCenter)
                x = (width - w) / 2;
            painter->drawText(QPointF(rect.left() + x, rect.top() + line.y() + line.ascent()), shown);
        } else if (overflow == TextOverflow::Fade && ((last && laid.truncated) || lineTooWide)) {
            // The line is drawn into an image of its own, because fading changes the alpha of the
            // text and must leave the background behind it alone. The image uses the device's
            // pixel ratio to stay sharp.
            const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
            QImage img(QSize(int(std::ceil(width * dpr)), int(std::ceil(line.height() * dpr))), QImage::Format_ARGB32_Premultiplied);
            img.setDevicePixelRatio(dpr);
            img.fill(Qt::transparent);
            {
                QPainter ip(&img);
                ip.setPen(color);
                ip.setFont(font);
                // Cancels the line's own offset, so it lands at the top of the image.
                line.draw(&ip, QPointF(0, -line.y()));
                // This mode keeps the text and multiplies it by the alpha of the gradient, so the
                // black has no effect on the colour. In a width of 100 the text is untouched up to
                // 70 and gone at 100.
                ip.setCompositionMode(QPainter::CompositionMode_DestinationIn);
                QLinearGradient g(width * 0.7, 0, width, 0);
                g.setColorAt(0, Qt::black);
                g.setColorAt(1, Qt::transparent);
                ip.fillRect(QRectF(0, 0, width, line.height()), g);
            }
            painter->drawImage(QPointF(rect.left(), rect.top() + line.y()), img);
        } else {
            // The line adds its stored position and alignment to this point, so all lines share
            // the same origin.
            line.draw(painter, rect.topLeft());
        }
    }
    return laid;
}

// Walks down from the base size in steps of one pixel and returns the first size at which the text
// fits. With base 20 and minimum 12 it tries 20 down to 13 and then returns 12 without measuring,
// so at the minimum the text may still overflow.
double TextView::fittedSize(const QSize &box) const
{
    double size = baseSize();
    const double minSize = std::clamp(m_style.minFontSize, 1.0, size);
    for (; size > minSize; size -= 1) {
        // Measure without the line limit: the text fits when all its lines fit the limit and the box.
        TextView *self = const_cast<TextView *>(this);
        // layoutText() stops at the line limit, so with the limit in place the count could never
        // exceed it. It is taken out for the measurement and compared separately.
        std::optional<int> keep = m_style.maxLines;
        self->m_style.maxLines.reset();
        const Laid l = layoutText(box.width(), fontAt(size), nullptr, QRectF());
        // Put back straight after the measurement, because painting reads the same field to decide
        // where to cut the text.
        self->m_style.maxLines = keep;
        const bool linesFit = !keep || l.lines <= *keep;
        const bool widthFits = m_style.softWrap || l.width <= box.width() + 0.5;
        // A height of 0 means that the height is open. heightForWidth() uses this to find the size
        // that fits the width and the line limit.
        if (linesFit && widthFits && (box.height() <= 0 || l.height <= box.height() + 0.5))
            return size;
    }
    return minSize;
}

// Reports the size that paintEvent() uses for the current widget size.
double TextView::drawnFontSize() const
{
    return m_style.autoSize ? fittedSize(size()) : fontForStyle(font(), m_style.text, m_style.scale).pixelSize();
}

QSize TextView::sizeHint() const
{
    const QFont f = fontAt(baseSize());
    // So wide a line never wraps, which gives the natural width with breaks only where the text
    // has them.
    const Laid natural = layoutText(1e6, f, nullptr, QRectF());
    // The extra pixel makes up for rounding, which could otherwise wrap the last word when the
    // view gets exactly its preferred width.
    const int w = int(std::ceil(std::min(natural.width, 4000.0))) + 1;
    return QSize(w, heightForWidth(w));
}

// Text may be squeezed to about one and a half line heights in width and to one line in height.
// With automatic sizing the smallest font size is used for this, since the text can shrink that
// far.
QSize TextView::minimumSizeHint() const
{
    const QFont f = fontAt(m_style.autoSize ? std::min(baseSize(), std::max(1.0, m_style.minFontSize)) : baseSize());
    const QFontMetricsF fm(f);
    const int natural = sizeHint().width();
    return QSize(std::min(natural, int(std::ceil(fm.height() * 1.5))), int(std::ceil(fm.height())));
}

int TextView::heightForWidth(int w) const
{
    double size = baseSize();
    if (m_style.autoSize)
        size = fittedSize(QSize(w, 0));
    const Laid l = layoutText(w, fontAt(size), nullptr, QRectF());
    // Never less than one line of the font, so empty text and line height factors below 1 still
    // leave room for the glyphs.
    return int(std::ceil(std::max(l.height, QFontMetricsF(fontAt(size)).height())));
}

void TextView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Keeps lines that are too long or too many inside the widget.
    p.setClipRect(rect());
    const double size = m_style.autoSize ? fittedSize(this->size()) : baseSize();
    layoutText(width(), fontAt(size), &p, QRectF(rect()));
}

// ---- TapArea ---------------------------------------------------------------------------------------------

TapArea::TapArea(QWidget *child, std::optional<TapCallback> onTap, const Style &style, QWidget *parent)
    : QWidget(parent), m_onTap(std::move(onTap)), m_style(style)
{
    auto *l = bareLayout(QBoxLayout::TopToBottom, this);
    if (child)
        l->addWidget(child);
    // Without an action the area stays inert: no hand cursor, no keyboard focus, and mouse events
    // go on to the parent.
    if (m_onTap) {
        setCursor(Qt::PointingHandCursor);
        if (style.focusable)
            setFocusPolicy(Qt::StrongFocus);
    }
    // Makes Qt repaint the widget when the pointer enters or leaves, as the highlight depends on
    // it.
    if (style.ink)
        setAttribute(Qt::WA_Hover);
}

void TapArea::tap()
{
    if (m_onTap)
        (*m_onTap)();
}

void TapArea::mousePressEvent(QMouseEvent *e)
{
    // Ignoring the event passes it to the parent widget, so an area without an action inside one
    // that has an action does not block the tap.
    if (!m_onTap || e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    m_pressed = true;
    update();
}

void TapArea::mouseReleaseEvent(QMouseEvent *e)
{
    if (!m_onTap || e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    // A tap needs a press and a release inside the area, so dragging out before letting go cancels
    // it. The pressed state is cleared before the action runs, because the action may remove this
    // widget, and nothing after tap() reads a member.
    const bool was = m_pressed;
    m_pressed = false;
    update();
    if (was && rect().contains(e->position().toPoint())) {
        QPointer<TapArea> guard(this);
        tap();
        Q_UNUSED(guard);
    }
}

void TapArea::keyPressEvent(QKeyEvent *e)
{
    // The keyboard triggers the same action as the mouse. Keys arrive only while the area has the
    // focus, which the focusable setting allows.
    if (m_onTap && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space)) {
        tap();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TapArea::enterEvent(QEnterEvent *e)
{
    m_hover = true;
    update();
    QWidget::enterEvent(e);
}

void TapArea::leaveEvent(QEvent *e)
{
    m_hover = false;
    // Leaving also drops a started press, so a later release does not count as a tap.
    m_pressed = false;
    update();
    QWidget::leaveEvent(e);
}

void TapArea::paintEvent(QPaintEvent *)
{
    // The highlight needs both an action and a pointer over the area or a press. It is painted by
    // the parent and therefore lies beneath the child widgets.
    if (!m_style.ink || !m_onTap || (!m_hover && !m_pressed))
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A press shows before a hover, as both are usually true at once. The defaults are the surface
    // text colour at 12 and 8 percent.
    const QColor c = m_pressed ? m_style.highlightColor.value_or(withAlpha(themeColor("onSurface"), 0.12))
                               : m_style.hoverColor.value_or(withAlpha(themeColor("onSurface"), 0.08));
    if (m_style.circle)
        p.setBrush(c), p.setPen(Qt::NoPen), p.drawEllipse(QRectF(rect()));
    else
        p.fillPath(roundedPath(QRectF(rect()), m_style.radius), c);
}

// ---- ButtonView -----------------------------------------------------------------------------------------

ButtonView::ButtonView(Variant variant, QWidget *content, std::optional<TapCallback> onPressed, QWidget *parent)
    : QAbstractButton(parent), m_variant(variant), m_onPressed(std::move(onPressed))
{
    auto *l = bareLayout(QBoxLayout::LeftToRight, this);
    if (variant == Variant::Icon)
        l->setContentsMargins(8, 8, 8, 8);
    else
        l->setContentsMargins(variant == Variant::Text ? 12 : 24, 10, variant == Variant::Text ? 12 : 24, 10);
    if (content)
        l->addWidget(content, 0, Qt::AlignCenter);
    setMinimumSize(variant == Variant::Icon ? QSize(40, 40) : QSize(64, 40));
    // A button without an action is disabled, which also selects the disabled palette colours that
    // setIconColors() prepares.
    setEnabled(bool(m_onPressed));
    setCursor(m_onPressed ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    QFont f = font();
    f.setWeight(QFont::Medium);
    setFont(f);
    // Sets the default colours for every variant, not just for icon buttons. Text and icons inside
    // the button inherit them through the palette.
    setIconColors(std::nullopt, std::nullopt);
    // The clicked signal covers mouse, keyboard and click() alike, and QAbstractButton does not
    // emit it for user input while the button is disabled.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_onPressed)
            (*m_onPressed)();
    });
}

void ButtonView::setIconColors(std::optional<QColor> enabled, std::optional<QColor> disabled)
{
    QPalette pal = palette();
    const QColor fg = enabled.value_or(m_variant == Variant::Icon ? themeColor("onSurfaceVariant") : themeColor("primary"));
    const QColor dis = disabled.value_or(withAlpha(themeColor("onSurface"), 0.38));
    // The active and inactive groups get the same colour, so the button does not change when its
    // window loses the focus.
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::WindowText, fg);
        pal.setColor(group, QPalette::ButtonText, fg);
    }
    pal.setColor(QPalette::Disabled, QPalette::WindowText, dis);
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, dis);
    setPalette(pal);
}

void ButtonView::setContentPadding(const EdgeInsets &p)
{
    // Replaces the padding chosen by variant in the constructor, which is also where the layout
    // used here is installed.
    layout()->setContentsMargins(px(p.left), px(p.top), px(p.right), px(p.bottom));
}

void ButtonView::enterEvent(QEnterEvent *e)
{
    m_hover = true;
    update();
    QAbstractButton::enterEvent(e);
}

void ButtonView::leaveEvent(QEvent *e)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(e);
}

void ButtonView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Moves the outline by half a pixel, so a line one pixel wide covers one row of pixels instead
    // of being spread over two.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = r.height() / 2;
    const bool enabled = isEnabled();
    if (m_variant == Variant::Elevated) {
        const QColor fill = enabled ? QColor(0xF4, 0xF3, 0xF8) : withAlpha(themeColor("onSurface"), 0.12);
        // The shadow is the same shape one pixel lower and painted first, so just its lower edge
        // shows. A disabled button appears flat.
        if (enabled) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, 40));
            p.drawRoundedRect(r.translated(0, 1), radius, radius);
        }
        p.setBrush(fill);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(r, radius, radius);
    } else if (m_variant == Variant::Outlined) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(enabled ? themeColor("outline") : withAlpha(themeColor("onSurface"), 0.12), 1));
        p.drawRoundedRect(r, radius, radius);
    }
    if (enabled && (m_hover || isDown())) {
        QColor overlay = palette().color(QPalette::Active, QPalette::WindowText);
        // Alpha 31 and 20 of 255 are about 12 percent for a press and 8 percent for a hover, laid
        // over the text colour of the button.
        overlay.setAlpha(isDown() ? 31 : 20);
        p.setPen(Qt::NoPen);
        p.setBrush(overlay);
        if (m_variant == Variant::Icon)
            p.drawEllipse(r);
        else
            p.drawRoundedRect(r, radius, radius);
    }
}

// ---- IconView ----------------------------------------------------------------------------------------------

void paintIcon(QPainter &p, const QRectF &r, const QString &glyph, const QColor &color)
{
    // Icons are square, so the shorter side counts, and the minimum of 1 avoids an empty pixmap.
    const int size = std::max(1, int(std::lround(std::min(r.width(), r.height()))));
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    QPixmap pm;
    // Three reserved names have drawing functions of their own. Other names are looked up as icon
    // data, and what is not found there is drawn as a glyph from the text itself.
    if (glyph == QLatin1String("@scan"))
        pm = IconUtil::scanIcon(color, size, dpr);
    else if (glyph == QLatin1String("@barcode"))
        pm = IconUtil::barcodeIcon(color, size, dpr);
    else if (glyph == QLatin1String("@service"))
        pm = IconUtil::serviceIcon(color, size, dpr);
    else if (auto icon = IconUtil::getIconData(glyph))
        pm = IconUtil::pixmap(*icon, color, size, dpr);
    else
        pm = IconUtil::glyphPixmap(glyph, color, size, dpr);
    // The pixmap holds device pixels, so its logical size is used for centring. At a ratio of 2 a
    // pixmap of 48 pixels takes up 24.
    const QSizeF s = pm.deviceIndependentSize();
    p.drawPixmap(QRectF(r.center().x() - s.width() / 2, r.center().y() - s.height() / 2, s.width(), s.height()), pm, QRectF(pm.rect()));
}

IconView::IconView(const QString &glyph, double size, std::optional<QColor> color, QWidget *parent)
    : QWidget(parent), m_glyph(glyph), m_size(std::clamp(size, 0.0, 2000.0)), m_color(color)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize IconView::sizeHint() const { return QSize(px(m_size), px(m_size)); }

void IconView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The icon shrinks with the widget but never grows past its own size, and it stays centred.
    const double s = std::min({m_size, double(width()), double(height())});
    const QRectF r((width() - s) / 2, (height() - s) / 2, s, s);
    // Without its own colour the icon takes the palette's text colour, so inside a ButtonView it
    // changes with the enabled state.
    paintIcon(p, r, m_glyph, m_color.value_or(palette().color(QPalette::WindowText)));
}

// ---- Lines ----------------------------------------------------------------------------------------------------

LineView::LineView(const Style &style, QWidget *parent) : QWidget(parent), m_style(style)
{
    if (style.orientation == Qt::Horizontal)
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    else
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

// The band is the room the line takes across its direction, and the line is drawn in the middle of
// it. A band of 16 with a thickness of 2 leaves 7 free on each side. Along its direction the line
// asks for nothing and expands.
QSize LineView::sizeHint() const
{
    return m_style.orientation == Qt::Horizontal ? QSize(0, px(m_style.band)) : QSize(px(m_style.band), 0);
}

void LineView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // A thinner line would fade under scaling or disappear, so one pixel is the minimum.
    const double t = std::max(m_style.thickness, 1.0);
    if (m_style.orientation == Qt::Horizontal) {
        const double y = (height() - t) / 2;
        p.fillRect(QRectF(m_style.indent, y, width() - m_style.indent - m_style.endIndent, t), m_style.color);
    } else {
        const double x = (width() - t) / 2;
        p.fillRect(QRectF(x, m_style.indent, t, height() - m_style.indent - m_style.endIndent), m_style.color);
    }
}

DottedLineView::DottedLineView(const Style &style, QWidget *parent) : QWidget(parent), m_style(style)
{
    // Negative lengths would move the drawing loop backwards, so they are cut to 0 before anything
    // uses them.
    m_style.dashLength = std::clamp(m_style.dashLength, 0.0, 10000.0);
    m_style.gapLength = std::clamp(m_style.gapLength, 0.0, 10000.0);
    if (style.length)
        setFixedWidth(px(*style.length));
    setSizePolicy(style.length ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(std::max(1, px(style.thickness)));
}

QSize DottedLineView::sizeHint() const { return QSize(m_style.length ? px(*m_style.length) : 0, std::max(1, px(m_style.thickness))); }

void DottedLineView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double len = width(), h = height();
    // A gradient runs over the whole length of the line and not over each dash, so the colours
    // change from dash to dash. Three colours sit at 0, 0.5 and 1, and a single one at 0.
    auto brushFor = [&](const std::vector<QColor> &gradient, const QColor &plain) -> QBrush {
        if (gradient.empty())
            return plain;
        QLinearGradient g(0, 0, len, 0);
        for (size_t i = 0; i < gradient.size(); ++i)
            g.setColorAt(gradient.size() == 1 ? 0 : double(i) / double(gradient.size() - 1), gradient[i]);
        return g;
    };
    const QBrush dash = brushFor(m_style.dashGradient, m_style.dashColor);
    const QBrush gap = brushFor(m_style.gapGradient, m_style.gapColor);
    p.setPen(Qt::NoPen);
    // With both lengths at 0 the position would never advance.
    if (m_style.dashLength <= 0 && m_style.gapLength <= 0)
        return;
    double x = 0;
    int guard = 0;
    // The counter limits the work for extremely short dashes. For a length of 10 with dash 4 and
    // gap 2 the loop draws dashes from 0 to 4 and 6 to 10, and the second dash ends the line.
    while (x < len && guard++ < 100000) {
        const double dw = std::min(m_style.dashLength, len - x);
        if (dw > 0) {
            p.setBrush(dash);
            p.drawRoundedRect(QRectF(x, 0, dw, h), m_style.dashRadius, m_style.dashRadius);
        }
        x += m_style.dashLength;
        const double gw = std::min(m_style.gapLength, len - x);
        // Transparent gaps are skipped. A gradient counts as visible whatever its brush reports as
        // plain colour, hence the added 1.
        if (gw > 0 && gap.color().alpha() + int(!m_style.gapGradient.empty()) > 0) {
            p.setBrush(gap);
            p.drawRoundedRect(QRectF(x, 0, gw, h), m_style.gapRadius, m_style.gapRadius);
        }
        x += m_style.gapLength;
    }
}

// ---- Images -----------------------------------------------------------------------------------------------------

void ImageLoader::load(const QString &address, QObject *context, Done done)
{
    load(ImageUtil::imageByUrl(address), context, std::move(done));
}

void ImageLoader::load(const ImageSource &source, QObject *context, Done done)
{
    // The lambda captures nothing and takes its arguments by value. A coroutine keeps copies of
    // its parameters but not of the lambda object, which is gone by the time the picture arrives.
    auto run = [](ImageSource source, QPointer<QObject> context, Done done) -> QCoro::Task<void> {
        // The load ends with the object that waits for it.
        const PageLife life(context.data());
        QCoro::Task<std::optional<QImage>> loading = PictureLoader::load(source);
        const std::optional<QImage> image = co_await life(std::move(loading));
        // A failed load still calls back, with an empty pixmap and false.
        done(image ? QPixmap::fromImage(*image) : QPixmap(), image.has_value());
    };
    // The returned task is dropped on purpose: a QCoro task starts at once and goes on running
    // without its task object.
    run(source, QPointer<QObject>(context), std::move(done));
}

QPixmap ImageLoader::errorPicture(int w, int h)
{
    // A pixmap with a side of 0 is null and cannot be painted on.
    QPixmap pm(std::max(1, w), std::max(1, h));
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    QFont f = QApplication::font();
    f.setPixelSize(12);
    p.setFont(f);
    p.setPen(themeColor("error"));
    p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("ERR"));
    return pm;
}

void paintFitted(QPainter &p, const QRectF &box, const QPixmap &pix, std::optional<BoxFit> fit, Alignment align)
{
    if (pix.isNull() || box.isEmpty())
        return;
    const QSizeF src = pix.deviceIndependentSize();
    QSizeF dst = src;
    // Scales the picture for the box, by default shrinking it when it is too large and never
    // enlarging it. A picture of 200 by 100 in a box of 100 by 100 becomes 100 by 50 with Contain,
    // stays 200 by 100 with Cover and is squeezed to 100 by 100 with Fill.
    switch (fit.value_or(BoxFit::ScaleDown)) {
    case BoxFit::Fill: dst = box.size(); break;
    case BoxFit::Contain: dst = src.scaled(box.size(), Qt::KeepAspectRatio); break;
    case BoxFit::Cover: dst = src.scaled(box.size(), Qt::KeepAspectRatioByExpanding); break;
    case BoxFit::FitWidth: dst = QSizeF(box.width(), src.height() * box.width() / std::max(1.0, src.width())); break;
    case BoxFit::FitHeight: dst = QSizeF(src.width() * box.height() / std::max(1.0, src.height()), box.height()); break;
    case BoxFit::None: break;
    case BoxFit::ScaleDown:
        if (src.width() > box.width() || src.height() > box.height())
            dst = src.scaled(box.size(), Qt::KeepAspectRatio);
        break;
    }
    // The same formula places a smaller picture in the box and picks the visible part of a larger
    // one. A centred picture 200 wide in a box of 100 starts at -50, so 50 is cut off on each
    // side.
    const QRectF target(box.left() + (box.width() - dst.width()) * (align.x + 1) / 2,
                        box.top() + (box.height() - dst.height()) * (align.y + 1) / 2, dst.width(), dst.height());
    p.save();
    // Cuts off what sticks out of the box. This replaces the painter's clip, which the saved state
    // brings back afterwards.
    p.setClipRect(box);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The source rectangle is in device pixels of the pixmap, while the target is in logical
    // units.
    p.drawPixmap(target, pix, QRectF(QPointF(0, 0), pix.size()));
    p.restore();
}

ImageView::ImageView(const QString &address, const Style &style, QWidget *parent) : QWidget(parent), m_style(style)
{
    // The picture may arrive after the widget is gone, so the callback checks a guarded pointer
    // first.
    QPointer<ImageView> self(this);
    ImageLoader::load(address, this, [self](const QPixmap &pm, bool ok) {
        if (!self)
            return;
        // The error picture is drawn at the size the view was given, or at 50 for a side that was
        // not.
        const int w = self->m_style.width ? px(*self->m_style.width) : 50;
        const int h = self->m_style.height ? px(*self->m_style.height) : 50;
        self->setPixmap(ok ? pm : ImageLoader::errorPicture(w, h));
        // Stays false after a failure, even though the view then shows the error picture.
        self->m_loaded = ok;
    });
}

ImageView::ImageView(const QPixmap &pixmap, const Style &style, QWidget *parent) : QWidget(parent), m_pixmap(pixmap), m_style(style), m_loaded(true) {}

void ImageView::setPixmap(const QPixmap &p)
{
    m_pixmap = p;
    // The size hint follows the picture, so the parent layout has to ask again when the picture
    // arrives.
    updateGeometry();
    update();
}

QSize ImageView::sizeHint() const
{
    const QSizeF s = m_pixmap.isNull() ? QSizeF(0, 0) : m_pixmap.deviceIndependentSize();
    // -1 marks a side that was not given. It then follows the proportions of the picture: 200 by
    // 100 with a width of 50 gives a height of 25. While there is no picture yet, the missing side
    // equals the given one.
    double w = m_style.width.value_or(-1), h = m_style.height.value_or(-1);
    if (w < 0 && h < 0)
        return s.toSize();
    if (w < 0)
        w = s.height() > 0 ? s.width() * h / s.height() : h;
    if (h < 0)
        h = s.width() > 0 ? s.height() * w / s.width() : w;
    return QSize(px(w), px(h));
}

void ImageView::paintEvent(QPaintEvent *)
{
    if (m_pixmap.isNull())
        return;
    QPainter p(this);
    p.setOpacity(std::clamp(m_style.opacity, 0.0, 1.0));
    QPixmap pm = m_pixmap;
    if (m_style.color) {
        QPixmap tinted(pm.size());
        tinted.setDevicePixelRatio(pm.devicePixelRatio());
        tinted.fill(Qt::transparent);
        QPainter tp(&tinted);
        tp.drawPixmap(0, 0, pm);
        // Keeps the alpha of the picture and replaces its colours, so the picture acts as a
        // stencil. This is done on a copy, and m_pixmap stays as it was loaded.
        tp.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tp.fillRect(tinted.rect(), *m_style.color);
        tp.end();
        pm = tinted;
    }
    // A repeated picture is tiled at its own size and the fit setting is not used. Repeating along
    // one axis gives a strip one picture thick, which the alignment places on the other axis.
    if (m_style.repeat != ImageRepeat::NoRepeat) {
        const QSizeF s = pm.deviceIndependentSize();
        QRectF area = rect();
        if (m_style.repeat == ImageRepeat::RepeatX)
            area = QRectF(0, (height() - s.height()) * (m_style.alignment.y + 1) / 2, width(), s.height());
        else if (m_style.repeat == ImageRepeat::RepeatY)
            area = QRectF((width() - s.width()) * (m_style.alignment.x + 1) / 2, 0, s.width(), height());
        p.drawTiledPixmap(area, pm);
        return;
    }
    paintFitted(p, QRectF(rect()), pm, m_style.fit, m_style.alignment);
}

// ---- Markdown -----------------------------------------------------------------------------------------------------

void setUrlLauncher(UrlLauncher launcher) { launcherSlot() = std::move(launcher); }

// An installed launcher takes the address completely, and the desktop's default handler is used
// only when there is none.
void launchUrl(const QString &url)
{
    if (launcherSlot())
        launcherSlot()(url);
    else
        QDesktopServices::openUrl(QUrl(url));
}

MarkdownView::MarkdownView(const QString &markdown, const Style &style, std::optional<TapCallback> onTapText, QWidget *parent)
    : QTextBrowser(parent), m_style(style), m_onTapText(std::move(onTapText))
{
    setFrameShape(QFrame::NoFrame);
    // Stops QTextBrowser from following links itself. mouseReleaseEvent() finds the link under the
    // pointer and openLink() decides what happens.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QTextBrowser{background:transparent;}"));
    document()->setDocumentMargin(0);
    setViewportMargins(px(style.padding.left), px(style.padding.top), px(style.padding.right), px(style.padding.bottom));
    setTextInteractionFlags(style.selectable ? Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse : Qt::LinksAccessibleByMouse);
    setMarkdown(markdown);
    if (style.shrinkWrap || style.noScroll) {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    if (style.shrinkWrap) {
        // Wrapped to its content, the view has no scroll bars and must therefore get the full
        // height that heightForWidth() reports.
        QSizePolicy sp(QSizePolicy::Expanding, QSizePolicy::Preferred);
        sp.setHeightForWidth(true);
        setSizePolicy(sp);
    } else {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
}

QSize MarkdownView::sizeHint() const
{
    if (m_style.shrinkWrap)
        return QSize(400, heightForWidth(400));
    return QSize(400, 300);
}

int MarkdownView::heightForWidth(int w) const
{
    // Setting a width lays the document out again, so the measuring is done on a copy and the
    // visible document keeps its layout. This copies the whole document on each call.
    QTextDocument *doc = document()->clone();
    doc->setTextWidth(std::max(1.0, double(w) - m_style.padding.horizontal()));
    const int h = int(std::ceil(doc->size().height() + m_style.padding.vertical()));
    delete doc;
    return h;
}

void MarkdownView::resizeEvent(QResizeEvent *e)
{
    QTextBrowser::resizeEvent(e);
    // The needed height depends on the width just received, so the layout is asked to measure
    // again.
    if (m_style.shrinkWrap)
        updateGeometry();
}

QVariant MarkdownView::loadResource(int, const QUrl &)
{
    // Pictures of a server's document are not fetched from here, and never from local files.
    return QVariant();
}

void MarkdownView::openLink(const QString &href, const QString &title)
{
    if (!m_style.enableLink || href.isEmpty())
        return;
    // Mail and phone links go to the launcher. Others open on the web page route inside the
    // program, and nothing happens when there is no navigator.
    if (href.startsWith(QLatin1String("mailto:")) || href.startsWith(QLatin1String("tel:"))) {
        launchUrl(href);
        return;
    }
    if (Navigator *nav = Navigator::instance()) {
        Row args = Row::object();
        args["url"] = href.toStdString();
        args["title"] = title.toStdString();
        args["is_saas"] = false;
        auto task = nav->push(QStringLiteral("/web"), args);
        Q_UNUSED(task);
    }
}

void MarkdownView::mouseReleaseEvent(QMouseEvent *e)
{
    const QPoint pos = e->position().toPoint();
    // The link and the selection are read before the base class handles the release, since that
    // can change the selection.
    const QString href = anchorAt(pos);
    const bool selected = textCursor().hasSelection();
    QTextBrowser::mouseReleaseEvent(e);
    if (e->button() != Qt::LeftButton)
        return;
    if (!href.isEmpty()) {
        // Qt's Markdown reader stores the title of a link as the tooltip of its text.
        openLink(href, cursorForPosition(pos).charFormat().toolTip());
        return;
    }
    // A tap on a link has already returned above, and a release that ends a text selection is no
    // tap either.
    if (m_onTapText && !selected)
        (*m_onTapText)();
}

// ---- QR codes ----------------------------------------------------------------------------------------------------

QrView::QrView(const QString &data, const Style &style, QWidget *errorView, bool constrainErrorBounds, QWidget *parent)
    : QWidget(parent), m_style(style), m_errorView(errorView), m_constrainError(constrainErrorBounds)
{
    // The error view is owned from the start but stays hidden until showError() is called.
    if (m_errorView) {
        m_errorView->setParent(this);
        m_errorView->hide();
    }
    // The limit below counts UTF-8 bytes and not characters; a Chinese character usually takes
    // three.
    const QByteArray bytes = data.toUtf8();
    // Version 0 lets the encoder choose the smallest symbol that holds the data.
    const int version = style.version == QrVersion::Auto ? 0 : (style.version == QrVersion::Min ? 1 : 40);
    const QRecLevel level = style.level == QrErrorCorrectLevel::L ? QR_ECLEVEL_L
        : style.level == QrErrorCorrectLevel::M                   ? QR_ECLEVEL_M
        : style.level == QrErrorCorrectLevel::Q                   ? QR_ECLEVEL_Q
                                                                  : QR_ECLEVEL_H;
    // Nothing longer than the largest symbol holds is handed to the encoder.
    QRcode *qr = bytes.size() <= 2953 ? QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char *>(bytes.constData()), version, level)
                                      : nullptr;
    // The encoder moves to a larger version when the data does not fit the wanted one. With a
    // fixed version such a result is refused and the modules stay empty.
    if (qr && (version == 0 || qr->version == version)) {
        m_width = qr->width;
        // One byte per module, row by row, so a version 1 symbol of 21 by 21 has 441. The copy is
        // needed because the encoder's buffer is freed right after.
        m_modules.assign(qr->data, qr->data + size_t(qr->width) * size_t(qr->width));
    }
    if (qr)
        QRcode_free(qr);
    if (style.size) {
        setFixedSize(px(*style.size), px(*style.size));
    } else {
        // Without a fixed size the code takes the offered width and asks for the same height,
        // which keeps it square.
        QSizePolicy sp(QSizePolicy::Expanding, QSizePolicy::Preferred);
        sp.setHeightForWidth(true);
        setSizePolicy(sp);
    }
    if (!encoded()) {
        showError();
        return;
    }
    if (!style.embeddedImage.isEmpty()) {
        // An address that is no web, file or asset address gives no picture (no fallback here).
        const ImageSource none{ImageSource::Kind::Asset, QString(), false};
        const ImageSource source = ImageUtil::imageByUrl(style.embeddedImage, none);
        if (source != none) {
            QPointer<QrView> self(this);
            // The load finishes later, so the code is first painted in full and the picture
            // appears with a repaint.
            ImageLoader::load(source, this, [self](const QPixmap &pm, bool ok) {
                if (!self)
                    return;
                if (!ok && self->m_style.embeddedImageEmitsError) {
                    self->m_width = 0;
                    self->showError();
                    return;
                }
                self->m_embedded = ok ? pm : QPixmap();
                self->update();
            });
        }
    }
}

void QrView::showError()
{
    if (m_errorView) {
        m_errorView->show();
        m_errorView->setGeometry(rect());
    }
    update();
}

QSize QrView::sizeHint() const
{
    if (m_style.size)
        return QSize(px(*m_style.size), px(*m_style.size));
    // An error view that need not fit the square of the code may ask for its own size.
    if (!encoded() && m_errorView && !m_constrainError)
        return m_errorView->sizeHint();
    return QSize(200, 200);
}

int QrView::heightForWidth(int w) const { return m_style.size ? px(*m_style.size) : w; }

void QrView::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    if (m_errorView && m_errorView->isVisible()) {
        const int side = std::min(width(), height());
        // Constrained, the error view gets the square the code would have used; otherwise it gets
        // the whole widget.
        m_errorView->setGeometry(m_constrainError ? QRect(0, 0, side, side) : rect());
    }
}

void QrView::paintEvent(QPaintEvent *)
{
    if (!encoded())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The code is a square in the top left corner of the widget, and the background covers just
    // that square.
    const double side = std::min(width(), height());
    const QRectF box(0, 0, side, side);
    p.fillRect(box, m_style.background);
    const QRectF area = box.adjusted(m_style.padding.left, m_style.padding.top, -m_style.padding.right, -m_style.padding.bottom);
    if (area.width() <= 0 || area.height() <= 0)
        return;
    // The side of one module in pixels, not rounded: an area of 210 with 21 modules gives 10.
    const double m = std::min(area.width(), area.height()) / m_width;
    const QPointF o = area.topLeft();
    const QColor eyeColor = m_style.eye && m_style.eye->color ? *m_style.eye->color : m_style.foreground;
    const QColor dataColor = m_style.module && m_style.module->color ? *m_style.module->color : m_style.foreground;
    const bool eyeCircle = m_style.eye && m_style.eye->eyeShape == QrShape::Circle;
    const bool dataCircle = m_style.module && m_style.module->dataModuleShape == QrShape::Circle;
    // Makes squares overlap by half a pixel, as antialiasing would otherwise leave thin light
    // lines between neighbours.
    const double gap = m_style.gapless ? 0.5 : 0;
    // The finder patterns are squares of 7 by 7 modules in three corners. Their modules are
    // skipped in the loop and drawn below as whole shapes, which lets them have a colour and form
    // of their own.
    auto inFinder = [this](int x, int y) {
        auto in = [](int x, int y, int fx, int fy) { return x >= fx && x < fx + 7 && y >= fy && y < fy + 7; };
        return in(x, y, 0, 0) || in(x, y, m_width - 7, 0) || in(x, y, 0, m_width - 7);
    };
    // A square is kept clear around the embedded picture.
    QRectF hole;
    if (!m_embedded.isNull()) {
        // By default the picture takes a fifth of the area in each direction, so 40 by 40 in an
        // area of 200.
        SizeValue s{area.width() * 0.2, area.height() * 0.2};
        if (m_style.embeddedStyle && m_style.embeddedStyle->size)
            s = *m_style.embeddedStyle->size;
        hole = QRectF(area.center().x() - s.width / 2, area.center().y() - s.height / 2, s.width, s.height);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(dataColor);
    for (int y = 0; y < m_width; ++y) {
        for (int x = 0; x < m_width; ++x) {
            // The lowest bit of a module byte tells dark from light; the other bits hold encoder
            // information.
            if (!(m_modules[size_t(y) * m_width + x] & 1) || inFinder(x, y))
                continue;
            const QRectF r(o.x() + x * m, o.y() + y * m, m + gap, m + gap);
            // Modules that even partly touch the picture are left out, so none is cut in half.
            if (!hole.isNull() && hole.intersects(r))
                continue;
            if (dataCircle)
                p.drawEllipse(QRectF(o.x() + x * m, o.y() + y * m, m, m));
            else
                p.drawRect(r);
        }
    }
    for (const QPoint f : {QPoint(0, 0), QPoint(m_width - 7, 0), QPoint(0, m_width - 7)}) {
        const QRectF outer(o.x() + f.x() * m, o.y() + f.y() * m, 7 * m, 7 * m);
        // A finder pattern is a ring one module wide around a centre of 3 by 3: taking 2 from each
        // side of 7 leaves 3.
        const QRectF inner = outer.adjusted(2 * m, 2 * m, -2 * m, -2 * m);
        QPainterPath ring;
        if (eyeCircle) {
            ring.addEllipse(outer);
            ring.addEllipse(outer.adjusted(m, m, -m, -m));
        } else {
            ring.addRect(outer);
            ring.addRect(outer.adjusted(m, m, -m, -m));
        }
        // With this rule the inner outline cuts a hole into the outer one, and the background
        // shows through.
        ring.setFillRule(Qt::OddEvenFill);
        p.fillPath(ring, eyeColor);
        p.setBrush(eyeColor);
        if (eyeCircle)
            p.drawEllipse(inner);
        else
            p.drawRect(inner);
    }
    if (!m_embedded.isNull()) {
        QPixmap pm = m_embedded;
        if (m_style.embeddedStyle && m_style.embeddedStyle->color) {
            QPixmap t(pm.size());
            t.fill(Qt::transparent);
            QPainter tp(&t);
            tp.drawPixmap(0, 0, pm);
            // Tints the picture as ImageView does: its alpha stays and its colours are replaced.
            tp.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tp.fillRect(t.rect(), *m_style.embeddedStyle->color);
            tp.end();
            pm = t;
        }
        // The picture is stretched to the cleared rectangle, so a given size with other
        // proportions distorts it.
        p.drawPixmap(hole, pm, QRectF(QPointF(0, 0), pm.size()));
    }
}

// ---- Error view ----------------------------------------------------------------------------------------------------

ViewTreeErrorView::ViewTreeErrorView(const QString &message, QWidget *parent) : QWidget(parent), m_message(message)
{
    setObjectName(QStringLiteral("viewTreeError"));
    auto *l = bareLayout(QBoxLayout::TopToBottom, this);
    l->setContentsMargins(8, 8, 8, 8);
    auto *title = new QLabel(QStringLiteral("视图数据有误，无法显示"), this);
    auto *detail = new QLabel(message, this);
    detail->setWordWrap(true);
    // The detail text gets its own grey. A colour set on a child stays when the parent's palette
    // changes below.
    QPalette pal = detail->palette();
    pal.setColor(QPalette::WindowText, QColor(0x75, 0x75, 0x75));
    detail->setPalette(pal);
    QFont f = detail->font();
    f.setPixelSize(11);
    detail->setFont(f);
    l->addWidget(title);
    l->addWidget(detail);
    // A plain widget does not paint its palette background unless this is switched on.
    setAutoFillBackground(true);
    QPalette bg = palette();
    bg.setColor(QPalette::Window, QColor(0xFF, 0xF1, 0xF0));
    bg.setColor(QPalette::WindowText, themeColor("error"));
    setPalette(bg);
    title->setPalette(bg);
}

} // namespace viewtree
